// The wide string: the block, assignment, appending, inserting and removing.
// Searching and comparing are in CStringWSearch.cpp, replacing and case in
// CStringWEdit.cpp, code pages and MD5 in CStringCodePage.cpp.

#include "foundation/CStringW.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/HugePages.h"
#include "foundation/StringBlock_p.h"

namespace strblock {

namespace {
constinit CStringWData g_emptyW{kImmortalRefCount, 0, 0, 0, nullptr};
constinit CStringAData g_emptyA{kImmortalRefCount, 0, 0, nullptr};
std::atomic<size_t> g_allocationLimit{0};

bool OverLimit(size_t bytes) {
  const size_t limit = g_allocationLimit.load(std::memory_order_relaxed);
  return limit != 0 && bytes > limit;
}
}  // namespace

CStringWData* SharedEmptyW() { return &g_emptyW; }
CStringAData* SharedEmptyA() { return &g_emptyA; }

void* Allocate(size_t bytes) { return OverLimit(bytes) ? nullptr : std::malloc(bytes); }

void* Reallocate(void* old, size_t bytes) {
  return OverLimit(bytes) ? nullptr : std::realloc(old, bytes);
}

void Free(void* p) { std::free(p); }

void SetAllocationLimitForTests(size_t maxBytes) {
  g_allocationLimit.store(maxBytes, std::memory_order_relaxed);
}

}  // namespace strblock

// --- Block pools ---

