#pragma once
// The cell painters of the grid: short-lived objects that a paint routine
// sets up with a rectangle, a text and a few flags and then asks to paint.
// One painter is reused for every box of a series (all data cells, all
// headers, all tabs of a strip).
//
//   CellaNormale        a data cell: grid lines, the display text (wrapped,
//                       aligned, red when a number or amount is negative),
//                       the page-break line
//   CellaTitolo         a column header, row number or the corner: a 3-D
//                       box with a centred text
//   CellaListaDataUnit  a table tab of the top strip
//   CellaListaViste     a view tab of the bottom strip
//
// The text routines (lines of a wrapped text, ellipsis, aligned x) are those
// of grid/GridText.h measured on the device context.
//
// Errors: nothing fails; a device without fonts measures 0.
// Threads: the user-interface thread only.

#include <cstdint>

#include "document/TipoDato.h"
#include "foundation/CStringW.h"
#include "grid/GridText.h"
#include "platform/owl/DcTextMeasure.h"
#include "platform/sys/Geometry.h"
#include "platform/sys/TColor.h"

class BDTGrid;
namespace OWL {
class TDC;
class TFont;
}  // namespace OWL

class CellaBase {
 public:
  CellaBase() = default;
  virtual ~CellaBase() = default;

  void SetRect(int x, int y, int width, int height) { rect = {x, y, x + width, y + height}; }
  // The frame (when drawFrame is on), then the content.
  void Paint(OWL::TDC& dc);
  // Lines the text wraps into in the rectangle's width; 0 when it is empty
  // or fits one line. Consumes the text.
  virtual int Measure(OWL::TDC& dc);
  virtual void PaintFrame(OWL::TDC& dc) { (void)dc; }
  virtual void PaintContent(OWL::TDC& dc) { (void)dc; }
  bool TakeLine(CStringW& line, OWL::TDC& dc);
  // One line at y, aligned in the rectangle and clipped to it; a number,
  // amount, date or time too wide for it shows "###" (CellLineShown).
  void DrawAlignedLine(const CStringW& line, int y, OWL::TDC& dc);

  OWL::TRect clip;
  int lineHeight = 0;
  CStringW text;
  int alignment = 0;     // 0 left, 1 right, 2 centred
  int verticalMode = 0;  // headers: 0 top, 2 centred, other bottom
  int lineCount = 0;
  bool wordWrap = false;
  CStringW format;
  bool isProtected = false;
  bool error = false;
  bool message = false;
  TipoDato dataType;
  bool pageBreak = false;
  int32_t style = 0;
  bool drawFrame = false;
  OWL::TRect rect;
  bool underline = false;
  int highlightSide = 0;  // 0 left edge, 1 top edge
  bool topLine = false;
  bool leftLine = false;
  bool bottomLine = false;
  bool last = false;
  bool ellipsis = false;
  // A left-aligned text runs on to here over the empty cells to its right,
  // as in a spreadsheet; 0 keeps it inside the rectangle.
  int textRight = 0;
  // No line on the right edge: a text runs over it.
  bool noRightLine = false;
};

class CellaBaseWin : public CellaBase {
 public:
  explicit CellaBaseWin(BDTGrid* grid) : m_grid(grid) {}
  BDTGrid* GetGrid() const { return m_grid; }

 private:
  BDTGrid* m_grid;
};

class CellaNormale : public CellaBaseWin {
 public:
  explicit CellaNormale(BDTGrid* grid);
  void SetFormat(const CStringW& text) { format = text; }
  // The display form's lines in the cell style's font.
  int Measure(OWL::TDC& dc) override;
  void PaintFrame(OWL::TDC& dc) override;
  void PaintContent(OWL::TDC& dc) override;
  // The display form of the text (the data type's formatting with the format).
  void FormatForDisplay();
  // The file's language for the display formatting.
  unsigned language = 0;

 private:
  const OWL::TFont* m_selectedFont = nullptr;
};

class CellaTitolo : public CellaBaseWin {
 public:
  explicit CellaTitolo(BDTGrid* grid);
  void PaintFrame(OWL::TDC& dc) override;
  void PaintContent(OWL::TDC& dc) override;
  // A row number or column header of a whole-row or whole-column selection:
  // filled with the selection's shade.
  bool selected = false;
};

// The shade of selected cells (and of the row numbers and headers of whole
// rows and columns).
OWL::TColor SelectionShade();

class CellaListaDataUnit : public CellaBaseWin {
 public:
  explicit CellaListaDataUnit(BDTGrid* grid);
  void PaintFrame(OWL::TDC& dc) override;
  void PaintContent(OWL::TDC& dc) override;
  bool notCurrent = false;
};

class CellaListaViste : public CellaListaDataUnit {
 public:
  explicit CellaListaViste(BDTGrid* grid) : CellaListaDataUnit(grid) {}
  void PaintFrame(OWL::TDC& dc) override;
};

// The text shortened with "..." to fit right - left on the device.
CStringW TruncateWithEllipsis(OWL::TDC& dc, const CStringW& text, int left, int right);
