#pragma once
// TipoVisteList: the views of one table and its master column list.
//
// The master column list holds the table's column definitions for every
// lookup by column id (data type, validation, formatting). SetView stores a
// view and makes the master list a copy of it: this is how a table's column
// definitions change. Column changes over all views act on the master list
// first, then on every stored view.
//
// Copies take the current view id, the display mode, the master list and the
// views; the properties are not copied (a copy starts with none).
// The list owns its views. Nothing throws.

#include <vector>

#include "document/ColonnaList.h"
#include "foundation/ContCampo.h"
#include "foundation/CStringW.h"

class Colonna;

class TipoVisteList {
 public:
  static constexpr int kDefaultDisplayMode = 1;

  TipoVisteList() = default;
  TipoVisteList(const TipoVisteList& other);
  TipoVisteList& operator=(const TipoVisteList& other);
  void Assign(const TipoVisteList& other) { *this = other; }

  // --- Views ---
  // Copies out the view with the id (0: the current view); without one the
  // first view, without views the master list. True when the id was found.
  bool GetView(int viewId, ColonnaList& output) const;
  // Stores a copy of the view (replacing the one with its id, or appended)
  // and makes the master list a copy of it.
  void SetView(const ColonnaList& view);
  // The current view id becomes the id when such a view exists.
  bool SelectView(int viewId);
  // Removes every view with the id; the master list becomes a copy of the
  // first remaining view (empty when none remains).
  bool RemoveView(int viewId);
  // Removes every view (the master list stays).
  void RemoveAllViews() { m_views.clear(); }
  int GetViewCount() const { return static_cast<int>(m_views.size()); }
  const ColonnaList* GetViewAt(int index) const;
  ColonnaList* GetViewAt(int index);
  const ColonnaList* FindView(int viewId) const;
  ColonnaList* FindView(int viewId);
  int CountShownViews() const;
  // Id of the n-th view (0-based), counting only shown views when asked; 0.
  int GetViewIdByPosition(int n, bool shownOnly) const;
  int GetViewIdAt(int index) const;
  bool GetViewName(int viewId, CStringWBase& name) const;
  // The smallest id from 1000 up that no view has.
  int NextFreeViewId() const;

  int GetCurrentViewId() const { return m_currentViewId; }
  void SetCurrentViewId(int viewId) { m_currentViewId = viewId; }
  int GetDisplayMode() const { return m_displayMode; }
  void SetDisplayMode(int mode) { m_displayMode = mode; }
  const ColonnaList& GetMasterColumns() const { return m_master; }
  ColonnaList& GetMasterColumns() { return m_master; }
  const ContCampo& GetProperties() const { return m_properties; }
  ContCampo& GetProperties() { return m_properties; }

  // --- Column changes over the master list and every view ---
  void InsertColumnAfter(const Colonna& column, int afterColumnId);
  void AppendColumnsFrom(const ColonnaList& other);
  // The master list never keeps its Visible flag; the views keep theirs when
  // asked.
  void UpdateColumn(const Colonna& column, bool keepVisibleInViews);
  void RemoveColumn(int columnId);
  void SetColumnAttribute(int columnId, int number, const CStringWBase& text);
  void SetColumnHeader2(int columnId, const CStringWBase& text);
  // The same for one view (0: the current view); Name (3) and Id (4) are
  // refused there. False when the view or the column is missing.
  bool SetColumnAttributeInView(int viewId, int columnId, int number, const CStringWBase& text);
  bool SetColumnVisibleInView(int viewId, int columnId, bool visible);

  // Deleted columns are removed everywhere; every other column is merged
  // (MergeColumnDefinition) into the master list and every view.
  void ApplyColumnChanges(const ColonnaList& edited);
  // Each column of the view passes its presentation to the stored view with
  // the same view id.
  void SetViewPresentation(const ColonnaList& view, bool withVisible);
  // Views that the other list also has take its page setup and the
  // presentation of its columns, Visible included.
  void TakeLayoutFrom(const TipoVisteList& other);

 private:
  template <typename Fn>
  void ForEachList(Fn fn) {
    fn(m_master);
    for (ColonnaList& view : m_views) fn(view);
  }

  std::vector<ColonnaList> m_views;
  int m_currentViewId = ColonnaList::kFirstViewId;
  int m_displayMode = kDefaultDisplayMode;
  ColonnaList m_master;
  ContCampo m_properties;
};
