#pragma once
// A window's scroller: a vertical bar at the right and a horizontal bar at
// the bottom of its window that appear only while the content is larger than
// the client area. Positions and ranges count in scroll units of the owner's
// choosing (pixels per unit on each axis).
//
// The owner forwards its size, scroll and wheel events (HandleScroll,
// HandleWheel, Layout) and paints its content moved by GetOrigin().
//
// Errors: nothing fails; positions are kept within 0 and the last position
// that still fills the visible area.
// Threads: the user-interface thread.

#include "platform/sys/Geometry.h"

namespace OWL {

class TScrollBar;
class TWindow;

class TScroller {
 public:
  static constexpr unsigned kHorizontalBar = 0x7F01;
  static constexpr unsigned kVerticalBar = 0x7F02;

  // Makes the two bars as children of the window (hidden until needed).
  TScroller(TWindow* window, int xUnit, int yUnit);

  // The content's extent in units; the bars follow.
  void SetRange(int columns, int lines);
  int GetXRange() const { return m_columns; }
  int GetYRange() const { return m_lines; }
  int GetXUnit() const { return m_xUnit; }
  int GetYUnit() const { return m_yUnit; }

  // Whole units of the content visible beside the bars.
  int GetVisibleColumns() const;
  int GetVisibleLines() const;
  // The last positions that still fill the visible area.
  int GetMaxXPos() const;
  int GetMaxYPos() const;

  void ScrollTo(int x, int y);
  void ScrollBy(int dx, int dy) { ScrollTo(m_xPos + dx, m_yPos + dy); }
  int GetXPos() const { return m_xPos; }
  int GetYPos() const { return m_yPos; }
  // The pixel offset of the content at the window's top-left corner.
  TPoint GetOrigin() const { return TPoint(m_xPos * m_xUnit, m_yPos * m_yUnit); }

  // While disabled (the owner shows something else) the bars stay hidden.
  void Enable(bool enable);
  bool IsBarVisible(bool horizontal) const { return horizontal ? m_hVisible : m_vVisible; }

  // After the window's size changed: which bars show, where, and their pages.
  void Layout();
  // A scroll event of the window: answers false when the control is not one
  // of the scroller's bars.
  bool HandleScroll(bool horizontal, unsigned scrollCode, unsigned thumbPos, TWindow* control);
  // A wheel turn: three lines a notch, away from the user scrolls up.
  void HandleWheel(int zDelta);

 private:
  void UpdateBars();
  TWindow* m_window;
  TScrollBar* m_horizontal;
  TScrollBar* m_vertical;
  int m_xUnit;
  int m_yUnit;
  int m_columns = 0;
  int m_lines = 0;
  int m_xPos = 0;
  int m_yPos = 0;
  bool m_enabled = true;
  bool m_hVisible = false;
  bool m_vVisible = false;
};

}  // namespace OWL
