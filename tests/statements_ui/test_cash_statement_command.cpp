// The enhanced statement of a cash book as a user meets it: a generated
// income-and-expense book opened in the main window, "Enhanced statement..."
// from its table window, the six pages of its sheet, the Base page with a
// period, the preview and the statement saved as a PDF.
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../report/test_device_recorder.h"
#include "../report/test_pdf_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "report/DocView.h"
#include "report/ui/ReportPrintOut.h"
#include "report/ui/ReportUi.h"
#include "report/ui/TApxPreviewWin.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/ui/PPLC_Prospetto.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"
#include "shell/ui/TLPropertySheet.h"
#include "shell/CommandIds.h"
#include "platform/sys/WindowMessages.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLPrintPropertySheet.h"
#include "shell/ui/TLPropertyPage.h"
#include "statements/ui/Dlg_ReportSemplice2.h"
#include "statements/ui/StatementsUi.h"

namespace {

std::string CashText(const CStringWBase& text) { return text.ToStdUtf8(); }
CStringW CashW(const std::string& text) { return CStringW::FromStdUtf8(text); }

// Null when the active modal window is of another type. The preview test's poll depends on this: a
// null tells it the sheet isn't the window in front, and it goes on to look for a preview.
TLPrintPropertySheet* ActiveCashSheet() {
  return dynamic_cast<TLPrintPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
}

// Formats a yyyymmdd text in place with the same call for typed input and for expected values, so
// the tests hold under whichever date format the machine uses.
std::string LocaleDate(const char* date) {
  CStringW text(CashW(date));
  text.FormatDateLocale();
  return CashText(text);
}

// Each test starts from a cash book built in memory, saved to a temporary home and reopened
// through a started application. Expected figures throughout the tests come from the rows written
// in SetUp, so changing an amount there means recomputing them.
class CashStatementCommandTest : public ::testing::Test {
 protected:
  // The kinds and user interfaces are installed first because creating the document and opening
  // the file both go through them. A failed ASSERT leaves only SetUp: the test body is then
  // skipped, but TearDown still runs and must cope with a half-built fixture.
  void SetUp() override {
    // The maker registered before is kept so that TearDown can put it back, since the registration
    // outlives a single test.
    m_previousKind = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    InstallCashBookKind();
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallStatementsUi());
    InstallGridUi();
    path = home.Root() + "/cash.ac2";
    {
      DatiNuovaCartella params(TipoCartella(110, 100, 100));
      params.language = 0;
      params.decimals = 2;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      document->GetProperties().Intestazione1 = CashW("Garden Club");
      auto& kind = *dynamic_cast<ContBase*>(document->GetAction())->AsContCassa();
      // The accounting period is the whole of 2026. The PDF test looks for these two dates,
      // written with four-digit years, in the statement.
      kind.GetBaseData().DataInizio = CashW("20260101");
      kind.GetBaseData().DataFine = CashW("20261231");
      kind.GetBaseData().DataRegistrazioneObbligatoria = false;
      using namespace acc::account;
      RigaList& accounts = kind.GetAccounts()->GetRows();
      // The lists are emptied before filling, here and below, so the book holds exactly the rows
      // given here; the report test compares complete row lists and would fail on any extra one.
      accounts.RemoveAll();
      // The openings enter the expected closing balances: 150.00 for account 1000 and 2000.00 for
      // account 1020.
      for (const auto& [code, description, opening] :
           {std::tuple{"1000", "Cash box", "150.00"}, std::tuple{"1020", "Bank", "2000.00"}}) {
        Riga row;
        row.SetField(kAccount, CashW(code));
        row.SetField(kDescription, CashW(description));
        row.SetField(kOpening, CashW(opening));
        accounts.AppendRow(row, true);
      }
      RigaList& categories = kind.GetCategories()->GetRows();
      categories.RemoveAll();
      for (const auto& [code, description] : {std::pair{"3000", "Membership fees"}, std::pair{"4000", "Seeds"}}) {
        Riga row;
        row.SetField(kAccount, CashW(code));
        row.SetField(kDescription, CashW(description));
        categories.AppendRow(row, true);
      }
      // A year of fees and purchases, month by month.
      RigaList& transactions = kind.GetTransactions()->GetRows();
      transactions.RemoveAll();
      // Two rows a month give 24 transactions. Over the year the fees come to 12 x 120.00 =
      // 1440.00 and the seeds to 12 x 35.25 = 423.00.
      for (int month = 1; month <= 12; ++month) {
        // The month is padded to two digits to keep the yyyymmdd form: month 3 gives 20260310,
        // month 10 gives 20261010.
        const std::string date = "2026" + std::string(month < 10 ? "0" : "") + std::to_string(month) + "10";
        // The third element is the column that takes the amount, so one loop body writes both the
        // income row and the expense row, and each leaves the other amount column unset.
        for (const auto& [account, category, column, amount] :
             {std::tuple{"1020", "3000", acc::cash::kIncome, "120.00"},
              std::tuple{"1000", "4000", acc::cash::kExpenses, "35.25"}}) {
          Riga row;
          row.SetField(acc::trans::kDate, CashW(date));
          row.SetField(acc::cash::kAccount, CashW(account));
          row.SetField(acc::cash::kCategory, CashW(category));
          row.SetField(column, CashW(amount));
          transactions.AppendRow(row, true);
        }
      }
      // The rows went straight into the lists, so the indexes are rebuilt and the whole book
      // rechecked before it is saved.
      kind.RebuildKeyIndexes(true);
      kind.RecheckAll();
      // The document is destroyed at the end of this block, so what the tests work on is the copy
      // the application reads back from disk.
      ASSERT_TRUE(document->SaveAs(CashW(path), true, false));
    }
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    // Exactly one document and one window must be open; that makes index 0 the book just saved and
    // its table window.
    ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
    file = GetListaCartelle()->GetDocumentAt(0);
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
    // From here on relative file names resolve inside the temporary home. This is the last step of
    // SetUp, so an empty m_previousFolder tells TearDown that the folder was never changed.
    m_previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(home.Root());
  }
  // The working folder is restored before the temporary home goes away, and the application is
  // destroyed before the user interfaces and the file kind it was running with are removed.
  void TearDown() override {
    if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
    app.reset();
    // The preview tests install the report user interface in their own bodies; it is taken down
    // here, so they need no cleanup of their own even when an ASSERT ends them early.
    UninstallReportUi();
    UninstallGridUi();
    UninstallStatementsUi();
    UninstallAccountingUi();
    SetFileKindMaker(FileKindClass::kContCassa, m_previousKind);
  }

