/*
 * Keeps the views of a table in a vector searched by view id, beside one master column list.
 * SetView and RemoveView replace the master list as a whole, while column edits for the whole
 * table change the master first and then each view, so that they stay in step. The setters for one
 * view, SetViewPresentation and TakeLayoutFrom change stored views only. Pointers from FindView
 * and GetViewAt lead into the vector, so they hold only until views are added, removed or
 * assigned.
 */
#include "document/TipoVisteList.h"

#include <algorithm>

#include "document/Colonna.h"

// The properties are left out of the list on purpose of the copy rule and start empty through
// their default construction.
TipoVisteList::TipoVisteList(const TipoVisteList& other)
    : m_views(other.m_views),
      m_currentViewId(other.m_currentViewId),
      m_displayMode(other.m_displayMode),
      m_master(other.m_master) {}

TipoVisteList& TipoVisteList::operator=(const TipoVisteList& other) {
  // Needed for more than speed: without it, assigning a list to itself would empty its properties
  // below.
  if (this == &other) return *this;
  m_views = other.m_views;
  m_currentViewId = other.m_currentViewId;
  m_displayMode = other.m_displayMode;
  m_master = other.m_master;
  // The target may hold properties from before, and they must not outlive the views they came
  // with.
  m_properties = ContCampo();
  return *this;
}

// --- Views ---

bool TipoVisteList::GetView(int viewId, ColonnaList& output) const {
  // The current id may name no stored view, since SetCurrentViewId and RemoveView do not check it;
  // the fallback below covers that case.
  if (const ColonnaList* view = FindView(viewId != 0 ? viewId : m_currentViewId)) {
    output = *view;
    return true;
  }
  // The output is filled even when the answer is false, so a caller that ignores the answer still
  // gets columns if there are any.
  output = m_views.empty() ? m_master : m_views.front();
  return false;
}

void TipoVisteList::SetView(const ColonnaList& view) {
  m_master = view;
  // A replaced view keeps its position; a new one goes last. With ids 1000 and 1001 stored, a view
  // 1001 takes the second place and a view 1002 the third.
  if (ColonnaList* stored = FindView(view.GetViewId())) {
    *stored = view;
  } else {
    m_views.push_back(view);
  }
}

bool TipoVisteList::SelectView(int viewId) {
  if (FindView(viewId) == nullptr) return false;
  m_currentViewId = viewId;
  return true;
}

bool TipoVisteList::RemoveView(int viewId) {
  const size_t removed =
      std::erase_if(m_views, [viewId](const ColonnaList& view) { return view.GetViewId() == viewId; });
  if (removed == 0) return false;
  // Done whichever view was removed, so definitions that only the old master list held are gone
  // afterwards. The current view id stays as it was.
  m_master = m_views.empty() ? ColonnaList() : m_views.front();
  return true;
}

const ColonnaList* TipoVisteList::GetViewAt(int index) const {
  return index >= 0 && index < GetViewCount() ? &m_views[index] : nullptr;
}

ColonnaList* TipoVisteList::GetViewAt(int index) {
  return index >= 0 && index < GetViewCount() ? &m_views[index] : nullptr;
}

// Takes the id literally: 0 does not mean the current view here, so callers that allow 0 translate
// it first.
const ColonnaList* TipoVisteList::FindView(int viewId) const {
  for (const ColonnaList& view : m_views) {
    if (view.GetViewId() == viewId) return &view;
  }
  return nullptr;
}

ColonnaList* TipoVisteList::FindView(int viewId) {
  for (ColonnaList& view : m_views) {
    if (view.GetViewId() == viewId) return &view;
  }
  return nullptr;
}

int TipoVisteList::CountShownViews() const {
  return static_cast<int>(std::count_if(m_views.begin(), m_views.end(),
                                        [](const ColonnaList& view) { return view.IsShown(); }));
}

int TipoVisteList::GetViewIdByPosition(int n, bool shownOnly) const {
  if (n < 0) return 0;
  int position = 0;
  for (const ColonnaList& view : m_views) {
    // Hidden views are skipped before the count moves. With three views, the second hidden, n = 1
    // gives the third view's id when only shown ones count, and the second's otherwise.
    if (shownOnly && !view.IsShown()) continue;
    if (position++ == n) return view.GetViewId();
  }
  return 0;
}

