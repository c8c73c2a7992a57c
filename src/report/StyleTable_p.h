#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace Report {

class ICssStyle;

// A value for each computed style met, found by the style's address in an
// open table of places (the next place after a taken one), which doubles
// when half full: a style met again, of the handful a long table repeats on
// every row, is found in a place or two, without a hash map's call. The
// values stay in place while the table grows. A style's place is the bits
// of its whole address mixed: computed styles lie a fixed size apart, so
// their low bits alone would send them all to a few places. No null style.
template <class Value>
class StyleTable {
 public:
  StyleTable() : m_places(size_t{1} << kFirstBits) {}

  // The style's value; null when none was made.
  Value* Find(const ICssStyle* style) const {
    size_t at = Place(style);
    // Nearly always the first place: the rest out of the way.
    if (m_places[at].style == style) return m_places[at].value;
    return m_places[at].style == nullptr ? nullptr : FindBeyond(style, at);
  }
  // The style's value, made (value-initialised) when none was; made tells which.
  Value& FindOrMake(const ICssStyle* style, bool& made) {
    if (Value* found = Find(style)) {
      made = false;
      return *found;
    }
    made = true;
    return Make(style);
  }

 private:
  struct Entry {
    const ICssStyle* style = nullptr;
    Value* value = nullptr;
  };
  static constexpr int kFirstBits = 6;

  size_t Place(const ICssStyle* style) const {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(style) * 0x9E3779B97F4A7C15ULL) >> m_shift);
  }
  Value* FindBeyond(const ICssStyle* style, size_t at) const {
    for (at = (at + 1) & m_mask;; at = (at + 1) & m_mask) {
      const Entry& entry = m_places[at];
      if (entry.style == style) return entry.value;
      if (entry.style == nullptr) return nullptr;
    }
  }
  Value& Make(const ICssStyle* style) {
    if ((m_count + 1) * 2 > m_places.size()) Grow();
    Value* value = &m_values.emplace_back();
    Put(style, value);
    ++m_count;
    return *value;
  }
  void Put(const ICssStyle* style, Value* value) {
    size_t at = Place(style);
    while (m_places[at].style != nullptr) at = (at + 1) & m_mask;
    m_places[at] = Entry{style, value};
  }
  void Grow() {
    std::vector<Entry> old(m_places.size() * 2);
    old.swap(m_places);
    m_mask = m_places.size() - 1;
    --m_shift;
    for (const Entry& entry : old) {
      if (entry.style != nullptr) Put(entry.style, entry.value);
    }
  }

  std::vector<Entry> m_places;
  size_t m_mask = (size_t{1} << kFirstBits) - 1;
  int m_shift = 64 - kFirstBits;
  size_t m_count = 0;
  std::deque<Value> m_values;
};

}  // namespace Report
