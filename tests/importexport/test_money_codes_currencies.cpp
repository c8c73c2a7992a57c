// Money is never converted, moved or left unbooked without a word when what
// the rows name changes under them: an account's currency typed over the
// rows that post to it, a book merged into one that books its rows
// otherwise, a cost centre or segment the book lacks. Books are made with the
// program's own code and import; each result is compared with a sum of the
// saved file made here, beside what the commands answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <tuple>
#include <utility>

#include "accounting/AccountingIds.h"
#include "accounting/MoneyInvariant.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/TipoDato.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "importexport/CmdExecute.h"
#include "importexport/ImportChoices.h"
#include "importexport/ImportCommand.h"
#include "importexport/ImportDialogs.h"
#include "importexport/ImportParametri.h"
#include "platform/sys/Installed.h"
#include "test_import_support.h"
#include "shell/MsgMgr.h"
#include "test_cmd_files.h"
#include "test_saved_book_commands.h"
#include "../accounting/test_rename_codes.h"
#include "platform/sys/MessageBoxIds.h"
#include "../doubleentry/test_doubleentry_support.h"

namespace {

namespace account = dbl::account;
namespace trans = dbl::trans;

using cmdtest::CmdW;
using dbltest::MakeRow;
using dbltest::Utf8;
using dbltest::W;

std::string U8(const CStringW& text) { return cmdtest::CmdU8(text); }

Decimal Value(const CStringW& text) { return text.IsEmpty() ? Decimal() : Decimal::FromText(text); }

// The test's own sum of a book as its file holds it: per account (and cost
// centre), its opening plus the Amount of every row without a VAT code that
// names it (debit +, credit -; a cost centre of Cc1 takes the amount, "-"
// in front turns it). Only what the file says, not what the kind posted.
std::map<std::string, std::string> SumOfFile(ContDoppia& book) {
  std::map<std::string, Decimal> sum;
  const RigaList& accounts = book.GetAccounts()->GetRows();
  for (int32_t i = 0; i < accounts.GetCount(); ++i) {
    const Riga& row = *accounts.GetAt(i);
    const std::string code = Utf8(row.GetField(account::kAccount));
    if (code.empty()) continue;
    sum[code] += Value(row.GetField(account::kOpening));
  }
  const RigaList& rows = book.GetTransactions()->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    if (row.GetField(acc::trans::kVatCode).HasText()) continue;
    const Decimal amount = Value(row.GetField(trans::kAmount));
    auto account = [&](int column) {
      std::string code = Utf8(row.GetField(column));
      return code.substr(0, code.find(':'));
    };
    if (!account(trans::kAccountDebit).empty()) sum[account(trans::kAccountDebit)] += amount;
    if (!account(trans::kAccountCredit).empty()) sum[account(trans::kAccountCredit)] -= amount;
    std::string centre = Utf8(row.GetField(acc::trans::kCc1));
    if (centre.empty()) continue;
    if (centre[0] == '-') {
      sum["." + centre.substr(1)] -= amount;
    } else {
      sum["." + centre] += amount;
    }
  }
  std::map<std::string, std::string> out;
  for (const auto& [code, value] : sum) out[code] = Utf8(value.Rescaled(2, 2).ToText(true));
  return out;
}

Riga Transfer();

class MoneyCodesCurrencies : public cmdtest::SavedBookCommandsTest {
 protected:
  // A new book of the type (with cost centres when asked) in EUR with the
  // chart (code, BClass, currency in a multi-currency book, opening) and
  // the rates (currency, rate in units of the currency for one EUR).
  QulCartella* Book(const TipoCartella& type,
                    std::initializer_list<std::tuple<const char*, const char*, const char*>> chart,
                    std::initializer_list<std::pair<const char*, const char*>> rates = {}, bool costCentres = false) {
    DatiNuovaCartella params(type);
    params.withCostCenters = costCentres;
    QulCartella* file = books.app.Manager().CreateNewDocument(params, false);
    if (file == nullptr) return nullptr;
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DivisaBase = W("EUR");
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    // Segments after a colon ("3000:S1").
    kind.GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const auto& [code, bclass, currency] : chart) {
      Riga row = MakeRow({{account::kAccount, code}, {account::kBClass, bclass}});
      if (kind.GetBaseData().ConMultiDivisa && *currency != 0) row.SetField(account::kCurrency, W(currency));
      accounts.AppendRow(row, true);
    }
    if (BDTabDati* table = kind.GetExchangeRates()) {
      table->GetRows().RemoveAll();
      for (const auto& [currency, rate] : rates) {
        table->GetRows().AppendRow(MakeRow({{dbl::rate::kCurrency, currency}, {dbl::rate::kMultiplier, "1"},
                                            {dbl::rate::kRate, rate}, {dbl::rate::kRateOpening, rate},
                                            {dbl::rate::kDecimalPoints, "2"}}),
                                   true);
      }
    }
    if (kind.GetVatCodes() != nullptr) kind.GetVatCodes()->GetRows().RemoveAll();
    kind.GetTransactions()->GetRows().RemoveAll();
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    return file;
  }

  static void AddRows(QulCartella* file, std::initializer_list<Riga> rows) {
    ContDoppia& kind = dbltest::Kind(*file);
    for (const Riga& row : rows) kind.GetTransactions()->GetRows().AppendRow(row, true);
    kind.RecheckAll();
  }

  static void AddVatCode(QulCartella* file, const char* code, const char* rate) {
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetVatCodes()->GetRows().AppendRow(MakeRow({{acc::vatcode::kVatCode, code}, {acc::vatcode::kVatRate, rate},
                                                     {acc::vatcode::kIsDue, "1"}, {acc::vatcode::kVatAccount, "2200"}}),
                                            true);
    kind.RebuildKeyIndexes(true);
  }

  static std::string Balance(QulCartella* file, const char* code, int column = account::kBalance) {
    ContDoppia& kind = dbltest::Kind(*file);
    int row = -1;
    if (!kind.FindAccountInAccounts(W(code), row)) return "?";
    CStringW value;
    kind.GetAccounts()->GetCellValue(row, column, value);
    return Utf8(value);
  }

  // Saved under the name; the path is kept for the commands.
  bool Save(QulCartella* file, const char* name) {
    path = books.dir.File(name);
    return file->SaveAs(CmdW(path.c_str()), false, false);
  }

  // The saved book opened again by the program's reader: the test's sum.
  std::map<std::string, std::string> SumOfSavedFile() {
    QulCartella* opened = books.Open(path);
    EXPECT_NE(opened, nullptr);
    if (opened == nullptr) return {};
    std::map<std::string, std::string> sum = SumOfFile(dbltest::Kind(*opened));
    books.app.Manager().CloseDocument(opened, false);
    return sum;
  }

  static std::string Said() { return U8(GetMsgMgr()->GetAllText()); }

  // A multi-currency book with VAT whose rows use what the tables hold: the
  // VAT code V1 of a sale of 110.00, the USD of a transfer and of the
  // opening of 100.00 USD in 1020; no undo step.
  QulCartella* BookUsingItsCodes() {
    QulCartella* file = Book(TipoCartella(100, 130, 100),
                             {{"1000", "1", "EUR"}, {"1020", "1", "USD"}, {"2200", "2", "EUR"}, {"3000", "4", "EUR"}},
                             {{"USD", "1.25"}});
    if (file == nullptr) return file;
    AddVatCode(file, "V1", "10.00");
    ContDoppia& kind = dbltest::Kind(*file);
    int bank = -1;
    if (!kind.FindAccountInAccounts(W("1020"), bank)) return nullptr;
    kind.GetAccounts()->GetRows().GetAt(bank)->SetField(account::kOpeningCurrency, W("100.00"));
    Riga sale = MakeRow({{trans::kDate, "20260110"}, {trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"},
                         {trans::kAmountCurrency, "110.00"}, {trans::kExchangeCurrency, "EUR"},
                         {trans::kAmount, "110.00"}, {acc::trans::kVatCode, "V1"}});
    AddRows(file, {Transfer(), sale});
    file->GetUndoHistory().Clear();
    return file;
  }
};

// The transfer of the issue: 100.00 USD from Cash to Bank USD, 80.00 EUR at
// 1.25 USD a EUR.
Riga Transfer() {
  return MakeRow({{trans::kDate, "20260105"}, {trans::kAccountDebit, "1020"}, {trans::kAccountCredit, "1000"},
                  {trans::kAmountCurrency, "100.00"}, {trans::kExchangeCurrency, "USD"},
                  {trans::kExchangeRate, "1.25"}, {trans::kAmount, "80.00"}});
}

