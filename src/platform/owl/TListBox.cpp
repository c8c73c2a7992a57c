/*
 * Carries out the list box calls on a QListWidget, which holds the texts, the selection, the
 * checks and the program's item values; the class keeps no copy, so nothing set before the widget
 * exists is remembered. Each call fetches the widget anew and answers its failure value when there
 * is none. Changes of the items, the selection, the checks and the enabled state are made with a
 * ChangeByCode object in scope, while item values, tab stops and scrolling do without it. Sorting
 * and multiple selection are read from Attr.Style at each call. Texts with TABs are drawn by a
 * delegate of their own once SetTabStops has installed it.
 */
#include "platform/owl/TListBox.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/owl/Controls_p.h"

namespace OWL {

namespace {

// The program's value is stored in the item itself, so it moves and goes with the item when others
// are inserted or deleted.
constexpr int kDataRole = Qt::UserRole + 1;
// A check-list item: the check state the program last knew (items without
// this role are plain ones).
constexpr int kCheckRole = Qt::UserRole + 2;

// Draws the parts of a text between TABs at the list's tab stops.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  // The stops must ascend, since paint takes the first one that lies right of the text drawn so
  // far.
  TabStopDelegate(std::vector<int> stops, QObject* parent) : QStyledItemDelegate(parent), m_stops(std::move(stops)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The style draws the item without its text (background, selection, check box); the text
    // follows part by part below.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // The view uses one painter for many items, so font and pen must be put back.
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color((opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    const QStringList parts = text.split(QLatin1Char('\t'));
    int x = area.left();
    for (qsizetype i = 0; i < parts.size(); ++i) {
      if (i > 0) {
        // The next stop right of the text drawn so far.
        int next = -1;
        // With stops at 40 and 80, a part that ends 50 pixels from the left edge goes on at 80; a
        // stop exactly at the end of the text is passed over.
        for (int stop : m_stops) {
          if (area.left() + stop > x) {
            next = area.left() + stop;
            break;
          }
        }
        // Past the last stop, a single stop repeats at its own distance, and a longer list goes on
        // every 32 pixels. With the one stop 40 and the text ending at 50, the next place is 50 +
        // 40 - 10 = 80. The std::max keeps a stop of 0 from dividing by zero.
        const int step = m_stops.size() == 1 ? m_stops[0] : 32;
        if (next < 0) next = x + step - ((x - area.left()) % std::max(step, 1));
        x = next;
      }
      painter->drawText(QRect(x, area.top(), area.right() - x, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        parts[i]);
      x += opt.fontMetrics.horizontalAdvance(parts[i]);
    }
    painter->restore();
  }

 private:
  std::vector<int> m_stops;  // pixels from the text's left edge
};

// Goes past equal texts, so a new one lands after those already there: "b" into "a", "B", "c" gets
// position 2. This relies on the list being in order already, without regard to case.
int SortedPosition(const QListWidget* list, const QString& text) {
  int position = 0;
  while (position < list->count() && QString::compare(list->item(position)->text(), text, Qt::CaseInsensitive) <= 0) {
    ++position;
  }
  return position;
}

}  // namespace

// The width is the average of the 52 letters, rounded: dividing by 26 gives twice the average, and
// adding 1 before halving rounds it. A total of 390 pixels gives 15, then 16 / 2 = 8.
QSize DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return QSize((width / 26 + 1) / 2, metrics.height());
}

TListBox::TListBox(TWindow* parent, unsigned id, int x, int y, int width, int height, uint32_t style)
    : TControl(parent, TControlKind::ListBox, id, CStringW(), x, y, width, height,
               WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | style) {}

TListBox::TListBox(TWindow* parent, unsigned resourceId) : TControl(parent, TControlKind::ListBox, resourceId) {}

int TListBox::AddString(const CStringWBase& text) {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr) return -1;
  ChangeByCode byCode(*this);
  const QString value = ToQString(text);
  // Sorting happens only here; InsertString puts the text where it is told, even in a sorted list,
  // and can so break the order SortedPosition counts on.
  const int position = (Attr.Style & LBS_SORT) ? SortedPosition(list, value) : list->count();
  list->insertItem(position, value);
  return position;
}

int TListBox::InsertString(const CStringWBase& text, int index) {
  auto* list = WidgetOf<QListWidget>(*this);
  // An index equal to the count is valid and appends; only a larger one fails.
  if (list == nullptr || index > list->count()) return -1;
  ChangeByCode byCode(*this);
  const int position = index < 0 ? list->count() : index;
  list->insertItem(position, ToQString(text));
  return position;
}

int TListBox::DeleteString(int index) {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr || index < 0 || index >= list->count()) return -1;
  ChangeByCode byCode(*this);
  // takeItem removes the item from the list and hands over its ownership, so it must be deleted
  // here.
  delete list->takeItem(index);
  return list->count();
}

void TListBox::ClearList() {
  if (auto* list = WidgetOf<QListWidget>(*this)) {
    ChangeByCode byCode(*this);
    list->clear();
  }
}

int TListBox::GetCount() const {
  auto* list = WidgetOf<QListWidget>(*this);
  return list != nullptr ? list->count() : -1;
}

CStringW TListBox::GetString(int index) const {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr || index < 0 || index >= list->count()) return CStringW();
  return FromQString(list->item(index)->text());
}

int TListBox::GetStringLen(int index) const {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr || index < 0 || index >= list->count()) return -1;
  return static_cast<int>(list->item(index)->text().size());
}

