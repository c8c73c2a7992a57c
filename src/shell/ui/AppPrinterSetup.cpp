/*
 * Holds one replaceable function pointer and calls it on request; true means it ran, not that the
 * user confirmed anything.
 */
#include "shell/ui/AppPrinterSetup.h"

namespace {
PrinterSetupFunction g_printerSetup = nullptr;
}

PrinterSetupFunction SetPrinterSetupFunction(PrinterSetupFunction function) {
  PrinterSetupFunction previous = g_printerSetup;
  g_printerSetup = function;
  return previous;
}

bool RunAppPrinterSetup(OWL::TWindow* parent) {
  if (g_printerSetup == nullptr) return false;
  g_printerSetup(parent);
  return true;
}
