#pragma once
// A table cell ("td") with its column span.

#include <cstdint>
#include <string>

#include "report/BaseNode.h"

namespace Report {

class TextNode;

class TableCellNode : public BaseNode {
 public:
  // An empty cell of span 1.
  TableCellNode() = default;
  // A cell holding one text node (an empty one for a null text).
  TableCellNode(const char16_t* text, uint16_t span);
  TableCellNode(const char16_t* text, const char16_t* classes, uint16_t span = 1);
  TableCellNode(const std::u16string& text, uint16_t span);
  TableCellNode(const std::u16string& text, const std::u16string& classes, uint16_t span = 1);

  // "td"
  const std::u16string& GetTagName() const override;
  uint16_t GetColSpan() const override { return m_colSpan; }

  // Deletes the cell's content and gives it one text node, which is answered.
  virtual TextNode* SetText(const std::u16string& text);
  virtual TextNode* SetText(const char16_t* text);

  void SetColSpan(uint16_t span) { m_colSpan = span; }

 private:
  uint16_t m_colSpan = 1;
};

}  // namespace Report
