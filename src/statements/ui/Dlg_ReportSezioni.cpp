/*
 * Lets the user edit the print options of a statement's sections, and of the rows in a section, as
 * controls and as raw option text. A handler writes its option at once into the ParametriReport of
 * the selected section or row, then shows the option text anew. While code fills the controls,
 * m_loading is set so that the resulting change notifications are not taken for typing. The page
 * writes straight into the sections, whereas the rows dialog works on a copy whose option texts
 * are taken over after OK.
 */
#include "statements/ui/Dlg_ReportSezioni.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/ContCampo.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TListBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "reportparams/ParametriReport.h"
#include "reportparams/SezioneReport.h"
#include "shell/StringIds.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/StatementIds.h"

namespace {

// A ";" would end the option and start another, so a text holding one is
// refused where it is typed: the edit goes back to the stored text (the
// caret where the ";" came in) and a message says why. True when refused.
bool RefusedText(OWL::TDialog& dialog, unsigned editId, const CStringW& typed, const CStringW& stored,
                 bool& loading) {
  uint32_t semicolon = 0;
  if (!typed.FindChar(u';', semicolon)) return false;
  // This is the caller's own m_loading, passed by reference: putting the text back raises
  // EN_CHANGE, which the caller's handler then ignores.
  loading = true;
  SetDlgItemString(&dialog, editId, stored);
  loading = false;
  AppMessageBox(&dialog, GetResString(StringIds::kMsgTextWithoutSemicolon), GetResString(StringIds::kProductName),
                MB_OK | MB_ICONWARNING);
  // After the message: the edit taking the focus back may select its text.
  if (auto* edit = dynamic_cast<OWL::TEdit*>(dialog.GetDlgItem(editId))) {
    // The typed text may be longer than the stored one: with "Cash" stored and "Total assets;"
    // pasted, the caret goes to 4, the end of "Cash".
    const int caret = static_cast<int>(std::min(semicolon, stored.GetLength()));
    edit->SetFocus();
    edit->SetSelection(caret, caret);
  }
  return true;
}

// The two row fields behind the percentage list: the group is both key and first part of the text,
// the description follows after a tab.
constexpr int kGroupColumn = 1010;
constexpr int kDescriptionColumn = 1012;

// An entry for the combo lists: field 1 holds the key, field 3 the text to show.
ContCampo Choice(const CStringW& key, const CStringW& text) {
  ContCampo item;
  item.SetField(1, key);
  item.SetField(3, text);
  return item;
}

// Three blanks per level below the first.
CStringW Indented(const BilancioPagine::SectionItem& item) {
  CStringW text;
  // Starting at 1 leaves the first level flush: indent 1 adds nothing, indent 3 adds six blanks.
  for (int i = 1; i < item.indent; ++i) text.Append(CStringW(u"   "));
  text.Append(item.text);
  return text;
}

}  // namespace

// --- Sections page ---

Dlg_ReportSezioni::Dlg_ReportSezioni(TLPropertySheet* sheet, ContDoppia* kind,
                                     ReportBilancioOpzioni2* options)
    : TLPropertyPage(sheet, kTemplate),
      m_kind(kind),
      m_options(options),
      m_list(new OWL::TListBox(this, kList)),
      m_percent(new OWL::TComboBox(this, kPercentGroup)),
      m_level(new OWL::TComboBox(this, kLevel)) {
  // Key "0" is the choice of no level of its own; EvLevelChange turns it into an undefined value.
  m_levels.Append(Choice(CStringW(u"0"), GetResString(StatementIds::kDefaultForReport)));
  for (int level = 1; level <= 9; ++level) {
    CStringW key;
    key.SetInt(level, true);
    m_levels.Append(Choice(key, key));
  }
}

void Dlg_ReportSezioni::SetupWindow() {
  TLPropertyPage::SetupWindow();
  m_notLoaded = false;
  // The levels are the same for all sections, so this list is filled once and LoadData just
  // selects in it. The percentage list depends on the section and is refilled there.
  FillCombo(m_level, m_levels, CStringW(u"0"), false);
  FillList();
  // With a first section selected the page opens with its options. With no sections m_selected
  // stays null and LoadData disables all but the list.
  if (!m_items.empty()) m_list->SetSelIndex(0);
  SelectFromList();
  LoadData();
}

