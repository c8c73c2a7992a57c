#pragma once
// Texts as keys of the journal's ordered sets and maps (account codes, origin
// tags, invoice keys): compared unit by unit, case-sensitive.

#include <map>
#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "foundation/CStringW.h"

// Transparent: a field read in place (a view into a row) finds its key
// without a string made for it.
struct JournalTextLess {
  using is_transparent = void;
  bool operator()(const CStringW& a, const CStringW& b) const { return a.View() < b.View(); }
  bool operator()(const CStringW& a, std::u16string_view b) const { return a.View() < b; }
  bool operator()(std::u16string_view a, const CStringW& b) const { return a < b.View(); }
};

using JournalCodeSet = std::set<CStringW, JournalTextLess>;
template <class Value>
using JournalCodeMap = std::map<CStringW, Value, JournalTextLess>;

// The key of a pair of texts (an account and an invoice): the two kept apart
// by a unit no code holds, so that "1" + "23" and "12" + "3" stay two keys,
// and pairs sort by their first text, then their second.
inline CStringW JournalPairKey(const CStringW& first, const CStringW& second) {
  CStringW key(first);
  key.AppendChar(u'\x01');
  key.Append(second);
  return key;
}

// An amount text without its leading minus signs.
inline std::u16string_view JournalPositive(std::u16string_view amount) {
  size_t sign = 0;
  while (sign < amount.size() && amount[sign] == u'-') ++sign;
  return amount.substr(sign);
}

// An amount text with its sign toggled, as CStringW::ToggleSign toggles it
// (empty stays empty); a text written into the buffer when a sign is added.
// The buffer only grows: the text is its first units, not the whole of it.
inline std::u16string_view JournalNegated(std::u16string_view amount, std::u16string& buffer) {
  if (amount.empty()) return amount;
  if (amount.front() == u'-') return JournalPositive(amount);
  const size_t size = amount.size() + 1;
  if (buffer.size() < size) buffer.resize(size);
  buffer[0] = u'-';
  std::char_traits<char16_t>::copy(buffer.data() + 1, amount.data(), amount.size());
  return {buffer.data(), size};
}

// A journal pass that writes this many rows or more (about 8 MB of rows)
// asks its block pool for huge pages (HugePageScope): a large journal is
// written into fresh memory, whose page faults otherwise cost more than
// writing the rows.
inline constexpr int64_t kJournalHugePageRows = 16384;

inline bool JournalWantsHugePages(int64_t rows) { return rows >= kJournalHugePageRows; }
