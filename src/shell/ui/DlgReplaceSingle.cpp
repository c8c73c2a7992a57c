/*
 * Shows a match with its replacement and closes with the user's answer. The three answer commands
 * go through Close, which saves the rectangle and the edited text; Cancel bypasses it, so both
 * keep their earlier values.
 */
#include "shell/ui/DlgReplaceSingle.h"

#include "shell/ui/ControlHelpers.h"

DlgReplaceSingle::DlgReplaceSingle(OWL::TWindow* parent) : QulDialogWindow(parent, kTemplate) {
  m_helpTopic = kHelpTopic;
}

void DlgReplaceSingle::SetupWindow() {
  QulDialogWindow::SetupWindow();
  SetDlgItemString(this, kFoundText, m_found);
  SetDlgItemString(this, kReplaceEdit, m_replace);
  if (!m_rect.IsEmpty()) MoveWindow(m_rect, false);
}

void DlgReplaceSingle::Close(int answer) {
  const OWL::TRect frame = GetWindowRect();
  m_rect = OWL::TRect(frame.TopLeft(), GetClientRect().Size());
  // Read before EndDialog, while the edit is sure to exist.
  m_replace = GetDlgItemString(this, kReplaceEdit, 32767);
  EndDialog(answer);
}

void DlgReplaceSingle::CmCancel() { EndDialog(kCancel); }

bool DlgReplaceSingle::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kFindButton, &DlgReplaceSingle::CmFind),
      OWL::CommandEntry(kReplaceButton, &DlgReplaceSingle::CmReplace),
      OWL::CommandEntry(kReplaceAllButton, &DlgReplaceSingle::CmReplaceAll),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}
