// Every letter the PDF's text holds is drawn on its page: each letter is
// drawn alone through the PDF device, the page rendered, and what shows in
// its cell compared with the same letter drawn from the whole font file of
// an installed font that has it (a reference page written by hand). A glyph
// missing from the embedded subset (blank), an accent or a component of a
// composite glyph left out, or a letter drawn in a font that is not embedded
// shows a different shape or none.

#include <gtest/gtest.h>
#include <hpdf_encoder.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "platform/sys/Fonts.h"
#include "report/PdfDevice.h"
#include "report/PdfEmbeddedFonts_p.h"
#include "report/PdfFontFiles.h"
#include "test_pdf_drawn_glyphs.h"
#include "test_pdf_support.h"

using Report::PdfDevice;

namespace {

std::u16string U16(const std::string& utf8) { return std::u16string(CStringW::FromStdUtf8(utf8).View()); }

std::u32string U32(const std::string& utf8) {
  const std::u16string units = U16(utf8);
  std::u32string characters;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    characters.push_back(c);
  }
  return characters;
}

std::string Utf8(char32_t c) {
  std::u16string units;
  if (c > 0xFFFF) {
    units.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
    units.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    units.push_back(char16_t(c));
  }
  return CStringW(units.c_str()).ToStdUtf8();
}

constexpr float kPageWidth = 595;
constexpr float kPageHeight = 842;
constexpr float kCell = 66;
constexpr int kPerRow = 8;
constexpr float kSize = 36;
constexpr int kDpi = 100;

struct Letter {
  char32_t character;
  bool bold;
};

float CellLeft(size_t i) { return 20 + kCell * float(i % kPerRow); }
float CellTop(size_t i) { return 20 + kCell * float(i / kPerRow); }

// The installed TrueType files with the letter's glyph, in fontconfig's
// order for the sans-serif face of the weight (the face the device draws
// "Arial" with, and what it falls back on).
std::vector<std::string> CandidateFiles(const Letter& letter) {
  std::vector<std::string> files;
  for (const sys::FontFile& font : sys::SortedFontFilesWith("Helvetica", letter.bold, false, letter.character)) {
    const std::string& path = font.file;
    if (font.format != "TrueType" || path.size() < 4 || path.substr(path.size() - 4) != ".ttf") continue;
    files.push_back(path);
    if (files.size() == 4) break;
  }
  return files;
}

// Draws each letter alone in its cell through the device and saves the page.
bool WriteDevicePage(const std::string& path, const std::vector<Letter>& letters, int codePageClass = 0) {
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get(), codePageClass);
  if (!device.AddPage(kPageWidth, kPageHeight)) return false;
  for (size_t i = 0; i < letters.size(); ++i) {
    Report::IBaseFont* font = device.GetFont(u"Arial", kSize, letters[i].bold, false);
    if (font == nullptr) return false;
    const float left = CellLeft(i) + 8;
    const float top = CellTop(i) + 6;
    device.DrawText(U16(Utf8(letters[i].character)), FloatRect(left, top, left + kCell - 8, top + kCell - 6), font, 0,
                    false);
  }
  device.Finish();
  return doc.Error() == 0 && doc.Save(path);
}

// For each letter, the first-listed verdicts: which letters show the shape of
// the letter in one of the fonts that have it.
struct Verdict {
  bool drawn = false;
  std::string detail;
};

