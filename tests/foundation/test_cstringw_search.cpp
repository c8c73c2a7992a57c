// The wide string: reading, searching, fields, hashing, comparing and the
// character classes.

#include <gtest/gtest.h>

#include <string>

#include "foundation/CStringW.h"
#include "test_string_units.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

TEST(CStringWRead, GetAtSignAndStartsWith) {
  const CStringW s(u"-12");
  EXPECT_EQ(s.GetAt(0), u'-');
  EXPECT_EQ(s.GetAt(2), u'2');
  // Index 3 equals the length; reading there gives 0 instead of failing.
  EXPECT_EQ(s.GetAt(3), 0);
  EXPECT_EQ(CStringW().GetAt(0), 0);

  EXPECT_EQ(s.Sign(), -1);
  EXPECT_EQ(W(u"12").Sign(), 1);
  EXPECT_EQ(CStringW().Sign(), 0);

  // An empty prefix matches every text tried here, even the empty one. Contains with an empty
  // CStringW answers false instead.
  EXPECT_TRUE(s.StartsWith(CStringW()));
  EXPECT_TRUE(CStringW().StartsWith(CStringW()));
  EXPECT_TRUE(s.StartsWith(W(u"-1")));
  EXPECT_FALSE(s.StartsWith(W(u"-13")));
  EXPECT_FALSE(s.StartsWith(W(u"-123")));
}

TEST(CStringWRead, MidTailAndMidRange) {
  const CStringW s(u"abcdef");
  EXPECT_EQ(s.Mid(2, 3).View(), u"cde");
  EXPECT_EQ(s.Mid(4, 100).View(), u"ef");
  EXPECT_TRUE(s.Mid(6, 1).IsEmpty());
  EXPECT_TRUE(s.Mid(1, 0).IsEmpty());
  EXPECT_TRUE(CStringW().Mid(0, 1).IsEmpty());
  EXPECT_EQ(s.Tail(3).View(), u"def");
  // The argument is a start index, not a count: a count of 6 would return the whole text.
  EXPECT_TRUE(s.Tail(6).IsEmpty());
  // The explicit length keeps the zero unit inside the view. Mid treats it as an ordinary unit,
  // whereas the searches stop at it.
  EXPECT_EQ(Units(std::u16string_view(u"a\0bc", 4)).Mid(1, 2).View(), std::u16string_view(u"\0b", 2));

  const struct {
    int from, to;
    const char16_t* expected;
  } cases[] = {
      {0, -1, u"abcdef"},  // the whole text
      {1, 2, u"bc"},       // both ends included
      {2, 2, u"c"},
      {4, 1, u"e"},        // to raised to from
      {3, 100, u"def"},
      {6, 9, u""},
  };
  // The output starts as "old" to prove that it is overwritten. A range beyond the end (6..9)
  // still succeeds with an empty result; only the empty source further down returns false.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
    CStringW out(u"old");
    EXPECT_TRUE(s.MidRange(out, c.from, c.to));
    EXPECT_EQ(out.View(), c.expected);
  }
  CStringW out(u"old");
  EXPECT_FALSE(CStringW().MidRange(out, 0, -1));
  EXPECT_TRUE(out.IsEmpty());
  CStringW self(u"abcdef");
  // Source and output are the same object, so MidRange must not clear the output before it has
  // taken the units.
  EXPECT_TRUE(self.MidRange(self, 1, 3));
  EXPECT_EQ(self.View(), u"bcd");
}

// Both ends are limited to the length, 4, which is one past the last index. A "to" of -1 means the
// end, a negative "from" lands on the length like one that is too large, and a "to" below "from"
// is raised to it.
TEST(CStringWRead, ClampRange) {
  const CStringW s(u"abcd");
  const struct {
    int from, to, clampedFrom, clampedTo;
  } cases[] = {{1, 3, 1, 3}, {5, 9, 4, 4}, {-1, 2, 4, 4}, {0, -1, 0, 4}, {3, 1, 3, 3}};
  for (const auto& c : cases) {
    int from = c.from, to = c.to;
    s.ClampRange(from, to);
    EXPECT_EQ(from, c.clampedFrom) << c.from << ".." << c.to;
    EXPECT_EQ(to, c.clampedTo) << c.from << ".." << c.to;
  }
}

