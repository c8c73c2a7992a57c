#include "shell/ui/ShBaseClient.h"

#include <algorithm>

#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "shell/AppGlobals.h"
#include "foundation/FilePaths.h"
#include "foundation/ProgramIdentity.h"
#include "document/ParamShowDataUnit.h"
#include "document/QulDataUnit.h"
#include "platform/owl/NestedLoop.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TDC.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/MsgMgr.h"
#include "shell/CommandIds.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/VersionCheck.h"
#include "shell/ui/DlgAboutApplication.h"
#include "shell/ui/MainWindowIds.h"
#include "shell/ui/MsgWin.h"
#include "shell/ui/Pr2App.h"
#include "shell/ui/ShBaseFrame.h"
#include "shell/ui/pr2MDIChild.h"

using namespace MainWindowIds;

namespace {

// Set by the constructor and cleared by the destructor; it doesn't own the client, and callers
// must expect null.
ShBaseClient* g_client = nullptr;
// Set while OpenFile works, so a second call that arrives meanwhile returns null instead of
// starting another opening.
bool g_openingFile = false;
// Set while an answer is handled. The question box runs its own message loop, so a second answer
// could otherwise open a second box.
bool g_versionAnswerRunning = false;

// A document window until the grid's data windows are installed: the file's
// title and the names of its tables.
class PlainDocumentWindow : public OWL::TWindow {
 public:
  // The file is borrowed and read at each paint, so the window must be closed before the file goes
  // away; CloseWindowsOfFile does that.
  PlainDocumentWindow(QulCartella* file) : TWindow(nullptr), m_file(file) {}
  QulCartella* GetFile() const { return m_file; }

 protected:
  void Paint(OWL::TDC& dc, bool, OWL::TRect&) override {
    dc.FillSolidRect(GetClientRect(), OWL::GetSysColor(COLOR_WINDOW));
    dc.SetTextColor(OWL::GetSysColor(COLOR_WINDOWTEXT));
    dc.SetBkMode(TRANSPARENT);
    int y = 8;
    // The row step is the text height plus 2 pixels. With a step of 18 the title stands at y = 8
    // and the first table name at 8 + 36 = 44, one blank row below.
    const int line = dc.GetTextExtent(CStringW(u"Ag")).cy + 2;
    dc.TextOut(8, y, m_file->GetWindowTitle());
    y += 2 * line;
    for (const auto& unit : m_file->GetUnits()) {
      // A hidden table takes no row, so the list has no gaps.
      if (!unit->IsShown()) continue;
      dc.TextOut(16, y, unit->GetName());
      y += line;
    }
  }

