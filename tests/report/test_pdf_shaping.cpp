// Texts of the scripts that are shaped and written from right to left print
// as HarfBuzz shapes them, in the reading order of the Unicode bidirectional
// algorithm: each text is drawn through the PDF device, the page rendered,
// and each line compared pixel by pixel with a reference page that draws the
// glyphs HarfBuzz gives for the same text and font file, segment by segment
// in the visual order written out by hand below (independent of the
// device's own layout). The text layer reads back the text as written, and
// the device measures what it draws. The pages are rendered by poppler
// and, where it is installed (scripts/install-deps), by Ghostscript.

#include <gtest/gtest.h>
#include <hb.h>
#include <unicode/ubrk.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "platform/sys/Fonts.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/PdfDevice.h"
#include "report/PdfFontFiles.h"
#include "report/ReportPfdOut.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "report/TextShaper.h"
#include "test_pdf_drawn_glyphs.h"
#include "test_pdf_support.h"

using Report::PdfDevice;

namespace {

std::u16string U16(const std::string& utf8) { return std::u16string(CStringW::FromStdUtf8(utf8).View()); }

char32_t FirstCharacter(const std::string& utf8) {
  const std::u16string units = U16(utf8);
  if (units.size() > 1 && units[0] >= 0xD800 && units[0] <= 0xDBFF)
    return 0x10000 + ((char32_t(units[0]) - 0xD800) << 10) + (units[1] - 0xDC00);
  return units.empty() ? 0 : units[0];
}

// A part of the reference line: text shaped in one direction.
struct Part {
  const char* text;
  bool rightToLeft;
};

struct ShapingCase {
  const char* name;
  const char* text;           // as written (logical order)
  const char* fontCharacter;  // the font: the first TrueType file that has this letter
  std::vector<Part> visual;   // the parts from left to right
};

const std::vector<ShapingCase>& Cases() {
  static const std::vector<ShapingCase> cases = {
      {"arabic joined", "مرحبا بالعالم", "م", {{"مرحبا بالعالم", true}}},
      // Arabic-Indic digits read from left to right inside the line.
      {"arabic with arabic-indic digits", "فاتورة ١٢٣٤", "ف", {{"١٢٣٤", false}, {"فاتورة ", true}}},
      {"arabic amount with decimal separator", "مبلغ ١٢٣٫٤٥ ريال", "م",
       {{" ريال", true}, {"١٢٣٫٤٥", false}, {"مبلغ ", true}}},
      {"arabic with western digits", "شركة النور 2026 فاتورة", "ش",
       {{" فاتورة", true}, {"2026", false}, {"شركة النور ", true}}},
      {"hebrew with a number", "חשבון 123 שלום", "ש", {{" שלום", true}, {"123", false}, {"חשבון ", true}}},
      {"hebrew with a date", "שלום 2026-05", "ש", {{"2026-05", false}, {"שלום ", true}}},
      {"hebrew with latin and a number", "שלום World 2026", "ש", {{"World 2026", false}, {"שלום ", true}}},
      // The brackets are mirrored: "(" of a right-to-left text opens to the left.
      {"hebrew with brackets", "מחיר (כולל מע״מ)", "מ", {{"מחיר (כולל מע״מ)", true}}},
      {"devanagari conjunct and vowel sign", "हिन्दी", "ह", {{"हिन्दी", false}}},
      {"emoji", "ok 😀 ☺", "😀", {{"ok 😀 ☺", false}}},
      {"latin with combining marks", "Tie\u0302\u0301ng Vie\u0323\u0302t", "e", {{"Tie\u0302\u0301ng Vie\u0323\u0302t", false}}},
  };
  return cases;
}

constexpr float kPageWidth = 595;
constexpr float kSize = 20;
constexpr float kLeft = 60;
constexpr float kLine = 40;
constexpr int kDpi = 150;

std::string FontFileFor(const ShapingCase& c) {
  for (const sys::FontFile& font : sys::SortedFontFilesWith("Helvetica", false, false, FirstCharacter(c.fontCharacter))) {
    const std::string& path = font.file;
    if (font.format == "TrueType" && path.size() > 4 && path.substr(path.size() - 4) == ".ttf") return path;
  }
  return std::string();
}

// HarfBuzz's glyphs of the parts, placed from x on the baseline; the pen's
// end in the return value.
float ShapeReference(const glyphtest::TrueTypeFile& file, const std::vector<Part>& parts, float x, float baseline,
                     float pageHeight, std::vector<glyphtest::ReferenceGlyph>& glyphs) {
  hb_blob_t* blob = hb_blob_create(file.Bytes().data(), unsigned(file.Bytes().size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  const unsigned upem = hb_face_get_upem(face);
  hb_font_set_scale(font, int(upem), int(upem));
  for (const Part& part : parts) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, part.text, -1, 0, -1);
    hb_buffer_set_direction(buffer, part.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned g = 0; g < count; ++g) {
      const float scale = kSize / float(upem);
      glyphs.push_back({&file, infos[g].codepoint, x + float(positions[g].x_offset) * scale,
                        pageHeight - baseline + float(positions[g].y_offset) * scale, kSize});
      x += float(positions[g].x_advance) * scale;
    }
    hb_buffer_destroy(buffer);
  }
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return x;
}

// The share of the line's inked pixels (in either page) whose grey differs
// by more than a quarter between the pages.
double DifferingShare(const glyphtest::Raster& a, const glyphtest::Raster& b, float top, float height) {
  const float scale = float(a.dpi) / 72.0f;
  const int y0 = int(top * scale), y1 = std::min(a.height, int((top + height) * scale));
  long inked = 0, differing = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const int va = a.At(x, y), vb = b.At(x, y);
      if (va > 200 && vb > 200) continue;
      ++inked;
      if (std::abs(va - vb) > 64) ++differing;
    }
  }
  return inked == 0 ? 1.0 : double(differing) / double(inked);
}

}  // namespace

// The text as pdftotext reads it: without the embedding marks it puts around
// a stretch of the other direction, lines without their ends.
std::string ReadBack(const std::string& path, int page) {
  std::string text;
  const std::string number = std::to_string(page);
  pdftest::RunTool({"pdftotext", "-enc", "UTF-8", "-f", number, "-l", number, path, "-"}, text);
  for (const std::string mark : {"\u202a", "\u202b", "\u202c", "\u200e", "\u200f"}) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, mark.size());
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\f')) text.pop_back();
  return text;
}

