#include "statements/ProspettoComando.h"

#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/ProspettoParam.h"

namespace ProspettoComando {

BDTabDati* CmdAccountingReport(ContDoppia& kind, IProspettoSheet& sheet) {
  QulCartella* file = kind.GetFile();
  if (file == nullptr || !sheet.HasWindow()) return nullptr;
  const CStringW key(kFavourites);
  ListaPreferiti favourites;
  ProspettoParam record;
  favourites.LoadFromDocument(file, key, record);
  if (!sheet.RunSheet(kind, record, favourites)) return nullptr;
  favourites.SaveLastUsed(record);
  favourites.SaveToDocumentUndoable(file, key, kUndoChangeParameters);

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
