#pragma once
// The information pane below the documents: the window that paints the
// cells the file kinds write (InfoPaneCells) in the default GUI font, and
// the pane the kinds write to while it exists (it installs itself with
// SetInfoPane at set-up and removes itself when it goes).
//
// Mode 1 paints the cells; mode 0 shows the list box (control 10) instead.
// F6 (command 2553 of accelerator table 2502) does nothing in the pane.
// Cells beyond the pane's size are reached with its scroll bars.
//
// Errors: nothing throws; Clear before the pane has a window does nothing.
// Threads: the user-interface thread.

#include <memory>
#include <vector>

#include "platform/owl/TWindow.h"
#include "shell/InfoPane.h"

namespace OWL {
class TFont;
class TListBox;
class TScroller;
}

class InfoWindow : public OWL::TWindow, public IInfoPane {
 public:
  static constexpr unsigned kListBox = 10;
  static constexpr unsigned kAccelerators = 2502;
  static constexpr int kScrollUnitX = 7;
  static constexpr int kScrollUnitY = 16;

  explicit InfoWindow(OWL::TWindow* parent);
  ~InfoWindow() override;

  void SetMode(int mode) override;
  void Clear() override;
  bool AddCell(int line, int column, int width, const CStringW& text, bool number, const CStringW& colour) override;
  bool AddBoldText(int line, int column, int width, const CStringW& text, const CStringW& colour) override;

  const InfoPaneCells& GetCells() const { return m_cells; }
  int GetMode() const { return m_cells.GetMode(); }
  OWL::TListBox* GetListBox() const { return m_list; }
  // The font's average character width and line height.
  int GetCharWidth() const { return m_charWidth; }
  int GetLineHeight() const { return m_lineHeight; }
  // The scroller over the cells (units of 7 by 16 pixels).
  OWL::TScroller& GetScroller() const { return *m_scroller; }
  // Where and how the pane draws its cells (mode 1) on the context: the
  // cells' layout with a column of amounts widened for an amount too wide
  // for it where the pane is wide enough (InfoPaneCells::Layout).
  std::vector<InfoPaneItem> LayoutCells(OWL::TDC& dc);
  // Draws the cells as the pane shows them (mode 1), on any context.
  void PaintCells(OWL::TDC& dc);

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  void EvSize(unsigned sizeType, const OWL::TSize& size) override;
  void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) override;
  bool Find(OWL::TEventInfo& info) override;
  void EvHScroll(unsigned scrollCode, unsigned thumbPos, OWL::TWindow* control) override;
  void EvVScroll(unsigned scrollCode, unsigned thumbPos, OWL::TWindow* control) override;
  void EvMouseWheel(unsigned modKeys, int zDelta, const OWL::TPoint& point) override;

 private:
  void CmContextAction() {}
  void UpdateScrollRange();
  InfoPaneCells m_cells;
  OWL::TListBox* m_list = nullptr;
  std::unique_ptr<OWL::TFont> m_font;
  std::unique_ptr<OWL::TFont> m_boldFont;
  std::unique_ptr<OWL::TScroller> m_scroller;
  int m_charWidth = 7;
  int m_lineHeight = 16;
  IInfoPane* m_previousPane = nullptr;
  bool m_installed = false;
};
