#include "accounting/RowWorkers.h"

#include <algorithm>
#include <optional>

#include "platform/sys/Processors.h"
#include "foundation/CStringW.h"

namespace {

// A short pause in a loop that waits for another thread.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Checks of the awaited value before a waiting thread yields its CPU, and
// yields before it sleeps: a chunk takes tens of microseconds to read, less
// than a sleep and a wake-up cost together.
constexpr int kSpins = 1000;
constexpr int kYields = 20;

// True as soon as ready() holds, checked kSpins times with a pause and then
// kYields times with a yield in between; false when it never did.
template <class Ready>
bool SpinUntil(Ready ready) {
  for (int i = 0; i < kSpins; ++i) {
    if (ready()) return true;
    Pause();
  }
  for (int i = 0; i < kYields; ++i) {
    if (ready()) return true;
    std::this_thread::yield();
  }
  return false;
}

}  // namespace

// What the threads of one stream share. Chunk c covers the rows from
// c * kRowsPerChunk; it is handed out only while fewer than window chunks
// are read and not yet applied, so its slots are free.
struct RowWorkers::StreamState {
  StreamState(const Work& work, int32_t rows, int32_t windowChunks, bool pooledReads)
      : read(work),
        pooled(pooledReads),
        count(rows),
        chunks((rows + kRowsPerChunk - 1) / kRowsPerChunk),
        window(windowChunks),
        done(std::make_unique<std::atomic<int32_t>[]>(static_cast<size_t>(windowChunks))) {}

  const Work& read;
  const bool pooled;  // each thread reads with a block pool of its own
  const int32_t count;
  const int32_t chunks;
  const int32_t window;
  std::atomic<int32_t> next{0};     // the next chunk to hand out
  std::atomic<int32_t> applied{0};  // chunks applied, in order
  std::atomic<bool> stopping{false};
  // Helpers asleep until there is room, and the count that wakes them.
  std::atomic<int32_t> sleepers{0};
  std::atomic<uint32_t> wakes{0};
  std::atomic<bool> callerWaits{false};  // asleep until a chunk is read
  // Per window position: 1 + the last chunk read there.
  std::unique_ptr<std::atomic<int32_t>[]> done;

  std::atomic<int32_t>& Done(int32_t chunk) { return done[static_cast<size_t>(chunk % window)]; }

  // The next chunk, when there is room for it. Without room, a helper
  // (wait) waits for the caller to apply chunks; the caller does not.
  bool Claim(bool wait, int32_t& chunk) {
    int32_t first = next.load(std::memory_order_relaxed);
    for (;;) {
      if (first >= chunks || stopping.load(std::memory_order_acquire)) return false;
      // Acquire: the applying of the chunk whose slots these are is done.
      const int32_t appliedNow = applied.load(std::memory_order_acquire);
      if (first - appliedNow >= window) {
        if (!wait) return false;
        WaitForRoom(appliedNow);
        first = next.load(std::memory_order_relaxed);
        continue;
      }
      if (next.compare_exchange_weak(first, first + 1, std::memory_order_relaxed)) {
        chunk = first;
        return true;
      }
    }
  }

  void ReadChunk(int32_t chunk) {
    const int32_t first = chunk * kRowsPerChunk;
    const int32_t last = std::min(count, first + kRowsPerChunk);
    for (int32_t i = first; i < last; ++i) read(i);
    std::atomic<int32_t>& flag = Done(chunk);
    flag.store(chunk + 1, std::memory_order_seq_cst);
    if (callerWaits.load(std::memory_order_seq_cst)) flag.notify_all();
  }

  void WaitForRoom(int32_t seen) {
    if (SpinUntil([&] { return applied.load(std::memory_order_relaxed) != seen; })) return;
    sleepers.fetch_add(1, std::memory_order_seq_cst);
    const uint32_t wake = wakes.load(std::memory_order_seq_cst);
    if (applied.load(std::memory_order_seq_cst) == seen &&
        !stopping.load(std::memory_order_seq_cst)) {
      wakes.wait(wake, std::memory_order_seq_cst);
    }
    sleepers.fetch_sub(1, std::memory_order_relaxed);
  }

  // The caller's wait for a chunk a helper is reading.
  void WaitRead(int32_t chunk) {
    std::atomic<int32_t>& flag = Done(chunk);
    if (SpinUntil([&] { return flag.load(std::memory_order_acquire) == chunk + 1; })) return;
    callerWaits.store(true, std::memory_order_seq_cst);
    for (int32_t seen; (seen = flag.load(std::memory_order_seq_cst)) != chunk + 1;) {
      flag.wait(seen, std::memory_order_seq_cst);
    }
    callerWaits.store(false, std::memory_order_relaxed);
  }

