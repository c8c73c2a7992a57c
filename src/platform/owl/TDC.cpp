// Device contexts over QPainter.
#include "platform/owl/TDC.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPaintDevice>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QTextItem>
#include <QScreen>

#include <cmath>
#include <string>
#include <vector>

#include "platform/owl/GdiObjects_p.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/TWindow_p.h"
#include "platform/sys/FileWriteDoor.h"

namespace OWL {

namespace {

// The clip methods answer with these codes and keep 0 for a context without painter, so an empty
// clip (1) can be told from a failure.
constexpr int kNullRegion = 1;
constexpr int kSimpleRegion = 2;
constexpr int kComplexRegion = 3;

// TRect's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself. FromQRect therefore adds the width to the left edge: left 10 and right 20 become a QRect
// of width 10 whose right() is 19, and come back as 20.
QRect ToQRect(const TRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
TRect FromQRect(const QRect& r) { return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

// Cutting a strip off one side of a rectangle leaves one rectangle (simple); cutting a hole in its
// middle leaves several (complex).
int RegionKind(const QRegion& region) {
  if (region.isEmpty()) return kNullRegion;
  return region.rectCount() == 1 ? kSimpleRegion : kComplexRegion;
}

// A negative count, or one beyond the end, takes the whole text; 0 gives an empty one.
QString Prefix(const CStringWBase& text, int count) {
  QString s = ToQString(text);
  if (count >= 0 && count < s.size()) s.truncate(count);
  return s;
}

}  // namespace

// --- TDCPrivate ---

TDCPrivate::~TDCPrivate() { End(); }

// Sets both image and device: the image is what GetPixel, InvertRect and a blit from this context
// need. The image is not owned and must outlive the painter. If the painter cannot begin, painter
// stays null after End() and drawing answers false, but the pixels can still be read.
void TDCPrivate::BeginOnImage(QImage* target) {
  End();
  image = target;
  device = target;
  ownedPainter = std::make_unique<QPainter>();
  if (ownedPainter->begin(target)) painter = ownedPainter.get();
  else ownedPainter.reset();
}

// For targets that are not images: image is not set here, so pixel reads and inversion have
// nothing to work on. The caller keeps ownership of the target.
void TDCPrivate::BeginOnDevice(QPaintDevice* target) {
  End();
  device = target;
  ownedPainter = std::make_unique<QPainter>();
  if (ownedPainter->begin(target)) painter = ownedPainter.get();
  else ownedPainter.reset();
}

// Leaves device and image as they are, so measuring goes on working after drawing has stopped; a
// caller whose target goes away must clear them itself, as TMemoryDC::RestoreBitmap and
// ~TTextCheckDC do. A second call changes nothing.
void TDCPrivate::End() {
  if (ownedPainter) {
    if (ownedPainter->isActive()) ownedPainter->end();
    ownedPainter.reset();
  }
  painter = nullptr;
}

// Gives a device even when nothing can be drawn on, so that text can be measured without a
// painter. The cast is needed because the fallback image is a member and this method is const.
QPaintDevice* TDCPrivate::Device() const {
  if (device != nullptr) return device;
  return const_cast<QImage*>(&fallback);
}

QFont TDCPrivate::CurrentFont() const {
  if (state.font) return state.font->D()->font;
  QFont font = QGuiApplication::font();
  return font;
}

// Measured against the target device, since a font sized in points covers more pixels on a printer
// than on the screen.
QFontMetrics TDCPrivate::Metrics() const { return QFontMetrics(CurrentFont(), Device()); }

QPen TDCPrivate::CurrentPen() const {
  const TPen& pen = state.pen;
  if (pen.GetStyle() == PS_NULL) return QPen(Qt::NoPen);
  QPen q(ToQColor(pen.GetColor()));
  // Width 0 is Qt's cosmetic pen: one pixel wide whatever the painter's transformation.
  q.setWidth(pen.GetWidth() <= 1 ? 0 : pen.GetWidth());
  switch (pen.GetStyle()) {
    case PS_DASH: q.setStyle(Qt::DashLine); break;
    case PS_DOT: q.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: q.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: q.setStyle(Qt::DashDotDotLine); break;
    // PS_SOLID and PS_INSIDEFRAME end up here, as does a style not listed above.
    default: q.setStyle(Qt::SolidLine);
  }
  q.setCapStyle(pen.GetWidth() <= 1 ? Qt::FlatCap : Qt::RoundCap);
  q.setJoinStyle(Qt::MiterJoin);
  return q;
}

QBrush TDCPrivate::CurrentBrush() const {
  if (state.brush.IsNull()) return QBrush(Qt::NoBrush);
  return QBrush(ToQColor(state.brush.GetColor()));
}

// Replaces the painter's clip and remembers the region, so that SelectClipRgn can go back to it.
// Without a painter it is just remembered.
void TDCPrivate::SetBaseClip(const QRegion& region) {
  hasBaseClip = true;
  baseClip = region;
  if (painter != nullptr) painter->setClipRegion(region);
}

// --- TDC ---

TDC::TDC(std::unique_ptr<TDCPrivate> impl) : d(std::move(impl)) {
  // Device() hands out the fallback when there is no device, and a null image would be of no use
  // for measuring. One pixel is enough, as it is there for its resolution.
  if (d->device == nullptr && d->fallback.isNull()) d->fallback = MakeSurfaceImage(1, 1);
}

TDC::~TDC() = default;

// A context that is not valid can still measure text and keep its state; the drawing methods
// answer false.
bool TDC::IsValid() const { return d->painter != nullptr; }

// Selecting just records the object in the state; the drawing methods hand it to the painter when
// they need it. That is why it also works without a painter and is covered by SaveDC.
void TDC::SelectObject(const TFont& font) { d->state.font = font; }
void TDC::SelectObject(const TPen& pen) { d->state.pen = pen; }
void TDC::SelectObject(const TBrush& brush) { d->state.brush = brush; }
// An empty font makes CurrentFont use the application's font.
void TDC::RestoreFont() { d->state.font.reset(); }
void TDC::RestorePen() { d->state.pen = TPen(TColor::Black); }
void TDC::RestoreBrush() { d->state.brush = TBrush(TColor::White); }

void TDC::RestoreObjects() {
  RestoreFont();
  RestorePen();
  RestoreBrush();
}

// Saves in two places: the state here, and the painter's own settings, above all the clip, in the
// painter. The result is the number of saved entries, so the first call answers 1, the level
// RestoreDC takes.
int TDC::SaveDC() {
  d->saved.push_back(d->state);
  if (d->painter != nullptr) d->painter->save();
  return static_cast<int>(d->saved.size());
}

// A positive level names a SaveDC result, a negative one counts back from the newest. With three
// entries saved, -1 gives target 2 and undoes one; 1 gives target 0 and undoes all three. Level 0,
// 4 or -4 is out of range and changes nothing.
bool TDC::RestoreDC(int savedLevel) {
  const int count = static_cast<int>(d->saved.size());
  int target = savedLevel < 0 ? count + savedLevel : savedLevel - 1;  // entries to keep
  if (target < 0 || target >= count) return false;
  // Each entry popped goes with one painter restore, which keeps the two stacks in step. The last
  // one popped decides the final state.
  while (static_cast<int>(d->saved.size()) > target) {
    d->state = d->saved.back();
    d->saved.pop_back();
    if (d->painter != nullptr) d->painter->restore();
  }
  return true;
}

TColor TDC::SetTextColor(const TColor& color) {
  const TColor previous = d->state.textColor;
  d->state.textColor = color;
  return previous;
}

TColor TDC::GetTextColor() const { return d->state.textColor; }

TColor TDC::SetBkColor(const TColor& color) {
  const TColor previous = d->state.bkColor;
  d->state.bkColor = color;
  return previous;
}

TColor TDC::GetBkColor() const { return d->state.bkColor; }

// An unknown mode is ignored; the answer is the mode before the call either way.
int TDC::SetBkMode(int mode) {
  const int previous = d->state.bkMode;
  if (mode == TRANSPARENT || mode == OPAQUE) d->state.bkMode = mode;
  return previous;
}

int TDC::GetBkMode() const { return d->state.bkMode; }

// The flags are kept as given and take effect in ExtTextOut; DrawText goes by its format argument
// instead.
unsigned TDC::SetTextAlign(unsigned flags) {
  const unsigned previous = d->state.textAlign;
  d->state.textAlign = flags;
  return previous;
}

unsigned TDC::GetTextAlign() const { return d->state.textAlign; }

// --- Text ---

bool TDC::TextOut(int x, int y, const CStringWBase& text, int count) {
  return ExtTextOut(x, y, 0, nullptr, text, count);
}

// Works out the top left corner of the text from the reference point and the alignment, moves the
// current position if asked, then paints in the order background, clip, text. With TA_UPDATECP the
// position moves even when there is no painter and the answer is false.
bool TDC::ExtTextOut(int x, int y, unsigned options, const TRect* rect, const CStringWBase& text, int count) {
  const QString s = Prefix(text, count);
  const QFontMetrics metrics = d->Metrics();
  const unsigned align = d->state.textAlign;
  // The width (a second layout of the text) only where it places or fills.
  const bool opaqueBox = d->state.bkMode == OPAQUE && !(rect != nullptr && (options & ETO_OPAQUE));
  const int width = (align & (TA_UPDATECP | TA_RIGHT)) != 0 || opaqueBox ? metrics.horizontalAdvance(s) : 0;
  // The current position takes the place of the x and y passed in.
  if (align & TA_UPDATECP) {
    x = d->state.position.x;
    y = d->state.position.y;
  }
  int left = x;
  // TA_CENTER contains the bit of TA_RIGHT, so it has to be compared whole and tested first. With
  // x 100 and width 40, centred text starts at 80 and right-aligned text at 60.
  if ((align & TA_CENTER) == TA_CENTER) left = x - width / 2;
  else if (align & TA_RIGHT) left = x - width;
  int top = y;
  // TA_BASELINE likewise contains the bit of TA_BOTTOM. With y 50, ascent 12 and height 15, the
  // top is 38 for the baseline and 35 for the bottom.
  if ((align & TA_BASELINE) == TA_BASELINE) top = y - metrics.ascent();
  else if (align & TA_BOTTOM) top = y - metrics.height();
  // The next text continues where this one ended: at its right end for left alignment, at its left
  // end for right alignment. Centred text leaves x where it was.
  if (align & TA_UPDATECP) {
    if ((align & TA_CENTER) == TA_CENTER) {
    } else if (align & TA_RIGHT) {
      d->state.position.x = left;
    } else {
      d->state.position.x = left + width;
    }
  }
  QPainter* p = d->painter;
  if (p == nullptr) return false;
  p->save();
  // Filled before the clip is narrowed, and in either background mode: ETO_OPAQUE alone decides.
  if (rect != nullptr && (options & ETO_OPAQUE)) p->fillRect(ToQRect(*rect), ToQColor(d->state.bkColor));
  if (rect != nullptr && (options & ETO_CLIPPED)) p->setClipRect(ToQRect(*rect), Qt::IntersectClip);
  // In OPAQUE mode just the box behind the text is filled. When ETO_OPAQUE has filled the
  // rectangle this is left out, so text reaching beyond that rectangle gets no background there.
  if (opaqueBox) {
    p->fillRect(QRect(left, top, width, metrics.height()), ToQColor(d->state.bkColor));
  }
  p->setFont(d->CurrentFont());
  p->setPen(ToQColor(d->state.textColor));
  const int escapement = d->state.font ? d->state.font->GetEscapement() : 0;
  if (escapement != 0) {
    // The escapement counts tenths of a degree counterclockwise, while QPainter turns clockwise:
    // 900 becomes rotate(-90). Moving the origin to (x, y) first makes the text turn about its
    // reference point, which is why the offsets below are relative to it.
    p->translate(x, y);
    p->rotate(-escapement / 10.0);
    p->drawText(QPoint(left - x, top - y + metrics.ascent()), s);
  } else {
    // drawText takes the baseline, hence the ascent added to the top.
    p->drawText(QPoint(left, top + metrics.ascent()), s);
  }
  p->restore();
  return true;
}

// Translates the DT_ flags to Qt's, measures the text, and then either writes the size into rect
// (DT_CALCRECT) or draws. The answer is the text height in both cases, also without a painter.
// Without DT_CALCRECT the rectangle is not changed.
int TDC::DrawText(const CStringWBase& text, int count, TRect& rect, unsigned format) {
  QString s = Prefix(text, count);
  const QFontMetrics metrics = d->Metrics();
  int flags = 0;
  if (format & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    // Vertical placement counts for single lines alone; text of several lines starts at the top.
    if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
    else flags |= Qt::AlignTop;
    // A line feed would still break the line in Qt, so it becomes a space.
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.remove(QLatin1Char('\r'));
  } else {
    flags |= Qt::AlignTop;
    // Leaves the line feed of a CR LF pair as the one line break.
    s.remove(QLatin1Char('\r'));
  }
  if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  // Without DT_NOPREFIX an & is not shown but underlines the character after it, and it is
  // measured that way too.
  if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
  if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
  QRect box = ToQRect(rect);
  // Skipped with DT_CALCRECT, where the width is a result and not yet a limit to shorten to.
  if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) && !(format & DT_CALCRECT)) {
    const Qt::TextElideMode mode = (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
    QStringList lines = s.split(QLatin1Char('\n'));
    // Each line is shortened on its own, so one long line does not cost the others their ends. A
    // rectangle with negative width counts as width 0.
    for (QString& line : lines) line = metrics.elidedText(line, mode, std::max(box.width(), 0));
    s = lines.join(QLatin1Char('\n'));
  }
  // For DT_CALCRECT the height starts at 0 and clipping is off, so the result is as tall as the
  // text needs; the width still serves as the limit for word wrap.
  const QRect bounds = metrics.boundingRect(QRect(box.left(), box.top(), std::max(box.width(), 0),
                                                  (format & DT_CALCRECT) ? 0 : std::max(box.height(), 0)),
                                            flags | ((format & DT_CALCRECT) ? Qt::TextDontClip : 0), s);
  if (format & DT_CALCRECT) {
    // With word wrap the width is given and the height is sought: a rectangle from 10 to 110 whose
    // text wraps to two lines of 15 keeps its right edge and gets a bottom 30 below its top.
    // Otherwise both edges follow the text.
    if (format & DT_WORDBREAK) {
      rect.bottom = rect.top + bounds.height();
    } else {
      rect.right = rect.left + bounds.width();
      rect.bottom = rect.top + bounds.height();
    }
    return bounds.height();
  }
  QPainter* p = d->painter;
  if (p == nullptr) return bounds.height();
  p->save();
  if (d->state.bkMode == OPAQUE) {
    // Keeps the background inside the rectangle, as the text is, unless DT_NOCLIP lets both run
    // over.
    const QRect filled = (format & DT_NOCLIP) ? bounds : bounds.intersected(box);
    p->fillRect(filled, ToQColor(d->state.bkColor));
  }
  p->setFont(d->CurrentFont());
  p->setPen(ToQColor(d->state.textColor));
  p->drawText(box, flags, s);
  p->restore();
  return bounds.height();
}

// The width is the advance, where a following text would start, and the height is the font's, so
// an empty text has width 0 but full height. No painter is needed.
TSize TDC::GetTextExtent(const CStringWBase& text, int count) const {
  const QFontMetrics metrics = d->Metrics();
  return TSize(metrics.horizontalAdvance(Prefix(text, count)), metrics.height());
}

bool TDC::GetTextMetrics(TTextMetrics& m) const {
  const QFont font = d->CurrentFont();
  const QFontMetrics metrics(font, d->Device());
  m.tmHeight = metrics.height();
  m.tmAscent = metrics.ascent();
  m.tmDescent = metrics.descent();
  int em = font.pixelSize();
  // pixelSize() is -1 for a font sized in points, so the size is converted at the device's
  // resolution: 12 points at 96 dpi give 16 pixels.
  if (em <= 0) em = qRound(font.pointSizeF() * d->Device()->logicalDpiY() / 72.0);
  // The part of the line height beyond the em size: height 19 with em 16 gives 3. Fonts lower than
  // their em size give 0, not a negative value.
  m.tmInternalLeading = std::max(0, m.tmHeight - em);
  m.tmExternalLeading = std::max(0, metrics.leading());
  m.tmAveCharWidth = metrics.averageCharWidth();
  m.tmMaxCharWidth = metrics.maxWidth();
  m.tmWeight = font.weight();
  m.tmItalic = font.italic();
  return true;
}

// --- Lines and shapes ---

TPoint TDC::MoveTo(int x, int y) {
  // The position is part of the state, shared by LineTo and text with TA_UPDATECP, and is saved
  // and restored with SaveDC and RestoreDC.
  const TPoint previous = d->state.position;
  d->state.position = TPoint(x, y);
  return previous;
}

TPoint TDC::GetCurrentPosition() const { return d->state.position; }

// The position moves to the end even without a painter, so a chain of lines stays consistent. A
// line of no length draws nothing and counts as success.
bool TDC::LineTo(int x, int y) {
  const TPoint from = d->state.position;
  d->state.position = TPoint(x, y);
  QPainter* p = d->painter;
  if (p == nullptr) return false;
  if (from == TPoint(x, y)) return true;
  // A one-pixel pen with flat caps leaves out the end point, as the desktop does.
  const QPoint end(x, y);
  p->save();
  p->setPen(d->CurrentPen());
  p->drawLine(QPoint(from.x, from.y), end);
  p->restore();
  return true;
}

bool TDC::RoundRect(const TRect& rect, int cornerWidth, int cornerHeight) {
  QPainter* p = d->painter;
  if (p == nullptr || rect.IsEmpty()) return false;
  // Without a corner in both directions there is nothing to round, and Rectangle gives exact
  // edges.
  if (cornerWidth <= 0 || cornerHeight <= 0) return Rectangle(rect);
  p->save();
  p->setRenderHint(QPainter::Antialiasing, false);
  const QRect r = ToQRect(rect);
  const bool outline = d->state.pen.GetStyle() != PS_NULL;
  if (outline) {
    // Built here and not taken from CurrentPen: the outline is solid whatever the dash style, and
    // at least one pixel wide.
    QPen pen(ToQColor(d->state.pen.GetColor()));
    pen.setWidth(std::max(1, d->state.pen.GetWidth()));
    p->setPen(pen);
  } else {
    p->setPen(Qt::NoPen);
  }
  p->setBrush(d->state.brush.IsNull() ? QBrush(Qt::NoBrush) : d->CurrentBrush());
  // The outline inside the rectangle, as Rectangle draws it.
  const QRectF inner(r.left() + 0.5, r.top() + 0.5, r.width() - 1.0, r.height() - 1.0);
  // The corner sizes are whole widths and heights, while Qt takes radii: 10 becomes 5. Without an
  // outline the shape fills the full rectangle.
  p->drawRoundedRect(outline ? inner : QRectF(r), cornerWidth / 2.0, cornerHeight / 2.0);
  p->restore();
  return true;
}

// Fills the whole rectangle first and paints the outline over it. Solid outlines are four filled
// bars inside the rectangle, which avoids the rounding of a stroked line; dashed ones need a real
// pen. An empty rectangle answers false, unlike in FillRect.
bool TDC::Rectangle(const TRect& rect) {
  QPainter* p = d->painter;
  if (p == nullptr || rect.IsEmpty()) return false;
  p->save();
  if (d->state.pen.GetStyle() == PS_NULL) {
    if (!d->state.brush.IsNull()) p->fillRect(ToQRect(rect), d->CurrentBrush());
  } else {
    const int w = std::max(1, d->state.pen.GetWidth());
    if (!d->state.brush.IsNull()) p->fillRect(ToQRect(rect), d->CurrentBrush());
    const QColor color = ToQColor(d->state.pen.GetColor());
    if (d->state.pen.GetStyle() == PS_SOLID || d->state.pen.GetStyle() == PS_INSIDEFRAME) {
      const QRect r = ToQRect(rect);
      p->fillRect(QRect(r.left(), r.top(), r.width(), std::min(w, r.height())), color);
      // bottom() is the last row inside, hence the + 1: with rows 0 to 9 and a width of 2 the bar
      // starts at row 8.
      p->fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), std::min(w, r.height())), color);
      p->fillRect(QRect(r.left(), r.top(), std::min(w, r.width()), r.height()), color);
      p->fillRect(QRect(r.right() - w + 1, r.top(), std::min(w, r.width()), r.height()), color);
    } else {
      p->setPen(d->CurrentPen());
      p->setBrush(Qt::NoBrush);
      // A one-pixel outline covers one column and row more than the size given to drawRect, so 9
      // is passed to cover 10.
      p->drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
    }
  }
  p->restore();
  return true;
}