// 1020 "Bank USD" typed CHF: the transfer then posted nothing (Cash -80.00
// and Bank 80.00 both 0) after one unrelated box; typed EUR, the balance
// in currency 100.00 USD became 80.00 EUR without a word. The currency of an
// account that rows post to is refused, naming how many rows and its
// opening; the book stays as its file's own sum gives it. An account no row
// uses takes a new currency.
TEST_F(MoneyCodesCurrencies, AnAccountsCurrencyIsNotTypedOverTheRowsThatPostToIt) {
  QulCartella* file = Book(TipoCartella(100, 120, 100),
                           {{"1000", "1", "EUR"}, {"1020", "1", "USD"}, {"1030", "1", "EUR"}, {"3000", "4", "EUR"}},
                           {{"USD", "1.25"}, {"CHF", "0.95"}});
  ASSERT_NE(file, nullptr);
  AddRows(file, {Transfer()});
  ASSERT_EQ(Balance(file, "1020"), "80.00");
  ASSERT_EQ(Balance(file, "1020", account::kBalanceCurrency), "100.00");
  ContDoppia& kind = dbltest::Kind(*file);
  BDTabDati* accounts = kind.GetAccounts();
  int bank = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("1020"), bank));
  for (const char* typed : {"CHF", "EUR", ""}) {
    SCOPED_TRACE(typed);
    GetMsgMgr()->Clear(true);
    const size_t steps = file->GetUndoHistory().GetUndoCount();
    EXPECT_FALSE(accounts->SetCellValue(bank, account::kCurrency, W(typed)));
    EXPECT_EQ(Said(), std::string("[Accounts : Row 2, Column Currency] The currency of account 1020 cannot be changed "
                                  "from USD to ") +
                          (*typed != 0 ? typed : "EUR") +
                          " while money is booked in it (rows of the transactions that post to it: 1; opening "
                          "balance: 0.00 USD); the currency was not changed\r\n");
    EXPECT_EQ(Utf8(accounts->GetRows().GetAt(bank)->GetField(account::kCurrency)), "USD");
    EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), steps);
    EXPECT_EQ(Balance(file, "1000"), "-80.00");
    EXPECT_EQ(Balance(file, "1020"), "80.00");
    EXPECT_EQ(Balance(file, "1020", account::kBalanceCurrency), "100.00");
  }
  EXPECT_TRUE(MoneyInvariant::Check(kind).Holds());
  // An account no row names and without an opening takes another currency.
  int unused = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("1030"), unused));
  EXPECT_TRUE(accounts->SetCellValue(unused, account::kCurrency, W("CHF")));
  EXPECT_EQ(Utf8(accounts->GetRows().GetAt(unused)->GetField(account::kCurrency)), "CHF");

  ASSERT_TRUE(Save(file, "currency.ac2"));
  const std::map<std::string, std::string> sum = SumOfSavedFile();
  EXPECT_EQ(sum.at("1000"), "-80.00");
  EXPECT_EQ(sum.at("1020"), "80.00");
  EXPECT_EQ(Cell("Accounts", "Account=1000", "Balance"), sum.at("1000"));
  EXPECT_EQ(Cell("Accounts", "Account=1020", "Balance"), sum.at("1020"));
  EXPECT_EQ(Cell("Accounts", "Account=1020", "BalanceCurrency"), "100.00");
  EXPECT_EQ(Run("cmd=calc_all cmd_file=" + path, true).errorCode, 0);
}

// The money the book keeps: what each row posts (every computed amount
// column of Transactions, as its schema marks and types them), each
// account's balance in the base currency and in its own, and the Totals.
std::map<std::string, std::string> KeptFigures(ContDoppia& book) {
  std::map<std::string, std::string> cells;
  for (BDTabDati* table : {book.GetAccounts(), book.GetTransactions(), book.GetTotals()}) {
    for (const Colonna& column : table->GetColumns().GetColumns()) {
      if (!column.IsSystemProtected()) continue;
      if (table == book.GetTransactions() ? column.GetType() != TipoDato::kAmount
                                          : column.GetColumnId() != account::kBalance &&
                                                column.GetColumnId() != account::kBalanceCurrency) {
        continue;
      }
      for (int32_t r = 0; r < table->GetRowCount(); ++r) {
        const CStringW text = table->GetRows().GetAt(r)->GetField(column.GetColumnId());
        if (text.HasText()) cells[Utf8(table->GetName()) + " " + std::to_string(r + 1) + " " + Utf8(column.GetName())] = Utf8(text);
      }
    }
  }
  return cells;
}

std::string Differences(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
  std::string out;
  for (const auto& [cell, text] : after) {
    const auto found = before.find(cell);
    if (found == before.end() || found->second != text) out += " " + cell + " " + (found == before.end() ? "" : found->second) + " -> " + text;
  }
  for (const auto& [cell, text] : before) {
    if (after.count(cell) == 0) out += " " + cell + " " + text + " -> ";
  }
  return out;
}

// Another value for a cell: a number one more, a code with an X, EUR for
// USD, 1 for an empty cell.
CStringW Otherwise(const CStringW& text) {
  if (text.IsEmpty()) return W("1");
  const std::string kept = Utf8(text);
  if (kept.find_first_not_of("-0123456789.") == std::string::npos) {
    return (Decimal::FromText(text) + Decimal::FromText(W("1"))).ToText(true);
  }
  return W(kept == "EUR" ? "USD" : kept + "X");
}

// Every column of VatCodes, ExchangeRates and Accounts (from each table's
// schema) typed with another value on the row that the book's rows use (the
// VAT code of a sale, the currency of a transfer and of an opening, the
// account they post to): the change is refused, leaving the cell, the undo
// steps and every kept figure as they were, or it is booked at once, so
// that a recheck afterwards moves no figure. A VAT code's due flag typed
// over its rows left the book to a recheck that then moved the past sales.
TEST_F(MoneyCodesCurrencies, EveryColumnTypedUnderTheRowsThatUseItIsRefusedOrBookedAtOnce) {
  auto make = [this]() { return BookUsingItsCodes(); };
  std::string failures;
  int booked = 0;
  int refused = 0;
  for (const int tableId : {acc::table::kVatCodes, acc::table::kExchangeRates, acc::table::kAccounts}) {
    QulCartella* probe = make();
    ASSERT_NE(probe, nullptr);
    std::vector<int> columns;
    for (const Colonna& column : probe->GetTable(tableId)->GetColumns().GetColumns()) {
      if (!column.IsSystemProtected()) columns.push_back(column.GetColumnId());
    }
    books.app.Manager().CloseDocument(probe, false);
    for (const int column : columns) {
      QulCartella* file = make();
      ASSERT_NE(file, nullptr);
      ContDoppia& kind = dbltest::Kind(*file);
      BDTabDati* table = file->GetTable(tableId);
      const int keyColumn = tableId == acc::table::kVatCodes       ? acc::vatcode::kVatCode
                            : tableId == acc::table::kExchangeRates ? static_cast<int>(dbl::rate::kCurrency)
                                                                    : static_cast<int>(account::kAccount);
      const char* key = tableId == acc::table::kVatCodes ? "V1" : tableId == acc::table::kExchangeRates ? "USD" : "1020";
      int32_t row = -1;
      for (int32_t r = 0; r < table->GetRowCount(); ++r) {
        if (Utf8(table->GetRows().GetAt(r)->GetField(keyColumn)) == key) row = r;
      }
      ASSERT_GE(row, 0) << key;
      const std::string name = Utf8(table->GetName()) + " " + key + " column " + std::to_string(column);
      const CStringW before = table->GetRows().GetAt(row)->GetField(column);
      const std::map<std::string, std::string> figures = KeptFigures(kind);
      const size_t steps = file->GetUndoHistory().GetUndoCount();
      GetMsgMgr()->Clear(true);
      const CStringW typed = Otherwise(before);
      const bool accepted = table->SetCellValue(row, column, typed);
      const CStringW now = table->GetRows().GetAt(row)->GetField(column);
      if (!accepted || now == before) {
        ++refused;
        const std::string moved = Differences(figures, KeptFigures(kind));
        if (now != before || file->GetUndoHistory().GetUndoCount() != steps || !moved.empty()) {
          failures += name + " refused but left " + Utf8(now) + ", " +
                      std::to_string(file->GetUndoHistory().GetUndoCount() - steps) + " steps," + moved + "\n";
        }
      } else {
        ++booked;
        const std::map<std::string, std::string> typedFigures = KeptFigures(kind);
        {
          MoneyInvariant::ScopedRowsPostingOneSideExpected named;
          kind.RecheckAll();
        }
        const std::string moved = Differences(typedFigures, KeptFigures(kind));
        if (!moved.empty()) failures += name + " typed " + Utf8(typed) + ", then the recheck moved" + moved + "\n";
      }
      books.app.Manager().CloseDocument(file, false);
    }
  }
  EXPECT_EQ(failures, "");
  EXPECT_GT(booked, 0);
  EXPECT_GT(refused, 0);
}

