#pragma once
// The base of the program's background jobs: a thread that reports its
// progress without touching any window.
//
// The user-interface thread makes the job, registers where its notices go
// (SetProgressTarget, SetStartedTarget, SetFinishedTarget: a target and a
// message id each) and starts it. The job (Run, on its own thread) posts
// started at its beginning and finished at its end, and reports progress
// through IProgressListener. A notice is posted, never sent: it goes to a
// toolkit window's message queue, or to a NoticeQueue that the waiting thread
// drains; the worker never waits for the receiver.
//
// Progress: SetProgress stores a value (0 to 100) only when it is more than
// 0.5 above the stored one, or while the stored one is 0, and then posts the
// progress message with the value truncated to an integer; so a run from 0 to
// 100 posts at most about two hundred notices. SetProgressText stores a text
// that differs from the stored one and posts the progress message.
//
// Threads: the value, the text and the targets are read and written under the
// worker's mutex (posting happens with it held; posting never waits). Texts
// cross the thread boundary only as private copies, since string blocks have
// plain reference counts. The cancel flag is atomic: Terminate sets it and the
// job polls ShouldTerminate.
//
// Lifetime: the owner waits for the thread (WaitForExit or TerminateAndWait)
// before deleting the job. The destructor, as a last resort, sets the cancel
// flag and waits for the thread without a time limit.
//
// Errors: nothing throws. Start answers false when the thread cannot be made
// or was started already; a notice for a target without a handle is dropped.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/CStringW.h"

// The callback through which long operations report progress.
class IProgressListener {
 public:
  virtual ~IProgressListener() = default;
  // A percentage, 0 to 100.
  virtual void SetProgress(float value) = 0;
  virtual void SetProgressText(const CStringW& text) = 0;
};

// A posted notice: a message id and its two parameters.
struct ThreadNotice {
  unsigned message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  bool operator==(const ThreadNotice&) const = default;
};

// Where a worker posts its notices: a toolkit window (which queues them for
// its own thread) or a NoticeQueue. Both operations may be called from any
// thread and must not wait for the receiving thread.
class INoticeTarget {
 public:
  virtual ~INoticeTarget() = default;
  // False while the target cannot receive (a window without a handle).
  virtual bool HasHandle() const = 0;
  // Queues the notice for the receiving thread; false when it was not taken.
  virtual bool PostNotice(const ThreadNotice& notice) = 0;
};

// Notices queued for the thread that drains them: how a caller without windows
// (a command-line run, a test) receives a worker's notices on its own thread.
class NoticeQueue : public INoticeTarget {
 public:
  NoticeQueue() = default;
  NoticeQueue(const NoticeQueue&) = delete;
  NoticeQueue& operator=(const NoticeQueue&) = delete;

  // True until Close.
  bool HasHandle() const override;
  bool PostNotice(const ThreadNotice& notice) override;

  // Takes the oldest notice; false when there is none.
  bool Take(ThreadNotice& notice);
  // The same, waiting up to the timeout for one to arrive.
  bool WaitAndTake(ThreadNotice& notice, std::chrono::milliseconds timeout);
  // Hands every waiting notice, oldest first, to the handler on the calling
  // thread (without the queue's lock held); answers how many.
  size_t Dispatch(const std::function<void(const ThreadNotice&)>& handler);
  // Stops taking notices, as a window whose handle was destroyed.
  void Close();
  size_t GetCount() const;

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::deque<ThreadNotice> m_notices;
  bool m_closed = false;
};

class WorkerThread : public IProgressListener {
 public:
  enum class Status { Created, Running, Finished };

  WorkerThread();
  ~WorkerThread() override;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // --- The user-interface thread ---
  // Registers a notice target and its message id; a null target removes it.
  void SetProgressTarget(INoticeTarget* target, unsigned message);
  void SetStartedTarget(INoticeTarget* target, unsigned message);
  void SetFinishedTarget(INoticeTarget* target, unsigned message);

  // Starts Run on a new thread; false when started already or the thread
  // cannot be made.
  bool Start();
  // Asks the job to stop (sets the cancel flag); jobs may add their own steps.
  virtual void Terminate();
  // Waits up to the timeout for the job to end; true when it has ended (or was
  // never started).
  bool WaitForExit(std::chrono::milliseconds timeout);
  // Terminate, then WaitForExit.
  bool TerminateAndWait(std::chrono::milliseconds timeout);
  Status GetStatus() const;
  // Run's answer; 0 until the job has ended.
  int GetExitCode() const;

  // The stored value and a private copy of the stored text.
  float GetProgress() const;
  CStringW GetProgressText() const;

  // --- The job's thread ---
  void PostStarted();
  void PostFinished();
  void SetProgress(float value) override;
  void SetProgressText(const CStringW& text) override;
  // True once Terminate was called.
  bool ShouldTerminate() const { return m_terminate.load(std::memory_order_acquire); }

 protected:
  // The job; its answer becomes the exit code.
  virtual int Run() = 0;

 private:
  struct Target {
    INoticeTarget* target = nullptr;
    unsigned message = 0;
  };
  // Posts to a target; the caller holds the mutex.
  static void PostLocked(const Target& target, uintptr_t wParam);
  void ThreadMain();
  void JoinIfEnded();

  mutable std::mutex m_mutex;
  std::condition_variable m_ended;
  Target m_progressTarget;
  Target m_startedTarget;
  Target m_finishedTarget;
  float m_progress = 0.0f;
  CStringW m_progressText;
  Status m_status = Status::Created;
  int m_exitCode = 0;
  std::atomic<bool> m_terminate{false};
  std::thread m_thread;  // started, joined and destroyed by the owner's thread only
};
