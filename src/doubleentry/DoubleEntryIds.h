#pragma once
// Ids of the columns, views and row fields of double-entry files that the
// shared accounting ids (accounting/AccountingIds.h) do not name. Grouped by
// table; a column id is the key of the cell value in every row of its table.

namespace dbl {

// --- Display groups (order of the tables) the shared ids do not name ---
namespace group {
inline constexpr int kTotals = 5;
inline constexpr int kExchangeRates = 7;
}  // namespace group

// --- Views with fixed ids ---
namespace view {
inline constexpr int kBase = 1;
// Accounts.
inline constexpr int kAccountsTransaction = 12;
inline constexpr int kAccountsBudget = 13;
inline constexpr int kAccountsPrevious = 14;
inline constexpr int kAccountsPeriod = 15;
inline constexpr int kAccountsPrint = 16;
inline constexpr int kAccountsBalances = 17;
inline constexpr int kAccountsOther = 18;
inline constexpr int kAccountsCurrency2 = 19;
inline constexpr int kAccountsAddress = 21;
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
inline constexpr int kGroup = 1010;
inline constexpr int kAccount = 1011;
inline constexpr int kDescription = 1012;
inline constexpr int kBClass = 1013;
inline constexpr int kGr = 1014;
inline constexpr int kGr1 = 1015;
inline constexpr int kGr2 = 1016;
inline constexpr int kGrVat = 1017;
inline constexpr int kOpening = 1024;
inline constexpr int kBalance = 1025;
inline constexpr int kDebit = 1026;
inline constexpr int kCredit = 1027;
inline constexpr int kPeriodBegin = 1030;
inline constexpr int kPeriodDebit = 1031;
inline constexpr int kPeriodCredit = 1032;
inline constexpr int kPeriodEnd = 1033;
inline constexpr int kPeriodTotal = 1034;
inline constexpr int kBudget = 1035;
inline constexpr int kBudgetDifference = 1036;
inline constexpr int kPrior = 1037;
inline constexpr int kPriorDifference = 1038;
inline constexpr int kVatNumber = 1040;
inline constexpr int kFiscalNumber = 1041;
inline constexpr int kVatCode = 1042;
inline constexpr int kCurrency = 1050;
inline constexpr int kOpeningCurrency = 1051;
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
inline constexpr int kDate = 1010;
inline constexpr int kDateDocument = 1015;
inline constexpr int kDateExpiration = 1016;
inline constexpr int kDatePayment = 1017;
inline constexpr int kCc1 = 1020;
inline constexpr int kCc2 = 1021;
inline constexpr int kCc3 = 1022;
inline constexpr int kNotes = 1026;
inline constexpr int kLockNumber = 1050;
inline constexpr int kLockProgressive = 1051;
inline constexpr int kLockAmount = 1052;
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
inline constexpr int kCc1AmountCurrency = 1208;
inline constexpr int kCc2AmountCurrency = 1210;
inline constexpr int kCc3AmountCurrency = 1212;
// VAT columns and fields of the VAT split.
inline constexpr int kVatTaxable = 1100;
inline constexpr int kVatCode = 1111;
inline constexpr int kVatRate = 1112;
inline constexpr int kVatPercentCC = 1113;
inline constexpr int kVatAccount = 1114;
inline constexpr int kVatAmount = 1115;
inline constexpr int kVatPercentNonDeductible = 1116;
inline constexpr int kVatPosted = 1117;
inline constexpr int kVatNumber = 1118;
inline constexpr int kVatRateEffective = 1119;
inline constexpr int kVatGross = 1121;
inline constexpr int kVatGrossLessPosted = 1122;
inline constexpr int kVatContraAccount = 1123;
inline constexpr int kVatOnCredit = 1124;
inline constexpr int kVatNonDeductible = 1126;
inline constexpr int kVatCommissionCC = 1142;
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
inline constexpr int kCurrency = 1010;
inline constexpr int kMultiplier = 1013;
inline constexpr int kRate = 1014;
inline constexpr int kRateOpening = 1015;
inline constexpr int kRateMin = 1016;
inline constexpr int kRateMax = 1017;
inline constexpr int kDate = 1019;
inline constexpr int kIsFixed = 1020;
inline constexpr int kDecimalPoints = 1022;
}  // namespace rate

}  // namespace dbl
