/*
 * Replaces the text of a text view with a variable's value, looked up anew at each GetText call.
 */
#include "report/FieldView.h"

namespace Report {

FieldView::FieldView(INode* node, DocViewContext* context, IView* parent)
    : TextView(node, context, parent) {}

std::u16string FieldView::GetText() const {
  return GetNode() != nullptr ? GetVariable(GetNode()->GetText()) : std::u16string();
}

// The continuation differs from this view only in its start.
TextView* FieldView::CreatePiece(size_t start) const {
  FieldView* piece = new FieldView(GetNode(), GetContext(), GetParentView());
  piece->SetStart(start);
  return piece;
}

}  // namespace Report