int Dlg_ReportSezioni::SetActive() {
  // The checks follow the sections' "XS", which other pages may change.
  for (size_t i = 0; i < m_items.size(); ++i) {
    // The check says "print" while the option says "leave out", hence the negation. Updating
    // m_items as well lets the LoadData below recompute the enabling from the new checks.
    m_items[i].checked = !m_items[i].section->GetParameters()->GetExcludeSection().GetValue();
    if (m_list->IsWindow()) m_list->SetItemCheck(static_cast<int>(i), m_items[i].checked);
  }
  LoadData();
  return 0;
}

void Dlg_ReportSezioni::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }

void Dlg_ReportSezioni::FillList() {
  // Line i of the list and m_items[i] must stay the same section: selection, checks and enabling
  // all go by that shared index.
  m_items = BilancioPagine::BuildSectionItems(m_options->GetSections());
  m_list->ClearList();
  for (size_t i = 0; i < m_items.size(); ++i) {
    const int index = m_list->AddString(Indented(m_items[i]));
    m_list->SetItemCheck(index, m_items[i].checked);
    m_list->SetItemEnabled(index, m_items[i].enabled);
  }
}

void Dlg_ReportSezioni::RefreshEnabling() {
  // Computed over the whole list after a check has changed, then passed on line by line.
  BilancioPagine::ComputeItemEnabling(m_items);
  for (size_t i = 0; i < m_items.size(); ++i) {
    m_list->SetItemEnabled(static_cast<int>(i), m_items[i].enabled);
  }
}

void Dlg_ReportSezioni::RefreshParameters() {
  // Setting the edit raises EN_CHANGE, and EvParametersChange would otherwise treat the generated
  // text as typed.
  m_loading = true;
  SetDlgItemString(this, kParameters,
                   m_selected ? m_selected->GetParameters()->GetFlagsText() : CStringW());
  m_loading = false;
}

void Dlg_ReportSezioni::SelectFromList() {
  const int index = m_list->GetSelIndex();
  // No selection gives a negative index and so a null section, which the handlers test before they
  // write.
  m_selected = index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[index].section : nullptr;
}

void Dlg_ReportSezioni::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  // Held until all controls are filled, so that no half-loaded value is written back to the
  // section.
  m_loading = true;
  const bool any = m_selected != nullptr;
  for (unsigned id : {kList, kNewPage, kPrintTitle, kTitleText, kPercentGroup, kLevel, kRowOptions,
                      kParameters}) {
    // The list stays enabled without a selection, since it is the only way to make one.
    EnableDlgItem(this, id, any || id == kList);
  }
  if (any) {
    ParametriReport* parameters = m_selected->GetParameters();
    CheckDlgItem(this, kNewPage, parameters->GetPageBreakBefore().GetValue());
    // The box asks whether to print the title, the option whether to exclude it, so the value is
    // turned round here and in ClickedPrintTitle.
    CheckDlgItem(this, kPrintTitle, !parameters->GetExcludeRow().GetValue());
    SetDlgItemString(this, kTitleText, parameters->GetDescription().GetValue());
    m_percentGroups.Clear();
    // The entry with the empty key comes first and stands for a percentage base that was not set.
    m_percentGroups.Append(Choice(CStringW(), GetResString(StatementIds::kDeterminedBySoftware)));
    for (int row : m_selected->GetRows()) {
      const Riga* data = m_selected->GetRow(row);
      // Only rows that carry a group can be a percentage base; missing rows and those with an
      // empty group field are passed over.
      if (data == nullptr || data->GetField(kGroupColumn).IsEmpty()) continue;
      CStringW text = data->GetField(kGroupColumn);
      text.AppendChar(u'\t');
      text.Append(data->GetField(kDescriptionColumn));
      m_percentGroups.Append(Choice(data->GetField(kGroupColumn), text));
    }
    const TriStateCString percent = parameters->GetPercentBase();
    // An undefined base selects the empty key, the first entry.
    FillCombo(m_percent, m_percentGroups, percent.IsDefined() ? percent.GetValue() : CStringW(), false);
    int level = 0;
    // The call also fills level. A defined option with level 3 selects "3"; an undefined one
    // selects "0" whatever level holds.
    const TriStateBool groups = parameters->GetExcludeGroupsFromLevel(level);
    CStringW key;
    key.SetInt(groups.IsDefined() ? level : 0, true);
    SelectComboByKey(m_level, m_levels, key);
    // A heading has neither a percentage base nor a group level to choose, so both combos and
    // their labels disappear for it.
    const bool heading = BilancioPagine::HeadingDepth(*m_selected) > 0;
    for (unsigned id : {kPercentGroup, kLevel, kPercentLabel, kLevelLabel}) ShowDlgItem(this, id, !heading);
  }
  // Cleared before RefreshParameters, which sets and clears the same flag itself and would end the
  // protection early if called inside.
  m_loading = false;
  RefreshParameters();
  RefreshEnabling();
}

