// The window over a QWidget.
#include "platform/owl/TWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QTextDocument>
#include <QToolTip>
#include <QHelpEvent>
#include <QIcon>
#include <QInputMethod>
#include <QTimerEvent>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/owl/GdiObjects_p.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TAccelTable.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TCursor.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TModuleResources.h"
#include "platform/owl/TWindow_p.h"

namespace OWL {

// Name of the dynamic property that leads from a Qt widget back to its TWindow. Create sets it,
// Destroy removes it, and OwnerOf, OwnerInWindowOf and GetWindowPtr read it. The value is stored
// as void*, so writers and readers must agree on that type.
const char* const kOwnerProperty = "owlWindow";

// --- Texts and colours ---

QString ToQString(const CStringWBase& text) {
  const std::u16string_view view = text.View();
  // The length is passed along, so the text needs no terminator and may contain null characters.
  return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

QString PlainToolTipText(const CStringWBase& text) {
  // Qt shows a tooltip as rich text when it might be markup; only such a
  // text needs escaping, any other is shown as it is.
  const QString plain = ToQString(text);
  // WhiteSpacePre keeps the line breaks and runs of spaces of the plain text, which rich text
  // would otherwise fold together.
  return Qt::mightBeRichText(plain) ? Qt::convertFromPlainText(plain, Qt::WhiteSpacePre) : plain;
}

CStringW FromQString(const QString& text) {
  CStringW result;
  result.AssignChars(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<uint32_t>(text.size()));
  return result;
}

QColor ToQColor(const TColor& color) { return QColor(color.Red(), color.Green(), color.Blue()); }
TColor FromQColor(const QColor& color) { return TColor(color.red(), color.green(), color.blue()); }

// --- Keys and buttons ---

unsigned VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers) {
  // The keypad flag tells apart keys that Qt reports with the same code: 5 on the keypad gives
  // VK_NUMPAD0 + 5, 5 in the main row gives '5'.
  const bool keypad = modifiers & Qt::KeypadModifier;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<unsigned>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    return keypad ? VK_NUMPAD0 + static_cast<unsigned>(key - Qt::Key_0) : static_cast<unsigned>('0' + (key - Qt::Key_0));
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab. It gives the same key as Tab, and the Shift state travels
    // separately in the modifiers.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : static_cast<unsigned>('8');
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : 0xBF;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Comma: return keypad ? VK_DECIMAL : VK_OEM_COMMA;
    // Shifted digits of the common layout give their digit key.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    // 0 means that the key has no virtual key. Callers test for it: no accelerator is looked up
    // and no EvKeyDown or EvKeyUp is sent, though the key's text can still arrive through EvChar.
    default: return 0;
  }
}

unsigned MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  unsigned flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

namespace {

unsigned AccelModifiers(Qt::KeyboardModifiers modifiers) {
  unsigned flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= FSHIFT;
  if (modifiers & Qt::ControlModifier) flags |= FCONTROL;
  if (modifiers & Qt::AltModifier) flags |= FALT;
  return flags;
}

unsigned KeyFlags(const QKeyEvent* event) {
  unsigned flags = 0;
  if (event->isAutoRepeat()) flags |= KF_REPEAT;
  if (event->modifiers() & Qt::AltModifier) flags |= KF_ALTDOWN;
  return flags;
}

// --- The windows that exist, for posting from any thread ---

std::mutex& LiveMutex() {
  // A static inside a function is made at its first use, and safely so from several threads, so
  // the lock works whatever the order in which the program's globals are set up.
  static std::mutex mutex;
  return mutex;
}

// Create adds a window and Destroy removes it, both under LiveMutex. The set compares addresses
// without following them, so it can be asked about a pointer whose window may be gone.
std::unordered_set<const TWindow*>& LiveWindows() {
  static std::unordered_set<const TWindow*> windows;
  return windows;
}

bool PostEventToWindow(TWindow* window, OwlMessageEvent* event) {
  // The lock is held until the event is posted. Destroy takes the same lock to remove the window
  // before it deletes the receiver, so the receiver cannot vanish between the check and the post.
  std::lock_guard<std::mutex> lock(LiveMutex());
  TWindowPrivate* d = LiveWindows().count(window) != 0 ? TWindowPrivate::Of(window) : nullptr;
  if (d == nullptr || d->receiver == nullptr) {
    // This function owns the event it is given: it deletes it when the window is gone, and
    // otherwise Qt deletes it after delivery.
    delete event;
    return false;
  }
  QCoreApplication::postEvent(d->receiver, event);
  return true;
}

bool PostToWindow(TWindow* window, unsigned message, TParam1 param1, TParam2 param2) {
  return PostEventToWindow(window, new OwlMessageEvent(message, param1, param2));
}

// The keys down now, from the key events of the program's windows.
std::unordered_set<unsigned>& PressedKeys() {
  // No lock guards this set, unlike the live windows; the event filter changes it on the
  // user-interface thread.
  static std::unordered_set<unsigned> keys;
  return keys;
}

TWindow* g_capture = nullptr;
// The window that last received the focus. It stays set after the focus leaves, so that
// HandleFocus can name the loser to the next window; Destroy and the destructor clear it.
TWindow* g_lastFocus = nullptr;
bool g_pressUnderway = false;

// The next window whose accelerators may translate a key typed in the
// window: none after a dialog window, whose keys are its own (the owner
// behind a modal prompt must not act on its Enter or Esc). A dialog inside
// another one (a property page) passes its keys on.
TWindow* AcceleratorParent(TWindow* window) {
  const TWindowPrivate* d = TWindowPrivate::Of(window);
  // Only a dialog whose widget is a window of its own ends the walk; one embedded in another
  // window goes on to its parent.
  const bool dialogWindow = dynamic_cast<TDialog*>(window) != nullptr && d != nullptr && d->widget != nullptr &&
                            d->widget->isWindow();
  return dialogWindow ? nullptr : window->GetParentO();
}

// Translates accelerator keys before any widget sees them (the focus widget,
// or any widget of ours when no widget has the focus).
class AcceleratorFilter : public QObject {
 protected:
  // Installed on the application object, the filter sees events before the objects they are meant
  // for. Answering true consumes the event, which happens only when an accelerator has been found.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease) {
      auto* key = static_cast<QKeyEvent*>(event);
      // On some platforms a held key arrives as pairs of release and press marked as auto-repeat.
      // Such a release does not mean that the key is up, so the key stays in the set.
      if (!key->isAutoRepeat()) PressedKeys().erase(VirtualKeyOf(key->key(), key->modifiers()));
      return false;
    }
    // Keys released while another program is active are not reported here, so they would stay
    // marked as down.
    if (event->type() == QEvent::ApplicationDeactivate) PressedKeys().clear();
    // A press reaches the top-level window first, then (after the focus
    // moved) the widget under the pointer; it is over once the loop runs on.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        watched->isWindowType()) {
      g_pressUnderway = true;
      // A zero timer runs when control is back in the event loop, so the flag stays set during the
      // delivery of the press and the focus changes it causes.
      QTimer::singleShot(0, qApp, [] { g_pressUnderway = false; });
      return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    // A key travels up its widget's parents: it is noted once, at the widget
    // that has it first.
    if (watched == QApplication::focusWidget() || QApplication::focusWidget() == nullptr) {
      NoteLockKeyPress(*static_cast<QKeyEvent*>(event));
    }
    // A key that travels up several widgets is inserted again each time, which changes nothing in
    // a set.
    PressedKeys().insert(VirtualKeyOf(static_cast<QKeyEvent*>(event)->key(), static_cast<QKeyEvent*>(event)->modifiers()));
    QWidget* widget = static_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    // With a focus widget, accelerators are tried at that widget alone. Otherwise an untaken key
    // would be looked up again at each parent it travels through.
    if (focus != nullptr && focus != widget) return false;
    // Only a window of ours translates: a key in a window Qt made over one
    // of ours (the print dialog, a file dialog, a message box) is that
    // window's own (Escape closes it), not the accelerator of the window
    // below.
    TWindow* window = TWindowPrivate::OwnerInWindowOf(widget);
    if (window == nullptr) return false;
    QKeyEvent* key = static_cast<QKeyEvent*>(event);
    const unsigned vk = VirtualKeyOf(key->key(), key->modifiers());
    if (vk == 0) return false;
    const unsigned modifiers = AccelModifiers(key->modifiers());
    // The walk goes from the inner window outwards and the first match wins, so a child's
    // accelerator hides the same key of its parents. The command then starts at the window whose
    // table held it.
    for (TWindow* w = window; w != nullptr; w = AcceleratorParent(w)) {
      const TAccelTable* table = w->GetAcceleratorTable();
      if (table == nullptr) continue;
      const unsigned command = table->Translate(vk, modifiers);
      if (command != 0) {
        w->RouteKeyCommand(command);
        // The key is consumed even if RouteKeyCommand finds the command disabled; it does not then
        // turn into typing.
        return true;
      }
    }
    return false;
  }
};

