// Commands that move money in a saved book keep every balance or refuse and
// say so: a row the book will not book (in a currency the book lacks,
// without a base amount that can be computed, dated on or before the
// transaction lock, with an amount and no account) is refused by its line
// and its value as written with exit 16; a deletion that would leave rows on
// a missing account, or take locked rows, is refused and the book is not
// saved.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/RiassuntoIva.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/FileKindFactory.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "importexport/CmdExecute.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "test_cmd_files.h"
#include "test_saved_book_commands.h"
#include "../doubleentry/test_doubleentry_support.h"

namespace {

namespace account = dbl::account;
namespace trans = dbl::trans;

using cmdtest::CmdW;
using cmdtest::ReadCmdFile;
using cmdtest::WriteCmdFile;
std::string U8(const CStringW& text) { return cmdtest::CmdU8(text); }

class MoneyPaths : public cmdtest::SavedBookCommandsTest {
 protected:
  // A saved book of the type: 1000 Cash, 1020 Bank, 3000 Sales, two sales;
  // a multi-currency book keeps CHF with a rate for USD (1.25).
  void MakeBook(const TipoCartella& type, const char* lockDate = nullptr, const std::string& name = "books") {
    path = books.dir.File(name + ".ac2");
    QulCartella* file = books.Make(type);
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    const bool multi = kind.GetBaseData().ConMultiDivisa;
    kind.GetBaseData().DivisaBase = dbltest::W("CHF");
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const auto& a : {std::pair{"1000", "1"}, std::pair{"1020", "1"}, std::pair{"3000", "4"}}) {
      Riga row = dbltest::MakeRow({{account::kAccount, a.first}, {account::kBClass, a.second}});
      if (multi) row.SetField(account::kCurrency, dbltest::W("CHF"));
      accounts.AppendRow(row, true);
    }
    if (multi) {
      RigaList& rates = kind.GetExchangeRates()->GetRows();
      rates.RemoveAll();
      rates.AppendRow(dbltest::MakeRow({{dbl::rate::kCurrency, "USD"}, {dbl::rate::kMultiplier, "1"},
                                        {dbl::rate::kRate, "1.25"}, {dbl::rate::kDecimalPoints, "2"}}),
                      true);
    }
    RigaList& rows = kind.GetTransactions()->GetRows();
    rows.RemoveAll();
    for (const auto& t : {std::pair{"20260105", "100.00"}, std::pair{"20260210", "250.50"}}) {
      Riga row = dbltest::MakeRow({{trans::kDate, t.first},
                                   {trans::kAccountDebit, "1000"},
                                   {trans::kAccountCredit, "3000"},
                                   {trans::kAmount, t.second}});
      if (multi) {
        row.SetField(trans::kExchangeCurrency, dbltest::W("CHF"));
        row.SetField(trans::kAmountCurrency, dbltest::W(t.second));
      }
      rows.AppendRow(row, true);
    }
    kind.RecheckAll();
    if (lockDate != nullptr) ASSERT_TRUE(kind.LockTransactions(dbltest::W(lockDate), CStringW()));
    ASSERT_TRUE(file->SaveAs(CmdW(path.c_str()), false, false));
    books.app.Manager().CloseDocument(file, false);
  }

  std::string LineCount() {
    CmdExecute_param info = Run("cmd=get_tableinfo cmd_table=Transactions cmd_file=" + path, true);
    return U8(info.result).substr(0, 13) + U8(info.errorText);
  }
};

// A foreign-currency row gets its base amount as the grid computes it; a
// currency the book lacks, a row without a currency and a foreign amount
// whose base amount cannot be computed are refused, with or without cmd_op=A;
// a row without currency takes its account's, as in the grid.
TEST_F(MoneyPaths, CommandImportIntoAForeignCurrencyBook) {
  for (const std::string op : {"", " cmd_op=A"}) {
    SCOPED_TRACE(op);
    MakeBook(TipoCartella(100, 120, 100), nullptr, "books" + std::to_string(op.size()));
    std::string log;
    CmdExecute_param params = ImportSaving(
        "Transactions",
        "Date\tDescription\tAccountDebit\tAccountCredit\tAmountCurrency\tExchangeCurrency\tExchangeRate\r\n"
        "2026-03-06\tusd sale\t1020\t3000\t100.00\tUSD\t1.25\r\n"
        "2026-03-07\tyen sale\t1020\t3000\t5000\tJPY\t0.0061\r\n"
        "2026-03-08\tbase currency\t1020\t3000\t20.00\t\t\r\n",
        log, op);
    EXPECT_EQ(params.errorCode, 16);
    EXPECT_EQ(log,
              "016: COMMAND ERROR:Rows refused by the import: 1 (the book was saved)\n"
              "[Transactions : Line 3, Column Currency] \"JPY\" Currency symbol not found\n");
    EXPECT_EQ(LineCount(), "LineCount\t4\r\n");
    // 100.00 USD at 1.25 USD a CHF (the rate's multiplier 1); a row without
    // currency is in the account's, CHF.
    EXPECT_EQ(Cell("Transactions", "3", "Amount"), "80.00");
    EXPECT_EQ(Cell("Transactions", "4", "ExchangeCurrency"), "CHF");
    EXPECT_EQ(Cell("Transactions", "4", "Amount"), "20.00");
    EXPECT_EQ(Cell("Accounts", "Account=1020", "Balance"), "100.00");
    EXPECT_EQ(Cell("Accounts", "Account=3000", "Balance"), "-450.50");
  }
}

