#include "report/TxtVisitor.h"

#include "report/INode.h"

namespace Report {

namespace {

bool IsCell(const INode& node) { return node.GetTagName() == u"td"; }

// A cell's text as a spreadsheet pastes it into one cell: in quotes, its own
// quotes doubled, when it holds a TAB or a line break or starts with a quote
// (the grid's copy writes its cells the same way); else as it is.
void AppendCellText(std::u16string& output, const std::u16string& text) {
  const bool quote = !text.empty() && (text.front() == u'"' || text.find_first_of(u"\t\r\n") != std::u16string::npos);
  if (!quote) {
    output += text;
    return;
  }
  output += u'"';
  for (const char16_t c : text) {
    output += c;
    if (c == u'"') output += u'"';
  }
  output += u'"';
}

}  // namespace

bool TxtVisitor::VisitEnter(const INode& node) {
  if (IsCell(node)) {
    m_inCell = true;
    m_cell.clear();
  }
  return true;
}

void TxtVisitor::VisitText(const INode& node) {
  std::u16string& output = m_inCell ? m_cell : m_output;
  if (m_textWritten) output += u' ';
  output += node.GetText();
  m_textWritten = true;
}

void TxtVisitor::VisitLeave(const INode& node) {
  if (IsCell(node)) {
    AppendCellText(m_output, m_cell);
    m_cell.clear();
    m_output += u'\t';
    m_inCell = false;
    m_textWritten = false;
  } else if (!m_inCell) {
    m_output += u"\r\n";
    m_textWritten = false;
  }
}

}  // namespace Report
