#pragma once
// The choice from a list (template 4023 "Select value"): a prompt, the list
// box 23 filled from a choice list (key in field 1, text in field 3) and,
// when free text is allowed, the edit 21 for a key of the user's own.
//
// Choosing an item copies its key into the edit; a double click also closes
// the box with 1; OK takes the edit's text as the chosen key and closes with 1.
//
// Threads: the user-interface thread.

#include "foundation/ListaContCampo.h"
#include "shell/ui/QulDialogWindow.h"

class TLEdit;
class TLListBox;
class TLStatic;

class DlgInputBoxLista : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4023;
  static constexpr unsigned kPromptText = 20;
  static constexpr unsigned kKeyEdit = 21;
  static constexpr unsigned kChoiceList = 23;

  DlgInputBoxLista(OWL::TWindow* parent, const CStringW& prompt);
  ~DlgInputBoxLista() override;

  // The choices, filled by the caller before the run.
  ListaContCampo& GetList() { return m_list; }
  void SetFreeTextAllowed(bool allowed) { m_freeText = allowed; }
  bool IsFreeTextAllowed() const { return m_freeText; }
  // The pre-selection before the run; the choice after it.
  void SetChosenKey(const CStringW& key) { m_chosenKey = key; }
  const CStringW& GetChosenKey() const { return m_chosenKey; }

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void CmOk() override;

 private:
  void SelectionChanged();
  void DoubleClicked();

  TLStatic* m_promptControl;
  TLEdit* m_keyEdit;
  TLListBox* m_listBox;
  CStringW m_prompt;
  ListaContCampo m_list;
  bool m_freeText = false;
  CStringW m_chosenKey;
};