// Edit > Rename of the USD account 1020 onto the EUR account 1000: the
// program asked "The value already exists... continue anyway?" and, with
// Yes, left two rows 1000 and the USD transfer booked 1000/1000. It is
// refused before anything is asked, naming both currencies; the book, its
// figures and its undo steps stay as they were. Onto an account of the same
// currency the rename still asks.
TEST_F(MoneyCodesCurrencies, AnAccountIsNotRenamedOntoAnAccountOfAnotherCurrency) {
  QulCartella* file = Book(TipoCartella(100, 120, 100),
                           {{"1000", "1", "EUR"}, {"1020", "1", "USD"}, {"1030", "1", "USD"}, {"3000", "4", "EUR"}},
                           {{"USD", "1.25"}});
  ASSERT_NE(file, nullptr);
  AddRows(file, {Transfer()});
  ContDoppia& kind = dbltest::Kind(*file);
  file->GetUndoHistory().Clear();
  const std::map<std::string, std::string> figures = KeptFigures(kind);
  int bank = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("1020"), bank));
  acctest::AnsweringDialogs dialogs;
  dialogs.inputs.push_back("1000");
  dialogs.buttons.push_back(IDYES);
  GetMsgMgr()->Clear(true);
  EXPECT_FALSE(kind.RenameCode(acc::table::kAccounts, bank, account::kAccount));
  EXPECT_EQ(Said(), "[Accounts : Row 2, Column Account] Account 1020 is kept in USD and account 1000 in EUR: the rows of "
                    "both would be read in one currency; the code was not renamed\r\n");
  for (const std::string& question : dialogs.asked) EXPECT_EQ(question.find("already exists"), std::string::npos);
  EXPECT_EQ(Utf8(kind.GetAccounts()->GetRows().GetAt(bank)->GetField(account::kAccount)), "1020");
  EXPECT_EQ(Utf8(kind.GetTransactions()->GetRows().GetAt(0)->GetField(trans::kAccountDebit)), "1020");
  EXPECT_EQ(Differences(figures, KeptFigures(kind)), "");
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
  EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTutto);

  // 1030 is kept in USD as 1020 is: the question as before.
  int other = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("1030"), other));
  dialogs.asked.clear();
  dialogs.inputs.push_back("1020");
  dialogs.buttons.clear();
  EXPECT_FALSE(kind.RenameCode(acc::table::kAccounts, other, account::kAccount));
  ASSERT_FALSE(dialogs.asked.empty());
  EXPECT_EQ(dialogs.asked.back(), "The value already exists. Do you want to continue anyway?");
}

// An opening in the account's currency is money booked in it too.
TEST_F(MoneyCodesCurrencies, AnAccountsCurrencyIsNotTypedOverItsOpening) {
  QulCartella* file = Book(TipoCartella(100, 120, 100), {{"1020", "1", "USD"}, {"2000", "2", "USD"}},
                           {{"USD", "1.25"}, {"CHF", "0.95"}});
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = dbltest::Kind(*file);
  BDTabDati* accounts = kind.GetAccounts();
  int bank = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("1020"), bank));
  ASSERT_TRUE(accounts->SetCellValue(bank, account::kOpeningCurrency, W("250.00")));
  ASSERT_EQ(Balance(file, "1020"), "200.00");
  GetMsgMgr()->Clear(true);
  EXPECT_FALSE(accounts->SetCellValue(bank, account::kCurrency, W("CHF")));
  EXPECT_EQ(Said(),
            "[Accounts : Row 1, Column Currency] The currency of account 1020 cannot be changed from USD to CHF while "
            "money is booked in it (rows of the transactions that post to it: 0; opening balance: 250.00 USD); the "
            "currency was not changed\r\n");
  EXPECT_EQ(Balance(file, "1020"), "200.00");
}

// A currency changed behind the program (another writer's file): the row
// that then posts nothing is a finding of the money check, named with its
// amount, and calc_all does not answer 0.
TEST_F(MoneyCodesCurrencies, ARowThatAnAccountsNewCurrencyLeavesUnbookedIsAFinding) {
  QulCartella* file = Book(TipoCartella(100, 120, 100), {{"1000", "1", "EUR"}, {"1020", "1", "USD"}},
                           {{"USD", "1.25"}, {"CHF", "0.95"}});
  ASSERT_NE(file, nullptr);
  AddRows(file, {Transfer()});
  ContDoppia& kind = dbltest::Kind(*file);
  int bank = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W("1020"), bank));
  kind.GetAccounts()->GetRows().GetAt(bank)->SetField(account::kCurrency, W("CHF"));
  MoneyInvariant::ScopedRowsPostingOneSideExpected named;
  kind.RecheckAll();
  EXPECT_EQ(Balance(file, "1020"), "");
  const MoneyInvariant check = MoneyInvariant::Check(kind);
  ASSERT_FALSE(check.Holds());
  EXPECT_EQ(Utf8(check.Findings().front().text), "Row 1 is in error and posts nothing: its amount 80.00 is not booked");
  ASSERT_TRUE(Save(file, "behind.ac2"));
  books.app.Manager().CloseDocument(file, false);
  // The file's own sum still has the 80.00 the book leaves out.
  EXPECT_EQ(SumOfSavedFile().at("1020"), "80.00");
  EXPECT_EQ(Cell("Accounts", "Account=1020", "Balance"), "");
  EXPECT_EQ(Run("cmd=calc_all cmd_file=" + path, true).errorCode, 21);
}