// Rows dated on or before the transaction lock, and rows with an amount and
// no account, are refused whole; the others go in.
TEST_F(MoneyPaths, CommandImportRefusesRowsTheBookWillNotBook) {
  MakeBook(TipoCartella(100, 100, 100), "20260131");
  std::string log;
  CmdExecute_param params = ImportSaving(
      "Transactions",
      "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
      "2026-01-31\tlocked\t1000\t3000\t10.00\r\n"
      "2026-02-01\tafter\t1000\t3000\t20.00\r\n"
      "2026-02-02\tno account\t\t\t30.00\r\n"
      "2026-02-03\ttext only\t\t\t\r\n",
      log);
  EXPECT_EQ(params.errorCode, 16);
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 2 (the book was saved)\n"
            "[Transactions : Line 2, Column Date] \"2026-01-31\" Dated on or before the transaction lock 20260131\n"
            "[Transactions : Line 4, Column Amount] \"30.00\" The row posts nothing: it has no debit or credit "
            "account\n");
  // The two rows before, "after" and the text-only row.
  EXPECT_EQ(LineCount(), "LineCount\t4\r\n");
  EXPECT_EQ(Cell("Transactions", "4", "Description"), "text only");
  EXPECT_EQ(Cell("Accounts", "Account=1000", "Balance"), "370.50");
}

// A book with a transaction lock (or a date required) books no undated row:
// an undated row with an amount is refused by its line, named by its amount
// as written; an undated row without amount comes in.
TEST_F(MoneyPaths, CommandImportRefusesAnUndatedRowTheBookWillNotBook) {
  MakeBook(TipoCartella(100, 100, 100), "20260131");
  WriteCmdFile(books.dir.File("undated.txt"),
               "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
               "\tundated\t1000\t3000\t12.50\r\n"
               "2026-02-01\tafter\t1000\t3000\t20.00\r\n"
               "\tnote\t\t\t\r\n");
  std::string log;
  CmdExecute_param params = RunSaving("cmd=import cmd_table=Transactions cmd_p1=undated.txt", log);
  EXPECT_EQ(params.errorCode, 16);
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 1 (the book was saved)\n"
            "[Transactions : Line 2, Column Amount] \"12.50\" Transaction ignored: no entry date\n");
  EXPECT_EQ(LineCount(), "LineCount\t4\r\n");
  EXPECT_EQ(Cell("Transactions", "3", "Description"), "after");
  EXPECT_EQ(Cell("Accounts", "Account=1000", "Balance"), "370.50");
}

// A row the book will not book is named by its value as the file wrote it,
// not as the import read it: "12.5" (read as 12.50), "7.5", the date
// "2026-01-20" (read as 20260120).
TEST_F(MoneyPaths, CommandImportNamesARefusedValueAsTheFileWroteIt) {
  MakeBook(TipoCartella(100, 100, 100), "20260131");
  std::string log;
  CmdExecute_param params = ImportSaving(
      "Transactions",
      "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
      "\tundated\t1000\t3000\t12.5\r\n"
      "2026-02-02\tno account\t\t\t7.5\r\n"
      "2026-01-20\tlocked\t1000\t3000\t10\r\n"
      "2026-02-03\tafter\t1000\t3000\t20\r\n",
      log);
  EXPECT_EQ(params.errorCode, 16);
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 3 (the book was saved)\n"
            "[Transactions : Line 2, Column Amount] \"12.5\" Transaction ignored: no entry date\n"
            "[Transactions : Line 3, Column Amount] \"7.5\" The row posts nothing: it has no debit or credit "
            "account\n"
            "[Transactions : Line 4, Column Date] \"2026-01-20\" Dated on or before the transaction lock 20260131\n");
  EXPECT_EQ(LineCount(), "LineCount\t3\r\n");
  EXPECT_EQ(Cell("Transactions", "3", "Amount"), "20.00");
}

// Locked rows are not deleted: the command says so with a non-zero exit and
// the book is not saved again.
TEST_F(MoneyPaths, DeleteLinesRefusesLockedRows) {
  MakeBook(TipoCartella(100, 100, 100), "20260131");
  std::string log;
  CmdExecute_param params = RunSaving("cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=2", log);
  EXPECT_EQ(params.errorCode, 10);
  EXPECT_FALSE(params.bookSaved);
  EXPECT_EQ(U8(params.errorText), "010: COMMAND ERROR:Parameter not valid: cmd_p1=1 (row 1 is locked)");
  EXPECT_EQ(LineCount(), "LineCount\t2\r\n");
}

