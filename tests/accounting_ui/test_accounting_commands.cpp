// The accounting commands in the program: a cash book opened in the main
// window offers its two menus from the language module, and a command given
// to its table window goes through the kind's command table to the dialog
// registered for it.
#include <QApplication>
#include <QKeyEvent>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ui/DlgBloccaRegistrazioni.h"
#include "accounting/ui/Dlg_CopiaConta.h"
#include "accounting/ui/AccountingUi.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/BDTabDati.h"
#include "document/FileInfoBuilder.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/owl/TMenu.h"
#include "shell/CommandIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/Dlg_AggiornaSaldiApertura.h"
#include "shell/ui/FileDialogData.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TLPropertySheet.h"
#include "../common/TestText.h"

namespace {

using testtext::Text;

// One call of a replaced dialog. The kind is kept only to compare its address with that of the
// open file; nothing here owns it.
struct Ran {
  unsigned command;
  ContBase* kind;
};

// The dialogs are registered as plain functions, which cannot capture a test's variables, so they
// report through this shared list. It outlives a single test, which is why Open clears it.
std::vector<Ran>& RanDialogs() {
  static std::vector<Ran> ran;
  return ran;
}

// Records the account cards command whatever command it is registered for. Where it stands in for
// the VAT report, only the enabling of the item is checked.
void CardsDialog(ContBase& kind) { RanDialogs().push_back({CommandIds::kAccountCards, &kind}); }
void LockDialog(ContBase& kind) { RanDialogs().push_back({CommandIds::kLockTransactions, &kind}); }

// The menu's items as "id text" lines, "-" for a separator.
std::vector<std::string> Items(const OWL::TMenu& menu) {
  std::vector<std::string> items;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    // A separator has no command of its own and answers id 0.
    const unsigned id = menu.GetMenuItemID(i);
    items.push_back(id == 0 ? "-" : std::to_string(id) + " " + Text(menu.GetMenuString(i, MF_BYPOSITION)));
  }
  return items;
}

// A saved cash book (or income-and-expense file) opened in the main window
// with the accounting and grid user interfaces.
class AccountingCommandsTest : public ::testing::Test {
 protected:
  void Open(const TipoCartella& type) {
    RanDialogs().clear();
    // Takes out the current maker and remembers it for TearDown. The cash book's own maker must be
    // installed before the document is created, because the file type is turned into a document
    // through it.
    m_previousKind = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    InstallCashBookKind();
    // Installing is refused while the user interface is already installed, so this also shows that
    // the previous test removed it.
    ASSERT_TRUE(InstallAccountingUi());
    // The plain view of a table (the grid's own view is not needed here).
    m_previousViews = SetDataViewMaker(
        [](QulDataUnit& unit, QulDataWindow& shown) -> QulDataView* { return new QulDataView(&unit, &shown); });
    InstallGridUi();
    path = home.Root() + "/books.ac2";
    {
      // The inner block ends the life of this document before the program starts. The tests then
      // work on the copy the main window loads from disk, not on the one built here.
      DatiNuovaCartella params(type);
      params.language = 0;
      params.decimals = 2;
      std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->InitNewFile());
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    // The path is given as a command-line argument, so the file is opened by the program's normal
    // start.
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
    // The pointers to the file, the kind and the window are borrowed from the running program and
    // are valid only until TearDown resets app.
    file = GetListaCartelle()->GetDocumentAt(0);
    kind = dynamic_cast<ContCassa*>(file->GetAction());
    ASSERT_NE(kind, nullptr);
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
    ASSERT_NE(window->GetView(), nullptr);
  }
  void TearDown() override {
    // The program goes first: its windows and documents still use the views, dialogs and kind that
    // the next lines take out. Both replaced dialogs are cleared as well, so no test function
    // stays registered for the following test.
    app.reset();
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
    SetAccountingCommandDialog(CommandIds::kAccountCards, nullptr);
    SetAccountingCommandDialog(CommandIds::kLockTransactions, nullptr);
    UninstallAccountingUi();
    SetFileKindMaker(FileKindClass::kContCassa, m_previousKind);
  }
  bool Enabled(unsigned id) {
    // Asks the way a menu does: the enabler travels from the table window along the command route,
    // and whoever handles the command sets its state.
    OWL::TCommandEnabler enabler(id);
    window->RouteCommandEnable(enabler);
    return enabler.IsEnabled();
  }

