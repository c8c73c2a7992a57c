// The PDF device's texts: code page per text, measuring, fitting and drawing.

#include <hpdf_pages.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "foundation/CStringW.h"
#include "report/HpdfSupport_p.h"
#include "report/PdfContentOps_p.h"
#include "report/PdfDevice.h"
#include "report/PdfFont.h"
#include "report/PdfFontFiles.h"
#include "report/PdfGlyphFonts_p.h"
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
  return float(PdfTextWidth(font, bytes)) * size / 1000;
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

// The UTF-8 bytes of a run in a font read as UTF-8. libharu reads the basic
// plane only: a character beyond it (in a run of letters no font has) is
// written as the replacement character.
std::string Utf8Of(std::u16string_view text) {
  std::u16string basic(text);
  for (size_t i = 0; i < basic.size(); ++i) {
    if (basic[i] >= 0xD800 && basic[i] <= 0xDBFF && i + 1 < basic.size() && basic[i + 1] >= 0xDC00 &&
        basic[i + 1] <= 0xDFFF) {
      basic.replace(i, 2, 1, char16_t(0xFFFD));
    } else if (basic[i] >= 0xD800 && basic[i] <= 0xDFFF) {
      basic[i] = 0xFFFD;
    }
  }
  return CStringW(basic.c_str()).ToStdUtf8();
}

// Han ideographs, kana, Hangul, bopomofo, the CJK symbols and the full-width
// forms: the characters the fonts of the CJK code pages are for.
bool IsCjkCharacter(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3000 && c <= 0x9FFF) ||
         (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

char32_t CodePointAt(std::u16string_view text, size_t i) {
  if (CharUnits(text, i) == 2) return 0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
  return text[i];
}

}  // namespace

bool PdfDevice::HoldsCharacter(int codePage, std::u16string_view character, int latin) {
  std::string bytes;
  if (codePage == 0 || !m_encoder->Convert(character, codePage, bytes)) return false;
  // A CJK font draws Latin letters full-width: they go to the Latin font.
  if (PdfTextEncoder::IsCjkCodePage(codePage)) return !m_encoder->Convert(character, latin, bytes);
  // The Vietnamese code page spells some letters as a letter and an accent
  // ("Ś" as "S" and a combining acute): that is kept for Vietnamese output.
  return bytes.size() == 1 || PdfTextEncoder::ClassOfCodePage(codePage) == PdfTextEncoder::ClassOfCodePage(latin);
}

std::vector<PdfDevice::TextRun> PdfDevice::MakeMixedRuns(IBaseFont* font, std::u16string_view text) {
  // Each character goes to the run before it when that run's code page or
  // font holds it, else to a new run: the output's own code page when it
  // holds the character, else a TrueType font of the face's family (or the
  // system's next best) with its glyph, else another code page that holds
  // it (standard fonts), else "?".
  const std::string standard = PdfFont::SelectFontName(font->GetFamily(), font->IsBold(), font->IsItalic(), 1252);
  const int preferred = PdfTextEncoder::CodePageOfClass(m_codePageClass);
  const int latin = PdfTextEncoder::IsCjkCodePage(preferred) ? 1252 : preferred;
  std::vector<TextRun> runs;
  std::string bytes;
  size_t i = 0;
  while (i < text.size()) {
    const size_t units = CharUnits(text, i);
    const std::u16string_view character = text.substr(i, units);
    const char32_t code = CodePointAt(text, i);
    if (!runs.empty()) {
      const int last = runs.back().codePage;
      const bool holds = PdfTextEncoder::IsUnicodeFont(last)
                             ? m_fontFiles->ResolveCovering(standard, code) == last - PdfTextEncoder::kUnicodeFontBase
                             : HoldsCharacter(last, character, latin);
      if (holds) {
        runs.back().length += units;
        i += units;
        continue;
      }
    }
    int codePage = 0;
    int missing = -1;
    if (HoldsCharacter(latin, character, latin)) {
      codePage = latin;
    } else if (const int covering = m_fontFiles->ResolveCovering(standard, code); covering >= 0) {
      codePage = PdfTextEncoder::kUnicodeFontBase + covering;
    } else if ((missing = m_fontFiles->ResolveFaceForMissing(standard)) >= 0) {
      // No installed font has the letter: the text keeps it (the page shows
      // the font's empty-glyph box), and the user is told.
      if (!TextShaper::DrawsNothing(code)) m_missingLetters.insert(code);
      codePage = PdfTextEncoder::kUnicodeFontBase + missing;
    } else {
      codePage = EncodeText(character, bytes);
    }
    if (!runs.empty() && runs.back().codePage == codePage &&
        (codePage == 0 || PdfTextEncoder::IsUnicodeFont(codePage))) {
      runs.back().length += units;
    } else {
      runs.push_back(TextRun{i, units, codePage, {}, nullptr});
    }
    i += units;
  }
  for (TextRun& run : runs) {
    const std::u16string_view part = text.substr(run.start, run.length);
    run.font = FontForCodePage(font, run.codePage);
    if (run.font != nullptr && run.font->IsUtf8()) {
      run.bytes = Utf8Of(part);
    } else if (run.codePage == 0 || !m_encoder->Convert(part, run.codePage, run.bytes)) {
      run.bytes = m_encoder->ConvertWithReplacement(part);
    }
  }
  return runs;
}

