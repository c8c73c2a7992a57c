#pragma once
// Timers and resources of the main window, the application object and their
// windows. Their commands are in shell/CommandIds.h, their texts in
// shell/StringIds.h.

namespace MainWindowIds {

// --- Timers of the MDI client ---
inline constexpr unsigned kTimerAutoBackup = 100;  // every 60 s
inline constexpr unsigned kTimerStart = 101;       // 100 ms, once
inline constexpr unsigned kTimerSplash = 102;      // 2 s, once
inline constexpr unsigned kTimerVersion = 104;     // 6 s, once

// --- Resources ---
inline constexpr unsigned kMenuNoFile = 3050;
inline constexpr unsigned kMenuHelp = 3052;
inline constexpr unsigned kAccelFrame = 2501;
inline constexpr unsigned kIconFrame = 3005;
inline constexpr unsigned kIconChild = 3007;
inline constexpr unsigned kBitmapLogo = 3008;
inline constexpr unsigned kDialogAbout = 4001;

}  // namespace MainWindowIds
