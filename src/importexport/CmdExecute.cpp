#include "importexport/CmdExecute.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/MoneyInvariant.h"
#include "document/BDTabDati.h"
#include "document/ExportFormat.h"
#include "document/ListaCartelle.h"
#include "document/PassoUndo.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/SafeFileWriter.h"
#include "document/StoriaUndo.h"
#include "document/TableIds.h"
#include "foundation/FilePaths.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TestoRisorsa.h"
#include "foundation/TipoFileParsec.h"
#include "importexport/ImportaBase.h"
#include "platform/sys/FileWriteDoor.h"
#include "platform/sys/NestedLoops.h"
#include "platform/sys/OpenEditors.h"
#include "platform/sys/RegularFile.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "shell/AppGlobals.h"
#include "shell/CommandText.h"
#include "shell/LangMgr.h"
#include "shell/MsgMgr.h"
#include "shell/ReadLetterFlag.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"
#include "shell/UserDialogs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CStringW CmdText(const char16_t* text) { return CStringW(text); }

// The message of an error code; 0 when the code has none.
unsigned CmdErrorMessageId(int code) {
  switch (code) {
    case CmdError::kFileNotFound: return StringIds::kCmdFileNotFound;
    case CmdError::kTableNotFound: return StringIds::kCmdTableNotFound;
    case CmdError::kColumnNotFound: return StringIds::kCmdColumnNotFound;
    case CmdError::kRowNotFound: return StringIds::kCmdRowNotFound;
    case CmdError::kCompareColumnNotFound: return StringIds::kCmdCompareColumnNotFound;
    case CmdError::kCompareValueNotFound: return StringIds::kCmdCompareValueNotFound;
    case CmdError::kInvalidParameter: return StringIds::kCmdInvalidParameter;
    case CmdError::kUnsavedChanges: return StringIds::kCmdUnsavedChanges;
    case CmdError::kRowsRefused: return StringIds::kCmdRowsRefused;
    case CmdError::kSaveFailed: return StringIds::kCmdSaveFailed;
    case CmdError::kMissingParameter: return StringIds::kCmdMissingParameter;
    case CmdError::kNotRecognised: return StringIds::kCmdNotRecognised;
    case CmdError::kImportFailed: return StringIds::kCmdImportNotRead;
    case CmdError::kLogNotWritten: return StringIds::kCmdLogNotWritten;
    case CmdError::kFileNotRead: return StringIds::kCmdFileNotRead;
    case CmdError::kBookInUse: return StringIds::kCmdBookInUse;
    case CmdError::kMoneyCheckFailed: return StringIds::kCmdMoneyCheckFailed;
    case CmdError::kBookInError: return StringIds::kCmdBookInError;
    default: return 0;
  }
}

// While a silent command runs, no dialog may show: a protected file opened
// without "cmd_pw" is refused instead of asking for its password. The
// command's messages are its own (its log reads them): the user's messages
// are set aside, never emptied, and the messages window keeps them.
class CmdSilentScope {
 public:
  explicit CmdSilentScope(bool silent) : m_silent(silent) {
    if (!m_silent) return;
    MsgMgr* messages = GetMsgMgr();
    if (messages != nullptr) {
      m_setAside.emplace(messages);
      messages->SetSilent(true);
    }
    m_previousDialogs = SetUserDialogs(&GetUnattendedUserDialogs());
  }
  ~CmdSilentScope() { End(); }
  void End() {
    if (!m_silent) return;
    m_silent = false;
    SetUserDialogs(m_previousDialogs);
    if (MsgMgr* messages = GetMsgMgr()) messages->SetSilent(false);
    m_setAside.reset();
  }

 private:
  bool m_silent;
  IUserDialogs* m_previousDialogs = nullptr;
  std::optional<MsgMgr::SetAsideScope> m_setAside;
};

// A command on a book is one change: what it changed is taken back whole
// when it answers an error, so that the book in memory is what it was (the
// same cells, nothing in the undo list, not modified) and nothing of the
// refused work can reach a later save. Queries change nothing and take no
// snapshot, nor does a command refused before it runs. A command that
// writes only outside the book (a save to its file or another, a report)
// takes none either: a copy of the whole book would add a fifth to the
// memory of a large book for nothing to roll back. The test build checks
// that such a command, when it answers an error, left the book as it was.
// An export is not one of them: the archive's statements may write their
// settings into the book, which a refused archive takes back.
class CommandChange {
 public:
  void Begin(CmdExecute_param& params) {
    QulCartella* file = params.document;
    if (file == nullptr || params.handled || !ChangesTheBook(params.cmd)) return;
    m_file = file;
    m_wasModified = file->IsModified();
    m_newestBefore = file->GetUndoHistory().GetUndoStep(0);
    // The properties, the windows' places and the views' state are written
    // into the settings first, as a save does before it writes (a save the
    // command makes and that is refused has then nothing of its own to
    // leave behind): the snapshot and the digest are taken after.
    file->PrepareSave();
    if (!WritesOnlyOutsideTheBook(params.cmd)) m_snapshot = file->MakeFileSnapshot();
#if defined(QUILLO_TEST_BUILD)
    m_digest = file->ContentDigest();
#endif
  }

  // Rolls the change back unless the command answered 0 or its answer says
  // that its work stands: rows refused by an import whose other rows went
  // in (16), a book in error named by calc_all or get_cell (21), and any
  // answer after a save of the book went through (the book on disk holds
  // the work).
  void End(CmdExecute_param& params) {
    if (m_file == nullptr || params.document != m_file) return;
    const int code = params.errorCode;
    if (code == 0 || (code == CmdError::kRowsRefused && !params.importedNoRows) || code == CmdError::kBookInError ||
        params.bookSaved) {
      return;
    }
    if (m_snapshot != nullptr) m_file->RollBackTo(*m_snapshot, m_newestBefore, m_wasModified);
    [[maybe_unused]] QulCartella* const rolledBack = m_file;
    m_file = nullptr;  // taken back once
#if defined(QUILLO_TEST_BUILD)
    if (!(rolledBack->ContentDigest() == m_digest) || (!m_wasModified && rolledBack->IsModified())) {
      std::fprintf(stderr, "A refused command changed the book: %s (%s)\n", params.cmd.ToStdUtf8().c_str(),
                   params.errorText.ToStdUtf8().c_str());
      std::abort();
    }
#endif
  }

 private:
  static bool ChangesTheBook(const CStringW& cmd) {
    for (const char16_t* query : {u"get_cell", u"get_line", u"get_tableinfo", u"get_table", u"fileinfo", u"file_open",
                                  u"file_show", u"file_close", u"set_language"}) {
      if (cmd == query) return false;
    }
    return true;
  }

  static bool WritesOnlyOutsideTheBook(const CStringW& cmd) {
    for (const char16_t* writer : {u"file_save", u"file_saveas", u"acc_accountcard", u"acc_balanceperiod",
                                   u"acc_vatreport", u"acc_externalreport"}) {
      if (cmd == writer) return true;
    }
    return false;
  }

  QulCartella* m_file = nullptr;
  std::unique_ptr<PassoUndo> m_snapshot;
  const PassoUndo* m_newestBefore = nullptr;
  bool m_wasModified = false;
#if defined(QUILLO_TEST_BUILD)
  CStringW m_digest;
#endif
};

