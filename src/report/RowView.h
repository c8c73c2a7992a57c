#pragma once
// The view of a table row ("tr"). The table lays the row out and draws the
// grid; the row's own margins, borders, paddings and background are not used.
//
// A row made for its view alone (a long table's row made when the layout
// reaches it, see TableRowSource) is held by the view and by its
// continuations, and goes with the last of them, after their cells' views.

#include <memory>

#include "report/BlockView.h"

namespace Report {

class RowView : public BlockView {
 public:
  RowView(INode* node, DocViewContext* context, IView* parent);
  ~RowView() override;

  // The view's own node (the one it was made for), held as long as the view
  // or a continuation of it lives.
  void HoldNode(std::shared_ptr<INode> node);

 protected:
  BlockView* CreateContinuation() const override;

 private:
  std::shared_ptr<INode> m_heldNode;
};

}  // namespace Report
