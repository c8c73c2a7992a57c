// Number and amount texts of CStringWBase: computing with, formatting and
// cleaning texts that hold numbers in the fixed form ("-", digits, ".").

#include <algorithm>
#include <climits>
#include <cstddef>
#include <clocale>
#include <cstdlib>
#include <iterator>
#include <locale.h>
#include <string>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"
#include "foundation/LocaleInfo.h"

namespace {

// The separators used for display and input. Without a LocaleInfo the
// thousands separator is "'" and the decimal separator ".". A locale without a
// thousands separator gives 0 (no separator is inserted).
struct NumberSeparators {
  char16_t thousands;
  char16_t decimal;
  bool fromLocale;
};

NumberSeparators CurrentSeparators() {
  const LocaleInfo* info = GetAppLocaleInfo();
  if (info == nullptr) return {u'\'', u'.', false};
  return {info->GetThousandsSeparator(), info->GetDecimalSeparator(), true};
}

void AssignText(CStringWBase& target, const std::u16string& text) {
  if (text.empty()) {
    target.Empty();
  } else {
    target.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  }
}

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

bool IsAsciiDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

bool IsCSpace(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

// Punctuation as the C library classes it: ASCII punctuation, and for other
// units the punctuation and symbol blocks of Unicode that numbers meet.
bool IsPunctuationUnit(char16_t u) {
  if (u < 0x80) {
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
           (u >= 0x7B && u <= 0x7E);
  }
  return (u >= 0x00A1 && u <= 0x00BF) || u == 0x00D7 || u == 0x00F7 || u == 0x066B || u == 0x066C ||
         (u >= 0x2010 && u <= 0x205E) || (u >= 0x20A0 && u <= 0x20CF) || (u >= 0x3001 && u <= 0x3003) ||
         (u >= 0x3008 && u <= 0x3011) || (u >= 0xFF01 && u <= 0xFF0F) || (u >= 0xFF1A && u <= 0xFF20) ||
         (u >= 0xFF3B && u <= 0xFF40) || (u >= 0xFF5B && u <= 0xFF65);
}

// Signs, currency and math symbols among the punctuation above: never a
// decimal point ("$12" must not become 0.12, nor "+5" 0.5).
bool IsSymbolUnit(char16_t u) {
  switch (u) {
    case u'$': case u'+': case u'<': case u'=': case u'>': case u'^': case u'`': case u'|': case u'~':
    case 0x00A2: case 0x00A3: case 0x00A4: case 0x00A5: case 0x00A6: case 0x00A8: case 0x00A9:
    case 0x00AC: case 0x00AE: case 0x00AF: case 0x00B0: case 0x00B1: case 0x00B4: case 0x00B8:
    case 0x00D7: case 0x00F7: case 0x2044: case 0x2052:
    case 0xFF04: case 0xFF0B: case 0xFF1C: case 0xFF1D: case 0xFF1E: case 0xFF3E: case 0xFF40:
    case 0xFF5C: case 0xFF5E:
      return true;
    default:
      return u >= 0x20A0 && u <= 0x20CF;  // currency signs
  }
}

// The C library's integer conversion: blanks, an optional sign, digits; the
// value is limited to the int32 range.
int32_t CInt(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > int64_t{INT32_MAX} + 1) break;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The C library's double conversion in the "C" locale ("." as the point
// whatever locale the process runs in).
double CDouble(std::u16string_view text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t unit : text) {
    if (unit == 0 || unit > 0x7F) break;
    bytes += static_cast<char>(unit);
  }
  return strtod_l(bytes.c_str(), nullptr, cLocale);
}

// Finds the sample of a pattern: "#." (else "0.") and the zeros right after it.
bool FindPatternSample(std::u16string_view pattern, size_t& start, size_t& length, int& decimals) {
  start = pattern.find(u"#.");
  if (start == std::u16string_view::npos) start = pattern.find(u"0.");
  if (start == std::u16string_view::npos) return false;
  size_t end = start + 2;
  while (end < pattern.size() && pattern[end] == u'0') ++end;
  length = end - start;
  decimals = static_cast<int>(length - 2);
  return true;
}

}  // namespace

