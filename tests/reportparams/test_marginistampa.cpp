/*
 * Checks page margins that are stored as text fields in tenths of a millimetre but set and read in
 * millimetres. Each value has a fixed key, and zero or false is stored by leaving the key out, so
 * a missing field reads back as 0 or false. Margins and distances are rounded differently when
 * set. The fields hold what is needed to rebuild the margins, so they can be passed on as a plain
 * record.
 */
#include <gtest/gtest.h>

#include "reportparams/MarginiStampa.h"

namespace {

CStringW Field(const ContCampo& record, int key) { return record.GetField(key); }

}  // namespace

TEST(MarginiStampa, DefaultsAreStoredInTenthsOfAMillimetre) {
  const MarginiStampa margins;
  EXPECT_EQ(Field(margins, 1), CStringW(u"250"));
  EXPECT_EQ(Field(margins, 2), CStringW(u"200"));
  EXPECT_EQ(Field(margins, 3), CStringW(u"250"));
  EXPECT_EQ(Field(margins, 4), CStringW(u"200"));
  EXPECT_EQ(Field(margins, 7), CStringW(u"100"));
  EXPECT_EQ(Field(margins, 8), CStringW(u"100"));
  EXPECT_TRUE(Field(margins, 9).IsEmpty());
  EXPECT_EQ(Field(margins, 11), CStringW(u"1"));

  EXPECT_FLOAT_EQ(margins.GetTop(), 25.0f);
  EXPECT_FLOAT_EQ(margins.GetBottom(), 20.0f);
  EXPECT_FLOAT_EQ(margins.GetLeft(), 25.0f);
  EXPECT_FLOAT_EQ(margins.GetRight(), 20.0f);
  EXPECT_FLOAT_EQ(margins.GetHeader(), 10.0f);
  EXPECT_FLOAT_EQ(margins.GetFooter(), 10.0f);
  EXPECT_FLOAT_EQ(margins.GetMinSectionSpace(), 0.0f);
  EXPECT_TRUE(margins.GetShrinkToPrintable());
}

