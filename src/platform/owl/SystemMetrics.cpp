// System colours and metrics from Qt's palette, style and screens.
#include "platform/owl/SystemMetrics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>

#include "platform/owl/TWindow_p.h"

namespace OWL {

// Each index is turned into a palette role and colour group, and the colour is looked up once at
// the end. The palette is fetched on every call, so a changed colour scheme shows at the next
// call; a colour kept by the caller does not follow it.
TColor GetSysColor(int index) {
  const QPalette palette = QGuiApplication::palette();
  QPalette::ColorGroup group = QPalette::Active;
  QPalette::ColorRole role = QPalette::Base;
  switch (index) {
    case COLOR_WINDOW: role = QPalette::Base; break;
    case COLOR_WINDOWTEXT: role = QPalette::Text; break;
    case COLOR_HIGHLIGHT:
    case COLOR_ACTIVECAPTION: role = QPalette::Highlight; break;
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_CAPTIONTEXT: role = QPalette::HighlightedText; break;
    case COLOR_BTNFACE:
    case COLOR_SCROLLBAR: role = QPalette::Button; break;
    case COLOR_BTNTEXT: role = QPalette::ButtonText; break;
    case COLOR_BTNSHADOW: role = QPalette::Dark; break;
    case COLOR_3DDKSHADOW:
    case COLOR_WINDOWFRAME: role = QPalette::Shadow; break;
    case COLOR_BTNHIGHLIGHT: role = QPalette::Light; break;
    case COLOR_3DLIGHT: role = QPalette::Midlight; break;
    // Grey text has no role of its own in Qt: it is the ordinary text role taken from the disabled
    // group. The inactive caption's text below is made the same way.
    case COLOR_GRAYTEXT:
      group = QPalette::Disabled;
      role = QPalette::Text;
      break;
    case COLOR_MENU:
    case COLOR_BACKGROUND:
    case COLOR_INACTIVECAPTION: role = QPalette::Window; break;
    case COLOR_MENUTEXT: role = QPalette::WindowText; break;
    case COLOR_INACTIVECAPTIONTEXT:
      group = QPalette::Disabled;
      role = QPalette::WindowText;
      break;
    case COLOR_APPWORKSPACE: role = QPalette::Mid; break;
    case COLOR_INFOBK: role = QPalette::ToolTipBase; break;
    case COLOR_INFOTEXT: role = QPalette::ToolTipText; break;
    // Leaves before the lookup, so an unknown index does not get the starting role's colour.
    default: return TColor::Black;
  }
  return FromQColor(palette.color(group, role));
}

// Screen metrics answer 0 when there is no primary screen; style metrics fall back to fixed pixel
// sizes when there is no style.
int GetSystemMetrics(int index) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QStyle* style = QApplication::style();
  switch (index) {
    case SM_CXSCREEN: return screen != nullptr ? screen->geometry().width() : 0;
    case SM_CYSCREEN: return screen != nullptr ? screen->geometry().height() : 0;
    // The left and top of the virtual desktop can be negative, when a screen lies left of or above
    // the primary one.
    case SM_XVIRTUALSCREEN: return screen != nullptr ? screen->virtualGeometry().left() : 0;
    case SM_YVIRTUALSCREEN: return screen != nullptr ? screen->virtualGeometry().top() : 0;
    case SM_CXVIRTUALSCREEN: return screen != nullptr ? screen->virtualGeometry().width() : 0;
    case SM_CYVIRTUALSCREEN: return screen != nullptr ? screen->virtualGeometry().height() : 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return style != nullptr ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    case SM_CYCAPTION: return style != nullptr ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    // Follows the application font: a font height of 17 gives a menu height of 23.
    case SM_CYMENU: return QFontMetrics(QGuiApplication::font()).height() + 6;
    default: return 0;
  }
}

namespace {
// Shared by GetWorkArea and ScopedWorkArea: the area below counts only while this flag is set.
bool g_workAreaSet = false;
TRect g_workArea;
}  // namespace

TRect GetWorkArea(const TPoint& point) {
  if (g_workAreaSet) return g_workArea;
  // No screen is found for a point outside them all, such as in a gap between screens of different
  // sizes; the primary screen then stands in.
  const QScreen* screen = QGuiApplication::screenAt(QPoint(point.x, point.y));
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return TRect();
  const QRect area = screen->availableGeometry();
  // The far edges are computed from the size because QRect::right() and bottom() are one less: an
  // area from 0 with width 1920 ends at 1920 here, not 1919.
  return TRect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
}

ScopedWorkArea::ScopedWorkArea(const TRect& area) {
  g_workArea = area;
  g_workAreaSet = true;
}

// Only clears the flag and brings no earlier area back, so the end of an inner object would also
// end the area of an outer one.
ScopedWorkArea::~ScopedWorkArea() { g_workAreaSet = false; }

}  // namespace OWL
