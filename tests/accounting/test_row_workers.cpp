// The helper threads of a recheck: every row is read once, the chunks are
// applied in row order once all their rows are read, a slot is never read
// into again before its row is applied, and a stop leaves the rest unread
// and no thread still reading.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "accounting/RowWorkers.h"
#include "foundation/CStringW.h"

namespace {

struct StreamCase {
  int threads;
  int32_t rows;
};

// What a stream did, seen from its read and apply functions.
struct StreamLog {
  explicit StreamLog(int32_t rows)
      : slots(RowWorkers::SlotsFor(rows)),
        reads(std::make_unique<std::atomic<int>[]>(static_cast<size_t>(rows))),
        slotRows(std::make_unique<std::atomic<int32_t>[]>(slots)) {
    for (size_t i = 0; i < slots; ++i) slotRows[i] = -1;
  }

  RowWorkers::Work Reader() {
    return [this](int32_t row) {
      ++inRead;
      ++reads[static_cast<size_t>(row)];
      // The slot's last row was applied before this row is read into it.
      if (row - applied.load() >= static_cast<int32_t>(slots)) ++slotsTakenEarly;
      slotRows[static_cast<size_t>(row) % slots] = row;
      --inRead;
    };
  }

  // Applies up to stopAt (the chunk holding it answers false).
  RowWorkers::Apply Applier(int32_t stopAt) {
    return [this, stopAt](int32_t first, int32_t last) {
      if (first != applied.load() || last <= first) ++outOfOrder;
      for (int32_t row = first; row < last; ++row) {
        if (slotRows[static_cast<size_t>(row) % slots].load() != row) ++notRead;
        if (row == stopAt) return false;
        applied = row + 1;
      }
      return true;
    };
  }

