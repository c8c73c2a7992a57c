#include "foundation/ContCampo.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/ContCampoEntries.h"
#include "foundation/Decimal.h"
#include "foundation/PlainDigits.h"
#include "foundation/TableHelpers.h"

// Every walk below checks each entry against the string's length and
// capacity before it reads the entry, so a damaged buffer (a record read from
// a file) can stop a walk early but never make it read outside the block.

namespace {

constexpr uint32_t kHeaderUnits = 3;  // key + two length halves

int32_t ReadLength(const char16_t* buffer, uint32_t position) {
  const uint32_t low = static_cast<uint16_t>(buffer[position + 1]);
  const uint32_t high = static_cast<uint16_t>(buffer[position + 2]);
  return static_cast<int32_t>(low | (high << 16));
}

// Whether other strings share the text's block (its count is changed
// atomically by the strings of other threads).
bool IsSharedBlock(const CStringWBase& text) {
  int32_t& count = const_cast<int32_t&>(text.GetData()->refCount);
  return std::atomic_ref<int32_t>(count).load(std::memory_order_acquire) > 1;
}

void WriteLength(char16_t* buffer, uint32_t position, uint32_t length) {
  buffer[position + 1] = static_cast<char16_t>(length & 0xFFFFu);
  buffer[position + 2] = static_cast<char16_t>(length >> 16);
}

// Writes a whole entry (key, length, value, terminator) at a position and
// answers the record's length after it.
uint32_t PutEntry(char16_t* buffer, uint32_t position, int key, const char16_t* units, uint32_t count) {
  buffer[position] = static_cast<char16_t>(key);
  WriteLength(buffer, position, count);
  std::memmove(buffer + position + kHeaderUnits, units, count * sizeof(char16_t));
  buffer[position + kHeaderUnits + count] = 0;
  return position + kHeaderUnits + count;
}

// Cuts the entry from position to next out of a record of the given length
// and answers the record's length after it.
uint32_t CutEntry(char16_t* buffer, uint32_t length, uint32_t position, uint32_t next) {
  if (next < length) {
    std::memmove(buffer + position, buffer + next, (length - next) * sizeof(char16_t));
    const uint32_t newLength = length - (next - position);
    buffer[newLength] = 0;
    return newLength;
  }
  buffer[position] = 0;
  buffer[position + 1] = 0;
  buffer[position + 2] = 0;
  return position;
}

}  // namespace

// Value length of the entry at a position when the whole entry (header and
// value) lies inside the text; -1 otherwise.
int32_t ContCampo::EntryLength(uint32_t position) const {
  const uint32_t length = GetLength();
  const char16_t* buffer = GetRawBuffer();
  if (buffer == nullptr || position >= length || length - position < kHeaderUnits) {
    return -1;
  }
  const int32_t valueLength = ReadLength(buffer, position);
  if (valueLength < 0 || static_cast<uint32_t>(valueLength) > length - position - kHeaderUnits) {
    return -1;
  }
  return valueLength;
}

int ContCampo::FindEntry(int key) const {
  const char16_t* buffer = GetRawBuffer();
  const uint32_t length = GetLength();
  if (buffer == nullptr) {
    return kNoEntry;
  }
  uint32_t position = 0;
  // Each entry must lie wholly inside the text: header first, then value.
  while (length - position >= kHeaderUnits) {
    const int entryKey = static_cast<uint16_t>(buffer[position]);
    if (entryKey == 0) {
      return kNoEntry;
    }
    const int32_t valueLength = ReadLength(buffer, position);
    if (valueLength < 0 || static_cast<uint32_t>(valueLength) > length - position - kHeaderUnits) {
      return kNoEntry;
    }
    if (entryKey == key) {
      return static_cast<int>(position);
    }
    position += kHeaderUnits + static_cast<uint32_t>(valueLength);
  }
  return kNoEntry;
}

