#include "foundation/SharedRowValues.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Whether the walk of the record meets an entry of the key: the walk of
// NextEntry, which stops at an entry that does not fit.
bool HasEntry(const ContCampo& record, int key) {
  const char16_t* units = record.GetRawBuffer();
  const uint32_t length = record.GetLength();
  if (units == nullptr) return false;
  uint32_t at = 0;
  while (length - at >= 3) {
    const int entryKey = static_cast<uint16_t>(units[at]);
    if (entryKey == 0) return false;
    const uint32_t size = static_cast<uint16_t>(units[at + 1]) |
                          (static_cast<uint32_t>(static_cast<uint16_t>(units[at + 2])) << 16);
    if (size > length - at - 3) return false;
    if (entryKey == key) return true;
    at += 3 + size;
  }
  return false;
}

}  // namespace

namespace {

// Whether an entry of the key lies before the entry at `at` (the entries
// before it were walked already: each fits in the record).
bool KeyBefore(const char16_t* units, uint32_t at, int key) {
  for (uint32_t before = 0; before < at;) {
    if (static_cast<uint16_t>(units[before]) == key) return true;
    before += 3 + (static_cast<uint16_t>(units[before + 1]) |
                   (static_cast<uint32_t>(static_cast<uint16_t>(units[before + 2])) << 16));
  }
  return false;
}

// IsShareable's walk; pick(key, value) for each entry (the record is
// shareable only when it has each key once).
template <class Pick>
bool WalkShareable(const ContCampo& record, int firstOwnKey, int lastOwnKey, const Pick& pick) {
  // A row's record holds some tens of entries: a key is looked for among
  // the keys met before only when one of them has its residue (key mod 64),
  // and a record of more entries than kMostKeys is not shared.
  constexpr int kMostKeys = 256;
  int count = 0;
  uint64_t residues = 0;
  // The walk of NextEntry, in place (it is made for every source row of a
  // journal). The entries lie end to end up to the record's length: units
  // the walk does not reach (a damaged tail) would be lost by a lookup but
  // kept by a copy.
  const char16_t* units = record.GetRawBuffer();
  const uint32_t length = record.GetLength();
  uint32_t at = 0;
  while (at < length) {
    if (length - at < 3) return false;
    const int key = static_cast<uint16_t>(units[at]);
    if (key == 0 || !ContCampo::IsValidFieldKey(key) || (key >= firstOwnKey && key <= lastOwnKey)) return false;
    if (count == kMostKeys) return false;
    ++count;
    const uint64_t residue = uint64_t{1} << (key & 63);
    if ((residues & residue) != 0 && KeyBefore(units, at, key)) return false;
    residues |= residue;
    const uint32_t size = static_cast<uint16_t>(units[at + 1]) |
                          (static_cast<uint32_t>(static_cast<uint16_t>(units[at + 2])) << 16);
    if (size > length - at - 3) return false;
    pick(key, units + at + 3, size);
    at += 3 + size;
  }
  return true;
}

}  // namespace

bool SharedRowValues::IsShareable(const ContCampo& record, int firstOwnKey, int lastOwnKey) {
  return WalkShareable(record, firstOwnKey, lastOwnKey, [](int, const char16_t*, uint32_t) {});
}

bool SharedRowValues::IsShareable(const ContCampo& record, int firstOwnKey, int lastOwnKey, const int (&keys)[2],
                                  std::u16string_view (&values)[2]) {
  values[0] = {};
  values[1] = {};
  return WalkShareable(record, firstOwnKey, lastOwnKey, [&](int key, const char16_t* value, uint32_t size) {
    for (int p = 0; p < 2; ++p) {
      if (keys[p] == key && size != 0) values[p] = std::u16string_view(value, size);
    }
  });
}

