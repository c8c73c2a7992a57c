// Every dialog the window's menus open, on books whose amounts reach a
// billion and beyond with minus signs, one of each kind (Books()): the
// sample-books program's double-entry book, and books made new by the
// program's own makers: double entry with VAT and a foreign currency (its
// exchange rates, amounts in the currency), income and expense, a cash
// book; openings and transactions of 10^9 to 10^15 typed into their grids.
// Every command of the window's own menu bar is run (but those listed in
// kSkipped, with the reason), so that a new dialog is walked without a
// change here; a command in kAccepted has its first dialog taken with OK,
// so that the one behind it is walked too. Each dialog, when it is up, is
// walked whole (every page of a tab bar or a stack): every label, line edit
// (spin boxes and editable combo boxes included), combo box text and item
// view cell (as its painter draws it, lists the program paints itself
// included) whose text is a number shows all its digits and its sign
// within the widget's room, or marks that it does not fit. Then it is
// closed with Escape, as a user does.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_drawn_numbers.h"
#include "../grid_ui/test_grid_user_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/ui/DocumentUi.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/Cursore.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "importexport/ui/ImportExportUi.h"
#include "journal/ui/ReminderUi.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TGadgets.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TWindow_p.h"
#include "report/ui/ReportUi.h"
#include "report/ui/TApxPreviewWin.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "platform/sys/Installed.h"
#include "shell/UserDialogs.h"
#include "shell/ui/DlgImpostazioniBase.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"
#include "shell/ui/ShellUserDialogs.h"
#include "shell/ui/WindowPosizione.h"
#include "statements/ui/StatementsUi.h"
#include "../common/TestText.h"

namespace {

using testtext::U;

// The menus' commands not run, each with the reason: they need an answer
// from outside the program (a file chooser's, a printer's, a desktop
// program's), end the window the walk runs in, or change the rows whose
// numbers the dialogs show (and open no dialog).
const std::map<int, const char*> kSkipped = {
    {2142, "File > Open is the file chooser, whose answer opens another book"},
    {2146, "File > Save as is the file chooser, whose answer writes another book"},
    {2202, "File > Merge file asks the file chooser for the other book before its dialog"},
    {2161, "Printer setup is the system's printer dialog"},
    {2148, "Send file via Email starts the desktop's mail program"},
    {2250, "Help > Index opens the help in the desktop's browser"},
    {2254, "the home page opens in the desktop's browser"},
    {2255, "online support opens in the desktop's browser"},
    {2256, "the check for updates asks the web"},
    {5022, "Open link opens the link with the desktop's program"},
    {24310, "Exit ends the program"},
    {2143, "Close closes the book's window"},
    {2144, "Close all closes the book's window"},
    {2249, "the start page takes the window's place"},
    {2285, "Hide current table hides the table the walk works on"},
    {2169, "Undo takes back the typed amounts"},
    {2170, "Redo changes the rows"},
    {2172, "Cut empties the amount under the cursor"},
    {2149, "Paste writes over the amount under the cursor"},
    {2179, "Paste rows writes rows from the clipboard"},
};

// The boxes that are let run to their end (after they are walked) instead
// of being closed, with the reason: the window behind them is walked too.
const std::map<std::string, const char*> kLetFinish = {
    {"Layouting in progress", "the print preview comes up when its pages are laid out"},
};

// The menus' commands whose first dialog is taken with OK, so that the
// dialog behind it is walked too: the choice made first in its combo boxes
// that show none (an item starting with the text), and the reason.
struct Accepted {
  const char* choice;
  const char* reason;
};
const std::map<int, Accepted> kAccepted = {
    {5025, {"10", "Print Payment Reminders asks for the group of customers (10) before it lists their open invoices"}},
};

// A menu item's text without its mnemonic marks and its key.
std::string Shown(const CStringW& text) {
  std::string shown;
  for (const char c : U(text)) {
    if (static_cast<unsigned char>(c) < 0x20) break;  // the key after a tab or a right-align mark
    if (c != '&') shown += c;
  }
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

// The commands of the menu and its pop-ups: id and text.
void MenuCommands(const OWL::TMenu& menu, std::vector<std::pair<int, std::string>>& items) {
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    if (const OWL::TMenu* sub = menu.GetSubMenu(i)) {
      MenuCommands(*sub, items);
      continue;
    }
    const int id = menu.GetMenuItemID(i);
    if (id <= 0) continue;
    const std::string text = Shown(menu.GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION));
    items.emplace_back(id, text);
  }
}

// A number that a widget cuts: where, what, its width and its room.
struct Cut {
  std::string where;
  std::string text;
  int width;
  int room;
};

