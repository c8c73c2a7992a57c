#pragma once
// The information pane below the documents: a small text canvas addressed in
// character columns and text lines. The file kinds clear it and write a few
// lines about the current cell (labels and values, amounts right-aligned with
// thousands separators, negatives and errors in red, hints in blue).
//
// IInfoPane is what the kinds write to; the main window installs its pane
// (SetInfoPane). InfoPaneCells is the pane's content without a window: it
// keeps the cells and computes where and how each one is drawn, so the
// window only paints what Layout answers. Without a window the process-wide
// default pane is an InfoPaneCells, so what the kinds wrote can be read back.
//
// Errors: nothing fails; AddCell always answers true.
// Threads: the user-interface thread only.

#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ListaContCampo.h"

class ITextMeasure;

class IInfoPane {
 public:
  static constexpr int kModeList = 0;   // the hidden list box is shown instead
  static constexpr int kModeCells = 1;  // the cells are painted

  virtual ~IInfoPane() = default;
  virtual void SetMode(int mode) = 0;
  // Removes every cell and line and repaints.
  virtual void Clear() = 0;
  // Appends one cell: line from 0, column and width in average character
  // widths; a number cell is bold, right-aligned with thousands separators
  // and red when negative; colour "red", "blue" or empty.
  virtual bool AddCell(int line, int column, int width, const CStringW& text, bool number,
                       const CStringW& colour) = 0;
  // Appends one cell of text in bold, left-aligned as written (the hints the
  // kinds stress); colour as for AddCell.
  virtual bool AddBoldText(int line, int column, int width, const CStringW& text,
                           const CStringW& colour) = 0;

  // A label at column 1 (width 15) and its value at column 16 (width 150);
  // with an empty label the value alone at column 1 (width 165).
  void AddLabelValue(int line, const CStringW& label, const CStringW& value, const CStringW& colour);
  // The value is the text of a string id.
  void AddIdValue(int line, const CStringW& label, unsigned stringId, const CStringW& colour);
  void AddRedText(int line, const CStringW& label, unsigned stringId);
  void AddBlueText(int line, const CStringW& label, unsigned stringId);
};

// How one cell is drawn, in pixels of the pane's client area.
struct InfoPaneItem {
  enum class Colour { WindowText, Red, Blue };
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  CStringW text;  // as shown (numbers with the locale's separators)
  Colour colour = Colour::WindowText;
  bool rightAligned = false;
  bool bold = false;  // the amounts and the bold text cells
};

class InfoPaneCells : public IInfoPane {
 public:
  // Fields of a cell record.
  static constexpr int kFieldColour = 1;
  static constexpr int kFieldColumn = 2;
  static constexpr int kFieldWidth = 3;
  static constexpr int kFieldLine = 4;
  static constexpr int kFieldText = 5;
  static constexpr int kFieldNumber = 6;
  static constexpr int kFieldBold = 7;  // "1": a bold text cell

  void SetMode(int mode) override { m_mode = mode; }
  int GetMode() const { return m_mode; }
  void Clear() override;
  bool AddCell(int line, int column, int width, const CStringW& text, bool number,
               const CStringW& colour) override;
  bool AddBoldText(int line, int column, int width, const CStringW& text,
                   const CStringW& colour) override;

  // The cells in the order added.
  const ListaContCampo& GetCells() const { return m_cells; }
  int GetCount() const { return m_cells.GetCount(); }

  // Where and how each cell is drawn with a font of that average character
  // width and line height; numbers take the current locale's separators.
  std::vector<InfoPaneItem> Layout(int charWidth, int lineHeight) const;
  // The same, with each column of amounts (the amount cells that start at
  // one place) as wide as its widest amount needs in the amounts' font when
  // that is wider than the column, the cells right of it moved by as much,
  // provided the widened column and the moved cells end within room (the
  // pane's width): an amount of a trillion and more is then drawn whole
  // where the pane has the room, and marked where it has not. A column its
  // amounts fit keeps its place and width.
  std::vector<InfoPaneItem> Layout(int charWidth, int lineHeight, ITextMeasure& amounts, int room) const;
  // The scroll range of the cells: the width and height of the union of
  // their rectangles, in scroll units of 7 by 16 pixels.
  struct ScrollRange {
    int columns = 0;
    int lines = 0;
  };
  ScrollRange GetScrollRange(int charWidth, int lineHeight) const;

 private:
  ListaContCampo m_cells;
  int m_mode = kModeCells;
};

// The information pane the kinds write to; never null (a process-wide
// InfoPaneCells until the main window installs its pane).
IInfoPane* GetInfoPane();
// Installs the pane (not owned); null restores the default. Answers the
// previously installed one (null when it was the default).
IInfoPane* SetInfoPane(IInfoPane* pane);
