/*
 * Collects width requests per column and per span and turns them into column widths. The setters
 * store a request in records created on demand and, when it changes something, run Solve at once.
 * Solve starts again from the records each time, so widths of an earlier run have no influence;
 * only width-sym sharing writes back into the records. Span minimums and the layout's own width
 * are both met through DistributeOver, the former without the preferred-width cap, the latter with
 * it.
 */
#include "report/TableColumnLayout.h"

#include <algorithm>

namespace Report {

namespace {

// Column indexes are shorts in the records; anything beyond is ignored.
constexpr int kMaxColumns = 32767;

// The highest index accepted is 32766, so a checked index fits the short field of a record.
bool ValidIndex(int column) { return column >= 0 && column < kMaxColumns; }

}  // namespace

// Also creates the columns before the index, with nothing asked for them: index 3 on an empty list
// makes four records. Growth can move the records, so an earlier reference must not be used after
// it.
TableColumn& TableColumnLayout::Column(int column) {
  while (static_cast<int>(m_columns.size()) <= column) {
    TableColumn record;
    record.index = static_cast<short>(m_columns.size());
    m_columns.push_back(record);
  }
  return m_columns[static_cast<size_t>(column)];
}

// The map is ordered by first column, then span, and Solve meets the constraints in that order, so
// a later one starts from widths the earlier ones already raised.
TableColumn& TableColumnLayout::Span(int column, int span) {
  auto [found, inserted] = m_spans.try_emplace({column, span});
  if (inserted) {
    found->second.index = static_cast<short>(column);
    found->second.span = static_cast<short>(span);
  }
  return found->second;
}

void TableColumnLayout::SetWidth(float width) {
  if (width == m_width) return;
  m_width = width;
  m_changed = true;
  Solve();
}

void TableColumnLayout::SetMinimum(int column, float value) {
  if (value < 0 || !ValidIndex(column)) return;
  TableColumn& record = Column(column);
  // An unknown minimum is -1, so even a request of 0 counts as a raise and makes the minimum
  // known.
  if (value <= record.minimum) return;
  record.minimum = value;
  Solve();
}

void TableColumnLayout::SetPreferred(int column, float value) {
  if (value < 0 || !ValidIndex(column)) return;
  TableColumn& record = Column(column);
  if (value <= record.preferred) return;
  record.preferred = value;
  Solve();
}

void TableColumnLayout::SetLimit(int column, float value) {
  if (value < 0 || !ValidIndex(column)) return;
  TableColumn& record = Column(column);
  if (value >= record.limit) return;
  record.limit = value;
  Solve();
}

void TableColumnLayout::SetFixedWidth(int column, float value) {
  if (value < 0 || !ValidIndex(column)) return;
  TableColumn& record = Column(column);
  if (value == record.fixedWidth) return;
  record.fixedWidth = value;
  m_changed = true;
  Solve();
}

void TableColumnLayout::SetPercentWidth(int column, float value) {
  if (value < 0 || !ValidIndex(column)) return;
  TableColumn& record = Column(column);
  if (value == record.percentWidth) return;
  record.percentWidth = value;
  m_changed = true;
  Solve();
}

void TableColumnLayout::SetFlexible(int column, bool flexible) {
  if (!ValidIndex(column)) return;
  TableColumn& record = Column(column);
  if (record.flexible == flexible) return;
  record.flexible = flexible;
  Solve();
}

void TableColumnLayout::SetWidthSym(int column, const std::u16string& name) {
  if (!ValidIndex(column)) return;
  TableColumn& record = Column(column);
  if (record.widthSym == name) return;
  record.widthSym = name;
  if (!name.empty()) m_widthSyms.try_emplace(name);
  m_changed = true;
  Solve();
}

void TableColumnLayout::SetSpanMinimum(int column, int span, float value) {
  if (value < 0 || span < 2 || !ValidIndex(column) || !ValidIndex(column + span - 1)) return;
  // Called for its growth alone: the sum below indexes m_columns directly up to the last spanned
  // column.
  Column(column + span - 1);
  float sum = 0;
  // Unknown minimums (-1) count as 0: with 30 and unknown, a cell asking for 50 finds a sum of 30
  // and records a constraint of 50.
  for (int c = column; c < column + span; ++c) sum += std::max(0.0f, m_columns[static_cast<size_t>(c)].minimum);
  if (sum >= value) return;
  TableColumn& constraint = Span(column, span);
  // Only raised: a narrower cell of the same span must not undo the room a
  // wider one asked for.
  if (value <= constraint.minimum) return;
  constraint.minimum = value;
  Solve();
}

void TableColumnLayout::SetSpanPreferred(int column, int span, float value) {
  if (value < 0 || span < 2 || !ValidIndex(column) || !ValidIndex(column + span - 1)) return;
  Column(column + span - 1);
  float sum = 0;
  for (int c = column; c < column + span; ++c) sum += std::max(0.0f, m_columns[static_cast<size_t>(c)].preferred);
  if (sum >= value) return;
  TableColumn& constraint = Span(column, span);
  if (value <= constraint.preferred) return;
  constraint.preferred = value;
  Solve();
}

// Members are overwritten with the group's maximums: minimums of 30 and 50 become 50 in both
// records and stay so for later runs. As -1 marks unknown, a field stays unknown only when no
// member has it. Limits and flexible flags are not shared.
void TableColumnLayout::ApplyWidthSyms() {
  for (auto& [name, shared] : m_widthSyms) {
    shared.fixedWidth = shared.percentWidth = shared.minimum = shared.preferred = -1;
    for (const TableColumn& column : m_columns) {
      if (column.widthSym != name) continue;
      shared.fixedWidth = std::max(shared.fixedWidth, column.fixedWidth);
      shared.percentWidth = std::max(shared.percentWidth, column.percentWidth);
      shared.minimum = std::max(shared.minimum, column.minimum);
      shared.preferred = std::max(shared.preferred, column.preferred);
    }
    for (TableColumn& column : m_columns) {
      if (column.widthSym != name) continue;
      column.fixedWidth = shared.fixedWidth;
      column.percentWidth = shared.percentWidth;
      column.minimum = shared.minimum;
      column.preferred = shared.preferred;
    }
  }
}

// Fixed beats percent, which beats the minimum: percent 0.25 of a layout width of 400 gives 100,
// and a minimum of 80 with a limit of 60 gives 60. An empty list answers true, which ends Solve
// early.
bool TableColumnLayout::ResetWidths() {
  bool allSet = true;
  for (TableColumn& column : m_columns) {
    if (column.fixedWidth >= 0) {
      column.width = column.fixedWidth;
    } else if (column.percentWidth >= 0) {
      column.width = column.percentWidth * m_width;
    } else if (column.minimum >= 0) {
      column.width = std::min(column.minimum, column.limit);
    } else {
      column.width = 0;
    }
    if (!column.HasFixedOrPercent()) allSet = false;
  }
  return allSet;
}

void TableColumnLayout::Solve() {
  // Columns that all have a fixed or percent width keep them as given: the
  // width-sym groups are not applied to them.
  if (ResetWidths()) return;
  if (!m_widthSyms.empty()) {
    ApplyWidthSyms();
    ResetWidths();
  }

  for (const auto& [key, constraint] : m_spans) {
    const int first = key.first;
    const int last = std::min(first + key.second, GetColumnCount());
    std::vector<int> spanned;
    float current = 0;
    for (int c = first; c < last; ++c) {
      spanned.push_back(c);
      current += m_columns[static_cast<size_t>(c)].width;
    }
    // Uncapped, so a span may push its columns past their preferred widths, though not past their
    // limits. Two columns of 20 and 30 with no limit or preferred width, under a minimum of 100,
    // are scaled by 100/50 to 40 and 60.
    if (constraint.minimum > current) DistributeOver(spanned, constraint.minimum, false);
  }

  Distribute(m_width, true);
}

void TableColumnLayout::Distribute(float target, bool capped) {
  std::vector<int> all(m_columns.size());
  for (size_t c = 0; c < all.size(); ++c) all[c] = static_cast<int>(c);
  DistributeOver(all, target, capped);
}

void TableColumnLayout::DistributeOver(const std::vector<int>& listed, float target, bool capped) {
  if (listed.empty()) return;
  auto at = [this](int c) -> TableColumn& { return m_columns[static_cast<size_t>(c)]; };
  // One pass may not be enough, as a column stopped by its cap leaves width for the others. Widths
  // 50 and 50 with preferred 60 and 200, capped, for a target of 200, become 60 and 100 in the
  // first pass; the second gives the missing 40 to the wider column, making it 140.
  for (size_t pass = 0; pass < listed.size(); ++pass) {
    float total = 0;
    for (int c : listed) total += at(c).width;
    if (target <= total) return;

    // The first group that has members takes the width.
    std::vector<int> group;
    for (int c : listed) {
      if (at(c).preferred > at(c).width && at(c).limit > at(c).width) group.push_back(c);
    }
    if (group.empty()) {
      for (int c : listed) {
        if (at(c).flexible && at(c).limit > at(c).width) group.push_back(c);
      }
    }
    if (group.empty()) {
      for (int c : listed) {
        if (!at(c).HasFixedOrPercent() && at(c).limit > at(c).width) group.push_back(c);
      }
    }
    float weights = 0;
    if (group.empty()) {
      group = listed;
      for (const TableColumn& column : m_columns) weights += column.width;
    } else {
      for (int c : group) weights += at(c).width;
    }

    const float grown = weights + (target - total);
    bool widened = false;
    for (int c : group) {
      TableColumn& column = at(c);
      // The missing width is added to the group's weight and shared in proportion: 60 missing over
      // widths 20 and 40 makes grown 120, so they become 40 and 80. With no width to scale by, it
      // is split evenly.
      float width = weights > 0 ? column.width * grown / weights
                                : column.width + (grown - weights) / static_cast<float>(group.size());
      if (capped) width = std::min(width, std::max(column.preferred, column.width));
      width = std::min(width, column.limit);
      // Gains of a point or less do not earn another pass, so the total may stay slightly short of
      // the target.
      if (width - column.width > 1.0f) widened = true;
      column.width = width;
    }
    if (!widened) return;
  }
}

const TableColumn* TableColumnLayout::GetColumn(int column) const {
  if (column < 0 || column >= GetColumnCount()) return nullptr;
  return &m_columns[static_cast<size_t>(column)];
}

float TableColumnLayout::GetColumnWidth(int column) const {
  const TableColumn* record = GetColumn(column);
  return record != nullptr ? record->width : 0;
}

float TableColumnLayout::GetTotalWidth() const {
  float total = 0;
  for (const TableColumn& column : m_columns) total += column.width;
  return total;
}

const TableColumn* TableColumnLayout::GetSpan(int column, int span) const {
  auto found = m_spans.find({column, span});
  return found != m_spans.end() ? &found->second : nullptr;
}

}  // namespace Report
