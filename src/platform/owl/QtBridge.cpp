/*
 * Reaches through a wrapper's private part, or a window's handle, to the Qt object behind it and
 * hands that out as a plain pointer.
 */
#include "platform/owl/QtBridge_p.h"

#include "platform/owl/GdiObjects_p.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TWindow.h"

namespace OWL {

QPainter* PainterOf(const TDC& dc) { return dc.D()->painter; }

QPaintDevice* PaintDeviceOf(const TDC& dc) { return dc.D()->Device(); }

// Points into the bitmap's private part, so use it only while that lives.
QImage* ImageOf(TBitmap& bitmap) { return &bitmap.D()->image; }

QPrinter* QPrinterOf(const TPrinter& printer) { return printer.D()->printer.get(); }

QWidget* WidgetOf(const TWindow* window) {
  return window ? static_cast<QWidget*>(window->GetHandle()) : nullptr;
}

}  // namespace OWL
