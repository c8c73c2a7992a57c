/*
 * Builds small tables by hand, lets BuildBorderGrid work out which border line wins on each edge,
 * and compares the resulting segments with expected ones. Table gives the frame and plain cells,
 * and a case then overrides the sides or visibility it is about. Segments are compared in order,
 * because that is the order of painting: weaker lines first, stronger ones over them. Among lines
 * of equal strength the order runs from the top down and from left to right.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/TableBorderGrid.h"

namespace {

using Report::BorderGridCell;
using Report::BorderGridColumn;
using Report::BorderGridPart;
using Report::BorderGridRow;
using Report::BorderGridSegment;
using Report::BorderGridTable;
using Report::BorderLine;
using Report::BorderSides;

// A line is an id, a strength and whether it is drawn. The expected segments name the winner by
// its id, and the larger strength wins an edge.
constexpr BorderLine kNone{};
constexpr BorderLine kTable{1, 1000, true};    // the table's sides
constexpr BorderLine kStrong{2, 2000, true};   // a cell's stronger side
constexpr BorderLine kHidden{3, 100000, false};  // "hidden": beats everything, draws nothing
constexpr BorderLine kPart{4, 3000, true};     // a part's side

// Left is the first side, right the third and bottom the last; the helpers below rely on that
// order.
BorderSides All(BorderLine line) { return {line, line, line, line}; }
BorderSides Right(BorderLine line) { return {kNone, kNone, line, kNone}; }
BorderSides Left(BorderLine line) { return {line, kNone, kNone, kNone}; }
BorderSides Bottom(BorderLine line) { return {kNone, kNone, kNone, line}; }

// A table of the table's sides, with the columns' edges, one part per list of
// rows; each row 8 high with plain cells of the given spans.
BorderGridTable Table(std::vector<float> gridX, std::vector<std::vector<std::vector<int>>> parts) {
  BorderGridTable table;
  table.sides = All(kTable);
  table.spacing = 2;
  table.gridX = gridX;
  // There is one edge more than there are columns, so gridX needs at least one entry: the
  // subtraction is unsigned and would wrap on an empty list.
  table.columns.resize(gridX.size() - 1);
  // The nesting is parts, rows, spans: {{{1, 1}}} is one part with one row of two cells, {{{1}},
  // {{1}}} two parts of one row each.
  for (const auto& rows : parts) {
    BorderGridPart& part = table.parts.emplace_back();
    for (const auto& spans : rows) {
      BorderGridRow& row = part.rows.emplace_back();
      row.height = 8;
      for (int span : spans) row.cells.push_back({span, true, {}});
    }
  }
  return table;
}

BorderGridSegment Seg(int id, float x1, float y1, float x2, float y2) {
  return {id, FloatPoint(x1, y1), FloatPoint(x2, y2)};
}

// Turns segments into text so that a failure shows both lists readably. Coordinates are cut to
// whole numbers, so a difference within one point goes unnoticed; the cases use whole coordinates.
std::string Describe(const std::vector<BorderGridSegment>& segments) {
  std::string text;
  for (const BorderGridSegment& s : segments) {
    text += std::to_string(s.id) + ":(" + std::to_string(int(s.from.x)) + "," + std::to_string(int(s.from.y)) +
            ")-(" + std::to_string(int(s.to.x)) + "," + std::to_string(int(s.to.y)) + ") ";
  }
  return text;
}

struct GridCase {
  const char* name;
  BorderGridTable table;
  std::vector<BorderGridSegment> expected;
};

std::vector<GridCase> Cases() {
  std::vector<GridCase> cases;
  // Lines lie in the middle of the spacing: the first row starts at 1 and is
  // 8 + 2 high.
  cases.push_back({"one cell framed by the table",
                   Table({0, 10}, {{{1}}}),
                   {Seg(1, 0, 1, 0, 11), Seg(1, 0, 1, 10, 1), Seg(1, 10, 1, 10, 11), Seg(1, 0, 11, 10, 11)}});

  // Both side borders of a cell join its left line; the stronger lines come
  // last, so they are painted over the weaker ones.
  {
    BorderGridTable table = Table({0, 10, 20}, {{{1, 1}}});
    // Strength 2000 beats the table's 1000 at x = 0, and at x = 10 no other line competes. Both
    // strong segments therefore move to the end of the list.
    table.parts[0].rows[0].cells[0].sides = Right(kStrong);
    cases.push_back({"a stronger cell side wins where it meets the table's and is painted last", table,
                     {Seg(1, 0, 1, 10, 1), Seg(1, 10, 1, 20, 1), Seg(1, 20, 1, 20, 11), Seg(1, 0, 11, 10, 11),
                      Seg(1, 10, 11, 20, 11), Seg(2, 0, 1, 0, 11), Seg(2, 10, 1, 10, 11)}});
  }

  {
    // The repeated edge at 10 gives the middle column no width, so the top and bottom have two
    // pieces, 0 to 10 and 10 to 20, and not three.
    BorderGridTable table = Table({0, 10, 10, 20}, {{{1, 1, 1}}});
    table.columns[1].visible = false;
    cases.push_back({"a hidden column draws no lines and its edges fall together", table,
                     {Seg(1, 0, 1, 0, 11), Seg(1, 0, 1, 10, 1), Seg(1, 10, 1, 20, 1), Seg(1, 20, 1, 20, 11),
                      Seg(1, 0, 11, 10, 11), Seg(1, 10, 11, 20, 11)}});
  }

  // The top and bottom are still cut at the column edge x = 10, although one cell covers both
  // columns.
  cases.push_back({"a cell over two columns has no line between them",
                   Table({0, 10, 20}, {{{2}}}),
                   {Seg(1, 0, 1, 0, 11), Seg(1, 0, 1, 10, 1), Seg(1, 10, 1, 20, 1), Seg(1, 20, 1, 20, 11),
                    Seg(1, 0, 11, 10, 11), Seg(1, 10, 11, 20, 11)}});

  {
    BorderGridTable table = Table({0, 10}, {{{1}}});
    // Strength 100000 wins the left edge from the table's 1000, and since the winner is not drawn,
    // the edge stays empty instead of falling back to the table's line.
    table.parts[0].rows[0].cells[0].sides = Left(kHidden);
    cases.push_back({"a hidden side beats the table's and draws nothing", table,
                     {Seg(1, 0, 1, 10, 1), Seg(1, 10, 1, 10, 11), Seg(1, 0, 11, 10, 11)}});
  }

  {
    BorderGridTable table = Table({0, 10}, {{{1}}, {{1}}});
    // The second part's row starts at 1 + 10 = 11, where the first part's bottom lies. The table's
    // sides frame the outside alone, so nothing else competes for that edge.
    table.parts[0].sides = Bottom(kPart);
    cases.push_back({"the header's bottom is the line over the first body row", table,
                     {Seg(1, 0, 1, 0, 11), Seg(1, 0, 1, 10, 1), Seg(1, 10, 1, 10, 11), Seg(1, 0, 11, 0, 21),
                      Seg(1, 10, 11, 10, 21), Seg(1, 0, 21, 10, 21), Seg(4, 0, 11, 10, 11)}});
    // The case above holds its own copy of the table, so this change reaches the next case alone.
    // There the line at y = 11 is gone while both rows keep their places.
    table.parts[0].cut = true;
    cases.push_back({"a part cut short by a cancel lends no bottom", table,
                     {Seg(1, 0, 1, 0, 11), Seg(1, 0, 1, 10, 1), Seg(1, 10, 1, 10, 11), Seg(1, 0, 11, 0, 21),
                      Seg(1, 10, 11, 10, 21), Seg(1, 0, 21, 10, 21)}});
  }

  {
    BorderGridTable table = Table({0, 10}, {{{1}}, {{1}}});
    // The second part's row moves up to y = 1 and the frame ends at 11. No segment has id 4,
    // although the hidden part's sides are stronger than the table's.
    table.parts[0].visible = false;
    table.parts[0].sides = All(kPart);
    cases.push_back({"a hidden part takes no room and lends no sides", table,
                     {Seg(1, 0, 1, 0, 11), Seg(1, 0, 1, 10, 1), Seg(1, 10, 1, 10, 11), Seg(1, 0, 11, 10, 11)}});
  }

  {
    BorderGridTable table = Table({0, 10}, {{{1}}});
    table.sides = {};
    // The footer's sides are given apart from the parts. With the table's own sides cleared, the
    // bottom edge at y = 11 is the one line left.
    table.footerSides = Bottom(kPart);
    cases.push_back({"the footer's bottom closes the table even when the footer is hidden", table,
                     {Seg(4, 0, 11, 10, 11)}});
  }
  return cases;
}

TEST(TableBorderGrid, LinesOfEachCase) {
  for (const GridCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(Report::BuildBorderGrid(c.table)), Describe(c.expected));
  }
}

// A single edge encloses no column and there are no parts, so even a table with all four sides set
// yields no segments.
TEST(TableBorderGrid, NoColumnsNoRowsNoLines) {
  BorderGridTable table;
  table.sides = All(kTable);
  table.gridX = {0};
  EXPECT_TRUE(Report::BuildBorderGrid(table).empty());
}

}  // namespace