 private:
  QulCartella* m_file;
};

// Keeps no list of its own: each query walks the client's document children, which is why
// RegisterDataWindow has nothing to do.
class PlainDataWindows : public IDataWindows {
 public:
  OWL::TWindow* CreateDataWindow(QulCartella* file) override { return new PlainDocumentWindow(file); }
  void ShowDataUnit(OWL::TWindow* window, const ParamShowDataUnit&) override {
    if (window != nullptr) window->Invalidate();
  }
  OWL::TWindow* FindDataWindow(const QulDataUnit* unit) override {
    ListaCartelle* documents = GetListaCartelle();
    // Goes from the table to its book and then to the book's window, as one window stands for all
    // tables of a book. An unknown table ends as null through the null check of
    // FindDataWindowOfFile.
    return documents != nullptr ? FindDataWindowOfFile(documents->FindDocumentOfUnit(unit)) : nullptr;
  }
  OWL::TWindow* FindDataWindowOfFile(const QulCartella* file) override {
    if (file == nullptr) return nullptr;
    for (PlainDocumentWindow* window : Windows()) {
      if (window->GetFile() == file) return window;
    }
    return nullptr;
  }
  OWL::TWindow* GetActiveDataWindow() override {
    ShBaseClient* client = GetShBaseClient();
    OWL::TMDIChild* child = client != nullptr ? client->GetActiveMDIChild() : nullptr;
    // The active child may be hidden, which counts as no active window. The cast below also gives
    // null when the start page or the messages window is active.
    if (child == nullptr || !child->IsWindowVisible()) return nullptr;
    return dynamic_cast<PlainDocumentWindow*>(child->GetClientWindow());
  }
  int CountDataWindows() override { return static_cast<int>(Windows().size()); }
  OWL::TWindow* GetNextDataWindow(bool forward) override {
    std::vector<PlainDocumentWindow*> windows = Windows();
    if (windows.empty()) return nullptr;
    OWL::TWindow* active = GetActiveDataWindow();
    auto at = std::find(windows.begin(), windows.end(), active);
    // With no data window active there is no position to move from, so both directions begin at
    // the first one.
    if (at == windows.end()) return windows.front();
    size_t index = static_cast<size_t>(at - windows.begin());
    // The size is added before subtracting because the index is unsigned. With three windows,
    // going back from index 0 gives (0 + 3 - 1) % 3 = 2, the last one.
    index = forward ? (index + 1) % windows.size() : (index + windows.size() - 1) % windows.size();
    return windows[index];
  }
  void RegisterDataWindow(OWL::TWindow*, QulCartella*) override {}
  void CloseWindowsOfFile(QulCartella* file) override {
    ShBaseClient* client = GetShBaseClient();
    if (client == nullptr) return;
    // GetDocumentChildren returns a separate vector, so destroying a child doesn't disturb this
    // loop.
    for (pr2MDIChild* child : client->GetDocumentChildren()) {
      auto* window = dynamic_cast<PlainDocumentWindow*>(child->GetClientWindow());
      if (window != nullptr && window->GetFile() == file) child->DestroyAndDelete();
    }
  }

 private:
  // The document windows in creation order.
  static std::vector<PlainDocumentWindow*> Windows() {
    std::vector<PlainDocumentWindow*> windows;
    ShBaseClient* client = GetShBaseClient();
    if (client == nullptr) return windows;
    for (pr2MDIChild* child : client->GetDocumentChildren()) {
      if (auto* window = dynamic_cast<PlainDocumentWindow*>(child->GetClientWindow())) windows.push_back(window);
    }
    // The client's list is taken as newest first; reversing it gives the order that
    // GetNextDataWindow steps through.
    std::reverse(windows.begin(), windows.end());
    return windows;
  }
};

}  // namespace

template <>
IDataWindows& DefaultInstalled<IDataWindows>() {
  // Built at the first request and kept until the program ends, so the returned reference stays
  // valid.
  static PlainDataWindows plain;
  return plain;
}

// The address of a reference, so callers needn't test for null. The installed object is looked up
// at every call, so a later installation takes effect at once.
IDataWindows* GetDataWindows() { return &Installed<IDataWindows>::Get(); }

ShBaseClient* GetShBaseClient() { return g_client; }

namespace {

// The placement of the frame of the file's table window, for its save: a
// new book has no placement records yet, and every book keeps its own.
bool PlacementOfFileWindow(const QulCartella& file, DocWindowPlacement& placement) {
  // On every false return the placement is left untouched.
  if (g_client == nullptr) return false;
  OWL::TWindow* window = GetDataWindows()->FindDataWindowOfFile(&file);
  auto* child = window != nullptr ? dynamic_cast<OWL::TMDIChild*>(window->GetParentO()) : nullptr;
  if (child == nullptr || !child->IsWindow()) return false;
  // Minimized is tested first, so a child that reports both states is stored as minimized.
  placement.showState = child->IsIconic()      ? DocWindowPlacement::kShowMinimized
                        : child->IsMaximized() ? DocWindowPlacement::kShowMaximized
                                               : DocWindowPlacement::kShowNormal;
  // The restored rectangle, not the current one: a maximized or minimized window thus keeps its
  // normal position for the next opening.
  const OWL::TRect rect = child->GetRestoredRect();
  placement.left = rect.left;
  placement.top = rect.top;
  placement.right = rect.right;
  placement.bottom = rect.bottom;
  return true;
}

}  // namespace

// --- The client ---

