// The screen and printer drawing device: texts measured as the PDF output
// measures them, points converted per axis, the clip given back with the
// state, images decoded through the PDF output's checks and stretched into
// their rectangle.

#include <gtest/gtest.h>
#include <hpdf.h>
#include <sys/stat.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <vector>

#include "../common/OddPaths.h"
#include "../report/test_pdf_drawn_glyphs.h"
#include "../report/test_pdf_images.h"
#include "test_report_ui_support.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TDC.h"
#include "report/IBaseFont.h"
#include "report/IBaseImage.h"
#include "report/PdfDevice.h"
#include "report/PdfTextMetrics.h"
#include "report/ui/TdcDevice.h"
#include "report/ui/TdcFont.h"

using namespace Report;
using uitest::Near;

namespace {

// A white bitmap of the size with the given resolution on each axis, and a
// device drawing on it.
struct Canvas {
  Canvas(int width, int height, int dpiX, int dpiY) : bitmap(width, height) {
    QImage* image = OWL::ImageOf(bitmap);
    image->setDotsPerMeterX(int(dpiX / 0.0254 + 0.5));
    image->setDotsPerMeterY(int(dpiY / 0.0254 + 0.5));
    dc = std::make_unique<OWL::TMemoryDC>(bitmap);
    device = std::make_unique<TdcDevice>(dc.get());
  }
  // Ends the drawing so the pixels can be read.
  const QImage& Pixels() {
    device->SetDC(nullptr);
    dc.reset();
    return *OWL::ImageOf(bitmap);
  }
  OWL::TBitmap bitmap;
  std::unique_ptr<OWL::TMemoryDC> dc;
  std::unique_ptr<TdcDevice> device;
};

// A PDF device on a document with one A4 page, as the PDF output measures.
struct PdfMeasure {
  PdfMeasure() : doc(HPDF_New(nullptr, nullptr)), device(doc) { device.AddPage(595.2756f, 841.8898f); }
  ~PdfMeasure() { HPDF_Free(doc); }
  HPDF_Doc doc;
  PdfDevice device;
};

}  // namespace