// File > Merge file keeps this book's settings, so the other book's rows
// are read by them: a VAT book's VAT went into sales in a book without VAT
// (2200 -20.00 emptied, 3000 -200.00 became -220.00), and a sale on 1020 in
// EUR posted nothing on this book's 1020 in USD, merge true and calc_all 0.
// The merge is refused, naming what would book otherwise, and nothing
// changes; what books alike merges, as the saved file's own sum gives it.
TEST_F(MoneyCodesCurrencies, AMergeThatWouldBookTheOtherRowsOtherwiseIsRefused) {
  auto sale = [](const char* debit, const char* credit, const char* amount, const char* vat) {
    Riga row = MakeRow({{trans::kDate, "20260110"}, {trans::kAccountDebit, debit}, {trans::kAccountCredit, credit},
                        {trans::kAmount, amount}});
    if (*vat != 0) row.SetField(acc::trans::kVatCode, W(vat));
    return row;
  };
  struct Case {
    const char* name;
    TipoCartella mine;
    TipoCartella theirs;
    const char* theirBank;
    const char* said;
  } refused[] = {
      {"VAT into a book without VAT", TipoCartella(100, 100, 100), TipoCartella(100, 110, 100), "EUR",
       "[Transactions] Merge: 1 rows of the other file have a VAT/Sales tax code, which this file without VAT/Sales "
       "tax cannot book; nothing was merged\r\n"},
      {"1020 in EUR into 1020 in USD", TipoCartella(100, 120, 100), TipoCartella(100, 120, 100), "EUR",
       "[Accounts : Row 2, Column Currency] Merge: account 1020 is in EUR in the other file and in USD in this file (1 "
       "rows of the other file post to it); nothing was merged\r\n"},
      {"USD rows into a book without currencies", TipoCartella(100, 100, 100), TipoCartella(100, 120, 100), "USD",
       "[Transactions] Merge: 1 rows of the other file are in a foreign currency, which this file without foreign "
       "currencies cannot book; nothing was merged\r\n"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    QulCartella* mine = Book(c.mine, {{"1000", "1", "EUR"}, {"1020", "1", "USD"}, {"2200", "2", "EUR"},
                                      {"3000", "4", "EUR"}},
                             {{"USD", "1.25"}});
    ASSERT_NE(mine, nullptr);
    AddRows(mine, {sale("1000", "3000", "200.00", "")});
    QulCartella* theirs = Book(c.theirs, {{"1000", "1", "EUR"}, {"1020", "1", c.theirBank}, {"2200", "2", "EUR"},
                                          {"3000", "4", "EUR"}},
                               {{"USD", "1.25"}});
    ASSERT_NE(theirs, nullptr);
    Riga row = sale("1020", "3000", "50.00", "");
    if (dbltest::Kind(*theirs).GetBaseData().ConIva) {
      AddVatCode(theirs, "V10", "10.00");
      row = sale("1000", "3000", "220.00", "V10");
    } else if (std::string(c.theirBank) == "USD") {
      row.SetField(trans::kAmountCurrency, W("62.50"));
      row.SetField(trans::kExchangeCurrency, W("USD"));
      row.SetField(trans::kExchangeRate, W("1.25"));
    }
    AddRows(theirs, {row});
    ASSERT_TRUE(MoneyInvariant::Check(dbltest::Kind(*theirs)).Holds());
    GetMsgMgr()->Clear(true);
    const size_t steps = mine->GetUndoHistory().GetUndoCount();
    EXPECT_FALSE(mine->MergeFrom(theirs, true, false, false, true));
    EXPECT_EQ(Said(), c.said);
    EXPECT_EQ(dbltest::Kind(*mine).GetTransactions()->GetRowCount(), 1);
    EXPECT_EQ(mine->GetUndoHistory().GetUndoCount(), steps);
    ASSERT_TRUE(Save(mine, "merged.ac2"));
    const std::map<std::string, std::string> sum = SumOfSavedFile();
    EXPECT_EQ(sum.at("3000"), "-200.00");
    EXPECT_EQ(Cell("Accounts", "Account=3000", "Balance"), sum.at("3000"));
    EXPECT_EQ(Cell("Accounts", "Account=1020", "Balance"), "");
    EXPECT_EQ(Run("cmd=calc_all cmd_file=" + path, true).errorCode, 0);
    books.app.Manager().CloseDocument(mine, false);
  }

  // Books alike: the other sale comes in and posts both sides.
  QulCartella* mine = Book(TipoCartella(100, 120, 100), {{"1000", "1", "EUR"}, {"1020", "1", "USD"}, {"3000", "4", "EUR"}},
                           {{"USD", "1.25"}});
  QulCartella* theirs = Book(TipoCartella(100, 120, 100), {{"1000", "1", ""}, {"1020", "1", "USD"}, {"3000", "4", ""}},
                             {{"USD", "1.25"}});
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  AddRows(theirs, {sale("1000", "3000", "50.00", "")});
  GetMsgMgr()->Clear(true);
  ASSERT_TRUE(mine->MergeFrom(theirs, true, false, false, true)) << Said();
  ASSERT_TRUE(Save(mine, "alike.ac2"));
  const std::map<std::string, std::string> sum = SumOfSavedFile();
  EXPECT_EQ(sum.at("3000"), "-50.00");
  EXPECT_EQ(Cell("Accounts", "Account=3000", "Balance"), sum.at("3000"));
  EXPECT_EQ(Cell("Accounts", "Account=1000", "Balance"), sum.at("1000"));
  EXPECT_EQ(Run("cmd=calc_all cmd_file=" + path, true).errorCode, 0);
}

// File > Merge file took the accounts this book lacks with their openings
// and dropped the other file's opening of an account both books have: the
// other book's 1030 500.00 came in, its 2800 -500.00 did not, and the book
// that balanced before answered 21. The opening of an account both books
// have is added to this book's (in the account's currency as well), so the
// openings balance as they did; a file whose openings do not balance is
// refused, naming the difference, and nothing changes.
TEST_F(MoneyCodesCurrencies, AMergeBringsEveryOpeningOfTheOtherFileOrNone) {
  auto setOpenings = [](QulCartella* file, std::initializer_list<std::tuple<const char*, int, const char*>> openings) {
    ContDoppia& kind = dbltest::Kind(*file);
    for (const auto& [code, column, value] : openings) {
      int row = -1;
      ASSERT_TRUE(kind.FindAccountInAccounts(W(code), row)) << code;
      Riga& account = *kind.GetAccounts()->GetRows().GetAt(row);
      account.SetField(column, W(value));
      // An account in the basic currency of a multi-currency book opens
      // with the same amount in its currency.
      if (kind.GetBaseData().ConMultiDivisa && column == account::kOpening) {
        account.SetField(account::kOpeningCurrency, W(value));
      }
    }
    kind.RecheckAll();
  };
  struct Case {
    const char* name;
    TipoCartella type;
    std::initializer_list<std::tuple<const char*, int, const char*>> theirOpenings;
    const char* said;  // empty: merged
    std::map<std::string, std::string> openings;  // after, by code
  } cases[] = {
      {"an opening of an account both books have",
       TipoCartella(100, 100, 100),
       {{"1030", account::kOpening, "500.00"}, {"2800", account::kOpening, "-500.00"}},
       "",
       {{"1000", "100.00"}, {"1030", "500.00"}, {"2800", "-600.00"}}},
      {"an opening in the account's currency",
       TipoCartella(100, 120, 100),
       {{"1020", account::kOpeningCurrency, "125.00"}, {"2800", account::kOpening, "-100.00"}},
       "",
       {{"1000", "100.00"}, {"1020", "100.00"}, {"2800", "-200.00"}}},
      {"openings that do not balance",
       TipoCartella(100, 100, 100),
       {{"1030", account::kOpening, "500.00"}, {"2800", account::kOpening, "-450.00"}},
       "[Accounts] Merge: the opening balances of the other file differ by 50.00; nothing was merged\r\n",
       {{"1000", "100.00"}, {"2800", "-100.00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QulCartella* mine = Book(c.type, {{"1000", "1", "EUR"}, {"1020", "1", "USD"}, {"2800", "2", "EUR"}},
                             {{"USD", "1.25"}});
    ASSERT_NE(mine, nullptr);
    setOpenings(mine, {{"1000", account::kOpening, "100.00"}, {"2800", account::kOpening, "-100.00"}});
    QulCartella* theirs = Book(c.type, {{"1000", "1", "EUR"}, {"1020", "1", "USD"}, {"1030", "1", "EUR"},
                                        {"2800", "2", "EUR"}},
                               {{"USD", "1.25"}});
    ASSERT_NE(theirs, nullptr);
    setOpenings(theirs, c.theirOpenings);
    GetMsgMgr()->Clear(true);
    const size_t steps = mine->GetUndoHistory().GetUndoCount();
    const bool merged = *c.said == 0;
    EXPECT_EQ(mine->MergeFrom(theirs, true, false, false, true), merged);
    EXPECT_EQ(Said(), c.said);
    EXPECT_EQ(mine->GetUndoHistory().GetUndoCount(), steps + (merged ? 1 : 0));
    EXPECT_TRUE(MoneyInvariant::Check(dbltest::Kind(*mine)).OpeningDifference().IsZero());
    ASSERT_TRUE(Save(mine, "merged.ac2"));
    std::map<std::string, std::string> openings;
    for (const auto& [code, sum] : SumOfSavedFile()) {
      if (sum != "0.00") openings[code] = sum;
    }
    EXPECT_EQ(openings, c.openings);
    EXPECT_EQ(Run("cmd=calc_all cmd_file=" + path, true).errorCode, 0);
    books.app.Manager().CloseDocument(mine, false);
    books.app.Manager().CloseDocument(theirs, false);
  }
}

// File > Merge file took every transaction of the other file: one dated in
// this book's transaction lock came in with its lock cleared, one naming an
// account this book lacks came in one-sided. The merge refuses them as the
// imports do, each named by its row in the other file and its value, and
// brings the others in one undo step; the book still balances.
TEST_F(MoneyCodesCurrencies, AMergeRefusesTheRowsTheImportsRefuse) {
  const TipoCartella type(100, 100, 100);
  QulCartella* mine = Book(type, {{"1000", "1", ""}, {"3000", "4", ""}});
  ASSERT_NE(mine, nullptr);
  dbltest::Kind(*mine).GetBaseData().BloccoRegistrazioni_ActualDate = W("20260131");
  QulCartella* theirs = Book(type, {{"1000", "1", ""}, {"3000", "4", ""}});
  ASSERT_NE(theirs, nullptr);
  AddRows(theirs, {MakeRow({{trans::kDate, "20260115"}, {acc::trans::kDescription, "in the lock"},
                            {trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"}, {trans::kAmount, "10.00"}}),
                   MakeRow({{trans::kDate, "20260210"}, {acc::trans::kDescription, "no such account"},
                            {trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "9999"}, {trans::kAmount, "20.00"}}),
                   MakeRow({{trans::kDate, "20260220"}, {acc::trans::kDescription, "good"},
                            {trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"}, {trans::kAmount, "40.00"}})});
  GetMsgMgr()->Clear(true);
  const size_t steps = mine->GetUndoHistory().GetUndoCount();
  EXPECT_TRUE(mine->MergeFrom(theirs, true, false, false, true));
  EXPECT_EQ(Said(), "[Transactions] Not imported, rows refused: 2\r\n"
                    "[Transactions : Source row 2, Column Credit A/C] \"9999\" Credit account not found\r\n"
                    "[Transactions : Source row 1, Column Date] \"20260115\" Dated on or before the transaction lock "
                    "20260131\r\n");
  EXPECT_EQ(mine->GetUndoHistory().GetUndoCount(), steps + 1);
  ASSERT_TRUE(Save(mine, "merged.ac2"));
  std::map<std::string, std::string> sums;
  for (const auto& [code, sum] : SumOfSavedFile()) {
    if (sum != "0.00") sums[code] = sum;
  }
  EXPECT_EQ(sums, (std::map<std::string, std::string>{{"1000", "40.00"}, {"3000", "-40.00"}}));
  EXPECT_EQ(Run("cmd=calc_all cmd_file=" + path, true).errorCode, 0);
  books.app.Manager().CloseDocument(mine, false);
  books.app.Manager().CloseDocument(theirs, false);
}

// A cost centre the book lacks was imported with exit 0 and its 50.00 was
// in no cost centre; a segment the book lacks likewise. The import refuses
// such a row by its line like one naming a missing account; the rows naming
// what the book has come in, each as the saved file's own sum gives it.
TEST_F(MoneyCodesCurrencies, ImportRefusesACostCentreOrSegmentTheBookLacks) {
  QulCartella* file = Book(TipoCartella(100, 100, 100),
                           {{"1000", "1", ""}, {"3000", "4", ""}, {".P1", "", ""}, {":S1", "", ""}}, {}, true);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(Save(file, "centres.ac2"));
  books.app.Manager().CloseDocument(file, false);
  std::string log;
  CmdExecute_param params = ImportSaving("Transactions",
                                         "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\tCc1\r\n"
                                         "2026-03-01\tknown\t1000\t3000:S1\t40.00\tP1\r\n"
                                         "2026-03-02\tno such centre\t1000\t3000\t50.00\tP2\r\n"
                                         "2026-03-03\tno such segment\t1000:S9\t3000\t30.00\t\r\n",
                                         log);
  EXPECT_EQ(params.errorCode, 16) << log;
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 2 (the book was saved)\n"
            "[Transactions : Line 3, Column CC1] \"P2\" CC1 not found\n"
            "[Transactions : Line 4, Column Debit A/C] \"1000:S9\" Segment not found\n");
  const std::map<std::string, std::string> sum = SumOfSavedFile();
  EXPECT_EQ(sum.at(".P1"), "40.00");
  EXPECT_EQ(sum.at("1000"), "40.00");
  EXPECT_EQ(Cell("Accounts", "Account=.P1", "Balance"), sum.at(".P1"));
  EXPECT_EQ(Cell("Accounts", "Account=1000", "Balance"), sum.at("1000"));
  EXPECT_EQ(Cell("Accounts", "Account=3000", "Balance"), sum.at("3000"));
  EXPECT_EQ(Run("cmd=calc_all cmd_file=" + path, true).errorCode, 0);
}

// The money check covers cost centres and segments as it covers accounts: a
// row of another writer's file that names one the book lacks is a finding,
// named with the code, and calc_all and get_cell answer 21.
TEST_F(MoneyCodesCurrencies, ACostCentreOrSegmentTheBookLacksIsAFinding) {
  QulCartella* file = Book(TipoCartella(100, 100, 100),
                           {{"1000", "1", ""}, {"3000", "4", ""}, {".P1", "", ""}, {":S1", "", ""}}, {}, true);
  ASSERT_NE(file, nullptr);
  MoneyInvariant::ScopedRowsPostingOneSideExpected named;
  Riga centre = MakeRow({{trans::kDate, "20260302"}, {trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"},
                         {trans::kAmount, "50.00"}, {acc::trans::kCc1, "P2"}});
  Riga segment = MakeRow({{trans::kDate, "20260303"}, {trans::kAccountDebit, "1000:S9"},
                          {trans::kAccountCredit, "3000"}, {trans::kAmount, "30.00"}});
  AddRows(file, {centre, segment});
  const MoneyInvariant check = MoneyInvariant::Check(dbltest::Kind(*file));
  std::string findings;
  for (const MoneyInvariant::Finding& finding : check.Findings()) findings += Utf8(finding.text) + "\n";
  EXPECT_EQ(findings,
            "Row 1 names cost centre .P2, which the book lacks\n"
            "Row 2 names segment :S9, which the book lacks\n");
  ASSERT_TRUE(Save(file, "lacking.ac2"));
  books.app.Manager().CloseDocument(file, false);
  EXPECT_EQ(Run("cmd=calc_all cmd_file=" + path, true).errorCode, 21);
  EXPECT_EQ(
      Run("cmd=get_cell cmd_table=Accounts cmd_row=Account=1000 cmd_column=Balance cmd_file=" + path, true).errorCode,
      21);
}

// The import options dialogs answer OK with one way: replace (all VAT
// codes, the current exchange rates: the most recent ones of the source) or
// add (new codes, new rates).
class ImportOptionsDialogs : public IImportDialogs {
 public:
  bool adding = false;
  bool ShowRateOptions(ContBase&, Dlg_ImportaCambi_Parametri& working, const ListaContCampo&) override {
    working.substitute = !adding;
    working.addRows = adding;
    working.date = CStringW();
    return true;
  }
  bool ShowVatCodeOptions(ContBase&, Dlg_ImportaCodIva_Parametri& working) override {
    working.addNew = adding;
    working.replaceAll = !adding;
    return true;
  }
  bool ShowAccountOptions(ContBase&, Dlg_ImportaConti_Parametri& working) override {
    working.addNew = adding;
    working.replaceDescription = !adding;
    working.replaceOpening = !adding;
    return true;
  }

 private:
  ScopedInstall<IImportDialogs> m_swap{this};
};

// Every road of the import command into VatCodes, ExchangeRates or Accounts
// (each source the import dialog lists for the table, by the importer its
// dispatch runs) and File > Merge file of a book, each way (replacing the
// table's rows or cells, adding new ones), with a source whose row of the code the book's rows use differs in
// one column, for every column of the table's schema; added, the book lacks the
// row (its transactions name the code all the same, and are in error): the
// import leaves the cell, the undo steps, the modified mark and every kept
// figure as they were, or it books the change at once, so that a recheck
// afterwards moves no figure, and its undo gives the figures back. Replace
// all VAT codes wrote a due flag, a rate or an amount type under the sales
// of the code, and the recheck then moved them; added, a code, a rate or an
// account the rows named made them post at the next recheck.
TEST_F(MoneyCodesCurrencies, EveryColumnAnImportWritesUnderTheRowsThatUseItIsRefusedOrBookedAtOnce) {
  importtest::ImportWindowHost host;
  ImportOptionsDialogs dialogs;
  struct Road {
    ImporterId id;
    int table;
    bool fromText;
    bool adding;
    bool merge;  // File > Merge file of the source book
  };
  std::vector<Road> roads;
  {
    QulCartella* probe = BookUsingItsCodes();
    ASSERT_NE(probe, nullptr);
    for (const auto& [target, table] : {std::pair{ImportTarget::kVatCodes, acc::table::kVatCodes},
                                        std::pair{ImportTarget::kExchangeRates, acc::table::kExchangeRates},
                                        std::pair{ImportTarget::kAccounts, acc::table::kAccounts}}) {
      ListaContCampo choices;
      BuildImportChoices(target, dbltest::Kind(*probe), choices);
      for (int32_t i = 0; i < choices.GetCount(); ++i) {
        const int source = GetImportChoiceCode(*choices.GetAt(i));
        const ImportDispatchLine* line = FindImportDispatch(true, false, target, source);
        if (line == nullptr) continue;
        for (const bool adding : {false, true}) {
          roads.push_back({line->importer, table, source == static_cast<int>(ImportSourceCode::kTextWithHeaders),
                           adding, false});
        }
      }
      // File > Merge file brings the other book's rows of the table too.
      for (const bool adding : {false, true}) roads.push_back({ImporterId::kCount, table, false, adding, true});
    }
    books.app.Manager().CloseDocument(probe, false);
  }
  ASSERT_EQ(roads.size(), 18u);
  std::string failures;
  std::map<std::string, std::string> said;
  int booked = 0;
  int refused = 0;
  for (const Road& road : roads) {
    QulCartella* probe = BookUsingItsCodes();
    ASSERT_NE(probe, nullptr);
    std::vector<int> ids;
    for (const Colonna& column : probe->GetTable(road.table)->GetColumns().GetColumns()) {
      if (!column.IsSystemProtected()) ids.push_back(column.GetColumnId());
    }
    books.app.Manager().CloseDocument(probe, false);
    const int keyColumn = road.table == acc::table::kVatCodes       ? acc::vatcode::kVatCode
                          : road.table == acc::table::kExchangeRates ? static_cast<int>(dbl::rate::kCurrency)
                                                                     : static_cast<int>(account::kAccount);
    const char* key = road.table == acc::table::kVatCodes ? "V1" : road.table == acc::table::kExchangeRates ? "USD" : "1020";
    for (const int column : ids) for (const bool emptied : {false, true}) {
      // The source: the book's own rows, the cell of the used code changed
      // (or emptied).
      QulCartella* sourceBook = BookUsingItsCodes();
      ASSERT_NE(sourceBook, nullptr);
      BDTabDati* sourceTable = sourceBook->GetTable(road.table);
      int32_t row = -1;
      for (int32_t r = 0; r < sourceTable->GetRowCount(); ++r) {
        if (Utf8(sourceTable->GetRows().GetAt(r)->GetField(keyColumn)) == key) row = r;
      }
      ASSERT_GE(row, 0) << key;
      const CStringW before = sourceTable->GetRows().GetAt(row)->GetField(column);
      if (emptied && before.IsEmpty()) {
        books.app.Manager().CloseDocument(sourceBook, false);
        continue;
      }
      // A rate adds only against a named reference currency.
      if (road.adding && road.table == acc::table::kExchangeRates) {
        sourceTable->GetRows().GetAt(row)->SetField(acc::rate::kCurrencyReference, W("EUR"));
      }
      const CStringW typed = emptied ? CStringW() : Otherwise(before);
      sourceTable->GetRows().GetAt(row)->SetField(column, typed);
      ImporterCall call;
      if (road.fromText) {
        std::string text;
        for (size_t c = 0; c < ids.size(); ++c) {
          text += (c > 0 ? "\t" : "") + Utf8(sourceTable->GetColumns().FindColumn(ids[c])->GetName());
        }
        text += "\r\n";
        for (int32_t r = 0; r < sourceTable->GetRowCount(); ++r) {
          for (size_t c = 0; c < ids.size(); ++c) {
            text += (c > 0 ? "\t" : "") + Utf8(sourceTable->GetRows().GetAt(r)->GetField(ids[c]));
          }
          text += "\r\n";
        }
        call.fileName = CmdW(books.dir.File("source.txt").c_str());
        cmdtest::WriteCmdFile(books.dir.File("source.txt"), text);
        books.app.Manager().CloseDocument(sourceBook, false);
      } else {
        if (road.merge) {
          // A book whose openings do not balance is not merged: 1020's
          // opening of 100.00 USD (80.00) against 2200.
          ContDoppia& source = dbltest::Kind(*sourceBook);
          int32_t vat = -1;
          ASSERT_TRUE(source.FindAccountInAccounts(W("2200"), vat));
          source.GetAccounts()->GetRows().GetAt(vat)->SetField(account::kOpeningCurrency, W("-80.00"));
        }
        call.fileName = CmdW(books.dir.File("source.ac2").c_str());
        ASSERT_TRUE(sourceBook->SaveAs(call.fileName, false, false));
        books.app.Manager().CloseDocument(sourceBook, false);
      }

      // Added, the book's rows name the code its table lacks: they are in
      // error until it comes.
      std::unique_ptr<MoneyInvariant::ScopedRowsPostingOneSideExpected> inError;
      if (road.adding) inError = std::make_unique<MoneyInvariant::ScopedRowsPostingOneSideExpected>();
      QulCartella* file = BookUsingItsCodes();
      ASSERT_NE(file, nullptr);
      ContDoppia& kind = dbltest::Kind(*file);
      BDTabDati* table = file->GetTable(road.table);
      if (road.adding) {
        table->GetRows().RemoveRowsIf([&](Riga& stored, int32_t) { return Utf8(stored.GetField(keyColumn)) == key; });
        kind.RebuildKeyIndexes(true);
        kind.RecheckAll();
        file->GetUndoHistory().Clear();
      }
      file->SetModified(false);
      const std::string name = Utf8(table->GetName()) + (road.merge ? " merge " : road.fromText ? " text " : " file ") +
                               key + " column " +
                               Utf8(table->GetColumns().FindColumn(column)->GetName()) + (emptied ? " emptied" : "") +
                               (road.adding ? " added" : "");
      const std::map<std::string, std::string> figures = KeptFigures(kind);
      const RigaList rowsBefore(table->GetRows());
      auto same = [&](const RigaList& a, const RigaList& b) {
        if (a.GetCount() != b.GetCount()) return false;
        for (int32_t r = 0; r < a.GetCount(); ++r) {
          for (const int c : ids) {
            if (a.GetAt(r)->GetField(c) != b.GetAt(r)->GetField(c)) return false;
          }
        }
        return true;
      };
      dialogs.adding = road.adding;
      GetMsgMgr()->Clear(true);
      bool accepted = false;
      if (road.merge) {
        QulCartella* other = books.Open(Utf8(call.fileName));
        ASSERT_NE(other, nullptr);
        accepted = file->MergeFrom(other, true, false, false, true);
        books.app.Manager().CloseDocument(other, false);
      } else {
        accepted = GetImporter(road.id)(kind, call);
      }
      if (!accepted && same(rowsBefore, table->GetRows())) {
        ++refused;
        said[name] = Said();
        const std::string moved = Differences(figures, KeptFigures(kind));
        if (file->GetUndoHistory().GetUndoCount() != 0 || file->IsModified() || !moved.empty()) {
          failures += name + " refused but left " +
                      std::to_string(file->GetUndoHistory().GetUndoCount()) + " steps," +
                      (file->IsModified() ? " modified," : "") + moved + "\n";
        }
      } else {
        ++booked;
        const std::map<std::string, std::string> importedFigures = KeptFigures(kind);
        {
          MoneyInvariant::ScopedRowsPostingOneSideExpected named;
          kind.RecheckAll();
        }
        const std::string moved = Differences(importedFigures, KeptFigures(kind));
        if (!moved.empty()) failures += name + " imported " + Utf8(typed) + ", then the recheck moved" + moved + "\n";
        // Undone, the book keeps what it kept before.
        if (file->GetUndoHistory().GetUndoCount() != 0) {
          EXPECT_TRUE(file->GetUndoHistory().Undo()) << name;
          const std::string undone = Differences(figures, KeptFigures(kind));
          if (!undone.empty()) failures += name + " undone left" + undone + "\n";
        }
      }
      books.app.Manager().CloseDocument(file, false);
    }
  }
  EXPECT_EQ(failures, "");
  EXPECT_GT(booked, 0);
  EXPECT_GT(refused, 0);
  // Named as the window names the cell typed, and as the deletion of a code
  // still in use.
  EXPECT_EQ(said["VatCodes text V1 column VatRate"],
            "[VAT codes] Not imported, rows refused: 1\r\n"
            "[VAT codes : Row 1, Column %VAT] The %VAT of VAT code V1 cannot be changed while rows of the "
            "transactions use the code (rows: 1; their VAT: -10.00): their amounts would move; the code was not "
            "changed\r\n");
  EXPECT_EQ(said["VatCodes text V1 column VatCode"],
            "[VAT codes] Not imported, rows refused: 1\r\n"
            "[VAT codes] \"V1\" The code is still used by transactions: the rows were not deleted\r\n");
  // Added, the code the rows name while the table lacked it is refused as
  // the first of its cells typed into an empty row of the code would be;
  // the rate of a currency whose account has an opening in it likewise.
  EXPECT_EQ(said["VatCodes text V1 column VatRate added"],
            "[VAT codes] Not imported, rows refused: 1\r\n"
            "[VAT codes : Row 1, Column Due VAT] The Due VAT of VAT code V1 cannot be changed while rows of the "
            "transactions use the code (rows: 1; their VAT: -10.90): their amounts would move; the code was not "
            "changed\r\n");
  EXPECT_EQ(said["ExchangeRates text USD column RateOpening emptied added"],
            "[Exchange rates] Not imported, rows refused: 1\r\n"
            "[Exchange rates : Row 1, Column Rate Opening] The opening rate of USD cannot be changed while accounts "
            "kept in it have an opening balance (accounts: 1; their openings: 100.00 USD): the openings would be "
            "converted again; the rate was not changed\r\n");
  // An account the rows name comes in (they post to it at once), but not
  // as a group.
  EXPECT_EQ(said["Accounts text 1020 column Group added"],
            "[Accounts] Not imported, rows refused: 1\r\n"
            "[Accounts : Row 2, Column Group] Account 1020 cannot become group 1 while rows of the transactions post "
            "to it (rows: 1): their amounts would leave it; the row was not changed\r\n");
  // Nor in another currency than the rows that post to it are written in
  // (an empty currency is the basic one), as that currency typed over them.
  for (const auto& [name, kept] : {std::pair{"Accounts text 1020 column Currency added", "USDX"},
                                   std::pair{"Accounts text 1020 column Currency emptied added", "EUR"}}) {
    EXPECT_EQ(said[name],
              std::string("[Accounts] Not imported, rows refused: 1\r\n"
                          "[Accounts : Row 2, Column Currency] Account 1020 cannot be kept in ") +
                  kept +
                  " while rows of the transactions that post to it are written in USD (rows: 1): their money would be "
                  "booked in another currency; the row was not changed\r\n")
        << name;
  }
}

// The command import (Data > Import rows shares it) inserts whole rows into
// VatCodes, ExchangeRates and Accounts of a saved book whose transactions
// name the code the table lacks (their rows in error): the rows went in and
// only the money check after them named what moved (20: the recheck's eight
// differences of the VAT code's sale, "row 2 has an opening balance" for
// the rate, "If there's a group there cannot be an account"). Each row is
// refused before it goes in, as its cells typed into an empty row of the
// code would be (16, the window's message); the saved book keeps what it
// kept.
TEST_F(MoneyCodesCurrencies, TheCommandImportOfRowsTheTransactionsNameIsRefused) {
  struct Case {
    const char* table;
    int tableId;
    int keyColumn;
    const char* key;
    const char* text;
    const char* log;
  } cases[] = {
      {"VatCodes", acc::table::kVatCodes, acc::vatcode::kVatCode, "V1",
       "VatCode\tDescription\tVatRate\tIsDue\tVatAccount\r\nV1\tSales\t10.00\t1\t2200\r\n",
       "016: COMMAND ERROR:Rows refused by the import: 1\n"
       "[VAT codes : Row 1, Column Due VAT] The Due VAT of VAT code V1 cannot be changed while rows of the "
       "transactions use the code (rows: 1; their VAT: -10.00): their amounts would move; the code was not changed\n"
       "[Transactions : Row 2] Row 2 names VAT code V1, which the book lacks\n"
       "[Transactions] The book does not balance: the opening balances differ by 80.00\n"},
      {"ExchangeRates", acc::table::kExchangeRates, dbl::rate::kCurrency, "USD",
       "Currency\tCurrencyReference\tRate\tRateOpening\r\nUSD\tEUR\t1.25\t1.25\r\n",
       "016: COMMAND ERROR:Rows refused by the import: 1\n"
       "[Exchange rates : Row 1, Column Rate Opening] The opening rate of USD cannot be changed while accounts kept "
       "in it have an opening balance (accounts: 1; their openings: 100.00 USD): the openings would be converted "
       "again; the rate was not changed\n"
       "[Transactions : Row 1] Row 1 names currency USD, which the book lacks\n"},
      {"Accounts", acc::table::kAccounts, account::kAccount, "1020",
       "Account\tGroup\tCurrency\r\n1020\tG1\tUSD\r\n",
       "016: COMMAND ERROR:Rows refused by the import: 1\n"
       "[Accounts : Row 4, Column Group] Account 1020 cannot become group G1 while rows of the transactions post to "
       "it (rows: 1): their amounts would leave it; the row was not changed\n"
       "[Transactions] The book does not balance: its rows give a debit/credit difference of -80.00\n"
       "[Transactions : Row 1] Row 1 names account 1020, which the book lacks\n"
       "[Transactions : Row 1] Row 1 posts 0 in debit and 80.00 in credit (VAT included): a difference of -80.00\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    MoneyInvariant::ScopedRowsPostingOneSideExpected inError;
    QulCartella* file = BookUsingItsCodes();
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    file->GetTable(c.tableId)->GetRows().RemoveRowsIf(
        [&](Riga& row, int32_t) { return Utf8(row.GetField(c.keyColumn)) == c.key; });
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    ASSERT_TRUE(Save(file, "lacking.ac2"));
    books.app.Manager().CloseDocument(file, false);
    QulCartella* saved = books.Open(path);
    ASSERT_NE(saved, nullptr);
    const std::map<std::string, std::string> figures = KeptFigures(dbltest::Kind(*saved));
    books.app.Manager().CloseDocument(saved, false);
    std::string log;
    const CmdExecute_param params = ImportSaving(c.table, c.text, log);
    EXPECT_EQ(params.errorCode, 16);
    // The refusal, then what the book said of itself as it stood (its rows
    // in error).
    EXPECT_EQ(log, c.log);
    QulCartella* after = books.Open(path);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Differences(figures, KeptFigures(dbltest::Kind(*after))), "");
    int32_t found = -1;
    after->GetTable(c.tableId)->GetRows().FindRowByField(c.keyColumn, W(c.key), found);
    EXPECT_EQ(found, -1);
    books.app.Manager().CloseDocument(after, false);
  }
}

// The command import (and Data > Import rows) of the account 1020 that the
// transfer names while the saved book lacks it: added plain, the money
// check after it answered 20 with the recheck's differences and kept the
// rows where the import dialog books the account at once. It is booked at
// once too: 0, and the saved book keeps the figures the book had before
// 1020 was taken away. Kept in another currency than the transfer's, it is
// refused (16) as that currency typed over the rows.
TEST_F(MoneyCodesCurrencies, TheCommandImportOfAnAccountTheTransactionsNameBooksItAtOnce) {
  struct Case {
    const char* name;
    const char* text;
    int code;
    const char* log;
  } cases[] = {
      {"plain", "Account\tDescription\tBClass\tCurrency\tOpeningCurrency\r\n1020\tBank USD\t1\tUSD\t100.00\r\n", 0, ""},
      {"other currency", "Account\tDescription\tBClass\tCurrency\r\n1020\tBank\t1\tEUR\r\n", 16,
       "016: COMMAND ERROR:Rows refused by the import: 1\n"
       "[Accounts : Row 4, Column Currency] Account 1020 cannot be kept in EUR while rows of the transactions that "
       "post to it are written in USD (rows: 1): their money would be booked in another currency; the row was not "
       "changed\n"
       "[Transactions] The book does not balance: its rows give a debit/credit difference of -80.00\n"
       "[Transactions : Row 1] Row 1 names account 1020, which the book lacks\n"
       "[Transactions : Row 1] Row 1 posts 0 in debit and 80.00 in credit (VAT included): a difference of -80.00\n"
       "[Transactions] The book does not balance: the opening balances differ by -80.00\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoneyInvariant::ScopedRowsPostingOneSideExpected inError;
    QulCartella* file = BookUsingItsCodes();
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    // Its openings balance: 1020's 100.00 USD (80.00) against 2200.
    int32_t vat = -1;
    ASSERT_TRUE(kind.FindAccountInAccounts(W("2200"), vat));
    kind.GetAccounts()->GetRows().GetAt(vat)->SetField(account::kOpeningCurrency, W("-80.00"));
    kind.RecheckAll();
    // The test's sum of the book's rows, 1020 in it.
    const std::map<std::string, std::string> own = SumOfFile(kind);
    kind.GetAccounts()->GetRows().RemoveRowsIf(
        [&](Riga& row, int32_t) { return Utf8(row.GetField(account::kAccount)) == "1020"; });
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    ASSERT_TRUE(Save(file, c.code == 0 ? "lacking.ac2" : "lacking-other.ac2"));
    books.app.Manager().CloseDocument(file, false);
    QulCartella* saved = books.Open(path);
    ASSERT_NE(saved, nullptr);
    const std::map<std::string, std::string> figures = KeptFigures(dbltest::Kind(*saved));
    books.app.Manager().CloseDocument(saved, false);
    std::string log;
    const CmdExecute_param params = ImportSaving("Accounts", c.text, log);
    EXPECT_EQ(params.errorCode, c.code);
    EXPECT_EQ(log, c.log);
    if (c.code == 0) {
      // The book's own sum, and the balances the commands answer.
      EXPECT_EQ(SumOfSavedFile(), own);
      EXPECT_EQ(Cell("Accounts", "Account=1020", "Balance"), "160.00");
      EXPECT_EQ(Cell("Accounts", "Account=1020", "BalanceCurrency"), "200.00");
      EXPECT_EQ(Run("cmd=calc_all cmd_file=" + path, true).errorCode, 0);
    } else {
      QulCartella* after = books.Open(path);
      ASSERT_NE(after, nullptr);
      EXPECT_EQ(Differences(figures, KeptFigures(dbltest::Kind(*after))), "");
      books.app.Manager().CloseDocument(after, false);
    }
  }
}

// File > Merge file of a book that has the VAT code, the rate or the
// account (as a group) that this book's transactions name while its table
// lacks it (their rows in error): the merge brought it in and its recheck
// made the rows post, without a word. The row is refused as a row an import
// adds (the window's message), and then nothing is merged: no undo step,
// every kept figure as it was.
TEST_F(MoneyCodesCurrencies, AMergeBringsNoCodeThatMovesTheRowsOfThisBook) {
  struct Case {
    int tableId;
    int keyColumn;
    const char* key;
    const char* said;
  } cases[] = {
      {acc::table::kVatCodes, acc::vatcode::kVatCode, "V1",
       "[VAT codes : Row 1, Column Due VAT] The Due VAT of VAT code V1 cannot be changed while rows of the "
       "transactions use the code (rows: 1; their VAT: -10.00): their amounts would move; the code was not changed\r\n"},
      {acc::table::kExchangeRates, dbl::rate::kCurrency, "USD",
       "[Exchange rates : Row 1, Column Rate Opening] The opening rate of USD cannot be changed while accounts kept "
       "in it have an opening balance (accounts: 1; their openings: 100.00 USD): the openings would be converted "
       "again; the rate was not changed\r\n"},
      {acc::table::kAccounts, account::kAccount, "1020",
       "[Accounts : Row 4, Column Group] Account 1020 cannot become group G1 while rows of the transactions post to "
       "it (rows: 1): their amounts would leave it; the row was not changed\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    MoneyInvariant::ScopedRowsPostingOneSideExpected inError;
    QulCartella* mine = BookUsingItsCodes();
    ASSERT_NE(mine, nullptr);
    ContDoppia& kind = dbltest::Kind(*mine);
    BDTabDati* table = mine->GetTable(c.tableId);
    table->GetRows().RemoveRowsIf([&](Riga& row, int32_t) { return Utf8(row.GetField(c.keyColumn)) == c.key; });
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    mine->GetUndoHistory().Clear();
    mine->SetModified(false);
    // Theirs: the same book, without transactions; its account 1020 a group.
    QulCartella* theirs = BookUsingItsCodes();
    ASSERT_NE(theirs, nullptr);
    ContDoppia& other = dbltest::Kind(*theirs);
    other.GetTransactions()->GetRows().RemoveAll();
    int32_t bank = -1;
    ASSERT_TRUE(other.FindAccountInAccounts(W("1020"), bank));
    // Their opening balances: 100.00 USD in 1020 against 2200 (a group has
    // none).
    int32_t vat = -1;
    ASSERT_TRUE(other.FindAccountInAccounts(W("2200"), vat));
    if (c.tableId == acc::table::kAccounts) {
      other.GetAccounts()->GetRows().GetAt(bank)->SetField(account::kGroup, W("G1"));
      other.GetAccounts()->GetRows().GetAt(bank)->SetField(account::kOpeningCurrency, CStringW());
    } else {
      other.GetAccounts()->GetRows().GetAt(vat)->SetField(account::kOpeningCurrency, W("-80.00"));
    }
    other.RebuildKeyIndexes(true);
    other.RecheckAll();
    const std::map<std::string, std::string> figures = KeptFigures(kind);
    const int32_t rows = table->GetRowCount();
    GetMsgMgr()->Clear(true);
    EXPECT_FALSE(mine->MergeFrom(theirs, true, false, false, true));
    EXPECT_EQ(Said(), c.said);
    EXPECT_EQ(table->GetRowCount(), rows);
    EXPECT_EQ(mine->GetUndoHistory().GetUndoCount(), 0u);
    EXPECT_FALSE(mine->IsModified());
    EXPECT_EQ(Differences(figures, KeptFigures(kind)), "");
    books.app.Manager().CloseDocument(mine, false);
    books.app.Manager().CloseDocument(theirs, false);
  }
}

// A code typed into a row of VatCodes or ExchangeRates (an empty row, or
// one no transaction uses) that the transactions or the openings name while
// the table lacks it: the row's rate, due flag and VAT account, or its
// opening rate, then decided how those rows post, and the next recheck
// moved them. The code is refused as the row an import adds would be; the
// cell, the undo steps and the figures stay as they were.
TEST_F(MoneyCodesCurrencies, ACodeTypedOntoTheCodeTheRowsNameIsRefusedAsAnAddedRow) {
  struct Case {
    int tableId;
    int keyColumn;
    const char* key;
    const char* said;
  } cases[] = {
      {acc::table::kVatCodes, acc::vatcode::kVatCode, "V1",
       "[VAT codes : Row 1, Column Due VAT] The Due VAT of VAT code V1 cannot be changed while rows of the "
       "transactions use the code (rows: 1; their VAT: -10.00): their amounts would move; the code was not changed\r\n"},
      {acc::table::kExchangeRates, dbl::rate::kCurrency, "USD",
       "[Exchange rates : Row 1, Column Rate Opening] The opening rate of USD cannot be changed while accounts kept "
       "in it have an opening balance (accounts: 1; their openings: 100.00 USD): the openings would be converted "
       "again; the rate was not changed\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    MoneyInvariant::ScopedRowsPostingOneSideExpected inError;
    QulCartella* file = BookUsingItsCodes();
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    BDTabDati* table = file->GetTable(c.tableId);
    // The row of the code, under another code no row names.
    int32_t row = -1;
    ASSERT_TRUE(table->GetRows().FindRowByField(c.keyColumn, W(c.key), row));
    table->GetRows().GetAt(row)->SetField(c.keyColumn, W("XX"));
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    file->GetUndoHistory().Clear();
    const std::map<std::string, std::string> figures = KeptFigures(kind);
    GetMsgMgr()->Clear(true);
    EXPECT_FALSE(table->SetCellValue(row, c.keyColumn, W(c.key)));
    EXPECT_EQ(Said(), c.said);
    EXPECT_EQ(Utf8(table->GetRows().GetAt(row)->GetField(c.keyColumn)), "XX");
    EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
    {
      MoneyInvariant::ScopedRowsPostingOneSideExpected named;
      kind.RecheckAll();
    }
    EXPECT_EQ(Differences(figures, KeptFigures(kind)), "");
    books.app.Manager().CloseDocument(file, false);
  }
}

// An account code typed onto a row of Accounts no transaction uses, while
// the transactions name that code (their rows in error): nothing checked
// it, and the rows began to post only at the next recheck while the window
// showed the totals of before. It follows the rule of an account an import
// adds: booked at once (every kept figure what a recheck gives, the book's
// own before the code was taken away), refused as a group, and refused in
// another currency than the one its rows are written in, as typing that
// currency over them is.
TEST_F(MoneyCodesCurrencies, AnAccountCodeTypedOntoTheCodeTheRowsNameIsBookedAtOnceOrRefused) {
  struct Case {
    const char* name;
    int column;  // set on the row before the code is typed
    const char* value;
    const char* said;  // empty: booked
  } cases[] = {
      {"plain", account::kDescription, "Bank", ""},
      {"group", account::kGroup, "G1",
       "[Accounts : Row 2, Column Group] Account 1020 cannot become group G1 while rows of the transactions post to "
       "it (rows: 1): their amounts would leave it; the row was not changed\r\n"},
      {"other currency", account::kCurrency, "EUR",
       "[Accounts : Row 2, Column Currency] Account 1020 cannot be kept in EUR while rows of the transactions that "
       "post to it are written in USD (rows: 1): their money would be booked in another currency; the row was not "
       "changed\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoneyInvariant::ScopedRowsPostingOneSideExpected inError;
    QulCartella* file = BookUsingItsCodes();
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    const std::map<std::string, std::string> own = KeptFigures(kind);
    BDTabDati* table = kind.GetAccounts();
    int32_t row = -1;
    ASSERT_TRUE(kind.FindAccountInAccounts(W("1020"), row));
    table->GetRows().GetAt(row)->SetField(account::kAccount, W("XX"));
    table->GetRows().GetAt(row)->SetField(c.column, W(c.value));
    // A group has no class and no opening.
    if (c.column == account::kGroup) {
      table->GetRows().GetAt(row)->SetField(account::kBClass, CStringW());
      table->GetRows().GetAt(row)->SetField(account::kOpeningCurrency, CStringW());
    }
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    file->GetUndoHistory().Clear();
    const std::map<std::string, std::string> figures = KeptFigures(kind);
    GetMsgMgr()->Clear(true);
    const bool accepted = table->SetCellValue(row, account::kAccount, W("1020"));
    EXPECT_EQ(Said(), c.said);
    if (*c.said == 0) {
      EXPECT_TRUE(accepted);
      // Its opening of 100.00 USD at 1.25 and the transfer of 100.00 USD
      // (80.00).
      EXPECT_EQ(Balance(file, "1020"), "160.00");
      EXPECT_EQ(Balance(file, "1020", account::kBalanceCurrency), "200.00");
      const std::map<std::string, std::string> typed = KeptFigures(kind);
      EXPECT_EQ(Differences(own, typed), "");
      kind.RecheckAll();
      EXPECT_EQ(Differences(typed, KeptFigures(kind)), "");
    } else {
      EXPECT_FALSE(accepted);
      EXPECT_EQ(Utf8(table->GetRows().GetAt(row)->GetField(account::kAccount)), "XX");
      EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
      {
        MoneyInvariant::ScopedRowsPostingOneSideExpected named;
        kind.RecheckAll();
      }
      EXPECT_EQ(Differences(figures, KeptFigures(kind)), "");
    }
    books.app.Manager().CloseDocument(file, false);
  }
}

}  // namespace

namespace {

// A chart of accounts added in one operation reads the transactions once
// (ContBase::RowsReadOnce): every answer and message of the check of an
// added account is the one it gives for that row alone. The added rows are
// every account code of a book whose rows name them in two currencies, a
// code no row names and one the rows name while the table lacks it, each
// kept in each currency, as an account and as a group.
TEST_F(MoneyCodesCurrencies, AChartCheckedInOneReadAnswersAsEachRowAlone) {
  MoneyInvariant::ScopedRowsPostingOneSideExpected inError;
  QulCartella* file = BookUsingItsCodes();
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = dbltest::Kind(*file);
  // A row naming 4000, which the table lacks, in USD, and one naming 1020
  // in EUR besides its USD transfer.
  AddRows(file, {MakeRow({{trans::kDate, "20260111"}, {trans::kAccountDebit, "1020"}, {trans::kAccountCredit, "4000"},
                          {trans::kAmountCurrency, "10.00"}, {trans::kExchangeCurrency, "USD"},
                          {trans::kExchangeRate, "1.25"}, {trans::kAmount, "8.00"}}),
                 MakeRow({{trans::kDate, "20260112"}, {trans::kAccountDebit, "1020"}, {trans::kAccountCredit, "3000"},
                          {trans::kAmountCurrency, "5.00"}, {trans::kExchangeCurrency, "EUR"},
                          {trans::kAmount, "5.00"}})});
  BDTabDati* accounts = kind.GetAccounts();
  std::vector<CStringW> codes{W("4000"), W("9999")};
  for (const auto& row : accounts->GetRows()) {
    if (row->GetField(account::kAccount).HasText()) codes.push_back(row->GetField(account::kAccount));
  }
  RigaList chart;
  for (const CStringW& code : codes) {
    for (const char* currency : {"", "EUR", "USD", "CHF"}) {
      for (const char* group : {"", "G1"}) {
        Riga row;
        row.SetField(account::kAccount, code);
        row.SetField(account::kCurrency, W(currency));
        row.SetField(account::kGroup, W(group));
        chart.AppendRow(row, true);
      }
    }
  }
  const int32_t position = accounts->GetRowCount();
  std::vector<std::string> alone;
  std::vector<int32_t> counts;
  for (int32_t i = 0; i < chart.GetCount(); ++i) {
    GetMsgMgr()->Clear(true);
    const bool keeps = kind.KeepsPostingsOfNewRow(acc::table::kAccounts, position + i, *chart.GetAt(i));
    alone.push_back((keeps ? "keeps " : "refused ") + Said());
  }
  for (const CStringW& code : codes) counts.push_back(kind.CountRowsPostingTo(code));
  // The book's own figures: 1020 in 3 rows (USD and EUR), 4000 in 1, 9999 in
  // none, and some added row refused for its group and for its currency.
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 0);
  EXPECT_NE(std::count_if(alone.begin(), alone.end(), [](const std::string& s) { return s.find("group") != s.npos; }), 0);
  EXPECT_NE(
      std::count_if(alone.begin(), alone.end(), [](const std::string& s) { return s.find("cannot be kept in") != s.npos; }),
      0);
  {
    const ContBase::RowsReadOnce once(kind);
    for (int32_t i = 0; i < chart.GetCount(); ++i) {
      SCOPED_TRACE(Utf8(chart.GetAt(i)->GetField(account::kAccount)) + " " +
                   Utf8(chart.GetAt(i)->GetField(account::kCurrency)) + " " +
                   Utf8(chart.GetAt(i)->GetField(account::kGroup)));
      GetMsgMgr()->Clear(true);
      const bool keeps = kind.KeepsPostingsOfNewRow(acc::table::kAccounts, position + i, *chart.GetAt(i));
      EXPECT_EQ((keeps ? "keeps " : "refused ") + Said(), alone[i]);
    }
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(kind.CountRowsPostingTo(codes[i]), counts[i]) << Utf8(codes[i]);
  }
  // Rows changed after the operation are counted again.
  AddRows(file, {MakeRow({{trans::kDate, "20260113"}, {trans::kAccountDebit, "4000"}, {trans::kAccountCredit, "3000"},
                          {trans::kAmountCurrency, "1.00"}, {trans::kExchangeCurrency, "USD"},
                          {trans::kExchangeRate, "1.25"}, {trans::kAmount, "0.80"}})});
  {
    const ContBase::RowsReadOnce again(kind);
    EXPECT_EQ(kind.CountRowsPostingTo(W("4000")), 2);
  }
  books.app.Manager().CloseDocument(file, false);
}

}  // namespace
