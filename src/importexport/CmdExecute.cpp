#include "importexport/CmdExecute.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/SafeFileWriter.h"
#include "foundation/FilePaths.h"
#include "foundation/TestoRisorsa.h"
#include "foundation/TipoFileParsec.h"
#include "importexport/ImportaBase.h"
#include "platform/sys/RegularFile.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "shell/AppGlobals.h"
#include "shell/LangMgr.h"
#include "shell/MsgMgr.h"
#include "shell/ReadLetterFlag.h"
#include "shell/StringIds.h"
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
    case CmdError::kMoneyCheckFailed: return StringIds::kCmdMoneyCheckFailed;
    default: return 0;
  }
}

// While a silent command runs, no dialog may show: a protected file opened
// without "cmd_pw" is refused instead of asking for its password.
class CmdSilentScope {
 public:
  explicit CmdSilentScope(bool silent) : m_silent(silent) {
    if (!m_silent) return;
    MsgMgr* messages = GetMsgMgr();
    if (messages != nullptr) {
      messages->Clear(false);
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
  }

 private:
  bool m_silent;
  IUserDialogs* m_previousDialogs = nullptr;
};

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
  if (path.IsEmpty()) return false;
  struct stat info {};
  if (::stat(CStringW(path).ToStdUtf8().c_str(), &info) != 0) return false;
  return S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode);
}

bool WriteInPlace(const CStringWBase& path, const std::string& bytes) {
  // Without waiting for a reader of a pipe, and never as the controlling
  // terminal.
  const int descriptor = ::open(CStringW(path).ToStdUtf8().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat info {};
  bool done = ::fstat(descriptor, &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
  if (done && S_ISFIFO(info.st_mode)) {
    // A reader is there: the pipe may block as any write does.
    const int flags = ::fcntl(descriptor, F_GETFL);
    done = flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
  }
  for (size_t at = 0; done && at < bytes.size();) {
    const ssize_t count = ::write(descriptor, bytes.data() + at, bytes.size() - at);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      done = false;
      break;
    }
    at += static_cast<size_t>(count);
  }
  return ::close(descriptor) == 0 && done;
}

// Writes the bytes to the path through a temporary file renamed over it.
bool WriteCommandFile(const CStringWBase& path, const std::string& bytes) {
  if (!IsWritableCommandTarget(path)) return false;
  SafeFileWriter writer(path);
  TipoFileParsec* file = writer.Begin();
  if (file == nullptr) return false;
  const bool written = bytes.empty() || file->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (!writer.FinishWriting(written)) return false;
  return writer.Commit();
}

// --- The host's defaults ---

void ICmdExecuteHost::ShowDocument(QulCartella*) {}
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

void CmdExecute_param::ParseCommandLine(const ContCampo& arguments) {
  files.Empty();
  ContCampo options;
  int option = 1;
  int file = 1;
  for (int position = arguments.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = arguments.NextEntry(position)) {
    if (arguments.GetEntryKey(position) == 1) continue;  // the program's path
    CStringW value;
    arguments.ExtractValue(position, value);
    if (value.IsEmpty()) continue;
    if (value.View()[0] == u'-') {
      options.SetField(option++, value);
    } else {
      files.SetField(file++, value);
    }
  }
  ParseOptions(options);
}

void CmdExecute_param::ParseCommandString(const CStringWBase& text) {
  // Split at blanks (TAB, CR and LF count as blanks) outside double quotes.
  // A quote switches quoting on and off; inside quotes "" is one quote, and
  // \" is one quote anywhere.
  const std::u16string_view units = text.View();
  ContCampo fields;
  int key = 1;
  std::u16string piece;
  bool inQuotes = false;
  bool any = false;
  auto flush = [&] {
    if (any) {
      CStringW field;
      field.AssignChars(piece.data(), static_cast<uint32_t>(piece.size()));
      fields.SetField(key++, field);
    }
    piece.clear();
    any = false;
  };
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t unit = units[i];
    if (unit == u'\t' || unit == u'\r' || unit == u'\n') unit = u' ';
    if (unit == u'\\' && i + 1 < units.size() && units[i + 1] == u'"') {
      piece.push_back(u'"');
      any = true;
      ++i;
    } else if (unit == u'"' && inQuotes && i + 1 < units.size() && units[i + 1] == u'"') {
      piece.push_back(u'"');
      ++i;
    } else if (unit == u'"') {
      inQuotes = !inQuotes;
      any = true;
    } else if (unit == u' ' && !inQuotes) {
      flush();
    } else {
      piece.push_back(unit);
      any = true;
    }
  }
  flush();
  ParseOptions(fields);
}

