#include "document/TipoDato.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/DateUtil.h"
#include "foundation/LocaleInfo.h"
#include "shell/StringIds.h"

namespace {

// Longest number text a cell keeps: 27 units with decimals, 28 without, one
// more for the minus sign of a negative value.
constexpr uint32_t kMaxNumberTextWithDecimals = 27;
constexpr uint32_t kMaxNumberTextWithoutDecimals = 28;

// How many "m" (thousands) a typed number may carry.
constexpr int kMaxThousandsMarks = 11;

constexpr uint32_t kTimeDigits = 9;

bool AllDigits(std::u16string_view text) {
  for (char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return false;
  }
  return true;
}

int TwoDigits(std::u16string_view text, size_t at) {
  return (text[at] - u'0') * 10 + (text[at + 1] - u'0');
}

// The stored form of an amount typed in the plain form that needs no
// rounding: an optional "-", integer digits without a leading zero (a lone
// "0" apart), and with decimals > 0 an optional "." and at most that many
// digits. The text becomes its stored form in place: the decimals padded
// with zeros, as the Decimal path formats it. False, with the text as it
// was, for anything else (zero, "+", blanks, exponents, leading zeros, more
// decimals than the type keeps, a text longer than `limit`): the Decimal
// path decides those.
bool PlainAmountText(CStringWBase& stored, int decimals, uint32_t limit) {
  const std::u16string_view text = stored.View();
  size_t at = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (negative) ++at;
  const size_t integerStart = at;
  bool nonZero = false;
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') nonZero |= text[at++] != u'0';
  const size_t integerDigits = at - integerStart;
  if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == u'0')) return false;
  size_t fractionDigits = 0;
  if (at < text.size()) {
    if (text[at] != u'.' || decimals <= 0) return false;
    ++at;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
      nonZero |= text[at++] != u'0';
      ++fractionDigits;
    }
    if (at != text.size() || fractionDigits == 0) return false;
  }
  if (!nonZero) return false;
  const size_t wanted = decimals > 0 ? static_cast<size_t>(decimals) : 0;
  if (fractionDigits > wanted) return false;
  const size_t length = (negative ? 1 : 0) + integerDigits + (wanted > 0 ? 1 + wanted : 0);
  if (length > limit) return false;
  const size_t typed = text.size();
  if (length == typed) return true;  // already in the stored form
  // Padded in place: zeros to the full length, the point first when no
  // decimal was typed.
  if (!stored.SetLength(static_cast<uint32_t>(length), u'0')) return false;
  if (fractionDigits == 0) stored.GetWritableBuffer()[typed] = u'.';
  return true;
}

CStringW ResText(unsigned id, unsigned language) {
  return language == 0 ? GetResString(id) : GetResStringLang(id, language);
}

}  // namespace

TipoDato::TipoDato(int typeCode)
    : m_type(typeCode), m_maxLength(typeCode == kCheckBox ? kCheckBoxMaxLength : kDefaultMaxLength) {}

DecimalFormat TipoDato::GetDecimalFormat() const {
  DecimalFormat format;
  format.Set(m_decimals, m_rounding);
  return format;
}

// --- Validate ---

int TipoDato::Validate(CStringWBase& text) const {
  if (text.IsEmpty()) return kOk;
  switch (m_type) {
    case kText:
      return ValidateText(text);
    case kNumber:
    case kAmount:
      return ValidateNumber(text);
    case kDate:
      return IsValidDateText(text) ? kOk : kErrInvalidDate;
    case kTime:
      return ValidateTime(text);
    case kCheckBox:
      text.TrimChar(true, u' ');
      text.TrimChar(true, u'0');
      if (text.HasText()) text.Assign(u"1");
      return kOk;
    default:
      return kErrUnknownType;
  }
}

int TipoDato::ValidateText(CStringWBase& text) const {
  const int limit = m_maxLength > 0 ? m_maxLength : kUnlimitedLength;
  if (text.GetLength() > static_cast<uint32_t>(limit)) text.Truncate(static_cast<uint32_t>(limit));
  // A short text is taken as it is: no case change, no range check.
  if (text.GetLength() < static_cast<uint32_t>(m_minLength > 0 ? m_minLength : 0)) return kOk;
  if (m_upperCase) text.MakeUpper();
  if (m_minValue.HasText() && m_minValue.Compare(text, true) > 0) return kErrBelowMinimum;
  if (m_maxValue.HasText() && m_maxValue.Compare(text, true) < 0) return kErrAboveMaximum;
  return kOk;
}

