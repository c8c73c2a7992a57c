#pragma once
// What a cell shows of a value that is shown whole or not at all (a number,
// an amount, a date, a time): the value itself when it fits the cell's room,
// else "#" repeated across the room, as spreadsheets mark a number that does
// not fit; never some of its digits. The grid's cell painter (GridText's
// CellLineShown, in pixels) and the printed table's text (the report
// layout's TextView, in hundredths of a point) both decide by it, so the
// screen, the preview, the print and the PDF show a value alike.
//
// Errors: nothing fails; an empty line stays empty, a room too narrow for
// one mark still gets one.

#include <cstdint>

#include "foundation/CStringW.h"

// Widths of texts in the font the caller has chosen, in the caller's unit.
class ITextMeasure {
 public:
  virtual ~ITextMeasure() = default;
  virtual int GetTextWidth(const char16_t* text, uint32_t count) = 0;
  int GetTextWidth(const CStringWBase& text) { return GetTextWidth(text.GetString(), text.GetLength()); }
};

// The line when it is empty or no wider than room, else the marks.
inline CStringW WholeValueOrMarks(ITextMeasure& measure, const CStringW& line, int room) {
  if (line.IsEmpty() || measure.GetTextWidth(line) <= room) return line;
  CStringW marks(u"#");
  const char16_t mark = u'#';
  while (measure.GetTextWidth(marks) + measure.GetTextWidth(&mark, 1) <= room) marks.AppendChar(mark);
  return marks;
}
