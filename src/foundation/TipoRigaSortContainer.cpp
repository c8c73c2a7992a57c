#include "foundation/TipoRigaSortContainer.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "foundation/StruCampiChiaviSort.h"

namespace {

constexpr int kSlots = 5;
constexpr uint32_t kNoKey = std::numeric_limits<uint32_t>::max();

// Reads a number in the fixed form: an optional "-", at most 18 digits with
// at most one "." among them. The empty text is 0.
bool ParseFixed(std::u16string_view text, int64_t& value, int16_t& decimals) {
  value = 0;
  decimals = 0;
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (negative) i = 1;
  int digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit == u'.' && !point) {
      point = true;
    } else if (unit >= u'0' && unit <= u'9') {
      if (++digits > 18) return false;
      value = value * 10 + (unit - u'0');
      if (point) ++decimals;
    } else {
      return false;
    }
  }
  if (digits == 0 && !text.empty()) return false;
  if (negative) value = -value;
  return true;
}

int CompareTexts(const ChiaveSort& a, const ChiaveSort& b) {
  return a.textMode == 1 ? a.text.CompareNatural(b.text) : a.text.Compare(b.text, true);
}

// What every key of one slot has in common; false when the keys differ in
// kind, text mode or direction.
struct SlotShape {
  bool active = false;
  int32_t kind = ChiaveSort::kText;
  int32_t textMode = 1;
  bool ascending = true;
};

bool ReadSlotShape(const VoceSort* entries, size_t count, int slot, SlotShape& shape) {
  for (size_t i = 0; i < count; ++i) {
    const ChiaveSort* key = entries[i].keys[slot];
    if (!key) continue;
    if (!shape.active) {
      shape = SlotShape{true, key->kind, key->textMode, key->ascending};
    } else if (key->kind != shape.kind ||
               (key->kind == ChiaveSort::kText &&
                (key->textMode != shape.textMode || key->ascending != shape.ascending))) {
      return false;
    }
  }
  return true;
}

// Dense ranks of the keys of a text slot: equal texts share a rank.
// Answers the highest rank given.
uint32_t RankTextSlot(const VoceSort* entries, size_t count, int slot, bool ascending,
                      std::vector<uint32_t>& rank) {
  std::unordered_map<std::u16string_view, uint32_t> ids;
  ids.reserve(count);
  std::vector<const ChiaveSort*> distinct;
  for (size_t i = 0; i < count; ++i) {
    const ChiaveSort* key = entries[i].keys[slot];
    if (!key) continue;
    auto [it, added] = ids.try_emplace(key->text.View(), static_cast<uint32_t>(distinct.size()));
    if (added) distinct.push_back(key);
    rank[i] = it->second;
  }
  std::vector<uint32_t> byText(distinct.size());
  std::iota(byText.begin(), byText.end(), 0u);
  std::sort(byText.begin(), byText.end(), [&](uint32_t a, uint32_t b) {
    return CompareTexts(*distinct[a], *distinct[b]) < 0;
  });
  std::vector<uint32_t> rankOfId(distinct.size());
  uint32_t current = 0;
  for (size_t j = 0; j < byText.size(); ++j) {
    if (j > 0 && CompareTexts(*distinct[byText[j - 1]], *distinct[byText[j]]) != 0) ++current;
    rankOfId[byText[j]] = current;
  }
  for (size_t i = 0; i < count; ++i) {
    if (rank[i] == kNoKey) continue;
    rank[i] = ascending ? rankOfId[rank[i]] : current - rankOfId[rank[i]];
  }
  return current;
}

// Number keys as integers of one common number of decimals, when all are in
// the fixed form and fit; false otherwise.
bool ScaleFixedKeys(const VoceSort* entries, size_t count, int slot,
                    std::vector<std::pair<int64_t, uint32_t>>& values) {
  int16_t decimals = 0;
  for (size_t i = 0; i < count; ++i) {
    const ChiaveSort* key = entries[i].keys[slot];
    if (!key) continue;
    if (key->fixedDecimals == ChiaveSort::kNotFixed) return false;
    decimals = std::max(decimals, key->fixedDecimals);
  }
  for (size_t i = 0; i < count; ++i) {
    const ChiaveSort* key = entries[i].keys[slot];
    if (!key) continue;
    __int128 scaled = key->fixedValue;
    for (int16_t d = key->fixedDecimals; d < decimals; ++d) scaled *= 10;
    if (scaled > std::numeric_limits<int64_t>::max() || scaled < std::numeric_limits<int64_t>::min()) {
      return false;
    }
    values.emplace_back(static_cast<int64_t>(scaled), static_cast<uint32_t>(i));
  }
  return true;
}

