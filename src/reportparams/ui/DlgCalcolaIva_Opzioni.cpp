/*
 * Moves the VAT report's options between the dialog's controls and the RiassuntoIva_Parametri it
 * was given. SetupWindow fills the code and group combos and calls LoadData, which sets the
 * controls from the parameters; SaveData writes them back, also when the page is left through
 * KillActive. In between, the click handlers change only the controls, keeping the one-code and
 * one-group choices exclusive. The m_notLoaded mark stops SaveData from storing controls that were
 * never filled.
 */
#include "reportparams/ui/DlgCalcolaIva_Opzioni.h"

#include "foundation/ContCampo.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/TLComboBox.h"

namespace {
// Columns of the VAT codes table.
constexpr int kGroupColumn = 1010;
constexpr int kCodeColumn = 1011;
constexpr int kDescriptionColumn = 1012;
}  // namespace

DlgCalcolaIva_Opzioni::DlgCalcolaIva_Opzioni(TLPropertySheet* sheet, const BDTabDati* vatCodes,
                                             RiassuntoIva_Parametri* params, const CStringW& title)
    : TLPropertyPage(sheet, kTemplate, title),
      m_params(params),
      m_sort(new TLComboBox(this, kSort)),
      m_code(new TLComboBox(this, kCode)),
      m_group(new TLComboBox(this, kGroup)) {
  m_codes.FillCodeList(vatCodes, kCodeColumn, kDescriptionColumn, CStringW());
  m_groups.FillCodeList(vatCodes, kGroupColumn, kDescriptionColumn, CStringW());
}

void DlgCalcolaIva_Opzioni::SetupWindow() {
  TLPropertyPage::SetupWindow();
  // Both lists must be in their combos before LoadData selects an entry by key.
  FillCombo(m_code, m_codes, CStringW(), false);
  FillCombo(m_group, m_groups, CStringW(), false);
  LoadData();
}

void DlgCalcolaIva_Opzioni::LoadData() {
  // Before the window exists nothing is loaded and m_notLoaded stays as it is, so SetActive can
  // load later.
  if (!IsWindow()) return;
  m_notLoaded = false;
  CheckDlgItem(this, kTransactions, m_params->includiMov);
  CheckDlgItem(this, kByCode, m_params->includiCodici);
  CheckDlgItem(this, kByAccount, m_params->includiConti);
  CheckDlgItem(this, kByPercentage, m_params->includiPerc);
  CheckDlgItem(this, kUnusedCodes, m_params->tieniGruppiVuoti);
  CheckDlgItem(this, kOwnGrouping, m_params->gruppiUtente);
  CStringW sortKey;
  sortKey.SetInt(m_params->period.sortColumn, false);
  // Filled here and not in SetupWindow, so each load takes up the owner's present sortChoices.
  FillCombo(m_sort, sortChoices, sortKey, false);
  SelectComboByKey(m_code, m_codes, m_params->singleCode);
  SelectComboByKey(m_group, m_groups, m_params->singleGroup);
  CheckDlgItem(this, kOnlyCode, m_params->singoloCodice);
  CheckDlgItem(this, kOnlyGroup, m_params->singoloGruppo);
  // Each combo is enabled exactly while its check box is on, the state the click handlers keep up
  // afterwards.
  EnableDlgItem(this, kCode, m_params->singoloCodice);
  EnableDlgItem(this, kGroup, m_params->singoloGruppo);
}

int DlgCalcolaIva_Opzioni::SetActive() {
  if (m_notLoaded) LoadData();
  return 0;
}

bool DlgCalcolaIva_Opzioni::SaveData() {
  // Answering true lets the sheet go on, with the parameters untouched.
  if (!IsWindow() || m_notLoaded) return true;
  const int sort = m_sort->GetSelIndex();
  // Without a selection, or with an index outside the list, the old sort column stays.
  if (sort >= 0 && sort < sortChoices.GetCount()) {
    m_params->period.sortColumn = sortChoices.GetAt(sort)->GetFieldInt(ListaContCampo::kChoiceKey);
  }
  m_params->includiMov = IsDlgItemChecked(this, kTransactions);
  m_params->includiCodici = IsDlgItemChecked(this, kByCode);
  m_params->includiConti = IsDlgItemChecked(this, kByAccount);
  m_params->includiPerc = IsDlgItemChecked(this, kByPercentage);
  m_params->tieniGruppiVuoti = IsDlgItemChecked(this, kUnusedCodes);
  m_params->gruppiUtente = IsDlgItemChecked(this, kOwnGrouping);
  // The code and the group are stored even when their boxes are unchecked; singoloCodice and
  // singoloGruppo record whether the limit is on.
  m_params->singleCode = GetComboChoice(m_code, m_codes, false);
  m_params->singleCode.MakeUpper();
  m_params->singleGroup = GetComboChoice(m_group, m_groups, false);
  m_params->singleGroup.MakeUpper();
  m_params->singoloCodice = IsDlgItemChecked(this, kOnlyCode);
  m_params->singoloGruppo = IsDlgItemChecked(this, kOnlyGroup);
  return true;
}

void DlgCalcolaIva_Opzioni::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }

void DlgCalcolaIva_Opzioni::ClickedOwnGrouping() {
  // Switching the grouping on has no side effect; switching it off also drops the one-group
  // choice, which depends on it.
  if (IsDlgItemChecked(this, kOwnGrouping)) return;
  CheckDlgItem(this, kOnlyGroup, false);
  EnableDlgItem(this, kGroup, false);
}

// Own grouping is left alone. If one group was checked, a click here unchecks it, disables its
// combo and enables the code combo.
void DlgCalcolaIva_Opzioni::ClickedOnlyCode() {
  const bool on = IsDlgItemChecked(this, kOnlyCode);
  if (on) {
    CheckDlgItem(this, kOnlyGroup, false);
    EnableDlgItem(this, kGroup, false);
  }
  EnableDlgItem(this, kCode, on);
}

// Unchecking only disables the group combo; the own grouping that checking turned on stays on.
void DlgCalcolaIva_Opzioni::ClickedOnlyGroup() {
  const bool on = IsDlgItemChecked(this, kOnlyGroup);
  if (on) {
    CheckDlgItem(this, kOnlyCode, false);
    CheckDlgItem(this, kOwnGrouping, true);
    EnableDlgItem(this, kCode, false);
  }
  EnableDlgItem(this, kGroup, on);
}

bool DlgCalcolaIva_Opzioni::Find(OWL::TEventInfo& info) {
  // Built once and shared by all instances, as it holds only ids and member pointers. An event it
  // lacks goes on to the base class.
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kOwnGrouping, BN_CLICKED, &DlgCalcolaIva_Opzioni::ClickedOwnGrouping),
      OWL::NotifyEntry(kOnlyCode, BN_CLICKED, &DlgCalcolaIva_Opzioni::ClickedOnlyCode),
      OWL::NotifyEntry(kOnlyGroup, BN_CLICKED, &DlgCalcolaIva_Opzioni::ClickedOnlyGroup),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}