TEST(TdcDevice, TextMetricsAreThoseOfThePdfOutput) {
  TdcDevice screen;
  PdfMeasure pdf;
  struct Case {
    const char* name;
    std::u16string family;
    float size;
    bool bold;
    bool italic;
    std::u16string text;
  };
  const Case cases[] = {
      {"default face", u"", 10, false, false, u"Account 1000 \u00dcberweisung Kasse"},
      {"bold", u"Arial", 10.5f, true, false, u"Total 1'234'567.89"},
      {"times italic", u"Times New Roman", 12, false, true, u"Opening balance"},
      {"courier", u"Courier New", 9, false, false, u"CHF 12.50"},
      {"cyrillic needs another code page", u"", 10, false, false, u"\u0411\u0430\u043b\u0430\u043d\u0441"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IBaseFont* font = screen.GetFont(c.family, c.size, c.bold, c.italic);
    IBaseFont* pdfFont = pdf.device.GetFont(c.family, c.size, c.bold, c.italic);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(pdfFont, nullptr);
    const FloatSize measured = screen.MeasureText(font, c.text);
    EXPECT_GT(measured.width, 0);
    EXPECT_EQ(measured.width, pdf.device.MeasureText(pdfFont, c.text).width);
    EXPECT_EQ(measured.height, c.size);
    EXPECT_EQ(screen.GetTextHeight(font), pdf.device.GetTextHeight(pdfFont));
    EXPECT_EQ(screen.GetTextAscent(font), pdf.device.GetTextAscent(pdfFont));
    for (float width : {1.0f, 20.0f, measured.width / 2, measured.width, measured.width + 5})
      EXPECT_EQ(screen.FitText(font, c.text, width), pdf.device.FitText(pdfFont, c.text, width)) << width;
  }
}

TEST(TdcDevice, FitTextWithoutRoomOrFont) {
  TdcDevice device;
  IBaseFont* font = device.GetDefaultFont(10, false, false);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(device.FitText(font, u"Wallet", 0.5f), 0u);
  EXPECT_EQ(device.FitText(nullptr, u"Wallet", 0.5f), 6u);
  EXPECT_EQ(device.MeasureText(nullptr, u"Wallet").width, 0);
  EXPECT_EQ(device.GetTextHeight(nullptr), 0);
}

TEST(TdcDevice, FontsAreCachedAndDrawnWithThePdfFace) {
  TdcDevice device;
  IBaseFont* ten = device.GetFont(u"Arial", 10, false, false);
  EXPECT_EQ(device.GetFont(u"Arial", 10, false, false), ten);
  EXPECT_NE(device.GetFont(u"Arial", 10.5f, false, false), ten);
  EXPECT_EQ(device.GetFontCount(), 2u);
  TrueTypeFace face;
  PdfTextMetrics::FaceFor(u"Arial", false, false, face);
  EXPECT_EQ(static_cast<TdcFont*>(ten)->GetFaceFamily(), face.family);
  EXPECT_FALSE(face.family.empty());
}

TEST(TdcDevice, EachAxisUsesItsOwnResolution) {
  // 100 dpi across, 50 dpi down: one inch is 100 x 50 pixels.
  Canvas canvas(200, 200, 100, 50);
  canvas.device->FillRect(0x000000FF, FloatRect(0, 0, 72, 72));
  const QImage& pixels = canvas.Pixels();
  EXPECT_TRUE(Near(pixels.pixel(98, 48), Qt::red));
  EXPECT_TRUE(Near(pixels.pixel(102, 20), Qt::white));
  EXPECT_TRUE(Near(pixels.pixel(20, 52), Qt::white));
}

TEST(TdcDevice, NoColourLeavesThePageUntouched) {
  Canvas canvas(40, 40, 72, 72);
  canvas.device->FillRect(0xFE000000, FloatRect(0, 0, 40, 40));
  canvas.device->FillRect(0xFF000000, FloatRect(0, 0, 40, 40));
  const QImage& pixels = canvas.Pixels();
  EXPECT_TRUE(Near(pixels.pixel(20, 20), Qt::white, 0));
}

TEST(TdcDevice, TransformationsAccumulate) {
  Canvas canvas(100, 40, 72, 72);
  canvas.device->SetTransform(1, 0, 0, 1, 10, 0);
  canvas.device->SetTransform(1, 0, 0, 1, 10, 0);
  canvas.device->FillRect(0x00FF0000, FloatRect(0, 0, 10, 10));
  const QImage& pixels = canvas.Pixels();
  EXPECT_TRUE(Near(pixels.pixel(15, 5), Qt::white));
  EXPECT_TRUE(Near(pixels.pixel(25, 5), Qt::blue));
  EXPECT_TRUE(Near(pixels.pixel(32, 5), Qt::white));
}

TEST(TdcDevice, RestoreStateGivesBackTheClipAndTheTransformation) {
  // Pinned fault: a clip set after SaveState stayed after RestoreState, so
  // everything drawn later on the page was cut away.
  Canvas canvas(100, 100, 72, 72);
  TdcDevice& device = *canvas.device;
  device.SaveState();
  device.SetTransform(1, 0, 0, 1, 50, 0);
  device.ClipRect(FloatRect(0, 0, 10, 10));
  device.FillRect(0x000000FF, FloatRect(0, 0, 40, 40));  // clipped to 50..60 x 0..10
  device.RestoreState();
  EXPECT_EQ(device.GetSavedStateCount(), 0u);
  device.RestoreState();  // nothing saved: nothing happens
  device.FillRect(0x0000FF00, FloatRect(0, 50, 100, 100));
  const QImage& pixels = canvas.Pixels();
  EXPECT_TRUE(Near(pixels.pixel(55, 5), Qt::red));
  EXPECT_TRUE(Near(pixels.pixel(65, 5), Qt::white));
  EXPECT_TRUE(Near(pixels.pixel(55, 20), Qt::white));
  EXPECT_TRUE(Near(pixels.pixel(10, 80), Qt::green));
  EXPECT_TRUE(Near(pixels.pixel(90, 95), Qt::green));
}

TEST(TdcDevice, PngImagesAreDecodedAndStretchedIntoTheirRectangle) {
  // Pinned faults: PNG pictures were left blank in the preview and on paper,
  // and pictures were copied at their pixel size whatever the rectangle.
  uitest::ScratchDir dir("png");
  const std::string path = dir.File("logo.png");
  ASSERT_TRUE(uitest::WriteColourPng(path, 4, 2, QColor(0, 0, 255)));
  Canvas canvas(200, 100, 144, 144);
  IBaseImage* image = canvas.device->GetImage(uitest::U(path));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetSize().width, 4);
  EXPECT_EQ(image->GetSize().height, 2);
  // 40 x 20 points at 144 dpi: 80 x 40 pixels from (20, 20).
  canvas.device->DrawImage(image, FloatRect(10, 10, 50, 30), 0, 0);
  const QImage& pixels = canvas.Pixels();
  EXPECT_TRUE(Near(pixels.pixel(22, 22), Qt::blue));
  EXPECT_TRUE(Near(pixels.pixel(97, 57), Qt::blue));
  EXPECT_TRUE(Near(pixels.pixel(103, 30), Qt::white));
  EXPECT_TRUE(Near(pixels.pixel(50, 63), Qt::white));
}

