// The printer output: a table report laid out for the printer breaks its
// pages at the same rows as the PDF output, draws its pictures, maps the
// print loop's pages onto its range and prints through the printer's loop.

#include <gtest/gtest.h>

#include <QImage>

#include <regex>
#include <utility>
#include <vector>

#include "../report/test_pdf_drawn_glyphs.h"
#include "../report/test_pdf_support.h"
#include "test_report_ui_support.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TDC.h"
#include "report/DocumentNode.h"
#include "report/ReportPfdOut.h"
#include "report/ui/PrinterN.h"
#include "report/ui/ReportPrintOut.h"
#include "report/ui/TdcDevice.h"

using namespace Report;

namespace {

constexpr float kA4Width = 595.2756f;
constexpr float kA4Height = 841.8898f;

// The "Account nnnn" rows of each page of a PDF file, as pdftotext reads them.
std::vector<std::vector<std::string>> PdfPages(const std::string& path, int pages) {
  std::vector<std::vector<std::string>> result;
  const std::regex account("Account [0-9]{4}");
  for (int page = 1; page <= pages; ++page) {
    std::string text;
    pdftest::RunTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), "-enc", "UTF-8", path, "-"},
                     text);
    std::vector<std::string> rows;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), account); it != std::sregex_iterator(); ++it)
      rows.push_back(it->str());
    result.push_back(rows);
  }
  return result;
}

// A page of the print-out drawn as the preview draws it, on a white image
// of the given width (the height follows the page).
QImage RenderPage(ReportPrintOut& printout, int page, int width) {
  const int height = int(width * printout.GetPageHeightOf(page) / printout.GetPageWidthOf(page));
  OWL::TBitmap bitmap(width, height);
  {
    OWL::TMemoryDC dc(bitmap);
    dc.FillSolidRect(OWL::TRect(0, 0, width, height), OWL::TColor::White);
    printout.SetPrintParams(&dc, OWL::TSize(width, height));
    printout.GetDevice().SetResolution(width * 72 / printout.GetPageWidthOf(page),
                                       height * 72 / printout.GetPageHeightOf(page));
    OWL::TRect rect(0, 0, width, height);
    printout.PrintPage(page, rect, 0);
    printout.SetPrintParams(nullptr, OWL::TSize());
  }
  return *OWL::ImageOf(bitmap);
}

// The page count pdfinfo reports; -1 when it reports none.
int PdfPageCount(const std::string& path) {
  std::string info;
  pdftest::RunTool({"pdfinfo", path}, info);
  std::smatch match;
  if (!std::regex_search(info, match, std::regex("\nPages: +([0-9]+)\n"))) return -1;
  return std::stoi(match[1].str());
}

// The lines of a page: the bands of pixel rows with ink, {first, end}, in
// either picture.
std::vector<std::pair<int, int>> InkBands(const glyphtest::Raster& a, const glyphtest::Raster& b) {
  std::vector<std::pair<int, int>> bands;
  const auto inked = [](const glyphtest::Raster& r, int y) {
    if (y >= r.height) return false;
    for (int x = 0; x < r.width; ++x)
      if (r.pixels[size_t(y) * size_t(r.width) + size_t(x)] < 128) return true;
    return false;
  };
  int start = -1;
  const int height = std::max(a.height, b.height);
  for (int y = 0; y <= height; ++y) {
    const bool ink = y < height && (inked(a, y) || inked(b, y));
    if (ink && start < 0) start = y;
    if (!ink && start >= 0) {
      bands.push_back({start, y});
      start = -1;
    }
  }
  return bands;
}

}  // namespace

TEST(ReportPrintOut, TwoPageReportHasTwoPagesAndRangeMapsThem) {
  uitest::ReportSheet sheet;
  auto doc = uitest::TableReport(60);
  ReportPrintOut printout(CStringW(), kA4Width, kA4Height);
  ASSERT_TRUE(printout.Export(doc.get(), &sheet.sheet, nullptr));
  ASSERT_NE(printout.GetLayout(), nullptr);
  EXPECT_EQ(printout.GetLayout()->GetPageCount(), 2);
  EXPECT_TRUE(printout.HasPage(1));
  EXPECT_TRUE(printout.HasPage(2));
  EXPECT_FALSE(printout.HasPage(3));
  EXPECT_FALSE(printout.HasPage(0));
  EXPECT_EQ(printout.GetPrintablePageCount(), 2);

  // Range 2..9: the print loop's page 1 is layout page 2, and there is no page 2.
  printout.SetPageRange(2, 9);
  EXPECT_TRUE(printout.HasPage(1));
  EXPECT_FALSE(printout.HasPage(2));
  ReportPrintOut ranged(CStringW(), kA4Width, kA4Height);
  ranged.SetPageRange(-3, -5);
  EXPECT_EQ(ranged.GetRangeFirst(), 1);
  EXPECT_EQ(ranged.GetRangeLast(), 1);
  EXPECT_FALSE(ranged.HasPage(1));  // nothing laid out yet
  EXPECT_FALSE(ranged.SaveToFile(CStringW(u"x.raw")));
  EXPECT_EQ(ranged.GetExtension(), CStringW(u"raw"));
}

