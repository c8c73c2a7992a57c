#pragma once
// The password box (template 4022 "Input value"): two lines of text (the
// prompt and, for a file, its name) and an edit that hides what is typed.
// OK stores the typed text and closes with 1; the caller takes it with
// TakePassword.
//
// The typed text is never shown, logged or kept: the edit is emptied as the
// box closes, and the box's own copy is overwritten when the caller takes it
// and when the box goes.
//
// Threads: the user-interface thread.

#include "shell/ui/QulDialogWindow.h"

class TLEdit;

class DlgInputBoxPassword : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4022;
  static constexpr unsigned kFirstLine = 20;
  static constexpr unsigned kPasswordEdit = 21;
  static constexpr unsigned kSecondLine = 24;

  DlgInputBoxPassword(OWL::TWindow* parent, const CStringW& firstLine, const CStringW& secondLine);
  ~DlgInputBoxPassword() override;

  // Hands the typed text over (a copy of its own) and wipes the box's copy;
  // empty after Cancel or a second call.
  CStringW TakePassword();

  // Overwrites the text's characters when no other string shares them, then
  // empties it.
  static void WipeText(CStringW& text);

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  void CmOk() override;

 private:
  TLEdit* m_edit;
  CStringW m_firstLine;
  CStringW m_secondLine;
  CStringW m_entered;
};