// Deleting an account that transactions still post to is refused before
// anything is deleted, by the rule the window's Data > Delete rows follows:
// exit 10, the book not saved, the account named.
TEST_F(MoneyPaths, DeleteLinesOfAnAccountWithTransactionsIsRefused) {
  MakeBook(TipoCartella(100, 100, 100));
  std::string log;
  CmdExecute_param params = RunSaving("cmd=deletelines cmd_table=Accounts cmd_p1=3 cmd_p2=1", log);
  EXPECT_EQ(params.errorCode, 10);
  EXPECT_FALSE(params.bookSaved);
  EXPECT_EQ(U8(params.errorText), "010: COMMAND ERROR:Parameter not valid: cmd_p1=3 (the rows were not deleted)");
  EXPECT_NE(log.find("\"3000\" The code is still used by transactions: the rows were not deleted"), std::string::npos)
      << log;
  EXPECT_EQ(Cell("Accounts", "Account=3000", "Balance"), "-350.50");
}

}  // namespace

namespace {

// A chart imported with an opening on an account whose group row comes later
// in the text (and the opening of the capital that balances it): the saved
// totals count the opening once, as a recheck does.
TEST_F(MoneyPaths, ChartImportCountsAnOpeningOnceWhenItsGroupComesLater) {
  MakeBook(TipoCartella(100, 100, 100));
  std::string log;
  CmdExecute_param params = ImportSaving(
      "Accounts",
      "Group\tAccount\tDescription\tBClass\tGr\tOpening\r\n"
      "\t1030\tSavings\t1\tG9\t50.00\r\n"
      "G9\t\tSavings group\t\t10\t\r\n"
      "10\t\tAssets\t\t\t\r\n"
      "\t2800\tCapital\t2\t\t-50.00\r\n",
      log);
  EXPECT_EQ(params.errorCode, 0) << log;
  EXPECT_TRUE(params.bookSaved);
  EXPECT_EQ(Cell("Accounts", "Group=G9", "Opening"), "50.00");
  EXPECT_EQ(Cell("Accounts", "Group=10", "Opening"), "50.00");
  EXPECT_EQ(Cell("Accounts", "Account=1030", "Balance"), "50.00");
  // The Totals as a recheck gives them; the openings balance.
  EXPECT_EQ(Cell("Totals", "Group=1", "Opening"), "50.00");
  EXPECT_EQ(Cell("Totals", "Group=2", "Opening"), "-50.00");
  EXPECT_EQ(log, "");
  EXPECT_EQ(Run("cmd=calc_all cmd_file=" + path, true).errorCode, 0);
}

}  // namespace

namespace {

// Accounts brought into a multi-currency book keep the base opening they
// write or are refused: the book computes it from the opening in the
// account's currency, and a written value that differs would be replaced
// without a word (transactions refuse the same mismatch).
TEST_F(MoneyPaths, CommandImportOfAccountsRefusesABaseOpeningTheBookComputesOtherwise) {
  MakeBook(TipoCartella(100, 120, 100));
  {
    QulCartella* file = books.Open(path);
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetExchangeRates()->GetRows().GetAt(0)->SetField(dbl::rate::kRateOpening, dbltest::W("1.25"));
    kind.RecheckAll();
    ASSERT_TRUE(file->Save(CmdW(path)));
    books.app.Manager().CloseDocument(file, false);
  }
  std::string log;
  CmdExecute_param params = ImportSaving("Accounts",
                                         "Account\tDescription\tBClass\tCurrency\tOpeningCurrency\tOpening\r\n"
                                         "1030\tSavings\t1\tCHF\t800.00\t999.00\r\n"
                                         "1040\tBank USD\t1\tUSD\t400.00\t400.00\r\n"
                                         "1050\tPetty cash\t1\tCHF\t50.00\t50.00\r\n"
                                         "1060\tBank USD 2\t1\tUSD\t100.00\t80.00\r\n"
                                         "2800\tCapital\t2\tCHF\t-130.00\t-130.00\r\n",
                                         log);
  EXPECT_EQ(params.errorCode, 16) << log;
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 2 (the book was saved)\n"
            "[Accounts : Line 2, Column Opening] \"999.00\" Not the value the book computes, which is 800.00\n"
            "[Accounts : Line 3, Column Opening] \"400.00\" Not the value the book computes, which is 320.00\n");
  EXPECT_EQ(Cell("Accounts", "Account=1050", "Opening"), "50.00");
  EXPECT_EQ(Cell("Accounts", "Account=1060", "Opening"), "80.00");
  EXPECT_EQ(Cell("Accounts", "Account=1030", "Opening"), "");
  EXPECT_EQ(Cell("Accounts", "Account=1040", "Opening"), "");
}

