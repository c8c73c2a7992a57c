// What the accounting base answers for each kind without a cast: the kind
// object itself, new row records of the kind's type, and the kind's row
// readers reached through the base for its own records only.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "doubleentry/TipoMovDoppia.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

// Swaps in the cash book's kind maker for the length of one test and puts the earlier one back
// afterwards, so the process-wide registration does not leak into other tests.
class KindDispatchTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  KindDispatchTest() { InstallCashBookKind(); }
  // Runs before the DoubleEntryFixture base is destroyed, so the maker is restored while that
  // fixture still stands.
  ~KindDispatchTest() override { SetFileKindMaker(FileKindClass::kContCassa, m_previousCash); }

  // The file's action must be a ContBase, since the cast result is dereferenced unchecked. The
  // reference is to the file's own kind object, so the tests can compare addresses with it.
  static ContBase& Base(QulCartella& file) { return *dynamic_cast<ContBase*>(file.GetAction()); }

  // Member initializers run before the constructor body, so this takes the earlier maker out
  // before InstallCashBookKind() registers its own. Saving it after that call would restore the
  // wrong maker.
  FileKindMaker m_previousCash = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
};

}  // namespace

TEST_F(KindDispatchTest, CashBookAnswersForItself) {
  QulCartella* file = Make(TipoCartella(130, 100, 100));
  ASSERT_NE(file, nullptr);
  ContBase& kind = Base(*file);
  // Two null pointers would also compare equal, which is why the next check demands a non-null
  // answer.
  EXPECT_EQ(kind.AsContCassa(), dynamic_cast<ContCassa*>(&kind));
  EXPECT_NE(kind.AsContCassa(), nullptr);
  EXPECT_EQ(kind.AsContDoppia(), nullptr);

  const std::unique_ptr<TipoContiBase> account = kind.MakeAccountRowRecord();
  const std::unique_ptr<TipoMovBase> transaction = kind.MakeTransactionRowRecord();
  // These casts are fatal checks because the records are used below, where a reference cast to the
  // wrong type would throw.
  ASSERT_NE(dynamic_cast<TipoContiCassa*>(account.get()), nullptr);
  ASSERT_NE(dynamic_cast<TipoMovCassa*>(transaction.get()), nullptr);

  // The cash account's row and a transaction, read through the base.
  BDTabDati* accounts = kind.GetAccounts();
  EXPECT_TRUE(kind.ReadAccountRow(accounts, 1, *accounts->GetRows().GetAt(1), *account));
  EXPECT_EQ(Utf8(account->code), "AAAA");
  EXPECT_EQ(account->rowIndex, 1);
  // The row names no account, so the code expected below has to come from elsewhere: the cash
  // account, read above as AAAA.
  const Riga row = MakeRow({{acc::trans::kDate, "20240105"},
                            {acc::cash::kIncome, "100"},
                            {acc::cash::kCategory, "3000"}});
  EXPECT_TRUE(kind.ReadTransactionRow(0, row, *transaction));
  auto& cash = dynamic_cast<TipoMovCassa&>(*transaction);
  EXPECT_EQ(transaction->rowIndex, 0);
  EXPECT_EQ(Utf8(cash.accountCode), "AAAA");  // the cash account stands in
  // Reading the same row through the typed reader must give an equal record, so the base path
  // neither loses nor alters a field that the comparison covers.
  TipoMovCassa direct;
  kind.AsContCassa()->ReadTransactionRow(0, row, direct);
  EXPECT_TRUE(direct == cash);

  // The other kind's records are refused and left reset.
  TipoContiDoppia otherAccount;
  // Preloaded values tell a reset record from one merely left alone: the code must go from "stale"
  // to empty and the index from 7 to -1.
  otherAccount.code = W("stale");
  otherAccount.rowIndex = 7;
  // The same table, index and row were accepted above, so only the record's type can cause the
  // refusal.
  EXPECT_FALSE(kind.ReadAccountRow(accounts, 1, *accounts->GetRows().GetAt(1), otherAccount));
  EXPECT_TRUE(otherAccount.code.IsEmpty());
  EXPECT_EQ(otherAccount.rowIndex, -1);
  TipoMovDoppia otherTransaction;
  otherTransaction.date = W("stale");
  otherTransaction.rowIndex = 5;
  EXPECT_FALSE(kind.ReadTransactionRow(0, row, otherTransaction));
  EXPECT_TRUE(otherTransaction.date.IsEmpty());
  EXPECT_EQ(otherTransaction.rowIndex, -1);
}

TEST_F(KindDispatchTest, DoubleEntryAnswersForItself) {
  QulCartella* file = Make(TipoCartella(100, 100, 100));
  ASSERT_NE(file, nullptr);
  ContBase& kind = Base(*file);
  EXPECT_EQ(kind.AsContDoppia(), &Kind(*file));
  EXPECT_EQ(kind.AsContCassa(), nullptr);

  const std::unique_ptr<TipoContiBase> account = kind.MakeAccountRowRecord();
  const std::unique_ptr<TipoMovBase> transaction = kind.MakeTransactionRowRecord();
  ASSERT_NE(dynamic_cast<TipoContiDoppia*>(account.get()), nullptr);
  ASSERT_NE(dynamic_cast<TipoMovDoppia*>(transaction.get()), nullptr);

  BDTabDati* accounts = kind.GetAccounts();
  // The row is built here rather than fetched from the table, so the rowIndex of 3 expected below
  // comes from the index argument.
  const Riga chart = MakeRow({{dbl::account::kAccount, "1000"}, {dbl::account::kBClass, "1"}});
  EXPECT_TRUE(kind.ReadAccountRow(accounts, 3, chart, *account));
  EXPECT_EQ(Utf8(account->code), "1000");
  EXPECT_EQ(account->rowIndex, 3);
  const Riga row = MakeRow({{dbl::trans::kDate, "20240105"},
                            {dbl::trans::kAccountDebit, "1000"},
                            {dbl::trans::kAmount, "100"}});
  EXPECT_TRUE(kind.ReadTransactionRow(2, row, *transaction));
  EXPECT_EQ(transaction->rowIndex, 2);
  const auto& read = dynamic_cast<const TipoMovDoppia&>(*transaction);
  EXPECT_EQ(Utf8(read.date), "20240105");
  EXPECT_EQ(Utf8(read.debit.code), "1000");

  TipoContiCassa otherAccount;
  otherAccount.code = W("stale");
  // The chart row holds code 1000, so an empty code afterwards shows that the old text was cleared
  // and nothing was read from the row.
  EXPECT_FALSE(kind.ReadAccountRow(accounts, 3, chart, otherAccount));
  EXPECT_TRUE(otherAccount.code.IsEmpty());
  EXPECT_EQ(otherAccount.rowIndex, -1);
  TipoMovCassa otherTransaction;
  otherTransaction.date = W("stale");
  EXPECT_FALSE(kind.ReadTransactionRow(2, row, otherTransaction));
  // Comparing with a freshly built record checks the reset across the fields that equality covers,
  // not just the date set above.
  EXPECT_TRUE(otherTransaction == TipoMovCassa());
}
