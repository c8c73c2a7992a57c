#pragma once
// TipoChiaviContainer: the text-to-position index of one table column.
//
// A hash table of VoceChiave entries {key text; value}. Keys are exact,
// case-sensitive texts. The value is a row position; -1 marks an entry as
// stale while the index is refreshed (RigaList::UpdateKeyIndex). Find answers
// the first entry added with the key; a rebuild adds one entry per row, so a
// duplicate value has several entries and Find answers the first row's.
//
// Lookups hash the whole key text; the table starts with at least 101
// buckets and grows with its contents. An entry pointer stays valid until
// the index changes.

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/CStringW.h"

struct VoceChiave {
  CStringW key;
  int32_t value = 0;
};

class TipoChiaviContainer {
 public:
  static constexpr int32_t kStale = -1;
  static constexpr size_t kBuckets = 101;

  TipoChiaviContainer();
  TipoChiaviContainer(const TipoChiaviContainer&) = delete;
  TipoChiaviContainer& operator=(const TipoChiaviContainer&) = delete;

  // Adds {key, value} when the key is not present; true when added.
  bool AddIfAbsent(const CStringWBase& key, int32_t value);
  // Adds {key, value} after any entries the key already has.
  void Add(const CStringWBase& key, int32_t value);
  // The first entry with the key; null when none.
  VoceChiave* Find(const CStringWBase& key);
  const VoceChiave* Find(const CStringWBase& key) const;
  // The value of the first entry with the key; -1 when none.
  int32_t FindValue(const CStringWBase& key) const;

  void MarkAllStale();
  // Removes the entries whose value is still -1.
  void RemoveStale();
  void RemoveAll();
  // Number of entries.
  int32_t GetCount() const { return m_count; }

 private:
  // Transparent: a lookup hashes and compares the caller's text in place.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view key) const {
      return std::hash<std::u16string_view>{}(key);
    }
    size_t operator()(const CStringW& key) const { return (*this)(key.View()); }
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const { return a == b; }
    bool operator()(const CStringW& a, const CStringW& b) const { return a.View() == b.View(); }
    bool operator()(std::u16string_view a, const CStringW& b) const { return a == b.View(); }
    bool operator()(const CStringW& a, std::u16string_view b) const { return a.View() == b; }
  };
  // Entries of one key, the first added first. Most keys have one.
  using Entries = std::vector<VoceChiave>;

  std::unordered_map<CStringW, Entries, KeyHash, KeyEqual> m_map;
  int32_t m_count = 0;
};