int ContCampo::NextEntry(int position) const {
  const uint32_t length = GetLength();
  const uint32_t capacity = GetCapacity();
  const char16_t* buffer = GetRawBuffer();
  if (length == 0 || buffer == nullptr) {
    return kNoEntry;
  }
  if (position < 0) {
    return buffer[0] == 0 ? kNoEntry : 0;
  }
  const uint32_t p = static_cast<uint32_t>(position);
  if (p >= length || length - p < kHeaderUnits || buffer[p] == 0) {
    return kNoEntry;
  }
  const int32_t valueLength = ReadLength(buffer, p);
  if (valueLength < 0 || static_cast<uint32_t>(valueLength) > length ||
      static_cast<uint32_t>(valueLength) > capacity) {
    return kNoEntry;
  }
  const uint64_t next = uint64_t{p} + kHeaderUnits + static_cast<uint32_t>(valueLength);
  if (next >= length || next > capacity || buffer[next] == 0) {
    return kNoEntry;
  }
  return static_cast<int>(next);
}

int ContCampo::GetEntryKey(int position) const {
  if (position < 0 || static_cast<uint32_t>(position) >= GetLength()) {
    return 0;
  }
  return static_cast<uint16_t>(GetRawBuffer()[position]);
}

void ContCampo::ExtractValue(int position, CStringWBase& output) const {
  output.Empty();
  if (position < 0) {
    return;
  }
  const int32_t valueLength = EntryLength(static_cast<uint32_t>(position));
  if (valueLength <= 0 ||
      static_cast<uint64_t>(position) + kHeaderUnits + static_cast<uint32_t>(valueLength) >
          GetCapacity()) {
    return;
  }
  output.AssignChars(GetRawBuffer() + position + kHeaderUnits, static_cast<uint32_t>(valueLength));
}

bool ContCampo::GetField(int key, CStringWBase& output) const {
  output.Empty();
  if (!IsValidFieldKey(key)) {
    return true;
  }
  const int position = FindEntry(key);
  if (position != kNoEntry) {
    ExtractValue(position, output);
  }
  return true;
}

CStringW ContCampo::GetField(int key) const {
  CStringW value;
  GetField(key, value);
  return value;
}

void ContCampo::GetFieldInts(int firstKey, int32_t* values, int count) const {
  if (values == nullptr || count <= 0) return;
  std::fill(values, values + count, 0);
  const char16_t* buffer = GetRawBuffer();
  const uint32_t length = GetLength();
  if (buffer == nullptr) return;
  // The walk of FindEntry, taking the first entry of each wanted key.
  uint64_t found = 0;  // bit i: key firstKey + i seen
  const uint64_t all = count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
  uint32_t position = 0;
  while (length - position >= kHeaderUnits && found != all) {
    const int entryKey = static_cast<uint16_t>(buffer[position]);
    if (entryKey == 0) return;
    const int32_t valueLength = ReadLength(buffer, position);
    if (valueLength < 0 || static_cast<uint32_t>(valueLength) > length - position - kHeaderUnits) return;
    const int index = entryKey - firstKey;
    if (IsValidFieldKey(entryKey) && index >= 0 && index < count && index < 64 &&
        (found & (uint64_t{1} << index)) == 0) {
      found |= uint64_t{1} << index;
      values[index] = CStringWBase::ToInt(
          std::u16string_view(buffer + position + kHeaderUnits, static_cast<uint32_t>(valueLength)));
    }
    position += kHeaderUnits + static_cast<uint32_t>(valueLength);
  }
}

int32_t ContCampo::GetFieldInt(int key) const {
  if (!IsValidFieldKey(key)) {
    return 0;
  }
  // Read in place: the value GetField's copy would give.
  return CStringWBase::ToInt(GetFieldView(key));
}

long ContCampo::GetFieldLong(int key) const {
  if (!IsValidFieldKey(key)) {
    return 0;
  }
  const CStringW value = GetField(key);
  if (value.IsEmpty()) {
    return 0;
  }
  return std::strtol(value.ToStdUtf8().c_str(), nullptr, 10);
}

