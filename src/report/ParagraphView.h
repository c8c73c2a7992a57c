#pragma once
// The view of a paragraph ("p"): a block whose continuation is a paragraph too.

#include "report/BlockView.h"

namespace Report {

class ParagraphView : public BlockView {
 public:
  ParagraphView(INode* node, DocViewContext* context, IView* parent);

 protected:
  BlockView* CreateContinuation() const override;
};

}  // namespace Report
