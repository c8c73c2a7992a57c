#pragma once
// A paragraph ("p"). The constructors taking a text add one text node child.

#include <string>

#include "report/BaseNode.h"

namespace Report {

class ParagraphNode : public BaseNode {
 public:
  ParagraphNode() = default;
  // A null text adds no child.
  explicit ParagraphNode(const char16_t* text, const char16_t* classes = nullptr);
  explicit ParagraphNode(const std::u16string& text, const std::u16string& classes = {});

  // "p"
  const std::u16string& GetTagName() const override;
};

}  // namespace Report