  // Declared before app, so the temporary folder is removed only after the program that has a file
  // open in it is gone.
  ScopedTempHome home;
  std::string path;
  std::unique_ptr<TestApp> app;
  QulCartella* file = nullptr;
  ContCassa* kind = nullptr;
  QulDataWindow* window = nullptr;

 private:
  // What was registered before Open, put back by TearDown so that other tests in the same process
  // find their own makers.
  FileKindMaker m_previousKind = nullptr;
  DataViewMaker m_previousViews = nullptr;
};

}  // namespace

TEST_F(AccountingCommandsTest, CashBookMenusComeFromTheLanguageModule) {
  Open(TipoCartella(130, 100, 100));
  const std::vector<std::string> first{
      "5013 Account/Category &Cards...",
      "5017 &Journal by period...",
      "-",
      "2260 Recalculate &balance and totals\bF9",
      "2261 &Recheck accounting\bShift+F9",
      "5018 Search for transaction &difference",
      "-",
      "5011 &Enhanced statement...",
      "5012 &Accounting report...",
      "-",
      "5004 &VAT/Sales tax report...",
      "-",
      "5019 &Import  to accounting...",
  };
  const std::vector<std::string> second{
      "5002 &Sort transactions by date",
      "5003 S&how expiry dates",
      "5010 Recurring &transactions",
      "-",
      "5021 &Add link...",
      "5022 &Open link",
      "5023 &Remove link",
      "-",
      "5000 Loc&k transactions...",
      "5001 &Unlock transactions...",
      "-",
      "5015 Create &New Year...",
      "5016 Updat&e opening balances...",
  };
  // The kind only names the menu ids. The items are read by loading those ids from the language
  // module, which is why the income-and-expense menus can be checked further down with a cash book
  // open.
  ASSERT_EQ(kind->GetMenuId(0), 7010);
  ASSERT_EQ(kind->GetMenuId(1), 7011);
  EXPECT_EQ(Items(OWL::TMenu(nullptr, 7010)), first);
  EXPECT_EQ(Items(OWL::TMenu(nullptr, 7011)), second);
  EXPECT_EQ(Text(GetResString(kind->GetMenuTitleId(0))), "Cash&1");
  EXPECT_EQ(Text(GetResString(kind->GetMenuTitleId(1))), "Cash&2");
  EXPECT_EQ(Text(GetResString(kind->GetMenuTitleId(2))), "Cash&3");

  // The income-and-expense menus differ only in the report item.
  std::vector<std::string> income = first;
  // Index 8 counts the separators too: it is the 5012 item, after two separators and six other
  // commands.
  income[8] = "5012 &Accounting reports...";
  EXPECT_EQ(Items(OWL::TMenu(nullptr, 7012)), income);
  EXPECT_EQ(Items(OWL::TMenu(nullptr, 7013)), second);
}

TEST_F(AccountingCommandsTest, IncomeExpenseMenusAndTitles) {
  Open(TipoCartella(110, 100, 100));
  EXPECT_EQ(kind->GetMenuId(0), 7012);
  EXPECT_EQ(kind->GetMenuId(1), 7013);
  // Id 0 means there is no third menu, although a title for it exists.
  EXPECT_EQ(kind->GetMenuId(2), 0);
  EXPECT_EQ(Text(GetResString(kind->GetMenuTitleId(0))), "Simple&1");
  EXPECT_EQ(Text(GetResString(kind->GetMenuTitleId(1))), "Simple&2");
  EXPECT_EQ(Text(GetResString(kind->GetMenuTitleId(2))), "Simple&3");
}

