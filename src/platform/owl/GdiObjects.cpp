// Fonts, bitmaps, cursors and printers over Qt.
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QScreen>

#include "platform/owl/GdiObjects_p.h"
#include "platform/owl/NestedLoop.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TCursor.h"
#include "platform/owl/TModuleResources.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/TWindow_p.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/sys/Locale.h"
#include "platform/sys/RegularFile.h"

namespace OWL {

// --- Screen ---

int ScreenDpiX() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? qRound(screen->logicalDotsPerInchX()) : 96;
}

int ScreenDpiY() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 96;
}

QImage MakeSurfaceImage(int width, int height) {
  // A QImage with a zero side is null and can't be painted on, so each side is at least 1.
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
  // Qt keeps the resolution in dots per metre: 96 dpi / 0.0254 gives 3780.
  image.setDotsPerMeterX(qRound(ScreenDpiX() / 0.0254));
  image.setDotsPerMeterY(qRound(ScreenDpiY() / 0.0254));
  image.fill(Qt::white);
  return image;
}

// --- Fonts ---

void TFontPrivate::MakeFont() {
  // Starts from a fresh QFont, so nothing of an earlier make remains.
  font = QFont();
  if (face.HasText()) font.setFamily(ToQString(face));
  // The high four bits hold the family and the low two the pitch. The family is only a style hint,
  // which guides Qt's choice when the face is missing or not named.
  switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: font.setStyleHint(QFont::Serif); break;
    case FF_SWISS: font.setStyleHint(QFont::SansSerif); break;
    case FF_MODERN: font.setStyleHint(QFont::TypeWriter); break;
    case FF_SCRIPT: font.setStyleHint(QFont::Cursive); break;
    case FF_DECORATIVE: font.setStyleHint(QFont::Decorative); break;
    default: break;
  }
  if ((pitchAndFamily & 0x03) == FIXED_PITCH) font.setFixedPitch(true);
  // A weight of 0 or less means no preference and becomes the normal 400; others are held in Qt's
  // range of 1 to 1000.
  const int w = weight <= 0 ? 400 : std::clamp(weight, 1, 1000);
  font.setWeight(static_cast<QFont::Weight>(w));
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStrikeOut(strikeout);
  // Whole-pixel glyph advances: a text measures the sum of its characters.
  font.setHintingPreference(QFont::PreferFullHinting);
  // The sign chooses the meaning: a negative height is the em size itself, so -16 gives 16 pixels,
  // while a positive one is the height of the whole cell.
  if (height < 0) {
    font.setPixelSize(-height);
  } else if (height > 0) {
    // A cell height: the em size that gives that ascent + descent.
    QFont probe(font);
    // Measured at 100 pixels and scaled: if ascent and descent add up to 125 there, a cell height
    // of 20 gives 20 * 100 / 125 = 16 pixels. A font without a usable cell counts as 100, which
    // takes the height as the em size.
    probe.setPixelSize(100);
    const QFontMetricsF metrics(probe);
    const double cell = metrics.ascent() + metrics.descent();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * 100.0 / (cell > 0 ? cell : 100.0)))));
  } else {
    // Height 0 takes the application font's size, turned from points into pixels: 9 points at 96
    // dpi are 12 pixels.
    font.setPixelSize(std::max(1, qRound(QGuiApplication::font().pointSizeF() * ScreenDpiY() / 72.0)));
  }
}

TFont::TFont(const CStringWBase& faceName, int height, int width, int escapement, int orientation, int weight,
             uint8_t pitchAndFamily, bool italic, bool underline, bool strikeout, uint8_t charSet)
    : d(std::make_unique<TFontPrivate>()) {
  d->face = faceName;
  d->height = height;
  d->width = width;
  d->escapement = escapement;
  d->orientation = orientation;
  d->weight = weight;
  d->pitchAndFamily = pitchAndFamily;
  d->italic = italic;
  d->underline = underline;
  d->strikeout = strikeout;
  d->charSet = charSet;
  // Must come last, since it builds the QFont from the fields set above.
  d->MakeFont();
}

// Copies the finished QFont along with the fields, so MakeFont needn't run again and no two fonts
// share a private object.
TFont::TFont(const TFont& other) : d(std::make_unique<TFontPrivate>(*other.d)) {}

TFont& TFont::operator=(const TFont& other) {
  if (this != &other) *d = *other.d;
  return *this;
}

TFont::~TFont() = default;

const CStringW& TFont::GetFaceName() const { return d->face; }
int TFont::GetHeight() const { return d->height; }
int TFont::GetWeight() const { return d->weight; }
int TFont::GetEscapement() const { return d->escapement; }
uint8_t TFont::GetPitchAndFamily() const { return d->pitchAndFamily; }
uint8_t TFont::GetCharSet() const { return d->charSet; }
bool TFont::IsItalic() const { return d->italic; }
bool TFont::IsUnderline() const { return d->underline; }
bool TFont::IsStrikeout() const { return d->strikeout; }

// --- Pens ---

TPen::TPen(const TColor& color, int width, int style) : m_color(color), m_width(width), m_style(style) {}

