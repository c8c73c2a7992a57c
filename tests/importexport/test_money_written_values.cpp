// A value written by the user or a file is kept or refused by its line, on
// every path that changes money: an exchange rate of zero or below, a
// malformed number, a base-currency row on a foreign-currency account.
// Each check runs the real command or the real table write and reads back
// what a caller sees (exit code, log, cells).

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>

#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "importexport/CmdExecute.h"
#include "shell/MsgMgr.h"
#include "test_cmd_files.h"
#include "test_saved_book_commands.h"
#include "../doubleentry/test_doubleentry_support.h"

namespace {

namespace account = dbl::account;
namespace trans = dbl::trans;

using cmdtest::CmdW;
using cmdtest::ReadCmdFile;
std::string U8(const CStringW& text) { return cmdtest::CmdU8(text); }

class WrittenValues : public cmdtest::SavedBookCommandsTest {
 protected:
  // A saved multi-currency book in EUR: 1000 Cash (EUR), 1020 Bank (USD),
  // 3000 Sales (EUR); USD at 1.25 USD a EUR.
  QulCartella* MakeBook(bool keepOpen = false) {
    path = books.dir.File("books.ac2");
    QulCartella* file = books.Make(TipoCartella(100, 120, 100));
    if (file == nullptr) return nullptr;
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DivisaBase = dbltest::W("EUR");
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const auto& a : {std::tuple{"1000", "1", "EUR"}, std::tuple{"1020", "1", "USD"},
                          std::tuple{"3000", "4", "EUR"}}) {
      accounts.AppendRow(dbltest::MakeRow({{account::kAccount, std::get<0>(a)},
                                           {account::kBClass, std::get<1>(a)},
                                           {account::kCurrency, std::get<2>(a)}}),
                         true);
    }
    RigaList& rates = kind.GetExchangeRates()->GetRows();
    rates.RemoveAll();
    rates.AppendRow(dbltest::MakeRow({{dbl::rate::kCurrency, "USD"}, {dbl::rate::kMultiplier, "1"},
                                      {dbl::rate::kRate, "1.25"}, {dbl::rate::kDecimalPoints, "2"}}),
                    true);
    kind.GetTransactions()->GetRows().RemoveAll();
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    if (!file->SaveAs(CmdW(path.c_str()), false, false)) return nullptr;
    if (keepOpen) return file;
    books.app.Manager().CloseDocument(file, false);
    return file;
  }

};

// The command import of rates refuses a rate of zero or below by its line
// and the rate as written; the other rows come in, the book keeps USD.
TEST_F(WrittenValues, RatesImportRefusesARateOfZeroOrBelow) {
  ASSERT_NE(MakeBook(), nullptr);
  std::string log;
  CmdExecute_param params = ImportSaving("ExchangeRates",
                                         "Currency\tMultiplier\tRate\r\n"
                                         "NOK\t1\t-11.5\r\n"
                                         "SEK\t1\t0\r\n"
                                         "GBP\t1\t0.85\r\n"
                                         "CHF\t1\t-0\r\n",
                                         log);
  EXPECT_EQ(params.errorCode, 16) << log;
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 3 (the book was saved)\n"
            "[Exchange rates : Line 2, Column Exchange rate] \"-11.5\" An exchange rate must be greater than zero\n"
            "[Exchange rates : Line 3, Column Exchange rate] \"0\" An exchange rate must be greater than zero\n"
            "[Exchange rates : Line 5, Column Exchange rate] \"-0\" An exchange rate must be greater than zero\n");
  EXPECT_EQ(Cell("ExchangeRates", "Currency=GBP", "Rate"), "0.850000");
  EXPECT_EQ(Cell("ExchangeRates", "Currency=USD", "Rate"), "1.25");
  EXPECT_EQ(Cell("ExchangeRates", "Currency=NOK", "Rate"), "");
}