TEST_F(AccountingCommandsTest, CommandsOfTheTableWindowReachTheirDialogs) {
  Open(TipoCartella(130, 100, 100));
  // The account cards come with a dialog of their own, replaced here.
  EXPECT_NE(SetAccountingCommandDialog(CommandIds::kAccountCards, &CardsDialog), nullptr);
  // Both commands now lead to recording functions. A real dialog would be modal and would hold up
  // the test at the next EvCommand.
  SetAccountingCommandDialog(CommandIds::kLockTransactions, &LockDialog);

  window->EvCommand(CommandIds::kAccountCards, nullptr, 0);
  window->EvCommand(CommandIds::kLockTransactions, nullptr, 0);
  // A command whose dialog is not registered does nothing.
  window->EvCommand(CommandIds::kExportAccounting, nullptr, 0);
  ASSERT_EQ(RanDialogs().size(), 2u);
  EXPECT_EQ(RanDialogs()[0].command, CommandIds::kAccountCards);
  // The dialog receives the kind of the file shown in the window, the same object the fixture
  // found through the document.
  EXPECT_EQ(RanDialogs()[0].kind, kind);
  EXPECT_EQ(RanDialogs()[1].command, CommandIds::kLockTransactions);

  // Taken out, the dialog runs no more; the previous one is answered.
  EXPECT_EQ(SetAccountingCommandDialog(CommandIds::kAccountCards, nullptr), &CardsDialog);
  window->EvCommand(CommandIds::kAccountCards, nullptr, 0);
  EXPECT_EQ(RanDialogs().size(), 2u);

  // The enabling of the kind's commands reaches the window's menus.
  EXPECT_TRUE(Enabled(CommandIds::kLockTransactions));
  // There is nothing to unlock until the base data holds a lock date, and the VAT report is off
  // because this type of file has no VAT.
  EXPECT_FALSE(Enabled(CommandIds::kUnlockTransactions));
  EXPECT_FALSE(Enabled(CommandIds::kVatReport));
  // Writing the date straight into the base data is enough: the state is worked out at each
  // request and not stored with the menu.
  kind->GetBaseData().BloccoRegistrazioni_ActualDate = CStringW(u"20240630");
  EXPECT_TRUE(Enabled(CommandIds::kUnlockTransactions));
}

// F9 and Shift+F9, the keys the menus and the status messages name, run the
// two recalculations from the table window.
TEST_F(AccountingCommandsTest, F9AndShiftF9KeysRecalculateAndRecheck) {
  Open(TipoCartella(130, 100, 100));
  // A category and a sale typed in; then their totals and running balance
  // spoiled past the change hooks.
  BDTabDati* categories = kind->GetCategories();
  BDTabDati* transactions = kind->GetTransactions();
  // The values go in through SetCellValue, which runs the change hooks as typing does. The
  // category must exist before the sale names it, so that the 80 can be added to its total.
  ASSERT_TRUE(categories->SetCellValue(0, acc::account::kAccount, CStringW(u"S")));
  ASSERT_TRUE(transactions->SetCellValue(0, acc::trans::kDate, CStringW(u"20240105")));
  ASSERT_TRUE(transactions->SetCellValue(0, acc::cash::kCategory, CStringW(u"S")));
  ASSERT_TRUE(transactions->SetCellValue(0, acc::cash::kIncome, CStringW(u"80")));
  Riga& category = *categories->GetRows().GetAt(0);
  Riga& sale = *transactions->GetRows().GetAt(0);
  // Confirms that the hooks have filled the total; without this the recalculation below could not
  // be told from a first calculation.
  ASSERT_EQ(Text(category.GetField(acc::account::kDebit)), "80.00");
  // SetField writes the value alone, without hooks, so both wrong amounts stay until a
  // recalculation replaces them.
  category.SetField(acc::account::kDebit, CStringW(u"1.00"));
  sale.SetField(acc::cash::kBalance, CStringW(u"1.00"));

  window->SetFocus();
  // Focus arrives through the event loop, so the test waits for it. Keys sent earlier would go to
  // another widget or to none.
  ASSERT_TRUE(PumpUntil([this] { return OWL::TWindow::GetFocus() == window; }));
  const auto key = [](Qt::KeyboardModifiers modifiers) {
    // The key goes to the widget that has the focus, as a real one would, and the window's
    // shortcut handling must pick it up from there. sendEvent delivers at once and does not take
    // ownership, so the events can live on the stack.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F9, modifiers);
    QApplication::sendEvent(target, &release);
  };
  // F9 writes the running balance again; the totals stay as they were.
  key(Qt::NoModifier);
  EXPECT_EQ(Text(sale.GetField(acc::cash::kBalance)), "80.00");
  // The wrong 1.00 is still there, which tells the two keys apart: F9 leaves the category totals
  // alone.
  EXPECT_EQ(Text(category.GetField(acc::account::kDebit)), "1.00");
  // Shift+F9 replays the rows into the totals.
  key(Qt::ShiftModifier);
  EXPECT_EQ(Text(category.GetField(acc::account::kDebit)), "80.00");
}

