#pragma once
// "Select sort fields" (template 4064, help topic 2241): up to three sort
// keys, each a column of the view (hidden ones too, the empty entry for no
// key) with its direction and, for a text column, the natural order of the
// numbers inside the texts ("&Number"); and whether only the selected rows
// are sorted, which can be chosen only when the criteria carry a row range.
//
// The dialog works on copies of the view and of the criteria; the caller
// takes the criteria after OK (GetCriteria).
//
// Threads: the user-interface thread.

#include "document/ColonnaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "shell/ui/QulDialogWindow.h"

namespace OWL {
class TComboBox;
}

class DlgScegliCampiPerSort : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4064;
  static constexpr int kHelpTopic = 2241;
  static constexpr int kKeys = 3;
  // Per key: the column combo box, the radio buttons and the "&Number" box.
  static constexpr unsigned kKeyCombo[kKeys] = {14, 15, 16};
  static constexpr unsigned kAscending[kKeys] = {17, 18, 19};
  static constexpr unsigned kDescending[kKeys] = {20, 21, 22};
  static constexpr unsigned kNumber[kKeys] = {25, 26, 27};
  static constexpr unsigned kSelectedRows = 23;

  DlgScegliCampiPerSort(OWL::TWindow* parent, const ColonnaList& view, const StruCampiChiaviSort& criteria);

  const StruCampiChiaviSort& GetCriteria() const { return m_criteria; }
  // The controls into the criteria (what OK does before closing).
  void ReadControls();
  // A key's column choice changed: its "&Number" box follows the column's type.
  void KeyChanged(int key);

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void CmOk() override;

 private:
  // The column of a combo entry; null for the empty entry.
  const Colonna* ColumnOfEntry(int entry) const;
  void Key1Changed() { KeyChanged(0); }
  void Key2Changed() { KeyChanged(1); }
  void Key3Changed() { KeyChanged(2); }

  ColonnaList m_view;
  StruCampiChiaviSort m_criteria;
  OWL::TComboBox* m_combos[kKeys];
};
