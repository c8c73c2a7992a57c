#include "report/TableCellNode.h"

#include "report/TextNode.h"

namespace Report {

TableCellNode::TableCellNode(const char16_t* text, uint16_t span)
    : TableCellNode(text, nullptr, span) {}

TableCellNode::TableCellNode(const char16_t* text, const char16_t* classes, uint16_t span)
    : BaseNode(classes), m_colSpan(span) {
  AppendChild(new TextNode(text));
}

TableCellNode::TableCellNode(const std::u16string& text, uint16_t span)
    : TableCellNode(text, std::u16string(), span) {}

TableCellNode::TableCellNode(const std::u16string& text, const std::u16string& classes,
                             uint16_t span)
    : BaseNode(classes), m_colSpan(span) {
  AppendChild(new TextNode(text));
}

const std::u16string& TableCellNode::GetTagName() const {
  static const std::u16string kTag = u"td";
  return kTag;
}

TextNode* TableCellNode::SetText(const std::u16string& text) {
  DeleteChildren();
  auto* node = new TextNode(text);
  AppendChild(node);
  return node;
}

TextNode* TableCellNode::SetText(const char16_t* text) {
  DeleteChildren();
  auto* node = new TextNode(text);
  AppendChild(node);
  return node;
}

}  // namespace Report
