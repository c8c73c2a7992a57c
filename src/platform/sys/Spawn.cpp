/*
 * Starts other programs in two ways and follows them to their end. The plain way is a posix_spawn
 * whose pid the caller then hands to the wait, end or reap functions; a pid can be reaped only
 * once. The other way, ProcessTree, forks a keeper that starts the program and talks over two
 * pipes: one brings back the start result and later the exit status, the other carries the grace
 * and ends the tree when it closes. Smaller helpers hold the desktop commands, recognise program
 * files and split command lines.
 */
#include "platform/sys/Spawn.h"

#include "platform/sys/FileWriteDoor.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

// Handed to posix_spawn and execve, so a started program gets this process's environment as it is
// at that moment.
extern char** environ;

namespace sys {
namespace {

// An empty vector means that no replacement is set, so setting an empty one is all it takes to get
// the default back.
std::vector<std::string> g_opener;
std::vector<std::string> g_mailer;

}  // namespace

bool SpawnProcess(const std::vector<std::string>& argv, int& pid) {
  return SpawnProcess(argv, pid, SpawnOptions());
}

bool SpawnProcess(const std::vector<std::string>& argv, int& pid, const SpawnOptions& options) {
  pid = -1;
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers lead into the caller's strings, which outlive the spawn call; the null pointer
  // added below ends the vector as exec requires.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // Ignored signals stay ignored across exec, so those this program may ignore are put back to
  // their default for the child. The signal mask is inherited too, hence the empty one.
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.ownProcessGroup) {
    // Group 0 means the child's own pid becomes its group id, which is what EndProcessGroup relies
    // on.
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);

  posix_spawn_file_actions_t actions;
  // Stays null when no option needs file actions; then nothing was initialised and nothing may be
  // destroyed below.
  posix_spawn_file_actions_t* actionsUsed = nullptr;
  int sink = -1;  // the null device for the child's output
  if (options.nullStandardStreams || options.closeOtherDescriptors) {
    if (posix_spawn_file_actions_init(&actions) != 0) {
      posix_spawnattr_destroy(&attr);
      return false;
    }
    actionsUsed = &actions;
    if (options.nullStandardStreams) {
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
      sink = OpenDiscardSink();
      if (sink >= 0) {
        posix_spawn_file_actions_adddup2(&actions, sink, 1);
        posix_spawn_file_actions_adddup2(&actions, sink, 2);
      }
    }
    // File actions run in the order they were added. This one must come last, because the copies
    // above still need the sink's descriptor open in the child.
    if (options.closeOtherDescriptors) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  }
  pid_t child = -1;
  int rc = argv[0].find('/') == std::string::npos
               ? posix_spawnp(&child, args[0], actionsUsed, &attr, args.data(), environ)
               : posix_spawn(&child, args[0], actionsUsed, &attr, args.data(), environ);
  if (actionsUsed != nullptr) posix_spawn_file_actions_destroy(actionsUsed);
  // The child gets its copy during the spawn, so ours can be closed only after that call.
  if (sink >= 0) ::close(sink);
  posix_spawnattr_destroy(&attr);
  // The spawn functions return the error number itself and do not report through errno.
  if (rc != 0) return false;
  pid = child;
  return true;
}

WaitResult WaitForProcess(int pid, int timeoutMs, int* status) {
  // To waitpid, 0 and negative numbers mean a process group or any child, so such a pid would
  // collect somebody else's exit.
  if (pid <= 0) return WaitResult::Failed;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int st = 0;
    // Without a limit the call blocks and the polling below is not reached. With a limit it only
    // looks, so a time-out of 0 makes one check and answers TimedOut if the process still runs.
    pid_t r = ::waitpid(pid, &st, timeoutMs < 0 ? 0 : WNOHANG);
    if (r == pid) {
      if (status) *status = st;
      return WaitResult::Exited;
    }
    if (r < 0) {
      if (errno == EINTR) continue;
      return WaitResult::Failed;
    }
    auto now = Clock::now();
    if (now >= deadline) return WaitResult::TimedOut;
    // The pauses grow 1, 2, 4, 8, 16, 32 ms and then stay at 32, so short programs are noticed
    // quickly and long ones cost little. The last pause is cut to what remains until the deadline.
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
}

