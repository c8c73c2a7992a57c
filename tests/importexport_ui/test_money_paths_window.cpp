// The window paths that change money, on generated books of every kind
// (double entry, with VAT, multi-currency, multi-currency with VAT, income
// and expense, cash book), through the real program offscreen: every F6 and
// Shift+F6 action of Transactions and of Accounts/Categories on each row,
// rows copied with the grid's copy and pasted, Replace all, File >
// Properties (a new basic currency, then OK unchanged), File > Merge file of
// another generated book of the kind, and the rates import from another
// file. After each, the book is saved by the program and opened again, and
// a small sum of that saved book made here (per account its opening plus the
// amounts written in the rows, the rows' written debit/credit difference)
// agrees with the cell checker (MoneyInvariant) and the balances the
// program keeps; what the checker finds is named in the messages window and
// its row marked.

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/TipoRigaBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ui/AccountingUi.h"
#include "accounting/ui/PP_DatiBaseConta.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/Cursore.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "importexport/CmdExecute.h"
#include "importexport/ui/Dlg_ImportaFile.h"
#include "importexport/ui/ImportExportUi.h"
#include "importexport/ui/ImportOptionsDialogs.h"
#include "platform/owl/TWindow_p.h"
#include "platform/sys/Installed.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/CommandIds.h"
#include "shell/DatiRicerca.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "shell/UserDialogs.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/DlgFindReplacePrendiDati.h"
#include "shell/ui/TLPropertySheet.h"
#include "test_import_ui_support.h"
#include "../common/TestText.h"

namespace {

namespace trans = dbl::trans;
namespace cash = acc::cash;

using testtext::W;
using testtext::U;
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
Decimal Value(const CStringW& text) { return text.IsEmpty() ? Decimal() : Decimal::FromText(text); }

Riga MakeRow(std::initializer_list<std::pair<int, std::string>> cells) {
  Riga row;
  for (const auto& [column, value] : cells) {
    if (!value.empty()) row.SetField(column, W(value));
  }
  return row;
}

// The kinds of book, and what each holds.
struct BookKind {
  TipoCartella type;
  const char* name;
  bool doubleEntry;
};
const BookKind kKinds[] = {
    {TipoCartella(100, 100, 100), "double entry", true},
    {TipoCartella(100, 110, 100), "double entry with VAT", true},
    {TipoCartella(100, 120, 100), "multi-currency", true},
    {TipoCartella(100, 130, 100), "multi-currency with VAT", true},
    {TipoCartella(110, 100, 100), "income and expense", false},
    {TipoCartella(130, 100, 100), "cash book", false},
};

// A seeded generator of amounts and picks.
class Dice {
 public:
  explicit Dice(unsigned seed) : m_engine(seed) {}
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_engine); }
  std::string Amount() {
    const int cents = 100 + Pick(900000);
    return std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1);
  }

 private:
  std::mt19937 m_engine;
};

