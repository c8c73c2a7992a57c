#pragma once
// Ids of the tables, views and columns of accounting files.
//
// A column id is the key of the cell value in every row of its table, so the
// same number means different columns in different tables (1010 is Date in
// Transactions and Group in Accounts). The constants are grouped by table.
// Column ids 1 to 4095 are system columns, 4096 to 8191 user columns.

#include "document/TableIds.h"

namespace acc {

// --- Tables: document/TableIds.h ---
namespace table = ::TableIds;

// --- Display groups (order of the tables in the window lists) ---
namespace group {
inline constexpr int kAccounts = 1;
inline constexpr int kCategories = 2;
inline constexpr int kTransactions = 3;
inline constexpr int kBudget = 4;
inline constexpr int kVatCodes = 6;
inline constexpr int kAccountCard = 8;
inline constexpr int kVatReport = 9;
}  // namespace group

// --- Views with fixed ids ---
namespace view {
inline constexpr int kBase = 1;
inline constexpr int kVatCodesComplete = 10;
inline constexpr int kVatReportVat = 12;
inline constexpr int kTransactionsExpiry = 12;  // the expiry dates of Transactions
inline constexpr int kVatReportPartialVat = 13;
inline constexpr int kVatReportComplete = 14;
inline constexpr int kAccountsAddress = 21;
}  // namespace view

// --- Columns every table's views begin with ---
namespace syscol {
inline constexpr int kIndex = 1;
inline constexpr int kSysCod = 2;
inline constexpr int kSection = 4;
}  // namespace syscol

// --- Accounts (100) and Categories (101) ---
namespace account {
inline constexpr int kGroup = 1010;
inline constexpr int kAccount = 1011;
inline constexpr int kDescription = 1012;
inline constexpr int kGr = 1014;
inline constexpr int kGrVat = 1017;
inline constexpr int kOpening = 1024;
inline constexpr int kBalance = 1025;
inline constexpr int kDebit = 1026;   // Income in cash books
inline constexpr int kCredit = 1027;  // Expenses in cash books
inline constexpr int kPeriodBegin = 1030;
inline constexpr int kPeriodDebit = 1031;   // PeriodIncome in cash books
inline constexpr int kPeriodCredit = 1032;  // PeriodExpenses in cash books
inline constexpr int kPeriodEnd = 1033;
inline constexpr int kPeriodTotal = 1034;
inline constexpr int kBudget = 1035;
inline constexpr int kPrior = 1037;
inline constexpr int kOpeningCurrency = 1051;
// The period values in the account's currency (multi-currency files): fields
// of the rows that no view shows.
inline constexpr int kPeriodBeginCurrency = 1235;
inline constexpr int kPeriodDebitCurrency = 1236;
inline constexpr int kPeriodCreditCurrency = 1237;
inline constexpr int kPeriodEndCurrency = 1238;
inline constexpr int kPeriodTotalCurrency = 1239;
inline constexpr int kFiscalNumber = 1041;
inline constexpr int kVatCode = 1042;
inline constexpr int kCurrency = 1050;
inline constexpr int kCurrencyBalance = 1058;
inline constexpr int kProbableGroup = 1200;
// Address columns (with ConIndirizziInTabConti).
inline constexpr int kSalutation = 1100;
inline constexpr int kName = 1101;
inline constexpr int kCompany = 1102;
inline constexpr int kAddress1 = 1104;
inline constexpr int kAddress2 = 1105;
inline constexpr int kAddress3 = 1106;
inline constexpr int kZip = 1107;
inline constexpr int kTown = 1108;
inline constexpr int kProvince = 1109;
inline constexpr int kCountry = 1110;
inline constexpr int kPhone = 1111;
inline constexpr int kFax = 1112;
inline constexpr int kMobilePhone = 1113;
inline constexpr int kEmail = 1114;
inline constexpr int kWww = 1115;
inline constexpr int kCode = 1122;
inline constexpr int kNotes = 1123;
inline constexpr int kDateOfBirth = 1124;
inline constexpr int kDateNotify = 1125;
inline constexpr int kCreditLimit = 1126;
inline constexpr int kRecurringAmount = 1127;
inline constexpr int kBankName = 1130;
inline constexpr int kBankAccount = 1131;
inline constexpr int kBankClearing = 1132;
}  // namespace account

// --- Transactions (103), Budget (106), AccountCard (120), VatReport (111) ---
namespace trans {
inline constexpr int kDate = 1010;
inline constexpr int kDoc = 1011;
inline constexpr int kDescription = 1012;
inline constexpr int kDateDocument = 1015;
inline constexpr int kDateExpiration = 1016;
inline constexpr int kDatePayment = 1017;
inline constexpr int kDateValue = 1018;
inline constexpr int kDocProtocol = 1019;
inline constexpr int kCc1 = 1020;
inline constexpr int kCc2 = 1021;
inline constexpr int kCc3 = 1022;
inline constexpr int kDocOriginal = 1024;
inline constexpr int kCc3Des = 1025;
inline constexpr int kNotes = 1026;
inline constexpr int kDocLink = 1027;
inline constexpr int kCc1Des = 1028;
inline constexpr int kCc2Des = 1029;
inline constexpr int kDocType = 1030;
inline constexpr int kDocPayed = 1031;
inline constexpr int kLockNumber = 1050;
inline constexpr int kLockProgressive = 1051;
inline constexpr int kLockAmount = 1052;
inline constexpr int kLockLine = 1053;
// Budget only. Formula keeps 1065, the id files have always used for it;
// Parameter, which older layouts gave the same id, has 1066 of its own.
inline constexpr int kDateEnd = 1060;
inline constexpr int kRepeat = 1061;
inline constexpr int kVariant = 1063;
inline constexpr int kVariable = 1064;
inline constexpr int kFormula = 1065;
inline constexpr int kParameter = 1066;
// VAT columns.
inline constexpr int kVatTaxable = 1100;
inline constexpr int kVatExtraInfo = 1110;
inline constexpr int kVatCode = 1111;
inline constexpr int kVatRate = 1112;
inline constexpr int kVatPercentCC = 1113;
inline constexpr int kVatAccount = 1114;
inline constexpr int kVatAmount = 1115;
inline constexpr int kVatPercentNonDeductible = 1116;
inline constexpr int kVatPosted = 1117;
inline constexpr int kVatNumber = 1118;
inline constexpr int kVatRateEffective = 1119;
inline constexpr int kVatAccountDes = 1120;
// Fields of the VAT split kept in the row (not all are columns).
inline constexpr int kVatAmountWithVat = 1121;
inline constexpr int kVatAmountLessPosted = 1122;
inline constexpr int kVatContraAccount = 1123;
inline constexpr int kVatSignReversed = 1124;
inline constexpr int kVatAmountError = 1125;
inline constexpr int kVatNonDeductible = 1126;
inline constexpr int kVatIsDue = 1130;
inline constexpr int kVatAmountType = 1131;
inline constexpr int kVatRoundMin = 1141;
inline constexpr int kVatCommissionCC = 1142;
inline constexpr int kVatRateOnGross = 1144;
// VatReport only.
inline constexpr int kVatRecoverable = 1132;
inline constexpr int kVatDue = 1133;
inline constexpr int kVatBalance = 1134;
inline constexpr int kVatGroup = 1135;
inline constexpr int kVatGr = 1136;
inline constexpr int kVatTaxableCurrency2 = 1137;
inline constexpr int kVatRecoverableCurrency2 = 1138;
inline constexpr int kVatDueCurrency2 = 1139;
inline constexpr int kVatBalanceCurrency2 = 1140;
// Computed columns: the probable group, the amounts posted on the VAT
// account and the cost centres, and the kinds' account amounts.
inline constexpr int kProbableIndexGroup = 1200;
inline constexpr int kVatPostedAmount = 1205;
inline constexpr int kCc1Amount = 1207;
inline constexpr int kCc1AmountCurrency = 1208;
inline constexpr int kCc2Amount = 1209;
inline constexpr int kCc2AmountCurrency = 1210;
inline constexpr int kCc3Amount = 1211;
inline constexpr int kCc3AmountCurrency = 1212;
inline constexpr int kAccountDebitAmount = 1400;  // AccountAmount in cash books
inline constexpr int kAccountDebitAmountCurrency = 1401;  // CategoryAmount in cash books
inline constexpr int kAccountCreditAmount = 1402;
inline constexpr int kAccountCreditAmountCurrency = 1403;
// The kinds' own work columns of Transactions.
inline constexpr int kFirstWorkColumn = 1350;
inline constexpr int kLastWorkColumn = 1499;
}  // namespace trans

// --- VatCodes (110) ---
namespace vatcode {
inline constexpr int kGroup = 1010;
inline constexpr int kVatCode = 1011;
inline constexpr int kDescription = 1012;
inline constexpr int kGr = 1013;
inline constexpr int kIsDue = 1015;
inline constexpr int kVatRate = 1016;
inline constexpr int kVatAccount = 1017;
inline constexpr int kAmountType = 1018;
inline constexpr int kVatRateOnGross = 1019;
inline constexpr int kNoWarning = 1020;
inline constexpr int kRoundMin = 1021;
inline constexpr int kGr1 = 1022;
inline constexpr int kGr2 = 1023;
}  // namespace vatcode

// --- ExchangeRates (105) ---
namespace rate {
inline constexpr int kCurrency = 1010;
inline constexpr int kDescription = 1011;
inline constexpr int kRounding = 1012;
inline constexpr int kMultiplier = 1013;
inline constexpr int kRate = 1014;
inline constexpr int kRateOpening = 1015;
inline constexpr int kRateMin = 1016;
inline constexpr int kRateMax = 1017;
inline constexpr int kCurrencyReference = 1018;
inline constexpr int kDate = 1019;
inline constexpr int kIsFixed = 1020;
inline constexpr int kCountry = 1021;
inline constexpr int kDecimalPoints = 1022;
}  // namespace rate

// --- Totals (150) ---
namespace totals {
inline constexpr int kOldColumn = 1350;
}  // namespace totals

}  // namespace acc
