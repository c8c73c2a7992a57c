// XML texts: escaping, entity decoding and the child-element helpers.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <tinyxml2.h>

#include "foundation/CStringW.h"
#include "foundation/XmlText.h"
#include "../common/TestText.h"

namespace {

using testtext::Utf8;

// Compact printing adds no line breaks or indentation, so a whole tree can be compared with one
// literal string.
std::string Print(const tinyxml2::XMLNode& node) {
  tinyxml2::XMLPrinter printer(nullptr, true);  // compact
  node.Accept(&printer);
  return printer.CStr();
}

// Quotes and apostrophes are escaped only for attributes. Text that already looks escaped is
// escaped again, "&amp;" becoming "&amp;amp;", because only then does decoding once give back the
// original.
TEST(XmlText, EscapesTextAndAttributes) {
  struct Case {
    const char16_t* text;
    const char* asText;
    const char* asAttribute;
  } cases[] = {
      {u"plain", "plain", "plain"},
      {u"a & b", "a &amp; b", "a &amp; b"},
      {u"<x>", "&lt;x&gt;", "&lt;x&gt;"},
      {u"say \"hi\" it's", "say \"hi\" it's", "say &quot;hi&quot; it&apos;s"},
      {u"&amp;", "&amp;amp;", "&amp;amp;"},
      {u"", "", ""},
  };
  for (const Case& c : cases) {
    const CStringW text(c.text);
    SCOPED_TRACE(Utf8(text));
    EXPECT_EQ(Utf8(text.EscapeXmlText()), c.asText);
    EXPECT_EQ(Utf8(text.EscapeXmlAttribute()), c.asAttribute);
  }
  // Both stop at a zero unit.
  CStringW withZero;
  const char16_t units[] = {u'a', u'<', 0, u'>', u'b'};
  // The length is passed explicitly so that the zero lands inside the string. The ">" and "b"
  // behind it are missing from both results.
  withZero.AssignChars(units, 5);
  EXPECT_EQ(Utf8(withZero.EscapeXmlText()), "a&lt;");
  EXPECT_EQ(Utf8(withZero.EscapeXmlAttribute()), "a&lt;");
}

// Decoding is a single pass: "&amp;lt;" gives "&lt;" and stops there. An unknown name, a bare "&"
// and an entity without its semicolon stay as written.
TEST(XmlText, SetXmlTextDecodesEntitiesOnce) {
  struct Case {
    const char* bytes;
    const char* expected;
  } cases[] = {
      {"a &amp; b", "a & b"},
      {"&lt;&gt;&quot;&apos;", "<>\"'"},
      {"&AMP;&Lt;&GT;", "&<>"},        // letters in any case
      {"&amp;lt;", "&lt;"},            // a decoded "&" starts no new entity
      {"&amp;amp;", "&amp;"},
      {"&unknown; & &amp", "&unknown; & &amp"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},  // UTF-8
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    CStringW text(u"old");
    EXPECT_TRUE(text.SetXmlText(c.bytes, true));
    EXPECT_EQ(Utf8(text), c.expected);
  }
  CStringW ansi;
  // With false as second argument the bytes are read as Windows-1252, where E9 is "é" and 80 is
  // "€"; the entities are decoded in the same way.
  EXPECT_TRUE(ansi.SetXmlText("caf\xE9 &amp; \x80", false));  // Windows-1252
  EXPECT_EQ(Utf8(ansi), "caf\xC3\xA9 & \xE2\x82\xAC");
  // A null pointer counts as an empty text: it succeeds and clears the old content.
  CStringW fromNull(u"old");
  EXPECT_TRUE(fromNull.SetXmlText(nullptr, true));
  EXPECT_EQ(Utf8(fromNull), "");
  // Escaping as an attribute and decoding gives the text back.
  const CStringW original(u"<a href=\"x\">Tom's &amp; Jerry</a>");
  CStringW back;
  back.SetXmlText(original.EscapeXmlAttribute().ToStdUtf8().c_str(), true);
  EXPECT_EQ(Utf8(back), Utf8(original));
}

TEST(XmlText, AddChildWritesElements) {
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* root = XmlAddChild("root", &doc, nullptr);
  ASSERT_NE(root, nullptr);
  XmlAddChild("plain", root, "a<b");
  XmlAddChild("empty", root, "");
  XmlAddChildBool("yes", root, true);
  // False is written as an element without text, and XmlGetChildBool relies on that: it reads any
  // text as true, so a written "0" would come back as true.
  XmlAddChildBool("no", root, false);
  XmlAddChildInt("zero", root, 0);
  XmlAddChildInt("negative", root, -42);
  // The text is escaped twice, once by the helper and once by the printer: "&" becomes "&amp;" and
  // then "&amp;amp;". XmlAddChild above leaves escaping to the printer, so "a<b" shows a single
  // level.
  XmlAddChildText("text", root, CStringW(u"Tom & \"Jerry\""));
  EXPECT_EQ(Print(doc),
            "<root><plain>a&lt;b</plain><empty/><yes>1</yes><no/><zero>0</zero>"
            "<negative>-42</negative><text>Tom &amp;amp; &amp;quot;Jerry&amp;quot;</text></root>");

  // Without a parent or a name nothing is created, and the result is null.
  EXPECT_EQ(XmlAddChild("orphan", nullptr, "x"), nullptr);
  EXPECT_EQ(XmlAddChild(nullptr, root, "x"), nullptr);
  // Unlinked until the caller links it.
  tinyxml2::XMLElement* loose = XmlAddChild("loose", doc, "1");
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->Parent(), nullptr);
  root->InsertEndChild(loose);
  EXPECT_EQ(Print(*loose), "<loose>1</loose>");
}

