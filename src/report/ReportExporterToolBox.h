#pragma once
// The one front end through which producers send a finished document and its
// style sheet to an output: the printer, the print preview, a PDF, Excel or
// HTML file, a stream or the clipboard.
//
// A producer builds the document and the sheet, makes a tool box on the stack
// with both, sets the title (document information 0), the base file name
// (without extension) and as needed the first page number, page range,
// copies and a warning observer, calls Run with an action, and deletes the
// tool box before the sheet and the document. The tool box owns neither.
//
// Actions of Run: 1 print, 2 print with the dialog, 3 PDF file, 4 Excel
// file, 5 HTML file, 6 clipboard, 7 preview; any other answers false.
// Output filters of CreateOutFilter: 0 PDF, 1 Excel, 2 HTML, 3 clipboard.
//
// File exports (ExportToFile) lay the document out on an OutFilterThread
// behind the progress box of the installed IExportUi, then hand the result to
// its "Save to" step; ExportToPath and ExportToStream run on the calling
// thread with the status-bar progress. Printing and the preview belong to the
// user interface (IExportUi).
//
// Failures answer false: no document, an unknown filter, a cancelled layout
// (nothing is written), warnings the observer refused, an export that failed
// (its error is reported through the message manager), a page range that
// selects no page (reported; nothing is written), an exception out of the
// export or the writing (caught at the call and on the export thread,
// reported) and a file that could not be written (no partial file is left).
//
// Layout warnings go to the producer's warning observer; without one they are
// counted per kind and shown through the message manager, and the output
// goes on.
//
// Page size: from the "size" of the sheet's "@page" rule (GetDocumentPageSize);
// what the rule leaves open comes from the application's printer, or is A4
// in the rule's orientation when there is none. A portrait page on which a
// table of the document, shrunk to the page width, would draw its text
// smaller than kMinimumTableTextPoints (report/ReadableTables.h) is turned to
// landscape.

#include <iosfwd>
#include <map>
#include <memory>

#include "foundation/CStringW.h"
#include "report/CssPageSize.h"

namespace OWL {
class TPrinter;
class TWindow;
}  // namespace OWL

namespace Report {

class DocumentNode;
class ICssStyleSheet;
class ILayoutWarningObserver;
class IOutFilter;
class IPrinterDevice;

class ReportExporterToolBox {
 public:
  enum Action {
    ActionPrint = 1,
    ActionPrintWithDialog = 2,
    ActionPdf = 3,
    ActionExcel = 4,
    ActionHtml = 5,
    ActionClipboard = 6,
    ActionPreview = 7,
  };
  enum FilterNumber { FilterPdf = 0, FilterExcel = 1, FilterHtml = 2, FilterClipboard = 3 };
  // How a layout behind the progress box ended.
  // Failed: the export threw or selected no page (the user was told).
  enum class LayoutResult { Done, Cancelled, Refused, Failed };

  // The page size comes from the sheet and the application's printer
  // (GetDocumentPageSize).
  ReportExporterToolBox(DocumentNode* document, ICssStyleSheet* sheet);
  ReportExporterToolBox(DocumentNode* document, ICssStyleSheet* sheet, float pageWidth, float pageHeight);
  virtual ~ReportExporterToolBox();
  ReportExporterToolBox(const ReportExporterToolBox&) = delete;
  ReportExporterToolBox& operator=(const ReportExporterToolBox&) = delete;

  virtual void SetFirstPageNumber(int number) { m_firstPageNumber = number; }
  virtual void SetCopies(int copies) { m_copies = copies; }
  // -1 leaves an end open.
  virtual void SetPageRange(int first, int last);

  void SetFileName(const CStringW& fileName) { m_fileName = fileName; }
  // 0 title, 1 author, 2 creator, 3 keywords; replaces the stored text.
  void SetDocumentInfo(int kind, const CStringW& text) { m_documentInfo[kind] = text; }
  // Not owned; null for none.
  void SetWarningObserver(ILayoutWarningObserver* observer) { m_observer = observer; }

