// The money check run after every path that moves money: on generated books
// of each double-entry type it passes for rows booked as the grid books them,
// and names a total that is not a recheck's, a balance that is not its
// opening plus its rows, a copy whose balances differ, a row kept that posts
// nothing, a row dated in the locked period and an account taken away under
// its rows.

#include <gtest/gtest.h>

#include <string>

#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "accounting/MoneyCheck.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "test_book_generator.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

namespace account = dbl::account;
namespace trans = dbl::trans;

class MoneyCheckTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  // A generated book of the type with rows between its known accounts.
  ContDoppia& MakeBook(const TipoCartella& type, RandomBook& book, int count) {
    QulCartella* made = Make(type);
    EXPECT_NE(made, nullptr);
    ContDoppia& kind = Kind(*made);
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    BuildChart(kind);
    if (kind.GetBaseData().ConIva) AddVatCodes(kind);
    kind.GetAccounts()->GetRows().GetAt(0)->SetField(account::kOpening, W("150.00"));
    kind.RecheckAll();
    AddRows(kind, book, count);
    kind.RecheckAll();
    return kind;
  }

  // Rows of the generator between known accounts, some in EUR in a
  // multi-currency book, inserted as the grid inserts them.
  static void AddRows(ContDoppia& kind, RandomBook& book, int count) {
    const char* known[] = {"1000", "1010", "2000", "3000", "4000"};
    RigaList rows;
    for (int i = 0; i < count; ++i) {
      Riga row = book.Row();
      row.RemoveField(trans::kCc1);
      row.RemoveField(trans::kCc2);
      for (int side : {trans::kAccountDebit, trans::kAccountCredit}) {
        const std::string code = Utf8(row.GetField(side));
        if (code.empty() || code == "9999") row.SetField(side, W(known[book.Pick(5)]));
      }
      if (kind.GetBaseData().ConMultiDivisa && book.Pick(3) == 0) {
        // 1.05 EUR a CHF: the base amount of whole euros is exact.
        const int euros = 1 + book.Pick(5000);
        const int cents = euros * 105;
        row.SetField(trans::kAccountDebit, W("1010"));
        if (Utf8(row.GetField(trans::kAccountCredit)) == "1010") row.SetField(trans::kAccountCredit, W("3000"));
        row.SetField(trans::kExchangeCurrency, W("EUR"));
        row.SetField(trans::kAmountCurrency, W(std::to_string(euros) + ".00"));
        row.SetField(trans::kExchangeRate, W("1.05"));
        row.SetField(trans::kExchangeMultiplier, W("-1"));  // the rate row's, as the grid writes it
        row.SetField(trans::kAmount, W(std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1)));
      } else if (kind.GetBaseData().ConMultiDivisa) {
        for (int side : {trans::kAccountDebit, trans::kAccountCredit}) {
          if (Utf8(row.GetField(side)) == "1010") row.SetField(side, W("1000"));
        }
        row.SetField(trans::kExchangeCurrency, W("CHF"));
        row.SetField(trans::kAmountCurrency, row.GetField(trans::kAmount));
      }
      rows.AppendRow(row, true);
    }
    BDTabDati* table = kind.GetTransactions();
    ASSERT_TRUE(kind.GetFile()->InsertRows(table, 0, false, rows, table->GetRowCount()));
  }

  std::string Texts() {
    std::string out;
    for (size_t i = 0; i < messages.Count(); ++i) out += messages.Text(i) + "\n";
    return out;
  }

  static const std::vector<TipoCartella>& Types() {
    static const std::vector<TipoCartella> types = {TipoCartella(100, 100, 100), TipoCartella(100, 110, 100),
                                                    TipoCartella(100, 120, 100), TipoCartella(100, 130, 100)};
    return types;
  }
};

TEST_F(MoneyCheckTest, RowsBookedAsTheGridBooksThemPass) {
  for (const TipoCartella& type : Types()) {
    for (unsigned seed : {5u, 17u}) {
      SCOPED_TRACE(std::to_string(type.kind) + " seed " + std::to_string(seed));
      RandomBook book(seed * 31u + static_cast<unsigned>(type.kind), true);
      ContDoppia& kind = MakeBook(type, book, 60);
      MoneyCheck check(kind);
      AddRows(kind, book, 40);
      EXPECT_TRUE(check.Finish(kind)) << Texts();
      EXPECT_EQ(check.Findings(), 0);
    }
  }
}

