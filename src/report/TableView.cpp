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
#include "report/ViewStyle_p.h"
#include "report/VirtualNode.h"
#include "report/VirtualNodeView.h"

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
  void PushBack(IView* row) {
    row->SetParent(this);
    m_rows.push_back(row);
  }
  void PushFront(IView* row) {
    row->SetParent(this);
    m_rows.push_front(row);
  }
  bool Empty() const { return m_rows.empty(); }
  size_t Size() const { return m_rows.size(); }
  IView* Front() const { return m_rows.front(); }
  const std::deque<IView*>& Rows() const { return m_rows; }

 private:
  std::deque<IView*> m_rows;
};

namespace {

// The four sides of each computed style met while building grids, as the
// grid sees them, and the sides themselves by their number; computed styles
// live as long as the sheet, which outlives the layout.
struct SideCache {
  const BorderSides& Of(const IView* view) {
    static const BorderSides kNone{};
    const ICssStyle* style = view != nullptr ? view->GetStyle() : nullptr;
    if (style == nullptr) return kNone;
    auto [found, inserted] = sets.try_emplace(style);
    if (inserted) {
      for (int side = 0; side < 4; ++side) {
        const CssBorderSide border(style, side);
        found->second[static_cast<size_t>(side)] = {static_cast<int>(borders.size()), border.GetPriority(),
                                                    border.IsVisible()};
        borders.push_back(border);
      }
    }
    return found->second;
  }

  std::unordered_map<const ICssStyle*, BorderSides> sets;
  std::vector<CssBorderSide> borders;
};

}  // namespace

struct TableView::Shared {
  ~Shared() {
    // The rows point at the store and the columns only as their parent.
    rows.reset();
    columns.clear();
  }

  float spacing = 0;
  int columnCount = 0;
  std::vector<std::unique_ptr<IView>> columns;
  std::unique_ptr<RowStore> rows;
  // The context's layout of the table's "layout-sym", or ownLayout without a context.
  TableColumnLayout* layout = nullptr;
  std::unique_ptr<TableColumnLayout> ownLayout;
  SideCache sides;
};

namespace {

// The table's own borders and paddings are drawn by the grid.
constexpr int kTableSuppressed = BoxView::SuppressBorders | BoxView::SuppressPaddings;

int SpanOf(const IView* cell) { return std::max(1, cell->GetColSpan()); }

// A length of the view's style resolved as a horizontal edge; unset when the
// property is unset or auto.
CssLength HorizontalLength(const IView* view, int id) {
  const auto* box = dynamic_cast<const BoxView*>(view);
  CssLength length = StyleValue<CssLength>(view->GetStyle(), id);
  if (!length.IsSet() || length.IsAuto()) return CssLength();
  return box != nullptr ? box->ResolveHorizontalLength(length) : length;
}

float VerticalPadding(const IView* view, const CssLength* length) {
  const auto* box = dynamic_cast<const BoxView*>(view);
  if (length == nullptr || !length->IsSet()) return 0;
  return box != nullptr ? box->ResolveVerticalLength(*length).GetValue() : length->GetValue();
}

uint32_t BackgroundOf(const IView* view) {
  if (view == nullptr) return CssColor::NoColor;
  return StyleValue<CssColor>(view->GetStyle(), CssProp::BackgroundColor).GetColor();
}

bool HasColour(uint32_t colour) { return colour != CssColor::NoColor && colour != 0xFF000000u; }

bool BreakIsNever(const IView* view, int id) {
  return StyleValue<CssBreak>(view->GetStyle(), id).IsNever();
}

}  // namespace

// --- Construction ---

TableView::TableView(INode* node, DocViewContext* context, IView* parent)
    : BlockView(node, context, parent), m_shared(std::make_shared<Shared>()) {
  SetSuppressedParts(kTableSuppressed);
  if (TableNode* table = GetTableNode()) {
    if (table->GetHeader() != nullptr) m_header = std::make_unique<BlockView>(table->GetHeader(), context, this);
    if (table->GetBody() != nullptr) {
      m_body = std::make_unique<BlockView>(table->GetBody(), context, this);
      m_shared->rows = std::make_unique<RowStore>(table->GetBody(), context, this);
    }
    if (table->GetFooter() != nullptr) m_footer = std::make_unique<BlockView>(table->GetFooter(), context, this);
  }
}