TEST(PdfShaping, ScriptsPrintAsHarfBuzzShapesThemInReadingOrder) {
  // One page per text: the reader takes a page's direction from the most of
  // its letters.
  pdftest::ScratchDir dir;
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  std::vector<std::unique_ptr<glyphtest::TrueTypeFile>> files;
  std::vector<std::vector<glyphtest::ReferenceGlyph>> references;
  std::vector<size_t> drawn;  // the cases with a font
  for (size_t i = 0; i < Cases().size(); ++i) {
    const ShapingCase& c = Cases()[i];
    const std::string path = FontFileFor(c);
    if (path.empty()) continue;  // no installed font has the script
    ASSERT_TRUE(device.AddPage(kPageWidth, kLine * 3));
    Report::IBaseFont* font = device.GetFont(u"Arial", kSize, false, false);
    ASSERT_NE(font, nullptr);
    const float ascent = device.GetTextAscent(font);
    files.push_back(std::make_unique<glyphtest::TrueTypeFile>(path));
    const std::u16string text = U16(c.text);
    device.DrawText(text, FloatRect(kLeft, kLine, kPageWidth - 20, 2 * kLine), font, 0, false);
    references.emplace_back();
    const float end = ShapeReference(*files.back(), c.visual, kLeft, kLine + ascent, kLine * 3, references.back());
    // What is measured is what is drawn: HarfBuzz's advances.
    EXPECT_NEAR(device.MeasureText(font, text).width, end - kLeft, 0.01) << c.name;
    EXPECT_EQ(device.FitText(font, text, end - kLeft + 0.01f), text.size()) << c.name;
    EXPECT_LT(device.FitText(font, text, end - kLeft - 1), text.size()) << c.name;
    drawn.push_back(i);
  }
  ASSERT_GE(drawn.size(), 8u) << "the fonts of the scripts are missing (scripts/install-deps)";
  device.Finish();
  EXPECT_EQ(doc.Error(), 0u);
  EXPECT_EQ(device.GetMissingLetters(), u"");
  const std::string drawnPath = dir.File("drawn.pdf");
  ASSERT_TRUE(doc.Save(drawnPath));
  std::string report;
  EXPECT_TRUE(pdftest::QpdfCheck(drawnPath, &report)) << report;
  EXPECT_EQ(pdftest::ToolWarnings({"pdftotext", "-enc", "UTF-8", drawnPath, "-"}), "");

  std::string gsVersion;
  const bool haveGhostscript = pdftest::RunTool({"gs", "--version"}, gsVersion) == 0;
  for (size_t k = 0; k < drawn.size(); ++k) {
    const ShapingCase& c = Cases()[drawn[k]];
    SCOPED_TRACE(c.name);
    const std::string referencePath = dir.File("reference" + std::to_string(k) + ".pdf");
    ASSERT_TRUE(glyphtest::WriteReferencePdf(referencePath, kPageWidth, kLine * 3, references[k]));
    // Both renderers: poppler always, Ghostscript where it is installed.
    const glyphtest::Raster page = glyphtest::Render(drawnPath, kDpi, int(k + 1));
    const glyphtest::Raster expected = glyphtest::Render(referencePath, kDpi);
    ASSERT_EQ(page.width, expected.width);
    ASSERT_EQ(page.height, expected.height);
    ASSERT_GT(page.width, 0);
    const double share = DifferingShare(page, expected, 0, kLine * 3);
    EXPECT_LT(share, 0.03) << "poppler: " << share * 100 << " % of the line's pixels differ";
    if (haveGhostscript) {
      const glyphtest::Raster gsPage = glyphtest::RenderWithGhostscript(drawnPath, kDpi, int(k + 1));
      const glyphtest::Raster gsExpected = glyphtest::RenderWithGhostscript(referencePath, kDpi);
      ASSERT_EQ(gsPage.width, page.width);
      ASSERT_EQ(gsExpected.height, page.height);
      const double gsShare = DifferingShare(gsPage, gsExpected, 0, kLine * 3);
      EXPECT_LT(gsShare, 0.03) << "Ghostscript: " << gsShare * 100 << " % of the line's pixels differ";
    }
    // The text layer holds the text as written, blanks in their places,
    // also in a line of both directions: as poppler reads it, or where the
    // line has right-to-left letters (whose logical /ActualText poppler
    // reverses) as mutool reads its glyphs.
    const std::u16string units = U16(c.text);
    const bool rightToLeft =
        std::any_of(units.begin(), units.end(), [](char16_t u) { return u >= 0x0590 && u <= 0x08FF; });
    std::string read = rightToLeft ? pdftest::MutoolText(drawnPath, int(k + 1)) : ReadBack(drawnPath, int(k + 1));
    while (!read.empty() && (read.back() == '\n' || read.back() == '\f')) read.pop_back();
    EXPECT_EQ(read, c.text);
  }
}

// Letters beyond the basic plane: the text layer keeps them (no replacement
// character), a letter that no installed font has is named missing (and
// drawn as its font's empty-glyph box), and one that a font has is drawn
// from it.
TEST(PdfShaping, LettersBeyondTheBasicPlaneKeepTheirCodes) {
  const std::string text = "𠀀𠀁𠮷野家 ok";
  pdftest::ScratchDir dir;
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  ASSERT_TRUE(device.AddPage(kPageWidth, kLine * 3));
  Report::IBaseFont* font = device.GetFont(u"Arial", kSize, false, false);
  ASSERT_NE(font, nullptr);
  device.DrawText(U16(text), FloatRect(kLeft, kLine, kPageWidth - 20, 2 * kLine), font, 0, false);
  device.Finish();
  const std::string path = dir.File("planes.pdf");
  ASSERT_TRUE(doc.Save(path));
  if (getenv("SHAPING_DEBUG")) doc.Save("/tmp/shaping-planes.pdf");
  EXPECT_EQ(doc.Error(), 0u);
  std::u16string missing;
  for (const char* letter : {"𠀀", "𠀁", "𠮷"}) {
    if (FontFileFor(ShapingCase{letter, letter, letter, {}}).empty()) missing += U16(letter);
  }
  EXPECT_EQ(device.GetMissingLetters(), missing);
  EXPECT_EQ(ReadBack(path, 1), text);
  EXPECT_EQ(pdftest::ToolWarnings({"pdftotext", "-enc", "UTF-8", path, "-"}), "");
  // Each letter's place shows ink: a glyph or the empty-glyph box.
  const glyphtest::Raster page = glyphtest::Render(path, kDpi);
  ASSERT_GT(page.width, 0);
  const float advance = device.MeasureText(font, u"𠀀").width;
  ASSERT_GT(advance, 0.0f);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(glyphtest::InkIn(page, kLeft + advance * float(i) + 1, kLine, advance - 2, kLine).Blank()) << i;
  }
}

