// The block flow: placing a block's children on lines.
//
// Children come from two cursors: the existing child views (those of an
// earlier layout of this view, or the views a continuation was given) and the
// content nodes, for which new views are made once the existing ones are used
// up. A line's views share one baseline; left-aligned views keep their order
// from the left, right-aligned views end at the right edge and centred ones
// stay centred on the widest line; at the end both are re-aligned to the
// available width. Column breaks and "line-break-after" are not consulted.

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "report/BlockView.h"
#include "report/CellView.h"
#include "report/CssEnumValues.h"
#include "report/CssProperty.h"
#include "report/DocViewContext.h"
#include "report/ICssStyle.h"
#include "report/LayoutWarning.h"
#include "report/PageBody.h"
#include "report/PageFooter.h"
#include "report/PageHeader.h"
#include "report/PageView.h"
#include "report/ParagraphView.h"
#include "report/RowView.h"
#include "report/TableView.h"
#include "report/TextView.h"
#include "report/VirtualNodeView.h"
#include "report/ViewStyle_p.h"

namespace Report {

namespace {

constexpr int kDisplayNone = 0;
constexpr int kDisplayBlock = 1;
constexpr int kAlignRight = 2;
constexpr int kAlignCenter = 3;

// The "display" value of a view: 0 none, 1 block, 2 inline (block without a style).
int DisplayOf(const IView* view) {
  const ICssStyle* style = view->GetStyle();
  return style != nullptr ? style->GetDisplay()->GetValue() : kDisplayBlock;
}

// The index just past the node among the content nodes, looked for from
// `start` on first (the usual place), then from the beginning; the cursor
// when the node is not there.
size_t IndexPast(const NodeList& nodes, const INode* node, size_t start, size_t cursor) {
  const auto from = nodes.begin() + static_cast<std::ptrdiff_t>(std::min(start, nodes.size()));
  auto found = std::find(from, nodes.end(), node);
  if (found == nodes.end()) {
    found = std::find(nodes.begin(), from, node);
    if (found == from) return cursor;
  }
  return static_cast<size_t>(found - nodes.begin()) + 1;
}

// Whether the view lies in a table's cell. A cell's words are measured with
// its column (the table decides what they may be narrowed to); the line of
// any other block (a paragraph, a page header, a caption) is as wide as it
// can be, so a word wider than it fits no line and breaks.
bool InTableCell(const IView* view) {
  // The views of the usual classes are known by their class's record (one
  // per class in the program) at once; a cast, which walks the class tree
  // comparing names, asks about any other.
  static const std::type_info* const kNotCells[] = {
      &typeid(BlockView), &typeid(ParagraphView), &typeid(PageBody), &typeid(PageHeader), &typeid(PageFooter),
      &typeid(PageView),  &typeid(TableView),     &typeid(RowView),  &typeid(VirtualNodeView), &typeid(TextView)};
  for (; view != nullptr; view = view->GetParentView()) {
    const std::type_info* type = &typeid(*view);
    if (type == &typeid(CellView)) return true;
    if (std::find(std::begin(kNotCells), std::end(kNotCells), type) != std::end(kNotCells)) continue;
    if (dynamic_cast<const CellView*>(view) != nullptr) return true;
  }
  return false;
}

}  // namespace

ViewList BlockView::FlowChildren(FlowState& s, IBaseDevice& device, int& result) {
  DocViewContext* context = GetContext();
  const ICssStyle* style = GetStyle();
  const DocViewContext::CellStyleFacts& facts = DocViewContext::StyleFactsOf(context, style);
  const bool neverBreakInside = facts.lineBreakNever;
  const int blockAlign = facts.horizontal.GetValue();
  // Whether this block lies in a table cell, found when first needed.
  int inCell = -1;
  s.nodes = &ContentNodes(s.ownNodes);
  s.childCursor = 0;
  s.nodeCursor = 0;

  // Existing views are walked even without content nodes, so a view whose
  // content went away still places (and so consumes) the views it was given.
  while (!s.nodes->empty() || !m_children.empty()) {
    if (s.childCursor >= m_children.size() && s.nodeCursor >= s.nodes->size() &&
        s.pending == nullptr) {
      break;
    }
    if (context != nullptr && context->IsCancelled()) {
      if (s.pending != nullptr) context->RemoveWarnings(s.pending);
      DropPending(s);
      break;
    }
    if (s.pending == nullptr) {
      TakeNextChild(s);
      if (s.pending == nullptr) continue;  // no view could be made for the node
    }
    if (s.stop || s.pageBreakPending) break;

    IView* child = s.pending;
    const int display = DisplayOf(child);
    if (display == kDisplayNone) {
      DropPending(s);
      continue;
    }
    if (s.newLinePending || child->LineBreakBefore() || display == kDisplayBlock ||
        (s.flags & LayoutFlags::MeasureMinimum) != 0) {
      StartLine(s);
    }

    const FloatSize available(s.available.width - s.x, s.available.height - s.lineTop);
    int childFlags = s.flags & ~LayoutFlags::LineStart;
    if (s.line.empty()) {
      if (inCell < 0) inCell = InTableCell(this) ? 1 : 0;
      if (inCell == 0) childFlags |= LayoutFlags::LineStart;
    }
    IView* continuation = child->Layout(device, available, result, childFlags);
    const FloatSize size = child->GetScaledSize();
    const float baseline = child->GetBaseline(device);

    const FitAction action = TestFit(s, size, neverBreakInside);
    if (action == FitAction::Retry) {
      // Laid out again on a new line.
      delete continuation;
      s.newLinePending = true;
      continue;
    }
    if (action == FitAction::Drop) {
      AddDroppedWarning();
      delete continuation;
      DropPending(s);
      break;
    }
    if (action == FitAction::Stop) {
      // It opens the continuation.
      delete continuation;
      s.stop = true;
      continue;
    }

    PlaceChild(s, child, size, baseline, display, blockAlign, result);
    if (continuation != nullptr) {
      if ((s.flags & LayoutFlags::PageMeasuring) == 0 &&
          (continuation->PageBreakBefore() || display == kDisplayBlock)) {
        s.stop = true;
      }
      s.newLinePending = true;
      s.pending = continuation;
    } else {
      if (child->PageBreakAfter() &&
          (s.flags & (LayoutFlags::UnlimitedHeight | LayoutFlags::PageMeasuring)) == 0) {
        s.pageBreakPending = true;
      }
      s.pending = nullptr;
    }
    s.first = false;
    s.reused = false;
  }

  RegisterContent(false);
  if ((s.flags & (LayoutFlags::MeasureMinimum | LayoutFlags::ShrinkWidth)) == 0 &&
      s.available.width > s.widthReached) {
    const float room = s.available.width - s.widthReached;
    MoveViews(s.rightViews, room, 0);
    MoveViews(s.centreViews, room / 2, 0);
  }
  return TakeRemainder(s);
}

void BlockView::TakeNextChild(FlowState& s) {
  if (s.childCursor < m_children.size()) {
    s.pending = m_children[s.childCursor];
    s.reused = true;
    // Later pieces of the same node are made afresh by this layout (the pieces
    // of a node always follow each other).
    const INode* node = s.pending->GetNode();
    const size_t next = s.childCursor + 1;
    while (next < m_children.size() && m_children[next]->GetNode() == node) {
      delete m_children[next];
      m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(next));
    }
    // A continuation's first view: its node is usually far down a long list,
    // where the layout that made the continuation stopped.
    const size_t start = s.childCursor == 0 ? std::max<size_t>(s.nodeCursor, GetNodeHint()) : s.nodeCursor;
    s.nodeCursor = IndexPast(*s.nodes, node, start, s.nodeCursor);
    // A view kept from an earlier layout (the page's measuring pass made
    // them all) breaks the page before it as a new one would. The first
    // child of a layout never does, so a continuation that starts with it
    // does not break again.
    if (BreaksPageBefore(s, *s.pending)) s.pageBreakPending = true;
    return;
  }
  DocViewContext* context = GetContext();
  INode* node = (*s.nodes)[s.nodeCursor];
  IView* view = context != nullptr ? context->CreateView(node, this) : nullptr;
  ++s.nodeCursor;
  if (view == nullptr) return;
  // "first-child" and "first-view": a new view without pseudo-classes takes
  // the context's pooled list of both at once.
  auto* fresh = typeid(*view) == typeid(TextView) ? static_cast<TextView*>(view) : dynamic_cast<AbstractView*>(view);
  if (fresh != nullptr && fresh->GetPseudoClassList() == nullptr && fresh->GetContext() == context) {
    fresh->SetPseudoClassList(context->GetNewChildPseudoClasses());
    // A plain text below a style met before takes the style computed then.
    if (typeid(*fresh) == typeid(TextView) && DocViewContext::IsPlainText(*node)) {
      if (const ICssStyle* known = context->FindPlainTextStyle(GetStyle())) fresh->SetComputedStyle(known);
    }
  } else {
    static const std::u16string kFirstChild(u"first-child");
    static const std::u16string kFirstView(u"first-view");
    view->AddPseudoClass(kFirstChild);
    view->AddPseudoClass(kFirstView);
  }
  s.pending = view;
  s.reused = false;
  if (BreaksPageBefore(s, *view)) s.pageBreakPending = true;
}

