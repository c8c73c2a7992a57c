/*
 * Runs the period and sort pages for the journal on a local period object made from the file's
 * journal settings. After OK the period and the chosen column go to the kind, whose answer is
 * returned; Cancel passes nothing on.
 */
#include "accounting/ui/DlgJournalByPeriod.h"

#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "platform/sys/MessageBoxIds.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/ui/PP_SelezionaDaLista.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"
#include "shell/StringIds.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

constexpr int kHelpPeriod = 2261;
constexpr int kHelpSortFields = 2262;

}  // namespace

bool RunJournalByPeriodCommand(ContBase& kind) {
  // Checked first, because the columns of this table are read below without another test.
  if (kind.GetTransactions() == nullptr) return false;
  DatiSelezionaPeriodo period(kind.GetBaseData().Giornale);
  TLPropertySheet sheet(GetDataWindows()->GetActiveDataWindow(), GetResString(StringIds::kJournalByPeriod));
  auto* periodPage = new PP_SelezionaPeriodo(&sheet, &period);
  periodPage->SetDefaultPeriod(MakeKindFilePeriod(kind));
  periodPage->helpTopic = kHelpPeriod;
  auto* sortPage = new PP_SelezionaDaLista(&sheet, GetResString(StringIds::kSortFields));
  ContBase::FillDateColumnChoices(kind.GetTransactions()->GetColumns(), sortPage->choices);
  sortPage->chosenKey.SetInt(period.sortColumn, true);
  sortPage->helpTopic = kHelpSortFields;
  if (sheet.Execute() != IDOK) return false;
  // The sort column is passed separately: the list page has no link to the period object and keeps
  // the choice in chosenKey.
  return kind.ApplyJournalSettings(period, sortPage->chosenKey.ToInt());
}
