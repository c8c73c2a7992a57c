#pragma once
// Number, date and currency conventions of a C-library locale.

#include <string>

namespace sys {

struct LocaleConventions {
  std::string radix = ".";         // LC_NUMERIC decimal point (UTF-8)
  std::string thousands;           // LC_NUMERIC thousands separator (UTF-8), may be empty
  std::string dateFormat = "%m/%d/%y";  // LC_TIME short date format (strftime form)
  int currencyDigits = -1;         // LC_MONETARY fractional digits; -1 when unknown
  std::string languageAbbrev;      // three-letter abbreviation such as "ENU", empty when unknown
};

// Reads the conventions of a named locale, or of the environment's locale
// (LC_ALL, LC_* and LANG) when name is null. Each category is opened on its own,
// so one unusable variable does not spoil the others; a category that cannot be
// opened keeps the "C" values. Answers false when any category fell back.
bool ReadLocaleConventions(const char* name, LocaleConventions& out);

// The paper size of a named locale's LC_PAPER, or of the environment's locale
// (LC_ALL, LC_PAPER and LANG) when name is null, in millimetres (A4 is 210 x
// 297, US letter 216 x 279). False, and the sizes untouched, when the
// locale cannot be opened or names no paper.
bool ReadLocalePaperSize(const char* name, int& widthMm, int& heightMm);

// The three-letter abbreviation of a locale name: the one of the locale table
// when the language and territory are listed there ("de_DE.UTF-8" gives "DEU",
// "de_CH" gives "DES"); otherwise the ISO 639-1 language code followed by the first
// letter of the territory, upper-cased ("xx_YY" gives "XXY", "xx" gives "XX");
// empty for "C", "POSIX" or an empty name.
std::string AbbreviateLocaleName(const std::string& name);

// A known locale: its Windows-style locale id, name, three-letter abbreviation and
// English and native language names (UTF-8).
struct LocaleIdEntry {
  unsigned lcid;
  const char* name;          // "de_CH"
  const char* abbreviation;  // "DES"
  const char* englishName;   // "German"
  const char* nativeName;    // "Deutsch"
};

// The entry of a locale id, or of a primary language id (the low 10 bits, such as
// 7 for German), which gives the language's main locale; null when unknown.
const LocaleIdEntry* FindLocaleById(unsigned lcid);
// The entry of a locale name ("de_CH.UTF-8", "de-CH", "de"); a name without
// territory, or with a territory not listed, gives the language's main locale.
// Null when the language is unknown.
const LocaleIdEntry* FindLocaleByName(const std::string& name);
// The name of the environment's locale for a category variable ("LC_NUMERIC"):
// LC_ALL, then the variable, then LANG; empty when none is set.
std::string EnvironmentLocaleName(const char* category);

}  // namespace sys
