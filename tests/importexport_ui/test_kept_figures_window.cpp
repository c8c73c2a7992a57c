// The figures a book keeps (each account's and group's opening, debit,
// credit and balance, the Totals table, the book's debit/credit difference,
// each row's posting cells) after the edits a user makes in the window, on
// books shaped like users' books: the shared charts of 1,200 accounts and of
// 250 accounts over three years, the sample book, and generated books with
// VAT, a foreign currency with its rate and cost centres, an
// income-and-expense file and a cash book. A seeded sequence of steps runs
// through the grid's own commands (a typed cell, paste, rows inserted at the
// top or elsewhere, deleted, moved, sorted, undo and redo, Replace all, a
// code renamed, an account's or a group's Gr, an opening, a VAT rate, an
// exchange rate, a row's currency or cost centre, the Data menu's sort by
// date). After each step every figure kept is compared with the test's own
// sum of the rows, and with what the whole recheck (Shift+F9) gives; undone
// all the way back the book keeps the figures it started with, cell for
// cell; saved and opened again it opens unmodified and silent.

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/SharedBooks.h"
#include "../shell_ui/test_main_window_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/TipoRigaBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ui/AccountingUi.h"
#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFileParsec.h"
#include "grid/Cursore.h"
#include "grid/TableStructure.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "importexport/ui/ImportExportUi.h"
#include "platform/sys/Installed.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/CommandIds.h"
#include "shell/DatiRicerca.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "shell/UserDialogs.h"
#include "shell/ui/DlgFindReplacePrendiDati.h"
#include "../common/TestText.h"

namespace {

namespace account = dbl::account;
namespace trans = dbl::trans;
namespace cash = acc::cash;

using testtext::U;
using testtext::W;

const char kRecomputedText[] = "The totals kept in the file differed from the rows: recomputed";

Decimal Amount(const CStringW& text) { return text.IsEmpty() ? Decimal() : Decimal::FromText(text); }
std::string Shown(const Decimal& value) { return U(value.ToText(true)); }

// The books.
enum class Source { kShared, kSample, kGenerated };
struct BookCase {
  const char* name;
  Source source;
  const char* file;     // the shared book's file name
  TipoCartella type;    // a generated book's kind
  unsigned seed;
  int steps;
  int recheckEvery;     // the whole recheck compared after every n-th step
};
const BookCase kBooks[] = {
    {"chart of 1,200 accounts", Source::kShared, "chart-1200-accounts.ac2", TipoCartella(), 1201, 60, 10},
    {"chart of 250 accounts, 3 years", Source::kShared, "chart-250-accounts-3-years.ac2", TipoCartella(), 253, 40, 20},
    {"sample book", Source::kSample, "", TipoCartella(), 29, 80, 1},
    {"VAT, currency and cost centres", Source::kGenerated, "", TipoCartella(100, 130, 100), 4130, 120, 1},
    {"income and expense", Source::kGenerated, "", TipoCartella(110, 100, 100), 110, 80, 1},
    {"cash book", Source::kGenerated, "", TipoCartella(130, 100, 100), 130, 80, 1},
};


Riga MakeRow(std::initializer_list<std::pair<int, std::string>> cells) {
  Riga row;
  for (const auto& [column, value] : cells) {
    if (!value.empty()) row.SetField(column, W(value));
  }
  return row;
}

// A seeded generator of picks and amounts.
class Dice {
 public:
  explicit Dice(unsigned seed) : m_engine(seed) {}
  int Pick(int count) { return count <= 0 ? 0 : std::uniform_int_distribution<int>(0, count - 1)(m_engine); }
  std::string Amount() {
    const int cents = 100 + Pick(900000);
    return std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1);
  }
  template <typename T>
  const T& Of(const std::vector<T>& values) {
    return values[static_cast<size_t>(Pick(static_cast<int>(values.size())))];
  }

 private:
  std::mt19937 m_engine;
};

// A double-entry book with VAT and EUR: 1000 Cash, 1010 Bank (EUR), 1020
// Bank (EUR) in 10; 2000 Loans, 2200 VAT due in 20; 3000 Sales in 3; 4000,
// 4100 Expenses in 40 (in 4); groups 1 to 4 in 00; cost centres .P, .Q and
// ,R; VAT codes V8, D8 (on 2200) and N2 (partly deductible); rows between
// them, some with VAT, some in EUR, some with cost centres, one transaction
// over two rows.
void FillDoubleEntry(ContDoppia& kind, Dice& dice, int rows) {
  using namespace dbl::account;
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  kind.GetBaseData().DivisaBase = W("CHF");
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  struct Account {
    const char *group, *code, *bClass, *gr, *currency, *opening;
  };
  for (const Account& a : {Account{"", "1000", "1", "10", "CHF", "500.00"}, Account{"", "1010", "1", "10", "EUR", "100.00"},
                           Account{"", "1020", "1", "10", "EUR", ""}, Account{"10", "", "", "1", "", ""},
                           Account{"", "2000", "2", "20", "CHF", "-605.00"}, Account{"", "2200", "2", "20", "CHF", ""},
                           Account{"20", "", "", "2", "", ""}, Account{"", "3000", "4", "3", "CHF", ""},
                           Account{"", "4000", "3", "40", "CHF", ""}, Account{"", "4100", "3", "40", "CHF", ""},
                           Account{"40", "", "", "4", "", ""}, Account{"1", "", "", "00", "", ""},
                           Account{"2", "", "", "00", "", ""}, Account{"3", "", "", "00", "", ""},
                           Account{"4", "", "", "00", "", ""}, Account{"00", "", "", "", "", ""},
                           Account{"", ".P", "", "", "", ""}, Account{"", ".Q", "", "", "", ""},
                           Account{"", ",R", "", "", "", ""}}) {
    Riga row = MakeRow({{kGroup, a.group}, {kAccount, a.code}, {kBClass, a.bClass}, {kGr, a.gr}});
    if (*a.currency != 0) row.SetField(kCurrency, W(a.currency));
    if (*a.opening != 0) row.SetField(kOpeningCurrency, W(a.opening));
    accounts.AppendRow(row, true);
  }
  RigaList& rates = kind.GetExchangeRates()->GetRows();
  rates.RemoveAll();
  rates.AppendRow(MakeRow({{acc::rate::kCurrency, "EUR"}, {dbl::rate::kMultiplier, "-1"}, {dbl::rate::kRate, "1.05"},
                           {dbl::rate::kRateOpening, "1.05"}, {dbl::rate::kDecimalPoints, "2"}}),
                  true);
  RigaList& codes = kind.GetVatCodes()->GetRows();
  codes.RemoveAll();
  codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "V8"}, {acc::vatcode::kVatRate, "8.00"},
                           {acc::vatcode::kVatAccount, "2200"}}),
                  true);
  codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "D8"}, {acc::vatcode::kVatRate, "8.00"},
                           {acc::vatcode::kVatAccount, "2200"}, {acc::vatcode::kIsDue, "1"}}),
                  true);
  codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "N2"}, {acc::vatcode::kVatRate, "2.50"},
                           {acc::vatcode::kVatAccount, "2200"}, {acc::vatcode::kAmountType, "1"}}),
                  true);
  kind.GetBaseData().CC2_RegIva_usaImporto = 2;
  kind.RebuildKeyIndexes(true);
  kind.GetTransactions()->GetRows().RemoveAll();
  kind.RecheckAll();
  const std::vector<std::string> known = {"1000", "2000", "3000", "4000", "4100"};
  RigaList list;
  for (int i = 0; i < rows; ++i) {
    const std::string date = "202501" + std::to_string(10 + i % 18);
    std::string debit = dice.Of(known);
    std::string credit = dice.Of(known);
    if (debit == credit) credit = debit == "3000" ? "1000" : "3000";
    const std::string amount = dice.Amount();
    Riga row = MakeRow({{trans::kDate, date}, {acc::trans::kDescription, "row " + std::to_string(i)},
                        {trans::kDoc, std::to_string(100 + i)}, {trans::kAccountDebit, debit},
                        {trans::kAccountCredit, credit}, {trans::kAmount, amount},
                        {trans::kExchangeCurrency, "CHF"}, {trans::kAmountCurrency, amount}});
    if (i == rows / 2) {  // a transaction over two rows
      row.RemoveField(trans::kAccountCredit);
      Riga second = MakeRow({{trans::kDate, date}, {acc::trans::kDescription, "second side"},
                             {trans::kAccountCredit, "3000"}, {trans::kAmount, amount},
                             {trans::kExchangeCurrency, "CHF"}, {trans::kAmountCurrency, amount}});
      list.AppendRow(row, true);
      list.AppendRow(second, true);
      ++i;
      continue;
    }
    if (dice.Pick(3) == 0) {
      row.SetField(trans::kVatCode, W(dice.Of(std::vector<std::string>{"V8", "D8", "N2", "-V8"})));
    } else if (dice.Pick(3) == 0) {
      const int units = 1 + dice.Pick(4000);
      row.SetField(trans::kAccountDebit, W(dice.Pick(2) == 0 ? "1010" : "1020"));
      row.SetField(trans::kExchangeCurrency, W("EUR"));
      row.SetField(trans::kAmountCurrency, W(std::to_string(units) + ".00"));
      row.SetField(trans::kExchangeRate, W("1.05"));
      row.SetField(trans::kExchangeMultiplier, W("-1"));
      const int cents = units * 105;
      row.SetField(trans::kAmount, W(std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1)));
    }
    if (dice.Pick(3) == 0) row.SetField(trans::kCc1, W(dice.Of(std::vector<std::string>{"P", "Q", "-P"})));
    if (dice.Pick(4) == 0) row.SetField(trans::kCc2, W("R"));
    list.AppendRow(row, true);
  }
  ASSERT_TRUE(kind.GetFile()->InsertRows(kind.GetTransactions(), 0, false, list, 0));
  kind.RecheckAll();
}

