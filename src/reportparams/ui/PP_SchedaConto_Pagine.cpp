/*
 * Runs two pages over one SchedaConto_Parametri: the first keeps the marks of its account items in
 * step with the selected lines of a list box, the second edits the print layout. The first page
 * sorts the items before filling the list, so that line i shows item i, and SaveData and
 * SelectByKind depend on that match. The marks live in the items; a selection made by hand reaches
 * them only in SaveData, which CmAlphabetic therefore calls before sorting again. Neither page's
 * SaveData writes anything while the page has no window.
 */
#include "reportparams/ui/PP_SchedaConto_Pagine.h"

#include "foundation/ContCampo.h"
#include "platform/owl/WindowStyles.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/ListaContiSelezione.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLListBox.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

// The list's tab stop, in dialog units.
constexpr int kCardListTabStop = 50;
// Kinds of ListaContiSelezione::SelectByKind.
constexpr int kSelectEveryItem = 0;
constexpr int kSelectNoCostCentre = 1;
constexpr int kSelectCostCentreOnly = 2;

// A missing field, or a value other than "1", counts as not marked.
bool IsMarkedCardItem(const ContCampo& item) {
  return item.GetField(ListaContiSelezione::kSelectedField) == CStringW(u"1");
}

}  // namespace

// --- Accounts and categories ---

PP_SchedaConto_Base::PP_SchedaConto_Base(TLPropertySheet* sheet, SchedaConto_Parametri* params,
                                         const CStringW& title)
    : TLPropertyPage(sheet, kTemplate, title), m_params(params), m_list(new TLListBox(this, kList)) {}

bool PP_SchedaConto_Base::Create() {
  // Windows fixes a list box's selection mode at creation, so the style must be added before the
  // base class creates the controls.
  m_list->AddTemplateStyle(LBS_EXTENDEDSEL);
  return TLPropertyPage::Create();
}

void PP_SchedaConto_Base::SetupWindow() {
  TLPropertyPage::SetupWindow();
  ListaContiSelezione& accounts = m_params->accounts;
  // The order is set on the items themselves before FillList copies it to the lines; sorting later
  // without refilling would pair lines with the wrong items.
  if (m_params->alphabetic) {
    accounts.SortItems();
  } else {
    accounts.SortByTableOrder();
  }
  FillList();
  CheckDlgItem(this, kAlphabetic, m_params->alphabetic);
  m_list->SetTabStops({kCardListTabStop});
}

void PP_SchedaConto_Base::FillList() {
  m_list->ClearList();
  const ListaContCampo& items = m_params->accounts.Items();
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    const ContCampo& item = *items.GetAt(i);
    const int index = m_list->AddString(item.GetField(ListaContiSelezione::kTextField));
    if (IsMarkedCardItem(item)) m_list->SetSel(index, true);
  }
}

bool PP_SchedaConto_Base::SaveData() {
  if (!IsWindow()) return true;
  m_params->alphabetic = IsDlgItemChecked(this, kAlphabetic);
  ListaContCampo& items = m_params->accounts.Items();
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    ContCampo* item = items.GetAt(i);
    if (m_list->GetSel(i)) {
      item->SetField(ListaContiSelezione::kSelectedField, u"1");
    } else {
      item->RemoveField(ListaContiSelezione::kSelectedField);
    }
  }
  return true;
}

void PP_SchedaConto_Base::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }

// Marks the items first and then copies the marks to the lines, so a selection made by hand since
// the last save is replaced by what the marks say. The loop stops at the shorter of the two lists.
void PP_SchedaConto_Base::SelectByKind(int kind) {
  m_params->accounts.SelectByKind(kind);
  const ListaContCampo& items = m_params->accounts.Items();
  for (int32_t i = 0; i < items.GetCount() && i < m_list->GetCount(); ++i) {
    m_list->SetSel(i, IsMarkedCardItem(*items.GetAt(i)));
  }
}

void PP_SchedaConto_Base::CmSelectAll() { SelectByKind(kSelectEveryItem); }

void PP_SchedaConto_Base::CmSelectAccounts() { SelectByKind(kSelectNoCostCentre); }

void PP_SchedaConto_Base::CmSelectCostCentres() { SelectByKind(kSelectCostCentreOnly); }

// Only the lines: the marks follow at the next SaveData.
void PP_SchedaConto_Base::CmDeselectAll() {
  for (int i = 0; i < m_list->GetCount(); ++i) m_list->SetSel(i, false);
}

// The marks are taken first, so the selection stays with its items while
// the order changes.
void PP_SchedaConto_Base::CmAlphabetic() {
  SaveData();
  // SaveData has just taken the flag from the check box, so this tests the new state.
  if (m_params->alphabetic) {
    m_params->accounts.SortItems();
  } else {
    m_params->accounts.SortByTableOrder();
  }
  FillList();
}

void PP_SchedaConto_Base::DoubleClicked() {
  // A double click acts like the sheet's OK button; without a sheet nothing happens.
  if (TLPropertySheet* sheet = GetSheet()) sheet->EvCommand(IDOK, nullptr, 0);
}

bool PP_SchedaConto_Base::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kSelectAll, &PP_SchedaConto_Base::CmSelectAll),
      OWL::CommandEntry(kSelectAccounts, &PP_SchedaConto_Base::CmSelectAccounts),
      OWL::CommandEntry(kSelectCostCentres, &PP_SchedaConto_Base::CmSelectCostCentres),
      OWL::CommandEntry(kDeselectAll, &PP_SchedaConto_Base::CmDeselectAll),
      OWL::CommandEntry(kAlphabetic, &PP_SchedaConto_Base::CmAlphabetic),
      OWL::NotifyEntry(kList, LBN_DBLCLK, &PP_SchedaConto_Base::DoubleClicked),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

// --- Layout options ---

// The title stays empty so that the page takes its template's caption
// "Options": the string the title was once read from does not exist.
PP_SchedaConto_Opzioni::PP_SchedaConto_Opzioni(TLPropertySheet* sheet, SchedaConto_Parametri* params)
    : TLPropertyPage(sheet, kTemplate), m_params(params) {}

void PP_SchedaConto_Opzioni::SetupWindow() {
  TLPropertyPage::SetupWindow();
  CStringW lines;
  // Zero shows as an empty box rather than as 0.
  if (m_params->linesBeforeEnd != 0) lines.SetInt(m_params->linesBeforeEnd);
  SetDlgItemString(this, kLines, lines);
  CheckDlgItem(this, kOnePerPage, m_params->onePerPage);
  CheckDlgItem(this, kRepeatHeaders, m_params->repeatHeaders);
  CheckDlgItem(this, kWithoutTransactions, m_params->withoutTransactions);
}

bool PP_SchedaConto_Opzioni::SaveData() {
  if (!IsWindow()) return true;
  m_params->onePerPage = IsDlgItemChecked(this, kOnePerPage);
  m_params->repeatHeaders = IsDlgItemChecked(this, kRepeatHeaders);
  m_params->withoutTransactions = IsDlgItemChecked(this, kWithoutTransactions);
  int lines = GetDlgItemString(this, kLines).ToInt();
  // Typing 35 gives 20, 19 stays 19, and -4 passes this test and becomes 0 in the next.
  if (lines > kMaxLines - 1) lines = kMaxLines;
  if (lines < 0) lines = 0;
  m_params->linesBeforeEnd = lines;
  return true;
}

void PP_SchedaConto_Opzioni::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }
