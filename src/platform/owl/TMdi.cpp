// MDI client, child and frames over QMdiArea and QMdiSubWindow.
#include "platform/owl/TMdi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_set>

#include "platform/owl/MenuText.h"
#include "platform/owl/NestedLoop.h"
#include "platform/owl/TWindow_p.h"

namespace OWL {

namespace {

// The children that exist, so that a deletion queued for one that went in
// the meantime does nothing.
std::unordered_set<TMDIChild*>& LiveChildren() {
  static std::unordered_set<TMDIChild*> children;
  return children;
}

TMDIChild* ChildOf(QMdiSubWindow* sub) {
  if (sub == nullptr) return nullptr;
  auto* child = dynamic_cast<TMDIChild*>(TWindowPrivate::OwnerOf(sub));
  return child != nullptr && LiveChildren().count(child) != 0 ? child : nullptr;
}

// The frame of a document window: its close box becomes SC_CLOSE.
class OwlMdiSubWindow : public QMdiSubWindow, public OwnerLink {
 public:
  explicit OwlMdiSubWindow(TMDIChild* owner) : OwnerLink(owner) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (m_owner != nullptr) static_cast<TMDIChild*>(m_owner)->EvSysCommand(SC_CLOSE);
  }
};

}  // namespace

// --- Client ---

class TMDIClientPrivate {
 public:
  QPointer<QMdiSubWindow> active;
  // The children in the order they were last activated, the latest last; a
  // child that went leaves a null entry.
  std::vector<QPointer<QMdiSubWindow>> history;
  QMetaObject::Connection activation;
};

TMDIClient::TMDIClient(TWindow* parent) : TWindow(parent), m_c(std::make_unique<TMDIClientPrivate>()) {
  D()->makeWidget = [this](QWidget* parentWidget) -> QWidget* {
    auto* area = new QMdiArea(parentWidget);
    area->setBackground(QBrush(area->palette().color(QPalette::Dark)));
    // A click on the empty area leaves the keyboard with the active child.
    area->setFocusPolicy(Qt::NoFocus);
    // The maximised state follows the activation here (ChildActivated): the
    // area's own way restores every maximised child, hidden ones too, which
    // shows them.
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    m_c->activation = QObject::connect(area, &QMdiArea::subWindowActivated, area, [this](QMdiSubWindow* sub) {
      ChildActivated(ChildOf(sub));
    });
    return area;
  };
}

namespace {

QMdiArea* AreaOf(const TMDIClient* client) { return qobject_cast<QMdiArea*>(static_cast<QWidget*>(client->GetHandle())); }

// Cascading: each window one title bar right of and below the one before,
// all of one size, which leaves each at least half the room each way; when
// the steps would take more than a third of the room the row starts again at
// the top left.
int CascadeRun(int width, int height, int count, int step) {
  const int fit = std::min(width, height) / 3 / std::max(1, step) + 1;
  return std::max(1, std::min(count, fit));
}

QSize CascadeSize(int width, int height, int count, int step) {
  const int shift = (CascadeRun(width, height, count, step) - 1) * step;
  return QSize(std::max(width - shift, width / 2), std::max(height - shift, height / 2));
}

}  // namespace

// The area goes later than the system window and the object: the removal of
// its sub-windows must not reach them any more.
TMDIClient::~TMDIClient() { QObject::disconnect(m_c->activation); }

void TMDIClient::CleanupWindow() {
  QObject::disconnect(m_c->activation);
  TWindow::CleanupWindow();
}

void TMDIClient::ChildActivated(TMDIChild* child) {
  TMDIChild* previous = ChildOf(m_c->active);
  if (previous == child) return;
  m_c->active = child != nullptr ? static_cast<QMdiSubWindow*>(child->GetHandle()) : nullptr;
  std::erase_if(m_c->history, [this](const QPointer<QMdiSubWindow>& sub) { return sub.isNull() || sub == m_c->active; });
  if (!m_c->active.isNull()) m_c->history.push_back(m_c->active);
  // A child that comes forward over a maximised one takes its place
  // maximised (the other one stays so below it: restoring it would make it
  // the active one again).
  if (previous != nullptr && child != nullptr && previous->IsWindowVisible() && previous->IsMaximized() &&
      child->IsWindowVisible() && !child->IsMaximized()) {
    child->Maximize();
  }
  if (previous != nullptr) previous->EvMDIActivate(child, previous);
  if (child != nullptr) child->EvMDIActivate(child, previous);
}