// An income-and-expense file (accounts 1000 with an opening, 1010) or a
// cash book (its one cash account, an opening); categories 3000, 4000 and
// 4100 in groups; rows of income or expenses on a category.
void FillCash(ContCassa& kind, Dice& dice, int rows, bool accounts) {
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  if (accounts) {
    RigaList& list = kind.GetAccounts()->GetRows();
    list.RemoveAll();
    list.AppendRow(MakeRow({{acc::account::kAccount, "1000"}, {acc::account::kOpening, "1000.00"}, {acc::account::kGr, "1"}}),
                   true);
    list.AppendRow(MakeRow({{acc::account::kAccount, "1010"}, {acc::account::kGr, "1"}}), true);
    list.AppendRow(MakeRow({{acc::account::kGroup, "1"}}), true);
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
  categories.AppendRow(MakeRow({{acc::account::kAccount, "3000"}, {acc::account::kGr, "3"}}), true);
  categories.AppendRow(MakeRow({{acc::account::kAccount, "4000"}, {acc::account::kGr, "4"}}), true);
  categories.AppendRow(MakeRow({{acc::account::kAccount, "4100"}, {acc::account::kGr, "4"}}), true);
  categories.AppendRow(MakeRow({{acc::account::kGroup, "3"}, {acc::account::kGr, "00"}}), true);
  categories.AppendRow(MakeRow({{acc::account::kGroup, "4"}, {acc::account::kGr, "00"}}), true);
  categories.AppendRow(MakeRow({{acc::account::kGroup, "00"}}), true);
  kind.RebuildKeyIndexes(true);
  kind.GetTransactions()->GetRows().RemoveAll();
  kind.RecheckAll();
  const std::vector<std::string> categoryCodes = {"3000", "4000", "4100"};
  const std::vector<std::string> accountCodes = {"1000", "1010"};
  RigaList list;
  for (int i = 0; i < rows; ++i) {
    const bool income = dice.Pick(2) == 0;
    Riga row = MakeRow({{trans::kDate, "202501" + std::to_string(10 + i % 18)},
                        {acc::trans::kDescription, "row " + std::to_string(i)},
                        {trans::kDoc, std::to_string(100 + i)},
                        {cash::kCategory, dice.Of(categoryCodes)},
                        {income ? cash::kIncome : cash::kExpenses, dice.Amount()}});
    if (accounts) row.SetField(cash::kAccount, W(dice.Of(accountCodes)));
    list.AppendRow(row, true);
  }
  ASSERT_TRUE(kind.GetFile()->InsertRows(kind.GetTransactions(), 0, false, list, 0));
  kind.RecheckAll();
}

// --- What the book keeps, and the test's own sum of its rows ---

// The figures kept by the book: every cell of Accounts, Categories and
// Totals, every cell of Transactions (its posting cells among them) and
// the book's differences, as "table row column" to text.
using Cells = std::map<std::string, std::string>;

void AddCells(Cells& cells, const char* name, BDTabDati* table) {
  if (table == nullptr) return;
  const RigaList& rows = table->GetRows();
  for (int32_t r = 0; r < rows.GetCount(); ++r) {
    const ContCampo& values = rows.GetAt(r)->GetValues();
    for (int at = values.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = values.NextEntry(at)) {
      CStringW value;
      values.ExtractValue(at, value);
      if (value.IsEmpty()) continue;
      cells[std::string(name) + " " + std::to_string(r + 1) + " " + std::to_string(values.GetEntryKey(at))] = U(value);
    }
  }
}

Cells KeptCells(ContBase& book) {
  Cells cells;
  AddCells(cells, "Accounts", book.GetAccounts());
  AddCells(cells, "Categories", book.GetCategories());
  AddCells(cells, "Totals", book.IsDoubleEntry() ? book.GetTotals() : nullptr);
  AddCells(cells, "Transactions", book.GetTransactions());
  AddCells(cells, "VatCodes", book.GetVatCodes());
  AddCells(cells, "ExchangeRates", book.GetExchangeRates());
  cells["book debit/credit difference"] = U(book.GetBaseData().DifferenzaDareAvere);
  cells["book opening difference"] = U(book.GetBaseData().DifferenzaSaldiIniziali);
  return cells;
}

// The cells that differ between two sets, one a line, at most 30 lines.
std::string Differences(const Cells& expected, const Cells& actual) {
  std::string out;
  int lines = 0;
  auto note = [&](const std::string& key, const std::string& was, const std::string& is) {
    if (++lines <= 30) out += key + ": \"" + was + "\" -> \"" + is + "\"\n";
  };
  for (const auto& [key, value] : expected) {
    const auto found = actual.find(key);
    if (found == actual.end()) {
      note(key, value, "");
    } else if (found->second != value) {
      note(key, value, found->second);
    }
  }
  for (const auto& [key, value] : actual) {
    if (expected.count(key) == 0) note(key, "", value);
  }
  if (lines > 30) out += "... " + std::to_string(lines - 30) + " more\n";
  return out;
}

// Per account or category: its opening plus what each row posts there, read
// from the row's own cells (its amount, or with VAT, a currency or an error
// the amounts the row says it posts on each side), the cost centres from the
// amounts the row gives them; per group the sum of its members' balances up
// the chain of Gr; per Totals row the sum of the accounts of its classes.
struct OwnSum {
  std::map<std::string, Decimal> balances;  // "account CODE", "group CODE", "totals N"
  Decimal difference;
};

// The cost-centre account a row's cost-centre cell names: its prefix and
// the code without a minus.
std::string CentreAccount(const CStringW& written, char prefix) {
  std::string code = U(written);
  while (!code.empty() && code[0] == '-') code.erase(0, 1);
  return code.empty() ? std::string() : std::string(1, prefix) + code;
}

void AddGroups(BDTabDati* table, const std::string& tag, OwnSum& sum) {
  if (table == nullptr) return;
  const RigaList& rows = table->GetRows();
  std::map<std::string, std::string> parent;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const std::string group = U(rows.GetAt(i)->GetField(account::kGroup));
    if (!group.empty()) parent[group] = U(rows.GetAt(i)->GetField(account::kGr));
  }
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const std::string code = U(rows.GetAt(i)->GetField(account::kAccount));
    if (code.empty()) continue;
    const Decimal balance = sum.balances[tag + " " + code];
    std::string up = U(rows.GetAt(i)->GetField(account::kGr));
    for (int depth = 0; !up.empty() && depth < 30; ++depth) {
      sum.balances[tag + " group " + up] += balance;
      const auto next = parent.find(up);
      up = next != parent.end() ? next->second : std::string();
    }
  }
}