namespace {

// Chunks are aligned to their size, so a block finds its chunk's head by
// masking its address. The head counts the chunk's live blocks plus a hold
// of kPoolHold while the pool still fills the chunk (so that the pool need
// not count each block atomically).
constexpr size_t kPoolChunkBytes = size_t{1} << 20;
constexpr size_t kPoolHeadBytes = 64;
constexpr int64_t kPoolHold = int64_t{1} << 40;

struct PoolChunkHead {
  std::atomic<int64_t> live;
  size_t present = 0;  // bytes from the chunk's start made present (the filling pool's own)
};

// The pages of a chunk are made present a step at a time ahead of the pool's
// use, each step in one call instead of one fault per page; a step is small
// enough that the unused end of the last chunk costs little memory.
constexpr size_t kPoolPresentStep = size_t{256} << 10;

void MakePresent(unsigned char* chunk, size_t upTo) {
  auto* head = reinterpret_cast<PoolChunkHead*>(chunk);
  if (upTo <= head->present) return;
  const size_t end = std::min(kPoolChunkBytes, (upTo + kPoolPresentStep - 1) & ~(kPoolPresentStep - 1));
#ifdef MADV_POPULATE_WRITE
  // Without the call (older systems) the pages come one fault at a time.
  ::madvise(chunk + head->present, end - head->present, MADV_POPULATE_WRITE);
#endif
  head->present = end;
}

thread_local BlockPool* t_pool = nullptr;
std::atomic<size_t> g_poolChunks{0};

// Chunks are mapped from the system and given back to it whole, so that the
// memory of a closed file returns at once instead of staying in the heap.
// With huge pages, a region of two chunks aligned to the huge page size is
// mapped and marked before any of it is touched (the system backs only
// aligned regions with huge pages); its second chunk is the thread's spare,
// kept for the pool that mapped it.
constexpr size_t kHugePageBytes = size_t{2} << 20;
static_assert(kHugePageBytes == 2 * kPoolChunkBytes);
std::atomic<bool> g_hugePagesAllowed{true};
thread_local int t_hugePageScopes = 0;
thread_local unsigned char* t_spare = nullptr;
thread_local size_t t_sparePresent = 0;  // bytes of the spare made present
thread_local const BlockPool* t_spareOwner = nullptr;

void ReleaseSpare() {
  if (t_spare == nullptr) return;
  ::munmap(t_spare, kPoolChunkBytes);
  g_poolChunks.fetch_sub(1, std::memory_order_relaxed);
  t_spare = nullptr;
  t_sparePresent = 0;
  t_spareOwner = nullptr;
}

// The spare chunk when the pool mapped it, with its present bytes; null
// otherwise.
void* TakeSpare(const BlockPool* pool, size_t& present) {
  if (t_spare == nullptr || t_spareOwner != pool) return nullptr;
  void* chunk = t_spare;
  present = t_sparePresent;
  t_spare = nullptr;
  t_sparePresent = 0;
  t_spareOwner = nullptr;
  return chunk;
}

// A region of size bytes (whole huge pages) on a huge page's boundary,
// mapped and marked for huge pages, not yet touched; null when the system
// gives none. A huge page more than needed is mapped, then the parts before
// and after the aligned region are given back.
unsigned char* MapHugePageAligned(size_t size) {
  const size_t span = size + kHugePageBytes;
  void* mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t region = (start + kHugePageBytes - 1) & ~uintptr_t{kHugePageBytes - 1};
  if (region > start) ::munmap(mapped, region - start);
  const uintptr_t after = region + size;
  if (start + span > after) ::munmap(reinterpret_cast<void*>(after), start + span - after);
#ifdef MADV_HUGEPAGE
  ::madvise(reinterpret_cast<void*>(region), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<unsigned char*>(region);
}

// One huge page's region, as above.
unsigned char* MapHugePageRegion() { return MapHugePageAligned(kHugePageBytes); }

// The regions of the HugePageSupply in use: made present on its thread, a
// few ahead of the pools that take them. Guarded by mutex.
struct RegionSupply {
  std::mutex mutex;
  std::condition_variable wake;  // the thread: a region taken, or the end
  std::vector<unsigned char*> ready;  // oldest first
  size_t budget = 0;   // regions the thread may still make
  int scopes = 0;
  bool stop = false;
  std::thread thread;
};
// Regions made ahead: enough that the pools rarely wait for the thread's
// next, few enough that the memory made present and never used stays small.
constexpr size_t kRegionsAhead = 8;
// Never destroyed: its thread may outlive the statics at the end of the process.
RegionSupply& g_supply = *new RegionSupply;
// Held while a supply starts or ends its thread: a supply that starts waits
// for the end of the last one's.
std::mutex g_supplyLife;
std::atomic<bool> g_supplied{false};  // mirrors whether a supply is in use

void SupplyRegions() {
  std::unique_lock<std::mutex> lock(g_supply.mutex);
  for (;;) {
    g_supply.wake.wait(lock, [] { return g_supply.stop || (g_supply.ready.size() < kRegionsAhead && g_supply.budget > 0); });
    if (g_supply.stop) return;
    --g_supply.budget;
    lock.unlock();
    unsigned char* region = MapHugePageRegion();
#ifdef MADV_POPULATE_WRITE
    if (region != nullptr) ::madvise(region, kHugePageBytes, MADV_POPULATE_WRITE);
#endif
    lock.lock();
    if (region == nullptr) return;  // no memory to be had: the pools map their own
    if (g_supply.stop) {
      ::munmap(region, kHugePageBytes);
      return;
    }
    g_supply.ready.push_back(region);
  }
}

// A region of the supply, made present; null when none is ready.
unsigned char* TakeSuppliedRegion() {
  if (!g_supplied.load(std::memory_order_acquire)) return nullptr;
  unsigned char* region = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_supply.mutex);
    if (g_supply.ready.empty()) return nullptr;
    region = g_supply.ready.front();
    g_supply.ready.erase(g_supply.ready.begin());
  }
  g_supply.wake.notify_one();
  return region;
}