  // Declared before the application so that it is destroyed after it: members go in reverse order.
  ScopedTempHome home;
  std::string path;
  std::unique_ptr<TestApp> app;
  // Borrowed pointers into the running application, set at the end of SetUp. The fixture never
  // deletes them, and they must not be used after the application is reset.
  QulCartella* file = nullptr;
  QulDataWindow* window = nullptr;

 private:
  FileKindMaker m_previousKind = nullptr;
  std::filesystem::path m_previousFolder;
};

// The column headers take the accounting period's dates with four-digit
// years.
std::string LongYearDate(const char* date) {
  CStringW text(CashW(date));
  text.FormatDateLocaleLongYear();
  return CashText(text);
}

// Expected amounts get their thousands separators from the program's own formatting, so 1440.00 is
// looked for in the form that InsertThousands gives it.
std::string AmountShown(const char* amount) {
  CStringW text(CashW(amount));
  text.InsertThousands();
  return CashText(text);
}

// "Accounting report..." of the cash book: its sheet starts on the cash
// book's report page; OK shows the Accounts report in front, then the
// Categories report is there as well, every row protected.
TEST_F(CashStatementCommandTest, AccountingReportShowsBothReportTables) {
  OWL::TCommandEnabler enabler(CommandIds::kAccountingReport);
  window->RouteCommandEnable(enabler);
  EXPECT_TRUE(enabler.IsEnabled());
  std::vector<std::string> pages;
  // The callback is scheduled before the command is sent because the command opens a modal sheet
  // and the lines after it wait for that sheet. The callback runs meanwhile and has to close it.
  // An ASSERT inside leaves only the callback, not the test.
  const auto timer = Soon([&] {
    auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(dynamic_cast<PPLC_Prospetto*>(sheet->GetPage(0)), nullptr);
    for (int i = 0; i < sheet->GetPageCount(); ++i) pages.push_back(CashText(sheet->GetPage(i)->GetTitle()));
    sheet->EvCommand(IDOK, nullptr, 0);
  });
  window->EvCommand(CommandIds::kAccountingReport, nullptr, 0);
  // The list is filled only in the callback, so this count also shows that the sheet really came
  // up.
  EXPECT_EQ(pages.size(), 4u);
  ASSERT_NE(window->GetDataUnit(), nullptr);
  EXPECT_EQ(window->GetDataUnit()->GetId(), 151);
  for (const int id : {151, 152}) {
    BDTabDati* table = file->GetTable(id);
    ASSERT_NE(table, nullptr) << id;
    std::vector<std::string> rows;
    for (const auto& row : table->GetRows()) {
      EXPECT_EQ(row->protection, 1);
      rows.push_back(CashText(row->GetField(acc::account::kAccount)) + " " +
                     CashText(row->GetField(acc::account::kBalance)));
    }
    // Account 1000 closes at 150.00 - 423.00 = -273.00 and account 1020 at 2000.00 + 1440.00 =
    // 3440.00. Categories have no opening, so they show the bare totals, income positive and
    // expenses negative.
    EXPECT_EQ(rows, id == 151 ? (std::vector<std::string>{"1000 -273.00", "1020 3440.00"})
                              : (std::vector<std::string>{"3000 1440.00", "4000 -423.00"}))
        << id;
  }
}

