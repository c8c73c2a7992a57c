#pragma once
// The abstract data view: what a data window shows of one data unit. The
// grid (BDTView) is its only real kind; this base answers every operation
// with "nothing to do".
//
// A view is an event handler (its response table is offered commands after
// the text input bar and before the file kind), an observer of its cursor's
// edit context that relays each change to its own observers (its data
// window), and an observer of its unit's change notices, which arrive as
// Update(code, row, third). The view registry (ListaDataView) owns every
// view; a view dies with its unit or its window, and its destruction makes
// the window manager forget it in every window.
//
// Threads: the user-interface thread only.

#include "foundation/CStringW.h"
#include "grid/EditContext.h"
#include "document/ParamShowDataUnit.h"
#include "document/QulDataUnit.h"
#include "platform/sys/Geometry.h"
#include "platform/sys/TEventHandler.h"

class QulDataWindow;
namespace OWL {
class TDC;
class TWindow;
}

class QulDataView : public OWL::TEventHandler,
                    public IContextObserver,
                    public ObservableContext,
                    public IDataUnitObserver {
 public:
  QulDataView(QulDataUnit* unit, QulDataWindow* window);
  ~QulDataView() override;
  QulDataView(const QulDataView&) = delete;
  QulDataView& operator=(const QulDataView&) = delete;

  QulDataUnit* GetDataUnit() const { return m_unit; }
  QulDataWindow* GetWindow() const { return m_window; }

  virtual void Show(const ParamShowDataUnit& params);
  // The page setup dialog of the view; 1 when the user changed it. Only a
  // view that has one answers true to CanEditPageSetup (the print preview
  // offers Setup only then).
  virtual int EditPageSetup() { return 0; }
  virtual bool CanEditPageSetup() const { return false; }
  virtual bool SetCellText(const CStringW& text);
  virtual bool CanCommit() { return true; }
  virtual bool ExecuteCommand(int kind, const CStringW& text);
  virtual CStringW GetToolTipText(unsigned toolId);
  virtual ParamShowDataUnit GetPosition() { return ParamShowDataUnit(); }
  virtual bool GetCurrentCellText(CStringW& text);
  virtual bool CalculateAllRowHeights(int flags);
  virtual void Refresh() {}
  // A change notice of the unit (codes 1, 4, 5, 7, 8 to 13, 30, 31).
  virtual void Update(int code, int row, int third);
  virtual void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect);
  virtual bool Print() { return false; }
  virtual bool SetupMenu() { return false; }
  virtual void Activate(bool active);
  virtual void OnChar(unsigned key, unsigned repeatCount, unsigned flags);
  // An input-method composition starts, or its text changes (GCS_ flags in
  // the second parameter), in the view's window.
  virtual OWL::TResult OnImeStartComposition(OWL::TParam1 param1, OWL::TParam2 param2);
  virtual OWL::TResult OnImeComposition(OWL::TParam1 param1, OWL::TParam2 param2);
  virtual void OnHScroll(unsigned code, unsigned position, OWL::TWindow* control);
  virtual void OnKeyDown(unsigned key, unsigned repeatCount, unsigned flags);
  virtual void HideMarks(int what);
  virtual void OnLButtonDblClk(unsigned modKeys, const OWL::TPoint& point);
  virtual void OnLButtonDown(unsigned modKeys, const OWL::TPoint& point);
  virtual void OnLButtonUp(unsigned modKeys, const OWL::TPoint& point);
  virtual void OnMouseMove(unsigned modKeys, const OWL::TPoint& point);
  virtual void OnMouseWheel(unsigned modKeys, int delta, const OWL::TPoint& point);
  virtual void OnRButtonDblClk(unsigned modKeys, const OWL::TPoint& point);
  virtual void OnRButtonDown(unsigned modKeys, const OWL::TPoint& point);
  virtual void ShowMarks(int what);
  virtual void OnSize(unsigned sizeType, const OWL::TSize& size);
  virtual void OnVScroll(unsigned code, unsigned position, OWL::TWindow* control);

  // --- Edit context: the cursor's (none in the base) ---
  IEditContext* GetEditContext() override { return nullptr; }
  // A change of the cursor's context goes on to the view's observers.
  void OnContextChanged(ObservableContext& source) override;

  // --- Notices of the unit ---
  void OnUnitNotice(QulDataUnit& unit, int code, int value1, int value2) override;
  void OnUnitDestroyed(QulDataUnit& unit) override;

  // Set by the grid.
  bool flag = false;

 private:
  QulDataUnit* m_unit;
  QulDataWindow* m_window;
};

// Makes the view of a table in a window (the grid's module installs it);
// without one a table gets no view. The registry owns what it answers.
using DataViewMaker = QulDataView* (*)(QulDataUnit& table, QulDataWindow& window);
DataViewMaker SetDataViewMaker(DataViewMaker maker);
DataViewMaker GetDataViewMaker();