TEST(TdcDevice, DamagedPngIsLeftOutAndNotReadAgain) {
  uitest::ScratchDir dir("badpng");
  const std::string path = dir.File("broken.png");
  std::string bytes(std::begin(pdftest::kPng3x2), std::end(pdftest::kPng3x2));
  bytes[30] = char(bytes[30] ^ 0x55);  // the header's CRC no longer matches
  std::ofstream(path, std::ios::binary) << bytes;
  TdcDevice device;
  EXPECT_EQ(device.GetImage(uitest::U(path)), nullptr);
  // Sound now, but the failure is remembered for the path.
  pdftest::WriteBytes(path, pdftest::kPng3x2);
  EXPECT_EQ(device.GetImage(uitest::U(path)), nullptr);
  EXPECT_EQ(device.GetImage(u""), nullptr);
  EXPECT_EQ(device.GetImage(uitest::U(dir.File("missing.png"))), nullptr);
}

TEST(TdcDevice, ImagesAreReadAsThePdfOutputReadsThem) {
  uitest::ScratchDir dir("routes");
  pdftest::WriteBytes(dir.File("photo.jpg"), pdftest::kJpeg4x3);
  // A bitmap whatever the case of its extension, as the PDF output reads it.
  QImage bmp(5, 3, QImage::Format_RGB888);
  bmp.fill(Qt::red);
  ASSERT_TRUE(bmp.save(QString::fromStdString(dir.File("mark.Bmp")), "BMP"));
  // A PNG under another extension goes the bitmap route and fails there.
  pdftest::WriteBytes(dir.File("logo.Png"), pdftest::kPng3x2);
  TdcDevice device;
  IBaseImage* jpeg = device.GetImage(uitest::U(dir.File("photo.jpg")));
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->GetSize().width, 4);
  IBaseImage* bitmap = device.GetImage(uitest::U(dir.File("mark.Bmp")));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetSize().width, 5);
  EXPECT_EQ(bitmap->GetSize().height, 3);
  EXPECT_EQ(device.GetImage(uitest::U(dir.File("logo.Png"))), nullptr);
}