// present: the bytes of the chunk made present already.
void* MapChunk(const BlockPool* pool, size_t& present) {
  present = 0;
  const bool hugePages = t_hugePageScopes > 0 && g_hugePagesAllowed.load(std::memory_order_relaxed);
  if (hugePages) {
    if (unsigned char* region = TakeSuppliedRegion()) {
      ReleaseSpare();  // another pool's, unused
      t_spare = region + kPoolChunkBytes;
      t_sparePresent = kPoolChunkBytes;
      t_spareOwner = pool;
      g_poolChunks.fetch_add(2, std::memory_order_relaxed);
      present = kPoolChunkBytes;
      return region;
    }
  }
  const size_t region = hugePages ? kHugePageBytes : kPoolChunkBytes;
  const size_t span = 2 * region;
  void* mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t chunk = (start + region - 1) & ~uintptr_t{region - 1};
  if (chunk > start) ::munmap(mapped, chunk - start);
  const uintptr_t after = chunk + region;
  if (start + span > after) ::munmap(reinterpret_cast<void*>(after), start + span - after);
  if (hugePages) {
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(chunk), region, MADV_HUGEPAGE);
#endif
    ReleaseSpare();  // another pool's, unused
    t_spare = reinterpret_cast<unsigned char*>(chunk + kPoolChunkBytes);
    t_sparePresent = 0;
    t_spareOwner = pool;
    g_poolChunks.fetch_add(1, std::memory_order_relaxed);
  }
  g_poolChunks.fetch_add(1, std::memory_order_relaxed);
  return reinterpret_cast<void*>(chunk);
}

// The chunks kept while a ChunkReuseScope is in use, each with the bytes
// of it made present; guarded by g_keptMutex. g_reuse mirrors whether a
// scope is in use, so that a chunk released outside one takes no lock.
struct KeptChunk {
  unsigned char* chunk;
  size_t present;
};
std::mutex g_keptMutex;
int g_reuseScopes = 0;
std::vector<KeptChunk> g_kept;
std::atomic<bool> g_reuse{false};
// The numbers of chunks the scopes in use ask to keep, and the largest.
std::vector<size_t> g_keptLimits;
size_t g_keptLimit = 0;

