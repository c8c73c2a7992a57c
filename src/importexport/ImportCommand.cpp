#include "importexport/ImportCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "accounting/ContBase.h"
#include "accounting/MoneyCheck.h"
#include "document/BDTabDati.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/FilePaths.h"
#include "foundation/RigaList.h"
#include "importexport/FiltroImportazione.h"
#include "importexport/ImportDialogs.h"
#include "importexport/ImportaBase.h"
#include "importexport/ImportaCambi.h"
#include "importexport/ImportaCodiciIva.h"
#include "importexport/ImportaConti.h"
#include "shell/MsgMgr.h"
#include "shell/ProgramFolders.h"
#include "shell/StringIds.h"
#include "platform/sys/FileWriteDoor.h"

namespace {

using ImportDispatchSource = ImportSourceCode;

// A condition of the dispatch table over the kind, the target and the source.
struct ImportDispatchRule {
  enum Kind { kAny, kDoubleEntry, kIncomeExpense } kind;
  int target;  // 0: any; -1: accounts or categories
  ImportDispatchSource source;
  ImportDispatchLine line;
};

constexpr int kImportAnyTarget = 0;
constexpr int kImportAccountsOrCategories = -1;

// The first matching line runs.
constexpr ImportDispatchRule kImportDispatchRules[] = {
    {ImportDispatchRule::kAny, kImportAnyTarget, ImportDispatchSource::kCashBook, {ImporterId::kCashBookTakeOver, false, false}},
    {ImportDispatchRule::kDoubleEntry, kImportAnyTarget, ImportDispatchSource::kDoubleEntryFile,
     {ImporterId::kDoubleEntryTransactions, false, false}},
    {ImportDispatchRule::kDoubleEntry, kImportAnyTarget, ImportDispatchSource::kIncomeExpenseFile,
     {ImporterId::kIncomeExpenseIntoDoubleEntry, false, false}},
    {ImportDispatchRule::kIncomeExpense, kImportAnyTarget, ImportDispatchSource::kIncomeExpenseFile,
     {ImporterId::kIncomeExpenseTransactions, false, false}},
    {ImportDispatchRule::kAny, static_cast<int>(ImportTarget::kTransactions), ImportDispatchSource::kTextWithHeaders,
     {ImporterId::kTransactionsText, true, true}},
    {ImportDispatchRule::kAny, kImportAnyTarget, ImportDispatchSource::kReceiptPayment, {ImporterId::kReceiptPaymentText, true, true}},
    {ImportDispatchRule::kAny, kImportAnyTarget, ImportDispatchSource::kMt940, {ImporterId::kMt940, false, false}},
    {ImportDispatchRule::kAny, kImportAnyTarget, ImportDispatchSource::kVatCodesFile, {ImporterId::kVatCodesFromFile, false, false}},
    {ImportDispatchRule::kAny, static_cast<int>(ImportTarget::kVatCodes), ImportDispatchSource::kTextWithHeaders,
     {ImporterId::kVatCodesText, true, true}},
    {ImportDispatchRule::kAny, kImportAnyTarget, ImportDispatchSource::kAccountsFile, {ImporterId::kAccountsFromFile, false, false}},
    {ImportDispatchRule::kAny, kImportAccountsOrCategories, ImportDispatchSource::kTextWithHeaders,
     {ImporterId::kAccountsText, true, true}},
    {ImportDispatchRule::kAny, kImportAnyTarget, ImportDispatchSource::kRatesFile, {ImporterId::kRatesFromFile, false, false}},
    {ImportDispatchRule::kAny, static_cast<int>(ImportTarget::kExchangeRates), ImportDispatchSource::kTextWithHeaders,
     {ImporterId::kRatesText, true, true}},
};

std::array<ImporterFunction, static_cast<size_t>(ImporterId::kCount)>& ImporterTable() {
  static std::array<ImporterFunction, static_cast<size_t>(ImporterId::kCount)> table = [] {
    std::array<ImporterFunction, static_cast<size_t>(ImporterId::kCount)> built{};
    built[static_cast<size_t>(ImporterId::kCashBookTakeOver)] = &ImportCashBookTakeOver;
    built[static_cast<size_t>(ImporterId::kDoubleEntryTransactions)] = &ImportDoubleEntryTransactions;
    built[static_cast<size_t>(ImporterId::kIncomeExpenseIntoDoubleEntry)] = &ImportIncomeExpenseIntoDoubleEntry;
    built[static_cast<size_t>(ImporterId::kIncomeExpenseTransactions)] = &ImportIncomeExpenseTransactions;
    built[static_cast<size_t>(ImporterId::kTransactionsText)] = &ImportTransactionsText;
    built[static_cast<size_t>(ImporterId::kVatCodesFromFile)] = &ImportVatCodesFromFile;
    built[static_cast<size_t>(ImporterId::kVatCodesText)] = &ImportVatCodesFromText;
    built[static_cast<size_t>(ImporterId::kAccountsFromFile)] = &ImportAccountsFromFile;
    built[static_cast<size_t>(ImporterId::kAccountsText)] = &ImportAccountsFromText;
    built[static_cast<size_t>(ImporterId::kRatesFromFile)] = &ImportRatesFromFile;
    built[static_cast<size_t>(ImporterId::kRatesText)] = &ImportRatesFromText;
    return built;
  }();
  return table;
}

std::unique_ptr<IImportFilter> MakeFiltroImportazione() { return std::make_unique<FiltroImportazione>(); }

ImportFilterMaker& ImportFilterMakerSlot() {
  static ImportFilterMaker maker = &MakeFiltroImportazione;
  return maker;
}

// A new empty file "temp..." in the program's temp folder; empty when none
// can be made.
CStringW MakeImportTempFile() {
  const CStringW folder = GetProgramFolderPath(ProgramFolder::kTemp);
  if (folder.IsEmpty()) return CStringW();
  return MakeTempFile(folder, CStringW(u"temp"));
}

void RemoveImportTempFile(const CStringW& path) {
  if (path.HasText()) sys::RemoveFileOrEmptyFolder(path.ToStdUtf8());
}

// The message of a failed filter run: its own text for each cause, with the
// item that tells the user where to look (the program, the output file or
// the error line the program wrote). A filter that gives no cause is told
// by its result code alone.
void ReportImportFilterFailure(const IImportFilter& filter, int result, const CStringW& output) {
  MsgMgr* messages = GetMsgMgr();
  const CStringW program = filter.GetProgramPath();
  switch (filter.GetFailure()) {
    case ImportFilterFailure::kProgramMissing:
      messages->AddMsgIdItemOnly(program, StringIds::kMsgFileNotFound);
      return;
    case ImportFilterFailure::kProgramOutside:
      messages->AddMsgIdItemOnly(program, StringIds::kMsgFilterProgramOutside);
      return;
    case ImportFilterFailure::kNotAProgram:
      messages->AddMsgIdItemOnly(program, StringIds::kMsgFilterNotAProgram);
      return;
    case ImportFilterFailure::kNotAllowed:
      messages->AddMsgIdItemOnly(program, StringIds::kMsgFilterNotAllowed);
      return;
    case ImportFilterFailure::kOutputNotWritten:
      messages->AddMsgIdItemOnly(output.HasText() ? output : GetProgramFolderPath(ProgramFolder::kTemp),
                                 StringIds::kMsgFilterOutputNotWritten);
      return;
    case ImportFilterFailure::kClipboardUnusable:
      messages->AddMsgIdItemOnly(program, StringIds::kMsgFilterClipboardUnusable);
      return;
    case ImportFilterFailure::kNotStarted:
      messages->AddMsgIdItemOnly(program, StringIds::kMsgFilterNotStarted);
      return;
    case ImportFilterFailure::kTimedOut:
      messages->AddMsgIdItemOnly(program, StringIds::kMsgFilterTimedOut);
      return;
    case ImportFilterFailure::kCancelled:
      messages->AddMsgIdItemOnly(program, StringIds::kMsgFilterCancelled);
      return;
    case ImportFilterFailure::kOutputTooLarge:
      messages->AddMsgIdItemOnly(program, StringIds::kMsgFilterOutputTooLarge);
      return;
    case ImportFilterFailure::kOutputUnreadable:
      messages->AddMsgIdItemOnly(program, StringIds::kMsgFilterOutputUnreadable);
      return;
    case ImportFilterFailure::kNoData:
      messages->AddMsgIdItemOnly(program, StringIds::kMsgExternalProgramFailed);
      return;
    case ImportFilterFailure::kProgramError:
      messages->AddMsgIdItemOnly(filter.GetErrorLine(), StringIds::kMsgFilterProgramError);
      return;
    case ImportFilterFailure::kNone:
      break;
  }
  const CStringW errorLine = filter.GetErrorLine();
  if (errorLine.HasText()) {
    messages->AddMsgIdItemOnly(errorLine, StringIds::kMsgFilterProgramError);
  } else if (result == FiltroImportazione::kResultProgramRefused) {
    messages->AddMsgIdItemOnly(program, StringIds::kMsgFileNotFound);
  } else {
    messages->AddMsgIdItemOnly(program, StringIds::kMsgExternalProgramFailed);
  }
}

// Step of a filter source: runs the filter and turns the request into the
// import of its output. False, with its message, when the command ends.
// The filter stays with the caller until its output has been imported.
bool RunImportFilter(const QulCartella& file, ImportRequest& request, CStringW& fileName, CStringW& tempToRemove,
                     std::unique_ptr<IImportFilter>& filter) {
  const ImportFilterMaker maker = ImportFilterMakerSlot();
  filter = maker != nullptr ? maker() : nullptr;
  if (filter == nullptr) {
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgImportNotAvailable);
    return false;
  }
  if (!filter->Load(request.definitionPath)) {
    GetMsgMgr()->AddMsgIdItemOnly(request.definitionPath, StringIds::kMsgFilterDefinitionUnreadable);
    return false;
  }
  if (filter->RequiresInputFile() && fileName.IsEmpty()) {
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgNoFileName);
    return false;
  }
  const CStringW input = fileName;
  CStringW output;
  if (filter->UsesClipboard()) {
    request.clipboard = true;
    fileName.Empty();
  } else {
    output = MakeImportTempFile();
    fileName = output;
  }
  const int result = filter->Run(file, input, output);
  if (result != 0) {
    // The temporary output goes before the message: its box may stay open
    // for long, and nothing of a failed run is imported.
    if (!filter->IsDebug()) RemoveImportTempFile(output);
    GetMsgMgr()->showDialog = true;
    ReportImportFilterFailure(*filter, result, output);
    return false;
  }
  if (!filter->IsDebug()) tempToRemove = output;
  request.sourceCode = filter->GetOutputType().View() == std::u16string_view(u"transactions_simple")
                           ? static_cast<int>(ImportDispatchSource::kReceiptPayment)
                           : static_cast<int>(ImportDispatchSource::kTextWithHeaders);
  request.utf8 = true;
  return true;
}

}  // namespace

