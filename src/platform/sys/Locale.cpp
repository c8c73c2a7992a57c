/*
 * Answers questions about locales from two sources: a fixed table of ids, names and abbreviations,
 * and the C library's own locale data. Lookups by id or name search the table, with names first
 * cut into language and territory by SplitLocaleName. The Read functions open a temporary locale
 * object for one category at a time, so the process's current locale stays as it is and one
 * missing category does not spoil the others. Abbreviations come from the table where it has the
 * exact locale and are otherwise built from the letters of the name.
 */
#include "platform/sys/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace sys {
namespace {

// A locale of one category, freed on scope exit; null when not available.
class CategoryLocale {
 public:
  // A null name becomes "", which newlocale resolves from the environment variables.
  CategoryLocale(int mask, const char* name) {
    m_loc = newlocale(mask, name ? name : "", static_cast<locale_t>(nullptr));
  }
  ~CategoryLocale() {
    // freelocale must not be given a null locale, which is what a failed newlocale leaves here.
    if (m_loc) freelocale(m_loc);
  }
  // A copy would free the same locale twice.
  CategoryLocale(const CategoryLocale&) = delete;
  CategoryLocale& operator=(const CategoryLocale&) = delete;
  locale_t get() const { return m_loc; }

 private:
  locale_t m_loc;
};

// Main locale of each language first, then the others of that language.
const LocaleIdEntry kLocales[] = {
    {0x0409, "en_US", "ENU", "English", "English"},
    {0x0809, "en_GB", "ENG", "English", "English"},
    {0x0c09, "en_AU", "ENA", "English", "English"},
    {0x1009, "en_CA", "ENC", "English", "English"},
    {0x1809, "en_IE", "ENI", "English", "English"},
    {0x1409, "en_NZ", "ENZ", "English", "English"},
    {0x1c09, "en_ZA", "ENS", "English", "English"},
    {0x0407, "de_DE", "DEU", "German", "Deutsch"},
    {0x0807, "de_CH", "DES", "German", "Deutsch"},
    {0x0c07, "de_AT", "DEA", "German", "Deutsch"},
    {0x1407, "de_LI", "DEC", "German", "Deutsch"},
    {0x1007, "de_LU", "DEL", "German", "Deutsch"},
    {0x040c, "fr_FR", "FRA", "French", "français"},
    {0x100c, "fr_CH", "FRS", "French", "français"},
    {0x080c, "fr_BE", "FRB", "French", "français"},
    {0x0c0c, "fr_CA", "FRC", "French", "français"},
    {0x140c, "fr_LU", "FRL", "French", "français"},
    {0x0410, "it_IT", "ITA", "Italian", "italiano"},
    {0x0810, "it_CH", "ITS", "Italian", "italiano"},
    {0x0c0a, "es_ES", "ESN", "Spanish", "español"},
    {0x080a, "es_MX", "ESM", "Spanish", "español"},
    {0x0816, "pt_PT", "PTG", "Portuguese", "português"},
    {0x0416, "pt_BR", "PTB", "Portuguese", "português"},
    {0x0413, "nl_NL", "NLD", "Dutch", "Nederlands"},
    {0x0813, "nl_BE", "NLB", "Dutch", "Nederlands"},
    {0x0406, "da_DK", "DAN", "Danish", "dansk"},
    {0x041d, "sv_SE", "SVE", "Swedish", "svenska"},
    {0x0414, "nb_NO", "NOR", "Norwegian", "norsk"},
    {0x040b, "fi_FI", "FIN", "Finnish", "suomi"},
    {0x0415, "pl_PL", "PLK", "Polish", "polski"},
    {0x0405, "cs_CZ", "CSY", "Czech", "čeština"},
    {0x041b, "sk_SK", "SKY", "Slovak", "slovenčina"},
    {0x040e, "hu_HU", "HUN", "Hungarian", "magyar"},
    {0x0424, "sl_SI", "SLV", "Slovenian", "slovenščina"},
    {0x041a, "hr_HR", "HRV", "Croatian", "hrvatski"},
    {0x0418, "ro_RO", "ROM", "Romanian", "română"},
    {0x0408, "el_GR", "ELL", "Greek", "Ελληνικά"},
    {0x041f, "tr_TR", "TRK", "Turkish", "Türkçe"},
    {0x0419, "ru_RU", "RUS", "Russian", "русский"},
    {0x0422, "uk_UA", "UKR", "Ukrainian", "українська"},
    {0x0411, "ja_JP", "JPN", "Japanese", "日本語"},
    {0x0804, "zh_CN", "CHS", "Chinese", "中文"},
    {0x0404, "zh_TW", "CHT", "Chinese", "中文"},
    {0x0412, "ko_KR", "KOR", "Korean", "한국어"},
};

// "de_CH.UTF-8@euro" -> language "de", territory "CH" (both as written).
void SplitLocaleName(const std::string& name, std::string& language, std::string& territory) {
  // The outputs are cleared before the name is read, so neither may be the same string as name.
  // Reading stops at the first character that is not a letter: "de" leaves the territory empty,
  // and an empty name leaves both empty.
  size_t i = 0;
  language.clear();
  territory.clear();
  while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i]))) language += name[i++];
  if (i < name.size() && (name[i] == '_' || name[i] == '-')) {
    ++i;
    while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i]))) territory += name[i++];
  }
}

