/*
 * Collects errors and messages and shows them together in one list. Entries have to be added
 * before the box opens, because SetupWindow fills the list and sets the heading and the OK button
 * once from the two vectors.
 */
#include "shell/ui/DlgMultiMessage.h"

#include "platform/owl/TListBox.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLListBox.h"


DlgMultiMessage::DlgMultiMessage(OWL::TWindow* parent, const CStringW& info)
    : QulDialogWindow(parent, kTemplate), m_info(info) {
  m_helpTopic = kHelpTopic;
  new TLListBox(this, kList);
}

void DlgMultiMessage::AddTo(std::vector<CStringW>& list, const CStringW& text, unsigned stringId) {
  const CStringW entry = stringId > 0 ? GetResString(stringId) : text;
  // Tested after the string lookup, so an id whose string is empty adds nothing and affects
  // neither the heading nor the OK button.
  if (entry.HasText()) list.push_back(entry);
}

void DlgMultiMessage::AddError(const CStringW& text, unsigned stringId) { AddTo(m_errors, text, stringId); }

void DlgMultiMessage::AddMessage(const CStringW& text, unsigned stringId) { AddTo(m_messages, text, stringId); }

CStringW DlgMultiMessage::HeadingText() const {
  // The case with both kinds must come first, or the test for errors alone would catch it.
  if (!m_errors.empty() && !m_messages.empty()) return GetResString(StringIds::kErrorAndMessageWarning);
  if (!m_errors.empty()) return GetResString(StringIds::kErrorWarning);
  if (!m_messages.empty()) return GetResString(StringIds::kMessageWarning);
  return CStringW();
}

void DlgMultiMessage::SetupWindow() {
  QulDialogWindow::SetupWindow();
  auto* list = dynamic_cast<OWL::TListBox*>(GetDlgItem(kList));
  for (const CStringW& error : m_errors) ListBoxAddText(list, error);
  for (const CStringW& message : m_messages) ListBoxAddText(list, message);
  SetDlgItemString(this, kHeading, HeadingText());
  if (!m_errors.empty()) EnableDlgItem(this, IDOK, false);
  SetDlgItemString(this, kInfo, m_info);
}