OwnSum SumDoubleEntry(ContBase& book) {
  OwnSum sum;
  const RigaList& accounts = book.GetAccounts()->GetRows();
  std::map<std::string, int> bClass;
  for (int32_t i = 0; i < accounts.GetCount(); ++i) {
    const Riga& row = *accounts.GetAt(i);
    const std::string code = U(row.GetField(account::kAccount));
    if (code.empty()) continue;
    sum.balances["account " + code] += Amount(row.GetField(account::kOpening));
    const std::string classText = U(row.GetField(account::kBClass));
    if (!classText.empty()) bClass[code] = std::atoi(classText.c_str());
  }
  const bool multiCurrency = book.GetBaseData().ConMultiDivisa;
  const std::string base = U(book.GetBaseData().DivisaBase);
  const RigaList& rows = book.GetTransactions()->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    const std::string debit = U(row.GetField(trans::kAccountDebit));
    const std::string credit = U(row.GetField(trans::kAccountCredit));
    const Decimal amount = Amount(row.GetField(trans::kAmount));
    const std::string currency = U(row.GetField(trans::kExchangeCurrency));
    const bool plain = row.GetField(trans::kVatCode).IsEmpty() && row.messageLevel < TipoRigaBase::kLevelError &&
                       (!multiCurrency || ((currency.empty() || currency == base) &&
                                           row.GetField(trans::kExchangeRate).IsEmpty())) &&
                       debit.find(':') == std::string::npos && credit.find(':') == std::string::npos;
    // A plain row posts its amount on each side it names (as rounded to
    // the book's two decimals); any other, what its posting cells say.
    const Decimal debitAmount = plain ? amount.Rescaled(2, 2) : Amount(row.GetField(trans::kDebitAmount));
    const Decimal creditAmount =
        plain ? amount.Rescaled(2, 2).Negated() : Amount(row.GetField(trans::kCreditAmount));
    if (!debit.empty()) sum.balances["account " + debit] += debitAmount;
    if (!credit.empty()) sum.balances["account " + credit] += creditAmount;
    sum.difference += (debit.empty() ? Decimal() : debitAmount) + (credit.empty() ? Decimal() : creditAmount);
    const Decimal vat = Amount(row.GetField(acc::trans::kVatPostedAmount));
    if (!vat.IsZero()) {
      sum.balances["account " + U(row.GetField(trans::kVatAccount))] += vat;
      sum.difference += vat;
    }
    const std::pair<int, char> centres[] = {{trans::kCc1, '.'}, {trans::kCc2, ','}, {trans::kCc3, ';'}};
    const int centreAmounts[] = {acc::trans::kCc1Amount, acc::trans::kCc2Amount, acc::trans::kCc3Amount};
    for (int n = 0; n < 3; ++n) {
      const std::string centre = CentreAccount(row.GetField(centres[n].first), centres[n].second);
      if (!centre.empty()) sum.balances["account " + centre] += Amount(row.GetField(centreAmounts[n]));
    }
  }
  AddGroups(book.GetAccounts(), "account", sum);
  // Totals: assets and liabilities make the balance sheet's result, expenses
  // and revenue the profit and loss result, all four the difference.
  for (const auto& [code, classNumber] : bClass) {
    const Decimal balance = sum.balances["account " + code];
    const int rowsOf[5][3] = {{}, {0, 2, 6}, {1, 2, 6}, {3, 5, 6}, {4, 5, 6}};
    if (classNumber >= 1 && classNumber <= 4) {
      for (int row : rowsOf[classNumber]) sum.balances["totals " + std::to_string(row + 1)] += balance;
    } else if (classNumber >= 5 && classNumber <= 9) {
      sum.balances["totals " + std::to_string(classNumber + 3)] += balance;
    }
  }
  return sum;
}

// A cash book's rows move its one cash account, an income-and-expense
// file's the account the row names; the row's category the same amount.
OwnSum SumCash(ContBase& book, bool accounts) {
  OwnSum sum;
  std::string cashAccount;
  for (BDTabDati* table : {book.GetAccounts(), book.GetCategories()}) {
    const std::string tag = table == book.GetAccounts() ? "account" : "category";
    for (const auto& row : table->GetRows()) {
      const std::string code = U(row->GetField(account::kAccount));
      if (code.empty()) continue;
      if (tag == "account") cashAccount = code;
      sum.balances[tag + " " + code] += Amount(row->GetField(account::kOpening));
    }
  }
  for (const auto& row : book.GetTransactions()->GetRows()) {
    const Decimal amount = Amount(row->GetField(cash::kIncome)) - Amount(row->GetField(cash::kExpenses));
    const std::string accountCode = accounts ? U(row->GetField(cash::kAccount)) : cashAccount;
    const std::string category = U(row->GetField(cash::kCategory));
    if (!accountCode.empty()) sum.balances["account " + accountCode] += amount;
    if (!category.empty()) sum.balances["category " + category] += amount;
  }
  AddGroups(book.GetAccounts(), "account", sum);
  AddGroups(book.GetCategories(), "category", sum);
  return sum;
}

// What the book keeps of the same figures: the Balance of each account,
// category and group row and of each Totals row.
OwnSum KeptBalances(ContBase& book) {
  OwnSum kept;
  for (BDTabDati* table : {book.GetAccounts(), book.GetCategories()}) {
    if (table == nullptr) continue;
    const std::string tag = table == book.GetAccounts() ? "account" : "category";
    for (const auto& row : table->GetRows()) {
      const std::string code = U(row->GetField(account::kAccount));
      const std::string group = U(row->GetField(account::kGroup));
      const Decimal balance = Amount(row->GetField(account::kBalance));
      if (!code.empty()) kept.balances[tag + " " + code] = balance;
      if (!group.empty()) kept.balances[tag + " group " + group] = balance;
    }
  }
  if (book.IsDoubleEntry() && book.GetTotals() != nullptr) {
    const RigaList& rows = book.GetTotals()->GetRows();
    for (int32_t r = 0; r < std::min<int32_t>(rows.GetCount(), dbl::totals::kRowCount); ++r) {
      kept.balances["totals " + std::to_string(r + 1)] = Amount(rows.GetAt(r)->GetField(dbl::totals::kBalance));
    }
  }
  kept.difference = Amount(book.GetBaseData().DifferenzaDareAvere);
  return kept;
}

std::string OwnSumDisagreements(ContBase& book) {
  const OwnSum sum = book.IsDoubleEntry() ? SumDoubleEntry(book)
                                          : SumCash(book, book.GetFile()->GetType().group == 110);
  const OwnSum kept = KeptBalances(book);
  std::string out;
  for (const auto& [key, expected] : sum.balances) {
    const auto found = kept.balances.find(key);
    // A code rows name that the book lacks has no row to keep it.
    if (found == kept.balances.end()) continue;
    if (!(found->second == expected)) {
      out += key + " keeps " + Shown(found->second) + ", own sum " + Shown(expected) + "\n";
    }
  }
  for (const auto& [key, value] : kept.balances) {
    if (sum.balances.count(key) == 0 && !value.IsZero()) out += key + " keeps " + Shown(value) + ", own sum 0\n";
  }
  if (book.IsDoubleEntry() && !(kept.difference == sum.difference)) {
    out += "the book's difference keeps " + Shown(kept.difference) + ", own sum " + Shown(sum.difference) + "\n";
  }
  return out;
}

// Answers the program's questions: Yes to a yes/no question, the new code
// of a rename, the scripted search of Replace all.
class Answers : public UnattendedUserDialogs {
 public:
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override {
    if ((flags & MB_TYPEMASK) == MB_YESNO || (flags & MB_TYPEMASK) == MB_YESNOCANCEL) return IDYES;
    return UnattendedUserDialogs::MessageBox(text, caption, flags);
  }
  bool InputBox(const CStringW&, const CStringW&, CStringW& value) override {
    value = W(newCode);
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
  std::string newCode;
  std::string search;
  std::string replacement;
};

// The message box of the messages: answered as closed with OK.
class QuietMessageBox : public IMsgDialog {
 public:
  int ShowMessage(const TipoMessaggio&, const CStringW&, bool&) override { return 1; }
};

class KeptFiguresWindow : public ::testing::TestWithParam<size_t> {
 protected:
  void SetUp() override {
    m_previousCash = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    m_previousDouble = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    InstallCashBookKind();
    InstallDoubleEntryKind();
    ASSERT_TRUE(InstallAccountingUi());
    ASSERT_TRUE(InstallDoubleEntryUi());
    ASSERT_TRUE(InstallImportExportUi());
    m_previousViews = SetDataViewMaker(nullptr);
    InstallGridUi();
  }
  void TearDown() override {
    CloseProgram();
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
    UninstallImportExportUi();
    UninstallDoubleEntryUi();
    UninstallAccountingUi();
    SetFileKindMaker(FileKindClass::kContCassa, m_previousCash);
    SetFileKindMaker(FileKindClass::kContDoppia, m_previousDouble);
  }

