#include "shell/ui/InfoWindow.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TListBox.h"

InfoWindow::InfoWindow(OWL::TWindow* parent) : TWindow(parent) {
  Attr.AccelTable = kAccelerators;
  m_list = new OWL::TListBox(this, kListBox, 0, 0, 10, 10, LBS_NOTIFY | LBS_USETABSTOPS | WS_HSCROLL | WS_VSCROLL);
  m_list->Attr.Style &= ~WS_VISIBLE;
  const QFont font = QApplication::font();
  const QFontMetrics metrics(font);
  m_charWidth = std::max(1, metrics.averageCharWidth());
  m_lineHeight = std::max(1, metrics.height() + metrics.leading());
  m_font = std::make_unique<OWL::TFont>(CStringW::FromStdUtf8(font.family().toStdString()), -QFontInfo(font).pixelSize());
}

InfoWindow::~InfoWindow() {
  if (m_installed && GetInfoPane() == this) SetInfoPane(m_previousPane);
}

void InfoWindow::SetupWindow() {
  TWindow::SetupWindow();
  m_list->SetTabStops({60});
  m_list->ShowWindow(SW_HIDE);
  m_previousPane = SetInfoPane(this);
  m_installed = true;
  Invalidate();
}

void InfoWindow::CleanupWindow() {
  if (m_installed && GetInfoPane() == this) SetInfoPane(m_previousPane);
  m_installed = false;
  TWindow::CleanupWindow();
}

bool InfoWindow::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kCmContextAction, &InfoWindow::CmContextAction),
  };
  return SearchTable(table, info) || TWindow::Find(info);
}

void InfoWindow::EvSize(unsigned, const OWL::TSize&) {
  if (m_list->IsWindow()) m_list->MoveWindow(GetClientRect());
}

void InfoWindow::SetMode(int mode) {
  m_cells.SetMode(mode);
  if (!m_list->IsWindow()) return;
  m_list->ShowWindow(mode == kModeCells ? SW_HIDE : SW_SHOW);
  Invalidate();
}

void InfoWindow::Clear() {
  if (!IsWindow()) return;
  m_cells.Clear();
  m_list->ClearList();
  Invalidate();
}

bool InfoWindow::AddCell(int line, int column, int width, const CStringW& text, bool number, const CStringW& colour) {
  m_cells.AddCell(line, column, width, text, number, colour);
  Invalidate();
  return true;
}

void InfoWindow::Paint(OWL::TDC& dc, bool, OWL::TRect&) {
  dc.FillSolidRect(GetClientRect(), OWL::GetSysColor(COLOR_WINDOW));
  if (m_cells.GetMode() != kModeCells) return;
  dc.SelectObject(*m_font);
  dc.SetBkMode(TRANSPARENT);
  for (const InfoPaneItem& item : m_cells.Layout(m_charWidth, m_lineHeight)) {
    switch (item.colour) {
      case InfoPaneItem::Colour::Red: dc.SetTextColor(OWL::TColor(255, 0, 0)); break;
      case InfoPaneItem::Colour::Blue: dc.SetTextColor(OWL::TColor(0, 0, 255)); break;
      default: dc.SetTextColor(OWL::GetSysColor(COLOR_WINDOWTEXT)); break;
    }
    OWL::TRect rect(item.left, item.top, item.right, item.bottom);
    dc.DrawText(item.text, -1, rect, (item.rightAligned ? DT_RIGHT : DT_LEFT) | DT_SINGLELINE | DT_NOPREFIX);
  }
  dc.RestoreFont();
}