// A text from outside can stack any number of marks on one letter: the
// layout shapes a bounded part of such a cluster (what no font draws
// differently anyway), so the work per cell does not grow with the square
// of its length; the cluster still holds every unit of the text, which the
// text layer gives back whole.
TEST(PdfShaping, AnOverlongClusterIsShapedInABoundedPart) {
  const std::string face = Report::PdfFontFiles::FindTrueTypeFile("sans-serif", false, false);
  ASSERT_FALSE(face.empty());
  Report::TextShaper shaper;
  const auto covering = [](char32_t c) { return Report::PdfFontFiles::FindCoveringFile("Arial", c); };
  for (const size_t marks : {size_t(10), size_t(4096), size_t(65536)}) {
    SCOPED_TRACE(marks);
    const std::u16string text = u"a" + std::u16string(marks, u'\u0301') + u"b";
    const Report::ShapedLine line = shaper.Shape(text, face, covering);
    ASSERT_FALSE(line.glyphs.empty());
    EXPECT_LE(line.glyphs.size(), 70u);
    // A short cluster is drawn whole (the font may join the letter and its
    // first mark).
    if (marks <= 10) EXPECT_GE(line.glyphs.size(), marks + 1);
    // Two clusters: the letter with its marks, and "b".
    EXPECT_EQ(line.clusterStarts, (std::vector<uint32_t>{0, uint32_t(marks + 1)}));
    EXPECT_EQ(Report::TextShaper::ClusterEnd(line, text.size(), 0), marks + 1);
    EXPECT_EQ(line.glyphs.back().cluster, marks + 1);
  }
  // The same for a letter beyond the basic plane: a pair of code units is
  // never cut.
  const std::u16string wide = u"\U0001D400" + std::u16string(200, u'\u0301');
  const Report::ShapedLine line = shaper.Shape(wide, face, covering);
  EXPECT_LE(line.glyphs.size(), 70u);
  EXPECT_EQ(line.clusterStarts, std::vector<uint32_t>{0});
}

// Every glyph of a cluster drawn with several glyphs names its letter in the
// font's map to Unicode (its base letter, each mark its mark), so a reader
// that reads the map rather than the span's actual text (Ghostscript) gives
// the Hebrew letters and points back, not letters of another script.
TEST(PdfShaping, MarkGlyphsOfAClusterAreInTheMapToUnicode) {
  std::string gsVersion;
  if (pdftest::RunTool({"gs", "--version"}, gsVersion) != 0) GTEST_SKIP() << "Ghostscript is not installed";
  const std::string text = "\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD";
  pdftest::ScratchDir dir;
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  ASSERT_TRUE(device.AddPage(kPageWidth, kLine * 3));
  Report::IBaseFont* font = device.GetFont(u"Arial", kSize, false, false);
  ASSERT_NE(font, nullptr);
  device.DrawText(U16(text), FloatRect(kLeft, kLine, kPageWidth - 20, 2 * kLine), font, 0, false);
  device.Finish();
  EXPECT_EQ(device.GetMissingLetters(), u"");
  const std::string path = dir.File("points.pdf");
  ASSERT_TRUE(doc.Save(path));
  std::string read;
  ASSERT_EQ(pdftest::RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-sOutputFile=-", path},
                             read),
            0);
  // Each letter and point of the text, in any order, and nothing else.
  std::u16string letters;
  for (const char16_t unit : U16(read)) {
    if (unit > 0x7F) letters += unit;
  }
  std::u16string expected = U16(text);
  std::sort(letters.begin(), letters.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(letters, expected) << read;
}

