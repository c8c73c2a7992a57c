// The PDF drawing device: fonts and code pages, measuring, drawing, state,
// images and links, checked in the files it writes.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "test_pdf_drawn_glyphs.h"
#include "test_pdf_images.h"
#include "test_pdf_support.h"
#include "foundation/CStringW.h"
#include "platform/sys/Fonts.h"
#include "report/IBaseImage.h"
#include "report/PdfDevice.h"
#include "report/PdfFont.h"
#include "report/PdfFontFiles.h"

using Report::PdfDevice;
using Report::PdfFont;

namespace {

// Whole points keep the numbers in the files exact.
constexpr float kPageWidth = 595;
constexpr float kPageHeight = 842;

std::u16string U16(const std::string& utf8) { return std::u16string(CStringW::FromStdUtf8(utf8).View()); }

// A device on a fresh document with one page.
class PdfDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(doc.Get(), nullptr);
    ASSERT_TRUE(device.AddPage(kPageWidth, kPageHeight));
  }

  // Saves the document uncompressed and answers the path.
  std::string Save(const std::string& name = "out.pdf") {
    const std::string path = dir.File(name);
    EXPECT_TRUE(doc.Save(path));
    return path;
  }

  pdftest::ScratchDir dir;
  pdftest::RecordingDoc doc;
  PdfDevice device{doc.Get()};
};

}  // namespace

TEST(PdfFontNames, FollowTheFamilyTableIgnoringCase) {
  struct Row {
    const char16_t* family;
    int codePage;
    const char* regular;
    const char* italic;
    const char* bold;
    const char* boldItalic;
  };
  const Row rows[] = {
      {u"Courier New", 1252, "Courier", "Courier-Oblique", "Courier-Bold", "Courier-BoldOblique"},
      {u"courier", 1251, "Courier", "Courier-Oblique", "Courier-Bold", "Courier-BoldOblique"},
      {u"Times New Roman", 1252, "Times-Roman", "Times-Italic", "Times-Bold", "Times-BoldItalic"},
      {u"TIMES", 28597, "Times-Roman", "Times-Italic", "Times-Bold", "Times-BoldItalic"},
      {u"Symbol", 1252, "Symbol", "Symbol", "Symbol", "Symbol"},
      {u"ZapfDingbats", 1252, "ZapfDingbats", "ZapfDingbats", "ZapfDingbats", "ZapfDingbats"},
      {u"Arial", 1252, "Helvetica", "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique"},
      {u"", 0, "Helvetica", "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique"},
      // The CJK code pages decide whatever the family.
      {u"Courier", 936, "SimSun", "SimSun,Italic", "SimHei", "SimHei,Italic"},
      {u"Times", 932, "MS-PMincho", "MS-PMincho,Italic", "MS-PMincho,Bold", "MS-PMincho,BoldItalic"},
      {u"Arial", 949, "DotumChe", "DotumChe,Italic", "DotumChe,Bold", "DotumChe,BoldItalic"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.regular) + " " + std::to_string(row.codePage));
    EXPECT_EQ(PdfFont::SelectFontName(row.family, false, false, row.codePage), row.regular);
    EXPECT_EQ(PdfFont::SelectFontName(row.family, false, true, row.codePage), row.italic);
    EXPECT_EQ(PdfFont::SelectFontName(row.family, true, false, row.codePage), row.bold);
    EXPECT_EQ(PdfFont::SelectFontName(row.family, true, true, row.codePage), row.boldItalic);
  }
}

TEST_F(PdfDeviceTest, FontsAreCachedPerValuesAndCodePage) {
  Report::IBaseFont* font = device.GetFont(u"Arial", 10, false, false);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(device.GetFont(u"Arial", 10, false, false), font);
  EXPECT_NE(device.GetFont(u"Arial", 10.5f, false, false), font);
  EXPECT_NE(device.GetFont(u"arial", 10, false, false), font);  // the cache compares exactly
  EXPECT_EQ(device.GetCachedFontCount(), 3u);
  Report::IBaseFont* standard = device.GetDefaultFont(10, true, false);
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(standard->GetFamily(), u"");
  EXPECT_TRUE(standard->IsBold());

  // A Cyrillic text asks for the same font in code page 1251.
  device.DrawText(u"\u041f\u0440\u0438\u0432\u0435\u0442", FloatRect(72, 72, 300, 90), font, 0, false);
  ASSERT_EQ(device.GetCachedFontCount(), 5u);
  const PdfFont* cyrillic = device.GetCachedFont(4);
  EXPECT_EQ(cyrillic->GetCodePage(), 1251);
  EXPECT_EQ(cyrillic->GetFamily(), u"Arial");
  EXPECT_EQ(cyrillic->GetSize(), 10.0f);
  EXPECT_EQ(doc.Error(), 0u);
}

