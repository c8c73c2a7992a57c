#pragma once
// The "Select value" page (template 4025): the list-choice input box as a
// page of a property sheet. The owner fills the choice list and may set the
// chosen key, allow free text and give a help topic; after the sheet ran it
// reads the chosen key. A double click on an item chooses it and presses
// the sheet's OK.
//
// Threads: the user-interface thread.

#include "foundation/ListaContCampo.h"
#include "shell/ui/TLPropertyPage.h"

class TLEdit;
class TLListBox;
class TLStatic;

class PP_InputBoxLista : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 4025;
  static constexpr unsigned kPromptText = 20;
  static constexpr unsigned kKeyEdit = 21;
  static constexpr unsigned kChoiceList = 23;

  PP_InputBoxLista(TLPropertySheet* sheet, const CStringW& prompt);
  ~PP_InputBoxLista() override;

  // The edit's text becomes the chosen key; accepts.
  bool SaveData() override;
  bool KillActive() override;
  void ShowHelp() override;

  ListaContCampo choices;
  CStringW chosenKey;
  bool freeText = false;
  int helpTopic = 0;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void SelectionChanged();
  void DoubleClicked();

  TLStatic* m_promptControl;
  TLEdit* m_keyEdit;
  TLListBox* m_listBox;
  CStringW m_prompt;
};
