#pragma once
// The numbers a window's widgets draw, read from the widgets themselves: each
// label or line edit whose text is a number (digits with signs, separators
// and blanks) or marks ("#" only), with the width its text takes in the
// widget's font and the room the widget gives it. A number is drawn whole
// when its width fits its room; marks say that it does not fit.

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStyle>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/owl/TDC.h"

namespace uitest {

struct DrawnNumber {
  std::string text;
  int width = 0;
  int room = 0;
  bool marked = false;
};

inline bool IsNumberText(const QString& text) {
  bool digit = false;
  for (const QChar c : text) {
    if (c.isDigit()) {
      digit = true;
    } else if (!QString("-+.,' ").contains(c)) {
      return false;
    }
  }
  return digit;
}

inline bool IsMarksText(const QString& text) { return !text.isEmpty() && text.count(QChar('#')) == text.size(); }

// Every visible label and line edit under root that shows a number or marks.
inline std::vector<DrawnNumber> DrawnNumbers(QWidget* root) {
  std::vector<DrawnNumber> numbers;
  for (QWidget* widget : root->findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      const QString text = label->text();
      if (!IsNumberText(text) && !IsMarksText(text)) continue;
      const int indent = label->indent() > 0 ? label->indent() : 0;
      numbers.push_back({text.toStdString(), label->fontMetrics().horizontalAdvance(text),
                         label->contentsRect().width() - indent, IsMarksText(text)});
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      const QString text = edit->text();
      if (!IsNumberText(text)) continue;
      // The edit's frame and its own margin of two pixels on each side.
      const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
      const QMargins margins = edit->textMargins();
      numbers.push_back({text.toStdString(), edit->fontMetrics().horizontalAdvance(text),
                         edit->width() - 2 * frame - 4 - margins.left() - margins.right(), false});
    }
  }
  return numbers;
}

// The number as a context that notes its texts saw it drawn (an owner-drawn
// list's row, say): its width and the room from its left edge to the right
// edge of what the drawing let through (none when it starts outside it);
// marked when it is not drawn and a text of marks alone is; empty text when
// neither is drawn.
inline DrawnNumber DrawnNumberIn(const std::vector<OWL::TTextCheckDC::DrawnText>& texts, const CStringW& number) {
  for (const OWL::TTextCheckDC::DrawnText& drawn : texts) {
    const size_t at = drawn.text.View().find(number.View());
    if (at == std::u16string_view::npos) continue;
    const double left = drawn.edges[at];
    const double right = drawn.edges[at + number.GetLength()];
    const double room = left >= drawn.clipLeft - 0.5 ? drawn.clipRight - left : -1;
    return {number.ToStdUtf8(), static_cast<int>(right - left + 0.5), static_cast<int>(room + 0.5), false};
  }
  for (const OWL::TTextCheckDC::DrawnText& drawn : texts) {
    const std::u16string_view text = drawn.text.View();
    if (!text.empty() && text.find_first_not_of(u'#') == std::u16string_view::npos)
      return {drawn.text.ToStdUtf8(), 0, 0, true};
  }
  return {};
}

}  // namespace uitest
