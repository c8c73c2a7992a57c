/*
 * Lets the user edit a text in a box whose controls follow its size. SetupWindow measures how far
 * the edit and the three buttons lie from the right and bottom edges, and EvSize places them again
 * from these gaps and the new client size. CmOk stores the text and the rectangle for the caller.
 */
#include "shell/ui/DlgModificaTestoCella.h"

#include <QWidget>

#include "shell/UserDialogs.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLEdit.h"

namespace {

constexpr unsigned kButtons[3] = {IDOK, IDCANCEL, QulDialogWindow::kHelpButton};

}  // namespace

DlgModificaTestoCella::DlgModificaTestoCella(OWL::TWindow* parent, const CStringW& text)
    : QulDialogWindow(parent, kTemplate), m_text(text) {
  m_helpTopic = kHelpTopic;
  new TLEdit(this, kTextEdit);
}

bool DlgModificaTestoCella::Create() {
  if (!QulDialogWindow::Create()) return false;
  if (auto* widget = static_cast<QWidget*>(GetHandle())) {
    // The smaller value counts for each dimension: a box of 400 x 300 with a hint of 250 x 120 can
    // shrink to 200 x 120.
    widget->setMinimumSize(widget->sizeHint().boundedTo(widget->size() / 2));
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  return true;
}

void DlgModificaTestoCella::SetupWindow() {
  QulDialogWindow::SetupWindow();
  SetDlgItemString(this, kTextEdit, m_text);
  const OWL::TRect client = GetClientRect();
  if (OWL::TWindow* edit = GetDlgItem(kTextEdit)) {
    const OWL::TRect rect = ChildRect(*this, *edit);
    m_editRightGap = client.right - rect.right;
    m_editBottomGap = client.bottom - rect.bottom;
  }
  for (int i = 0; i < 3; ++i) {
    if (OWL::TWindow* button = GetDlgItem(kButtons[i])) {
      const OWL::TRect rect = ChildRect(*this, *button);
      // Button gaps run to the top left corner, so EvSize gets the new position by one
      // subtraction: top 270 in a height of 300 gives 30, and a height of 400 puts it at 370.
      m_buttonBottomGap[i] = client.bottom - rect.top;
      m_buttonRightGap[i] = client.right - rect.left;
    }
  }
  m_measured = true;
  // Comes after the measuring, so that the gaps are those of the template's layout and not of the
  // remembered size.
  if (m_rect.Width() > 0) MoveWindow(m_rect, false);
}

void DlgModificaTestoCella::EvSize(unsigned sizeType, const OWL::TSize& size) {
  QulDialogWindow::EvSize(sizeType, size);
  // A size message before the measuring would lay out the controls with gaps of 0.
  if (!m_measured) return;
  if (OWL::TWindow* edit = GetDlgItem(kTextEdit)) {
    const OWL::TRect rect = ChildRect(*this, *edit);
    edit->MoveWindow(rect.left, rect.top, size.cx - m_editRightGap - rect.left, size.cy - m_editBottomGap - rect.top);
  }
  for (int i = 0; i < 3; ++i) {
    if (OWL::TWindow* button = GetDlgItem(kButtons[i])) {
      const OWL::TRect rect = ChildRect(*this, *button);
      // The buttons keep their place at the bottom right corner.
      button->MoveWindow(size.cx - m_buttonRightGap[i], size.cy - m_buttonBottomGap[i], rect.Width(), rect.Height());
    }
  }
}

void DlgModificaTestoCella::CmOk() {
  const OWL::TRect frame = GetWindowRect();
  m_rect = OWL::TRect(frame.TopLeft(), GetClientRect().Size());
  m_text = GetDlgItemString(this, kTextEdit, 0x7FFFFFFF);
  EndDialog(IDOK);
}
