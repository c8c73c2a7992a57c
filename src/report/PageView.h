#pragma once
// One page of a laid-out document ("@page"): a header, a body and a footer.
//
// The page takes its size and margins from the "@page" rules that match it;
// its classes are those the content asks for ("page-classes" of the body and
// its descendants) followed by the document's own, so rules such as
// "@page.landscape" pick the pages they apply to. Header and footer are made
// afresh by every page's layout from the document's "phead" and "pfoot"
// nodes, so every page repeats them; the body continues from page to page.
//
// A header or footer taller than the page is not cut: the page shows what
// fits of it, the rest opens the next page in its place, and the body starts
// on the first page that has room below the header.

#include <memory>

#include "report/BlockView.h"

namespace Report {

class PageView : public BlockView {
 public:
  PageView(INode* node, DocViewContext* context, IView* parent);
  ~PageView() override;

  // "@page"
  const std::u16string& GetTagName() const override;
  // The page's own class list (see UpdatePageClasses).
  const CssNameList& GetClasses() const override;
  // Lays the page out in the page size (unless its "size" rule says
  // otherwise) and answers the next page, or null when everything fitted.
  IView* Layout(IBaseDevice& device, const FloatSize& pageSize, int& result, int flags) override;
  void Paint(IBaseDevice& device) override;
  // A new page whose body is the first view of the list (the others are deleted).
  IView* SplitRemainder(ViewList& views) override;

  // Recollects the classes asked for by the body and the document, and
  // recomputes the page's style.
  virtual void UpdatePageClasses();

  IView* GetHeader() const { return m_header.get(); }
  IView* GetBody() const { return m_body.get(); }
  IView* GetFooter() const { return m_footer.get(); }

 private:
  // The page's size from the "size" rule, else the given size.
  FloatSize PageSizeFor(const FloatSize& given) const;
  // Lays out a carried piece, or a fresh view of the node; answers its
  // height and keeps a continuation in *rest (deleted when measuring).
  float LayoutPart(IBaseDevice& device, std::unique_ptr<IView>& part, bool carried, INode* node,
                   const FloatSize& room, int flags, std::unique_ptr<IView>& rest);
  void TakeBody(IView* body);

  std::unique_ptr<IView> m_header;
  std::unique_ptr<IView> m_footer;
  std::unique_ptr<IView> m_body;
  CssNameList m_classes;
  // Header or footer pieces carried over from the previous page.
  bool m_headerCarried = false;
  bool m_footerCarried = false;
};

}  // namespace Report
