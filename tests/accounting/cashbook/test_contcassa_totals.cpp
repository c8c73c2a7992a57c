// Running totals of the cash-book kind: each edit of a transaction takes
// its old amounts out of Accounts and Categories and puts the new ones in;
// after any sequence of edits the totals equal the sums of the rows.

#include "test_cashbook_fixture.h"

using namespace acctest;

TEST_F(CashTotalsTest, EditsMoveAmountsBetweenTotals) {
  Make(TipoCartella(130, 100, 100));
  BDTabDati* t = kind->GetTransactions();
  BDTabDati* accounts = kind->GetAccounts();
  BDTabDati* categories = kind->GetCategories();
  ASSERT_TRUE(t->AppendEmptyRow());
  ASSERT_TRUE(t->SetCellValue(0, acc::trans::kDate, W("20240105")));
  ASSERT_TRUE(t->SetCellValue(0, cash::kExpenses, W("50")));
  EXPECT_EQ(Cell(accounts, 1, acc::account::kCredit), "50.00");
  EXPECT_EQ(Cell(accounts, 1, acc::account::kBalance), "-50.00");
  ASSERT_TRUE(t->SetCellValue(0, cash::kCategory, W("4000")));
  EXPECT_EQ(Cell(categories, 1, acc::account::kCredit), "50.00");
  EXPECT_EQ(Cell(categories, 1, acc::account::kBalance), "-50.00");
  EXPECT_EQ(Cell(t, 0, cash::kCategoryDes), "");
  EXPECT_TRUE(kind->GetBaseData().DifferenzaMovimenti.IsEmpty());

  // Changed amount and category: the old ones come out, the new ones go in.
  ASSERT_TRUE(t->SetCellValue(0, cash::kExpenses, W("30")));
  ASSERT_TRUE(t->SetCellValue(0, cash::kCategory, W("4100")));
  EXPECT_EQ(Cell(accounts, 1, acc::account::kCredit), "30.00");
  EXPECT_EQ(Cell(categories, 1, acc::account::kCredit), "");
  EXPECT_EQ(Cell(categories, 1, acc::account::kBalance), "");
  EXPECT_EQ(Cell(categories, 2, acc::account::kCredit), "30.00");

  // An opening balance of the cash account enters its balance.
  ASSERT_TRUE(accounts->SetCellValue(1, acc::account::kOpening, W("100")));
  EXPECT_EQ(Cell(accounts, 1, acc::account::kBalance), "70.00");
  ExpectTotalsMatchTheRows();
}

// A seeded run of random edits; after each batch every total equals the
// sums of the rows.
TEST_F(CashTotalsTest, RandomEditsKeepTotalsEqualToTheRows) {
  for (const TipoCartella& type : {TipoCartella(130, 100, 100), TipoCartella(110, 100, 100)}) {
    SCOPED_TRACE(type.group);
    Make(type);
    BDTabDati* t = kind->GetTransactions();
    if (kind->GetBaseData().ContaEntrateUscite) {
      BDTabDati* accounts = kind->GetAccounts();
      accounts->GetRows().RemoveAll();
      for (const char* code : {"1000", "1010"}) {
        Riga row;
        row.SetField(acc::account::kAccount, W(code));
        accounts->GetRows().AppendRow(row, true);
      }
      accounts->SetModified(true);
    }
    uint64_t state = 20240601;
    auto next = [&](uint32_t range) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<uint32_t>(state >> 33) % range;
    };
    const char* categories[] = {"3000", "4000", "4100", "9999", "1010", ""};
    const char* accountCodes[] = {"1000", "1010", "", "X"};
    for (int batch = 0; batch < 6; ++batch) {
      for (int edit = 0; edit < 60; ++edit) {
        if (t->GetRowCount() < 3 || next(6) == 0) {
          t->AppendEmptyRow();
          t->SetCellValue(t->GetRowCount() - 1, acc::trans::kDate, W("20240110"));
          continue;
        }
        const int32_t row = static_cast<int32_t>(next(t->GetRowCount()));
        CStringW amount;
        amount.SetInt(static_cast<int32_t>(next(50000)));
        switch (next(5)) {
          case 0: t->SetCellValue(row, cash::kIncome, amount); break;
          case 1: t->SetCellValue(row, cash::kExpenses, amount); break;
          case 2: t->SetCellValue(row, cash::kCategory, W(categories[next(6)])); break;
          case 3:
            if (kind->GetBaseData().ContaEntrateUscite) {
              t->SetCellValue(row, cash::kAccount, W(accountCodes[next(4)]));
            }
            break;
          default: t->SetCellValue(row, acc::trans::kDate, W(next(2) ? "20240201" : "")); break;
        }
      }
      SCOPED_TRACE(batch);
      ExpectTotalsMatchTheRows();
    }
  }
}