Decimal CStringWBase::ToDecimal() const { return Decimal::FromText(*this); }

int32_t CStringWBase::ToInt() const { return IsEmpty() ? 0 : CInt(View()); }

int32_t CStringWBase::ToInt(std::u16string_view units) { return units.empty() ? 0 : CInt(units); }

double CStringWBase::ToDouble() const { return IsEmpty() ? 0.0 : CDouble(View()); }

void CStringWBase::SetInt(int32_t value, bool showZero) {
  if (value == 0 && !showZero) {
    Empty();
    return;
  }
  AssignText(*this, Widen(std::to_string(value)));
}

void CStringWBase::SetDecimal(const Decimal& value, int decimals, int rounding, bool showZero) {
  AssignText(*this, Widen(value.FormatAscii(decimals, rounding, showZero)));
}

void CStringWBase::SetDecimal(const Decimal& value, const DecimalFormat& format, bool showZero) {
  SetDecimal(value, format.decimals, format.rounding, showZero);
}

void CStringWBase::SetDouble(double value, int decimals, int rounding, bool showZero) {
  SetDecimal(Decimal::FromDouble(value), decimals, rounding, showZero);
}

void CStringWBase::SetDecimalMinUnit(const Decimal& value, int decimals, int rounding,
                                     const CStringWBase& minUnit, bool showZero) {
  Decimal rounded = value;
  const Decimal unit = minUnit.ToDecimal();
  if (minUnit.HasText() && DecimalLess(Decimal(), unit)) {
    // Whole number of units, rounded as asked, times the unit.
    const CStringW units = DecimalQuotient(value, unit).Format(0, rounding, false);
    rounded = DecimalProduct(units.ToDecimal(), unit);
  }
  SetDecimal(rounded, decimals, rounding, showZero);
}

bool CStringWBase::AddSubtractNumber(const CStringWBase& other, int decimals, int rounding, int kind) {
  switch (kind) {
    case 0:
      Assign(other);
      return true;
    case 3:
      Empty();
      return true;
    case 1:
    case 2: {
      Decimal result = ToDecimal();
      if (kind == 1) {
        result.Add(other.ToDecimal());
      } else {
        result.Subtract(other.ToDecimal());
      }
      if (result.IsZero()) {
        Empty();
      } else {
        SetDecimal(result, decimals, rounding, false);
      }
      return true;
    }
    default:
      SetDecimal(ToDecimal(), decimals, rounding, false);
      return true;
  }
}

bool CStringWBase::AddNumber(const CStringWBase& other, int decimals, int rounding) {
  return AddSubtractNumber(other, decimals, rounding, 1);
}

bool CStringWBase::SubtractNumber(const CStringWBase& other, int decimals, int rounding) {
  return AddSubtractNumber(other, decimals, rounding, 2);
}

bool CStringWBase::ReadTypedHundredthsCm(int32_t& hundredths) const {
  const auto blank = [](char16_t unit) { return unit == u' ' || unit == 0x00A0 || unit == 0x202F || unit == 0x2009; };
  std::u16string_view view = View();
  while (!view.empty() && blank(view.back())) view.remove_suffix(1);
  const size_t size = view.size();
  const auto letter = [&view](size_t back, char16_t lower) {
    return view[view.size() - back] == lower || view[view.size() - back] == lower - (u'a' - u'A');
  };
  if (size >= 2 && letter(2, u'c') && letter(1, u'm')) {
    view.remove_suffix(2);
    while (!view.empty() && blank(view.back())) view.remove_suffix(1);
    while (!view.empty() && blank(view.front())) view.remove_prefix(1);
    // A unit without a number is no length.
    if (view.empty()) return false;
  }
  CStringW number(std::u16string(view).c_str());
  if (!number.RemoveThousands()) return false;
  if (number.IsEmpty()) {
    hundredths = 0;
    return true;
  }
  Decimal value = Decimal::FromText(number);
  if (value.IsSpecial()) return false;
  value.Multiply(Decimal::FromInt(100));
  value.Rescale(0, RoundBanking);
  if (value.IsSpecial() || value < Decimal::FromInt(INT32_MIN) || Decimal::FromInt(INT32_MAX) < value) return false;
  hundredths = value.ToInt();
  return true;
}

