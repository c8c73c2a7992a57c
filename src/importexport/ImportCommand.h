#pragma once
// The import command of an accounting file (5019, "Import to accounting"):
// the import dialog picks the target, the source and the file (or the
// clipboard); a source that is an import filter first runs the filter
// program into a temporary file; the first entry of the dispatch table that
// matches the file kind, the target and the source runs its importer; then
// the file's computed data is brought up to date.
//
// The importers are entries of a table that the modules building them fill
// (SetImporter); the text with column headers of the transactions target is
// built in. An importer not yet set imports nothing and answers false.
// Import filters come through a maker (SetImportFilterMaker), at first the
// one that makes a FiltroImportazione; without one, a filter source imports
// nothing. The filter object lives until the importer has read its output
// (a filter on the clipboard puts the user's clipboard back then).
//
// The message manager's switch that shows each message in the "Message"
// dialog is turned on by the command and stays on.

#include <memory>

#include "foundation/CStringW.h"
#include "importexport/ImportChoices.h"

class ContBase;
class QulCartella;

// The importers the dispatch can run.
enum class ImporterId : int {
  kCashBookTakeOver,             // source 101
  kDoubleEntryTransactions,      // source 100 into a double-entry file
  kIncomeExpenseIntoDoubleEntry, // source 102 into a double-entry file
  kIncomeExpenseTransactions,    // source 102 into an income/expense file
  kTransactionsText,             // target 2, source 50
  kReceiptPaymentText,           // source 104
  kMt940,                        // source 112
  kVatCodesFromFile,             // source 310
  kVatCodesText,                 // target 6, source 50
  kAccountsFromFile,             // source 200 (into Categories for target 5)
  kAccountsText,                 // target 1 or 5, source 50
  kRatesFromFile,                // source 300
  kRatesText,                    // target 3, source 50
  kCount
};

// What an importer is given: the file name made absolute (empty for the
// clipboard), the clipboard flag where the dispatch passes it (else false),
// the UTF-8 flag where the dispatch takes it from the dialog (else the
// importer keeps its own), and the target.
struct ImporterCall {
  CStringW fileName;
  bool clipboard = false;
  bool passUtf8 = false;  // utf8 below replaces the importer's own choice
  bool utf8 = false;
  ImportTarget target = ImportTarget::kTransactions;
};

// An importer: constructs its importer object for the kind with the call's
// file name and clipboard flag, runs it (asking for its options) and answers
// its result.
using ImporterFunction = bool (*)(ContBase& kind, const ImporterCall& call);

// Sets the importer of an id; null takes it out. Answers the one set before.
ImporterFunction SetImporter(ImporterId id, ImporterFunction importer);
ImporterFunction GetImporter(ImporterId id);

// One line of the dispatch table.
struct ImportDispatchLine {
  ImporterId importer;
  bool passClipboard;  // the clipboard flag is passed on
  bool passUtf8;       // the dialog's UTF-8 flag is passed on
};

// The first line of the dispatch table that matches; null when none does.
const ImportDispatchLine* FindImportDispatch(bool doubleEntry, bool incomeExpense,
                                             ImportTarget target, int sourceCode);

// Why a filter run failed; each cause has a message of its own.
enum class ImportFilterFailure : int {
  kNone,
  kProgramMissing,     // the program file does not exist
  kProgramOutside,     // it leads (links and ".." followed) outside the external-tools folder
  kNotAProgram,        // it is not an executable program file
  kNotAllowed,         // not the program's own converter, and other programs are not allowed
  kOutputNotWritten,   // the temporary output file could not be prepared
  kClipboardUnusable,  // the clipboard could not be read or written
  kNotStarted,         // the program could not be started
  kTimedOut,           // it did not end within its waiting time and was stopped
  kCancelled,          // the user stopped it while it ran
  kOutputTooLarge,     // its output passed the largest output read
  kOutputUnreadable,   // its output could not be read
  kNoData,             // it ended without making any data available
  kProgramError,       // it reported an error line
};

// An import filter: an external program that converts the source first.
class IImportFilter {
 public:
  virtual ~IImportFilter() = default;
  // Reads the definition file; false when it is missing or unreadable.
  virtual bool Load(const CStringW& definitionPath) = 0;
  // The definition asks for an input file.
  virtual bool RequiresInputFile() const = 0;
  // The program writes its output to the clipboard ("useclipboard").
  virtual bool UsesClipboard() const = 0;
  // The temporary output is kept ("debug").
  virtual bool IsDebug() const = 0;
  // The definition's "outputtype".
  virtual CStringW GetOutputType() const = 0;
  // The program's path, named in the messages of a failed run.
  virtual CStringW GetProgramPath() const = 0;
  // Runs the program from input into output (empty with the clipboard) for
  // the open file: 0 success, 2 program not found, anything else a failure.
  virtual int Run(const QulCartella& file, const CStringW& inputFile, const CStringW& outputFile) = 0;
  // The error line the program left; empty when none.
  virtual CStringW GetErrorLine() const = 0;
  // Why the last Run failed; kNone after a success, or when the filter does
  // not tell (its result code alone then chooses the message).
  virtual ImportFilterFailure GetFailure() const { return ImportFilterFailure::kNone; }
};
using ImportFilterMaker = std::unique_ptr<IImportFilter> (*)();
// Sets the maker of import filters; null takes it out. Answers the one set
// before.
ImportFilterMaker SetImportFilterMaker(ImportFilterMaker maker);

// The import command on the kind; true when the importer reported success.
// False without an active data window, when the dialog is cancelled, when a
// filter fails and when no importer matches.
bool ImportData(ContBase& kind);

// The text-with-headers transaction import of the dispatch: builds an
// ImportaMovimenti, takes the UTF-8 flag and runs ImportTextWithHeaders with
// its options dialog.
bool ImportTransactionsText(ContBase& kind, const ImporterCall& call);

// The transaction imports from another accounting file and the cash-book
// take-over, each with its options dialog.
bool ImportDoubleEntryTransactions(ContBase& kind, const ImporterCall& call);
bool ImportIncomeExpenseTransactions(ContBase& kind, const ImporterCall& call);
bool ImportIncomeExpenseIntoDoubleEntry(ContBase& kind, const ImporterCall& call);
bool ImportCashBookTakeOver(ContBase& kind, const ImporterCall& call);
