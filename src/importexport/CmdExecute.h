#pragma once
// The command language: other programs drive the program with commands made
// of options "key=value" (on the command line "-key=value"), through the
// program's command line or the inter-process command socket. A command names
// a file, optionally a table, row and column, and an operation: open, save or
// close the file, recalculate, import or delete rows, export, or read a cell,
// a row, a table's description or a whole table as text.
//
// CmdExecute_param holds the parsed options and the outcome (result text,
// error code and error text); CCmdExecute runs one command against the
// document manager and the file kind's hooks (QulAction::ExecuteCommand).
//
// Outside paths: "log_file", the name of "file_saveas" and the output file of
// a table export must name a regular file or a new one (a folder, a FIFO or a
// device is refused); they are written through a temporary file renamed over
// the target, so a failed write leaves the old file whole.
//
// Errors: nothing throws. A failing command sets an error code and the error
// text ("004: COMMAND ERROR:File not found"); the result stays empty. A save
// of the book or a write of the output file that fails is error 17 naming
// the file; the messages of the operations (refused rows, why a save
// failed) go to the log file.
// Threads: the user-interface thread only; one command at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/ContCampoNomeValore.h"
#include "platform/sys/Installed.h"

class BDTabDati;
class DefStrutDatiExport;
class QulCartella;
class QulDataUnit;

// Error codes of the command language.
namespace CmdError {
inline constexpr int kNone = 0;
// Not raised any more: a missing parameter is error 10 naming it.
inline constexpr int kMissingParameter = 1;
inline constexpr int kFileNotFound = 4;
inline constexpr int kTableNotFound = 5;
inline constexpr int kColumnNotFound = 6;
inline constexpr int kRowNotFound = 7;
inline constexpr int kCompareColumnNotFound = 8;
inline constexpr int kCompareValueNotFound = 9;
// A bad date or number, a missing parameter, an over-long text, a text with a
// NUL character or a name that is not UTF-8, a refused path.
inline constexpr int kInvalidParameter = 10;
inline constexpr int kNotRecognised = 11;
inline constexpr int kImportFailed = 13;
inline constexpr int kLogNotWritten = 14;
// A command from another program asked to close a file with unsaved changes.
inline constexpr int kUnsavedChanges = 15;
// An import left out rows with a value their column refuses (the other rows
// went in; each refusal is in the messages with its row and column).
inline constexpr int kRowsRefused = 16;
// The book was not saved, or the command's output file was not written (a
// file another program holds, a folder that does not exist, no permission).
inline constexpr int kSaveFailed = 17;
// The file named exists but is no book the program opens (damaged, of
// another program, an older file that cannot be converted).
inline constexpr int kFileNotRead = 18;
// A command from another program would close the book, or free or
// rearrange its rows ("file_close", "deletelines", "import"), while a
// window of the program (a dialog, a message box, a menu, the preview) that
// was opened before it still runs: nothing was done; the text names the
// window. Sent again once the window is closed, the command runs.
inline constexpr int kBookInUse = 19;
// The money check after the command's changes named a difference (each is in
// the messages); the book was not saved.
inline constexpr int kMoneyCheckFailed = 20;
// At the end of calc_all or get_cell the book does not balance or has a row in error
// (a row posting one side, naming a code the book lacks, a rate not above
// zero): the text names the first finding with its difference, each one is
// in the messages. What the command did stands (a save was made).
inline constexpr int kBookInError = 21;
}  // namespace CmdError

class CmdExecute_param {
 public:
  CmdExecute_param();
  // For the grid's row import: that file and table, not silent.
  CmdExecute_param(QulCartella* file, QulDataUnit* unit);
  virtual ~CmdExecute_param();
  CmdExecute_param(const CmdExecute_param&) = default;
  CmdExecute_param& operator=(const CmdExecute_param&) = default;