bool KeepChunk(unsigned char* chunk, size_t present) {
  if (!g_reuse.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> lock(g_keptMutex);
  if (g_reuseScopes == 0 || g_kept.size() >= g_keptLimit) return false;
  // Within the capacity reserved for the default number; beyond it a list
  // that cannot grow gives the chunk back instead.
  try {
    g_kept.push_back({chunk, present});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// A kept chunk and its present bytes; null when none is kept.
unsigned char* TakeKeptChunk(size_t& present) {
  if (!g_reuse.load(std::memory_order_acquire)) return nullptr;
  std::lock_guard<std::mutex> lock(g_keptMutex);
  if (g_kept.empty()) return nullptr;
  const KeptChunk kept = g_kept.back();
  g_kept.pop_back();
  present = kept.present;
  return kept.chunk;
}

void DropFromChunk(unsigned char* chunk, int64_t count) {
  auto* head = reinterpret_cast<PoolChunkHead*>(chunk);
  if (head->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
    const size_t present = head->present;
    head->~PoolChunkHead();
    if (KeepChunk(chunk, present)) return;
    ::munmap(chunk, kPoolChunkBytes);
    g_poolChunks.fetch_sub(1, std::memory_order_relaxed);
  }
}

// Blocks of one chunk released on this thread while a pool is in use here
// and not yet taken from the chunk's count; given to it when a block of
// another chunk is released and when a pool of the thread ends.
struct PendingDrop {
  unsigned char* chunk = nullptr;
  int64_t count = 0;
};
thread_local PendingDrop t_pendingDrop;

void FlushPendingDrop() {
  PendingDrop& pending = t_pendingDrop;
  if (pending.chunk == nullptr) return;
  unsigned char* chunk = pending.chunk;
  const int64_t count = pending.count;
  pending.chunk = nullptr;
  pending.count = 0;
  DropFromChunk(chunk, count);
}

}  // namespace

namespace strblock {
size_t PoolChunkCountForTests() { return g_poolChunks.load(std::memory_order_relaxed); }
}  // namespace strblock

BlockPool::BlockPool() : m_previous(t_pool) { t_pool = this; }

BlockPool::~BlockPool() {
  FlushPendingDrop();
  LeaveChunk();
  if (t_spareOwner == this) ReleaseSpare();
  t_pool = m_previous;
}

ChunkReuseScope::ChunkReuseScope(size_t keptChunks) : m_keptChunks(keptChunks) {
  std::lock_guard<std::mutex> lock(g_keptMutex);
  try {
    if (g_reuseScopes == 0) g_kept.reserve(kKeptChunks);
    g_keptLimits.push_back(keptChunks);
  } catch (const std::bad_alloc&) {
    return;  // no room to note the chunks: they go back as without a scope
  }
  g_keptLimit = std::max(g_keptLimit, keptChunks);
  ++g_reuseScopes;
  m_active = true;
  g_reuse.store(true, std::memory_order_release);
}

ChunkReuseScope::~ChunkReuseScope() {
  std::vector<KeptChunk> kept;
  {
    std::lock_guard<std::mutex> lock(g_keptMutex);
    if (!m_active) return;
    g_keptLimits.erase(std::find(g_keptLimits.begin(), g_keptLimits.end(), m_keptChunks));
    g_keptLimit = g_keptLimits.empty() ? 0 : *std::max_element(g_keptLimits.begin(), g_keptLimits.end());
    if (--g_reuseScopes > 0) {
      // Chunks beyond what the scopes still in use keep go back now.
      while (g_kept.size() > g_keptLimit) {
        ::munmap(g_kept.back().chunk, kPoolChunkBytes);
        g_poolChunks.fetch_sub(1, std::memory_order_relaxed);
        g_kept.pop_back();
      }
      return;
    }
    g_reuse.store(false, std::memory_order_release);
    kept.swap(g_kept);
  }
  for (const KeptChunk& chunk : kept) {
    ::munmap(chunk.chunk, kPoolChunkBytes);
    g_poolChunks.fetch_sub(1, std::memory_order_relaxed);
  }
}

HugePageScope::HugePageScope(bool wanted) : m_wanted(wanted) {
  if (m_wanted) ++t_hugePageScopes;
}

HugePageScope::~HugePageScope() {
  if (m_wanted) --t_hugePageScopes;
}

void HugePageScope::AllowHugePages(bool allow) { g_hugePagesAllowed.store(allow, std::memory_order_relaxed); }

HugePageSupply::HugePageSupply(size_t bytes) {
  if (!g_hugePagesAllowed.load(std::memory_order_relaxed)) return;
  const size_t regions = (bytes + kHugePageBytes - 1) / kHugePageBytes;
  if (regions == 0) return;
  std::lock_guard<std::mutex> life(g_supplyLife);
  std::lock_guard<std::mutex> lock(g_supply.mutex);
  if (g_supply.scopes == 0) {
    g_supply.stop = false;
    g_supply.budget = 0;
    try {
      g_supply.thread = std::thread(SupplyRegions);
    } catch (const std::system_error&) {
      return;  // no thread to be had: the pools map their own regions
    }
  }
  ++g_supply.scopes;
  g_supply.budget += regions;
  m_active = true;
  g_supplied.store(true, std::memory_order_release);
  g_supply.wake.notify_one();
}

HugePageSupply::~HugePageSupply() {
  if (!m_active) return;
  std::lock_guard<std::mutex> life(g_supplyLife);
  std::vector<unsigned char*> unused;
  {
    std::lock_guard<std::mutex> lock(g_supply.mutex);
    if (--g_supply.scopes > 0) return;
    g_supplied.store(false, std::memory_order_release);
    g_supply.stop = true;
    g_supply.budget = 0;
    unused.swap(g_supply.ready);
  }
  g_supply.wake.notify_all();
  g_supply.thread.join();
  for (unsigned char* region : unused) ::munmap(region, kHugePageBytes);
}

namespace {

size_t HugePageRounded(size_t bytes) { return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1); }

}  // namespace

void* HugePageScope::MapRegion(size_t bytes) {
  if (bytes == 0) return nullptr;
  const size_t size = HugePageRounded(bytes);
  const bool hugePages = t_hugePageScopes > 0 && g_hugePagesAllowed.load(std::memory_order_relaxed);
  if (!hugePages) {
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return mapped == MAP_FAILED ? nullptr : mapped;
  }
  return MapHugePageAligned(size);
}

void HugePageScope::UnmapRegion(void* region, size_t bytes) {
  if (region != nullptr && bytes != 0) ::munmap(region, HugePageRounded(bytes));
}

void BlockPool::LeaveChunk() {
  if (m_chunk == nullptr) return;
  // The hold goes; the blocks made stay counted until they are released.
  DropFromChunk(m_chunk, kPoolHold - m_blocks);
  m_chunk = nullptr;
  m_used = 0;
  m_blocks = 0;
}

void* BlockPool::Allocate(size_t bytes) {
  BlockPool* pool = t_pool;
  if (pool == nullptr) return nullptr;
  bytes = (bytes + 7) & ~size_t{7};
  if (bytes == 0 || bytes > kPoolChunkBytes - kPoolHeadBytes) return nullptr;
  if (pool->m_chunk == nullptr || pool->m_used + bytes > kPoolChunkBytes) {
    size_t present = 0;
    void* memory = TakeKeptChunk(present);
    if (memory == nullptr) memory = TakeSpare(pool, present);
    if (memory == nullptr) memory = MapChunk(pool, present);
    if (memory == nullptr) return nullptr;
    pool->LeaveChunk();
    new (memory) PoolChunkHead{kPoolHold, present};
    pool->m_chunk = static_cast<unsigned char*>(memory);
    pool->m_used = kPoolHeadBytes;
  }
  MakePresent(pool->m_chunk, pool->m_used + bytes);
  void* memory = pool->m_chunk + pool->m_used;
  pool->m_used += bytes;
  ++pool->m_blocks;
  return memory;
}

void BlockPool::FreeMemory(void* memory) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(memory);
  auto* chunk = reinterpret_cast<unsigned char*>(address & ~uintptr_t{kPoolChunkBytes - 1});
  if (t_pool == nullptr) {
    DropFromChunk(chunk, 1);
    return;
  }
  // While a pool is in use here, releases into one chunk are counted
  // together: threads that let go of neighbouring rows at once would
  // otherwise take the chunk's count from each other for every block.
  PendingDrop& pending = t_pendingDrop;
  if (pending.chunk == chunk) {
    ++pending.count;
    return;
  }
  FlushPendingDrop();
  pending.chunk = chunk;
  pending.count = 1;
}

