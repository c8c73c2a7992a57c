// The wide string: conversions from and to code pages, and the MD5 digest.

#include <gtest/gtest.h>

#include <string>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"
#include "test_string_units.h"

namespace {

CStringA Bytes(std::string_view bytes) {
  CStringA s;
  s.AssignChars(bytes.data(), uint32_t(bytes.size()));
  return s;
}

TEST(CStringWCodePage, ToUtf8) {
  const struct {
    std::u16string_view text;
    std::string_view utf8;
  } cases[] = {
      {u"", ""},
      {u"\u00E9", "\xC3\xA9"},
      {u"abc", "abc"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string_view(u"a\0b", 3), std::string_view("a\0b", 3)},
      {u"\xD800x", "\xEF\xBF\xBDx"},  // a lone surrogate
      {u"x\xDC00", "x\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    const CStringA utf8 = Units(c.text).ToUtf8();
    EXPECT_EQ(utf8.View(), c.utf8);
    EXPECT_EQ(Units(c.text).ToStdUtf8(), c.utf8);
  }
}

TEST(CStringWCodePage, FromUtf8ReplacesInvalidBytes) {
  const struct {
    std::string_view utf8;
    std::u16string_view text;
  } cases[] = {
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},          // overlong form
      {"\xE2\x82", u"\uFFFD"},                // cut short at the end
      {"\xE2\x82x", u"\uFFFDx"},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    CStringW s(u"old");
    EXPECT_TRUE(s.FromUtf8(Bytes(c.utf8)));
    EXPECT_EQ(s.View(), c.text);
    EXPECT_EQ(CStringW::FromStdUtf8(c.utf8).View(), c.text);
  }
  CStringW s(u"old");
  EXPECT_TRUE(s.FromUtf8(CStringA()));
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringWCodePage, FromCodePageAndToNarrow) {
  CStringW s;
  EXPECT_TRUE(s.FromCodePage(CStringA("\x80 \xE9"), CP_ACP));
  EXPECT_EQ(s.View(), u"\u20AC \u00E9");
  EXPECT_TRUE(s.FromCodePage(CStringA("\x80 \xE9"), 1252));
  EXPECT_EQ(s.View(), u"\u20AC \u00E9");
  EXPECT_TRUE(s.FromCodePage(CStringA("\x82\x9C"), CP_OEMCP));  // e acute, pound sign
  EXPECT_EQ(s.View(), u"\u00E9\u00A3");
  EXPECT_TRUE(s.FromCodePage(CStringA("\xE6\x97\xA5"), CP_UTF8));
  EXPECT_EQ(s.View(), u"\u65E5");
  EXPECT_TRUE(s.FromCodePage(CStringA("\x93\xFA"), 932));  // Shift-JIS
  EXPECT_EQ(s.View(), u"\u65E5");
  EXPECT_TRUE(s.FromCodePage(CStringA("\x93"), 932));  // a lead byte without its trail byte
  EXPECT_EQ(s.View(), u"\uFFFD");
  EXPECT_TRUE(s.FromCodePage(CStringA("abc"), 4242));  // unknown code page
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_TRUE(s.FromCodePage(CStringA(), CP_ACP));
  EXPECT_TRUE(s.IsEmpty());

  const CStringW text(u"\u00E9\u20AC");
  EXPECT_EQ(text.ToNarrow(CP_ACP).View(), "\xE9\x80");
  EXPECT_EQ(text.ToNarrow(CP_UTF8).View(), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_TRUE(CStringW().ToNarrow(CP_ACP).IsEmpty());

  // A long text converts both ways without loss.
  std::u16string longText;
  for (int i = 0; i < 5000; ++i) longText += u"\u00E9a\u20AC\U0001F600";
  const CStringW big(longText.c_str());
  CStringW back;
  back.FromUtf8(big.ToUtf8());
  EXPECT_TRUE(back == big);
  back.FromCodePage(big.ToNarrow(CP_ACP), CP_ACP);
  EXPECT_EQ(back.GetLength(), 5000u * 4u);
  EXPECT_EQ(back.Mid(0, 4).View(), u"\u00E9a\u20AC?");
}

TEST(CStringWMd5, DigestOfTheUtf16LittleEndianBytes) {
  // Expected values from md5sum over the same bytes, e.g.
  // printf 'a\0' | md5sum.
  const struct {
    std::u16string_view text;
    const char16_t* lower;
  } cases[] = {
      {u"a", u"4144e195f46de78a3623da7364d04f11"},
      {u"abc", u"ce1473cf80c6b3fda8e3dfc006adc315"},
      {std::u16string_view(u"x\0y", 3), u"e2dd56e85a036b456781b3835c5290e9"},
      {u"\u00E9", u"ed71e8ffd3d8c47c1a2e22c53cd384aa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(Units(c.text).Md5Hex(false).View(), c.lower);
    CStringW upper(c.lower);
    upper.MakeUpper();
    EXPECT_EQ(Units(c.text).Md5Hex(true).View(), upper.View());
  }
  // Not the digest of no bytes: nothing at all.
  EXPECT_TRUE(CStringW().Md5Hex(false).IsEmpty());
  // The bytes of "abc" alone ("900150983cd24fb0d6963f7d28e17f72") differ.
  EXPECT_NE(CStringW(u"abc").Md5Hex(false).View(), u"900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