void Dlg_ReportSezioni::EvSelChange() {
  SelectFromList();
  LoadData();
}

void Dlg_ReportSezioni::EvCheckChange() {
  SelectFromList();
  const int index = m_list->GetSelIndex();
  if (m_selected == nullptr || index < 0) return;
  const bool checked = m_list->GetItemCheck(index);
  // Unchecking leaves the section out, so the check is negated.
  m_selected->GetParameters()->SetExcludeSection(TriStateBool(!checked, false));
  // RefreshEnabling reads the checks from m_items, not from the list, so the item must follow
  // first.
  m_items[index].checked = checked;
  RefreshParameters();
  RefreshEnabling();
}

void Dlg_ReportSezioni::ClickedNewPage() {
  if (m_selected == nullptr) return;
  m_selected->GetParameters()->SetPageBreakBefore(TriStateBool(IsDlgItemChecked(this, kNewPage), false));
  RefreshParameters();
}

void Dlg_ReportSezioni::ClickedPrintTitle() {
  if (m_selected == nullptr) return;
  m_selected->GetParameters()->SetExcludeRow(TriStateBool(!IsDlgItemChecked(this, kPrintTitle), false));
  RefreshParameters();
}

void Dlg_ReportSezioni::EvTitleChange() {
  if (m_selected == nullptr || m_loading) return;
  const CStringW text = GetDlgItemString(this, kTitleText);
  ParametriReport* parameters = m_selected->GetParameters();
  // A text equal to the stored one writes nothing, so a mere notification does not turn an unset
  // title into a set one.
  if (text == parameters->GetDescription().GetValue()) return;
  // A refused text is not stored; the edit already shows the old one again.
  if (RefusedText(*this, kTitleText, text, parameters->GetDescription().GetValue(), m_loading)) return;
  parameters->SetDescription(TriStateCString(text, false));
  RefreshParameters();
}

void Dlg_ReportSezioni::EvPercentChange() {
  if (m_selected == nullptr || m_loading) return;
  const CStringW key = GetComboChoice(m_percent, m_percentGroups, true);
  m_selected->GetParameters()->SetPercentBase(TriStateCString(key, false));
  RefreshParameters();
}

void Dlg_ReportSezioni::EvLevelChange() {
  if (m_selected == nullptr || m_loading) return;
  const int level = GetComboChoice(m_level, m_levels, true).ToInt();
  ParametriReport* parameters = m_selected->GetParameters();
  // Level 4 stores a set option with level 4. Level 0 stores an undefined one, which LoadData
  // shows as the default entry again.
  if (level > 0) {
    parameters->SetExcludeGroupsFromLevel(TriStateBool(true, false), level);
  } else {
    parameters->SetExcludeGroupsFromLevel(TriStateBool(false, true), 0);
  }
  RefreshParameters();
}

void Dlg_ReportSezioni::EvParametersChange() {
  if (m_selected == nullptr || m_loading) return;
  const CStringW text = GetDlgItemString(this, kParameters, 32000);
  ParametriReport* parameters = m_selected->GetParameters();
  if (text == parameters->GetFlagsText()) return;
  // The edit is not rewritten here, which would disturb the caret during typing. The other
  // controls show the new options at the next LoadData.
  parameters->SetFlagsText(text);
}

