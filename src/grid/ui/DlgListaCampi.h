#pragma once
// "Field definition " (template 4061, help topic 2236): the fields of one
// view of a table in their order, each marked "*" when visible. Fields move
// up and down, are added (a text field 400 wide with the next free user id),
// deleted (not a system field: "Sytem field: cannot delete"; not a field
// that locked or protected rows of the table hold a value of, which the
// lock keeps; a deleted field stays in the list as "- - - -" until the
// result is applied) and
// edited in "Basic field data" and "Display columns"; "&Page format" edits
// the view's page setup. A table that takes its structure from another
// table offers neither "Edit &data" nor "Add a &field".
//
// The dialog works on a copy of the view; the caller takes it after OK
// (GetView) and applies it to the table.
//
// Threads: the user-interface thread.

#include "document/ColonnaList.h"
#include "shell/ui/QulDialogWindow.h"

class BDTabDati;

namespace OWL {
class TListBox;
}

class DlgListaCampi : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4061;
  static constexpr int kHelpTopic = 2236;
  static constexpr unsigned kList = 10;
  static constexpr unsigned kMoveUp = 11;
  static constexpr unsigned kMoveDown = 12;
  static constexpr unsigned kEditData = 13;
  static constexpr unsigned kAddField = 14;
  static constexpr unsigned kDeleteField = 15;
  static constexpr unsigned kEditAttributes = 16;
  static constexpr unsigned kPageFormat = 17;

  // The entry of the column with the id starts selected (the first without).
  // table: the table whose view it is (its locked and protected rows keep
  // their fields); none in a dialog of a view alone.
  DlgListaCampi(OWL::TWindow* parent, const ColonnaList& view, int selectedColumnId, bool sharedStructure,
                BDTabDati* table = nullptr);

  const ColonnaList& GetView() const { return m_view; }
  int GetSelectedIndex() const { return m_selected; }
  void Select(int index);

  // The buttons' actions on the selected field.
  void MoveUp();
  void MoveDown();
  void EditData();
  void AddField();
  void DeleteField();
  void EditAttributes();
  void EditPageFormat();

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void CmOk() override;

 private:
  void FillList();
  void SelectionChanged();
  void DoubleClicked();
  // The selected field when it can be edited (not a deleted one).
  Colonna* EditableField();

  ColonnaList m_view;
  BDTabDati* m_table;
  int m_selected = 0;
  bool m_sharedStructure;
  OWL::TListBox* m_list;
};