TEST_F(AccountingCommandsTest, InstallingTwiceIsRefusedAndUninstallPutsBackTheHost) {
  Open(TipoCartella(130, 110, 100));
  EXPECT_FALSE(InstallAccountingUi());
  // A file with VAT: the VAT report and the cards come with the accounting
  // user interface. Taken out, the items are greyed rather than doing
  // nothing; with a dialog they are enabled.
  EXPECT_TRUE(Enabled(CommandIds::kVatReport));
  EXPECT_TRUE(Enabled(CommandIds::kAccountCards));
  // The call answers the dialog it takes out. Not null here means that installing the user
  // interface had registered one.
  EXPECT_NE(SetAccountingCommandDialog(CommandIds::kVatReport, nullptr), nullptr);
  EXPECT_NE(SetAccountingCommandDialog(CommandIds::kAccountCards, nullptr), nullptr);
  EXPECT_FALSE(Enabled(CommandIds::kVatReport));
  EXPECT_FALSE(Enabled(CommandIds::kAccountCards));
  SetAccountingCommandDialog(CommandIds::kVatReport, &CardsDialog);
  EXPECT_TRUE(Enabled(CommandIds::kVatReport));
  SetAccountingCommandDialog(CommandIds::kVatReport, nullptr);
  SetAccountingCommandDialog(CommandIds::kAccountCards, &CardsDialog);
  EXPECT_TRUE(Enabled(CommandIds::kAccountCards));
  // Uninstalling also drops the dialog set just above, so the next command finds nothing to run
  // and the list stays empty.
  UninstallAccountingUi();
  window->EvCommand(CommandIds::kAccountCards, nullptr, 0);
  EXPECT_TRUE(RanDialogs().empty());
  // Installed again, so that the uninstall in TearDown has its counterpart. It brings the real
  // cards dialog back, so the recording one must be set once more before the command is given.
  EXPECT_TRUE(InstallAccountingUi());
  SetAccountingCommandDialog(CommandIds::kAccountCards, &CardsDialog);
  window->EvCommand(CommandIds::kAccountCards, nullptr, 0);
  EXPECT_EQ(RanDialogs().size(), 1u);
}

// The lock command opens its sheet over the table window; OK with the date
// typed locks the rows up to it.
TEST_F(AccountingCommandsTest, LockCommandLocksFromItsSheet) {
  Open(TipoCartella(130, 100, 100));
  // Fixes the date format, so that "31.01.2024" is read as 20240131 whatever the settings of the
  // machine.
  const ScopedLocaleInfo locale(CommaLocale());
  RigaList& rows = kind->GetTransactions()->GetRows();
  rows.RemoveAll();
  // The later date comes first, so the row to be locked is at index 1. This shows that rows are
  // chosen by date and not by position.
  for (const char16_t* date : {u"20240301", u"20240105"}) {
    Riga row;
    row.SetField(acc::trans::kDate, CStringW(date));
    row.SetField(acc::trans::kDescription, CStringW(u"Fee"));
    rows.AppendRow(row, true);
  }
  std::string caption;
  std::string proposed;
  // Set up before the command, because EvCommand returns only when the modal sheet closes. The
  // function runs inside the sheet's own event loop, and the timer object must stay alive until
  // then.
  const auto timer = Soon([&] {
    auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(sheet, nullptr);
    caption = Text(sheet->GetWindowText());
    auto* page = sheet->GetPage(0);
    proposed = Text(GetDlgItemString(page, DlgBloccaRegistrazioni_Base::kNewDate));
    SetDlgItemString(page, DlgBloccaRegistrazioni_Base::kNewDate, CStringW(u"31.01.2024"));
    sheet->PerformOk();
  });
  window->EvCommand(CommandIds::kLockTransactions, nullptr, 0);
  EXPECT_EQ(caption, "Lock transactions");
  EXPECT_EQ(proposed, "05.01.2024");  // the earliest date
  EXPECT_EQ(Text(kind->GetBaseData().BloccoRegistrazioni_ActualDate), "20240131");
  // The numbering counts locked rows: the January row gets 1 although it is second in the table,
  // and the March row, after the lock date, gets none.
  EXPECT_EQ(Text(rows.GetAt(1)->GetField(acc::trans::kLockNumber)), "1");
  EXPECT_EQ(rows.GetAt(1)->protection, Riga::kLocked);
  EXPECT_EQ(Text(rows.GetAt(0)->GetField(acc::trans::kLockNumber)), "");
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), 6030);
}

