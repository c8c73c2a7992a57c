#pragma once
// Memory and file helpers of the book benchmarks: the peak resident memory
// of the process (getrusage ru_maxrss, reset before each benchmark where the
// system allows it through /proc/self/clear_refs), the counters peak_MB and
// base_MB, and a saved copy of a document opened again the way the program
// opens a file (read and bound).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "document/CaricaSalvaCartella.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "foundation/TipoFileParsec.h"

namespace BenchMemory {

inline double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Frees what the allocator holds, resets the peak; answers the resident
// memory left.
inline double ResetPeakMemory() {
  ::malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  return PeakMegabytes();
}

inline void Report(benchmark::State& state, double base) {
  state.counters["peak_MB"] = PeakMegabytes();
  state.counters["base_MB"] = base;
}

// Writes the document to the path; false when that fails.
inline bool Save(QulCartella& document, const std::string& path) {
  document.PrepareSave();
  TipoFileParsec out(CStringW::FromStdUtf8(path));
  if (!out.Open(TipoFile::kModeWriteUpdate, false)) return false;
  CaricaSalvaCartella saver(&out, &document);
  return saver.Save() && out.Close();
}

// The saved file read into a new document of the parameters' kind; null
// when it cannot be read.
inline std::unique_ptr<QulCartella> Open(const DatiNuovaCartella& params, const std::string& path) {
  TipoFileParsec in(CStringW::FromStdUtf8(path));
  if (!in.Open(TipoFile::kModeRead, false)) return nullptr;
  std::unique_ptr<QulCartella> file = CreateDocumentForType(params, false);
  CaricaSalvaCartella loader(&in, file.get());
  if (!loader.Load()) return nullptr;
  return file;
}

// A size of /proc/self/status in MB: the resident memory (VmRSS) or its peak
// since the last reset (VmHWM; getrusage's peak also keeps the size seen
// when a thread ended, and the recheck's threads end).
inline double StatusMegabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::char_traits<char>::length(field);
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(length)) / 1024.0;
  return 0;
}

inline double ResidentMegabytes() { return StatusMegabytes("VmRSS:"); }

// Runs the step in a child process and answers the figures it gives (none
// when the child failed). Each step of a memory measurement starts from a
// process that never held a book: memory an earlier step freed but the
// allocator kept would otherwise be counted in the next step's base and be
// reused by it unseen, so that its figure came out too small.
// BENCH_NO_FORK set in the environment runs the step in this process
// instead, for heap profilers that do not follow a child (its peak then
// counts what earlier steps left).
template <size_t N, class Step>
bool InChild(std::array<double, N>& figures, Step step) {
  if (::getenv("BENCH_NO_FORK") != nullptr) return step(figures);
  int channel[2];
  if (::pipe(channel) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return false;
  }
  if (child == 0) {
    ::close(channel[0]);
    std::array<double, N> result{};
    const bool done = step(result);
    const bool written =
        done && ::write(channel[1], result.data(), sizeof(result)) == static_cast<ssize_t>(sizeof(result));
    ::_exit(written ? 0 : 1);
  }
  ::close(channel[1]);
  size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(figures.data());
  while (got < sizeof(figures)) {
    const ssize_t n = ::read(channel[0], bytes + got, sizeof(figures) - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return got == sizeof(figures) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace BenchMemory