bool SharedRowValues::IsShareable(const ContCampo& record, int firstOwnKey, int lastOwnKey,
                                  const ContCampo::FieldKeys& keys, std::u16string_view* values) {
  std::fill(values, values + keys.Count(), std::u16string_view());
  return WalkShareable(record, firstOwnKey, lastOwnKey, [&](int key, const char16_t* value, uint32_t size) {
    if (size == 0) return;
    keys.ForEachIndexOf(key, [&](int index) { values[index] = std::u16string_view(value, size); });
  });
}

namespace {

using shared_row_units::kLongEntry;
using shared_row_units::kReference;
using shared_row_units::kReferableValues;

}  // namespace

SharedRowValues::FieldKeys::FieldKeys(const int* keys, int count) : m_plan(keys, count) {
  if (keys == nullptr || count <= 0) return;
  m_count = std::min(count, 64);
  for (int i = 0; i < m_count; ++i) {
    m_keys[i] = keys[i];
    if (!ContCampo::IsValidFieldKey(keys[i])) continue;
    m_valid |= uint64_t{1} << i;
    m_sieve |= uint64_t{1} << (keys[i] & 63);
  }
}

SharedRowValues::SharedRowValues(const SharedRowValues& other) { *this = other; }

SharedRowValues& SharedRowValues::operator=(const SharedRowValues& other) {
  if (this == &other) return *this;
  OwnBlock* own = nullptr;
  if (other.m_own != nullptr) own = NewOwn(other.m_own->stored, other.OwnLength(), other.OwnUnits());
  FreeOwn();
  m_own = own;
  for (int i = 0; i < kMaxParts; ++i) {
    m_parts[i] = other.m_parts[i];
    m_at[i] = other.m_at[i];
  }
  m_count = other.m_count;
  return *this;
}

void SharedRowValues::Swap(SharedRowValues& other) noexcept {
  std::swap(m_own, other.m_own);
  for (int i = 0; i < kMaxParts; ++i) {
    m_parts[i].Swap(other.m_parts[i]);
    std::swap(m_at[i], other.m_at[i]);
  }
  std::swap(m_count, other.m_count);
}

bool SharedRowValues::SharesBlockOf(const ContCampo& record) const {
  for (int i = 0; i < m_count; ++i) {
    if (m_parts[i].GetData() == record.GetData()) return true;
  }
  return false;
}

SharedRowValues::OwnBlock* SharedRowValues::NewOwn(uint32_t stored, uint32_t length, const char16_t* units) {
  const size_t bytes = sizeof(OwnBlock) + size_t{stored} * sizeof(char16_t);
  void* memory = BlockPool::Allocate(bytes);
  const bool pooled = memory != nullptr;
  if (!pooled) memory = ::operator new(bytes, std::nothrow);
  if (memory == nullptr) return nullptr;
  auto* block = static_cast<OwnBlock*>(memory);
  block->stored = stored;
  block->length = length | (pooled ? kPooledBit : 0u);
  std::copy(units, units + stored, reinterpret_cast<char16_t*>(block + 1));
  return block;
}

void SharedRowValues::FreeOwn() noexcept {
  if (m_own == nullptr) return;
  if ((m_own->length & kPooledBit) != 0) {
    BlockPool::FreeMemory(m_own);
  } else {
    ::operator delete(m_own);
  }
  m_own = nullptr;
}

namespace {

using shared_row_units::AppendCompact;

// Walks the entries of a row's written units (a key, the value's length in
// two units, the value) up to the first zero key or the first entry that
// does not fit, and returns where the walk stopped.
template <class Visit>
inline uint32_t ForEachWrittenEntry(std::u16string_view units, const Visit& visit) {
  const auto size = static_cast<uint32_t>(units.size());
  const char16_t* given = units.data();
  uint32_t position = 0;
  while (size - position >= 3) {
    const char16_t key = given[position];
    if (key == 0) break;
    const uint32_t length = static_cast<uint16_t>(given[position + 1]) |
                            (static_cast<uint32_t>(static_cast<uint16_t>(given[position + 2])) << 16);
    if (length > size - position - 3) break;
    visit(key, given + position + 3, length);
    position += 3 + length;
  }
  return position;
}

}  // namespace