WaitResult WaitForExitKeepingPid(int pid, int timeoutMs) {
  if (pid <= 0) return WaitResult::Failed;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    // Must be zeroed on each round: with WNOHANG, waitid also returns 0 when nothing has ended,
    // and only a si_pid still at 0 tells the two apart.
    siginfo_t info{};
    // WNOWAIT leaves the ended process as a zombie, which keeps its pid taken until a later
    // waitpid.
    const int options = WEXITED | WNOWAIT | (timeoutMs < 0 ? 0 : WNOHANG);
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, options) < 0) {
      if (errno == EINTR) continue;
      return WaitResult::Failed;
    }
    if (info.si_pid == pid) return WaitResult::Exited;
    auto now = Clock::now();
    if (now >= deadline) return WaitResult::TimedOut;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
}

bool EndProcessGroup(int pid, int graceMs) {
  // killpg and kill with 0 would signal our own process group, and kill with -1 nearly every
  // process we may signal.
  if (pid <= 0) return false;
  // The leader stays unreaped until the end, so the group id cannot name
  // anybody else's processes while we signal it.
  // The process itself is signalled as well, in case it left its group.
  ::killpg(pid, SIGTERM);
  ::kill(pid, SIGTERM);
  // The result does not matter: whether the leader ended or the grace ran out, the group is killed
  // next. A leader that has already ended cuts the grace short.
  WaitForExitKeepingPid(pid, graceMs < 0 ? 0 : graceMs);
  ::killpg(pid, SIGKILL);
  ::kill(pid, SIGKILL);
  // Blocks until the killed leader is gone. This frees the pid, so no signal may be sent to it or
  // its group afterwards.
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return true;
}

