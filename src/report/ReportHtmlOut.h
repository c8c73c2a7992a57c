#pragma once
// The HTML output: writes the document as XHTML 1.0 Strict with the author
// rules of the style sheet in a style block, kept as text until it is saved
// (UTF-8 without byte-order mark) or written to a stream. No layout, no pages:
// the page settings and Abort do nothing. The title of the head is the
// document information's title when one was given, else the document's own;
// the columns the sheet hides are left out (HtmlVisitor).
//
// Errors: an export without a document answers false; a stream or file that
// cannot be written answers false. HasError is always false and the error id
// -1, so only the file messages of the caller are shown.

#include <iosfwd>
#include <string>
#include <vector>

#include "report/IOutFilter.h"

namespace Report {

class ReportHtmlOut : public IOutFilter {
 public:
  ReportHtmlOut() = default;
  ~ReportHtmlOut() override = default;

  void Abort() override {}
  CStringW GetExtension() const override;
  CStringW GetTypeName() const override;
  int GetErrorStringId() const override { return -1; }
  CStringW GetErrorText() const override { return CStringW(); }
  std::vector<LayoutWarning> GetLayoutWarnings() const override { return {}; }
  bool HasError() const override { return false; }
  bool Export(INode* document, ICssStyleSheet* sheet, IProgressListener* progress) override;
  // The result in UTF-8; an empty result writes nothing.
  bool WriteToStream(std::ostream& stream) override;
  bool SaveToFile(const CStringW& path) override;
  void SetPageSize(float, float) override {}
  // Kind 0 (the title) is kept for the head; the other kinds are not written.
  void SetDocumentInfo(int kind, const CStringW& text) override;

  // The result unchanged; false when the stream fails.
  virtual bool WriteToWideStream(std::basic_ostream<char16_t>& stream);

  const std::u16string& GetResult() const { return m_result; }

 protected:
  // The Excel output writes the same XHTML in Excel mode.
  virtual bool IsExcel() const { return false; }

 private:
  std::u16string m_result;
  std::u16string m_title;
};

}  // namespace Report