// With a lock password the new lock needs it in the confirmation: a wrong
// one keeps the sheet open with the message, the right one moves the lock.
TEST_F(AccountingCommandsTest, LockIsProvenWithTheExistingPassword) {
  Open(TipoCartella(130, 100, 100));
  const ScopedLocaleInfo locale(CommaLocale());
  RigaList& rows = kind->GetTransactions()->GetRows();
  rows.RemoveAll();
  for (const char16_t* date : {u"20240105", u"20240210", u"20240301"}) {
    Riga row;
    row.SetField(acc::trans::kDate, CStringW(date));
    row.SetField(acc::trans::kDescription, CStringW(u"Fee"));
    rows.AppendRow(row, true);
  }
  // The first lock covers only 5 January. The sheet then moves it to the end of February, which
  // adds the row of 10 February but not that of 1 March.
  ASSERT_TRUE(kind->LockTransactions(CStringW(u"20240131"), CStringW(u"Secret")));
  std::vector<std::string> messages;
  // Both flags start at the value that fails the test, so a function that never ran cannot pass
  // unnoticed.
  bool passwordShown = true;
  bool openAfterWrongPassword = false;
  const auto timer = Soon([&] {
    auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(sheet, nullptr);
    auto* page = sheet->GetPage(0);
    // Once a password exists, the field for a new one is hidden and only the confirmation can be
    // filled in.
    passwordShown = page->GetDlgItem(DlgBloccaRegistrazioni_Base::kPassword)->IsWindowVisible();
    SetDlgItemString(page, DlgBloccaRegistrazioni_Base::kNewDate, CStringW(u"29.02.2024"));
    // Differs from the real password only in its capital letter, so it also proves that the
    // comparison is case-sensitive.
    SetDlgItemString(page, DlgBloccaRegistrazioni_Base::kConfirmation, CStringW(u"secret"));
    sheet->PerformOk();
    openAfterWrongPassword = sheet->IsWindowVisible();
    messages.push_back(Text(GetDlgItemString(page, DlgBloccaRegistrazioni_Base::kMessage)));
    SetDlgItemString(page, DlgBloccaRegistrazioni_Base::kConfirmation, CStringW(u"Secret"));
    sheet->PerformOk();
    messages.push_back(Text(GetDlgItemString(page, DlgBloccaRegistrazioni_Base::kMessage)));
  });
  window->EvCommand(CommandIds::kLockTransactions, nullptr, 0);
  EXPECT_FALSE(passwordShown);
  EXPECT_TRUE(openAfterWrongPassword);
  EXPECT_EQ(messages, (std::vector<std::string>{"Invalid password", ""}));
  EXPECT_EQ(Text(kind->GetBaseData().BloccoRegistrazioni_ActualDate), "20240229");
  EXPECT_EQ(rows.GetAt(1)->protection, Riga::kLocked);
  EXPECT_EQ(rows.GetAt(2)->protection, Riga::kNotProtected);
  // The password stays and is still asked for.
  EXPECT_TRUE(kind->MatchesUnlockPassword(CStringW(u"Secret")));
  // An empty password must not open the lock, or moving it would have dropped the protection.
  EXPECT_FALSE(kind->MatchesUnlockPassword(CStringW()));
}

// Each file copy asks its options afresh: only the recurring transactions are
// kept by default, whatever the copy before chose.
TEST_F(AccountingCommandsTest, FileCopyOptionsStartFromTheirDefaultsEachTime) {
  Open(TipoCartella(130, 100, 100));
  std::vector<std::string> shown;
  for (int run = 0; run < 2; ++run) {
    const auto timer = Soon([&] {
      auto* dialog = dynamic_cast<Dlg_CopiaConta*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
      ASSERT_NE(dialog, nullptr);
      std::string checks;
      for (unsigned id : {Dlg_CopiaConta::kKeepTransactions, Dlg_CopiaConta::kKeepRecurring,
                          Dlg_CopiaConta::kKeepOpening}) {
        checks += dialog->IsItemChecked(id) ? "x" : "-";
        // Every box is ticked after its state was noted. If the choices were kept, the second run
        // would show "xxx" instead of "-x-".
        dialog->CheckItem(id, true);
      }
      shown.push_back(checks);
      PressDlgButton(*dialog, IDOK);
    });
    QulCartella* copy = file->CreateFileCopyCommand();
    ASSERT_NE(copy, nullptr);
    // The copy is an open document of its own; closing it leaves the list as it was before the
    // next run.
    ASSERT_TRUE(GetListaCartelle()->CloseDocument(copy, false));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"-x-", "-x-"}));
}

