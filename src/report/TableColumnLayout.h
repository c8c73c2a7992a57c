#pragma once
// The column widths of a table, shared by every table whose "layout-sym" has
// the same value (the layout context keeps one layout per name).
//
// Each column record collects what the table's cells and column styles ask
// for: a measured minimum and preferred width, a limit, a fixed or a percent
// width, a flexible flag and a width-sym name (columns with the same name get
// the same width). Cells spanning several columns add span constraints.
//
// Every setter that changed something solves the layout again at once:
//   1. each column starts at its fixed width, else percent x the layout's
//      width, else min(minimum, limit) when the minimum is known, else 0;
//   2. when every column has a fixed or a percent width, that is all;
//   3. the span constraints widen their columns to their minimums;
//   4. the columns are widened to the layout's width, each at most to its
//      preferred width.
// After step 2, width-sym groups share the largest fixed, percent, minimum
// and preferred width of their members and step 1 runs again on the shared
// values; columns that all have a fixed or percent width keep their own.
//
// Widening ("Distribute") hands the missing width out in proportion to the
// current widths, first to the columns still below their preferred width,
// else to the flexible ones, else to those without fixed or percent width,
// else to all; no column grows past its limit, and a capped distribution
// never takes a column past its preferred width (nor makes it narrower).
//
// Lengths are points. Negative values given to the setters are ignored.
// A plain value: the table lays its pieces out on a solved copy.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Report {

struct TableColumn {
  short index = 0;
  short span = 1;
  float width = 0;          // computed
  float minimum = -1;       // -1 unknown
  float preferred = -1;     // -1 unknown
  float limit = 3.4e38f;
  float fixedWidth = -1;    // -1 none
  float percentWidth = -1;  // -1 none; a fraction (0.5 is 50 %)
  std::u16string widthSym;
  bool flexible = false;

  bool HasFixedOrPercent() const { return fixedWidth >= 0 || percentWidth >= 0; }
};

class TableColumnLayout {
 public:
  explicit TableColumnLayout(float width = 0) : m_width(width) {}

  // The width available for the columns; a different value marks the layout
  // changed and solves it again.
  void SetWidth(float width);
  float GetWidth() const { return m_width; }

  // --- Column records (each grows the column list to the index) ---
  void SetMinimum(int column, float value);    // raises the minimum
  void SetPreferred(int column, float value);  // raises the preferred width
  void SetLimit(int column, float value);      // lowers the limit
  void SetFixedWidth(int column, float value);
  // A fraction of the layout's width.
  void SetPercentWidth(int column, float value);
  void SetFlexible(int column, bool flexible);
  void SetWidthSym(int column, const std::u16string& name);

  // --- Cells spanning two or more columns ---
  // The constraint's minimum is raised to the value when the spanned
  // minimums sum to less.
  void SetSpanMinimum(int column, int span, float value);
  // The constraint's preferred width is raised to the value when the spanned
  // preferred widths sum to less (recorded; solving does not use it).
  void SetSpanPreferred(int column, int span, float value);

  void Solve();
  // Widens the columns (all of them) until their widths sum to the target.
  void Distribute(float target, bool capped);

  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  // Null when the index is out of range.
  const TableColumn* GetColumn(int column) const;
  // 0 for an index out of range.
  float GetColumnWidth(int column) const;
  float GetTotalWidth() const;
  // The span constraint of (first column, span); null when there is none.
  const TableColumn* GetSpan(int column, int span) const;

  bool IsChanged() const { return m_changed; }
  void SetChanged(bool changed) { m_changed = changed; }

 private:
  TableColumn& Column(int column);
  TableColumn& Span(int column, int span);
  void ApplyWidthSyms();
  // Each width from its column's record alone; true when every column has a
  // fixed or percent width.
  bool ResetWidths();
  void DistributeOver(const std::vector<int>& columns, float target, bool capped);

  float m_width;
  std::vector<TableColumn> m_columns;
  std::map<std::pair<int, int>, TableColumn> m_spans;
  std::map<std::u16string, TableColumn> m_widthSyms;
  bool m_changed = false;
};

}  // namespace Report
