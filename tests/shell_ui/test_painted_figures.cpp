// The figures a window paints itself outside lists and grids, read from its
// drawing (test_drawn_numbers.h's TextsDrawnBy): the status bar's count and
// sum of a selection in rooms from wide to narrower than its words, and
// labels that mix words and a number. A number is drawn whole or its place
// holds marks; words may be elided, never a number's digits.
#include <QLabel>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_drawn_numbers.h"
#include "test_shell_ui_support.h"
#include "foundation/LocaleInfo.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TGadgets.h"
#include "platform/owl/TWindow.h"
#include "shell/ui/InfoWindow.h"

namespace {

const char* const kCount = "Count=4  ";
const char* const kSum = "Sum=";
const char* const kAmount = "-123,456,789,012.34";

// The width of a text in the status bar's font, as it measures it.
int WidthIn(OWL::TStatusBar& bar, const std::string& text) {
  OWL::TClientDC dc(bar);
  return dc.GetTextExtent(CStringW::FromStdUtf8(text)).cx;
}

// The status bar's text room (its text box less its margins) made `room`
// wide by the bar's width.
void SetTextRoom(OWL::TStatusBar& bar, int room) {
  const int now = bar.GetTextRect().Width() - 6;
  const OWL::TRect client = bar.GetClientRect();
  bar.MoveWindow(0, 0, client.Width() + room - now, client.Height());
  PumpFor(5);
  ASSERT_EQ(bar.GetTextRect().Width() - 6, room);
}

enum class Shown { kAll, kSumMarked, kWordsElided, kCountOnly };

struct StatusCase {
  const char* name;
  Shown shown;
};

const StatusCase kStatusCases[] = {
    {"wide: the text as it is", Shown::kAll},
    {"room for the words and half the sum: the sum marked", Shown::kSumMarked},
    {"room ends inside the word before the sum: the words elided, no digit of the sum", Shown::kWordsElided},
    {"room for the count but not an ellipsis after it: the count whole, the rest left out", Shown::kCountOnly},
};

TEST(PaintedFigures, StatusBarDrawsTheSumOfASelectionWholeOrMarked) {
  for (const StatusCase& c : kStatusCases) {
    SCOPED_TRACE(c.name);
    OWL::TWindow parent(nullptr);
    auto* bar = new OWL::TStatusBar(&parent);
    ASSERT_TRUE(parent.Create());
    parent.MoveWindow(0, 0, 1000, 100);
    parent.ShowWindow(SW_SHOW);
    PumpFor(5);
    const std::string text = std::string(kCount) + kSum + kAmount;
    bar->SetText(CStringW::FromStdUtf8(text));
    const int words = WidthIn(*bar, std::string(kCount) + kSum);
    const int all = WidthIn(*bar, text);
    int room = all + 40;
    if (c.shown == Shown::kSumMarked) room = words + (all - words) / 2;
    if (c.shown == Shown::kWordsElided) room = WidthIn(*bar, std::string(kCount) + "Su");
    if (c.shown == Shown::kCountOnly) room = WidthIn(*bar, "Count=4") + 1;
    ASSERT_NO_FATAL_FAILURE(SetTextRoom(*bar, room));

    const auto* widget = static_cast<QWidget*>(bar->GetHandle());
    std::vector<std::string> drawn;
    for (const auto& t : uitest::TextsDrawnBy(const_cast<QWidget*>(widget))) drawn.push_back(t.text.ToStdUtf8());
    ASSERT_EQ(drawn.size(), 1u);
    const std::string& line = drawn.front();
    switch (c.shown) {
      case Shown::kAll: EXPECT_EQ(line, text); break;
      case Shown::kSumMarked: {
        // The words, then marks alone in the sum's place.
        ASSERT_EQ(line.rfind(std::string(kCount) + kSum, 0), 0u) << line;
        const std::string marks = line.substr(std::string(kCount).size() + std::string(kSum).size());
        EXPECT_FALSE(marks.empty());
        EXPECT_EQ(marks, std::string(marks.size(), '#')) << line;
        EXPECT_LE(WidthIn(*bar, line), room) << line;
        break;
      }
      case Shown::kWordsElided:
        // The words up to the sum, elided; the sum left out with them.
        EXPECT_EQ(line.find_first_of("123456789", 7), std::string::npos) << line;
        EXPECT_NE(line.find("\u2026"), std::string::npos) << line;
        EXPECT_EQ(line.rfind("Count=4", 0), 0u) << line;
        break;
      case Shown::kCountOnly: EXPECT_EQ(line, "Count=4"); break;
    }
    // What the reading of drawn numbers makes of it: no number cut.
    for (const uitest::DrawnNumber& number : uitest::NumbersDrawnBy(const_cast<QWidget*>(widget))) {
      EXPECT_TRUE(number.marked || (number.whole && number.width <= number.room))
          << number.text << ": " << number.width << " pixels in a room of " << number.room;
    }
  }
}

// The reading of a label's drawing: a label that mixes words and an amount
// draws it whole when wide, cut past its edge when narrow; the reading says
// which.
TEST(PaintedFigures, ALabelsAmountAmongWordsIsReadWholeOrCutAsDrawn) {
  const struct {
    const char* name;
    int width;
    bool cut;
  } cases[] = {{"wide", 400, false}, {"narrow", 120, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QLabel label(QString("Balance: ") + kAmount);
    label.resize(c.width, 24);
    label.show();
    PumpFor(5);
    ASSERT_TRUE(uitest::HasNumberAmongWords(label.text()));
    const std::vector<uitest::DrawnNumber> numbers = uitest::NumbersDrawnBy(&label);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0].text, kAmount);
    EXPECT_FALSE(numbers[0].marked);
    EXPECT_EQ(numbers[0].width > numbers[0].room, c.cut) << numbers[0].width << " in " << numbers[0].room;
  }
}

