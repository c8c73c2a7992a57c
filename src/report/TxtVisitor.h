#pragma once
// Writes a document tree as plain text for the clipboard: texts in one line
// are joined by a blank, every table cell ends with a TAB, every other element
// outside a cell ends with CR LF. So a table row of the cells A and B gives
// "A\tB\t\r\n". Page header and footer are not written.

#include <string>

#include "report/IDocVisitor.h"

namespace Report {

class TxtVisitor : public IDocVisitor {
 public:
  // Appends to the output, which must outlive the visitor.
  explicit TxtVisitor(std::u16string& output) : m_output(output) {}

  bool IncludePageParts() override { return false; }
  void VisitEmpty(const INode&) override {}
  bool VisitEnter(const INode& node) override;
  void VisitLeave(const INode& node) override;
  void VisitText(const INode& node) override;
  virtual ~TxtVisitor() = default;

 private:
  std::u16string& m_output;
  bool m_inCell = false;
  bool m_textWritten = false;
};

}  // namespace Report