  // The readers of command text (shell/CommandText.h, the one quoting
  // rule). Argument 1 is the program's path and is skipped; each further
  // non-empty argument that starts with "-" is an option, any other a file
  // name. False with error 10 when the text is refused: a quote not closed,
  // a key given twice, a key no command reads, an option without a key.
  bool ParseCommandLine(const ContCampo& arguments);
  bool ParseCommandString(const CStringWBase& text);
  // Sets an option as a value, never parsed: blanks, quotes and "key=" in
  // the value stay part of it. The key is lower-cased; call ReadKnownKeys
  // after the last one.
  void SetOption(const char16_t* key, const CStringWBase& value);
  void ReadKnownKeys();
  // The code and the error text "ccc: COMMAND ERROR:" + the code's message
  // with "@1" replaced by the text.
  void SetError(int code, const CStringW& text = CStringW());
  // The value of an option (the named values); empty when absent.
  CStringW GetValue(const char16_t* key) const;

  ContCampoNomeValore namedValues;
  QulCartella* document = nullptr;
  QulDataUnit* table = nullptr;
  CStringW rawText;
  CStringW cmd_file, cmd_table, cmd_view, cmd_column, cmd_row, cmd_pw, cmd_p1, cmd_p2, cmd_p3, log_file,
      cmd, cmd_op;
  CStringW mimeType;
  CStringW result;
  bool xmlNames = true;
  int errorCode = 0;
  CStringW errorText;
  bool silent = true;
  bool fromCommandLine = false;
  bool exit = false;
  bool insertWithUndo = true;
  bool handled = false;
  // The book is saved at the end of the command when it answers 0 or 16
  // (the command line's import and deletelines): after the answer is known,
  // so that nothing of a refused command is saved.
  bool saveWhenDone = false;
  // An import whose every row was refused brought nothing into the book:
  // its 16 then leaves the book as it was (nothing saved, nothing to undo).
  bool importedNoRows = false;
  // A save of the book by this command succeeded: a later error says so, so
  // that a script does not run the command again (and book its rows twice).
  bool bookSaved = false;
  // Set for commands of other programs (the command socket): "file_close"
  // keeps a file with unsaved changes open (error 15).
  bool fromPeer = false;
  // The command line's own process, which ends once the command has
  // answered (not the window program): the book it opened is closed without
  // freeing its rows (ListaCartelle::CloseDocumentEndingProcess).
  bool endsProcess = false;
  ContCampo files;
};

// The grid's rows import and other callers that need text rows read: what
// the import command does with its structure and table.
struct CmdImportOutcome {
  int rowsRead = 0;
};

// What the executor needs of the windows and of the table export, installed
// by the user interface and by the export drivers (Installed<ICmdExecuteHost>).
// The defaults work without a window: showing does nothing, and a table
// export is written by the table converters.
class ICmdExecuteHost {
 public:
  virtual ~ICmdExecuteHost() = default;
  // Brings the file's window forward (a new one when it has none).
  virtual void ShowDocument(QulCartella* file);
  // What holds the keyboard so that no book may be brought forward for
  // another program now (an editor with text the user has not confirmed:
  // bringing a window forward would commit it or take its keys); empty
  // when a book may be. Without a window nothing holds it.
  virtual CStringW KeyboardHolder();
  // The name of the book's table when a window shows it now (the user has
  // it in front); empty when none does. Without a window none does.
  virtual CStringW ShownTableName(const QulCartella* file, int tableId);
  // Opens the book of that name in the window as the user's own open does
  // (asking its password), once the answer of the command that handed it
  // over has gone. Without a window nothing is opened.
  virtual void OpenAskingLater(const CStringW& path);
  // The main window's texts and menus after the program language changed.
  virtual void RefreshLanguage();
  // The "export" of one table (format code, view id 0: the current one) into
  // the output file named by the options. True when written.
  virtual bool ExportTable(CmdExecute_param& params, BDTabDati* table, int viewId, int format);
};
template <>
ICmdExecuteHost& DefaultInstalled<ICmdExecuteHost>();

class CCmdExecute {
 public:
  CCmdExecute();
  virtual ~CCmdExecute();

