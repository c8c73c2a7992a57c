#pragma once
// A warning of the layout: content that did not fit.
//
// Codes: 2 a text did not fit and was clipped, 3 a piece of content did not fit
// even alone and was dropped. The row is the source data row of the node
// (INode::GetRowNumber), -1 when none.

#include "foundation/CStringW.h"

namespace Report {

class IView;

struct LayoutWarning {
  int code = 0;
  int row = -1;
  const IView* view = nullptr;  // the view concerned; may be null
  CStringW text;
};

}  // namespace Report