// --- Bitmaps ---

TBitmap::TBitmap(int width, int height) : d(std::make_unique<TBitmapPrivate>()) {
  // A size of zero or less leaves the image null and IsValid false; without the test
  // MakeSurfaceImage would make it a 1 x 1 bitmap.
  if (width > 0 && height > 0) d->image = MakeSurfaceImage(width, height);
}

// Goes on to the path constructor, so a resource is read and converted just like a file.
TBitmap::TBitmap(const void* module, unsigned resourceId)
    : TBitmap(TModuleResources::LoadBitmapFile(module, resourceId)) {}

TBitmap::TBitmap(const std::string& path) : d(std::make_unique<TBitmapPrivate>()) {
  // Read through the regular-file reader: a folder or FIFO gives no image.
  std::string bytes;
  if (!sys::ReadRegularFile(path, bytes)) return;
  QImage loaded = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  // One 32-bit format for all bitmaps, because MapColor and MapUIColors read the scan lines as
  // QRgb values. Bytes that don't decode leave the image null.
  if (!loaded.isNull()) d->image = loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// QImage shares its pixels until one side writes, so the copy is cheap and later changes to either
// bitmap don't show in the other.
TBitmap::TBitmap(const TBitmap& other) : d(std::make_unique<TBitmapPrivate>(*other.d)) {}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this != &other) *d = *other.d;
  return *this;
}

TBitmap::~TBitmap() = default;

bool TBitmap::IsValid() const { return !d->image.isNull(); }
int TBitmap::Width() const { return d->image.isNull() ? 0 : d->image.width(); }
int TBitmap::Height() const { return d->image.isNull() ? 0 : d->image.height(); }

TColor TBitmap::GetPixel(int x, int y) const {
  // Black also stands for "no such pixel", so a caller who must tell the two apart has to check
  // the size first.
  if (d->image.isNull() || !d->image.rect().contains(x, y)) return TColor::Black;
  return FromQColor(d->image.pixelColor(x, y));
}

void TBitmap::SetPixel(int x, int y, const TColor& color) {
  if (d->image.isNull() || !d->image.rect().contains(x, y)) return;
  d->image.setPixelColor(x, y, ToQColor(color));
}

void TBitmap::MapColor(const TColor& from, const TColor& to) {
  if (d->image.isNull()) return;
  const QRgb source = ToQColor(from).rgb();
  const QRgb target = ToQColor(to).rgb();
  for (int y = 0; y < d->image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(d->image.scanLine(y));
    for (int x = 0; x < d->image.width(); ++x) {
      // In the premultiplied format only an opaque pixel holds its plain colour, so others are
      // left alone. The target from QColor::rgb() is opaque too and can be stored as it is.
      if (qAlpha(line[x]) == 255 && (line[x] & 0xFFFFFF) == (source & 0xFFFFFF)) line[x] = target;
    }
  }
}

void TBitmap::MapUIColors() {
  // Each pixel is mapped once: the targets may equal later sources.
  if (d->image.isNull()) return;
  const std::pair<QRgb, QRgb> maps[] = {
      {qRgb(0, 0, 0), ToQColor(GetSysColor(COLOR_BTNTEXT)).rgb()},
      {qRgb(128, 128, 128), ToQColor(GetSysColor(COLOR_BTNSHADOW)).rgb()},
      {qRgb(192, 192, 192), ToQColor(GetSysColor(COLOR_BTNFACE)).rgb()},
      {qRgb(255, 255, 255), ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)).rgb()},
  };
  for (int y = 0; y < d->image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(d->image.scanLine(y));
    for (int x = 0; x < d->image.width(); ++x) {
      if (qAlpha(line[x]) != 255) continue;
      for (const auto& [from, to] : maps) {
        if ((line[x] & 0xFFFFFF) == (from & 0xFFFFFF)) {
          line[x] = to;
          // Without this the new value would be compared with the later rows: black turned into a
          // button text of 192, 192, 192 would go on to become the button face colour.
          break;
        }
      }
    }
  }
}

// --- Cursors ---