TEST(CStringWSearch, FindCharFromAPosition) {
  // The units are a - b - 0 -, so the last dash has index 5. A search from 4 meets the zero unit
  // first and never reaches it, and 6 is already the length.
  const CStringW s = Units(std::u16string_view(u"a-b-\0-", 6));
  uint32_t position = 0;
  EXPECT_TRUE(s.FindChar(u'-', position));
  EXPECT_EQ(position, 1u);
  position = 2;
  EXPECT_TRUE(s.FindChar(u'-', position));
  EXPECT_EQ(position, 3u);
  position = 4;  // stops at the zero unit
  EXPECT_FALSE(s.FindChar(u'-', position));
  position = 6;
  EXPECT_FALSE(s.FindChar(u'a', position));
  position = 0;
  EXPECT_FALSE(s.FindChar(u'x', position));
  EXPECT_FALSE(CStringW().FindChar(u'a', position));
}

TEST(CStringWSearch, FindCases) {
  const struct {
    const char16_t* text;
    const char16_t* sought;
    uint32_t start;
    bool matchCase, wholeWord;
    bool found;
    uint32_t position;
  } cases[] = {
      {u"xabc", u"abc", 0, true, false, true, 1},
      {u"xabc", u"ABC", 0, true, false, false, 0},
      // Without match case only this text is upper-cased, not the sought one.
      {u"xabc", u"ABC", 0, false, false, true, 1},
      {u"xabc", u"abc", 0, false, false, false, 0},
      {u"x\u00E9t\u00E9", u"\u00C9T\u00C9", 0, false, false, true, 1},
      {u"abab", u"ab", 1, true, false, true, 2},
      {u"abab", u"ab", 4, true, false, false, 0},
      // Whole word: the first occurrence lies inside a word, no further try.
      {u"cab ab", u"ab", 0, true, true, false, 0},
      {u"x ab", u"ab", 0, true, true, true, 2},
      {u"ab,x", u"ab", 0, true, true, true, 0},
      {u"abc ab", u"ab", 0, true, true, false, 0},
      {u"\u00E9ab", u"ab", 0, true, true, false, 0},  // a letter before it, outside ASCII
      {u"", u"a", 0, true, false, false, 0},
      {u"abc", u"", 0, true, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    uint32_t position = c.start;
    EXPECT_EQ(W(c.text).Find(W(c.sought), position, c.matchCase, c.wholeWord), c.found);
    // The position is both input and output: the start going in, the index of the hit coming out.
    // A failed search must leave the start as it was.
    EXPECT_EQ(position, c.found ? c.position : c.start);
  }
  // The search ends at a zero unit.
  uint32_t position = 0;
  EXPECT_FALSE(Units(std::u16string_view(u"ab\0cd", 5)).Find(W(u"cd"), position));
}

TEST(CStringWSearch, ContainsAndContainsChar) {
  const CStringW s(u"hello world");
  EXPECT_TRUE(s.Contains(u"o w"));
  EXPECT_FALSE(s.Contains(u"O W"));
  EXPECT_FALSE(s.Contains(static_cast<const char16_t*>(nullptr)));
  // The two overloads differ for an empty sought text: the pointer form finds it in any non-empty
  // text tried here, the CStringW form does not find it.
  EXPECT_TRUE(s.Contains(u""));
  EXPECT_FALSE(CStringW().Contains(u""));
  EXPECT_TRUE(s.Contains(W(u"world")));
  EXPECT_FALSE(s.Contains(CStringW()));
  EXPECT_FALSE(Units(std::u16string_view(u"a\0b", 3)).Contains(u"b"));

  EXPECT_TRUE(s.ContainsChar(u'w'));
  EXPECT_FALSE(s.ContainsChar(u'W'));
  EXPECT_FALSE(s.ContainsChar(0));
}

// Fields count from 0 and are divided by single separators, so "a;;b" has an empty field 1 that is
// still found. An index out of range returns false and empties the output.
TEST(CStringWSearch, GetField) {
  const CStringW s(u"a;;b");
  const struct {
    int n;
    bool found;
    const char16_t* field;
  } cases[] = {{0, true, u"a"}, {1, true, u""}, {2, true, u"b"}, {3, false, u""}, {-1, false, u""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    CStringW out(u"old");
    EXPECT_EQ(s.GetField(c.n, u';', out), c.found);
    EXPECT_EQ(out.View(), c.field);
  }
  CStringW out(u"old");
  EXPECT_TRUE(W(u"x;").GetField(1, u';', out));  // a separator at the very end
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(W(u"no separator").GetField(0, u';', out));
  EXPECT_EQ(out.View(), u"no separator");
  // An empty text has no field 0, although a text without separators is its own field 0.
  EXPECT_FALSE(CStringW().GetField(0, u';', out));
}

// The length counts units but limits bytes, so only about the first half of the text enters the
// hash: "abcd" reads just a and b. Texts that differ later collide, and equal hashes do not prove
// equal texts.
TEST(CStringWSearch, HashXorsTheFirstLengthBytes) {
  // Start with the length, XOR the little-endian words of the first
  // `length` bytes (each unit is two bytes: 'a' = 61 00).
  EXPECT_EQ(CStringW().Hash(), 0u);
  EXPECT_EQ(W(u"a").Hash(), 1u ^ 0x61u);                 // byte 61
  EXPECT_EQ(W(u"ab").Hash(), 2u ^ 0x0061u);              // bytes 61 00
  EXPECT_EQ(W(u"abc").Hash(), 3u ^ 0x620061u);           // bytes 61 00 62
  EXPECT_EQ(W(u"abcd").Hash(), 4u ^ 0x00620061u);        // bytes 61 00 62 00
  // Five bytes give one full word, 61 00 62 00, and the single byte 63 left over.
  EXPECT_EQ(W(u"abcde").Hash(), 5u ^ 0x00620061u ^ 0x63u);
  // Two bytes cover the first euro sign only.
  EXPECT_EQ(W(u"\u20AC\u20AC").Hash(), 2u ^ 0x20ACu);
}

TEST(CStringWCompare, EmptyTextsAndCase) {
  const CStringW empty;
  const CStringW abc(u"abc");
  for (bool matchCase : {true, false}) {
    SCOPED_TRACE(matchCase);
    EXPECT_EQ(empty.Compare(abc, matchCase), -1);
    EXPECT_EQ(abc.Compare(empty, matchCase), 1);
    EXPECT_EQ(empty.Compare(empty, matchCase), 0);
    EXPECT_EQ(abc.Compare(W(u"abd"), matchCase), -1);
    EXPECT_EQ(abc.Compare(W(u"ab"), matchCase), 1);
  }
  // Exact comparison goes by unit value: 'a' (0x61) is greater than 'A' (0x41).
  EXPECT_EQ(abc.Compare(W(u"ABC"), true), 1);
  EXPECT_EQ(abc.Compare(W(u"ABC"), false), 0);
  EXPECT_EQ(W(u"\u00E9t\u00E9").Compare(W(u"\u00C9T\u00C9"), false), 0);
  EXPECT_EQ(W(u"\u0436").Compare(W(u"\u0416"), false), 0);  // Cyrillic zhe
  // The comparison ends at a zero unit.
  EXPECT_EQ(Units(std::u16string_view(u"ab\0x", 4)).Compare(Units(std::u16string_view(u"ab\0y", 4))), 0);

  EXPECT_TRUE(abc.EqualsW(W(u"abc")));
  EXPECT_TRUE(abc.NotEquals(W(u"abd")));
  EXPECT_TRUE(abc.Less(W(u"abd")));
  EXPECT_TRUE(abc.Greater(W(u"ab")));
  EXPECT_TRUE(abc.LessOrEqual(W(u"abc")));
  EXPECT_TRUE(abc.GreaterOrEqual(W(u"ABC")));
  EXPECT_TRUE(abc == W(u"abc"));
  EXPECT_FALSE(abc == W(u"ab"));
}

// The exact comparison where the shorter text ends: the longer one's next
// unit decides, a zero unit ending that text there too; units compare as
// unsigned numbers.
TEST(CStringWCompare, ExactWhereTheShorterEnds) {
  using View = std::u16string_view;
  // Views that hold a zero unit need their length spelled out, since a view built from the bare
  // literal would end at that zero.
  const struct {
    View a;
    View b;
    int sign;
  } cases[] = {
      {View(u"ab", 2), View(u"ab\0c", 4), 0},
      {View(u"ab\0c", 4), View(u"ab", 2), 0},
      {u"ab", u"abc", -1},
      {u"abc", u"ab", 1},
      {u"a\uFFFF", u"aA", 1},
      {u"\u8000", u"\u7FFF", 1},
      {View(u"\0a", 2), View(u"\0b", 2), 0},
      {u"20240101", u"20240102", -1},
      {u"20241231", u"20241231", 0},
      {u"aBc", u"abc", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.a)) + " " + testing::PrintToString(std::u16string(c.b)));
    EXPECT_EQ(CompareTextExact(c.a, c.b), c.sign);
    // The free function and the exact mode of Compare must agree on each pair.
    EXPECT_EQ(Units(c.a).Compare(Units(c.b), true), c.sign);
  }
}

