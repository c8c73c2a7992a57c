// The wide string: reading, searching, fields, hashing and comparing.

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/CStringW.h"
#include "foundation/StringBlock_p.h"

using namespace strblock;

namespace {
// First occurrence of key in text at or after `from`, comparing the text
// upper-cased when asked; npos when none.
size_t FindRun(std::u16string_view text, std::u16string_view key, size_t from, bool upperText) {
  if (!upperText) return text.find(key, from);
  if (key.size() > text.size()) return std::u16string_view::npos;
  for (size_t i = from; i + key.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < key.size() && UpperUnit(text[i + k]) == key[k]) ++k;
    if (k == key.size()) return i;
  }
  return std::u16string_view::npos;
}
}  // namespace

// An index at or past the length gives 0, so an empty string answers without its buffer being
// read.
char16_t CStringWBase::GetAt(uint32_t index) const {
  return index < m_data->length ? m_data->buffer[index] : 0;
}

bool CStringWBase::FindChar(char16_t unit, uint32_t& position) const {
  return FindUnit(View(), unit, position);
}

// position is both input and output: the index where the search starts, then the index of the
// match. It is left as it was whenever the answer is false.
bool CStringWBase::Find(const CStringWBase& sought, uint32_t& position, bool matchCase,
                        bool wholeWord) const {
  if (IsEmpty() || sought.IsEmpty() || position >= m_data->length) return false;
  // The search runs up to the first zero unit after the start position.
  const std::u16string_view text = View();
  // end is an index into the whole text, not into the part after position. Cutting only the tail
  // therefore lets FindRun answer an index that needs no shifting back.
  const size_t end = position + Plain(text.substr(position)).size();
  const std::u16string_view key = Plain(sought.View());
  const size_t at = FindRun(text.substr(0, end), key, position, !matchCase);
  if (at == std::u16string_view::npos) return false;
  if (wholeWord) {
    // The neighbours are read from the uncut text, so a letter or digit just before the start
    // position also counts against a whole word. Only the occurrence found is judged; the search
    // does not go on to a later one.
    if (at > 0 && IsAlnumW(text[at - 1])) return false;
    if (at + key.size() < text.size() && IsAlnumW(text[at + key.size()])) return false;
  }
  position = uint32_t(at);
  return true;
}

bool CStringWBase::Contains(const char16_t* text) const {
  if (IsEmpty() || text == nullptr) return false;
  return Plain(View()).find(std::u16string_view(text)) != std::u16string_view::npos;
}

// An empty sought text gives false here, whereas the overload above finds an empty, non-null one
// at index 0 and gives true.
bool CStringWBase::Contains(const CStringWBase& text) const {
  if (IsEmpty() || text.IsEmpty()) return false;
  return Plain(View()).find(Plain(text.View())) != std::u16string_view::npos;
}

bool CStringWBase::ContainsChar(char16_t unit) const {
  return unit != 0 && Plain(View()).find(unit) != std::u16string_view::npos;
}

bool CStringWBase::StartsWith(const CStringWBase& prefix) const {
  if (prefix.IsEmpty()) return true;
  return View().starts_with(prefix.View());
}

// Only the first unit is looked at: "-0" gives -1, "0" gives 1, and 0 is kept for the empty
// string.
int CStringWBase::Sign() const {
  if (IsEmpty()) return 0;
  return m_data->buffer[0] == u'-' ? -1 : 1;
}

CStringW CStringWBase::Mid(uint32_t start, uint32_t count) const {
  CStringW result;
  const uint32_t length = m_data->length;
  if (length == 0 || start >= length || count == 0) return result;
  // Clamping against length - start avoids the sum start + count, which could wrap for a huge
  // count. With length 5, start 3 and count 10, two units are left.
  count = std::min(count, length - start);
  if (start == 0 && count == length) return CStringW(*this);
  result.AssignChars(m_data->buffer + start, count);
  return result;
}

