/*
 * Turns a table's border sides into line segments, merging the sides that meet on one grid line
 * with KeepStronger. Rows are walked from the top: a vertical line is added before each cell and
 * after the last one, while the horizontal line of a column waits in `above` until the next
 * visible cell below it, or the table's end, adds its own sides and draws it. Side indexes are 0
 * left, 1 top, 2 right, 3 bottom. The segments are finally ordered by priority.
 */
#include "report/TableBorderGrid.h"

#include <algorithm>
#include <utility>

namespace Report {

std::vector<BorderGridSegment> BuildBorderGrid(const BorderGridTable& table) {
  std::vector<BorderGridSegment> grid;
  std::vector<int> priorities;
  auto add = [&](const BorderLine& side, FloatPoint from, FloatPoint to) {
    if (!side.visible) return;
    grid.push_back({side.id, from, to});
    priorities.push_back(side.priority);
  };
  const int count = static_cast<int>(table.columns.size());
  const BorderSides& sides = table.sides;

  float y = table.spacing / 2;
  std::vector<BorderLine> above(static_cast<size_t>(count));
  std::vector<BorderLine> boundary(static_cast<size_t>(count) + 1);
  std::vector<int> visibleBefore(static_cast<size_t>(count) + 1, 0);
  int visible = 0;
  for (int c = 0; c < count; ++c) {
    visibleBefore[static_cast<size_t>(c)] = visible;
    const BorderGridColumn& column = table.columns[static_cast<size_t>(c)];
    if (!column.visible) continue;
    above[static_cast<size_t>(c)].KeepStronger(sides[1]);
    above[static_cast<size_t>(c)].KeepStronger(column.sides[1]);
    boundary[static_cast<size_t>(visible)].KeepStronger(column.sides[0]);
    boundary[static_cast<size_t>(visible) + 1].KeepStronger(column.sides[2]);
    ++visible;
  }
  visibleBefore[static_cast<size_t>(count)] = visible;
  // Past the last column counts as visible, at the last grid line.
  auto isVisible = [&](int c) { return c >= count || table.columns[static_cast<size_t>(c)].visible; };
  auto boundaryAt = [&](int c) -> const BorderLine& {
    return boundary[static_cast<size_t>(visibleBefore[static_cast<size_t>(std::min(c, count))])];
  };
  auto gx = [&](int c) {
    const size_t i = static_cast<size_t>(std::clamp(c, 0, count));
    return i < table.gridX.size() ? table.gridX[i] : 0.0f;
  };

  for (const BorderGridPart& part : table.parts) {
    if (!part.visible) continue;
    for (BorderLine& side : above) side.KeepStronger(part.sides[1]);
    for (const BorderGridRow& row : part.rows) {
      // Lines run through the middle of the spacing: with spacing 2 and rows 10 high, y goes 1,
      // 13, 25.
      const float rh = row.height + table.spacing;
      float x = gx(0);
      int c = 0;
      BorderLine cur = sides[0];
      cur.KeepStronger(boundary[0]);
      cur.KeepStronger(part.sides[0]);
      cur.KeepStronger(row.sides[0]);
      for (const BorderGridCell& cell : row.cells) {
        const int span = std::max(1, cell.span);
        bool colVisible = isVisible(c);
        bool anyVisible = false;
        // A spanning cell shows when at least one of its columns does, even if it starts in a
        // hidden one.
        for (int k = c; k < c + span; ++k) anyVisible = anyVisible || isVisible(k);
        const bool cellVisible = anyVisible && cell.visible;
        if (colVisible) cur.KeepStronger(boundaryAt(c));
        if (cellVisible) {
          // Both sides of the cell take part in its left line.
          cur.KeepStronger(cell.sides[0]);
          cur.KeepStronger(cell.sides[2]);
        }
        add(cur, FloatPoint(x, y), FloatPoint(x, y + rh));
        for (int k = 0; k < span && c < count; ++k) {
          const float x2 = gx(c + 1);
          if (colVisible && cellVisible) {
            BorderLine& top = above[static_cast<size_t>(c)];
            top.KeepStronger(row.sides[1]);
            top.KeepStronger(cell.sides[1]);
            add(top, FloatPoint(x, y), FloatPoint(x2, y));
            // The line above is drawn, so the slot now starts the line below with this cell's
            // bottom; the next row merges its top into it.
            top = cell.sides[3];
            top.KeepStronger(row.sides[3]);
          }
          x = x2;
          ++c;
          colVisible = isVisible(c);
        }
        // The right side is carried into the next cell's left line; a hidden cell leaves `cur`
        // unchanged.
        if (cellVisible) cur = cell.sides[2];
      }
      // The closing line stands where the cells end, which in a row with too few cells is before
      // the table's right edge.
      cur.KeepStronger(sides[2]);
      cur.KeepStronger(boundaryAt(c));
      cur.KeepStronger(part.sides[2]);
      cur.KeepStronger(row.sides[2]);
      add(cur, FloatPoint(x, y), FloatPoint(x, y + rh));
      y += rh;
    }
    // The bottom side of a cut part stays out of the line below its last row.
    if (!part.cut) {
      for (BorderLine& side : above) side.KeepStronger(part.sides[3]);
    }
  }

  for (int c = 0; c < count; ++c) {
    const BorderGridColumn& column = table.columns[static_cast<size_t>(c)];
    if (!column.visible) continue;
    BorderLine& bottom = above[static_cast<size_t>(c)];
    bottom.KeepStronger(sides[3]);
    bottom.KeepStronger(table.footerSides[3]);
    bottom.KeepStronger(column.sides[3]);
  }
  for (int c = 0; c < count; ++c) add(above[static_cast<size_t>(c)], FloatPoint(gx(c), y), FloatPoint(gx(c + 1), y));

  // Weaker sides first, so a stronger line covers a weaker one where they cross.
  std::vector<std::pair<int, size_t>> order(grid.size());
  for (size_t i = 0; i < grid.size(); ++i) order[i] = {priorities[i], i};
  // Stable, so equal priorities keep the order they were added in: priorities 3, 1, 3, 2 give
  // indexes 1, 3, 0, 2.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<BorderGridSegment> sorted;
  sorted.reserve(grid.size());
  for (const auto& [priority, index] : order) sorted.push_back(grid[index]);
  return sorted;
}

}  // namespace Report
