#pragma once
// The modal box that runs a background job (template 4095 "In progress"):
// it starts the worker 50 ms after it opened, shows a bar (0 to 1000), a
// fixed information line and the job's current step, closes by itself with 1
// once the job has finished and at least 500 ms have passed since it opened,
// and closes with 2 when the user cancels.
//
// The worker only posts to the box: progress (1024), started (1025) and
// finished (1026); the box reads the worker's value and step text through the
// worker's own synchronised accessors. Cancel first takes the box's targets
// off the worker, so nothing more reaches the box, then asks the job to stop
// and waits up to 200 ms for it.
//
// The box also closes at the 500 ms mark when the finished notice came before
// the worker recorded its end, and it takes its targets off a worker that is
// still running when the box goes.
//
// Errors: nothing throws. Threads: the user-interface thread (the worker's
// notices arrive as messages).

#include <memory>

#include "platform/sys/WindowMessages.h"
#include "shell/ui/QulDialogWindow.h"

class TLStatic;
class WindowNoticeTarget;
class WorkerThread;

class DlgProgressBox : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4095;
  static constexpr unsigned kInfoText = 20;
  static constexpr unsigned kProgressBar = 21;
  static constexpr unsigned kStepText = 22;
  static constexpr unsigned kMsgProgress = WM_USER;
  static constexpr unsigned kMsgStarted = WM_USER + 1;
  static constexpr unsigned kMsgFinished = WM_USER + 2;
  static constexpr unsigned kMinimumTimer = 0;
  static constexpr unsigned kStartTimer = 1;
  static constexpr unsigned kMinimumMilliseconds = 500;
  static constexpr unsigned kStartMilliseconds = 50;
  static constexpr int kBarMaximum = 1000;

  // The worker is not owned and may be null (the box then closes with 1
  // after 50 ms).
  DlgProgressBox(OWL::TWindow* parent, WorkerThread* worker, const CStringW& title);
  ~DlgProgressBox() override;

  // The information line; shown at once when the box is open.
  void SetInfoText(const CStringW& text);
  const CStringW& GetInfoText() const { return m_infoText; }

  // The bar position of a progress value (0 to 100): values up to 1 show 10.
  static int BarPosition(float progress);
  // What the box shows now (-1 without a bar).
  int GetBarPosition() const;
  CStringW GetStepText() const;
  bool IsMinimumTimeElapsed() const { return m_minimumElapsed; }

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  void EvTimer(unsigned timerId) override;
  bool Find(OWL::TEventInfo& info) override;
  void CmCancel() override;

 private:
  class Private;
  OWL::TResult OnProgress(OWL::TParam1 param1, OWL::TParam2 param2);
  OWL::TResult OnStarted(OWL::TParam1 param1, OWL::TParam2 param2);
  OWL::TResult OnFinished(OWL::TParam1 param1, OWL::TParam2 param2);
  void SetBar(int position, bool repaintNow = false);
  void DetachFromWorker();

  WorkerThread* m_worker;
  std::unique_ptr<WindowNoticeTarget> m_target;
  std::unique_ptr<Private> d;
  TLStatic* m_infoControl;
  TLStatic* m_stepControl;
  CStringW m_title;
  CStringW m_infoText;
  bool m_minimumElapsed = false;
  bool m_finishedNotice = false;
};
