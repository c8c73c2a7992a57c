#pragma once
// Ids of the tables of a file: one name each. The file's own tables (the
// temporary table and the memorized texts) and the tables of the accounting
// kinds, which report parameters name as well; accounting/AccountingIds.h
// gives them as acc::table.

namespace TableIds {

inline constexpr int kAccounts = 100;
inline constexpr int kCategories = 101;
inline constexpr int kTransactions = 103;
inline constexpr int kExchangeRates = 105;
inline constexpr int kBudget = 106;
inline constexpr int kVatCodes = 110;
inline constexpr int kVatReport = 111;
inline constexpr int kAccountCard = 120;
inline constexpr int kTotals = 150;
inline constexpr int kTemporary = 1000;  // the selections table, not saved
inline constexpr int kMemorizedTexts = 1001;
// The group structure an accounting report is built on, while it is built.
inline constexpr int kReportStructure = 1002;
inline constexpr int kPeriodTable1 = 151;
inline constexpr int kPeriodTable2 = 152;
inline constexpr int kJournal = 160;
// The journal of movements (a book and its previous years flattened into
// one row per posting); never saved.
inline constexpr int kMovementsJournal = 161;

}  // namespace TableIds