TEST_F(MoneyCheckTest, ATotalThatIsNotARecheckIsNamedAndRechecked) {
  RandomBook book(7, true);
  ContDoppia& kind = MakeBook(TipoCartella(100, 110, 100), book, 30);
  MoneyCheck check(kind);
  Riga& first = *kind.GetAccounts()->GetRows().GetAt(0);
  const std::string balance = Utf8(first.GetField(account::kBalance));
  first.SetField(account::kBalance, W("99999.99"));
  EXPECT_FALSE(check.Finish(kind));
  EXPECT_NE(Texts().find("Money check: Accounts 1000 Balance was 99999.99, a recheck of the book gives " + balance),
            std::string::npos)
      << Texts();
  // What stays is the recheck's.
  EXPECT_EQ(Utf8(first.GetField(account::kBalance)), balance);
}

TEST_F(MoneyCheckTest, RowsThatPostNothingOrFallInTheLockedPeriodAreNamed) {
  // Without rows of the generator: locking ignores its undated rows.
  RandomBook book(9, true);
  ContDoppia& kind = MakeBook(TipoCartella(100, 120, 100), book, 0);
  ASSERT_TRUE(kind.LockTransactions(W("20250131"), CStringW()));
  MoneyCheck check(kind);
  BDTabDati* table = kind.GetTransactions();
  const int32_t first = table->GetRowCount() + 1;
  Riga foreign = Transaction("20250301", "1010", "3000", "");
  foreign.SetField(trans::kAmountCurrency, W("100.00"));
  foreign.SetField(trans::kExchangeCurrency, W("USD"));
  foreign.SetField(trans::kExchangeRate, W("1.25"));
  RigaList rows;
  rows.AppendRow(foreign, true);
  rows.AppendRow(Transaction("20250115", "1000", "3000", "20.00"), true);
  Riga base = Transaction("20250301", "1000", "3000", "30.00");
  base.SetField(trans::kAmountCurrency, W("30.00"));
  base.SetField(trans::kExchangeCurrency, W("CHF"));
  rows.AppendRow(base, true);
  ASSERT_TRUE(kind.GetFile()->InsertRows(table, 0, false, rows, table->GetRowCount()));
  EXPECT_FALSE(check.Finish(kind));
  EXPECT_EQ(check.Findings(), 2) << Texts();
  const std::string texts = Texts();
  EXPECT_NE(texts.find("Money check: row " + std::to_string(first) + " with the amount 100.00 is not booked"),
            std::string::npos)
      << texts;
  EXPECT_NE(texts.find("Money check: row " + std::to_string(first + 1) +
                       " is dated 20250115, on or before the transaction lock 20250131"),
            std::string::npos)
      << texts;
}

// Locking a book whose undated rows carry amounts: from then on the book
// books no undated row, and the totals the lock leaves are those a full
// recheck gives (the money check names no total).
TEST_F(MoneyCheckTest, LockingABookWithUndatedRowsLeavesTheTotalsOfARecheck) {
  for (const TipoCartella& type : Types()) {
    SCOPED_TRACE(std::to_string(type.kind));
    RandomBook book(21u + static_cast<unsigned>(type.kind), true);
    ContDoppia& kind = MakeBook(type, book, 40);
    RigaList rows;
    rows.AppendRow(Transaction("", "1000", "3000", "12.50"), true);
    BDTabDati* table = kind.GetTransactions();
    ASSERT_TRUE(kind.GetFile()->InsertRows(table, 0, false, rows, table->GetRowCount()));
    QulCartella& file = *kind.GetFile();
    if (!file.GetUndoHistory().IsEnabled()) file.GetUndoHistory().SetLimit(10);
    ASSERT_TRUE(kind.LockTransactions(W("20250131"), CStringW()));
    MoneyCheck locked(kind);
    EXPECT_TRUE(locked.Finish(kind)) << Texts();
    EXPECT_EQ(locked.Findings(), 0) << Texts();
    // Undone, the undated rows post again, as a recheck gives them.
    ASSERT_TRUE(file.GetUndoHistory().Undo());
    EXPECT_TRUE(kind.GetBaseData().BloccoRegistrazioni_ActualDate.IsEmpty());
    MoneyCheck undone(kind);
    EXPECT_TRUE(undone.Finish(kind)) << Texts();
    EXPECT_EQ(Texts().find("Money check"), std::string::npos) << Texts();
  }
}