// A window that draws two texts on one line, the second over the end of
// the first: what the reading of headings side by side must catch.
class OverlappingHeadings : public OWL::TWindow {
 public:
  OverlappingHeadings() : TWindow(nullptr) {}

 protected:
  void Paint(OWL::TDC& dc, bool, OWL::TRect&) override {
    dc.TextOut(0, 0, CStringW(u"Opening balance"));
    dc.TextOut(30, 0, CStringW(u"Balance"));
  }
};

// The balances panel: a heading in bold beside an amount, each in its
// cell; the heading longer than its cell is cut at the cell's edge, never
// drawn over the amount, which is drawn whole in a wide cell, whole in a
// narrow cell of a wide panel (the cell widened for it), and marked in a
// narrow cell of a panel too narrow to widen it. The reading catches
// headings drawn over each other.
TEST(PaintedFigures, BalancesPanelHeadingsStayInTheirCellsBesideWholeOrMarkedAmounts) {
  const struct {
    const char* name;
    int amountWidth;  // characters
    int paneWidth;    // characters; 0: 900 pixels
    bool marked;
  } cases[] = {{"the amount's cell wide", 30, 0, false},
               {"the amount's cell narrow, the panel wide", 8, 0, false},
               {"the amount's cell narrow, the panel too", 8, 17, true}};
  LocaleInfo::Values values;
  values.thousands = u',';
  values.decimal = u'.';
  const ScopedLocaleInfo locale(values);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OWL::TWindow parent(nullptr);
    auto* pane = new InfoWindow(&parent);
    ASSERT_TRUE(parent.Create());
    const int paneWidth = c.paneWidth > 0 ? c.paneWidth * pane->GetCharWidth() : 900;
    parent.MoveWindow(0, 0, 900, 200);
    pane->MoveWindow(0, 0, paneWidth, 200);
    parent.ShowWindow(SW_SHOW);
    PumpFor(5);
    pane->SetMode(IInfoPane::kModeCells);
    pane->AddBoldText(0, 1, 6, CStringW(u"Balance of the accounts payable"), CStringW());
    pane->AddCell(0, 7, c.amountWidth, CStringW(u"-123456789012.34"), true, CStringW());
    PumpFor(5);
    auto* widget = static_cast<QWidget*>(pane->GetHandle());
    const auto texts = uitest::TextsDrawnBy(widget);
    EXPECT_TRUE(uitest::OverlappingTexts(texts).empty());
    std::vector<std::string> drawn;
    for (const auto& t : texts) drawn.push_back(t.text.ToStdUtf8());
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], "Balance of the accounts payable");
    if (c.marked) {
      EXPECT_EQ(drawn[1], std::string(drawn[1].size(), '#'));
    } else {
      EXPECT_EQ(drawn[1], "-123,456,789,012.34");
    }
    for (const uitest::DrawnNumber& number : uitest::NumbersDrawnBy(widget)) {
      EXPECT_TRUE(number.marked || (number.whole && number.width <= number.room)) << number.text;
    }
  }
  OverlappingHeadings over;
  ASSERT_TRUE(over.Create());
  over.MoveWindow(0, 0, 300, 40);
  over.ShowWindow(SW_SHOW);
  PumpFor(5);
  const auto pairs = uitest::OverlappingTexts(uitest::TextsDrawnBy(static_cast<QWidget*>(over.GetHandle())));
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].first, "Opening balance");
  EXPECT_EQ(pairs[0].second, "Balance");
}

}  // namespace