CStringWData* BlockPool::NewExactBlock(uint32_t count) {
  if (count == 0) return nullptr;
  auto* block = static_cast<CStringWData*>(
      Allocate(sizeof(CStringWData) + (size_t{count} + 1) * sizeof(char16_t)));
  if (block == nullptr) return nullptr;
  block->refCount = 1;
  block->length = count;
  block->capacity = count + 1;
  block->pooled = 1;
  block->buffer = reinterpret_cast<char16_t*>(reinterpret_cast<unsigned char*>(block) + sizeof(CStringWData));
  block->buffer[count] = 0;
  return block;
}

void BlockPool::FreeBlock(CStringWData* block) { FreeMemory(block); }

using namespace strblock;

// --- The block ---

CStringWBase::CStringWBase() { AttachEmpty(); }

CStringWBase::CStringWBase(const CStringWBase& other) : m_data(other.m_data) { AddRef(m_data); }

CStringWBase::CStringWBase(const char16_t* text) {
  AttachEmpty();
  if (text != nullptr && *text != 0) CopyFrom(text, uint32_t(std::char_traits<char16_t>::length(text)));
}

CStringWBase::~CStringWBase() { ReleaseBlock(m_data); }

void CStringWBase::AttachEmpty() { m_data = SharedEmptyW(); }