void ReapInBackground(int pid) {
  if (pid <= 0) return;
  // Each call costs one detached thread that blocks until the process ends. The caller must not
  // wait for the pid as well, since only one waiter gets the exit.
  std::thread([pid] {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// --- Process trees ---

namespace {

// What the keeper needs, prepared before the fork: after it only calls that
// are safe in the child of a threaded program are made (system calls, no
// allocation, no locks).
struct KeeperPlan {
  // Looked up before the fork, because the search through PATH allocates memory.
  std::string path;               // the program file
  std::vector<std::string> args;  // its arguments
  // Points into the strings of args and ends with a null pointer, so args must not change once
  // this is filled.
  std::vector<char*> argv;
  SpawnOptions options;
  int control = -1;  // read end: the grace, then end of file
  int events = -1;   // write end: start result, pid, exit status
  // Room for the process table the keeper reads when it ends the tree.
  std::vector<int> pids;
  // parents[i] belongs to pids[i]; a pid set to 0 has already been moved to tree.
  std::vector<int> parents;
  std::vector<int> tree;
};

// The scan records processes of the whole system, not just the tree's, so this must cover them
// all. With 4-byte ints each of the three tables takes 128 KiB.
constexpr size_t kTrackedProcesses = 32768;

// Goes on after short writes and interruptions. On failure errno is left as write set it, since
// WriteWholeNoSigpipe looks for EPIPE there.
bool WriteWhole(int fd, const void* bytes, size_t count) {
  const char* at = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t n = ::write(fd, at, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// WriteWhole from the program itself, to a pipe whose reader may be gone: a
// closed reader answers EPIPE instead of ending the whole program with
// SIGPIPE. The signal is held for this thread during the write, and one it
// raised is taken back before the mask is restored.
bool WriteWholeNoSigpipe(int fd, const void* bytes, size_t count) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  // A SIGPIPE that was pending before the write is not ours to take back, so it is remembered and
  // left in place.
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t saved;
  ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &saved);
  const bool written = WriteWhole(fd, bytes, count);
  if (!written && errno == EPIPE && !alreadyPending) {
    // A zero time-out makes sigtimedwait take a pending signal or return at once, so this cannot
    // hang.
    const timespec now{0, 0};
    while (::sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return written;
}

// End of file before count bytes counts as failure. The callers depend on this: it is how they
// learn that the other side closed its pipe without a message.
bool ReadWhole(int fd, void* bytes, size_t count) {
  char* at = static_cast<char*>(bytes);
  while (count > 0) {
    const ssize_t n = ::read(fd, at, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// Sleeps through poll without descriptors, a plain system call that may be used after the fork. A
// signal can end the pause early.
void PauseMs(int ms) { ::poll(nullptr, 0, ms); }

// The parent process id in "/proc/<pid>/stat" ("pid (name) S ppid ..."),
// -1 when unreadable.
int ParentOf(const char* pidText) {
  char path[48] = "/proc/";
  size_t at = 6;
  // Built by hand to avoid allocation. The limit leaves room for the tail: at most 36 characters,
  // 5 for "/stat" and the final zero make 42 of the 48.
  for (const char* c = pidText; *c != 0 && at < 36; ++c) path[at++] = *c;
  const char tail[] = "/stat";
  for (const char* c = tail; *c != 0; ++c) path[at++] = *c;
  path[at] = 0;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[512];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return -1;
  text[got] = 0;
  const char* close = nullptr;
  for (const char* c = text; *c != 0; ++c) {
    // The last ")" counts, because a process name may itself hold blanks and brackets. In "12 (a)
    // b) S 7 ..." the search ends after "b", the state is "S" and the parent is read as 7.
    if (*c == ')') close = c;
  }
  if (close == nullptr || close[1] != ' ' || close[2] == 0 || close[3] != ' ') return -1;
  int parent = 0;
  for (const char* c = close + 4; *c >= '0' && *c <= '9'; ++c) parent = parent * 10 + (*c - '0');
  return parent;
}

// Sends the signal to every process below the keeper (its children, theirs,
// ...); answers how many there were.
size_t SignalTree(KeeperPlan& plan, int signal) {
  const int self = static_cast<int>(::getpid());
  size_t count = 0;
  const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return 0;
  alignas(8) char buffer[8192];
  for (;;) {
    // The raw system call replaces opendir and readdir, which allocate memory.
    const long got = ::syscall(SYS_getdents64, proc, buffer, sizeof buffer);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      // Records differ in length, so each one tells where the next begins.
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] < '1' || name[0] > '9') continue;
      int pid = 0;
      bool digits = true;
      for (const char* c = name; *c != 0; ++c) {
        if (*c < '0' || *c > '9') digits = false;
        else pid = pid * 10 + (*c - '0');
      }
      if (!digits || count >= plan.pids.size()) continue;
      const int parent = ParentOf(name);
      // Skips processes that ended between the listing and the read (-1) and those without a
      // parent (0).
      if (parent <= 0) continue;
      plan.pids[count] = pid;
      plan.parents[count] = parent;
      ++count;
    }
  }
  ::close(proc);
  // The tree: children of the keeper, then their children, until no more.
  size_t inTree = 0;
  // Repeats because a child may be listed before its parent. With keeper 50 and the entries 70
  // (parent 60) and 60 (parent 50), the first pass takes 60, the second takes 70, and the third
  // finds nothing and stops.
  for (bool grew = true; grew && inTree < plan.tree.size();) {
    grew = false;
    for (size_t i = 0; i < count && inTree < plan.tree.size(); ++i) {
      if (plan.pids[i] == 0) continue;
      bool below = plan.parents[i] == self;
      for (size_t k = 0; !below && k < inTree; ++k) below = plan.tree[k] == plan.parents[i];
      if (!below) continue;
      plan.tree[inTree++] = plan.pids[i];
      // Marks the entry as taken, so that later passes do not add it twice.
      plan.pids[i] = 0;
      grew = true;
    }
  }
  for (size_t k = 0; k < inTree; ++k) ::kill(plan.tree[k], signal);
  // Ended processes that are not yet reaped still have an entry in /proc and are counted too.
  return inTree;
}

// Reaps what has ended; answers false once the keeper has no child left.
bool ReapEnded(int program, int events, bool& reported) {
  for (;;) {
    int status = 0;
    // Waits for any child, since orphans of the program are handed to the keeper as subreaper and
    // must be reaped here as well.
    const pid_t ended = ::waitpid(-1, &status, WNOHANG);
    if (ended == 0) return true;
    // ECHILD means no child is left. An interruption answers true, so the caller simply comes
    // round again.
    if (ended < 0) return errno == EINTR;
    // Once the program is reaped its pid may be given to a later process of the tree, so only the
    // first match is reported.
    if (ended == program && !reported) {
      reported = true;
      const int32_t value = status;
      WriteWhole(events, &value, sizeof value);
    }
  }
}

// The keeper's whole life, entered straight after the fork: set up signals and descriptors, start
// the program, report the start, reap until the control pipe speaks or closes, then end the tree.
// It leaves through _exit, so no destructors or exit handlers of the copied program run.
[[noreturn]] void RunKeeper(KeeperPlan& plan) {
  struct sigaction action {};
  // With SIGCHLD ignored the kernel would reap children by itself and the program's exit status
  // would be lost.
  action.sa_handler = SIG_DFL;
  ::sigaction(SIGCHLD, &action, nullptr);
  // Ended by its pipe only: a signal to our process group (Ctrl+C) ends
  // this program, whose end the keeper sees and then ends the tree.
  action.sa_handler = SIG_IGN;
  for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM}) ::sigaction(signal, &action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
  // Nothing of ours stays open in the keeper but its two pipes.
  const int low = plan.control < plan.events ? plan.control : plan.events;
  const int high = plan.control < plan.events ? plan.events : plan.control;
  // With the pipes at 5 and 8 this closes 3 to 4, 6 to 7, and everything from 9 up. Among them is
  // the keeper's copy of the control pipe's write end; if it stayed open, end of file would never
  // arrive.
  if (low > 3) ::close_range(3, static_cast<unsigned>(low - 1), 0);
  if (high > low + 1) ::close_range(static_cast<unsigned>(low + 1), static_cast<unsigned>(high - 1), 0);
  ::close_range(static_cast<unsigned>(high + 1), ~0U, 0);

  // Tells whether exec worked: success closes the write end through O_CLOEXEC and the reader sees
  // end of file, while failure sends the error number.
  int started[2];
  if (::pipe2(started, O_CLOEXEC) != 0) ::_exit(1);
  const pid_t program = ::fork();
  if (program == 0) {
    // The signals the keeper ignores would stay ignored across exec, so the program's side sets
    // them back first.
    action.sa_handler = SIG_DFL;
    for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD}) ::sigaction(signal, &action, nullptr);
    if (plan.options.ownProcessGroup) ::setpgid(0, 0);
    if (plan.options.nullStandardStreams) {
      const int in = ::open("/dev/null", O_RDONLY);
      const int out = OpenDiscardSink();
      if (in >= 0) ::dup2(in, 0);
      if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
      }
      // A descriptor of 2 or below is itself one of the standard streams and must stay open.
      if (in > 2) ::close(in);
      if (out > 2) ::close(out);
    }
    ::close(plan.control);
    ::close(plan.events);
    if (plan.options.closeOtherDescriptors) {
      // All but the report of a failed start (closed by the start itself).
      if (started[1] > 3) ::close_range(3, static_cast<unsigned>(started[1] - 1), 0);
      ::close_range(static_cast<unsigned>(started[1] + 1), ~0U, 0);
    }
    ::execve(plan.path.c_str(), plan.argv.data(), environ);
    // Reached only when execve has failed. The value must not be 0, which stands for success in
    // the report.
    const int32_t error = errno != 0 ? errno : ENOEXEC;
    WriteWhole(started[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(started[1]);
  int32_t report[2] = {program < 0 ? EAGAIN : 0, static_cast<int32_t>(program)};
  // A complete read means that an error number came, so the start failed; end of file leaves
  // report[0] at 0. The write end has to be closed in the keeper first, or this read would not
  // end.
  if (program > 0 && ReadWhole(started[0], &report[0], sizeof report[0]) && report[0] == 0) report[0] = ENOEXEC;
  ::close(started[0]);
  // First message on the events pipe: error number, then pid. ProcessTree::Start reads exactly
  // these two numbers, and the exit status follows later as a single one.
  WriteWhole(plan.events, report, sizeof report);
  if (report[0] != 0) {
    if (program > 0) ::waitpid(program, nullptr, 0);
    ::_exit(1);
  }

  bool reported = false;
  for (;;) {
    ReapEnded(program, plan.events, reported);
    pollfd control{plan.control, POLLIN, 0};
    // Wakes for a sent grace and also for the closed pipe when our program has ended. Otherwise it
    // returns after 20 ms to reap again, so an exit may be reported that much late.
    if (::poll(&control, 1, 20) > 0) break;
  }
  int32_t grace = 0;
  // End of file without a number means our program ended without calling End, and the tree gets no
  // grace.
  if (!ReadWhole(plan.control, &grace, sizeof grace) || grace < 0) grace = 0;
  // Asked to end, then killed: whatever is left, until nothing is.
  if (SignalTree(plan, SIGTERM) > 0) {
    // Stops early once no child is left. Time is counted in steps of 5 ms, so a grace of 12 allows
    // three pauses, about 15 ms.
    for (int waited = 0; waited < grace && ReapEnded(program, plan.events, reported); waited += 5) PauseMs(5);
  }
  for (int round = 0; round < 2000; ++round) {
    // The tree is read afresh each round, because processes may have started others since the last
    // look.
    SignalTree(plan, SIGKILL);
    if (!ReapEnded(program, plan.events, reported)) break;
    PauseMs(2);
  }
  ::_exit(0);
}

// The program file to start: the name itself when it holds a "/", else the
// first executable of that name in PATH.
std::string ProgramFile(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    const size_t end = folders.find(':', start);
    std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty entry in PATH means the current folder, so ":/bin" tries "./name" first and then
    // "/bin/name".
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    // The last folder had no match; Start takes the empty answer as a failed start.
    if (end == std::string::npos) return std::string();
    start = end + 1;
  }
}

}  // namespace

ProcessTree::~ProcessTree() { End(0); }

bool ProcessTree::Start(const std::vector<std::string>& argv, const SpawnOptions& options) {
  // One object holds one keeper, so an earlier tree is ended before its pipes and pid are
  // overwritten.
  End(0);
  if (argv.empty() || argv[0].empty()) return false;
  auto plan = std::make_unique<KeeperPlan>();
  plan->path = ProgramFile(argv[0]);
  if (plan->path.empty()) return false;
  plan->args = argv;
  // Taken from the plan's own copy, after it is complete, so the pointers stay valid in the
  // keeper.
  for (std::string& arg : plan->args) plan->argv.push_back(arg.data());
  plan->argv.push_back(nullptr);
  plan->options = options;
  plan->pids.assign(kTrackedProcesses, 0);
  plan->parents.assign(kTrackedProcesses, 0);
  plan->tree.assign(kTrackedProcesses, 0);
  int control[2];
  int events[2];
  // Close-on-exec matters here: a program started elsewhere that inherited the write end would
  // keep the control pipe open and delay the end of the tree.
  if (::pipe2(control, O_CLOEXEC) != 0) return false;
  if (::pipe2(events, O_CLOEXEC) != 0) {
    ::close(control[0]);
    ::close(control[1]);
    return false;
  }
  plan->control = control[0];
  plan->events = events[1];
  const pid_t keeper = ::fork();
  // Does not return. The keeper works on its own copy of the plan, and ours is freed when Start
  // returns.
  if (keeper == 0) RunKeeper(*plan);
  ::close(control[0]);
  ::close(events[1]);
  if (keeper < 0) {
    ::close(control[1]);
    ::close(events[0]);
    return false;
  }
  m_keeper = keeper;
  m_control = control[1];
  m_events = events[0];
  // Preset to an error, so a keeper that ends before it reports counts as a failed start.
  int32_t report[2] = {EIO, -1};
  // Blocks until the program's exec has succeeded or failed. On failure End also collects the
  // keeper, so no zombie stays.
  if (!ReadWhole(m_events, report, sizeof report) || report[0] != 0) {
    End(0);
    return false;
  }
  m_pid = report[1];
  return true;
}

WaitResult ProcessTree::WaitForExit(int timeoutMs, int* status) {
  // The keeper sends the status once, so later calls must be answered from the stored copy.
  if (m_exited) {
    if (status != nullptr) *status = m_exitStatus;
    return WaitResult::Exited;
  }
  if (m_events < 0) return WaitResult::Failed;
  pollfd ready{m_events, POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      // Rounded up, since cutting off the fraction would time out early: 0.3 ms left becomes a
      // wait of 1 ms, not 0.
      wait = static_cast<int>(
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      if (wait < 0) wait = 0;
    }
    const int polled = ::poll(&ready, 1, wait);
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return WaitResult::Failed;
    if (polled == 0) return WaitResult::TimedOut;
    break;
  }
  int32_t value = 0;
  // poll also wakes when the keeper has gone without sending a status; the read then meets end of
  // file.
  if (!ReadWhole(m_events, &value, sizeof value)) return WaitResult::Failed;
  m_exited = true;
  m_exitStatus = value;
  if (status != nullptr) *status = value;
  return WaitResult::Exited;
}

void ProcessTree::End(int graceMs) {
  if (m_keeper < 0) return;
  const int32_t grace = graceMs < 0 ? 0 : graceMs;
  // The grace must be sent before the pipe closes, or the keeper would read end of file and use 0.
  // A failed write needs no handling, as closing the pipe ends the tree as well.
  WriteWholeNoSigpipe(m_control, &grace, sizeof grace);
  ::close(m_control);
  // Blocks until the keeper has finished with the tree, so End can take the grace plus the time
  // for killing.
  while (::waitpid(m_keeper, nullptr, 0) < 0 && errno == EINTR) {
  }
  ::close(m_events);
  m_keeper = -1;
  m_control = -1;
  m_events = -1;
}

std::vector<std::string> OpenerCommand() {
  if (!g_opener.empty()) return g_opener;
  return {"xdg-open"};
}

void SetOpenerCommand(const std::vector<std::string>& command) { g_opener = command; }

std::vector<std::string> MailerCommand() {
  if (!g_mailer.empty()) return g_mailer;
  return {"xdg-email"};
}

void SetMailerCommand(const std::vector<std::string>& command) { g_mailer = command; }

bool IsProgramFile(const std::string& path) {
  struct stat st;
  // The file type is tested before the file is opened: folders often carry the execute bit too,
  // and opening a named pipe could block.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (::access(path.c_str(), X_OK) != 0) return false;
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  // A file shorter than 4 bytes makes the read fail, but gcount still tells how many came, so a
  // bare "#!" is recognised.
  std::streamsize n = in.gcount();
  if (n >= 2 && magic[0] == '#' && magic[1] == '!') return true;
  return n == 4 && magic[0] == '\x7f' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> args;
  std::string current;
  // Kept apart from current being empty, so that a quoted empty argument counts: a "" b gives
  // three arguments, the second one empty.
  bool inArg = false;
  bool quoted = false;
  size_t i = 0;
  const size_t n = commandLine.size();
  while (i < n) {
    char c = commandLine[i];
    if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      if (inArg) {
        args.push_back(current);
        current.clear();
        inArg = false;
      }
      ++i;
      continue;
    }
    inArg = true;
    if (c == '\\') {
      size_t count = 0;
      while (i < n && commandLine[i] == '\\') {
        ++count;
        ++i;
      }
      if (i < n && commandLine[i] == '"') {
        // Three backslashes and a quote give one backslash and a literal quote. Four give two
        // backslashes, and the quote is left for the next round, where it opens or closes a quoted
        // part.
        current.append(count / 2, '\\');
        if (count % 2 == 1) {
          current += '"';
          ++i;
        }
      } else {
        // Backslashes not followed by a quote stand for themselves, so C:\dir\file passes
        // unchanged.
        current.append(count, '\\');
      }
      continue;
    }
    if (c == '"') {
      // A doubled quote inside quotes adds one quote and the quoted part goes on: "a""b" gives
      // a"b.
      if (quoted && i + 1 < n && commandLine[i + 1] == '"') {
        current += '"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    current += c;
    ++i;
  }
  // The last argument has no blank after it. An unclosed quote simply runs to the end of the line.
  if (inArg) args.push_back(current);
  return args;
}

}  // namespace sys
