#include "reportparams/ReadableTable.h"

#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/ReadableTables.h"
#include "report/TableView.h"

bool ReadableTable::Fit::Readable() const { return !measured || Report::IsReadableTableText(scale * bodyPoints); }

ReadableTable::Fit ReadableTable::Measure(const ColonnaList& columns, const DefTabStampa& setup, float bodyPoints,
                                          const Builder& build, const PageOf& pageOf) {
  Fit fit;
  fit.bodyPoints = bodyPoints;
  Report::DocumentNode document(u"", nullptr);
  Report::CssStyleSheet sheet;
  if (!build(columns, setup, document, sheet)) return fit;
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
  fit.measured = true;
  fit.scale = table.GetScale();
  const int count = columns.GetColumnCount();
  fit.widths.assign(static_cast<size_t>(count), 0.0f);
  // The report's first column is the row number.
  for (int c = 0; c < count && c + 1 < table.GetColumnCount(); ++c) {
    if (table.IsColumnVisible(c + 1)) fit.widths[static_cast<size_t>(c)] = table.GetColumnWidth(c + 1);
  }
  return fit;
}

ReadableTable::Plan ReadableTable::MakePlan(const ColonnaList& columns, const DefTabStampa& setup, float bodyPoints,
                                            const Builder& build, const PageOf& pageOf) {
  Plan plan;
  plan.landscape = setup.IsLandscape();
  // Only a table shrunk to the page width can be shrunk too far.
  if (!setup.IsShrinkToPageWidth()) return plan;
  Fit fit = Measure(columns, setup, bodyPoints, build, pageOf);
  if (!fit.Readable() && !plan.landscape) {
    plan.landscape = true;
    DefTabStampa turned(setup);
    turned.SetLandscape(true);
    fit = Measure(columns, turned, bodyPoints, build, pageOf);
  }
  if (fit.Readable()) return plan;
  plan.groups = SplitColumns(columns, fit);
  return plan;
}

std::vector<std::vector<int>> ReadableTable::SplitColumns(const ColonnaList& columns, const Fit& fit) {
  const int count = columns.GetColumnCount();
  float total = 0;
  for (float width : fit.widths) total += width;
  // The width the page gives at the smallest text, in the columns' units.
  const float smallest = Report::kMinimumTableTextPoints / fit.bodyPoints;
  const float room = fit.scale * total / smallest;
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
  float used = leadingWidth;
  bool any = false;
  for (; c < count; ++c) {
    const float width = c < static_cast<int>(fit.widths.size()) ? fit.widths[static_cast<size_t>(c)] : 0.0f;
    if (any && used + width > room) {
      groups.push_back(group);
      group = leading;
      used = leadingWidth;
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
