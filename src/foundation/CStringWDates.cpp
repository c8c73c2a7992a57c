// Date and time texts and XML texts of CStringWBase.
//
// Dates are "yyyymmdd", times "hhmmssiii". Formatting walks a pattern of
// letter runs; parsing splits typed text into three fields by the pattern's
// order and fills what is missing from the defaults (today). A text that is
// not a date as written (a letter, more fields or digits than the pattern
// holds, a day that does not exist) is refused and left as typed.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"
#include "foundation/DateUtil.h"

namespace {

// String-table ids of the names: base + month (1..12) or base + weekday
// (Monday 1 .. Sunday 7).
constexpr unsigned kShortMonthBase = 1009;
constexpr unsigned kLongMonthBase = 1021;
constexpr unsigned kShortWeekdayBase = 1039;
constexpr unsigned kLongWeekdayBase = 1046;

bool IsDigit(char16_t u) { return u >= u'0' && u <= u'9'; }

// Letters of the alphabets whose locales write dates in figures (Latin,
// Greek, Cyrillic); other characters between the figures are separators.
bool IsLetter(char16_t u) {
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= 0x00C0 && u <= 0x024F && u != 0x00D7 && u != 0x00F7) ||
         (u >= 0x0370 && u <= 0x052F);
}

void AssignU16(CStringWBase& target, const std::u16string& text) {
  target.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
}

void AppendNumber(std::u16string& out, int value, size_t minWidth) {
  if (value < 0) value = 0;
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value > 0);
  if (digits.size() < minWidth) out.append(minWidth - digits.size(), u'0');
  out += digits;
}

void AppendResText(std::u16string& out, unsigned id, unsigned language) {
  const CStringW text = language == 0 ? GetResString(id) : GetResStringLang(id, language);
  out += text.View();
}

// Appends the output of one pattern token. Tokens that are not date runs are
// literals, kept only once something has been output.
void AppendDateToken(std::u16string& out, std::u16string_view token, std::u16string_view date,
                     unsigned language) {
  const int month = (date[4] - u'0') * 10 + (date[5] - u'0');
  const int day = (date[6] - u'0') * 10 + (date[7] - u'0');
  const bool monthHasName = month >= 1 && month <= 12;
  if (token == u"dddd" || token == u"ddd") {
    const int year = (date[0] - u'0') * 1000 + (date[1] - u'0') * 100 + (date[2] - u'0') * 10 +
                     (date[3] - u'0');
    // A day that does not exist has no weekday and so no name.
    const int weekday = GetWeekday(year, month, day);
    if (weekday >= 1)
      AppendResText(out, (token.size() == 4 ? kLongWeekdayBase : kShortWeekdayBase) + weekday,
                    language);
  } else if (token == u"dd") {
    out += date.substr(6, 2);
  } else if (token == u"d") {
    AppendNumber(out, day, 1);
  } else if (token == u"mmmm" || token == u"mmm") {
    if (monthHasName)
      AppendResText(out, (token.size() == 4 ? kLongMonthBase : kShortMonthBase) + month, language);
  } else if (token == u"mm") {
    out += date.substr(4, 2);
  } else if (token == u"m") {
    AppendNumber(out, month, 1);
  } else if (token == u"yyyy") {
    out += date.substr(0, 4);
  } else if (token == u"yy") {
    out += date.substr(2, 2);
  } else if (!out.empty()) {
    out += token;
  }
}

// Field layout of a date pattern reduced to its letters d, m and y.
struct DateLayout {
  int count = 0;            // fields in the typed text, at most 3
  int width[3] = {2, 2, 2};
  char16_t role[3] = {};    // u'd', u'm' or u'y'
};

DateLayout LayoutOf(std::u16string_view letters) {
  DateLayout layout;
  struct Fixed {
    std::u16string_view letters;
    int width[3];
    char16_t role[3];
  };
  static constexpr Fixed kFixed[] = {
      {u"ddmmyy", {2, 2, 2}, {u'd', u'm', u'y'}},
      {u"yymmdd", {2, 2, 2}, {u'y', u'm', u'd'}},
      {u"ddmmyyyy", {2, 2, 4}, {u'd', u'm', u'y'}},
      {u"yyyymmdd", {4, 2, 2}, {u'y', u'm', u'd'}},
  };
  bool fixed = false;
  for (const Fixed& f : kFixed) {
    if (letters == f.letters) {
      layout.count = 3;
      for (int i = 0; i < 3; ++i) {
        layout.width[i] = f.width[i];
        layout.role[i] = f.role[i];
      }
      fixed = true;
      break;
    }
  }
  if (!fixed) {
    // The first three runs of equal letters, in their order.
    size_t i = 0;
    while (i < letters.size() && layout.count < 3) {
      size_t j = i;
      while (j < letters.size() && letters[j] == letters[i]) ++j;
      layout.width[layout.count] = static_cast<int>(j - i);
      layout.role[layout.count] = letters[i];
      ++layout.count;
      i = j;
    }
  }
  for (int i = 0; i < layout.count; ++i) {
    if (layout.width[i] < 2) layout.width[i] = 2;
  }
  if (layout.count == 3 && layout.role[2] == u'y' && layout.width[2] < 4) layout.width[2] = 4;
  return layout;
}

