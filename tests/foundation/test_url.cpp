/*
 * Checks how addresses are taken apart, put together again and escaped. Url splits a text into its
 * parts and writes back all of them or a chosen set, while UrlQuery and UrlPath build up their
 * text from one Append call to the next. Query names and values go through the same escaping as
 * PercentEncode, but raw query text does not. Most checks run over tables of inputs, with results
 * compared as UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/UrlHelpers.h"
#include "../common/TestText.h"

namespace {

// From CStringW to UTF-8, the opposite direction of the U8 helper in the path tests.
std::string U8(const CStringW& text) { return text.ToStdUtf8(); }
using testtext::W;

TEST(Url, ParseTakesTheAddressApart) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* host;
    const char* port;
    const char* path;
    const char* query;
    bool valid;
    const char* rebuilt;
  } cases[] = {
      {"server:8080/a/b?x=1", "http", "server", "8080", "a/b", "x=1", true, "http://server:8080/a/b?x=1"},
      {"https://example.com/", "https", "example.com", "", "", "", true, "https://example.com"},
      {"https://example.com", "https", "example.com", "", "", "", true, "https://example.com"},
      {"host/?a=1", "http", "host", "", "", "a=1", true, "http://host?a=1"},
      {"http://h/p?q=1?r=2", "http", "h", "", "p", "q=1?r=2", true, "http://h/p?q=1?r=2"},
      {"ftp://files.example.org:21/pub/", "ftp", "files.example.org", "21", "pub/", "", true,
       "ftp://files.example.org:21/pub/"},
      // Nothing after the scheme: invalid, the scheme stays.
      {"https://", "https", "", "", "", "", false, ""},
      {"", "http", "", "", "", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Url url;
    url.Parse(W(c.text));
    EXPECT_EQ(U8(url.GetScheme()), c.scheme);
    EXPECT_EQ(U8(url.GetHost()), c.host);
    EXPECT_EQ(U8(url.GetPort()), c.port);
    EXPECT_EQ(U8(url.GetPath()), c.path);
    EXPECT_EQ(U8(url.GetQuery()), c.query);
    EXPECT_EQ(url.IsValid(), c.valid);
    EXPECT_EQ(U8(url.ToString()), c.rebuilt);
  }
}

TEST(Url, ParseStartsFromAClearedUrl) {
  Url url;
  url.Parse(W("https://example.com:443/news?lang=de"));
  // The second address has no port, path or query. Had Parse kept the old parts, the result would
  // still show 443, the news path or https.
  url.Parse(W("other"));
  EXPECT_EQ(U8(url.ToString()), "http://other");
  url.Clear();
  EXPECT_FALSE(url.IsValid());
  EXPECT_EQ(U8(url.GetHost()), "");
  EXPECT_EQ(U8(url.ToString()), "");
}

TEST(Url, BuildWritesTheChosenParts) {
  Url url;
  url.Parse(W("server:8080/a/b?x=1"));
  struct Case {
    unsigned include;
    unsigned exclude;
    const char* expected;
  } cases[] = {
      {0x28, 0, "server/a/b"},
      {0xFF, Url::kScheme, "server:8080/a/b?x=1"},
      {0xFF, Url::kPort | Url::kQuery, "http://server/a/b"},
      {Url::kPath | Url::kQuery, 0, "/a/b?x=1"},
      {Url::kScheme, Url::kScheme, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(U8(url.Build(c.include, c.exclude)), c.expected);
  }
}

TEST(Url, ConstructorNeedsSchemeAndHost) {
  Url full(W("https"), W("example.com"), W("/news"), W("a=1"), W("443"));
  EXPECT_TRUE(full.IsValid());
  EXPECT_EQ(U8(full.ToString()), "https://example.com:443/news?a=1");  // no second "/"

  Url noHost(W("https"), W(""), W("news"), W("a=1"), W("443"));
  EXPECT_FALSE(noHost.IsValid());
  EXPECT_EQ(U8(noHost.GetScheme()), "");
  EXPECT_EQ(U8(noHost.GetPath()), "");
  EXPECT_EQ(U8(noHost.ToString()), "");

  Url noScheme(W(""), W("example.com"), W(""), W(""), W(""));
  EXPECT_FALSE(noScheme.IsValid());
  EXPECT_EQ(U8(noScheme.GetHost()), "");
}

// Query values are encoded as UTF-8 and every character that may not stand in
// an address is escaped; the separators of the query are escaped as well.
TEST(PercentEncode, EscapesSeparatorsAndUnsafeCharacters) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a b+c", "a+b%2Bc"},
      {"100%", "100%25"},
      {"#$&,/:;=?@", "%23%24%26%2C%2F%3A%3B%3D%3F%40"},
      {"citt\xC3\xA0", "citt%C3%A0"},          // à
      {"\xE2\x82\xAC 5", "%E2%82%AC+5"},       // €
      {"\xF0\x9D\x84\x9E", "%F0%9D%84%9E"},    // a character outside the basic plane
      {"a\"<>b", "a%22%3C%3Eb"},
      {"[x]{y}|\\^`", "%5Bx%5D%7By%7D%7C%5C%5E%60"},
      {"line\r\nnext\t", "line%0D%0Anext%09"},
      {"AZaz09-._~!'()*", "AZaz09-._~!'()*"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(U8(PercentEncode(W(c.text))), c.expected);
  }
}

TEST(PercentEncode, LoneSurrogateBecomesTheReplacementCharacter) {
  // 0xD800 is the first half of a pair, but "b" is no second half. The half alone becomes U+FFFD
  // (EF BF BD), and "b" must not be swallowed with it.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(U8(PercentEncode(CStringW(lone))), "a%EF%BF%BDb");
}

TEST(UrlQuery, PairsAreEncodedAndJoined) {
  UrlQuery query;
  query.Append(W("a"), W("1"));
  // An empty value leaves the name alone, without "=".
  query.Append(W("q"), W(""));
  EXPECT_EQ(U8(query.GetText()), "a=1&q");

  // An empty name drops the whole pair, and empty raw text adds nothing; neither may leave a stray
  // "&" behind.
  query.Append(W(""), W("ignored"));
  query.AppendRaw(W(""));
  EXPECT_EQ(U8(query.GetText()), "a=1&q");

  query.Append(W("name"), W("M\xC3\xBCller & S\xC3\xB6hne"));
  // Raw text is taken as it is, so the blank stays unescaped here while the one in the pair before
  // became "+". The caller must have encoded it already.
  query.AppendRaw(W("raw=a b"));
  EXPECT_EQ(U8(query.GetText()), "a=1&q&name=M%C3%BCller+%26+S%C3%B6hne&raw=a b");

  UrlQuery first;
  first.AppendRaw(W("x=1"));
  EXPECT_EQ(U8(first.GetText()), "x=1");  // no "&" before the first pair
}

TEST(UrlPath, PartsAreJoinedBySingleSlashes) {
  struct Case {
    const char* name;
    std::vector<const char*> parts;
    const char* expected;
  } cases[] = {
      {"slash on both sides", {"portal/", "/x"}, "portal/x"},
      {"no slash", {"a", "b", "c"}, "a/b/c"},
      {"first part kept as it is", {"/portal/", "news"}, "/portal/news"},
      {"only a slash adds nothing", {"a", "/"}, "a"},
      {"first part only a slash", {"/", "x"}, "/x"},
      {"empty parts add nothing", {"", "a", "", "b"}, "a/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UrlPath path;
    for (const char* part : c.parts) path.Append(W(part));
    EXPECT_EQ(U8(path.GetText()), c.expected);
  }
}

}  // namespace