TEST(ReportPrintOut, PagesBreakAtTheSameRowsAsThePdf) {
  // Pinned fault: the preview and the paper measured texts with the screen's
  // fonts, the PDF with its own, so long reports broke their pages at other
  // rows in the preview than in the PDF file.
  uitest::ReportSheet sheet;
  for (int rows : {60, 131}) {
    SCOPED_TRACE(rows);
    auto doc = uitest::TableReport(rows);
    ReportPrintOut printout(CStringW(), kA4Width, kA4Height);
    ASSERT_TRUE(printout.Export(doc.get(), &sheet.sheet, nullptr));

    uitest::ScratchDir dir("samerows");
    const std::string path = dir.File("report.pdf");
    ReportPfdOut pdf;
    pdf.SetPageSize(kA4Width, kA4Height);
    ASSERT_TRUE(pdf.Export(doc.get(), &sheet.sheet, nullptr));
    ASSERT_TRUE(pdf.SaveToFile(uitest::W(path)));

    const int pages = printout.GetLayout()->GetPageCount();
    ASSERT_GE(pages, 2);
    EXPECT_EQ(PdfPageCount(path), pages);
    const auto pdfPages = PdfPages(path, pages);
    int total = 0;
    for (int page = 1; page <= pages; ++page) {
      const std::vector<std::string> previewRows = uitest::AccountsOnPage(*printout.GetLayout(), page);
      EXPECT_EQ(previewRows, pdfPages[size_t(page - 1)]) << "page " << page;
      total += int(previewRows.size());
    }
    EXPECT_EQ(total, rows);
  }
}

TEST(ReportPrintOut, PngPictureAppearsOnTheRenderedPage) {
  uitest::ScratchDir dir("picture");
  const std::string logo = dir.File("logo.png");
  ASSERT_TRUE(uitest::WriteColourPng(logo, 100, 50, QColor(220, 20, 20)));
  uitest::ReportSheet sheet;
  auto doc = uitest::TableReport(5, logo);
  ReportPrintOut printout(CStringW(), kA4Width, kA4Height);
  ASSERT_TRUE(printout.Export(doc.get(), &sheet.sheet, nullptr));
  const QImage page = RenderPage(printout, 1, 595);  // one pixel per point
  int red = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (uitest::Near(page.pixel(x, y), QColor(220, 20, 20), 30)) ++red;
  // The 100 x 50 picture, within the 20 mm margin.
  EXPECT_GT(red, 100 * 50 * 8 / 10);
  EXPECT_LT(red, 100 * 50 * 12 / 10);
  EXPECT_TRUE(uitest::Near(page.pixel(58, 100), QColor(220, 20, 20), 30) ||
              uitest::Near(page.pixel(70, 110), QColor(220, 20, 20), 30));
  EXPECT_TRUE(uitest::Near(page.pixel(20, 20), Qt::white, 0));
}

TEST(ReportPrintOut, PrintsToAPdfFileThroughThePrinter) {
  uitest::ScratchDir dir("print");
  const std::string path = dir.File("printed.pdf");
  uitest::ReportSheet sheet;
  auto doc = uitest::TableReport(60);
  PrinterN printer;
  printer.SetOutputFile(uitest::W(path));
  ReportPrintOut printout(uitest::W("Q6 - Statement"), kA4Width, kA4Height);
  {
    OWL::TPrintDC measuring(printer);
    printout.SetPrintParams(&measuring, OWL::TSize(measuring.GetDeviceCaps(HORZRES), measuring.GetDeviceCaps(VERTRES)));
    ASSERT_TRUE(printout.Export(doc.get(), &sheet.sheet, nullptr));
    printout.SetPrintParams(nullptr, OWL::TSize());
  }
  ASSERT_TRUE(printer.Print(nullptr, printout, false));
  EXPECT_EQ(PdfPageCount(path), 2);
  // The printer's pages carry the glyphs of the report's own layout (as
  // outlines: the toolkit's printer engine writes no text of its own): its
  // second page shows what the PDF export's second page shows, up to
  // "Account 1059" and "Page -2-".
  const std::string exported = dir.File("exported.pdf");
  ReportPfdOut pdf;
  pdf.SetPageSize(kA4Width, kA4Height);
  ASSERT_TRUE(pdf.Export(doc.get(), &sheet.sheet, nullptr));
  ASSERT_TRUE(pdf.SaveToFile(uitest::W(exported)));
  std::string text;
  pdftest::RunTool({"pdftotext", "-f", "2", "-l", "2", exported, "-"}, text);
  ASSERT_NE(text.find("Account 1059"), std::string::npos) << text;
  const glyphtest::Raster printed = glyphtest::Render(path, 144, 2);
  const glyphtest::Raster reference = glyphtest::Render(exported, 144, 2);
  ASSERT_GT(reference.width, 0);
  const std::vector<std::pair<int, int>> bands = InkBands(printed, reference);
  // The rows of accounts 1046 to 1059 and the footer.
  EXPECT_EQ(bands.size(), 15u);
  for (const auto& [first, end] : bands) {
    SCOPED_TRACE("pixel rows " + std::to_string(first) + " to " + std::to_string(end));
    const glyphtest::Ink drawn = glyphtest::InkIn(printed, 0, float(first) / 2, kA4Width, float(end - first) / 2);
    const glyphtest::Ink onPage = glyphtest::InkIn(reference, 0, float(first) / 2, kA4Width, float(end - first) / 2);
    // The same box; outlines take a little more ink than poppler's glyphs.
    EXPECT_NEAR(drawn.left, onPage.left, 1);
    EXPECT_NEAR(drawn.right, onPage.right, 1);
    EXPECT_NEAR(drawn.top, onPage.top, 1);
    EXPECT_NEAR(drawn.bottom, onPage.bottom, 1);
    EXPECT_NEAR(double(drawn.amount), double(onPage.amount), 0.1 * double(onPage.amount))
        << "printed " << glyphtest::Describe(drawn) << ", exported " << glyphtest::Describe(onPage);
    // Word by word: the same ink where the export has its words.
    for (float x = 0; x < kA4Width; x += 16) {
      const glyphtest::Ink pieceDrawn = glyphtest::InkIn(printed, x, float(first) / 2, 16, float(end - first) / 2);
      const glyphtest::Ink pieceOnPage = glyphtest::InkIn(reference, x, float(first) / 2, 16, float(end - first) / 2);
      EXPECT_NEAR(double(pieceDrawn.amount), double(pieceOnPage.amount), 0.15 * double(pieceOnPage.amount) + 2000)
          << "at " << x << " pt";
    }
  }
}

