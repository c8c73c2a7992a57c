// Frames over a QWidget with a QMenuBar.
#include "platform/owl/TFrameWindow.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/owl/NestedLoop.h"
#include "platform/owl/TWindow_p.h"

namespace OWL {

// One place of the menu bar, made once and kept as long as the bar: a pop-up
// and a plain command, of which the build shows the one its menu has there.
// What a place shows is read through its link, which each build points at
// the copy of the menu it shows.
struct MenuBarPlace {
  struct Link {
    std::shared_ptr<TMenu> shown;
    TMenu* popup = nullptr;
    unsigned id = 0;
  };
  QPointer<QMenu> menu;
  QPointer<QAction> command;
  std::shared_ptr<Link> link = std::make_shared<Link>();
};

class TFrameWindowPrivate {
 public:
  TMenu menu;
  // The places of the menu bar, in order (see BuildMenuBar).
  std::vector<std::unique_ptr<MenuBarPlace>> places;
  bool buildPending = false;
  // Expires with the frame: a build waiting for the main loop checks it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  TWindow* client = nullptr;
  QPointer<QMenuBar> menuBar;
  QPointer<QWidget> clientArea;
  // The client area's parts: decorations at the four edges around the client.
  QPointer<QVBoxLayout> top;
  QPointer<QVBoxLayout> bottom;
  QPointer<QHBoxLayout> left;
  QPointer<QHBoxLayout> right;
  QPointer<QVBoxLayout> holder;  // the client window
};

QString MenuActionText(const CStringWBase& text) {
  QString label = ToQString(TMenu::ItemLabel(text));
  const CStringW keys = TMenu::ItemKeyText(text);
  if (keys.HasText()) label += QLatin1Char('\t') + ToQString(keys);
  return label;
}

TFrameWindow::TFrameWindow(TWindow* parent, const CStringW& title, TWindow* clientWindow)
    : TWindow(parent, title), m_f(std::make_unique<TFrameWindowPrivate>()) {
  Attr.Style = WS_OVERLAPPEDWINDOW;
  m_f->client = clientWindow;
  if (clientWindow != nullptr) clientWindow->SetParent(this);
  TWindowPrivate* d = D();
  d->makeWidget = [this](QWidget* parentWidget) -> QWidget* {
    auto* frame = new OwlWidget(this, parentWidget);
    if (parentWidget != nullptr) frame->setWindowFlags(Qt::Window);
    // A click on the frame's own parts (menu bar, tool bars, empty space)
    // keeps the keyboard in the window inside, as on the desktop.
    frame->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_f->menuBar = new QMenuBar(frame);
    m_f->menuBar->setNativeMenuBar(false);
    m_f->menuBar->setFocusPolicy(Qt::NoFocus);
    layout->setMenuBar(m_f->menuBar);
    m_f->clientArea = new QWidget(frame);
    auto* clientLayout = new QVBoxLayout(m_f->clientArea);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    m_f->top = new QVBoxLayout();
    m_f->bottom = new QVBoxLayout();
    m_f->left = new QHBoxLayout();
    m_f->right = new QHBoxLayout();
    m_f->holder = new QVBoxLayout();
    for (QBoxLayout* part : {static_cast<QBoxLayout*>(m_f->top), static_cast<QBoxLayout*>(m_f->bottom),
                             static_cast<QBoxLayout*>(m_f->left), static_cast<QBoxLayout*>(m_f->right),
                             static_cast<QBoxLayout*>(m_f->holder)}) {
      part->setContentsMargins(0, 0, 0, 0);
      part->setSpacing(0);
    }
    auto* middle = new QHBoxLayout();
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addLayout(m_f->left);
    middle->addLayout(m_f->holder, 1);
    middle->addLayout(m_f->right);
    clientLayout->addLayout(m_f->top);
    clientLayout->addLayout(middle, 1);
    clientLayout->addLayout(m_f->bottom);
    layout->addWidget(m_f->clientArea, 1);
    frame->resize(640, 480);
    return frame;
  };
  d->clientWidget = [this]() -> QWidget* { return m_f->clientArea.data(); };
}

TFrameWindow::~TFrameWindow() = default;


void TFrameWindow::SetupWindow() {
  TWindow::SetupWindow();
  PlaceClient();
  DrawMenuBar();
}

void TFrameWindow::PlaceClient() {
  if (m_f->client == nullptr || m_f->clientArea == nullptr) return;
  if (!m_f->client->IsWindow()) m_f->client->Create();
  if (QWidget* widget = static_cast<QWidget*>(m_f->client->GetHandle())) {
    m_f->holder->addWidget(widget);
    widget->show();
  }
}

TWindow* TFrameWindow::SetClientWindow(TWindow* client) {
  TWindow* previous = m_f->client;
  if (previous != nullptr && previous->IsWindow() && m_f->clientArea != nullptr) {
    if (QWidget* widget = static_cast<QWidget*>(previous->GetHandle())) {
      m_f->holder->removeWidget(widget);
      widget->hide();
    }
  }
  m_f->client = client;
  if (previous != nullptr) previous->SetParent(nullptr);
  if (client != nullptr) client->SetParent(this);
  if (IsWindow()) PlaceClient();
  return previous;
}

TWindow* TFrameWindow::GetClientWindow() const { return m_f->client; }

void TFrameWindow::PlaceDecoration(TWindow& window, int location) {
  if (m_f->clientArea == nullptr) return;
  if (!window.IsWindow()) window.Create();
  auto* widget = static_cast<QWidget*>(window.GetHandle());
  if (widget == nullptr) return;
  for (QBoxLayout* part : {static_cast<QBoxLayout*>(m_f->top), static_cast<QBoxLayout*>(m_f->bottom),
                           static_cast<QBoxLayout*>(m_f->left), static_cast<QBoxLayout*>(m_f->right)}) {
    part->removeWidget(widget);
  }
  // From the frame's edge toward the client: a later top or left decoration
  // goes after the earlier ones, a later bottom or right one before them.
  switch (location) {
    case 1: m_f->top->addWidget(widget); break;
    case 2: m_f->bottom->insertWidget(0, widget); break;
    case 3: m_f->left->addWidget(widget); break;
    case 4: m_f->right->insertWidget(0, widget); break;
    default: return;
  }
  SizeDecoration(window, location);
}

void TFrameWindow::SizeDecoration(TWindow& window, int location) {
  auto* widget = static_cast<QWidget*>(window.GetHandle());
  if (widget == nullptr) return;
  if (location == 1 || location == 2) {
    const int height = window.Attr.H > 0 ? window.Attr.H : widget->sizeHint().height();
    widget->setFixedHeight(std::max(0, height));
    widget->setMinimumWidth(0);
    widget->setMaximumWidth(QWIDGETSIZE_MAX);
  } else if (location == 3 || location == 4) {
    const int width = window.Attr.W > 0 ? window.Attr.W : widget->sizeHint().width();
    widget->setFixedWidth(std::max(0, width));
  }
}

void TFrameWindow::SetMenu(const TMenu& menu) {
  m_f->menu = menu;
  DrawMenuBar();
}

TMenu& TFrameWindow::GetMenu() { return m_f->menu; }

namespace {

void FillMenu(TFrameWindow* frame, QMenu* target, const std::shared_ptr<TMenu>& shown, TMenu* popup);
void ClearMenu(QWidget* menu);

// A menu command runs inside the pop-up's own handling of the click or key
// that chose it (QAction::triggered from QMenu). A command that opens a modal
// box turns a nested loop, and what runs there (a book opened by another
// program, a data window activated anew when the program gets the focus
// back) may build the menu bar again. As nothing made before a nested loop
// is freed while it runs (platform/owl/NestedLoop.h), the pop-ups of the
// last build go at the top level, once the command that started inside one
// of them has returned; without a loop they go with the next turn of it.
void RetireMenu(QMenu* menu) {
  menu->hide();
  QPointer<QMenu> retired(menu);
  PrepareNestedLoops();
  sys::RunAtTopLevel([retired] {
    if (retired != nullptr) retired->deleteLater();
  });
}

void RunMenuCommand(TFrameWindow* frame, unsigned id) { frame->RouteBarCommand(id); }

// A sub-menu of a pop-up: filled anew each time it opens, from the copy of
// the frame's menu that the bar shows (kept alive by every pop-up made from it).
QMenu* MakePopup(TFrameWindow* frame, QWidget* parent, const std::shared_ptr<TMenu>& shown, TMenu* popup,
                 const QString& title) {
  auto* menu = new QMenu(title, parent);
  QObject::connect(menu, &QMenu::aboutToShow, menu, [frame, menu, shown, popup] {
    frame->EnableMenuItems(*popup);
    FillMenu(frame, menu, shown, popup);
  });
  // A placeholder keeps the pop-up openable before its first fill.
  menu->addAction(QString())->setVisible(false);
  return menu;
}

// Removes the pop-ups made by the last fill (clear removes the items).
void ClearMenu(QWidget* menu) {
  for (QMenu* child : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) RetireMenu(child);
}

void FillMenu(TFrameWindow* frame, QMenu* target, const std::shared_ptr<TMenu>& shown, TMenu* popup) {
  ClearMenu(target);
  target->clear();
  for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
    const uint32_t state = popup->GetMenuState(static_cast<unsigned>(i), MF_BYPOSITION);
    const CStringW text = popup->GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      target->addSeparator();
    } else if (TMenu* sub = popup->GetSubMenu(i)) {
      target->addMenu(MakePopup(frame, target, shown, sub, MenuActionText(text)));
    } else {
      const unsigned id = static_cast<unsigned>(popup->GetMenuItemID(i));
      QAction* action = target->addAction(MenuActionText(text));
      action->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
      action->setCheckable(state & MF_CHECKED);
      action->setChecked(state & MF_CHECKED);
      QObject::connect(action, &QAction::triggered, target, [frame, id] { RunMenuCommand(frame, id); });
    }
  }
}

}  // namespace

