#pragma once
// Receives the layout warnings of an output before it is printed or saved
// (implemented by producers, e.g. the label report), and decides whether the
// output goes on.

#include "report/LayoutWarning.h"

namespace Report {

class ILayoutWarningObserver {
 public:
  virtual ~ILayoutWarningObserver() = default;
  // One warning of the layout, in the order they were found.
  virtual void AddWarning(const LayoutWarning& warning) = 0;
  // Asked once after the warnings: true goes on with the output.
  virtual bool Confirm() = 0;
};

}  // namespace Report