bool IsDescendant(const TWindow* window, const TWindow* ancestor) {
  // A window counts as its own descendant, and a null window as nobody's. GetCommandTarget
  // therefore excludes the window itself separately.
  for (const TWindow* w = window; w != nullptr; w = w->GetParentO()) {
    if (w == ancestor) return true;
  }
  return false;
}

}  // namespace

// Keys without a virtual key are all noted under 0, so asking for 0 must answer false rather than
// report some unknown key.
bool IsVirtualKeyPressed(unsigned virtualKey) { return virtualKey != 0 && PressedKeys().count(virtualKey) != 0; }

// Accepts a pointer that may be stale or null, since it is only looked up. Code that calls a
// handler asks this before touching the window again, because a handler may destroy it.
bool IsLiveWindow(const TWindow* window) {
  std::lock_guard<std::mutex> lock(LiveMutex());
  return LiveWindows().count(window) != 0;
}

void EnsureWindowLayerInstalled() {
  static bool installed = false;
  // Without an application nothing is marked as installed, so a later call can still do the work.
  // Once installed, further calls return here; a second filter would look up each key twice.
  if (installed || QCoreApplication::instance() == nullptr) return;
  installed = true;
  // A post function that is already installed is left in place.
  if (Installed<TPostMessageFunction>::GetInstalled() == nullptr) Installed<TPostMessageFunction>::Install(&PostToWindow);
  auto* filter = new AcceleratorFilter();
  filter->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

// --- Messages ---

QEvent::Type OwlMessageEvent::EventType() {
  // The type is registered once and then reused, so every message event carries the same number
  // and the receiver can recognize it.
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool OwlMessageReceiver::event(QEvent* event) {
  if (event->type() == OwlMessageEvent::EventType()) {
    auto* message = static_cast<OwlMessageEvent*>(event);
    // The handler may destroy the window, and Destroy deletes this receiver at once, so after the
    // call only the event is used. With a detached owner the answer is 0, and a waiting sender
    // still gets one.
    const TResult result = m_owner != nullptr ? m_owner->WindowProc(message->message, message->param1, message->param2) : 0;
    message->Answer(result);
    return true;
  }
  return QObject::event(event);
}

void OwlMessageReceiver::timerEvent(QTimerEvent* event) {
  if (m_owner == nullptr) return;
  TWindowPrivate* d = TWindowPrivate::Of(m_owner);
  // Qt numbers its timers itself, so the number is translated back into the id given to SetTimer.
  for (const auto& [id, qtId] : d->timers) {
    if (qtId == event->timerId()) {
      m_owner->WindowProc(WM_TIMER, id, 0);
      // Leave the loop at once: the handler may set or kill timers, which changes the map being
      // walked, or destroy the window.
      return;
    }
  }
}

// --- TWindowPrivate ---

TWindowPrivate* TWindowPrivate::Of(const TWindow* window) { return window != nullptr ? window->d.get() : nullptr; }

// Climbs the parent widgets to the nearest one tied to a window, so a widget Qt made inside a
// control leads to that control's window. A widget whose tie was cut is passed over. The climb
// also crosses from a window to its parent, which OwnerInWindowOf limits.
TWindow* TWindowPrivate::OwnerOf(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const QVariant value = w->property(kOwnerProperty);
    if (value.isValid()) {
      if (void* owner = value.value<void*>()) return static_cast<TWindow*>(owner);
    }
  }
  return nullptr;
}

TWindow* TWindowPrivate::OwnerInWindowOf(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const QVariant value = w->property(kOwnerProperty);
    if (value.isValid()) {
      // The owner is looked for before the dialog test below, so a dialog that belongs to a window
      // here is found and does not end the climb.
      if (void* owner = value.value<void*>()) return static_cast<TWindow*>(owner);
    }
    // A dialog Qt made (the print dialog, a file dialog, a message box) is
    // none of ours: its keys are its own. Other windows (ours, also one
    // closing whose link is cut, a cell's editor or list over the grid)
    // belong to the window below them.
    if (w->isWindow() && qobject_cast<const QDialog*>(w) != nullptr && dynamic_cast<const OwnerLink*>(w) == nullptr) {
      break;
    }
  }
  return nullptr;
}

// Some widgets keep their content in an inner widget, and the optional function names it. Without
// the function, or when it gives none, the outer widget serves; the result is null when that is
// gone too.
QWidget* TWindowPrivate::ClientWidget() const {
  if (clientWidget) {
    if (QWidget* client = clientWidget()) return client;
  }
  return widget;
}

QImage& TWindowPrivate::Surface() {
  const QWidget* client = ClientWidget();
  const QSize size = client != nullptr ? client->size() : QSize(1, 1);
  // At least one pixel each way, so that the image stays valid while the widget has no width or
  // height.
  const QSize wanted(std::max(size.width(), 1), std::max(size.height(), 1));
  // A change of size discards the old pixels, so everything is marked for painting with its
  // background. Callers get the surface before they look at the invalid region, since this call
  // may fill it.
  if (surface.size() != wanted) {
    surface = MakeSurfaceImage(wanted.width(), wanted.height());
    invalid = QRegion(surface.rect());
    erase = true;
  }
  return surface;
}

