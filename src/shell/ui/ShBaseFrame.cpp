/*
 * Builds the main window around its MDI client and carries its state from one run to the next.
 * CreateDecorations makes the bars, the scroll tip and the information pane; SetupWindow applies
 * the saved settings to whatever decorations exist by then and connects the progress painter.
 * CanClose stores the placement and CleanupWindow the pane height. The saved rectangle is in
 * screen pixels, so it is divided by the display scale when applied and multiplied by it when
 * stored.
 */
#include "shell/ui/ShBaseFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "shell/AppGlobals.h"
#include "foundation/ProgramIdentity.h"
#include "shell/ui/StyleFontCache.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDC.h"
#include "shell/ui/UiResources.h"
#include "shell/AppCaret.h"
#include "shell/ui/DesktopCaret.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/DialogPlacement.h"
#include "shell/ui/InfoWindow.h"
#include "shell/ui/MainWindowIds.h"
#include "shell/ui/MsgWin.h"
#include "shell/ui/ResizableDecoration.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/StartPageWin.h"
#include "shell/ui/StatusBarProgressPainter.h"
#include "shell/ui/WindowPosizione.h"
#include "shell/ui/pr2MDIChild.h"

using namespace MainWindowIds;

namespace {

ShBaseFrame* g_frame = nullptr;
// Read only by CreateDecorations, so a maker set after that call does not reach the frame.
TextInputBarMaker g_textInputBarMaker = nullptr;

// The tool bar: command, hint; 0 marks a separator.
struct ToolButton {
  unsigned command;
  const char16_t* hint;
};
const ToolButton kToolBar[] = {
    {2141, u"New"}, {2142, u"Open"}, {2145, u"Save"}, {2226, u"File and accounting properties"}, {0, nullptr},
    {24337, u"Print"}, {2158, u"Print preview"}, {2159, u"Page setup"}, {0, nullptr},
    {2172, u"Cut"}, {2174, u"Copy"}, {2149, u"Paste"}, {0, nullptr},
    {2169, u"Undo"}, {2170, u"Redo"}, {0, nullptr},
    {2551, u"Copy from above"}, {2178, u"Add row"}, {2217, u"Bold"}, {2200, u"Set up fields"}, {0, nullptr},
    {2260, u"Recalculate"}, {2261, u"Recheck accounting"}, {0, nullptr},
    {2190, u"Search"}, {2191, u"Search next"}, {0, nullptr},
    {2244, u"Message window"}, {2247, u"Next window"}, {2248, u"Previous window"}, {0, nullptr},
    {2231, u"Export file to PDF"},
};

// The shared edit caret works while the main window is active; on
// deactivation it goes.
class FrameActivationFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
      if (AppCaret* caret = GetAppCaret()) caret->SetEnabled(event->type() == QEvent::WindowActivate);
    }
    return QObject::eventFilter(watched, event);
  }
};

// The display scale of the screen the window is on (1 without one).
double ScaleOf(const QWidget& widget) {
  const QScreen* screen = widget.screen() != nullptr ? widget.screen() : QGuiApplication::primaryScreen();
  const double ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
  // ApplySavedPlacement divides by this result, so a ratio of zero or less must not get out.
  return ratio > 0 ? ratio : 1.0;
}

}  // namespace

ShBaseFrame* GetShBaseFrame() { return g_frame; }
void SetTextInputBarMaker(TextInputBarMaker maker) { g_textInputBarMaker = maker; }

OWL::TMenu MakeNoFileMenu() {
  OWL::TMenu menu(nullptr, kMenuNoFile);
  const OWL::TMenu help(nullptr, kMenuHelp);
  if (!help.IsEmpty()) menu.AppendMenu(MF_POPUP, help, GetResString(StringIds::kHelpMenu));
  return menu;
}