TMDIChild* TMDIClient::GetActiveMDIChild() const {
  QMdiArea* area = AreaOf(this);
  if (area == nullptr) return nullptr;
  return ChildOf(area->currentSubWindow());
}

void TMDIClient::ActivateChild(TMDIChild* child) {
  QMdiArea* area = AreaOf(this);
  if (area == nullptr || child == nullptr || !child->IsWindow()) return;
  auto* sub = static_cast<QMdiSubWindow*>(child->GetHandle());
  if (!sub->isVisible()) sub->show();
  area->setActiveSubWindow(sub);
  sub->raise();
  // Offscreen or while the frame is inactive Qt may not report it.
  ChildActivated(child);
}

void TMDIClient::PutBehind(TMDIChild* child) {
  if (child == nullptr || !child->IsWindow()) return;
  auto* sub = static_cast<QMdiSubWindow*>(child->GetHandle());
  std::erase_if(m_c->history, [sub](const QPointer<QMdiSubWindow>& entry) { return entry.isNull() || entry == sub; });
  m_c->history.insert(m_c->history.begin(), QPointer<QMdiSubWindow>(sub));
  if (m_c->active != sub) sub->lower();
}

void TMDIClient::ChildGone(TMDIChild* child) {
  std::erase_if(m_c->history, [child](const QPointer<QMdiSubWindow>& sub) {
    return sub.isNull() || ChildOf(sub) == child;
  });
}

TMDIChild* TMDIClient::ActivateNextAfter(TMDIChild* leaving, bool maximized, bool focus) {
  m_c->active = nullptr;
  TMDIChild* next = nullptr;
  // The child active before the leaving one, when it is still shown; else
  // the topmost shown child.
  for (auto it = m_c->history.rbegin(); it != m_c->history.rend() && next == nullptr; ++it) {
    TMDIChild* child = ChildOf(*it);
    if (child != nullptr && child != leaving && child->IsWindowVisible()) next = child;
  }
  for (TMDIChild* child : GetMDIChildren()) {
    if (next != nullptr) break;
    if (child != leaving && child->IsWindowVisible()) next = child;
  }
  if (next == nullptr) return nullptr;
  ActivateChild(next);
  if (maximized && !next->IsMaximized()) next->Maximize();
  if (focus) {
    TWindow* inner = next->GetClientWindow();
    if (inner != nullptr && inner->IsWindow()) {
      inner->SetFocus();
    } else {
      next->SetFocus();
    }
  }
  return next;
}

std::vector<TMDIChild*> TMDIClient::GetMDIChildren() const {
  std::vector<TMDIChild*> children;
  QMdiArea* area = AreaOf(this);
  if (area == nullptr) return children;
  const QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::StackingOrder);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (TMDIChild* child = ChildOf(*it)) children.push_back(child);
  }
  return children;
}

std::vector<TMDIChild*> TMDIClient::GetListedChildren() const {
  std::vector<TMDIChild*> children;
  QMdiArea* area = AreaOf(this);
  if (area == nullptr) return children;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
    TMDIChild* child = ChildOf(sub);
    if (child != nullptr && child->IsWindowVisible()) children.push_back(child);
  }
  return children;
}

void TMDIClient::ListChildrenInMenu(TMenu& popup) const {
  // The list of the last opening goes, with the separator before it.
  bool listed = false;
  for (unsigned id = IDW_FIRSTMDICHILD; id < IDW_FIRSTMDICHILD + kMaxListedMDIChildren; ++id) {
    while (popup.GetMenuState(id, MF_BYCOMMAND) != 0xFFFFFFFF) {
      popup.DeleteMenu(id, MF_BYCOMMAND);
      listed = true;
    }
  }
  const int count = popup.GetMenuItemCount();
  if (listed && count > 0 &&
      (popup.GetMenuState(static_cast<unsigned>(count - 1), MF_BYPOSITION) & MF_SEPARATOR) != 0) {
    popup.DeleteMenu(static_cast<unsigned>(count - 1), MF_BYPOSITION);
  }
  const std::vector<TMDIChild*> children = GetListedChildren();
  if (children.empty()) return;
  popup.AppendMenu(MF_SEPARATOR, 0, CStringW());
  const TMDIChild* active = GetActiveMDIChild();
  for (size_t i = 0; i < children.size() && i < kMaxListedMDIChildren; ++i) {
    // The title is shown as it stands: an "&" in it is no mnemonic.
    const QString title = ToQString(MenuPlainText(children[i]->GetWindowText()));
    const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(title);
    popup.AppendMenu(MF_STRING | (children[i] == active ? MF_CHECKED : 0),
                     IDW_FIRSTMDICHILD + static_cast<unsigned>(i), FromQString(text));
  }
}

