// The PDF device's texts: code page per text, measuring, fitting and drawing.

#include "foundation/CStringW.h"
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

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

size_t CharUnits(std::u16string_view text, size_t i) {
  return IsHighSurrogate(text[i]) && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF ? 2 : 1;
}

std::string Utf8Of(std::u16string_view text) { return CStringW(std::u16string(text).c_str()).ToStdUtf8(); }

}  // namespace

std::vector<PdfDevice::TextRun> PdfDevice::MakeRuns(IBaseFont* font, std::u16string_view text) {
  std::vector<TextRun> runs;
  TextRun whole{0, text.size(), 0, {}, nullptr};
  whole.codePage = EncodeText(text, whole.bytes);
  if (text.empty() || !PdfTextEncoder::IsCjkCodePage(whole.codePage)) {
    whole.font = FontForCodePage(font, whole.codePage);
    runs.push_back(std::move(whole));
    return runs;
  }
  // A CJK code page draws Latin letters and digits full-width: the runs of
  // characters that the Latin code page holds go to the Latin font.
  const int preferred = PdfTextEncoder::CodePageOfClass(m_codePageClass);
  const int latin = PdfTextEncoder::IsCjkCodePage(preferred) ? 1252 : preferred;
  std::string scratch;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const bool inLatin = m_encoder->Convert(text.substr(i, CharUnits(text, i)), latin, scratch);
    while (i < text.size()) {
      const size_t units = CharUnits(text, i);
      if (m_encoder->Convert(text.substr(i, units), latin, scratch) != inLatin) break;
      i += units;
    }
    TextRun run{start, i - start, latin, {}, nullptr};
    const std::u16string_view part = text.substr(start, i - start);
    if (inLatin) {
      m_encoder->Convert(part, latin, run.bytes);
    } else {
      run.codePage = EncodeText(part, run.bytes);
    }
    runs.push_back(std::move(run));
  }
  for (TextRun& run : runs) {
    run.font = FontForCodePage(font, run.codePage);
    if (run.font != nullptr && run.font->IsUtf8()) run.bytes = Utf8Of(text.substr(run.start, run.length));
  }
  return runs;
}

float PdfDevice::RunWidth(const TextRun& run) const {
  return AsFont(run.font) != nullptr ? BytesWidth(AsFont(run.font), run.font->GetSize(), run.bytes) : 0;
}

FloatSize PdfDevice::MeasureText(IBaseFont* font, std::u16string_view text) {
  if (font == nullptr || CurrentPage() == nullptr) return FloatSize();
  const std::vector<TextRun> runs = MakeRuns(font, text);
  if (runs.empty() || AsFont(runs.front().font) == nullptr) return FloatSize();
  float width = 0;
  for (const TextRun& run : runs) width += RunWidth(run);
  return FloatSize(width, runs.front().font->GetSize());
}

size_t PdfDevice::FitText(IBaseFont* font, std::u16string_view text, float width) {
  // Without a way to measure, the text is taken whole.
  if (font == nullptr || CurrentPage() == nullptr) return text.size();
  const std::vector<TextRun> runs = MakeRuns(font, text);
  if (runs.size() == 1 && !(runs.front().font != nullptr && runs.front().font->IsUtf8())) {
    return FitRun(runs.front(), text, width);
  }
  // Several runs: whole runs while they fit, then the characters of the run
  // that does not.
  if (runs.empty() || AsFont(runs.front().font) == nullptr) return text.size();
  float used = 0;
  for (const TextRun& run : runs) {
    const float runWidth = RunWidth(run);
    if (used + runWidth <= width) {
      used += runWidth;
      continue;
    }
    size_t units = run.start;
    const size_t end = run.start + run.length;
    while (units < end) {
      const size_t next = units + CharUnits(text, units);
      TextRun one{units, next - units, run.codePage, {}, run.font};
      const std::u16string_view character = text.substr(units, next - units);
      if (run.font != nullptr && run.font->IsUtf8()) {
        one.bytes = Utf8Of(character);
      } else if (!m_encoder->Convert(character, run.codePage, one.bytes)) {
        one.bytes = m_encoder->ConvertWithReplacement(character);
      }
      const float characterWidth = RunWidth(one);
      if (used + characterWidth > width) return units;
      used += characterWidth;
      units = next;
    }
  }
  return text.size();
}

size_t PdfDevice::FitRun(const TextRun& run, std::u16string_view text, float width) {
  PdfFont* pdfFont = run.font;
  const std::string& bytes = run.bytes;
  if (AsFont(pdfFont) == nullptr) return text.size();
  if (bytes.empty()) return 0;
  HPDF_REAL used = 0;
  const HPDF_UINT fit = HPDF_Font_MeasureText(AsFont(pdfFont), reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                                              HPDF_UINT(bytes.size()), width, pdfFont->GetSize(), 0, 0,
                                              HPDF_FALSE, &used);
  if (fit == 0) return 0;
  if (fit >= bytes.size()) return text.size();
  // The characters whose bytes lie wholly within the bytes that fit.
  const std::vector<size_t> lengths = m_encoder->ByteLengths(text, run.codePage);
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
  const std::vector<TextRun> runs = MakeRuns(font, text);
  if (runs.empty() || AsFont(runs.front().font) == nullptr) return;
  HPDF_Page page = static_cast<HPDF_Page>(CurrentPage());
  if (page == nullptr) return;
  // One baseline for every run: the first run's font places it.
  const float baseline = rect.Top() + GetTextAscent(runs.front().font);
  HPDF_Page_SetRGBFill(page, HPDF_REAL(colour & 0xFF) / 255, HPDF_REAL((colour >> 8) & 0xFF) / 255,
                       HPDF_REAL((colour >> 16) & 0xFF) / 255);
  float x = rect.Left();
  for (const TextRun& run : runs) {
    if (AsFont(run.font) == nullptr) return;
    HPDF_Page_SetFontAndSize(page, AsFont(run.font), run.font->GetSize());
    HPDF_Page_BeginText(page);
    HPDF_Page_TextOut(page, x, -baseline, run.bytes.c_str());
    HPDF_Page_EndText(page);
    x += RunWidth(run);
  }
}

}  // namespace Report
