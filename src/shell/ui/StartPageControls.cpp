/*
 * Draws link texts, follows the mouse over them and runs their actions, for a single link window
 * and for a list of rows. Both borrow a shared style that measures and draws the text; the size
 * found by measuring later limits drawing and hit testing, so a text is measured before it can
 * react. For the list, a Qt event filter turns the widget's events into calls on the control,
 * which keeps one hovered row and repaints only what changed. Clicks and Enter end in a Run method
 * that calls the borrowed action.
 */
#include "shell/ui/StartPageControls.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <utility>

#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TCursor.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TPen.h"
#include "shell/ui/ShBaseFrame.h"
#include "shell/ui/TListBoxBm.h"

namespace {

// Built on first use and kept until the program ends, so the address handed to SetCursor stays
// valid.
const OWL::TCursor& HandCursor() {
  static const OWL::TCursor hand(IDC_HAND);
  return hand;
}

const OWL::TCursor& ArrowCursor() {
  static const OWL::TCursor arrow(IDC_ARROW);
  return arrow;
}

QListWidget* ItemListOf(const OWL::TWindow* window) { return qobject_cast<QListWidget*>(OWL::WidgetOf(window)); }

// Goes by width and height because a QRect's own right() is left + width - 1, one less than the
// right edge kept in a TRect.
QRect ToQRect(const OWL::TRect& rect) { return QRect(rect.left, rect.top, rect.Width(), rect.Height()); }

// A dotted frame just inside the rectangle.
void DrawFocusFrame(OWL::TDC& dc, const OWL::TRect& rect) {
  // An empty text measures to an empty rectangle; without this test the corners at right - 1 and
  // bottom - 1 would fall outside it, at -1 for a rectangle of zeros.
  if (rect.IsEmpty()) return;
  const OWL::TPen pen(dc.GetTextColor(), 1, PS_DOT);
  dc.SelectObject(pen);
  dc.MoveTo(rect.left, rect.top);
  dc.LineTo(rect.right - 1, rect.top);
  dc.LineTo(rect.right - 1, rect.bottom - 1);
  dc.LineTo(rect.left, rect.bottom - 1);
  dc.LineTo(rect.left, rect.top);
  // The pen is a local object, so it has to leave the device context before it is destroyed at the
  // end of the function.
  dc.RestorePen();
}

}  // namespace

CStringW LinkHintText(const CStringW& actionText, const CStringW& argument) {
  if (actionText.IsEmpty()) return argument;
  if (argument.IsEmpty()) return actionText;
  CStringW hint = actionText;
  hint.Append(CStringW(u": "));
  hint.Append(argument);
  return hint;
}

void SetLinkHint(const CStringW& text) {
  if (ShBaseFrame* frame = GetShBaseFrame()) frame->SetStatusText(text);
}

// --- TSharedStaticLine ---

TSharedStaticLine::TSharedStaticLine() = default;

TSharedStaticLine::TSharedStaticLine(const OWL::TFont& font) { SetFont(font); }

TSharedStaticLine::TSharedStaticLine(const OWL::TFont& font, unsigned format) : m_format(format) { SetFont(font); }

TSharedStaticLine::TSharedStaticLine(const OWL::TFont& font, const OWL::TColor& colour, unsigned format, int spacing)
    : m_hasColour(true), m_colour(colour), m_format(format), m_spacing(spacing) {
  SetFont(font);
}

TSharedStaticLine::~TSharedStaticLine() = default;

// Both fonts are replaced together: Draw tests only m_font before it uses either of them. The twin
// copies the font's attributes, with the underline argument set to true.
void TSharedStaticLine::SetFont(const OWL::TFont& font) {
  m_font = std::make_unique<OWL::TFont>(font);
  m_underlined = std::make_unique<OWL::TFont>(font.GetFaceName(), font.GetHeight(), 0, font.GetEscapement(), 0,
                                              font.GetWeight(), font.GetPitchAndFamily(), font.IsItalic(), true,
                                              font.IsStrikeout(), font.GetCharSet());
}

