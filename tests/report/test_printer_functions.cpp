// The printer functions: paper, margins, orientation and page size read from
// a printer (a fake one with the measures of a device context), and the page
// size of a document when the sheet leaves it to the printer.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "foundation/CStringW.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/PrinterFunctions.h"
#include "report/ReportExporterToolBox.h"

using namespace Report;

namespace {

// A printer that answers fixed measures in its current orientation.
class FakePrinter : public IPrinterDevice {
 public:
  CStringW GetDeviceName() const override { return name; }
  // The stored measures are portrait; landscape is worked out on each call by swapping every
  // horizontal and vertical pair, so 4960 by 7014 becomes 7014 by 4960 and the offsets 100, 120
  // become 120, 100. The two resolutions are not swapped, which works because each set of measures
  // used here has the same value for both.
  PrinterMetrics GetMetrics() const override {
    if (orientation == kPortrait) return portrait;
    PrinterMetrics turned = portrait;  // the driver turns the paper
    std::swap(turned.physicalWidth, turned.physicalHeight);
    std::swap(turned.physicalOffsetX, turned.physicalOffsetY);
    std::swap(turned.horzRes, turned.vertRes);
    return turned;
  }
  int GetOrientation() const override { return orientation; }
  // Writes the same field the tests set and read directly, so the next GetMetrics call already
  // answers for the new orientation.
  void SetOrientation(int value) override { orientation = value; }

  // Emptying the name is how the tests below make a device that counts as no printer at all.
  CStringW name{u"Office laser"};
  int orientation = kPortrait;
  // A4 at 600 dots per inch with a printable area 100 and 120 dots in.
  PrinterMetrics portrait{4960, 7014, 100, 120, 4760, 6774, 600, 600};
};

// Four significant digits let whole points compare as short text such as "12 14 12 15". Margins in
// millimetres would be cut (4.2333 to 4.233), so those are compared with EXPECT_NEAR instead.
std::string Rect(const FloatRect& r) {
  char text[80];
  std::snprintf(text, sizeof text, "%.4g %.4g %.4g %.4g", r.Left(), r.Top(), r.Right(), r.Bottom());
  return text;
}

}  // namespace

TEST(PrinterFunctions, PageSizeInPointsInTheOrientationAskedFor) {
  FakePrinter printer;
  // The device's own orientation must not matter: the flag passed in decides, so all four
  // combinations of device and flag are tried.
  for (int orientation : {IPrinterDevice::kPortrait, IPrinterDevice::kLandscape}) {
    SCOPED_TRACE(orientation);
    printer.orientation = orientation;
    // 4960 × 72 / 600 = 595.2 → 595; 7014 × 72 / 600 = 841.68 → 842.
    const FloatSize portrait = GetPrinterPageSize(&printer, false);
    EXPECT_EQ(portrait.width, 595);
    EXPECT_EQ(portrait.height, 842);
    const FloatSize landscape = GetPrinterPageSize(&printer, true);
    EXPECT_EQ(landscape.width, 842);
    EXPECT_EQ(landscape.height, 595);
  }
}

// Right and bottom are what remains after the rounded parts are subtracted, not a rounding of
// their own. The bottom gap is 7014 − 6774 − 120 = 120 dots, or 14.4 pt, yet the result is 15 and
// not 14.
TEST(PrinterFunctions, MarginsMeasuredOnThePaperAndTurnedForTheOtherOrientation) {
  FakePrinter printer;
  // left 100 × 72 / 600 = 12, top 120 → 14.4 → 14,
  // right 595 − (4760 → 571.2 → 571) − 12 = 12, bottom 842 − (6774 → 812.88 → 813) − 14 = 15.
  EXPECT_EQ(Rect(GetPrinterMargins(&printer, false)), "12 14 12 15");
  // Portrait's top, left, bottom and right become the landscape left, top, right and bottom.
  EXPECT_EQ(Rect(GetPrinterMargins(&printer, true)), "14 12 15 12");
  printer.orientation = IPrinterDevice::kLandscape;
  EXPECT_EQ(Rect(GetPrinterMargins(&printer, true)), "14 12 15 12");
  EXPECT_EQ(Rect(GetPrinterMargins(&printer, false)), "12 14 12 15");
}

