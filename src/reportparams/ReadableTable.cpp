#include "reportparams/ReadableTable.h"

#include <algorithm>
#include <cstdlib>

#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/IView.h"
#include "report/ReadableTables.h"
#include "report/TableView.h"

float ReadableTable::Fit::SmallestPoints() const {
  return keepsSize ? textPoints : std::min(Report::kMinimumTableTextPoints, textPoints);
}

bool ReadableTable::Fit::Readable() const {
  // A hundredth of a point below is still readable, as IsReadableTableText
  // has it (the shrink factor is a float).
  return !measured || scale >= 1.0f || scale * textPoints >= SmallestPoints() - 0.01f;
}

ReadableTable::Fit ReadableTable::Measure(const ColonnaList& columns, const DefTabStampa& setup, float bodyPoints,
                                          const Builder& build, const PageOf& pageOf, bool longWordsBroken) {
  Fit fit;
  fit.bodyPoints = fit.textPoints = bodyPoints;
  Report::DocumentNode document(u"", nullptr);
  Report::CssStyleSheet sheet;
  if (!build(columns, setup, longWordsBroken, document, sheet)) return fit;
  const FloatSize page = pageOf(sheet, setup.IsLandscape());
  // The first table laid out is the table: its columns are solved for the
  // whole of it. The layout stops there, or after the second page.
  Report::VisitLaidOutTables(&document, &sheet, page, 2, [&](const Report::TableView& found, float) {
    fit = FitOf(columns, found, bodyPoints);
    return false;
  });
  return fit;
}

ReadableTable::Fit ReadableTable::FitOf(const ColonnaList& columns, const Report::TableView& table, float bodyPoints) {
  Fit fit;
  fit.bodyPoints = bodyPoints;
  // Every text of the table counts, its headings as much as its body: the
  // shrinking leaves none of them below the smallest size.
  fit.textPoints = bodyPoints * Report::SmallestTableTextRatio(table);
  fit.measured = true;
  fit.scale = table.GetScale();
  const int count = columns.GetColumnCount();
  fit.widths.assign(static_cast<size_t>(count), 0.0f);
  // The table's width as the layout shrinks it: every visible column with
  // the spacing after it, one spacing before the first, and the edges.
  const float spacing = table.GetSpacing();
  float all = spacing;
  for (int c = 0; c < table.GetColumnCount(); ++c) {
    if (table.IsColumnVisible(c)) all += table.GetColumnWidth(c) + spacing;
  }
  const float outer = table.GetOuterSize(FloatSize(all, 0)).width;
  // The report's first column is the row number: it is on every page
  // across, as the spacing before the first column and the edges are.
  float columnsWidth = 0;
  for (int c = 0; c < count && c + 1 < table.GetColumnCount(); ++c) {
    if (!table.IsColumnVisible(c + 1)) continue;
    const float width = table.GetColumnWidth(c + 1) + spacing;
    fit.widths[static_cast<size_t>(c)] = width;
    columnsWidth += width;
  }
  fit.fixedWidth = std::max(0.0f, outer - columnsWidth);
  return fit;
}

bool ReadableTable::FitsAcross(const Report::TableView& table) {
  const Report::IView* parent = table.GetParentView();
  if (parent == nullptr) return true;
  // The table's width as FitOf takes it; the room is what "max-width: 100%"
  // (the page width a shrunk table keeps to) is of.
  const float spacing = table.GetSpacing();
  float all = spacing;
  for (int c = 0; c < table.GetColumnCount(); ++c) {
    if (table.IsColumnVisible(c)) all += table.GetColumnWidth(c) + spacing;
  }
  const float outer = table.GetOuterSize(FloatSize(all, 0)).width;
  if (outer <= 0) return true;
  // PlanAtZoom prints whole a table the page width would shrink by less
  // than 1e-4; here a table must be shrunk by less than half that, so that
  // none found to fit is one PlanAtZoom would split.
  return parent->GetContentSize().width / outer >= 1.0f - 0.5e-4f;
}

ReadableTable::Plan ReadableTable::MakePlan(const ColonnaList& columns, const DefTabStampa& setup, float bodyPoints,
                                            const Builder& build, const PageOf& pageOf) {
  Plan plan;
  plan.landscape = setup.IsLandscape();
  if (!setup.IsShrinkToPageWidth()) return PlanAtZoom(columns, setup, bodyPoints, build, pageOf);
  Fit fit = Measure(columns, setup, bodyPoints, build, pageOf);
  DefTabStampa turned(setup);
  if (!fit.Readable() && !plan.landscape) {
    plan.landscape = true;
    turned.SetLandscape(true);
    fit = Measure(columns, turned, bodyPoints, build, pageOf);
  }
  if (fit.Readable()) return plan;
  if (HasColumnWiderThanPage(fit)) {
    plan.longWordsBroken = true;
    fit = Measure(columns, turned, bodyPoints, build, pageOf, true);
    if (fit.Readable()) return plan;
  }
  plan.groups = SplitColumns(columns, fit);
  return plan;
}