void Dlg_ReportSezioni::TakeOptionsFrom(SezioneReport& copy) {
  if (m_selected == nullptr) return;
  // Options travel as text, so the section keeps its own parameter objects and nothing points into
  // the copy, which ends with CmRowOptions.
  m_selected->GetParameters()->SetFlagsText(copy.GetParameters()->GetFlagsText());
  const std::vector<int>& rows = m_selected->GetRows();
  // Begins at the second row: position 0 is passed over. The row numbers of this section are used
  // for the copy too, so both must hold the same rows.
  for (size_t i = 1; i < rows.size(); ++i) {
    m_selected->GetRowParameters(rows[i])->SetFlagsText(copy.GetRowParameters(rows[i])->GetFlagsText());
  }
}

void Dlg_ReportSezioni::CmRowOptions() {
  if (m_selected == nullptr) return;
  // The dialog writes each change at once, so it gets a copy; on Cancel the copy is dropped and
  // the section is untouched.
  SezioneReport copy(*m_selected);
  Dlg_ReportRighe dialog(this, &copy);
  if (dialog.Execute() != IDOK) return;
  TakeOptionsFrom(copy);
  // The section's own option text was replaced too, so the controls are filled again.
  LoadData();
}

bool Dlg_ReportSezioni::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kList, LBN_SELCHANGE, &Dlg_ReportSezioni::EvSelChange),
      OWL::NotifyEntry(kList, LBN_CHECKCHANGE, &Dlg_ReportSezioni::EvCheckChange),
      OWL::NotifyEntry(kNewPage, BN_CLICKED, &Dlg_ReportSezioni::ClickedNewPage),
      OWL::NotifyEntry(kPrintTitle, BN_CLICKED, &Dlg_ReportSezioni::ClickedPrintTitle),
      OWL::NotifyEntry(kTitleText, EN_CHANGE, &Dlg_ReportSezioni::EvTitleChange),
      OWL::NotifyEntry(kPercentGroup, CBN_SELCHANGE, &Dlg_ReportSezioni::EvPercentChange),
      OWL::NotifyEntry(kLevel, CBN_SELCHANGE, &Dlg_ReportSezioni::EvLevelChange),
      OWL::NotifyEntry(kRowOptions, BN_CLICKED, &Dlg_ReportSezioni::CmRowOptions),
      OWL::NotifyEntry(kParameters, EN_CHANGE, &Dlg_ReportSezioni::EvParametersChange),
  };
  // Notifications not in the table go to the base class. A new control needs an entry above, or
  // its handler is not reached.
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}

// --- Rows dialog ---

Dlg_ReportRighe::Dlg_ReportRighe(OWL::TWindow* parent, SezioneReport* section)
    : QulDialogWindow(parent, kTemplate), m_section(section), m_list(new OWL::TListBox(this, kRows)) {
  SetHelpTopic(kHelpTopic);
}

void Dlg_ReportRighe::SetupWindow() {
  QulDialogWindow::SetupWindow();
  m_list->SetTabStops({60});
  // The three filter buttons must agree with the mode passed to Fill below, 0 being all rows.
  CheckItem(kAll, true);
  CheckItem(kGroups, false);
  CheckItem(kAccounts, false);
  Fill(0);
}

void Dlg_ReportRighe::Fill(int mode) {
  // The mode comes from the filter buttons: 0 for all, 1 for groups, 2 for accounts.
  m_items = BilancioPagine::BuildRowItems(*m_section, mode, GetResString(StatementIds::kEmptyRow));
  m_list->ClearList();
  for (const BilancioPagine::RowItem& item : m_items) m_list->AddString(item.text);
  if (!m_items.empty()) m_list->SetSelIndex(0);
  // A new filter changes what each line means, so m_row is taken afresh. An empty list makes it
  // null and disables the option controls.
  LoadRow();
}

void Dlg_ReportRighe::RefreshParameters() {
  m_loading = true;
  SetItemText(kParameters, m_row ? m_row->GetFlagsText() : CStringW());
  m_loading = false;
}

