/*
 * Checks how one side of a border is read from a style, weighed against another side and painted.
 * Style, width and colour come from the rule or computed style; thickness, priority and visibility
 * follow from them. The priority decides which of two sides wins, and the painting tests compare
 * the lines that reach a RecordingDevice. LeftRule and LeftSide build the inputs, and the tests
 * keep the rule in a variable for as long as its side is in use.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_css_support.h"
#include "report/CssBorderSide.h"
#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"

using CssTest::Line;
using CssTest::Node;
using CssTest::RecordingDevice;
using Report::CssBorderSide;
using Report::CssStyle;

namespace {

// Colours hold red in the lowest byte, the reverse of the CSS notation #FF0000.
constexpr uint32_t kRed = 0x000000FF;
// The value GetColor gives for a side that has no colour.
constexpr uint32_t kNoColour = 0xFE000000;

// A side taken from a rule that sets the left border only.
CssBorderSide LeftSide(const CssStyle& rule) { return CssBorderSide(&rule, 0); }

std::unique_ptr<CssStyle> LeftRule(const char16_t* value) {
  auto rule = std::make_unique<CssStyle>(u"td");
  rule->SetProperty(Report::CssProp::BorderLeft, value);
  return rule;
}

}  // namespace

TEST(CssBorderSide, ReadsTheFourSidesOfAComputedStyle) {
  Report::CssStyleSheet sheet;
  sheet.AddRule(u"td")->SetProperty(Report::CssProp::Border, u"1pt solid red");
  // This later rule replaces only the top side of the shorthand above. The parts are also in
  // another order, style before width, and both orders are accepted.
  sheet.AddRule(u"td")->SetProperty(Report::CssProp::BorderTop, u"double 2pt #00FF00");
  const Node cell(u"td");
  const Report::ICssStyle* style = sheet.ComputeStyle(&cell);

  const CssBorderSide left(style, 0);
  EXPECT_EQ(std::u16string(left.GetStyle()), u"solid");
  EXPECT_FLOAT_EQ(left.GetWidth(), 1);
  EXPECT_EQ(left.GetColor(), kRed);
  const CssBorderSide top(style, 1);
  EXPECT_EQ(std::u16string(top.GetStyle()), u"double");
  EXPECT_FLOAT_EQ(top.GetWidth(), 2);
  EXPECT_EQ(top.GetColor(), 0x0000FF00u);
  // Thickness is the room the side takes, not its line width: a double border is two lines and a
  // gap of 2 each, together 6.
  EXPECT_FLOAT_EQ(top.GetThickness(), 6);
  EXPECT_TRUE(CssBorderSide(style, 2).IsVisible());
  EXPECT_TRUE(CssBorderSide(style, 3).IsVisible());

  // Without a border the default rule's "none" leaves width and colour empty.
  const Node plain(u"div");
  const CssBorderSide none(sheet.ComputeStyle(&plain), 3);
  EXPECT_EQ(std::u16string(none.GetStyle()), u"none");
  EXPECT_EQ(none.GetWidth(), 0);
  EXPECT_EQ(none.GetColor(), kNoColour);
  EXPECT_FALSE(none.IsVisible());

  // An index past the last side and a missing style both give an empty side whose style is a null
  // pointer, so GetStyle must be checked before it is made into a string.
  const CssBorderSide outOfRange(style, 4);
  EXPECT_EQ(outOfRange.GetStyle(), nullptr);
  EXPECT_EQ(CssBorderSide(nullptr, 0).GetStyle(), nullptr);
}

TEST(CssBorderSide, ThicknessPriorityVisibility) {
  // The priority is 1000 times the width plus a rank for the style: dotted 1, dashed 2, solid 3,
  // double 4, double-strong 5. The width therefore decides first and the style settles equal
  // widths: "double 0.5pt" gives 500 + 4 = 504 and loses to "dashed 1pt" with 1002. The line width
  // is used, not the thickness, which is 1.5 for that double border.
  struct Case {
    const char16_t* value;
    float thickness;
    int priority;
    bool visible;
  };
  const Case cases[] = {
      {u"solid 1pt red", 1, 1003, true},
      {u"dashed 1pt red", 1, 1002, true},
      {u"dotted 0.5pt red", 0.5f, 501, true},
      {u"double 0.5pt red", 1.5f, 504, true},
      {u"double-strong 1pt red", 4, 1005, true},
      {u"solid 0 red", 0, 3, false},
      {u"solid 1pt", 1, 1003, false},  // no colour text: not visible
      {u"solid 1pt transparent", 1, 1003, false},
  };
  for (const Case& c : cases) {
    // The trace text is narrowed character by character, which is enough because the values are
    // plain ASCII.
    SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
    const auto rule = LeftRule(c.value);
    const CssBorderSide side = LeftSide(*rule);
    EXPECT_FLOAT_EQ(side.GetThickness(), c.thickness);
    EXPECT_EQ(side.GetPriority(), c.priority);
    EXPECT_EQ(side.IsVisible(), c.visible);
  }

  // Style texts the shorthand would not take, set directly.
  CssStyle rule;
  rule.SetProperty(Report::CssProp::BorderLeftWidth, u"1pt");
  rule.SetProperty(Report::CssProp::BorderLeftColor, u"red");
  rule.SetProperty(Report::CssProp::BorderLeftStyle, u"hidden");
  const CssBorderSide hidden = LeftSide(rule);
  // A fixed value that no width below 1000 pt can reach. The width reads as 0 although the rule
  // says 1pt, so a hidden side takes no room.
  EXPECT_EQ(hidden.GetPriority(), 1000000);
  EXPECT_EQ(hidden.GetThickness(), 0);
  EXPECT_EQ(hidden.GetWidth(), 0);
  EXPECT_FALSE(hidden.IsVisible());
  rule.SetProperty(Report::CssProp::BorderLeftStyle, u"groove");
  // A new side is made after the style has changed. An unknown style has no rank and no thickness,
  // but its width still counts: 1000 + 0.
  const CssBorderSide groove = LeftSide(rule);
  EXPECT_EQ(groove.GetThickness(), 0);
  EXPECT_EQ(groove.GetPriority(), 1000);
  EXPECT_EQ(CssBorderSide().GetPriority(), 0);
}

TEST(CssBorderSide, ConflictResolution) {
  const auto solid = LeftRule(u"solid 1pt red");
  const auto thinDouble = LeftRule(u"double 0.5pt red");
  const auto otherSolid = LeftRule(u"solid 1pt blue");
  CssStyle hiddenRule;
  hiddenRule.SetProperty(Report::CssProp::BorderLeftStyle, u"hidden");

  const CssBorderSide a = LeftSide(*solid);
  const CssBorderSide b = LeftSide(*thinDouble);
  const CssBorderSide c = LeftSide(*otherSolid);
  const CssBorderSide hidden = LeftSide(hiddenRule);

  // The priorities are 1003 for a, 504 for b and 1003 for c. Colour is not part of them, so red
  // and blue tie.
  EXPECT_EQ(a.Compare(b), 1);
  EXPECT_EQ(b.Compare(a), -1);
  EXPECT_EQ(a.Compare(c), 0);

  // A copy, because KeepStronger overwrites the side it is called on and b is needed again below.
  CssBorderSide cur = b;
  cur.KeepStronger(a);
  EXPECT_EQ(std::u16string(cur.GetStyle()), u"solid");
  cur.KeepStronger(c);  // a tie keeps the side already held
  EXPECT_EQ(cur.GetColor(), kRed);
  cur.KeepStronger(hidden);  // hidden beats every drawable side
  EXPECT_EQ(std::u16string(cur.GetStyle()), u"hidden");

  // Addresses are compared because Stronger returns one of the two sides itself, not a copy. In a
  // tie it is the side the call was made on, so the order of the operands decides.
  EXPECT_EQ(&a.Stronger(b), &a);
  EXPECT_EQ(&b.Stronger(a), &a);
  EXPECT_EQ(&a.Stronger(c), &a);
  EXPECT_EQ(&c.Stronger(a), &c);
}

TEST(CssBorderSide, PaintLinesByStyleAndMode) {
  using Mode = CssBorderSide::BorderPaintMode;
  // A Line is colour, width, pen style and two end points. The pen is 0 for solid and for the
  // parts of a double border, 1 for dashed, 2 for dotted. A solid 2pt line painted inside has its
  // middle at 10 + 1 = 11 and so covers 10 to 12. The double 1pt border inside has its middles at
  // 10.5 and 12.5, which leaves a gap of 1 between the lines.
  struct Case {
    const char* name;
    const char16_t* value;
    Mode mode;
    std::vector<Line> expected;  // colour red throughout
  };
  // The segment runs left to right at y = 10, so the right-hand normal points down.
  const Case cases[] = {
      {"solid inside", u"solid 2pt red", CssBorderSide::PaintInside,
       {{kRed, 2, 0, {0, 11}, {100, 11}}}},
      {"solid outside", u"solid 2pt red", CssBorderSide::PaintOutside,
       {{kRed, 2, 0, {0, 8}, {100, 8}}}},
      {"solid centred", u"solid 2pt red", CssBorderSide::PaintCentered,
       {{kRed, 2, 0, {0, 10}, {100, 10}}}},
      {"dashed", u"dashed 1pt red", CssBorderSide::PaintCentered,
       {{kRed, 1, 1, {0, 10}, {100, 10}}}},
      {"dotted", u"dotted 1pt red", CssBorderSide::PaintInside,
       {{kRed, 1, 2, {0, 10.5f}, {100, 10.5f}}}},
      {"double inside: two lines 2 apart", u"double 1pt red", CssBorderSide::PaintInside,
       {{kRed, 1, 0, {0, 10.5f}, {100, 10.5f}}, {kRed, 1, 0, {0, 12.5f}, {100, 12.5f}}}},
      {"double centred", u"double 1pt red", CssBorderSide::PaintCentered,
       {{kRed, 1, 0, {0, 8.5f}, {100, 8.5f}}, {kRed, 1, 0, {0, 10.5f}, {100, 10.5f}}}},
      {"double outside", u"double 1pt red", CssBorderSide::PaintOutside,
       {{kRed, 1, 0, {0, 7}, {100, 7}}, {kRed, 1, 0, {0, 9}, {100, 9}}}},
      {"double-strong inside", u"double-strong 1pt red", CssBorderSide::PaintInside,
       {{kRed, 1, 0, {0, 11}, {100, 11}},
        {kRed, 2, 0, {0, 11}, {100, 11}},
        {kRed, 1, 0, {0, 13.5f}, {100, 13.5f}}}},
      {"double-strong centred", u"double-strong 1pt red", CssBorderSide::PaintCentered,
       {{kRed, 1, 0, {0, 8}, {100, 8}},
        {kRed, 2, 0, {0, 8}, {100, 8}},
        {kRed, 1, 0, {0, 10.5f}, {100, 10.5f}}}},
      {"no colour draws nothing", u"solid 1pt", CssBorderSide::PaintInside, {}},
      {"zero width draws nothing", u"solid 0 red", CssBorderSide::PaintInside, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rule = LeftRule(c.value);
    RecordingDevice device;
    LeftSide(*rule).Paint(device, FloatPoint(0, 10), FloatPoint(100, 10), c.mode);
    // The count is asserted first because the loop below indexes the recorded lines by the
    // expected ones.
    ASSERT_EQ(device.lines.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(device.lines[i].colour, c.expected[i].colour);
      EXPECT_FLOAT_EQ(device.lines[i].width, c.expected[i].width);
      EXPECT_EQ(device.lines[i].style, c.expected[i].style);
      EXPECT_EQ(device.lines[i].from, c.expected[i].from);
      EXPECT_EQ(device.lines[i].to, c.expected[i].to);
    }
  }
}

TEST(CssBorderSide, PaintFollowsTheDirectionOfTravel) {
  const auto rule = LeftRule(u"solid 2pt red");
  const CssBorderSide side = LeftSide(*rule);
  // The shift is half the width, 1 here, to the right of the direction of travel. Going up the
  // left edge that is towards larger x, from 0 to 1; going down the right edge it is towards
  // smaller x, from 80 to 79. A segment without length has no direction, so it is drawn where it
  // stands.
  struct Case {
    const char* name;
    FloatPoint from, to, expectedFrom, expectedTo;
  };
  // Box borders go clockwise; inside mode keeps the line inside the box.
  const Case cases[] = {
      {"left edge, upwards", {0, 50}, {0, 0}, {1, 50}, {1, 0}},
      {"right edge, downwards", {80, 0}, {80, 50}, {79, 0}, {79, 50}},
      {"bottom edge, right to left", {80, 50}, {0, 50}, {80, 49}, {0, 49}},
      {"zero-length segment: no shift", {5, 5}, {5, 5}, {5, 5}, {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDevice device;
    side.Paint(device, c.from, c.to, CssBorderSide::PaintInside);
    ASSERT_EQ(device.lines.size(), 1u);
    EXPECT_EQ(device.lines[0].from, c.expectedFrom);
    EXPECT_EQ(device.lines[0].to, c.expectedTo);
  }

  CssStyle hiddenRule;
  // Width and colour are set so that only the style can be the reason why nothing is drawn.
  hiddenRule.SetProperty(Report::CssProp::BorderLeftWidth, u"1pt");
  hiddenRule.SetProperty(Report::CssProp::BorderLeftColor, u"red");
  for (const char16_t* style : {u"hidden", u"none", u"groove"}) {
    hiddenRule.SetProperty(Report::CssProp::BorderLeftStyle, style);
    RecordingDevice device;
    CssBorderSide(&hiddenRule, 0).Paint(device, FloatPoint(0, 0), FloatPoint(10, 0),
                                        CssBorderSide::PaintCentered);
    EXPECT_TRUE(device.lines.empty());
  }
}
