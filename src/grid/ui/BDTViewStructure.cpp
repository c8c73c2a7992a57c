// BDTView: the table-structure commands (sort rows, extract rows, set up
// fields, the view manager), the page setup and printing a table view.
// The decisions and the changes of the table are the engine's
// (grid/TableStructure.h); here the dialogs are asked and the window follows.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "document/TipoVisteList.h"
#include "foundation/FilePaths.h"
#include "foundation/FloatGeometry.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/StruFiltroRighe.h"
#include "grid/Cursore.h"
#include "grid/TableStructure.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/BDTView_p.h"
#include "grid/ui/DlgListaCampi.h"
#include "grid/ui/DlgListaViste.h"
#include "grid/ui/DlgScegliCampiPerSort.h"
#include "grid/ui/DlgScegliPerEstrazione.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/sys/MessageBoxIds.h"
#include "report/CssPageSize.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/PrinterFunctions.h"
#include "report/ReportExporterToolBox.h"
#include "report/ui/PrinterN.h"
#include "shell/AppGlobals.h"
#include "reportparams/MarginiStampa.h"
#include "reportparams/ReadableTable.h"
#include "reportparams/ReportTabella.h"
#include "shell/StringIds.h"
#include "shell/ui/DlgDefTabStampa.h"
#include "shell/ui/DlgStampaVai.h"

namespace {

// --- The dialogs by default ---

bool AskSortKeys(QulDataWindow* window, const ColonnaList& view, StruCampiChiaviSort& criteria) {
  // Like the other dialog functions here, it copies the result back only on OK and tells the
  // caller by its return value whether to go on.
  DlgScegliCampiPerSort dialog(window, view, criteria);
  if (dialog.Execute() != IDOK) return false;
  criteria = dialog.GetCriteria();
  return true;
}

bool AskFilter(QulDataWindow* window, const ColonnaList& view, bool inSelections, StruFiltroRighe& filter) {
  // Without a window or a file the dialog gets language 0.
  const unsigned language = window != nullptr && window->GetFile() != nullptr
                                ? static_cast<unsigned>(window->GetFile()->GetProperties().LangID_current)
                                : 0;
  DlgScegliPerEstrazione dialog(window, view, filter, inSelections, language);
  if (dialog.Execute() != IDOK) return false;
  filter = dialog.GetFilter();
  return true;
}

bool AskFields(QulDataWindow* window, BDTabDati& table, ColonnaList& view, int columnId, bool sharedStructure) {
  DlgListaCampi dialog(window, view, columnId, sharedStructure, &table);
  if (dialog.Execute() != IDOK) return false;
  view = dialog.GetView();
  return true;
}

bool AskViews(QulDataWindow* window, const BDTabDati& table, TipoVisteList& views) {
  DlgListaViste dialog(window, views, table.GetName(), table.GetXmlName());
  if (dialog.Execute() != IDOK) return false;
  views = dialog.GetViews();
  return true;
}

bool AskPageSetup(OWL::TWindow* parent, DefTabStampa& setup, const CStringW& viewName) {
  DlgDefTabStampa dialog(parent, setup, viewName);
  if (dialog.Execute() != IDOK) return false;
  setup = dialog.GetPageSetup();
  return true;
}

// Returns 0 for cancel, 1 for print and 2 for preview; Print switches on these numbers. The
// request supplies the dialog's first values and is filled in again only when the dialog was not
// cancelled. The owner serves the dialog's page setup button.
int AskPrint(QulDataWindow* window, IPageSetupOwner* owner, BDTView::PrintRequest& request) {
  DlgStampaVai dialog(window, owner);
  dialog.zoom = request.zoom;
  dialog.selectedRowsOnly = request.selectedRowsOnly;
  dialog.firstPageNumber = request.firstPageNumber;
  if (dialog.Execute() != IDOK) return 0;
  request.fromPage = dialog.fromPage;
  request.toPage = dialog.toPage;
  request.firstPageNumber = dialog.firstPageNumber;
  request.copies = dialog.copies;
  request.zoom = dialog.zoom;
  request.selectedRowsOnly = dialog.selectedRowsOnly;
  return dialog.previewChosen ? 2 : 1;
}

BDTView::StructureDialogs& Dialogs() {
  // Built on the first call and shared by all views; the reference returned lets
  // SetStructureDialogs replace single entries in place.
  static BDTView::StructureDialogs dialogs{&AskSortKeys, &AskFilter,    &AskFields,
                                           &AskViews,    &AskPageSetup, &AskPrint};
  return dialogs;
}

// The print dialog's "&Page setup...": the view's own page setup.
class ViewPageSetup : public IPageSetupOwner {
 public:
  // Keeps only a reference, so the view must outlive this object. Print holds it on the stack for
  // as long as its dialog needs it.
  explicit ViewPageSetup(BDTView& view) : m_view(view) {}
  void EditPageSetup(OWL::TWindow*) override { m_view.EditPageSetup(); }