  // The case's book in a file of the test's own folder; empty when it
  // cannot be had.
  std::string MakeBook(const BookCase& c) {
    const std::string path = home.Root() + "/book.ac2";
    if (c.source == Source::kShared) {
      const std::string shared = SharedBook(c.file);
      if (shared.empty()) return {};
      std::filesystem::copy_file(shared, path, std::filesystem::copy_options::overwrite_existing);
      std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
      return path;
    }
    if (c.source == Source::kSample) {
      if (std::system((std::string(QUILLO_SAMPLE_BOOKS) + " '" + path + "'").c_str()) != 0) return {};
      return path;
    }
    DatiNuovaCartella params(c.type);
    params.language = 0;
    params.decimals = 2;
    params.withCostCenters = true;
    std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
    if (document == nullptr || !document->InitNewFile()) return {};
    Dice dice(c.seed);
    if (auto* doubleEntry = dynamic_cast<ContDoppia*>(document->GetAction())) {
      FillDoubleEntry(*doubleEntry, dice, 40);
    } else if (auto* cashBook = dynamic_cast<ContCassa*>(document->GetAction())) {
      FillCash(*cashBook, dice, 40, c.type.group == 110);
    }
    if (!document->SaveAs(W(path), false, false)) return {};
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
    m_previousBox = GetMsgMgr()->GetDialog();
    GetMsgMgr()->SetDialog(&m_box);
    m_install.reset();
    m_install.emplace(&answers);
  }

  // The table shown in the window's grid with a view that shows the column
  // (0: any view); null when none does.
  BDTView* Show(int tableId, int columnId = 0) {
    for (int viewId : {-1, dbl::view::kBase, dbl::view::kTransCompleteVat, dbl::view::kTransCostCenters, 12, 13, 14,
                       15, 16, 17, 18, 19}) {
      if (window->ShowDataUnitAt(tableId, viewId, 0, 0) == nullptr) continue;
      PumpFor(2);
      auto* grid = dynamic_cast<BDTView*>(window->GetView());
      if (grid == nullptr) return nullptr;
      if (columnId == 0 || grid->GetGridColumns().FindColumnIndex(columnId) >= 0) return grid;
    }
    return nullptr;
  }

  void Command(unsigned id) { window->EvCommand(id, nullptr, 0); }

  // The program closed; the message box it had is its own again first.
  void CloseProgram() {
    if (m_previousBox.has_value()) GetMsgMgr()->SetDialog(*m_previousBox);
    m_previousBox.reset();
    m_install.reset();
    app.reset();
  }

  // The rows [first, last] of the shown table selected whole.
  static void SelectRows(BDTView& grid, int first, int last) {
    grid.MoveCursorTo(first, 0);
    grid.GetSelection().Set(Posizione(first, 0), true, false);
    grid.GetSelection().SetMovingEnd(Posizione(last, 0));
  }

  // A text typed into a cell of a table, as the grid writes it: false when
  // no view shows the column or the cell refused the text.
  bool Type(int tableId, int row, int columnId, const std::string& text) {
    BDTView* grid = Show(tableId, columnId);
    if (grid == nullptr || row < 0 || row >= file->GetTable(tableId)->GetRowCount()) return false;
    grid->MoveCursorTo(row, grid->GetGridColumns().FindColumnIndex(columnId));
    const bool written = grid->SetCellText(W(text));
    PumpFor(1);
    return written;
  }

  // The rows of a table with a text in the column, and the texts.
  std::vector<int32_t> RowsWith(BDTabDati* table, int column) const {
    std::vector<int32_t> rows;
    if (table == nullptr) return rows;
    for (int32_t r = 0; r < table->GetRowCount(); ++r) {
      if (table->GetRows().GetAt(r)->GetField(column).HasText()) rows.push_back(r);
    }
    return rows;
  }
  std::vector<std::string> Codes(BDTabDati* table, int column) const {
    std::vector<std::string> codes;
    for (int32_t r : RowsWith(table, column)) codes.push_back(U(table->GetRows().GetAt(r)->GetField(column)));
    return codes;
  }

  // One step of the sequence, named for the one who reads a failure; a
  // kind of step given (0 to 19) is taken instead of a random one.
  std::string Step(Dice& dice, const BookCase& c, int kind = -1);

  // After a step: the kept figures against the test's own sum, and (every
  // n-th step) against the whole recheck of the book.
  void Verify(const std::string& what, bool recheck) {
    SCOPED_TRACE(what);
    // What the test build asserts at the end of a step, over the whole
    // book, named here with the step that left it: each account's balance
    // is its opening and what the rows' posting cells say, even while the
    // book waits for a recheck.
    const MoneyInvariant check = MoneyInvariant::Check(*book);
    if (check.HasFindingsNoStepMayLeave()) {
      std::string named;
      for (const MoneyInvariant::Finding& finding : check.Findings()) {
        if (finding.keptFigure || (finding.row >= 0 && !finding.marked)) named += U(finding.text) + "\n";
      }
      ADD_FAILURE() << "after " << what << ":\n" << named;
      ++failures;
    }
    if (book->GetBaseData().DeveRicalcolareTutto) {
      // The book says it needs a recheck (shown in red in the information
      // pane): the rows' own figures wait for it.
      if (waitingForRecheck++ == 0) firstWaiting = what;
      return;
    }
    const std::string own = OwnSumDisagreements(*book);
    EXPECT_EQ(own, "") << "after " << what;
    if (!own.empty()) ++failures;
    if (!recheck) return;
    const Cells before = KeptCells(*book);
    const bool modified = file->IsModified();
    book->RecheckAll();
    GetMsgMgr()->showDialog = false;
    const std::string changed = Differences(before, KeptCells(*book));
    EXPECT_EQ(changed, "") << "the recheck after " << what << " changed what the book kept";
    if (!changed.empty()) ++failures;
    file->SetModified(modified);
  }

  ScopedTempHome home;
  std::unique_ptr<TestApp> app;
  QulCartella* file = nullptr;
  ContBase* book = nullptr;
  QulDataWindow* window = nullptr;
  Answers answers;
  int failures = 0;
  int waitingForRecheck = 0;
  std::string firstWaiting;  // the first step after which the book asked for a recheck
  std::map<std::string, int> done;  // steps that changed the book, by kind
  std::optional<ScopedInstall<IUserDialogs>> m_install;