int TListBox::FindString(int start, const CStringWBase& prefix) const {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr) return -1;
  const auto textAt = [list](int index) { return list->item(index)->text(); };
  // The flag is the only difference between the two searches: false accepts a text that begins
  // with the prefix, true wants the whole text.
  return FindItemText(start, list->count(), ToQString(prefix), false, textAt);
}

int TListBox::FindExactString(int start, const CStringWBase& text) const {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr) return -1;
  const auto textAt = [list](int index) { return list->item(index)->text(); };
  return FindItemText(start, list->count(), ToQString(text), true, textAt);
}

// With multiple selection the answer is the current row, which need not be selected. With single
// selection the selected items are asked instead, because a row can be current without being
// selected.
int TListBox::GetSelIndex() const {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr) return -1;
  if (IsMultipleSelection()) {
    const int current = list->currentRow();
    return current;
  }
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

int TListBox::SetSelIndex(int index) {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr) return -1;
  ChangeByCode byCode(*this);
  // Any index outside the list clears the selection, but only a negative one counts as a success
  // (0); one past the end answers -1 although the selection is gone.
  if (index < 0 || index >= list->count()) {
    list->clearSelection();
    list->setCurrentRow(-1);
    return index < 0 ? 0 : -1;
  }
  list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  list->scrollToItem(list->item(index));
  return index;
}

int TListBox::GetSelCount() const {
  auto* list = WidgetOf<QListWidget>(*this);
  return list != nullptr ? static_cast<int>(list->selectedItems().size()) : -1;
}

// Goes through the items in order rather than through selectedItems, so the indexes come out
// ascending.
std::vector<int> TListBox::GetSelIndexes() const {
  std::vector<int> indexes;
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr) return indexes;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->isSelected()) indexes.push_back(i);
  }
  return indexes;
}

bool TListBox::GetSel(int index) const {
  auto* list = WidgetOf<QListWidget>(*this);
  return list != nullptr && index >= 0 && index < list->count() && list->item(index)->isSelected();
}

int TListBox::SetSel(int index, bool select) {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr) return -1;
  ChangeByCode byCode(*this);
  // A negative index means every item. One past the end changes nothing, unlike in SetSelIndex.
  if (index < 0) {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(select);
    return 0;
  }
  if (index >= list->count()) return -1;
  list->item(index)->setSelected(select);
  return 0;
}

int TListBox::GetTopIndex() const {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr || list->count() == 0) return 0;
  // The item under a point just inside the viewport's corner is the top one; 0 also stands for an
  // empty list or no item there.
  const QModelIndex top = list->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

int TListBox::SetTopIndex(int index) {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr || index < 0 || index >= list->count()) return -1;
  // Near the end of the list the scroll range may stop short, so GetTopIndex can then answer a
  // smaller index than the one set.
  list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
  return 0;
}

bool TListBox::SetItemData(int index, uintptr_t data) {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr || index < 0 || index >= list->count()) return false;
  list->item(index)->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
  return true;
}

// An item that was never given a value answers 0, the same as one given 0.
uintptr_t TListBox::GetItemData(int index) const {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr || index < 0 || index >= list->count()) return 0;
  return static_cast<uintptr_t>(list->item(index)->data(kDataRole).toULongLong());
}

void TListBox::SetTabStops(const std::vector<int>& stops) {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr) return;
  const QSize units = DialogBaseUnits(list->font());
  std::vector<int> pixels;
  // A dialog unit is a quarter of the base width, and adding 2 rounds to the nearest pixel: with a
  // base width of 7, a stop at 32 gives 226 / 4 = 56. The font of this moment counts; a later font
  // needs the stops set again.
  for (int stop : stops) pixels.push_back((stop * units.width() + 2) / 4);
  // Eight base widths, 56 pixels at width 7. As the only stop, it is repeated along the whole line
  // by the delegate.
  if (pixels.empty()) pixels.push_back(2 * units.width() * 4);  // the default every 32 dialog units
  QAbstractItemDelegate* old = list->itemDelegate();
  list->setItemDelegate(new TabStopDelegate(std::move(pixels), list));
  // The view does not delete a delegate it gives up, so the old one would stay until the list
  // goes. One with another parent belongs to someone else and is left alone.
  if (old != nullptr && old->parent() == list) old->deleteLater();
  list->viewport()->update();
}

bool TListBox::SetItemCheck(int index, bool checked) {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr || index < 0 || index >= list->count()) return false;
  ChangeByCode byCode(*this);
  QListWidgetItem* item = list->item(index);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  // The mere presence of this role marks a check-list item, which GetItemCheck tests before it
  // looks at the box.
  item->setData(kCheckRole, checked);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return true;
}

bool TListBox::GetItemCheck(int index) const {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr || index < 0 || index >= list->count()) return false;
  const QListWidgetItem* item = list->item(index);
  return item->data(kCheckRole).isValid() && item->checkState() == Qt::Checked;
}

bool TListBox::SetItemEnabled(int index, bool enabled) {
  auto* list = WidgetOf<QListWidget>(*this);
  if (list == nullptr || index < 0 || index >= list->count()) return false;
  ChangeByCode byCode(*this);
  QListWidgetItem* item = list->item(index);
  // Only the enabled flag changes, so a check box and its state survive disabling and enabling.
  item->setFlags(enabled ? (item->flags() | Qt::ItemIsEnabled) : (item->flags() & ~Qt::ItemIsEnabled));
  return true;
}

bool TListBox::IsItemEnabled(int index) const {
  auto* list = WidgetOf<QListWidget>(*this);
  return list != nullptr && index >= 0 && index < list->count() &&
         (list->item(index)->flags() & Qt::ItemIsEnabled);
}

bool TListBox::IsMultipleSelection() const { return (Attr.Style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

}  // namespace OWL