bool SharedRowValues::MakeOwn(std::u16string_view units, OwnBlock*& made) {
  made = nullptr;
  const auto size = static_cast<uint32_t>(units.size());
  if (size == 0) return true;
  // The compact units are no more than those given, but one more unit of
  // length each long entry has: on the stack for a row's few entries.
  constexpr uint32_t kOnStack = 512;
  char16_t onStack[kOnStack];
  std::u16string onHeap;
  char16_t* compact = onStack;
  const uint32_t room = size + size / kLongEntry + 1;
  if (room > kOnStack) {
    onHeap.resize(room);
    compact = onHeap.data();
  }
  uint32_t written = 0;
  // The plain values kept so far: where they end among the compact units.
  uint32_t ends[kReferableValues];
  uint32_t lengths[kReferableValues];
  int referable = 0;
  const uint32_t position =
      ForEachWrittenEntry(units, [&](char16_t key, const char16_t* value, uint32_t length) {
        AppendCompact(compact, written, ends, lengths, referable, key, value, length);
      });
  if (written == 0) return true;
  made = NewOwn(written, position, compact);
  return made != nullptr;
}

void SharedRowValues::OwnWriter::Grow(uint32_t more) {
  const size_t needed = size_t{m_written} + more;
  if (needed <= m_units.size()) return;
  m_units.resize(std::max(needed, 2 * m_units.size() + 64));
}

void SharedRowValues::OwnWriter::PutUnits(std::u16string_view units) {
  ForEachWrittenEntry(units, [&](char16_t key, const char16_t* value, uint32_t length) {
    Put(key, std::u16string_view(value, length));
  });
}

template <class Visit>
void SharedRowValues::WalkOwn(const Visit& visit) const {
  if (m_own == nullptr) return;
  const char16_t* units = OwnUnits();
  const uint32_t stored = m_own->stored;
  uint32_t position = 0;
  uint32_t offset = 0;
  while (position < stored) {
    const int key = units[position];
    const char16_t head = units[position + 1];
    std::u16string_view value;
    if ((head & kReference) != 0) {
      value = {units + units[position + 2], static_cast<size_t>(head & ~kReference)};
      position += 3;
    } else if (head == kLongEntry) {
      const uint32_t length = static_cast<uint32_t>(units[position + 2]) |
                              (static_cast<uint32_t>(units[position + 3]) << 16);
      value = {units + position + 4, length};
      position += 4 + length;
    } else {
      value = {units + position + 2, head};
      position += 2 + head;
    }
    if (!visit(key, value, offset)) return;
    offset += 3 + static_cast<uint32_t>(value.size());
  }
}

void SharedRowValues::Assign(std::u16string_view ownUnits, const ContCampo* const* parts, const uint32_t* offsets,
                             int count) {
  OwnBlock* own = nullptr;
  MakeOwn(ownUnits, own);
  Take(own, parts, offsets, count);
}

void SharedRowValues::Assign(const OwnWriter& own, const ContCampo* const* parts, const uint32_t* offsets,
                             int count) {
  Take(own.m_written != 0 ? NewOwn(own.m_written, own.m_position, own.m_units.data()) : nullptr, parts, offsets,
       count);
}

void SharedRowValues::Take(OwnBlock* own, const ContCampo* const* parts, const uint32_t* offsets, int count) {
  FreeOwn();
  m_own = own;
  m_count = std::min(count, kMaxParts);
  // A new row's unused parts are empty already: left as they are.
  static const ContCampo none;
  for (int i = 0; i < kMaxParts; ++i) {
    if (i < m_count) {
      m_parts[i] = *parts[i];
      m_at[i] = offsets[i];
    } else {
      if (m_parts[i].GetData() != none.GetData()) m_parts[i] = none;
      m_at[i] = 0;
    }
  }
}

