/*
 * Grows the bookmark tree in document order, with m_levels holding the levels on the path from the
 * root to m_current.
 */
#include "report/OutlineBuilder.h"

#include "report/INode.h"

namespace Report {

void OutlineBuilder::AddBookmark(const INode& node) {
  const int level = node.GetOutlineLevel();
  if (level == 0) return;
  int top = m_levels.empty() ? 0 : m_levels.back();
  // After levels 1 and 2, another 2 climbs once and becomes a sibling.
  while (level <= top && m_current->GetParent() != nullptr) {
    m_current = m_current->GetParent();
    if (!m_levels.empty()) m_levels.pop_back();
    top = m_levels.empty() ? 0 : m_levels.back();
  }
  m_current = m_current->AddChild(node.GetText(), node.GetAnchorName());
  m_levels.push_back(level);
}

}  // namespace Report