// A command that changed no cell leaves the book's mark as it was: a saved
// book stays unmarked, so that a script's file_close closes it, the window
// asks nothing and the command line writes nothing. A recheck writes every
// figure again and is compared cell by cell; the other commands that may
// mark the book without a change of its data (the file's information, the
// accounting reports, which fill tables the program makes itself, an import
// of a text without rows) changed nothing when they left no undo step.
class UnchangedKeepsItsMark {
 public:
  void Begin(const CmdExecute_param& params) {
    QulCartella* file = params.document;
    if (file == nullptr || params.handled || params.errorCode != 0 || file->IsModified()) return;
    const CStringW& cmd = params.cmd;
    // calc_all keeps its mark itself (RecheckAllKeepingUnchanged).
    const bool recheck = cmd == u"calc_simple";
    if (!recheck && !(cmd == u"fileinfo" || cmd == u"import" || cmd == u"acc_balanceperiod" ||
                      cmd == u"acc_accountcard" || cmd == u"acc_vatreport" || cmd == u"acc_externalreport")) {
      return;
    }
    m_file = file;
    m_newest = file->GetUndoHistory().GetUndoStep(0);
    m_steps = file->GetUndoHistory().GetUndoCount();
    if (recheck) m_cells = file->CellsDigest();
  }
  void End(const CmdExecute_param& params) {
    if (m_file == nullptr || params.document != m_file || !m_file->IsModified()) return;
    const StoriaUndo& undo = m_file->GetUndoHistory();
    if (undo.GetUndoCount() != m_steps || undo.GetUndoStep(0) != m_newest) return;
    if (m_cells.HasText() && !(m_file->CellsDigest() == m_cells)) return;
    m_file->SetModified(false);
  }

 private:
  QulCartella* m_file = nullptr;
  const PassoUndo* m_newest = nullptr;
  size_t m_steps = 0;
  CStringW m_cells;
};

// The group of the table whose Gr leads back to it through the groups
// above (the accounts' groups in a loop): their totals cannot be computed.
// Empty when the groups end at the top. Each group is walked once.
CStringW GroupInALoop(const BDTabDati* table) {
  if (table == nullptr) return CStringW();
  std::map<std::u16string, std::u16string> above;
  const RigaList& rows = table->GetRows();
  for (int32_t row = 0; row < rows.GetCount(); ++row) {
    const Riga* record = rows.GetAt(row);
    if (record == nullptr) continue;
    const std::u16string_view group = record->GetFieldView(acc::account::kGroup);
    if (!group.empty()) above.emplace(std::u16string(group), std::u16string(record->GetFieldView(acc::account::kGr)));
  }
  // 1: on the walk now; 2: ends at the top.
  std::map<std::u16string, int> state;
  for (const auto& [start, gr] : above) {
    std::vector<std::u16string> walk;
    std::u16string at = start;
    while (true) {
      const auto seen = state.find(at);
      if (seen != state.end() && seen->second == 1) return CStringW(at.c_str());
      if (seen != state.end()) break;
      const auto next = above.find(at);
      if (next == above.end()) break;
      state[at] = 1;
      walk.push_back(at);
      at = next->second;
    }
    for (const std::u16string& code : walk) state[code] = 2;
  }
  return CStringW();
}

}  // namespace

// --- Outside paths ---

// A path the command writes: an existing regular file or a new name whose
// folder exists. Folders, FIFOs, devices and sockets are refused.
bool IsWritableCommandTarget(const CStringWBase& path) {
  if (path.IsEmpty()) return false;
  const std::string name = CStringW(path).ToStdUtf8();
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0) return S_ISREG(info.st_mode);
  if (errno != ENOENT) return false;
  std::string folder = std::filesystem::path(name).parent_path().string();
  if (folder.empty()) folder = ".";
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int RefusedCommandTargetError(const CStringWBase& path) {
  return FileExists(path) ? CmdError::kInvalidParameter : CmdError::kSaveFailed;
}

bool IsDeviceCommandTarget(const CStringWBase& path) {
  return sys::IsStreamTarget(CStringW(path).ToStdUtf8());
}

// The write door's one exception to its refusals.
bool WriteInPlace(const CStringWBase& path, const std::string& bytes) {
  return sys::WriteToStream(CStringW(path).ToStdUtf8(), bytes);
}

// Writes the bytes to the path through a temporary file renamed over it.
bool WriteCommandFile(const CStringWBase& path, const std::string& bytes, CStringW* reason) {
  if (!IsWritableCommandTarget(path)) return false;
  SafeFileWriter writer(path);
  TipoFileParsec* file = writer.Begin();
  bool done = false;
  if (file != nullptr) {
    const bool written = bytes.empty() || file->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    done = writer.FinishWriting(written) && writer.Commit();
  }
  if (!done && reason != nullptr) *reason = writer.GetFailureReason();
  return done;
}

CStringW WriteRefusalOf(const CStringWBase& path) {
  if (path.IsEmpty()) return CStringW();
  return CStringW::FromStdUtf8(sys::DescribeWriteRefusal(sys::CheckWriteTarget(CStringW(path).ToStdUtf8())));
}

void AppendErrorCause(CmdExecute_param& params, const CStringW& cause) {
  if (cause.IsEmpty()) return;
  params.errorText.Append(CmdText(u" ("));
  params.errorText.Append(cause);
  params.errorText.Append(CmdText(u")"));
}

CStringW SystemBookName(const CStringW& name) {
  const std::filesystem::path path(name.ToStdUtf8());
  bool dotDot = false;
  for (const std::filesystem::path& part : path) dotDot = dotDot || part == "..";
  if (!dotDot || !path.has_filename() || path.filename() == "..") return name;
  // The folder as the system finds it: "lnk/.." is the folder above the
  // link's target, not the folder the link lies in.
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error).parent_path(), error);
  if (error || folder.empty()) return name;
  return CStringW::FromStdUtf8((folder / path.filename()).string());
}

// --- The host's defaults ---

void ICmdExecuteHost::ShowDocument(QulCartella*) {}
CStringW ICmdExecuteHost::KeyboardHolder() { return CStringW(); }
CStringW ICmdExecuteHost::ShownTableName(const QulCartella*, int) { return CStringW(); }
void ICmdExecuteHost::OpenAskingLater(const CStringW&) {}
void ICmdExecuteHost::RefreshLanguage() {}

template <>
ICmdExecuteHost& DefaultInstalled<ICmdExecuteHost>() {
  static ICmdExecuteHost host;
  return host;
}

// --- Parameters ---

CmdExecute_param::CmdExecute_param() = default;

CmdExecute_param::CmdExecute_param(QulCartella* file, QulDataUnit* unit)
    : document(file), table(unit), silent(false) {}

CmdExecute_param::~CmdExecute_param() = default;

namespace {

// The options read into the record: each key once and known, each value
// whole. False with error 10 naming the first option refused; the others
// are still read (the log file of a refused command is written).
bool TakeCommandOptions(CmdExecute_param& params, const std::vector<CommandOption>& options) {
  bool taken = true;
  for (const CommandOption& option : options) {
    CStringW why;
    CStringW earlier;
    if (option.key.IsEmpty()) {
      why = ShowCommandOption(CStringW(), option.value) + CStringW(u" (an option without a key)");
    } else if (!IsCommandKey(option.key)) {
      why = option.key + CStringW(u" (no command reads this option)");
    } else if (params.namedValues.TryGetValue(option.key, earlier)) {
      why = option.key + CStringW(u" (given twice)");
    } else {
      params.namedValues.SetValue(option.key, option.value);
      continue;
    }
    if (taken) params.SetError(CmdError::kInvalidParameter, why);
    taken = false;
  }
  params.ReadKnownKeys();
  return taken;
}

}  // namespace

