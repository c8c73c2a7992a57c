#pragma once
// The application object: the message loop (Qt's), the main window, the last
// step of the command route, and the installation of the window layer's
// services into the engine.
//
// Run calls InitInstance (which calls InitMainWindow and then creates and
// shows the main window with the show command), runs the message loop until
// the main window is destroyed or PostQuitMessage ends it, and answers
// TermInstance(status).
//
// A change of the desktop's locale reaches EvSettingChange with the section
// "intl" (the desktop's own setting-change notice, as Qt passes it on).
//
// While the object exists the engine uses the desktop's clipboard
// (platform/sys/ClipboardInterface.h), the keyboard state (the modifier keys
// and mouse buttons from the desktop, other keys as the program's windows saw
// them pressed) and the beep (foundation/SystemServices.h); its destructor
// restores what was installed before. (The engine's questions to the user and
// the application's drawing resources come from the shell's user interface,
// shell/ui/ShellUi.h.)
//
// While it exists, Qt's own texts (standard buttons, the file dialog's
// labels) are in the program's language, English, even where the desktop
// installed Qt's translations of another language: one language per window.
//
// The object makes the Qt application when none exists (a test's main makes
// its own first).
//
// Errors: nothing throws; Qt's own exceptions end the loop as Qt does.
// Threads: the user-interface thread (the thread that made the object).

#include <memory>

#include "foundation/CStringW.h"
#include "platform/sys/TEventHandler.h"

namespace OWL {

class TApplicationPrivate;
class TWindow;

class TApplication : public TEventHandler {
 public:
  explicit TApplication(const CStringW& name = CStringW());
  // With the program's arguments for Qt (they must outlive the object).
  TApplication(const CStringW& name, int& argc, char** argv);
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The application object; null when none exists.
  static TApplication* Current();
  // The current application's main window; null when there is no application
  // or it has no main window.
  static TWindow* CurrentMainWindow();

  const CStringW& GetName() const;
  void SetName(const CStringW& name);
  int GetCmdShow() const;
  void SetCmdShow(int showCommand);

  // Makes the window the main window (the application owns and deletes it).
  void SetMainWindow(TWindow* window);
  TWindow* GetMainWindow() const;

  int Run();
  // Runs the message loop until PostQuitMessage; answers its status.
  int MessageLoop();
  void PostQuitMessage(int status);
  // Handles the messages waiting now, without waiting for more.
  void PumpWaitingMessages();
  // Hands a change of the desktop's settings to EvSettingChange.
  void NotifySettingChange(const CStringW& section);

 protected:
  virtual void InitInstance();
  virtual void InitMainWindow();
  virtual int TermInstance(int status);
  // The desktop's settings changed; the section names which ("intl": the
  // locale). Nothing by default.
  virtual void EvSettingChange(const CStringW& section);

 private:
  std::unique_ptr<TApplicationPrivate> d;
};

}  // namespace OWL
