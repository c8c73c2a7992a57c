#include "foundation/WrittenDate.h"

#include <string>

#include "foundation/DateUtil.h"

namespace {

bool IsWrittenDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

bool IsWrittenBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

std::u16string_view TrimWritten(std::u16string_view text) {
  while (!text.empty() && IsWrittenBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWrittenBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Three numbers parted by ".", "-" or "/" (a blank may follow a separator:
// "5. 1. 2026"); false for any other text. separator: the first one.
bool SplitThreeNumbers(std::u16string_view text, std::u16string_view (&fields)[3], char16_t* separator = nullptr) {
  size_t at = 0;
  for (int f = 0; f < 3; ++f) {
    const size_t start = at;
    while (at < text.size() && IsWrittenDigit(text[at])) ++at;
    if (at == start) return false;
    fields[f] = text.substr(start, at - start);
    if (f == 2) break;
    if (at >= text.size() || (text[at] != u'.' && text[at] != u'-' && text[at] != u'/')) return false;
    if (f == 0 && separator != nullptr) *separator = text[at];
    ++at;
    while (at < text.size() && text[at] == u' ') ++at;
  }
  return at == text.size();
}

int SmallNumber(std::u16string_view digits) {
  int value = 0;
  for (char16_t unit : digits) value = value * 10 + (unit - u'0');
  return value;
}

// The day-month order of the user's short date pattern; kMixed when it
// puts the year first (a year-last date then proves its own order or is
// ambiguous).
WrittenDateOrder LocaleOrder() {
  const CStringW pattern = GetLocaleShortDatePattern(true);
  for (char16_t unit : pattern.View()) {
    if (unit == u'd' || unit == u'D') return WrittenDateOrder::kDayFirst;
    if (unit == u'm' || unit == u'M') return WrittenDateOrder::kMonthFirst;
    if (unit == u'y' || unit == u'Y') return WrittenDateOrder::kMixed;
  }
  return WrittenDateOrder::kDayFirst;
}

// Day, month and year texts read with the pattern of their order; false
// when they are no date.
bool ComposeDate(std::u16string_view day, std::u16string_view month, std::u16string_view year, CStringW& date) {
  std::u16string text(day);
  text += u'.';
  text += month;
  text += u'.';
  text += year;
  CStringW read;
  read.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  if (!read.ParseDate(CStringW(u"dd.mm.yyyy"))) return false;
  date = read;
  return true;
}

}  // namespace

void WrittenDateOrderProof::Add(std::u16string_view written) {
  std::u16string_view fields[3];
  if (!SplitThreeNumbers(TrimWritten(written), fields) || fields[0].size() == 4) return;
  // Only a four-digit year at the end makes a witness: "26-03-04" may as
  // well be written year first.
  if (fields[0].size() > 2 || fields[1].size() > 2 || fields[2].size() != 4) return;
  const int first = SmallNumber(fields[0]);
  const int second = SmallNumber(fields[1]);
  if (first > 12 && first <= 31 && second >= 1 && second <= 12) m_dayFirst = true;
  if (second > 12 && second <= 31 && first >= 1 && first <= 12) m_monthFirst = true;
}

WrittenDateOrder WrittenDateOrderProof::Order() const {
  if (m_dayFirst && m_monthFirst) return WrittenDateOrder::kMixed;
  if (m_dayFirst) return WrittenDateOrder::kDayFirst;
  if (m_monthFirst) return WrittenDateOrder::kMonthFirst;
  return WrittenDateOrder::kLocale;
}

WrittenDate WrittenDate::Read(std::u16string_view written, WrittenDateOrder order, WrittenDateSource source) {
  const bool storedDigits = source != WrittenDateSource::kTyped;
  WrittenDate reading;
  const std::u16string_view text = TrimWritten(written);
  if (text.empty()) return reading;
  reading.m_kind = Kind::kRefused;
  bool digitsOnly = true;
  bool allZero = true;
  for (char16_t unit : text) {
    digitsOnly = digitsOnly && IsWrittenDigit(unit);
    allZero = allZero && unit == u'0';
  }
  // Zeros are no date, in any form ("0", "00", "00000000").
  if (allZero) return reading;
  CStringW date;
  date.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  std::u16string_view fields[3];
  char16_t separator = 0;
  const bool three = SplitThreeNumbers(text, fields, &separator);
  // Year first with dashes in any source; with "." or "/" only in a file
  // (typed, the locale's pattern reads them).
  const bool yearFirst = three && fields[0].size() == 4 && (separator == u'-' || source == WrittenDateSource::kImported);
  if (digitsOnly && storedDigits && text.size() == 8) {
    if (!IsValidDateText(date) || date.IsEmpty()) return reading;
  } else if (yearFirst) {
    if (!ComposeDate(fields[2], fields[1], fields[0], date)) return reading;
  } else if (three && fields[0].size() != 4 &&
             !(order == WrittenDateOrder::kLocale && LocaleOrder() == WrittenDateOrder::kMixed)) {
    if (order == WrittenDateOrder::kLocale) order = LocaleOrder();
    bool dayFirst = order == WrittenDateOrder::kDayFirst;
    if (order == WrittenDateOrder::kMixed) {
      const int first = SmallNumber(fields[0].substr(0, 3));
      const int second = SmallNumber(fields[1].substr(0, 3));
      // Only a date that proves its own order (or reads the same both
      // ways) is read; another is ambiguous.
      if (first <= 12 && second <= 12 && first != second) return reading;
      dayFirst = first > 12 || first == second;
    }
    const std::u16string_view day = dayFirst ? fields[0] : fields[1];
    const std::u16string_view month = dayFirst ? fields[1] : fields[0];
    if (!ComposeDate(day, month, fields[2], date)) return reading;
  } else if (!date.ParseDate(CStringW())) {
    // Any other form as the user types a date (also three numbers where the
    // locale writes the year first and nothing proved another order);
    // nothing left of a text that does not read is looked at.
    return reading;
  }
  if (date.GetLength() != 8) return reading;
  reading.m_kind = Kind::kDate;
  reading.m_date = date;
  return reading;
}
