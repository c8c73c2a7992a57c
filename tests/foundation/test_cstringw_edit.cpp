// The wide string: replacing, case, file names and identifiers.

#include <gtest/gtest.h>

#include <string>

#include "foundation/CStringW.h"
#include "test_string_units.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

TEST(CStringWReplace, SingleUnits) {
  CStringW s(u"abc");
  // Valid indexes run from 0 to 2 here. An index equal to the length is refused, so SetAt can
  // neither append nor overwrite what follows the last unit.
  EXPECT_FALSE(s.SetAt(u'x', 3));
  EXPECT_TRUE(s.SetAt(u'x', 1));
  EXPECT_EQ(s.View(), u"axc");

  // The explicit length of 6 keeps the embedded zero and the two units after it. The copy is taken
  // before either edit, so both methods start from the same text and differ only in how far they
  // go.
  CStringW z = Units(std::u16string_view(u"a.b\0.c", 6));
  CStringW copy(z);
  copy.ReplaceCharToEnd(u'.', u',');  // stops at the zero unit
  EXPECT_EQ(copy.View(), std::u16string_view(u"a,b\0.c", 6));
  z.ReplaceChar(u'.', u',');  // the whole length
  EXPECT_EQ(z.View(), std::u16string_view(u"a,b\0,c", 6));

  CStringW f(u"a.b.c");
  // The result tells whether a unit was found, so an absent unit and an empty string both give
  // false.
  EXPECT_TRUE(f.ReplaceFirstChar(u'.', u'-'));
  EXPECT_EQ(f.View(), u"a-b.c");
  EXPECT_FALSE(f.ReplaceFirstChar(u'x', u'-'));
  EXPECT_FALSE(CStringW().ReplaceFirstChar(u'x', u'-'));
}

TEST(CStringWReplace, RangeAndFirst) {
  CStringW s(u"abcdef");
  // The second argument is an exclusive end, not a count: 1 to 3 removes "bc" and keeps "def".
  EXPECT_TRUE(s.ReplaceRange(1, 3, W(u"XYZ")));
  EXPECT_EQ(s.View(), u"aXYZdef");
  // An end beyond the text is cut back to the length, so everything from index 4 on is replaced.
  EXPECT_TRUE(s.ReplaceRange(4, 100, W(u"!")));
  EXPECT_EQ(s.View(), u"aXYZ!");
  EXPECT_TRUE(s.ReplaceRange(0, 1, CStringW()));
  EXPECT_EQ(s.View(), u"XYZ!");
  // An empty range removes nothing. The argument is the string being edited, so its old text
  // "XYZ!" has to survive until it has been inserted between "XY" and "Z!".
  EXPECT_TRUE(s.ReplaceRange(2, 2, s));  // inserts a copy of itself
  EXPECT_EQ(s.View(), u"XYXYZ!Z!");

  CStringW f(u"a-b-c");
  EXPECT_TRUE(f.ReplaceFirst(W(u"-"), W(u"+")));
  EXPECT_EQ(f.View(), u"a+b-c");
  EXPECT_FALSE(f.ReplaceFirst(W(u"x"), W(u"+")));
  // An empty sought text or an empty replacement is refused and the string stays as it was. To
  // delete text, use ReplaceRange or ReplaceAll, which accept an empty replacement.
  EXPECT_FALSE(f.ReplaceFirst(CStringW(), W(u"+")));
  EXPECT_FALSE(f.ReplaceFirst(W(u"-"), CStringW()));
  EXPECT_EQ(f.View(), u"a+b-c");
}

TEST(CStringWReplace, ReplaceAllCases) {
  const struct {
    const char16_t* text;
    const char16_t* sought;
    const char16_t* replacement;
    // With wholeWord the units on both sides of a match count: "concat" fails on the unit before
    // "cat", "cats" on the one after.
    bool matchCase, wholeWord;
    // True does not mean that something was replaced: "none here" gives true without a match.
    // False comes from an empty text, an empty sought text, or a sought text longer than the text.
    bool result;
    const char16_t* expected;
  } cases[] = {
      {u"&amp;&amp;", u"&amp;", u"&", true, false, true, u"&&"},
      {u"aaa", u"a", u"aa", true, false, true, u"aaaaaa"},
      {u"x-y-z", u"-", u"", true, false, true, u"xyz"},
      {u"Total TOTAL total", u"total", u"sum", true, false, true, u"Total TOTAL sum"},
      {u"Total TOTAL total", u"total", u"sum", false, false, true, u"sum sum sum"},
      {u"cat concat cats cat", u"cat", u"dog", true, true, true, u"dog concat cats dog"},
      // Whole word wants a space or the end of the text after the word.
      {u"cat, cat", u"cat", u"dog", true, true, true, u"cat, dog"},
      // After a replacement the unit before is the replacement's last one.
      {u"ab ab", u"ab", u"x", true, true, true, u"x x"},
      {u"abab", u"ab", u"x", true, true, true, u"abab"},  // neither is a whole word
      {u"none here", u"xyz", u"q", true, false, true, u"none here"},
      {u"", u"a", u"b", true, false, false, u""},
      {u"abc", u"", u"b", true, false, false, u"abc"},
      {u"ab", u"abc", u"x", true, false, false, u"ab"},
  };
  for (const auto& c : cases) {
    // The pointer difference is the row's index, which names the failing case.
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    CStringW s(c.text);
    EXPECT_EQ(s.ReplaceAll(W(c.sought), W(c.replacement), c.matchCase, c.wholeWord), c.result);
    EXPECT_EQ(s.View(), c.expected);
  }
}

