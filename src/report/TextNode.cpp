/*
 * Builds text nodes and shows them to visitors; both constructors store the text first, because
 * the tab flag is read from it.
 */
#include "report/TextNode.h"

#include "report/IDocVisitor.h"

namespace Report {

TextNode::TextNode(const char16_t* text, const char16_t* classes)
    : BaseNode(classes), m_text(text != nullptr ? text : u"") {
  NoteTabs();
}

TextNode::TextNode(const std::u16string& text, const std::u16string& classes)
    : BaseNode(classes), m_text(text) {
  NoteTabs();
}

const std::u16string& TextNode::GetTagName() const {
  static const std::u16string kTag = u"span";
  return kTag;
}

void TextNode::Accept(IDocVisitor& visitor) const {
  if (m_text.empty()) return;
  // A refusal from VisitEnter skips only the text; VisitLeave still follows.
  if (visitor.VisitEnter(*this)) visitor.VisitText(*this);
  visitor.VisitLeave(*this);
}

}  // namespace Report
