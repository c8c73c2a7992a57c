// The table view's layout: columns, rows and pieces.
#include "report/TableView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <unordered_map>

#include "report/CellView.h"
#include "report/CssColor.h"
#include "report/CssEnumValues.h"
#include "report/CssLength.h"
#include "report/CssProperty.h"
#include "report/CssStringValue.h"
#include "report/CssViewFont.h"
#include "report/DocViewContext.h"
#include "report/IBaseDevice.h"
#include "report/ICssStyle.h"
#include "report/LayoutWarning.h"
#include "report/RowView.h"
#include "report/StyleTable_p.h"
#include "report/TableBorderGrid.h"
#include "report/TableColumnLayout.h"
#include "report/TableCellNode.h"
#include "report/TableColumnNode.h"
#include "report/TableNode.h"
#include "report/TableView_p.h"
#include "report/TextShaper.h"
#include "report/ViewStyle_p.h"
#include "report/VirtualNode.h"
#include "report/VirtualNodeView.h"

namespace Report {

using namespace TableViewHelpers;

namespace {

// The width of a cell not measured (a quiet NaN, as std::nanf("") gives,
// without parsing its text for every cell).
constexpr float kNotMeasured = std::numeric_limits<float>::quiet_NaN();

}  // namespace

// --- First layout: views, spacing, column widths ---

// The row and each cell are owned from the moment they are made, so a view
// that cannot be made (an exception of the output) leaves nothing behind.
std::unique_ptr<IView> TableView::MakeRow(INode* rowNode, IView* parent) {
  return MakeRowView(GetContext(), rowNode, parent);
}

std::unique_ptr<IView> TableView::MakeRowView(DocViewContext* context, INode* rowNode, IView* parent,
                                              std::shared_ptr<INode> held) {
  if (rowNode == nullptr) return nullptr;
  std::unique_ptr<IView> row(context->CreateView(rowNode, parent));
  if (row == nullptr) return nullptr;
  // A table row's view, the usual one, known by its exact class without a
  // cast (which walks the class tree).
  IView& made = *row;
  auto* rowView = typeid(made) == typeid(RowView) ? static_cast<RowView*>(&made) : nullptr;
  if (held != nullptr) {
    // Rows made later are table rows ("tr"): their view holds them.
    if (rowView == nullptr) rowView = dynamic_cast<RowView*>(row.get());
    if (rowView == nullptr) return nullptr;
    rowView->HoldNode(std::move(held));
  }
  auto* block = rowView != nullptr ? rowView : dynamic_cast<BlockView*>(row.get());
  if (block != nullptr) block->GetChildList().reserve(rowNode->GetChildren().size());
  for (INode* cellNode : rowNode->GetChildren()) {
    std::unique_ptr<IView> cell(context->CreateView(cellNode, row.get()));
    if (cell == nullptr) continue;
    row->AppendChild(cell.get());
    // A row view without children keeps nothing: the cell then stays ours.
    if (!row->GetChildren().empty() && row->GetChildren().back() == cell.get()) cell.release();
  }
  return row;
}

void TableView::BuildPartRows(INode* partNode, BlockView* part) {
  if (partNode == nullptr || part == nullptr) return;
  const auto* owned = dynamic_cast<const BaseNode*>(partNode);
  const NodeList& rows = owned != nullptr ? owned->GetOwnChildren() : partNode->GetChildren();
  for (INode* rowNode : rows) {
    if (std::unique_ptr<IView> row = MakeRow(rowNode, part)) {
      part->AppendChild(row.get());
      row.release();
    }
  }
}

// The spacing is the widest border side of the visible table, columns, rows
// and cells; rows and cells mostly share a handful of computed styles.
struct TableView::SpacingScan {
  float spacing = 0;
  // The styles considered (every row repeats its cells' styles).
  StyleTable<bool> seen;

