#include "report/ReportClipboardOut.h"

#include "report/IClipboardWriter.h"
#include "report/INode.h"
#include "report/ReportHtmlOut.h"
#include "report/TxtVisitor.h"

namespace Report {

namespace {

IClipboardWriter* g_installedWriter = nullptr;

// Line and cell ends alone are no text worth a clipboard format: every
// document ends at least one line.
bool HasText(const std::u16string& text) {
  return text.find_first_not_of(u"\r\n\t") != std::u16string::npos;
}

}  // namespace

void ReportClipboardOut::InstallWriter(IClipboardWriter* writer) { g_installedWriter = writer; }

IClipboardWriter* ReportClipboardOut::GetInstalledWriter() { return g_installedWriter; }

ReportClipboardOut::ReportClipboardOut(IClipboardWriter* writer) : m_writer(writer) {}

ReportClipboardOut::~ReportClipboardOut() = default;

CStringW ReportClipboardOut::GetExtension() const { return CStringW(u"html"); }

CStringW ReportClipboardOut::GetTypeName() const { return CStringW(u"HTML"); }

bool ReportClipboardOut::Export(INode* document, ICssStyleSheet* sheet, IProgressListener* progress) {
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
  IClipboardWriter* writer = m_writer != nullptr ? m_writer : g_installedWriter;
  if (writer == nullptr) {
    m_error = true;
    return false;
  }
  writer->Clear();
  if (HasText(m_text) && !writer->SetText(CStringW(m_text.c_str()))) m_error = true;
  const std::u16string html = m_html.str();
  if (!html.empty() && !writer->SetHtml(CStringW(html.c_str()))) m_error = true;
  return !m_error;
}

}  // namespace Report