// Drops this string's reference. The string stays usable: it is left on the
// shared empty block rather than on a null pointer.
void CStringWBase::Release() { strblock::SetEmptyShared(m_data); }

CStringW CStringWBase::CopyTo() const { return CStringW(*this); }

void CStringWBase::MakeUnique() { strblock::MakeUnique(m_data); }

bool CStringWBase::Reserve(uint32_t n) {
  if (n == 0xFFFFFFFFu) return false;
  return strblock::Reserve(m_data, n);
}

bool CStringWBase::ReserveForGrowth(int stepKind) {
  static constexpr uint32_t kSteps[] = {32000, 64000, 128000, 512000, 1024000, 5120000};
  const uint64_t step = (stepKind >= 0 && stepKind <= 5) ? kSteps[stepKind] : 128000;
  if (m_data->length + step < m_data->capacity) return true;
  const uint64_t n = m_data->capacity + 2 * step;
  if (n > kMaxCapacity) return false;
  return Reserve(uint32_t(n));
}

bool CStringWBase::PrepareWrite(uint32_t needed) { return strblock::PrepareWrite(*this, m_data, needed); }

void CStringWBase::Empty() { strblock::Empty(m_data); }

void CStringWBase::SetEmptyShared() { strblock::SetEmptyShared(m_data); }

bool CStringWBase::SetLength(uint32_t n, char16_t fill) { return strblock::SetLength(*this, m_data, n, fill); }

void CStringWBase::Truncate(uint32_t n) {
  if (m_data->length > n) SetLength(n);
}

void CStringWBase::ZeroSlack() {
  if (m_data->buffer == nullptr) return;
  std::fill(m_data->buffer + m_data->length, m_data->buffer + m_data->capacity, char16_t(0));
}

const char16_t* CStringWBase::GetString() const {
  CStringWBase* self = const_cast<CStringWBase*>(this);
  return strblock::TextOf(*self, self->m_data);
}

char16_t* CStringWBase::GetWritableBuffer() { return strblock::WritableBuffer(m_data); }

char16_t* CStringWBase::ResetToExactLength(uint32_t count) {
  CStringWData* block = NewExactBlock<CStringWData>(count);
  ReleaseBlock(m_data);
  if (block == nullptr) {
    AttachEmpty();
    return nullptr;
  }
  m_data = block;
  return block->buffer;
}

char16_t* CStringWBase::ResetToLength(uint32_t count) {
  if (count != 0 && count < m_data->capacity && !strblock::IsShared(m_data)) {
    m_data->length = count;
    m_data->buffer[count] = 0;
    return m_data->buffer;
  }
  return ResetToExactLength(count);
}

bool CStringWBase::AssignExactCopy(const CStringWBase& other) {
  const uint32_t count = other.GetLength();
  if (count == 0) {
    Empty();
    return true;
  }
  const char16_t* source = other.GetRawBuffer();
  char16_t* units = ResetToExactLength(count);
  if (units == nullptr) return false;
  std::memcpy(units, source, size_t{count} * sizeof(char16_t));
  return true;
}

// --- Assignment ---

void CStringWBase::Assign(const CStringWBase& other) { strblock::AssignBlock(m_data, other.m_data); }

void CStringWBase::Assign(const char16_t* text) {
  AssignChars(text, text != nullptr ? uint32_t(std::char_traits<char16_t>::length(text)) : 0);
}

