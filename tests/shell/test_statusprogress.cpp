/*
 * Drives StatusProgress against a painter that logs each drawing call as text and uses fixed text
 * sizes, so pixel positions can be worked out by hand. A test opens a level with BeginText, moves
 * the position with Step or SetPosition, and compares the counters and the log. Nested levels
 * share one total and one position, which are cleared, with a repaint, when the outermost level
 * ends. The last test goes through the free functions, which work on the installed instance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/StatusProgress.h"

namespace {

// Records the drawing calls of a status bar of a fixed size.
class RecordingPainter : public IStatusBarPainter {
 public:
  bool HasWindow() const override { return hasWindow; }
  ProgressRect GetClientRect() const override { return client; }
  int GetTextHeight() const override { return 10; }
  // Six pixels per character keeps the expected positions independent of fonts.
  int MeasureText(const CStringW& text) const override {
    return static_cast<int>(text.GetLength()) * 6;
  }
  void FillBackground(const ProgressRect&) override { calls.push_back("background"); }
  void DrawText(int x, int y, const CStringW& text, const ProgressRect&) override {
    calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text.ToStdUtf8());
  }
  void DrawBarOutline(const ProgressRect& r) override { calls.push_back("outline " + Rect(r)); }
  void FillBar(const ProgressRect& r) override { calls.push_back("fill " + Rect(r)); }
  void Repaint() override { calls.push_back("repaint"); }

  // Writes left, top, right, bottom; the last two are edges, not sizes, so "58,5,158,15" is 100
  // wide and 10 high.
  static std::string Rect(const ProgressRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
  }
  int CountStarting(const std::string& prefix) const {
    int n = 0;
    // rfind from position 0 can match only at the start, so a displayed text that contains the
    // prefix further on is not counted.
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  bool hasWindow = true;
  ProgressRect client{0, 0, 300, 20};
  std::vector<std::string> calls;
};

class StatusProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { progress.SetPainter(&painter); }
  StatusProgress progress;
  RecordingPainter painter;
};

TEST_F(StatusProgressTest, FourteenStepsDrawNothingTheFifteenthDrawsTheBar) {
  progress.BeginText(CStringW(u"Checking"), 100);
  // Step paints only when the position lands on a multiple of fifteen, which keeps long loops from
  // redrawing at each step.
  for (int i = 0; i < 14; ++i) progress.Step(1);
  EXPECT_TRUE(painter.calls.empty());
  progress.Step(1);
  // Client 300 wide: text "Checking" is 48 wide, bar left 58, width 100, y (20-10)/2 = 5.
  // Fill = 15 * 100 / 100 = 15 pixels.
  const std::vector<std::string> expected = {"background", "text 5,5 Checking",
                                             "outline 58,5,158,15", "fill 59,6,73,14"};
  EXPECT_EQ(painter.calls, expected);
  // The fill lies one pixel inside the outline at left, top and bottom; its right edge is bar left
  // plus fill, 58 + 15 = 73.
  EXPECT_EQ(progress.GetLastFill(), 15);
}

TEST_F(StatusProgressTest, StepsOfTwoRepaintOnlyAtMultiplesOfFifteenThatAreHit) {
  progress.BeginText(CStringW(u"x"), 90);
  std::vector<int> paintedAt;
  for (int i = 0; i < 45; ++i) {
    const size_t before = painter.calls.size();
    progress.Step(2);
    if (painter.calls.size() != before) paintedAt.push_back(progress.GetPosition());
  }
  // Positions 15, 45 and 75 are odd and get stepped over; nothing catches up on them before the
  // next even multiple.
  EXPECT_EQ(paintedAt, (std::vector<int>{30, 60, 90}));
}

TEST_F(StatusProgressTest, LevelsNestAndOnlyTheOutermostEndClears) {
  progress.BeginText(CStringW(u"Outer"), 100);
  progress.Step(7);
  // An inner level adds its total to the running one, 100 + 50, and replaces the text.
  progress.BeginText(CStringW(u"Inner"), 50);
  EXPECT_EQ(progress.GetLevel(), 2);
  EXPECT_EQ(progress.GetTotal(), 150);
  EXPECT_EQ(progress.GetText().ToStdUtf8(), "Inner");
  // Ending the inner level lowers only the level; the added total and the inner text stay until
  // the outermost End.
  progress.End();
  EXPECT_EQ(progress.GetLevel(), 1);
  EXPECT_EQ(progress.GetTotal(), 150);
  EXPECT_EQ(progress.GetPosition(), 7);
  EXPECT_EQ(progress.GetText().ToStdUtf8(), "Inner");
  EXPECT_TRUE(painter.calls.empty());
  progress.End();
  EXPECT_EQ(progress.GetLevel(), 0);
  EXPECT_EQ(progress.GetTotal(), 0);
  EXPECT_EQ(progress.GetPosition(), 0);
  EXPECT_TRUE(progress.GetText().IsEmpty());
  EXPECT_EQ(painter.calls, std::vector<std::string>{"repaint"});
}

TEST_F(StatusProgressTest, EmptyTextKeepsTheCurrentTextAndEndAtLevelZeroClearsAgain) {
  progress.BeginText(CStringW(u"Loading"), 10);
  progress.BeginText(CStringW(), 10);
  EXPECT_EQ(progress.GetText().ToStdUtf8(), "Loading");
  // Reset drops both open levels at once and repaints. The End that follows finds level 0, does
  // not go below it, and repaints a second time.
  progress.Reset();
  EXPECT_EQ(progress.GetLevel(), 0);
  progress.End();
  EXPECT_EQ(progress.GetLevel(), 0);
  EXPECT_EQ(progress.GetTotal(), 0);
  EXPECT_EQ(painter.CountStarting("repaint"), 2);
}

TEST_F(StatusProgressTest, NarrowStatusBarShowsTextButNoBar) {
  painter.client = ProgressRect{0, 0, 40, 20};  // text "Checking" needs 48 + 10
  progress.BeginText(CStringW(u"Checking"), 10);
  // SetPosition is not bound to multiples of fifteen, so position 10 paints at once.
  progress.SetPosition(10);
  EXPECT_EQ(progress.GetBarWidth(), 0);
  EXPECT_EQ(painter.CountStarting("text"), 1);
  // The outline of the empty bar is still drawn, at width 0 (nothing shows).
  EXPECT_EQ(painter.CountStarting("outline"), 1);
  // Entries 0 and 1 are the background and the text. The room left, 40 - 58, is negative and
  // counts as width 0, so both outline edges are at 58.
  EXPECT_EQ(painter.calls[2], "outline 58,5,58,15");
  EXPECT_EQ(painter.CountStarting("fill"), 0);
}

// The bar gets the smaller of a third of the client width and the room after the text.
TEST_F(StatusProgressTest, BarShrinksToTheRoomLeftByTheText) {
  painter.client = ProgressRect{0, 0, 90, 20};  // text 48 + 10 = 58 leaves 32, a third would be 30
  progress.BeginText(CStringW(u"Checking"), 10);
  progress.SetPosition(0);
  EXPECT_EQ(progress.GetBarWidth(), 30);
  painter.client = ProgressRect{0, 0, 80, 20};  // leaves 22, less than a third (26)
  // Opens a further level that keeps the text and adds nothing to the total, so the next
  // SetPosition lays out the bar for the new width.
  progress.BeginText(CStringW(), 0);
  progress.SetPosition(0);
  EXPECT_EQ(progress.GetBarWidth(), 22);
}

TEST_F(StatusProgressTest, PositionBeyondTotalFillsTheWholeBarAndSameFillDrawsNothing) {
  progress.BeginText(CStringW(u"Checking"), 10);
  // 25 of 10 would give 250 pixels; the fill is capped at the bar width of 100.
  progress.SetPosition(25);
  EXPECT_EQ(painter.calls.back(), "fill 59,6,158,14");
  const size_t before = painter.calls.size();
  // Also capped at 100, equal to the last fill, so drawing is skipped.
  progress.SetPosition(30);
  EXPECT_EQ(painter.calls.size(), before);
}

TEST_F(StatusProgressTest, TotalZeroDrawsTextAndEmptyBar) {
  progress.BeginText(CStringW(u"Checking"), 0);
  // With a total of 0 there is no share to compute, so the fill counts as empty.
  progress.SetPosition(5);
  EXPECT_EQ(painter.CountStarting("outline"), 1);
  EXPECT_EQ(painter.CountStarting("fill"), 0);
}

TEST_F(StatusProgressTest, PaintDisabledOrNoWindowChangesCountersOnly) {
  progress.BeginText(CStringW(u"Checking"), 100);
  progress.paintEnabled = false;
  progress.Step(15);
  progress.SetPosition(40);
  EXPECT_EQ(progress.GetPosition(), 40);
  EXPECT_TRUE(painter.calls.empty());
  progress.paintEnabled = true;
  painter.hasWindow = false;
  // The position becomes 45, a multiple of fifteen, so only the missing window keeps this step
  // from painting.
  progress.Step(5);
  progress.End();
  EXPECT_TRUE(painter.calls.empty());
}

TEST(StatusProgressGlobal, BeginAndEndProgressUseTheInstalledInstance) {
  StatusProgress mine;
  StatusProgress* previous = SetStatusProgress(&mine);
  BeginProgress(20, 0);
  GetStatusProgress()->Step(3);
  EXPECT_EQ(mine.GetLevel(), 1);
  EXPECT_EQ(mine.GetPosition(), 3);
  EndProgress();
  EXPECT_EQ(mine.GetLevel(), 0);
  // Must run before mine goes out of scope, or the global pointer would refer to a destroyed
  // object.
  SetStatusProgress(previous);
  EXPECT_NE(GetStatusProgress(), &mine);
}

}  // namespace
