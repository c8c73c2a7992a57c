#pragma once
// The Qt side of fonts, bitmaps, cursors, printers and device contexts.
// Included only by the layer's .cpp files.

#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

#include "platform/sys/Geometry.h"
#include "platform/owl/TBrush.h"
#include "platform/sys/TColor.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TPen.h"
#include "platform/owl/TPrinter.h"

namespace OWL {

class TWindow;

class TFontPrivate {
 public:
  CStringW face;
  int height = 0;
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 400;
  uint8_t pitchAndFamily = 0;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  uint8_t charSet = 1;
  QFont font;  // pixel-sized from the height

  void MakeFont();
};

class TBitmapPrivate {
 public:
  QImage image;
};

class TCursorPrivate {
 public:
  int systemId = 0;
  bool fromResource = false;
  QCursor cursor;
};

class TPrinterPrivate {
 public:
  TPrinterPrivate();
  // The file the pages go to: the one SetOutputFile gave, else the one the
  // print dialog's PDF choice named; empty when they go to the printer.
  QString TargetFile() const;

  std::unique_ptr<QPrinter> printer;
  // While a job runs: the PDF printer its pages are drawn on (a spool file
  // that reaches the target only when the job ends well).
  std::unique_ptr<QPrinter> job;
  CStringW outputFile;
  TPrintDialogData setup;
};

// The state that SaveDC keeps.
struct TDCState {
  std::optional<TFont> font;
  TPen pen{TColor::Black};
  TBrush brush{TColor::White};
  TColor textColor = TColor::Black;
  TColor bkColor = TColor::White;
  int bkMode = 2;  // OPAQUE
  unsigned textAlign = 0;
  TPoint position;
};

class TDCPrivate {
 public:
  ~TDCPrivate();

  // Begins painting on an image (owned painter).
  void BeginOnImage(QImage* target);
  void BeginOnDevice(QPaintDevice* target);
  void End();

  QPaintDevice* Device() const;
  QFont CurrentFont() const;
  QFontMetrics Metrics() const;
  QPen CurrentPen() const;
  QBrush CurrentBrush() const;
  // The clip applied to every drawing (the invalid region of a paint).
  void SetBaseClip(const QRegion& region);

  QPainter* painter = nullptr;
  std::unique_ptr<QPainter> ownedPainter;
  QImage* image = nullptr;      // the surface, when it is an image
  QPaintDevice* device = nullptr;
  QPrinter* printer = nullptr;
  TWindow* window = nullptr;    // a client context's window
  bool isScreen = false;
  bool hasBaseClip = false;
  QRegion baseClip;
  QImage fallback;               // the measuring surface of contexts without one
  TDCState state;
  std::vector<TDCState> saved;
  bool pageOpen = false;
  int pages = 0;
};

// The screen's logical resolution (96 when there is no screen).
int ScreenDpiX();
int ScreenDpiY();
// An image for a window or a bitmap, with the screen's resolution.
QImage MakeSurfaceImage(int width, int height);

}  // namespace OWL
