#include "importexport/CmdSocketService.h"

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FilePaths.h"
#include "importexport/CmdExecute.h"
#include "shell/CommandText.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

bool ReadFileOpenRequest(const CStringWBase& text, CmdExecute_param& params) {
  CStringW name;
  if (!ReadOpenRequestName(text, name)) return false;
  // Set as values, never parsed: quotes, blanks and "key=" inside the name
  // stay part of it.
  params.SetOption(u"cmd", CStringW(u"file_open"));
  params.SetOption(u"cmd_file", name);
  params.ReadKnownKeys();
  return true;
}

std::string MakeClientFullPath(const std::string& name) {
  const CStringW full = GetFullPath(CStringW::FromStdUtf8(name));
  if (full.IsEmpty()) return std::string();
  // ".." after a link is the system's to resolve (the running program does):
  // cleaned as text it would name another folder.
  bool dotDot = false;
  for (const std::filesystem::path& part : std::filesystem::path(name)) dotDot = dotDot || part == "..";
  if (!dotDot) return full.ToStdUtf8();
  if (!name.empty() && name.front() == '/') return name;
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string() : (here / name).string();
}

std::string MakeFileOpenRequestText(const std::string& name) {
  return WriteOpenRequestName(CStringW::FromStdUtf8(MakeClientFullPath(name))).ToStdUtf8();
}

std::string MakeCommandRequestText(const std::string& text) {
  const CStringW whole = CStringW::FromStdUtf8(text);
  const auto relative = [](const CStringW& value) { return value.HasText() && value.View().front() != u'/'; };
  const auto absolute = [](const CStringW& value) {
    const std::string full = MakeClientFullPath(value.ToStdUtf8());
    return full.empty() ? value : CStringW::FromStdUtf8(full);
  };
  // The text read as the running program reads it (CCmdExecute::
  // ExecuteDdeText): one pair of brackets dropped, then an item by its
  // fields or else a command string by the quoting rule. Only a relative
  // file name changes; a text without one goes exactly as given.
  const CStringW command = UnwrapCommandText(whole);
  const bool wrapped = command.GetLength() != whole.GetLength();
  CStringW rewritten;
  std::vector<CStringW> fields;
  if (SplitCommandItem(command, fields)) {
    // An item's file is its second field.
    if (fields.size() < 2 || !relative(fields[1])) return text;
    fields[1] = absolute(fields[1]);
    rewritten = JoinCommandItem(fields);
  } else {
    std::vector<CommandOption> options;
    CStringW problem;
    // A text the program will refuse goes as it is, to be refused there.
    if (!ReadCommandString(command, options, problem)) return text;
    CStringW name;
    for (const CommandOption& option : options) {
      if (option.key == u"cmd") name = option.value;
    }
    bool changed = false;
    for (CommandOption& option : options) {
      if (!IsCommandFileOption(name, option.key) || !relative(option.value)) continue;
      option.value = absolute(option.value);
      changed = true;
    }
    if (!changed) return text;
    for (const CommandOption& option : options) {
      if (rewritten.HasText()) rewritten.Append(CStringW(u" "));
      rewritten.Append(WriteCommandField(option));
    }
  }
  if (wrapped) rewritten = CStringW(u"[") + rewritten + CStringW(u"]");
  return rewritten.ToStdUtf8();
}

void ReportCommandSocketOff(sys::CommandServer::StartStatus status, const std::string& folder,
                            const std::string& socketPath) {
  using Status = sys::CommandServer::StartStatus;
  MsgMgr* messages = GetMsgMgr();
  if (messages == nullptr) return;
  switch (status) {
    case Status::kListening:
    case Status::kAnotherInstance:
      return;
    case Status::kNoFolder:
      messages->AddMsgIdOnly(StringIds::kMsgNoCommandSocket);
      return;
    case Status::kUnsafeFolder:
      messages->AddMsgIdItemOnly(CStringW::FromStdUtf8(folder), StringIds::kMsgCommandSocketFolderUnsafe);
      return;
    case Status::kPathTaken:
      messages->AddMsgIdItemOnly(CStringW::FromStdUtf8(socketPath), StringIds::kMsgCommandSocketPathTaken);
      return;
    case Status::kFailed:
      messages->AddMsgIdItemOnly(CStringW::FromStdUtf8(socketPath), StringIds::kMsgCommandSocketNotMade);
      return;
  }
}

