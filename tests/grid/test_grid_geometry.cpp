// The grid's geometry without a screen: the areas of a window, hit tests,
// the last visible row and the first row of a page, paging and line
// scrolling, the scroll ranges and scale, the row-number width, and the
// text routines of the cell painters (word wrap, line count, ellipsis).
#include <gtest/gtest.h>

#include "test_grid_support.h"

using namespace gridtest;

namespace {

// Ten rows of three columns 100, 50 and 80 pixels wide.
std::unique_ptr<BDTabDati> TenRows() {
  return MakeRows(10, {{1, 100, TipoDato::kText}, {2, 50, TipoDato::kText}, {3, 80, TipoDato::kText}});
}

}  // namespace

TEST(GridAreas, PlacesTheStripsTheGridAndTheBars) {
  const GridAreas a = ComputeGridAreas({0, 0, 316, 216}, 16, 16, 20);
  EXPECT_EQ(a.tableTabs, OWL::TRect(0, 0, 300, 20));
  EXPECT_EQ(a.grid, OWL::TRect(0, 20, 300, 196));
  EXPECT_EQ(a.viewTabs, OWL::TRect(0, 196, 200, 216));
  EXPECT_EQ(a.horizontalBar, OWL::TRect(200, 200, 300, 216));
  EXPECT_EQ(a.verticalBar, OWL::TRect(300, 16, 316, 200));
  EXPECT_EQ(a.firstRowButton, OWL::TRect(300, 0, 316, 16));
  EXPECT_EQ(a.lastRowButton, OWL::TRect(300, 200, 316, 216));
  // A window smaller than its bars keeps the negative sizes.
  const GridAreas tiny = ComputeGridAreas({0, 0, 10, 10}, 16, 16, 20);
  EXPECT_EQ(tiny.grid, OWL::TRect(0, 20, -6, -10));
}

TEST(GridAreas, DataAreaLiesRightOfTheRowNumbersBelowTheHeaders) {
  auto table = TenRows();
  FakeGrid grid(table.get(), 316, 216);
  EXPECT_EQ(grid.GetRowNumberWidth(), 40);  // "AAAA"
  EXPECT_EQ(grid.GetCornerRect(), OWL::TRect(0, 20, 40, 40));
  EXPECT_EQ(grid.GetDataArea(), OWL::TRect(40, 40, 300, 196));
  EXPECT_EQ(grid.GetRowsArea(), OWL::TRect(0, 40, 300, 196));
  EXPECT_EQ(grid.GetColumnsArea(), OWL::TRect(40, 20, 300, 196));
  EXPECT_TRUE(grid.IsInColumnHeaders({45, 25}));
  EXPECT_FALSE(grid.IsInColumnHeaders({45, 45}));
  EXPECT_TRUE(grid.IsInRowNumbers({5, 45}));
  EXPECT_TRUE(grid.IsInDataArea({45, 45}));
}

TEST(GridHitTest, FindsTheCellUnderAPoint) {
  auto table = TenRows();
  FakeGrid grid(table.get(), 316, 216);
  struct Case {
    OWL::TPoint point;
    int row;
    int column;
  } cases[] = {
      {{41, 41}, 0, 0},    {{140, 41}, 0, 0},  // the border between two columns is the left one's
      {{141, 41}, 0, 1},   {{41, 60}, 0, 0},   // and between two rows the upper one's
      {{41, 61}, 1, 0},    {{200, 101}, 3, 2},  //
      {{20, 101}, 3, -1},  // over the row numbers: no column
      {{100, 30}, -1, 0},  // over the headers: no row
      {{301, 100}, -1, -1}, {{100, 197}, -1, -1},  // right of or below the data area
  };
  for (const Case& c : cases) {
    const Posizione hit = grid.HitTestCell(c.point);
    EXPECT_EQ(hit.row, c.row) << c.point.x << "," << c.point.y;
    EXPECT_EQ(hit.column, c.column) << c.point.x << "," << c.point.y;
  }
  grid.SetFirstVisibleRow(4);
  EXPECT_EQ(grid.HitTestCell({41, 41}).row, 4);
}

TEST(GridHitTest, CellRectanglesOfVisibleCellsOnly) {
  auto table = TenRows();
  FakeGrid grid(table.get(), 316, 216);
  OWL::TRect rect;
  ASSERT_TRUE(grid.GetCellRect(Posizione(2, 1), rect));
  EXPECT_EQ(rect, OWL::TRect(140, 80, 190, 100));
  // Rows 0 to 7 begin in the data area (156 pixels high); row 8 does not.
  EXPECT_TRUE(grid.GetCellRect(Posizione(7, 0), rect));
  EXPECT_FALSE(grid.GetCellRect(Posizione(8, 0), rect));
  EXPECT_EQ(rect, OWL::TRect());
  grid.SetFirstVisibleRow(3);
  EXPECT_FALSE(grid.GetCellRect(Posizione(2, 0), rect));
}