// A null pointer counts as an empty text: it equals an empty string and differs from "abc".
TEST(CStringWCompare, EqualsPointer) {
  EXPECT_TRUE(CStringW().Equals(nullptr));
  EXPECT_TRUE(CStringW().Equals(u""));
  EXPECT_FALSE(CStringW().Equals(u"a"));
  EXPECT_TRUE(W(u"abc").Equals(u"abc"));
  EXPECT_FALSE(W(u"abc").Equals(u"ab"));
  EXPECT_FALSE(W(u"abc").Equals(nullptr));
  EXPECT_TRUE(W(u"abc") == u"abc");
}

// Digit runs compare as numbers, so item2 comes before item10 although '2' is greater than '1'.
// Case and leading zeros are ignored, so a result of 0 ("a01" and "a1") does not mean that the
// texts are identical.
TEST(CStringWCompare, NaturalOrder) {
  const struct {
    const char16_t* a;
    const char16_t* b;
    int sign;
  } cases[] = {
      {u"item2", u"item10", -1},
      {u"item10", u"item2", 1},
      {u"ABC", u"abc", 0},
      {u"a01", u"a1", 0},
      {u"x10y", u"x9z", 1},
      {u"abc", u"abcd", -1},
      {u"abd", u"ABC", 1},
      {u"", u"a", -1},
      {u"a", u"", 1},
      {u"", u"", 0},
      {u"file", u"file1", -1},
      {u"\u00E9a", u"\u00C9A", 0},
      // Digit runs longer than 64 bits still compare by value.
      {u"n99999999999999999999", u"n100000000000000000000", -1},
      {u"n18446744073709551617", u"n18446744073709551616", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (&c - cases));
    const int result = W(c.a).CompareNatural(W(c.b));
    // The result is reduced to -1, 0 or 1 first, so only its sign is fixed here, unlike Compare,
    // which must return exactly these values.
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
  }
}

