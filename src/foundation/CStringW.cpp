// The wide string: the block, assignment, appending, inserting and removing.
// Searching and comparing are in CStringWSearch.cpp, replacing and case in
// CStringWEdit.cpp, code pages and MD5 in CStringCodePage.cpp.

#include "foundation/CStringW.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/StringBlock_p.h"

namespace strblock {

namespace {
constinit CStringWData g_emptyW{kImmortalRefCount, 0, 0, nullptr};
constinit CStringAData g_emptyA{kImmortalRefCount, 0, 0, nullptr};
std::atomic<size_t> g_allocationLimit{0};

bool OverLimit(size_t bytes) {
  const size_t limit = g_allocationLimit.load(std::memory_order_relaxed);
  return limit != 0 && bytes > limit;
}
}  // namespace

CStringWData* SharedEmptyW() { return &g_emptyW; }
CStringAData* SharedEmptyA() { return &g_emptyA; }

void* Allocate(size_t bytes) { return OverLimit(bytes) ? nullptr : std::malloc(bytes); }

void* Reallocate(void* old, size_t bytes) {
  return OverLimit(bytes) ? nullptr : std::realloc(old, bytes);
}

void Free(void* p) { std::free(p); }

void SetAllocationLimitForTests(size_t maxBytes) {
  g_allocationLimit.store(maxBytes, std::memory_order_relaxed);
}

}  // namespace strblock

using namespace strblock;

namespace {
// True when p points into the block's buffer (the source of a copy would move
// when the buffer grows).
bool PointsInto(const CStringWData* d, const char16_t* p) {
  return d->buffer != nullptr && p >= d->buffer && p < d->buffer + d->capacity;
}
}  // namespace

// --- The block ---

CStringWBase::CStringWBase() { AttachEmpty(); }

CStringWBase::CStringWBase(const CStringWBase& other) : m_data(other.m_data) { AddRef(m_data); }

CStringWBase::CStringWBase(const char16_t* text) {
  AttachEmpty();
  if (text != nullptr && *text != 0) CopyFrom(text, uint32_t(std::char_traits<char16_t>::length(text)));
}

CStringWBase::~CStringWBase() { ReleaseBlock(m_data); }

void CStringWBase::AttachEmpty() { m_data = SharedEmptyW(); }

// Drops this string's reference. The string stays usable: it is left on the
// shared empty block rather than on a null pointer.
void CStringWBase::Release() {
  ReleaseBlock(m_data);
  AttachEmpty();
}

CStringW CStringWBase::CopyTo() const { return CStringW(*this); }

void CStringWBase::MakeUnique() { strblock::MakeUnique(m_data); }

bool CStringWBase::Reserve(uint32_t n) {
  if (n == 0xFFFFFFFFu) return false;
  return strblock::Reserve(m_data, n);
}

bool CStringWBase::ReserveForGrowth(int stepKind) {
  static constexpr uint32_t kSteps[] = {32000, 64000, 128000, 512000, 1024000, 5120000};
  const uint64_t step = (stepKind >= 0 && stepKind <= 5) ? kSteps[stepKind] : 128000;
  if (m_data->length + step < m_data->capacity) return true;
  const uint64_t n = m_data->capacity + 2 * step;
  if (n > kMaxCapacity) return false;
  return Reserve(uint32_t(n));
}

bool CStringWBase::PrepareWrite(uint32_t needed) {
  if (needed > m_data->capacity && !Reserve(needed)) return false;
  return strblock::MakeUnique(m_data);
}

void CStringWBase::Empty() {
  if (m_data->length == 0) return;
  if (IsShared(m_data)) {
    SetEmptyShared();
    return;
  }
  m_data->length = 0;
  m_data->buffer[0] = 0;
}

void CStringWBase::SetEmptyShared() {
  ReleaseBlock(m_data);
  AttachEmpty();
}

bool CStringWBase::SetLength(uint32_t n, char16_t fill) {
  if (n == 0xFFFFFFFFu) return false;
  const uint32_t length = m_data->length;
  if (n == length) return true;
  if (n == 0 && IsShared(m_data)) {
    SetEmptyShared();
    return true;
  }
  if (n < length) {
    if (!strblock::MakeUnique(m_data)) return false;
  } else {
    if (!PrepareWrite(n + 1)) return false;
    std::fill(m_data->buffer + length, m_data->buffer + n, fill);
  }
  m_data->buffer[n] = 0;
  m_data->length = n;
  return true;
}

