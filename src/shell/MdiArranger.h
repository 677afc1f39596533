#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Window arrangements the work area offers beyond Qt's own cascade: tiling in rows or columns and
// lining up minimised windows along the bottom edge. Pure geometry, so it is tested without windows.
namespace MdiArranger {

enum class TileMode {
    Horizontal, // windows wide and short, one above the other ("Tile Windows")
    Vertical    // windows tall and narrow, side by side ("Strip Windows")
};

// Rectangles for `count` windows filling `area`: a grid of floor(sqrt(count)) columns (rows when
// Vertical); the last columns take one more window each when the count does not divide evenly.
QList<QRect> tile(const QRect &area, int count, TileMode mode);

// Where a window that keeps `size` goes when tiled into `cell`: at the cell's top left, moved up and
// left as far as needed to stay inside `area` (where it fits).
QRect keepSize(const QRect &cell, const QSize &size, const QRect &area);

// Positions of `count` minimised windows of `iconSize`, left to right along the bottom of `area`,
// starting a new row above when a row is full.
QList<QRect> arrangeIcons(const QRect &area, int count, const QSize &iconSize);

} // namespace MdiArranger
