/*
 * Draws a small pop-up and keeps its size fitted to a text that changes while it is shown. ShowAt
 * fixes the anchor and the greatest width, SetText changes the text, and both go through Resize,
 * which measures the padded text in the font that SetupWindow made. Paint uses the same font but
 * draws the text without its padding.
 */
#include "shell/ui/WindowPosizione.h"

#include <QWidget>

#include <algorithm>

#include "foundation/WholeValueText.h"
#include "platform/owl/DcTextMeasure.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"

namespace {

WindowPosizione* g_tip = nullptr;

}  // namespace

WindowPosizione* GetWindowPosizione() { return g_tip; }
void SetWindowPosizione(WindowPosizione* tip) { g_tip = tip; }

WindowPosizione::WindowPosizione(OWL::TWindow* parent) : TWindow(parent) {
  Attr.Style = WS_POPUP | WS_BORDER | WS_DISABLED;
  Attr.ExStyle = WS_EX_TOPMOST;
  Attr.W = 40;
  Attr.H = 40;
}

WindowPosizione::~WindowPosizione() {
  // Leaves the pointer alone when another tip has been registered since.
  if (g_tip == this) g_tip = nullptr;
}

void WindowPosizione::SetupWindow() {
  TWindow::SetupWindow();
  // 10 points for the screen's vertical resolution.
  const int height = -(10 * OWL::TScreenDC().GetDeviceCaps(LOGPIXELSY) + 36) / 72;
  // The negative height asks for character height rather than cell height. At 96 dots per inch it
  // is -(960 + 36) / 72 = -13, cut toward zero.
  m_font = std::make_unique<OWL::TFont>(CStringW(u"MS Sans Serif"), height, 0, 0, 0, FW_NORMAL);
  SetBkgndColor(OWL::GetSysColor(COLOR_INFOBK));
  if (auto* widget = static_cast<QWidget*>(GetHandle())) {
    widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    widget->setFocusPolicy(Qt::NoFocus);
  }
}

CStringW WindowPosizione::PaddedForMeasure(const CStringW& text) {
  const int length = static_cast<int>(text.GetLength());
  // At least one character is added: an empty text gives 10, and a length of 10 gives 20.
  const int target = (length / 10 + 1) * 10;
  CStringW padded = text;
  for (int i = length; i < target; ++i) padded.AppendChar(u'A');
  return padded;
}

void WindowPosizione::ShowAt(OWL::TWindow& grid, int x, int y, bool rightAnchored) {
  OWL::TPoint anchor(x, y);
  grid.ClientToScreen(anchor);
  m_anchor = anchor;
  m_rightAnchored = rightAnchored;
  // x is still a client coordinate here: in a grid 500 wide, an x of 120 leaves 380 to its right
  // or 120 to its left.
  m_maxWidth = rightAnchored ? x : grid.GetClientRect().Width() - x;
  // While m_shown is false Resize may also shrink, so a tip shown again after Hide takes its new
  // size.
  Resize();
  ShowWindow(SW_SHOWNA);
  m_shown = true;
}

void WindowPosizione::SetText(const CStringW& text) {
  m_text = text;
  Resize();
  Invalidate();
}

void WindowPosizione::Hide() {
  ShowWindow(SW_HIDE);
  m_shown = false;
}

void WindowPosizione::Resize() {
  auto* widget = static_cast<QWidget*>(GetHandle());
  if (widget == nullptr) return;
  OWL::TClientDC dc(*this);
  if (m_font) dc.SelectObject(*m_font);
  OWL::TRect measured = GetClientRect();
  dc.DrawText(PaddedForMeasure(m_text), -1, measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  // The border on both sides, and the text's margin of one border width.
  int width = measured.Width() + 3 * OWL::GetSystemMetrics(SM_CXBORDER) + 2;
  const int height = measured.Height() + 2 * OWL::GetSystemMetrics(SM_CYBORDER);
  // Zero or less, as before the first ShowAt, means no limit.
  if (m_maxWidth > 0 && m_maxWidth < width) width = m_maxWidth;
  // While shown it keeps a size that is large enough already.
  if (m_shown && widget->width() >= width && widget->height() >= height) return;
  // With a right anchor the left edge moves with the width: anchor 800 and width 120 give 680.
  const int left = m_rightAnchored ? m_anchor.x - width : m_anchor.x;
  widget->setGeometry(left, m_anchor.y, width, height);
  if (m_shown) widget->raise();
}

void WindowPosizione::Paint(OWL::TDC& dc, bool, OWL::TRect&) {
  OWL::TRect client = GetClientRect();
  dc.FillSolidRect(client, OWL::GetSysColor(COLOR_INFOBK));
  dc.DrawEdge(client, BDR_SUNKENOUTER, BF_RECT);
  if (m_font) dc.SelectObject(*m_font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(OWL::GetSysColor(COLOR_INFOTEXT));
  client.left += OWL::GetSystemMetrics(SM_CXBORDER) + 1;
  // On one line, as drawn; the tip is no wider than the grid beside it, so
  // its numbers (a row's date and document) are drawn whole or marked.
  CStringW line = m_text;
  // Carriage returns go first, so that a CR LF pair becomes one space.
  line.ReplaceAll(CStringW(u"\r"), CStringW());
  line.ReplaceAll(CStringW(u"\n"), CStringW(u" "));
  DcTextMeasure measure(dc);
  const CStringW shown = WholeNumbersOrMarks(measure, line, client.Width());
  dc.DrawText(shown, -1, client, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
