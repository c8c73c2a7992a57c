#include "platform/sys/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

namespace sys {
namespace {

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
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return false;
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.ownProcessGroup) {
    posix_spawnattr_setpgroup(&attr, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  posix_spawnattr_setflags(&attr, flags);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_t* actionsUsed = nullptr;
  if (options.nullStandardStreams || options.closeOtherDescriptors) {
    if (posix_spawn_file_actions_init(&actions) != 0) {
      posix_spawnattr_destroy(&attr);
      return false;
    }
    actionsUsed = &actions;
    if (options.nullStandardStreams) {
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    if (options.closeOtherDescriptors) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  }
  pid_t child = -1;
  int rc = argv[0].find('/') == std::string::npos
               ? posix_spawnp(&child, args[0], actionsUsed, &attr, args.data(), environ)
               : posix_spawn(&child, args[0], actionsUsed, &attr, args.data(), environ);
  if (actionsUsed != nullptr) posix_spawn_file_actions_destroy(actionsUsed);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
  pid = child;
  return true;
}

WaitResult WaitForProcess(int pid, int timeoutMs, int* status) {
  if (pid <= 0) return WaitResult::Failed;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int st = 0;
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
    siginfo_t info{};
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
  if (pid <= 0) return false;
  // The leader stays unreaped until the end, so the group id cannot name
  // anybody else's processes while we signal it.
  // The process itself is signalled as well, in case it left its group.
  ::killpg(pid, SIGTERM);
  ::kill(pid, SIGTERM);
  WaitForExitKeepingPid(pid, graceMs < 0 ? 0 : graceMs);
  ::killpg(pid, SIGKILL);
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return true;
}

void ReapInBackground(int pid) {
  if (pid <= 0) return;
  std::thread([pid] {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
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
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (::access(path.c_str(), X_OK) != 0) return false;
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  std::streamsize n = in.gcount();
  if (n >= 2 && magic[0] == '#' && magic[1] == '!') return true;
  return n == 4 && magic[0] == '\x7f' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> args;
  std::string current;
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
        current.append(count / 2, '\\');
        if (count % 2 == 1) {
          current += '"';
          ++i;
        }
      } else {
        current.append(count, '\\');
      }
      continue;
    }
    if (c == '"') {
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
  if (inArg) args.push_back(current);
  return args;
}

}  // namespace sys
