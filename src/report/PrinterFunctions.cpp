/*
 * Turns a printer's device units into whole points and, for the margin checks, points into
 * millimetres. Each measuring call reads the metrics anew, so the answers follow the printer's
 * present orientation, and the landscape argument decides whether they are swapped.
 * AdjustMarginsToPrinter builds on GetPrinterMargins, and GetPrinterCssPageSize on
 * GetPrinterPageSize, so both inherit the zeros given for a missing printer.
 */
#include "report/PrinterFunctions.h"

#include <cstdint>

#include "platform/sys/Installed.h"

namespace Report {

namespace {

constexpr float kMmPerPoint = 25.4f / 72.0f;

// value × multiplier / divisor rounded to the nearest integer, halves away
// from zero; 0 for a divisor of 0.
int MulDiv(int value, int multiplier, int divisor) {
  if (divisor == 0) return 0;
  // The product is taken in 64 bits so that it cannot overflow. Adding half the divisor to the
  // magnitude before dividing does the rounding: 2480 × 72 / 300 gives (178560 + 150) / 300 = 595.
  const int64_t product = int64_t(value) * multiplier;
  const int64_t half = (divisor > 0 ? divisor : -divisor) / 2;
  const bool negative = (product < 0) != (divisor < 0);
  const int64_t magnitude = (product < 0 ? -product : product) + half;
  const int64_t quotient = magnitude / (divisor > 0 ? divisor : -divisor);
  return int(negative ? -quotient : quotient);
}

bool HasPrinter(const IPrinterDevice* printer) {
  return printer != nullptr && !printer->GetDeviceName().IsEmpty();
}

// The paper's own orientation: landscape when it is wider than high.
bool IsPaperLandscape(const PrinterMetrics& metrics) { return metrics.physicalHeight < metrics.physicalWidth; }

}  // namespace

IPrinterDevice* GetAppPrinterDevice() { return Installed<IPrinterDevice>::GetInstalled(); }

IPrinterDevice* SetAppPrinterDevice(IPrinterDevice* printer) {
  return Installed<IPrinterDevice>::Install(printer);
}

void SetPrinterOrientation(IPrinterDevice* printer, bool landscape) {
  if (printer == nullptr) return;
  printer->SetOrientation(landscape ? IPrinterDevice::kLandscape : IPrinterDevice::kPortrait);
}

FloatSize GetPrinterPageSize(IPrinterDevice* printer, bool landscape) {
  // This must come before the metrics are read, as the printer may be null.
  if (!HasPrinter(printer)) return FloatSize();
  const PrinterMetrics m = printer->GetMetrics();
  const float width = float(MulDiv(m.physicalWidth, 72, m.logPixelsX));
  const float height = float(MulDiv(m.physicalHeight, 72, m.logPixelsY));
  // Measured in the paper's current orientation; turned for the other one.
  if (landscape == IsPaperLandscape(m)) return FloatSize(width, height);
  return FloatSize(height, width);
}

FloatRect GetPrinterMargins(IPrinterDevice* printer, bool landscape) {
  if (!HasPrinter(printer)) return FloatRect();
  const PrinterMetrics m = printer->GetMetrics();
  const float left = float(MulDiv(m.physicalOffsetX, 72, m.logPixelsX));
  const float top = float(MulDiv(m.physicalOffsetY, 72, m.logPixelsY));
  // What remains of the paper after the printable width and the left offset. With 2480 units of
  // paper, 2400 printable and an offset of 40 at 300 dpi, this is 595 - 576 - 10 = 9 points.
  const float right =
      float(MulDiv(m.physicalWidth, 72, m.logPixelsX) - MulDiv(m.horzRes, 72, m.logPixelsX)) - left;
  const float bottom =
      float(MulDiv(m.physicalHeight, 72, m.logPixelsY) - MulDiv(m.vertRes, 72, m.logPixelsY)) - top;
  if (landscape == IsPaperLandscape(m)) return FloatRect(left, top, right, bottom);
  // Each side swaps with its neighbour: 10, 12, 9, 14 becomes 12, 10, 14, 9.
  return FloatRect(top, left, bottom, right);
}

bool AdjustMarginsToPrinter(IPrinterDevice* printer, FloatRect& margins, bool landscape) {
  const FloatRect least = GetPrinterMargins(printer, landscape);
  bool unchanged = true;
  // Compares in millimetres, the unit of the margins, and writes only a margin strictly below the
  // least; an equal one counts as unchanged.
  auto raise = [&unchanged](float current, float leastPoints, auto set) {
    const float leastMm = leastPoints * kMmPerPoint;
    if (current < leastMm) {
      set(leastMm);
      unchanged = false;
    }
  };
  raise(margins.Left(), least.Left(), [&margins](float v) { margins.SetLeft(v); });
  raise(margins.Top(), least.Top(), [&margins](float v) { margins.SetTop(v); });
  raise(margins.Right(), least.Right(), [&margins](float v) { margins.SetRight(v); });
  raise(margins.Bottom(), least.Bottom(), [&margins](float v) { margins.SetBottom(v); });
  return unchanged;
}

FloatRect ClampMarginsToPrinter(IPrinterDevice* printer, const FloatRect& marginsMm, bool landscape) {
  // Works on a copy, so the caller's margins stay as they were.
  FloatRect clamped = marginsMm;
  AdjustMarginsToPrinter(printer, clamped, landscape);
  return clamped;
}

CssPageSize GetPrinterCssPageSize(IPrinterDevice* printer, bool landscape) {
  const FloatSize size = GetPrinterPageSize(printer, landscape);
  // Zero also comes from a resolution of 0, through MulDiv, so such a printer gets A4 too.
  if (size.width == 0 || size.height == 0) return CssPageSize(CssPageSize::PaperA4, landscape);
  CssPageSize page;
  page.SetSize(size);
  page.SetOrientation(landscape);
  return page;
}

}  // namespace Report