TableView::TableView(ContinuationOf of)
    : BlockView(of.piece.GetNode(), of.piece.GetContext(), of.piece.GetParentView()),
      m_laidOut(true),
      m_owner(false),
      m_rowsChanged(true),
      m_shared(of.piece.m_shared) {
  SetSuppressedParts(kTableSuppressed);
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
}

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
  m_columnOffsets.assign(static_cast<size_t>(count) + 1, 0);
  float sum = 0;
  for (int c = 0; c < count; ++c) {
    m_columnOffsets[static_cast<size_t>(c)] = sum;
    if (IsColumnVisible(c)) sum += GetColumnWidth(c) + spacing;
  }
  m_columnOffsets[static_cast<size_t>(count)] = sum;
}

float TableView::GetColumnX(int column) const { return GetSpacing() + GetGridX(column) - GetSpacing() / 2; }

float TableView::GetGridX(int column) const {
  if (m_columnOffsets.empty()) return GetSpacing() / 2;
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
  return !m_owner && rows != nullptr && !rows->Empty() && rows->Front()->PageBreakBefore();
}

bool TableView::PageBreakAfter() const {
  if (AbstractView::PageBreakAfter()) return true;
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
    if (part != nullptr) part->CollectPropertyStrings(propertyId, list);
  }
}

// --- First layout: views, spacing, column widths ---

IView* TableView::MakeRow(INode* rowNode, IView* parent) {
  DocViewContext* context = GetContext();
  IView* row = context->CreateView(rowNode, parent);
  if (row == nullptr) return nullptr;
  for (INode* cellNode : rowNode->GetChildren()) {
    IView* cell = context->CreateView(cellNode, row);
    if (cell == nullptr) continue;
    row->AppendChild(cell);
    // A row view without children keeps nothing: the cell is ours to delete.
    if (row->GetChildren().empty() || row->GetChildren().back() != cell) delete cell;
  }
  return row;
}

void TableView::BuildPartRows(INode* partNode, BlockView* part) {
  if (partNode == nullptr || part == nullptr) return;
  const auto* owned = dynamic_cast<const BaseNode*>(partNode);
  const NodeList& rows = owned != nullptr ? owned->GetOwnChildren() : partNode->GetChildren();
  for (INode* rowNode : rows) {
    if (IView* row = MakeRow(rowNode, part)) part->AppendChild(row);
  }
}

void TableView::BuildViews() {
  TableNode* table = GetTableNode();
  DocViewContext* context = GetContext();
  Shared& shared = *m_shared;
  shared.columnCount = table->GetColumnCount();
  shared.columns.clear();
  for (int c = 0; c < shared.columnCount; ++c) {
    IView* view = nullptr;
    if (INode* column = table->GetColumn(static_cast<uint16_t>(c))) view = context->CreateView(column, this);
    if (view == nullptr) view = new VirtualNodeView(u"col", context, this);
    view->UpdateStyle();
    shared.columns.emplace_back(view);
  }
  BuildPartRows(table->GetHeader(), m_header.get());
  BuildPartRows(table->GetFooter(), m_footer.get());
  if (shared.rows == nullptr || table->GetBody() == nullptr) return;
  for (INode* rowNode : table->GetBody()->GetOwnChildren()) {
    if (context->IsCancelled()) break;
    if (IView* row = MakeRow(rowNode, shared.rows.get())) shared.rows->PushBack(row);
  }
}

void TableView::ComputeSpacing() {
  float spacing = 0;
  // Rows and cells mostly share a handful of computed styles.
  std::unordered_set<const ICssStyle*> seen;
  auto consider = [&](const IView* view) {
    const ICssStyle* style = view->GetStyle();
    if (style == nullptr || !seen.insert(style).second) return;
    for (int side = 0; side < 4; ++side) spacing = std::max(spacing, CssBorderSide(style, side).GetThickness());
  };
  consider(this);
  for (const auto& column : m_shared->columns) {
    if (column->IsVisible()) consider(column.get());
  }
  auto considerRow = [&](const IView* row) {
    if (!row->IsVisible()) return;
    consider(row);
    for (const IView* cell : row->GetChildren()) {
      if (cell->IsVisible()) consider(cell);
    }
  };
  if (m_header != nullptr) {
    for (const IView* row : m_header->GetChildren()) considerRow(row);
  }
  if (m_shared->rows != nullptr) {
    for (const IView* row : m_shared->rows->Rows()) considerRow(row);
  }
  if (m_footer != nullptr) {
    for (const IView* row : m_footer->GetChildren()) considerRow(row);
  }
  m_shared->spacing = GetContext()->IsCancelled() ? 0 : spacing;
}