// Typing (and every write through the table's cell check: paste, Replace,
// set_cell) refuses a rate of zero or below with the message, and the rate
// stays as it was; a positive rate is taken.
TEST_F(WrittenValues, TypedRateOfZeroOrBelowIsRefusedAndTheRateKept) {
  QulCartella* file = MakeBook(true);
  ASSERT_NE(file, nullptr);
  BDTabDati* rates = dbltest::Kind(*file).GetExchangeRates();
  for (const char* typed : {"-1.25", "0", "0.000", "-0"}) {
    SCOPED_TRACE(typed);
    GetMsgMgr()->Clear(true);
    EXPECT_FALSE(rates->SetCellValue(0, dbl::rate::kRate, dbltest::W(typed)));
    EXPECT_EQ(dbltest::Utf8(rates->GetRows().GetAt(0)->GetField(dbl::rate::kRate)), "1.25");
    EXPECT_NE(U8(GetMsgMgr()->GetAllText()).find("An exchange rate must be greater than zero"), std::string::npos)
        << U8(GetMsgMgr()->GetAllText());
  }
  EXPECT_TRUE(rates->SetCellValue(0, dbl::rate::kRate, dbltest::W("1.3")));
  EXPECT_EQ(dbltest::Utf8(rates->GetRows().GetAt(0)->GetField(dbl::rate::kRate)), "1.300000");
}

// A row in the basic currency on a foreign-currency account (EUR on 1020
// in USD) posted on the other account only: 3000 -100.00, 1020 nothing,
// exit 0. The command import refuses it by its line; the same row in USD
// comes in and posts both sides.
TEST_F(WrittenValues, ImportRefusesABaseCurrencyRowOnAForeignCurrencyAccount) {
  ASSERT_NE(MakeBook(), nullptr);
  std::string log;
  CmdExecute_param params = ImportSaving(
      "Transactions",
      "Date\tDescription\tAccountDebit\tAccountCredit\tAmountCurrency\tExchangeCurrency\r\n"
      "2026-03-06\tbase on usd\t1020\t3000\t100.00\tEUR\r\n"
      "2026-03-07\tusd sale\t1020\t3000\t125.00\tUSD\r\n"
      "2026-03-08\tbase on usd credit\t3000\t1020\t40.00\tEUR\r\n",
      log);
  EXPECT_EQ(params.errorCode, 16) << log;
  // The second one was booked as 40.00 USD (32.00 EUR): the written EUR
  // replaced by the credit account's currency.
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 2 (the book was saved)\n"
            "[Transactions : Line 2, Column Debit A/C] \"1020\" The transaction's currency is different from the "
            "debit account currency\n"
            "[Transactions : Line 4, Column Credit A/C] \"1020\" The transaction's currency is different from the "
            "credit account currency\n");
  EXPECT_EQ(Cell("Accounts", "Account=3000", "Balance"), "-100.00");
  EXPECT_EQ(Cell("Accounts", "Account=1020", "Balance"), "100.00");
}

