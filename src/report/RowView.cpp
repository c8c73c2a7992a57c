#include "report/RowView.h"

#include <utility>

namespace Report {

RowView::RowView(INode* node, DocViewContext* context, IView* parent)
    : BlockView(node, context, parent) {
  SetSuppressedParts(SuppressMargins | SuppressBorders | SuppressPaddings | SuppressBackground);
}

RowView::~RowView() {
  if (m_heldNode == nullptr) return;
  // The cells' views refer to the cells of the held row: they go first.
  ViewList& children = OwnChildList();
  for (IView* child : children) delete child;
  children.clear();
}

void RowView::HoldNode(std::shared_ptr<INode> node) {
  m_heldNode = std::move(node);
}

BlockView* RowView::CreateContinuation() const {
  auto* piece = new RowView(GetNode(), GetContext(), GetParentView());
  piece->m_heldNode = m_heldNode;
  return piece;
}

}  // namespace Report
