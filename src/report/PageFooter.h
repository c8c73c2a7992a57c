#pragma once
// The footer of a page: the document's "pfoot" node, repeated on every page.

#include "report/BlockView.h"

namespace Report {

class PageFooter : public BlockView {
 public:
  PageFooter(INode* node, DocViewContext* context, IView* parent);

  // "pfoot", whatever the node.
  const std::u16string& GetTagName() const override;

 protected:
  BlockView* CreateContinuation() const override;
};

}  // namespace Report