float TableView::ColumnsWidth(const FloatSize& available) const {
  float width = available.width;
  const CssLength own = HorizontalLength(this, CssProp::Width);
  if (own.IsSet()) width = own.GetValue();
  const CssLength most = HorizontalLength(this, CssProp::MaxWidth);
  if (most.IsSet() && most.GetValue() < width) width = most.GetValue();
  return width - static_cast<float>(GetColumnCount()) * GetSpacing();
}

void TableView::MeasureCell(IBaseDevice& device, IView* cell, int column, int span) {
  TableColumnLayout& layout = *m_shared->layout;
  const TableColumn* record = layout.GetColumn(column);
  if (span == 1 && record != nullptr && record->HasFixedOrPercent()) return;

  DocViewContext* context = GetContext();
  int flags = LayoutFlags::UnlimitedHeight | LayoutFlags::ShrinkWidth;
  if (StyleValue<CssOverflow>(cell->GetStyle(), CssProp::Overflow).IsHidden()) flags |= LayoutFlags::Clip;
  float width = 0;
  int visible = 0;
  for (int c = column; c < column + span && c < GetColumnCount(); ++c) {
    if (!IsColumnVisible(c)) continue;
    width += layout.GetColumnWidth(c);
    ++visible;
  }
  if (visible > 1) width += static_cast<float>(visible - 1) * GetSpacing();
  const FloatSize available(width, -1);

  auto layOut = [&](int passFlags, int& out) {
    out = 0;
    IView* rest = cell->Layout(device, available, out, passFlags);
    if (rest == nullptr) return;
    delete rest;
    LayoutWarning warning;
    warning.code = 2;
    warning.row = cell->GetNode() != nullptr ? cell->GetNode()->GetRowNumber() : -1;
    warning.view = cell;
    context->AddWarning(warning);
  };

  int out = 0;
  layOut(flags | LayoutFlags::MeasureMinimum, out);
  const float minimum = cell->GetScaledSize().width;
  if (span == 1) {
    layout.SetMinimum(column, minimum);
  } else {
    layout.SetSpanMinimum(column, span, minimum);
  }
  if ((out & LayoutResult::NarrowerPossible) != 0) {
    if (span == 1) context->RemoveWarnings(cell);
    layOut(flags | LayoutFlags::MeasurePreferred, out);
  }
  const float preferred = cell->GetScaledSize().width;
  if (span == 1) {
    layout.SetPreferred(column, preferred);
  } else {
    layout.SetSpanPreferred(column, span, preferred);
  }
}

void TableView::MeasureColumns(IBaseDevice& device, const FloatSize& available) {
  DocViewContext* context = GetContext();
  Shared& shared = *m_shared;
  const float width = ColumnsWidth(available);
  const CssStringValue sym = StyleValue<CssStringValue>(GetStyle(), CssProp::LayoutSym);
  const std::u16string name = !sym.IsEmpty() ? sym.GetText() : GetNode()->GetAnchorName();
  shared.layout = context->GetTableLayout(name, width);
  if (shared.layout == nullptr) {
    shared.ownLayout = std::make_unique<TableColumnLayout>(width);
    shared.layout = shared.ownLayout.get();
  }
  TableColumnLayout& layout = *shared.layout;
  layout.SetWidth(width);

  for (int c = 0; c < shared.columnCount; ++c) {
    const IView* column = shared.columns[static_cast<size_t>(c)].get();
    if (!column->IsVisible()) {
      layout.SetFixedWidth(c, 0);
      continue;
    }
    const ICssStyle* style = column->GetStyle();
    const CssLength own = StyleValue<CssLength>(style, CssProp::Width);
    if (own.IsSet() && !own.IsAuto()) {
      if (own.IsPercent()) {
        layout.SetPercentWidth(c, own.GetValue());
      } else {
        layout.SetFixedWidth(c, HorizontalLength(column, CssProp::Width).GetValue());
      }
    } else if (StyleTextIs(style, CssProp::FlexibleWidth, u"always")) {
      layout.SetFlexible(c, true);
    }
    const CssLength least = HorizontalLength(column, CssProp::MinWidth);
    if (least.IsSet()) layout.SetMinimum(c, least.GetValue());
    const CssLength most = HorizontalLength(column, CssProp::MaxWidth);
    if (most.IsSet()) layout.SetLimit(c, most.GetValue());
    const CssStringValue widthSym = StyleValue<CssStringValue>(style, CssProp::WidthSym);
    if (!widthSym.IsEmpty()) layout.SetWidthSym(c, widthSym.GetText());
  }

  auto measureRow = [&](IView* row) {
    if (!row->IsVisible()) {
      row->SetSize(FloatSize());
      return;
    }
    int c = 0;
    for (IView* cell : row->GetChildren()) {
      if (context->IsCancelled()) return;
      const int span = SpanOf(cell);
      bool anyVisible = false;
      for (int k = c; k < c + span; ++k) anyVisible = anyVisible || IsColumnVisible(k);
      if (anyVisible) MeasureCell(device, cell, c, span);
      c += span;
      context->AddProgress(0.5f);
    }
    context->AddProgress(0.5f);
  };
  if (m_header != nullptr) {
    for (IView* row : m_header->GetChildren()) measureRow(row);
    context->AddProgress(0.5f);
  }
  if (shared.rows != nullptr) {
    for (IView* row : shared.rows->Rows()) {
      if (context->IsCancelled()) break;
      measureRow(row);
    }
    context->AddProgress(0.5f);
  }
  if (m_footer != nullptr) {
    for (IView* row : m_footer->GetChildren()) measureRow(row);
    context->AddProgress(0.5f);
  }

  layout.Solve();
  for (int c = 0; c < shared.columnCount; ++c) {
    IView* column = shared.columns[static_cast<size_t>(c)].get();
    if (column->IsVisible()) column->SetSize(FloatSize(layout.GetColumnWidth(c), 0));
  }
}