// A double-entry book: 1000 Cash, 1010 Bank (EUR in a multi-currency book,
// at 1.05 CHF), 2000 Loans, 2200 VAT due, 3000 Sales, 4000 Expenses in
// groups; VAT codes V8 and D8 (on 2200) in a VAT book; rows between them,
// some with a VAT code, some in EUR, two of a transaction over two rows.
void FillDoubleEntry(ContDoppia& kind, Dice& dice, int rows) {
  using namespace dbl::account;
  const bool currency = kind.GetBaseData().ConMultiDivisa;
  const bool vat = kind.GetBaseData().ConIva;
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  if (currency) kind.GetBaseData().DivisaBase = W("CHF");
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  struct Account {
    const char *group, *code, *bClass, *gr, *currency, *opening;
  };
  for (const Account& a : {Account{"", "1000", "1", "10", "CHF", "500.00"}, Account{"", "1010", "1", "10", "EUR", ""},
                           Account{"10", "", "", "1", "", ""}, Account{"", "2000", "2", "20", "CHF", "-500.00"},
                           Account{"", "2200", "2", "20", "CHF", ""}, Account{"20", "", "", "2", "", ""},
                           Account{"", "3000", "4", "3", "CHF", ""}, Account{"", "4000", "3", "4", "CHF", ""},
                           Account{"1", "", "", "", "", ""}, Account{"2", "", "", "", "", ""},
                           Account{"3", "", "", "", "", ""}, Account{"4", "", "", "", "", ""}}) {
    Riga row = MakeRow({{kGroup, a.group}, {kAccount, a.code}, {kBClass, a.bClass}, {kGr, a.gr}, {kOpening, a.opening}});
    if (currency && *a.currency != 0) row.SetField(kCurrency, W(a.currency));
    accounts.AppendRow(row, true);
  }
  if (currency) {
    RigaList& rates = kind.GetExchangeRates()->GetRows();
    rates.RemoveAll();
    rates.AppendRow(MakeRow({{acc::rate::kCurrency, "EUR"}, {dbl::rate::kMultiplier, "-1"}, {dbl::rate::kRate, "1.05"},
                             {dbl::rate::kRateOpening, "1.05"}, {dbl::rate::kDecimalPoints, "2"}}),
                    true);
  }
  if (vat) {
    RigaList& codes = kind.GetVatCodes()->GetRows();
    codes.RemoveAll();
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "V8"}, {acc::vatcode::kVatRate, "8.00"},
                             {acc::vatcode::kVatAccount, "2200"}}),
                    true);
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "D8"}, {acc::vatcode::kVatRate, "8.00"},
                             {acc::vatcode::kVatAccount, "2200"}, {1015, "1"}}),
                    true);
  }
  kind.RebuildKeyIndexes(true);
  kind.GetTransactions()->GetRows().RemoveAll();
  kind.RecheckAll();
  const char* known[] = {"1000", "2000", "3000", "4000"};
  RigaList list;
  for (int i = 0; i < rows; ++i) {
    const std::string date = "202501" + std::to_string(10 + i % 18);
    std::string debit = known[dice.Pick(4)];
    std::string credit = known[dice.Pick(4)];
    if (debit == credit) credit = debit == "3000" ? "1000" : "3000";
    const std::string amount = dice.Amount();
    Riga row = MakeRow({{trans::kDate, date}, {acc::trans::kDescription, "row " + std::to_string(i)},
                        {trans::kDoc, std::to_string(100 + i)}, {trans::kAccountDebit, debit},
                        {trans::kAccountCredit, credit}, {trans::kAmount, amount}});
    if (i == rows - 2) {  // a transaction over two rows
      row.RemoveField(trans::kAccountCredit);
      Riga second = MakeRow({{trans::kDate, date}, {acc::trans::kDescription, "second side"},
                             {trans::kAccountCredit, "3000"}, {trans::kAmount, amount}});
      if (currency) {
        for (Riga* side : {&row, &second}) {
          side->SetField(trans::kExchangeCurrency, W("CHF"));
          side->SetField(trans::kAmountCurrency, W(amount));
        }
      }
      list.AppendRow(row, true);
      list.AppendRow(second, true);
      ++i;
      continue;
    }
    if (vat && dice.Pick(3) == 0) row.SetField(trans::kVatCode, W(dice.Pick(2) == 0 ? "V8" : "D8"));
    if (currency) {
      if (dice.Pick(3) == 0 && !row.GetField(trans::kVatCode).HasText()) {
        const int units = 1 + dice.Pick(4000);
        row.SetField(trans::kAccountDebit, W("1010"));
        row.SetField(trans::kExchangeCurrency, W("EUR"));
        row.SetField(trans::kAmountCurrency, W(std::to_string(units) + ".00"));
        row.SetField(trans::kExchangeRate, W("1.05"));
        row.SetField(trans::kExchangeMultiplier, W("-1"));
        const int cents = units * 105;
        row.SetField(trans::kAmount,
                     W(std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1)));
      } else {
        row.SetField(trans::kExchangeCurrency, W("CHF"));
        row.SetField(trans::kAmountCurrency, W(amount));
      }
    }
    list.AppendRow(row, true);
  }
  BDTabDati* table = kind.GetTransactions();
  ASSERT_TRUE(kind.GetFile()->InsertRows(table, 0, false, list, 0));
  kind.RecheckAll();
}

// An income-and-expense file (accounts 1000 Bank with an opening, 1010
// Cash) or a cash book (its one cash account, an opening): categories 3000,
// 4000, 4100; rows of income or expenses on a category.
void FillCash(ContCassa& kind, Dice& dice, int rows, bool accounts) {
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  if (accounts) {
    RigaList& list = kind.GetAccounts()->GetRows();
    list.RemoveAll();
    list.AppendRow(MakeRow({{acc::account::kAccount, "1000"}, {acc::account::kOpening, "1000.00"}}), true);
    list.AppendRow(MakeRow({{acc::account::kAccount, "1010"}}), true);
  } else {
    RigaList& list = kind.GetAccounts()->GetRows();
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      if (list.GetAt(i)->GetField(acc::account::kAccount).HasText()) {
        list.GetAt(i)->SetField(acc::account::kOpening, W("1000.00"));
      }
    }
  }
  RigaList& categories = kind.GetCategories()->GetRows();
  categories.RemoveAll();
  for (const char* code : {"3000", "4000", "4100"}) {
    categories.AppendRow(MakeRow({{acc::account::kAccount, code}}), true);
  }
  kind.RebuildKeyIndexes(true);
  kind.GetTransactions()->GetRows().RemoveAll();
  kind.RecheckAll();
  const char* categoryCodes[] = {"3000", "4000", "4100"};
  const char* accountCodes[] = {"1000", "1010"};
  RigaList list;
  for (int i = 0; i < rows; ++i) {
    const bool income = dice.Pick(2) == 0;
    const std::string amount = dice.Amount();
    Riga row = MakeRow({{trans::kDate, "202501" + std::to_string(10 + i % 18)},
                        {acc::trans::kDescription, "row " + std::to_string(i)},
                        {trans::kDoc, std::to_string(100 + i)},
                        {cash::kCategory, categoryCodes[dice.Pick(3)]},
                        {income ? cash::kIncome : cash::kExpenses, amount}});
    if (accounts) row.SetField(cash::kAccount, W(accountCodes[dice.Pick(2)]));
    list.AppendRow(row, true);
  }
  ASSERT_TRUE(kind.GetFile()->InsertRows(kind.GetTransactions(), 0, false, list, 0));
  kind.RecheckAll();
}

