// The text style code: size in tenths of a point and the bold and italic bits.
#include <gtest/gtest.h>

#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/TextStyleFlags.h"

namespace {

// A code holds the size in its low bits, bold as 0x400 and italic as 0x800. Only 80, 100, 120 and
// 140 are kept as sizes. Another size turns into 0 while the attributes stay: 100 (0x64) in bold
// gives 0x464, but 90 in bold gives just 0x400.
TEST(TextStyleFlags, MakeKeepsOnlyValidSizes) {
  struct Case {
    int size;
    bool bold;
    bool italic;
    int32_t code;
  };
  const Case cases[] = {
      {80, false, false, 80},     {100, true, false, 0x464},  {120, false, true, 0x878},
      {140, true, true, 0xC8C},   {90, true, false, 0x400},   {0, false, false, 0},
      {1000, false, true, 0x800}, {-80, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(MakeTextStyle(c.size, c.bold, c.italic), c.code);
  }
}

// A code may come in with a size outside the four, so the readers check it again. Size 0 means the
// default, which is shown as 10 points: 0x45A is 0x400 plus 90, so it reads as size 0, 10 points,
// bold.
TEST(TextStyleFlags, PartsOfACode) {
  struct Case {
    int32_t code;
    int size;
    int points;
    bool bold;
    bool italic;
    int32_t normalised;
  };
  const Case cases[] = {
      {0, 0, 10, false, false, 0},
      {80, 80, 8, false, false, 80},
      {100, 100, 10, false, false, 100},
      {0x878, 120, 12, false, true, 0x878},
      {0x48C, 140, 14, true, false, 0x48C},
      {0x45A, 0, 10, true, false, 0x400},      // size 90 is none of the four
      {0x1000 | 0x400, 0, 10, true, false, 0x400},  // other bits are dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(TextStyleSize(c.code), c.size);
    EXPECT_EQ(TextStylePointSize(c.code), c.points);
    EXPECT_EQ(IsTextStyleBold(c.code), c.bold);
    EXPECT_EQ(IsTextStyleItalic(c.code), c.italic);
    EXPECT_EQ(NormaliseTextStyle(c.code), c.normalised);
  }
  EXPECT_EQ(TextStyleBoldBit, 1024);
}

TEST(TextStyleFlags, MergeTakesTheFirstSizeAndEitherAttribute) {
  // The first code has no size, so the 120 (0x78) of the second is used, and bold and italic are
  // both kept: 0x400 with 0x878 gives 0xC78.
  EXPECT_EQ(MergeTextStyle(0x400, 0x878), 0xC78);
  EXPECT_EQ(MergeTextStyle(80, 0x878), 0x850);   // a has a size: 80 stays
  EXPECT_EQ(MergeTextStyle(0, 0), 0);
  EXPECT_EQ(MergeTextStyle(0x800, 140), 0x88C);
}

// The text is "s", the size in whole points, then "b" and "i". Code 0 gives an empty text, while
// an attribute without a size still needs the "s0".
TEST(TextStyleFlags, TextForms) {
  struct Case {
    int32_t code;
    const char16_t* text;
  };
  const Case cases[] = {
      {0, u""}, {0x878, u"s12i"}, {0x400, u"s0b"}, {0xC50, u"s8bi"}, {100, u"s10"}, {0x45A, u"s0b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(TextStyleToText(c.code), CStringW(c.text));
  }
}

TEST(TextStyleFlags, ChoiceListHasEveryStyleOfTheFourSizes) {
  ListaContCampo list;
  BuildTextStyleList(list, true);
  ASSERT_EQ(list.GetCount(), 17);
  const ContCampo* first = list.GetAt(0);
  EXPECT_EQ(first->GetField(3), CStringW(u"Default style"));
  EXPECT_TRUE(first->GetField(1).IsEmpty());
  struct Row {
    int position;
    int32_t code;
    const char16_t* label;
  };
  // After the default entry at 0, each size takes four places in the order plain, bold, italic,
  // both. So 12 points bold italic is at 1 + 4 * 2 + 3 = 12.
  const Row rows[] = {
      {1, 80, u"8 points"},          {2, 0x450, u"8 points bold"},     {3, 0x850, u"8 points italic"},
      {4, 0xC50, u"8 points bold italic"}, {5, 100, u"10 points"},     {12, 0xC78, u"12 points bold italic"},
      {13, 140, u"14 points"},       {16, 0xC8C, u"14 points bold italic"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.position);
    const ContCampo* item = list.GetAt(row.position);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetFieldInt(1), row.code);
    EXPECT_EQ(item->GetField(3), CStringW(row.label));
  }

  // The same list is filled again. The count of 16 shows that the earlier 17 entries are dropped,
  // and without the default entry the first style moves to position 0.
  BuildTextStyleList(list, false);
  ASSERT_EQ(list.GetCount(), 16);
  EXPECT_EQ(list.GetAt(0)->GetFieldInt(1), 80);
}

TEST(TextStyleFlags, FontHeightForAResolution) {
  struct Case {
    int points;
    int dpi;
    int zoom;
    int height;
  };
  // The height is points * dpi * zoom / 7200, cut towards zero and made negative: 10 * 120 / 72 =
  // 16.67 gives -16. A zoom of 0 or below counts as 100. Without a positive dpi the points come
  // back unscaled and positive.
  const Case cases[] = {
      {10, 96, 100, -13}, {10, 96, 150, -20}, {10, 120, 0, -16}, {9, 96, 0, -12},
      {10, 0, 100, 10},   {10, -5, 100, 10},  {8, 600, 100, -66}, {10, 96, -30, -13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " pt " + std::to_string(c.dpi) + " dpi " + std::to_string(c.zoom));
    EXPECT_EQ(FontHeightForDpi(c.points, c.dpi, c.zoom), c.height);
  }
}

}  // namespace