bool TDC::Ellipse(const TRect& rect) {
  QPainter* p = d->painter;
  if (p == nullptr || rect.IsEmpty()) return false;
  p->save();
  p->setPen(d->CurrentPen());
  p->setBrush(d->CurrentBrush());
  // One less in each direction for the same reason as in Rectangle: the outline adds the last
  // column and row.
  p->drawEllipse(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
  p->restore();
  return true;
}

// A null brush or an empty rectangle means there is nothing to fill and counts as success; just a
// missing painter answers false.
bool TDC::FillRect(const TRect& rect, const TBrush& brush) {
  QPainter* p = d->painter;
  if (p == nullptr) return false;
  if (brush.IsNull() || rect.IsEmpty()) return true;
  p->fillRect(ToQRect(rect), ToQColor(brush.GetColor()));
  return true;
}

bool TDC::FillSolidRect(const TRect& rect, const TColor& color) { return FillRect(rect, TBrush(color)); }

// The frame is one pixel wide, lies inside the rectangle and takes its colour from the brush; the
// selected pen plays no part.
bool TDC::FrameRect(const TRect& rect, const TBrush& brush) {
  QPainter* p = d->painter;
  if (p == nullptr) return false;
  if (brush.IsNull() || rect.IsEmpty()) return true;
  const QRect r = ToQRect(rect);
  const QColor color = ToQColor(brush.GetColor());
  p->fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
  p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
  p->fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
  p->fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
  return true;
}

// Needs an image target, where the raster operation can work on the pixels already there. It
// inverts the destination and ignores the source colour, so the white merely marks the area.
bool TDC::InvertRect(const TRect& rect) {
  QPainter* p = d->painter;
  if (p == nullptr || d->image == nullptr) return false;
  p->save();
  p->setCompositionMode(QPainter::RasterOp_NotDestination);
  p->fillRect(ToQRect(rect), Qt::white);
  p->restore();
  return true;
}

// Draws up to two one-pixel rings, the outer one first, and shrinks the rectangle after each so
// that the next lies inside it.
bool TDC::DrawEdge(const TRect& rect, unsigned edge, unsigned flags) {
  QPainter* p = d->painter;
  if (p == nullptr || rect.IsEmpty()) return false;
  // Outer ring then inner ring: (top-left colour, bottom-right colour).
  struct Ring {
    // The first two fields are BDR_ bits tested against the edge argument; the others are indices
    // for GetSysColor.
    unsigned raised;
    unsigned sunken;
    int raisedTopLeft, raisedBottomRight, sunkenTopLeft, sunkenBottomRight;
  };
  const Ring rings[] = {
      {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT},
      {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_3DHIGHLIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
  };
  QRect r = ToQRect(rect);
  for (const Ring& ring : rings) {
    // -1 stands for a ring that was not asked for, as the colour indices are not negative.
    int topLeft = -1;
    int bottomRight = -1;
    // If both bits of a ring are set, raised wins.
    if (edge & ring.raised) {
      topLeft = ring.raisedTopLeft;
      bottomRight = ring.raisedBottomRight;
    } else if (edge & ring.sunken) {
      topLeft = ring.sunkenTopLeft;
      bottomRight = ring.sunkenBottomRight;
    }
    // A ring that is left out does not shrink the rectangle, so an inner ring alone lies at its
    // very border.
    if (topLeft < 0) continue;
    const QColor tl = ToQColor(GetSysColor(topLeft));
    const QColor br = ToQColor(GetSysColor(bottomRight));
    if (flags & BF_TOP) p->fillRect(QRect(r.left(), r.top(), r.width(), 1), tl);
    if (flags & BF_LEFT) p->fillRect(QRect(r.left(), r.top(), 1, r.height()), tl);
    // Painted after top and left, so the corners at the bottom left and top right get the
    // bottom-right colour.
    if (flags & BF_BOTTOM) p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), br);
    if (flags & BF_RIGHT) p->fillRect(QRect(r.right(), r.top(), 1, r.height()), br);
    // Moves in just on the sides that were drawn; on the others the inner ring reaches the same
    // border as the outer one.
    r.adjust((flags & BF_LEFT) ? 1 : 0, (flags & BF_TOP) ? 1 : 0, (flags & BF_RIGHT) ? -1 : 0,
             (flags & BF_BOTTOM) ? -1 : 0);
    // A rectangle two pixels wide with left and right drawn is used up after the first ring.
    if (r.isEmpty()) break;
  }
  return true;
}

