#pragma once
// The PDF device's most frequent page operators (lines, filled rectangles,
// clip rectangles, texts) written straight into the page's content stream in
// one write each, with the same bytes and the same graphics-state bookkeeping
// as libharu's own operator functions (which format each number through a
// cleared 512-byte buffer). Anything out of the ordinary (a page not in its
// page-description state, a recorded error, a value libharu would refuse, a
// composite font) is left to libharu's functions: the callers fall back to
// them when a function here returns false. Included by .cpp files only.

#include <hpdf.h>

#include <cstddef>
#include <string_view>

namespace Report {

// Appends the number as libharu writes it in page operators (at most five
// decimals, no trailing zeros, clamped to +-32767); returns the end.
char* PdfAppendReal(char* out, HPDF_REAL value);

class PdfContentOps {
 public:
  // "r g b RG", "w w", "1 J", the dash, "m", "l", "S".
  static bool Line(HPDF_Page page, HPDF_REAL r, HPDF_REAL g, HPDF_REAL b, HPDF_REAL width,
                   HPDF_UINT16 dash, float x1, float y1, float x2, float y2);
  // "r g b rg", "re", "f".
  static bool FillRect(HPDF_Page page, HPDF_REAL r, HPDF_REAL g, HPDF_REAL b, HPDF_REAL x, HPDF_REAL y,
                       HPDF_REAL width, HPDF_REAL height);
  // "re", "W", "n".
  static bool ClipRect(HPDF_Page page, HPDF_REAL x, HPDF_REAL y, HPDF_REAL width, HPDF_REAL height);
  // "a b c d x y cm", the page's matrix multiplied as libharu does.
  static bool Concat(HPDF_Page page, HPDF_REAL a, HPDF_REAL b, HPDF_REAL c, HPDF_REAL d, HPDF_REAL x,
                     HPDF_REAL y);
  // "q" with the graphics state saved; "Q" with the saved one back (left to
  // libharu when nothing was saved).
  static bool SaveState(HPDF_Page page);
  static bool RestoreState(HPDF_Page page);
  // "r g b rg".
  static bool SetRgbFill(HPDF_Page page, HPDF_REAL r, HPDF_REAL g, HPDF_REAL b);
  // "/Fn size Tf", "BT", "x y Td", "(text) Tj" (left out when the text is
  // empty or has no width), "ET", for a simple (one-byte) font; the text's
  // bytes end at the first zero byte, as libharu reads them.
  static bool TextRun(HPDF_Page page, HPDF_Font font, HPDF_REAL size, HPDF_REAL x, HPDF_REAL y,
                      std::string_view bytes);
};

}  // namespace Report
