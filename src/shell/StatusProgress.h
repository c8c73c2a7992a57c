#pragma once
// The progress indicator of long operations on the UI thread: a text and a bar
// drawn into the main window's status bar.
//
// Levels nest: an operation that calls another one with its own progress adds
// the inner steps to the same bar. Step repaints only when the position is a
// multiple of the repaint step (15), and a paint that would not change the
// filled width draws nothing.
//
// Drawing goes through IStatusBarPainter, which the status bar installs; without
// one, the counters change and nothing is drawn.
//
// Errors: nothing fails. End at level 0 clears again; a position beyond the
// total fills the whole bar; a negative position fills nothing.

#include "foundation/CStringW.h"
#include "foundation/Progress.h"

// A rectangle in the status bar's client coordinates; empty when it has no area.
struct ProgressRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const ProgressRect&) const = default;
};

// The drawing side of the main window's status bar.
class IStatusBarPainter {
 public:
  virtual ~IStatusBarPainter() = default;
  // False when there is no status bar window to draw into.
  virtual bool HasWindow() const = 0;
  virtual ProgressRect GetClientRect() const = 0;
  // Height of a line of text in the status bar's font.
  virtual int GetTextHeight() const = 0;
  virtual int MeasureText(const CStringW& text) const = 0;
  // Fills with the 3D-face colour.
  virtual void FillBackground(const ProgressRect& rect) = 0;
  // Draws the text opaque on the 3D-face colour, clipped.
  virtual void DrawText(int x, int y, const CStringW& text, const ProgressRect& clip) = 0;
  // The bar's outline with the current pen, filled with the 3D-face colour;
  // at width 0 (no room left by the text) nothing shows.
  virtual void DrawBarOutline(const ProgressRect& rect) = 0;
  // The filled part of the bar, in the active-caption colour.
  virtual void FillBar(const ProgressRect& rect) = 0;
  // Lets the status bar redraw its normal contents.
  virtual void Repaint() = 0;
};

class StatusProgress : public IProgress {
 public:
  StatusProgress() = default;
  StatusProgress(const StatusProgress&) = delete;
  StatusProgress& operator=(const StatusProgress&) = delete;

  // One more level of steps; textId 0 keeps the current text.
  void Begin(int steps, unsigned textId) override;
  // The same with the text itself; an empty text keeps the current one.
  void BeginText(const CStringW& text, int steps) override;
  void Step(int n = 1) override;
  void SetPosition(int position) override;
  // The total of steps of the open levels, raised (or lowered) between
  // steps by a task that finds it needs more passes.
  void SetTotal(int total) { m_total = total; }
  void End() override;
  void Reset();
  void Paint();

  void SetPainter(IStatusBarPainter* painter) { m_painter = painter; }
  IStatusBarPainter* GetPainter() const { return m_painter; }

  const CStringW& GetText() const { return m_text; }
  int GetLevel() const { return m_level; }
  int GetTotal() const { return m_total; }
  int GetPosition() const { return m_position; }
  int GetLastFill() const { return m_lastFill; }
  int GetBarWidth() const { return m_barWidth; }
  const ProgressRect& GetBarRect() const { return m_barRect; }

  // When false nothing is drawn (inner recalculations switch it off).
  bool paintEnabled = true;
  // Step repaints only at multiples of this.
  int repaintStep = 15;

 private:
  void ClearBar();
  void DrawFrame(IStatusBarPainter& painter, const ProgressRect& client, int y, int h);

  CStringW m_text;
  int m_level = 0;
  int m_total = 0;
  int m_position = 0;
  int m_lastFill = -1;
  int m_barWidth = 0;
  ProgressRect m_barRect;
  IStatusBarPainter* m_painter = nullptr;
};

// The application's instance: the installed progress (Installed<IProgress>)
// when it is a StatusProgress, else a process-wide one; never null.
StatusProgress* GetStatusProgress();
// Installs the application's instance as the engine's progress (not owned);
// null goes back to the engine's silent default. Answers the previously
// installed one when it was a StatusProgress, else null.
StatusProgress* SetStatusProgress(StatusProgress* progress);

// One level of the application's progress for the life of the object.
class ProgressPass {
 public:
  ProgressPass(int steps, unsigned textId) : m_progress(GetStatusProgress()) {
    m_progress->Begin(steps, textId);
  }
  ~ProgressPass() { m_progress->End(); }
  ProgressPass(const ProgressPass&) = delete;
  ProgressPass& operator=(const ProgressPass&) = delete;
  void Step() { m_progress->Step(); }

 private:
  StatusProgress* m_progress;
};
