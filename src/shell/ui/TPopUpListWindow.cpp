/*
 * Shows a candidate list without taking the keyboard from its owner, and tracks the open one in
 * the shared pointer g_open. Show sets that pointer; Hide, RequestClose and the destructor clear
 * it if it still points to their own window. Mouse presses reach PopUpListPreFilter through an
 * application-wide event filter, and one that falls outside the list closes it. Selection moves
 * and clicks go to the owner as posted messages, but a close request is sent, so RequestClose can
 * look at the outcome when the call returns. Changes of size, font or information text end in
 * Layout, which divides the client area between list and line.
 */
#include "shell/ui/TPopUpListWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

#include "platform/owl/QtBridge_p.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TStatic.h"
#include "shell/ui/TListBoxBm.h"

namespace {

// Not an owning pointer: the destructor clears it, or the next mouse press would reach a deleted
// window.
TPopUpListWindow* g_open = nullptr;

// Climbs the parent chain, so a press on the list box counts as inside the pop-up that holds it. A
// window is inside itself; a null window is inside nothing.
bool IsInside(const OWL::TWindow* window, const OWL::TWindow* ancestor) {
  for (const OWL::TWindow* w = window; w != nullptr; w = w->GetParentO()) {
    if (w == ancestor) return true;
  }
  return false;
}

// The window object of a widget or of its nearest parent that has one.
OWL::TWindow* WindowOfWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (OWL::TWindow* window = OWL::TWindow::GetWindowPtr(const_cast<QWidget*>(w))) return window;
  }
  return nullptr;
}

// Hands every mouse press of the program to PopUpListPreFilter while a
// pop-up list is open; it never eats the event.
class PopUpPressFilter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt delivers a press to the native window object before the widget. Skipping objects that are
    // not widgets keeps that first delivery out, and the cast to QWidget below depends on it.
    if (g_open == nullptr || !watched->isWidgetType()) return false;
    unsigned message = 0;
    if (event->type() == QEvent::NonClientAreaMouseButtonPress) {
      message = WM_NCLBUTTONDOWN;
    } else if (event->type() == QEvent::MouseButtonPress) {
      switch (static_cast<QMouseEvent*>(event)->button()) {
        case Qt::LeftButton: message = WM_LBUTTONDOWN; break;
        case Qt::RightButton: message = WM_RBUTTONDOWN; break;
        case Qt::MiddleButton: message = WM_MBUTTONDOWN; break;
        default: break;
      }
    }
    if (message == 0) return false;
    const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
    PopUpListPreFilter(message, OWL::TPoint(qRound(global.x()), qRound(global.y())),
                       WindowOfWidget(static_cast<QWidget*>(watched)));
    return false;
  }
};

// A desktop that activates the pop-up anyway (one that ignores the hint)
// gets the owner's window activated again: the keyboard stays in the edit.
class NoActivationFilter : public QObject {
 public:
  NoActivationFilter(QWidget* owner, QObject* parent) : QObject(parent), m_owner(owner) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && m_owner != nullptr && m_owner->window() != nullptr) {
      m_owner->window()->activateWindow();
    }
    return false;
  }

 private:
  QPointer<QWidget> m_owner;
};

void InstallPressFilter() {
  // One filter serves all pop-ups; a second would run the pre-filter twice for a press. The flag
  // is set only when an application object exists, so a call that comes too early leaves the work
  // to a later one.
  static bool installed = false;
  if (installed || QCoreApplication::instance() == nullptr) return;
  installed = true;
  auto* filter = new PopUpPressFilter();
  filter->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace

TPopUpListWindow* TPopUpListWindow::GetOpen() { return g_open; }

TPopUpListWindow::TPopUpListWindow(OWL::TWindow* parent, const CStringW& title)
    : TWindow(parent, title), m_title(title.View()) {
  Attr.Style = WS_POPUP | WS_BORDER;
  Attr.ExStyle = WS_EX_TOPMOST;
  m_list = new TPopUpListBoxBm(this, kListId, 0, 0, 0, 0);
  m_list->SetArrowKeyWrap(true);
  m_information = new OWL::TStatic(this, kInformationId, CStringW(), 0, 0, 0, m_informationHeight);
  SetBkgndColor(OWL::GetSysColor(COLOR_BTNFACE));
}

TPopUpListWindow::~TPopUpListWindow() {
  if (g_open == this) g_open = nullptr;
  m_openEditor.Close();
}

// The attribute, the flag and the focus policy work together: showing does not activate the
// window, the window system is asked not to focus it, and Qt gives it no focus on a click.
// Changing a window flag hides a visible widget in Qt, so this belongs here and not after Show.
void TPopUpListWindow::SetupWindow() {
  TWindow::SetupWindow();
  if (QWidget* widget = OWL::WidgetOf(this)) {
    widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
    widget->setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
    widget->setFocusPolicy(Qt::NoFocus);
    if (GetParentO() != nullptr) widget->installEventFilter(new NoActivationFilter(OWL::WidgetOf(GetParentO()), widget));
  }
  if (QWidget* line = OWL::WidgetOf(m_information)) line->setFocusPolicy(Qt::NoFocus);
  InstallPressFilter();
  HideInformation();
}

bool TPopUpListWindow::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kListId, TPopUpListBoxBm::kNotifySelection, &TPopUpListWindow::ListSelectionMoved),
      OWL::NotifyEntry(kListId, TPopUpListBoxBm::kNotifyClick, &TPopUpListWindow::ListClicked),
  };
  return SearchTable(table, info) || TWindow::Find(info);
}

