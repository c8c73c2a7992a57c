#include "report/PdfTextMetrics.h"

#include <cstdio>

#include "platform/sys/DebugTrace.h"
#include "report/HpdfSupport_p.h"
#include "report/IBaseFont.h"
#include "report/PdfDevice.h"
#include "report/PdfFont.h"

namespace Report {

namespace {

constexpr float kA4Width = 595.2756f;
constexpr float kA4Height = 841.8898f;

// A failure in the measuring document only leaves texts unmeasured; there
// is no export to end.
void OnMeasureError(HPDF_STATUS error, HPDF_STATUS detail, void* /*user*/) {
  DebugTrace("text measuring document error %lu, detail %lu",
             static_cast<unsigned long>(error), static_cast<unsigned long>(detail));
}

// The code point that starts at the unit (a surrogate pair taken whole).
char32_t CodePointAt(std::u16string_view text, size_t at) {
  const char16_t unit = text[at];
  if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
    return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[at + 1]) - 0xDC00);
  }
  return unit;
}

}  // namespace

PdfTextMetrics::PdfTextMetrics() {
  HPDF_Doc doc = HPDF_New(&OnMeasureError, nullptr);
  if (doc == nullptr) return;
  m_document = doc;
  m_device = std::make_unique<PdfDevice>(m_document, 0);
  if (!m_device->AddPage(kA4Width, kA4Height)) m_device.reset();
}

PdfTextMetrics::~PdfTextMetrics() {
  m_device.reset();
  if (m_document != nullptr) HPDF_Free(AsDoc(m_document));
}

bool PdfTextMetrics::IsValid() const { return m_device != nullptr; }

FloatSize PdfTextMetrics::MeasureText(IBaseFont* font, std::u16string_view text) {
  return m_device ? m_device->MeasureText(font, text) : FloatSize();
}

size_t PdfTextMetrics::FitText(IBaseFont* font, std::u16string_view text, float width) {
  return m_device ? m_device->FitText(font, text, width) : text.size();
}

float PdfTextMetrics::GetTextHeight(IBaseFont* font) {
  return m_device ? m_device->GetTextHeight(font) : 0;
}

float PdfTextMetrics::GetTextAscent(IBaseFont* font) {
  return m_device ? m_device->GetTextAscent(font) : 0;
}

bool PdfTextMetrics::LayOut(IBaseFont* font, std::u16string_view text, LaidOutText& out) {
  out.files.clear();
  if (!m_device || !m_device->DrawnLine(font, text, out.line)) return false;
  for (const ShapedGlyph& glyph : out.line.glyphs) {
    if (glyph.font >= 0) {
      if (out.files.count(glyph.font) == 0) out.files[glyph.font] = m_device->LaidOutFontFile(glyph.font);
      continue;
    }
    // A letter of a standard font without a file: nothing can draw it off
    // the PDF page.
    if (glyph.cluster >= text.size()) continue;
    const char32_t letter = CodePointAt(text, glyph.cluster);
    if (letter != U' ' && letter != 0xA0 && !TextShaper::DrawsNothing(letter)) m_lettersWithoutFile.insert(letter);
  }
  return true;
}

std::u16string PdfTextMetrics::GetMissingLettersNamed() const {
  // The letters no font has and those of standard fonts without a file.
  return m_device ? m_device->GetMissingLettersNamed(m_lettersWithoutFile) : std::u16string();
}

bool PdfTextMetrics::FaceFor(const std::u16string& family, bool bold, bool italic, TrueTypeFace& face) {
  const std::string standard = PdfFont::SelectFontName(family, bold, italic, 1252);
  if (PdfFontFiles::FindFace(standard, face)) return true;
  face = TrueTypeFace();
  face.bold = bold;
  face.italic = italic;
  const size_t dash = standard.find('-');
  face.family = dash == std::string::npos ? standard : standard.substr(0, dash);
  return false;
}

}  // namespace Report
