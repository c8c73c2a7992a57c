// The RSS 2.0 reader of the portal's feeds: the model read from a document,
// dates, character references and the plain text of HTML descriptions.
#include <string>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "shell/Rss2.h"
#include "../common/TestText.h"

namespace {

using testtext::W;
using testtext::U;

// The outcome of the XML parse is deliberately not looked at here: a document that failed to load
// still goes to the reader, which has to refuse it itself. The "not XML" and "empty text" cases
// rely on this.
bool ParseFeed(Rss2File& file, const std::string& xml) {
  tinyxml2::XMLDocument document;
  document.Parse(xml.data(), xml.size());
  return file.Parse(document);
}

// The first item carries the fields the main test reads, plus an unknown element that must do no
// harm and a second enclosure without its length. The second item has a description alone, with
// characters beyond ASCII.
const char* const kFeed = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xml:base="https://portal.example/">
 <channel>
  <title>Quillo <b>news</b></title>
  <link>https://portal.example/news</link>
  <description>All the news</description>
  <language>en</language>
  <item>
   <title>Version 6.0.9</title>
   <link>https://portal.example/portal/news/609</link>
   <guid>n-609</guid>
   <pubDate>Tue, 10 Jun 2003 04:00:00 GMT</pubDate>
   <expires>Wed, 31 Dec 2003 23:59:59 GMT</expires>
   <description><![CDATA[New <i>reports</i>]]></description>
   <category>release</category>
   <category>update</category>
   <enclosure url="https://portal.example/a.pdf" length="12345" type="application/pdf"/>
   <enclosure url="https://portal.example/b.pdf" type="application/pdf"/>
   <unknown>ignored</unknown>
  </item>
  <item>
   <description>Only a description, ünïcode</description>
  </item>
 </channel>
</rss>)";

}  // namespace

TEST(Rss2Reader, ReadsFileChannelItemsAndEnclosures) {
  Rss2File file;
  ASSERT_TRUE(ParseFeed(file, kFeed));
  EXPECT_TRUE(file.IsValid());
  EXPECT_EQ(U(file.version), "2.0");
  EXPECT_EQ(U(file.base), "https://portal.example/");
  const Rss2Channel& channel = file.channel;
  EXPECT_TRUE(channel.IsValid());
  // Text runs are joined with one blank, their own blanks kept.
  EXPECT_EQ(U(channel.title), "Quillo  news");
  EXPECT_EQ(U(channel.link), "https://portal.example/news");
  EXPECT_EQ(U(channel.description), "All the news");
  EXPECT_EQ(U(channel.language), "en");
  ASSERT_EQ(channel.items.size(), 2u);

  const Rss2Item& first = channel.items[0];
  EXPECT_EQ(U(first.title), "Version 6.0.9");
  EXPECT_EQ(U(first.link), "https://portal.example/portal/news/609");
  EXPECT_EQ(U(first.guid), "n-609");
  EXPECT_EQ(U(first.PubDateText()), "20030610");
  EXPECT_EQ(U(first.PubTimeText()), "040000");
  EXPECT_EQ(U(first.ExpiresDateText()), "20031231");
  EXPECT_EQ(U(first.description), "New <i>reports</i>");  // HTML as text
  // The first blank ends the run "New ", the second is the one put between runs, hence two blanks.
  EXPECT_EQ(U(HtmlToPlainText(first.description)), "New  reports");
  ASSERT_EQ(first.categories.size(), 2u);
  EXPECT_EQ(U(first.categories[1]), "update");
  // An enclosure without its length is kept, marked invalid.
  ASSERT_EQ(first.enclosures.size(), 2u);
  EXPECT_TRUE(first.enclosures[0].IsValid());
  EXPECT_EQ(U(first.enclosures[0].url), "https://portal.example/a.pdf");
  EXPECT_EQ(first.enclosures[0].length, 12345);
  EXPECT_EQ(U(first.enclosures[0].type), "application/pdf");
  EXPECT_FALSE(first.enclosures[1].IsValid());

  // A description without a title is enough for an item to be valid; a link alone is not, as the
  // validity cases below show.
  EXPECT_TRUE(channel.items[1].IsValid());
  EXPECT_EQ(U(channel.items[1].description), "Only a description, ünïcode");
}

// The result of Parse and a later IsValid must agree in each case, and the item count shows what
// was kept of a refused feed.
TEST(Rss2Reader, FileValidityFollowsRootVersionAndChannel) {
  struct Case {
    const char* name;
    const char* xml;
    bool valid;
    size_t items;
  };
  const Case cases[] = {
      {"empty channel", R"(<rss version="2.0"><channel/></rss>)", true, 0},
      {"no version", R"(<rss><channel/></rss>)", false, 0},
      {"other root", R"(<feed version="2.0"><channel/></feed>)", false, 0},
      {"no channel", R"(<rss version="2.0"><item><title>x</title></item></rss>)", false, 0},
      {"not XML", R"(<rss version="2.0"><channel>)", false, 0},
      {"empty text", "", false, 0},
      // The second item has only a link: the channel fails, the first item stays.
      {"second item only a link",
       R"(<rss version="2.0"><channel><item><title>a</title></item><item><link>https://x</link></item>
          <item><title>c</title></item></channel></rss>)",
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rss2File file;
    EXPECT_EQ(ParseFeed(file, c.xml), c.valid);
    EXPECT_EQ(file.IsValid(), c.valid);
    // In the last case the count is 1: the item before the bad one is kept, and the good third one
    // is no longer read.
    EXPECT_EQ(file.channel.items.size(), c.items);
  }
}