bool TMDIClient::Find(TEventInfo& info) {
  static const TResponseTable table{
      CommandRangeEntry(IDW_FIRSTMDICHILD, IDW_FIRSTMDICHILD + kMaxListedMDIChildren - 1,
                        &TMDIClient::CmListedChild),
      EnablerRangeEntry(IDW_FIRSTMDICHILD, IDW_FIRSTMDICHILD + kMaxListedMDIChildren - 1,
                        &TMDIClient::CeListedChild),
  };
  return SearchTable(table, info) || TWindow::Find(info);
}

void TMDIClient::CmListedChild(unsigned id) {
  const std::vector<TMDIChild*> children = GetListedChildren();
  const size_t index = id - IDW_FIRSTMDICHILD;
  if (index >= children.size()) return;
  TMDIChild* child = children[index];
  if (auto* sub = static_cast<QMdiSubWindow*>(child->GetHandle()); sub != nullptr && sub->isMinimized()) {
    child->Restore();
  }
  ActivateChild(child);
  TWindow* inner = child->GetClientWindow();
  if (inner != nullptr && inner->IsWindow()) {
    inner->SetFocus();
  } else {
    child->SetFocus();
  }
}

void TMDIClient::CeListedChild(TCommandEnabler& ce) {
  const std::vector<TMDIChild*> children = GetListedChildren();
  const size_t index = ce.GetId() - IDW_FIRSTMDICHILD;
  ce.Enable(index < children.size());
  ce.SetCheck(index < children.size() && children[index] == GetActiveMDIChild() ? TCommandEnabler::Checked
                                                                                  : TCommandEnabler::Unchecked);
}

void TMDIClient::TileChildren(bool horizontal) {
  QMdiArea* area = AreaOf(this);
  if (area == nullptr) return;
  if (!horizontal) {
    area->tileSubWindows();
    return;
  }
  // One above the other, each over the whole width.
  std::vector<QMdiSubWindow*> shown;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
    if (sub->isVisible() && !sub->isMinimized()) shown.push_back(sub);
  }
  if (shown.empty()) return;
  const QRect room = area->viewport()->rect();
  const int height = room.height() / static_cast<int>(shown.size());
  int y = 0;
  for (QMdiSubWindow* sub : shown) {
    if (sub->isMaximized()) sub->showNormal();
    sub->setGeometry(0, y, room.width(), height);
    y += height;
  }
}

void TMDIClient::CascadeChildren() {
  QMdiArea* area = AreaOf(this);
  if (area == nullptr) return;
  // Bottom of the stack first: the window on top stays on top, last in the row.
  std::vector<QMdiSubWindow*> shown;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
    if (sub->isVisible() && !sub->isMinimized()) shown.push_back(sub);
  }
  if (shown.empty()) return;
  const QRect room = area->viewport()->rect();
  const int step = std::max(16, shown.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, shown.front()));
  const QSize size = CascadeSize(room.width(), room.height(), static_cast<int>(shown.size()), step);
  const int perRun = CascadeRun(room.width(), room.height(), static_cast<int>(shown.size()), step);
  for (size_t i = 0; i < shown.size(); ++i) {
    QMdiSubWindow* sub = shown[i];
    if (sub->isMaximized()) sub->showNormal();
    const int offset = static_cast<int>(i % static_cast<size_t>(perRun)) * step;
    sub->setGeometry(offset, offset, size.width(), size.height());
    sub->raise();
  }
}

void TMDIClient::ArrangeIcons() {
  QMdiArea* area = AreaOf(this);
  if (area == nullptr) return;
  int x = 0;
  const int bottom = area->viewport()->height();
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->isMinimized()) continue;
    sub->move(x, bottom - sub->height());
    x += sub->width();
  }
}

// --- Child ---

