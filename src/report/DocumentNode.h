#pragma once
// The root of a document tree ("body"), with the document's title and its page
// header and footer.
//
// The page header ("phead") and footer ("pfoot") are owned by the document and
// are not among its children: the page views repeat them on every page, and
// the visitor walk includes them only when the visitor asks for page parts.
//
// Every live document holds the node name pool (NodeClassPool::ForNodes);
// deleting the last one clears it, so all nodes must be built below a
// document and go with it.

#include <memory>
#include <string>

#include "report/BaseNode.h"

namespace Report {

class VirtualNode;

class DocumentNode : public BaseNode {
 public:
  explicit DocumentNode(const std::u16string& title = {});
  explicit DocumentNode(const char16_t* title);
  // A null title or class text means none.
  DocumentNode(const char16_t* title, const char16_t* classes);
  DocumentNode(const std::u16string& title, const char16_t* classes);
  DocumentNode(const std::u16string& title, const std::u16string& classes);
  ~DocumentNode() override;

  // "body"
  const std::u16string& GetTagName() const override;
  void Accept(IDocVisitor& visitor) const override;

  const std::u16string& GetTitle() const { return m_title; }
  void SetTitle(const std::u16string& title) { m_title = title; }
  VirtualNode* GetPageHeader() const { return m_pageHeader.get(); }
  VirtualNode* GetPageFooter() const { return m_pageFooter.get(); }
  // Take ownership; a null node is ignored.
  void AddToPageHeader(INode* node);
  void AddToPageFooter(INode* node);

 private:
  void CreatePageParts();

  std::u16string m_title;
  std::unique_ptr<VirtualNode> m_pageHeader;
  std::unique_ptr<VirtualNode> m_pageFooter;
};

}  // namespace Report