std::vector<Verdict> CompareWithReferences(const pdftest::ScratchDir& dir, const std::vector<Letter>& letters,
                                           int codePageClass = 0) {
  std::vector<Verdict> verdicts(letters.size());
  const std::string drawnPath = dir.File("drawn.pdf");
  if (!WriteDevicePage(drawnPath, letters, codePageClass)) {
    for (Verdict& verdict : verdicts) verdict.detail = "the device's page was not written";
    return verdicts;
  }
  const glyphtest::Raster drawn = glyphtest::Render(drawnPath, kDpi);
  std::vector<std::vector<std::string>> candidates;
  size_t rounds = 0;
  for (const Letter& letter : letters) {
    candidates.push_back(CandidateFiles(letter));
    rounds = std::max(rounds, candidates.back().size());
  }
  std::map<std::string, std::unique_ptr<glyphtest::TrueTypeFile>> files;
  for (size_t round = 0; round < rounds; ++round) {
    std::vector<glyphtest::ReferenceGlyph> glyphs;
    for (size_t i = 0; i < letters.size(); ++i) {
      if (round >= candidates[i].size()) continue;
      auto& file = files[candidates[i][round]];
      if (!file) file = std::make_unique<glyphtest::TrueTypeFile>(candidates[i][round]);
      const unsigned glyph = file->GlyphOf(letters[i].character);
      if (glyph == 0) continue;
      glyphs.push_back({file.get(), glyph, CellLeft(i) + 8, kPageHeight - CellTop(i) - 48, kSize});
    }
    const std::string referencePath = dir.File("reference" + std::to_string(round) + ".pdf");
    if (glyphs.empty() || !glyphtest::WriteReferencePdf(referencePath, kPageWidth, kPageHeight, glyphs)) continue;
    const glyphtest::Raster reference = glyphtest::Render(referencePath, kDpi);
    for (size_t i = 0; i < letters.size(); ++i) {
      if (round >= candidates[i].size() || verdicts[i].drawn) continue;
      const glyphtest::Ink shown = glyphtest::InkIn(drawn, CellLeft(i), CellTop(i), kCell, kCell);
      const glyphtest::Ink expected = glyphtest::InkIn(reference, CellLeft(i), CellTop(i), kCell, kCell);
      verdicts[i].drawn = glyphtest::SameShape(shown, expected);
      verdicts[i].detail += "drawn " + glyphtest::Describe(shown) + ", " + candidates[i][round] + " draws " +
                            glyphtest::Describe(expected) + "; ";
    }
  }
  return verdicts;
}

// The letters that no installed TrueType font has: they cannot be checked
// as drawn on this system.
std::vector<Letter> Drawable(const std::vector<Letter>& letters, std::string& missing) {
  std::vector<Letter> kept;
  for (const Letter& letter : letters) {
    if (CandidateFiles(letter).empty()) {
      missing += Utf8(letter.character);
    } else {
      kept.push_back(letter);
    }
  }
  return kept;
}

std::vector<Letter> LettersOf(const std::string& utf8, bool bold) {
  std::vector<Letter> letters;
  for (char32_t c : U32(utf8)) letters.push_back({c, bold});
  return letters;
}

void ExpectAllDrawn(const std::vector<Letter>& letters, int codePageClass = 0) {
  pdftest::ScratchDir dir;
  std::string missing;
  const std::vector<Letter> checked = Drawable(letters, missing);
  if (!missing.empty()) std::printf("no installed font has %s: not checked as drawn\n", missing.c_str());
  if (checked.empty()) return;
  const std::vector<Verdict> verdicts = CompareWithReferences(dir, checked, codePageClass);
  for (size_t i = 0; i < checked.size(); ++i) {
    EXPECT_TRUE(verdicts[i].drawn) << Utf8(checked[i].character) << (checked[i].bold ? " (bold)" : "") << ": "
                                   << verdicts[i].detail;
  }
}

// True when pdffonts lists at least one font and every font it lists is
// embedded (its "emb" column, fifth from the end, says "yes").
bool AllFontsEmbedded(const std::string& path, std::string& listing) {
  pdftest::RunTool({"pdffonts", path}, listing);
  std::istringstream lines(listing);
  std::string line;
  size_t fonts = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line.rfind("name", 0) == 0 || line.rfind("---", 0) == 0) continue;
    std::istringstream words(line);
    std::vector<std::string> columns{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    if (columns.size() < 6 || columns[columns.size() - 5] != "yes") return false;
    ++fonts;
  }
  return fonts > 0;
}

}  // namespace

// The reference itself: a page of letters that were always drawn matches it,
// and an empty cell does not.
TEST(PdfDrawnGlyphs, TheReferenceComparisonSeesDrawnAndMissingLetters) {
  pdftest::ScratchDir dir;
  const std::vector<Letter> letters = LettersOf("AbéZ", false);
  const std::vector<Verdict> verdicts = CompareWithReferences(dir, letters);
  for (size_t i = 0; i < letters.size(); ++i) EXPECT_TRUE(verdicts[i].drawn) << verdicts[i].detail;
  // A cell where nothing is drawn, and one with another letter, are told apart.
  const glyphtest::Raster page = glyphtest::Render(dir.File("drawn.pdf"), kDpi);
  const glyphtest::Ink empty = glyphtest::InkIn(page, CellLeft(10), CellTop(10), kCell, kCell);
  const glyphtest::Ink a = glyphtest::InkIn(page, CellLeft(0), CellTop(0), kCell, kCell);
  const glyphtest::Ink b = glyphtest::InkIn(page, CellLeft(1), CellTop(1), kCell, kCell);
  EXPECT_TRUE(empty.Blank());
  EXPECT_FALSE(glyphtest::SameShape(a, b));
}

