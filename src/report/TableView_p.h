#pragma once
// The parts of a table view shared by its files (TableView.cpp,
// TableViewLayout.cpp, TableViewPaint.cpp): the store of waiting rows, the
// state shared with the continuations and small style helpers.

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "report/AbstractView.h"
#include "report/BoxView.h"
#include "report/CssBorderSide.h"
#include "report/CssColor.h"
#include "report/CssEnumValues.h"
#include "report/CssLength.h"
#include "report/CssProperty.h"
#include "report/ICssStyle.h"
#include "report/StyleTable_p.h"
#include "report/TableBorderGrid.h"
#include "report/TableColumnLayout.h"
#include "report/TableNode.h"
#include "report/TableRowSource.h"
#include "report/TableView.h"
#include "report/ViewStyle_p.h"

namespace Report {

// The body rows not placed yet, in order. It is the rows' parent (a view of
// the "tbody" node under the owner table) while they wait, so their styles
// cascade as in the table. Rows leave from the front and come back to the
// front, both in constant time.
class TableView::RowStore : public AbstractView {
 public:
  RowStore(INode* node, DocViewContext* context, IView* parent)
      : AbstractView(node, context, parent) {}
  ~RowStore() override {
    for (IView* row : m_rows) delete row;
  }

  void RemoveChild(IView* view) override {
    if (m_rows.empty()) return;
    if (m_rows.front() == view) {
      m_rows.pop_front();
    } else if (m_rows.back() == view) {
      m_rows.pop_back();
    } else {
      auto found = std::find(m_rows.begin(), m_rows.end(), view);
      if (found != m_rows.end()) m_rows.erase(found);
    }
  }
  // Takes the row; answers it.
  IView* PushBack(std::unique_ptr<IView> row) {
    row->SetParent(this);
    m_rows.push_back(row.get());
    return row.release();
  }
  void PushFront(IView* row) {
    row->SetParent(this);
    m_rows.push_front(row);
  }
  bool Empty() const { return m_rows.empty() && m_unmade == 0; }
  size_t Size() const { return m_rows.size() + m_unmade; }
  // The next row, made first when none is waiting but some are not made yet.
  IView* Front() const {
    if (m_rows.empty() && m_unmade > 0) MakeNext();
    return m_rows.front();
  }
  const std::deque<IView*>& Rows() const { return m_rows; }
  // Rows not made yet: count of them, made one by one by make (null when
  // none is left) as Front asks for them, after the waiting ones.
  void MakeRowsWith(size_t count, std::function<std::unique_ptr<IView>()> make) {
    m_unmade = count;
    m_make = std::move(make);
  }

 private:
  void MakeNext() const {
    while (m_unmade > 0) {
      --m_unmade;
      std::unique_ptr<IView> row = m_make();
      if (row == nullptr) continue;
      row->SetParent(const_cast<RowStore*>(this));
      m_rows.push_back(row.release());
      return;
    }
  }

  mutable std::deque<IView*> m_rows;
  mutable size_t m_unmade = 0;
  std::function<std::unique_ptr<IView>()> m_make;
};

// The body rows of a table node: those its body lists, then those its row
// source makes, each made anew when asked for (see TableRowSource).
struct TableView::BodyRows {
  INode* body = nullptr;
  const NodeList* listed = nullptr;
  const TableRowSource* source = nullptr;

  static BodyRows Of(const TableNode* table);
  size_t Count() const;
  // The view of row index below parent; a row the source makes is held by
  // its view (RowView::HoldNode).
  std::unique_ptr<IView> MakeView(DocViewContext* context, size_t index, IView* parent) const;
};

namespace TableViewHelpers {

// What many compact cells of a long table share (see KeepMeasured): their
// height, their text's height and the room beside their text.
struct CompactShape {
  float height = 0;
  float textHeight = 0;
  float room = 0;
};

// The four sides of each computed style met while building grids, as the
// grid sees them, and the sides themselves by their number; computed styles
// live as long as the sheet, which outlives the layout.
struct SideCache {
  const BorderSides& Of(const IView* view) {
    static const BorderSides kNone{};
    const ICssStyle* style = view != nullptr ? view->GetStyle() : nullptr;
    if (style == nullptr) return kNone;
    // The styles of a row's cells come again on every row.
    bool made = false;
    BorderSides& sides = sets.FindOrMake(style, made);
    if (made) {
      for (int side = 0; side < 4; ++side) {
        const CssBorderSide border(style, side);
        sides[static_cast<size_t>(side)] = {static_cast<int>(borders.size()), border.GetPriority(),
                                            border.IsVisible()};
        borders.push_back(border);
      }
    }
    return sides;
  }