// Typed in the grid, the same row is in error and posts on neither account
// (before, 3000 took -100.00 and 1020 nothing): the book keeps balancing.
TEST_F(WrittenValues, TypedBaseCurrencyRowOnAForeignCurrencyAccountPostsNeitherSide) {
  QulCartella* file = MakeBook(true);
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = dbltest::Kind(*file);
  BDTabDati* table = kind.GetTransactions();
  RigaList rows;
  rows.AppendRow(Riga(), true);
  ASSERT_TRUE(file->InsertRows(table, 0, false, rows, 0));
  ASSERT_TRUE(table->SetCellValue(0, trans::kDate, dbltest::W("20260306")));
  ASSERT_TRUE(table->SetCellValue(0, trans::kAccountDebit, dbltest::W("1020")));
  ASSERT_TRUE(table->SetCellValue(0, trans::kAccountCredit, dbltest::W("3000")));
  ASSERT_TRUE(table->SetCellValue(0, trans::kAmountCurrency, dbltest::W("100.00")));
  ASSERT_TRUE(table->SetCellValue(0, trans::kExchangeCurrency, dbltest::W("EUR")));
  auto balance = [&](const char* code) {
    int row = -1;
    if (!kind.FindAccountInAccounts(dbltest::W(code), row)) return std::string("?");
    CStringW value;
    kind.GetAccounts()->GetCellValue(row, account::kBalance, value);
    return dbltest::Utf8(value);
  };
  EXPECT_EQ(balance("3000"), "");
  EXPECT_EQ(balance("1020"), "");
  kind.RecheckAll();
  EXPECT_EQ(balance("3000"), "");
  EXPECT_EQ(balance("1020"), "");
  EXPECT_NE(U8(GetMsgMgr()->GetAllText()).find("The transaction's currency is different from the debit account currency"),
            std::string::npos)
      << U8(GetMsgMgr()->GetAllText());
}

// The command import of a text in Windows-1252 (what a bank or a
// spreadsheet program writes) stored "Kontof\u00fchrungsgeb\u00fchr" with
// replacement characters, exit 0, an empty log. The bytes tell the
// encoding: the text is stored as written, and the log says how the file
// was read.
TEST_F(WrittenValues, CommandImportOfAWindows1252TextKeepsItsLetters) {
  ASSERT_NE(MakeBook(), nullptr);
  std::string log;
  CmdExecute_param params = ImportSaving("Transactions",
                                         "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
                                         "2026-03-01\tKontof\xFChrungsgeb\xFChr\t3000\t1000\t5.00\r\n",
                                         log);
  EXPECT_EQ(params.errorCode, 0) << log;
  EXPECT_EQ(log.find("\xEF\xBF\xBD"), std::string::npos) << log;
  EXPECT_EQ(Cell("Transactions", "1", "Description"), "Kontof\xC3\xBChrungsgeb\xC3\xBChr");
  EXPECT_EQ(Cell("Accounts", "Account=1000", "Balance"), "-5.00");
}

