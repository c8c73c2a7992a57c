#pragma once
// Internal: splitting a text into lines for the text and record lists.
// CR, LF, CR LF and LF CR each end one line.

#include <cstddef>
#include <string_view>

// Calls onLine(line) for every ended line, empty ones too, until it answers
// false. Answers the offset of the text after the last line end handled.
template <class OnLine>
size_t ForEachEndedLine(std::u16string_view units, OnLine onLine) {
  size_t lineStart = 0;
  size_t i = 0;
  while (i < units.size()) {
    const char16_t unit = units[i];
    if (unit != u'\r' && unit != u'\n') {
      ++i;
      continue;
    }
    const std::u16string_view line = units.substr(lineStart, i - lineStart);
    ++i;
    if (i < units.size() && (units[i] == u'\r' || units[i] == u'\n') && units[i] != unit) ++i;
    lineStart = i;
    if (!onLine(line)) break;
  }
  return lineStart;
}
