/*
 * Manages the list of favourites on a sheet page, leaving the rules to m_logic and keeping only
 * the display here. Commands pass the selected name or index to m_logic, which answers with what
 * has to be refreshed, and Show carries that out: nothing, the list, or everything that depends on
 * the favourite in use. The selected favourite and the one in use can differ, and only the comment
 * of the one in use can be edited. The Delete key reaches the page by a detour through an event
 * filter and a posted message.
 */
#include "shell/ui/PP_Preferiti.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>

#include "platform/owl/QtBridge_p.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/StringIds.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/DlgInputBox.h"
#include "shell/ui/TLEdit.h"
#include "shell/ui/TLPropertySheet.h"

namespace {

constexpr unsigned kVirtualKeyDelete = 46;

// The list widget keeps the Delete key to itself; this hands it to the list
// box's EvKeyDown.
class DeleteKeyFilter : public QObject {
 public:
  // Being a child of the widget, the filter is deleted by Qt together with it, so nobody else has
  // to keep or free it.
  DeleteKeyFilter(TLListBoxPreferiti* owner, QWidget* widget) : QObject(widget), m_owner(owner), m_widget(widget) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || watched != m_widget.data()) return false;
    // The widget outlives its window object for a moment.
    if (OWL::TWindow::GetWindowPtr(m_widget.data()) != m_owner) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete) return false;
    m_owner->EvKeyDown(kVirtualKeyDelete, 1, 0);
    // True consumes the key press, so the list widget does not handle it as well.
    return true;
  }

 private:
  TLListBoxPreferiti* m_owner;
  QPointer<QWidget> m_widget;
};

}  // namespace

// --- The list ---

TLListBoxPreferiti::TLListBoxPreferiti(OWL::TWindow* parent, unsigned resourceId) : TLListBox(parent, resourceId) {}

void TLListBoxPreferiti::SetupWindow() {
  TLListBox::SetupWindow();
  // The filter goes in after the base set-up, once there is a widget to attach it to.
  if (QWidget* widget = OWL::WidgetOf(this)) widget->installEventFilter(new DeleteKeyFilter(this, widget));
}

void TLListBoxPreferiti::EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) {
  if (key == kVirtualKeyDelete) {
    // Posted rather than called directly, because deleting refills this list, and that should
    // happen after its own key handling has returned.
    if (OWL::TWindow* page = GetParentO()) page->PostMessage(kDeleteRequest);
    return;
  }
  TLListBox::EvKeyDown(key, repeatCount, flags);
}

// --- The page ---

PP_Preferiti::PP_Preferiti(TLPropertySheet* sheet, ListaPreferiti* store, ParametriDlgXML* record)
    : TLPropertyPage(sheet, kTemplate),
      m_logic(*store, *record),
      m_list(new TLListBoxPreferiti(this, kList)),
      m_comment(new TLEdit(this, kComment)) {}

PP_Preferiti::~PP_Preferiti() = default;

void PP_Preferiti::SetupWindow() {
  TLPropertyPage::SetupWindow();
  m_list->SetTabStops({8});
  // The caption names the favourite in use from the start.
  if (m_logic.Start() == PreferitiPagina::kCurrent) {
    CurrentChanged();
  } else {
    // The favourite in use did not change at the start, so the sheet's other pages are not marked
    // for reloading.
    ShowNameInCaption();
    LoadData();
  }
}

// Refills the list and selects the favourite in use, so a selection made by the user is lost here;
// callers that need another row selected must restore it afterwards.
void PP_Preferiti::LoadData() {
  m_logic.FillRows(m_rows);
  FillCombo(m_list, m_rows, m_logic.GetCurrentName(), false);
  ShowComment(m_logic.GetCurrentName());
  m_comment->EnableWindow(m_logic.IsCurrent(SelectedName()));
}

void PP_Preferiti::ReloadCurrent() {
  m_logic.SelectCurrent();
  CurrentChanged();
}

void PP_Preferiti::CurrentChanged() {
  // The mark makes pages fetch their data again when they are next activated, since they still
  // show the previous favourite's values.
  MarkSheetPagesNotLoaded(true);
  ShowNameInCaption();
  LoadData();
}

// A change of the favourite in use includes reloading the list, so one call is enough for either
// answer; with kNothing the page stays untouched.
void PP_Preferiti::Show(PreferitiPagina::Aggiorna what) {
  if (what == PreferitiPagina::kList) LoadData();
  if (what == PreferitiPagina::kCurrent) CurrentChanged();
}

