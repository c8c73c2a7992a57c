// Printing: the exporter's print through the application printer, copies
// for one job only, the progress window of a job and its Cancel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPrinterInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "../owl/test_owl_support.h"
#include "../report/test_pdf_support.h"
#include "test_report_ui_support.h"
#include "foundation/ProgramIdentity.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPrintout.h"
#include "report/IExportUi.h"
#include "report/OutFilterThread.h"
#include "report/ReportExporterToolBox.h"
#include "report/ui/DesktopExportUi.h"
#include "report/ui/PrinterN.h"
#include "report/ui/ReportUi.h"
#include "report/ui/TFormattedStatic.h"
#include "report/ui/TNumericStatic.h"
#include "report/ui/TPrinterAbortDlgN.h"
#include "report/ui/TPrinterDevice.h"
#include "report/PrinterFunctions.h"
#include "platform/sys/Locale.h"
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

// Five pages with a line each; on page `cancelAt` it presses the progress
// window's Cancel (0: never).
class CancellingPrintout : public OWL::TPrintout {
 public:
  explicit CancellingPrintout(int cancelAt = 2) : TPrintout(CStringW(u"Ledger")), m_cancelAt(cancelAt) {}
  void GetDialogInfo(int& minPage, int& maxPage, int& selFrom, int& selTo) override {
    minPage = 1;
    maxPage = 5;
    selFrom = selTo = 0;
  }
  bool HasPage(int page) override { return page <= 5; }
  void PrintPage(int page, OWL::TRect& rect, unsigned) override {
    printed.push_back(page);
    if (OWL::TDC* dc = GetPrintDC()) dc->TextOut(rect.left + 100, rect.top + 100, CStringW(u"Ledger page"));
    if (TPrinterAbortDlgN* dialog = ShownAbortDialog()) {
      pageText = dialog->GetDlgItemText(TPrinterAbortDlgN::kPage);
      lastPageText = dialog->GetDlgItemText(TPrinterAbortDlgN::kToPage);
      deviceText = dialog->GetDlgItemText(TPrinterAbortDlgN::kDevice);
      if (page == m_cancelAt) dialog->RouteCommand(IDCANCEL);
    }
  }
  std::vector<int> printed;
  CStringW pageText;
  CStringW lastPageText;
  CStringW deviceText;

 private:
  int m_cancelAt;
};

// The names of the files in a folder.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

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
  // Answers a save question with fileAnswer (refuses while it is empty).
  bool FileDialog(FileDialogQuestion& question) override {
    fileQuestions.push_back(question.fileName.ToStdUtf8());
    if (fileAnswer.empty()) return false;
    question.fileName = uitest::W(fileAnswer);
    return true;
  }
  std::vector<std::string> messages;
  std::vector<std::string> fileQuestions;
  std::string fileAnswer;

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

// A cancelled job used to come out with the pages drawn before Cancel: the
// document was ended after the abort, which sent what was drawn.
TEST(Printing, CancelledJobLeavesNoOutput) {
  uitest::ScratchDir dir("cancel");
  const std::string path = dir.File("cancelled.pdf");
  PrinterN printer;
  printer.SetOutputFile(uitest::W(path));
  CancellingPrintout printout;
  EXPECT_FALSE(printer.Print(nullptr, printout, false));
  // Page 2 was being printed when Cancel came; page 3 never started.
  EXPECT_EQ(printout.printed, (std::vector<int>{1, 2}));
  EXPECT_EQ(printout.pageText, CStringW(u"Now printing Page 2"));
  EXPECT_EQ(printout.lastPageText, CStringW(u"to 5 of"));
  EXPECT_EQ(printout.deviceText, uitest::W("PDF on " + path));
  EXPECT_EQ(ShownAbortDialog(), nullptr);
  EXPECT_EQ(OWL::TPrinter::GetUserAbort(), nullptr);
  // Nothing came out, and no spool file was left behind.
  EXPECT_EQ(FilesIn(dir.File("")), std::vector<std::string>{});

  // A file that was there before stays as it was.
  {
    std::ofstream(path) << "earlier statement";
  }
  CancellingPrintout again(1);
  EXPECT_FALSE(printer.Print(nullptr, again, false));
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "earlier statement");
  EXPECT_EQ(FilesIn(dir.File("")), std::vector<std::string>{"cancelled.pdf"});

  // A job that is not cancelled replaces it with every page.
  const std::filesystem::perms earlierPermissions = std::filesystem::status(path).permissions();
  CancellingPrintout whole(0);
  EXPECT_TRUE(printer.Print(nullptr, whole, false));
  EXPECT_EQ(PdfPageCount(path), 5);
  EXPECT_EQ(FilesIn(dir.File("")), std::vector<std::string>{"cancelled.pdf"});
  // It keeps the permissions of the file it replaced (not the spool file's
  // private ones).
  EXPECT_EQ(std::filesystem::status(path).permissions(), earlierPermissions);
}

