// Scrolling a window's pixels: the painted area moves, only the band it
// uncovered is painted again, and what shows is what a whole paint shows.
#include <QImage>
#include <QWidget>

#include <vector>

#include <gtest/gtest.h>

#include "test_owl_support.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TWindow.h"

namespace {

// Horizontal bands of 10 pixels, band n coloured by n + first: a list that
// scrolls by whole bands.
class BandWindow : public OWL::TWindow {
 public:
  BandWindow() : TWindow(nullptr) {
    Attr.W = 100;
    Attr.H = 80;
  }
  int first = 0;
  std::vector<OWL::TRect> painted;

 protected:
  void Paint(OWL::TDC& dc, bool, OWL::TRect& rect) override {
    painted.push_back(rect);
    for (int band = 0; band < 8; ++band) {
      const int n = band + first;
      dc.FillSolidRect({0, band * 10, 100, band * 10 + 10}, OWL::TColor((n * 37) % 256, (n * 91) % 256, 128));
    }
  }
};

QImage Screen(BandWindow& window) { return static_cast<QWidget*>(window.GetHandle())->grab().toImage(); }

TEST(ScrollWindow, MovesThePixelsAndPaintsOnlyTheUncoveredBand) {
  BandWindow window;
  ASSERT_TRUE(window.Create());
  window.ShowWindow(SW_SHOW);
  PumpFor(30);
  window.UpdateWindow();
  window.painted.clear();
  // Two bands down the list: the pixels move up 20, the bottom 20 are painted.
  window.first = 2;
  window.ScrollWindow(0, -20, {0, 0, 100, 80});
  window.UpdateWindow();
  ASSERT_EQ(window.painted.size(), 1u);
  EXPECT_EQ(window.painted[0], OWL::TRect(0, 60, 100, 80));
  const QImage scrolled = Screen(window);
  window.Invalidate(true);
  window.UpdateWindow();
  EXPECT_EQ(scrolled, Screen(window));
  // A place waiting to be painted moves with its pixels: band 1 changed and
  // invalidated, then scrolled up one band, shows right at band 0.
  {
    OWL::TClientDC dc(window);
    dc.FillSolidRect({0, 10, 100, 20}, OWL::TColor::Black);  // stale pixels of a place to be painted
  }
  window.InvalidateRect({0, 10, 100, 20}, true);
  window.first = 3;
  window.ScrollWindow(0, -10, {0, 0, 100, 80});
  window.UpdateWindow();
  const QImage moved = Screen(window);
  EXPECT_NE(moved.pixelColor(50, 5), QColor(Qt::black));
  window.Invalidate(true);
  window.UpdateWindow();
  EXPECT_EQ(moved, Screen(window));
  // Farther than the area: all of it is painted.
  window.painted.clear();
  window.first = 20;
  window.ScrollWindow(0, -170, {0, 0, 100, 80});
  window.UpdateWindow();
  ASSERT_EQ(window.painted.size(), 1u);
  EXPECT_EQ(window.painted[0], OWL::TRect(0, 0, 100, 80));
  const QImage jumped = Screen(window);
  window.Invalidate(true);
  window.UpdateWindow();
  EXPECT_EQ(jumped, Screen(window));
}

}  // namespace
