/*
 * Edits a ReportSempliceOpzioni2 through two tables, one of text edits and one of check boxes,
 * which loading and saving both walk. Some edits have two members behind them, one used while a
 * period is chosen and one otherwise. LoadData notes which set it showed, and SaveData writes to
 * that same set. Both bring the period texts in step with the options' period, loading before the
 * edits are filled and saving after they are stored.
 */
#include "statements/ui/Dlg_ReportSemplice2.h"

#include "shell/ui/AppHelp.h"
#include "shell/ui/ControlHelpers.h"
#include "statements/ReportSempliceOpzioni2.h"

namespace {

using Options = ReportSempliceOpzioni2;

// A check box and the flag it edits.
struct SempliceCheck {
  unsigned id;
  bool Options::*field;
};
// Ids 33 and 37 are also kPreviousYear and kBudget. A disabled box is still loaded and saved, so
// its flag outlasts a chosen period.
constexpr SempliceCheck kSempliceChecks[] = {
    {28, &Options::stampaConti},       {29, &Options::stampaCategorie},
    {35, &Options::conPaginaIniziale}, {36, &Options::finePaginaDopoConti},
    {30, &Options::conNumeriConto},    {31, &Options::conSaldiAZero},
    {34, &Options::conPercentuali},    {32, &Options::conMovimentoConto},
    {33, &Options::conSaldoPrecedente}, {39, &Options::conData},
    {37, &Options::conBudget},         {38, &Options::conNumeriPagina},
};

// The member each edit shows: the period forms while a period is chosen.
CStringW& SempliceEditText(Options& options, unsigned id, bool period) {
  // The result is a reference, so one lookup serves reading and writing: kHeader4 with period true
  // is csIntestazione4Periodo, with false csIntestazione4.
  switch (id) {
    case Dlg_ReportSemplice2::kHeader1:
      return options.csIntestazione1;
    case Dlg_ReportSemplice2::kHeader2:
      return options.csIntestazione2;
    case Dlg_ReportSemplice2::kHeader3:
      return options.csIntestazione3;
    case Dlg_ReportSemplice2::kHeader4:
      return period ? options.csIntestazione4Periodo : options.csIntestazione4;
    case Dlg_ReportSemplice2::kInitialDate:
      return period ? options.csInt_Conti_Importo1Periodo : options.csInt_Conti_Importo1;
    case Dlg_ReportSemplice2::kFinalDate:
      return period ? options.csInt_Conti_Importo2Periodo : options.csInt_Conti_Importo2;
    // Reached for kPreviousYearHeader, the one id of kSempliceEdits without a case.
    default:
      return options.csInt_Cat_Prec;
  }
}

constexpr unsigned kSempliceEdits[] = {
    Dlg_ReportSemplice2::kHeader1,     Dlg_ReportSemplice2::kHeader2,   Dlg_ReportSemplice2::kHeader3,
    Dlg_ReportSemplice2::kHeader4,     Dlg_ReportSemplice2::kInitialDate, Dlg_ReportSemplice2::kFinalDate,
    Dlg_ReportSemplice2::kPreviousYearHeader};

}  // namespace

Dlg_ReportSemplice2::Dlg_ReportSemplice2(TLPropertySheet* sheet, ReportSempliceOpzioni2* options)
    : TLPropertyPage(sheet, kTemplate), m_options(options) {}

void Dlg_ReportSemplice2::SetupWindow() {
  TLPropertyPage::SetupWindow();
  LoadData();
}

int Dlg_ReportSemplice2::SetActive() {
  // Every time: a period chosen on the period page shows here at once.
  LoadData();
  return 0;
}

void Dlg_ReportSemplice2::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }

void Dlg_ReportSemplice2::SyncPeriod() { SyncReportSemplicePeriod(*m_options, m_period); }

bool Dlg_ReportSemplice2::SaveData() {
  if (!IsWindow() || m_notLoaded) return true;
  // Into the members the edits were loaded from: the period may have
  // changed on another page since.
  for (unsigned id : kSempliceEdits) SempliceEditText(*m_options, id, m_loadedWithPeriod) = GetDlgItemString(this, id);
  for (const SempliceCheck& check : kSempliceChecks) m_options->*check.field = IsDlgItemChecked(this, check.id);
  SyncPeriod();
  return true;
}

void Dlg_ReportSemplice2::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  // Before the edits are filled, as it may change the texts they show.
  SyncPeriod();
  // Kept for SaveData, which may run after the period was switched on or off elsewhere.
  m_loadedWithPeriod = m_options->period.specified;
  for (unsigned id : kSempliceEdits) SetDlgItemString(this, id, SempliceEditText(*m_options, id, m_loadedWithPeriod));
  for (const SempliceCheck& check : kSempliceChecks) CheckDlgItem(this, check.id, m_options->*check.field);
  const bool period = m_options->period.specified;
  for (unsigned id : {kPreviousYearHeader, kPreviousYear, kBudget}) EnableDlgItem(this, id, !period);
}
