// Opening and saving a whole document: one table of 100,000 and of 1,000,000
// rows of 20 fields, through CaricaSalvaCartella (header, record groups and
// the content digest).
//
// Counters: bytes_per_second (the file's size per iteration), file_MB,
// peak_MB, the peak resident memory of the process while the benchmark ran
// (VmHWM; free heap memory is returned and the peak reset before
// each benchmark, where the system allows it), base_MB, the resident memory
// at that reset (for a save: with the document to save), and
// peak_per_file, (peak - base) divided by the file size.
//
// The limits measured beside them in the same run: BM_PlainRead reads the
// saved file whole into new memory with fread, BM_PlainWrite writes the same
// number of bytes with fwrite; open and save are judged as ratios to these.
// BM_PlainDigest hashes the same number of bytes with SHA-256 on one thread:
// the content digest is one sequential hash of the whole file, so no open or
// save that checks or writes it can take less time than this.
//
// BM_DocumentOpen times the open alone: discarding the opened document is
// timed apart and reported as close_ms (open_and_close_ms is the sum).
// held_per_file is the resident memory just after the open (the document,
// and what the heap kept of the open's own buffers) less base_MB, divided by
// the file size.

#include <benchmark/benchmark.h>
#include <cryptopp/sha.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchKind.h"
#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/Riga.h"
#include "foundation/TipoFileParsec.h"
#include "shell/MsgMgr.h"

namespace {

constexpr int kFields = 20;
constexpr int kTableId = 103;

DatiNuovaCartella BenchParams() {
  static const bool installed = [] {
    SetFileKindMaker(FileKindClass::kContCassa, &BenchKinds::MakePlainKind);
    GetMsgMgr()->SetBeeper([] {});
    return true;
  }();
  (void)installed;
  DatiNuovaCartella params;
  params.kind = TipoCartella(130, 110, 100);
  params.language = 9;
  params.decimals = 2;
  return params;
}

// A transactions-like table: 20 columns, the rows' 20 fields of 1 to 12 units.
std::unique_ptr<QulCartella> MakeDocument(int rows) {
  std::unique_ptr<QulCartella> document = CreateDocumentForType(BenchParams());
  document->InitNewFile();
  auto table = std::make_unique<BDTabDati>(document.get(), kTableId);
  table->SetName(CStringW(u"Transactions"));
  ColonnaList view;
  view.SetViewId(1);
  for (int c = 0; c < kFields; ++c) {
    TipoDato type(c % 4 == 3 ? TipoDato::kAmount : TipoDato::kText);
    view.AddColumn(Colonna(CStringW(u"Column"), 1001 + c, type, 80));
  }
  table->GetViews().SetView(view);
  table->SetSaved(true);
  static const char16_t* const kValues[] = {u"20240115", u"1000",  u"3200",   u"1234.50",
                                            u"Rent",     u"-17.4", u"V81",    u"INV-2024-17",
                                            u"x",        u"CHF",   u"0.9412", u"Office rent"};
  RigaList& list = table->GetRows();
  for (int r = 0; r < rows; ++r) {
    Riga row;
    for (int c = 0; c < kFields; ++c) {
      row.SetField(1001 + c, kValues[(r + c) % std::size(kValues)]);
    }
    list.AppendRow(row, true);
  }
  document->AddUnit(std::move(table));
  document->PrepareSave();
  return document;
}

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("quillo_bench_") + name)).string();
}

bool Save(QulCartella& document, const std::string& path) {
  TipoFileParsec file(CStringW::FromStdUtf8(path));
  if (!file.Open(TipoFile::kModeWriteUpdate, false)) return false;
  CaricaSalvaCartella saver(&file, &document);
  const bool ok = saver.Save();
  return file.Close() && ok;
}

std::unique_ptr<QulCartella> Load(const std::string& path) {
  TipoFileParsec file(CStringW::FromStdUtf8(path));
  if (!file.Open(TipoFile::kModeRead, false)) return nullptr;
  std::unique_ptr<QulCartella> document = CreateDocumentForType(BenchParams());
  CaricaSalvaCartella loader(&file, document.get());
  if (!loader.Load()) return nullptr;
  return document;
}

int64_t FileSize(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<int64_t>(size);
}

// The process's peak resident size (VmHWM, which the reset below clears).
// Not getrusage: its peak also keeps the size seen when any thread ended (the
// save and open start threads), and that one is never reset.
double StatusMegabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::char_traits<char>::length(field);
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(length)) / 1024.0;  // kilobytes
  }
  return 0;
}

double PeakMegabytes() { return StatusMegabytes("VmHWM:"); }

// Returns free heap memory to the system and resets the process's peak
// resident size to the present one (Linux); answers that size in MB.
double ResetPeakMemory() {
  ::malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  return PeakMegabytes();
}

