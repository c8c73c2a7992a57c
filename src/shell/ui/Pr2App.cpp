/*
 * Starts, runs and ends the program around one application object. The constructor sorts the
 * command line into options and files; InitInstance then builds the shared objects, reads the
 * language from the settings, shows the main window and sets a timer. OpenStartupFiles carries on
 * with the command, the leftover automatic copies and the named files. The destructor takes down
 * what m_baseLibrary and m_globals say was built, users before the things they use. Document code
 * reaches the windows through a small adapter, and the printer is reached through hooks that may
 * be absent.
 */
#include "shell/ui/Pr2App.h"

#include <chrono>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "document/AutoBackupCopies.h"
#include "document/ListaCartelle.h"
#include "foundation/FilePaths.h"
#include "foundation/ListaContCampo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/ResString.h"
#include "foundation/SystemServices.h"
#include "platform/owl/MenuText.h"
#include "platform/owl/TMenu.h"
#include "platform/sys/RunningMarker.h"
#include "shell/AppGlobals.h"
#include "shell/CommandText.h"
#include "shell/BaseLibrary.h"
#include "shell/CommandIds.h"
#include "shell/DesktopOpen.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"
#include "shell/MsgMgr.h"
#include "shell/ProgramFolders.h"
#include "shell/RedirectUrl.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/AppPrinterSetup.h"
#include "shell/ui/DlgAboutApplication.h"
#include "shell/ui/DlgInputBoxLista.h"
#include "shell/ui/InfoWindow.h"
#include "shell/ui/MainWindowIds.h"
#include "shell/ui/ResizableDecoration.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"
#include "shell/ui/ShellUserDialogs.h"
#include "shell/ui/StartPageWin.h"
#include "shell/ui/StyleFontCache.h"
#include "shell/ui/UiResources.h"
#include "shell/ui/pr2MDIChild.h"

using namespace MainWindowIds;