bool CmdExecute_param::ParseCommandLine(const ContCampo& arguments) {
  files.Empty();
  std::vector<CommandOption> options;
  int file = 1;
  for (int position = arguments.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = arguments.NextEntry(position)) {
    if (arguments.GetEntryKey(position) == 1) continue;  // the program's path
    CStringW value;
    arguments.ExtractValue(position, value);
    if (value.IsEmpty()) continue;
    CommandOption option;
    if (ReadCommandArgument(value, option)) {
      options.push_back(option);
    } else if (!(value == u"-")) {
      files.SetField(file++, value);
    }
  }
  return TakeCommandOptions(*this, options);
}

bool CmdExecute_param::ParseCommandString(const CStringWBase& text) {
  std::vector<CommandOption> options;
  CStringW problem;
  if (!ReadCommandString(text, options, problem)) {
    SetError(CmdError::kInvalidParameter, problem);
    ReadKnownKeys();
    return false;
  }
  return TakeCommandOptions(*this, options);
}

void CmdExecute_param::SetOption(const char16_t* key, const CStringWBase& value) {
  std::u16string name(key);
  for (char16_t& unit : name) unit = CharLowerW(unit);
  namedValues.SetValue(CStringW(name.c_str()), CStringW(value));
}

CStringW CmdExecute_param::GetValue(const char16_t* key) const {
  CStringW value;
  namedValues.TryGetValue(CStringW(key), value);
  return value;
}

void CmdExecute_param::ReadKnownKeys() {
  cmd_file = GetValue(u"cmd_file");
  cmd_table = GetValue(u"cmd_table");
  cmd_view = GetValue(u"cmd_view");
  cmd_column = GetValue(u"cmd_column");
  cmd_row = GetValue(u"cmd_row");
  cmd_pw = GetValue(u"cmd_pw");
  cmd_p1 = GetValue(u"cmd_p1");
  cmd_p2 = GetValue(u"cmd_p2");
  cmd_p3 = GetValue(u"cmd_p3");
  log_file = GetValue(u"log_file");
  cmd = GetValue(u"cmd");
  cmd_op = GetValue(u"cmd_op");
  if (GetValue(u"cmd_exit") == u"1") exit = true;
  ReadLetterFlag(GetValue(u"cmd_names"), u'A', xmlNames);
}

void CmdExecute_param::SetError(int code, const CStringW& text) {
  errorCode = code;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", code);
  CStringW out = CStringW::FromStdUtf8(digits);
  out.Append(CmdText(u": "));
  out.Append(GetResString(StringIds::kCmdErrorPrefix));
  if (const unsigned id = CmdErrorMessageId(code); id != 0) {
    // "@1" is the text; without one, the message ends before ": @1".
    std::u16string units(GetResString(id).View());
    const size_t at = units.find(u"@1");
    if (at != std::u16string::npos && text.HasText()) {
      units.replace(at, 2, text.View());
    } else if (at != std::u16string::npos) {
      const size_t from = at >= 2 && units.compare(at - 2, 2, u": ") == 0 ? at - 2 : at;
      units.erase(from, at + 2 - from);
    }
    out.Append(CStringW(units.c_str()));
  }
  errorText = out;
}

// --- Dates given as parameters ---

CStringW FindInvalidDateParameter(const ContCampoNomeValore& values) {
  // The keys given are gone through (not looked up: the options a command
  // reads are the ones its own code asks for).
  const ContCampo& names = values.Names();
  for (const char16_t* key : {u"period_begin", u"period_end"}) {
    for (int position = names.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
         position = names.NextEntry(position)) {
      CStringW name, value;
      names.ExtractValue(position, name);
      if (!(name == key)) continue;
      values.Values().GetField(names.GetEntryKey(position), value);
      if (value.HasText() && !IsCommandDateText(value)) return name;
    }
  }
  return CStringW();
}

namespace {

// A date parameter (yyyy-mm-dd or yyyymmdd, checked before) as its eight
// digits, which compare as the dates do.
std::u16string CommandDateDigits(const CStringW& date) {
  std::u16string digits;
  for (const char16_t unit : date.View()) {
    if (unit >= u'0' && unit <= u'9') digits.push_back(unit);
  }
  return digits;
}

}  // namespace

namespace {

// The options whose values have a form of their own, checked before anything
// runs: a value the command would read otherwise (an unknown letter left
// out, "abc" read as 0, a period's begin without its end taken as the whole
// period) would make it answer 0 for work it was not asked to do.
struct CommandLetters {
  const char16_t* key;
  const char16_t* letters;
};
constexpr CommandLetters kCommandLetters[] = {
    {u"export_include", u"ABCDEFGHILMNOP"}, {u"vat_op", u"ABCDEFGH"},      {u"export_op_html", u"ABCDEFGH"},
    {u"export_op_excel", u"ABCD"},          {u"export_op_xml", u"ABC"},     {u"export_op_txt", u"AB"},
    {u"cmd_names", u"A"},
};

// The letters of "cmd_op" of each command that reads it (key: the command).
constexpr CommandLetters kCommandOpLetters[] = {
    {u"fileinfo", u"A"}, {u"get_cell", u"A"},        {u"get_line", u"A"},
    {u"import", u"A"},   {u"acc_accountcard", u"ABC"}, {u"acc_externalreport", u"ABCDE"},
};

// The value's first letter that is not among the letters (either case).
bool HasOtherLetter(const CStringW& value, std::u16string_view letters) {
  for (const char16_t unit : value.View()) {
    const char16_t upper = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
    if (letters.find(upper) == std::u16string_view::npos) return true;
  }
  return false;
}

CStringW LettersRefused(const char16_t* key, const CStringW& value, const char16_t* letters) {
  return ShowCommandOption(CStringW(key), value) + CStringW(u" (letters among ") + CStringW(letters) +
         CStringW(u", upper case to put in, lower case to leave out)");
}

CStringW RefusedOptionValue(const CmdExecute_param& params) {
  for (const CommandLetters& option : kCommandLetters) {
    const CStringW value = params.GetValue(option.key);
    if (HasOtherLetter(value, option.letters)) return LettersRefused(option.key, value, option.letters);
  }
  for (const CommandLetters& option : kCommandOpLetters) {
    if (!(params.cmd == option.key)) continue;
    const CStringW value = params.GetValue(u"cmd_op");
    if (HasOtherLetter(value, option.letters)) return LettersRefused(u"cmd_op", value, option.letters);
  }
  // "1" runs the command without a window and "0" with it; any other value
  // would start the window for a command the caller meant to run without.
  CStringW exit;
  if (params.namedValues.TryGetValue(CStringW(u"cmd_exit"), exit) && !(exit == u"1") && !(exit == u"0")) {
    return ShowCommandOption(CStringW(u"cmd_exit"), exit) + CStringW(u" (1: without a window, 0: with it)");
  }
  // The formats of a table's text.
  if (params.cmd == u"get_table" && params.cmd_p2.HasText() && ParseExportFormat(params.cmd_p2) == ExportFormat::kNone) {
    return ShowCommandOption(CStringW(u"cmd_p2"), params.cmd_p2) + CStringW(u" (excel, html, xml, pdf, txt)");
  }
  for (const char16_t* key : {u"export_include_ma", u"export_include_mv", u"export_include_mm"}) {
    const CStringW value = params.GetValue(key);
    int32_t number = 0;
    if (value.HasText() && !ReadCommandNumber(value, number)) {
      return ShowCommandOption(CStringW(key), value) + CStringW(u" (a whole number from 0)");
    }
  }
  CStringW all;
  if (params.namedValues.TryGetValue(CStringW(u"period_all"), all) && !(all == u"1")) {
    return ShowCommandOption(CStringW(u"period_all"), all) + CStringW(u" (1: the whole period)");
  }
  CStringW begin, end;
  const bool hasBegin = params.namedValues.TryGetValue(CStringW(u"period_begin"), begin);
  const bool hasEnd = params.namedValues.TryGetValue(CStringW(u"period_end"), end);
  // An empty date is no date: the period it begins or ends is not the one
  // the command would take (the whole period).
  if (hasBegin && begin.IsEmpty()) return ShowCommandOption(CStringW(u"period_begin"), begin) + CStringW(u" (a date: yyyy-mm-dd or yyyymmdd)");
  if (hasEnd && end.IsEmpty()) return ShowCommandOption(CStringW(u"period_end"), end) + CStringW(u" (a date: yyyy-mm-dd or yyyymmdd)");
  if (hasBegin && !hasEnd) return ShowCommandOption(CStringW(u"period_begin"), begin) + CStringW(u" (a period's begin without its end)");
  if (hasEnd && !hasBegin) return ShowCommandOption(CStringW(u"period_end"), end) + CStringW(u" (a period's end without its begin)");
  return CStringW();
}

}  // namespace

