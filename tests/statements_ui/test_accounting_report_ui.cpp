// The accounting report as a user meets it: File > New makes an accounting
// report file, its groups are entered and the file saved and closed; then
// "Accounting report..." in the double-entry book's window, kind "External
// accounting report" with that file, shows the protected result table in
// the window under the file's groups, and its print preview opens.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/reportfile/ContProsp1.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/ui/DocumentUi.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/sys/WindowMessages.h"
#include "report/DocView.h"
#include "report/ui/ReportPrintOut.h"
#include "report/ui/ReportUi.h"
#include "report/ui/TApxPreviewWin.h"
#include "reportparams/ui/PPCD_Prospetto.h"
#include "shell/CommandIds.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TLPropertySheet.h"
#include "statements/ui/StatementsUi.h"

namespace {

// Turns the program's wide strings into UTF-8, so that gtest compares and prints them as
// std::string; ReportUiW goes the other way for what the tests enter.
std::string ReportUiText(const CStringWBase& text) { return text.ToStdUtf8(); }
CStringW ReportUiW(const char* text) { return CStringW::FromStdUtf8(text); }

// Works both as the readiness test and as the lookup in the steps of NewReportFile. The title has
// to match exactly, and null comes back while no modal widget is up, while it is still hidden, or
// while another dialog is in front.
QWidget* VisibleModal(const char* title) {
  QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr && modal->isVisible() && modal->windowTitle() == title ? modal : nullptr;
}

// The text is compared with its mnemonic ampersand, so a button reading plain "OK" is not found
// and nothing is clicked. It returns right after the click, because the click can close the dialog
// whose buttons are being walked.
void ClickOk(QWidget* dialog) {
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
    if (button->text() == "&OK") {
      button->click();
      return;
    }
  }
}

// "[group] description", "account description", the description, or "-".
std::string ReportUiLabel(const Riga& row) {
  const std::string group = ReportUiText(row.GetField(acc::account::kGroup));
  const std::string account = ReportUiText(row.GetField(acc::account::kAccount));
  const std::string description = ReportUiText(row.GetField(acc::account::kDescription));
  if (!group.empty()) return "[" + group + "] " + description;
  if (!account.empty()) return account + " " + description;
  return description.empty() ? "-" : description;
}

