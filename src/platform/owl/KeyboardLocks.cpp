// The lock keys' states for the status bar's indicators.
//
// Caps Lock, Num Lock and Scroll Lock are the keyboard's own: on an X
// display they are read from the keyboard's named indicators, so they are
// right whatever was pressed while another program had the keyboard. Where
// there is no X display (offscreen, another platform) and for Insert, which
// the X keyboard does not keep, a press of the key in one of the program's
// windows flips the state.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QtGui/qguiapplication_platform.h>

#include <unordered_set>

#include "platform/owl/TWindow_p.h"

#if defined(QUILLO_HAVE_X11)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace OWL {

namespace {

std::unordered_set<unsigned>& FlippedKeys() {
  static std::unordered_set<unsigned> keys;
  return keys;
}

bool IsLockKey(unsigned virtualKey) {
  return virtualKey == VK_CAPITAL || virtualKey == VK_NUMLOCK || virtualKey == VK_SCROLL || virtualKey == VK_INSERT;
}

#if defined(QUILLO_HAVE_X11)
// The X display of the program, when it runs on one.
Display* XDisplay() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->display() : nullptr;
}

const char* IndicatorName(unsigned virtualKey) {
  switch (virtualKey) {
    case VK_CAPITAL: return "Caps Lock";
    case VK_NUMLOCK: return "Num Lock";
    case VK_SCROLL: return "Scroll Lock";
    default: return nullptr;
  }
}

// Answers whether the display told the state (and the state in on).
bool ReadXIndicator(unsigned virtualKey, bool& on) {
  const char* name = IndicatorName(virtualKey);
  Display* display = name != nullptr ? XDisplay() : nullptr;
  if (display == nullptr) return false;
  const Atom atom = XInternAtom(display, name, True);
  if (atom == None) return false;
  Bool state = False;
  if (!XkbGetNamedIndicator(display, atom, nullptr, &state, nullptr, nullptr)) return false;
  on = state != False;
  return true;
}
#else
bool ReadXIndicator(unsigned, bool&) { return false; }
#endif

}  // namespace

void NoteLockKeyPress(const QKeyEvent& event) {
  if (event.isAutoRepeat()) return;
  const unsigned virtualKey = VirtualKeyOf(event.key(), event.modifiers());
  if (!IsLockKey(virtualKey)) return;
  auto& flipped = FlippedKeys();
  if (!flipped.erase(virtualKey)) flipped.insert(virtualKey);
}

bool IsLockKeyOn(unsigned virtualKey) {
  bool on = false;
  if (ReadXIndicator(virtualKey, on)) return on;
  return FlippedKeys().count(virtualKey) != 0;
}

}  // namespace OWL