// "yyyy-m-d" with one or two digits for the month and the day: a year-first
// ISO date, whatever the pattern's order.
bool IsIsoDateText(std::u16string_view text, std::u16string& year, std::u16string& month,
                   std::u16string& day) {
  std::u16string parts[3];
  int part = 0;
  for (char16_t u : text) {
    if (u == u'-') {
      if (++part > 2) return false;
    } else if (IsDigit(u)) {
      parts[part].push_back(u);
    } else {
      return false;
    }
  }
  if (part != 2 || parts[0].size() != 4 || parts[1].empty() || parts[1].size() > 2 ||
      parts[2].empty() || parts[2].size() > 2) {
    return false;
  }
  year = parts[0];
  month = parts[1];
  day = parts[2];
  return true;
}

std::u16string OnlyDateLetters(std::u16string_view pattern) {
  std::u16string letters;
  for (char16_t u : pattern) {
    if (u == u'd' || u == u'm' || u == u'y') letters.push_back(u);
  }
  return letters;
}

// Day or month text: two digits, or the default (0: today's) when nothing was
// typed.
std::u16string DayOrMonthPart(std::u16string part, int fallback, int (*today)()) {
  if (part.empty()) {
    AppendNumber(part, fallback != 0 ? fallback : today(), 2);
  } else if (part.size() == 1) {
    part.insert(part.begin(), u'0');
  } else if (part.size() > 2) {
    part.resize(2);
  }
  return part;
}

std::u16string YearPart(std::u16string part, int fallback) {
  if (part.empty()) {
    AppendNumber(part, fallback != 0 ? fallback : CurrentYear(), 4);
    return part;
  }
  if (part.size() == 1) part.insert(part.begin(), u'0');
  if (part.size() == 2) {
    const int currentYear = CurrentYear();
    std::u16string century;
    if (currentYear < 1900 || currentYear > 2099) {
      AppendNumber(century, currentYear / 100, 2);
    } else {
      century = (part[0] - u'0') * 10 + (part[1] - u'0') >= 30 ? u"19" : u"20";
    }
    part.insert(0, century);
  } else if (part.size() > 4) {
    part.resize(4);
  }
  return part;
}

void KeepDigits(CStringWBase& text, size_t wanted) {
  std::u16string digits;
  for (char16_t u : text.View()) {
    if (IsDigit(u)) digits.push_back(u);
  }
  if (digits.size() < wanted) {
    text.Empty();
    return;
  }
  digits.resize(wanted);
  AssignU16(text, digits);
}

// Replaces the first occurrence of `token`; false when it is absent.
bool ReplaceToken(std::u16string& text, std::u16string_view token, std::u16string_view value) {
  const size_t at = text.find(token);
  if (at == std::u16string::npos) return false;
  text.replace(at, token.size(), value);
  return true;
}

std::u16string WithoutLeadingZeros(std::u16string_view part) {
  size_t i = 0;
  while (i + 1 < part.size() && part[i] == u'0') ++i;
  return std::u16string(part.substr(i));
}

CStringW Escape(std::u16string_view text, bool attribute) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t u : text) {
    if (u == 0) break;
    switch (u) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"':
        if (attribute) out += u"&quot;"; else out += u;
        break;
      case u'\'':
        if (attribute) out += u"&apos;"; else out += u;
        break;
      default: out += u;
    }
  }
  CStringW result;
  AssignU16(result, out);
  return result;
}

bool StartsWithNoCase(std::u16string_view text, size_t at, std::u16string_view lowerPrefix) {
  if (at + lowerPrefix.size() > text.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    char16_t u = text[at + i];
    if (u >= u'A' && u <= u'Z') u = static_cast<char16_t>(u - u'A' + u'a');
    if (u != lowerPrefix[i]) return false;
  }
  return true;
}

}  // namespace

// --- Dates ---

