#pragma once
// The window manager: every data window, which of them is active, and one
// stable edit context (its adapter) that always stands for the current cell
// of the active window. The text input bar and every command that needs the
// current window go through it.
//
// The adapter's target is the edit context of the active window (none
// without one); ending or cancelling an edit through the adapter gives the
// focus back to the active window. The manager observes the active window's
// context and notifies its own observers whenever the target may have
// changed.
//
// Windows are numbered per file: 0 when a window is its file's only one,
// else 1, 2, ... in list order; the number appears in the caption as ":n".
//
// Threads: the user-interface thread only.

#include <vector>

#include "grid/EditContext.h"

class QulCartella;
class QulDataUnit;
class QulDataView;
class QulDataWindow;
class QulWinMgr;
namespace OWL {
class TWindow;
}

class QulWinMgrContextadapter : public EditContextAdapter {
 public:
  explicit QulWinMgrContextadapter(QulWinMgr& manager) : m_manager(manager) {}
  // As the adapter, then the focus goes back to the active window.
  bool EndEdit(const CStringW& text) override;
  void CancelEdit() override;

 private:
  QulWinMgr& m_manager;
};

class QulWinMgr : public IContextObserver, public ObservableContext {
 public:
  QulWinMgr();
  ~QulWinMgr() override;
  QulWinMgr(const QulWinMgr&) = delete;
  QulWinMgr& operator=(const QulWinMgr&) = delete;

  // Appends; false for null and a window already listed.
  bool AddWindow(QulDataWindow* window);
  // Stops observing it and removes it from the list (the active one too).
  void RemoveWindow(QulDataWindow* window);
  QulDataWindow* GetActiveWindow() const { return m_active; }
  void SetActiveWindow(QulDataWindow* window);
  int GetWindowCount() const { return static_cast<int>(m_windows.size()); }
  int CountWindowsOfFile(const QulCartella* file) const;
  bool ContainsWindow(const QulDataWindow* window) const;
  QulDataWindow* GetFirstWindowOfFile(const QulCartella* file) const;
  bool IsActiveWindowOfFile(const QulCartella* file) const;
  // The data window whose frame is that window; null when none.
  QulDataWindow* FindWindowByFrame(const OWL::TWindow* frame) const;
  // Among the windows of the unit's file the first that shows the unit, else
  // the file's first window; null when the file has none.
  QulDataWindow* FindWindowForUnit(const QulDataUnit* unit) const;
  // The window after (before) the one whose frame is topmost in the MDI
  // client, wrapping around; null when there is none.
  QulDataWindow* GetNextWindow() const;
  QulDataWindow* GetPreviousWindow() const;
  void UpdateWindowsOfFile(const QulCartella* file, int code, int second, int third);
  void UpdateAllWindows(int code, int second, int third);
  void RenumberWindowsOfFile(const QulCartella* file);
  // Each window of the file leaves the list, forgets its file and is
  // destroyed; the document manager calls it before it deletes the file.
  void CloseWindowsOfFile(const QulCartella* file);
  // Every window showing the view forgets it.
  void ForgetView(const QulDataView* view);
  void FocusActiveWindow();
  // Removes and deletes every window (with its frame).
  void DeleteAllWindows();
  const std::vector<QulDataWindow*>& GetWindows() const { return m_windows; }

  // The adapter, never null.
  IEditContext* GetEditContext() override { return &m_adapter; }
  void OnContextChanged(ObservableContext& source) override;

 private:
  QulDataWindow* Neighbour(bool forward) const;
  void Retarget();

  std::vector<QulDataWindow*> m_windows;
  QulDataWindow* m_active = nullptr;
  QulWinMgrContextadapter m_adapter;
};

// The application's window manager; a process-wide one while the
// application has none.
QulWinMgr& GetWindowManager();
