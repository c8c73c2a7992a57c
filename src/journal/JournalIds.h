#pragma once
// Ids of the journal of movements: the journal fields that every journal row
// carries beside the fields of its source row, and the journal table's views.
// A field id is also the column id of the journal table.

namespace jrn {

namespace field {
inline constexpr int kGroup = 2001;             // group name (customer and supplier report)
inline constexpr int kGr = 2002;                // the group it belongs to (same)
inline constexpr int kAccountType = 2003;       // 1 account, 2 cost centre 1, 4 cost centre 2 or 3
inline constexpr int kLineType = 2004;          // 1 actual, 2 budget
inline constexpr int kOperationType = 2005;     // 1 opening balance, 2 movement
inline constexpr int kFileOrigin = 2006;        // "C" the file, "P1".."P5" its previous years
inline constexpr int kCc1 = 2010;
inline constexpr int kCc2 = 2011;
inline constexpr int kCc3 = 2012;
inline constexpr int kAccount = 2013;           // the account (or cost centre) posted
inline constexpr int kAccountCurrency = 2014;
inline constexpr int kAccountDescription = 2015;
inline constexpr int kAccountClass = 2016;      // BClass
inline constexpr int kAccountSection = 2017;
inline constexpr int kAccountGrOriginal = 2018; // Gr as written
inline constexpr int kAccountGrDescription = 2019;
inline constexpr int kAccountGrPath = 2020;     // "C/B/A": highest group first
inline constexpr int kAmount = 2022;            // signed, positive = debit
inline constexpr int kAmountCurrency = 2023;
inline constexpr int kAmountSection = 2024;     // sign reversed in sections 2 and 4
inline constexpr int kContraAccount = 2025;
inline constexpr int kCashFlowContraAccount = 2026;
inline constexpr int kCashFlowAmount = 2027;
inline constexpr int kVatCodeWithoutSign = 2028;
inline constexpr int kDebit = 2030;
inline constexpr int kCredit = 2031;
inline constexpr int kBalance = 2032;
inline constexpr int kDebitCurrency = 2033;
inline constexpr int kCreditCurrency = 2034;
inline constexpr int kBalanceCurrency = 2035;
inline constexpr int kPeriodYear = 2040;
// The four-month period 1 to 3 (months 1-4, 5-8, 9-12). Its XML name says
// "Quarter" for the readers of older exports; the values are thirds of a year.
inline constexpr int kPeriodFourMonths = 2041;
inline constexpr int kPeriodMonth = 2042;
inline constexpr int kInvoiceStatus = 2043;     // "open" or "paid"
inline constexpr int kInvoiceDueDate = 2044;
inline constexpr int kInvoiceDaysPastDue = 2045;
inline constexpr int kInvoiceLastReminder = 2046;
inline constexpr int kSegment1 = 2060;          // segments 1 to 10: 2060 to 2069
inline constexpr int kSegmentCount = 10;
// The range of the journal's own fields (2001 to 2069).
inline constexpr int kFirstJournalField = kGroup;
inline constexpr int kLastJournalField = kSegment1 + kSegmentCount - 1;
// A work field of the group totals: a group with detail rows gets bit 1.
inline constexpr int kTotalsFlag = 204;
}  // namespace field

// Values of the type fields.
namespace kind {
inline constexpr int kAccount = 1;
inline constexpr int kCostCenter1 = 2;
inline constexpr int kCostCenter23 = 4;
inline constexpr int kActual = 1;
inline constexpr int kBudget = 2;
inline constexpr int kOpening = 1;
inline constexpr int kMovement = 2;
}  // namespace kind

namespace view {
inline constexpr int kBase = 1;
inline constexpr int kComplete = 2;
inline constexpr int kCostCenters = 15;
inline constexpr int kGrouping = 300;
inline constexpr int kSegments = 301;
inline constexpr int kPeriod = 302;
}  // namespace view

// The unit kind number of the journal table.
inline constexpr int kJournalUnitKind = 97;

}  // namespace jrn
