// Code pages and bytes of PDF page texts.

#include <gtest/gtest.h>

#include <string>

#include "report/PdfTextEncoder.h"

using Report::PdfTextEncoder;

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
  EXPECT_EQ(PdfTextEncoder::CodePageOfClass(11), 1252);
  EXPECT_EQ(PdfTextEncoder::ClassOfCodePage(437), 1);
  EXPECT_STREQ(PdfTextEncoder::EncoderName(0), "CP1252");
  EXPECT_STREQ(PdfTextEncoder::EncoderName(65001), "CP1252");
}

TEST(PdfTextEncoder, ChoosesTheFirstCodePageThatHoldsTheText) {
  struct Row {
    const char* name;
    std::u16string text;
    int preferredClass;
    int codePage;
    std::string bytes;
  };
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
    std::string bytes = "stale";
    EXPECT_EQ(encoder.Choose(row.text, row.preferredClass, bytes), row.codePage);
    EXPECT_EQ(bytes, row.bytes);
  }
}

TEST(PdfTextEncoder, ByteLengthsFollowTheDrawableForm) {
  PdfTextEncoder encoder;
  EXPECT_EQ(encoder.ByteLengths(u"1\u202f2", 1252), (std::vector<size_t>{1, 1, 1}));
  EXPECT_EQ(encoder.ByteLengths(u"\u4e2d\u202f", 936), (std::vector<size_t>{2, 1}));
}

TEST(PdfTextEncoder, ReplacementCountsASurrogatePairOnce) {
  PdfTextEncoder encoder;
  // U+1F600 (two units) and a lone high surrogate at the end.
  EXPECT_EQ(encoder.ConvertWithReplacement(u"a\U0001F600b\xd83d"), "a?b?");
  std::string bytes;
  EXPECT_FALSE(encoder.Convert(u"a\U0001F600", 1252, bytes));
  EXPECT_FALSE(encoder.Convert(u"abc", 12345, bytes));  // no such code page
}

TEST(PdfTextEncoder, ByteLengthsPerCharacter) {
  PdfTextEncoder encoder;
  EXPECT_EQ(encoder.ByteLengths(u"a\u4e2db", 936), (std::vector<size_t>{1, 2, 1}));
  // A precomposed Vietnamese letter is written as base letter and accent.
  EXPECT_EQ(encoder.ByteLengths(u"\u1ec7t", 1258), (std::vector<size_t>{2, 1}));
  EXPECT_EQ(encoder.ByteLengths(u"\U0001F600x", 0), (std::vector<size_t>{1, 0, 1}));
}
