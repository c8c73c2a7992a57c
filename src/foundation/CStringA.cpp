// The narrow string: the block and the byte operations. Code-page
// conversions are in CStringCodePage.cpp.

#include "foundation/CStringA.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/StringBlock_p.h"

using namespace strblock;

namespace {
bool PointsInto(const CStringAData* d, const char* p) {
  return d->buffer != nullptr && p >= d->buffer && p < d->buffer + d->capacity;
}

// The bytes before the first zero byte.
std::string_view Plain(std::string_view v) {
  const size_t zero = v.find('\0');
  return zero == std::string_view::npos ? v : v.substr(0, zero);
}
}  // namespace

// --- The block ---

CStringA::CStringA() { AttachEmpty(); }

CStringA::CStringA(const CStringA& other) : m_data(other.m_data) { AddRef(m_data); }

CStringA::CStringA(const char* text) {
  AttachEmpty();
  if (text != nullptr && *text != 0) CopyFrom(text, uint32_t(std::strlen(text)));
}

CStringA::~CStringA() { ReleaseBlock(m_data); }

void CStringA::AttachEmpty() { m_data = SharedEmptyA(); }

void CStringA::Release() {
  ReleaseBlock(m_data);
  AttachEmpty();
}

void CStringA::MakeUnique() { strblock::MakeUnique(m_data); }

bool CStringA::Reserve(uint32_t n) {
  if (n == 0xFFFFFFFFu) return false;
  return strblock::Reserve(m_data, n);
}

bool CStringA::PrepareWrite(uint32_t needed) {
  if (needed > m_data->capacity && !Reserve(needed)) return false;
  return strblock::MakeUnique(m_data);
}

void CStringA::Empty() {
  if (m_data->length == 0) return;
  if (IsShared(m_data)) {
    SetEmptyShared();
    return;
  }
  m_data->length = 0;
  m_data->buffer[0] = 0;
}

void CStringA::SetEmptyShared() {
  ReleaseBlock(m_data);
  AttachEmpty();
}

bool CStringA::SetLength(uint32_t n, char fill) {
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
    std::memset(m_data->buffer + length, fill, n - length);
  }
  m_data->buffer[n] = 0;
  m_data->length = n;
  return true;
}

void CStringA::Truncate(uint32_t n) {
  if (m_data->length > n) SetLength(n);
}

const char* CStringA::GetString() const {
  if (m_data->buffer == nullptr && !const_cast<CStringA*>(this)->Reserve(1)) return "";
  return m_data->buffer;
}

char* CStringA::GetWritableBuffer() {
  if (!strblock::MakeUnique(m_data)) return nullptr;
  return m_data->buffer;
}

// --- Assignment ---

void CStringA::Assign(const CStringA& other) {
  if (other.m_data == m_data) return;
  if (!IsShared(m_data)) {
    const uint32_t n = other.m_data->length;
    if (n == 0) {
      Empty();
      return;
    }
    if (n < m_data->capacity) {
      std::memcpy(m_data->buffer, other.m_data->buffer, n);
      m_data->buffer[n] = 0;
      m_data->length = n;
      return;
    }
  }
  ReleaseBlock(m_data);
  m_data = other.m_data;
  AddRef(m_data);
}

void CStringA::Assign(const char* text) {
  if (text == nullptr || *text == 0) {
    Empty();
    return;
  }
  CopyFrom(text, uint32_t(std::strlen(text)));
}

void CStringA::AssignChars(const char* text, uint32_t count) {
  if (text == nullptr || count == 0) {
    Empty();
    return;
  }
  CopyFrom(text, count);
}

bool CStringA::CopyFrom(const char* text, uint32_t count) {
  if (count == 0) {
    Empty();
    return true;
  }
  if (PointsInto(m_data, text)) {
    const std::string copy(text, count);
    return CopyFrom(copy.data(), count);
  }
  const bool whole = count < kMaxCapacity && PrepareWrite(count + 1);
  if (!whole) {
    if (!strblock::MakeUnique(m_data) || m_data->buffer == nullptr) return false;
    count = m_data->capacity - 1;
  }
  std::memcpy(m_data->buffer, text, count);
  m_data->buffer[count] = 0;
  m_data->length = count;
  return whole;
}

// --- Appending and inserting ---

bool CStringA::Append(const CStringA& other) { return AppendChars(other.m_data->buffer, other.m_data->length); }

bool CStringA::Append(const char* text) {
  if (text == nullptr) return false;
  return AppendChars(text, uint32_t(std::strlen(text)));
}