 private:
  QuietMessageBox m_box;
  std::optional<IMsgDialog*> m_previousBox;
  FileKindMaker m_previousCash = nullptr;
  FileKindMaker m_previousDouble = nullptr;
  DataViewMaker m_previousViews = nullptr;
};

std::string KeptFiguresWindow::Step(Dice& dice, const BookCase& c, int kind) {
  const bool doubleEntry = book->IsDoubleEntry();
  const DatiBaseConta& data = book->GetBaseData();
  BDTabDati* transactions = book->GetTransactions();
  BDTabDati* accounts = book->GetAccounts();
  const int rows = transactions->GetRowCount();
  const size_t stepsBefore = file->GetUndoHistory().GetUndoCount();
  auto counted = [&](const std::string& kind, const std::string& what) {
    if (file->GetUndoHistory().GetUndoCount() != stepsBefore) ++done[kind];
    return kind + ": " + what;
  };
  const int row = dice.Pick(std::max(rows, 1));
  const std::vector<std::string> accountCodes =
      doubleEntry ? Codes(accounts, account::kAccount) : Codes(book->GetCategories(), account::kAccount);
  std::vector<std::string> postable;
  for (const std::string& code : accountCodes) {
    if (code[0] != '.' && code[0] != ',' && code[0] != ';') postable.push_back(code);
  }
  switch (kind >= 0 ? kind : dice.Pick(20)) {
    case 0:
    case 1:
    case 2: {  // a typed amount
      const int column = doubleEntry ? (data.ConMultiDivisa && dice.Pick(2) == 0 ? trans::kAmountCurrency : trans::kAmount)
                                     : (dice.Pick(2) == 0 ? cash::kIncome : cash::kExpenses);
      const std::string amount = dice.Pick(8) == 0 ? "" : (dice.Pick(6) == 0 ? "-" : "") + dice.Amount();
      Type(acc::table::kTransactions, row, column, amount);
      return counted("amount", "row " + std::to_string(row + 1) + " column " + std::to_string(column) + " \"" + amount + "\"");
    }
    case 3:
    case 4: {  // a typed account or category
      const int column = doubleEntry ? (dice.Pick(2) == 0 ? trans::kAccountDebit : trans::kAccountCredit)
                                     : (c.type.group == 110 && dice.Pick(2) == 0 ? cash::kAccount : cash::kCategory);
      std::string code = dice.Pick(10) == 0 ? "" : dice.Of(postable);
      if (column == cash::kAccount && !doubleEntry) code = dice.Of(Codes(accounts, account::kAccount));
      Type(acc::table::kTransactions, row, column, code);
      return counted("account", "row " + std::to_string(row + 1) + " column " + std::to_string(column) + " \"" + code + "\"");
    }
    case 5: {  // a VAT code, a cost centre, a currency or a rate of a row
      std::vector<std::pair<int, std::vector<std::string>>> choices;
      if (data.ConIva) choices.push_back({trans::kVatCode, {"", "V8", "D8", "N2", "-V8"}});
      if (data.ConMultiDivisa) {
        choices.push_back({trans::kExchangeCurrency, {"CHF", "EUR", "EUR"}});
        choices.push_back({trans::kExchangeRate, {"1.05", "1.10", "0.98", ""}});
      }
      if (RowsWith(accounts, account::kAccount).size() > 0 && !Codes(accounts, account::kAccount).empty()) {
        bool centres = false;
        for (const std::string& code : Codes(accounts, account::kAccount)) centres |= code[0] == '.';
        if (centres) {
          choices.push_back({trans::kCc1, {"", "P", "Q", "-P", "-Q"}});
          choices.push_back({trans::kCc2, {"", "R", "-R"}});
        }
      }
      if (choices.empty()) choices.push_back({trans::kDate, {"20250115", "20250301", "20251231"}});
      const auto& choice = dice.Of(choices);
      const std::string value = dice.Of(choice.second);
      Type(acc::table::kTransactions, row, choice.first, value);
      return counted("row column", "row " + std::to_string(row + 1) + " column " + std::to_string(choice.first) + " \"" +
                                       value + "\"");
    }
    case 6: {  // cells copied and pasted over other rows
      BDTView* grid = Show(acc::table::kTransactions);
      if (grid == nullptr || rows < 4) return "paste: no rows";
      const int from = dice.Pick(rows - 2);
      const int count = 1 + dice.Pick(std::min(3, rows - from));
      const int firstColumn = dice.Pick(grid->GetColumnCount());
      const int lastColumn = std::min(grid->GetColumnCount() - 1, firstColumn + dice.Pick(6));
      grid->MoveCursorTo(from, firstColumn);
      grid->GetSelection().SetMovingEnd(Posizione(from + count - 1, lastColumn));
      Command(CommandIds::kCopy);
      const int to = dice.Pick(rows - count + 1);
      grid->MoveCursorTo(to, firstColumn);
      Command(CommandIds::kPaste);
      PumpFor(2);
      Command(CommandIds::kEndCopyMode);
      return counted("paste", "rows " + std::to_string(from + 1) + "+" + std::to_string(count) + " columns " +
                                  std::to_string(firstColumn) + "-" + std::to_string(lastColumn) + " to row " +
                                  std::to_string(to + 1));
    }
    case 7: {  // rows inserted (at the top, one time in three) and written
      BDTView* grid = Show(acc::table::kTransactions);
      if (grid == nullptr) return "insert: no grid";
      const int at = dice.Pick(3) == 0 ? 0 : dice.Pick(rows + 1);
      SelectRows(*grid, std::min(at, std::max(rows - 1, 0)), std::min(at, std::max(rows - 1, 0)));
      Command(CommandIds::kInsertRows);
      PumpFor(2);
      const std::string inserted = counted("insert", "a row at " + std::to_string(at + 1));
      if (transactions->GetRowCount() == rows) return inserted;
      const int written = std::min(at, transactions->GetRowCount() - 1);
      Type(acc::table::kTransactions, written, trans::kDate, "20250120");
      if (doubleEntry) {
        Type(acc::table::kTransactions, written, trans::kAccountDebit, dice.Of(postable));
        Type(acc::table::kTransactions, written, trans::kAccountCredit, dice.Of(postable));
        Type(acc::table::kTransactions, written, trans::kAmount, dice.Amount());
      } else {
        Type(acc::table::kTransactions, written, cash::kCategory, dice.Of(postable));
        Type(acc::table::kTransactions, written, dice.Pick(2) == 0 ? cash::kIncome : cash::kExpenses, dice.Amount());
      }
      return inserted + ", written";
    }
    case 8: {  // rows deleted
      BDTView* grid = Show(acc::table::kTransactions);
      if (grid == nullptr || rows < 3) return "delete: no rows";
      const int count = 1 + dice.Pick(3);
      const int first = dice.Pick(rows - count + 1);
      SelectRows(*grid, first, first + count - 1);
      Command(CommandIds::kDeleteRows);
      PumpFor(2);
      return counted("delete", "rows " + std::to_string(first + 1) + "+" + std::to_string(count));
    }
    case 9: {  // rows moved: deleted, and pasted as rows elsewhere
      BDTView* grid = Show(acc::table::kTransactions);
      if (grid == nullptr || rows < 4) return "move: no rows";
      const int count = 1 + dice.Pick(2);
      const int first = dice.Pick(rows - count + 1);
      SelectRows(*grid, first, first + count - 1);
      Command(CommandIds::kDeleteRows);
      PumpFor(2);
      const int to = dice.Pick(transactions->GetRowCount());
      SelectRows(*grid, to, to);
      Command(CommandIds::kPasteRows);
      PumpFor(2);
      return counted("move", "rows " + std::to_string(first + 1) + "+" + std::to_string(count) + " to " +
                                 std::to_string(to + 1));
    }
    case 10: {  // rows sorted by a column, or Data > Sort by date
      if (dice.Pick(2) == 0 && doubleEntry) {
        Command(CommandIds::kSortTransactionsByDate);
        PumpFor(2);
        return counted("sort", "by date");
      }
      BDTView* grid = Show(acc::table::kTransactions);
      if (grid == nullptr) return "sort: no grid";
      const int column = doubleEntry ? dice.Of(std::vector<int>{trans::kAmount, trans::kAccountDebit, trans::kDoc})
                                     : dice.Of(std::vector<int>{cash::kCategory, trans::kDoc});
      tablestructure::SortTableRows(*transactions, tablestructure::DefaultSortCriteria(column, 0, 0));
      file->RefreshComputedData();
      PumpFor(2);
      return counted("sort", "by column " + std::to_string(column));
    }
    case 11: {  // an account's opening
      BDTabDati* table = dice.Pick(2) == 0 || doubleEntry ? accounts : book->GetCategories();
      const std::vector<int32_t> withCode = RowsWith(table, account::kAccount);
      if (withCode.empty()) return "opening: no account";
      const int32_t at = withCode[static_cast<size_t>(dice.Pick(static_cast<int>(withCode.size())))];
      const int column = doubleEntry && data.ConMultiDivisa ? account::kOpeningCurrency : account::kOpening;
      const std::string amount = dice.Pick(5) == 0 ? "" : (dice.Pick(3) == 0 ? "-" : "") + dice.Amount();
      Type(table->GetId(), at, column, amount);
      return counted("opening", "table " + std::to_string(table->GetId()) + " row " + std::to_string(at + 1) + " \"" +
                                    amount + "\"");
    }
    case 12:
    case 13: {  // an account's or a group's Gr: a subtree moves
      BDTabDati* table = doubleEntry || dice.Pick(2) == 0 ? accounts : book->GetCategories();
      const std::vector<std::string> groups = Codes(table, account::kGroup);
      std::vector<int32_t> members = RowsWith(table, account::kGr);
      if (groups.empty() || members.empty()) return "gr: no groups";
      const int32_t at = members[static_cast<size_t>(dice.Pick(static_cast<int>(members.size())))];
      // A group goes under a group that is not itself nor below it (a
      // circle of groups has no totals).
      const std::string own = U(table->GetRows().GetAt(at)->GetField(account::kGroup));
      std::map<std::string, std::string> parent;
      for (const auto& line : table->GetRows()) {
        if (line->GetField(account::kGroup).HasText()) {
          parent[U(line->GetField(account::kGroup))] = U(line->GetField(account::kGr));
        }
      }
      std::vector<std::string> allowed;
      for (const std::string& group : groups) {
        bool below = false;
        std::string up = group;
        for (int depth = 0; !own.empty() && !up.empty() && depth < 30 && !below; ++depth) {
          below = up == own;
          const auto next = parent.find(up);
          up = next != parent.end() ? next->second : std::string();
        }
        if (!below) allowed.push_back(group);
      }
      if (allowed.empty()) return "gr: no group allowed";
      const std::string gr = dice.Of(allowed);
      Type(table->GetId(), at, account::kGr, gr);
      return counted("gr", "table " + std::to_string(table->GetId()) + " row " + std::to_string(at + 1) + " Gr \"" + gr +
                               "\"");
    }
    case 14: {  // an account's code renamed everywhere
      BDTabDati* table = doubleEntry || dice.Pick(2) == 0 ? accounts : book->GetCategories();
      const std::vector<int32_t> withCode = RowsWith(table, account::kAccount);
      if (withCode.empty()) return "rename: no account";
      const int32_t at = withCode[static_cast<size_t>(dice.Pick(static_cast<int>(withCode.size())))];
      const std::string old = U(table->GetRows().GetAt(at)->GetField(account::kAccount));
      answers.newCode = (old[0] == '.' || old[0] == ',' ? old.substr(0, 1) : std::string()) + "R" +
                        std::to_string(dice.Pick(100000));
      BDTView* grid = Show(table->GetId(), account::kAccount);
      if (grid == nullptr) return "rename: no grid";
      grid->MoveCursorTo(at, grid->GetGridColumns().FindColumnIndex(account::kAccount));
      Command(CommandIds::kRenameCode);
      PumpFor(2);
      return counted("rename", old + " -> " + answers.newCode);
    }
    case 15: {  // an account's BClass
      if (!doubleEntry) return "bclass: not double entry";
      const std::vector<int32_t> withCode = RowsWith(accounts, account::kBClass);
      if (withCode.empty()) return "bclass: no account";
      const int32_t at = withCode[static_cast<size_t>(dice.Pick(static_cast<int>(withCode.size())))];
      const std::string bClass = std::to_string(1 + dice.Pick(4));
      Type(acc::table::kAccounts, at, account::kBClass, bClass);
      return counted("bclass", "row " + std::to_string(at + 1) + " \"" + bClass + "\"");
    }
    case 16: {  // a VAT code's rate, or an exchange rate
      if (data.ConIva && dice.Pick(2) == 0) {
        const std::vector<int32_t> codes = RowsWith(book->GetVatCodes(), acc::vatcode::kVatCode);
        if (codes.empty()) return "vat rate: no code";
        const int32_t at = codes[static_cast<size_t>(dice.Pick(static_cast<int>(codes.size())))];
        const std::string rate = dice.Of(std::vector<std::string>{"8.00", "7.70", "2.50", "0.00", "10.00"});
        Type(acc::table::kVatCodes, at, acc::vatcode::kVatRate, rate);
        return counted("vat rate", "row " + std::to_string(at + 1) + " \"" + rate + "\"");
      }
      if (data.ConMultiDivisa && book->GetExchangeRates() != nullptr && book->GetExchangeRates()->GetRowCount() > 0) {
        const int column = dice.Pick(2) == 0 ? acc::rate::kRate : acc::rate::kRateOpening;
        const std::string rate = dice.Of(std::vector<std::string>{"1.05", "1.10", "0.97", "1.2345"});
        Type(acc::table::kExchangeRates, 0, column, rate);
        return counted("exchange rate", "column " + std::to_string(column) + " \"" + rate + "\"");
      }
      return "rate: none";
    }
    case 17: {  // Replace all of one code by another in Transactions
      BDTView* grid = Show(acc::table::kTransactions);
      if (grid == nullptr || postable.size() < 2) return "replace: no codes";
      grid->MoveCursorTo(0, 0);
      answers.search = dice.Of(postable);
      answers.replacement = dice.Of(postable);
      Command(CommandIds::kReplaceText);
      PumpFor(2);
      return counted("replace", answers.search + " -> " + answers.replacement);
    }
    case 18: {  // undo
      StoriaUndo& history = file->GetUndoHistory();
      if (history.GetUndoCount() == 0) return "undo: none";
      const bool undone = history.Undo();
      file->RefreshComputedData();
      PumpFor(1);
      if (undone) ++done["undo"];
      return std::string("undo") + (undone ? "" : " refused");
    }
    default: {  // redo
      StoriaUndo& history = file->GetUndoHistory();
      if (history.GetRedoCount() == 0) return "redo: none";
      const bool redone = history.Redo();
      file->RefreshComputedData();
      PumpFor(1);
      if (redone) ++done["redo"];
      return std::string("redo") + (redone ? "" : " refused");
    }
  }
}

TEST_P(KeptFiguresWindow, EveryKeptFigureFollowsTheEditsOfASeededSequence) {
  const BookCase& c = kBooks[GetParam()];
  SCOPED_TRACE(c.name);
  const std::string path = MakeBook(c);
  if (path.empty() && c.source == Source::kShared) GTEST_SKIP() << "the shared books are not beside the checkout";
  ASSERT_FALSE(path.empty());
  OpenInProgram(path);
  ASSERT_FALSE(file->IsModified());
  // The book as opened: its figures are its rows'.
  Verify("opening", true);
  ASSERT_EQ(failures, 0);
  const auto began = std::chrono::steady_clock::now();

  // Rounds of steps that the undo history holds whole: each undone all the
  // way back gives the figures it started with, cell for cell, and redone
  // all the way each figure follows again.
  // QUILLO_KEPT_FIGURES_SEED and QUILLO_KEPT_FIGURES_STEPS, when set, run
  // another sequence or a longer one (a long run outside CI).
  const char* seed = std::getenv("QUILLO_KEPT_FIGURES_SEED");
  const char* stepCount = std::getenv("QUILLO_KEPT_FIGURES_STEPS");
  const int totalSteps = stepCount != nullptr ? std::max(1, std::atoi(stepCount)) : c.steps;
  Dice dice(seed != nullptr ? static_cast<unsigned>(std::atoi(seed)) : c.seed);
  // A kept figure left behind is named by Verify with the step that left
  // it, not by the test build's assertion at the end of the step.
  const MoneyInvariant::ScopedRowsPostingOneSideExpected named;
  std::vector<std::string> steps;
  StoriaUndo& history = file->GetUndoHistory();
  ASSERT_GT(history.GetLimit(), 10);
  const size_t room = static_cast<size_t>(history.GetLimit() - 6);
  int rounds = 0;
  std::vector<size_t> stepOfUndo;  // the step (1-based) that pushed each undo step of the round
  for (int n = 1; n <= totalSteps && failures == 0;) {
    ++rounds;
    // The steps of the round before are forgotten, as a save forgets them.
    history.Clear();
    stepOfUndo.clear();
    const Cells start = KeptCells(*book);
    const size_t startSteps = 0;
    for (; n <= totalSteps && failures == 0 && history.GetUndoCount() < room; ++n) {
      GetMsgMgr()->Clear(true);
      steps.push_back(Step(dice, c));
      for (size_t k = stepOfUndo.size(); k < history.GetUndoCount(); ++k) stepOfUndo.push_back(steps.size());
      stepOfUndo.resize(history.GetUndoCount());
      Verify("step " + std::to_string(n) + " " + steps.back(), n % c.recheckEvery == 0);
    }
    if (failures != 0) break;
    int undone = 0;
    while (history.GetUndoCount() > startSteps) {
      const size_t of = stepOfUndo[history.GetUndoCount() - 1];
      if (!history.Undo()) break;
      file->RefreshComputedData();
      ++undone;
      if (c.recheckEvery == 1 || undone % 5 == 0) {
        Verify("undo " + std::to_string(undone) + " back in round " + std::to_string(rounds) + " (of step " +
                   std::to_string(of) + ")",
               false);
      }
    }
    PumpFor(1);
    ASSERT_EQ(history.GetUndoCount(), startSteps);
    // Unless the book waits for the recheck it asked for (see the smallest
    // sequences below).
    const std::string back =
        book->GetBaseData().DeveRicalcolareTutto ? std::string() : Differences(start, KeptCells(*book));
    EXPECT_EQ(back, "") << "undone back to the start of round " << rounds;
    if (!back.empty()) ++failures;
    int redone = 0;
    while (history.GetRedoCount() > 0 && history.Redo()) {
      file->RefreshComputedData();
      if (++redone % 5 == 0) Verify("redo " + std::to_string(redone) + " in round " + std::to_string(rounds), false);
    }
    Verify("round " + std::to_string(rounds) + " redone", true);
  }
  std::string sequence;
  for (size_t i = 0; i < steps.size(); ++i) sequence += std::to_string(i + 1) + ". " + steps[i] + "\n";
  EXPECT_EQ(failures, 0) << sequence;

  // Saved and opened again: unmodified and silent, unless the book asked
  // for a recheck (which the open makes).
  ASSERT_TRUE(file->SaveAs(file->GetFileName(), false, false));
  const bool asked = book->GetBaseData().DeveRicalcolareTutto;
  const std::string copy = home.Root() + "/reopened.ac2";
  std::filesystem::copy_file(U(file->GetFileName()), copy, std::filesystem::copy_options::overwrite_existing);
  GetMsgMgr()->Clear(true);
  bool alreadyOpen = false;
  QulCartella* reopened = GetListaCartelle()->OpenFileEx(W(copy), CStringW(), alreadyOpen, false, false, false, false);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->IsModified(), asked) << firstWaiting;
  std::string said;
  for (size_t i = 0; i < GetMsgMgr()->GetCount(); ++i) {
    TipoMessaggio message = *GetMsgMgr()->GetMessage(i);
    said += U(message.FormatText(false)) + "\n";
  }
  EXPECT_EQ(said.find(kRecomputedText) != std::string::npos, asked) << said << firstWaiting << "\n" << sequence;
  GetListaCartelle()->CloseDocument(reopened, false);

