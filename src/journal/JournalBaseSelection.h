#pragma once
// JournalBaseSelection: the rows of a journal (or of any row list) that pass
// a set of column filters and a period, optionally with each account's rows
// before the period gathered into a carry-forward row; and on the kept rows the sums,
// the sort, the group totals with running balances, the account
// descriptions and the summaries per invoice that the customer and supplier
// report and the payment reminders use. Show puts the rows into the
// journal's table 161.
//
// JournalSelectionCriteria: the filters (column id to a set of values), how
// they combine (allValues: every value of a filter must match, else one;
// allFilters: every filter must pass, else one), prefix matching, the
// carry-forward flag and the period. Column 2045 (days past due) matches a
// value when the row's number is at least the value's.
//
// Each account's rows before the period are carried forward into a row of
// its own (the rows of a selection of several accounts into one row per
// account, in the order of their codes, at the top): the summed amount
// (2022, 2023) with its debit and credit split (2030/2031, 2033/2034) as a
// posting has it, and the account's own fields (2003, 2013 to 2020), so
// that a report totalling by account finds it among the account's rows and
// the account's running balance starts from its carried amount.
// Rounding: sums of amounts use the file's amount decimals and rounding,
// sums of amounts in currency the base data's currency decimals.
// The rows kept from a journal share their values with its rows
// (Riga::ShareValues): a selection of a large journal copies none of their
// records; the rows read and write as whole copies would.
// Threads: a selection from a large source (65,536 rows or more) evaluates
// the filters and copies the rows kept on several threads, which only read
// the source; the copies are then taken, and the carry-forward summed, in
// the source's order on the caller's thread.

#include <memory>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "journal/JournalCodes.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/StatementFooting.h"

class BDTabDati;
class JournalBase;

struct JournalSelectionCriteria {
  // The value added to the column's set.
  void AddFilter(int column, const CStringW& value) { filters[column].insert(value); }

  bool allValues = false;
  bool allFilters = true;
  bool prefixMatch = false;
  bool carryForward = false;
  std::map<int, JournalCodeSet> filters;
  DatiSelezionaPeriodo period;
};

struct GroupingLevel {
  int columnId = 0;
  CStringW value;
};
// Adds a level when its column id is above 0.
void AddGroupingLevel(std::vector<GroupingLevel>& levels, int columnId, const CStringW& value);

// Selected rows as the footing check reads them (reportparams/
// StatementFooting), in the basic currency and then in the accounts'
// currencies: each total is the sum of its members, and each running
// balance the one before in its group (Gr) with the row's debit less
// credit, from zero at a group's first row and after each total. The test
// build asserts both after ComputeTotalsAndBalances.
std::vector<std::vector<FootingLine>> JournalFootingLines(const RigaList& rows);

// Fields of an invoice summary (a Riga used as a record).
namespace jrn::summary {
inline constexpr int kInvoice = 1;
inline constexpr int kAccount = 2;
inline constexpr int kFirstDate = 3;
inline constexpr int kAmountCurrency = 4;
inline constexpr int kAmount = 5;
inline constexpr int kCurrency = 6;
inline constexpr int kDaysPastDue = 7;
inline constexpr int kLastReminder = 8;
}  // namespace jrn::summary

class JournalBaseSelection {
 public:
  static constexpr char16_t kCarryForwardText[] = u"CarryForward";

  explicit JournalBaseSelection(JournalBase* journal);
  virtual ~JournalBaseSelection() = default;
  JournalBaseSelection(const JournalBaseSelection&) = delete;
  JournalBaseSelection& operator=(const JournalBaseSelection&) = delete;

  // The journal's table 161 with the selected rows; null without a journal.
  virtual BDTabDati* Show();

  void Select(const RigaList& source, RigaList& destination, const JournalSelectionCriteria& criteria,
              bool clearDestination) const;
  void SelectFromJournal(const JournalSelectionCriteria& criteria, bool clear);
  void SelectFrom(const RigaList& source, const JournalSelectionCriteria& criteria, bool clear);
  // Whether the row passes the criteria's filters (the period aside).
  static bool PassesFilters(const Riga& row, const JournalSelectionCriteria& criteria);

  std::unique_ptr<RigaList> CopyRows() const { return std::make_unique<RigaList>(m_rows); }
  // Sums of 2022 and 2023 over the rows; empty when zero.
  void SumAmounts(CStringW& amount, CStringW& amountCurrency) const;
  // Empty when no row has a value in the column.
  CStringW SumField(int column, bool baseCurrency) const;
  void SortRows(int firstColumn, int secondColumn);
  // Group totals of the amount columns (group rows carry 2001, members name
  // theirs in 2002), the rows in group order, then the running balances
  // 2032 and 2035; with totalsOnly only the group rows that have members stay.
  // A balance runs within a group: it starts from zero at each group row
  // (which shows its own debit less credit) and at a row whose group (2002)
  // is not that of the row before it that carried the balance.
  void ComputeTotalsAndBalances(bool totalsOnly);
  // Account (2013) to description (2015); a later row wins.
  JournalCodeMap<CStringW> GetAccountDescriptions() const;
  // Per account and invoice (JournalPairKey), the summary of its first date;
  // an empty account: every account.
  JournalCodeMap<Riga> GetInvoiceSummaries(const CStringW& account) const;
  // Group rows with an account get its description; with an invoice its
  // first date, currency, days past due and last reminder.
  void CompleteGroupRows();
  // One total row per group of the rows, on up to any number of levels:
  // each level a column (value = the level's title). An empty value of a
  // level's column becomes "void_" and the value the step before read (the
  // last step of the previous row for a row's first step). Keys put the
  // deepest level first ("_L2_<invoice>_L1_<account>"); every row names its
  // full key in 2002, each total row holds its key in 2001, "Total for "
  // with the title, value and the account's (2013) or group's (2018)
  // description in 1012, its parent's key in 2002 and its level values in
  // the levels' columns. Then the sums, the group order and the balances
  // (ComputeTotalsAndBalances) and CompleteGroupRows; with totalsOnly the
  // rows that are no totals of members are then removed, so that the
  // total rows keep the descriptions and invoice data of their members.
  void AddGroupTotals(bool totalsOnly, const std::vector<GroupingLevel>& levels);

  RigaList& GetRows() { return m_rows; }
  const RigaList& GetRows() const { return m_rows; }

 private:
  // Select over a source of rows (a table row list's or a journal's).
  template <class Source>
  void SelectRows(const Source& source, RigaList& destination, const JournalSelectionCriteria& criteria,
                  bool clearDestination) const;
  DecimalFormat AmountFormat() const;
  DecimalFormat CurrencyFormat() const;

  JournalBase* m_journal;
  RigaList m_rows;
};
