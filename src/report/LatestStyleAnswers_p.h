#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Report {

class ICssStyle;

// The answers for a few of the latest computed styles asked about, each a
// pointer to the answer kept elsewhere (in a map that keeps its values in
// place), so that a style met again answers without the map. A style's
// place is the bits of its whole address mixed: computed styles lie a fixed
// size apart, so their low bits alone would send them all to a few places.
template <class Answer, int Bits>
class LatestStyleAnswers {
 public:
  // The answer noted for the style; null when its place holds another.
  const Answer* Find(const ICssStyle* style) const {
    const Entry& entry = m_entries[Place(style)];
    return entry.style == style ? entry.answer : nullptr;
  }
  void Note(const ICssStyle* style, const Answer* answer) { m_entries[Place(style)] = Entry{style, answer}; }

 private:
  struct Entry {
    const ICssStyle* style = nullptr;
    const Answer* answer = nullptr;
  };
  static size_t Place(const ICssStyle* style) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(style) * 0x9E3779B97F4A7C15ULL) >> (64 - Bits));
  }
  std::array<Entry, size_t{1} << Bits> m_entries{};
};

}  // namespace Report
