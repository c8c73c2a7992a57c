#pragma once
// Memory and file helpers of the book benchmarks: the peak resident memory
// of the process (getrusage ru_maxrss, reset before each benchmark where the
// system allows it through /proc/self/clear_refs), the counters peak_MB and
// base_MB, and a saved copy of a document opened again the way the program
// opens a file (read and bound).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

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

}  // namespace BenchMemory
