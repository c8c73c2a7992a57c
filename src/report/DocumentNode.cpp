/*
 * Builds the root of a report tree and leads a visitor through it. Each constructor ends in
 * CreatePageParts, which takes one use of the node name pool and makes the page header and footer;
 * the destructor gives that use back once the nodes are gone.
 */
#include "report/DocumentNode.h"

#include "report/IDocVisitor.h"
#include "report/NodeClassPool.h"
#include "report/VirtualNode.h"

namespace Report {

DocumentNode::DocumentNode(const std::u16string& title) : m_title(title) { CreatePageParts(); }

DocumentNode::DocumentNode(const char16_t* title) : m_title(title != nullptr ? title : u"") {
  CreatePageParts();
}

DocumentNode::DocumentNode(const char16_t* title, const char16_t* classes)
    : BaseNode(classes), m_title(title != nullptr ? title : u"") {
  CreatePageParts();
}

DocumentNode::DocumentNode(const std::u16string& title, const char16_t* classes)
    : BaseNode(classes), m_title(title) {
  CreatePageParts();
}

DocumentNode::DocumentNode(const std::u16string& title, const std::u16string& classes)
    : BaseNode(classes), m_title(title) {
  CreatePageParts();
}

DocumentNode::~DocumentNode() {
  // The whole tree goes before the pool may be cleared.
  DeleteChildren();
  // Reset by hand: members are destroyed only after this body has run, which would be after the
  // pool was released.
  m_pageHeader.reset();
  m_pageFooter.reset();
  NodeClassPool::ForNodes().ReleaseUser();
}

void DocumentNode::CreatePageParts() {
  NodeClassPool::ForNodes().AddUser();
  m_pageHeader = std::make_unique<VirtualNode>(u"phead");
  m_pageFooter = std::make_unique<VirtualNode>(u"pfoot");
  // AppendChild is not used for the parts, so their link up to the document is set here.
  m_pageHeader->SetParent(this);
  m_pageFooter->SetParent(this);
}

const std::u16string& DocumentNode::GetTagName() const {
  static const std::u16string kTag = u"body";
  return kTag;
}

void DocumentNode::Accept(IDocVisitor& visitor) const {
  // Asked once, so header and footer are either both visited or both left out.
  const bool pageParts = visitor.IncludePageParts();
  if (pageParts) m_pageHeader->Accept(visitor);
  BaseNode::Accept(visitor);
  if (pageParts) m_pageFooter->Accept(visitor);
}

void DocumentNode::AddToPageHeader(INode* node) {
  if (node != nullptr) m_pageHeader->AppendChild(node);
}

void DocumentNode::AddToPageFooter(INode* node) {
  if (node != nullptr) m_pageFooter->AppendChild(node);
}

}  // namespace Report
