/*
 * Turns the number and date conventions of a C-library locale into fixed, terminated fields in
 * wide and narrow form. Load and LoadFromLocale read the conventions and hand them to
 * LoadFromConventions, which decodes the UTF-8 texts, fills in defaults and translates the date
 * format. Every path ends in Set, the one place that writes the fields, so the wide and narrow
 * forms stay in step. The functions at the end reach the installed instance or swap in another for
 * a scope.
 */
#include "foundation/LocaleInfo.h"

#include <algorithm>

#include "foundation/StringBlock_p.h"
#include "platform/sys/Locale.h"

namespace {

// Decodes UTF-8 into UTF-16 with the string classes' decoder; malformed
// sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text) {
  // The length is computed first because Utf8Decode gets only a bare pointer to write to.
  std::u16string out(strblock::Utf8DecodedLength(text), u'\0');
  strblock::Utf8Decode(text, out.data());
  return out;
}

// U+00A0, a common thousands separator, fits in one byte and is kept; U+202F does not and becomes
// "?".
char ToNarrow(char16_t unit) { return unit < 0x100 ? static_cast<char>(unit) : '?'; }

// One separator character into its two-unit fields; the first unit of a longer
// separator, 0 for none.
void SetSeparator(char16_t unit, char16_t (&wide)[2], char (&narrow)[2]) {
  wide[0] = unit;
  wide[1] = 0;
  narrow[0] = unit ? ToNarrow(unit) : 0;
  narrow[1] = 0;
}

}  // namespace

LocaleInfo::LocaleInfo() { Load(); }

LocaleInfo::LocaleInfo(const Values& values) { Set(values); }

void LocaleInfo::Load() {
  sys::LocaleConventions conventions;
  sys::ReadLocaleConventions(nullptr, conventions);
  LoadFromConventions(conventions.radix, conventions.thousands, conventions.dateFormat,
                      conventions.currencyDigits);
}

bool LocaleInfo::LoadFromLocale(const char* name) {
  sys::LocaleConventions conventions;
  bool ok = sys::ReadLocaleConventions(name, conventions);
  // The failed read is followed by one of "C", so the fields are filled in either case and only
  // the answer tells them apart.
  if (!ok) sys::ReadLocaleConventions("C", conventions);
  LoadFromConventions(conventions.radix, conventions.thousands, conventions.dateFormat,
                      conventions.currencyDigits);
  return ok;
}

void LocaleInfo::LoadFromConventions(std::string_view radix, std::string_view thousandsSep,
                                     std::string_view dateFormat, int digits) {
  Values values;
  std::u16string decimal = Utf8ToUtf16(radix);
  std::u16string thousands = Utf8ToUtf16(thousandsSep);
  // A missing radix falls back to the point, while a missing thousands separator stays 0, meaning
  // none.
  values.decimal = decimal.empty() ? u'.' : decimal[0];
  values.thousands = thousands.empty() ? 0 : thousands[0];
  // The list separator must differ from a decimal comma.
  values.listSeparator = values.decimal == u',' ? u';' : u',';
  std::u16string pattern = TranslateDateFormat(dateFormat);
  // This is a view of the local pattern, which must live until Set has copied its units.
  values.shortDate = pattern;
  values.currencyDigits = (digits < 0 || digits > 20) ? 2 : digits;
  Set(values);
}

void LocaleInfo::Set(const Values& values) {
  SetSeparator(values.listSeparator, listSeparatorW, listSeparatorA);
  SetSeparator(values.thousands, thousandsW, thousandsA);
  SetSeparator(values.decimal, decimalW, decimalA);
  // The pattern is cut to what its 20-unit field holds.
  size_t n = std::min<size_t>(values.shortDate.size(), std::size(shortDateW) - 1);
  for (size_t i = 0; i < n; ++i) {
    shortDateW[i] = values.shortDate[i];
    shortDateA[i] = ToNarrow(values.shortDate[i]);
  }
  // Since n is at most 19, this writes at least one terminator, and it also clears what a longer
  // earlier pattern left behind.
  std::fill(shortDateW + n, std::end(shortDateW), u'\0');
  std::fill(shortDateA + n, std::end(shortDateA), '\0');
  identifierChar = u'_';
  currencyDigits = values.currencyDigits;
}

// Works byte by byte: "%-d/%m/%Y" gives "dd/MM/yyyy", the "-" being skipped. A "%" at the very end
// adds nothing.
std::u16string LocaleInfo::TranslateDateFormat(std::string_view format) {
  std::u16string out;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i++];
    if (c != '%') {
      // Literal text, multi-byte characters kept whole.
      size_t start = i - 1;
      while (i < format.size() && (static_cast<unsigned char>(format[i]) & 0xC0) == 0x80) ++i;
      out += Utf8ToUtf16(format.substr(start, i - start));
      continue;
    }
    if (i >= format.size()) break;
    char spec = format[i++];
    // Flags, widths and the E and O modifiers do not change the field.
    while ((spec == 'E' || spec == 'O' || spec == '-' || spec == '_' || spec == '0' || spec == '^' ||
            spec == '#' || (spec >= '1' && spec <= '9')) &&
           i < format.size()) {
      // The bound on i ends the loop for a format cut off after a modifier, such as "%E", which
      // then adds nothing.
      spec = format[i++];
    }
    switch (spec) {
      case 'd': out += u"dd"; break;
      case 'e': out += u"d"; break;
      case 'm': out += u"MM"; break;
      case 'y': out += u"yy"; break;
      case 'Y': out += u"yyyy"; break;
      case 'b':
      case 'h': out += u"MMM"; break;
      case 'B': out += u"MMMM"; break;
      case 'a': out += u"ddd"; break;
      case 'A': out += u"dddd"; break;
      case 'D': out += u"MM/dd/yy"; break;
      case 'F': out += u"yyyy-MM-dd"; break;
      case '%': out += u'%'; break;
      case 'n': out += u'\n'; break;
      case 't': out += u'\t'; break;
      default: break;  // time and other fields have no place in a date pattern
    }
  }
  return out;
}

LocaleInfo* GetAppLocaleInfo() { return Installed<LocaleInfo>::GetInstalled(); }

char16_t IdentifierFillChar() {
  const LocaleInfo* info = GetAppLocaleInfo();
  // A null instance and a zero character both lead to the default below.
  if (info && info->identifierChar) return info->identifierChar;
  return u'_';
}

// m_info is declared before m_swap, so it is complete when installed, and on destruction the
// previous instance is put back before m_info goes away.
ScopedLocaleInfo::ScopedLocaleInfo(const LocaleInfo::Values& values)
    : m_info(values), m_swap(&m_info) {}

ScopedLocaleInfo::~ScopedLocaleInfo() = default;
