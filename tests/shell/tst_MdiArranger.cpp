/*
 * Checks the geometry for arranging child windows as plain arithmetic on rectangles, with no
 * window created. tile divides an area into cells, keepSize places a window of fixed size relative
 * to its cell, and arrangeIcons lines up minimised windows from the bottom.
 */
#include <gtest/gtest.h>

#include "MdiArranger.h"

using MdiArranger::TileMode;

namespace {

struct TileCase {
    const char *name;
    int count;
    TileMode mode;
    QList<QRect> expected;
};

} // namespace

TEST(MdiArranger, Tile)
{
    const QRect area(0, 0, 600, 400);
    // The cells run down one column before the next begins, and the last cell takes what the
    // division leaves: 400 / 3 is 133, so the third is 400 - 266 = 134 high. Five windows make two
    // columns of two and three.
    const TileCase cases[] = {
        {"none", 0, TileMode::Horizontal, {}},
        {"one fills the area", 1, TileMode::Horizontal, {QRect(0, 0, 600, 400)}},
        {"three tiled are stacked", 3, TileMode::Horizontal,
         {QRect(0, 0, 600, 133), QRect(0, 133, 600, 133), QRect(0, 266, 600, 134)}},
        {"three stripped are side by side", 3, TileMode::Vertical,
         {QRect(0, 0, 200, 400), QRect(200, 0, 200, 400), QRect(400, 0, 200, 400)}},
        {"four make a grid", 4, TileMode::Horizontal,
         {QRect(0, 0, 300, 200), QRect(0, 200, 300, 200), QRect(300, 0, 300, 200), QRect(300, 200, 300, 200)}},
        {"five: the last column takes the extra one", 5, TileMode::Horizontal,
         {QRect(0, 0, 300, 200), QRect(0, 200, 300, 200), QRect(300, 0, 300, 133), QRect(300, 133, 300, 133),
          QRect(300, 266, 300, 134)}},
    };
    for (const TileCase &c : cases)
        EXPECT_EQ(MdiArranger::tile(area, c.count, c.mode), c.expected) << c.name;
}

TEST(MdiArranger, AWindowThatKeepsItsSizeStaysInsideTheArea)
{
    const QRect area(0, 0, 600, 400);
    // In the second row the window would end at 300 + 400 = 700, which is 100 past the area, so x
    // moves back to 200; likewise y goes from 200 to 100. A window larger than the area stops at 0
    // instead of going negative.
    const struct {
        const char *name;
        QRect cell;
        QSize size;
        QRect expected;
    } cases[] = {
        {"fits its cell: at the cell's corner", QRect(300, 200, 300, 200), QSize(200, 100), QRect(300, 200, 200, 100)},
        {"larger than its cell: moved back inside", QRect(300, 200, 300, 200), QSize(400, 300), QRect(200, 100, 400, 300)},
        {"larger than the area: its top left stays visible", QRect(300, 0, 300, 400), QSize(700, 500), QRect(0, 0, 700, 500)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MdiArranger::keepSize(c.cell, c.size, area), c.expected) << c.name;
}

TEST(MdiArranger, IconsLineUpAlongTheBottomAndWrapUpwards)
{
    // A width of 250 holds two icons of 100. The first row starts at 400 - 30 = 370 and the third
    // icon wraps to 340.
    const QList<QRect> icons = MdiArranger::arrangeIcons(QRect(0, 0, 250, 400), 3, QSize(100, 30));
    EXPECT_EQ(icons, QList<QRect>({QRect(0, 370, 100, 30), QRect(100, 370, 100, 30), QRect(0, 340, 100, 30)}));
}