// Goes through the painter, so the clip applies. The answer is success, not the colour set.
bool TDC::SetPixel(int x, int y, const TColor& color) {
  if (d->painter == nullptr) return false;
  d->painter->fillRect(QRect(x, y, 1, 1), ToQColor(color));
  return true;
}

// Reads the image directly, past the painter and its clip. A point outside, or a context without
// image, gives black, which cannot be told from a black pixel.
TColor TDC::GetPixel(int x, int y) const {
  if (d->image == nullptr || !d->image->rect().contains(x, y)) return TColor::Black;
  return FromQColor(d->image->pixelColor(x, y));
}

// --- Clipping ---

namespace {

// A painter without clipping has no clip region to ask for, so the whole device area stands for
// it.
QRegion CurrentClip(const TDCPrivate& d) {
  if (d.painter != nullptr && d.painter->hasClipping()) return d.painter->clipRegion();
  const QPaintDevice* device = d.Device();
  return QRegion(0, 0, device->width(), device->height());
}

}  // namespace

// Can only narrow the clip; SelectClipRgn widens it again. The new region is worked out here, so
// it replaces the painter's clip.
int TDC::IntersectClipRect(const TRect& rect) {
  if (d->painter == nullptr) return 0;
  const QRegion region = CurrentClip(*d).intersected(ToQRect(rect));
  d->painter->setClipRegion(region);
  return RegionKind(region);
}

