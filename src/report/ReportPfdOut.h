#pragma once
// The PDF output: lays documents out into pages on a PdfDevice and writes
// them as one PDF file through libharu. Several documents may be exported
// one after the other into the same file (the PDF converter appends them);
// the first SaveToFile or WriteToStream finishes the file (document
// information, creation date, bookmarks, internal links) and closes it for
// further exports.
//
// The libharu document is made by the constructor: everything compressed,
// one-column page layout, page tree nodes of 16 pages. Its error handler
// records the first error (number and detail); libharu refuses further work
// on the document from then on and every later export or save answers false.
// Nothing throws: the handler only records.
//
// Page numbering: with "continue page numbers" (the default) each document's
// numbers go on after the pages already written, starting from the first
// page number. Page range: the layout pages first..last of each document are
// written (first at least 0, last at least first); every document begins with
// one page, so a document with no page in the range leaves an empty one.
// Each page takes the size of its laid-out page.
//
// Failures: Export answers false for no document, a recorded libharu error,
// a closed file and a cancelled layout. A cancelled export (Abort) also marks
// the file unusable: SaveToFile and WriteToStream answer false and write
// nothing. SaveToFile answers false when the file cannot be created or
// written, and removes what it wrote of it. GetErrorStringId gives 3081
// ("Error creating Pdf file") and GetErrorText "HPDF Error no <number>,
// <detail>" after a libharu error.
//
// Memory: libharu keeps every page's drawing operations until the save. With
// SpillPagesBeside each page, once the next one is added, moves compressed
// into a file without a name beside the file the PDF goes to (PdfPageSpill),
// its dictionary written there too, so that a finished page keeps a few
// hundred bytes in memory whatever it shows; the saved bytes are the same.
// GetLibraryBytesInUse counts what libharu holds. The save writes the file's bytes to the stream as libharu
// makes them, without the whole file in memory.
//
// Threads: Export runs on the export thread; Abort may come from any other
// thread at any time.

#include <atomic>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/FloatGeometry.h"
#include "report/DocOutline.h"
#include "report/IOutFilter.h"

namespace Report {

class DocView;
class IBaseOutline;
class PdfDevice;
class PdfPageSpill;
struct RecordedDocument;

class ReportPfdOut : public IOutFilter {
 public:
  // The string-table id of the export error.
  static constexpr int kErrorStringId = 3081;

  ReportPfdOut();
  // A Windows language id; its primary language picks the code-page class:
  // 1 Arabic 3, 4 Chinese 8, 17 Japanese 9, 18 Korean 10, 25 Russian 2, else 0.
  explicit ReportPfdOut(int language);
  ~ReportPfdOut() override;
  ReportPfdOut(const ReportPfdOut&) = delete;
  ReportPfdOut& operator=(const ReportPfdOut&) = delete;

  // --- IOutFilter ---
  void Abort() override;
  CStringW GetExtension() const override;
  CStringW GetTypeName() const override;
  int GetErrorStringId() const override;
  CStringW GetErrorText() const override;
  std::vector<LayoutWarning> GetLayoutWarnings() const override;
  bool HasError() const override;
  bool Export(INode* document, ICssStyleSheet* sheet, IProgressListener* progress) override;
  // Answers whether the document, laid out up to its first page, is drawn.
  using FirstPageCheck = std::function<bool(const DocView& view)>;
  // Export with a look at the first page before anything of it is drawn:
  // when `accept` answers false, nothing of the document is in the PDF (no
  // page, no bookmark, no warning; the page added for it waits, blank, for
  // the next document), `rejected` is set and Export answers false.
  bool Export(INode* document, ICssStyleSheet* sheet, IProgressListener* progress, const FirstPageCheck& accept,
              bool& rejected);
  // Draws a document laid out and recorded elsewhere (LayOutRecorded, on
  // pages of this output's page size numbered from GetNextPageNumber): the
  // same pages, bookmarks and warnings as Export of the document draws
  // when DrawsAsLaidOut(document). The document is only read (its
  // bookmarks). A rejected record is not drawn and answers false, as the
  // export rejected by its check does. False as Export for a failed,
  // closed or cancelled output, and for a record that stopped.
  bool DrawRecorded(INode* document, const RecordedDocument& record);
  // Whether the pages of the document are drawn one by one as they are laid
  // out: no page range, and no field that may read what later pages change.
  bool DrawsAsLaidOut(INode* document) const;
  // The number the first page of the next document gets.
  int GetNextPageNumber() const {
    return m_continuePageNumbers ? m_firstPageNumber + m_pagesWritten : m_firstPageNumber;
  }
  bool GetContinuePageNumbers() const { return m_continuePageNumbers; }
  // A page added for a document that was not drawn waits for the next one.
  bool HasBlankPageWaiting() const { return m_blankPageWaits; }
  bool WriteToStream(std::ostream& stream) override;
  bool SaveToFile(const CStringW& path) override;
  // 0 in either dimension gives A4 (595.2756 x 841.8898).
  void SetPageSize(float width, float height) override;
  // 0 title, 1 author, 2 creator, 3 keywords; other kinds are ignored.
  void SetDocumentInfo(int kind, const CStringW& text) override;
  void SetFirstPageNumber(int number) override;
  void SetPageRange(int first, int last) override;