// The sheet shows its six pages in order; the PDF holds the two parts, a
// category with its amount and the file's header.
TEST_F(CashStatementCommandTest, SixPagesAndThePdf) {
  std::vector<std::string> pages;
  std::string caption;
  const auto timer = Soon([&] {
    TLPrintPropertySheet* sheet = ActiveCashSheet();
    ASSERT_NE(sheet, nullptr);
    caption = CashText(sheet->GetWindowText());
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
      // Every page is really selected, not just asked for its title, so a page that can't be shown
      // fails with its index.
      EXPECT_TRUE(sheet->SelectPage(i)) << i;
      pages.push_back(CashText(sheet->GetPage(i)->GetTitle()));
    }
    sheet->EvCommand(TLPrintPropertySheet::kCmPdf, nullptr, 0);
  });
  window->EvCommand(CommandIds::kEnhancedStatement, nullptr, 0);
  // The sheet names the favourite in use (the first one, made for a new file).
  EXPECT_EQ(caption, "Enhanced statement [Favorite]");
  ASSERT_EQ(pages.size(), 6u);
  EXPECT_EQ(pages[0], "Base");
  EXPECT_EQ(pages[3], "Margins");
  // The expected name joins the book's name without its extension and the statement's title:
  // cash.ac2 gives cash.Balance Sheet.pdf.
  const std::string pdf = home.Root() + "/cash.Balance Sheet.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  std::string info;
  // pdfinfo prints the document's metadata, so this checks the title stored in the PDF and not the
  // text on its pages.
  pdftest::RunTool({"pdfinfo", pdf}, info);
  EXPECT_NE(info.find("Balance Sheet cash"), std::string::npos) << info;
  const std::string text = pdftest::PdfLayoutText(pdf);
  // The texts are searched as substrings of the extracted layout, so their position and neighbours
  // don't matter. The amounts are the year's totals, 1440.00 for the fees and 423.00 for the
  // seeds.
  for (const std::string& shown : {std::string("Estate"), std::string("Operating result"),
                                   std::string("Membership fees"), AmountShown("1440.00"),
                                   std::string("Seeds"), AmountShown("423.00"), std::string("Garden Club"),
                                   LongYearDate("20260101"), LongYearDate("20261231")}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  }
  // The options stay as the file's favourites.
  EXPECT_NE(CashText(ListaPreferiti::GetDocumentText(file, CashW("ReportEnhancedSemplice"))).find("ReportSempliceOpzioni2"),
            std::string::npos);
}