// VAT codes brought in by the command as the import dialog takes them: a
// code the table holds, a code given twice in the text and a code whose VAT
// account the book lacks are refused by their line; the others come in.
TEST_F(MoneyPaths, CommandImportOfVatCodesRefusesDoubledCodesAndMissingAccounts) {
  MakeBook(TipoCartella(100, 110, 100));
  {
    QulCartella* file = books.Open(path);
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetVatCodes()->GetRows().RemoveAll();
    kind.GetVatCodes()->GetRows().AppendRow(
        dbltest::MakeRow({{acc::vatcode::kVatCode, "V8"}, {acc::vatcode::kVatRate, "8.00"},
                          {acc::vatcode::kVatAccount, "1020"}}),
        true);
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    ASSERT_TRUE(file->Save(CmdW(path)));
    books.app.Manager().CloseDocument(file, false);
  }
  std::string log;
  CmdExecute_param params = ImportSaving("VatCodes",
                                         "VatCode\tDescription\tVatRate\tVatAccount\r\n"
                                         "V1\tTen\t10\t1020\r\n"
                                         "V1\tTwenty\t20\t1020\r\n"
                                         "V2\tNo account\t8\t9999\r\n"
                                         "V8\tAgain\t7\t1020\r\n",
                                         log);
  EXPECT_EQ(params.errorCode, 16) << log;
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 3 (the book was saved)\n"
            "[VAT codes : Line 3, Column VAT Code] \"V1\" This VAT/Sales tax code already exists\n"
            "[VAT codes : Line 4, Column VAT account] \"9999\" VAT/Sales tax account not found\n"
            "[VAT codes : Line 5, Column VAT Code] \"V8\" This VAT/Sales tax code already exists\n");
  EXPECT_EQ(Cell("VatCodes", "VatCode=V1", "VatRate"), "10.00");
  EXPECT_EQ(Cell("VatCodes", "VatCode=V8", "VatRate"), "8.00");
  EXPECT_EQ(Cell("VatCodes", "VatCode=V2", "VatRate"), "");
}

// In a VAT book a written VAT rate or VAT amount that is not the code's is
// refused (the book would replace it); the code's own values come in.
TEST_F(MoneyPaths, CommandImportRefusesAVatRateOrAmountThatIsNotTheCodes) {
  MakeBook(TipoCartella(100, 110, 100));
  {
    QulCartella* file = books.Open(path);
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetVatCodes()->GetRows().RemoveAll();
    kind.GetVatCodes()->GetRows().AppendRow(
        dbltest::MakeRow({{acc::vatcode::kVatCode, "V8"}, {acc::vatcode::kVatRate, "8.00"},
                          {acc::vatcode::kVatAccount, "1020"}}),
        true);
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    ASSERT_TRUE(file->Save(CmdW(path)));
    books.app.Manager().CloseDocument(file, false);
  }
  std::string log;
  CmdExecute_param params = ImportSaving(
      "Transactions",
      "Date\tAccountDebit\tAccountCredit\tAmount\tVatCode\tVatRate\tVatAmount\r\n"
      "2026-03-01\t1000\t3000\t216.00\tV8\t7.7\t\r\n"
      "2026-03-02\t1000\t3000\t216.00\tV8\t\t25.00\r\n"
      "2026-03-03\t1000\t3000\t216.00\tV8\t8\t16.00\r\n",
      log);
  EXPECT_EQ(params.errorCode, 16);
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 2 (the book was saved)\n"
            "[Transactions : Line 2, Column %VAT] \"7.7\" Not the VAT code's value, which is 8.00\n"
            "[Transactions : Line 3, Column Amt.VAT] \"25.00\" Not the VAT code's value, which is 16.00\n"
            // The row taken: its VAT goes to 1020, an asset.
            "[Transactions : Row 3] Warning: recoverable VAT/Sales tax is not entered correctly\n");
  EXPECT_EQ(LineCount(), "LineCount\t3\r\n");
  EXPECT_EQ(Cell("Transactions", "3", "VatAmount"), "16.00");
}

}  // namespace

namespace {

// The saved multi-currency VAT book of MakeBook with EUR at 1.25 CHF (rate
// row multiplier -1), an EUR bank 1030, the VAT account 2200 and V1 due at
// 10 %.
void MakeEurVatBook(dbltest::DoubleEntryFixture& books, const std::string& path) {
  {
    QulCartella* file = books.Open(path);
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DataInizio = CmdW("20260101");
    kind.GetBaseData().DataFine = CmdW("20261231");
    // 1 EUR = 1.25 CHF; V1 is due at 10 % on 2200.
    RigaList& rates = kind.GetExchangeRates()->GetRows();
    rates.RemoveAll();
    rates.AppendRow(dbltest::MakeRow({{dbl::rate::kCurrency, "EUR"}, {dbl::rate::kMultiplier, "-1"},
                                      {dbl::rate::kRate, "1.25"}, {dbl::rate::kDecimalPoints, "2"}}),
                    true);
    for (const auto& [code, bClass, currency] :
         {std::tuple{"1030", "1", "EUR"}, std::tuple{"2200", "2", "CHF"}}) {
      kind.GetAccounts()->GetRows().AppendRow(dbltest::MakeRow({{account::kAccount, code},
                                                                {account::kBClass, bClass},
                                                                {account::kCurrency, currency}}),
                                              true);
    }
    kind.GetVatCodes()->GetRows().RemoveAll();
    kind.GetVatCodes()->GetRows().AppendRow(
        dbltest::MakeRow({{acc::vatcode::kVatCode, "V1"}, {acc::vatcode::kVatRate, "10"},
                          {acc::vatcode::kIsDue, "1"}, {acc::vatcode::kVatAccount, "2200"}}),
        true);
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    EXPECT_TRUE(file->Save(CmdW(path)));
    books.app.Manager().CloseDocument(file, false);
  }
}

// The default VAT summary of the saved book as "group: taxable/recoverable/
// due/balance" for its three group rows.
std::vector<std::string> VatSummaryGroups(dbltest::DoubleEntryFixture& books, const std::string& path) {
  std::vector<std::string> groups;
  QulCartella* file = books.Open(path);
  if (file == nullptr) return groups;
  ContDoppia& kind = dbltest::Kind(*file);
  RiassuntoIva summary(kind, RiassuntoIva_Parametri());
  EXPECT_TRUE(summary.Build());
  const RigaList& rows = kind.GetVatReport()->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    const CStringW group = row.GetField(acc::trans::kVatGroup);
    if (!(group == CStringW(RiassuntoIva::kKeyDue)) && !(group == CStringW(RiassuntoIva::kKeyRecoverable)) &&
        !(group == CStringW(RiassuntoIva::kKeyTotal))) {
      continue;
    }
    groups.push_back(U8(group) + ": " + U8(row.GetField(acc::trans::kVatTaxable)) + "/" +
                     U8(row.GetField(acc::trans::kVatRecoverable)) + "/" + U8(row.GetField(acc::trans::kVatDue)) +
                     "/" + U8(row.GetField(acc::trans::kVatBalance)));
  }
  books.app.Manager().CloseDocument(file, false);
  return groups;
}

}  // namespace

