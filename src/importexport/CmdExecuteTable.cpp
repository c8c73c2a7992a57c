// The table commands of the command language: the queries (get_cell,
// get_line, get_tableinfo, get_table), the import and deletion of rows, the
// export of a table or of the whole file, the file information.
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "accounting/ContBase.h"
#include "accounting/MoneyCheck.h"
#include "accounting/MoneyInvariant.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/ExportFormat.h"
#include "document/FileInfoBuilder.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/SafeFileWriter.h"
#include "document/TipoVisteList.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFileParsec.h"
#include "importexport/ArchiviaTo.h"
#include "importexport/CmdExecute.h"
#include "importexport/ConvToExcel.h"
#include "importexport/ConvToPdf.h"
#include "importexport/ConvToTxt.h"
#include "importexport/ConvToXml.h"
#include "importexport/ConvertTabellaToHtml.h"
#include "importexport/DefStrutDatiExport.h"
#include "importexport/ImportText.h"
#include "importexport/ImportaBase.h"
#include "importexport/ImportaCodiciIva.h"
#include "reportparams/ListaPreferiti.h"
#include "shell/CommandText.h"
#include "shell/MsgMgr.h"
#include "shell/ReadLetterFlag.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"

namespace {

CStringW CmdTableText(const char16_t* text) { return CStringW(text); }

CStringW CmdDecimal(int64_t value) { return CStringW::FromStdUtf8(std::to_string(value)); }

// The shown view whose XML name is the text; 0 (the current view) when none.
int FindShownViewByXmlName(const BDTabDati* table, const CStringW& xmlName) {
  if (xmlName.IsEmpty()) return 0;
  const TipoVisteList& views = table->GetViews();
  for (int i = 0; i < views.GetViewCount(); ++i) {
    const ColonnaList* view = views.GetViewAt(i);
    if (view != nullptr && view->IsShown() && view->GetXmlName() == xmlName) return view->GetViewId();
  }
  return 0;
}

// The options of a table's output in a format, as the single-table export
// sets them, then the command's own.
ConvertTo_Parametri CmdTableOptions(int format, const CmdExecute_param& params) {
  ConvertTo_Parametri options(format);
  if (format == ExportFormat::kExcel) options.creaNomiCelle = true;
  if (format == ExportFormat::kPdf) {
    options.conCopertina = false;
    options.conLayoutPdf = false;
  }
  options.conIndice = false;
  options.useStyleSheet = false;
  options.ReadCommandParams(params.namedValues);
  return options;
}

std::unique_ptr<ConvertTabellaTo> MakeCmdConverter(int format, const ConvertTo_Parametri& options) {
  switch (format) {
    case ExportFormat::kXml: return std::make_unique<ConvToXml>(options);
    case ExportFormat::kPdf: return std::make_unique<ConvToPdf>(options);
    case ExportFormat::kExcel: return std::make_unique<ConvToExcel>(options);
    case ExportFormat::kText: {
      ConvertTo_Parametri dataOnly(options);
      dataOnly.esportaComeDati = true;
      return std::make_unique<ConvToTxt>(dataOnly, 1);
    }
    default: return std::make_unique<ConvertTabellaToHtml>(options);
  }
}

// The command's options answer the base's export questions ("cmd_p2",
// "export_use_param"), the rest goes to the host that was installed.
class CmdOptionActionHost : public IQulActionHost {
 public:
  explicit CmdOptionActionHost(IQulActionHost* next) : m_next(next) {}
  void UpdateWindowsOfFile(QulCartella* file, int code) override { m_next->UpdateWindowsOfFile(file, code); }
  void ShowFirstTable(QulCartella* file) override { m_next->ShowFirstTable(file); }
  void ShowTable(QulCartella* file, int tableId) override { m_next->ShowTable(file, tableId); }
  bool HasActiveDataWindow() override { return m_next->HasActiveDataWindow(); }
  bool RunFilePropertiesSheet(QulCartella* file, OWL::TWindow* parent, const CStringW& title,
                              DatiCartella& working) override {
    return m_next->RunFilePropertiesSheet(file, parent, title, working);
  }
  bool ExtractRowsInGrid(OWL::TWindow* window, int column, const CStringW& value, int row) override {
    return m_next->ExtractRowsInGrid(window, column, value, row);
  }
  // Without a window no user interface installed its exporters: a command
  // still exports the whole file, through the archive.
  std::unique_ptr<IFileExporter> MakeFileExporter(QulCartella* file, int format) override {
    std::unique_ptr<IFileExporter> exporter = m_next->MakeFileExporter(file, format);
    return exporter ? std::move(exporter) : MakeArchiviaFileExporter(file, format);
  }
  bool CanMakeFileExporter(int format) override {
    return m_next->CanMakeFileExporter(format) || CanMakeArchiviaFileExporter(format);
  }
  bool GetCommandOption(const CmdExecute_param& params, const CStringW& key, CStringW& value) override {
    value.Empty();
    return params.namedValues.TryGetValue(key, value);
  }
  const ContCampoNomeValore* GetCommandValues(const CmdExecute_param& params) override {
    return &params.namedValues;
  }
  void SetCommandHandled(CmdExecute_param& params) override { params.handled = true; }
  void SetCommandRefused(CmdExecute_param& params, CommandRefusal why, const CStringW& text) override {
    params.handled = true;
    switch (why) {
      case CommandRefusal::kNone: return;
      case CommandRefusal::kInvalidParameter: params.SetError(CmdError::kInvalidParameter, text); return;
      case CommandRefusal::kFileNotFound: params.SetError(CmdError::kFileNotFound, text); return;
      case CommandRefusal::kFileNotRead: params.SetError(CmdError::kFileNotRead, text); return;
    }
  }

