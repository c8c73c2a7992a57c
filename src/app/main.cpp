// Quillo's entry point: the application object with the program's
// arguments, the user interfaces of the modules installed, the message loop.
#include "CommandRun.h"
#include "accounting/addressbook/QulRubrica.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ratehistory/StoricoCambi.h"
#include "accounting/reportfile/ContProsp1.h"
#include "accounting/ui/AccountingUi.h"
#include "document/ListaCartelle.h"
#include "document/ui/DocumentUi.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "doubleentry/ConvertiVersioniPrecedenti.h"
#include "grid/ui/GridUi.h"
#include "importexport/ui/ImportExportUi.h"
#include "journal/ui/ReminderUi.h"
#include "platform/sys/Installed.h"
#include "report/ui/ReportUi.h"
#include "shell/QuilloPortal.h"
#include "shell/ui/DlgImpostazioniBase.h"
#include "shell/ui/Pr2App.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/StartPageWin.h"
#include "statements/BilancioDocumento.h"
#include "statements/NewYearFavourites.h"
#include "statements/ui/StatementsUi.h"

int main(int argc, char** argv) {
  InstallListaCartelleMaker();
  InstallCashBookKind();
  InstallDoubleEntryKind();
  InstallRateHistoryKind();
  InstallReportFileKind();
  InstallAddressBookKind();
  InstallOldVersionConverters();
  // The archive of a double-entry file puts the enhanced balance sheet into
  // its PDF, from a window or from a command.
  InstallGroupsBalanceSheetDocument();
  // The command socket's clients, a command without a window, files handed
  // to the running program.
  if (const int status = RunCommandOutsideWindow(argc, argv); status >= 0) {
    UninstallOldVersionConverters();
    return status;
  }
  Pr2App app(argc, argv);
  InstallQuilloPortal();
  InstallNewYearFavourites();
  InstallDocumentUi();
  InstallReportUi();
  InstallAccountingUi();
  InstallDoubleEntryUi();
  InstallStatementsUi();
  InstallReminderUi();
  InstallImportExportUi();
  InstallGridUi();
  // Tools > Options.
  Installed<ProgramOptionsRunner>::Install(&RunProgramOptions);
  // The start page with the recent files, news and highlights.
  InstallStartPage();
  // Commands of other programs and of the command line.
  CommandSocketScope commands;
  const int status = app.Run();
  UninstallStartPage();
  Installed<ProgramOptionsRunner>::Install(nullptr);
  UninstallImportExportUi();
  UninstallDoubleEntryUi();
  UninstallAccountingUi();
  UninstallReportUi();
  UninstallDocumentUi();
  UninstallOldVersionConverters();
  return status;
}