  // After chunk was applied: its slots are free. Sleeping helpers are
  // woken when a quarter of the window is free again, at the end and at a
  // stop.
  void Applied(int32_t chunk) {
    applied.store(chunk + 1, std::memory_order_seq_cst);
    const int32_t quarter = std::max(1, window / 4);
    if (sleepers.load(std::memory_order_seq_cst) > 0 &&
        ((chunk + 1) % quarter == 0 || chunk + 1 == chunks)) {
      WakeHelpers();
    }
  }

  void Stop() {
    stopping.store(true, std::memory_order_seq_cst);
    if (sleepers.load(std::memory_order_seq_cst) > 0) WakeHelpers();
  }

  void WakeHelpers() {
    wakes.fetch_add(1, std::memory_order_seq_cst);
    wakes.notify_all();
  }
};

RowWorkers::RowWorkers(int threads) {
  if (threads <= 0) threads = ThreadsFor(0, 2 * kRowsPerChunk);
  for (int t = 1; t < threads; ++t) {
    try {
      m_threads.emplace_back([this] { Loop(); });
    } catch (...) {
      break;
    }
  }
}

RowWorkers::~RowWorkers() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

int RowWorkers::ThreadsFor(int configured, int32_t rows) {
  if (rows < 2 * kRowsPerChunk) return 1;
  if (configured > 0) return configured;
  return static_cast<int>(std::clamp(sys::UsableProcessors(), 1u, 8u));
}

size_t RowWorkers::SlotsFor(int32_t rows) {
  return static_cast<size_t>(std::clamp(rows, 0, kRowsInFlight));
}

void RowWorkers::Run(int32_t count, const Work& work) {
  if (m_threads.empty() || count < 2 * kRowsPerChunk) {
    for (int32_t i = 0; i < count; ++i) work(i);
    return;
  }
  StartHelpers(count, work, nullptr);
  RunChunks(work, count);
  WaitHelpers();
}

bool RowWorkers::Stream(int32_t count, const Work& read, const Apply& apply, bool pooled) {
  if (count <= 0) return true;
  const int32_t window =
      static_cast<int32_t>((SlotsFor(count) + kRowsPerChunk - 1) / kRowsPerChunk);
  StreamState stream(read, count, window, pooled);
  std::optional<BlockPool> pool;
  if (pooled) pool.emplace();
  const bool helped = !m_threads.empty() && count >= 2 * kRowsPerChunk;
  if (helped) StartHelpers(count, read, &stream);
  bool complete = true;
  for (int32_t chunk = 0; chunk < stream.chunks; ++chunk) {
    // Until the chunk is read, this thread reads the next chunks itself,
    // or waits when every chunk there is room for is taken.
    while (stream.Done(chunk).load(std::memory_order_acquire) != chunk + 1) {
      int32_t own = 0;
      if (stream.Claim(false, own)) {
        stream.ReadChunk(own);
      } else {
        stream.WaitRead(chunk);
      }
    }
    const int32_t first = chunk * kRowsPerChunk;
    if (!apply(first, std::min(count, first + kRowsPerChunk))) {
      complete = false;
      break;
    }
    stream.Applied(chunk);
  }
  if (!complete) stream.Stop();
  if (helped) WaitHelpers();
  return complete;
}

void RowWorkers::StartHelpers(int32_t count, const Work& work, StreamState* stream) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_work = &work;
    m_stream = stream;
    m_count = count;
    m_next.store(0, std::memory_order_relaxed);
    m_active = m_threads.size();
    m_othersWoken = false;
    ++m_generation;
  }
  // One helper is woken here; it wakes the others, so the caller's thread
  // spends no time on the wake-ups.
  m_wake.notify_one();
}

void RowWorkers::WaitHelpers() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_done.wait(lock, [this] { return m_active == 0; });
  m_work = nullptr;
  m_stream = nullptr;
}

void RowWorkers::RunChunks(const Work& work, int32_t count) {
  for (;;) {
    const int32_t first = m_next.fetch_add(kRowsPerChunk, std::memory_order_relaxed);
    if (first >= count) return;
    const int32_t last = std::min(count, first + kRowsPerChunk);
    for (int32_t i = first; i < last; ++i) work(i);
  }
}

void RowWorkers::ReadStream(StreamState& stream) {
  std::optional<BlockPool> pool;
  if (stream.pooled) pool.emplace();
  int32_t chunk = 0;
  while (stream.Claim(true, chunk)) stream.ReadChunk(chunk);
}

void RowWorkers::Loop() {
  uint64_t seen = 0;
  for (;;) {
    const Work* work = nullptr;
    StreamState* stream = nullptr;
    int32_t count = 0;
    bool wakeOthers = false;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
      if (m_stop) return;
      seen = m_generation;
      work = m_work;
      stream = m_stream;
      count = m_count;
      wakeOthers = !m_othersWoken;
      m_othersWoken = true;
    }
    if (wakeOthers) m_wake.notify_all();
    if (stream != nullptr) {
      ReadStream(*stream);
    } else {
      RunChunks(*work, count);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_active == 0) m_done.notify_one();
  }
}
