#pragma once
// The pages of a document laid out for one device and one page size.
//
// Paginate lays the first page out twice: once as a measuring pass (no page
// breaks, no height limit: every view is made and measured, so table columns
// see all rows), then for real; every later page is the continuation the
// previous page's layout answered. Pages number themselves through the view
// variables "page-nr" (on each page) and "total-pages" (on the root, so every
// page reads the last page's number), both written "-" number "-".
//
// Cancel: a cancelled pagination keeps no pages and Paginate answers false,
// so no output prints or saves a partial document.
//
// Ownership: the DocView owns its root view and its pages; the document and
// the context are not owned and must outlive the pages (views compute their
// styles and variables through the context).

#include <functional>
#include <memory>
#include <vector>

#include "foundation/FloatGeometry.h"

namespace Report {

class DocViewContext;
class IBaseDevice;
class INode;
class IView;
class PageView;
class VirtualNodeView;

class DocView {
 public:
  // Counts the document's nodes into the context's progress total. The pages
  // show a DocumentNode's header, body and footer; any other node gives
  // empty pages.
  DocView(INode* document, DocViewContext* context);
  virtual ~DocView();
  DocView(const DocView&) = delete;
  DocView& operator=(const DocView&) = delete;

  virtual void Cancel();
  // Paints page n (1-based); nothing for a number out of range.
  virtual void DrawPage(IBaseDevice& device, int page);
  virtual INode* GetDocument() const { return m_document; }
  virtual bool HasPage(int page) const;
  virtual void SetFirstPageNumber(int number) { m_firstPageNumber = number; }
  // Deletes the previous pages and lays the document out; false (and no
  // pages) when the layout was cancelled.
  virtual bool Paginate(IBaseDevice& device, const FloatSize& pageSize, int flags);
  virtual int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  // Lays the document out as Paginate does, but hands each page to draw (its
  // number) as soon as it is laid out, and frees the page before it once the
  // next one is laid out (a continuation may point into the page before it
  // until then), so only two pages' views live at a time. Only for documents
  // whose pages show nothing that a later page changes (no "total-pages");
  // draw answers false to stop. Afterwards the pages are counted but only the
  // last one is kept; false when cancelled or stopped.
  bool PaginateDrawing(IBaseDevice& device, const FloatSize& pageSize, int flags,
                       const std::function<bool(int page)>& draw);

  // The same for a device given by pointer; nothing (false) without one.
  void DrawPage(IBaseDevice* device, int page);
  bool Paginate(IBaseDevice* device, const FloatSize& pageSize, int flags);

  // The scaled size of page n; 0, 0 out of range.
  FloatSize GetPageSize(int page) const;
  void ClearPages();
  // The page (1-based); null out of range.
  PageView* GetPage(int page) const;
  IView* GetRootView() const;
  int GetFirstPageNumber() const { return m_firstPageNumber; }

 private:
  std::unique_ptr<VirtualNodeView> m_root;
  INode* m_document;
  int m_firstPageNumber = 1;
  DocViewContext* m_context;
  FloatSize m_pageSize;
  std::vector<std::unique_ptr<PageView>> m_pages;
};

}  // namespace Report
