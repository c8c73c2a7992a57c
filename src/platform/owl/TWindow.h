#pragma once
// The window: the base of every window, dialog and control of the program.
//
// A TWindow object exists before its system window: construct it (with its
// parent), set Attr, then Create makes the system window and the system
// windows of its children and calls SetupWindow. Destroy removes the system
// window; the object stays. A parent owns the child objects still attached
// to it when it is deleted (children made with new); a child deleted first
// (a member of its parent's class, for example) leaves the list by itself.
//
// Messages arrive as virtual calls on the user-interface thread: Paint, EvSize,
// EvTimer, keys, mouse, scrolling, focus, dropped files and closing. Other
// messages (WM_USER and above, posted or sent) go through WindowProc to the
// window's response table (TEventHandler.h, MessageEntry); WM_TIMER,
// WM_COMMAND and WM_CLOSE are also decoded from posted or sent messages.
// PostMessage is safe from any thread and keeps the posting order; posting to
// a window that was destroyed does nothing (false).
//
// Commands: a menu or accelerator command goes to the command target (the
// focus window when it lies inside this window, else this window) through
// RouteCommand; EvCommand offers it to the window's response table, then to
// its parent's EvCommand, and from a window without parent to the
// application's table. Command-enable queries travel the same way through
// EvCommandEnable; a query nobody answers is enabled when a command handler
// exists on that path (RouteCommandEnable). A control's notification goes to
// its parent's EvCommand with the control and the code (NotifyEntry, or a
// CommandEntry for code 0, the click of a button); it does not travel further.
// Classes on the path override EvCommand and EvCommandEnable to put other
// handlers in the route and call the base for the rest.
//
// Keys: before EvKeyDown, the accelerator tables of the focus window and its
// parents (Attr.AccelTable, loaded at creation from the language module, or
// SetAcceleratorTable) translate the key into a command of that window; a
// command that an enabler disables is not run.
//
// Input methods: a window that enables them (SetInputMethodEnabled) gets a
// composition as WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION (GCS_COMPSTR when
// the composed text changed, GCS_RESULTSTR with a result) and
// WM_IME_ENDCOMPOSITION through WindowProc. When a handler gives the keyboard
// focus to another window, the composition goes on there and this window
// gets no more of it. Other windows get no input-method events.
//
// Errors: nothing throws; calls on a window without system window do nothing
// and answer false, 0 or empty.
// Threads: the user-interface thread, except PostMessage (any thread).

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/CStringW.h"
#include "platform/sys/Geometry.h"
#include "platform/sys/TColor.h"
#include "platform/sys/TEventHandler.h"
#include "platform/sys/WindowMessages.h"
#include "platform/owl/WindowStyles.h"

namespace OWL {

class TAccelTable;
class TApplication;
class TCursor;
class TDC;
class TWindowPrivate;

using THandle = void*;  // a system window, opaque

// Files dropped on a window that accepts them (DragAcceptFiles).
class TDropInfo {
 public:
  TDropInfo(std::vector<CStringW> files, const TPoint& point)
      : m_files(std::move(files)), m_point(point) {}
  unsigned DragQueryFileCount() const { return static_cast<unsigned>(m_files.size()); }
  // The full path of a dropped file; empty beyond the last.
  CStringW DragQueryFile(unsigned index) const { return index < m_files.size() ? m_files[index] : CStringW(); }
  // Where the files were dropped, in client coordinates.
  TPoint DragQueryPoint() const { return m_point; }
  void DragFinish() { m_files.clear(); }

 private:
  std::vector<CStringW> m_files;
  TPoint m_point;
};

class TWindow : public TEventHandler {
 public:
  struct TWindowAttr {
    uint32_t Style = WS_CHILD | WS_VISIBLE;
    uint32_t ExStyle = 0;
    int X = 0;
    int Y = 0;
    int W = 0;  // 0: the system's default size
    int H = 0;
    unsigned Id = 0;
    unsigned AccelTable = 0;  // accelerator table resource, 0 for none
  };
  TWindowAttr Attr;

  // A window of the parent (null: a top-level window, then Attr.Style is
  // WS_OVERLAPPEDWINDOW).
  explicit TWindow(TWindow* parent, const CStringW& title = CStringW());
  ~TWindow() override;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // --- System window ---
  // Makes the system window and those of the children; false when the parent
  // has none yet. A window that has one already answers true.
  virtual bool Create();
  // Removes the system windows of the window and its children.
  virtual void Destroy(int returnValue = 0);
  bool IsWindow() const;
  THandle GetHandle() const;
  // The window object of a system window; null when none.
  static TWindow* GetWindowPtr(THandle handle);

