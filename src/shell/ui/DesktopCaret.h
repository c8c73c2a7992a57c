#pragma once
// The program caret's system side: the toolkit's caret (platform/owl/TCaret.h)
// behind ICaretSystem. A caret window is the toolkit window that also is an
// ICaretWindow (a data window).

class ICaretSystem;

// The one desktop caret system; the main frame gives it to the program's caret.
ICaretSystem& GetDesktopCaretSystem();