TMDIChild::TMDIChild(TMDIClient& parent, const CStringW& title, TWindow* clientWindow)
    : TWindow(&parent, title), m_client(clientWindow) {
  LiveChildren().insert(this);
  m_madeInLoop = sys::CurrentLoopSerial();
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
  if (clientWindow != nullptr) clientWindow->SetParent(this);
  TWindowPrivate* d = D();
  auto container = std::make_shared<QPointer<QWidget>>();
  d->makeWidget = [this, container](QWidget* parentWidget) -> QWidget* {
    auto* sub = new OwlMdiSubWindow(this);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* inner = new QWidget();
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    sub->setWidget(inner);
    *container = inner;
    if (auto* area = qobject_cast<QMdiArea*>(parentWidget)) {
      area->addSubWindow(sub);
    } else {
      sub->setParent(parentWidget);
    }
    sub->resize(400, 300);
    return sub;
  };
  d->clientWidget = [container]() -> QWidget* { return container->data(); };
  d->setText = [this](const QString& text) {
    if (QWidget* widget = static_cast<QWidget*>(GetHandle())) widget->setWindowTitle(text);
  };
  d->getText = [this]() -> QString {
    QWidget* widget = static_cast<QWidget*>(GetHandle());
    return widget != nullptr ? widget->windowTitle() : QString();
  };
}

TMDIChild::~TMDIChild() { LiveChildren().erase(this); }

TMDIClient* TMDIChild::GetMDIClient() const { return dynamic_cast<TMDIClient*>(GetParentO()); }

void TMDIChild::SetupWindow() {
  TWindow::SetupWindow();
  if (m_client == nullptr) return;
  if (!m_client->IsWindow()) m_client->Create();
  QWidget* inner = D()->ClientWidget();
  if (auto* widget = static_cast<QWidget*>(m_client->GetHandle()); widget != nullptr && inner != nullptr) {
    inner->layout()->addWidget(widget);
    widget->show();
  }
}

void TMDIChild::Maximize() {
  if (auto* sub = static_cast<QWidget*>(GetHandle())) {
    if (!sub->isMaximized() && !sub->isMinimized()) {
      const QRect g = sub->geometry();
      m_restored = TRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    }
    sub->showMaximized();
  }
  Attr.Style |= WS_VISIBLE;
}

void TMDIChild::Restore() {
  auto* sub = static_cast<QMdiSubWindow*>(GetHandle());
  TMDIClient* client = GetMDIClient();
  if (sub == nullptr || client == nullptr) return;
  TMDIChild* active = ChildOf(client->m_c->active);
  const bool overMaximized = active != nullptr && active != this && active->IsWindowVisible() && active->IsMaximized();
  sub->showNormal();
  Attr.Style |= WS_VISIBLE;
  // Restoring a child behind a maximised one makes it the active one: it
  // comes forward maximised, as any child activated over a maximised one
  // (its activation came in the middle of the change, which undid that).
  if (overMaximized && client->m_c->active == sub && !sub->isMaximized()) sub->showMaximized();
}

