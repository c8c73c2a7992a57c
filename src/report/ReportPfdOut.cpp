// The PDF output: the libharu document, its errors, the settings and the
// export of documents into pages. Finishing and writing the file are in
// ReportPfdOutFile.cpp.

#include "report/ReportPfdOut.h"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/sys/DebugTrace.h"
#include "report/CssStyleSheet.h"
#include "report/DocView.h"
#include "report/DocViewContext.h"
#include "report/DocumentNode.h"
#include "report/HpdfSupport_p.h"
#include "report/IDocVisitor.h"
#include "report/INode.h"
#include "report/OutlineBuilder.h"
#include "report/PdfDevice.h"
#include "report/PdfPageSpill.h"
#include "report/RecordedPages.h"

namespace Report {

namespace {

constexpr float kA4Width = 595.2756f;
constexpr float kA4Height = 841.8898f;
constexpr int kPagesPerNode = 16;

// The memory of the documents' objects, counted as it is taken and given
// back (by the size of each block as the allocator made it).
std::atomic<size_t> g_libraryBytes{0};
std::atomic<size_t> g_libraryPeak{0};

void* AllocateForLibrary(HPDF_UINT size) {
  void* block = std::malloc(size);
  if (block == nullptr) return nullptr;
  const size_t taken = malloc_usable_size(block);
  const size_t inUse = g_libraryBytes.fetch_add(taken, std::memory_order_relaxed) + taken;
  size_t peak = g_libraryPeak.load(std::memory_order_relaxed);
  while (inUse > peak && !g_libraryPeak.compare_exchange_weak(peak, inUse, std::memory_order_relaxed)) {
  }
  return block;
}

void FreeForLibrary(void* block) {
  if (block == nullptr) return;
  g_libraryBytes.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

size_t ReportPfdOut::GetLibraryBytesInUse() { return g_libraryBytes.load(std::memory_order_relaxed); }

size_t ReportPfdOut::GetLibraryBytesPeak() { return g_libraryPeak.load(std::memory_order_relaxed); }

void ReportPfdOut::ResetLibraryBytesPeak() {
  g_libraryPeak.store(g_libraryBytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

ReportPfdOut::ReportPfdOut() { CreateDocument(); }

ReportPfdOut::ReportPfdOut(int language) : m_codePageClass(CodePageClassOfLanguage(language)) {
  CreateDocument();
}

ReportPfdOut::~ReportPfdOut() {
  // The device refers to the document's objects: it goes first; the pages
  // being moved come back before the document goes.
  m_device.reset();
  if (m_pageSpill) m_pageSpill->Stop();
  if (m_document) HPDF_Free(AsDoc(m_document));
}

int ReportPfdOut::CodePageClassOfLanguage(int language) {
  switch (language & 0x3FF) {
    case 1: return 3;    // Arabic
    case 4: return 8;    // Chinese
    case 17: return 9;   // Japanese
    case 18: return 10;  // Korean
    case 25: return 2;   // Russian
    default: return 0;
  }
}

void ReportPfdOut::OnHpdfError(unsigned long error, unsigned long detail, void* user) {
  static_cast<ReportPfdOut*>(user)->RecordError(error, detail);
}

void ReportPfdOut::RecordError(unsigned long error, unsigned long detail) {
  if (m_errorNumber != 0) return;
  m_errorNumber = error;
  m_errorDetail = detail;
  DebugTrace("PDF error %lu (0x%04lX), detail %lu", error, error, detail);
}

bool ReportPfdOut::Failed() const { return m_errorNumber != 0; }

void ReportPfdOut::CreateDocument() {
  HPDF_Doc doc = HPDF_NewEx(&ReportPfdOut::OnHpdfError, &AllocateForLibrary, &FreeForLibrary, 0, this);
  if (doc == nullptr) {
    // Without memory for the document libharu calls no handler.
    RecordError(HPDF_FAILD_TO_ALLOC_MEM, 0);
    return;
  }
  m_document = doc;
  HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
  HPDF_SetPageLayout(doc, HPDF_PAGE_LAYOUT_ONE_COLUMN);
  HPDF_SetPagesConfiguration(doc, kPagesPerNode);
  m_device = std::make_unique<PdfDevice>(m_document, m_codePageClass);
}

// --- Settings ---

CStringW ReportPfdOut::GetExtension() const { return CStringW(u"pdf"); }

CStringW ReportPfdOut::GetTypeName() const { return CStringW(u"PDF"); }

int ReportPfdOut::GetErrorStringId() const { return Failed() ? kErrorStringId : -1; }

CStringW ReportPfdOut::GetErrorText() const {
  if (!Failed()) return CStringW();
  const std::string text = "HPDF Error no " + std::to_string(m_errorNumber) + ", " + std::to_string(m_errorDetail);
  return CStringW::FromStdUtf8(text);
}

std::vector<LayoutWarning> ReportPfdOut::GetLayoutWarnings() const {
  // The letters no installed font could draw, once for the whole file.
  return WithMissingLetters(m_warnings, m_device ? m_device->GetMissingLettersNamed() : std::u16string());
}

bool ReportPfdOut::HasError() const { return Failed(); }

void ReportPfdOut::SetPageSize(float width, float height) {
  if (width == 0 || height == 0) {
    m_pageWidth = kA4Width;
    m_pageHeight = kA4Height;
  } else {
    m_pageWidth = width;
    m_pageHeight = height;
  }
}

void ReportPfdOut::SetDocumentInfo(int kind, const CStringW& text) {
  static const int kHpdfKinds[] = {HPDF_INFO_TITLE, HPDF_INFO_AUTHOR, HPDF_INFO_CREATOR, HPDF_INFO_KEYWORDS};
  if (kind < 0 || kind > 3) return;
  m_documentInfo[kHpdfKinds[kind]] = std::u16string(text.View());
}

std::u16string ReportPfdOut::GetInfoText(int hpdfKind) const {
  auto found = m_documentInfo.find(hpdfKind);
  return found == m_documentInfo.end() ? std::u16string() : found->second;
}

void ReportPfdOut::SetFirstPageNumber(int number) { m_firstPageNumber = number; }

void ReportPfdOut::SetPageRange(int first, int last) {
  m_rangeFirst = first < 0 ? 0 : first;
  m_rangeLast = last < m_rangeFirst ? m_rangeFirst : last;
}

bool ReportPfdOut::SpillPagesBeside(const std::string& path) {
  if (!m_device) return false;
  if (!m_pageSpill) {
    auto spill = std::make_unique<PdfPageSpill>();
    if (!spill->Open(path)) return false;
    m_pageSpill = std::move(spill);
  }
  m_device->SetPageSpill(m_pageSpill.get());
  return true;
}

int ReportPfdOut::GetSpilledPages() const { return m_pageSpill ? m_pageSpill->GetMovedPages() : 0; }

size_t ReportPfdOut::GetSpillMemoryBytes() const { return m_pageSpill ? m_pageSpill->GetMemoryBytes() : 0; }

int ReportPfdOut::GetStoredPageDictionaries() const {
  return m_pageSpill ? static_cast<int>(m_pageSpill->GetStoredDictionaries()) : 0;
}

void ReportPfdOut::OpenBookmark(const std::u16string& title) {
  m_currentBookmark = m_currentBookmark->AddChild(title, u"_none");
}

IBaseOutline* ReportPfdOut::CloseDocumentBookmark() {
  IBaseOutline* parent = m_currentBookmark->GetParent();
  if (parent == nullptr) return nullptr;
  m_currentBookmark = parent;
  return parent;
}

// --- Export ---

void ReportPfdOut::SetCurrentLayout(DocView* view) {
  std::lock_guard<std::mutex> lock(m_layoutMutex);
  m_currentLayout = view;
  // An Abort that came before the layout existed still stops it.
  if (view != nullptr && m_cancelled.load()) view->Cancel();
}

void ReportPfdOut::Abort() {
  std::lock_guard<std::mutex> lock(m_layoutMutex);
  m_cancelled.store(true);
  if (m_currentLayout != nullptr) m_currentLayout->Cancel();
}

bool ReportPfdOut::Export(INode* document, ICssStyleSheet* sheet, IProgressListener* progress) {
  bool rejected = false;
  return Export(document, sheet, progress, FirstPageCheck(), rejected);
}

bool ReportPfdOut::Export(INode* document, ICssStyleSheet* sheet, IProgressListener* progress,
                          const FirstPageCheck& accept, bool& rejected) {
  rejected = false;
  if (Failed() || m_closed || m_cancelled.load()) return false;
  if (document == nullptr) {
    DebugTrace("PDF export without a document");
    return false;
  }
  if (m_document == nullptr || !m_device) return false;

  m_lastExportPages = 0;
  // Text this document draws small by the user's zoom is the user's choice.
  const auto* zoomed = dynamic_cast<const CssStyleSheet*>(sheet);
  m_device->SetUserZoom(zoomed != nullptr ? zoomed->GetZoom() : 1.0f);
  DocViewContext context(sheet);
  context.SetProgressListener(progress);
  DocView view(document, &context);
  SetCurrentLayout(&view);
  view.SetFirstPageNumber(m_continuePageNumbers ? m_firstPageNumber + m_pagesWritten : m_firstPageNumber);
  // A page left blank by a document not drawn is this document's first.
  const bool pageReady = m_blankPageWaits || m_device->AddPage(m_pageWidth, m_pageHeight);
  m_blankPageWaits = false;
  if (pageReady) {
    if (DrawsAsLaidOut(document)) {
      // Each page is drawn as soon as it is laid out and its views go: the
      // same pages in the same order, without the whole layout in memory.
      context.SetRowsMadeAsPlaced(true);
      view.PaginateDrawing(*m_device, FloatSize(m_pageWidth, m_pageHeight), 0, [&](int page) {
        if (Failed()) return false;
        if (page == 1) {
          if (accept && !accept(view)) {
            rejected = true;
            return false;
          }
          BeginPages(view.GetPageSize(1), document);
        } else {
          FloatSize size = view.GetPageSize(page);
          if (!(size.width > 0 && size.height > 0)) size = FloatSize(m_pageWidth, m_pageHeight);
          if (!m_device->AddPage(size.width, size.height)) return false;
        }
        view.DrawPage(m_device.get(), page);
        ++m_pagesWritten;
        ++m_lastExportPages;
        return !Failed();
      });
      if (!rejected && !context.IsCancelled() && !Failed()) EndPages(document);
    } else {
      view.Paginate(m_device.get(), FloatSize(m_pageWidth, m_pageHeight), 0);
      if (!context.IsCancelled() && !Failed()) {
        if (accept && view.HasPage(1) && !accept(view)) {
          rejected = true;
        } else {
          WritePages(view, document);
        }
      }
    }
  }
  context.SetProgressListener(nullptr);
  if (rejected) {
    // Nothing of it was drawn: its page waits for the next document, and
    // its warnings went with it.
    m_blankPageWaits = true;
    SetCurrentLayout(nullptr);
    return false;
  }
  std::vector<LayoutWarning> warnings;
  context.GetWarnings(warnings);
  // The views go with this export's layout: the kept warnings do not point
  // at them.
  for (LayoutWarning& warning : warnings) warning.view = nullptr;
  m_warnings.insert(m_warnings.end(), warnings.begin(), warnings.end());
  SetCurrentLayout(nullptr);
  if (context.IsCancelled()) m_cancelled.store(true);
  return !Failed() && !m_cancelled.load();
}

bool ReportPfdOut::DrawRecorded(INode* document, const RecordedDocument& record) {
  if (Failed() || m_closed || m_cancelled.load()) return false;
  if (document == nullptr || m_document == nullptr || !m_device) return false;
  m_lastExportPages = 0;
  if (record.rejected) {
    // As Export with a check that answers false: the page added for it
    // waits, blank, for the next document.
    if (!m_blankPageWaits && !m_device->AddPage(m_pageWidth, m_pageHeight)) return false;
    m_blankPageWaits = true;
    return false;
  }
  if (record.stopped) return false;
  const bool pageReady = m_blankPageWaits || m_device->AddPage(m_pageWidth, m_pageHeight);
  m_blankPageWaits = false;
  if (!pageReady) return false;
  // What the layout made before its first page was drawn.
  record.Replay(SIZE_MAX, *m_device, m_device.get());
  for (size_t n = 0; n < record.pages.size() && !Failed(); ++n) {
    if (n == 0) {
      BeginPages(record.pages[0].size, document);
    } else {
      FloatSize size = record.pages[n].size;
      if (!(size.width > 0 && size.height > 0)) size = FloatSize(m_pageWidth, m_pageHeight);
      if (!m_device->AddPage(size.width, size.height)) break;
    }
    record.Replay(n, *m_device, m_device.get());
    ++m_pagesWritten;
    ++m_lastExportPages;
  }
  if (!Failed()) EndPages(document);
  m_warnings.insert(m_warnings.end(), record.warnings.begin(), record.warnings.end());
  return !Failed() && !m_cancelled.load();
}

namespace {

// Finds a field that reads a variable other than the page's own number: such
// a field (the total of pages above all) may show what later pages change.
class LaterPagesFieldFinder : public IDocVisitor {
 public:
  bool found = false;
  bool IncludePageParts() override { return true; }
  void VisitEmpty(const INode& node) override { Check(node); }
  bool VisitEnter(const INode& node) override {
    Check(node);
    return !found;
  }
  void VisitLeave(const INode&) override {}
  void VisitText(const INode&) override {}
  bool LooksOnlyForMarks() const override { return true; }

 private:
  void Check(const INode& node) {
    if (!found && node.GetTagName() == u"field" && node.GetText() != u"page-nr") found = true;
  }
};

}  // namespace

bool ReportPfdOut::DrawsAsLaidOut(INode* document) const {
  // A page range needs the page numbers of the whole layout first.
  if (m_rangeFirst != 1 || m_rangeLast != 2147483647) return false;
  LaterPagesFieldFinder finder;
  document->Accept(finder);
  return !finder.found;
}

void ReportPfdOut::BeginPages(const FloatSize& size, INode* document) {
  // The page added for this document takes the size of the first page
  // written.
  if (size.width > 0 && size.height > 0) m_device->SetCurrentPageSize(size.width, size.height);

  if (m_documentBookmarks) {
    std::u16string anchor = u"_doc_";
    for (char digit : std::to_string(m_documentCounter++)) anchor.push_back(char16_t(digit));
    m_device->AddAnchor(anchor, 0, 0);
    const DocumentNode* documentNode = dynamic_cast<const DocumentNode*>(document);
    m_currentBookmark =
        m_currentBookmark->AddChild(documentNode ? documentNode->GetTitle() : std::u16string(), anchor);
  }
}

void ReportPfdOut::EndPages(INode* document) {
  if (!Failed()) {
    OutlineBuilder outline;
    document->Accept(outline);
    m_currentBookmark->AddChildren(outline.GetOutline().GetChildren());
  }
  if (m_documentBookmarks && m_currentBookmark->GetParent() != nullptr)
    m_currentBookmark = m_currentBookmark->GetParent();
}

void ReportPfdOut::WritePages(DocView& view, INode* document) {
  // Page 1 when the range holds no page.
  BeginPages(view.GetPageSize(view.HasPage(m_rangeFirst) ? m_rangeFirst : 1), document);

  for (int j = m_rangeFirst; j <= m_rangeLast && view.HasPage(j) && !Failed(); ++j) {
    if (j != m_rangeFirst) {
      // Every further page gets the size it was laid out for.
      FloatSize size = view.GetPageSize(j);
      if (!(size.width > 0 && size.height > 0)) size = FloatSize(m_pageWidth, m_pageHeight);
      if (!m_device->AddPage(size.width, size.height)) break;
    }
    view.DrawPage(m_device.get(), j);
    ++m_pagesWritten;
    ++m_lastExportPages;
    if (j == m_rangeLast) break;  // also keeps j from overflowing
  }
  EndPages(document);
}

}  // namespace Report