void TWindowPrivate::PaintInvalid() {
  if (!paintsItself || !widget) return;
  QImage& image = Surface();
  if (invalid.isEmpty()) return;
  const QRegion region = invalid.intersected(image.rect());
  const bool wasErase = erase;
  // Region and erase flag are taken and cleared before Paint runs, so areas that Paint itself
  // invalidates are kept for the next round instead of being lost.
  invalid = QRegion();
  erase = false;
  if (region.isEmpty()) return;
  auto impl = std::make_unique<TDCPrivate>();
  impl->BeginOnImage(&image);
  impl->SetBaseClip(region);
  impl->window = q;
  if (wasErase && impl->painter != nullptr) {
    const QColor color = ToQColor(hasBackground ? background : GetSysColor(COLOR_WINDOW));
    // The background is filled only if some invalidation asked for erasing; otherwise Paint draws
    // over the old pixels.
    for (const QRect& r : region) impl->painter->fillRect(r, color);
  }
  TPaintDC dc(std::move(impl));
  const QRect box = region.boundingRect();
  // Built from left plus width because QRect::right() is the last pixel inside, while TRect's
  // right and bottom lie one past it: 10 pixels from 0 give 10, not 9.
  TRect rect(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
  q->Paint(dc, wasErase, rect);
}

bool TWindowPrivate::DeliverKeyPress(TWindow* window, QKeyEvent* event, bool translateAccelerators) {
  const unsigned vk = VirtualKeyOf(event->key(), event->modifiers());
  if (translateAccelerators && vk != 0) {
    const unsigned modifiers = AccelModifiers(event->modifiers());
    // Used when the caller's keys have not passed through accelerator translation; OwlWidget
    // passes false, since the application's filter has already done it.
    for (TWindow* w = window; w != nullptr; w = w->GetParentO()) {
      const TAccelTable* table = w->GetAcceleratorTable();
      if (table == nullptr) continue;
      if (const unsigned command = table->Translate(vk, modifiers)) {
        w->RouteKeyCommand(command);
        return true;
      }
    }
  }
  const unsigned flags = KeyFlags(event);
  if (vk != 0) window->EvKeyDown(vk, 1, flags);
  // A key with Alt or Ctrl is a command (a menu's letter, an accelerator),
  // never typing: the letter of an Alt+letter no menu takes, or of a
  // Ctrl+letter no accelerator takes, must not land in a cell. (The
  // desktop's AltGr characters come without either.)
  if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return true;
  const QString text = event->text();
  // One EvChar goes out for each UTF-16 unit, so a character outside the basic plane arrives as
  // two calls.
  for (QChar c : text) {
    // EvKeyDown or an earlier EvChar may have destroyed the window, for example when a key closes
    // it, so this is checked before each character.
    if (!IsLiveWindow(window)) break;
    const char16_t unit = c.unicode();
    if (unit == 0x7F) continue;  // Delete types no character
    window->EvChar(unit, 1, flags);
  }
  return true;
}

void TWindowPrivate::DeliverKeyRelease(TWindow* window, QKeyEvent* event) {
  const unsigned vk = VirtualKeyOf(event->key(), event->modifiers());
  // As on the desktop, a release always carries the bit saying that the key was down before, hence
  // KF_REPEAT beside KF_UP.
  if (vk != 0) window->EvKeyUp(vk, 1, KeyFlags(event) | KF_UP | KF_REPEAT);
}

// --- Events of the layer's widgets ---

void TWindowPrivate::HandlePaint(TWindow* owner, QWidget* widget, QPaintEvent* event) {
  TWindowPrivate* d = Of(owner);
  // Such a window has no surface and gets no Paint call; its area is simply filled, with the
  // button-face colour unless another was set.
  if (!d->paintsItself) {
    QPainter painter(widget);
    painter.fillRect(event->rect(), ToQColor(d->hasBackground ? d->background : GetSysColor(COLOR_BTNFACE)));
    return;
  }
  d->Surface();
  d->PaintInvalid();
  if (d->widget == nullptr) return;  // Paint may destroy the window
  QPainter painter(widget);
  // Only the exposed part is copied from the surface. When a covered area comes free and nothing
  // is invalid, the pixels are there already and Paint is not called.
  painter.drawImage(event->rect(), d->surface, event->rect());
  // The caret is drawn on the widget and not into the surface, so it can be removed by copying the
  // surface again.
  PaintCaret(owner, painter, event->rect());
}

void TWindowPrivate::HandleResize(TWindow* owner, QWidget* widget) {
  unsigned type = SIZE_RESTORED;
  if (widget->isWindow() && widget->isMinimized()) type = SIZE_MINIMIZED;
  else if (widget->isWindow() && widget->isMaximized()) type = SIZE_MAXIMIZED;
  // The size passed on is that of the client area, which may be smaller than the widget when it
  // has an inner client widget.
  owner->EvSize(type, owner->GetClientRect().Size());
}

void TWindowPrivate::HandleMouse(TWindow* owner, QMouseEvent* event, MouseAction action) {
  const TPoint point(qRound(event->position().x()), qRound(event->position().y()));
  // The flags hold the buttons that are down after the event, so at a release the released button
  // is already missing; event->button() below names the one that changed.
  const unsigned flags = MouseKeyFlags(event->buttons(), event->modifiers());
  const bool left = event->button() == Qt::LeftButton;
  const bool right = event->button() == Qt::RightButton;
  switch (action) {
    case MouseAction::Press:
      if (left) owner->EvLButtonDown(flags, point);
      else if (right) owner->EvRButtonDown(flags, point);
      break;
    case MouseAction::Release:
      if (left) owner->EvLButtonUp(flags, point);
      else if (right) owner->EvRButtonUp(flags, point);
      break;
    case MouseAction::DoubleClick:
      // Qt reports the second press of a double click as this event in place of a press, so a
      // window gets down, up, double click, up. The middle button has no handler and shows only in
      // the flags.
      if (left) owner->EvLButtonDblClk(flags, point);
      else if (right) owner->EvRButtonDblClk(flags, point);
      break;
    case MouseAction::Move: owner->EvMouseMove(flags, point); break;
  }
}

void TWindowPrivate::HandleWheel(TWindow* owner, QWheelEvent* event) {
  // The point is in screen coordinates, as the desktop gives it.
  const QPointF global = event->globalPosition();
  // Qt's angle counts 120 for a usual wheel notch, the same as the desktop, so it is passed on
  // without conversion.
  owner->EvMouseWheel(MouseKeyFlags(event->buttons(), event->modifiers()), event->angleDelta().y(),
                      TPoint(qRound(global.x()), qRound(global.y())));
}

void TWindowPrivate::HandleFocus(TWindow* owner, bool in) {
  if (in) {
    // The former focus window is named only if it still exists and is another one; otherwise the
    // handler gets null.
    TWindow* lost = g_lastFocus != owner && IsLiveWindow(g_lastFocus) ? g_lastFocus : nullptr;
    // Set before the handler is called, so a focus change made inside EvSetFocus already finds
    // this window as the last one.
    g_lastFocus = owner;
    owner->EvSetFocus(lost);
  } else {
    // Qt has switched its focus widget by the time the old one hears of it, so this is the window
    // that gains the focus. It is null when the focus leaves the program's windows.
    TWindow* gets = OwnerOf(QApplication::focusWidget());
    owner->EvKillFocus(gets != owner ? gets : nullptr);
  }
}

void TWindowPrivate::HandleDragEnter(TWindow* owner, QDragEnterEvent* event) {
  if (!Of(owner)->acceptFiles) return;
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TWindowPrivate::HandleDrop(TWindow* owner, QDropEvent* event) {
  if (!Of(owner)->acceptFiles) return;
  std::vector<CStringW> files;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Only local files have a path to hand over; other links are left out, and a drop that holds
    // nothing else is not accepted.
    if (url.isLocalFile()) files.push_back(FromQString(url.toLocalFile()));
  }
  if (files.empty()) return;
  event->acceptProposedAction();
  const QPointF point = event->position();
  owner->EvDropFiles(TDropInfo(std::move(files), TPoint(qRound(point.x()), qRound(point.y()))));
}

void TWindowPrivate::HandleInputMethod(TWindow* owner, QWidget* widget, QInputMethodEvent* event) {
  event->accept();
  TWindowPrivate* d = Of(owner);
  const QString preedit = event->preeditString();
  const QString commit = event->commitString();
  QWidget* const focus = QApplication::focusWidget();
  // The composition stays with this window until a handler cancels it,
  // gives the focus away or destroys the window.
  auto here = [&] { return IsLiveWindow(owner) && d->composing && QApplication::focusWidget() == focus; };
  if (!d->composing) {
    // An event with neither composed nor final text would begin and end an empty composition, so
    // it is dropped. Input that is committed without composing still goes through start, text and
    // end.
    if (preedit.isEmpty() && commit.isEmpty()) return;
    d->composing = true;
    d->preedit.clear();
    owner->WindowProc(WM_IME_STARTCOMPOSITION, 0, 0);
  }
  if (here()) {
    // Composing "ni" gives a start and then GCS_COMPSTR. Committing the result with the composed
    // text gone gives GCS_RESULTSTR and GCS_COMPSTR together, followed by the end.
    unsigned what = commit.isEmpty() ? 0 : GCS_RESULTSTR;
    if (preedit != d->preedit) what |= GCS_COMPSTR;
    // Stored before the message goes out, so the next event is compared with the text this one
    // reported.
    d->preedit = preedit;
    if (what != 0) owner->WindowProc(WM_IME_COMPOSITION, 0, static_cast<TParam2>(what));
  }
  if (here() && preedit.isEmpty()) {
    // Cleared before the message, so a handler that calls CancelComposition finds nothing left to
    // cancel.
    d->composing = false;
    d->preedit.clear();
    owner->WindowProc(WM_IME_ENDCOMPOSITION, 0, 0);
  }
  // The live check comes first, since d belongs to the window and is gone with it. A composition
  // that is finished or cancelled ends here too.
  if (!IsLiveWindow(owner) || !d->composing) return;
  // A handler gave the focus to another window: the composition goes on there.
  QWidget* const now = QApplication::focusWidget();
  if (now == focus || now == nullptr || now == widget) return;
  // This window gives up the composition without an end message. The same event then goes to the
  // newly focused widget, which, if it is one of this layer, sees no composition of its own and
  // starts one.
  d->composing = false;
  d->preedit.clear();
  if (now->testAttribute(Qt::WA_InputMethodEnabled)) QCoreApplication::sendEvent(now, event);
}

void TWindowPrivate::HandleClose(TWindow* owner) { owner->EvClose(); }
void TWindowPrivate::HandleSysColorChange(TWindow* owner) { owner->EvSysColorChange(); }

// --- OwlWidget ---

OwlWidget::OwlWidget(TWindow* owner, QWidget* parent) : QWidget(parent), OwnerLink(owner) {
  setFocusPolicy(Qt::StrongFocus);
  // Tells Qt that the widget covers its whole area itself, so Qt clears nothing first and there is
  // no flicker. HandlePaint must therefore fill all of the exposed rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt reports moves only while a button is held, and EvMouseMove would miss
  // plain hovering.
  setMouseTracking(true);
}

void TWindow::AddToolTip(unsigned id, const TRect& rect) {
  // An id has at most one rectangle, so adding it again moves its tip. The new entry goes to the
  // end, where FindToolTip looks first.
  RemoveToolTip(id);
  d->toolTips.emplace_back(id, rect);
}

void TWindow::RemoveToolTip(unsigned id) {
  auto& tools = d->toolTips;
  tools.erase(std::remove_if(tools.begin(), tools.end(), [id](const auto& tool) { return tool.first == id; }),
              tools.end());
}

void TWindow::ClearToolTips() { d->toolTips.clear(); }

bool TWindow::FindToolTip(const TPoint& point, unsigned& id) const {
  // Searched from the newest entry back: where rectangles overlap, the one added last wins. When
  // none contains the point, id keeps its value.
  for (auto tool = d->toolTips.rbegin(); tool != d->toolTips.rend(); ++tool) {
    if (tool->second.Contains(point)) {
      id = tool->first;
      return true;
    }
  }
  return false;
}

CStringW TWindow::GetToolTipText(unsigned) { return CStringW(); }

bool OwlWidget::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && m_owner != nullptr) {
    auto* help = static_cast<QHelpEvent*>(event);
    unsigned id = 0;
    const CStringW text =
        m_owner->FindToolTip(TPoint(help->pos().x(), help->pos().y()), id) ? m_owner->GetToolTipText(id) : CStringW();
    if (text.IsEmpty()) {
      // No tool at the point, or one without a text, also takes away a tip still showing from the
      // place before.
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), PlainToolTipText(text), this);
    }
    return true;
  }
  if (event->type() == QEvent::Leave && m_owner != nullptr) m_owner->EvMouseLeave();
  // Tab reaches the window as a key, as on the desktop (no focus chain here).
  if (event->type() == QEvent::KeyPress && m_owner != nullptr) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(event);
}

