#pragma once
// The clipboard output: the document as plain text (cells separated by TAB,
// lines ended by CR LF) and as the HTML of the HTML output, put on the
// clipboard together. SaveToFile and WriteToStream only put them on the
// clipboard; the path or stream is not used.
//
// Errors: a failed HTML export or write and a clipboard that refuses a format
// set the error flag (HasError), and the operation answers false.
//
// Threads: runs on the user-interface thread, which owns the clipboard.

#include <iosfwd>
#include <sstream>
#include <string>
#include <vector>

#include "report/IOutFilter.h"

namespace Report {

class ReportClipboardOut : public IOutFilter {
 public:
  ReportClipboardOut() = default;
  ~ReportClipboardOut() override = default;

  void Abort() override {}
  CStringW GetExtension() const override;
  CStringW GetTypeName() const override;
  int GetErrorStringId() const override { return -1; }
  CStringW GetErrorText() const override { return CStringW(); }
  std::vector<LayoutWarning> GetLayoutWarnings() const override { return {}; }
  bool HasError() const override { return m_error; }
  bool Export(INode* document, ICssStyleSheet* sheet, IProgressListener* progress) override;
  bool WriteToStream(std::ostream& stream) override;
  bool SaveToFile(const CStringW& path) override;
  void SetPageSize(float, float) override {}

  // Empties the clipboard and puts the text (only when the document has some:
  // line and cell ends alone do not count) and the HTML (when not empty) on
  // it; false when anything failed.
  virtual bool PutOnClipboard();

  const std::u16string& GetPlainText() const { return m_text; }
  std::u16string GetHtml() const { return m_html.str(); }

 private:
  bool m_error = false;
  std::u16string m_text;
  std::basic_ostringstream<char16_t> m_html;
};

}  // namespace Report