// Dense ranks of the keys of a number slot. Answers the highest rank given.
uint32_t RankNumberSlot(const VoceSort* entries, size_t count, int slot,
                        std::vector<uint32_t>& rank) {
  std::vector<std::pair<int64_t, uint32_t>> values;
  values.reserve(count);
  uint32_t current = 0;
  if (ScaleFixedKeys(entries, count, slot, values)) {
    std::sort(values.begin(), values.end());
    for (size_t j = 0; j < values.size(); ++j) {
      if (j > 0 && values[j - 1].first != values[j].first) ++current;
      rank[values[j].second] = current;
    }
    return current;
  }
  std::vector<uint32_t> present;
  for (size_t i = 0; i < count; ++i) {
    if (entries[i].keys[slot]) present.push_back(static_cast<uint32_t>(i));
  }
  auto compare = [&](uint32_t a, uint32_t b) {
    return CompareSortKeys(*entries[a].keys[slot], *entries[b].keys[slot]);
  };
  std::sort(present.begin(), present.end(), [&](uint32_t a, uint32_t b) { return compare(a, b) < 0; });
  for (size_t j = 0; j < present.size(); ++j) {
    if (j > 0 && compare(present[j - 1], present[j]) != 0) ++current;
    rank[present[j]] = current;
  }
  return current;
}

// Stable counting sort of `order` by the ranks (0..highest, kNoKey last).
void SortOrderByRank(std::vector<uint32_t>& order, std::vector<uint32_t>& rank, uint32_t highest) {
  for (uint32_t& r : rank) {
    if (r == kNoKey) r = highest + 1;
  }
  std::vector<uint32_t> starts(static_cast<size_t>(highest) + 3, 0);
  for (uint32_t r : rank) ++starts[r + 1];
  for (size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
  std::vector<uint32_t> sorted(order.size());
  for (uint32_t index : order) sorted[starts[rank[index]]++] = index;
  order.swap(sorted);
}

// The order of the entries as positions into them, computed slot by slot
// from the last (each pass stable) over dense integer ranks of the keys, so
// that every key is compared a few times instead of at each of the
// O(n log n) comparisons. False when the keys of a slot are of mixed shapes;
// the caller then sorts with CompareSortEntries itself.
bool OrderByRanks(const VoceSort* entries, size_t count, std::vector<uint32_t>& order) {
  SlotShape shapes[kSlots];
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!ReadSlotShape(entries, count, slot, shapes[slot])) return false;
  }
  order.resize(count);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return entries[a].position < entries[b].position;
  });
  std::vector<uint32_t> rank;
  for (int slot = kSlots - 1; slot >= 0; --slot) {
    if (!shapes[slot].active) continue;
    rank.assign(count, kNoKey);
    const uint32_t highest = shapes[slot].kind == ChiaveSort::kNumber
                                 ? RankNumberSlot(entries, count, slot, rank)
                                 : RankTextSlot(entries, count, slot, shapes[slot].ascending, rank);
    SortOrderByRank(order, rank, highest);
  }
  return true;
}

// Dense ranks of the texts of one slot read from views: equal texts share
// a rank, each distinct text is compared a few times only. Answers the
// highest rank given.
uint32_t RankTextViews(const std::vector<std::u16string_view>& views, bool natural, bool ascending,
                       std::vector<uint32_t>& rank) {
  const auto compare = natural ? &CompareTextNatural : &CompareTextExact;
  std::unordered_map<std::u16string_view, uint32_t> ids;
  std::vector<std::u16string_view> distinct;
  for (size_t i = 0; i < views.size(); ++i) {
    auto [it, added] = ids.try_emplace(views[i], static_cast<uint32_t>(distinct.size()));
    if (added) distinct.push_back(views[i]);
    rank[i] = it->second;
  }
  std::vector<uint32_t> byText(distinct.size());
  std::iota(byText.begin(), byText.end(), 0u);
  std::sort(byText.begin(), byText.end(),
            [&](uint32_t a, uint32_t b) { return compare(distinct[a], distinct[b]) < 0; });
  std::vector<uint32_t> rankOfId(distinct.size());
  uint32_t current = 0;
  for (size_t j = 0; j < byText.size(); ++j) {
    if (j > 0 && compare(distinct[byText[j - 1]], distinct[byText[j]]) != 0) ++current;
    rankOfId[byText[j]] = current;
  }
  for (uint32_t& r : rank) r = ascending ? rankOfId[r] : current - rankOfId[r];
  return current;
}