// A font with colour bitmaps in place of outlines (CBDT, sbix: the colour
// emoji fonts) draws nothing on a PDF page: it is not chosen for a letter.
// The letter is then missing, named, and drawn as the face's empty box. The
// font here is an installed one whose outlines table is renamed to CBDT.
TEST(PdfShaping, AFontWithoutOutlinesIsNotChosen) {
  const std::string face = Report::PdfFontFiles::FindTrueTypeFile("sans-serif", false, false);
  const std::string covering = Report::PdfFontFiles::FindCoveringFile("Arial", U'\u4E2D');
  if (covering.empty()) GTEST_SKIP() << "no installed font has the ideograph";
  std::string bytes = pdftest::ReadAll(covering);
  ASSERT_GE(bytes.size(), 12u);
  const unsigned tables = unsigned(uint8_t(bytes[4])) << 8 | uint8_t(bytes[5]);
  bool renamed = false;
  for (unsigned i = 0; i < tables && 12 + 16 * i + 16 <= bytes.size(); ++i) {
    if (bytes.compare(12 + 16 * i, 4, "glyf") != 0) continue;
    bytes.replace(12 + 16 * i, 4, "CBDT");
    renamed = true;
  }
  if (!renamed) GTEST_SKIP() << "the font has no TrueType outlines to rename";
  // The table records stay sorted by their tags, as readers look them up.
  std::vector<std::string> records;
  for (unsigned i = 0; i < tables; ++i) records.push_back(bytes.substr(12 + 16 * i, 16));
  std::sort(records.begin(), records.end());
  for (unsigned i = 0; i < tables; ++i) bytes.replace(12 + 16 * i, 16, records[i]);
  pdftest::ScratchDir dir;
  const std::string bitmapOnly = dir.File("bitmaps.ttf");
  {
    std::ofstream out(bitmapOnly, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  Report::TextShaper shaper;
  EXPECT_EQ(shaper.FontOf(bitmapOnly), -1);
  EXPECT_GE(shaper.FontOf(covering), 0);
  const std::u16string text = u"a\u4E2Db";
  const Report::ShapedLine line = shaper.Shape(text, face, [&bitmapOnly](char32_t) { return bitmapOnly; });
  EXPECT_EQ(line.missing, std::vector<char32_t>{U'\u4E2D'});
  ASSERT_EQ(line.glyphs.size(), 3u);
  EXPECT_TRUE(line.glyphs[1].standIn);
  EXPECT_EQ(shaper.FileOf(line.glyphs[1].font), face);
}

namespace {

// The code units the layout examined (shaped or searched for line breaks)
// to export a document of one paragraph, or one table cell, of the text.
uint64_t UnitsExaminedToExport(const std::u16string& text, bool inCell) {
  Report::CssStyleSheet sheet;
  sheet.ParseText(u"@page { margin: 15mm } td { padding: 1pt 2pt }");
  Report::DocumentNode doc(u"Long text");
  if (inCell) {
    auto* table = new Report::TableNode(u"t");
    doc.AppendChild(table);
    table->AddColumn(u"a");
    table->AddColumn(u"b");
    Report::TableRowNode* row = table->AddRow();
    row->AddCell(u"1");
    row->AddCell(text);
  } else {
    doc.AddParagraph(text);
  }
  const uint64_t before = Report::TextShaper::UnitsExamined();
  Report::ReportPfdOut out;
  out.Export(&doc, &sheet, nullptr);
  std::ostringstream stream;
  out.WriteToStream(stream);
  EXPECT_GT(stream.str().size(), 0u);
  return Report::TextShaper::UnitsExamined() - before;
}

}  // namespace

// A text from an import can hold tens of thousands of bidi controls and
// letters that are laid out: the work of laying it out grows with its
// length, not with its square. Each line used to be fitted and searched for
// breaks in the whole rest of the text, so four times the text cost sixteen
// times the work.
TEST(PdfShaping, TheWorkOfALongTextGrowsWithItsLength) {
  struct Case {
    const char* name;
    std::u16string piece;
    bool inCell;
  };
  const std::vector<Case> cases = {
      {"right-to-left overrides between words", u"\u202Eab ", false},
      {"hebrew words", u"\u05D7\u05E9\u05D1\u05D5\u05DF ", false},
      {"overrides alone in a cell", u"\u202E", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string small, large;
    for (int i = 0; i < 4096 / int(c.piece.size()); ++i) small += c.piece;
    for (int i = 0; i < 4; ++i) large += small;
    const double perUnitSmall = double(UnitsExaminedToExport(small, c.inCell)) / double(small.size());
    const double perUnitLarge = double(UnitsExaminedToExport(large, c.inCell)) / double(large.size());
    EXPECT_GT(perUnitSmall, 0.0);
    EXPECT_LE(perUnitLarge, 1.5 * perUnitSmall) << perUnitSmall << " units examined per unit of text, then "
                                                << perUnitLarge;
    EXPECT_LE(perUnitLarge, 40.0);
  }
}

// The places where a line may break: none inside a number, an amount, a
// date or a code of letters and digits (most texts of a table, which take
// no look at ICU's rules), and ICU's places in any other text.
TEST(PdfShaping, LinesBreakOnlyBetweenWordsAndNeverInsideANumber) {
  struct Case {
    std::u16string text;
    std::vector<size_t> places;
  };
  const std::vector<Case> cases = {
      {u"1,234.56", {}},    {u"-1,234.56", {}},   {u"0.00", {}},       {u"A1B2", {}},
      {u"2024-01-15", {}},  {u"1.5-2", {}},       {u"-a", {}},         {u"a-b", {2}},
      {u"ab cd", {3}},      {u"12 345", {3}},     {u"Debit A/C", {6, 8}}, {u"x", {}},
      {u"01/31/2025", {}},  {u"-1/2.5", {}},      {u"1/a", {2}},       {u"/12", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.text.c_str()).ToStdUtf8());
    const uint64_t before = Report::TextShaper::UnitsExamined();
    EXPECT_EQ(Report::TextShaper::LineBreaks(c.text), c.places);
    // Every text of two units or more is counted as examined.
    EXPECT_EQ(Report::TextShaper::UnitsExamined() - before, c.text.size() < 2 ? 0u : c.text.size());
  }
}

// The texts that take no look at ICU's rules are those ICU keeps whole: every
// text of up to five units of digits, letters, points, commas, slashes,
// minuses, apostrophes, low lines and blanks breaks where ICU's own line
// iterator breaks it.
TEST(PdfShaping, LinesBreakWhereIcuBreaksThemInEveryShortTextOfATable) {
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* icu = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
  ASSERT_TRUE(icu != nullptr && U_SUCCESS(status));
  const std::u16string units = u"09aZ/.,-'_ ";
  std::vector<std::u16string> texts{u""};
  int compared = 0;
  for (int length = 1; length <= 5; ++length) {
    std::vector<std::u16string> longer;
    longer.reserve(texts.size() * units.size());
    for (const std::u16string& text : texts) {
      for (const char16_t unit : units) longer.push_back(text + unit);
    }
    texts = std::move(longer);
    for (const std::u16string& text : texts) {
      std::vector<size_t> places;
      ubrk_setText(icu, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
      for (int32_t at = ubrk_first(icu); at != UBRK_DONE; at = ubrk_next(icu)) {
        if (at > 0 && size_t(at) < text.size()) places.push_back(size_t(at));
      }
      ASSERT_EQ(Report::TextShaper::LineBreaks(text), places) << CStringW(text.c_str()).ToStdUtf8();
      ++compared;
    }
  }
  ubrk_close(icu);
  EXPECT_EQ(compared, 11 + 121 + 1331 + 14641 + 161051);
}

// Emoji where the installed emoji fonts are one of colour bitmaps without
// outlines (Debian's fonts-noto-color-emoji), which draws nothing on a PDF
// page, and one of outlines (fonts-symbola; both from scripts/install-deps):
// each letter of a sequence (the people of a family, a skin tone, the two
// regional indicators of a flag) is drawn from the font of outlines, none
// as the empty box, none left blank, and the text layer keeps them.
TEST(PdfShaping, EmojiAreDrawnFromAFontOfOutlinesEveryOne) {
  const std::string emojiFont = Report::PdfFontFiles::FindCoveringFile("Arial", U'\U0001F389');
  ASSERT_NE(emojiFont.find("Symbola"), std::string::npos)
      << "the emoji are not drawn from the font of outlines (fonts-symbola, scripts/install-deps): " << emojiFont;
  const std::vector<std::string> sequences = {"👨‍👩‍👧‍👦", "👩🏾‍💻", "🇮🇱", "🇩🇪", "🇯🇵", "🎉"};
  pdftest::ScratchDir dir;
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  ASSERT_TRUE(device.AddPage(kPageWidth, kLine * 3));
  Report::IBaseFont* font = device.GetFont(u"Arial", kSize, false, false);
  ASSERT_NE(font, nullptr);
  constexpr float kStep = 90;
  std::vector<float> widths;
  for (size_t i = 0; i < sequences.size(); ++i) {
    const std::u16string text = U16(sequences[i]);
    widths.push_back(device.MeasureText(font, text).width);
    device.DrawText(text, FloatRect(kLeft + kStep * float(i), kLine, kStep, kLine), font, 0, false);
  }
  device.Finish();
  EXPECT_EQ(doc.Error(), 0u);
  const std::string path = dir.File("emoji.pdf");
  ASSERT_TRUE(doc.Save(path));
  // Every letter that draws something (not the joiner), each once, in the
  // order of its code, apart.
  std::set<char32_t> letters;
  for (const std::string& sequence : sequences) {
    const std::u16string units = U16(sequence);
    for (size_t i = 0; i < units.size(); ++i) {
      char32_t c = units[i];
      if (c >= 0xD800 && c <= 0xDBFF) c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(units[++i]) - 0xDC00);
      if (c != 0x200D) letters.insert(c);
    }
  }
  std::u16string named;
  for (const char32_t c : letters) {
    if (!named.empty()) named += u' ';
    named += char16_t(0xD800 + ((c - 0x10000) >> 10));
    named += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
  EXPECT_EQ(letters.size(), 13u);
  EXPECT_EQ(device.GetMissingLettersNamed(), u"") << "of " << CStringW(named.c_str()).ToStdUtf8();
  // Each sequence's place shows ink: one box per letter drawn.
  const glyphtest::Raster page = glyphtest::Render(path, kDpi);
  ASSERT_GT(page.width, 0);
  for (size_t i = 0; i < sequences.size(); ++i) {
    SCOPED_TRACE(sequences[i]);
    ASSERT_GT(widths[i], 0.0f);
    EXPECT_FALSE(glyphtest::InkIn(page, kLeft + kStep * float(i), kLine, widths[i], kLine).Blank());
  }
  // The text layer keeps every sequence as written.
  const std::string read = ReadBack(path, 1);
  for (const std::string& sequence : sequences) EXPECT_NE(read.find(sequence), std::string::npos) << read;
}

namespace {

// The text without the direction marks and embeddings poppler wraps the
// runs of a line in (U+200E, U+200F, U+202A to U+202E).
std::string WithoutDirectionMarks(const std::string& utf8) {
  std::u16string text = U16(utf8);
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char16_t c) { return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E); }),
             text.end());
  return CStringW(text.c_str()).ToStdUtf8();
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\f')) text.pop_back();
  while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.erase(0, 1);
  return text;
}

