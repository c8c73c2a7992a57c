// The preview's Print choices put on paper the pages the report's own layout
// made: "Print To PDF" and "Print To ..." write the same file as the PDF
// export of the same document (the same text layer, the same pages as drawn
// by poppler), not a file of the toolkit's printer engine.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "../owl/test_owl_support.h"
#include "../report/test_pdf_drawn_glyphs.h"
#include "../report/test_pdf_support.h"
#include "test_report_ui_support.h"
#include "report/PdfFontFiles.h"
#include "report/ReportExporterToolBox.h"
#include "report/ui/PrinterN.h"
#include "report/ui/ReportUi.h"
#include "report/ui/TApxPreviewWin.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"

using namespace Report;

namespace {

// A statement whose rows are written in several scripts: Latin with
// accents, Arabic (joined letters), Hebrew with a number between words.
std::unique_ptr<DocumentNode> ScriptsReport(int rows) {
  auto doc = std::make_unique<DocumentNode>(u"Statement");
  doc->AddParagraph(u"Statement of accounts", u"title");
  auto* table = new TableNode(u"accounts");
  doc->AddSection()->AppendChild(table);
  table->AddColumn(u"text");
  table->AddColumn(u"amount");
  const char* texts[] = {"Überweisung Kasse", "شركة الأمل للتجارة", "חשבון 123 שלום"};
  for (int i = 0; i < rows; ++i) {
    TableRowNode* row = table->AddRow();
    row->AddCell(uitest::U("Account " + std::to_string(1000 + i) + " " + texts[i % 3]));
    row->AddCell(uitest::U(std::to_string(10 + i) + ".50"), u"amount");
  }
  auto* footer = new ParagraphNode(u"Page ");
  footer->AppendChild(new FieldNode(u"page-nr"));
  doc->AddToPageFooter(footer);
  return doc;
}

std::string InfoField(const std::string& path, const std::string& field) {
  std::string info;
  pdftest::RunTool({"pdfinfo", path}, info);
  std::smatch match;
  if (!std::regex_search(info, match, std::regex("\\n?" + field + ": +([^\\n]*)\\n"))) return std::string();
  return match[1].str();
}

// Runs the exporter's preview and gives its window to `act` once.
void InPreview(ReportExporterToolBox& toolBox, PrinterN& printer, const std::function<void(TApxPreviewWin&)>& act) {
  bool acted = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (acted) return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(widget));
      if (preview == nullptr || !widget->isVisible() || preview->IsEnded()) continue;
      acted = true;
      act(*preview);
      preview->RouteCommand(CommandIds::kPreviewClose);
      return;
    }
  });
  poll.start();
  EXPECT_TRUE(toolBox.Preview(nullptr, &printer, nullptr));
  poll.stop();
  EXPECT_TRUE(acted);
}

// The two files as read by poppler: the same pages, the same text, and
// every page drawn with the same pixels.
void ExpectSameAsExport(const std::string& printed, const std::string& exported) {
  ASSERT_TRUE(pdftest::QpdfCheck(printed));
  const std::string producer = InfoField(printed, "Producer");
  EXPECT_EQ(producer.find("Qt"), std::string::npos) << producer;
  EXPECT_EQ(producer, InfoField(exported, "Producer"));
  const int pages = pdftest::PdfPageCount(exported);
  ASSERT_GE(pages, 2);
  EXPECT_EQ(pdftest::PdfPageCount(printed), pages);
  const std::string text = pdftest::PdfToText(printed);
  EXPECT_EQ(text, pdftest::PdfToText(exported));
  // The Arabic words are found as typed (no presentation forms) in the
  // glyphs' letters.
  EXPECT_GE(pdftest::CountOf(pdftest::MutoolText(printed), "شركة"), 1u);
  EXPECT_EQ(pdftest::CountOf(text, "Account 1000 Überweisung Kasse"), 1u);
  EXPECT_EQ(InfoField(printed, "Page size"), InfoField(exported, "Page size"));
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const glyphtest::Raster drawn = glyphtest::Render(printed, 72, page);
    const glyphtest::Raster reference = glyphtest::Render(exported, 72, page);
    ASSERT_GT(reference.width, 0);
    EXPECT_EQ(drawn.width, reference.width);
    EXPECT_EQ(drawn.height, reference.height);
    EXPECT_TRUE(drawn.pixels == reference.pixels);
  }
}

}  // namespace

