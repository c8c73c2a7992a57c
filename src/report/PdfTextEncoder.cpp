/*
 * Finds a code page that can hold a UTF-16 text and produces the text's bytes in it through iconv.
 * One table ties class numbers, code pages, libharu encoder names and iconv charsets together, and
 * its order is the order of the search. Choosing tries an exact conversion first, then one with
 * unusual spaces and hyphens simplified, and last a 1252 conversion with question marks.
 * Descriptors are opened on first use, kept per code page until the encoder goes, and reset at the
 * start of each iconv run.
 */
#include "report/PdfTextEncoder.h"

#include <errno.h>
#include <iconv.h>

#include <bit>

namespace Report {

namespace {

// The byte order is named outright so that iconv reads the units just as they lie in memory.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

struct CodePageEntry {
  int codePageClass;
  int codePage;
  const char* encoder;  // libharu
  const char* charset;  // iconv; the byte layout the encoder reads
};

// In the order the code pages are tried.
constexpr CodePageEntry kCodePages[] = {
    {1, 1252, "CP1252", "CP1252"},           {2, 1251, "CP1251", "CP1251"},
    {3, 28596, "ISO8859-6", "ISO-8859-6"},   {4, 28597, "ISO8859-7", "ISO-8859-7"},
    {5, 28598, "ISO8859-8", "ISO-8859-8"},   {6, 874, "ISO8859-11", "ISO-8859-11"},
    {7, 1258, "CP1258", "CP1258"},           {8, 936, "GBK-EUC-H", "GBK"},
    {9, 932, "90ms-RKSJ-H", "CP932"},        {10, 949, "KSCms-UHC-H", "CP949"},
};

// The result points into the static table, so it stays valid; null means the code page is not
// listed.
const CodePageEntry* FindCodePage(int codePage) {
  for (const CodePageEntry& entry : kCodePages)
    if (entry.codePage == codePage) return &entry;
  return nullptr;
}

bool IsPrintableAscii(std::u16string_view text) {
  for (char16_t unit : text)
    if (unit < 0x20 || unit > 0x7E) return false;
  return true;
}

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// One character's units at i: 2 for a surrogate pair, else 1.
size_t CharUnits(std::u16string_view text, size_t i) {
  // Needs i < text.size(). An unpaired half counts as one unit, so a loop stepping by this result
  // always advances.
  return (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) ? 2 : 1;
}

// Runs iconv over the units. At a character without bytes, `onBad` is asked:
// true writes "?" and goes on, false ends with false.
template <class OnBad>
bool RunIconv(iconv_t cd, std::u16string_view text, std::string& bytes, OnBad onBad) {
  bytes.clear();
  // The descriptor is shared between texts; this call drops any state an earlier, perhaps
  // abandoned, conversion left in it.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (text.empty()) return true;
  // Two bytes a unit is enough for the double-byte pages; should it still run short, the E2BIG
  // branch grows the buffer.
  bytes.resize(text.size() * 2 + 16);
  size_t used = 0;
  char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
  size_t inLeft = text.size() * sizeof(char16_t);
  bool flushed = false;
  while (!flushed) {
    // Recomputed on every turn, since a resize below may have moved the buffer.
    char* out = bytes.data() + used;
    size_t outLeft = bytes.size() - used;
    const size_t room = outLeft;
    // With the input used up, as after a final character was replaced, the null input asks iconv
    // for any closing bytes.
    const size_t result = inLeft == 0 ? iconv(cd, nullptr, nullptr, &out, &outLeft)
                                      : iconv(cd, &in, &inLeft, &out, &outLeft);
    // Kept at once, before another library call can overwrite errno.
    const int error = errno;
    used += room - outLeft;
    if (result != size_t(-1)) {
      // A count of irreversible conversions means something was substituted.
      if (result != 0 && !onBad()) return false;
      flushed = inLeft == 0;
      continue;
    }
    if (error == E2BIG) {
      bytes.resize(bytes.size() * 2 + 16);
      continue;
    }
    // EILSEQ, or EINVAL for a lone high surrogate at the end.
    if (inLeft == 0 || !onBad()) return false;
    if (used + 1 > bytes.size()) bytes.resize(bytes.size() * 2 + 16);
    bytes[used++] = '?';
    // iconv stops with its input at the offending character, so what is left gives its position: 5
    // units with 6 bytes left means unit 2.
    const size_t at = text.size() - inLeft / sizeof(char16_t);
    const size_t skip = CharUnits(text, at) * sizeof(char16_t);
    in += skip;
    inLeft -= skip;
    // The input pointer was moved by hand, so conversion resumes from the initial state.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  bytes.resize(used);
  return true;
}

}  // namespace

char16_t PdfTextEncoder::DrawableForm(char16_t unit) {
  switch (unit) {
    // No-break spaces (the narrow one is glibc's thousands separator of
    // French and other locales): the no-break space of the Latin pages.
    case 0x202F:
    case 0x2007:
      return 0x00A0;
    // Spaces of other widths.
    case 0x2000: case 0x2001: case 0x2002: case 0x2003: case 0x2004:
    case 0x2005: case 0x2006: case 0x2008: case 0x2009: case 0x200A:
    case 0x205F:
      return u' ';
    // Hyphens and the minus sign.
    case 0x2010:
    case 0x2011:
    case 0x2212:
      return u'-';
    default:
      // Surrogate halves end up here too, so pairs pass through intact.
      return unit;
  }
}

std::u16string PdfTextEncoder::DrawableText(std::u16string_view text) {
  std::u16string drawable(text);
  for (char16_t& unit : drawable) unit = DrawableForm(unit);
  return drawable;
}

const std::vector<int>& PdfTextEncoder::CodePages() {
  // Built once, at the first call, from the table, so both keep the same order.
  static const std::vector<int> pages = [] {
    std::vector<int> list;
    for (const CodePageEntry& entry : kCodePages) list.push_back(entry.codePage);
    return list;
  }();
  return pages;
}

int PdfTextEncoder::CodePageOfClass(int codePageClass) {
  for (const CodePageEntry& entry : kCodePages)
    if (entry.codePageClass == codePageClass) return entry.codePage;
  return 1252;
}

int PdfTextEncoder::ClassOfCodePage(int codePage) {
  const CodePageEntry* entry = FindCodePage(codePage);
  return entry ? entry->codePageClass : 1;
}

const char* PdfTextEncoder::EncoderName(int codePage) {
  const CodePageEntry* entry = FindCodePage(codePage);
  return entry ? entry->encoder : "CP1252";
}

bool PdfTextEncoder::IsCjkCodePage(int codePage) {
  return codePage == 936 || codePage == 932 || codePage == 949;
}

PdfTextEncoder::~PdfTextEncoder() {
  // A null entry records a code page that could not be opened, and has nothing to close.
  for (auto& [codePage, descriptor] : m_descriptors)
    if (descriptor) iconv_close(static_cast<iconv_t>(descriptor));
}

void* PdfTextEncoder::Descriptor(int codePage) {
  auto it = m_descriptors.find(codePage);
  if (it != m_descriptors.end()) return it->second;
  void* descriptor = nullptr;
  if (const CodePageEntry* entry = FindCodePage(codePage)) {
    iconv_t cd = iconv_open(entry->charset, kUtf16);
    if (cd != iconv_t(-1)) descriptor = cd;
  }
  // Failures are stored as well, so iconv_open is tried once per code page.
  m_descriptors.emplace(codePage, descriptor);
  return descriptor;
}

bool PdfTextEncoder::Convert(std::u16string_view text, int codePage, std::string& bytes) {
  bytes.clear();
  if (text.empty()) return true;
  // Looked up before the ASCII shortcut, so that a code page iconv lacks fails for plain ASCII
  // too.
  void* cd = Descriptor(codePage);
  if (cd == nullptr) return false;
  // Printable ASCII is itself in every single-byte code page of the list
  // (most texts of a report are digits and plain letters): no conversion.
  if (!IsCjkCodePage(codePage) && IsPrintableAscii(text)) {
    bytes.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>(text[i]);
    return true;
  }
  // Stops at the first character without bytes; what was converted so far stays in the output,
  // hence callers must look at the result.
  return RunIconv(static_cast<iconv_t>(cd), text, bytes, [] { return false; });
}

std::string PdfTextEncoder::ConvertWithReplacement(std::u16string_view text) {
  std::string bytes;
  void* cd = Descriptor(1252);
  // Without a descriptor each unit becomes "?", so a surrogate pair gives two, while the
  // conversion below gives one for the pair.
  if (cd == nullptr) return std::string(text.size(), '?');
  RunIconv(static_cast<iconv_t>(cd), DrawableText(text), bytes, [] { return true; });
  return bytes;
}

// For a Greek omega with class 1, 1252, 1251 and 28596 fail in turn and 28597 is returned. 0 can
// mean "none" because the table has no such code page.
int PdfTextEncoder::ChooseExact(std::u16string_view text, int preferredClass, std::string& bytes) {
  const int preferred = CodePageOfClass(preferredClass);
  if (Convert(text, preferred, bytes)) return preferred;
  for (int codePage : CodePages()) {
    if (codePage != preferred && Convert(text, codePage, bytes)) return codePage;
  }
  return 0;
}

int PdfTextEncoder::Choose(std::u16string_view text, int preferredClass, std::string& bytes) {
  if (const int codePage = ChooseExact(text, preferredClass, bytes); codePage != 0) return codePage;
  // Characters that no code page holds are drawn in their nearest form.
  const std::u16string drawable = DrawableText(text);
  // An unchanged text would only fail the same way again.
  if (drawable != text) {
    if (const int codePage = ChooseExact(drawable, preferredClass, bytes); codePage != 0) return codePage;
  }
  // The 0 returned here still comes with usable bytes, in 1252.
  bytes = ConvertWithReplacement(drawable);
  return 0;
}

// Repeats the steps of Choose one character at a time, so the lengths match the bytes drawn. With
// code page 0, "a" followed by a surrogate pair gives 1, 1, 0: the pair becomes a single "?"
// counted at its high unit.
std::vector<size_t> PdfTextEncoder::ByteLengths(std::u16string_view text, int codePage) {
  std::vector<size_t> lengths(text.size(), 0);
  std::string bytes;
  for (size_t i = 0; i < text.size();) {
    const size_t units = CharUnits(text, i);
    const std::u16string_view one = text.substr(i, units);
    if (codePage == 0 || !Convert(one, codePage, bytes)) {
      const std::u16string drawable = DrawableText(one);
      // The code page may have been chosen for the drawable form of the text, so a character
      // missing there is measured in that form before falling back to replacement.
      if (codePage == 0 || drawable == one || !Convert(drawable, codePage, bytes)) {
        bytes = ConvertWithReplacement(one);
      }
    }
    lengths[i] = bytes.size();
    i += units;
  }
  return lengths;
}

}  // namespace Report
