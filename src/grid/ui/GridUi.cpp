// The grid's user interface in the main window: data windows for the
// document frames, the window manager and the view registry among the
// application's objects.
#include "grid/ui/GridUi.h"

#include "accounting/addressbook/QulRubrica.h"
#include "document/BDTabDati.h"
#include "document/ColumnHeaderFit.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "shell/AppGlobals.h"
#include "document/QulDataUnit.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/ListaDataView.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "grid/ui/WindowTestoIns.h"
#include "importexport/ArchiviaTo.h"
#include "reportparams/ListaContiSelezione.h"
#include "shell/ui/FilePropertiesSheet.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"

namespace {

// The selection of the active grid for the account lists of the reports.
class ActiveGridRows : public IGridRowSelection {
 public:
  CStringW GetCurrentCellText() const override {
    BDTView* view = View();
    CStringW text;
    if (view != nullptr && view->GetTable() != nullptr) {
      const ContextCursore& cursor = view->GetCursor();
      // The cursor holds a column position in the view, while the table is asked by column id,
      // hence the translation through CursorColumnId.
      view->GetTable()->GetCellValue(cursor.row, CursorColumnId(*view), text);
    }
    return text;
  }
  int GetShownTableId() const override {
    BDTView* view = View();
    // 0 stands for no table, either because the active window shows no table view or because that
    // view has no table.
    return view != nullptr && view->GetTable() != nullptr ? view->GetTable()->GetId() : 0;
  }
  void GetSelectedRows(int& firstRow, int& lastRow) const override {
    // Both rows stay -1 when no table view is active, so a caller can tell this from a selection
    // of row 0.
    firstRow = -1;
    lastRow = -1;
    BDTView* view = View();
    if (view == nullptr) return;
    ZonaSelezione& selection = view->GetSelection();
    firstRow = selection.GetStart().row;
    lastRow = selection.GetEnd().row;
  }
  static bool HasView() { return View() != nullptr; }

