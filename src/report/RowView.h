#pragma once
// The view of a table row ("tr"). The table lays the row out and draws the
// grid; the row's own margins, borders, paddings and background are not used.

#include "report/BlockView.h"

namespace Report {

class RowView : public BlockView {
 public:
  RowView(INode* node, DocViewContext* context, IView* parent);

 protected:
  BlockView* CreateContinuation() const override;
};

}  // namespace Report