// "Update opening balances" asks for the previous-year file starting from the
// base data's name; OK needs a name.
TEST_F(AccountingCommandsTest, OpeningBalancesFileIsAskedAndNeedsAName) {
  Open(TipoCartella(130, 100, 100));
  kind->GetBaseData().NomeFileAnnoPrecedente = CStringW(u"books2022.ac2");
  HelpTopicRecorder help;
  std::string caption;
  std::string shown;
  bool openWithoutName = false;
  const auto timer = Soon([&] {
    auto* dialog =
        dynamic_cast<Dlg_AggiornaSaldiApertura*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(dialog, nullptr);
    caption = Text(dialog->GetWindowText());
    shown = Text(GetDlgItemString(dialog, Dlg_AggiornaSaldiApertura::kFileName));
    PressDlgButton(*dialog, QulDialogWindow::kHelpButton);
    // An empty name makes OK do nothing: the dialog stays visible, and only the press after a name
    // was typed closes it.
    SetDlgItemString(dialog, Dlg_AggiornaSaldiApertura::kFileName, CStringW());
    PressDlgButton(*dialog, IDOK);
    openWithoutName = dialog->IsWindowVisible();
    SetDlgItemString(dialog, Dlg_AggiornaSaldiApertura::kFileName, CStringW(u"archive/books2023.ac2"));
    PressDlgButton(*dialog, IDOK);
  });
  EXPECT_EQ(Text(kind->AskOpeningBalancesFile()), "archive/books2023.ac2");
  EXPECT_EQ(caption, "Update opening balances");
  EXPECT_EQ(shown, "books2022.ac2");
  EXPECT_TRUE(openWithoutName);
  EXPECT_EQ(help.topics, std::vector<int>{2264});
  // Cancel answers no name.
  const auto cancel = Soon([&] {
    // The base class is enough here, as only the Cancel button is pressed.
    auto* dialog = dynamic_cast<QulDialogWindow*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(dialog, nullptr);
    PressDlgButton(*dialog, IDCANCEL);
  });
  EXPECT_EQ(Text(kind->AskOpeningBalancesFile()), "");
  // Asking only returns the name. The base data still holds the old one, even after the first
  // dialog was confirmed with another.
  EXPECT_EQ(Text(kind->GetBaseData().NomeFileAnnoPrecedente), "books2022.ac2");
}

// A browsed file is put in the edit relative to the open file's folder.
class BrowsedOpeningBalances : public Dlg_AggiornaSaldiApertura {
 public:
  using Dlg_AggiornaSaldiApertura::Dlg_AggiornaSaldiApertura;
  // The path the replaced file dialog answers; left empty, it stands for a cancelled choice.
  std::string chosen;
  std::vector<std::string> asked;  // start name, folder, filter, extension

 protected:
  // Takes the place of the system's file dialog, which a test could not operate. It notes what the
  // dialog would have been opened with and then answers like the user.
  bool ChooseFile(FileDialogData& data) override {
    asked = {Text(data.GetFileName()), Text(data.InitialDir), Text(data.Filter), Text(data.DefExt)};
    if (chosen.empty()) return false;
    data.SetFileName(CStringW::FromStdUtf8(chosen));
    return true;
  }
};