TEST_F(PdfDeviceTest, TextsOfSeveralScriptsAreEmbeddedAndExtractable) {
  Report::IBaseFont* sans = device.GetFont(u"Arial", 12, false, false);
  Report::IBaseFont* serif = device.GetFont(u"Times New Roman", 12, true, true);
  Report::IBaseFont* mono = device.GetFont(u"Courier New", 12, false, false);
  ASSERT_TRUE(sans && serif && mono);
  device.DrawText(u"\u00dcberweisung 1.250,00 \u20ac", FloatRect(72, 72, 500, 90), sans, 0, false);
  device.DrawText(u"\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440", FloatRect(72, 100, 500, 120), serif,
                  0x0000FF, false);
  device.DrawText(u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1", FloatRect(72, 130, 500, 150), mono, 0,
                  false);
  device.DrawText(u"Total", FloatRect(72, 160, 500, 180), sans, 0, false);
  EXPECT_EQ(doc.Error(), 0u);
  const std::string path = Save();

  std::string report;
  EXPECT_TRUE(pdftest::QpdfCheck(path, &report)) << report;
  const std::string text = pdftest::PdfToText(path);
  EXPECT_NE(text.find("\u00dcberweisung 1.250,00 \u20ac"), std::string::npos) << text;
  EXPECT_NE(text.find("\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440"), std::string::npos) << text;
  EXPECT_NE(text.find("\u0395\u03bb\u03bb\u03ac\u03b4\u03b1"), std::string::npos) << text;
  EXPECT_NE(text.find("Total"), std::string::npos) << text;
  // The faces are embedded TrueType fonts, with the code pages' encodings.
  const std::string objects = pdftest::ReadAll(path);
  EXPECT_NE(objects.find("/FontFile2"), std::string::npos);
  EXPECT_EQ(objects.find("/BaseFont /Helvetica"), std::string::npos);
}

namespace {

// For one test, fontconfig's configuration is the system's with two more
// fonts: "Fake Sans", that is not a TrueType file (a .otf file said to hold
// CFF outlines, as the URW base-35 fonts are) and that comes first for
// Helvetica, Times and Courier, and "Fake TT", a TrueType file that comes
// right after it for Helvetica.
class ScopedFirstMatchNotTrueType {
 public:
  explicit ScopedFirstMatchNotTrueType(const pdftest::ScratchDir& dir) {
    const std::vector<sys::FontFile> candidates = sys::SortedFontFiles("sans-serif", false, false);
    std::string trueType;
    for (const sys::FontFile& font : candidates) {
      if (font.format == "TrueType" && font.file.size() > 4 && font.file.substr(font.file.size() - 4) == ".ttf") {
        trueType = font.file;
        break;
      }
    }
    if (trueType.empty()) return;
    const std::string fonts = dir.File("fonts");
    std::filesystem::create_directory(fonts);
    const std::string fake = fonts + "/FakeSans.otf";
    std::filesystem::copy_file(trueType, fake);
    m_trueTypeFile = fonts + "/FakeTT.ttf";
    std::filesystem::copy_file(trueType, m_trueTypeFile);
    std::ofstream(dir.File("fonts.conf")) << R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>)" << fonts << R"(</dir>
  <cachedir>)" << dir.File("cache") << R"(</cachedir>
  <match target="scan">
    <test name="file"><string>)" << fake << R"(</string></test>
    <edit name="family" mode="assign_replace"><string>Fake Sans</string></edit>
    <edit name="fontformat" mode="assign_replace"><string>CFF</string></edit>
  </match>
  <match target="scan">
    <test name="file"><string>)" << m_trueTypeFile << R"(</string></test>
    <edit name="family" mode="assign_replace"><string>Fake TT</string></edit>
  </match>
  <match target="pattern">
    <test name="family" qual="any"><string>Helvetica</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>Fake TT</string></edit>
  </match>
  <match target="pattern">
    <test name="family" qual="any"><string>Helvetica</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>Fake Sans</string></edit>
  </match>
  <match target="pattern">
    <test name="family" qual="any"><string>Times</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>Fake Sans</string></edit>
  </match>
  <match target="pattern">
    <test name="family" qual="any"><string>Courier</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>Fake Sans</string></edit>
  </match>
</fontconfig>
)";
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return;
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(dir.File("fonts.conf").c_str()), FcTrue) ||
        !FcConfigBuildFonts(config)) {
      FcConfigDestroy(config);
      return;
    }
    m_previous = FcConfigReference(nullptr);
    FcConfigSetCurrent(config);
    FcConfigDestroy(config);  // the current configuration holds it now
  }
  ~ScopedFirstMatchNotTrueType() {
    if (m_previous == nullptr) return;
    FcConfigSetCurrent(m_previous);
    FcConfigDestroy(m_previous);
  }
  ScopedFirstMatchNotTrueType(const ScopedFirstMatchNotTrueType&) = delete;
  ScopedFirstMatchNotTrueType& operator=(const ScopedFirstMatchNotTrueType&) = delete;

  bool Active() const { return m_previous != nullptr; }
  const std::string& TrueTypeFile() const { return m_trueTypeFile; }

 private:
  FcConfig* m_previous = nullptr;
  std::string m_trueTypeFile;
};

}  // namespace

