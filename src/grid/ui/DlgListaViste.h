#pragma once
// "View Manager" (template 4058, help topic 2240): the views of a table,
// the current one marked "*". A view is selected to show its name, XML name
// and its Visible and System flags; its names are edited in place, it can
// be made current ("Select vie&w", or a double click, which also closes the
// dialog), shown or hidden, copied under a new name ("&Add"), deleted
// ("De&lete": not a system view, "System view: cannot delete"; never the
// only view) and its page setup edited ("&Page format").
//
// The dialog works on a copy of the table's views; the caller takes it
// after OK (GetViews) and applies it to the table.
//
// Threads: the user-interface thread.

#include "document/TipoVisteList.h"
#include "shell/ui/QulDialogWindow.h"

namespace OWL {
class TListBox;
}

class DlgListaViste : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4058;
  static constexpr int kHelpTopic = 2240;
  static constexpr unsigned kList = 20;
  static constexpr unsigned kAdd = 21;
  static constexpr unsigned kDelete = 22;
  static constexpr unsigned kPageFormat = 24;
  static constexpr unsigned kSelectView = 25;
  static constexpr unsigned kVisible = 26;
  static constexpr unsigned kName = 27;
  static constexpr unsigned kNameLabel = 32;
  static constexpr unsigned kXmlName = 28;
  static constexpr unsigned kSystem = 29;
  static constexpr unsigned kTableName = 30;
  static constexpr unsigned kTableXmlName = 31;

  DlgListaViste(OWL::TWindow* parent, const TipoVisteList& views, const CStringW& tableName,
                const CStringW& tableXmlName);

  const TipoVisteList& GetViews() const { return m_views; }
  int GetSelectedIndex() const { return m_selected; }
  void Select(int index);

  // The buttons' actions on the selected view.
  void SelectView();
  void VisibleClicked();
  // A copy of the selected view under the name (what "&Add" does after asking).
  void AddView(const CStringW& name);
  void DeleteView();
  void EditPageFormat();

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void CmOk() override;

 private:
  void FillList();
  void ShowSelected();
  // The name edits into the selected view (when the user leaves them).
  void StoreNames();
  void SelectionChanged();
  void DoubleClicked();
  void CmAdd();
  ColonnaList* SelectedView();

  TipoVisteList m_views;
  CStringW m_tableName;
  CStringW m_tableXmlName;
  int m_selected = 0;
  OWL::TListBox* m_list;
};