// Regression: a PNG or JPEG path naming a folder ended the program (the
// stream read threw) and a FIFO blocked it; each is no image on the screen
// and printer either.
TEST(TdcDevice, FoldersFifosAndDevicesAreNoImage) {
  OddPaths paths;
  uitest::ScratchDir dir("oddimages");
  std::filesystem::create_directory(dir.File("folder.png"));
  std::filesystem::create_directory(dir.File("folder.jpg"));
  ::mkfifo(dir.File("fifo.png").c_str(), 0600);
  ::mkfifo(dir.File("fifo.jpg").c_str(), 0600);
  TdcDevice device;
  for (const std::string& path : {dir.File("folder.png"), dir.File("folder.jpg"), dir.File("fifo.png"),
                                   dir.File("fifo.jpg"), paths.Folder(), paths.Fifo(), OddPaths::Endless()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(device.GetImage(uitest::U(path)), nullptr);
  }
}

TEST(TdcDevice, TextIsDrawnOnItsBaseline) {
  Canvas canvas(300, 60, 72, 72);
  TdcDevice& device = *canvas.device;
  IBaseFont* font = device.GetDefaultFont(20, true, false);
  ASSERT_NE(font, nullptr);
  const float ascent = device.GetTextAscent(font);
  device.DrawText(u"HHHH", FloatRect(10, 10, 200, 40), font, 0x00000000, false);
  const QImage& pixels = canvas.Pixels();
  // Ink of the capitals sits just above the baseline, none below it.
  const int baseline = int(10 + ascent);
  int inkAbove = 0, inkBelow = 0;
  for (int x = 10; x < 60; ++x) {
    if (qGray(pixels.pixel(x, baseline - 3)) < 128) ++inkAbove;
    if (qGray(pixels.pixel(x, baseline + 3)) < 128) ++inkBelow;
  }
  EXPECT_GT(inkAbove, 5);
  EXPECT_EQ(inkBelow, 0);
}

TEST(TdcDevice, DrawnTextIsAsWideAsMeasured) {
  // The glyphs drawn are those the widths were measured for: the ink of a
  // line ends where the layout expects the line to end.
  Canvas canvas(1400, 80, 288, 288);
  TdcDevice& device = *canvas.device;
  IBaseFont* font = device.GetDefaultFont(10, false, false);
  ASSERT_NE(font, nullptr);
  const std::u16string text = u"Account 1000 \u00dcberweisung Kasse MMMM";
  const float width = device.MeasureText(font, text).width;
  device.DrawText(text, FloatRect(2, 2, 2 + width, 20), font, 0x00000000, false);
  const QImage& pixels = canvas.Pixels();
  int lastInk = 0;
  for (int x = 0; x < pixels.width(); ++x)
    for (int y = 0; y < pixels.height(); ++y)
      if (qGray(pixels.pixel(x, y)) < 160) lastInk = x;
  const float expectedEnd = (2 + width) * 4;
  EXPECT_NEAR(float(lastInk), expectedEnd, width * 4 * 0.02f);
}

// The preview draws the texts that need the text layout (right to left,
// joined letters, a script no installed font has, an emoji only a colour
// font has) with the glyphs the PDF page draws: a letter no font can draw is
// the PDF's empty box on the screen too, and each text takes the width the
// layout measured for it. Each text's ink on the preview's picture is that
// of the PDF page as poppler draws it.
TEST(TdcDevice, LaidOutTextsAreDrawnWithTheGlyphsOfThePdfPage) {
  struct Case {
    const char* name;
    std::u16string text;
  };
  const Case cases[] = {
      {"hebrew with a number", u"\u05D7\u05E9\u05D1\u05D5\u05DF 123 \u05E9\u05DC\u05D5\u05DD"},
      {"arabic joined", u"\u0634\u0631\u0643\u0629 \u0627\u0644\u0623\u0645\u0644 45"},
      {"thai", u"Rice \u0E02\u0E49\u0E32\u0E27 12"},
      {"ethiopic, no font has it", u"Rice \u1229\u12DD 12"},
      {"emoji of a colour font only", u"Melting \U0001FAE0 7"},
  };
  constexpr int kDpi = 144;
  constexpr float kWidth = 400, kHeight = 200, kLine = 36, kSize = 14;
  const auto top = [](size_t i) { return 20 + float(i) * kLine; };

  uitest::ScratchDir dir("laid_out_texts");
  const std::string path = dir.File("texts.pdf");
  {
    HPDF_Doc doc = HPDF_New(nullptr, nullptr);
    PdfDevice pdf(doc);
    ASSERT_TRUE(pdf.AddPage(kWidth, kHeight));
    IBaseFont* font = pdf.GetDefaultFont(kSize, false, false);
    for (size_t i = 0; i < std::size(cases); ++i)
      pdf.DrawText(cases[i].text, FloatRect(20, top(i), kWidth - 20, top(i) + kLine), font, 0x00000000, false);
    pdf.Finish();
    ASSERT_EQ(HPDF_SaveToFile(doc, path.c_str()), HPDF_OK);
    HPDF_Free(doc);
  }
  const glyphtest::Raster page = glyphtest::Render(path, kDpi);
  ASSERT_GT(page.width, 0);

  Canvas canvas(int(kWidth * kDpi / 72), int(kHeight * kDpi / 72), kDpi, kDpi);
  IBaseFont* font = canvas.device->GetDefaultFont(kSize, false, false);
  ASSERT_NE(font, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i)
    canvas.device->DrawText(cases[i].text, FloatRect(20, top(i), kWidth - 20, top(i) + kLine), font, 0x00000000,
                            false);
  const glyphtest::Raster screen = uitest::GreyOf(canvas.Pixels(), kDpi);
  ASSERT_EQ(screen.width, page.width);
  ASSERT_EQ(screen.height, page.height);

  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Word by word: the same ink where the PDF has its words.
    uitest::ExpectTheInkOfThePage(screen, page, top(i), kLine, kWidth, 20,
                                  20 + canvas.device->MeasureText(font, cases[i].text).width);
  }
}