bool CStringA::AppendChars(const char* text, uint32_t count) {
  if (count == 0) return true;
  if (text == nullptr) return false;
  if (PointsInto(m_data, text)) {
    const std::string copy(text, count);
    return AppendChars(copy.data(), count);
  }
  const uint32_t length = m_data->length;
  const uint64_t needed = uint64_t(length) + count + 1;
  const bool whole = needed <= kMaxCapacity && PrepareWrite(uint32_t(needed));
  if (!whole) {
    if (!strblock::MakeUnique(m_data) || m_data->buffer == nullptr) return false;
    count = std::min(count, m_data->capacity - 1 - length);
  }
  std::memcpy(m_data->buffer + length, text, count);
  m_data->length = length + count;
  m_data->buffer[m_data->length] = 0;
  return whole;
}

bool CStringA::AppendChar(char byte, uint32_t growthStep) {
  if (byte == 0) return true;
  const uint32_t length = m_data->length;
  if (uint64_t(length) + 2 >= m_data->capacity) {
    const uint64_t n = std::max<uint64_t>(uint64_t(m_data->capacity) + growthStep, uint64_t(length) + 2);
    if (n > kMaxCapacity || !Reserve(uint32_t(n))) return false;
  }
  if (!strblock::MakeUnique(m_data)) return false;
  m_data->buffer[length] = byte;
  m_data->buffer[length + 1] = 0;
  m_data->length = length + 1;
  return true;
}

bool CStringA::InsertChar(char byte, uint32_t index) {
  if (index > m_data->length || m_data->buffer == nullptr) return false;
  if (uint64_t(m_data->length) + 1 >= m_data->capacity) {
    const uint64_t n = uint64_t(m_data->capacity) + 5;
    if (n > kMaxCapacity || !Reserve(uint32_t(n))) {
      if (!strblock::MakeUnique(m_data) || m_data->length == 0) return false;
      m_data->buffer[--m_data->length] = 0;
      index = std::min(index, m_data->length);
    }
  }
  if (!strblock::MakeUnique(m_data)) return false;
  char* b = m_data->buffer;
  std::memmove(b + index + 1, b + index, m_data->length - index);
  b[index] = byte;
  b[++m_data->length] = 0;
  return true;
}

bool CStringA::Insert(const CStringA& text, uint32_t index) {
  const uint32_t count = text.m_data->length;
  if (count == 0) return true;
  if (text.m_data == m_data) {
    CStringA copy;
    if (!copy.CopyFrom(text.m_data->buffer, count)) return false;
    return Insert(copy, index);
  }
  const uint32_t length = m_data->length;
  index = std::min(index, length);
  const uint64_t needed = uint64_t(length) + count + 1;
  if (needed > kMaxCapacity || !PrepareWrite(uint32_t(needed))) return false;
  char* b = m_data->buffer;
  std::memmove(b + index + count, b + index, length - index);
  std::memcpy(b + index, text.m_data->buffer, count);
  m_data->length = length + count;
  b[m_data->length] = 0;
  return true;
}

bool CStringA::PadTo(char byte, uint32_t targetLength, bool atEnd) {
  const uint32_t length = m_data->length;
  if (length >= targetLength) return false;
  if (targetLength >= kMaxCapacity || !PrepareWrite(targetLength + 1)) return false;
  char* b = m_data->buffer;
  const uint32_t add = targetLength - length;
  if (atEnd) {
    std::memset(b + length, byte, add);
  } else {
    std::memmove(b + add, b, length);
    std::memset(b, byte, add);
  }
  b[targetLength] = 0;
  m_data->length = targetLength;
  return true;
}

// --- Removing and replacing ---

bool CStringA::DeleteAt(uint32_t index) {
  if (index >= m_data->length || m_data->buffer == nullptr) return false;
  if (!strblock::MakeUnique(m_data)) return false;
  char* b = m_data->buffer;
  std::memmove(b + index, b + index + 1, m_data->length - index);
  --m_data->length;
  return true;
}

bool CStringA::DeleteRange(int from, int to) {
  if (m_data->length == 0) return false;
  ClampRange(from, to);
  if (from == to) return false;
  if (!strblock::MakeUnique(m_data)) return false;
  char* b = m_data->buffer;
  const uint32_t length = m_data->length;
  std::memmove(b + from, b + to, length - uint32_t(to) + 1);
  m_data->length = length - uint32_t(to - from);
  return true;
}