void OwlWidget::paintEvent(QPaintEvent* event) {
  if (m_owner != nullptr) TWindowPrivate::HandlePaint(m_owner, this, event);
}

void OwlWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_owner != nullptr) TWindowPrivate::HandleResize(m_owner, this);
}

void OwlWidget::keyPressEvent(QKeyEvent* event) {
  // Accelerators were translated by the application's filter.
  if (m_owner != nullptr) TWindowPrivate::DeliverKeyPress(m_owner, event, false);
}

void OwlWidget::keyReleaseEvent(QKeyEvent* event) {
  if (m_owner != nullptr) TWindowPrivate::DeliverKeyRelease(m_owner, event);
}

void OwlWidget::mousePressEvent(QMouseEvent* event) {
  if (m_owner != nullptr) TWindowPrivate::HandleMouse(m_owner, event, TWindowPrivate::MouseAction::Press);
}

void OwlWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (m_owner != nullptr) TWindowPrivate::HandleMouse(m_owner, event, TWindowPrivate::MouseAction::Release);
}

void OwlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (m_owner != nullptr) TWindowPrivate::HandleMouse(m_owner, event, TWindowPrivate::MouseAction::DoubleClick);
}

void OwlWidget::mouseMoveEvent(QMouseEvent* event) {
  if (m_owner != nullptr) TWindowPrivate::HandleMouse(m_owner, event, TWindowPrivate::MouseAction::Move);
}

void OwlWidget::wheelEvent(QWheelEvent* event) {
  if (m_owner != nullptr) TWindowPrivate::HandleWheel(m_owner, event);
}

void OwlWidget::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (m_owner != nullptr) TWindowPrivate::HandleFocus(m_owner, true);
}

void OwlWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  if (m_owner != nullptr) TWindowPrivate::HandleFocus(m_owner, false);
}

void OwlWidget::closeEvent(QCloseEvent* event) {
  // Refused first, so Qt does not hide the window by itself. EvClose decides, and if the window is
  // to go, Destroy removes the widget.
  event->ignore();
  if (m_owner != nullptr) TWindowPrivate::HandleClose(m_owner);
}

void OwlWidget::dragEnterEvent(QDragEnterEvent* event) {
  if (m_owner != nullptr) TWindowPrivate::HandleDragEnter(m_owner, event);
}

void OwlWidget::dropEvent(QDropEvent* event) {
  if (m_owner != nullptr) TWindowPrivate::HandleDrop(m_owner, event);
}

void OwlWidget::inputMethodEvent(QInputMethodEvent* event) {
  if (m_owner == nullptr || !TWindowPrivate::Of(m_owner)->inputMethod) {
    QWidget::inputMethodEvent(event);
    return;
  }
  TWindowPrivate::HandleInputMethod(m_owner, this, event);
}

void OwlWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A palette change also reaches child widgets, but only a top-level one reports it, so one
  // change does not call the handler for each child.
  if (m_owner != nullptr && isWindow() && event->type() == QEvent::PaletteChange) {
    TWindowPrivate::HandleSysColorChange(m_owner);
  }
}

// --- TWindow: construction and system window ---

TWindow::TWindow(TWindow* parent, const CStringW& title) : d(std::make_unique<TWindowPrivate>(this)) {
  d->parent = parent;
  d->title = title;
  if (parent != nullptr) {
    // The parent keeps the child and deletes it in DestroyChildren, so a child must be made with
    // new. Deleting it earlier is allowed, because its destructor takes it off the list.
    parent->d->children.push_back(this);
  } else {
    Attr.Style = WS_OVERLAPPEDWINDOW;
  }
}

