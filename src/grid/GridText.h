#pragma once
// The text routines of the grid's cell painters, over a text-measuring
// interface so that they run and are tested without a screen: the lines of
// a wrapped cell, the number of lines a text needs, a text shortened with
// "..." and the x of an aligned line.
//
// Errors: nothing fails; empty texts and widths of 0 or less answer "nothing".

#include <cstdint>

#include "foundation/CStringW.h"
#include "foundation/WholeValueText.h"  // ITextMeasure, in pixels here

// Takes the next line of a word-wrapped cell of the horizontal extent
// left..right out of the text (2 pixels of the width are the cell's margin).
// A line feed ends a line; otherwise the line ends after the last character
// that is not a letter or digit before the first character that does not
// fit, or before that character when there is none. False when nothing can
// be taken: an empty text, no usable width, or a first character as wide as
// the width (the text is then used up).
bool TakeLine(CStringW& text, CStringW& line, int left, int right, ITextMeasure& measure);

// The number of lines the text wraps into between left and right; 0 when it
// is empty or fits on one line.
int CountWrappedLines(const CStringW& text, int left, int right, ITextMeasure& measure);

// The text, or as much of its start as fits in right - left followed by
// "..." (which may stand alone); an empty text stays empty.
CStringW TruncateWithEllipsis(ITextMeasure& measure, const CStringW& text, int left, int right);

// What a cell of the extent left..right shows of one line (2 pixels of the
// width on each side are the cell's margin). A text may be cut at the
// cell's edge (wholeOnly false): the line itself. A value that is shown
// whole or not at all (wholeOnly: a number, an amount, a date, a time) is
// never cut: when the line is wider than the room, the cell shows "#"
// repeated across the room (at least one), as spreadsheets mark a number
// that does not fit, and never some of its digits (WholeValueOrMarks, the
// printed table's rule too).
CStringW CellLineShown(ITextMeasure& measure, const CStringW& line, int left, int right, bool wholeOnly);

// The x of a line of that width: 0 left (left + 2), 1 right (right - width
// - 2), 2 centred; 0 for any other alignment.
int AlignedLineX(int alignment, int left, int right, int textWidth);
