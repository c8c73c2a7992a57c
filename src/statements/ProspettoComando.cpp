#include "statements/ProspettoComando.h"

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/StruTotaliGruppi.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/ProspettoParam.h"

namespace ProspettoComando {

namespace {

// The options and favourites as text, the page the sheet was closed on left
// out (it is no option). No grouping column is the one the sheet keeps for
// a choice that names none: its default.
std::string ReportOptionsState(ProspettoParam& record, ListaPreferiti& favourites, int page) {
  const int closedOn = record.lastPage;
  const int grouping = record.ncdGRConti;
  record.lastPage = page;
  if (grouping == 0) record.ncdGRConti = ProspettoParam::kDefaultGroupingColumn;
  std::string state(record.ToXmlText().GetString());
  record.lastPage = closedOn;
  record.ncdGRConti = grouping;
  state += '\n';
  state += favourites.ToXmlText().ToStdUtf8();
  return state;
}

// The sheet on the last-used options; on OK the options become the
// last-used favourite, written into the document as one undoable step.
// Options left as the sheet showed them are not stored: OK alone does not
// mark the book modified or add an undo step.
bool AskReportOptions(ContBase& kind, IProspettoSheet& sheet, ProspettoParam& record) {
  QulCartella* file = kind.GetFile();
  if (file == nullptr || !sheet.HasWindow()) return false;
  const CStringW key(kFavourites);
  ListaPreferiti favourites;
  favourites.LoadFromDocument(file, key, record);
  const int shownPage = record.lastPage;
  const std::string shown = ReportOptionsState(record, favourites, shownPage);
  if (!sheet.RunSheet(kind, record, favourites)) return false;
  if (ReportOptionsState(record, favourites, shownPage) == shown) return true;
  favourites.SaveLastUsed(record);
  favourites.SaveToDocumentUndoable(file, key, kUndoChangeParameters);
  return true;
}

}  // namespace

BDTabDati* CmdAccountingReport(ContDoppia& kind, IProspettoSheet& sheet) {
  ProspettoParam record;
  if (!AskReportOptions(kind, sheet, record)) return nullptr;

  const int source = kind.GetAccounts() != nullptr ? acc::table::kAccounts : acc::table::kCategories;
  BDTabDati* result = kind.MakeReportOfKind(source, record);
  if (result == nullptr) return nullptr;
  RigaList& rows = result->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) rows.GetAt(i)->protection = Riga::kProtected;
  result->NotifyViews(10, 0, 0);
  const int view = result->GetViews().GetCurrentViewId();
  sheet.ShowTable(kind, result->GetId(), view);
  // The accounts result once more, to bring it to the front; a double-entry
  // file makes no categories result.
  if (record.tabIdVisibile == acc::table::kAccounts) sheet.ShowTable(kind, result->GetId(), view);
  return result;
}

}  // namespace ProspettoComando

namespace ProspettoComando {

BDTabDati* CmdAccountingReport(ContCassa& kind, IProspettoSheet& sheet) {
  ProspettoParam record;
  if (!AskReportOptions(kind, sheet, record)) return nullptr;
  // Only the report as on the tables exists for the cash-book kinds.
  if (record.tipoProspetto != 0) return nullptr;

  // Both tables are made before either is filtered: with a period, making
  // one computes the period tables of both afresh.
  const DecimalFormat format = kind.GetFileAmountFormat();
  BDTabDati* accounts = nullptr;
  BDTabDati* categories = nullptr;
  // The columns computed for a period, by table.
  std::vector<int> accountsComputed;
  std::vector<int> categoriesComputed;
  if (kind.GetAccounts() != nullptr) {
    StruTotaliGruppi totals(format.decimals, format.rounding);
    accounts = kind.MakeAccountingReportTable(acc::table::kAccounts, record, totals);
    accountsComputed = totals.GetSumColumns();
  }
  if (kind.GetCategories() != nullptr) {
    StruTotaliGruppi totals(format.decimals, format.rounding);
    categories = kind.MakeAccountingReportTable(acc::table::kCategories, record, totals);
    categoriesComputed = totals.GetSumColumns();
  }
  if (accounts == nullptr && categories == nullptr) return nullptr;
  const ContCassa::ReportRowChoice choice{record.ncdGRConti, record.opzioneSaldoZero,
                                          record.opzioneEscludiGruppiSenzaConti,
                                          record.opzioneSenzaMovimento, record.opzioneSoloTotali};
  if (accounts != nullptr) kind.BuildAccountingReportTable(accounts, choice, accountsComputed);
  if (categories != nullptr) kind.BuildAccountingReportTable(categories, choice, categoriesComputed);
  kind.ShowAccountingReportTables(accounts, categories, record.tabIdVisibile);
  if (record.tabIdVisibile == acc::table::kAccounts) return accounts != nullptr ? accounts : categories;
  return categories != nullptr ? categories : accounts;
}

}  // namespace ProspettoComando
