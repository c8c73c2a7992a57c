#pragma once
// Keeping dialogs inside the main window: a dialog or sheet that would stick
// out of the main window's right or bottom edge when it opens is moved back
// over it.
//
// FitRectInFrame, with the frame's window rectangle F and the dialog's D:
// horizontally, when D is narrower than F and its right edge lies right of
// F's, D is centred on F, but never with its left edge left of F's; the same
// vertically with the bottom edge. A dialog that lies inside, or is wider or
// taller than the frame, keeps its place along that axis. Halves are rounded
// toward zero; the size never changes.
//
// Errors: nothing fails; without a main window nothing moves.
// Threads: the user-interface thread.

#include "platform/sys/Geometry.h"

namespace OWL {
class TWindow;
}

OWL::TRect FitRectInFrame(const OWL::TRect& frame, const OWL::TRect& dialog);

// Moves a top-level window (a dialog or a sheet that was just set up) over the
// application's main window as FitRectInFrame says, without changing its size
// or Z order and without activating it. Answers whether it moved.
bool KeepInsideMainWindow(OWL::TWindow& window);
