#pragma once
// The progress of an export that runs on the user-interface thread, shown in
// the status bar: while the listener lives, a status-bar progress of 1000
// steps with the text "Layouting" (string 3188). Each tenth of a percent the
// layout passes advances the bar by one step.

#include "foundation/WorkerThread.h"

namespace Report {

class WaitToolProgressListener : public IProgressListener {
 public:
  static constexpr int kSteps = 1000;

  WaitToolProgressListener();
  ~WaitToolProgressListener() override;
  WaitToolProgressListener(const WaitToolProgressListener&) = delete;
  WaitToolProgressListener& operator=(const WaitToolProgressListener&) = delete;

  // A value from 0 to 100.
  void SetProgress(float value) override;
  // The status bar keeps its text.
  void SetProgressText(const CStringW&) override {}

  int GetLastStep() const { return m_lastStep; }

 private:
  int m_lastStep = 0;
};

}  // namespace Report
