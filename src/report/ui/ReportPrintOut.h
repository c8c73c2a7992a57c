#pragma once
// The printer output: lays a document out into pages on the screen and
// printer device (TdcDevice) and draws those pages for the printer's print
// loop and for the print preview. It is the window layer's print-out and an
// output filter at once.
//
// Export lays the document out (the export thread); the layout stays until
// the next Export or the output's end, and HasPage/PrintPage draw from it
// afterwards on the user-interface thread, on whatever context SetPrintParams
// gave last (the printer's page, or the preview's page window).
//
// Pages: the print loop counts from 1; its page n is layout page
// range first + n - 1, up to range last. PrintPage measures from the paper's
// edge: the context's printable offset is taken off.
//
// Texts: every text of a page is drawn with the glyphs of the report's own
// layout (TdcDevice), never by the toolkit's shaping; the test build checks
// each page it draws (AssertNoToolkitTextInTestBuild).
//
// Errors: the output cannot write files (WriteToStream and SaveToFile answer
// false); an aborted layout answers false from Export.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/owl/TPrintout.h"
#include "report/IOutFilter.h"

namespace Report {

class DocView;
class DocViewContext;
class TdcDevice;

class ReportPrintOut : public OWL::TPrintout, public IOutFilter {
 public:
  // A non-empty title becomes the print job's title.
  ReportPrintOut(const CStringW& title, float pageWidth, float pageHeight);
  ~ReportPrintOut() override;

  // --- Print-out ---
  // The device draws on the context; the printable offset is read from it.
  void SetPrintParams(OWL::TDC* dc, const OWL::TSize& pageSize) override;
  void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
  bool HasPage(int pageNumber) override;
  void PrintPage(int pageNumber, OWL::TRect& rect, unsigned flags) override;

  // --- Output filter ---
  void Abort() override;
  CStringW GetExtension() const override;
  CStringW GetTypeName() const override;
  int GetErrorStringId() const override { return -1; }
  CStringW GetErrorText() const override { return CStringW(); }
  // The layout's warnings, and the letters no installed font has (the
  // pages show an empty box in their place, as the PDF output's do).
  std::vector<LayoutWarning> GetLayoutWarnings() const override;
  bool HasError() const override { return false; }
  bool Export(INode* document, ICssStyleSheet* sheet, IProgressListener* progress) override;
  bool WriteToStream(std::ostream& stream) override;
  bool SaveToFile(const CStringW& path) override;
  void SetPageSize(float width, float height) override;
  void SetFirstPageNumber(int number) override { m_firstPageNumber = number; }
  // First at least 1, last at least first.
  void SetPageRange(int first, int last) override;
  // The pages of the range that the layout has.
  int GetPageCount() const override;

  TdcDevice& GetDevice() { return *m_device; }
  // The layout; null before the first export.
  DocView* GetLayout() const { return m_layout.get(); }
  // Pages the print loop can print (within the range).
  int GetPrintablePageCount();
  // The size in points of the print loop's page n; the output's page size
  // when the layout has no such page.
  float GetPageWidthOf(int pageNumber) const;
  float GetPageHeightOf(int pageNumber) const;
  float GetPageWidth() const { return m_pageWidth; }
  float GetPageHeight() const { return m_pageHeight; }
  float GetPrintableOffsetX() const { return m_offsetX; }
  float GetPrintableOffsetY() const { return m_offsetY; }
  int GetRangeFirst() const { return m_rangeFirst; }
  int GetRangeLast() const { return m_rangeLast; }

 private:
  void SetCurrentLayout(DocView* view);
  // Draws the print loop's page n on the device's context.
  void DrawPage(int pageNumber);
  // The test build (QUILLO_TEST_BUILD) draws each page it prints or
  // previews once more on a context that notes the texts the toolkit shapes
  // and draws itself (OWL::TTextCheckDC), and ends the program, naming the
  // first, when there is one: every text of a page goes through the
  // report's own layout (TdcDevice), so every test that previews or prints
  // a report checks it. Nothing in other builds.
  void AssertNoToolkitTextInTestBuild(int pageNumber);

  std::unique_ptr<TdcDevice> m_device;
  std::unique_ptr<DocViewContext> m_context;
  std::unique_ptr<DocView> m_layout;
  float m_pageWidth;
  float m_pageHeight;
  float m_offsetX = 0;
  float m_offsetY = 0;
  int m_rangeFirst = 1;
  int m_rangeLast = 2147483647;
  int m_firstPageNumber = 1;
  std::vector<LayoutWarning> m_warnings;
  std::mutex m_layoutMutex;
  DocView* m_running = nullptr;
  std::atomic<bool> m_cancelled{false};
};

}  // namespace Report
