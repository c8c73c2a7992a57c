/*
 * Runs a combo box's list, choice, item data and edit field directly on its QComboBox, which holds
 * the items; only the text limit and the style are kept on the control's side. Each method looks
 * the widget up first, and without one most answer -1, 0 or empty text. Calls that change the
 * items or the choice are bracketed by ChangeByCode. Adding items also widens the dropped list,
 * and clearing them resets that width.
 */
#include "platform/owl/TComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>

#include "platform/owl/Controls_p.h"

namespace OWL {

namespace {

// Item data has a role of its own, apart from the text that is shown.
constexpr int kDataRole = Qt::UserRole + 1;

// The dropped list is at least as wide as its widest item (a code and its
// description apart by a tab), with room for the scroll bar: a list wider
// than its box shows every item whole.
void WidenListFor(QComboBox* combo, const QString& text) {
  QAbstractItemView* view = combo->view();
  if (view == nullptr) return;
  // The list's own drawing takes the text after a tab for a key name and
  // squeezes it against the right edge; the item view's drawing puts it at
  // the next tab stop.
  if (text.contains(QLatin1Char('\t')) && qobject_cast<QStyledItemDelegate*>(combo->itemDelegate()) == nullptr) {
    // The combo box owns the delegate, and the cast above lets this happen only once.
    combo->setItemDelegate(new QStyledItemDelegate(combo));
  }
  QStyleOptionViewItem option;
  option.initFrom(view);
  option.features |= QStyleOptionViewItem::HasDisplay;
  option.text = text;
  const int item = view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view).width();
  // With text 200 wide, a frame of 1 and a scroll bar of 16 this gives 200 + 2 + 16 + 8 = 226.
  const int width = item + 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
  // The width only grows: deleting the widest item leaves it, and ClearList starts it again from
  // 0.
  if (width > view->minimumWidth()) view->setMinimumWidth(width);
}

}  // namespace

TComboBox::TComboBox(TWindow* parent, unsigned id, int x, int y, int width, int height, uint32_t style,
                     unsigned textLimit)
    : TControl(parent, TControlKind::ComboBox, id, CStringW(), x, y, width, height, WS_TABSTOP | WS_VSCROLL | style) {
  // Stores the limit, which MakeWidget applies when it creates the edit field.
  SetTextLimit(textLimit);
}

TComboBox::TComboBox(TWindow* parent, unsigned resourceId, unsigned textLimit)
    : TControl(parent, TControlKind::ComboBox, resourceId) {
  SetTextLimit(textLimit);
}

int TComboBox::AddString(const CStringWBase& text) {
  auto* combo = WidgetOf<QComboBox>(*this);
  if (combo == nullptr) return -1;
  ChangeByCode byCode(*this);
  const QString value = ToQString(text);
  int position = combo->count();
  if (Attr.Style & CBS_SORT) {
    position = 0;
    // Goes past equal texts, so a new one lands after them: "Pear" added to "apple", "pear" gets
    // position 2. The scan stops at the first greater item and so relies on the list being in
    // order already; InsertString does not keep that order.
    while (position < combo->count() && QString::compare(combo->itemText(position), value, Qt::CaseInsensitive) <= 0) {
      ++position;
    }
  }
  // Qt may choose the first item put into an empty box, and a change of choice rewrites the edit
  // field. Both are noted here and put back after the insertion.
  const QString editText = combo->isEditable() ? combo->currentText() : QString();
  const int current = combo->currentIndex();
  combo->insertItem(position, value);
  WidenListFor(combo, value);
  // Adding keeps what was shown: nothing chosen stays nothing chosen.
  if (current < 0) combo->setCurrentIndex(-1);
  // Comes after setCurrentIndex(-1), which would otherwise wipe the text the user typed.
  if (combo->isEditable()) combo->setEditText(editText);
  return position;
}

int TComboBox::InsertString(const CStringWBase& text, int index) {
  auto* combo = WidgetOf<QComboBox>(*this);
  // An index equal to the count is allowed and appends, as a negative one does.
  if (combo == nullptr || index > combo->count()) return -1;
  ChangeByCode byCode(*this);
  const int position = index < 0 ? combo->count() : index;
  const int current = combo->currentIndex();
  const QString editText = combo->isEditable() ? combo->currentText() : QString();
  combo->insertItem(position, ToQString(text));
  WidenListFor(combo, ToQString(text));
  if (current < 0) combo->setCurrentIndex(-1);
  if (combo->isEditable()) combo->setEditText(editText);
  return position;
}

int TComboBox::DeleteString(int index) {
  auto* combo = WidgetOf<QComboBox>(*this);
  if (combo == nullptr || index < 0 || index >= combo->count()) return -1;
  ChangeByCode byCode(*this);
  combo->removeItem(index);
  // The answer is the number of items left, so 0 is a success.
  return combo->count();
}

void TComboBox::ClearList() {
  if (auto* combo = WidgetOf<QComboBox>(*this)) {
    ChangeByCode byCode(*this);
    combo->clear();
    if (combo->view() != nullptr) combo->view()->setMinimumWidth(0);
  }
}

