#pragma once
// BDTView: the grid, the data view that shows one table of an open file in
// a data window as a spreadsheet: table tabs on top, column headers, row
// numbers, the cells, view tabs and the two scroll bars at the bottom and
// right, with the cursor (the edit context of the text input bar), the
// selection and the copy zone.
//
// What the grid decides lives in BDTGrid (grid/BDTGrid.h, without a
// screen); this class measures with the window's fonts, paints, drives the
// data window's scroll bars and reacts to the table's change notices. The
// cursor, the selection and the copy frame are painted from their state in
// every paint.
//
// Keys arrive as the commands of accelerator table 2500: the cursor moves
// (2523 to 2538) and the selection's extensions (2560 to 2577).
//
// Threads: the user-interface thread only.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "grid/BDTGrid.h"
#include "grid/ui/QulDataView.h"

class BDTabDati;
class DatiRicerca;
class DefStrutDatiExport;
struct RowTransferSelection;
class DefTabStampa;
class IPageSetupOwner;
class StruCampiChiaviSort;
class StruFiltroRighe;
class TipoVisteList;
class OperazioneUndo;
class PassoUndo;
namespace OWL {
class TBitmap;
}

class BDTView : public QulDataView, public BDTGrid {
 public:
  // Tool ids of the tooltips.
  static constexpr unsigned kToolFirstRow = 50;
  static constexpr unsigned kToolLastRow = 51;
  static constexpr unsigned kToolCorner = 52;
  static constexpr unsigned kToolTableTab = 100;
  static constexpr unsigned kToolViewTab = 200;
  static constexpr unsigned kToolColumn = 500;

  BDTView(BDTabDati* table, QulDataWindow* window);
  ~BDTView() override;