bool PdfDevice::FaceHasGlyphs(IBaseFont* font, std::u16string_view text) {
  // The files' lookup passes over ASCII units: for a text of those alone
  // (most of a report's texts) the face's name is not even made.
  if (std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; })) return true;
  return m_fontFiles->FaceHasGlyphs(PdfFont::SelectFontName(font->GetFamily(), font->IsBold(), font->IsItalic(), 1252),
                                    text);
}

std::vector<PdfDevice::TextRun> PdfDevice::MakeRuns(IBaseFont* font, std::u16string_view text) {
  std::vector<TextRun> runs;
  TextRun whole{0, text.size(), 0, {}, nullptr};
  whole.codePage = EncodeText(text, whole.bytes);
  // No one code page holds the text, or only the Vietnamese one by spelling
  // letters of other languages as a letter and an accent.
  // So do texts whose letters the face's TrueType font lacks (Hebrew in a
  // serif face): they go to a font that has them.
  if (!text.empty() &&
      (whole.codePage == 0 ||
       (whole.codePage == 1258 && whole.bytes.size() != text.size() &&
        PdfTextEncoder::ClassOfCodePage(PdfTextEncoder::CodePageOfClass(m_codePageClass)) !=
            PdfTextEncoder::ClassOfCodePage(1258)) ||
       (!PdfTextEncoder::IsCjkCodePage(whole.codePage) && !FaceHasGlyphs(font, text)))) {
    return MakeMixedRuns(font, text);
  }
  if (text.empty() || !PdfTextEncoder::IsCjkCodePage(whole.codePage)) {
    whole.font = FontForCodePage(font, whole.codePage);
    runs.push_back(std::move(whole));
    return runs;
  }
  // A CJK code page draws Latin letters and digits full-width: the runs of
  // characters that the Latin code page holds go to the Latin font.
  // The CJK fonts draw the CJK characters only, and only embedded ones
  // (where TrueType is on): other letters a CJK code page holds (the Polish
  // "Ł" of the Korean one), and the CJK characters of a code page without an
  // installed font, go to the fonts that have them.
  const int preferred = PdfTextEncoder::CodePageOfClass(m_codePageClass);
  const int latin = PdfTextEncoder::IsCjkCodePage(preferred) ? 1252 : preferred;
  const std::string standard = PdfFont::SelectFontName(font->GetFamily(), font->IsBold(), font->IsItalic(), 1252);
  std::string scratch;
  // 0: the Latin code page holds it; 1: a CJK character; 2: any other.
  auto kindAt = [&](size_t at) {
    const std::u16string_view character = text.substr(at, CharUnits(text, at));
    if (m_encoder->Convert(character, latin, scratch)) return 0;
    return IsCjkCharacter(CodePointAt(text, at)) ? 1 : 2;
  };
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const int kind = kindAt(i);
    while (i < text.size() && kindAt(i) == kind) i += CharUnits(text, i);
    TextRun run{start, i - start, latin, {}, nullptr};
    const std::u16string_view part = text.substr(start, i - start);
    if (kind == 0) {
      m_encoder->Convert(part, latin, run.bytes);
      runs.push_back(std::move(run));
      continue;
    }
    run.codePage = EncodeText(part, run.bytes);
    const bool drawn =
        run.codePage != 0 &&
        (PdfTextEncoder::IsCjkCodePage(run.codePage)
             ? kind == 1 && (!m_fontFiles->UsesTrueType() || !m_fontFiles->ResolveCjk(run.codePage).empty())
             : m_fontFiles->FaceHasGlyphs(standard, part));
    if (drawn) {
      runs.push_back(std::move(run));
      continue;
    }
    for (TextRun& mixed : MakeMixedRuns(font, part)) {
      mixed.start += start;
      runs.push_back(std::move(mixed));
    }
  }
  for (TextRun& run : runs) {
    if (run.font == nullptr) run.font = FontForCodePage(font, run.codePage);
    if (run.font != nullptr && run.font->IsUtf8()) run.bytes = Utf8Of(text.substr(run.start, run.length));
  }
  return runs;
}

