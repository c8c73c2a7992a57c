/*
 * Stores options as one text of entries ended by ";" and finds, replaces or removes them by key.
 * Every lookup upper-cases the key and goes through MatchEntry, which decides whether an entry
 * belongs to the key and in which form. The setters that write a value first call Remove, which
 * answers where the old entry stood, and insert the new one there. Lookups work on views into
 * m_text, so a found value must be copied before the text changes.
 */
#include "reportparams/VariabileFlags.h"

#include <string>
#include <string_view>
#include <vector>

#include "foundation/ListaCStringW.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

// How an entry continues after the key.
enum class Match { kNone, kBare, kValue, kDigits };

// Only the caller's key is upper-cased, never the entry, so an entry written under a lower-case
// key is not found again.
std::u16string UpperKey(const CStringWBase& key) {
  std::u16string upper(key.View());
  for (char16_t& unit : upper) unit = CharUpperW(unit);
  return upper;
}

// With key "G" the entry "G" is bare, "G=3" a value, "G3" digits and "GX=3" no match. An empty key
// matches nothing; otherwise it would be a prefix of every entry.
Match MatchEntry(std::u16string_view entry, std::u16string_view key) {
  if (key.empty() || entry.substr(0, key.size()) != key) return Match::kNone;
  // Must come before the next character is read, which a bare entry does not have.
  if (entry.size() == key.size()) return Match::kBare;
  const char16_t next = entry[key.size()];
  if (next == u'=') return Match::kValue;
  if (next >= u'0' && next <= u'9') return Match::kDigits;
  return Match::kNone;
}

// Called only for entries that start with the key, so keyLength never exceeds the entry's length.
// "G=3" and "G3" both give "3".
std::u16string_view ValueOf(std::u16string_view entry, size_t keyLength) {
  // One "=" separates the key from the value, which may begin with "=" too.
  std::u16string_view value = entry.substr(keyLength);
  if (!value.empty() && value.front() == u'=') value.remove_prefix(1);
  return value;
}

// Calls visit(entry) for each entry of the text (the text after the last
// ";" counts as an entry too) until it answers true.
template <class Visit>
void ForEachEntry(std::u16string_view text, Visit visit) {
  size_t start = 0;
  // "A;B" visits "A" and "B"; "A;" visits only "A", because start then equals the size. An empty
  // entry, as in ";;", is visited but matches no key.
  while (start < text.size()) {
    size_t end = text.find(u';', start);
    if (end == std::u16string_view::npos) end = text.size();
    if (visit(text.substr(start, end - start))) return;
    start = end + 1;
  }
}

// Finds the first entry of an accepted form; without alsoDigits a digit entry is passed over and
// the search goes on. In "G3;G=5;" key "G" gives "3" with digits and "5" without. The value is a
// view into the text, and value and match stay unchanged when nothing is found.
bool FindEntry(std::u16string_view text, std::u16string_view key, bool alsoDigits,
               std::u16string_view& value, Match& match) {
  bool found = false;
  ForEachEntry(text, [&](std::u16string_view entry) {
    const Match m = MatchEntry(entry, key);
    if (m == Match::kNone || (m == Match::kDigits && !alsoDigits)) return false;
    match = m;
    value = m == Match::kBare ? std::u16string_view() : ValueOf(entry, key.size());
    found = true;
    return true;
  });
  return found;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (CharUpperW(a[i]) != CharUpperW(b[i])) return false;
  }
  return true;
}

