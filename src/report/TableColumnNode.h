#pragma once
// A table column ("col"): it lives in its table's column list, not among the
// table's children, and is visited as an empty element.

#include <string>

#include "report/BaseNode.h"

namespace Report {

class TableColumnNode : public BaseNode {
 public:
  TableColumnNode() = default;
  explicit TableColumnNode(const char16_t* classes) : BaseNode(classes) {}
  explicit TableColumnNode(const std::u16string& classes) : BaseNode(classes) {}

  // "col"
  const std::u16string& GetTagName() const override;
  void Accept(IDocVisitor& visitor) const override;
};

}  // namespace Report
