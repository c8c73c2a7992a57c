/*
 * Keeps the text from construction until SetupWindow, when the edit exists to receive it.
 */
#include "shell/ui/DlgAboutTxt.h"

#include "shell/ui/ControlHelpers.h"

DlgAboutTxt::DlgAboutTxt(OWL::TWindow* parent, const CStringW& text) : QulDialogWindow(parent, kTemplate), m_text(text) {}

void DlgAboutTxt::SetupWindow() {
  QulDialogWindow::SetupWindow();
  SetDlgItemString(this, kTextEdit, m_text);
}
