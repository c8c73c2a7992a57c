#pragma once
// The fonts the PDF device draws laid-out lines with: glyphs chosen by their
// ids, at the positions the layout gives.
//
// Each font file becomes a Type 0 font (Identity-H, a CIDFontType2 whose
// CIDs are the file's glyph ids) with the file cut down to the used glyphs
// (their ids kept) embedded. The text layer reads back the logical text:
// the font's map to Unicode names the letters of each glyph that stands
// alone for its cluster; the glyphs of a cluster drawn with several glyphs
// (or with one that names other letters elsewhere) are a marked-content span
// whose /ActualText is the cluster's letters (with a direction mark where a
// blank or bracket beside a run of the other direction needs one to be read
// on its side by readers that order the letters by place). The glyphs are written in the
// order of the text (reading order), each at the place the layout gives it
// (a blank, which draws nothing, next to the left-to-right text around it).
//
// A line with right-to-left letters is instead one span whose /ActualText
// is the line's text as typed (the logical order), as the standard has it:
// a reader that takes the span's text reads the line as typed, one that
// takes the glyphs reads them in the order of the text.
//
// The dictionaries are made when a font is first drawn with and completed
// (widths, map to Unicode, embedded file) by Complete, once: from the
// device's Finish, else just before libharu writes the font, else when this
// object goes (a document written after its device). Errors go to the document's error handler like
// libharu's own; nothing is drawn once the document has an error.
// Included by .cpp files only.

#include <hpdf.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "report/TextShaper.h"

namespace Report {

class PdfGlyphFonts {
 public:
  explicit PdfGlyphFonts(HPDF_Doc doc);
  ~PdfGlyphFonts();
  PdfGlyphFonts(const PdfGlyphFonts&) = delete;
  PdfGlyphFonts& operator=(const PdfGlyphFonts&) = delete;

  TextShaper& Shaper() { return m_shaper; }

  // Draws the laid-out line of the text with its pen starting at x on the
  // baseline y (PDF user space), in the current fill colour. False when the
  // page is not ready for it (nothing written).
  bool DrawLine(HPDF_Page page, const ShapedLine& line, std::u16string_view text, float x, float y, float size);

  // Writes what the fonts drawn with still lack; once, after the last page.
  void Complete();

  // libharu's hook before a font dictionary is written.
  static HPDF_STATUS CompleteBeforeWrite(HPDF_Dict type0);

 private:
  struct Font {
    HPDF_Dict type0 = nullptr;
    HPDF_Dict cidFont = nullptr;
    std::string name;
    std::set<uint32_t> glyphs;
    // The map to Unicode, by the code written (a glyph's id, or a copy's).
    std::map<uint32_t, std::u16string> text;
    // Codes of their own (above the font's glyph ids) for a glyph that
    // stands for other letters of a cluster than its own: the glyph and
    // the letters by code, and the code by glyph and letters.
    std::map<uint32_t, std::pair<uint32_t, std::u16string>> copies;
    std::map<std::pair<uint32_t, std::u16string>, uint32_t> copyOf;
    bool complete = false;
  };
  Font* FontFor(int font);
  void CompleteFont(int number, Font& font);

  HPDF_Doc m_doc;
  TextShaper m_shaper;
  std::map<int, std::unique_ptr<Font>> m_fonts;
};

}  // namespace Report
