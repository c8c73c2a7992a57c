#pragma once
// The engine's questions to the user (shell/UserDialogs.h) answered with the
// layer's message boxes, input boxes, list choice and file dialogs, owned by
// the application's main window. TApplication installs it.
//
// Input and password boxes and the list choice are captioned with the
// application's name (the product name, string 3201, when it has none).
// Threads: the user-interface thread.

#include "shell/UserDialogs.h"

namespace OWL {

class WindowUserDialogs : public IUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override;
  bool InputBox(const CStringW& title, const CStringW& prompt, CStringW& value) override;
  bool PasswordBox(const CStringW& prompt, const CStringW& fileName, CStringW& password) override;
  bool ChooseFromList(const CStringW& title, const ListaContCampo& choices, CStringW& key) override;
  bool FileDialog(FileDialogQuestion& question) override;
};

}  // namespace OWL
