/*
 * Lets the user rename, show, hide, add and delete the views of a table and choose the current
 * one. The changes go into the copy m_views. The name, XML name and visible controls belong to the
 * view at m_selected: ShowSelected fills them and StoreNames writes them back. StoreNames
 * therefore has to run before m_selected moves, or the typed values would go to the wrong view.
 * FillList rebuilds the entries, corrects the index and refreshes the controls.
 */
#include "grid/ui/DlgListaViste.h"

#include "grid/TableStructure.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/owl/TListBox.h"
#include "shell/MsgMgr.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/DlgDefTabStampa.h"
#include "shell/ui/DlgInputBox.h"
#include "shell/ui/TLEdit.h"

DlgListaViste::DlgListaViste(OWL::TWindow* parent, const TipoVisteList& views, const CStringW& tableName,
                             const CStringW& tableXmlName)
    : QulDialogWindow(parent, kTemplate),
      m_views(views),
      m_tableName(tableName),
      m_tableXmlName(tableXmlName),
      m_list(new OWL::TListBox(this, kList)) {
  m_helpTopic = kHelpTopic;
  // The two edits are not kept in members; as children they belong to the dialog and are reached
  // through their control ids.
  new TLEdit(this, kName);
  new TLEdit(this, kXmlName);
}

// Looked up afresh on each call, because adding or deleting views can make an earlier pointer
// invalid.
ColonnaList* DlgListaViste::SelectedView() { return m_views.GetViewAt(m_selected); }

void DlgListaViste::SetupWindow() {
  QulDialogWindow::SetupWindow();
  SetDlgItemString(this, kTableName, m_tableName);
  SetDlgItemString(this, kTableXmlName, m_tableXmlName);
  // Opening the window starts at the first view, whatever index was set before.
  m_selected = 0;
  FillList();
}

void DlgListaViste::FillList() {
  // The window checks let the actions work on m_views even before the list box exists on screen.
  if (m_list->IsWindow()) {
    m_list->ClearList();
    for (int i = 0; i < m_views.GetViewCount(); ++i) {
      const ColonnaList* view = m_views.GetViewAt(i);
      const bool current = view->GetViewId() == m_views.GetCurrentViewId();
      ListBoxAddText(m_list, CStringW(current ? u"*" : u" ") + view->GetName());
    }
  }
  // If the last of three views is deleted, index 2 becomes 1; an empty list gives -1 and then 0.
  if (m_selected >= m_views.GetViewCount()) m_selected = m_views.GetViewCount() - 1;
  if (m_selected < 0) m_selected = 0;
  if (m_list->IsWindow()) m_list->SetSelIndex(m_selected);
  ShowSelected();
}

void DlgListaViste::ShowSelected() {
  const ColonnaList* view = SelectedView();
  if (view == nullptr || !IsWindow()) return;
  CheckItem(kVisible, view->IsShown());
  CheckItem(kSystem, view->IsBuiltIn());
  SetDlgItemString(this, kName, view->GetName());
  SetDlgItemString(this, kXmlName, view->GetXmlName());
  // A built-in view keeps its XML name; StoreNames applies the same rule when it writes back.
  EnableDlgItem(this, kXmlName, !view->IsBuiltIn());
}

void DlgListaViste::StoreNames() {
  ColonnaList* view = SelectedView();
  if (view == nullptr || !IsWindow()) return;
  const CStringW name = GetDlgItemString(this, kName);
  // An emptied name field is ignored, so the view keeps its former name. The XML name is treated
  // the same way.
  if (name.HasText() && name != view->GetName()) view->SetNameAsIs(name);
  const CStringW xmlName = GetDlgItemString(this, kXmlName);
  if (!view->IsBuiltIn() && xmlName.HasText()) view->SetXmlName(xmlName);
  view->SetShown(IsItemChecked(kVisible));
}

void DlgListaViste::Select(int index) {
  StoreNames();
  m_selected = index;
  FillList();
}