// A foreign-currency row with VAT comes in with what it was written with:
// its multiplier is kept (or, not written, the book's), a multiplier or a
// base amount that is not what the book computes from the amount in
// currency and the rate is refused by its line, and the rows taken are
// booked without error, so the VAT summary shows the VAT the VAT account
// holds.
TEST_F(MoneyPaths, CommandImportKeepsTheMultiplierOfAForeignCurrencyRowWithVat) {
  MakeBook(TipoCartella(100, 130, 100));
  MakeEurVatBook(books, path);
  // 110.00 EUR at 1.25 are 137.50 CHF, of which 12.50 VAT.
  std::string log;
  CmdExecute_param params = ImportSaving(
      "Transactions",
      "Date\tAccountDebit\tAccountCredit\tAmountCurrency\tExchangeCurrency\tExchangeRate\t"
      "ExchangeMultiplier\tAmount\tVatCode\r\n"
      "2026-03-05\t1030\t3000\t110.00\tEUR\t1.25\t-1\t137.50\tV1\r\n"
      "2026-03-06\t1000\t3000\t220.00\tCHF\t1\t\t220.00\tV1\r\n"
      "2026-03-07\t1030\t3000\t110.00\tEUR\t1.25\t1\t137.50\tV1\r\n"
      "2026-03-08\t1030\t3000\t110.00\tEUR\t1.25\t-1\t140.00\tV1\r\n"
      "2026-03-09\t1030\t3000\t110.00\tEUR\t1.25\t-1\t\tV1\r\n"
      "2026-03-10\t1030\t3000\t110.00\tEUR\t1.25\t\t137.50\tV1\r\n",
      log);
  EXPECT_EQ(params.errorCode, 16);
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 2 (the book was saved)\n"
            "[Transactions : Line 4, Column Multiplier] \"1\" Not the value the book computes, which is -1\n"
            "[Transactions : Line 5, Column Amount] \"140.00\" Not the value the book computes, which is 137.50\n");
  EXPECT_EQ(LineCount(), "LineCount\t6\r\n");
  for (const char* row : {"3", "5", "6"}) {
    SCOPED_TRACE(row);
    // The multiplier in the column's form, as the book reads it.
    EXPECT_EQ(Cell("Transactions", row, "ExchangeMultiplier"), row == std::string("3") ? "-1.000000000000" : "-1");
    EXPECT_EQ(Cell("Transactions", row, "Amount"), "137.50");
    EXPECT_EQ(Cell("Transactions", row, "VatAmount"), "-12.50");
  }
  EXPECT_EQ(Cell("Accounts", "Account=2200", "Balance"), "-57.50");
  EXPECT_EQ(Cell("Accounts", "Account=1030", "Balance"), "412.50");

  // A recheck finds nothing to say and changes nothing.
  log.clear();
  params = RunSaving("cmd=calc_all", log);
  EXPECT_EQ(params.errorCode, 0);
  EXPECT_EQ(log, "");
  EXPECT_EQ(Cell("Accounts", "Account=2200", "Balance"), "-57.50");

  EXPECT_EQ(VatSummaryGroups(books, path),
            (std::vector<std::string>{"_due_: 575.00//57.50/-57.50", "_rec_: ///", "_tot_: 575.00//57.50/-57.50"}));
}

