#include "report/ui/TdcDevice.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TDC.h"
#include "report/PdfTextMetrics.h"
#include "report/ui/TdcFont.h"
#include "report/ui/TdcImage.h"

namespace Report {

// The transformation set by the views (points to points) and the clip in
// untransformed page points (none: the whole context).
struct TdcState {
  QTransform transform;
  std::optional<QPainterPath> clip;
};

namespace {

constexpr uint32_t kNoColour1 = 0xFE000000;
constexpr uint32_t kNoColour2 = 0xFF000000;

QColor ToColor(uint32_t colour) { return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)); }

QRectF ToRect(const FloatRect& rect) { return QRectF(rect.Left(), rect.Top(), rect.Width(), rect.Height()); }

// The painter set up for one drawing in points: the context's own state is
// kept and given back when the drawing is done.
class PointPainter {
 public:
  PointPainter(QPainter* painter, float dpiX, float dpiY, const TdcState& state) : m_painter(painter) {
    if (m_painter == nullptr) return;
    m_painter->save();
    m_painter->setWorldTransform(QTransform::fromScale(dpiX / 72.0, dpiY / 72.0), true);
    if (state.clip) m_painter->setClipPath(*state.clip, Qt::IntersectClip);
    m_painter->setWorldTransform(state.transform * m_painter->worldTransform());
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  }
  ~PointPainter() {
    if (m_painter != nullptr) m_painter->restore();
  }
  PointPainter(const PointPainter&) = delete;
  PointPainter& operator=(const PointPainter&) = delete;

  QPainter* operator->() const { return m_painter; }
  explicit operator bool() const { return m_painter != nullptr; }

 private:
  QPainter* m_painter;
};

}  // namespace

TdcDevice::TdcDevice(OWL::TDC* dc) : m_state(std::make_unique<TdcState>()) { SetDC(dc); }

TdcDevice::~TdcDevice() = default;

std::u16string TdcDevice::GetMissingLettersNamed() {
  return m_metrics ? m_metrics->GetMissingLettersNamed() : std::u16string();
}

void TdcDevice::SetDC(OWL::TDC* dc) {
  m_dc = dc;
  m_saved.clear();
  *m_state = TdcState();
  if (dc == nullptr) return;
  // Texts are placed by their baseline.
  dc->SetTextAlign(TA_BASELINE);
  const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
  const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
  if (dpiX > 0) m_dpiX = float(dpiX);
  if (dpiY > 0) m_dpiY = float(dpiY);
}

void TdcDevice::SetResolution(float dpiX, float dpiY) {
  if (!(dpiX > 0 && dpiY > 0)) return;
  m_dpiX = dpiX;
  m_dpiY = dpiY;
}

PdfTextMetrics& TdcDevice::Metrics() {
  if (!m_metrics) m_metrics = std::make_unique<PdfTextMetrics>();
  return *m_metrics;
}

std::unique_ptr<DeviceFont> TdcDevice::CreateFont() { return std::make_unique<TdcFont>(); }

// --- Images ---

IBaseImage* TdcDevice::GetImage(const std::u16string& path) {
  if (path.empty()) return nullptr;
  auto cached = m_images.find(path);
  if (cached != m_images.end()) return cached->second.get();
  auto image = std::make_unique<TdcImage>(path);
  if (!image->IsValid()) image.reset();
  // A path that failed stays null: it is not read again.
  return m_images.emplace(path, std::move(image)).first->second.get();
}

// --- Measuring: the PDF output's widths ---

FloatSize TdcDevice::MeasureText(IBaseFont* font, std::u16string_view text) {
  if (font == nullptr || font->GetHandle() == nullptr) return FloatSize();
  return Metrics().MeasureText(font, text);
}

size_t TdcDevice::FitText(IBaseFont* font, std::u16string_view text, float width) {
  if (font == nullptr || font->GetHandle() == nullptr) return text.size();
  return Metrics().FitText(font, text, width);
}

float TdcDevice::GetTextHeight(IBaseFont* font) {
  if (font == nullptr || font->GetHandle() == nullptr) return 0;
  return Metrics().GetTextHeight(font);
}

float TdcDevice::GetTextAscent(IBaseFont* font) {
  if (font == nullptr || font->GetHandle() == nullptr) return 0;
  return Metrics().GetTextAscent(font);
}

// --- Drawing ---

void TdcDevice::DrawText(std::u16string_view text, const FloatRect& rect, IBaseFont* font, uint32_t colour,
                         bool clip) {
  if (m_dc == nullptr || font == nullptr || font->GetHandle() == nullptr || text.empty()) return;
  // Every text is drawn with the glyphs the PDF output draws for it, from
  // the same font files: laid out (right to left, joined letters, marks) or
  // one glyph a character for a text of the simple scripts, in the same
  // order, shapes and places as on the PDF page (a letter no font has is
  // the same empty box). The toolkit's own shaping and font fallback never
  // draw a page's text. Without a measuring document nothing was measured,
  // and nothing is drawn.
  PdfTextMetrics::LaidOutText laidOut;
  if (!Metrics().LayOut(font, text, laidOut)) return;
  PointPainter painter(OWL::PainterOf(*m_dc), m_dpiX, m_dpiY, *m_state);
  if (!painter) return;
  painter->setPen(ToColor(colour));
  if (clip) painter->setClipRect(ToRect(rect), Qt::IntersectClip);
  const float baseline = rect.Top() + GetTextAscent(font);
  DrawGlyphs(*painter.operator->(), laidOut, text, rect.Left(), baseline, font->GetSize());
}

