#pragma once
// QulAction: the behaviour object of one file kind. Every open file owns
// exactly one; each file kind derives from it and overrides its hooks. The
// open file, its tables, the grid and its cursor, the command interface and
// the undo history call the hooks at fixed points. Each hook has a default
// here (mostly: nothing to do, allowed, or none).
//
// The base also carries what every kind shares: selecting rows by a column
// value into the temporary "Selections" table, exporting the whole file,
// converting a file into a new file, the file-properties dialog, the default
// double-click on a cell and the row description of the file-information
// table. It is a command target too: the data window offers commands to the
// kind's response table after the view and before the open file.
//
// The base calls its own open file, the document manager and the information
// pane directly. Questions to the user go through the ask-the-user interface
// (GetUserDialogs, unattended without a window); what the base needs of the
// windows, the grid, the exporters and the command interface goes through the
// installed IQulActionHost, whose defaults answer "none" or "cancelled". So
// the class builds and runs without a window.
//
// Errors: nothing throws. Hooks answer false to refuse; callers stop. The base
// reports no messages of its own.
// Threads: the user-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/ContextActionInfo.h"
#include "document/ExportFormat.h"
#include "document/StoriaUndo.h"
#include "document/TipoCartella.h"
#include "foundation/CStringW.h"
#include "foundation/Decimal.h"
#include "platform/sys/Installed.h"
#include "platform/sys/TEventHandler.h"

class BDTabDati;
class CCmdExecute;
class CmdExecute_param;
class ContCampoNomeValore;
class DatiCartella;
class DatiNuovaCartella;
class FileInfoBuilder;
class ListaContCampo;
class QulCartella;
class Riga;
class RigaList;
struct ContextActionRequest;

namespace OWL {
class TWindow;
}

// The exporter of a whole file (one format), as the export subsystem makes it.
class IFileExporter {
 public:
  virtual ~IFileExporter() = default;
  virtual void SetDefaultParameters() = 0;
  // The defaults, then the options last used (stored with the file).
  virtual void LoadParameters() = 0;
  // One option of the parameters ("shellExecute" ...); an empty value clears it.
  virtual void SetOption(const CStringW& name, const CStringW& value) = 0;
  // The key/value options of a command applied to the parameters.
  virtual void ApplyCommandOptions(const CmdExecute_param& params) = 0;
  // With showOptions the options dialog first (Cancel: false); then the export.
  virtual bool Execute(bool showOptions) = 0;
};

// Why a file kind's command did not do its work; the command language gives
// each its error code (a parameter that names nothing it can use, a file it
// needs that is not there, one that is there but is not what it needs).
enum class CommandRefusal { kNone, kInvalidParameter, kFileNotFound, kFileNotRead };

// What the base's shared behaviours need of the windows, the exporters and the
// command interface, which live above the open file. Their own open file, the
// document manager and the information pane they call directly. The user
// interface installs its implementation (SetQulActionHost); each default
// answers as a run without windows: "none", "no" or "cancelled".
class IQulActionHost {
 public:
  virtual ~IQulActionHost() = default;

  // --- Windows of the file ---
  // The update code to every data window of the file (100 caption, 104 view).
  virtual void UpdateWindowsOfFile(QulCartella* file, int code);
  // The main window shows the file's first table.
  virtual void ShowFirstTable(QulCartella* file);
  // A window of the file (the active one when it shows the file) shows the
  // table.
  virtual void ShowTable(QulCartella* file, int tableId);

  // --- Windows and dialogs ---
  virtual bool HasActiveDataWindow();
  // The property sheet with the four file-properties pages over the working
  // copy, titled with the text; true on OK.
  virtual bool RunFilePropertiesSheet(QulCartella* file, OWL::TWindow* parent,
                                      const CStringW& title, DatiCartella& working);
  // The grid's row extraction in the window (column, comparison text, row,
  // without its dialog); false when the window's view is not a table grid.
  virtual bool ExtractRowsInGrid(OWL::TWindow* window, int column, const CStringW& value, int row);

