/*
 * Makes the cells of a table row and appends each as the row's last child, so a cell's column
 * follows from the spans before it: after spans 2 and 1 the next cell starts at column 3, counting
 * from 0.
 */
#include "report/TableRowNode.h"

#include "report/TableCellNode.h"

namespace Report {

const std::u16string& TableRowNode::GetTagName() const {
  static const std::u16string kTag = u"tr";
  return kTag;
}

TableCellNode* TableRowNode::AddCell(const std::u16string& text, const std::u16string& classes,
                                     uint16_t span) {
  auto* cell = new TableCellNode(text, classes, span);
  AppendChild(cell);
  return cell;
}

TableCellNode* TableRowNode::AddCell(const char16_t* text, const char16_t* classes, uint16_t span) {
  auto* cell = new TableCellNode(text, classes, span);
  AppendChild(cell);
  return cell;
}

TableCellNode* TableRowNode::AddCell() {
  auto* cell = new TableCellNode();
  AppendChild(cell);
  return cell;
}

}  // namespace Report