// A row written with a base amount that is not what its amount in currency
// gives at its rate and multiplier (a foreign rate read the other way
// round, a basic-currency row with two amounts) is kept in error and left
// out of the VAT summary: the check names it with both amounts.
TEST_F(MoneyCheckTest, ARowWhoseBaseAmountIsNotItsRatesIsNamed) {
  RandomBook book(11, true);
  ContDoppia& kind = MakeBook(TipoCartella(100, 120, 100), book, 0);
  MoneyCheck check(kind);
  BDTabDati* table = kind.GetTransactions();
  const int32_t first = table->GetRowCount() + 1;
  RigaList rows;
  for (const char* multiplier : {"1", "-1"}) {
    Riga foreign = Transaction("20250301", "1010", "3000", "105.00");
    foreign.SetField(trans::kAmountCurrency, W("100.00"));
    foreign.SetField(trans::kExchangeCurrency, W("EUR"));
    foreign.SetField(trans::kExchangeRate, W("1.05"));
    foreign.SetField(trans::kExchangeMultiplier, W(multiplier));
    rows.AppendRow(foreign, true);
  }
  Riga base = Transaction("20250302", "1000", "3000", "31.00");
  base.SetField(trans::kAmountCurrency, W("30.00"));
  base.SetField(trans::kExchangeCurrency, W("CHF"));
  rows.AppendRow(base, true);
  ASSERT_TRUE(kind.GetFile()->InsertRows(table, 0, false, rows, table->GetRowCount()));
  EXPECT_FALSE(check.Finish(kind));
  // The rows' own messages as they went in, then the check's.
  EXPECT_EQ(Texts(), "The exchange rate input is not the one actually calculated\n"
                     "There are two different amounts, both in basic currency\n"
                     "Money check: row " + std::to_string(first) +
                         " has the base amount 105.00, its amount in currency 100.00 at its rate gives 95.24\n"
                         "Money check: row " + std::to_string(first + 2) +
                         " has the base amount 31.00, its amount in currency 30.00 at its rate gives 30.00\n");
}

TEST_F(MoneyCheckTest, AnAccountTakenAwayUnderItsRowsIsNamed) {
  ContDoppia& kind = Kind(*Make(TipoCartella(100, 100, 100)));
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  BuildChart(kind);
  RigaList rows;
  rows.AppendRow(Transaction("20250105", "1000", "3000", "40.00"), true);
  BDTabDati* table = kind.GetTransactions();
  ASSERT_TRUE(kind.GetFile()->InsertRows(table, 0, false, rows, 0));
  kind.RecheckAll();
  MoneyCheck check(kind);
  ASSERT_EQ(Utf8(kind.GetAccounts()->GetRows().GetAt(5)->GetField(account::kAccount)), "3000");
  // Data > Delete rows and deletelines refuse it before anything changes;
  // a path that takes the row away all the same is named by the check.
  EXPECT_FALSE(kind.GetFile()->DeleteRows(kind.GetAccounts(), false, 5, 1));
  kind.GetAccounts()->GetRows().DeleteRow(5);
  kind.RebuildKeyIndexes(true);
  EXPECT_FALSE(check.Finish(kind));
  EXPECT_NE(Texts().find("Money check: account 3000 is gone while 1 transactions still name it"),
            std::string::npos)
      << Texts();
}

TEST_F(MoneyCheckTest, ACopyWhoseBalancesDifferIsNamed) {
  RandomBook book(13, true);
  ContDoppia& source = MakeBook(TipoCartella(100, 100, 100), book, 20);
  const MoneyCheck unchanged = MoneyCheck::OfCopy(source);
  MoneyCheck same = unchanged;
  EXPECT_TRUE(same.Finish(source)) << Texts();
  MoneyCheck changed = unchanged;
  RigaList rows;
  rows.AppendRow(Transaction("20250105", "1000", "3000", "5.00"), true);
  BDTabDati* table = source.GetTransactions();
  ASSERT_TRUE(source.GetFile()->InsertRows(table, 0, false, rows, 0));
  EXPECT_FALSE(changed.Finish(source));
  EXPECT_EQ(changed.Findings(), 2) << Texts();
  EXPECT_NE(Texts().find("Money check: account 1000 has the balance "), std::string::npos) << Texts();
}

}  // namespace