std::string Name(const QWidget* widget) {
  // A window of the program's by its own class.
  std::string name = widget->metaObject()->className();
  if (const OWL::TWindow* window = OWL::TWindow::GetWindowPtr(const_cast<QWidget*>(widget))) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*window).name(), nullptr, nullptr, &status);
    if (status == 0 && demangled != nullptr) name = demangled;
    std::free(demangled);
  }
  if (!widget->objectName().isEmpty()) name += "#" + widget->objectName().toStdString();
  return name;
}

// A number read from a drawing, cut when it is neither marked nor drawn
// whole within its room.
void CheckDrawn(const uitest::DrawnNumber& drawn, const std::string& where, std::vector<Cut>& cuts, int& numbers) {
  ++numbers;
  if (drawn.marked) return;
  if (!drawn.whole) {
    cuts.push_back({where + " (not drawn whole)", drawn.text, drawn.width, drawn.room});
  } else if (drawn.width > drawn.room) {
    cuts.push_back({where, drawn.text, drawn.width, drawn.room});
  }
}

// What the widgets under root draw themselves, read from their drawing: the
// labels whose text mixes words and numbers, and the windows the program
// paints itself (but those left out).
void CheckSelfDrawn(QWidget* root, const std::string& where, std::vector<Cut>& cuts, int& numbers,
                    const std::vector<QWidget*>& leftOut = {}) {
  for (QLabel* label : root->findChildren<QLabel*>()) {
    if (!label->isVisible() || !uitest::HasNumberAmongWords(label->text())) continue;
    for (const uitest::DrawnNumber& drawn : uitest::NumbersDrawnBy(label)) {
      CheckDrawn(drawn, where + " " + Name(label) + " \"" + label->text().toStdString() + "\"", cuts, numbers);
    }
  }
  for (QWidget* widget : uitest::SelfPaintedWidgets(root, leftOut)) {
    const std::vector<OWL::TTextCheckDC::DrawnText> texts = uitest::TextsDrawnBy(widget);
    // Headings and figures side by side, never one over the other.
    for (const auto& [first, second] : uitest::OverlappingTexts(texts)) {
      cuts.push_back({where + " " + Name(widget) + " (drawn over \"" + first + "\")", second, 0, 0});
    }
    std::vector<uitest::DrawnNumber> drawnNumbers;
    // The room ends at the widget's edge, unless it scrolls sideways.
    const double right = uitest::ScrollsSideways(widget) ? std::numeric_limits<double>::max() : widget->width();
    uitest::NumbersInDrawnTexts(texts, right, drawnNumbers);
    for (const uitest::DrawnNumber& drawn : drawnNumbers) {
      CheckDrawn(drawn, where + " " + Name(widget) + " (painted)", cuts, numbers);
    }
  }
}

// Every visible widget under root that shows a number: its text's width in
// its font against the room the widget gives it.
void CheckNumbers(QWidget* root, const std::string& dialog, std::vector<Cut>& cuts, int& numbers) {
  CheckSelfDrawn(root, dialog, cuts, numbers);
  for (const uitest::DrawnNumber& drawn : uitest::DrawnNumbers(root)) {
    ++numbers;
    if (!drawn.marked && drawn.width > drawn.room) cuts.push_back({dialog + " label/edit", drawn.text, drawn.width, drawn.room});
  }
  for (QComboBox* combo : root->findChildren<QComboBox*>()) {
    if (!combo->isVisible() || combo->isEditable()) continue;  // an editable one's edit is read above
    const QString text = combo->currentText();
    if (!uitest::IsNumberText(text)) continue;
    ++numbers;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int width = combo->fontMetrics().horizontalAdvance(text);
    if (width > field.width()) cuts.push_back({dialog + " " + Name(combo), text.toStdString(), width, field.width()});
  }
  for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
    if (!view->isVisible() || view->model() == nullptr) continue;
    for (const uitest::DrawnNumber& drawn : uitest::PaintedNumbers(view)) {
      ++numbers;
      if (drawn.marked) continue;
      if (!drawn.whole) {
        cuts.push_back({dialog + " " + Name(view) + " (not drawn whole)", drawn.text, drawn.width, drawn.room});
      } else if (drawn.width > drawn.room) {
        cuts.push_back({dialog + " " + Name(view), drawn.text, drawn.width, drawn.room});
      }
    }
  }
}