 private:
  BDTView& m_view;
};

}  // namespace

// Replaces only the entries that are set; an empty one keeps the function in use. The result is a
// full copy taken before the change, so passing it back restores the earlier dialogs.
BDTView::StructureDialogs BDTView::SetStructureDialogs(const StructureDialogs& dialogs) {
  StructureDialogs previous = Dialogs();
  StructureDialogs& now = Dialogs();
  if (dialogs.sortKeys) now.sortKeys = dialogs.sortKeys;
  if (dialogs.extractFilter) now.extractFilter = dialogs.extractFilter;
  if (dialogs.fieldList) now.fieldList = dialogs.fieldList;
  if (dialogs.viewManager) now.viewManager = dialogs.viewManager;
  if (dialogs.pageSetup) now.pageSetup = dialogs.pageSetup;
  if (dialogs.print) now.print = dialogs.print;
  return previous;
}

// --- Sort and extract ---

bool BDTView::SortRows() {
  BDTabDati* table = GetTable();
  if (table == nullptr) return false;
  // Tested before the dialog opens, so nobody fills in sort keys for a table that then refuses the
  // sort.
  if (table->RefusesRowChanges()) {
    gridview::Message(table, StringIds::kMsgProtectedTable);
    return false;
  }
  // Copy mode ends before the dialog here, so it is over even when the sort is cancelled; the
  // commands below end it only after their dialog was accepted.
  EndCopyMode();
  const ZonaSelezione& selection = GetSelection();
  // The dialog starts with the cursor's column as key and the selected rows as range.
  StruCampiChiaviSort criteria = tablestructure::DefaultSortCriteria(
      GetGridColumns().GetColumnIdAt(GetCursor().column), selection.GetStart().row, selection.GetEnd().row);
  ColonnaList view;
  table->GetViews().GetView(GetCurrentViewId(), view);
  if (!Dialogs().sortKeys(GetWindow(), view, criteria)) return false;
  return tablestructure::SortTableRows(*table, criteria);
}

// Fills in what the caller leaves open: column 0 means the cursor's column, a negative row the
// cursor's row, and an empty value the text of the cursor row's cell in that column. The filter
// made of these runs at once, unless the value is still empty or ask is set; then the dialog comes
// first. Returns true when the window could show the result.
bool BDTView::ExtractRows(int columnId, const CStringW& value, int row, bool ask) {
  BDTabDati* table = GetTable();
  QulDataWindow* window = GetWindow();
  if (table == nullptr || window == nullptr) return false;
  const int cursorRow = GetCursor().row;
  if (columnId == 0) columnId = GetGridColumns().GetColumnIdAt(GetCursor().column);
  if (row < 0) {
    // The cursor row, as a row of the source table when this is an extraction.
    row = cursorRow;
    const Riga* current = GetRowAt(cursorRow);
    // When this table is itself an extraction, its row numbers are not those of the source. A row
    // without a source index keeps the cursor's row number.
    if (table->GetSourceTableId() != 0 && current != nullptr && current->sourceIndex >= 0) {
      row = table->FindOriginalRow(cursorRow);
    }
  }
  CStringW text(value);
  if (text.IsEmpty()) table->GetCellValue(cursorRow, columnId, text);
  StruFiltroRighe filter = tablestructure::DefaultExtractFilter(columnId, text);
  // A blank cell gives no value to filter by, so the user is asked even when ask is false.
  if (text.IsEmpty() || ask) {
    ColonnaList view;
    table->GetViews().GetView(GetCurrentViewId(), view);
    if (!Dialogs().extractFilter(window, view, table->GetId() == TableIds::kTemporary, filter)) return false;
  }
  EndCopyMode();
  BDTabDati* selection = tablestructure::ExtractRows(*table, filter);
  if (selection == nullptr) return false;
  // Looks up where the starting row ended up in the result. If cursor row 7 passed the filter as
  // the third row, found is 2 and the cursor goes there; if it was filtered out, found is negative
  // and the cursor goes to row 0, column 0.
  const int found = tablestructure::FindRowFromSource(*selection, row);
  // The Selections table has this table's views: the cursor keeps its column.
  const int column = GetCursor().column;
  return window->ShowDataUnitAt(selection->GetId(), -1, found >= 0 ? found : 0, found >= 0 ? column : 0) != nullptr;
}

