/*
 * Asks through three check boxes what a copied file keeps. The dialog holds a reference to the
 * caller's options: SetupWindow shows them and CmOk writes them back, so Cancel leaves them
 * unchanged.
 */
#include "accounting/ui/Dlg_CopiaConta.h"

#include "platform/owl/TApplication.h"
#include "platform/owl/TWindow.h"
#include "platform/sys/MessageBoxIds.h"

Dlg_CopiaConta::Dlg_CopiaConta(OWL::TWindow* parent, Dlg_CopiaConta_Parametri& options)
    : QulDialogWindow(parent, kTemplate), m_options(options) {
  m_helpTopic = kHelpTopic;
}

bool Dlg_CopiaConta::Ask(ContBase&, Dlg_CopiaConta_Parametri& options) {
  OWL::TWindow* main = OWL::TApplication::CurrentMainWindow();
  // The dialog runs without a parent when there is no main window or its window does not exist.
  Dlg_CopiaConta dialog(main != nullptr && main->IsWindow() ? main : nullptr, options);
  return dialog.Execute() == IDOK;
}

void Dlg_CopiaConta::SetupWindow() {
  QulDialogWindow::SetupWindow();
  CheckItem(kKeepTransactions, m_options.keepTransactions);
  CheckItem(kKeepRecurring, m_options.keepRecurring);
  CheckItem(kKeepOpening, m_options.keepOpening);
}

void Dlg_CopiaConta::CmOk() {
  // The boxes are read before EndDialog, while the controls are still there.
  m_options.keepTransactions = IsItemChecked(kKeepTransactions);
  m_options.keepRecurring = IsItemChecked(kKeepRecurring);
  m_options.keepOpening = IsItemChecked(kKeepOpening);
  EndDialog(IDOK);
}