// The Base page shows and stores the period texts while a period is
// chosen, and a new period rewrites them; the previous-year and budget
// controls are disabled meanwhile.
TEST_F(CashStatementCommandTest, BasePageFollowsThePeriod) {
  // Filled in a fixed order that the checks below index: 0 to 2 are the header and both dates
  // after the first period, 3 is the header after a page change, 4 to 6 are the three fields after
  // the second period.
  std::vector<std::string> shown;
  // Starts as true so that the final EXPECT_FALSE can't pass unless the callback has read the
  // control.
  bool previousEnabled = true;
  const auto timer = Soon([&] {
    TLPrintPropertySheet* sheet = ActiveCashSheet();
    ASSERT_NE(sheet, nullptr);
    auto* base = dynamic_cast<Dlg_ReportSemplice2*>(sheet->GetPage(0));
    ASSERT_NE(base, nullptr);
    // Typed before any period is chosen; the first period must replace it.
    SetDlgItemString(base, Dlg_ReportSemplice2::kHeader4, CashW("Year 2026"));
    auto* period = dynamic_cast<PP_SelezionaPeriodo*>(sheet->GetPage(1));
    ASSERT_NE(period, nullptr);
    // Sets a period the way a user would, then returns to the Base page and records its three
    // fields. The page change matters: the fields are read only after the period page has been
    // left and the Base page shown again.
    const auto choose = [&](const char* begin, const char* end) {
      ASSERT_TRUE(sheet->SelectPage(1));
      // Setting the check marks from code is not a click, so both buttons are set by hand and the
      // click notification is then sent to the page separately.
      CheckDlgItem(period, PP_SelezionaPeriodo::kAll, false);
      CheckDlgItem(period, PP_SelezionaPeriodo::kSelected, true);
      period->EvCommand(PP_SelezionaPeriodo::kSelected, period->GetDlgItem(PP_SelezionaPeriodo::kSelected), BN_CLICKED);
      SetDlgItemString(period, PP_SelezionaPeriodo::kBegin, CashW(LocaleDate(begin)));
      SetDlgItemString(period, PP_SelezionaPeriodo::kEnd, CashW(LocaleDate(end)));
      ASSERT_TRUE(sheet->SelectPage(0));
      for (unsigned id : {Dlg_ReportSemplice2::kHeader4, Dlg_ReportSemplice2::kInitialDate,
                          Dlg_ReportSemplice2::kFinalDate}) {
        shown.push_back(CashText(GetDlgItemString(base, id)));
      }
    };
    choose("20260101", "20260331");
    previousEnabled = base->GetDlgItem(Dlg_ReportSemplice2::kPreviousYearHeader)->IsWindowEnabled();
    // A text typed for the period stays while the period does.
    SetDlgItemString(base, Dlg_ReportSemplice2::kHeader4, CashW("First quarter"));
    // Leaves for a page other than the period page and comes back, so the Base page is shown again
    // with the period unchanged; the typed header has to survive that.
    ASSERT_TRUE(sheet->SelectPage(2));
    ASSERT_TRUE(sheet->SelectPage(0));
    shown.push_back(CashText(GetDlgItemString(base, Dlg_ReportSemplice2::kHeader4)));
    choose("20260401", "20260630");
    sheet->EvCommand(IDCANCEL, nullptr, 0);
  });
  window->EvCommand(CommandIds::kEnhancedStatement, nullptr, 0);
  // An ASSERT, because the lines below index up to 6 and must not run on a shorter list.
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[1], LocaleDate("20260101"));
  EXPECT_EQ(shown[2], LocaleDate("20260331"));
  EXPECT_NE(shown[0], "Year 2026");
  // The header's exact wording is left open; it only has to contain the first date of the period.
  EXPECT_NE(shown[0].find(shown[1]), std::string::npos) << shown[0];
  EXPECT_EQ(shown[3], "First quarter");
  EXPECT_EQ(shown[5], LocaleDate("20260401"));
  EXPECT_EQ(shown[6], LocaleDate("20260630"));
  EXPECT_NE(shown[4], "First quarter");
  EXPECT_FALSE(previousEnabled);
}

