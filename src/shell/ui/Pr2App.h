#pragma once
// The application object: start-up and shut-down in their fixed order, the
// commands the application answers itself (About, help, web pages, printer
// set-up, window cycling, the recent files of the File menu), dropped files,
// system setting changes and the busy mark.
//
// Start-up (InitInstance): base library, language modules of the language
// folder, application-wide objects (settings read first), program language
// (LangIDProgram), program name, portal, main window (client and frame,
// decorations, running-program markers), messages window, dropped files
// accepted, language question (recorded when asked), start timer 101. Each step is recorded in
// GetStartupSteps, in the order run.
//
// Shut-down: the frame's close check asks every open file; TermInstance
// writes the program settings; the destructor deletes the portal, destroys
// the application-wide objects, shuts the base library down and releases
// the printer, the help provider and the command parameters.
//
// Running-program markers: instead of named mutexes that any user could
// take, the markers are owner-only lock files in $XDG_RUNTIME_DIR held with
// a shared advisory lock (platform/sys/RunningMarker.h).
//
// Errors: nothing throws; a missing settings object writes nothing.
// Threads: the user-interface thread.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/AppGlobals.h"
#include "shell/ProgramPortal.h"
#include "foundation/ContCampo.h"
#include "foundation/CStringW.h"
#include "platform/owl/TApplication.h"
#include "platform/sys/Installed.h"

class DlgAboutApplication;
class DlgInputBoxLista;
class ImpostazioniProgramma;
class ShBaseClient;
class ShBaseFrame;
class ShellDialogsScope;
namespace OWL {
class TMenu;
}
namespace sys {
class RunningMarker;
}


// The application's printer, made by the report user interface, which
// installs its hooks (Installed<AppPrinterHooks>; none: no printer).
struct AppPrinterHooks {
  PrinterN* (*create)() = nullptr;
  void (*destroy)(PrinterN* printer) = nullptr;
  bool (*names)(PrinterN* printer, CStringW& device, CStringW& driver, CStringW& port) = nullptr;
  void (*setup)(PrinterN* printer, OWL::TWindow* parent) = nullptr;
  // The system's default printer as "device,driver,port"; false when unread.
  bool (*defaultEntry)(CStringW& entry) = nullptr;
};
template <>
AppPrinterHooks& DefaultInstalled<AppPrinterHooks>();

// The command of the command line ("cmd" and the other options), run by the
// command language (Installed<CommandLineRunner>); answers its error code.
using CommandLineRunner = int(const CStringW& command, const std::vector<std::pair<CStringW, CStringW>>& options);
// The answer to the language question: the dialog runs modally (Execute) by
// default; an installed answerer (tests, Installed<LanguageQuestionAnswerer>)
// answers in its place with the dialog's result, having set the chosen key.
using LanguageQuestionAnswerer = int(DlgInputBoxLista& dialog);

class Pr2App : public OWL::TApplication, public IAppObject {
 public:
  // The events that set and clear the busy mark.
  static constexpr unsigned kEventBusy = 4;
  static constexpr unsigned kEventNotBusy = 7;
  static constexpr uint32_t kBusyWindow = 4000;  // milliseconds

  // The arguments as the program got them (argument 0 the program's path).
  Pr2App(int& argc, char** argv);
  ~Pr2App() override;

  const ContCampo& GetArguments() const { return m_arguments; }
  const CStringW& GetProgramPath() const { return m_programPath; }
  // The files named on the command line, in order.
  const std::vector<CStringW>& GetFilesToOpen() const { return m_files; }
  // A command-line option by its lower-case key ("cmd", "cmd_exit"; "-CMD="
  // is "cmd" too); empty when not given.
  CStringW GetOption(const CStringW& key) const;
  int GetExitStatus() const { return m_exitStatus; }

  CStringW GetProgramFolder(int kind) const;
  // The steps of start-up and shut-down run so far (GetRecordedAppSteps).
  const std::vector<std::string>& GetStartupSteps() const;