void CmdExecute_param::SetOption(const char16_t* key, const CStringWBase& value) {
  std::u16string name(key);
  for (char16_t& unit : name) unit = CharLowerW(unit);
  namedValues.SetValue(CStringW(name.c_str()), CStringW(value));
}

void CmdExecute_param::ParseOptions(const ContCampo& fields) {
  for (int position = fields.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = fields.NextEntry(position)) {
    CStringW field;
    fields.ExtractValue(position, field);
    std::u16string_view view = field.View();
    while (!view.empty() && view.front() == u' ') view.remove_prefix(1);
    while (!view.empty() && view.back() == u' ') view.remove_suffix(1);
    if (!view.empty() && view.front() == u'-') view.remove_prefix(1);
    if (view.empty()) continue;
    const size_t equals = view.find(u'=');
    std::u16string key(view.substr(0, equals));
    for (char16_t& unit : key) unit = CharLowerW(unit);
    const std::u16string value(equals == std::u16string_view::npos ? std::u16string_view() : view.substr(equals + 1));
    if (key.empty()) continue;
    namedValues.SetValue(CStringW(key.c_str()), CStringW(value.c_str()));
  }
  ReadKnownKeys();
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
    CStringW message = GetResString(id);
    if (text.HasText()) {
      std::u16string units(message.View());
      const size_t at = units.find(u"@1");
      if (at != std::u16string::npos) units.replace(at, 2, text.View());
      message = CStringW(units.c_str());
    }
    out.Append(message);
  }
  errorText = out;
}

// --- Dates given as parameters ---

CStringW FindInvalidDateParameter(const ContCampoNomeValore& values) {
  static const char16_t* const kDateKeys[] = {u"period_begin", u"period_end", u"perb", u"pere"};
  for (const char16_t* key : kDateKeys) {
    CStringW value;
    if (!values.TryGetValue(CStringW(key), value) || value.IsEmpty()) continue;
    if (!IsCommandDateText(value)) return CStringW(key);
  }
  return CStringW();
}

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