 private:
  IQulActionHost* m_next;
};

}  // namespace

// --- The default table export: the table converters into the output file ---

bool ICmdExecuteHost::ExportTable(CmdExecute_param& params, BDTabDati* table, int viewId, int format) {
  ConvertTo_Parametri options = CmdTableOptions(format, params);
  options.ricalcolaTutto = false;
  const CStringW path = options.GetFullFileName(params.document);
  if (!IsWritableCommandTarget(path)) {
    // Without a name the parameter is missing; a name in no folder cannot be written.
    const int code = path.IsEmpty() ? CmdError::kInvalidParameter : RefusedCommandTargetError(path);
    if (code == CmdError::kSaveFailed) {
      params.SetError(code, path);
    } else {
      params.SetError(code, params.cmd_p1.HasText() ? params.cmd_p1 : CmdTableText(u"cmd_p1"));
    }
    return false;
  }
  std::unique_ptr<ConvertTabellaTo> converter = MakeCmdConverter(format, options);
  // Written by the converter itself (a PDF is not text) into a temporary
  // file that replaces the target only when complete.
  SafeFileWriter writer(path);
  TipoFileParsec* file = writer.Begin();
  bool done = false;
  if (file != nullptr) {
    const bool written = converter->ConvertTablesToFile(*file, params.document, {{table, viewId}});
    done = writer.FinishWriting(written) && writer.Commit();
  }
  if (!done) {
    // With its cause: the program that holds the target, a full disk ...
    params.SetError(CmdError::kSaveFailed, path);
    const CStringW reason = writer.GetFailureReason();
    if (reason.HasText()) {
      params.errorText.Append(CStringW(u" ("));
      params.errorText.Append(reason);
      params.errorText.Append(CStringW(u")"));
    }
  }
  return done;
}

// --- Rows and columns ---

int CCmdExecute::ResolveColumn(CmdExecute_param& params, BDTabDati* table) {
  const ColonnaList& columns = table->GetColumns();
  const int id = params.xmlNames ? columns.FindColumnByXmlName(params.cmd_column, true)
                                 : columns.FindColumnByName(params.cmd_column, false);
  if (id == 0) params.SetError(CmdError::kColumnNotFound, params.cmd_column);
  return id;
}

int CCmdExecute::ResolveRow(CmdExecute_param& params, BDTabDati* table) {
  const CStringW& text = params.cmd_row;
  if (text == u"0") return 0;
  const std::u16string_view view = text.View();
  CStringW columnName, value;
  if (SplitRowKey(text, columnName, value)) {
    const ColonnaList& columns = table->GetColumns();
    const int column = params.xmlNames ? columns.FindColumnByXmlName(columnName, true)
                                       : columns.FindColumnByName(columnName, false);
    if (column == 0) {
      params.SetError(CmdError::kCompareColumnNotFound, columnName);
      return -1;
    }
    int32_t row = -1;
    if (table->FindRowByKey(column, value, row) && row >= 0) return row + 1;
    // The column is there and no row holds the value.
    params.SetError(CmdError::kCompareValueNotFound, text);
    return -1;
  }
  bool digits = !view.empty();
  for (char16_t unit : view) digits = digits && unit >= u'0' && unit <= u'9';
  if (!digits) {
    // Neither a row number nor "Column=value" ("-1", "abc"): not a row
    // that is missing, a value that names none.
    params.SetError(CmdError::kInvalidParameter,
                    ShowCommandOption(CmdTableText(u"cmd_row"), text) +
                        CmdTableText(u" (a row number from 1, 0 for the header, or Column=value)"));
    return -1;
  }
  if (view.size() <= 9) {
    const int n = text.ToInt();
    if (n >= 1 && n <= table->GetRowCount()) return n;
  }
  params.SetError(CmdError::kRowNotFound, text);
  return -1;
}

