#pragma once
// SharedRowValues: the values of a row made from another row (a report
// line, a journal posting) that shares the values it has in common with
// its source instead of copying them.
//
// The row's record, as a reader sees it, is its own entries with up to
// kMaxParts shared records spliced in, each before the own entry at the
// unit offset it was added at: own[0, at0) part0 own[at0, at1) part1 ...
// own[atLast, end). A shared part is a ContCampo that shares its block with
// the record it was taken from (no copy: the source's later changes copy
// it on write there, so the row keeps the values it was made with).
//
// The parts and the own entries hold different keys, each key once, and
// every key is valid (the maker checks it with IsShareable): a lookup then
// finds a key where the whole record would have it first, and WriteRecord
// gives the record a whole copy would hold, entry for entry.
//
// The own entries are kept compactly, in one block of the row's own (the
// pool's when one is in use) with a short head and no text block around
// it: an entry is its key, one unit of length and its value, and a value
// that ends another value kept before it in the row (an amount, its debit
// or credit, its amount by section) is kept as a reference to those units.
// A journal holds millions of rows: every unit counts. Offsets (the parts'
// and those given to Assign) are in units of the record as a reader sees
// it, entries written whole. Entries of the units given to Assign past one
// that does not fit (no maker gives such) are not kept.
// Nothing throws; an own record that cannot grow keeps what it had.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/ContCampo.h"

class SharedRowValues {
 public:
  static constexpr int kMaxParts = 3;

  SharedRowValues() = default;
  ~SharedRowValues() { FreeOwn(); }
  // A copy has own entries of its own.
  SharedRowValues(const SharedRowValues& other);
  SharedRowValues& operator=(const SharedRowValues& other);
  // A move trades the blocks: no reference count changes (a journal moves
  // millions of rows into place).
  SharedRowValues(SharedRowValues&& other) noexcept { Swap(other); }
  SharedRowValues& operator=(SharedRowValues&& other) noexcept {
    Swap(other);
    return *this;
  }
  void Swap(SharedRowValues& other) noexcept;

  // Whether a record may be shared as a part: every key valid, none
  // repeated, none in [firstOwnKey, lastOwnKey] (the keys the row writes
  // itself).
  static bool IsShareable(const ContCampo& record, int firstOwnKey, int lastOwnKey);
  // The same walk, which also gives the values of the keys asked for (two
  // at most; empty: absent) when the record is shareable: each key is then
  // there once, and its value is the one a lookup gives.
  static bool IsShareable(const ContCampo& record, int firstOwnKey, int lastOwnKey, const int (&keys)[2],
                          std::u16string_view (&values)[2]);
  // The same for the keys of a prepared walk (values[i] the value of
  // keys.Key(i), as GetFieldViews gives it when the record is shareable;
  // what it holds when not is no answer).
  static bool IsShareable(const ContCampo& record, int firstOwnKey, int lastOwnKey, const ContCampo::FieldKeys& keys,
                          std::u16string_view* values);

  // The own entries (a record laid out as ContCampo's) and the parts with
  // the offsets in them where they stand, in rising order. The own entries
  // are kept compactly in a block of the row's own (the pool's when one is
  // in use).
  void Assign(std::u16string_view ownUnits, const ContCampo* const* parts, const uint32_t* offsets, int count);

  // Own entries written entry after entry straight in their compact form,
  // as Assign would keep the same entries given laid out as a record's: a
  // maker that writes millions of rows neither lays each row out nor reads
  // it back. Keys are valid keys (a key 0 would end a record's entries).
  class OwnWriter {
   public:
    void Clear() {
      m_written = 0;
      m_position = 0;
      m_referable = 0;
    }
    // An entry of the key (one of no units too). Inline: a journal writes
    // several for each of its millions of rows.
    __attribute__((always_inline)) inline void Put(int key, std::u16string_view value);
    // The entries of units laid out as a record's, up to one that does not
    // fit.
    void PutUnits(std::u16string_view units);
    // Units of the entries written so far as a record would hold them: the
    // offset of a part spliced in after them.
    uint32_t Position() const { return m_position; }