ShBaseClient::ShBaseClient() : TMDIClient(nullptr) {
  g_client = this;
  // Lets the saving code ask for a window's placement without knowing this class; the destructor
  // withdraws it.
  Installed<ActiveWindowPlacementProvider>::Install(&PlacementOfFileWindow);
  DragAcceptFiles(true);
}

ShBaseClient::~ShBaseClient() {
  if (g_client == this) g_client = nullptr;
  // Withdraws only this function; a provider installed by someone else stays in place.
  if (Installed<ActiveWindowPlacementProvider>::GetInstalled() == &PlacementOfFileWindow) {
    Installed<ActiveWindowPlacementProvider>::Install(nullptr);
  }
}

bool ShBaseClient::Find(OWL::TEventInfo& info) {
  // Built once for all calls. The five recent-file commands have consecutive ids and a handler
  // each. WM_USER is the message that EvTimer names in its version request, so the two must stay
  // the same. Whatever isn't listed goes on to TMDIClient::Find.
  static const OWL::TResponseTable table{
      OWL::CommandEntry(CommandIds::kNew, &ShBaseClient::CmNewFile),
      OWL::CommandEntry(CommandIds::kOpen, &ShBaseClient::CmOpenFile),
      OWL::CommandEntry(CommandIds::kCloseAll, &ShBaseClient::CmCloseAll),
      OWL::CommandEntry(CommandIds::kSaveAll, &ShBaseClient::CmSaveAll),
      OWL::EnablerEntry(CommandIds::kSaveAll, &ShBaseClient::CeSaveAll),
      OWL::CommandEntry(CommandIds::kRecentFileFirst, &ShBaseClient::CmRecentFile1),
      OWL::CommandEntry(CommandIds::kRecentFileFirst + 1, &ShBaseClient::CmRecentFile2),
      OWL::CommandEntry(CommandIds::kRecentFileFirst + 2, &ShBaseClient::CmRecentFile3),
      OWL::CommandEntry(CommandIds::kRecentFileFirst + 3, &ShBaseClient::CmRecentFile4),
      OWL::CommandEntry(CommandIds::kRecentFileFirst + 4, &ShBaseClient::CmRecentFile5),
      OWL::CommandEntry(CommandIds::kProgramOptions, &ShBaseClient::CmProgramOptions),
      OWL::EnablerEntry(CommandIds::kProgramOptions, &ShBaseClient::CeProgramOptions),
      OWL::CommandEntry(CommandIds::kWarningMessages, &ShBaseClient::CmWarningMessages),
      OWL::EnablerEntry(CommandIds::kWarningMessages, &ShBaseClient::CeWarningMessages),
      OWL::CommandEntry(CommandIds::kMessageWindow, &ShBaseClient::CmMessageWindow),
      OWL::CommandEntry(CommandIds::kClearMessages, &ShBaseClient::CmClearMessages),
      OWL::CommandEntry(CommandIds::kStartPage, &ShBaseClient::CmStartPage),
      OWL::EnablerEntry(CommandIds::kStartPage, &ShBaseClient::CeStartPage),
      OWL::CommandEntry(CommandIds::kNextWindow, &ShBaseClient::CmNextWindow),
      OWL::CommandEntry(CommandIds::kPreviousWindow, &ShBaseClient::CmPreviousWindow),
      OWL::CommandEntry(CommandIds::kTileHorizontally, &ShBaseClient::CmTileHorizontally),
      OWL::CommandEntry(CommandIds::kCascade, &ShBaseClient::CmCascade),
      OWL::CommandEntry(CommandIds::kArrangeIcons, &ShBaseClient::CmArrangeIcons),
      OWL::MessageEntry(WM_USER, &ShBaseClient::EvVersionAnswer),
      OWL::MessageEntry(WM_DESTROYCLIPBOARD, &ShBaseClient::EvDestroyClipboard),
  };
  return SearchTable(table, info) || TMDIClient::Find(info);
}

// --- Opening and showing files ---