bool BlockView::BreaksPageBefore(const FlowState& s, const IView& child) {
  return !s.first && (s.flags & LayoutFlags::PageMeasuring) == 0 && child.PageBreakBefore();
}

void BlockView::StartLine(FlowState& s) {
  s.line.clear();
  s.x = 0;
  s.lineBaseline = 0;
  s.lineTop = s.bottom;
  if (s.newLinePending) {
    s.x = HangingIndent(s.available.width);
    s.newLinePending = false;
  }
}

BlockView::FitAction BlockView::TestFit(FlowState& s, const FloatSize& size,
                                        bool neverBreakInside) const {
  // Half a point of tolerance either way.
  const bool fitsVertically =
      s.available.height > s.lineTop + size.height - 0.5f ||
      (s.flags & (LayoutFlags::UnlimitedHeight | LayoutFlags::PageMeasuring)) != 0;
  const bool fitsHorizontally = s.available.width > s.x + size.width - 0.5f;
  if (!fitsVertically) {
    if (s.first) {
      // Placed anyway, so every piece makes progress; it overflows.
      s.stop = true;
      return FitAction::Place;
    }
    if (!s.line.empty()) return FitAction::Retry;
    if ((s.flags & LayoutFlags::Clip) != 0) return FitAction::Drop;
    return FitAction::Stop;
  }
  if (!fitsHorizontally &&
      (s.flags & (LayoutFlags::MeasurePreferred | LayoutFlags::MeasureMinimum)) == 0 &&
      !s.line.empty() && !neverBreakInside) {
    return FitAction::Retry;
  }
  return FitAction::Place;
}