 private:
  // Looked up afresh on each call and not kept, since the user may switch or close windows between
  // two calls. The casts give null for no window, for another kind of window and for a view that
  // is not a table view.
  static BDTView* View() {
    auto* window = dynamic_cast<QulDataWindow*>(GetDataWindows()->GetActiveDataWindow());
    return window != nullptr ? dynamic_cast<BDTView*>(window->GetView()) : nullptr;
  }
  static int CursorColumnId(BDTView& view) {
    const Colonna* column = view.GetGridColumns().GetColumnAt(view.GetCursor().column);
    return column != nullptr ? column->GetColumnId() : 0;
  }
};

// The object returned is a static without data of its own, so the pointer stays valid after the
// active window changes; its answers then follow the new window. Null is returned only when no
// table view is active at the time of the call.
const IGridRowSelection* ActiveGridRowSelection() {
  static ActiveGridRows rows;
  return ActiveGridRows::HasView() ? &rows : nullptr;
}

// The active data window's table view for a label print: its table, the
// rows of its selection and whether the user selected more than one cell.
bool ReadActiveTableView(LabelViewState& state) {
  auto* window = dynamic_cast<QulDataWindow*>(GetDataWindows()->GetActiveDataWindow());
  auto* view = window != nullptr ? dynamic_cast<BDTView*>(window->GetView()) : nullptr;
  // On failure the state is left untouched, so the caller must look at the result before using it.
  if (view == nullptr || view->GetTable() == nullptr) return false;
  ZonaSelezione& selection = view->GetSelection();
  state.table = view->GetTable();
  state.selectionStart = selection.GetStart().row;
  state.selectionEnd = selection.GetEnd().row;
  // A single cell is just where the cursor stands and does not count as a selection, although its
  // row is still given as both start and end.
  state.selectionActive = !selection.IsSingleCell();
  state.window = window;
  return true;
}

// Gives the rest of the program the data windows as plain OWL windows. Most calls pass straight to
// the window manager; those that receive a window cast it back to QulDataWindow and do nothing
// when it is another kind.
class GridDataWindows : public IDataWindows {
 public:
  OWL::TWindow* CreateDataWindow(QulCartella* file) override { return new QulDataWindow(nullptr, file); }
  void ShowDataUnit(OWL::TWindow* window, const ParamShowDataUnit& params) override {
    auto* data = dynamic_cast<QulDataWindow*>(window);
    if (data == nullptr) return;
    // Copied because the request is constant and a table id of 0 has to be replaced. With neither
    // a unit nor a file in the window, the 0 is passed on.
    ParamShowDataUnit shown = params;
    if (shown.table == 0) {
      // The table the window shows now; a new window its file's first table.
      if (data->GetDataUnit() != nullptr) {
        shown.table = data->GetDataUnit()->GetId();
      } else if (data->GetFile() != nullptr) {
        shown.table = data->GetFile()->GetFirstTableId();
      }
    }
    data->ShowDataUnit(shown);
  }
  OWL::TWindow* FindDataWindow(const QulDataUnit* unit) override { return GetWindowManager().FindWindowForUnit(unit); }
  OWL::TWindow* FindDataWindowOfFile(const QulCartella* file) override {
    return GetWindowManager().GetFirstWindowOfFile(file);
  }
  OWL::TWindow* GetActiveDataWindow() override { return GetWindowManager().GetActiveWindow(); }
  int CountDataWindows() override { return GetWindowManager().GetWindowCount(); }
  OWL::TWindow* GetNextDataWindow(bool forward) override {
    return forward ? GetWindowManager().GetNextWindow() : GetWindowManager().GetPreviousWindow();
  }
  void RegisterDataWindow(OWL::TWindow* window, QulCartella* file) override {
    auto* data = dynamic_cast<QulDataWindow*>(window);
    if (data == nullptr) return;
    // The window must be in the manager before it can be made active or counted in the file's
    // numbering. The caption is refreshed last, once the numbers have been given out again.
    GetWindowManager().AddWindow(data);
    // The child may have been activated before it was registered.
    if (data->IsActive()) GetWindowManager().SetActiveWindow(data);
    GetWindowManager().RenumberWindowsOfFile(file);
    data->UpdateCaption();
  }
  void CloseWindowsOfFile(QulCartella* file) override { GetWindowManager().CloseWindowsOfFile(file); }
};

GridDataWindows& DataWindows() {
  static GridDataWindows windows;
  return windows;
}

// What the kinds' shared behaviours ask of the windows.
class GridActionHost : public IQulActionHost {
 public:
  void UpdateWindowsOfFile(QulCartella* file, int code) override {
    GetWindowManager().UpdateWindowsOfFile(file, code, 0, 0);
  }
  void ShowFirstTable(QulCartella* file) override {
    if (ShBaseClient* client = GetShBaseClient()) client->ShowTable(file, true);
  }
  void ShowTable(QulCartella* file, int tableId) override {
    // Prefers the active window if it shows this file, then the file's first window. Failing both,
    // the client is asked to show the file and the search is repeated, because that call's result
    // is not used to find the window. If there is still none, nothing is shown.
    QulDataWindow* window = GetWindowManager().GetActiveWindow();
    if (window == nullptr || window->GetFile() != file) window = GetWindowManager().GetFirstWindowOfFile(file);
    if (window == nullptr) {
      ShBaseClient* client = GetShBaseClient();
      if (client == nullptr || file == nullptr) return;
      client->ShowTable(file, true);
      window = GetWindowManager().GetFirstWindowOfFile(file);
      if (window == nullptr) return;
    }
    ParamShowDataUnit params;
    params.table = tableId;
    DataWindows().ShowDataUnit(window, params);
  }
  bool HasActiveDataWindow() override { return GetWindowManager().GetActiveWindow() != nullptr; }
  bool RunFilePropertiesSheet(QulCartella*, OWL::TWindow* parent, const CStringW& title,
                              DatiCartella& working) override {
    // The leading :: reaches the free function, which the member of the same name would otherwise
    // hide.
    return ::RunFilePropertiesSheet(parent, title, working);
  }
  bool ExtractRowsInGrid(OWL::TWindow* window, int column, const CStringW& value, int row) override {
    auto* data = dynamic_cast<QulDataWindow*>(window);
    auto* grid = data != nullptr ? dynamic_cast<BDTView*>(data->GetView()) : nullptr;
    // The result is false when the window does not hold a table view, so extraction works only
    // from a grid.
    return grid != nullptr && grid->ExtractRows(column, value, row, false);
  }
  // The whole-file export of the file commands and the command interface.
  std::unique_ptr<IFileExporter> MakeFileExporter(QulCartella* file, int format) override {
    return MakeArchiviaFileExporter(file, format);
  }
  bool CanMakeFileExporter(int format) override { return CanMakeArchiviaFileExporter(format); }
};

GridActionHost& ActionHost() {
  static GridActionHost host;
  return host;
}

// The maker is built on first use and stays until the process ends, so the address installed
// remains valid. It carries both the creating and the deleting function, which keeps the two
// matched to the same type.
AppGlobalMaker<OpenViewList>& ViewListMaker() {
  static AppGlobalMaker<OpenViewList> views{[]() { return new OpenViewList(); },
                                            [](OpenViewList* list) { delete list; }};
  return views;
}

AppGlobalMaker<QulWinMgr>& WindowManagerMaker() {
  static AppGlobalMaker<QulWinMgr> manager{[]() { return new QulWinMgr(); },
                                           [](QulWinMgr* windows) { delete windows; }};
  return manager;
}

// Takes the service out when it is still the one installed.
template <class Interface>
void Uninstall(Interface& ours) {
  // The comparison keeps a replacement installed later by someone else, for example a test's own
  // service, from being removed.
  if (Installed<Interface>::GetInstalled() == &ours) Installed<Interface>::Install(nullptr);
}

}  // namespace

