#pragma once
// The status-bar progress (StatusProgress) drawn in the main frame's status
// bar: the progress text and bar go over the status bar's text part.
//
// Threads: the user-interface thread.

#include "shell/StatusProgress.h"

namespace OWL {
class TStatusBar;
}

class StatusBarProgressPainter : public IStatusBarPainter {
 public:
  explicit StatusBarProgressPainter(OWL::TStatusBar& bar) : m_bar(bar) {}

  bool HasWindow() const override;
  ProgressRect GetClientRect() const override;
  int GetTextHeight() const override;
  int MeasureText(const CStringW& text) const override;
  void FillBackground(const ProgressRect& rect) override;
  void DrawText(int x, int y, const CStringW& text, const ProgressRect& clip) override;
  void DrawBarOutline(const ProgressRect& rect) override;
  void FillBar(const ProgressRect& rect) override;
  void Repaint() override;

 private:
  OWL::TStatusBar& m_bar;
};