// 12.34 mm is 123.4 tenths: a margin becomes 124, a distance 123. Both roundings need a tolerance,
// since 12.3f lies just above 12.3 and could round up to 124, and 12.4f just below 12.4 and could
// be cut to 123. For 0.01 mm a margin stores 1, while a distance becomes 0 and has no field.
TEST(MarginiStampa, MarginsRoundUpAndDistancesTruncate) {
  struct Case {
    const char* name;
    float mm;
    const char16_t* margin;    // stored by a margin setter (rounded up)
    const char16_t* distance;  // stored by a distance setter (cut)
  };
  const Case cases[] = {
      {"12.34 mm", 12.34f, u"124", u"123"},
      {"12.35 mm", 12.35f, u"124", u"123"},
      {"whole tenth 12.3 (float noise above)", 12.3f, u"123", u"123"},
      {"whole tenth 12.4 (float noise below)", 12.4f, u"124", u"124"},
      {"whole millimetres", 7.0f, u"70", u"70"},
      {"a hundredth", 0.01f, u"1", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarginiStampa margins;
    margins.SetTop(c.mm);
    margins.SetBottom(c.mm);
    margins.SetLeft(c.mm);
    margins.SetRight(c.mm);
    margins.SetHeader(c.mm);
    margins.SetFooter(c.mm);
    margins.SetMinSectionSpace(c.mm);
    for (int key : {1, 2, 3, 4}) EXPECT_EQ(Field(margins, key), CStringW(c.margin)) << key;
    for (int key : {7, 8, 9}) EXPECT_EQ(Field(margins, key), CStringW(c.distance)) << key;
  }
}

TEST(MarginiStampa, ReadsBackTheStoredTenths) {
  MarginiStampa margins;
  margins.SetTop(12.34f);
  EXPECT_FLOAT_EQ(margins.GetTop(), 12.4f);
  margins.SetHeader(12.34f);
  EXPECT_FLOAT_EQ(margins.GetHeader(), 12.3f);
}

TEST(MarginiStampa, ZeroRemovesTheField) {
  MarginiStampa margins;
  margins.SetLeft(0);
  margins.SetFooter(0);
  margins.SetShrinkToPrintable(false);
  // A new object has all three keys, so their absence shows that the setters removed them.
  EXPECT_FALSE(margins.HasAnyKey(3, 8, 11));
  EXPECT_FLOAT_EQ(margins.GetLeft(), 0.0f);
  EXPECT_FLOAT_EQ(margins.GetFooter(), 0.0f);
  EXPECT_FALSE(margins.GetShrinkToPrintable());

  margins.SetShrinkToPrintable(true);
  EXPECT_EQ(Field(margins, 11), CStringW(u"1"));
}

TEST(MarginiStampa, RectangleMapsLeftTopRightBottomToTheirKeys) {
  // The rectangle runs left, top, right, bottom, whereas the keys run top 1, bottom 2, left 3,
  // right 4; four different values expose a mix-up. The second argument, 30 mm, is the minimum
  // section space under key 9.
  const MarginiStampa margins(FloatRect(11.0f, 12.0f, 13.0f, 14.0f), 30.0f);
  EXPECT_EQ(Field(margins, 3), CStringW(u"110"));
  EXPECT_EQ(Field(margins, 1), CStringW(u"120"));
  EXPECT_EQ(Field(margins, 4), CStringW(u"130"));
  EXPECT_EQ(Field(margins, 2), CStringW(u"140"));
  EXPECT_EQ(Field(margins, 7), CStringW(u"100"));
  EXPECT_EQ(Field(margins, 8), CStringW(u"100"));
  EXPECT_EQ(Field(margins, 9), CStringW(u"300"));
  EXPECT_FALSE(margins.GetShrinkToPrintable());
  EXPECT_EQ(margins.GetRect(), FloatRect(11.0f, 12.0f, 13.0f, 14.0f));

  MarginiStampa other;
  other.SetRect(FloatRect(1.5f, 2.5f, 3.5f, 4.5f));
  EXPECT_EQ(other.GetRect(), FloatRect(1.5f, 2.5f, 3.5f, 4.5f));
}

TEST(MarginiStampa, TravelsAsOneFieldRecord) {
  MarginiStampa margins;
  margins.SetTop(33.3f);
  const ContCampo& record = margins;
  ContCampo stored(record);
  MarginiStampa copy;
  copy.Assign(stored);
  EXPECT_FLOAT_EQ(copy.GetTop(), 33.3f);
  EXPECT_TRUE(copy.Equals(margins));
}

TEST(MarginiStampa, TypedCentimetresGiveWholeMillimetres) {
  struct Case {
    const char16_t* typed;
    bool accepted;
    int tenths;
  };
  // Centimetres are cut to whole millimetres before they become tenths: 1.55 cm is 15.5 mm, cut to
  // 15, stored as 150, and 0.09 cm gives 0. Empty text counts as 0; a decimal comma, a negative
  // number or a word is refused.
  const Case cases[] = {
      {u"2", true, 200},     {u"1.55", true, 150}, {u"1,5", false, 0},   {u"1,5 cm", false, 0},
      {u"2.50 cm", true, 250}, {u"0.09", true, 0},  {u"abc", false, 0},   {u"", true, 0},
      {u"-1", false, 0},     {u"-0.5", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.typed).ToStdUtf8());
    // No case produces -7, so finding it afterwards shows that a refused text leaves the output
    // untouched.
    int tenths = -7;
    EXPECT_EQ(MarginiStampa::TenthsFromTypedCm(CStringW(c.typed), tenths), c.accepted);
    EXPECT_EQ(tenths, c.accepted ? c.tenths : -7);
  }
}
