/*
 * Pins down how locale names and ids lead to number and date conventions, paper sizes,
 * abbreviations and table entries. The lookups are compared with fixed expected values, including
 * what comes back for unknown names. The last test changes the process environment, so it saves
 * the variables first and puts them back at the end.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/sys/Locale.h"

namespace {

TEST(Locale, CLocaleConventionsAreThoseOfPosix) {
  sys::LocaleConventions c;
  ASSERT_TRUE(sys::ReadLocaleConventions("C", c));
  EXPECT_EQ(c.radix, ".");
  EXPECT_EQ(c.thousands, "");
  EXPECT_EQ(c.dateFormat, "%m/%d/%y");
  // The C locale leaves the currency digits unspecified, reported as -1 and not as 0.
  EXPECT_EQ(c.currencyDigits, -1);
  EXPECT_EQ(c.languageAbbrev, "");
}

TEST(Locale, UnknownLocaleFallsBackToC) {
  sys::LocaleConventions c;
  // The call reports failure and still fills the structure, so a caller has usable conventions
  // either way.
  EXPECT_FALSE(sys::ReadLocaleConventions("xx_NOWHERE.UTF-8", c));
  EXPECT_EQ(c.radix, ".");
  EXPECT_EQ(c.dateFormat, "%m/%d/%y");
}

// Printing without a printer uses the paper of the user's locale. Every
// locale named here is one scripts/install-deps generates: a missing one is a
// failure, so the Letter paper is read on every machine that runs the tests.
TEST(Locale, PaperSizeOfTheLocale) {
  struct Case {
    const char* name;
    int width, height;
  };
  // The C locale's paper is A4; a locale of the United States has letter.
  const Case cases[] = {{"C", 210, 297}, {"en_US.UTF-8", 216, 279}, {"de_DE.UTF-8", 210, 297}, {"fr_FR.UTF-8", 210, 297}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(sys::ReadLocalePaperSize(c.name, width, height))
        << c.name << " is not installed (scripts/install-deps generates it)";
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  int width = -1;
  int height = -1;
  // A failed paper lookup leaves its outputs alone: the -1 set beforehand must survive.
  EXPECT_FALSE(sys::ReadLocalePaperSize("xx_NOWHERE.UTF-8", width, height));
  EXPECT_EQ(width, -1);
  EXPECT_EQ(height, -1);
}

TEST(Locale, AbbreviationsOfLocaleNames) {
  struct Case {
    const char* name;
    const char* abbreviation;
  };
  // The encoding and modifier do not count, and a hyphen works like an underscore. An unlisted
  // pair gives the language plus the region's first letter: xx_YY becomes XXY.
  const Case cases[] = {
      {"en_US.UTF-8", "ENU"}, {"en_GB", "ENG"},       {"de_DE.UTF-8@euro", "DEU"}, {"de_CH", "DES"},
      {"it_CH.utf8", "ITS"},  {"fr-CA", "FRC"},       {"pt_BR", "PTB"},           {"xx_YY", "XXY"},
      {"de", "DE"},           {"de_ZZ", "DEZ"},       {"C", ""},                  {"C.UTF-8", ""},
      {"POSIX", ""},          {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sys::AbbreviateLocaleName(c.name), c.abbreviation);
  }
}

TEST(Locale, LocaleTableByIdAndByName) {
  const sys::LocaleIdEntry* de = sys::FindLocaleById(0x0807);
  ASSERT_NE(de, nullptr);
  EXPECT_STREQ(de->name, "de_CH");
  EXPECT_STREQ(de->abbreviation, "DES");
  // A primary language id gives the language's main locale.
  const sys::LocaleIdEntry* italian = sys::FindLocaleById(16);
  ASSERT_NE(italian, nullptr);
  // 16 is 0x10; the entry found has the same low ten bits with 1 above them, 0x0410.
  EXPECT_EQ(italian->lcid, 0x0410u);
  EXPECT_STREQ(italian->englishName, "Italian");
  EXPECT_STREQ(italian->nativeName, "italiano");
  EXPECT_EQ(sys::FindLocaleById(0), nullptr);
  EXPECT_EQ(sys::FindLocaleById(0x7777), nullptr);

  EXPECT_EQ(sys::FindLocaleByName("fr_CH.UTF-8")->lcid, 0x100cu);
  EXPECT_EQ(sys::FindLocaleByName("fr")->lcid, 0x040cu);
  // An unknown region falls back to the entry for plain "fr"; an unknown language finds nothing.
  EXPECT_EQ(sys::FindLocaleByName("fr_ZZ")->lcid, 0x040cu);
  EXPECT_EQ(sys::FindLocaleByName("C"), nullptr);
  EXPECT_EQ(sys::FindLocaleByName("zz_ZZ"), nullptr);
}

TEST(Locale, EnvironmentLocaleNameFollowsThePrecedence) {
  struct Saved {
    const char* name;
    std::string value;
    // Tells an unset variable from one set to empty, so each is restored as it was.
    bool set;
  };
  Saved saved[] = {{"LC_ALL", "", false}, {"LC_NUMERIC", "", false}, {"LANG", "", false}};
  for (Saved& s : saved) {
    const char* v = ::getenv(s.name);
    s.set = v != nullptr;
    if (v) s.value = v;
    ::unsetenv(s.name);
  }
  // Variables are added from weakest to strongest and none is removed, so each new result shows
  // that LC_ALL beats LC_NUMERIC, which beats LANG.
  EXPECT_EQ(sys::EnvironmentLocaleName("LC_NUMERIC"), "");
  ::setenv("LANG", "it_IT.UTF-8", 1);
  EXPECT_EQ(sys::EnvironmentLocaleName("LC_NUMERIC"), "it_IT.UTF-8");
  ::setenv("LC_NUMERIC", "de_CH.UTF-8", 1);
  EXPECT_EQ(sys::EnvironmentLocaleName("LC_NUMERIC"), "de_CH.UTF-8");
  ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
  EXPECT_EQ(sys::EnvironmentLocaleName("LC_NUMERIC"), "fr_FR.UTF-8");
  for (const Saved& s : saved) {
    if (s.set) {
      ::setenv(s.name, s.value.c_str(), 1);
    } else {
      ::unsetenv(s.name);
    }
  }
}

}  // namespace