// --- The executor ---

CCmdExecute::CCmdExecute() : m_last(std::make_unique<CmdExecute_param>()) {}

CCmdExecute::~CCmdExecute() = default;

void CCmdExecute::GetLastError(CmdExecute_param& params) {
  if (!(params.cmd == u"get_lasterror")) return;
  CStringW out;
  if (m_last->errorCode != 0) out = CStringW::FromStdUtf8(std::to_string(m_last->errorCode));
  out.Append(CmdText(u"\t"));
  out.Append(m_last->errorText);
  out.Append(CmdText(u"\t"));
  out.Append(m_last->rawText);
  out.Append(CmdText(u"\t"));
  params.result = out;
  params.handled = true;
}

// Another program's show, and its open without "noshow", bring a book
// forward: the window of the book is activated and takes the keyboard,
// which would commit the cell the user is typing in (or take the keys from
// its list), in that book or any other. While the user's text is not
// confirmed the command is refused before anything is opened or shown,
// naming the editor; the user's own Enter or Escape decides.
bool CCmdExecute::RefuseBringingForward(CmdExecute_param& params) {
  if (!params.fromPeer) return false;
  const bool bringsForward = params.cmd == u"file_show" || (params.cmd == u"file_open" && !(params.cmd_p1 == u"noshow"));
  if (!bringsForward) return false;
  const CStringW holder = Installed<ICmdExecuteHost>::Get().KeyboardHolder();
  if (holder.IsEmpty()) return false;
  params.handled = true;
  params.SetError(CmdError::kBookInUse, holder);
  return true;
}

// The book is there: what was refused is the password given, or the one not
// given.
void CCmdExecute::RefusePassword(CmdExecute_param& params) {
  params.SetError(CmdError::kInvalidParameter,
                  params.cmd_pw.HasText() ? CmdText(u"cmd_pw (not the book's password)")
                                          : CmdText(u"cmd_pw (the book has a password: it is given with cmd_pw)"));
}

bool CCmdExecute::FindDocument(CmdExecute_param& params) {
  ListaCartelle* documents = GetListaCartelle();
  if (documents == nullptr) {
    params.SetError(CmdError::kFileNotFound, params.cmd_file);
    return false;
  }
  // A name of which no full path can be made names no file: said as such,
  // not as a file that is missing.
  if (GetFullPath(params.cmd_file).IsEmpty()) {
    params.SetError(CmdError::kInvalidParameter,
                    CmdText(u"cmd_file (its full path would be longer than 519 characters, or the working folder's "
                            u"name is not UTF-8)"));
    if (params.cmd == u"file_open") params.handled = true;
    return false;
  }
  if (RefuseBringingForward(params)) return false;
  ICmdExecuteHost& host = Installed<ICmdExecuteHost>::Get();
  const bool isOpen = params.cmd == u"file_open";
  const bool noShow = params.cmd_p1 == u"noshow";
  // The one open file of exactly that name (or the same file by device and
  // inode); a name that is only a part of an open file's path finds none.
  QulCartella* found = documents->FindOpenFile(params.cmd_file);
  // A book open in the window answers a command only with its password, as
  // the command line's open of it asks for it: another program reads and
  // changes nothing of a protected book because the user opened it. The
  // desktop's open of a file (not silent) brings the user's own book forward.
  if (found != nullptr && params.silent && !found->GetProperties().MatchesPassword(params.cmd_pw)) {
    params.handled = true;
    RefusePassword(params);
    return false;
  }
  // Only an open brings its book forward ("file_show" does it itself): any
  // other command of another program leaves the active window, the focus
  // and the cursor as the user left them, and never commits the cell the
  // user is typing in.
  const bool show = params.fromPeer ? isOpen && !noShow : !noShow;
  if (found != nullptr && show) host.ShowDocument(found);
  // Opening a file that is already open has done what was asked.
  if (found != nullptr && isOpen) params.handled = true;
  bool passwordRefused = false;
  bool handedOverAsking = false;
  CStringW notAsked;
  if (found == nullptr && (isOpen || params.fromCommandLine) && documents->IsOpening(params.cmd_file)) {
    // An open of the same file is waiting on its question (the user's
    // password box for a protected book, the newer program's warning): no
    // second open of it runs inside it (the open of another book does). The
    // book asked for is sound; the program is in use, named by the window
    // that waits.
    CStringW name = ListaCartelle::InUseName();
    if (name.IsEmpty()) name = CStringW(sys::ShownWindowName().c_str());
    if (name.IsEmpty()) name = params.cmd_file;
    params.handled = true;
    params.SetError(CmdError::kBookInUse, name);
    return false;
  }
  if (found == nullptr && (isOpen || params.fromCommandLine)) {
    const std::string path = GetFullPath(params.cmd_file).ToStdUtf8();
    // Only regular files are opened: a folder or a FIFO named as a file is
    // not a document (and a FIFO must not hang the program).
    if (path.empty() || sys::IsRegularFile(path)) {
      bool alreadyOpen = false;
      MsgMgr* messages = GetMsgMgr();
      const size_t before = messages != nullptr ? messages->GetCount() : 0;
      // Another program's open asks no one at the screen: a question it
      // would need answered is its answer instead, at once.
      std::optional<OpenWithoutAsking> askingNobody;
      if (params.fromPeer) askingNobody.emplace();
      found = documents->OpenFileEx(params.cmd_file, params.cmd_pw, alreadyOpen, true, !params.silent, true, true);
      if (askingNobody) notAsked = askingNobody->NotAsked();
      // A book handed over to be shown (the desktop's double-click,
      // --ipc-open) whose open asks a question opens in the window as the
      // user's own open does, asking it, once the answer has gone and
      // nothing else has the keyboard; the open refused now leaves nothing
      // in the messages window.
      handedOverAsking = found == nullptr && notAsked.HasText() && !params.silent;
      if (handedOverAsking) host.OpenAskingLater(GetFullPath(params.cmd_file));
      if (found == nullptr && messages != nullptr) {
        // A book whose password was not given (or not right) was found and
        // read: it stays "not found" for the command, as callers know it.
        const CStringW wrong = GetResString(StringIds::kMsgInvalidPassword);
        const CStringW tooMany = GetResString(StringIds::kMsgTooManyAttempts);
        std::vector<const TipoMessaggio*> said;
        for (size_t n = 0; n + before < messages->GetCount(); ++n) {
          const TipoMessaggio* message = messages->GetMessage(n);
          said.push_back(message);
          if (message != nullptr && (message->GetText() == wrong || message->GetText() == tooMany)) {
            passwordRefused = true;
          }
        }
        // The open the window makes afterwards says its own.
        if (handedOverAsking && !said.empty()) {
          messages->RemoveMessagesIf([&](const TipoMessaggio& message) {
            return std::find(said.begin(), said.end(), &message) != said.end();
          });
        }
      }
    } else if (!params.silent) {
      GetMsgMgr()->AddMsgIdItemOnly(params.cmd_file, StringIds::kMsgFileNotFound);
    }
    if (isOpen) params.handled = true;
    if (found != nullptr && (params.fromPeer ? show : !params.exit || (isOpen && !noShow))) host.ShowDocument(found);
  }
  params.document = found;
  if (found == nullptr) {
    // A file that is there but could not be opened (damaged, not a book, a
    // refused older file) is no missing file: it is named with the open's
    // message.
    const std::string path = GetFullPath(params.cmd_file).ToStdUtf8();
    if (passwordRefused) {
      RefusePassword(params);
      return false;
    }
    if (notAsked.HasText()) {
      // The book is sound; its open waits for an answer that only the
      // user at the screen can give.
      params.SetError(CmdError::kBookInUse, notAsked);
      return false;
    }
    if ((isOpen || params.fromCommandLine) && !path.empty() && sys::IsRegularFile(path)) {
      params.SetError(CmdError::kFileNotRead, params.cmd_file);
      return false;
    }
    params.SetError(CmdError::kFileNotFound, params.cmd_file);
    return false;
  }
  return true;
}

