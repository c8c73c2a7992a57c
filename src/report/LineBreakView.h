#pragma once
// The view of a line break ("br"). It lays out nothing; the default rule gives
// "br" "line-break-before: always", so the block flow starts a new line at it.

#include "report/BlockView.h"

namespace Report {

class LineBreakView : public BlockView {
 public:
  LineBreakView(INode* node, DocViewContext* context, IView* parent);

  // Size 0, 0 and no continuation.
  IView* Layout(IBaseDevice& device, const FloatSize& available, int& result,
                int flags) override;
  // Deletes the views; answers null.
  IView* SplitRemainder(ViewList& views) override;
};

}  // namespace Report
