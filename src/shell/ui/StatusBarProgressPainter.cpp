/*
 * Draws the progress text and bar straight onto the status bar's window, inside the text part that
 * GetClientRect reports. Each measuring or drawing call opens its own client device context, so no
 * clip, colour or mode carries over to the next call. Repaint draws nothing itself but invalidates
 * the bar.
 */
#include "shell/ui/StatusBarProgressPainter.h"

#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TBrush.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TGadgets.h"

namespace {

OWL::TRect ToRect(const ProgressRect& rect) { return OWL::TRect(rect.left, rect.top, rect.right, rect.bottom); }

}  // namespace

bool StatusBarProgressPainter::HasWindow() const { return m_bar.IsWindow(); }

ProgressRect StatusBarProgressPainter::GetClientRect() const {
  const OWL::TRect rect = m_bar.GetTextRect();
  return ProgressRect{rect.left, rect.top, rect.right, rect.bottom};
}

int StatusBarProgressPainter::GetTextHeight() const {
  OWL::TClientDC dc(m_bar);
  return dc.GetTextExtent(CStringW(u"Ag")).cy;
}

int StatusBarProgressPainter::MeasureText(const CStringW& text) const {
  OWL::TClientDC dc(m_bar);
  return dc.GetTextExtent(text).cx;
}

void StatusBarProgressPainter::FillBackground(const ProgressRect& rect) {
  OWL::TClientDC dc(m_bar);
  dc.FillSolidRect(ToRect(rect), OWL::GetSysColor(COLOR_BTNFACE));
}

void StatusBarProgressPainter::DrawText(int x, int y, const CStringW& text, const ProgressRect& clip) {
  OWL::TClientDC dc(m_bar);
  dc.IntersectClipRect(ToRect(clip));
  // Opaque mode overwrites old pixels only behind the new text; what a longer earlier text left
  // beyond it stays until FillBackground clears it.
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(OWL::GetSysColor(COLOR_BTNFACE));
  dc.SetTextColor(OWL::GetSysColor(COLOR_BTNTEXT));
  dc.TextOut(x, y, text);
}

void StatusBarProgressPainter::DrawBarOutline(const ProgressRect& rect) {
  OWL::TClientDC dc(m_bar);
  // The fill comes first because it covers the whole rectangle, and would wipe out the edge if
  // drawn after it.
  dc.FillSolidRect(ToRect(rect), OWL::GetSysColor(COLOR_BTNFACE));
  dc.DrawEdge(ToRect(rect), BDR_SUNKENOUTER, BF_RECT);
}

void StatusBarProgressPainter::FillBar(const ProgressRect& rect) {
  OWL::TClientDC dc(m_bar);
  dc.FillSolidRect(ToRect(rect), OWL::GetSysColor(COLOR_ACTIVECAPTION));
}

void StatusBarProgressPainter::Repaint() { m_bar.Invalidate(); }