// Regression: where fontconfig's first match for Helvetica, Times or Courier
// was no TrueType file, the PDF fell back to the unembedded standard fonts
// and every text outside Latin-1 was lost.
TEST(PdfDeviceFonts, TextsStayEmbeddedWhenTheFirstMatchIsNoTrueTypeFile) {
  const std::string systemFile = Report::PdfFontFiles::FindTrueTypeFile("Helvetica", false, false);
  pdftest::ScratchDir dir;
  auto fonts = std::make_unique<ScopedFirstMatchNotTrueType>(dir);
  if (!fonts->Active()) GTEST_SKIP() << "no TrueType font to build the configuration from";
  ASSERT_EQ(sys::SortedFontFiles("Helvetica", false, false).front().family, "Fake Sans");
  ASSERT_EQ(sys::SortedFontFiles("Helvetica", false, false).front().format, "CFF");
  // The next candidate, and no answer kept from the configuration before.
  EXPECT_EQ(Report::PdfFontFiles::FindTrueTypeFile("Helvetica", false, false), fonts->TrueTypeFile());

  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  ASSERT_TRUE(device.AddPage(kPageWidth, kPageHeight));
  Report::IBaseFont* sans = device.GetFont(u"Arial", 12, false, false);
  Report::IBaseFont* serif = device.GetFont(u"Times New Roman", 12, true, false);
  Report::IBaseFont* mono = device.GetFont(u"Courier New", 12, false, false);
  ASSERT_TRUE(sans && serif && mono);
  device.DrawText(u"\u041f\u0440\u0438\u0432\u0435\u0442", FloatRect(72, 72, 500, 90), sans, 0, false);
  device.DrawText(u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1", FloatRect(72, 100, 500, 120), serif, 0, false);
  device.DrawText(u"\u00dcberweisung \u20ac", FloatRect(72, 130, 500, 150), mono, 0, false);
  EXPECT_EQ(doc.Error(), 0u);
  const std::string path = dir.File("fonts.pdf");
  ASSERT_TRUE(doc.Save(path));
  const std::string text = pdftest::PdfToText(path);
  EXPECT_NE(text.find("\u041f\u0440\u0438\u0432\u0435\u0442"), std::string::npos) << text;
  EXPECT_NE(text.find("\u0395\u03bb\u03bb\u03ac\u03b4\u03b1"), std::string::npos) << text;
  EXPECT_NE(text.find("\u00dcberweisung \u20ac"), std::string::npos) << text;
  const std::string objects = pdftest::ReadAll(path);
  EXPECT_NE(objects.find("/FontFile2"), std::string::npos);
  for (const char* standard : {"/BaseFont /Helvetica", "/BaseFont /Times", "/BaseFont /Courier"}) {
    EXPECT_EQ(objects.find(standard), std::string::npos) << standard;
  }
  // The system's configuration again: its own answer.
  fonts.reset();
  EXPECT_EQ(Report::PdfFontFiles::FindTrueTypeFile("Helvetica", false, false), systemFile);
}

TEST_F(PdfDeviceTest, StandardFontsWhenTrueTypeIsOff) {
  device.SetUseTrueTypeFonts(false);
  Report::IBaseFont* font = device.GetFont(u"Times New Roman", 11, false, false);
  ASSERT_NE(font, nullptr);
  device.DrawText(u"Bilanz", FloatRect(72, 72, 300, 90), font, 0, false);
  device.DrawText(u"\u0416", FloatRect(72, 92, 300, 110), font, 0, false);
  const std::string path = Save();
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  const std::string objects = pdftest::ReadAll(path);
  EXPECT_NE(objects.find("/BaseFont /Times-Roman"), std::string::npos);
  EXPECT_EQ(objects.find("/FontFile2"), std::string::npos);
  EXPECT_NE(pdftest::PdfToText(path).find("Bilanz"), std::string::npos);
}

// Without TrueType fonts (or where none of the language is installed) CJK
// texts are drawn in the standard CJK fonts the reader must have.
TEST_F(PdfDeviceTest, ChineseTextRegistersTheChineseFontsOnce) {
  device.SetUseTrueTypeFonts(false);
  Report::IBaseFont* font = device.GetFont(u"Arial", 10, false, false);
  Report::IBaseFont* bold = device.GetFont(u"Arial", 10, true, false);
  device.DrawText(u"\u4e2d\u6587", FloatRect(72, 72, 300, 90), font, 0, false);
  device.DrawText(u"\u4e2d", FloatRect(72, 92, 300, 110), bold, 0, false);
  EXPECT_GT(device.MeasureText(font, u"\u4e2d\u6587").width, 0);
  // Registering a second time would be a libharu error.
  EXPECT_EQ(doc.Error(), 0u);
  const std::string path = Save();
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  const std::string objects = pdftest::ReadAll(path);
  EXPECT_NE(objects.find("/SimSun"), std::string::npos);
  EXPECT_NE(objects.find("/SimHei"), std::string::npos);
  EXPECT_NE(objects.find("GBK-EUC-H"), std::string::npos);
}

TEST_F(PdfDeviceTest, JapaneseAndKoreanTextsUseTheirFonts) {
  device.SetUseTrueTypeFonts(false);
  Report::IBaseFont* font = device.GetFont(u"Arial", 10, false, true);
  device.DrawText(u"\uff76\uff80\uff76\uff85", FloatRect(72, 72, 300, 90), font, 0, false);
  device.DrawText(u"\ud55c\uad6d", FloatRect(72, 92, 300, 110), font, 0, false);
  EXPECT_EQ(doc.Error(), 0u);
  const std::string path = Save();
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  const std::string objects = pdftest::ReadAll(path);
  EXPECT_NE(objects.find("/MS-PMincho,Italic"), std::string::npos);
  EXPECT_NE(objects.find("/DotumChe,Italic"), std::string::npos);
}

// ASCII inside a CJK text came back full-width ("合計 １，２５０．００ ＣＨＦ"):
// runs of Latin characters are drawn in the Latin font, the CJK characters
// in an installed CJK TrueType font, embedded, where fontconfig has one.
TEST_F(PdfDeviceTest, LatinRunsOfACjkTextUseTheLatinFont) {
  const std::u16string total = u"\u5408\u8a08 1,250.00 CHF";
  const std::string embedded = Report::PdfFontFiles::FindCjkFile(936);
  for (const bool trueType : {true, false}) {
    SCOPED_TRACE(trueType);
    pdftest::RecordingDoc document;
    PdfDevice pdf(document.Get());
    ASSERT_TRUE(pdf.AddPage(kPageWidth, kPageHeight));
    pdf.SetUseTrueTypeFonts(trueType);
    Report::IBaseFont* font = pdf.GetFont(u"Arial", 10, false, false);
    ASSERT_NE(font, nullptr);
    pdf.DrawText(total, FloatRect(72, 72, 500, 90), font, 0, false);
    pdf.DrawText(u"\u4e2d\u6587", FloatRect(72, 100, 500, 120), font, 0, false);
    // The width is that of the runs.
    const float whole = pdf.MeasureText(font, total).width;
    EXPECT_NEAR(whole, pdf.MeasureText(font, u"\u5408\u8a08").width + pdf.MeasureText(font, u" 1,250.00 CHF").width,
                0.001f);
    // Fitting goes across the runs: the two CJK characters and the blank.
    const float upToBlank = pdf.MeasureText(font, u"\u5408\u8a08 ").width;
    EXPECT_EQ(pdf.FitText(font, total, upToBlank + 0.1f), 3u);
    EXPECT_EQ(pdf.FitText(font, total, pdf.MeasureText(font, u"\u5408").width + 0.1f), 1u);
    EXPECT_EQ(pdf.FitText(font, total, whole + 1), total.size());
    EXPECT_EQ(document.Error(), 0u);

    const std::string path = dir.File(trueType ? "cjk_embedded.pdf" : "cjk_standard.pdf");
    ASSERT_TRUE(document.Save(path));
    EXPECT_TRUE(pdftest::QpdfCheck(path));
    const std::string text = pdftest::PdfToText(path);
    EXPECT_NE(text.find("\u5408\u8a08 1,250.00 CHF"), std::string::npos) << text;
    EXPECT_NE(text.find("\u4e2d\u6587"), std::string::npos) << text;
    const std::string objects = pdftest::ReadAll(path);
    if (trueType && !embedded.empty()) {
      EXPECT_NE(objects.find("/CIDFontType2"), std::string::npos);
      EXPECT_EQ(objects.find("/SimSun"), std::string::npos);
    } else {
      EXPECT_NE(objects.find("/SimSun"), std::string::npos);
      if (trueType) std::printf("no CJK TrueType font installed: the standard CJK font is used\n");
    }
  }
}

TEST_F(PdfDeviceTest, MeasuresWithTheFontMetrics) {
  device.SetUseTrueTypeFonts(false);
  Report::IBaseFont* helvetica = device.GetFont(u"Arial", 10, false, false);
  ASSERT_NE(helvetica, nullptr);
  // Helvetica's widths: H 722, e 556, l 222, o 556 per 1000.
  const FloatSize size = device.MeasureText(helvetica, u"Hello");
  EXPECT_NEAR(size.width, 22.78f, 0.001f);
  EXPECT_EQ(size.height, 10.0f);
  EXPECT_EQ(device.MeasureText(helvetica, u"").width, 0.0f);
  // Bounding box -166 -225 1000 931, ascent 718.
  EXPECT_NEAR(device.GetTextHeight(helvetica), 10 + 10 * (931 - 225) / 1000.0f, 0.001f);
  EXPECT_NEAR(device.GetTextAscent(helvetica), 7.18f, 0.001f);
  EXPECT_EQ(device.GetTextHeight(nullptr), 0.0f);
  EXPECT_EQ(device.GetTextAscent(nullptr), 0.0f);
  EXPECT_EQ(device.MeasureText(nullptr, u"x"), FloatSize());
}

TEST_F(PdfDeviceTest, FitTextCountsTheCharactersThatFit) {
  Report::IBaseFont* font = device.GetFont(u"Arial", 10, false, false);
  ASSERT_NE(font, nullptr);
  struct Row {
    const char* name;
    std::u16string text;
  };
  const Row rows[] = {{"latin", u"Buchungen des Monats"},
                      {"cyrillic", u"\u0411\u0443\u0445\u0433\u0430\u043b\u0442\u0435\u0440\u0438\u044f"},
                      {"chinese, two bytes a character", u"\u4e2d\u6587\u4e2d\u6587\u4e2d\u6587"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const float full = device.MeasureText(font, row.text).width;
    ASSERT_GT(full, 0);
    EXPECT_EQ(device.FitText(font, row.text, full + 1), row.text.size());
    // Nothing fits: 0, as on the screen.
    EXPECT_EQ(device.FitText(font, row.text, 0.5f), 0u);
    // A width between two prefixes fits the shorter one.
    const size_t n = row.text.size() / 2;
    const float upTo = device.MeasureText(font, row.text.substr(0, n)).width;
    const float next = device.MeasureText(font, row.text.substr(0, n + 1)).width;
    EXPECT_EQ(device.FitText(font, row.text, (upTo + next) / 2), n);
  }
  EXPECT_EQ(device.FitText(font, u"", 100), 0u);
}

// The same texts in fonts that differ by size, style or family, measured
// over and over in one device (as a table's cells are measured, placed and
// drawn): each keeps the width and the fit that a device seeing it for the
// first time gives, and is drawn as such a device draws it.
TEST(PdfDeviceTexts, ATextKeepsItsOwnWidthAndFontInEachFontAndSize) {
  struct FontCase {
    const char16_t* family;
    float size;
    bool bold;
    bool italic;
  };
  const FontCase fonts[] = {{u"Arial", 10, false, false},          {u"Arial", 12, false, false},
                            {u"Arial", 10, true, false},           {u"Arial", 10, false, true},
                            {u"Times New Roman", 10, false, false}, {u"Courier New", 10, false, false}};
  const std::u16string texts[] = {u"Total", u"31.12.2026", u"-1'250.00",
                                  u"\u0418\u0442\u043e\u0433\u043e"};
  constexpr size_t kFonts = std::size(fonts);
  constexpr size_t kTexts = std::size(texts);
  auto fontOf = [](PdfDevice& device, const FontCase& font) {
    return device.GetFont(font.family, font.size, font.bold, font.italic);
  };
  auto where = [](size_t f, size_t t) {
    return FloatRect(20 + 140 * float(t), 40 + 30 * float(f), 150 + 140 * float(t), 60 + 30 * float(f));
  };
  for (const bool trueType : {true, false}) {
    SCOPED_TRACE(trueType ? "TrueType" : "standard fonts");
    pdftest::ScratchDir dir;
    pdftest::RecordingDoc measuredDoc;
    PdfDevice measured(measuredDoc.Get());
    measured.SetUseTrueTypeFonts(trueType);
    ASSERT_TRUE(measured.AddPage(kPageWidth, kPageHeight));
    float widths[kFonts][kTexts] = {};
    size_t fits[kFonts][kTexts] = {};
    // Every text in every font, twice, the fonts taking turns.
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t t = 0; t < kTexts; ++t) {
        for (size_t f = 0; f < kFonts; ++f) {
          Report::IBaseFont* font = fontOf(measured, fonts[f]);
          ASSERT_NE(font, nullptr);
          widths[f][t] = measured.MeasureText(font, texts[t]).width;
          fits[f][t] = measured.FitText(font, texts[t], widths[f][t] / 2);
        }
      }
    }
    for (size_t f = 0; f < kFonts; ++f) {
      for (size_t t = 0; t < kTexts; ++t) {
        SCOPED_TRACE(std::to_string(f) + " " + std::to_string(t));
        pdftest::RecordingDoc freshDoc;
        PdfDevice fresh(freshDoc.Get());
        fresh.SetUseTrueTypeFonts(trueType);
        ASSERT_TRUE(fresh.AddPage(kPageWidth, kPageHeight));
        Report::IBaseFont* font = fontOf(fresh, fonts[f]);
        ASSERT_NE(font, nullptr);
        EXPECT_GT(widths[f][t], 0);
        EXPECT_EQ(fresh.MeasureText(font, texts[t]).width, widths[f][t]);
        EXPECT_EQ(fresh.FitText(font, texts[t], widths[f][t] / 2), fits[f][t]);
        measured.DrawText(texts[t], where(f, t), fontOf(measured, fonts[f]), 0, false);
      }
    }
    // The 12-point font measures 1.2 times the 10-point one.
    for (size_t t = 0; t < kTexts; ++t) EXPECT_NEAR(widths[1][t], 1.2f * widths[0][t], 1e-3f);
    // A fixed-width face is not the proportional one.
    EXPECT_NE(widths[5][0], widths[0][0]);

    // The same texts drawn by a device that measured nothing before.
    pdftest::RecordingDoc drawnDoc;
    PdfDevice drawn(drawnDoc.Get());
    drawn.SetUseTrueTypeFonts(trueType);
    ASSERT_TRUE(drawn.AddPage(kPageWidth, kPageHeight));
    for (size_t f = 0; f < kFonts; ++f) {
      for (size_t t = 0; t < kTexts; ++t) drawn.DrawText(texts[t], where(f, t), fontOf(drawn, fonts[f]), 0, false);
    }
    EXPECT_EQ(measuredDoc.Error(), 0u);
    EXPECT_EQ(drawnDoc.Error(), 0u);
    const std::string measuredPdf = dir.File("measured.pdf");
    const std::string drawnPdf = dir.File("drawn.pdf");
    ASSERT_TRUE(measuredDoc.Save(measuredPdf));
    ASSERT_TRUE(drawnDoc.Save(drawnPdf));
    const glyphtest::Raster measuredPage = glyphtest::Render(measuredPdf, 100);
    const glyphtest::Raster drawnPage = glyphtest::Render(drawnPdf, 100);
    ASSERT_GT(measuredPage.width, 0);
    EXPECT_EQ(measuredPage.width, drawnPage.width);
    EXPECT_EQ(measuredPage.height, drawnPage.height);
    EXPECT_TRUE(measuredPage.pixels == drawnPage.pixels);
    EXPECT_EQ(pdftest::PdfToText(measuredPdf), pdftest::PdfToText(drawnPdf));
    EXPECT_NE(pdftest::PdfToText(measuredPdf).find("\u0418\u0442\u043e\u0433\u043e"), std::string::npos);
  }
}