TEST(Rss2Reader, ReparseReplacesTheChannel) {
  Rss2File file;
  ASSERT_TRUE(ParseFeed(file, kFeed));
  // The second document has no xml:base, no link and no items, so anything left over from the
  // first parse would show in the checks below. Its version also differs from 2.0 and is still
  // accepted.
  ASSERT_TRUE(ParseFeed(file, R"(<rss version="0.92"><channel><title>t</title></channel></rss>)"));
  EXPECT_EQ(U(file.version), "0.92");
  EXPECT_EQ(U(file.base), "");
  EXPECT_TRUE(file.channel.items.empty());
  EXPECT_EQ(U(file.channel.link), "");
}

TEST(Rss2Reader, DeepNestingIsRefusedWithoutCrashing) {
  std::string xml = R"(<rss version="2.0"><channel><item><title>)";
  // A walk that calls itself once per level could exhaust the stack at this depth. The feed reader
  // must answer with a plain refusal, while the HTML conversion, which also accepts text that is
  // no XML, must still find the one word inside.
  for (int i = 0; i < 100000; ++i) xml += "<b>";
  xml += "deep";
  Rss2File file;
  EXPECT_FALSE(ParseFeed(file, xml));
  EXPECT_EQ(U(HtmlToPlainText(W(xml.c_str()))), "deep");
}

TEST(Rss2Reader, ItemFromXmlText) {
  Rss2Item item;
  // The refusals are an empty text, an element that is not closed, a root with another name, and
  // an item with only a link. The same object is used throughout, so a refused text must not spoil
  // the parse that succeeds afterwards.
  EXPECT_FALSE(item.ParseXmlText(CStringW()));
  EXPECT_FALSE(item.ParseXmlText(W("<item><title>x</title>")));
  EXPECT_FALSE(item.ParseXmlText(W("<entry><title>x</title></entry>")));
  EXPECT_FALSE(item.ParseXmlText(W("<item><link>https://x</link></item>")));
  ASSERT_TRUE(item.ParseXmlText(W("<item><title>Quillo</title><guid>q</guid></item>")));
  EXPECT_EQ(U(item.title), "Quillo");
  EXPECT_EQ(U(item.guid), "q");
}

