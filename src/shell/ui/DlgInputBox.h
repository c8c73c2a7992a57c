#pragma once
// The single-value input box (template 4021 "Input value"): a prompt, an
// edit with the initial value, OK, Cancel and "&?" (disabled while the help
// topic is 0). OK runs Validate and closes with 1 when it accepts.
//
// Date mode (SetInitialText): the value is shown as a date in the locale's
// format with a four-digit year; OK parses the typed date in that format and
// accepts only a valid date, which GetText then answers as "yyyymmdd". A
// refused date shows the message box "Invalid date " (string 3024) with the
// program name as caption, and the box stays open.
//
// Errors: refusals stay in the box. Threads: the user-interface thread.

#include "shell/ui/QulDialogWindow.h"

class TLEdit;
class TLStatic;

class DlgInputBox : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4021;
  static constexpr unsigned kPromptText = 20;
  static constexpr unsigned kValueEdit = 21;
  static constexpr unsigned kRangeText = 22;

  DlgInputBox(OWL::TWindow* parent, const CStringW& prompt, const CStringW& initialValue);
  ~DlgInputBox() override;

  // A date "yyyymmdd" as the initial value; switches date mode on.
  void SetInitialText(const CStringW& date);
  // The entered text (in date mode, after OK, the date as "yyyymmdd").
  const CStringW& GetText() const { return m_entered; }
  const CStringW& GetInitialText() const { return m_initial; }
  bool IsDateMode() const { return m_dateMode; }
  bool IsNumericMode() const { return m_numericMode; }

  // Takes the edit's text and checks it; true accepts.
  virtual bool Validate();

 protected:
  void SetupWindow() override;
  void CmOk() override;

  TLStatic* m_promptControl;
  TLEdit* m_valueEdit;
  TLStatic* m_rangeControl;
  CStringW m_prompt;
  CStringW m_initial;
  CStringW m_entered;
  bool m_dateMode = false;
  bool m_numericMode = false;
};
