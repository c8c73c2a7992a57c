#include "shell/InfoPane.h"

#include <gtest/gtest.h>

#include "foundation/ContCampo.h"
#include "foundation/LocaleInfo.h"

namespace {

using Colour = InfoPaneItem::Colour;

LocaleInfo::Values ApostropheLocale() {
  LocaleInfo::Values values;
  values.thousands = u'\'';
  values.decimal = u'.';
  return values;
}

CStringW Text(const char16_t* text) { return CStringW(text); }

TEST(InfoPaneCells, CellRecordsKeepTheirFields) {
  InfoPaneCells pane;
  pane.AddCell(2, 20, 12, Text(u"-5.00"), true, Text(u"blue"));
  ASSERT_EQ(pane.GetCount(), 1);
  ContCampo cell;
  ASSERT_TRUE(pane.GetCells().Get(0, cell));
  EXPECT_EQ(cell.GetField(1), u"blue");
  EXPECT_EQ(cell.GetFieldInt(2), 20);
  EXPECT_EQ(cell.GetFieldInt(3), 12);
  EXPECT_EQ(cell.GetFieldInt(4), 2);
  EXPECT_EQ(cell.GetField(5), u"-5.00");
  EXPECT_EQ(cell.GetField(6), u"1");
  pane.AddCell(0, 1, 1, Text(u"x"), false, CStringW());
  ASSERT_TRUE(pane.GetCells().Get(1, cell));
  EXPECT_TRUE(cell.GetField(6).IsEmpty());
}

TEST(InfoPaneCells, LabelValueColumnsAndWidths) {
  InfoPaneCells pane;
  pane.AddLabelValue(0, Text(u"Account"), Text(u"1000 Cash"), CStringW());
  pane.AddLabelValue(1, CStringW(), Text(u"Whole line"), Text(u"red"));
  const std::vector<InfoPaneItem> items = pane.Layout(7, 16);
  ASSERT_EQ(items.size(), 3u);
  // The label at column 1 (15 wide), the value at column 16 (150 wide).
  EXPECT_EQ(items[0].text, u"Account");
  EXPECT_EQ(items[0].left, 7);
  EXPECT_EQ(items[0].right, 7 + 15 * 7);
  EXPECT_EQ(items[1].text, u"1000 Cash");
  EXPECT_EQ(items[1].left, 16 * 7);
  EXPECT_EQ(items[1].right, 16 * 7 + 150 * 7);
  EXPECT_EQ(items[1].top, 0);
  EXPECT_EQ(items[1].bottom, 16);
  EXPECT_FALSE(items[1].rightAligned);
  // An empty label: the value alone at the left edge over the whole width, in its colour.
  EXPECT_EQ(items[2].text, u"Whole line");
  EXPECT_EQ(items[2].left, 7);
  EXPECT_EQ(items[2].right, 7 + 165 * 7);
  EXPECT_EQ(items[2].top, 16);
  EXPECT_EQ(items[2].colour, Colour::Red);
}

TEST(InfoPaneCells, NumbersRightAlignedWithSeparatorsNegativesRed) {
  const ScopedLocaleInfo locale(ApostropheLocale());
  InfoPaneCells pane;
  pane.AddCell(0, 10, 12, Text(u"-1234.5"), true, CStringW());
  pane.AddCell(1, 10, 12, Text(u"1234567.25"), true, CStringW());
  pane.AddCell(2, 10, 12, Text(u"-1234.5"), true, Text(u"blue"));  // blue wins over red
  pane.AddCell(3, 10, 12, Text(u"-1234.5"), false, CStringW());    // a plain text stays as it is
  const std::vector<InfoPaneItem> items = pane.Layout(8, 20);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].text, u"-1'234.5");
  EXPECT_TRUE(items[0].rightAligned);
  EXPECT_TRUE(items[0].bold);
  EXPECT_EQ(items[0].colour, Colour::Red);
  EXPECT_EQ(items[1].text, u"1'234'567.25");
  EXPECT_EQ(items[1].colour, Colour::WindowText);
  EXPECT_EQ(items[2].colour, Colour::Blue);
  EXPECT_EQ(items[3].text, u"-1234.5");
  EXPECT_FALSE(items[3].rightAligned);
  EXPECT_FALSE(items[3].bold);
  EXPECT_EQ(items[3].colour, Colour::WindowText);
}

// A bold text cell: bold, left-aligned, its text as written.
TEST(InfoPaneCells, BoldTextStaysLeftAligned) {
  const ScopedLocaleInfo locale(ApostropheLocale());
  InfoPaneCells pane;
  pane.AddBoldText(1, 1, 150, Text(u"F6 Key = 1234.5"), CStringW());
  pane.AddBoldText(2, 1, 150, Text(u"-1234.5"), Text(u"blue"));
  const std::vector<InfoPaneItem> items = pane.Layout(8, 20);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, u"F6 Key = 1234.5");
  EXPECT_TRUE(items[0].bold);
  EXPECT_FALSE(items[0].rightAligned);
  EXPECT_EQ(items[0].left, 8);
  EXPECT_EQ(items[0].right, 8 + 150 * 8);
  EXPECT_EQ(items[0].top, 20);
  EXPECT_EQ(items[0].colour, Colour::WindowText);
  EXPECT_EQ(items[1].text, u"-1234.5");
  EXPECT_TRUE(items[1].bold);
  EXPECT_EQ(items[1].colour, Colour::Blue);
}

TEST(InfoPaneCells, ScrollRangeIsTheUnionInUnitsOfSevenBySixteen) {
  InfoPaneCells pane;
  EXPECT_EQ(pane.GetScrollRange(7, 16).columns, 0);
  pane.AddCell(0, 1, 15, Text(u"a"), false, CStringW());
  pane.AddCell(4, 16, 150, Text(u"b"), false, CStringW());
  const InfoPaneCells::ScrollRange range = pane.GetScrollRange(7, 16);
  EXPECT_EQ(range.columns, (166 * 7 - 7) / 7);
  EXPECT_EQ(range.lines, 5);
  pane.Clear();
  EXPECT_EQ(pane.GetCount(), 0);
}

TEST(InfoPane, KindsWriteToTheInstalledPane) {
  InfoPaneCells mine;
  IInfoPane* previous = SetInfoPane(&mine);
  GetInfoPane()->AddRedText(0, Text(u"Row"), 3201);
  EXPECT_EQ(SetInfoPane(previous), &mine);
  const std::vector<InfoPaneItem> items = mine.Layout(1, 1);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].text, u"Quillo");
  EXPECT_EQ(items[0].colour, Colour::Red);
  EXPECT_EQ(items[1].colour, Colour::Red);
  EXPECT_NE(GetInfoPane(), &mine);
}

}  // namespace
