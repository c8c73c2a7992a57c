/*
 * Answers a shared tag string and reaches visitors through VisitEmpty alone, without an enter and
 * leave pair.
 */
#include "report/LineBreakNode.h"

#include "report/IDocVisitor.h"

namespace Report {

const std::u16string& LineBreakNode::GetTagName() const {
  static const std::u16string kTag = u"br";
  return kTag;
}

void LineBreakNode::Accept(IDocVisitor& visitor) const { visitor.VisitEmpty(*this); }

}  // namespace Report
