/*
 * Takes part in the block flow with no extent of its own, and never hands on a rest to lay out.
 */
#include "report/LineBreakView.h"

namespace Report {

LineBreakView::LineBreakView(INode* node, DocViewContext* context, IView* parent)
    : BlockView(node, context, parent) {}

IView* LineBreakView::Layout(IBaseDevice&, const FloatSize&, int&, int) {
  SetSize(FloatSize());
  return nullptr;
}

IView* LineBreakView::SplitRemainder(ViewList& views) {
  // The list passes ownership, so dropping the views means deleting them here.
  for (IView* view : views) delete view;
  views.clear();
  return nullptr;
}

}  // namespace Report
