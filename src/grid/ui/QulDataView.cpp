/*
 * Gives the data view its do-nothing defaults and ties its lifetime to its unit. The constructor
 * subscribes to the unit, whose notices then reach the virtual Update, so a derived view overrides
 * only that. Destruction undoes the subscription, unless the unit went first and cleared the
 * pointer.
 */
#include "grid/ui/QulDataView.h"

#include "grid/ui/ListaDataView.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/sys/Installed.h"

DataViewMaker SetDataViewMaker(DataViewMaker maker) {
  return Installed<QulDataView*(QulDataUnit&, QulDataWindow&)>::Install(maker);
}

DataViewMaker GetDataViewMaker() { return Installed<QulDataView*(QulDataUnit&, QulDataWindow&)>::GetInstalled(); }

QulDataView::QulDataView(QulDataUnit* unit, QulDataWindow* window) : m_unit(unit), m_window(window) {
  // A view without a unit is allowed; the destructor repeats this test so that adding and removing
  // stay paired.
  if (m_unit != nullptr) m_unit->AddObserver(this);
}

QulDataView::~QulDataView() {
  if (m_unit != nullptr) m_unit->RemoveObserver(this);
  // The derived part is already destroyed here, so a virtual call on the view would reach only
  // this base.
  GetWindowManager().ForgetView(this);
}

void QulDataView::Show(const ParamShowDataUnit&) {}
// True although nothing is stored: the base refuses no text.
bool QulDataView::SetCellText(const CStringW&) { return true; }
bool QulDataView::ExecuteCommand(int, const CStringW&) { return false; }
CStringW QulDataView::GetToolTipText(unsigned) { return CStringW(); }

bool QulDataView::GetCurrentCellText(CStringW& text) {
  // Cleared so that a caller ignoring the false result finds no stale text.
  text = CStringW();
  return false;
}

bool QulDataView::CalculateAllRowHeights(int) { return false; }
void QulDataView::Update(int, int, int) {}
void QulDataView::Paint(OWL::TDC&, bool, OWL::TRect&) {}
void QulDataView::Activate(bool) {}
void QulDataView::OnChar(unsigned, unsigned, unsigned) {}
OWL::TResult QulDataView::OnImeStartComposition(OWL::TParam1, OWL::TParam2) { return 0; }
OWL::TResult QulDataView::OnImeComposition(OWL::TParam1, OWL::TParam2) { return 0; }
void QulDataView::OnHScroll(unsigned, unsigned, OWL::TWindow*) {}
void QulDataView::OnKeyDown(unsigned, unsigned, unsigned) {}
void QulDataView::HideMarks(int) {}
void QulDataView::OnLButtonDblClk(unsigned, const OWL::TPoint&) {}
void QulDataView::OnLButtonDown(unsigned, const OWL::TPoint&) {}
void QulDataView::OnLButtonUp(unsigned, const OWL::TPoint&) {}
void QulDataView::OnMouseMove(unsigned, const OWL::TPoint&) {}
void QulDataView::OnMouseWheel(unsigned, int, const OWL::TPoint&) {}
void QulDataView::OnRButtonDblClk(unsigned, const OWL::TPoint&) {}
void QulDataView::OnRButtonDown(unsigned, const OWL::TPoint&) {}
void QulDataView::ShowMarks(int) {}
void QulDataView::OnSize(unsigned, const OWL::TSize&) {}
void QulDataView::OnVScroll(unsigned, unsigned, OWL::TWindow*) {}

void QulDataView::OnContextChanged(ObservableContext&) { NotifyObservers(); }

void QulDataView::OnUnitNotice(QulDataUnit&, int code, int value1, int value2) { Update(code, value1, value2); }

void QulDataView::OnUnitDestroyed(QulDataUnit& unit) {
  // The unit forgets its observers itself; the registry deletes the views.
  m_unit = nullptr;
  // Stays last, since this view may be deleted inside the call.
  GetViewRegistry().DeleteViewsOfUnit(&unit);
}