void TSharedStaticLine::Draw(OWL::TDC& dc, const OWL::TRect& rect, const CStringW& text, unsigned state) const {
  if (m_font) dc.SelectObject((state & kStateHover) ? *m_underlined : *m_font);
  const OWL::TColor previous = dc.GetTextColor();
  if (m_hasColour) dc.SetTextColor(m_colour);
  const int mode = dc.SetBkMode(TRANSPARENT);
  // DrawText takes a rectangle it may change, so it gets a copy and the focus frame still uses the
  // caller's one.
  OWL::TRect area = rect;
  dc.DrawText(text, -1, area, m_format);
  // Drawn before the old text colour comes back, since the frame's pen takes the context's current
  // text colour.
  if (state & kStateFocus) DrawFocusFrame(dc, rect);
  dc.SetBkMode(mode);
  if (m_font) dc.RestoreFont();
  dc.SetTextColor(previous);
}

// DT_CALCRECT draws nothing and writes the needed extent into area. The normal font is used even
// for a hovered text, so hovering does not change a row's size.
OWL::TSize TSharedStaticLine::Measure(OWL::TDC& dc, const CStringW& text, int width) const {
  if (m_font) dc.SelectObject(*m_font);
  OWL::TRect area(0, 0, width, 0);
  dc.DrawText(text, -1, area, m_format | DT_CALCRECT);
  if (m_font) dc.RestoreFont();
  return OWL::TSize(area.Width(), area.Height());
}

int TSharedStaticLine::MeasureHeight(OWL::TDC& dc, const CStringW& text, int width) const {
  return Measure(dc, text, width).cy;
}

// --- TStaticLine ---

TStaticLine::TStaticLine(OWL::TWindow* parent, unsigned id, const CStringW& text, const TSharedStaticLine* style,
                         int x, int y, int width, int height)
    : TWindow(parent, text), m_text(text), m_style(style) {
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = width;
  Attr.H = height;
}

// A null argument is stored as an empty text: the action then receives an empty string and the
// hint is the action's text alone.
void TStaticLine::SetAction(TLinkAction* action, const CStringW* argument) {
  m_action = action;
  m_hasArgument = argument != nullptr;
  m_argument = argument != nullptr ? *argument : CStringW();
}

// m_text is set first because MeasureText reads it; a longer or shorter text also moves the edge
// of the area that reacts to the mouse.
void TStaticLine::SetText(const CStringW& text) {
  m_text = text;
  SetWindowText(text);
  MeasureText();
  Invalidate();
}

CStringW TStaticLine::GetHintText() const {
  return LinkHintText(m_action != nullptr ? m_action->GetText() : CStringW(), m_argument);
}

void TStaticLine::SetupWindow() {
  TWindow::SetupWindow();
  MeasureText();
}

// Only the text reacts, not the whole control: a text 60 wide in a control 200 wide ignores a
// click at x = 100. Without a style nothing is drawn but the background, and the whole client area
// reacts.
void TStaticLine::MeasureText() {
  const OWL::TRect client = GetClientRect();
  if (m_style == nullptr) {
    m_textRect = client;
    return;
  }
  OWL::TScreenDC dc;
  const OWL::TSize size = m_style->Measure(dc, m_text, client.Width());
  m_textRect = OWL::TRect(0, 0, size.cx, size.cy);
}

void TStaticLine::Paint(OWL::TDC& dc, bool, OWL::TRect&) {
  dc.FillSolidRect(GetClientRect(), GetBkgndColor());
  if (m_style == nullptr) return;
  unsigned state = m_hover ? TSharedStaticLine::kStateHover : 0;
  if (GetFocus() == this) state |= TSharedStaticLine::kStateFocus;
  m_style->Draw(dc, m_textRect, m_text, state);
}

