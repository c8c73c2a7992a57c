#include "foundation/SmallBlocks.h"

#include <sanitizer/asan_interface.h>

#include <cstdint>

namespace SmallBlocks {

namespace {

constexpr size_t kGrain = 16;
constexpr size_t kBins = kLargest / kGrain;

struct Kept {
  Kept* next;
};

// Trivially destructible, so that it can still be read while the thread's
// other objects go (closed then sends every block straight to the heap).
struct Bins {
  Kept* heads[kBins];
  size_t bytes;
  bool registered;
  bool closed;
};

thread_local Bins t_bins{};

// The poisoning macros do nothing in a build without AddressSanitizer.
void Poison(void* block, size_t size) { ASAN_POISON_MEMORY_REGION(block, size); }
void Unpoison(void* block, size_t size) { ASAN_UNPOISON_MEMORY_REGION(block, size); }

size_t BinOf(size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
size_t BinSize(size_t bin) { return (bin + 1) * kGrain; }

void FreeKept(Bins& bins) {
  for (size_t bin = 0; bin < kBins; ++bin) {
    Kept* kept = bins.heads[bin];
    while (kept != nullptr) {
      Unpoison(kept, BinSize(bin));
      Kept* next = kept->next;
      ::operator delete(kept);
      kept = next;
    }
    bins.heads[bin] = nullptr;
  }
  bins.bytes = 0;
}

// Gives the kept blocks back to the heap when the thread ends.
struct Closer {
  Closer() = default;
  Closer(const Closer&) = delete;
  Closer& operator=(const Closer&) = delete;
  ~Closer() {
    t_bins.closed = true;
    FreeKept(t_bins);
  }
  void Register() {}
};

thread_local Closer t_closer;

// A kept block of the bin for an object of size bytes; null when none is kept.
void* TakeKept(size_t bin, size_t size) {
  Bins& bins = t_bins;
  Kept* kept = bins.heads[bin];
  if (kept == nullptr) return nullptr;
  Unpoison(kept, sizeof(Kept));
  bins.heads[bin] = kept->next;
  bins.bytes -= BinSize(bin);
  Unpoison(kept, size);
  return kept;
}

// The room beyond the object stays out of bounds for AddressSanitizer.
void* Trimmed(void* block, size_t bin, size_t size) {
  if (block != nullptr && size < BinSize(bin)) Poison(static_cast<unsigned char*>(block) + size, BinSize(bin) - size);
  return block;
}

}  // namespace

void* Take(size_t size) {
  if (size > kLargest) return ::operator new(size);
  const size_t bin = BinOf(size);
  if (void* block = TakeKept(bin, size)) return block;
  return Trimmed(::operator new(BinSize(bin)), bin, size);
}

void* TakeNoThrow(size_t size) noexcept {
  if (size > kLargest) return ::operator new(size, std::nothrow);
  const size_t bin = BinOf(size);
  if (void* block = TakeKept(bin, size)) return block;
  return Trimmed(::operator new(BinSize(bin), std::nothrow), bin, size);
}

void Give(void* block, size_t size) noexcept {
  if (block == nullptr) return;
  Bins& bins = t_bins;
  const size_t bin = BinOf(size);
  if (size > kLargest || bins.closed || bins.bytes + BinSize(bin) > kKeptBytes) {
    ::operator delete(block);
    return;
  }
  if (!bins.registered) {
    // The closer is made on the thread's first kept block.
    bins.registered = true;
    t_closer.Register();
  }
  auto* kept = static_cast<Kept*>(block);
  Unpoison(kept, sizeof(Kept));
  kept->next = bins.heads[bin];
  bins.heads[bin] = kept;
  bins.bytes += BinSize(bin);
  Poison(kept, BinSize(bin));
}

void Release() noexcept { FreeKept(t_bins); }

size_t KeptBytes() noexcept { return t_bins.bytes; }

}  // namespace SmallBlocks
