/*
 * Acts as a block with a fixed tag, and continues as another PageFooter on the same node when its
 * content is split.
 */
#include "report/PageFooter.h"

namespace Report {

PageFooter::PageFooter(INode* node, DocViewContext* context, IView* parent)
    : BlockView(node, context, parent) {}

const std::u16string& PageFooter::GetTagName() const {
  static const std::u16string kTag(u"pfoot");
  return kTag;
}

BlockView* PageFooter::CreateContinuation() const {
  return new PageFooter(GetNode(), GetContext(), GetParentView());
}

}  // namespace Report