  // --- The data view ---
  void Show(const ParamShowDataUnit& params) override;
  bool SetCellText(const CStringW& text) override;
  bool ExecuteCommand(int kind, const CStringW& text) override;
  CStringW GetToolTipText(unsigned toolId) override;
  // Registers a tool area with the window (while painting).
  void AddToolTip(unsigned id, const OWL::TRect& rect);
  ParamShowDataUnit GetPosition() override;
  bool GetCurrentCellText(CStringW& text) override;
  bool CalculateAllRowHeights(int flags) override;
  void Refresh() override;
  void Update(int code, int a, int b) override;
  void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) override;
  bool SetupMenu() override;
  void Activate(bool active) override;
  void HideMarks(int what) override;
  void ShowMarks(int what) override;
  void OnSize(unsigned sizeType, const OWL::TSize& size) override;
  void OnVScroll(unsigned code, unsigned position, OWL::TWindow* control) override;
  void OnHScroll(unsigned code, unsigned position, OWL::TWindow* control) override;
  void OnMouseWheel(unsigned modKeys, int delta, const OWL::TPoint& point) override;
  void OnLButtonDown(unsigned modKeys, const OWL::TPoint& point) override;
  void OnLButtonUp(unsigned modKeys, const OWL::TPoint& point) override;
  void OnMouseMove(unsigned modKeys, const OWL::TPoint& point) override;
  void OnLButtonDblClk(unsigned modKeys, const OWL::TPoint& point) override;
  void OnRButtonDown(unsigned modKeys, const OWL::TPoint& point) override;
  void OnRButtonDblClk(unsigned modKeys, const OWL::TPoint& point) override;
  IEditContext* GetEditContext() override;
  void OnContextChanged(ObservableContext& source) override;
  bool GetActivePosition(const QulDataUnit& unit, int& viewId, int& row, int& column) const override;

  // The layout: row-number width, header and strip heights, the areas and
  // the scroll bars' places and ranges.
  void Layout();
  void CalculateRowHeights(int first, int last);

  // --- Screen hooks of the grid ---
  int GetStyleLineHeight(int32_t style) const override;
  double GetWidthScale() const override;
  int MeasureRowNumberWidth(int characters) const override;
  int MeasureWholeValueWidth(const Colonna& column) const override;
  // The width, in tenths of a millimetre at 100% zoom, that a column needs
  // to show the header text whole on one line in the header font (the
  // measure of new files' columns, ColumnHeaderFit.h); 0 without a font.
  static int MeasureHeaderWidth(const CStringW& text);
  // The names of the shown tables and of the shown views, in tab order.
  std::vector<CStringW> TableTabTexts() const;
  std::vector<CStringW> ViewTabTexts() const;
  // The width of each tab: its whole name and the tab's margins.
  std::vector<int> TabWidths(const std::vector<CStringW>& texts) const;
  void InvalidateArea(const OWL::TRect& rect, bool erase) override;
  void ScrollArea(const OWL::TRect& area, int dx, int dy) override;
  void UpdateWindow() override;
  void SetScrollRange(bool vertical, int maximum) override;
  void SetScrollPosition(bool vertical, int position) override;
  void ShowRowTip(const CStringW& text, int position) override;
  bool IsInActiveWindow() const override;
  void SetStatusText(const CStringW& text) override;
  bool CommitCellText(const CStringW& text) override;
  bool RunContextAction(const CStringW& text) override;

  // --- Typing, F2 and Backspace open an edit of the current cell in the
  // text input bar (a protected cell says so instead) ---
  void OnChar(unsigned key, unsigned repeatCount, unsigned flags) override;
  // Composing with an input method opens the edit like typing (an empty edit
  // text); the composition goes on in the bar. A protected cell cancels it.
  OWL::TResult OnImeStartComposition(OWL::TParam1 param1, OWL::TParam2 param2) override;
  OWL::TResult OnImeComposition(OWL::TParam1 param1, OWL::TParam2 param2) override;
  void EditCurrentCell();
  void ClearAndEditCell();
  // --- Mouse (BDTViewMouse.cpp) ---
  // A drag's move: the selection's end follows the point, and a point
  // beyond the grid scrolls it (faster the farther it is).
  void ExtendSelectionTo(const OWL::TPoint& point);
  void AutoScrollUp(int count);
  void AutoScrollDown(int count);
  void AutoScrollLeft();
  void AutoScrollRight();
  // The table (view) of the tab under the point is shown.
  void ClickTableTab(const OWL::TPoint& point);
  void ClickViewTab(const OWL::TPoint& point);
  // The context menu of the place of the point (client coordinates), or of
  // the cursor's cell (the context-menu key).
  void ShowContextMenu(const OWL::TPoint& point);
  void ShowContextMenuAtCursor();
  bool IsResizingColumn() const { return m_resizing; }
  // The column dialog that a double click on a header opens: edits the
  // column and answers true for OK. Installed by the dialogs' module; none
  // by default (the double click then only selects the column).
  using ColumnDialog = bool (*)(QulDataWindow& window, Colonna& column);
  static ColumnDialog SetColumnDialog(ColumnDialog dialog);

  // --- Cell clipboard (BDTViewClipboard.cpp) ---
  // The selection becomes the copy source and goes on the clipboard as
  // text and HTML.
  bool Copy();
  // Copy to the clipboard and empty the selected cells (protected columns
  // keep theirs); refused (3015) over a protected row.
  bool Cut();
  // The copy source when there is one, else the clipboard's text.
  bool Paste();
  // The copy source, repeated over a destination that is a multiple of it
  // (3011 when it is not; 3012 when rows would be appended to a protected
  // table). One "Paste" undo step with the rows appended.
  bool PasteInternal();
  // The clipboard text from the cursor, cells at TABs and rows at line
  // feeds; each cell normalised for its column (a value the column refuses
  // keeps the cell and shows the column's message). 3012 when it is wider
  // than the view. One "Paste" undo step with the rows appended.
  bool PasteClipboardText();

  // --- Editing and row commands (BDTViewRows.cpp) ---
  // Every change is one named undo step of the file; refusals go to the
  // message manager with the table. A cancelled prompt or a count of 0 ends
  // a command silently.
  //
  // Ends the copy mode of whichever grid has an active copy zone and then
  // empties this file's row buffer; true when a zone was active. Esc runs
  // only this; most editing commands run it first.
  bool EndCopyMode();
  // The file's newest undo (redo) step, when it concerns this table; then
  // the file's computed data are refreshed.
  bool Undo();
  bool Redo();
  // The first selected row and the number of rows to act on: the selected
  // rows in whole-rows mode, else the count entered in the row-count prompt
  // (0 when cancelled). A limit of 0 is none.
  int AskRowCount(int& first, unsigned promptId, int helpTopic, int limit);
  // Empty rows after the last selected row (add) or before the first; the
  // count asked, or without asking one row (the selected rows in whole-rows
  // mode). One "Insert/Add rows" step. Refused on a protected table (3019).
  bool InsertRows(bool add, bool ask);
  // Rows from the first selected row, with undo; the deleted rows fill the
  // row buffer. 3019 on a protected table, 3015 over a protected row.
  bool DeleteRows();
  // Copies of rows from the first selected row into the emptied row buffer.
  bool CopyRows();
  // The row buffer inserted after the selection or at its first row, the
  // rows unprotected; one step of the given name. Only into the rows' own
  // table, or between the memorized-texts table and its table (CanPasteRows).
  bool PasteRows(bool after, int stepNameId);
  bool CanPasteRows() const;
  // The selected rows copied into the row buffer and pasted after the selection.
  bool DuplicateRows();
  // Protects (1) or unprotects (0) rows from the first selected row; locked
  // rows stay locked, and unprotecting over one is refused (3016).
  bool ProtectRows(int state);
  // The row above the selection into every selected cell (F4); false on the
  // first row and over a protected row (3015).
  bool CopyFromAbove();
  // The current cell's text in the "Input cell value" dialog (Shift+F2).
  bool EditCellText();
  // The cursor row's page break on or off.
  void TogglePageBreak();
  // Text styles of the selected rows: a size with the cursor row's bold and
  // italic, a whole code, or only bold or italic on or off.
  void SetRowsTextSize(int size);
  void SetRowsStyle(int32_t code);
  void SetRowsBold(bool on);
  void SetRowsItalic(bool on);
  // The file kind's rename of the code in the current cell.
  bool RenameCode();
  // The table's memorized texts shown as table 1001 in this window.
  bool ShowMemorizedTexts();
  // Writes a cell (row, column index of the view) through the table's
  // checks and hooks; true when the table accepted it.
  bool SetCellText(int row, int column, const CStringW& text);
  // The row-count prompt: the prompt text, help topic, proposed value and
  // upper limit (0: none); true on OK with the entered count. The default
  // opens the numeric input box over the window.
  using RowCountPrompt = bool (*)(QulDataWindow* window, const CStringW& prompt, int helpTopic, int value,
                                  int limit, int& count);
  static RowCountPrompt SetRowCountPrompt(RowCountPrompt prompt);

  // --- Printing ---
  // Previews the whole table (every row, pages numbered from 1) through the
  // current view's printed columns and page setup. When the user asks from
  // the preview to change the page setup and the page setup is changed, the
  // preview is built and shown again. False when nothing could be shown (no
  // printer, a failed layout).
  bool PrintPreview();
  // The page-setup dialog on the current view's page setup (command 2159
  // "Page set&up...", the print preview's "Setup"); on OK the changed page
  // setup goes into the view as one "Edit view" undo step, the table's
  // views are told and the file's computed data refreshed. 1 on OK, else 0.
  int EditPageSetup() override;
  bool CanEditPageSetup() const override { return GetTable() != nullptr; }

  // --- Table structure and printing of a table (BDTViewStructure.cpp) ---
  // What printing a table asks for (the print dialog's choices): the pages
  // (0: all), the number of the first page, copies, zoom (negative: shrink
  // to the page width) and whether only the selected rows are printed.
  struct PrintRequest {
    int fromPage = 0;
    int toPage = 0;
    int firstPageNumber = 1;
    int copies = 1;
    int zoom = 100;
    bool selectedRowsOnly = false;
  };
  // The dialogs of these commands; each answers true on OK with its result
  // in the argument. The print dialog answers 0 for Cancel, 1 for "P&rint"
  // and 2 for "Pre&view". Installed by default; tests put their own.
  struct StructureDialogs {
    std::function<bool(QulDataWindow*, const ColonnaList& view, StruCampiChiaviSort& criteria)> sortKeys;
    std::function<bool(QulDataWindow*, const ColonnaList& view, bool inSelections, StruFiltroRighe& filter)>
        extractFilter;
    std::function<bool(QulDataWindow*, BDTabDati& table, ColonnaList& view, int columnId, bool sharedStructure)>
        fieldList;
    std::function<bool(QulDataWindow*, const BDTabDati& table, TipoVisteList& views)> viewManager;
    std::function<bool(OWL::TWindow* parent, DefTabStampa& setup, const CStringW& viewName)> pageSetup;
    std::function<int(QulDataWindow*, IPageSetupOwner* owner, PrintRequest& request)> print;
  };
  // Installs the dialogs (an empty member keeps the default); answers the
  // ones installed before.
  static StructureDialogs SetStructureDialogs(const StructureDialogs& dialogs);
  // Sort rows (2197): the sort dialog from the cursor's column (and the
  // selected rows when several are selected), then one "Sort rows" step.
  // 3019 on a protected table. False when refused or cancelled.
  bool SortRows();
  // Extract rows (2199 and the kind's double click): the column id (0: the
  // cursor's), the comparison value (empty: the cell's), the source row (-1:
  // the cursor's); the dialog when asked or without a value. The window
  // then shows the Selections table at that row. False when cancelled.
  bool ExtractRows(int columnId, const CStringW& value, int row, bool ask);
  // Set up fields (2200): the field list on the current view, applied as
  // one "Edit view" step; false when cancelled, or refused because a deleted
  // field holds values of locked or protected rows.
  bool SetUpFields();
  // Select field view (2201): the view manager, applied as one "Edit view" step.
  bool SelectFieldView();
  // Print (Ctrl+P): the print dialog, then PrintTable or PreviewTable.
  bool Print() override;
  // The current view's printed columns, as the request asks, to the printer.
  bool PrintTable(const PrintRequest& request);
  // The same previewed, with a page setup of its own: a change asked from
  // the preview rebuilds it and never reaches the view. 0.
  int PreviewTable(const PrintRequest& request);

  // --- Rows to and from files (BDTViewTransfer.cpp) ---
  // Export rows to MS Excel (3), Html (1), Xml (2) or Pdf (5): the single-
  // table exporter with its option sheet, the selection's rows (and columns
  // unless whole rows) when more than one cell is selected, no
  // recalculation. The exporter's result.
  bool ExportRows(int format);
  // Export rows to txt (2203): the table's remembered text settings in the
  // settings box, remembered again on OK; asks before replacing a file
  // (3063); writes UTF-8 or ANSI without byte-order mark. False when
  // cancelled, declined or not written.
  bool ExportRowsToText();
  // Import rows (2208): 3019 on a protected table; the remembered import
  // settings in the settings box, then the rows of the file or the
  // clipboard after the last row as one "Import" undo step (without header
  // line the fields follow the shown columns). False when cancelled or
  // nothing could be read.
  bool ImportRows();
  // The selection as the exports take it.
  RowTransferSelection GetTransferSelection();
  // The settings boxes of the text export and the import: each edits the
  // record and answers true on OK. Installed by default; tests put their own.
  struct RowTransferDialogs {
    std::function<bool(QulDataWindow*, QulCartella*, DefStrutDatiExport&)> exportText;
    std::function<bool(QulDataWindow*, QulCartella*, DefStrutDatiExport&)> importText;
  };
  // Installs the boxes (an empty member keeps the default); answers the
  // ones installed before.
  static RowTransferDialogs SetRowTransferDialogs(const RowTransferDialogs& dialogs);

  // --- The grid's own commands (BDTViewCommands.cpp) ---
  // Ctrl+Enter: one empty row after the selection, without asking; when the
  // table grew, the cursor goes to the new row's first column.
  bool AddRowAndMove();
  // The source table of an extracted table, at the cursor row's source row.
  bool GoToOriginalRow();
  // Shows the source table at the row the row at the position leads back
  // to (BDTabDati::FindOriginalRow); when that row is gone the messages
  // window says so and nothing moves.
  bool ShowOriginalRow(int row);
  // The next (previous) shown table of the file in the file's table order,
  // wrapping at the end (start); false when there is none to go to.
  bool ShowNextTable();
  bool ShowPreviousTable();
  // The next view among the view-list positions 0 to 9 (the previous among
  // 10 down to 0), wrapping; false when no view is at those positions.
  bool ShowNextView();
  bool ShowPreviousView();
  // The table's tab goes; the window then shows the previous shown table
  // (or keeps this one when no other is shown).
  void HideCurrentTable();
  // Inverts the program setting SmartListEnabled.
  void ToggleSmartList();
  // Asks for the file's default text style among the text styles and stores
  // it as one "Edit basic data" undo step; false when cancelled.
  bool SetDefaultStyle();

  // --- Search, replace and go to (BDTViewSearch.cpp) ---
  // The search settings box, then the first match right of the cursor,
  // wrapping round the area; 3018 "Text not found" without one. The
  // settings become the program's last search either way.
  void Search();
  // The next match with the last search: inside its selected area when it
  // was limited to one in this table (right of its last match), else over
  // the whole table right of the cursor.
  void SearchNext();
  // The replace settings box, then every match from the area's first cell,
  // each confirmed (DlgReplaceSingle) unless Replace all was chosen. Matches
  // in protected cells are reported (3013) and left; a replacement the
  // column's type refuses gets the type's message and the cell is left.
  // One "Replace" undo step.
  void Replace();
  // The row number box (0 to the row count); row n becomes the cursor's row
  // in the same column (0 and less: the first row, beyond: the last).
  void GoToRow();
  // The next match from the settings' current position inside its area:
  // the rest of the current row, the rows below, then (with wrap) the rows
  // above and the start of the current row up to the current cell. True
  // with the found position and found text set.
  bool FindNext(DatiRicerca& settings, bool noWrap);
  // The first matching cell of the rows from.row to to.row, each over the
  // columns from.column to to.column.
  bool FindInRange(const Posizione& from, const Posizione& to, DatiRicerca& settings);
  // A cell's text in a search's text form (0 stored, 1 for editing, 2 shown).
  CStringW SearchableCellText(int row, int column, int textForm) const;

 private:
  // A new search settings record for the table, from the last search.
  DatiRicerca NewSearchSettings(bool replaceMode);
  // The area of the settings: the selection when limited to it, else the
  // whole table.
  void SetSearchArea(DatiRicerca& settings);
  // Find next with wrap: the cursor on the match, else 3018; the settings
  // become the last search either way.
  void FindAndShow(DatiRicerca& settings);
  void ReportNotFound(const DatiRicerca& settings);
  // Writes a confirmed replacement into the found cell; false when the cell
  // is protected or its column refuses the text.
  bool ReplaceFoundCell(const DatiRicerca& settings, const CStringW& newText, OperazioneUndo* undo,
                        std::vector<int>& snapshotRows);
  // Search next: after a search (not a replace) with a search text.
  void CeSearchNext(OWL::TCommandEnabler& enabler);

 protected:
  bool Find(OWL::TEventInfo& info) override;

 private:
  // The document of the current view's printed columns with the page setup
  // into the tool box's document and sheet, then shown, printed or
  // previewed: what PrintPreview, PrintTable and PreviewTable share. When the
  // page setup shrinks the page to the printable area, its margins are first
  // raised to the application printer's unprintable border.
  struct TableDocument;
  std::unique_ptr<TableDocument> BuildTableDocument(const DefTabStampa& setup, bool selectedRowsOnly);
  void CmSortRows() { SortRows(); }
  void CmExtractRows() { ExtractRows(0, CStringW(), -1, true); }
  void CmSetUpFields() { SetUpFields(); }
  void CmSelectFieldView() { SelectFieldView(); }
  void CmPrint() { Print(); }
  void CmExportRows(unsigned id);
  void CmExportRowsToText() { ExportRowsToText(); }
  void CmImportRows() { ImportRows(); }
  // Paint routines, each into its own clip.
  void EditFromComposition();
  void PaintCorner(OWL::TDC& dc);
  void PaintColumnHeaders(OWL::TDC& dc, const OWL::TRect& update);
  void PaintRowNumbers(OWL::TDC& dc, const OWL::TRect& update);
  void PaintCells(OWL::TDC& dc, const OWL::TRect& update);
  // The right edge up to which the text of the cell at left runs: its own
  // edge, or, for a left-aligned text wider than its cell, the edge of the
  // last of the empty cells to its right that it needs, as a spreadsheet
  // shows it (a total's description beside its empty neighbours).
  int TextRunsTo(OWL::TDC& dc, const Riga& row, int rowIndex, int column, int left) const;
  void PaintMarks(OWL::TDC& dc);
  void PaintTableTabs(OWL::TDC& dc);
  void PaintViewTabs(OWL::TDC& dc);
  void PaintRowButton(OWL::TDC& dc, const OWL::TRect& rect, const OWL::TBitmap& arrow);
  unsigned FileLanguage() const;
  // The program's caret on the cursor cell (setting CaretAlwaysOn), moved
  // only when the cell moved; gone when the cell is not shown.
  void PlaceCaret(const OWL::TRect* cell);

  // Commands: cursor moves and selection extensions.
  void CmMove(unsigned id);
  void CmExtend(unsigned id);
  void CmPrintPreview() { PrintPreview(); }
  void CmPageSetup() { EditPageSetup(); }

  // Mouse helpers (BDTViewMouse.cpp).
  // Selects what a click at the point selects (corner, row number, header
  // or cell); a click in a header's resize spot starts resizing instead when
  // allowed. False when the point is over none of them.
  bool SelectAtPoint(const OWL::TPoint& point, bool allowResize, bool onlyOutsideSelection);
  void EndColumnResize(const OWL::TPoint& point);
  // Stores the column in the current view as one "Edit view" undo step and
  // tells the table's views.
  void StoreViewColumn(const Colonna& column);
  // Stores the edited copy of a view of the table as one "Edit view" undo
  // step, makes it the current view and tells the table's views.
  void StoreView(const ColonnaList& view);
  // The width of one tab of a strip holding count tabs.
  void CmContextMenu() { ShowContextMenuAtCursor(); }
  // Clipboard helpers (BDTViewClipboard.cpp).
  bool AnyRowProtected(int first, int last) const;
  void PutOnClipboard(ZonaCopia& zone);
  // Ends any grid's copy mode; with none, empties the clipboard.
  void EndAnyCopyMode();
  // A step of that name holding the rows first to last as they are (null
  // without undo).
  std::unique_ptr<PassoUndo> MakeRowsStep(int nameId, int first, int last);
  // Empty rows at the end of the table, recorded in the step.
  void AppendRows(PassoUndo* step, int count);
  // changed false: every cell was refused (each said why), so the step is
  // dropped: no undo step, no modified mark, the Redo kept.
  void FinishChange(std::unique_ptr<PassoUndo> step, int firstRow, int lastRow, bool changed = true);
  void SelectPasted(const Posizione& first, const Posizione& last);
  void CmCopy() { Copy(); }
  void CmCut() { Cut(); }
  void CmPaste() { Paste(); }
  // Paste is possible with a copy source or a text on the clipboard.
  void CePaste(OWL::TCommandEnabler& enabler);
  // The grid's own commands and enablers (BDTViewCommands.cpp).
  void CmAddRowAndMove() { AddRowAndMove(); }
  void CmGoToOriginalRow() { GoToOriginalRow(); }
  void CmShowNextTable() { ShowNextTable(); }
  void CmShowPreviousTable() { ShowPreviousTable(); }
  void CmShowNextView() { ShowNextView(); }
  void CmShowPreviousView() { ShowPreviousView(); }
  void CmSetDefaultStyle() { SetDefaultStyle(); }
  void CmCalculateRowHeight();
  void CmCalculateAllRowHeights();
  void CmNothing() {}
  bool ShowNeighbourTable(bool forward);
  bool ShowNeighbourView(bool forward);
  void CeAddRowAndMove(OWL::TCommandEnabler& enabler);
  void CeGoToOriginalRow(OWL::TCommandEnabler& enabler);
  void CeHideCurrentTable(OWL::TCommandEnabler& enabler);
  void CeSmartList(OWL::TCommandEnabler& enabler);
  // Undo and Redo: the item names the step that concerns this table.
  void CeUndoRedo(OWL::TCommandEnabler& enabler);
  void CeAlways(OWL::TCommandEnabler& enabler) { enabler.Enable(true); }
  OWL::TResult EvHelp(OWL::TParam1 param1, OWL::TParam2 param2);

  // Editing and row commands (BDTViewRows.cpp): one handler and one
  // enabler for all of them, by command id.
  void CmRowCommand(unsigned id);
  void CeRowCommand(OWL::TCommandEnabler& enabler);
  // The row style code of every selected row made by the function from the
  // row's own code, as one "Change row style" step.
  void ChangeRowStyles(int32_t (*make)(int32_t code, int32_t value), int32_t value);
  // Copies of the rows first to last into the emptied row buffer, this table its source.
  void FillRowBuffer(int first, int last);

  bool m_buttonDown = false;
  bool m_resizing = false;
  int m_resizeColumn = -1;
  std::unique_ptr<OWL::TBitmap> m_firstRowBitmap;
  std::unique_ptr<OWL::TBitmap> m_lastRowBitmap;
  mutable std::map<int, int> m_rowNumberWidths;
  mutable double m_widthScale = 0;
};

// Installs the grid as the data view of tables (unless a view maker is
// installed already) and the undo history's view services.
void InstallGridView();
