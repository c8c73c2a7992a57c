#pragma once
// The user locale's number and date conventions.
//
// One instance exists for the process (created by InitBaseLibrary and reached
// through GetAppLocaleInfo, which answers null before that, so callers keep
// their own defaults). Load reads the conventions from the C library's locale
// of the environment (LC_ALL, LC_NUMERIC, LC_TIME, LC_MONETARY, LANG).
//
// The short date pattern uses the letters d, M and y ("dd.MM.yyyy"); callers
// that want the lower-case pattern lower-case it themselves. Separators hold
// one character; a separator the locale gives as several UTF-16 units keeps
// its first unit, and an empty one stays 0.
//
// Tests pin their values with Set or ScopedLocaleInfo, never relying on the
// locale of the machine they run on.
//
// Errors: nothing throws. A locale the C library cannot open is read as the
// "C" locale.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sys/Installed.h"

class LocaleInfo {
 public:
  // Values to pin, in the units the program uses.
  struct Values {
    char16_t listSeparator = u',';
    char16_t thousands = 0;
    char16_t decimal = u'.';
    std::u16string_view shortDate = u"MM/dd/yy";
    int32_t currencyDigits = 2;
  };

  LocaleInfo();  // reads the environment's locale at once
  explicit LocaleInfo(const Values& values);

  // Reads every field again from the environment's locale.
  void Load();
  // Reads every field from a named C-library locale ("C", "de_DE.UTF-8");
  // false, with the fields of "C", when the locale is not available.
  bool LoadFromLocale(const char* name);
  // Fills the fields from the C library's conventions (UTF-8 texts):
  // radix character, thousands separator, date format ("%d.%m.%Y") and the
  // number of currency decimals (negative or above 20: unknown, taken as 2).
  void LoadFromConventions(std::string_view radix, std::string_view thousandsSep,
                           std::string_view dateFormat, int currencyDigits);
  // Pins the given values (tests and callers that know better).
  void Set(const Values& values);

  char16_t GetListSeparator() const { return listSeparatorW[0]; }
  char16_t GetThousandsSeparator() const { return thousandsW[0]; }
  char16_t GetDecimalSeparator() const { return decimalW[0]; }
  std::u16string_view GetShortDate() const { return shortDateW; }
  int32_t GetCurrencyDigits() const { return currencyDigits; }
  char16_t GetIdentifierChar() const { return identifierChar; }

  // Translates a C-library date format ("%d.%m.%Y") into the program's
  // pattern letters ("dd.MM.yyyy"); the result may be longer than the field.
  static std::u16string TranslateDateFormat(std::string_view format);

  // The fields, narrow (Latin-1; "?" for other characters) and wide, each
  // terminated.
  char listSeparatorA[2] = {',', 0};
  char shortDateA[20] = {};
  char thousandsA[2] = {};
  char decimalA[2] = {'.', 0};
  char16_t listSeparatorW[2] = {u',', 0};
  char16_t shortDateW[20] = {};
  char16_t thousandsW[2] = {};
  char16_t decimalW[2] = {u'.', 0};
  char16_t identifierChar = u'_';
  int32_t currencyDigits = 2;
};

// The process's instance (Installed<LocaleInfo>), or null when the base
// library has not installed one.
LocaleInfo* GetAppLocaleInfo();

// The fill character of identifiers made from texts: the instance's
// identifier character, "_" when there is none.
char16_t IdentifierFillChar();

// Installs a LocaleInfo with pinned values for the life of the object and
// puts the previous instance back afterwards.
class ScopedLocaleInfo {
 public:
  explicit ScopedLocaleInfo(const LocaleInfo::Values& values);
  ~ScopedLocaleInfo();
  ScopedLocaleInfo(const ScopedLocaleInfo&) = delete;
  ScopedLocaleInfo& operator=(const ScopedLocaleInfo&) = delete;
  LocaleInfo& Get() { return m_info; }

 private:
  LocaleInfo m_info;
  ScopedInstall<LocaleInfo> m_swap;
};
