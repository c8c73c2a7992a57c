// Quillo's entry point: the application object with the program's
// arguments, the user interfaces of the modules installed, the message loop.
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != 0;
}

// Why the window cannot open for want of a display (empty when it can): the
// platform Qt would open it on (the -platform argument, else QT_QPA_PLATFORM,
// a list tried in order; none given: the desktop's) needs a display that is
// not there. Platforms without a display (offscreen, vnc, eglfs...) pass.
std::string NoDisplayReason(int argc, char** argv) {
  std::string platforms;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0) platforms = argv[i + 1];
  }
  if (platforms.empty() && IsSet("QT_QPA_PLATFORM")) platforms = std::getenv("QT_QPA_PLATFORM");
  if (platforms.empty()) {
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return std::string();
    return "DISPLAY and WAYLAND_DISPLAY are not set";
  }
  size_t start = 0;
  while (start <= platforms.size()) {
    size_t end = platforms.find(';', start);  // not command text
    if (end == std::string::npos) end = platforms.size();
    const std::string entry = platforms.substr(start, end - start);
    const std::string name = entry.substr(0, entry.find(':'));
    if (name == "xcb") {
      if (IsSet("DISPLAY")) return std::string();
    } else if (name.rfind("wayland", 0) == 0) {
      if (IsSet("WAYLAND_DISPLAY")) return std::string();
    } else if (!name.empty()) {
      return std::string();
    }
    start = end + 1;
  }
  return "the platform is " + platforms + " and " +
         (platforms.find("wayland") != std::string::npos ? "WAYLAND_DISPLAY" : "DISPLAY") + " is not set";
}

void SayNoDisplay(const std::string& reason) {
  std::fprintf(stderr,
               "quillo: no display was found (%s), so the window cannot open.\n"
               "quillo: commands run without a display with -cmd_exit=1, for example:\n"
               "  quillo -cmd=calc_all -cmd_file=books.ac2 -cmd_exit=1\n",
               reason.c_str());
}

// While the application object is made: Qt ends the process when no platform
// plugin starts (a display that is named but does not answer); say why
// instead and fail, rather than abort with Qt's advice to reinstall.
QtMessageHandler g_qtMessages = nullptr;

void NoPlatformMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg && text.contains(QStringLiteral("platform plugin"))) {
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      if (!IsSet(name)) continue;
      named += (named.empty() ? "" : ", ") + std::string(name) + " " + std::getenv(name);
    }
    SayNoDisplay("none answers" + (named.empty() ? std::string() : " on " + named));
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (g_qtMessages != nullptr) {
    g_qtMessages(type, context, text);
  } else {
    const QByteArray local = text.toLocal8Bit();
    std::fprintf(stderr, "%s\n", local.constData());
  }
}

}  // namespace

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
  // The window needs a display; commands with -cmd_exit=1 ran above without.
  if (const std::string reason = NoDisplayReason(argc, argv); !reason.empty()) {
    SayNoDisplay(reason);
    UninstallOldVersionConverters();
    return 1;
  }
  g_qtMessages = qInstallMessageHandler(&NoPlatformMessages);
  Pr2App app(argc, argv);
  qInstallMessageHandler(g_qtMessages);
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
