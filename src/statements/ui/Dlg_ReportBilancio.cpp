/*
 * Moves the options of two balance report pages between their records and the dialog controls.
 * Both pages inherit the header texts, the period handling and the loading on activation, and add
 * their own check boxes through tables that pair a control with a field. LoadData brings the
 * period up to date and then fills the controls; SaveData stores the controls and then does the
 * same. The flag m_notLoaded links the two: while it is set the controls are out of step with the
 * record and must not be saved.
 */
#include "statements/ui/Dlg_ReportBilancio.h"

#include "foundation/ResString.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/ParametriReport.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ControlHelpers.h"
#include "statements/BilancioPagine.h"
#include "statements/ReportBilancioOpzioni.h"
#include "statements/ReportBilancioOpzioni2.h"

namespace {

// A check box and the flag it edits.
template <class Options>
struct Flag {
  // The id counts only within one page's dialog: 56 is the starting page flag on the class page,
  // 70 on the group page.
  unsigned id;
  bool Options::*field;
};

using Classic = ReportBilancioOpzioni;
using Groups = ReportBilancioOpzioni2;

// Loading and saving walk the same table, so a check box added here is handled both ways with no
// further code.
const Flag<Classic> kClassicFlags[] = {
    {40, &Classic::stampaAttivi},         {42, &Classic::stampaPassivi},
    {43, &Classic::stampaCosti},          {44, &Classic::stampaRicavi},
    {45, &Classic::stampaFuoriBilancioAttivi}, {46, &Classic::stampaFuoriBilancioPassivi},
    {58, &Classic::perditaNeiPassivi},    {57, &Classic::dueClassiPerPagina},
    {50, &Classic::conNumeriConto},       {51, &Classic::conSaldiAZero},
    {52, &Classic::conMovimentoConto},    {53, &Classic::conSaldoPrecedente},
    {54, &Classic::conPercentuali},       {55, &Classic::conImportiInDivisa},
    {56, &Classic::conPaginaIniziale},    {71, &Classic::conData},
    {72, &Classic::conNumeriPagina},
};

// The page's four account check boxes are missing here because they are stored in the report
// parameters, through AccountSwitches.
const Flag<Groups> kGroupFlags[] = {
    {70, &Groups::conPaginaIniziale}, {71, &Groups::conData},
    {72, &Groups::conNumeriPagina},   {73, &Groups::conNumeriConto},
    {74, &Groups::conPercentuali},    {75, &Groups::conSaldoPrecedente},
    {76, &Groups::conBudget},         {77, &Groups::conImportiInDivisa},
};

}  // namespace

// --- Shared ---

BilancioBasePage::BilancioBasePage(TLPropertySheet* sheet, unsigned resourceId,
                                   BilancioOpzioniBase* options, const DatiSelezionaPeriodo* period,
                                   int helpTopic)
    : TLPropertyPage(sheet, resourceId), m_base(options), m_period(period), m_helpTopic(helpTopic) {}

void BilancioBasePage::SetupWindow() {
  // The base call comes first, since LoadData needs the controls to exist.
  TLPropertyPage::SetupWindow();
  LoadData();
}

int BilancioBasePage::SetActive() {
  // Refills a page whose record was changed elsewhere before the user sees it. The 0 returned
  // accepts the activation.
  if (m_notLoaded) LoadData();
  return 0;
}

void BilancioBasePage::ShowHelp() { ShowAppHelp(m_helpTopic, GetFullTitle()); }

// LoadData calls it before reading the record, so whatever it changes there appears in the fields;
// SaveData calls it last, after the typed texts are stored.
void BilancioBasePage::SyncPeriod() {
  BilancioPagine::SyncPeriod(m_seen, *m_period, *m_base, 0);
}

void BilancioBasePage::LoadHeaders() {
  // Remembers which variant of the texts is on screen. The fourth header row and the two current
  // headings are picked by this flag, and SaveHeaders must write to the same variant.
  m_loadedWithPeriod = m_period->specified;
  const bool period = m_loadedWithPeriod;
  SetDlgItemString(this, kHeader1, m_base->header1);
  SetDlgItemString(this, kHeader2, m_base->header2);
  SetDlgItemString(this, kHeader3, m_base->header3);
  SetDlgItemString(this, kHeader4, BilancioPagine::HeaderRow4(*m_base, period));
  SetDlgItemString(this, kCurrentBalance, BilancioPagine::HeadingBalance(*m_base, period));
  SetDlgItemString(this, kCurrentIncome, BilancioPagine::HeadingIncome(*m_base, period));
  SetDlgItemString(this, kPreviousBalance, m_base->headingBalancePrevious);
  SetDlgItemString(this, kPreviousIncome, m_base->headingIncomePrevious);
}

