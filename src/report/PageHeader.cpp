/*
 * Acts as a block with a fixed tag, and continues as another PageHeader on the same node when its
 * content is split.
 */
#include "report/PageHeader.h"

namespace Report {

PageHeader::PageHeader(INode* node, DocViewContext* context, IView* parent)
    : BlockView(node, context, parent) {}

const std::u16string& PageHeader::GetTagName() const {
  static const std::u16string kTag(u"phead");
  return kTag;
}

BlockView* PageHeader::CreateContinuation() const {
  return new PageHeader(GetNode(), GetContext(), GetParentView());
}

}  // namespace Report