TEST_F(AccountingCommandsTest, BrowsedPreviousYearFileIsRelativeToTheOpenFile) {
  Open(TipoCartella(130, 100, 100));
  kind->GetBaseData().NomeFileAnnoPrecedente = CStringW(u"old.ac2");
  const std::string folder = home.Root() + "/";
  struct Case {
    std::string chosen;
    std::string shown;
  };
  // A file in or below the open file's folder loses that folder from its path, which leaves
  // "archive/books2023.ac2". One outside it keeps its full path.
  const Case cases[] = {
      {folder + "books2023.ac2", "books2023.ac2"},
      {folder + "archive/books2023.ac2", "archive/books2023.ac2"},
      {"/elsewhere/books2023.ac2", "/elsewhere/books2023.ac2"},
      {"", "typed.ac2"},  // the open-file dialog cancelled: the typed name stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    BrowsedOpeningBalances dialog(nullptr, *kind);
    dialog.chosen = c.chosen;
    std::string shown;
    const auto timer = Soon([&] {
      // Overwrites the "old.ac2" taken from the base data. Browsing must start from what is in the
      // edit now, so "typed.ac2" is the start name expected in every case.
      SetDlgItemString(&dialog, Dlg_AggiornaSaldiApertura::kFileName, CStringW(u"typed.ac2"));
      PressDlgButton(dialog, Dlg_AggiornaSaldiApertura::kBrowse);
      // Read before OK, because the chosen path must be visible in the edit at once; GetFileName
      // then gives the same text after the dialog has closed.
      shown = Text(GetDlgItemString(&dialog, Dlg_AggiornaSaldiApertura::kFileName));
      PressDlgButton(dialog, IDOK);
    });
    ASSERT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Text(dialog.GetFileName()), c.shown);
    EXPECT_EQ(dialog.asked, (std::vector<std::string>{"typed.ac2", folder,
                                                      "Quillo (*.ac2)|*.ac2|All files (*.*)|*.*|", "ac2"}));
  }
}

// The "Report" button of the lock-info page shows the lock's lines in the
// file's information table; cancelling the sheet then changes no lock.
TEST_F(AccountingCommandsTest, LockInfoReportShowsTheLockLines) {
  Open(TipoCartella(130, 100, 100));
  const ScopedLocaleInfo locale(CommaLocale());
  RigaList& rows = kind->GetTransactions()->GetRows();
  rows.RemoveAll();
  // The lock at the end of January covers the first two rows, so the report must give 2 as the
  // last number and 100.00 + 50.50 = 150.50 as the amount, without the 7.00 of March.
  for (auto [date, income] : {std::pair{u"20240105", u"100.00"}, std::pair{u"20240110", u"50.50"},
                              std::pair{u"20240301", u"7.00"}}) {
    Riga row;
    row.SetField(acc::trans::kDate, CStringW(date));
    row.SetField(acc::trans::kDescription, CStringW(u"Fee"));
    row.SetField(acc::cash::kIncome, CStringW(income));
    rows.AppendRow(row, true);
  }
  ASSERT_TRUE(kind->LockTransactions(CStringW(u"20240131"), CStringW()));
  // Read from the last locked row instead of written as a constant: the report must repeat the
  // very value stored there.
  const CStringW progressive = rows.GetAt(1)->GetField(acc::trans::kLockProgressive);
  const auto timer = Soon([&] {
    auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(sheet, nullptr);
    sheet->SelectPage(1);
    auto* info = static_cast<OWL::TDialog*>(sheet->GetPage(1));
    OWL::TWindow* button = info->GetDlgItem(DlgBloccaRegistrazioni_Info::kReport);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Text(button->GetWindowText()), "&Report");
    // The button's click is delivered straight to the page as a notification. The report is built
    // while the sheet is still open, and the Cancel that follows must not take it away.
    info->EvCommand(DlgBloccaRegistrazioni_Info::kReport, button, BN_CLICKED);
    sheet->EvCommand(IDCANCEL, nullptr, 0);
  });
  // Counted after the lock made by the test itself, so only steps added by the command would show.
  const size_t undoSteps = file->GetUndoHistory().GetUndoCount();
  window->EvCommand(CommandIds::kLockTransactions, nullptr, 0);
  auto* table = dynamic_cast<BDTabDati*>(window->GetDataUnit());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetId(), 1000);
  EXPECT_EQ(Text(table->GetTitle()), "Lock info");
  std::vector<std::string> lines;
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    const Riga* row = table->GetRows().GetAt(i);
    const std::string id = Text(row->GetField(FileInfoBuilder::kIdXml));
    // These values depend on the moment, the program or the temporary folder, so they are left out
    // of the comparison.
    if (id == "Date" || id == "Time" || id == "ProgramVersion" || id == "FileName") continue;  // vary by run
    lines.push_back(Text(row->GetField(FileInfoBuilder::kSectionXml)) + "|" + id + "|" +
                    Text(row->GetField(FileInfoBuilder::kValueXml)));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Base|FileInfo|", "Base|HeaderLeft|", "Base|HeaderRight|",
                       "LockTransactions|LockTransactions|", "LockTransactions|TransactionLockUsed|Yes",
                       "LockTransactions|TransactionLockValid|Yes",
                       "LockTransactions|TransactionLockActiveDate|2024-01-31",
                       "LockTransactions|TransactionLockLastNum|2",
                       "LockTransactions|TransactionLockLastDate|2024-01-10",
                       "LockTransactions|TransactionLockLastAmount|150.50",
                       "LockTransactions|TransactionLockLastHashProgr|" + Text(progressive)}));
  // Cancel: the lock stays as it was, with no new undo step.
  EXPECT_EQ(Text(kind->GetBaseData().BloccoRegistrazioni_ActualDate), "20240131");
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), undoSteps);
  EXPECT_EQ(Text(rows.GetAt(2)->GetField(acc::trans::kLockNumber)), "");
}