// --- Fields and views ---

bool BDTView::SetUpFields() {
  BDTabDati* table = GetTable();
  if (table == nullptr) return false;
  ColonnaList view;
  if (!table->GetViews().GetView(GetCurrentViewId(), view)) return false;
  const int columnId = GetGridColumns().GetColumnIdAt(GetCursor().column);
  if (!Dialogs().fieldList(GetWindow(), *table, view, columnId, tablestructure::TakesStructureFromOther(*table))) {
    return false;
  }
  EndCopyMode();
  // Refused (and told) when a deleted field holds values of locked rows.
  if (!tablestructure::ApplyEditedView(*table, view)) return false;
  // The grid is set to the edited view again by its id, and only then redrawn, so that it shows
  // the new fields.
  SetView(view.GetViewId());
  Refresh();
  return true;
}

bool BDTView::SelectFieldView() {
  BDTabDati* table = GetTable();
  if (table == nullptr) return false;
  // The dialog works on a copy of the whole list of views; the table takes it over only after OK.
  TipoVisteList views(table->GetViews());
  if (!Dialogs().viewManager(GetWindow(), *table, views)) return false;
  EndCopyMode();
  tablestructure::ApplyEditedViews(*table, views);
  // The grid takes the view made current in the dialog (the notice to the
  // table's views refreshed it with the view it showed).
  SetView(views.GetCurrentViewId());
  Refresh();
  return true;
}

// Returns 1 only when a page setup was accepted and handed to StoreView, otherwise 0. PrintPreview
// builds its document again only on 1.
int BDTView::EditPageSetup() {
  BDTabDati* table = GetTable();
  if (table == nullptr) return 0;
  ColonnaList view;
  if (!table->GetViews().GetView(GetCurrentViewId(), view)) return 0;
  DefTabStampa setup = view.GetPageSetup();
  if (!Dialogs().pageSetup(GetWindow(), setup, view.GetName())) return 0;
  view.SetPageSetup(setup);
  StoreView(view);
  if (QulCartella* file = GetFile()) file->RefreshComputedData();
  return 1;
}

// --- Printing ---

struct BDTView::TableDocument {
  Report::DocumentNode document;
  Report::CssStyleSheet sheet;
  // The columns of each page across of a table continued on further pages;
  // the document's tables are made of them.
  std::vector<ColonnaList> parts;
  // The tool box is given the addresses of document and sheet. Declared last, it is destroyed
  // first, while both still exist. The whole struct is handed on by unique_ptr, so those addresses
  // stay the same.
  std::unique_ptr<Report::ReportExporterToolBox> toolBox;
};

