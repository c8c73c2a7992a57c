/*
 * Adds only a fixed tag name to BaseNode: the constructors hand their classes straight to the
 * base, and no state is kept here.
 */
#pragma once
// A block container ("div").

#include <string>

#include "report/BaseNode.h"

namespace Report {

class SectionNode : public BaseNode {
 public:
  SectionNode() = default;
  explicit SectionNode(const char16_t* classes) : BaseNode(classes) {}
  explicit SectionNode(const std::u16string& classes) : BaseNode(classes) {}

  // "div"
  const std::u16string& GetTagName() const override;
};

}  // namespace Report
