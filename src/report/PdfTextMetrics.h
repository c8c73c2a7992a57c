#pragma once
// Text measures of the PDF output for devices that draw elsewhere (the print
// preview and the printer), so that one report breaks its lines and pages at
// the same places on every output.
//
// It holds a private libharu document with one A4 page and a PdfDevice on
// it: a text is measured with the same code page, the same font (the same
// embedded TrueType face, or the same standard font) and the same widths as
// the PDF output would use. FaceFor tells a drawing device which installed
// face draws those glyphs.
//
// Errors: a document libharu cannot make measures nothing (IsValid false,
// sizes 0, FitText the whole text), as a device without a font does.
// Threads: one thread at a time, like the device that owns it.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "foundation/FloatGeometry.h"
#include "report/PdfFontFiles.h"
#include "report/TextShaper.h"

namespace Report {

class IBaseFont;
class PdfDevice;

class PdfTextMetrics {
 public:
  PdfTextMetrics();
  ~PdfTextMetrics();
  PdfTextMetrics(const PdfTextMetrics&) = delete;
  PdfTextMetrics& operator=(const PdfTextMetrics&) = delete;

  bool IsValid() const;

  // The font's family, size, bold and italic are what count; the font may
  // belong to any device. {0, 0}, 0 or the whole length without a font.
  FloatSize MeasureText(IBaseFont* font, std::u16string_view text);
  // 0 when not even the first character fits.
  size_t FitText(IBaseFont* font, std::u16string_view text, float width);
  float GetTextHeight(IBaseFont* font);
  float GetTextAscent(IBaseFont* font);

  // The glyphs the PDF output draws for a text (PdfDevice::DrawnLine): laid
  // out (right to left, joined letters, marks, a letter no font has drawn as
  // an empty box) or one a character for a text drawn by code page, with the
  // font file of each glyph (files[glyph.font]; a glyph of a standard font
  // without a file has font -1 and no file). False only without a font or a
  // measuring document.
  struct LaidOutText {
    ShapedLine line;
    std::map<int, std::string> files;
  };
  bool LayOut(IBaseFont* font, std::u16string_view text, LaidOutText& out);
  // The letters of the texts measured so far that no installed font has, as
  // PdfDevice::GetMissingLettersNamed names them, with those of the texts
  // laid out in a standard font without a file (nothing but the PDF reader
  // draws them).
  std::u16string GetMissingLettersNamed() const;

  // The installed TrueType face the PDF output embeds for the family, bold
  // and italic of Western texts; false when it uses a standard font without
  // a file (then the face's family is the standard one's, e.g. "Helvetica").
  static bool FaceFor(const std::u16string& family, bool bold, bool italic, TrueTypeFace& face);

 private:
  void* m_document = nullptr;
  std::unique_ptr<PdfDevice> m_device;
  std::set<char32_t> m_lettersWithoutFile;
};

}  // namespace Report