void Dlg_ReportRighe::LoadRow() {
  const int index = m_list->GetSelIndex();
  m_row = nullptr;
  bool group = false;
  if (index >= 0 && index < static_cast<int>(m_items.size())) {
    const std::vector<int>& rows = m_section->GetRows();
    m_row = m_section->GetRowParameters(rows[m_items[index].position]);
    group = m_items[index].group;
  }
  m_loading = true;
  for (unsigned id : {kExclude, kHideChildren, kGroupTotal, kAsAccount, kText, kParameters}) {
    EnableDlgItem(this, id, m_row != nullptr);
  }
  if (m_row != nullptr) {
    CheckItem(kExclude, m_row->GetExcludeRow().GetValue());
    CheckItem(kHideChildren, m_row->GetHideGroupMembers().GetValue());
    // Only a defined level of exactly 1 shows as checked; an undefined level or a level 2 shows as
    // unchecked.
    CheckItem(kGroupTotal, m_row->GetGroupLevel().IsDefined() && m_row->GetGroupLevel().GetValue() == 1);
    CheckItem(kAsAccount, m_row->GetGroupAsAccount().GetValue());
    SetItemText(kText, m_row->GetDescription().GetValue());
  }
  // These boxes concern groups, so they are hidden for an account row and also when no row is
  // selected.
  for (unsigned id : {kHideChildren, kGroupTotal, kAsAccount}) ShowDlgItem(this, id, group);
  m_loading = false;
  RefreshParameters();
}

void Dlg_ReportRighe::ClickedExclude() {
  if (m_row == nullptr) return;
  // Here a check means "exclude", so the value is stored as it is, unlike the title box of the
  // page.
  m_row->SetExcludeRow(TriStateBool(IsItemChecked(kExclude), false));
  RefreshParameters();
}

void Dlg_ReportRighe::ClickedHideChildren() {
  if (m_row == nullptr) return;
  m_row->SetHideGroupMembers(TriStateBool(IsItemChecked(kHideChildren), false));
  RefreshParameters();
}

void Dlg_ReportRighe::ClickedGroupTotal() {
  if (m_row == nullptr) return;
  // Unchecking makes the level undefined instead of storing a level 0.
  m_row->SetGroupLevel(IsItemChecked(kGroupTotal) ? TriStateInt(1, false) : TriStateInt(0, true));
  RefreshParameters();
}

void Dlg_ReportRighe::ClickedAsAccount() {
  if (m_row == nullptr) return;
  m_row->SetGroupAsAccount(TriStateBool(IsItemChecked(kAsAccount), false));
  RefreshParameters();
}

void Dlg_ReportRighe::EvTextChange() {
  if (m_row == nullptr || m_loading) return;
  const CStringW text = GetItemText(kText);
  if (text == m_row->GetDescription().GetValue()) return;
  // Same rule as for the section title: a ";" is turned away before it can reach the option text.
  if (RefusedText(*this, kText, text, m_row->GetDescription().GetValue(), m_loading)) return;
  m_row->SetDescription(TriStateCString(text, false));
  RefreshParameters();
}

void Dlg_ReportRighe::EvParametersChange() {
  if (m_row == nullptr || m_loading) return;
  const CStringW text = GetItemText(kParameters, 32000);
  // The text RefreshParameters has just generated needs no second reading.
  if (text == m_row->GetFlagsText()) return;
  m_row->SetFlagsText(text);
}

bool Dlg_ReportRighe::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kAll, BN_CLICKED, &Dlg_ReportRighe::ClickedAll),
      OWL::NotifyEntry(kGroups, BN_CLICKED, &Dlg_ReportRighe::ClickedGroups),
      OWL::NotifyEntry(kAccounts, BN_CLICKED, &Dlg_ReportRighe::ClickedAccounts),
      OWL::NotifyEntry(kRows, LBN_SELCHANGE, &Dlg_ReportRighe::LoadRow),
      OWL::NotifyEntry(kExclude, BN_CLICKED, &Dlg_ReportRighe::ClickedExclude),
      OWL::NotifyEntry(kHideChildren, BN_CLICKED, &Dlg_ReportRighe::ClickedHideChildren),
      OWL::NotifyEntry(kGroupTotal, BN_CLICKED, &Dlg_ReportRighe::ClickedGroupTotal),
      OWL::NotifyEntry(kAsAccount, BN_CLICKED, &Dlg_ReportRighe::ClickedAsAccount),
      OWL::NotifyEntry(kText, EN_CHANGE, &Dlg_ReportRighe::EvTextChange),
      OWL::NotifyEntry(kParameters, EN_CHANGE, &Dlg_ReportRighe::EvParametersChange),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}
