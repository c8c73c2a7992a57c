#pragma once
// The built program run as a script runs it: in a home of its own (settings,
// user data, runtime folder), without a display, with its exit code and its
// standard output and error kept.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/TempFolder.h"

namespace apptest {

inline std::string ReadProgramFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The program's own lines of what it wrote on the standard error: the lines
// the sanitizer runtimes of a test build add (their "==pid==" reports, which
// also end the program with an exit code of their own, and their notes on a
// missing or invalid symbolizer) say nothing about the program and are left
// out, so that the messages compare exactly on every machine.
inline std::string ProgramOwnLines(const std::string& err) {
  std::string own;
  std::istringstream lines(err);
  std::string line;
  while (std::getline(lines, line)) {
    const bool report = line.size() > 4 && line.compare(0, 2, "==") == 0 &&
                        line.find_first_not_of("0123456789", 2) == line.find("==", 2) && line.find("==", 2) > 2;
    const bool symbolizer =
        line.compare(0, 9, "WARNING: ") == 0 && line.find("external symbolizer") != std::string::npos;
    if (report || symbolizer) continue;
    own += line;
    if (!lines.eof()) own += '\n';
  }
  return own;
}

// The lines of err that ProgramOwnLines leaves out.
inline std::string SanitizerLines(const std::string& err) {
  std::string lines;
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line)) {
    if (ProgramOwnLines(line) != line) lines += line + '\n';
  }
  return lines;
}

struct ProgramRun {
  int code = -1;  // the exit code; -1 when the program did not end by itself
  bool timedOut = false;
  std::string out;
  std::string err;
  std::string sanitizerLines;  // the lines of the standard error that err leaves out
};

// Runs programs in a home of their own (settings, user data, runtime
// folder), without a display, with their output kept.
class ProgramRunner {
 public:
  ProgramRunner() {
    std::filesystem::create_directories(m_home.File("config"));
    std::filesystem::create_directories(m_home.File("data"));
    std::filesystem::create_directories(m_home.File("run"));
    ::chmod(m_home.File("run").c_str(), 0700);
  }

  // The runtime folder of the programs run (their command socket's).
  std::string RuntimeFolder() const { return m_home.File("run"); }

  // Runs the program to its end; runtimeFolder, when given, replaces the
  // runner's own as XDG_RUNTIME_DIR.
  ProgramRun Run(const std::vector<std::string>& arguments, std::chrono::seconds limit = std::chrono::seconds(90),
                 const std::string& runtimeFolder = std::string()) {
    const std::string out = m_home.File("out.txt");
    const std::string err = m_home.File("err.txt");
    ProgramRun run;
    const pid_t child = Spawn(arguments, runtimeFolder, out, err);
    if (child < 0) {
      run.err = "not started";
      return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // The test sleeps until the program ends (its pidfd becomes readable)
    // or the limit passes, rather than waking every few milliseconds to ask:
    // a sanitizer build's test would otherwise spend a few percent of a core
    // for as long as a long export runs. Without pidfd (an old kernel) it
    // asks every 20 ms.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    for (;;) {
      const pid_t done = ::waitpid(child, &status, WNOHANG);
      if (done == child) break;
      const auto left = deadline - std::chrono::steady_clock::now();
      if (left < std::chrono::steady_clock::duration::zero()) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        run.timedOut = true;
        break;
      }
      if (ended >= 0) {
        pollfd watched{ended, POLLIN, 0};
        const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1;
        ::poll(&watched, 1, static_cast<int>(std::min<long long>(milliseconds, 60000)));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    if (ended >= 0) ::close(ended);
    if (!run.timedOut && WIFEXITED(status)) run.code = WEXITSTATUS(status);
    run.out = ReadProgramFile(out);
    const std::string written = ReadProgramFile(err);
    run.err = ProgramOwnLines(written);
    run.sanitizerLines = SanitizerLines(written);
    return run;
  }

  // Settings added to the ones above; one named again replaces it (the
  // sanitizers, like getenv, read the first setting of a name).
  std::vector<std::string> extraEnvironment;
  // The working folder of the programs started next; empty: the test's.
  std::string workingFolder;

  // Starts the program and leaves it running (its output thrown away); the
  // caller ends it with Stop.
  pid_t Start(const std::vector<std::string>& arguments) {
    return Spawn(arguments, std::string(), "/dev/null", "/dev/null");
  }

  static void Stop(pid_t child) {
    if (child <= 0) return;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  }

 private:
  pid_t Spawn(const std::vector<std::string>& arguments, const std::string& runtimeFolder, const std::string& out,
              const std::string& err) {
    std::vector<std::string> environment = {
        "HOME=" + m_home.Path(),
        "XDG_CONFIG_HOME=" + m_home.File("config"),
        "XDG_DATA_HOME=" + m_home.File("data"),
        "XDG_RUNTIME_DIR=" + (runtimeFolder.empty() ? m_home.File("run") : runtimeFolder),
        std::string("LSAN_OPTIONS=suppressions=") + QUILLO_LSAN_SUPPRESSIONS + ":print_suppressions=0",
    };
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "ASAN_SYMBOLIZER_PATH", "QUILLO_RESOURCE_DIR"}) {
      if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    for (const std::string& setting : extraEnvironment) {
      const std::string name = setting.substr(0, setting.find('=') + 1);
      std::erase_if(environment, [&](const std::string& entry) { return entry.compare(0, name.size(), name) == 0; });
      environment.push_back(setting);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> copies(arguments);
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
  }

  TempFolder m_home;
};

#ifdef QUILLO_SAMPLE_BOOKS
// Writes the book of the sample-books program to `path`. The program runs
// for the first book a test program asks for, and later ones are copies of
// that book: it makes the same bytes every time (fixed figures), and each
// start of a sanitizer build costs one to two seconds of processor time.
inline ProgramRun MakeSampleBook(ProgramRunner& runner, const std::string& path) {
  static TempFolder made;
  static bool done = false;
  const std::string first = made.File("books.ac2");
  if (!done) {
    const ProgramRun run = runner.Run({QUILLO_SAMPLE_BOOKS, first});
    if (run.code != 0) return run;
    done = true;
  }
  ProgramRun copied;
  std::error_code error;
  std::filesystem::copy_file(first, path, std::filesystem::copy_options::overwrite_existing, error);
  copied.code = error ? 1 : 0;
  if (error) copied.err = "not copied: " + error.message();
  return copied;
}
#endif

}  // namespace apptest