TWindow::~TWindow() {
  // Children go first, while this object is still whole enough for them to remove themselves from
  // its list. Virtual calls made from here, such as CleanupWindow in Destroy, reach only this
  // class's versions, since the derived part is already gone.
  DestroyChildren();
  Destroy();
  if (d->parent != nullptr) {
    auto& siblings = d->parent->d->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  if (g_lastFocus == this) g_lastFocus = nullptr;
}

void TWindow::DestroyChildren() {
  // Each deletion shortens the list from within the child's destructor, so the loop asks for the
  // last child afresh and holds no iterator.
  while (!d->children.empty()) {
    TWindow* child = d->children.back();
    delete child;  // leaves the list in its destructor
  }
}

bool TWindow::Create() {
  // Calling it again on an existing window changes nothing and succeeds. It fails without an
  // application, or when the parent has no system window yet.
  if (IsWindow()) return true;
  if (QCoreApplication::instance() == nullptr) return false;
  QWidget* parentWidget = nullptr;
  if (d->parent != nullptr) {
    if (!d->parent->IsWindow()) return false;
    // Children live in the parent's client widget, so their coordinates count from the client area
    // and not from the frame.
    parentWidget = d->parent->d->ClientWidget();
  }
  EnsureWindowLayerInstalled();
  QWidget* widget = nullptr;
  // Controls and dialogs supply a function that makes their Qt widget. Without one the window gets
  // a plain widget and paints through its own surface.
  if (d->makeWidget) {
    widget = d->makeWidget(parentWidget);
  } else {
    widget = new OwlWidget(this, parentWidget);
    d->paintsItself = true;
  }
  widget->setProperty(kOwnerProperty, QVariant::fromValue<void*>(this));
  d->widget = widget;

  // The layer's own windows take their frame from the style; other widgets
  // (dialogs, controls) come made by their factory.
  const bool topLevel = parentWidget == nullptr || (Attr.Style & WS_POPUP);
  if (d->makeWidget) {
  } else if (topLevel && parentWidget != nullptr) {
    // A pop-up with a title bar is a tool window of its owner. Without one
    // (a border alone is no title bar) it is a frameless pop-up that the
    // window manager neither decorates nor activates: it never takes the
    // focus from the window the user types in.
    Qt::WindowFlags flags = Qt::Tool;
    if (!HasTitleBarStyle(Attr.Style)) {
      flags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
      widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
      widget->setFocusPolicy(Qt::NoFocus);
    }
    if (Attr.ExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    widget->setWindowFlags(widget->windowFlags() | flags);
  } else if (topLevel && (Attr.ExStyle & WS_EX_TOPMOST)) {
    widget->setWindowFlags(widget->windowFlags() | Qt::WindowStaysOnTopHint);
  }
  if (d->setText) d->setText(ToQString(d->title));
  else if (topLevel) widget->setWindowTitle(ToQString(d->title));
  if (Attr.W > 0 && Attr.H > 0) {
    if (widget->isWindow()) {
      // For a top-level window move() places the frame, while setGeometry() would place the area
      // inside it and leave the title bar outside the wanted position.
      widget->move(Attr.X, Attr.Y);
      widget->resize(Attr.W, Attr.H);
    } else {
      widget->setGeometry(Attr.X, Attr.Y, Attr.W, Attr.H);
    }
  } else if (widget->isWindow() && !d->makeWidget) {
    // Without a size, a plain top-level window starts at a default one; children and factory-made
    // widgets keep what Qt gave them.
    widget->resize(640, 480);
  }
  if (Attr.Style & WS_DISABLED) widget->setEnabled(false);
  if (d->acceptFiles || (Attr.ExStyle & WS_EX_ACCEPTFILES)) {
    d->acceptFiles = true;
    widget->setAcceptDrops(true);
  }
  // Cursor, icon, file dropping and input method may have been chosen before the widget existed;
  // they were only remembered then and take effect here.
  if (d->cursor != nullptr) widget->setCursor(d->cursor->D()->cursor);
  if (d->iconId != 0) SetIcon(d->iconId);
  if (d->inputMethod) widget->setAttribute(Qt::WA_InputMethodEnabled, true);

  // The receiver must exist before the window is listed as live, because from that moment other
  // threads may post to it.
  d->receiver = new OwlMessageReceiver(this);
  {
    std::lock_guard<std::mutex> lock(LiveMutex());
    LiveWindows().insert(this);
  }
  // A table already set by SetAcceleratorTable is kept; only an id left in Attr is loaded now.
  if (Attr.AccelTable != 0 && !d->accelerators) SetAcceleratorTable(Attr.AccelTable);
  if (d->afterCreate) d->afterCreate();

  // Runs while the window is still hidden, so the children it creates appear together with it.
  SetupWindow();
  if (!IsWindow()) return false;  // the set-up destroyed it
  // A child without WS_VISIBLE stays hidden when its parent shows.
  if (Attr.Style & WS_VISIBLE) d->widget->show();
  else if (!d->widget->isWindow()) d->widget->hide();
  return true;
}

void TWindow::SetupWindow() {
  // Works on a copy, because a child's own set-up may add further children to the list and upset
  // the loop.
  const std::vector<TWindow*> children = d->children;
  for (TWindow* child : children) {
    if (!child->IsWindow()) child->Create();
  }
}

void TWindow::CleanupWindow() {}

void TWindow::Destroy(int returnValue) {
  // Clean-up code and children may call Destroy again while it runs; the flag makes those calls
  // return. It also makes IsWindow answer false from here on.
  if (!IsWindow() || d->destroying) return;
  d->destroying = true;
  CleanupWindow();
  const std::vector<TWindow*> children = d->children;
  for (TWindow* child : children) child->Destroy(0);
  {
    std::lock_guard<std::mutex> lock(LiveMutex());
    // The window leaves the live list before its receiver is deleted, so no other thread can post
    // to the receiver after this point.
    LiveWindows().erase(this);
  }
  for (const auto& [id, qtId] : d->timers) d->receiver->killTimer(qtId);
  d->timers.clear();
  d->receiver->Detach();
  // Qt discards the events still waiting for a deleted object, so messages posted earlier are not
  // delivered to the destroyed window.
  delete d->receiver;
  d->receiver = nullptr;
  // Done while the widget pointer is still set, since ReleaseCapture needs it to let go of the
  // mouse.
  if (g_capture == this) ReleaseCapture();
  if (g_lastFocus == this) g_lastFocus = nullptr;
  ForgetCaretOf(this);
  QWidget* widget = d->widget;
  d->widget = nullptr;
  if (widget != nullptr) {
    // The widget outlives this call for a while. Without the link and the owner property, its late
    // events no longer reach the window.
    if (auto* link = dynamic_cast<OwnerLink*>(widget)) link->Detach();
    widget->setProperty(kOwnerProperty, QVariant());
    widget->hide();
    // Destroy often runs inside one of the widget's own event handlers, as when closing, so the
    // widget must not be deleted before that handler has returned.
    widget->deleteLater();
  }
  d->surface = QImage();
  d->invalid = QRegion();
  // The TWindow object itself remains, and with the flag reset Create can make a new system window
  // for it.
  d->destroying = false;
  TApplication* app = TApplication::Current();
  // Losing the main window ends the program, and returnValue becomes the argument of the quit
  // message.
  if (app != nullptr && app->GetMainWindow() == this) app->PostQuitMessage(returnValue);
}

bool TWindow::IsWindow() const { return d->widget != nullptr && !d->destroying; }

THandle TWindow::GetHandle() const { return d->widget.data(); }

TWindow* TWindow::GetWindowPtr(THandle handle) {
  const QWidget* widget = static_cast<const QWidget*>(handle);
  if (widget == nullptr) return nullptr;
  // Looks at this one widget only and does not climb to its parents as OwnerOf does. The handle is
  // cast unchecked, so it must be one that GetHandle gave out and whose widget still exists.
  const QVariant value = widget->property(kOwnerProperty);
  return value.isValid() ? static_cast<TWindow*>(value.value<void*>()) : nullptr;
}

// --- Family ---

TWindow* TWindow::GetParentO() const { return d->parent; }
std::vector<TWindow*> TWindow::GetChildren() const { return d->children; }

void TWindow::SetParent(TWindow* newParent) {
  if (newParent == d->parent || newParent == this) return;
  if (d->parent != nullptr) {
    auto& siblings = d->parent->d->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  d->parent = newParent;
  if (newParent != nullptr) newParent->d->children.push_back(this);
  if (d->widget != nullptr) {
    QWidget* parentWidget = newParent != nullptr && newParent->IsWindow() ? newParent->d->ClientWidget() : nullptr;
    const bool visible = d->widget->isVisible();
    // Qt hides a widget when its parent changes, so its visibility is read before and restored
    // after. Without a usable parent widget it becomes a top-level window.
    d->widget->setParent(parentWidget, parentWidget != nullptr ? Qt::Widget : Qt::Window);
    if (visible) d->widget->show();
  }
}

TWindow* TWindow::ChildWithId(unsigned id) const {
  for (TWindow* child : d->children) {
    if (child->Attr.Id == id) return child;
  }
  return nullptr;
}

TApplication* TWindow::GetApplication() const { return TApplication::Current(); }

// --- Place and state ---

bool TWindow::ShowWindow(int showCommand) {
  QWidget* w = d->widget;
  // Without a system window neither the widget nor the style changes, so Create still goes by the
  // old WS_VISIBLE bit.
  if (w == nullptr) return false;
  const bool wasVisible = w->isVisible();
  // Top-level windows and document windows inside an MDI client have a frame
  // that can be maximized or minimized.
  const bool framed = w->isWindow() || w->inherits("QMdiSubWindow");
  switch (showCommand) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      // A plain child has no frame to minimize or maximize, so these commands just show it.
      if (framed) w->showMinimized();
      else w->show();
      break;
    case SW_SHOWMAXIMIZED:
      if (framed) w->showMaximized();
      else w->show();
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      w->setAttribute(Qt::WA_ShowWithoutActivating, true);
      w->show();
      w->setAttribute(Qt::WA_ShowWithoutActivating, false);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      if (framed) w->showNormal();
      else w->show();
      break;
    default: w->show();
  }
  if (showCommand != SW_HIDE) Attr.Style |= WS_VISIBLE;
  else Attr.Style &= ~WS_VISIBLE;
  return wasVisible;
}

bool TWindow::IsWindowVisible() const { return d->widget != nullptr && d->widget->isVisible(); }

bool TWindow::MoveWindow(int x, int y, int width, int height, bool repaint) {
  // The place is noted even without a widget, so a window moved before Create appears where it was
  // put.
  Attr.X = x;
  Attr.Y = y;
  Attr.W = width;
  Attr.H = height;
  QWidget* w = d->widget;
  if (w == nullptr) return false;
  if (w->isWindow()) {
    w->move(x, y);
    w->resize(std::max(width, 0), std::max(height, 0));
  } else {
    w->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
  }
  if (repaint) Invalidate(true);
  return true;
}

bool TWindow::MoveWindow(const TRect& rect, bool repaint) {
  return MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

bool TWindow::SetWindowPos(TWindow* insertAfter, const TRect& rect, unsigned flags) {
  (void)insertAfter;
  QWidget* w = d->widget;
  if (w == nullptr) return false;
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    // For a top-level window pos() includes the frame and fits the move() in MoveWindow, so a call
    // that changes only the size leaves the window where it is.
    const QRect current = w->isWindow() ? QRect(w->pos(), w->size()) : w->geometry();
    const int x = (flags & SWP_NOMOVE) ? current.x() : rect.left;
    const int y = (flags & SWP_NOMOVE) ? current.y() : rect.top;
    const int width = (flags & SWP_NOSIZE) ? current.width() : rect.Width();
    const int height = (flags & SWP_NOSIZE) ? current.height() : rect.Height();
    MoveWindow(x, y, width, height, !(flags & SWP_NOREDRAW));
  }
  if (!(flags & SWP_NOZORDER)) w->raise();
  if (flags & SWP_SHOWWINDOW) ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  // Comes after showing, so with both flags given the window ends up hidden.
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return true;
}

TRect TWindow::GetClientRect() const {
  const QWidget* client = d->widget != nullptr ? d->ClientWidget() : nullptr;
  // Without a system window the rectangle is empty; callers that lay out their content then see a
  // size of 0.
  if (client == nullptr) return TRect();
  return TRect(0, 0, client->width(), client->height());
}

TRect TWindow::GetWindowRect() const {
  const QWidget* w = d->widget;
  if (w == nullptr) return TRect();
  // A top-level window is measured with its frame. A child is placed by mapping its corner to the
  // screen, since its geometry counts from its parent.
  if (w->isWindow()) {
    const QRect frame = w->frameGeometry();
    return TRect(frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height());
  }
  const QPoint origin = w->mapToGlobal(QPoint(0, 0));
  return TRect(origin.x(), origin.y(), origin.x() + w->width(), origin.y() + w->height());
}

void TWindow::ClientToScreen(TPoint& point) const {
  const QWidget* client = d->widget != nullptr ? d->ClientWidget() : nullptr;
  // The point stays as it was when there is no window to measure from.
  if (client == nullptr) return;
  const QPoint global = client->mapToGlobal(QPoint(point.x, point.y));
  point = TPoint(global.x(), global.y());
}

void TWindow::ScreenToClient(TPoint& point) const {
  const QWidget* client = d->widget != nullptr ? d->ClientWidget() : nullptr;
  if (client == nullptr) return;
  const QPoint local = client->mapFromGlobal(QPoint(point.x, point.y));
  point = TPoint(local.x(), local.y());
}

void TWindow::BringWindowToTop() {
  if (d->widget == nullptr) return;
  d->widget->raise();
  if (d->widget->isWindow()) d->widget->activateWindow();
}

bool TWindow::IsIconic() const { return d->widget != nullptr && d->widget->isMinimized(); }
bool TWindow::IsZoomed() const { return d->widget != nullptr && d->widget->isMaximized(); }

bool TWindow::EnableWindow(bool enable) {
  // The style bit keeps the wish, so a window disabled before Create comes up disabled.
  if (enable) Attr.Style &= ~WS_DISABLED;
  else Attr.Style |= WS_DISABLED;
  if (d->widget == nullptr) return false;
  // The answer tells whether the window was disabled before the call, as on the desktop, not
  // whether the call worked.
  const bool wasDisabled = !d->widget->isEnabled();
  d->widget->setEnabled(enable);
  return wasDisabled;
}

// Qt's answer also covers the parents: a child of a disabled window counts as disabled. Before
// creation only the window's own style is known.
bool TWindow::IsWindowEnabled() const { return d->widget != nullptr ? d->widget->isEnabled() : !(Attr.Style & WS_DISABLED); }

// --- Text ---

void TWindow::SetWindowText(const CStringWBase& text) {
  // Kept even without a widget; Create puts it in place later.
  d->title = text;
  if (d->widget == nullptr) return;
  if (d->setText) d->setText(ToQString(text));
  else d->widget->setWindowTitle(ToQString(text));
}

CStringW TWindow::GetWindowText() const {
  // The user may have edited the text, so it is read from the widget when the window supplies a
  // reader; the stored title would be out of date.
  if (d->widget != nullptr && d->getText) return FromQString(d->getText());
  return d->title;
}
int TWindow::GetWindowTextLength() const { return static_cast<int>(GetWindowText().GetLength()); }

// --- Timers and messages ---

unsigned TWindow::SetTimer(unsigned id, unsigned milliseconds) {
  // Timers run on the receiver, which exists only between Create and Destroy; outside that time
  // the answer is 0.
  if (d->receiver == nullptr) return 0;
  // Setting an id again replaces its timer. Otherwise the old Qt timer would run on with no id to
  // find it by.
  KillTimer(id);
  // Qt fires a timer of 0 at every pass of the event loop, so at least one millisecond is used.
  const int qtId = d->receiver->startTimer(static_cast<int>(std::max(milliseconds, 1u)));
  if (qtId == 0) return 0;
  d->timers[id] = qtId;
  return id;
}

bool TWindow::KillTimer(unsigned id) {
  auto found = d->timers.find(id);
  if (found == d->timers.end()) return false;
  if (d->receiver != nullptr) d->receiver->killTimer(found->second);
  d->timers.erase(found);
  return true;
}

bool TWindow::PostMessage(unsigned message, TParam1 param1, TParam2 param2) {
  return PostToWindow(this, message, param1, param2);
}

TResult TWindow::SendMessage(unsigned message, TParam1 param1, TParam2 param2) {
  if (QCoreApplication::instance() == nullptr) return 0;
  if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
    // On the user-interface thread the call goes straight to WindowProc; waiting for the queue
    // here would block the very thread that empties it.
    return IsLiveWindow(this) ? WindowProc(message, param1, param2) : 0;
  }
  // From another thread: the message waits in the window's queue and this
  // thread waits for its answer (0 when the window goes first).
  auto answer = std::make_shared<std::promise<TResult>>();
  std::future<TResult> result = answer->get_future();
  if (!PostEventToWindow(this, new OwlMessageEvent(message, param1, param2, answer))) return 0;
  // This thread stands still until the user-interface thread has handled the message. If that
  // thread waits for this one in the meantime, neither goes on.
  return result.get();
}

TResult TWindow::WindowProc(unsigned message, TParam1 param1, TParam2 param2) {
  TEventInfo info(TEventKind::Message, message);
  // A handler in the response table comes first and replaces the Ev method for the same message.
  if (Find(info)) return Dispatch(info, param1, param2);
  switch (message) {
    case WM_TIMER:
      EvTimer(static_cast<unsigned>(param1));
      return 0;
    case WM_COMMAND:
      // The low word holds the command id and the high word the notification code; param2 is the
      // control, or 0 for a menu or accelerator command.
      return EvCommand(LoWord(param1), reinterpret_cast<TWindow*>(param2), HiWord(param1));
    case WM_CLOSE:
      EvClose();
      return 0;
    case WM_HSCROLL:
      EvHScroll(LoWord(param1), HiWord(param1), reinterpret_cast<TWindow*>(param2));
      return 0;
    case WM_VSCROLL:
      EvVScroll(LoWord(param1), HiWord(param1), reinterpret_cast<TWindow*>(param2));
      return 0;
    case WM_SYSCOLORCHANGE:
      EvSysColorChange();
      return 0;
    default: return DefWindowProc(message, param1, param2);
  }
}

TResult TWindow::DefWindowProc(unsigned message, TParam1 param1, TParam2 param2) {
  (void)message;
  (void)param1;
  (void)param2;
  return 0;
}

void TWindow::SetIcon(unsigned iconId) {
  // The id is remembered even without a widget, and Create applies it. If no picture is found, the
  // window keeps the icon it has.
  d->iconId = iconId;
  if (d->widget == nullptr) return;
  const std::string file = TModuleResources::LoadBitmapFile(nullptr, iconId);
  if (file.empty()) return;
  const QIcon icon(QString::fromStdString(file));
  if (icon.isNull()) return;
  d->widget->setWindowIcon(icon);
  // The icon of a window without a parent also becomes the default for the program's other
  // windows.
  if (d->parent == nullptr && qApp != nullptr) QApplication::setWindowIcon(icon);
}

// --- Focus, capture, cursor ---

void TWindow::SetFocus() {
  QWidget* w = d->widget;
  if (w == nullptr) return;
  // A widget gets the keyboard only in the active window, so its window is activated first.
  if (!w->window()->isActiveWindow()) w->window()->activateWindow();
  w->setFocus(Qt::OtherFocusReason);
}

TWindow* TWindow::GetFocus() { return TWindowPrivate::OwnerOf(QApplication::focusWidget()); }

bool TWindow::IsMousePressUnderway() { return g_pressUnderway; }

void TWindow::SetCapture() {
  if (d->widget == nullptr) return;
  // Only one window holds the mouse. The earlier one is released properly, so it learns through
  // EvCaptureChanged that it lost it.
  if (g_capture != nullptr && g_capture != this) ReleaseCapture();
  d->widget->grabMouse();
  g_capture = this;
}

void TWindow::ReleaseCapture() {
  TWindow* previous = g_capture;
  if (previous == nullptr) return;
  // Cleared before the handler is told, so EvCaptureChanged already finds no capture and a further
  // release inside it does nothing.
  g_capture = nullptr;
  if (previous->d->widget != nullptr) previous->d->widget->releaseMouse();
  previous->EvCaptureChanged(nullptr);
}

TWindow* TWindow::GetCapture() { return g_capture; }

void TWindow::SetCursor(const TCursor* cursor) {
  // Only the pointer is kept, and Create reads the cursor through it later, so a cursor set before
  // creation must still exist by then.
  d->cursor = cursor;
  if (d->widget == nullptr) return;
  if (cursor != nullptr) d->widget->setCursor(cursor->D()->cursor);
  else d->widget->unsetCursor();
}

// --- Painting ---

void TWindow::Invalidate(bool erase) {
  if (d->widget == nullptr) return;
  QWidget* client = d->ClientWidget();
  d->invalid += QRect(0, 0, client->width(), client->height());
  // One request to erase holds until the next painting, even if later calls pass false.
  d->erase = d->erase || erase;
  // Only asks Qt for a paint event later; several calls before it join into one painting.
  client->update();
}

void TWindow::InvalidateRect(const TRect& rect, bool erase) {
  if (d->widget == nullptr || rect.IsEmpty()) return;
  QWidget* client = d->ClientWidget();
  d->invalid += QRect(rect.left, rect.top, rect.Width(), rect.Height());
  d->erase = d->erase || erase;
  client->update(rect.left, rect.top, rect.Width(), rect.Height());
}

void TWindow::ScrollWindow(int dx, int dy, const TRect& area) {
  if (d->widget == nullptr || area.IsEmpty()) return;
  if (!d->paintsItself) {
    InvalidateRect(area, true);
    return;
  }
  const QRect box(area.left, area.top, area.Width(), area.Height());
  QImage& image = d->Surface();
  // The pixels that stay inside the area after the move. For a 100-row area and dy = -10, rows 10
  // to 99 are taken and land on rows 0 to 89.
  const QRect source = box.translated(-dx, -dy).intersected(box).intersected(image.rect());
  if (source.isEmpty()) {
    // The move is at least as far as the area is large, or nothing of it lies on the surface, so
    // no pixel can be kept and the whole area is painted.
    InvalidateRect(area, true);
    return;
  }
  // Places still to be painted inside the area move with their pixels.
  const QRegion pending = d->invalid.intersected(box);
  d->invalid = (d->invalid - box) + pending.translated(dx, dy).intersected(box);
  // Copied out first because source and target overlap in the same image; drawing directly could
  // read pixels already overwritten.
  const QImage moved = image.copy(source);
  {
    QPainter painter(&image);
    painter.drawImage(source.topLeft() + QPoint(dx, dy), moved);
  }
  d->ClientWidget()->update(box);
  // The band the pixels left is painted anew.
  const QRegion uncovered = QRegion(box) - QRegion(source.translated(dx, dy));
  // In the example above these are rows 90 to 99. Paint is then called for this band and for
  // whatever was pending, not for the whole area.
  for (const QRect& r : uncovered) InvalidateRect(TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()), true);
}

