#pragma once
// Counts what a layout will go through, to size its progress: every element
// (entered or empty) and every non-empty text once, page header and footer
// included.

#include "report/IDocVisitor.h"

namespace Report {

class NodeCounter : public IDocVisitor {
 public:
  bool IncludePageParts() override { return true; }
  void VisitEmpty(const INode&) override { ++m_count; }
  bool VisitEnter(const INode&) override {
    ++m_count;
    return true;
  }
  void VisitLeave(const INode&) override {}
  void VisitText(const INode&) override { ++m_count; }
  virtual ~NodeCounter() = default;

  int GetCount() const { return m_count; }

 private:
  int m_count = 0;
};

}  // namespace Report
