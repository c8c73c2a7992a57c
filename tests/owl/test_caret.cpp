// The caret: drawn over what a window painted and blinking, moved and hidden
// without the window painting again (so Paint may place it), and gone with
// its window.
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include "test_owl_support.h"
#include "platform/owl/TCaret.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TWindow.h"

namespace {

// A white window that places its caret at (x, y) from inside Paint.
class CaretWindow : public OWL::TWindow {
 public:
  CaretWindow() : TWindow(nullptr) {
    Attr.W = 120;
    Attr.H = 80;
  }
  int paints = 0;
  int x = 10;
  int y = 20;

 protected:
  void Paint(OWL::TDC& dc, bool, OWL::TRect&) override {
    ++paints;
    dc.FillSolidRect(GetClientRect(), OWL::TColor::White);
    if (OWL::GetCaretOwner() != this) OWL::CreateCaret(this, 2, 16);
    OWL::SetCaretPos(x, y);
    OWL::ShowCaret(this);
  }
};

int BlackPixels(QWidget* widget, const QRect& area) {
  const QImage image = widget->grab().toImage();
  int count = 0;
  for (int py = area.top(); py <= area.bottom(); ++py) {
    for (int px = area.left(); px <= area.right(); ++px) count += image.pixelColor(px, py) == Qt::black ? 1 : 0;
  }
  return count;
}

TEST(Caret, PaintPlacesItWithoutAnotherPaintAndItIsDrawnOverTheWindow) {
  CaretWindow window;
  ASSERT_TRUE(window.Create());
  window.ShowWindow(SW_SHOW);
  PumpFor(30);
  auto* widget = static_cast<QWidget*>(window.GetHandle());
  // Placed from Paint: one paint, and none follows while it blinks.
  window.Invalidate(true);
  window.UpdateWindow();
  const int paints = window.paints;
  PumpFor(60);
  EXPECT_EQ(window.paints, paints);
  EXPECT_EQ(OWL::GetCaretOwner(), &window);
  EXPECT_TRUE(OWL::IsCaretShown());
  EXPECT_EQ(OWL::GetCaretRect(), OWL::TRect(10, 20, 12, 36));
  // Moved (it shows at once after a move): black at its place only.
  ASSERT_TRUE(OWL::SetCaretPos(40, 30));
  EXPECT_EQ(BlackPixels(widget, QRect(40, 30, 2, 16)), 32);
  EXPECT_EQ(BlackPixels(widget, QRect(0, 0, 120, 80)), 32);
  EXPECT_EQ(window.paints, paints);
  // Hidden: the window's own pixels again, still without Paint.
  ASSERT_TRUE(OWL::HideCaret(&window));
  EXPECT_EQ(BlackPixels(widget, QRect(0, 0, 120, 80)), 0);
  EXPECT_EQ(window.paints, paints);
  // Another window cannot show or hide it.
  CaretWindow other;
  ASSERT_TRUE(other.Create());
  EXPECT_FALSE(OWL::ShowCaret(&other));
  EXPECT_FALSE(OWL::IsCaretShown());
  // The window's end destroys its caret.
  ASSERT_TRUE(OWL::ShowCaret(&window));
  window.Destroy();
  EXPECT_EQ(OWL::GetCaretOwner(), nullptr);
  EXPECT_FALSE(OWL::IsCaretShown());
  EXPECT_FALSE(OWL::SetCaretPos(1, 1));
}

}  // namespace