  // --- Export and the command interface ---
  // The exporter of the whole file for a format code; null when none.
  virtual std::unique_ptr<IFileExporter> MakeFileExporter(QulCartella* file, int format);
  // Whether MakeFileExporter makes one for the format (a host that makes
  // exporters answers true for their formats); the export commands are
  // greyed otherwise. False by default.
  virtual bool CanMakeFileExporter(int format);
  // The value of an option of a command; false when the command lacks it.
  virtual bool GetCommandOption(const CmdExecute_param& params, const CStringW& key,
                                CStringW& value);
  // All the named values of a command ("cmd" and its options); null when
  // the host cannot read the command.
  virtual const ContCampoNomeValore* GetCommandValues(const CmdExecute_param& params);
  // Marks the command handled by the file's kind; nothing by default.
  virtual void SetCommandHandled(CmdExecute_param& params);
  // The kind's command did not do its work: handled, with the reason's
  // error and the text naming what was wrong; nothing by default.
  virtual void SetCommandRefused(CmdExecute_param& params, CommandRefusal why, const CStringW& text);
};

// Installs the host (not owned); null restores the default. Answers the
// previously installed one (null when it was the default).
IQulActionHost* SetQulActionHost(IQulActionHost* host);
// The installed host; never null.
IQulActionHost* GetQulActionHost();

class QulAction : public OWL::TEventHandler {
 public:
  // Commands of the base's response table.
  // Export format codes.
  static constexpr int kFormatHtml = ExportFormat::kHtml;
  static constexpr int kFormatXml = ExportFormat::kXml;
  static constexpr int kFormatExcel = ExportFormat::kExcel;
  static constexpr int kFormatPdf = ExportFormat::kPdf;
  static constexpr int kFormatText = ExportFormat::kText;

  // The type is ignored by the base (the factory gives it to every kind).
  QulAction(QulCartella* file, const TipoCartella& type);
  QulAction(const QulAction&) = delete;
  QulAction& operator=(const QulAction&) = delete;

  QulCartella* GetFile() const { return m_file; }