// Every text the preview draws takes the glyphs of the PDF page, not only
// those the layout shapes: a text of the simple scripts in a family that is
// not installed (the PDF output's stand-in face draws it), letters the face
// lacks (the fonts the PDF output takes for them), a letter no font has (the
// PDF's empty box, named like the PDF names it).
// Each text's ink on the preview's picture is that of the PDF page as poppler
// draws it.
TEST(TdcDevice, EveryTextIsDrawnWithTheGlyphsOfThePdfPage) {
  struct Case {
    const char* name;
    std::u16string family;
    bool bold;
    std::u16string text;
  };
  const Case cases[] = {
      {"family not installed", u"Nonexistent Grotesk", false, u"Total \u00dcberweisung 1'234.50 office"},
      {"family not installed, bold", u"Nonexistent Grotesk", true, u"Balance 2026 Kasse"},
      {"greek in a courier family", u"Courier New", false, u"\u03a3\u03cd\u03bd\u03bf\u03bb\u03bf 12"},
      {"ideographs and one no font has", u"", false, u"\u4f1a\u8ba1 \u9fef 12"},
      {"hangul", u"", false, u"\ud68c\uacc4 2026"},
      {"arrows and stars", u"", false, u"A \u2192 B \u2605 \u2713"},
  };
  constexpr int kDpi = 144;
  constexpr float kWidth = 400, kLine = 36, kSize = 14;
  const float height = 20 + kLine * float(std::size(cases)) + 20;
  const auto top = [](size_t i) { return 20 + float(i) * kLine; };

  uitest::ScratchDir dir("every_text");
  const std::string path = dir.File("texts.pdf");
  std::u16string pdfMissing;
  {
    HPDF_Doc doc = HPDF_New(nullptr, nullptr);
    PdfDevice pdf(doc);
    ASSERT_TRUE(pdf.AddPage(kWidth, height));
    for (size_t i = 0; i < std::size(cases); ++i) {
      IBaseFont* font = pdf.GetFont(cases[i].family, kSize, cases[i].bold, false);
      pdf.DrawText(cases[i].text, FloatRect(20, top(i), kWidth - 20, top(i) + kLine), font, 0x00000000, false);
    }
    pdf.Finish();
    pdfMissing = pdf.GetMissingLettersNamed();
    ASSERT_EQ(HPDF_SaveToFile(doc, path.c_str()), HPDF_OK);
    HPDF_Free(doc);
  }
  const glyphtest::Raster page = glyphtest::Render(path, kDpi);
  ASSERT_GT(page.width, 0);

  Canvas canvas(int(kWidth * kDpi / 72), int(height * kDpi / 72), kDpi, kDpi);
  std::vector<float> measured;
  for (size_t i = 0; i < std::size(cases); ++i) {
    IBaseFont* font = canvas.device->GetFont(cases[i].family, kSize, cases[i].bold, false);
    ASSERT_NE(font, nullptr);
    measured.push_back(canvas.device->MeasureText(font, cases[i].text).width);
    canvas.device->DrawText(cases[i].text, FloatRect(20, top(i), kWidth - 20, top(i) + kLine), font, 0x00000000,
                            false);
  }
  const std::u16string previewMissing = canvas.device->GetMissingLettersNamed();
  const glyphtest::Raster screen = uitest::GreyOf(canvas.Pixels(), kDpi);
  ASSERT_EQ(screen.width, page.width);
  ASSERT_EQ(screen.height, page.height);

  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    uitest::ExpectTheInkOfThePage(screen, page, top(i), kLine, kWidth, 20, 20 + measured[i]);
  }
  // The letter no font has is named, by the preview as by the PDF output.
  EXPECT_NE(pdfMissing.find(u'\u9fef'), std::u16string::npos);
  EXPECT_EQ(previewMissing, pdfMissing);
}

