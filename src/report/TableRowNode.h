#pragma once
// A table row ("tr") and the cells producers add to it.

#include <cstdint>
#include <string>

#include "report/BaseNode.h"

namespace Report {

class TableCellNode;

class TableRowNode : public BaseNode {
 public:
  TableRowNode() = default;
  explicit TableRowNode(const char16_t* classes) : BaseNode(classes) {}
  explicit TableRowNode(const std::u16string& classes) : BaseNode(classes) {}

  // "tr"
  const std::u16string& GetTagName() const override;

  // A cell of the span holding one text node (an empty one for a null text).
  virtual TableCellNode* AddCell(const std::u16string& text, const std::u16string& classes = {},
                                 uint16_t span = 1);
  virtual TableCellNode* AddCell(const char16_t* text, const char16_t* classes = nullptr,
                                 uint16_t span = 1);
  // A cell of span 1 without content.
  virtual TableCellNode* AddCell();
};

}  // namespace Report
