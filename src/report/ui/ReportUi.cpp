#include "report/ui/ReportUi.h"

#include "report/ui/DesktopExportUi.h"
#include "report/ui/TPrinterDevice.h"

namespace {

Report::DesktopExportUi& DesktopUi() {
  static Report::DesktopExportUi* ui = new Report::DesktopExportUi;  // never destroyed: usable during exit
  return *ui;
}

Report::AppPrinterDevice& AppPrinter() {
  static Report::AppPrinterDevice* printer = new Report::AppPrinterDevice;  // never destroyed
  return *printer;
}

}  // namespace

bool InstallReportUi() {
  if (Report::GetExportUi() == &DesktopUi()) return false;
  Report::SetExportUi(&DesktopUi());
  Report::SetAppPrinterDevice(&AppPrinter());
  return true;
}

void UninstallReportUi() {
  if (Report::GetExportUi() == &DesktopUi()) Report::SetExportUi(nullptr);
  if (Report::GetAppPrinterDevice() == &AppPrinter()) Report::SetAppPrinterDevice(nullptr);
}