bool CCmdExecute::FindDocument(CmdExecute_param& params) {
  ListaCartelle* documents = GetListaCartelle();
  if (documents == nullptr) {
    params.SetError(CmdError::kFileNotFound);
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
  ICmdExecuteHost& host = Installed<ICmdExecuteHost>::Get();
  const bool isOpen = params.cmd == u"file_open";
  const bool noShow = params.cmd_p1 == u"noshow";
  // The one open file of exactly that name (or the same file by device and
  // inode); a name that is only a part of an open file's path finds none.
  QulCartella* found = documents->FindOpenFile(params.cmd_file);
  if (found != nullptr && !noShow) host.ShowDocument(found);
  // Opening a file that is already open has done what was asked.
  if (found != nullptr && isOpen) params.handled = true;
  bool passwordRefused = false;
  if (found == nullptr && (isOpen || params.fromCommandLine)) {
    const std::string path = GetFullPath(params.cmd_file).ToStdUtf8();
    // Only regular files are opened: a folder or a FIFO named as a file is
    // not a document (and a FIFO must not hang the program).
    if (path.empty() || sys::IsRegularFile(path)) {
      bool alreadyOpen = false;
      MsgMgr* messages = GetMsgMgr();
      const size_t before = messages != nullptr ? messages->GetCount() : 0;
      found = documents->OpenFileEx(params.cmd_file, params.cmd_pw, alreadyOpen, true, !params.silent, true, true);
      if (found == nullptr && messages != nullptr) {
        // A book whose password was not given (or not right) was found and
        // read: it stays "not found" for the command, as callers know it.
        const CStringW wrong = GetResString(StringIds::kMsgInvalidPassword);
        const CStringW tooMany = GetResString(StringIds::kMsgTooManyAttempts);
        for (size_t n = 0; n + before < messages->GetCount(); ++n) {
          const TipoMessaggio* message = messages->GetMessage(n);
          if (message != nullptr && (message->GetText() == wrong || message->GetText() == tooMany)) {
            passwordRefused = true;
          }
        }
      }
    } else if (!params.silent) {
      GetMsgMgr()->AddMsgIdItemOnly(params.cmd_file, StringIds::kMsgFileNotFound);
    }
    if (isOpen) params.handled = true;
    if (found != nullptr && (!params.exit || (isOpen && !noShow))) host.ShowDocument(found);
  }
  params.document = found;
  if (found == nullptr) {
    // A file that is there but could not be opened (damaged, not a book, a
    // refused older file) is no missing file: it is named with the open's
    // message.
    const std::string path = GetFullPath(params.cmd_file).ToStdUtf8();
    if (!passwordRefused && (isOpen || params.fromCommandLine) && !path.empty() && sys::IsRegularFile(path)) {
      params.SetError(CmdError::kFileNotRead, params.cmd_file);
      return false;
    }
    params.SetError(CmdError::kFileNotFound);
    return false;
  }
  return true;
}

void CCmdExecute::Execute(CmdExecute_param& params) {
  if (params.cmd == u"get_lasterror") {
    GetLastError(params);
    return;
  }
  // Dates given as parameters are checked before anything runs.
  if (const CStringW bad = FindInvalidDateParameter(params.namedValues); bad.HasText()) {
    params.SetError(CmdError::kInvalidParameter, bad);
    *m_last = params;
    return;
  }
  if (params.cmd == u"set_language") {
    GetLangMgr()->SetLanguageByName(params.cmd_p1);
    Installed<ICmdExecuteHost>::Get().RefreshLanguage();
    params.handled = true;
  }
  CmdSilentScope silence(params.silent);
  if (params.cmd_file.HasText()) FindDocument(params);
  if (params.document != nullptr && params.cmd_table.HasText()) {
    params.table = params.xmlNames ? params.document->FindUnitByXmlName(params.cmd_table, true)
                                   : params.document->FindUnitByName(params.cmd_table, false);
    if (params.table == nullptr) {
      params.handled = true;
      params.SetError(CmdError::kTableNotFound, params.cmd_table);
    }
  }
  if (params.document != nullptr && !params.handled) {
    RunKindCommand(params);
  }
  if (params.document != nullptr && !params.handled) ExecuteFileCommand(params);
  // A command line whose command nothing ran ends with an error, as another
  // program's does; an error found on the way (no such file) keeps its code.
  // "file_close" is run by the closing below.
  const bool closing = params.cmd == u"file_close" && params.document != nullptr;
  if (params.fromCommandLine && !params.handled && !closing && params.errorCode == 0) {
    params.SetError(CmdError::kNotRecognised, params.cmd.HasText() ? params.cmd : CmdText(u"no command (cmd=) given"));
  }
  NoteBookSaved(params);
  if (params.log_file.HasText()) WriteLogFile(params);
  CloseAfterCommand(params);
  silence.End();
  *m_last = params;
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
    text.Append(CmdText(u"\r\n"));
  }
  // The messages in the order they were given: an import's refusals in the
  // order of the lines of its file.
  if (MsgMgr* messages = GetMsgMgr()) text.Append(messages->GetAllTextInOrder());
  CStringW path = params.log_file;
  if (params.document != nullptr) path = params.document->MakeAbsolutePath(path);
  const std::string bytes = text.ToStdUtf8();
  // A log that is no regular file (/dev/null, a terminal, a pipe) cannot be
  // replaced by a temporary file: it is written in place.
  if (IsDeviceCommandTarget(path) ? WriteInPlace(path, bytes) : WriteCommandFile(path, bytes)) return;
  if (params.errorCode == 0) {
    params.SetError(CmdError::kLogNotWritten, path);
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
}

void CCmdExecute::CloseAfterCommand(CmdExecute_param& params) {
  if (params.document == nullptr) return;
  const bool closeCommand = params.cmd == u"file_close";
  if (!closeCommand && !(params.fromCommandLine && params.exit)) return;
  // Another program may not throw away what the user typed: a modified file
  // stays open. The command line opened the file itself and closes it.
  if (closeCommand && params.fromPeer && params.document->IsModified()) {
    params.handled = true;
    params.SetError(CmdError::kUnsavedChanges, params.document->GetDisplayName(true));
    return;
  }
  if (ListaCartelle* documents = GetListaCartelle()) documents->CloseDocument(params.document, true);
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
    if (action != nullptr) action->RecheckAll();
    // A book that does not balance after the recheck: the log says by how much.
    ReportBookImbalance(file);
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
  return false;
}

// --- The command line ---

int RunCommandLine(const ContCampo& arguments, CStringW& result, CStringW& errorText) {
  CmdExecute_param params;
  params.fromCommandLine = true;
  params.ParseCommandLine(arguments);
  CCmdExecute executor;
  executor.Execute(params);
  result = params.result;
  errorText = params.errorText;
  return params.errorCode;
}
