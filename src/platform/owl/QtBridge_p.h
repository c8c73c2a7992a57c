#pragma once
// The Qt objects behind the layer's classes, for the .cpp files of the
// user-interface libraries that draw with QPainter or place widgets of their
// own (the report's drawing device and print preview), and the conversions of
// texts between our strings and Qt's. The one private header of the layer
// meant for them; it names Qt types only as declarations.

class CStringW;
class CStringWBase;
class QImage;
class QPainter;
class QPaintDevice;
class QPrinter;
class QString;
class QWidget;

namespace OWL {

class TBitmap;
class TDC;
class TPrinter;
class TWindow;

// Texts between our strings and Qt's (UTF-16 both, unit for unit).
QString ToQString(const CStringWBase& text);
CStringW FromQString(const QString& text);
// A text for a Qt tooltip that shows it as it is: Qt reads a tooltip that
// looks like markup as rich text, so such a text is escaped (line ends kept).
QString PlainToolTipText(const CStringWBase& text);

// The painter of a context; null when it draws nowhere.
QPainter* PainterOf(const TDC& dc);
// The surface a context measures and draws on (never null).
QPaintDevice* PaintDeviceOf(const TDC& dc);
QImage* ImageOf(TBitmap& bitmap);
QPrinter* QPrinterOf(const TPrinter& printer);
// The widget of a window; null without system window.
QWidget* WidgetOf(const TWindow* window);

// A window that lays itself out (the toolkit's own file, print, colour and
// message dialogs) stays inside the screen's work area when it shows: its
// size is cut to the area, its frame moved inside (TDialog does the same for
// the template dialogs).
void KeepInWorkArea(QWidget* window);

}  // namespace OWL
