/*
 * Walks a document and turns the test attributes on its nodes into lines of text. Entering a node
 * that has a section name pushes it on a stack and leaving pops it, so each line starts with the
 * sections open around it.
 */
#include "report/NodeTestVisitor.h"

#include "report/INode.h"

namespace Report {

namespace {

const std::u16string kSection = u"data-test-section";
const std::u16string kNode = u"data-test-node";
const std::u16string kValue = u"data-test-value";
// "data-test-value" and the character after it.
constexpr size_t kValuePrefixLength = 16;

}  // namespace

bool NodeTestVisitor::VisitEnter(const INode& node) {
  // Pushed before Collect, so the node's own lines already carry its section.
  if (const std::u16string* section = node.GetAttribute(kSection)) m_sections.push_back(*section);
  Collect(node);
  return true;
}

void NodeTestVisitor::VisitLeave(const INode& node) {
  if (node.GetAttribute(kSection) != nullptr && !m_sections.empty()) m_sections.pop_back();
}

void NodeTestVisitor::Collect(const INode& node) {
  CssNameList names;
  node.GetAttributeNames(names);
  for (const std::u16string* name : names) {
    if (name->find(kValue) == std::u16string::npos) continue;
    // The name "data-test-value-total" gives the key "total"; the bare "data-test-value" has 15
    // characters and gives an empty key.
    const std::u16string key =
        name->size() > kValuePrefixLength ? name->substr(kValuePrefixLength) : std::u16string();
    const std::u16string* value = node.GetAttribute(*name);
    AddLine(key, value != nullptr ? *value : std::u16string());
  }
  if (const std::u16string* testNode = node.GetAttribute(kNode)) AddLine(*testNode, node.GetText());
}

// Open sections "a" and "b" with key "k" and value "v" give the line "a_b k v".
void NodeTestVisitor::AddLine(const std::u16string& key, const std::u16string& value) {
  for (size_t i = 0; i < m_sections.size(); ++i) {
    if (i != 0) m_collected += u'_';
    m_collected += m_sections[i];
  }
  if (!key.empty()) m_collected += u' ' + key;
  if (!value.empty()) m_collected += u' ' + value;
  m_collected += u'\n';
}

}  // namespace Report
