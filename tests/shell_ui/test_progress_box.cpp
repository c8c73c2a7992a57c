// The progress box: it starts its worker, shows the worker's progress, closes
// by itself once the job is done (not before its minimum time), and cancels.
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "test_shell_ui_support.h"
#include "foundation/WorkerThread.h"
#include "shell/UserDialogs.h"
#include "shell/ui/DlgProgressBox.h"

namespace {

// A job that reports one step and then waits to be released (or cancelled);
// a cancelled job may go on for a while and report again.
class StepWorker : public WorkerThread {
 public:
  std::atomic<bool> release{false};
  std::atomic<bool> reportAfterCancel{false};
  bool finishBeforeRelease = false;

  ~StepWorker() override {
    release = true;
    WaitForExit(std::chrono::seconds(5));
  }

 protected:
  int Run() override {
    PostStarted();
    SetProgressText(CStringW(u"Step A"));
    SetProgress(37.5f);
    if (finishBeforeRelease) PostFinished();
    while (!release && !(ShouldTerminate() && !reportAfterCancel)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (ShouldTerminate()) {
      SetProgressText(CStringW(u"late"));
      SetProgress(80.0f);
      PostFinished();
      return 2;
    }
    SetProgress(100.0f);
    if (!finishBeforeRelease) PostFinished();
    return 0;
  }
};

class QuickWorker : public WorkerThread {
 protected:
  int Run() override {
    PostStarted();
    SetProgress(100.0f);
    PostFinished();
    return 0;
  }
};

// Presses Cancel after the time, so that a box that never closes fails the
// test instead of hanging it.
[[nodiscard]] std::unique_ptr<QTimer> CancelIfStillOpenAfter(DlgProgressBox& box, int milliseconds) {
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  return WhenReady([started, milliseconds] { return started->elapsed() > milliseconds; }, [&box] {
    if (box.IsWindow()) box.EvCommand(IDCANCEL, nullptr, 0);
  });
}

}  // namespace

TEST(DlgProgressBox, BarPositionOfProgressValues) {
  struct Case {
    float progress;
    int position;
  };
  const Case cases[] = {{0.0f, 10}, {0.5f, 10}, {1.0f, 10}, {1.5f, 15}, {37.5f, 375}, {100.0f, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    EXPECT_EQ(DlgProgressBox::BarPosition(c.progress), c.position);
  }
}

TEST(DlgProgressBox, ShowsTheWorkersProgressAndClosesWhenItFinishes) {
  StepWorker worker;
  DlgProgressBox box(nullptr, &worker, CStringW(u"Layouting in progress"));
  std::string caption;
  std::string info;
  std::string step;
  int bar = -1;
  const auto step2 = WhenReady([&] { return box.GetBarPosition() == 375; }, [&] {
    caption = Utf8(box.GetWindowText());
    info = Utf8(box.GetDlgItem(DlgProgressBox::kInfoText)->GetWindowText());
    step = Utf8(box.GetStepText());
    bar = box.GetBarPosition();
    worker.release = true;
  });
  const auto guard = CancelIfStillOpenAfter(box, 4000);
  EXPECT_EQ(box.Execute(), IDOK);
  EXPECT_EQ(caption, "Layouting in progress");
  EXPECT_EQ(info, "Wait till the process finishes or press Cancel");
  EXPECT_EQ(step, "Step A");
  EXPECT_EQ(bar, 375);
  EXPECT_TRUE(worker.WaitForExit(std::chrono::seconds(5)));
  EXPECT_EQ(worker.GetExitCode(), 0);
}

TEST(DlgProgressBox, QuickJobStillWaitsForTheMinimumTime) {
  QuickWorker worker;
  DlgProgressBox box(nullptr, &worker, CStringW(u"Quick"));
  bool sawFinishedBar = false;
  const auto step3 = WhenReady([&] { return box.GetBarPosition() == DlgProgressBox::kBarMaximum; },
            [&] { sawFinishedBar = box.IsWindow() && !box.IsMinimumTimeElapsed(); });
  const auto guard = CancelIfStillOpenAfter(box, 4000);
  EXPECT_EQ(box.Execute(), IDOK);
  EXPECT_TRUE(sawFinishedBar);                // finished, still open
  EXPECT_TRUE(box.IsMinimumTimeElapsed());    // closed by the minimum-time timer
}

TEST(DlgProgressBox, FinishedNoticeBeforeTheWorkersEndStillClosesTheBox) {
  StepWorker worker;
  worker.finishBeforeRelease = true;  // the job says it finished but its thread goes on
  DlgProgressBox box(nullptr, &worker, CStringW(u"Early notice"));
  const auto guard = CancelIfStillOpenAfter(box, 4000);
  EXPECT_EQ(box.Execute(), IDOK);
  worker.release = true;
}

TEST(DlgProgressBox, BoxWithoutWorkerClosesAtOnce) {
  DlgProgressBox box(nullptr, nullptr, CStringW(u"Nothing"));
  const auto guard = CancelIfStillOpenAfter(box, 4000);
  EXPECT_EQ(box.Execute(), IDOK);
  EXPECT_FALSE(box.IsMinimumTimeElapsed());  // closed by the start timer, before 500 ms
}

TEST(DlgProgressBox, CancelStopsTheWorkerAndNothingMoreReachesTheBox) {
  auto worker = std::make_unique<StepWorker>();
  {
    DlgProgressBox box(nullptr, worker.get(), CStringW(u"Cancel me"));
    const auto step4 = WhenReady([&] { return box.GetBarPosition() == 375; },
              [&] { static_cast<QAbstractButton*>(box.GetDlgItem(IDCANCEL)->GetHandle())->click(); });
    EXPECT_EQ(box.Execute(), IDCANCEL);
  }
  EXPECT_TRUE(worker->WaitForExit(std::chrono::seconds(5)));
  EXPECT_EQ(worker->GetExitCode(), 2);
  PumpUntil([] { return false; }, 50);  // any late notice would arrive now
}

TEST(DlgProgressBox, WorkerStillRunningAfterCancelNoLongerPostsToTheBox) {
  auto worker = std::make_unique<StepWorker>();
  worker->reportAfterCancel = true;  // ignores the cancel until released
  {
    DlgProgressBox box(nullptr, worker.get(), CStringW(u"Slow to stop"));
    const auto step5 = WhenReady([&] { return box.GetBarPosition() == 375; }, [&] { box.EvCommand(IDCANCEL, nullptr, 0); });
    EXPECT_EQ(box.Execute(), IDCANCEL);
  }  // the box and its notice target are gone
  worker->release = true;  // now it reports progress and its end
  EXPECT_TRUE(worker->WaitForExit(std::chrono::seconds(5)));
  PumpUntil([] { return false; }, 50);
}

TEST(DlgProgressBox, InfoTextIsShownAtOnceWhenOpen) {
  DlgProgressBox box(nullptr, nullptr, CStringW(u"Info"));
  box.SetInfoText(CStringW(u"Before"));
  std::string before;
  std::string after;
  const auto step6 = Soon([&] {
    before = Utf8(box.GetDlgItem(DlgProgressBox::kInfoText)->GetWindowText());
    box.SetInfoText(CStringW(u"After"));
    after = Utf8(box.GetDlgItem(DlgProgressBox::kInfoText)->GetWindowText());
  });
  box.Execute();
  EXPECT_EQ(before, "Before");
  EXPECT_EQ(after, "After");
}