namespace {

// Whether a pop-up of the bar (or one opened from it) is on the screen.
bool BarShowsPopup(QMenuBar* bar) {
  for (QMenu* menu : bar->findChildren<QMenu*>()) {
    if (menu->isVisible()) return true;
  }
  return false;
}

}  // namespace

void TFrameWindow::DrawMenuBar() {
  QMenuBar* bar = m_f->menuBar;
  if (bar == nullptr) return;
  // The first build has nothing to replace.
  if (m_f->places.empty() || m_f->places.front()->menu == nullptr) {
    BuildMenuBar();
    return;
  }
  // The bar is built again when it may be: Qt's own handling of the bar (an
  // Alt+letter that opens a pop-up, a pop-up's chosen item) may be on the
  // stack below this call, holding the bar's actions and pop-ups, and a
  // nested loop may have started there. So the build waits for the main
  // loop: the next turn of it, after every nested loop has ended and while
  // no pop-up of the bar is on the screen.
  if (m_f->buildPending) return;
  m_f->buildPending = true;
  ScheduleMenuBarBuild();
}

void TFrameWindow::ScheduleMenuBarBuild() {
  QMenuBar* bar = m_f->menuBar;
  if (bar == nullptr) return;
  // The frame may go before the main loop's turn (its bar with it, or later).
  QPointer<QMenuBar> guard(bar);
  std::weak_ptr<bool> alive = m_f->alive;
  auto live = [guard, alive] { return guard != nullptr && !alive.expired(); };
  QMetaObject::invokeMethod(
      bar,
      [this, guard, live] {
        if (!live()) return;
        if (sys::NestedLoopDepth() > 0) {
          PrepareNestedLoops();
          sys::RunAtTopLevel([this, live] {
            if (live()) ScheduleMenuBarBuild();
          });
          return;
        }
        if (BarShowsPopup(guard)) {
          // Again once the pop-up has gone.
          QTimer::singleShot(50, guard, [this, live] {
            if (live()) ScheduleMenuBarBuild();
          });
          return;
        }
        m_f->buildPending = false;
        BuildMenuBar();
      },
      Qt::QueuedConnection);
}

