#include "importexport/CmdSocketService.h"

#include <string>

#include "foundation/FilePaths.h"
#include "importexport/CmdExecute.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

bool ReadFileOpenRequest(const CStringWBase& text, CmdExecute_param& params) {
  std::u16string_view name = text.View();
  if (name.find(u'\0') != std::u16string_view::npos) return false;
  if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"') name = name.substr(1, name.size() - 2);
  if (name.empty()) return false;
  // Set as values, never parsed: quotes, blanks and "key=" inside the name
  // stay part of it.
  params.namedValues.SetValue(CStringW(u"cmd"), CStringW(u"file_open"));
  params.namedValues.SetValue(CStringW(u"cmd_file"), CStringW(std::u16string(name).c_str()));
  params.ReadKnownKeys();
  return true;
}

std::string MakeFileOpenRequestText(const std::string& name) {
  return "\"" + GetFullPath(CStringW::FromStdUtf8(name)).ToStdUtf8() + "\"";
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
  sys::CommandAnswer answer;
  CmdExecute_param params;
  params.fromPeer = true;
  if (request.problem != sys::CommandRequest::Problem::kNone) {
    params.SetError(CmdError::kInvalidParameter,
                    CStringW(request.problem == sys::CommandRequest::Problem::kTooLong ? u"length" : u"UTF-8"));
    answer.text = params.errorText.ToStdUtf8();
    return answer;
  }
  const CStringW text = CStringW::FromStdUtf8(request.text);
  const bool system = request.topic == sys::cmdsock::Topic::kSystem;
  // Every refusal says why: an empty text, a request on the wrong topic.
  const auto refuse = [&](int code, const char16_t* why) {
    params.SetError(code, CStringW(why));
    answer.text = params.errorText.ToStdUtf8();
    return answer;
  };
  if (text.IsEmpty()) return refuse(CmdError::kNotRecognised, u"empty request");
  if (request.kind == sys::cmdsock::Kind::kRequest) {
    // Requests are served on the command topic only.
    if (system) return refuse(CmdError::kNotRecognised, u"a request on the SYSTEM topic (requests go to CONNECT)");
    params.rawText = text;
  } else if (system) {
    // The desktop hands over a file name; the file opens with its messages.
    // The name is data: nothing in it can add options to the command.
    if (!ReadFileOpenRequest(text, params)) {
      params.SetError(CmdError::kInvalidParameter, CStringW(u"file name (empty, or with a NUL character)"));
      answer.text = params.errorText.ToStdUtf8();
      return answer;
    }
    params.silent = false;
  } else {
    params.rawText = text;
  }
  CCmdExecute executor;
  if (params.rawText.HasText()) {
    executor.ExecuteDdeText(params);
  } else {
    executor.Execute(params);
    if (!params.handled && params.errorCode == 0) params.SetError(CmdError::kNotRecognised, params.cmd);
    if (params.result.IsEmpty() && params.errorText.HasText()) params.result = params.errorText;
  }
  // A command that ran into an error (a file with unsaved changes not
  // closed, a table not found) is not reported as processed; its error text
  // tells the other program why.
  answer.processed = params.handled && params.errorCode == 0;
  if (request.kind == sys::cmdsock::Kind::kRequest || !answer.processed) answer.text = params.result.ToStdUtf8();
  return answer;
}