void TableView::ApplyLayout(const FloatSize& available) {
  Shared& shared = *m_shared;
  if (shared.layout == nullptr) return;
  TableColumnLayout copy = *shared.layout;
  copy.SetWidth(ColumnsWidth(available));
  copy.Solve();

  const float spacing = GetSpacing();
  SetScale(1.0f);
  auto columnsTotal = [&]() {
    float total = 0;
    for (int c = 0; c < shared.columnCount; ++c) {
      if (IsColumnVisible(c)) total += copy.GetColumnWidth(c) + spacing;
    }
    return total;
  };
  auto outerWidth = [&]() { return GetOuterSize(FloatSize(columnsTotal() + spacing, 0)).width; };

  const CssLength width = HorizontalLength(this, CssProp::Width);
  const CssLength least = HorizontalLength(this, CssProp::MinWidth);
  const CssLength most = HorizontalLength(this, CssProp::MaxWidth);
  float outer = outerWidth();
  if (width.IsSet() && width.GetValue() > outer) {
    copy.Distribute(copy.GetTotalWidth() + (width.GetValue() - outer), false);
  } else if (least.IsSet() && least.GetValue() > outer) {
    copy.Distribute(copy.GetTotalWidth() + (least.GetValue() - outer), false);
  }
  outer = outerWidth();
  if (width.IsSet() && width.GetValue() < outer && outer > 0) {
    SetScale(width.GetValue() / outer);
  } else if (most.IsSet() && most.GetValue() < outer && outer > 0) {
    SetScale(most.GetValue() / outer);
  }

  for (int c = 0; c < shared.columnCount; ++c) {
    IView* column = shared.columns[static_cast<size_t>(c)].get();
    if (!column->IsVisible()) continue;
    const float columnWidth = copy.GetColumnWidth(c);
    if (columnWidth != column->GetSize().width) m_rowsChanged = true;
    column->SetSize(FloatSize(columnWidth, 0));
  }
  SetSize(FloatSize(columnsTotal(), GetSize().height));
}

// --- Rows ---