ImporterFunction SetImporter(ImporterId id, ImporterFunction importer) {
  const size_t index = static_cast<size_t>(id);
  if (index >= ImporterTable().size()) return nullptr;
  const ImporterFunction previous = ImporterTable()[index];
  ImporterTable()[index] = importer;
  return previous;
}

ImporterFunction GetImporter(ImporterId id) {
  const size_t index = static_cast<size_t>(id);
  return index < ImporterTable().size() ? ImporterTable()[index] : nullptr;
}

ImportFilterMaker SetImportFilterMaker(ImportFilterMaker maker) {
  const ImportFilterMaker previous = ImportFilterMakerSlot();
  ImportFilterMakerSlot() = maker;
  return previous;
}

const ImportDispatchLine* FindImportDispatch(bool doubleEntry, bool incomeExpense,
                                             ImportTarget target, int sourceCode) {
  const int targetValue = static_cast<int>(target);
  for (const ImportDispatchRule& rule : kImportDispatchRules) {
    if (static_cast<int>(rule.source) != sourceCode) continue;
    if (rule.kind == ImportDispatchRule::kDoubleEntry && !doubleEntry) continue;
    if (rule.kind == ImportDispatchRule::kIncomeExpense && !incomeExpense) continue;
    if (rule.target == kImportAccountsOrCategories) {
      if (target != ImportTarget::kAccounts && target != ImportTarget::kCategories) continue;
    } else if (rule.target != kImportAnyTarget && rule.target != targetValue) {
      continue;
    }
    return &rule.line;
  }
  return nullptr;
}

