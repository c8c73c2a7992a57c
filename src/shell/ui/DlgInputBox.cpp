/*
 * Asks for one value, free text or a date, and keeps it for the caller. SetInitialText must come
 * before the dialog runs, because SetupWindow copies the initial text into the edit. CmOk leaves
 * the decision to the virtual Validate, so a derived box can replace the check and still get the
 * closing, the beep and the reselection from here.
 */
#include "foundation/WrittenDate.h"
#include "shell/ui/DlgInputBox.h"

#include "foundation/DateUtil.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/SystemServices.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLEdit.h"
#include "shell/ui/TLStatic.h"


DlgInputBox::DlgInputBox(OWL::TWindow* parent, const CStringW& prompt, const CStringW& initialValue)
    : QulDialogWindow(parent, kTemplate),
      m_promptControl(new TLStatic(this, kPromptText)),
      m_valueEdit(new TLEdit(this, kValueEdit)),
      m_rangeControl(new TLStatic(this, kRangeText)),
      m_prompt(prompt),
      m_initial(initialValue) {}

DlgInputBox::~DlgInputBox() = default;

void DlgInputBox::SetInitialText(const CStringW& date) {
  CStringW text = date;
  text.FormatDateLocaleLongYear();
  m_initial = text;
  m_dateMode = true;
}

void DlgInputBox::SetupWindow() {
  QulDialogWindow::SetupWindow();
  m_promptControl->SetText(m_prompt);
  m_valueEdit->SetText(m_initial);
  // The whole text is selected, so typing replaces the proposed value.
  m_valueEdit->SetSelection(0, -1);
  m_valueEdit->SetFocus();
  m_rangeControl->ShowWindow(SW_HIDE);
  // Read once here, so the help topic has to be set before the window is set up.
  EnableDlgItem(this, kHelpButton, m_helpTopic != 0);
}

bool DlgInputBox::Validate() {
  // Stored before the check, so after a refused date this still holds the raw text; an accepted
  // date then replaces it with the form GetDate gives.
  m_entered = m_valueEdit->GetText();
  if (!m_dateMode) return true;
  const WrittenDate date = WrittenDate::Read(m_entered.View(), WrittenDateOrder::kLocale, WrittenDateSource::kTyped);
  if (date.IsDate()) {
    m_entered = date.GetDate();
    return true;
  }
  MessageBox(GetResString(StringIds::kMsgInvalidDate), GetProgramName(), MB_OK | MB_ICONWARNING);
  return false;
}

void DlgInputBox::CmOk() {
  if (Validate()) {
    EndDialog(IDOK);
    return;
  }
  // A refused value is never silent: a beep, and the text selected again for
  // typing over it.
  SystemBeep(MB_ICONWARNING);
  m_valueEdit->SetFocus();
  m_valueEdit->SetSelection(0, -1);
}
