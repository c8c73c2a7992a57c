/*
 * Offers a list of choices and gives back the key of the chosen one. A selection goes from the
 * list box through TakeListChoice into m_chosenKey and on to the key edit, and CmOk reads it back
 * from that edit. Find routes the list box's notices to the two handlers.
 */
#include "shell/ui/DlgInputBoxLista.h"

#include "shell/UserDialogs.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLEdit.h"
#include "shell/ui/TLListBox.h"
#include "shell/ui/TLStatic.h"

DlgInputBoxLista::DlgInputBoxLista(OWL::TWindow* parent, const CStringW& prompt)
    : QulDialogWindow(parent, kTemplate),
      m_promptControl(new TLStatic(this, kPromptText)),
      m_keyEdit(new TLEdit(this, kKeyEdit)),
      m_listBox(new TLListBox(this, kChoiceList)),
      m_prompt(prompt) {}

DlgInputBoxLista::~DlgInputBoxLista() = default;

void DlgInputBoxLista::SetupWindow() {
  QulDialogWindow::SetupWindow();
  m_promptControl->SetText(m_prompt);
  // Only hidden: CmOk still reads the key from this edit.
  if (!m_freeText) m_keyEdit->ShowWindow(SW_HIDE);
  FillCombo(m_listBox, m_list, m_chosenKey, false);
  // Brings the edit in line with the pre-selected item, as CmOk would otherwise miss its key.
  SelectionChanged();
  m_listBox->SetFocus();
}

void DlgInputBoxLista::SelectionChanged() {
  if (TakeListChoice(m_listBox, m_list, m_chosenKey)) m_keyEdit->SetText(m_chosenKey);
}

void DlgInputBoxLista::DoubleClicked() {
  // Takes the key first, because closing here bypasses CmOk and typed text is not read.
  SelectionChanged();
  EndDialog(IDOK);
}

void DlgInputBoxLista::CmOk() {
  m_chosenKey = m_keyEdit->GetText();
  EndDialog(IDOK);
}

bool DlgInputBoxLista::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kChoiceList, LBN_SELCHANGE, &DlgInputBoxLista::SelectionChanged),
      OWL::NotifyEntry(kChoiceList, LBN_DBLCLK, &DlgInputBoxLista::DoubleClicked),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}
