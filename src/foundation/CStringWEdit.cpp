// The wide string: replacing units and texts, case, file names, identifiers.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "foundation/CStringW.h"
#include "foundation/LocaleInfo.h"
#include "foundation/StringBlock_p.h"

using namespace strblock;

namespace {
// Compare of two unit runs as CStringWBase::Compare does it (the empty
// rule, then unit by unit up to a zero unit).
int CompareRuns(std::u16string_view a, std::u16string_view b, bool matchCase) {
  // An empty run sorts before any run with text, and two empty runs are equal; the loop below is
  // reached only when both hold units.
  if (a.empty() || b.empty()) return a.empty() ? (b.empty() ? 0 : -1) : 1;
  for (size_t i = 0;; ++i) {
    // Past its end a run reads as zero, so "ab" sorts before "abc". Equal runs stop at that zero,
    // which is what ends the loop; a zero unit inside both runs ends it early too.
    char16_t x = i < a.size() ? a[i] : 0;
    char16_t y = i < b.size() ? b[i] : 0;
    if (!matchCase) {
      x = UpperUnit(x);
      y = UpperUnit(y);
    }
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

// First-unit test of ReplaceAll without match case: units below 256 that
// the C library calls alphanumeric and not lower case are shifted by 32.
char16_t FoldFirstUnit(char16_t u) {
  // Digits are shifted as well ('1', 49, becomes 81). That is harmless, because key and text go
  // through the same shift and CompareRuns makes the final decision.
  if (u < 128 && std::isalnum(u) && !std::islower(u)) return char16_t(u + 32);
  return u;
}
}  // namespace

bool CStringWBase::SetAt(char16_t unit, uint32_t index) {
  if (index >= m_data->length) return false;
  // The index is checked first, so a refused call leaves the block untouched. The buffer is read
  // through m_data only after this call, which may put another block there.
  if (!strblock::MakeUnique(m_data)) return false;
  m_data->buffer[index] = unit;
  return true;
}

void CStringWBase::ReplaceChar(char16_t oldUnit, char16_t newUnit) {
  char16_t* end = m_data->buffer + m_data->length;
  if (oldUnit == newUnit || std::find(m_data->buffer, end, oldUnit) == end) return;
  if (!strblock::MakeUnique(m_data)) return;
  std::replace(m_data->buffer, m_data->buffer + m_data->length, oldUnit, newUnit);
}

void CStringWBase::ReplaceCharToEnd(char16_t oldUnit, char16_t newUnit) {
  if (IsEmpty()) return;
  // A count, not a pointer, bounds the replacement, so it still holds after MakeUnique; end
  // belongs to the old block and serves only the search.
  const uint32_t limit = PlainLength(m_data->buffer, m_data->length);
  char16_t* end = m_data->buffer + limit;
  if (oldUnit == newUnit || std::find(m_data->buffer, end, oldUnit) == end) return;
  if (!strblock::MakeUnique(m_data)) return;
  std::replace(m_data->buffer, m_data->buffer + limit, oldUnit, newUnit);
}

bool CStringWBase::ReplaceFirstChar(char16_t oldUnit, char16_t newUnit) {
  if (IsEmpty()) return false;
  const size_t at = View().find(oldUnit);
  if (at == std::u16string_view::npos) return false;
  return SetAt(newUnit, uint32_t(at));
}

bool CStringWBase::ReplaceRange(int from, int to, const CStringWBase& text) {
  return strblock::ReplaceRange(*this, m_data, from, to, text.m_data->buffer, text.m_data->length);
}

bool CStringWBase::ReplaceFirst(const CStringWBase& sought, const CStringWBase& replacement) {
  // An empty replacement is refused, so this method can't be used to delete a text.
  if (sought.IsEmpty() || replacement.IsEmpty()) return false;
  uint32_t position = 0;
  if (!Find(sought, position, true, false)) return false;
  // The end is one past the last unit replaced: "bc" found at 1 in "abcabc" gives the range 1 to
  // 3.
  return ReplaceRange(int(position), int(position + sought.GetLength()), replacement);
}

// Scans the text once; a replaced occurrence is never searched again, so the
// replacement may contain the sought text.
bool CStringWBase::ReplaceAll(const CStringWBase& sought, const CStringWBase& replacement,
                              bool matchCase, bool wholeWord) {
  const std::u16string_view text = View();
  const std::u16string_view key = sought.View();
  if (text.empty() || key.empty() || text.size() < key.size()) return false;
  const std::u16string_view with = replacement.View();
  const char16_t first = matchCase ? key[0] : FoldFirstUnit(key[0]);

  std::u16string out;
  bool replaced = false;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t u = matchCase ? text[i] : FoldFirstUnit(text[i]);
    bool match = u == first;
    // The left neighbour is the last unit written to out, so right after a replacement it is the
    // replacement's last unit.
    if (match && wholeWord) match = out.empty() || !IsAlnumW(out.back());
    // Near the end substr gives a shorter run, which compares as unequal. Replacing "aa" by "b" in
    // "aaa" therefore gives "ba".
    if (match) match = CompareRuns(text.substr(i, key.size()), key, matchCase) == 0;
    if (match && wholeWord) {
      const size_t after = i + key.size();
      // On the right only a blank or the end of the text closes a word: "cat," is not a whole-word
      // match for "cat".
      match = after >= text.size() || text[after] == u' ';
    }
    if (match) {
      if (!replaced) out.reserve(text.size() + with.size());
      out.append(with);
      i += key.size();
      replaced = true;
    } else {
      out.push_back(text[i]);
      ++i;
    }
  }
  if (replaced) CopyFrom(out.data(), uint32_t(out.size()));
  // True means that the search could run, even if nothing was found.
  return true;
}

void CStringWBase::MakeFileNameSafe() {
  static constexpr char16_t kBlanked[] = u"\\:*?<>|";
  const auto unsafe = [](char16_t u) {
    // The slash and the double quote are tested apart because they get their own substitutes
    // below. Each unit is swapped one for one, so the length stays: a/b:"c" becomes a-b 'c'.
    return u == u'/' || u == u'"' || (u != 0 && std::char_traits<char16_t>::find(kBlanked, 7, u) != nullptr);
  };
  const std::u16string_view text = View();
  if (std::none_of(text.begin(), text.end(), unsafe)) return;
  if (!strblock::MakeUnique(m_data)) return;
  for (uint32_t i = 0; i < m_data->length; ++i) {
    char16_t& u = m_data->buffer[i];
    if (u == u'/')
      u = u'-';
    else if (u == u'"')
      u = u'\'';
    else if (unsafe(u))
      u = u' ';
  }
}

void CStringWBase::MakeLower() { MapUnits(m_data, LowerUnit); }

void CStringWBase::MakeUpper() { MapUnits(m_data, UpperUnit); }

CStringW CStringWBase::TitleCase(bool lowerRest) const {
  const std::u16string_view text = View();
  std::u16string out(text);
  for (size_t i = 0; i < text.size(); ++i) {
    // The neighbour is read from the unchanged text, so the result doesn't depend on units already
    // mapped.
    if (i == 0 || !IsAlphaW(text[i - 1]))
      out[i] = UpperUnit(text[i]);
    else if (lowerRest)
      out[i] = LowerUnit(text[i]);
  }
  CStringW result(*this);
  if (out != text) result.AssignChars(out.data(), uint32_t(out.size()));
  return result;
}

CStringW CStringWBase::ToIdentifier(bool allUpperCase) const {
  // Capitals are set while the blanks still mark the word starts: "net total" becomes "Net Total",
  // then "NetTotal".
  CStringW word = TitleCase(false);
  if (allUpperCase) word.MakeUpper();
  word.TrimCharBoth(u' ');
  word.RemoveChar(u' ');

  const char16_t fill = IdentifierFillChar();
  static constexpr std::u16string_view kPunctuation = u".,;:/\\#!?*+{}[]()'\"^~-<>&$%\u00AC|\u00A6\u00A7\u00B0@";
  std::u16string id(word.View());
  for (char16_t& u : id)
    if (kPunctuation.find(u) != std::u16string_view::npos) u = fill;

  while (!id.empty() && id.back() == fill) id.pop_back();
  const std::u16string twice{fill, fill};
  // The search resumes at the same place after each erase, so longer runs shrink to one fill unit:
  // "a___b", "a__b", "a_b" if the fill is "_".
  for (size_t at = id.find(twice); at != std::u16string::npos; at = id.find(twice, at)) id.erase(at, 1);
  size_t lead = 0;
  while (lead < id.size() && !IsAlnumW(id[lead]) && id[lead] != fill) ++lead;
  // A leading fill unit or digit stays; the result may be empty.
  id.erase(0, lead);

  CStringW result;
  result.AssignChars(id.data(), uint32_t(id.size()));
  return result;
}