size_t Occurrences(const std::string& text, const std::string& word) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

}  // namespace

namespace {

// The texts of the page's /ActualText spans, in the order written (the
// document is written uncompressed).
std::vector<std::u16string> ActualTexts(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::u16string> texts;
  const std::string key = "/ActualText <";
  for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
    std::string hex;
    for (size_t i = at + key.size(); i < bytes.size() && bytes[i] != '>'; ++i) {
      if (std::isxdigit(static_cast<unsigned char>(bytes[i]))) hex += bytes[i];
    }
    std::u16string text;
    for (size_t i = 0; i + 4 <= hex.size(); i += 4) text += char16_t(std::stoul(hex.substr(i, 4), nullptr, 16));
    if (!text.empty() && text.front() == 0xFEFF) text.erase(0, 1);
    texts.push_back(text);
  }
  return texts;
}

// Blanks and line ends as one blank, none at the ends.
std::string OneBlankBetweenWords(const std::string& text) {
  std::string out;
  bool blank = false;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}


// Ghostscript's text device in the order the glyphs are written
// (-dTextFormat=0): the letters of its spans one after another, its own
// entities decoded.
std::string TxtwriteInWrittenOrder(const std::string& output) {
  static const std::regex letter(R"re(<char [^>]*c="([^"]*)")re");
  std::string text;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), letter); it != std::sregex_iterator(); ++it) {
    const std::string c = (*it)[1];
    if (c.rfind("&#x", 0) == 0) {
      const char32_t code = char32_t(std::stoul(c.substr(3), nullptr, 16));
      std::u16string units;
      if (code > 0xFFFF) {
        units += char16_t(0xD800 + ((code - 0x10000) >> 10));
        units += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
      } else {
        units += char16_t(code);
      }
      text += CStringW(units.c_str()).ToStdUtf8();
    } else if (c == "&amp;") {
      text += '&';
    } else if (c == "&lt;") {
      text += '<';
    } else if (c == "&gt;") {
      text += '>';
    } else if (c == "&quot;") {
      text += '"';
    } else {
      text += c;
    }
  }
  return text;
}

bool HasRightToLeftLetters(const std::string& utf8) {
  const std::u16string text = U16(utf8);
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x0590 && c <= 0x08FF; });
}

}  // namespace

// A right-to-left text is copied and found as typed: the glyphs are written
// in reading order, each at its place, so mutool (which takes them in the
// order they are written and breaks a line where a left-to-right letter is
// far from where the text before it ended) reads the text as typed, blanks
// included, also where a Latin word follows a Hebrew one. The line is one
// span whose /ActualText is the text as typed, numbers, brackets and blanks
// included.
TEST(PdfShaping, RightToLeftTextIsCopiedAndFoundAsTyped) {
  std::string mutoolVersion;
  ASSERT_EQ(pdftest::RunTool({"mutool", "-v"}, mutoolVersion), 0) << "mutool is not installed (scripts/install-deps)";
  const char* const texts[] = {
      "חשבון 123 שלום", "חשבון (123) שלום", "יתרה 1,234.50 ש״ח", "مرحبا بالعالم", "תשלום לספק.",
      "(שלום)",         "فاتورة ١٢٣٤",      "שלום World 2026",   "Hello שלום world",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    pdftest::ScratchDir dir;
    pdftest::RecordingDoc doc;
    PdfDevice device(doc.Get());
    ASSERT_TRUE(device.AddPage(kPageWidth, kLine * 3));
    Report::IBaseFont* font = device.GetFont(u"Arial", kSize, false, false);
    ASSERT_NE(font, nullptr);
    device.DrawText(U16(text), FloatRect(kLeft, kLine, kPageWidth - 20, kLine), font, 0, false);
    device.Finish();
    EXPECT_EQ(device.GetMissingLetters(), u"");
    const std::string path = dir.File("rtl.pdf");
    ASSERT_TRUE(doc.Save(path));
    const std::string mutool = pdftest::MutoolText(path);
    EXPECT_EQ(Trimmed(mutool), text);
    EXPECT_EQ(Occurrences(mutool, text), 1u);
    EXPECT_EQ(ActualTexts(path), std::vector<std::u16string>{U16(text)});
  }
}

// Each line with Hebrew letters, on a page with more Latin letters and on
// one with more Hebrew letters, in one document, is a span whose
// /ActualText is the line as typed, whatever the other lines of its page
// (poppler's readers pick one direction for a whole page from the letters
// on it; the text written no longer depends on it). The page of Latin
// letters has its Hebrew lines drawn first, the other its Latin ones.
TEST(PdfShaping, LinesOfBothDirectionsOnAPageAreReadAsTyped) {
  const std::vector<std::vector<const char*>> pages = {
      {"חשבון 123 שלום", "(שלום).", "יתרה 1,234.50 ש״ח", "Opening balance of the account", "Hello שלום world.",
       "Invoices of the first quarter"},
      {"Hello שלום world.", "Invoice 2026 (שלום)", "Total: 12", "תשלום לספק עבור חשבונית", "חשבון 123 שלום",
       "שלום World 2026", "מחיר (כולל מע״מ) עבור השירות"},
  };
  pdftest::ScratchDir dir;
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  for (const std::vector<const char*>& lines : pages) {
    ASSERT_TRUE(device.AddPage(kPageWidth, kLine * float(lines.size() + 2)));
    Report::IBaseFont* font = device.GetFont(u"Arial", kSize, false, false);
    ASSERT_NE(font, nullptr);
    for (size_t i = 0; i < lines.size(); ++i) {
      device.DrawText(U16(lines[i]), FloatRect(kLeft, kLine * float(i + 1), kPageWidth - 20, kLine), font, 0, false);
    }
  }
  device.Finish();
  EXPECT_EQ(device.GetMissingLetters(), u"");
  const std::string path = dir.File("pages.pdf");
  ASSERT_TRUE(doc.Save(path));
  std::vector<std::u16string> spans;
  for (const std::vector<const char*>& lines : pages) {
    for (const char* line : lines) {
      if (std::string(line).find('\xd7') != std::string::npos) spans.push_back(U16(line));
    }
  }
  EXPECT_EQ(ActualTexts(path), spans);
}