// The one place where the bar's contents change: each place shows its item
// of a copy of the frame's menu; places beyond the menu's items hide. No
// action or pop-up of the bar is deleted or taken off it.
void TFrameWindow::BuildMenuBar() {
  QMenuBar* bar = m_f->menuBar;
  if (bar == nullptr) return;
  // A frame made again has a new bar: its places are made anew.
  if (!m_f->places.empty() && (m_f->places.front()->menu == nullptr || m_f->places.front()->menu->parent() != bar)) {
    m_f->places.clear();
  }
  auto shown = std::make_shared<TMenu>(m_f->menu);
  std::vector<int> items;
  for (int i = 0; i < shown->GetMenuItemCount(); ++i) {
    if (!(shown->GetMenuState(static_cast<unsigned>(i), MF_BYPOSITION) & MF_SEPARATOR)) items.push_back(i);
  }
  while (m_f->places.size() < items.size()) {
    auto place = std::make_unique<MenuBarPlace>();
    std::shared_ptr<MenuBarPlace::Link> link = place->link;
    place->menu = new QMenu(bar);
    QMenu* menu = place->menu;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, link] {
      if (link->popup == nullptr) return;
      EnableMenuItems(*link->popup);
      FillMenu(this, menu, link->shown, link->popup);
    });
    menu->addAction(QString())->setVisible(false);
    place->command = new QAction(bar);
    QObject::connect(place->command, &QAction::triggered, bar, [this, link] {
      if (link->id != 0) RunMenuCommand(this, link->id);
    });
    bar->addAction(place->menu->menuAction());
    bar->addAction(place->command);
    m_f->places.push_back(std::move(place));
  }
  for (size_t n = 0; n < m_f->places.size(); ++n) {
    MenuBarPlace& place = *m_f->places[n];
    TMenu* popup = nullptr;
    unsigned id = 0;
    QString title;
    if (n < items.size()) {
      const int i = items[n];
      popup = shown->GetSubMenu(i);
      if (popup == nullptr) id = static_cast<unsigned>(shown->GetMenuItemID(i));
      title = MenuActionText(shown->GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION));
    }
    place.link->shown = shown;
    place.link->popup = popup;
    place.link->id = id;
    // A hidden place has no text, so no Alt+letter of its own.
    QAction* menuAction = place.menu->menuAction();
    menuAction->setText(popup != nullptr ? title : QString());
    menuAction->setVisible(popup != nullptr);
    place.menu->setTitle(popup != nullptr ? title : QString());
    place.command->setText(popup == nullptr && id != 0 ? title : QString());
    place.command->setVisible(popup == nullptr && id != 0);
  }
  bar->setVisible(!items.empty());
}