  // The sequence did change the book in most of the ways it tries.
  std::string kinds;
  for (const auto& [kind, count] : done) kinds += kind + " " + std::to_string(count) + "\n";
  EXPECT_GE(done.size(), 8u) << kinds;
  if (std::getenv("QUILLO_KEPT_FIGURES_LOG") != nullptr) {
    std::fprintf(stderr, "%s: %zu steps in %.1f s, %d waiting for a recheck (from %s)\n%s", c.name, steps.size(),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), waitingForRecheck,
                 firstWaiting.c_str(), kinds.c_str());
  }
  CloseProgram();
}

// Whether the file at path proves its figures are the recheck's (the record
// a save writes when the book it wrote counted as rechecked, equal to the
// digest the read checked): read by the file's own reader, without the
// open, whose check of a book read takes the proof.
bool ProvesItsFigures(const std::string& path) {
  TipoFileParsec read(W(path));
  if (!read.Open(TipoFile::kModeRead, false)) return false;
  std::unique_ptr<QulCartella> document = CreateDocumentForType(DatiNuovaCartella(TipoCartella(100, 100, 100)), false);
  CaricaSalvaCartella loader(&read, document.get());
  return loader.Load() && document->IsReadAsRechecked();
}

// The steps of the sequence that change rows of Transactions the way the
// kind's totals follow (kinds 0 to 9 of Step: a typed amount, account, VAT
// code, currency, rate or cost centre, cells pasted, rows inserted and
// written, deleted, moved) keep the proof of a book opened from a file that
// proves its figures: the save after them proves them again, so the next
// open needs no recheck, and the book opened again keeps what an
// independent recheck of it gives, cell for cell. A step of any other kind
// that changed the book (kinds 10 to 19: a sort, an opening, a Gr, a rename,
// a BClass, a VAT or exchange rate, undo, redo) leaves the figures to the
// next recheck: no save proves them until Shift+F9 (Replace all may keep
// them, when it wrote cells of Transactions alone). Books other than double
// entry never carry the proof through a change. (The test build's save
// also rechecks every book whose proof it writes without a recheck, and
// stops on any difference.)
TEST_P(KeptFiguresWindow, TheProofOfItsFiguresFollowsTheEditsOfTransactionRows) {
  const BookCase& c = kBooks[GetParam()];
  SCOPED_TRACE(c.name);
  const std::string path = MakeBook(c);
  if (path.empty() && c.source == Source::kShared) GTEST_SKIP() << "the shared books are not beside the checkout";
  ASSERT_FALSE(path.empty());
  // The book opened (rechecked, or proven by its file) and saved: a file
  // that proves its figures.
  OpenInProgram(path);
  ASSERT_TRUE(file->SaveAs(file->GetFileName(), false, false));
  const bool carries = book->IsDoubleEntry();
  CloseProgram();
  if (carries) ASSERT_TRUE(ProvesItsFigures(path));
  OpenInProgram(path);
  const MoneyInvariant::ScopedRowsPostingOneSideExpected named;
  Dice dice(c.seed + 151);
  bool proven = carries;
  std::map<std::string, int> ran;  // steps of the kinds that keep the proof
  std::map<std::string, int> dropped;
  for (int round = 0; round < 10; ++round) {
    std::string steps;
    for (int n = 0; n < 4; ++n) {
      GetMsgMgr()->Clear(true);
      // Each kind at least once in ten rounds.
      const int kind = n == 0 ? round % 10 : dice.Pick(10);
      const std::string step = Step(dice, c, kind);
      steps += step + "\n";
      ++ran[step.substr(0, step.find(':'))];
      // A step that left a row in error (an account typed empty) leaves the
      // figures to the recheck too.
      if (!MoneyInvariant::Check(*book).Holds()) proven = false;
      // Rows moved are deleted, then pasted: a part of a transaction over
      // two rows leaves the book out of balance in between, which leaves the
      // figures to the recheck as a row in error does.
      if (kind == 9 && proven && !book->IsRechecked()) {
        proven = false;
        ++dropped["move, out of balance between its two steps"];
      }
    }
    // Every other round ends with a step of another kind, or with Shift+F9.
    if (round % 2 == 1) {
      const uint64_t before = file->GetChangeCount();
      const int kinds[] = {10, 11, 12, 14, 17, 15, 16, 18, 19};
      const int kind = kinds[(round / 2 + c.seed) % std::size(kinds)];
      const std::string step = Step(dice, c, kind);
      steps += step + "\n";
      const std::string name = step.substr(0, step.find(':'));
      if (kind == 17) {
        // Replace all in Transactions writes cells of its rows as typing
        // does: the proof stays when the step was one of those rows alone.
        if (proven && !book->IsRechecked()) ++dropped[name];
        if (proven && book->IsRechecked()) ++ran[name];
        proven = proven && book->IsRechecked();
      } else if (file->GetChangeCount() != before) {
        proven = false;
        ++dropped[name];
      }
    } else if (round % 4 == 2 && !proven) {
      book->RecheckAll();
      GetMsgMgr()->showDialog = false;
      proven = carries;
      steps += "Shift+F9\n";
    }
    SCOPED_TRACE("round " + std::to_string(round) + ":\n" + steps);
    ASSERT_TRUE(file->SaveAs(file->GetFileName(), false, false));
    EXPECT_EQ(ProvesItsFigures(path), proven);
    const std::string copy = home.Root() + "/reopened.ac2";
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    bool alreadyOpen = false;
    QulCartella* reopened = GetListaCartelle()->OpenFileEx(W(copy), CStringW(), alreadyOpen, false, false, false, false);
    ASSERT_NE(reopened, nullptr);
    auto* again = dynamic_cast<ContBase*>(reopened->GetAction());
    ASSERT_NE(again, nullptr);
    // Opened again (a copy, beside the book), it keeps what the test's own
    // sum of its rows gives, and what a recheck gives, cell for cell.
    EXPECT_EQ(OwnSumDisagreements(*again), "");
    const Cells read = KeptCells(*again);
    again->RecheckAll();
    GetMsgMgr()->showDialog = false;
    EXPECT_EQ(Differences(read, KeptCells(*again)), "");
    GetListaCartelle()->CloseDocument(reopened, false);
  }
  std::string kinds;
  for (const auto& [kind, count] : ran) kinds += kind + " " + std::to_string(count) + "\n";
  for (const auto& [kind, count] : dropped) kinds += "dropped by " + kind + " " + std::to_string(count) + "\n";
  // Each kind of step that keeps the proof ran, and the proof was dropped
  // and brought back by Shift+F9.
  EXPECT_GE(ran.size(), 7u) << kinds;
  if (carries) EXPECT_GE(dropped.size(), 1u) << kinds;
  if (std::getenv("QUILLO_KEPT_FIGURES_LOG") != nullptr) std::fprintf(stderr, "%s:\n%s", c.name, kinds.c_str());
  CloseProgram();
}

