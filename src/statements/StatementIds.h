#pragma once
// String ids of the statements (resources/lang/<code>/strings.txt).

#include "shell/StringIds.h"

namespace StatementIds {

// --- Texts of the statements ---
inline constexpr unsigned kTextAssets = 9250;              // "ASSETS", 9251 "TOTAL ASSETS" .. 9257
inline constexpr unsigned kTextProfit = 9258;              // "Profit"
inline constexpr unsigned kTextLoss = 9259;                // "Loss"
inline constexpr unsigned kTextProfitAndLoss = 9260;       // "Profit and Loss"
inline constexpr unsigned kTextZeroAmount = 9262;          // "-.-"
inline constexpr unsigned kTextOffBalanceClasses = 9265;   // "Classes off balance sheet"
inline constexpr unsigned kTextOffBalanceAssets = 9266;    // .. 9269 their titles and totals
inline constexpr unsigned kTextBalanceSheet = 9270;        // "Balance Sheet"
inline constexpr unsigned kTextProfitLossStatement = 9271; // "Profit & Loss Statement"
inline constexpr unsigned kTextBudget = 9274;              // "Budget"

// --- Commands and their option pages ---
inline constexpr unsigned kTitleEnhancedBalanceSheet = 9249;        // "Enhanced balance sheet"
inline constexpr unsigned kTitleEnhancedBalanceSheetGroups = 9278;  // "Enhanced balance sheet by groups"
inline constexpr unsigned kAskReportErrors = 9283;     // "There are errors in the report, continue?"
inline constexpr unsigned kDefaultForReport = 9305;    // "Use default for report"
inline constexpr unsigned kDeterminedBySoftware = 9306;  // "Determined by software"
inline constexpr unsigned kEmptyRow = 9307;            // "<empty row>"

// --- The enhanced statement of a cash book ---
inline constexpr unsigned kAskCashResultsDiffer = 7100;  // "Profit from accounts and profit from categories don't corrispond. Continue?"
inline constexpr unsigned kTitleEnhancedStatement = 7101;  // "Enhanced statement"
inline constexpr unsigned kTextOperatingResult = 7102;     // .. 7111, 7120 .. 7123: the statement's texts

// --- Checks of the plan ---
inline constexpr unsigned kAskTotalsMismatch = 9280;          // "Profit doesn't match the Totals table: continue?"
inline constexpr unsigned kMsgProfitMismatch = 9281;          // "... (balance column) don't match: continue?"
inline constexpr unsigned kMsgPriorProfitMismatch = 9282;     // "... (balance from previous year column) ..."
inline constexpr unsigned kMsgGroupWithoutGrHelp = 9514;      // help of the Gr warning
inline constexpr unsigned kMsgSectionExists = 9516;           // "This section already exists"
inline constexpr unsigned kMsgNoSection = 9517;               // "Account plan doesn't have any section"
inline constexpr unsigned kMsgNoDifferenceGroup = 9518;       // "Account plan doesn't have a group for difference ..."
inline constexpr unsigned kMsgGroupWithoutGr = 9520;          // "Warning: Group without GR"
inline constexpr unsigned kMsgTotalInOtherSection = 9521;     // "Adds to the total of group @GN, which is in another section: ..."
// The accounting report names the accounts it leaves out with them too.
inline constexpr unsigned kMsgGroupNotInChart = StringIds::kMsgGroupNotInChart;
inline constexpr unsigned kMsgNoGroupInChart = StringIds::kMsgNoGroupInChart;
inline constexpr unsigned kMsgLeftOutByRowOptions = 9524;     // "Left out by the report's row options: ..."

// --- Automatic sections ---
inline constexpr unsigned kAskAddSections = 9442;   // "No sections in accounting plan. \nDo you want ..."
inline constexpr unsigned kMsgNoSectionsAdded = 9443;  // "The accounting plan has no sections, and no title rows ..."
inline constexpr unsigned kHeadingBalance = 9464;   // "Balance"
inline constexpr unsigned kHeadingIncome = 9465;    // "Income statement"

}  // namespace StatementIds
