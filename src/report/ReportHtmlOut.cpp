/*
 * Export builds the whole page as one UTF-16 string in memory, and the stream and file writers
 * only read that string, so they need a successful Export first. The head comes before the body,
 * so the style text and the title are settled before the visitor walks the document. Each Export
 * discards the previous result, even when it then fails for want of a document.
 */
#include "report/ReportHtmlOut.h"

#include <ostream>

#include "foundation/CStringA.h"
#include "foundation/TextFile.h"
#include "report/DocumentNode.h"
#include "report/HtmlCssVisitor.h"
#include "report/HtmlVisitor.h"
#include "report/ICssStyleSheet.h"

namespace Report {

CStringW ReportHtmlOut::GetExtension() const { return CStringW(u"html"); }

CStringW ReportHtmlOut::GetTypeName() const { return CStringW(u"HTML"); }

bool ReportHtmlOut::Export(INode* document, ICssStyleSheet* sheet, IProgressListener*) {
  m_result.clear();
  if (document == nullptr) return false;

  // The author rules only, one level in; nothing at all without a sheet.
  std::u16string cssText;
  if (sheet != nullptr) {
    HtmlCssVisitor css(cssText, 1);
    css.SetPretty(true);
    css.SetLevel(1);
    sheet->Accept(css);
    css.SetLevel(css.GetLevel() - 1);
    css.NewLine();
  }

  std::u16string html;
  HtmlVisitor visitor(html);
  visitor.SetExcelMode(IsExcel());
  visitor.SetStyleSheet(sheet);
  // Works on a copy: a title borrowed from this document must not stay in m_title and head the
  // next one exported.
  std::u16string title = m_title;
  const auto* root = dynamic_cast<const DocumentNode*>(document);
  if (title.empty() && root != nullptr) title = root->GetTitle();
  visitor.WriteHead(title, cssText, true, false);
  document->Accept(visitor);
  visitor.WriteEnd();
  m_result = std::move(html);
  return true;
}

void ReportHtmlOut::SetDocumentInfo(int kind, const CStringW& text) {
  if (kind == 0) m_title.assign(text.View());
}

bool ReportHtmlOut::WriteToStream(std::ostream& stream) {
  if (m_result.empty()) return true;
  const CStringA bytes = CStringW(m_result.c_str()).ToUtf8();
  // The result is not empty here, so zero bytes mean the conversion gave nothing.
  if (bytes.GetLength() == 0) return false;
  stream.write(bytes.GetString(), static_cast<std::streamsize>(bytes.GetLength()));
  return !stream.fail();
}

bool ReportHtmlOut::SaveToFile(const CStringW& path) {
  return WriteTextFile(path, CStringW(m_result.c_str()), true);
}

bool ReportHtmlOut::WriteToWideStream(std::basic_ostream<char16_t>& stream) {
  stream.write(m_result.data(), static_cast<std::streamsize>(m_result.size()));
  // Flushing first lets a failure held back by buffering show in the check below.
  stream.flush();
  return !stream.fail();
}

}  // namespace Report
