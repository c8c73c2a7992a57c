/*
 * Copies the options of a ProspettoParam to the controls in LoadData and back in SaveData, which
 * does nothing until a load has taken place. The choice between the two tables goes into the
 * record only through its click handlers. The totals-only click is also stored at once, because
 * UpdateEnabling reads the record to decide which options can be changed.
 */
#include "reportparams/ui/PPLC_Prospetto.h"

#include "document/TableIds.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/ProspettoParam.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ControlHelpers.h"

PPLC_Prospetto::PPLC_Prospetto(TLPropertySheet* sheet, QulAction* kind, ProspettoParam* record)
    : TLPropertyPage(sheet, kTemplate), m_kind(kind), m_record(record) {}

void PPLC_Prospetto::SetupWindow() {
  TLPropertyPage::SetupWindow();
  LoadData();
}

void PPLC_Prospetto::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  // A stored table id that is neither of the two leaves both buttons unchecked, and saving keeps
  // that id.
  CheckDlgItem(this, kAccounts, m_record->tabIdVisibile == TableIds::kAccounts);
  CheckDlgItem(this, kCategories, m_record->tabIdVisibile == TableIds::kCategories);
  CheckDlgItem(this, kZeroBalance, m_record->opzioneSaldoZero);
  CheckDlgItem(this, kWithoutMovement, m_record->opzioneSenzaMovimento);
  CheckDlgItem(this, kTotalsOnly, m_record->opzioneSoloTotali);
  CheckDlgItem(this, kExcludeEmptyGroups, m_record->opzioneEscludiGruppiSenzaConti);
  UpdateEnabling();
}

bool PPLC_Prospetto::SaveData() {
  if (!IsWindow() || m_notLoaded) return true;
  m_record->opzioneSaldoZero = IsDlgItemChecked(this, kZeroBalance);
  m_record->opzioneSenzaMovimento = IsDlgItemChecked(this, kWithoutMovement);
  m_record->opzioneSoloTotali = IsDlgItemChecked(this, kTotalsOnly);
  m_record->opzioneEscludiGruppiSenzaConti = IsDlgItemChecked(this, kExcludeEmptyGroups);
  return true;
}

int PPLC_Prospetto::SetActive() {
  if (m_notLoaded) LoadData();
  return 0;
}

// SaveData answers true when it accepts, while true here would hold the user on the page.
bool PPLC_Prospetto::KillActive() { return !SaveData(); }

void PPLC_Prospetto::UpdateEnabling() {
  EnableDlgItem(this, kZeroBalance, !m_record->opzioneSoloTotali);
  EnableDlgItem(this, kWithoutMovement, !m_record->opzioneSoloTotali);
}

void PPLC_Prospetto::ClickedAccounts() {
  m_record->tabIdVisibile = TableIds::kAccounts;
  UpdateEnabling();
}

void PPLC_Prospetto::ClickedCategories() {
  m_record->tabIdVisibile = TableIds::kCategories;
  UpdateEnabling();
}

// The option must be in the record before UpdateEnabling runs. Once it is ticked, the zero-balance
// and no-movement boxes turn grey but keep their ticks, and SaveData still stores them.
void PPLC_Prospetto::ClickedTotalsOnly() {
  m_record->opzioneSoloTotali = IsDlgItemChecked(this, kTotalsOnly);
  UpdateEnabling();
}

void PPLC_Prospetto::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }

bool PPLC_Prospetto::Find(OWL::TEventInfo& info) {
  using Page = PPLC_Prospetto;
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kAccounts, BN_CLICKED, &Page::ClickedAccounts),
      OWL::NotifyEntry(kCategories, BN_CLICKED, &Page::ClickedCategories),
      OWL::NotifyEntry(kTotalsOnly, BN_CLICKED, &Page::ClickedTotalsOnly),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}