void TStaticLine::EvSize(unsigned sizeType, const OWL::TSize& size) {
  TWindow::EvSize(sizeType, size);
  MeasureText();
  Invalidate();
}

// Cursor, hint and repaint follow only when the mouse crosses the edge of the text, not on each
// move inside or outside it.
void TStaticLine::EvMouseMove(unsigned modKeys, const OWL::TPoint& point) {
  TWindow::EvMouseMove(modKeys, point);
  const bool hover = m_textRect.Contains(point);
  if (hover == m_hover) return;
  if (hover) {
    SetCursor(&HandCursor());
    SetLinkHint(GetHintText());
  } else {
    SetCursor(&ArrowCursor());
    SetLinkHint(CStringW());
  }
  m_hover = hover;
  Invalidate();
}

// A mouse that leaves the window straight from the text sends no further move here, so the hover
// has to be undone in this handler.
void TStaticLine::EvMouseLeave() {
  TWindow::EvMouseLeave();
  if (m_hover) SetCursor(&ArrowCursor());
  m_hover = false;
  SetLinkHint(CStringW());
  Invalidate();
}

void TStaticLine::Run() {
  if (m_action == nullptr) return;
  const CStringW argument = m_argument;  // the action may change this control
  m_action->Execute(argument);
}

void TStaticLine::EvLButtonDown(unsigned, const OWL::TPoint& point) {
  if (m_action != nullptr && m_textRect.Contains(point)) Run();
}

void TStaticLine::EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) {
  TWindow::EvKeyDown(key, repeatCount, flags);
  if (key == VK_RETURN) Run();
}

// Paint asks GetFocus whether to draw the frame, so gaining or losing the focus needs a repaint.
void TStaticLine::EvSetFocus(OWL::TWindow* lostFocus) {
  TWindow::EvSetFocus(lostFocus);
  Invalidate();
}

void TStaticLine::EvKillFocus(OWL::TWindow* getFocus) {
  TWindow::EvKillFocus(getFocus);
  Invalidate();
}

// --- ListBoxItem ---

ListBoxItem::ListBoxItem(const CStringW& title, const TSharedStaticLine* titleStyle, bool clickable,
                         const CStringW& link, const CStringW* tooltip)
    : m_title(title), m_titleStyle(titleStyle), m_clickable(clickable), m_link(link) {
  // A tooltip that is given but empty still counts as present; AddItem tests its text as well
  // before showing it.
  if (tooltip != nullptr) {
    m_hasTooltip = true;
    m_tooltip = *tooltip;
  }
}

// Call this before the item goes into a list: the row gets its height when it is added, and a
// later description would count only after the next MeasureRows.
void ListBoxItem::SetDescription(const CStringW& text, const TSharedStaticLine* style) {
  m_hasDescription = true;
  m_description = text;
  m_descriptionStyle = style;
}

// Adds up title, its spacing, description and its spacing: 16 + 2 + 32 + 12 gives a row 62 high.
// It also stores the title's size, which Draw and HitTest rely on, so it has to run before them
// and again after a change of width.
int ListBoxItem::Measure(OWL::TDC& dc, int width) {
  m_titleSize = m_titleStyle != nullptr ? m_titleStyle->Measure(dc, m_title, width) : OWL::TSize(0, 0);
  int height = m_titleSize.cy + (m_titleStyle != nullptr ? m_titleStyle->GetSpacing() : 0);
  if (m_hasDescription && m_descriptionStyle != nullptr) {
    height += m_descriptionStyle->MeasureHeight(dc, m_description, width) + m_descriptionStyle->GetSpacing();
  }
  return height;
}

