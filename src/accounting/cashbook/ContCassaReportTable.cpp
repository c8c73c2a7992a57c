// ContCassa: the result table of the accounting report for one source
// table, a copy of its rows or its table computed for a period.


#include "accounting/AccountingIds.h"
#include "accounting/StruTotaliGruppi.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/RigaList.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/ProspettoParam.h"
#include "shell/StringIds.h"

namespace {

constexpr int kCashAccountsReportDisplayGroup = 98;
constexpr int kCashCategoriesReportDisplayGroup = 99;

// Every "decimals,rounding" sum column of a computed table to the totaliser.
void AddComputedSumColumns(const ContCampo& sums, StruTotaliGruppi& totals) {
  // Each entry's key is the column id and its value the format as text: "2,5" registers that
  // column with 2 decimals and rounding 5.
  for (int entry = sums.NextEntry(ContCampo::kNoEntry); entry != ContCampo::kNoEntry;
       entry = sums.NextEntry(entry)) {
    CStringW value;
    sums.ExtractValue(entry, value);
    CStringW decimals;
    CStringW rounding;
    value.GetField(0, u',', decimals);
    value.GetField(1, u',', rounding);
    totals.AddSumColumnFormat(sums.GetEntryKey(entry), decimals.ToInt(), rounding.ToInt());
  }
}

}  // namespace

// Gives a null pointer for a source other than Accounts or Categories, without a file, or when the
// source or computed table is missing. The totaliser receives sum columns on the computed path
// only; a plain copy leaves it as the caller passed it.
BDTabDati* ContCassa::MakeAccountingReportTable(int sourceTableId, ProspettoParam& record,
                                                StruTotaliGruppi& totals) {
  if (sourceTableId != acc::table::kAccounts && sourceTableId != acc::table::kCategories) {
    return nullptr;
  }
  QulCartella* file = GetFile();
  if (file == nullptr) return nullptr;
  const bool fromAccounts = sourceTableId == acc::table::kAccounts;
  const ContiPerPeriodo_Parametri& periods = record.paramContiPeriodo;
  if (!periods.period.specified && periods.subdivisionKind == 0) {
    const BDTabDati* source = file->GetTable(sourceTableId);
    if (source == nullptr) return nullptr;
    // Accounts and Categories have a result table each, so making one report does not overwrite
    // the other.
    const int id = fromAccounts ? acc::table::kPeriodTable1 : acc::table::kPeriodTable2;
    BDTabDati* table = ResetReportResultTable(
        file, id, *source, fromAccounts ? StringIds::kTableAccountsReport : StringIds::kTableCategoriesReport,
        fromAccounts ? kCashAccountsReportDisplayGroup : kCashCategoriesReportDisplayGroup, sourceTableId);
    // The report later removes rows from its table; working on this list keeps the removal away
    // from the books.
    table->GetRows().Assign(source->GetRows());
    table->NotifyViews(10, 0, 0);
    return table;
  }
  // Computing the period columns is no change of the books.
  ContiPerPeriodo_Parametri computed = periods;
  // Read before the computation and put back before its result is tested, so a failed computation
  // leaves the flag unchanged too.
  const bool modified = file->IsModified();
  const bool done = ComputeStatementTables(computed);
  file->SetModified(modified);
  if (!done) return nullptr;
  AddComputedSumColumns(computed.accountsSumColumns, totals);
  AddComputedSumColumns(computed.categoriesSumColumns, totals);
  const int id = fromAccounts ? computed.accountsTableId : computed.categoriesTableId;
  // An id of 0 means that no table was computed for this source.
  BDTabDati* table = id != 0 ? file->GetTable(id) : nullptr;
  if (table != nullptr) table->SetSaved(false);
  return table;
}