// Dense ranks of the numbers of one slot read from views, as integers of
// one common number of decimals (negated when descending); false when a
// value is not in the fixed form or does not fit.
bool RankFixedViews(const std::vector<std::u16string_view>& views, bool ascending,
                    std::vector<uint32_t>& rank, uint32_t& highest) {
  std::vector<std::pair<int64_t, uint32_t>> values(views.size());
  std::vector<int16_t> places(views.size());
  int16_t decimals = 0;
  for (size_t i = 0; i < views.size(); ++i) {
    int64_t fixed = 0;
    if (!ParseFixed(views[i], fixed, places[i])) return false;
    values[i] = {ascending ? fixed : -fixed, static_cast<uint32_t>(i)};
    decimals = std::max(decimals, places[i]);
  }
  for (size_t i = 0; i < views.size(); ++i) {
    __int128 scaled = values[i].first;
    for (int16_t d = places[i]; d < decimals; ++d) scaled *= 10;
    if (scaled > std::numeric_limits<int64_t>::max() || scaled < std::numeric_limits<int64_t>::min()) {
      return false;
    }
    values[i].first = static_cast<int64_t>(scaled);
  }
  uint32_t current = 0;
  // Usually the values' spread and the index fit together in 64 bits: one
  // plain integer per value then sorts faster than pairs.
  if (!values.empty()) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const uint64_t lowest = static_cast<uint64_t>(low->first);
    const uint64_t spread = static_cast<uint64_t>(high->first) - lowest;
    const int indexBits = std::bit_width(values.size() - 1);
    if (std::bit_width(spread) + indexBits <= 64) {
      std::vector<uint64_t> packed(values.size());
      for (size_t i = 0; i < values.size(); ++i) {
        packed[i] = ((static_cast<uint64_t>(values[i].first) - lowest) << indexBits) | i;
      }
      std::sort(packed.begin(), packed.end());
      const uint64_t indexMask = indexBits == 0 ? 0 : (~uint64_t{0} >> (64 - indexBits));
      for (size_t j = 0; j < packed.size(); ++j) {
        if (j > 0 && (packed[j - 1] >> indexBits) != (packed[j] >> indexBits)) ++current;
        rank[packed[j] & indexMask] = current;
      }
      highest = current;
      return true;
    }
  }
  std::sort(values.begin(), values.end());
  for (size_t j = 0; j < values.size(); ++j) {
    if (j > 0 && values[j - 1].first != values[j].first) ++current;
    rank[values[j].second] = current;
  }
  highest = current;
  return true;
}

}  // namespace

int CompareSortKeys(const ChiaveSort& a, const ChiaveSort& b) {
  if (a.kind != b.kind) return a.kind == ChiaveSort::kNumber ? -1 : 1;
  if (a.kind == ChiaveSort::kNumber) {
    // Values that are not numbers come first and are equal among themselves,
    // so the order stays consistent whatever the column holds.
    const bool aNaN = a.number.IsNaN();
    const bool bNaN = b.number.IsNaN();
    if (aNaN || bNaN) return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
    if (DecimalLess(b.number, a.number)) return 1;
    if (DecimalLess(a.number, b.number)) return -1;
    return 0;
  }
  const int c = CompareTexts(a, b);
  if (c == 0) return 0;
  if (a.ascending) return c > 0 ? 1 : -1;
  return c < 0 ? 1 : -1;
}

int CompareSortEntries(const VoceSort& a, const VoceSort& b) {
  for (int slot = 0; slot < kSlots; ++slot) {
    const ChiaveSort* ka = a.keys[slot];
    const ChiaveSort* kb = b.keys[slot];
    if (ka && kb) {
      const int c = CompareSortKeys(*ka, *kb);
      if (c != 0) return c;
    } else if (ka) {
      return -1;
    } else if (kb) {
      return 1;
    }
  }
  if (a.position == b.position) return 0;
  return a.position > b.position ? 1 : -1;
}

// Keys live in blocks, so making a million keys costs a few hundred
// allocations and the keys of neighbouring entries lie together.
struct TipoRigaSortContainer::KeyPool {
  static constexpr size_t kBlock = 4096;
  std::vector<std::unique_ptr<ChiaveSort[]>> blocks;
  size_t used = kBlock;

  ChiaveSort* New() {
    if (used == kBlock) {
      blocks.push_back(std::make_unique<ChiaveSort[]>(kBlock));
      used = 0;
    }
    return &blocks.back()[used++];
  }
};

TipoRigaSortContainer::TipoRigaSortContainer() : m_pool(std::make_unique<KeyPool>()) {}

