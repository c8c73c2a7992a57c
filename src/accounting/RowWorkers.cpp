#include "accounting/RowWorkers.h"

#include <algorithm>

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
  Finish();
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
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

void RowWorkers::Run(int32_t count, const Work& work) {
  Start(count, work);
  Finish();
}

size_t RowWorkers::SlotsFor(int32_t rows) {
  return static_cast<size_t>(std::clamp(rows, 0, 2 * kRowsPerBlock));
}

void RowWorkers::Start(int32_t count, const Work& work) {
  Finish();
  m_started = &work;
  m_startedCount = count;
  m_helping = !m_threads.empty() && count >= 2 * kRowsPerChunk;
  if (!m_helping) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_work = &work;
    m_count = count;
    m_next.store(0, std::memory_order_relaxed);
    m_active = m_threads.size();
    m_othersWoken = false;
    ++m_generation;
  }
  // One helper is woken here; it wakes the others (the caller's thread is
  // the one that applies the rows, so it spends no time on the wake-ups).
  m_wake.notify_one();
}

void RowWorkers::Finish() {
  if (m_started == nullptr) return;
  const Work& work = *m_started;
  const int32_t count = m_startedCount;
  m_started = nullptr;
  if (!m_helping) {
    for (int32_t i = 0; i < count; ++i) work(i);
    return;
  }
  RunChunks(work, count);
  std::unique_lock<std::mutex> lock(m_mutex);
  m_done.wait(lock, [this] { return m_active == 0; });
  m_work = nullptr;
}

void RowWorkers::RunChunks(const Work& work, int32_t count) {
  for (;;) {
    const int32_t first = m_next.fetch_add(kRowsPerChunk, std::memory_order_relaxed);
    if (first >= count) return;
    const int32_t last = std::min(count, first + kRowsPerChunk);
    for (int32_t i = first; i < last; ++i) work(i);
  }
}

void RowWorkers::Loop() {
  uint64_t seen = 0;
  for (;;) {
    const Work* work = nullptr;
    int32_t count = 0;
    bool wakeOthers = false;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
      if (m_stop) return;
      seen = m_generation;
      work = m_work;
      count = m_count;
      wakeOthers = !m_othersWoken;
      m_othersWoken = true;
    }
    if (wakeOthers) m_wake.notify_all();
    RunChunks(*work, count);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_active == 0) m_done.notify_one();
  }
}
