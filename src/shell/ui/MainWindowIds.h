#pragma once
// Commands, timers and resources of the main window, the application object
// and their windows.

namespace MainWindowIds {

// --- Commands ---
inline constexpr unsigned kCmAbout = 2000;            // "&Copyright and Info..."
inline constexpr unsigned kCmNewFile = 2141;          // "&New...\bCtrl+N"
inline constexpr unsigned kCmOpenFile = 2142;         // "&Open..."
inline constexpr unsigned kCmCloseAll = 2144;         // "Close &all"
inline constexpr unsigned kCmSave = 2145;
inline constexpr unsigned kCmSaveAll = 2147;          // "Sa&ve all"
inline constexpr unsigned kCmPrinterSetup = 2161;     // "Printer &setup..."
inline constexpr unsigned kCmRecentSeparator = 2163;  // the separator before Exit
inline constexpr unsigned kCmRecentFirst = 2164;      // 2164 to 2168: the recent files 1 to 5
inline constexpr unsigned kCmRecentLast = 2168;
inline constexpr unsigned kCmProgramOptions = 2232;   // "&Program options..."
inline constexpr unsigned kCmWarningMessages = 2243;  // "Warnin&g messages"
inline constexpr unsigned kCmMessageWindow = 2244;    // "&Message window"
inline constexpr unsigned kCmClearMessages = 2245;    // "C&lear messages "
inline constexpr unsigned kCmNextWindow = 2247;       // "&Next window"
inline constexpr unsigned kCmPreviousWindow = 2248;   // "&Previous window"
inline constexpr unsigned kCmStartPage = 2249;        // "&Start page"
inline constexpr unsigned kCmHelpIndex = 2250;        // "&Index"
inline constexpr unsigned kCmHomePage = 2254;         // "&Quillosoft home page"
inline constexpr unsigned kCmOnlineSupport = 2255;    // "&Online support"
inline constexpr unsigned kCmCheckUpdates = 2256;     // "Check for &updates"
inline constexpr unsigned kCmExit = 24310;            // "E&xit\bAlt+F4"
inline constexpr unsigned kCmCascade = 24361;         // "&Cascade"
inline constexpr unsigned kCmTileHorizontally = 24362;  // "Tile &horizontally"
inline constexpr unsigned kCmArrangeIcons = 24364;    // "Arrange &icons"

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

// --- Strings ---
inline constexpr unsigned kStrVersion = 1260;           // "Version:"
inline constexpr unsigned kStrBuild = 1261;             // "Build:"
inline constexpr unsigned kStrNewVersion = 3158;        // "A new program version is available. ..."
inline constexpr unsigned kStrMessages = 3200;          // "Messages"
inline constexpr unsigned kStrNotices = 3219;           // "Patent and legal notices"
inline constexpr unsigned kStrStartPage = 3230;         // "Start page"
inline constexpr unsigned kStrHelpMenu = 3271;          // "&Help"

}  // namespace MainWindowIds