void ContCampo::GetFieldDecimal(int key, Decimal& output) const {
  if (!IsValidFieldKey(key)) {
    output = Decimal();
    return;
  }
  output = GetField(key).ToDecimal();
}

double ContCampo::GetFieldDouble(int key) const {
  if (!IsValidFieldKey(key)) {
    return 0;
  }
  return GetField(key).ToDouble();
}

std::u16string_view ContCampo::GetFieldView(int key) const {
  if (!IsValidFieldKey(key)) {
    return {};
  }
  const int position = FindEntry(key);
  if (position == kNoEntry) {
    return {};
  }
  // The bounds of ExtractValue.
  const int32_t valueLength = EntryLength(static_cast<uint32_t>(position));
  if (valueLength <= 0 ||
      static_cast<uint64_t>(position) + kHeaderUnits + static_cast<uint32_t>(valueLength) >
          GetCapacity()) {
    return {};
  }
  return {GetRawBuffer() + position + kHeaderUnits, static_cast<size_t>(valueLength)};
}

ContCampo::FieldKeys::FieldKeys(const int* keys, int count) {
  if (keys == nullptr || count <= 0) return;
  m_count = std::min(count, 64);
  for (int i = m_count; i-- > 0;) {
    m_keys[i] = keys[i];
    if (!IsValidFieldKey(keys[i])) continue;
    const int residue = keys[i] & 63;
    const uint64_t bit = uint64_t{1} << residue;
    m_next[i] = (m_sieve & bit) != 0 ? m_first[residue] : 0;
    m_first[residue] = static_cast<uint8_t>(i + 1);
    m_sieve |= bit;
    m_valid |= uint64_t{1} << i;
  }
}

uint64_t ContCampo::GetFieldViews(const int* keys, std::u16string_view* views, int count) const {
  if (keys == nullptr || views == nullptr || count <= 0) return 0;
  return GetFieldViews(FieldKeys(keys, count), views);
}

uint64_t ContCampo::GetFieldViews(const FieldKeys& plan, std::u16string_view* views) const {
  if (views == nullptr || plan.m_count == 0) return 0;
  std::fill(views, views + plan.m_count, std::u16string_view());
  const char16_t* buffer = GetRawBuffer();
  const uint32_t length = GetLength();
  const uint32_t capacity = GetCapacity();
  uint64_t wanted = plan.m_valid;
  if (buffer == nullptr || wanted == 0) return 0;
  // The walk of FindEntry; the first entry of a key counts. Keys that are
  // not valid, or absent, stay empty. Most entries are of no key asked
  // for: their step is kept short (the length read as unsigned, so that a
  // negative one is larger than any rest and ends the walk too).
  const uint64_t sieve = plan.m_sieve;
  const char16_t* at = buffer;
  const char16_t* const end = buffer + length;
  while (end - at >= static_cast<std::ptrdiff_t>(kHeaderUnits)) {
    const int entryKey = static_cast<uint16_t>(at[0]);
    if (entryKey == 0) break;
    const uint32_t valueLength = static_cast<uint32_t>(static_cast<uint16_t>(at[1])) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(at[2])) << 16);
    const char16_t* const value = at + kHeaderUnits;
    if (valueLength > static_cast<size_t>(end - value)) break;
    const int residue = entryKey & 63;
    if (((sieve >> residue) & 1) != 0) {
      for (int index = plan.m_first[residue]; index != 0; index = plan.m_next[index - 1]) {
        const int i = index - 1;
        if (plan.m_keys[i] != entryKey || (wanted & (uint64_t{1} << i)) == 0) continue;
        wanted &= ~(uint64_t{1} << i);
        // The bounds of GetFieldView.
        if (valueLength > 0 && static_cast<uint64_t>(value - buffer) + valueLength <= capacity) {
          views[i] = {value, static_cast<size_t>(valueLength)};
        }
      }
      if (wanted == 0) break;
    }
    at = value + valueLength;
  }
  return plan.m_valid & ~wanted;
}

