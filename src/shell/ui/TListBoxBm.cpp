/*
 * Hands the painting of list rows to a control's own routine and builds two list boxes on that.
 * InstallOwnerDraw replaces the widget's delegate; the new one lets the routine draw a row off
 * screen and copies the result. The bitmap list keeps each row's bitmap address as item data and,
 * separately, the bitmaps it must delete. The pop-up list takes mouse events from an event filter
 * and keys through KeyDown, and turns them into selection changes and notifications to the parent.
 * Its hover counter, reset by a timer, decides when the mouse may move the selection.
 */
#include "shell/ui/TListBoxBm.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

#include "platform/owl/QtBridge_p.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TBrush.h"
#include "platform/owl/TDC.h"

namespace {

QListWidget* ListOf(const OWL::TWindow* window) { return qobject_cast<QListWidget*>(OWL::WidgetOf(window)); }

// Each row is painted by the control's drawing routine on a bitmap of the
// row's size, then copied to the screen.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  OwnerDrawDelegate(OwnerDrawItem draw, std::function<int(int)> height, QObject* parent)
      : QStyledItemDelegate(parent), m_draw(std::move(draw)), m_height(std::move(height)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The list's widget outlives its window object for a moment.
    if (OWL::TWindow::GetWindowPtr(qobject_cast<QWidget*>(parent())) == nullptr) return;
    const QRect area = option.rect;
    if (area.width() <= 0 || area.height() <= 0) return;
    // The routine draws on a bitmap of its own, so its rectangle starts at (0, 0) wherever the row
    // stands in the list.
    OWL::TBitmap bitmap(area.width(), area.height());
    {
      OWL::TMemoryDC dc(bitmap);
      const OWL::TRect rect(0, 0, area.width(), area.height());
      // A routine that paints nothing, as for an index without item, thus still leaves a clean row
      // in the window colour.
      dc.FillSolidRect(rect, OWL::GetSysColor(COLOR_WINDOW));
      m_draw(dc, index.row(), rect, (option.state & QStyle::State_Selected) != 0,
             (option.state & QStyle::State_HasFocus) != 0);
    }
    // The memory DC has ended with its block, so drawing on the bitmap is over before its image is
    // copied.
    painter->drawImage(area.topLeft(), *OWL::ImageOf(bitmap));
  }

  // The list does not scroll sideways: a row asks for no width of its own,
  // so that the list gives each row its whole width, whatever the list's
  // width now, and the drawing routine fits the row into it (a row as wide
  // as its text drew its right part past the list's edge, where nothing
  // showed it).
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    return QSize(1, m_height(index.row()));
  }

 private:
  OwnerDrawItem m_draw;
  std::function<int(int)> m_height;
};

// The pop-up list's mouse: its own handling instead of the list's.
class PopUpMouseFilter : public QObject {
 public:
  PopUpMouseFilter(TPopUpListBoxBm* owner, QWidget* list) : QObject(list), m_owner(owner), m_list(list) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Guards against events that reach the widget when its window object is gone or is no longer
    // this owner.
    if (m_list == nullptr || OWL::TWindow::GetWindowPtr(m_list.data()) != m_owner) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      // The second press of a quick pair arrives as a double click; handling it as a press makes
      // both count.
      case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const OWL::TPoint point(qRound(mouse->position().x()), qRound(mouse->position().y()));
        if (mouse->button() == Qt::LeftButton) m_owner->LeftButtonDown(point);
        else if (mouse->button() == Qt::RightButton) m_owner->RightButtonDown(point);
        // True keeps the press from the list's own handling, also for buttons that do nothing
        // here.
        return true;
      }
      case QEvent::MouseButtonRelease: return true;
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        m_owner->MouseMove(OWL::TPoint(qRound(mouse->position().x()), qRound(mouse->position().y())));
        return true;
      }
      // Unlike the other mouse events handled here, this one goes on to the list as well.
      case QEvent::Leave: m_owner->MouseLeave(); return false;
      default: return false;
    }
  }

 private:
  TPopUpListBoxBm* m_owner;
  QPointer<QWidget> m_list;
};

}  // namespace