void TFrameWindow::EnableMenuItems(TMenu& popup) { EnableMenuItemsFor(*this, popup); }

namespace {

// Whether the widget is the frame's own part: the frame itself, or inside
// its menu bar or one of its tool bars.
bool IsFramePart(const QWidget* widget, const QWidget* frame) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (w == frame) return true;
    if (qobject_cast<const QMenuBar*>(w) != nullptr || qobject_cast<const QToolBar*>(w) != nullptr) return true;
    if (w->isWindow()) return false;
  }
  return false;
}

}  // namespace

void TFrameWindow::RouteBarCommand(unsigned id) {
  RouteCommand(id);
  // The command may have closed the frame, or moved the focus on purpose
  // (into another window, a list, the text input bar).
  if (!IsLiveWindow(this)) return;
  auto* frame = static_cast<QWidget*>(GetHandle());
  if (frame == nullptr || !frame->isActiveWindow()) return;
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && !IsFramePart(focus, frame)) return;
  TWindow* target = GetDefaultCommandTarget();
  if (target != nullptr && target != this && target->IsWindow()) target->SetFocus();
}

void EnableMenuItemsFor(TWindow& router, TMenu& popup) {
  std::vector<unsigned> ids;
  for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
    const int id = popup.GetMenuItemID(i);
    if (id > 0) ids.push_back(static_cast<unsigned>(id));
  }
  for (unsigned id : ids) {
    if (popup.GetMenuState(id, MF_BYCOMMAND) == 0xFFFFFFFF) continue;  // removed by an earlier enabler
    TMenuItemEnabler enabler(id, popup);
    router.RouteCommandEnable(enabler);
    if (popup.GetMenuState(id, MF_BYCOMMAND) == 0xFFFFFFFF) continue;
    popup.EnableMenuItem(id, MF_BYCOMMAND | (enabler.IsEnabled() ? MF_ENABLED : MF_GRAYED));
    popup.CheckMenuItem(id, MF_BYCOMMAND | (enabler.GetCheck() == TCommandEnabler::Checked ? MF_CHECKED : MF_UNCHECKED));
    if (enabler.HasText()) {
      const uint32_t state = popup.GetMenuState(id, MF_BYCOMMAND);
      popup.ModifyMenu(id, MF_BYCOMMAND | (state & (MF_GRAYED | MF_CHECKED)), id, CStringW(enabler.GetText().c_str()));
    }
  }
}

}  // namespace OWL