ShBaseFrame::ShBaseFrame(const CStringW& title, ShBaseClient* client) : MainDecoratedMDIFrame(title, client) {
  // The newest frame becomes the current one; the destructor clears the pointer only while it
  // still names this frame.
  g_frame = this;
  Attr.AccelTable = kAccelFrame;
  // Without a saved placement: three quarters of the screen, centred.
  const int width = OWL::GetSystemMetrics(SM_CXSCREEN);
  const int height = OWL::GetSystemMetrics(SM_CYSCREEN);
  // On a 1920 x 1080 screen this gives 1440 x 810 at (240, 135). ApplySavedPlacement may replace
  // it once the window exists.
  if (width > 0 && height > 0) {
    Attr.W = width * 3 / 4;
    Attr.H = height * 3 / 4;
    Attr.X = (width - Attr.W) / 2;
    Attr.Y = (height - Attr.H) / 2;
  }
}

ShBaseFrame::~ShBaseFrame() {
  // The painter member is destroyed after this body, so the shared progress object must let go of
  // it first, even when CleanupWindow has not run. The comparison leaves a painter set by someone
  // else in place.
  if (GetStatusProgress()->GetPainter() == m_progressPainter.get()) GetStatusProgress()->SetPainter(nullptr);
  if (GetWindowPosizione() == m_tip) SetWindowPosizione(nullptr);
  if (g_frame == this) g_frame = nullptr;
}

ShBaseClient* ShBaseFrame::GetClient() const { return dynamic_cast<ShBaseClient*>(GetMDIClient()); }

void ShBaseFrame::CreateDecorations() {
  if (m_decorated) return;
  m_decorated = true;
  // 1. The status bar at the bottom edge.
  m_statusBar = new OWL::TStatusBar(this);
  Insert(*m_statusBar, OWL::TLocation::Bottom);
  // The painter holds on to the status bar, so the bar is made first. Progress reaches it only
  // after SetupWindow has handed it over.
  m_progressPainter = std::make_unique<StatusBarProgressPainter>(*m_statusBar);
  // 2. The tool bar at the top, the text input bar under it.
  CreateToolBar();
  if (g_textInputBarMaker != nullptr) m_textInputBar = g_textInputBarMaker(*this);
  if (m_textInputBar != nullptr) Insert(*m_textInputBar, OWL::TLocation::Top);
  // 3. The scroll tip.
  m_tip = new WindowPosizione(this);
  SetWindowPosizione(m_tip);
  // 4 and 5. The information pane in the resizable bottom decoration.
  // The pane is made as a child of its decoration: made without a parent it
  // would be a hidden top-level window that never shows.
  m_infoDecoration = new ResizableDecoration(this, OWL::TLocation::Bottom, true);
  m_infoWindow = new InfoWindow(m_infoDecoration);
  m_infoDecoration->SetContent(m_infoWindow);
  InsertResizable(*m_infoDecoration, OWL::TLocation::Bottom);
}

void ShBaseFrame::CreateToolBar() {
  if (m_toolBar != nullptr) return;
  m_toolBar = new OWL::TControlBar(this);
  for (const ToolButton& button : kToolBar) {
    if (button.command == 0) {
      m_toolBar->InsertSeparator(6);
    } else {
      m_toolBar->InsertButton(button.command, button.command, CStringW(button.hint));
    }
  }
  Insert(*m_toolBar, OWL::TLocation::Top);
}

void ShBaseFrame::SetupWindow() {
  MainDecoratedMDIFrame::SetupWindow();
  // The widget is the filter's parent and deletes it with itself, so no pointer is kept.
  if (auto* widget = static_cast<QWidget*>(GetHandle())) widget->installEventFilter(new FrameActivationFilter(widget));
  GetAppCaret()->SetCaretSystem(&GetDesktopCaretSystem());
  if (OWL::TMDIClient* client = GetMDIClient()) client->SetBkgndColor(OWL::GetSysColor(COLOR_APPWORKSPACE));
  SetAcceleratorTable(kAccelFrame);
  // Needs the widget, both to find the screen's scale and to set the geometry, so it cannot run in
  // the constructor.
  ApplySavedPlacement();
  ResetMenu();
  if (m_infoDecoration != nullptr) m_infoDecoration->SetSizeInLines(GetProgramSettings()->LinesInfoWin);
  // The status bar is where the progress of long operations shows.
  if (m_progressPainter != nullptr) GetStatusProgress()->SetPainter(m_progressPainter.get());
}

