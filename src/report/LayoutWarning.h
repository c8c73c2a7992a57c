#pragma once
// A warning of the layout: content that did not fit.
//
// Codes: 2 a text did not fit and was clipped, 3 a piece of content did not fit
// even alone and was dropped, 4 letters that no installed font has (the PDF
// output: its text holds them, its pages cannot show them; the text is the
// letters). The row is the source data row of the node
// (INode::GetRowNumber), -1 when none.

#include "foundation/CStringW.h"

#include <string>
#include <vector>

namespace Report {

class IView;

inline constexpr int kWarningLettersWithoutFont = 4;

struct LayoutWarning {
  int code = 0;
  int row = -1;
  const IView* view = nullptr;  // the view concerned; may be null
  CStringW text;
};

// The warnings of an output with, after them, the one that names the letters
// no installed font could draw (missing: as the device names them; nothing
// is added when it is empty). The PDF output and the preview report them
// the same way.
inline std::vector<LayoutWarning> WithMissingLetters(std::vector<LayoutWarning> warnings,
                                                     const std::u16string& missing) {
  if (!missing.empty()) {
    LayoutWarning letters;
    letters.code = kWarningLettersWithoutFont;
    letters.text = CStringW(missing.c_str());
    warnings.push_back(letters);
  }
  return warnings;
}

}  // namespace Report