void CStringWBase::SetHundredthsCm(int32_t hundredths) {
  const Decimal value = DecimalQuotient(Decimal::FromInt(hundredths), Decimal::FromInt(100));
  AssignText(*this, Widen(value.FormatAscii(2, RoundBanking, true)));
  DotToLocaleDecimal();
  (void)Append(u" cm");
}

bool CStringWBase::KeepNumberChars() { return KeepOnly(CStringW(u"-.1234567890")); }

// The three edit the text in place (no copy of it made): amounts change
// sign on every posting.
void CStringWBase::ToggleSign() {
  if (IsEmpty()) return;
  if (GetAt(0) == u'-') {
    MakePositive();
  } else {
    InsertChar(u'-', 0);
  }
}

void CStringWBase::MakeNegative() {
  const std::u16string_view view = View();
  const size_t minus = std::min(view.find_first_not_of(u'-'), view.size());
  if (minus == view.size()) {
    Empty();  // only minus signs: no number
  } else if (minus == 0) {
    InsertChar(u'-', 0);
  } else if (minus > 1) {
    DeleteLeft(static_cast<uint32_t>(minus - 1));
  }
}

void CStringWBase::MakePositive() {
  const std::u16string_view view = View();
  const size_t minus = std::min(view.find_first_not_of(u'-'), view.size());
  if (minus == view.size()) {
    Empty();
  } else if (minus > 0) {
    DeleteLeft(static_cast<uint32_t>(minus));
  }
}

void CStringWBase::InsertThousands() {
  // The text given its own text with the marks (AssignWithThousands copies
  // from the view before it writes).
  AssignWithThousands(View());
}

void CStringWBase::AssignWithThousands(std::u16string_view text) {
  if (text.empty()) {
    Empty();
    return;
  }
  // InsertThousands' marks and DotToLocaleDecimal's change of every point,
  // made while the text is copied.
  const NumberSeparators separators = CurrentSeparators();
  const size_t point = text.find(u'.');
  const size_t end = point != std::u16string_view::npos ? point : text.size();
  const bool toDecimal = point != std::u16string_view::npos && separators.fromLocale &&
                         separators.decimal != u'.' && separators.decimal != 0;
  const bool negative = text[0] == u'-';
  const size_t first = negative ? 2 : 1;
  const bool marks = separators.thousands != 0 && end >= first + 3;
  if (!marks && !toDecimal) {
    // Nothing to change (an amount below a thousand without a decimal
    // comma): the string's own whole text (InsertThousands) stays as it is,
    // its block neither copied nor made its own.
    if (text.data() != GetRawBuffer() || text.size() != GetLength()) {
      AssignChars(text.data(), static_cast<uint32_t>(text.size()));
    }
    return;
  }
  const size_t size = text.size() + (marks ? (end - first) / 3 : 0);
  char16_t local[64];
  std::u16string heap;
  char16_t* written = local;
  if (size > std::size(local)) {
    heap.resize(size);
    written = heap.data();
  }
  // The units before the point hold no point; a point changes only after it.
  size_t count = 0;
  size_t at = 0;
  if (marks) {
    // A mark before every third unit counted back from the point, not
    // before the first unit nor right after a minus sign.
    for (; at < first; ++at) written[count++] = text[at];
    for (const size_t group = first + (end - first) % 3; at < group; ++at) written[count++] = text[at];
    while (at < end) {
      written[count++] = separators.thousands;
      written[count++] = text[at];
      written[count++] = text[at + 1];
      written[count++] = text[at + 2];
      at += 3;
    }
  } else {
    for (; at < end; ++at) written[count++] = text[at];
  }
  for (; at < text.size(); ++at) {
    const char16_t unit = text[at];
    written[count++] = toDecimal && unit == u'.' ? separators.decimal : unit;
  }
  AssignChars(written, static_cast<uint32_t>(count));
}

