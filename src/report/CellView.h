#pragma once
// The view of a table cell ("td"), also outside a table. Its content flows as
// in any block; its margins, borders and background are left to the table grid.

#include "report/BlockView.h"

namespace Report {

class CellView : public BlockView {
 public:
  CellView(INode* node, DocViewContext* context, IView* parent);

 protected:
  BlockView* CreateContinuation() const override;
};

}  // namespace Report