void BlockView::PlaceChild(FlowState& s, IView* child, const FloatSize& size, float baseline,
                           int display, int blockAlign, int& result) {
  const float w = size.width;
  int align = blockAlign;
  if (display == kDisplayBlock) {
    const CssAlign own = StyleValue<CssAlign>(child->GetStyle(), CssProp::TextAlign);
    if (own.IsSet()) {
      align = own.GetValue();
      if (own.IsRight() || own.IsCenter()) result |= LayoutResult::NarrowerPossible;
    }
  }
  s.line.push_back(child);
  child->SetPosition(FloatPoint(0, s.lineTop + s.lineBaseline - baseline));
  if (align == kAlignRight) {
    s.rightViews.push_back(child);
    child->MoveBy(s.widthReached, 0);
    MoveViews(s.line, -w, 0);
  } else if (align == kAlignCenter) {
    s.centreViews.push_back(child);
    child->MoveBy((s.widthReached + s.x) / 2, 0);
    MoveViews(s.line, -w / 2, 0);
  } else {
    child->MoveBy(s.x, 0);
    s.leftViews.push_back(child);
  }
  s.x += w;
  if (s.x > s.widthReached) {
    const float grown = s.x - s.widthReached;
    MoveViews(s.rightViews, grown, 0);
    MoveViews(s.centreViews, grown / 2, 0);
    s.widthReached = s.x;
  }
  if (baseline > s.lineBaseline) {
    MoveViews(s.line, 0, baseline - s.lineBaseline);
    s.lineBaseline = baseline;
  }
  s.bottom = std::max(s.bottom, s.lineTop + s.lineBaseline - baseline + size.height);
  if (!s.reused) {
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(s.childCursor), child);
    NoteTreeChanged();
  }
  ++s.childCursor;
}

void BlockView::DropPending(FlowState& s) {
  if (s.pending == nullptr) return;
  if (s.reused && s.childCursor < m_children.size() && m_children[s.childCursor] == s.pending) {
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(s.childCursor));
  }
  delete s.pending;
  s.pending = nullptr;
  s.reused = false;
}

void BlockView::AddDroppedWarning() {
  DocViewContext* context = GetContext();
  if (context == nullptr) return;
  LayoutWarning warning;
  warning.code = 3;
  warning.row = GetNode() != nullptr ? GetNode()->GetRowNumber() : -1;
  warning.view = this;
  context->AddWarning(warning);
}

ViewList BlockView::TakeRemainder(FlowState& s) {
  s.splitNodeIndex = static_cast<uint32_t>(s.nodeCursor > 0 ? s.nodeCursor - 1 : 0);
  const auto from = m_children.begin() + static_cast<std::ptrdiff_t>(std::min(s.childCursor, m_children.size()));
  // One list of the right size: after the measuring pass the remainder holds
  // every view of the rest of the document.
  const bool pendingFirst = s.pending != nullptr && (from == m_children.end() || *from != s.pending);
  ViewList remainder;
  remainder.reserve(static_cast<size_t>(m_children.end() - from) + (pendingFirst ? 1 : 0));
  if (pendingFirst) remainder.push_back(s.pending);
  remainder.insert(remainder.end(), from, m_children.end());
  m_children.erase(from, m_children.end());
  s.pending = nullptr;
  return remainder;
}

}  // namespace Report