// Data > Delete rows of a VAT code that transactions use was done in the
// window (the rows using it then posted no VAT) while the command refused
// it. One rule for both: the deletion is refused before anything changes,
// naming the code; a code nobody uses is deleted.
TEST_F(WrittenValues, DeletingAVatCodeInUseIsRefusedInTheWindowAndByCommand) {
  path = books.dir.File("vat.ac2");
  QulCartella* file = books.Make(TipoCartella(100, 110, 100));
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = dbltest::Kind(*file);
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  for (const auto& a : {std::pair{"1000", "1"}, std::pair{"2200", "2"}, std::pair{"3000", "4"}}) {
    accounts.AppendRow(dbltest::MakeRow({{account::kAccount, a.first}, {account::kBClass, a.second}}), true);
  }
  RigaList& codes = kind.GetVatCodes()->GetRows();
  codes.RemoveAll();
  for (const char* code : {"V10", "V20"}) {
    codes.AppendRow(dbltest::MakeRow({{acc::vatcode::kVatCode, code}, {acc::vatcode::kVatRate, "10.00"},
                                      {acc::vatcode::kIsDue, "1"}, {acc::vatcode::kVatAccount, "2200"}}),
                    true);
  }
  kind.GetTransactions()->GetRows().RemoveAll();
  kind.GetTransactions()->GetRows().AppendRow(
      dbltest::MakeRow({{trans::kDate, "20260105"}, {trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"},
                        {trans::kAmount, "110.00"}, {acc::trans::kVatCode, "V10"}}),
      true);
  kind.RebuildKeyIndexes(true);
  kind.RecheckAll();
  ASSERT_TRUE(file->SaveAs(CmdW(path.c_str()), false, false));
  const std::string before = Cell("Accounts", "Account=2200", "Balance");
  ASSERT_EQ(before, "-10.00");

  // The window's Data > Delete rows.
  GetMsgMgr()->Clear(true);
  EXPECT_FALSE(file->DeleteRows(kind.GetVatCodes(), true, 0, 1));
  EXPECT_EQ(kind.GetVatCodes()->GetRowCount(), 2);
  EXPECT_NE(U8(GetMsgMgr()->GetAllText()).find("V10"), std::string::npos) << U8(GetMsgMgr()->GetAllText());
  EXPECT_NE(U8(GetMsgMgr()->GetAllText()).find("The code is still used by transactions: the rows were not deleted"),
            std::string::npos);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
  // An unused code goes.
  EXPECT_TRUE(file->DeleteRows(kind.GetVatCodes(), true, 1, 1));
  EXPECT_EQ(kind.GetVatCodes()->GetRowCount(), 1);
  books.app.Manager().CloseDocument(file, false);

  // The command.
  const std::string log = books.dir.File("delete.log");
  CmdExecute_param params = Run("cmd=deletelines cmd_table=VatCodes cmd_p1=1 cmd_p2=1 cmd_exit=1 log_file=" + log +
                                    " cmd_file=" + path,
                                true);
  EXPECT_EQ(params.errorCode, 10);
  EXPECT_FALSE(params.bookSaved);
  EXPECT_NE(ReadCmdFile(log).find("\"V10\" The code is still used by transactions"), std::string::npos)
      << ReadCmdFile(log);
  EXPECT_EQ(Cell("Accounts", "Account=2200", "Balance"), "-10.00");
}

// File > Merge file keeps this book's settings and the amounts its rows
// post, or refuses what cannot be merged.
class MergeBooks : public WrittenValues {
 protected:
  // A book of the type with the accounts (code, class, currency in a
  // multi-currency book) and the basic currency.
  QulCartella* Book(const TipoCartella& type, const char* basic,
                    std::initializer_list<std::tuple<const char*, const char*, const char*>> chart) {
    QulCartella* file = books.Make(type);
    if (file == nullptr) return nullptr;
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DivisaBase = dbltest::W(basic);
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const auto& [code, bclass, currency] : chart) {
      Riga row = dbltest::MakeRow({{account::kAccount, code}, {account::kBClass, bclass}});
      if (kind.GetBaseData().ConMultiDivisa) row.SetField(account::kCurrency, dbltest::W(currency));
      accounts.AppendRow(row, true);
    }
    if (kind.GetExchangeRates() != nullptr) kind.GetExchangeRates()->GetRows().RemoveAll();
    if (kind.GetVatCodes() != nullptr) kind.GetVatCodes()->GetRows().RemoveAll();
    kind.GetTransactions()->GetRows().RemoveAll();
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    return file;
  }
  static std::string Balance(ContDoppia& kind, const char* code) {
    int row = -1;
    if (!kind.FindAccountInAccounts(dbltest::W(code), row)) return "?";
    CStringW value;
    kind.GetAccounts()->GetCellValue(row, account::kBalance, value);
    return dbltest::Utf8(value);
  }
  static void AddVatCode(ContDoppia& kind, const char* code, const char* rate) {
    kind.GetVatCodes()->GetRows().AppendRow(
        dbltest::MakeRow({{acc::vatcode::kVatCode, code}, {acc::vatcode::kVatRate, rate},
                          {acc::vatcode::kIsDue, "1"}, {acc::vatcode::kVatAccount, "2200"}}),
        true);
    kind.RebuildKeyIndexes(true);
  }
};

