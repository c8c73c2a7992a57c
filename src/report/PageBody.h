#pragma once
// The body of a page: its node is the document, so it shows the document's children.

#include "report/BlockView.h"

namespace Report {

class PageBody : public BlockView {
 public:
  PageBody(INode* node, DocViewContext* context, IView* parent);

  // "pbody", whatever the node.
  const std::u16string& GetTagName() const override;

 protected:
  BlockView* CreateContinuation() const override;
};

}  // namespace Report