void TableView::LayoutRow(IBaseDevice& device, IView* row) {
  if (!row->IsVisible()) return;
  DocViewContext* context = GetContext();
  const ICssStyle* style = row->GetStyle();
  const float spacing = GetSpacing();
  const float paddingTop = style != nullptr ? VerticalPadding(row, style->GetPaddingTop()) : 0;
  const float paddingBottom = style != nullptr ? VerticalPadding(row, style->GetPaddingBottom()) : 0;
  float fixedHeight = -1;
  if (style != nullptr && style->GetHeight()->IsSet() && !style->GetHeight()->IsAuto()) {
    const auto* box = dynamic_cast<const BoxView*>(row);
    fixedHeight = box != nullptr ? box->ResolveVerticalLength(*style->GetHeight()).GetValue()
                                 : style->GetHeight()->GetValue();
  }
  const float cellHeight = fixedHeight >= 0 ? fixedHeight - paddingTop - paddingBottom : -1;
  const int cellFlags = fixedHeight >= 0 ? 0 : LayoutFlags::UnlimitedHeight;

  struct Placed {
    IView* cell;
    int column;
    int span;
    float first = 0;  // baselines, for the baseline-aligned cells
    float last = 0;
  };
  std::vector<Placed> placed;
  int c = 0;
  for (IView* cell : row->GetChildren()) {
    const int span = SpanOf(cell);
    bool anyVisible = false;
    for (int k = c; k < c + span; ++k) anyVisible = anyVisible || IsColumnVisible(k);
    if (!anyVisible) {
      cell->RegisterContent(true);
    } else if (cell->IsVisible()) {
      const float spanWidth = GetSpanWidth(c, span);
      const FloatSize current = cell->GetScaledSize();
      if (current.width == 0 || current.width > spanWidth || current.width < cell->GetMaxWidth() ||
          (fixedHeight >= 0 && cellHeight < current.height)) {
        int out = 0;
        delete cell->Layout(device, FloatSize(spanWidth, cellHeight), out, cellFlags);
      }
      placed.push_back({cell, c, span});
    }
    c += span;
    context->AddProgress(0.5f);
    if (context->IsCancelled()) return;
  }

  // Heights and baselines.
  float content = fixedHeight >= 0 ? cellHeight : 0;
  float A = 0, L = 0, M = 0, Bf = 0, Bl = 0;
  bool anyBaseline = false;
  for (Placed& p : placed) {
    const float h = p.cell->GetScaledSize().height;
    if (fixedHeight < 0) content = std::max(content, h);
    // Cells not aligned top, middle or bottom sit on the baseline.
    const CssVAlign align = StyleValue<CssVAlign>(p.cell->GetStyle(), CssProp::VerticalAlign);
    if (!align.IsTop() && !align.IsMiddle() && !align.IsBottom()) {
      p.first = p.cell->GetBaseline(device);
      p.last = p.cell->GetLastBaseline(device);
      const float first = p.first;
      const float last = p.last;
      M = std::max(M, last - first);
      if (!align.IsBaselineLower()) {
        A = std::max(A, first);
        Bf = std::max(Bf, h - first);
      } else {
        L = std::max(L, last);
        Bl = std::max(Bl, h - last);
      }
      anyBaseline = true;
    }
  }
  A = std::max(A, L - M);
  Bl = std::max(Bl, Bf - M);
  if (fixedHeight < 0 && anyBaseline) content = std::max(content, M + A + Bl);
  row->SetSize(FloatSize(0, content + paddingTop + paddingBottom));

  for (const Placed& p : placed) {
    const ICssStyle* cellStyle = p.cell->GetStyle();
    const float spanWidth = GetSpanWidth(p.column, p.span);
    const FloatSize size = p.cell->GetScaledSize();
    float x = GetColumnX(p.column);
    const CssAlign horizontal = StyleValue<CssAlign>(cellStyle, CssProp::TextAlign);
    if (horizontal.IsRight()) {
      x += spanWidth - size.width - spacing / 2;
    } else if (horizontal.IsCenter()) {
      x += (spanWidth - size.width - spacing / 2) / 2;
    } else {
      x += spacing / 2;
    }
    float y = spacing / 2 + paddingTop;
    const CssVAlign vertical = StyleValue<CssVAlign>(cellStyle, CssProp::VerticalAlign);
    if (vertical.IsTop()) {
      // at the top
    } else if (vertical.IsMiddle()) {
      y += (content - size.height) / 2;
    } else if (vertical.IsBottom()) {
      y += content - size.height;
    } else if (vertical.IsBaselineLower()) {
      y += A + M - p.last;
    } else {
      y += A - p.first;
    }
    p.cell->SetPosition(FloatPoint(x, y));
  }
}

float TableView::LayoutPartRows(IBaseDevice& device, BlockView* part) {
  DocViewContext* context = GetContext();
  float height = 0;
  for (IView* row : part->GetChildren()) {
    if (context->IsCancelled()) break;
    if (!row->IsVisible()) continue;
    LayoutRow(device, row);
    height += row->GetScaledSize().height + GetSpacing();
  }
  return height;
}