// Compares with the first bLength characters of b, which need not end there; this lets callers
// match just the "de" or the "CH" inside a table name such as "de_CH".
bool EqualsIgnoreCase(const std::string& a, const char* b, size_t bLength) {
  if (a.size() != bLength) return false;
  for (size_t i = 0; i < bLength; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Follows the C library's precedence: LC_ALL overrides the category's own variable, and LANG is
// the last resort. A variable set to an empty string counts as unset.
std::string EnvironmentLocaleName(const char* category) {
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return std::string();
}

// The result points into the static table, so callers never free it; null means not found.
const LocaleIdEntry* FindLocaleById(unsigned lcid) {
  for (const LocaleIdEntry& entry : kLocales) {
    if (entry.lcid == lcid) return &entry;
  }
  // A value below 0x400 is a bare language without a region, held in the low ten bits of a full
  // id. So 0x07 matches 0x0407 and finds de_DE, because the main locale comes first in the table.
  // A full id that is not listed gets no such fallback.
  if (lcid != 0 && lcid < 0x400) {
    for (const LocaleIdEntry& entry : kLocales) {
      if ((entry.lcid & 0x3ff) == lcid) return &entry;
    }
  }
  return nullptr;
}

// An exact match of language and territory wins; otherwise the language's first entry is used.
// "de_CH" finds de_CH, while "de" and "de_BE" both give de_DE. Callers that need the exact
// territory must check it themselves, as AbbreviateLocaleName does.
const LocaleIdEntry* FindLocaleByName(const std::string& name) {
  std::string language, territory;
  SplitLocaleName(name, language, territory);
  if (language.size() != 2) return nullptr;
  const LocaleIdEntry* main = nullptr;
  for (const LocaleIdEntry& entry : kLocales) {
    if (!EqualsIgnoreCase(language, entry.name, 2)) continue;
    if (!main) main = &entry;
    // The fixed offset relies on each table name being two letters, an underscore and two letters;
    // a new entry must keep that form.
    if (EqualsIgnoreCase(territory, entry.name + 3, 2)) return &entry;
  }
  return main;
}

// Starts from default values and fills in what is available. False means at least one category
// could not be opened; the others are still filled in, as is the abbreviation.
bool ReadLocaleConventions(const char* name, LocaleConventions& out) {
  out = LocaleConventions();
  bool all = true;
  {
    // The texts nl_langinfo_l answers belong to the locale object, so they are read inside the
    // block, before its end frees that object.
    CategoryLocale numeric(LC_NUMERIC_MASK, name);
    if (numeric.get()) {
      out.radix = nl_langinfo_l(RADIXCHAR, numeric.get());
      out.thousands = nl_langinfo_l(THOUSEP, numeric.get());
    } else {
      all = false;
    }
  }
  {
    CategoryLocale time(LC_TIME_MASK, name);
    if (time.get()) {
      out.dateFormat = nl_langinfo_l(D_FMT, time.get());
    } else {
      all = false;
    }
  }
  {
    CategoryLocale monetary(LC_MONETARY_MASK, name);
    if (monetary.get()) {
      const char* digits = nl_langinfo_l(FRAC_DIGITS, monetary.get());
      // The count is the value of the first byte, not a digit character: a byte of 2 means two
      // decimals.
      int value = digits ? static_cast<unsigned char>(digits[0]) : CHAR_MAX;
      // CHAR_MAX (the "C" locale) or any other unlikely count means unknown.
      out.currencyDigits = (value >= CHAR_MAX || value > 20) ? -1 : value;
    } else {
      all = false;
    }
  }
  // Without a name, the abbreviation follows the variables that govern LC_NUMERIC, even if the
  // other categories are set to another locale.
  out.languageAbbrev = AbbreviateLocaleName(name ? std::string(name) : EnvironmentLocaleName("LC_NUMERIC"));
  return all;
}

// The two outputs are written only on success, so a caller can preset its own default size and
// ignore a false result.
bool ReadLocalePaperSize(const char* name, int& widthMm, int& heightMm) {
  CategoryLocale paper(LC_PAPER_MASK, name);
  if (!paper.get()) return false;
  // The C library answers these two items as numbers in the pointer.
  const auto width = static_cast<int>(reinterpret_cast<uintptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, paper.get())));
  const auto height = static_cast<int>(reinterpret_cast<uintptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, paper.get())));
  if (width <= 0 || height <= 0) return false;
  widthMm = width;
  heightMm = height;
  return true;
}

std::string AbbreviateLocaleName(const std::string& name) {
  std::string language, territory;
  SplitLocaleName(name, language, territory);
  // "C" and "POSIX" name no language and fall out here by their length, giving an empty
  // abbreviation.
  if (language.size() < 2 || language.size() > 3 || EqualsIgnoreCase(language, "POSIX", 5)) {
    return std::string();
  }
  if (language.size() == 2 && !territory.empty()) {
    const LocaleIdEntry* entry = FindLocaleByName(name);
    // The territory is compared again because the lookup may have fallen back to the main locale;
    // without this "de_BE" would be abbreviated as "DEU", like Germany.
    if (entry && EqualsIgnoreCase(territory, entry->name + 3, 2)) return entry->abbreviation;
  }
  std::string result;
  // Builds two letters of the language and one of the territory: "de_BE" becomes "DEB", "gsw_CH"
  // becomes "GSC", and "de" alone just "DE". The length check above guarantees the two letters.
  for (size_t i = 0; i < 2; ++i) result += static_cast<char>(std::toupper(static_cast<unsigned char>(language[i])));
  if (!territory.empty()) result += static_cast<char>(std::toupper(static_cast<unsigned char>(territory[0])));
  return result;
}

}  // namespace sys