sys::CommandAnswer AnswerCommandRequest(const sys::CommandRequest& request) {
  bool bringsForward = false;
  return AnswerCommandRequestNotingShow(request, bringsForward);
}

sys::CommandAnswer AnswerCommandRequestNotingShow(const sys::CommandRequest& request, bool& bringsForward) {
  bringsForward = false;
  sys::CommandAnswer answer;
  CmdExecute_param params;
  params.fromPeer = true;
  if (request.problem != sys::CommandRequest::Problem::kNone) {
    params.SetError(CmdError::kInvalidParameter,
                    CStringW(request.problem == sys::CommandRequest::Problem::kTooLong ? u"length" : u"UTF-8"));
    answer.code = params.errorCode;
    answer.text = params.errorText.ToStdUtf8();
    return answer;
  }
  const CStringW text = CStringW::FromStdUtf8(request.text);
  const bool system = request.topic == sys::cmdsock::Topic::kSystem;
  // Every refusal says why: an empty text, a request on the wrong topic.
  const auto refuse = [&](int code, const char16_t* why) {
    params.SetError(code, CStringW(why));
    answer.code = params.errorCode;
    answer.text = params.errorText.ToStdUtf8();
    return answer;
  };
  if (text.IsEmpty()) return refuse(CmdError::kNotRecognised, u"empty request");
  if (request.kind == sys::cmdsock::Kind::kRequest) {
    // Requests are served on the command topic only.
    if (system) return refuse(CmdError::kNotRecognised, u"a request on the SYSTEM topic (requests go to CONNECT)");
    params.rawText = text;
  } else if (system) {
    // The desktop hands over a file name; the file opens with its messages
    // in the messages window. No question is asked for it: a protected book
    // or an older one whose conversion asks its outline is answered (10,
    // 19) and not opened.
    // The name is data: nothing in it can add options to the command.
    if (!ReadFileOpenRequest(text, params)) {
      params.SetError(CmdError::kInvalidParameter, CStringW(u"file name (empty, or with a NUL character)"));
      answer.code = params.errorCode;
      answer.text = params.errorText.ToStdUtf8();
      return answer;
    }
    params.silent = false;
  } else {
    params.rawText = text;
  }
  // Another program asked: what happened is said in its answer, never in a
  // modal box that would hold this and every later client until someone at
  // the screen closes it. A file handed over opens with its messages in the
  // messages window; a command's messages are its own (its answer and log),
  // and the user's messages window stays as it was.
  MsgMgr::NoDialogScope noBox(GetMsgMgr());
  CCmdExecute executor;
  if (params.rawText.HasText()) {
    executor.ExecuteDdeText(params);
  } else {
    executor.Execute(params);
    if (!params.handled && params.errorCode == 0) params.SetError(CmdError::kNotRecognised, params.cmd);
    if (params.result.IsEmpty() && params.errorText.HasText()) params.result = params.errorText;
  }
  bringsForward = params.cmd == u"file_show" || (params.cmd == u"file_open" && !(params.cmd_p1 == u"noshow"));
  // A command that ran into an error (a file with unsaved changes not
  // closed, a table not found) is not reported as processed; its error text
  // tells the other program why.
  answer.processed = params.handled && params.errorCode == 0;
  answer.code = answer.processed ? 0 : params.errorCode;
  // A query sent as an execute answers its result too.
  answer.text = params.result.ToStdUtf8();
  return answer;
}