  size_t slots;
  std::unique_ptr<std::atomic<int>[]> reads;
  std::unique_ptr<std::atomic<int32_t>[]> slotRows;
  std::atomic<int32_t> applied{0};
  std::atomic<int> inRead{0};
  std::atomic<int> slotsTakenEarly{0};
  int outOfOrder = 0;
  int notRead = 0;
};

const StreamCase kStreamCases[] = {
    {1, 0},    {1, 1},    {1, 100},   {1, 5000},  {2, 63},     {2, 64},     {2, 65},
    {4, 2047}, {4, 2048}, {4, 2049},  {8, 4096},  {8, 10007},  {8, 100003}, {3, 70001},
};

TEST(RowWorkersTest, StreamReadsEveryRowOnceAndAppliesChunksInOrder) {
  for (const StreamCase& test : kStreamCases) {
    SCOPED_TRACE(std::to_string(test.threads) + " threads, " + std::to_string(test.rows) +
                 " rows");
    RowWorkers workers(test.threads);
    StreamLog log(test.rows);
    EXPECT_TRUE(workers.Stream(test.rows, log.Reader(), log.Applier(-1)));
    EXPECT_EQ(log.applied.load(), test.rows);
    int readOnce = 0;
    for (int32_t row = 0; row < test.rows; ++row) readOnce += log.reads[static_cast<size_t>(row)] == 1;
    EXPECT_EQ(readOnce, test.rows);
    EXPECT_EQ(log.outOfOrder, 0);
    EXPECT_EQ(log.notRead, 0);
    EXPECT_EQ(log.slotsTakenEarly.load(), 0);
  }
}

// Asked to, every thread reads with a block pool of its own in use: a text
// made exactly while reading lies in a pool (on any thread, also the
// caller's) and stays readable after the stream; without it, alone.
TEST(RowWorkersTest, PooledStreamReadsWithAPoolOnEveryThread) {
  for (const bool pooled : {false, true}) {
    for (const StreamCase& test : {StreamCase{1, 100}, StreamCase{4, 10007}}) {
      SCOPED_TRACE(std::to_string(pooled) + ", " + std::to_string(test.threads) + " threads");
      RowWorkers workers(test.threads);
      std::vector<CStringW> made(static_cast<size_t>(test.rows));
      std::atomic<int> inPool{0};
      const bool complete = workers.Stream(
          test.rows,
          [&](int32_t row) {
            CStringW& text = made[static_cast<size_t>(row)];
            const std::u16string units = u"row " + std::u16string(1 + row % 7, u'x');
            ASSERT_TRUE(text.AssignExactCopy(CStringW(units.c_str())));
            if (text.GetData()->pooled == 1) ++inPool;
          },
          [](int32_t, int32_t) { return true; }, pooled);
      EXPECT_TRUE(complete);
      EXPECT_EQ(inPool.load(), pooled ? test.rows : 0);
      EXPECT_EQ(made.back().View(), u"row " + std::u16string(1 + (test.rows - 1) % 7, u'x'));
    }
  }
}

TEST(RowWorkersTest, StreamStoppedByApplyLeavesTheRestAndNoThreadReading) {
  const struct {
    int threads;
    int32_t rows;
    int32_t stopAt;
  } cases[] = {{1, 5000, 0}, {1, 5000, 1234}, {8, 100000, 0}, {8, 100000, 4321},
               {8, 100000, 99999}, {4, 3000, 2047}};
  for (const auto& test : cases) {
    SCOPED_TRACE(std::to_string(test.threads) + " threads, stop at " + std::to_string(test.stopAt));
    RowWorkers workers(test.threads);
    StreamLog log(test.rows);
    EXPECT_FALSE(workers.Stream(test.rows, log.Reader(), log.Applier(test.stopAt)));
    EXPECT_EQ(log.inRead.load(), 0);
    EXPECT_EQ(log.applied.load(), test.stopAt);
    int32_t lastRead = -1;
    int readTwice = 0;
    for (int32_t row = 0; row < test.rows; ++row) {
      const int reads = log.reads[static_cast<size_t>(row)];
      if (reads > 0) lastRead = row;
      readTwice += reads > 1;
      // Every row up to the stop was read.
      if (row <= test.stopAt) {
        EXPECT_EQ(reads, 1) << row;
      }
    }
    EXPECT_EQ(readTwice, 0);
    EXPECT_LT(lastRead, test.stopAt + static_cast<int32_t>(log.slots) + RowWorkers::kRowsPerChunk);
    EXPECT_EQ(log.slotsTakenEarly.load(), 0);
    // The same workers take the next stream.
    StreamLog again(test.rows);
    EXPECT_TRUE(workers.Stream(test.rows, again.Reader(), again.Applier(-1)));
    EXPECT_EQ(again.applied.load(), test.rows);
  }
}

TEST(RowWorkersTest, RunDoesEveryIndexOnce) {
  for (const StreamCase& test : kStreamCases) {
    SCOPED_TRACE(std::to_string(test.threads) + " threads, " + std::to_string(test.rows) +
                 " rows");
    RowWorkers workers(test.threads);
    std::vector<std::atomic<int>> done(static_cast<size_t>(test.rows));
    for (int pass = 0; pass < 2; ++pass) {
      workers.Run(test.rows, [&](int32_t i) { ++done[static_cast<size_t>(i)]; });
    }
    int twice = 0;
    for (const std::atomic<int>& count : done) twice += count == 2;
    EXPECT_EQ(twice, test.rows);
  }
}

}  // namespace

// A recheck limited to two processors (taskset, a container) runs two
// threads, not one per processor of the machine fighting for the same two.
TEST(RowWorkersTest, ThreadsFollowTheProcessorsTheProcessMayUse) {
  cpu_set_t own;
  CPU_ZERO(&own);
  ASSERT_EQ(::sched_getaffinity(0, sizeof(own), &own), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &own)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    if (::sched_setaffinity(0, sizeof(one), &one) != 0) ::_exit(255);
    ::_exit(RowWorkers::ThreadsFor(0, 1000000));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(RowWorkers::ThreadsFor(0, 1000000), std::min(CPU_COUNT(&own), 8));
  EXPECT_EQ(RowWorkers::ThreadsFor(3, 1000000), 3);
}
