/*
 * Export walks the document twice, for plain text and then for HTML, and keeps both results in
 * members that PutOnClipboard later hands over, so it has to run first. The error flag is never
 * cleared: after one failure later calls answer false too.
 */
#include "report/ReportClipboardOut.h"

#include "foundation/Clipboard.h"
#include "report/INode.h"
#include "report/ReportHtmlOut.h"
#include "report/TxtVisitor.h"

namespace Report {

namespace {

// Line and cell ends alone are no text worth a clipboard format: every
// document ends at least one line.
bool HasText(const std::u16string& text) {
  return text.find_first_not_of(u"\r\n\t") != std::u16string::npos;
}

}  // namespace

CStringW ReportClipboardOut::GetExtension() const { return CStringW(u"html"); }

CStringW ReportClipboardOut::GetTypeName() const { return CStringW(u"HTML"); }

bool ReportClipboardOut::Export(INode* document, ICssStyleSheet* sheet,
                                IProgressListener* progress) {
  if (document == nullptr) {
    m_error = true;
    return false;
  }
  TxtVisitor text(m_text);
  document->Accept(text);

  ReportHtmlOut html;
  if (!html.Export(document, sheet, progress)) m_error = true;
  if (!html.WriteToWideStream(m_html)) m_error = true;
  return !m_error;
}

bool ReportClipboardOut::WriteToStream(std::ostream&) { return PutOnClipboard(); }

bool ReportClipboardOut::SaveToFile(const CStringW&) { return PutOnClipboard(); }

bool ReportClipboardOut::PutOnClipboard() {
  ClipboardClear();
  // A text of "\r\n" alone is skipped without an error, and a refused text does not keep the HTML
  // from being tried.
  if (HasText(m_text) && !ClipboardSetText(CStringW(m_text.c_str()))) m_error = true;
  // str() returns a copy, which must outlive the use of c_str() below.
  const std::u16string html = m_html.str();
  if (!html.empty() && !ClipboardSetHtml(CStringW(html.c_str()))) m_error = true;
  return !m_error;
}

}  // namespace Report
