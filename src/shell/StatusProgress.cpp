/*
 * Counts the steps of nested operations and turns them into a bar width in the status bar. Begin
 * and BeginText open a level, Step and SetPosition move the shared position, and Paint draws what
 * changed. An empty m_barRect is the signal that Paint must draw text and outline again before
 * filling.
 */
#include "shell/StatusProgress.h"

#include <algorithm>

void StatusProgress::ClearBar() {
  m_barRect = ProgressRect{};
  m_lastFill = -1;
  m_barWidth = 0;
}

// Totals add up across levels: Begin(10) then an inner Begin(5) gives 15, and it stays 15 until
// the outermost End.
void StatusProgress::Begin(int steps, unsigned textId) {
  if (textId != 0) m_text = GetResString(textId);
  ++m_level;
  m_total += steps;
  ClearBar();
}

void StatusProgress::BeginText(const CStringW& text, int steps) {
  if (!text.IsEmpty()) m_text = text;
  ++m_level;
  m_total += steps;
  ClearBar();
}

void StatusProgress::Step(int n) {
  m_position += n;
  // The check on repaintStep also keeps the modulo from dividing by zero.
  if (repaintStep > 0 && m_position % repaintStep == 0) Paint();
}

void StatusProgress::SetPosition(int position) {
  m_position = position;
  Paint();
}

void StatusProgress::End() {
  if (m_level > 0) --m_level;
  if (m_level == 0) {
    m_total = 0;
    m_position = 0;
    m_text.Empty();
    if (m_painter && m_painter->HasWindow()) m_painter->Repaint();
  }
  // Emptied after an inner End too, so the next Paint redraws the frame.
  m_barRect = ProgressRect{};
}

void StatusProgress::Reset() {
  m_level = 0;
  m_total = 0;
  m_position = 0;
  m_barRect = ProgressRect{};
  m_text.Empty();
  if (m_painter && m_painter->HasWindow()) m_painter->Repaint();
}

// The text at the left and the empty bar after it: a third of the width, less
// when the text leaves no room, none when even the text does not fit.
void StatusProgress::DrawFrame(IStatusBarPainter& painter, const ProgressRect& client, int y,
                               int h) {
  painter.FillBackground(client);
  painter.DrawText(5, y, m_text, client);
  const int textWidth = painter.MeasureText(m_text);
  const int clientWidth = client.Width();
  // With a client width of 300, a text of 80 gives left 90 and width 100; a text of 220 gives left
  // 230 and width 70.
  const int left = textWidth + 10;
  int barWidth = clientWidth / 3;
  if (clientWidth < left)
    barWidth = 0;
  else if (barWidth + left > clientWidth)
    barWidth = clientWidth - left;
  m_barWidth = barWidth;
  m_barRect = ProgressRect{left, y, left + barWidth, y + h};
  painter.DrawBarOutline(m_barRect);
  m_lastFill = -1;
}

void StatusProgress::Paint() {
  if (!paintEnabled || m_painter == nullptr || !m_painter->HasWindow()) return;
  IStatusBarPainter& painter = *m_painter;
  const ProgressRect client = painter.GetClientRect();
  const int h = painter.GetTextHeight();
  const int y = (client.bottom - h) / 2;
  if (m_barRect.IsEmpty()) DrawFrame(painter, client, y, h);
  if (m_total == 0) return;
  // Computed in double so that position times width can't overflow an int; position 15 of 60 on a
  // width of 100 fills 25.
  const double exact = static_cast<double>(m_position) * m_barWidth / m_total;
  int fill = static_cast<int>(exact);
  fill = std::clamp(fill, 0, m_barWidth);
  // After a new frame m_lastFill is -1, and a fill of 0 has nothing to draw.
  if ((m_lastFill == -1 && fill == 0) || fill == m_lastFill) return;
  painter.FillBar(ProgressRect{m_barRect.left + 1, m_barRect.top + 1, m_barRect.left + fill,
                               m_barRect.bottom - 1});
  m_lastFill = fill;
}

StatusProgress* GetStatusProgress() {
  static StatusProgress s_default;
  auto* installed = dynamic_cast<StatusProgress*>(Installed<IProgress>::GetInstalled());
  return installed ? installed : &s_default;
}

StatusProgress* SetStatusProgress(StatusProgress* progress) {
  return dynamic_cast<StatusProgress*>(Installed<IProgress>::Install(progress));
}
