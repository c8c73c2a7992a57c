#pragma once
// The numbers a window's widgets draw, read from the widgets themselves: each
// label or line edit whose text is a number (digits with signs, separators
// and blanks) or marks ("#" only), with the width its text takes in the
// widget's font and the room the widget gives it; each cell of a list or
// table as its painter draws it (PaintedNumbers). A number is drawn whole
// when its width fits its room; marks say that it does not fit.

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/TWindow_p.h"
#include "shell/ui/TLevelCheckList.h"
#include "shell/ui/TListBoxBm.h"

namespace uitest {

struct DrawnNumber {
  std::string text;
  int width = 0;
  int room = 0;
  bool marked = false;
  bool whole = true;  // all its characters drawn in one text (a painted cell's)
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

// The numbers in texts as they were drawn: each run of digits (separators
// and hyphens between digits belong to it, and so does its sign: a minus or
// plus before it that follows no letter or digit, or a minus after it that
// precedes none), with its width and the room from its left edge to the
// right edge of what the drawing let through, no further than right (the
// widget's edge); not whole when an ellipsis or marks stand for digits
// beside it ("2026###": a number marked in part); a run of marks ("#")
// alone, marked.
inline void NumbersInDrawnTexts(const std::vector<OWL::TTextCheckDC::DrawnText>& texts, double right,
                                std::vector<DrawnNumber>& numbers) {
  const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  const auto alnum = [](char16_t c) { return QChar(c).isLetterOrNumber(); };
  const auto minus = [](char16_t c) { return c == u'-' || c == u'\u2212'; };
  const std::u16string_view separators = u".,'\u2019\u00A0\u202F-";
  const auto part = [](std::u16string_view text, size_t begin, size_t end) {
    CStringW chars;
    chars.AssignChars(text.data() + begin, static_cast<uint32_t>(end - begin));
    return chars.ToStdUtf8();
  };
  for (const OWL::TTextCheckDC::DrawnText& drawn : texts) {
    const std::u16string_view text = drawn.text.View();
    size_t i = 0;
    while (i < text.size()) {
      size_t begin = i;
      if (text[i] == u'#') {
        while (i < text.size() && text[i] == u'#') ++i;
        // Marks in a number's place: no letter or digit joined to them.
        const auto word = [&digit](char16_t c) {
          return digit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        };
        const bool alone = (begin == 0 || !word(text[begin - 1])) && (i == text.size() || !word(text[i]));
        if (alone) numbers.push_back({part(text, begin, i), 0, 0, true});
        continue;
      }
      const bool sign = (minus(text[i]) || text[i] == u'+') && i + 1 < text.size() && digit(text[i + 1]) &&
                        (i == 0 || !alnum(text[i - 1]));
      if (!sign && !digit(text[i])) {
        ++i;
        continue;
      }
      i += sign ? 2 : 1;
      while (i < text.size() &&
             (digit(text[i]) ||
              (separators.find(text[i]) != std::u16string_view::npos && i + 1 < text.size() && digit(text[i + 1]))))
        ++i;
      if (i < text.size() && minus(text[i]) && (i + 1 == text.size() || !alnum(text[i + 1]))) ++i;
      const double left = drawn.edges[begin];
      const double end = drawn.edges[i];
      const double edge = std::min(drawn.clipRight, right);
      const double room = left >= drawn.clipLeft - 0.5 && left >= -0.5 ? edge - left : -1;
      const auto standsFor = [](char16_t c) { return c == u'\u2026' || c == u'#'; };
      const bool elided = (i < text.size() && standsFor(text[i])) || (begin > 0 && standsFor(text[begin - 1]));
      numbers.push_back({part(text, begin, i), static_cast<int>(end - left + 0.5),
                         static_cast<int>(room + 0.5), false, !elided});
    }
  }
}

// A widget with a horizontal bar of its own: what lies past its right edge
// is scrolled into view, not cut.
inline bool ScrollsSideways(QWidget* widget) {
  for (QScrollBar* bar : widget->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (bar->orientation() == Qt::Horizontal) return true;
  }
  return false;
}

// The texts a widget draws as it paints itself, on a context that notes
// them: a window of the program that paints itself by its Paint (as its
// client area, at the size it has, and as wide as it scrolls when it
// scrolls sideways), any other widget as Qt renders it.
inline std::vector<OWL::TTextCheckDC::DrawnText> TextsDrawnBy(QWidget* widget) {
  struct OpenWindow : OWL::TWindow {
    using OWL::TWindow::Paint;
  };
  OWL::TWindow* window = OWL::TWindow::GetWindowPtr(widget);
  OWL::TWindowPrivate* d = window != nullptr ? OWL::TWindowPrivate::Of(window) : nullptr;
  if (d != nullptr && d->paintsItself && d->widget == widget) {
    OWL::TRect client = window->GetClientRect();
    const int wide = ScrollsSideways(widget) ? 100000 : client.Width();
    OWL::TTextCheckDC dc(std::max(wide, 1), std::max(client.Height(), 1), 96, 96);
    (window->*&OpenWindow::Paint)(dc, true, client);
    return dc.GetDrawnTexts();
  }
  OWL::TTextCheckDC dc(std::max(widget->width(), 1), std::max(widget->height(), 1), 96, 96);
  widget->render(OWL::PainterOf(dc), QPoint(), QRegion(), QWidget::DrawWindowBackground);
  return dc.GetDrawnTexts();
}

// Every number a widget draws itself, read from its drawing (TextsDrawnBy),
// the room ending at the widget's right edge, unless the widget scrolls
// sideways (a horizontal bar of its own brings what lies past the edge).
inline std::vector<DrawnNumber> NumbersDrawnBy(QWidget* widget) {
  const double right = ScrollsSideways(widget) ? std::numeric_limits<double>::max() : widget->width();
  std::vector<DrawnNumber> numbers;
  NumbersInDrawnTexts(TextsDrawnBy(widget), right, numbers);
  return numbers;
}

// Two texts drawn on one line whose visible parts (from the first to the
// last character that is not a blank, within what the drawing let through)
// cover each other, as a heading drawn over its neighbour: each pair.
inline std::vector<std::pair<std::string, std::string>> OverlappingTexts(
    const std::vector<OWL::TTextCheckDC::DrawnText>& texts) {
  struct Extent {
    double left = 0;
    double right = 0;
  };
  const auto extent = [](const OWL::TTextCheckDC::DrawnText& drawn) {
    const std::u16string_view text = drawn.text.View();
    const size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return Extent{};
    const size_t last = text.find_last_not_of(u' ');
    return Extent{std::max(drawn.edges[first], drawn.clipLeft), std::min(drawn.edges[last + 1], drawn.clipRight)};
  };
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t a = 0; a < texts.size(); ++a) {
    const Extent first = extent(texts[a]);
    if (first.right - first.left < 0.5) continue;
    for (size_t b = a + 1; b < texts.size(); ++b) {
      if (std::abs(texts[a].baseline - texts[b].baseline) > 0.5) continue;
      const Extent second = extent(texts[b]);
      if (second.right - second.left < 0.5) continue;
      if (first.left < second.right - 0.5 && second.left < first.right - 0.5) {
        pairs.emplace_back(texts[a].text.ToStdUtf8(), texts[b].text.ToStdUtf8());
      }
    }
  }
  return pairs;
}

// A text that mixes words and numbers (a label "Balance: -1,234.00").
inline bool HasNumberAmongWords(const QString& text) {
  bool digit = false;
  for (const QChar c : text) digit = digit || c.isDigit();
  return digit && !IsNumberText(text);
}

// Every visible widget under root (root too) that the program paints
// itself: a window of its own with a Paint of its own.
inline std::vector<QWidget*> SelfPaintedWidgets(QWidget* root, const std::vector<QWidget*>& leftOut = {}) {
  std::vector<QWidget*> widgets;
  QList<QWidget*> all = root->findChildren<QWidget*>();
  all.prepend(root);
  for (QWidget* widget : all) {
    if (!widget->isVisible() || std::find(leftOut.begin(), leftOut.end(), widget) != leftOut.end()) continue;
    OWL::TWindow* window = OWL::TWindow::GetWindowPtr(widget);
    OWL::TWindowPrivate* d = window != nullptr ? OWL::TWindowPrivate::Of(window) : nullptr;
    if (d != nullptr && d->paintsItself && d->widget == widget) widgets.push_back(widget);
  }
  return widgets;
}

// What a painted cell draws of each number its text holds (the text's
// fields between tabs): found whole in the texts drawn, marks, or not whole
// (an elided "1,234,5..." or a field drawn in part), with the width the
// number takes in the font and the room from its left edge to the right
// edge of what the drawing let through; not whole: the room of the cell.
inline void NumbersOfPaintedCell(const std::vector<OWL::TTextCheckDC::DrawnText>& texts, const QString& text,
                                 const QFont& font, int cellRoom, std::vector<DrawnNumber>& numbers) {
  for (const QString& field : text.split(QChar('\t'))) {
    const QString number = field.trimmed();
    if (!IsNumberText(number)) continue;
    DrawnNumber drawn = DrawnNumberIn(texts, CStringW::FromStdUtf8(number.toStdString()));
    if (drawn.text.empty()) {
      drawn = {number.toStdString(), QFontMetrics(font).horizontalAdvance(number), cellRoom, false, false};
    }
    numbers.push_back(drawn);
  }
}

// Every number the cells of an item view draw, read from the drawing
// itself: each cell (each row of a list the program paints itself) painted
// as the view paints it, by its delegate or the list's own row painter, on
// a context that notes where each text goes, as wide as what the user can
// see of the cell (a list without a sideways scroll bar hides what lies
// past its right edge).
inline std::vector<DrawnNumber> PaintedNumbers(QAbstractItemView* view) {
  struct ViewOption : QAbstractItemView {
    using QAbstractItemView::initViewItemOption;
  };
  std::vector<DrawnNumber> numbers;
  QAbstractItemModel* model = view->model();
  if (model == nullptr) return numbers;
  OWL::TWindow* owner = OWL::TWindow::GetWindowPtr(view);
  auto* checkList = dynamic_cast<TLevelCheckList*>(owner);
  auto* bitmapList = dynamic_cast<TListBoxBm*>(owner);
  const QModelIndex parent = view->rootIndex();
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  for (int row = 0; row < model->rowCount(parent); ++row) {
    for (int column = 0; column < model->columnCount(parent); ++column) {
      const QModelIndex index = model->index(row, column, parent);
      const QString text = model->data(index, Qt::DisplayRole).toString();
      bool any = false;
      for (const QString& field : text.split(QChar('\t'))) any = any || IsNumberText(field.trimmed());
      if (!any) continue;
      const QRect cell = view->visualRect(index);
      if (cell.isEmpty()) continue;  // a hidden column
      // What the list lets be seen of the cell: all of it when the list
      // scrolls sideways, else what of it lies inside the list.
      const int seen = view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                           ? std::min(cell.width(), view->viewport()->width() - cell.left())
                           : cell.width();
      OWL::TTextCheckDC dc(std::max(seen, 1), cell.height(), 96, 96);
      QFont font = view->font();
      if (checkList != nullptr || bitmapList != nullptr) {
        const OWL::TRect rect(0, 0, cell.width(), cell.height());
        if (checkList != nullptr) checkList->DrawItem(dc, row, rect, false, false);
        if (bitmapList != nullptr) bitmapList->DrawItem(dc, row, rect, false, false);
      } else {
        QStyleOptionViewItem option;
        (view->*&ViewOption::initViewItemOption)(&option);
        option.rect = QRect(0, 0, cell.width(), cell.height());
        const QVariant itemFont = model->data(index, Qt::FontRole);
        if (itemFont.isValid()) font = itemFont.value<QFont>();
        QPainter* painter = OWL::PainterOf(dc);
        painter->save();
        view->itemDelegateForIndex(index)->paint(painter, option, index);
        painter->restore();
      }
      NumbersOfPaintedCell(dc.GetDrawnTexts(), text, font, seen - 2 * margin, numbers);
    }
  }
  return numbers;
}

}  // namespace uitest