namespace {

void AppendLetter(std::u16string& text, char32_t letter) {
  if (letter > 0xFFFF) {
    text.push_back(char16_t(0xD800 + ((letter - 0x10000) >> 10)));
    text.push_back(char16_t(0xDC00 + ((letter - 0x10000) & 0x3FF)));
  } else {
    text.push_back(char16_t(letter));
  }
}

std::u16string LettersNamed(const std::set<char32_t>& letters) {
  std::u16string named;
  for (char32_t letter : letters) {
    if (!named.empty()) named.push_back(u' ');
    AppendLetter(named, letter);
  }
  return named;
}

}  // namespace

std::u16string PdfDevice::GetMissingLetters() const {
  std::u16string letters;
  for (char32_t letter : m_missingLetters) AppendLetter(letters, letter);
  return letters;
}

std::u16string PdfDevice::GetMissingLettersNamed() const { return LettersNamed(m_missingLetters); }

std::u16string PdfDevice::GetMissingLettersNamed(const std::set<char32_t>& others) const {
  if (others.empty()) return LettersNamed(m_missingLetters);
  std::set<char32_t> letters = m_missingLetters;
  letters.insert(others.begin(), others.end());
  return LettersNamed(letters);
}

float PdfDevice::RunWidth(const TextRun& run) const {
  return AsFont(run.font) != nullptr ? BytesWidth(AsFont(run.font), run.font->GetSize(), run.bytes) : 0;
}

bool PdfDevice::LaysOut(std::u16string_view text) const {
  return m_fontFiles->UsesTrueType() && TextShaper::NeedsLayout(text);
}

const ShapedLine& PdfDevice::Layout(IBaseFont* font, std::u16string_view text) {
  const std::string standard = PdfFont::SelectFontName(font->GetFamily(), font->IsBold(), font->IsItalic(), 1252);
  // A text is measured (often word by word as well), fitted and drawn: the
  // layouts are kept per face name and text (lengths are in em, the same for
  // every size), until there are many.
  std::u16string key(standard.begin(), standard.end());
  key.push_back(u'\0');
  key.append(text);
  auto known = m_layouts.find(key);
  if (known != m_layouts.end()) return known->second;
  if (m_layouts.size() >= kKeptLayouts) m_layouts.clear();
  auto face = m_layoutFaces.find(standard);
  if (face == m_layoutFaces.end()) {
    TrueTypeFace trueType;
    const std::string file = PdfFontFiles::FindFace(standard, trueType)
                                 ? trueType.file
                                 : PdfFontFiles::FindTrueTypeFile("sans-serif", font->IsBold(), font->IsItalic());
    face = m_layoutFaces.emplace(standard, file).first;
  }
  ShapedLine line = m_glyphFonts->Shaper().Shape(
      text, face->second, [&standard](char32_t c) { return PdfFontFiles::FindCoveringFile(standard, c); });
  m_missingLetters.insert(line.missing.begin(), line.missing.end());
  return m_layouts.emplace(std::move(key), std::move(line)).first->second;
}

const ShapedLine* PdfDevice::LaidOutLine(IBaseFont* font, std::u16string_view text) {
  if (font == nullptr || !LaysOut(text)) return nullptr;
  const ShapedLine& line = Layout(font, text);
  return line.glyphs.empty() ? nullptr : &line;
}

