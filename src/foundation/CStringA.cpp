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

// --- The block ---

CStringA::CStringA() { AttachEmpty(); }

// Shares the other string's block: only the reference count rises, and the bytes are copied when
// one of the strings is written.
CStringA::CStringA(const CStringA& other) : m_data(other.m_data) { AddRef(m_data); }

CStringA::CStringA(const char* text) {
  // CopyFrom works on the block already attached, so the empty one comes first; null and "" simply
  // stay on it.
  AttachEmpty();
  if (text != nullptr && *text != 0) CopyFrom(text, uint32_t(std::strlen(text)));
}

CStringA::~CStringA() { ReleaseBlock(m_data); }

// Drops no reference to an earlier block, so it is only for constructors; a string that already
// has a block uses Release.
void CStringA::AttachEmpty() { m_data = SharedEmptyA(); }

// The string stays usable: it goes back to the shared empty block, so readers can follow m_data
// without a null test.
void CStringA::Release() { strblock::SetEmptyShared(m_data); }

void CStringA::MakeUnique() { strblock::MakeUnique(m_data); }

bool CStringA::Reserve(uint32_t n) {
  // The largest uint32_t is refused at once, because adding one to it would wrap to 0.
  if (n == 0xFFFFFFFFu) return false;
  return strblock::Reserve(m_data, n);
}

bool CStringA::PrepareWrite(uint32_t needed) { return strblock::PrepareWrite(*this, m_data, needed); }

void CStringA::Empty() { strblock::Empty(m_data); }

void CStringA::SetEmptyShared() { strblock::SetEmptyShared(m_data); }

bool CStringA::SetLength(uint32_t n, char fill) { return strblock::SetLength(*this, m_data, n, fill); }

void CStringA::Truncate(uint32_t n) {
  // Without this test a larger n would lengthen the text with SetLength's fill blanks.
  if (m_data->length > n) SetLength(n);
}

const char* CStringA::GetString() const {
  // The const is cast away so that an empty string without a buffer can be given one; the text
  // itself does not change.
  CStringA* self = const_cast<CStringA*>(this);
  return strblock::TextOf(*self, self->m_data);
}

char* CStringA::GetWritableBuffer() { return strblock::WritableBuffer(m_data); }

// --- Assignment ---

void CStringA::Assign(const CStringA& other) { strblock::AssignBlock(m_data, other.m_data); }

void CStringA::Assign(const char* text) { AssignChars(text, text != nullptr ? uint32_t(std::strlen(text)) : 0); }

void CStringA::AssignChars(const char* text, uint32_t count) { strblock::AssignChars(*this, m_data, text, count); }

bool CStringA::CopyFrom(const char* text, uint32_t count) { return strblock::CopyFrom(*this, m_data, text, count); }

// --- Appending and inserting ---

bool CStringA::Append(const CStringA& other) { return AppendChars(other.m_data->buffer, other.m_data->length); }

bool CStringA::Append(const char* text) {
  // Null is refused here, while Assign takes it as a text of length 0.
  if (text == nullptr) return false;
  return AppendChars(text, uint32_t(std::strlen(text)));
}

bool CStringA::AppendChars(const char* text, uint32_t count) {
  return strblock::AppendChars(*this, m_data, text, count);
}

bool CStringA::AppendChar(char byte, uint32_t growthStep) {
  return strblock::AppendChar(*this, m_data, byte, growthStep);
}

bool CStringA::InsertChar(char byte, uint32_t index) { return strblock::InsertChar(*this, m_data, byte, index); }

bool CStringA::Insert(const CStringA& text, uint32_t index) {
  return strblock::InsertChars(*this, m_data, text.m_data->buffer, text.m_data->length, index);
}

bool CStringA::PadTo(char byte, uint32_t targetLength, bool atEnd) {
  return strblock::PadTo(*this, m_data, byte, targetLength, atEnd);
}

// --- Removing and replacing ---

bool CStringA::DeleteAt(uint32_t index) { return strblock::DeleteAt(m_data, index); }