TEST(PrinterFunctions, MarginsBelowThePrintersAreRaised) {
  FakePrinter printer;
  FloatRect wide(10, 10, 10, 10);
  // True means no side had to be raised: 10 mm is above the largest printer margin, 5.292 mm.
  EXPECT_TRUE(AdjustMarginsToPrinter(&printer, wide, false));
  EXPECT_EQ(Rect(wide), "10 10 10 10");

  // The printer's margins in mm: 12 pt = 4.233, 14 pt = 4.939, 15 pt = 5.292.
  FloatRect narrow(3, 10, 2, 5);
  // False reports that at least one side was raised, and the rectangle is changed in place. Each
  // side is treated alone: left, right and bottom go up to the printer's margin while the top
  // keeps its 10 exactly.
  EXPECT_FALSE(AdjustMarginsToPrinter(&printer, narrow, false));
  EXPECT_NEAR(narrow.Left(), 4.2333f, 0.001f);
  EXPECT_EQ(narrow.Top(), 10);
  EXPECT_NEAR(narrow.Right(), 4.2333f, 0.001f);
  EXPECT_NEAR(narrow.Bottom(), 5.2917f, 0.001f);

  // Landscape: the top margin is the paper's left one.
  FloatRect turned(3, 4, 3, 3);
  EXPECT_FALSE(AdjustMarginsToPrinter(&printer, turned, true));
  EXPECT_NEAR(turned.Left(), 4.9389f, 0.001f);
  EXPECT_NEAR(turned.Top(), 4.2333f, 0.001f);

  // The clamped copy: the same raise, the given rectangle untouched.
  const FloatRect given(3, 10, 2, 5);
  const FloatRect clamped = ClampMarginsToPrinter(&printer, given, false);
  EXPECT_EQ(Rect(given), "3 10 2 5");
  EXPECT_NEAR(clamped.Left(), 4.2333f, 0.001f);
  EXPECT_EQ(clamped.Top(), 10);
  EXPECT_NEAR(clamped.Right(), 4.2333f, 0.001f);
  EXPECT_NEAR(clamped.Bottom(), 5.2917f, 0.001f);
  // With no printer there is no lower limit, so the margins come back as given.
  EXPECT_EQ(Rect(ClampMarginsToPrinter(nullptr, given, false)), "3 10 2 5");
}

TEST(PrinterFunctions, OrientationAndCssPageSize) {
  FakePrinter printer;
  SetPrinterOrientation(&printer, true);
  EXPECT_EQ(printer.orientation, IPrinterDevice::kLandscape);
  SetPrinterOrientation(&printer, false);
  EXPECT_EQ(printer.orientation, IPrinterDevice::kPortrait);

  // The printer was just left in portrait, so a landscape result shows that the flag decides here
  // too.
  const CssPageSize landscape = GetPrinterCssPageSize(&printer, true);
  EXPECT_TRUE(landscape.IsLandscape());
  EXPECT_EQ(landscape.GetWidth(), 842);
  EXPECT_EQ(landscape.GetHeight(), 595);
  const CssPageSize portrait = GetPrinterCssPageSize(&printer, false);
  EXPECT_TRUE(portrait.IsPortrait());
  EXPECT_EQ(portrait.GetWidth(), 595);
}