namespace {

// Set by the constructor and cleared by the destructor, so code that can run outside that span
// must allow for null, as IsBusy of the adapter below does.
Pr2App* g_app = nullptr;

constexpr int kHelpProgramLanguage = 2243;

// Milliseconds of the steady clock, which changes to the wall clock do not move. Cutting to 32
// bits makes the count start again at 0 after about 49.7 days; IsBusy allows for that.
uint32_t SystemTicks() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// False for a path that cannot be read as well as for a plain file; stat follows links, so a link
// to a folder counts as a folder.
bool IsFolder(const CStringW& path) {
  struct stat info {};
  return ::stat(path.ToStdUtf8().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// Until a printer module installs its own hooks, this set with null pointers is in force. Hooks
// are optional one by one, so test the pointer before calling one.
template <>
AppPrinterHooks& DefaultInstalled<AppPrinterHooks>() {
  static AppPrinterHooks none;
  return none;
}

Pr2App* GetPr2App() { return g_app; }

namespace {

// A function-local static rather than a member, so the list is made on first use and can still be
// read after the application object has gone.
std::vector<std::string>& StepLog() {
  static std::vector<std::string> steps;
  return steps;
}

}  // namespace

const std::vector<std::string>& GetRecordedAppSteps() { return StepLog(); }
const std::vector<std::string>& Pr2App::GetStartupSteps() const { return StepLog(); }
void Pr2App::Step(const char* name) { StepLog().emplace_back(name); }

// --- The recent files of the File menu ---

void RebuildRecentFilesMenu(OWL::TMenu& menu, const ImpostazioniProgramma& settings) {
  // Entries are inserted without gaps from the separator's id upwards, so the first id that is not
  // found ends the removal. With three files, 2163 to 2166 go and 2167 stops the loop.
  for (unsigned id = CommandIds::kRecentFilesSeparator; id <= CommandIds::kRecentFileLast; ++id) {
    if (!menu.DeleteMenu(id, MF_BYCOMMAND)) break;
  }
  // Tested after the removal, so that switching the setting off also clears the entries left from
  // the last time the menu opened.
  if (!settings.RecentUsedFileList) return;
  int inserted = 0;
  for (int n = 1; n <= 5; ++n) {
    const CStringW path = settings.GetRecentFile(ImpostazioniProgramma::kRecentFiles, n);
    // Stopping at the first empty slot keeps the ids without gaps, which the removal loop above
    // depends on.
    if (path.IsEmpty()) break;
    // The "&" before the number makes the digit the entry's keyboard shortcut in the menu.
    CStringW text(u"&");
    text.Append(CStringW::FromStdUtf8(std::to_string(n)));
    text.AppendChar(u' ');
    text.Append(OWL::MenuPlainText(ShortenPathForDisplay(path, 60)));
    // Each entry goes directly before Exit and so after the one inserted before it, which leaves
    // them in the order 1 to 5.
    menu.InsertMenu(CommandIds::kExit, MF_BYCOMMAND, CommandIds::kRecentFilesSeparator + static_cast<unsigned>(n), text);
    ++inserted;
  }
  // Inserted last, the separator lands between the files and Exit. With no files there is none, so
  // the menu gets no stray line.
  if (inserted > 0) menu.InsertMenu(CommandIds::kExit, MF_BYCOMMAND | MF_SEPARATOR, CommandIds::kRecentFilesSeparator, CStringW());
}

// --- What the document manager asks of the windows ---

namespace {

// Lets document code act on the windows without knowing their classes. The frame, client and font
// cache are looked up at each call and not kept, because calls can come before they exist or after
// they are gone.
class MainWindowDocumentShell : public IDocumentManagerShell {
 public:
  void CloseWindowsOfFile(QulCartella* file) override { GetDataWindows()->CloseWindowsOfFile(file); }
  bool IsBusy() override { return g_app != nullptr && g_app->IsBusy(); }
  // The start page lists them again once the current command is over (the
  // command may come from the start page's own list).
  void RefreshRecentFiles() override {
    ShBaseClient* client = GetShBaseClient();
    if (client != nullptr && client->GetStartPage() != nullptr) {
      client->GetStartPage()->PostMessage(StartPageWin::kMsgRefreshRecentFiles);
    }
  }
  OWL::TWindow* GetMainWindow() override { return GetShBaseFrame(); }
  void RenewLanguageTexts() override {
    if (ShBaseFrame* frame = GetShBaseFrame()) frame->RefreshLanguage();
  }
  void ClearFontCache() override {
    if (StyleFontCache* fonts = GetStyleFontCache()) fonts->Clear();
  }
  void SetInfoPaneLines(int lines) override {
    ShBaseFrame* frame = GetShBaseFrame();
    if (frame != nullptr && frame->GetInfoDecoration() != nullptr) frame->GetInfoDecoration()->SetSizeInLines(lines);
  }
};

// One shared instance, so the destructor can compare addresses and withdraw it only while it is
// still the installed one.
MainWindowDocumentShell& DocumentShell() {
  static MainWindowDocumentShell shell;
  return shell;
}

}  // namespace

// --- The application ---

Pr2App::Pr2App(int& argc, char** argv) : TApplication(GetProductCode(), argc, argv), m_ticks(&SystemTicks) {
  g_app = this;
  // The log outlives the application object, so a new one has to empty it or its steps would
  // follow those of the last.
  StepLog().clear();
  for (int i = 0; i < argc; ++i) {
    const CStringW argument = CStringW::FromStdUtf8(argv[i] != nullptr ? argv[i] : "");
    // Fields count from 1, so argument 0 is in field 1. For "prog -cmd_exit=1 a" the fields 1 to 3
    // are filled, m_options gets cmd_exit with 1, and m_files gets "a".
    m_arguments.SetField(i + 1, argument);
    if (i == 0) {
      // Argument 0 is kept as the program's path, from which GetProgramFolder works, and is never
      // read as an option or a file.
      m_programPath = argument;
      continue;
    }
    // "-key=value" is an option, anything else a file to open; read as the
    // command language reads them (shell/CommandText.h).
    if (CommandOption option; ReadCommandArgument(argument, option)) {
      m_options.emplace_back(option.key, option.value);
    } else {
      m_files.push_back(argument);
    }
  }
}

Pr2App::~Pr2App() {
  // The main window goes first: its clean-up still reads the settings.
  SetMainWindow(nullptr);
  m_dialogs.reset();
  Step("portal deleted");
  m_portal.reset();
  // The flag is set only when CreateAppGlobals succeeded, so an object destroyed without a
  // completed InitInstance does not tear down what was never made.
  if (m_globals) {
    Step("application objects destroyed");
    DestroyAppGlobals();
    m_globals = false;
  }
  RemoveDrawingResourceMakers();
  // Another shell may have been installed since; it is left alone. The same test guards the
  // application object below and g_app at the end.
  if (GetDocumentManagerShell() == &DocumentShell()) SetDocumentManagerShell(nullptr);
  if (GetAppObject() == this) SetAppObject(nullptr);
  if (m_baseLibrary) {
    Step("base library shut down");
    ShutdownBaseLibrary();
  }
  // The printer came from the create hook, so it is handed back to the destroy hook and not
  // deleted here.
  if (m_printer != nullptr && Installed<AppPrinterHooks>::Get().destroy != nullptr) Installed<AppPrinterHooks>::Get().destroy(m_printer);
  m_printer = nullptr;
  ReleaseAppHelp();
  m_markers.clear();
  if (g_app == this) g_app = nullptr;
}

// The key is compared exactly, and the first match wins when an option is given twice. An empty
// result does not tell a missing option from one with an empty value.
CStringW Pr2App::GetOption(const CStringW& key) const {
  for (const auto& [name, value] : m_options) {
    if (name == key) return value;
  }
  return CStringW();
}

CStringW Pr2App::GetProgramFolder(int kind) const { return GetProgramFolderPath(kind, m_programPath); }

bool Pr2App::Find(OWL::TEventInfo& info) {
  // Built once, at the first event. Events not listed here go on to the toolkit's own table.
  static const OWL::TResponseTable table{
      OWL::EnablerEntry(CommandIds::kExit, &Pr2App::CeExit),
      OWL::CommandEntry(CommandIds::kExit, &Pr2App::CmExit),
      OWL::EnablerEntry(CommandIds::kAbout, &Pr2App::CeAbout),
      OWL::CommandEntry(CommandIds::kAbout, &Pr2App::CmAbout),
      OWL::CommandEntry(CommandIds::kHelpIndex, &Pr2App::CmHelpIndex),
      OWL::CommandEntry(CommandIds::kHomePage, &Pr2App::CmHomePage),
      OWL::CommandEntry(CommandIds::kOnlineSupport, &Pr2App::CmOnlineSupport),
      OWL::CommandEntry(CommandIds::kCheckForUpdates, &Pr2App::CmCheckUpdates),
      OWL::CommandEntry(CommandIds::kPrinterSetup, &Pr2App::CmPrinterSetup),
      OWL::CommandEntry(CommandIds::kNextWindow, &Pr2App::CmNextWindow),
      OWL::CommandEntry(CommandIds::kPreviousWindow, &Pr2App::CmPreviousWindow),
  };
  return SearchTable(table, info) || TApplication::Find(info);
}

// --- Start-up ---

void Pr2App::InitInstance() {
  InitBaseLibrary(nullptr);
  m_baseLibrary = true;
  Step("base library");
  // Modules are only loaded here; the language itself can be chosen only after the settings exist,
  // a few steps further down.
  GetLangMgr()->SetFolderAndLoad(GetProgramFolder(ProgramFolder::kLanguages).ToStdUtf8());
  Step("language modules");
  SetAppObject(this);
  InstallDrawingResourceMakers();
  // The settings used from the next steps on belong to these objects, so nothing that reads them
  // may move above this line.
  m_globals = CreateAppGlobals();
  SetDocumentManagerShell(&DocumentShell());
  Step("application objects");
  ImpostazioniProgramma* settings = GetProgramSettings();
  GetLangMgr()->SetCurrentLanguage(static_cast<unsigned>(settings->LangIDProgram));
  Step("program language");
  // InitMainWindow gives this name to the frame, so it must be set before the base class's
  // InitInstance below creates the window.
  SetName(GetProgramName());
  Step("program name");
  if (ProgramPortalMaker* maker = Installed<ProgramPortalMaker>::GetInstalled()) m_portal = maker();
  Step("portal");
  TApplication::InitInstance();
  // The engine's questions and the message dialog, over the main window.
  m_dialogs = std::make_unique<ShellDialogsScope>();
  Step("main window shown");
  ShBaseClient* client = GetShBaseClient();
  if (client != nullptr) client->CreateMessageWindow();
  Step("messages window");
  if (OWL::TWindow* main = GetMainWindow()) main->DragAcceptFiles(true);
  Step("drop target");
  const CStringW exitOption = GetOption(CStringW(u"cmd_exit"));
  // "cmd_exit=0" counts as not given; any other text, such as "1", asks the program to end after
  // the command. OpenStartupFiles makes the same test and the two must agree.
  const bool exitAfterCommand = exitOption.HasText() && !(exitOption == u"0");
  // The question is modal and would hold up a run meant to end by itself, so it is left out then,
  // and also when there is no language folder.
  if (IsFolder(GetProgramFolder(ProgramFolder::kLanguages)) && !exitAfterCommand) ChooseProgramLanguage();
  // The command and the files are not handled here: the 100 ms timer lets start-up return to the
  // message loop first.
  if (client != nullptr) client->SetTimer(kTimerStart, 100);
  Step("start timer");
}

// False covers several cases: no settings, question not due, cancelled, or the language already in
// use confirmed. None of them changes anything.
bool Pr2App::ChooseProgramLanguage() {
  ImpostazioniProgramma* settings = GetProgramSettings();
  if (settings == nullptr) return false;
  LangMgr* manager = GetLangMgr();
  if (!ShouldAskProgramLanguage(*manager, settings->ProgramVersionStarted,
                                static_cast<unsigned>(settings->LangIDProgram)))
    return false;
  Step("language question");
  DlgInputBoxLista dialog(GetMainWindow(), GetResString(StringIds::kSelectProgramLanguage));
  dialog.SetHelpTopic(kHelpProgramLanguage);
  ListaContCampo& list = dialog.GetList();
  BuildLanguageList(list, manager->GetDefaultLanguage(), 0, true);
  list.SortByField(true);
  LanguageQuestionAnswerer* answerer = Installed<LanguageQuestionAnswerer>::GetInstalled();
  // Both ways give a dialog result, so the checks below apply equally to an installed answerer and
  // to a user.
  const int answer = answerer != nullptr ? answerer(dialog) : dialog.Execute();
  if (answer != IDOK) return false;
  // Only a language of the list is taken.
  const int32_t position = list.FindByField(ListaContCampo::kChoiceKey, dialog.GetChosenKey());
  if (position < 0) return false;
  const int32_t chosen = list.GetInt(position);
  if (chosen == settings->LangIDProgram) return false;
  // Changed in memory only; the value reaches the disk with the next Save, at the latest in
  // TermInstance.
  settings->LangIDProgram = chosen;
  manager->SetCurrentLanguage(static_cast<unsigned>(chosen));
  if (ShBaseFrame* frame = GetShBaseFrame()) frame->RefreshLanguage();
  return true;
}

void Pr2App::InitMainWindow() {
  const int show = GetCmdShow();
  const bool minimizedOrHidden = show == SW_HIDE || show == SW_SHOWMINIMIZED || show == SW_MINIMIZE ||
                                 show == SW_SHOWMINNOACTIVE;
  // A request to start minimized or hidden wins over the stored maximized state.
  if (!minimizedOrHidden && GetProgramSettings()->MainWindow.maximized) SetCmdShow(SW_SHOWMAXIMIZED);
  // The client comes first because the frame is built around it and takes it in its constructor.
  auto* client = new ShBaseClient();
  SetMdiClientWindow(client);
  auto* frame = new ShBaseFrame(GetName(), client);
  frame->SetIcon(MainWindowIds::kIconFrame);
  frame->CreateDecorations();
  SetMainWindow(frame);
  Step("main window");
  CreateInstanceMutex();
  Step("running markers");
}

// Two markers, one under the product code and one with "Global-" before it. They are held until
// the destructor clears the list, so they last as long as the application object.
void Pr2App::CreateInstanceMutex() {
  const std::string code = GetProductCode().ToStdUtf8();
  m_markers.push_back(std::make_unique<sys::RunningMarker>(code));
  m_markers.push_back(std::make_unique<sys::RunningMarker>("Global-" + code));
}

bool Pr2App::OpenStartupFiles() {
  // Runs first in both cases: with cmd_exit the command is all that is done, otherwise files open
  // after it.
  RunCommandLineCommand();
  const CStringW exitOption = GetOption(CStringW(u"cmd_exit"));
  OWL::TWindow* main = GetMainWindow();
  if (main != nullptr && exitOption.HasText() && !(exitOption == u"0")) {
    // Closing the documents without questions first keeps the frame's close check from stopping at
    // a changed file with nobody there to answer.
    if (ListaCartelle* documents = GetListaCartelle()) documents->CloseAllWithoutAsking();
    // Posted, not sent, so the window closes only after this method has returned true to its
    // caller.
    main->PostMessage(WM_CLOSE);
    Step("closing after the command");
    return true;
  }
  ShBaseClient* client = GetShBaseClient();
  // Leftover copies are settled before the named files open, so the user decides about a copy
  // before working on its book again.
  OfferAutoBackupCopies();
  ListaCartelle* documents = GetListaCartelle();
  for (const CStringW& file : m_files) {
    if (client == nullptr) break;
    const CStringW path = GetFullPath(file);
    // A file that is not there is said in the messages window; the others
    // named still open.
    if (!FileExists(path)) {
      GetMsgMgr()->AddMsgIdItemOnly(path, StringIds::kMsgFileNotFound);
      continue;
    }
    // Opened from the command line, the book is among the recent files at
    // once: a program that does not end normally still leaves it there.
    if (client->OpenFile(path) != nullptr && documents != nullptr) {
      documents->AddRecentFile(ImpostazioniProgramma::kRecentFiles, path);
      GetProgramSettings()->Save();
    }
  }
  Step("start-up files");
  return false;
}

void Pr2App::OfferAutoBackupCopies() {
  IUserDialogs* dialogs = GetUserDialogs();
  ImpostazioniProgramma* settings = GetProgramSettings();
  ShBaseClient* client = GetShBaseClient();
  // Without someone to answer, the copies stay as they are and remain to be offered at a later
  // start.
  if (dialogs == nullptr || dialogs->IsUnattended() || settings == nullptr || client == nullptr) return;
  const std::vector<AutoBackupCopy> copies = FindLeftAutoBackupCopies(*settings);
  for (const AutoBackupCopy& left : copies) {
    CStringW text = GetResString(StringIds::kAskAutoBackupCopy);
    text.ReplaceAll(CStringW(u"@1"), left.copy);
    // Some copies have no known book; a fixed text then stands in the question in place of the
    // path.
    text.ReplaceAll(CStringW(u"@2"), left.book.HasText() ? left.book : GetResString(StringIds::kAutoBackupCopyNoBook));
    const int answer = dialogs->MessageBox(text, GetProgramName(), MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDYES) {
      // The copy is taken off the settings' record before it opens as an ordinary file, so that
      // the record no longer lists it as left over.
      ForgetAutoBackupCopy(*settings, left.copy);
      client->OpenFile(left.copy);
    } else if (answer == IDNO) {
      if (!DiscardAutoBackupCopy(*settings, left.copy))
        GetMsgMgr()->AddMsgIdItemOnly(left.copy, StringIds::kAutoBackupCopyNotDeleted);
    } else {
      // Cancel, which is also what closing the box gives, takes the path that deletes nothing. The
      // new path is reported so the user can find the copy; an empty one means the move failed.
      const CStringW aside = SetAsideAutoBackupCopy(*settings, left.copy);
      if (aside.IsEmpty())
        GetMsgMgr()->AddMsgIdItemOnly(left.copy, StringIds::kAutoBackupCopyNotSetAside);
      else
        GetMsgMgr()->AddMsgIdItemOnly(aside, StringIds::kAutoBackupCopySetAside);
    }
  }
  // One write after the loop covers all the answers.
  settings->Save();
  Step("automatic copies offered");
}

void Pr2App::RunCommandLineCommand() {
  const CStringW command = GetOption(CStringW(u"cmd"));
  if (command.IsEmpty()) return;
  CommandLineRunner* runner = Installed<CommandLineRunner>::GetInstalled();
  // With no command language installed the command counts as done, with status 0. TermInstance
  // turns any other status into the program's exit code.
  m_exitStatus = runner != nullptr ? runner(command, m_options) : 0;
  Step("command");
}

int Pr2App::TermInstance(int status) {
  if (ImpostazioniProgramma* settings = GetProgramSettings(); settings != nullptr && m_globals) {
    settings->Save();
    Step("settings written");
  }
  const int result = TApplication::TermInstance(status);
  // A failed command decides the exit code: with command status 3 and toolkit result 0 the program
  // returns 3. With command status 0 the toolkit's result stands.
  return m_exitStatus != 0 ? m_exitStatus : result;
}

// --- Commands ---

void Pr2App::CeExit(OWL::TCommandEnabler& ce) {
  // Exit is enabled afresh when its menu opens, which makes this the moment to rebuild the files
  // before it. An enabler that is not for a menu item carries no menu, so the cast fails and
  // nothing is rebuilt.
  if (auto* item = dynamic_cast<OWL::TMenuItemEnabler*>(&ce)) RebuildRecentFilesMenu(item->GetMenu(), *GetProgramSettings());
  ce.Enable(true);
}

void Pr2App::CmExit() {
  // Goes through the window's normal closing, so open files are asked about and the user can still
  // refuse.
  if (OWL::TWindow* main = GetMainWindow()) main->CloseWindow();
}

// The caller owns the dialog and must delete it, as CmAbout does through its unique_ptr.
DlgAboutApplication* Pr2App::CreateAboutBox(bool splash) { return new DlgAboutApplication(GetMainWindow(), splash); }

void Pr2App::CmAbout() {
  std::unique_ptr<DlgAboutApplication> about(CreateAboutBox(false));
  about->Execute();
}

void Pr2App::CmHelpIndex() { ShowAppHelpTopic(0, true); }

void Pr2App::OpenWebPage(const CStringW& pageKey) {
  const CStringW address = BuildRedirectUrl(GetProgramString(kProgramRedirectPage), pageKey);
  OpenWithDesktopOrSay(address);
}

// Makes the printer if there is none yet. True does not mean that a dialog was shown: it is also
// the answer without a printer or a set-up hook.
bool Pr2App::PrinterSetup(OWL::TWindow* parent) {
  PrinterN* printer = GetPrinter(false);
  if (printer != nullptr && Installed<AppPrinterHooks>::Get().setup != nullptr) Installed<AppPrinterHooks>::Get().setup(printer, parent);
  return true;
}

void Pr2App::CmPrinterSetup() { PrinterSetup(GetMainWindow()); }

namespace {

void BringDataWindowToTop(bool forward) {
  OWL::TWindow* window = GetDataWindows()->GetNextDataWindow(forward);
  ShBaseClient* client = GetShBaseClient();
  if (window == nullptr || client == nullptr) return;
  // A data window sits inside an MDI child, and it is the child that the client can activate. A
  // window with another kind of parent is left where it is.
  if (auto* child = dynamic_cast<OWL::TMDIChild*>(window->GetParentO())) client->ActivateChild(child);
}

}  // namespace

void Pr2App::CmNextWindow() { BringDataWindowToTop(true); }
void Pr2App::CmPreviousWindow() { BringDataWindowToTop(false); }

// --- Busy mark, printer, settings changes ---

void Pr2App::SetBusy(bool busy) { m_busyMark = busy ? std::max<uint32_t>(1, m_ticks()) : 0; }

bool Pr2App::IsBusy() {
  // Zero means not busy, which is why SetBusy stores at least 1 even when the clock reads 0.
  if (m_busyMark == 0) return false;
  const uint32_t now = m_ticks();
  // A mark set at 10000 still holds at 14000 and is dropped at 14001. A clock below the mark has
  // wrapped around, and the mark is dropped then too, so it cannot stay on for weeks.
  if (now >= m_busyMark && now - m_busyMark <= kBusyWindow) return true;
  m_busyMark = 0;
  return false;
}

// The printer is made on first use and kept. Recreating destroys the old one, so callers should
// not hold the pointer across a call with true.
PrinterN* Pr2App::GetPrinter(bool recreate) {
  if (recreate && m_printer != nullptr && Installed<AppPrinterHooks>::Get().destroy != nullptr) {
    Installed<AppPrinterHooks>::Get().destroy(m_printer);
    m_printer = nullptr;
  }
  if (m_printer == nullptr && Installed<AppPrinterHooks>::Get().create != nullptr) m_printer = Installed<AppPrinterHooks>::Get().create();
  return m_printer;
}

bool Pr2App::GetPrinterNames(CStringW& deviceName, CStringW& portName) {
  PrinterN* printer = GetPrinter(false);
  if (printer == nullptr || Installed<AppPrinterHooks>::Get().names == nullptr) return false;
  // The hook insists on filling in the driver, which this interface does not pass on.
  CStringW driver;
  return Installed<AppPrinterHooks>::Get().names(printer, deviceName, driver, portName);
}

void Pr2App::SettingChanged(const CStringW& section) {
  if (section == u"intl") {
    // The locale is loaded before the documents are refreshed, or they would be drawn with the old
    // formats.
    if (LocaleInfo* locale = GetAppLocaleInfo()) locale->Load();
    if (ListaCartelle* documents = GetListaCartelle()) documents->RefreshAllDocuments();
  } else if (section == u"windows" && m_printer != nullptr) {
    // Only a printer already made is compared; one made later is created fresh anyway. An entry
    // that cannot be read counts as different, so the printer is made again then as well.
    if (!PrinterIsTheDefault()) GetPrinter(true);
  }
}

// True when the default printer entry was read and names the printer's own
// device, driver and port.
bool Pr2App::PrinterIsTheDefault() {
  CStringW entry;
  if (Installed<AppPrinterHooks>::Get().defaultEntry == nullptr || !Installed<AppPrinterHooks>::Get().defaultEntry(entry)) return false;
  CStringW device, driver, port;
  if (Installed<AppPrinterHooks>::Get().names == nullptr || !Installed<AppPrinterHooks>::Get().names(m_printer, device, driver, port) || !device.HasText()) {
    return false;
  }
  // "device,driver,port": the port is whatever follows the second comma.
  const std::u16string text(entry.GetRawBuffer(), entry.GetLength());
  const size_t first = text.find(u',');
  // "A,B,C,D" gives device "A", driver "B" and port "C,D". "A,B" has no second comma, so the
  // driver runs to the end and the port is empty. Without a comma the whole text is the device.
  const size_t second = first == std::u16string::npos ? first : text.find(u',', first + 1);
  const std::u16string entryDevice = text.substr(0, first);
  const std::u16string entryDriver = first == std::u16string::npos ? u"" : text.substr(first + 1, second - first - 1);
  const std::u16string entryPort = second == std::u16string::npos ? u"" : text.substr(second + 1);
  // Compares by length and exact characters, so a difference in case alone makes the printer count
  // as another one.
  auto same = [](const std::u16string& a, const CStringW& b) { return a == std::u16string(b.GetRawBuffer(), b.GetLength()); };
  return same(entryDevice, device) && same(entryDriver, driver) && same(entryPort, port);
}