TEST(Rss2Date, ReadsTheShapesOfDates) {
  struct Case {
    const char* text;
    const char* date;
    const char* time;
  };
  // The zone offset is subtracted field by field without any carry. 22:30 at -0200 gives hour 22 +
  // 2 = 24 on the same day; 01:10 at +0230 gives hour 1 - 2 = -1 and minute 10 - 30 = -20, printed
  // as "-1-2000". EST adds 5 hours, PDT adds 7, and an unknown zone adds nothing. A field that
  // cannot be read becomes zero while the others stay, and a day too large for an int stops at
  // 2147483647.
  const Case cases[] = {
      {"Sat, 07 Sep 2002 09:42:31 GMT", "20020907", "094231"},
      {"07 Sep 2002 09:42:31 UT", "20020907", "094231"},  // no weekday
      {"Sat, 07 Sep 02 09:42:31 GMT", "00020907", "094231"},  // a two-digit year stays
      {"Sat, 07 Sep 2002 22:30:00 -0200", "20020907", "243000"},  // not normalised
      {"Sat, 07 Sep 2002 01:10:00 +0230", "20020907", "-1-2000"},
      {"Sat, 07 Sep 2002 00:00:01 GMT", "20020907", "000001"},
      {"Sat, 07 Sep 2002 10:00:00 EST", "20020907", "150000"},
      {"Sat, 07 Sep 2002 10:00:00 PDT", "20020907", "170000"},
      {"Sat, 07 Sep 2002 10:00:00 XYZ", "20020907", "100000"},
      {"Sat, 07 sep 2002 9:42:31 GMT", "20020007", "000000"},  // month case, short time
      {"Sat, 07 Sep 2002 09:42:31.5 GMT", "20020907", "000000"},
      {"Sat, 07 Sep", "00000907", "000000"},
      {"", "00000000", "000000"},
      {"   \t  ", "00000000", "000000"},
      {"Sat, 99999999999999999999 Sep -2002 ab:cd:ef +", "-2002092147483647", "000000"},
      {"Sat, 07 Sep 2002 09:42:31 +", "20020907", "094231"},
      {"Sat, 07 Sep 2002 09:42:31 -1", "20020907", "104231"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Rss2Date date;
    date.Parse(c.text);
    EXPECT_EQ(U(date.DateText()), c.date);
    EXPECT_EQ(U(date.TimeText()), c.time);
  }
  Rss2Date date;
  date.Parse("Sat, 07 Sep 2002 09:42:31 GMT");
  // A null text is accepted and must clear the date read just before, not leave it standing.
  date.Parse(nullptr);
  EXPECT_EQ(U(date.DateText()), "00000000");
}

TEST(HtmlEntities, DecodesReferencesAsTheTableSays) {
  struct Case {
    const char* text;
    const char16_t* decoded;
  };
  // Only decimal digits are read after "&#", so "&#x41;" counts as a reference without digits and
  // gives U+FFFD, not "A". An unknown name is left as written, with its "&" and ";". The numeric
  // limits are tried at their edges: 55296 and 57343 are the first and last surrogates, and
  // 1114112 is one past U+10FFFF.
  const Case cases[] = {
      {"a &amp; b", u"a & b"},
      {"&quot;&apos;&lt;&gt;", u"\"'<>"},
      {"x &nbsp;y", u"x  y"},  // a blank and a no-break space: two blanks
      {"caf&#233;", u"caf\u00e9"},
      {"&iexcl;&copy;&Agrave;&eacute;&yuml;", u"\u00a1\u00a9\u00c0\u00e9\u00ff"},
      {"&alpha; &hearts;", u"&alpha; &hearts;"},  // names outside the Latin-1 set stay
      {"a & b &amp; c", u"a & b &amp; c"},  // the lone "&" hides the next reference
      {"&AMP; &Amp;", u"&AMP; &Amp;"},  // names are case-sensitive
      {"no semicolon &amp", u"no semicolon &amp"},
      {"&#65;&#0;&#;&#x41;", u"A\ufffd\ufffd\ufffd"},  // zero and no digits: U+FFFD
      {"&#55296;&#57343;", u"\ufffd\ufffd"},  // surrogates
      {"&#128512;", u"\U0001F600"},  // beyond the 16-bit range: a surrogate pair
      {"&#1114112;&#99999999999999999999;", u"\ufffd\ufffd"},  // past U+10FFFF
      {"&#65abc;", u"A"},  // digits up to the first other character
      {"trailing  \n \n", u"trailing"},
      {"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Compared as UTF-16 units, so a surrogate pair or a different kind of blank is seen exactly.
    EXPECT_EQ(DecodeHtmlEntities(W(c.text)).View(), std::u16string_view(c.decoded));
  }
}

TEST(HtmlToPlainText, WalksTextRunsAndLineBreaks) {
  struct Case {
    const char* html;
    const char16_t* plain;
  };
  // Runs of text are joined with one blank, but a line break takes the place of that blank:
  // "b<br/>c" gives "b\nc". Text from a CDATA section is taken literally, so its "<b>" stays. In
  // text that is no XML, a "<" that opens no complete tag is kept as a character, while a comment
  // is dropped and separates the text around it.
  const Case cases[] = {
      {"<b>a</b>b<br/>c", u"a b\nc"},
      {"<b>a</b>b<BR/>c", u"a b c"},  // only the lower-case element breaks the line
      {"x &amp; y &lt;tag&gt;", u"x & y <tag>"},
      {"&eacute;t&eacute; &unknown;", u"\u00e9t\u00e9 &unknown;"},
      {"a<![CDATA[<b>]]>", u"a <b>"},
      // HTML that is no XML keeps its text.
      {"line one<br>line two", u"line one\nline two"},
      {"<p>open<i>only", u"open only"},
      {"a < b and<!-- note -->c<b", u"a < b and c<b"},
      {"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(HtmlToPlainText(W(c.html)).View(), std::u16string_view(c.plain));
  }
}

TEST(HtmlToPlainText, OwnLinkShowsAsEllipsis) {
  struct Case {
    const char* description;
    const char16_t* plain;
  };
  // The text of an anchor is replaced by "..." when its href equals the link of the item itself;
  // an anchor to another address keeps its text. The last case has an unclosed <br>, so the rule
  // must also hold for HTML that is no XML.
  const Case cases[] = {
      {"Read all<a href=\"https://p.example/n/1\">more here</a>", u"Read all ..."},
      {"Read<a href=\"https://p.example/other\">elsewhere</a>", u"Read elsewhere"},
      {"<a href=\"https://p.example/n/1\">x</a> first", u"... first"},
      {"Broken<br>then<a href=\"https://p.example/n/1\">more</a>", u"Broken\nthen ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    Rss2Item item;
    // The fields are filled directly, without a parse, since the conversion needs only the link
    // and the description.
    item.link = W("https://p.example/n/1");
    item.description = W(c.description);
    EXPECT_EQ(RssPlainDescr::GetPlainDescription(item).View(), std::u16string_view(c.plain));
  }
}