void CStringWBase::DotToLocaleDecimal() {
  const NumberSeparators separators = CurrentSeparators();
  if (!separators.fromLocale || separators.decimal == u'.' || separators.decimal == 0) return;
  std::u16string text(View());
  bool changed = false;
  for (char16_t& unit : text) {
    if (unit == u'.') {
      unit = separators.decimal;
      changed = true;
    }
  }
  if (changed) AssignText(*this, text);
}

namespace {

void FormatWithPatternImpl(CStringWBase& self, const CStringWBase& pattern, int rounding, bool thousands) {
  if (pattern.IsEmpty()) {
    if (thousands) {
      self.InsertThousands();
    } else {
      self.DotToLocaleDecimal();
    }
    return;
  }
  const std::u16string_view patternText = pattern.View();
  size_t start = 0;
  size_t length = 0;
  int decimals = 0;
  if (!FindPatternSample(patternText, start, length, decimals)) return;
  CStringW number;
  number.SetDecimal(self.ToDecimal(), decimals, rounding, false);
  if (thousands) {
    number.InsertThousands();
  } else {
    number.DotToLocaleDecimal();
  }
  std::u16string text(patternText);
  text.replace(start, length, number.View());
  AssignText(self, text);
}

}  // namespace

void CStringWBase::FormatWithPattern(const CStringWBase& pattern, int /*unused*/, int rounding) {
  FormatWithPatternImpl(*this, pattern, rounding, true);
}

void CStringWBase::FormatWithPatternPlain(const CStringWBase& pattern, int /*unused*/, int rounding) {
  FormatWithPatternImpl(*this, pattern, rounding, false);
}

namespace {

bool IsBlankMark(char16_t unit) { return unit == u' ' || unit == 0x00A0 || unit == 0x202F; }

}  // namespace