TEST(PdfDeviceWithoutPage, DoesNothingAndMeasuresNothing) {
  pdftest::RecordingDoc doc;
  PdfDevice device(doc.Get());
  Report::IBaseFont* font = device.GetFont(u"Arial", 10, false, false);
  ASSERT_NE(font, nullptr);  // fonts belong to the document, not to a page
  EXPECT_EQ(device.MeasureText(font, u"abc"), FloatSize());
  EXPECT_EQ(device.FitText(font, u"abc", 1), 3u);
  device.DrawText(u"abc", FloatRect(0, 0, 10, 10), font, 0, false);
  device.DrawLine(0, 1, 0, FloatPoint(0, 0), FloatPoint(10, 10));
  device.FillRect(0, FloatRect(0, 0, 10, 10));
  device.SaveState();
  device.RestoreState();
  device.AddAnchor(u"a", 0, 0);
  device.AddInternalLink(u"a", FloatRect(0, 0, 1, 1));
  device.Finish();
  EXPECT_EQ(device.FindDestination(u"a"), nullptr);
  EXPECT_EQ(doc.Error(), 0u);

  PdfDevice noDocument(nullptr);
  EXPECT_EQ(noDocument.GetFont(u"Arial", 10, false, false), nullptr);
  EXPECT_EQ(noDocument.GetImage(u"/tmp/x.png"), nullptr);
  EXPECT_FALSE(noDocument.AddPage(100, 100));
}

