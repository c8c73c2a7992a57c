/*
 * Keeps the list of data windows and the active one among them, and keeps one edit context aimed
 * at the active window's cell. A change of the active window, its removal or a change in its
 * context re-aims the adapter first and notifies the observers afterwards, so they read the new
 * target. The list holds plain pointers in the order of adding, and that order decides the
 * numbering, a file's first window and the next and previous cycle. The update and close loops
 * walk a copy, because the calls they make can change the list.
 */
#include "grid/ui/QulWinMgr.h"

#include <algorithm>

#include "shell/AppGlobals.h"
#include "document/QulDataUnit.h"
#include "grid/ui/ListaDataView.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "shell/ui/ShBaseClient.h"

// --- The adapter ---

bool QulWinMgrContextadapter::EndEdit(const CStringW& text) {
  // The focus goes back whether or not the cell took the text; a caller that wants to go on
  // editing after false has to take the focus again, as the text bar does in CommitEdit.
  const bool answer = EditContextAdapter::EndEdit(text);
  m_manager.FocusActiveWindow();
  return answer;
}

void QulWinMgrContextadapter::CancelEdit() {
  EditContextAdapter::CancelEdit();
  m_manager.FocusActiveWindow();
}

// --- The manager ---

QulWinMgr::QulWinMgr() : m_adapter(*this) {}

QulWinMgr::~QulWinMgr() { DeleteAllWindows(); }

bool QulWinMgr::AddWindow(QulDataWindow* window) {
  // A window stands in the list at most once, which the counting and numbering below rely on.
  if (window == nullptr || ContainsWindow(window)) return false;
  m_windows.push_back(window);
  return true;
}

void QulWinMgr::RemoveWindow(QulDataWindow* window) {
  if (window == nullptr) return;
  window->RemoveObserver(this);
  m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
  // The pointer is cleared and the adapter detached before the notification, so an observer that
  // asks for the context meanwhile does not reach the leaving window.
  if (m_active == window) {
    m_active = nullptr;
    m_adapter.SetTarget(nullptr);
    NotifyObservers();
  }
}

void QulWinMgr::SetActiveWindow(QulDataWindow* window) {
  // The old window is unhooked even when the same one is set again, so it is not observed twice. A
  // window that is not in the list leaves none active.
  if (m_active != nullptr) m_active->RemoveObserver(this);
  m_active = nullptr;
  m_adapter.SetTarget(nullptr);
  if (window != nullptr && ContainsWindow(window)) {
    m_active = window;
    window->AddObserver(this);
    m_adapter.SetTarget(window->GetEditContext());
  }
  NotifyObservers();
}

void QulWinMgr::Retarget() { m_adapter.SetTarget(m_active != nullptr ? m_active->GetEditContext() : nullptr); }

void QulWinMgr::OnContextChanged(ObservableContext&) {
  // The window may now offer another context object or none, so the adapter is re-aimed before
  // observers look.
  Retarget();
  NotifyObservers();
}

int QulWinMgr::CountWindowsOfFile(const QulCartella* file) const {
  return static_cast<int>(std::count_if(m_windows.begin(), m_windows.end(),
                                        [file](const QulDataWindow* w) { return w->GetFile() == file; }));
}