bool CStringWBase::FormatDate(const CStringW& pattern, unsigned language) {
  if (IsEmpty()) return true;
  std::u16string_view units = View();
  if (units.size() < 8) {
    Empty();
    return false;
  }
  for (size_t i = 0; i < 8; ++i) {
    if (!IsDigit(units[i])) {
      Empty();
      return false;
    }
  }
  // Read in place: the text changes only once the date is written out.
  const std::u16string_view date = units.substr(0, 8);
  const CStringW localePattern = pattern.IsEmpty() ? GetLocaleShortDatePattern(false) : CStringW();
  const std::u16string_view p = pattern.IsEmpty() ? localePattern.View() : pattern.View();
  // Runs of at most four equal units make a token; a fifth equal unit starts
  // the next one.
  std::u16string out;
  out.reserve(p.size() + 8);
  size_t start = 0;
  while (start < p.size()) {
    size_t end = start + 1;
    while (end < p.size() && p[end] == p[start] && end - start < 4) ++end;
    AppendDateToken(out, p.substr(start, end - start), date, language);
    start = end;
  }
  AssignU16(*this, out);
  return true;
}

bool CStringWBase::FormatDateIso() { return FormatDate(CStringW(u"yyyy-mm-dd"), 0); }

bool CStringWBase::FormatDateLocale() {
  return FormatDate(GetLocaleShortDatePattern(false), 0);
}

bool CStringWBase::FormatDateLocaleLongYear() {
  std::u16string p(GetLocaleShortDatePattern(true).View());
  if (p.find(u"yyyy") == std::u16string::npos) {
    size_t at = 0;
    while ((at = p.find(u"yy", at)) != std::u16string::npos) {
      p.insert(at, u"yy");
      at += 4;
    }
  }
  CStringW widened;
  AssignU16(widened, p);
  return FormatDate(widened, 0);
}

bool CStringWBase::ParseDateEx(const CStringW& pattern, int defaultYear, int defaultMonth,
                               int defaultDay) {
  // Read from a copy: a text that is refused stays as the user wrote it, so
  // the message that refuses it quotes what was typed.
  CStringW work(*this);
  work.ConvertFullWidth(0);
  std::u16string letters = OnlyDateLetters(pattern.View());
  if (pattern.IsEmpty() || letters.empty())
    letters = OnlyDateLetters(GetLocaleShortDatePattern(true).View());
  const DateLayout layout = LayoutOf(letters);

  std::u16string_view typed = work.View();
  while (!typed.empty() && typed.front() == u' ') typed.remove_prefix(1);
  while (!typed.empty() && typed.back() == u' ') typed.remove_suffix(1);
  bool hasSeparator = false;
  for (char16_t u : typed) {
    // A letter is no part of a date written in figures: "5.1.2026abc" or a
    // file name typed into the wrong cell is refused, not read as a date.
    if (IsLetter(u)) return false;
    if (!IsDigit(u)) hasSeparator = true;
  }
  std::u16string fields[3];
  int field = 0;
  size_t at = 0;
  for (; at < typed.size(); ++at) {
    const char16_t u = typed[at];
    if (hasSeparator) {
      if (IsDigit(u)) {
        fields[field].push_back(u);
      } else if (u == u' ' && at > 0 && !IsDigit(typed[at - 1])) {
        // A blank after a separator ("5. 1. 2026") belongs to it.
      } else if (++field >= layout.count) {
        break;
      }
    } else {
      if (static_cast<int>(fields[field].size()) >= layout.width[field] && ++field >= layout.count)
        break;
      fields[field].push_back(u);
    }
  }
  // What follows the last field: nothing, the closing separator ("5.1."),
  // or, after a blank, a time of day ("2.11.1999 12:00"). Anything else
  // (more digits or another field) is not a date as written.
  if (at < typed.size()) {
    if (!hasSeparator) return false;
    const std::u16string_view rest = typed.substr(at + 1);
    if (typed[at] == u' ') {
      for (char16_t u : rest) {
        if (!IsDigit(u) && u != u':' && u != u'.' && u != u' ') return false;
      }
    } else if (rest.find_first_not_of(u' ') != std::u16string_view::npos) {
      return false;
    }
  }

  std::u16string day, month, year;
  bool haveDay = false, haveMonth = false, haveYear = false;
  if (IsIsoDateText(typed, year, month, day)) {
    haveDay = haveMonth = haveYear = true;
  } else {
    for (int i = 0; i < layout.count; ++i) {
      // A letter given twice in the pattern keeps its first field.
      if (layout.role[i] == u'd' && !haveDay) { day = fields[i]; haveDay = true; }
      if (layout.role[i] == u'm' && !haveMonth) { month = fields[i]; haveMonth = true; }
      if (layout.role[i] == u'y' && !haveYear) { year = fields[i]; haveYear = true; }
    }
    // Separated fields too long for their part cannot be read in this
    // order: cutting them would give another date.
    if (hasSeparator && (day.size() > 2 || month.size() > 2 || year.size() == 3 || year.size() > 4)) {
      return false;
    }
  }
  std::u16string result = YearPart(year, defaultYear);
  result += DayOrMonthPart(month, defaultMonth, CurrentMonth);
  result += DayOrMonthPart(day, defaultDay, CurrentDay);
  // A day that does not exist ("31.13.2026") is not read as another text:
  // the typed text stays for the message that refuses it.
  CStringW date;
  AssignU16(date, result);
  if (!IsValidDateText(date) || date.IsEmpty()) return false;
  Assign(date);
  return true;
}

