// The pieces around the main frame's client: the resizable decoration and
// its drag bar, the frame's minimum size rules, the scroll tip, the
// information pane's painting and the saved placement rule.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWheelEvent>
#include <QWidget>

#include <string>
#include <vector>

#include <optional>

#include <gtest/gtest.h>

#include "test_shell_ui_support.h"
#include "foundation/LocaleInfo.h"
#include "platform/owl/TDC.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/ui/InfoWindow.h"
#include "platform/owl/TScroller.h"
#include "platform/owl/SystemMetrics.h"
#include "shell/ui/MainDecoratedMDIFrame.h"
#include "shell/ui/ResizableDecoration.h"
#include "shell/ui/ShBaseFrame.h"
#include "shell/ui/WindowPosizione.h"

namespace {

using Extent = MainDecoratedMDIFrame::Extent;

// A main frame of 800 by 600 with a resizable pane at the bottom.
struct PaneFrame {
  PaneFrame() : frame(CStringW(u"Quillo"), new OWL::TMDIClient()) {
    frame.Attr.W = 800;
    frame.Attr.H = 600;
    decoration = new ResizableDecoration(&frame, OWL::TLocation::Bottom, true);
    decoration->SetContent(new OWL::TWindow(nullptr));
    frame.InsertResizable(*decoration, OWL::TLocation::Bottom);
  }
  bool Show() {
    if (!frame.Create()) return false;
    frame.ShowWindow(SW_SHOW);
    PumpFor(30);
    return true;
  }
  int ClientHeight() const { return frame.GetMDIClient()->GetClientRect().Height(); }

  MainDecoratedMDIFrame frame;
  ResizableDecoration* decoration;
};

TEST(ResizableDecoration, DragUpStopsWhenTheClientIsAHundredPixelsHigh) {
  PaneFrame pane;
  ASSERT_TRUE(pane.Show());
  ResizableBar* bar = pane.decoration->GetBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetLocation(), OWL::TLocation::Top);  // a bottom decoration has its bar at its top
  const int before = pane.decoration->GetSize();
  EXPECT_EQ(pane.frame.GetRoom(OWL::TLocation::Bottom), pane.ClientHeight() - 100);
  bar->EvLButtonDown(0, OWL::TPoint(10, 2));
  bar->EvMouseMove(0, OWL::TPoint(10, -2000));
  PumpFor(20);
  EXPECT_EQ(pane.ClientHeight(), 100);
  EXPECT_GT(pane.decoration->GetSize(), before);
  EXPECT_EQ(pane.frame.GetRoom(OWL::TLocation::Bottom), 0);
  // Further up changes nothing.
  const int grown = pane.decoration->GetSize();
  bar->EvMouseMove(0, OWL::TPoint(10, -2000));
  EXPECT_EQ(pane.decoration->GetSize(), grown);
  bar->EvLButtonUp(0, OWL::TPoint(10, -2000));
  EXPECT_FALSE(bar->IsDragging());
}

TEST(ResizableDecoration, DragDownCollapsesAndDoubleClickRestores) {
  PaneFrame pane;
  ASSERT_TRUE(pane.Show());
  ResizableBar* bar = pane.decoration->GetBar();
  pane.decoration->SetSize(150);
  EXPECT_EQ(pane.decoration->GetSize(), 150);
  EXPECT_FALSE(pane.decoration->IsCollapsed());
  // A double click collapses to the minimum (the bar's 4 pixels) ...
  bar->EvLButtonDblClk(0, OWL::TPoint(1, 1));
  EXPECT_TRUE(pane.decoration->IsCollapsed());
  EXPECT_EQ(pane.decoration->GetSize(), ResizableBar::kThickness);
  // ... and the next one restores the size before that collapse.
  bar->EvLButtonDblClk(0, OWL::TPoint(1, 1));
  EXPECT_FALSE(pane.decoration->IsCollapsed());
  EXPECT_EQ(pane.decoration->GetSize(), 150);
  // Dragged down to the minimum it is collapsed as well.
  bar->EvLButtonDown(0, OWL::TPoint(10, 1));
  bar->EvMouseMove(0, OWL::TPoint(10, 500));
  bar->EvLButtonUp(0, OWL::TPoint(10, 500));
  EXPECT_TRUE(pane.decoration->IsCollapsed());
  EXPECT_EQ(pane.decoration->GetSize(), ResizableBar::kThickness);
}

TEST(ResizableDecoration, SizeInLinesOfTheGuiFont) {
  PaneFrame pane;
  ASSERT_TRUE(pane.Show());
  pane.decoration->SetSizeInLines(6);
  EXPECT_EQ(pane.decoration->GetSize(), 6 * ResizableDecoration::LineHeight());
  EXPECT_EQ(pane.decoration->GetSizeInLines(), 6);
  pane.decoration->SetSizeInLines(-2);  // nothing changes
  EXPECT_EQ(pane.decoration->GetSizeInLines(), 6);
}

