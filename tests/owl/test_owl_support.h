#pragma once
// Helpers of the window layer's tests; the shell's dialog tests use them too.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

// Handles events until the condition holds or the time runs out; answers the condition.
inline bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Handles the events that arrive within the time.
inline void PumpFor(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  // At least one pass: on a busy machine the time may be over before the
  // first look at the queue, and what was posted must still arrive.
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (timer.elapsed() < milliseconds);
}