TEST_F(PdfDeviceTest, DrawsInDeviceCoordinatesFromTheTopLeft) {
  device.SetUseTrueTypeFonts(false);
  device.FillRect(0xFE000000, FloatRect(0, 0, 50, 50));  // no colour: nothing, not even the origin
  device.FillRect(0xFF000000, FloatRect(0, 0, 50, 50));
  device.FillRect(0x0000FF, FloatRect(100, 50, 200, 80));
  device.DrawLine(0x00FF00, 2, 1, FloatPoint(10, 20), FloatPoint(110, 20));
  device.DrawLine(0, 1, 2, FloatPoint(10, 30), FloatPoint(110, 30));
  device.DrawLine(0, 1, 0, FloatPoint(10, 40), FloatPoint(110, 40));
  device.DrawText(u"Anfang", FloatRect(300, 400, 500, 420), device.GetFont(u"Arial", 20, false, false), 0,
                  false);
  const std::string path = Save();
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  const std::string content = pdftest::ReadAll(path);
  // One origin transformation: a translation by the page height.
  EXPECT_EQ(pdftest::CountOf(content, " cm\n"), 1u);
  EXPECT_NE(content.find("1 0 0 1 0 842 cm"), std::string::npos) << content;
  EXPECT_NE(content.find("1 0 0 rg\n100 -80 100 30 re\nf"), std::string::npos) << content;
  EXPECT_NE(content.find("0 1 0 RG\n2 w\n1 J\n[3 ] 0 d\n10 -20 m\n110 -20 l\nS"), std::string::npos);
  EXPECT_NE(content.find("[1 ] 0 d\n10 -30 m"), std::string::npos);
  EXPECT_NE(content.find("[] 0 d\n10 -40 m"), std::string::npos);

  // The text's box as pdftotext sees it, measured from the top of the page.
  std::string boxes;
  pdftest::RunTool({"pdftotext", "-bbox", path, "-"}, boxes);
  const size_t word = boxes.find(">Anfang<");
  ASSERT_NE(word, std::string::npos) << boxes;
  const size_t tag = boxes.rfind("<word", word);
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  ASSERT_EQ(std::sscanf(boxes.c_str() + tag, "<word xMin=\"%f\" yMin=\"%f\" xMax=\"%f\" yMax=\"%f\"", &xMin, &yMin,
                        &xMax, &yMax),
            4);
  EXPECT_NEAR(xMin, 300, 0.5);
  EXPECT_NEAR(yMin, 400, 2.0);  // the line box starts at the rectangle's top
  EXPECT_NEAR(yMax, 420, 3.0);
}