  // Runs the command-line command, then (without cmd_exit) opens the files
  // named on the command line; true when the program is closing.
  bool OpenStartupFiles();
  // At start, each automatic copy a program that did not end normally left
  // newer than its book is offered: open the copy, keep the book (the copy
  // is deleted) or set the copy aside. Not in an unattended run.
  void OfferAutoBackupCopies();
  void RunCommandLineCommand();
  // The language question at start-up, when it is due (ShouldAskProgramLanguage
  // over the settings ProgramVersionStarted and LangIDProgram): the usable
  // languages and the default one, sorted, in the list dialog over the main
  // window. OK with another language stores it in LangIDProgram, selects it
  // and lets the frame renew its texts; true then. Cancel changes nothing.
  bool ChooseProgramLanguage();
  void OpenWebPage(const CStringW& pageKey);
  DlgAboutApplication* CreateAboutBox(bool splash);
  bool PrinterSetup(OWL::TWindow* parent);

  // The busy mark: set by event 4, cleared by event 7; true within 4000 ms
  // of the mark, after which it clears itself.
  void SetBusy(bool busy);
  bool IsBusy();
  // The tick counter (the system's by default; tests set their own).
  void SetTickSource(uint32_t (*ticks)()) { m_ticks = ticks; }

  IProgramPortal* GetPortal() const { return m_portal.get(); }
  // System setting changes: "intl" reloads the locale and redraws the views;
  // "windows" makes the printer again when the default printer is another.
  void SettingChanged(const CStringW& section);

  // --- IAppObject ---
  PrinterN* GetPrinter(bool recreate) override;
  bool GetPrinterNames(CStringW& deviceName, CStringW& portName) override;

  // --- The toolkit's hooks ---
  void InitInstance() override;
  void InitMainWindow() override;
  int TermInstance(int status) override;
  void EvSettingChange(const CStringW& section) override { SettingChanged(section); }

 protected:
  bool Find(OWL::TEventInfo& info) override;

 private:
  void Step(const char* name);
  void CreateInstanceMutex();
  bool PrinterIsTheDefault();
  void CmAbout();
  void CeAbout(OWL::TCommandEnabler& ce) { ce.Enable(true); }
  void CeExit(OWL::TCommandEnabler& ce);
  void CmExit();
  void CmHelpIndex();
  void CmHomePage() { OpenWebPage(CStringW(u"home")); }
  void CmOnlineSupport() { OpenWebPage(CStringW(u"support")); }
  void CmCheckUpdates() { OpenWebPage(CStringW(u"update")); }
  void CmPrinterSetup();
  void CmNextWindow();
  void CmPreviousWindow();

  ContCampo m_arguments;
  CStringW m_programPath;
  std::vector<CStringW> m_files;
  std::vector<std::pair<CStringW, CStringW>> m_options;
  int m_exitStatus = 0;
  uint32_t m_busyMark = 0;
  uint32_t (*m_ticks)() = nullptr;
  std::unique_ptr<IProgramPortal> m_portal;
  std::unique_ptr<ShellDialogsScope> m_dialogs;
  PrinterN* m_printer = nullptr;
  std::unique_ptr<ImpostazioniProgramma> m_settingsOwned;
  std::vector<std::unique_ptr<sys::RunningMarker>> m_markers;
  bool m_baseLibrary = false;
  bool m_globals = false;
};

// The application object; null while there is none.
Pr2App* GetPr2App();
// The steps of start-up and shut-down of the last application object, in
// the order run; they stay readable after the object is gone.
const std::vector<std::string>& GetRecordedAppSteps();

// The File menu's recent files, rebuilt before Exit each time the menu
// opens: the entries 2163 to 2168 are removed; with RecentUsedFileList on,
// up to 5 files become "&n path" (the path shortened to 60 characters) with
// the ids 2164 to 2168 before Exit, followed by the separator 2163.
void RebuildRecentFilesMenu(OWL::TMenu& menu, const ImpostazioniProgramma& settings);
