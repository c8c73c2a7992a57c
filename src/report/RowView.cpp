#include "report/RowView.h"

namespace Report {

RowView::RowView(INode* node, DocViewContext* context, IView* parent)
    : BlockView(node, context, parent) {
  SetSuppressedParts(SuppressMargins | SuppressBorders | SuppressPaddings | SuppressBackground);
}

BlockView* RowView::CreateContinuation() const {
  return new RowView(GetNode(), GetContext(), GetParentView());
}

}  // namespace Report
