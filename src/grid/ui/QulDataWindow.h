#pragma once
// The data window: the client window of one document frame of the main
// window. It belongs to one open file and shows one data unit of it at a
// time through a data view, made by the installed view maker and owned by
// the view registry.
//
// Commands are offered, in this order, to: the extra handler; the open edit
// of the current cell (committed first; a refused commit drops the command);
// the view; the file kind; the open file; the main window's MDI client; the
// window's own route (frame, application). A command is enabled by the first
// of view, kind and file that has an enabler for it; without one, when any of
// them has a handler.
//
// Threads: the user-interface thread only.

#include "grid/EditContext.h"
#include "document/ParamShowDataUnit.h"
#include "platform/owl/TWindow.h"
#include "shell/AppCaret.h"
#include "shell/ui/pr2MDIChild.h"

class QulCartella;
class QulDataUnit;
class QulDataView;
namespace OWL {
class TScrollBar;
}

class QulDataWindow : public OWL::TWindow,
                      public IContextObserver,
                      public ObservableContext,
                      public IChildActivation,
                      public ICaretWindow {
 public:
  static constexpr unsigned kAccelerators = 2500;
  static constexpr unsigned kVerticalScrollBar = 11;
  static constexpr unsigned kHorizontalScrollBar = 12;
  static constexpr int kUpdateCaption = 100;
  static constexpr int kUpdateViews = 104;
  // Posted to itself after an activation by a mouse press.
  static constexpr unsigned kMsgActivatingPressDone = WM_USER + 0x101;

  QulDataWindow(OWL::TWindow* parent, QulCartella* file);
  ~QulDataWindow() override;

  // Shows the unit of p.table at p's place; the view, or null when the file
  // has no such unit (or it has no view).
  QulDataView* ShowDataUnit(const ParamShowDataUnit& params);
  QulDataView* ShowDataUnitAt(int tableId, int viewId, int row, int column);
  // 100 renews the caption; anything else refreshes the view first.
  void Update(int code, int second, int third);
  // The file's window title, and ":n" for window number n above 0.
  void UpdateCaption();
  CStringW GetCaptionText() const;
  void SetExtraHandler(OWL::TEventHandler* handler) { m_extra = handler; }
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned type);
  bool ExecuteCommand(int kind, const CStringW& text);
  bool GetCurrentCellText(CStringW& text);
  QulDataUnit* GetDataUnit() const;

  QulCartella* GetFile() const { return m_file; }
  void ForgetFile() { m_file = nullptr; }
  QulDataView* GetView() const { return m_view; }
  OWL::TScrollBar* GetVerticalBar() const { return m_vertical; }
  OWL::TScrollBar* GetHorizontalBar() const { return m_horizontal; }
  void ForgetView() { m_view = nullptr; }
  int GetWindowNumber() const { return m_number; }
  void SetWindowNumber(int number) { m_number = number; }
  bool IsActive() const { return m_active; }
  // The view's text of a tooltip area it registered.
  CStringW GetToolTipText(unsigned id) override;

  // The view's edit context; null without a view.
  IEditContext* GetEditContext() override;
  void OnContextChanged(ObservableContext& source) override;
  void OnChildActivate(OWL::TWindow* activated, OWL::TWindow* deactivated) override;

  OWL::TResult EvCommand(unsigned id, OWL::TWindow* control, unsigned notifyCode) override;
  void EvCommandEnable(OWL::TCommandEnabler& enabler) override;
  bool CanClose() override;
  // --- ICaretWindow: the grid's caret (setting CaretAlwaysOn) ---
  bool HasHandle() const override { return IsWindow(); }

 protected:
  void SetupWindow() override;
  // The window leaves when its system window goes (see Leave).
  void CleanupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) override;
  void EvSize(unsigned sizeType, const OWL::TSize& size) override;
  void EvChar(unsigned key, unsigned repeatCount, unsigned flags) override;
  // Input-method compositions go to the view, after the window's own handling.
  OWL::TResult EvImeStartComposition(OWL::TParam1 param1, OWL::TParam2 param2);
  OWL::TResult EvImeComposition(OWL::TParam1 param1, OWL::TParam2 param2);
  // Posted by an activation that came with a mouse press: the press has
  // been handled, the next one is the user's.
  OWL::TResult EvActivatingPressDone(OWL::TParam1 param1, OWL::TParam2 param2);
  void EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) override;
  void EvLButtonDown(unsigned modKeys, const OWL::TPoint& point) override;
  void EvLButtonDblClk(unsigned modKeys, const OWL::TPoint& point) override;
  void EvLButtonUp(unsigned modKeys, const OWL::TPoint& point) override;
  void EvRButtonDown(unsigned modKeys, const OWL::TPoint& point) override;
  void EvRButtonDblClk(unsigned modKeys, const OWL::TPoint& point) override;
  void EvMouseMove(unsigned modKeys, const OWL::TPoint& point) override;
  void EvMouseWheel(unsigned modKeys, int zDelta, const OWL::TPoint& point) override;
  void EvHScroll(unsigned scrollCode, unsigned thumbPos, OWL::TWindow* control) override;
  void EvVScroll(unsigned scrollCode, unsigned thumbPos, OWL::TWindow* control) override;

 private:
  void CmClose();
  void CeNextWindow(OWL::TCommandEnabler& ce);
  void CePreviousWindow(OWL::TCommandEnabler& ce) { CeNextWindow(ce); }
  // Once: the view and the registry's views of the window go, the window
  // leaves the manager, and its file closes when no other window shows it.
  void Leave();
  // Commits an open edit; false when the cell refused the text, which then
  // stays in the edit, open again for the same owner.
  bool CommitOpenEdit();
  OWL::TEventHandler* KindOf() const;
  // Whether a press reaching the window now only activates it (the first
  // click into an inactive window); clears that state.
  bool TakeActivatingPress();

  QulCartella* m_file;
  QulDataView* m_view = nullptr;
  OWL::TEventHandler* m_extra = nullptr;
  int m_number = 0;
  bool m_active = false;
  // The window was activated by a mouse press still being delivered: that
  // press only activates (the desktop gives the focus before the press).
  bool m_activatingPress = false;
  bool m_left = false;
  OWL::TScrollBar* m_vertical = nullptr;
  OWL::TScrollBar* m_horizontal = nullptr;
};
