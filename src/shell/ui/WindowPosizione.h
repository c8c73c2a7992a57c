#pragma once
// The scroll tip: a small bordered pop-up beside the grid's vertical scroll
// bar that shows where the dragged thumb would scroll to. One instance, made
// by the main frame (GetWindowPosizione).
//
// It never takes input or the focus and stays above other windows. Its size
// follows its text measured after padding it with "A" up to the next
// multiple of 10 characters above its length (a 7-character and a
// 9-character text give the same width), limited to the room the grid gives
// beside the anchor; while shown it only grows, so it does not flicker while
// the text changes.
//
// Errors: nothing throws; calls before its system window exists only keep
// the text.
// Threads: the user-interface thread.

#include <memory>

#include "platform/owl/TWindow.h"

namespace OWL {
class TFont;
}

class WindowPosizione : public OWL::TWindow {
 public:
  explicit WindowPosizione(OWL::TWindow* parent);
  ~WindowPosizione() override;

  // Anchors the tip at (x, y) of the grid window: its left edge there, or
  // with rightAnchored its right edge; then shows it without activating it.
  void ShowAt(OWL::TWindow& grid, int x, int y, bool rightAnchored);
  void SetText(const CStringW& text);
  void Hide();
  bool IsShown() const { return m_shown; }
  const CStringW& GetText() const { return m_text; }

  // The text that is measured for a text (padded with "A").
  static CStringW PaddedForMeasure(const CStringW& text);

 protected:
  void SetupWindow() override;
  void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) override;

 private:
  void Resize();
  CStringW m_text;
  std::unique_ptr<OWL::TFont> m_font;
  OWL::TPoint m_anchor;
  bool m_rightAnchored = false;
  int m_maxWidth = 0;
  bool m_shown = false;
};

// The scroll tip of the main frame; null while there is none.
WindowPosizione* GetWindowPosizione();
void SetWindowPosizione(WindowPosizione* tip);