bool IsPlainNumberText(std::u16string_view text) {
  size_t at = 0;
  if (at < text.size() && text[at] == u'-') ++at;
  size_t digits = 0;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (IsAsciiDigit(unit)) {
      ++digits;
    } else if (unit == u'.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits > 0;
}

bool ReadFileNumberText(std::u16string_view text, CStringW& plain) {
  const size_t comma = text.find(u',');
  if (comma == std::u16string_view::npos) {
    if (!IsPlainNumberText(text)) return false;
    plain = CStringW(std::u16string(text).c_str());
    return true;
  }
  std::u16string withPoint(text);
  withPoint[comma] = u'.';
  // A comma with a point anywhere, or a second comma, is a thousands mark.
  if (!IsPlainNumberText(withPoint)) return false;
  plain = CStringW(withPoint.c_str());
  return true;
}

namespace {

// Marks that part the digits of a whole part in groups of three in any
// locale: blanks and apostrophes are the decimal mark of none, so they
// never change what a number means.
bool IsNeutralGroupMark(char16_t unit) {
  return IsBlankMark(unit) || unit == 0x2009 || unit == u'\'' || unit == 0x2019;
}

}  // namespace

// The one reading of a number typed or pasted (or read from a text import
// as typed): the locale's decimal mark is the only decimal mark, and a mark
// between digits before it is the locale's grouping mark or a blank or an
// apostrophe, each between groups of three digits. Anything else (in
// particular the other of "." and ",", which is a decimal mark elsewhere)
// refuses the text: a number is never read with a meaning other than the
// one the user's settings give it.
bool CStringWBase::RemoveThousands() {
  const NumberSeparators separators = CurrentSeparators();
  const char16_t decimal = separators.decimal != 0 ? separators.decimal : u'.';
  const char16_t group = separators.thousands != decimal ? separators.thousands : 0;
  CStringW converted(*this);
  converted.ConvertFullWidth(decimal);
  std::u16string_view view = converted.View();
  // Blanks around the number are no marks, also where the mark is a blank.
  while (!view.empty() && (IsBlankMark(view.front()) || view.front() == 0x2009)) view.remove_prefix(1);
  while (!view.empty() && (IsBlankMark(view.back()) || view.back() == 0x2009)) view.remove_suffix(1);
  if (view.empty()) {
    Empty();
    return true;
  }
  std::u16string number;
  size_t i = 0;
  if (view[i] == u'-') number.push_back(view[i++]);
  const size_t lead = i;
  while (i < view.size() && IsAsciiDigit(view[i])) number.push_back(view[i++]);
  const size_t leadDigits = i - lead;
  char16_t mark = 0;
  const auto isGroupMark = [&](char16_t unit) {
    return unit != decimal && (mark == 0 ? (unit == group && group != 0) || IsNeutralGroupMark(unit) : unit == mark);
  };
  if (leadDigits >= 1 && leadDigits <= 3) {
    while (i < view.size() && isGroupMark(view[i])) {
      for (size_t k = 1; k <= 3; ++k) {
        if (i + k >= view.size() || !IsAsciiDigit(view[i + k])) return false;
      }
      if (i + 4 < view.size() && IsAsciiDigit(view[i + 4])) return false;
      mark = view[i];
      number.append(view.substr(i + 1, 3));
      i += 4;
    }
  }
  if (i < view.size() && view[i] == decimal) {
    number.push_back(u'.');
    ++i;
    while (i < view.size() && IsAsciiDigit(view[i])) number.push_back(view[i++]);
  }
  // The number is read whole or not at all: another mark, a second decimal
  // mark, a sign or a unit after the digits refuses it ("1.2.3", "12 EUR").
  if (i != view.size() || !IsPlainNumberText(number)) return false;
  AssignText(*this, number);
  TruncateNumber();
  return true;
}

void CStringWBase::NormaliseNumberInput() {
  NormaliseNumberMarks();
  TruncateNumber();
}

void CStringWBase::NormaliseNumberMarks() {
  if (IsEmpty()) return;
  const NumberSeparators separators = CurrentSeparators();
  const char16_t decimal = separators.decimal != 0 ? separators.decimal : u'.';
  ConvertFullWidth(decimal);
  std::u16string text(View());
  if (decimal != u'.') std::replace(text.begin(), text.end(), decimal, u'.');

  // One punctuation unit alone is taken as the decimal point ("1,5").
  size_t count = 0;
  size_t lastAt = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit == u' ' || unit == u'-' || unit == u'.' || !IsPunctuationUnit(unit)) continue;
    ++count;
    lastAt = i;
  }
  if (count == 1 && !IsSymbolUnit(text[lastAt])) text[lastAt] = u'.';

  AssignText(*this, text);
}

void CStringWBase::ConvertFullWidth(char16_t decimalUnit) {
  std::u16string text(View());
  bool changed = false;
  for (char16_t& unit : text) {
    char16_t replacement = unit;
    if (unit >= 0xFF10 && unit <= 0xFF19) {
      replacement = static_cast<char16_t>(u'0' + (unit - 0xFF10));
    } else if (unit == 0xFF0D) {
      replacement = u'-';
    } else if ((unit == 0xFF0E || unit == 0x3002) && decimalUnit != 0) {
      replacement = decimalUnit;
    }
    if (replacement != unit) {
      unit = replacement;
      changed = true;
    }
  }
  if (changed) AssignText(*this, text);
}

void CStringWBase::TruncateNumber() {
  std::u16string_view text = View();
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) {
    if (!text.empty()) Empty();
    return;
  }
  text = text.substr(first, text.find_last_not_of(u' ') - first + 1);
  bool seenPoint = false;
  size_t end = 0;
  for (; end < text.size(); ++end) {
    const char16_t unit = text[end];
    if (IsAsciiDigit(unit) || (unit == u'-' && end == 0)) continue;
    if (unit == u'.' && !seenPoint) {
      seenPoint = true;
      continue;
    }
    break;
  }
  if (end != GetLength()) AssignText(*this, std::u16string(text.substr(0, end)));
}