void CStringA::ClampRange(int& from, int& to) const {
  const uint32_t length = m_data->length;
  if (uint32_t(from) > length) from = int(length);
  if (uint32_t(to) > length) to = int(length);
  if (to < from) to = from;
}

bool CStringA::ReplaceRange(int from, int to, const CStringA& text) {
  if (text.m_data == m_data) {
    CStringA copy;
    if (!copy.CopyFrom(text.m_data->buffer, text.m_data->length)) return false;
    return ReplaceRange(from, to, copy);
  }
  ClampRange(from, to);
  const uint32_t length = m_data->length;
  const uint32_t removed = uint32_t(to - from);
  const uint32_t count = text.m_data->length;
  const uint64_t newLength = uint64_t(length) - removed + count;
  if (removed == 0 && count == 0) return true;
  if (newLength + 1 > kMaxCapacity || !PrepareWrite(uint32_t(newLength + 1))) return false;
  char* b = m_data->buffer;
  std::memmove(b + from + count, b + to, length - uint32_t(to));
  if (count != 0) std::memcpy(b + from, text.m_data->buffer, count);
  m_data->length = uint32_t(newLength);
  b[newLength] = 0;
  return true;
}

bool CStringA::ReplaceFirst(const CStringA& sought, const CStringA& replacement) {
  if (!sought.HasText() || !replacement.HasText()) return false;
  uint32_t position = 0;
  if (!Find(sought, position, true, false)) return false;
  return ReplaceRange(int(position), int(position + sought.GetLength()), replacement);
}

void CStringA::MakeUpper() {
  const uint32_t length = m_data->length;
  const char* b = m_data->buffer;
  uint32_t i = 0;
  while (i < length && UpperAnsi(b[i]) == b[i]) ++i;
  if (i == length || !strblock::MakeUnique(m_data)) return;
  for (; i < length; ++i) m_data->buffer[i] = UpperAnsi(m_data->buffer[i]);
}

// --- Searching, reading, comparing ---

bool CStringA::Find(const CStringA& sought, uint32_t& position, bool matchCase, bool wholeWord) const {
  if (!HasText() || !sought.HasText() || position >= m_data->length) return false;
  std::string upper;
  std::string_view text = View();
  if (!matchCase) {
    upper.assign(text);
    for (char& c : upper) c = UpperAnsi(c);
    text = upper;
  }
  const size_t end = position + Plain(text.substr(position)).size();
  const std::string_view key = Plain(sought.View());
  const size_t at = text.substr(0, end).find(key, position);
  if (at == std::string_view::npos) return false;
  if (wholeWord) {
    if (at > 0 && IsAlnumA(text[at - 1])) return false;
    if (at + key.size() < text.size() && IsAlnumA(text[at + key.size()])) return false;
  }
  position = uint32_t(at);
  return true;
}

bool CStringA::FindChar(char byte, uint32_t& position) const {
  if (m_data->buffer == nullptr || position >= m_data->length || byte == 0) return false;
  const size_t at = Plain(View().substr(position)).find(byte);
  if (at == std::string_view::npos) return false;
  position += uint32_t(at);
  return true;
}

char CStringA::GetAt(uint32_t index) const { return index < m_data->length ? m_data->buffer[index] : 0; }

int CStringA::Compare(const CStringA& other) const {
  const uint32_t a = m_data->length;
  const uint32_t b = other.m_data->length;
  if (a == 0 || b == 0) return a == b ? 0 : (a == 0 ? -1 : 1);
  const int c = Plain(View()).compare(Plain(other.View()));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool CStringA::Equals(const char* text) const {
  if (!HasText()) return text == nullptr || *text == 0;
  if (text == nullptr) return false;
  return Plain(View()) == std::string_view(text);
}

// --- Numbers and flags ---

void CStringA::SetInt(int value, bool showZero) {
  if (value == 0 && !showZero) {
    Empty();
    return;
  }
  Assign(std::to_string(value).c_str());
}

void CStringA::SetBool(bool flag) {
  if (flag)
    Assign("1");
  else
    Empty();
}

// The C library's reading of a leading integer; values beyond int are held
// at its limits.
int CStringA::ToInt() const {
  if (!HasText()) return 0;
  errno = 0;
  const long long value = std::strtoll(m_data->buffer, nullptr, 10);
  return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// --- Bits ---

void CStringA::InvertBits() {
  if (!HasText() || m_data->buffer[0] == 0) return;
  if (!strblock::MakeUnique(m_data)) return;
  for (char* p = m_data->buffer; p < m_data->buffer + m_data->length && *p != 0; ++p) *p = char(~*p);
}