void TWindow::Validate() {
  d->invalid = QRegion();
  d->erase = false;
}

void TWindow::UpdateWindow() {
  if (d->widget == nullptr) return;
  if (d->paintsItself) {
    // Called before the test because a changed size makes the whole surface invalid here.
    d->Surface();
    if (d->invalid.isEmpty()) return;
    d->PaintInvalid();
    // Paint has filled the surface at once, while the copy to the screen follows with Qt's next
    // paint event. The widget is checked because Paint may have destroyed the window.
    if (d->widget != nullptr) d->ClientWidget()->update();
  } else {
    d->widget->repaint();
  }
}

void TWindow::SetBkgndColor(const TColor& color) {
  // Does not repaint by itself; the colour shows at the next painting that erases.
  d->hasBackground = true;
  d->background = color;
}

TColor TWindow::GetBkgndColor() const { return d->hasBackground ? d->background : GetSysColor(COLOR_WINDOW); }

// --- Commands ---

TWindow* TWindow::GetCommandTarget() {
  // A command goes to the focus window inside this one, so that the active child sees it first.
  // From there EvCommand passes it up through the parents.
  TWindow* focus = GetFocus();
  // The window itself holding the focus (its menu bar or tool bar took it)
  // counts as no focus inside it.
  if (focus != nullptr && focus != this && IsDescendant(focus, this)) return focus;
  return GetDefaultCommandTarget();
}