INSTANTIATE_TEST_SUITE_P(Books, KeptFiguresWindow, ::testing::Range<size_t>(0, std::size(kBooks)));

// The smallest sequences that left a kept figure behind, each on a
// generated book of the sequences above: after each edit every figure is
// the test's own sum and what the recheck gives; undone, the figures the
// book started with; saved and opened again, unmodified and silent.
struct Edit {
  enum Kind { kType, kSort, kRename, kDeleteRows, kPasteRows, kUndo, kRedo } kind;
  int table;
  int row;     // 0-based; -1: the first Transactions row with the VAT code -V8
  int column;  // the column typed, or the first key of the sort
  const char* text;
};
struct SmallestCase {
  const char* name;
  size_t book;  // in kBooks
  std::vector<Edit> edits;
};
const SmallestCase kSmallest[] = {
    // The grid's sort moves the rows of a cash book: the running balance
    // of each row follows the new order (it kept the old one).
    {"cash book sorted by category", 5, {{Edit::kSort, acc::table::kTransactions, 0, cash::kCategory, ""}}},
    {"cash book sorted by income", 5, {{Edit::kSort, acc::table::kTransactions, 0, cash::kIncome, ""}}},
    // A rate of ExchangeRates: the openings in the basic currency of the
    // accounts kept in that currency, their balances, their groups, the
    // Totals and the exchange differences follow it.
    {"opening rate of EUR", 3, {{Edit::kType, acc::table::kExchangeRates, 0, acc::rate::kRateOpening, "1.2345"}}},
    {"rate of EUR", 3, {{Edit::kType, acc::table::kExchangeRates, 0, acc::rate::kRate, "1.10"}}},
    // An account renamed everywhere: the rows' VAT contra account (the
    // account the VAT summary totals each row under) takes the new code.
    {"account of VAT rows renamed", 3, {{Edit::kRename, acc::table::kAccounts, 7, account::kAccount, "3001"}}},
    {"category of a cash book renamed", 5, {{Edit::kRename, acc::table::kCategories, 1, account::kAccount, "4001"}}},
    // A VAT rate changed (the rows keep the VAT of the old rate until the
    // recheck the book asks for), the rows sorted, a row of that code moved
    // and the three steps undone: the sort's undo put back rows that the
    // undone move had posted at the new rate.
    {"VAT rate, sort, move, undone",
     3,
     {{Edit::kType, acc::table::kVatCodes, 0, acc::vatcode::kVatRate, "7.70"},
      {Edit::kSort, acc::table::kTransactions, 0, trans::kAccountDebit, ""},
      {Edit::kDeleteRows, acc::table::kTransactions, -1, 0, "1"},
      {Edit::kPasteRows, acc::table::kTransactions, 9, 0, ""},
      {Edit::kUndo, 0, 0, 0, ""},
      {Edit::kUndo, 0, 0, 0, ""},
      {Edit::kUndo, 0, 0, 0, ""}}},
    // The same with an account renamed instead of the sort: the rename's
    // undo put back whole rows, the moved row as posted at the old rate.
    {"VAT rate, rename, move, undone",
     3,
     {{Edit::kType, acc::table::kVatCodes, 0, acc::vatcode::kVatRate, "7.70"},
      {Edit::kRename, acc::table::kAccounts, 0, account::kAccount, "R1"},
      {Edit::kDeleteRows, acc::table::kTransactions, -1, 0, "1"},
      {Edit::kPasteRows, acc::table::kTransactions, 9, 0, ""},
      {Edit::kUndo, 0, 0, 0, ""},
      {Edit::kUndo, 0, 0, 0, ""},
      {Edit::kUndo, 0, 0, 0, ""}}},
    {"opening rate, then an opening",
     3,
     {{Edit::kType, acc::table::kExchangeRates, 0, acc::rate::kRateOpening, "0.97"},
      {Edit::kType, acc::table::kAccounts, 1, account::kOpeningCurrency, "250.00"}}},
};

