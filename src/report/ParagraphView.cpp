/*
 * Gives a paragraph's continuation the same node, context and parent view as the piece before it.
 */
#include "report/ParagraphView.h"

namespace Report {

ParagraphView::ParagraphView(INode* node, DocViewContext* context, IView* parent)
    : BlockView(node, context, parent) {}

BlockView* ParagraphView::CreateContinuation() const {
  return new ParagraphView(GetNode(), GetContext(), GetParentView());
}

}  // namespace Report
