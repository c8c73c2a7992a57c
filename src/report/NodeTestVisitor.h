#pragma once
// Collects the test values producers put on nodes ("data-test-section",
// "data-test-node", "data-test-value-<key>") as lines of text: the section
// path joined by "_", then a blank and the key, then a blank and the value
// (each only when not empty), then a line feed.

#include <string>
#include <vector>

#include "report/IDocVisitor.h"

namespace Report {

class NodeTestVisitor : public IDocVisitor {
 public:
  bool IncludePageParts() override { return false; }
  void VisitEmpty(const INode& node) override { Collect(node); }
  bool VisitEnter(const INode& node) override;
  void VisitLeave(const INode& node) override;
  void VisitText(const INode&) override {}
  virtual ~NodeTestVisitor() = default;

  const std::u16string& GetCollected() const { return m_collected; }

 private:
  void Collect(const INode& node);
  void AddLine(const std::u16string& key, const std::u16string& value);

  std::vector<std::u16string> m_sections;
  std::u16string m_collected;
};

}  // namespace Report