// --- Queries ---

void CCmdExecute::ExecuteTableQuery(CmdExecute_param& params) {
  auto* table = dynamic_cast<BDTabDati*>(params.table);
  if (table == nullptr) return;
  params.handled = true;
  const bool formatted = params.cmd_op.ContainsChar(u'A');
  const unsigned language = params.document != nullptr ? static_cast<unsigned>(params.document->GetProperties().LangID_current) : 0;
  const ColonnaList& columns = table->GetColumns();
  auto valueOf = [&](int32_t row, const Colonna& column, bool iso) {
    CStringW value;
    table->GetCellValue(row, column.GetColumnId(), value);
    if (formatted) {
      column.GetTipoDato().FormatForEditing(value, language);
    } else if (iso && value.HasText()) {
      CStringW isoText(value);
      if (column.GetTipoDato().FormatIso(isoText)) value = isoText;
    }
    return value;
  };

  // A row or column not given is a missing parameter, not a row not found.
  if ((params.cmd == u"get_cell" || params.cmd == u"get_line") && params.cmd_row.IsEmpty()) {
    params.SetError(CmdError::kInvalidParameter, CmdTableText(u"cmd_row is missing"));
    return;
  }
  if (params.cmd == u"get_cell" && params.cmd_column.IsEmpty()) {
    params.SetError(CmdError::kInvalidParameter, CmdTableText(u"cmd_column is missing"));
    return;
  }
  if (params.cmd == u"get_cell") {
    const int row = ResolveRow(params, table);
    if (row < 0) return;
    const int columnId = ResolveColumn(params, table);
    if (columnId == 0) return;
    const Colonna* column = columns.FindColumn(columnId);
    params.result = row == 0 ? column->GetHeader1() : valueOf(row - 1, *column, false);
  } else if (params.cmd == u"get_line") {
    const int row = ResolveRow(params, table);
    if (row < 0) return;
    CStringW out = CmdTableText(u"LineNum\t") + CmdDecimal(row) + CmdTableText(u"\r\n");
    for (int i = 0; i < columns.GetColumnCount(); ++i) {
      const Colonna& column = *columns.GetColumnAt(i);
      out.Append(params.xmlNames ? column.GetId() : column.GetName());
      out.Append(CmdTableText(u"\t"));
      out.Append(row == 0 ? column.GetHeader1() : valueOf(row - 1, column, true));
      out.Append(CmdTableText(u"\r\n"));
    }
    params.result = out;
  } else if (params.cmd == u"get_tableinfo") {
    const int count = columns.GetColumnCount();
    params.result = CmdTableText(u"LineCount\t") + CmdDecimal(table->GetRowCount()) + CmdTableText(u"\r\n") +
                    CmdTableText(u"FieldCount\t") + (count != 0 ? CmdDecimal(count) : CStringW()) +
                    CmdTableText(u"\r\n") + CmdTableText(u"TableNameXml\t") + table->GetXmlName() +
                    CmdTableText(u"\r\n") + CmdTableText(u"TableName\t") + table->GetName() + CmdTableText(u"\r\n");
  } else if (params.cmd == u"get_table") {
    int format = ParseExportFormat(params.cmd_p2);
    if (format == ExportFormat::kNone) format = ExportFormat::kHtml;
    const ConvertTo_Parametri options = CmdTableOptions(format, params);
    std::unique_ptr<ConvertTabellaTo> converter = MakeCmdConverter(format, options);
    ExportText out;
    converter->BeginDocument(out, params.document);
    converter->ConvertTable(out, table, FindShownViewByXmlName(table, params.cmd_view));
    converter->EndDocument(out);
    params.result = out.ToCStringW();
    params.mimeType = converter->GetMimeType();
  }
}

// --- Import and deletion of rows ---

