#pragma once
// Message boxes with the desktop's button sets and answers (the MB_ flags and
// ID answers of platform/sys/MessageBoxIds.h): OK 1, Cancel 2, Abort 3, Retry 4,
// Ignore 5, Yes 6, No 7.
//
// The text is shown as plain text, line breaks kept. Escape answers Cancel
// where the box has it, OK in a box of OK alone, and No in a Yes/No box.
// Threads: the user-interface thread.

#include <cstddef>
#include <vector>

#include "foundation/CStringW.h"

namespace OWL {

class TWindow;

// A modal message box owned by the window (null: no owner); answers the
// button pressed.
int ShowMessageBox(TWindow* owner, const CStringWBase& text, const CStringWBase& caption, unsigned type);
// A modal box of buttons with texts of their own (in order, "&" before a
// key letter) and the icon of the MB_ICON flags in icon; answers the index
// of the button pressed. The default button is defaultIndex; Escape and
// closing the box answer cancelIndex.
size_t ShowChoiceBox(TWindow* owner, const CStringWBase& text, const CStringWBase& caption,
                     const std::vector<CStringW>& buttons, size_t defaultIndex, size_t cancelIndex, unsigned icon);
// The name a box's loop goes by (what a refused command of another program
// names): the first line of its text, at most 100 characters ("..." after
// a longer one); the caption when the text is empty.
CStringW MessageBoxLoopName(const CStringWBase& text, const CStringWBase& caption);

}  // namespace OWL