const std::string& PdfDevice::LaidOutFontFile(int font) { return m_glyphFonts->Shaper().FileOf(font); }

bool PdfDevice::DrawnLine(IBaseFont* font, std::u16string_view text, ShapedLine& line) {
  line = ShapedLine();
  if (font == nullptr || CurrentPage() == nullptr) return false;
  if (const ShapedLine* laidOut = LaidOutLine(font, text)) {
    line = *laidOut;
    return true;
  }
  const std::vector<TextRun> runs = MakeRuns(font, text);
  if (runs.empty() || AsFont(runs.front().font) == nullptr) return false;
  TextShaper& shaper = m_glyphFonts->Shaper();
  for (const TextRun& run : runs) {
    // DrawText stops at a run without a font: nothing after it is drawn.
    if (AsFont(run.font) == nullptr) break;
    const float size = run.font->GetSize();
    const char* name = HPDF_Font_GetFontName(AsFont(run.font));
    const std::string file = name != nullptr ? m_fontFiles->FileOfLoaded(name) : std::string();
    const int number = file.empty() ? -1 : shaper.FontOf(file);
    const size_t end = run.start + run.length;
    for (size_t at = run.start; at < end;) {
      const size_t units = CharUnits(text, at);
      const std::u16string_view character = text.substr(at, units);
      TextRun one{at, units, run.codePage, {}, run.font};
      char32_t drawn = CodePointAt(text, at);
      if (run.font->IsUtf8()) {
        one.bytes = Utf8Of(character);
        if (drawn > 0xFFFF) drawn = 0xFFFD;
      } else if (!m_encoder->Convert(character, run.codePage, one.bytes)) {
        one.bytes = m_encoder->ConvertWithReplacement(character);
        drawn = U'?';
      }
      ShapedGlyph glyph;
      glyph.font = number;
      glyph.cluster = uint32_t(at);
      glyph.advance = size > 0 ? RunWidth(one) / size : 0;
      glyph.glyph = number >= 0 ? shaper.NominalGlyph(number, drawn) : 0;
      glyph.standIn = glyph.glyph == 0;
      line.width += glyph.advance;
      line.clusterStarts.push_back(uint32_t(at));
      line.glyphs.push_back(glyph);
      at += units;
    }
  }
  return true;
}

namespace {

// Printable ASCII: the same bytes in every Latin code page of the output, no
// layout, a glyph in every face.
bool IsPlainAscii(std::u16string_view text) {
  for (const char16_t unit : text)
    if (unit < 0x20 || unit > 0x7E) return false;
  return true;
}

}  // namespace