// Builds the document in two stages: MakePlan tries layouts and decides on landscape, word
// breaking and column groups, then the real tables are built from its answer. Returns null without
// a table, a file or the current view. The result is ready for Preview or Print; page range and
// copies are added by ApplyRequest.
std::unique_ptr<BDTView::TableDocument> BDTView::BuildTableDocument(const DefTabStampa& setup,
                                                                    bool selectedRowsOnly) {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr) return nullptr;
  ColonnaList columns;
  if (!table->GetViews().GetView(GetCurrentViewId(), columns)) return nullptr;
  // columns is a local copy, so the hidden fields disappear from the print and not from the view.
  columns.RemoveNotPrintedColumns();
  auto built = std::make_unique<TableDocument>();
  const DatiCartella& properties = file->GetProperties();
  const auto makeBuilder = [&](const ColonnaList& part, const DefTabStampa& partSetup, bool longWordsBroken) {
    // The builder gets the address of part, so the list passed in must stay where it is until the
    // building is done.
    auto builder = std::make_unique<ReportTabella>(table, &part, partSetup, properties.Intestazione1,
                                                   properties.Intestazione2, FileLanguage());
    builder->SetLongWordsBroken(longWordsBroken);
    if (selectedRowsOnly) {
      const ZonaSelezione& selection = GetSelection();
      // Puts the rows in ascending order whichever end of the selection comes first: a start of 9
      // and an end of 4 give 4 to 9.
      builder->SetRowRange(std::min(selection.GetStart().row, selection.GetEnd().row),
                           std::max(selection.GetStart().row, selection.GetEnd().row));
    }
    return builder;
  };
  // The margins as set, or kept within what the printer can print when the
  // page is shrunk to its printable area.
  const auto marginsOf = [](const DefTabStampa& partSetup) {
    FloatRect margins = partSetup.GetMarginsMm();
    if (partSetup.IsShrinkToPrintableArea()) {
      margins = Report::ClampMarginsToPrinter(Report::GetAppPrinterDevice(), margins, partSetup.IsLandscape());
    }
    return MarginiStampa(margins, 0);
  };
  // Lets MakePlan lay out a choice of columns in a document and sheet that it supplies, by the
  // same builder and margins as the final print, so its measurements hold for the result.
  const ReadableTable::Builder build = [&](const ColonnaList& part, const DefTabStampa& partSetup,
                                           bool longWordsBroken, Report::DocumentNode& document,
                                           Report::CssStyleSheet& sheet) {
    return makeBuilder(part, partSetup, longWordsBroken)->Build(&document, &sheet, marginsOf(partSetup));
  };
  // The flag is not used: the page size is read from the sheet, which therefore has to be built
  // first.
  const ReadableTable::PageOf pageOf = [](Report::CssStyleSheet& sheet, bool) {
    return Report::ReportExporterToolBox::GetDocumentPageSize(&sheet, Report::GetAppPrinterDevice()).GetSize();
  };
  // A table shrunk to the page width too far turns to landscape, then goes
  // on over further pages; the view's own page setup stays as it is.
  const ReadableTable::Plan plan =
      ReadableTable::MakePlan(columns, setup, makeBuilder(columns, setup, false)->GetBodyTextPoints(), build, pageOf);
  DefTabStampa printed(setup);
  printed.SetLandscape(plan.landscape);
  // No groups means that the whole table goes in one part; two groups give two parts. The vector
  // is filled completely before the loop below hands out addresses of its elements, since a later
  // push_back could move them.
  if (plan.groups.empty()) {
    built->parts.push_back(columns);
  } else {
    for (const std::vector<int>& group : plan.groups) built->parts.push_back(ReadableTable::ColumnsOf(columns, group));
  }
  for (size_t p = 0; p < built->parts.size(); ++p) {
    std::unique_ptr<ReportTabella> builder = makeBuilder(built->parts[p], printed, plan.longWordsBroken);
    // Only the first part goes through Build with the margins; the others are added to the same
    // document and sheet as continuations.
    if (p == 0) {
      builder->Build(&built->document, &built->sheet, marginsOf(printed));
    } else {
      builder->BuildContinuation(&built->document, &built->sheet);
    }
  }
  const CStringW path = file->GetFileName();
  // The plan measured the page: the tool box takes it as the sheet gives it.
  const FloatSize page = pageOf(built->sheet, plan.landscape);
  built->toolBox = std::make_unique<Report::ReportExporterToolBox>(&built->document, &built->sheet, page.width,
                                                                   page.height);
  built->toolBox->SetDocumentInfo(0, ::GetFileName(path, false) + CStringW(u" ") + table->GetName());
  built->toolBox->SetDocumentInfo(2, GetResString(StringIds::kProductName) + CStringW(u" ") + GetProgramVersionText());
  // The table's name is added to the full file name: "stock.x" with the table "Items" gives
  // "stock.x.Items".
  built->toolBox->SetFileName(path + CStringW(u".") + table->GetName());
  // Only a starting value: ApplyRequest puts the requested number in its place, so it has to run
  // after this method.
  built->toolBox->SetFirstPageNumber(1);
  return built;
}

