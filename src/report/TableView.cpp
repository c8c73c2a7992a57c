/*
 * Builds the pieces of a table, links them and takes them apart, and answers questions about
 * columns and breaks; the layout in TableViewLayout.cpp relies on both. Each piece has its own
 * caption, header, body and footer views, while the spacing, the column views, the waiting body
 * rows and the column layout sit in one state that all pieces reach through m_shared. Offsets of
 * columns come from sums that RefreshColumnGeometry builds, so it has to run again after a layout
 * changes the width of a column.
 */
#include "report/TableView.h"

#include <algorithm>
#include <array>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "report/CssColor.h"
#include "report/CssEnumValues.h"
#include "report/CssLength.h"
#include "report/CssProperty.h"
#include "report/CssStringValue.h"
#include "report/DocViewContext.h"
#include "report/IBaseDevice.h"
#include "report/ICssStyle.h"
#include "report/LayoutWarning.h"
#include "report/TableBorderGrid.h"
#include "report/TableColumnLayout.h"
#include "report/TableColumnNode.h"
#include "report/TableNode.h"
#include "report/TableView_p.h"
#include "report/ViewStyle_p.h"
#include "report/VirtualNode.h"
#include "report/VirtualNodeView.h"

namespace Report {

using namespace TableViewHelpers;

// --- Construction ---

TableView::TableView(INode* node, DocViewContext* context, IView* parent)
    : BlockView(node, context, parent), m_shared(std::make_shared<Shared>()) {
  SetSuppressedParts(kTableSuppressed);
  // Pieces register in the order they are made; HandOverSharedViews relies on it to find the
  // earliest one left.
  m_shared->pieces.push_back(this);
  // Without a table node there are no parts and no row store, and Layout flows the element as a
  // block.
  if (TableNode* table = GetTableNode()) {
    if (table->GetHeader() != nullptr) m_header = std::make_unique<BlockView>(table->GetHeader(), context, this);
    if (table->GetBody() != nullptr) {
      m_body = std::make_unique<BlockView>(table->GetBody(), context, this);
      // The one store for all pieces; a continuation takes it over with m_shared instead of making
      // its own.
      m_shared->rows = std::make_unique<RowStore>(table->GetBody(), context, this);
    }
    if (table->GetFooter() != nullptr) m_footer = std::make_unique<BlockView>(table->GetFooter(), context, this);
  }
}

// Starts as laid out and not as owner, so Layout neither measures the columns nor applies the
// widths again; m_rowsChanged makes it lay out the rows it takes from the store. The table node is
// not checked for null, because Layout makes continuations only when there is one.
TableView::TableView(ContinuationOf of)
    : BlockView(of.piece.GetNode(), of.piece.GetContext(), of.piece.GetParentView()),
      m_laidOut(true),
      m_owner(false),
      m_rowsChanged(true),
      m_shared(of.piece.m_shared) {
  SetSuppressedParts(kTableSuppressed);
  m_shared->pieces.push_back(this);
  // Only ApplyLayout computes a scale and a continuation never runs it, so the scale is copied.
  SetScale(of.piece.GetScale());
  TableNode* table = GetTableNode();
  if (table->GetHeader() != nullptr) {
    m_header = std::make_unique<BlockView>(table->GetHeader(), GetContext(), this);
    m_header->AddPseudoClass(u"following-view");
  }
  if (table->GetBody() != nullptr) m_body = std::make_unique<BlockView>(table->GetBody(), GetContext(), this);
  if (table->GetFooter() != nullptr) {
    m_footer = std::make_unique<BlockView>(table->GetFooter(), GetContext(), this);
    m_footer->AddPseudoClass(u"following-view");
  }
}

TableView::~TableView() {
  // Parts and caption go before the shared state they may point into.
  m_caption.reset();
  m_header.reset();
  m_body.reset();
  m_footer.reset();
  HandOverSharedViews();
}

void TableView::HandOverSharedViews() {
  std::vector<TableView*>& pieces = m_shared->pieces;
  // This piece leaves the list first, or it could be chosen as its own heir.
  pieces.erase(std::remove(pieces.begin(), pieces.end(), this), pieces.end());
  TableView* heir = pieces.empty() ? nullptr : pieces.front();
  auto handOver = [this, heir](IView* view) {
    auto* shared = dynamic_cast<AbstractView*>(view);
    // Views already below another piece stay there. With pieces A, B and C, the end of A moves its
    // views below B, and a later end of C moves nothing.
    if (shared != nullptr && shared->GetParentView() == this) shared->ReplaceGoingParent(heir);
  };
  handOver(m_shared->rows.get());
  for (const std::unique_ptr<IView>& column : m_shared->columns) handOver(column.get());
}

// Shares no state with this piece, unlike MakeContinuation.
BlockView* TableView::CreateContinuation() const {
  return new TableView(GetNode(), GetContext(), GetParentView());
}

TableNode* TableView::GetTableNode() const { return dynamic_cast<TableNode*>(GetNode()); }

IView* TableView::MakeContinuation() {
  auto* piece = new TableView(ContinuationOf{*this});
  piece->AddPseudoClass(u"following-view");
  return piece;
}

// --- Accessors ---

int TableView::GetColumnCount() const { return m_shared->columnCount; }

float TableView::GetSpacing() const { return m_shared->spacing; }

IView* TableView::GetColumnView(int column) const {
  if (column < 0 || column >= static_cast<int>(m_shared->columns.size())) return nullptr;
  return m_shared->columns[static_cast<size_t>(column)].get();
}

bool TableView::IsColumnVisible(int column) const {
  // Past the last column counts as visible (cells of a row wider than the table).
  const IView* view = GetColumnView(column);
  return view == nullptr || view->IsVisible();
}

float TableView::GetColumnWidth(int column) const {
  const IView* view = GetColumnView(column);
  return view != nullptr ? view->GetSize().width : 0;
}

void TableView::RefreshColumnGeometry() {
  const int count = GetColumnCount();
  const float spacing = GetSpacing();
  // One entry more than there are columns: the last is the total width, and a table without
  // columns still has one entry to read.
  m_columnOffsets.assign(static_cast<size_t>(count) + 1, 0);
  float sum = 0;
  for (int c = 0; c < count; ++c) {
    m_columnOffsets[static_cast<size_t>(c)] = sum;
    // A hidden column adds nothing, so it has the offset of the next one. Widths 50, hidden and 30
    // with spacing 2 give the offsets 0, 52, 52, 84.
    if (IsColumnVisible(c)) sum += GetColumnWidth(c) + spacing;
  }
  m_columnOffsets[static_cast<size_t>(count)] = sum;
}

float TableView::GetColumnX(int column) const { return GetSpacing() + GetGridX(column) - GetSpacing() / 2; }

float TableView::GetGridX(int column) const {
  if (m_columnOffsets.empty()) return GetSpacing() / 2;
  // The column count itself is a valid index and answers the right edge of the grid; anything
  // beyond is held to it.
  const size_t index = static_cast<size_t>(std::clamp(column, 0, GetColumnCount()));
  return GetSpacing() / 2 + m_columnOffsets[index];
}

float TableView::GetSpanWidth(int column, int span) const {
  float width = 0;
  int visible = 0;
  for (int c = column; c < column + span && c < GetColumnCount(); ++c) {
    if (!IsColumnVisible(c)) continue;
    width += GetColumnWidth(c);
    ++visible;
  }
  // Widths 50, hidden and 30 with spacing 2 give 82 for a span of 3; a single visible column gets
  // no spacing.
  return visible > 1 ? width + static_cast<float>(visible - 1) * GetSpacing() : width;
}

const ViewList& TableView::GetBodyRows() const {
  static const ViewList kNone;
  return m_body != nullptr ? m_body->GetChildren() : kNone;
}

size_t TableView::GetWaitingRowCount() const {
  return m_shared->rows != nullptr ? m_shared->rows->Size() : 0;
}

const TableColumnLayout* TableView::GetColumnLayout() const { return m_shared->layout; }

// --- Breaks ---

bool TableView::PageBreakBefore() const {
  if (AbstractView::PageBreakBefore()) return true;
  if (!GetBodyRows().empty()) return GetBodyRows().front()->PageBreakBefore();
  const RowStore* rows = m_shared->rows.get();
  // PlaceBodyRows stops before a row that asks for a page break and leaves it at the front of the
  // store, so the continuation can answer that break before it has placed a row.
  return !m_owner && rows != nullptr && !rows->Empty() && rows->Front()->PageBreakBefore();
}

bool TableView::PageBreakAfter() const {
  if (AbstractView::PageBreakAfter()) return true;
  // PlaceBodyRows ends the piece after such a row when the height is limited, which makes it the
  // last one here.
  return !GetBodyRows().empty() && GetBodyRows().back()->PageBreakAfter();
}

bool TableView::ColumnBreakBefore() const {
  if (AbstractView::ColumnBreakBefore()) return true;
  if (!GetBodyRows().empty()) return GetBodyRows().front()->ColumnBreakBefore();
  const RowStore* rows = m_shared->rows.get();
  return !m_owner && rows != nullptr && !rows->Empty() && rows->Front()->ColumnBreakBefore();
}

bool TableView::ColumnBreakAfter() const {
  if (AbstractView::ColumnBreakAfter()) return true;
  return !GetBodyRows().empty() && GetBodyRows().back()->ColumnBreakAfter();
}

void TableView::RegisterContent(bool recursive) {
  AbstractView::RegisterContent(recursive);
  if (!recursive) return;
  // The parts are members, not entries of the child list, so they are walked here. Rows still
  // waiting in the store are not reached.
  for (IView* part : {m_caption.get(), static_cast<IView*>(m_header.get()),
                      static_cast<IView*>(m_body.get()), static_cast<IView*>(m_footer.get())}) {
    if (part != nullptr) part->RegisterContent(true);
  }
}

void TableView::CollectPropertyStrings(int propertyId, CssNameList& list) const {
  AbstractView::CollectPropertyStrings(propertyId, list);
  for (const IView* part : {static_cast<const IView*>(m_caption.get()),
                            static_cast<const IView*>(m_header.get()),
                            static_cast<const IView*>(m_body.get()),
                            static_cast<const IView*>(m_footer.get())}) {
    // The caption is null until a layout makes it, and a part the table lacks stays null.
    if (part != nullptr) part->CollectPropertyStrings(propertyId, list);
  }
}

}  // namespace Report
