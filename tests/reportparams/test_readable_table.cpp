// The groups of columns a table too wide for the page is printed in, one
// page across each: the leading text columns on every page (while they take
// no more than half of it), then the others in order, as many as fit at the
// smallest text; every other column in exactly one group, a column not
// shown in the group of its neighbours, taking no room.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "foundation/CStringW.h"
#include "reportparams/ReadableTable.h"

namespace {

using Groups = std::vector<std::vector<int>>;

// Columns of the types given ('t' text, 'a' amount), with ids 1, 2, ...
ColonnaList Columns(const std::string& types) {
  ColonnaList list;
  int id = 1;
  for (char type : types) {
    list.AddColumn(Colonna(CStringW::FromStdUtf8("C" + std::to_string(id)), id,
                           TipoDato(type == 't' ? TipoDato::kText : TipoDato::kAmount), 100));
    ++id;
  }
  return list;
}

// The table is shrunk to `scale` at 10 pt body text: the page gives
// scale * total / 0.6 of the columns' width at 6 pt.
ReadableTable::Fit FitOf(std::vector<float> widths, float scale) {
  ReadableTable::Fit fit;
  fit.measured = true;
  fit.scale = scale;
  fit.bodyPoints = fit.textPoints = 10.0f;
  fit.widths = std::move(widths);
  return fit;
}

TEST(ReadableTable, ColumnsAreSplitIntoPagesAcrossWithTheLeadingTextColumnsRepeated) {
  struct Case {
    const char* name;
    std::string types;
    std::vector<float> widths;
    float scale;
    Groups groups;
    float fixedWidth = 0;
  };
  // Six amount columns of 50 after text columns of 100 and 50: 450 in all;
  // at a scale of 0.42 the page holds 315 at 6 pt.
  const Case cases[] = {
      {"text columns repeated", "ttaaaaaa", {100, 50, 50, 50, 50, 50, 50, 50}, 0.42f,
       {{0, 1, 2, 3, 4}, {0, 1, 5, 6, 7}}},
      {"text columns wider than half the page stay once", "ttaaaaaa", {100, 100, 50, 50, 50, 50, 50, 50}, 0.4f,
       {{0, 1, 2, 3}, {0, 4, 5, 6, 7}}},
      {"a hidden column takes no room", "taaaaa", {100, 50, 0, 50, 50, 50}, 0.52f, {{0, 1, 2, 3, 4}, {0, 5}}},
      {"no text column first", "aaaa", {100, 100, 100, 100}, 0.4f, {{0, 1}, {2, 3}}},
      // 500 at a scale of 0.5: 416.7 at 6 pt, four columns to a page.
      {"no fixed width", "taaaa", {100, 100, 100, 100, 100}, 0.5f, {{0, 1, 2, 3}, {0, 4}}},
      // With a row-number column of 120 on every page: 620 in all, 516.7
      // at 6 pt, of which four columns and the row numbers take 520.
      {"the row numbers on every page", "taaaa", {100, 100, 100, 100, 100}, 0.5f, {{0, 1, 2}, {0, 3, 4}}, 120},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ReadableTable::Fit fit = FitOf(test.widths, test.scale);
    fit.fixedWidth = test.fixedWidth;
    EXPECT_FALSE(fit.Readable());
    EXPECT_EQ(ReadableTable::SplitColumns(Columns(test.types), fit), test.groups);
  }
}

// A column that alone (with the fixed width of every page across) is wider
// than a page across at 6 pt cannot be continued over pages: its text must
// wrap. Widths before shrinking; the page holds scale * total / 0.6.
TEST(ReadableTable, AColumnWiderThanAPageAcrossIsFound) {
  struct Case {
    const char* name;
    std::vector<float> widths;
    float scale;
    float fixedWidth;
    bool wider;
  } cases[] = {
      // 1600 at 0.3: 800 at 6 pt; the description alone takes 1500.
      {"a description of 1500", {50, 1500, 50}, 0.3f, 0, true},
      // 450 at 0.42: 315 at 6 pt; no column over 100.
      {"many narrow columns", {100, 50, 50, 50, 50, 50, 50, 50}, 0.42f, 0, false},
      // 400 + 120 at 0.5: 433.3 at 6 pt; 300 and the row numbers fit it.
      {"the widest with the row numbers fits", {300, 50, 50}, 0.5f, 120, false},
      // 400 + 220 at 0.5: 516.7 at 6 pt; 300 and 220 do not.
      {"the widest with the row numbers does not fit", {300, 50, 50}, 0.5f, 220, true},
      // Readable: nothing to wrap.
      {"readable", {2000}, 0.6f, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadableTable::Fit fit = FitOf(c.widths, c.scale);
    fit.fixedWidth = c.fixedWidth;
    EXPECT_EQ(ReadableTable::HasColumnWiderThanPage(fit), c.wider);
  }
  ReadableTable::Fit unmeasured = FitOf({1500}, 0.1f);
  unmeasured.measured = false;
  EXPECT_FALSE(ReadableTable::HasColumnWiderThanPage(unmeasured));
}

TEST(ReadableTable, AGroupsColumnsKeepTheirOrderAndTheirIds) {
  const ColonnaList columns = Columns("ttaaa");
  const ColonnaList part = ReadableTable::ColumnsOf(columns, {0, 1, 4});
  ASSERT_EQ(part.GetColumnCount(), 3);
  EXPECT_EQ(part.GetColumnAt(0)->GetColumnId(), 1);
  EXPECT_EQ(part.GetColumnAt(1)->GetColumnId(), 2);
  EXPECT_EQ(part.GetColumnAt(2)->GetColumnId(), 5);
}

TEST(ReadableTable, ATableShrunkTo6PointsOrNotMeasuredIsReadable) {
  EXPECT_TRUE(FitOf({100}, 0.6f).Readable());
  EXPECT_FALSE(FitOf({100}, 0.59f).Readable());
  ReadableTable::Fit unmeasured = FitOf({100}, 0.1f);
  unmeasured.measured = false;
  EXPECT_TRUE(unmeasured.Readable());
}

// Text set below 6 pt by the zoom is the user's: a table drawn at that size
// is readable; shrunk further, its pages across are planned to show it at
// that size again.
TEST(ReadableTable, TextSetBelow6PointsIsReadableUnlessShrunk) {
  ReadableTable::Fit fit = FitOf({100, 100, 100, 100}, 1.0f);
  fit.bodyPoints = fit.textPoints = 5.0f;
  EXPECT_FLOAT_EQ(fit.SmallestPoints(), 5.0f);
  EXPECT_TRUE(fit.Readable());
  fit.scale = 0.999f;
  EXPECT_TRUE(fit.Readable());
  fit.scale = 0.99f;
  EXPECT_FALSE(fit.Readable());
  // 400 at a scale of 0.5: 200 at 5 pt, two columns to a page.
  fit.scale = 0.5f;
  EXPECT_EQ(ReadableTable::SplitColumns(Columns("aaaa"), fit), (Groups{{0, 1}, {2, 3}}));
  EXPECT_FLOAT_EQ(FitOf({100}, 0.5f).SmallestPoints(), 6.0f);
}

// The headings count as much as the body: a table whose headings are set
// at 8 pt over a body of 10 pt is too small at a scale where the body is
// still 6 pt, and its pages across are planned for its headings.
TEST(ReadableTable, HeadingsSmallerThanTheBodyAreReadableToo) {
  ReadableTable::Fit fit = FitOf({100, 100, 100, 100}, 0.65f);
  fit.textPoints = 8.0f;
  EXPECT_FLOAT_EQ(fit.SmallestPoints(), 6.0f);
  EXPECT_FALSE(fit.Readable());
  fit.scale = 0.75f;
  EXPECT_TRUE(fit.Readable());
  // 400 at a scale of 0.5: 200 at 4 pt, 266.7 at 6 pt, two columns to a page.
  fit.scale = 0.5f;
  EXPECT_EQ(ReadableTable::SplitColumns(Columns("aaaa"), fit), (Groups{{0, 1}, {2, 3}}));
}

}  // namespace
