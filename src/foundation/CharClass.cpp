// Character classes and case mapping of UTF-16 units, Unicode aware.
//
// The tables cover the 65536 units and are built once, on first use, from
// the C library's "C.UTF-8" locale (simple case mapping; surrogates and
// units without a case map to themselves). Without that locale only ASCII
// and Latin-1 letters are known.

#include <clocale>
#include <cwctype>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"
#include "foundation/StringBlock_p.h"

namespace {

enum : uint8_t { kAlpha = 1, kDigit = 2, kAlnum = 4 };

struct CaseTables {
  char16_t upper[65536];
  char16_t lower[65536];
  uint8_t classes[65536];
  char16_t ansi[256];        // Windows-1252 byte -> unit
  char ansiUpper[256];       // Windows-1252 byte -> upper-case byte

  CaseTables() {
    locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (loc == locale_t(0)) loc = newlocale(LC_CTYPE_MASK, "C.utf8", locale_t(0));
    for (uint32_t u = 0; u < 65536; ++u) {
      const bool surrogate = u >= 0xD800 && u <= 0xDFFF;
      if (loc != locale_t(0) && !surrogate) {
        upper[u] = Narrow(towupper_l(wint_t(u), loc), u);
        lower[u] = Narrow(towlower_l(wint_t(u), loc), u);
        const bool alpha = iswalpha_l(wint_t(u), loc);
        const bool alnum = iswalnum_l(wint_t(u), loc);
        classes[u] = uint8_t((alpha ? kAlpha : 0) | (alnum ? kAlnum : 0));
      } else {
        FallbackEntry(u);
      }
      if (u >= u'0' && u <= u'9') classes[u] |= kDigit | kAlnum;
    }
    if (loc != locale_t(0)) freelocale(loc);
    BuildAnsi();
  }

  static char16_t Narrow(wint_t mapped, uint32_t u) {
    return mapped > 0 && mapped < 0x10000 ? char16_t(mapped) : char16_t(u);
  }

  // ASCII and Latin-1 letters, for a system without the UTF-8 locale.
  void FallbackEntry(uint32_t u) {
    upper[u] = lower[u] = char16_t(u);
    classes[u] = 0;
    const bool latinUpper = (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7);
    const bool latinLower = (u >= 'a' && u <= 'z') || (u >= 0xDF && u <= 0xFF && u != 0xF7);
    if (latinUpper) lower[u] = char16_t(u + 32);
    if (latinLower && u != 0xDF && u != 0xFF) upper[u] = char16_t(u - 32);
    if (latinUpper || latinLower) classes[u] = kAlpha | kAlnum;
  }

  void BuildAnsi() {
    // Windows-1252: Latin-1 except for 0x80..0x9F.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    for (int b = 0; b < 256; ++b) ansi[b] = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b);
    for (int b = 0; b < 256; ++b) {
      ansiUpper[b] = char(b);
      const char16_t up = upper[ansi[b]];
      if (up == ansi[b]) continue;
      for (int c = 0; c < 256; ++c)
        if (ansi[c] == up) ansiUpper[b] = char(c);
    }
  }
};

const CaseTables& Tables() {
  // Built once, thread-safe; never destroyed, so it serves during exit too.
  static const CaseTables* tables = new CaseTables;
  return *tables;
}

}  // namespace

namespace strblock {
char16_t UpperUnit(char16_t u) { return Tables().upper[u]; }
char16_t LowerUnit(char16_t u) { return Tables().lower[u]; }
char16_t AnsiToUnit(unsigned char b) { return Tables().ansi[b]; }
char UpperAnsi(char b) { return Tables().ansiUpper[static_cast<unsigned char>(b)]; }
}  // namespace strblock

bool IsAlphaW(char16_t unit) { return (Tables().classes[unit] & kAlpha) != 0; }
bool IsAlnumW(char16_t unit) { return (Tables().classes[unit] & kAlnum) != 0; }
bool IsDigitW(char16_t unit) { return (Tables().classes[unit] & kDigit) != 0; }
char16_t CharUpperW(char16_t unit) { return Tables().upper[unit]; }
char16_t CharLowerW(char16_t unit) { return Tables().lower[unit]; }

bool IsAlnumA(char byte) { return IsAlnumW(Tables().ansi[static_cast<unsigned char>(byte)]); }
