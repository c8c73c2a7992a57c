#pragma once
// Ids of the program's commands: menu items, accelerator keys, tool-bar
// buttons and the commands that code sends. One name each; the engine, the
// windows and the tests use these names and declare no number of their own.
//
// A command a response table answers is on a menu or an accelerator table of
// the language module (resources/lang/<code>/menus.txt), or it is marked
// "from code" here: sent by code (a button, another window, a script) only.
// The command_ids test checks this.

namespace CommandIds {

// --- File ---
inline constexpr unsigned kNew = 2141;
inline constexpr unsigned kOpen = 2142;
inline constexpr unsigned kClose = 2143;                 // from code: a data window's Close
inline constexpr unsigned kCloseAll = 2144;
inline constexpr unsigned kSave = 2145;
inline constexpr unsigned kSaveAs = 2146;                // from code
inline constexpr unsigned kSaveAll = 2147;
inline constexpr unsigned kSendByEmail = 2148;
inline constexpr unsigned kPrintPreview = 2158;
inline constexpr unsigned kPageSetup = 2159;
inline constexpr unsigned kPrinterSetup = 2161;
// The recent files, put on the File menu at run time before Exit.
inline constexpr unsigned kRecentFilesSeparator = 2163;  // from code
inline constexpr unsigned kRecentFileFirst = 2164;       // from code; the files 1 to 5 are 2164 to 2168
inline constexpr unsigned kRecentFileLast = 2168;        // from code
inline constexpr unsigned kMergeFile = 2202;
inline constexpr unsigned kFileProperties = 2226;        // from code
inline constexpr unsigned kFileInfo = 2227;
inline constexpr unsigned kExportExcel = 2228;           // from code
inline constexpr unsigned kExportHtml = 2229;            // from code
inline constexpr unsigned kExportXml = 2230;             // from code
inline constexpr unsigned kExportPdf = 2231;             // from code
inline constexpr unsigned kConvertToNewFile = 2234;
inline constexpr unsigned kCreateFileCopy = 2235;
inline constexpr unsigned kCompareWithFile = 2236;       // from code
inline constexpr unsigned kAddNewFunctionalities = 2237;
inline constexpr unsigned kExit = 24310;

// --- Tools ---
inline constexpr unsigned kProgramOptions = 2232;
inline constexpr unsigned kRecalculate = 2260;           // from code
inline constexpr unsigned kRecheckAll = 2261;            // from code
// The answer of a command that is accepted and does nothing more.
inline constexpr unsigned kAccepted = 2270;              // from code

// --- Accounting ---
inline constexpr unsigned kLockTransactions = 5000;          // from code
inline constexpr unsigned kUnlockTransactions = 5001;        // from code
inline constexpr unsigned kSortTransactionsByDate = 5002;    // from code
inline constexpr unsigned kShowExpiryDates = 5003;           // from code
inline constexpr unsigned kVatReport = 5004;                 // from code
inline constexpr unsigned kEnhancedStatement = 5011;
inline constexpr unsigned kRecurringTransactions = 5010;     // from code
inline constexpr unsigned kAccountCards = 5013;              // from code
inline constexpr unsigned kJournalByPeriod = 5017;           // from code
inline constexpr unsigned kImportToAccounting = 5019;        // from code
inline constexpr unsigned kExportAccounting = 5020;          // from code
inline constexpr unsigned kAddLink = 5021;                   // from code
inline constexpr unsigned kOpenLink = 5022;                  // from code
inline constexpr unsigned kRemoveLink = 5023;                // from code

// --- Double entry ---
inline constexpr unsigned kAccountingReport = 5012;          // from code
inline constexpr unsigned kCreateNewYear = 5015;             // from code
inline constexpr unsigned kUpdateOpeningBalances = 5016;     // from code
inline constexpr unsigned kSearchDifference = 5018;          // from code
inline constexpr unsigned kExchangeVariation = 9030;         // from code
inline constexpr unsigned kEnhancedBalanceSheet = 9032;      // from code
inline constexpr unsigned kEnhancedBalanceSheetGroups = 9033;  // from code
inline constexpr unsigned kPrintPaymentReminders = 5025;     // from code

// --- Window ---
inline constexpr unsigned kCascade = 24361;
inline constexpr unsigned kTileHorizontally = 24362;
inline constexpr unsigned kArrangeIcons = 24364;
inline constexpr unsigned kNextWindow = 2247;
inline constexpr unsigned kPreviousWindow = 2248;
inline constexpr unsigned kWarningMessages = 2243;
inline constexpr unsigned kMessageWindow = 2244;
inline constexpr unsigned kClearMessages = 2245;
inline constexpr unsigned kStartPage = 2249;
// The start page's Tab and Shift+Tab (its key table 2539); the grid's key
// table uses the same numbers for its own cursor moves.
inline constexpr unsigned kStartPagePreviousTabStop = 2531;
inline constexpr unsigned kStartPageNextTabStop = 2532;
// The context action: F6 of the information pane's own accelerator table,
// which the language module does not hold.
inline constexpr unsigned kContextAction = 2553;         // from code

// --- Grid: the items of its context menu and the context-menu key ---
inline constexpr unsigned kPaste = 2149;
inline constexpr unsigned kUndo = 2169;                  // from code
inline constexpr unsigned kCut = 2172;
inline constexpr unsigned kCutCtrlDelete = 2173;
inline constexpr unsigned kCopy = 2174;
inline constexpr unsigned kInsertRows = 2176;            // from code
inline constexpr unsigned kAddRows = 2177;               // from code
inline constexpr unsigned kAddRowAndMove = 2178;         // from code
inline constexpr unsigned kPasteRows = 2179;             // from code
inline constexpr unsigned kCopyRows = 2180;              // from code
inline constexpr unsigned kDeleteRows = 2181;            // from code
inline constexpr unsigned kProtectRows = 2183;           // from code
inline constexpr unsigned kUnprotectRows = 2184;         // from code
// Search, replace and go to.
inline constexpr unsigned kSearch = 2190;                // Shift+F3, Ctrl+F
inline constexpr unsigned kSearchNext = 2191;            // F3
inline constexpr unsigned kReplaceText = 2192;           // from code
inline constexpr unsigned kGoToRow = 2193;               // F5
inline constexpr unsigned kGoToOriginalRow = 2194;       // from code
inline constexpr unsigned kSortRows = 2197;              // from code
inline constexpr unsigned kExtractRows = 2199;           // from code
inline constexpr unsigned kSetUpFields = 2200;           // from code
inline constexpr unsigned kSelectFieldView = 2201;       // from code
// Rows to and from files.
inline constexpr unsigned kExportRowsToText = 2203;
inline constexpr unsigned kExportRowsToExcel = 2204;
inline constexpr unsigned kExportRowsToHtml = 2205;
inline constexpr unsigned kExportRowsToXml = 2206;
inline constexpr unsigned kExportRowsToPdf = 2207;
inline constexpr unsigned kImportRows = 2208;
inline constexpr unsigned kHideCurrentTable = 2285;      // from code
inline constexpr unsigned kEditCell = 2546;              // F2, and a double click on a cell
inline constexpr unsigned kClearAndEditCell = 2548;      // Backspace
inline constexpr unsigned kCopyFromAbove = 2551;         // from code
inline constexpr unsigned kDelete = 2550;
inline constexpr unsigned kContextMenuKey = 2555;
// The grid's editing and row commands.
inline constexpr unsigned kRedo = 2170;
inline constexpr unsigned kDuplicateRows = 2182;
inline constexpr unsigned kPageBreak = 2185;             // from code
inline constexpr unsigned kMemorizedTexts = 2196;        // from code
inline constexpr unsigned kRenameCode = 2209;            // from code
inline constexpr unsigned kRowsDefaultSize = 2210;       // from code
inline constexpr unsigned kRows8Points = 2211;           // from code
inline constexpr unsigned kRows10Points = 2212;          // from code
inline constexpr unsigned kRows12Points = 2213;          // from code
inline constexpr unsigned kRows14Points = 2214;          // from code
inline constexpr unsigned kRows12PointsBold = 2215;      // from code
inline constexpr unsigned kRows14PointsBold = 2216;      // from code
inline constexpr unsigned kRowsBold = 2217;              // from code
inline constexpr unsigned kRowsItalic = 2218;            // from code
inline constexpr unsigned kEditCellText = 2547;          // Shift+F2
inline constexpr unsigned kEndCopyMode = 2549;           // Esc
inline constexpr unsigned kCopyFromAboveAndMove = 2552;  // Shift+F4
inline constexpr unsigned kContextAction2 = 2554;        // Shift+F6

// --- Grid: its own commands of the command table ---
inline constexpr unsigned kToggleSmartList = 2150;       // from code
inline constexpr unsigned kGridReserved1 = 2175;         // from code; accepted, does nothing
inline constexpr unsigned kSetDefaultStyle = 2219;
inline constexpr unsigned kCalculateRowHeight = 2222;
inline constexpr unsigned kCalculateAllRowHeights = 2223;
inline constexpr unsigned kGridReserved2 = 2246;         // from code; accepted, does nothing
inline constexpr unsigned kShowNextTable = 2581;
inline constexpr unsigned kShowPreviousTable = 2582;
inline constexpr unsigned kShowNextView = 2583;
inline constexpr unsigned kShowPreviousView = 2584;

// --- Help ---
inline constexpr unsigned kAbout = 2000;
inline constexpr unsigned kHelpIndex = 2250;
inline constexpr unsigned kHomePage = 2254;
inline constexpr unsigned kOnlineSupport = 2255;
inline constexpr unsigned kCheckForUpdates = 2256;
// The context help of a dialog (F1 or its help button), 0xE146.
inline constexpr unsigned kContextHelp = 57670;

// --- Exchange-rate history (its own menu; a file has one kind, so the
// numbers of the accounting commands above serve it too) ---
inline constexpr unsigned kNewExchangeRateSeries = 5000;
inline constexpr unsigned kSortRatesByDate = 5001;
inline constexpr unsigned kSortRatesByCurrency = 5002;

// --- Address book ---
inline constexpr unsigned kPrintLabel1 = 7800;
inline constexpr unsigned kPrintLabel2 = 7801;

// --- Print preview ---
inline constexpr unsigned kPreviewPreviousPage = 3020;
inline constexpr unsigned kPreviewNextPage = 3021;
inline constexpr unsigned kPreviewZoomIn = 3022;
inline constexpr unsigned kPreviewZoomOut = 3023;
inline constexpr unsigned kPreviewClose = 3025;
inline constexpr unsigned kPreviewFirstPage = 3027;
inline constexpr unsigned kPreviewLastPage = 3028;
inline constexpr unsigned kPreviewSetup = 3030;          // from code
inline constexpr unsigned kPreviewExport = 3031;         // from code
inline constexpr unsigned kPreviewExportPdf = 3032;      // from code
inline constexpr unsigned kPreviewExportHtml = 3033;     // from code
inline constexpr unsigned kPreviewExportExcel = 3034;    // from code
inline constexpr unsigned kPreviewCopyToClipboard = 3035;  // from code
inline constexpr unsigned kPreviewPrint = 3228;          // from code
inline constexpr unsigned kPrintNow = 24337;
inline constexpr unsigned kPrintWithDialog = 24338;      // from code

}  // namespace CommandIds
