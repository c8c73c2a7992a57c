#pragma once
// System colours and metrics of the desktop the program runs on.
//
// Colours come from the application's palette (the desktop's colour scheme);
// metrics from the style and the screens. Unknown indices answer black or 0.
// Threads: the user-interface thread, once the application object exists.

#include "platform/sys/Geometry.h"
#include "platform/sys/TColor.h"

namespace OWL {

// A system colour by COLOR_ index.
TColor GetSysColor(int index);

// A system metric by SM_ index (pixels).
int GetSystemMetrics(int index);

// The work area of the screen under the point (the screen's available
// geometry, without panels and docks); the primary screen's when no screen
// holds the point; empty without screens. Dialogs and windows are placed and
// sized inside it.
TRect GetWorkArea(const TPoint& point);

// Puts a work area in place of every screen's (tests of small screens); the
// screens' own again when the object goes. Does not nest.
class ScopedWorkArea {
 public:
  explicit ScopedWorkArea(const TRect& area);
  ~ScopedWorkArea();
  ScopedWorkArea(const ScopedWorkArea&) = delete;
  ScopedWorkArea& operator=(const ScopedWorkArea&) = delete;
};

}  // namespace OWL

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
