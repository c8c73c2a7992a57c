/*
 * Builds a bookmark tree by copying titles and anchors; a parent deletes its children, so deleting
 * a root frees the whole tree, and levels are counted up the parent links.
 */
#include "report/DocOutline.h"

namespace Report {

DocOutline::DocOutline(const std::u16string& title, const std::u16string& anchor)
    : m_title(title), m_anchor(anchor) {}

DocOutline::~DocOutline() {
  for (IBaseOutline* child : m_children) delete child;
}

IBaseOutline* DocOutline::AddChild(const std::u16string& title, const std::u16string& anchor) {
  auto* child = new DocOutline(title, anchor);
  child->m_parent = this;
  m_children.push_back(child);
  return child;
}

// Copies depth first: an item's whole subtree is added before the next item. Null items are
// skipped.
void DocOutline::AddChildren(const OutlineList& items) {
  for (const IBaseOutline* item : items) {
    if (item == nullptr) continue;
    AddChild(item->GetTitle(), item->GetAnchor())->AddChildren(item->GetChildren());
  }
}

void DocOutline::AddCopy(const IBaseOutline* item) {
  if (item != nullptr) AddChild(item->GetTitle(), item->GetAnchor());
}

int DocOutline::GetLevel() const { return m_parent == nullptr ? 0 : m_parent->GetLevel() + 1; }

}  // namespace Report