bool BDTView::PrintPreview() {
  BDTabDati* table = GetTable();
  if (table == nullptr) return false;
  // Each round reads the view and builds the document again, because a changed page setup can
  // alter the layout. The loop goes on only when EditPageSetup stored a change; closing the
  // preview or cancelling the setup dialog ends it.
  for (;;) {
    ColonnaList view;
    if (!table->GetViews().GetView(GetCurrentViewId(), view)) return false;
    std::unique_ptr<TableDocument> built = BuildTableDocument(view.GetPageSetup(), false);
    if (built == nullptr) return false;
    bool changeSetup = false;
    const bool shown =
        built->toolBox->Preview(GetWindow(), GetAppPrinter(), CanEditPageSetup() ? &changeSetup : nullptr);
    // A changed page setup is stored with the view (and its undo step).
    if (!shown || !changeSetup || EditPageSetup() != 1) return shown;
  }
}

bool BDTView::Print() {
  BDTabDati* table = GetTable();
  if (table == nullptr) return false;
  ColonnaList view;
  if (!table->GetViews().GetView(GetCurrentViewId(), view)) return false;
  PrintRequest request;
  request.zoom = view.GetPageSetup().GetZoom();
  // Selecting whole rows presets the dialog to print only those; any other selection offers the
  // full table.
  request.selectedRowsOnly = GetSelection().IsWholeRows();
  ViewPageSetup owner(*this);
  switch (Dialogs().print(GetWindow(), &owner, request)) {
    case 1: return PrintTable(request);
    // PreviewTable's result is not used: choosing preview counts as success.
    case 2: PreviewTable(request); return true;
    default: return false;
  }
}

namespace {

// The view's page setup with the zoom of the print request.
DefTabStampa RequestedSetup(const DefTabStampa& setup, const BDTView::PrintRequest& request) {
  DefTabStampa copy(setup);
  copy.SetZoom(request.zoom);
  return copy;
}

// A page bound of 0 or less goes to the tool box as -1, so a request from page 3 to 0 passes 3 and
// -1.
void ApplyRequest(Report::ReportExporterToolBox& toolBox, const BDTView::PrintRequest& request) {
  toolBox.SetPageRange(request.fromPage > 0 ? request.fromPage : -1, request.toPage > 0 ? request.toPage : -1);
  toolBox.SetFirstPageNumber(request.firstPageNumber);
  toolBox.SetCopies(request.copies);
}

}  // namespace

bool BDTView::PrintTable(const PrintRequest& request) {
  BDTabDati* table = GetTable();
  if (table == nullptr) return false;
  ColonnaList view;
  // The view is read again here because the print dialog's page setup button may have stored a new
  // setup meanwhile. Everything but the zoom comes from the view; the zoom is the request's.
  if (!table->GetViews().GetView(GetCurrentViewId(), view)) return false;
  std::unique_ptr<TableDocument> built =
      BuildTableDocument(RequestedSetup(view.GetPageSetup(), request), request.selectedRowsOnly);
  if (built == nullptr) return false;
  ApplyRequest(*built->toolBox, request);
  // The active window is the parent for printing; when there is none, the view's own window takes
  // its place.
  return built->toolBox->Print(GetWindowManager().GetActiveWindow() != nullptr
                                   ? static_cast<OWL::TWindow*>(GetWindowManager().GetActiveWindow())
                                   : GetWindow(),
                               GetAppPrinter(), false, 0);
}

// Previews with a private page setup, which is edited between rounds and never stored in the view.
// It returns 0 however the preview ends.
int BDTView::PreviewTable(const PrintRequest& request) {
  BDTabDati* table = GetTable();
  if (table == nullptr) return 0;
  ColonnaList view;
  if (!table->GetViews().GetView(GetCurrentViewId(), view)) return 0;
  // The preview's own page setup: changes made from it stay with it.
  DefTabStampa setup = RequestedSetup(view.GetPageSetup(), request);
  for (;;) {
    std::unique_ptr<TableDocument> built = BuildTableDocument(setup, request.selectedRowsOnly);
    if (built == nullptr) return 0;
    // Needed in every round, since each new document comes with a new tool box that knows nothing
    // of the request.
    ApplyRequest(*built->toolBox, request);
    bool changeSetup = false;
    const bool shown = built->toolBox->Preview(GetWindow(), GetAppPrinter(), &changeSetup);
    // Goes on only when the preview asked for a change and the setup dialog was accepted; setup
    // then already holds the new values for the next round.
    if (!shown || !changeSetup || !Dialogs().pageSetup(GetWindow(), setup, view.GetName())) return 0;
  }
}
