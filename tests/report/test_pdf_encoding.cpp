// Code pages and bytes of PDF page texts.

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <utility>

#include "report/PdfTextEncoder.h"

using Report::PdfTextEncoder;

// The rows are checked in both directions, so class and code page have to be exact inverses for
// classes 1 to 10. The encoder column holds PDF encoder names, which differ from the iconv names
// used further down (GBK-EUC-H here, GBK there).
TEST(PdfTextEncoder, ClassesCodePagesAndEncoders) {
  struct Row {
    int codePageClass;
    int codePage;
    const char* encoder;
  };
  const Row rows[] = {
      {1, 1252, "CP1252"},      {2, 1251, "CP1251"},      {3, 28596, "ISO8859-6"},
      {4, 28597, "ISO8859-7"},  {5, 28598, "ISO8859-8"},  {6, 874, "ISO8859-11"},
      {7, 1258, "CP1258"},      {8, 936, "GBK-EUC-H"},    {9, 932, "90ms-RKSJ-H"},
      {10, 949, "KSCms-UHC-H"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.codePageClass);
    EXPECT_EQ(PdfTextEncoder::CodePageOfClass(row.codePageClass), row.codePage);
    EXPECT_EQ(PdfTextEncoder::ClassOfCodePage(row.codePage), row.codePageClass);
    EXPECT_STREQ(PdfTextEncoder::EncoderName(row.codePage), row.encoder);
  }
  // Anything unknown is the Western class.
  EXPECT_EQ(PdfTextEncoder::CodePageOfClass(0), 1252);
  // 0 and 11 lie just outside the table on either side.
  EXPECT_EQ(PdfTextEncoder::CodePageOfClass(11), 1252);
  // The two fallbacks agree: an unknown code page gives class 1, and class 1 gives 1252.
  EXPECT_EQ(PdfTextEncoder::ClassOfCodePage(437), 1);
  EXPECT_STREQ(PdfTextEncoder::EncoderName(0), "CP1252");
  EXPECT_STREQ(PdfTextEncoder::EncoderName(65001), "CP1252");
}

TEST(PdfTextEncoder, ChoosesTheFirstCodePageThatHoldsTheText) {
  struct Row {
    const char* name;
    std::u16string text;
    // A class number as in the table above, not a code page; it is tried first, and 0 or 42 counts
    // as Western.
    int preferredClass;
    // 0 means that no single code page holds the text; the bytes then carry a "?" for each letter
    // that could not be written.
    int codePage;
    std::string bytes;
  };
  // Some byte strings are split in two because a hex escape swallows every hex digit after it:
  // "\xdc" followed directly by "be" would be read as one longer number.
  const Row rows[] = {
      {"western", u"\u00dcberweisung \u20ac", 1, 1252, "\xdc" "berweisung \x80"},
      {"cyrillic with class 1", u"\u041f\u0440\u0438\u0432\u0435\u0442", 1, 1251,
       "\xcf\xf0\xe8\xe2\xe5\xf2"},
      {"greek", u"\u03b1\u03b2\u03b3", 0, 28597, "\xe1\xe2\xe3"},
      {"arabic", u"\u0633\u0644\u0627\u0645", 1, 28596, "\xd3\xe4\xc7\xe5"},
      {"hebrew", u"\u05e9\u05dc\u05d5\u05dd", 1, 28598, "\xf9\xec\xe5\xed"},
      {"thai", u"\u0e44\u0e17\u0e22", 1, 874, "\xe4\xb7\xc2"},
      {"vietnamese", u"\u01a1", 1, 1258, "\xf5"},
      {"chinese", u"\u4e2d\u6587", 1, 936, "\xd6\xd0\xce\xc4"},
      {"half-width katakana", u"\uff76\uff80\uff76\uff85", 1, 932, "\xb6\xc0\xb6\xc5"},
      {"korean", u"\ud55c\uad6d", 1, 949, "\xc7\xd1\xb1\xb9"},
      // The preferred class wins whenever it holds the text.
      {"latin with class 2", u"abc", 2, 1251, "abc"},
      {"latin with class 8", u"abc", 8, 936, "abc"},
      {"unknown class", u"abc", 42, 1252, "abc"},
      {"empty", u"", 4, 28597, ""},
      // Greek and Arabic together fit no single code page.
      {"no code page", u"\u03b1\u0633x", 1, 0, "??x"},
      // Spaces and hyphens no code page holds are drawn in their nearest
      // form: glibc's French amounts group with U+202F, which came out "?".
      {"narrow no-break space of French amounts", u"1\u202f243\u202f067,14", 1, 1252,
       "1\xa0" "243\xa0" "067,14"},
      {"thin space and minus sign", u"\u22121\u2009000", 1, 1252, "-1 000"},
      {"drawable form in a Cyrillic text", u"\u041f\u202f1", 1, 1251, "\xcf\xa0" "1"},
      {"drawable form where no code page holds the rest", u"\u03b1\u0633\u202f", 1, 0, "??\xa0"},
  };
  PdfTextEncoder encoder;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Filled beforehand so that a result appended to old content, or an empty text that leaves it
    // untouched, fails the comparison.
    std::string bytes = "stale";
    EXPECT_EQ(encoder.Choose(row.text, row.preferredClass, bytes), row.codePage);
    EXPECT_EQ(bytes, row.bytes);
  }
}

