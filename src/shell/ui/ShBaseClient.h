#pragma once
// The main window's MDI client: it hosts the document windows, the hidden
// messages window and the start page, answers the file and window commands
// that need no open file, runs the program's timers (start-up, automatic
// backup, splash, version check) and opens files by name for everyone
// (command line, dropped files, recent files, the command language).
//
// The data windows themselves belong to the grid's user interface, which
// installs IDataWindows; until then a document window is a plain window
// titled with the file.
//
// Timers: 101 start (100 ms, once): the start-up files, then the start page
// or the splash, then the periodic timers; 100 automatic backup (60 s); 102
// end of the splash (2 s, once); 104 version check (6 s, once).
//
// Errors: nothing throws. A second open while one runs is ignored; a recent
// file that no longer exists is reported (3058) and leaves the list.
// Threads: the user-interface thread.

#include <memory>
#include <vector>

#include "platform/owl/TMdi.h"
#include "platform/sys/Installed.h"

class DlgAboutApplication;
class MsgWin;
class ParamShowDataUnit;
class QulCartella;
class QulDataUnit;
class pr2MDIChild;

// What the main window needs of the data windows; the grid's user interface
// installs its implementation (Installed<IDataWindows>).
class IDataWindows {
 public:
  virtual ~IDataWindows() = default;
  // The window that shows a file in a new document child (the child owns it).
  virtual OWL::TWindow* CreateDataWindow(QulCartella* file) = 0;
  // The window, registered, shows the unit at the place given.
  virtual void ShowDataUnit(OWL::TWindow* dataWindow, const ParamShowDataUnit& params) = 0;
  // A data window that shows the unit (or another of the same file); null when none.
  virtual OWL::TWindow* FindDataWindow(const QulDataUnit* unit) = 0;
  virtual OWL::TWindow* FindDataWindowOfFile(const QulCartella* file) = 0;
  // The active data window; null while none is.
  virtual OWL::TWindow* GetActiveDataWindow() = 0;
  virtual int CountDataWindows() = 0;
  // The data window after (or before) the active one; null when none.
  virtual OWL::TWindow* GetNextDataWindow(bool forward) = 0;
  // A new window joined (numbering of the file's windows).
  virtual void RegisterDataWindow(OWL::TWindow* dataWindow, QulCartella* file) = 0;
  // Closes every data window of the file.
  virtual void CloseWindowsOfFile(QulCartella* file) = 0;
};
// The data windows the grid's user interface installs
// (Installed<IDataWindows>; without it plain windows with the file's title).
IDataWindows* GetDataWindows();
template <>
IDataWindows& DefaultInstalled<IDataWindows>();

// The start page's window, made by its module (Installed<StartPageMaker>;
// none: no start page).
using StartPageMaker = OWL::TWindow*();
// The program options dialog over the parent, run by its module
// (Installed<ProgramOptionsRunner>; none: the command stays disabled).
using ProgramOptionsRunner = void(OWL::TWindow* parent);

class ShBaseClient : public OWL::TMDIClient {
 public:
  ShBaseClient();
  ~ShBaseClient() override;

  // Opens the file through the document manager (messages, type check,
  // recent files) and shows it; null when it did not open or while another
  // open runs.
  QulCartella* OpenFile(const CStringW& fileName);
  // Shows the file's current table in its data window, or in a new one.
  bool ShowDocument(QulCartella* file, bool activate);
  // A new document window for the file; null without a file.
  OWL::TWindow* ShowTable(QulCartella* file, bool activate);
  // The n-th recent file (1 = most recent).
  void OpenRecentFile(int n);
  // The program's questions: a message box owned by the client.
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned type);

  void CreateMessageWindow();
  void CreateStartPage();
  void ShowStartPage();
  MsgWin* GetMessageWindow() const { return m_messages; }
  pr2MDIChild* GetMessageChild() const { return m_messagesChild; }
  OWL::TWindow* GetStartPage() const { return m_startPage; }
  pr2MDIChild* GetStartPageChild() const { return m_startPageChild; }
  DlgAboutApplication* GetSplash() const { return m_splash.get(); }
  // The document children (not the messages window nor the start page).
  std::vector<pr2MDIChild*> GetDocumentChildren() const;

  // The version check's answer arrived (WM_USER): announces a newer version.
  void OnVersionAnswer();

  // The timers (public for the application and tests).
  void EvTimer(unsigned timerId) override;

 protected:
  bool Find(OWL::TEventInfo& info) override;
  bool CanClose() override;
  void EvDropFiles(OWL::TDropInfo dropInfo) override;

 private:
  void CmNewFile();
  void CmOpenFile();
  void CmCloseAll();
  void CmSaveAll();
  void CeSaveAll(OWL::TCommandEnabler& ce);
  void CmRecentFile1() { OpenRecentFile(1); }
  void CmRecentFile2() { OpenRecentFile(2); }
  void CmRecentFile3() { OpenRecentFile(3); }
  void CmRecentFile4() { OpenRecentFile(4); }
  void CmRecentFile5() { OpenRecentFile(5); }
  void CmProgramOptions();
  void CeProgramOptions(OWL::TCommandEnabler& ce);
  void CmWarningMessages();
  void CeWarningMessages(OWL::TCommandEnabler& ce);
  void CmMessageWindow();
  void CmClearMessages();
  void CmStartPage();
  void CeStartPage(OWL::TCommandEnabler& ce);
  void CmNextWindow();
  void CmPreviousWindow();
  void CmTileHorizontally() { TileChildren(true); }
  void CmCascade() { CascadeChildren(); }
  void CmArrangeIcons() { ArrangeIcons(); }
  OWL::TResult EvVersionAnswer(OWL::TParam1, OWL::TParam2);
  OWL::TResult EvDestroyClipboard(OWL::TParam1, OWL::TParam2);
  void ShowChild(pr2MDIChild* child);

  MsgWin* m_messages = nullptr;          // owned by its child
  pr2MDIChild* m_messagesChild = nullptr;
  OWL::TWindow* m_startPage = nullptr;   // owned by its child
  pr2MDIChild* m_startPageChild = nullptr;
  std::unique_ptr<DlgAboutApplication> m_splash;
};

// The main window's client; null while there is none.
ShBaseClient* GetShBaseClient();
