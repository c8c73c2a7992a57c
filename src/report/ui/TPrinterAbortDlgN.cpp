/*
 * Binds the progress dialog's texts to their template controls and turns Cancel into a user abort
 * on the job's context.
 */
#include "report/ui/TPrinterAbortDlgN.h"

#include <QWidget>

#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TPrinter.h"
#include "report/ui/TFormattedStatic.h"
#include "shell/UserDialogs.h"
#include "report/ui/TNumericStatic.h"

TPrinterAbortDlgN::TPrinterAbortDlgN(OWL::TWindow* parent, unsigned resourceId, const CStringW& title,
                                     const CStringW& device, const CStringW& port, OWL::TDC* printDC)
    : TDialog(parent, resourceId), m_printDC(printDC) {
  // The parent link hands these children to the dialog, so no pointers are kept.
  new TNumericStatic(this, kPage);
  new TNumericStatic(this, kToPage);
  new TFormattedStatic(this, kTitle, title);
  new TFormattedStatic(this, kDevice, device, port);
}

void TPrinterAbortDlgN::SetupWindow() {
  TDialog::SetupWindow();
  if (QWidget* widget = OWL::WidgetOf(this)) {
    // Qt hides a window whose flags change, so one already visible must be shown again.
    const bool visible = widget->isVisible();
    widget->setWindowFlag(Qt::WindowCloseButtonHint, false);
    if (visible) widget->show();
  }
}

// The base handler is not called, so the dialog stays open, with Cancel greyed against a second
// press.
void TPrinterAbortDlgN::CmCancel() {
  m_cancelled = true;
  OWL::TPrinter::SetUserAbort(m_printDC);
  if (OWL::TWindow* button = GetDlgItem(IDCANCEL)) button->EnableWindow(false);
}