namespace {

// A PDF of one page (200 x 50) with the content and the font given, and
// one more object (6 0 R) where given: the smallest forms that show a
// reader's own fault.
std::string SmallestPdf(const std::string& content, const std::string& font, const std::string& extra = std::string()) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 50] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream", font};
  if (!extra.empty()) objects.push_back("<< /Length " + std::to_string(extra.size()) + " >>\nstream\n" + extra + "\nendstream");
  std::string pdf = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  return pdf + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
}

// poppler 22 reverses the /ActualText of a right-to-left span: the span of
// "אב" (U+05D0 U+05D1, in logical order as the standard asks) over the
// glyphs "ab" of Helvetica is read "בא":
//   BT /Span <</ActualText <FEFF05D005D1>>> BDC /F1 20 Tf 10 20 Td (ab) Tj EMC ET
// (the font << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>).
const std::string kReversedActualText =
    SmallestPdf("BT /Span <</ActualText <FEFF05D005D1>>> BDC /F1 20 Tf 10 20 Td (ab) Tj EMC ET",
                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");

// Ghostscript 10.00's text device misreads a glyph that a font's map to
// Unicode names by two UTF-16 units or more, as the standard writes a
// letter beyond the basic plane, a ligature, a conjunct's half form or a
// letter with its marks drawn as one glyph: the code <61> of Helvetica
// mapped to <D83DDE00> ("😀") is read as U+D83D and a U+3D00 of its own
// (the second unit's high byte replaced by the first unit's low byte):
//   BT /F1 20 Tf 10 20 Td (a) Tj ET
// with /ToUnicode ... 1 beginbfchar <61> <D83DDE00> endbfchar ...
const std::string kSeveralUnitsInTheMap = SmallestPdf(
    "BT /F1 20 Tf 10 20 Td (a) Tj ET", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>",
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) /Ordering "
    "(UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def 1 begincodespacerange <00> <FF> "
    "endcodespacerange 1 beginbfchar <61> <D83DDE00> endbfchar endcmap CMapName currentdict /CMap defineresource pop "
    "end end");

// Ghostscript's text device lists the letters of a line by their places
// from the left, without the reading order of right-to-left letters: "א"
// (code <61> of Helvetica) drawn at 30 and "ב" (<62>) at 10, in that order
// as typed, are read "ב א":
//   BT /F1 20 Tf 1 0 0 1 30 20 Tm (a) Tj 1 0 0 1 10 20 Tm (b) Tj ET
// with /ToUnicode ... 2 beginbfchar <61> <05D0> <62> <05D1> endbfchar ...
const std::string kRightToLeftByPlaces = SmallestPdf(
    "BT /F1 20 Tf 1 0 0 1 30 20 Tm (a) Tj 1 0 0 1 10 20 Tm (b) Tj ET",
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>",
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) /Ordering "
    "(UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def 1 begincodespacerange <00> <FF> "
    "endcodespacerange 2 beginbfchar <61> <05D0> <62> <05D1> endbfchar endcmap CMapName currentdict /CMap "
    "defineresource pop end end");

// The text a reader's command (the file named "PDF" in it) gives for the
// smallest PDF, without the direction marks and blanks at its ends.
std::string ReadSmallest(const std::string& pdf, std::vector<std::string> command) {
  pdftest::ScratchDir dir;
  const std::string path = dir.File("smallest.pdf");
  {
    std::ofstream out(path, std::ios::binary);
    out << pdf;
  }
  std::replace(command.begin(), command.end(), std::string("PDF"), path);
  std::string read;
  pdftest::RunTool(command, read);
  return Trimmed(WithoutDirectionMarks(read));
}

}  // namespace

