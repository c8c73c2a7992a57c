#pragma once
// The view registry: every data view of every window, in registration
// order. It owns the views and deletes them when it removes them; it carries
// the change notices of a unit to the unit's views.
//
// Threads: the user-interface thread only.

#include <cstddef>
#include <vector>

class QulCartella;
class QulDataUnit;
class QulDataView;
class QulDataWindow;

class ListaDataView {
 public:
  ListaDataView() = default;
  ~ListaDataView();
  ListaDataView(const ListaDataView&) = delete;
  ListaDataView& operator=(const ListaDataView&) = delete;

  // Appends; false for null and a view already registered.
  bool Add(QulDataView* view);
  bool Contains(const QulDataView* view) const;
  // The view that shows the unit in the window; null when none.
  QulDataView* FindView(const QulDataUnit* unit, const QulDataWindow* window) const;
  // Update(code, row, third) to every view of the unit, in registration
  // order; nothing for a null unit or one whose notices are disabled.
  void Notify(QulDataUnit* unit, int code, int row, int third);
  // Notice 31 (0, 0) to every view of the file's units.
  void NotifyFile(const QulCartella* file);
  void DeleteViewsOfUnit(const QulDataUnit* unit);
  void DeleteViewsOfWindow(const QulDataWindow* window);
  void DeleteAll();
  size_t GetCount() const { return m_views.size(); }

 private:
  // Removes the views that match and deletes them.
  template <class Match>
  void DeleteMatching(Match match);
  std::vector<QulDataView*> m_views;
};

// The application-wide registry (the application's global set-up makes it).
class OpenViewList : public ListaDataView {};

// The registry of the application; a process-wide one while the
// application has none.
ListaDataView& GetViewRegistry();