TEST(PrinterFunctions, NoPrinterGivesZerosAndA4) {
  FakePrinter unnamed;
  unnamed.name = CStringW();
  for (IPrinterDevice* printer : {static_cast<IPrinterDevice*>(nullptr), static_cast<IPrinterDevice*>(&unnamed)}) {
    EXPECT_EQ(GetPrinterPageSize(printer, false).width, 0);
    EXPECT_EQ(Rect(GetPrinterMargins(printer, true)), "0 0 0 0");
    FloatRect margins(1, 2, 3, 4);
    // A missing printer has margins of zero, so nothing is raised and the answer is true.
    EXPECT_TRUE(AdjustMarginsToPrinter(printer, margins, false));
    const CssPageSize page = GetPrinterCssPageSize(printer, true);
    EXPECT_EQ(page.GetPaper(), CssPageSize::PaperA4);
    // The fallback is A4 turned to landscape, 297 mm × 72 / 25.4 = 841.8898 pt, not rounded to the
    // 842 a printer gives.
    EXPECT_NEAR(page.GetWidth(), 841.8898f, 0.01f);
  }
  SetPrinterOrientation(nullptr, true);  // nothing to set
}

TEST(PrinterFunctions, DocumentPageSizeTakesWhatTheSheetLeavesOpenFromThePrinter) {
  struct Row {
    const char16_t* rules;
    int orientation;
    float width;
    float height;
  };
  // A letter printer at 72 dots per inch.
  const Row rows[] = {
      {u"", IPrinterDevice::kPortrait, 612, 792},
      {u"", IPrinterDevice::kLandscape, 792, 612},
      {u"@page { size: landscape }", IPrinterDevice::kPortrait, 792, 612},
      {u"@page { size: portrait }", IPrinterDevice::kLandscape, 612, 792},
      {u"@page { size: A5 }", IPrinterDevice::kPortrait, 419.5276f, 595.2756f},
      {u"@page { size: A5 }", IPrinterDevice::kLandscape, 595.2756f, 419.5276f},
      {u"@page { size: 50mm 100mm }", IPrinterDevice::kPortrait, 141.73228f, 283.46457f},
  };
  // At 72 dots per inch one dot is one point, so 612 by 792 passes through unchanged. A sheet
  // naming only an orientation takes the printer's paper, one naming only A5 takes the printer's
  // orientation, and one giving both lengths takes nothing from it.
  for (const Row& row : rows) {
    SCOPED_TRACE(CStringW(row.rules).ToStdUtf8() + " / " + std::to_string(row.orientation));
    FakePrinter printer;
    printer.portrait = PrinterMetrics{612, 792, 18, 18, 576, 756, 72, 72};
    printer.orientation = row.orientation;
    CssStyleSheet sheet;
    sheet.ParseText(row.rules);
    const FloatSize size = ReportExporterToolBox::GetDocumentPageSize(&sheet, &printer).GetSize();
    EXPECT_NEAR(size.width, row.width, 0.01f);
    EXPECT_NEAR(size.height, row.height, 0.01f);

    // The tool box asks the application's printer.
    IPrinterDevice* previous = SetAppPrinterDevice(&printer);
    DocumentNode doc;
    ReportExporterToolBox box(&doc, &sheet);
    // Restored before the sizes are read, so the box must have asked the printer while it was
    // being constructed. It also keeps the application from holding a pointer to this loop's local
    // printer.
    SetAppPrinterDevice(previous);
    EXPECT_NEAR(box.GetPageWidth(), row.width, 0.01f);
    EXPECT_NEAR(box.GetPageHeight(), row.height, 0.01f);
  }
  // Without a printer the sheet alone decides, with A4 for what it leaves open.
  CssStyleSheet sheet;
  sheet.ParseText(u"@page { size: landscape }");
  FakePrinter unnamed;
  unnamed.name = CStringW();
  const FloatSize size = ReportExporterToolBox::GetDocumentPageSize(&sheet, &unnamed).GetSize();
  EXPECT_NEAR(size.width, 841.8898f, 0.01f);
  EXPECT_NEAR(size.height, 595.2756f, 0.01f);
}