  StyleTable<BorderSides> sets;
  std::vector<CssBorderSide> borders;
};

}  // namespace TableViewHelpers

// The visibility and width of each column, asked once for a row's layout
// or a pass over the rows (their cells ask for them again and again; a
// column's view and style do not change while the rows are measured, laid
// out or painted); the sums as GetSpanWidth makes them. A table of more
// columns than it holds asks the table each time.
class TableView::RowColumns {
 public:
  explicit RowColumns(const TableView& table) : m_table(table), m_count(table.GetColumnCount()) {
    m_kept = m_count >= 0 && m_count <= static_cast<int>(kMost);
    if (!m_kept) return;
    for (int c = 0; c < m_count; ++c) {
      m_visible[static_cast<size_t>(c)] = table.IsColumnVisible(c);
      if (m_visible[static_cast<size_t>(c)]) m_width[static_cast<size_t>(c)] = table.GetColumnWidth(c);
    }
  }
  bool IsVisible(int column) const {
    if (!m_kept) return m_table.IsColumnVisible(column);
    // Past the last column counts as visible, as the table says.
    return column < 0 || column >= m_count || m_visible[static_cast<size_t>(column)];
  }
  float SpanWidth(int column, int span, float spacing) const {
    if (!m_kept) return m_table.GetSpanWidth(column, span);
    // One column, as the loop below adds it up.
    if (span == 1) {
      const bool shown = column >= 0 && column < m_count && m_visible[static_cast<size_t>(column)];
      return shown ? 0.0f + m_width[static_cast<size_t>(column)] : 0.0f;
    }
    float width = 0;
    int visible = 0;
    for (int c = column; c < column + span && c < m_count; ++c) {
      // Before the first column: visible, of no width (no column view).
      if (c >= 0 && !m_visible[static_cast<size_t>(c)]) continue;
      width += c >= 0 ? m_width[static_cast<size_t>(c)] : 0.0f;
      ++visible;
    }
    return visible > 1 ? width + static_cast<float>(visible - 1) * spacing : width;
  }

 private:
  static constexpr size_t kMost = 64;
  const TableView& m_table;
  int m_count;
  bool m_kept = false;
  std::array<bool, kMost> m_visible{};
  std::array<float, kMost> m_width{};
};

struct TableView::Shared {
  ~Shared() {
    // The rows point at the store and the columns only as their parent.
    rows.reset();
    columns.clear();
  }

  // The pieces of the table that exist, the first made first. The store of
  // rows and the column views hang below one of them (their styles are
  // computed through it); when it goes, below the earliest that stays, so no
  // shared view points to a piece that is gone: pages laid out and drawn
  // one by one drop the earlier pieces while later ones still lay out rows.
  std::vector<TableView*> pieces;
  float spacing = 0;
  int columnCount = 0;
  std::vector<std::unique_ptr<IView>> columns;
  std::unique_ptr<RowStore> rows;
  // The context's layout of the table's "layout-sym", or ownLayout without a context.
  TableColumnLayout* layout = nullptr;
  std::unique_ptr<TableColumnLayout> ownLayout;
  TableViewHelpers::SideCache sides;
  // Body rows made as placed (the context asks for it): the next row node
  // to make a view of, and the widths its cells were measured in (NaN for a
  // cell not measured; one per cell of a visible row) from nextWidth on (what
  // the rows made so far took is let go as they are made); a
  // cell the measuring left compact has the state it was left in instead
  // (see KeepMeasured).
  bool rowsMadeAsPlaced = false;
  size_t nextRow = 0;
  std::deque<float> measuredWidths;
  size_t nextWidth = 0;
  std::vector<TableViewHelpers::CompactShape> compactShapes;
};

namespace TableViewHelpers {

// The table's own borders and paddings are drawn by the grid.
inline constexpr int kTableSuppressed = BoxView::SuppressBorders | BoxView::SuppressPaddings;

inline int SpanOf(const IView* cell) { return std::max(1, cell->GetColSpan()); }

// A length of the view's style resolved as a horizontal edge; unset when the
// property is unset or auto.
inline CssLength HorizontalLength(const IView* view, int id) {
  CssLength length = StyleValue<CssLength>(view->GetStyle(), id);
  if (!length.IsSet() || length.IsAuto()) return CssLength();
  const auto* box = dynamic_cast<const BoxView*>(view);
  return box != nullptr ? box->ResolveHorizontalLength(length) : length;
}

inline float VerticalPadding(const IView* view, const CssLength* length) {
  if (length == nullptr || !length->IsSet()) return 0;
  const auto* box = dynamic_cast<const BoxView*>(view);
  return box != nullptr ? box->ResolveVerticalLength(*length).GetValue() : length->GetValue();
}

inline uint32_t BackgroundOf(const IView* view) {
  if (view == nullptr) return CssColor::NoColor;
  return StyleValue<CssColor>(view->GetStyle(), CssProp::BackgroundColor).GetColor();
}

inline bool HasColour(uint32_t colour) { return colour != CssColor::NoColor && colour != 0xFF000000u; }

inline bool BreakIsNever(const IView* view, int id) {
  return StyleValue<CssBreak>(view->GetStyle(), id).IsNever();
}

}  // namespace TableViewHelpers

}  // namespace Report
