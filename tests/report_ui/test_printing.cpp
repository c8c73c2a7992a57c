// Printing: the exporter's print through the application printer, copies
// for one job only, the progress window of a job and its Cancel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <regex>

#include "../owl/test_owl_support.h"
#include "../report/test_pdf_support.h"
#include "test_report_ui_support.h"
#include "foundation/ProgramIdentity.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPrintout.h"
#include "report/ReportExporterToolBox.h"
#include "report/ui/DesktopExportUi.h"
#include "report/ui/PrinterN.h"
#include "report/ui/ReportUi.h"
#include "report/ui/TFormattedStatic.h"
#include "report/ui/TNumericStatic.h"
#include "report/ui/TPrinterAbortDlgN.h"
#include "shell/UserDialogs.h"

using namespace Report;

namespace {

int PdfPageCount(const std::string& path) {
  std::string info;
  pdftest::RunTool({"pdfinfo", path}, info);
  std::smatch match;
  if (!std::regex_search(info, match, std::regex("\\nPages: +([0-9]+)\\n"))) return -1;
  return std::stoi(match[1].str());
}

// The progress window of the running job; null when none is shown.
TPrinterAbortDlgN* ShownAbortDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible()) continue;
    if (auto* dialog = dynamic_cast<TPrinterAbortDlgN*>(OWL::TWindow::GetWindowPtr(widget))) return dialog;
  }
  return nullptr;
}

// Five blank pages; on page 2 it presses the progress window's Cancel.
class CancellingPrintout : public OWL::TPrintout {
 public:
  CancellingPrintout() : TPrintout(CStringW(u"Ledger")) {}
  bool HasPage(int page) override { return page <= 5; }
  void PrintPage(int page, OWL::TRect&, unsigned) override {
    printed.push_back(page);
    if (TPrinterAbortDlgN* dialog = ShownAbortDialog()) {
      pageText = dialog->GetDlgItemText(TPrinterAbortDlgN::kPage);
      if (page == 2) dialog->RouteCommand(IDCANCEL);
    }
  }
  std::vector<int> printed;
  CStringW pageText;
};

}  // namespace

TEST(Printing, ExporterPrintsEveryPageAndCopiesLastOneJob) {
  uitest::ScratchDir dir("exporter_print");
  const std::string path = dir.File("printed.pdf");
  uitest::ReportSheet sheet;
  auto doc = uitest::TableReport(60);
  PrinterN printer;
  printer.SetOutputFile(uitest::W(path));
  ASSERT_TRUE(InstallReportUi());
  ReportExporterToolBox toolBox(doc.get(), &sheet.sheet);
  toolBox.SetCopies(3);
  const bool printed = toolBox.Run(ReportExporterToolBox::ActionPrint, nullptr, &printer, nullptr);
  UninstallReportUi();
  EXPECT_TRUE(printed);
  EXPECT_GE(PdfPageCount(path), 2);
  EXPECT_EQ(printer.GetCopies(), 1);
  EXPECT_EQ(printer.GetSetup().Copies, 1);
  std::string text;
  pdftest::RunTool({"pdftotext", path, "-"}, text);
  EXPECT_NE(text.find("Account 1000"), std::string::npos);
  EXPECT_NE(text.find("Account 1059"), std::string::npos);
  EXPECT_EQ(DesktopExportUi::JobTitle(toolBox), GetProductCode() + CStringW(u" - Statement"));
}

// Records the message boxes; every other question is refused.
class MessageRecorder : public IUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  int MessageBox(const CStringW& text, const CStringW&, unsigned) override {
    messages.push_back(text.ToStdUtf8());
    return IDOK;
  }
  bool InputBox(const CStringW&, const CStringW&, CStringW&) override { return false; }
  bool PasswordBox(const CStringW&, const CStringW&, CStringW&) override { return false; }
  bool ChooseFromList(const CStringW&, const ListaContCampo&, CStringW&) override { return false; }
  bool FileDialog(FileDialogQuestion&) override { return false; }
  std::vector<std::string> messages;

 private:
  ScopedInstall<IUserDialogs> m_swap{this};
};

TEST(Printing, NoPrinterNamePrintsNothingAndSaysWhy) {
  uitest::ReportSheet sheet;
  auto doc = uitest::TableReport(3);
  DesktopExportUi ui;
  ReportExporterToolBox toolBox(doc.get(), &sheet.sheet);
  MessageRecorder dialogs;
  EXPECT_FALSE(ui.Print(toolBox, nullptr, nullptr, false, -1));
  EXPECT_FALSE(ui.Preview(toolBox, nullptr, nullptr, nullptr));
  const std::string text = "No printer is installed: printing and the print preview need one";
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{text, text}));
}

