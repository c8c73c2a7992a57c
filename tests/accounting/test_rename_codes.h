#pragma once
// Questions of the accounting tests answered from scripts: the input box
// gives the next scripted text, the password box the next scripted password,
// message boxes the next scripted button; each question is recorded.

#include <deque>
#include <string>
#include <vector>

#include "../document/test_save_support.h"
#include "shell/UserDialogs.h"

namespace acctest {

class AnsweringDialogs : public IUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  int MessageBox(const CStringW& text, const CStringW&, unsigned flags) override {
    asked.push_back(savetest::Utf8(text));
    if (buttons.empty()) return UnattendedUserDialogs::RefusingAnswer(flags);
    const int answer = buttons.front();
    buttons.pop_front();
    return answer;
  }
  bool InputBox(const CStringW&, const CStringW& prompt, CStringW& value) override {
    asked.push_back(savetest::Utf8(prompt) + ": " + savetest::Utf8(value));
    if (inputs.empty()) return false;
    value = savetest::W(inputs.front().c_str());
    inputs.pop_front();
    return true;
  }
  bool PasswordBox(const CStringW& prompt, const CStringW& fileName, CStringW& password) override {
    asked.push_back("password " + savetest::Utf8(prompt) + ": " + savetest::Utf8(fileName));
    if (passwords.empty()) return false;
    password = savetest::W(passwords.front().c_str());
    passwords.pop_front();
    return true;
  }
  bool ChooseFromList(const CStringW&, const ListaContCampo&, CStringW&) override { return false; }
  bool FileDialog(FileDialogQuestion&) override { return false; }

  std::deque<std::string> inputs;
  std::deque<std::string> passwords;
  std::deque<int> buttons;
  std::vector<std::string> asked;

 private:
  ScopedInstall<IUserDialogs> m_swap{this};
};

}  // namespace acctest