void CStringWBase::AssignChars(const char16_t* text, uint32_t count) {
  // Most assignments copy a short text from elsewhere into a block of the
  // string's own with room (the texts a reader reuses row after row): done
  // here as strblock::AssignChars would do it, without its calls.
  CStringWData* d = m_data;
  if (text != nullptr && count != 0 && count < d->capacity && !strblock::PointsInto(d, text) &&
      !strblock::IsShared(d)) {
    char16_t* buffer = d->buffer;
    // Two moves of fixed size each, which may overlap, for up to 16 units.
    auto copyTwice = [&](uint32_t units) {
      std::memcpy(buffer, text, units * sizeof(char16_t));
      std::memcpy(buffer + count - units, text + count - units, units * sizeof(char16_t));
    };
    if (count >= 8 && count <= 16) {
      copyTwice(8);
    } else if (count >= 4 && count < 8) {
      copyTwice(4);
    } else if (count >= 2 && count < 4) {
      copyTwice(2);
    } else if (count == 1) {
      buffer[0] = text[0];
    } else {
      std::memcpy(buffer, text, size_t(count) * sizeof(char16_t));
    }
    buffer[count] = 0;
    d->length = count;
    return;
  }
  strblock::AssignChars(*this, m_data, text, count);
}

bool CStringWBase::SetText(const char16_t* text) {
  Empty();
  if (text == nullptr) return false;
  Assign(text);
  return true;
}

void CStringWBase::AssignNarrowBytes(const char* bytes, uint32_t count) {
  Empty();
  if (bytes == nullptr) return;
  std::u16string units;
  units.reserve(count);
  for (uint32_t i = 0; i < count; ++i)
    if (bytes[i] != 0) units.push_back(char16_t(static_cast<unsigned char>(bytes[i])));
  AppendChars(units.data(), uint32_t(units.size()));
}

void CStringWBase::AssignAscii(const char* text) {
  if (text == nullptr || *text == 0) {
    Empty();
    return;
  }
  Assign(CStringW::FromStdUtf8(text));
}

// Copies count units into this string. When the block cannot grow, keeps what
// fits and answers false.
bool CStringWBase::CopyFrom(const char16_t* text, uint32_t count) {
  return strblock::CopyFrom(*this, m_data, text, count);
}

// --- Appending and inserting ---

bool CStringWBase::Append(const CStringWBase& other) {
  return AppendChars(other.m_data->buffer, other.m_data->length);
}

bool CStringWBase::Append(const char16_t* text) {
  if (text == nullptr) return false;
  return AppendChars(text, uint32_t(std::char_traits<char16_t>::length(text)));
}

bool CStringWBase::AppendChars(const char16_t* text, uint32_t count) {
  return strblock::AppendChars(*this, m_data, text, count);
}

bool CStringWBase::AppendChar(char16_t unit, uint32_t growthStep) {
  return strblock::AppendChar(*this, m_data, unit, growthStep);
}

bool CStringWBase::AppendCrLf() { return AppendChar(13) && AppendChar(10); }

CStringW CStringWConcat(CStringW left, const CStringWBase& right) {
  if (left.IsEmpty()) return CStringW(right);
  if (right.IsEmpty()) return left;
  left.Append(right);
  return left;
}

bool CStringWBase::InsertChar(char16_t unit, uint32_t index) {
  return strblock::InsertChar(*this, m_data, unit, index);
}

bool CStringWBase::Insert(const CStringWBase& text, uint32_t index) {
  return strblock::InsertChars(*this, m_data, text.m_data->buffer, text.m_data->length, index);
}

bool CStringWBase::PadTo(char16_t unit, uint32_t targetLength, bool atEnd) {
  return strblock::PadTo(*this, m_data, unit, targetLength, atEnd);
}

CStringW CStringWBase::Enclose(char16_t unit, bool alsoWhenEmpty) const {
  CStringW result(*this);
  if (IsEmpty() && !alsoWhenEmpty) return result;
  std::u16string text;
  text.reserve(size_t(m_data->length) + 2);
  text.push_back(unit);
  text.append(View());
  text.push_back(unit);
  result.AssignChars(text.data(), uint32_t(text.size()));
  return result;
}

// --- Removing ---

bool CStringWBase::DeleteAt(uint32_t index) { return strblock::DeleteAt(m_data, index); }

bool CStringWBase::DeleteRange(int from, int to) { return strblock::DeleteRange(m_data, from, to); }

bool CStringWBase::DeleteFirst() { return DeleteAt(0); }

