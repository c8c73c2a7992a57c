#pragma once
// A cash-book or income-and-expense file of the real kind for the tests of
// the running totals and the recalculation: Categories 3000, 4000 and 4100,
// no transactions, dates not required; and a check that every total of
// Accounts and Categories equals the sums of the rows read afresh.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "accounting/cashbook/ContCassa.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/FileKindFactory.h"
#include "foundation/Decimal.h"
#include "test_row_fixture.h"

namespace acctest {

namespace cash = acc::cash;


inline std::string Text(const CStringWBase& text) { return Utf8(text); }

class CashTotalsTest : public ::testing::Test {
 protected:
  CashTotalsTest() { InstallCashBookKind(); }
  ~CashTotalsTest() override { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }

  void Make(const TipoCartella& type, bool budget = false) {
    DatiNuovaCartella params(type);
    params.language = 0;
    params.decimals = 2;
    params.spare = budget;
    file = CreateDocumentForType(params);
    kind = dynamic_cast<ContCassa*>(file->GetAction());
    ASSERT_TRUE(file->InitNewFile());
    ASSERT_TRUE(kind->BindTables());
    kind->GetBaseData().DataRegistrazioneObbligatoria = false;
    BDTabDati* categories = kind->GetCategories();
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
  // afresh; group rows are left out.
  void ExpectTotalsMatchTheRows() {
    std::map<std::pair<int, int>, Decimal> income;
    std::map<std::pair<int, int>, Decimal> expenses;
    BDTabDati* transactions = kind->GetTransactions();
    TipoMovCassa record;
    for (int32_t i = 0; i < transactions->GetRowCount(); ++i) {
      kind->ReadTransactionRow(i, *transactions->GetRows().GetAt(i), record);
      CStringW amount;
      auto add = [&](int table, int row) {
        const Decimal value = Decimal::FromText(amount);
        if (value.Sign() < 0) {
          expenses[{table, row}] += value.Negated();
        } else {
          income[{table, row}] += value;
        }
      };
      if (record.GetAccountAmount(amount)) add(100, record.accountRow);
      if (record.GetCategoryAmount(amount)) add(record.categoryTable, record.categoryRow);
    }
    for (BDTabDati* table : {kind->GetAccounts(), kind->GetCategories()}) {
      for (int32_t row = 0; row < table->GetRowCount(); ++row) {
        // Group rows hold the sums of their members (F9).
        if (table->GetRows().GetAt(row)->GetField(acc::account::kGroup).HasText()) continue;
        SCOPED_TRACE(Text(table->GetName()) + " row " + std::to_string(row));
        const std::pair<int, int> key{table->GetId(), row};
        CStringW in;
        CStringW out;
        CStringW balance;
        in.SetDecimal(income[key], 2, 0);
        out.SetDecimal(expenses[key], 2, 0);
        balance.SetDecimal(Decimal::FromText(W(Cell(table, row, acc::account::kOpening).c_str())) +
                               income[key] - expenses[key],
                           2, 0);
        EXPECT_EQ(Cell(table, row, acc::account::kDebit), Text(in));
        EXPECT_EQ(Cell(table, row, acc::account::kCredit), Text(out));
        EXPECT_EQ(Cell(table, row, acc::account::kBalance), Text(balance));
      }
    }
  }

  FileKindMaker m_previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  savetest::ScopedMessages messages;
  std::unique_ptr<QulCartella> file;
  ContCassa* kind = nullptr;
};

}  // namespace acctest