namespace {

Qt::CursorShape ShapeOf(int systemId) {
  switch (systemId) {
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    // Qt names the diagonals by the slash they resemble: the line from top left to bottom right is
    // the backslash, SizeFDiagCursor.
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

TCursor::TCursor(int systemId) : d(std::make_unique<TCursorPrivate>()) {
  // Keeps the id as given, even when ShapeOf knows no shape for it and falls back to the arrow.
  d->systemId = systemId;
  d->cursor = QCursor(ShapeOf(systemId));
}

TCursor::TCursor(const void* module, unsigned resourceId) : d(std::make_unique<TCursorPrivate>()) {
  const std::string path = TModuleResources::LoadBitmapFile(module, resourceId);
  QPixmap pixmap;
  if (!path.empty() && pixmap.load(QString::fromStdString(path))) {
    // The hot spot is the middle of the picture, (16, 16) for one of 32 x 32.
    d->cursor = QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2);
    d->fromResource = true;
  } else {
    // Without a file or a readable picture the arrow stands in and fromResource stays false, which
    // is how a caller can tell.
    d->cursor = QCursor(Qt::ArrowCursor);
  }
}

TCursor::TCursor(const TCursor& other) : d(std::make_unique<TCursorPrivate>(*other.d)) {}

TCursor& TCursor::operator=(const TCursor& other) {
  if (this != &other) *d = *other.d;
  return *this;
}

TCursor::~TCursor() = default;

int TCursor::GetSystemId() const { return d->systemId; }
bool TCursor::IsFromResource() const { return d->fromResource; }

// --- Printers ---

TPrinterPrivate::TPrinterPrivate() : printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

QString TPrinterPrivate::TargetFile() const {
  if (outputFile.HasText()) return ToQString(outputFile);
  // A PDF printer that has no file name yet gives an empty text here, the same as a real printer;
  // NeedsOutputFile tells the two apart.
  if (printer->outputFormat() == QPrinter::PdfFormat) return printer->outputFileName();
  return QString();
}

namespace {

// The paper of the user's locale (LC_PAPER); A4 when it names none.
QPageSize LocalePageSize() {
  int width = 0;
  int height = 0;
  if (!sys::ReadLocalePaperSize(nullptr, width, height)) return QPageSize(QPageSize::A4);
  return QPageSize(QSizeF(width, height), QPageSize::Millimeter);
}

}  // namespace

TPrinter::TPrinter() : d(std::make_unique<TPrinterPrivate>()) {
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  // A system may have printers but no default one; the first in the list is taken then.
  if (info.isNull() && !QPrinterInfo::availablePrinters().isEmpty()) info = QPrinterInfo::availablePrinters().first();
  if (!info.isNull()) {
    d->printer->setPrinterName(info.printerName());
    return;
  }
  // No printer installed: the pages go to a PDF file, on the locale's paper.
  d->printer->setOutputFormat(QPrinter::PdfFormat);
  d->printer->setPageSize(LocalePageSize());
}

TPrinter::~TPrinter() = default;

CStringW TPrinter::GetDeviceName() const {
  // Output to a file counts before the printer's name, so a named printer also answers "PDF" while
  // its pages go to a file.
  if (!d->TargetFile().isEmpty() || d->printer->printerName().isEmpty()) return CStringW::FromAscii("PDF");
  return FromQString(d->printer->printerName());
}

CStringW TPrinter::GetDriverName() const {
  if (!d->TargetFile().isEmpty() || d->printer->printerName().isEmpty()) return CStringW();
  return FromQString(QPrinterInfo::printerInfo(d->printer->printerName()).makeAndModel());
}

// Answers where the pages go: the target file's path, nothing when there is neither file nor
// printer, else the location the printer's entry gives.
CStringW TPrinter::GetPortName() const {
  const QString target = d->TargetFile();
  if (!target.isEmpty()) return FromQString(target);
  if (d->printer->printerName().isEmpty()) return CStringW();
  return FromQString(QPrinterInfo::printerInfo(d->printer->printerName()).location());
}

bool TPrinter::NeedsOutputFile() const {
  // True when the pages would go to a PDF file that nobody has named yet, as after the constructor
  // found no printer. SetOutputFile with a path makes it false.
  return d->TargetFile().isEmpty() && (d->printer->outputFormat() == QPrinter::PdfFormat || d->printer->printerName().isEmpty());
}

bool TPrinter::ReadDefaultPrinterEntry(CStringW& entry) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  // Name, model and location joined by commas, the model and location coming from the same sources
  // as GetDriverName and GetPortName. When there is no default printer, entry is left as it was.
  entry = FromQString(info.printerName() + QLatin1Char(',') + info.makeAndModel() + QLatin1Char(',') + info.location());
  return true;
}

void TPrinter::SetOutputFile(const CStringWBase& path) {
  d->outputFile = path;
  if (path.HasText()) {
    // Set outright because Qt changes to PDF by itself only for a name ending in ".pdf"; any other
    // path would keep the printer's format.
    d->printer->setOutputFormat(QPrinter::PdfFormat);
    d->printer->setOutputFileName(ToQString(path));
  } else {
    d->printer->setOutputFileName(QString());
    d->printer->setOutputFormat(QPrinter::NativeFormat);
  }
}

CStringW TPrinter::GetOutputFile() const { return d->outputFile; }

void TPrinter::SetLandscape(bool landscape) {
  d->printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Read from the page layout rather than from a field of its own, so an orientation chosen in the
// print dialog counts as well.
bool TPrinter::IsLandscape() const { return d->printer->pageLayout().orientation() == QPageLayout::Landscape; }

bool TPrinter::Setup(TWindow* parent) {
  QWidget* owner = parent != nullptr ? static_cast<QWidget*>(parent->GetHandle()) : nullptr;
  // The dialog works on this object's own QPrinter, so what the user accepts there holds for the
  // later calls without being copied back.
  QPrintDialog dialog(d->printer.get(), owner);
  KeepInWorkArea(&dialog);
  return InNestedLoop(FromQString(dialog.windowTitle()), [&dialog] { return dialog.exec(); }) == QDialog::Accepted;
}

}  // namespace OWL