// Every reader of PDF text installed reads each line as typed, in every
// script: right-to-left letters with numbers and brackets, letters with
// points and combining marks, Thai, Devanagari conjuncts and vowel signs,
// emoji with a skin tone and plain Latin. Each text is drawn alone on a page
// of its own, every letter from an installed font that has it (the fonts of
// scripts/install-deps): no empty glyph (glyph 0, the box of a letter the
// font lacks) is written. The text layer carries the logical text: the
// /ActualText of a line with right-to-left letters is the line as typed,
// never a form shaped for one reader's own reordering ("ןובשח 123 םולש"
// that poppler turned back), and the glyphs are written in the order of
// the text, each glyph naming in the font's map to Unicode its letters;
// the glyphs of a cluster drawn in another order than its letters (a vowel
// sign drawn left of its consonant, Devanagari "ि") name the cluster's
// letters in the order of the text from the left, so that the readers that
// take the glyphs' letters, not the cluster's /ActualText (mutool 1.21 and
// Ghostscript 10.00 leave it aside), read it as typed too. Poppler's readers add direction
// marks (U+200E, U+200F, U+202A to U+202E) around stretches of the other
// direction; those are left aside, and apart from blanks nothing else is.
//
// Where a reader cannot read the standard form, the smallest PDF that shows
// it (above) is read first, and the line is checked where the reader keeps
// the logical text; were the reader fixed, the line is checked as it reads:
// - poppler 22 (pdftotext, both modes) reverses the /ActualText of a
//   right-to-left span (kReversedActualText), so it reverses a line whose
//   /ActualText is in the logical order; the span's text is checked instead.
// - Ghostscript's text device lays a line out by the glyphs' places from
//   the left, without reordering right-to-left letters
//   (kRightToLeftByPlaces); its spans in the order written
//   (-dTextFormat=0) hold those lines as typed. It misreads a
//   glyph that the map to Unicode names by two UTF-16 units or more
//   (kSeveralUnitsInTheMap): the lines with such glyphs (conjuncts, emoji,
//   letters drawn with their marks as one glyph) are read by the others.
TEST(PdfShaping, EveryReaderReadsEveryScriptAsTyped) {
  struct Script {
    std::string text;
    // What Ghostscript cannot read in the line: a glyph that stands for
    // two UTF-16 units or more.
    enum { kNothing, kSeveralUnits } ghostscriptMisreads;
  };
  const std::vector<Script> table = {
      {"חשבון 123 שלום", Script::kNothing},
      {"חשבון (123) שלום", Script::kNothing},
      {"יתרה 1,234.50 ש״ח", Script::kNothing},
      {"שלום World 2026", Script::kNothing},
      {"Hello שלום world", Script::kNothing},
      {"فاتورة (١٢٣٤) رقم 56", Script::kNothing},
      {"مرحبا بالعالم 2026", Script::kNothing},
      {"שָׁלוֹם עוֹלָם", Script::kNothing},
      {"สวัสดีครับ ยอดรวม 120 บาท", Script::kNothing},
      {"नमस्ते दुनिया हिन्दी", Script::kSeveralUnits},  // the half forms of स् and न्
      {"Paid 👍🏽 on time ✅", Script::kSeveralUnits},     // letters beyond the basic plane
      // Symbols of the basic plane, in libharu's fonts of UTF-8 texts,
      // whose map gives the codes drawn one by one before its ranges:
      // Ghostscript 10.00 misreads a range of letters beyond the first 256
      // (the code <61> of Helvetica mapped by "1 beginbfrange <61> <61>
      // <05D0> endbfrange" is read "Õ", where "א") and takes a code named
      // alone before the ranges.
      {"Done ✅ ☺ ⌛", Script::kNothing},
      {"Tie\u0302\u0301ng Vie\u0323\u0302t", Script::kSeveralUnits},  // ế and ệ drawn as one glyph each
      {"Opening balance (2026) 1,234.50", Script::kNothing},
  };
  std::vector<std::string> scripts;
  for (const Script& script : table) scripts.push_back(script.text);
  pdftest::ScratchDir dir;
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  for (const std::string& script : scripts) {
    ASSERT_TRUE(device.AddPage(kPageWidth, kLine * 3));
    Report::IBaseFont* font = device.GetFont(u"Arial", kSize, false, false);
    ASSERT_NE(font, nullptr);
    device.DrawText(U16(script), FloatRect(kLeft, kLine, kPageWidth - 20, 2 * kLine), font, 0, false);
  }
  device.Finish();
  const std::string path = dir.File("scripts.pdf");
  ASSERT_TRUE(doc.Save(path));
  // Every letter from a font that has it: none named missing, and no glyph
  // 0 among the glyphs written (the document is written uncompressed).
  EXPECT_EQ(device.GetMissingLettersNamed(), u"") << "letters drawn as the empty box (scripts/install-deps)";
  {
    std::istringstream content(pdftest::ReadAll(path));
    for (std::string line; std::getline(content, line);) {
      if (line.size() > 3 && line.compare(line.size() - 3, 3, " TJ") == 0)
        EXPECT_EQ(line.find("<0000>"), std::string::npos) << "a glyph 0 is written: " << line;
    }
  }

  // The span of each line with right-to-left letters holds the line as
  // typed; any other span holds letters of its line in the order typed.
  const std::vector<std::u16string> actual = ActualTexts(path);
  for (const std::string& script : scripts) {
    if (HasRightToLeftLetters(script)) {
      EXPECT_EQ(std::count(actual.begin(), actual.end(), U16(script)), 1) << "/ActualText of " << script;
    }
  }
  for (const std::u16string& span : actual) {
    const std::string utf8 = CStringW(span.c_str()).ToStdUtf8();
    EXPECT_TRUE(std::any_of(scripts.begin(), scripts.end(),
                            [&](const std::string& script) { return script.find(utf8) != std::string::npos; }))
        << "/ActualText \"" << utf8 << "\"";
  }

  const std::vector<std::string> gs = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                                       "-sOutputFile=-", "PDF"};
  std::string version;
  const bool haveGhostscript = pdftest::RunTool({"gs", "--version"}, version) == 0;
  const std::string reversed = "\u05D1\u05D0";
  const bool popplerReversesActualText =
      ReadSmallest(kReversedActualText, {"pdftotext", "-enc", "UTF-8", "PDF", "-"}) == reversed;
  const bool popplerRawReversesActualText =
      ReadSmallest(kReversedActualText, {"pdftotext", "-raw", "-enc", "UTF-8", "PDF", "-"}) == reversed;
  const bool ghostscriptReadsByPlaces =
      haveGhostscript && OneBlankBetweenWords(ReadSmallest(kRightToLeftByPlaces, gs)) != "\u05D0\u05D1";
  const bool ghostscriptMisreadsUnits = haveGhostscript && ReadSmallest(kSeveralUnitsInTheMap, gs) != "😀";
  struct Reader {
    std::string name;
    std::vector<std::string> (*command)(const std::string& path, const std::string& page);
  };
  const Reader readers[] = {
      {"pdftotext",
       [](const std::string& pdf, const std::string& page) {
         return std::vector<std::string>{"pdftotext", "-enc", "UTF-8", "-f", page, "-l", page, pdf, "-"};
       }},
      {"pdftotext -raw",
       [](const std::string& pdf, const std::string& page) {
         return std::vector<std::string>{"pdftotext", "-raw", "-enc", "UTF-8", "-f", page, "-l", page, pdf, "-"};
       }},
      {"mutool draw -F txt",
       [](const std::string& pdf, const std::string& page) {
         return std::vector<std::string>{"mutool", "draw", "-q", "-F", "txt", pdf, page};
       }},
      {"gs txtwrite",
       [](const std::string& pdf, const std::string& page) {
         return std::vector<std::string>{"gs",           "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                                         "-dFirstPage=" + page, "-dLastPage=" + page, "-sOutputFile=-", pdf};
       }},
  };
  int installed = 0;
  for (const Reader& reader : readers) {
    const std::string program = reader.command("", "1").front();
    if (pdftest::RunTool({program, program == "gs" ? "--version" : "-v"}, version) < 0) continue;
    ++installed;
    const bool poppler = program == "pdftotext";
    const bool ghostscript = program == "gs";
    for (size_t i = 0; i < scripts.size(); ++i) {
      const std::string& script = scripts[i];
      const bool rightToLeft = HasRightToLeftLetters(script);
      // Its span, checked above.
      const bool raw = reader.name == "pdftotext -raw";
      if (poppler && rightToLeft && (raw ? popplerRawReversesActualText : popplerReversesActualText)) continue;
      if (ghostscript && ghostscriptMisreadsUnits && table[i].ghostscriptMisreads == Script::kSeveralUnits) continue;
      const bool writtenOrder = ghostscript && rightToLeft && ghostscriptReadsByPlaces;
      SCOPED_TRACE(reader.name + (writtenOrder ? " in the order written: " : ": ") + script);
      std::vector<std::string> command = reader.command(path, std::to_string(i + 1));
      if (writtenOrder) command.insert(command.end() - 2, "-dTextFormat=0");
      std::string read;
      ASSERT_EQ(pdftest::RunTool(command, read), 0);
      if (writtenOrder) read = TxtwriteInWrittenOrder(read);
      EXPECT_EQ(OneBlankBetweenWords(WithoutDirectionMarks(read)), script);
    }
  }
  EXPECT_GT(installed, 0) << "no reader of PDF text is installed (scripts/install-deps)";
}

