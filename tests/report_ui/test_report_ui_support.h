#pragma once
// What the tests of the report's user interface share: a scratch folder,
// a table report of a given number of rows, images written by Qt, pixels of
// a rendered page and the texts drawn on each page of a layout.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../report/test_device_recorder.h"
#include "../report/test_pdf_drawn_glyphs.h"
#include "foundation/CStringW.h"
#include "report/CssStyleSheet.h"
#include "report/DocView.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/ImageNode.h"
#include "report/ParagraphNode.h"
#include "report/SectionNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"

namespace uitest {

inline CStringW W(const std::string& utf8) { return CStringW::FromStdUtf8(utf8); }
inline std::u16string U(const std::string& utf8) { return std::u16string(W(utf8).View()); }

// The preview's picture against the PDF page's in one band of pixel rows
// (top, line tall, on a page width wide): the same shape of ink with the
// same ends, and about the same ink in each 16 pt piece from x = from to to.
inline void ExpectTheInkOfThePage(const glyphtest::Raster& screen, const glyphtest::Raster& page, float top,
                                  float line, float width, float from, float to) {
  const glyphtest::Ink drawn = glyphtest::InkIn(screen, 0, top, width, line);
  const glyphtest::Ink onPage = glyphtest::InkIn(page, 0, top, width, line);
  EXPECT_TRUE(glyphtest::SameShape(drawn, onPage))
      << "preview " << glyphtest::Describe(drawn) << ", PDF " << glyphtest::Describe(onPage);
  EXPECT_NEAR(drawn.left, onPage.left, 2);
  EXPECT_NEAR(drawn.right, onPage.right, 2);
  for (float x = from; x < to; x += 16) {
    const glyphtest::Ink pieceDrawn = glyphtest::InkIn(screen, x, top, 16, line);
    const glyphtest::Ink pieceOnPage = glyphtest::InkIn(page, x, top, 16, line);
    EXPECT_NEAR(double(pieceDrawn.amount), double(pieceOnPage.amount), 0.15 * double(pieceOnPage.amount) + 2000)
        << "at " << x << " pt";
  }
}

// A picture in grey levels, as the glyph checks read a page.
inline glyphtest::Raster GreyOf(const QImage& image, int dpi) {
  glyphtest::Raster raster;
  raster.width = image.width();
  raster.height = image.height();
  raster.dpi = dpi;
  raster.pixels.reserve(size_t(raster.width) * size_t(raster.height));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) raster.pixels.push_back(uint8_t(qGray(image.pixel(x, y))));
  return raster;
}

// A folder of its own under the system's temporary folder, removed at the end.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name) {
    m_path = std::filesystem::temp_directory_path() / ("quillo_report_ui_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~ScratchDir() {
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
  }
  std::string File(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

// A one-colour picture written as a PNG file by Qt; true when written.
inline bool WriteColourPng(const std::string& path, int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image.save(QString::fromStdString(path), "PNG");
}

// The sheet of the report tests: A4 with 20 mm margins, padded cells.
struct ReportSheet {
  ReportSheet() {
    sheet.ParseText(u"@page { size: A4; margin: 20mm } td { padding: 2pt } p.title { font-weight: bold; font-size: 14pt }");
  }
  Report::CssStyleSheet sheet;
};

// "Statement" with a title, optionally a picture, a table of `rows` rows
// ("Account 1000" ... with an amount) and "Page n" in the footer.
inline std::unique_ptr<Report::DocumentNode> TableReport(int rows, const std::string& picture = std::string()) {
  auto doc = std::make_unique<Report::DocumentNode>(u"Statement");
  doc->AddParagraph(u"Statement of accounts", u"title");
  if (!picture.empty()) doc->AddSection()->AppendChild(new Report::ImageNode(U(picture)));
  auto* table = new Report::TableNode(u"accounts");
  doc->AddSection()->AppendChild(table);
  table->AddColumn(u"text");
  table->AddColumn(u"amount");
  for (int i = 0; i < rows; ++i) {
    Report::TableRowNode* row = table->AddRow();
    row->AddCell(U("Account " + std::to_string(1000 + i) + " \u00dcberweisung Kasse"));
    row->AddCell(U(std::to_string(10 + i) + ".50"), u"amount");
  }
  auto* footer = new Report::ParagraphNode(u"Page ");
  footer->AppendChild(new Report::FieldNode(u"page-nr"));
  doc->AddToPageFooter(footer);
  return doc;
}

// The "Account nnnn" rows drawn on a page of the layout.
inline std::vector<std::string> AccountsOnPage(Report::DocView& layout, int page) {
  ViewTest::RecordingDevice recorder;
  layout.DrawPage(recorder, page);
  std::vector<std::string> accounts;
  for (const ViewTest::DrawnText& text : recorder.texts) {
    const std::string utf8 = CStringW(text.text.c_str()).ToStdUtf8();
    if (utf8.rfind("Account ", 0) == 0) accounts.push_back(utf8.substr(0, 12));
  }
  return accounts;
}

// Whether the pixel is within `tolerance` of the colour on each channel.
inline bool Near(QRgb pixel, QColor colour, int tolerance = 40) {
  return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

}  // namespace uitest
