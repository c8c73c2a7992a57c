#pragma once
// The program's command runs outside the usual start:
//   quillo --ipc-execute TEXT     runs a command string in the running program
//   quillo --ipc-request ITEM     the same, printing the answer
//   quillo --ipc-open FILE        opens the file in the running program
//   quillo -cmd=... -cmd_exit=1   runs the command without a window (no
//                                 display needed); a query's answer goes to
//                                 the standard output
// and, while the program runs, the command socket that other programs of the
// same user reach (platform/sys/CommandSocket.h) with its commands run on the
// user-interface thread one at a time.

#include <memory>

// A client run or a windowless command when the arguments ask for one; the
// process's exit code then, else -1 (start the program as usual). Files
// named alone go to a running program when one answers (0), else -1.
int RunCommandOutsideWindow(int argc, char** argv);

// The command socket and the command-line runner while the object lives.
class CommandSocketScope {
 public:
  CommandSocketScope();
  ~CommandSocketScope();
  CommandSocketScope(const CommandSocketScope&) = delete;
  CommandSocketScope& operator=(const CommandSocketScope&) = delete;

 private:
  struct Private;
  std::unique_ptr<Private> d;
};