namespace {

// The import the dialog asked for: its filter run, its importer and the one
// money check. True when the importer answered that the rows are in;
// changedRows says whether the importer marked anything of the book changed
// (the money check's recheck after it marks the totals it writes again).
bool RunImportRequest(ContBase& kind, QulCartella& file, ImportRequest& request, bool& changedRows) {
  changedRows = false;
  // An empty name stays empty (the clipboard, or nothing to read).
  CStringW fileName = request.fileName.HasText() ? file.MakeAbsolutePath(request.fileName) : CStringW();
  GetMsgMgr()->showDialog = true;

  CStringW tempToRemove;
  std::unique_ptr<IImportFilter> filter;
  if (request.sourceCode == static_cast<int>(ImportDispatchSource::kFilter)) {
    if (!RunImportFilter(file, request, fileName, tempToRemove, filter)) return false;
  }

  bool result = false;
  const ImportDispatchLine* line =
      FindImportDispatch(kind.IsDoubleEntry(), kind.IsIncomeExpense(), request.target, request.sourceCode);
  const ImporterFunction importer = line != nullptr ? GetImporter(line->importer) : nullptr;
  if (importer == nullptr) {
    // A source listed without an importer installed is told, not ignored.
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgImportNotAvailable);
  } else {
    ImporterCall call;
    call.fileName = fileName;
    call.clipboard = line->passClipboard && request.clipboard;
    call.passUtf8 = line->passUtf8;
    call.utf8 = request.utf8;
    call.target = request.target;
    // Every source ends with the one money check: a difference it names
    // makes the import answer false.
    MoneyCheck check(kind);
    // The rows stay for their other side to be typed (a statement's
    // movements name the bank account only): each such row that leaves the
    // book out of balance is marked as a row in error and named.
    check.MarkRowsLeavingTheBookOutOfBalance();
    const uint64_t changesBefore = file.GetChangeCount();
    result = importer(kind, call);
    changedRows = file.GetChangeCount() != changesBefore;
    if (!check.Finish(kind)) result = false;
  }
  RemoveImportTempFile(tempToRemove);
  filter.reset();
  file.RefreshComputedData();
  return result;
}

}  // namespace

