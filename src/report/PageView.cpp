/*
 * Lays out one page at a time: first the style and page size, then header, footer and body, the
 * body getting the height the other two leave. Whatever does not fit moves into a new PageView,
 * which Layout returns as the next page; null means that no page follows. Paint relies on the
 * parts and sizes that Layout left behind, so Layout has to come first.
 */
#include "report/PageView.h"

#include <algorithm>

#include "report/CssPageSize.h"
#include "report/CssProperty.h"
#include "report/DocViewContext.h"
#include "report/DocumentNode.h"
#include "report/IBaseDevice.h"
#include "report/ICssStyle.h"
#include "report/PageBody.h"
#include "report/ViewStyle_p.h"
#include "report/VirtualNode.h"

namespace Report {

PageView::PageView(INode* node, DocViewContext* context, IView* parent)
    : BlockView(node, context, parent) {}

PageView::~PageView() {
  m_header.reset();
  m_body.reset();
  m_footer.reset();
}

const std::u16string& PageView::GetTagName() const {
  static const std::u16string kTag(u"@page");
  return kTag;
}

const CssNameList& PageView::GetClasses() const { return m_classes; }

// Gathers the class names the body asks for through "page-classes", then the node's own, and
// recomputes the style so that page rules matching them take effect.
void PageView::UpdatePageClasses() {
  m_classes.clear();
  // The walk covers every view still to be placed (the whole document on the
  // first page), so it is skipped when no rule sets "page-classes" at all.
  if (m_body != nullptr && GetContext() != nullptr &&
      GetContext()->SheetSetsProperty(CssProp::PageClasses)) {
    m_body->CollectPropertyStrings(CssProp::PageClasses, m_classes);
  }
  if (GetNode() != nullptr) {
    for (const std::u16string* name : GetNode()->GetClasses()) m_classes.push_back(Intern(*name));
  }
  UpdateStyle();
}

// A fixed size in the style replaces the given one; a bare orientation only turns it, so 600 by
// 800 with landscape becomes 800 by 600. Without a usable size the given one stands.
FloatSize PageView::PageSizeFor(const FloatSize& given) const {
  const char16_t* text = StyleText(GetStyle(), CssProp::Size);
  if (text == nullptr) return given;
  const CssPageSize size(text);
  if (!size.IsSet()) return given;
  if (!size.IsAuto()) return size.GetSize();
  const float longer = std::max(given.width, given.height);
  const float shorter = std::min(given.width, given.height);
  if (size.IsLandscape()) return FloatSize(longer, shorter);
  if (size.IsPortrait()) return FloatSize(shorter, longer);
  return given;
}

void PageView::TakeBody(IView* body) {
  m_body.reset(body);
  // A body split off an earlier page still names that page as its parent, so it is tied to this
  // one.
  if (body != nullptr) body->SetParent(this);
}

// Builds the part afresh from its node, unless it was carried over from the page before and must
// go on where it stopped. Answers the height it takes, 0 when it is missing or invisible, and
// leaves what did not fit in rest.
float PageView::LayoutPart(IBaseDevice& device, std::unique_ptr<IView>& part, bool carried, INode* node,
                           const FloatSize& room, int flags, std::unique_ptr<IView>& rest) {
  if (!carried) {
    part.reset();
    if (node != nullptr) part.reset(GetContext()->CreateView(node, this));
  }
  if (part == nullptr || !part->IsVisible()) return 0;
  // The part's result stays local, so the caller's result is written by the body alone.
  int own = 0;
  rest.reset(part->Layout(device, room, own, 0));
  // While measuring, the leftover is deleted, so Layout goes on to the body instead of opening
  // another page.
  if ((flags & LayoutFlags::PageMeasuring) != 0) rest.reset();
  return part->GetScaledSize().height;
}

IView* PageView::Layout(IBaseDevice& device, const FloatSize& pageSize, int& result, int flags) {
  if (GetStyle() == nullptr) return nullptr;
  SetSize(pageSize);
  // The order matters: the classes settle the style, the style gives the page size, and the
  // content size follows from that.
  UpdatePageClasses();
  SetSize(PageSizeFor(pageSize));
  const FloatSize content = GetContentSize();

  auto* document = dynamic_cast<DocumentNode*>(GetNode());
  DocViewContext* context = GetContext();
  if (document == nullptr || context == nullptr) return nullptr;

  std::unique_ptr<IView> headerRest;
  std::unique_ptr<IView> footerRest;
  const float headerHeight = LayoutPart(device, m_header, m_headerCarried, document->GetPageHeader(),
                                        content, flags, headerRest);
  // Cleared once used, so a repeated Layout builds the header anew from its node.
  m_headerCarried = false;
  float footerHeight = 0;
  if (headerRest == nullptr) {
    // Below the header, so a footer too tall for the page cannot cover it.
    const FloatSize room(content.width, std::max(0.0f, content.height - headerHeight));
    footerHeight = LayoutPart(device, m_footer, m_footerCarried, document->GetPageFooter(), room, flags,
                              footerRest);
  } else {
    m_footer.reset();
  }
  m_footerCarried = false;

  if (headerRest != nullptr || footerRest != nullptr) {
    // The rest of the header or footer opens the next page; the body starts there.
    auto* next = new PageView(GetNode(), context, GetParentView());
    next->AddPseudoClass(u"following-view");
    if (headerRest != nullptr) {
      next->m_header = std::move(headerRest);
      next->m_header->SetParent(next);
      next->m_headerCarried = true;
    }
    if (footerRest != nullptr) {
      next->m_footer = std::move(footerRest);
      next->m_footer->SetParent(next);
      next->m_footerCarried = true;
    }
    // The body moves on without being laid out, which leaves this page with none to paint.
    next->TakeBody(m_body.release());
    return next;
  }

  if (m_body == nullptr) m_body = std::make_unique<PageBody>(document, context, this);
  if (!m_body->IsVisible()) return nullptr;
  // With a content height of 700, a header of 50 and a footer of 30, the body gets 620.
  const FloatSize room(content.width, content.height - headerHeight - footerHeight);
  IView* rest = m_body->Layout(device, room, result, flags);
  if (rest == nullptr) return nullptr;
  // A cancelled layout deletes the rest, which ends the chain of pages here.
  if (context->IsCancelled()) {
    delete rest;
    return nullptr;
  }
  ViewList list{rest};
  return SplitRemainder(list);
}

// Takes over the views: the first becomes the next page's body, the others are deleted, and the
// list is emptied so that nobody frees them again.
IView* PageView::SplitRemainder(ViewList& views) {
  auto* next = new PageView(GetNode(), GetContext(), GetParentView());
  next->AddPseudoClass(u"following-view");
  if (!views.empty()) {
    next->TakeBody(views.front());
    for (size_t i = 1; i < views.size(); ++i) delete views[i];
  }
  views.clear();
  return next;
}

void PageView::Paint(IBaseDevice& device) {
  RegisterLinks(device);
  BeginPaint(device);
  const float contentHeight = GetContentSize().height;
  float headerHeight = 0;
  if (m_header != nullptr && m_header->IsVisible()) {
    m_header->Paint(device);
    headerHeight = m_header->GetScaledSize().height;
    // Moves the origin below the header for the body.
    device.SetTransform(1, 0, 0, 1, 0, headerHeight);
  }
  if (m_body != nullptr) m_body->Paint(device);
  if (m_footer != nullptr && m_footer->IsVisible()) {
    const float footerHeight = m_footer->GetScaledSize().height;
    // This move counts from the one made below the header, hence the header height is taken off:
    // with 700, 50 and 30 it is 620, which puts the footer's top at 670 and its bottom at 700.
    device.SetTransform(1, 0, 0, 1, 0, contentHeight - headerHeight - footerHeight);
    m_footer->Paint(device);
  }
  device.RestoreState();
}

}  // namespace Report
