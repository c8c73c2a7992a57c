/*
 * Runs the options sheet of the VAT report and copies the edited options back only after OK. The
 * period page works on the period inside the copy, the options page on the whole copy, so apart
 * from the page number nothing has to be collected by hand when the sheet closes.
 */
#include "accounting/ui/DlgVatReportOptions.h"

#include <algorithm>

#include "accounting/ContBase.h"
#include "accounting/ui/DlgJournalByPeriod.h"
#include "document/BDTabDati.h"
#include "platform/sys/MessageBoxIds.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "reportparams/ui/DlgCalcolaIva_Opzioni.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"
#include "shell/InfoPane.h"
#include "shell/StringIds.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TLPropertySheet.h"

namespace {
constexpr int kHelpPeriod = 2254;
constexpr unsigned kTitleVatReport = 5820;  // "VAT/Sales tax report"
}  // namespace

bool ShowVatReportOptions(ContBase& kind, RiassuntoIva_Parametri& params) {
  // The pages work on a copy, so that Cancel changes nothing.
  RiassuntoIva_Parametri edited = params;
  // A negative stored page is raised to 0 before the cast to unsigned.
  TLPropertySheet sheet(GetDataWindows()->GetActiveDataWindow(), GetResString(kTitleVatReport),
                        static_cast<unsigned>(std::max(edited.lastPage, 0)));
  auto* periodPage = new PP_SelezionaPeriodo(&sheet, &edited.period);
  periodPage->SetDefaultPeriod(MakeKindFilePeriod(kind));
  periodPage->helpTopic = kHelpPeriod;
  auto* options = new DlgCalcolaIva_Opzioni(&sheet, kind.GetVatCodes(), &edited);
  // Without a transactions table no date columns are offered for sorting.
  if (const BDTabDati* transactions = kind.GetTransactions()) {
    ContBase::FillDateColumnChoices(transactions->GetColumns(), options->sortChoices);
  }
  if (sheet.Execute() != IDOK) return false;
  edited.lastPage = sheet.GetClosingPageIndex();
  params = edited;
  GetInfoPane()->Clear();
  return true;
}
