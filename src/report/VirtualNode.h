#pragma once
// A node with a free element name: the page header "phead" and footer "pfoot"
// of a document, the parts "caption", "thead", "tbody", "tfoot" of a table and
// the "@page" node of the page-size lookup.

#include <string>

#include "report/BaseNode.h"

namespace Report {

class VirtualNode : public BaseNode {
 public:
  explicit VirtualNode(const std::u16string& name) : m_name(name) {}
  VirtualNode(const std::u16string& name, const char16_t* classes)
      : BaseNode(classes), m_name(name) {}
  VirtualNode(const std::u16string& name, const std::u16string& classes)
      : BaseNode(classes), m_name(name) {}

  const std::u16string& GetTagName() const override { return m_name; }

 private:
  std::u16string m_name;
};

}  // namespace Report