// The test's own sum of a saved book opened again: per account, its opening
// plus the amounts written in the rows (debit +, credit -; income +,
// expenses -), the accounts a VAT row names set apart (the VAT splits the
// amount between them); the rows' written difference.
struct SavedSum {
  std::map<std::string, Decimal> sum;   // opening + rows, by account or category
  std::map<std::string, Decimal> kept;  // its Balance cell
  std::set<std::string> splitByVat;     // named by a row with a VAT code
  Decimal difference;                   // debit - credit of the rows
  Decimal openings;
  Decimal keptTotal;                    // the sum of every Balance
};

void AddAccounts(BDTabDati* table, SavedSum& out) {
  if (table == nullptr) return;
  for (const auto& row : table->GetRows()) {
    const std::string code = U(row->GetField(acc::account::kAccount));
    if (code.empty()) continue;
    const Decimal opening = Value(row->GetField(acc::account::kOpening));
    out.sum[code] += opening;
    out.openings += opening;
    out.kept[code] = Value(row->GetField(acc::account::kBalance));
    out.keptTotal += out.kept[code];
  }
}

SavedSum SumSavedDoubleEntry(ContBase& book) {
  SavedSum out;
  AddAccounts(book.GetAccounts(), out);
  for (const auto& row : book.GetTransactions()->GetRows()) {
    const Decimal amount = Value(row->GetField(trans::kAmount));
    const std::string debit = U(row->GetField(trans::kAccountDebit));
    const std::string credit = U(row->GetField(trans::kAccountCredit));
    const bool vat = row->GetField(trans::kVatCode).HasText();
    if (!debit.empty()) {
      out.sum[debit] += amount;
      out.difference += amount;
      if (vat) out.splitByVat.insert(debit);
    }
    if (!credit.empty()) {
      out.sum[credit] -= amount;
      out.difference -= amount;
      if (vat) out.splitByVat.insert(credit);
    }
    if (vat) out.splitByVat.insert("2200");
  }
  return out;
}

// A cash book's rows move its one cash account; an income-and-expense
// file's the account the row names; the row's category takes the same
// amount (its balance is income less expenses).
SavedSum SumSavedCash(ContBase& book, bool accounts) {
  SavedSum out;
  AddAccounts(book.GetAccounts(), out);
  SavedSum categories;
  AddAccounts(book.GetCategories(), categories);
  std::string cashAccount;
  for (const auto& [code, value] : out.kept) cashAccount = code;
  for (const auto& row : book.GetTransactions()->GetRows()) {
    const Decimal amount = Value(row->GetField(cash::kIncome)) - Value(row->GetField(cash::kExpenses));
    const std::string account = accounts ? U(row->GetField(cash::kAccount)) : cashAccount;
    const std::string category = U(row->GetField(cash::kCategory));
    if (!account.empty()) out.sum[account] += amount;
    if (!category.empty()) categories.sum[category] += amount;
  }
  for (const auto& [code, value] : categories.sum) out.sum["category " + code] = value;
  for (const auto& [code, value] : categories.kept) out.kept["category " + code] = value;
  return out;
}

// Answers the program's questions: Yes to a yes/no question, the next
// scripted file in a file dialog, the scripted search in the search box.
class Answers : public UnattendedUserDialogs {
 public:
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override {
    asked.push_back(U(text));
    if ((flags & MB_TYPEMASK) == MB_YESNO || (flags & MB_TYPEMASK) == MB_YESNOCANCEL) return IDYES;
    return UnattendedUserDialogs::MessageBox(text, caption, flags);
  }
  bool FileDialog(FileDialogQuestion& question) override {
    if (files.empty()) return false;
    question.fileName = W(files.front());
    files.erase(files.begin());
    return true;
  }
  int SearchSettings(DatiRicerca& settings) override {
    settings.searchText = W(search);
    settings.replaceText = W(replacement);
    settings.wholeWord = true;
    settings.matchCase = false;
    settings.selectedAreaOnly = false;
    settings.PrepareSearchText();
    return DlgFindReplacePrendiDati::kReplaceAll;
  }
  std::vector<std::string> files;
  std::vector<std::string> asked;
  std::string search;
  std::string replacement;
};

class MoneyPathsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousCash = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    m_previousDouble = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    InstallCashBookKind();
    InstallDoubleEntryKind();
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallDoubleEntryUi());
    ASSERT_TRUE(InstallImportExportUi());
    // The grid's own view (BDTView), as the program shows a table.
    m_previousViews = SetDataViewMaker(nullptr);
    InstallGridUi();
  }
  void TearDown() override {
    app.reset();
    m_install.reset();
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
    UninstallImportExportUi();
    UninstallDoubleEntryUi();
    UninstallAccountingUi();
    SetFileKindMaker(FileKindClass::kContCassa, m_previousCash);
    SetFileKindMaker(FileKindClass::kContDoppia, m_previousDouble);
  }

  // A generated book of the kind, saved under the name.
  std::string Generate(const BookKind& kind, unsigned seed, const std::string& name, int rows) {
    DatiNuovaCartella params(kind.type);
    params.language = 0;
    params.decimals = 2;
    std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
    EXPECT_TRUE(document != nullptr && document->InitNewFile());
    if (document == nullptr) return {};
    Dice dice(seed);
    if (auto* doubleEntry = dynamic_cast<ContDoppia*>(document->GetAction())) {
      FillDoubleEntry(*doubleEntry, dice, rows);
    } else if (auto* cashBook = dynamic_cast<ContCassa*>(document->GetAction())) {
      FillCash(*cashBook, dice, rows, kind.type.group == 110);
    }
    const std::string path = home.Root() + "/" + name;
    EXPECT_TRUE(document->SaveAs(W(path), false, false));
    return path;
  }

  void OpenInProgram(const std::string& path) {
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
    file = GetListaCartelle()->GetDocumentAt(0);
    book = dynamic_cast<ContBase*>(file->GetAction());
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
    window->GetParentO()->MoveWindow(0, 0, 1400, 700);
    GetMsgMgr()->showDialog = false;
    // The program's questions answered here from now on.
    m_install.reset();
    m_install.emplace(&answers);
  }

  BDTView* Show(int tableId) {
    if (window->ShowDataUnitAt(tableId, -1, 0, 0) == nullptr) return nullptr;
    PumpFor(10);
    return dynamic_cast<BDTView*>(window->GetView());
  }

  void Command(unsigned id) { window->EvCommand(id, nullptr, 0); }

  // The rows of Transactions as "debit|credit|amount|currency amount|
  // currency|rate|VAT code|posted debit|posted credit|posted VAT", for the
  // one who reads a failure.
  static std::string Rows(ContBase& kind) {
    std::string out;
    int index = 0;
    for (const auto& row : kind.GetTransactions()->GetRows()) {
      out += std::to_string(++index) + ":";
      for (int column : {trans::kAccountDebit, trans::kAccountCredit, trans::kAmount, trans::kAmountCurrency,
                         trans::kExchangeCurrency, trans::kExchangeRate, trans::kVatCode,
                         acc::trans::kAccountDebitAmount, acc::trans::kAccountCreditAmount,
                         acc::trans::kVatPostedAmount}) {
        out += " " + U(row->GetField(column)) + "|";
      }
      out += " level " + std::to_string(static_cast<int>(row->messageLevel)) + "\n";
    }
    return out;
  }

  // Every message of the messages window.
  static std::string Said() {
    std::string said;
    for (size_t i = 0; i < GetMsgMgr()->GetCount(); ++i) {
      TipoMessaggio copy = *GetMsgMgr()->GetMessage(i);
      said += U(copy.FormatText(false)) + "\n";
    }
    return said;
  }

  // After a step: what the checker finds is named and its rows marked; the
  // book saved by the program and opened again gives, by the test's own
  // sum, the balances the program keeps and the checker's difference.
  void Verify(const std::string& what) {
    SCOPED_TRACE(what);
    ++verified;
    std::set<int> rowsInError;
    if (book->IsDoubleEntry()) {
      const MoneyInvariant check = MoneyInvariant::Check(*book);
      const std::string said = Said();
      for (const MoneyInvariant::Finding& finding : check.Findings()) {
        if (finding.row >= 0) {
          rowsInError.insert(finding.row);
          const Riga* row = book->GetTransactions()->GetRows().GetAt(finding.row);
          ASSERT_NE(row, nullptr);
          EXPECT_GE(row->messageLevel, TipoRigaBase::kLevelError) << U(finding.text);
          continue;
        }
        // The openings' difference is named by the save, the recheck and a
        // command's answer, not at the end of a step.
        if (finding.kind == MoneyInvariant::Kind::kOpening) continue;
        EXPECT_FALSE(finding.keptFigure) << U(finding.text);
        // A difference the step left as it was has been said already (the
        // messages window may have been emptied since).
        if (bookFindings.count(U(finding.text)) == 0) {
          EXPECT_NE(said.find(U(finding.text)), std::string::npos) << U(finding.text) << "\nsaid:\n" << said;
        }
      }
      bookFindings.clear();
      for (const MoneyInvariant::Finding& finding : check.Findings()) {
        if (finding.row < 0) bookFindings.insert(U(finding.text));
      }
      // Every row marked in error is named by a message of its row.
      std::set<int> namedRows;
      for (size_t i = 0; i < GetMsgMgr()->GetCount(); ++i) namedRows.insert(GetMsgMgr()->GetMessage(i)->GetRow());
      for (int32_t i = 0; i < book->GetTransactions()->GetRowCount(); ++i) {
        if (book->GetTransactions()->GetRows().GetAt(i)->messageLevel >= TipoRigaBase::kLevelError) {
          rowsInError.insert(i);
          EXPECT_EQ(namedRows.count(i), 1u) << "row " << i + 1 << " marked in error without a message\n"
                                            << Rows(*book) << Said();
        }
      }
      EXPECT_EQ(rowsInError, std::set<int>{}) << Rows(*book) << Said();
    }
    // Saved by the program as Ctrl+S saves, a copy opened again.
    ASSERT_TRUE(file->SaveAs(file->GetFileName(), false, false));
    const std::string copy = home.Root() + "/reopened.ac2";
    std::filesystem::copy_file(U(file->GetFileName()), copy, std::filesystem::copy_options::overwrite_existing);
    bool alreadyOpen = false;
    QulCartella* reopened = GetListaCartelle()->OpenFileEx(W(copy), CStringW(), alreadyOpen, false, false, false, false);
    ASSERT_NE(reopened, nullptr);
    auto* saved = dynamic_cast<ContBase*>(reopened->GetAction());
    ASSERT_NE(saved, nullptr);
    const SavedSum sum = book->IsDoubleEntry() ? SumSavedDoubleEntry(*saved)
                                               : SumSavedCash(*saved, file->GetType().group == 110);
    if (book->IsDoubleEntry()) {
      const MoneyInvariant check = MoneyInvariant::Check(*saved);
      EXPECT_EQ(U(check.Difference().ToText(true)), U(sum.difference.ToText(true))) << Rows(*book);
      // The rows post debit = credit (VAT within the row): every balance
      // together is the openings and the rows' difference.
      EXPECT_EQ(U(sum.keptTotal.ToText(true)), U((sum.openings + sum.difference).ToText(true)));
    }
    for (const auto& [code, expected] : sum.sum) {
      if (sum.splitByVat.count(code) != 0) continue;
      const auto kept = sum.kept.find(code);
      const Decimal keptValue = kept != sum.kept.end() ? kept->second : Decimal();
      EXPECT_EQ(U(keptValue.ToText(true)), U(expected.ToText(true))) << "account " << code;
    }
    GetListaCartelle()->CloseDocument(reopened, false);
  }

  // F6 (or Shift+F6) on each of the first rows of a column the view shows;
  // false when the view does not show it.
  bool F6Down(int tableId, int columnId, unsigned command, int rows) {
    BDTView* grid = Show(tableId);
    if (grid == nullptr) return false;
    const int column = grid->GetGridColumns().FindColumnIndex(columnId);
    if (column < 0) return false;
    BDTabDati* table = file->GetTable(tableId);
    for (int row = 0; row < std::min(rows, table->GetRowCount()); ++row) {
      grid = Show(tableId);
      grid->MoveCursorTo(row, grid->GetGridColumns().FindColumnIndex(columnId));
      Command(command);
      PumpFor(2);
      Verify("F6 " + std::to_string(command) + " table " + std::to_string(tableId) + " column " +
             std::to_string(columnId) + " row " + std::to_string(row));
    }
    return true;
  }

  // The modal dialogs of a command answered by the step as they come up.
  void WithDialogs(const std::function<void(QWidget*)>& step, const std::function<void()>& command) {
    QTimer timer;
    timer.setInterval(5);
    QWidget* last = nullptr;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible() || modal == last) return;
      last = modal;
      step(modal);
    });
    timer.start();
    command();
    timer.stop();
  }

  ScopedTempHome home;
  std::unique_ptr<TestApp> app;
  QulCartella* file = nullptr;
  ContBase* book = nullptr;
  QulDataWindow* window = nullptr;
  Answers answers;
  int verified = 0;
  std::set<std::string> bookFindings;  // the book's findings at the last check
  std::optional<ScopedInstall<IUserDialogs>> m_install;

 private:
  FileKindMaker m_previousCash = nullptr;
  FileKindMaker m_previousDouble = nullptr;
  DataViewMaker m_previousViews = nullptr;
};