   private:
    friend class SharedRowValues;
    static constexpr int kReferable = 16;
    void Reserve(uint32_t more) {
      if (size_t{m_written} + more > m_units.size()) Grow(more);
    }
    void Grow(uint32_t more);
    std::u16string m_units;  // the compact units written (m_written of them)
    uint32_t m_written = 0;
    uint32_t m_position = 0;
    // The plain values written so far that a later value may refer to:
    // where they end among the compact units, and their lengths.
    uint32_t m_ends[kReferable] = {};
    uint32_t m_lengths[kReferable] = {};
    int m_referable = 0;
  };
  // Assign of the entries the writer holds.
  void Assign(const OwnWriter& own, const ContCampo* const* parts, const uint32_t* offsets, int count);

  // The keys of a walk made again and again, prepared once: ContCampo's
  // plan, for the parts, and the keys themselves, for the own entries.
  class FieldKeys {
   public:
    FieldKeys(const int* keys, int count);
    int Count() const { return m_count; }
    const ContCampo::FieldKeys& Plan() const { return m_plan; }

   private:
    friend class SharedRowValues;
    ContCampo::FieldKeys m_plan;
    int m_count = 0;
    uint64_t m_valid = 0;  // bit i: keys[i] is a valid key
    uint64_t m_sieve = 0;  // bit (key mod 64) of each valid key
    int m_keys[64] = {};
  };

  // The value of the key (empty when absent), as the whole record has it.
  std::u16string_view GetFieldView(int key) const;
  // Whether the whole record has an entry of the key (one of no units
  // too), and its value.
  bool FindField(int key, std::u16string_view& value) const;
  // Whether a part holds an entry of the key.
  bool PartsHold(int key) const;
  // ContCampo::GetFieldViews over the whole record.
  uint64_t GetFieldViews(const FieldKeys& keys, std::u16string_view* views) const;

  // Units of the whole record, and the record written there.
  uint32_t RecordLength() const;
  void WriteRecord(char16_t* output) const;
  // The whole record as an exact copy in values (the pool's block when one
  // is in use). False when the block cannot be had.
  bool CopyRecordTo(ContCampo& values) const;

  // ContCampo::SetField of an own key (one no part holds): its own entry
  // removed, the new one appended (none for an empty value); the parts
  // stay where they stand in the record.
  int SetOwnField(int key, std::u16string_view value);
  // The part at the index dropped from the record.
  void DropPart(int index);
  // A part appended after every own entry there is now.
  void AppendPart(const ContCampo& part);

  int PartCount() const { return m_count; }
  // No own entries and no parts: the record is empty.
  bool IsEmpty() const { return m_own == nullptr && m_count == 0; }
  // Whether one of the parts is the record's block (shared, not copied).
  bool SharesBlockOf(const ContCampo& record) const;

 private:
  // The head of the own block; the compact entries follow it.
  struct OwnBlock {
    uint32_t stored;  // units of the compact entries
    uint32_t length;  // units of the entries written whole; top bit: the pool's memory
  };
  static constexpr uint32_t kPooledBit = 0x80000000u;

  // The own entries of the units (ContCampo's layout) kept compactly in a
  // new block (null when there is none); false when it cannot be had.
  static bool MakeOwn(std::u16string_view units, OwnBlock*& made);
  // A block of the compact units, in the pool in use or else the heap's.
  static OwnBlock* NewOwn(uint32_t stored, uint32_t length, const char16_t* units);
  void FreeOwn() noexcept;
  // The own block (null: none) and the parts at their offsets in place of
  // the record's.
  void Take(OwnBlock* own, const ContCampo* const* parts, const uint32_t* offsets, int count);
  uint32_t OwnLength() const { return m_own != nullptr ? m_own->length & ~kPooledBit : 0; }
  const char16_t* OwnUnits() const { return reinterpret_cast<const char16_t*>(m_own + 1); }
  // Calls visit(key, value, offset) for each own entry in order, offset its
  // place in the own record written whole, until visit answers false.
  template <class Visit>
  void WalkOwn(const Visit& visit) const;

  OwnBlock* m_own = nullptr;  // null: no own entries
  ContCampo m_parts[kMaxParts];
  uint32_t m_at[kMaxParts] = {};
  int32_t m_count = 0;
};