TEST(GridRows, LastVisibleRowAndFirstRowOfAPage) {
  auto table = MakeRows(100, {{1, 100, TipoDato::kText}});
  FakeGrid grid(table.get(), 316, 216);  // rows area 156 high: 7 full rows and a part
  EXPECT_EQ(grid.GetLastVisibleRow(true), 6);
  EXPECT_EQ(grid.GetLastVisibleRow(false), 7);
  EXPECT_EQ(grid.FindFirstRowFor(20, true), 14);   // rows 14..20 fill 140 of 156
  EXPECT_EQ(grid.FindFirstRowFor(20, false), 13);  // rows 13..19 before row 20
  EXPECT_EQ(grid.FindFirstRowFor(3, true), 0);
  // A page down starts at the last row that begins on screen; a page up
  // shows the rows that filled the area before the first one.
  grid.PageDown();
  EXPECT_EQ(grid.GetFirstRow(), 7);
  grid.PageDown();
  EXPECT_EQ(grid.GetFirstRow(), 14);
  grid.PageUp();
  EXPECT_EQ(grid.GetFirstRow(), 7);
  grid.SetFirstVisibleRow(500);
  EXPECT_EQ(grid.GetFirstRow(), 99);
  grid.PageDown();
  EXPECT_EQ(grid.GetFirstRow(), 99);
}

TEST(GridRows, PageDownPassesARowTallerThanTheArea) {
  auto table = MakeRows(5, {{1, 100, TipoDato::kText}});
  BDTGrid::SetLineCount(*table->GetRows().GetAt(0), 20);  // 400 pixels high
  FakeGrid grid(table.get(), 316, 216);
  EXPECT_EQ(grid.GetRowHeight(0), 400);
  EXPECT_EQ(grid.GetRowHeight(1), 20);
  grid.PageDown();
  EXPECT_EQ(grid.GetFirstRow(), 1);
}

TEST(GridRows, EmptyTableKeepsRowZero) {
  auto table = MakeRows(0, {{1, 100, TipoDato::kText}});
  FakeGrid grid(table.get(), 316, 216);
  grid.SetFirstVisibleRow(3);
  EXPECT_EQ(grid.GetFirstRow(), 0);
  EXPECT_EQ(grid.verticalMax, 0);
  EXPECT_FALSE(grid.ScrollDown(1));
}

TEST(GridScrolling, RowScrollScaleKeepsPositionsBelowSixtyThousand) {
  struct Case {
    int64_t rows;
    int scale;
  } cases[] = {{0, 1}, {59999, 1}, {60000, 10}, {599999, 10}, {600000, 100}, {6000000, 1000}, {-60000, 10}};
  for (const Case& c : cases) EXPECT_EQ(RowScrollScale(c.rows), c.scale) << c.rows;
}

TEST(GridScrolling, VerticalBarFollowsTheScaledFirstRow) {
  auto table = MakeRows(60000, {{1, 100, TipoDato::kText}});
  FakeGrid grid(table.get(), 316, 216);
  EXPECT_EQ(grid.verticalMax, 5999);
  grid.SetFirstVisibleRow(12345);
  EXPECT_EQ(grid.verticalPosition, 1234);
  // Releasing the thumb at a position jumps to position × scale.
  grid.OnVerticalBar(4, 3000);
  EXPECT_EQ(grid.GetFirstRow(), 30000);
  // Dragging does not move the grid.
  grid.OnVerticalBar(5, 10);
  EXPECT_EQ(grid.GetFirstRow(), 30000);
}

TEST(GridScrolling, LinesWheelAndBlits) {
  auto table = MakeRows(100, {{1, 100, TipoDato::kText}});
  FakeGrid grid(table.get(), 316, 216);
  EXPECT_FALSE(grid.ScrollUp(1));
  EXPECT_TRUE(grid.ScrollDown(3));
  EXPECT_EQ(grid.GetFirstRow(), 3);
  grid.OnWheel(120, 3);  // away from the user: up three lines
  EXPECT_EQ(grid.GetFirstRow(), 0);
  grid.OnWheel(-240, 3);
  EXPECT_EQ(grid.GetFirstRow(), 6);
  EXPECT_TRUE(grid.ScrollDown(1000));
  EXPECT_EQ(grid.GetFirstRow(), 99);
}