// OK ("Preview") shows the statement in the preview.
TEST_F(CashStatementCommandTest, PreviewShowsTheStatement) {
  ASSERT_TRUE(InstallReportUi());
  std::vector<std::string> texts;
  int pages = 0;
  // A repeating timer, since two windows need an answer one after the other: the sheet gets OK on
  // one tick, and the preview is read and closed on a later one.
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (TLPrintPropertySheet* sheet = ActiveCashSheet()) {
      sheet->EvCommand(IDOK, nullptr, 0);
      return;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(widget));
      // Skips windows of other types, hidden ones and a preview that has already ended, so a
      // closing preview isn't read a second time.
      if (preview == nullptr || !widget->isVisible() || preview->IsEnded()) continue;
      Report::DocView* layout = preview->GetPrintOut()->GetLayout();
      pages = layout->GetPageCount();
      // Pages are numbered from 1. Each is drawn into a fresh recorder, and the recorded texts of
      // all pages are gathered in one list.
      for (int page = 1; page <= pages; ++page) {
        ViewTest::RecordingDevice recorder;
        layout->DrawPage(recorder, page);
        for (const ViewTest::DrawnText& text : recorder.texts) texts.push_back(CStringW(text.text.c_str()).ToStdUtf8());
      }
      // The preview has to be closed from here, or the command that opened it would keep the test
      // waiting.
      preview->RouteCommand(CommandIds::kPreviewClose);
    }
  });
  poll.start();
  window->EvCommand(CommandIds::kEnhancedStatement, nullptr, 0);
  poll.stop();
  EXPECT_GE(pages, 1);
  // Compares whole drawn texts, unlike the substring search in the PDF test: a label drawn
  // together with other words would not be found.
  const auto has = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
  EXPECT_TRUE(has("Estate"));
  EXPECT_TRUE(has("Membership fees"));
  EXPECT_TRUE(has(AmountShown("1440.00")));
  EXPECT_TRUE(has("Profit"));
}

}  // namespace

#include "document/StoriaUndo.h"
#include "preview_driver.h"
#include "report/ui/PrinterN.h"
#include "shell/AppGlobals.h"

namespace {

// The enhanced statement of a cash book and the preview of its tables:
// opened, paged, zoomed, its options asked for and left, closed. The
// content digest a save would write is the same afterwards, the book
// unmodified with nothing to undo. (The statement stored its options as
// shown, "Change Report parameters", on a book without stored options.)
TEST_F(CashStatementCommandTest, PreviewLeavesTheBookAsItWas) {
  ASSERT_TRUE(InstallReportUi());
  ASSERT_NE(GetAppPrinter(), nullptr);
  // Sends printer output to a file in the temporary home, so the test depends on no real device.
  GetAppPrinter()->SetOutputFile(CashW(home.Root() + "/printer.pdf"));
  // The four runs, two commands each with and without the options, share one open book. The digest
  // and the unmodified state are checked anew before each run, so a change left by one can't pass
  // unnoticed into the next.
  for (const unsigned command : {CommandIds::kEnhancedStatement, CommandIds::kPrintPreview}) {
    for (const bool setup : {false, true}) {
      SCOPED_TRACE(std::to_string(command) + (setup ? " setup" : " close"));
      const CStringW digest = file->ContentDigest();
      ASSERT_TRUE(digest.HasText());
      ASSERT_FALSE(file->IsModified());
      EXPECT_EQ(previewtest::PreviewPagedZoomedAndClosed(*window, command, setup), 1);
      EXPECT_TRUE(file->ContentDigest() == digest);
      EXPECT_FALSE(file->IsModified());
      EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u) << file->GetUndoHistory().GetUndoName();
    }
  }
}

}  // namespace
