// ContCampo text forms: CSV lines, the XML element and the narrow field form
// of old files.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <random>
#include <string>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

std::u16string Csv(const ContCampo& record, char16_t separator, bool quote, int minCount) {
  CStringW line;
  record.ToCsvLine(line, separator, quote, minCount);
  return std::u16string(line.View());
}

ContCampo ParseCsv(const char16_t* line, char16_t separator, bool quote) {
  ContCampo record;
  record.FromCsvLine(W(line), separator, quote);
  return record;
}

ContCampo Legacy(const std::string& bytes) {
  ContCampo record;
  record.FromLegacyText(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return record;
}

}  // namespace

// --- CSV ----------------------------------------------------------------------

TEST(ContCampoCsv, WritesEmptyPlacesUpToTheMinimumCount) {
  ContCampo record;
  record.SetField(2, u"x");
  EXPECT_EQ(Csv(record, u',', false, 4), u",x,,");
  EXPECT_EQ(Csv(record, u',', false, 0), u",x");
  EXPECT_EQ(Csv(ContCampo(), u';', false, 3), u";;");
  EXPECT_EQ(Csv(ContCampo(), u';', false, 0), u"");
}

// A double quote inside a value used to be written as it stood, and the
// reader took it for a quoting switch, so the value came back without it.
TEST(ContCampoCsv, InnerQuotesAreEscapedSoValuesReadBack) {
  struct Case {
    const char16_t* value;
    const char16_t* written;
  };
  const Case cases[] = {
      {u"plain", u"plain"},
      {u"a,b", u"\"a,b\""},
      // A double quote is written as backslash-quote, with or without the
      // separator, so that the value reads back.
      {u"say \"hi\"", u"say \\\"hi\\\""},
      {u"a,\"b\"", u"\"a,\\\"b\\\"\""},
      // A closing quote after a backslash would read as an escaped quote:
      // the trailing backslashes follow the closing quote instead.
      {u"a,b\\", u"\"a,b\"\\"},
      {u"back\\slash", u"back\\slash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(W(c.value).ToStdUtf8()));
    ContCampo record;
    record.SetField(1, c.value);
    EXPECT_EQ(Csv(record, u',', true, 0), c.written);
    EXPECT_EQ(ParseCsv(c.written, u',', true).GetField(1), W(c.value));
  }
  // Without the quote flag values go out as they are.
  ContCampo record;
  record.SetField(1, u"a,\"b\"");
  EXPECT_EQ(Csv(record, u',', false, 0), u"a,\"b\"");
}

TEST(ContCampoCsv, ReadsPiecesIntoNumberedFields) {
  const ContCampo record = ParseCsv(u"a,,c", u',', false);
  EXPECT_EQ(record.CountNonEmpty(), 2);
  EXPECT_EQ(record.GetField(1), W(u"a"));
  EXPECT_FALSE(record.HasAnyKey(2));
  EXPECT_EQ(record.GetField(3), W(u"c"));

  const ContCampo quoted = ParseCsv(u"\"x;y\";q\"uo\"ted;\\\"z", u';', true);
  EXPECT_EQ(quoted.GetField(1), W(u"x;y"));
  EXPECT_EQ(quoted.GetField(2), W(u"quoted"));  // quotes switch, are not stored
  EXPECT_EQ(quoted.GetField(3), W(u"\"z"));

  const ContCampo unquoted = ParseCsv(u"\"x;y\"", u';', false);
  EXPECT_EQ(unquoted.GetField(1), W(u"\"x"));
  EXPECT_EQ(unquoted.GetField(2), W(u"y\""));

  ContCampo reused;
  reused.SetField(9, u"old");
  reused.FromCsvLine(W(u"new"), u',', false);
  EXPECT_FALSE(reused.HasAnyKey(9));  // the record is emptied first
  EXPECT_EQ(reused.GetField(1), W(u"new"));
  reused.FromCsvLine(W(u""), u',', false);
  EXPECT_TRUE(reused.IsEmpty());
}

TEST(ContCampoCsv, RandomValuesRoundTripWithQuoting) {
  // Values drawn from the characters that matter to the quoting.
  const char16_t alphabet[] = {u'a', u',', u';', u'"', u'\\', u' ', u'\t', u'é'};
  std::mt19937 random(20240611);
  for (int round = 0; round < 2000; ++round) {
    ContCampo record;
    const int fields = static_cast<int>(random() % 6) + 1;
    for (int key = 1; key <= fields; ++key) {
      std::u16string value;
      const int length = static_cast<int>(random() % 7);
      for (int i = 0; i < length; ++i) {
        value.push_back(alphabet[random() % std::size(alphabet)]);
      }
      record.SetField(key, value.c_str());
    }
    for (char16_t separator : {u',', u';', u'\t'}) {
      CStringW line;
      record.ToCsvLine(line, separator, true, 0);
      ContCampo back;
      back.FromCsvLine(line, separator, true);
      ASSERT_TRUE(back.Equals(record)) << "line: " << line.ToStdUtf8();
    }
  }
}

// --- XML -----------------------------------------------------------------------

TEST(ContCampoXml, WritesOneCcPerFieldInKeyOrder) {
  ContCampo record;
  record.SetField(3, u"a<b & \"c\"");
  record.SetField(1, u"é");
  tinyxml2::XMLDocument document;
  document.InsertEndChild(record.ToXml(document));
  tinyxml2::XMLPrinter printer(nullptr, true);
  document.Print(&printer);
  // The value is escaped once by the writer and once more by the library, and
  // the reader undoes both.
  EXPECT_STREQ(printer.CStr(),
               "<ContCampo><cc><nrColonna>1</nrColonna><valore>\xC3\xA9</valore></cc>"
               "<cc><nrColonna>3</nrColonna><valore>a&amp;lt;b &amp;amp; &amp;quot;c&amp;quot;"
               "</valore></cc></ContCampo>");

  ContCampo back;
  back.FromXml(document.RootElement());
  EXPECT_TRUE(back.Equals(record));
}

TEST(ContCampoXml, ReadsFromAChildContCampoAndMerges) {
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse("<opzioni><ContCampo>"
                           "<cc><nrColonna>2</nrColonna><valore>two</valore></cc>"
                           "<cc><valore>no key</valore></cc>"
                           "<cc><nrColonna>0</nrColonna><valore>zero</valore></cc>"
                           "<cc><nrColonna>32701</nrColonna><valore>too high</valore></cc>"
                           "<cc><nrColonna>5</nrColonna></cc>"
                           "</ContCampo></opzioni>"),
            tinyxml2::XML_SUCCESS);
  ContCampo record;
  record.SetField(1, u"kept");
  record.SetField(5, u"removed by an empty value");
  record.FromXml(document.RootElement());
  EXPECT_EQ(record.CountNonEmpty(), 2);
  EXPECT_EQ(record.GetField(1), W(u"kept"));
  EXPECT_EQ(record.GetField(2), W(u"two"));
}