// The one gate of every command text, whatever brought it (the command line,
// another program's command string or item, the desktop's open): what the
// command names and gives is checked here before anything runs, in this
// order: the command and its options' values, its dates and period, the book
// and its password (an open book too), its table, the log (writable, and not
// the book, another open book or a file the command reads or writes), the
// values that name what the book has, and a book in use. False with the
// error set when the command is refused; the book, when found, is marked
// handled so that nothing of it runs.
bool CCmdExecute::AdmitCommand(CmdExecute_param& params) {
  if (!CheckCommandNames(params)) return false;
  if (const CStringW bad = FindInvalidDateParameter(params.namedValues); bad.HasText()) {
    params.SetError(CmdError::kInvalidParameter, bad);
    return false;
  }
  if (const CStringW refused = RefusedOptionValue(params); refused.HasText()) {
    params.SetError(CmdError::kInvalidParameter, refused);
    return false;
  }
  // A period that ends before it begins holds no day: no report of it is
  // made, and the command says so.
  const CStringW begin = params.GetValue(u"period_begin");
  const CStringW end = params.GetValue(u"period_end");
  if (begin.HasText() && end.HasText() && CommandDateDigits(end) < CommandDateDigits(begin)) {
    params.SetError(CmdError::kInvalidParameter, ShowCommandOption(CmdText(u"period_end"), end) +
                                                     CmdText(u" (before ") +
                                                     ShowCommandOption(CmdText(u"period_begin"), begin) +
                                                     CmdText(u")"));
    return false;
  }
  if (params.cmd == u"set_language" && params.cmd_file.IsEmpty()) return true;
  params.cmd_file = SystemBookName(params.cmd_file);
  if (!FindDocument(params)) return false;
  if (params.document != nullptr && params.cmd_table.HasText()) {
    params.table = params.xmlNames ? params.document->FindUnitByXmlName(params.cmd_table, true)
                                   : params.document->FindUnitByName(params.cmd_table, false);
    if (params.table == nullptr) {
      params.handled = true;
      params.SetError(CmdError::kTableNotFound, params.cmd_table);
      return false;
    }
  }
  if (params.document != nullptr && params.log_file.HasText() && params.errorCode == 0 && !AdmitLog(params)) {
    return false;
  }
  if (params.document != nullptr && !params.handled) {
    if (const CStringW refused = RefusedBookOptionValue(params); refused.HasText()) {
      params.handled = true;
      params.SetError(CmdError::kInvalidParameter, refused);
      return false;
    }
  }
  RefuseWhileRechecking(params);
  RefuseWhileInUse(params);
  RefuseWhileReportShown(params);
  RefuseGroupsInALoop(params);
  return params.errorCode == 0;
}

// A book whose groups run in a loop has totals the program cannot compute:
// a query of its figures or an export would answer empty totals as done,
// and a save would write the book in that state. They answer 21 naming the
// loop, and nothing is read or written; a recheck says the same when it
// has run, and a change of the rows (import, deletelines) may mend it.
void CCmdExecute::RefuseGroupsInALoop(CmdExecute_param& params) {
  if (params.document == nullptr || params.handled || params.errorCode != 0) return;
  const CStringW& cmd = params.cmd;
  if (!(cmd == u"get_cell" || cmd == u"get_line" || cmd == u"get_table" || cmd == u"file_save" ||
        cmd == u"file_saveas" || cmd == u"export")) {
    return;
  }
  const auto* kind = dynamic_cast<const ContBase*>(params.document->GetAction());
  if (kind == nullptr) return;
  for (const BDTabDati* table : {kind->GetAccounts(), kind->GetCategories()}) {
    const CStringW group = GroupInALoop(table);
    if (group.IsEmpty()) continue;
    params.handled = true;
    params.SetError(CmdError::kBookInError, GetResString(StringIds::kMsgInfiniteLoop) + CmdText(u" (") +
                                                table->GetXmlName() + CmdText(u", group ") + group +
                                                CmdText(u")"));
    return;
  }
}

