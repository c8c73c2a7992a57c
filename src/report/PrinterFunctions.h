#pragma once
// The printer functions through which producers fit paper, orientation and
// margins to the printer: page size and margins in points, margins checked
// against what the printer can print, the orientation, and the page size as
// a CSS page size.
//
// They read the printer through IPrinterDevice: its name, the measures of its
// device context in the orientation it has now, and its orientation. The
// window layer's printer is adapted to it by the report's user interface,
// which also installs the application's printer (SetAppPrinterDevice); tests
// give a fake one. A missing printer, or one without a name, gives zeros.
//
// Arithmetic: device units go to points as value × 72 / dots per inch,
// rounded to the nearest integer (MulDiv); points go to millimetres as
// × 25.4 / 72.

#include "foundation/CStringW.h"
#include "foundation/FloatGeometry.h"
#include "report/CssPageSize.h"

namespace Report {

// The measures of a printer's device context, in device units, in the
// orientation the printer has now.
struct PrinterMetrics {
  int physicalWidth = 0;    // the paper
  int physicalHeight = 0;
  int physicalOffsetX = 0;  // from the paper's edge to the printable area
  int physicalOffsetY = 0;
  int horzRes = 0;          // the printable area
  int vertRes = 0;
  int logPixelsX = 0;       // dots per inch
  int logPixelsY = 0;
};

class IPrinterDevice {
 public:
  // Device-mode orientations.
  static constexpr int kPortrait = 1;
  static constexpr int kLandscape = 2;

  virtual ~IPrinterDevice() = default;
  // Empty when there is no printer.
  virtual CStringW GetDeviceName() const = 0;
  virtual PrinterMetrics GetMetrics() const = 0;
  // kPortrait or kLandscape.
  virtual int GetOrientation() const = 0;
  virtual void SetOrientation(int orientation) = 0;
};

// The application's printer; null when none is installed (tests, command line).
IPrinterDevice* GetAppPrinterDevice();
// Installs it (not owned); answers the one installed before.
IPrinterDevice* SetAppPrinterDevice(IPrinterDevice* printer);

// Sets the printer's orientation (landscape 2, portrait 1).
void SetPrinterOrientation(IPrinterDevice* printer, bool landscape);
// The paper in points, width first, in the orientation asked for.
FloatSize GetPrinterPageSize(IPrinterDevice* printer, bool landscape);
// The unprintable margins in points (left, top, right, bottom as the
// rectangle's sides), for the orientation asked for: measured in the paper's
// current orientation and turned (top, left, bottom, right) for the other.
FloatRect GetPrinterMargins(IPrinterDevice* printer, bool landscape);
// Raises each margin (millimetres) that is smaller than the printer's; true
// when none had to be raised.
bool AdjustMarginsToPrinter(IPrinterDevice* printer, FloatRect& margins, bool landscape);
// The margins (millimetres) kept within the printer's printable area in that
// orientation: each one smaller than the printer's unprintable border is
// raised to it, the others are kept. Without a printer they are kept as given.
FloatRect ClampMarginsToPrinter(IPrinterDevice* printer, const FloatRect& marginsMm, bool landscape);
// The printer's paper as a page size in that orientation; A4 when the
// printer gives no size.
CssPageSize GetPrinterCssPageSize(IPrinterDevice* printer, bool landscape);

}  // namespace Report
