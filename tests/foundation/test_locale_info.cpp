/*
 * Checks how locale conventions turn into the separators, date patterns and currency digits that
 * LocaleInfo hands out. The conventions go in as plain arguments, by locale name or through the
 * environment, and come back out through the getters and the raw wide and narrow fields. Tests
 * that load a named or environment locale start from values that differ from the expected ones, so
 * a field the load left alone would show. The last tests cover the instance GetAppLocaleInfo
 * returns: scoped objects install one and put the previous one back, which makes their nesting
 * order matter.
 */
#include <stdlib.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "foundation/LocaleInfo.h"

namespace {

// Literal characters survive even where the field beside them gives nothing: "%d.%m.%Y %H:%M"
// loses both time fields but keeps the blank and the colon, hence the pattern ending in " :".
TEST(LocaleInfo, DateFormatsTranslateToPatternLetters) {
  struct Case {
    const char* format;
    const char16_t* pattern;
  };
  const Case cases[] = {
      {"%m/%d/%y", u"MM/dd/yy"},           // C, en_US
      {"%d.%m.%Y", u"dd.MM.yyyy"},         // de_DE, de_CH
      {"%d/%m/%Y", u"dd/MM/yyyy"},         // it_IT, en_GB
      {"%Y-%m-%d", u"yyyy-MM-dd"},         // sv_SE
      {"%F", u"yyyy-MM-dd"},               // ISO 8601 shorthand
      {"%D", u"MM/dd/yy"},
      {"%e.%m.%Y", u"d.MM.yyyy"},
      {"%Od/%Om/%Ey", u"dd/MM/yy"},        // modifiers change nothing
      {"%-d.%-m.%Y", u"dd.MM.yyyy"},       // so do flags
      {"%a %d %b %Y", u"ddd dd MMM yyyy"},
      {"%A %e %B", u"dddd d MMMM"},
      {"%Y年%m月%d日", u"yyyy年MM月dd日"},   // literals kept whole
      {"%d.%m.%Y %H:%M", u"dd.MM.yyyy :"}, // time fields have no letters
      {"100%%", u"100%"},
      {"%d%", u"dd"},                      // a lone % at the end is dropped
      {"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(LocaleInfo::TranslateDateFormat(c.format), c.pattern);
  }
}

TEST(LocaleInfo, ConventionsFillEveryField) {
  struct Case {
    const char* what;
    const char* radix;
    const char* thousands;
    const char* dateFormat;
    // Here -1 and 127 both count as unknown and give 2 currency digits, while 0 is a real answer
    // and stays 0.
    int digits;
    // The list separator follows the decimal mark: ';' where that mark is a comma, because a comma
    // between numbers would then be ambiguous, and ',' in the other rows.
    char16_t list, decimal, thousandsW;
    const char16_t* shortDate;
    int32_t currencyDigits;
  };
  const Case cases[] = {
      {"decimal comma", ",", ".", "%d.%m.%Y", 2, u';', u',', u'.', u"dd.MM.yyyy", 2},
      {"decimal point", ".", ",", "%m/%d/%Y", 2, u',', u'.', u',', u"MM/dd/yyyy", 2},
      {"apostrophe", ".", "'", "%d.%m.%Y", 2, u',', u'.', u'\'', u"dd.MM.yyyy", 2},
      {"narrow no-break space", ",", "\xE2\x80\xAF", "%d/%m/%Y", 2, u';', u',', u'\u202F', u"dd/MM/yyyy", 2},
      {"no thousands separator", ".", "", "%m/%d/%y", -1, u',', u'.', 0, u"MM/dd/yy", 2},
      {"empty radix", "", "", "%m/%d/%y", 0, u',', u'.', 0, u"MM/dd/yy", 0},
      {"three currency digits", "\xD9\xAB", "\xD9\xAC", "%d/%m/%Y", 3, u',', u'\u066B', u'\u066C', u"dd/MM/yyyy", 3},
      {"unknown digits", ".", ",", "%m/%d/%y", 127, u',', u'.', u',', u"MM/dd/yy", 2},
      {"two-character separator keeps its first", ".", "ab", "%m/%d/%y", 2, u',', u'.', u'a', u"MM/dd/yy", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each row, so no field can pass on a value left by the row before.
    LocaleInfo info(LocaleInfo::Values{});
    info.LoadFromConventions(c.radix, c.thousands, c.dateFormat, c.digits);
    EXPECT_EQ(info.GetListSeparator(), c.list);
    EXPECT_EQ(info.GetDecimalSeparator(), c.decimal);
    EXPECT_EQ(info.GetThousandsSeparator(), c.thousandsW);
    EXPECT_EQ(info.GetShortDate(), c.shortDate);
    EXPECT_EQ(info.GetCurrencyDigits(), c.currencyDigits);
    EXPECT_EQ(info.GetIdentifierChar(), u'_');
    // Each separator field holds one character and its terminator.
    EXPECT_EQ(info.decimalW[1], 0);
    EXPECT_EQ(info.thousandsW[1], 0);
    EXPECT_EQ(info.listSeparatorW[1], 0);
  }
}

// The narrow fields hold one byte per character. U+00A0 fits as the byte A0; U+202F lies above FF
// and becomes '?'.
TEST(LocaleInfo, NarrowFieldsHoldLatin1OrQuestionMark) {
  LocaleInfo info(LocaleInfo::Values{});
  info.LoadFromConventions(",", "\xC2\xA0", "%d.%m.%Y", 2);  // no-break space
  EXPECT_EQ(info.thousandsA[0], '\xA0');
  EXPECT_EQ(info.decimalA[0], ',');
  EXPECT_EQ(info.listSeparatorA[0], ';');
  EXPECT_STREQ(info.shortDateA, "dd.MM.yyyy");
  // Loaded into the same object, so the earlier narrow texts must be replaced too. Each ideograph
  // becomes a single '?', not one for each of its three UTF-8 bytes.
  info.LoadFromConventions(",", "\xE2\x80\xAF", "%Y年%m月", 2);
  EXPECT_EQ(info.thousandsA[0], '?');
  EXPECT_STREQ(info.shortDateA, "yyyy?MM?");
}

TEST(LocaleInfo, LongDatePatternIsCutToItsField) {
  LocaleInfo info(LocaleInfo::Values{});
  info.LoadFromConventions(".", ",", "%A, %d. %B %Y", 2);  // "dddd, dd. MMMM yyyy" is 19 units
  EXPECT_EQ(info.GetShortDate(), u"dddd, dd. MMMM yyyy");
  // The full pattern would be "dddd, dd. MMMM yyyy (ddd)", 25 units. The cut leaves the first 19,
  // and unit 19 must hold the terminator in both the wide and the narrow field.
  info.LoadFromConventions(".", ",", "%A, %d. %B %Y (%a)", 2);
  EXPECT_EQ(info.GetShortDate(), u"dddd, dd. MMMM yyyy");
  EXPECT_EQ(info.shortDateW[19], 0);
  EXPECT_EQ(info.shortDateA[19], 0);
}

TEST(LocaleInfo, CLocaleAndUnknownLocaleGiveTheSameValues) {
  for (const char* name : {"C", "xx_NOWHERE.UTF-8"}) {
    SCOPED_TRACE(name);
    LocaleInfo info(LocaleInfo::Values{u';', u'\'', u',', u"dd.MM.yy", 4});
    // An unknown name makes the call return false, yet the object still ends up with the values of
    // "C" instead of keeping the ones it was built with.
    EXPECT_EQ(info.LoadFromLocale(name), std::string(name) == "C");
    EXPECT_EQ(info.GetDecimalSeparator(), u'.');
    EXPECT_EQ(info.GetThousandsSeparator(), 0);
    EXPECT_EQ(info.GetListSeparator(), u',');
    EXPECT_EQ(info.GetShortDate(), u"MM/dd/yy");
    EXPECT_EQ(info.GetCurrencyDigits(), 2);
  }
}

TEST(LocaleInfo, LoadReadsTheEnvironmentLocale) {
  const char* saved = ::getenv("LC_ALL");
  // Copied before setenv, which may invalidate the pointer from getenv. The optional keeps "not
  // set" apart from "set to an empty text".
  std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("LC_ALL", "C", 1);
  LocaleInfo info(LocaleInfo::Values{u';', u'\'', u',', u"dd.MM.yy", 4});
  info.Load();
  EXPECT_EQ(info.GetDecimalSeparator(), u'.');
  EXPECT_EQ(info.GetShortDate(), u"MM/dd/yy");
  EXPECT_EQ(info.GetCurrencyDigits(), 2);
  // EXPECT checks do not leave the test, so the variable is put back even after a failure; an
  // ASSERT above would skip this step.
  if (previous) {
    ::setenv("LC_ALL", previous->c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}

TEST(LocaleInfo, ScopedValuesAreInstalledAndRestored) {
  LocaleInfo* before = GetAppLocaleInfo();
  {
    ScopedLocaleInfo pinned({u';', u'.', u',', u"dd.MM.yyyy", 2});
    // ASSERT, because the next checks call through this pointer.
    ASSERT_EQ(GetAppLocaleInfo(), &pinned.Get());
    EXPECT_EQ(GetAppLocaleInfo()->GetDecimalSeparator(), u',');
    EXPECT_EQ(GetAppLocaleInfo()->GetShortDate(), u"dd.MM.yyyy");
    {
      ScopedLocaleInfo inner({u',', 0, u'.', u"MM/dd/yy", 3});
      EXPECT_EQ(GetAppLocaleInfo()->GetCurrencyDigits(), 3);
    }
    // The end of the inner scope must bring back the outer instance, not the one from before the
    // test.
    EXPECT_EQ(GetAppLocaleInfo(), &pinned.Get());
  }
  EXPECT_EQ(GetAppLocaleInfo(), before);
}

TEST(LocaleInfo, IdentifierFillCharIsUnderscoreWithOrWithoutInstance) {
  {
    ScopedInstall<LocaleInfo> none(nullptr);
    EXPECT_EQ(IdentifierFillChar(), u'_');
  }
  LocaleInfo info(LocaleInfo::Values{});
  // Declared after info and so destroyed before it: the installed pointer never outlives the
  // object.
  ScopedInstall<LocaleInfo> swap(&info);
  EXPECT_EQ(IdentifierFillChar(), u'_');
  info.identifierChar = 0;  // none: the default again
  EXPECT_EQ(IdentifierFillChar(), u'_');
}

}  // namespace
