#include "importexport/CmdSocketService.h"

#include "importexport/CmdExecute.h"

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
  if (request.kind == sys::cmdsock::Kind::kRequest) {
    // Requests are served on the command topic only.
    if (system || text.IsEmpty()) return answer;
    params.rawText = text;
  } else if (system) {
    if (text.IsEmpty()) return answer;
    // The desktop hands over a file name (quoted when it holds blanks); the
    // file opens with its messages.
    params.rawText = CStringW(u"cmd=file_open cmd_file=") + text;
    params.silent = false;
  } else {
    if (text.IsEmpty()) return answer;
    params.rawText = text;
  }
  CCmdExecute executor;
  executor.ExecuteDdeText(params);
  // A command that ran into an error (a file with unsaved changes not
  // closed, a table not found) is not reported as processed; its error text
  // tells the other program why.
  answer.processed = params.handled && params.errorCode == 0;
  if (request.kind == sys::cmdsock::Kind::kRequest || !answer.processed) answer.text = params.result.ToStdUtf8();
  return answer;
}
