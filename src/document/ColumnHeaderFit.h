#pragma once
// Column widths that show their headers: a new file's tables come with the
// widths their kinds give, which are short for some headers in some fonts
// and languages; the columns of a new file are widened so that the grid
// shows each header whole on one line.
//
// The grid's user interface installs the measure (Installed<ColumnHeaderWidth>):
// the width, in tenths of a millimetre at 100% zoom, that a header text
// needs in the grid's header font, margins included. Without it (no screen,
// no font) the widths stay as the kinds give them.

#include "foundation/CStringW.h"
#include "foundation/Installed.h"

class Colonna;
class ColonnaList;
class QulCartella;

using ColumnHeaderWidth = int(const CStringW& text);

// The text the grid shows in a column's header: Header1, then Header2 after
// a space.
CStringW ColumnHeaderText(const Colonna& column);

// Widens every column of the list whose header needs more than its width.
void FitColumnsToHeaders(ColonnaList& columns);

// The same for the master list and every view of every table of the file.
void FitColumnsToHeaders(QulCartella& file);