bool ContCampo::HasEntryOf(const FieldKeys& plan) const {
  const uint32_t length = GetLength();
  const uint32_t capacity = GetCapacity();
  const char16_t* buffer = GetRawBuffer();
  if (length == 0 || buffer == nullptr || buffer[0] == 0) return false;
  uint32_t position = 0;
  for (;;) {
    // An entry NextEntry answers: position < length, its key not zero.
    const int key = static_cast<uint16_t>(buffer[position]);
    const int residue = key & 63;
    if (((plan.m_sieve >> residue) & 1) != 0) {
      for (int index = plan.m_first[residue]; index != 0; index = plan.m_next[index - 1]) {
        if (plan.m_keys[index - 1] == key) return true;
      }
    }
    // The next entry, with NextEntry's checks.
    if (length - position < kHeaderUnits) return false;
    const int32_t valueLength = ReadLength(buffer, position);
    if (valueLength < 0 || static_cast<uint32_t>(valueLength) > length ||
        static_cast<uint32_t>(valueLength) > capacity) {
      return false;
    }
    const uint64_t next = uint64_t{position} + kHeaderUnits + static_cast<uint32_t>(valueLength);
    if (next >= length || next > capacity || buffer[next] == 0) return false;
    position = static_cast<uint32_t>(next);
  }
}

bool ContCampo::FieldEquals(int key, const CStringWBase& text) const {
  return GetFieldView(key) == text.View();
}

bool ContCampo::FieldEquals(int key, const char16_t* text) const {
  return GetFieldView(key) == std::u16string_view(text != nullptr ? text : u"");
}

int ContCampo::NextKey(int key) const {
  int position = NextEntry(kNoEntry);
  if (key == 0) {
    return GetEntryKey(position);
  }
  if (!IsValidFieldKey(key)) {
    return 0;
  }
  position = FindEntry(key);
  if (position == kNoEntry) {
    return 0;
  }
  return GetEntryKey(NextEntry(position));
}

bool ContCampo::HasAnyKey(int key1, int key2, int key3) const {
  for (int key : {key1, key2, key3}) {
    if (IsValidFieldKey(key) && FindEntry(key) != kNoEntry) {
      return true;
    }
  }
  return false;
}

int ContCampo::GetHighestKey() const {
  int highest = 0;
  for (int position = NextEntry(kNoEntry); position != kNoEntry; position = NextEntry(position)) {
    const int key = GetEntryKey(position);
    if (key > highest) {
      highest = key;
    }
  }
  return highest;
}

int ContCampo::FirstFreeKey() const {
  // One bit per key; the walk marks the keys that are taken.
  std::bitset<kMaxKey + 1> taken;
  for (int position = NextEntry(kNoEntry); position != kNoEntry; position = NextEntry(position)) {
    const int key = GetEntryKey(position);
    if (key <= kMaxKey) {
      taken.set(static_cast<size_t>(key));
    }
  }
  for (int key = kMinKey; key < kMaxKey; ++key) {
    if (!taken.test(static_cast<size_t>(key))) {
      return key;
    }
  }
  return 0;
}

int ContCampo::CountNonEmpty() const {
  int count = 0;
  for (int position = NextEntry(kNoEntry); position != kNoEntry; position = NextEntry(position)) {
    ++count;
  }
  return count;
}

int ContCampo::FindKeyByValue(const CStringWBase& text) const {
  if (text.IsEmpty()) {
    return 0;
  }
  CStringW value;
  for (int position = NextEntry(kNoEntry); position != kNoEntry; position = NextEntry(position)) {
    ExtractValue(position, value);
    if (value.View() == text.View()) {
      return GetEntryKey(position);
    }
  }
  return 0;
}

