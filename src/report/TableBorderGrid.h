#pragma once
// The grid of collapsed borders of a table, worked out from what each part of
// the table contributes: the table, its columns, its parts (header, body,
// footer), their rows and the rows' cells, each with four border sides
// (0 left, 1 top, 2 right, 3 bottom).
//
// Every grid line lies on the grid: the vertical lines at the column edges
// (gridX), the horizontal lines between rows, a row taking its height plus
// the spacing. Where sides meet, the line takes the one of strictly higher
// priority (the first met wins a tie):
// - a vertical line before a cell: the right side of what is before it (the
//   cell before, or the table, part and row at the left edge), the column
//   edge's sides and both side borders of the cell; at the right edge the
//   table, part and row right sides join in;
// - a horizontal line over a cell: the bottom of what was above it (the cell
//   and row above, or the table, column and part tops), the row's and the
//   cell's top; under the last row the table's, the footer's and the
//   column's bottoms join in.
// Hidden columns draw no horizontal lines and their edges fall together; a
// hidden cell (or one over hidden columns only) lends no sides. Invisible
// sides draw nothing. The segments come weaker first, so that a stronger line
// painted later covers a weaker one where they cross.

#include <array>
#include <vector>

#include "foundation/FloatGeometry.h"

namespace Report {

// One border side as the grid sees it: the caller's number for it, its
// priority and whether it draws at all.
struct BorderLine {
  int id = -1;
  int priority = 0;
  bool visible = false;

  // Takes the other side when its priority is strictly higher.
  void KeepStronger(const BorderLine& other) {
    if (other.priority > priority) *this = other;
  }
};

using BorderSides = std::array<BorderLine, 4>;

struct BorderGridCell {
  int span = 1;
  bool visible = true;
  BorderSides sides;
};

// A visible row.
struct BorderGridRow {
  float height = 0;
  BorderSides sides;
  std::vector<BorderGridCell> cells;
};

struct BorderGridPart {
  bool visible = true;
  // Its rows were not all walked (the layout was cancelled): the part's
  // bottom does not join the lines under it.
  bool cut = false;
  BorderSides sides;
  std::vector<BorderGridRow> rows;
};

struct BorderGridColumn {
  bool visible = true;
  BorderSides sides;
};

struct BorderGridTable {
  BorderSides sides;
  float spacing = 0;
  std::vector<BorderGridColumn> columns;
  std::vector<float> gridX;  // the column edges: one more than the columns
  std::vector<BorderGridPart> parts;  // header, body, footer
  BorderSides footerSides;  // its bottom joins the last line even when the footer is hidden
};

struct BorderGridSegment {
  int id = -1;
  FloatPoint from;
  FloatPoint to;

  bool operator==(const BorderGridSegment&) const = default;
};

std::vector<BorderGridSegment> BuildBorderGrid(const BorderGridTable& table);

}  // namespace Report