QulCartella* ShBaseClient::OpenFile(const CStringW& fileName) {
  ListaCartelle* documents = GetListaCartelle();
  // Refuses while an opening is under way, whether started here or in the document list; null
  // therefore means refused as well as failed.
  if (g_openingFile || documents == nullptr || documents->IsOpenInProgress()) return nullptr;
  g_openingFile = true;
  bool alreadyOpen = false;
  QulCartella* file = documents->OpenFile(fileName, CStringW(), alreadyOpen, true);
  // Also right for a book that was open already: ShowDocument finds its window and brings it up
  // instead of making a second one. The guard flag still covers this step.
  if (file != nullptr) ShowDocument(file, true);
  g_openingFile = false;
  return file;
}

bool ShBaseClient::ShowDocument(QulCartella* file, bool activate) {
  if (file == nullptr) return false;
  IDataWindows* windows = GetDataWindows();
  if (OWL::TWindow* window = windows->FindDataWindowOfFile(file)) {
    ParamShowDataUnit params;
    params.activate = activate;
    windows->ShowDataUnit(window, params);
    if (activate) {
      // The data window is the client of an MDI child, and it is that parent frame that has to be
      // activated.
      if (auto* child = dynamic_cast<OWL::TMDIChild*>(window->GetParentO())) ActivateChild(child);
    }
    return true;
  }
  ShowTable(file, activate);
  return true;
}

namespace {

int PlacementValue(const QulCartella& file, const char16_t* key) {
  return file.GetPropertyInt(CStringW(u"MAINWINDOW"), CStringW(u"PLACEMENT"), CStringW(key));
}

}  // namespace

OWL::TWindow* ShBaseClient::ShowTable(QulCartella* file, bool activate) {
  if (file == nullptr) return nullptr;
  IDataWindows* windows = GetDataWindows();
  // Remembered before the new child exists, because creating and showing one can change which
  // child is active.
  OWL::TMDIChild* previous = GetActiveMDIChild();
  const bool previousMaximized = previous != nullptr && previous->IsWindowVisible() && previous->IsMaximized();
  OWL::TWindow* dataWindow = windows->CreateDataWindow(file);
  auto* child = new pr2MDIChild(*this, file->GetWindowTitle(), dataWindow);
  // The new window follows the state of the active one, so opening a book doesn't break up a
  // maximized view.
  bool maximized = previousMaximized;
  if (windows->GetActiveDataWindow() == nullptr) {
    // The first document window takes the file's saved placement.
    if (PlacementValue(*file, u"IsMaximized") != 0 && windows->CountDataWindows() == 0) maximized = true;
    const OWL::TRect saved(PlacementValue(*file, u"PosLeft"), PlacementValue(*file, u"PosTop"),
                           PlacementValue(*file, u"PosRight"), PlacementValue(*file, u"PosBottom"));
    const OWL::TRect area = GetClientRect();
    // The saved rectangle is used only if it isn't empty and lies wholly in the client area. In an
    // area of 1000 by 700, the corners (100, 50) and (900, 650) give position 100, 50 and size 800
    // by 600; a right edge of 1100 is refused and the default placement stays.
    if ((saved.left != 0 || saved.right != 0) && saved.Width() > 0 && saved.Height() > 0 && saved.left >= 0 &&
        saved.top >= 0 && saved.right <= area.right && saved.bottom <= area.bottom) {
      child->Attr.X = saved.left;
      child->Attr.Y = saved.top;
      child->Attr.W = saved.Width();
      child->Attr.H = saved.Height();
    }
  }
  // A book opened in the background is created invisible, so that it can be shown below without
  // activation. A maximized one isn't hidden.
  const bool hidden = !activate && !maximized;
  if (hidden) child->Attr.Style &= ~WS_VISIBLE;
  child->Create();
  if (maximized) child->Maximize();
  if (activate) {
    ActivateChild(child);
  } else if (hidden) {
    child->ShowWindow(SW_SHOWNOACTIVATE);
    // Gives activation and keyboard focus back to the window the user was working in.
    if (previous != nullptr && previous->IsWindow()) {
      ActivateChild(previous);
      if (previous->GetClientWindow() != nullptr) previous->GetClientWindow()->SetFocus();
    }
  }
  // Registered once the child window exists and before the first ShowDataUnit, so an
  // implementation that keeps a list knows the window by then.
  windows->RegisterDataWindow(dataWindow, file);
  ParamShowDataUnit params;
  params.activate = activate;
  windows->ShowDataUnit(dataWindow, params);
  file->RefreshComputedData();
  return dataWindow;
}

