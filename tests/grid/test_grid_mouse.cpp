// The grid's mouse geometry without a screen: how fast a drag beyond the
// grid scrolls, which tab a point of a strip falls on (a border belongs to
// the left tab), the resize spot of a header and the width a dragged column
// keeps.
#include <gtest/gtest.h>

#include "grid/GridMouse.h"

namespace {

TEST(GridMouse, AutoScrollGrowsWithTheSquareOfWholeHeaderHeights) {
  struct Case {
    const char* name;
    int distance;
    int header;
    int rows;
  } cases[] = {
      {"less than one header height scrolls nothing", 19, 20, 0},
      {"one header height", 20, 20, 1},
      {"just under two", 39, 20, 1},
      {"two header heights", 40, 20, 4},
      {"three header heights", 60, 20, 9},
      {"no header: one row", 500, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AutoScrollCount(c.distance, c.header), c.rows);
  }
}

TEST(GridMouse, TabUnderAPointOfTheStrip) {
  // Three tabs of 50 pixels from x = 10 in a strip ending at 300.
  struct Case {
    int x;
    int tab;
  } cases[] = {{9, -1}, {10, 0}, {59, 0}, {60, 0}, {61, 1}, {110, 1}, {111, 2}, {160, 2}, {161, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(TabIndexAt(c.x, 10, 300, 50, 3), c.tab);
  }
  // The walk stops at a tab that starts beyond the strip's right edge.
  // Tab 2 starts on the edge and is whole; tab 3 starts beyond it.
  EXPECT_EQ(TabIndexAt(95, 0, 80, 40, 5), 2);
  EXPECT_EQ(TabIndexAt(125, 0, 80, 40, 5), -1);
  EXPECT_EQ(TabIndexAt(5, 0, 80, 40, 0), -1);
}

TEST(GridMouse, ResizeSpotIsTheLastFourPixelsOfAHeader) {
  EXPECT_FALSE(IsInResizeSpot(96, 100));
  EXPECT_TRUE(IsInResizeSpot(97, 100));
  EXPECT_TRUE(IsInResizeSpot(100, 100));
}

TEST(GridMouse, DraggedColumnKeepsAtLeastTwoAndAHalfMillimetres) {
  // 96 dots per inch: 0.378 pixels per tenth of a millimetre.
  const double scale = 96 / 254.0;
  EXPECT_EQ(DraggedColumnWidth(189, scale), 500);
  EXPECT_EQ(DraggedColumnWidth(100, scale), 264);  // 264.58 truncated
  EXPECT_EQ(DraggedColumnWidth(9, scale), 25);     // 23.8 would be narrower
  EXPECT_EQ(DraggedColumnWidth(10, scale), 26);
}

}  // namespace
