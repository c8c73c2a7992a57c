// The PDF device's texts: code page per text, measuring, fitting and drawing.

#include "report/HpdfSupport_p.h"
#include "report/PdfDevice.h"
#include "report/PdfFont.h"
#include "report/PdfTextEncoder.h"

namespace Report {

namespace {

HPDF_Font AsFont(const PdfFont* font) {
  return font ? static_cast<HPDF_Font>(font->GetHandle()) : nullptr;
}

// Width in points of the bytes in the font at its size (no extra character
// or word spacing: the device never sets any).
float BytesWidth(HPDF_Font font, float size, const std::string& bytes) {
  if (bytes.empty()) return 0;
  const HPDF_TextWidth width =
      HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(bytes.data()), HPDF_UINT(bytes.size()));
  return float(width.width) * size / 1000;
}

}  // namespace

void PdfDevice::RegisterCjk(int codePage) {
  HPDF_Doc doc = AsDoc(m_document);
  if (HpdfFailed(doc)) return;
  if (codePage == 936 && !m_chinese) {
    m_chinese = true;
    HPDF_UseCNSEncodings(doc);
    HPDF_UseCNSFonts(doc);
  } else if (codePage == 932 && !m_japanese) {
    m_japanese = true;
    HPDF_UseJPEncodings(doc);
    HPDF_UseJPFonts(doc);
  } else if (codePage == 949 && !m_korean) {
    m_korean = true;
    HPDF_UseKREncodings(doc);
    HPDF_UseKRFonts(doc);
  }
}

int PdfDevice::EncodeText(std::u16string_view text, std::string& bytes) {
  const int codePage = m_encoder->Choose(text, m_codePageClass, bytes);
  if (PdfTextEncoder::IsCjkCodePage(codePage)) RegisterCjk(codePage);
  return codePage;
}

FloatSize PdfDevice::MeasureText(IBaseFont* font, std::u16string_view text) {
  if (font == nullptr || CurrentPage() == nullptr) return FloatSize();
  std::string bytes;
  const int codePage = EncodeText(text, bytes);
  PdfFont* pdfFont = FontForCodePage(font, codePage);
  if (AsFont(pdfFont) == nullptr) return FloatSize();
  return FloatSize(BytesWidth(AsFont(pdfFont), pdfFont->GetSize(), bytes), pdfFont->GetSize());
}

size_t PdfDevice::FitText(IBaseFont* font, std::u16string_view text, float width) {
  // Without a way to measure, the text is taken whole.
  if (font == nullptr || CurrentPage() == nullptr) return text.size();
  std::string bytes;
  const int codePage = EncodeText(text, bytes);
  PdfFont* pdfFont = FontForCodePage(font, codePage);
  if (AsFont(pdfFont) == nullptr) return text.size();
  if (bytes.empty()) return 0;
  HPDF_REAL used = 0;
  const HPDF_UINT fit = HPDF_Font_MeasureText(AsFont(pdfFont), reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                                              HPDF_UINT(bytes.size()), width, pdfFont->GetSize(), 0, 0,
                                              HPDF_FALSE, &used);
  if (fit == 0) return 0;
  if (fit >= bytes.size()) return text.size();
  // The characters whose bytes lie wholly within the bytes that fit.
  const std::vector<size_t> lengths = m_encoder->ByteLengths(text, codePage);
  size_t total = 0;
  size_t units = 0;
  while (units < text.size()) {
    size_t next = units + 1;
    while (next < text.size() && lengths[next] == 0) ++next;  // the rest of a surrogate pair
    if (total + lengths[units] > fit) break;
    total += lengths[units];
    units = next;
  }
  return units;
}

float PdfDevice::GetTextHeight(IBaseFont* font) {
  PdfFont* pdfFont = MeasuringFont(font);
  if (AsFont(pdfFont) == nullptr) return 0;
  const HPDF_Box box = HPDF_Font_GetBBox(AsFont(pdfFont));
  const float size = pdfFont->GetSize();
  return size + size * (box.top + box.bottom) / 1000;
}

float PdfDevice::GetTextAscent(IBaseFont* font) {
  PdfFont* pdfFont = MeasuringFont(font);
  if (AsFont(pdfFont) == nullptr) return 0;
  return pdfFont->GetSize() * float(HPDF_Font_GetAscent(AsFont(pdfFont))) / 1000;
}

void PdfDevice::DrawText(std::u16string_view text, const FloatRect& rect, IBaseFont* font,
                         uint32_t colour, bool /*clip*/) {
  if (font == nullptr || PreparePage() == nullptr) return;
  std::string bytes;
  const int codePage = EncodeText(text, bytes);
  PdfFont* pdfFont = FontForCodePage(font, codePage);
  if (AsFont(pdfFont) == nullptr) return;
  HPDF_Page page = static_cast<HPDF_Page>(CurrentPage());
  if (page == nullptr) return;
  const float ascent = GetTextAscent(pdfFont);
  HPDF_Page_SetFontAndSize(page, AsFont(pdfFont), pdfFont->GetSize());
  HPDF_Page_SetRGBFill(page, HPDF_REAL(colour & 0xFF) / 255, HPDF_REAL((colour >> 8) & 0xFF) / 255,
                       HPDF_REAL((colour >> 16) & 0xFF) / 255);
  HPDF_Page_BeginText(page);
  HPDF_Page_TextOut(page, rect.Left(), -(rect.Top() + ascent), bytes.c_str());
  HPDF_Page_EndText(page);
}

}  // namespace Report