// The dialog whole: each page of each tab bar (a tab widget's and the
// property sheet's) and of each stack in turn.
void WalkDialog(QWidget* dialog, const std::string& name, std::vector<Cut>& cuts, int& numbers) {
  CheckNumbers(dialog, name, cuts, numbers);
  for (QTabBar* tabs : dialog->findChildren<QTabBar*>()) {
    if (!tabs->isVisible()) continue;
    const int was = tabs->currentIndex();
    for (int page = 0; page < tabs->count(); ++page) {
      if (page == was || !tabs->isTabEnabled(page)) continue;
      tabs->setCurrentIndex(page);
      PumpFor(2);
      if (tabs->currentIndex() != page) continue;  // the page in front kept its place
      CheckNumbers(dialog, name + " page \"" + tabs->tabText(page).toStdString() + "\"", cuts, numbers);
    }
    tabs->setCurrentIndex(was);
    PumpFor(2);
  }
  for (QStackedWidget* stack : dialog->findChildren<QStackedWidget*>()) {
    if (!stack->isVisible() || qobject_cast<QTabWidget*>(stack->parentWidget()) != nullptr) continue;
    const int was = stack->currentIndex();
    for (int page = 0; page < stack->count(); ++page) {
      if (page == was) continue;
      stack->setCurrentIndex(page);
      PumpFor(2);
      CheckNumbers(stack->currentWidget(), name + " stack page " + std::to_string(page), cuts, numbers);
    }
    stack->setCurrentIndex(was);
  }
}

// A row written into a table when a book is made: its cells by column id.
struct Written {
  int table;
  std::vector<std::pair<int, const char*>> cells;
};

// A cell typed into a book's grid: the table, the row (the row of the
// account when one is named, else the nth new row after the table's own),
// the column and the text.
struct Typed {
  int table;
  const char* account;
  int row;
  int column;
  const char* text;
};

// A book the walk runs on: the sample-books program's book, or a new book
// of the kind made by the program's own maker with the rows written into
// the tables they name (emptied first); then the amounts typed into its
// grids, of a billion to a quadrillion with minus signs.
struct WalkedBook {
  const char* name;
  bool sample;
  TipoCartella kind;
  const char* basicCurrency;  // a multi-currency book's, with its accounts of exchange profit and loss
  const char* exchangeProfit;
  const char* exchangeLoss;
  std::vector<Written> rows;
  std::vector<Typed> typed;
};

namespace account = acc::account;
namespace cash = acc::cash;
namespace trans = dbl::trans;
constexpr int kAccounts = acc::table::kAccounts;
constexpr int kCategories = acc::table::kCategories;
constexpr int kTransactions = acc::table::kTransactions;
constexpr int kRates = acc::table::kExchangeRates;
constexpr int kVatCodes = acc::table::kVatCodes;

// Transactions typed into rows 0 to 3 of a double-entry book: the date, the
// accounts, the amount.
std::vector<Typed> DoubleEntryRows(const char* const (&debits)[4], const char* const (&credits)[4],
                                   const char* const (&amounts)[4], int amountColumn) {
  std::vector<Typed> typed;
  for (int n = 0; n < 4; ++n) {
    typed.push_back({kTransactions, nullptr, n, trans::kDate, "15.12.2026"});
    typed.push_back({kTransactions, nullptr, n, trans::kAccountDebit, debits[n]});
    typed.push_back({kTransactions, nullptr, n, trans::kAccountCredit, credits[n]});
    typed.push_back({kTransactions, nullptr, n, amountColumn, amounts[n]});
  }
  return typed;
}

