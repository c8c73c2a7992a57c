#pragma once
// The Qt side of TWindow: the system window (a QWidget), its message
// receiver, its drawing surface and its timers. Included only by the layer's
// .cpp files.
//
// Painting: a window that paints itself keeps a surface image of its client
// size. Invalidate adds to the window's invalid region; the next paint event
// lets Paint draw the invalid region on the surface and then copies the
// surface to the screen. A client device context drawn outside Paint draws on
// the same surface (the next Paint of that place draws over it, as on the
// desktop). Controls are Qt's own widgets and paint themselves.

#include <QEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <vector>

#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TAccelTable.h"
#include "platform/sys/TColor.h"
#include "platform/owl/TWindow.h"

class QPainter;

namespace OWL {

// A message posted or sent to a window. A sent message carries the promise
// of its answer; an event dropped undelivered (the window went) answers 0.
class OwlMessageEvent : public QEvent {
 public:
  static QEvent::Type EventType();
  OwlMessageEvent(unsigned message, TParam1 param1, TParam2 param2,
                  std::shared_ptr<std::promise<TResult>> answer = nullptr)
      : QEvent(EventType()), message(message), param1(param1), param2(param2), answer(std::move(answer)) {}
  ~OwlMessageEvent() override {
    if (answer && !answered) answer->set_value(0);
  }
  void Answer(TResult result) {
    if (answer && !answered) answer->set_value(result);
    answered = true;
  }
  unsigned message;
  TParam1 param1;
  TParam2 param2;
  std::shared_ptr<std::promise<TResult>> answer;
  bool answered = false;
};

// Receives a window's posted messages and timer ticks on the UI thread.
class OwlMessageReceiver : public QObject {
 public:
  explicit OwlMessageReceiver(TWindow* owner) : m_owner(owner) {}
  void Detach() { m_owner = nullptr; }

 protected:
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  TWindow* m_owner;
};

class TWindowPrivate {
 public:
  explicit TWindowPrivate(TWindow* owner) : q(owner) {}

  // The widget of a window of this kind (set by the constructors of the
  // subclasses); by default a self-painting OwlWidget.
  std::function<QWidget*(QWidget* parentWidget)> makeWidget;
  // The widget whose area is the client area (a frame's central part); the
  // window's widget when null.
  std::function<QWidget*()> clientWidget;
  // Runs after the widget and the message receiver exist, before SetupWindow.
  std::function<void()> afterCreate;
  // The text of a control's widget (a window's title when not set).
  std::function<void(const QString&)> setText;
  std::function<QString()> getText;

  TWindow* q;
  TWindow* parent = nullptr;
  std::vector<TWindow*> children;
  CStringW title;
  QPointer<QWidget> widget;
  OwlMessageReceiver* receiver = nullptr;  // owned; lives while the system window does
  bool destroying = false;

  std::map<unsigned, int> timers;  // our id -> Qt timer id
  std::vector<std::pair<unsigned, TRect>> toolTips;  // in the order added

  // Painting of self-painting windows.
  bool paintsItself = false;
  QImage surface;
  QRegion invalid;
  bool erase = false;
  bool hasBackground = false;
  TColor background;

  std::unique_ptr<TAccelTable> accelerators;
  const TCursor* cursor = nullptr;
  unsigned iconId = 0;
  bool acceptFiles = false;
  bool inputMethod = false;
  bool composing = false;  // a composition started here and has not ended
  QString preedit;         // the text being composed, as last delivered

  QWidget* ClientWidget() const;
  // The surface of the client size (made or resized as needed; a new or
  // resized surface is wholly invalid).
  QImage& Surface();
  // Paints the invalid region on the surface (Paint of the owner).
  void PaintInvalid();
  // The window that owns a widget (the widget or one of its parents); null when none.
  static TWindow* OwnerOf(const QWidget* widget);
  // The same, looking no further than a dialog Qt made over one of ours
  // (which has none).
  static TWindow* OwnerInWindowOf(const QWidget* widget);
  static TWindowPrivate* Of(const TWindow* window);

  // Delivers a key press to a window: accelerator tables of the window and
  // its parents first (a match runs the command and the key goes no
  // further), then EvKeyDown and one EvChar per character typed (none for a
  // key with Alt or Ctrl, which types nothing). False when nothing took the
  // key.
  static bool DeliverKeyPress(TWindow* window, QKeyEvent* event, bool translateAccelerators);
  static void DeliverKeyRelease(TWindow* window, QKeyEvent* event);

  // The events of the layer's widgets, as calls of the owner's handlers.
  enum class MouseAction { Press, Release, DoubleClick, Move };
  static void HandlePaint(TWindow* owner, QWidget* widget, QPaintEvent* event);
  static void HandleResize(TWindow* owner, QWidget* widget);
  static void HandleMouse(TWindow* owner, QMouseEvent* event, MouseAction action);
  static void HandleWheel(TWindow* owner, QWheelEvent* event);
  static void HandleFocus(TWindow* owner, bool in);
  static void HandleDragEnter(TWindow* owner, QDragEnterEvent* event);
  static void HandleDrop(TWindow* owner, QDropEvent* event);
  static void HandleInputMethod(TWindow* owner, QWidget* widget, QInputMethodEvent* event);
  static void HandleClose(TWindow* owner);
  static void HandleSysColorChange(TWindow* owner);
};

// The link of a layer's widget to its window object, cut when the window
// goes (the widget itself is deleted later by the event loop).
class OwnerLink {
 public:
  explicit OwnerLink(TWindow* owner) : m_owner(owner) {}
  virtual ~OwnerLink() = default;
  void Detach() { m_owner = nullptr; }

 protected:
  TWindow* m_owner;
};

// The widget of a window that paints itself and gets its messages as calls.
class OwlWidget : public QWidget, public OwnerLink {
 public:
  OwlWidget(TWindow* owner, QWidget* parent);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void changeEvent(QEvent* event) override;
};

// --- Helpers shared by the layer ---

// Colours.
QColor ToQColor(const TColor& color);
TColor FromQColor(const QColor& color);

// Event translation, shared by the windows and the accelerator tables.
unsigned VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
unsigned MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// The caret over a window's painted screen (TCaret.cpp): drawn after the
// surface, and forgotten when its window goes.
void PaintCaret(TWindow* window, QPainter& painter, const QRect& update);
void ForgetCaretOf(TWindow* window);
// A menu item's text for a QAction: the label, a tab and the key text.
QString MenuActionText(const CStringWBase& text);

// Installs, once, the posting function of engine code and the application's
// event filter (accelerator tables of the focus window and its parents).
void EnsureWindowLayerInstalled();
// Whether the window object exists and has its system window (any thread).
bool IsLiveWindow(const TWindow* window);
// Whether the key is down, as the keys pressed in the program's windows show.
bool IsVirtualKeyPressed(unsigned virtualKey);
// The lock keys (VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, and VK_INSERT for
// overtype): whether each is on (KeyboardLocks.cpp). Every key press in the
// program's windows is noted first.
void NoteLockKeyPress(const QKeyEvent& event);
bool IsLockKeyOn(unsigned virtualKey);
// The window object of a widget property; the property name used.
extern const char* const kOwnerProperty;

}  // namespace OWL