void TPopUpListWindow::ListSelectionMoved() {
  // The index is read now and travels with the message, so the owner gets the selection as it was
  // at this moment, even if it moves again before the message is handled.
  if (OWL::TWindow* owner = GetParentO()) owner->PostMessage(kMsgSelectionMoved, m_list->GetSelIndex(), 0);
}

void TPopUpListWindow::ListClicked() {
  if (OWL::TWindow* owner = GetParentO()) owner->PostMessage(kMsgItemClicked, m_list->GetSelIndex(), 0);
}

void TPopUpListWindow::SetListFont(const OWL::TFont* font, bool) {
  if (font == nullptr) return;
  m_list->SetWindowFont(*font);
  m_information->SetWindowFont(*font);
  // Measured after the font is set, from the font the line's widget really has. Without a widget
  // the former height stays, 18 at the start.
  if (QWidget* line = OWL::WidgetOf(m_information)) m_informationHeight = QFontMetrics(line->font()).height();
  Layout();
}

CStringW TPopUpListWindow::GetInformationText() const { return m_information->GetText(); }

void TPopUpListWindow::ShowInformation(const CStringW& text, int) {
  if (text.IsEmpty()) {
    HideInformation();
    return;
  }
  m_information->SetText(text);
  m_informationShown = true;
  Layout();
}

// Only the flag and the layout change: the text is not cleared, so GetInformationText still
// answers with the last one.
void TPopUpListWindow::HideInformation() {
  m_informationShown = false;
  Layout();
}

void TPopUpListWindow::Layout() {
  if (!IsWindow()) return;
  const OWL::TRect client = GetClientRect();
  if (!m_informationShown) {
    m_information->ShowWindow(SW_HIDE);
    m_list->MoveWindow(0, 0, client.Width(), client.Height());
    return;
  }
  const int top = client.bottom - m_informationHeight;
  m_information->MoveWindow(4, top, std::max(0, client.Width() - 8), m_informationHeight);
  m_list->MoveWindow(0, 0, client.Width(), std::max(0, top));
  m_information->ShowWindow(SW_SHOW);
}

void TPopUpListWindow::EvSize(unsigned sizeType, const OWL::TSize& size) {
  TWindow::EvSize(sizeType, size);
  Layout();
}

// Needs a maximum of rows, which Place checks first. With a maximum of 8, a line of 18 and rows of
// 16, three items give 18 + 48 + 6 = 72, twenty items give 18 + 128 + 6 = 152, and an empty list
// gives 40.
int TPopUpListWindow::ComputeHeight() const {
  const int count = m_list->GetCount();
  if (count <= 0) return m_informationHeight + 16 + 6;
  const int rows = std::min(m_maximumRows, count);
  return m_informationHeight + rows * m_list->GetItemHeight() + 6;
}

void TPopUpListWindow::Place(int x, int y, int width, int height) {
  // A maximum of -1 means none, and the caller's height holds; otherwise that height is ignored.
  if (m_maximumRows != -1) height = ComputeHeight();
  if (QWidget* widget = OWL::WidgetOf(this)) {
    widget->move(x, y);
    widget->resize(width, height);
  }
  Layout();
}

void TPopUpListWindow::Show() {
  if (!IsWindow()) return;
  // The other list must be closed before g_open is overwritten, as the pointer is the way to reach
  // it and its RequestClose sets the pointer to null.
  if (g_open != nullptr && g_open != this) g_open->RequestClose();
  g_open = this;
  ShowWindow(SW_SHOWNA);
  // A list the user is choosing from holds a choice not yet made: it is
  // one of the open editors while it shows.
  m_openEditor.Open(m_ownerBook, m_title);
}

// Clears the pointer only if it is this window's own, so hiding a list that another has replaced
// leaves the new one registered as open.
void TPopUpListWindow::Hide() {
  if (g_open == this) g_open = nullptr;
  ShowWindow(SW_HIDE);
  m_openEditor.Close();
}

bool TPopUpListWindow::IsShown() const { return IsWindowVisible(); }

void TPopUpListWindow::RequestClose() {
  if (OWL::TWindow* owner = GetParentO(); owner != nullptr && owner->IsWindow()) {
    owner->SendMessage(kMsgCloseRequest, 0, 0);
  } else {
    ShowWindow(SW_HIDE);
  }
  if (g_open == this) g_open = nullptr;
  // An owner may leave the list showing after the request. The choice is then still pending, so
  // the open-editor entry is kept until the window has really gone.
  if (!IsShown()) m_openEditor.Close();
}

void PopUpListPreFilter(unsigned message, const OWL::TPoint& screenPoint, const OWL::TWindow* target) {
  TPopUpListWindow* open = TPopUpListWindow::GetOpen();
  if (open == nullptr || IsInside(target, open)) return;
  // A system command closes the list wherever the mouse is; for a press the rectangle decides.
  // With a window from (100, 200) to (300, 320), a press at (90, 250) closes it and one at (150,
  // 250) does not, even if the target is null or belongs to another window.
  bool close = message == WM_SYSCOMMAND;
  if (message == WM_NCLBUTTONDOWN || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ||
      message == WM_MBUTTONDOWN) {
    close = !open->GetWindowRect().Contains(screenPoint);
  }
  if (close) open->RequestClose();
}
