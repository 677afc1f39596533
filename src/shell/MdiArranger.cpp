/*
 * Computes window rectangles from an area, a count and sizes, keeping no state. Tiling is written
 * once, for columns: the vertical mode swaps the axes of the area, tiles it, and swaps each result
 * back.
 */
#include "MdiArranger.h"

#include <algorithm>
#include <cmath>

namespace MdiArranger {

namespace {

QRect transposed(const QRect &r)
{
    return QRect(r.y(), r.x(), r.height(), r.width());
}

// Horizontal layout: columns side by side, each split into rows.
QList<QRect> tileColumns(const QRect &area, int count)
{
    QList<QRect> rects;
    const int columns = std::max(1, int(std::floor(std::sqrt(double(count)))));
    const int extra = count % columns;
    int left = area.left();
    for (int column = 0; column < columns; ++column) {
        // Edges are taken from the full width, so rounding leaves no gap: 100 pixels in 3 columns
        // end at 33, 66 and 100.
        const int right = area.left() + (area.width() * (column + 1)) / columns;
        // Seven windows give 2 columns with 1 left over, so 3 rows and then 4.
        const int rows = count / columns + (column >= columns - extra ? 1 : 0);
        for (int row = 0; row < rows; ++row) {
            const int top = area.top() + (area.height() * row) / rows;
            const int bottom = area.top() + (area.height() * (row + 1)) / rows;
            rects << QRect(left, top, right - left, bottom - top);
        }
        left = right;
    }
    return rects;
}

} // namespace

QList<QRect> tile(const QRect &area, int count, TileMode mode)
{
    if (count <= 0)
        return {};
    if (mode == TileMode::Horizontal)
        return tileColumns(area, count);
    QList<QRect> rects;
    for (const QRect &r : tileColumns(transposed(area), count))
        rects << transposed(r);
    return rects;
}

QRect keepSize(const QRect &cell, const QSize &size, const QRect &area)
{
    // The area's left edge wins over the fit: a window wider than the area starts there and sticks
    // out on the right.
    const int left = std::max(area.left(), std::min(cell.left(), area.left() + area.width() - size.width()));
    const int top = std::max(area.top(), std::min(cell.top(), area.top() + area.height() - size.height()));
    return QRect(QPoint(left, top), size);
}

QList<QRect> arrangeIcons(const QRect &area, int count, const QSize &iconSize)
{
    QList<QRect> rects;
    // The inner limit avoids dividing by zero; the outer one keeps one icon per row in a narrow
    // area.
    const int perRow = std::max(1, area.width() / std::max(1, iconSize.width()));
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow;
        const int column = i % perRow;
        // QRect::bottom() is the last row inside, hence the + 1.
        rects << QRect(QPoint(area.left() + column * iconSize.width(),
                              area.bottom() + 1 - (row + 1) * iconSize.height()),
                       iconSize);
    }
    return rects;
}

} // namespace MdiArranger