int TComboBox::GetCount() const {
  auto* combo = WidgetOf<QComboBox>(*this);
  // -1 tells a missing widget from an empty list.
  return combo != nullptr ? combo->count() : -1;
}

CStringW TComboBox::GetString(int index) const {
  auto* combo = WidgetOf<QComboBox>(*this);
  if (combo == nullptr || index < 0 || index >= combo->count()) return CStringW();
  return FromQString(combo->itemText(index));
}

int TComboBox::GetStringLen(int index) const {
  auto* combo = WidgetOf<QComboBox>(*this);
  if (combo == nullptr || index < 0 || index >= combo->count()) return -1;
  return static_cast<int>(combo->itemText(index).size());
}

int TComboBox::FindString(int start, const CStringWBase& prefix) const {
  auto* combo = WidgetOf<QComboBox>(*this);
  if (combo == nullptr) return -1;
  // The search reads the items through this function. The flag passed below is false here and true
  // in FindExactString.
  const auto textAt = [combo](int index) { return combo->itemText(index); };
  return FindItemText(start, combo->count(), ToQString(prefix), false, textAt);
}

int TComboBox::FindExactString(int start, const CStringWBase& text) const {
  auto* combo = WidgetOf<QComboBox>(*this);
  if (combo == nullptr) return -1;
  const auto textAt = [combo](int index) { return combo->itemText(index); };
  return FindItemText(start, combo->count(), ToQString(text), true, textAt);
}

int TComboBox::GetSelIndex() const {
  auto* combo = WidgetOf<QComboBox>(*this);
  if (combo == nullptr) return -1;
  // A typed text that is not the chosen item's leaves nothing chosen.
  if (combo->isEditable() && combo->currentIndex() >= 0 && combo->currentText() != combo->itemText(combo->currentIndex())) {
    return -1;
  }
  return combo->currentIndex();
}

int TComboBox::SetSelIndex(int index) {
  auto* combo = WidgetOf<QComboBox>(*this);
  if (combo == nullptr) return -1;
  ChangeByCode byCode(*this);
  if (index < 0 || index >= combo->count()) {
    combo->setCurrentIndex(-1);
    // Clearing the choice also empties the edit field. The answer is -1 even when the caller asked
    // for no choice.
    if (combo->isEditable()) combo->setEditText(QString());
    return -1;
  }
  combo->setCurrentIndex(index);
  return index;
}

bool TComboBox::SetItemData(int index, uintptr_t data) {
  auto* combo = WidgetOf<QComboBox>(*this);
  if (combo == nullptr || index < 0 || index >= combo->count()) return false;
  combo->setItemData(index, QVariant::fromValue<qulonglong>(data), kDataRole);
  return true;
}

uintptr_t TComboBox::GetItemData(int index) const {
  auto* combo = WidgetOf<QComboBox>(*this);
  if (combo == nullptr || index < 0 || index >= combo->count()) return 0;
  // An item that was never given data answers 0, just like one whose data is 0.
  return static_cast<uintptr_t>(combo->itemData(index, kDataRole).toULongLong());
}

void TComboBox::SetEditSel(int start, int end) {
  auto* combo = WidgetOf<QComboBox>(*this);
  if (combo == nullptr || combo->lineEdit() == nullptr) return;
  QLineEdit* edit = combo->lineEdit();
  const int length = static_cast<int>(edit->text().size());
  // A negative or too large end means the end of the text: with 5 characters, (0, -1) selects 0 to
  // 5.
  if (end < 0 || end > length) end = length;
  start = std::clamp(start, 0, length);
  // An empty range only places the cursor. A start beyond the end gives a negative length, which
  // Qt selects backwards: (4, 1) becomes 4 and -3.
  if (start == end) edit->setCursorPosition(start);
  else edit->setSelection(start, end - start);
}

void TComboBox::GetEditSel(int& start, int& end) const {
  start = end = 0;
  auto* combo = WidgetOf<QComboBox>(*this);
  if (combo == nullptr || combo->lineEdit() == nullptr) return;
  const QLineEdit* edit = combo->lineEdit();
  if (edit->hasSelectedText()) {
    start = edit->selectionStart();
    end = edit->selectionEnd();
  } else {
    // Without a selection both values are the cursor position.
    start = end = edit->cursorPosition();
  }
}

bool TComboBox::HasEditField() const {
  auto* combo = WidgetOf<QComboBox>(*this);
  // Before the widget exists the style answers, by the same rule MakeWidget uses: all types but
  // CBS_DROPDOWNLIST are editable.
  return combo != nullptr ? combo->isEditable() : (Attr.Style & CBS_TYPEMASK) != CBS_DROPDOWNLIST;
}

void TComboBox::ShowList(bool show) {
  auto* combo = WidgetOf<QComboBox>(*this);
  if (combo == nullptr) return;
  if (show) combo->showPopup();
  else combo->hidePopup();
}

}  // namespace OWL