  void Consider(const IView* view) {
    const ICssStyle* style = view->GetStyle();
    if (style == nullptr) return;
    bool made = false;
    seen.FindOrMake(style, made);
    if (!made) return;
    for (int side = 0; side < 4; ++side) spacing = std::max(spacing, CssBorderSide(style, side).GetThickness());
  }
  void ConsiderRow(const IView* row) {
    if (!row->IsVisible()) return;
    Consider(row);
    for (const IView* cell : row->GetChildren()) {
      if (cell->IsVisible()) Consider(cell);
    }
  }
};

void TableView::BuildViews(SpacingScan& scan) {
  TableNode* table = GetTableNode();
  DocViewContext* context = GetContext();
  Shared& shared = *m_shared;
  shared.columnCount = table->GetColumnCount();
  shared.columns.clear();
  for (int c = 0; c < shared.columnCount; ++c) {
    std::unique_ptr<IView> view;
    if (INode* column = table->GetColumn(static_cast<uint16_t>(c))) view.reset(context->CreateView(column, this));
    if (view == nullptr) view = std::make_unique<VirtualNodeView>(u"col", context, this);
    view->UpdateStyle();
    shared.columns.push_back(std::move(view));
  }
  BuildPartRows(table->GetHeader(), m_header.get());
  BuildPartRows(table->GetFooter(), m_footer.get());
  // Rows made as placed are made once for the spacing and the measuring.
  if (shared.rows == nullptr || table->GetBody() == nullptr || shared.rowsMadeAsPlaced) return;
  const BodyRows body = BodyRows::Of(table);
  const size_t count = body.Count();
  for (size_t index = 0; index < count; ++index) {
    if (context->IsCancelled()) break;
    std::unique_ptr<IView> row = body.MakeView(context, index, shared.rows.get());
    if (row == nullptr) continue;
    scan.ConsiderRow(shared.rows->PushBack(std::move(row)));
  }
}

TableView::BodyRows TableView::BodyRows::Of(const TableNode* table) {
  BodyRows rows;
  if (table == nullptr || table->GetBody() == nullptr) return rows;
  rows.body = table->GetBody();
  rows.listed = &table->GetBody()->GetOwnChildren();
  rows.source = table->GetBodyRowSource();
  return rows;
}

size_t TableView::BodyRows::Count() const {
  if (listed == nullptr) return 0;
  return listed->size() + (source != nullptr ? source->GetRowCount() : 0);
}

std::unique_ptr<IView> TableView::BodyRows::MakeView(DocViewContext* context, size_t index, IView* parent) const {
  if (listed == nullptr) return nullptr;
  if (index < listed->size()) return MakeRowView(context, (*listed)[index], parent);
  if (source == nullptr) return nullptr;
  std::shared_ptr<INode> made = source->MakeRow(index - listed->size(), body);
  INode* node = made.get();
  return MakeRowView(context, node, parent, std::move(made));
}

namespace {

// Among the kept widths, the marks of a cell left compact by its measuring
// layouts (no width is negative): the floats of its state follow instead of
// its width, so the view made again when the row is placed takes that state
// without being laid out again. Most such cells keep their minimum width as
// their width and their maximum too, and share their height, their text's
// height and the room beside their text with many others: the mark -(k + 1)
// names that shape k of the table's shapes and only the text's width follows.
// Otherwise kMeasuredAsWideMark is followed by the size and the text's size,
// and kMeasuredMark by those and the minimum and maximum widths.
constexpr float kMeasuredMark = -std::numeric_limits<float>::infinity();
constexpr float kMeasuredAsWideMark = -std::numeric_limits<float>::max();
constexpr size_t kMostShapes = 256;

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// Appends the floats one by one: a deque's insert of a range costs more
// than the few floats it puts.
void KeepFloats(std::deque<float>& kept, std::initializer_list<float> floats) {
  for (const float value : floats) kept.push_back(value);
}

void KeepMeasured(std::deque<float>& kept, std::vector<CompactShape>& shapes, IView* cell, float width) {
  CellView::Measured measured;
  const CellView* compact = std::isnan(width) ? nullptr : CellView::Of(cell);
  if (compact == nullptr || !compact->GetMeasured(measured)) {
    kept.push_back(width);
    return;
  }
  if (Bits(measured.minWidth) != Bits(measured.size.width) || Bits(measured.maxWidth) != Bits(measured.size.width)) {
    KeepFloats(kept, {kMeasuredMark, measured.size.width, measured.size.height, measured.minWidth,
                             measured.maxWidth, measured.text.width, measured.text.height});
    return;
  }
  // The shape only where it gives back the very same width.
  const float room = measured.size.width - measured.text.width;
  if (Bits(measured.text.width + room) == Bits(measured.size.width)) {
    const CompactShape shape{measured.size.height, measured.text.height, room};
    auto same = [&](const CompactShape& other) {
      return Bits(other.height) == Bits(shape.height) && Bits(other.textHeight) == Bits(shape.textHeight) &&
             Bits(other.room) == Bits(shape.room);
    };
    auto found = std::find_if(shapes.begin(), shapes.end(), same);
    if (found == shapes.end() && shapes.size() < kMostShapes) found = shapes.insert(shapes.end(), shape);
    if (found != shapes.end()) {
      const auto index = static_cast<float>(found - shapes.begin());
      KeepFloats(kept, {-(index + 1), measured.text.width});
      return;
    }
  }
  KeepFloats(kept, {kMeasuredAsWideMark, measured.size.width, measured.size.height, measured.text.width,
                           measured.text.height});
}

// The state after a mark, from next on; false when the floats are cut short.
bool TakeMeasured(const std::deque<float>& kept, const std::vector<CompactShape>& shapes, float mark, size_t& next,
                  CellView::Measured& measured) {
  if (mark != kMeasuredMark && mark != kMeasuredAsWideMark) {
    const auto index = static_cast<size_t>(-mark) - 1;
    if (next + 1 > kept.size() || index >= shapes.size()) return false;
    const CompactShape& shape = shapes[index];
    measured.text = FloatSize(kept[next++], shape.textHeight);
    measured.size = FloatSize(measured.text.width + shape.room, shape.height);
    measured.minWidth = measured.size.width;
    measured.maxWidth = measured.size.width;
    return true;
  }
  const size_t count = mark == kMeasuredMark ? 6 : 4;
  if (next + count > kept.size()) return false;
  auto at = kept.begin() + static_cast<std::ptrdiff_t>(next);
  next += count;
  measured.size = FloatSize(at[0], at[1]);
  if (count == 6) {
    measured.minWidth = at[2];
    measured.maxWidth = at[3];
    at += 2;
  } else {
    measured.minWidth = measured.size.width;
    measured.maxWidth = measured.size.width;
  }
  measured.text = FloatSize(at[2], at[3]);
  return true;
}

}  // namespace

void TableView::StartMakingRowsAsPlaced(IBaseDevice& device) {
  Shared& shared = *m_shared;
  const BodyRows nodes = BodyRows::Of(GetTableNode());
  const size_t count = nodes.Count();
  Shared* state = &shared;
  IBaseDevice* placing = &device;
  DocViewContext* context = GetContext();
  // The maker outlives this piece (the continuations place the rest): it
  // keeps only the shared state, the device, the context and the table
  // node's rows.
  shared.rows->MakeRowsWith(count, [state, placing, context, nodes, count]() -> std::unique_ptr<IView> {
    while (state->nextRow < count) {
      std::unique_ptr<IView> row = nodes.MakeView(context, state->nextRow++, state->rows.get());
      if (row == nullptr) continue;
      if (!row->IsVisible()) {
        row->SetSize(FloatSize());
        return row;
      }
      context->MuteWarnings(true);
      const std::deque<float>& kept = state->measuredWidths;
      for (IView* cell : row->GetChildren()) {
        if (state->nextWidth >= kept.size()) break;
        const float width = kept[state->nextWidth++];
        if (std::isnan(width)) continue;
        if (width < 0) {
          // A compact cell: its state is put back as the layouts left it.
          CellView::Measured measured;
          if (!TakeMeasured(kept, state->compactShapes, width, state->nextWidth, measured)) break;
          if (CellView* compact = CellView::Of(cell)) compact->RestoreMeasured(measured);
          continue;
        }
        float minimum = 0;
        float preferred = 0;
        MeasureLayouts(*placing, context, cell, width, SpanOf(cell), minimum, preferred);
      }
      context->MuteWarnings(false);
      // What the row took is not needed again: it goes, so that the kept
      // state shrinks as the rows are placed.
      state->measuredWidths.erase(state->measuredWidths.begin(),
                                  state->measuredWidths.begin() + static_cast<std::ptrdiff_t>(state->nextWidth));
      state->nextWidth = 0;
      return row;
    }
    return nullptr;
  });
}

void TableView::ComputeSpacing(SpacingScan& scan) {
  // The body rows were considered as they were made (rows made as placed
  // are considered as they are measured).
  scan.Consider(this);
  for (const auto& column : m_shared->columns) {
    if (column->IsVisible()) scan.Consider(column.get());
  }
  if (m_header != nullptr) {
    for (const IView* row : m_header->GetChildren()) scan.ConsiderRow(row);
  }
  if (m_footer != nullptr) {
    for (const IView* row : m_footer->GetChildren()) scan.ConsiderRow(row);
  }
  m_shared->spacing = GetContext()->IsCancelled() ? 0 : scan.spacing;
}

float TableView::ColumnsWidth(const FloatSize& available) const {
  float width = available.width;
  const CssLength own = HorizontalLength(this, CssProp::Width);
  if (own.IsSet()) width = own.GetValue();
  const CssLength most = HorizontalLength(this, CssProp::MaxWidth);
  if (most.IsSet() && most.GetValue() < width) width = most.GetValue();
  return width - static_cast<float>(GetColumnCount()) * GetSpacing();
}

float TableView::MeasureCell(IBaseDevice& device, const RowColumns& columns, IView* cell, int column, int span,
                             bool fresh) {
  TableColumnLayout& layout = *m_shared->layout;
  const TableColumn* record = layout.GetColumn(column);
  if (span == 1 && record != nullptr && record->HasFixedOrPercent()) return kNotMeasured;

  float width = 0;
  int visible = 0;
  for (int c = column; c < column + span && c < GetColumnCount(); ++c) {
    if (!columns.IsVisible(c)) continue;
    width += layout.GetColumnWidth(c);
    ++visible;
  }
  if (visible > 1) width += static_cast<float>(visible - 1) * GetSpacing();
  float minimum = 0;
  float preferred = 0;
  MeasureFresh(device, GetContext(), cell, width, span, fresh, minimum, preferred);
  if (span == 1) {
    layout.SetMinimum(column, minimum);
    layout.SetPreferred(column, preferred);
  } else {
    layout.SetSpanMinimum(column, span, minimum);
    layout.SetSpanPreferred(column, span, preferred);
  }
  return width;
}

namespace {

std::atomic<bool> g_repeatedCellsMeasuredOnce{true};

}  // namespace

void TableView::SetRepeatedCellsMeasuredOnce(bool on) { g_repeatedCellsMeasuredOnce.store(on); }

namespace {

// A text of one word the layouts take whole: printable ASCII without a
// blank (no tab, line feed, soft hyphen or letter that is laid out) where
// ICU's rules let no line break (none between digits).
bool IsOneWord(std::u16string_view text) {
  if (text.empty()) return false;
  bool digits = true;
  for (const char16_t unit : text) {
    if (unit <= 0x20 || unit > 0x7E) return false;
    digits = digits && unit >= u'0' && unit <= u'9';
  }
  return digits || TextShaper::LineBreaks(text).empty();
}

}  // namespace

// A cell that holds one plain text (kept by its node) and that the measuring
// layouts leave compact, without a warning, ends in a state that depends on
// nothing but its computed style, its text, the width and its span (its
// text's style follows from its own, its flags from its style): that state
// is kept, and a fresh view of a cell like it takes it as the view made
// again for a placed row does (RestoreMeasured), without the layouts.
//
// When the text is one word that the layouts take whole (neither the cell
// nor its text clips, the text does not break anywhere), they see it only
// through its size in its font, which the text view measures as it is: the
// state is kept for that size too, and a word of the same size (a row's
// number, an amount, a date) takes it after measuring its text alone.
void TableView::MeasureFresh(IBaseDevice& device, DocViewContext* context, IView* cell, float width, int span,
                             bool fresh, float& minimum, float& preferred) {
  CellView* compact = fresh && g_repeatedCellsMeasuredOnce.load(std::memory_order_relaxed) ? CellView::Of(cell) : nullptr;
  const TableCellNode* node = compact != nullptr ? TableCellNode::KeepingText(cell->GetNode()) : nullptr;
  const ICssStyle* style = node != nullptr ? cell->GetStyle() : nullptr;
  if (style == nullptr || compact->IsCompact() || compact->GetScale() != 1.0f) {
    MeasureLayouts(device, context, cell, width, span, minimum, preferred);
    return;
  }
  auto restore = [&](const DocViewContext::MeasuredCell& known) {
    CellView::Measured measured;
    measured.size = FloatSize(known.width, known.height);
    measured.minWidth = known.minWidth;
    measured.maxWidth = known.maxWidth;
    measured.text = FloatSize(known.textWidth, known.textHeight);
    compact->RestoreMeasured(measured);
    minimum = known.minimum;
    preferred = known.preferred;
  };
  const std::u16string_view text = node->GetKeptText();
  if (const DocViewContext::MeasuredCell* known = context->FindMeasuredCell(style, text, width, span)) {
    restore(*known);
    return;
  }
  // The word's size, when the cell holds one the layouts take whole.
  const ICssStyle* plain = nullptr;
  FloatSize word(kNotMeasured, 0);
  if (!context->GetCellStyleFacts(style).clips) plain = context->FindPlainTextStyle(style);
  if (plain != nullptr) {
    const DocViewContext::CellStyleFacts& facts = context->GetCellStyleFacts(plain);
    if (!facts.clips && !facts.lineBreakAnywhere && IsOneWord(text)) {
      word = device.MeasureText(CssViewFont::DeviceFontOf(device, plain), text);
      if (const DocViewContext::MeasuredCell* known = context->FindMeasuredWord(style, word, width, span)) {
        restore(*known);
        return;
      }
    }
  }
  const size_t warnings = context->GetWarningCount();
  MeasureLayouts(device, context, cell, width, span, minimum, preferred);
  CellView::Measured measured;
  if (context->GetWarningCount() != warnings || !compact->GetMeasured(measured)) return;
  DocViewContext::MeasuredCell kept;
  kept.minimum = minimum;
  kept.preferred = preferred;
  kept.width = measured.size.width;
  kept.height = measured.size.height;
  kept.minWidth = measured.minWidth;
  kept.maxWidth = measured.maxWidth;
  kept.textWidth = measured.text.width;
  kept.textHeight = measured.text.height;
  context->KeepMeasuredCell(style, text, width, span, kept);
  // The text view's style is the one found by the cell's (a plain text's
  // follows from its cell's alone).
  if (!std::isnan(word.width) && context->FindPlainTextStyle(style) == plain) {
    context->KeepMeasuredWord(style, word, width, span, kept);
  }
}

void TableView::MeasureLayouts(IBaseDevice& device, DocViewContext* context, IView* cell, float width, int span,
                               float& minimum, float& preferred) {
  // A cell that keeps its text lends the text node to the measuring layouts;
  // the node stays the cell's only when the view goes on showing it.
  const CellView::LayoutLoan loan(cell);
  int flags = LayoutFlags::UnlimitedHeight | LayoutFlags::ShrinkWidth;
  if (context->GetCellStyleFacts(cell->GetStyle()).clips) flags |= LayoutFlags::Clip;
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
  minimum = cell->GetScaledSize().width;
  if ((out & LayoutResult::NarrowerPossible) != 0) {
    if (span == 1) context->RemoveWarnings(cell);
    layOut(flags | LayoutFlags::MeasurePreferred, out);
  }
  preferred = cell->GetScaledSize().width;
  // Measured cells wait for their row in the compact form.
  if (CellView* compactable = CellView::Of(cell)) compactable->Compact();
}

void TableView::MeasureColumns(IBaseDevice& device, const FloatSize& available, SpacingScan& scan) {
  DocViewContext* context = GetContext();
  Shared& shared = *m_shared;
  if (shared.rows == nullptr || !shared.rowsMadeAsPlaced) {
    MeasureRows(device, available, nullptr, true);
    return;
  }
  // The body rows are made once for both the spacing and the measuring: they
  // are measured in the spacing of the rest of the table, which is right
  // unless one of them has a wider border. Then everything is measured again
  // in the widest spacing, from the column layout and the warnings as they
  // were before.
  const std::u16string name = LayoutName();
  std::unique_ptr<TableColumnLayout> before = context->CopyTableLayout(name);
  const size_t warnings = context->GetWarningCount();
  MeasureRows(device, available, &scan, true);
  if (context->IsCancelled() || scan.spacing == shared.spacing) return;
  shared.spacing = scan.spacing;
  context->RestoreTableLayout(name, std::move(before));
  context->DropWarningsFrom(warnings);
  shared.ownLayout.reset();
  shared.measuredWidths.clear();
  shared.compactShapes.clear();
  MeasureRows(device, available, nullptr, false);
}

std::u16string TableView::LayoutName() const {
  const CssStringValue sym = StyleValue<CssStringValue>(GetStyle(), CssProp::LayoutSym);
  return !sym.IsEmpty() ? sym.GetText() : GetNode()->GetAnchorName();
}

void TableView::MeasureRows(IBaseDevice& device, const FloatSize& available, SpacingScan* scan, bool progress) {
  DocViewContext* context = GetContext();
  Shared& shared = *m_shared;
  const float width = ColumnsWidth(available);
  const std::u16string name = LayoutName();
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

  const RowColumns columns(*this);
  // keep: the widths the cells were measured in are kept (NaN for a cell
  // not measured; the state of a compact one), one per cell of a visible row.
  auto measureRow = [&](IView* row, bool keep) {
    if (!row->IsVisible()) {
      row->SetSize(FloatSize());
      return;
    }
    int c = 0;
    for (IView* cell : row->GetChildren()) {
      if (context->IsCancelled()) return;
      const int span = SpanOf(cell);
      bool anyVisible = false;
      for (int k = c; k < c + span; ++k) anyVisible = anyVisible || columns.IsVisible(k);
      const float width = anyVisible ? MeasureCell(device, columns, cell, c, span, keep) : kNotMeasured;
      if (keep) KeepMeasured(shared.measuredWidths, shared.compactShapes, cell, width);
      c += span;
      if (progress) context->AddProgress(0.5f);
    }
    if (progress) context->AddProgress(0.5f);
  };
  if (m_header != nullptr) {
    for (IView* row : m_header->GetChildren()) measureRow(row, false);
    if (progress) context->AddProgress(0.5f);
  }
  if (shared.rows != nullptr && shared.rowsMadeAsPlaced) {
    // Each body row is made, measured and let go; the widths let the view
    // made again when the row is placed go through the same layouts.
    const BodyRows nodes = BodyRows::Of(GetTableNode());
    const size_t count = nodes.Count();
    for (size_t index = 0; index < count; ++index) {
      if (context->IsCancelled()) break;
      const size_t warnings = context->GetWarningCount();
      std::unique_ptr<IView> row = nodes.MakeView(context, index, shared.rows.get());
      if (row == nullptr) continue;
      // Seen for the spacing as it was made, before a layout compacts it.
      if (scan != nullptr) scan->ConsiderRow(row.get());
      measureRow(row.get(), true);
      // The warnings of this row keep no pointer to its views, which go.
      context->ForgetWarningViewsFrom(warnings);
    }
    if (progress) context->AddProgress(0.5f);
  } else if (shared.rows != nullptr) {
    for (IView* row : shared.rows->Rows()) {
      if (context->IsCancelled()) break;
      measureRow(row, false);
    }
    if (progress) context->AddProgress(0.5f);
  }
  if (m_footer != nullptr) {
    for (IView* row : m_footer->GetChildren()) measureRow(row, false);
    if (progress) context->AddProgress(0.5f);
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
    CssVAlign vertical{};
  };
  std::vector<Placed> placed;
  placed.reserve(row->GetChildren().size());
  // Cells laid out again, with the text nodes lent to them (see MeasureCell).
  std::vector<CellView::LayoutLoan> loans;
  const RowColumns columns(*this);
  int c = 0;
  for (IView* cell : row->GetChildren()) {
    const int span = SpanOf(cell);
    bool anyVisible = false;
    for (int k = c; k < c + span; ++k) anyVisible = anyVisible || columns.IsVisible(k);
    if (!anyVisible) {
      cell->RegisterContent(true);
    } else if (cell->IsVisible()) {
      const float spanWidth = columns.SpanWidth(c, span, spacing);
      const FloatSize current = cell->GetScaledSize();
      if (current.width == 0 || current.width > spanWidth || current.width < cell->GetMaxWidth() ||
          (fixedHeight >= 0 && cellHeight < current.height)) {
        int out = 0;
        loans.emplace_back(cell);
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
    p.vertical = context->GetCellStyleFacts(p.cell->GetStyle()).vertical;
    const CssVAlign& align = p.vertical;
    if (!align.IsTop() && !align.IsMiddle() && !align.IsBottom()) {
      p.first = p.cell->GetBaseline(device);
      // A compact cell's one text is its first and last line.
      const CellView* cellView = CellView::Of(p.cell);
      p.last = cellView != nullptr && cellView->IsCompact() ? p.first : p.cell->GetLastBaseline(device);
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
    const float spanWidth = columns.SpanWidth(p.column, p.span, spacing);
    const FloatSize size = p.cell->GetScaledSize();
    float x = GetColumnX(p.column);
    const CssAlign& horizontal = context->GetCellStyleFacts(cellStyle).horizontal;
    if (horizontal.IsRight()) {
      x += spanWidth - size.width - spacing / 2;
    } else if (horizontal.IsCenter()) {
      x += (spanWidth - size.width - spacing / 2) / 2;
    } else {
      x += spacing / 2;
    }
    float y = spacing / 2 + paddingTop;
    const CssVAlign& vertical = p.vertical;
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
  // Cells laid out again wait in the compact form too.
  for (IView* cell : row->GetChildren()) {
    if (CellView* compactable = CellView::Of(cell)) compactable->Compact();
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
  // The measuring pass needs no body rows placed when they are made as
  // placed: their columns are measured already.
  if (m_shared->rowsMadeAsPlaced && (flags & LayoutFlags::PageMeasuring) != 0) return y;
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
      // Half a point of tolerance, as blocks have: rows whose heights are
      // written with six digits (a sheet of labels) may add up to a hair
      // more than the page.
      if (!first && !limitless && (y + h + spacing) * scale > H + 0.5f) {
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
    // Only a table of rows of its own (not continued from another layout).
    m_shared->rowsMadeAsPlaced = context->RowsMadeAsPlaced() && m_shared->rows != nullptr &&
                                 m_shared->rows->Empty() && GetTableNode()->GetBody() != nullptr;
    SpacingScan scan;
    BuildViews(scan);
    ComputeSpacing(scan);
    if (!context->IsCancelled()) MeasureColumns(device, available, scan);
    if (!context->IsCancelled()) ApplyLayout(available);
    if (!context->IsCancelled() && m_shared->rowsMadeAsPlaced) StartMakingRowsAsPlaced(device);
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
  if ((flags & LayoutFlags::PageMeasuring) == 0) m_gridShown = true;

  float height = captionHeight + spacing;
  if (headerShown) height += RowsHeight(m_header->GetChildren());
  if (m_body != nullptr) height += RowsHeight(m_body->GetChildren());
  if (footerShown) height += RowsHeight(m_footer->GetChildren());
  SetSize(GetOuterSize(FloatSize(m_columnOffsets.back() + spacing, height)));
  PublishNamedContent();

  if (context->IsCancelled() || GetWaitingRowCount() == 0) return nullptr;
  // The measuring pass leaves rows made as placed waiting (see PlaceBodyRows).
  if (m_shared->rowsMadeAsPlaced && (flags & LayoutFlags::PageMeasuring) != 0) return nullptr;
  return MakeContinuation();
}

}  // namespace Report
