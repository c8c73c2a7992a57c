#include "report/ui/ReportUi.h"

#include "report/ui/DesktopExportUi.h"

namespace {

Report::DesktopExportUi& DesktopUi() {
  static Report::DesktopExportUi* ui = new Report::DesktopExportUi;  // never destroyed: usable during exit
  return *ui;
}

}  // namespace

bool InstallReportUi() {
  if (Report::GetExportUi() == &DesktopUi()) return false;
  Report::SetExportUi(&DesktopUi());
  return true;
}

void UninstallReportUi() {
  if (Report::GetExportUi() == &DesktopUi()) Report::SetExportUi(nullptr);
}
