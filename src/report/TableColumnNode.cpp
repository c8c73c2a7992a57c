/*
 * Names the column element and hands it to visitors in one VisitEmpty call, without enter and
 * leave.
 */
#include "report/TableColumnNode.h"

#include "report/IDocVisitor.h"

namespace Report {

const std::u16string& TableColumnNode::GetTagName() const {
  static const std::u16string kTag = u"col";
  return kTag;
}

void TableColumnNode::Accept(IDocVisitor& visitor) const { visitor.VisitEmpty(*this); }

}  // namespace Report