  // Runs the command of the record; the outcome is in the record, a copy of
  // which becomes the last parameters.
  void Execute(CmdExecute_param& params);
  // "get_lasterror": code (0 as nothing), TAB, error text, TAB, raw text, TAB.
  void GetLastError(CmdExecute_param& params);
  void ExecuteFileCommand(CmdExecute_param& params);
  // The end of every command on a book: the last undo step's check, then
  // double entry over the whole book (MoneyInvariant), each finding in the
  // messages; calc_all and get_cell on a book in error answer error 21
  // unless they failed already.
  static void CheckBookAtCommandEnd(CmdExecute_param& params);
  // The answer of a command that raised an error message on the way (the
  // messages since the count given; their oldest is the last): groups in a
  // loop, whose totals cannot be computed, are no success. A command that
  // changes rows (import, deletelines) answers 20 (nothing is saved, the
  // change is taken back), any other 21 naming the first message.
  static void AnswerFromMessages(CmdExecute_param& params, size_t messagesBefore);
  void ExecuteTableQuery(CmdExecute_param& params);
  // The import routine of "import" (also the grid's Data > Import rows):
  // reads the structure's file, maps the header, completes and inserts the
  // rows into the record's table before "cmd_p2", then runs the money check
  // of an accounting book. False with error 13 when the file cannot be
  // read, with error 20 when the money check names a difference (rows that
  // leave the book out of balance among them, unless the structure says
  // the window shows them: then they are marked in error).
  bool ImportRows(CmdExecute_param& params, DefStrutDatiExport& structure);
  bool ImportRowsUnchecked(CmdExecute_param& params, DefStrutDatiExport& structure);
  // The raw text of the record run as a command: "[...]" unwrapped, a short
  // item read as values (ReadCommandItem), any other text parsed as a
  // command string; a text with a NUL character is error 10, a command that
  // nothing ran error 11 naming it, and an empty result takes the error text.
  void ExecuteDdeText(CmdExecute_param& params);

  const CmdExecute_param& GetLastParams() const { return *m_last; }

  // Resolution of "cmd_row": the row number (0 the header); -1 with the
  // error set (7 or 8).
  static int ResolveRow(CmdExecute_param& params, BDTabDati* table);
  // The column id of "cmd_column"; 0 with error 6.
  static int ResolveColumn(CmdExecute_param& params, BDTabDati* table);

 private:
  // The command is one of the language, names its file (set_language
  // aside), and a name from another program is a full path; false with the
  // error set (11, 10) when not, or when the text was refused when read.
  static bool CheckCommandNames(CmdExecute_param& params);
  // The gate every command passes before anything runs (CmdExecute.cpp
  // says what it checks); false with the error set when refused.
  bool AdmitCommand(CmdExecute_param& params);
  // The log of a command on a found book: false with the error set when it
  // names a book, a file of the command, or a name it cannot be written to.
  bool AdmitLog(CmdExecute_param& params);
  static void RefusePassword(CmdExecute_param& params);
  static void RefuseGroupsInALoop(CmdExecute_param& params);
  bool FindDocument(CmdExecute_param& params);
  static bool RefuseBringingForward(CmdExecute_param& params);
  void RunImport(CmdExecute_param& params);
  void RunDeleteLines(CmdExecute_param& params);
  void RunExport(CmdExecute_param& params);
  // The file kind's own commands, which read the command's values and mark
  // it handled through the action host.
  void RunKindCommand(CmdExecute_param& params);
  void RunSaveAs(CmdExecute_param& params);
  void RunFileInfo(CmdExecute_param& params);
  void WriteLogFile(CmdExecute_param& params);
  static void NoteBookSaved(CmdExecute_param& params);
  void CloseAfterCommand(CmdExecute_param& params);
  static void RefuseWhileInUse(CmdExecute_param& params);
  static void RefuseWhileRechecking(CmdExecute_param& params);
  static void RefuseWhileReportShown(CmdExecute_param& params);
  // Saves the record's book under the path with its pending totals brought
  // up to date first; false with error 17 naming the path when not saved.
  static bool SaveDocument(CmdExecute_param& params, const CStringW& path);

