// The PDF device: pages, font and image caches, lines, fills, images and the
// graphics state. Texts are in PdfDeviceText.cpp, links in PdfDeviceLinks.cpp.

#include "report/PdfDevice.h"

#include "report/HpdfSupport_p.h"
#include "report/PdfContentOps_p.h"
#include "report/PdfEmbeddedFonts_p.h"
#include "report/PdfFont.h"
#include "report/PdfFontFiles.h"
#include "report/PdfGlyphFonts_p.h"
#include "report/PdfImage.h"
#include "report/PdfPageSpill.h"
#include "report/PdfTextEncoder.h"

namespace Report {

namespace {

constexpr uint32_t kNoColour1 = 0xFE000000;
constexpr uint32_t kNoColour2 = 0xFF000000;

HPDF_Page AsPage(void* page) { return static_cast<HPDF_Page>(page); }

// 0x00BBGGRR as libharu's 0..1 components.
struct Rgb {
  HPDF_REAL r, g, b;
  explicit Rgb(uint32_t colour)
      : r(HPDF_REAL(colour & 0xFF) / 255), g(HPDF_REAL((colour >> 8) & 0xFF) / 255),
        b(HPDF_REAL((colour >> 16) & 0xFF) / 255) {}
};

}  // namespace

PdfDevice::PdfDevice(void* document) : PdfDevice(document, 0) {}

PdfDevice::PdfDevice(void* document, int codePageClass)
    : m_document(document),
      m_codePageClass(codePageClass),
      m_stateRecords(std::make_unique<PdfStateRecords>()),
      m_encoder(std::make_unique<PdfTextEncoder>()),
      m_fontFiles(std::make_unique<PdfFontFiles>(document)),
      m_glyphFonts(std::make_unique<PdfGlyphFonts>(AsDoc(document))) {}

PdfDevice::~PdfDevice() = default;

void PdfDevice::SetUseTrueTypeFonts(bool use) { m_fontFiles->SetUseTrueType(use); }

// --- Fonts and images ---

PdfFont* PdfDevice::FindFont(const std::u16string& family, float size, bool bold, bool italic,
                             int codePage) {
  for (const std::unique_ptr<PdfFont>& font : m_fonts)
    if (font->Matches(family, size, bold, italic, codePage)) return font.get();
  if (m_document == nullptr) return nullptr;
  auto font = std::make_unique<PdfFont>(m_document, m_fontFiles.get());
  if (!font->Create(family, size, bold, italic, codePage)) return nullptr;
  m_fonts.push_back(std::move(font));
  return m_fonts.back().get();
}

void PdfDevice::PrepareFont(const std::u16string& family, float size, bool bold, bool italic, int codePage) {
  if (PdfTextEncoder::IsCjkCodePage(codePage)) RegisterCjk(codePage);
  FindFont(family, size, bold, italic, codePage);
}

PdfFont* PdfDevice::FontForCodePage(IBaseFont* font, int codePage) {
  if (font == nullptr) return nullptr;
  // Most texts are drawn in the font they were measured in, which FindFont
  // finds as itself each time (the fonts are listed once each and never
  // change): that font is kept, with no search by family.
  if (font == m_fontAsItself && m_fontAsItself->GetCodePage() == codePage) return m_fontAsItself;
  PdfFont* found = FindFont(font->GetFamily(), font->GetSize(), font->IsBold(), font->IsItalic(), codePage);
  if (found != nullptr && found == font) m_fontAsItself = found;
  return found;
}

PdfFont* PdfDevice::MeasuringFont(IBaseFont* font) {
  if (font == nullptr) return nullptr;
  // One of ours already has its libharu font; any other is asked for anew.
  for (const std::unique_ptr<PdfFont>& own : m_fonts)
    if (own.get() == font) return own.get();
  return FontForCodePage(font, 1252);
}

IBaseFont* PdfDevice::GetFont(const std::u16string& family, float size, bool bold, bool italic) {
  return FindFont(family, size, bold, italic, 1252);
}

IBaseFont* PdfDevice::GetDefaultFont(float size, bool bold, bool italic) {
  return FindFont(std::u16string(), size, bold, italic, 1252);
}

IBaseImage* PdfDevice::GetImage(const std::u16string& path) {
  if (path.empty() || m_document == nullptr) return nullptr;
  auto cached = m_images.find(path);
  if (cached != m_images.end()) return cached->second.get();
  auto image = std::make_unique<PdfImage>(m_document, path);
  if (!image->IsValid()) return nullptr;
  return m_images.emplace(path, std::move(image)).first->second.get();
}

// --- Pages ---

void* PdfDevice::CurrentPage() const { return HpdfCurrentPage(AsDoc(m_document)); }

void* PdfDevice::PreparePageKeepingState() {
  void* page = CurrentPage();
  if (page == nullptr) return nullptr;
  // Nearly every operation draws on the page prepared last: no lookup among
  // all the pages made so far.
  if (page == m_lastPreparedPage) return page;
  if (m_preparedPages.count(page) == 0) {
    const HPDF_REAL height = HPDF_Page_GetHeight(AsPage(page));
    m_preparedPages.emplace(page, height);
    HPDF_Page_Concat(AsPage(page), 1, 0, 0, 1, 0, height);
  }
  if (HpdfFailed(AsDoc(m_document))) return nullptr;
  m_lastPreparedPage = page;
  return page;
}

void* PdfDevice::PreparePage() {
  void* page = PreparePageKeepingState();
  if (page != nullptr && !m_pendingState.empty()) WritePendingState(page);
  return page;
}

void PdfDevice::WritePendingState(void* pageObject) {
  HPDF_Page page = AsPage(pageObject);
  // All at once when they fit in the page's content block; any left one
  // by one.
  const size_t done =
      PdfContentOps::SaveStatesAndMoves(page, m_pendingState.data(), m_pendingState.size(), m_stateRecords.get());
  for (size_t i = done; i < m_pendingState.size(); ++i) {
    const PendingState& state = m_pendingState[i];
    if (state.save) {
      if (!PdfContentOps::SaveState(page, m_stateRecords.get())) HPDF_Page_GSave(page);
      continue;
    }
    const float* m = state.matrix;
    if (!PdfContentOps::Concat(page, m[0], m[1], m[2], m[3], m[4], m[5])) {
      HPDF_Page_Concat(page, m[0], m[1], m[2], m[3], m[4], m[5]);
    }
  }
  m_pendingState.clear();
  m_pendingSaves = 0;
}

bool PdfDevice::AddPage(float width, float height) {
  HPDF_Doc doc = AsDoc(m_document);
  if (HpdfFailed(doc)) return false;
  // Nothing is drawn on a page once the next one is added; a state saved
  // on it and not restored is written as it was saved.
  if (void* finished = CurrentPage(); finished != nullptr && !m_pendingState.empty()) WritePendingState(finished);
  if (m_pageSpill != nullptr) {
    if (void* finished = CurrentPage()) {
      m_pageSpill->MovePage(m_document, finished);
      // Its dictionary is final too, unless a link of it waits for its
      // target (the link goes into the page when the document is finished).
      // A page's links come last in the list: they are made as it is drawn.
      bool linkWaits = false;
      for (auto link = m_links.rbegin(); link != m_links.rend() && link->page == finished; ++link) linkWaits = true;
      if (!linkWaits) m_pageSpill->StoreDictionary(m_document, finished);
      m_preparedPages.erase(finished);
    }
  }
  HPDF_Page page = HPDF_AddPage(doc);
  if (page == nullptr || HpdfFailed(doc)) return false;
  HPDF_Page_SetWidth(page, width);
  HPDF_Page_SetHeight(page, height);
  return !HpdfFailed(doc);
}

void PdfDevice::SetCurrentPageSize(float width, float height) {
  void* page = CurrentPage();
  if (page == nullptr) return;
  if (!m_pendingState.empty()) WritePendingState(page);
  HPDF_Page_SetWidth(AsPage(page), width);
  HPDF_Page_SetHeight(AsPage(page), height);
  if (HpdfFailed(AsDoc(m_document))) return;
  // The origin moves to the new top edge; a page translated for another
  // height already only moves by the difference.
  const HPDF_REAL newHeight = HPDF_Page_GetHeight(AsPage(page));
  auto prepared = m_preparedPages.find(page);
  const HPDF_REAL shift = prepared == m_preparedPages.end() ? newHeight : newHeight - prepared->second;
  m_preparedPages[page] = newHeight;
  HPDF_Page_Concat(AsPage(page), 1, 0, 0, 1, 0, shift);
}

void PdfDevice::Finish() {
  if (void* page = CurrentPage(); page != nullptr && !m_pendingState.empty()) WritePendingState(page);
  ResolveLinks();
  // Every glyph the texts use is in the embedded subsets, with the parts of
  // the letters made of other glyphs.
  HPDF_Doc doc = AsDoc(m_document);
  if (!HpdfFailed(doc)) m_glyphFonts->Complete();
  for (const auto& [font, codes] : m_utf8Codes) {
    if (!HpdfFailed(doc)) HpdfWriteIdentityToUnicode(static_cast<HPDF_Font>(font), codes);
  }
  if (!HpdfFailed(doc)) CompleteCompositeGlyphs(doc);
  AssertReadableInTestBuild();
}

// --- Drawing ---

void PdfDevice::DrawLine(uint32_t colour, float width, int lineStyle, const FloatPoint& from,
                         const FloatPoint& to) {
  HPDF_Page page = AsPage(PreparePage());
  if (page == nullptr) return;
  const Rgb rgb(colour);
  const HPDF_UINT16 dash = lineStyle == LineDashed ? 3 : lineStyle == LineDotted ? 1 : 0;
  if (PdfContentOps::Line(page, rgb.r, rgb.g, rgb.b, width, dash, from.x, -from.y, to.x, -to.y)) return;
  HPDF_Page_SetRGBStroke(page, rgb.r, rgb.g, rgb.b);
  HPDF_Page_SetLineWidth(page, width);
  HPDF_Page_SetLineCap(page, HPDF_ROUND_END);
  static const HPDF_UINT16 kDashed[] = {3};
  static const HPDF_UINT16 kDotted[] = {1};
  if (lineStyle == LineDashed)
    HPDF_Page_SetDash(page, kDashed, 1, 0);
  else if (lineStyle == LineDotted)
    HPDF_Page_SetDash(page, kDotted, 1, 0);
  else
    HPDF_Page_SetDash(page, nullptr, 0, 0);  // solid, whatever the line before was
  HPDF_Page_MoveTo(page, from.x, -from.y);
  HPDF_Page_LineTo(page, to.x, -to.y);
  HPDF_Page_Stroke(page);
}

void PdfDevice::FillRect(uint32_t colour, FloatRect rect) {
  if (colour == kNoColour1 || colour == kNoColour2) return;
  HPDF_Page page = AsPage(PreparePage());
  if (page == nullptr) return;
  const Rgb rgb(colour);
  if (PdfContentOps::FillRect(page, rgb.r, rgb.g, rgb.b, rect.Left(), -rect.Top() - rect.Height(), rect.Width(),
                              rect.Height())) {
    return;
  }
  HPDF_Page_SetRGBFill(page, rgb.r, rgb.g, rgb.b);
  HPDF_Page_Rectangle(page, rect.Left(), -rect.Top() - rect.Height(), rect.Width(), rect.Height());
  HPDF_Page_Fill(page);
}

void PdfDevice::DrawImage(IBaseImage* image, const FloatRect& rect, int /*reserved1*/,
                          int /*reserved2*/) {
  if (image == nullptr || !image->IsValid()) return;
  // Only images of this document can be drawn into it.
  bool own = false;
  for (const auto& [path, cached] : m_images) own = own || cached.get() == image;
  if (!own) return;
  // Prepared like any drawing, so an image drawn first still lands on the page.
  HPDF_Page page = AsPage(PreparePage());
  if (page == nullptr) return;
  HPDF_Page_DrawImage(page, static_cast<HPDF_Image>(image->GetHandle()), rect.Left(),
                      -rect.Top() - rect.Height(), rect.Width(), rect.Height());
}

// --- State ---

void PdfDevice::SetTransform(float m11, float m12, float m21, float m22, float dx, float dy) {
  HPDF_Page page = AsPage(PreparePageKeepingState());
  if (page == nullptr) return;
  // No move at all: nothing to write (the matrix stays as it is).
  if (m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0) return;
  if (m_pendingSaves > 0) {
    m_pendingState.push_back(PendingState{false, {m11, -m12, -m21, m22, dx, -dy}});
    return;
  }
  if (PdfContentOps::Concat(page, m11, -m12, -m21, m22, dx, -dy)) return;
  HPDF_Page_Concat(page, m11, -m12, -m21, m22, dx, -dy);
}

void PdfDevice::SaveState() {
  // Written with the first operation that draws after it (PreparePage).
  if (PreparePageKeepingState() == nullptr) return;
  m_pendingState.push_back(PendingState{true, {}});
  ++m_pendingSaves;
}

void PdfDevice::RestoreState() {
  HPDF_Page page = AsPage(CurrentPage());
  if (page == nullptr) return;
  if (m_pendingSaves > 0) {
    // Nothing drawn since the state was saved: neither it nor its moves
    // are written.
    while (!m_pendingState.back().save) m_pendingState.pop_back();
    m_pendingState.pop_back();
    --m_pendingSaves;
    return;
  }
  if (PdfContentOps::RestoreState(page, m_stateRecords.get())) return;
  HPDF_Page_GRestore(page);
}

void PdfDevice::ClipRect(const FloatRect& rect) {
  HPDF_Page page = AsPage(PreparePage());
  if (page == nullptr) return;
  if (PdfContentOps::ClipRect(page, rect.Left(), -rect.Top() - rect.Height(), rect.Width(), rect.Height())) return;
  HPDF_Page_Rectangle(page, rect.Left(), -rect.Top() - rect.Height(), rect.Width(), rect.Height());
  HPDF_Page_Clip(page);
  HPDF_Page_EndPath(page);
}

}  // namespace Report