// The expiry dates and the recurring transactions show their tables in the
// table window.
TEST_F(AccountingCommandsTest, ListsOfTransactionsAreShownInTheWindow) {
  Open(TipoCartella(130, 100, 100));
  RigaList& rows = kind->GetTransactions()->GetRows();
  rows.RemoveAll();
  Riga row;
  row.SetField(acc::trans::kDate, CStringW(u"20240105"));
  // This is the only row, and it has an expiry date, so the list must have exactly one line.
  row.SetField(acc::trans::kDateExpiration, CStringW(u"20240205"));
  rows.AppendRow(row, true);
  window->EvCommand(CommandIds::kShowExpiryDates, nullptr, 0);
  ASSERT_NE(window->GetDataUnit(), nullptr);
  EXPECT_EQ(window->GetDataUnit()->GetId(), 1000);
  EXPECT_EQ(static_cast<BDTabDati*>(window->GetDataUnit())->GetRowCount(), 1);
  window->EvCommand(CommandIds::kRecurringTransactions, nullptr, 0);
  EXPECT_EQ(window->GetDataUnit()->GetId(), 1001);
}

// The journal command's sheet: a period and a sort column chosen there go
// into the journal settings and the journal is shown in the window.
TEST_F(AccountingCommandsTest, JournalCommandBuildsTheJournalFromItsSheet) {
  Open(TipoCartella(130, 100, 100));
  const ScopedLocaleInfo locale(CommaLocale());
  RigaList& rows = kind->GetTransactions()->GetRows();
  rows.RemoveAll();
  for (const char16_t* date : {u"20240301", u"20240105", u"20240110"}) {
    Riga row;
    row.SetField(acc::trans::kDate, CStringW(date));
    rows.AppendRow(row, true);
  }
  std::string caption;
  std::vector<std::string> titles;
  const auto timer = Soon([&] {
    auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindow::GetWindowPtr(QApplication::activeModalWidget()));
    ASSERT_NE(sheet, nullptr);
    caption = Text(sheet->GetWindowText());
    // Gathered while the sheet exists, since its pages cannot be relied on once the command has
    // returned.
    for (int i = 0; i < sheet->GetPageCount(); ++i) titles.push_back(Text(sheet->GetPage(i)->GetTitle()));
    auto* page = sheet->GetPage(0);
    // With 26 off and 25 on, the dates in 23 and 24 are used as the period: afterwards the
    // settings are marked as specified and begin on 20240101.
    CheckDlgItem(page, 26, false);
    CheckDlgItem(page, 25, true);
    SetDlgItemString(page, 23, CStringW(u"01.01.2024"));
    SetDlgItemString(page, 24, CStringW(u"31.01.2024"));
    sheet->PerformOk();
  });
  window->EvCommand(CommandIds::kJournalByPeriod, nullptr, 0);
  EXPECT_EQ(caption, "Journal by period");
  EXPECT_EQ(titles, (std::vector<std::string>{"Period", "Sort Fields"}));
  EXPECT_TRUE(kind->GetBaseData().Giornale.specified);
  EXPECT_EQ(Text(kind->GetBaseData().Giornale.begin), "20240101");
  EXPECT_EQ(kind->GetBaseData().Giornale.sortColumn, acc::trans::kDate);  // the default choice
  ASSERT_NE(window->GetDataUnit(), nullptr);
  EXPECT_EQ(window->GetDataUnit()->GetId(), 160);
  auto* journal = static_cast<BDTabDati*>(window->GetDataUnit());
  // Of the three rows only 5 and 10 January fall into the period. 1 March, first in the table, is
  // left out, so the journal begins with 5 January.
  ASSERT_EQ(journal->GetRowCount(), 2);
  EXPECT_EQ(Text(journal->GetRows().GetAt(0)->GetField(acc::trans::kDate)), "20240105");
}