bool CStringA::DeleteRange(int from, int to) { return strblock::DeleteRange(m_data, from, to); }

void CStringA::ClampRange(int& from, int& to) const { strblock::ClampRange(m_data, from, to); }

bool CStringA::ReplaceRange(int from, int to, const CStringA& text) {
  return strblock::ReplaceRange(*this, m_data, from, to, text.m_data->buffer, text.m_data->length);
}

// An empty replacement is refused, so this cannot be used to delete text. The search starts at 0
// and respects case: for "-" in "a-b-c" it finds position 1 and hands on the range 1 to 2.
bool CStringA::ReplaceFirst(const CStringA& sought, const CStringA& replacement) {
  if (!sought.HasText() || !replacement.HasText()) return false;
  uint32_t position = 0;
  if (!Find(sought, position, true, false)) return false;
  return ReplaceRange(int(position), int(position + sought.GetLength()), replacement);
}

void CStringA::MakeUpper() { MapUnits(m_data, UpperAnsi); }

// --- Searching, reading, comparing ---

bool CStringA::Find(const CStringA& sought, uint32_t& position, bool matchCase, bool wholeWord) const {
  if (!HasText() || !sought.HasText() || position >= m_data->length) return false;
  // Declared outside the branch because text may view its characters until the function returns.
  std::string upper;
  std::string_view text = View();
  if (!matchCase) {
    upper.assign(text);
    for (char& c : upper) c = UpperAnsi(c);
    text = upper;
  }
  // The search ends at the first zero byte from position on, so no match reaches across one.
  const size_t end = position + Plain(text.substr(position)).size();
  const std::string_view key = Plain(sought.View());
  const size_t at = text.substr(0, end).find(key, position);
  if (at == std::string_view::npos) return false;
  if (wholeWord) {
    if (at > 0 && IsAlnumA(text[at - 1])) return false;
    if (at + key.size() < text.size() && IsAlnumA(text[at + key.size()])) return false;
  }
  // Written only on success, so after a failed search the caller still has its start position.
  position = uint32_t(at);
  return true;
}

bool CStringA::FindChar(char byte, uint32_t& position) const { return FindUnit(View(), byte, position); }

// An empty string may have no buffer; its length of 0 keeps every index from reading through the
// null pointer.
char CStringA::GetAt(uint32_t index) const { return index < m_data->length ? m_data->buffer[index] : 0; }

int CStringA::Compare(const CStringA& other) const {
  const uint32_t a = m_data->length;
  const uint32_t b = other.m_data->length;
  // An empty text sorts before any other, and two empty ones are equal.
  if (a == 0 || b == 0) return a == b ? 0 : (a == 0 ? -1 : 1);
  // Bytes compare as unsigned values without regard to locale, so 0xE9 sorts after "z" (0x7A).
  const int c = Plain(View()).compare(Plain(other.View()));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool CStringA::Equals(const char* text) const { return EqualsText(View(), text); }

// --- Numbers and flags ---

void CStringA::SetInt(int value, bool showZero) {
  // By default 0 is stored as an empty text, which ToInt reads back as 0.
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
  // Leading white space is skipped and reading stops at the first byte that is no digit: "12abc"
  // gives 12 and "abc" gives 0. "3000000000" fits long long and is then held at 2147483647.
  const long long value = std::strtoll(m_data->buffer, nullptr, 10);
  return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// --- Bits ---

void CStringA::InvertBits() {
  if (!HasText() || m_data->buffer[0] == 0) return;
  // Other strings may share the block, so it is made private before bytes change in place; if that
  // fails the text stays as it was.
  if (!strblock::MakeUnique(m_data)) return;
  // A second call restores the text (0x41 becomes 0xBE, then 0x41 again) unless it held 0xFF,
  // which turns into a zero byte and ends the loop there.
  for (char* p = m_data->buffer; p < m_data->buffer + m_data->length && *p != 0; ++p) *p = char(~*p);
}