TRect TMDIChild::GetRestoredRect() const {
  auto* sub = static_cast<QWidget*>(GetHandle());
  if (sub == nullptr) return TRect();
  if ((sub->isMaximized() || sub->isMinimized()) && m_restored.Width() > 0 && m_restored.Height() > 0) {
    return m_restored;
  }
  const QRect g = sub->geometry();
  return TRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

bool TMDIChild::IsMaximized() const {
  auto* sub = static_cast<QWidget*>(GetHandle());
  return sub != nullptr && sub->isMaximized();
}

namespace {

// Whether the keyboard goes on to the next child when this one leaves: the
// focus was in it, elsewhere in its frame, or nowhere (not in another
// top-level window such as a dialog).
bool FocusGoesOnFrom(const QWidget* leaving) {
  const QWidget* focus = QApplication::focusWidget();
  return focus == nullptr || leaving == nullptr || focus->window() == leaving->window();
}

}  // namespace

bool TMDIChild::CloseWaitsForTopLevel(unsigned sysCommand) {
  if (sys::MayFreeNow(m_madeInLoop)) return false;
  // Code of a nested loop that began after this child was made may hold it
  // (or its view, or its book): the close runs again once every loop ended.
  PrepareNestedLoops();
  sys::RunAtTopLevel([this, sysCommand] {
    if (LiveChildren().count(this) == 0 || !IsWindow()) return;
    if (sysCommand == SC_CLOSE) {
      EvSysCommand(SC_CLOSE);
    } else {
      DestroyAndDelete();
    }
  });
  return true;
}

void TMDIChild::DestroyAndDelete() {
  if (CloseWaitsForTopLevel(0)) return;
  TMDIClient* client = GetMDIClient();
  auto* sub = static_cast<QMdiSubWindow*>(GetHandle());
  const bool wasActive = client != nullptr && sub != nullptr && client->m_c->active == sub;
  const bool maximized = wasActive && sub->isVisible() && sub->isMaximized();
  const bool focus = wasActive && FocusGoesOnFrom(sub);
  Destroy();
  if (client != nullptr) client->ChildGone(this);
  if (wasActive) {
    // The next shown child becomes active; this one hears that it lost the activation.
    TMDIChild* next = client->ActivateNextAfter(this, maximized, focus);
    EvMDIActivate(next, this);
  }
  // Deleted from the main loop: a nested loop that turns before then (a box
  // of the command that closed it) leaves it to the top level.
  QTimer::singleShot(0, [this] {
    sys::RunAtTopLevel([this] {
      if (LiveChildren().count(this) != 0 && !IsWindow()) delete this;
    });
  });
}

void TMDIChild::Hide() {
  TMDIClient* client = GetMDIClient();
  auto* sub = static_cast<QMdiSubWindow*>(GetHandle());
  if (client == nullptr || sub == nullptr) return;
  const bool wasActive = client->m_c->active == sub && sub->isVisible();
  const bool maximized = wasActive && sub->isMaximized();
  const bool focus = wasActive && FocusGoesOnFrom(sub);
  ShowWindow(SW_HIDE);
  if (wasActive) {
    TMDIChild* next = client->ActivateNextAfter(this, maximized, focus);
    EvMDIActivate(next, this);
  }
}

void TMDIChild::EvMDIActivate(TWindow*, TWindow*) {}

void TMDIChild::EvSysCommand(unsigned command) {
  switch (command) {
    case SC_CLOSE:
      if (CloseWaitsForTopLevel(SC_CLOSE)) break;
      if (CanClose()) DestroyAndDelete();
      break;
    case SC_MAXIMIZE: Maximize(); break;
    case SC_RESTORE: Restore(); break;
    case SC_MINIMIZE:
      if (auto* sub = static_cast<QWidget*>(GetHandle())) sub->showMinimized();
      break;
    default: break;
  }
}

// --- Frames ---

TMDIFrame::TMDIFrame(const CStringW& title, TMDIClient* client) : TFrameWindow(nullptr, title, client) {}

TMDIClient* TMDIFrame::GetMDIClient() const { return dynamic_cast<TMDIClient*>(GetClientWindow()); }

TWindow* TMDIFrame::GetDefaultCommandTarget() {
  if (TMDIClient* client = GetMDIClient()) {
    TMDIChild* child = client->GetActiveMDIChild();
    // A hidden child (the messages window closed by its box) is no target.
    if (child != nullptr && child->IsWindowVisible()) {
      TWindow* inner = child->GetClientWindow();
      return inner != nullptr ? inner : child;
    }
  }
  return this;
}

void TMDIFrame::EvSetFocus(TWindow* lost) {
  TFrameWindow::EvSetFocus(lost);
  // The focus goes on to the window of the active child, when one is shown.
  TWindow* target = GetDefaultCommandTarget();
  if (target != nullptr && target != this && target->IsWindow()) target->SetFocus();
}

void TMDIFrame::EnableMenuItems(TMenu& popup) {
  TMDIClient* client = GetMDIClient();
  if (client != nullptr && popup.GetMenuState(CM_CASCADECHILDREN, MF_BYCOMMAND) != 0xFFFFFFFF) {
    client->ListChildrenInMenu(popup);
  }
  TFrameWindow::EnableMenuItems(popup);
}

bool TMDIFrame::Find(TEventInfo& info) {
  if (TFrameWindow::Find(info)) return true;
  if (info.kind != TEventKind::Command && info.kind != TEventKind::CommandEnable) return false;
  TMDIClient* client = GetMDIClient();
  return client != nullptr && client->Find(info);
}

TDecoratedMDIFrame::TDecoratedMDIFrame(const CStringW& title, TMDIClient* client) : TMDIFrame(title, client) {}

TDecoratedMDIFrame::~TDecoratedMDIFrame() = default;

void TDecoratedMDIFrame::Insert(TWindow& decoration, TLocation location) {
  if (decoration.GetParentO() != this) decoration.SetParent(this);
  m_decorations.push_back({&decoration, location});
  if (IsWindow()) Place(m_decorations.back());
}

void TDecoratedMDIFrame::Place(const Decoration& decoration) {
  PlaceDecoration(*decoration.window, static_cast<int>(decoration.location));
}

void TDecoratedMDIFrame::UpdateDecorationSize(TWindow& decoration) {
  for (const Decoration& entry : m_decorations) {
    if (entry.window == &decoration) SizeDecoration(decoration, static_cast<int>(entry.location));
  }
}

void TDecoratedMDIFrame::SetupWindow() {
  TMDIFrame::SetupWindow();
  for (const Decoration& decoration : m_decorations) Place(decoration);
}

}  // namespace OWL