namespace {

// The options of the command that name a file (IsCommandFileOption), each
// with its value, those given empty left out.
std::vector<std::pair<CStringW, CStringW>> CommandFileOptions(const CmdExecute_param& params) {
  std::vector<std::pair<CStringW, CStringW>> options;
  const ContCampo& names = params.namedValues.Names();
  for (int position = names.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = names.NextEntry(position)) {
    CStringW key, value;
    names.ExtractValue(position, key);
    params.namedValues.Values().GetField(names.GetEntryKey(position), value);
    if (value.IsEmpty() || !IsCommandFileOption(params.cmd, key)) continue;
    options.emplace_back(key, value);
  }
  return options;
}

// Whether two names are one file: the same path once resolved as the system
// resolves it, or the same file (a link, another path to it).
bool SameCommandFile(const CStringW& first, const CStringW& second) {
  std::error_code error;
  const std::filesystem::path a = std::filesystem::weakly_canonical(std::filesystem::absolute(first.ToStdUtf8(), error), error);
  if (error) return false;
  const std::filesystem::path b = std::filesystem::weakly_canonical(std::filesystem::absolute(second.ToStdUtf8(), error), error);
  if (error) return false;
  if (a == b) return true;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

// The log is written when the command has answered: a log that cannot be
// written then would come after the work was kept. So it is checked here,
// before anything runs: a log named as the book or another open book is an
// output that is a book (17); one named as a file the command reads or
// writes (the import's text, the export's output, the new name of a save, a
// style sheet, a report file) would be written over it or overwrite it (10);
// a name the log cannot take (no such folder, a folder, a name the write
// door refuses) is the log not written (14). A device or a pipe is written in
// place.
bool CCmdExecute::AdmitLog(CmdExecute_param& params) {
  const CStringW log = params.document->MakeAbsolutePath(params.log_file);
  if (ListaCartelle* documents = GetListaCartelle(); documents != nullptr && documents->FindOpenFile(log) != nullptr) {
    params.handled = true;
    params.SetError(CmdError::kSaveFailed, log + CmdText(u" (log_file names an open book; nothing was run)"));
    return false;
  }
  for (const auto& [key, value] : CommandFileOptions(params)) {
    if (key == u"log_file" || key == u"cmd_file") continue;
    if (!SameCommandFile(log, params.document->MakeAbsolutePath(value))) continue;
    params.handled = true;
    params.SetError(CmdError::kInvalidParameter, ShowCommandOption(CmdText(u"log_file"), params.log_file) +
                                                     CmdText(u" (the command's own file; nothing was run)"));
    m_logRefused = true;
    return false;
  }
  if (IsDeviceCommandTarget(log)) return true;
  const CStringW cause = WriteRefusalOf(log);
  if (IsWritableCommandTarget(log) && cause.IsEmpty()) return true;
  params.handled = true;
  params.SetError(CmdError::kLogNotWritten, log);
  AppendErrorCause(params, cause.HasText() ? cause : CmdText(u"nothing was run"));
  m_logRefused = true;
  return false;
}

void CCmdExecute::Execute(CmdExecute_param& params) {
  if (params.cmd == u"get_lasterror") {
    GetLastError(params);
    return;
  }
  // From here on the command's messages are its own, also those of a
  // command refused before it runs (its log names only them).
  CmdSilentScope silence(params.silent);
  if (const MsgMgr* messages = GetMsgMgr()) m_droppedBefore = messages->GetDroppedCount();
  m_logRefused = false;
  if (AdmitCommand(params) && params.cmd == u"set_language") {
    GetLangMgr()->SetLanguageByName(params.cmd_p1);
    Installed<ICmdExecuteHost>::Get().RefreshLanguage();
    params.handled = true;
  }
  CommandChange change;
  change.Begin(params);
  UnchangedKeepsItsMark mark;
  mark.Begin(params);
  MsgMgr* messages = GetMsgMgr();
  const size_t messagesBefore = messages != nullptr ? messages->GetCount() : 0;
  if (params.document != nullptr && !params.handled && params.errorCode == 0) {
    RunKindCommand(params);
  }
  if (params.document != nullptr && !params.handled && params.errorCode == 0) ExecuteFileCommand(params);
  AnswerFromMessages(params, messagesBefore);
  mark.End(params);
  const int code = params.errorCode;
  // A book the command changed nothing of is not written again.
  if (params.saveWhenDone && params.document != nullptr && params.document->IsModified() &&
      (code == 0 || (code == CmdError::kRowsRefused && !params.importedNoRows))) {
    SaveDocument(params, params.document->GetFileName());
  }
  // A change the answer refuses is taken back before the book is checked at
  // the command's end: the check is of the book the command leaves.
  change.End(params);
  CheckBookAtCommandEnd(params);
  // A command line whose command nothing ran ends with an error, as another
  // program's does; an error found on the way (no such file) keeps its code.
  // "file_close" is run by the closing below.
  const bool closing = params.cmd == u"file_close" && params.document != nullptr;
  if (params.fromCommandLine && !params.handled && !closing && params.errorCode == 0) {
    params.SetError(CmdError::kNotRecognised, params.cmd.HasText() ? params.cmd : CmdText(u"no command (cmd=) given"));
  }
  NoteBookSaved(params);
  // The log says why, also for a command refused at the gate; a name of
  // another program's that is not a full path names no file here.
  if (params.log_file.HasText() && !m_logRefused && (!params.fromPeer || params.log_file.View().front() == u'/')) {
    WriteLogFile(params);
  }
  // The answer is decided last: a log that could not be written takes the
  // command's change back as any other error does (End takes it back once).
  change.End(params);
  CloseAfterCommand(params);
  silence.End();
  *m_last = params;
}

namespace {

// The command line's relative names are the caller's: a file option given
// as a relative name is made a full path in the current folder before the
// command runs (the book's folder is not the caller's). A name with ".." is
// joined to the folder as it stands, for the system to resolve.
void MakeNamesTheCallers(CmdExecute_param& params) {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  if (error) return;
  std::vector<std::pair<CStringW, CStringW>> full;
  for (const auto& [key, value] : CommandFileOptions(params)) {
    if (value.View().front() == u'/') continue;
    // "cmd_file" stays as given: the book is found by the name the user gave
    // (its messages name it so), resolved in the current folder.
    if (key == u"cmd_file") continue;
    full.emplace_back(key, CStringW::FromStdUtf8((here / value.ToStdUtf8()).string()));
  }
  for (const auto& [key, value] : full) params.namedValues.SetValue(key, value);
  params.ReadKnownKeys();
}

}  // namespace

bool CCmdExecute::CheckCommandNames(CmdExecute_param& params) {
  if (params.errorCode != 0) return false;  // refused when read
  if (!IsCommandName(params.cmd)) {
    params.SetError(CmdError::kNotRecognised, params.cmd.HasText() ? params.cmd : CmdText(u"no command (cmd=) given"));
    return false;
  }
  if (params.cmd_file.IsEmpty() && !(params.cmd == u"set_language")) {
    params.SetError(CmdError::kInvalidParameter, CmdText(u"cmd_file (the book the command works on) is missing"));
    return false;
  }
  // Each command reads its own options: one it does not read would be
  // dropped without a word, and the command would answer for work it was
  // not asked to do.
  const ContCampo& given = params.namedValues.Names();
  for (int position = given.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = given.NextEntry(position)) {
    CStringW key;
    given.ExtractValue(position, key);
    if (CommandReadsOption(params.cmd, key)) continue;
    params.SetError(CmdError::kInvalidParameter, key + CmdText(u" (") + params.cmd +
                                                     CmdText(u" does not read this option)"));
    return false;
  }
  if (params.cmd == u"file_show" && !params.fromPeer) {
    params.SetError(CmdError::kInvalidParameter,
                    CmdText(u"cmd=file_show (a window is brought forward only in the running program)"));
    return false;
  }
  if (params.cmd == u"set_language") {
    if (params.cmd_p1.IsEmpty()) {
      params.SetError(CmdError::kInvalidParameter, CmdText(u"cmd_p1 (the language's code) is missing"));
      return false;
    }
    if (GetLangMgr()->FindLanguageByCode(params.cmd_p1) == 0) {
      params.SetError(CmdError::kInvalidParameter,
                      ShowCommandOption(CmdText(u"cmd_p1"), params.cmd_p1) + CmdText(u" (no language of that code)"));
      return false;
    }
  }
  if (!params.fromPeer) {
    if (params.fromCommandLine) MakeNamesTheCallers(params);
    return true;
  }
  // Another program's working folder is not the program's: a relative
  // name would name a file of the program's folder. The clients make every
  // name a full path in their own folder before they send it.
  for (const auto& [key, value] : CommandFileOptions(params)) {
    if (value.View().front() == u'/') continue;
    params.SetError(CmdError::kInvalidParameter,
                    ShowCommandOption(key, value) +
                        CmdText(u" (a name sent by another program must be a full path; quillo --ipc-execute "
                                u"and --ipc-request make it one in their own folder)"));
    return false;
  }
  return true;
}

void CCmdExecute::CheckBookAtCommandEnd(CmdExecute_param& params) {
  if (params.document == nullptr) return;
  // A recheck that runs below the command's loop rebuilds the balances
  // itself: the command was refused, left the book as the recheck has it
  // and ends no step of the recheck's.
  if (const QulAction* action = params.document->GetAction(); action != nullptr && action->IsRechecking()) return;
  params.document->EndStep();
  auto* kind = dynamic_cast<ContBase*>(params.document->GetAction());
  if (kind == nullptr || !kind->ChecksMoneyInvariant()) return;
  const MoneyInvariant check = kind->CheckMoneyNow();
  if (check.Holds()) return;
  // The book's difference may be the command's answer; a row in error the
  // kind did not mark, a rate not above zero or a balance that is not its
  // rows' no command may leave.
  check.AssertInTestBuild(*kind, "at the end of a command");
  // The book in error is said once, with its amount: by the answer of
  // calc_all and get_cell (its first finding), else in the log unless a
  // message there says it already (the import's refusal, the save's warning).
  const bool answersForTheBook = params.cmd == u"calc_all" || params.cmd == u"get_cell";
  if (answersForTheBook && params.errorCode == 0) {
    params.SetError(CmdError::kBookInError, check.Summary());
    MoneyInvariant::Unsay(check.Findings().front().text);
    check.Name(*kind, false, 1);
  } else {
    check.Name(*kind, false);
  }
#if defined(QUILLO_TEST_BUILD)
  // Never success on a book in error.
  if (answersForTheBook && params.errorCode == 0) std::abort();
#endif
}

namespace {

// The messages that say a command's work was not done as asked.
bool IsCommandErrorMessage(const TipoMessaggio& message) {
  const int id = message.GetHelpTopic();
  return id == static_cast<int>(StringIds::kMsgInfiniteLoop) || id == static_cast<int>(StringIds::kMsgGroupLoop);
}

}  // namespace

void CCmdExecute::AnswerFromMessages(CmdExecute_param& params, size_t messagesBefore) {
  if (params.errorCode != 0 && params.errorCode != CmdError::kRowsRefused) return;
  MsgMgr* messages = GetMsgMgr();
  if (messages == nullptr) return;
  const size_t count = messages->GetCount();
  // The newest messages come first: those of the command are the first
  // count - messagesBefore; the oldest of them is named.
  const TipoMessaggio* first = nullptr;
  int errors = 0;
  for (size_t n = 0; n + std::min(messagesBefore, count) < count; ++n) {
    const TipoMessaggio* message = messages->GetMessage(n);
    if (message == nullptr || !IsCommandErrorMessage(*message)) continue;
    first = message;
    ++errors;
  }
  if (first == nullptr) return;
  if (params.cmd == u"import" || params.cmd == u"deletelines") {
    CStringW text;
    text.SetInt(errors);
    params.SetError(CmdError::kMoneyCheckFailed, text);
  } else {
    params.SetError(CmdError::kBookInError, first->GetText());
  }
}

// An error of a command whose save of the book succeeded (rows refused, the
// log not written) must not read as "nothing done": running the command again
// would book its rows twice.
void CCmdExecute::NoteBookSaved(CmdExecute_param& params) {
  if (!params.bookSaved || params.errorCode == 0 || params.errorCode == CmdError::kSaveFailed) return;
  params.errorText.Append(CmdText(u" "));
  params.errorText.Append(GetResString(StringIds::kCmdBookWasSaved));
}

void CCmdExecute::WriteLogFile(CmdExecute_param& params) {
  CStringW text;
  if (params.errorText.HasText()) {
    text = params.errorText;
    text.Append(CmdText(u"\n"));
  }
  // The messages in the order they were given: an import's refusals in the
  // order of the lines of its file. A full list keeps the first messages and
  // the newest: the log says how many were left out between them (the
  // list's own line stands where they were).
  if (MsgMgr* messages = GetMsgMgr()) {
    const size_t dropped = messages->GetDroppedCount() - std::min(m_droppedBefore, messages->GetDroppedCount());
    if (dropped > 0) {
      const std::string first = std::to_string(MsgMgr::kKeptFirst);
      text.Append(CStringW::FromStdUtf8(std::to_string(dropped) + " messages were left out after the first " + first +
                                        ": the list keeps the first " + first + " and the newest " +
                                        std::to_string(MsgMgr::kKeptNewest) + ".\n"));
    }
    text.Append(messages->GetAllTextInOrder());
  }
  CStringW path = params.log_file;
  if (params.document != nullptr) path = params.document->MakeAbsolutePath(path);
  // Lines end with LF, as the command line's answers do.
  std::string bytes;
  for (const char byte : text.ToStdUtf8()) {
    if (byte == '\n' && !bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    bytes.push_back(byte);
  }
  // A log named as the book itself or another open book is never written
  // over it: that is an output that is a book (17), not a log that failed.
  if (ListaCartelle* documents = GetListaCartelle(); documents != nullptr && documents->FindOpenFile(path) != nullptr) {
    return;
  }
  // A log that is no regular file (/dev/null, a terminal, a pipe) cannot be
  // replaced by a temporary file: it is written in place.
  CStringW cause;
  if (IsDeviceCommandTarget(path) ? WriteInPlace(path, bytes) : WriteCommandFile(path, bytes, &cause)) return;
  // With its cause: the program that holds the target, a full disk ...
  if (cause.IsEmpty()) cause = WriteRefusalOf(path);
  if (params.errorCode == 0) {
    params.SetError(CmdError::kLogNotWritten, path);
    AppendErrorCause(params, cause);
    NoteBookSaved(params);
    return;
  }
  // The command's own error is the graver one (a book not saved, rows
  // refused): it keeps its code, and its text says the log is missing too.
  CStringW message = GetResString(StringIds::kCmdLogNotWritten);
  std::u16string units(message.View());
  if (const size_t at = units.find(u"@1"); at != std::u16string::npos) units.replace(at, 2, path.View());
  params.errorText.Append(CmdText(u"; "));
  params.errorText.Append(CStringW(units.c_str()));
  AppendErrorCause(params, cause);
}

namespace {

// The report tables a command of the book's kind fills anew.
std::vector<int> ReportTablesOf(const CStringW& cmd) {
  if (cmd == u"acc_accountcard") return {TableIds::kAccountCard};
  if (cmd == u"acc_vatreport") return {TableIds::kVatReport};
  if (cmd == u"acc_balanceperiod") return {TableIds::kPeriodTable1, TableIds::kPeriodTable2};
  return {};
}

}  // namespace

// Code of a running dialog, box, menu or preview may hold the book, its
// rows and its views (ListaCartelle::IsInUse): another program's command
// that would close the book or free or rearrange its rows waits until the
// window is closed, refused with its name. Besides the loops the program
// counts, what Qt itself shows is asked (sys::ShownWindowName): a menu of the
// menu bar open in the main loop, a pop-up or modal window Qt runs, the
// window manager's menu of a window; and the program's own open editors
// (sys::OpenEditorOf: a cell being edited, a list to choose from). The user
// is working there and the next keys are meant for the book on the screen.
// A recheck of the book that waits for a box of its own (a row's warning)
// has rebuilt part of the balances only (QulAction::IsRechecking): another
// program's command neither reads, saves nor rechecks the book until the
// recheck has ended, and takes no snapshot of it to roll back to, which
// would replace the rows under the recheck. Bringing its window forward
// touches nothing.
void CCmdExecute::RefuseWhileRechecking(CmdExecute_param& params) {
  if (!params.fromPeer || params.document == nullptr || params.handled) return;
  const QulAction* action = params.document->GetAction();
  if (action == nullptr || !action->IsRechecking()) return;
  if (params.cmd == u"file_open" || params.cmd == u"file_show") return;
  params.handled = true;
  params.SetError(CmdError::kBookInUse, ListaCartelle::InUseName());
}

void CCmdExecute::RefuseWhileInUse(CmdExecute_param& params) {
  if (!params.fromPeer || params.document == nullptr || params.handled) return;
  const CStringW& cmd = params.cmd;
  if (!(cmd == u"file_close" || cmd == u"deletelines" || cmd == u"import" || !ReportTablesOf(cmd).empty())) return;
  ListaCartelle* documents = GetListaCartelle();
  if (documents == nullptr) return;
  CStringW name;
  if (const std::u16string editor = sys::OpenEditorOf(params.document); !editor.empty()) {
    // The user is typing in the book (a cell being edited, its auto list):
    // the text is not confirmed yet, and the rows under it stay as they are.
    name = CStringW(editor.c_str());
  } else if (documents->IsInUse(params.document)) {
    name = ListaCartelle::InUseName();
  } else if (sys::NestedLoopDepth() == 0) {
    // Inside a counted loop its own rule holds (a book the script opened
    // while the window is up is its own); at the top level anything shown
    // is something nobody counted.
    const std::u16string shown = sys::ShownWindowName();
    // A book opened while it was already up is the script's own, as under
    // a counted loop.
    if (shown.empty() || documents->IsMadeUnderShownWindow(params.document)) return;
    name = CStringW(shown.c_str());
  } else {
    return;
  }
  params.handled = true;
  params.SetError(CmdError::kBookInUse, name);
}

// A report command fills the book's report table anew (its rows, and the
// cursor of a view on it): while a window shows that table, the report is
// the user's, and another program's command is refused with the table's
// name; the user's card, its rows and its cursor stay as they were.
void CCmdExecute::RefuseWhileReportShown(CmdExecute_param& params) {
  if (!params.fromPeer || params.document == nullptr || params.handled) return;
  for (int tableId : ReportTablesOf(params.cmd)) {
    const CStringW name = Installed<ICmdExecuteHost>::Get().ShownTableName(params.document, tableId);
    if (name.IsEmpty()) continue;
    params.handled = true;
    params.SetError(CmdError::kBookInUse, name);
    return;
  }
}

void CCmdExecute::CloseAfterCommand(CmdExecute_param& params) {
  if (params.document == nullptr) return;
  const bool closeCommand = params.cmd == u"file_close";
  if (!closeCommand && !(params.fromCommandLine && params.exit)) return;
  if (params.errorCode == CmdError::kBookInUse) return;
  // A file_close that answers an error closes nothing (a book the command
  // line opened for the command is closed all the same).
  if (closeCommand && params.errorCode != 0 && !(params.fromCommandLine && params.exit)) return;
  // Another program may not throw away what the user typed: a modified file
  // stays open. The command line opened the file itself and closes it.
  if (closeCommand && params.fromPeer && params.document->IsModified()) {
    params.handled = true;
    params.SetError(CmdError::kUnsavedChanges, params.document->GetDisplayName(true));
    return;
  }
  if (ListaCartelle* documents = GetListaCartelle()) {
    if (!closeCommand && params.endsProcess) {
      documents->CloseDocumentEndingProcess(params.document);
    } else {
      documents->CloseDocument(params.document, true);
    }
  }
  params.document = nullptr;
  params.table = nullptr;
  if (closeCommand) params.handled = true;
}

void CCmdExecute::ExecuteFileCommand(CmdExecute_param& params) {
  QulCartella* file = params.document;
  if (file == nullptr) return;
  QulAction* action = file->GetAction();
  const CStringW& cmd = params.cmd;
  auto* table = dynamic_cast<BDTabDati*>(params.table);
  if (cmd == u"calc_simple") {
    if (action != nullptr) action->Recalculate();
    params.handled = true;
  } else if (cmd == u"calc_all") {
    // A book that does not balance after the recheck is answered with 21
    // and its difference at the end of the command.
    // As Shift+F9 runs it: one that finds every figure right leaves an
    // unmodified book unmodified.
    if (action != nullptr) action->RecheckAllKeepingUnchanged();
    params.handled = true;
  } else if (cmd == u"file_show") {
    Installed<ICmdExecuteHost>::Get().ShowDocument(file);
    params.handled = true;
  } else if (cmd == u"file_save") {
    params.handled = true;
    SaveDocument(params, file->GetFileName());
  } else if (cmd == u"file_saveas") {
    RunSaveAs(params);
  } else if (cmd == u"fileinfo") {
    RunFileInfo(params);
  } else if (cmd == u"get_cell" || cmd == u"get_line" || cmd == u"get_tableinfo" || cmd == u"get_table") {
    if (params.cmd_table.IsEmpty()) {
      params.handled = true;
      params.SetError(CmdError::kInvalidParameter, CmdText(u"cmd_table is missing"));
    } else if (table != nullptr) {
      ExecuteTableQuery(params);
    }
  } else if (cmd == u"import") {
    RunImport(params);
  } else if (cmd == u"deletelines") {
    RunDeleteLines(params);
  } else if (cmd == u"export") {
    RunExport(params);
  }
}

void CCmdExecute::RunSaveAs(CmdExecute_param& params) {
  params.handled = true;
  if (params.cmd_p1.IsEmpty()) {
    params.SetError(CmdError::kInvalidParameter, CmdText(u"cmd_p1 (the new file name) is missing"));
    return;
  }
  const CStringW path = params.document->MakeAbsolutePath(params.cmd_p1);
  if (!IsWritableCommandTarget(path)) {
    const int code = RefusedCommandTargetError(path);
    params.SetError(code, code == CmdError::kSaveFailed ? path : params.cmd_p1);
    return;
  }
  SaveDocument(params, path);
}

bool CCmdExecute::SaveDocument(CmdExecute_param& params, const CStringW& path) {
  QulCartella* file = params.document;
  if (file == nullptr) return false;
  // The group totals still waiting for their update after the command's
  // changes are brought up to date, as the grid does after each change, so
  // the saved book holds the totals the program shows.
  file->RefreshComputedData();
  if (file->Save(path)) {
    params.bookSaved = true;
    return true;
  }
  params.SetError(CmdError::kSaveFailed, path);
  // A book another program keeps open (the program's own window, most
  // often) cannot be replaced from the command line: the text says where
  // the command can go instead. Only another program's lock counts, never
  // this run's own; any other failure names its cause.
  if (params.fromCommandLine && IsFileHeldByAnotherProgram(path)) {
    params.errorText.Append(CmdText(u" (the book is open in a running program, such as Quillo's window: close it "
                                    u"there, or send the command to the running Quillo with quillo --ipc-execute "
                                    u"\"cmd=... cmd_file=...\")"));
  } else if (file->GetSaveFailureReason().HasText()) {
    params.errorText.Append(CmdText(u" ("));
    params.errorText.Append(file->GetSaveFailureReason());
    params.errorText.Append(CmdText(u")"));
  }
  return false;
}

// --- The command line ---

int RunCommandLine(const ContCampo& arguments, CStringW& result, CStringW& errorText, bool endsProcess) {
  CmdExecute_param params;
  params.fromCommandLine = true;
  params.endsProcess = endsProcess;
  CCmdExecute executor;
  // A command line refused when read is refused by the executor (with its log).
  params.ParseCommandLine(arguments);
  executor.Execute(params);
  result = params.result;
  errorText = params.errorText;
  return params.errorCode;
}
