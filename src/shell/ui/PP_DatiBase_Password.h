#pragma once
// The "Password" page (template 4034) of the file-properties sheet: the old
// password, the new one and its confirmation, typed with hidden characters.
//
// The three texts are taken in upper case. All three empty change nothing.
// Otherwise the old text must match the record's password (an empty text
// matches a file without one), else 3064 "Invalid password"; and the new
// text must equal the confirmation, else 3066 "New passwords are not the
// same". Both refusals go to the message manager and keep the page (and the
// sheet) open. Leaving the page only checks; OK checks and then sets the
// record's password to the new text in its hashed form (an empty new text
// removes the password).
//
// Threads: the user-interface thread.

#include "shell/ui/TLPropertyPage.h"

class DatiCartella;
class TLEdit;

class PP_DatiBase_Password : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 4034;
  static constexpr int kHelpTopicId = 2206;
  static constexpr unsigned kOldPassword = 25;
  static constexpr unsigned kNewPassword = 26;
  static constexpr unsigned kConfirmPassword = 27;

  PP_DatiBase_Password(TLPropertySheet* sheet, DatiCartella& record);
  ~PP_DatiBase_Password() override;

  // The check; with store the record takes the new password when accepted.
  bool CheckPasswords(bool store);
  bool SaveData() override;
  bool KillActive() override;
  void ShowHelp() override;

 private:
  TLEdit* m_old;
  TLEdit* m_new;
  TLEdit* m_confirm;
  DatiCartella& m_record;
};
