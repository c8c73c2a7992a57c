/*
 * Connects the toolkit dialog to the shell: the template comes from the current language module,
 * set-up places the box, and both help commands end in ShowHelp unless a derived dialog overrides
 * OnHelp.
 */
#include "shell/ui/QulDialogWindow.h"

#include "platform/owl/WindowStyles.h"
#include "shell/CommandIds.h"
#include "shell/LangMgr.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/DialogPlacement.h"

QulDialogWindow::QulDialogWindow(OWL::TWindow* parent, unsigned resourceId)
    : TDialog(parent, resourceId, GetLangMgr()->GetCurrentModule()) {
  Attr.AccelTable = kHelpAccelerators;
}

QulDialogWindow::~QulDialogWindow() = default;

void QulDialogWindow::SetupWindow() {
  TDialog::SetupWindow();
  KeepInsideMainWindow(*this);
}

void QulDialogWindow::ShowHelp() { ShowAppHelp(m_helpTopic, GetDialogWindowText(this)); }

void QulDialogWindow::OnHelp() { ShowHelp(); }

void QulDialogWindow::CheckItem(unsigned id, bool on) { CheckDlgItem(this, id, on); }

bool QulDialogWindow::IsItemChecked(unsigned id) const { return IsDlgItemChecked(this, id); }

CStringW QulDialogWindow::GetItemText(unsigned id, int maxLength) const {
  // Zero or a negative maxLength falls back to 512, so no caller can ask for an empty read.
  return GetDlgItemString(this, id, maxLength > 0 ? maxLength : 512);
}

void QulDialogWindow::SetItemText(unsigned id, const CStringW& text) { SetDlgItemString(this, id, text); }

int QulDialogWindow::MessageBox(const CStringWBase& text, const CStringWBase& caption, unsigned style) {
  return AppMessageBox(this, text, caption, style);
}

void QulDialogWindow::CmHelpButton() { ShowHelp(); }

// F1 passes through the virtual OnHelp while the button calls ShowHelp directly: overriding OnHelp
// changes F1 alone, overriding ShowHelp changes both.
void QulDialogWindow::CmHelpRequest() { OnHelp(); }

bool QulDialogWindow::Find(OWL::TEventInfo& info) {
  // Built once and shared by all dialogs; ids not listed here go on to TDialog::Find.
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kHelpButton, &QulDialogWindow::CmHelpButton),
      OWL::CommandEntry(CommandIds::kContextHelp, &QulDialogWindow::CmHelpRequest),
  };
  return SearchTable(table, info) || TDialog::Find(info);
}
