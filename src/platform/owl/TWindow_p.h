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
#include <QKeyEvent>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/owl/TColor.h"
#include "platform/owl/TWindow.h"

class QPainter;

namespace OWL {

class TAccelTable;

// A message posted or sent to a window.
class OwlMessageEvent : public QEvent {
 public:
  static QEvent::Type EventType();
  OwlMessageEvent(unsigned message, TParam1 param1, TParam2 param2)
      : QEvent(EventType()), message(message), param1(param1), param2(param2) {}
  unsigned message;
  TParam1 param1;
  TParam2 param2;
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

  TWindow* q;
  TWindow* parent = nullptr;
  std::vector<TWindow*> children;
  CStringW title;
  QPointer<QWidget> widget;
  OwlMessageReceiver* receiver = nullptr;  // child of the widget
  bool destroying = false;

  std::map<unsigned, int> timers;  // our id -> Qt timer id

  // Painting of self-painting windows.
  bool paintsItself = false;
  QImage surface;
  QRegion invalid;
  bool erase = false;
  bool hasBackground = false;
  TColor background;

  std::unique_ptr<TAccelTable> accelerators;
  const TCursor* cursor = nullptr;
  bool acceptFiles = false;

  QWidget* ClientWidget() const;
  // The surface of the client size (made or resized as needed; a new or
  // resized surface is wholly invalid).
  QImage& Surface();
  // Paints the invalid region on the surface (Paint of the owner).
  void PaintInvalid();
  // The window that owns a widget (the widget or one of its parents); null when none.
  static TWindow* OwnerOf(const QWidget* widget);
  static TWindowPrivate* Of(const TWindow* window);

  // Delivers a key press to a window: accelerator tables of the window and
  // its parents first (a match runs the command and the key goes no
  // further), then EvKeyDown and one EvChar per character typed. False when
  // nothing took the key.
  static bool DeliverKeyPress(TWindow* window, QKeyEvent* event, bool translateAccelerators);
  static void DeliverKeyRelease(TWindow* window, QKeyEvent* event);
};

// The widget of a window that paints itself and gets its messages as calls.
class OwlWidget : public QWidget {
 public:
  OwlWidget(TWindow* owner, QWidget* parent);
  void Detach() { m_owner = nullptr; }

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
  void changeEvent(QEvent* event) override;

 private:
  TWindow* m_owner;
};

// --- Helpers shared by the layer ---

// Texts between our strings and Qt's.
QString ToQString(const CStringWBase& text);
CStringW FromQString(const QString& text);
// Colours.
QColor ToQColor(const TColor& color);
TColor FromQColor(const QColor& color);

// Event translation, shared by the windows and the accelerator tables.
unsigned VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
unsigned MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// Installs, once, the posting function of engine code and the application's
// event filter.
void EnsureWindowLayerInstalled();

}  // namespace OWL