// Greek in the simple TrueType font of the Greek code page: the letters whose
// glyph names readers take for other characters (Ω the ohm sign, Δ the
// increment, μ the micro sign).
TEST(PdfDrawnGlyphs, GreekLettersAreDrawn) {
  std::vector<Letter> letters = LettersOf("ΩΔμέγαΣπ", false);
  for (const Letter& bold : LettersOf("ΩΔμ", true)) letters.push_back(bold);
  ExpectAllDrawn(letters);
  // The same with Greek as the output's own code page.
  ExpectAllDrawn(LettersOf("ΩΔμ", false), 4);
  // Letters for which libharu has no glyph name (Thai; the Greek drachma
  // sign): each gets a name of its own.
  ExpectAllDrawn(LettersOf("กขคฮ", false), 6);
}

// Letters made of composite glyphs: CJK ideographs whose components have
// glyph ids of 32768 and above, and Vietnamese letters with two accents
// (components of components).
TEST(PdfDrawnGlyphs, LettersMadeOfCompositeGlyphsAreDrawnWhole) {
  ExpectAllDrawn(LettersOf("漢語華中文", false));
  ExpectAllDrawn(LettersOf("ếỀờữậặẾ", false));
  ExpectAllDrawn(LettersOf("ếậ", true));
}

// Korean letters, and Latin letters that only a CJK code page holds (Ł in
// the Korean one), are drawn in an embedded font.
TEST(PdfDrawnGlyphs, KoreanLettersAndLatinLettersOfCjkCodePagesAreDrawn) {
  ExpectAllDrawn(LettersOf("한국어", false));
  std::vector<Letter> latin = LettersOf("ŁłŚźő", true);
  for (const Letter& regular : LettersOf("Łł", false)) latin.push_back(regular);
  ExpectAllDrawn(latin);
}

// A text of several scripts: every font of the file is embedded and the text
// reads back whole.
TEST(PdfDrawnGlyphs, EveryFontOfAMixedHeadingIsEmbedded) {
  pdftest::ScratchDir dir;
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  ASSERT_TRUE(device.AddPage(kPageWidth, kPageHeight));
  const std::string heading = "Spółka Ł Ω Я 中 한국 Łódź";
  Report::IBaseFont* bold = device.GetFont(u"Arial", 14, true, false);
  ASSERT_NE(bold, nullptr);
  device.DrawText(U16(heading), FloatRect(40, 40, 560, 70), bold, 0, false);
  device.DrawText(U16("한Ł"), FloatRect(40, 80, 560, 110), bold, 0, false);
  device.Finish();
  const std::string path = dir.File("heading.pdf");
  ASSERT_TRUE(doc.Save(path));
  std::string fonts;
  EXPECT_TRUE(AllFontsEmbedded(path, fonts)) << fonts;
  const std::string text = pdftest::PdfToText(path);
  EXPECT_NE(text.find(heading), std::string::npos) << text;
  EXPECT_NE(text.find("한Ł"), std::string::npos) << text;
}

namespace {

// What an encoder writes into a font dictionary.
std::string EncodingWritten(HPDF_Doc doc, HPDF_Encoder encoder) {
  HPDF_Stream stream = HPDF_MemStream_New(doc->mmgr, 1024);
  std::string text;
  if (encoder->write_fn(encoder, stream) == HPDF_OK) {
    HPDF_Stream_Seek(stream, 0, HPDF_SEEK_SET);
    HPDF_BYTE buffer[512];
    for (;;) {
      HPDF_UINT size = sizeof buffer;
      HPDF_Stream_Read(stream, buffer, &size);
      if (size == 0) break;
      text.append(reinterpret_cast<const char*>(buffer), size);
    }
  }
  HPDF_Stream_Free(stream);
  return text;
}

}  // namespace

