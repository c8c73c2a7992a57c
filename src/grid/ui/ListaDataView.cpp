/*
 * Keeps the open views in one list and passes change notices to them. Notices run over a copy of
 * the list, since an update may add or remove views, while every removal goes through
 * DeleteMatching, which also deletes the view. A registered view must therefore not be deleted
 * elsewhere.
 */
#include "grid/ui/ListaDataView.h"

#include <algorithm>

#include "shell/AppGlobals.h"
#include "document/QulDataUnit.h"
#include "grid/ui/QulDataView.h"

ListaDataView::~ListaDataView() { DeleteAll(); }

bool ListaDataView::Add(QulDataView* view) {
  if (view == nullptr || Contains(view)) return false;
  m_views.push_back(view);
  return true;
}

bool ListaDataView::Contains(const QulDataView* view) const {
  return std::find(m_views.begin(), m_views.end(), view) != m_views.end();
}

QulDataView* ListaDataView::FindView(const QulDataUnit* unit, const QulDataWindow* window) const {
  for (QulDataView* view : m_views) {
    if (view->GetDataUnit() == unit && view->GetWindow() == window) return view;
  }
  return nullptr;
}

void ListaDataView::Notify(QulDataUnit* unit, int code, int row, int third) {
  if (unit == nullptr || !unit->IsNotifyEnabled()) return;
  const std::vector<QulDataView*> views = m_views;  // a view may go meanwhile
  for (QulDataView* view : views) {
    // Contains comes first because it compares addresses only; a view deleted by an earlier update
    // must not be dereferenced. The unit is checked now, as a view may have changed units
    // meanwhile.
    if (Contains(view) && view->GetDataUnit() == unit) view->Update(code, row, third);
  }
}

void ListaDataView::NotifyFile(const QulCartella* file) {
  const std::vector<QulDataView*> views = m_views;
  for (QulDataView* view : views) {
    if (Contains(view) && view->GetDataUnit() != nullptr && view->GetDataUnit()->GetFile() == file) view->Update(31, 0, 0);
  }
}

template <class Match>
void ListaDataView::DeleteMatching(Match match) {
  std::vector<QulDataView*> doomed;
  for (QulDataView* view : m_views) {
    if (match(view)) doomed.push_back(view);
  }
  // Matches are collected first so that erasing does not disturb the search. Each view leaves the
  // list before its deletion, so its destructor no longer finds it registered.
  for (QulDataView* view : doomed) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    delete view;
  }
}

void ListaDataView::DeleteViewsOfUnit(const QulDataUnit* unit) {
  // Views without any unit go too, whichever unit is named.
  DeleteMatching([unit](QulDataView* view) { return view->GetDataUnit() == unit || view->GetDataUnit() == nullptr; });
}

void ListaDataView::DeleteViewsOfWindow(const QulDataWindow* window) {
  DeleteMatching([window](QulDataView* view) { return view->GetWindow() == window; });
}

void ListaDataView::DeleteAll() {
  DeleteMatching([](QulDataView*) { return true; });
}

ListaDataView& GetViewRegistry() {
  if (OpenViewList* list = GetOpenViewList()) return *list;
  static ListaDataView fallback;
  return fallback;
}