void BilancioBasePage::SaveHeaders() {
  // Uses the flag from loading, not the period as it stands now. If the page was loaded without a
  // period and one has been set since, the current flag would put these texts into the fields
  // meant for a period.
  const bool period = m_loadedWithPeriod;
  m_base->header1 = GetDlgItemString(this, kHeader1);
  m_base->header2 = GetDlgItemString(this, kHeader2);
  m_base->header3 = GetDlgItemString(this, kHeader3);
  // The function answers a reference into the record, so assigning to it stores the text in the
  // chosen variant.
  BilancioPagine::HeaderRow4(*m_base, period) = GetDlgItemString(this, kHeader4);
  BilancioPagine::HeadingBalance(*m_base, period) = GetDlgItemString(this, kCurrentBalance);
  BilancioPagine::HeadingIncome(*m_base, period) = GetDlgItemString(this, kCurrentIncome);
  m_base->headingBalancePrevious = GetDlgItemString(this, kPreviousBalance);
  m_base->headingIncomePrevious = GetDlgItemString(this, kPreviousIncome);
}

// --- By class ---

Dlg_ReportBilancio::Dlg_ReportBilancio(TLPropertySheet* sheet, ReportBilancioOpzioni* options)
    : BilancioBasePage(sheet, kTemplate, options, &options->period, kHelpTopic), m_options(options) {}

bool Dlg_ReportBilancio::SaveData() {
  // A page without a window or with outdated controls has nothing to store, and this still counts
  // as success.
  if (!IsWindow() || m_notLoaded) return true;
  SaveHeaders();
  for (const auto& flag : kClassicFlags) m_options->*flag.field = IsDlgItemChecked(this, flag.id);
  SyncPeriod();
  return true;
}

void Dlg_ReportBilancio::LoadData() {
  if (!IsWindow()) return;
  // Cleared only once the window is known to exist; otherwise a page not yet created would pass
  // for loaded.
  m_notLoaded = false;
  SyncPeriod();
  LoadHeaders();
  const bool period = m_period->specified;
  // The previous-year controls are usable only without a specified period. Disabled headings are
  // still loaded and saved, so their texts survive.
  for (unsigned id : {kPreviousBalance, kPreviousIncome, kPreviousYear}) EnableDlgItem(this, id, !period);
  for (const auto& flag : kClassicFlags) CheckDlgItem(this, flag.id, m_options->*flag.field);
  ShowDlgItem(this, kForeignCurrency, multiCurrency);
}

// --- By groups ---

Dlg_ReportBilancio_2::Dlg_ReportBilancio_2(TLPropertySheet* sheet, ReportBilancioOpzioni2* options)
    : BilancioBasePage(sheet, kTemplate, options, &options->periods.period, kHelpTopic),
      m_options(options) {}

bool Dlg_ReportBilancio_2::SaveData() {
  // A page never shown, or showing what the record held before another
  // page changed it (a period, a subdivision, another favourite), leaves
  // the record as it is.
  if (!IsWindow() || m_notLoaded) return true;
  SaveHeaders();
  for (const auto& flag : kGroupFlags) m_options->*flag.field = IsDlgItemChecked(this, flag.id);
  // All four switches are collected first and written together, the counterpart of ReadSwitches in
  // LoadData.
  BilancioPagine::AccountSwitches switches;
  switches.accounts = IsDlgItemChecked(this, kAccounts);
  switches.zeroBalance = IsDlgItemChecked(this, kZeroBalance);
  switches.withMovements = IsDlgItemChecked(this, kWithMovements);
  switches.zeroBalanceGroups = IsDlgItemChecked(this, kZeroBalanceGroups);
  BilancioPagine::WriteSwitches(m_options->reportParameters, switches);
  SyncPeriod();
  return true;
}

void Dlg_ReportBilancio_2::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  SyncPeriod();
  LoadHeaders();
  for (const auto& flag : kGroupFlags) CheckDlgItem(this, flag.id, m_options->*flag.field);
  const BilancioPagine::AccountSwitches switches =
      BilancioPagine::ReadSwitches(m_options->reportParameters);
  CheckDlgItem(this, kAccounts, switches.accounts);
  CheckDlgItem(this, kZeroBalance, switches.zeroBalance);
  CheckDlgItem(this, kWithMovements, switches.withMovements);
  CheckDlgItem(this, kZeroBalanceGroups, switches.zeroBalanceGroups);
  ShowDlgItem(this, kForeignCurrency, multiCurrency);
  // Must follow the check boxes, because it reads the state of the accounts box set just above.
  ApplyEnabling();
}

// Runs after loading and on each click of the accounts box. It asks the control and not the
// record, since a click reaches the record only at SaveData.
void Dlg_ReportBilancio_2::ApplyEnabling() {
  const BilancioPagine::BaseEnabling enabling =
      BilancioPagine::ComputeEnabling(*m_options, IsDlgItemChecked(this, kAccounts));
  EnableDlgItem(this, kCurrentBalance, enabling.currentHeadings);
  EnableDlgItem(this, kCurrentIncome, enabling.currentHeadings);
  // The budget box shares the previous-year condition and is switched together with those
  // controls.
  for (unsigned id : {kPreviousBalance, kPreviousIncome, kPreviousYear, kBudget}) {
    EnableDlgItem(this, id, enabling.previousYear);
  }
  // The box for groups with zero balance is left out, so it does not depend on this condition.
  EnableDlgItem(this, kZeroBalance, enabling.accountOptions);
  EnableDlgItem(this, kWithMovements, enabling.accountOptions);
}

bool Dlg_ReportBilancio_2::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kAccounts, BN_CLICKED, &Dlg_ReportBilancio_2::ApplyEnabling),
  };
  // The page's own entry is tried first; the base class is asked only when it does not match.
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}