TEST(MainDecoratedMDIFrame, MinimumSizeAndShrinkingRules) {
  // Frame 600 high, client 300, a pane of 150 (minimum 4) and a hidden one.
  const std::vector<Extent> decorations = {{150, 4, true}, {80, 4, false}, {60, 20, true}};
  EXPECT_EQ(MainDecoratedMDIFrame::MinTrackExtent(600, 300, decorations), 600 - 146 - 40 - 200);
  // A client already at 100 gives nothing; shrinking decorations never go below 0.
  EXPECT_EQ(MainDecoratedMDIFrame::MinTrackExtent(400, 100, {{4, 4, true}}), 400);
  struct Case {
    const char* name;
    int shrink;
    int client;
    int index;
    int amount;
  } cases[] = {
      {"client stays above 100", 50, 200, -1, 0},
      {"client reaches 100", 100, 200, 0, 100},
      {"more than the first can give", 200, 100, 0, 146},
      {"growing", -20, 100, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int amount = -1;
    EXPECT_EQ(MainDecoratedMDIFrame::DecorationToShrink(c.shrink, c.client, decorations, amount), c.index);
    EXPECT_EQ(amount, c.amount);
  }
  // The first one that can shrink, skipping those at their minimum.
  int amount = 0;
  EXPECT_EQ(MainDecoratedMDIFrame::DecorationToShrink(30, 100, {{4, 4, true}, {60, 20, true}}, amount), 1);
  EXPECT_EQ(amount, 30);
}

TEST(MainDecoratedMDIFrame, ShrinkingTheFrameTakesHeightFromThePane) {
  PaneFrame pane;
  ASSERT_TRUE(pane.Show());
  pane.decoration->SetSize(200);
  PumpFor(20);
  const int client = pane.ClientHeight();
  ASSERT_GT(client, 100);
  auto* widget = static_cast<QWidget*>(pane.frame.GetHandle());
  const OWL::TSize minimum = pane.frame.GetMinTrackSize();
  EXPECT_EQ(minimum.cy, pane.frame.GetWindowRect().Height() - (200 - ResizableBar::kThickness) - (client - 100));
  widget->resize(widget->width(), widget->height() - (client - 100) - 50);
  PumpFor(30);
  EXPECT_GE(pane.ClientHeight(), 100);
  EXPECT_LT(pane.decoration->GetSize(), 200);
}

// The saved placement comes back where it was when it is on the screen; a
// frame saved past the screen's edge (another, larger screen then) is moved
// inside at its size, made as large as the screen where it is larger; a
// placement without size, or a start minimized, keeps the default.
TEST(ShBaseFrame, SavedPlacementIsBroughtInsideTheScreen) {
  struct Case {
    const char* name;
    MainWindowPlacement placement;
    int show;
    std::optional<MainWindowPlacement> applied;
  } cases[] = {
      {"inside", {false, 10, 10, 810, 610}, SW_SHOWNORMAL, MainWindowPlacement{false, 10, 10, 810, 610}},
      {"no width", {false, 10, 10, 10, 610}, SW_SHOWNORMAL, std::nullopt},
      {"no height", {false, 10, 10, 810, 10}, SW_SHOWNORMAL, std::nullopt},
      {"started minimized", {false, 10, 10, 810, 610}, SW_SHOWMINIMIZED, std::nullopt},
      {"right of the screen", {false, 1500, 10, 2100, 610}, SW_SHOWNORMAL, MainWindowPlacement{false, 1320, 10, 1920, 610}},
      {"below the screen", {false, 10, 700, 810, 1300}, SW_SHOWNORMAL, MainWindowPlacement{false, 10, 480, 810, 1080}},
      {"right edge on the screen's", {false, 10, 10, 1920, 610}, SW_SHOWNORMAL, MainWindowPlacement{false, 10, 10, 1920, 610}},
      {"bottom edge on the screen's", {false, 10, 10, 810, 1080}, SW_SHOWNORMAL, MainWindowPlacement{false, 10, 10, 810, 1080}},
      {"the whole screen", {false, 0, 0, 1920, 1080}, SW_SHOWNORMAL, MainWindowPlacement{false, 0, 0, 1920, 1080}},
      {"one pixel right of the screen", {false, 10, 10, 1921, 610}, SW_SHOWNORMAL, MainWindowPlacement{false, 9, 10, 1920, 610}},
      {"one pixel past, as saved on 1600x1000", {false, 1, 20, 1601, 1001}, SW_SHOWNORMAL,
       MainWindowPlacement{false, 0, 19, 1600, 1000}},
      {"larger than the screen", {true, 100, 50, 2500, 1500}, SW_SHOWNORMAL, MainWindowPlacement{true, 0, 0, 1920, 1080}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = std::string(c.name).find("1600x1000") != std::string::npos ? 1600 : 1920;
    const int height = width == 1600 ? 1000 : 1080;
    EXPECT_EQ(ShBaseFrame::FitSavedPlacement(c.placement, c.show, width, height), c.applied);
  }
}

// The placement is kept in the screen's own pixels: saved at 2x scale it is
// twice the toolkit's scaled rectangle, and a start at 1x scale applies it
// as it is, so the window covers the same part of the screen; a start at 2x
// gets the scaled rectangle back.
TEST(ShBaseFrame, PlacementIsKeptInTheScreensOwnPixels) {
  const MainWindowPlacement scaled{true, 100, 50, 1060, 650};
  const MainWindowPlacement saved = ShBaseFrame::ScalePlacement(scaled, 2.0);
  EXPECT_EQ(saved, (MainWindowPlacement{true, 200, 100, 2120, 1300}));
  EXPECT_EQ(ShBaseFrame::ScalePlacement(saved, 1.0), saved);
  EXPECT_EQ(ShBaseFrame::ScalePlacement(saved, 1.0 / 2.0), scaled);
  // 1.5x: edges round to the nearest pixel.
  EXPECT_EQ(ShBaseFrame::ScalePlacement({false, 3, 5, 1001, 751}, 1.0 / 1.5), (MainWindowPlacement{false, 2, 3, 667, 501}));
}

TEST(WindowPosizione, WidthFollowsTheTextInStepsOfTenAndNeverShrinksWhileShown) {
  EXPECT_EQ(WindowPosizione::PaddedForMeasure(CStringW(u"1234567")).ToStdUtf8(), "1234567AAA");
  EXPECT_EQ(WindowPosizione::PaddedForMeasure(CStringW(u"1234567890")).GetLength(), 20u);
  EXPECT_EQ(WindowPosizione::PaddedForMeasure(CStringW()).GetLength(), 10u);

  OWL::TWindow grid(nullptr);
  grid.Attr.W = 600;
  grid.Attr.H = 400;
  ASSERT_TRUE(grid.Create());
  WindowPosizione tip(&grid);
  ASSERT_TRUE(tip.Create());
  auto* widget = static_cast<QWidget*>(tip.GetHandle());
  // A frameless pop-up: no title bar of the window manager, never the focus.
  EXPECT_EQ(widget->windowType(), Qt::ToolTip);
  EXPECT_TRUE(widget->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  // 7 and 9 characters are both measured as 10.
  tip.SetText(CStringW(u"AAAAAAA"));
  tip.ShowAt(grid, 100, 50, false);
  EXPECT_TRUE(tip.IsShown());
  const int width = widget->width();
  tip.Hide();
  tip.SetText(CStringW(u"AAAAAAAAA"));
  tip.ShowAt(grid, 100, 50, false);
  EXPECT_EQ(widget->width(), width);
  tip.SetText(CStringW(u"R 1"));  // shorter: the tip keeps its size
  EXPECT_EQ(widget->width(), width);
  tip.SetText(CStringW(u"Row 12345678901"));  // 15 characters, measured as 20: wider
  EXPECT_GT(widget->width(), width);
  tip.Hide();
  EXPECT_FALSE(tip.IsShown());
  EXPECT_FALSE(tip.IsWindowVisible());
  // Right-anchored: its right edge at the anchor, never wider than the room left of it.
  tip.ShowAt(grid, 40, 10, true);
  OWL::TPoint anchor(40, 10);
  grid.ClientToScreen(anchor);
  EXPECT_LE(widget->width(), 40);
  EXPECT_EQ(widget->geometry().right() + 1, anchor.x);
}

TEST(InfoWindow, PaintsNegativeNumbersRedAndClearsOnlyWithAWindow) {
  LocaleInfo::Values values;
  values.thousands = u'\'';
  const ScopedLocaleInfo locale(values);
  OWL::TWindow parent(nullptr);
  parent.Attr.W = 400;
  parent.Attr.H = 200;
  auto* pane = new InfoWindow(&parent);
  pane->AddCell(0, 1, 10, CStringW(u"-1234.5"), true, CStringW());
  pane->Clear();  // no window yet: nothing happens
  EXPECT_EQ(pane->GetCells().GetCount(), 1);
  ASSERT_TRUE(parent.Create());
  pane->MoveWindow(0, 0, 400, 200);
  EXPECT_EQ(GetInfoPane(), pane);
  QWidget* widget = static_cast<QWidget*>(pane->GetHandle());
  widget->show();
  const QImage image = widget->grab().toImage();
  int red = 0;
  for (int y = 0; y < pane->GetLineHeight(); ++y) {
    for (int x = 0; x < 12 * pane->GetCharWidth(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80) ++red;
    }
  }
  EXPECT_GT(red, 0);
  pane->Clear();
  EXPECT_EQ(pane->GetCells().GetCount(), 0);
  parent.Destroy();
  EXPECT_NE(GetInfoPane(), pane);
}


// Rows of red pixels in the pane's image (where the red cell is drawn).
int FirstRedRow(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80) return y;
    }
  }
  return -1;
}