const PdfDevice::KeptRuns& PdfDevice::RunsOf(IBaseFont* font, std::u16string_view text, bool plain, bool measured) {
  // A text of printable ASCII (most of a report's: digits, dates, amounts,
  // plain words) in an output of a code page that is not CJK is one run of
  // its own bytes in that code page (as MakeRuns would make it): made anew
  // in a run kept for it, which costs less than finding it among the kept
  // ones, most of a long table's texts being drawn once.
  if (m_plainCodePage < 0) {
    const int preferred = PdfTextEncoder::CodePageOfClass(m_codePageClass);
    m_plainCodePage = m_encoder->KeepsPrintableAscii(preferred) ? preferred : 0;
  }
  if (plain && !text.empty() && m_plainCodePage != 0) {
    KeptRuns& kept = m_plainRuns;
    if (kept.runs.size() != 1) kept.runs.resize(1);
    TextRun& run = kept.runs.front();
    // The bytes PdfTextEncoder::Convert gives.
    run.bytes.resize(text.size());
    char* const bytes = run.bytes.data();
    const char16_t* const units = text.data();
    for (size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>(units[i]);
    run.start = 0;
    run.length = text.size();
    run.codePage = m_plainCodePage;
    // The font found as itself last, as FontForCodePage keeps it.
    run.font = font != nullptr && font == m_fontAsItself && m_fontAsItself->GetCodePage() == m_plainCodePage
                   ? m_fontAsItself
                   : FontForCodePage(font, m_plainCodePage);
    kept.widths.clear();
    if (measured) kept.widths.push_back(RunWidth(run));
    return kept;
  }
  if (m_keptRuns.empty()) m_keptRuns.resize(kKeptRunsSlots);
  const size_t hash = std::hash<std::u16string_view>()(text) ^
                      (reinterpret_cast<uintptr_t>(font) * size_t(0x9E3779B97F4A7C15ull));
  KeptRuns& slot = m_keptRuns[(hash ^ (hash >> 29)) & (kKeptRunsSlots - 1)];
  if (slot.font == font && std::u16string_view(slot.text) == text) return slot;
  slot.font = nullptr;
  slot.runs = MakeRuns(font, text);
  slot.widths.clear();
  for (const TextRun& run : slot.runs) slot.widths.push_back(RunWidth(run));
  slot.text.assign(text);
  slot.font = font;
  return slot;
}

FloatSize PdfDevice::MeasureText(IBaseFont* font, std::u16string_view text) {
  if (font == nullptr || CurrentPage() == nullptr) return FloatSize();
  const bool plain = IsPlainAscii(text);
  if (!plain && LaysOut(text)) {
    const ShapedLine& line = Layout(font, text);
    if (!line.glyphs.empty()) return FloatSize(line.width * font->GetSize(), font->GetSize());
  }
  const KeptRuns& kept = RunsOf(font, text, plain, true);
  const std::vector<TextRun>& runs = kept.runs;
  if (runs.empty() || AsFont(runs.front().font) == nullptr) return FloatSize();
  float width = 0;
  for (const float runWidth : kept.widths) width += runWidth;
  return FloatSize(width, runs.front().font->GetSize());
}

size_t PdfDevice::FitText(IBaseFont* font, std::u16string_view text, float width) {
  // Without a way to measure, the text is taken whole.
  if (font == nullptr || CurrentPage() == nullptr) return text.size();
  if (LaysOut(text) && font->GetSize() > 0) {
    const ShapedLine& line = Layout(font, text);
    if (!line.glyphs.empty()) return TextShaper::FitUnits(line, text.size(), width / font->GetSize());
  }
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

namespace {

float AscentPoints(const PdfFont* font) { return font->GetSize() * float(font->GetAscent()) / 1000; }

}  // namespace

float PdfDevice::GetTextAscent(IBaseFont* font) {
  PdfFont* pdfFont = MeasuringFont(font);
  if (AsFont(pdfFont) == nullptr) return 0;
  return AscentPoints(pdfFont);
}

namespace {

std::mutex g_smallestMutex;
PdfDevice::DrawnText g_smallestText;

}  // namespace

PdfDevice::DrawnText PdfDevice::SmallestTextDrawnByAny() {
  std::lock_guard<std::mutex> lock(g_smallestMutex);
  return g_smallestText;
}

void PdfDevice::ForgetSmallestTextDrawn() {
  std::lock_guard<std::mutex> lock(g_smallestMutex);
  g_smallestText = DrawnText();
}

namespace {

std::atomic<int> g_smallTextExpected{0};

}  // namespace

PdfDevice::ScopedSmallTextExpected::ScopedSmallTextExpected() { ++g_smallTextExpected; }
PdfDevice::ScopedSmallTextExpected::~ScopedSmallTextExpected() { --g_smallTextExpected; }

void PdfDevice::AssertReadableInTestBuild() const {
#if defined(QUILLO_TEST_BUILD)
  const DrawnText& smallest = m_smallestUnzoomed;
  if (smallest.points == 0 || smallest.points >= kMinimumTextPoints - 0.01f || g_smallTextExpected.load() > 0) return;
  const std::string text = CStringW(smallest.text.c_str()).ToStdUtf8();
  std::fprintf(stderr, "Text drawn below %.0f pt: \"%s\" at %.2f pt at the user's zoom\n", double(kMinimumTextPoints),
               text.c_str(), double(smallest.points));
  std::abort();
#endif
}

void PdfDevice::RecordDrawnText(void* page, std::u16string_view text, float size) {
  const bool letters = std::any_of(text.begin(), text.end(), [](char16_t unit) {
    return unit != u' ' && unit != 0xA0 && !TextShaper::DrawsNothing(unit);
  });
  if (!letters || page == nullptr) return;
  // The scale in force: the square root of the determinant of the page's
  // current transformation (the same in both directions for the layout's
  // scaling).
  const HPDF_TransMatrix m = static_cast<HPDF_PageAttr>(static_cast<HPDF_Page>(page)->attr)->gstate->trans_matrix;
  const float points = size * float(std::sqrt(std::fabs(double(m.a) * m.d - double(m.b) * m.c)));
  if (points <= 0) return;
  // A zoom above 1 excuses nothing: text shrunk below the floor after it is
  // still too small.
  const float unzoomed = m_userZoom < 1.0f ? points / m_userZoom : points;
  if (m_smallestUnzoomed.points == 0 || unzoomed < m_smallestUnzoomed.points) {
    m_smallestUnzoomed.points = unzoomed;
    m_smallestUnzoomed.text = std::u16string(text.substr(0, 64));
  }
  if (m_smallestText.points > 0 && points >= m_smallestText.points) return;
  m_smallestText.points = points;
  m_smallestText.text = std::u16string(text.substr(0, 64));
  std::lock_guard<std::mutex> lock(g_smallestMutex);
  if (g_smallestText.points == 0 || points < g_smallestText.points) g_smallestText = m_smallestText;
}

void PdfDevice::DrawText(std::u16string_view text, const FloatRect& rect, IBaseFont* font,
                         uint32_t colour, bool /*clip*/) {
  if (font == nullptr || PreparePage() == nullptr) return;
  const HPDF_REAL r = HPDF_REAL(colour & 0xFF) / 255;
  const HPDF_REAL g = HPDF_REAL((colour >> 8) & 0xFF) / 255;
  const HPDF_REAL b = HPDF_REAL((colour >> 16) & 0xFF) / 255;
  const bool plain = IsPlainAscii(text);
  if (!plain && LaysOut(text)) {
    const ShapedLine& line = Layout(font, text);
    HPDF_Page page = static_cast<HPDF_Page>(CurrentPage());
    if (!line.glyphs.empty() && page != nullptr) {
      if (!PdfContentOps::SetRgbFill(page, r, g, b)) HPDF_Page_SetRGBFill(page, r, g, b);
      const float baseline = rect.Top() + GetTextAscent(font);
      if (m_glyphFonts->DrawLine(page, line, text, rect.Left(), -baseline, font->GetSize())) {
        RecordDrawnText(page, text, font->GetSize());
        return;
      }
    }
  }
  // The width of the last run moves nothing: a text of one run is drawn
  // without measuring it.
  const KeptRuns& kept = RunsOf(font, text, plain, false);
  const std::vector<TextRun>& runs = kept.runs;
  if (runs.empty() || AsFont(runs.front().font) == nullptr) return;
  HPDF_Page page = static_cast<HPDF_Page>(CurrentPage());
  if (page == nullptr) return;
  // One baseline for every run: the first run's font places it (a font of
  // this device, which GetTextAscent would find as itself).
  const float baseline = rect.Top() + AscentPoints(runs.front().font);
  if (!PdfContentOps::SetRgbFill(page, r, g, b)) HPDF_Page_SetRGBFill(page, r, g, b);
  RecordDrawnText(page, text, runs.front().font->GetSize());
  float x = rect.Left();
  for (size_t n = 0; n < runs.size(); ++n) {
    const TextRun& run = runs[n];
    if (AsFont(run.font) == nullptr) return;
    if (run.font->IsUtf8()) {
      std::set<char16_t>& codes = m_utf8Codes[AsFont(run.font)];
      const CStringW units = CStringW::FromStdUtf8(run.bytes);
      for (const char16_t unit : units.View()) codes.insert(unit);
    }
    if (!PdfContentOps::TextRun(page, AsFont(run.font), run.font->GetSize(), x, -baseline, run.bytes)) {
      HPDF_Page_SetFontAndSize(page, AsFont(run.font), run.font->GetSize());
      HPDF_Page_BeginText(page);
      HPDF_Page_TextOut(page, x, -baseline, run.bytes.c_str());
      HPDF_Page_EndText(page);
    }
    if (n + 1 < runs.size()) x += kept.widths[n];
  }
}

}  // namespace Report
