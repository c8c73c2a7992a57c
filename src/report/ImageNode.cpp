/*
 * Stores the path as the node's text, with null turned into an empty string, and answers one
 * shared tag string by reference.
 */
#include "report/ImageNode.h"

namespace Report {

ImageNode::ImageNode(const char16_t* path, const char16_t* classes)
    : BaseNode(classes), m_text(path != nullptr ? path : u"") {}

ImageNode::ImageNode(const std::u16string& path, const std::u16string& classes)
    : BaseNode(classes), m_text(path) {}

const std::u16string& ImageNode::GetTagName() const {
  static const std::u16string kTag = u"img";
  return kTag;
}

}  // namespace Report
