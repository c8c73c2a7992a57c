// Message boxes over QMessageBox.
#include "platform/owl/MessageBox.h"
#include "platform/owl/NestedLoop.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

#include "platform/owl/TWindow.h"
#include "platform/owl/TWindow_p.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/sys/MessageBoxIds.h"

namespace OWL {

namespace {

// Shows modal message boxes and turns the pressed button into the caller's terms: an ID such as
// IDOK for ShowMessageBox, an index into the caller's list for ShowChoiceBox. ButtonsOf pairs each
// Qt button with its answer, and that one list serves to build the box, to pick its default and
// escape buttons and to translate the click. Both functions run the box in a nested loop named by
// MessageBoxLoopName, and both have an answer ready for a box closed without a matching button.
struct ButtonAnswer {
  QMessageBox::StandardButton button;
  int answer;
};

// An unknown type is shown as an OK box, so the list is never empty and its first entry can be
// used unchecked. The order matters for the MB_DEFBUTTON flags.
std::vector<ButtonAnswer> ButtonsOf(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
  }
}

QMessageBox::Icon IconOf(unsigned type) {
  switch (type & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

// A text that is empty or starts with a line break gives the caption instead. Longer lines are
// cut: one of 130 UTF-16 units comes back as 100 and an ellipsis.
CStringW MessageBoxLoopName(const CStringWBase& text, const CStringWBase& caption) {
  constexpr size_t kLongest = 100;
  std::u16string_view line = text.View();
  const size_t end = line.find_first_of(u"\r\n");
  if (end != std::u16string_view::npos) line = line.substr(0, end);
  if (line.empty()) return CStringW(caption);
  std::u16string name(line.substr(0, kLongest));
  if (line.size() > kLongest) name += u"\u2026";
  return CStringW(name.c_str());
}

int ShowMessageBox(TWindow* owner, const CStringWBase& text, const CStringWBase& caption, unsigned type) {
  QWidget* parent = owner != nullptr ? static_cast<QWidget*>(owner->GetHandle()) : nullptr;
  QMessageBox box(parent);
  // Qt otherwise guesses the format, and a text containing tags would be shown as markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowTitle(ToQString(caption));
  box.setText(ToQString(text));
  box.setIcon(IconOf(type));
  const std::vector<ButtonAnswer> buttons = ButtonsOf(type);
  QMessageBox::StandardButtons set;
  for (const ButtonAnswer& b : buttons) set |= b.button;
  box.setStandardButtons(set);
  size_t defaultIndex = 0;
  // An index is taken only when the box has that many buttons, so buttons[defaultIndex] stays in
  // range: MB_YESNOCANCEL with MB_DEFBUTTON3 gives 2, Cancel, while an OK box stays at 0.
  if ((type & MB_DEFBUTTON3) == MB_DEFBUTTON3 && buttons.size() > 2) defaultIndex = 2;
  else if ((type & MB_DEFBUTTON2) && buttons.size() > 1) defaultIndex = 1;
  box.setDefaultButton(buttons[defaultIndex].button);
  // The answer for Escape or closing the box: the only button's, else Cancel's where there is one,
  // else IDNO for MB_YESNO. MB_ABORTRETRYIGNORE stays at 0, which matches no button, so Qt's own
  // rule applies.
  int escapeAnswer = buttons.size() == 1 ? buttons[0].answer : 0;
  for (const ButtonAnswer& b : buttons) {
    if (b.answer == IDCANCEL) escapeAnswer = IDCANCEL;
  }
  if (escapeAnswer == 0 && (type & MB_TYPEMASK) == MB_YESNO) escapeAnswer = IDNO;
  for (const ButtonAnswer& b : buttons) {
    if (b.answer == escapeAnswer) box.setEscapeButton(b.button);
  }
  KeepInWorkArea(&box);
  // The loop is named by what the box says (its first line): the caption is
  // most often the program's name, which tells a script nothing about what
  // is open.
  InNestedLoop(MessageBoxLoopName(text, caption), [&box] { return box.exec(); });
  // Without a clicked button this is NoButton, which no entry matches, and the answer below the
  // loop is used.
  const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
  for (const ButtonAnswer& b : buttons) {
    if (b.button == pressed) return b.answer;
  }
  return escapeAnswer != 0 ? escapeAnswer : IDCANCEL;
}

size_t ShowChoiceBox(TWindow* owner, const CStringWBase& text, const CStringWBase& caption,
                     const std::vector<CStringW>& buttons, size_t defaultIndex, size_t cancelIndex, unsigned icon) {
  // cancelIndex is also the answer when there is nothing to press, so it needn't be a valid index;
  // past the end it just sets no escape button.
  if (buttons.empty()) return cancelIndex;
  QWidget* parent = owner != nullptr ? static_cast<QWidget*>(owner->GetHandle()) : nullptr;
  QMessageBox box(parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowTitle(ToQString(caption));
  box.setText(ToQString(text));
  box.setIcon(IconOf(icon));
  std::vector<QPushButton*> pushed;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const QMessageBox::ButtonRole role = i == cancelIndex ? QMessageBox::RejectRole : QMessageBox::ActionRole;
    pushed.push_back(box.addButton(ToQString(buttons[i]), role));
  }
  if (defaultIndex < pushed.size()) box.setDefaultButton(pushed[defaultIndex]);
  if (cancelIndex < pushed.size()) box.setEscapeButton(pushed[cancelIndex]);
  KeepInWorkArea(&box);
  InNestedLoop(MessageBoxLoopName(text, caption), [&box] { return box.exec(); });
  for (size_t i = 0; i < pushed.size(); ++i) {
    // Compared by pointer, not by text, so two buttons with the same label still give their own
    // index.
    if (box.clickedButton() == pushed[i]) return i;
  }
  return cancelIndex;
}

int TWindow::MessageBox(const CStringWBase& text, const CStringWBase& caption, unsigned type) {
  // 0 is none of the button answers, so a caller can tell that no box was shown.
  if (!IsWindow()) return 0;
  return ShowMessageBox(this, text, caption, type);
}

}  // namespace OWL