std::vector<Typed> Joined(std::vector<Typed> first, const std::vector<Typed>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Transactions of a cash book or an income-and-expense file: income and
// expenses (negative ones too) on a category, from an account when named.
std::vector<Typed> CashRows(const char* account) {
  const char* income[] = {"1000000000.00", "", "-123456789012.34", ""};
  const char* expenses[] = {"", "9999999999.00", "", "999999999999999.99"};
  const char* categories[] = {"3000", "4000", "3000", "4000"};
  std::vector<Typed> typed;
  for (int n = 0; n < 4; ++n) {
    typed.push_back({kTransactions, nullptr, n, trans::kDate, "15.12.2026"});
    if (account != nullptr) typed.push_back({kTransactions, nullptr, n, cash::kAccount, account});
    typed.push_back({kTransactions, nullptr, n, cash::kCategory, categories[n]});
    if (*income[n] != 0) typed.push_back({kTransactions, nullptr, n, cash::kIncome, income[n]});
    if (*expenses[n] != 0) typed.push_back({kTransactions, nullptr, n, cash::kExpenses, expenses[n]});
  }
  return typed;
}

// A double-entry chart's account (its class, its group, its currency, a
// description when given) and group (the group it totals into).
Written ChartAccount(const char* code, const char* bClass, const char* gr, const char* currency,
                     const char* description = "") {
  return {kAccounts,
          {{account::kAccount, code},
           {account::kDescription, description},
           {dbl::account::kBClass, bClass},
           {account::kGr, gr},
           {account::kCurrency, currency}}};
}
Written ChartGroup(const char* group, const char* gr) {
  return {kAccounts, {{account::kGroup, group}, {account::kGr, gr}}};
}

// A row of a double-entry transaction in the basic currency with an invoice
// number.
Written Invoice(const char* date, const char* debit, const char* credit, const char* amount, const char* invoice) {
  return {kTransactions,
          {{trans::kDate, date},
           {trans::kAccountDebit, debit},
           {trans::kAccountCredit, credit},
           {trans::kExchangeCurrency, "CHF"},
           {trans::kAmountCurrency, amount},
           {trans::kAmount, amount},
           {acc::trans::kDocPayed, invoice}}};
}

const char* const kAmounts[4] = {"1000000000.00", "9999999999.00", "123456789012.34", "999999999999999.99"};

const std::vector<WalkedBook>& Books() {
  static const std::vector<WalkedBook> books = {
      // The sample book: openings of the bank and the capital of a hundred
      // billion and more, transactions of a billion up to a quadrillion.
      {"DoubleEntry", true, TipoCartella(100, 100, 100), "", "", "",
       {},
       Joined({{kAccounts, "1020", 0, account::kOpening, "123456789012.34"},
               {kAccounts, "2800", 0, account::kOpening, "-123456789012.34"}},
              DoubleEntryRows({"1020", "6000", "1100", "1500"}, {"3000", "1020", "3400", "2000"}, kAmounts,
                              trans::kAmount))},
      // Multi-currency with VAT: CHF the basic currency, a bank in EUR at
      // 1.05 at the opening and 1.10 now (the rate's differences of a
      // billion and more to book); its negative opening, and amounts in EUR
      // of a billion to a quadrillion converted at the rate; sales and
      // purchases of a billion and more with VAT codes.
      {"MultiCurrencyWithVat", false, TipoCartella(100, 130, 100), "CHF", "3000", "4000",
       // The bank's description ends with its contract's number, longer
       // than the balances panel's column of descriptions.
       {ChartAccount("1000", "1", "10", "CHF"),
        ChartAccount("1010", "1", "10", "EUR", "Bank in EUR, contract of account 2026-123456789012345"),
        ChartGroup("10", "1"),
        ChartAccount("2000", "2", "20", "CHF"), ChartAccount("2200", "2", "20", "CHF"), ChartGroup("20", "2"),
        ChartAccount("3000", "4", "3", "CHF"), ChartAccount("4000", "3", "4", "CHF"), ChartGroup("1", ""),
        ChartGroup("2", ""), ChartGroup("3", ""), ChartGroup("4", ""),
        {kRates,
         {{acc::rate::kCurrency, "EUR"},
          {dbl::rate::kMultiplier, "-1"},
          {dbl::rate::kRate, "1.10"},
          {dbl::rate::kRateOpening, "1.05"},
          {dbl::rate::kDecimalPoints, "2"}}},
        {kVatCodes,
         {{acc::vatcode::kVatCode, "V8"}, {acc::vatcode::kVatRate, "8.00"}, {acc::vatcode::kVatAccount, "2200"}}},
        {kVatCodes,
         {{acc::vatcode::kVatCode, "D8"},
          {acc::vatcode::kVatRate, "8.00"},
          {acc::vatcode::kVatAccount, "2200"},
          {acc::vatcode::kIsDue, "1"}}},
        // An invoice (its number long) and a credit note of January, open
        // and due: the payment reminders list them.
        Invoice("20260105", "1000", "3000", "999999999999999.99",
                "INV-2026-CUSTOMER-ALPHA-BRAVO-CHARLIE-DELTA-ECHO-0001"),
        Invoice("20260106", "3000", "1000", "123456789012.34", "CN-2026-0002")},
       Joined(Joined({{kAccounts, "1010", 0, account::kOpeningCurrency, "-100000000000.00"},
                      {kAccounts, "2000", 0, account::kOpeningCurrency, "105000000000.00"}},
                     DoubleEntryRows({"1010", "4000", "1010", "1010"}, {"3000", "1010", "2000", "3000"},
                                     {"1000000000.00", "9999999999.00", "123456789012.34", "999999999999999.99"},
                                     trans::kAmountCurrency)),
              {{kTransactions, nullptr, 4, trans::kDate, "16.12.2026"},
               {kTransactions, nullptr, 4, trans::kAccountDebit, "1000"},
               {kTransactions, nullptr, 4, trans::kAccountCredit, "3000"},
               {kTransactions, nullptr, 4, trans::kAmount, "123456789012.34"},
               {kTransactions, nullptr, 4, trans::kVatCode, "V8"},
               {kTransactions, nullptr, 5, trans::kDate, "16.12.2026"},
               {kTransactions, nullptr, 5, trans::kAccountDebit, "4000"},
               {kTransactions, nullptr, 5, trans::kAccountCredit, "1000"},
               {kTransactions, nullptr, 5, trans::kAmount, "99999999999999.99"},
               {kTransactions, nullptr, 5, trans::kVatCode, "D8"}})},
      // Income and expense: a bank and a cash account, categories of income
      // and expenses.
      {"IncomeAndExpense", false, TipoCartella(110, 100, 100), "", "", "",
       {{kAccounts, {{account::kAccount, "1000"}}},
        {kAccounts, {{account::kAccount, "1010"}}},
        {kCategories, {{account::kAccount, "3000"}}},
        {kCategories, {{account::kAccount, "4000"}}}},
       Joined({{kAccounts, "1000", 0, account::kOpening, "123456789012.34"},
               {kAccounts, "1010", 0, account::kOpening, "-999999999999.99"}},
              CashRows("1000"))},
      // A cash book: its one cash account's opening, categories.
      {"CashBook", false, TipoCartella(130, 100, 100), "", "", "",
       {{kCategories, {{account::kAccount, "3000"}}}, {kCategories, {{account::kAccount, "4000"}}}},
       Joined({{kAccounts, "", 0, account::kOpening, "-123456789012.34"}}, CashRows(nullptr))},
  };
  return books;
}

class EveryDialogNumbers : public ::testing::TestWithParam<size_t>, public gridtest::GridInWindow {
 protected:
  void SetUp() override {
    m_previousCash = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    m_previousDouble = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    InstallCashBookKind();
    InstallDoubleEntryKind();
    InstallDocumentUi();
    ASSERT_TRUE(InstallReportUi());
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallDoubleEntryUi());
    ASSERT_TRUE(InstallStatementsUi());
    ASSERT_TRUE(InstallReminderUi());
    ASSERT_TRUE(InstallImportExportUi());
    m_previousViews = SetDataViewMaker(nullptr);
    InstallGridUi();
  }
  void TearDown() override {
    app.reset();
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
    UninstallImportExportUi();
    UninstallReminderUi();
    UninstallStatementsUi();
    UninstallDoubleEntryUi();
    UninstallAccountingUi();
    UninstallReportUi();
    UninstallDocumentUi();
    SetFileKindMaker(FileKindClass::kContDoppia, m_previousDouble);
    SetFileKindMaker(FileKindClass::kContCassa, m_previousCash);
  }

  // The book written at the path: by the sample-books program, or made new
  // by the program's maker of its kind with its rows, and saved.
  void MakeBook(const WalkedBook& book, const std::string& path) {
    if (book.sample) {
      ASSERT_EQ(std::system((std::string(QUILLO_SAMPLE_BOOKS) + " '" + path + "'").c_str()), 0);
      return;
    }
    DatiNuovaCartella params(book.kind);
    params.language = 0;
    params.decimals = 2;
    std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
    ASSERT_TRUE(document != nullptr && document->InitNewFile());
    auto* kind = dynamic_cast<ContBase*>(document->GetAction());
    ASSERT_NE(kind, nullptr);
    kind->GetBaseData().DataRegistrazioneObbligatoria = false;
    if (*book.basicCurrency != 0) {
      kind->GetBaseData().DivisaBase = CStringW::FromStdUtf8(book.basicCurrency);
      kind->GetBaseData().ContoUtiliDiCambio = CStringW::FromStdUtf8(book.exchangeProfit);
      kind->GetBaseData().ContoPerditeDiCambio = CStringW::FromStdUtf8(book.exchangeLoss);
    }
    std::set<int> emptied;
    for (const Written& written : book.rows) {
      BDTabDati* table = document->GetTable(written.table);
      ASSERT_NE(table, nullptr) << written.table;
      if (emptied.insert(written.table).second) table->GetRows().RemoveAll();
      Riga row;
      for (const auto& [column, value] : written.cells) row.SetField(column, CStringW::FromStdUtf8(value));
      table->GetRows().AppendRow(row, true);
    }
    kind->RebuildKeyIndexes(true);
    kind->RecheckAll();
    ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), false, false));
  }

  // The row of the account (its code in the Account column; an empty code:
  // the first account).
  int AccountRow(const char* code) {
    for (int row = 0; row < table->GetRowCount(); ++row) {
      const std::string cell = Cell(row, account::kAccount);
      if (*code == 0 ? !cell.empty() : cell == code) return row;
    }
    return -1;
  }

  // The text typed into the cell as a user types it, ended with Enter.
  void TypeInto(int row, int columnId, const std::string& text) {
    while (table->GetRowCount() <= row) table->AppendEmptyRow();
    const int column = grid->GetGridColumns().FindColumnIndex(columnId);
    ASSERT_GE(column, 0) << columnId;
    grid->MoveCursorTo(row, column);
    for (char c : text) {
      GetMsgMgr()->BeginUserAction();
      gridtest::Key(0, QString(QChar(c)));
    }
    GetMsgMgr()->BeginUserAction();
    gridtest::Key(Qt::Key_Return);
    PumpFor(5);
    ASSERT_FALSE(grid->GetCursor().IsEditing()) << text << " refused: " << Newest();
  }

  ScopedTempHome home;
  std::unique_ptr<TestApp> app;

 private:
  FileKindMaker m_previousCash = nullptr;
  FileKindMaker m_previousDouble = nullptr;
  DataViewMaker m_previousViews = nullptr;
};

