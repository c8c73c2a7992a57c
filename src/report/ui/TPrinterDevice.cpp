/*
 * Answers the report engine's questions about a printer through the window layer. Each method asks
 * the virtual Printer() anew, so a subclass changes which printer is used by overriding that
 * alone.
 */
#include "report/ui/TPrinterDevice.h"

#include "shell/AppGlobals.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPrinter.h"
#include "report/ui/PrinterN.h"

namespace Report {

CStringW TPrinterDevice::GetDeviceName() const {
  OWL::TPrinter* printer = Printer();
  return printer != nullptr ? printer->GetDeviceName() : CStringW();
}

PrinterMetrics TPrinterDevice::GetMetrics() const {
  PrinterMetrics metrics;
  OWL::TPrinter* printer = Printer();
  // A printer without a name gets no device context; the caller receives the metrics as
  // constructed.
  if (printer == nullptr || printer->GetDeviceName().IsEmpty()) return metrics;
  OWL::TPrintDC dc(*printer);
  metrics.physicalWidth = dc.GetDeviceCaps(PHYSICALWIDTH);
  metrics.physicalHeight = dc.GetDeviceCaps(PHYSICALHEIGHT);
  metrics.physicalOffsetX = dc.GetDeviceCaps(PHYSICALOFFSETX);
  metrics.physicalOffsetY = dc.GetDeviceCaps(PHYSICALOFFSETY);
  metrics.horzRes = dc.GetDeviceCaps(HORZRES);
  metrics.vertRes = dc.GetDeviceCaps(VERTRES);
  metrics.logPixelsX = dc.GetDeviceCaps(LOGPIXELSX);
  metrics.logPixelsY = dc.GetDeviceCaps(LOGPIXELSY);
  return metrics;
}

int TPrinterDevice::GetOrientation() const {
  OWL::TPrinter* printer = Printer();
  // The condition takes in the whole && expression, so a missing printer reads as portrait.
  return printer != nullptr && printer->IsLandscape() ? kLandscape : kPortrait;
}

void TPrinterDevice::SetOrientation(int orientation) {
  // Values other than kLandscape select portrait.
  if (OWL::TPrinter* printer = Printer()) printer->SetLandscape(orientation == kLandscape);
}

OWL::TPrinter* AppPrinterDevice::Printer() const { return GetAppPrinter(); }

}  // namespace Report