TResult TWindow::RouteCommand(unsigned id) { return GetCommandTarget()->EvCommand(id, nullptr, 0); }

TResult TWindow::RouteKeyCommand(unsigned id) {
  TWindow* target = GetCommandTarget();
  TCommandEnabler enabler(id);
  target->EvCommandEnable(enabler);
  // A menu item can be greyed, but a key has nothing to stop it, so the enabler is asked before
  // the command runs. If no window answers the enabler, the command is carried out.
  if (enabler.GetHandled() && !enabler.IsEnabled()) return 0;
  return target->EvCommand(id, nullptr, 0);
}

void TWindow::RouteCommandEnable(TCommandEnabler& enabler) {
  TWindow* target = GetCommandTarget();
  target->EvCommandEnable(enabler);
  // If nobody decided, the command is enabled exactly when a handler for it exists on its way.
  if (!enabler.GetHandled()) enabler.Enable(target->RouteHasCommandHandler(enabler.GetId()));
}

bool TWindow::RouteHasCommandHandler(unsigned id) {
  // Follows the same path as EvCommand, from the window through its parents to the application;
  // the two must stay alike, or items would be enabled that do nothing.
  for (TWindow* w = this; w != nullptr; w = w->GetParentO()) {
    if (w->HasCommandHandler(id)) return true;
  }
  TApplication* app = TApplication::Current();
  return app != nullptr && app->HasCommandHandler(id);
}