// One process a kind of book, so that each stays short on a small machine.
class MoneyPathsWindowKind : public MoneyPathsWindow, public ::testing::WithParamInterface<size_t> {};

TEST_P(MoneyPathsWindowKind, EveryWindowPathKeepsTheBook) {
  {
    const BookKind& kind = kKinds[GetParam()];
    SCOPED_TRACE(kind.name);
    const std::string tag = std::to_string(kind.type.group) + "_" + std::to_string(kind.type.kind);
    const std::string path = Generate(kind, 7u + kind.type.kind + kind.type.group, "book" + tag + ".ac2", 12);
    const std::string other = Generate(kind, 91u + kind.type.kind, "other" + tag + ".ac2", 6);
    std::string rates;
    if (kind.type.kind == 120 || kind.type.kind == 130) {
      DatiNuovaCartella params(kind.type);
      params.language = 0;
      std::unique_ptr<QulCartella> ratesFile = CreateDocumentForType(params);
      ASSERT_TRUE(ratesFile != nullptr && ratesFile->InitNewFile());
      auto* ratesKind = dynamic_cast<ContBase*>(ratesFile->GetAction());
      ratesKind->GetBaseData().DivisaBase = W("CHF");
      RigaList& list = ratesKind->GetExchangeRates()->GetRows();
      list.RemoveAll();
      list.AppendRow(MakeRow({{acc::rate::kCurrency, "EUR"}, {acc::rate::kCurrencyReference, "CHF"},
                              {acc::rate::kMultiplier, "-1"}, {acc::rate::kRate, "1.08"}}),
                     true);
      rates = home.Root() + "/rates" + tag + ".ac2";
      ASSERT_TRUE(ratesFile->SaveAs(W(rates), false, false));
    }
    OpenInProgram(path);
    GetMsgMgr()->Clear(true);
    bookFindings.clear();
    Verify("opened");

    // Every F6 and Shift+F6 action of Transactions, on the first rows.
    std::vector<int> columns = {trans::kDate, trans::kDoc, acc::trans::kDescription};
    if (book->GetBaseData().ConIva) columns.push_back(trans::kVatCode);
    if (kind.doubleEntry) {
      columns.insert(columns.end(), {trans::kAccountDebit, trans::kAccountCredit});
      if (book->GetBaseData().ConMultiDivisa) {
        columns.insert(columns.end(),
                       {trans::kAmount, trans::kExchangeCurrency, trans::kAmountCurrency, trans::kExchangeRate});
      }
    } else {
      columns.insert(columns.end(), {cash::kIncome, cash::kExpenses});
    }
    for (int column : columns) {
      EXPECT_TRUE(F6Down(acc::table::kTransactions, column, CommandIds::kContextAction, 6)) << column;
    }
    EXPECT_TRUE(F6Down(acc::table::kTransactions, trans::kDate, CommandIds::kContextAction2, 2));
    // Accounts (and categories): the opening's and the budget's sign.
    const int opening =
        kind.doubleEntry && book->GetBaseData().ConMultiDivisa ? acc::account::kOpeningCurrency : acc::account::kOpening;
    F6Down(acc::table::kAccounts, opening, CommandIds::kContextAction, 2);
    F6Down(acc::table::kAccounts, acc::account::kBudget, CommandIds::kContextAction, 2);
    if (!kind.doubleEntry) F6Down(acc::table::kCategories, acc::account::kOpening, CommandIds::kContextAction, 2);

    // Rows copied with the grid's copy and pasted below the last.
    {
      BDTView* grid = Show(acc::table::kTransactions);
      ASSERT_NE(grid, nullptr);
      BDTabDati* table = book->GetTransactions();
      const int count = table->GetRowCount();
      grid->MoveCursorTo(0, 0);
      grid->GetSelection().SetMovingEnd(Posizione(3, grid->GetColumnCount() - 1));
      Command(CommandIds::kCopy);
      while (table->GetRowCount() < count + 4) table->AppendEmptyRow();
      grid->MoveCursorTo(count, 0);
      Command(CommandIds::kPaste);
      PumpFor(2);
      for (int i = 0; i < 4; ++i) {
        for (int column : {acc::trans::kDescription, trans::kDate}) {
          EXPECT_EQ(U(table->GetRows().GetAt(count + i)->GetField(column)),
                    U(table->GetRows().GetAt(i)->GetField(column)))
              << "pasted row " << i;
        }
      }
      Verify("paste");
    }

    // Replace all: one category or account code by another in every row.
    {
      BDTView* grid = Show(acc::table::kTransactions);
      ASSERT_NE(grid, nullptr);
      grid->MoveCursorTo(0, 0);
      answers.search = kind.doubleEntry ? "4000" : "4100";
      answers.replacement = kind.doubleEntry ? "3000" : "4000";
      Command(CommandIds::kReplaceText);
      PumpFor(2);
      // No row names the code any more.
      for (const auto& row : book->GetTransactions()->GetRows()) {
        for (int column : kind.doubleEntry ? std::vector<int>{trans::kAccountDebit, trans::kAccountCredit}
                                           : std::vector<int>{cash::kCategory}) {
          EXPECT_NE(U(row->GetField(column)), answers.search);
        }
      }
      Verify("replace");
    }

    // File > Properties: another basic currency (refused in a book with
    // rows), then OK unchanged.
    const std::string basicCurrency = U(book->GetBaseData().DivisaBase);
    for (const char16_t* currency : {u"USD", u""}) {
      WithDialogs(
          [&](QWidget* modal) {
            auto* sheet = dynamic_cast<TLPropertySheet*>(OWL::TWindowPrivate::OwnerOf(modal));
            if (sheet == nullptr) {
              if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->accept();
              } else if (auto* dialog = dynamic_cast<OWL::TDialog*>(OWL::TWindow::GetWindowPtr(modal))) {
                dialog->EndDialog(IDOK);
              }
              return;
            }
            if (*currency != 0) {
              auto* combo = static_cast<QComboBox*>(
                  sheet->GetPage(0)->GetDlgItem(PP_DatiBase_ContBase_Base::kBasicCurrency)->GetHandle());
              if (combo->isEnabled()) combo->setEditText(QString::fromStdU16String(currency));
            }
            sheet->PerformOk();
            if (sheet->IsWindowVisible()) sheet->EndDialog(IDCANCEL);
          },
          [&] { Command(CommandIds::kFileProperties); });
      PumpFor(2);
      // The rows are written in the basic currency: the book keeps it.
      EXPECT_EQ(U(book->GetBaseData().DivisaBase), basicCurrency);
      Verify(std::string("properties ") + (*currency != 0 ? "USD" : "unchanged"));
    }

    // File > Merge file: another generated book of the kind.
    const int rowsBeforeMerge = book->GetTransactions()->GetRowCount();
    answers.files = {other};
    WithDialogs(
        [](QWidget* modal) {
          // The message box of a row the merge's recheck names: OK.
          if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->accept();
          } else if (auto* dialog = dynamic_cast<OWL::TDialog*>(OWL::TWindow::GetWindowPtr(modal))) {
            dialog->EndDialog(IDOK);
          }
        },
        [&] { Command(CommandIds::kMergeFile); });
    PumpFor(5);
    ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
    EXPECT_GT(book->GetTransactions()->GetRowCount(), rowsBeforeMerge);
    Verify("merge");

    // The rates import from another file (multi-currency books).
    if (!rates.empty()) {
      WithDialogs(
          [&](QWidget* modal) {
            OWL::TWindow* dialogWindow = OWL::TWindow::GetWindowPtr(modal);
            if (auto* choose = dynamic_cast<Dlg_ImportaFile*>(dialogWindow)) {
              PressDlgButton(*choose, Dlg_ImportaFile::kRates);
              ImportUiSelectRow(*choose, Dlg_ImportaFile::kSourceList, 0);
              SetDlgItemString(choose, Dlg_ImportaFile::kFileName, W(rates));
              PressDlgButton(*choose, IDOK);
            } else if (auto* options = dynamic_cast<Dlg_ImportaCambi*>(dialogWindow)) {
              PressDlgButton(*options, IDOK);
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
              box->accept();
            } else if (auto* dialog = dynamic_cast<OWL::TDialog*>(dialogWindow)) {
              dialog->EndDialog(IDCANCEL);
            }
          },
          [&] { Command(CommandIds::kImportToAccounting); });
      PumpFor(5);
      std::string asked;
      for (const std::string& question : answers.asked) asked += question + "\n";
      EXPECT_EQ(U(book->GetExchangeRates()->GetRows().GetAt(0)->GetField(acc::rate::kRate)), "1.08")
          << Said() << asked;
      Verify("rates import");
    }
    m_install.reset();
    app.reset();
  }
  // Every path of this kind ran and each was checked.
  EXPECT_GT(verified, 20);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, MoneyPathsWindowKind, ::testing::Range<size_t>(0, std::size(kKinds)));