void CStringWBase::Truncate(uint32_t n) {
  if (m_data->length > n) SetLength(n);
}

void CStringWBase::ZeroSlack() {
  if (m_data->buffer == nullptr) return;
  std::fill(m_data->buffer + m_data->length, m_data->buffer + m_data->capacity, char16_t(0));
}

const char16_t* CStringWBase::GetString() const {
  if (m_data->buffer == nullptr && !const_cast<CStringWBase*>(this)->Reserve(1)) return u"";
  return m_data->buffer;
}

char16_t* CStringWBase::GetWritableBuffer() {
  if (!strblock::MakeUnique(m_data)) return nullptr;
  return m_data->buffer;
}

// --- Assignment ---

void CStringWBase::Assign(const CStringWBase& other) {
  if (other.m_data == m_data) return;
  if (!IsShared(m_data)) {
    const uint32_t n = other.m_data->length;
    if (n == 0) {
      Empty();
      return;
    }
    if (n < m_data->capacity) {
      std::memcpy(m_data->buffer, other.m_data->buffer, size_t(n) * sizeof(char16_t));
      m_data->buffer[n] = 0;
      m_data->length = n;
      return;
    }
  }
  ReleaseBlock(m_data);
  m_data = other.m_data;
  AddRef(m_data);
}

void CStringWBase::Assign(const char16_t* text) {
  if (text == nullptr || *text == 0) {
    Empty();
    return;
  }
  CopyFrom(text, uint32_t(std::char_traits<char16_t>::length(text)));
}

void CStringWBase::AssignChars(const char16_t* text, uint32_t count) {
  if (text == nullptr || count == 0) {
    Empty();
    return;
  }
  CopyFrom(text, count);
}

bool CStringWBase::SetText(const char16_t* text) {
  Empty();
  if (text == nullptr) return false;
  Assign(text);
  return true;
}

void CStringWBase::AssignNarrowBytes(const char* bytes, uint32_t count) {
  Empty();
  if (bytes == nullptr) return;
  std::u16string units;
  units.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
    if (bytes[i] != 0) units.push_back(char16_t(static_cast<unsigned char>(bytes[i])));
  AppendChars(units.data(), uint32_t(units.size()));
}

void CStringWBase::AssignAscii(const char* text) {
  if (text == nullptr || *text == 0) {
    Empty();
    return;
  }
  Assign(CStringW::FromStdUtf8(text));
}

// Copies count units into this string. When the block cannot grow, keeps what
// fits and answers false.
bool CStringWBase::CopyFrom(const char16_t* text, uint32_t count) {
  if (count == 0) {
    Empty();
    return true;
  }
  if (PointsInto(m_data, text)) {
    const std::u16string copy(text, count);
    return CopyFrom(copy.data(), count);
  }
  bool whole = count < kMaxCapacity && PrepareWrite(count + 1);
  if (!whole) {
    if (!strblock::MakeUnique(m_data) || m_data->buffer == nullptr) return false;
    count = m_data->capacity - 1;
  }
  std::memcpy(m_data->buffer, text, size_t(count) * sizeof(char16_t));
  m_data->buffer[count] = 0;
  m_data->length = count;
  return whole;
}

// --- Appending and inserting ---

bool CStringWBase::Append(const CStringWBase& other) {
  return AppendChars(other.m_data->buffer, other.m_data->length);
}

bool CStringWBase::Append(const char16_t* text) {
  if (text == nullptr) return false;
  return AppendChars(text, uint32_t(std::char_traits<char16_t>::length(text)));
}

bool CStringWBase::AppendChars(const char16_t* text, uint32_t count) {
  if (count == 0) return true;
  if (text == nullptr) return false;
  if (PointsInto(m_data, text)) {
    const std::u16string copy(text, count);
    return AppendChars(copy.data(), count);
  }
  const uint32_t length = m_data->length;
  const uint64_t needed = uint64_t(length) + count + 1;
  const bool whole = needed <= kMaxCapacity && PrepareWrite(uint32_t(needed));
  if (!whole) {
    if (!strblock::MakeUnique(m_data) || m_data->buffer == nullptr) return false;
    count = std::min(count, m_data->capacity - 1 - length);
  }
  std::memcpy(m_data->buffer + length, text, size_t(count) * sizeof(char16_t));
  m_data->length = length + count;
  m_data->buffer[m_data->length] = 0;
  return whole;
}

