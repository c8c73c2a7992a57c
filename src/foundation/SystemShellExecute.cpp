// Starting a program, or opening a file or address with the desktop's opener.
#include <sys/wait.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/SystemServices.h"
#include "platform/sys/Spawn.h"

// sys::IsProgramFile decides how the argument vector is built: a program receives its split
// parameters, while for a document or address the opener gets the target alone and the parameters
// are not used.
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
    // Nobody waits for this child any more, so it must be collected elsewhere when it ends, or it
    // would stay behind as a zombie.
    sys::ReapInBackground(pid);
    return true;
  }
  sys::WaitResult result = sys::WaitForProcess(pid, waitMilliseconds);
  // Only the end of the process counts: one that exits with code 1 still answers true here.
  if (result == sys::WaitResult::Exited) return true;
  if (result == sys::WaitResult::TimedOut) sys::ReapInBackground(pid);
  return false;
}

namespace {

// Takes a wait status as waitpid gives it. WEXITSTATUS has a meaning only after WIFEXITED holds,
// so a child ended by a signal is sorted out first.
DesktopOpenResult ResultOfOpenerStatus(int status) {
  if (!WIFEXITED(status)) return DesktopOpenResult::Failed;
  // An opener that cannot be executed ends the started child with 127.
  switch (WEXITSTATUS(status)) {
    case 0: return DesktopOpenResult::Opened;
    case 2: return DesktopOpenResult::NotFound;
    case 126:
    case 127: return DesktopOpenResult::NoOpener;
    default: return DesktopOpenResult::Failed;
  }
}

}  // namespace

DesktopOpenResult OpenWithDesktop(const CStringWBase& target, int waitMilliseconds, DesktopOpenLateAnswer late) {
  std::vector<std::string> argv = sys::OpenerCommand();
  argv.push_back(target.ToStdUtf8());
  int pid = -1;
  // The empty test stands first, so no process is started for an empty target.
  if (target.IsEmpty() || !sys::SpawnProcess(argv, pid)) return DesktopOpenResult::NoOpener;
  int status = 0;
  switch (sys::WaitForProcess(pid, waitMilliseconds, &status)) {
    case sys::WaitResult::TimedOut:
      // Still at work: its answer comes when it ends.
      if (!late) {
        sys::ReapInBackground(pid);
        return DesktopOpenResult::Opened;
      }
      // The thread outlives this call, so it holds the pid and the callback by value. The callback
      // runs on that thread, so it must not touch user-interface state directly.
      std::thread([pid, late = std::move(late)] {
        int ended = 0;
        late(sys::WaitForProcess(pid, -1, &ended) == sys::WaitResult::Exited ? ResultOfOpenerStatus(ended)
                                                                             : DesktopOpenResult::Failed);
      }).detach();
      return DesktopOpenResult::Opened;
    case sys::WaitResult::Failed: return DesktopOpenResult::Failed;
    case sys::WaitResult::Exited: break;
  }
  return ResultOfOpenerStatus(status);
}
