#pragma once
// Wide texts as the bytes of a PDF page's text: the code page for a text, its
// bytes in that code page and the libharu encoder that reads them back.
//
// Code-page classes (what the PDF output is configured with) map to Windows
// code pages, and each code page to the name of a libharu encoder:
//   1 1252 "CP1252"       2 1251 "CP1251"      3 28596 "ISO8859-6"
//   4 28597 "ISO8859-7"   5 28598 "ISO8859-8"  6 874 "ISO8859-11"
//   7 1258 "CP1258"       8 936 "GBK-EUC-H"    9 932 "90ms-RKSJ-H"
//   10 949 "KSCms-UHC-H"
// Any other class counts as class 1; any other code page as 1252.
//
// A text converts cleanly to a code page when every character has a byte
// sequence there (iconv, no substitution). The code page chosen for a text is
// the preferred class's one when it converts cleanly, else the first of the
// table's order that does. Failing that, the same is tried with the text in
// its drawable form (DrawableForm: the spaces and hyphens no code page holds,
// such as the narrow no-break space that French locales group digits with,
// become their nearest Latin form), else the code page is 0: the drawable
// text goes to "CP1252" with "?" for each character that has no byte.
//
// Threads: an encoder keeps its own iconv descriptors; one thread at a time.
// Errors: nothing throws; a code page iconv does not know never converts.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Report {

class PdfTextEncoder {
 public:
  // The code pages of the table, in the order they are tried.
  static const std::vector<int>& CodePages();
  // The code page of a class (class 0, or unknown, gives 1252).
  static int CodePageOfClass(int codePageClass);
  // The class of a code page (unknown gives 1).
  static int ClassOfCodePage(int codePage);
  // The libharu encoder of a code page ("CP1252" for 0 and unknown ones).
  static const char* EncoderName(int codePage);
  // 936, 932 and 949: the double-byte code pages of the CJK fonts.
  static bool IsCjkCodePage(int codePage);
  // The "code pages" from this one on stand for the TrueType fonts that hold
  // the letters of no code page (PdfFontFiles::ResolveCovering's numbers):
  // their texts are UTF-8.
  static constexpr int kUnicodeFontBase = 0x10000;
  static bool IsUnicodeFont(int codePage) { return codePage >= kUnicodeFontBase; }

  PdfTextEncoder() = default;
  ~PdfTextEncoder();
  PdfTextEncoder(const PdfTextEncoder&) = delete;
  PdfTextEncoder& operator=(const PdfTextEncoder&) = delete;

  // The text's bytes in the code page; false (bytes unspecified) when a
  // character has none there. The empty text converts to nothing.
  bool Convert(std::u16string_view text, int codePage, std::string& bytes);
  // Convert takes printable ASCII in the code page as the text's own units,
  // one byte each: a code page that is not CJK and that iconv knows.
  bool KeepsPrintableAscii(int codePage) { return !IsCjkCodePage(codePage) && Descriptor(codePage) != nullptr; }
  // The text in code page 1252, "?" for each character without a byte.
  std::string ConvertWithReplacement(std::u16string_view text);
  // The code page for the text, given the preferred class, and its bytes.
  int Choose(std::u16string_view text, int preferredClass, std::string& bytes);
  // The nearest character that a Latin code page holds for a space of
  // another width (U+2000..U+200A, U+202F, U+205F: a blank, or U+00A0 for
  // the no-break ones), a hyphen or the minus sign; any other unit itself.
  // One unit for one, so positions in the text stay.
  static char16_t DrawableForm(char16_t unit);
  static std::u16string DrawableText(std::u16string_view text);
  // The number of bytes each character of the text takes in the code page
  // (0 code page: the replacing 1252 conversion), one entry per UTF-16 unit;
  // the low unit of a surrogate pair counts 0.
  std::vector<size_t> ByteLengths(std::u16string_view text, int codePage);

 private:
  // The open descriptor from UTF-16 to the code page; null when iconv knows none.
  void* Descriptor(int codePage);
  // The code page that converts the text cleanly (preferred first); 0 for none.
  int ChooseExact(std::u16string_view text, int preferredClass, std::string& bytes);

  std::map<int, void*> m_descriptors;
};

}  // namespace Report