TResult TWindow::EvCommand(unsigned id, TWindow* control, unsigned notifyCode) {
  if (control != nullptr) {
    TEventInfo notify(TEventKind::Notify, id, notifyCode);
    // A notification is first looked up by control id and code together.
    if (Find(notify)) return Dispatch(notify, id, 0);
    if (notifyCode == BN_CLICKED) {
      // A clicked button without a handler of its own is treated as the command with its id, so a
      // button and a menu item can share one handler.
      TEventInfo command(TEventKind::Command, id);
      if (Find(command)) return Dispatch(command, id, 0);
    }
    // Notifications concern only the window that got them and are not passed to its parents,
    // unlike the commands below.
    return 0;
  }
  TEventInfo command(TEventKind::Command, id);
  if (Find(command)) return Dispatch(command, id, 0);
  // A command nobody handled climbs one parent at a time, and the application comes last.
  if (d->parent != nullptr) return d->parent->EvCommand(id, nullptr, notifyCode);
  if (TApplication* app = TApplication::Current()) app->HandleCommand(id);
  return 0;
}

void TWindow::EvCommandEnable(TCommandEnabler& enabler) {
  // The nearest window that answers settles the state; its parents and the application are then
  // not asked.
  if (HandleCommandEnable(enabler)) return;
  if (d->parent != nullptr) {
    d->parent->EvCommandEnable(enabler);
    return;
  }
  if (TApplication* app = TApplication::Current()) app->HandleCommandEnable(enabler);
}

// --- Accelerators, files, closing, questions ---

bool TWindow::SetAcceleratorTable(unsigned resourceId) {
  // The id is noted in Attr, but the table is loaded right away, so this works both before and
  // after Create.
  Attr.AccelTable = resourceId;
  if (resourceId == 0) {
    d->accelerators.reset();
    return true;
  }
  auto table = std::make_unique<TAccelTable>(nullptr, resourceId);
  if (table->IsEmpty()) {
    // A missing or empty resource also drops the table that was in use, so the window has no
    // accelerators afterwards.
    d->accelerators.reset();
    return false;
  }
  d->accelerators = std::move(table);
  return true;
}

const TAccelTable* TWindow::GetAcceleratorTable() const { return d->accelerators.get(); }

void TWindow::DragAcceptFiles(bool accept) {
  d->acceptFiles = accept;
  if (d->widget != nullptr) d->widget->setAcceptDrops(accept);
}

void TWindow::SetInputMethodEnabled(bool enable) {
  d->inputMethod = enable;
  // A running composition is cancelled while the widget still accepts input methods; afterwards it
  // could no longer be ended there.
  if (!enable) CancelComposition();
  if (d->widget != nullptr) d->widget->setAttribute(Qt::WA_InputMethodEnabled, enable);
}

void TWindow::CancelComposition() {
  if (!d->composing) return;
  // Cleared before the reset below: if the input method then sends an empty event,
  // HandleInputMethod finds nothing composing and drops it.
  d->composing = false;
  d->preedit.clear();
  // The desktop's input method drops the text it was composing.
  if (d->widget != nullptr && d->widget->hasFocus() && QGuiApplication::inputMethod() != nullptr) {
    QGuiApplication::inputMethod()->reset();
  }
}

bool TWindow::CanClose() {
  for (TWindow* child : d->children) {
    // Asks the children, and through them theirs, until one refuses. Children without a system
    // window have no say.
    if (child->IsWindow() && !child->CanClose()) return false;
  }
  return true;
}

void TWindow::CloseWindow(int returnValue) {
  // A refusal leaves the window as it is, with no word to the caller; Destroy, when called
  // directly, asks nobody.
  if (CanClose()) Destroy(returnValue);
}

// --- Default handlers ---

void TWindow::Paint(TDC& dc, bool erase, TRect& rect) {
  (void)dc;
  (void)erase;
  (void)rect;
}

void TWindow::EvSize(unsigned, const TSize&) {}
void TWindow::EvTimer(unsigned) {}
void TWindow::EvKeyDown(unsigned, unsigned, unsigned) {}
void TWindow::EvKeyUp(unsigned, unsigned, unsigned) {}
void TWindow::EvChar(unsigned, unsigned, unsigned) {}
void TWindow::EvLButtonDown(unsigned, const TPoint&) {}
void TWindow::EvLButtonUp(unsigned, const TPoint&) {}
void TWindow::EvLButtonDblClk(unsigned, const TPoint&) {}
void TWindow::EvRButtonDown(unsigned, const TPoint&) {}
void TWindow::EvRButtonUp(unsigned, const TPoint&) {}
void TWindow::EvRButtonDblClk(unsigned, const TPoint&) {}
void TWindow::EvMouseMove(unsigned, const TPoint&) {}
void TWindow::EvMouseLeave() {}
void TWindow::EvMouseWheel(unsigned, int, const TPoint&) {}
void TWindow::EvHScroll(unsigned, unsigned, TWindow*) {}
void TWindow::EvVScroll(unsigned, unsigned, TWindow*) {}
void TWindow::EvSetFocus(TWindow*) {}
void TWindow::EvKillFocus(TWindow*) {}
void TWindow::EvCaptureChanged(TWindow*) {}
// A window that accepts files but does not handle them still finishes the drop.
void TWindow::EvDropFiles(TDropInfo dropInfo) { dropInfo.DragFinish(); }
// The close button and WM_CLOSE both end here, so overriding this handler or CanClose covers
// either way.
void TWindow::EvClose() { CloseWindow(); }
void TWindow::EvSysColorChange() {}

}  // namespace OWL