// A report whose styles name a family this system has not installed (the
// PDF output's stand-in face draws it), with letters its face lacks and one
// that no installed font has. Each line of the page drawn for the
// preview shows the glyphs of the same line of the report's PDF export, as
// poppler draws it, and the preview names the letter no font has as the
// export does.
TEST(ReportPrintOut, ThePageShowsTheGlyphsOfThePdfExportWhateverFamilyTheStyleNames) {
  uitest::ReportSheet sheet;
  sheet.sheet.ParseText(
      u"p.grotesk { font-family: Nonexistent Grotesk } p.heavy { font-family: Nonexistent Grotesk; font-weight: bold }"
      u" p.mono { font-family: Courier New } p { margin-bottom: 12pt }");
  auto doc = std::make_unique<DocumentNode>(u"Statement");
  doc->AddParagraph(u"Total \u00dcberweisung 1'234.50 office", u"grotesk");
  doc->AddParagraph(u"Balance 2026 Kasse", u"heavy");
  doc->AddParagraph(u"\u03a3\u03cd\u03bd\u03bf\u03bb\u03bf 12", u"mono");
  doc->AddParagraph(u"\u4f1a\u8ba1 \u9fef 12 \ud68c\uacc4 A \u2192 B \u2605");

  uitest::ScratchDir dir("families");
  const std::string path = dir.File("report.pdf");
  ReportPfdOut pdf;
  pdf.SetPageSize(kA4Width, kA4Height);
  ASSERT_TRUE(pdf.Export(doc.get(), &sheet.sheet, nullptr));
  ASSERT_TRUE(pdf.SaveToFile(uitest::W(path)));
  constexpr int kDpi = 144;
  const glyphtest::Raster page = glyphtest::Render(path, kDpi);
  ASSERT_GT(page.width, 0);

  ReportPrintOut printout(CStringW(), kA4Width, kA4Height);
  ASSERT_TRUE(printout.Export(doc.get(), &sheet.sheet, nullptr));
  const glyphtest::Raster preview = uitest::GreyOf(RenderPage(printout, 1, page.width), kDpi);
  ASSERT_EQ(preview.width, page.width);
  ASSERT_NEAR(preview.height, page.height, 1);

  const std::vector<std::pair<int, int>> bands = InkBands(preview, page);
  EXPECT_EQ(bands.size(), 4u);
  for (const auto& [first, end] : bands) {
    SCOPED_TRACE("pixel rows " + std::to_string(first) + " to " + std::to_string(end));
    const float top = float(first) * 72 / kDpi;
    const float height = float(end - first) * 72 / kDpi;
    // Word by word: the same ink where the PDF has its words.
    uitest::ExpectTheInkOfThePage(preview, page, top, height, kA4Width, 0, kA4Width);
  }

  const auto lettersWarning = [](const std::vector<LayoutWarning>& warnings) {
    for (const LayoutWarning& warning : warnings)
      if (warning.code == kWarningLettersWithoutFont) return warning.text.ToStdUtf8();
    return std::string("(none)");
  };
  EXPECT_EQ(lettersWarning(pdf.GetLayoutWarnings()), "\u9fef");
  EXPECT_EQ(lettersWarning(printout.GetLayoutWarnings()), lettersWarning(pdf.GetLayoutWarnings()));
}