int TipoVisteList::GetViewIdAt(int index) const {
  const ColonnaList* view = GetViewAt(index);
  return view != nullptr ? view->GetViewId() : 0;
}

bool TipoVisteList::GetViewName(int viewId, CStringWBase& name) const {
  const ColonnaList* view = FindView(viewId);
  if (view == nullptr) return false;
  name.Assign(view->GetName());
  return true;
}

// With 1000, 1001 and 1003 taken the answer is 1002. The id is not reserved: a second call gives
// the same one until a view with it is stored.
int TipoVisteList::NextFreeViewId() const {
  int id = ColonnaList::kFirstUserViewId;
  while (FindView(id) != nullptr) ++id;
  return id;
}

// --- Column changes over every list ---

void TipoVisteList::InsertColumnAfter(const Colonna& column, int afterColumnId) {
  ForEachList([&](ColonnaList& list) { list.InsertColumnAfter(column, afterColumnId); });
}

void TipoVisteList::AppendColumnsFrom(const ColonnaList& other) {
  ForEachList([&](ColonnaList& list) { list.AppendColumnsFrom(other); });
}

void TipoVisteList::UpdateColumn(const Colonna& column, bool keepVisibleInViews) {
  // Not done through ForEachList, because the master list gets a fixed false where the views get
  // the caller's choice.
  m_master.UpdateColumn(column, false);
  for (ColonnaList& view : m_views) view.UpdateColumn(column, keepVisibleInViews);
}

void TipoVisteList::RemoveColumn(int columnId) {
  ForEachList([&](ColonnaList& list) { list.RemoveColumn(columnId); });
}

void TipoVisteList::SetColumnAttribute(int columnId, int number, const CStringWBase& text) {
  ForEachList([&](ColonnaList& list) { list.SetColumnAttribute(columnId, number, text); });
}

void TipoVisteList::SetColumnHeader2(int columnId, const CStringWBase& text) {
  SetColumnAttribute(columnId, Colonna::kAttrHeader2, text);
}

bool TipoVisteList::SetColumnAttributeInView(int viewId, int columnId, int number, const CStringWBase& text) {
  // A column's names belong to the table, not to one view.
  if (number == Colonna::kAttrName || number == Colonna::kAttrId) return false;
  // Only the one view changes; the master list keeps its own attribute.
  ColonnaList* view = FindView(viewId != 0 ? viewId : m_currentViewId);
  return view != nullptr && view->SetColumnAttribute(columnId, number, text);
}

bool TipoVisteList::SetColumnVisibleInView(int viewId, int columnId, bool visible) {
  ColonnaList* view = FindView(viewId != 0 ? viewId : m_currentViewId);
  return view != nullptr && view->SetColumnVisible(columnId, visible);
}

// Works in the order of the edited columns, each one carried through the master list and all views
// before the next.
void TipoVisteList::ApplyColumnChanges(const ColonnaList& edited) {
  for (const Colonna& column : edited.GetColumns()) {
    if (column.IsDeleted()) {
      RemoveColumn(column.GetColumnId());
    } else {
      ForEachList([&](ColonnaList& list) { list.MergeColumnDefinition(column); });
    }
  }
}

// A view id that is not stored changes nothing, and the master list is left alone.
void TipoVisteList::SetViewPresentation(const ColonnaList& view, bool withVisible) {
  ColonnaList* stored = FindView(view.GetViewId());
  if (stored == nullptr) return;
  for (const Colonna& column : view.GetColumns()) stored->SetColumnPresentation(column, withVisible);
}

// Matches views by id and then columns by id, not by position. Views and columns that the other
// list lacks keep their layout, and columns found only there are not added.
void TipoVisteList::TakeLayoutFrom(const TipoVisteList& other) {
  for (ColonnaList& view : m_views) {
    const ColonnaList* source = other.FindView(view.GetViewId());
    if (source == nullptr) continue;
    view.SetPageSetup(source->GetPageSetup());
    for (int i = 0; i < view.GetColumnCount(); ++i) {
      Colonna* column = view.GetColumnAt(i);
      if (const Colonna* from = source->FindColumn(column->GetColumnId())) column->TakePresentationFrom(*from, true);
    }
  }
}
