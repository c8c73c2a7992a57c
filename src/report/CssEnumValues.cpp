/*
 * Maps CSS keywords to small numbers through one constant table per property. Display,
 * text-decoration, overflow and break go through ParseWithDefault, where any text that is not null
 * sets the value; the others reset and become set only when FindKeyword finds the text. The
 * classes' own tests compare with the numbers in these tables, so the two must change together.
 */
#include "report/CssEnumValues.h"

#include <string_view>

namespace Report {

namespace {

// Values must not be negative, since FindKeyword returns -1 for a text it does not know.
struct Keyword {
  std::u16string_view text;
  int value;
};

// The value of the keyword, or -1 when the text is none of them.
template <size_t N>
int FindKeyword(const Keyword (&keywords)[N], const char16_t* text) {
  // A string view cannot be built from null, so this test has to come first.
  if (text == nullptr) return -1;
  const std::u16string_view t(text);
  for (const Keyword& k : keywords) {
    if (k.text == t) return k.value;
  }
  return -1;
}

// Values that know "inherit" and read an unknown text as their default: the
// base parse sets the flags, then a keyword gives the value.
template <size_t N>
int ParseWithDefault(CssBaseValue& value, const Keyword (&keywords)[N], const char16_t* text,
                     int unknown) {
  // The qualified name matters: a plain Parse would call the derived override that called this
  // function, without end. The base parse still runs the derived Reset, which is virtual.
  value.CssBaseValue::Parse(text);
  if (text == nullptr || value.IsInherit()) return unknown;
  const int found = FindKeyword(keywords, text);
  // For display, "table" returns 1, the same as "block", with the set flag on.
  return found < 0 ? unknown : found;
}

constexpr Keyword kDisplay[] = {{u"none", 0}, {u"block", 1}, {u"inline", 2}};
constexpr Keyword kDecoration[] = {{u"none", 0},
                                   {u"underline", 1},
                                   {u"double-underline", 2},
                                   {u"double-strong-underline", 3}};
constexpr Keyword kFontStyle[] = {{u"normal", 0}, {u"italic", 1}};
constexpr Keyword kFontWeight[] = {{u"normal", 0}, {u"bold", 1}};
constexpr Keyword kAlign[] = {{u"left", 1}, {u"right", 2}, {u"center", 3}};
constexpr Keyword kVAlign[] = {
    {u"top", 1}, {u"bottom", 2}, {u"middle", 3}, {u"baseline", 4}, {u"baseline-lower", 5}};
constexpr Keyword kOverflow[] = {{u"hidden", 1}, {u"shrink", 2}, {u"visible", 3}};
constexpr Keyword kBreak[] = {{u"auto", 0}, {u"always", 1}, {u"never", 2}, {u"anywhere", 3}};
constexpr Keyword kBorderStyle[] = {
    {u"solid", 1}, {u"dashed", 2}, {u"dotted", 3}, {u"double", 4}, {u"double-strong", 5}};

}  // namespace

void CssDisplay::Reset() {
  CssBaseValue::Reset();
  m_value = 1;
}
// The result is stored after the Reset inside the call, so for "none" the value goes to 1 and then
// to 0.
void CssDisplay::Parse(const char16_t* text) { m_value = ParseWithDefault(*this, kDisplay, text, 1); }

void CssTextDecoration::Reset() {
  CssBaseValue::Reset();
  m_value = 0;
}
void CssTextDecoration::Parse(const char16_t* text) {
  m_value = ParseWithDefault(*this, kDecoration, text, 0);
}

void CssOverflow::Reset() {
  CssBaseValue::Reset();
  m_value = 0;
}
void CssOverflow::Parse(const char16_t* text) { m_value = ParseWithDefault(*this, kOverflow, text, 0); }

void CssBreak::Reset() {
  CssBaseValue::Reset();
  m_value = 0;
}
void CssBreak::Parse(const char16_t* text) { m_value = ParseWithDefault(*this, kBreak, text, 0); }

// The classes below do not look at "inherit": a keyword sets them, anything
// else leaves them unset.

void CssFontStyle::Reset() {
  CssBaseValue::Reset();
  m_value = 0;
}
void CssFontStyle::Parse(const char16_t* text) {
  // Drops an earlier result: an unknown text parsed after "italic" ends unset with value 0.
  Reset();
  const int found = FindKeyword(kFontStyle, text);
  if (found < 0) return;
  m_set = true;
  // "normal" is 0 as well, so only the set flag tells it from an unset value.
  m_value = found;
}

void CssFontWeigth::Reset() {
  CssBaseValue::Reset();
  m_value = 0;
}
void CssFontWeigth::Parse(const char16_t* text) {
  Reset();
  const int found = FindKeyword(kFontWeight, text);
  if (found < 0) return;
  m_set = true;
  m_value = found;
}

void CssAlign::Reset() {
  CssBaseValue::Reset();
  m_value = 0;
}
// The keywords start at 1, so 0 can only mean that no alignment was given.
void CssAlign::Parse(const char16_t* text) {
  Reset();
  const int found = FindKeyword(kAlign, text);
  if (found < 0) return;
  m_set = true;
  m_value = found;
}

void CssVAlign::Reset() {
  CssBaseValue::Reset();
  m_value = 0;
}
void CssVAlign::Parse(const char16_t* text) {
  // Needed because the tests of this class read the value alone: after an unknown text it must be
  // 0, which matches none of them.
  Reset();
  const int found = FindKeyword(kVAlign, text);
  if (found < 0) return;
  m_set = true;
  m_value = found;
}

void CssBorderStyle::Parse(const char16_t* text) {
  Reset();
  // Only the flag is kept; which of the styles was found is not stored.
  m_set = FindKeyword(kBorderStyle, text) >= 0;
}

}  // namespace Report
