#pragma once
// What a cell shows of a value that is shown whole or not at all (a number,
// an amount, a date, a time): the value itself when it fits the cell's room,
// else "#" repeated across the room, as spreadsheets mark a number that does
// not fit; never some of its digits. The grid's cell painter (GridText's
// CellLineShown, in pixels) and the printed table's text (the report
// layout's TextView, in hundredths of a point) both decide by it, so the
// screen, the preview, the print and the PDF show a value alike.
//
// A line that mixes words and numbers (a status bar's "Count=4  Sum=-1,234.00")
// gives each of its numbers to the same rule (WholeNumbersOrMarks).
//
// Errors: nothing fails; an empty line stays empty, a room too narrow for
// one mark still gets one.

#include <cstdint>
#include <string_view>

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

// A line of words and numbers in a room: the line when it fits. Else the
// line up to the first of its parts that does not fit: a number there (its
// sign and digits, with the separators between its digits) is given what is
// left of the room by WholeValueOrMarks, and its marks end the line; words
// there stay for the caller to cut or elide, but never beside a number that
// the ellipsis would shorten: then the line ends with that number.
//
// A hyphen between two digits joins them into one value (an invoice's
// number "2026-123", a date "2026-12-17", a range "10-20", an account and
// its sub-account "1000-01"), and one after a letter ends a word ("INV-12"):
// neither is a minus. A minus ("-" or the typographic U+2212) or a plus is a
// number's sign where it starts one, at the line's start or after anything
// but a letter or a digit (a blank, "(", "="); a minus right after a
// number's last digit and before no letter or digit ("1'000-") is its sign
// too. The sign is shown or marked with its number, never left out.
inline CStringW WholeNumbersOrMarks(ITextMeasure& measure, const CStringW& line, int room) {
  if (line.IsEmpty() || measure.GetTextWidth(line) <= room) return line;
  const std::u16string_view text = line.View();
  const auto digit = [&text](size_t at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
  const auto minus = [&text](size_t at) { return at < text.size() && (text[at] == u'-' || text[at] == u'\u2212'); };
  // A letter or a digit (of any script) at at.
  const auto alnum = [&text](size_t at) { return at < text.size() && IsAlnumW(text[at]); };
  // A separator of thousands or decimals between two digits, or a hyphen
  // that joins the parts of one value.
  const std::u16string_view separators = u".,' \u00A0\u2019\u202F-";
  const auto inside = [&text, &digit, separators](size_t at) {
    return separators.find(text[at]) != std::u16string_view::npos && digit(at - 1) && digit(at + 1);
  };
  const auto sign = [&text, &digit, &minus, &alnum](size_t at) {
    return (minus(at) || text[at] == u'+') && digit(at + 1) && (at == 0 || !alnum(at - 1));
  };
  const auto width = [&measure, &text](size_t count) {
    return measure.GetTextWidth(text.data(), static_cast<uint32_t>(count));
  };
  const char16_t ellipsis = u'\u2026';
  size_t at = 0;
  size_t lastNumberEnd = 0;
  while (at < text.size()) {
    const size_t begin = at;
    const bool signStarts = sign(at);
    if (signStarts || digit(at)) {
      at += signStarts ? 2 : 1;
      while (at < text.size() && (digit(at) || inside(at))) ++at;
      if (minus(at) && !alnum(at + 1)) ++at;
      if (width(at) > room) {
        CStringW shown = line.Mid(0, static_cast<uint32_t>(begin));
        const CStringW number = line.Mid(static_cast<uint32_t>(begin), static_cast<uint32_t>(at - begin));
        shown.Append(WholeValueOrMarks(measure, number, room - width(begin)));
        return shown;
      }
      lastNumberEnd = at;
      continue;
    }
    while (at < text.size() && !digit(at) && !sign(at)) ++at;
    if (width(at) > room) {
      // Elided, the words keep the number before them whole.
      if (lastNumberEnd > 0 && width(lastNumberEnd) + measure.GetTextWidth(&ellipsis, 1) > room) {
        return line.Mid(0, static_cast<uint32_t>(lastNumberEnd));
      }
      return line.Mid(0, static_cast<uint32_t>(at));
    }
  }
  return line;
}
