/*
 * Turns length text into a number and a unit, with keyword lookups in front for border widths and
 * font sizes. Text goes from a class's Parse to the base class, which handles the shared flags,
 * and then to ParseNumber, a small state machine. Absolute units are converted to points at once,
 * while percent and em stay factors until ResolveRelative gets a base.
 */
#include "report/CssLength.h"

#include <string_view>

namespace Report {

namespace {

constexpr float kPointsPerMm = 2.8346457f;
constexpr float kPointsPerInch = 72.0f;

}  // namespace

void CssLength::Reset() {
  CssBaseValue::Reset();
  m_value = 0;
  m_unit = Points;
}

void CssLength::Parse(const char16_t* text) {
  CssBaseValue::Parse(text);  // resets first
  if (text == nullptr || m_inherit) return;
  if (std::u16string_view(text) == u"auto") {
    m_unit = Auto;
    return;
  }
  ParseNumber(text);
}

void CssLength::ParseNumber(const char16_t* text) {
  enum State { IntegerPart, DecimalPart, UnitPart };
  // Blanks before the first digit keep the state, a dot moves on to the decimals, and other
  // characters end the scan. For "12.5mm", 1 and 2 build 12, 5 adds 5 * 0.1, and 'm' stops the
  // loop with 12.5.
  State state = IntegerPart;
  bool digitRead = false;
  float value = 0;
  float scale = 0.1f;
  char16_t unit = 0;
  for (const char16_t* p = text; *p != 0; ++p) {
    const char16_t c = *p;
    if (state != UnitPart && c >= u'0' && c <= u'9') {
      if (state == IntegerPart) {
        value = value * 10 + static_cast<float>(c - u'0');
      } else {
        value += static_cast<float>(c - u'0') * scale;
        scale /= 10;
      }
      digitRead = true;
      continue;
    }
    if (c == u' ') {
      // Leading blanks are skipped; a blank after the number starts the unit.
      if (digitRead) state = UnitPart;
      if (digitRead || state == IntegerPart) continue;
    }
    if (c == u'.' && state == IntegerPart) {
      state = DecimalPart;
      continue;
    }
    // Any other character ends the number and names the unit.
    unit = c;
    break;
  }
  // Covers empty text, a unit without a number, and a leading minus sign, which ends the scan
  // before a digit is seen.
  if (!digitRead) {
    Reset();
    return;
  }
  switch (unit) {
    case u'%':
      m_unit = Percent;
      m_value = value / 100;
      break;
    case u'e':
      m_unit = Em;
      m_value = value;
      break;
    case u'i':
      m_value = value * kPointsPerInch;
      break;
    case u'm':
      m_value = value * kPointsPerMm;
      break;
    default:
      m_value = value;
      break;
  }
  m_set = true;
}

void CssLength::ResolveRelative(float base) {
  if (!m_set || m_unit == Auto) return;
  // Points are left alone, so a second call changes nothing: a stored 0.5 (50%) with base 200
  // becomes 100 points and stays there.
  if (m_unit != Percent && m_unit != Em) return;
  m_value *= base;
  m_unit = Points;
}

void CssBorderWidth::Parse(const char16_t* text) {
  Reset();
  if (text != nullptr) {
    const std::u16string_view t(text);
    // Negative means that no keyword matched; the unit is still Points from Reset.
    float width = -1;
    if (t == u"thin") width = 0.25f;
    else if (t == u"medium") width = 0.5f;
    else if (t == u"thick") width = 1.0f;
    if (width >= 0) {
      m_value = width;
      m_set = true;
      return;
    }
  }
  CssLength::Parse(text);
}

void CssFontSize::Parse(const char16_t* text) {
  Reset();
  if (text == nullptr) return;
  struct Named {
    std::u16string_view text;
    float value;
    int unit;
  };
  static constexpr Named kNamed[] = {
      {u"xx-small", 5, Points}, {u"x-small", 7, Points}, {u"small", 9, Points},
      {u"medium", 11, Points},  {u"large", 13, Points},  {u"x-large", 15, Points},
      {u"xx-large", 17, Points}, {u"smaller", 0.85f, Em}, {u"larger", 1.2f, Em},
  };
  const std::u16string_view t(text);
  for (const Named& n : kNamed) {
    if (n.text == t) {
      m_value = n.value;
      // "smaller" and "larger" stay em here and become points only through ResolveRelative.
      m_unit = n.unit;
      m_set = true;
      return;
    }
  }
  CssLength::Parse(text);
}

}  // namespace Report
