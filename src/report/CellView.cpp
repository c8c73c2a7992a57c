#include "report/CellView.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "report/CssEnumValues.h"
#include "report/CssProperty.h"
#include "report/CssViewFont.h"
#include "report/DocViewContext.h"
#include "report/IBaseDevice.h"
#include "report/TextNode.h"
#include "report/TextView.h"
#include "report/ViewStyle_p.h"

namespace Report {

namespace {

constexpr float kNotCompact = std::numeric_limits<float>::quiet_NaN();

}  // namespace

CellView::CellView(INode* node, DocViewContext* context, IView* parent)
    : BlockView(node, context, parent), m_textSize(kNotCompact, 0) {
  SetSuppressedParts(SuppressMargins | SuppressBorders | SuppressBackground);
}

BlockView* CellView::CreateContinuation() const {
  return new CellView(GetNode(), GetContext(), GetParentView());
}

CellView::LayoutLoan::~LayoutLoan() {
  CellView* cell = Of(m_view);
  if (cell != nullptr && cell->IsCompact()) return;
  const INode* lent = m_loan.GetLentNode();
  INode* kept = m_loan.Keep();
  if (cell == nullptr || kept == nullptr || kept == lent) return;
  // Another thread made the cell's node first: the text views show it.
  for (IView* child : cell->OwnChildList()) {
    if (child->GetNode() == lent) {
      if (auto* view = dynamic_cast<AbstractView*>(child)) view->ReplaceNode(kept);
    }
  }
}

// --- Compact form ---

void CellView::Compact() {
  DocViewContext* context = GetContext();
  ViewList& children = OwnChildList();
  if (IsCompact() || context == nullptr || GetNode() == nullptr || children.size() != 1) return;
  const IView* child = children.front();
  if (typeid(*child) != typeid(TextView)) return;
  const auto* text = static_cast<const TextView*>(child);
  const NodeList& nodes = GetNode()->GetChildren();
  const INode* textNode = text->GetNode();
  const auto* node = textNode != nullptr && typeid(*textNode) == typeid(TextNode) ? static_cast<const TextNode*>(textNode)
                                                                                  : dynamic_cast<const TextNode*>(textNode);
  if (nodes.size() != 1 || nodes.front() != node || node == nullptr) return;
  // Laid out whole, never cut, as the flow made it.
  if (text->GetStart() != 0 || text->GetLength() != node->GetOwnText().size() || text->IsClipped() ||
      text->GetScale() != 1.0f || text->GetMinWidth() != -1 || text->GetMaxWidth() != -1 ||
      text->HasOwnVariablesOrContent() || text->GetPseudoClassList() != context->GetNewChildPseudoClasses()) {
    return;
  }
  // Not cut, no breaks (a plain text view's breaks are its style's).
  if (context->GetCellStyleFacts(GetStyle()).mayCut || !context->GetCellStyleFacts(text->GetStyle()).wholeText) return;
  const FloatSize size = text->GetSize();
  if (size.width != size.width) return;
  // At the top left of the content (where the flow puts a text it shrinks
  // the cell to), so its place needs no keeping.
  const FloatPoint place = text->GetPosition();
  if (place.x != 0 || place.y != 0 || std::signbit(place.x) || std::signbit(place.y)) return;
  m_textSize = size;
  // Its style is found again by the cell's style (a plain text's depends on
  // nothing else) or computed again.
  if (DocViewContext::IsPlainText(*node)) GetContext()->RememberPlainTextStyle(GetStyle(), text->GetStyle());
  delete text;
  ViewList().swap(children);
}

bool CellView::GetMeasured(Measured& measured) const {
  if (!IsCompact() || GetScale() != 1.0f) return false;
  measured.size = GetSize();
  measured.minWidth = GetMinWidth();
  measured.maxWidth = GetMaxWidth();
  measured.text = m_textSize;
  return true;
}

void CellView::RestoreMeasured(const Measured& measured) {
  SetSize(measured.size);
  SetMinWidth(measured.minWidth);
  SetMaxWidth(measured.maxWidth);
  m_textSize = measured.text;
}

void CellView::RestoreText(TextView& text) const {
  DocViewContext* context = GetContext();
  text.SetPseudoClassList(context->GetNewChildPseudoClasses());
  if (DocViewContext::IsPlainText(*text.GetNode())) {
    if (const ICssStyle* style = context->FindPlainTextStyle(GetStyle())) text.SetComputedStyle(style);
  }
  text.SetLength(static_cast<const TextNode*>(text.GetNode())->GetOwnText().size());
  text.SetSize(m_textSize);
}

void CellView::Expand() {
  if (!IsCompact()) return;
  auto* text = new TextView(GetNode()->GetChildren().front(), GetContext(), this);
  RestoreText(*text);
  // Every view below a view that knows its whole tree needs a layout knows it too.
  if (TreeNeedsLayout()) text->InvalidateLayout();
  OwnChildList().push_back(text);
  m_textSize = FloatSize(kNotCompact, 0);
}

// --- IView ---

void CellView::InvalidateLayout() {
  if (!IsCompact()) {
    BlockView::InvalidateLayout();
    return;
  }
  // As the block does, the text view marked when it comes back.
  if (TreeNeedsLayout()) return;
  SetNeedsLayout(true);
  SetTreeNeedsLayout();
}

void CellView::RegisterContent(bool recursive) {
  const bool compact = IsCompact();
  // A cell that keeps its text lends the text node for the time it is expanded.
  const LayoutLoan loan(compact && recursive ? this : nullptr);
  if (recursive) Expand();
  BlockView::RegisterContent(recursive);
  if (compact) Compact();
}

void CellView::Paint(IBaseDevice& device) {
  if (!IsCompact()) {
    BlockView::Paint(device);
    return;
  }
  // As the block paints its one child, with the text view made for the time.
  const TableCellNode::TextLoan loan(GetNode());
  TextView text(GetNode()->GetChildren().front(), GetContext(), this);
  RestoreText(text);
  RegisterLinks(device);
  BeginPaint(device);
  text.Paint(device);
  device.RestoreState();
}

bool CellView::LookAtCompactText(const std::function<void(const TextView& text)>& look) const {
  if (!IsCompact()) return false;
  const TableCellNode::TextLoan loan(GetNode());
  TextView text(GetNode()->GetChildren().front(), GetContext(), const_cast<CellView*>(this));
  RestoreText(text);
  look(text);
  return true;
}

IView* CellView::Layout(IBaseDevice& device, const FloatSize& available, int& result, int flags) {
  Expand();
  return BlockView::Layout(device, available, result, flags);
}

void CellView::CollectPropertyStrings(int propertyId, CssNameList& list) const {
  auto* self = const_cast<CellView*>(this);
  const bool compact = IsCompact();
  const LayoutLoan loan(compact ? self : nullptr);
  self->Expand();
  BlockView::CollectPropertyStrings(propertyId, list);
  if (compact) self->Compact();
}

float CellView::GetBaseline(IBaseDevice& device) const {
  if (!IsCompact()) return BlockView::GetBaseline(device);
  // As the block answers its first child's, with the text view made for the time.
  DocViewContext* context = GetContext();
  auto* self = const_cast<CellView*>(this);
  // A cell node that keeps its text holds a plain text, whose style the
  // context knows by the cell's once the flow made one: the baseline then
  // needs neither the text nor its node.
  const ICssStyle* plain = TableCellNode::KeepingText(GetNode()) != nullptr ? context->FindPlainTextStyle(GetStyle()) : nullptr;
  if (plain != nullptr) {
    const float* fixed = plain->GetFixedEdges();
    if (fixed != nullptr) {
      // What such a text view answers (TextView::GetBaseline), without making
      // one: scale 1, placed at (0, 0), its content top from the style's fixed
      // edges as BoxView::GetContentRect insets its height.
      const float before = fixed[1] + fixed[5] + fixed[9];
      const float after = fixed[3] + fixed[7] + fixed[11];
      const float textTop = m_textSize.height < before + after ? 0.0f : before;
      IBaseFont* font = CssViewFont::DeviceFontOf(device, plain);
      const float textScale = 1.0f;
      const float textY = 0.0f;
      const float textBaseline = textScale * (textTop + device.GetTextAscent(font));
      return GetScale() * (GetContentRect().Top() + textY + textBaseline);
    }
    TextView text(nullptr, context, self);
    text.SetPseudoClassList(context->GetNewChildPseudoClasses());
    text.SetComputedStyle(plain);
    text.SetSize(m_textSize);
    return GetScale() * (GetContentRect().Top() + text.GetPosition().y + text.GetBaseline(device));
  }
  const TableCellNode::TextLoan loan(GetNode());
  TextView text(GetNode()->GetChildren().front(), context, self);
  RestoreText(text);
  return GetScale() * (GetContentRect().Top() + text.GetPosition().y + text.GetBaseline(device));
}

// The one text is the first and the last child.
float CellView::GetLastBaseline(IBaseDevice& device) const {
  return IsCompact() ? GetBaseline(device) : BlockView::GetLastBaseline(device);
}

void CellView::AppendChild(IView* view) {
  Expand();
  BlockView::AppendChild(view);
}

const ViewList& CellView::GetChildren() const {
  const_cast<CellView*>(this)->Expand();
  return BlockView::GetChildren();
}

void CellView::RemoveChild(IView* view) {
  Expand();
  BlockView::RemoveChild(view);
}

FloatSize CellView::GetChildrenExtent() const {
  const_cast<CellView*>(this)->Expand();
  return BlockView::GetChildrenExtent();
}

IView* CellView::SplitRemainder(ViewList& views) {
  Expand();
  return BlockView::SplitRemainder(views);
}

ViewList CellView::FlowChildren(FlowState& state, IBaseDevice& device, int& result) {
  Expand();
  return BlockView::FlowChildren(state, device, result);
}

}  // namespace Report
