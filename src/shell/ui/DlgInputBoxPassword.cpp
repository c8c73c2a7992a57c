/*
 * Asks for a text and passes it to the caller, overwriting the box's own copy on the way. CmOk
 * moves the text from the edit to m_entered, and TakePassword hands it on as a separate string.
 */
#include "shell/ui/DlgInputBoxPassword.h"

#include <algorithm>

#include "shell/UserDialogs.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLEdit.h"

DlgInputBoxPassword::DlgInputBoxPassword(OWL::TWindow* parent, const CStringW& firstLine,
                                         const CStringW& secondLine)
    : QulDialogWindow(parent, kTemplate),
      m_edit(new TLEdit(this, kPasswordEdit)),
      m_firstLine(firstLine),
      m_secondLine(secondLine) {}

DlgInputBoxPassword::~DlgInputBoxPassword() { WipeText(m_entered); }

void DlgInputBoxPassword::WipeText(CStringW& text) {
  // Characters shared with another string stay untouched, since overwriting them would change that
  // string too.
  if (text.GetRefCount() == 1 && text.GetCapacity() > 0) {
    char16_t* buffer = text.GetWritableBuffer();
    // Covers the whole capacity, so remains of a longer text behind the present end go as well.
    if (buffer != nullptr) std::fill(buffer, buffer + text.GetCapacity(), u'\0');
  }
  text.Empty();
}

CStringW DlgInputBoxPassword::TakePassword() {
  CStringW handed(m_entered);
  handed.MakeUnique();  // its own characters, so that ours can be wiped
  WipeText(m_entered);
  return handed;
}

void DlgInputBoxPassword::SetupWindow() {
  QulDialogWindow::SetupWindow();
  if (m_firstLine.HasText()) SetDlgItemString(this, kFirstLine, m_firstLine);
  if (m_secondLine.HasText()) SetDlgItemString(this, kSecondLine, m_secondLine);
  m_edit->Clear();
  m_edit->SetFocus();
}

void DlgInputBoxPassword::CmOk() {
  WipeText(m_entered);
  m_entered = m_edit->GetText();
  m_edit->Clear();
  EndDialog(IDOK);
}

void DlgInputBoxPassword::CleanupWindow() {
  // Also empties the edit when the box closes without CmOk.
  m_edit->Clear();
  QulDialogWindow::CleanupWindow();
}
