#pragma once
// The drawing device of the print preview and the printer: draws on a
// device context of the window layer (a window, an image in memory or a
// printer page) in points, and measures texts exactly as the PDF output does
// (PdfTextMetrics), so a report breaks its lines and pages at the same rows in
// the preview, on paper and in the PDF file. Every text is drawn with the
// glyphs the PDF output draws for it (PdfTextMetrics::LayOut), from the same
// font files: the same order, shapes and places as on the PDF page (right to
// left, joined letters, marks; a family not installed in the face the PDF
// output puts in its place), a letter no font has the same empty box. A
// letter of a standard font without a file (Symbol, ZapfDingbats: the PDF
// reader draws those) is an empty box here, and named with the letters no
// font has. The toolkit's own text drawing draws nothing of a page.
//
// Units: points become device units through the context's resolution, each
// axis its own (LOGPIXELSX, LOGPIXELSY); the preview draws a page at another
// scale with SetResolution. Drawing is in floats (no rounding to whole
// device units).
//
// State: SaveState keeps the transformation and the clip; RestoreState brings
// both back (an empty stack does nothing). ClipRect narrows the clip to the
// rectangle, as on the PDF output. Images are stretched into their
// rectangle. Anchors and links are ignored.
//
// Caches: fonts (BaseDevice), the font files of laid-out texts and images
// (by path, case-sensitive; a path that failed is remembered as failed and
// not read again) belong to the device.
//
// Errors: without a context, or on a context that draws nowhere, drawing does
// nothing; measuring does not need a context.
// Threads: one at a time: the layout measures on the export thread, the
// painting happens on the user-interface thread afterwards.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "report/BaseDevice.h"
#include "report/PdfTextMetrics.h"

class QPainter;
class QRawFont;

namespace OWL {
class TDC;
}

namespace Report {

class TdcImage;
struct TdcState;

class TdcDevice : public BaseDevice {
 public:
  explicit TdcDevice(OWL::TDC* dc = nullptr);
  ~TdcDevice() override;

  // Draws on the context from now on (not owned; null: none), at its own
  // resolution; the saved states are dropped.
  void SetDC(OWL::TDC* dc);
  OWL::TDC* GetDC() const { return m_dc; }
  // Device units per inch on each axis (a preview page drawn smaller or
  // larger than the paper); ignored unless both are above 0.
  void SetResolution(float dpiX, float dpiY);
  float GetResolutionX() const { return m_dpiX; }
  float GetResolutionY() const { return m_dpiY; }

  std::unique_ptr<DeviceFont> CreateFont() override;
  IBaseImage* GetImage(const std::u16string& path) override;
  FloatSize MeasureText(IBaseFont* font, std::u16string_view text) override;
  // 0 when not even the first character fits; the whole length without a font.
  size_t FitText(IBaseFont* font, std::u16string_view text, float width) override;
  float GetTextHeight(IBaseFont* font) override;
  float GetTextAscent(IBaseFont* font) override;
  void DrawText(std::u16string_view text, const FloatRect& rect, IBaseFont* font, uint32_t colour,
                bool clip) override;
  void DrawLine(uint32_t colour, float width, int lineStyle, const FloatPoint& from,
                const FloatPoint& to) override;
  void FillRect(uint32_t colour, FloatRect rect) override;
  void DrawImage(IBaseImage* image, const FloatRect& rect, int reserved1, int reserved2) override;
  void SetTransform(float m11, float m12, float m21, float m22, float dx, float dy) override;
  void SaveState() override;
  void RestoreState() override;
  void ClipRect(const FloatRect& rect) override;

  // The letters of the texts measured so far that no installed font has,
  // named as the PDF output names them (each apart); empty when none.
  std::u16string GetMissingLettersNamed();

  size_t GetSavedStateCount() const;
  size_t GetCachedImageCount() const { return m_images.size(); }

 private:
  PdfTextMetrics& Metrics();
  // Draws the glyphs of a laid-out text from its baseline's left end; a
  // glyph without a font file is an empty box.
  void DrawGlyphs(QPainter& painter, const PdfTextMetrics::LaidOutText& laidOut, std::u16string_view text, float left,
                  float baseline, float size);
  // The font of a file, loaded once; null when it cannot be read.
  QRawFont* RawFont(const std::string& file);

  OWL::TDC* m_dc = nullptr;
  float m_dpiX = 72;
  float m_dpiY = 72;
  std::unique_ptr<PdfTextMetrics> m_metrics;
  std::unique_ptr<TdcState> m_state;
  std::vector<TdcState> m_saved;
  std::map<std::u16string, std::unique_ptr<TdcImage>> m_images;
  std::map<std::string, std::unique_ptr<QRawFont>> m_rawFonts;
};

}  // namespace Report
