/*
 * Pairs BeginProgress with EndProgress over the object's lifetime and steps the bar only on rising
 * values.
 */
#include "report/WaitToolProgressListener.h"

#include <algorithm>
#include <cmath>

#include "foundation/Progress.h"
#include "shell/StringIds.h"

namespace Report {

WaitToolProgressListener::WaitToolProgressListener() { BeginProgress(kSteps, StringIds::kLayouting); }

WaitToolProgressListener::~WaitToolProgressListener() { EndProgress(); }

void WaitToolProgressListener::SetProgress(float value) {
  // NaN would pass through the clamp, and converting it to int is undefined.
  if (std::isnan(value)) return;
  const int step = int(std::floor(std::clamp(value, 0.0f, 100.0f) * 10));
  if (step <= m_lastStep) return;
  m_lastStep = step;
  GetProgress().Step(1);
}

}  // namespace Report