// Both ends are inclusive: from 2 with last 4 takes three units. False means that the source was
// empty; a range that selects nothing empties the output but still answers true.
bool CStringWBase::MidRange(CStringWBase& output, int from, int to) const {
  if (IsEmpty()) {
    output.Empty();
    return false;
  }
  ClampRange(from, to);
  const uint32_t last = std::min(uint32_t(to), m_data->length - 1);
  if (uint32_t(from) > last) {
    output.Empty();
    return true;
  }
  // When the output is this string, the part is copied out first, because the assignment would
  // otherwise read from the buffer it is changing.
  if (&output == this) {
    CStringW part = Mid(uint32_t(from), last - uint32_t(from) + 1);
    output.Assign(part);
    return true;
  }
  output.AssignChars(m_data->buffer + from, last - uint32_t(from) + 1);
  return true;
}

CStringW CStringWBase::Tail(uint32_t from) const {
  if (from >= m_data->length) return CStringW();
  return Mid(from, m_data->length - from);
}

void CStringWBase::ClampRange(int& from, int& to) const { strblock::ClampRange(m_data, from, to); }

// Fields count from 0, and neighbouring separators enclose an empty field that exists: in "a;;b"
// field 1 is empty and found, field 3 is not found. The result is collected in a local string and
// assigned last, so output may be this string.
bool CStringWBase::GetField(int n, char16_t separator, CStringWBase& output) const {
  const std::u16string_view text = View();
  CStringW field;
  bool found = false;
  if (!text.empty() && n >= 0) {
    size_t start = 0;
    for (int passed = 0; passed < n && start != std::u16string_view::npos; ++passed) {
      const size_t at = text.find(separator, start);
      start = at == std::u16string_view::npos ? at : at + 1;
    }
    if (start != std::u16string_view::npos) {
      // npos is the largest size_t, so the minimum turns a missing separator into the end of the
      // text.
      const size_t end = std::min(text.find(separator, start), text.size());
      field.AssignChars(text.data() + start, uint32_t(end - start));
      found = true;
    }
  }
  output.Assign(field);
  return found;
}

// The length counts units of two bytes, so only the first half of the text's bytes enters the
// hash. Texts of one length that differ only in the second half hash alike, and a match must be
// confirmed by comparing.
uint32_t CStringWBase::Hash() const {
  const uint32_t length = m_data->length;
  uint32_t hash = length;
  if (length == 0) return hash;
  // The first `length` bytes of the text, as little-endian 32-bit words.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(m_data->buffer);
  const auto word = [bytes](uint32_t at, uint32_t count) {
    uint32_t w = 0;
    for (uint32_t k = 0; k < count; ++k) w |= uint32_t(bytes[at + k]) << (8 * k);
    return w;
  };
  uint32_t at = 0;
  for (uint32_t i = 0; i < length / 4; ++i, at += 4) hash ^= word(at, 4);
  if (length % 4 != 0) hash ^= word(at, length % 4);
  return hash;
}