bool CStringWBase::AppendChar(char16_t unit, uint32_t growthStep) {
  if (unit == 0) return true;
  const uint32_t length = m_data->length;
  if (uint64_t(length) + 2 >= m_data->capacity) {
    // Grow by the step, but never by less than the unit and its terminator.
    const uint64_t n = std::max<uint64_t>(uint64_t(m_data->capacity) + growthStep, uint64_t(length) + 2);
    if (n > kMaxCapacity || !Reserve(uint32_t(n))) return false;
  }
  if (!strblock::MakeUnique(m_data)) return false;
  m_data->buffer[length] = unit;
  m_data->buffer[length + 1] = 0;
  m_data->length = length + 1;
  return true;
}

bool CStringWBase::AppendCrLf() { return AppendChar(13) && AppendChar(10); }

CStringW CStringWConcat(CStringW left, const CStringWBase& right) {
  if (left.IsEmpty()) return CStringW(right);
  if (right.IsEmpty()) return left;
  left.Append(right);
  return left;
}

bool CStringWBase::InsertChar(char16_t unit, uint32_t index) {
  if (index > m_data->length || m_data->buffer == nullptr) return false;
  if (uint64_t(m_data->length) + 1 >= m_data->capacity) {
    const uint64_t n = uint64_t(m_data->capacity) + 5;
    if (n > kMaxCapacity || !Reserve(uint32_t(n))) {
      // No room to grow: the last unit gives way.
      if (!strblock::MakeUnique(m_data) || m_data->length == 0) return false;
      m_data->buffer[--m_data->length] = 0;
      index = std::min(index, m_data->length);
    }
  }
  if (!strblock::MakeUnique(m_data)) return false;
  char16_t* b = m_data->buffer;
  std::memmove(b + index + 1, b + index, size_t(m_data->length - index) * sizeof(char16_t));
  b[index] = unit;
  b[++m_data->length] = 0;
  return true;
}

bool CStringWBase::Insert(const CStringWBase& text, uint32_t index) {
  const uint32_t count = text.m_data->length;
  if (count == 0) return true;
  if (text.m_data == m_data) {
    CStringW copy;
    if (!copy.CopyFrom(text.m_data->buffer, count)) return false;
    return Insert(copy, index);
  }
  const uint32_t length = m_data->length;
  index = std::min(index, length);
  const uint64_t needed = uint64_t(length) + count + 1;
  if (needed > kMaxCapacity || !PrepareWrite(uint32_t(needed))) return false;
  char16_t* b = m_data->buffer;
  std::memmove(b + index + count, b + index, size_t(length - index) * sizeof(char16_t));
  std::memcpy(b + index, text.m_data->buffer, size_t(count) * sizeof(char16_t));
  m_data->length = length + count;
  b[m_data->length] = 0;
  return true;
}

bool CStringWBase::PadTo(char16_t unit, uint32_t targetLength, bool atEnd) {
  const uint32_t length = m_data->length;
  if (length >= targetLength) return false;
  if (targetLength >= kMaxCapacity || !PrepareWrite(targetLength + 1)) return false;
  char16_t* b = m_data->buffer;
  const uint32_t add = targetLength - length;
  if (atEnd) {
    std::fill(b + length, b + targetLength, unit);
  } else {
    std::memmove(b + add, b, size_t(length) * sizeof(char16_t));
    std::fill(b, b + add, unit);
  }
  b[targetLength] = 0;
  m_data->length = targetLength;
  return true;
}

CStringW CStringWBase::Enclose(char16_t unit, bool alsoWhenEmpty) const {
  CStringW result(*this);
  if (IsEmpty() && !alsoWhenEmpty) return result;
  std::u16string text;
  text.reserve(size_t(m_data->length) + 2);
  text.push_back(unit);
  text.append(View());
  text.push_back(unit);
  result.AssignChars(text.data(), uint32_t(text.size()));
  return result;
}

// --- Removing ---