// Values the book computes from the amount in currency and the rate: a
// rate other than 1 in the basic currency and a base amount that is not the
// amount in the basic currency are refused; a multiplier written in another
// form of the rate row's value, and a row without its rate, come in.
TEST_F(MoneyPaths, CommandImportRefusesCurrencyValuesTheBookComputesOtherwise) {
  MakeBook(TipoCartella(100, 130, 100));
  MakeEurVatBook(books, path);
  std::string log;
  CmdExecute_param params = ImportSaving(
      "Transactions",
      "Date\tAccountDebit\tAccountCredit\tAmountCurrency\tExchangeCurrency\tExchangeRate\t"
      "ExchangeMultiplier\tAmount\r\n"
      "2026-03-05\t1000\t3000\t50.00\tCHF\t2\t\t50.00\r\n"
      "2026-03-06\t1000\t3000\t50.00\tCHF\t1\t\t55.00\r\n"
      "2026-03-07\t1030\t3000\t110.00\tEUR\t1.25\t-1.00\t137.50\r\n"
      "2026-03-08\t1030\t3000\t110.00\tEUR\t\t\t137.50\r\n"
      "2026-03-09\t1000\t3000\t50.00\tCHF\t1\t-1\t50.00\r\n",
      log);
  EXPECT_EQ(params.errorCode, 16);
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 3 (the book was saved)\n"
            "[Transactions : Line 2, Column Exchange rate] \"2\" Not the value the book computes, which is 1\n"
            "[Transactions : Line 3, Column Amount] \"55.00\" Not the value the book computes, which is 50.00\n"
            "[Transactions : Line 6, Column Multiplier] \"-1\" Not the value the book computes, which is 1\n");
  EXPECT_EQ(LineCount(), "LineCount\t4\r\n");
  EXPECT_EQ(Cell("Transactions", "3", "Amount"), "137.50");
  EXPECT_EQ(Cell("Transactions", "4", "ExchangeRate"), "1.250000000000");
  EXPECT_EQ(Cell("Transactions", "4", "ExchangeMultiplier"), "-1");
  EXPECT_EQ(Cell("Transactions", "4", "Amount"), "137.50");
  EXPECT_EQ(Cell("Accounts", "Account=1030", "Balance"), "275.00");
  log.clear();
  params = RunSaving("cmd=calc_all", log);
  EXPECT_EQ(params.errorCode, 0);
  EXPECT_EQ(log, "");
}

namespace {

// The VAT codes of the split tests in the saved book of MakeBook, with the
// VAT account 2200: V8 at 8.00 % on 1020 (a sale of 216.00 holds 16.00 VAT
// on a taxable 200.00), D8 due at 8.00 % on 2200, X8 at 8.00 % of an amount
// without VAT on 2200, G5 at 5.00 % with no account of its own.
void AddSplitVatCodes(dbltest::DoubleEntryFixture& books, const std::string& path) {
  QulCartella* file = books.Open(path);
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = dbltest::Kind(*file);
  kind.GetAccounts()->GetRows().AppendRow(
      dbltest::MakeRow({{account::kAccount, "2200"}, {account::kBClass, "2"}}), true);
  kind.GetBaseData().ContoIva = dbltest::W("2200");
  RigaList& codes = kind.GetVatCodes()->GetRows();
  codes.RemoveAll();
  codes.AppendRow(dbltest::MakeRow({{acc::vatcode::kVatCode, "V8"}, {acc::vatcode::kVatRate, "8.00"},
                                    {acc::vatcode::kVatAccount, "1020"}}),
                  true);
  codes.AppendRow(dbltest::MakeRow({{acc::vatcode::kVatCode, "D8"}, {acc::vatcode::kVatRate, "8.00"},
                                    {acc::vatcode::kIsDue, "1"}, {acc::vatcode::kVatAccount, "2200"}}),
                  true);
  codes.AppendRow(dbltest::MakeRow({{acc::vatcode::kVatCode, "X8"}, {acc::vatcode::kVatRate, "8.00"},
                                    {acc::vatcode::kAmountType, "1"}, {acc::vatcode::kVatAccount, "2200"}}),
                  true);
  codes.AppendRow(dbltest::MakeRow({{acc::vatcode::kVatCode, "G5"}, {acc::vatcode::kVatRate, "5.00"}}), true);
  kind.RebuildKeyIndexes(true);
  kind.RecheckAll();
  ASSERT_TRUE(file->Save(CmdW(path)));
  books.app.Manager().CloseDocument(file, false);
}

// Every value of the VAT split that a text writes is the code's or its row
// is refused, named by its line and the value as written: the VAT account
// by its code, the amounts and rates by their value. Values left empty are
// no refusal; a row that writes the code's own split comes in.
TEST_F(MoneyPaths, CommandImportRefusesAVatSplitValueThatIsNotTheCodes) {
  MakeBook(TipoCartella(100, 110, 100));
  AddSplitVatCodes(books, path);
  std::string log;
  CmdExecute_param params = ImportSaving(
      "Transactions",
      "Date\tAccountDebit\tAccountCredit\tAmount\tVatCode\tVatTaxable\tVatAccount\tVatPosted\t"
      "VatNonDeductible\tVatRateEffective\tVatCommissionCC\r\n"
      "2026-03-01\t1000\t3000\t216.00\tV8\t200.00\t1020\t16.00\t\t8.00\t\r\n"
      "2026-03-02\t1000\t3000\t216.00\tV8\t\t2201\t\t\t\t\r\n"
      "2026-03-03\t1000\t3000\t216.00\tV8\t210.00\t\t\t\t\t\r\n"
      "2026-03-04\t1000\t3000\t216.00\tV8\t\t\t15.00\t\t\t\r\n"
      "2026-03-05\t1000\t3000\t216.00\tV8\t\t\t\t1.00\t\t\r\n"
      "2026-03-06\t1000\t3000\t216.00\tV8\t\t\t\t\t7.50\t\r\n"
      "2026-03-07\t1000\t3000\t216.00\tV8\t\t\t\t\t\t2.00\r\n"
      "2026-03-08\t1000\t3000\t216.00\tV8\t\t\t\t\t\t\r\n"
      "2026-03-09\t1000\t3000\t105.00\tG5\t100.00\t2200\t5.00\t\t5.00\t\r\n"
      "2026-03-10\t1000\t3000\t105.00\tG5\t\t1020\t\t\t\t\r\n"
      "2026-03-11\t1000\t3000\t100.00\tX8\t100.00\t2200\t8.00\t0\t\t\r\n"
      "2026-03-12\t1000\t3000\t100.00\tX8\t108.00\t\t\t\t\t\r\n",
      log);
  EXPECT_EQ(params.errorCode, 16);
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 8 (the book was saved)\n"
            "[Transactions : Line 3, Column VAT A/C] \"2201\" Not the VAT code's value, which is 1020\n"
            "[Transactions : Line 4, Column Taxable] \"210.00\" Not the VAT code's value, which is 200.00\n"
            "[Transactions : Line 5, Column VAT Acc] \"15.00\" Not the VAT code's value, which is 16.00\n"
            "[Transactions : Line 6, Column NonDed] \"1.00\" Not the VAT code's value, which is 0\n"
            "[Transactions : Line 7, Column %Eff.] \"7.50\" Not the VAT code's value, which is 8.00\n"
            "[Transactions : Line 8, Column Comm. CC] \"2.00\" Not the VAT code's value, which is 0\n"
            "[Transactions : Line 11, Column VAT A/C] \"1020\" Not the VAT code's value, which is 2200\n"
            "[Transactions : Line 13, Column Taxable] \"108.00\" Not the VAT code's value, which is 100.00\n"
            // The rows taken: their recoverable VAT on a sale.
            "[Transactions : Row 3] Warning: recoverable VAT/Sales tax is not entered correctly\n"
            "[Transactions : Row 4] Warning: recoverable VAT/Sales tax is not entered correctly\n"
            "[Transactions : Row 5] Warning: recoverable VAT/Sales tax is not entered correctly\n"
            "[Transactions : Row 6] Warning: recoverable VAT/Sales tax is not entered correctly\n");
  EXPECT_EQ(LineCount(), "LineCount\t6\r\n");
  // The rows taken, with the split the book computes.
  for (const auto& [row, taxable, vatAccount, posted] :
       {std::tuple{"3", "200.00", "1020", "16.00"}, std::tuple{"4", "200.00", "1020", "16.00"},
        std::tuple{"5", "100.00", "2200", "5.00"}, std::tuple{"6", "100.00", "2200", "8.00"}}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell("Transactions", row, "VatTaxable"), taxable);
    EXPECT_EQ(Cell("Transactions", row, "VatAccount"), vatAccount);
    EXPECT_EQ(Cell("Transactions", row, "VatPosted"), posted);
  }
  EXPECT_EQ(Cell("Accounts", "Account=2200", "Balance"), "13.00");
}

