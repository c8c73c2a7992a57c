// Running totals of the cash-book kind: each edit of a transaction takes
// its old amounts out of Accounts and Categories and puts the new ones in;
// after any sequence of edits the totals equal the sums of the rows.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "accounting/ContCassa.h"
#include "accounting/TipoMovCassa.h"
#include "document/FileKindFactory.h"
#include "foundation/Decimal.h"
#include "test_row_fixture.h"

using namespace acctest;
namespace cash = acc::cash;

namespace {

std::string Text(const CStringWBase& text) { return Utf8(text); }

class CashTotalsTest : public ::testing::Test {
 protected:
  CashTotalsTest() { InstallCashBookKind(); }
  // Puts back the maker that was registered before the test, so that later tests do not get the
  // cash-book kind by accident.
  ~CashTotalsTest() override { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }

  void Make(const TipoCartella& type) {
    DatiNuovaCartella params(type);
    params.language = 0;
    params.decimals = 2;
    file = CreateDocumentForType(params);
    // The kind is a plain pointer into the current file, so it must be fetched again whenever Make
    // replaces the file.
    kind = dynamic_cast<ContCassa*>(file->GetAction());
    ASSERT_TRUE(file->InitNewFile());
    ASSERT_TRUE(kind->BindTables());
    // Rows without a date must be accepted, since the random edits also clear dates.
    kind->GetBaseData().DataRegistrazioneObbligatoria = false;
    BDTabDati* categories = kind->GetCategories();
    // Three known codes replace the created categories, so tests can address them by position:
    // 3000 is row 0, 4000 row 1 and 4100 row 2.
    categories->GetRows().RemoveAll();
    for (const char* code : {"3000", "4000", "4100"}) {
      Riga row;
      row.SetField(acc::account::kAccount, W(code));
      categories->GetRows().AppendRow(row, true);
    }
    categories->SetModified(true);
    kind->GetTransactions()->GetRows().RemoveAll();
  }

  std::string Cell(BDTabDati* table, int row, int column) {
    CStringW text;
    table->GetCellValue(row, column, text);
    return Text(text);
  }

  // Every Accounts and Categories total against the sums of the rows read
  // afresh.
  void ExpectTotalsMatchTheRows() {
    // Sums are keyed by table id and row. Looking up a missing key creates a zero, so rows without
    // transactions need no special case.
    std::map<std::pair<int, int>, Decimal> income;
    std::map<std::pair<int, int>, Decimal> expenses;
    BDTabDati* transactions = kind->GetTransactions();
    TipoMovCassa record;
    for (int32_t i = 0; i < transactions->GetRowCount(); ++i) {
      kind->ReadTransactionRow(i, *transactions->GetRows().GetAt(i), record);
      CStringW amount;
      // The lambda reads the shared amount text by reference, so each call uses what the getter
      // just before it stored. The sign picks the side: -30 adds 30 to the expenses.
      auto add = [&](int table, int row) {
        const Decimal value = Decimal::FromText(amount);
        if (value.Sign() < 0) {
          expenses[{table, row}] += value.Negated();
        } else {
          income[{table, row}] += value;
        }
      };
      if (record.GetAccountAmount(amount)) add(100, record.accountRow);
      // The category side takes its table from the record, because a category code may also name
      // an account, which then receives the amount.
      if (record.GetCategoryAmount(amount)) add(record.categoryTable, record.categoryRow);
    }
    for (BDTabDati* table : {kind->GetAccounts(), kind->GetCategories()}) {
      for (int32_t row = 0; row < table->GetRowCount(); ++row) {
        SCOPED_TRACE(Text(table->GetName()) + " row " + std::to_string(row));
        const std::pair<int, int> key{table->GetId(), row};
        CStringW in;
        CStringW out;
        CStringW balance;
        in.SetDecimal(income[key], 2, 0);
        out.SetDecimal(expenses[key], 2, 0);
        // The expected balance is opening plus income minus expenses, for example 100 + 0 - 30 =
        // 70.
        balance.SetDecimal(Decimal::FromText(W(Cell(table, row, acc::account::kOpening).c_str())) +
                               income[key] - expenses[key],
                           2, 0);
        EXPECT_EQ(Cell(table, row, acc::account::kDebit), Text(in));
        EXPECT_EQ(Cell(table, row, acc::account::kCredit), Text(out));
        EXPECT_EQ(Cell(table, row, acc::account::kBalance), Text(balance));
      }
    }
  }

  // This initializer runs before the constructor's body: it takes the registered maker out and
  // keeps it, and only then does InstallCashBookKind register its own.
  FileKindMaker m_previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  savetest::ScopedMessages messages;
  std::unique_ptr<QulCartella> file;
  ContCassa* kind = nullptr;
};

}  // namespace

TEST_F(CashTotalsTest, EditsMoveAmountsBetweenTotals) {
  Make(TipoCartella(130, 100, 100));
  BDTabDati* t = kind->GetTransactions();
  BDTabDati* accounts = kind->GetAccounts();
  BDTabDati* categories = kind->GetCategories();
  ASSERT_TRUE(t->AppendEmptyRow());
  ASSERT_TRUE(t->SetCellValue(0, acc::trans::kDate, W("20240105")));
  ASSERT_TRUE(t->SetCellValue(0, cash::kExpenses, W("50")));
  // The row names no account, yet the expense is booked on row 1 of Accounts, before any category
  // is entered.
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
  // A total that returns to zero is stored as empty text, not as "0.00".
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
    // Only this kind of file gets its account from the transaction, so it needs two known
    // accounts; the cash book keeps those it was created with.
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
    // The fixed seed repeats the same edits on each run, so a failure can be reproduced.
    uint64_t state = 20240601;
    auto next = [&](uint32_t range) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      // The multiplication wraps modulo 2^64 by design. The upper 31 bits are used because the low
      // bits of such a generator repeat after short periods. The range must not be zero.
      return static_cast<uint32_t>(state >> 33) % range;
    };
    // The list mixes valid categories with 9999, which is in neither table, 1010, which is an
    // account in the income-and-expense file, and an empty code that clears the cell.
    const char* categories[] = {"3000", "4000", "4100", "9999", "1010", ""};
    const char* accountCodes[] = {"1000", "1010", "", "X"};
    for (int batch = 0; batch < 6; ++batch) {
      for (int edit = 0; edit < 60; ++edit) {
        // Below three rows a row is always appended, without drawing a number; this also keeps the
        // range for the row choice above zero.
        if (t->GetRowCount() < 3 || next(6) == 0) {
          t->AppendEmptyRow();
          t->SetCellValue(t->GetRowCount() - 1, acc::trans::kDate, W("20240110"));
          continue;
        }
        const int32_t row = static_cast<int32_t>(next(t->GetRowCount()));
        CStringW amount;
        amount.SetInt(static_cast<int32_t>(next(50000)));
        // The results of the edits are not checked: an edit may be refused, and the totals must
        // match the rows either way.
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
      // Totals carry over from batch to batch, so the first failing batch narrows an error down to
      // its 60 edits.
      ExpectTotalsMatchTheRows();
    }
  }
}