bool CStringWBase::DeleteAt(uint32_t index) {
  if (index >= m_data->length || m_data->buffer == nullptr) return false;
  if (!strblock::MakeUnique(m_data)) return false;
  char16_t* b = m_data->buffer;
  std::memmove(b + index, b + index + 1, size_t(m_data->length - index) * sizeof(char16_t));
  --m_data->length;
  return true;
}

bool CStringWBase::DeleteRange(int from, int to) {
  if (IsEmpty()) return false;
  ClampRange(from, to);
  if (from == to) return false;
  if (!strblock::MakeUnique(m_data)) return false;
  char16_t* b = m_data->buffer;
  const uint32_t length = m_data->length;
  std::memmove(b + from, b + to, size_t(length - uint32_t(to) + 1) * sizeof(char16_t));
  m_data->length = length - uint32_t(to - from);
  return true;
}

bool CStringWBase::DeleteFirst() { return DeleteAt(0); }

bool CStringWBase::DeleteLeft(uint32_t count) {
  if (IsEmpty() || count == 0) return false;
  count = std::min(count, m_data->length);
  return DeleteRange(0, int(count));
}

bool CStringWBase::TrimLeadingChar(char16_t unit) {
  if (unit == 0) return false;
  uint32_t n = 0;
  while (n < m_data->length && m_data->buffer[n] == unit) ++n;
  return n != 0 && DeleteLeft(n);
}

bool CStringWBase::TrimChar(bool atEnd, char16_t unit) {
  const uint32_t length = m_data->length;
  const char16_t* b = m_data->buffer;
  uint32_t n = 0;
  if (atEnd) {
    while (n < length && b[length - 1 - n] == unit) ++n;
    if (n == 0) return false;
    Truncate(length - n);
    return true;
  }
  while (n < length && b[n] == unit) ++n;
  return n != 0 && DeleteLeft(n);
}

bool CStringWBase::TrimCharBoth(char16_t unit) {
  const bool end = TrimChar(true, unit);
  const bool start = TrimChar(false, unit);
  return end || start;
}

namespace {
// Removes the units of [0, limit) that match; the units from limit on are
// kept. The block must be private. Answers whether anything was removed.
template <class Pred>
bool RemoveUnits(CStringWData* d, uint32_t limit, Pred remove) {
  char16_t* b = d->buffer;
  uint32_t out = 0;
  for (uint32_t i = 0; i < limit; ++i)
    if (!remove(b[i])) b[out++] = b[i];
  if (out == limit) return false;
  std::memmove(b + out, b + limit, size_t(d->length - limit) * sizeof(char16_t));
  d->length -= limit - out;
  b[d->length] = 0;
  return true;
}
}  // namespace

bool CStringWBase::RemoveChar(char16_t unit) {
  const uint32_t limit = PlainLength(m_data->buffer, m_data->length);
  if (unit == 0 || std::find(m_data->buffer, m_data->buffer + limit, unit) == m_data->buffer + limit) return false;
  if (!strblock::MakeUnique(m_data)) return false;
  return RemoveUnits(m_data, limit, [unit](char16_t u) { return u == unit; });
}

bool CStringWBase::RemoveControlChars() {
  const auto control = [](char16_t u) { return u >= 1 && u <= 31; };
  const uint32_t limit = PlainLength(m_data->buffer, m_data->length);
  if (std::none_of(m_data->buffer, m_data->buffer + limit, control)) return false;
  if (!strblock::MakeUnique(m_data)) return false;
  return RemoveUnits(m_data, limit, control);
}

bool CStringWBase::KeepOnly(const CStringWBase& allowed) {
  const std::u16string_view set = allowed.View();
  const auto drop = [set](char16_t u) { return u == 0 || set.find(u) == std::u16string_view::npos; };
  const uint32_t length = m_data->length;
  if (std::none_of(m_data->buffer, m_data->buffer + length, drop)) return false;
  if (!strblock::MakeUnique(m_data)) return false;
  return RemoveUnits(m_data, length, drop);
}

bool CStringWBase::SplitAt(CStringWBase& output, uint32_t index) {
  const uint32_t length = m_data->length;
  if (length == 0 || index >= length || &output == this) return false;
  if (index == 0) {
    output.Assign(*this);
    Empty();
    return true;
  }
  output.AssignChars(m_data->buffer + index, length - index);
  Truncate(index);
  return true;
}

void TrimStringMemory() { malloc_trim(0); }