// The compact form of a row's own entries, written by OwnWriter::Put in
// place (a journal writes millions of rows).
namespace shared_row_units {

// The compact own entries: the key, then one unit of length and the value
// (lengths below kLongEntry); kLongEntry, two units of length (low half
// first) and the value; or kReference plus the length, and the offset among
// the compact units where the value stands (the end of a value before).
constexpr char16_t kLongEntry = 0x7FFF;
constexpr char16_t kReference = 0x8000;
// The values before an entry that its value is looked for at the end of.
constexpr int kReferableValues = 16;

// The units copied where they do not overlap. Most values of a row are
// short (codes, amounts, dates): they are moved in place with two moves of
// a fixed size, which may overlap each other, not by a call.
inline __attribute__((always_inline)) void CopyUnits(char16_t* to, const char16_t* from, uint32_t count) {
  if (count > 16) {
    std::memcpy(to, from, size_t{count} * sizeof(char16_t));
  } else if (count >= 8) {
    std::memcpy(to, from, 8 * sizeof(char16_t));
    std::memcpy(to + count - 8, from + count - 8, 8 * sizeof(char16_t));
  } else if (count >= 4) {
    std::memcpy(to, from, 4 * sizeof(char16_t));
    std::memcpy(to + count - 4, from + count - 4, 4 * sizeof(char16_t));
  } else if (count >= 2) {
    std::memcpy(to, from, 2 * sizeof(char16_t));
    std::memcpy(to + count - 2, from + count - 2, 2 * sizeof(char16_t));
  } else if (count == 1) {
    to[0] = from[0];
  }
}

// Whether the units are the same, compared in place by compares of a
// fixed size (the last of which may overlap the one before), not by a
// call: most values are short (an amount met again as its debit or credit).
inline __attribute__((always_inline)) bool SameUnits(const char16_t* a, const char16_t* b, uint32_t count) {
  if (count >= 8) {
    for (uint32_t at = 0; at + 8 < count; at += 8) {
      if (std::memcmp(a + at, b + at, 8 * sizeof(char16_t)) != 0) return false;
    }
    return std::memcmp(a + count - 8, b + count - 8, 8 * sizeof(char16_t)) == 0;
  }
  if (count >= 4) {
    return std::memcmp(a, b, 4 * sizeof(char16_t)) == 0 &&
           std::memcmp(a + count - 4, b + count - 4, 4 * sizeof(char16_t)) == 0;
  }
  if (count >= 2) {
    return std::memcmp(a, b, 2 * sizeof(char16_t)) == 0 &&
           std::memcmp(a + count - 2, b + count - 2, 2 * sizeof(char16_t)) == 0;
  }
  return count == 0 || a[0] == b[0];
}

// The compact entry of a key and its value appended at compact + written:
// a value that ends one of the referable values written before it is a
// reference to its units; a plain value becomes referable while there is
// room. compact has room for 4 + length more units.
inline __attribute__((always_inline)) void AppendCompact(char16_t* compact, uint32_t& written, uint32_t* ends,
                                                         uint32_t* lengths, int& referable, char16_t key,
                                                         const char16_t* value, uint32_t length) {
  compact[written++] = key;
  if (length >= kLongEntry) {
    compact[written++] = kLongEntry;
    compact[written++] = static_cast<char16_t>(length & 0xFFFFu);
    compact[written++] = static_cast<char16_t>(length >> 16);
    CopyUnits(compact + written, value, length);
    written += length;
    return;
  }
  // A value that ends one kept before: a reference to its units.
  if (length >= 2) {
    const char16_t last = value[length - 1];
    for (int i = 0; i < referable; ++i) {
      if (lengths[i] < length || compact[ends[i] - 1] != last) continue;
      const uint32_t at = ends[i] - length;
      if (at > 0xFFFFu || !SameUnits(value, compact + at, length)) continue;
      compact[written++] = static_cast<char16_t>(kReference | length);
      compact[written++] = static_cast<char16_t>(at);
      return;
    }
  }
  compact[written++] = static_cast<char16_t>(length);
  CopyUnits(compact + written, value, length);
  written += length;
  if (referable < kReferableValues) {
    ends[referable] = written;
    lengths[referable++] = length;
  }
}

}  // namespace shared_row_units

inline void SharedRowValues::OwnWriter::Put(int key, std::u16string_view value) {
  static_assert(kReferable == shared_row_units::kReferableValues);
  const auto length = static_cast<uint32_t>(value.size());
  Reserve(4 + length);
  shared_row_units::AppendCompact(m_units.data(), m_written, m_ends, m_lengths, m_referable,
                                  static_cast<char16_t>(key), value.data(), length);
  m_position += 3 + length;
}