int ContCampo::FindKeyByValueNoCase(const CStringWBase& text) const {
  if (text.IsEmpty()) {
    return 0;
  }
  CStringW sought(text);
  sought.MakeUpper();
  CStringW value;
  for (int position = NextEntry(kNoEntry); position != kNoEntry; position = NextEntry(position)) {
    ExtractValue(position, value);
    value.MakeUpper();
    if (value.View() == sought.View()) {
      return GetEntryKey(position);
    }
  }
  return 0;
}

bool ContCampo::Equals(const ContCampo& other) const {
  if (CountNonEmpty() != other.CountNonEmpty()) {
    return false;
  }
  CStringW value;
  for (int position = NextEntry(kNoEntry); position != kNoEntry; position = NextEntry(position)) {
    ExtractValue(position, value);
    if (!other.FieldEquals(GetEntryKey(position), value)) {
      return false;
    }
  }
  return true;
}

bool ContCampo::IsWellFormed() const {
  uint32_t left = GetLength();
  if (left == 0) {
    return true;
  }
  const char16_t* entry = GetRawBuffer();
  // A block with a buffer holds its terminator after the units, so an entry
  // that stays within the length stays within the buffer.
  if (entry == nullptr || GetCapacity() <= left) {
    return false;
  }
  while (left != 0) {
    if (entry[0] == 0) {
      return true;  // a zero key ends the list
    }
    if (left < kHeaderUnits) {
      return false;  // the header runs out of the string
    }
    const int32_t valueLength = ReadLength(entry, 0);
    if (valueLength < 0 || static_cast<uint32_t>(valueLength) > left - kHeaderUnits) {
      return false;  // the value runs out of the string
    }
    const uint32_t size = kHeaderUnits + static_cast<uint32_t>(valueLength);
    entry += size;
    left -= size;
  }
  // The walk ended at the string's own terminating zero.
  return true;
}

// --- Writing ---

int ContCampo::SetFieldUnits(int key, const char16_t* units, uint32_t count) {
  if (!IsValidFieldKey(key)) {
    return kSetOk;
  }
  if (units == nullptr || count == 0) {
    RemoveField(key);
    return kSetOk;
  }
  return WriteEntry(key, units, count, true);
}

int ContCampo::AppendFieldUnits(int key, const char16_t* units, uint32_t count) {
  if (!IsValidFieldKey(key) || units == nullptr || count == 0) {
    return kSetOk;
  }
  // A record of its own with room for the entry (a derived row made room
  // for its cells): written at once, as WriteEntry writes it.
  const uint32_t length = GetLength();
  if (count <= 0x7FFFFFFFu && uint64_t{length} + count + 4 <= GetCapacity() &&
      m_data->buffer != nullptr && !IsSharedBlock(*this)) {
    m_data->length = PutEntry(m_data->buffer, length, key, units, count);
    return kSetOk;
  }
  return WriteEntry(key, units, count, false);
}

bool AssignRecordEntries(ContCampo& record, const int* keys, const std::u16string_view* values, size_t count) {
  uint64_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    if (ContCampo::IsValidFieldKey(keys[i]) && !values[i].empty()) total += kHeaderUnits + values[i].size();
  }
  if (total == 0) {
    record.Empty();
    return true;
  }
  if (total >= 0x7FFFFFFFu) {
    record.Empty();
    return false;
  }
  char16_t* buffer = record.ResetToExactLength(static_cast<uint32_t>(total));
  if (buffer == nullptr) return false;
  uint32_t position = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!ContCampo::IsValidFieldKey(keys[i]) || values[i].empty()) continue;
    position = PutEntry(buffer, position, keys[i], values[i].data(), static_cast<uint32_t>(values[i].size()));
  }
  return true;
}

