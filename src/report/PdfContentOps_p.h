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
#include <hpdf_gstate.h>
#include <hpdf_mmgr.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace Report {

struct PdfStateStep;

// Graphics-state records that RestoreState gave back, taken again by
// SaveState instead of libharu's allocation of a new record: a table saves
// and restores the state around every cell it draws. The records are
// memory of documents whose manager allocates each block apart (no memory
// pool) with the allocation and free functions of the first record kept;
// the rest are freed at once, as libharu would. Those kept are freed with
// that free function when the records go (before or after the documents:
// the function needs no document). One thread's, as the device's.
class PdfStateRecords {
 public:
  PdfStateRecords() = default;
  ~PdfStateRecords();
  PdfStateRecords(const PdfStateRecords&) = delete;
  PdfStateRecords& operator=(const PdfStateRecords&) = delete;

  // A record of the manager's kept before; null when none.
  HPDF_GState Take(HPDF_MMgr mmgr);
  // Keeps the record of the manager for a later Take; false (the record
  // still to free) when records of that manager are not kept.
  bool Keep(HPDF_MMgr mmgr, HPDF_GState record);

 private:
  bool Serves(HPDF_MMgr mmgr) const;

  HPDF_Alloc_Func m_alloc = nullptr;
  HPDF_Free_Func m_free = nullptr;
  std::vector<HPDF_GState> m_records;
};

// The width of the bytes in the font (in thousandths of its size, no extra
// character or word spacing), as HPDF_Font_TextWidth gives it. A TrueType
// font of one-byte codes keeps the width of each code once it was asked for
// (the first ask also marks the glyph used for the font's subset): the
// bytes of codes all asked before are summed from there, without libharu's
// calls for each byte; any other text or font goes through libharu.
HPDF_UINT PdfTextWidth(HPDF_Font font, std::string_view bytes);

// Appends the number as libharu writes it in page operators (at most five
// decimals, no trailing zeros, clamped to +-32767); returns the end. Up to
// 16 bytes from `out` may be written (at most 12 of them are the number's):
// the buffer needs that room.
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
  // libharu when nothing was saved). With records, the saved state's record
  // is taken from them when they hold one, and given back to them.
  static bool SaveState(HPDF_Page page, PdfStateRecords* records = nullptr);
  // The steps in order as SaveState and Concat write them one by one, in
  // one write: when the page's content block has room for all their bytes.
  // Answers how many steps were done from the first (0 when none, as when
  // there is no room; the caller does the rest one by one).
  static size_t SaveStatesAndMoves(HPDF_Page page, const PdfStateStep* steps, size_t count,
                                   PdfStateRecords* records);
  static bool RestoreState(HPDF_Page page, PdfStateRecords* records = nullptr);
  // "r g b rg".
  static bool SetRgbFill(HPDF_Page page, HPDF_REAL r, HPDF_REAL g, HPDF_REAL b);
  // "/Fn size Tf", "BT", "x y Td", "(text) Tj" (left out when the text is
  // empty or has no width), "ET", for a simple (one-byte) font; the text's
  // bytes end at the first zero byte, as libharu reads them.
  static bool TextRun(HPDF_Page page, HPDF_Font font, HPDF_REAL size, HPDF_REAL x, HPDF_REAL y,
                      std::string_view bytes);
};

}  // namespace Report
