/*
 * Builds the progress window from the print-out's title and context and this printer's names, and
 * hands it back already created and visible.
 */
#include "report/ui/PrinterN.h"

#include "platform/owl/TPrintout.h"
#include "report/ui/TPrinterAbortDlgN.h"

OWL::TWindow* PrinterN::CreateAbortWindow(OWL::TWindow* parent, OWL::TPrintout& printout) {
  auto* dialog = new TPrinterAbortDlgN(parent, TPrinterAbortDlgN::kTemplate, printout.GetTitle(), GetDeviceName(),
                                       GetPortName(), printout.GetPrintDC());
  dialog->Create();
  dialog->ShowWindow(SW_SHOW);
  return dialog;
}
