#pragma once
// The application's printer: the window layer's printer with the program's
// own progress window while a job prints (TPrinterAbortDlgN, template 4088
// "Printing", with Cancel).

#include "platform/owl/TPrinter.h"

class PrinterN : public OWL::TPrinter {
 public:
  PrinterN() = default;

  // The progress window of a job: shown at once; the print loop destroys it.
  OWL::TWindow* CreateAbortWindow(OWL::TWindow* parent, OWL::TPrintout& printout) override;
};