TEST_F(PdfDeviceTest, TransformationsAccumulateAndStateRestores) {
  device.SaveState();
  device.SetTransform(1, 0, 0, 1, 10, 0);
  device.SetTransform(1, 0, 0, 1, 10, 0);
  device.ClipRect(FloatRect(0, 0, 100, 20));
  device.FillRect(0, FloatRect(0, 0, 5, 5));
  device.RestoreState();
  EXPECT_EQ(doc.Error(), 0u);
  const std::string path = Save();
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  const std::string content = pdftest::ReadAll(path);
  EXPECT_EQ(pdftest::CountOf(content, "1 0 -0 1 10 -0 cm\n") + pdftest::CountOf(content, "1 0 0 1 10 0 cm\n") +
                pdftest::CountOf(content, "1 -0 -0 1 10 -0 cm\n"),
            2u)
      << content;
  EXPECT_NE(content.find("0 -20 100 20 re\nW\nn"), std::string::npos) << content;
  EXPECT_NE(content.find("q\n"), std::string::npos);
  EXPECT_NE(content.find("Q\n"), std::string::npos);
}

// The cells of a table save the state, move and restore it whether or not
// they draw anything: a state with nothing drawn in it and a move by nothing
// leave nothing in the page; the saves and moves before a drawing are
// written before it, in their order.
TEST_F(PdfDeviceTest, StatesWithNothingDrawnAndMovesByNothingLeaveNothing) {
  device.FillRect(0, FloatRect(0, 0, 5, 5));
  // An empty cell, with an empty one inside it.
  device.SaveState();
  device.SetTransform(1, 0, 0, 1, 10, 20);
  device.SaveState();
  device.SetTransform(1, 0, 0, 1, 1, 1);
  device.RestoreState();
  device.RestoreState();
  device.SetTransform(1, 0, 0, 1, 0, 0);
  // A cell that draws, with an empty one after the drawing.
  device.SaveState();
  device.SetTransform(1, 0, 0, 1, 30, 0);
  device.SaveState();
  device.SetTransform(1, 0, 0, 1, 0, 0);
  device.SetTransform(1, 0, 0, 1, 2, 3);
  device.FillRect(0x0000FF, FloatRect(0, 0, 4, 4));
  device.RestoreState();
  device.SaveState();
  device.SetTransform(1, 0, 0, 1, 5, 5);
  device.RestoreState();
  device.RestoreState();
  EXPECT_EQ(doc.Error(), 0u);
  const std::string path = Save();
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  const std::string content = pdftest::ReadAll(path);
  EXPECT_NE(content.find("1 0 0 1 0 842 cm\n"
                         "0 0 0 rg\n0 -5 5 5 re\nf\n"
                         "q\n1 0 0 1 30 0 cm\n"
                         "q\n1 0 0 1 2 -3 cm\n"
                         "1 0 0 rg\n0 -4 4 4 re\nf\n"
                         "Q\nQ\n"),
            std::string::npos)
      << content;
  EXPECT_EQ(pdftest::CountOf(content, " cm\n"), 3u) << content;
  EXPECT_EQ(pdftest::CountOf(content, "Q\n"), 2u) << content;
}

