#pragma once
// Ids of the string table (resources/lang/<code>/strings.txt): one name each.
// The ones the base library uses are in foundation/BaseStringIds.h, included
// here.

#include "foundation/BaseStringIds.h"

namespace StringIds {

// --- Program and files ---
inline constexpr unsigned kMsgInfiniteLoop = 3021;        // "Infinite loop: impossible to calculate totals"
inline constexpr unsigned kMsgSameNameAsOpenFile = 3053;  // "Impossible to give a file the same name as an open file"
inline constexpr unsigned kMsgIncompatibleType = 3056;    // "Cannot open file: incompatible type or version"
inline constexpr unsigned kMsgFileNotAvailable = 3057;
inline constexpr unsigned kMsgFileNotFound = 3058;        // "File not found: cannot load"
inline constexpr unsigned kMsgInvalidFormat = 3059;
inline constexpr unsigned kMsgReadOnly = 3070;
inline constexpr unsigned kMsgUpdateProgram = 3120;
inline constexpr unsigned kMsgTotalsGroupNotFound = 3128;  // "Totalization group not found"
inline constexpr unsigned kTextDataPreparation = 3132;    // "Data preparation"
inline constexpr unsigned kConfirmTip = 3273;             // "Confirm"
inline constexpr unsigned kCancelTip = 3274;              // "Cancel"
inline constexpr unsigned kToggleFilterTip = 3275;        // "Toggle filter"
inline constexpr unsigned kSponsoredLink = 3280;          // "Sponsored link"
inline constexpr unsigned kBuiltInAd = 3283;              // the program's own advertisement (an RSS item)
inline constexpr unsigned kDocumentFilter = 3421;
inline constexpr unsigned kDocumentExtension = 3426;      // "ac2"
inline constexpr unsigned kAllFilesFilter = 3427;         // "All files (*.*)|*.*|"
inline constexpr unsigned kTextFileFilter = 3429;         // "Text (*.txt)|*.txt|All files (*.*)|*.*|"
inline constexpr unsigned kSecureFileFilter = 3440;       // "Files with secure extension (@1)|@2|All files (*.*)|*.*|"
inline constexpr unsigned kDefaultFontFace = 3444;        // "Arial"
inline constexpr unsigned kDialogFontFace = 3445;         // "MS Shell Dlg 2"
inline constexpr unsigned kMsgAreasDontMatch = 3011;      // "Source and destination area don't match"
inline constexpr unsigned kMsgBeyondTable = 3012;         // "Destination field goes beyond table limits"
inline constexpr unsigned kMsgProtectedCell = 3013;       // "Protected cell: cannot delete or edit."
inline constexpr unsigned kMsgProtectedRows = 3015;       // "Protected rows: cannot delete or edit"
inline constexpr unsigned kMsgLockedRows = 3016;          // "Locked rows: impossible to unprotect"
inline constexpr unsigned kMsgProtectedColumns = 3017;    // "Protected columns: cannot delete or edit"
inline constexpr unsigned kMsgTextNotFound = 3018;        // "Text not found"
inline constexpr unsigned kMsgProtectedTable = 3019;      // "Protected table: cannot add or delete rows"
inline constexpr unsigned kGoToRowPrompt = 3100;          // "Go to row"
inline constexpr unsigned kMsgSaveFailed = 3060;          // "Error: saving to disk not possible"
inline constexpr unsigned kMsgNoFileName = 3061;          // "Error: No file name"
inline constexpr unsigned kMsgBackupFailed = 3062;        // "Error: cannot create backup file"
inline constexpr unsigned kMsgInvalidPassword = 3064;     // "Invalid password"
inline constexpr unsigned kMsgTooManyAttempts = 3065;     // "Maximum number of attempts to introduce password ..."
inline constexpr unsigned kMsgPasswordsDiffer = 3066;     // "New passwords are not the same"
inline constexpr unsigned kMsgOlderSubVersion = 3118;     // "More recent version on file (@1). ..."
inline constexpr unsigned kMsgNewerFileVersion = 3119;    // "Newer file version (@1). Impossible to read the data."
inline constexpr unsigned kDefaultLanguage = 3170;        // "Default language"
// The grid's row-count prompts and row progress texts.
inline constexpr unsigned kPromptRowsToCopy = 3101;       // "Rows to copy"
inline constexpr unsigned kPromptRowsToDelete = 3102;     // "Rows to delete"
inline constexpr unsigned kPromptRowsToInsert = 3103;     // "Rows to insert"
inline constexpr unsigned kPromptRowsToAdd = 3104;        // "Rows to add"
inline constexpr unsigned kPromptRowsToProtect = 3105;    // "Rows to protect"
inline constexpr unsigned kPromptRowsToUnprotect = 3106;  // "Rows to unprotect"
inline constexpr unsigned kTextCopyRows = 3171;           // "Copy rows"
inline constexpr unsigned kTextRedoRows = 3174;           // "Redo rows"
inline constexpr unsigned kTextPreparingData = 3175;      // "Preparing data: please wait"
// The Excel export's messages and the labels of its header rows and names.
inline constexpr unsigned kMsgExcelMaxNames = 3180;       // "Excel export: maximum number of cell names reached"
inline constexpr unsigned kMsgExcelRowsCut = 3185;        // "Excel export: the worksheet is full; @1 rows were not exported"
inline constexpr unsigned kExcelLabelRow = 3640;          // "Row"
inline constexpr unsigned kExcelLabelError = 3641;        // "Error"
inline constexpr unsigned kExcelLabelUnique = 3642;       // "Unique"
inline constexpr unsigned kExcelLabelBaseRow = 3643;      // "Base Row"
inline constexpr unsigned kExcelLabelDescription = 3646;  // "Description"
inline constexpr unsigned kExcelLabelHeader1 = 3647;      // "Header1"
inline constexpr unsigned kExcelLabelHeader2 = 3648;      // "Header2"
inline constexpr unsigned kExcelLabelFieldName = 3649;    // "FieldName"
inline constexpr unsigned kExcelLabelFieldNameXml = 3650; // "FieldNameXml"
inline constexpr unsigned kExcelLabelPeriodNumber = 3651; // "PeriodNumber"
inline constexpr unsigned kExcelLabelPeriodBegin = 3652;  // "PeriodBegin"
inline constexpr unsigned kExcelLabelPeriodEnd = 3653;    // "PeriodEnd"
inline constexpr unsigned kExcelLabelPeriodFrequency = 3654;  // "PeriodFrequency"
inline constexpr unsigned kLayouting = 3188;              // "Layouting"
inline constexpr unsigned kColumn = 3261;                 // "Column"
inline constexpr unsigned kRow = 3262;                    // "Row"

// --- Main window and dialogs ---
inline constexpr unsigned kOk = 1;                        // "OK"
inline constexpr unsigned kCancel = 2;                    // "Cancel"
inline constexpr unsigned kVersionLabel = 1260;           // "Version:"
inline constexpr unsigned kBuildLabel = 1261;             // "Build:"
inline constexpr unsigned kMsgInvalidDate = 3024;         // "Invalid date "
inline constexpr unsigned kMsgAboveMaximum = 3022;        // "Upper value has reached maximum allowed"
inline constexpr unsigned kMsgBelowMinimum = 3023;        // "Lower value has reached minimum allowed"
inline constexpr unsigned kMsgNotNumeric = 3026;          // "Must be a numeric value"
inline constexpr unsigned kMsgNewVersion = 3158;          // "A new program version is available. ..."
inline constexpr unsigned kSelectProgramLanguage = 3177;  // "Select the program language"
inline constexpr unsigned kWaitOrCancel = 3186;           // "Wait till the process finishes or press Cancel"
inline constexpr unsigned kMessagesTitle = 3200;          // "Messages"
inline constexpr unsigned kReplace = 3218;                // "Replace"
inline constexpr unsigned kLegalNotices = 3219;           // "Patent and legal notices"
inline constexpr unsigned kStartPageTitle = 3230;         // "Start page"
inline constexpr unsigned kStartPageOpenFile = 3231;      // "Open file"
inline constexpr unsigned kStartPageNewFile = 3232;       // "Create new file"
inline constexpr unsigned kStartPageRecentFiles = 3233;   // "Recent files"
inline constexpr unsigned kStartPageHighlights = 3234;    // "Highlights"
inline constexpr unsigned kStartPageNews = 3235;          // "News"
inline constexpr unsigned kStartPageMore = 3236;          // "More ..."
inline constexpr unsigned kHelpMenu = 3271;               // "&Help"
inline constexpr unsigned kMinimumLabel = 3550;           // "Min :"
inline constexpr unsigned kMaximumLabel = 3551;           // "Max :"
inline constexpr unsigned kPromptNewFavourite = 3552;     // "New :"
inline constexpr unsigned kPromptRenameFavourite = 3553;  // "Rename :"
// The program options dialog.
inline constexpr unsigned kEditCellText = 3181;           // "Edit text"
inline constexpr unsigned kOpenAccountCard = 3182;        // "Open account card"
inline constexpr unsigned kMsgValueRange = 3183;          // "@1: the value must be from @2 to @3"
inline constexpr unsigned kMsgValueNotNegative = 3184;    // "@1: the value must not be negative"
inline constexpr unsigned kErrorWarning = 3582;           // "Error Warning"
inline constexpr unsigned kMessageWarning = 3583;         // "Message Warning"
inline constexpr unsigned kErrorAndMessageWarning = 3584; // "Error and Message Warning"

// --- Grid command table: texts its enablers give the menu items ---
inline constexpr unsigned kAddRowItem = 2178;             // "Add row"
inline constexpr unsigned kSetDefaultStylePrompt = 2219;  // "Set default style"
inline constexpr unsigned kUndoOperation = 3314;          // "&Undo operation"
inline constexpr unsigned kUndoNamed = 3315;              // "&Undo: @1"
inline constexpr unsigned kNoUndo = 3316;                 // "No undo"
inline constexpr unsigned kRedoOperation = 3317;          // "&Redo operation"
inline constexpr unsigned kRedoNamed = 3318;              // "&Redo: @1"
inline constexpr unsigned kNoRedo = 3319;                 // "No redo"

// --- Print preview and printing ---
inline constexpr unsigned kPreviewZoomIn = 3222;     // "Zo&om +"
inline constexpr unsigned kPreviewZoomOut = 3223;    // "Zoo&m -"
inline constexpr unsigned kPreviewPrint = 3224;      // "&Print"
inline constexpr unsigned kPreviewClose = 3225;      // "&Close"
inline constexpr unsigned kPreviewPage = 3226;       // "Page %d"
inline constexpr unsigned kPreviewSetup = 3227;      // "&Setup"
inline constexpr unsigned kPrint = 3228;             // "P&rint"
inline constexpr unsigned kPreview = 3229;           // "Previe&w"
inline constexpr unsigned kExport = 3240;            // "Export"
inline constexpr unsigned kExportToPdf = 3241;       // "Export To &Pdf"
inline constexpr unsigned kExportToHtml = 3242;      // "Export To &Html"
inline constexpr unsigned kExportToExcel = 3244;     // "Export To MS Exce&l"
inline constexpr unsigned kCopyToClipboard = 3246;   // "Copy To Clipboard"
inline constexpr unsigned kPrintTo = 3247;           // "Print To @1"

// --- Calendar ---
inline constexpr unsigned kMonthShortFirst = 1010;  // "Jan" .. 1021 "Dec"
inline constexpr unsigned kMonthLongFirst = 1022;   // "January" .. 1033 "December"
inline constexpr unsigned kMonth = 1034;            // "Month"
inline constexpr unsigned kMonthsCount = 1035;      // "@1 Months"
inline constexpr unsigned kDay = 1054;              // "Day"
inline constexpr unsigned kDaysCount = 1055;        // "@1 Days"
inline constexpr unsigned kWeek = 1056;             // "Week"
inline constexpr unsigned kQuarter = 1060;          // "Quarter"
inline constexpr unsigned kQuarterLongBase = 1060;  // + q: "1. Quarter" .. "4. Quarter"
inline constexpr unsigned kSemesterLongBase = 1064; // + h: "1. Semester", "2. Semester"
inline constexpr unsigned kYear = 1067;             // "Year"
inline constexpr unsigned kSemester = 1069;         // "Semester"
inline constexpr unsigned kQuarterShortBase = 1079; // + q: "1.Quart" .. "4.Quart"
inline constexpr unsigned kSemesterShortBase = 1083;// + h: "1.Sem", "2.Sem"

// --- Report options ---
inline constexpr unsigned kFavouriteName = 3920;      // "Favorite"
inline constexpr unsigned kFavouriteLastUsed = 3921;  // "Last used"
inline constexpr unsigned kFavouriteSystem = 3922;    // "System's favorite"
inline constexpr unsigned kOptionValueRefused = 3590;  // "Option @1: ..."
inline constexpr unsigned kMsgTextWithoutSemicolon = 20250;  // "This text cannot contain \";\"..."
inline constexpr unsigned kStyleTextDamaged = 3591;    // "Style @1: the style text is damaged..."
inline constexpr unsigned kFavouritesDamaged = 3592;   // "Favorites @1: the stored text is damaged..."
inline constexpr unsigned kNoDivisionsByPeriod = 3597;  // "Subdivision by period into @1 divisions..."
inline constexpr unsigned kFrequencyDaily = 3630;      // "Daily" .. 3636 "Yearly"
inline constexpr unsigned kFrequency1Month = 3631;
inline constexpr unsigned kFrequency2Months = 3632;
inline constexpr unsigned kFrequency3Months = 3633;
inline constexpr unsigned kFrequency4Months = 3634;
inline constexpr unsigned kFrequency6Months = 3635;
inline constexpr unsigned kFrequencyYearly = 3636;
inline constexpr unsigned kSegmentVoid = 5520;  // "Void"

// --- Table export and row import ---
inline constexpr unsigned kTextKindAscii = 1104;       // "ASCII format [*.TXT]"
inline constexpr unsigned kTextKindText = 1105;        // "Text [*.TXT]"
inline constexpr unsigned kTextKindCsv = 1106;         // "CSV"
inline constexpr unsigned kMsgFieldNotFound = 3055;    // "Field not found"
inline constexpr unsigned kExportIndex = 3221;         // "Index"
inline constexpr unsigned kExportCover = 3910;         // "Cover"

// --- Report output ---
inline constexpr unsigned kPdfError = 3081;            // "Error creating Pdf file"
inline constexpr unsigned kCannotSaveInvalidPath = 3082;  // "Error: saving to disk not possible. Invalid file path ..."
inline constexpr unsigned kLayoutTextsClipped = 9900;  // "@1 texts did not fit their space and were cut"
inline constexpr unsigned kLayoutContentDropped = 9901;  // "@1 pieces of content did not fit on a page and were left out"
inline constexpr unsigned kExportFailed = 9902;        // "Error: the output could not be completed"
inline constexpr unsigned kNoPageInRange = 9903;       // "No page of the document lies in the chosen page range: nothing was output"
inline constexpr unsigned kSavedNotDisplayed = 9912;   // "The file was saved, but no program could display it: @1"
inline constexpr unsigned kPdfLettersWithoutFont = 9916;  // "No installed font has these letters: the PDF holds them in its text, but its pages show an empty box in their place: @1"

// --- Help ---
inline constexpr unsigned kNoHelpInstalled = 9904;     // "No help is installed"
inline constexpr unsigned kNoPrinterInstalled = 9905;  // "No printer is installed: printing and the print preview need one"
inline constexpr unsigned kMsgMailerFailed = 9945;     // "The file was not sent: the mail program @1 could not be started or reported an error"
inline constexpr unsigned kMsgTooManyRows = 9940;      // "Too many rows: a table holds at most @1 rows"
inline constexpr unsigned kSectionNotes = 9292;     // "Notes"
inline constexpr unsigned kSectionHidden = 9293;    // "Hidden"
inline constexpr unsigned kSectionAssets = 9294;             // "Assets"
inline constexpr unsigned kSectionLiabilities = 9295;        // "Liabilities"
inline constexpr unsigned kSectionExpenses = 9296;           // "Expenses"
inline constexpr unsigned kSectionRevenue = 9297;            // "Revenue"
inline constexpr unsigned kSectionLikeAssets = 9298;         // "Similar to Assets"
inline constexpr unsigned kSectionLikeLiabilities = 9299;    // "Similar to Liabilities"
inline constexpr unsigned kSectionLikeExpenses = 9300;       // "Similar to Expenses"
inline constexpr unsigned kSectionLikeRevenues = 9301;       // "Similar to Revenues"
inline constexpr unsigned kSectionHeading = 9302;   // "Heading"
inline constexpr unsigned kSectionHeading2 = 9303;  // "Heading 2"

// --- Accounting tables, views and column titles ---
inline constexpr unsigned kViewBase = 3206;              // "Base;Base"
inline constexpr unsigned kViewComplete = 3207;          // "Complete;Complete"
inline constexpr unsigned kViewAddress = 5019;           // "Address;Address"
inline constexpr unsigned kColumnFiscalNumber = 5100;    // "FiscalNumber;Fiscal number"
inline constexpr unsigned kTableVatCodes = 5162;         // "VatCodes;VAT codes;VAT/Sales tax codes"
inline constexpr unsigned kViewVat = 5191;               // "Vat;VAT;VAT/Sales tax "
inline constexpr unsigned kViewPartialVat = 5192;        // "PatialVat;Partial VAT;..."
inline constexpr unsigned kViewTotals = 5194;            // "Totals;Totals"
inline constexpr unsigned kViewCurrency2 = 5197;         // "Currency2;Currency2"
inline constexpr unsigned kTableVatReport = 5503;        // "VatReport;VAT report;VAT/Sales tax report"
inline constexpr unsigned kTableExchangeRates = 5629;    // "ExchangeRates;Exchange rates"
inline constexpr unsigned kBasicCurrency = 9019;         // "Basic Currency"
inline constexpr unsigned kCurrency2 = 9020;             // "Currency 2"
inline constexpr unsigned kColumnPeriodCredit = 9133;    // "PeriodCredit;Credit Per.;..."
inline constexpr unsigned kColumnsLabel = 5517;          // "Columns"
inline constexpr unsigned kColumnsShortLabel = 5518;     // "Col."
inline constexpr unsigned kTotal = 5519;                 // "Total"
inline constexpr unsigned kSegmentLevel = 6801;          // "Segment @1"

// --- Cash-book menus and F6 hints ---
inline constexpr unsigned kMenuCash1 = 7060;             // "Cash&1"; 7061, 7062 follow
inline constexpr unsigned kMenuSimple1 = 7063;           // "Simple&1"; 7064, 7065 follow
inline constexpr unsigned kHintNextDay = 5680;           // "F6 Key = increase date by a day"
inline constexpr unsigned kHintDocumentDate = 5681;      // "F6 Key = set date doc same as date"
inline constexpr unsigned kHintDocumentNumber = 5682;    // "F6 Key = automatic progressive numbering ..."
inline constexpr unsigned kHintSimilarRow = 5683;        // "F6 Key = import row values with similar text"
inline constexpr unsigned kHintAddVat = 5684;            // "F6 Key = add the VAT/Sales tax ..."
inline constexpr unsigned kHintSubtractVat = 5685;       // "F6 Key = subtract the VAT/Sales tax ..."
inline constexpr unsigned kHintInvertSign = 5694;        // "F6 Key = Invert sign (+/-)"
inline constexpr unsigned kHintRateAndBasicAmount = 9455;  // "F6 key = calculate exchange rate and amount in basic currency"
inline constexpr unsigned kHintExchangeRate = 9456;  // "F6 key = calculate exchange rate"
inline constexpr unsigned kHintBasicAmount = 9457;  // "F6 key = calculate amount in basic currency"
inline constexpr unsigned kHintSwapAccounts = 9458;  // "F6 key = swap debit and credit accounts"

// --- Double-entry tables, views and menus ---
inline constexpr unsigned kMenuAccount1 = 9001;          // "Account&1"; 9002, 9003 follow
inline constexpr unsigned kTableAccounts = 5008;         // "Accounts;Accounts"
inline constexpr unsigned kTableBudget = 5010;           // "Budget;Budget"
inline constexpr unsigned kViewTransaction = 5011;       // "Transaction;Transaction"
inline constexpr unsigned kViewBudget = 5012;            // "Budget;Budget"
inline constexpr unsigned kViewPrint = 5013;             // "Print;Print"
inline constexpr unsigned kViewPrevious = 5014;          // "Previous;Previous"
inline constexpr unsigned kViewPeriod = 5015;            // "Period;Period"
inline constexpr unsigned kViewBalances = 5016;          // "Balances;Balances"
inline constexpr unsigned kViewOther = 5017;             // "Other;Other"
inline constexpr unsigned kViewAccountsCurrency2 = 5018; // "Currency2;Currency 2"
inline constexpr unsigned kTableTransactions = 5189;     // "Transactions;Transactions"
inline constexpr unsigned kViewLock = 5190;              // "Lock;Lock"
inline constexpr unsigned kViewCompleteVat = 5193;       // "CompleteVat;Complete VAT"
inline constexpr unsigned kViewExpirationDate = 5195;    // "ExpirationDate;Expiration date"
inline constexpr unsigned kViewCostCenters = 5196;       // "CostCenters;Cost centers"
inline constexpr unsigned kTableAccountCard = 5502;      // "AccountCard;Account card"
inline constexpr unsigned kViewBasicCurrency = 9142;     // "BasicCurrency;Basic currency"
inline constexpr unsigned kViewCurrency = 9143;          // "Currency;Currency"
inline constexpr unsigned kTableTotals = 9210;           // "Totals;Totals"

// --- Account cards ---
inline constexpr unsigned kCardOpening = 5509;        // "Initial balance"
inline constexpr unsigned kCardTotals = 5510;         // "Total transactions"
inline constexpr unsigned kCardCarryForward = 5511;   // "Carry forward"
// Renaming codes, typing aids, completion lists and F6 actions.
inline constexpr unsigned kMsgNoMemorizedText = 3068;         // "Cannot find memorized text to copy"
inline constexpr unsigned kMsgPreviousYearFile = 5664;        // "Smart Fill: previous year file not available or not valid"
inline constexpr unsigned kAskValueExists = 5670;             // "The value already exists. Do you want to continue anyway?"
inline constexpr unsigned kMsgNewValueNotValid = 5672;        // "New value non valid for this field"
inline constexpr unsigned kInsertNewValue = 5673;             // "Insert new value"
inline constexpr unsigned kSmartAutomaticNumber = 5695;       // "Automatic progressive number"
inline constexpr unsigned kSmartPasteMemorized = 5696;        // "paste memorized texts"
inline constexpr unsigned kDocTypeFirst = 5701;               // "10;Invoice to client"
inline constexpr unsigned kDocTypeLast = 5717;
inline constexpr unsigned kCardVat = 5512;            // "[VAT/Sales tax]"
inline constexpr unsigned kCardPeriod = 5514;         // "Period:"
inline constexpr unsigned kMsgCardBalanceDiffers = 5656;  // "Account balance and account card total don't match: ..."
inline constexpr unsigned kCardAccountNotFound = 5658;    // "Account not found"

// --- Transaction lock, links to documents and transaction commands ---
inline constexpr unsigned kMsgUnsecureLink = 3142;         // "File with extension considered unsecure: cannot open link"
inline constexpr unsigned kYes = 3748;                     // "Yes"
inline constexpr unsigned kNo = 3749;                      // "No"
inline constexpr unsigned kTableJournal = 5504;            // "Journal;Journal"
inline constexpr unsigned kLockInfo = 5506;                // "Lock info"
inline constexpr unsigned kNone = 5515;                    // "None"
inline constexpr unsigned kSortFields = 5814;              // "Sort Fields"
inline constexpr unsigned kJournalByPeriod = 5821;         // "Journal by period"
inline constexpr unsigned kMsgImpossibleToLock = 5660;     // "Transaction errors: Impossible to lock"
inline constexpr unsigned kAccountCardsTitle = 6042;       // "Account/Category cards"
inline constexpr unsigned kLockTransactionsTitle = 6043;   // "Lock transactions"

// --- Messages of accounting rows ---
inline constexpr unsigned kEuro = 5649;                         // "EUR"
inline constexpr unsigned kMsgVatReportCodeNotFound = 5650;     // "VAT/Sales tax code not found" (VAT summary)
inline constexpr unsigned kMsgVatCodeExists = 5651;             // "This VAT/Sales tax code already exists"
inline constexpr unsigned kInfoTotalsNotUpdated = 5653;         // "Total not updated: Recalculate F9"
inline constexpr unsigned kMsgRecheckNeeded = 5654;             // "Due to some changes it's necessary to recheck ..."
inline constexpr unsigned kMsgErrorsInLines = 5655;             // "Errors within the lines: recheck the accounting (Shift+F9)"
inline constexpr unsigned kMsgVatAccountNotFound = 5657;        // "VAT/Sales tax account not found" (VatCodes)
inline constexpr unsigned kMsgMergeVatCodeDiffers = 5659;       // "Merge: same VAT/Sales tax code but with different values"
inline constexpr unsigned kMsgPossibleDifference = 5665;        // "Possible difference (from row: @1  - to row: @2)"
inline constexpr unsigned kMsgDifferenceNotFound = 5666;        // "Difference not found (alternative command ..."
inline constexpr unsigned kInfoGroupAddedToGroup = 5686;        // "This is the '@CN' group that will be added to ..."
inline constexpr unsigned kInfoAccountAddedToGroup = 5687;      // "This is the '@CN' account that will be added to ..."
inline constexpr unsigned kInfoAmountType = 5690;               // "Transaction amount is 0 (or null)=with VAT/Sales tax, ..."
inline constexpr unsigned kInfoAmountTypeFirst = 5691;          // + amount type: 5691, 5692, 5693
inline constexpr unsigned kInfoAccountsCategoriesDifference = 7058;  // "Difference between accounts and categories"
inline constexpr unsigned kMsgBalanceNotZero = 7070;            // "Transaction balance not at zero"
inline constexpr unsigned kMsgCategoryNotFound = 7071;          // "Category not found"
inline constexpr unsigned kMsgAccountNotFound = 7072;           // "Account not found"
inline constexpr unsigned kMsgCategorySegmentNotFound = 7073;   // "Category Segment not found"
inline constexpr unsigned kMsgGroupExists = 6049;               // "This group already exists"
inline constexpr unsigned kMsgVatCodeNotFound = 6050;           // "VAT/Sales tax code not found"
inline constexpr unsigned kMsgGroupNotFound = 6052;             // "Group not found"
inline constexpr unsigned kMsgGroupIsGr = 6053;                 // "Group and Gr cannot be the same"
inline constexpr unsigned kMsgGroupWithVatCode = 6055;          // "If there's a group there cannot be a VAT/Sales tax Code"
inline constexpr unsigned kMsgVatAccountNotFoundRow = 6056;     // "VAT/Sales tax account not found" (Transactions)
inline constexpr unsigned kMsgCc1NotFound = 6057;               // "CC1 not found"; + 1 CC2, + 2 CC3
inline constexpr unsigned kMsgDateBeforeOpening = 6060;         // "Date prior to opening date (file and accounting properties)"
inline constexpr unsigned kMsgDateAfterClosing = 6061;          // "Date after closure date (file and accounting properties)"
inline constexpr unsigned kMsgIgnoredLocked = 6063;             // "Transaction ignored: date prior or equal to the lock date"
inline constexpr unsigned kMsgIgnoredNoDate = 6064;             // "Transaction ignored: no entry date"
inline constexpr unsigned kMsgVatParametersDiffer = 6065;       // "VAT/Sales tax parameters are different from ..."
inline constexpr unsigned kMsgCardPercentageNotUsed = 6066;     // "Credit card percentage not used (...)"
inline constexpr unsigned kMsgVatAccountNotBaseCurrency = 6125; // "VAT/Sales tax account not in basic currency"
inline constexpr unsigned kMsgVatGreaterThanAmount = 6126;      // "VAT/Sales tax amount greater than transaction amount"
inline constexpr unsigned kMsgRecoverableVatMisplaced = 6127;   // "Warning: recoverable VAT/Sales tax is not entered correctly"
inline constexpr unsigned kMsgDueVatMisplaced = 6128;           // "Warning: due VAT/Sales tax is not entered correctly"
inline constexpr unsigned kMsgVatAccountUsedTwice = 6129;       // "Warning: VAT/Sales tax account is used more then once "
inline constexpr unsigned kMsgCardPercentageObsolete = 6150;    // "Warning: Credit Card % will not be supported ..."
inline constexpr unsigned kMsgCcMinusNotUsed = 6151;            // "Minus sign in cost centers is not used"
inline constexpr unsigned kMsgCc1NotInCurrency = 6152;          // "CC1 not in currency entered"; + 1 CC2, + 2 CC3
inline constexpr unsigned kMsgCc1CurrencyWithVat = 6155;        // "CC1 account not in base currency and with VAT/Sales tax splitting"; + 1, + 2

// --- Messages of double-entry rows ---
inline constexpr unsigned kMsgRecalculationInterrupted = 3129; // "Recalculation interrupted"
inline constexpr unsigned kMsgExchangeAccountNotFound = 9414;  // "Account 'Profit exchange rate' not found ..."
inline constexpr unsigned kMsgAccountExists = 6051;           // "This account/category already exists"
inline constexpr unsigned kMsgGroupWithAccount = 6054;        // "If there's a group there cannot be an account"
inline constexpr unsigned kMsgOpeningWithoutAccount = 6067;   // "There is an opening balance but no account"
inline constexpr unsigned kMsgMinusIsSegmentSeparator = 6068; // "Minus (-) sign is used as segments separators"
inline constexpr unsigned kMsgRateBelowMinimum = 6105;        // "Exchange rate below minimum exchange rate"
inline constexpr unsigned kMsgRateAboveMaximum = 6106;        // "Exchange rate above maximum exchange rate"
inline constexpr unsigned kMsgRateNotCalculated = 6107;       // "The exchange rate input is not the one actually calculated"
inline constexpr unsigned kMsgCurrencySymbolNotFound = 6108;  // "Currency symbol not found"
inline constexpr unsigned kMsgBasicAmountMissing = 6110;      // "Basic currency amount missing"
inline constexpr unsigned kMsgForeignAmountMissing = 6111;    // "Foreign currency amount missing"
inline constexpr unsigned kMsgTwoBasicAmounts = 6112;         // "There are two different amounts, both in basic currency"
inline constexpr unsigned kMsgRateWithBasicAmounts = 6113;    // "An exchange rate has been imput, but all amounts are in basic currency"
inline constexpr unsigned kMsgNotTheFixedRate = 6114;         // "Warning: This isn't the fixed rate"
inline constexpr unsigned kMsgMultiplierDiffers = 6115;       // "Warning: transaction multiplier is not the one from ..."
inline constexpr unsigned kMsgCurrencyNotFound = 9400;        // "Currency symbol does not exist."
inline constexpr unsigned kMsgRateMissing = 9501;             // "For this currency the opening or current exchange rate is missing"
inline constexpr unsigned kMsgCostCenterWithBClass = 9502;    // "A cost center cannot have the BClass number"
inline constexpr unsigned kMsgGroupWithBClass = 9505;         // "A group cannot have the BClass number"
inline constexpr unsigned kMsgBClassNotValid = 9506;          // "BClass number not valid"
// Lines of the double-entry information pane.
inline constexpr unsigned kInfoOpeningCreditsNegative = 5688;  // "Opening: insert credit amounts (liabilities) with the minus sign"
inline constexpr unsigned kInfoDatedRateNotUsed = 7533;  // "If the exchange rate has a date it is not used by the program"
inline constexpr unsigned kInfoOpeningDifference = 9248;  // "Difference in opening balances (should be nil)"
inline constexpr unsigned kEnhancedBalanceSheet = 9249;     // "Enhanced balance sheet"
inline constexpr unsigned kEnhancedBalanceSheetByGroups = 9278;  // "Enhanced balance sheet by groups"
inline constexpr unsigned kInfoDebitCreditDifference = 9404;  // "DEBIT-CREDIT difference"
inline constexpr unsigned kMsgGroupWithCurrency = 9508;  // "A group cannot have a currency symbol"
inline constexpr unsigned kMsgCurrencyWithoutAccount = 9509;  // "Currency symbol exists but not the account"
inline constexpr unsigned kMsgProfitLossNotInBasic = 9512;    // "Warning: BClass 3 or 4 account not in basic currency"
inline constexpr unsigned kMsgAccountWithoutBClass = 9513;    // "Warning: account without BClass"
inline constexpr unsigned kMsgGroupNotInChart = 9522;        // "Its group @GN is not in the chart of accounts: ..."
inline constexpr unsigned kMsgNoGroupInChart = 9523;         // "It has no group (Gr) in the chart of accounts: ..."
inline constexpr unsigned kMsgDebitNotFound = 9525;           // "Debit account not found"
inline constexpr unsigned kMsgDebitCurrencyDiffers = 9526;    // "The transaction's currency is different from the debit ..."
inline constexpr unsigned kMsgDebitVatNotInBasic = 9527;      // "Debit account with VAT/Sales tax and not in basic currency"
inline constexpr unsigned kMsgDebitVatWithoutAccount = 9528;  // "Warning: VAT/Sales tax in debit without debit account"
inline constexpr unsigned kMsgDebitNoBClass = 9529;           // "Warning: Debit account has no BClass"
inline constexpr unsigned kMsgCreditNotFound = 9530;          // "Credit account not found"
inline constexpr unsigned kMsgCreditCurrencyDiffers = 9531;   // "The transaction's currency is different from the credit ..."
inline constexpr unsigned kMsgCreditVatNotInBasic = 9532;     // "Credit account with VAT/Sales tax and not in basic currency"
inline constexpr unsigned kMsgCreditVatWithoutAccount = 9533; // "Warning: VAT/Sales tax in credit without credit account"
inline constexpr unsigned kMsgCreditNoBClass = 9534;          // "Warning: Credit account has no BClass"
inline constexpr unsigned kMsgDebitSegmentMissing = 9535;     // "Warning: Debit account segment not found "
inline constexpr unsigned kMsgCreditSegmentMissing = 9536;    // "Warning: Credit account segment not found "
inline constexpr unsigned kMsgVatNetAmountInCurrency = 9540;  // "Warning: VAT/Sales tax with net amount not in basic currency"

// --- File information, temporary tables, merging and file copies ---
inline constexpr unsigned kMsgMergeIncompatible = 3067;   // "Applications incompatible: impossible to proceed with merge."
inline constexpr unsigned kMsgMergeWithItself = 3135;     // "Impossible to merge file with itself"
inline constexpr unsigned kAskMergeOtherType = 3136;      // "Warning: the two accounting files are not of exactly the same type. ..."
inline constexpr unsigned kAskMergeHeaders = 3137;        // "Copy file properties too (headers)?"
inline constexpr unsigned kAddNewFunctionality = 3179;    // "Add new functionality"
inline constexpr unsigned kSelectionsNames = 3202;        // "Selections;Selections"
// Table structure: fields and views.
inline constexpr unsigned kViewCaption = 3267;                // "View:"
inline constexpr unsigned kMsgSystemViewNoDelete = 3600;      // "System view: cannot delete"
inline constexpr unsigned kMsgSystemFieldNoDelete = 3601;     // "Sytem field: cannot delete"
inline constexpr unsigned kDeletedFieldName = 3605;           // "- - - -"
inline constexpr unsigned kInfoTableNames = 3203;         // "FileInfo;Info file"
inline constexpr unsigned kMemorizedTextNames = 3205;     // "MemorizedText;Memorized text"
inline constexpr unsigned kFilePropertiesTitle = 3209;    // "File and accounting properties"
inline constexpr unsigned kInfoColumnSection = 3364;      // "SectionText;Section"
inline constexpr unsigned kInfoColumnId = 3365;
inline constexpr unsigned kInfoColumnSectionXml = 3366;
inline constexpr unsigned kInfoColumnIdXml = 3367;
inline constexpr unsigned kInfoColumnDescription = 3368;
inline constexpr unsigned kInfoColumnValue = 3369;
inline constexpr unsigned kInfoColumnValueXml = 3370;
inline constexpr unsigned kDifferencesNames = 3380;       // "Differences;Differences"
inline constexpr unsigned kDifferencesDescription = 3385;
inline constexpr unsigned kDifferencesActual = 3386;
inline constexpr unsigned kDifferencesPrevious = 3387;
inline constexpr unsigned kInfoFileInfo = 3710;           // "File info"
inline constexpr unsigned kInfoSectionBase = 3711;        // "Base;Base"
inline constexpr unsigned kInfoDate = 3712;
inline constexpr unsigned kInfoTime = 3713;
inline constexpr unsigned kInfoProgramVersion = 3716;
inline constexpr unsigned kInfoHashTotal = 3717;          // "HashTotal;Total Hash "
inline constexpr unsigned kInfoSectionFile = 3718;        // "File"
inline constexpr unsigned kInfoFileName = 3719;
inline constexpr unsigned kInfoFileSize = 3725;
inline constexpr unsigned kInfoDateLastSaved = 3726;
inline constexpr unsigned kInfoTimeLastSaved = 3727;
inline constexpr unsigned kInfoHeaderLeft = 3728;
inline constexpr unsigned kInfoHeaderRight = 3729;
inline constexpr unsigned kInfoDecimalsAmounts = 3730;
inline constexpr unsigned kInfoRoundingType = 3732;
inline constexpr unsigned kInfoLanguage = 3733;
inline constexpr unsigned kInfoLanguageCreation = 3734;
inline constexpr unsigned kInfoTableName = 3735;
inline constexpr unsigned kInfoTableNameXml = 3736;
inline constexpr unsigned kInfoCreateProgramVersion = 3741;
inline constexpr unsigned kInfoLastSavedProgramVersion = 3742;
inline constexpr unsigned kInfoMaxSavedProgramVersion = 3743;
inline constexpr unsigned kInfoFileType = 3744;
inline constexpr unsigned kInfoFileTypeGroup = 3745;
inline constexpr unsigned kInfoFileTypeNumber = 3746;
inline constexpr unsigned kInfoFileTypeVersion = 3747;
inline constexpr unsigned kInfoSectionFreeTexts = 3750;   // "FreeTexts;Free texts"
inline constexpr unsigned kInfoCountRows = 3760;
inline constexpr unsigned kInfoCountRowsError = 3761;
inline constexpr unsigned kInfoCountRowsWarning = 3762;
inline constexpr unsigned kInfoCountRowsLocked = 3763;
inline constexpr unsigned kInfoCountRowsProtected = 3764;
inline constexpr unsigned kInfoHashComplete = 3765;
inline constexpr unsigned kInfoHashRowsLocked = 3766;
inline constexpr unsigned kInfoLockUsed = 3767;
inline constexpr unsigned kInfoLockValid = 3768;
inline constexpr unsigned kInfoSectionLock = 3769;        // "LockTransactions;Lock Transactions"
inline constexpr unsigned kInfoLockTitle = 3770;          // "LockTransactions"
inline constexpr unsigned kMsgCopyTableFailed = 9920;     // "File copy not completed: the table could not be copied"
inline constexpr unsigned kMsgCopyFileNotMade = 9921;     // "File copy not completed: the new file could not be made"
inline constexpr unsigned kMsgConversionFileNotMade = 9922;  // "Conversion not completed: the new file could not be made"
inline constexpr unsigned kMsgConversionStepNotDone = 9923;  // "File conversion incomplete: this step was not done"
inline constexpr unsigned kStepRenumberColumns = 9924;      // "Renumbering of the old columns"
inline constexpr unsigned kStepLockColumns = 9925;          // "Lock columns of the transactions"
inline constexpr unsigned kStepOldSettings = 9926;          // "Settings of the old version"
inline constexpr unsigned kStepCurrentColumns = 9927;       // "Names and columns of the current version"
inline constexpr unsigned kMsgArchivePartFailed = 9930;     // "The archive was not written: this part could not be completed"
inline constexpr unsigned kArchivePartVatSummary = 9931;    // "VAT summary"
inline constexpr unsigned kArchivePartAccountCards = 9932;  // "Account cards (in account number order)"
inline constexpr unsigned kArchivePartVatReportPeriods = 9933;  // "VAT report by period"
inline constexpr unsigned kArchivePartAccountsPeriods = 9934;  // "Accounts and categories by period"
inline constexpr unsigned kMsgArchivePartNoPeriod = 20300;  // "Left out of the archive: the period of the file cannot be determined"
inline constexpr unsigned kMsgExportNeedsTwiceItsSize = 20310;  // "Error: saving to disk not possible: while it is written this export needs free space of about twice its size"
inline constexpr unsigned kMsgFileConversion = 3141;        // "File conversion from version: @1"
inline constexpr unsigned kConvertingFile = 3133;           // "Wait! Converting file:"
inline constexpr unsigned kMsgBaseCurrencyNeeded = 9435;  // "Before proceeding, you need to indicate the basic accounting currency ..."

// --- File information and settings of accounting files ---
inline constexpr unsigned kAddAddressFields = 6044;       // "Add fields addresses in Accounts table"
inline constexpr unsigned kMsgBalanceDiffers = 6160;      // "Conversion: the account balance is different"
inline constexpr unsigned kAskRecalculateAll = 6420;      // "Recalculate entire accounting?"
inline constexpr unsigned kInfoAccountingBase = 6421;     // "AccountingDataBase;Accounting data base"
inline constexpr unsigned kInfoRecalculate = 6422;
inline constexpr unsigned kInfoOpeningDate = 6423;
inline constexpr unsigned kInfoClosureDate = 6424;
inline constexpr unsigned kInfoObligatoryDate = 6426;
inline constexpr unsigned kInfoBasicCurrency = 6431;
inline constexpr unsigned kInfoCurrency2 = 6432;
inline constexpr unsigned kInfoDecimalsCurrency = 6433;
inline constexpr unsigned kInfoDecimalsCurrency2 = 6434;
inline constexpr unsigned kInfoFixedExchange = 6435;
inline constexpr unsigned kInfoCurrency2Multiplier = 6436;
inline constexpr unsigned kInfoCurrency2Rate = 6437;
inline constexpr unsigned kInfoExchangeProfitAccount = 6438;
inline constexpr unsigned kInfoExchangeLossAccount = 6439;
inline constexpr unsigned kInfoRateValidFromBasic = 6440;
inline constexpr unsigned kInfoOpeningBalanceDifference = 6443;
inline constexpr unsigned kInfoFileDebitCreditDifference = 6444;
inline constexpr unsigned kInfoAccountingDifference = 6445;
inline constexpr unsigned kInfoExchangeDifferenceNotPosted = 6447;
inline constexpr unsigned kInfoTransactionsDifference = 6448;
inline constexpr unsigned kInfoLockActiveDate = 6450;
inline constexpr unsigned kInfoLockLastNumber = 6451;
inline constexpr unsigned kInfoLockLastDate = 6452;
inline constexpr unsigned kInfoLockLastAmount = 6453;
inline constexpr unsigned kInfoLockLastProgressive = 6454;
inline constexpr unsigned kInfoVatAccount = 6455;
inline constexpr unsigned kInfoVatRounding = 6456;
inline constexpr unsigned kInfoCc1VatAmount = 6457;      // 6458, 6459 the other two
inline constexpr unsigned kInfoCostCenterSign = 6460;
inline constexpr unsigned kInfoPreviousYearFile = 6461;
inline constexpr unsigned kInfoAddressCompany = 6470;    // 6470 to 6485 the address texts
inline constexpr unsigned kInfoCountGroups = 6669;
inline constexpr unsigned kInfoCountAccounts = 6670;
inline constexpr unsigned kInfoCountAccountsBalance = 6671;
inline constexpr unsigned kInfoCountAccountsOpening = 6673;
inline constexpr unsigned kInfoHashAccountsBalance = 6674;
inline constexpr unsigned kInfoHashAccountsOpening = 6676;
inline constexpr unsigned kInfoEarliestTransaction = 6685;
inline constexpr unsigned kInfoLatestTransaction = 6686;

// --- Report styles and their parameters ---
inline constexpr unsigned kAlignLeft = 3350;                          // "Left"
inline constexpr unsigned kAlignRight = 3351;                         // "Right"
inline constexpr unsigned kAlignCenter = 3352;                        // "Center"
inline constexpr unsigned kFontArial = 6780;                          // "arial, helvetica, sans-serif"
inline constexpr unsigned kFontTimes = 6781;                          // "times, serif"
inline constexpr unsigned kBorderSolid1 = 6790;                       // "solid 1px" .. 6796 "none"
inline constexpr unsigned kBorderSolid2 = 6791;
inline constexpr unsigned kBorderDashed = 6792;
inline constexpr unsigned kBorderDotted = 6793;
inline constexpr unsigned kBorderDouble = 6794;
inline constexpr unsigned kBorderDoubleStrong = 6795;
inline constexpr unsigned kBorderNone = 6796;
inline constexpr unsigned kOrientationAuto = 6850;                    // "Auto"
inline constexpr unsigned kOrientationLandscape = 6851;               // "Landscape"
inline constexpr unsigned kOrientationPortrait = 6852;                // "Portrait"
inline constexpr unsigned kStyleNone = 5516;                         // "No style"
inline constexpr unsigned kStyleLondon = 6770;                       // "London (Double underlined totals)"
inline constexpr unsigned kStyleNewYork = 6771;                      // "New York (Highlighted headers)"
inline constexpr unsigned kStyleVastira = 6772;                      // "Vastira (Highlighted groups)"
inline constexpr unsigned kStyleParis = 6773;                        // "Paris (Box & Grid)"
inline constexpr unsigned kStyleShangai = 6774;                      // "Shangai (Black & White)"
inline constexpr unsigned kStyleBerlin = 6775;                       // "Berlin (Coloured columns)"
inline constexpr unsigned kStyleAccountsBorderStyle = 6900;          // "Accounts: Bottom border: Style"
inline constexpr unsigned kStyleAccountsBorderColour = 6901;         // "Accounts: Bottom border: Color"
inline constexpr unsigned kStyleAccountsGroupsBorderStyle = 6902;    // "Accounts and groups: Bottom border: Style"
inline constexpr unsigned kStyleAmountColumnsBackground = 6910;      // "Amount Columns: Background: Color"
inline constexpr unsigned kStyleBalanceColumnBackground = 6911;      // "Balance column: Background: Color"
inline constexpr unsigned kStyleGroupsTopBorder = 6920;              // "Groups: Top border: Style"
inline constexpr unsigned kStyleGroupsBottomBorder = 6921;           // "Groups: Bottom border: Style"
inline constexpr unsigned kStyleGroupsBackground = 6922;             // "Groups: Background: Color"
inline constexpr unsigned kStyleGroupsTotalsColour = 6930;           // "Groups and totals: Text and border: Color"
inline constexpr unsigned kStyleGroupsTotalsBackground = 6931;       // "Groups and totals: Background: Color"
inline constexpr unsigned kStyleTableHeaderBackground = 6940;        // "Table: Header: Background: Color"
inline constexpr unsigned kStyleReportBorderColour = 6950;           // "Report: Bottom border: Color"
inline constexpr unsigned kStyleReportColour = 6951;                 // "Report: Text and border: Color"
inline constexpr unsigned kStyleFontName = 6952;                     // "Report: Font name"
inline constexpr unsigned kStyleHeaderAlignment = 6953;              // "Report: Header: Alignment"
inline constexpr unsigned kStyleTotalsTopBorder = 6960;              // "Final totals: Top border: Style"
inline constexpr unsigned kStyleTotalsBottomBorder = 6961;           // "Final totals: Bottom border: Style"
inline constexpr unsigned kStyleTotalsBackground = 6962;             // "Final totals: Background: Color"

// --- File-properties pages of accounting files ---
inline constexpr unsigned kCurrencyListFile = 5648;           // "exchange."
inline constexpr unsigned kUseTransactionAmount = 5817;       // "Use transaction amount"
inline constexpr unsigned kUseAmountWithVat = 5818;           // "Use amount inclusive VAT/Sales tax"
inline constexpr unsigned kUseAmountWithoutVat = 5819;        // "Use amount without VAT/Sales tax"
inline constexpr unsigned kMsgCurrencyListInvalid = 9436;     // "File with currency list not found or not valid"

// --- Exchange-rate history ---
inline constexpr unsigned kPromptInsertDate = 3138;            // "Insert date"
inline constexpr unsigned kMenuExchange1 = 7510;               // "Exchange&1"
inline constexpr unsigned kNewExchangeRateSeries = 7511;       // "New exchange rate series"
inline constexpr unsigned kMostRecentExchangeRates = 7513;     // "Most recent exchange rates"

// --- Address book and label printing ---
inline constexpr unsigned kLabelsTitle = 7809;                 // "Labels"
inline constexpr unsigned kLabelPrintingTitle = 7810;          // "Label printing"
inline constexpr unsigned kMenuLabel1 = 7811;                  // "Label&1"
inline constexpr unsigned kLabelSpace = 7816;                  // "<space>"
inline constexpr unsigned kLabelReturn = 7817;                 // "<return>"
inline constexpr unsigned kLabelAlwaysReturn = 7818;           // "<always return>"
inline constexpr unsigned kMsgLabelStartBeyondGrid = 7821;     // "Value exceeding the number of existing labels"
inline constexpr unsigned kAskLabelTextsExceed = 7822;         // "Some texts length exceeds label size. Continue anyway?"
inline constexpr unsigned kMsgLabelLayoutEmpty = 7826;         // "Selection fields area for printing labels is blank"
inline constexpr unsigned kMsgLabelMarginsNoRoom = 7827;       // "The page margins leave no room for the labels on this paper"
inline constexpr unsigned kMsgLabelTextExceeds = 7829;         // "Text length exceeds label size"
inline constexpr unsigned kMsgLabelFontTooLarge = 20100;       // "The font size of the labels must be from 1 to 600 points"
inline constexpr unsigned kMsgLabelMarginsNoText = 20101;      // "The label margins leave no room for the text of the labels"
inline constexpr unsigned kTableAddressData = 7830;            // "Data;Data"
inline constexpr unsigned kTableLabels = 7835;                 // "Labels;Labels"
inline constexpr unsigned kViewSelect = 7837;                  // "Select;Select"
inline constexpr unsigned kColumnCode1 = 7838;                 // "Code1;Code 1"
inline constexpr unsigned kColumnCode2 = 7839;                 // "Code2;Code 2"
inline constexpr unsigned kColumnCode3 = 7840;                 // "Code3;Code 3"
inline constexpr unsigned kColumnPrintErrors = 7841;           // "Errors;Errors;Printing Errors"
inline constexpr unsigned kColumnField1 = 7851;                // "Field1;Field 1" .. 7859 "Field9;Field 9"
inline constexpr unsigned kTableAddresses = 7865;              // "Addresses;Addresses"
inline constexpr unsigned kColumnAcronym = 7866;               // "Acronym;Acronym"
inline constexpr unsigned kColumnAddressFiscalNumber = 7886;         // "FiscalNumber;Fiscal number"
inline constexpr unsigned kColumnAddressVatNumber = 7887;           // "VatNumber;VAT Number;VAT/Sales tax number"
// --- The accounting-report file kind and the accounting report ---
inline constexpr unsigned kTableReport = 7601;  // "Report;Report"
inline constexpr unsigned kTableAccountsPeriods = 5380;    // "AccountsPeriods;Accounts periods"
inline constexpr unsigned kTableCategoriesPeriods = 5381;  // "CategoriesPeriods;Categories periods"
inline constexpr unsigned kVatReportPeriods = 5382;        // "VatReportPeriods;VAT report periods;VAT/Sales tax report periods"
inline constexpr unsigned kAccountsCards = 5383;           // "AccountsCards;Accounts cards"
inline constexpr unsigned kCategoriesCards = 5384;         // "CategoriesCards;Categories cards"
inline constexpr unsigned kColumnPeriodBegin = 5048;       // "PeriodBegin;Begin period"
inline constexpr unsigned kColumnPeriodDebit = 9132;       // "PeriodDebit;Debit Per.;..."
inline constexpr unsigned kColumnPeriodEnd = 5051;         // "PeriodEnd;End period"
inline constexpr unsigned kColumnPeriodTotal = 5052;       // "PeriodTotal;Total period"
inline constexpr unsigned kColumnDifferenceEnd = 5090;        // "DifferenceEnd;Difference end"
inline constexpr unsigned kColumnDifferenceEndPerc = 5091;    // "DifferenceEndPerc;Difference end %"
inline constexpr unsigned kColumnDifferenceTotal = 5092;      // "DifferenceTotal;Difference total"
inline constexpr unsigned kColumnDifferenceTotalPerc = 5093;  // "DifferenceTotalPerc;Difference total %"
inline constexpr unsigned kViewPeriodTotals = 5020;           // "Totals;Totals"
inline constexpr unsigned kViewBudgetBalances = 5021;      // "BudgetBalances;Budget Balances"
inline constexpr unsigned kViewBudgetTotals = 5022;        // "BudgetTotals;Budget Totals"
// --- Page setup and column dialogs ---
inline constexpr unsigned kMsgFieldNameInvalid = 3093;        // "Empty field name, or already exists"
inline constexpr unsigned kErrorCaption = 3615;               // "Error"
inline constexpr unsigned kTypeText = 3353;                   // "Text"
inline constexpr unsigned kTypeNumber = 3354;                 // "Number"
inline constexpr unsigned kTypeAmount = 3355;                 // "Amount"
inline constexpr unsigned kTypeDate = 3356;                   // "Date"
inline constexpr unsigned kTypeCheckBox = 3357;               // "True/ False"
inline constexpr unsigned kTypeTime = 3358;                   // "Time"
// --- Option pages of the report sheets ---
inline constexpr unsigned kTitleSubdivision = 5822;  // "Subdivision"
inline constexpr unsigned kCssFilter = 3435;         // "CSS (*.css)|*.css|All files (*.*)|*.*|"
inline constexpr unsigned kCssExtension = 3436;      // "css"
// --- The journal of movements: its columns ("XmlName;Header;Description") ---
inline constexpr unsigned kJournalColGroup = 6299;  // "JCGroup"
inline constexpr unsigned kJournalColGr = 6300;  // "JCGr"
inline constexpr unsigned kJournalColAccountType = 6301;  // "JCAccountType"
inline constexpr unsigned kJournalColLineType = 6302;  // "JCLineType"
inline constexpr unsigned kJournalColOperationType = 6303;  // "JCOperationType"
inline constexpr unsigned kJournalColFileOrigin = 6304;  // "JCFileOrigin"
inline constexpr unsigned kJournalColCc1 = 6305;  // "JCC1"
inline constexpr unsigned kJournalColCc2 = 6306;  // "JCC2"
inline constexpr unsigned kJournalColCc3 = 6307;  // "JCC3"
inline constexpr unsigned kJournalColAccountId = 6308;  // "JCAccountID"
inline constexpr unsigned kJournalColAccountCurrency = 6309;  // "JCAccountCurrency"
inline constexpr unsigned kJournalColAccountDes = 6310;  // "JCAccountDes"
inline constexpr unsigned kJournalColAccountClass = 6311;  // "JCAccountClass"
inline constexpr unsigned kJournalColAccountGrOriginal = 6312;  // "JCAccountGrOriginal"
inline constexpr unsigned kJournalColAccountGr = 6313;  // "JCAccountGr"
inline constexpr unsigned kJournalColAccountGrDes = 6314;  // "JCAccountGrDes"
inline constexpr unsigned kJournalColAccountSection = 6315;  // "JCAccountSection"
inline constexpr unsigned kJournalColAmount = 6316;  // "JCAmount"
inline constexpr unsigned kJournalColAmountCurrency = 6317;  // "JCAmountCurrency"
inline constexpr unsigned kJournalColAmountSection = 6318;  // "JCAmountSection"
inline constexpr unsigned kJournalColSegment1 = 6327;  // "JCSegment1"
inline constexpr unsigned kJournalColSegment2 = 6328;  // "JCSegment2"
inline constexpr unsigned kJournalColSegment3 = 6329;  // "JCSegment3"
inline constexpr unsigned kJournalColSegment4 = 6330;  // "JCSegment4"
inline constexpr unsigned kJournalColSegment5 = 6331;  // "JCSegment5"
inline constexpr unsigned kJournalColSegment6 = 6332;  // "JCSegment6"
inline constexpr unsigned kJournalColSegment7 = 6333;  // "JCSegment7"
inline constexpr unsigned kJournalColSegment8 = 6334;  // "JCSegment8"
inline constexpr unsigned kJournalColSegment9 = 6335;  // "JCSegment9"
inline constexpr unsigned kJournalColSegment10 = 6336;  // "JCSegment10"
inline constexpr unsigned kJournalColDebit = 6337;  // "JCDebit"
inline constexpr unsigned kJournalColCredit = 6338;  // "JCCredit"
inline constexpr unsigned kJournalColBalance = 6339;  // "JCBalance"
inline constexpr unsigned kJournalColDebitCurrency = 6350;  // "JCDebitCurrency"
inline constexpr unsigned kJournalColCreditCurrency = 6351;  // "JCCreditCurrency"
inline constexpr unsigned kJournalColBalanceCurrency = 6352;  // "JCBalanceCurrency"
inline constexpr unsigned kJournalColInvoiceStatus = 6353;  // "JCInvoiceStatus"
inline constexpr unsigned kJournalColInvoiceDueDate = 6354;  // "JCInvoiceDueDate"
inline constexpr unsigned kJournalColInvoiceDaysPastDue = 6355;  // "JCInvoiceDaysPastDue"
inline constexpr unsigned kJournalColInvoiceLastReminder = 6356;  // "JCInvoiceLastReminder"
inline constexpr unsigned kJournalColPeriodYear = 6357;  // "JCPeriodYear"
inline constexpr unsigned kJournalColPeriodFourMonths = 6358;  // "JCPeriodQuarter"
inline constexpr unsigned kJournalColPeriodMonth = 6359;  // "JCPeriodMonth"
inline constexpr unsigned kJournalColVatCodeWithoutSign = 6360;  // "JCVatCodWithoutSign"
inline constexpr unsigned kJournalColContraAccount = 6361;  // "JCContraAccount"
inline constexpr unsigned kJournalColCashFlowContraAccount = 6362;  // "JCCashFlowContraAccount"
inline constexpr unsigned kJournalColCashFlowAmount = 6363;  // "JCCashFlowAmount"
inline constexpr unsigned kMsgGroupLoop = 6364;  // "Loop in the groups of the chart of accounts: ..."

// --- Payment reminder letters: the labels of the summary and the letters ---
inline constexpr unsigned kReminderSummaryTitle = 6370;  // "List of reminders sent"
inline constexpr unsigned kReminderColDate = 6371;  // "Date"
inline constexpr unsigned kReminderColInvoiceNumber = 6372;  // "Invoice no."
inline constexpr unsigned kReminderColBalance = 6373;  // "Balance"
inline constexpr unsigned kReminderColCurrency = 6374;  // "Currency"
inline constexpr unsigned kReminderColBaseBalance = 6375;  // "Balance in @1"
inline constexpr unsigned kReminderColStatus = 6376;  // "Status"
inline constexpr unsigned kReminderLevel = 6377;  // "@1. Reminder"
inline constexpr unsigned kReminderGrandTotal = 6378;  // "Total amount of reminders"
inline constexpr unsigned kReminderColInvoice = 6379;  // "Invoice"
inline constexpr unsigned kReminderColAmount = 6380;  // "Amount"
inline constexpr unsigned kReminderColPayments = 6381;  // "Payments"
inline constexpr unsigned kReminderColSituation = 6382;  // "Situation"
inline constexpr unsigned kReminderSheetTitle = 6383;  // "Print Payment Reminders"
inline constexpr unsigned kReminderDocumentTitle = 6384;  // "Payment reminders"
// The default texts of the reminder letters.
inline constexpr unsigned kReminderTitleStatement = 6385;  // "Account statement"
inline constexpr unsigned kReminderOpeningStatement = 6386;  // "Please find enclosed a statement of your account, ..."
inline constexpr unsigned kReminderOpeningAgain = 6387;  // "Despite our reminders, ..."
inline constexpr unsigned kReminderPleasePay = 6388;  // "Please check the overdue invoices and settle them within 10 days."
inline constexpr unsigned kReminderCrossed = 6389;  // "If your payment and this letter have crossed, please disregard it."
inline constexpr unsigned kReminderClosing = 6390;  // "Kind regards,"
// The journal's message on a posting that looks like a duplicate, and the
// labels of its parts.
inline constexpr unsigned kJournalPossibleDuplicate = 6391;  // "Possible duplicate"
inline constexpr unsigned kJournalDuplicateDoc = 6392;  // "Doc"
inline constexpr unsigned kJournalDuplicateType = 6393;  // "Type"
inline constexpr unsigned kJournalDuplicateCustomer = 6394;  // "Customer"
inline constexpr unsigned kJournalDuplicateAmount = 6395;  // "Amount"
inline constexpr unsigned kJournalDuplicateDebit = 6396;  // "Debit"
inline constexpr unsigned kJournalDuplicateCredit = 6397;  // "Credit"
inline constexpr unsigned kJournalDuplicateCc3 = 6398;  // "CC3"
// The descriptions of the VAT report's total rows.
inline constexpr unsigned kVatTotalRate = 6399;  // "Percentage total:"
inline constexpr unsigned kVatTotalCode = 6400;  // "Total code:"
inline constexpr unsigned kVatTotalAccount = 6401;  // "Total for account:"
inline constexpr unsigned kVatTotalDue = 6402;  // "Total due:"
inline constexpr unsigned kVatTotalRecoverable = 6403;  // "Total recoverable:"
inline constexpr unsigned kVatTotalOverall = 6404;  // "Overall total (Recoverable - Due):"
// The descriptions of the journal's opening and budget rows, and of its
// group totals.
inline constexpr unsigned kJournalOpeningAmount = 6405;  // "Opening amount"
inline constexpr unsigned kJournalBudgetAmount = 6406;  // "Budget amount"
inline constexpr unsigned kJournalTotalFor = 6407;  // "Total for"

// --- Result tables of the accounting report ---
inline constexpr unsigned kTitleAccountingReport = 9320;  // "Accounting report"
inline constexpr unsigned kTableReportStructure = 5530;   // "Report;Report"
inline constexpr unsigned kTableAccountsReport = 5531;    // "AccountsReport;Accounts Report"
inline constexpr unsigned kTableCategoriesReport = 5532;  // "CategoriesReport;Categories Report"
inline constexpr unsigned kMsgAccountingReportNotFound = 9410;  // "Accounting report not found"
inline constexpr unsigned kMsgAccountWithoutGrouping = 9418;    // "Account without grouping"
inline constexpr unsigned kMsgNotAccountingReportFile = 9419;   // "This is not an accounting report file"

// --- Year end of a double-entry file: new year, opening balances, exchange-rate variation ---
inline constexpr unsigned kTotalsResultGroup = 9239;           // "01"
inline constexpr unsigned kTotalsBalanceGroup = 9243;          // "00"
inline constexpr unsigned kMsgPreviousYearIsCurrent = 5667;    // "Last year's file cannot be the current one"
inline constexpr unsigned kUndoUpdateOpeningBalances = 6032;   // "Update opening balances"
inline constexpr unsigned kUndoExchangeRateTransactions = 6035;  // "Transactions for Exchange rate Profit/Loss"
inline constexpr unsigned kUndoReminderTransactions = 6036;     // "Payment reminder transactions"
inline constexpr unsigned kMsgNotDoubleEntryFile = 9421;       // "This file is not a double-entry accounting"
inline constexpr unsigned kMsgProfitLossNotAssigned = 9425;    // "Warning: profit/loss not yet assigned"
inline constexpr unsigned kMsgDifferentRateMultiplier = 9426;  // "Different exchange rate multiplier"
inline constexpr unsigned kMsgAccountCurrencyDiffers = 9427;   // "Account with unidentical currencies"
inline constexpr unsigned kMsgNotMultiCurrencyFile = 9428;     // "Accounting file not with multi-currencies: ..."
inline constexpr unsigned kMsgNoExchangeDifferences = 9437;    // "No exchange rate differences "
inline constexpr unsigned kAskExchangeAccountsMissing = 9438;  // "File and accounting properties: profit/loss exchange rate accounts are missing. ..."
inline constexpr unsigned kAskImbalancesExchange = 9439;       // "Warning: there are imbalances. \nContinue anyway?"
inline constexpr unsigned kAskUnpostedExchangeDifferences = 9440;  // "There are exchange rate differences not entered. ..."
inline constexpr unsigned kAskImbalancesNewYear = 9441;        // "Warning: there are imbalances. \nContinue anyway?"
inline constexpr unsigned kTextExchangeRateLoss = 9460;        // "Exchange rate loss"
inline constexpr unsigned kTextExchangeRateProfit = 9461;      // "Exchange rate profit"

// --- Import of data into an accounting file ---
inline constexpr unsigned kMsgExternalProgramFailed = 3159;     // "The external program did not terminate or has not made any data available. "
inline constexpr unsigned kUndoImportTransactions = 6039;       // "Import transactions"
inline constexpr unsigned kImportChoiceRateFile = 6518;         // "Accounting or exchange rate history file (*.@1)"
inline constexpr unsigned kImportChoiceDoubleEntry = 6700;      // "Double-entry accounting transactions (*.@1)"
inline constexpr unsigned kImportChoiceCashBook = 6701;         // "Cash book (*.@1)"
inline constexpr unsigned kImportChoiceReceiptPayment = 6704;   // "Receipt/payment transactions (text file *.txt)"
inline constexpr unsigned kImportChoiceMt940 = 6708;            // "Bank customer's statement (MT 940)"
inline constexpr unsigned kImportChoiceIncomeExpense = 6710;    // "Simple accounting transactions (*.@1)"
inline constexpr unsigned kImportChoiceTextWithHeaders = 6715;  // "Text file with column headers (text file *.txt)"
inline constexpr unsigned kImportChoiceAccountingFile = 6716;   // "Accounting file (*.@1)"
inline constexpr unsigned kMsgImportNotAvailable = 6720;       // "This kind of import is not available"
inline constexpr unsigned kMsgImportChooseSource = 6721;       // "Choose in the list what to import from"
// Import filters: each cause of a failed filter run has its own message.
inline constexpr unsigned kMsgFilterProgramOutside = 20830;      // "Import filter refused: its program lies outside the program's ExternalTools folder"
inline constexpr unsigned kMsgFilterNotAProgram = 20831;         // "Import filter refused: its program is not an executable program file"
inline constexpr unsigned kMsgFilterNotAllowed = 20832;          // "Import filter refused: only the converter regextool.exe may run, unless other programs of the ExternalTools folder are allowed"
inline constexpr unsigned kMsgFilterOutputNotWritten = 20833;    // "Import filter not run: its temporary output file could not be written"
inline constexpr unsigned kMsgFilterClipboardUnusable = 20834;   // "Import filter not run: the clipboard could not be used for its output"
inline constexpr unsigned kMsgFilterNotStarted = 20835;          // "The import filter's program could not be started or waited for; nothing was imported"
inline constexpr unsigned kMsgFilterTimedOut = 20836;            // "The import filter's program did not end within the waiting time of its definition (waitmaxsecond) and was stopped; nothing was imported"
inline constexpr unsigned kMsgFilterCancelled = 20837;           // "Import cancelled: the filter's program was stopped and nothing was imported"
inline constexpr unsigned kMsgFilterOutputTooLarge = 20838;      // "The output of the import filter's program passed the limit of 64 MB; nothing was imported"
inline constexpr unsigned kMsgFilterOutputUnreadable = 20839;    // "The output of the import filter's program could not be read; nothing was imported"
inline constexpr unsigned kMsgFilterProgramError = 20840;        // "The import filter's program reported an error; nothing was imported"
inline constexpr unsigned kMsgFilterDefinitionUnreadable = 20841;  // "The import filter's definition could not be read; nothing was imported"
inline constexpr unsigned kFilterWaitTitle = 20842;              // "Import filter"
inline constexpr unsigned kFilterWaitText = 20843;               // "Waiting for the import filter's program (at most @1 seconds):"

// --- Import of exchange rates, VAT codes, accounts and categories ---
inline constexpr unsigned kMsgNoVatCodeTable = 5669;            // "The file doesn't have a VAT Code Table"
inline constexpr unsigned kUndoUpdateExchangeRates = 6033;      // "Update exchange rates"
inline constexpr unsigned kUndoImportAccounts = 6040;           // "Import accounts"
inline constexpr unsigned kUndoImportVatCodes = 6041;           // "Import VAT Codes"
inline constexpr unsigned kMsgCurrencyNotInHistory = 7530;      // "Currency not found in the exchange rate history file"
inline constexpr unsigned kMsgNoExchangeRatesInFile = 9424;     // "The file contains no exchange rates"

// --- Transactions from another accounting file and the cash-book take-over ---
inline constexpr unsigned kTextTotalImported = 5513;            // "Total imported:"
inline constexpr unsigned kUndoImportCashTransactions = 6034;   // "Import cash/bank transactions"
inline constexpr unsigned kMsgNotCashBook = 9420;               // "This file is not a cash book"
inline constexpr unsigned kMsgNotIncomeExpenseFile = 9422;      // "This file is not a simple accounting"

// --- The command language and commands of other programs ---
inline constexpr unsigned kCmdUnsavedChanges = 3084;         // "File with unsaved changes not closed: @1"
inline constexpr unsigned kCmdFileNotFound = 3085;           // "File not found: @1"
inline constexpr unsigned kCmdTableNotFound = 3086;          // "Table not found: @1"
inline constexpr unsigned kCmdColumnNotFound = 3087;         // "Column not found: @1"
inline constexpr unsigned kCmdRowNotFound = 3088;            // "Row not found: @1"
inline constexpr unsigned kCmdCompareColumnNotFound = 3089;  // "Comparison column not found: @1"
inline constexpr unsigned kCmdCompareValueNotFound = 3090;   // "Comparison value not found: @1"
inline constexpr unsigned kCmdInvalidParameter = 3091;       // "Parameter not valid: @1"
inline constexpr unsigned kCmdErrorPrefix = 3092;            // "COMMAND ERROR:"
inline constexpr unsigned kCmdRowsRefused = 20050;           // "Rows refused by the import: @1"
inline constexpr unsigned kMsgMt940LineUnread = 20051;       // "Line @1: a statement line without a date or an amount; ..."
inline constexpr unsigned kMsgMt940Balances = 20052;         // "Statement @1: opening balance @2 and the movements @3 ..."
// The import of text rows: a row is taken as written or refused with its line.
inline constexpr unsigned kFileLine = 20060;                 // "Line"
inline constexpr unsigned kMsgImportFieldCount = 20061;      // "The line holds @1 fields, the header @2: ..."
inline constexpr unsigned kMsgImportQuoteNotClosed = 20062;  // "A quoted value is not closed on its line: ..."
inline constexpr unsigned kMsgImportDecimals = 20063;        // "More decimals than the column holds (@1): ..."
inline constexpr unsigned kMsgImportTooLong = 20064;         // "Longer than the column holds (@1 characters)"
inline constexpr unsigned kMsgImportControlChar = 20065;     // "A control character the column cannot hold"
inline constexpr unsigned kMsgImportNoRows = 20066;          // "No row imported: the text holds no rows"
inline constexpr unsigned kMsgBookDebitCreditDifference = 20067;  // "The book does not balance: debit/credit difference @1"
inline constexpr unsigned kMsgBookOpeningDifference = 20068;      // "The book does not balance: difference on opening balances @1"
inline constexpr unsigned kMsgImportRowsRefused = 20069;     // "Not imported, rows refused: @1"
inline constexpr unsigned kMsgPasteRowsRefused = 21935;      // "Not pasted, rows refused: @1"
inline constexpr unsigned kMsgOpeningsNotUpdated = 21936;    // "Opening balances not updated: ... would differ by @1"
inline constexpr unsigned kMsgMt940Cut = 20071;              // "Statement @1 has no closing balance: the file is cut short; ..."
inline constexpr unsigned kMsgMt940BalanceUnread = 20072;    // "Line @1: a balance that cannot be read; ..."
inline constexpr unsigned kMsgMt940Currency = 20073;         // "The statement is in @1, the account @2 in @3; ..."
inline constexpr unsigned kMsgMt940SeveralAccounts = 20074;  // "The file holds statements of several bank accounts (@1); ..."
inline constexpr unsigned kMsgMt940Decimals = 20075;         // "Line @1: the amount @2 has more decimals than ..."
inline constexpr unsigned kMsgMt940DescriptionCut = 20076;   // "Line @1: the description is longer than ... cut off: @3"
inline constexpr unsigned kMsgMt940NoMovements = 20077;      // "The statements hold no movements: nothing to import"
inline constexpr unsigned kSourceRow = 20078;                // "Source row"
inline constexpr unsigned kMsgMt940AfterClosing = 20180;     // "Line @1: a statement line after the closing balance ..."
inline constexpr unsigned kMsgMt940NotContinued = 20181;     // "Statement @1: the opening balance @2 is not the closing ..."
inline constexpr unsigned kMsgMt940Gap = 21860;               // "Statement @1: the opening balance @2 is not the closing balance @3 of statement @4 ..."
inline constexpr unsigned kMsgMt940CurrencyChanged = 21861;   // "Statement @1: the opening balance is in @2 and the closing balance in @3; ..."
inline constexpr unsigned kMsgMt940NoBookCurrency = 21862;    // "The statement is in @1 and the book has no basic currency: ..."
inline constexpr unsigned kMsgImportReadAsAnsi = 21863;       // "The file is not in UTF-8: it was read as Windows-1252 (Western European)"
inline constexpr unsigned kMsgImportHeaderTwice = 20182;     // "The header names this column twice; ..."
inline constexpr unsigned kMsgImportHeaderUnknown = 20183;   // "The header names no column of the table ..."
inline constexpr unsigned kMsgNoCommandSocket = 3094;        // "Commands from other programs are off: ..."
inline constexpr unsigned kMsgCommandSocketFolderUnsafe = 20150;  // "... their folder must be a folder of yours ..."
inline constexpr unsigned kMsgCommandSocketPathTaken = 20151;     // "... something that is not their socket ..."
inline constexpr unsigned kMsgCommandSocketNotMade = 20152;       // "... their socket could not be made"
inline constexpr unsigned kCmdSaveFailed = 20200;            // "File not saved or written: @1"
inline constexpr unsigned kCmdFileNotRead = 20211;           // "Invalid file format: @1"
inline constexpr unsigned kMsgSavedFileNotReadable = 20212;  // "The file written could not be read back ..."
// The money check after a path that books, copies or converts rows.
inline constexpr unsigned kMsgMoneyCheckTotal = 20900;         // "Money check: @1 was @2, a recheck of the book gives @3"
inline constexpr unsigned kMsgMoneyCheckBalance = 20901;       // "Money check: account @1 has the balance @2, its opening and its rows give @3"
inline constexpr unsigned kMsgMoneyCheckCopyBalance = 20902;   // "Money check: account @1 has the balance @2 in the new file, @3 in the old one"
inline constexpr unsigned kMsgMoneyCheckAccountGone = 20903;   // "Money check: account @1 is gone while @2 transactions still name it"
inline constexpr unsigned kMsgMoneyCheckRowLocked = 20904;     // "Money check: row @1 is dated @2, on or before the transaction lock @3"
inline constexpr unsigned kMsgMoneyCheckRowNotBooked = 20905;  // "Money check: row @1 with the amount @2 is not booked"
inline constexpr unsigned kMsgMoneyCheckRowRate = 20918;       // "Money check: row @1 has the base amount @2, its amount in currency @3 at its rate gives @4"
inline constexpr unsigned kMsgMoneyCheckCarriedOpening = 20924;  // "Money check: account @1 opens with @2, last year's closing balance is @3"
inline constexpr unsigned kMsgMoneyCheckCarriedPrior = 20925;    // "Money check: account @1 has the previous year's balance @2, last year's closing balance is @3"
inline constexpr unsigned kMsgMoneyCheckCarriedMissing = 20926;  // "Money check: account @1 closes last year with @2 and is not in the new year"
inline constexpr unsigned kMsgMoneyCheckCarriedRule = 20927;     // "Money check: account @1 opens with @2, the carry gives @3 (last year's closing balance @4)"
inline constexpr unsigned kMsgMoneyCheckCarriedCurrency = 20928; // "Money check: account @1 opens with @3 @2, the carry gives @3 @4"
inline constexpr unsigned kMsgKeptFiguresRecomputed = 20929;  // "The totals kept in the file differed from the rows: recomputed"
inline constexpr unsigned kCmdMoneyCheckFailed = 20906;      // "Money check failed, the book was not saved: @1 ..."
inline constexpr unsigned kMsgImportRowLocked = 20907;       // "Dated on or before the transaction lock"
inline constexpr unsigned kMsgImportRowPostsNothing = 20908; // "The row posts nothing: it has no debit or credit account"
inline constexpr unsigned kMsgTakeOverNoCategory = 20909;    // "No category: the movement would post on one account only"
inline constexpr unsigned kMsgImportVatLost = 20910;         // "A VAT code in a book without VAT: the VAT would be lost"
inline constexpr unsigned kMsgImportVatDiffers = 20911;      // "Not the VAT code's value, which is"
inline constexpr unsigned kMsgImportNotComputed = 20919;     // "Not the value the book computes, which is"
inline constexpr unsigned kMsgFieldInProtectedRows = 20930;  // "Protected rows: cannot delete or edit: @1 locked ..."
inline constexpr unsigned kCmdMissingParameter = 20960;      // "Parameter missing: @1"
inline constexpr unsigned kCmdNotRecognised = 20961;         // "Command not recognised: @1"
inline constexpr unsigned kCmdImportNotRead = 20962;         // "Import file not read: @1"
inline constexpr unsigned kCmdLogNotWritten = 20963;         // "Log file not written: @1"
inline constexpr unsigned kCmdBookInUse = 20965;             // "The book is in use in the window: @1"
inline constexpr unsigned kCmdBookWasSaved = 20964;          // "(the book was saved)"
inline constexpr unsigned kUndoImport = 3331;                // "Import"

// --- Export of files and tables: titles, messages, file choosers ---
inline constexpr unsigned kAskFileExistsRewrite = 3063;  // "File already exists: Rewrite?"
inline constexpr unsigned kExportRowsToExcel = 3210;     // "Export rows to MS Excel"
inline constexpr unsigned kExportRowsToHtml = 3211;      // "Export rows to Html"
inline constexpr unsigned kExportRowsToPdf = 3212;       // "Export rows to Pdf"
inline constexpr unsigned kExportRowsToXml = 3213;       // "Export rows to Xml"
inline constexpr unsigned kExportFileToExcel = 3214;     // "Export file to MS Excel"
inline constexpr unsigned kExportFileToHtml = 3215;      // "Export file to Html"
inline constexpr unsigned kExportFileToXml = 3216;       // "Export file to Xml"
inline constexpr unsigned kExportFileToPdf = 3217;       // "Export file to Pdf"
inline constexpr unsigned kTextFileExtension = 3430;     // "*.txt"
inline constexpr unsigned kHtmlFileFilter = 3431;        // "Html (*.html)|*.html|All files (*.*)|*.*|"
inline constexpr unsigned kHtmlFileExtension = 3432;     // "html"
inline constexpr unsigned kXmlFileFilter = 3433;         // "Xml (*.xml)|*.xml|All files (*.*)|*.*|"
inline constexpr unsigned kXmlFileExtension = 3434;      // "xml"
inline constexpr unsigned kXslFileFilter = 3437;         // "XSL (*.xsl)|*.xsl|All files (*.*)|*.*|"
inline constexpr unsigned kXslFileExtension = 3438;      // "xsl"
inline constexpr unsigned kPdfFileExtension = 3446;      // "pdf"
inline constexpr unsigned kPdfFileFilter = 3447;         // "Pdf (*.pdf)|*.pdf|All files (*.*)|*.*|"
inline constexpr unsigned kExcelFileExtension = 3448;    // "xls"
inline constexpr unsigned kExcelFileFilter = 3449;       // "Excel (*.xls)|*.xls|All files (*.*)|*.*|"

// The desktop could not open a file or page (Open link, the Help menu's pages).
inline constexpr unsigned kMsgDesktopOpenerMissing = 20350;  // "The desktop could not open the file or page: its opening program could not be started"
inline constexpr unsigned kMsgDesktopOpenNotFound = 20351;   // "The desktop could not open the file or page: it does not exist"
inline constexpr unsigned kMsgDesktopOpenFailed = 20352;     // "The desktop could not open the file or page: no program for it, or that program failed"
// The new-file chooser's country list when no example file is installed.
inline constexpr unsigned kNoExamplesInstalled = 20390;  // "No examples installed"
// The automatic copies left by a program that did not end normally,
// offered at start.
inline constexpr unsigned kAskAutoBackupCopy = 21400;         // "An automatic copy is newer than its book: ..."
inline constexpr unsigned kAutoBackupCopyNoBook = 21401;      // "(a new file, never saved)"
inline constexpr unsigned kAutoBackupCopyNotDeleted = 21402;  // "The automatic copy could not be deleted"
inline constexpr unsigned kAutoBackupCopyNotSetAside = 21403; // "The automatic copy could not be set aside"
inline constexpr unsigned kAutoBackupCopySetAside = 21404;    // "The automatic copy was set aside as"
// Go to original row, and a message's row, when that row was deleted.
inline constexpr unsigned kMsgOriginalRowGone = 21405;  // "The original row is no longer in its table"
// The properties' closing date typed before the opening date.
inline constexpr unsigned kMsgClosingBeforeOpening = 21406;  // "The closing date is before the opening date"
// A rate row's rate typed, imported or copied as zero or below.
inline constexpr unsigned kMsgRateNotPositive = 21540;  // "An exchange rate must be greater than zero"
// A typed or pasted number with more decimals than its column holds.
inline constexpr unsigned kMsgTypedDecimals = 21541;  // "More decimals than the column holds: ..."
// Rows of a codes table whose code transactions still name, not deleted.
inline constexpr unsigned kMsgCodeStillUsed = 21542;  // "The code is still used by transactions: ..."
// The same code typed over, pasted over, emptied or replaced: not changed.
inline constexpr unsigned kMsgCodeNotChanged = 21571;  // "The code is still used by transactions: it was not changed"
// A rate whose currency an account's opening is written in: not deleted,
// its currency not changed.
inline constexpr unsigned kMsgCurrencyInOpening = 21572;  // "The currency is still used by the opening balance of account @1: ..."
inline constexpr unsigned kMsgCurrencyInOpeningNotChanged = 21573;  // "... of account @1: it was not changed"
// A merge refused: the other file's basic currency differs.
inline constexpr unsigned kMsgMergeOtherBasicCurrency = 21543;  // "Merge: the other file's basic currency ..."
// The properties refused: a new basic currency for a book with money in it.
inline constexpr unsigned kMsgBasicCurrencyInUse = 21544;  // "The basic currency of a book with ..."
// A merge refused: the other file's rows would book otherwise here.
inline constexpr unsigned kMsgMergeVatRows = 21560;  // "Merge: @1 rows of the other file have a VAT/Sales tax code ..."
inline constexpr unsigned kMsgMergeForeignRows = 21561;  // "Merge: @1 rows of the other file are in a foreign currency ..."
inline constexpr unsigned kMsgMergeAccountCurrency = 21562;  // "Merge: account @1 is in @2 in the other file and in @3 here ..."
inline constexpr unsigned kMsgMergeOpeningDifference = 21584;  // "Merge: the opening balances of the other file differ by @1 ..."
// An account's currency typed over the rows or the opening it posts.
inline constexpr unsigned kMsgAccountCurrencyInUse = 21563;  // "The currency of account @1 cannot be changed from @2 to @3: ..."
// A VAT code's column that decides how its rows post, typed over them.
inline constexpr unsigned kMsgVatCodeInUse = 21567;  // "The @1 of VAT code @2 cannot be changed while ..."
// A currency's opening rate typed over the openings converted at it.
inline constexpr unsigned kMsgOpeningRateInUse = 21568;  // "The opening rate of @1 cannot be changed while ..."
// An account renamed onto an account of another currency.
inline constexpr unsigned kMsgRenameOntoOtherCurrency = 21569;  // "Account @1 is kept in @2 and account @3 in @4: ..."
// A group code typed on the row of an account that rows post to.
inline constexpr unsigned kMsgGroupOnBookedAccount = 21570;  // "Account @1 cannot become group @2 while ..."
// An account added in another currency than the rows that post to it.
inline constexpr unsigned kMsgNewAccountCurrency = 21577;  // "Account @1 cannot be kept in @3 while rows ..."
// An imported row naming a segment the book lacks.
inline constexpr unsigned kMsgSegmentNotFound = 21564;  // "Segment not found"
// The line of the messages list where a full list left messages out.
inline constexpr unsigned kMsgMessagesLeftOut = 21590;  // "Messages left out here: @1 (the list keeps ...)"
// A typed or pasted number with a mark other than the locale's decimal mark
// or one that parts groups of three digits.
inline constexpr unsigned kMsgNumberMark = 21591;  // "Not read as a number: the decimal mark is ..."

// The check of double entry on a book's cells (accounting/MoneyInvariant).
inline constexpr unsigned kMsgMoneyRowUnbalanced = 21500;  // "Row @1 posts @2 in debit and @3 in credit (VAT included): a difference of @4"
inline constexpr unsigned kMsgMoneyRowSideUnposted = 21501;  // "Row @1 names account @2 and posts nothing there (amount @3)"
inline constexpr unsigned kMsgMoneyRowCodeMissing = 21502;  // "Row @1 names @2 @3, which the book lacks"
inline constexpr unsigned kMsgMoneyRateNotPositive = 21503;  // "The exchange rate @2 of @1 is not above zero"
inline constexpr unsigned kMsgMoneyRowRateNotPositive = 21504;  // "Row @1 has the exchange rate @2, which is not above zero"
inline constexpr unsigned kMsgMoneyBookDifference = 21505;  // "The book does not balance: its rows give a debit/credit difference of @1"
inline constexpr unsigned kMsgMoneyKeptDifference = 21506;  // "The book keeps the debit/credit difference @1, its rows give @2"
inline constexpr unsigned kMsgMoneyOpeningDifference = 21507;  // "The book does not balance: the opening balances differ by @1"
inline constexpr unsigned kMsgMoneyAccountBalance = 21508;  // "Account @1 has the balance @2, its opening and its rows give @3"
inline constexpr unsigned kCmdBookInError = 21509;  // "The book does not balance or has a row in error: @1"
inline constexpr unsigned kMsgMoneyMoreFindings = 21510;  // "(@1 findings in all, each in the messages)"
inline constexpr unsigned kMsgSaveBookInError = 21511;  // "Saved, but the book does not balance or has a row in error: @1"
inline constexpr unsigned kMsgMoneyRowInErrorUnbooked = 21512;  // "Row @1 is in error and posts nothing: its amount @2 is not booked"
// The same check on a cash book or income/expense file.
inline constexpr unsigned kMsgMoneyCashRowUnbalanced = 21900;  // "Row @1 moves @2 on the accounts and @3 on the categories (VAT included): a difference of @4"
inline constexpr unsigned kMsgMoneyCashRowCategoryUnposted = 21901;  // "Row @1 names category @2 and moves nothing there (amount @3)"
inline constexpr unsigned kMsgMoneyCashRowAccountMoved = 21902;  // "Row @1 moves its account by @2, the amount written gives @3"
inline constexpr unsigned kMsgMoneyCashBookDifference = 21903;  // "The book does not balance: its rows give a difference between accounts and categories of @1"
inline constexpr unsigned kMsgMoneyCashKeptDifference = 21904;  // "The book keeps the difference between accounts and categories @1, its rows give @2"
// The command import refuses rows that leave the book out of balance.
inline constexpr unsigned kMsgMoneyCheckRowsOneSided = 21905;  // "Not imported: row @1 names one side only, and the rows leave the book out of balance. @2"
inline constexpr unsigned kMsgMoneyCheckRowsOutOfBalance = 21906;  // "Not imported: the rows leave the book out of balance. @1"
// The command deletelines refuses a deletion that leaves the book out of
// balance (double entry; a cash book or income/expense file).
inline constexpr unsigned kMsgMoneyCheckDeletedOneSided = 21907;  // "Not deleted: row @1 names one side only, and without the rows deleted the book would not balance: ... @2"
inline constexpr unsigned kMsgMoneyCheckDeletedOutOfBalance = 21908;  // "Not deleted: without the rows deleted the book would not balance: ... @1"
inline constexpr unsigned kMsgMoneyCheckDeletedOneSidedCash = 21909;  // "Not deleted: row @1 names one side only, ... between accounts and categories of @2"
inline constexpr unsigned kMsgMoneyCheckDeletedOutOfBalanceCash = 21910;  // "Not deleted: ... between accounts and categories of @1"
// The command deletelines refuses a deletion of Accounts rows that leaves
// the openings of a balanced book out of balance; the command import
// refuses Accounts rows that do so.
inline constexpr unsigned kMsgMoneyCheckDeletedOpening = 21912;  // "Not deleted: row @1 has an opening balance, and without the rows deleted the book would not balance: ... @2"
inline constexpr unsigned kMsgMoneyCheckDeletedOpenings = 21913;  // "Not deleted: without the rows deleted the book would not balance: the opening balances would differ by @1"
inline constexpr unsigned kMsgMoneyCheckRowsOpening = 21914;  // "Not imported: row @1 has an opening balance, and the rows leave the book out of balance. @2"
// A row the window's import brought in that names one side only, marked.
inline constexpr unsigned kMsgMoneyRowOneSidedImported = 21911;  // "Row @1 names one side only and leaves the book out of balance: type its other side"

// The settings file and the desktop's file association.
inline constexpr unsigned kMsgSettingsNotSaved = 21960;  // "The settings could not be saved in this file (@2); ..."
inline constexpr unsigned kMsgNotTheOpener = 21961;      // "The program could not be made the opener of its files ...: @1 (@2)"

// A save of the window refused because the file on disk is not the version
// read: the question and its buttons (Cancel is the box's default).
inline constexpr unsigned kAskBookChangedOnDisk = 21970;  // "@1\nwas changed by another program since it was opened here. ..."
inline constexpr unsigned kButtonSaveElsewhere = 21971;   // "Save &As..."
inline constexpr unsigned kButtonReloadFromDisk = 21972;  // "&Reload and lose my changes"

// A file another program handed over (the desktop, --ipc-open) whose open
// would ask a question (an older book's conversion, a password): not opened.

}  // namespace StringIds
