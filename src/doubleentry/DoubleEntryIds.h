#pragma once
// Ids of the columns, views and row fields of double-entry files that the
// shared accounting ids (accounting/AccountingIds.h) do not name. Grouped by
// table; a column id is the key of the cell value in every row of its table.
// The shared ids the double-entry code names through these namespaces too
// are taken over from there, so each id has one definition.

#include "accounting/AccountingIds.h"

namespace dbl {

// --- Display groups (order of the tables) the shared ids do not name ---
namespace group {
inline constexpr int kTotals = 5;
inline constexpr int kExchangeRates = 7;
}  // namespace group

// --- Views with fixed ids ---
namespace view {
using ::acc::view::kBase;
// Accounts.
inline constexpr int kAccountsTransaction = 12;
inline constexpr int kAccountsBudget = 13;
inline constexpr int kAccountsPrevious = 14;
inline constexpr int kAccountsPeriod = 15;
inline constexpr int kAccountsPrint = 16;
inline constexpr int kAccountsBalances = 17;
inline constexpr int kAccountsOther = 18;
inline constexpr int kAccountsCurrency2 = 19;
using ::acc::view::kAccountsAddress;
// Transactions and Budget.
inline constexpr int kTransExpirationDate = 12;
inline constexpr int kTransLock = 13;
inline constexpr int kTransCompleteVat = 14;
inline constexpr int kTransCostCenters = 15;
// Totals and ExchangeRates.
inline constexpr int kComplete = 12;
// AccountCard.
inline constexpr int kCardExpirationDate = 12;
inline constexpr int kCardVat = 14;
inline constexpr int kCardCostCenters = 15;
inline constexpr int kCardBasicCurrency = 16;
inline constexpr int kCardCurrency = 17;
inline constexpr int kCardCurrency2 = 18;
}  // namespace view

// --- Accounts (100) ---
namespace account {
using ::acc::account::kGroup;
using ::acc::account::kAccount;
using ::acc::account::kDescription;
inline constexpr int kBClass = 1013;
using ::acc::account::kGr;
inline constexpr int kGr1 = 1015;
inline constexpr int kGr2 = 1016;
using ::acc::account::kGrVat;
using ::acc::account::kOpening;
using ::acc::account::kBalance;
using ::acc::account::kDebit;
using ::acc::account::kCredit;
using ::acc::account::kPeriodBegin;
using ::acc::account::kPeriodDebit;
using ::acc::account::kPeriodCredit;
using ::acc::account::kPeriodEnd;
using ::acc::account::kPeriodTotal;
using ::acc::account::kBudget;
inline constexpr int kBudgetDifference = 1036;
using ::acc::account::kPrior;
inline constexpr int kPriorDifference = 1038;
inline constexpr int kVatNumber = 1040;
using ::acc::account::kFiscalNumber;
using ::acc::account::kVatCode;
using ::acc::account::kCurrency;
using ::acc::account::kOpeningCurrency;
inline constexpr int kBalanceCurrency = 1052;
inline constexpr int kBalanceCalculated = 1053;
inline constexpr int kExchangeDifference = 1054;
inline constexpr int kOpeningCurrency2 = 1055;
inline constexpr int kDebitCurrency2 = 1056;
inline constexpr int kCreditCurrency2 = 1057;
inline constexpr int kBalanceCurrency2 = 1058;
inline constexpr int kBalanceCalculatedCurrency2 = 1059;
// Fields without a column: the debits and credits posted in currency.
inline constexpr int kDebitCurrencySum = 1060;
inline constexpr int kCreditCurrencySum = 1061;
}  // namespace account

// --- Transactions (103), Budget (106), AccountCard (120) ---
namespace trans {
using ::acc::trans::kDate;
using ::acc::trans::kDateDocument;
using ::acc::trans::kDateExpiration;
using ::acc::trans::kDatePayment;
using ::acc::trans::kCc1;
using ::acc::trans::kCc2;
using ::acc::trans::kCc3;
using ::acc::trans::kNotes;
using ::acc::trans::kLockNumber;
using ::acc::trans::kLockProgressive;
using ::acc::trans::kLockAmount;
using ::acc::trans::kDoc;
using ::acc::trans::kProbableIndexGroup;
// The account that opened the probable multi-row group (no column).
inline constexpr int kProbableGroupAccount = 1201;
inline constexpr int kAccountDebit = 1350;
inline constexpr int kAccountCredit = 1351;
inline constexpr int kAmount = 1352;
// Fields without a column: the amounts posted on the two accounts.
inline constexpr int kDebitPosted = 1353;
inline constexpr int kCreditPosted = 1354;
inline constexpr int kAccountDebitDes = 1356;
inline constexpr int kAccountCreditDes = 1357;
inline constexpr int kExchangeCurrency = 1370;
inline constexpr int kAmountCurrency = 1371;
inline constexpr int kExchangeRate = 1372;
inline constexpr int kExchangeMultiplier = 1373;
// Columns of the account card.
inline constexpr int kContraAccount = 1355;
inline constexpr int kContraAccountDes = 1358;
inline constexpr int kCardDebit = 1360;
inline constexpr int kCardCredit = 1361;
inline constexpr int kCardBalance = 1362;
inline constexpr int kCardDebitCurrency = 1375;
inline constexpr int kCardCreditCurrency = 1376;
inline constexpr int kCardBalanceCurrency = 1377;
inline constexpr int kCardDebitCurrency2 = 1378;
inline constexpr int kCardCreditCurrency2 = 1379;
inline constexpr int kCardBalanceCurrency2 = 1380;
// Hidden computed columns of the amounts posted on the two accounts.
inline constexpr int kDebitAmount = 1400;
inline constexpr int kDebitAmountCurrency = 1401;
inline constexpr int kCreditAmount = 1402;
inline constexpr int kCreditAmountCurrency = 1403;
using ::acc::trans::kCc1AmountCurrency;
using ::acc::trans::kCc2AmountCurrency;
using ::acc::trans::kCc3AmountCurrency;
// VAT columns and fields of the VAT split.
using ::acc::trans::kVatTaxable;
using ::acc::trans::kVatCode;
using ::acc::trans::kVatRate;
using ::acc::trans::kVatPercentCC;
using ::acc::trans::kVatAccount;
using ::acc::trans::kVatAmount;
using ::acc::trans::kVatPercentNonDeductible;
using ::acc::trans::kVatPosted;
using ::acc::trans::kVatNumber;
using ::acc::trans::kVatRateEffective;
inline constexpr int kVatGross = 1121;
inline constexpr int kVatGrossLessPosted = 1122;
using ::acc::trans::kVatContraAccount;
inline constexpr int kVatOnCredit = 1124;
using ::acc::trans::kVatNonDeductible;
using ::acc::trans::kVatCommissionCC;
}  // namespace trans

// --- Totals (150) ---
namespace totals {
inline constexpr int kGroup = 1010;
inline constexpr int kDescription = 1012;
inline constexpr int kGr = 1014;
inline constexpr int kOpening = 1024;
inline constexpr int kBalance = 1025;
inline constexpr int kReportTotalsOnly = 1018;
inline constexpr int kReportKeepRows = 1019;
inline constexpr int kReportWithMovements = 1020;
// Positions of the rows of a new Totals table; the postings address them.
inline constexpr int kRowAssets = 0;
inline constexpr int kRowLiabilities = 1;
inline constexpr int kRowBalanceSheetResult = 2;
inline constexpr int kRowExpenses = 3;
inline constexpr int kRowRevenue = 4;
inline constexpr int kRowProfitLossResult = 5;
inline constexpr int kRowDifference = 6;
inline constexpr int kRowOffBalanceAssets = 7;
inline constexpr int kRowOffBalanceLiabilities = 8;
inline constexpr int kRowClass7 = 9;
inline constexpr int kRowClass8 = 10;
inline constexpr int kRowClass9 = 11;
inline constexpr int kRowCount = 12;
}  // namespace totals

// --- ExchangeRates (105) rate rows ---
namespace rate {
using ::acc::rate::kCurrency;
using ::acc::rate::kMultiplier;
using ::acc::rate::kRate;
using ::acc::rate::kRateOpening;
using ::acc::rate::kRateMin;
using ::acc::rate::kRateMax;
using ::acc::rate::kDate;
using ::acc::rate::kIsFixed;
using ::acc::rate::kDecimalPoints;
}  // namespace rate

}  // namespace dbl