// A VAT book's transactions exported by the program's own text export come
// back into a book of the same chart and codes without a refusal, each row
// with the split it had: the values the book computes are written as the
// book computes them.
TEST_F(MoneyPaths, ExportedVatTransactionsImportBackWithoutRefusal) {
  MakeBook(TipoCartella(100, 110, 100), nullptr, "target");
  AddSplitVatCodes(books, path);
  const std::string target = path;
  MakeBook(TipoCartella(100, 110, 100), nullptr, "source");
  AddSplitVatCodes(books, path);
  {
    QulCartella* file = books.Open(path);
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    RigaList& rows = kind.GetTransactions()->GetRows();
    rows.RemoveAll();
    // A sale, a code typed with a minus, a due code (its VAT negative), a
    // code of an amount without VAT, a card commission, a non-deductible
    // part, a code without an account of its own and a row without code.
    const struct {
      const char* amount;
      const char* code;
      int column;
      const char* value;
    } made[] = {{"216.00", "V8", 0, nullptr},       {"216.00", "-V8", 0, nullptr},      {"540.00", "D8", 0, nullptr},
                {"333.33", "X8", 0, nullptr},       {"1000.00", "V8", acc::trans::kVatPercentCC, "2.50"},
                {"216.00", "V8", acc::trans::kVatPercentNonDeductible, "40.00"},
                {"105.00", "G5", 0, nullptr},       {"77.00", "", 0, nullptr}};
    for (const auto& m : made) {
      Riga row = dbltest::MakeRow({{trans::kDate, "20260301"},
                                   {trans::kAccountDebit, "1000"},
                                   {trans::kAccountCredit, "3000"},
                                   {trans::kAmount, m.amount},
                                   {trans::kVatCode, m.code}});
      if (m.column != 0) row.SetField(m.column, dbltest::W(m.value));
      rows.AppendRow(row, true);
    }
    kind.RecheckAll();
    ASSERT_TRUE(file->Save(CmdW(path)));
    books.app.Manager().CloseDocument(file, false);
  }
  const std::string exported = books.dir.File("exported.txt");
  CmdExecute_param exportParams =
      Run("cmd=export cmd_table=Transactions cmd_p2=txt cmd_p1=" + exported + " cmd_file=" + path,
          true);
  ASSERT_EQ(exportParams.errorCode, 0) << U8(exportParams.errorText);
  const std::string text = ReadCmdFile(exported);
  // The export writes the split the book computed.
  for (const char* column : {"VatTaxable", "VatAccount", "VatPosted", "VatNonDeductible", "VatRateEffective",
                             "VatCommissionCC", "VatAmount", "VatRate"}) {
    EXPECT_NE(text.substr(0, text.find('\n')).find(column), std::string::npos) << column;
  }
  const std::string source = path;
  path = target;
  std::string log;
  CmdExecute_param params = ImportSaving("Transactions", text, log);
  EXPECT_EQ(params.errorCode, 0) << log;
  // No refusal: only the warnings of the rows taken.
  EXPECT_EQ(log,
            "[Transactions : Row 3] Warning: recoverable VAT/Sales tax is not entered correctly\n"
            "[Transactions : Row 6] Warning: recoverable VAT/Sales tax is not entered correctly\n"
            "[Transactions : Row 7] Warning: recoverable VAT/Sales tax is not entered correctly\n"
            "[Transactions : Row 7] Warning: Credit Card % will not be supported in future program's versions\n"
            "[Transactions : Row 8] Warning: recoverable VAT/Sales tax is not entered correctly\n"
            "[Transactions : Row 9] Warning: recoverable VAT/Sales tax is not entered correctly\n");
  // After the target's two sales.
  EXPECT_EQ(LineCount(), "LineCount\t10\r");
  const std::vector<std::string> columns = {"Amount",           "VatCode",         "VatTaxable",
                                            "VatAmount",        "VatAccount",      "VatPosted",
                                            "VatNonDeductible", "VatRateEffective", "VatCommissionCC"};
  for (int row = 1; row <= 8; ++row) {
    SCOPED_TRACE(row);
    for (const std::string& column : columns) {
      path = source;
      const std::string written = Cell("Transactions", std::to_string(row), column);
      path = target;
      EXPECT_EQ(Cell("Transactions", std::to_string(row + 2), column), written) << column;
    }
  }
  path = source;
  const std::string vatBalance = Cell("Accounts", "Account=2200", "Balance");
  path = target;
  EXPECT_EQ(Cell("Accounts", "Account=2200", "Balance"), vatBalance);
}

}  // namespace