namespace {

// A table that may receive or lose rows by command: a data table, not
// protected, not the settings table (saved with the file, for the import).
// Null with error 10 when "cmd_table" is missing or names another table (a
// name that is not found already has error 5).
BDTabDati* CmdEditableTable(CmdExecute_param& params, bool mustBeSaved) {
  if (params.cmd_table.IsEmpty()) {
    params.SetError(CmdError::kInvalidParameter, CmdTableText(u"cmd_table is missing"));
    return nullptr;
  }
  auto* table = dynamic_cast<BDTabDati*>(params.table);
  if (table == nullptr && params.errorCode != 0) return nullptr;
  if (table == nullptr || table->RefusesRowChanges() || table->GetId() == QulCartella::kSettingsTableId ||
      (mustBeSaved && !table->IsSaved())) {
    params.SetError(CmdError::kInvalidParameter,
                    CmdTableText(u"cmd_table=") + params.cmd_table + CmdTableText(u" (its rows cannot be changed by a command)"));
    return nullptr;
  }
  return table;
}

// A parameter that must be a whole number from the least value up; error 10
// naming it and its text otherwise (a missing one named as missing).
bool CmdWholeNumber(CmdExecute_param& params, const char16_t* key, const CStringW& text, int32_t least,
                    int32_t& value) {
  if (text.IsEmpty()) {
    params.SetError(CmdError::kInvalidParameter, CStringW(key) + CmdTableText(u" is missing"));
    return false;
  }
  if (ReadCommandNumber(text, value) && value >= least) return true;
  params.SetError(CmdError::kInvalidParameter, ShowCommandOption(CStringW(key), text) +
                                                   CmdTableText(least > 0 ? u" (a whole number from 1)"
                                                                          : u" (a whole number from 0)"));
  return false;
}

// The money check after a command changed an accounting book's rows
// (MoneyCheck): a finding is error 20, and the book is not saved.
bool FinishCommandMoneyCheck(CmdExecute_param& params, MoneyCheck* check) {
  auto* kind = dynamic_cast<ContBase*>(params.document->GetAction());
  if (check == nullptr || kind == nullptr || check->Finish(*kind)) return true;
  CStringW count;
  count.SetInt(check->Findings());
  params.SetError(CmdError::kMoneyCheckFailed, count);
  return false;
}

std::unique_ptr<MoneyCheck> StartCommandMoneyCheck(CmdExecute_param& params) {
  auto* kind = dynamic_cast<ContBase*>(params.document->GetAction());
  return kind != nullptr ? std::make_unique<MoneyCheck>(*kind) : nullptr;
}

}  // namespace

void CCmdExecute::RunImport(CmdExecute_param& params) {
  params.handled = true;
  if (CmdEditableTable(params, true) == nullptr) return;
  // The place of the rows: empty or 0 appends them, as does a row beyond the
  // last; anything but a whole number is refused before anything is read.
  int32_t position = 0;
  if (params.cmd_p2.HasText() && !CmdWholeNumber(params, u"cmd_p2", params.cmd_p2, 0, position)) return;
  DefStrutDatiExport structure;
  structure.ReadCommandParams(params.namedValues);
  if (!structure.conAppunti && structure.csNomeFile.IsEmpty()) {
    params.SetError(CmdError::kInvalidParameter, CmdTableText(u"cmd_p1 (the file to import) is missing"));
    return;
  }
  // A row with a value its column refuses ("1,250.50", "+5") stays out
  // whole rather than going in cut or without that value.
  structure.soloRigheValide = true;
  structure.soloIntestazioniNote = true;
  // No window shows the rows: one naming an account, category or VAT code
  // the book does not have would post one side only, so it stays out.
  structure.soloCodiciNoti = true;
  if (!ImportRows(params, structure)) return;
  // The group totals above the accounts the rows posted to follow at once.
  params.document->RefreshComputedData();
  params.saveWhenDone = params.fromCommandLine && params.exit;
}

bool CCmdExecute::ImportRows(CmdExecute_param& params, DefStrutDatiExport& structure) {
  if (params.document == nullptr) return false;
  const std::unique_ptr<MoneyCheck> check = StartCommandMoneyCheck(params);
  // No window shows the rows for the other side to be typed: rows that
  // leave the book out of balance are refused (the text gives the other
  // account, the category or the transaction's other rows). In the window
  // (Data > Import rows) they come in marked as rows in error, each named.
  if (check != nullptr && structure.righeDaCompletare) {
    check->MarkRowsLeavingTheBookOutOfBalance();
  } else if (check != nullptr) {
    check->RefuseRowsLeavingTheBookOutOfBalance();
  }
  // The money check names and refuses what the rows leave, and the
  // command's change is taken back: the steps that end on the way answer to
  // it (the window's import marks its rows in error instead, and is checked
  // as any other step).
  std::optional<MoneyInvariant::ScopedCheckedByTheCaller> checked;
  if (check != nullptr && !structure.righeDaCompletare) checked.emplace();
  if (!ImportRowsUnchecked(params, structure)) return false;
  return FinishCommandMoneyCheck(params, check.get());
}