  // --- Hooks, in the order of the class's virtual functions ---
  // The response table of QulAction: kinds search their own first.
  bool Find(OWL::TEventInfo& info) override;
  // Copies the rows whose column value lies in 1..n into "Selections"
  // (every row for n = 0 or a text that is not a number); asks for the
  // comparison text when it is empty.
  virtual bool SelectRowsByColumnValue(BDTabDati* source, int column, const CStringW& comparison);
  ~QulAction() override;
  virtual void AddNewFunctionalities();
  virtual bool CanAddNewFunctionalities();
  // Exports the whole file in a format (kFormat...); with showOptions the
  // exporter's options dialog first.
  virtual bool ExportFile(int format, bool showOptions);
  // The command interface's "export": format from "cmd_p2", no shell
  // opening, last-used options with "export_use_param", no dialog.
  virtual bool ExportFileByCommand(CmdExecute_param& params);
  // CompleteRow for every row of the list.
  virtual void CompleteRows(int table, RigaList& rows);
  virtual void CompleteRow(int table, Riga& row);
  virtual void CopySettingsFrom(QulCartella* other, bool flag);
  // A new file: the kind creates its tables and views. False in the base.
  virtual bool CreateTables();
  virtual void UpdatePendingTotals(bool flag);
  // The end of an undo step (QulCartella::EndStep): the rows the step
  // changed, for the kind's check of what they left. Nothing in the base.
  virtual void CheckStepEnd(const std::vector<StoriaUndo::ChangedRows>& changed);
  // Before the user's save of the book (QulCartella::SaveAs with its
  // messages): the kind checks the book and answers what to say about it
  // once the file is written (a save that fails says only its failure); the
  // save goes on. Nothing in the base.
  virtual std::function<void()> CheckBeforeSave();
  // A book just read from its file (ListaCartelle's open, before anyone
  // sees it): the kind compares the figures the file keeps with what its
  // rows give and, where they differ, rechecks and marks the book
  // modified. Nothing in the base.
  virtual void CheckOpenedFile();
  // The pending totals after a cell the user typed; by default as
  // UpdatePendingTotals(true).
  virtual void UpdateTypedTotals();
  // After and before every cell write (column -1: the whole row); false
  // rejects the change.
  virtual bool OnCellChanged(int table, int row, int column);
  virtual bool OnCellChanging(int table, int row, int column);
  // The same for a whole row: OnCellChanging / OnCellChanged with column -1.
  virtual bool OnRowChanging(int table, int row);
  // Whether the rows first..last of the table may be deleted: the kind
  // refuses (with its message) rows whose deletion would leave other rows
  // naming what is gone. Asked by every deletion of rows (the window's
  // Data > Delete rows, the command deletelines) before anything changes.
  virtual bool CanDeleteRows(int table, int32_t first, int32_t last);
  // Whether the cell of an existing row may take the value (checked and in
  // its stored form): the kind refuses (with its message) a change that
  // would leave other rows naming what is gone, as CanDeleteRows refuses
  // the deletion. Asked by every cell write through the table's checks
  // (typing, paste, Cut, Replace) before anything changes.
  virtual bool CanChangeCell(int table, int32_t row, int column, const CStringWBase& value);
  // Whether the rows may be inserted into the table at the position: the
  // kind refuses (with its message) a row that would change how rows it
  // already holds post. Asked by every insertion of whole rows
  // (QulCartella::InsertRows: the command import, Data > Import rows)
  // before anything changes.
  virtual bool CanInsertRows(int table, const RigaList& rows, int32_t position);
  virtual bool OnRowChanged(int table, int row);
  // Rows inserted together (QulCartella::InsertRows): true when the kind
  // takes the OnRowChanged of all of them at once after the last one went
  // in (OnRowsInserted, in row order); false (the default) runs each row's
  // as it goes in.
  virtual bool TakesInsertedRowsTogether(int table, int32_t count);
  // OnRowChanged of the count rows from first on; the default runs them
  // one by one.
  virtual void OnRowsInserted(int table, int32_t first, int32_t count);
  // The count rows from first on are in and the kind has taken them (after
  // OnRowChanged or OnRowsInserted), before the undo step is kept; the
  // default does nothing.
  virtual void AfterRowsInserted(int table, int32_t first, int32_t count);
  // The rows of the table were put in another order, none changed (the
  // grid's Sort rows): a figure the kind keeps along the rows (a cash
  // book's running balance) follows at the next update of its totals.
  virtual void OnRowsReordered(int table);
  // The kind's kept figures wait for a recheck the book asked for (a VAT
  // code's rate changed, say): the hooks of a row may then derive other
  // figures than the row keeps, so rows put back by an undo go through them.
  virtual bool AwaitsRecheck() const;
  // Typed text before the data-type check (may rewrite it) and after it
  // (false rejects).
  virtual void PrepareCellInput(int table, int column, CStringWBase& text);
  virtual bool CheckCellInput(int table, int column, CStringWBase& text);
  // The kind's rule for a value as it would be stored, before the column's
  // type turns a zero into an empty cell: 0 takes it, else the id of the
  // message that refuses it. Typing, pasting, commands and every import ask
  // it, so a value the kind cannot book never reaches a row.
  virtual unsigned RefuseCellValue(int table, int column, const CStringWBase& value);
  // A command of the command interface that is not one of its own.
  virtual void ExecuteCommand(CCmdExecute& executor, CmdExecute_param& params);
  // Converts the file into a new file of a chosen kind; the new file or null.
  virtual QulCartella* ConvertToNewFile();
  // The choice of the new file's kind; false when refused.
  virtual bool ChooseNewFileType(const ListaContCampo& choices, TipoCartella& chosen);
  // Asked of the copy made by "Create file copy"; false closes the copy.
  virtual bool OnFileCopyCreated();
  virtual void AddFileInfo(FileInfoBuilder& builder);
  virtual bool SpareCheck(int value1, int value2, int value3, int value4, int value5);
  // The grid cursor came to rest on a cell: the information pane is reset.
  virtual void OnCurrentCellChanged(int table, int row, int column);
  virtual void SpareNotice(int value1, int value2, int value3, const CStringW& text, int value5);
  virtual bool ExecuteContextAction(ContextActionRequest& request);
  // The file-properties dialog; true when the user confirmed it.
  virtual bool EditFileProperties(OWL::TWindow* parent);
  // Menus of a table window, n = 0 to 9; 0 = none.
  virtual int GetMenuId(int n);
  virtual int GetMenuTitleId(int n);
  virtual void FillNewFileParams(DatiNuovaCartella& params);
  // Smart fill (completion) of a cell.
  virtual bool HasSmartFill(int table, int row, int column);
  virtual ContextActionInfo GetContextActionInfo(int table, int row, int column);
  virtual void FillSmartList(int table, int row, int column, const CStringW& typed, int caret,
                             bool filter, ListaContCampo& list);
  virtual bool SelectSmartFillItem(int table, int row, int column, const CStringW& typed,
                                   int caret, char16_t typedChar, CStringW& output);
  // The typed text becomes the text, the caret goes to its end; answers the
  // length.
  virtual int CompleteText(int table, int row, int column, CStringW& text, int& caret,
                           const CStringW& typed);
  virtual bool IsSpecialChar(int table, int row, int column, char16_t character);
  // The description of a row used for its identifier; the base describes
  // the rows of the file-information table.
  virtual bool GetRowDescription(BDTabDati* table, int row, const CStringW& prefix,
                                 CStringW& output);
  // Before a merge appends the other file's rows to the table (each row's
  // sourceIndex is its row number there, from 1): the kind takes out the
  // rows it refuses, saying why. Answers the rows taken out; the base takes
  // none.
  virtual int32_t RefuseMergedRows(BDTabDati* table, RigaList& rows);
  // Held by a merge from before the other file's tables come in until the
  // book is rechecked, then let go: the kind's check of the merge's end
  // (rows into a book end as every road of rows ends). The base has none.
  virtual std::shared_ptr<void> MergeRoadEnd();
  // Whether a merge appends the row to the table.
  virtual bool AcceptMergedRow(BDTabDati* table, Riga& row);
  // Whether the other file can be merged into this one without changing
  // what this one books: the kind refuses (with its message naming what
  // differs) before anything changes. A merge keeps this file's own
  // settings; only the other file's rows come in.
  virtual bool CanMergeFrom(QulCartella* other);
  virtual bool OnFileMerged(QulCartella* other);
  // The default extracts the rows with the clicked cell's value; true when
  // the extraction ran.
  virtual bool OnCellDoubleClick(OWL::TWindow* window, int table, int row, int column);
  virtual void OnCellEdited(OWL::TWindow* window, int table, int row, int column);
  virtual bool GetRowInfoText(int table, int row, CStringW& output);
  virtual void Recalculate();
  virtual void RecheckAll();
  // Whether the file is rechecked: the kind's last full recheck (one that
  // noted its end with NoteRechecked) ran after the file's last change
  // (QulCartella::GetChangeCount). A caller that needs rechecked figures can
  // then leave the recheck out. False until a recheck noted itself (a
  // kind's check of a file just read notes it when the figures are the
  // recheck's), so a file just made, and any kind that does not note its
  // rechecks, is always rechecked.
  virtual bool IsRechecked() const;
  // Whether a full recheck of the file runs now. Its balances are then half
  // rebuilt (each account's is its opening plus the rows posted so far),
  // and a box the recheck shows on its way (a row's warning) runs a loop in
  // which nothing may read, save or recheck the file: the command executor
  // refuses another program's commands on it meanwhile.
  bool IsRechecking() const { return m_rechecksRunning > 0; }
  // For a run that writes only tables the program makes itself from the
  // data (an export's VAT summary, file information or account cards): the
  // changes marked since the change count `since` are no change of the
  // data, so a file rechecked at `since` stays rechecked.
  void KeepRechecked(uint64_t since);
  // The changes marked since the change count `since` changed nothing the
  // file holds (an export's own tables, a recheck that wrote every figure
  // again as it stood): what the kind found of the data at `since` holds at
  // the count of now. KeepRechecked and RecheckAllKeepingUnchanged call it;
  // nothing in the base.
  virtual void KeepFindingsSince(uint64_t since);
  // The full recheck as the user's commands run it (Shift+F9, the recheck
  // before an export): one that finds every stored figure right leaves an
  // unmodified file unmodified, although it writes the figures again.
  void RecheckAllKeepingUnchanged();
  // The figures are still the recheck's after a change the kind keeps exact
  // (its totals follow the rows the change touched, as the recheck would
  // give them): a file rechecked at the change count `since` or later counts
  // as rechecked at the count of now. The rows noted as rechecked are the
  // ones the save that proves them writes (QulCartella::ForgetRowsAsRechecked).
  void CarryRechecked(uint64_t since);
  // A file read whose figures its file proved to be the recheck's (no
  // recheck ran): rechecked at the count of now, its rows noted by the save
  // that proves them.
  void NoteRecheckedAsRead();
  // Before a save writes the proof of figures carried or proven without a
  // recheck (QulCartella::SaveAs): the test build rechecks the book and
  // stops when a figure was not the recheck's. Nothing in the base and in
  // the other builds.
  virtual void AssertFiguresAreRecheckedInTestBuild();
  virtual bool CanRenameCode(int table, int row, int column);
  virtual bool RenameCode(int table, int row, int column);
  virtual void LoadSettings();
  virtual void SaveSettings();
  virtual bool CanOpen(int value);
  // After loading: the kind finds its tables. False in the base, so a kind
  // that does not override it cannot be opened.
  virtual bool BindTables();
  virtual void UpgradeSettings();