void ListBoxItem::Draw(OWL::TDC& dc, const OWL::TRect& row, bool drawEntire, unsigned state) {
  if (m_titleStyle != nullptr) {
    const OWL::TRect title(row.left, row.top, row.left + m_titleSize.cx, row.top + m_titleSize.cy);
    m_titleStyle->Draw(dc, title, m_title, state);
  }
  if (drawEntire && m_hasDescription && m_descriptionStyle != nullptr) {
    // The same offset that Measure counted for the title; the two must change together or the
    // description no longer fits its row. Its state is 0, so it gets neither underline nor focus
    // frame.
    const int down = m_titleSize.cy + (m_titleStyle != nullptr ? m_titleStyle->GetSpacing() : 0);
    m_descriptionStyle->Draw(dc, row.OffsetBy(0, down), m_description, 0);
  }
}

bool ListBoxItem::HitTest(const OWL::TPoint& point) const {
  OWL::TRect title(0, 0, m_titleSize.cx, m_titleSize.cy);
  if (m_titleStyle != nullptr) title.Offset(0, 2);
  return title.Contains(point);
}

// --- ItemListBox: the Qt side ---

namespace {

// The list's mouse, keys and focus go to the control's own handling.
class ItemListFilter : public QObject {
 public:
  // The filter is a child of the list widget and is deleted with it. It watches both the list,
  // where keys and focus arrive, and its viewport, where the mouse does; the viewport flag below
  // tells them apart.
  ItemListFilter(ItemListBox* owner, QListWidget* list) : QObject(list), m_owner(owner), m_list(list) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // While the list is being destroyed it is no QListWidget any more (and
    // the cast answers null): its last events are left alone.
    auto* list = qobject_cast<QListWidget*>(m_list.data());
    // The owner is only compared here, not used, so events that come when the widget no longer
    // belongs to it do not reach it.
    if (list == nullptr || OWL::TWindow::GetWindowPtr(list) != m_owner) return false;
    const bool viewport = watched == list->viewport();
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        if (!viewport) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt reports the second press of a double click as MouseButtonDblClick, which is swallowed
        // without effect, so a double click runs the action once.
        if (mouse->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress) {
          m_owner->LeftButtonDown(PointOf(mouse));
        }
        return true;  // the click does not move the selection
      }
      // The view did not see the press, so it does not get the release either.
      case QEvent::MouseButtonRelease: return viewport;
      case QEvent::MouseMove:
        if (viewport) m_owner->MouseMove(PointOf(static_cast<QMouseEvent*>(event)));
        return false;
      case QEvent::Leave:
        if (viewport) m_owner->MouseLeave();
        return false;
      case QEvent::KeyPress:
        // Only a plain Enter on the list itself is taken; the arrows and other keys go on to
        // QListWidget, which moves the selection.
        return !viewport && IsEnter(static_cast<QKeyEvent*>(event)) && m_owner->KeyDown(VK_RETURN);
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        if (!viewport) m_owner->FocusChanged(event->type() == QEvent::FocusIn);
        return false;
      case QEvent::Resize:
        // Wrapped descriptions need more or fewer lines at another width, so the row heights are
        // worked out again.
        if (viewport) m_owner->MeasureRows();
        return false;
      default: return false;
    }
  }

 private:
  // Enter on the numeric keypad carries KeypadModifier, which is masked out; with Ctrl, Shift or
  // Alt the key is not taken.
  static bool IsEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  }
  static OWL::TPoint PointOf(const QMouseEvent* mouse) {
    return OWL::TPoint(qRound(mouse->position().x()), qRound(mouse->position().y()));
  }

  ItemListBox* m_owner;
  QPointer<QWidget> m_list;
};

}  // namespace

// --- ItemListBox ---

ItemListBox::ItemListBox(OWL::TWindow* parent, unsigned id, int x, int y, int width, int height)
    : TListBox(parent, id, x, y, width, height) {
  // Without LBS_SORT the rows stay in the order in which they were added.
  Attr.Style &= ~(WS_BORDER | LBS_SORT);
}

ItemListBox::~ItemListBox() = default;

