#pragma once
// The columns of an accounting report made from the Accounts table (a cash
// book's Categories table has the same ones), as the test build's check of
// such a report reads them: the report's own amounts and the period
// columns it computed, each one a group totals.

#include <vector>

#include "accounting/AccountingIds.h"
#include "reportparams/StatementFooting.h"

inline AccountsReportColumns AccountsTableReportColumns(const std::vector<int>& computed) {
  namespace account = acc::account;
  AccountsReportColumns columns;
  columns.group = account::kGroup;
  columns.gr = account::kGr;
  columns.account = account::kAccount;
  columns.description = account::kDescription;
  columns.amounts = {account::kOpening, account::kDebit,  account::kCredit,
                     account::kBalance, account::kBudget, account::kPrior};
  columns.amounts.insert(columns.amounts.end(), computed.begin(), computed.end());
  columns.sums = columns.amounts;
  return columns;
}