 protected:
  // A kind's full recheck notes its end (after its own changes): the file
  // counts as rechecked until its next change.
  void NoteRechecked();
  // The file counts as not rechecked again (a recheck made only to check
  // what the file proved).
  void ForgetRechecked() { m_rechecked = false; }
  // A kind's full recheck holds one while it runs (IsRechecking).
  class RecheckRunning {
   public:
    explicit RecheckRunning(QulAction& action) : m_action(action) { ++m_action.m_rechecksRunning; }
    ~RecheckRunning() { --m_action.m_rechecksRunning; }
    RecheckRunning(const RecheckRunning&) = delete;
    RecheckRunning& operator=(const RecheckRunning&) = delete;

   private:
    QulAction& m_action;
  };

 private:
  static const OWL::TResponseTable& Responses();
  void CmConvertToNewFile();
  void CeAddNewFunctionalities(OWL::TCommandEnabler& enabler);
  void CeConvertToNewFile(OWL::TCommandEnabler& enabler);
  // The current language of the file; 0 (the program's) without a file.
  unsigned FileLanguage() const;

  QulCartella* m_file;  // the owning file; not owned
  // The file's change count at the end of the last noted recheck.
  bool m_rechecked = false;
  uint64_t m_recheckedAt = 0;
  int m_rechecksRunning = 0;
};

// --- Helpers shared by the kinds ---

// Adds the amount to the total when add is set, else subtracts it; the total
// keeps its text form with the decimals and rounding.
void AddOrSubtractAmount(CStringWBase& total, const CStringWBase& amount, bool add,
                         const DecimalFormat& format);
// The reverse: subtracts when subtract is set, else adds.
void SubtractOrAddAmount(CStringWBase& total, const CStringWBase& amount, bool subtract,
                         const DecimalFormat& format);
// The target becomes a copy of the selected items or, when there are none,
// of all items (the two result lists of a completion list).
void CopyActiveRowList(const ListaContCampo& selected, const ListaContCampo& all,
                       ListaContCampo& target);
// True when the row has no values and no entered texts, or no field with a
// key of 999 or more.
bool IsRowBlank(const Riga& row);
// The greatest value of the column read as an integer (empty = 0); 0 for no rows.
int32_t MaxColumnInt(const RigaList& rows, int column);
// The text style of a heading level with that many levels.
int32_t StyleForLevel(int level, int levels);

template <>
IQulActionHost& DefaultInstalled<IQulActionHost>();
