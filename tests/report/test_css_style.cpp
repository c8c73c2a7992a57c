/*
 * Checks a single style rule: its selector, the texts of its properties and the typed values
 * derived from them. Text comes in through ParseRuleText, ParseDeclaration or SetProperty;
 * shorthands are split into their parts before storing, and Accept prints the result for
 * comparison. Fixed edges are a derived array that lasts only until the next property is set.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "test_css_support.h"
#include "report/CssStyle.h"

using Report::CssStyle;
namespace Prop = Report::CssProp;

namespace {

// A property that was never set gives null, while one set to an empty text gives "". The marker
// keeps the two cases apart in a failed comparison.
std::u16string TextOf(const CssStyle& rule, int id) {
  const char16_t* text = rule.GetPropertyText(id);
  return text != nullptr ? std::u16string(text) : std::u16string(u"<unset>");
}

std::u16string RuleText(const CssStyle& rule) {
  CssTest::TextVisitor visitor;
  rule.Accept(visitor);
  return visitor.text;
}

}  // namespace

TEST(CssStyle, ExpandShorthand) {
  struct Case {
    const char* name;
    int id;
    const char16_t* text;
    // The order of the parts counts. "bold 12pt arial" yields family twice, first "bold" and then
    // "arial", and the later entry must win when the parts are stored.
    CssStyle::PropertyList expected;
  };
  // Box values are read as left, top, right, bottom, not in the top-first order of standard CSS,
  // and the last value given fills the remaining sides. So "1 2 3" sets left 1, top 2, right 3 and
  // bottom 3. Border parts follow the order of the pieces within each side: "2px solid #DDDDDD"
  // gives width, style, colour.
  const Case cases[] = {
      {"margin with two values: left, then the other three", Prop::Margin, u"1mm 2mm",
       {{9, u"1mm"}, {7, u"2mm"}, {10, u"2mm"}, {8, u"2mm"}}},
      {"margin with four values: left, top, right, bottom", Prop::Margin, u"1 2  3 4",
       {{9, u"1"}, {7, u"2"}, {10, u"3"}, {8, u"4"}}},
      {"margin with three values", Prop::Margin, u"1 2 3",
       {{9, u"1"}, {7, u"2"}, {10, u"3"}, {8, u"3"}}},
      {"empty margin sets four empty texts", Prop::Margin, u"",
       {{9, u""}, {7, u""}, {10, u""}, {8, u""}}},
      {"padding with one value", Prop::Padding, u"5",
       {{14, u"5"}, {12, u"5"}, {15, u"5"}, {13, u"5"}}},
      {"font: the family is replaced by the last piece that is not a size", Prop::Font,
       u"bold 12pt arial", {{5, u"bold"}, {2, u"bold"}, {3, u"12pt"}, {2, u"arial"}}},
      {"font: normal is a weight, a style and a family", Prop::Font, u"normal",
       {{5, u"normal"}, {4, u"normal"}, {2, u"normal"}}},
      {"border: every side, left, top, right, bottom", Prop::Border, u"solid black 1pt",
       {{33, u"solid"}, {34, u"black"}, {35, u"1pt"},
        {25, u"solid"}, {26, u"black"}, {27, u"1pt"},
        {37, u"solid"}, {38, u"black"}, {39, u"1pt"},
        {29, u"solid"}, {30, u"black"}, {31, u"1pt"}}},
      {"border-bottom", Prop::BorderBottom, u"2px solid #DDDDDD",
       {{31, u"2px"}, {29, u"solid"}, {30, u"#DDDDDD"}}},
      {"transparent is a colour", Prop::BorderTop, u"transparent", {{26, u"transparent"}}},
      {"none sets nothing", Prop::Border, u"none", {}},
      {"unknown pieces are dropped", Prop::BorderLeft, u"groove dotted",
       {{33, u"dotted"}}},
      {"not a shorthand", Prop::Color, u"red", {{21, u"red"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CssStyle::ExpandShorthand(c.id, c.text), c.expected);
  }
}

TEST(CssStyle, SetPropertyStoresPartsOnly) {
  CssStyle rule(u"td");
  rule.SetProperty(Prop::Font, u"bold 12pt arial");
  // The shorthand's own id stays unset, so code that needs the font has to read the parts.
  EXPECT_EQ(rule.GetPropertyText(Prop::Font), nullptr);
  EXPECT_EQ(TextOf(rule, Prop::FontWeight), u"bold");
  EXPECT_EQ(TextOf(rule, Prop::FontSize), u"12pt");
  EXPECT_EQ(TextOf(rule, Prop::FontFamily), u"arial");
  EXPECT_FLOAT_EQ(rule.GetFontSize()->GetValue(), 12);

  rule.SetProperty(Prop::Margin, u"1mm 2mm");
  // Lengths are held in points: 1mm is 72 / 25.4 = 2.8346457, and 2mm is twice that.
  EXPECT_NEAR(rule.GetMarginLeft()->GetValue(), 2.8346457, 1e-5);
  EXPECT_NEAR(rule.GetMarginTop()->GetValue(), 5.6692914, 1e-5);
  EXPECT_NEAR(rule.GetMarginRight()->GetValue(), 5.6692914, 1e-5);
  EXPECT_NEAR(rule.GetMarginBottom()->GetValue(), 5.6692914, 1e-5);

  rule.SetProperty(Prop::Border, u"thick solid red");
  // The keyword "thick" becomes a width of 1, as "thin" becomes 0.25 further down.
  EXPECT_FLOAT_EQ(rule.GetBorderLeftWidth()->GetValue(), 1);
  EXPECT_FLOAT_EQ(rule.GetBorderBottomWidth()->GetValue(), 1);
  EXPECT_EQ(TextOf(rule, Prop::BorderRightColor), u"red");

  std::set<int> ids;
  rule.GetDefinedProperties(ids);
  // The shorthand ids 1, 6 and 23 are absent, and so is 4, the font style, because no piece of the
  // font text was a style.
  EXPECT_EQ(ids, (std::set<int>{2, 3, 5, 7, 8, 9, 10, 25, 26, 27, 29, 30, 31, 33, 34, 35, 37,
                                38, 39}));
}

TEST(CssStyle, TypedValuesFollowTheirText) {
  CssStyle rule;
  rule.SetProperty(Prop::Height, u"5mm");
  EXPECT_TRUE(rule.GetHeight()->IsAbsolute());
  // Each new text replaces the earlier typed value as well, so nothing of the 5mm length may
  // survive the change to auto.
  rule.SetProperty(Prop::Height, u"auto");
  EXPECT_TRUE(rule.GetHeight()->IsAuto());
  rule.SetProperty(Prop::Display, u"none");
  EXPECT_TRUE(rule.GetDisplay()->IsNone());
  rule.SetProperty(Prop::Width, u"50%");
  EXPECT_TRUE(rule.GetWidth()->IsPercent());
  rule.SetProperty(Prop::PaddingTop, u"0.2em");
  EXPECT_TRUE(rule.GetPaddingTop()->IsEm());
  rule.SetProperty(Prop::BorderTopWidth, u"thin");
  EXPECT_FLOAT_EQ(rule.GetBorderTopWidth()->GetValue(), 0.25f);
  rule.SetProperty(Prop::FontSize, u"x-large");
  EXPECT_FLOAT_EQ(rule.GetFontSize()->GetValue(), 15);
  // The getter returns an object even for a property that was never set; IsSet tells whether it
  // holds a value.
  EXPECT_FALSE(rule.GetPaddingLeft()->IsSet());

  // Ids outside 1..64 and unknown names are ignored; an empty text is stored.
  rule.SetProperty(0, u"x");
  rule.SetProperty(65, u"x");
  rule.SetPropertyByName(u"colour", u"red");
  rule.SetPropertyByName(u"color", u"");
  EXPECT_EQ(rule.GetPropertyText(0), nullptr);
  EXPECT_EQ(rule.GetPropertyText(65), nullptr);
  EXPECT_EQ(TextOf(rule, Prop::Color), u"");
}

TEST(CssStyle, FixedEdgesResolveEmAgainstTheOwnFontSizeUntilAPropertyIsSet) {
  CssStyle rule;
  // Em edges are multiplied by this size, so 2em gives 24 and 0.5em gives 6.
  rule.SetProperty(Prop::FontSize, u"12");
  // Left, top, right, bottom.
  rule.SetProperty(Prop::Margin, u"1pt 2pt 3pt 4pt");
  rule.SetProperty(Prop::Padding, u"1px 0.5em 2px 0.em");
  rule.SetProperty(Prop::BorderLeftWidth, u"thin");
  rule.SetProperty(Prop::BorderTopWidth, u"2em");
  EXPECT_EQ(rule.GetFixedEdges(), nullptr);  // not fixed yet
  rule.FixEdges();
  const float* edges = rule.GetFixedEdges();
  ASSERT_NE(edges, nullptr);
  // Twelve floats in three groups of margins, border widths and paddings, each as left, top,
  // right, bottom. The two border widths that were not set count as 0, and 1px counts as 1.
  const std::vector<float> expected = {1, 2, 3, 4, 0.25f, 24, 0, 0, 1, 6, 2, 0};
  EXPECT_EQ(std::vector<float>(edges, edges + 12), expected);

  // Setting a property drops them; a percentage keeps them from being fixed.
  rule.SetProperty(Prop::PaddingLeft, u"10%");
  EXPECT_EQ(rule.GetFixedEdges(), nullptr);
  // FixEdges gives no array at all while one edge is a percentage, so callers must be ready for
  // null even after calling it.
  rule.FixEdges();
  EXPECT_EQ(rule.GetFixedEdges(), nullptr);
  rule.SetProperty(Prop::PaddingLeft, u"5");
  rule.FixEdges();
  ASSERT_NE(rule.GetFixedEdges(), nullptr);
  // Index 8 is the left padding, the first entry of the third group.
  EXPECT_EQ(rule.GetFixedEdges()[8], 5);
}

TEST(CssStyle, ParseRuleText) {
  CssStyle rule;
  rule.ParseRuleText(u"tr td.amount { text-align: right; padding-left: 0.5em }");
  ASSERT_EQ(rule.GetSelector().GetStepCount(), 2u);
  EXPECT_EQ(rule.GetSelector().GetStep(0).GetText(), u"td.amount");
  EXPECT_EQ(rule.GetSpecificity(), 21);
  // Properties are printed by ascending id and not in the order written, so padding-left (14)
  // comes before text-align. The last declaration needs no semicolon.
  EXPECT_EQ(RuleText(rule), u"tr td.amount {padding-left:0.5em;text-align:right;}\n");
  EXPECT_TRUE(rule.GetPaddingLeft()->IsEm());

  CssStyle multiLine;
  multiLine.ParseRuleText(u"td {\r\n\tcolor: red;\r\n\twidth: 5mm;\r\n}");
  EXPECT_EQ(RuleText(multiLine), u"td {color:red;width:5mm;}\n");

  CssStyle selectorOnly;
  selectorOnly.ParseRuleText(u"td.x");
  EXPECT_EQ(RuleText(selectorOnly), u"td.x {}\n");

  // Parsing replaces the selector given to the constructor, even when the text has none before the
  // brace.
  CssStyle noSelector(u"td");
  noSelector.ParseRuleText(u"{color:red}");
  EXPECT_EQ(RuleText(noSelector), u"{color:red;}\n");
}

// A line break inside a selector used to be dropped, gluing "tr" and "td"
// into one element name "trtd".
TEST(CssStyle, LineBreakInSelectorSeparatesSteps) {
  for (const char16_t* text : {u"tr\ntd { color: red }", u"tr\r\ntd { color: red }",
                               u"tr\rtd { color: red }", u"tr\ttd { color: red }"}) {
    CssStyle rule;
    rule.ParseRuleText(text);
    EXPECT_EQ(rule.GetSelectorText(), u"tr td ");
    // Two elements weigh 10 + 10 = 20; a single glued name would weigh only 10.
    EXPECT_EQ(rule.GetSpecificity(), 20);
  }
}

TEST(CssStyle, ParseDeclaration) {
  CssStyle rule;
  // Blanks around the name and around the value are trimmed, but the name has to be known: the
  // unknown and the empty names below add nothing.
  rule.ParseDeclaration(u"  font-size :  12pt  ");
  EXPECT_EQ(TextOf(rule, Prop::FontSize), u"12pt");
  rule.ParseDeclaration(u"color");  // a known name without a value stores an empty text
  EXPECT_EQ(TextOf(rule, Prop::Color), u"");
  rule.ParseDeclaration(u"colour: red");
  rule.ParseDeclaration(u": red");
  rule.ParseDeclaration(u"");
  std::set<int> ids;
  rule.GetDefinedProperties(ids);
  EXPECT_EQ(ids, (std::set<int>{Prop::FontSize, Prop::Color}));
}

// A value containing ":" used to be cut at it; only the first ":" separates
// the name from the value.
TEST(CssStyle, DeclarationSplitsAtFirstColonOnly) {
  CssStyle rule;
  rule.ParseDeclaration(u"content: Page: -page-nr-");
  EXPECT_EQ(TextOf(rule, Prop::Content), u"Page: -page-nr-");
  // Within a rule the semicolon ends a declaration, so further colons stay in the value and
  // "color" is still read as a property of its own.
  rule.ParseRuleText(u"td { move-to: a:b:c; color: red }");
  EXPECT_EQ(TextOf(rule, Prop::MoveTo), u"a:b:c");
  EXPECT_EQ(TextOf(rule, Prop::Color), u"red");
}

TEST(CssStyle, LiveCount) {
  // The counter is shared by all styles in the process, so the test compares with a starting value
  // instead of with 0. The inner block destroys both rules before the last check.
  const int before = CssStyleLiveCount();
  {
    CssStyle a;
    CssStyle b(u"td");
    EXPECT_EQ(CssStyleLiveCount(), before + 2);
  }
  EXPECT_EQ(CssStyleLiveCount(), before);
}