void ShBaseFrame::CleanupWindow() {
  if (GetStatusProgress()->GetPainter() == m_progressPainter.get()) GetStatusProgress()->SetPainter(nullptr);
  // Read before the base class takes the window down; SetupWindow sizes the pane from the same
  // setting.
  if (m_infoDecoration != nullptr) GetProgramSettings()->LinesInfoWin = m_infoDecoration->GetSizeInLines();
  MainDecoratedMDIFrame::CleanupWindow();
}

std::optional<MainWindowPlacement> ShBaseFrame::FitSavedPlacement(const MainWindowPlacement& placement,
                                                                  int showCommand, int screenWidth, int screenHeight) {
  if (placement.right - placement.left <= 0 || placement.bottom - placement.top <= 0) return std::nullopt;
  if (showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINNOACTIVE) {
    return std::nullopt;
  }
  // Each direction alike: as long as the screen at most, its far edge moved
  // back onto the screen's (an edge on the screen's own edge is inside).
  const auto fit = [](int& low, int& high, int screen) {
    // On a screen 1920 wide, 1500..2700 passes the right edge and becomes 720..1920, while
    // 100..2500 is longer than the screen and becomes 0..1920. A low edge below zero stays when
    // the length fits: -200..800 is unchanged.
    const int length = std::min(high - low, screen);
    if (high - low > screen) {
      low = 0;
    } else if (high > screen) {
      low = screen - length;
    }
    high = low + length;
  };
  MainWindowPlacement fitted = placement;
  fit(fitted.left, fitted.right, screenWidth);
  fit(fitted.top, fitted.bottom, screenHeight);
  return fitted;
}

void ShBaseFrame::ApplySavedPlacement() {
  const MainWindowPlacement& saved = GetProgramSettings()->MainWindow;
  const int showCommand = GetApplication() != nullptr ? GetApplication()->GetCmdShow() : SW_SHOWNORMAL;
  // The larger of the primary screen and the whole virtual screen.
  const int width = std::max(OWL::GetSystemMetrics(SM_CXSCREEN), OWL::GetSystemMetrics(SM_XVIRTUALSCREEN) +
                                                                     OWL::GetSystemMetrics(SM_CXVIRTUALSCREEN));
  // Offset plus extent gives the far edge of the whole desktop, for the width as for the height. A
  // second 1920-wide screen to the right of the primary gives 0 + 3840 = 3840; to the left, -1920
  // + 3840 = 1920.
  const int height = std::max(OWL::GetSystemMetrics(SM_CYSCREEN), OWL::GetSystemMetrics(SM_YVIRTUALSCREEN) +
                                                                      OWL::GetSystemMetrics(SM_CYVIRTUALSCREEN));
  auto* widget = static_cast<QWidget*>(GetHandle());
  if (widget == nullptr) return;
  // Saved pixels become toolkit units: a saved width of 1000 covers 800 units at scale 1.25 and
  // 500 at scale 2.
  const MainWindowPlacement placement = ScalePlacement(saved, 1.0 / ScaleOf(*widget));
  const std::optional<MainWindowPlacement> fitted = FitSavedPlacement(placement, showCommand, width, height);
  if (!fitted) return;
  widget->setGeometry(fitted->left, fitted->top, fitted->right - fitted->left, fitted->bottom - fitted->top);
}

