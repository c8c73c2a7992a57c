#include "report/TxtVisitor.h"

#include "report/INode.h"

namespace Report {

namespace {

bool IsCell(const INode& node) { return node.GetTagName() == u"td"; }

}  // namespace

bool TxtVisitor::VisitEnter(const INode& node) {
  if (IsCell(node)) m_inCell = true;
  return true;
}

void TxtVisitor::VisitText(const INode& node) {
  if (m_textWritten) m_output += u' ';
  m_output += node.GetText();
  m_textWritten = true;
}

void TxtVisitor::VisitLeave(const INode& node) {
  if (IsCell(node)) {
    m_output += u'\t';
    m_inCell = false;
    m_textWritten = false;
  } else if (!m_inCell) {
    m_output += u"\r\n";
    m_textWritten = false;
  }
}

}  // namespace Report