namespace {

// The objects of a document uncompressed (qpdf --qdf), by number.
std::map<int, std::string> Objects(const std::string& qdf) {
  std::map<int, std::string> objects;
  for (size_t at = qdf.find(" 0 obj"); at != std::string::npos; at = qdf.find(" 0 obj", at + 1)) {
    size_t start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(qdf[start - 1]))) --start;
    if (start == at || (start > 0 && qdf[start - 1] != '\n')) continue;
    const size_t end = qdf.find("endobj", at);
    objects[std::stoi(qdf.substr(start, at - start))] = qdf.substr(at + 6, end - at - 6);
  }
  return objects;
}

// The number of the object the key of the dictionary text refers to
// ("/Key N 0 R"); 0 for none.
int Reference(const std::string& text, const std::string& key) {
  const size_t at = text.find(key + " ");
  if (at == std::string::npos) return 0;
  return std::atoi(text.c_str() + at + key.size() + 1);
}

std::string StreamOf(const std::string& object) {
  const size_t from = object.find("stream\n");
  if (from == std::string::npos) return std::string();
  return object.substr(from + 7, object.find("endstream", from) - from - 7);
}

// The codes "<....>" of the text (hexadecimal strings of up to two bytes),
// each as a number and as written.
std::vector<std::pair<uint32_t, std::string>> HexStrings(const std::string& text) {
  std::vector<std::pair<uint32_t, std::string>> strings;
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    if (at + 1 < text.size() && text[at + 1] == '<') {
      ++at;
      continue;
    }
    const size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    const std::string hex = text.substr(at + 1, end - at - 1);
    const bool code = !hex.empty() && hex.size() <= 4 &&
                      std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (code) strings.emplace_back(uint32_t(std::stoul(hex, nullptr, 16)), hex);
    at = end;
  }
  return strings;
}

}  // namespace

// Every glyph the text layer writes names its letters in its font's map to
// Unicode, also a glyph that stands for several letters (a conjunct's half
// form "स्", a letter drawn with its marks as one glyph "ế", the Arabic
// ligature "لا"), so that a reader that takes the glyphs' letters rather than a
// cluster's /ActualText finds every letter of the text, none as a glyph it
// cannot name.
TEST(PdfShaping, EveryGlyphWrittenIsNamedInTheMapToUnicode) {
  const std::vector<std::string> lines = {
      "नमस्ते दुनिया हिन्दी", "Tie\u0302\u0301ng Vie\u0323\u0302t", "لا بأس 12", "สวัสดีครับ ยอดรวม 120 บาท",
      "Paid 👍🏽 on time ✅",  "שָׁלוֹם עוֹלָם",                    "مرحبا بالعالم 2026",
  };
  pdftest::ScratchDir dir;
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  for (const std::string& line : lines) {
    ASSERT_TRUE(device.AddPage(kPageWidth, kLine * 3));
    Report::IBaseFont* font = device.GetFont(u"Arial", kSize, false, false);
    ASSERT_NE(font, nullptr);
    device.DrawText(U16(line), FloatRect(kLeft, kLine, kPageWidth - 20, 2 * kLine), font, 0, false);
  }
  device.Finish();
  const std::string path = dir.File("names.pdf");
  ASSERT_TRUE(doc.Save(path));
  const std::map<int, std::string> objects = Objects(pdftest::Uncompressed(path));
  int pages = 0, codes = 0;
  for (const auto& [number, object] : objects) {
    if (object.find("/Type /Page\n") == std::string::npos) continue;
    SCOPED_TRACE(lines[size_t(pages)]);
    ++pages;
    // The page's fonts by their names, each with the codes its map names.
    std::map<std::string, std::map<uint32_t, std::string>> named;
    const size_t fonts = object.find("/Font <<");
    ASSERT_NE(fonts, std::string::npos);
    const std::string resources = object.substr(fonts + 8, object.find(">>", fonts) - fonts - 8);
    for (size_t at = resources.find('/'); at != std::string::npos; at = resources.find('/', at + 1)) {
      const std::string name = resources.substr(at, resources.find(' ', at) - at);
      const int font = std::atoi(resources.c_str() + at + name.size() + 1);
      // A simple font's letters are its encoding's; a font of glyph ids
      // names them in its map.
      if (objects.at(font).find("/Subtype /Type0") == std::string::npos) continue;
      const int map = Reference(objects.at(font), "/ToUnicode");
      ASSERT_NE(map, 0) << name << " has no map to Unicode";
      const std::string cmap = StreamOf(objects.at(map));
      // Each line of a block "<code> <letters in UTF-16, hexadecimal>".
      for (size_t block = cmap.find("beginbfchar"); block != std::string::npos;
           block = cmap.find("beginbfchar", block + 1)) {
        const std::string entries = cmap.substr(block, cmap.find("endbfchar", block) - block);
        for (size_t at = entries.find("\n<"); at != std::string::npos; at = entries.find("\n<", at + 1)) {
          const size_t codeEnd = entries.find('>', at);
          const uint32_t code = uint32_t(std::stoul(entries.substr(at + 2, codeEnd - at - 2), nullptr, 16));
          const size_t textStart = entries.find('<', codeEnd);
          named[name][code] = entries.substr(textStart + 1, entries.find('>', textStart) - textStart - 1);
        }
      }
    }
    // The codes of the glyphs written, each with the font set before it.
    std::istringstream content(StreamOf(objects.at(Reference(object, "/Contents"))));
    std::string line, font;
    while (std::getline(content, line)) {
      if (line.size() > 3 && line.compare(line.size() - 3, 3, " Tf") == 0) font = line.substr(0, line.find(' '));
      if (line.size() < 3 || line.compare(line.size() - 3, 3, " TJ") != 0) continue;
      const std::string glyphs = line.substr(line.find('['));
      if (named.count(font) == 0) continue;
      for (const auto& [code, hex] : HexStrings(glyphs)) {
        ++codes;
        const auto found = named[font].find(code);
        EXPECT_TRUE(found != named[font].end() && !found->second.empty())
            << "glyph <" << hex << "> of " << font << " names no letter";
      }
    }
  }
  EXPECT_EQ(pages, int(lines.size()));
  EXPECT_GT(codes, 100);
}