  // --- Family ---
  TWindow* GetParentO() const;
  TWindow* GetParent() const { return GetParentO(); }
  // Moves the window under another parent (null: top-level); a parent owns
  // its children's objects.
  void SetParent(TWindow* newParent);
  std::vector<TWindow*> GetChildren() const;
  // The first child with that id; null when none.
  TWindow* ChildWithId(unsigned id) const;
  unsigned GetId() const { return Attr.Id; }
  // The application object; null when none exists.
  TApplication* GetApplication() const;

  // --- Place and state ---
  // Shows or hides (SW_ commands); answers whether it was visible before.
  bool ShowWindow(int showCommand);
  bool IsWindowVisible() const;
  bool MoveWindow(int x, int y, int width, int height, bool repaint = true);
  bool MoveWindow(const TRect& rect, bool repaint = true);
  // Place, size and Z order with SWP_ flags (insertAfter: null, or
  // HWND_TOP-like placement by BringWindowToTop).
  bool SetWindowPos(TWindow* insertAfter, const TRect& rect, unsigned flags);
  // The client area: {0, 0, width, height}.
  TRect GetClientRect() const;
  // The whole window in screen coordinates.
  TRect GetWindowRect() const;
  void ClientToScreen(TPoint& point) const;
  void ScreenToClient(TPoint& point) const;
  void BringWindowToTop();
  bool IsIconic() const;
  bool IsZoomed() const;
  // Answers whether the window was disabled before.
  bool EnableWindow(bool enable);
  bool IsWindowEnabled() const;

  // --- Text ---
  void SetWindowText(const CStringWBase& text);
  void SetCaption(const CStringWBase& text) { SetWindowText(text); }
  // The icon of the window's title bar (and, for a window without parent,
  // of the program): the language module's bitmap with that id; a window
  // made later takes it when made. An id without bitmap changes nothing.
  void SetIcon(unsigned iconId);
  CStringW GetWindowText() const;
  int GetWindowTextLength() const;

  // --- Timers and messages ---
  // Arms (or re-arms) timer id: EvTimer(id) every interval until KillTimer.
  // Answers id, or 0 without system window.
  unsigned SetTimer(unsigned id, unsigned milliseconds);
  bool KillTimer(unsigned id);
  bool PostMessage(unsigned message, TParam1 param1 = 0, TParam2 param2 = 0);
  // Handles the message now (on the UI thread; from another thread it waits
  // until the UI thread has handled it). 0 without system window.
  TResult SendMessage(unsigned message, TParam1 param1 = 0, TParam2 param2 = 0);
  virtual TResult WindowProc(unsigned message, TParam1 param1, TParam2 param2);
  TResult DefWindowProc(unsigned message, TParam1 param1, TParam2 param2);

  // --- Focus, capture, cursor ---
  void SetFocus();
  // The window that has the keyboard focus; null when none of ours has it.
  static TWindow* GetFocus();
  // Whether a press of a mouse button is on its way to a window now. The
  // desktop gives the focus (and so activates a document window) before
  // the window hears of the press; a window activated meanwhile learns
  // that the activation came with a click.
  static bool IsMousePressUnderway();
  void SetCapture();
  static void ReleaseCapture();
  static TWindow* GetCapture();
  // The mouse cursor over this window (not owned; null: the default arrow).
  void SetCursor(const TCursor* cursor);

  // --- Painting ---
  void Invalidate(bool erase = true);
  void InvalidateRect(const TRect& rect, bool erase = true);
  // Moves the painted pixels of the area by (dx, dy) and invalidates (with
  // erasing) the band they uncovered; places of the area still waiting to
  // be painted move with their pixels.
  void ScrollWindow(int dx, int dy, const TRect& area);
  void Validate();
  // Paints the invalid region now.
  void UpdateWindow();
  // The colour that erases the background (the system window colour by default).
  void SetBkgndColor(const TColor& color);
  TColor GetBkgndColor() const;

  // --- Tooltips ---
  // Areas of the window with a tool id: while the pointer rests over one,
  // the desktop's tooltip shows GetToolTipText of its id as plain text
  // (never read as markup: texts may come from outside; nothing when the
  // text is empty). Adding an id that is there already replaces its area.
  void AddToolTip(unsigned id, const TRect& rect);
  void RemoveToolTip(unsigned id);
  void ClearToolTips();
  // The tool whose area holds the point (client coordinates), the one added
  // last when areas overlap; false when there is none.
  bool FindToolTip(const TPoint& point, unsigned& id) const;
  virtual CStringW GetToolTipText(unsigned id);

