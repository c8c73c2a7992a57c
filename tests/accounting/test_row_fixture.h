#pragma once
// A fixture of the row tests: a new accounting file of a given type with its
// tables bound, and helpers that add accounts, VAT codes and rows.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "test_accounting_support.h"

namespace acctest {

// A field of a row: the column id and the text.
using Field = std::pair<int, const char*>;

inline Riga MakeRow(std::initializer_list<Field> fields) {
  Riga row;
  for (const Field& field : fields) row.SetField(field.first, W(field.second));
  return row;
}

class AccountingFileTest : public ::testing::Test {
 protected:
  // A new file of the type (cash book with VAT by default), two amount
  // decimals, its tables created and bound, ":" as segment separator.
  ContBase& Make(const TipoCartella& type = TipoCartella(130, 110, 100)) {
    DatiNuovaCartella params(type);
    params.language = 0;
    params.decimals = 2;
    file = CreateDocumentForType(params);
    EXPECT_NE(file, nullptr);
    EXPECT_TRUE(file->InitNewFile());
    kind = &Kind(*file);
    EXPECT_TRUE(kind->BindTables());
    kind->GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
    // New tables may start with an empty row; the tests fill their own.
    for (BDTabDati* table : {kind->GetAccounts(), kind->GetCategories(), kind->GetVatCodes(),
                             kind->GetTransactions()}) {
      if (table) table->GetRows().RemoveAll();
    }
    return *kind;
  }

  // Appends the row to the table; answers its index.
  int Add(BDTabDati* table, std::initializer_list<Field> fields) {
    table->GetRows().AppendRow(MakeRow(fields), true);
    table->SetModified(true);
    return table->GetRowCount() - 1;
  }

  int AddAccount(const char* code, const char* description = "") {
    return Add(kind->GetAccounts(),
               {{acc::account::kAccount, code}, {acc::account::kDescription, description}});
  }

  // A VAT code: code, rate, amount type, is due, account, rate on gross, rounding unit.
  int AddVatCode(const char* code, const char* rate, const char* amountType = "",
                 const char* isDue = "", const char* account = "", const char* onGross = "",
                 const char* roundMin = "") {
    return Add(kind->GetVatCodes(), {{acc::vatcode::kVatCode, code},
                                     {acc::vatcode::kVatRate, rate},
                                     {acc::vatcode::kAmountType, amountType},
                                     {acc::vatcode::kIsDue, isDue},
                                     {acc::vatcode::kVatAccount, account},
                                     {acc::vatcode::kVatRateOnGross, onGross},
                                     {acc::vatcode::kRoundMin, roundMin}});
  }

  ScopedAccountingKind kinds;
  savetest::ScopedMessages messages;
  std::unique_ptr<QulCartella> file;
  ContBase* kind = nullptr;
};

}  // namespace acctest
