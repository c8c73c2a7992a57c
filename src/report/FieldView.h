#pragma once
// The view of a field ("field"): shows the value of the view variable named by
// the node's text, such as "page-nr" or "total-pages"; an unknown name shows
// "{" + name + "}". A field that wraps continues as a field, so every piece
// shows the variable's value.

#include "report/TextView.h"

namespace Report {

class FieldView : public TextView {
 public:
  FieldView(INode* node, DocViewContext* context, IView* parent);

  std::u16string GetText() const override;

 protected:
  TextView* CreatePiece(size_t start) const override;
};

}  // namespace Report