// A state saved on a page and not restored when the next page comes is
// written on its page, as it was saved (the save closes it there); nothing
// of it goes to the next page.
TEST_F(PdfDeviceTest, StateLeftSavedAtThePageEndStaysOnItsPage) {
  device.SaveState();
  device.SetTransform(1, 0, 0, 1, 7, 7);
  ASSERT_TRUE(device.AddPage(kPageWidth, kPageHeight));
  device.FillRect(0, FloatRect(0, 0, 5, 5));
  EXPECT_EQ(doc.Error(), 0u);
  const std::string path = Save();
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  const std::string content = pdftest::ReadAll(path);
  EXPECT_NE(content.find("1 0 0 1 0 842 cm\nq\n1 0 0 1 7 -7 cm\nQ\n\nendstream"), std::string::npos) << content;
  EXPECT_NE(content.find("1 0 0 1 0 842 cm\n0 0 0 rg\n0 -5 5 5 re\nf\n\nendstream"), std::string::npos) << content;
  EXPECT_EQ(pdftest::CountOf(content, "q\n"), 1u) << content;
}

TEST_F(PdfDeviceTest, RestoreWithoutSaveEndsTheDrawing) {
  device.RestoreState();
  EXPECT_EQ(doc.Error(), HPDF_PAGE_CANNOT_RESTORE_GSTATE);
  // Nothing is drawn once the document has an error.
  device.FillRect(0, FloatRect(0, 0, 5, 5));
  EXPECT_EQ(device.GetFont(u"Arial", 9, false, false), nullptr);
  EXPECT_FALSE(device.AddPage(100, 100));
}

TEST_F(PdfDeviceTest, PageSizeAndOriginFollowTheLaidOutPage) {
  device.SetCurrentPageSize(kPageHeight, kPageWidth);  // landscape
  device.FillRect(0, FloatRect(0, 0, 10, 10));
  ASSERT_TRUE(device.AddPage(300, 200));
  device.FillRect(0, FloatRect(0, 0, 10, 10));
  // A page prepared before its size changes moves by the difference only.
  device.SetCurrentPageSize(300, 250);
  EXPECT_EQ(doc.Error(), 0u);
  const std::string path = Save();
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  const std::string content = pdftest::ReadAll(path);
  EXPECT_NE(content.find("/MediaBox [ 0 0 842 595 ]"), std::string::npos) << content;
  EXPECT_NE(content.find("1 0 0 1 0 595 cm"), std::string::npos);
  EXPECT_NE(content.find("/MediaBox [ 0 0 300 250 ]"), std::string::npos);
  EXPECT_NE(content.find("1 0 0 1 0 200 cm"), std::string::npos);
  EXPECT_NE(content.find("1 0 0 1 0 50 cm"), std::string::npos);
  EXPECT_FALSE(device.AddPage(1, 1));  // below libharu's 3 points
}

TEST_F(PdfDeviceTest, ImagesByExtension) {
  const std::string png = dir.File("logo.png");
  const std::string jpeg = dir.File("photo.jpg");
  const std::string pngMixedCase = dir.File("logo2.Png");
  pdftest::WriteBytes(png, pdftest::kPng3x2);
  pdftest::WriteBytes(jpeg, pdftest::kJpeg4x3);
  pdftest::WriteBytes(pngMixedCase, pdftest::kPng3x2);
  // A bitmap of 2 x 1 pixels under a mixed-case extension.
  const uint8_t bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1,
                         0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         0, 0, 255, 255, 0, 0, 0, 0};
  const std::string bitmap = dir.File("mark.Jpg");
  pdftest::WriteBytes(bitmap, bmp);

  Report::IBaseImage* pngImage = device.GetImage(U16(png));
  ASSERT_NE(pngImage, nullptr);
  EXPECT_EQ(pngImage->GetSize(), FloatSize(3, 2));
  EXPECT_EQ(device.GetImage(U16(png)), pngImage);
  Report::IBaseImage* jpegImage = device.GetImage(U16(jpeg));
  ASSERT_NE(jpegImage, nullptr);
  EXPECT_EQ(jpegImage->GetSize(), FloatSize(4, 3));
  Report::IBaseImage* bmpImage = device.GetImage(U16(bitmap));
  ASSERT_NE(bmpImage, nullptr);
  EXPECT_EQ(bmpImage->GetSize(), FloatSize(2, 1));
  // "Png" is not "png": the PNG bytes go to the bitmap reader, which refuses them.
  EXPECT_EQ(device.GetImage(U16(pngMixedCase)), nullptr);
  // Missing files are no image and no error; failures are not cached.
  EXPECT_EQ(device.GetImage(U16(dir.File("missing.png"))), nullptr);
  EXPECT_EQ(device.GetImage(U16(dir.File("missing.jpg"))), nullptr);
  EXPECT_EQ(device.GetImage(u""), nullptr);
  // Damaged files are no image either, and no error.
  const std::string brokenPng = dir.File("broken.png");
  const std::string brokenJpeg = dir.File("broken.jpg");
  {
    std::ofstream(brokenPng, std::ios::binary).write(reinterpret_cast<const char*>(pdftest::kPng3x2), 40);
    std::ofstream(brokenJpeg, std::ios::binary) << "\xff\xd8\xff\xe0 not really a JPEG";
  }
  EXPECT_EQ(device.GetImage(U16(brokenPng)), nullptr);
  EXPECT_EQ(device.GetImage(U16(brokenJpeg)), nullptr);
  EXPECT_EQ(device.GetCachedImageCount(), 3u);
  EXPECT_EQ(doc.Error(), 0u);

  device.DrawImage(pngImage, FloatRect(100, 100, 160, 140), 0, 0);
  device.DrawImage(jpegImage, FloatRect(200, 100, 240, 130), 0, 0);
  device.DrawImage(bmpImage, FloatRect(300, 100, 320, 110), 0, 0);
  const std::string path = Save();
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  const std::string content = pdftest::ReadAll(path);
  EXPECT_EQ(pdftest::CountOf(content, " Do\n"), 3u);
  EXPECT_NE(content.find("/Filter [ /DCTDecode ]"), std::string::npos) << content.substr(0, 3000);
  EXPECT_NE(content.find("60 0 0 40 100 -140 cm"), std::string::npos) << content;
}

