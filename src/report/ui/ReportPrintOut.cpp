/*
 * Paginates a document into a layout that is kept, then draws single pages of it on whatever
 * context is attached, so printing and preview share one pagination. Export builds the context and
 * the DocView and runs Paginate on the device; later SetPrintParams attaches a drawing context and
 * PrintPage shifts and draws. HasPage, the size getters and DrawPage map page numbers through the
 * same range start. A mutex guards the pointer to the layout being paginated, so Abort can reach
 * it from another thread.
 */
#include "report/ui/ReportPrintOut.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/owl/TDC.h"
#include "platform/sys/DebugTrace.h"
#include "report/DocView.h"
#include "report/DocViewContext.h"
#include "report/LayoutWarning.h"
#include "report/ui/TdcDevice.h"

namespace Report {

namespace {

// A4 in points of 1/72 inch: 210 mm × 72 / 25.4 = 595.2756 and 297 mm × 72 / 25.4 = 841.8898.
constexpr float kA4Width = 595.2756f;
constexpr float kA4Height = 841.8898f;

}  // namespace

ReportPrintOut::ReportPrintOut(const CStringW& title, float pageWidth, float pageHeight)
    : m_device(std::make_unique<TdcDevice>()), m_pageWidth(kA4Width), m_pageHeight(kA4Height) {
  if (title.HasText()) SetTitle(title);
  SetPageSize(pageWidth, pageHeight);
}

ReportPrintOut::~ReportPrintOut() {
  // The views refer to the context: the layout goes first.
  m_layout.reset();
  m_context.reset();
}

// --- Print-out ---

void ReportPrintOut::SetPrintParams(OWL::TDC* dc, const OWL::TSize& pageSize) {
  m_device->SetDC(dc);
  // Cleared first, so that detaching, or a context that reports no resolution, does not keep the
  // previous context's offset.
  m_offsetX = 0;
  m_offsetY = 0;
  if (dc != nullptr) {
    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    // Device pixels to points: an offset of 100 pixels at 600 per inch is 100 × 72 / 600 = 12
    // points.
    if (dpiX > 0) m_offsetX = float(dc->GetDeviceCaps(PHYSICALOFFSETX)) * 72 / float(dpiX);
    if (dpiY > 0) m_offsetY = float(dc->GetDeviceCaps(PHYSICALOFFSETY)) * 72 / float(dpiY);
  }
  TPrintout::SetPrintParams(dc, pageSize);
}

void ReportPrintOut::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
  minPage = 1;
  // Counted within the range, so with a range of 5 to 7 the dialog offers 1 to 3. An empty or
  // missing layout still gives 1 to 1.
  maxPage = m_layout ? GetPrintablePageCount() : 1;
  if (maxPage < 1) maxPage = 1;
  selFromPage = 0;
  selToPage = 0;
}

bool ReportPrintOut::HasPage(int pageNumber) {
  if (!m_layout || pageNumber < 1) return false;
  // With a range of 5 to 7, page 1 is layout page 5 and page 4 would be 8, past the end. The wide
  // type keeps the sum from overflowing.
  const long long page = (long long)pageNumber + m_rangeFirst - 1;
  return page <= m_rangeLast && m_layout->HasPage(int(page));
}

int ReportPrintOut::GetPrintablePageCount() { return GetPageCount(); }

int ReportPrintOut::GetPageCount() const {
  if (!m_layout) return 0;
  int count = 0;
  // The range end is the largest int by default, so the layout's own end stops the count; the wide
  // counter cannot wrap at that limit.
  for (long long page = m_rangeFirst; page <= m_rangeLast && m_layout->HasPage(int(page)); ++page) ++count;
  return count;
}

float ReportPrintOut::GetPageWidthOf(int pageNumber) const {
  if (m_layout && m_layout->HasPage(pageNumber + m_rangeFirst - 1)) {
    const FloatSize size = m_layout->GetPageSize(pageNumber + m_rangeFirst - 1);
    if (size.width > 0) return size.width;
  }
  return m_pageWidth;
}

float ReportPrintOut::GetPageHeightOf(int pageNumber) const {
  if (m_layout && m_layout->HasPage(pageNumber + m_rangeFirst - 1)) {
    const FloatSize size = m_layout->GetPageSize(pageNumber + m_rangeFirst - 1);
    if (size.height > 0) return size.height;
  }
  return m_pageHeight;
}

void ReportPrintOut::PrintPage(int pageNumber, OWL::TRect& /*rect*/, unsigned /*flags*/) {
  if (!m_layout) return;
  DrawPage(pageNumber);
#if defined(QUILLO_TEST_BUILD)
  AssertNoToolkitTextInTestBuild(pageNumber);
#endif
}

