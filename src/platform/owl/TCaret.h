#pragma once
// The caret: the blinking solid bar that marks where the keyboard works, one
// for the user-interface thread, as the desktop has. A window creates it
// with a size, shows it, moves it (client coordinates) and hides or
// destroys it; a window's destruction destroys a caret it owns.
//
// The caret is drawn over what the window painted, each time its screen is
// refreshed, and blinks by refreshing only its own rectangle: showing,
// moving or blinking never asks the window to Paint again, so a window may
// place its caret from inside Paint.
//
// Errors: calls for a window that does not own the caret, or before one is
// created, do nothing and answer false.
// Threads: the user-interface thread only.

#include "platform/sys/Geometry.h"

namespace OWL {

class TWindow;

// A new caret of that size for the window (the old one goes), hidden at (0, 0).
bool CreateCaret(TWindow* window, int width, int height);
bool DestroyCaret();
bool ShowCaret(TWindow* window);
bool HideCaret(TWindow* window);
// Moves the caret of whichever window owns it.
bool SetCaretPos(int x, int y);
// The caret's owner (null when none), its rectangle and whether it is shown.
TWindow* GetCaretOwner();
TRect GetCaretRect();
bool IsCaretShown();
// The system's border width: the width of a caret that marks a cell.
int GetCaretBorderWidth();

}  // namespace OWL
