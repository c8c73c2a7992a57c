#pragma once
// The header of a page: the document's "phead" node, repeated on every page.

#include "report/BlockView.h"

namespace Report {

class PageHeader : public BlockView {
 public:
  PageHeader(INode* node, DocViewContext* context, IView* parent);

  // "phead", whatever the node.
  const std::u16string& GetTagName() const override;

 protected:
  BlockView* CreateContinuation() const override;
};

}  // namespace Report
