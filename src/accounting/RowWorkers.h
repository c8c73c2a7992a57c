#pragma once
// RowWorkers: helper threads that do row work for a recheck, the caller's
// thread taking part. Work is handed out in chunks of kRowsPerChunk rows.
// Without helpers, or for few rows, the caller does the work in order. A
// helper that cannot be started leaves its share to the others; the
// helpers end with the object.
//
// Run does one piece of work on every row and returns when all are done.
// Stream reads the rows on all threads and hands each chunk, once read, to
// the caller in row order to apply: the helpers keep reading ahead while
// the caller applies, and the caller reads chunks itself whenever the next
// one is not ready, so no thread waits between chunks. Asked to, each
// thread reads with a block pool of its own in use (BlockPool).
// Errors: nothing throws out of the constructor; the work must not throw.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class RowWorkers {
 public:
  using Work = std::function<void(int32_t)>;
  // Rows of [first, last) to apply; false stops the stream.
  using Apply = std::function<bool(int32_t first, int32_t last)>;
  // Rows handed to a thread at a time, and rows a stream reads ahead of the
  // rows applied (what is read stays in the caches until it is applied).
  static constexpr int32_t kRowsPerChunk = 32;
  static constexpr int32_t kRowsInFlight = 4096;

  // threads counts the caller's; 0 or less: as many as the machine has, at
  // most 8.
  explicit RowWorkers(int threads);
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  // The threads that a recheck of the rows uses for the setting given (0:
  // the processors the process may run on, at most 8) and the number of
  // rows: one for few rows.
  static int ThreadsFor(int configured, int32_t rows);

  // work(i) for every i in [0, count); returns when all are done.
  void Run(int32_t count, const Work& work);

  // read(i) for every i in [0, count) on the threads and, in order, apply
  // of each chunk once all its rows are read, on the caller's thread. At
  // most SlotsFor(count) rows are read and not yet applied, so row i may
  // keep what it read for apply in slot i % SlotsFor(count). When apply
  // answers false, the rows being read are waited for and the rest are
  // neither read nor applied; Stream then answers false. With pooled, each
  // thread reads with a block pool of its own in use for the whole stream
  // (the caller's also applies with it): what the reading of the rows puts
  // in a pool lies in that thread's chunks.
  bool Stream(int32_t count, const Work& read, const Apply& apply, bool pooled = false);
  // The slots of a stream of that many rows: kRowsInFlight, or the rows
  // when fewer.
  static size_t SlotsFor(int32_t rows);

 private:
  struct StreamState;
  // Hands the work to the helpers (one is woken; it wakes the others).
  void StartHelpers(int32_t count, const Work& work, StreamState* stream);
  // Waits until every helper has left the work.
  void WaitHelpers();
  void RunChunks(const Work& work, int32_t count);
  // A helper's part of a stream: chunks read until none is left.
  void ReadStream(StreamState& stream);
  void Loop();

  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  const Work* m_work = nullptr;
  StreamState* m_stream = nullptr;
  bool m_othersWoken = false;  // the first helper woken woke the others
  int32_t m_count = 0;
  std::atomic<int32_t> m_next{0};
  size_t m_active = 0;
  uint64_t m_generation = 0;
  bool m_stop = false;
};

// One object of a pass per thread that takes part in it (a record to read
// rows into, a cache, a builder): made by make on the thread's first Get of
// the pass and owned by the pass, so it ends with it. Every pass (every
// object of this class) gives each thread a new object.
template <typename T>
class PerThreadObjects {
 public:
  explicit PerThreadObjects(std::function<std::unique_ptr<T>()> make)
      : m_make(std::move(make)), m_pass(NextPass()) {}
  PerThreadObjects(const PerThreadObjects&) = delete;
  PerThreadObjects& operator=(const PerThreadObjects&) = delete;

  // The calling thread's object.
  T& Get() {
    thread_local uint64_t t_pass = 0;
    thread_local T* t_object = nullptr;
    if (t_pass != m_pass) {
      std::unique_ptr<T> made = m_make();
      std::lock_guard<std::mutex> lock(m_mutex);
      t_object = made.get();
      t_pass = m_pass;
      m_objects.push_back(std::move(made));
    }
    return *t_object;
  }

 private:
  static uint64_t NextPass() {
    static std::atomic<uint64_t> passes{0};
    return ++passes;
  }

  std::function<std::unique_ptr<T>()> m_make;
  const uint64_t m_pass;
  std::mutex m_mutex;
  std::vector<std::unique_ptr<T>> m_objects;
};