void ReportPrintOut::DrawPage(int pageNumber) {
  // Saved around the shift, so that it does not add up over the pages drawn on one context.
  m_device->SaveState();
  // Layout coordinates are measured from the paper's edge, the context's
  // from its printable area.
  m_device->SetTransform(1, 0, 0, 1, -m_offsetX, -m_offsetY);
  m_layout->DrawPage(*m_device, m_rangeFirst + pageNumber - 1);
  m_device->RestoreState();
}

void ReportPrintOut::AssertNoToolkitTextInTestBuild(int pageNumber) {
  OWL::TDC* dc = m_device->GetDC();
  if (dc == nullptr || !m_layout) return;
  // The page once more, at the same resolution, on a context that notes the
  // texts the toolkit shapes and draws itself.
  const float dpiX = m_device->GetResolutionX();
  const float dpiY = m_device->GetResolutionY();
  std::vector<CStringW> texts;
  {
    // Points to pixels, the cut-off fraction made up by the 1: A4 at 96 per inch is 793.7 wide, so
    // 794.
    OWL::TTextCheckDC check(int(GetPageWidthOf(pageNumber) * dpiX / 72) + 1,
                            int(GetPageHeightOf(pageNumber) * dpiY / 72) + 1, int(dpiX + 0.5f), int(dpiY + 0.5f));
    m_device->SetDC(&check);
    // The context takes whole dots per inch; the device gets the exact values again after the
    // change of context.
    m_device->SetResolution(dpiX, dpiY);
    DrawPage(pageNumber);
    // The real context goes back before the checking one ends with this block, or the device would
    // point to a destroyed object.
    m_device->SetDC(dc);
    m_device->SetResolution(dpiX, dpiY);
    texts = check.GetToolkitTexts();
  }
  if (texts.empty()) return;
  std::fprintf(stderr, "Text of a report page drawn by the toolkit's own text drawing, not the report's layout: \"%s\"\n",
               texts.front().ToStdUtf8().c_str());
  std::abort();
}

// --- Output filter ---

std::vector<LayoutWarning> ReportPrintOut::GetLayoutWarnings() const {
  return WithMissingLetters(m_warnings, m_device->GetMissingLettersNamed());
}

CStringW ReportPrintOut::GetExtension() const { return CStringW(u"raw"); }

CStringW ReportPrintOut::GetTypeName() const { return CStringW(u"RAW"); }

bool ReportPrintOut::WriteToStream(std::ostream& /*stream*/) { return false; }

bool ReportPrintOut::SaveToFile(const CStringW& /*path*/) { return false; }

void ReportPrintOut::SetPageSize(float width, float height) {
  // A size without area cannot be laid out: A4 takes its place.
  if (!(width > 0 && height > 0)) {
    m_pageWidth = kA4Width;
    m_pageHeight = kA4Height;
    return;
  }
  m_pageWidth = width;
  m_pageHeight = height;
}

void ReportPrintOut::SetPageRange(int first, int last) {
  // The start is corrected before the end is compared with it: 0 to -5 becomes 1 to 1, and 4 to 2
  // becomes 4 to 4.
  m_rangeFirst = first < 1 ? 1 : first;
  m_rangeLast = last < m_rangeFirst ? m_rangeFirst : last;
}

void ReportPrintOut::SetCurrentLayout(DocView* view) {
  std::lock_guard<std::mutex> lock(m_layoutMutex);
  m_running = view;
  // An Abort that came after Export's own check but before the layout was registered is passed on
  // here.
  if (view != nullptr && m_cancelled.load()) view->Cancel();
}

void ReportPrintOut::Abort() {
  std::lock_guard<std::mutex> lock(m_layoutMutex);
  m_cancelled.store(true);
  if (m_running != nullptr) m_running->Cancel();
}

bool ReportPrintOut::Export(INode* document, ICssStyleSheet* sheet, IProgressListener* progress) {
  if (document == nullptr) {
    DebugTrace("print layout without a document");
    return false;
  }
  if (m_cancelled.load()) return false;
  // The old layout refers to the old context, so it goes before the context is replaced.
  m_layout.reset();
  m_context = std::make_unique<DocViewContext>(sheet);
  m_context->SetProgressListener(progress);
  m_layout = std::make_unique<DocView>(document, m_context.get());
  m_layout->SetFirstPageNumber(m_firstPageNumber);
  SetCurrentLayout(m_layout.get());
  m_layout->Paginate(*m_device, FloatSize(m_pageWidth, m_pageHeight), 0);
  SetCurrentLayout(nullptr);
  // The context outlives this call, the caller's listener need not.
  m_context->SetProgressListener(nullptr);
  std::vector<LayoutWarning> warnings;
  m_context->GetWarnings(warnings);
  m_warnings.insert(m_warnings.end(), warnings.begin(), warnings.end());
  // A cancel noted by the context counts like Abort. Nothing here clears the flag, so a later
  // Export on this object answers false at once.
  if (m_context->IsCancelled()) m_cancelled.store(true);
  return !m_cancelled.load();
}

}  // namespace Report