std::u16string_view SharedRowValues::GetFieldView(int key) const {
  if (!ContCampo::IsValidFieldKey(key)) return {};
  // The keys of the parts and the own entries differ: the first record
  // that has the key has it where the whole record would.
  std::u16string_view own;
  WalkOwn([&own, key](int entryKey, std::u16string_view value, uint32_t) {
    if (entryKey != key) return true;
    own = value;
    return false;
  });
  if (!own.empty()) return own;
  for (int i = 0; i < m_count; ++i) {
    const std::u16string_view part = m_parts[i].GetFieldView(key);
    if (!part.empty()) return part;
  }
  return {};
}

bool SharedRowValues::FindField(int key, std::u16string_view& value) const {
  value = {};
  if (!ContCampo::IsValidFieldKey(key)) return false;
  bool found = false;
  WalkOwn([&](int entryKey, std::u16string_view entryValue, uint32_t) {
    if (entryKey != key) return true;
    value = entryValue;
    found = true;
    return false;
  });
  if (found) return true;
  for (int i = 0; i < m_count; ++i) {
    if (HasEntry(m_parts[i], key)) {
      value = m_parts[i].GetFieldView(key);
      return true;
    }
  }
  return false;
}

bool SharedRowValues::PartsHold(int key) const {
  for (int i = 0; i < m_count; ++i) {
    if (HasEntry(m_parts[i], key)) return true;
  }
  return false;
}

uint64_t SharedRowValues::GetFieldViews(const FieldKeys& keys, std::u16string_view* views) const {
  const int count = keys.m_count;
  std::fill(views, views + count, std::u16string_view());
  // The own entries: the first entry of a key counts.
  uint64_t wanted = keys.m_valid;
  WalkOwn([&](int key, std::u16string_view value, uint32_t) {
    if (((keys.m_sieve >> (key & 63)) & 1) == 0) return true;
    for (int i = 0; i < count; ++i) {
      const uint64_t bit = uint64_t{1} << i;
      if ((wanted & bit) == 0 || keys.m_keys[i] != key) continue;
      wanted &= ~bit;
      views[i] = value;
    }
    return wanted != 0;
  });
  uint64_t found = keys.m_valid & ~wanted;
  const uint64_t all = keys.m_valid;
  // Room for the views of a part: on the stack for a few keys (a row's
  // walk is made millions of times; 64 views would be cleared each time).
  constexpr int kFewKeys = 12;
  std::u16string_view few[kFewKeys];
  std::vector<std::u16string_view> many;
  std::u16string_view* more = few;
  if (count > kFewKeys && found != all) {
    many.resize(static_cast<size_t>(count));
    more = many.data();
  }
  for (int p = 0; p < m_count && found != all; ++p) {
    const uint64_t inPart = m_parts[p].GetFieldViews(keys.m_plan, more) & ~found;
    for (int i = 0; i < count; ++i) {
      if ((inPart >> i) & 1) views[i] = more[i];
    }
    found |= inPart;
  }
  return found;
}

uint32_t SharedRowValues::RecordLength() const {
  uint32_t length = OwnLength();
  for (int i = 0; i < m_count; ++i) length += m_parts[i].GetLength();
  return length;
}

void SharedRowValues::WriteRecord(char16_t* output) const {
  int next = 0;
  const auto spliceUpTo = [&](uint32_t offset) {
    for (; next < m_count && m_at[next] <= offset; ++next) {
      const char16_t* part = m_parts[next].GetRawBuffer();
      output = std::copy(part, part + m_parts[next].GetLength(), output);
    }
  };
  WalkOwn([&](int key, std::u16string_view value, uint32_t offset) {
    spliceUpTo(offset);
    const auto length = static_cast<uint32_t>(value.size());
    *output++ = static_cast<char16_t>(key);
    *output++ = static_cast<char16_t>(length & 0xFFFFu);
    *output++ = static_cast<char16_t>(length >> 16);
    output = std::copy(value.begin(), value.end(), output);
    return true;
  });
  spliceUpTo(~uint32_t{0});
}