float TableView::RowsHeight(const ViewList& rows) const {
  float height = 0;
  for (const IView* row : rows) {
    if (row->IsVisible()) height += row->GetScaledSize().height + GetSpacing();
  }
  return height;
}

float TableView::LayoutCaption(IBaseDevice& device, const FloatSize& available, int flags) {
  m_caption.reset();
  TableNode* table = GetTableNode();
  VirtualNode* node = table->GetCaption();
  if (node == nullptr || node->GetOwnChildren().empty()) return 0;
  m_caption.reset(GetContext()->CreateView(node, this));
  IView* caption = m_caption.get();
  if (caption == nullptr || !caption->IsVisible()) return 0;
  if (!m_owner) caption->AddPseudoClass(u"following-view");
  int out = 0;
  if (IView* rest = caption->Layout(device, available, out, flags)) {
    delete rest;
    LayoutWarning warning;
    warning.code = 2;
    warning.row = node->GetRowNumber();
    warning.view = caption;
    GetContext()->AddWarning(warning);
  }
  caption->SetPosition(FloatPoint());
  return caption->GetScaledSize().height;
}

void TableView::TakeBackBodyRows() {
  if (m_body == nullptr || m_shared->rows == nullptr) return;
  ViewList rows;
  rows.swap(m_body->GetChildList());
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) m_shared->rows->PushFront(*row);
}

bool TableView::IsAtTopOfPage() const {
  const IView* view = this;
  for (const IView* parent = GetParentView(); parent != nullptr;
       view = parent, parent = parent->GetParentView()) {
    if (parent->GetTagName() == u"@page") return true;
    const ViewList& siblings = parent->GetChildren();
    // A view not among its parent's children yet is placed after all of them.
    if (!siblings.empty() && siblings.front() != view) return false;
  }
  return true;
}

float TableView::PlaceBodyRows(IBaseDevice& device, float y, float H, int flags) {
  DocViewContext* context = GetContext();
  RowStore* store = m_shared->rows.get();
  if (store == nullptr || m_body == nullptr) return y;
  const float spacing = GetSpacing();
  const float scale = GetScale();
  const bool limitless = (flags & (LayoutFlags::PageMeasuring | LayoutFlags::UnlimitedHeight)) != 0;
  const bool keepWhole = StyleValue<CssBreak>(GetStyle(), CssProp::PageBreakInside).IsNever();
  int atTop = -1;  // asked once, when a row first does not fit

  ViewList& placed = m_body->GetChildList();
  int visiblePlaced = 0;
  const IView* lastVisible = nullptr;
  size_t chainStart = 0;
  bool endedForRoom = false;
  bool first = true;
  while (!store->Empty() && !context->IsCancelled()) {
    IView* row = store->Front();
    if (!first && !limitless && row->PageBreakBefore()) break;
    if (m_rowsChanged) {
      LayoutRow(device, row);
    } else {
      context->AddProgress(0.25f);
    }
    const bool visible = row->IsVisible();
    if (visible) {
      const float h = row->GetScaledSize().height;
      if (!first && !limitless && (y + h + spacing) * scale > H) {
        if (visiblePlaced >= 4 && !keepWhole) {
          endedForRoom = true;
          break;
        }
        // Fewer rows, or a table kept whole, would run off a page where it
        // already stands at the top: break where the page ends instead.
        if (atTop < 0) atTop = IsAtTopOfPage() ? 1 : 0;
        if (atTop == 1) {
          endedForRoom = true;
          break;
        }
      }
      y += h + spacing;
      const bool linkedToPrevious =
          lastVisible != nullptr &&
          (BreakIsNever(row, CssProp::PageBreakBefore) || BreakIsNever(lastVisible, CssProp::PageBreakAfter));
      if (!linkedToPrevious) chainStart = placed.size();
      lastVisible = row;
      ++visiblePlaced;
    }
    m_body->AppendChild(row);
    first = false;
    context->AddProgress(0.5f);
    if (!limitless && row->PageBreakAfter()) break;
  }

  // Rows that must not be parted from the row that did not fit go with it.
  if (endedForRoom && lastVisible != nullptr && chainStart > 0 &&
      (BreakIsNever(lastVisible, CssProp::PageBreakAfter) ||
       BreakIsNever(store->Front(), CssProp::PageBreakBefore))) {
    while (placed.size() > chainStart) {
      IView* row = placed.back();
      placed.pop_back();
      store->PushFront(row);
    }
    ClearNamedContent();
  }
  return y;
}

// --- Layout ---

