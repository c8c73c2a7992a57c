/*
 * Answers "div" from a function-local static, so the returned reference stays valid.
 */
#include "report/SectionNode.h"

namespace Report {

const std::u16string& SectionNode::GetTagName() const {
  static const std::u16string kTag = u"div";
  return kTag;
}

}  // namespace Report
