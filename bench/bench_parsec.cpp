// Writing and reading 1,000,000 records of 20 fields through TipoFileParsec,
// next to a plain read of the same file in the same run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/TipoFileParsec.h"

namespace {

// Shared by writer and reader: BM_ParsecWrite writes this many records and BM_ParsecRead reports
// an error on any other count, so both must use the same constant.
constexpr int kRecords = 1000000;
constexpr int kFieldsPerRecord = 20;

// The benchmark file, removed when the program ends.
struct BenchFile {
  BenchFile() {
    // The X's are a template that mkstemp overwrites in place, so path holds the real name
    // afterwards. The descriptor is closed at once because the benchmarks open the file by name.
    path = (std::filesystem::temp_directory_path() / "quillo_bench_XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    ::close(fd);
  }
  ~BenchFile() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  std::string path;
};

// The file is created on the first call and every later call returns the same path. The two read
// benchmarks depend on this: they read what BM_ParsecWrite, registered before them, left there.
const std::string& FilePath() {
  static const BenchFile file;
  return file.path;
}

// 20 fields of 1 to 12 units, like the cells of a transaction row.
std::vector<ContCampo> MakeRecords() {
  static const char16_t* const kValues[] = {u"20240115", u"1000",  u"3200",    u"1234.50",
                                            u"Rent",     u"-17.4", u"V81",     u"INV-2024-17",
                                            u"x",        u"CHF",   u"0.9412",  u"Office rent"};
  std::vector<ContCampo> records(16);
  for (size_t r = 0; r < records.size(); ++r) {
    for (int key = 1; key <= kFieldsPerRecord; ++key) {
      // Each record starts one value further on, wrapping after 12. In record 0, key 1 gets
      // "1000", key 12 wraps to "20240115" and key 20 gets "x".
      records[r].SetField(key, kValues[(r + static_cast<size_t>(key)) % std::size(kValues)]);
    }
  }
  return records;
}

int64_t FileSize() {
  std::error_code error;
  const auto size = std::filesystem::file_size(FilePath(), error);
  // On an error the size counts as 0, so the benchmark reports no throughput instead of failing.
  return error ? 0 : static_cast<int64_t>(size);
}

void BM_ParsecWrite(benchmark::State& state) {
  const std::vector<ContCampo> records = MakeRecords();
  for (auto _ : state) {
    TipoFileParsec file(CStringW::FromStdUtf8(FilePath()));
    if (!file.Open(TipoFile::kModeWriteUpdate, false)) {
      state.SkipWithError("cannot open the file for writing");
      return;
    }
    for (int i = 0; i < kRecords; ++i) {
      // The 16 prepared records are reused in turn while the second argument cycles through 100 to
      // 107: i = 21 writes record 5 with 105.
      file.WriteRecord(records[static_cast<size_t>(i) % records.size()], 100 + (i & 7));
    }
    // Closing inside the loop counts it in the measured time, and FileSize below then sees the
    // closed file.
    file.Close();
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_ParsecWrite)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ParsecRead(benchmark::State& state) {
  int64_t fields = 0;
  for (auto _ : state) {
    TipoFileParsec file(CStringW::FromStdUtf8(FilePath()));
    if (!file.Open(TipoFile::kModeRead, false)) {
      state.SkipWithError("cannot open the file for reading");
      return;
    }
    int count = 0;
    while (file.ReadRecord()) {
      // Looking at each payload makes the loop use what was read; DoNotOptimize below keeps the
      // tally from being discarded.
      fields += file.GetCurrentPayload().GetLength() > 0 ? 1 : 0;
      ++count;
    }
    if (count != kRecords) {
      state.SkipWithError("wrong number of records read back");
    }
  }
  benchmark::DoNotOptimize(fields);
  state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_ParsecRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same bytes with fread in blocks: the floor for any reader of the file.
void BM_PlainRead(benchmark::State& state) {
  // Allocated once outside the loop, so the timing covers opening, reading and closing only.
  std::vector<char> block(65536);
  for (auto _ : state) {
    std::FILE* file = std::fopen(FilePath().c_str(), "rb");
    if (file == nullptr) {
      state.SkipWithError("cannot open the file");
      return;
    }
    size_t total = 0;
    size_t n = 0;
    // fread may return a short last block, so the sum uses n and not the block size; 0 ends the
    // loop.
    while ((n = std::fread(block.data(), 1, block.size(), file)) > 0) {
      total += n;
    }
    std::fclose(file);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
