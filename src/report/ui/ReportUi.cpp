/*
 * Plugs the windowed export user interface, the printer hooks, the setup function and the report's
 * printer device into the slots from which they are fetched. Installing compares the export slot
 * with its own object to see whether it has run before. Uninstalling empties the export and device
 * slots if they still hold its own objects, but clears the hooks and the setup function without
 * asking.
 */
#include "report/ui/ReportUi.h"

#include "report/ui/DesktopExportUi.h"
#include "report/ui/PrinterN.h"
#include "report/ui/TPrinterDevice.h"
#include "shell/ui/AppPrinterSetup.h"
#include "shell/ui/Pr2App.h"

namespace {

Report::DesktopExportUi& DesktopUi() {
  static Report::DesktopExportUi* ui = new Report::DesktopExportUi;  // never destroyed: usable during exit
  return *ui;
}

// The application's printer is a PrinterN.
AppPrinterHooks PrinterHooks() {
  AppPrinterHooks hooks;
  hooks.create = []() -> PrinterN* { return new PrinterN(); };
  hooks.destroy = [](PrinterN* printer) { delete printer; };
  hooks.names = [](PrinterN* printer, CStringW& device, CStringW& driver, CStringW& port) {
    device = printer->GetDeviceName();
    driver = printer->GetDriverName();
    port = printer->GetPortName();
    return true;
  };
  hooks.setup = [](PrinterN* printer, OWL::TWindow* parent) { printer->Setup(parent); };
  hooks.defaultEntry = &OWL::TPrinter::ReadDefaultPrinterEntry;
  return hooks;
}

void RunPrinterSetup(OWL::TWindow* parent) {
  // Without an application object the request is dropped.
  if (Pr2App* app = GetPr2App()) app->PrinterSetup(parent);
}

Report::AppPrinterDevice& AppPrinter() {
  static Report::AppPrinterDevice* printer = new Report::AppPrinterDevice;  // never destroyed
  return *printer;
}

}  // namespace

bool InstallReportUi() {
  if (Report::GetExportUi() == &DesktopUi()) return false;
  Report::SetExportUi(&DesktopUi());
  // Static because its address is handed over: a local would be gone when this function returns.
  static AppPrinterHooks hooks = PrinterHooks();
  Installed<AppPrinterHooks>::Install(&hooks);
  SetPrinterSetupFunction(&RunPrinterSetup);
  Report::SetAppPrinterDevice(&AppPrinter());
  return true;
}

void UninstallReportUi() {
  if (Report::GetExportUi() == &DesktopUi()) Report::SetExportUi(nullptr);
  Installed<AppPrinterHooks>::Install(nullptr);
  SetPrinterSetupFunction(nullptr);
  if (Report::GetAppPrinterDevice() == &AppPrinter()) Report::SetAppPrinterDevice(nullptr);
}
