#include "report/CellView.h"

namespace Report {

CellView::CellView(INode* node, DocViewContext* context, IView* parent)
    : BlockView(node, context, parent) {
  SetSuppressedParts(SuppressMargins | SuppressBorders | SuppressBackground);
}

BlockView* CellView::CreateContinuation() const {
  return new CellView(GetNode(), GetContext(), GetParentView());
}

}  // namespace Report