namespace {

// In a cash book with VAT the split the code gives for the income or the
// expenses is checked as in double entry: a VAT amount or a VAT account
// written otherwise than the code gives it refuses the row by its line.
TEST_F(MoneyPaths, CommandImportIntoAVatCashBookRefusesASplitThatIsNotTheCodes) {
  // The cash-book kind's maker for the test.
  struct CashKind {
    CashKind() { InstallCashBookKind(); }
    ~CashKind() { SetFileKindMaker(FileKindClass::kContCassa, previous); }
    FileKindMaker previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  } cashKind;
  path = books.dir.File("cash.ac2");
  {
    QulCartella* file = books.Make(TipoCartella(130, 110, 100));
    ASSERT_NE(file, nullptr);
    ContBase& kind = *dynamic_cast<ContBase*>(file->GetAction());
    kind.GetCategories()->GetRows().RemoveAll();
    kind.GetCategories()->GetRows().AppendRow(dbltest::MakeRow({{acc::account::kAccount, "3000"}}), true);
    kind.GetAccounts()->GetRows().AppendRow(dbltest::MakeRow({{acc::account::kAccount, "2200"}}), true);
    kind.GetVatCodes()->GetRows().RemoveAll();
    kind.GetVatCodes()->GetRows().AppendRow(
        dbltest::MakeRow({{acc::vatcode::kVatCode, "D8"}, {acc::vatcode::kVatRate, "8.00"},
                          {acc::vatcode::kIsDue, "1"}, {acc::vatcode::kVatAccount, "2200"}}),
        true);
    kind.GetTransactions()->GetRows().RemoveAll();
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    ASSERT_TRUE(file->SaveAs(CmdW(path.c_str()), false, false));
    books.app.Manager().CloseDocument(file, false);
  }
  std::string log;
  CmdExecute_param params = ImportSaving(
      "Transactions",
      "Date\tCategory\tIncome\tVatCode\tVatAmount\tVatTaxable\tVatAccount\r\n"
      "2026-03-01\t3000\t216.00\tD8\t-16.00\t200.00\t2200\r\n"
      "2026-03-02\t3000\t216.00\tD8\t-25.00\t\t\r\n"
      "2026-03-03\t3000\t216.00\tD8\t\t\t2201\r\n"
      "2026-03-04\t3000\t216.00\tD8\t\t\t\r\n",
      log);
  EXPECT_EQ(params.errorCode, 16);
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 2 (the book was saved)\n"
            "[Transactions : Line 3, Column Amt.VAT] \"-25.00\" Not the VAT code's value, which is -16.00\n"
            "[Transactions : Line 4, Column VAT A/C] \"2201\" Not the VAT code's value, which is 2200\n");
  // The two rows taken, each with the code's VAT due.
  EXPECT_EQ(Cell("Accounts", "Account=2200", "Balance"), "-32.00");
}

}  // namespace