bool CCmdExecute::ImportRowsUnchecked(CmdExecute_param& params, DefStrutDatiExport& structure) {
  auto* table = dynamic_cast<BDTabDati*>(params.table);
  QulCartella* file = params.document;
  if (table == nullptr || file == nullptr) return false;
  if (!structure.conAppunti) structure.csNomeFile = file->MakeAbsolutePath(structure.csNomeFile);
  structure.chSeparatore = TextKindSeparator(structure.nrTipoTesto == 3 ? 3 : structure.nrTipoTesto == 2 ? 2 : 1);
  CStringW text;
  if (!ReadImportText(structure.csNomeFile, structure.conAppunti, structure.conUtf8, text)) {
    params.SetError(CmdError::kImportFailed, structure.csNomeFile);
    return false;
  }
  int32_t position = 0;
  if (!ReadCommandNumber(params.cmd_p2, position)) position = 0;
  if (position < 1 || position > table->GetRowCount()) {
    position = table->GetRowCount();
  } else {
    position -= 1;
  }
  RigaList rows;
  ImportTextOrigins origins;
  int32_t referenceFields = 0;
  int32_t maxFields = 0;
  if (structure.conIntestazione) {
    // The header line maps the fields; the rows are made straight from the
    // text, without a record list between.
    CStringW unknown;
    ReadTextRows(table, text, structure.chSeparatore, rows,
                 [&](ContCampo& header) {
                   CStringW name;
                   for (int at = header.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry && unknown.IsEmpty();
                        at = header.NextEntry(at)) {
                     header.ExtractValue(at, name);
                     if (name.IsEmpty() || name.View() == u"$$$") continue;
                     if (table->GetColumns().FindColumnByXmlName(name, true) <= 0) unknown = name;
                   }
                 },
                 false, &origins);
    // The mapping has reported each unknown name (message 3055).
    if (structure.soloIntestazioniNote && unknown.HasText()) {
      params.SetError(CmdError::kColumnNotFound, unknown);
      return false;
    }
    // A column named twice (message 20182): one value would overwrite the
    // other, so nothing is imported.
    if (!origins.header.doubled.empty()) {
      params.SetError(CmdError::kInvalidParameter,
                      CmdTableText(u"the header names the column twice: ") + origins.header.doubled.front());
      return false;
    }
    // Every line holds the header's fields: a line with more or fewer would
    // put its values into other columns.
    referenceFields = origins.headerFields;
  } else {
    ListaContCampo records;
    ContCampo map;
    if (structure.colonneMappa.GetHighestKey() > 0) {
      map = structure.colonneMappa;
    } else {
      // Without a header line the fields follow the columns of the current view.
      ColonnaList view;
      table->GetViews().GetView(0, view);
      for (int i = 0; i < view.GetColumnCount(); ++i) map.SetFieldInt(i + 1, view.GetColumnIdAt(i));
    }
    // A line with more fields than there are columns to take them would
    // lose its last values.
    maxFields = map.GetHighestKey();
    origins.expectedFields = maxFields;
    ReadTextRecords(text, structure.chSeparatore, records, &origins);
    RecordsToRows(records, map, rows);
  }
  text.Empty();
  const int32_t read = static_cast<int32_t>(rows.GetCount());
  // Text kind 1 holds the exchange form (dates yyyy-mm-dd), the others the
  // form the user types.
  const int mode = structure.nrTipoTesto == 2 || structure.nrTipoTesto == 3 ? 2 : 1;
  if (structure.soloRigheValide) {
    // A row comes in as written or not at all: each refusal names the line
    // of the file and the value as written, in the order of the lines.
    ImportRefusals refusals;
    ContBase* accounting = dynamic_cast<ContBase*>(file->GetAction());
    const bool checkCodes = structure.soloCodiciNoti && accounting != nullptr && table == accounting->GetTransactions();
    // VAT codes as the import dialog takes them: a code given twice, or one
    // whose VAT account the book lacks, stays out.
    const bool checkVatCodes = accounting != nullptr && table == accounting->GetVatCodes();
    // Accounts of a multi-currency book: a written base opening the book
    // would replace stays out.
    ContDoppia* doubleEntry = accounting != nullptr ? accounting->AsContDoppia() : nullptr;
    const bool checkOpenings = doubleEntry != nullptr && table == accounting->GetAccounts();
    std::unordered_set<std::u16string> vatCodes;
    const int32_t refused = KeepWholeImportedRows(
        table, mode, origins, referenceFields, maxFields, rows, refusals,
        [&](const Riga& row, int32_t line, ImportRefusals& out) {
          if (checkVatCodes) return CheckImportedVatCodeRow(*accounting, row, line, out, vatCodes);
          if (checkOpenings) return CheckImportedAccountOpening(*doubleEntry, row, line, out);
          return !checkCodes ||
                 !RefuseUnbookedImportRow(*accounting, row, line, out,
                                          structure.righeDaCompletare ? RowRoad::kImportRowsWindow
                                                                      : RowRoad::kCommandImport);
        });
    refusals.Send(table);
    if (checkCodes) CompleteImportedCurrencies(*accounting, rows);
    if (refused > 0) {
      CStringW count;
      count.SetInt(refused);
      params.SetError(CmdError::kRowsRefused, count);
      // The window's import (Data > Import rows) has no answer to show: its
      // messages count the rows refused, as the import dialog's do.
      if (structure.righeDaCompletare) ReportRowsRefused(table, refused);
    }
  } else {
    NormalizeImportedRows(table, mode, rows);
  }
  if (read == 0) {
    // An empty text, or a header line only: the log says so.
    if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdItem(table, structure.csNomeFile, StringIds::kMsgImportNoRows);
  }
  if (structure.conCompletaValori) {
    if (QulAction* action = file->GetAction()) action->CompleteRows(table->GetId(), rows);
  }
  if (rows.GetCount() == 0) {
    params.importedNoRows = true;
    return true;
  }
  // Transactions of an accounting file go in as an import does: their sums
  // are posted once after the last row.
  ContBase* kind = dynamic_cast<ContBase*>(file->GetAction());
  if (kind != nullptr && table == kind->GetTransactions()) {
    const RowRoadEnd roadEnd(*kind, structure.righeDaCompletare ? RowRoad::kImportRowsWindow : RowRoad::kCommandImport);
    return InsertImportedRows(*kind, table, StringIds::kUndoImport, std::move(rows), params.insertWithUndo, position);
  }
  // A row the kind refuses (QulAction::CanInsertRows: a VAT code, a rate
  // or an account that would change how the transactions post, each named)
  // leaves every row out: the command answers that none came in.
  const int32_t offered = rows.GetCount();
  auto refused = [&]() {
    CStringW count;
    count.SetInt(offered);
    params.SetError(CmdError::kRowsRefused, count);
    params.importedNoRows = true;
    if (structure.righeDaCompletare) ReportRowsRefused(table, offered);
    return false;
  };
  if (kind == nullptr || (table != kind->GetAccounts() && table != kind->GetCategories())) {
    return file->InsertRows(table, StringIds::kUndoImport, params.insertWithUndo, rows, position) || refused();
  }
  // A chart lists its accounts before the group rows that total them: each
  // row checked as it goes in would miss a group that comes later. The
  // groups are checked again once the whole import is in; only a group
  // still missing is reported.
  MsgMgr* messages = GetMsgMgr();
  std::vector<int> groupRows;
  const size_t before = messages->GetCount();
  const bool inserted = file->InsertRows(table, StringIds::kUndoImport, params.insertWithUndo, rows, position);
  if (!inserted) return refused();
  const size_t added = messages->GetCount() - std::min(before, messages->GetCount());
  // The messages are offered from the oldest (index count - 1) to the
  // newest (index 0); those of this insertion are the newest.
  size_t index = messages->GetCount();
  messages->RemoveMessagesIf([&](const TipoMessaggio& message) {
    if (index == 0 || --index >= added) return false;
    if (message.GetUnit() != table || message.GetHelpTopic() != static_cast<int>(StringIds::kMsgGroupNotFound)) {
      return false;
    }
    groupRows.push_back(message.GetRow());
    return true;
  });
  std::sort(groupRows.begin(), groupRows.end());
  groupRows.erase(std::unique(groupRows.begin(), groupRows.end()), groupRows.end());
  // Checked again as the grid checks a changed row: what the row posted
  // (its opening into Totals) is taken back first, so it counts once.
  for (const int row : groupRows) {
    if (row < 0 || row >= table->GetRowCount()) continue;
    kind->OnRowChanging(table->GetId(), row);
    kind->OnRowChanged(table->GetId(), row);
  }
  return inserted;
}