bool ImportData(ContBase& kind) {
  QulCartella* file = kind.GetFile();
  if (file == nullptr || !GetQulActionHost()->HasActiveDataWindow()) return false;
  BDTabDati* settings = file->GetSettingsTable();
  RigaList settingsCopy;
  if (settings != nullptr) settingsCopy.Assign(settings->GetRows());
  // The book as it was before the dialog: an import that brings nothing in
  // (cancelled in its options, refused) leaves it so, without the choices
  // the dialog and the options stored in its settings, not modified and with
  // nothing to undo.
  const RigaList settingsBefore(settingsCopy);
  const bool wasModified = file->IsModified();
  const PassoUndo* newestBefore = file->GetUndoHistory().GetUndoStep(0);
  ImportRequest request;
  if (!GetImportDialogs().ShowImportFile(kind, settingsCopy, request)) return false;
  bool changedRows = false;
  const bool result = RunImportRequest(kind, *file, request, changedRows);
  if (!result && !changedRows && file->GetUndoHistory().GetUndoStep(0) == newestBefore) {
    if (settings != nullptr) settings->GetRows().Assign(settingsBefore);
    if (!wasModified) file->SetModified(false);
  }
  return result;
}

bool ImportTransactionsText(ContBase& kind, const ImporterCall& call) {
  ImportaMovimenti importer(kind, call.fileName, call.clipboard);
  if (call.passUtf8) importer.GetParams().utf8 = call.utf8;
  return importer.ImportTextWithHeaders(true);
}