TEST(PrintThroughLayout, PreviewPrintToPdfWritesTheExportsPages) {
  uitest::ScratchDir dir("print_layout");
  uitest::ReportSheet sheet;
  auto doc = ScriptsReport(60);
  PrinterN printer;
  const std::string printed = dir.File("printed.pdf");
  printer.SetOutputFile(uitest::W(printed));
  ASSERT_TRUE(InstallReportUi());
  ReportExporterToolBox toolBox(doc.get(), &sheet.sheet);
  toolBox.SetFileName(uitest::W(dir.File("exported")));
  CStringW menuText;
  InPreview(toolBox, printer, [&](TApxPreviewWin& preview) {
    menuText = preview.GetMenuItemText(CommandIds::kPreviewPrint, 0);
    preview.RouteCommand(CommandIds::kPrintNow);
  });
  EXPECT_EQ(menuText, CStringW(u"Print To PDF"));
  ASSERT_TRUE(toolBox.ExportToPath(ReportExporterToolBox::FilterPdf, false));
  UninstallReportUi();
  ExpectSameAsExport(printed, dir.File("exported.pdf"));
}

TEST(PrintThroughLayout, PreviewPrintWithTheDialogWritesTheExportsPages) {
  uitest::ScratchDir dir("print_layout_dialog");
  uitest::ReportSheet sheet;
  auto doc = ScriptsReport(60);
  PrinterN printer;
  const std::string printed = dir.File("printed.pdf");
  printer.SetOutputFile(uitest::W(printed));
  ASSERT_TRUE(InstallReportUi());
  ReportExporterToolBox toolBox(doc.get(), &sheet.sheet);
  toolBox.SetFileName(uitest::W(dir.File("exported")));
  bool sawDialog = false;
  QTimer accept;
  accept.setInterval(10);
  QObject::connect(&accept, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || !dialog->inherits("QAbstractPrintDialog")) return;
    sawDialog = true;
    dialog->accept();
  });
  accept.start();
  InPreview(toolBox, printer, [&](TApxPreviewWin& preview) { preview.RouteCommand(CommandIds::kPrintWithDialog); });
  accept.stop();
  EXPECT_TRUE(sawDialog);
  ASSERT_TRUE(toolBox.ExportToPath(ReportExporterToolBox::FilterPdf, false));
  UninstallReportUi();
  // The dialog offered the page shown (page 1): that page alone went out,
  // the export's first page.
  ASSERT_EQ(pdftest::PdfPageCount(printed), 1);
  const glyphtest::Raster drawn = glyphtest::Render(printed, 72, 1);
  const glyphtest::Raster reference = glyphtest::Render(dir.File("exported.pdf"), 72, 1);
  ASSERT_GT(reference.width, 0);
  EXPECT_TRUE(drawn.pixels == reference.pixels);
  EXPECT_EQ(InfoField(printed, "Producer"), InfoField(dir.File("exported.pdf"), "Producer"));
  EXPECT_GE(pdftest::CountOf(pdftest::MutoolText(printed), "شركة"), 1u);
}

// The preview shows a letter no installed font has as the PDF page shows
// it, an empty box, and the message window names it as the PDF export
// does, for the preview and for the file alike.
TEST(PrintThroughLayout, ThePreviewNamesTheLettersNoFontHasAsThePdfExportDoes) {
  if (!PdfFontFiles::FindCoveringFile("Helvetica", U'\u1229').empty()) {
    GTEST_SKIP() << "an installed font has Ethiopic letters";
  }
  uitest::ScratchDir dir("print_layout_letters");
  uitest::ReportSheet sheet;
  auto doc = std::make_unique<DocumentNode>(u"Statement");
  doc->AddParagraph(u"Rice \u1229\u12DD 1.250,00");
  PrinterN printer;
  printer.SetOutputFile(uitest::W(dir.File("printed.pdf")));
  ASSERT_TRUE(InstallReportUi());
  ReportExporterToolBox toolBox(doc.get(), &sheet.sheet);
  toolBox.SetFileName(uitest::W(dir.File("exported")));
  const auto lastMessage = [] {
    const TipoMessaggio* message = GetMsgMgr()->GetMessage(0);
    return message ? (message->GetText() + CStringW(u" | ") + message->GetItem()).ToStdUtf8() : std::string("(none)");
  };
  GetMsgMgr()->Clear(true);
  InPreview(toolBox, printer, [](TApxPreviewWin&) {});
  const std::string previewed = lastMessage();
  GetMsgMgr()->Clear(true);
  ASSERT_TRUE(toolBox.ExportToPath(ReportExporterToolBox::FilterPdf, false));
  const std::string exported = lastMessage();
  UninstallReportUi();
  EXPECT_EQ(exported,
            "No installed font has these letters: the PDF holds them in its text, but its pages show an empty box in "
            "their place: \u1229 \u12DD | \u1229 \u12DD");
  EXPECT_EQ(previewed, exported);
}
