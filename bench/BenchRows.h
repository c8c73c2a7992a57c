#pragma once
// What the benchmarks build their table rows from: a deterministic
// pseudo-random sequence, so every run measures the same data, and a short
// printf-style formatter for the cell texts.

#include <cstdint>
#include <cstdio>

#include "foundation/CStringW.h"

namespace BenchRows {

// Deterministic pseudo-random numbers (a 64-bit LCG).
struct Lcg {
  uint64_t state = 0x2545F4914F6CDD1DULL;
  uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state >> 33);
  }
};

// A cell text of up to 63 characters, formatted as by snprintf.
template <class... Args>
CStringW Format(const char* pattern, Args... args) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, args...);
  return CStringW::FromAscii(buffer);
}

}  // namespace BenchRows