bool QulWinMgr::ContainsWindow(const QulDataWindow* window) const {
  return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

QulDataWindow* QulWinMgr::GetFirstWindowOfFile(const QulCartella* file) const {
  for (QulDataWindow* window : m_windows) {
    if (window->GetFile() == file) return window;
  }
  return nullptr;
}

bool QulWinMgr::IsActiveWindowOfFile(const QulCartella* file) const {
  // Compares with the file's first window in list order: while its second window is active the
  // answer is false.
  QulDataWindow* first = GetFirstWindowOfFile(file);
  return first != nullptr && first == m_active;
}

QulDataWindow* QulWinMgr::FindWindowByFrame(const OWL::TWindow* frame) const {
  if (frame == nullptr) return nullptr;
  for (QulDataWindow* window : m_windows) {
    if (window->GetParentO() == frame) return window;
  }
  return nullptr;
}

QulDataWindow* QulWinMgr::FindWindowForUnit(const QulDataUnit* unit) const {
  if (unit == nullptr) return nullptr;
  const QulCartella* file = unit->GetFile();
  for (QulDataWindow* window : m_windows) {
    if (window->GetFile() == file && GetViewRegistry().FindView(unit, window) != nullptr) return window;
  }
  return GetFirstWindowOfFile(file);
}

QulDataWindow* QulWinMgr::Neighbour(bool forward) const {
  if (m_windows.empty()) return nullptr;
  // Takes the first visible MDI child as the topmost frame and steps through m_windows from the
  // data window inside it. With A, B, C listed and B on top, forward gives C and backward A.
  ShBaseClient* client = GetShBaseClient();
  std::vector<OWL::TMDIChild*> children;
  if (client != nullptr) {
    for (OWL::TMDIChild* child : client->GetMDIChildren()) {
      if (child->IsWindowVisible()) children.push_back(child);
    }
  }
  OWL::TMDIChild* top = children.empty() ? nullptr : children.front();
  // The messages window or the start page on top: the data window below it.
  if (top != nullptr && FindWindowByFrame(top) == nullptr) {
    return children.size() > 1 ? FindWindowByFrame(children[1]) : nullptr;
  }
  const int count = static_cast<int>(m_windows.size());
  // One past the end stands for no match. With three windows forward then gives 4, wrapped to the
  // first, and backward gives 2, the last.
  int index = count;
  for (int i = 0; i < count; ++i) {
    if (top != nullptr && m_windows[static_cast<size_t>(i)]->GetParentO() == top) index = i;
  }
  int next = forward ? index + 1 : index - 1;
  if (next >= count) next = 0;
  if (next < 0) next = count - 1;
  return m_windows[static_cast<size_t>(next)];
}

QulDataWindow* QulWinMgr::GetNextWindow() const { return Neighbour(true); }
QulDataWindow* QulWinMgr::GetPreviousWindow() const { return Neighbour(false); }

void QulWinMgr::UpdateWindowsOfFile(const QulCartella* file, int code, int second, int third) {
  const std::vector<QulDataWindow*> windows = m_windows;
  for (QulDataWindow* window : windows) {
    if (window->GetFile() == file) window->Update(code, second, third);
  }
}

void QulWinMgr::UpdateAllWindows(int code, int second, int third) {
  const std::vector<QulDataWindow*> windows = m_windows;
  for (QulDataWindow* window : windows) window->Update(code, second, third);
}

void QulWinMgr::RenumberWindowsOfFile(const QulCartella* file) {
  const int count = CountWindowsOfFile(file);
  int number = 0;
  for (QulDataWindow* window : m_windows) {
    if (window->GetFile() != file) continue;
    // Three windows get 1, 2, 3; when two of them have gone the remaining one gets 0. Captions are
    // renewed just for numbers that changed.
    const int newNumber = count == 1 ? 0 : ++number;
    if (window->GetWindowNumber() == newNumber) continue;
    window->SetWindowNumber(newNumber);
    window->UpdateCaption();
  }
}

namespace {

// Destroys the data window with its document frame.
void CloseFrameOf(QulDataWindow* window) {
  if (auto* frame = dynamic_cast<OWL::TMDIChild*>(window->GetParentO())) {
    frame->DestroyAndDelete();
  } else {
    window->Destroy();
  }
}

}  // namespace

void QulWinMgr::CloseWindowsOfFile(const QulCartella* file) {
  const std::vector<QulDataWindow*> windows = m_windows;
  for (QulDataWindow* window : windows) {
    if (window->GetFile() != file) continue;
    // Read before RemoveWindow, which clears m_active.
    const bool wasActive = window == m_active;
    RemoveWindow(window);
    // The window is off the list and has let go of the file before its frame is destroyed, so code
    // running during the destruction does not find the file through it.
    window->ForgetFile();
    // Closing the frame brings the next window forward, which makes itself
    // the active one: it keeps that (the edit context follows it).
    CloseFrameOf(window);
    if (wasActive && m_active == nullptr) SetActiveWindow(nullptr);
  }
}

void QulWinMgr::ForgetView(const QulDataView* view) {
  // Clears the windows' pointers; the view itself is not deleted here.
  for (QulDataWindow* window : m_windows) {
    if (window->GetView() == view) window->ForgetView();
  }
}

void QulWinMgr::FocusActiveWindow() {
  if (m_active != nullptr && m_active->IsWindow()) m_active->SetFocus();
}

void QulWinMgr::DeleteAllWindows() {
  while (!m_windows.empty()) {
    QulDataWindow* window = m_windows.back();
    // Removing before deleting shortens the list on each round, so the loop ends whatever the
    // destructors do.
    RemoveWindow(window);
    window->ForgetFile();
    if (auto* frame = dynamic_cast<OWL::TMDIChild*>(window->GetParentO())) {
      delete frame;
    } else {
      delete window;
    }
  }
}

QulWinMgr& GetWindowManager() {
  if (QulWinMgr* manager = GetQulWinMgr()) return *manager;
  // Built at the first call that finds no application manager. Windows added to it stay there when
  // the application gets its own.
  static QulWinMgr fallback;
  return fallback;
}