// Builds a small double-entry book on disk, then starts the application with that book on its
// command line, so a test begins with one document, one window and an unedited file. If an ASSERT
// in SetUp fails, gtest skips the test body but still runs TearDown, which therefore has to cope
// with a null app.
class AccountingReportUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetFileKindMaker hands back the maker registered until now. Both are taken before the
    // Install calls, so that TearDown restores the state from before the fixture.
    m_previousDoubleEntry = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    m_previousReportFile = SetFileKindMaker(FileKindClass::kContProsp1, nullptr);
    InstallDoubleEntryKind();
    InstallReportFileKind();
    InstallDocumentUi();
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallStatementsUi());
    InstallGridUi();
    ASSERT_TRUE(InstallReportUi());
    bookPath = home.Root() + "/books.ac2";
    {
      // The book is built without any window, straight through the document classes, and reaches
      // the application as a saved file.
      DatiNuovaCartella params(TipoCartella(100, 100, 100));
      params.language = 0;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      auto& kind = *dynamic_cast<ContDoppia*>(document->GetAction());
      kind.GetBaseData().DataInizio = ReportUiW("20260101");
      kind.GetBaseData().DataFine = ReportUiW("20261231");
      RigaList& accounts = kind.GetAccounts()->GetRows();
      // Starts from an empty chart, as the label list expected by the report test holds for
      // exactly these accounts.
      accounts.RemoveAll();
      // Account, description, BClass, the book's own group and the report
      // file's group (Gr1).
      const char* chart[][5] = {
          {"1000", "Cash", "1", "1", "LIQ"},     {"1020", "Bank", "1", "1", "LIQ"},
          {"2800", "Capital", "2", "2", "EQU"},  {"", "Assets", "", "", ""},
          {"3000", "Sales", "4", "4", "INC"},
      };
      // Empty strings leave their field unset, except for the description. The "Assets" line thus
      // becomes a row with a description alone; having no account and no group, it does not appear
      // among the expected report labels.
      for (const auto& line : chart) {
        Riga row;
        if (*line[0]) row.SetField(acc::account::kAccount, ReportUiW(line[0]));
        row.SetField(acc::account::kDescription, ReportUiW(line[1]));
        if (*line[2]) row.SetField(dbl::account::kBClass, ReportUiW(line[2]));
        if (*line[3]) row.SetField(acc::account::kGr, ReportUiW(line[3]));
        if (*line[4]) row.SetField(dbl::account::kGr1, ReportUiW(line[4]));
        accounts.AppendRow(row, true);
      }
      RigaList& transactions = kind.GetTransactions()->GetRows();
      transactions.RemoveAll();
      // The two postings debit 7000.00 to account 1000 and 450.00 to account 1020. Both accounts
      // carry LIQ in kGr1, so that group has to show 7450.00 in the report.
      Riga capital;
      capital.SetField(dbl::trans::kDate, ReportUiW("20260105"));
      capital.SetField(dbl::trans::kAccountDebit, ReportUiW("1000"));
      capital.SetField(dbl::trans::kAccountCredit, ReportUiW("2800"));
      capital.SetField(dbl::trans::kAmount, ReportUiW("7000.00"));
      transactions.AppendRow(capital, true);
      Riga sale;
      sale.SetField(dbl::trans::kDate, ReportUiW("20260110"));
      sale.SetField(dbl::trans::kAccountDebit, ReportUiW("1020"));
      sale.SetField(dbl::trans::kAccountCredit, ReportUiW("3000"));
      sale.SetField(dbl::trans::kAmount, ReportUiW("450.00"));
      transactions.AppendRow(sale, true);
      // The rows went directly into the row lists rather than through cell edits, so the recheck
      // comes after both tables are filled and before the file is written.
      kind.RecheckAll();
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(bookPath), true, false));
    }
    // The block above has ended, so the document that wrote the file is destroyed before the
    // application opens the same path. The book and window used by the tests are the ones the
    // application itself loaded.
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", bookPath});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
    book = GetListaCartelle()->GetDocumentAt(0);
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
  }
  void TearDown() override {
    // The application goes first, while the installed user interface parts it works with are still
    // in place; those are then removed in the reverse order of SetUp. The book and window pointers
    // must not be used after this.
    app.reset();
    UninstallReportUi();
    UninstallGridUi();
    UninstallStatementsUi();
    UninstallAccountingUi();
    UninstallDocumentUi();
    SetFileKindMaker(FileKindClass::kContProsp1, m_previousReportFile);
    SetFileKindMaker(FileKindClass::kContDoppia, m_previousDoubleEntry);
  }

  // File > New, group "Other", kind "Accounting report"; the new file.
  QulCartella* NewReportFile() {
    // The three steps are armed before the command is sent, since the dialogs are answered while
    // EvCommand is still running. Each waits for its own title, so they take their turns as the
    // dialogs appear.
    const auto chooser = WhenReady([] { return VisibleModal("Create new file") != nullptr; }, [] {
      QWidget* dialog = VisibleModal("Create new file");
      QListWidget* groups = nullptr;
      for (QListWidget* list : dialog->findChildren<QListWidget*>()) {
        // The list of groups is recognised by its six entries, and row 5 is the last of them. A
        // change in the number of groups has to be followed here.
        if (list->count() == 6) groups = list;
      }
      ASSERT_NE(groups, nullptr);
      groups->setCurrentRow(5);
      // The lists are searched after the group is selected, so the kinds are read as they stand
      // for that group. The loop condition skips the group list itself.
      for (QListWidget* list : dialog->findChildren<QListWidget*>()) {
        for (int i = 0; list != groups && i < list->count(); ++i) {
          if (list->item(i)->text() == "Accounting report") list->setCurrentRow(i);
        }
      }
      ClickOk(dialog);
    });
    // The outline: two decimals, then OK.
    const auto outline = WhenReady([] { return VisibleModal("Outline to create new file") != nullptr; }, [] {
      QWidget* dialog = VisibleModal("Outline to create new file");
      QLineEdit* first = nullptr;
      for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        // Picks the visible edit with the smallest top, because the order of findChildren need not
        // follow the layout on screen. With tops of 40 and 12, the one at 12 is taken.
        if (edit->isVisible() && (first == nullptr || edit->geometry().top() < first->geometry().top())) first = edit;
      }
      if (first != nullptr) first->setText("2");
      ClickOk(dialog);
    });
    // The properties of the new file, accepted as they are.
    const auto properties = WhenReady(
        [] { return VisibleModal("File and accounting properties") != nullptr; }, [] {
          QWidget* modal = VisibleModal("File and accounting properties");
          // A property sheet takes OK as a command to its window object; any other dialog with
          // this title gets a click on its button.
          if (auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(modal))) {
            sheet->EvCommand(IDOK, nullptr, 0);
          } else {
            ClickOk(modal);
          }
        });
    window->EvCommand(CommandIds::kNew, nullptr, 0);
    for (int i = 0; i < GetListaCartelle()->GetCount(); ++i) {
      QulCartella* file = GetListaCartelle()->GetDocumentAt(i);
      // The book was created as type 100, 100, 100, so asking for 100, 500 tells the new file from
      // it whatever their order in the list.
      if (file->GetType().SameKind(100, 500)) return file;
    }
    return nullptr;
  }

  // Declared before app and so destroyed after it: the folder outlives the application that has
  // files open in it.
  ScopedTempHome home;
  std::string bookPath;
  std::unique_ptr<TestApp> app;
  QulCartella* book = nullptr;
  QulDataWindow* window = nullptr;

 private:
  FileKindMaker m_previousDoubleEntry = nullptr;
  FileKindMaker m_previousReportFile = nullptr;
};

