#pragma once
// Writes a document tree as plain text for the clipboard: texts in one line
// are joined by a blank, every table cell ends with a TAB, every other element
// outside a cell ends with CR LF. So a table row of the cells A and B gives
// "A\tB\t\r\n". A cell's text with a TAB or a line break is written in
// quotes, as a spreadsheet pastes it into one cell. Page header and footer
// are not written.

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
  std::u16string m_cell;  // the text of the cell being written
  bool m_inCell = false;
  bool m_textWritten = false;
};

}  // namespace Report