// Most desktops have no printer: the application's printer is then a PDF
// file on the locale's paper, and printing asks where to put it.
TEST(Printing, WithoutAnyPrinterPrintsIntoTheChosenPdfFile) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
  uitest::ScratchDir dir("no_printer");
  PrinterN printer;
  EXPECT_EQ(printer.GetDeviceName(), CStringW(u"PDF"));
  EXPECT_TRUE(printer.NeedsOutputFile());
  int widthMm = 0;
  int heightMm = 0;
  ASSERT_TRUE(sys::ReadLocalePaperSize(nullptr, widthMm, heightMm));
  TPrinterDevice device(&printer);
  const FloatSize paper = GetPrinterPageSize(&device, false);
  EXPECT_NEAR(paper.width, widthMm * 72 / 25.4, 1.0);
  EXPECT_NEAR(paper.height, heightMm * 72 / 25.4, 1.0);

  uitest::ReportSheet sheet;
  auto doc = uitest::TableReport(60);
  ReportExporterToolBox toolBox(doc.get(), &sheet.sheet);
  toolBox.SetFileName(uitest::W(dir.File("books.Transactions")));
  DesktopExportUi ui;
  MessageRecorder dialogs;
  // Cancel of the file question prints nothing, as the print dialog's, and
  // says so: nothing was printed.
  EXPECT_FALSE(ui.Print(toolBox, nullptr, &printer, false, -1));
  EXPECT_EQ(dialogs.fileQuestions, std::vector<std::string>{dir.File("books.Transactions.pdf")});
  EXPECT_EQ(FilesIn(dir.File("")), std::vector<std::string>{});

  dialogs.fileAnswer = dir.File("statement.pdf");
  EXPECT_TRUE(ui.Print(toolBox, nullptr, &printer, false, -1));
  EXPECT_GE(PdfPageCount(dir.File("statement.pdf")), 2);
  EXPECT_EQ(FilesIn(dir.File("")), std::vector<std::string>{"statement.pdf"});
  EXPECT_TRUE(dialogs.messages.empty());
  // The file was for that job: the next one asks again.
  EXPECT_TRUE(printer.NeedsOutputFile());
  EXPECT_EQ(printer.GetOutputFile(), CStringW());
}

// The locale settings of the environment, set for a test and put back after it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> settings) {
    for (const auto& [name, value] : settings) {
      const char* old = std::getenv(name);
      m_saved.push_back({name, old != nullptr, old ? old : ""});
      if (value != nullptr)
        ::setenv(name, value, 1);
      else
        ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    for (const Saved& saved : m_saved) {
      if (saved.had)
        ::setenv(saved.name.c_str(), saved.value.c_str(), 1);
      else
        ::unsetenv(saved.name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name;
    bool had;
    std::string value;
  };
  std::vector<Saved> m_saved;
};

// Without any printer a report whose style sheet names no paper is printed on
// the paper of the locale's LC_PAPER: Letter in the United States, A4 in
// Germany. Every page has that size, every word is inside the sheet's margins
// and no row is cut at the bottom: the table's last row is printed.
TEST(Printing, WithoutAnyPrinterAReportIsPrintedOnTheLocalesPaper) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
  struct Case {
    const char* locale;
    double width, height;  // points
  };
  // The printer's paper is measured in whole points: A4 is 595 x 842.
  const Case cases[] = {{"en_US.UTF-8", 612, 792}, {"de_DE.UTF-8", 595, 842}};
  constexpr double kMargin = 20 * 72 / 25.4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    uitest::ScratchDir dir("locale_paper");
    const std::string path = dir.File("printed.pdf");
    ScopedEnvironment environment({{"LC_ALL", nullptr}, {"LC_PAPER", c.locale}});
    PrinterN printer;
    printer.SetOutputFile(uitest::W(path));
    TPrinterDevice device(&printer);
    ASSERT_TRUE(InstallReportUi());
    IPrinterDevice* installed = SetAppPrinterDevice(&device);
    Report::CssStyleSheet sheet;
    sheet.ParseText(u"@page { margin: 20mm } td { padding: 2pt } p.title { font-weight: bold; font-size: 14pt }");
    auto doc = uitest::TableReport(60);
    bool printed = false;
    {
      ReportExporterToolBox toolBox(doc.get(), &sheet);
      printed = toolBox.Run(ReportExporterToolBox::ActionPrint, nullptr, &printer, nullptr);
    }
    SetAppPrinterDevice(installed);
    UninstallReportUi();
    ASSERT_TRUE(printed);

    std::string info;
    pdftest::RunTool({"pdfinfo", "-f", "1", "-l", "999", path}, info);
    const std::regex sizeLine(R"(Page +[0-9]+ size: +([0-9.]+) x ([0-9.]+) pts)");
    int pages = 0;
    for (auto it = std::sregex_iterator(info.begin(), info.end(), sizeLine); it != std::sregex_iterator(); ++it) {
      ++pages;
      EXPECT_NEAR(std::stod((*it)[1]), c.width, 0.01) << info;
      EXPECT_NEAR(std::stod((*it)[2]), c.height, 0.01) << info;
    }
    EXPECT_GE(pages, 2) << info;
    EXPECT_EQ(pages, PdfPageCount(path));

    std::string boxes;
    pdftest::RunTool({"pdftotext", "-bbox", path, "-"}, boxes);
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<std::string> accounts;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it) {
      const std::string text = (*it)[5];
      EXPECT_GE(std::stod((*it)[1]), kMargin - 1) << text;
      EXPECT_GE(std::stod((*it)[2]), kMargin - 1) << text;
      EXPECT_LE(std::stod((*it)[3]), c.width - kMargin + 1) << text;
      EXPECT_LE(std::stod((*it)[4]), c.height - kMargin + 1) << text;
      auto next = std::next(it);
      if (text == "Account" && next != std::sregex_iterator()) accounts.push_back((*next)[5]);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) expected.push_back(std::to_string(1000 + i));
    EXPECT_EQ(accounts, expected);
  }
}

