#pragma once
// The program's clipboard operations: Unicode text and HTML.
//
// Each call opens the installed clipboard (sys::GetClipboard: the system one
// once the GUI runs, an in-memory one before), works on it and closes it.
// The puts add their format beside what the clipboard holds; a caller that
// copies something clears the clipboard first, then puts the HTML and the text.
//
// Errors: nothing throws. A clipboard that cannot be opened gives false (or an
// empty text); a put that the clipboard did not take gives false.

#include "foundation/CStringW.h"

// Empties the clipboard.
bool ClipboardClear();
// The clipboard's Unicode text; empty when there is none or the clipboard
// cannot be opened.
CStringW ClipboardGetText();
// Puts the text as Unicode text.
bool ClipboardSetText(const CStringW& text);
// Puts complete HTML as "HTML Format" (the "Version:1.0" header with byte
// offsets, then the UTF-8 text; the fragment spans the whole text), together
// with the HTML itself for clipboards that take it as it is. An empty text
// answers true and changes nothing.
bool ClipboardSetHtml(const CStringW& html);
