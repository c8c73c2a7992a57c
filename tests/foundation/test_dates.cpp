// Date and time texts: formatting by pattern, parsing typed dates, times.

#include <gtest/gtest.h>

#include <string>

#include "foundation/CStringW.h"
#include "foundation/DateUtil.h"
#include "foundation/LocaleInfo.h"
#include "foundation/ResString.h"
#include "foundation/WrittenDate.h"
#include "../common/TestText.h"

namespace {

using testtext::Utf8;

LocaleInfo::Values WithShortDate(std::u16string_view pattern) {
  LocaleInfo::Values values;
  values.shortDate = pattern;
  return values;
}

struct FormatCase {
  const char* name;
  const char16_t* date;
  const char16_t* pattern;
  const char* expected;
  bool ok;
};

TEST(DateTextFormat, FormatsByPattern) {
  const FormatCase cases[] = {
      {"long names", u"20240315", u"dddd, d mmmm yyyy", "Friday, 15 March 2024", true},
      {"short names", u"20240315", u"ddd dd.mmm.yy", "Fri 15.Mar.24", true},
      {"no leading zeros", u"20240315", u"d/m/yyyy", "15/3/2024", true},
      {"leading zeros kept", u"20240305", u"dd.mm.yyyy", "05.03.2024", true},
      {"one-digit day and month", u"20240305", u"d.m.yy", "5.3.24", true},
      {"iso", u"19991231", u"yyyy-mm-dd", "1999-12-31", true},
      {"literal in front dropped", u"20240315", u"(dd)", "15)", true},
      {"literal between parts kept", u"20240315", u"dd(mm)yy", "15(03)24", true},
      {"five d: weekday then day", u"20240315", u"ddddd", "Friday15", true},
      {"five m: month name then month", u"20240315", u"mmmmm", "March3", true},
      {"leap day weekday", u"20240229", u"ddd d mmm", "Thu 29 Feb", true},
      {"first day of a century year", u"20000101", u"dddd", "Saturday", true},
      {"weekday before 1970", u"19000101", u"dddd", "Monday", true},
      {"weekday after 3000", u"99991231", u"dddd", "Friday", true},
      {"no weekday for a day that does not exist", u"20240230", u"ddd dd", "30", true},
      {"no name for month 13", u"20241315", u"dd mmm", "15 ", true},
      {"longer text cut to eight units", u"2024031599", u"dd.mm.yyyy", "15.03.2024", true},
      {"empty stays empty", u"", u"dd.mm.yyyy", "", true},
      {"too short", u"2024031", u"dd.mm.yyyy", "", false},
      {"not digits", u"2024-03-15", u"dd.mm.yyyy", "", false},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    CStringW text(c.date);
    EXPECT_EQ(text.FormatDate(CStringW(c.pattern)), c.ok);
    EXPECT_EQ(Utf8(text), c.expected);
  }
}

// A German module answers the names for language 7; the program's language
// (0) stays English.
bool GermanNames(ResModule, unsigned id, unsigned language, CStringW& text) {
  if (language != 7) return false;
  if (id == 1051) text = CStringW(u"Freitag");
  if (id == 1024) text = CStringW(u"M\u00e4rz");
  return id == 1051 || id == 1024;
}

TEST(DateTextFormat, NamesComeFromTheGivenLanguage) {
  ScopedInstall<ResStringProvider> names(&GermanNames);
  CStringW german(u"20240315");
  EXPECT_TRUE(german.FormatDate(CStringW(u"dddd, d. mmmm yyyy"), 7));
  EXPECT_EQ(Utf8(german), "Freitag, 15. M\xC3\xA4rz 2024");
  CStringW current(u"20240315");
  EXPECT_TRUE(current.FormatDate(CStringW(u"dddd, d. mmmm yyyy")));
  EXPECT_EQ(Utf8(current), "Friday, 15. March 2024");
}

TEST(DateTextFormat, EmptyPatternAndLocaleForms) {
  {
    ScopedLocaleInfo locale(WithShortDate(u"dd/MM/yyyy"));
    CStringW a(u"20240315");
    EXPECT_TRUE(a.FormatDate(CStringW()));
    EXPECT_EQ(Utf8(a), "15/03/2024");
    CStringW b(u"20240315");
    EXPECT_TRUE(b.FormatDateLocale());
    EXPECT_EQ(Utf8(b), "15/03/2024");
    CStringW c(u"20240315");
    EXPECT_TRUE(c.FormatDateIso());
    EXPECT_EQ(Utf8(c), "2024-03-15");
    CStringW empty;
    EXPECT_TRUE(empty.FormatDateLocale());
    EXPECT_EQ(Utf8(empty), "");
  }
  {
    ScopedInstall<LocaleInfo> none(nullptr);
    CStringW a(u"20240315");
    EXPECT_TRUE(a.FormatDateLocale());
    EXPECT_EQ(Utf8(a), "15.03.24");
  }
}

TEST(DateTextFormat, LocaleLongYearWidensTwoDigitYears) {
  struct Case {
    const char16_t* locale;
    const char* expected;
  } cases[] = {
      {u"d.M.yy", "15.3.2024"},
      {u"dd/MMM/yy", "15/03/2024"},     // names become numbers
      {u"dddd d MMMM yyyy", "15 15 03 2024"},  // weekday run becomes a day
      {u"yyyy-MM-dd", "2024-03-15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(CStringW(c.locale)));
    ScopedLocaleInfo locale(WithShortDate(c.locale));
    CStringW text(u"20240315");
    EXPECT_TRUE(text.FormatDateLocaleLongYear());
    EXPECT_EQ(Utf8(text), c.expected);
  }
  ScopedInstall<LocaleInfo> none(nullptr);
  CStringW text(u"20240315");
  EXPECT_TRUE(text.FormatDateLocaleLongYear());
  EXPECT_EQ(Utf8(text), "15.03.2024");
}

TEST(DateTextFormat, LocaleShortDatePattern) {
  {
    ScopedLocaleInfo locale(WithShortDate(u"dddd, MMMM d, yyyy"));
    EXPECT_EQ(Utf8(GetLocaleShortDatePattern(false)), "dddd, mmmm d, yyyy");
    EXPECT_EQ(Utf8(GetLocaleShortDatePattern(true)), "dd, mm d, yyyy");
  }
  {
    ScopedLocaleInfo locale(WithShortDate(u""));
    EXPECT_EQ(Utf8(GetLocaleShortDatePattern(false)), "dd.mm.yy");
  }
  ScopedInstall<LocaleInfo> none(nullptr);
  EXPECT_EQ(Utf8(GetLocaleShortDatePattern(false)), "dd.mm.yy");
  EXPECT_EQ(Utf8(GetLocaleShortDatePattern(true)), "dd.mm.yy");
}

// Dates formatted one after another follow the locale's short date as it
// changes, also when the locale in use is set again in place.
TEST(DateTextFormat, LocaleDatesFollowTheShortDateAsItChanges) {
  ScopedLocaleInfo locale(WithShortDate(u"dd/MM/yyyy"));
  auto formatted = [] {
    CStringW date(u"20240315");
    EXPECT_TRUE(date.FormatDateLocale());
    return Utf8(date);
  };
  EXPECT_EQ(formatted(), "15/03/2024");
  EXPECT_EQ(formatted(), "15/03/2024");
  GetAppLocaleInfo()->Set(WithShortDate(u"yyyy-MM-dd"));
  EXPECT_EQ(formatted(), "2024-03-15");
  EXPECT_EQ(Utf8(GetLocaleShortDatePattern(true)), "yyyy-mm-dd");
  GetAppLocaleInfo()->Set(WithShortDate(u"dd/MM/yyyy"));
  EXPECT_EQ(formatted(), "15/03/2024");
  {
    ScopedInstall<LocaleInfo> none(nullptr);
    EXPECT_EQ(formatted(), "15.03.24");
  }
  EXPECT_EQ(formatted(), "15/03/2024");
}

struct ParseCase {
  const char16_t* typed;
  const char16_t* pattern;
  const char* expected;
};

// Defaults 2023-06-09 stand for the parts that are not typed.
TEST(DateTextParse, ParsesTypedDatesByPattern) {
  const ParseCase cases[] = {
      // Day, month, four-digit year.
      {u"2.11.1999", u"dd.mm.yyyy", "19991102"},
      {u"25121999", u"dd.mm.yyyy", "19991225"},
      {u"2.11", u"dd.mm.yyyy", "20231102"},
      {u"5.4.7", u"dd.mm.yyyy", "20070405"},
      {u"5.4.45", u"dd.mm.yyyy", "19450405"},
      {u"5.4.29", u"dd.mm.yyyy", "20290405"},
      {u"5.4.30", u"dd.mm.yyyy", "19300405"},
      {u"5..1999", u"dd.mm.yyyy", "19990605"},
      {u"7", u"dd.mm.yyyy", "20230607"},
      {u"", u"dd.mm.yyyy", "20230609"},
      {u"5/4/2029", u"dd.mm.yyyy", "20290405"},
      {u"2 11 1999 12:00", u"dd.mm.yyyy", "19991102"},
      {u"\uff12.\uff11\uff11.\uff11\uff19\uff19\uff19", u"dd.mm.yyyy", "19991102"},
      // Year first.
      {u"1999-12-25", u"yyyy-mm-dd", "19991225"},
      {u"19991225", u"yyyy-mm-dd", "19991225"},
      {u"991225", u"yymmdd", "19991225"},
      {u"99.12.25", u"yy.mm.dd", "19991225"},
      // Month first, in any other pattern.
      {u"12/25/1999", u"mm/dd/yyyy", "19991225"},
      {u"12251999", u"mm/dd/yyyy", "19991225"},
      {u"1/2/03", u"m/d/yy", "20030102"},
      // Two-digit year patterns take a four-digit year when it is the third field.
      {u"251299", u"dd.mm.yy", "19991225"},
      {u"25121999", u"dd.mm.yy", "19991225"},
      {u"050407", u"d.m.y", "20070405"},
      // Fewer fields than three: the rest from the defaults.
      {u"3/2024", u"mm/yyyy", "20240309"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(Utf8(CStringW(c.typed)) + " with " + Utf8(CStringW(c.pattern)));
    CStringW text(c.typed);
    EXPECT_TRUE(text.ParseDateEx(CStringW(c.pattern), 2023, 6, 9));
    EXPECT_EQ(Utf8(text), c.expected);
  }
}

// A field longer than its part can be (a day or month of three digits or
// more, a year of three or of five and more) cannot be read in the
// pattern's order: the text is refused as it stands (a date check then
// reports it), never cut into another date. Four leading digits with dashes
// are a year-first ISO date in any order.
TEST(DateTextParse, UnreadableFieldsAreRefusedAndIsoIsReadInAnyOrder) {
  const struct {
    const char16_t* typed;
    const char16_t* pattern;
    bool read;
    const char* expected;
  } cases[] = {
      {u"2026-12-31", u"dd.mm.yyyy", true, "20261231"},
      {u"2026-12-31", u"d.m.yy", true, "20261231"},
      {u"2026-12-31", u"mm/dd/yyyy", true, "20261231"},
      {u"2026-1-5", u"dd.mm.yyyy", true, "20260105"},
      {u"2026-12-31", u"yyyy-mm-dd", true, "20261231"},
      {u"2026.12.31", u"dd.mm.yyyy", false, "2026.12.31"},
      {u"2026/12/31", u"mm/dd/yyyy", false, "2026/12/31"},
      {u"2026-12", u"dd.mm.yyyy", false, "2026-12"},
      {u"123.456.123456", u"dd.mm.yyyy", false, "123.456.123456"},
      {u"31.12.20261", u"dd.mm.yyyy", false, "31.12.20261"},
      {u"31.12.202", u"dd.mm.yyyy", false, "31.12.202"},
      {u"31.012.2026", u"dd.mm.yyyy", false, "31.012.2026"},
      {u"31-12-2026", u"dd.mm.yyyy", true, "20261231"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(CStringW(c.typed)) + " with " + Utf8(CStringW(c.pattern)));
    CStringW text(c.typed);
    EXPECT_EQ(text.ParseDateEx(CStringW(c.pattern), 2023, 6, 9), c.read);
    EXPECT_EQ(Utf8(text), c.expected);
    EXPECT_EQ(IsValidDateText(text), c.read);
  }
}

// A date is read as written or not at all: letters, text after the last
// field (other than a closing separator or a time after a blank), more
// digits than the pattern holds and a day that does not exist are refused,
// and the text stays as typed for the message that quotes it.
TEST(DateTextParse, TextThatIsNotADateAsWrittenIsRefusedAsTyped) {
  const struct {
    const char16_t* typed;
    const char16_t* pattern;
    bool read;
    const char* expected;
  } cases[] = {
      {u"5.1.2026abc", u"dd.mm.yyyy", false, "5.1.2026abc"},
      {u"abc5.1.2026", u"dd.mm.yyyy", false, "abc5.1.2026"},
      {u"5.1x.2026", u"dd.mm.yyyy", false, "5.1x.2026"},
      {u"01/home/anna/books.ac2", u"dd.mm.yyyy", false, "01/home/anna/books.ac2"},
      {u"01/01/home", u"mm/dd/yyyy", false, "01/01/home"},
      {u"5.1.2026.7", u"dd.mm.yyyy", false, "5.1.2026.7"},
      {u"5.1.2026/x", u"dd.mm.yyyy", false, "5.1.2026/x"},
      {u"051202612", u"dd.mm.yyyy", false, "051202612"},
      {u"31.13.2026", u"dd.mm.yyyy", false, "31.13.2026"},
      {u"30.2.2026", u"dd.mm.yyyy", false, "30.2.2026"},
      {u"13/31/2026", u"mm/dd/yyyy", false, "13/31/2026"},
      {u"0.0.0000", u"dd.mm.yyyy", false, "0.0.0000"},
      {u"\u00e9t\u00e9", u"dd.mm.yyyy", false, "\xc3\xa9t\xc3\xa9"},
      // Read: a closing separator, blanks around and after separators, a
      // time after a blank.
      {u"5.1.", u"dd.mm.yyyy", true, "20230105"},
      {u"5.1.2026.", u"dd.mm.yyyy", true, "20260105"},
      {u" 5.1.2026 ", u"dd.mm.yyyy", true, "20260105"},
      {u"5. 1. 2026", u"dd.mm.yyyy", true, "20260105"},
      {u"2026. 01. 05.", u"yyyy.mm.dd", true, "20260105"},
      {u"5.1.2026 10:30", u"dd.mm.yyyy", true, "20260105"},
      {u"29.2.2024", u"dd.mm.yyyy", true, "20240229"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(CStringW(c.typed)) + " with " + Utf8(CStringW(c.pattern)));
    CStringW text(c.typed);
    EXPECT_EQ(text.ParseDateEx(CStringW(c.pattern), 2023, 6, 9), c.read);
    EXPECT_EQ(Utf8(text), c.expected);
  }
}

TEST(DateTextParse, EmptyPatternUsesTheLocalePattern) {
  {
    ScopedLocaleInfo locale(WithShortDate(u"MM/dd/yyyy"));
    CStringW text(u"12/25/1999");
    EXPECT_TRUE(text.ParseDateEx(CStringW(), 2023, 6, 9));
    EXPECT_EQ(Utf8(text), "19991225");
  }
  {
    ScopedLocaleInfo locale(WithShortDate(u"yyyy/MMM/dd"));  // the name run reads as numbers
    CStringW text(u"1999/12/25");
    EXPECT_TRUE(text.ParseDateEx(CStringW(), 2023, 6, 9));
    EXPECT_EQ(Utf8(text), "19991225");
  }
  ScopedInstall<LocaleInfo> none(nullptr);  // "dd.mm.yy"
  CStringW text(u"25.12.99");
  EXPECT_TRUE(text.ParseDateEx(CStringW(), 2023, 6, 9));
  EXPECT_EQ(Utf8(text), "19991225");
}

TEST(DateTextParse, IsoAndTodayDefaults) {
  CStringW iso(u"1999-12-25");
  EXPECT_TRUE(iso.ParseIsoDate());
  EXPECT_EQ(Utf8(iso), "19991225");

  // Nothing typed: today's date from the defaults of 0.
  CStringW today;
  EXPECT_TRUE(today.ParseDate(CStringW(u"dd.mm.yyyy")));
  EXPECT_EQ(Utf8(today), Utf8(GetTodayText()));

  CStringW dayOnly(u"1");
  EXPECT_TRUE(dayOnly.ParseDate(CStringW(u"dd.mm.yyyy")));
  EXPECT_EQ(Utf8(dayOnly), Utf8(MakeDateText(CurrentYear(), CurrentMonth(), 1)));
}

TEST(DateTextParse, KeepDigits) {
  struct Case {
    const char16_t* text;
    const char* date;
    const char* time;
  } cases[] = {
      {u"2024-03-15", "20240315", ""},
      {u"2024-03-15 10:30:15.250", "20240315", "202403151"},
      {u"10:30:15.250", "10301525", "103015250"},
      {u"2024-3-15", "", ""},
      {u"1.2.3", "", ""},
      {u"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(CStringW(c.text)));
    CStringW date(c.text);
    date.KeepDateDigits();
    EXPECT_EQ(Utf8(date), c.date);
    CStringW time(c.text);
    time.KeepTimeDigits();
    EXPECT_EQ(Utf8(time), c.time);
  }
}

TEST(TimeText, NormalisesTypedTimes) {
  struct Case {
    const char16_t* typed;
    const char* expected;
  } cases[] = {
      {u"9:5", "090500000"},
      {u"0930", "093000000"},
      {u"930", "930000000"},  // groups of two digits
      {u"12.30", "123000000"},
      {u"12:30:15.123", "123015123"},
      {u"12:30:15.12345", "123015123"},
      {u"1:2:3.4", "010203004"},
      {u"123015123", "123015123"},
      {u"9: 5", "090500000"},  // two separators in a row end one group
      {u"", ""},
      {u"0:00", ""},
      {u"00:00:00.000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(CStringW(c.typed)));
    CStringW text(c.typed);
    EXPECT_TRUE(text.NormaliseTime());
    EXPECT_EQ(Utf8(text), c.expected);
  }
}

TEST(TimeText, FormatsByPattern) {
  struct Case {
    const char16_t* time;
    const char16_t* pattern;
    const char* expected;
  } cases[] = {
      {u"093005123", u"hh:mm:ss.iii", "09:30:05.123"},
      {u"093005123", u"h:m", "9:30"},
      {u"093005007", u"h:m:s.i", "9:30:5.7"},
      {u"093005123", u"", "09:30"},
      {u"000000000", u"h:m", "0:0"},
      {u"0930051", u"hh:mm:ss.iii", "09:30:05.001"},
      {u"", u"hh:mm", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(CStringW(c.time)) + " with " + Utf8(CStringW(c.pattern)));
    CStringW text(c.time);
    EXPECT_TRUE(text.FormatTime(CStringW(c.pattern)));
    EXPECT_EQ(Utf8(text), c.expected);
  }
  CStringW ms(u"235959999");
  EXPECT_TRUE(ms.FormatTimeMs());
  EXPECT_EQ(Utf8(ms), "23:59:59.999");
  CStringW hms(u"235959999");
  EXPECT_TRUE(hms.FormatTimeHms());
  EXPECT_EQ(Utf8(hms), "23:59:59");
}

TEST(TimeText, NowIsNineDigits) {
  const CStringW now = GetNowTimeText();
  ASSERT_EQ(now.GetLength(), 9u);
  const std::string s = Utf8(now);
  EXPECT_EQ(s.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_LT(std::stoi(s.substr(0, 2)), 24);
  EXPECT_LT(std::stoi(s.substr(2, 2)), 60);
  EXPECT_LT(std::stoi(s.substr(4, 2)), 60);
}

// The one reader of written dates: a date, no date or refused, never a
// refused text taken for "no date" ("0" and "00000000" were: the parser
// left them as written and the callers' check emptied an all-zero text).
TEST(WrittenDateRead, DateNoneOrRefused) {
  const ScopedLocaleInfo locale(WithShortDate(u"dd.MM.yyyy"));
  using Order = WrittenDateOrder;
  const struct {
    const char16_t* written;
    Order order;
    WrittenDateSource source;
    const char* date;  // "" no date, "-" refused
  } cases[] = {
      {u"", Order::kLocale, WrittenDateSource::kImported, ""},
      {u"  \t", Order::kLocale, WrittenDateSource::kImported, ""},
      {u"0", Order::kLocale, WrittenDateSource::kImported, "-"},
      {u"00", Order::kLocale, WrittenDateSource::kTyped, "-"},
      {u"00000000", Order::kLocale, WrittenDateSource::kImported, "-"},
      {u"00000000", Order::kLocale, WrittenDateSource::kTyped, "-"},
      {u"00.00.0000", Order::kLocale, WrittenDateSource::kImported, "-"},
      {u"20260304", Order::kLocale, WrittenDateSource::kImported, "20260304"},
      {u"20260231", Order::kLocale, WrittenDateSource::kImported, "-"},
      {u"04032026", Order::kLocale, WrittenDateSource::kTyped, "20260304"},  // typed: the locale's pattern
      {u"04032026", Order::kLocale, WrittenDateSource::kImported, "-"},          // stored form: no such date
      {u" 4.3.2026 ", Order::kLocale, WrittenDateSource::kImported, "20260304"},
      {u"4.3.26", Order::kLocale, WrittenDateSource::kImported, "20260304"},
      {u"2026-3-4", Order::kMonthFirst, WrittenDateSource::kImported, "20260304"},
      {u"2026/03/04", Order::kDayFirst, WrittenDateSource::kImported, "20260304"},
      {u"2026.3.4", Order::kMixed, WrittenDateSource::kImported, "20260304"},
      // Typed, year first reads with dashes; other separators by the locale's pattern.
      {u"2026-3-4", Order::kLocale, WrittenDateSource::kTyped, "20260304"},
      {u"2025.12.31", Order::kLocale, WrittenDateSource::kTyped, "-"},
      {u"2025.12.31", Order::kLocale, WrittenDateSource::kTypedStored, "-"},
      {u"20251231", Order::kLocale, WrittenDateSource::kTypedStored, "20251231"},
      {u"03.04.2026", Order::kDayFirst, WrittenDateSource::kImported, "20260403"},
      {u"03.04.2026", Order::kMonthFirst, WrittenDateSource::kImported, "20260304"},
      {u"03.04.2026", Order::kMixed, WrittenDateSource::kImported, "-"},
      {u"13.04.2026", Order::kMixed, WrittenDateSource::kImported, "20260413"},
      {u"04.13.2026", Order::kMixed, WrittenDateSource::kImported, "20260413"},
      {u"04.04.2026", Order::kMixed, WrittenDateSource::kImported, "20260404"},
      {u"13.04.2026", Order::kMonthFirst, WrittenDateSource::kImported, "-"},
      {u"31.02.2026", Order::kDayFirst, WrittenDateSource::kImported, "-"},
      {u"5.1.2026abc", Order::kLocale, WrittenDateSource::kImported, "-"},
      {u"none", Order::kLocale, WrittenDateSource::kImported, "-"},
      {u"123.4.2026", Order::kLocale, WrittenDateSource::kImported, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(CStringW(c.written)));
    const WrittenDate read = WrittenDate::Read(c.written, c.order, c.source);
    const std::string expected = c.date;
    if (expected == "-") {
      EXPECT_TRUE(read.IsRefused());
      EXPECT_EQ(Utf8(read.GetDate()), "");
    } else if (expected.empty()) {
      EXPECT_TRUE(read.IsNone());
    } else {
      EXPECT_TRUE(read.IsDate());
      EXPECT_EQ(Utf8(read.GetDate()), expected);
    }
  }
}

// Where the locale writes the year first, a column that proves nothing is
// read with the locale's own pattern.
TEST(WrittenDateRead, YearFirstLocale) {
  const ScopedLocaleInfo locale(WithShortDate(u"yy-MM-dd"));
  EXPECT_EQ(Utf8(WrittenDate::Read(u"26-03-04", WrittenDateOrder::kLocale, WrittenDateSource::kImported).GetDate()),
            "20260304");
  EXPECT_EQ(Utf8(WrittenDate::Read(u"13.04.2026", WrittenDateOrder::kDayFirst, WrittenDateSource::kImported).GetDate()),
            "20260413");
}

TEST(WrittenDateRead, AColumnProvesItsOrder) {
  const auto orderOf = [](std::initializer_list<const char16_t*> dates) {
    WrittenDateOrderProof proof;
    for (const char16_t* date : dates) proof.Add(date);
    return proof.Order();
  };
  EXPECT_EQ(orderOf({u"03.04.2026", u"04.04.2026"}), WrittenDateOrder::kLocale);
  EXPECT_EQ(orderOf({u"03.04.2026", u"13.04.2026"}), WrittenDateOrder::kDayFirst);
  EXPECT_EQ(orderOf({u"03/04/2026", u"04/13/2026", u""}), WrittenDateOrder::kMonthFirst);
  EXPECT_EQ(orderOf({u"13.04.2026", u"04.13.2026"}), WrittenDateOrder::kMixed);
  // Year-first and stored dates, days that exist in no month, and dates
  // with a two-digit year (which may as well be year first) prove nothing.
  EXPECT_EQ(orderOf({u"2026-04-13", u"20261304", u"32.01.2026", u"none", u"26-03-04", u"13.04.26"}),
            WrittenDateOrder::kLocale);
}

}  // namespace
