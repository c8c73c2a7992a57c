/*
 * Runs the options sheet of the account cards and writes the options back only after OK. Most
 * pages edit the working copy through pointers into it, but the sort page keeps its choice in its
 * own member, so that one is carried over by hand once the sheet has closed. Without an active
 * data window no sheet is shown and the answer is false.
 */
#include "accounting/ui/DlgAccountCardOptions.h"

#include <algorithm>

#include "accounting/ContBase.h"
#include "accounting/KindFilePeriod.h"
#include "document/BDTabDati.h"
#include "platform/sys/MessageBoxIds.h"
#include "reportparams/ListaContiSelezione.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "reportparams/ui/PP_SchedaConto_Pagine.h"
#include "reportparams/ui/PP_SelezionaDaLista.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"
#include "shell/StringIds.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TLPropertySheet.h"

namespace {
constexpr int kCardHelpPeriod = 2258;
constexpr int kCardHelpSortFields = 2260;
}  // namespace

bool RunAccountCardOptionsSheet(ContBase& kind, SchedaConto_Parametri& params) {
  OWL::TWindow* active = GetDataWindows()->GetActiveDataWindow();
  if (active == nullptr) return false;
  // The pages work on a copy, so that Cancel changes nothing.
  SchedaConto_Parametri edited = params;
  const CStringW title = GetResString(StringIds::kAccountCardsTitle);
  // A negative stored page opens the first one, as the cast needs a value of 0 or more.
  TLPropertySheet sheet(active, title, static_cast<unsigned>(std::max(edited.lastPage, 0)));
  new PP_SchedaConto_Base(&sheet, &edited, CStringW());
  auto* periodPage = new PP_SelezionaPeriodo(&sheet, &edited.period);
  periodPage->SetDefaultPeriod(MakeKindFilePeriod(kind));
  periodPage->helpTopic = kCardHelpPeriod;
  new PP_SchedaConto_Opzioni(&sheet, &edited);
  auto* sortPage = new PP_SelezionaDaLista(&sheet, GetResString(StringIds::kSortFields));
  // Without a transactions table no date columns are added to the sort list.
  if (const BDTabDati* transactions = kind.GetTransactions()) {
    ContBase::FillDateColumnChoices(transactions->GetColumns(), sortPage->choices);
  }
  sortPage->chosenKey.SetInt(edited.period.sortColumn, true);
  sortPage->helpTopic = kCardHelpSortFields;
  if (sheet.Execute() != IDOK) return false;
  // Rows whose selected field is not "1" are dropped here. The keys are rebuilt straight after,
  // because they were made for the longer list.
  edited.accounts.Items().KeepMatching(ListaContiSelezione::kSelectedField, CStringW(u"1"));
  edited.accounts.RebuildKeys();
  edited.lastPage = sheet.GetClosingPageIndex();
  edited.period.sortColumn = sortPage->chosenKey.ToInt();
  params = edited;
  return true;
}
