#pragma once
// A line break ("br"), visited as an empty element.

#include <string>

#include "report/BaseNode.h"

namespace Report {

class LineBreakNode : public BaseNode {
 public:
  LineBreakNode() = default;
  explicit LineBreakNode(const char16_t* classes) : BaseNode(classes) {}
  explicit LineBreakNode(const std::u16string& classes) : BaseNode(classes) {}

  // "br"
  const std::u16string& GetTagName() const override;
  void Accept(IDocVisitor& visitor) const override;
};

}  // namespace Report