int TipoDato::ValidateNumber(CStringWBase& text) const {
  if (m_minValue.IsEmpty() && m_maxValue.IsEmpty()) {
    uint32_t limit = m_decimals > 0 ? kMaxNumberTextWithDecimals : kMaxNumberTextWithoutDecimals;
    if (text.GetLength() > 0 && text.GetAt(0) == u'-') ++limit;
    if (PlainAmountText(text, m_decimals, limit)) return kOk;
  }
  const Decimal value = text.ToDecimal();
  // Text that is not a number would otherwise be stored as an empty cell
  // without a word to the user.
  if (value.IsSpecial()) return kErrNotNumeric;
  // Zero is the empty value: never range-checked.
  if (value.IsZero()) {
    text.Empty();
    return kOk;
  }
  const bool negative = value.Sign() < 0;
  if (m_minValue.HasText() && DecimalLess(value, m_minValue.ToDecimal())) return kErrBelowMinimum;
  if (m_maxValue.HasText() && DecimalLess(m_maxValue.ToDecimal(), value)) return kErrAboveMaximum;

  const int outOfRange = negative ? kErrBelowMinimum : kErrAboveMaximum;
  // A value that needs more than 34 digits at the type's decimals cannot be
  // written at all; it is as much out of range as an over-long text.
  if (value.Rescaled(m_decimals, m_rounding).IsNaN()) return outOfRange;
  CStringW formatted;
  formatted.SetDecimal(value, m_decimals, m_rounding, false);
  uint32_t limit = m_decimals > 0 ? kMaxNumberTextWithDecimals : kMaxNumberTextWithoutDecimals;
  if (negative) ++limit;
  if (formatted.GetLength() > limit) return outOfRange;
  text.Assign(formatted);
  return kOk;
}

int TipoDato::ValidateTime(CStringWBase& text) const {
  if (text.ToInt() == 0) {
    text.Empty();
    return kOk;
  }
  // Only the nine-digit form can be stored; anything else would show and
  // sort as a wrong time.
  const std::u16string_view units = text.View();
  if (units.size() != kTimeDigits || !AllDigits(units)) return kErrInvalidTime;
  const int hours = TwoDigits(units, 0);
  const int minutes = TwoDigits(units, 2);
  const int seconds = TwoDigits(units, 4);
  const bool restZero = units.substr(2) == u"0000000";
  if (hours > 24 || minutes > 59 || seconds > 59) return kErrInvalidTime;
  if (hours == 24 && !restZero) return kErrInvalidTime;
  return kOk;
}

// --- Input ---

bool TipoDato::NormalizeInput(CStringWBase& text) const {
  if (text.IsEmpty() || text.GetAt(0) == u'=') return true;
  switch (m_type) {
    case kText:
      // A text keeps its line breaks (a cell of several lines).
      text.RemoveControlCharsButLineFeeds();
      return true;
    case kNumber:
    case kAmount: {
      const CStringW mark(u"m");
      const CStringW thousand(u"000");
      for (int i = 0; i < kMaxThousandsMarks && text.ReplaceFirst(mark, thousand); ++i) {
      }
      // A thousands mark that does not group three digits refuses the text.
      return text.RemoveThousands();
    }
    case kDate:
      return text.ParseDate(CStringW());
    case kTime:
      return text.NormaliseTime();
    case kCheckBox:
      return true;
    default:
      return false;
  }
}

bool TipoDato::Strip(CStringWBase& text) const {
  if (text.IsEmpty()) return true;
  switch (m_type) {
    case kText:
      text.RemoveControlCharsButLineFeeds();
      return true;
    case kNumber:
    case kAmount:
      text.TruncateNumber();
      return true;
    case kDate:
      text.KeepDateDigits();
      return true;
    case kTime:
      text.KeepTimeDigits();
      return true;
    case kCheckBox:
      return true;
    default:
      return false;
  }
}