void ShBaseClient::OpenRecentFile(int n) {
  ImpostazioniProgramma* settings = GetProgramSettings();
  const CStringW name = settings->GetRecentFile(ImpostazioniProgramma::kRecentFiles, n);
  // An empty name means there is no entry at that position.
  if (name.IsEmpty()) return;
  if (FileExists(name)) {
    OpenFile(name);
    return;
  }
  // Only a file missing from disk loses its entry; one that exists but fails to open stays in the
  // list. The refresh comes after the removal, so that the displayed list matches the settings.
  GetMsgMgr()->AddMsgIdItem(nullptr, name, StringIds::kMsgFileNotFound);
  settings->RemoveRecentFile(ImpostazioniProgramma::kRecentFiles, name);
  GetDocumentManagerShell()->RefreshRecentFiles();
}

int ShBaseClient::MessageBox(const CStringW& text, const CStringW& caption, unsigned type) {
  return GetUserDialogs()->MessageBox(text, caption, type);
}

std::vector<pr2MDIChild*> ShBaseClient::GetDocumentChildren() const {
  std::vector<pr2MDIChild*> children;
  for (OWL::TMDIChild* child : GetMDIChildren()) {
    auto* own = dynamic_cast<pr2MDIChild*>(child);
    // The messages window and the start page have the same child type as the books, so the type
    // test alone would let them count as documents.
    if (own != nullptr && own != m_messagesChild && own != m_startPageChild) children.push_back(own);
  }
  return children;
}

// --- The messages window and the start page ---

void ShBaseClient::CreateMessageWindow() {
  if (m_messages != nullptr) return;
  OWL::TMDIChild* active = GetActiveMDIChild();
  // Read before the new child is created, while the active child is still the user's own.
  const bool maximized = active != nullptr && active->IsWindowVisible() && active->IsMaximized();
  m_messages = new MsgWin(nullptr);
  m_messagesChild = new pr2MDIChild(*this, GetResString(StringIds::kMessagesTitle), m_messages);
  m_messagesChild->Attr.Style &= ~WS_VISIBLE;
  m_messagesChild->Create();
  if (maximized) {
    m_messagesChild->Maximize();
    // Maximizing also shows a window, so the child is hidden again until the user asks for it.
    m_messagesChild->ShowWindow(SW_HIDE);
  }
  AttachMessageWindow(m_messages);
}

void ShBaseClient::CreateStartPage() {
  StartPageMaker* maker = Installed<StartPageMaker>::GetInstalled();
  // Without an installed maker there is no start page; the members stay null, CeStartPage disables
  // the command and ShowStartPage does nothing.
  if (m_startPage != nullptr || maker == nullptr) return;
  m_startPage = maker();
  if (m_startPage == nullptr) return;
  m_startPageChild = new pr2MDIChild(*this, GetResString(StringIds::kStartPageTitle), m_startPage);
  m_startPageChild->Attr.Style &= ~WS_VISIBLE;
  m_startPageChild->Create();
}

void ShBaseClient::ShowStartPage() {
  if (m_startPageChild == nullptr) return;
  ListaCartelle* documents = GetListaCartelle();
  OWL::TMDIChild* previous = GetActiveMDIChild();
  // With no book open the page takes the whole area and the activation; otherwise it appears
  // without keeping the activation from the open window.
  if (documents == nullptr || documents->GetCount() == 0) {
    m_startPageChild->Maximize();
    ActivateChild(m_startPageChild);
    return;
  }
  // Takes over the maximized state of the active child, so the page fits the current view.
  if (previous != nullptr && previous->IsWindowVisible() && previous->IsMaximized()) {
    m_startPageChild->Maximize();
  } else {
    m_startPageChild->ShowWindow(SW_SHOWNOACTIVATE);
  }
  if (previous != nullptr && previous != m_startPageChild) {
    ActivateChild(previous);
    if (previous->GetClientWindow() != nullptr) previous->GetClientWindow()->SetFocus();
    // Shown behind the open books: closing one hands over to another book.
    PutBehind(m_startPageChild);
  }
}

