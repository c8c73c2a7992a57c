/*
 * Checks how the style value classes turn texts into typed values: lengths, border widths, font
 * sizes, colours, keywords, strings and page sizes. Most tests run a table of texts through a
 * constructor or Parse and compare the stored value, its unit and the set flag. That flag is
 * checked apart from the value, because a text that cannot be read still leaves a defined value
 * behind. Lengths are held in points, percentages and em as factors, and colours with red in the
 * lowest byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/CssColor.h"
#include "report/CssEnumValues.h"
#include "report/CssLength.h"
#include "report/CssPageSize.h"
#include "report/CssStringValue.h"

using namespace Report;

namespace {

// Points in a millimetre: 72 points to the inch divided by 25.4 mm to the inch.
constexpr float kMm = 2.8346457f;

// A text that is not understood has set false, and the value and unit must then be 0 and Points,
// not leftovers of a partial read.
struct LengthCase {
  const char16_t* text;
  bool set;
  float value;
  int unit;
};

}  // namespace

TEST(CssLength, ParsesNumbersAndUnits) {
  // Plain numbers, pt and px count alike as points. 12.5mm becomes 12.5 * 2.8346 = 35.43 points,
  // while 50% is kept as the factor 0.5 and needs a base to become a length. Blanks may stand
  // before the number and before the unit; a leading minus makes the whole text unreadable.
  const LengthCase cases[] = {
      {u"12", true, 12, CssLength::Points},
      {u"12pt", true, 12, CssLength::Points},
      {u"12px", true, 12, CssLength::Points},
      {u"12.5mm", true, 12.5f * kMm, CssLength::Points},
      {u"50%", true, 0.5f, CssLength::Percent},
      {u"1.2em", true, 1.2f, CssLength::Em},
      {u"0.em", true, 0, CssLength::Em},
      {u" 5 mm", true, 5 * kMm, CssLength::Points},
      {u".5", true, 0.5f, CssLength::Points},
      {u"3cm", true, 3, CssLength::Points},  // the unit is read from its first letter only
      {u"auto", true, 0, CssLength::Auto},
      {u"-3mm", false, 0, CssLength::Points},
      {u"mm", false, 0, CssLength::Points},
      {u"", false, 0, CssLength::Points},
      {u"abc", false, 0, CssLength::Points},
      {u"  ", false, 0, CssLength::Points},
  };
  for (const LengthCase& c : cases) {
    // Copies each char16_t into a char, which is enough because the texts in the table are ASCII.
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    const CssLength length(c.text);
    EXPECT_EQ(length.IsSet(), c.set);
    EXPECT_FALSE(length.IsInherit());
    EXPECT_NEAR(length.GetValue(), c.value, 1e-4);
    EXPECT_EQ(length.GetUnit(), c.unit);
  }
}

// An inch used to be read as 100 points; it is 72.
TEST(CssLength, InchIsSeventyTwoPoints) {
  // 2 * 72 = 144 and 0.5 * 72 = 36; the single letter i gives the same as in.
  EXPECT_FLOAT_EQ(CssLength(u"2in").GetValue(), 144);
  EXPECT_FLOAT_EQ(CssLength(u"2i").GetValue(), 144);
  EXPECT_FLOAT_EQ(CssLength(u"0.5in").GetValue(), 36);
  EXPECT_TRUE(CssLength(u"1in").IsAbsolute());
}

TEST(CssLength, NullInheritAndReparse) {
  CssLength length(nullptr);
  EXPECT_FALSE(length.IsSet());

  // "inherit" counts as set although it carries no number, so a caller has to ask IsInherit before
  // using the value.
  length.Parse(u"inherit");
  EXPECT_TRUE(length.IsSet());
  EXPECT_TRUE(length.IsInherit());
  EXPECT_EQ(length.GetValue(), 0);

  length.Parse(u"7mm");  // starts from a reset value
  EXPECT_FALSE(length.IsInherit());
  EXPECT_NEAR(length.GetValue(), 7 * kMm, 1e-4);

  // A failed parse must also wipe the 7mm read before; otherwise the old length would survive
  // under an unset flag.
  length.Parse(u"x");
  EXPECT_FALSE(length.IsSet());
  EXPECT_EQ(length.GetValue(), 0);
}

TEST(CssLength, Predicates) {
  EXPECT_TRUE(CssLength(u"5").IsAbsolute());
  EXPECT_TRUE(CssLength(u"5%").IsPercent());
  EXPECT_TRUE(CssLength(u"5em").IsEm());
  EXPECT_TRUE(CssLength(u"auto").IsAuto());
  EXPECT_FALSE(CssLength(u"5em").IsAbsolute());
  EXPECT_FALSE(CssLength(u"zz").IsAbsolute());  // unset
}

TEST(CssLength, ResolveRelative) {
  // Resolving multiplies the stored factor by the base, 0.5 * 200 = 100, and turns the unit into
  // points. A length already in points keeps its value, as the 4 below shows.
  CssLength percent(u"50%");
  percent.ResolveRelative(200);
  EXPECT_FLOAT_EQ(percent.GetValue(), 100);
  EXPECT_TRUE(percent.IsAbsolute());

  CssLength em(u"1.5em");
  em.ResolveRelative(10);
  EXPECT_FLOAT_EQ(em.GetValue(), 15);
  EXPECT_TRUE(em.IsAbsolute());

  CssLength points(u"4");
  points.ResolveRelative(10);
  EXPECT_FLOAT_EQ(points.GetValue(), 4);

  // An unset length must not become set by being resolved, whatever the base.
  CssLength unset(u"q");
  unset.ResolveRelative(10);
  EXPECT_FALSE(unset.IsSet());
  EXPECT_EQ(unset.GetValue(), 0);
}

TEST(CssBorderWidth, KeywordsAndLengths) {
  EXPECT_FLOAT_EQ(CssBorderWidth(u"thin").GetValue(), 0.25f);
  EXPECT_FLOAT_EQ(CssBorderWidth(u"medium").GetValue(), 0.5f);
  EXPECT_FLOAT_EQ(CssBorderWidth(u"thick").GetValue(), 1.0f);
  EXPECT_TRUE(CssBorderWidth(u"thick").IsSet());
  // A text that is no keyword is read as an ordinary length; "solid" is neither and stays unset.
  EXPECT_NEAR(CssBorderWidth(u"1mm").GetValue(), kMm, 1e-5);
  EXPECT_FALSE(CssBorderWidth(u"solid").IsSet());
}

// The size keywords stand for fixed points, while smaller and larger are factors of the
// surrounding size. A percentage is stored as em here, so 120% gives 1.2 with IsEm true, unlike in
// CssLength, where 50% answers IsPercent.
TEST(CssFontSize, KeywordsAndRelativeSizes) {
  struct Case {
    const char16_t* text;
    float value;
    bool relative;
  };
  const Case cases[] = {
      {u"xx-small", 5, false}, {u"x-small", 7, false}, {u"small", 9, false},
      {u"medium", 11, false},  {u"large", 13, false},  {u"x-large", 15, false},
      {u"xx-large", 17, false}, {u"smaller", 0.85f, true}, {u"larger", 1.2f, true},
      {u"10", 10, false},      {u"120%", 1.2f, true},   {u"0.85em", 0.85f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    const CssFontSize size(c.text);
    EXPECT_TRUE(size.IsSet());
    EXPECT_FLOAT_EQ(size.GetValue(), c.value);
    EXPECT_EQ(size.IsEm(), c.relative);
  }
}

TEST(CssColor, ParsesHexRgbAndNames) {
  struct Case {
    const char16_t* text;
    bool set;
    uint32_t color;  // 0x00BBGGRR
  };
  // Short hex forms double each digit: #abcd uses a, b and c as AA, BB and CC, which gives
  // 0x00CCBBAA with red lowest. Hex digits may have either case, but names are matched exactly, so
  // "Red" is unknown. "transparent" is set yet holds NoColor, so only IsSet tells it from a text
  // that could not be read.
  const Case cases[] = {
      {u"#FF0000", true, 0x000000FF},
      {u"#00ff80", true, 0x0080FF00},
      {u"#fff", true, 0x00FFFFFF},
      {u"#abcd", true, 0x00CCBBAA},  // three to five digits: the first three, doubled
      {u"#12345", true, 0x00332211},
      {u"#f", false, CssColor::NoColor},
      {u"#ff", false, CssColor::NoColor},
      {u"#gg0000", false, CssColor::NoColor},
      {u"rgb(255, 0, 0)", true, 0x000000FF},
      {u"rgb(1,2,3)", true, 0x00030201},
      {u"rgb( 10 , 20 , 30 )", true, 0x001E140A},
      {u"rgb(1,2)", false, CssColor::NoColor},
      {u"rgb", false, CssColor::NoColor},
      {u"  red  ", true, 0x000000FF},
      {u"orange", true, 0x0000A5FF},
      {u"lightgrey", true, 0x00D3D3D3},
      {u"darkcyan", true, 0x008B8B00},
      {u"Red", false, CssColor::NoColor},
      {u"transparent", true, CssColor::NoColor},
      {u"inherit", false, CssColor::NoColor},
      {u"", false, CssColor::NoColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    const CssColor color(c.text);
    EXPECT_EQ(color.IsSet(), c.set);
    EXPECT_EQ(color.GetColor(), c.color);
  }
  EXPECT_FALSE(CssColor(nullptr).IsSet());
}

// An rgb() component above 255 used to keep only its low byte (300 gave 44).
TEST(CssColor, RgbComponentsAreClamped) {
  // Each component is limited to 0..255 by itself: 256 and 1000 both become FF, and -5 becomes 0.
  // A number too long for a 32-bit integer is not limited but makes the colour unset.
  EXPECT_EQ(CssColor(u"rgb(300, 0, 0)").GetColor(), 0x000000FFu);
  EXPECT_EQ(CssColor(u"rgb(0, 256, 1000)").GetColor(), 0x00FFFF00u);
  EXPECT_EQ(CssColor(u"rgb(-5, 0, 0)").GetColor(), 0x00000000u);
  EXPECT_FALSE(CssColor(u"rgb(99999999999, 0, 0)").IsSet());
}

TEST(CssColor, ToText) {
  // The text has red first, the reverse of the stored order: orange is held as 0x0000A5FF and
  // written as #ffa500, in lower case even when it was read in upper case.
  EXPECT_EQ(CssColor(u"orange").ToText(), u"#ffa500");
  EXPECT_EQ(CssColor(u"#0A0B0C").ToText(), u"#0a0b0c");
  EXPECT_EQ(CssColor(u"black").ToText(), u"#000000");
}

TEST(CssEnumValues, KnownAndUnknownTexts) {
  // Classes that know "inherit" read an unknown text as their default, set.
  CssDisplay display(u"inline");
  EXPECT_TRUE(display.IsInline());
  display.Parse(u"nonsense");
  EXPECT_TRUE(display.IsSet());
  EXPECT_TRUE(display.IsBlock());
  display.Parse(u"inherit");
  EXPECT_TRUE(display.IsInherit());
  EXPECT_TRUE(CssDisplay(u"none").IsNone());
  EXPECT_TRUE(CssDisplay().IsBlock());  // value read without the set flag

  EXPECT_TRUE(CssTextDecoration(u"double-strong-underline").IsDoubleStrongUnderline());
  EXPECT_TRUE(CssTextDecoration(u"underline").IsUnderline());
  // An unknown text gives 0 and is set, so the value alone does not tell it from a default that
  // was asked for.
  EXPECT_EQ(CssTextDecoration(u"blink").GetValue(), 0);
  EXPECT_TRUE(CssTextDecoration(u"blink").IsSet());

  EXPECT_TRUE(CssOverflow(u"shrink").IsShrink());
  EXPECT_TRUE(CssOverflow(u"hidden").IsHidden());
  // "visible" has a value of its own, while the unknown "auto" falls back to 0; the two must stay
  // distinguishable.
  EXPECT_EQ(CssOverflow(u"visible").GetValue(), 3);
  EXPECT_EQ(CssOverflow(u"auto").GetValue(), 0);
  EXPECT_TRUE(CssOverflow(u"auto").IsSet());

  EXPECT_TRUE(CssBreak(u"always").IsAlways());
  EXPECT_TRUE(CssBreak(u"never").IsNever());
  EXPECT_TRUE(CssBreak(u"anywhere").IsAnywhere());
  EXPECT_FALSE(CssBreak(u"anywhere").IsNever());
  EXPECT_FALSE(CssBreak(u"never").IsAnywhere());
  EXPECT_TRUE(CssBreak(u"inherit").IsInherit());
  EXPECT_FALSE(CssBreak(u"inherit").IsAlways());
  EXPECT_FALSE(CssBreak().IsSet());

  // Classes that do not know "inherit" leave an unknown text unset.
  EXPECT_TRUE(CssFontWeigth(u"bold").IsBold());
  EXPECT_TRUE(CssFontWeigth(u"normal").IsSet());
  EXPECT_FALSE(CssFontWeigth(u"Bold").IsSet());
  EXPECT_FALSE(CssFontWeigth(u"inherit").IsSet());
  EXPECT_FALSE(CssFontWeigth(u"inherit").IsInherit());
  EXPECT_TRUE(CssFontStyle(u"italic").IsItalic());
  EXPECT_FALSE(CssFontStyle(u"oblique").IsSet());

  EXPECT_TRUE(CssAlign(u"center").IsCenter());
  EXPECT_TRUE(CssAlign(u"right").IsRight());
  EXPECT_FALSE(CssAlign(u"justify").IsSet());
  EXPECT_EQ(CssAlign(u"justify").GetValue(), 0);

  EXPECT_TRUE(CssVAlign(u"baseline-lower").IsBaselineLower());
  EXPECT_TRUE(CssVAlign(u"middle").IsMiddle());
  EXPECT_FALSE(CssVAlign(u"sub").IsSet());

  for (const char16_t* style : {u"solid", u"dashed", u"dotted", u"double", u"double-strong"}) {
    EXPECT_TRUE(CssBorderStyle(style).IsSet());
  }
  // "none" and "hidden" leave the style unset, just like an unknown word, so IsSet alone answers
  // whether a border has a style.
  for (const char16_t* style : {u"none", u"hidden", u"groove", u"inherit"}) {
    EXPECT_FALSE(CssBorderStyle(style).IsSet());
  }
}

TEST(CssStringValue, TextAndList) {
  const CssStringValue text(u"a b");
  EXPECT_FALSE(text.IsEmpty());
  EXPECT_EQ(text.GetText(), u"a b");
  EXPECT_TRUE(CssStringValue(u"").IsEmpty());
  EXPECT_TRUE(CssStringValue(nullptr).IsEmpty());
  // The keyword is taken out of the text: the value is marked as inherited and its text stays
  // empty.
  const CssStringValue inherit(u"inherit");
  EXPECT_TRUE(inherit.IsInherit());
  EXPECT_TRUE(inherit.IsEmpty());

  const CssStringListValue list(u"a  b c");
  ASSERT_EQ(list.Count(), 4);  // the empty piece between two blanks is kept
  EXPECT_EQ(list.GetList()[0], u"a");
  EXPECT_EQ(list.GetList()[1], u"");
  EXPECT_EQ(list.GetList()[2], u"b");
  EXPECT_EQ(list.GetList()[3], u"c");
  // No text and "inherit" give an empty list, not a list with one empty piece.
  EXPECT_EQ(CssStringListValue(u"inherit").Count(), 0);
  EXPECT_EQ(CssStringListValue(u"").Count(), 0);
}

TEST(CssPageSize, PapersAndOrientation) {
  struct Case {
    const char16_t* text;
    bool set;
    int paper;
    float width;
    float height;
    bool landscape;
    bool portrait;
  };
  // Words may come in either order, and landscape swaps the sides: A4 becomes 841.89 x 595.28. The
  // two orientation flags show what was written, so plain A4 has neither. An unknown word clears
  // the set flag but the words that were understood still take effect, as with "bogus A3". The
  // empty text is set with no size at all, whereas "auto" has the size of A4.
  const Case cases[] = {
      {u"landscape A4", true, 3, 841.8898f, 595.2756f, true, false},
      {u"A4", true, 3, 595.2756f, 841.8898f, false, false},
      {u"A5", true, 2, 419.5276f, 595.2756f, false, false},
      {u"letter landscape", true, 7, 792, 612, true, false},
      {u"210mm 297mm", true, 1, 595.2756f, 841.8898f, false, false},
      {u"  ledger   portrait ", true, 9, 792, 1224, false, true},
      {u"auto", true, 0, 595.2756f, 841.8898f, false, false},
      {u"A4 portrait bogus", false, 3, 595.2756f, 841.8898f, false, true},
      {u"bogus A3", false, 4, 841.8898f, 1190.5511f, false, false},
      {u"", true, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    const CssPageSize size(c.text);
    EXPECT_EQ(size.IsSet(), c.set);
    EXPECT_EQ(size.GetPaper(), c.paper);
    EXPECT_NEAR(size.GetWidth(), c.width, 1e-3);
    EXPECT_NEAR(size.GetHeight(), c.height, 1e-3);
    EXPECT_EQ(size.IsLandscape(), c.landscape);
    EXPECT_EQ(size.IsPortrait(), c.portrait);
  }
}

TEST(CssPageSize, SettersAndMillimetres) {
  // 250 mm * 72 / 25.4 = 708.66 points wide and 176 mm = 498.90 points high, the long side lying
  // across.
  CssPageSize size(5, true);  // B5 landscape
  EXPECT_FLOAT_EQ(size.GetWidth(), 708.6614f);
  EXPECT_FLOAT_EQ(size.GetHeight(), 498.8976f);
  EXPECT_NEAR(size.GetWidthMm(), 250, 1e-3);
  EXPECT_NEAR(size.GetHeightMm(), 176, 1e-3);

  size.SetPaper(42);  // unknown papers give A4
  EXPECT_EQ(size.GetPaper(), CssPageSize::PaperA4);
  // The landscape orientation outlives the change of paper, so the height is the short side of A4.
  EXPECT_NEAR(size.GetHeightMm(), 210, 1e-3);

  // SetSize makes the paper custom, and the turn to portrait then swaps the sides, 100 x 50
  // becoming 50 x 100.
  size.SetSize(FloatSize(100, 50));
  size.SetOrientation(false);
  EXPECT_EQ(size.GetPaper(), CssPageSize::PaperCustom);
  EXPECT_EQ(size.GetSize(), FloatSize(50, 100));
  EXPECT_FALSE(size.IsAuto());
  EXPECT_TRUE(CssPageSize().IsAuto());
  EXPECT_TRUE(CssPageSize().IsSet());

  const CssPageSize three(u"100 200 300");  // later lengths are ignored
  EXPECT_EQ(three.GetSize(), FloatSize(100, 200));
}