// The encodings of the code pages are written as libharu writes them, but for
// the names that stand for two characters (and characters without a name):
// the fonts of texts without such letters stay byte for byte as they were.
TEST(PdfDrawnGlyphs, OnlyAmbiguousGlyphNamesChangeInTheEncodings) {
  pdftest::RecordingDoc doc;
  for (const char* name : {"CP1252", "CP1251", "ISO8859-6", "ISO8859-7", "ISO8859-8", "ISO8859-11", "CP1258"}) {
    HPDF_Encoder encoder = HPDF_GetEncoder(doc.Get(), name);
    ASSERT_NE(encoder, nullptr) << name;
    const std::string before = EncodingWritten(doc.Get(), encoder);
    Report::UseUnambiguousGlyphNames(encoder);
    const std::string after = EncodingWritten(doc.Get(), encoder);
    // Expected: each "/Omega", "/Delta", "/mu" and each ".notdef" of a
    // character that is no control character as "uniXXXX".
    const auto* attr = static_cast<HPDF_BasicEncoderAttr>(encoder->attr);
    std::string expected = before;
    for (int code = 0; code < 256; ++code) {
      char own[16];
      std::snprintf(own, sizeof own, "/uni%04X ", unsigned(attr->unicode_map[code]));
      for (const std::string word : {"/Omega ", "/Delta ", "/mu ", "/.notdef "}) {
        if (word == "/.notdef " && attr->unicode_map[code] < 0xA0) continue;
        const std::string entry = " " + std::to_string(code) + " " + word;
        const size_t at = expected.find(entry);
        if (at != std::string::npos) expected.replace(at + entry.size() - word.size(), word.size(), own);
      }
    }
    EXPECT_EQ(after, expected) << name;
    if (std::string(name) == "ISO8859-7") {
      EXPECT_NE(before.find("/Omega "), std::string::npos) << before;
      EXPECT_NE(after.find("/uni03A9 "), std::string::npos) << after;
      EXPECT_NE(after.find("/uni0394 "), std::string::npos) << after;
    }
    if (std::string(name) == "CP1252" || std::string(name) == "CP1251") EXPECT_EQ(after, before) << name;
  }
  EXPECT_EQ(doc.Error(), 0u);
}

// A script no installed font has (Ethiopic here) is kept in the text, drawn
// in an embedded font (its empty-glyph box), and the device names its letters;
// the letters around it are drawn as always.
TEST(PdfDrawnGlyphs, LettersNoFontHasStayInTheTextAndAreNamed) {
  const std::string ethiopic = "\u1200\u1201\u1202";
  if (!Report::PdfFontFiles::FindCoveringFile("Helvetica", U'\u1200').empty()) {
    GTEST_SKIP() << "an installed font has Ethiopic letters";
  }
  pdftest::ScratchDir dir;
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  ASSERT_TRUE(device.AddPage(kPageWidth, kPageHeight));
  Report::IBaseFont* font = device.GetFont(u"Arial", 14, false, false);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(device.GetMissingLetters(), u"");
  const std::string line = "Konto " + ethiopic + " \u0141\u00f3d\u017a \u1200 \u0e01 1020";
  device.DrawText(U16(line), FloatRect(40, 40, 560, 70), font, 0, false);
  device.DrawText(U16(ethiopic), FloatRect(40, 80, 560, 110), font, 0, false);
  device.Finish();
  EXPECT_EQ(doc.Error(), 0u);
  // Code point order, each once; the Thai letter too where no font has it.
  std::u16string expected = U16(ethiopic);
  if (Report::PdfFontFiles::FindCoveringFile("Helvetica", U'\u0e01').empty()) expected += u'\u0e01';
  EXPECT_EQ(device.GetMissingLetters(), expected);
  const std::string path = dir.File("missing.pdf");
  ASSERT_TRUE(doc.Save(path));
  const std::string text = pdftest::PdfToText(path);
  EXPECT_NE(text.find(line), std::string::npos) << text;
  EXPECT_EQ(text.find('?'), std::string::npos) << text;
  std::string fonts;
  EXPECT_TRUE(AllFontsEmbedded(path, fonts)) << fonts;
  // Something is drawn where the letters stand (the boxes), not nothing.
  const glyphtest::Raster page = glyphtest::Render(path, kDpi);
  EXPECT_FALSE(glyphtest::InkIn(page, 40, 80, 100, 30).Blank());
}
