/*
 * Lets the user rearrange, add, delete and edit the fields of one view. The actions change the
 * copy m_view, and the caller reads it back after OK, so a cancelled dialog leaves the caller's
 * view alone. m_selected is the index that the actions work on; list events copy the list box's
 * selection into it, and FillList puts it back after rebuilding the entries. Edits run in further
 * modal dialogs whose result is taken over only on OK.
 */
#include "grid/ui/DlgListaCampi.h"

#include <algorithm>

#include "foundation/ResString.h"

#include "grid/TableStructure.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/owl/TListBox.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/DlgColDatiVis.h"
#include "shell/ui/DlgColDefDati.h"
#include "shell/ui/DlgDefTabStampa.h"

// An id that is not in the view falls back to index 0. The list box is created with this dialog as
// its parent, which owns it as OWL windows own their children.
DlgListaCampi::DlgListaCampi(OWL::TWindow* parent, const ColonnaList& view, int selectedColumnId,
                             bool sharedStructure, BDTabDati* table)
    : QulDialogWindow(parent, kTemplate),
      m_view(view),
      m_table(table),
      m_selected(std::max(view.FindColumnIndex(selectedColumnId), 0)),
      m_sharedStructure(sharedStructure),
      m_list(new OWL::TListBox(this, kList)) {
  m_helpTopic = kHelpTopic;
}

void DlgListaCampi::SetupWindow() {
  QulDialogWindow::SetupWindow();
  SetWindowCaption(this, GetResString(StringIds::kViewCaption) + CStringW(u" ") + m_view.GetName());
  if (m_sharedStructure) {
    ShowDlgItem(this, kEditData, false);
    ShowDlgItem(this, kAddField, false);
  }
  FillList();
}

void DlgListaCampi::FillList() {
  m_list->ClearList();
  for (const Colonna& column : m_view.GetColumns()) {
    ListBoxAddText(m_list, CStringW(column.IsVisible() ? u"*" : u" ") + column.GetName());
  }
  // The upper limit is applied before the lower one: an empty view first gives -1 and then 0. With
  // 0 selected and no columns, GetColumnAt decides what the actions get.
  if (m_selected >= m_view.GetColumnCount()) m_selected = m_view.GetColumnCount() - 1;
  if (m_selected < 0) m_selected = 0;
  m_list->SetSelIndex(m_selected);
}

void DlgListaCampi::Select(int index) {
  m_selected = index;
  if (m_list->IsWindow()) m_list->SetSelIndex(index);
}

void DlgListaCampi::SelectionChanged() {
  const int index = m_list->GetSelIndex();
  // A negative index means that nothing is selected in the list; the earlier selection then stays.
  if (index >= 0) m_selected = index;
}

// Returns a pointer into m_view, so the edits write straight to the dialog's copy. Adding or
// removing columns while the pointer is held could leave it dangling.
Colonna* DlgListaCampi::EditableField() {
  Colonna* column = m_view.GetColumnAt(m_selected);
  return column != nullptr && !column->IsDeleted() ? column : nullptr;
}

void DlgListaCampi::MoveUp() {
  if (!tablestructure::MoveField(m_view, m_selected, true)) return;
  // The index follows the field to its new place, so repeated clicks keep moving the same field.
  --m_selected;
  FillList();
}

void DlgListaCampi::MoveDown() {
  if (!tablestructure::MoveField(m_view, m_selected, false)) return;
  ++m_selected;
  FillList();
}

void DlgListaCampi::EditData() {
  Colonna* column = EditableField();
  // The button is hidden for a shared structure, but this method is public, so it checks again.
  if (column == nullptr || m_sharedStructure) return;
  DlgColDefDati dialog(this, *column, false, m_view);
  if (dialog.Execute() != IDOK) return;
  *column = dialog.GetColumn();
  FillList();
}

void DlgListaCampi::AddField() {
  if (m_sharedStructure) return;
  // The new field is first made in a scratch copy, which supplies its id and starting values.
  // m_view gets the column only after OK, so cancelling leaves no half-made field behind.
  ColonnaList edited(m_view);
  const int id = tablestructure::AddUserField(edited);
  if (id == 0) return;
  DlgColDefDati dialog(this, *edited.FindColumn(id), true, m_view);
  if (dialog.Execute() != IDOK) return;
  m_view.AddColumn(dialog.GetColumn());
  m_selected = m_view.GetColumnCount() - 1;
  FillList();
}

void DlgListaCampi::DeleteField() {
  // The result is 0 on success, a message id when positive, and a refusal without a message from
  // here when negative.
  const int result = tablestructure::MarkFieldDeleted(m_view, m_selected, m_table);
  if (result > 0) {
    // The refusal for locked or protected rows was told with its count.
    if (MsgMgr* messages = GetMsgMgr(); messages != nullptr && result != StringIds::kMsgFieldInProtectedRows) {
      messages->AddMsgIdOnly(static_cast<unsigned>(result));
    }
    return;
  }
  if (result < 0) return;
  m_selected = 0;
  FillList();
}

// Has no check for a shared structure: the display attributes can be edited there too.
void DlgListaCampi::EditAttributes() {
  Colonna* column = EditableField();
  if (column == nullptr) return;
  DlgColDatiVis dialog(this, *column);
  if (dialog.Execute() != IDOK) return;
  *column = dialog.GetColumn();
  FillList();
}

void DlgListaCampi::EditPageFormat() {
  DlgDefTabStampa dialog(this, m_view.GetPageSetup(), m_view.GetName());
  if (dialog.Execute() == IDOK) m_view.SetPageSetup(dialog.GetPageSetup());
}

void DlgListaCampi::DoubleClicked() {
  SelectionChanged();
  EditAttributes();
}

void DlgListaCampi::CmOk() {
  // Brings m_selected up to date, since the caller can read it through GetSelectedIndex after the
  // dialog has closed.
  SelectionChanged();
  EndDialog(IDOK);
}

bool DlgListaCampi::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kList, LBN_SELCHANGE, &DlgListaCampi::SelectionChanged),
      OWL::NotifyEntry(kList, LBN_DBLCLK, &DlgListaCampi::DoubleClicked),
      OWL::CommandEntry(kMoveUp, &DlgListaCampi::MoveUp),
      OWL::CommandEntry(kMoveDown, &DlgListaCampi::MoveDown),
      OWL::CommandEntry(kEditData, &DlgListaCampi::EditData),
      OWL::CommandEntry(kAddField, &DlgListaCampi::AddField),
      OWL::CommandEntry(kDeleteField, &DlgListaCampi::DeleteField),
      OWL::CommandEntry(kEditAttributes, &DlgListaCampi::EditAttributes),
      OWL::CommandEntry(kPageFormat, &DlgListaCampi::EditPageFormat),
  };
  // The dialog's own entries are searched first; what they do not handle goes to the base class.
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}
