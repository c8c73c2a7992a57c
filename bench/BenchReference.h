#pragma once
// A plain reference measured beside the figures of a benchmark program: on a
// shared, noisy machine a figure is read as its ratio to the reference of
// the same run. The reference sorts 1,000,000 pseudo-random 64-bit numbers
// on one thread (std::sort), with nothing of the program in it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "BenchRows.h"

namespace BenchReference {

inline void BM_Reference(benchmark::State& state) {
  std::vector<uint64_t> numbers(1000000);
  for (auto _ : state) {
    state.PauseTiming();
    BenchRows::Lcg random;
    for (uint64_t& n : numbers) n = (uint64_t{random.Next()} << 32) | random.Next();
    state.ResumeTiming();
    std::sort(numbers.begin(), numbers.end());
    benchmark::DoNotOptimize(numbers.data());
  }
}

}  // namespace BenchReference

// Registered by each program that includes this header, before its own.
BENCHMARK(BenchReference::BM_Reference)->Unit(benchmark::kMillisecond)->UseRealTime();
