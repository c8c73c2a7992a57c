/*
 * Puts one edit interface over two Qt widgets, QLineEdit and QPlainTextEdit. The methods that read
 * or change the contents try WidgetOf for each type and act on the one that answers; with neither,
 * queries give zero, false or an empty string. Selection, modified flag and lines are read from
 * the widget at each call, while the multi-line and read-only choices are bits in Attr.Style.
 */
#include "platform/owl/TEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/owl/Controls_p.h"

namespace OWL {

TEdit::TEdit(TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height,
             unsigned textLimit, bool multiline)
    : TControl(parent, TControlKind::Edit, id, text, x, y, width, height,
               WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | (multiline ? ES_MULTILINE | ES_WANTRETURN : 0)) {
  SetTextLimit(textLimit);
}

TEdit::TEdit(TWindow* parent, unsigned resourceId, unsigned textLimit) : TControl(parent, TControlKind::Edit, resourceId) {
  SetTextLimit(textLimit);
}

void TEdit::GetSelection(int& start, int& end) const {
  start = end = 0;
  if (auto* line = WidgetOf<QLineEdit>(*this)) {
    // QLineEdit answers -1 as selectionStart without a selection, so the caret position stands in
    // for both ends.
    if (line->hasSelectedText()) {
      start = line->selectionStart();
      end = line->selectionEnd();
    } else {
      start = end = line->cursorPosition();
    }
  } else if (auto* edit = WidgetOf<QPlainTextEdit>(*this)) {
    const QTextCursor cursor = edit->textCursor();
    start = cursor.selectionStart();
    end = cursor.selectionEnd();
  }
}

void TEdit::SetSelection(int start, int end) {
  if (auto* line = WidgetOf<QLineEdit>(*this)) {
    const int length = static_cast<int>(line->text().size());
    // With five characters, SetSelection(2, -1) makes end 5 and selects three characters from
    // position 2.
    if (end < 0 || end > length) end = length;
    start = std::clamp(start, 0, length);
    line->setSelection(start, end - start);
  } else if (auto* edit = WidgetOf<QPlainTextEdit>(*this)) {
    QTextCursor cursor = edit->textCursor();
    // A line break counts as one position here, as it does for the cursor.
    const int length = static_cast<int>(edit->toPlainText().size());
    if (end < 0 || end > length) end = length;
    cursor.setPosition(std::clamp(start, 0, length));
    // The first setPosition drops the anchor at start; KeepAnchor then extends the selection,
    // leaving the caret at end.
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // textCursor gave a copy, so the widget changes only here.
    edit->setTextCursor(cursor);
  }
}

void TEdit::Insert(const CStringWBase& text) {
  if (auto* line = WidgetOf<QLineEdit>(*this)) line->insert(ToQString(text));
  else if (auto* edit = WidgetOf<QPlainTextEdit>(*this)) edit->insertPlainText(ToQString(text));
}

bool TEdit::IsModified() const {
  if (auto* line = WidgetOf<QLineEdit>(*this)) return line->isModified();
  if (auto* edit = WidgetOf<QPlainTextEdit>(*this)) return edit->document()->isModified();
  return false;
}

void TEdit::ClearModify() {
  if (auto* line = WidgetOf<QLineEdit>(*this)) line->setModified(false);
  else if (auto* edit = WidgetOf<QPlainTextEdit>(*this)) edit->document()->setModified(false);
}

void TEdit::SetReadOnly(bool readOnly) {
  // The style bit follows the request even while there is no widget.
  if (readOnly) Attr.Style |= ES_READONLY;
  else Attr.Style &= ~ES_READONLY;
  if (auto* line = WidgetOf<QLineEdit>(*this)) line->setReadOnly(readOnly);
  else if (auto* edit = WidgetOf<QPlainTextEdit>(*this)) edit->setReadOnly(readOnly);
}

bool TEdit::IsMultiline() const { return (Attr.Style & ES_MULTILINE) != 0; }

// Counts paragraphs, not wrapped rows; an empty multi-line edit has one.
int TEdit::GetNumLines() const {
  if (auto* edit = WidgetOf<QPlainTextEdit>(*this)) return edit->document()->blockCount();
  return WidgetOf<QLineEdit>(*this) != nullptr ? 1 : 0;
}

CStringW TEdit::GetLine(int line) const {
  if (auto* edit = WidgetOf<QPlainTextEdit>(*this)) {
    // Lines count from 0; a number outside the text gives an invalid block and so an empty string.
    const QTextBlock block = edit->document()->findBlockByNumber(line);
    return block.isValid() ? FromQString(block.text()) : CStringW();
  }
  if (auto* single = WidgetOf<QLineEdit>(*this)) return line == 0 ? FromQString(single->text()) : CStringW();
  return CStringW();
}

}  // namespace OWL