bool CStringWBase::DeleteLeft(uint32_t count) {
  if (IsEmpty() || count == 0) return false;
  count = std::min(count, m_data->length);
  return DeleteRange(0, int(count));
}

bool CStringWBase::TrimLeadingChar(char16_t unit) {
  if (unit == 0) return false;
  uint32_t n = 0;
  while (n < m_data->length && m_data->buffer[n] == unit) ++n;
  return n != 0 && DeleteLeft(n);
}

bool CStringWBase::TrimChar(bool atEnd, char16_t unit) {
  const uint32_t length = m_data->length;
  const char16_t* b = m_data->buffer;
  uint32_t n = 0;
  if (atEnd) {
    while (n < length && b[length - 1 - n] == unit) ++n;
    if (n == 0) return false;
    Truncate(length - n);
    return true;
  }
  while (n < length && b[n] == unit) ++n;
  return n != 0 && DeleteLeft(n);
}

bool CStringWBase::TrimCharBoth(char16_t unit) {
  const bool end = TrimChar(true, unit);
  const bool start = TrimChar(false, unit);
  return end || start;
}

namespace {
// Removes the units of [0, limit) that match; the units from limit on are
// kept. The block must be private. Answers whether anything was removed.
template <class Pred>
bool RemoveUnits(CStringWData* d, uint32_t limit, Pred remove) {
  char16_t* b = d->buffer;
  uint32_t out = 0;
  for (uint32_t i = 0; i < limit; ++i)
    if (!remove(b[i])) b[out++] = b[i];
  if (out == limit) return false;
  std::memmove(b + out, b + limit, size_t(d->length - limit) * sizeof(char16_t));
  d->length -= limit - out;
  b[d->length] = 0;
  return true;
}
}  // namespace

bool CStringWBase::RemoveChar(char16_t unit) {
  const uint32_t limit = PlainLength(m_data->buffer, m_data->length);
  if (unit == 0 || std::find(m_data->buffer, m_data->buffer + limit, unit) == m_data->buffer + limit) return false;
  if (!strblock::MakeUnique(m_data)) return false;
  return RemoveUnits(m_data, limit, [unit](char16_t u) { return u == unit; });
}

bool CStringWBase::RemoveControlChars() {
  const auto control = [](char16_t u) { return u >= 1 && u <= 31; };
  const uint32_t limit = PlainLength(m_data->buffer, m_data->length);
  if (std::none_of(m_data->buffer, m_data->buffer + limit, control)) return false;
  if (!strblock::MakeUnique(m_data)) return false;
  return RemoveUnits(m_data, limit, control);
}

bool CStringWBase::RemoveControlCharsButLineFeeds() {
  const auto control = [](char16_t u) { return u >= 1 && u <= 31 && u != u'\n'; };
  const uint32_t limit = PlainLength(m_data->buffer, m_data->length);
  if (std::none_of(m_data->buffer, m_data->buffer + limit, control)) return false;
  if (!strblock::MakeUnique(m_data)) return false;
  return RemoveUnits(m_data, limit, control);
}

bool CStringWBase::KeepOnly(const CStringWBase& allowed) {
  const std::u16string_view set = allowed.View();
  const auto drop = [set](char16_t u) { return u == 0 || set.find(u) == std::u16string_view::npos; };
  const uint32_t length = m_data->length;
  if (std::none_of(m_data->buffer, m_data->buffer + length, drop)) return false;
  if (!strblock::MakeUnique(m_data)) return false;
  return RemoveUnits(m_data, length, drop);
}

bool CStringWBase::SplitAt(CStringWBase& output, uint32_t index) {
  const uint32_t length = m_data->length;
  if (length == 0 || index >= length || &output == this) return false;
  if (index == 0) {
    output.Assign(*this);
    Empty();
    return true;
  }
  output.AssignChars(m_data->buffer + index, length - index);
  Truncate(index);
  return true;
}

void TrimStringMemory() { malloc_trim(0); }
