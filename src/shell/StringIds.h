#pragma once
// Ids of the string table (resources/lang/<code>/strings.txt): one name each.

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
inline constexpr unsigned kTextRecalculating = 3130;      // "Recalculation in progress"
inline constexpr unsigned kMsgCannotWriteRegistry = 3140; // "Cannot modify Windows register ..."
inline constexpr unsigned kProductName = 3201;            // "Quillo"
inline constexpr unsigned kDocumentFilter = 3421;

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
inline constexpr unsigned kStyleTextDamaged = 3591;    // "Style @1: the style text is damaged..."
inline constexpr unsigned kFavouritesDamaged = 3592;   // "Favorites @1: the stored text is damaged..."
inline constexpr unsigned kFrequencyDaily = 3630;      // "Daily" .. 3636 "Yearly"
inline constexpr unsigned kFrequency1Month = 3631;
inline constexpr unsigned kFrequency2Months = 3632;
inline constexpr unsigned kFrequency3Months = 3633;
inline constexpr unsigned kFrequency4Months = 3634;
inline constexpr unsigned kFrequency6Months = 3635;
inline constexpr unsigned kFrequencyYearly = 3636;
inline constexpr unsigned kSegmentVoid = 5520;  // "Void"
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

// --- Messages of accounting rows ---
inline constexpr unsigned kEuro = 5649;                         // "EUR"
inline constexpr unsigned kMsgVatCodeExists = 5651;             // "This VAT/Sales tax code already exists"
inline constexpr unsigned kMsgRecheckNeeded = 5654;             // "Due to some changes it's necessary to recheck ..."
inline constexpr unsigned kMsgVatAccountNotFound = 5657;        // "VAT/Sales tax account not found" (VatCodes)
inline constexpr unsigned kMsgMergeVatCodeDiffers = 5659;       // "Merge: same VAT/Sales tax code but with different values"
inline constexpr unsigned kMsgPossibleDifference = 5665;        // "Possible difference (from row: @1  - to row: @2)"
inline constexpr unsigned kInfoAmountType = 5690;               // "Transaction amount is 0 (or null)=with VAT/Sales tax, ..."
inline constexpr unsigned kInfoAmountTypeFirst = 5691;          // + amount type: 5691, 5692, 5693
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

}  // namespace StringIds