int ContCampo::WriteEntry(int key, const char16_t* units, uint32_t count, bool eraseOld) {
  const uint32_t before = GetLength();
  if (count > 0x7FFFFFFFu || uint64_t{before} + count + 4 >= 0xFFFFFFFFu) {
    return kSetNoMemory;
  }
  // A shared record is copied once, straight into a block large enough
  // for the new entry; a record of its own makes room after the old entry
  // is gone.
  if (IsSharedBlock(*this) && !Reserve(before + count + 4)) {
    return kSetNoMemory;
  }
  MakeUnique();
  const int found = eraseOld && !IsEmpty() ? FindEntry(key) : kNoEntry;
  if (found != kNoEntry) {
    char16_t* buffer = GetWritableBuffer();
    if (buffer == nullptr) {
      return kSetNoMemory;
    }
    const uint32_t position = static_cast<uint32_t>(found);
    const uint32_t next = position + kHeaderUnits + static_cast<uint32_t>(EntryLength(position));
    if (next == GetLength() && uint64_t{position} + count + 4 <= GetCapacity()) {
      // The key's entry is the last one and its room holds the new value: it
      // is written over in place, which leaves what erasing it and appending
      // the new entry leave (a checked cell write sets a row's latest field).
      m_data->length = PutEntry(buffer, position, key, units, count);
      return kSetOk;
    }
    m_data->length = CutEntry(buffer, GetLength(), position, next);
  }
  const uint32_t length = GetLength();
  if (!Reserve(length + count + 4)) {
    return kSetNoMemory;
  }
  if (length > GetCapacity()) {
    return kSetNoMemory;
  }
  char16_t* buffer = GetWritableBuffer();
  if (buffer == nullptr) {
    return kSetNoMemory;
  }
  m_data->length = PutEntry(buffer, length, key, units, count);
  return kSetOk;
}

int ContCampo::SetField(int key, const CStringWBase& text) {
  if (!IsValidFieldKey(key)) {
    return kSetOk;
  }
  if (text.GetData() != GetData()) {
    // Another block: the record's changes cannot move its units.
    return SetFieldUnits(key, text.GetRawBuffer(), text.GetLength());
  }
  // The text shares this record's block: keep a reference to the block
  // while the record changes.
  const CStringW keep(text);
  return SetFieldUnits(key, keep.GetRawBuffer(), keep.GetLength());
}

int ContCampo::SetField(int key, const char16_t* text) {
  const uint32_t count = text != nullptr ? static_cast<uint32_t>(std::char_traits<char16_t>::length(text)) : 0;
  return SetFieldUnits(key, text, count);
}

bool ContCampo::SetFieldIfChanged(int key, const CStringWBase& text) {
  if (!IsValidFieldKey(key) || FieldEquals(key, text)) {
    return false;
  }
  return SetField(key, text) == kSetOk;
}

int ContCampo::SetFieldInt(int key, int32_t value) {
  if (value == 0) {
    RemoveField(key);
    return kSetOk;
  }
  CStringW text;
  text.SetInt(value, false);
  return SetField(key, text);
}

int ContCampo::SetFieldDecimal(int key, CStringWBase& amount, int decimals, int rounding,
                               int operation) {
  switch (operation) {
    case kDecimalSet: {
      // A plain amount within the decimals (nearly every one written) is
      // exact at them: its whole units give the text the decimal
      // arithmetic gives it, without a decimal number made.
      int64_t units = 0;
      if (decimals >= 0 && decimals <= 9 && ParseAmountUnits(amount.View(), decimals, units)) {
        char16_t digits[kPlainUnitsDigits];
        const std::u16string_view text = PlainUnitsText(units, decimals, digits);
        // Most amounts come in that form already.
        if (amount.View() != text) amount.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
      } else {
        amount.SetDecimal(amount.ToDecimal(), decimals, rounding, false);
      }
      return SetField(key, amount);
    }
    case kDecimalRemove:
      RemoveField(key);
      return kSetOk;
    case kDecimalAdd:
    case kDecimalSubtract: {
      if (!IsValidFieldKey(key)) {
        return kSetOk;
      }
      // Two plain amounts within the decimals (an absent field is zero) are
      // added in whole units: exact, as the decimal sum is before it is
      // written with the decimals.
      const std::u16string_view stored = GetFieldView(key);
      int64_t units = 0;
      int64_t other = 0;
      if (decimals >= 0 && decimals <= 9 && (stored.empty() || ParseAmountUnits(stored, decimals, units)) &&
          ParseAmountUnits(amount.View(), decimals, other)) {
        // Each side is below 10^18: the sum stays within 64 bits.
        char16_t digits[kPlainUnitsDigits];
        const std::u16string_view text =
            PlainUnitsText(operation == kDecimalAdd ? units + other : units - other, decimals, digits);
        return SetFieldUnits(key, text.data(), static_cast<uint32_t>(text.size()));
      }
      CStringW value = GetField(key);
      value.AddSubtractNumber(amount, decimals, rounding, operation);
      return SetField(key, value);
    }
    default:
      return kSetOk;
  }
}

