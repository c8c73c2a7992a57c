/*
 * Turns a document node into a list of laid-out pages and paints them by number. Both Paginate
 * forms end in PaginateDrawing, which drops the old pages, measures the first page, then lays out
 * one page after another until a layout answers no further page. The pages have the root view as
 * parent, which carries the page size and the shared page total. The context is asked for a cancel
 * around each layout.
 */
#include "report/DocView.h"

#include <string>

#include "report/DocViewContext.h"
#include "report/INode.h"
#include "report/IView.h"
#include "report/NodeClassPool.h"
#include "report/NodeCounter.h"
#include "report/PageView.h"
#include "report/VirtualNodeView.h"

namespace Report {

namespace {

std::u16string PageNumberText(int number) {
  const std::string digits = std::to_string(number);
  std::u16string text(1, u'-');
  text.append(digits.begin(), digits.end());
  text += u'-';
  return text;
}

}  // namespace

DocView::DocView(INode* document, DocViewContext* context)
    : m_root(std::make_unique<VirtualNodeView>(u"body", context, nullptr)),
      m_document(document),
      m_context(context) {
  NodeClassPool::ForViews().AddUser();
  if (context != nullptr && document != nullptr) {
    NodeCounter counter;
    document->Accept(counter);
    context->SetProgressTotal(static_cast<float>(counter.GetCount()));
  }
}

DocView::~DocView() {
  // The pages go before the root they were given as parent, and the pool loses its user last.
  ClearPages();
  m_root.reset();
  NodeClassPool::ForViews().ReleaseUser();
}

void DocView::Cancel() {
  if (m_context != nullptr) m_context->Cancel();
}

void DocView::ClearPages() { m_pages.clear(); }

bool DocView::HasPage(int page) const { return page >= 1 && page <= GetPageCount(); }

PageView* DocView::GetPage(int page) const {
  // Page 1 is entry 0. A page in range can still be null: after PaginateDrawing has drawn five
  // pages, HasPage(2) is true but its view was freed.
  return HasPage(page) ? m_pages[static_cast<size_t>(page - 1)].get() : nullptr;
}

IView* DocView::GetRootView() const { return m_root.get(); }

void DocView::DrawPage(IBaseDevice& device, int page) {
  if (PageView* view = GetPage(page)) view->Paint(device);
}

void DocView::DrawPage(IBaseDevice* device, int page) {
  if (device != nullptr) DrawPage(*device, page);
}

bool DocView::Paginate(IBaseDevice* device, const FloatSize& pageSize, int flags) {
  return device != nullptr && Paginate(*device, pageSize, flags);
}

FloatSize DocView::GetPageSize(int page) const {
  const PageView* view = GetPage(page);
  return view != nullptr ? view->GetScaledSize() : FloatSize();
}

bool DocView::Paginate(IBaseDevice& device, const FloatSize& pageSize, int flags) {
  return PaginateDrawing(device, pageSize, flags, nullptr);
}

bool DocView::PaginateDrawing(IBaseDevice& device, const FloatSize& pageSize, int flags,
                              const std::function<bool(int page)>& draw) {
  if (m_context != nullptr) m_context->SetProgressDone(0);
  ClearPages();
  m_pageSize = pageSize;
  m_root->SetSize(pageSize);
  auto cancelled = [this]() { return m_context != nullptr && m_context->IsCancelled(); };

  auto page = std::make_unique<PageView>(m_document, m_context, m_root.get());
  {
    int result = 0;
    // A continuation answered by the measuring pass is deleted at once; the same page object is
    // laid out again in the loop.
    std::unique_ptr<IView> rest(page->Layout(device, pageSize, result, flags | LayoutFlags::PageMeasuring));
  }
  page->AddPseudoClass(u"first-view");

  int number = m_firstPageNumber;
  size_t forgotten = 0;
  while (page != nullptr) {
    PageView* current = page.get();
    m_pages.push_back(std::move(page));
    if (cancelled()) break;
    const std::u16string text = PageNumberText(number);
    // Overwritten for each page: with a first number of 5 and three pages the root ends at "-7-",
    // the last number and not the count.
    m_root->SetLocalVariable(u"total-pages", text);
    current->SetLocalVariable(u"page-nr", text);
    int result = 0;
    IView* next = current->Layout(device, pageSize, result, flags);
    // A continuation that is not a PageView ends the loop and is deleted here, as the failed cast
    // leaves page owning nothing.
    page.reset(dynamic_cast<PageView*>(next));
    if (page == nullptr) delete next;
    ++number;
    if (draw && !cancelled()) {
      const int drawn = GetPageCount();
      // With three pages laid out, entry 1 (page 2) is freed before page 3 is drawn. The empty
      // entry stays, so the count and later page numbers hold.
      if (drawn >= 2 && m_pages[static_cast<size_t>(drawn - 2)] != nullptr) {
        // The warnings keep no pointer to the views that go (those before
        // the mark were let go of before).
        if (m_context != nullptr) {
          m_context->ForgetWarningViewsFrom(forgotten);
          forgotten = m_context->GetWarningCount();
        }
        m_pages[static_cast<size_t>(drawn - 2)].reset();
      }
      if (!draw(drawn)) {
        ClearPages();
        return false;
      }
    }
  }

  if (cancelled()) {
    // A partial document must not reach a printer or a file.
    ClearPages();
    return false;
  }
  return true;
}

}  // namespace Report
