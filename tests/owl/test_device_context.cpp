// Drawing on an image in memory: the pixels land where the desktop's drawing
// functions put them, and measured text matches the drawn text.
#include <QCoreApplication>
#include <QFile>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/owl/TBitmap.h"
#include "platform/owl/TBrush.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TPen.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TWindow.h"
#include "../common/TestText.h"

namespace {

using OWL::TColor;
using OWL::TRect;

// Draws through device contexts and reads single pixels back, so that the expectations can name
// exact coordinates. Most tests pair a bitmap with a memory context, select fonts, pens and
// brushes that stay in force until replaced, and rely on a new bitmap being white. Text is checked
// by its outline instead: InkBox finds the dark pixels, and their bounds are compared with the
// measured extent. Rectangles leave out their right and bottom edges throughout. The last two
// tests draw on a window and into a print file.
const TColor kWhite = TColor::White;
const TColor kBlack = TColor::Black;
const TColor kRed(255, 0, 0);

using testtext::W;

// All three parts must be dark, so pale smoothed edges of letters do not count, and neither does
// pure red.
bool IsInk(const TColor& c) { return c.Red() < 128 && c.Green() < 128 && c.Blue() < 128; }

// The columns and rows that hold dark pixels; an empty rectangle when none.
TRect InkBox(const OWL::TBitmap& bitmap) {
  // Starts inside out, so the first dark pixel sets all four sides.
  TRect box(bitmap.Width(), bitmap.Height(), -1, -1);
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (!IsInk(bitmap.GetPixel(x, y))) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      // One past the pixel, because right and bottom are exclusive: a single dark pixel at (4, 7)
      // gives the box (4, 7, 5, 8).
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  // Without ink the box is still inside out; callers get a plain empty rectangle instead.
  return box.IsEmpty() ? TRect() : box;
}

TEST(DeviceContext, MeasuredTextWidthMatchesTheDrawnPixels) {
  // By the Windows convention a negative height asks for the size of the characters rather than of
  // the whole cell.
  const OWL::TFont font(W("DejaVu Sans"), -20);
  struct Case {
    const char* name;
    unsigned align;
    int x;
  };
  const Case cases[] = {{"left", TA_LEFT | TA_TOP, 10}, {"right", TA_RIGHT | TA_TOP, 290}, {"center", TA_CENTER, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh bitmap, since ink left from another alignment would widen the box.
    OWL::TBitmap bitmap(300, 60);
    OWL::TMemoryDC dc(bitmap);
    dc.SelectObject(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(c.align);
    const CStringW text = W("HMHMHMH");
    const OWL::TSize extent = dc.GetTextExtent(text);
    ASSERT_GT(extent.cx, 50);
    ASSERT_TRUE(dc.TextOut(c.x, 10, text));
    int left = c.x;
    // The x given to TextOut is the anchor that the alignment names, so the left edge is worked
    // back from it. With a width of 120, right alignment at 290 starts at 170, and centring at 150
    // starts at 90.
    if (c.align == (TA_RIGHT | TA_TOP)) left = c.x - extent.cx;
    if (c.align == TA_CENTER) left = c.x - extent.cx / 2;

    const TRect ink = InkBox(bitmap);
    ASSERT_FALSE(ink.IsEmpty());
    // H and M have straight sides: the ink fills the advance but for the side bearings.
    EXPECT_GE(ink.left, left);
    EXPECT_LE(ink.left, left + 3);
    EXPECT_LE(ink.right, left + extent.cx);
    EXPECT_GE(ink.right, left + extent.cx - 3);
    // The cell: top at y, height of the measured extent.
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + extent.cy);
  }
}

TEST(DeviceContext, LongerTextMeasuresWider) {
  OWL::TBitmap bitmap(10, 10);
  OWL::TMemoryDC dc(bitmap);
  // The font is a temporary that ends with this statement, so the context must keep what it needs
  // of it for the measurements below.
  dc.SelectObject(OWL::TFont(W("DejaVu Sans"), -12));
  const int one = dc.GetTextExtent(W("W")).cx;
  // Equal letters add up exactly, with no extra space between or around them.
  EXPECT_EQ(dc.GetTextExtent(W("WWWW")).cx, 4 * one);
  EXPECT_EQ(dc.GetTextExtent(W("WWWWxyz"), 4).cx, 4 * one);  // the count limits the text
  OWL::TTextMetrics metrics;
  ASSERT_TRUE(dc.GetTextMetrics(metrics));
  EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
  // The height of a text is the height of the font's cell, whatever the letters.
  EXPECT_EQ(dc.GetTextExtent(W("W")).cy, metrics.tmHeight);
  EXPECT_GE(metrics.tmHeight, 12);
  EXPECT_EQ(metrics.tmWeight, 400);
  dc.SelectObject(OWL::TFont(W("DejaVu Sans"), -24, 0, 0, 0, FW_BOLD));
  OWL::TTextMetrics bigger;
  dc.GetTextMetrics(bigger);
  EXPECT_GT(bigger.tmHeight, metrics.tmHeight);
  EXPECT_EQ(bigger.tmWeight, 700);
}

TEST(DeviceContext, OpaqueTextFillsItsCellWithTheBackground) {
  OWL::TBitmap bitmap(200, 40);
  OWL::TMemoryDC dc(bitmap);
  dc.SelectObject(OWL::TFont(W("DejaVu Sans"), -14));
  dc.SetBkColor(kRed);
  dc.SetBkMode(OPAQUE);
  dc.TextOut(5, 5, W("ab"));
  const OWL::TSize extent = dc.GetTextExtent(W("ab"));
  EXPECT_EQ(bitmap.GetPixel(5, 5), kRed);
  // The last pixel inside the cell is one less than position plus extent; the next column must
  // still be white.
  EXPECT_EQ(bitmap.GetPixel(5 + extent.cx - 1, 5 + extent.cy - 1), kRed);
  EXPECT_EQ(bitmap.GetPixel(5 + extent.cx, 5), kWhite);
  EXPECT_EQ(bitmap.GetPixel(4, 5), kWhite);
}

TEST(DeviceContext, RectanglesAndLinesCoverTheDesktopsPixels) {
  OWL::TBitmap bitmap(40, 40);
  OWL::TMemoryDC dc(bitmap);
  dc.FillRect(TRect(0, 0, 40, 40), OWL::TBrush(kWhite));
  dc.FillRect(TRect(2, 3, 6, 5), OWL::TBrush(kRed));  // x 2..5, y 3..4
  EXPECT_EQ(bitmap.GetPixel(2, 3), kRed);
  EXPECT_EQ(bitmap.GetPixel(5, 4), kRed);
  EXPECT_EQ(bitmap.GetPixel(6, 4), kWhite);
  EXPECT_EQ(bitmap.GetPixel(5, 5), kWhite);

  dc.FrameRect(TRect(10, 10, 15, 14), OWL::TBrush(kBlack));  // outline x 10..14, y 10..13
  EXPECT_EQ(bitmap.GetPixel(10, 10), kBlack);
  EXPECT_EQ(bitmap.GetPixel(14, 13), kBlack);
  EXPECT_EQ(bitmap.GetPixel(12, 11), kWhite);
  EXPECT_EQ(bitmap.GetPixel(15, 13), kWhite);

  dc.SelectObject(OWL::TPen(kBlack));
  // Pen and brush are both held by the context: Rectangle and RoundRect draw the outline with the
  // one and fill the inside with the other.
  dc.SelectObject(OWL::TBrush(kRed));
  dc.Rectangle(TRect(20, 20, 25, 25));  // outline 20..24, inside red
  EXPECT_EQ(bitmap.GetPixel(20, 20), kBlack);
  EXPECT_EQ(bitmap.GetPixel(24, 24), kBlack);
  EXPECT_EQ(bitmap.GetPixel(22, 22), kRed);
  EXPECT_EQ(bitmap.GetPixel(25, 22), kWhite);

  // Rounded corners leave the corner pixel, the edges stay where Rectangle puts them.
  dc.RoundRect(TRect(28, 20, 38, 28), 4, 4);  // outline 28..37, 20..27
  EXPECT_EQ(bitmap.GetPixel(28, 20), kWhite);
  EXPECT_EQ(bitmap.GetPixel(37, 27), kWhite);
  EXPECT_EQ(bitmap.GetPixel(32, 20), kBlack);
  EXPECT_EQ(bitmap.GetPixel(32, 27), kBlack);
  EXPECT_EQ(bitmap.GetPixel(28, 24), kBlack);
  EXPECT_EQ(bitmap.GetPixel(37, 24), kBlack);
  EXPECT_EQ(bitmap.GetPixel(32, 24), kRed);

  // A line leaves out its end point.
  dc.MoveTo(0, 30);
  // Draws from the current position and leaves it at the end point, although that pixel is not
  // drawn.
  dc.LineTo(10, 30);
  EXPECT_EQ(bitmap.GetPixel(0, 30), kBlack);
  EXPECT_EQ(bitmap.GetPixel(9, 30), kBlack);
  EXPECT_EQ(bitmap.GetPixel(10, 30), kWhite);
  // Goes on from (10, 30) and now colours that pixel, so the check that it is white has to come
  // before this call.
  dc.LineTo(10, 35);
  EXPECT_EQ(bitmap.GetPixel(10, 34), kBlack);
  EXPECT_EQ(bitmap.GetPixel(10, 35), kWhite);
  // The position is the end point itself, not the last pixel drawn.
  EXPECT_EQ(dc.GetCurrentPosition(), OWL::TPoint(10, 35));
}

TEST(DeviceContext, ClippingLimitsDrawingUntilRestored) {
  OWL::TBitmap bitmap(20, 20);
  OWL::TMemoryDC dc(bitmap);
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(TRect(5, 5, 10, 10));
  EXPECT_EQ(dc.GetClipBox(), TRect(5, 5, 10, 10));
  // Fills the whole image, so what stays white was held back by the clipping alone.
  dc.FillRect(TRect(0, 0, 20, 20), OWL::TBrush(kRed));
  EXPECT_EQ(bitmap.GetPixel(5, 5), kRed);
  EXPECT_EQ(bitmap.GetPixel(9, 9), kRed);
  EXPECT_EQ(bitmap.GetPixel(4, 5), kWhite);
  EXPECT_EQ(bitmap.GetPixel(10, 9), kWhite);
  // Narrows the existing clip further: of x and y 5 to 9, the square 5 to 6 is taken out. The
  // black fill therefore leaves (5, 5) red and reaches (8, 8).
  dc.ExcludeClipRect(TRect(5, 5, 7, 7));
  dc.FillRect(TRect(0, 0, 20, 20), OWL::TBrush(kBlack));
  EXPECT_EQ(bitmap.GetPixel(5, 5), kRed);
  EXPECT_EQ(bitmap.GetPixel(8, 8), kBlack);
  // Brings back the clip from before SaveDC, so (0, 0) can be drawn again, and uses up the saved
  // level.
  ASSERT_TRUE(dc.RestoreDC(saved));
  dc.FillRect(TRect(0, 0, 1, 1), OWL::TBrush(kBlack));
  EXPECT_EQ(bitmap.GetPixel(0, 0), kBlack);
  EXPECT_FALSE(dc.RestoreDC(saved));  // nothing saved any more
}

TEST(DeviceContext, SaveAndRestoreKeepColoursAndObjects) {
  OWL::TBitmap bitmap(4, 4);
  OWL::TMemoryDC dc(bitmap);
  dc.SetTextColor(kRed);
  const int level = dc.SaveDC();
  // The setter returns the colour it replaces.
  EXPECT_EQ(dc.SetTextColor(kBlack), kRed);
  dc.SetBkMode(TRANSPARENT);
  dc.RestoreDC(level);
  EXPECT_EQ(dc.GetTextColor(), kRed);
  // The mode was not set before SaveDC, so this is also the default of a new context.
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

TEST(DeviceContext, BitBltCopiesFromAnotherImage) {
  OWL::TBitmap source(10, 10);
  OWL::TMemoryDC sourceDc(source);
  sourceDc.FillRect(TRect(2, 2, 4, 4), OWL::TBrush(kRed));
  OWL::TBitmap target(10, 10);
  OWL::TMemoryDC targetDc(target);
  // Copies 3 by 3 pixels from source (1, 1) to target (5, 6), so a source pixel lands 4 to the
  // right and 5 down.
  ASSERT_TRUE(targetDc.BitBlt(5, 6, 3, 3, sourceDc, 1, 1));
  EXPECT_EQ(target.GetPixel(5, 6), kWhite);  // source (1, 1)
  EXPECT_EQ(target.GetPixel(6, 7), kRed);    // source (2, 2)
  EXPECT_EQ(target.GetPixel(7, 8), kRed);    // source (3, 3)
  EXPECT_EQ(target.GetPixel(8, 8), kWhite);  // outside the copy
  ASSERT_TRUE(targetDc.DrawBitmap(0, 0, source));
  EXPECT_EQ(target.GetPixel(3, 3), kRed);
}

TEST(DeviceContext, DrawTextAlignsAndMeasures) {
  OWL::TBitmap bitmap(200, 60);
  OWL::TMemoryDC dc(bitmap);
  dc.SelectObject(OWL::TFont(W("DejaVu Sans"), -16));
  dc.SetBkMode(TRANSPARENT);
  const CStringW text = W("HHHH");
  const OWL::TSize extent = dc.GetTextExtent(text);

  TRect calc(10, 10, 10, 10);
  // The length -1 takes the whole text. With DT_CALCRECT the left top corner stays and the other
  // two sides move out to fit it.
  const int height = dc.DrawText(text, -1, calc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(calc, TRect(10, 10, 10 + extent.cx, 10 + extent.cy));
  EXPECT_EQ(height, extent.cy);
  EXPECT_TRUE(InkBox(bitmap).IsEmpty());  // measuring draws nothing

  TRect box(0, 0, 200, 60);
  dc.DrawText(text, -1, box, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  const TRect ink = InkBox(bitmap);
  EXPECT_LE(ink.right, 200);
  // The letters may end up to 3 pixels before the edge, for the space a glyph keeps at its side.
  EXPECT_GE(ink.right, 200 - 3);
  EXPECT_LE(ink.bottom, 60);
  // The ink must lie within the last extent.cy rows, which shows that the text stands at the
  // bottom and not at the top of the 60.
  EXPECT_GT(ink.top, 60 - extent.cy - 1);

  // A word-broken text takes several lines in a narrow box.
  TRect narrow(0, 0, extent.cx + 2, 0);
  const int lines = dc.DrawText(W("HHHH HHHH HHHH"), -1, narrow, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GE(lines, 3 * extent.cy - 2);
}

TEST(DeviceContext, ImageReportsItsSizeAndResolution) {
  OWL::TBitmap bitmap(123, 45);
  OWL::TMemoryDC dc(bitmap);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 123);
  EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 45);
  EXPECT_GT(dc.GetDeviceCaps(LOGPIXELSY), 0);
  // A context without a bitmap has nothing to draw on and refuses TextOut.
  OWL::TMemoryDC empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_FALSE(empty.TextOut(0, 0, W("x")));
  EXPECT_GT(empty.GetTextExtent(W("x")).cx, 0);  // measuring still answers
}

TEST(DeviceContext, ClientContextDrawsOnTheWindowUntilItRepaints) {
  class Plain : public OWL::TWindow {
   public:
    Plain() : TWindow(nullptr) {
      // The size is set before Create so that the window has it from the start.
      Attr.W = 50;
      Attr.H = 30;
    }
    int paints = 0;

   protected:
    void Paint(OWL::TDC& dc, bool, TRect&) override {
      ++paints;
      dc.FillRect(GetClientRect(), OWL::TBrush(kWhite));
    }
  } window;
  ASSERT_TRUE(window.Create());
  // Gets the first painting done now; left pending, it would later cover the red square as well.
  window.UpdateWindow();
  {
    // The block ends this context before the window paints itself again.
    OWL::TClientDC dc(window);
    ASSERT_TRUE(dc.IsValid());
    dc.FillRect(TRect(0, 0, 10, 10), OWL::TBrush(kRed));
    EXPECT_EQ(dc.GetPixel(3, 3), kRed);
  }
  // Only x and y 0 to 4 are painted anew, so (3, 3) turns white while (7, 7) keeps the red.
  window.InvalidateRect(TRect(0, 0, 5, 5));
  window.UpdateWindow();
  OWL::TClientDC after(window);
  EXPECT_EQ(after.GetPixel(3, 3), kWhite);  // repainted
  EXPECT_EQ(after.GetPixel(7, 7), kRed);    // outside the repaint
}

TEST(DeviceContext, PrinterPagesGoToTheOutputFile) {
  const std::string path = (std::filesystem::temp_directory_path() / "owl_print_test.pdf").string();
  // Removes what an earlier run may have left, so that the content read below comes from this one.
  std::filesystem::remove(path);
  OWL::TPrinter printer;
  // The output file is named before the context is made from the printer.
  printer.SetOutputFile(CStringW::FromStdUtf8(path));
  OWL::TPrintDC dc(printer);
  EXPECT_GT(dc.GetDeviceCaps(LOGPIXELSY), 96);
  EXPECT_GT(dc.GetDeviceCaps(HORZRES), 0);
  // The calls must nest: StartDoc, then StartPage and EndPage for each page, then EndDoc. A result
  // above 0 means success.
  ASSERT_GT(dc.StartDoc(W("Test")), 0);
  ASSERT_GT(dc.StartPage(), 0);
  dc.TextOut(100, 100, W("First page"));
  ASSERT_GT(dc.EndPage(), 0);
  ASSERT_GT(dc.StartPage(), 0);
  dc.TextOut(100, 100, W("Second page"));
  dc.EndPage();
  ASSERT_GT(dc.EndDoc(), 0);
  // Read only after EndDoc, when the document has been written out completely.
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray content = file.readAll();
  EXPECT_TRUE(content.startsWith("%PDF"));
  // The character after the word sets the page objects apart from the "/Type /Pages" entry that
  // groups them. The three endings are counted together, and two pages must give 2.
  EXPECT_EQ(content.count("/Type /Page\n") + content.count("/Type /Page\r") + content.count("/Type /Page "), 2);
  // Closed before the removal, since some platforms do not delete an open file.
  file.close();
  std::filesystem::remove(path);
}

}  // namespace