TEST(ContCampoXml, ElementWithoutFieldsLeavesTheRecord) {
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse("<ContCampo><other/></ContCampo>"), tinyxml2::XML_SUCCESS);
  ContCampo record;
  record.SetField(4, u"x");
  record.FromXml(document.RootElement());
  record.FromXml(nullptr);
  EXPECT_EQ(record.CountNonEmpty(), 1);
  EXPECT_EQ(record.GetField(4), W(u"x"));
}

// --- Legacy narrow form ---------------------------------------------------------

TEST(ContCampoLegacy, KeyCodesAndValues) {
  const ContCampo basic = Legacy(std::string("\x01\x03" "ab" "\x01\x81" "c"));
  EXPECT_EQ(basic.CountNonEmpty(), 2);
  EXPECT_EQ(basic.GetField(2), W(u"ab"));
  EXPECT_EQ(basic.GetField(512), W(u"c"));

  // Key codes 128 and 255: keys 127 and 638.
  const ContCampo edges = Legacy(std::string("\x01\x80" "x" "\x01\xFF" "y"));
  EXPECT_EQ(edges.GetField(127), W(u"x"));
  EXPECT_EQ(edges.GetField(638), W(u"y"));

  // Bytes become the units of the same number, with no code page.
  const ContCampo high = Legacy(std::string("\x01\x02" "\xE9\x80"));
  EXPECT_EQ(high.GetField(1), W(u"\u00E9\u0080"));

  // Text before the first field and key code 1 (key 0) are dropped; reading
  // stops at the first zero byte.
  const char droppedBytes[] = "junk\x01\x01" "zero\x01\x02" "one\0\x01\x03" "two";
  const ContCampo dropped = Legacy(std::string(droppedBytes, sizeof droppedBytes - 1));
  EXPECT_EQ(dropped.CountNonEmpty(), 1);
  EXPECT_EQ(dropped.GetField(1), W(u"one"));

  ContCampo reused;
  reused.SetField(9, u"old");
  reused.FromLegacyText(CStringA("\x01\x02" "new"));
  EXPECT_EQ(reused.CountNonEmpty(), 1);
  EXPECT_EQ(reused.GetField(1), W(u"new"));
}

TEST(ContCampoLegacy, FieldStartWithoutKeyCodeEndsTheText) {
  const ContCampo record = Legacy(std::string("\x01\x02" "a" "\x01"));
  EXPECT_EQ(record.CountNonEmpty(), 1);
  EXPECT_EQ(record.GetField(1), W(u"a"));
  EXPECT_TRUE(Legacy(std::string("\x01")).IsEmpty());
  EXPECT_TRUE(Legacy(std::string()).IsEmpty());
}