TEST(Printing, ProgressWindowShowsTheJobAndCancelEndsIt) {
  uitest::ScratchDir dir("cancel");
  PrinterN printer;
  printer.SetOutputFile(uitest::W(dir.File("cancelled.pdf")));
  CancellingPrintout printout;
  EXPECT_FALSE(printer.Print(nullptr, printout, false));
  // Page 2 was being printed when Cancel came; page 3 never started.
  EXPECT_EQ(printout.printed, (std::vector<int>{1, 2}));
  EXPECT_EQ(printout.pageText, CStringW(u"Now printing Page 2"));
  EXPECT_EQ(ShownAbortDialog(), nullptr);
  EXPECT_EQ(OWL::TPrinter::GetUserAbort(), nullptr);
}

TEST(Printing, ProgressWindowTextsAndCancel) {
  uitest::ScratchDir dir("abortdlg");
  PrinterN printer;
  printer.SetOutputFile(uitest::W(dir.File("job.pdf")));
  OWL::TPrintDC dc(printer);
  TPrinterAbortDlgN dialog(nullptr, TPrinterAbortDlgN::kTemplate, CStringW(u"Statement"), CStringW(u"PDF"),
                           CStringW(u"/tmp/job.pdf"), &dc);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.GetDlgItemText(TPrinterAbortDlgN::kTitle), CStringW(u"'Statement' on the"));
  EXPECT_EQ(dialog.GetDlgItemText(TPrinterAbortDlgN::kDevice), CStringW(u"PDF on /tmp/job.pdf"));
  OWL::TWindow* page = dialog.GetDlgItem(TPrinterAbortDlgN::kPage);
  ASSERT_NE(page, nullptr);
  page->SendMessage(WM_SETNUMBER, 0, 0);
  EXPECT_EQ(dialog.GetDlgItemText(TPrinterAbortDlgN::kPage), CStringW(u"Now printing Page %d"));
  page->SendMessage(WM_SETNUMBER, 7, 0);
  EXPECT_EQ(dialog.GetDlgItemText(TPrinterAbortDlgN::kPage), CStringW(u"Now printing Page 7"));
  EXPECT_EQ(static_cast<TNumericStatic*>(page)->GetNumber(), 7);

  // The close box does not end the job; Cancel hands the job to the abort.
  OWL::WidgetOf(&dialog)->close();
  PumpFor(20);
  EXPECT_TRUE(dialog.IsWindow());
  EXPECT_EQ(OWL::TPrinter::GetUserAbort(), nullptr);
  dialog.RouteCommand(IDCANCEL);
  EXPECT_TRUE(dialog.IsCancelled());
  EXPECT_EQ(OWL::TPrinter::GetUserAbort(), &dc);
  EXPECT_FALSE(dialog.GetDlgItem(IDCANCEL)->IsWindowEnabled());
  OWL::TPrinter::SetUserAbort(nullptr);
  dialog.Destroy();
}

TEST(Printing, StaticFormats) {
  struct Case {
    const char* format;
    const char* one;
    const char* two;
    const char* expected;
  };
  const Case cases[] = {
      {"'%s' on the", "Statement", "", "'Statement' on the"},
      {"%s on %s", "PDF", "/tmp/a.pdf", "PDF on /tmp/a.pdf"},
      {"%s on %s", "PDF", "", "PDF on "},
      {"%s %s %s", "a", "b", "a b %s"},
      {"no place", "a", "b", "no place"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(TFormattedStatic::Format(uitest::W(c.format), uitest::W(c.one), uitest::W(c.two)),
              uitest::W(c.expected));
  }
  EXPECT_EQ(TNumericStatic::Format(CStringW(u"to %d of"), 12), CStringW(u"to 12 of"));
  EXPECT_EQ(TNumericStatic::Format(CStringW(u"Page"), 12), CStringW(u"Page"));
}

TEST(Printing, DialogRangeCountsFromTheToolBoxRange) {
  // The preview's "Print To ..." presets the page shown; the dialog's pages
  // count from the start of the range the producer set (pages 2 to 3 here).
  uitest::ScratchDir dir("dialog_range");
  const std::string path = dir.File("range.pdf");
  uitest::ReportSheet sheet;
  auto doc = uitest::TableReport(131);
  PrinterN printer;
  printer.SetOutputFile(uitest::W(path));
  ReportExporterToolBox toolBox(doc.get(), &sheet.sheet);
  toolBox.SetPageRange(2, 3);
  DesktopExportUi ui;
  bool sawDialog = false;
  QTimer accept;
  accept.setInterval(10);
  QObject::connect(&accept, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || dialog->inherits("DlgProgressBox")) return;
    if (!dialog->inherits("QAbstractPrintDialog")) return;
    sawDialog = true;
    dialog->accept();
  });
  accept.start();
  ASSERT_TRUE(InstallReportUi());
  const bool printed = ui.Print(toolBox, nullptr, &printer, true, 2);
  UninstallReportUi();
  accept.stop();
  EXPECT_TRUE(printed);
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(PdfPageCount(path), 1);
  std::string text;
  pdftest::RunTool({"pdftotext", path, "-"}, text);
  // Dialog page 2 of the range 2..3 is layout page 3, which ends the table.
  EXPECT_NE(text.find("Account 1130"), std::string::npos) << text;
  EXPECT_EQ(text.find("Account 1000"), std::string::npos);
}