void CCmdExecute::RunDeleteLines(CmdExecute_param& params) {
  params.handled = true;
  BDTabDati* table = CmdEditableTable(params, false);
  if (table == nullptr) return;
  int32_t first = 0;
  int32_t count = 0;
  if (!CmdWholeNumber(params, u"cmd_p1", params.cmd_p1, 1, first)) return;
  if (!CmdWholeNumber(params, u"cmd_p2", params.cmd_p2, 1, count)) return;
  if (first > table->GetRowCount()) {
    params.SetError(CmdError::kRowNotFound, params.cmd_p1);
    return;
  }
  // Rows past the last are none to delete: the command would answer for
  // fewer rows than it was asked to delete.
  if (count > table->GetRowCount() - first + 1) {
    params.SetError(CmdError::kRowNotFound, ShowCommandOption(CmdTableText(u"cmd_p2"), params.cmd_p2) +
                                                CmdTableText(u" (rows ") + CmdDecimal(first) + CmdTableText(u" to ") +
                                                CmdDecimal(int64_t{first} + count - 1) +
                                                CmdTableText(u"; the table has ") +
                                                CmdDecimal(table->GetRowCount()) + CmdTableText(u" rows)"));
    return;
  }
  // A locked or protected row is not deleted (the grid refuses it too):
  // nothing is deleted and the book is not saved again.
  for (int32_t row = first - 1; row < first - 1 + count; ++row) {
    const int32_t protection = table->GetRows().GetAt(row)->protection;
    if (protection == Riga::kNotProtected) continue;
    params.SetError(CmdError::kInvalidParameter,
                    CmdTableText(u"cmd_p1=") + params.cmd_p1 + CmdTableText(u" (row ") + CmdDecimal(row + 1) +
                        CmdTableText(protection == Riga::kLocked ? u" is locked)" : u" is protected)"));
    return;
  }
  const auto notDeleted = [&params] {
    params.SetError(CmdError::kInvalidParameter,
                    CmdTableText(u"cmd_p1=") + params.cmd_p1 + CmdTableText(u" (the rows were not deleted)"));
  };
  // No window shows the book for the other side to be typed again: a
  // deletion of transactions that leaves the book out of balance (one row of
  // a transaction written over two rows) is refused before anything is
  // deleted, as the import refuses rows that leave it so (20, nothing
  // saved; the log names the row and the difference). So is a deletion of
  // accounts whose openings balanced the others' in a book that balanced.
  auto* kind = dynamic_cast<ContBase*>(params.document->GetAction());
  if (kind != nullptr && table == kind->GetTransactions() &&
      MoneyCheck::DeletionLeavesTheBookOutOfBalance(*kind, first - 1, first - 2 + count)) {
    params.SetError(CmdError::kMoneyCheckFailed, CmdDecimal(1));
    return;
  }
  if (kind != nullptr && table == kind->GetAccounts()) {
    // An account that transactions still use is refused first, by the rule
    // of Data > Delete rows (the kind names it in the log).
    if (!kind->CanDeleteRows(table->GetId(), first - 1, first - 2 + count)) {
      notDeleted();
      return;
    }
    if (MoneyCheck::DeletionLeavesTheOpeningsOutOfBalance(*kind, first - 1, first - 2 + count)) {
      params.SetError(CmdError::kMoneyCheckFailed, CmdDecimal(1));
      return;
    }
  }
  const std::unique_ptr<MoneyCheck> check = StartCommandMoneyCheck(params);
  // The rows are deleted by the rule of the window's Data > Delete rows: a
  // code transactions still use stays (the kind names it in the log).
  if (!params.document->DeleteRows(table, true, first - 1, count)) {
    notDeleted();
    return;
  }
  params.document->RefreshComputedData();
  if (!FinishCommandMoneyCheck(params, check.get())) return;
  params.saveWhenDone = params.fromCommandLine && params.exit;
}

