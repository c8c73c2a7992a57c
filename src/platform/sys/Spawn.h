#pragma once
// Starting external programs: always an argument vector through posix_spawn,
// never a shell, so no character of an argument has a meaning of its own.
//
// Errors: nothing throws; failures answer false or WaitResult::Failed.

#include <string>
#include <vector>

namespace sys {

// Starts argv[0] (looked up in PATH when it holds no "/") with the whole
// vector as its arguments; the child gets the default signal handling and an
// empty signal mask. Answers false when it could not be started.
bool SpawnProcess(const std::vector<std::string>& argv, int& pid);

// How a program is started beyond the defaults of SpawnProcess.
struct SpawnOptions {
  // The child leads a process group of its own (its pid is the group id), so
  // EndProcessGroup reaches everything it starts.
  bool ownProcessGroup = false;
  // Standard input, output and error read from and write to /dev/null
  // instead of being ours.
  bool nullStandardStreams = false;
  // Every descriptor above standard error is closed in the child, whether or
  // not it was opened close-on-exec.
  bool closeOtherDescriptors = false;
};
// SpawnProcess with options; the same answers.
bool SpawnProcess(const std::vector<std::string>& argv, int& pid, const SpawnOptions& options);

enum class WaitResult { Exited, TimedOut, Failed };
// Waits for a started process at most timeoutMs milliseconds (negative: no
// limit). On Exited the exit status (as waitpid gives it) is stored when asked.
// A process still running at the time-out keeps running.
WaitResult WaitForProcess(int pid, int timeoutMs, int* status = nullptr);
// Like WaitForProcess, but an ended process is left unreaped (its pid and its
// process group id cannot be reused until ReapProcess or EndProcessGroup).
WaitResult WaitForExitKeepingPid(int pid, int timeoutMs);
// Ends the process group that the started process leads and reaps that
// process: the group is asked to end (SIGTERM), given graceMs for its leader
// to end, then killed (SIGKILL); the leader is reaped last, so the group id
// stays its own the whole time. Left-over members of a group whose leader has
// already ended are asked and killed at once. Answers false only for an
// invalid pid.
bool EndProcessGroup(int pid, int graceMs);
// Collects the exit of a process nobody waits for, so it leaves no zombie.
void ReapInBackground(int pid);

// A program started under a keeper: a small process of ours that starts the
// program and becomes the parent of everything the program leaves behind
// (a child subreaper), so that ending the tree reaches every process the
// program started, also those that left its process group or session
// (setsid) or whose parent already ended. The keeper ends the tree when
// asked, and by itself when this program ends.
//
// The program is started as SpawnProcess starts it (argument vector, no
// shell, default signal handling, the options); a name without "/" is
// looked up in PATH first. No descriptor of ours above standard error
// reaches the program, whatever the options say.
class ProcessTree {
 public:
  ProcessTree() = default;
  // Ends what is left (End(0)).
  ~ProcessTree();
  ProcessTree(const ProcessTree&) = delete;
  ProcessTree& operator=(const ProcessTree&) = delete;

  // False when the program could not be started (nothing is left running).
  bool Start(const std::vector<std::string>& argv, const SpawnOptions& options);
  // The program's process id; -1 before Start.
  int GetPid() const { return m_pid; }
  // Waits at most timeoutMs milliseconds (negative: no limit) for the
  // program itself to end; its exit status (as waitpid gives it) is stored
  // when asked. Failed when nothing runs.
  WaitResult WaitForExit(int timeoutMs, int* status = nullptr);
  // Ends every process of the tree: each is asked to end (SIGTERM), given
  // graceMs together, then killed (SIGKILL) until none is left; all are
  // reaped, the keeper too. Nothing of the tree runs afterwards.
  void End(int graceMs);

 private:
  int m_keeper = -1;
  int m_pid = -1;
  int m_control = -1;  // to the keeper: the grace, then closed to end the tree
  int m_events = -1;   // from the keeper: the program's exit status
  bool m_exited = false;
  int m_exitStatus = 0;
};

// The desktop's opener command ("xdg-open"), to which the file or address is
// appended as one more argument.
std::vector<std::string> OpenerCommand();
// Replaces the opener (tests use a harmless program); an empty vector restores
// the default.
void SetOpenerCommand(const std::vector<std::string>& command);

// The desktop's mail composer ("xdg-email"), to which "--subject", the subject,
// "--attach" and the file are appended; a composer window opens with the file
// attached.
std::vector<std::string> MailerCommand();
// Replaces the composer (tests use a harmless program); an empty vector
// restores the default.
void SetMailerCommand(const std::vector<std::string>& command);

// True when the path names a regular executable file that is a program: it
// starts with "#!" or the ELF signature. Documents on file systems that mark
// every file executable are not programs.
bool IsProgramFile(const std::string& path);

// Splits a Windows-style command line into arguments: blanks separate, double
// quotes group, 2n backslashes before a quote give n and the quote delimits,
// 2n+1 give n and a literal quote, "" inside quotes gives a quote.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace sys