// File > Merge file of a book with VAT into one without: the merge emptied
// the VAT columns and the merged rows posted their VAT into sales, without
// a word. The window's merge is refused before anything changes, naming the
// rows; the book saved afterwards is what its own sum gives.
TEST_F(MoneyPathsWindow, MergeFileOfAVatBookIntoABookWithoutVatIsRefused) {
  const std::string plain = Generate(kKinds[0], 7, "plain.ac2", 8);
  const std::string withVat = Generate(kKinds[1], 8, "vat.ac2", 12);
  OpenInProgram(plain);
  const std::string rowsBefore = Rows(*book);
  const size_t steps = file->GetUndoHistory().GetUndoCount();
  GetMsgMgr()->Clear(true);
  answers.files = {withVat};
  WithDialogs(
      [](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) box->accept();
      },
      [&] { Command(CommandIds::kMergeFile); });
  PumpFor(5);
  ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
  const std::string said = Said();
  EXPECT_NE(said.find(" rows of the other file have a VAT/Sales tax code, which this file without VAT/Sales tax "
                      "cannot book; nothing was merged"),
            std::string::npos)
      << said;
  EXPECT_EQ(Rows(*book), rowsBefore);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
  Verify("merge refused");
  m_install.reset();
  app.reset();
}

// Data > Delete rows in the window and the command deletelines read the book
// as the check of double entry reads its cells: a VAT code rows name with
// its sign turned ("-D8"), the VAT account of a code rows use (2200, which
// no row names as debit or credit) and a currency rows name (EUR) are codes
// in use. The window deleted them (the rows then named codes the book
// lacked, and posted their VAT nowhere) while the check found them missing;
// both now refuse the deletion before anything changes, naming the code,
// and delete a code no row uses.
TEST_F(MoneyPathsWindow, DeleteRowsInTheWindowAndByCommandReadTheBookAsTheCheck) {
  const BookKind kind{TipoCartella(100, 130, 100), "multi-currency with VAT", true};
  const std::string path = home.Root() + "/delete.ac2";
  {
    DatiNuovaCartella params(kind.type);
    params.language = 0;
    params.decimals = 2;
    std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
    ASSERT_TRUE(document != nullptr && document->InitNewFile());
    auto& made = *dynamic_cast<ContDoppia*>(document->GetAction());
    Dice dice(5);
    FillDoubleEntry(made, dice, 2);  // a transaction over two rows, no VAT, in CHF
    RigaList rows;
    // A credit note of a sale: the code D8 with its sign turned.
    rows.AppendRow(MakeRow({{trans::kDate, "20250120"}, {trans::kAccountDebit, "3000"}, {trans::kAccountCredit, "1000"},
                            {trans::kExchangeCurrency, "CHF"}, {trans::kAmountCurrency, "108.00"},
                            {trans::kAmount, "108.00"}, {trans::kVatCode, "-D8"}}),
                   true);
    rows.AppendRow(MakeRow({{trans::kDate, "20250121"}, {trans::kAccountDebit, "1010"}, {trans::kAccountCredit, "2000"},
                            {trans::kExchangeCurrency, "EUR"}, {trans::kAmountCurrency, "100.00"},
                            {trans::kExchangeRate, "1.05"}, {trans::kExchangeMultiplier, "-1"},
                            {trans::kAmount, "105.00"}}),
                   true);
    ASSERT_TRUE(document->InsertRows(made.GetTransactions(), 0, false, rows, made.GetTransactions()->GetRowCount()));
    made.RecheckAll();
    ASSERT_TRUE(MoneyInvariant::Check(made).Holds()) << Rows(made);
    ASSERT_TRUE(document->SaveAs(W(path), false, false));
  }
  struct Case {
    int tableId;
    const char* code;  // the code of the row deleted
    bool refused;
  };
  const Case cases[] = {
      {acc::table::kVatCodes, "D8", true},
      {acc::table::kAccounts, "2200", true},
      {acc::table::kExchangeRates, "EUR", true},
      {acc::table::kVatCodes, "V8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const int column = c.tableId == acc::table::kVatCodes      ? acc::vatcode::kVatCode
                       : c.tableId == acc::table::kAccounts    ? acc::account::kAccount
                                                               : acc::rate::kCurrency;
    // The book in the program's window; the row of the code.
    OpenInProgram(path);
    GetMsgMgr()->Clear(true);
    BDTabDati* table = file->GetTable(c.tableId);
    int32_t row = -1;
    ASSERT_TRUE(table->FindRowByKey(column, W(c.code), row));

    // The command, on a copy of the book.
    const std::string copy = home.Root() + "/command.ac2";
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    const std::string saved = ReadBytes(copy);
    const std::string log = home.Root() + "/delete.log";
    CmdExecute_param params;
    params.fromCommandLine = true;
    const char* tableName = c.tableId == acc::table::kVatCodes ? "VatCodes"
                            : c.tableId == acc::table::kAccounts ? "Accounts"
                                                                 : "ExchangeRates";
    params.ParseCommandString(W("cmd=deletelines cmd_table=" + std::string(tableName) + " cmd_p1=" +
                                std::to_string(row + 1) + " cmd_p2=1 cmd_exit=1 log_file=" + log +
                                " cmd_file=" + copy));
    CCmdExecute executor;
    executor.Execute(params);
    EXPECT_EQ(params.errorCode, c.refused ? 10 : 0) << U(params.errorText);
    EXPECT_EQ(ReadBytes(copy) == saved, c.refused);
    if (c.refused) {
      EXPECT_NE(ReadBytes(log).find("\"" + std::string(c.code) + "\" The code is still used by transactions: the rows "
                                    "were not deleted"),
                std::string::npos)
          << ReadBytes(log);
    }
    ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
    GetMsgMgr()->Clear(true);

    // The window's Data > Delete rows, the row selected whole.
    BDTView* grid = Show(c.tableId);
    ASSERT_NE(grid, nullptr);
    const int count = table->GetRowCount();
    const size_t steps = file->GetUndoHistory().GetUndoCount();
    grid->MoveCursorTo(row, 1);
    grid->GetSelection().Set(Posizione(row, 0), true, false);
    grid->GetSelection().SetMovingEnd(Posizione(row, 0));
    Command(CommandIds::kDeleteRows);
    PumpFor(2);
    EXPECT_EQ(table->GetRowCount(), c.refused ? count : count - 1);
    EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), c.refused ? steps : steps + 1);
    const std::string said = Said();
    EXPECT_EQ(said.find("\"" + std::string(c.code) + "\" The code is still used by transactions: the rows were not "
                        "deleted") != std::string::npos,
              c.refused)
        << said;
    // What stays posts as before: the check finds nothing.
    EXPECT_TRUE(MoneyInvariant::Check(*book).Holds()) << Rows(*book) << said;
    m_install.reset();
    app.reset();
  }
}

}  // namespace