// Needs the list's widget, so call it from SetupWindow after the base class has made it; earlier
// it does nothing.
void InstallOwnerDraw(OWL::TListBox& list, OwnerDrawItem draw, std::function<int(int)> rowHeight) {
  QListWidget* widget = ListOf(&list);
  if (widget == nullptr) return;
  // Noted before the default routine fills rowHeight, after which the two cases could no longer be
  // told apart.
  const bool uniform = !rowHeight;
  if (uniform) {
    OWL::TListBox* owner = &list;
    rowHeight = [owner](int) {
      const QListWidget* shown = ListOf(owner);
      const QFontMetrics metrics(shown != nullptr ? shown->font() : QFont());
      // A negative leading counts as 0: height 16 gives 18 with leading 2, but 16 with leading -1.
      // GetItemHeight uses the same formula and must stay equal to it, as GetVisibleRows divides
      // by that height.
      return metrics.height() + std::max(0, metrics.leading());
    };
  }
  QAbstractItemDelegate* old = widget->itemDelegate();
  widget->setItemDelegate(new OwnerDrawDelegate(std::move(draw), std::move(rowHeight), widget));
  // Qt does not delete a replaced delegate. Only one that belongs to this widget is removed, since
  // another owner may still use its own.
  if (old != nullptr && old->parent() == widget) old->deleteLater();
  // With uniform sizes Qt takes one row's height for all, which would be wrong with a routine that
  // answers per row.
  widget->setUniformItemSizes(uniform);
  widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// --- TListBoxBm ---

TListBoxBm::TListBoxBm(OWL::TWindow* parent, unsigned id, int x, int y, int width, int height)
    : TListBox(parent, id, x, y, width, height) {
  Attr.Style &= ~LBS_SORT;
}

// The bitmaps still owned go with the control.
TListBoxBm::~TListBoxBm() { DeleteOwnedBitmaps(); }

void TListBoxBm::DeleteOwnedBitmaps() {
  // The same bitmap may have been recorded several times, and deleting it twice would be
  // undefined. Sorting brings equal pointers together for unique: A, B, A becomes A, B and gives
  // two deletes. The list is emptied afterwards, so the destructor may follow ClearList.
  std::sort(m_owned.begin(), m_owned.end());
  m_owned.erase(std::unique(m_owned.begin(), m_owned.end()), m_owned.end());
  for (OWL::TBitmap* bitmap : m_owned) delete bitmap;
  m_owned.clear();
}

void TListBoxBm::SetupWindow() {
  TListBox::SetupWindow();
  // DrawItem is virtual, so a derived class changes the painting by overriding it, without
  // installing a routine again.
  InstallOwnerDraw(*this, [this](OWL::TDC& dc, int index, const OWL::TRect& rect, bool selected, bool focused) {
    DrawItem(dc, index, rect, selected, focused);
  });
}

int TListBoxBm::AddString(const CStringWBase& text, OWL::TBitmap* bitmap, bool own) {
  const int index = TListBox::AddString(text);
  // On failure the bitmap is neither changed nor recorded, so it remains the caller's even with
  // own set.
  if (index < 0) return index;
  if (bitmap != nullptr) {
    // The mapping is done on the given bitmap, not on a copy, whether the control owns it or not.
    bitmap->MapColor(OWL::TColor(192, 192, 192), OWL::GetSysColor(COLOR_WINDOW));
    if (own) m_owned.push_back(bitmap);
  }
  // The item data is taken by the bitmap pointer, null included. Storing anything else there would
  // make GetItemBitmap answer a wrong pointer. A bitmap not owned must outlive its row.
  SetItemData(index, reinterpret_cast<uintptr_t>(bitmap));
  return index;
}

int TListBoxBm::InsertString(const CStringWBase& text, OWL::TBitmap* bitmap, int index, bool) {
  const int at = TListBox::InsertString(text, index);
  if (at < 0) return at;
  if (bitmap != nullptr) {
    bitmap->MapColor(OWL::TColor(192, 192, 192), OWL::GetSysColor(COLOR_WINDOW));
    // Ownership passes whatever the last argument says, so the bitmap must come from new and the
    // caller must not delete it.
    m_owned.push_back(bitmap);
  }
  SetItemData(at, reinterpret_cast<uintptr_t>(bitmap));
  return at;
}

void TListBoxBm::ClearList() {
  // The rows go first, so that none still points to a bitmap when it is deleted.
  TListBox::ClearList();
  DeleteOwnedBitmaps();
}

OWL::TBitmap* TListBoxBm::GetItemBitmap(int index) const {
  return reinterpret_cast<OWL::TBitmap*>(GetItemData(index));
}

int TListBoxBm::GetItemHeight() const {
  const QListWidget* list = ListOf(this);
  const QFontMetrics metrics(list != nullptr ? list->font() : QFont());
  return metrics.height() + std::max(0, metrics.leading());
}

void TListBoxBm::DrawItem(OWL::TDC& dc, int index, const OWL::TRect& rect, bool selected, bool focused) {
  // The DC's colours are kept and put back at the end, also when the index is out of range and
  // nothing is drawn.
  const OWL::TColor text = dc.GetTextColor();
  const OWL::TColor background = dc.GetBkColor();
  if (index >= 0 && index < GetCount()) {
    if (OWL::TBitmap* bitmap = GetItemBitmap(index); bitmap != nullptr && bitmap->IsValid()) {
      OWL::TMemoryDC source(*bitmap);
      // The bitmap's top left part is copied unscaled: in a row 18 high, 15 by 16 pixels. In a row
      // starting at 0 it fills x from 1 to 15, the focus frame starts at 18 and the text at 19.
      dc.BitBlt(rect.left + 1, rect.top + 1, 15, rect.Height() - 2, source, 0, 0);
    }
    OWL::TRect textRect(rect.left + 18, rect.top, rect.right, rect.bottom);
    dc.SetTextColor(OWL::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc.SetBkColor(OWL::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    OWL::TRect shifted(textRect.left + 1, textRect.top, textRect.right, textRect.bottom);
    dc.DrawText(GetString(index), -1, shifted, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_NOPREFIX);
    if (focused) dc.FrameRect(textRect, OWL::TBrush(OWL::GetSysColor(COLOR_BTNSHADOW)));
  }
  dc.SetTextColor(text);
  dc.SetBkColor(background);
}

// --- TPopUpListBoxBm ---

TPopUpListBoxBm::TPopUpListBoxBm(OWL::TWindow* parent, unsigned id, int x, int y, int width, int height)
    : TListBoxBm(parent, id, x, y, width, height) {
  Attr.Style &= ~WS_BORDER;
  Attr.Style |= LBS_USETABSTOPS;
}

void TPopUpListBoxBm::SetupWindow() {
  TListBoxBm::SetupWindow();
  if (QListWidget* list = ListOf(this)) {
    // A click never takes the focus from the edit that owns the pop-up.
    list->setFocusPolicy(Qt::NoFocus);
    list->setFrameShape(QFrame::NoFrame);
    // Without tracking, Qt reports moves only while a button is held, and hovering would go
    // unnoticed.
    list->viewport()->setMouseTracking(true);
    list->viewport()->installEventFilter(new PopUpMouseFilter(this, list));
  }
}

void TPopUpListBoxBm::MoveSelection(int index) {
  // Selected first, so the parent can read the new index while it handles the notification.
  SetSelIndex(index);
  NotifyParent(kNotifySelection);
}

int TPopUpListBoxBm::GetVisibleRows() const {
  const QListWidget* list = ListOf(this);
  const int height = GetItemHeight();
  if (list == nullptr || height <= 0) return 1;
  // Only whole rows count: a viewport of 100 with rows of 18 gives 5. The answer is at least 1.
  return std::max(1, list->viewport()->height() / height);
}

void TPopUpListBoxBm::KeyDown(unsigned key) {
  // After a key the mouse must again make its counted moves before it can take the selection.
  m_hoverCount = 0;
  const int count = GetCount();
  if (count <= 0) return;
  const int selected = GetSelIndex();
  // The wrap cases come before the general ones, because clamping would stop at the ends. In a
  // list of one item they select that item again and still notify.
  if (m_wrap && key == VK_DOWN && (selected == count - 1 || selected < 0)) {
    MoveSelection(0);
    return;
  }
  if (m_wrap && key == VK_UP && (selected == 0 || selected < 0)) {
    MoveSelection(count - 1);
    return;
  }
  // The list box's own handling of the key.
  int target = selected;
  switch (key) {
    case VK_DOWN: target = selected + 1; break;
    case VK_UP: target = selected - 1; break;
    // A page keeps one row of overlap: with 5 visible rows, Page Down goes from 2 to 6 and Page Up
    // from 6 back to 2. No selection counts as row 0.
    case VK_NEXT: target = (selected < 0 ? 0 : selected) + GetVisibleRows() - 1; break;
    case VK_PRIOR: target = (selected < 0 ? 0 : selected) - GetVisibleRows() + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    default: return;
  }
  // Without wrap, Down on the last row is clamped back to it, so nothing changes and the parent is
  // not told. Up without a selection gives -2 and lands on row 0.
  target = std::clamp(target, 0, count - 1);
  if (target != selected) MoveSelection(target);
}

int TPopUpListBoxBm::ItemFromPoint(const OWL::TPoint& point) const {
  const QListWidget* list = ListOf(this);
  if (list == nullptr) return -1;
  const QModelIndex index = list->indexAt(QPoint(point.x, point.y));
  return index.isValid() ? index.row() : -1;
}

void TPopUpListBoxBm::LeftButtonDown(const OWL::TPoint& point) {
  const int item = ItemFromPoint(point);
  // A click below the last row gives -1, which clears the selection, and the parent is notified
  // all the same; it must be ready to find nothing selected.
  if (item != GetSelIndex()) SetSelIndex(item);
  NotifyParent(kNotifyClick);
  // This member is written after the notification, so the parent must not destroy the list while
  // handling it.
  m_hoverCount = 0;
}

void TPopUpListBoxBm::RightButtonDown(const OWL::TPoint& point) {
  const int item = ItemFromPoint(point);
  // Unlike a left click, a right click beside the items leaves the selection alone and sends
  // nothing.
  if (item < 0) return;
  MoveSelection(item);
}

void TPopUpListBoxBm::MouseMove(const OWL::TPoint& point) {
  // The first three moves are only counted, and the first of them starts the half second. If the
  // timer fires before the fourth, the count returns to 0 and begins anew.
  if (m_hoverCount < 3) {
    if (m_hoverCount == 0) SetTimer(kHoverTimer, 500);
    ++m_hoverCount;
    return;
  }
  // Each further move sets the timer again, so the selection follows until the mouse has rested
  // for half a second.
  SetTimer(kHoverTimer, 500);
  const int item = ItemFromPoint(point);
  // Hovering changes the selection without a notification from here; over an empty area the last
  // selection stays.
  if (item >= 0 && item != GetSelIndex()) SetSelIndex(item);
}

void TPopUpListBoxBm::MouseLeave() {
  m_hoverCount = 0;
  SetSelIndex(-1);
}

void TPopUpListBoxBm::EvTimer(unsigned timerId) {
  if (timerId != kHoverTimer) {
    TListBoxBm::EvTimer(timerId);
    return;
  }
  // The timer would otherwise repeat; it is needed once for each run of moves.
  KillTimer(kHoverTimer);
  m_hoverCount = 0;
}