std::vector<std::u16string> SplitList(std::u16string_view value) {
  std::vector<std::u16string> items;
  size_t start = 0;
  // Empty items are dropped: "a,,b" gives "a" and "b", and an empty value gives no items. Start
  // ends up one past the size, which stops the loop.
  while (start <= value.size()) {
    size_t end = value.find(u',', start);
    if (end == std::u16string_view::npos) end = value.size();
    if (end > start) items.emplace_back(value.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

void ReportRefused(const CStringWBase& key) {
  if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdItemOnly(CStringW(key), StringIds::kOptionValueRefused);
}

CStringW FromU16(std::u16string_view text) {
  CStringW result;
  result.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  return result;
}

}  // namespace

// Removes bare, valued and digit entries alike, so key "G" takes out "G;", "G=3;" and "G3;" in one
// pass.
int VariabileFlags::Remove(const CStringWBase& key) {
  if (m_text.IsEmpty()) return 0;
  std::u16string text(m_text.View());
  if (text.back() != u';') text.push_back(u';');
  const std::u16string upper = UpperKey(key);
  size_t start = 0;
  int lastRemoval = -1;
  while (start < text.size()) {
    const size_t end = text.find(u';', start);  // the text ends with ";"
    if (MatchEntry(std::u16string_view(text).substr(start, end - start), upper) != Match::kNone) {
      // The next entry slides into this place, so start stays. For key "G" in "A;G3;B;" the three
      // characters at 2 go, leaving "A;B;" and the position 2. Later removals lie at or after this
      // position, so the last one is still a valid place to insert in the final text.
      text.erase(start, end - start + 1);
      lastRemoval = static_cast<int>(start);
    } else {
      start = end + 1;
    }
  }
  if (lastRemoval >= 0) m_modified = true;
  // Stored even when nothing matched, because the length answered then counts the ";" that may
  // have been added.
  m_text = FromU16(text);
  return lastRemoval >= 0 ? lastRemoval : static_cast<int>(text.size());
}

void VariabileFlags::Clear() { m_text.Empty(); }

bool VariabileFlags::Has(const CStringWBase& key) const {
  const std::u16string upper = UpperKey(key);
  bool found = false;
  ForEachEntry(m_text.View(), [&](std::u16string_view entry) {
    // A valued or digit entry does not end the search, so "G=3;G;" still answers true.
    found = MatchEntry(entry, upper) == Match::kBare;
    return found;
  });
  return found;
}

bool VariabileFlags::GetValue(const CStringWBase& key, CStringWBase& value) const {
  std::u16string_view found;
  Match match = Match::kNone;
  // On failure the caller's value is left as it was, which lets a caller preset a default.
  if (!FindEntry(m_text.View(), UpperKey(key), false, found, match)) return false;
  value.AssignChars(found.data(), static_cast<uint32_t>(found.size()));
  return true;
}

// A missing key and a bare one both give an empty text; GetValue tells them apart.
CStringW VariabileFlags::GetValueText(const CStringWBase& key) const {
  CStringW value;
  GetValue(key, value);
  return value;
}

bool VariabileFlags::GetIntValue(const CStringWBase& key, int& value) const {
  const std::u16string upper = UpperKey(key);
  std::u16string_view found;
  Match match = Match::kNone;
  // Unlike GetValue this accepts the digit form, so that entries written with withoutEquals read
  // back. A key not found leaves value unchanged.
  if (!FindEntry(m_text.View(), upper, true, found, match)) return false;
  if (match == Match::kDigits) {
    // The digits follow the key directly; find them again in the entry.
    ForEachEntry(m_text.View(), [&](std::u16string_view entry) {
      if (MatchEntry(entry, upper) != Match::kDigits) return false;
      found = entry.substr(upper.size());
      return true;
    });
  }
  value = FromU16(found).ToInt();
  return true;
}

bool VariabileFlags::GetList(const CStringWBase& key, ListaCStringW& items) const {
  std::u16string_view found;
  Match match = Match::kNone;
  if (!FindEntry(m_text.View(), UpperKey(key), false, found, match)) return false;
  for (const std::u16string& item : SplitList(found)) items.Append(FromU16(item));
  return true;
}

bool VariabileFlags::ListAdd(const CStringWBase& key, const CStringWBase& item) {
  const std::u16string_view itemView = item.View();
  // An empty item counts as already there: nothing is stored and the answer is true.
  if (itemView.empty()) return true;
  if (itemView.find_first_of(u";,") != std::u16string_view::npos) {
    ReportRefused(key);
    return false;
  }
  std::u16string_view found;
  Match match = Match::kNone;
  // The result can be ignored: found stays empty for a missing key, and the list then starts with
  // this item.
  FindEntry(m_text.View(), UpperKey(key), false, found, match);
  const std::vector<std::u16string> items = SplitList(found);
  for (const std::u16string& existing : items) {
    if (EqualNoCase(existing, itemView)) return true;
  }
  // Copied because SetValue rewrites m_text, which found points into. Adding "Budget" to
  // "CV=Balance;" gives "CV=Balance,Budget;", while "BALANCE" would have been taken as present
  // above.
  std::u16string list(found);
  if (!list.empty()) list.push_back(u',');
  list.append(itemView);
  const bool stored = SetValue(key, FromU16(list));
  m_modified = true;
  return stored;
}

bool VariabileFlags::ListContains(const CStringWBase& key, const CStringWBase& item) const {
  std::u16string_view found;
  Match match = Match::kNone;
  if (!FindEntry(m_text.View(), UpperKey(key), false, found, match)) return false;
  for (const std::u16string& existing : SplitList(found)) {
    if (EqualNoCase(existing, item.View())) return true;
  }
  return false;
}

void VariabileFlags::ListRemove(const CStringWBase& key, const CStringWBase& item) {
  std::u16string_view found;
  Match match = Match::kNone;
  if (!FindEntry(m_text.View(), UpperKey(key), false, found, match)) return;
  // The remaining items are gathered in a string of their own, as found points into m_text. All
  // items equal without case go: taking "a" from "CV=a,B,A;" leaves "CV=B;".
  std::u16string rest;
  bool removed = false;
  for (const std::u16string& existing : SplitList(found)) {
    if (EqualNoCase(existing, item.View())) {
      removed = true;
      continue;
    }
    if (!rest.empty()) rest.push_back(u',');
    rest.append(existing);
  }
  if (!removed) return;
  if (rest.empty()) {
    Remove(key);
  } else {
    SetValue(key, FromU16(rest));
  }
  m_modified = true;
}

void VariabileFlags::SetText(const CStringWBase& text, bool modified) {
  m_text = text;
  m_modified = modified;
}

void VariabileFlags::SetFlag(const CStringWBase& key, bool on) {
  // Has counts bare entries only. With just "G=3;" in the text, switching "G" off changes nothing
  // and switching it on appends "G;" behind it.
  if (on == Has(key)) return;
  if (!on) {
    Remove(key);
    m_modified = true;
    return;
  }
  // Without the separator a text "A" and the key "G" would run together as "AG".
  if (m_text.HasText() && m_text.GetAt(m_text.GetLength() - 1) != u';') m_text.AppendChar(u';');
  m_text.Append(key);
  m_text.AppendChar(u';');
  m_modified = true;
}

void VariabileFlags::SetIntValue(const CStringWBase& key, int value, bool withoutEquals) {
  const int position = Remove(key);
  // Zero is stored as absence, so GetIntValue answers false for it afterwards.
  if (value == 0) return;
  CStringW entry(key);
  // A digit entry is read only when digits follow the key: a negative value
  // keeps its "=" so that it reads back.
  if (!withoutEquals || value < 0) entry.AppendChar(u'=');
  CStringW number;
  number.SetInt(value, true);
  entry.Append(number);
  entry.AppendChar(u';');
  // Setting 7 without "=" in "A;G3;B;" gives "A;G7;B;". When the key was absent the position is
  // the text's length, and the entry goes to the end.
  m_text.Insert(entry, static_cast<uint32_t>(position));
  m_modified = true;
}

bool VariabileFlags::SetValue(const CStringWBase& key, const CStringWBase& value) {
  // Checked before Remove, so that a refused value leaves the old entry in place.
  if (value.ContainsChar(u';')) {
    ReportRefused(key);
    return false;
  }
  const int position = Remove(key);
  if (value.IsEmpty()) return true;
  CStringW entry(key);
  entry.AppendChar(u'=');
  entry.Append(value);
  entry.AppendChar(u';');
  m_text.Insert(entry, static_cast<uint32_t>(position));
  m_modified = true;
  return true;
}

bool VariabileFlags::TestModified(bool clear) {
  const bool modified = m_modified;
  if (clear) m_modified = false;
  return modified;
}