void PP_Preferiti::ShowNameInCaption() {
  if (TLPropertySheet* sheet = GetSheet()) sheet->SetCaptionDetail(m_logic.GetCurrentName());
}

void PP_Preferiti::ShowHelp() { ShowAppHelp(kHelpTopicId, GetFullTitle()); }

CStringW PP_Preferiti::SelectedName() { return ReadListSelection(m_list, m_rows); }

// Returns false when the user cancels, and then leaves typed as it was.
bool PP_Preferiti::AskName(unsigned promptId, const CStringW& initial, CStringW& typed) {
  DlgInputBox box(this, GetResString(promptId), initial);
  if (box.Execute() != IDOK) return false;
  typed = box.GetText();
  return true;
}

void PP_Preferiti::CmNew() {
  CStringW name;
  if (AskName(StringIds::kPromptNewFavourite, m_logic.ProposeNewName(), name)) Show(m_logic.New(name));
}

void PP_Preferiti::CmDuplicate() {
  CStringW name;
  if (AskName(StringIds::kPromptNewFavourite, m_logic.ProposeNewName(), name)) Show(m_logic.Duplicate(name));
}

void PP_Preferiti::CmUseSelected() { Show(m_logic.UseSelected(SelectedName())); }

void PP_Preferiti::CmSetDefault() { Show(m_logic.SetDefault(SelectedName())); }

void PP_Preferiti::CmRename() {
  const CStringW selected = SelectedName();
  CStringW typed;
  // Without a selection the name box does not open at all.
  if (selected.IsEmpty() || !AskName(StringIds::kPromptRenameFavourite, selected, typed)) return;
  CStringW renamed;
  const PreferitiPagina::Aggiorna what = m_logic.Rename(selected, typed, renamed);
  if (what == PreferitiPagina::kNothing) return;
  Show(what);
  // Show has put the selection back on the favourite in use, so the renamed one is selected again,
  // by the name that Rename handed back in renamed rather than by the typed text.
  RefreshListSelection(m_list, m_rows, renamed);
  // Brings the comment edit in line with the row just selected, as Show left the comment of the
  // favourite in use there.
  EvSelChange();
}

// The index refers to m_rows as currently shown, so it is used before Show rebuilds the rows.
void PP_Preferiti::CmDelete() { Show(m_logic.Delete(m_rows, m_list->GetSelIndex())); }

void PP_Preferiti::ShowComment(const CStringW& name) {
  // Setting the text can raise the same change notification as typing; the flag makes
  // EvCommentChange ignore it, so a comment being displayed is not stored as an edit.
  m_loading = true;
  m_comment->SetText(m_logic.GetComment(name));
  m_loading = false;
}

void PP_Preferiti::EvSelChange() {
  const CStringW selected = SelectedName();
  ShowComment(selected);
  m_comment->EnableWindow(m_logic.IsCurrent(selected));
}

void PP_Preferiti::EvCommentChange() {
  if (!m_loading) m_logic.CommentChanged(SelectedName(), m_comment->GetText());
}

// The Delete key ends in the same command as the Delete button.
OWL::TResult PP_Preferiti::EvDeleteRequest(OWL::TParam1, OWL::TParam2) {
  CmDelete();
  return 0;
}

bool PP_Preferiti::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kNew, &PP_Preferiti::CmNew),
      OWL::CommandEntry(kDuplicate, &PP_Preferiti::CmDuplicate),
      OWL::CommandEntry(kDelete, &PP_Preferiti::CmDelete),
      OWL::CommandEntry(kRename, &PP_Preferiti::CmRename),
      OWL::CommandEntry(kUseSelected, &PP_Preferiti::CmUseSelected),
      OWL::CommandEntry(kSetDefault, &PP_Preferiti::CmSetDefault),
      OWL::NotifyEntry(kList, LBN_DBLCLK, &PP_Preferiti::CmUseSelected),
      OWL::NotifyEntry(kList, LBN_SELCHANGE, &PP_Preferiti::EvSelChange),
      OWL::NotifyEntry(kComment, EN_CHANGE, &PP_Preferiti::EvCommentChange),
      OWL::MessageEntry(TLListBoxPreferiti::kDeleteRequest, &PP_Preferiti::EvDeleteRequest),
  };
  return SearchTable(table, info) || TLPropertyPage::Find(info);
}
