/*
 * These tests run jobs on their own threads and check the notices they post, the progress they
 * store and the way they start, stop and end. A job posts to a NoticeQueue registered for each
 * kind of notice, and the test's thread takes the notices from there, while value and text are
 * read from the job directly. The fixture tests call the job's setters without starting a thread,
 * which makes their notices exactly predictable. Queues are declared before the jobs that point to
 * them, so that they are destroyed after them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "foundation/WorkerThread.h"

namespace {

using namespace std::chrono_literals;

// The message ids the report's progress box registers.
constexpr unsigned kProgressMessage = 0x0400;  // WM_USER
constexpr unsigned kStartedMessage = 0x0401;
constexpr unsigned kFinishedMessage = 0x0402;

// A job whose Run the test supplies; it waits for its thread before it goes.
class TestJob : public WorkerThread {
 public:
  explicit TestJob(std::function<int(TestJob&)> body = {}) : m_body(std::move(body)) {}
  // The wait has to happen in this destructor and not be left to the base class: the thread runs
  // Run and m_body, and both belong to this class, whose members are gone once the base destructor
  // begins.
  ~TestJob() override { TerminateAndWait(10s); }

 protected:
  // The returned number becomes the job's exit code. The check is needed because calling an empty
  // std::function throws.
  int Run() override { return m_body ? m_body(*this) : 0; }

 private:
  std::function<int(TestJob&)> m_body;
};

// Empties the queue as it reads, so a later call returns only what was posted in between.
std::vector<ThreadNotice> TakeAll(NoticeQueue& queue) {
  std::vector<ThreadNotice> notices;
  queue.Dispatch([&](const ThreadNotice& notice) { notices.push_back(notice); });
  return notices;
}

ThreadNotice Progress(uintptr_t value) { return ThreadNotice{kProgressMessage, value, 0}; }
// A single notice with both parameters 0.
std::vector<ThreadNotice> One(unsigned message) { return {ThreadNotice{message, 0, 0}}; }

class WorkerProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { job.SetProgressTarget(&queue, kProgressMessage); }
  NoticeQueue queue;
  TestJob job;
};

// The steps build on each other, since each is compared with the value the earlier ones left
// stored. After 0.3 the value 0.6 is dropped, and 0.9 passes because it is measured against 0.3,
// not against the dropped 0.6. The notice carries the whole part only: 50.7 is posted as 50.
TEST_F(WorkerProgressTest, ValueIsStoredAndPostedOnlyWhenItGrewByMoreThanAHalf) {
  struct Step {
    float value;
    float stored;
    bool posted;
    uintptr_t wParam;
  } steps[] = {
      {0.3f, 0.3f, true, 0},   // the stored value was 0
      {0.6f, 0.3f, false, 0},  // not more than 0.3 + 0.5
      {0.9f, 0.9f, true, 0},
      {1.4f, 0.9f, false, 0},  // exactly 0.5 more is not enough
      {50.7f, 50.7f, true, 50},
      {10.0f, 50.7f, false, 0},  // going back is not stored
      {100.0f, 100.0f, true, 100},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.value);
    job.SetProgress(step.value);
    EXPECT_FLOAT_EQ(job.GetProgress(), step.stored);
    const std::vector<ThreadNotice> notices = TakeAll(queue);
    if (step.posted) {
      EXPECT_EQ(notices, std::vector<ThreadNotice>{Progress(step.wParam)});
    } else {
      EXPECT_TRUE(notices.empty());
    }
  }
}

// The half-point rule does not apply while the stored value is 0, so even a repeated 0 is posted.
TEST_F(WorkerProgressTest, EveryCallIsPostedWhileTheStoredValueIsZero) {
  job.SetProgress(0.0f);
  job.SetProgress(0.0f);
  EXPECT_EQ(TakeAll(queue), (std::vector<ThreadNotice>{Progress(0), Progress(0)}));
  job.SetProgress(std::numeric_limits<float>::quiet_NaN());  // not a value: ignored
  EXPECT_EQ(job.GetProgress(), 0.0f);
  EXPECT_TRUE(TakeAll(queue).empty());
}

TEST_F(WorkerProgressTest, ChangedTextIsPostedWithTheCurrentValue) {
  job.SetProgress(42.9f);
  // Drops the notice for 42.9 itself, so that the next check sees only the one caused by the text.
  TakeAll(queue);
  job.SetProgressText(CStringW(u"Page 3"));
  job.SetProgressText(CStringW(u"Page 3"));  // the same text: no notice
  EXPECT_EQ(TakeAll(queue), std::vector<ThreadNotice>{Progress(42)});
  EXPECT_EQ(job.GetProgressText(), u"Page 3");
  job.SetProgressText(CStringW(u"Page 4"));
  EXPECT_EQ(TakeAll(queue).size(), 1u);
  EXPECT_EQ(job.GetProgressText(), u"Page 4");
}

// A job must work the same with nobody listening: value and text are still stored for whoever
// asks, and only the notice is lost.
TEST_F(WorkerProgressTest, WithoutAReachableTargetValuesAreStoredAndNothingIsPosted) {
  job.SetProgressTarget(nullptr, kProgressMessage);
  job.SetProgress(12.0f);
  job.SetProgressText(CStringW(u"Layout"));
  EXPECT_FLOAT_EQ(job.GetProgress(), 12.0f);
  EXPECT_EQ(job.GetProgressText(), u"Layout");
  EXPECT_EQ(queue.GetCount(), 0u);

  // A target without a handle (a window already destroyed) drops the notice.
  job.SetProgressTarget(&queue, kProgressMessage);
  queue.Close();
  job.SetProgress(40.0f);
  job.PostStarted();
  EXPECT_FLOAT_EQ(job.GetProgress(), 40.0f);
  EXPECT_EQ(queue.GetCount(), 0u);
}

TEST(WorkerThread, StartedAndFinishedGoToTheirOwnTargets) {
  NoticeQueue box;
  NoticeQueue other;
  TestJob job;
  // A notice posted before its target is set is not kept for later; otherwise the box would hold
  // two started notices below.
  job.PostStarted();  // nothing registered yet
  job.SetStartedTarget(&box, kStartedMessage);
  job.SetFinishedTarget(&other, kFinishedMessage);
  job.PostStarted();
  job.PostFinished();
  EXPECT_EQ(TakeAll(box), One(kStartedMessage));
  EXPECT_EQ(TakeAll(other), One(kFinishedMessage));
}

// A job reports fine-grained progress from its thread while the waiting thread
// reads the value and text and drains the notices.
TEST(WorkerThread, RunReportsProgressAndFinishes) {
  NoticeQueue box;
  TestJob job([](TestJob& self) {
    self.PostStarted();
    for (int step = 0; step <= 10000; ++step) {
      self.SetProgress(step / 100.0f);
      if (step % 1000 == 0) self.SetProgressText(CStringW::FromAscii(("Step " + std::to_string(step)).c_str()));
    }
    self.PostFinished();
    return 7;
  });
  job.SetProgressTarget(&box, kProgressMessage);
  job.SetStartedTarget(&box, kStartedMessage);
  job.SetFinishedTarget(&box, kFinishedMessage);
  ASSERT_TRUE(job.Start());
  // A second Start is refused and leaves the running job alone.
  EXPECT_FALSE(job.Start());

  std::vector<ThreadNotice> notices;
  bool finished = false;
  // A limit for the whole loop: if the finished notice never came, the test would fail at the
  // assertion below instead of hanging.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!finished && std::chrono::steady_clock::now() < deadline) {
    ThreadNotice notice;
    if (!box.WaitAndTake(notice, 100ms)) continue;
    notices.push_back(notice);
    finished = notice.message == kFinishedMessage;
    // What the progress box does on a notice.
    const float value = job.GetProgress();
    const CStringW text = job.GetProgressText();
    EXPECT_GE(value, 0.0f);
    EXPECT_LE(value, 100.0f);
    EXPECT_TRUE(text.IsEmpty() || text.StartsWith(CStringW(u"Step ")));
  }
  ASSERT_TRUE(finished);
  // The finished notice is posted from inside Run, before it returns. The status and the exit code
  // are therefore settled only after the thread has ended.
  ASSERT_TRUE(job.WaitForExit(10s));
  EXPECT_EQ(job.GetStatus(), WorkerThread::Status::Finished);
  EXPECT_EQ(job.GetExitCode(), 7);

  ASSERT_GE(notices.size(), 3u);
  EXPECT_EQ(notices.front().message, kStartedMessage);
  uintptr_t last = 0;
  // The first and the last notice are the started and finished ones and are left out. Values never
  // go down, because a smaller value is not stored and a text's notice repeats the current one.
  for (size_t i = 1; i + 1 < notices.size(); ++i) {
    EXPECT_EQ(notices[i].message, kProgressMessage);
    EXPECT_GE(notices[i].wParam, last);
    last = notices[i].wParam;
  }
  // From 0.01 the stored value grows by about 0.51 at a time: 0.52, 1.03 and so on, 196 times up
  // to about 99.97. The final 100.0 is less than half a point more, so it is neither stored nor
  // posted, and the last text is posted with 99.
  EXPECT_EQ(last, 99u);  // the last value stored is above 99.5 and below 100
  // Values 0, 0.01, then each first one above the stored value + 0.5: 198
  // progress notices from values, 11 from texts, plus started and finished.
  EXPECT_EQ(notices.size(), 211u);
  EXPECT_EQ(job.GetProgressText(), u"Step 10000");
  EXPECT_GT(job.GetProgress(), 99.5f);
}

TEST(WorkerThread, TerminateStopsAJobThatPollsTheCancelFlag) {
  NoticeQueue box;
  std::atomic<bool> running{false};
  TestJob job([&running](TestJob& self) {
    running = true;
    float value = 0.0f;
    // Stopping is cooperative: the job ends because its body looks at the flag and returns, and it
    // can still post its finished notice and choose its exit code.
    while (!self.ShouldTerminate()) {
      value = value >= 100.0f ? 0.0f : value + 1.0f;
      self.SetProgress(value);
      std::this_thread::sleep_for(1ms);
    }
    self.PostFinished();
    return 2;
  });
  job.SetFinishedTarget(&box, kFinishedMessage);
  ASSERT_TRUE(job.Start());
  while (!running) std::this_thread::sleep_for(1ms);

  // A wait that times out returns false and does not ask the job to stop, as the flag checked
  // below shows.
  EXPECT_FALSE(job.WaitForExit(20ms));  // still running
  EXPECT_EQ(job.GetStatus(), WorkerThread::Status::Running);
  EXPECT_FALSE(job.ShouldTerminate());

  ASSERT_TRUE(job.TerminateAndWait(10s));
  EXPECT_TRUE(job.ShouldTerminate());
  EXPECT_EQ(job.GetStatus(), WorkerThread::Status::Finished);
  EXPECT_EQ(job.GetExitCode(), 2);
  EXPECT_EQ(TakeAll(box), One(kFinishedMessage));
  EXPECT_FALSE(job.Start());  // a job runs once
}

// There is no thread to wait for, so the wait succeeds even with a timeout of 0.
TEST(WorkerThread, WaitingForAJobNeverStartedReturnsAtOnce) {
  TestJob job;
  EXPECT_EQ(job.GetStatus(), WorkerThread::Status::Created);
  EXPECT_TRUE(job.WaitForExit(0ms));
  EXPECT_EQ(job.GetProgress(), 0.0f);
  EXPECT_EQ(job.GetProgressText(), u"");
  EXPECT_EQ(job.GetExitCode(), 0);
}

TEST(NoticeQueue, DispatchHandsNoticesOverInOrderOnTheCallingThread) {
  NoticeQueue queue;
  EXPECT_TRUE(queue.HasHandle());
  queue.PostNotice(ThreadNotice{1, 10, 0});
  queue.PostNotice(ThreadNotice{2, 20, -1});
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<unsigned> seen;
  EXPECT_EQ(queue.Dispatch([&](const ThreadNotice& notice) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    seen.push_back(notice.message);
  }),
            2u);
  EXPECT_EQ(seen, (std::vector<unsigned>{1, 2}));
  ThreadNotice notice;
  // On an empty queue Take returns false at once, and WaitAndTake does so after its timeout.
  EXPECT_FALSE(queue.Take(notice));
  EXPECT_FALSE(queue.WaitAndTake(notice, 1ms));
  queue.Close();
  EXPECT_FALSE(queue.HasHandle());
  // A closed queue refuses the notice and tells the sender so by returning false.
  EXPECT_FALSE(queue.PostNotice(ThreadNotice{3, 0, 0}));
}

}  // namespace
