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
// caller's thread, while the helpers read the next block (Start, Finish).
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
  // applied (what a block takes down stays in the caches until it is
  // applied: 1,024 rows measured faster than 4,096).
  static constexpr int32_t kRowsPerChunk = 32;
  static constexpr int32_t kRowsPerBlock = 1024;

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
  // The same in two steps: Start hands the work to the helpers and returns
  // at once; Finish does what is left on the caller's thread and returns
  // when all is done (without helpers, or for few rows, Finish does it all).
  // The work must stay alive until Finish; one work at a time.
  void Start(int32_t count, const Work& work);
  void Finish();
  // The slots of a replay that reads a block while the one before is
  // applied: two blocks' worth, or the rows when fewer.
  static size_t SlotsFor(int32_t rows);

 private:
  void RunChunks(const Work& work, int32_t count);
  void Loop();

  std::vector<std::thread> m_threads;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  const Work* m_work = nullptr;
  const Work* m_started = nullptr;  // between Start and Finish
  int32_t m_startedCount = 0;
  bool m_helping = false;  // the helpers were woken for it
  bool m_othersWoken = false;  // the first helper woken woke the others
  int32_t m_count = 0;
  std::atomic<int32_t> m_next{0};
  size_t m_active = 0;
  uint64_t m_generation = 0;
  bool m_stop = false;
};