void Report(benchmark::State& state, int64_t fileSize, double baseMb) {
  const double fileMb = static_cast<double>(fileSize) / (1024.0 * 1024.0);
  const double peak = PeakMegabytes();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * fileSize);
  state.counters["file_MB"] = fileMb;
  state.counters["peak_MB"] = peak;
  state.counters["base_MB"] = baseMb;
  state.counters["peak_per_file"] = fileMb > 0 ? (peak - baseMb) / fileMb : 0;
}

void BM_DocumentSave(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string path = TempPath("save.ac2");
  int64_t size = 0;
  {
    std::unique_ptr<QulCartella> document = MakeDocument(rows);
    const double base = ResetPeakMemory();
    for (auto _ : state) {
      if (!Save(*document, path)) state.SkipWithError("save failed");
    }
    size = FileSize(path);
    Report(state, size, base);
  }
  std::filesystem::remove(path);
}

void BM_DocumentOpen(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string path = TempPath("open.ac2");
  {
    std::unique_ptr<QulCartella> document = MakeDocument(rows);
    if (!Save(*document, path)) state.SkipWithError("save failed");
  }
  const int64_t size = FileSize(path);
  const double base = ResetPeakMemory();
  double closeMs = 0;
  double openMs = 0;
  double heldMb = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<QulCartella> document = Load(path);
    if (document == nullptr || document->GetTable(kTableId)->GetRows().GetCount() != rows) {
      state.SkipWithError("load failed");
    }
    benchmark::DoNotOptimize(document.get());
    const auto opened = std::chrono::steady_clock::now();
    state.PauseTiming();
    heldMb = StatusMegabytes("VmRSS:") - base;
    const auto closing = std::chrono::steady_clock::now();
    document.reset();
    closeMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - closing).count();
    state.ResumeTiming();
    openMs += std::chrono::duration<double, std::milli>(opened - started).count();
  }
  Report(state, size, base);
  const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["close_ms"] = closeMs / iterations;
  state.counters["open_and_close_ms"] = (openMs + closeMs) / iterations;
  state.counters["held_per_file"] = heldMb * 1024.0 * 1024.0 / static_cast<double>(std::max<int64_t>(size, 1));
  std::filesystem::remove(path);
}

// The same file read whole with fread into a new buffer whose pages are
// fresh in every iteration: mapped from the system and given back after,
// so that neither the heap's state nor an earlier iteration can lend it
// pages already there (as an open, which fills new memory, has none).
void BM_PlainRead(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string path = TempPath("plain_read.ac2");
  {
    std::unique_ptr<QulCartella> document = MakeDocument(rows);
    if (!Save(*document, path)) state.SkipWithError("save failed");
  }
  const int64_t size = FileSize(path);
  const double base = ResetPeakMemory();
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
      state.SkipWithError("open failed");
      break;
    }
    void* bytes = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) {
      std::fclose(file);
      state.SkipWithError("no memory");
      break;
    }
    if (std::fread(bytes, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
      state.SkipWithError("read failed");
    }
    std::fclose(file);
    benchmark::DoNotOptimize(bytes);
    ::munmap(bytes, static_cast<size_t>(size));
  }
  Report(state, size, base);
  std::filesystem::remove(path);
}

// The bytes of the same file written with fwrite from memory.
void BM_PlainWrite(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string source = TempPath("plain_source.ac2");
  const std::string path = TempPath("plain_write.ac2");
  std::vector<char> bytes;
  {
    std::unique_ptr<QulCartella> document = MakeDocument(rows);
    if (!Save(*document, source)) state.SkipWithError("save failed");
    std::ifstream in(source, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(source);
  const double base = ResetPeakMemory();
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "w+b");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
      state.SkipWithError("write failed");
    }
    if (file != nullptr) std::fclose(file);
  }
  Report(state, static_cast<int64_t>(bytes.size()), base);
  std::filesystem::remove(path);
}

// The same bytes hashed with SHA-256 on one thread (already in memory).
void BM_PlainDigest(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const std::string path = TempPath("plain_digest.ac2");
  std::vector<char> bytes;
  {
    std::unique_ptr<QulCartella> document = MakeDocument(rows);
    if (!Save(*document, path)) state.SkipWithError("save failed");
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(path);
  const double base = ResetPeakMemory();
  for (auto _ : state) {
    CryptoPP::SHA256 hash;
    hash.Update(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
    CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
    hash.Final(digest);
    benchmark::DoNotOptimize(digest);
  }
  Report(state, static_cast<int64_t>(bytes.size()), base);
}

}  // namespace

BENCHMARK(BM_PlainWrite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainDigest)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DocumentSave)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DocumentOpen)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