TEST_F(AccountingReportUiTest, ExternalReportFromANewLayoutFileShowsInTheWindowAndPreviews) {
  // The layout file, made with File > New and shown in its own window.
  QulCartella* layout = NewReportFile();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(GetWindowManager().GetWindowCount(), 2);
  auto* reportKind = dynamic_cast<ContProsp1*>(layout->GetAction());
  ASSERT_NE(reportKind, nullptr);
  BDTabDati* groups = reportKind->GetReportTable();
  ASSERT_EQ(groups->GetRowCount(), 1);
  // Its groups typed in: liquid funds and equity under the balance, income
  // on its own (the file's second column set of groups).
  const char* lines[][3] = {
      {"LIQ", "Liquid funds", "BAL"}, {"EQU", "Equity", "BAL"}, {"BAL", "Balance", ""},
      {"INC", "Income", ""},
  };
  RigaList more;
  // The new table has one row and there are four lines to enter, so i runs from 1 to 3 and three
  // empty rows are added.
  for (size_t i = 1; i < std::size(lines); ++i) more.AppendRow(Riga(), true);
  ASSERT_TRUE(layout->InsertRows(groups, 0, false, more, 1));
  for (int row = 0; row < static_cast<int>(std::size(lines)); ++row) {
    for (int k = 0; k < 3; ++k) {
      if (*lines[row][k] == 0) continue;
      // The third column names the group a line adds up into. LIQ and EQU name BAL, while BAL and
      // INC leave it empty and stand at the top level.
      const int column = k == 0 ? ContProsp1::kGroup : k == 1 ? ContProsp1::kDescription : ContProsp1::kGr;
      ASSERT_TRUE(groups->SetCellValue(row, column, ReportUiW(lines[row][k]))) << row << " " << k;
    }
  }
  const std::string layoutPath = home.Root() + "/layout.ac2";
  ASSERT_TRUE(layout->SaveAs(CStringW::FromStdUtf8(layoutPath), true, false));
  // Closing the layout makes the report take it from disk by name. The layout, reportKind and
  // groups pointers are finished with from here on.
  ASSERT_TRUE(GetListaCartelle()->CloseDocument(layout, true));
  ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
  // The book's window comes to the front again.
  GetWindowManager().SetActiveWindow(window);
  ASSERT_EQ(GetDataWindows()->GetActiveDataWindow(), window);

  // The report: the kind and the file chosen on the first page, then OK.
  std::string caption;
  // The sheet is recognised by its class, not its title, because the title is one of the things
  // checked. It is copied out for the check after the command; if this step never ran, caption
  // would stay empty and that check would fail.
  const auto sheetStep = WhenReady(
      [] { return dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget())) != nullptr; },
      [&] {
        auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
        caption = ReportUiText(sheet->GetWindowText());
        auto* page = dynamic_cast<PPCD_Prospetto*>(sheet->GetPage(0));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(sheet->SelectPage(0));
        // The click is delivered as the notification the page would get from the real button,
        // before the file name is entered.
        page->EvCommand(PPCD_Prospetto::kExternalReport, page->GetDlgItem(PPCD_Prospetto::kExternalReport), BN_CLICKED);
        // A bare name without a folder is enough here: the layout was saved next to the book, in
        // the same home folder.
        page->GetDlgItem(PPCD_Prospetto::kReportFile)->SetWindowText(CStringW(u"layout.ac2"));
        sheet->EvCommand(IDOK, nullptr, 0);
      });
  window->EvCommand(CommandIds::kAccountingReport, nullptr, 0);
  EXPECT_EQ(caption, "Accounting report [Favorite]");

  // The result in the same window, protected, under the file's groups; the
  // layout file is closed again.
  EXPECT_EQ(GetListaCartelle()->GetCount(), 1);
  BDTabDati* result = book->GetTable(151);
  ASSERT_NE(result, nullptr);
  ASSERT_NE(window->GetDataUnit(), nullptr);
  EXPECT_EQ(window->GetDataUnit()->GetId(), 151);
  std::vector<std::string> labels;
  for (int32_t i = 0; i < result->GetRowCount(); ++i) {
    const Riga& row = *result->GetRows().GetAt(i);
    labels.push_back(ReportUiLabel(row));
    EXPECT_EQ(row.protection, Riga::kProtected) << i;
  }
  // Accounts come before the group that totals them, and BAL follows both of its subgroups. The
  // brackets show LIQ, EQU and INC from kGr1, not the book's own groups 1, 2 and 4, which proves
  // that the file's layout was applied.
  EXPECT_EQ(labels, (std::vector<std::string>{"1000 Cash", "1020 Bank", "[LIQ] Liquid funds",
                                              "2800 Capital", "[EQU] Equity", "[BAL] Balance",
                                              "3000 Sales", "[INC] Income"}));
  CStringW balance;
  for (int32_t i = 0; i < result->GetRowCount(); ++i) {
    if (labels[static_cast<size_t>(i)] == "[LIQ] Liquid funds") {
      result->GetCellValue(i, acc::account::kBalance, balance);
    }
  }
  // 7000.00 from Cash plus 450.00 from Bank. Without a LIQ row the string would stay empty and
  // fail here too.
  EXPECT_EQ(ReportUiText(balance), "7450.00");

  // File > Print preview of the result table opens with its rows.
  int pages = 0;
  // The timer has to run before the command, because the preview is found and closed while
  // EvCommand is still busy. If no preview opens, pages stays 0 and the last check fails.
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(widget));
      // A preview that has ended can still be among the top-level widgets at the next tick;
      // skipping it avoids closing it twice.
      if (preview == nullptr || !widget->isVisible() || preview->IsEnded()) continue;
      // Read before the close command, while the preview still has its print-out.
      pages = preview->GetPrintOut()->GetLayout()->GetPageCount();
      preview->RouteCommand(CommandIds::kPreviewClose);
    }
  });
  poll.start();
  window->EvCommand(CommandIds::kPrintPreview, nullptr, 0);
  poll.stop();
  EXPECT_GE(pages, 1);
}

