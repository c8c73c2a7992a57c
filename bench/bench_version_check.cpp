// The last moment of a save over a book's own file: right before the new
// file takes the book's name, the file there is compared with the version
// the program read (BookVersion: identity, size and time, then the hash of
// every byte, so that a writer that ignores the book lock and puts the time
// back is not written over). This is its cost on a saved double-entry book
// of <transactions> (DoubleEntryBench::MakeBooks, written with the
// program's save), beside `sha256sum` of the same file run as a process.
//
// VersionCheckAtReplace/<transactions>, each iteration (the file in the page
// cache, as right after the save wrote its temporary beside it):
//   1. the check: open the file, its identity, size and time, the hash of
//      its bytes, compared with the version recorded when it was read;
//   2. `sha256sum` of the file as a process of its own.
// Counters (medians): check_ms, sha256sum_ms, check_per_sha256sum =
// check / sha256sum, file_MB.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchSavedBooks.h"
#include "document/BookVersion.h"

namespace {

using BenchSavedBooks::EngineGlobals;
using BenchSavedBooks::Median;
using BenchSavedBooks::Seconds;
using BenchSavedBooks::TimedSha256sum;

// The version of the file as the open records it; invalid when it cannot be
// read.
BookVersion VersionOf(const std::string& path) {
  BookVersion version;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return version;
  version.ReadOf(descriptor);
  ::close(descriptor);
  return version;
}

// The comparison a save makes at the last moment, timed; 0 when the file is
// not the version read (or cannot be read).
double TimedCheck(const std::string& path, const BookVersion& read) {
  const auto start = std::chrono::steady_clock::now();
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return 0;
  BookVersion there;
  const bool same = there.StatOf(descriptor) && there.SameFileAs(read) && there.ReadOf(descriptor) && there == read;
  ::close(descriptor);
  const double seconds = Seconds(start);
  return same ? seconds : 0;
}

void BM_VersionCheckAtReplace(benchmark::State& state) {
  const int transactions = static_cast<int>(state.range(0));
  EngineGlobals();
  const std::string& book = BenchSavedBooks::SavedBook(transactions);
  if (book.empty()) {
    state.SkipWithError("the book could not be saved");
    return;
  }
  const BookVersion read = VersionOf(book);
  if (!read.valid) {
    state.SkipWithError("the book could not be read");
    return;
  }
  std::vector<double> checks;
  std::vector<double> sums;
  std::vector<double> ratios;
  for (auto _ : state) {
    const double check = TimedCheck(book, read);
    const double sum = TimedSha256sum(book);
    if (check <= 0 || sum <= 0) {
      state.SkipWithError("the check failed, or sha256sum did not run");
      break;
    }
    state.SetIterationTime(check);
    checks.push_back(check);
    sums.push_back(sum);
    ratios.push_back(check / sum);
  }
  if (checks.empty()) return;
  state.counters["check_ms"] = Median(checks) * 1000.0;
  state.counters["sha256sum_ms"] = Median(sums) * 1000.0;
  state.counters["check_per_sha256sum"] = Median(ratios);
  state.counters["file_MB"] = BenchSavedBooks::FileMegabytes(book);
}

}  // namespace

BENCHMARK(BM_VersionCheckAtReplace)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
