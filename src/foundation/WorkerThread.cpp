/*
 * Runs a job on its own thread and passes its notices to whoever waits for them. Start launches
 * ThreadMain, which calls Run, records the exit code and the Finished status under the mutex and
 * wakes WaitForExit, which then joins the thread. Notices go through PostLocked to the registered
 * targets; NoticeQueue is such a target and has its own mutex. ThreadMain posts no started or
 * finished notice, so the job must call PostStarted and PostFinished itself.
 */
#include "foundation/WorkerThread.h"
#include "platform/sys/DebugTrace.h"

#include <cmath>
#include <cstdio>
#include <system_error>

namespace {

// A copy that shares no text block with the original, so that it may be
// handed to another thread.
CStringW PrivateCopy(const CStringW& text) {
  CStringW copy;
  copy.AssignChars(text.GetRawBuffer(), text.GetLength());
  return copy;
}

// The progress value as the notice's first parameter: truncated to an integer.
uintptr_t TruncatedValue(float value) {
  // Converting a float outside the int32 range is undefined, so such values give 0; the negated
  // test also catches NaN, which fails both comparisons.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
  return static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<int32_t>(value)));
}

}  // namespace

// --- NoticeQueue ---

bool NoticeQueue::HasHandle() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_closed;
}

bool NoticeQueue::PostNotice(const ThreadNotice& notice) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed) return false;
    m_notices.push_back(notice);
  }
  // Notifying after the lock is released lets the woken thread take the mutex without first
  // waiting for this one.
  m_arrived.notify_all();
  return true;
}

bool NoticeQueue::Take(ThreadNotice& notice) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_notices.empty()) return false;
  notice = m_notices.front();
  m_notices.pop_front();
  return true;
}

bool NoticeQueue::WaitAndTake(ThreadNotice& notice, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The predicate makes the wait return at once when a notice is already queued and sleep on after
  // a spurious wake-up. When it answers true the lock is held, so front() is valid.
  if (!m_arrived.wait_for(lock, timeout, [this] { return !m_notices.empty(); })) return false;
  notice = m_notices.front();
  m_notices.pop_front();
  return true;
}

size_t NoticeQueue::Dispatch(const std::function<void(const ThreadNotice&)>& handler) {
  std::deque<ThreadNotice> waiting;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Taking the whole queue in one swap lets the handler post or take notices without a deadlock.
    // Those posted meanwhile stay for the next call and are not counted in this one.
    waiting.swap(m_notices);
  }
  for (const ThreadNotice& notice : waiting) handler(notice);
  return waiting.size();
}

void NoticeQueue::Close() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Notices queued before this stay and can still be taken or dispatched.
  m_closed = true;
}

size_t NoticeQueue::GetCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_notices.size();
}

// --- WorkerThread ---

WorkerThread::WorkerThread() = default;

WorkerThread::~WorkerThread() {
  // The flag is set directly because a virtual call from here would no longer reach a derived
  // Terminate. The derived part of the job is already destroyed at this point, which is why the
  // owner has to wait for the end before deleting it.
  m_terminate.store(true, std::memory_order_release);
  if (!m_thread.joinable()) return;
  if (GetStatus() != Status::Finished)
    DebugTrace("worker thread deleted while running; waiting for it");
  m_thread.join();
}

void WorkerThread::SetProgressTarget(INoticeTarget* target, unsigned message) {
  // Posting holds this same mutex, so once the call returns no further progress notice goes to the
  // previous target. The target is not owned and must live as long as it is registered.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_progressTarget = Target{target, target ? message : 0};
}

void WorkerThread::SetStartedTarget(INoticeTarget* target, unsigned message) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_startedTarget = Target{target, target ? message : 0};
}

void WorkerThread::SetFinishedTarget(INoticeTarget* target, unsigned message) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_finishedTarget = Target{target, target ? message : 0};
}

bool WorkerThread::Start() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_status != Status::Created || m_thread.joinable()) return false;
    // Running is set before the thread exists because a short job may end before Start goes on;
    // set afterwards, it could overwrite Finished and leave WaitForExit waiting.
    m_status = Status::Running;
  }
  try {
    m_thread = std::thread(&WorkerThread::ThreadMain, this);
  } catch (const std::system_error& error) {
    DebugTrace("worker thread not started: %s", error.what());
    std::lock_guard<std::mutex> lock(m_mutex);
    // Going back to Created allows another Start and lets WaitForExit answer true at once.
    m_status = Status::Created;
    return false;
  }
  return true;
}

void WorkerThread::ThreadMain() {
  const int exitCode = Run();
  {
    // Both values change under one lock, so whoever sees Finished also reads the final exit code,
    // and a waiter cannot miss the change between its test and its sleep.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_exitCode = exitCode;
    m_status = Status::Finished;
  }
  m_ended.notify_all();
}

void WorkerThread::Terminate() { m_terminate.store(true, std::memory_order_release); }

bool WorkerThread::WaitForExit(std::chrono::milliseconds timeout) {
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_status == Status::Created) return true;
    if (!m_ended.wait_for(lock, timeout, [this] { return m_status == Status::Finished; })) return false;
  }
  JoinIfEnded();
  return true;
}

bool WorkerThread::TerminateAndWait(std::chrono::milliseconds timeout) {
  Terminate();
  return WaitForExit(timeout);
}

// The thread function has returned or is about to: joining takes no time.
void WorkerThread::JoinIfEnded() {
  // After the first successful wait the thread is no longer joinable, so waiting again is
  // harmless.
  if (m_thread.joinable()) m_thread.join();
}

WorkerThread::Status WorkerThread::GetStatus() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_status;
}

int WorkerThread::GetExitCode() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_exitCode;
}

float WorkerThread::GetProgress() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_progress;
}

CStringW WorkerThread::GetProgressText() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return PrivateCopy(m_progressText);
}

void WorkerThread::PostLocked(const Target& target, uintptr_t wParam) {
  // The caller's lock is still held here, so a target must not call back into this worker's
  // locking methods from HasHandle or PostNotice: the mutex is not recursive.
  if (target.target == nullptr || !target.target->HasHandle()) return;
  target.target->PostNotice(ThreadNotice{target.message, wParam, 0});
}

void WorkerThread::PostStarted() {
  std::lock_guard<std::mutex> lock(m_mutex);
  PostLocked(m_startedTarget, 0);
}

void WorkerThread::PostFinished() {
  std::lock_guard<std::mutex> lock(m_mutex);
  PostLocked(m_finishedTarget, 0);
}

void WorkerThread::SetProgress(float value) {
  // A value that is not a number would stick: nothing compares above it.
  if (std::isnan(value)) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  // With 10 stored, 10.5 is ignored and 10.6 is taken. Once a positive value is stored a smaller
  // one is dropped, so a job cannot set its progress back to 0 for a second pass.
  if (!(value > m_progress + 0.5f || m_progress == 0.0f)) return;
  m_progress = value;
  PostLocked(m_progressTarget, TruncatedValue(value));
}

void WorkerThread::SetProgressText(const CStringW& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (text == m_progressText) return;
  m_progressText = PrivateCopy(text);
  // The notice repeats the unchanged progress value and does not carry the text, which the
  // receiver reads with GetProgressText.
  PostLocked(m_progressTarget, TruncatedValue(m_progress));
}
