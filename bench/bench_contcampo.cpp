// ContCampo get and set on a row of 60 fields, the size of a wide table row.

#include <benchmark/benchmark.h>

#include <string>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"

namespace {

constexpr int kFields = 60;

ContCampo MakeRow() {
  ContCampo row;
  for (int key = 1; key <= kFields; ++key) {
    const std::string text = "value " + std::to_string(key * 37);
    row.SetField(key, CStringW::FromStdUtf8(text));
  }
  return row;
}

// Reads every field in turn: lookups walk from the first entry.
void BM_ContCampoGetField(benchmark::State& state) {
  const ContCampo row = MakeRow();
  CStringW value;
  int key = 1;
  for (auto _ : state) {
    row.GetField(key, value);
    benchmark::DoNotOptimize(value.GetRawBuffer());
    key = key == kFields ? 1 : key + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContCampoGetField);

void BM_ContCampoGetFieldInt(benchmark::State& state) {
  ContCampo row = MakeRow();
  for (int key = 1; key <= kFields; key += 2) {
    row.SetFieldInt(key, key * 1001);
  }
  int key = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(row.GetFieldInt(key));
    key = key >= kFields - 1 ? 1 : key + 2;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContCampoGetFieldInt);

// Sets every field in turn to a new value of the same length: each set erases
// the old entry (moving the rest down) and appends the new one.
void BM_ContCampoSetField(benchmark::State& state) {
  ContCampo row = MakeRow();
  const CStringW values[2] = {CStringW(u"changed A"), CStringW(u"changed B")};
  int key = 1;
  int turn = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(row.SetField(key, values[turn]));
    if (key == kFields) {
      key = 1;
      turn ^= 1;
    } else {
      ++key;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContCampoSetField);

// A set on a record whose buffer is shared first copies the buffer.
void BM_ContCampoSetFieldShared(benchmark::State& state) {
  const ContCampo row = MakeRow();
  const CStringW value(u"changed");
  int key = 1;
  for (auto _ : state) {
    ContCampo copy(row);
    benchmark::DoNotOptimize(copy.SetField(key, value));
    key = key == kFields ? 1 : key + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContCampoSetFieldShared);

}  // namespace