// --- Commands of the file kind ---

void CCmdExecute::RunKindCommand(CmdExecute_param& params) {
  QulAction* action = params.document->GetAction();
  if (action == nullptr) return;
  IQulActionHost* previous = GetQulActionHost();
  CmdOptionActionHost withOptions(previous);
  IQulActionHost* installed = SetQulActionHost(&withOptions);
  action->ExecuteCommand(*this, params);
  SetQulActionHost(installed);
}

// --- Export ---

void CCmdExecute::RunExport(CmdExecute_param& params) {
  params.handled = true;
  QulCartella* file = params.document;
  // The format names of ParseExportFormat; any other "cmd_p2" is refused
  // with the names it may take.
  if (ParseExportFormat(params.cmd_p2) == ExportFormat::kNone) {
    params.SetError(CmdError::kInvalidParameter,
                    CmdTableText(u"cmd_p2=") + params.cmd_p2 + CmdTableText(u" (excel, html, xml, pdf, txt)"));
    return;
  }
  // The file named by "cmd_p1" (as the export makes it absolute).
  const CStringW output = params.cmd_p1.HasText() ? file->MakeAbsolutePath(params.cmd_p1) : CmdTableText(u"cmd_p1");
  if (params.table == nullptr) {
    QulAction* action = file->GetAction();
    if (action == nullptr) return;
    // Refused as the table export refuses: a name that is no file to write
    // (a device, a FIFO, a folder) is 10, one in no folder 17.
    if (params.cmd_p1.HasText() && !IsWritableCommandTarget(output)) {
      const int code = RefusedCommandTargetError(output);
      params.SetError(code, code == CmdError::kSaveFailed ? output : params.cmd_p1);
      return;
    }
    // A part asked for by its letter that the format does not make would be
    // left out and the export answered as made: the enhanced balance sheets
    // by groups (O, P) are pages of the PDF archive only, and the text
    // export writes the tables and the file information, without the parts
    // by period and the cards (I, L, N).
    const int format = ParseExportFormat(params.cmd_p2);
    const CStringW include = params.GetValue(u"export_include");
    const auto refuseAsked = [&](std::initializer_list<char16_t> letters, const char16_t* why) {
      for (const char16_t letter : letters) {
        bool asked = false;
        ReadLetterFlag(include, letter, asked);
        if (!asked) continue;
        params.SetError(CmdError::kInvalidParameter,
                        ShowCommandOption(CmdTableText(u"export_include"), include) + CmdTableText(u" (") +
                            CStringW(std::u16string(1, letter).c_str()) + CmdTableText(why));
        return true;
      }
      return false;
    };
    if (format != ExportFormat::kPdf &&
        refuseAsked({u'O', u'P'}, u": the balance sheet by groups is made in the PDF archive only)")) {
      return;
    }
    // The second balance sheet by groups is the book's second saved
    // favourite of that statement: without one the archive would leave it
    // out (and be a PDF of no page when it is the only part asked for).
    if (format == ExportFormat::kPdf) {
      const auto* kind = dynamic_cast<const ContBase*>(action);
      ListaPreferiti favourites;
      favourites.Load(ListaPreferiti::GetDocumentText(file, CStringW(u"ReportEnhancedGruppi")));
      if (kind != nullptr && kind->IsDoubleEntry() && favourites.GetEntryCount() < 2 &&
          refuseAsked({u'P'}, u": the second balance sheet by groups is made of a second favourite of the balance "
                              u"sheet by groups, and the book has none saved)")) {
        return;
      }
    }
    if (format == ExportFormat::kText &&
        refuseAsked({u'I', u'L', u'N'},
                    u": the parts by period and the cards are made in the HTML, XML, Excel and PDF archive only)")) {
      return;
    }
    IQulActionHost* previous = GetQulActionHost();
    CmdOptionActionHost withOptions(previous);
    IQulActionHost* installed = SetQulActionHost(&withOptions);
    const bool written = action->ExportFileByCommand(params);
    SetQulActionHost(installed);
    if (!written && params.errorCode == 0) {
      // With its cause, as a table's export: the program that holds the
      // target, another user's link ...
      params.SetError(CmdError::kSaveFailed, output);
      AppendErrorCause(params, WriteRefusalOf(output));
    }
    return;
  }
  // A table is written as it stands, every row: a period would be taken
  // without a word and not honoured, so it is refused (the whole book's
  // export reads it for its parts by period).
  for (const char16_t* key : {u"period_begin", u"period_end", u"period_all"}) {
    CStringW value;
    if (params.namedValues.TryGetValue(CStringW(key), value)) {
      params.SetError(CmdError::kInvalidParameter,
                      CStringW(key) + CmdTableText(u" (a table is exported whole; a period is read only by the "
                                                   u"export of the whole book)"));
      return;
    }
  }
  auto* table = dynamic_cast<BDTabDati*>(params.table);
  if (table == nullptr) return;
  const int format = ParseExportFormat(params.cmd_p2);
  const bool written =
      Installed<ICmdExecuteHost>::Get().ExportTable(params, table, FindShownViewByXmlName(table, params.cmd_view), format);
  // A file that could not be written is said (the log file shows it).
  if (!written && params.errorCode == 0) {
    if (MsgMgr* messages = GetMsgMgr()) messages->AddMsgIdItemOnly(params.cmd_p1, StringIds::kCannotSaveInvalidPath);
    params.SetError(CmdError::kSaveFailed, output);
  }
}

