#pragma once
// Turns the nodes of a document that carry an outline level into a bookmark
// tree: a node of a deeper level than the previous bookmark becomes its child,
// one of the same or a higher level climbs back first. The title of a bookmark
// is the node's whole text, its anchor the node's automatic anchor name.
// Page header and footer are not walked.

#include <deque>

#include "report/DocOutline.h"
#include "report/IDocVisitor.h"

namespace Report {

class OutlineBuilder : public IDocVisitor {
 public:
  OutlineBuilder() = default;
  OutlineBuilder(const OutlineBuilder&) = delete;
  OutlineBuilder& operator=(const OutlineBuilder&) = delete;

  bool IncludePageParts() override { return false; }
  void VisitEmpty(const INode& node) override { AddBookmark(node); }
  bool VisitEnter(const INode& node) override {
    AddBookmark(node);
    return true;
  }
  void VisitLeave(const INode&) override {}
  void VisitText(const INode&) override {}
  bool LooksOnlyForMarks() const override { return true; }
  virtual ~OutlineBuilder() = default;

  // The root (no title, no anchor); its children are the top-level bookmarks.
  const DocOutline& GetOutline() const { return m_root; }

 private:
  void AddBookmark(const INode& node);

  DocOutline m_root;
  std::deque<int> m_levels;
  IBaseOutline* m_current = &m_root;
};

}  // namespace Report