  // Sets *changeParameters (when given) false, then runs the action. For a
  // print or a file, true only when the document went out (a Cancel
  // answers false); for the preview, true unless it failed.
  bool Run(int action, OWL::TWindow* parent, OWL::TPrinter* printer, bool* changeParameters);
  bool Preview(OWL::TWindow* parent, OWL::TPrinter* printer, bool* changeParameters);
  bool Print(OWL::TWindow* parent, OWL::TPrinter* printer, bool withDialog, int currentPage);
  // Layout behind the progress box, then the "Save to" step with
  // file name + "." + the filter's extension.
  bool ExportToFile(OWL::TWindow* parent, int filterNumber, ICssStyleSheet* sheet, bool display);
  bool ExportToFileWithSheet(OWL::TWindow* parent, int filterNumber, bool display);
  // Exports on the calling thread and saves to file name + "." + extension
  // (the clipboard output puts its texts on the clipboard instead); with
  // `open` the saved file is opened with its program.
  bool ExportToPath(int filterNumber, ICssStyleSheet* sheet, bool open);
  bool ExportToPath(int filterNumber, bool open);
  // Exports on the calling thread and writes the result to the stream.
  bool ExportToStream(int filterNumber, ICssStyleSheet* sheet, std::ostream& stream);

  // A new filter of the number (the PDF one with the output language); null
  // for other numbers.
  std::unique_ptr<IOutFilter> CreateOutFilter(int number) const;
  // Passes creator (program name and version), page size, document
  // information, first page number and page range to the filter.
  void ApplySettings(IOutFilter& filter) const;
  // Hands the filter's layout warnings to the observer; false when the
  // observer does not confirm. True without filter; without an observer the
  // warnings go to the message manager (one message per kind, with the
  // count) and the answer is true.
  bool ReportWarnings(IOutFilter* filter) const;
  // False (reported) when the filter's last export selected no page.
  static bool CheckPagesSelected(const IOutFilter& filter);
  // Lays the document out with the filter on an export thread behind the
  // installed progress box; waits for the thread in every case. `exported`
  // (when given) receives the filter's Export answer.
  LayoutResult RunLayout(IOutFilter& filter, ICssStyleSheet* sheet, bool* exported = nullptr) const;

  // The page size of the sheet's "@page" rule; A4 portrait without a sheet,
  // a size the rule leaves open A4 in the rule's orientation.
  static CssPageSize GetDocumentPageSize(ICssStyleSheet* sheet);
  // With a printer (one with a name), what the rule leaves open comes from
  // it: the orientation when the rule names none, the paper when the rule
  // gives no size. Without one as above.
  static CssPageSize GetDocumentPageSize(ICssStyleSheet* sheet, IPrinterDevice* printer);

  DocumentNode* GetDocument() const { return m_document; }
  ICssStyleSheet* GetStyleSheet() const { return m_sheet; }
  float GetPageWidth() const { return m_pageWidth; }
  float GetPageHeight() const { return m_pageHeight; }
  const CStringW& GetFileName() const { return m_fileName; }
  // The text of a kind; empty when not set.
  CStringW GetDocumentInfo(int kind) const;
  int GetFirstPageNumber() const { return m_firstPageNumber; }
  int GetPageRangeFirst() const { return m_rangeFirst; }
  int GetPageRangeLast() const { return m_rangeLast; }
  int GetCopies() const { return m_copies; }
  // Whether the document left the program through this tool box: printed
  // or written to a PDF, Excel or HTML file, also from its preview (a look
  // at the preview or a copy to the clipboard does not count).
  bool HasSentOut() const { return m_sentOut; }

  // Tells the user why an export failed: the filter's message (with its
  // text when it has one), else "cannot save" (3082).
  static void ReportExportError(const IOutFilter& filter);

 private:
  // The filter's export on the calling thread with the status-bar progress;
  // false (reported) when it failed or the observer refused the warnings.
  bool ExportHere(IOutFilter& filter, ICssStyleSheet* sheet);
  bool ExportToFileUnguarded(OWL::TWindow* parent, int filterNumber, ICssStyleSheet* sheet, bool display);

  int m_outputLanguage = 0;
  float m_pageWidth = 0;
  float m_pageHeight = 0;
  std::map<int, CStringW> m_documentInfo;
  CStringW m_fileName;
  DocumentNode* m_document;
  ICssStyleSheet* m_sheet;
  ILayoutWarningObserver* m_observer = nullptr;
  int m_firstPageNumber = -1;
  int m_rangeFirst = -1;
  int m_rangeLast = -1;
  int m_copies = 1;
  bool m_sentOut = false;
};

}  // namespace Report
