#include "shell/InfoPane.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/ContCampo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/WholeValueText.h"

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

// Every character 10 units wide, as wide as the pane's average character
// in the widening cases below.
class TenUnitsEach : public ITextMeasure {
 public:
  int GetTextWidth(const char16_t*, uint32_t count) override { return static_cast<int>(count) * 10; }
  using ITextMeasure::GetTextWidth;
};

using Spans = std::vector<std::pair<int, int>>;

struct WideningCase {
  const char* name;
  int room;
  Spans spans;  // left and right of each cell, in the order added
};

// A transaction's postings as the accounting kinds write them: code,
// description, amount (column 55) and balance (column 72) of 16
// characters, the account's currency (column 89), the amount and balance in
// it (columns 99 and 116); a second posting in the basic currency only; a
// label and its value. The first posting's amount takes 20 characters with
// its separators (4 more than its column), its balance 21 (5 more).
const Spans kUnwidened = {{10, 160}, {160, 560}, {550, 710}, {720, 880}, {890, 970}, {990, 1150}, {1160, 1320},
                          {10, 160}, {160, 560}, {550, 710}, {720, 880},
                          {10, 160}, {160, 1660}};
const Spans kAmountWidened = {{10, 160}, {160, 560}, {550, 750}, {760, 920}, {930, 1010}, {1030, 1190}, {1200, 1360},
                              {10, 160}, {160, 560}, {550, 750}, {760, 920},
                              {10, 160}, {160, 1660}};
const Spans kBothWidened = {{10, 160}, {160, 560}, {550, 750}, {760, 970}, {980, 1060}, {1080, 1240}, {1250, 1410},
                            {10, 160}, {160, 560}, {550, 750}, {760, 970},
                            {10, 160}, {160, 1660}};

const WideningCase kWidenings[] = {
    {"room for both columns widened", 2000, kBothWidened},
    {"room for both, to the unit", 1410, kBothWidened},
    // The balance's column widened would push the last cell past the room:
    // the balance stays marked, the amount's column is widened.
    {"room for the amount's column only", 1409, kAmountWidened},
    {"room for the amount's column only, to the unit", 1360, kAmountWidened},
    // Neither fits: the columns as written, their amounts marked.
    {"no room to widen", 1359, kUnwidened},
    {"narrower than the columns as written", 700, kUnwidened},
};

TEST(InfoPaneCells, AColumnOfAmountsWidensForItsWidestAmountWhereThePaneHasTheRoom) {
  const ScopedLocaleInfo locale(ApostropheLocale());
  InfoPaneCells pane;
  pane.AddCell(0, 1, 15, Text(u"1020"), false, CStringW());
  pane.AddCell(0, 16, 40, Text(u"Bank"), false, CStringW());
  pane.AddCell(0, 55, 16, Text(u"1234567890123.45"), true, CStringW());
  pane.AddCell(0, 72, 16, Text(u"-1234567890123.45"), true, CStringW());
  pane.AddCell(0, 89, 8, Text(u"EUR"), false, CStringW());
  pane.AddCell(0, 99, 16, Text(u"250.00"), true, CStringW());
  pane.AddCell(0, 116, 16, Text(u"-250.00"), true, CStringW());
  pane.AddCell(1, 1, 15, Text(u"2800"), false, CStringW());
  pane.AddCell(1, 16, 40, Text(u"Capital"), false, CStringW());
  pane.AddCell(1, 55, 16, Text(u"-250.00"), true, CStringW());
  pane.AddCell(1, 72, 16, Text(u"-34.00"), true, CStringW());
  pane.AddLabelValue(2, Text(u"V81"), Text(u"VAT 8.1%"), CStringW());
  TenUnitsEach measure;
  const std::vector<InfoPaneItem> unwidened = pane.Layout(10, 16);
  for (const WideningCase& c : kWidenings) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.room));
    const std::vector<InfoPaneItem> items = pane.Layout(10, 16, measure, c.room);
    ASSERT_EQ(items.size(), c.spans.size());
    Spans spans;
    for (size_t i = 0; i < items.size(); ++i) {
      spans.emplace_back(items[i].left, items[i].right);
      // Only where and how wide: the text, lines and looks as written.
      EXPECT_EQ(items[i].text, unwidened[i].text);
      EXPECT_EQ(items[i].top, unwidened[i].top);
      EXPECT_EQ(items[i].rightAligned, unwidened[i].rightAligned);
      EXPECT_EQ(items[i].colour, unwidened[i].colour);
    }
    EXPECT_EQ(spans, c.spans);
  }
  // Amounts that fit their columns: the columns as written, whatever the
  // room.
  InfoPaneCells ordinary;
  ordinary.AddCell(0, 1, 15, Text(u"1020"), false, CStringW());
  ordinary.AddCell(0, 55, 16, Text(u"-123456789.45"), true, CStringW());
  ordinary.AddCell(0, 72, 16, Text(u"250.00"), true, CStringW());
  for (const int room : {100, 880, 5000}) {
    Spans spans;
    for (const InfoPaneItem& item : ordinary.Layout(10, 16, measure, room)) spans.emplace_back(item.left, item.right);
    EXPECT_EQ(spans, (Spans{{10, 160}, {550, 710}, {720, 880}})) << room;
  }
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