void ItemListBox::SetupWindow() {
  TListBox::SetupWindow();
  QListWidget* list = ItemListOf(this);
  if (list == nullptr) return;
  InstallOwnerDraw(
      *this, [this](OWL::TDC& dc, int row, const OWL::TRect& rect, bool, bool) { DrawRow(dc, row, rect); },
      [this](int row) { return GetRowHeight(row); });
  list->setFrameShape(QFrame::NoFrame);
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Qt otherwise sends mouse moves only while a button is held, and the hover needs them all the
  // time.
  list->setMouseTracking(true);
  list->viewport()->setMouseTracking(true);
  auto* filter = new ItemListFilter(this, list);
  list->installEventFilter(filter);
  list->viewport()->installEventFilter(filter);
}

int ItemListBox::Width() const {
  const QListWidget* list = ItemListOf(this);
  return list != nullptr ? list->viewport()->width() : 0;
}

// Ownership is taken before anything can fail, so the item is freed on the early returns too.
void ItemListBox::AddItem(ListBoxItem* item) {
  std::unique_ptr<ListBoxItem> owned(item);
  if (owned == nullptr) return;
  // The row stores a key, not a pointer. Keys are not reused, not even after ClearList.
  const int key = m_nextKey++;
  const int row = TListBox::AddString(owned->GetTitle());
  if (row < 0) return;
  SetItemData(row, static_cast<uintptr_t>(key));
  QListWidget* list = ItemListOf(this);
  QListWidgetItem* entry = list != nullptr ? list->item(row) : nullptr;
  if (entry != nullptr) {
    OWL::TScreenDC dc;
    entry->setSizeHint(QSize(Width(), owned->Measure(dc, Width())));
    if (owned->HasTooltip() && !owned->GetTooltip().IsEmpty()) {
      entry->setToolTip(OWL::PlainToolTipText(owned->GetTooltip()));
    }
  }
  // Until this line GetItem answers null for the new row, and drawing and hit tests pass over it.
  m_items[key] = std::move(owned);
}

// The hovered index is dropped with the rows, because after a refill it would mean another row.
// This frees the items, so no pointer from GetItem may be kept across it.
void ItemListBox::ClearList() {
  if (m_hover >= 0) {
    m_hover = -1;
    if (QListWidget* list = ItemListOf(this)) list->viewport()->unsetCursor();
  }
  TListBox::ClearList();
  m_items.clear();
}

// Goes from row to key to item: after three rows, ClearList and one more, row 0 holds key 3. A row
// of -1 answers null, so results of HitTest and GetSelIndex can be passed unchecked.
ListBoxItem* ItemListBox::GetItem(int row) const {
  if (row < 0 || row >= GetCount()) return nullptr;
  const auto found = m_items.find(static_cast<int>(GetItemData(row)));
  return found != m_items.end() ? found->second.get() : nullptr;
}