TEST(CStringWCharClass, UnicodeLettersAndDigits) {
  EXPECT_TRUE(IsAlphaW(u'a'));
  EXPECT_TRUE(IsAlphaW(u'\u00E9'));
  EXPECT_TRUE(IsAlphaW(u'\u0416'));
  EXPECT_TRUE(IsAlphaW(u'\u4E2D'));
  EXPECT_FALSE(IsAlphaW(u'1'));
  EXPECT_FALSE(IsAlphaW(u'-'));
  EXPECT_FALSE(IsAlphaW(u'\u00D7'));  // multiplication sign
  EXPECT_TRUE(IsAlnumW(u'1'));
  EXPECT_TRUE(IsAlnumW(u'\u00DF'));
  EXPECT_FALSE(IsAlnumW(u'_'));
  EXPECT_FALSE(IsAlnumW(u' '));
  EXPECT_TRUE(IsDigitW(u'7'));
  EXPECT_FALSE(IsDigitW(u'a'));
  EXPECT_FALSE(IsDigitW(u'\u0663'));  // Arabic-Indic three: not a C-library digit
  // The upper-case form may lie far from the lower-case one, so adding a fixed offset would not
  // do.
  EXPECT_EQ(CharUpperW(u'\u00FF'), u'\u0178');
  EXPECT_EQ(CharLowerW(u'\u0130'), u'i');
  EXPECT_EQ(CharUpperW(u'\u00DF'), u'\u00DF');  // no single upper-case unit
  // Units are mapped one at a time; half of a surrogate pair is no character by itself and comes
  // back unchanged.
  EXPECT_EQ(CharUpperW(u'\xD83D'), u'\xD83D');
}

}  // namespace
