// Starting a program, or opening a file or address with the desktop's opener.
#include <string>
#include <vector>

#include "foundation/SystemServices.h"
#include "platform/sys/Spawn.h"

bool ShellExecuteAndWait(OWL::TWindow* owner, const CStringWBase& file, const CStringWBase& parameters,
                         int showCommand, int waitMilliseconds) {
  (void)owner;
  (void)showCommand;
  if (file.IsEmpty()) return false;
  std::string target = file.ToStdUtf8();
  std::vector<std::string> argv;
  if (sys::IsProgramFile(target)) {
    argv.push_back(target);
    for (std::string& arg : sys::SplitCommandLine(parameters.ToStdUtf8())) argv.push_back(std::move(arg));
  } else {
    // A document or an address: one argument for the opener, whatever it holds.
    argv = sys::OpenerCommand();
    argv.push_back(target);
  }
  int pid = -1;
  if (!sys::SpawnProcess(argv, pid)) return false;
  if (waitMilliseconds <= 0) {
    sys::ReapInBackground(pid);
    return true;
  }
  sys::WaitResult result = sys::WaitForProcess(pid, waitMilliseconds);
  if (result == sys::WaitResult::Exited) return true;
  if (result == sys::WaitResult::TimedOut) sys::ReapInBackground(pid);
  return false;
}