TipoRigaSortContainer::~TipoRigaSortContainer() = default;

void TipoRigaSortContainer::Reserve(int32_t count) {
  m_entries.reserve(count > 0 ? static_cast<size_t>(count) : 0);
}

VoceSort& TipoRigaSortContainer::Append(void* item, int32_t position) {
  VoceSort& entry = m_entries.emplace_back();
  entry.item = item;
  entry.position = position;
  return entry;
}

void TipoRigaSortContainer::RemoveAll() {
  m_entries.clear();
  m_pool = std::make_unique<KeyPool>();
}

ChiaveSort* TipoRigaSortContainer::SlotKey(VoceSort& entry, int slot) {
  if (slot < 0 || slot >= kSlots) return nullptr;
  if (ChiaveSort* key = entry.keys[slot]) {
    *key = ChiaveSort();
    return key;
  }
  entry.keys[slot] = m_pool->New();
  return entry.keys[slot];
}

void TipoRigaSortContainer::SortRowsShell(int32_t first, int32_t last) {
  const int32_t count = GetCount();
  if (first < 0) first = 0;
  if (last < 0 || last >= count) last = count - 1;
  if (first >= count || first >= last) return;
  VoceSort* entries = m_entries.data() + first;
  const size_t n = static_cast<size_t>(last - first) + 1;
  std::vector<uint32_t> order;
  if (!OrderByRanks(entries, n, order)) {
    std::stable_sort(entries, entries + n, [](const VoceSort& a, const VoceSort& b) {
      return CompareSortEntries(a, b) < 0;
    });
    return;
  }
  std::vector<VoceSort> sorted;
  sorted.reserve(n);
  for (uint32_t index : order) sorted.push_back(entries[index]);
  std::copy(sorted.begin(), sorted.end(), entries);
}

void MakeSortKey(TipoRigaSortContainer& container, VoceSort& entry,
                 const StruCampiChiaviSort& criteria, int slot, const CStringWBase& value) {
  ChiaveSort* key = container.SlotKey(entry, slot);
  if (!key) return;
  const bool isAscending = criteria.ascending[slot] != 0;
  key->ascending = isAscending;
  if (criteria.numeric[slot] != 0) {
    key->kind = ChiaveSort::kNumber;
    key->number = Decimal::FromText(value);
    if (!isAscending) key->number.Negate();
    int64_t fixed = 0;
    int16_t decimals = 0;
    if (ParseFixed(value.View(), fixed, decimals)) {
      key->fixedValue = isAscending ? fixed : -fixed;
      key->fixedDecimals = decimals;
    }
  } else {
    key->kind = ChiaveSort::kText;
    if (isAscending) key->number.SetOne();
    key->text = value;
    key->textMode = criteria.textMode[slot];
  }
}

bool OrderByValueViews(size_t count, const StruCampiChiaviSort& criteria,
                       const ReadSortColumn& readColumn, std::vector<uint32_t>& order) {
  order.resize(count);
  std::iota(order.begin(), order.end(), 0u);
  std::vector<std::u16string_view> views;
  std::vector<uint32_t> rank;
  // Number slots first: a value out of the fixed form then stops the work
  // before any text is ranked.
  int numberSlots[kSlots];
  int numbers = 0;
  for (int slot = criteria.LastKeySlot(); slot >= 0; --slot) {
    if (criteria.keyColumns[slot] >= 0 && criteria.numeric[slot] != 0) numberSlots[numbers++] = slot;
  }
  std::vector<uint32_t> numberRanks[kSlots];
  uint32_t numberHighest[kSlots] = {};
  for (int k = 0; k < numbers; ++k) {
    const int slot = numberSlots[k];
    views.assign(count, std::u16string_view());
    readColumn(criteria.keyColumns[slot], views);
    numberRanks[slot].resize(count);
    if (!RankFixedViews(views, criteria.ascending[slot] != 0, numberRanks[slot], numberHighest[slot])) {
      order.clear();
      return false;
    }
  }
  for (int slot = criteria.LastKeySlot(); slot >= 0; --slot) {
    if (criteria.keyColumns[slot] < 0) continue;
    uint32_t highest = 0;
    if (criteria.numeric[slot] != 0) {
      rank.swap(numberRanks[slot]);
      highest = numberHighest[slot];
    } else {
      views.assign(count, std::u16string_view());
      readColumn(criteria.keyColumns[slot], views);
      rank.resize(count);
      highest = RankTextViews(views, criteria.textMode[slot] == 1, criteria.ascending[slot] != 0, rank);
    }
    SortOrderByRank(order, rank, highest);
  }
  return true;
}
