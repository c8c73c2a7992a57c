/*
 * Keeps the variable's name as the node's text; the value is not stored here but looked up by the
 * view.
 */
#include "report/FieldNode.h"

namespace Report {

FieldNode::FieldNode(const char16_t* name, const char16_t* classes)
    : BaseNode(classes), m_text(name != nullptr ? name : u"") {}

FieldNode::FieldNode(const std::u16string& name, const std::u16string& classes)
    : BaseNode(classes), m_text(name) {}

const std::u16string& FieldNode::GetTagName() const {
  static const std::u16string kTag = u"field";
  return kTag;
}

}  // namespace Report
