#include "CommandRun.h"

#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "document/ListaCartelle.h"
#include "foundation/ContCampo.h"
#include "foundation/FilePaths.h"
#include "foundation/ProgramIdentity.h"
#include "importexport/CmdExecute.h"
#include "grid/ui/OutsideCommands.h"
#include "importexport/CmdSocketService.h"
#include "platform/sys/CommandSocket.h"
#include "platform/sys/Installed.h"
#include "shell/AppGlobals.h"
#include "shell/BaseLibrary.h"
#include "shell/CommandText.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"
#include "shell/MsgMgr.h"
#include "shell/ProgramFolders.h"
#include "shell/StringIds.h"
#include "shell/ui/Pr2App.h"

namespace {

// A command's answer on the standard output, ended as a line is (an answer
// of several lines already ends with its line end; no answer writes nothing).
void WriteAnswer(const std::string& answer) {
  if (answer.empty()) return;
  // Lines end with LF, as a script on this system reads them.
  std::string text;
  for (size_t at = 0; at < answer.size(); ++at) {
    if (answer[at] == '\r' && at + 1 < answer.size() && answer[at + 1] == '\n') continue;
    text.push_back(answer[at]);
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (text.back() != '\n') std::fputc('\n', stdout);
}

void WriteAnswer(const CStringW& text) { WriteAnswer(text.ToStdUtf8()); }

std::string SocketOfProgram() {
  const std::string folder = sys::CommandSocketFolder();
  if (folder.empty()) return std::string();
  return sys::CommandSocketPath(folder, GetProductCode().ToStdUtf8());
}

// One request to the running program; prints the answer's text. 0 when it
// was processed, else the command's error code (1 when the answer gives
// none), 2 when no program answered.
int SendToRunningProgram(sys::cmdsock::Kind kind, sys::cmdsock::Topic topic, const std::string& text, bool print) {
  const std::string socket = SocketOfProgram();
  sys::CommandRequest request;
  request.kind = kind;
  request.topic = topic;
  request.text = text;
  sys::CommandAnswer answer;
  // A long command (a large import) keeps the program busy past the
  // time-out: the wait goes on while it runs and holds the connection.
  bool noted = false;
  const auto stillWaiting = [print, &noted] {
    if (print && !noted) std::fprintf(stderr, "quillo: the running program is still working on the command; waiting for its answer\n");
    noted = true;
    return true;
  };
  if (socket.empty() || !sys::SendCommandRequest(socket, request, answer, std::chrono::milliseconds(60000), stillWaiting)) {
    const int error = errno;
    if (!print) return 2;
    if (error == EACCES && !socket.empty()) {
      std::fprintf(stderr,
                   "quillo: the program running on %s belongs to another user; a running program serves only "
                   "its own user's commands\n",
                   socket.c_str());
    } else if (socket.empty() || (error != ETIMEDOUT && error != ECONNRESET && error != EPROTO)) {
      std::fprintf(stderr, "quillo: no running program answers on %s\n", socket.c_str());
    } else if (error == ETIMEDOUT) {
      std::fprintf(stderr, "quillo: stopped waiting for the answer: the running program is stopped or has ended\n");
    } else {
      std::fprintf(stderr, "quillo: stopped waiting for the answer: the running program closed the connection without one\n");
    }
    return 2;
  }
  if (print) WriteAnswer(answer.text);
  if (answer.processed) return 0;
  return answer.code >= 2 ? answer.code : 1;
}

// The engine's application objects for a run without a window.
class WindowlessEngine : public IAppObject {
 public:
  explicit WindowlessEngine(const char* programPath) {
    InitBaseLibrary(nullptr);
    GetLangMgr()->SetFolderAndLoad(
        GetProgramFolderPath(ProgramFolder::kLanguages, CStringW::FromStdUtf8(programPath)).ToStdUtf8());
    SetAppObject(this);
    m_globals = CreateAppGlobals();
    if (ImpostazioniProgramma* settings = GetProgramSettings()) {
      GetLangMgr()->SetCurrentLanguage(static_cast<unsigned>(settings->LangIDProgram));
    }
  }
  ~WindowlessEngine() override {
    if (ListaCartelle* documents = GetListaCartelle()) documents->CloseAllWithoutAsking();
    if (m_globals) DestroyAppGlobals();
    SetAppObject(nullptr);
    ShutdownBaseLibrary();
  }
  PrinterN* GetPrinter(bool) override { return nullptr; }
  bool GetPrinterNames(CStringW&, CStringW&) override { return false; }

 private:
  bool m_globals = false;
};

// The exit code of a client or command line whose arguments are refused
// (the command language's "parameter not valid").
constexpr int kRefusedArguments = 10;

void PrintClientUsage() {
  std::fprintf(stderr,
               "usage: quillo --ipc-execute \"cmd=... cmd_file=...\"\n"
               "       quillo --ipc-request \"GETCELL;file;table;row;column\"\n"
               "       quillo --ipc-open FILE\n"
               "       quillo -cmd=... -cmd_file=FILE ... -cmd_exit=1\n");
}

// An argument as the user sees it: bytes that are not printable ASCII as \xNN.
std::string ShowArgument(const char* argument) {
  std::string shown;
  for (const char* at = argument; *at != 0; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    if (byte >= 0x20 && byte < 0x7F) {
      shown.push_back(static_cast<char>(byte));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    }
  }
  return shown;
}

// The file an "--ipc-open" names, sent as its full path; 0 when sent and
// processed, else the exit code with the reason said.
int OpenInRunningProgram(const std::string& name, bool print) {
  // The longest path the system takes (PATH_MAX, with its final NUL).
  constexpr size_t kLongestSystemPath = 4095;
  if (name.size() > kLongestSystemPath) {
    if (print) {
      std::fprintf(stderr, "quillo: the file name has %zu bytes, more than the %zu a path may have; not sent\n",
                   name.size(), kLongestSystemPath);
    }
    return kRefusedArguments;
  }
  const std::string request = MakeFileOpenRequestText(name);
  if (request.size() <= 2) {
    if (print) {
      std::fprintf(stderr,
                   "quillo: the full path of %s has more than the %u characters a book's path may have; not sent\n",
                   name.c_str(), static_cast<unsigned>(kMaxFullPath - 1));
    }
    return kRefusedArguments;
  }
  return SendToRunningProgram(sys::cmdsock::Kind::kExecute, sys::cmdsock::Topic::kSystem, request, print);
}

}  // namespace

int RunCommandOutsideWindow(int argc, char** argv) {
  using sys::cmdsock::Kind;
  using sys::cmdsock::Topic;
  // A name that is not UTF-8 would become another name (each byte that is
  // not UTF-8 turns into U+FFFD) and name another file, or none: it is
  // refused before anything runs or starts.
  for (int i = 1; i < argc; ++i) {
    if (!sys::IsValidUtf8Text(argv[i])) {
      std::fprintf(stderr,
                   "010: COMMAND ERROR:Parameter not valid: %s is not UTF-8 text; the program cannot name that "
                   "file\n",
                   ShowArgument(argv[i]).c_str());
      return kRefusedArguments;
    }
  }
  const bool execute = argc >= 2 && std::strcmp(argv[1], "--ipc-execute") == 0;
  const bool request = argc >= 2 && std::strcmp(argv[1], "--ipc-request") == 0;
  const bool open = argc >= 2 && std::strcmp(argv[1], "--ipc-open") == 0;
  if (execute || request || open) {
    // Without its argument (an empty variable in a script) the client says
    // how it is called; it never starts a second program.
    if (argc != 3 || argv[2][0] == 0) {
      std::fprintf(stderr, "quillo: %s needs one non-empty argument\n", argv[1]);
      PrintClientUsage();
      return kRefusedArguments;
    }
    if (open) return OpenInRunningProgram(argv[2], true);
    // Names are made full paths here: the running program's folder is not
    // the caller's.
    return SendToRunningProgram(request ? Kind::kRequest : Kind::kExecute, Topic::kConnect,
                                MakeCommandRequestText(argv[2]), true);
  }

  // The options read as the command language reads them: "-CMD_EXIT=1" is
  // "-cmd_exit=1"; any other argument names a file.
  ContCampo arguments;
  for (int i = 0; i < argc; ++i) arguments.SetField(i + 1, CStringW::FromStdUtf8(argv[i]));
  CmdExecute_param options;
  options.ParseCommandLine(arguments);
  std::vector<std::string> files;
  CStringW file;
  for (int key = 1; options.files.GetField(key, file) && file.HasText(); ++key) files.push_back(file.ToStdUtf8());
  CStringW name;
  const bool command = options.namedValues.TryGetValue(CStringW(u"cmd"), name);
  // "-cmd_exit" other than 1 or 0 would start the window for a command the
  // caller meant to run without one: refused here, without a display.
  CStringW exitValue;
  if (command && options.namedValues.TryGetValue(CStringW(u"cmd_exit"), exitValue) && !(exitValue == u"1") &&
      !(exitValue == u"0")) {
    std::fprintf(stderr, "010: COMMAND ERROR:Parameter not valid: cmd_exit=%s (1: without a window, 0: with it)\n",
                 exitValue.ToStdUtf8().c_str());
    return kRefusedArguments;
  }
  if (command && options.exit) {
    // The whole command without a window: no display is needed. The process
    // ends after it, so the book it opened is not freed row by row.
    WindowlessEngine engine(argv[0]);
    CStringW result, errorText;
    const int code = RunCommandLine(arguments, result, errorText, true);
    WriteAnswer(result);
    if (errorText.HasText()) std::fprintf(stderr, "%s\n", errorText.ToStdUtf8().c_str());
    return code;
  }
  // Files opened from the desktop go to the running program when there is one.
  if (!command && !files.empty() && static_cast<int>(files.size()) == argc - 1) {
    for (size_t i = 0; i < files.size(); ++i) {
      const int sent = OpenInRunningProgram(files[i], false);
      if (sent == 2 && i == 0) return -1;  // nobody answers: start the program
    }
    return 0;
  }
  return -1;
}

// --- The socket while the program runs ---

namespace {

// The command line's command, run by the executor (the main window exists).
int RunCommandLineOptions(const CStringW&, const std::vector<std::pair<CStringW, CStringW>>& options) {
  ContCampo arguments;
  int key = 1;
  arguments.SetField(key++, CStringW(u"quillo"));
  for (const auto& [name, value] : options) {
    arguments.SetField(key++, WriteCommandArgument(name, value));
  }
  CStringW result, errorText;
  const int code = RunCommandLine(arguments, result, errorText);
  WriteAnswer(result);
  std::fflush(stdout);
  if (errorText.HasText()) std::fprintf(stderr, "%s\n", errorText.ToStdUtf8().c_str());
  return code;
}

}  // namespace

struct CommandSocketScope::Private {
  sys::CommandServer server;
};

CommandSocketScope::CommandSocketScope() : d(std::make_unique<Private>()) {
  Installed<CommandLineRunner>::Install(&RunCommandLineOptions);
  Installed<ICmdExecuteHost>::Install(&WindowCommandHost());
  d->server.SetHandler(&AnswerOutsideCommand);
  d->server.SetDispatcher(&RunOutsideCommandJob);
  const std::string folder = sys::CommandSocketFolder();
  const std::string socket = SocketOfProgram();
  const auto status = d->server.Start(folder, socket);
  if (status != sys::CommandServer::StartStatus::kListening &&
      status != sys::CommandServer::StartStatus::kAnotherInstance) {
    // Said once, when the event loop runs and the messages window exists.
    QTimer::singleShot(0, [status, folder, socket] { ReportCommandSocketOff(status, folder, socket); });
  }
}

CommandSocketScope::~CommandSocketScope() {
  d->server.Stop();
  Installed<ICmdExecuteHost>::Install(nullptr);
  Installed<CommandLineRunner>::Install(nullptr);
}
