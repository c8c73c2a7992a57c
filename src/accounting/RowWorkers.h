#pragma once
// RowWorkers: helper threads that do one block of row work after another
// for a recheck, the caller's thread taking part. Work is handed out in
// chunks of kRowsPerChunk rows; Run returns when every row of the block is
// done. Without helpers, or for few rows, the caller does the work in
// order. A helper that cannot be started leaves its share to the others;
// the helpers end with the object.
//
// A recheck reads a block of kRowsPerBlock rows on the threads (the file
// is only read there) and then applies the results in row order on the
// caller's thread.
// Errors: nothing throws out of the constructor; the work must not throw.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class RowWorkers {
 public:
  using Work = std::function<void(int32_t)>;
  // Rows handed to a thread at a time, and rows read before they are
  // applied (the copies of a block stay in the caches).
  static constexpr int32_t kRowsPerChunk = 32;
  static constexpr int32_t kRowsPerBlock = 4096;

  // threads counts the caller's; 0 or less: as many as the machine has, at
  // most 8.
  explicit RowWorkers(int threads);
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  // The threads that a recheck of the rows uses for the setting given (0:
  // the machine's, at most 8) and the number of rows: one for few rows.
  static int ThreadsFor(int configured, int32_t rows);

  // work(i) for every i in [0, count); returns when all are done.
  void Run(int32_t count, const Work& work);

 private:
  void RunChunks(const Work& work, int32_t count);
  void Loop();

  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  const Work* m_work = nullptr;
  int32_t m_count = 0;
  std::atomic<int32_t> m_next{0};
  size_t m_active = 0;
  uint64_t m_generation = 0;
  bool m_stop = false;
};