MainWindowPlacement ShBaseFrame::ScalePlacement(const MainWindowPlacement& placement, double factor) {
  MainWindowPlacement scaled = placement;
  // Edges are rounded, not sizes, so a width may be a pixel off: 1..4 times 1.5 gives 2..6, width
  // 4, where 3 times 1.5 alone would round to 5.
  scaled.left = static_cast<int>(std::lround(placement.left * factor));
  scaled.top = static_cast<int>(std::lround(placement.top * factor));
  scaled.right = static_cast<int>(std::lround(placement.right * factor));
  scaled.bottom = static_cast<int>(std::lround(placement.bottom * factor));
  return scaled;
}

void ShBaseFrame::SavePlacement() {
  auto* widget = static_cast<QWidget*>(GetHandle());
  if (widget == nullptr) return;
  MainWindowPlacement& placement = GetProgramSettings()->MainWindow;
  // Stored even for a minimized window, whose rectangle then keeps its last saved value. A
  // maximized window stores the rectangle it would return to.
  placement.maximized = widget->isMaximized();
  if (widget->isMinimized()) return;
  const QRect normal = widget->isMaximized() ? widget->normalGeometry() : widget->geometry();
  if (normal.width() <= 0) return;
  MainWindowPlacement scaled = placement;
  scaled.left = normal.left();
  scaled.top = normal.top();
  // QRect::right() is left + width - 1, so the edge is computed here; FitSavedPlacement takes
  // right minus left as the width.
  scaled.right = normal.left() + normal.width();
  scaled.bottom = normal.top() + normal.height();
  placement = ScalePlacement(scaled, ScaleOf(*widget));
}

bool ShBaseFrame::CanClose() {
  // Runs before the base class is asked, so the placement is stored even when the close is then
  // refused.
  SavePlacement();
  return MainDecoratedMDIFrame::CanClose();
}

void ShBaseFrame::ResetMenu() { SetMenu(MakeNoFileMenu()); }

void ShBaseFrame::RefreshLanguage() {
  ReleaseAppHelp();
  SetCaption(GetProgramName());
  SetAcceleratorTable(kAccelFrame);
  if (ShBaseClient* client = GetClient()) {
    if (client->GetMessageChild() != nullptr) client->GetMessageChild()->SetCaption(GetResString(StringIds::kMessagesTitle));
    if (client->GetStartPageChild() != nullptr) client->GetStartPageChild()->SetCaption(GetResString(StringIds::kStartPageTitle));
    // The client holds the start page as a plain window, so its texts are refreshed only when it
    // really is a StartPageWin.
    if (auto* page = dynamic_cast<StartPageWin*>(client->GetStartPage())) page->RefreshTexts();
  }
  IDataWindows* windows = GetDataWindows();
  // While a data window is active the menu is left alone, because ResetMenu would put the no-file
  // menu in its place.
  if (windows->GetActiveDataWindow() == nullptr || windows->CountDataWindows() == 0) ResetMenu();
}

// The leading :: is needed: inside the class the bare name finds this member, not the free
// function.
OWL::TRect ShBaseFrame::FitRectInFrame(const OWL::TRect& dialog) const { return ::FitRectInFrame(GetWindowRect(), dialog); }

void ShBaseFrame::SetStatusText(const CStringW& text) {
  if (m_statusBar != nullptr) m_statusBar->SetText(text);
}

void ShBaseFrame::EvSysColorChange() {
  if (UiResources* resources = GetUiResources()) {
    OWL::TScreenDC dc;
    resources->Rebuild(dc);
  }
  if (StyleFontCache* cache = GetStyleFontCache()) cache->Clear();
}

void ShBaseFrame::EvDropFiles(OWL::TDropInfo dropInfo) {
  if (ShBaseClient* client = GetClient()) {
    // The files open in drop order; the results are ignored, so one that fails does not stop the
    // rest.
    for (unsigned i = 0; i < dropInfo.DragQueryFileCount(); ++i) client->OpenFile(dropInfo.DragQueryFile(i));
  }
  // Runs without a client too, because the drop must be released either way.
  dropInfo.DragFinish();
}
