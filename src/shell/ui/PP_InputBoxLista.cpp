/*
 * Lets the user pick a key from a list, with the key edit as the go-between: each selection writes
 * its key into the edit, and SaveData reads the result from there. The owner fills the public
 * fields before set-up and reads chosenKey afterwards.
 */
#include "shell/ui/PP_InputBoxLista.h"

#include "shell/ui/AppHelp.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/TLEdit.h"
#include "shell/ui/TLListBox.h"
#include "shell/ui/TLPropertySheet.h"
#include "shell/ui/TLStatic.h"

PP_InputBoxLista::PP_InputBoxLista(TLPropertySheet* sheet, const CStringW& prompt)
    : TLPropertyPage(sheet, kTemplate),
      m_promptControl(new TLStatic(this, kPromptText)),
      m_keyEdit(new TLEdit(this, kKeyEdit)),
      m_listBox(new TLListBox(this, kChoiceList)),
      m_prompt(prompt) {}

PP_InputBoxLista::~PP_InputBoxLista() = default;

void PP_InputBoxLista::SetupWindow() {
  TLPropertyPage::SetupWindow();
  m_promptControl->SetText(m_prompt);
  // The edit is only hidden, not left out, because SaveData still takes the chosen key from it.
  if (!freeText) m_keyEdit->ShowWindow(SW_HIDE);
  FillCombo(m_listBox, choices, chosenKey, false);
  SelectionChanged();
}

void PP_InputBoxLista::SelectionChanged() {
  if (TakeListChoice(m_listBox, choices, chosenKey)) m_keyEdit->SetText(chosenKey);
}

void PP_InputBoxLista::DoubleClicked() {
  // The selection is taken first, so that the edit already holds the clicked key when OK saves the
  // page.
  SelectionChanged();
  if (TLPropertySheet* sheet = GetSheet()) sheet->PerformOk();
}

bool PP_InputBoxLista::SaveData() {
  // A page that was never opened has no edit to read, so the key preset by the owner stays.
  if (!IsWindow()) return true;
  chosenKey = m_keyEdit->GetText();
  return true;
}

bool PP_InputBoxLista::KillActive() {
  SaveData();
  return false;
}

void PP_InputBoxLista::ShowHelp() { ShowAppHelp(helpTopic, GetFullTitle()); }

bool PP_InputBoxLista::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kChoiceList, LBN_SELCHANGE, &PP_InputBoxLista::SelectionChanged),
      OWL::NotifyEntry(kChoiceList, LBN_DBLCLK, &PP_InputBoxLista::DoubleClicked),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}
