#pragma once
// The Qt side of the controls. Included only by the layer's .cpp files.

#include <QString>
#include <QWidget>

#include <algorithm>

#include "platform/owl/TControl.h"
#include "platform/owl/TWindow_p.h"

namespace OWL {

class TControlAccess {
 public:
  static QWidget* MakeWidget(TControl& control, QWidget* parent);
  static void Connect(TControl& control);
  static void ConnectScrollBar(TControl& control);
  static void SetText(TControl& control, const QString& text);
  static QString GetText(const TControl& control);
  static bool& ChangingByCode(TControl& control) { return control.m_changingByCode; }
};

// The control's widget as a Qt class; null without widget or of another class.
template <class W>
W* WidgetOf(const TControl& control) {
  return qobject_cast<W*>(TWindowPrivate::Of(&control)->widget.data());
}

// Marks the changes made inside a scope as made by code.
class ChangeByCode {
 public:
  explicit ChangeByCode(const TControl& control)
      : m_flag(TControlAccess::ChangingByCode(const_cast<TControl&>(control))), m_previous(m_flag) {
    m_flag = true;
  }
  ~ChangeByCode() { m_flag = m_previous; }
  ChangeByCode(const ChangeByCode&) = delete;
  ChangeByCode& operator=(const ChangeByCode&) = delete;

 private:
  bool& m_flag;
  bool m_previous;
};

// The item search of list and combo boxes: the first index after start (-1:
// from the first), going round once, whose text (textAt(index)) begins with
// the wanted text, or equals it when exact, ignoring case; -1 when none.
template <class TextAt>
int FindItemText(int start, int count, const QString& wanted, bool exact, TextAt textAt) {
  for (int i = 1; i <= count; ++i) {
    const int index = (start + i) % std::max(count, 1);
    const QString text = textAt(index);
    const bool found = exact ? QString::compare(text, wanted, Qt::CaseInsensitive) == 0
                             : text.startsWith(wanted, Qt::CaseInsensitive);
    if (found) return index;
  }
  return -1;
}

// The dialog base units of a widget's font: the average width of the
// letters A to Z and a to z (rounded) and the font's height.
QSize DialogBaseUnits(const QFont& font);

}  // namespace OWL