bool TipoDato::Clean(CStringWBase& text) const {
  if (text.IsEmpty()) return true;
  if (m_type == kTime) return text.NormaliseTime();
  return Strip(text);
}

// --- Output ---

bool TipoDato::FormatForDisplay(const CStringWBase& value, const CStringW& pattern, unsigned language,
                                CStringWBase& output) const {
  if (m_type == kAmount && pattern.IsEmpty() && !value.IsEmpty()) {
    // FormatWithPattern's answer to no pattern, written at once.
    output.AssignWithThousands(value.View());
    return true;
  }
  output.Assign(value);
  if (value.IsEmpty()) return false;
  switch (m_type) {
    case kNumber:
      output.FormatWithPatternPlain(pattern, 0, m_rounding);
      return true;
    case kAmount:
      output.FormatWithPattern(pattern, 0, m_rounding);
      return true;
    case kDate:
      if (output.FormatDate(pattern, language)) return true;
      output.Assign(value);  // not a date: shown as stored
      return false;
    case kTime:
      return output.FormatTime(pattern);
    case kCheckBox:
      output.Assign(ResText(kYesTextId, language));
      return true;
    default:
      return false;
  }
}

bool TipoDato::FormatForEditing(CStringWBase& text, unsigned language) const {
  if (text.IsEmpty()) return true;
  switch (m_type) {
    case kText:
      return true;
    case kNumber:
    case kAmount:
      text.DotToLocaleDecimal();
      return true;
    case kDate: {
      const CStringW stored(text);
      if (text.FormatDateLocaleLongYear()) return true;
      text.Assign(stored);  // not a date: edited as stored
      return false;
    }
    case kTime: {
      const std::u16string_view units = text.View();
      const bool withMilliseconds = units.size() > 6 && units.substr(6).find_first_not_of(u'0') != std::u16string_view::npos;
      return text.FormatTime(CStringW(withMilliseconds ? u"hh:mm:ss:iii" : u"hh:mm:ss"));
    }
    case kCheckBox:
      text.Assign(ResText(kYesTextId, language));
      return true;
    default:
      return false;
  }
}

bool TipoDato::FormatIso(CStringWBase& text) const {
  if (text.IsEmpty()) return false;
  switch (m_type) {
    case kDate: {
      const CStringW stored(text);
      if (text.FormatDateIso()) return true;
      text.Assign(stored);
      return false;
    }
    case kTime:
      return text.FormatTime(CStringW(u"hh:mm:ss.iii"));
    case kText:
    case kNumber:
    case kAmount:
    case kCheckBox:
      return true;
    default:
      return false;
  }
}

unsigned TipoDato::GetTableErrorMessageId(int code) {
  switch (code) {
    case kErrUnknownType: return 3027;
    case kErrRowInUse: return 3028;
    case kErrFieldNotFound: return 3029;
    case kErrBelowMinimum: return 3023;
    case kErrAboveMaximum: return 3022;
    case kErrInvalidDate: return 3024;
    case kErrNotNumeric: return 3026;
    case kErrInvalidTime: return 3025;
    case kErrRowTooLong: return 3030;
    case kErrTooManyDecimals: return StringIds::kMsgTypedDecimals;
    case kErrNumberMark: return StringIds::kMsgNumberMark;
    default: return 3010;
  }
}

CStringW TipoDato::TypedNumberRefusal(const CStringWBase& typed) {
  return CStringW(u"\"") + typed + CStringW(u"\" ") + GetTableErrorText(StringIds::kMsgNumberMark);
}

CStringW TipoDato::GetTableErrorText(unsigned messageId) {
  CStringW text = GetResString(messageId);
  if (messageId == StringIds::kMsgNumberMark) {
    const LocaleInfo* locale = GetAppLocaleInfo();
    const char16_t decimal = locale != nullptr && locale->GetDecimalSeparator() != 0 ? locale->GetDecimalSeparator() : u'.';
    text.ReplaceAll(CStringW(u"@1"), CStringW(std::u16string(1, decimal).c_str()));
  }
  return text;
}