bool SharedRowValues::CopyRecordTo(ContCampo& values) const {
  const uint32_t length = RecordLength();
  if (length == 0) {
    values = ContCampo();
    return true;
  }
  char16_t* units = values.ResetToExactLength(length);
  if (units == nullptr) return false;
  WriteRecord(units);
  return true;
}

int SharedRowValues::SetOwnField(int key, std::u16string_view value) {
  if (!ContCampo::IsValidFieldKey(key)) return ContCampo::kSetOk;
  bool present = false;
  WalkOwn([&present, key](int entryKey, std::u16string_view, uint32_t) {
    present = entryKey == key;
    return !present;
  });
  // A key the row has no entry of (a selection's steps set a few new
  // fields on each of many rows): nothing to remove, or the entry appended
  // to the compact units as they stand.
  if (!present && value.empty()) return ContCampo::kSetOk;
  if (!present && value.size() < kLongEntry) {
    const uint32_t stored = m_own != nullptr ? m_own->stored : 0;
    const auto size = static_cast<uint32_t>(value.size());
    constexpr uint32_t kOnStack = 512;
    char16_t onStack[kOnStack];
    std::u16string onHeap;
    char16_t* compact = onStack;
    if (stored + 2 + size > kOnStack) {
      onHeap.resize(stored + 2 + size);
      compact = onHeap.data();
    }
    if (stored != 0) std::copy(OwnUnits(), OwnUnits() + stored, compact);
    compact[stored] = static_cast<char16_t>(key);
    compact[stored + 1] = static_cast<char16_t>(size);
    std::copy(value.begin(), value.end(), compact + stored + 2);
    OwnBlock* own = NewOwn(stored + 2 + size, OwnLength() + 3 + size, compact);
    if (own == nullptr) return ContCampo::kSetNoMemory;
    FreeOwn();
    m_own = own;
    return ContCampo::kSetOk;
  }
  std::u16string units;
  units.reserve(OwnLength() + 3 + value.size());
  uint32_t at[kMaxParts];
  std::copy(m_at, m_at + kMaxParts, at);
  // The own entries written whole but the key's, the parts after it
  // moving back with the units after it.
  bool removed = false;
  WalkOwn([&](int entryKey, std::u16string_view entryValue, uint32_t offset) {
    const auto length = static_cast<uint32_t>(entryValue.size());
    if (entryKey == key && !removed) {
      removed = true;
      for (int i = 0; i < m_count; ++i) {
        if (at[i] > offset) at[i] -= 3 + length;
      }
      return true;
    }
    const char16_t head[3] = {static_cast<char16_t>(entryKey), static_cast<char16_t>(length & 0xFFFFu),
                              static_cast<char16_t>(length >> 16)};
    units.append(head, 3);
    units.append(entryValue);
    return true;
  });
  if (!value.empty()) {
    const auto count = static_cast<uint32_t>(value.size());
    const char16_t head[3] = {static_cast<char16_t>(key), static_cast<char16_t>(count & 0xFFFFu),
                              static_cast<char16_t>(count >> 16)};
    units.append(head, 3);
    units.append(value);
  }
  OwnBlock* own = nullptr;
  if (!MakeOwn(units, own)) return ContCampo::kSetNoMemory;
  FreeOwn();
  m_own = own;
  std::copy(at, at + kMaxParts, m_at);
  return ContCampo::kSetOk;
}

void SharedRowValues::DropPart(int index) {
  if (index < 0 || index >= m_count) return;
  for (int i = index; i + 1 < m_count; ++i) {
    m_parts[i] = m_parts[i + 1];
    m_at[i] = m_at[i + 1];
  }
  --m_count;
  m_parts[m_count] = ContCampo();
  m_at[m_count] = 0;
}

void SharedRowValues::AppendPart(const ContCampo& part) {
  if (m_count == kMaxParts) return;
  m_parts[m_count] = part;
  m_at[m_count] = OwnLength();
  ++m_count;
}