ReadableTable::Plan ReadableTable::PlanAtZoom(const ColonnaList& columns, const DefTabStampa& setup, float bodyPoints,
                                              const Builder& build, const PageOf& pageOf) {
  Plan plan;
  plan.landscape = setup.IsLandscape();
  // Measured as if shrunk to the page width, at the same zoom: the factor
  // the layout shrinks it by tells how much wider than a page across it is.
  DefTabStampa shrunk(setup);
  const int magnitude = std::abs(setup.GetZoom());
  shrunk.SetZoom(-(magnitude != 0 ? magnitude : 100));
  Fit fit = Measure(columns, shrunk, bodyPoints, build, pageOf);
  fit.keepsSize = true;
  if (!fit.measured || fit.scale >= 1.0f - 1e-4f) return plan;
  if (HasColumnWiderThanPage(fit)) {
    // A column wider than a page across even alone: its long words break.
    plan.longWordsBroken = true;
    fit = Measure(columns, shrunk, bodyPoints, build, pageOf, true);
    fit.keepsSize = true;
    if (!fit.measured || fit.scale >= 1.0f - 1e-4f) return plan;
  }
  plan.groups = SplitColumns(columns, fit);
  return plan;
}

namespace {

// The width a page across gives at the smallest text, in the columns' units
// (before shrinking).
float RoomAcross(const ReadableTable::Fit& fit) {
  float total = fit.fixedWidth;
  for (float width : fit.widths) total += width;
  const float smallest = fit.textPoints > 0 ? fit.SmallestPoints() / fit.textPoints : 1.0f;
  return fit.scale * total / smallest;
}

}  // namespace

bool ReadableTable::HasColumnWiderThanPage(const Fit& fit) {
  if (!fit.measured || fit.Readable()) return false;
  const float room = RoomAcross(fit);
  for (float width : fit.widths) {
    if (fit.fixedWidth + width > room) return true;
  }
  return false;
}

std::vector<std::vector<int>> ReadableTable::SplitColumns(const ColonnaList& columns, const Fit& fit) {
  const int count = columns.GetColumnCount();
  // The width the page gives at the smallest text, in the columns' units;
  // every page across takes the fixed width before its columns.
  const float room = RoomAcross(fit);
  // The leading text columns are repeated on every page across, while they
  // take no more than half of it.
  std::vector<int> leading;
  float leadingWidth = 0;
  int c = 0;
  for (; c < count && c < static_cast<int>(fit.widths.size()); ++c) {
    const Colonna* column = columns.GetColumnAt(c);
    if (column == nullptr || column->GetType() != 0) break;
    const float width = fit.widths[static_cast<size_t>(c)];
    if (leadingWidth + width > room / 2) break;
    leading.push_back(c);
    leadingWidth += width;
  }
  std::vector<std::vector<int>> groups;
  std::vector<int> group = leading;
  float used = fit.fixedWidth + leadingWidth;
  bool any = false;
  for (; c < count; ++c) {
    const float width = c < static_cast<int>(fit.widths.size()) ? fit.widths[static_cast<size_t>(c)] : 0.0f;
    if (any && used + width > room) {
      groups.push_back(group);
      group = leading;
      used = fit.fixedWidth + leadingWidth;
      any = false;
    }
    group.push_back(c);
    used += width;
    // A column not shown takes no room and starts no page.
    any = any || width > 0;
  }
  if (any || groups.empty()) groups.push_back(group);
  return groups;
}

ColonnaList ReadableTable::ColumnsOf(const ColonnaList& columns, const std::vector<int>& group) {
  ColonnaList part(columns);
  std::vector<bool> kept(static_cast<size_t>(columns.GetColumnCount()), false);
  for (int c : group) {
    if (c >= 0 && c < columns.GetColumnCount()) kept[static_cast<size_t>(c)] = true;
  }
  for (int c = columns.GetColumnCount() - 1; c >= 0; --c) {
    if (!kept[static_cast<size_t>(c)]) part.RemoveColumnAt(c);
  }
  return part;
}
