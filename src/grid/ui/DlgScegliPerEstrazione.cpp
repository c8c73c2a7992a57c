/*
 * Edits a row filter through a field list, a condition list and a comparison text. Opening shows
 * the filter's value in its editing form; ReadControls takes the controls back, with the text
 * normalised by the chosen column's type. The field list starts with a blank, so its entries run
 * one ahead of the column indexes, while a condition's entry number is the operator code itself.
 */
#include "grid/ui/DlgScegliPerEstrazione.h"

#include <algorithm>

#include "document/TipoDato.h"
#include "grid/TableStructure.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/owl/TComboBox.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLEdit.h"

namespace {

constexpr int kConditionCount = FilterNotBlank + 1;
// The items that only matter when rows are chosen by a condition. The all-rows box, 29, is left
// out, as disabling it would give no way back.
constexpr unsigned kSelectionItems[] = {20, 21, 22, 23, 24, 25, 26, 27, 30};

}  // namespace

DlgScegliPerEstrazione::DlgScegliPerEstrazione(OWL::TWindow* parent, const ColonnaList& view,
                                               const StruFiltroRighe& filter, bool inSelections,
                                               unsigned language)
    : QulDialogWindow(parent, kTemplate),
      m_view(view),
      m_filter(filter),
      m_inSelections(inSelections),
      m_language(language),
      m_fields(new OWL::TComboBox(this, kField)),
      m_conditions(new OWL::TComboBox(this, kCondition)) {
  m_helpTopic = kHelpTopic;
  new TLEdit(this, kComparisonText);
}

void DlgScegliPerEstrazione::SetupWindow() {
  QulDialogWindow::SetupWindow();
  ComboBoxAddText(m_fields, CStringW());
  for (const Colonna& column : m_view.GetColumns()) {
    ComboBoxAddText(m_fields, column.GetName().HasText() ? column.GetName() : CStringW(u" "));
  }
  m_fields->SetSelIndex(m_view.FindColumnIndex(m_filter.column) + 1);
  ComboBoxAddText(m_conditions, CStringW());
  for (int op = FilterEqual; op < kConditionCount; ++op) ComboBoxAddText(m_conditions, GetFilterOperatorText(op));
  // The operator code serves as the entry index, which holds only while FilterEqual is 1 and the
  // codes have no gaps. A code out of range selects the blank entry 0.
  m_conditions->SetSelIndex(m_filter.op >= 0 && m_filter.op < kConditionCount ? m_filter.op : 0);
  CStringW text(m_filter.value);
  TipoDato type;
  // When the column's type is not found, the stored value is shown as it is.
  if (m_view.GetColumnType(m_filter.column, type)) type.FormatForEditing(text, m_language);
  SetDlgItemString(this, kComparisonText, text);
  CheckItem(kMatchCase, tablestructure::IsMatchCase(m_filter));
  CheckItem(kInvert, m_filter.negate != 0);
  CheckItem(kAllRows, m_filter.allRows != 0 && !m_inSelections);
  if (m_inSelections) EnableDlgItem(this, kAllRows, false);
  // Runs after the boxes are set, because it reads the all-rows box to decide which items start
  // enabled.
  AllRowsClicked();
}

void DlgScegliPerEstrazione::AllRowsClicked() {
  const bool all = IsItemChecked(kAllRows);
  for (unsigned id : kSelectionItems) EnableDlgItem(this, id, !all);
}

void DlgScegliPerEstrazione::ReadControls() {
  const Colonna* column = m_view.GetColumnAt(m_fields->GetSelIndex() - 1);
  m_filter.column = column != nullptr ? column->GetColumnId() : 0;
  // A list with no selection reports a negative index; it is stored as 0, like the blank entry.
  m_filter.op = std::max(m_conditions->GetSelIndex(), 0);
  m_filter.negate = IsItemChecked(kInvert) ? 1 : 0;
  m_filter.allRows = IsItemChecked(kAllRows) ? 1 : 0;
  m_filter.value = GetDlgItemString(this, kComparisonText);
  if (column != nullptr && m_filter.value.HasText()) column->GetTipoDato().NormalizeInput(m_filter.value);
  // The case flag upper-cases the comparison text, so it comes after the text.
  tablestructure::SetMatchCase(m_filter, IsItemChecked(kMatchCase));
}

void DlgScegliPerEstrazione::CmOk() {
  ReadControls();
  EndDialog(IDOK);
}

bool DlgScegliPerEstrazione::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kAllRows, BN_CLICKED, &DlgScegliPerEstrazione::AllRowsClicked),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}