void ShBaseClient::ShowChild(pr2MDIChild* child) {
  if (child == nullptr) return;
  // Restored first, so that a minimized child is open before it gets the activation and the focus.
  child->Restore();
  ActivateChild(child);
  if (child->GetClientWindow() != nullptr) child->GetClientWindow()->SetFocus();
}

// --- Commands ---

void ShBaseClient::CmNewFile() {
  ListaCartelle* documents = GetListaCartelle();
  if (documents == nullptr) return;
  // Goes straight to ShowTable, since a new book has no window to look for; null, with no book
  // made, shows nothing.
  if (QulCartella* file = documents->NewFileCommand()) ShowTable(file, true);
}

void ShBaseClient::CmOpenFile() {
  ListaCartelle* documents = GetListaCartelle();
  if (documents == nullptr) return;
  bool alreadyOpen = false;
  if (QulCartella* file = documents->OpenFileDialog(alreadyOpen, true, CStringW())) ShowDocument(file, true);
}

void ShBaseClient::CmCloseAll() {
  // Inside a running dialog, box or menu the books' code is on the stack:
  // Close all runs at the top level, with its questions.
  if (sys::NestedLoopDepth() > 0) {
    OWL::RunCommandAtTopLevel(this, CommandIds::kCloseAll);
    return;
  }
  if (ListaCartelle* documents = GetListaCartelle()) documents->CloseAll();
}

void ShBaseClient::CmSaveAll() {
  if (ListaCartelle* documents = GetListaCartelle()) documents->SaveAll();
}

void ShBaseClient::CeSaveAll(OWL::TCommandEnabler& ce) {
  ListaCartelle* documents = GetListaCartelle();
  // Available only while at least one book has unsaved changes.
  ce.Enable(documents != nullptr && documents->AnyModified());
}

void ShBaseClient::CmProgramOptions() {
  if (ProgramOptionsRunner* run = Installed<ProgramOptionsRunner>::GetInstalled()) run(this);
}

void ShBaseClient::CeProgramOptions(OWL::TCommandEnabler& ce) { ce.Enable(Installed<ProgramOptionsRunner>::GetInstalled() != nullptr); }

void ShBaseClient::CmWarningMessages() {
  // A toggle: the enabler below shows the same flag as the check mark.
  if (MsgMgr* manager = GetMsgMgr()) manager->showDialog = !manager->showDialog;
}

void ShBaseClient::CeWarningMessages(OWL::TCommandEnabler& ce) {
  MsgMgr* manager = GetMsgMgr();
  ce.Enable(manager != nullptr);
  ce.SetCheck(manager != nullptr && manager->showDialog ? OWL::TCommandEnabler::Checked
                                                        : OWL::TCommandEnabler::Unchecked);
}

void ShBaseClient::CmMessageWindow() {
  ShowChild(m_messagesChild);
  // Comes after ShowChild, which puts the focus on the window itself; this moves it on to the
  // list.
  if (m_messages != nullptr) m_messages->FocusList();
}

void ShBaseClient::CmClearMessages() { GetMsgMgr()->Clear(false); }

void ShBaseClient::CmStartPage() { ShowChild(m_startPageChild); }

void ShBaseClient::CeStartPage(OWL::TCommandEnabler& ce) { ce.Enable(m_startPage != nullptr); }

void ShBaseClient::CmNextWindow() {
  if (Pr2App* app = GetPr2App()) app->HandleCommand(CommandIds::kNextWindow);
}

void ShBaseClient::CmPreviousWindow() {
  if (Pr2App* app = GetPr2App()) app->HandleCommand(CommandIds::kPreviousWindow);
}

bool ShBaseClient::CanClose() {
  ListaCartelle* documents = GetListaCartelle();
  // With no document list nothing can object; otherwise the list decides whether the window may
  // close.
  return documents == nullptr || documents->CanCloseAll();
}

