// Float geometry values and cell positions.

#include <gtest/gtest.h>

#include "foundation/FloatGeometry.h"
#include "foundation/Posizione.h"

namespace {

// The rectangle holds edges, not a size, so right and bottom are the point plus the size: 10 + 30
// = 40 and 20 + 40 = 60.
TEST(FloatRect, BuiltFromPointsAndSizes) {
  const FloatRect r = FloatRect::FromPointSize(FloatPoint(10, 20), FloatSize(30, 40));
  EXPECT_EQ(r, FloatRect(10, 20, 40, 60));
  EXPECT_EQ(r.Size(), FloatSize(30, 40));
  EXPECT_EQ(r.TopLeft(), FloatPoint(10, 20));
  EXPECT_EQ(r.BottomRight(), FloatPoint(40, 60));

  EXPECT_EQ(FloatRect::FromSize(FloatSize(210.5f, 297)), FloatRect(0, 0, 210.5f, 297));
}

// Edges in the wrong order are kept and not swapped. Width is right minus left, 2 - 5 = -3, so
// callers must be ready for negative sizes.
TEST(FloatRect, NotNormalised) {
  const FloatRect r(5, 0, 2, -1);
  EXPECT_EQ(r.Width(), -3.0f);
  EXPECT_EQ(r.Height(), -1.0f);
  EXPECT_EQ(r.Size(), FloatSize(-3, -1));
}

// The corner functions give access to the stored edges themselves: writing x of the top left
// corner moves the left edge, with no setter involved.
TEST(FloatRect, SettersAndCornerViews) {
  FloatRect r;
  EXPECT_EQ(r, FloatRect(0, 0, 0, 0));
  r.Set(1, 2, 3, 4);
  EXPECT_EQ(r.Left(), 1.0f);
  EXPECT_EQ(r.Top(), 2.0f);
  EXPECT_EQ(r.Right(), 3.0f);
  EXPECT_EQ(r.Bottom(), 4.0f);
  r.SetLeft(-1);
  r.SetTop(-2);
  r.SetRight(7);
  r.SetBottom(9);
  EXPECT_EQ(r, FloatRect(-1, -2, 7, 9));
  // The corners are the rectangle's own coordinates.
  r.TopLeft().x = 0.5f;
  r.BottomRight().y = 10;
  EXPECT_EQ(r, FloatRect(0.5f, -2, 7, 10));
  r.SetEmpty();
  EXPECT_EQ(r, FloatRect(0, 0, 0, 0));
}

// A new position is row 0, column 0, and equality needs both parts to match.
TEST(Posizione, SetAndCompare) {
  Posizione a(3, 7);
  Posizione b;
  EXPECT_EQ(b.row, 0);
  EXPECT_EQ(b.column, 0);
  EXPECT_TRUE(a.NotEquals(b));
  b.Set(3, 7);
  EXPECT_TRUE(a.Equals(b));
  EXPECT_FALSE(a.NotEquals(b));
  b.Set(7, 3);  // row and column are not interchangeable
  EXPECT_FALSE(a.Equals(b));
  b.Set(3, 8);
  EXPECT_TRUE(a.NotEquals(b));
}

}  // namespace