// A plain book (no basic currency) merged into a foreign-currency book in
// EUR emptied the basic currency: Cash -80.00 and Expense 80.00 then posted
// nothing and the book was 80.00 out. The basic currency stays EUR and the
// merged row posts both sides.
TEST_F(MergeBooks, APlainBookMergedIntoAForeignCurrencyBookKeepsItsBasicCurrency) {
  QulCartella* mine = Book(TipoCartella(100, 120, 100), "EUR", {{"1000", "1", "EUR"}, {"4000", "3", "EUR"}});
  QulCartella* theirs = Book(TipoCartella(100, 100, 100), "", {{"1000", "1", ""}, {"4000", "3", ""}});
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  dbltest::Kind(*theirs).GetTransactions()->GetRows().AppendRow(
      dbltest::MakeRow({{trans::kDate, "20260105"}, {trans::kAccountDebit, "4000"}, {trans::kAccountCredit, "1000"},
                        {trans::kAmount, "80.00"}}),
      true);
  dbltest::Kind(*theirs).RecheckAll();
  ASSERT_TRUE(mine->MergeFrom(theirs, true, false, false, true));
  ContDoppia& kind = dbltest::Kind(*mine);
  EXPECT_EQ(dbltest::Utf8(kind.GetBaseData().DivisaBase), "EUR");
  EXPECT_EQ(Balance(kind, "1000"), "-80.00");
  EXPECT_EQ(Balance(kind, "4000"), "80.00");
}

// A book in another basic currency, or one whose VAT code of the same name
// has another rate (its rows were re-split at this book's rate: VAT 36.67
// became 20.00, the only word "code already exists"), is refused before
// anything changes, naming what differs; codes alike merge and the merged
// row keeps its VAT.
TEST_F(MergeBooks, WhatWouldBookOtherAmountsIsRefused) {
  QulCartella* mine = Book(TipoCartella(100, 110, 100), "EUR", {{"1000", "1", ""}, {"2200", "2", ""}, {"3000", "4", ""}});
  ASSERT_NE(mine, nullptr);
  ContDoppia& kind = dbltest::Kind(*mine);
  AddVatCode(kind, "V1", "10.00");
  auto other = [&](const char* basic, const char* rate) {
    QulCartella* theirs =
        Book(TipoCartella(100, 110, 100), basic, {{"1000", "1", ""}, {"2200", "2", ""}, {"3000", "4", ""}});
    ContDoppia& their = dbltest::Kind(*theirs);
    AddVatCode(their, "V1", rate);
    their.GetTransactions()->GetRows().AppendRow(
        dbltest::MakeRow({{trans::kDate, "20260105"}, {trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"},
                          {trans::kAmount, "220.00"}, {acc::trans::kVatCode, "V1"}}),
        true);
    their.RecheckAll();
    return theirs;
  };
  struct Case {
    const char* basic;
    const char* rate;
    const char* message;
    const char* item;
  } refused[] = {
      {"EUR", "22.00", "Merge: same VAT/Sales tax code but with different values", "V1"},
      {"USD", "10.00", "Merge: the other file's basic currency is not this file's; nothing was merged", "USD"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.item);
    QulCartella* theirs = other(c.basic, c.rate);
    GetMsgMgr()->Clear(true);
    const size_t steps = mine->GetUndoHistory().GetUndoCount();
    EXPECT_FALSE(mine->MergeFrom(theirs, true, false, false, true));
    EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 0);
    EXPECT_EQ(kind.GetVatCodes()->GetRowCount(), 1);
    EXPECT_EQ(mine->GetUndoHistory().GetUndoCount(), steps);
    EXPECT_EQ(dbltest::Utf8(kind.GetBaseData().DivisaBase), "EUR");
    const std::string said = U8(GetMsgMgr()->GetAllText());
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_NE(said.find(c.item), std::string::npos) << said;
  }
  // The same code: the row comes in with its VAT (220.00 gross at 10%: 20.00).
  ASSERT_TRUE(mine->MergeFrom(other("EUR", "10.00"), true, false, false, true));
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 1);
  EXPECT_EQ(Balance(kind, "2200"), "-20.00");
  EXPECT_EQ(Balance(kind, "1000"), "220.00");
}

}  // namespace
