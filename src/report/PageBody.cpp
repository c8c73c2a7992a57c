/*
 * Lays out as a block under a fixed tag; its continuation is again a PageBody, so the tag stays on
 * later pages.
 */
#include "report/PageBody.h"

namespace Report {

PageBody::PageBody(INode* node, DocViewContext* context, IView* parent)
    : BlockView(node, context, parent) {}

const std::u16string& PageBody::GetTagName() const {
  static const std::u16string kTag(u"pbody");
  return kTag;
}

BlockView* PageBody::CreateContinuation() const {
  return new PageBody(GetNode(), GetContext(), GetParentView());
}

}  // namespace Report