  // --- For appending several documents ---
  void SetContinuePageNumbers(bool on) { m_continuePageNumbers = on; }
  // One bookmark (the document's title) per exported document, with the
  // document's own bookmarks below it.
  void SetDocumentBookmarks(bool on) { m_documentBookmarks = on; }
  // The file opens with the bookmark pane and gets the bookmarks.
  void SetShowOutline(bool on) { m_showOutline = on; }
  // The pages finished from now on move out of memory into a file without a
  // name in the folder of the native path (the PDF's own file); false, and
  // they stay in memory, when that file cannot be made.
  bool SpillPagesBeside(const std::string& path);
  // The pages moved out of memory so far.
  int GetSpilledPages() const;
  // The pages whose dictionaries were written ahead of the save (see
  // PdfPageSpill::StoreDictionary).
  int GetStoredPageDictionaries() const;
  // The bytes the PDF library holds at the moment for all the outputs of the
  // process (their objects, lists and buffers): what a document keeps in
  // memory until it is saved.
  static size_t GetLibraryBytesInUse();
  // The most GetLibraryBytesInUse reached since the last reset (which starts
  // it from what is in use then).
  static size_t GetLibraryBytesPeak();
  static void ResetLibraryBytesPeak();
  // The memory the page spill keeps of its own for the pages moved out.
  size_t GetSpillMemoryBytes() const;
  // A bookmark without target that groups the following documents' bookmarks.
  void OpenBookmark(const std::u16string& title);
  // Back to the parent of the current bookmark, which is answered; null (and
  // nothing changes) at the top.
  IBaseOutline* CloseDocumentBookmark();

  // --- State ---
  float GetPageWidth() const { return m_pageWidth; }
  float GetPageHeight() const { return m_pageHeight; }
  int GetCodePageClass() const { return m_codePageClass; }
  int GetPageRangeFirst() const { return m_rangeFirst; }
  int GetPageRangeLast() const { return m_rangeLast; }
  int GetPagesWritten() const { return m_pagesWritten; }
  // The pages of the range that the last export drew.
  int GetPageCount() const override { return m_lastExportPages; }
  bool IsClosed() const { return m_closed; }
  bool IsCancelled() const { return m_cancelled.load(); }
  const DocOutline& GetOutline() const { return m_outlineRoot; }
  // The stored text of a libharu information kind (2 author, 3 creator,
  // 5 title, 7 keywords); empty when none.
  std::u16string GetInfoText(int hpdfKind) const;
  // The device, for tests and the converter; null when the document could not be made.
  PdfDevice* GetDevice() const { return m_device.get(); }
  unsigned long GetErrorNumber() const { return m_errorNumber; }
  unsigned long GetErrorDetail() const { return m_errorDetail; }

 private:
  static int CodePageClassOfLanguage(int language);
  static void OnHpdfError(unsigned long error, unsigned long detail, void* user);
  void CreateDocument();
  // Records the first libharu error of the document.
  void RecordError(unsigned long error, unsigned long detail);
  bool Failed() const;
  // The pages of one laid-out document.
  void WritePages(DocView& view, INode* document);
  // Before the first page of a document is drawn (the size of its first
  // page written, its bookmark) and after the last one (the document's own
  // bookmarks).
  void BeginPages(const FloatSize& firstSize, INode* document);
  void EndPages(INode* document);
  void Finish();
  void SetInfoText(int hpdfKind, const std::u16string& text);
  void SetCreationDate();
  void WriteOutline(void* parentItem, const IBaseOutline* outline);
  void SetCurrentLayout(DocView* view);

  unsigned long m_errorNumber = 0;
  unsigned long m_errorDetail = 0;
  void* m_document = nullptr;
  std::unique_ptr<PdfDevice> m_device;
  // Read by the document's save: freed after the document.
  std::unique_ptr<PdfPageSpill> m_pageSpill;
  float m_pageWidth = 595.2756f;
  float m_pageHeight = 841.8898f;
  int m_codePageClass = 0;
  // The layout of the running export (for Abort), under its mutex.
  std::mutex m_layoutMutex;
  DocView* m_currentLayout = nullptr;
  std::atomic<bool> m_cancelled{false};
  bool m_documentBookmarks = false;
  bool m_showOutline = true;
  DocOutline m_outlineRoot;
  IBaseOutline* m_currentBookmark = &m_outlineRoot;
  bool m_continuePageNumbers = true;
  int m_pagesWritten = 0;
  int m_lastExportPages = 0;
  // The current page was added for a document that was then not drawn: the
  // next document takes it.
  bool m_blankPageWaits = false;
  int m_documentCounter = 0;
  bool m_closed = false;
  std::map<int, std::u16string> m_documentInfo;
  int m_rangeFirst = 1;
  int m_rangeLast = 2147483647;
  int m_firstPageNumber = 1;
  std::vector<LayoutWarning> m_warnings;
};

}  // namespace Report
