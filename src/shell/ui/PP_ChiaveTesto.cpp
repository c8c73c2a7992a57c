/*
 * Edits key/value pairs in a working copy, m_rows, and writes them to the owner's two records only
 * in SaveData. The list and the two edits are views of that copy: a selection fills the edits, and
 * each change of an edit compares its text with the rows to decide which button is enabled. Button
 * commands change the rows first and then go through Reload, which refills the list and the edits.
 * The owner sets the public flags before the window is set up, because SetupWindow reads the two
 * editing flags just once.
 */
#include "shell/ui/PP_ChiaveTesto.h"

#include "foundation/ContCampo.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLEdit.h"
#include "shell/ui/TLListBox.h"

PP_ChiaveTesto::PP_ChiaveTesto(TLPropertySheet* sheet, ContCampo* keys, ContCampo* values)
    : TLPropertyPage(sheet, kTemplate),
      m_keys(keys),
      m_values(values),
      m_list(new TLListBox(this, kList)),
      m_keyEdit(new TLEdit(this, kKeyEdit)),
      m_valueEdit(new TLEdit(this, kValueEdit)) {
  // Built here so that GetRows answers before there is a window; SetupWindow builds again to pick
  // up what the records hold by then.
  m_rows.Build(*m_keys, *m_values);
}

PP_ChiaveTesto::~PP_ChiaveTesto() = default;

void PP_ChiaveTesto::SetupWindow() {
  TLPropertyPage::SetupWindow();
  m_list->SetTabStops({100});
  // With fixed keys the key edit is disabled and Add and Remove disappear, but values can still be
  // modified. With fixed values everything that edits is hidden or disabled, even when
  // keysEditable is true.
  if (!keysEditable || !valuesEditable) {
    m_keyEdit->EnableWindow(keysEditable);
    ShowDlgItem(this, kRemove, false);
    ShowDlgItem(this, kAdd, false);
    if (!valuesEditable) {
      ShowDlgItem(this, kModify, false);
      ShowDlgItem(this, kValueIsKey, false);
      m_keyEdit->EnableWindow(false);
      m_valueEdit->EnableWindow(false);
    }
  }
  EnableDlgItem(this, kAdd, false);
  EnableDlgItem(this, kModify, false);
  EnableDlgItem(this, kRemove, false);
  m_rows.Build(*m_keys, *m_values);
  LoadData();
}

void PP_ChiaveTesto::LoadData() {
  m_notLoaded = false;
  const int selected = m_list->GetSelIndex();
  // The list index serves directly as the row index, so the list and m_rows must keep the same
  // order.
  Reload(selected >= 0 ? m_rows.GetKey(selected) : CStringW());
}

// Fills the list (sorted when asked) with the row of the key selected, and
// shows the selected row in the edits.
void PP_ChiaveTesto::Reload(const CStringW& key) {
  FillCombo(m_list, m_rows.GetRows(), key, sorted);
  ShowSelectedRow();
}

void PP_ChiaveTesto::ShowSelectedRow() {
  const int selected = m_list->GetSelIndex();
  // Without a selection the edits keep their text, and only the buttons are brought up to date.
  if (selected < 0) {
    UpdateButtons();
    return;
  }
  m_keyEdit->SetText(m_rows.GetKey(selected));
  m_valueEdit->SetText(m_rows.GetValue(selected));
  UpdateButtons();
}

ChiaveTestoRighe::EntryState PP_ChiaveTesto::GetEntryState() const {
  return m_rows.GetEntryState(m_keyEdit->GetText(), m_valueEdit->GetText());
}

// The entry state has one value at a time, so at most one of the three buttons is enabled: an
// unknown key allows Add, a known key with another value Modify, and an untouched pair Remove.
void PP_ChiaveTesto::UpdateButtons() {
  const ChiaveTestoRighe::EntryState state = GetEntryState();
  EnableDlgItem(this, kAdd, state == ChiaveTestoRighe::kNewKey);
  EnableDlgItem(this, kModify, state == ChiaveTestoRighe::kNewValue);
  EnableDlgItem(this, kRemove, state == ChiaveTestoRighe::kUnchanged);
}

// Serves both Add and Modify, since Put covers a new key as well as a new value. When Put refuses,
// the list and the edits stay as they are.
void PP_ChiaveTesto::CmAdd() {
  const CStringW key = m_keyEdit->GetText();
  if (!m_rows.Put(key, m_valueEdit->GetText())) return;
  Reload(key);
}

void PP_ChiaveTesto::CmRemove() {
  if (!m_rows.Remove(m_keyEdit->GetText())) return;
  Reload(CStringW());
}

void PP_ChiaveTesto::CmValueIsKey() {
  const int selected = m_list->GetSelIndex();
  if (!m_rows.SetValueToKey(selected)) return;
  Reload(m_rows.GetKey(selected));
}

int PP_ChiaveTesto::SetActive() {
  // The page was marked as not loaded, so the rows are taken afresh from the records; LoadData
  // clears the mark.
  if (m_notLoaded) {
    m_rows.Build(*m_keys, *m_values);
    LoadData();
  }
  return 0;
}

bool PP_ChiaveTesto::KillActive() {
  SaveData();
  return false;
}

bool PP_ChiaveTesto::SaveData() {
  // Without a window there are no edits to read, and while the page is marked as not loaded its
  // rows may be older than the records, so writing them would overwrite newer data.
  if (!IsWindow() || m_notLoaded) return true;
  const ChiaveTestoRighe::EntryState state = GetEntryState();
  if (state == ChiaveTestoRighe::kNewKey || state == ChiaveTestoRighe::kNewValue) {
    m_rows.Put(m_keyEdit->GetText(), m_valueEdit->GetText());
  }
  m_rows.WriteTo(*m_keys, *m_values);
  return true;
}

void PP_ChiaveTesto::ShowHelp() { ShowAppHelp(helpTopic, GetFullTitle()); }

bool PP_ChiaveTesto::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kList, LBN_SELCHANGE, &PP_ChiaveTesto::ShowSelectedRow),
      OWL::NotifyEntry(kKeyEdit, EN_CHANGE, &PP_ChiaveTesto::UpdateButtons),
      OWL::NotifyEntry(kValueEdit, EN_CHANGE, &PP_ChiaveTesto::UpdateButtons),
      OWL::CommandEntry(kAdd, &PP_ChiaveTesto::CmAdd),
      OWL::CommandEntry(kModify, &PP_ChiaveTesto::CmAdd),
      OWL::CommandEntry(kRemove, &PP_ChiaveTesto::CmRemove),
      OWL::CommandEntry(kValueIsKey, &PP_ChiaveTesto::CmValueIsKey),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}