// The desktop's export with the layout's progress box answered with Cancel.
class CancelledLayoutUi : public DesktopExportUi {
 public:
  int RunProgressBox(OutFilterThread& thread, const CStringW& title, const CStringW& text) override {
    ++boxes;
    return DesktopExportUi::RunProgressBox(thread, title, text) == IExportUi::kFinished && !cancel
               ? IExportUi::kFinished
               : 0;
  }
  bool cancel = true;
  int boxes = 0;
};

// The answer of a print says whether the job went out: a Cancel of the
// progress box, of the file question or of the print dialog answers false,
// and the tool box does not count the document as sent out (the reminders
// book their transactions only for letters that went out).
TEST(Printing, CancelledPrintAnswersNotPrinted) {
  uitest::ScratchDir dir("cancelled_answer");
  const std::string path = dir.File("printed.pdf");
  uitest::ReportSheet sheet;
  auto doc = uitest::TableReport(5);
  PrinterN printer;
  printer.SetOutputFile(uitest::W(path));
  CancelledLayoutUi ui;
  IExportUi* previous = SetExportUi(&ui);
  ReportExporterToolBox toolBox(doc.get(), &sheet.sheet);
  EXPECT_FALSE(toolBox.Run(ReportExporterToolBox::ActionPrint, nullptr, &printer, nullptr));
  EXPECT_EQ(ui.boxes, 1);
  EXPECT_FALSE(toolBox.HasSentOut());
  EXPECT_EQ(FilesIn(dir.File("")), std::vector<std::string>{});
  // The same job not cancelled goes out.
  ui.cancel = false;
  EXPECT_TRUE(toolBox.Run(ReportExporterToolBox::ActionPrint, nullptr, &printer, nullptr));
  EXPECT_TRUE(toolBox.HasSentOut());
  EXPECT_EQ(PdfPageCount(path), 1);
  SetExportUi(previous);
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

// The box's lines start at one left edge, and every line holds its text
// with four-digit page numbers and a long printer name.
TEST(Printing, ProgressWindowLinesStartAlignedAndFit) {
  uitest::ScratchDir dir("abortlayout");
  PrinterN printer;
  printer.SetOutputFile(uitest::W(dir.File("job.pdf")));
  OWL::TPrintDC dc(printer);
  TPrinterAbortDlgN dialog(nullptr, TPrinterAbortDlgN::kTemplate, CStringW(u"Enhanced balance sheet"),
                           CStringW(u"Office printer 2"), CStringW(u"/tmp/job.pdf"), &dc);
  ASSERT_TRUE(dialog.Create());
  dialog.GetDlgItem(TPrinterAbortDlgN::kPage)->SendMessage(WM_SETNUMBER, 1840, 0);
  dialog.GetDlgItem(TPrinterAbortDlgN::kToPage)->SendMessage(WM_SETNUMBER, 7550, 0);
  const auto widget = [&dialog](unsigned id) { return OWL::WidgetOf(dialog.GetDlgItem(id)); };
  const int left = widget(TPrinterAbortDlgN::kPage)->geometry().left();
  for (unsigned id : {TPrinterAbortDlgN::kTitle, TPrinterAbortDlgN::kDevice}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(widget(id)->geometry().left(), left);
  }
  for (unsigned id : {TPrinterAbortDlgN::kPage, TPrinterAbortDlgN::kToPage, TPrinterAbortDlgN::kTitle,
                      TPrinterAbortDlgN::kDevice}) {
    SCOPED_TRACE(id);
    const QString text = OWL::ToQString(dialog.GetDlgItemText(id));
    EXPECT_LE(widget(id)->fontMetrics().horizontalAdvance(text), widget(id)->width()) << text.toStdString();
  }
  // "to" follows the page on its line.
  EXPECT_GT(widget(TPrinterAbortDlgN::kToPage)->geometry().left(), widget(TPrinterAbortDlgN::kPage)->geometry().left());
  EXPECT_EQ(widget(TPrinterAbortDlgN::kToPage)->geometry().top(), widget(TPrinterAbortDlgN::kPage)->geometry().top());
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
      {"%s on %s", "PDF", "", "PDF"},
      {"%s an %s", "", "lpt", " an lpt"},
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