bool ContCampo::CopyField(int key, const ContCampo& source) {
  if (!IsValidFieldKey(key)) {
    return false;
  }
  SetField(key, source.GetField(key));
  return true;
}

void ContCampo::RemoveField(int key) {
  EraseKey(key);
}

bool ContCampo::EraseKey(int key) {
  if (!IsValidFieldKey(key) || IsEmpty()) {
    return false;
  }
  const int found = FindEntry(key);
  if (found == kNoEntry) {
    return false;
  }
  // A private copy has the same entries at the same places.
  char16_t* buffer = GetWritableBuffer();
  if (buffer == nullptr) {
    return false;
  }
  const uint32_t position = static_cast<uint32_t>(found);
  const uint32_t next = position + kHeaderUnits + static_cast<uint32_t>(EntryLength(position));
  m_data->length = CutEntry(buffer, GetLength(), position, next);
  return true;
}

void ContCampo::RemoveFieldRange(int firstKey, int lastKey) {
  if (!IsValidFieldKey(firstKey) || !IsValidFieldKey(lastKey) || firstKey > lastKey) {
    return;
  }
  int position = NextEntry(kNoEntry);
  while (position != kNoEntry) {
    const int key = GetEntryKey(position);
    if (key >= firstKey && key <= lastKey) {
      EraseKey(key);
      position = NextEntry(kNoEntry);  // start again: the entries moved
    } else {
      position = NextEntry(position);
    }
  }
}

void ContCampo::RenameKey(int oldKey, int newKey) {
  if (!IsValidFieldKey(oldKey) || !IsValidFieldKey(newKey) || oldKey == newKey) {
    return;
  }
  if (FindEntry(oldKey) == kNoEntry) {
    return;
  }
  MakeUnique();
  char16_t* buffer = GetWritableBuffer();
  for (int position = NextEntry(kNoEntry); position != kNoEntry; position = NextEntry(position)) {
    if (buffer[position] == static_cast<char16_t>(oldKey)) {
      buffer[position] = static_cast<char16_t>(newKey);
    }
  }
}

void ContCampo::NegateField(int key) {
  CStringW value = GetField(key);
  if (value.IsEmpty()) {
    return;
  }
  value.ToggleSign();
  SetField(key, value);
}

void ContCampo::InvertUnits() {
  if (IsEmpty()) {
    return;
  }
  MakeUnique();
  char16_t* buffer = GetWritableBuffer();
  const uint32_t length = GetLength();
  for (uint32_t i = 0; i < length; ++i) {
    buffer[i] = static_cast<char16_t>(~buffer[i]);
  }
}

bool ContCampo::AssignUnits(const char16_t* units, uint32_t count) {
  if (units == nullptr || count == 0) {
    Empty();
    return true;
  }
  if (count >= 0xFFFFFFFEu) {
    return false;
  }
  MakeUnique();
  if (!Reserve(count + 1)) {
    return false;
  }
  char16_t* buffer = GetWritableBuffer();
  if (buffer == nullptr) {
    return false;
  }
  std::memmove(buffer, units, count * sizeof(char16_t));
  buffer[count] = 0;
  m_data->length = count;
  return true;
}
