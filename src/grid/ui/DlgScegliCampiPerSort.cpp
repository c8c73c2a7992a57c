/*
 * Moves sort criteria into controls and back. Opening fills one column list per key from the view
 * and preselects the criteria's columns; a later change of column passes through KeyChanged, and
 * OK runs ReadControls, the only writer of the criteria, before closing. Each list has a blank
 * entry ahead of the columns, so entry n stands for the column at index n - 1.
 */
#include "grid/ui/DlgScegliCampiPerSort.h"

#include "document/TipoDato.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/owl/TComboBox.h"
#include "shell/ui/ControlHelpers.h"

namespace {

// A nameless column is offered as a blank, so that the entries keep their places.
CStringW EntryName(const Colonna& column) {
  return column.GetName().HasText() ? column.GetName() : CStringW(u" ");
}

}  // namespace

DlgScegliCampiPerSort::DlgScegliCampiPerSort(OWL::TWindow* parent, const ColonnaList& view,
                                             const StruCampiChiaviSort& criteria)
    : QulDialogWindow(parent, kTemplate), m_view(view), m_criteria(criteria) {
  m_helpTopic = kHelpTopic;
  for (int key = 0; key < kKeys; ++key) m_combos[key] = new OWL::TComboBox(this, kKeyCombo[key]);
}

const Colonna* DlgScegliCampiPerSort::ColumnOfEntry(int entry) const {
  return entry >= 1 ? m_view.GetColumnAt(entry - 1) : nullptr;
}

void DlgScegliCampiPerSort::SetupWindow() {
  QulDialogWindow::SetupWindow();
  for (int key = 0; key < kKeys; ++key) {
    OWL::TComboBox* combo = m_combos[key];
    ComboBoxAddText(combo, CStringW());
    for (const Colonna& column : m_view.GetColumns()) ComboBoxAddText(combo, EntryName(column));
    // A key column of 0 or less means no key: the index becomes -1 and, after the + 1, the blank
    // entry 0 is selected. A column at index 2 selects entry 3.
    const int index = m_criteria.keyColumns[key] > 0 ? m_view.FindColumnIndex(m_criteria.keyColumns[key]) : -1;
    combo->SetSelIndex(index + 1);
    CheckItem(kAscending[key], true);
    CheckItem(kDescending[key], false);
    CheckItem(kNumber[key], true);
    // Called directly so that the number box already matches the preselected column when the
    // dialog appears.
    KeyChanged(key);
  }
  CheckItem(kSelectedRows, m_criteria.rangeFlag != 0);
  EnableDlgItem(this, kSelectedRows, m_criteria.rangeFlag != 0);
}

void DlgScegliCampiPerSort::KeyChanged(int key) {
  if (key < 0 || key >= kKeys) return;
  const Colonna* column = ColumnOfEntry(m_combos[key]->GetSelIndex());
  EnableDlgItem(this, kNumber[key], column != nullptr && column->GetType() == TipoDato::kText);
}

void DlgScegliCampiPerSort::ReadControls() {
  for (int key = 0; key < kKeys; ++key) {
    const Colonna* column = ColumnOfEntry(m_combos[key]->GetSelIndex());
    // A key without a column is stored as -1, and its textMode keeps the value it had. Its
    // direction is still read from the buttons.
    m_criteria.keyColumns[key] = column != nullptr ? column->GetColumnId() : -1;
    if (column != nullptr) m_criteria.textMode[key] = IsItemChecked(kNumber[key]) ? 1 : 0;
    m_criteria.ascending[key] = IsItemChecked(kDescending[key]) ? 0 : 1;
  }
  m_criteria.rangeFlag = IsItemChecked(kSelectedRows) ? 1 : 0;
}

void DlgScegliCampiPerSort::CmOk() {
  ReadControls();
  EndDialog(IDOK);
}

bool DlgScegliCampiPerSort::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kKeyCombo[0], CBN_SELCHANGE, &DlgScegliCampiPerSort::Key1Changed),
      OWL::NotifyEntry(kKeyCombo[1], CBN_SELCHANGE, &DlgScegliCampiPerSort::Key2Changed),
      OWL::NotifyEntry(kKeyCombo[2], CBN_SELCHANGE, &DlgScegliCampiPerSort::Key3Changed),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}