class KeptFiguresSmallest : public KeptFiguresWindow {};

TEST_P(KeptFiguresSmallest, EachEditKeepsEveryFigure) {
  const SmallestCase& c = kSmallest[GetParam()];
  SCOPED_TRACE(c.name);
  const std::string path = MakeBook(kBooks[c.book]);
  ASSERT_FALSE(path.empty());
  OpenInProgram(path);
  Verify("opening", true);
  ASSERT_EQ(failures, 0);
  file->GetUndoHistory().Clear();
  const Cells start = KeptCells(*book);
  int n = 0;
  const MoneyInvariant::ScopedRowsPostingOneSideExpected named;
  for (const Edit& edit : c.edits) {
    ++n;
    int row = edit.row;
    for (int32_t r = 0; row < 0 && r < book->GetTransactions()->GetRowCount(); ++r) {
      if (U(book->GetTransactions()->GetRows().GetAt(r)->GetField(trans::kVatCode)) == "-V8") row = r;
    }
    if (edit.kind == Edit::kType) {
      // A cell that decides how the rows of the book post (a VAT code's
      // rate, a currency's opening rate) is refused over them, naming them:
      // the cell and the book stay as they were, and the sequence goes on.
      GetMsgMgr()->Clear(true);
      const CStringW before = file->GetTable(edit.table)->GetRows().GetAt(row)->GetField(edit.column);
      if (!Type(edit.table, row, edit.column, edit.text)) {
        EXPECT_NE(U(GetMsgMgr()->GetAllText()).find("cannot be changed while"), std::string::npos) << "edit " << n;
        EXPECT_EQ(U(file->GetTable(edit.table)->GetRows().GetAt(row)->GetField(edit.column)), U(before));
      }
    } else if (edit.kind == Edit::kDeleteRows || edit.kind == Edit::kPasteRows) {
      // Rows selected whole and deleted (their count in the text), or the
      // rows deleted last pasted as rows before the row.
      BDTView* grid = Show(edit.table);
      ASSERT_NE(grid, nullptr);
      const int count = edit.kind == Edit::kDeleteRows ? std::atoi(edit.text) : 1;
      SelectRows(*grid, row, row + count - 1);
      const size_t steps = file->GetUndoHistory().GetUndoCount();
      Command(edit.kind == Edit::kDeleteRows ? CommandIds::kDeleteRows : CommandIds::kPasteRows);
      PumpFor(2);
      ASSERT_EQ(file->GetUndoHistory().GetUndoCount(), steps + 1) << "edit " << n;
    } else if (edit.kind == Edit::kUndo || edit.kind == Edit::kRedo) {
      ASSERT_TRUE(edit.kind == Edit::kUndo ? file->GetUndoHistory().Undo() : file->GetUndoHistory().Redo())
          << "edit " << n;
      file->RefreshComputedData();
      PumpFor(1);
    } else if (edit.kind == Edit::kRename) {
      BDTView* grid = Show(edit.table, edit.column);
      ASSERT_NE(grid, nullptr);
      grid->MoveCursorTo(edit.row, grid->GetGridColumns().FindColumnIndex(edit.column));
      answers.newCode = edit.text;
      const size_t steps = file->GetUndoHistory().GetUndoCount();
      Command(CommandIds::kRenameCode);
      PumpFor(2);
      ASSERT_EQ(U(file->GetTable(edit.table)->GetRows().GetAt(edit.row)->GetField(edit.column)), edit.text);
      ASSERT_EQ(file->GetUndoHistory().GetUndoCount(), steps + 1);
    } else {
      BDTView* grid = Show(edit.table, edit.column);
      ASSERT_NE(grid, nullptr);
      // As the grid's Sort rows command sorts once its box is answered.
      ASSERT_TRUE(tablestructure::SortTableRows(*file->GetTable(edit.table),
                                                tablestructure::DefaultSortCriteria(edit.column, 0, 0)));
      PumpFor(2);
    }
    Verify("edit " + std::to_string(n), true);
  }
  EXPECT_EQ(failures, 0);
  StoriaUndo& history = file->GetUndoHistory();
  while (history.GetUndoCount() > 0 && history.Undo()) file->RefreshComputedData();
  Verify("undone", false);
  // Undone, the figures it started with, unless the book waits for the
  // recheck it asked for: rows the undo put back through the hooks then
  // keep what the hooks derive now (each account still the sum of its rows).
  if (!book->GetBaseData().DeveRicalcolareTutto) EXPECT_EQ(Differences(start, KeptCells(*book)), "");
  while (history.GetRedoCount() > 0 && history.Redo()) file->RefreshComputedData();
  Verify("redone", true);
  EXPECT_EQ(failures, 0);

  ASSERT_TRUE(file->SaveAs(file->GetFileName(), false, false));
  const std::string copy = home.Root() + "/reopened.ac2";
  std::filesystem::copy_file(U(file->GetFileName()), copy, std::filesystem::copy_options::overwrite_existing);
  GetMsgMgr()->Clear(true);
  bool alreadyOpen = false;
  QulCartella* reopened = GetListaCartelle()->OpenFileEx(W(copy), CStringW(), alreadyOpen, false, false, false, false);
  ASSERT_NE(reopened, nullptr);
  // A book that asked for a recheck is rechecked as it opens.
  const bool asked = book->GetBaseData().DeveRicalcolareTutto;
  EXPECT_EQ(reopened->IsModified(), asked);
  bool recomputed = false;
  for (size_t i = 0; i < GetMsgMgr()->GetCount(); ++i) {
    TipoMessaggio message = *GetMsgMgr()->GetMessage(i);
    recomputed |= U(message.FormatText(false)).find(kRecomputedText) != std::string::npos;
  }
  EXPECT_EQ(recomputed, asked);
  GetListaCartelle()->CloseDocument(reopened, false);
  CloseProgram();
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeptFiguresSmallest, ::testing::Range<size_t>(0, std::size(kSmallest)));

}  // namespace
