#pragma once
// The sort machinery shared by the row list and the record list.
//
// Each item to sort gets one entry holding a pointer to the item, its
// position before the sort and, per key slot, a key made once from the
// item's value (numbers parsed once). Sorting then moves only entries; the
// caller puts its items into the sorted order afterwards without copying.
//
// Order of two entries (CompareSortEntries), slot by slot from the first:
// keys of both decide; an entry with a key comes before one without; when
// all slots are equal the position before the sort decides, so items with
// equal keys keep their order.
// Number keys: the greater number is after (descending slots hold negated
// numbers); a text that is not a number comes before every number, and two
// such texts are equal. Text keys: natural or exact order as the slot says,
// reversed for a descending slot. A number key comes before a text key.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"

class StruCampiChiaviSort;

// One key of one slot of one entry.
struct ChiaveSort {
  static constexpr int32_t kText = 0;
  static constexpr int32_t kNumber = 1;
  static constexpr int16_t kNotFixed = -1;

  int32_t kind = kText;
  // Number key: the value, negated for a descending slot.
  // Text key: 1 when ascending, 0 when descending.
  Decimal number;
  CStringW text;          // text key: the value
  int32_t textMode = 1;   // text key: 1 natural order, 0 exact order
  bool ascending = true;  // the slot's direction (text keys read it)
  // Number key written in the fixed form ("-", up to 18 digits, "." and
  // decimals): the number as an integer of fixedDecimals decimals (negated
  // like number), which lets the sort compare integers; else kNotFixed.
  int16_t fixedDecimals = kNotFixed;
  int64_t fixedValue = 0;
};

// Three-way order of two keys of the same slot: > 0 when a is after b.
int CompareSortKeys(const ChiaveSort& a, const ChiaveSort& b);

// One item to sort. Its keys belong to the container that made them.
struct VoceSort {
  void* item = nullptr;  // the row or record being sorted (not owned)
  int32_t position = 0;  // its position before the sort
  ChiaveSort* keys[5] = {};
};

// Three-way order of two entries: > 0 when a is after b.
int CompareSortEntries(const VoceSort& a, const VoceSort& b);

class TipoRigaSortContainer {
 public:
  TipoRigaSortContainer();
  ~TipoRigaSortContainer();
  TipoRigaSortContainer(const TipoRigaSortContainer&) = delete;
  TipoRigaSortContainer& operator=(const TipoRigaSortContainer&) = delete;

  void Reserve(int32_t count);
  VoceSort& Append(void* item, int32_t position);
  int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
  VoceSort& GetAt(int32_t index) { return m_entries[static_cast<size_t>(index)]; }
  const VoceSort& GetAt(int32_t index) const { return m_entries[static_cast<size_t>(index)]; }
  // Removes every entry and key.
  void RemoveAll();

  // The key of a slot of an entry, made empty (a new one, or the one the
  // slot already has); null for a slot outside 0..4.
  ChiaveSort* SlotKey(VoceSort& entry, int slot);

  // Sorts the entries from first to last (inclusive) in the order above. A
  // negative first becomes 0; a negative last, or one at or past the end,
  // becomes the last position. Nothing happens when first is at or past the
  // end or not below last.
  void SortRowsShell(int32_t first, int32_t last);

 private:
  struct KeyPool;
  std::vector<VoceSort> m_entries;
  std::unique_ptr<KeyPool> m_pool;
};

// Builds the key of a slot from a value: a number key (the value parsed as a
// Decimal, negated when descending) when the slot is numeric, else a text
// key. Replaces a key already in the slot; slots outside 0..4 are ignored.
void MakeSortKey(TipoRigaSortContainer& container, VoceSort& entry,
                 const StruCampiChiaviSort& criteria, int slot, const CStringWBase& value);

// Fills views[i] with the value of the column in the i-th item to sort.
using ReadSortColumn = std::function<void(int32_t column, std::vector<std::u16string_view>& views)>;

// The order of `count` items by the criteria, in the order the entries above
// would give, read straight from views of their values: every slot up to the
// last key slot whose column is 0 or more is read once with readColumn and
// turned into dense integer ranks (texts ranked once per distinct text,
// numbers as scaled integers), then the items are ordered slot by slot from
// the last with a stable counting sort. order[i] is the index of the item
// that goes to place i. Answers false, with order empty, when a number slot
// holds a value not in the fixed form ("-", up to 18 digits, "." and
// decimals) or too large for it: the caller then sorts with the entries.
bool OrderByValueViews(size_t count, const StruCampiChiaviSort& criteria,
                       const ReadSortColumn& readColumn, std::vector<uint32_t>& order);