void DlgListaViste::SelectionChanged() {
  const int index = m_list->GetSelIndex();
  // A click on the view already selected changes nothing, so text being typed in the name fields
  // stays.
  if (index < 0 || index == m_selected) return;
  StoreNames();
  m_selected = index;
  ShowSelected();
}

void DlgListaViste::DoubleClicked() {
  SelectionChanged();
  // SelectionChanged returns early when the same entry is clicked, without storing, so the names
  // are stored here before the dialog closes.
  StoreNames();
  if (const ColonnaList* view = SelectedView()) m_views.SetCurrentViewId(view->GetViewId());
  EndDialog(IDOK);
}

void DlgListaViste::SelectView() {
  StoreNames();
  const ColonnaList* view = SelectedView();
  // A hidden view cannot be made current with this button. The check sees the state of the visible
  // box, which StoreNames has just written.
  if (view == nullptr || !view->IsShown()) return;
  m_views.SetCurrentViewId(view->GetViewId());
  FillList();
}

void DlgListaViste::VisibleClicked() {
  const ColonnaList* view = SelectedView();
  if (view == nullptr) return;
  tablestructure::SetViewShown(m_views, view->GetViewId(), IsItemChecked(kVisible));
  // Marks and controls are filled again from m_views, so the box shows the state the view really
  // has after the call.
  FillList();
}

void DlgListaViste::AddView(const CStringW& name) {
  StoreNames();
  const ColonnaList* view = SelectedView();
  if (view == nullptr || name.IsEmpty()) return;
  const int id = tablestructure::AddView(m_views, view->GetViewId(), name);
  if (id == 0) return;
  // The new view is at the end of the list and becomes the selected one.
  m_selected = m_views.GetViewCount() - 1;
  FillList();
}

void DlgListaViste::CmAdd() {
  const ColonnaList* view = SelectedView();
  if (view == nullptr) return;
  // The prompt is the dialog's own label text, and the selected view's name is the suggestion.
  DlgInputBox box(this, GetDlgItemString(this, kNameLabel), view->GetName());
  if (box.Execute() != IDOK) return;
  AddView(box.GetText());
}

void DlgListaViste::DeleteView() {
  StoreNames();
  const ColonnaList* view = SelectedView();
  if (view == nullptr) return;
  // The view is named by its id, not its index. A positive result is the id of the message to
  // show, a negative one a refusal without a message here, and 0 is success.
  const int result = tablestructure::DeleteView(m_views, view->GetViewId());
  if (result > 0) {
    if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdOnly(static_cast<unsigned>(result));
    return;
  }
  if (result < 0) return;
  // StoreNames must not run between the deletion and this call: the controls still hold the
  // deleted view's names, and m_selected may already stand for its neighbour.
  FillList();
}

void DlgListaViste::EditPageFormat() {
  // Stored first, so the page format dialog gets the name as just typed.
  StoreNames();
  ColonnaList* view = SelectedView();
  if (view == nullptr) return;
  DlgDefTabStampa dialog(this, view->GetPageSetup(), view->GetName());
  if (dialog.Execute() == IDOK) view->SetPageSetup(dialog.GetPageSetup());
}

void DlgListaViste::CmOk() {
  // Typed names are otherwise stored only when another action runs, so OK has to pick up the last
  // ones.
  StoreNames();
  EndDialog(IDOK);
}

bool DlgListaViste::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kList, LBN_SELCHANGE, &DlgListaViste::SelectionChanged),
      OWL::NotifyEntry(kList, LBN_DBLCLK, &DlgListaViste::DoubleClicked),
      OWL::NotifyEntry(kVisible, BN_CLICKED, &DlgListaViste::VisibleClicked),
      OWL::CommandEntry(kSelectView, &DlgListaViste::SelectView),
      OWL::CommandEntry(kAdd, &DlgListaViste::CmAdd),
      OWL::CommandEntry(kDelete, &DlgListaViste::DeleteView),
      OWL::CommandEntry(kPageFormat, &DlgListaViste::EditPageFormat),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}