TEST(InfoWindow, CellsBeyondThePaneAreReachedWithItsScrollBars) {
  OWL::TWindow parent(nullptr);
  parent.Attr.W = 300;
  parent.Attr.H = 100;
  auto* pane = new InfoWindow(&parent);
  ASSERT_TRUE(parent.Create());
  pane->MoveWindow(0, 0, 300, 100);
  QWidget* widget = static_cast<QWidget*>(pane->GetHandle());
  widget->show();
  OWL::TScroller& scroller = pane->GetScroller();
  EXPECT_EQ(scroller.GetXUnit(), 7);
  EXPECT_EQ(scroller.GetYUnit(), 16);

  // Fits: no bars.
  pane->AddLabelValue(0, CStringW(u"Account"), CStringW(u"1000"), CStringW());
  const InfoPaneCells::ScrollRange small = pane->GetCells().GetScrollRange(pane->GetCharWidth(), pane->GetLineHeight());
  EXPECT_EQ(scroller.GetYRange(), small.lines);
  EXPECT_FALSE(scroller.IsBarVisible(false));

  // Twenty lines, the last one red: taller and (value width 150) wider than the pane.
  for (int line = 1; line < 20; ++line) {
    pane->AddCell(line, 1, 10, CStringW(line == 19 ? u"-5" : u"7"), true, CStringW());
  }
  const InfoPaneCells::ScrollRange range = pane->GetCells().GetScrollRange(pane->GetCharWidth(), pane->GetLineHeight());
  EXPECT_EQ(scroller.GetXRange(), range.columns);
  EXPECT_EQ(scroller.GetYRange(), range.lines);
  EXPECT_EQ(range.lines, 20 * pane->GetLineHeight() / 16);
  EXPECT_TRUE(scroller.IsBarVisible(false));
  EXPECT_TRUE(scroller.IsBarVisible(true));
  const int visibleLines = (100 - OWL::GetSystemMetrics(SM_CYHSCROLL)) / 16;
  EXPECT_EQ(scroller.GetVisibleLines(), visibleLines);
  EXPECT_EQ(scroller.GetMaxYPos(), range.lines - visibleLines);
  EXPECT_EQ(FirstRedRow(widget->grab().toImage()), -1);  // the red line is below the pane

  // The vertical bar's page-down and bottom, as the user clicks them.
  OWL::TWindow* bar = pane->ChildWithId(OWL::TScroller::kVerticalBar);
  ASSERT_NE(bar, nullptr);
  pane->WindowProc(WM_VSCROLL, MakeWParam(SB_PAGEDOWN, 0), reinterpret_cast<OWL::TParam2>(bar));
  EXPECT_EQ(scroller.GetYPos(), visibleLines);
  pane->WindowProc(WM_VSCROLL, MakeWParam(SB_BOTTOM, 0), reinterpret_cast<OWL::TParam2>(bar));
  EXPECT_EQ(scroller.GetYPos(), scroller.GetMaxYPos());
  const int redRow = FirstRedRow(widget->grab().toImage());
  EXPECT_GE(redRow, 19 * pane->GetLineHeight() - scroller.GetOrigin().y);
  EXPECT_LT(redRow, 20 * pane->GetLineHeight() - scroller.GetOrigin().y);
  pane->WindowProc(WM_VSCROLL, MakeWParam(SB_LINEDOWN, 0), reinterpret_cast<OWL::TParam2>(bar));
  EXPECT_EQ(scroller.GetYPos(), scroller.GetMaxYPos());  // no further than the last line
  QWheelEvent wheel(QPointF(10, 10), widget->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &wheel);
  EXPECT_EQ(scroller.GetYPos(), scroller.GetMaxYPos() - 3);

  // The list-box mode hides the bars; a cleared pane starts at the top again.
  pane->SetMode(0);
  EXPECT_FALSE(scroller.IsBarVisible(false));
  pane->SetMode(1);
  EXPECT_TRUE(scroller.IsBarVisible(false));
  pane->Clear();
  EXPECT_EQ(scroller.GetYPos(), 0);
  EXPECT_EQ(scroller.GetYRange(), 0);
  EXPECT_FALSE(scroller.IsBarVisible(false));
  EXPECT_FALSE(scroller.IsBarVisible(true));
  parent.Destroy();
}

}  // namespace