namespace {
int CompareUnits(std::u16string_view x, std::u16string_view y, bool matchCase) {
  const size_t a = x.size();
  const size_t b = y.size();
  // An empty text sorts before any other, even one that starts with a zero unit, which the walks
  // below would call equal.
  if (a == 0 || b == 0) return a == b ? 0 : (a == 0 ? -1 : 1);
  if (matchCase) {
    // The same walk without the case folding: the units both texts have,
    // then the longer one's next unit against the end (a unit 0 ends a
    // text there too). Four units at a time while they are the same and
    // none is 0 (dates and codes share their first units): the walk goes
    // on where they are not.
    const size_t common = std::min(a, b);
    size_t i = 0;
    for (; i + 4 <= common; i += 4) {
      uint64_t u4 = 0;
      uint64_t v4 = 0;
      std::memcpy(&u4, x.data() + i, sizeof u4);
      std::memcpy(&v4, y.data() + i, sizeof v4);
      // Subtracting 1 from each 16-bit lane makes a zero lane borrow and sets its top bit; ~u4
      // drops lanes whose top bit was already set. 0x0000 becomes 0xFFFF and is flagged, 0x0041
      // becomes 0x0040 and is not.
      const bool zeroUnit = ((u4 - 0x0001000100010001ull) & ~u4 & 0x8000800080008000ull) != 0;
      if (u4 != v4 || zeroUnit) break;
    }
    for (; i < common; ++i) {
      const char16_t u = x[i];
      const char16_t v = y[i];
      if (u != v) return u < v ? -1 : 1;
      if (u == 0) return 0;
    }
    // The test of a == b comes first because x[common] and y[common] exist only in the longer
    // text.
    if (a == b || (a > b ? x[common] : y[common]) == 0) return 0;
    return a < b ? -1 : 1;
  }
  for (size_t i = 0;; ++i) {
    char16_t u = i < a ? x[i] : 0;
    char16_t v = i < b ? y[i] : 0;
    if (!matchCase) {
      u = UpperUnit(u);
      v = UpperUnit(v);
    }
    if (u != v) return u < v ? -1 : 1;
    if (u == 0) return 0;
  }
}
}  // namespace

int CStringWBase::Compare(const CStringWBase& other, bool matchCase) const {
  return CompareUnits(View(), other.View(), matchCase);
}

int CompareTextExact(std::u16string_view a, std::u16string_view b) { return CompareUnits(a, b, true); }

bool CStringWBase::Equals(const char16_t* text) const { return EqualsText(View(), text); }

namespace {
bool IsAsciiDigit(char16_t u) { return u >= u'0' && u <= u'9'; }

// Compares two digit runs by value, whatever their length.
int CompareDigitRuns(std::u16string_view a, std::u16string_view b) {
  // The last digit stays even when it is 0, so "000" becomes "0" and not an empty run. Without
  // leading zeros the longer run is the larger number, and nothing is converted to an integer that
  // could overflow.
  const auto strip = [](std::u16string_view v) {
    size_t z = 0;
    while (z + 1 < v.size() && v[z] == u'0') ++z;
    return v.substr(z);
  };
  a = strip(a);
  b = strip(b);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

int CStringWBase::CompareNatural(const CStringWBase& other) const {
  return CompareTextNatural(View(), other.View());
}

// Digit runs compare as numbers, so "a2" comes before "a10". A result of 0 does not mean identical
// texts: "x007" and "X7" are equal here.
int CompareTextNatural(std::u16string_view whole, std::u16string_view otherWhole) {
  if (whole.empty() || otherWhole.empty()) {
    return whole.size() == otherWhole.size() ? 0 : (whole.empty() ? -1 : 1);
  }
  const std::u16string_view a = Plain(whole);
  const std::u16string_view b = Plain(otherWhole);
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[j])) {
      size_t ei = i;
      size_t ej = j;
      while (ei < a.size() && IsAsciiDigit(a[ei])) ++ei;
      while (ej < b.size() && IsAsciiDigit(b[ej])) ++ej;
      const int c = CompareDigitRuns(a.substr(i, ei - i), b.substr(j, ej - j));
      if (c != 0) return c;
      // The runs may differ in length, so each index moves to its own end.
      i = ei;
      j = ej;
      continue;
    }
    // Folding to lower case puts '_' before the letters; the upper-case folding in CompareUnits
    // puts it after them. The two orders must not be mixed in one sorted list.
    const char16_t u = LowerUnit(a[i]);
    const char16_t v = LowerUnit(b[j]);
    if (u != v) return u < v ? -1 : 1;
    ++i;
    ++j;
  }
  // At least one text has ended here and counts as 0. The difference is not reduced to -1 or 1:
  // "ab" against "abc" gives -99, so callers may rely only on the sign.
  const int u = i < a.size() ? a[i] : 0;
  const int v = j < b.size() ? b[j] : 0;
  return u - v;
}
