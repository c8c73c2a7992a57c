// The caret over the window's painted surface: its rectangle is filled after
// the surface is copied to the screen (TWindowPrivate::HandlePaint), and a
// timer toggles it by refreshing that rectangle alone.
#include "platform/owl/TCaret.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include "platform/owl/TWindow_p.h"

namespace OWL {

namespace {

// A null owner means there is no caret. shown is what the program asked for and blinkOn the phase
// of the blinking; the bar is drawn only when both are true. The QPointers turn null when Qt
// deletes the widget or the timer.
struct CaretState {
  TWindow* owner = nullptr;
  QPointer<QWidget> widget;
  QRect rect;
  bool shown = false;
  bool blinkOn = false;
  QPointer<QTimer> timer;
};

CaretState& Caret() {
  static CaretState caret;
  return caret;
}

void Refresh(const QRect& rect) {
  CaretState& caret = Caret();
  if (caret.widget != nullptr && !rect.isEmpty()) caret.widget->update(rect);
}

void StopBlinking() {
  CaretState& caret = Caret();
  if (caret.timer != nullptr) caret.timer->stop();
}

// Shown again or moved: visible at once, then blinking.
void RestartBlinking() {
  CaretState& caret = Caret();
  caret.blinkOn = true;
  Refresh(caret.rect);
  const int flash = QApplication::cursorFlashTime();
  if (flash <= 0) return;  // the desktop asks for a caret that does not blink
  if (caret.timer == nullptr) {
    // Made once and kept for later carets; the application object owns it.
    caret.timer = new QTimer(QCoreApplication::instance());
    QObject::connect(caret.timer, &QTimer::timeout, [] {
      CaretState& state = Caret();
      state.blinkOn = !state.blinkOn;
      Refresh(state.rect);
    });
  }
  // The flash time is a whole on and off cycle: 1000 ms toggles the caret every 500 ms.
  caret.timer->start(flash / 2);
}

// Without a caret the owner is null, so a null window must be refused before the comparison.
bool Owns(TWindow* window) { return window != nullptr && Caret().owner == window && IsLiveWindow(window); }

}  // namespace

bool CreateCaret(TWindow* window, int width, int height) {
  if (window == nullptr || !window->IsWindow()) return false;
  DestroyCaret();
  CaretState& caret = Caret();
  caret.owner = window;
  caret.widget = static_cast<QWidget*>(window->GetHandle());
  caret.rect = QRect(0, 0, std::max(1, width), std::max(1, height));
  return true;
}

bool DestroyCaret() {
  CaretState& caret = Caret();
  if (caret.owner == nullptr) return false;
  StopBlinking();
  // Needs the old widget and rectangle, so it precedes the reset. The repaint comes later and then
  // finds no caret to draw.
  if (caret.shown) Refresh(caret.rect);
  caret = CaretState{nullptr, nullptr, QRect(), false, false, caret.timer};
  return true;
}

bool ShowCaret(TWindow* window) {
  if (!Owns(window)) return false;
  CaretState& caret = Caret();
  if (!caret.shown) {
    caret.shown = true;
    RestartBlinking();
  }
  return true;
}

bool HideCaret(TWindow* window) {
  if (!Owns(window)) return false;
  CaretState& caret = Caret();
  if (caret.shown) {
    caret.shown = false;
    StopBlinking();
    Refresh(caret.rect);
  }
  return true;
}

bool SetCaretPos(int x, int y) {
  CaretState& caret = Caret();
  if (caret.owner == nullptr) return false;
  // An unchanged position neither repaints nor restarts the blinking, so a Paint that places its
  // caret each time does not refresh forever.
  if (caret.rect.topLeft() == QPoint(x, y)) return true;
  // Clears the bar at its old place before the rectangle moves.
  Refresh(caret.rect);
  caret.rect.moveTo(x, y);
  if (caret.shown) RestartBlinking();
  return true;
}

TWindow* GetCaretOwner() { return Caret().owner; }

TRect GetCaretRect() {
  const QRect& r = Caret().rect;
  // Right and bottom lie one past the last pixel: a bar 2 wide at 10 gives 12, where
  // QRect::right() gives 11.
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

bool IsCaretShown() { return Caret().owner != nullptr && Caret().shown; }

int GetCaretBorderWidth() {
  const QStyle* style = QApplication::style();
  const int width = style != nullptr ? style->pixelMetric(QStyle::PM_TextCursorWidth) : 1;
  return std::max(1, width);
}

void PaintCaret(TWindow* window, QPainter& painter, const QRect& update) {
  const CaretState& caret = Caret();
  if (caret.owner != window || !caret.shown || !caret.blinkOn || !caret.rect.intersects(update)) return;
  painter.fillRect(caret.rect, Qt::black);
}

void ForgetCaretOf(TWindow* window) {
  if (Caret().owner == window) DestroyCaret();
}

}  // namespace OWL