void TdcDevice::DrawGlyphs(QPainter& painter, const PdfTextMetrics::LaidOutText& laidOut, std::u16string_view text,
                           float left, float baseline, float size) {
  const std::vector<ShapedGlyph>& glyphs = laidOut.line.glyphs;
  float pen = left;
  // Each stretch of glyphs of one font file is one glyph run.
  for (size_t first = 0; first < glyphs.size();) {
    size_t end = first;
    QVector<quint32> indexes;
    QVector<QPointF> positions;
    const auto file = laidOut.files.find(glyphs[first].font);
    QRawFont* raw = file != laidOut.files.end() ? RawFont(file->second) : nullptr;
    for (; end < glyphs.size() && glyphs[end].font == glyphs[first].font; ++end) {
      const ShapedGlyph& glyph = glyphs[end];
      const QPointF at(pen + glyph.xOffset * size, baseline - glyph.yOffset * size);
      if (raw != nullptr) {
        indexes.push_back(glyph.glyph);
        positions.push_back(at);
      } else if (glyph.cluster < text.size() && !TextShaper::DrawsNothing(text[glyph.cluster]) &&
                 text[glyph.cluster] != u' ' && text[glyph.cluster] != 0xA0) {
        // A letter of a font without a file (a standard font the PDF
        // reader draws itself): nothing here has its glyph, an empty box
        // takes its place.
        const qreal width = std::max(qreal(glyph.advance * size) - 0.2 * size, 0.3 * size);
        QPen outline(painter.pen().color());
        outline.setWidthF(0.06 * size);
        painter.save();
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(at.x() + 0.1 * size, at.y() - 0.7 * size, width, 0.7 * size));
        painter.restore();
      }
      pen += glyph.advance * size;
    }
    if (raw != nullptr) {
      raw->setPixelSize(size);
      QGlyphRun run;
      run.setRawFont(*raw);
      run.setGlyphIndexes(indexes);
      run.setPositions(positions);
      painter.drawGlyphRun(QPointF(0, 0), run);
    }
    first = end;
  }
}

QRawFont* TdcDevice::RawFont(const std::string& file) {
  auto known = m_rawFonts.find(file);
  if (known == m_rawFonts.end()) {
    // Unhinted: the outlines as the PDF page has them, at any scale.
    auto raw = std::make_unique<QRawFont>(QString::fromStdString(file), 12, QFont::PreferNoHinting);
    if (!raw->isValid()) raw.reset();
    known = m_rawFonts.emplace(file, std::move(raw)).first;
  }
  return known->second.get();
}

void TdcDevice::DrawLine(uint32_t colour, float width, int lineStyle, const FloatPoint& from,
                         const FloatPoint& to) {
  if (m_dc == nullptr) return;
  PointPainter painter(OWL::PainterOf(*m_dc), m_dpiX, m_dpiY, *m_state);
  if (!painter) return;
  QPen pen(ToColor(colour));
  pen.setWidthF(width > 0 ? width : 0);  // 0: the thinnest line the device draws
  pen.setCapStyle(Qt::RoundCap);
  if (lineStyle == LineDashed || lineStyle == LineDotted) {
    // The PDF output's dashes: 3 points on, 3 off; dots: 1 on, 1 off.
    const qreal unit = lineStyle == LineDashed ? 3 : 1;
    const qreal scale = width > 0 ? width : 1;
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({unit / scale, unit / scale});
  }
  painter->setPen(pen);
  painter->drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

void TdcDevice::FillRect(uint32_t colour, FloatRect rect) {
  if (colour == kNoColour1 || colour == kNoColour2 || m_dc == nullptr) return;
  PointPainter painter(OWL::PainterOf(*m_dc), m_dpiX, m_dpiY, *m_state);
  if (!painter) return;
  painter->fillRect(ToRect(rect), ToColor(colour));
}

void TdcDevice::DrawImage(IBaseImage* image, const FloatRect& rect, int /*reserved1*/, int /*reserved2*/) {
  if (m_dc == nullptr || image == nullptr || !image->IsValid()) return;
  // Only the device's own images are drawn.
  const TdcImage* own = nullptr;
  for (const auto& [path, cached] : m_images)
    if (cached && cached->GetHandle() == image->GetHandle()) own = cached.get();
  if (own == nullptr || own->GetDib() == nullptr) return;
  PointPainter painter(OWL::PainterOf(*m_dc), m_dpiX, m_dpiY, *m_state);
  if (!painter) return;
  OWL::TBitmap& bitmap = const_cast<OWL::TBitmap&>(*own->GetDib());
  painter->drawImage(ToRect(rect), *OWL::ImageOf(bitmap));
}

// --- State ---

void TdcDevice::SetTransform(float m11, float m12, float m21, float m22, float dx, float dy) {
  // The new matrix comes first: nested views add their offsets inside.
  m_state->transform = QTransform(m11, m12, m21, m22, dx, dy) * m_state->transform;
}

void TdcDevice::SaveState() { m_saved.push_back(*m_state); }

size_t TdcDevice::GetSavedStateCount() const { return m_saved.size(); }

void TdcDevice::RestoreState() {
  if (m_saved.empty()) return;
  *m_state = m_saved.back();
  m_saved.pop_back();
}

void TdcDevice::ClipRect(const FloatRect& rect) {
  QPainterPath path;
  path.addRect(ToRect(rect));
  const QPainterPath onPage = m_state->transform.map(path);
  m_state->clip = m_state->clip ? m_state->clip->intersected(onPage) : onPage;
}

}  // namespace Report