IView* TableView::Layout(IBaseDevice& device, const FloatSize& available, int& result, int flags) {
  DocViewContext* context = GetContext();
  if (GetTableNode() == nullptr || context == nullptr) return BlockView::Layout(device, available, result, flags);
  if (GetStyle() == nullptr) return nullptr;
  SetSize(available);
  SetNeedsLayout(false);

  if (!m_laidOut) {
    BuildViews();
    ComputeSpacing();
    if (!context->IsCancelled()) MeasureColumns(device, available);
    if (!context->IsCancelled()) ApplyLayout(available);
    m_laidOut = true;
    m_rowsChanged = true;
  } else if (m_owner) {
    ApplyLayout(available);
  }
  if (context->IsCancelled()) return nullptr;
  RefreshColumnGeometry();

  const float spacing = GetSpacing();
  const float H = GetContentRect(available).Height();
  float y = spacing;
  const float captionHeight = LayoutCaption(device, available, flags);
  y += captionHeight;

  const bool headerShown = m_header != nullptr && m_header->IsVisible();
  if (headerShown) {
    if (m_header->GetChildren().empty()) BuildPartRows(GetTableNode()->GetHeader(), m_header.get());
    y += LayoutPartRows(device, m_header.get()) + spacing;
  }
  const bool footerShown = m_footer != nullptr && m_footer->IsVisible();
  if (footerShown) {
    if (m_footer->GetChildren().empty()) BuildPartRows(GetTableNode()->GetFooter(), m_footer.get());
    y += LayoutPartRows(device, m_footer.get());
  }

  TakeBackBodyRows();
  PlaceBodyRows(device, y, H, flags);
  if (NeedsLayout() && footerShown) LayoutPartRows(device, m_footer.get());
  if (context->IsCancelled()) return nullptr;

  RefreshColumnGeometry();
  // The measuring pass is never painted.
  if ((flags & LayoutFlags::PageMeasuring) == 0) RebuildGrid();

  float height = captionHeight + spacing;
  if (headerShown) height += RowsHeight(m_header->GetChildren());
  if (m_body != nullptr) height += RowsHeight(m_body->GetChildren());
  if (footerShown) height += RowsHeight(m_footer->GetChildren());
  SetSize(GetOuterSize(FloatSize(m_columnOffsets.back() + spacing, height)));
  PublishNamedContent();

  if (context->IsCancelled() || GetWaitingRowCount() == 0) return nullptr;
  return MakeContinuation();
}

// --- Grid ---

void TableView::RebuildGrid() {
  m_grid.clear();
  if (GetStyle() == nullptr) return;
  DocViewContext* context = GetContext();
  SideCache& sides = m_shared->sides;
  const int count = GetColumnCount();

  BorderGridTable table;
  table.sides = sides.Of(this);
  table.spacing = GetSpacing();
  for (int c = 0; c < count; ++c) {
    const IView* column = GetColumnView(c);
    table.columns.push_back({column->IsVisible(), sides.Of(column)});
    table.gridX.push_back(GetGridX(c));
  }
  table.gridX.push_back(GetGridX(count));
  for (const BlockView* part : {m_header.get(), m_body.get(), m_footer.get()}) {
    if (part == nullptr) continue;
    BorderGridPart& grid = table.parts.emplace_back();
    grid.visible = part->IsVisible();
    if (!grid.visible) continue;
    grid.sides = sides.Of(part);
    for (const IView* row : part->GetChildren()) {
      if (context->IsCancelled()) {
        grid.cut = true;
        break;
      }
      if (!row->IsVisible()) continue;
      BorderGridRow& gridRow = grid.rows.emplace_back();
      gridRow.height = row->GetScaledSize().height;
      gridRow.sides = sides.Of(row);
      for (const IView* cell : row->GetChildren()) {
        gridRow.cells.push_back({SpanOf(cell), cell->IsVisible(), sides.Of(cell)});
      }
    }
  }
  table.footerSides = sides.Of(m_footer.get());

  for (const BorderGridSegment& segment : BuildBorderGrid(table)) {
    m_grid.push_back({sides.borders[static_cast<size_t>(segment.id)], segment.from, segment.to});
  }
}

// --- Painting ---