void ShBaseClient::EvDropFiles(OWL::TDropInfo dropInfo) {
  // Opened one after another; a file that can't be opened doesn't stop the rest. DragFinish has to
  // wait until the last name is read, because it frees the drop data.
  for (unsigned i = 0; i < dropInfo.DragQueryFileCount(); ++i) OpenFile(dropInfo.DragQueryFile(i));
  dropInfo.DragFinish();
}

OWL::TResult ShBaseClient::EvDestroyClipboard(OWL::TParam1, OWL::TParam2) {
  // Windows sends this message to the clipboard owner when the clipboard is emptied, so the copied
  // zone no longer matches its content.
  ClearCopyZone();
  return 0;
}

// --- Timers ---

void ShBaseClient::EvTimer(unsigned timerId) {
  switch (timerId) {
    case kTimerStart: {
      // Window timers repeat until killed; killing this one first makes the start-up step run
      // once.
      KillTimer(kTimerStart);
      Pr2App* app = GetPr2App();
      if (app != nullptr && app->OpenStartupFiles()) return;
      CreateStartPage();
      // Start-up shows one or the other: the start page when news are wanted, else the about box
      // as a splash for 2000 ms.
      if (GetProgramSettings()->DownloadNews) {
        ShowStartPage();
      } else if (app != nullptr) {
        // m_splash owns the box, and its reset in the splash timer removes it. If no box was made,
        // that reset has nothing to do.
        m_splash.reset(app->CreateAboutBox(true));
        if (m_splash != nullptr) {
          m_splash->Create();
          m_splash->ShowWindow(SW_SHOW);
          m_splash->UpdateWindow();
        }
        SetTimer(kTimerSplash, 2000);
      }
      // Once a minute for the backup, which repeats, and once after six seconds for the version
      // request, which kills its timer.
      SetTimer(kTimerAutoBackup, 60000);
      SetTimer(kTimerVersion, 6000);
      break;
    }
    case kTimerAutoBackup:
      // The setting is read at each tick, so switching it on or off takes effect without
      // restarting the timer.
      if (GetProgramSettings()->SaveAutomatically) {
        if (ListaCartelle* documents = GetListaCartelle()) documents->AutoBackup();
      }
      break;
    case kTimerSplash:
      m_splash.reset();
      KillTimer(kTimerSplash);
      break;
    case kTimerVersion: {
      KillTimer(kTimerVersion);
      Pr2App* app = GetPr2App();
      if (GetProgramSettings()->CheckForProgramUpdate && app != nullptr && app->GetPortal() != nullptr) {
        // Only starts the request; the answer comes later as WM_USER to this window and is read in
        // OnVersionAnswer.
        app->GetPortal()->RequestVersion(this, WM_USER);
      }
      break;
    }
    default: break;
  }
}

// --- The version check ---

OWL::TResult ShBaseClient::EvVersionAnswer(OWL::TParam1, OWL::TParam2) {
  OnVersionAnswer();
  return 0;
}

void ShBaseClient::OnVersionAnswer() {
  if (g_versionAnswerRunning) return;
  Pr2App* app = GetPr2App();
  if (app == nullptr || app->GetPortal() == nullptr) return;
  g_versionAnswerRunning = true;
  const CStringW offered = app->GetPortal()->GetVersionAnswer();
  ImpostazioniProgramma* settings = GetProgramSettings();
  if (IsVersionToAnnounce(offered, GetCurrentVersionText(), settings->LastNotifiedAppVersion)) {
    // Stored before the question is asked, so answering No also counts as notified. It is written
    // in the form that VersioneProgramma gives it, not as the raw answer.
    settings->LastNotifiedAppVersion = VersioneProgramma(offered).Format();
    if (MessageBox(GetResString(StringIds::kMsgNewVersion), GetResString(StringIds::kProductName), MB_YESNO | MB_ICONQUESTION) == IDYES) {
      app->OpenWebPage(CStringW(u"download"));
    }
  }
  g_versionAnswerRunning = false;
}