void CCmdExecute::RunFileInfo(CmdExecute_param& params) {
  params.handled = true;
  FileInfoBuilder builder(params.document);
  bool flag = false;
  ReadLetterFlag(params.cmd_op, u'A', flag);
  builder.SetAskRecalculate(flag);
  params.document->BuildFileInfo(builder, false);
  // The answer is the information itself: one line per row with a value,
  // its section and id as the XML names them and its value (the XML form
  // where the row has one: dates as yyyymmdd), TAB-separated.
  CStringW out;
  CStringW section;
  for (const auto& row : builder.GetRows()) {
    if (row->HasAnyField(FileInfoBuilder::kSectionXml)) section = row->GetField(FileInfoBuilder::kSectionXml);
    const CStringW id = row->GetField(FileInfoBuilder::kIdXml);
    CStringW value = row->GetField(FileInfoBuilder::kValueXml);
    if (value.IsEmpty()) value = row->GetField(FileInfoBuilder::kValue);
    if (id.IsEmpty() && value.IsEmpty()) continue;
    out.Append(section);
    out.Append(CmdTableText(u"\t"));
    out.Append(id);
    out.Append(CmdTableText(u"\t"));
    out.Append(value);
    out.Append(CmdTableText(u"\r\n"));
  }
  params.result = out;
}
