#include "report/BlockView.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "report/CssEnumValues.h"
#include "report/CssLength.h"
#include "report/CssProperty.h"
#include "report/DocViewContext.h"
#include "report/IBaseDevice.h"
#include "report/ICssStyle.h"
#include "report/ViewStyle_p.h"

namespace Report {

BlockView::BlockView(INode* node, DocViewContext* context, IView* parent)
    : BoxView(node, context, parent) {}

BlockView::~BlockView() {
  for (IView* child : m_children) delete child;
}

// --- Children ---

void BlockView::AppendChild(IView* view) {
  if (view == nullptr) return;
  view->SetParent(this);
  m_children.push_back(view);
  NoteTreeChanged();
}

ViewList& BlockView::GetChildList() {
  // The caller may add views.
  NoteTreeChanged();
  return m_children;
}

void BlockView::AdoptViews(ViewList& views, BlockView* from) {
  // Views that `from` still lists must leave its list as AppendChild does;
  // those it already gave up (the flow takes the remainder out of its list)
  // need no search of it. Its list is set aside meanwhile, so the
  // re-parenting finds it empty.
  bool anyListed = false;
  if (from != nullptr && from != this && !from->m_children.empty()) {
    std::unordered_set<const IView*> listed(from->m_children.begin(), from->m_children.end());
    for (const IView* view : views) {
      if (listed.count(view) != 0) {
        anyListed = true;
        break;
      }
    }
  }
  ViewList setAside;
  if (from != nullptr && from != this && !anyListed) setAside.swap(from->m_children);
  for (IView* view : views) {
    if (view != nullptr) view->SetParent(this);
  }
  if (from != nullptr && from != this && !anyListed) setAside.swap(from->m_children);
  // The list itself changes hands when this view has none yet.
  if (m_children.empty()) {
    m_children.swap(views);
    m_children.erase(std::remove(m_children.begin(), m_children.end(), nullptr), m_children.end());
  } else {
    for (IView* view : views) {
      if (view != nullptr) m_children.push_back(view);
    }
  }
  views.clear();
  NoteTreeChanged();
}

void BlockView::RemoveChild(IView* view) {
  // Children are mostly taken from the end.
  auto found = std::find(m_children.rbegin(), m_children.rend(), view);
  if (found != m_children.rend()) m_children.erase(std::next(found).base());
}

void BlockView::MoveViews(const ViewList& views, float dx, float dy) {
  for (IView* view : views) view->MoveBy(dx, dy);
}

void BlockView::InvalidateLayout() {
  // Variables and named content invalidate a whole continuation with all the
  // views still to be placed, page after page: nothing to do again while
  // every view of the tree still needs its layout.
  if (TreeNeedsLayout()) return;
  SetNeedsLayout(true);
  for (IView* child : m_children) child->InvalidateLayout();
  SetTreeNeedsLayout();
}

void BlockView::RegisterContent(bool recursive) {
  AbstractView::RegisterContent(recursive);
  if (!recursive) return;
  for (IView* child : m_children) child->RegisterContent(true);
}

void BlockView::CollectPropertyStrings(int propertyId, CssNameList& list) const {
  AbstractView::CollectPropertyStrings(propertyId, list);
  for (const IView* child : m_children) child->CollectPropertyStrings(propertyId, list);
}

// --- Breaks: also those of the first or last child ---

bool BlockView::ColumnBreakAfter() const {
  return AbstractView::ColumnBreakAfter() ||
         (!m_children.empty() && m_children.back()->ColumnBreakAfter());
}

bool BlockView::PageBreakAfter() const {
  return AbstractView::PageBreakAfter() ||
         (!m_children.empty() && m_children.back()->PageBreakAfter());
}

bool BlockView::ColumnBreakBefore() const {
  return AbstractView::ColumnBreakBefore() ||
         (!m_children.empty() && m_children.front()->ColumnBreakBefore());
}

bool BlockView::PageBreakBefore() const {
  return AbstractView::PageBreakBefore() ||
         (!m_children.empty() && m_children.front()->PageBreakBefore());
}

// --- Geometry ---

float BlockView::GetBaseline(IBaseDevice& device) const {
  const float top = GetContentRect().Top();
  if (m_children.empty()) return GetScale() * top;
  const IView* first = m_children.front();
  return GetScale() * (top + first->GetPosition().y + first->GetBaseline(device));
}

float BlockView::GetLastBaseline(IBaseDevice& device) const {
  const float top = GetContentRect().Top();
  if (m_children.empty()) return GetScale() * top;
  const IView* last = m_children.back();
  return GetScale() * (top + last->GetPosition().y + last->GetLastBaseline(device));
}

FloatSize BlockView::GetChildrenExtent() const {
  if (GetStyle() == nullptr || m_children.empty()) return FloatSize();
  const DocViewContext* context = GetContext();
  float minX = 3.4e38f, minY = 3.4e38f, maxX = 0, maxY = 0;
  bool any = false;
  for (const IView* child : m_children) {
    if (context != nullptr && context->IsCancelled()) break;
    const FloatPoint position = child->GetPosition();
    const FloatSize size = child->GetScaledSize();
    minX = std::min(minX, position.x);
    minY = std::min(minY, position.y);
    maxX = std::max(maxX, position.x + size.width);
    maxY = std::max(maxY, position.y + size.height);
    any = true;
  }
  if (!any) return FloatSize();
  return FloatSize(maxX - minX, maxY - minY);
}

// --- Splitting ---

BlockView* BlockView::CreateContinuation() const {
  return new BlockView(GetNode(), GetContext(), GetParentView());
}

IView* BlockView::SplitRemainder(ViewList& views) {
  BlockView* piece = CreateContinuation();
  piece->AddPseudoClass(u"following-view");
  piece->AdoptViews(views, this);
  views.clear();
  return piece;
}

// --- Layout ---

namespace {

// Flow states whose lists keep their room: every layout of a long table's
// cells would otherwise allocate and free the same small lists. One stack per
// thread, as layouts nest.
thread_local std::vector<std::unique_ptr<BlockView::FlowState>> t_spareFlowStates;

// Lists grown past this are not kept.
constexpr size_t kKeptRoom = 256;

template <class List>
void EmptyInto(List& from, List& to) {
  from.clear();
  if (from.capacity() <= kKeptRoom) to.swap(from);
}

}  // namespace

BlockView::FlowStateLease::FlowStateLease() {
  if (t_spareFlowStates.empty()) {
    m_state = std::make_unique<FlowState>();
  } else {
    m_state = std::move(t_spareFlowStates.back());
    t_spareFlowStates.pop_back();
  }
}

BlockView::FlowStateLease::~FlowStateLease() {
  // A flow always hands its pending view on before it returns; one still
  // pending here was made for a layout that threw (an error of the output)
  // and belongs to nobody unless it is a child that was kept.
  if (m_state->pending != nullptr && !m_state->reused) delete m_state->pending;
  // A fresh state that keeps the lists' room.
  FlowState fresh;
  EmptyInto(m_state->line, fresh.line);
  EmptyInto(m_state->leftViews, fresh.leftViews);
  EmptyInto(m_state->centreViews, fresh.centreViews);
  EmptyInto(m_state->rightViews, fresh.rightViews);
  EmptyInto(m_state->ownNodes, fresh.ownNodes);
  *m_state = std::move(fresh);
  t_spareFlowStates.push_back(std::move(m_state));
}

float BlockView::HangingIndent(float availableWidth) const {
  const CssLength indent = StyleValue<CssLength>(GetStyle(), CssProp::HangingIdent);
  if (indent.IsPercent()) return indent.GetValue() * availableWidth;
  if (indent.IsEm()) return indent.GetValue() * GetFontSize();
  if (indent.IsAbsolute()) return indent.GetValue();
  return 0;
}

IView* BlockView::Layout(IBaseDevice& device, const FloatSize& available, int& result,
                         int flags) {
  const ICssStyle* style = GetStyle();
  if (style == nullptr) return nullptr;
  const int givenFlags = flags;
  FloatSize size = available;

  const CssOverflow overflow = DocViewContext::StyleFactsOf(GetContext(), style).overflow;
  if (overflow.IsHidden()) {
    flags &= ~LayoutFlags::ShrinkWidth;
    flags |= LayoutFlags::Clip;
    if (available.height > 0) flags &= ~LayoutFlags::UnlimitedHeight;
  } else if (overflow.IsShrink()) {
    if ((flags & LayoutFlags::ShrinkSecondPass) != 0) {
      flags |= LayoutFlags::Clip;
      flags &= ~LayoutFlags::UnlimitedHeight;
    } else {
      // A first pass measures the content at full size.
      flags |= LayoutFlags::UnlimitedHeight;
      flags &= ~LayoutFlags::Clip;
      SetScale(1.0f);
    }
    flags &= ~LayoutFlags::ShrinkWidth;
  }

  const float scale = GetScale();
  const CssLength width = ResolveHorizontalLength(*style->GetWidth());
  const bool autoWidth = !width.IsSet() || width.IsAuto();
  if (!autoWidth) {
    flags &= ~(LayoutFlags::MeasurePreferred | LayoutFlags::ShrinkWidth);
    size.width = width.GetValue() / scale;
  } else if (style->GetDisplay()->IsInline()) {
    flags |= LayoutFlags::ShrinkWidth;
  }
  const CssLength height = ResolveVerticalLength(*style->GetHeight());
  const bool autoHeight = !height.IsSet() || height.IsAuto();
  if (!autoHeight && !overflow.IsShrink()) {
    flags &= ~LayoutFlags::UnlimitedHeight;
    size.height = height.GetValue() / scale;
  }
  SetSize(size);

  FlowStateLease lease;
  FlowState& state = *lease;
  state.available = GetContentRect(size).Size();
  state.flags = flags;
  ViewList remainder = FlowChildren(state, device, result);
  IView* continuation = nullptr;
  if (!remainder.empty()) {
    const DocViewContext* context = GetContext();
    if (context != nullptr && context->IsCancelled()) {
      for (IView* view : remainder) delete view;
    } else {
      continuation = SplitRemainder(remainder);
      if (auto* piece = dynamic_cast<BlockView*>(continuation)) piece->SetNodeHint(state.splitNodeIndex);
    }
  }

  const FloatSize outer = GetOuterSize(GetChildrenExtent());
  if ((flags & (LayoutFlags::MeasureMinimum | LayoutFlags::ShrinkWidth)) != 0) {
    size.width = outer.width;
  }
  if (autoHeight) size.height = outer.height;
  SetSize(size);

  if (overflow.IsShrink()) {
    FloatSize room(autoWidth ? available.width : width.GetValue(),
                   autoHeight ? available.height : height.GetValue());
    const bool secondPass = ComputeShrinkScale(room) &&
                            (givenFlags & LayoutFlags::ShrinkSecondPass) == 0;
    if (secondPass) {
      delete continuation;
      const float factor = GetScale();
      const FloatSize scaled(available.width / factor, available.height / factor);
      return Layout(device, scaled, result, givenFlags | LayoutFlags::ShrinkSecondPass);
    }
  }

  PublishNamedContent();

  if ((flags & LayoutFlags::MeasureMinimum) != 0) {
    SetMinWidth(size.width);
    if ((result & LayoutResult::NarrowerPossible) == 0) SetMaxWidth(size.width);
  } else if ((flags & LayoutFlags::MeasurePreferred) != 0) {
    SetMaxWidth(size.width + ((result & LayoutResult::NarrowerPossible) != 0 ? 1.0f : 0.0f));
  }
  return continuation;
}

bool BlockView::ComputeShrinkScale(const FloatSize& roomSize) {
  const FloatSize natural = GetContentSize();
  const FloatSize room = GetContentRect(roomSize).Size();
  float scale = GetScale();
  bool secondPass = false;
  if (room.width > 0 && room.width < natural.width) scale = room.width / natural.width;
  if (room.height > 0 && natural.height > room.height) {
    scale = std::min(scale, room.height / natural.height);
    secondPass = true;
  }
  if (scale != 1.0f) {
    // "overflow-shrink-max" is the smallest factor allowed.
    const CssLength smallest = StyleValue<CssLength>(GetStyle(), CssProp::OverflowShrinkMax);
    if (smallest.IsAbsolute() && smallest.GetValue() > scale) scale = smallest.GetValue();
  }
  SetScale(scale);
  return secondPass;
}

// --- Painting ---

void BlockView::Paint(IBaseDevice& device) {
  RegisterLinks(device);
  BeginPaint(device);
  for (IView* child : m_children) child->Paint(device);
  device.RestoreState();
}

}  // namespace Report