TEST(GridScrolling, HorizontalRangeEndsWhereTheLastColumnIsFullyVisible) {
  // Data area 260 pixels wide; columns of 100, 120, 90, 80 and 70.
  auto table = MakeRows(3, {{1, 100, 0}, {2, 120, 0}, {3, 90, 0}, {4, 80, 0}, {5, 70, 0}});
  FakeGrid grid(table.get(), 316, 216);
  EXPECT_EQ(grid.GetHorizontalScrollMax(), 2);  // 90 + 80 + 70 = 240 fit
  EXPECT_EQ(grid.horizontalMax, 2);
  EXPECT_TRUE(grid.ScrollRight(1));
  EXPECT_EQ(grid.GetFirstColumn(), 1);
  EXPECT_TRUE(grid.ScrollRight(5));
  EXPECT_EQ(grid.GetFirstColumn(), 2);
  grid.invalidated.clear();
  EXPECT_FALSE(grid.ScrollRight(1));  // the last column is fully visible
  EXPECT_TRUE(grid.invalidated.empty());
  grid.SetFirstVisibleColumn(10);
  EXPECT_EQ(grid.GetFirstColumn(), 2);
  grid.PageLeft();
  EXPECT_EQ(grid.GetFirstColumn(), 0);
}

TEST(GridRowNumbers, WidthGrowsWithTheDigitsOfTheFirstRow) {
  struct Case {
    int first;
    int chars;
  } cases[] = {{0, 4}, {899, 4}, {900, 5}, {9899, 5}, {9900, 6}};
  for (const Case& c : cases) EXPECT_EQ(RowNumberWidthChars(c.first), c.chars) << c.first;

  auto table = MakeRows(20000, {{1, 100, TipoDato::kText}});
  FakeGrid grid(table.get(), 316, 216);
  grid.invalidated.clear();
  grid.SetFirstVisibleRow(899);
  EXPECT_EQ(grid.GetRowNumberWidth(), 40);
  EXPECT_TRUE(grid.invalidated.empty());
  grid.SetFirstVisibleRow(900);
  EXPECT_EQ(grid.GetRowNumberWidth(), 50);
  ASSERT_FALSE(grid.invalidated.empty());
  EXPECT_EQ(grid.invalidated.front(), grid.GetGridRect());
  EXPECT_EQ(HeaderLineHeight(13, 0), 16);
  EXPECT_EQ(HeaderLineHeight(14, 1), 18);
}

TEST(GridText, WordWrapTakesLinesAtBreaks) {
  FixedMeasure measure;
  // Width 100: 98 usable pixels, so nine characters fit before the sum reaches 98.
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"short", {"short"}},
      {"one two three four", {"one two ", "three ", "four"}},
      {"abcdefghijklmnop", {"abcdefghi", "jklmnop"}},  // no break: cut before the first that does not fit
      {"ab\ncd", {"ab", "cd"}},
  };
  for (const Case& c : cases) {
    CStringW text = W(c.text);
    CStringW line;
    std::vector<std::string> lines;
    while (TakeLine(text, line, 0, 100, measure)) lines.push_back(line.ToStdUtf8());
    EXPECT_EQ(lines, c.lines) << c.text;
  }
  CStringW text = W("x");
  CStringW line;
  EXPECT_FALSE(TakeLine(text, line, 0, 2, measure));  // no usable width
  text = W("xy");
  EXPECT_FALSE(TakeLine(text, line, 0, 12, measure));  // the first character alone is too wide
}

TEST(GridText, LineCountAndEllipsis) {
  FixedMeasure measure;
  EXPECT_EQ(CountWrappedLines(W(""), 0, 100, measure), 0);
  EXPECT_EQ(CountWrappedLines(W("short"), 0, 100, measure), 0);
  EXPECT_EQ(CountWrappedLines(W("one two three four"), 0, 100, measure), 3);

  EXPECT_EQ(TruncateWithEllipsis(measure, W(""), 0, 10).ToStdUtf8(), "");
  EXPECT_EQ(TruncateWithEllipsis(measure, W("Accounts"), 0, 80).ToStdUtf8(), "Accounts");
  EXPECT_EQ(TruncateWithEllipsis(measure, W("Transactions"), 0, 80).ToStdUtf8(), "Trans...");
  EXPECT_EQ(TruncateWithEllipsis(measure, W("Transactions"), 0, 5).ToStdUtf8(), "...");

  EXPECT_EQ(AlignedLineX(0, 10, 110, 40), 12);
  EXPECT_EQ(AlignedLineX(1, 10, 110, 40), 68);
  EXPECT_EQ(AlignedLineX(2, 10, 110, 40), 40);
  EXPECT_EQ(AlignedLineX(7, 10, 110, 40), 0);
}
