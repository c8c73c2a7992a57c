// An exchange rate is positive or refused, and a rate that the book still
// converts with is not deleted: checked through the real command (exit code,
// log, cells read back with get_cell) on a saved multi-currency book.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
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

using cmdtest::CmdW;
using cmdtest::ReadCmdFile;
using cmdtest::WriteCmdFile;

class RatesInUse : public cmdtest::SavedBookCommandsTest {
 protected:
  // A saved multi-currency book in EUR: 1000 Cash (EUR), 1020 Bank (USD)
  // with an opening of 100.00 USD, 2000 Capital (EUR) with -80.00, 3000
  // Sales (EUR); USD at 1.25 USD a EUR, GBP at 0.85 (used by nothing).
  void MakeBook() {
    path = books.dir.File("books.ac2");
    QulCartella* file = books.Make(TipoCartella(100, 120, 100));
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DivisaBase = dbltest::W("EUR");
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const auto& [code, bclass, currency, opening] :
         {std::tuple{"1000", "1", "EUR", ""}, std::tuple{"1020", "1", "USD", "100.00"},
          std::tuple{"2000", "2", "EUR", "-80.00"}, std::tuple{"3000", "4", "EUR", ""}}) {
      Riga row = dbltest::MakeRow({{account::kAccount, code}, {account::kBClass, bclass}, {account::kCurrency, currency}});
      if (*opening != 0) row.SetField(account::kOpeningCurrency, dbltest::W(opening));
      accounts.AppendRow(row, true);
    }
    RigaList& rates = kind.GetExchangeRates()->GetRows();
    rates.RemoveAll();
    for (const auto& [currency, rate] : {std::pair{"USD", "1.25"}, std::pair{"GBP", "0.85"}}) {
      rates.AppendRow(dbltest::MakeRow({{dbl::rate::kCurrency, currency}, {dbl::rate::kMultiplier, "1"},
                                        {dbl::rate::kRate, rate}, {dbl::rate::kRateOpening, rate},
                                        {dbl::rate::kDecimalPoints, "2"}}),
                      true);
    }
    kind.GetTransactions()->GetRows().RemoveAll();
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    ASSERT_TRUE(file->SaveAs(CmdW(path), false, false));
    books.app.Manager().CloseDocument(file, false);
  }

  // The command as a script in the books' folder runs it, with its log
  // (emptied before).
  CmdExecute_param Run(const std::string& command, std::string& logText) {
    WriteCmdFile(books.dir.File("command.log"), "");
    return RunSaving(command, logText);
  }

  // A cell as a saving command with its log answers it.
  std::string Cell(const std::string& table, const std::string& row, const std::string& column) {
    std::string log;
    return cmdtest::CmdU8(
        Run("cmd=get_cell cmd_table=" + table + " cmd_row=" + row + " cmd_column=" + column, log).result);
  }
};

// A transaction imported with ExchangeRate 0 was booked at the rates
// table's 1.25 (the zero read as an empty cell), exit 0. A rate of zero or
// below is refused by its line and the rate as written, as the rates table
// refuses it; the rows with a written positive rate, or none, come in.
TEST_F(RatesInUse, ImportRefusesATransactionRateOfZeroOrBelow) {
  MakeBook();
  WriteCmdFile(books.dir.File("rows.txt"),
               "Date\tDescription\tAccountDebit\tAccountCredit\tAmountCurrency\tExchangeCurrency\tExchangeRate\r\n"
               "2026-03-01\tzero\t1020\t3000\t100.00\tUSD\t0\r\n"
               "2026-03-02\twritten rate\t1020\t3000\t50.00\tUSD\t1.25\r\n"
               "2026-03-03\tbelow zero\t1020\t3000\t30.00\tUSD\t-1.25\r\n"
               "2026-03-04\tzero with decimals\t1020\t3000\t20.00\tUSD\t0.000\r\n"
               "2026-03-05\ttable's rate\t1020\t3000\t25.00\tUSD\t\r\n");
  std::string log;
  const CmdExecute_param params = Run("cmd=import cmd_table=Transactions cmd_p1=rows.txt", log);
  EXPECT_EQ(params.errorCode, 16) << log;
  EXPECT_EQ(log,
            "016: COMMAND ERROR:Rows refused by the import: 3 (the book was saved)\n"
            "[Transactions : Line 2, Column Exchange rate] \"0\" An exchange rate must be greater than zero\n"
            "[Transactions : Line 4, Column Exchange rate] \"-1.25\" An exchange rate must be greater than zero\n"
            "[Transactions : Line 5, Column Exchange rate] \"0.000\" An exchange rate must be greater than zero\n");
  // 50.00 and 25.00 USD at 1.25: 40.00 and 20.00 EUR.
  EXPECT_EQ(Cell("Transactions", "1", "Description"), "written rate");
  EXPECT_EQ(Cell("Transactions", "2", "Description"), "table's rate");
  EXPECT_EQ(Cell("Transactions", "3", "Description"), "");
  EXPECT_EQ(Cell("Accounts", "Account=3000", "Balance"), "-60.00");
  EXPECT_EQ(Cell("Accounts", "Account=1020", "BalanceCurrency"), "175.00");
  std::string calc;
  EXPECT_EQ(Run("cmd=calc_all", calc).errorCode, 0) << calc;
}

// deletelines of the USD rate, which only 1020's opening of 100.00 USD
// converts with, answered 20 after deleting it, while the window's Data >
// Delete rows took it. Both refuse it by one rule, before anything is
// deleted: the command answers 10 and names the currency and the account
// with the window's message; the book is not saved and keeps its opening.
// The GBP rate, which nothing uses, is deleted.
TEST_F(RatesInUse, DeletingARateAnOpeningUsesIsRefusedByCommand) {
  MakeBook();
  ASSERT_EQ(Cell("Accounts", "Account=1020", "Opening"), "80.00");
  const std::string saved = ReadCmdFile(path);
  std::string log;
  CmdExecute_param params = Run("cmd=deletelines cmd_table=ExchangeRates cmd_p1=1 cmd_p2=1", log);
  EXPECT_EQ(params.errorCode, 10) << log;
  EXPECT_FALSE(params.bookSaved);
  EXPECT_EQ(log,
            "010: COMMAND ERROR:Parameter not valid: cmd_p1=1 (the rows were not deleted)\n"
            "[Exchange rates] \"USD\" The currency is still used by the opening balance of account 1020: the rows "
            "were not deleted\n");
  EXPECT_EQ(ReadCmdFile(path), saved);
  EXPECT_EQ(Cell("ExchangeRates", "1", "Currency"), "USD");
  EXPECT_EQ(Cell("Accounts", "Account=1020", "Opening"), "80.00");

  params = Run("cmd=deletelines cmd_table=ExchangeRates cmd_p1=2 cmd_p2=1", log);
  EXPECT_EQ(params.errorCode, 0) << log;
  EXPECT_EQ(Cell("ExchangeRates", "2", "Currency"), "");
  EXPECT_EQ(Cell("ExchangeRates", "1", "Currency"), "USD");
  std::string calc;
  EXPECT_EQ(Run("cmd=calc_all", calc).errorCode, 0) << calc;
}

}  // namespace
