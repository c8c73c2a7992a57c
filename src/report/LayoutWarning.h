#pragma once
// A warning of the layout: content that did not fit.
//
// Codes: 2 a text did not fit and was clipped, 3 a piece of content did not fit
// even alone and was dropped, 4 letters that no installed font has (the PDF
// output: its text holds them, its pages cannot show them; the text is the
// letters). The row is the source data row of the node
// (INode::GetRowNumber), -1 when none.

#include "foundation/CStringW.h"

namespace Report {

class IView;

inline constexpr int kWarningLettersWithoutFont = 4;

struct LayoutWarning {
  int code = 0;
  int row = -1;
  const IView* view = nullptr;  // the view concerned; may be null
  CStringW text;
};

}  // namespace Report