int TDC::ExcludeClipRect(const TRect& rect) {
  if (d->painter == nullptr) return 0;
  const QRegion region = CurrentClip(*d).subtracted(ToQRect(rect));
  d->painter->setClipRegion(region);
  return RegionKind(region);
}

// Starts anew from the base clip, or the whole device if there is none, and not from the current
// clip. The result therefore stays within the base clip, and a null rectangle brings it back in
// full.
int TDC::SelectClipRgn(const TRect* rect) {
  if (d->painter == nullptr) return 0;
  const QPaintDevice* device = d->Device();
  QRegion region = d->hasBaseClip ? d->baseClip : QRegion(0, 0, device->width(), device->height());
  if (rect != nullptr) region = region.intersected(ToQRect(*rect));
  d->painter->setClipRegion(region);
  return RegionKind(region);
}

// The smallest rectangle around the clip; for a complex region it also covers parts that are
// clipped away.
TRect TDC::GetClipBox() const { return FromQRect(CurrentClip(*d).boundingRect()); }

// --- Bitmaps ---

bool TDC::BitBlt(int x, int y, int width, int height, const TDC& source, int sourceX, int sourceY, uint32_t rop) {
  return StretchBlt(x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

bool TDC::StretchBlt(int x, int y, int width, int height, const TDC& source, int sourceX, int sourceY,
                     int sourceWidth, int sourceHeight, uint32_t rop) {
  QPainter* p = d->painter;
  if (p == nullptr) return false;
  const QRect target(x, y, width, height);
  // Comes before the look at the source, because inverting needs none.
  if (rop == DSTINVERT) return InvertRect(FromQRect(target));
  const QImage* image = source.d->image;
  if (image == nullptr) return false;
  // A copy: the source may be this context's own surface.
  const QImage part = image->copy(QRect(sourceX, sourceY, sourceWidth, sourceHeight));
  p->save();
  switch (rop) {
    case SRCAND: p->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case SRCPAINT: p->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case SRCINVERT: p->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    // SRCCOPY and codes not listed copy: the source replaces the target, its alpha included, and
    // is not blended with it.
    default: p->setCompositionMode(QPainter::CompositionMode_Source);
  }
  // Scaling happens here, when the part and the target differ in size.
  p->drawImage(target, part);
  p->restore();
  return true;
}

// Uses the painter's normal mode, so transparent pixels let the target show through, unlike the
// plain copy in StretchBlt.
bool TDC::DrawBitmap(int x, int y, const TBitmap& bitmap) {
  QPainter* p = d->painter;
  if (p == nullptr || !bitmap.IsValid()) return false;
  p->drawImage(QPoint(x, y), bitmap.D()->image);
  return true;
}

// --- Device ---

int TDC::GetDeviceCaps(int index) const {
  const QPaintDevice* device = d->Device();
  switch (index) {
    // A printer answers with the resolution it is set to.
    case LOGPIXELSX: return d->printer != nullptr ? d->printer->resolution() : device->logicalDpiX();
    case LOGPIXELSY: return d->printer != nullptr ? d->printer->resolution() : device->logicalDpiY();
    case HORZRES:
      // A screen context has a one-pixel fallback as its device, whose size says nothing about the
      // screen.
      if (d->isScreen) return GetSystemMetrics(SM_CXSCREEN);
      return device->width();
    case VERTRES:
      if (d->isScreen) return GetSystemMetrics(SM_CYSCREEN);
      return device->height();
    case HORZSIZE: return device->widthMM();
    case VERTSIZE: return device->heightMM();
    case BITSPIXEL: return d->printer != nullptr ? 24 : device->depth();
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case PHYSICALWIDTH:
      if (d->printer == nullptr) return 0;
      // The physical sizes are those of the whole sheet in printer dots, and the offsets below are
      // where the page area starts on it: a left margin of a quarter inch at 600 dpi gives 150.
      // Without a printer they are 0.
      return d->printer->paperRect(QPrinter::DevicePixel).toRect().width();
    case PHYSICALHEIGHT:
      if (d->printer == nullptr) return 0;
      return d->printer->paperRect(QPrinter::DevicePixel).toRect().height();
    case PHYSICALOFFSETX:
      if (d->printer == nullptr) return 0;
      return d->printer->pageRect(QPrinter::DevicePixel).toRect().left();
    case PHYSICALOFFSETY:
      if (d->printer == nullptr) return 0;
      return d->printer->pageRect(QPrinter::DevicePixel).toRect().top();
    default: return 0;
  }
}

// --- Kinds ---

namespace {

// A window that paints itself is drawn through its stored surface. Other windows, and those
// without a widget yet, get no painter: the context is then not valid but still measures text.
std::unique_ptr<TDCPrivate> ClientPrivate(TWindow& window) {
  auto impl = std::make_unique<TDCPrivate>();
  TWindowPrivate* w = TWindowPrivate::Of(&window);
  impl->window = &window;
  if (w != nullptr && w->paintsItself && w->widget) {
    impl->BeginOnImage(&w->Surface());
  } else {
    impl->fallback = MakeSurfaceImage(1, 1);
  }
  return impl;
}

}  // namespace

TPaintDC::TPaintDC(std::unique_ptr<TDCPrivate> impl) : TDC(std::move(impl)) {}

TClientDC::TClientDC(TWindow& window) : TDC(ClientPrivate(window)) {}

// The painter lets go of the surface first; then update() asks for a repaint, which brings the
// drawing to the screen. The window is held by plain pointer and must outlive the context.
TClientDC::~TClientDC() {
  D()->End();
  TWindowPrivate* w = D()->window != nullptr ? TWindowPrivate::Of(D()->window) : nullptr;
  if (w != nullptr && w->widget) w->ClientWidget()->update();
}

TMemoryDC::TMemoryDC(TBitmap& bitmap) : TDC(std::make_unique<TDCPrivate>()) { SelectObject(bitmap); }

// The argument merely selects this constructor. As with the one below, drawing fails until a
// bitmap is selected.
TMemoryDC::TMemoryDC(const TDC& compatible) : TDC(std::make_unique<TDCPrivate>()) { (void)compatible; }

TMemoryDC::TMemoryDC() : TDC(std::make_unique<TDCPrivate>()) {}

// Draws straight into the bitmap's own image, so the bitmap must stay alive while it is selected.
// Qt allows one painter per image at a time: a second context on the same bitmap gets none. An
// invalid bitmap takes the current one out.
void TMemoryDC::SelectObject(TBitmap& bitmap) {
  if (!bitmap.IsValid()) {
    RestoreBitmap();
    return;
  }
  D()->BeginOnImage(&bitmap.D()->image);
}

// End() keeps image and device, so they are cleared here; otherwise GetPixel and text measuring
// would still reach into the bitmap.
void TMemoryDC::RestoreBitmap() {
  D()->End();
  D()->image = nullptr;
  D()->device = nullptr;
}

namespace {

// The engine of a surface that draws nothing: it notes the texts that reach
// it with their characters, those the toolkit shaped itself (a glyph run
// reaches an engine of this kind as glyphs without characters).
class TextCheckEngine : public QPaintEngine {
 public:
  // Claiming every feature makes QPainter pass its calls on as they are, without first replacing
  // them by simpler ones.
  TextCheckEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  // Notes each text with its place in device coordinates: the baseline, the left and right limits
  // of the clip, and the edges of its characters, from which a caller can tell whether a text is
  // cut off.
  void drawTextItem(const QPointF& point, const QTextItem& textItem) override {
    const QString text = textItem.text();
    if (text.isEmpty()) return;
    texts.push_back(FromQString(text));
    const QTransform transform = painter()->deviceTransform();
    const QPointF at = transform.map(point);
    QRectF clip(0, 0, painter()->device()->width(), painter()->device()->height());
    // The clip is in the painter's coordinates and is mapped like the text before it narrows the
    // surface area.
    if (painter()->hasClipping()) clip &= transform.mapRect(painter()->clipBoundingRect());
    TTextCheckDC::DrawnText drawn{FromQString(text), {}, at.y(), clip.left(), clip.right()};
    const QFontMetricsF metrics(textItem.font());
    // One edge more than characters: "ab" gives the start, the end of a and the end of b.
    // Measuring whole prefixes takes in the kerning between characters.
    for (qsizetype i = 0; i <= text.size(); ++i) drawn.edges.push_back(at.x() + metrics.horizontalAdvance(text.left(i)));
    drawnTexts.push_back(std::move(drawn));
  }
  Type type() const override { return QPaintEngine::User; }

  // Both lists grow together, so the same index means the same text.
  std::vector<CStringW> texts;
  std::vector<TTextCheckDC::DrawnText> drawnTexts;
};

class TextCheckSurface : public QPaintDevice {
 public:
  // A resolution of 0 or less becomes 96, which also keeps the divisions in metric() from dividing
  // by zero.
  TextCheckSurface(int width, int height, int dpiX, int dpiY)
      : m_width(width), m_height(height), m_dpiX(dpiX > 0 ? dpiX : 96), m_dpiY(dpiY > 0 ? dpiY : 96) {}
  QPaintEngine* paintEngine() const override { return &m_engine; }
  const std::vector<CStringW>& Texts() const { return m_engine.texts; }
  const std::vector<TTextCheckDC::DrawnText>& DrawnTexts() const { return m_engine.drawnTexts; }

 protected:
  // QPaintDevice answers its size and resolution questions through this method, so the numbers
  // given to the constructor decide the layout of the text.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return m_width;
      case PdmHeight: return m_height;
      // 25.4 millimetres to the inch: 960 pixels at 96 dpi are 254 mm.
      case PdmWidthMM: return int(m_width * 25.4 / m_dpiX);
      case PdmHeightMM: return int(m_height * 25.4 / m_dpiY);
      case PdmNumColors: return 0x7fffffff;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmPhysicalDpiX: return m_dpiX;
      case PdmDpiY:
      case PdmPhysicalDpiY: return m_dpiY;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  int m_width, m_height, m_dpiX, m_dpiY;
  // Mutable because paintEngine() is const but must hand out an engine that can be changed.
  mutable TextCheckEngine m_engine;
};

}  // namespace

TTextCheckDC::TTextCheckDC(int width, int height, int dpiX, int dpiY) : TDC(std::make_unique<TDCPrivate>()) {
  // TDCPrivate does not own its device, so the destructor deletes the surface.
  auto* surface = new TextCheckSurface(width, height, dpiX, dpiY);
  D()->BeginOnDevice(surface);
}

// The order matters: the painter has to end before its device is destroyed, and the pointer is
// cleared so that the base class finds no dangling device. The cast holds because the constructor
// puts nothing but a TextCheckSurface there.
TTextCheckDC::~TTextCheckDC() {
  QPaintDevice* surface = D()->device;
  D()->End();
  D()->device = nullptr;
  delete static_cast<TextCheckSurface*>(surface);
}

// A copy of what has been noted so far; it can be asked for between drawing calls.
std::vector<CStringW> TTextCheckDC::GetToolkitTexts() const {
  const auto* surface = static_cast<const TextCheckSurface*>(D()->device);
  return surface != nullptr ? surface->Texts() : std::vector<CStringW>();
}

std::vector<TTextCheckDC::DrawnText> TTextCheckDC::GetDrawnTexts() const {
  const auto* surface = static_cast<const TextCheckSurface*>(D()->device);
  return surface != nullptr ? surface->DrawnTexts() : std::vector<DrawnText>();
}

namespace {

// Has no painter: this context is for measuring text and asking for device values.
std::unique_ptr<TDCPrivate> ScreenPrivate() {
  auto impl = std::make_unique<TDCPrivate>();
  impl->isScreen = true;
  impl->fallback = MakeSurfaceImage(1, 1);
  return impl;
}

std::unique_ptr<TDCPrivate> PrinterPrivateDC(TPrinter& printer) {
  auto impl = std::make_unique<TDCPrivate>();
  // During a job its spool printer takes the pages.
  TPrinterPrivate* d = printer.D();
  // Chosen once, when the context is made; a job that starts later is not picked up.
  impl->printer = d->job ? d->job.get() : d->printer.get();
  // Set without a painter, so text can be measured at the printer's resolution before StartDoc
  // begins drawing.
  impl->device = impl->printer;
  return impl;
}

}  // namespace

TScreenDC::TScreenDC() : TDC(ScreenPrivate()) {}

TPrintDC::TPrintDC(TPrinter& printer) : TDC(PrinterPrivateDC(printer)) {}

// Closes a document that was left without EndDoc or AbortDoc while the device is still set.
TPrintDC::~TPrintDC() { D()->End(); }

int TPrintDC::StartDoc(const CStringWBase& title) {
  TDCPrivate* impl = D();
  // A second StartDoc within an open document is refused and leaves that document alone.
  if (impl->printer == nullptr || impl->painter != nullptr) return 0;
  impl->printer->setDocName(ToQString(title));
  impl->ownedPainter = std::make_unique<QPainter>();
  // Printing into a file: Qt's PDF engine opens the file the program named,
  // through the write door.
  const std::string output = QFile::encodeName(impl->printer->outputFileName()).toStdString();
  // Held as a function so that the same start can run directly or, when a file is named, inside
  // OpenThroughLibrary.
  const auto begin = [&] { return impl->ownedPainter->begin(impl->printer); };
  if (!(output.empty() ? begin() : sys::OpenThroughLibrary(output, begin))) {
    impl->ownedPainter.reset();
    return 0;
  }
  // Set after the start has succeeded: the page methods take a painter that is not null to mean an
  // open document.
  impl->painter = impl->ownedPainter.get();
  impl->pages = 0;
  return 1;
}

int TPrintDC::StartPage() {
  TDCPrivate* impl = D();
  if (impl->painter == nullptr) return 0;
  // Qt opens the first page with the painter, so newPage() is called from the second on: three
  // pages need two calls. If it fails, the page count stays as it was.
  if (impl->pages > 0 && !impl->printer->newPage()) return 0;
  impl->pageOpen = true;
  ++impl->pages;
  return 1;
}

// Just marks the page as closed; the sheet is finished by the next StartPage or by EndDoc. A
// second call without a new page answers 0.
int TPrintDC::EndPage() {
  TDCPrivate* impl = D();
  if (impl->painter == nullptr || !impl->pageOpen) return 0;
  impl->pageOpen = false;
  return 1;
}

int TPrintDC::EndDoc() {
  TDCPrivate* impl = D();
  if (impl->painter == nullptr) return 0;
  // Ending the painter is what completes the document. StartDoc can then begin another one.
  impl->End();
  return 1;
}

int TPrintDC::AbortDoc() {
  TDCPrivate* impl = D();
  if (impl->painter == nullptr) return 0;
  // Aborting comes before End(), while the document is still open; after it there would be no run
  // left to abort.
  impl->printer->abort();
  impl->End();
  return 1;
}

}  // namespace OWL