  std::unique_ptr<CmdExecute_param> m_last;
  // The messages dropped from the full list before the command began.
  size_t m_droppedBefore = 0;
  // The gate refused the log itself: it is not written.
  bool m_logRefused = false;
};

// A path a command writes: an existing regular file or a new name in an
// existing folder (a folder, a FIFO, a device or a socket is refused).
bool IsWritableCommandTarget(const CStringWBase& path);
// The error of a refused target: 10 when something that is not a regular
// file is there, 17 when the name cannot be made (no such folder).
int RefusedCommandTargetError(const CStringWBase& path);
// Whether the path names a character device or a pipe (/dev/null, a
// terminal, a FIFO), which a command's log is written into in place.
bool IsDeviceCommandTarget(const CStringWBase& path);
// Writes the bytes into the device or pipe at the path as it is (a pipe
// without a reader is not written); false when it cannot.
bool WriteInPlace(const CStringWBase& path, const std::string& bytes);
// A book's name with ".." in it, the folder resolved as the system resolves
// it (a link before ".." is followed first); any other name as it is.
CStringW SystemBookName(const CStringW& name);
// Writes the bytes to that path through a temporary file renamed over it;
// false when refused or not written (the old file is then whole), with why
// in reason when given (the program that holds the target, a full disk ...).
bool WriteCommandFile(const CStringWBase& path, const std::string& bytes, CStringW* reason = nullptr);
// Why a file a command writes is refused by the write door (a book another
// running program holds, another user's link ...); empty when the door
// takes the name.
CStringW WriteRefusalOf(const CStringWBase& path);
// The cause after the error's text: " (cause)"; nothing when empty.
void AppendErrorCause(CmdExecute_param& params, const CStringW& cause);

// A short item ("GETCELL;file;table;row;column;XML") read into the record:
// its fields are set as values (CmdExecute_param::SetOption), never parsed,
// so a blank, a quote or "key=value" in a file name stays part of the name.
// False, with nothing set, when the text does not begin as an item does (a
// word and ";"); true with error 11 naming it when the word is no item's
// name as written (blanks before it, another letter case), and with error
// 10 naming the form when a field it needs is missing or empty or there are
// more fields than its form has.
bool ReadCommandItem(const CStringWBase& text, CmdExecute_param& params);

// The items' table: the item, its command, the keys its fields after the
// file go to, its form.
struct CommandItemForm {
  const char16_t* name;
  const char16_t* command;
  std::vector<const char16_t*> keys;
  const char16_t* form;
};
std::vector<CommandItemForm> CommandItemForms();

// A parameter that must hold a whole number: digits only ("1,000", "1e2",
// "2x", "+5" and "" are not), read whole; values beyond the largest int
// become that. False when the text is not one.
bool ReadCommandNumber(const CStringWBase& text, int32_t& value);

// The parameters that must hold dates ("period_begin", "period_end"):
// the first given with a text that is not a date (yyyy-mm-dd or
// yyyymmdd), empty when all are valid.
CStringW FindInvalidDateParameter(const ContCampoNomeValore& values);

// The first option whose value names what the book, its table or the system
// does not have (a view, a VAT code or group, a sort column, a style sheet),
// is no format of get_table, or holds a letter of cmd_op its command does not
// have: the option as given and why; empty when there is none. Read once
// the book and its table are found (CmdExecuteOptions.cpp).
CStringW RefusedBookOptionValue(const CmdExecute_param& params);

// The program's command line (argument 1 the program's path) run as one
// command from the command line; answers the error code, the result (a
// query's answer) and the error text in the outputs. endsProcess: the
// process ends when this answers (CmdExecute_param::endsProcess).
int RunCommandLine(const ContCampo& arguments, CStringW& result, CStringW& errorText, bool endsProcess = false);