  // --- Commands ---
  // The window that gets this window's menu and accelerator commands: the
  // focus window when it is inside this one, else GetDefaultCommandTarget.
  TWindow* GetCommandTarget();
  // Where commands go while the focus is not inside this window (the
  // desktop gave it to another program, or nothing has it): this window.
  virtual TWindow* GetDefaultCommandTarget() { return this; }
  // A menu or accelerator command: EvCommand of the command target.
  TResult RouteCommand(unsigned id);
  // A key's command: RouteCommand, unless an enabler on the route disables
  // the command (as a greyed menu item cannot be chosen).
  TResult RouteKeyCommand(unsigned id);
  // A command-enable query along the same route; when nobody answers, the
  // command is enabled when a handler exists on the route.
  void RouteCommandEnable(TCommandEnabler& enabler);
  virtual TResult EvCommand(unsigned id, TWindow* control, unsigned notifyCode);
  virtual void EvCommandEnable(TCommandEnabler& enabler);
  // Whether this window, its parents or the application have a handler.
  bool RouteHasCommandHandler(unsigned id);

  // --- Accelerators, files, closing, questions ---
  // Loads the accelerator table from the current language module (0 removes
  // it); false when the module has no such table.
  bool SetAcceleratorTable(unsigned resourceId);
  const TAccelTable* GetAcceleratorTable() const;
  void DragAcceptFiles(bool accept);
  // Whether the window takes input-method compositions (see above); off by default.
  void SetInputMethodEnabled(bool enable);
  // Drops the composition under way in this window without a result.
  void CancelComposition();
  virtual bool CanClose();
  // Closes the window when CanClose agrees.
  void CloseWindow(int returnValue = 0);
  // A message box owned by this window; answers IDOK, IDCANCEL, IDYES, IDNO ...
  int MessageBox(const CStringWBase& text, const CStringWBase& caption, unsigned type);

 protected:
  // After the system window exists: creates the children's system windows.
  virtual void SetupWindow();
  // Before the system window goes.
  virtual void CleanupWindow();

  virtual void Paint(TDC& dc, bool erase, TRect& rect);
  virtual void EvSize(unsigned sizeType, const TSize& size);
  virtual void EvTimer(unsigned timerId);
  virtual void EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags);
  virtual void EvKeyUp(unsigned key, unsigned repeatCount, unsigned flags);
  virtual void EvChar(unsigned key, unsigned repeatCount, unsigned flags);
  virtual void EvLButtonDown(unsigned modKeys, const TPoint& point);
  virtual void EvLButtonUp(unsigned modKeys, const TPoint& point);
  virtual void EvLButtonDblClk(unsigned modKeys, const TPoint& point);
  virtual void EvRButtonDown(unsigned modKeys, const TPoint& point);
  virtual void EvRButtonUp(unsigned modKeys, const TPoint& point);
  virtual void EvRButtonDblClk(unsigned modKeys, const TPoint& point);
  virtual void EvMouseMove(unsigned modKeys, const TPoint& point);
  // The pointer left the window (the desktop's leave notice; every window
  // gets it, no request needed).
  virtual void EvMouseLeave();
  virtual void EvMouseWheel(unsigned modKeys, int zDelta, const TPoint& point);
  // From a scroll-bar control (the control) with SB_ codes.
  virtual void EvHScroll(unsigned scrollCode, unsigned thumbPos, TWindow* control);
  virtual void EvVScroll(unsigned scrollCode, unsigned thumbPos, TWindow* control);
  virtual void EvSetFocus(TWindow* lostFocus);
  virtual void EvKillFocus(TWindow* getFocus);
  virtual void EvCaptureChanged(TWindow* newCapture);
  virtual void EvDropFiles(TDropInfo dropInfo);
  // The close box or WM_CLOSE: CloseWindow.
  virtual void EvClose();
  // The desktop's colours changed (a top-level window gets it).
  virtual void EvSysColorChange();

  TWindowPrivate* D() const { return d.get(); }

 private:
  friend class TWindowPrivate;
  friend class OwlWidget;
  friend class OwlMessageReceiver;

  void DestroyChildren();

  std::unique_ptr<TWindowPrivate> d;
};

}  // namespace OWL

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Flags of SetWindowPos.
constexpr unsigned SWP_NOSIZE = 0x0001;
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOZORDER = 0x0004;
constexpr unsigned SWP_NOREDRAW = 0x0008;
constexpr unsigned SWP_NOACTIVATE = 0x0010;
constexpr unsigned SWP_SHOWWINDOW = 0x0040;
constexpr unsigned SWP_HIDEWINDOW = 0x0080;
