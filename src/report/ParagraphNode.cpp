/*
 * Builds "p" nodes, which keep their text in a child node and pass their classes to BaseNode.
 */
#include "report/ParagraphNode.h"

#include "report/TextNode.h"

namespace Report {

ParagraphNode::ParagraphNode(const char16_t* text, const char16_t* classes) : BaseNode(classes) {
  if (text != nullptr) AppendChild(new TextNode(text));
}

ParagraphNode::ParagraphNode(const std::u16string& text, const std::u16string& classes)
    : BaseNode(classes) {
  // Unlike a null pointer, an empty string still adds a child.
  AppendChild(new TextNode(text));
}

const std::u16string& ParagraphNode::GetTagName() const {
  // Static, because callers get a reference to it.
  static const std::u16string kTag = u"p";
  return kTag;
}

}  // namespace Report