// OK on the sheet as it shows the options, after a look at each of its
// pages, makes the report and stores nothing: the book stays unmodified with
// no undo step. Before, it was marked modified with an undo step "Change
// Report parameters".
TEST_F(AccountingReportUiTest, OkWithoutAChangeLeavesTheBookUnmodified) {
  ASSERT_FALSE(book->IsModified());
  const size_t undoSteps = book->GetUndoHistory().GetUndoCount();
  // The digest compares the content itself, so it would catch a change that set neither the
  // modified flag nor an undo step. All three baselines are taken before the command.
  const CStringW digest = book->ContentDigest();
  int pages = 0;
  const auto sheetStep = WhenReady(
      [] { return dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget())) != nullptr; },
      [&] {
        auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
        // The counter lives outside the step, so it ends as the number of pages visited. The later
        // check for at least 4 thus also shows that the sheet really appeared.
        for (; pages < sheet->GetPageCount(); ++pages) EXPECT_TRUE(sheet->SelectPage(pages)) << pages;
        sheet->EvCommand(IDOK, nullptr, 0);
      });
  window->EvCommand(CommandIds::kAccountingReport, nullptr, 0);
  EXPECT_GE(pages, 4);
  // The result table must exist, otherwise a command that did nothing would pass the checks below.
  ASSERT_NE(book->GetTable(151), nullptr);
  EXPECT_FALSE(book->IsModified());
  EXPECT_EQ(book->GetUndoHistory().GetUndoCount(), undoSteps);
  EXPECT_TRUE(book->ContentDigest() == digest);
}

}  // namespace