TEST_F(PdfDeviceTest, LinksGoToTheFirstAnchorOfTheirName) {
  device.AddAnchor(u"total", 0, 100);
  device.AddAnchor(u"total", 0, 500);  // ignored
  device.AddInternalLink(u"total", FloatRect(10, 20, 110, 40));
  device.AddInternalLink(u"nowhere", FloatRect(10, 50, 110, 70));
  device.SaveState();
  device.SetTransform(1, 0, 0, 1, 50, 60);
  device.AddUrlLink(u"https://example.com/a?b=\u00e4", FloatRect(0, 0, 10, 10));
  device.AddUrlLink(u"", FloatRect(0, 0, 10, 10));  // no address: no link
  device.RestoreState();
  EXPECT_EQ(device.GetPendingLinkCount(), 2u);
  EXPECT_NE(device.FindDestination(u"total"), nullptr);
  EXPECT_EQ(device.FindDestination(u"Total"), nullptr);
  device.Finish();
  EXPECT_EQ(device.GetPendingLinkCount(), 0u);
  EXPECT_EQ(doc.Error(), 0u);

  const std::string path = Save();
  EXPECT_TRUE(pdftest::QpdfCheck(path));
  const std::string content = pdftest::ReadAll(path);
  EXPECT_EQ(pdftest::CountOf(content, "/Subtype /Link"), 2u) << content;
  // The anchor 100 points below the top: 30 points above it is 842 - 70.
  EXPECT_NE(content.find("/FitH 772 ]"), std::string::npos) << content;
  EXPECT_NE(content.find("/Rect [ 10 802 110 822 ]"), std::string::npos);
  EXPECT_NE(content.find("/Rect [ 50 772 60 782 ]"), std::string::npos);
  // The address in UTF-8 (libharu writes "/" and non-ASCII bytes as octal escapes).
  EXPECT_NE(content.find("/URI (https:\\057\\057example.com\\057a?b=\\303\\244)"), std::string::npos);
  // Only the address link is borderless.
  EXPECT_EQ(pdftest::CountOf(content, "/Border [ 0 0 0 ]"), 1u);
}

// The device notes the smallest text it drew as it lands on the page: the
// font's size times the scale in force (a table shrunk to the page width is
// drawn under a scale), for texts drawn by code page and texts laid out
// alike; blanks and characters that draw nothing do not count. Every device
// adds to the program's own record, which a new start forgets.
TEST_F(PdfDeviceTest, NotesTheSmallestTextAsItLandsOnThePage) {
  // The text drawn at 5.5 pt is drawn on purpose: the test build's floor at
  // the device's Finish lets it pass.
  Report::PdfDevice::ScopedSmallTextExpected small;
  Report::PdfDevice::ForgetSmallestTextDrawn();
  EXPECT_EQ(device.GetSmallestTextDrawn().points, 0.0f);
  Report::IBaseFont* ten = device.GetFont(u"Arial", 10, false, false);
  Report::IBaseFont* two = device.GetFont(u"Arial", 2, false, false);
  ASSERT_TRUE(ten && two);
  device.DrawText(u"Balance", FloatRect(72, 72, 500, 90), ten, 0, false);
  device.DrawText(u"   ", FloatRect(72, 100, 500, 120), two, 0, false);
  device.DrawText(u"\u202E\u200B", FloatRect(72, 100, 500, 120), two, 0, false);
  EXPECT_EQ(device.GetSmallestTextDrawn().points, 10.0f);
  device.SaveState();
  device.SetTransform(0.55f, 0, 0, 0.55f, 72, 200);
  device.DrawText(u"\u05D7\u05E9\u05D1\u05D5\u05DF 123", FloatRect(0, 0, 500, 20), ten, 0, false);
  device.RestoreState();
  device.DrawText(u"Total", FloatRect(72, 300, 500, 320), ten, 0, false);
  EXPECT_NEAR(device.GetSmallestTextDrawn().points, 5.5f, 0.001f);
  EXPECT_EQ(device.GetSmallestTextDrawn().text, u"\u05D7\u05E9\u05D1\u05D5\u05DF 123");
  EXPECT_NEAR(Report::PdfDevice::SmallestTextDrawnByAny().points, 5.5f, 0.001f);
  Report::PdfDevice::ForgetSmallestTextDrawn();
  EXPECT_EQ(Report::PdfDevice::SmallestTextDrawnByAny().points, 0.0f);
  device.Finish();
  EXPECT_EQ(doc.Error(), 0u);
  // An outside reader sees the same size on the page.
  const std::string path = Save();
  std::string read;
  ASSERT_EQ(pdftest::RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-dTextFormat=0",
                              "-sOutputFile=-", path},
                             read),
            0);
  EXPECT_NE(read.find("size=\"5.5000\""), std::string::npos) << read;
  EXPECT_NE(read.find("size=\"10.0000\""), std::string::npos) << read;
}
