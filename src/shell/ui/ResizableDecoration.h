#pragma once
// A decoration of the main frame that the user resizes with a drag bar: the
// information pane at the bottom of the main window lives in one.
//
// The decoration's size is its height (top and bottom decorations) or width
// (left and right ones). SetSize lowers the size to the maximum (the current
// size plus the frame's room, MainDecoratedMDIFrame::GetRoom); a size at or
// below the minimum across the edge becomes the minimum and marks the
// decoration collapsed. Collapse remembers the size and goes to the minimum;
// Restore goes back to the remembered size. Sizes in lines use the default
// GUI font: its line height (top and bottom) or its average character width
// (left and right).
//
// ResizableBar, the drag bar, runs along the decoration's inner edge (a top
// decoration has it at its bottom, a bottom one at its top, a left one at
// its right, a right one at its left), 4 pixels thick: dragging it resizes
// the decoration, a double click collapses or restores it.
//
// Errors: nothing throws; without location or decorated parent nothing changes.
// Threads: the user-interface thread.

#include <memory>

#include "platform/owl/TMdi.h"

namespace OWL {
class TCursor;
}

class ResizableDecoration;

class ResizableBar : public OWL::TWindow {
 public:
  static constexpr int kThickness = 4;

  // location: the bar's own place inside the decoration (1 to 4).
  ResizableBar(ResizableDecoration& decoration, OWL::TLocation location);
  ~ResizableBar() override;
  OWL::TLocation GetLocation() const { return m_location; }
  bool IsDragging() const { return m_dragging; }

  // The mouse, as the desktop delivers it (public for the decoration and tests).
  void EvLButtonDown(unsigned modKeys, const OWL::TPoint& point) override;
  void EvMouseMove(unsigned modKeys, const OWL::TPoint& point) override;
  void EvLButtonUp(unsigned modKeys, const OWL::TPoint& point) override;
  void EvLButtonDblClk(unsigned modKeys, const OWL::TPoint& point) override;
  void EvCaptureChanged(OWL::TWindow* newCapture) override;

 protected:
  void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) override;

 private:
  ResizableDecoration& m_decoration;
  OWL::TLocation m_location;
  bool m_dragging = false;
  OWL::TPoint m_start;
  std::unique_ptr<OWL::TCursor> m_cursor;
};

class ResizableDecoration : public OWL::TWindow {
 public:
  ResizableDecoration(OWL::TWindow* parentFrame, OWL::TLocation location, bool withBar);
  ~ResizableDecoration() override;

  // The window that fills the decoration (made its child).
  void SetContent(OWL::TWindow* window);
  OWL::TWindow* GetContent() const { return m_content; }
  ResizableBar* GetBar() const { return m_bar; }
  OWL::TLocation GetLocation() const { return m_location; }

  int GetSize() const;
  void SetSize(int pixels);
  void ResizeBy(int pixels) { SetSize(GetSize() + pixels); }
  void Collapse();
  void Restore();
  bool IsCollapsed() const { return m_collapsed; }
  int GetSizeInLines() const;
  void SetSizeInLines(int lines);
  // The minimum (width, height) and the maximum size across the edge.
  OWL::TSize GetMinSize() const;
  int GetMaxSize() const;
  // The minimum across the edge.
  int GetMinAcross() const;
  // The unit of the sizes in lines.
  static int LineHeight();
  static int AverageCharWidth();

 protected:
  void SetupWindow() override;
  void EvSize(unsigned sizeType, const OWL::TSize& size) override;

 private:
  bool IsVertical() const { return m_location == OWL::TLocation::Top || m_location == OWL::TLocation::Bottom; }
  void LayoutChildren();

  OWL::TWindow* m_content = nullptr;
  ResizableBar* m_bar = nullptr;
  OWL::TLocation m_location;
  int m_remembered = 0;
  bool m_collapsed = false;
};