// Registers addresses of static objects and functions. The view registry and the window manager
// are not created here: only their makers are handed over.
void InstallGridUi() {
  Installed<AppGlobalMaker<OpenViewList>>::Install(&ViewListMaker());
  Installed<AppGlobalMaker<QulWinMgr>>::Install(&WindowManagerMaker());
  Installed<IDataWindows>::Install(&DataWindows());
  SetQulActionHost(&ActionHost());
  InstallGridView();
  Installed<ColumnHeaderWidth>::Install(&BDTView::MeasureHeaderWidth);
  Installed<ActiveTableViewReader>::Install(&ReadActiveTableView);
  Installed<ActiveGridSelection>::Install(&ActiveGridRowSelection);
  // The window manager is fetched when a bar is made, not at installation, so this line does not
  // need the manager to exist yet.
  SetTextInputBarMaker([](ShBaseFrame& frame) -> OWL::TWindow* { return new WindowTestoIns(&frame, GetWindowManager()); });
}

void UninstallGridUi() {
  Uninstall(ViewListMaker());
  Uninstall(WindowManagerMaker());
  // The interface is named explicitly: deduced from the argument it would be GridDataWindows, a
  // different slot from the IDataWindows one filled at installation. The action host below needs
  // the same.
  Uninstall<IDataWindows>(DataWindows());
  Uninstall<IQulActionHost>(ActionHost());
  // The function slots are cleared under the same condition as the objects: only while they still
  // hold the function installed here.
  if (Installed<ColumnHeaderWidth>::GetInstalled() == &BDTView::MeasureHeaderWidth) {
    Installed<ColumnHeaderWidth>::Install(nullptr);
  }
  if (Installed<ActiveTableViewReader>::GetInstalled() == &ReadActiveTableView) {
    Installed<ActiveTableViewReader>::Install(nullptr);
  }
  if (Installed<ActiveGridSelection>::GetInstalled() == &ActiveGridRowSelection) {
    Installed<ActiveGridSelection>::Install(nullptr);
  }
}
