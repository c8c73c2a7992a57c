#pragma once
// The engine's questions to the user (shell/UserDialogs.h) answered with the
// shell's dialogs over the application's main window: message boxes, the
// input box (DlgInputBox), the password box (DlgInputBoxPassword), the choice
// from a list (DlgInputBoxLista), the open and save dialogs
// (FileDialogData), the grid's search settings (DlgFindReplacePrendiDati),
// the confirmation of one replacement (DlgReplaceSingle, which reopens where
// the user last left it) and the number box (DlgInputBoxMinMax). A message
// box without caption gets the program name.
//
// ShellDialogsScope installs them, and DlgAvvisaMessaggi as the message
// manager's "Message" dialog, for its own life; the application makes one
// once its main window exists.
//
// Errors: nothing throws; a cancelled question answers false.
// Threads: the user-interface thread.

#include "platform/sys/Geometry.h"
#include "shell/DesktopOpen.h"
#include "shell/MsgMgr.h"
#include "shell/UserDialogs.h"

namespace OWL {
class TWindow;
}

class ShellUserDialogs : public IUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override;
  size_t ChooseButton(const CStringW& text, const CStringW& caption, const std::vector<CStringW>& buttons,
                      size_t defaultIndex, size_t cancelIndex) override;
  bool InputBox(const CStringW& title, const CStringW& prompt, CStringW& value) override;
  bool PasswordBox(const CStringW& prompt, const CStringW& fileName, CStringW& password) override;
  // True only for a choice whose key is one of the list's.
  bool ChooseFromList(const CStringW& title, const ListaContCampo& choices, CStringW& key) override;
  bool FileDialog(FileDialogQuestion& question) override;
  int SearchSettings(DatiRicerca& settings) override;
  int ConfirmReplace(const CStringW& foundText, CStringW& newText) override;
  bool InputNumber(const CStringW& prompt, int maximum, int helpTopic, CStringW& value) override;

  // The owner of the questions: the application's main window, or null.
  static OWL::TWindow* Owner();

 private:
  OWL::TRect m_replaceRect;  // where the replacement box last closed
};

// The message manager's "Message" dialog: DlgAvvisaMessaggi over the main
// window; not shown without one.
class ShellMsgDialog : public IMsgDialog {
 public:
  int ShowMessage(const TipoMessaggio& message, const CStringW& fullText, bool& beep) override;
};

// Installs both for the life of the object and restores what was there.
class ShellDialogsScope {
 public:
  ShellDialogsScope();
  ~ShellDialogsScope();
  ShellDialogsScope(const ShellDialogsScope&) = delete;
  ShellDialogsScope& operator=(const ShellDialogsScope&) = delete;

 private:
  ShellUserDialogs m_dialogs;
  ShellMsgDialog m_msgDialog;
  IUserDialogs* m_previousDialogs;
  IMsgDialog* m_previousMsgDialog;
  UiThreadTask* m_previousPoster;  // the window layer's poster of tasks, installed meanwhile
};
