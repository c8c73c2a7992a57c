// The column-width solver of tables: fixed, percent and flexible columns,
// measured minimum and preferred widths, limits, width-sym groups and cells
// spanning several columns. Widths are points.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/TableColumnLayout.h"

namespace {

using Report::TableColumnLayout;

std::vector<float> Widths(const TableColumnLayout& layout) {
  std::vector<float> widths;
  for (int c = 0; c < layout.GetColumnCount(); ++c) widths.push_back(layout.GetColumnWidth(c));
  return widths;
}

void ExpectWidths(const TableColumnLayout& layout, const std::vector<float>& expected) {
  ASSERT_EQ(layout.GetColumnCount(), static_cast<int>(expected.size()));
  for (size_t c = 0; c < expected.size(); ++c) {
    EXPECT_NEAR(layout.GetColumnWidth(static_cast<int>(c)), expected[c], 0.01) << "column " << c;
  }
}

// Column records as the table gives them from column styles and measured cells.
struct ColumnSpec {
  float fixed = -1;
  float percent = -1;
  float minimum = -1;
  float preferred = -1;
  bool flexible = false;
  float limit = -1;
};

TableColumnLayout Build(float width, const std::vector<ColumnSpec>& columns) {
  TableColumnLayout layout(width);
  for (size_t i = 0; i < columns.size(); ++i) {
    const int c = static_cast<int>(i);
    const ColumnSpec& spec = columns[i];
    if (spec.fixed >= 0) layout.SetFixedWidth(c, spec.fixed);
    if (spec.percent >= 0) layout.SetPercentWidth(c, spec.percent);
    if (spec.flexible) layout.SetFlexible(c, true);
    if (spec.limit >= 0) layout.SetLimit(c, spec.limit);
    if (spec.minimum >= 0) layout.SetMinimum(c, spec.minimum);
    if (spec.preferred >= 0) layout.SetPreferred(c, spec.preferred);
  }
  layout.Solve();
  return layout;
}

TEST(TableColumnLayout, SolvesFixedPercentAndMeasuredColumns) {
  struct Case {
    const char* name;
    float width;
    std::vector<ColumnSpec> columns;
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      // Every column fixed or percent: nothing else happens, even with room left.
      {"fixed and percent only", 400, {{.fixed = 50}, {.percent = 0.25f}}, {50, 100}},
      // Measured columns grow towards their preferred widths in proportion to
      // their minimums, and stop there (the table stays narrower than 300).
      {"grow to preferred", 300, {{.minimum = 20, .preferred = 60}, {.minimum = 40, .preferred = 100}},
       {60, 100}},
      // Not enough room for the preferred widths: the 60 missing points go
      // 1:2 by the current widths (20 and 40).
      {"share the room by width", 120, {{.minimum = 20, .preferred = 60}, {.minimum = 40, .preferred = 100}},
       {40, 80}},
      // A fixed column keeps its width; the measured one takes the rest up to its preferred.
      {"fixed beside measured", 200, {{.fixed = 50}, {.minimum = 30, .preferred = 120}}, {50, 120}},
      {"fixed beside measured, tight", 120, {{.fixed = 50}, {.minimum = 30, .preferred = 120}}, {50, 70}},
      // Percent of the layout's width.
      {"percent beside measured", 200, {{.percent = 0.5f}, {.minimum = 10, .preferred = 40}}, {100, 40}},
      // A limit caps the minimum and the growth.
      {"limit", 300, {{.minimum = 80, .preferred = 200, .limit = 50}, {.minimum = 10, .preferred = 20}},
       {50, 20}},
      // Columns wider than the room stay at their minimums.
      {"overfull", 50, {{.minimum = 40, .preferred = 40}, {.minimum = 30, .preferred = 60}}, {40, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectWidths(Build(c.width, c.columns), c.expected);
  }
}

TEST(TableColumnLayout, FlexibleColumnTakesTheExtraWidthOfAWideTable) {
  // Two columns at their preferred widths (30 + 50) in a table widened to
  // 200 (the table's "width" larger than its columns): the flexible one takes
  // all 120 extra points.
  TableColumnLayout layout = Build(80, {{.minimum = 30, .preferred = 30}, {.minimum = 20, .preferred = 50, .flexible = true}});
  ExpectWidths(layout, {30, 50});
  layout.Distribute(200, false);
  ExpectWidths(layout, {30, 170});

  // Without a flexible column the extra width is shared by width.
  TableColumnLayout plain = Build(80, {{.minimum = 30, .preferred = 30}, {.minimum = 20, .preferred = 50}});
  plain.Distribute(160, false);
  ExpectWidths(plain, {60, 100});
}

TEST(TableColumnLayout, CappedWideningNeverPassesThePreferredWidth) {
  TableColumnLayout layout = Build(500, {{.flexible = true}, {.minimum = 10, .preferred = 30}});
  // The flexible column has no preferred width: the table stays at its content.
  ExpectWidths(layout, {0, 30});
}

TEST(TableColumnLayout, SettersOnlyRaiseMinimumsAndLowerLimits) {
  TableColumnLayout layout(1000);
  layout.SetMinimum(2, 40);
  layout.SetMinimum(2, 25);
  layout.SetPreferred(2, 90);
  layout.SetPreferred(2, 60);
  layout.SetLimit(2, 80);
  layout.SetLimit(2, 120);
  layout.SetMinimum(2, -5);
  ASSERT_EQ(layout.GetColumnCount(), 3);
  const Report::TableColumn* column = layout.GetColumn(2);
  EXPECT_FLOAT_EQ(column->minimum, 40);
  EXPECT_FLOAT_EQ(column->preferred, 90);
  EXPECT_FLOAT_EQ(column->limit, 80);
  EXPECT_EQ(column->index, 2);
  EXPECT_FLOAT_EQ(layout.GetColumnWidth(2), 80);  // preferred 90 capped by the limit
  EXPECT_EQ(layout.GetColumn(3), nullptr);
  EXPECT_FLOAT_EQ(layout.GetColumnWidth(7), 0);
}

TEST(TableColumnLayout, ChangedMarksFixedPercentWidthSymAndWidth) {
  TableColumnLayout layout(100);
  layout.SetMinimum(0, 10);
  EXPECT_FALSE(layout.IsChanged());
  layout.SetFixedWidth(0, 20);
  EXPECT_TRUE(layout.IsChanged());
  layout.SetChanged(false);
  layout.SetFixedWidth(0, 20);
  EXPECT_FALSE(layout.IsChanged());
  layout.SetPercentWidth(1, 0.5f);
  EXPECT_TRUE(layout.IsChanged());
  layout.SetChanged(false);
  layout.SetWidthSym(1, u"a");
  EXPECT_TRUE(layout.IsChanged());
  layout.SetChanged(false);
  layout.SetWidth(100);
  EXPECT_FALSE(layout.IsChanged());
  layout.SetWidth(120);
  EXPECT_TRUE(layout.IsChanged());
}

TEST(TableColumnLayout, ColumnsOfOneWidthSymGetOneWidth) {
  TableColumnLayout layout(1000);
  layout.SetWidthSym(0, u"amount");
  layout.SetWidthSym(2, u"amount");
  layout.SetMinimum(0, 30);
  layout.SetPreferred(0, 40);
  layout.SetMinimum(1, 10);
  layout.SetPreferred(1, 10);
  layout.SetMinimum(2, 20);
  layout.SetPreferred(2, 75);
  layout.Solve();
  // Both amount columns share the larger minimum and preferred width.
  ExpectWidths(layout, {75, 10, 75});
  EXPECT_FLOAT_EQ(layout.GetColumn(0)->minimum, 30);
  EXPECT_FLOAT_EQ(layout.GetColumn(2)->preferred, 75);
}

// Regression: the groups were shared even when every column had a fixed or
// percent width, where solving ends before them.
TEST(TableColumnLayout, WidthSymLeavesColumnsThatAllHaveFixedOrPercentWidths) {
  TableColumnLayout layout(1000);
  layout.SetWidthSym(0, u"amount");
  layout.SetWidthSym(1, u"amount");
  layout.SetFixedWidth(0, 50);
  layout.SetFixedWidth(1, 30);
  layout.SetPercentWidth(2, 0.2f);
  layout.SetWidthSym(2, u"amount");
  ExpectWidths(layout, {50, 30, 200});
  EXPECT_FLOAT_EQ(layout.GetColumn(1)->fixedWidth, 30);

  // One column without a width: the group shares the largest fixed width,
  // which wins over the percent one.
  layout.SetMinimum(3, 10);
  layout.SetPreferred(3, 10);
  ExpectWidths(layout, {50, 50, 50, 10});
}

TEST(TableColumnLayout, SpanningCellWidensItsColumnsByTheirWidths) {
  TableColumnLayout layout(1000);
  layout.SetMinimum(0, 20);
  layout.SetPreferred(0, 20);
  layout.SetMinimum(1, 60);
  layout.SetPreferred(1, 60);
  // A cell over both columns needs 160: the 80 missing points go 1:3.
  layout.SetSpanMinimum(0, 2, 160);
  layout.SetSpanPreferred(0, 2, 200);
  ExpectWidths(layout, {40, 120});
  ASSERT_NE(layout.GetSpan(0, 2), nullptr);
  EXPECT_FLOAT_EQ(layout.GetSpan(0, 2)->minimum, 160);
  EXPECT_FLOAT_EQ(layout.GetSpan(0, 2)->preferred, 200);

  // A span the columns already cover records nothing.
  layout.SetSpanMinimum(0, 2, 50);
  EXPECT_FLOAT_EQ(layout.GetSpan(0, 2)->minimum, 160);
}

// Two cells over the same two columns: the narrower one measured later must
// not take back the room the wider one needs (its text would be cut).
TEST(TableColumnLayout, NarrowerSpanningCellKeepsTheWiderMinimum) {
  TableColumnLayout layout(1000);
  layout.SetMinimum(0, 10);
  layout.SetMinimum(1, 10);
  layout.SetSpanMinimum(0, 2, 100);
  layout.SetSpanMinimum(0, 2, 60);
  EXPECT_FLOAT_EQ(layout.GetSpan(0, 2)->minimum, 100);
  ExpectWidths(layout, {50, 50});
}

TEST(TableColumnLayout, CopiesSolveOnTheirOwn) {
  TableColumnLayout shared = Build(100, {{.minimum = 10, .preferred = 50}, {.minimum = 10, .preferred = 50}});
  TableColumnLayout copy = shared;
  copy.SetWidth(40);
  ExpectWidths(copy, {20, 20});
  ExpectWidths(shared, {50, 50});
  EXPECT_EQ(Widths(shared).size(), 2u);
}

}  // namespace
