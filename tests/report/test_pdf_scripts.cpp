// Letters that no code page of the PDF output holds (Polish, Czech,
// Hungarian ...) and cells that mix scripts print as written: each part of
// the text goes to a font of the system that has its glyphs, embedded, and
// the text reads back from the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_pdf_support.h"
#include "foundation/CStringW.h"
#include "report/PdfDevice.h"
#include "report/PdfFontFiles.h"

using Report::PdfDevice;

namespace {

std::u16string U16(const std::string& utf8) { return std::u16string(CStringW::FromStdUtf8(utf8).View()); }

struct ScriptCase {
  const char* name;
  const char* text;  // UTF-8
  bool needsCjkFont;
};

// Each text alone on its line, then all of them together in one cell.
const ScriptCase kCases[] = {
    {"latin extended", "ŁŚŽčřő Łódź", false},
    // The Vietnamese code page would spell "Ś" as "S" and a combining accent.
    {"polish name", "Ślusarz", false},
    {"greek", "Ελλάδα", false},
    {"cyrillic", "Привет", false},
    {"cjk", "中文", true},
    {"hebrew", "עברית", false},
    {"mixed", "Café 中文 Łódź αβ ж", true},
};

}  // namespace

TEST(PdfScripts, LettersOutsideTheCodePagesPrintAsWrittenAndReadBack) {
  const bool haveCjk = !Report::PdfFontFiles::FindCjkFile(936).empty();
  pdftest::ScratchDir dir;
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  ASSERT_TRUE(device.AddPage(595, 842));
  Report::IBaseFont* font = device.GetFont(u"Arial", 11, false, false);
  Report::IBaseFont* bold = device.GetFont(u"Times New Roman", 11, true, false);
  ASSERT_TRUE(font && bold);
  float top = 72;
  for (const ScriptCase& c : kCases) {
    device.DrawText(U16(c.text), FloatRect(72, top, 520, top + 16), font, 0, false);
    device.DrawText(U16(c.text), FloatRect(72, top + 20, 520, top + 36), bold, 0, false);
    top += 50;
  }
  EXPECT_EQ(doc.Error(), 0u);
  const std::string path = dir.File("scripts.pdf");
  ASSERT_TRUE(doc.Save(path));
  std::string report;
  EXPECT_TRUE(pdftest::QpdfCheck(path, &report)) << report;
  // The reader finds nothing wrong in the fonts' maps to Unicode.
  EXPECT_EQ(pdftest::ToolWarnings({"pdftotext", "-enc", "UTF-8", path, "-"}), "");
  // The text of each line, the right-to-left one included, reads back as
  // written.
  const std::string text = pdftest::MutoolText(path);
  std::vector<std::string> expected;
  for (const ScriptCase& c : kCases) {
    if (c.needsCjkFont && !haveCjk) continue;
    expected.insert(expected.end(), 2, c.text);
  }
  std::vector<std::string> lines;
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find_first_of("\n\f", at);
    if (end == std::string::npos) end = text.size();
    if (end > at) lines.push_back(text.substr(at, end - at));
  }
  if (haveCjk) {
    EXPECT_EQ(lines, expected) << text;
  } else {
    for (const std::string& line : expected) EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  EXPECT_EQ(text.find('?'), std::string::npos) << text;
}

TEST(PdfScripts, MixedTextsMeasureAndFitByTheirRuns) {
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  ASSERT_TRUE(device.AddPage(595, 842));
  Report::IBaseFont* font = device.GetFont(u"Arial", 10, false, false);
  ASSERT_NE(font, nullptr);
  const std::u16string mixed = U16("Café Łódź αβ");
  const float whole = device.MeasureText(font, mixed).width;
  EXPECT_GT(device.MeasureText(font, U16("Łódź")).width, device.MeasureText(font, u"odz").width);
  EXPECT_NEAR(whole, device.MeasureText(font, U16("Café ")).width + device.MeasureText(font, U16("Łódź αβ")).width,
              0.001f);
  EXPECT_EQ(device.FitText(font, mixed, device.MeasureText(font, U16("Café Ł")).width + 0.01f), 6u);
  EXPECT_EQ(device.FitText(font, mixed, whole + 1), mixed.size());
  EXPECT_EQ(doc.Error(), 0u);
}

namespace {

// The fonts pdffonts lists for a document with one text in one font.
std::vector<std::string> FontsOfText(const pdftest::ScratchDir& dir, const std::u16string& text, bool bold) {
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  if (!device.AddPage(595, 842)) return {};
  device.DrawText(text, FloatRect(72, 72, 500, 90), device.GetFont(u"Times New Roman", 12, bold, false), 0, false);
  const std::string path = dir.File("fonts.pdf");
  if (!doc.Save(path)) return {};
  std::string output;
  pdftest::RunTool({"pdffonts", path}, output);
  std::vector<std::string> names;
  for (size_t at = output.find('\n', output.find("---")); at != std::string::npos && at + 1 < output.size();
       at = output.find('\n', at + 1)) {
    const std::string name = output.substr(at + 1, output.find(' ', at + 1) - at - 1);
    // "HPDFAA+Name": the subset tag differs between documents.
    if (!name.empty()) names.push_back(name.substr(name.find('+') + 1));
  }
  return names;
}

}  // namespace

// Hebrew in a serif face whose TrueType font has no Hebrew letters printed
// as empty boxes: the text goes to a font that has them.
TEST(PdfScripts, LettersTheFaceLacksGoToAFontThatHasThem) {
  Report::TrueTypeFace face;
  if (!Report::PdfFontFiles::FindFace("Times-Bold", face)) GTEST_SKIP() << "no TrueType face for Times";
  const std::string covering = Report::PdfFontFiles::FindCoveringFile("Times-Bold", U'\u05e2');
  if (covering.empty() || covering == face.file) GTEST_SKIP() << "the serif face has Hebrew letters";
  pdftest::ScratchDir dir;
  const std::vector<std::string> latin = FontsOfText(dir, u"Total", true);
  const std::vector<std::string> hebrew = FontsOfText(dir, U16("עברית"), true);
  ASSERT_FALSE(latin.empty());
  ASSERT_FALSE(hebrew.empty());
  for (const std::string& name : hebrew) EXPECT_EQ(std::count(latin.begin(), latin.end(), name), 0) << name;
}
