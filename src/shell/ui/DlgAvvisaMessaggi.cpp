/*
 * Shows one message and reports two things back: the closing button through the dialog's result,
 * and the state of the sound box through GetAcousticSignal.
 */
#include "shell/ui/DlgAvvisaMessaggi.h"

#include "shell/UserDialogs.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ControlHelpers.h"

DlgAvvisaMessaggi::DlgAvvisaMessaggi(OWL::TWindow* parent, const TipoMessaggio& message)
    : QulDialogWindow(parent, kTemplate), m_message(message) {
  m_helpTopic = message.GetHelpTopic() != 0 ? message.GetHelpTopic() : kDefaultHelpTopic;
}

void DlgAvvisaMessaggi::SetupWindow() {
  QulDialogWindow::SetupWindow();
  SetDlgItemString(this, kMessageText, m_message.FormatText(true));
  // Shows the value given through SetAcousticSignal, which therefore has to be called before the
  // dialog opens.
  CheckItem(kSignalBox, m_signal);
}

void DlgAvvisaMessaggi::ShowHelp() { ShowAppHelp(m_helpTopic, m_message.GetText()); }

void DlgAvvisaMessaggi::CmOk() {
  m_signal = IsItemChecked(kSignalBox);
  EndDialog(IDOK);
}

void DlgAvvisaMessaggi::CmDontWarn() {
  // The box is read before EndDialog, so the choice is kept whichever of the two buttons closes
  // the dialog.
  m_signal = IsItemChecked(kSignalBox);
  EndDialog(kDontWarn);
}

bool DlgAvvisaMessaggi::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kDontWarnButton, &DlgAvvisaMessaggi::CmDontWarn),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}