// Two levels of escaping are written and two are removed: the parser takes off one and
// XmlGetChildText the other. The text "&lt;" is stored as "&amp;amp;lt;" and must come back as the
// same four characters, not as "<". Dropping a level on one side alone would break this.
TEST(XmlText, TextSurvivesWriteAndRead) {
  const char16_t* texts[] = {
      u"a & b < c > d \" e ' f",
      u"&lt;",
      u"&amp;amp;",
      u"plain",
      u"\u00fcber \u20ac 100 \u4e2d\u6587",
      u"line\nbreak",
  };
  for (const char16_t* t : texts) {
    const CStringW original(t);
    SCOPED_TRACE(Utf8(original));
    tinyxml2::XMLDocument written;
    tinyxml2::XMLElement* root = XmlAddChild("root", &written, nullptr);
    XmlAddChildText("value", root, original);
    tinyxml2::XMLPrinter printer;
    written.Print(&printer);

    tinyxml2::XMLDocument read;
    ASSERT_EQ(read.Parse(printer.CStr()), tinyxml2::XML_SUCCESS);
    CStringW back(u"unchanged");
    EXPECT_TRUE(XmlGetChildText(read.RootElement(), "value", back));
    EXPECT_EQ(Utf8(back), Utf8(original));
  }
}

// A missing element returns false and leaves the output alone, so callers can set a default
// beforehand. An element that is there but empty depends on the type: it gives an empty text or
// false and counts as found, while the number readers treat it as missing.
TEST(XmlText, ReadersLeaveOutputWhenElementMissing) {
  tinyxml2::XMLDocument doc;
  ASSERT_EQ(doc.Parse("<r><t>abc</t><e></e><zero>0</zero><n>42</n><neg>-7</neg>"
                      "<junk>12abc</junk><word>abc</word><big>99999999999</big>"
                      "<small>-99999999999</small></r>"),
            tinyxml2::XML_SUCCESS);
  const tinyxml2::XMLElement* r = doc.RootElement();

  CStringW text(u"keep");
  EXPECT_FALSE(XmlGetChildText(r, "missing", text));
  EXPECT_EQ(Utf8(text), "keep");
  EXPECT_TRUE(XmlGetChildText(r, "e", text));  // an element without child empties
  EXPECT_EQ(Utf8(text), "");
  EXPECT_FALSE(XmlGetChildText(nullptr, "t", text));

  bool flag = true;
  EXPECT_FALSE(XmlGetChildBool(r, "missing", flag));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(XmlGetChildBool(r, "e", flag));
  EXPECT_FALSE(flag);
  EXPECT_TRUE(XmlGetChildBool(r, "zero", flag));  // any text counts
  EXPECT_TRUE(flag);

  // Numbers are read from the leading digits, so "12abc" gives 12 and "abc" gives 0, both reported
  // as found. Values beyond 32 bits stop at the nearest limit.
  struct IntCase {
    const char* name;
    bool found;
    int32_t value;
  } ints[] = {
      {"n", true, 42},      {"neg", true, -7},          {"junk", true, 12},
      {"word", true, 0},    {"big", true, INT32_MAX},   {"small", true, INT32_MIN},
      {"e", false, 555},    {"missing", false, 555},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.name);
    // 555 occurs nowhere in the document, so finding it afterwards proves that the reader did not
    // touch the output.
    int32_t value = 555;
    EXPECT_EQ(XmlGetChildInt(r, c.name, value), c.found);
    EXPECT_EQ(value, c.value);
  }
  // The same text that XmlGetChildInt cuts to INT32_MAX is read in full here; this expectation
  // needs a long of 64 bits.
  long big = 0;
  EXPECT_TRUE(XmlGetChildLong(r, "big", big));
  EXPECT_EQ(big, 99999999999L);
  long untouched = 3;
  EXPECT_FALSE(XmlGetChildLong(r, "e", untouched));
  EXPECT_EQ(untouched, 3);
}

}  // namespace
