#pragma once
// The saved books of the export benchmarks: a folder of the run's own (the
// settings, the data and the runtime folder too), made once per run and
// removed with what it holds when the run ends (the children leave with
// _exit), and in it the books of a number of transactions
// (DoubleEntryBench::MakeBooks, rechecked) written once with the program's
// save, each in a child process so that the benchmark's own process never
// holds a book.
//
// BENCH_BOOKS=<folder> keeps the books there and uses a book made before
// (for a heap profiler run, whose peak would otherwise be the making of the
// book).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "BenchMemory.h"
#include "DoubleEntryBench.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "shell/AppGlobals.h"

namespace BenchSavedBooks {

// The application object of a run without a window: no printer.
class NoApp : public IAppObject {
 public:
  PrinterN* GetPrinter(bool) override { return nullptr; }
  bool GetPrinterNames(CStringW&, CStringW&) override { return false; }
};

struct RunFolder {
  RunFolder() {
    char pattern[] = "/tmp/quillo-bench-XXXXXX";
    if (const char* made = ::mkdtemp(pattern)) path = made;
    if (path.empty()) return;
    ::setenv("HOME", path.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (path + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (path + "/data").c_str(), 1);
    std::error_code error;
    std::filesystem::create_directories(path + "/run", error);
    std::filesystem::permissions(path + "/run", std::filesystem::perms::owner_all, error);
    ::setenv("XDG_RUNTIME_DIR", (path + "/run").c_str(), 1);
  }
  ~RunFolder() {
    std::error_code error;
    if (!path.empty()) std::filesystem::remove_all(path, error);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  std::string path;
};

// The run's folder; empty when it could not be made.
inline const std::string& Folder() {
  static const RunFolder folder;
  return folder.path;
}

// The document manager and the program's globals without a window, in the
// process that calls it first (each child has them from its parent).
inline void EngineGlobals() {
  static NoApp app;
  static const bool globals = [] {
    Folder();
    SetAppObject(&app);
    InstallListaCartelleMaker();
    DoubleEntryBench::BenchParams();
    return CreateAppGlobals();
  }();
  (void)globals;
}

// The saved book of that many transactions; `inChild` runs first in the
// child that makes it (the globals the making needs, for a caller whose own
// process stays without them). Empty when it could not be made.
inline const std::string& SavedBook(int transactions, const std::function<void()>& inChild = {}) {
  static std::map<int, std::string> saved;
  auto found = saved.find(transactions);
  if (found != saved.end()) return found->second;
  std::string path = Folder() + "/books-" + std::to_string(transactions) + ".ac2";
  if (const char* books = ::getenv("BENCH_BOOKS")) {
    path = std::string(books) + "/books-" + std::to_string(transactions) + ".ac2";
    std::error_code error;
    if (std::filesystem::exists(path, error)) return saved.emplace(transactions, path).first->second;
  }
  std::array<double, 1> none{};
  const bool made = !Folder().empty() && BenchMemory::InChild(none, [&](std::array<double, 1>&) {
    if (inChild) inChild();
    std::unique_ptr<QulCartella> book = DoubleEntryBench::MakeBooks(transactions);
    DoubleEntryBench::Kind(*book).RecheckAll();
    return book->SaveAs(CStringW::FromStdUtf8(path), false, false);
  });
  if (!made) path.clear();
  return saved.emplace(transactions, path).first->second;
}

// The book at path opened with the program's open, as File > Open opens it
// (no messages, not added to the recent files); null when it fails.
inline QulCartella* OpenSavedBook(const std::string& path) {
  bool alreadyOpen = false;
  return GetListaCartelle()->OpenFileEx(CStringW::FromStdUtf8(path), CStringW(), alreadyOpen, false, false, false,
                                        false);
}

// The median of the figures of a benchmark's runs (each a child of its
// own): on a shared machine a median is not moved by one disturbed run.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The seconds since start.
inline double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `sha256sum` of the file as a process of its own (the file in the page
// cache already), timed from its start to its end: the command a user would
// compare the open with; 0 when it did not run.
inline double TimedSha256sum(const std::string& path) {
  const char* program = "/usr/bin/sha256sum";
  if (::access(program, X_OK) != 0) return 0;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0) ::_exit(127);
    ::execl(program, program, path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  const bool ran = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const double seconds = Seconds(start);
  return ran ? seconds : 0;
}

// The file's size in bytes; 0 when it cannot be told.
inline std::uintmax_t FileBytes(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

inline double FileMegabytes(const std::string& path) {
  return static_cast<double>(FileBytes(path)) / (1024.0 * 1024.0);
}

}  // namespace BenchSavedBooks