TEST(PdfTextEncoder, ByteLengthsFollowTheDrawableForm) {
  PdfTextEncoder encoder;
  // One length per UTF-16 unit, measured on the substituted space: U+202F becomes the single byte
  // A0.
  EXPECT_EQ(encoder.ByteLengths(u"1\u202f2", 1252), (std::vector<size_t>{1, 1, 1}));
  EXPECT_EQ(encoder.ByteLengths(u"\u4e2d\u202f", 936), (std::vector<size_t>{2, 1}));
}

TEST(PdfTextEncoder, ReplacementCountsASurrogatePairOnce) {
  PdfTextEncoder encoder;
  // U+1F600 (two units) and a lone high surrogate at the end.
  EXPECT_EQ(encoder.ConvertWithReplacement(u"a\U0001F600b\xd83d"), "a?b?");
  std::string bytes;
  // Unlike the replacing conversion, Convert refuses the whole text when one character does not
  // fit.
  EXPECT_FALSE(encoder.Convert(u"a\U0001F600", 1252, bytes));
  EXPECT_FALSE(encoder.Convert(u"abc", 12345, bytes));  // no such code page
}

TEST(PdfTextEncoder, ByteLengthsPerCharacter) {
  PdfTextEncoder encoder;
  EXPECT_EQ(encoder.ByteLengths(u"a\u4e2db", 936), (std::vector<size_t>{1, 2, 1}));
  // A precomposed Vietnamese letter is written as base letter and accent.
  EXPECT_EQ(encoder.ByteLengths(u"\u1ec7t", 1258), (std::vector<size_t>{2, 1}));
  // With code page 0 the lengths are those of the "?" form. The pair's single byte is booked on
  // its first unit and 0 on the second, so the sum 1+0+1 matches the two bytes of "?x".
  EXPECT_EQ(encoder.ByteLengths(u"\U0001F600x", 0), (std::vector<size_t>{1, 0, 1}));
}

// Plain letters, digits and signs (and texts mixing them with other
// letters) take in every code page the bytes the system's converter gives
// them there.
TEST(PdfTextEncoder, PlainTextTakesTheConvertersBytesInEveryCodePage) {
  std::u16string printable;
  for (char16_t unit = 0x20; unit <= 0x7E; ++unit) printable.push_back(unit);
  // The last two texts fit only some of the code pages, so the refusing case is exercised too:
  // 1251, for one, has no U+00E9.
  const std::u16string texts[] = {printable, u"Account 1020  -1'234.50", u"A0085", u"", u"tab\there",
                                  u"caf\u00E9 12", u"\u041A\u0430\u0441\u0441\u0430 1000"};
  const std::pair<int, const char*> codePages[] = {{1252, "CP1252"},         {1251, "CP1251"},
                                                   {28596, "ISO-8859-6"},    {28597, "ISO-8859-7"},
                                                   {28598, "ISO-8859-8"},    {874, "ISO-8859-11"},
                                                   {1258, "CP1258"},         {936, "GBK"},
                                                   {932, "CP932"},           {949, "CP949"}};
  PdfTextEncoder encoder;
  for (const auto& [codePage, charset] : codePages) {
    // iconv_open takes the target first. Naming the byte order avoids a byte order mark and any
    // dependence on the host.
    iconv_t cd = iconv_open(charset, "UTF-16LE");
    ASSERT_NE(cd, iconv_t(-1)) << charset;
    for (const std::u16string& text : texts) {
      SCOPED_TRACE(std::string(charset) + " text of " + std::to_string(text.size()) + " units");
      // The converter's bytes, or none when it cannot convert every unit.
      std::string little;
      // Low byte first, as UTF-16LE demands: U+041A becomes 1A 04.
      for (char16_t unit : text) {
        little.push_back(static_cast<char>(unit & 0xFF));
        little.push_back(static_cast<char>(unit >> 8));
      }
      // Ample room, since a full buffer would also return -1 and look like an unconvertible text.
      std::string expected(4 * text.size() + 8, '\0');
      char* in = little.data();
      size_t inLeft = little.size();
      char* out = expected.data();
      size_t outLeft = expected.size();
      // The descriptor is shared by all texts, so its state is reset in case the previous one
      // stopped midway.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // The second call, without input, flushes whatever the converter still holds back; it runs
      // only if the first succeeded.
      const bool converts = iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1) &&
                            iconv(cd, nullptr, nullptr, &out, &outLeft) != size_t(-1);
      // Cuts off the unused room: "A0085" gets 28 bytes, 23 stay free, 5 remain.
      expected.resize(expected.size() - outLeft);
      std::string bytes = "left over";
      EXPECT_EQ(encoder.Convert(text, codePage, bytes), converts);
      // After a refusal the content of bytes is left open; only the answer has to agree.
      if (converts) EXPECT_EQ(bytes, expected);
    }
    iconv_close(cd);
  }
}
