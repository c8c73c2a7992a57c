#include "foundation/SharedRowValues.h"

#include <algorithm>
#include <utility>

namespace {

// The units of a record's entries: ContCampo::NextEntry has checked that
// each lies in the record.
uint32_t EntryEnd(const ContCampo& record, int position) {
  const char16_t* units = record.GetRawBuffer();
  const auto at = static_cast<uint32_t>(position);
  const uint32_t length = static_cast<uint16_t>(units[at + 1]) |
                          (static_cast<uint32_t>(static_cast<uint16_t>(units[at + 2])) << 16);
  return at + 3 + length;
}

}  // namespace

bool SharedRowValues::IsShareable(const ContCampo& record, int firstOwnKey, int lastOwnKey) {
  // A row's record holds some tens of entries: the keys met are compared
  // with each other directly.
  constexpr int kMostKeys = 256;
  uint16_t keys[kMostKeys];
  int count = 0;
  uint32_t end = 0;
  for (int at = record.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = record.NextEntry(at)) {
    const int key = record.GetEntryKey(at);
    if (!ContCampo::IsValidFieldKey(key) || (key >= firstOwnKey && key <= lastOwnKey)) return false;
    if (count == kMostKeys) return false;
    for (int i = 0; i < count; ++i) {
      if (keys[i] == key) return false;
    }
    keys[count++] = static_cast<uint16_t>(key);
    end = EntryEnd(record, at);
  }
  // Units the walk does not reach (a damaged tail) would be lost by a
  // lookup but kept by a copy.
  return end == record.GetLength();
}

void SharedRowValues::Swap(SharedRowValues& other) noexcept {
  m_own.Swap(other.m_own);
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

void SharedRowValues::AssignOwn(std::u16string_view units) {
  if (units.empty()) {
    m_own = ContCampo();
    return;
  }
  char16_t* block = m_own.ResetToExactLength(static_cast<uint32_t>(units.size()));
  if (block != nullptr) std::copy(units.begin(), units.end(), block);
}

void SharedRowValues::Assign(std::u16string_view ownUnits, const ContCampo* const* parts, const uint32_t* offsets,
                             int count) {
  AssignOwn(ownUnits);
  m_count = std::min(count, kMaxParts);
  for (int i = 0; i < kMaxParts; ++i) {
    if (i < m_count) {
      m_parts[i] = *parts[i];
      m_at[i] = offsets[i];
    } else {
      m_parts[i] = ContCampo();
      m_at[i] = 0;
    }
  }
}

std::u16string_view SharedRowValues::GetFieldView(int key) const {
  // The keys of the parts and the own entries differ: the first record
  // that has the key has it where the whole record would.
  if (m_own.HasText()) {
    const std::u16string_view own = m_own.GetFieldView(key);
    if (!own.empty()) return own;
  }
  for (int i = 0; i < m_count; ++i) {
    const std::u16string_view part = m_parts[i].GetFieldView(key);
    if (!part.empty()) return part;
  }
  return {};
}

uint64_t SharedRowValues::GetFieldViews(const ContCampo::FieldKeys& keys, std::u16string_view* views) const {
  uint64_t found = m_own.GetFieldViews(keys, views);
  const int count = keys.Count();
  const uint64_t all = count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
  for (int p = 0; p < m_count && found != all; ++p) {
    std::u16string_view more[64];
    const uint64_t inPart = m_parts[p].GetFieldViews(keys, more) & ~found;
    for (int i = 0; i < count; ++i) {
      if ((inPart >> i) & 1) views[i] = more[i];
    }
    found |= inPart;
  }
  return found;
}

uint32_t SharedRowValues::RecordLength() const {
  uint32_t length = m_own.GetLength();
  for (int i = 0; i < m_count; ++i) length += m_parts[i].GetLength();
  return length;
}

void SharedRowValues::WriteRecord(char16_t* output) const {
  const char16_t* own = m_own.GetRawBuffer();
  uint32_t from = 0;
  for (int i = 0; i < m_count; ++i) {
    output = std::copy(own + from, own + m_at[i], output);
    from = m_at[i];
    const char16_t* part = m_parts[i].GetRawBuffer();
    output = std::copy(part, part + m_parts[i].GetLength(), output);
  }
  std::copy(own + from, own + m_own.GetLength(), output);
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
  std::u16string units(m_own.GetRawBuffer(), m_own.GetLength());
  for (int at = m_own.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = m_own.NextEntry(at)) {
    if (m_own.GetEntryKey(at) != key) continue;
    const auto begin = static_cast<uint32_t>(at);
    const uint32_t end = EntryEnd(m_own, at);
    units.erase(begin, end - begin);
    // A part after the entry moves back with the units after it.
    for (int i = 0; i < m_count; ++i) {
      if (m_at[i] > begin) m_at[i] -= end - begin;
    }
    break;
  }
  if (!value.empty()) {
    const auto count = static_cast<uint32_t>(value.size());
    const char16_t head[3] = {static_cast<char16_t>(key), static_cast<char16_t>(count & 0xFFFFu),
                              static_cast<char16_t>(count >> 16)};
    units.append(head, 3);
    units.append(value);
  }
  ContCampo kept(m_own);
  AssignOwn(units);
  if (!units.empty() && m_own.GetLength() != units.size()) {
    m_own = kept;
    return ContCampo::kSetNoMemory;
  }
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
  m_at[m_count] = m_own.GetLength();
  ++m_count;
}
