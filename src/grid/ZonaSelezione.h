#pragma once
// The selection and copy zones of a grid.
//
// ZonaSelezione is the rectangle of cells that commands work on: an anchor
// where the selection started and a moving end that the mouse and the Shift
// keys move, normalised into top-left and bottom-right; it may be made of
// whole rows (row numbers clicked, Shift+Space) or whole columns (headers,
// Ctrl+Space). ZonaCopia is the zone that the last Copy took, shown with a
// double frame until the copy mode ends; it is also the copy source
// (SorgenteCopy) that Paste reads, and gives the clipboard its text.
//
// The zones are drawn by the window's paint from their state (a shaded
// selection, a two-colour copy frame); a change repaints the places whose
// look changed.
//
// Extend codes (ZonaSelezione::Extend): 1/16 right, 2/15 left, 3 up, 4 down,
// 5 page up, 6 page down, 7 first column, 8 last column, 9 first cell,
// 10 last cell, 11 next cell, 12 previous cell, 13 whole rows, 14 whole
// columns, 17 block down, 18 block up.
//
// Errors: nothing throws. Threads: the user-interface thread only.

#include <functional>

#include "foundation/CStringW.h"
#include "foundation/Posizione.h"
#include "grid/Cursore.h"
#include "platform/sys/Geometry.h"

// What Paste reads: the copied cells, by coordinates relative to the zone.
class SorgenteCopy {
 public:
  static constexpr int kPlainText = 1000;
  static constexpr int kHtmlText = 1002;

  virtual ~SorgenteCopy() = default;
  virtual int GetColumnCount() { return 0; }
  virtual int GetRowCount() { return 0; }
  virtual bool GetText(CStringW& text, int format) {
    (void)format;
    text.Empty();
    return false;
  }
  virtual bool GetCellText(int row, int column, CStringW& text) {
    (void)row;
    (void)column;
    text.Empty();
    return false;
  }
  // The TipoDato type of the copied cell's column; -1 when unknown.
  virtual int GetCellType(int row, int column) {
    (void)row;
    (void)column;
    return -1;
  }
  // The cell as its copied text shows it (formatted for editing).
  virtual bool GetCellShownText(int row, int column, CStringW& text) { return GetCellText(row, column, text); }
  // Erases the copy frame (the copy mode ended).
  virtual void Redraw() {}
};

class ZonaCopia;
// The program's one copy source (null when none), the application's copy
// zone: set by Copy; null ends the copy mode, which erases the zone's frame.
SorgenteCopy* GetCopySource();
void SetCopySource(ZonaCopia* zone);

class ZonaSelezione : public OggettiBDTView {
 public:
  explicit ZonaSelezione(BDTGrid* grid);
  ~ZonaSelezione() override = default;

  // The zone of a position: whole rows and columns, the position's row or
  // column, or the single cell.
  void Set(const Posizione& position, bool wholeRows, bool wholeColumns);
  void SetMovingEnd(const Posizione& position);
  void Normalize();
  virtual void ClampToTable();
  // The window rectangle of the visible part; false (rectangle empty) for a
  // single cell, a zone outside the visible area or an empty table.
  virtual bool ComputeRect();
  const OWL::TRect& GetRect() const { return m_rect; }

  const Posizione& GetAnchor() const { return m_anchor; }
  const Posizione& GetMovingEnd() const { return m_movingEnd; }
  const Posizione& GetStart() const { return m_topLeft; }
  const Posizione& GetEnd() const { return m_bottomRight; }
  bool IsWholeRows() const { return m_wholeRows; }
  bool IsWholeColumns() const { return m_wholeColumns; }
  bool IsShown() const { return m_shown; }

  // Row -1 asks for the column only, column -1 for the row only.
  bool Contains(const Posizione& position) const;
  bool IsSingleCell() const;
  bool Overlaps(const ZonaSelezione& other) const;
  bool TouchesProtected() const;
  bool IntersectsVisibleArea() const;
  // Fits the zone to a source of rows × columns (grows a smaller zone from
  // its anchor); false when the sizes do not match or the zone leaves the table.
  bool FitPasteArea(int rows, int columns);

  void Extend(int code);
  // Repaints what differs from the old zone and renews the selection sum.
  void RedrawChange(const ZonaSelezione& old);
  void Show();
  void Hide();

 protected:
  // The rectangle of the zone's visible part, without the single-cell test.
  bool ComputeVisibleRect(OWL::TRect& rect) const;

  bool m_shown = false;
  Posizione m_anchor;
  Posizione m_movingEnd;
  Posizione m_topLeft;
  Posizione m_bottomRight;
  OWL::TRect m_rect{-1, -1, -1, -1};
  bool m_wholeRows = false;
  bool m_wholeColumns = false;
};

class ZonaCopia : public ZonaSelezione, public SorgenteCopy {
 public:
  explicit ZonaCopia(BDTGrid* grid);
  ~ZonaCopia() override;

  // Takes the corners and flags of the selection; hidden, no rectangle.
  void CopyFrom(const ZonaSelezione& selection);
  bool ComputeRect() override;
  void ClampToTable() override;
  // Which edges of the frame are inside the visible area.
  bool IsLeftEdgeVisible() const { return m_leftVisible; }
  bool IsTopEdgeVisible() const { return m_topVisible; }
  bool IsRightEdgeVisible() const { return m_rightVisible; }
  bool IsBottomEdgeVisible() const { return m_bottomVisible; }

  // TAB between the cells, a line feed after each row when there are
  // several rows; the values formatted for editing, a value holding a TAB,
  // a line break or a leading quote quoted as Paste reads it back
  // (QuoteCopiedCell). False when the text could not grow.
  bool GetPlainText(CStringW& text);
  // The zone as an HTML table of the same cell texts; false when the text
  // could not grow.
  bool GetHtmlText(CStringW& text);

  // --- SorgenteCopy ---
  int GetColumnCount() override;
  int GetRowCount() override;
  bool GetText(CStringW& text, int format) override;
  bool GetCellText(int row, int column, CStringW& text) override;
  int GetCellType(int row, int column) override;
  bool GetCellShownText(int row, int column, CStringW& text) override;
  void Redraw() override;

 private:
  // Each cell's value formatted for editing, row by row (column from 0),
  // then rowEnd after each row; stops at the first false.
  bool VisitCells(const std::function<bool(int column, const CStringW& value)>& cell,
                  const std::function<bool()>& rowEnd);

  bool m_leftVisible = false;
  bool m_topVisible = false;
  bool m_rightVisible = false;
  bool m_bottomVisible = false;
};