TEST_P(EveryDialogNumbers, EveryDialogOfTheMenusDrawsEveryNumberWholeOrMarked) {
  const WalkedBook& book = Books()[GetParam()];
  const std::string path = home.Root() + "/books.ac2";
  ASSERT_NO_FATAL_FAILURE(MakeBook(book, path));
  app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
  ASSERT_TRUE(app->StartAndRunTimer());
  ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
  file = GetListaCartelle()->GetDocumentAt(0);
  ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
  window = GetWindowManager().GetWindows()[0];
  window->GetParentO()->MoveWindow(0, 0, 1200, 700);
  GetMsgMgr()->showDialog = false;
  // The locale after the program's start, which reads the desktop's.
  LocaleInfo::Values values;
  values.thousands = u',';
  values.decimal = u'.';
  values.shortDate = u"dd.MM.yyyy";
  const ScopedLocaleInfo locale(values);

  // The amounts typed into the grids, each table shown in turn; the new
  // rows of Transactions after those it has.
  int first = 0;
  int last = 0;
  int shown = -1;
  for (const Typed& typed : book.typed) {
    SCOPED_TRACE(std::string("typing ") + typed.text);
    if (typed.table != shown) {
      ASSERT_NO_FATAL_FAILURE(ShowTable(typed.table));
      shown = typed.table;
      if (typed.table == kTransactions) first = table->GetRowCount();
    }
    int row = first + typed.row;
    if (typed.account != nullptr) {
      row = AccountRow(typed.account);
      ASSERT_GE(row, 0) << typed.account;
    }
    ASSERT_NO_FATAL_FAILURE(TypeInto(row, typed.column, typed.text));
    if (typed.table == kTransactions) last = std::max(last, row);
    // An amount stays as typed.
    if (typed.column != trans::kDate && std::strchr(typed.text, '.') != nullptr) {
      EXPECT_EQ(Cell(row, typed.column), typed.text);
    }
  }
  ASSERT_NO_FATAL_FAILURE(ShowTable(kTransactions));
  const int amountColumn = book.kind.group == 100 ? trans::kAmount : cash::kExpenses;
  grid->MoveCursorTo(last, grid->GetGridColumns().FindColumnIndex(amountColumn));
  PumpFor(5);
  ShBaseFrame* frame = GetShBaseFrame();
  ASSERT_NE(frame, nullptr);
  std::vector<Cut> cuts;
  std::map<std::string, int> walked;
  int numbers = 0;

  // The window itself, as wide as the walk has it and narrow, with the
  // amounts of the new rows selected: the status bar's count and sum of
  // them, the balances panel, the input bar and whatever else it paints
  // itself, read from its drawing (the grid's cells are its own tests').
  {
    auto* frameWidget = static_cast<QWidget*>(frame->GetHandle());
    ASSERT_NE(frameWidget, nullptr);
    std::vector<QWidget*> grids;
    for (QWidget* widget : frameWidget->findChildren<QWidget*>()) {
      if (dynamic_cast<QulDataWindow*>(OWL::TWindow::GetWindowPtr(widget)) != nullptr) grids.push_back(widget);
    }
    // The last new row's document: a long number.
    ASSERT_NO_FATAL_FAILURE(TypeInto(last, acc::trans::kDoc, "2026-000123456789012345"));
    grid->MoveCursorTo(first, grid->GetGridColumns().FindColumnIndex(amountColumn));
    for (int row = first; row < last; ++row) {
      QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
      QApplication::sendEvent(QApplication::focusWidget(), &down);
    }
    PumpFor(5);
    const OWL::TStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    const std::string sum = bar->GetText().ToStdUtf8();
    EXPECT_NE(sum.find("Sum="), std::string::npos) << sum;
    for (const int width : {1200, 640, 420, 330}) {
      frame->MoveWindow(0, 0, width, 700);
      PumpFor(5);
      const std::string where = "the window " + std::to_string(width) + " pixels wide";
      const int before = numbers;
      CheckSelfDrawn(frameWidget, where, cuts, numbers, grids);
      for (const uitest::DrawnNumber& drawn : uitest::DrawnNumbers(frameWidget)) {
        CheckDrawn(drawn, where + " label/edit", cuts, numbers);
      }
      // The tip beside the vertical bar while its box is dragged to the
      // last new row: the row's number, date and document.
      grid->OnVScroll(SB_THUMBTRACK, static_cast<unsigned>(last), nullptr);
      PumpFor(5);
      WindowPosizione* tip = GetWindowPosizione();
      ASSERT_NE(tip, nullptr);
      ASSERT_TRUE(tip->IsShown());
      auto* tipWidget = static_cast<QWidget*>(tip->GetHandle());
      const auto tipTexts = uitest::TextsDrawnBy(tipWidget);
      ASSERT_EQ(tipTexts.size(), 1u);
      const std::string tipText = tipTexts.front().text.ToStdUtf8();
      // Wide, the document whole at the end; narrow, whole or marked: its
      // hyphen joins its parts, never "2026" and marks for a number
      // "-000123456789012345".
      const std::string document = "Doc: 2026-000123456789012345";
      if (width == 1200) {
        EXPECT_EQ(tipText.substr(tipText.size() - std::min(tipText.size(), document.size())), document) << tipText;
      }
      const size_t docAt = tipText.rfind("Doc: ");
      if (docAt != std::string::npos) {
        const std::string shownDocument = tipText.substr(docAt + 5);
        EXPECT_TRUE(shownDocument == "2026-000123456789012345" ||
                    uitest::IsMarksText(QString::fromStdString(shownDocument)))
            << where << ": " << tipText;
      }
      for (const uitest::DrawnNumber& drawn : uitest::NumbersDrawnBy(tipWidget)) {
        CheckDrawn(drawn, where + " row tip", cuts, numbers);
      }
      grid->OnVScroll(SB_ENDSCROLL, static_cast<unsigned>(last), nullptr);
      PumpFor(5);
      if (width == 1200) {
        // Wide, the status bar draws its text as it is.
        std::vector<std::string> drawn;
        for (const auto& text : uitest::TextsDrawnBy(static_cast<QWidget*>(bar->GetHandle()))) {
          drawn.push_back(text.text.ToStdUtf8());
        }
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), sum), drawn.end()) << sum;
      }
      walked[where] = numbers - before;
    }
    // The input bar with the cursor on the fourth new row's amount (a
    // quadrillion in most books), wide and narrow, as it draws the cell's
    // text: the amount whole at the bar's left, or marks.
    grid->MoveCursorTo(first + 3, grid->GetGridColumns().FindColumnIndex(amountColumn));
    const std::string amount = Cell(first + 3, amountColumn);
    for (const int width : {1200, 330}) {
      frame->MoveWindow(0, 0, width, 700);
      PumpFor(5);
      const std::string where = "the window " + std::to_string(width) + " pixels wide, the input bar";
      const int before = numbers;
      std::vector<std::string> shown;
      for (QLineEdit* edit : frameWidget->findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || edit->text().isEmpty()) continue;
        for (const auto& text : uitest::TextsDrawnBy(edit)) shown.push_back(text.text.ToStdUtf8());
        for (const uitest::DrawnNumber& drawn : uitest::NumbersDrawnBy(edit)) CheckDrawn(drawn, where, cuts, numbers);
      }
      ASSERT_EQ(shown.size(), 1u) << where;
      if (width == 1200) EXPECT_EQ(shown.front(), amount) << where;
      else EXPECT_TRUE(shown.front() == amount || uitest::IsMarksText(QString::fromStdString(shown.front())))
          << where << ": " << shown.front();
      walked[where] = numbers - before;
    }
    // And on the last new row's document, in a window too narrow for it:
    // the document whole, or marks; never its year and marks.
    grid->MoveCursorTo(last, grid->GetGridColumns().FindColumnIndex(acc::trans::kDoc));
    frame->MoveWindow(0, 0, 330, 700);
    PumpFor(5);
    {
      std::vector<std::string> shown;
      for (QLineEdit* edit : frameWidget->findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || edit->text().isEmpty()) continue;
        for (const auto& text : uitest::TextsDrawnBy(edit)) shown.push_back(text.text.ToStdUtf8());
      }
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_TRUE(shown.front() == "2026-000123456789012345" ||
                  uitest::IsMarksText(QString::fromStdString(shown.front())))
          << "the input bar on the document: " << shown.front();
    }
    frame->MoveWindow(0, 0, 1200, 700);
    PumpFor(5);
    grid->MoveCursorTo(last, grid->GetGridColumns().FindColumnIndex(amountColumn));
  }

  std::vector<std::pair<int, std::string>> items;
  MenuCommands(frame->GetMenu(), items);
  ASSERT_GT(items.size(), 60u);
  // Each skipped command is one of the menus' (the list does not outlive them).
  for (const auto& [id, reason] : kSkipped) {
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [id = id](const auto& item) { return item.first == id; }))
        << id << ": " << reason;
  }
  for (const auto& [id, accepted] : kAccepted) {
    if (book.kind.group != 100) continue;  // a double-entry book's commands
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [id = id](const auto& item) { return item.first == id; }))
        << id << ": " << accepted.reason;
  }

  // The program's own questions (message boxes, input boxes, the search
  // box, the file chooser) instead of the test's unattended answers: they
  // are dialogs of the menus' commands too.
  ShellUserDialogs questions;
  const ScopedInstall<IUserDialogs> asked(&questions);
  // Tools > Program options, as the program installs it.
  const ScopedInstall<ProgramOptionsRunner> options(&RunProgramOptions);
  for (const auto& item : items) {
    const int id = item.first;
    const std::string& text = item.second;
    if (kSkipped.count(id) != 0) continue;
    OWL::TCommandEnabler enabler(static_cast<unsigned>(id));
    frame->RouteCommandEnable(enabler);
    if (!enabler.IsEnabled()) continue;
    SCOPED_TRACE(text);
    // Each modal window the command brings up is walked and closed with
    // Escape (a rejected one by reject()), the next as it comes; the first
    // of a command in kAccepted are taken with OK.
    QTimer timer;
    timer.setInterval(0);
    std::set<QWidget*> seen;
    const auto accepting = kAccepted.find(id);
    int toAccept = accepting != kAccepted.end() ? 1 : 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      // The print preview, a window with its own run: walked, then closed
      // by its Close.
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(top));
        if (preview == nullptr || !top->isVisible() || preview->IsEnded()) continue;
        if (seen.insert(top).second) {
          const std::string name = text + " > " + top->windowTitle().toStdString();
          const int before = numbers;
          WalkDialog(top, name, cuts, numbers);
          walked[name] += numbers - before;
        }
        preview->RouteCommand(CommandIds::kPreviewClose);
        return;
      }
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) return;
      if (seen.insert(modal).second) {
        std::string name = text + " > " + modal->windowTitle().toStdString();
        // A message box by its message too (which says why a command stops).
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
          name += " \"" + box->text().left(80).toStdString() + "\"";
        }
        if (seen.size() > 1) name += " (" + std::to_string(seen.size()) + ")";  // the command's next dialog
        const int before = numbers;
        WalkDialog(modal, name, cuts, numbers);
        walked[name] += numbers - before;
        if (toAccept > 0) {
          --toAccept;
          // OK, as its button sends it.
          for (QComboBox* combo : modal->findChildren<QComboBox*>()) {
            if (combo->currentIndex() >= 0 && !combo->currentText().isEmpty()) continue;
            const int at = combo->findText(accepting->second.choice, Qt::MatchStartsWith);
            if (at >= 0) combo->setCurrentIndex(at);
          }
          if (auto* owl = dynamic_cast<OWL::TDialog*>(OWL::TWindow::GetWindowPtr(modal))) {
            owl->EvCommand(IDOK, nullptr, 0);
            return;
          }
        }
      }
      if (kLetFinish.count(modal->windowTitle().toStdString()) != 0) return;
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(modal, &escape);
      if (auto* dialog = qobject_cast<QDialog*>(modal); dialog != nullptr && dialog->isVisible()) dialog->reject();
    });
    timer.start();
    window->EvCommand(static_cast<unsigned>(id), nullptr, 0);
    PumpFor(5);
    timer.stop();
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "a dialog stayed open";
    // The book's window again for the next command.
    if (GetWindowManager().GetWindowCount() > 0 && window != GetWindowManager().GetWindows()[0]) {
      window = GetWindowManager().GetWindows()[0];
    }
    ASSERT_NO_FATAL_FAILURE(ShowTable(kTransactions));
    grid->MoveCursorTo(last, grid->GetGridColumns().FindColumnIndex(amountColumn));
  }
  for (const Cut& cut : cuts) {
    ADD_FAILURE() << cut.where << ": " << cut.text << " takes " << cut.width << " pixels in a room of " << cut.room;
  }
  std::string list;
  for (const auto& [name, count] : walked) list += name + ": " + std::to_string(count) + " numbers\n";
  // Most of the menus' dialogs came up, and they showed numbers.
  EXPECT_GT(walked.size(), 20u) << list;
  EXPECT_GT(numbers, 20) << list;
  std::printf("%s: %zu dialogs walked, %d numbers checked\n%s", book.name, walked.size(), numbers, list.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EveryDialogNumbers, ::testing::Range<size_t>(0, Books().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(Books()[info.param].name);
                         });

}  // namespace
