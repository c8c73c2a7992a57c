/*
 * Checks how a text is cut into tokens at a set of delimiters. Next moves to the following token
 * and returns null at the end; GetToken, GetDelimiter and IsFound then describe the step just
 * taken. A table of cases drains whole texts under different flags, and two tests step by hand
 * through a change of delimiter and a null source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/StringTokenizer.h"

namespace {

// An empty token comes back as a pointer to an empty string, so the loop stops at null and not at
// the empty piece in "a;;b".
std::vector<std::u16string> AllTokens(StringTokenizer& tokens) {
  std::vector<std::u16string> out;
  while (const char16_t* t = tokens.Next()) out.emplace_back(t);
  return out;
}

using Tokens = std::vector<std::u16string>;

}  // namespace

TEST(StringTokenizer, FlagsShapeTheTokens) {
  struct Case {
    const char* name;
    const char16_t* text;
    const char16_t* delimiters;
    int flags;
    Tokens expected;
  };
  const Case cases[] = {
      {"plain split keeps empty pieces", u"a;;b", u";", 0, {u"a", u"", u"b"}},
      {"no empty last token", u"a;b;", u";", 0, {u"a", u"b"}},
      {"leading delimiter gives an empty token", u";a", u";", 0, {u"", u"a"}},
      {"no delimiter: whole text", u"abc", u";", 0, {u"abc"}},
      {"empty text: nothing", u"", u";", 0, {}},
      {"keep delimiter", u"a}b}c", u"}", StringTokenizer::KeepDelimiter, {u"a}", u"b}", u"c"}},
      {"skip empty", u";;a;;b;", u";", StringTokenizer::SkipEmpty, {u"a", u"b"}},
      {"trim both", u" a : b c ", u":", StringTokenizer::TrimStart | StringTokenizer::TrimEnd,
       {u"a", u"b c"}},
      {"trim start only", u" a : b", u":", StringTokenizer::TrimStart, {u"a ", u"b"}},
      {"blanks only become empty", u"   ;x", u";", StringTokenizer::TrimStart, {u"", u"x"}},
      {"trim end ignored with keep delimiter", u"a }b",
       u"}", StringTokenizer::KeepDelimiter | StringTokenizer::TrimEnd, {u"a }", u"b"}},
      {"several delimiters", u"td#x.a:b", u"#.:", 0, {u"td", u"x", u"a", u"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringTokenizer tokens(c.text, c.delimiters, c.flags);
    EXPECT_EQ(AllTokens(tokens), c.expected);
    // The last Next returned null, which clears the found state even where the text ended in a
    // delimiter, as "a;b;" does.
    EXPECT_FALSE(tokens.IsFound());
  }
}

TEST(StringTokenizer, ReportsDelimiterAndSwitchesDelimiters) {
  StringTokenizer tokens(u"td { color: red }", u'{');
  ASSERT_NE(tokens.Next(), nullptr);
  EXPECT_EQ(tokens.GetToken(), u"td ");
  EXPECT_EQ(tokens.GetDelimiter(), u'{');
  EXPECT_TRUE(tokens.IsFound());
  tokens.SetDelimiter(u'}');  // the position is kept
  ASSERT_NE(tokens.Next(), nullptr);
  EXPECT_EQ(tokens.GetToken(), u" color: red ");
  EXPECT_EQ(tokens.GetDelimiter(), u'}');
  // The text ends right after '}', so there is no empty third token and the delimiter falls back
  // to 0.
  EXPECT_EQ(tokens.Next(), nullptr);
  EXPECT_EQ(tokens.GetDelimiter(), 0);
}

TEST(StringTokenizer, NullSourceGivesNothing) {
  StringTokenizer tokens(nullptr, u';');
  EXPECT_EQ(tokens.Next(), nullptr);
  EXPECT_FALSE(tokens.IsFound());
  EXPECT_TRUE(tokens.GetToken().empty());
}