// A family of a standard font without a file (Symbol, ZapfDingbats: the PDF
// page names the font, its reader draws it) has no glyphs the preview could
// draw: each of its letters is an empty box where the layout placed the
// letter, blanks stay blank, and the letters are named with those no font
// has, not drawn in some other font the toolkit would choose.
TEST(TdcDevice, ALetterOfAStandardFontWithoutAFileIsAnEmptyBoxAndNamed) {
  constexpr int kDpi = 144;
  constexpr float kSize = 20;
  Canvas canvas(800, 120, kDpi, kDpi);
  TdcDevice& device = *canvas.device;
  IBaseFont* font = device.GetFont(u"Symbol", kSize, false, false);
  ASSERT_NE(font, nullptr);
  const std::u16string text = u"ab  g";
  // The places the layout gives the letters: the widths of what precedes them.
  std::vector<float> lefts;
  for (size_t i = 0; i <= text.size(); ++i) lefts.push_back(20 + device.MeasureText(font, text.substr(0, i)).width);
  device.DrawText(text, FloatRect(20, 20, 380, 60), font, 0x00000000, false);
  EXPECT_EQ(device.GetMissingLettersNamed(), u"a b g");
  const glyphtest::Raster screen = uitest::GreyOf(canvas.Pixels(), kDpi);
  for (size_t i = 0; i < text.size(); ++i) {
    SCOPED_TRACE(i);
    const glyphtest::Ink ink = glyphtest::InkIn(screen, lefts[i], 0, lefts[i + 1] - lefts[i], 60);
    if (text[i] == u' ') {
      EXPECT_EQ(ink.amount, 0L);
      continue;
    }
    // A box: ink on its four sides, none inside.
    ASSERT_GT(ink.amount, 0);
    const int middleX = (ink.left + ink.right) / 2;
    const int middleY = (ink.top + ink.bottom) / 2;
    const auto grey = [&](int x, int y) { return screen.pixels[size_t(y) * size_t(screen.width) + size_t(x)]; };
    EXPECT_GT(ink.right - ink.left, int(0.2f * kSize * kDpi / 72));
    EXPECT_GT(ink.bottom - ink.top, int(0.5f * kSize * kDpi / 72));
    EXPECT_LT(grey(middleX, ink.top), 128);
    EXPECT_LT(grey(middleX, ink.bottom), 128);
    EXPECT_LT(grey(ink.left, middleY), 128);
    EXPECT_LT(grey(ink.right, middleY), 128);
    EXPECT_GT(grey(middleX, middleY), 200);
  }
}

// The context the test build draws each previewed or printed page on once
// more: it notes a text the toolkit shapes and draws itself (the context's
// TextOut, a painter's drawText), and none of the texts the preview's
// device draws, whatever their script, family or letters.
TEST(TdcDevice, TheTextCheckContextNotesTheToolkitsTextsAndNoneOfTheDevices) {
  OWL::TTextCheckDC check(800, 400, 144, 144);
  check.TextOut(10, 10, CStringW(u"Page 1"));
  {
    TdcDevice device(&check);
    const std::u16string texts[] = {u"Account 1000 \u00dcberweisung Kasse", u"\u05D7\u05E9\u05D1\u05D5\u05DF 123",
                                    u"\u4f1a\u8ba1 \u9fef 12", u"Sum abg"};
    IBaseFont* fonts[] = {device.GetDefaultFont(10, false, false), device.GetFont(u"Nonexistent Grotesk", 10, true, false),
                          device.GetFont(u"Courier New", 10, false, true), device.GetFont(u"Symbol", 10, false, false)};
    float top = 10;
    for (IBaseFont* font : fonts) {
      ASSERT_NE(font, nullptr);
      for (const std::u16string& text : texts) {
        device.DrawText(text, FloatRect(10, top, 390, top + 14), font, 0x00000000, false);
        top += 14;
      }
    }
  }
  QPainter* painter = OWL::PainterOf(check);
  ASSERT_NE(painter, nullptr);
  painter->drawText(QPointF(10, 300), QStringLiteral("Total"));
  const std::vector<CStringW> noted = check.GetToolkitTexts();
  ASSERT_EQ(noted.size(), 2u);
  EXPECT_EQ(noted[0], CStringW(u"Page 1"));
  EXPECT_EQ(noted[1], CStringW(u"Total"));
}
