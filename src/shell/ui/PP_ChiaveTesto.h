#pragma once
// The "Texts" page (template 4090): key/value texts held in two numbered-field
// records of the owner (field n of the keys and of the values is the n-th
// pair), shown as two columns in a list, with Add, Modify, Remove and
// "Value = Key". The file-properties sheet lets the user add and remove keys;
// report sheets give fixed keys whose values the user fills in.
//
// Saving (on leaving the page and on OK) first adds or modifies the entry
// still typed in the edits, then rewrites both records from the rows in the
// list's order. Never refuses.
//
// Threads: the user-interface thread.

#include "shell/ChiaveTestoRighe.h"
#include "shell/ui/TLPropertyPage.h"

class ContCampo;
class TLEdit;
class TLListBox;

class PP_ChiaveTesto : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 4090;
  static constexpr int kHelpTopicId = 2283;
  static constexpr unsigned kList = 20;
  static constexpr unsigned kValueEdit = 22;
  static constexpr unsigned kKeyEdit = 23;
  static constexpr unsigned kAdd = 24;
  static constexpr unsigned kModify = 25;
  static constexpr unsigned kRemove = 26;
  static constexpr unsigned kValueIsKey = 27;

  PP_ChiaveTesto(TLPropertySheet* sheet, ContCampo* keys, ContCampo* values);
  ~PP_ChiaveTesto() override;

  int SetActive() override;
  bool KillActive() override;
  bool SaveData() override;
  void LoadData() override;
  void ShowHelp() override;

  // What the typed key and value would do (ChiaveTestoRighe::EntryState).
  ChiaveTestoRighe::EntryState GetEntryState() const;
  const ChiaveTestoRighe& GetRows() const { return m_rows; }

  bool keysEditable = false;
  bool valuesEditable = true;
  bool sorted = false;
  // The help topic its "?" opens.
  int helpTopic = kHelpTopicId;

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void Reload(const CStringW& key);
  void ShowSelectedRow();
  void UpdateButtons();
  void CmAdd();
  void CmRemove();
  void CmValueIsKey();

  ContCampo* m_keys;
  ContCampo* m_values;
  ChiaveTestoRighe m_rows;
  TLListBox* m_list;
  TLEdit* m_keyEdit;
  TLEdit* m_valueEdit;
};