void TableView::PaintRows(IBaseDevice& device, BlockView* part, const ViewList& rows, float& y) {
  const float spacing = GetSpacing();
  const float contentWidth = m_columnOffsets.back() + spacing;
  const uint32_t partColour = BackgroundOf(part);
  for (IView* row : rows) {
    if (!row->IsVisible()) continue;
    const float rh = row->GetScaledSize().height + spacing;
    device.SaveState();
    device.SetTransform(1, 0, 0, 1, 0, y);
    uint32_t colour = BackgroundOf(row);
    if (!HasColour(colour)) colour = partColour;
    if (HasColour(colour)) device.FillRect(colour, FloatRect(0, 0, contentWidth, rh));
    int c = 0;
    for (IView* cell : row->GetChildren()) {
      const int span = SpanOf(cell);
      bool anyVisible = false;
      for (int k = c; k < c + span; ++k) anyVisible = anyVisible || IsColumnVisible(k);
      if (anyVisible && cell->IsVisible()) {
        const uint32_t cellColour = BackgroundOf(cell);
        if (HasColour(cellColour)) {
          for (int k = c; k < c + span && k < GetColumnCount(); ++k) {
            if (!IsColumnVisible(k)) continue;
            device.FillRect(cellColour, FloatRect(GetGridX(k), 0, GetGridX(k) + GetColumnWidth(k) + spacing, rh));
          }
        }
      }
      c += span;
    }
    // The row draws the cells of its visible columns.
    row->RegisterLinks(device);
    c = 0;
    for (IView* cell : row->GetChildren()) {
      const int span = SpanOf(cell);
      bool anyVisible = false;
      for (int k = c; k < c + span; ++k) anyVisible = anyVisible || IsColumnVisible(k);
      if (anyVisible && cell->IsVisible()) cell->Paint(device);
      c += span;
    }
    device.RestoreState();
    y += rh;
  }
}

void TableView::Paint(IBaseDevice& device) {
  if (GetTableNode() == nullptr || GetContext() == nullptr) {
    BlockView::Paint(device);
    return;
  }
  const ICssStyle* style = GetStyle();
  if (style == nullptr) return;
  RegisterLinks(device);
  device.SaveState();
  const FloatPoint position = GetPosition();
  device.SetTransform(1, 0, 0, 1, position.x, position.y);

  float captionHeight = 0;
  if (m_caption != nullptr && m_caption->IsVisible()) {
    m_caption->Paint(device);
    captionHeight = m_caption->GetScaledSize().height;
    device.SetTransform(1, 0, 0, 1, 0, captionHeight);
  }
  const float scale = GetScale();
  device.SetTransform(scale, 0, 0, scale, 0, 0);
  // The box without the caption above it: the table draws only its background.
  const FloatSize boxSize(GetSize().width, std::max(0.0f, GetSize().height - captionHeight / scale));
  const uint32_t background = BackgroundOf(this);
  if (HasColour(background)) device.FillRect(background, GetBorderBoxRect(boxSize));
  const FloatRect content = GetContentRect(boxSize);
  device.SetTransform(1, 0, 0, 1, content.Left(), content.Top());

  if (m_columnOffsets.empty()) RefreshColumnGeometry();
  const float spacing = GetSpacing();
  float rowsHeight = 0;
  for (BlockView* part : {m_header.get(), m_body.get(), m_footer.get()}) {
    if (part != nullptr && part->IsVisible()) rowsHeight += RowsHeight(part->GetChildren());
  }
  const float gridLeft = GetGridX(0);
  const float gridRight = GetGridX(GetColumnCount());
  if (HasColour(background)) {
    device.FillRect(background, FloatRect(gridLeft, spacing / 2, gridRight, spacing / 2 + rowsHeight));
  }
  for (int c = 0; c < GetColumnCount(); ++c) {
    if (!IsColumnVisible(c)) continue;
    const uint32_t colour = BackgroundOf(GetColumnView(c));
    if (HasColour(colour)) {
      device.FillRect(colour, FloatRect(GetGridX(c), spacing / 2, GetGridX(c + 1), spacing / 2 + rowsHeight));
    }
  }

  device.SaveState();
  device.SetTransform(1, 0, 0, 1, spacing / 2, spacing / 2);
  float y = 0;
  for (BlockView* part : {m_header.get(), m_body.get(), m_footer.get()}) {
    if (part != nullptr && part->IsVisible()) PaintRows(device, part, part->GetChildren(), y);
  }
  device.RestoreState();

  for (const GridSegment& segment : m_grid) {
    segment.side.Paint(device, segment.from, segment.to, CssBorderSide::PaintCentered);
  }
  device.RestoreState();
}

}  // namespace Report