OWL::TRect ItemListBox::GetRowRect(int row) const {
  const QListWidget* list = ItemListOf(this);
  const QListWidgetItem* entry = list != nullptr && row >= 0 ? list->item(row) : nullptr;
  if (entry == nullptr) return OWL::TRect();
  const QRect rect = list->visualItemRect(entry);
  return OWL::TRect(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
}

int ItemListBox::GetRowHeight(int row) const {
  const QListWidget* list = ItemListOf(this);
  const QListWidgetItem* entry = list != nullptr && row >= 0 ? list->item(row) : nullptr;
  return entry != nullptr ? entry->sizeHint().height() : 0;
}

void ItemListBox::MeasureRows() {
  QListWidget* list = ItemListOf(this);
  if (list == nullptr || m_measuring) return;
  m_measuring = true;  // new heights may show or hide the scroll bar, which resizes the rows' area
  OWL::TScreenDC dc;
  const int width = Width();
  for (int row = 0; row < list->count(); ++row) {
    ListBoxItem* item = GetItem(row);
    const QSize size(width, item != nullptr ? item->Measure(dc, width) : 0);
    // Unchanged sizes are not set again, which spares the list a new layout; Measure has still
    // refreshed the item's title size.
    if (list->item(row)->sizeHint() != size) list->item(row)->setSizeHint(size);
  }
  m_measuring = false;
}

void ItemListBox::DrawRow(OWL::TDC& dc, int row, const OWL::TRect& rect) {
  ListBoxItem* item = GetItem(row);
  if (item == nullptr) return;
  const QListWidget* list = ItemListOf(this);
  unsigned state = 0;
  if (list != nullptr && list->hasFocus() && GetSelIndex() == row) state |= TSharedStaticLine::kStateFocus;
  if (row == m_hover) state |= TSharedStaticLine::kStateHover;
  item->Draw(dc, rect, true, state);
}

int ItemListBox::HitTest(const OWL::TPoint& point) const {
  for (int row = 0; row < GetCount(); ++row) {
    const OWL::TRect rect = GetRowRect(row);
    if (!rect.Contains(point)) continue;
    const ListBoxItem* item = GetItem(row);
    if (item != nullptr && item->HitTest(OWL::TPoint(point.x - rect.left, point.y - rect.top))) return row;
  }
  return -1;
}

// Row -1 has an empty rectangle and does nothing. update() only schedules the painting, which then
// reads the current m_hover.
void ItemListBox::RepaintRow(int row) {
  QListWidget* list = ItemListOf(this);
  const OWL::TRect rect = GetRowRect(row);
  if (list != nullptr && !rect.IsEmpty()) list->viewport()->update(ToQRect(rect));
}

// Going from row 2 to row 3 repaints both, one losing the underline and the other gaining it. Over
// a description or an empty area the row is -1, which restores the cursor and clears the hint.
void ItemListBox::MouseMove(const OWL::TPoint& point) {
  const int row = HitTest(point);
  if (row == m_hover) return;
  const int old = m_hover;
  m_hover = row;
  if (old >= 0) RepaintRow(old);
  RepaintRow(row);
  QListWidget* list = ItemListOf(this);
  if (row >= 0) {
    if (list != nullptr) list->viewport()->setCursor(Qt::PointingHandCursor);
    const ListBoxItem* item = GetItem(row);
    SetLinkHint(LinkHintText(m_action != nullptr ? m_action->GetText() : CStringW(),
                             item != nullptr ? item->GetLink() : CStringW()));
  } else {
    if (list != nullptr) list->viewport()->unsetCursor();
    SetLinkHint(CStringW());
  }
}

void ItemListBox::MouseLeave() {
  if (m_hover < 0) return;
  const int old = m_hover;
  m_hover = -1;
  RepaintRow(old);
  if (QListWidget* list = ItemListOf(this)) list->viewport()->unsetCursor();
  SetLinkHint(CStringW());
}

void ItemListBox::Run(int row) {
  const ListBoxItem* item = GetItem(row);
  if (m_action == nullptr || item == nullptr || !item->IsClickable()) return;
  // The action may refill this list: it gets its own copy of the link.
  const CStringW link = item->GetLink();
  m_action->Execute(link);
}

// Focus is taken wherever the click falls. A miss gives row -1, for which Run does nothing.
void ItemListBox::LeftButtonDown(const OWL::TPoint& point) {
  SetFocus();
  if (m_action != nullptr) Run(HitTest(point));
}

// Enter counts as taken even when no row is selected or the row cannot run.
bool ItemListBox::KeyDown(unsigned key) {
  if (key != VK_RETURN) return false;
  Run(GetSelIndex());
  return true;
}

// The first focus selects row 0, so that the frame and Enter have a row to work on. Otherwise the
// selected row is repainted to show or remove its frame.
void ItemListBox::FocusChanged(bool gained) {
  if (gained && GetSelIndex() < 0 && GetCount() > 0) {
    SetSelIndex(0);
    return;
  }
  RepaintRow(GetSelIndex());
}
