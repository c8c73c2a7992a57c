// The system-protected columns of the transactions of every double-entry
// kind, each with what a text import does with its written value: kept and
// compared with the value the book computes, or left out. A column the
// system protects that is not in the table fails here until it is placed:
// a value that says how another written value reads (as the exchange
// multiplier says how the rate reads) must be kept and checked, or the row
// is booked otherwise than written.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "importexport/ImportText.h"
#include "../doubleentry/test_doubleentry_support.h"

namespace {

class ImportComputedColumns : public ::testing::Test, public dbltest::DoubleEntryFixture {};

// true: the import keeps the written value and checks it; false: left out.
const std::map<std::string, bool>& Placed() {
  static const std::map<std::string, bool> placed = {
      // Values the book computes from other written values: kept, checked.
      {"VatRate", true},
      {"VatAmount", true},
      {"ExchangeMultiplier", true},
      // The split of the amount the VAT code gives: kept, checked.
      {"VatRateEffective", true},
      {"VatCommissionCC", true},
      {"VatTaxable", true},
      {"VatAccount", true},
      {"VatNonDeductible", true},
      {"VatPosted", true},
      // The row's own numbering and the transaction lock's fields.
      {"Index", false},
      {"SysCod", false},
      {"LockNumber", false},
      {"LockAmount", false},
      {"LockProgressive", false},
      {"LockLine", false},
      // Descriptions of the codes the row names.
      {"AccountDebitDes", false},
      {"AccountCreditDes", false},
      {"Cc1Des", false},
      {"Cc2Des", false},
      {"Cc3Des", false},
      {"VatAccountDes", false},
  };
  return placed;
}

TEST_F(ImportComputedColumns, EverySystemProtectedTransactionColumnIsPlaced) {
  for (const TipoCartella& type : {TipoCartella(100, 100, 100), TipoCartella(100, 110, 100),
                                   TipoCartella(100, 120, 100), TipoCartella(100, 130, 100)}) {
    SCOPED_TRACE(type.kind);
    QulCartella* file = Make(type);
    ASSERT_NE(file, nullptr);
    BDTabDati* transactions = dbltest::Kind(*file).GetTransactions();
    ASSERT_NE(transactions, nullptr);
    std::vector<std::string> notPlaced;
    for (const Colonna& column : transactions->GetColumns().GetColumns()) {
      const bool kept = ImportKeepsComputedColumn(transactions->GetId(), column.GetColumnId());
      const std::string name = column.GetId().ToStdUtf8();
      if (!column.IsSystemProtected()) {
        EXPECT_FALSE(kept) << name;
        continue;
      }
      const auto placed = Placed().find(name);
      if (placed == Placed().end()) {
        notPlaced.push_back(name);
        continue;
      }
      EXPECT_EQ(kept, placed->second) << name;
    }
    EXPECT_EQ(notPlaced, std::vector<std::string>{});
    app.Manager().CloseDocument(file, false);
  }
  // Outside the transactions the numbers of the multiplier and of the VAT
  // split's columns name other values.
  for (const int column : {dbl::trans::kExchangeMultiplier, acc::trans::kVatTaxable, acc::trans::kVatAccount,
                           acc::trans::kVatPosted, acc::trans::kVatNonDeductible, acc::trans::kVatRateEffective,
                           acc::trans::kVatCommissionCC}) {
    EXPECT_FALSE(ImportKeepsComputedColumn(acc::table::kAccounts, column)) << column;
  }
}

}  // namespace