bool CStringWBase::ParseDate(const CStringW& pattern) { return ParseDateEx(pattern, 0, 0, 0); }

bool CStringWBase::ParseIsoDate() { return ParseDateEx(CStringW(u"yyyy-mm-dd"), 0, 0, 0); }

void CStringWBase::KeepDateDigits() { KeepDigits(*this, 8); }

// --- Times ---

void CStringWBase::KeepTimeDigits() { KeepDigits(*this, 9); }

bool CStringWBase::NormaliseTime() {
  // Hours, minutes and seconds take two digits each; every later digit is a
  // millisecond digit.
  std::u16string groups[4];
  int group = 0;
  for (char16_t u : View()) {
    if (IsDigit(u)) {
      if (group < 3 && groups[group].size() == 2) ++group;
      groups[group].push_back(u);
    } else if (group < 3 && !groups[group].empty()) {
      ++group;
    }
  }
  if (groups[3].size() > 3) groups[3].resize(3);
  std::u16string result;
  for (int i = 0; i < 4; ++i) {
    const size_t width = i == 3 ? 3 : 2;
    result.append(width - groups[i].size(), u'0');
    result += groups[i];
  }
  if (result == u"000000000") result.clear();
  AssignU16(*this, result);
  return true;
}

bool CStringWBase::FormatTime(const CStringW& pattern) {
  if (IsEmpty()) return true;
  const std::u16string_view time = View();
  auto part = [&](size_t from, size_t count) {
    return from < time.size() ? std::u16string(time.substr(from, count)) : std::u16string();
  };
  std::u16string milliseconds = part(6, 3);
  if (milliseconds.size() < 3) milliseconds.insert(0, 3 - milliseconds.size(), u'0');
  const std::u16string parts[4] = {part(0, 2), part(2, 2), part(4, 2), milliseconds};
  static constexpr std::u16string_view kTokens[4] = {u"hh", u"mm", u"ss", u"iii"};
  static constexpr std::u16string_view kShortTokens[4] = {u"h", u"m", u"s", u"i"};

  std::u16string result(pattern.IsEmpty() ? std::u16string_view(u"hh:mm") : pattern.View());
  for (int i = 0; i < 4; ++i) {
    if (!ReplaceToken(result, kTokens[i], parts[i]))
      ReplaceToken(result, kShortTokens[i], WithoutLeadingZeros(parts[i]));
  }
  AssignU16(*this, result);
  return true;
}

bool CStringWBase::FormatTimeMs() { return FormatTime(CStringW(u"hh:mm:ss.iii")); }

bool CStringWBase::FormatTimeHms() { return FormatTime(CStringW(u"hh:mm:ss")); }

// --- XML texts ---

CStringW CStringWBase::EscapeXmlText() const { return Escape(View(), false); }

CStringW CStringWBase::EscapeXmlAttribute() const { return Escape(View(), true); }

bool CStringWBase::SetXmlText(const char* bytes, bool utf8) {
  const CStringA source(bytes);
  if (utf8) {
    FromUtf8(source);
  } else {
    FromCodePage(source, CP_ACP);
  }
  const std::u16string_view text = View();
  if (text.find(u'&') == std::u16string_view::npos) return true;

  struct Entity {
    std::u16string_view name;
    char16_t unit;
  };
  static constexpr Entity kEntities[] = {
      {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''},
  };
  // One pass from the start: a character produced by decoding is not looked
  // at again, so "&amp;lt;" gives "&lt;".
  std::u16string decoded;
  decoded.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    if (text[i] == u'&') {
      for (const Entity& e : kEntities) {
        if (StartsWithNoCase(text, i, e.name)) {
          decoded.push_back(e.unit);
          i += e.name.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) decoded.push_back(text[i++]);
  }
  AssignU16(*this, decoded);
  return true;
}