TEST(CStringWReplace, ReplaceAllLeavesCopiesAlone) {
  CStringW s(u"a.b.c");
  const CStringW copy(s);
  // The replacement is longer than the sought text, so the string has to grow while the copy made
  // earlier keeps its content.
  EXPECT_TRUE(s.ReplaceAll(W(u"."), W(u"::")));
  EXPECT_EQ(s.View(), u"a::b::c");
  EXPECT_EQ(copy.View(), u"a.b.c");
}

TEST(CStringWReplace, MakeFileNameSafe) {
  CStringW s(u"a/b:c\"d\\e*f?g<h>i|j");
  const CStringW copy(s);
  s.MakeFileNameSafe();
  // Each forbidden unit is exchanged for one other, so the length stays the same: the slash
  // becomes a hyphen, the double quote an apostrophe, and the rest spaces.
  EXPECT_EQ(s.View(), u"a-b c'd e f g h i j");
  EXPECT_EQ(copy.View(), u"a/b:c\"d\\e*f?g<h>i|j");
  CStringW plain(u"Report 2024.pdf");
  plain.MakeFileNameSafe();
  EXPECT_EQ(plain.View(), u"Report 2024.pdf");
}

TEST(CStringWCase, UpperAndLowerAreUnicodeAware) {
  const struct {
    // Mapping is unit for unit, so the sharp s stays as it is instead of growing to "SS", while
    // U+00FF leaves Latin-1 for U+0178.
    const char16_t* text;
    const char16_t* upper;
    const char16_t* lower;
  } cases[] = {
      {u"Hello, World 42", u"HELLO, WORLD 42", u"hello, world 42"},
      {u"stra\u00DFe \u00E9lan \u00FF", u"STRA\u00DFE \u00C9LAN \u0178", u"stra\u00DFe \u00E9lan \u00FF"},
      {u"\u041F\u0440\u0438\u0432\u0435\u0442", u"\u041F\u0420\u0418\u0412\u0415\u0422",
       u"\u043F\u0440\u0438\u0432\u0435\u0442"},
      {u"\u03A3\u03B1\u03C3", u"\u03A3\u0391\u03A3", u"\u03C3\u03B1\u03C3"},
      {u"\U0001F600x", u"\U0001F600X", u"\U0001F600x"},  // surrogates stay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    CStringW up(c.text);
    up.MakeUpper();
    EXPECT_EQ(up.View(), c.upper);
    CStringW low(c.text);
    low.MakeLower();
    EXPECT_EQ(low.View(), c.lower);
  }
  CStringW z = Units(std::u16string_view(u"a\0b", 3));  // every unit of the length
  z.MakeUpper();
  EXPECT_EQ(z.View(), std::u16string_view(u"A\0B", 3));
}

TEST(CStringWCase, TitleCase) {
  const CStringW s(u"hello wORLD-foo 2nd \u00E9t\u00E9");
  // A letter is capitalized when the unit before it is not a letter, so the hyphen and the digit
  // in "2nd" both start a word. The flag decides whether the remaining letters are lowered:
  // "wORLD" gives "WORLD" or "World".
  EXPECT_EQ(s.TitleCase(false).View(), u"Hello WORLD-Foo 2Nd \u00C9t\u00E9");
  EXPECT_EQ(s.TitleCase(true).View(), u"Hello World-Foo 2Nd \u00C9t\u00E9");
  EXPECT_EQ(s.View(), u"hello wORLD-foo 2nd \u00E9t\u00E9");
  EXPECT_TRUE(CStringW().TitleCase(true).IsEmpty());
}

TEST(CStringWCase, ToIdentifier) {
  const struct {
    const char16_t* text;
    // Changes only the case of the result; words are joined and underscores placed the same way.
    bool upper;
    const char16_t* expected;
  } cases[] = {
      {u"  total amount (net) ", false, u"TotalAmount_Net"},
      {u"  total amount (net) ", true, u"TOTALAMOUNT_NET"},
      {u"a..b", false, u"A_B"},
      {u"a - b", false, u"A_B"},
      {u"(x)", false, u"_X"},  // a leading fill unit stays
      {u"=total", false, u"Total"},
      {u"#1 ok", false, u"_1Ok"},
      {u"caf\u00E9 \u00B0c", false, u"Caf\u00E9_C"},
      {u"50% off!", false, u"50_Off"},
      {u"", false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    // In "  total amount (net) " the spaces vanish but capitalize the next letter, "(" turns into
    // an underscore, and the closing ")" and space leave nothing at the end. Runs such as ".." or
    // " - " shrink to one underscore.
    EXPECT_EQ(W(c.text).ToIdentifier(c.upper).View(), c.expected);
  }
}

}  // namespace
