#pragma once
// The footing of a statement's tables, read from its report tree before
// layout: every total row (a "group" row with "has-childs", its members
// above it) must print the sum of the rows one level deeper that are printed
// above it, back to the previous row of its level or higher. Each amount
// column is checked: the cells of class "amount", taken in order, by the
// number each carries for spreadsheets ("x:num"; a "zero" cell counts 0). A
// column where a cell holds no such number is not checked.
//
// Rows whose test node is in `skipped` (the profit rows, which add up the
// results of several tables, and totals the statement names as leaving rows
// out) are not checked as totals, nor counted as the lines of another.
//
// The test build asserts the footing of every statement built
// (AssertFootsInTestBuild stops the program naming the total, the column,
// the printed amount and the sum of its lines).
//
// The percentages too: a cell of class "percentage" is the share of the
// amount cell just before it in its row, of the amount in the same column
// of the row the statement names as its base (PercentBases, by test node):
// the line's amount times 100 over the base's, rounded to the decimals it
// prints (commercially, as the statements print), "****" from 1000 on, and
// nothing (an empty or zero cell) where the base prints 0 or the share
// rounds to 0. A row whose base is not printed in the same table prints no
// percentage; a row the statement names no base for is not checked. A row the statement marks (hundredWithoutBase) may print 100
// with the sign of its own amount where its base prints 0: the result rows
// of the statements by groups name their share so.
//
// The statements whose tree carries no marks for the check (the balance
// sheet and profit and loss by class, the cash statement) and those printed
// from a table of rows (the account card, the VAT report, the journal's
// group totals) hand it their rows as FootingLine records, made from the
// same rows the printout shows, before layout: the same rule of totals
// holds, and a column of running balances (the card's, the VAT report's)
// is checked too.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Decimal.h"

class RigaList;

namespace Report {
class INode;
}

struct FootingFinding {
  std::u16string total;  // the total row's test node (of a percentage: the line's)
  // The amount column, from 0; -1 for an account that is not in exactly
  // one line (printed: how often it is a line, lines: how often named).
  int column = 0;
  std::u16string printed;
  std::u16string lines;  // the sum of the lines above it (of a percentage: the share computed)
  // Of a percentage: the base row's test node; empty for a total.
  std::u16string base;
};

// The row a row's percentages are of, by the row's test node.
struct PercentBase {
  std::u16string node;
  bool hundredWithoutBase = false;
};
using PercentBases = std::map<std::u16string, PercentBase>;

std::vector<FootingFinding> CheckStatementFooting(const Report::INode& document,
                                                  const std::set<std::u16string>& skipped,
                                                  const PercentBases& bases = {});
void AssertFootsInTestBuild(const Report::INode& document, const std::set<std::u16string>& skipped,
                            const PercentBases& bases = {});

// One printed row of a statement built from a table. A level of 0 is a
// title, blank or heading row: it is no line and ends no run of lines. An
// amount column holds nothing where the row prints no figure that adds up
// (a total row's running balance); an empty amount cell prints 0.
struct FootingLine {
  std::u16string node;
  int level = 0;
  bool total = false;
  // How the row adds into its total: -1 where the total counts it with
  // its sign turned.
  int sign = 1;
  std::vector<std::optional<Decimal>> amounts;
  // Per amount column, the decimals the row prints (-1 or none: not
  // known). A total that prints fewer decimals than one of its lines (an
  // amount typed with more decimals than the file's) rounds the sum: that
  // column is not checked.
  std::vector<int> decimals;
  // The running balance the row prints, with its role in the carried
  // balance: a start row (an opening or carry-forward row) takes its own,
  // a movement row the one before plus its debit less its credit, an end
  // row (the totals row) the one before; a restart row (a total of the
  // VAT report) prints its own debit less credit, and the balance of the
  // rows after it starts from zero again; a first movement row (the first
  // of its group where the balance runs within a group) the row's own
  // debit less credit, and the balance runs on from it.
  // A debit, credit or balance that is no plain amount (nothing) leaves
  // the balance unknown until the next start, restart or first movement
  // row; a balance is compared at the decimals it prints.
  enum class Carried { kNone, kStart, kMovement, kEnd, kRestart, kFirstMovement };
  Carried carried = Carried::kNone;
  std::optional<Decimal> debit;
  std::optional<Decimal> credit;
  std::optional<Decimal> balance;
  int balanceDecimals = -1;  // the decimals the balance prints; -1 all of them
  int balanceColumn = 0;  // the balance's column among the row's amounts, for the finding
  // Per amount column, the percentage the row prints beside it, as printed
  // (nothing: no percentage cell there; an empty text: an empty cell), and
  // the line it is a share of.
  std::vector<std::optional<std::u16string>> percentages;
  PercentBase percentOf;
};

// The rows of a table whose total rows carry a group code of their own and
// whose rows name in their Gr the group they add into (the VAT report, the
// journal's totals), as printed: a group's level is 1 when it adds into no
// group, else one more than its group's; a row's one more than its group's.
// A line with a debit or a credit carries the running balance (an empty
// balance printing 0); a total row's is its own debit less credit, and the
// balance starts again after it. Rows are named by their place in the
// table (from 1) and their description.
struct GroupedTableColumns {
  std::u16string statement;  // names the rows in the findings
  int group = 0;
  int gr = 0;
  bool signedGr = false;  // a leading minus in the Gr turns the member's sign
  int description = 0;
  std::vector<int> sums;
  // The running balance, when the table prints one (0: none).
  int debit = 0;
  int credit = 0;
  int balance = 0;
  // The balance runs within a group (the journal's): every row with a
  // debit or a credit carries it, those in no group too, and a row whose
  // Gr is not that of the row before it that carried the balance starts
  // again from zero. Otherwise (the VAT report's) only the rows of a group
  // carry it, from one to the next.
  bool balanceWithinGroup = false;
  // The debit and credit whose presence makes a row carry the balance
  // (those of another currency than the balance's); 0: debit and credit.
  int stepDebit = 0;
  int stepCredit = 0;
};

// The amount a cell prints for the check: 0 for an empty cell, the value of
// a plain amount ("-", digits, "." and digits), nothing for any other text.
std::optional<Decimal> FootingAmount(std::u16string_view text);
// The decimals a plain amount's text shows.
int FootingDecimals(std::u16string_view text);

std::vector<FootingLine> FootingLinesOfGroupedTable(const RigaList& rows, const GroupedTableColumns& columns);

// The totals of the lines (as CheckStatementFooting reads the tree's rows),
// and the carried balances of the lines that print one.
std::vector<FootingFinding> CheckFootingLines(const std::vector<FootingLine>& lines,
                                              const std::set<std::u16string>& skipped);
void AssertLinesFootInTestBuild(const std::vector<FootingLine>& lines, const std::set<std::u16string>& skipped);

// The accounting report made from a table of accounts and its own groups
// (its rows as printed) against the rows it was made from: every account
// of those rows with an amount (a text in one of the amount columns) is
// in exactly one printed line, or named once under the lines, never both:
// its own row, whose Gr is empty or names a printed group; or, its row
// not printed, the nearest printed group its chain of Gr reaches; or a
// row with nothing but a description that begins with its code and a
// space (the report's line naming it). And every printed group whose
// members with an amount are all printed is, in each sum column, the sum
// of the printed rows whose Gr names it. The test build asserts both for
// every such report made (AssertAccountsReportInTestBuild stops the
// program naming the account and how often it is printed and named, or the
// group, the column, its amount and the sum of its lines).
struct AccountsReportColumns {
  int group = 0;
  int gr = 0;
  int account = 0;
  int description = 0;
  std::vector<int> amounts;  // the texts that make an account one with an amount
  std::vector<int> sums;     // the columns each group totals
};
std::vector<FootingFinding> CheckAccountsReport(const RigaList& printed, const RigaList& book,
                                                const AccountsReportColumns& columns);
void AssertAccountsReportInTestBuild(const RigaList& printed, const RigaList& book,
                                     const AccountsReportColumns& columns);

// A finished account card as printed: the totals row's debit and credit
// are the sums of the rows above it, and each row's balance is the one
// before with its own debit less credit (an opening or carry-forward row
// starts it), the totals row's the last one; for each set of columns (the
// basic currency, the account's, the second one). The card's special rows
// have attribute 3 set to 2 and name their kind in kindColumn ("Totals").
struct CardColumns {
  int debit;
  int credit;  // 0 where the debit column holds signed movements
  int balance;
};
void AssertCardFootsInTestBuild(const std::u16string& account, const RigaList& rows,
                                const std::vector<CardColumns>& columns, int kindColumn);

// The columns of a statement by periods, as computed before layout: each
// column's first and last day ("yyyymmdd") and the dates of the movements
// it counts. The columns lie within the statement's period (an empty
// bound of the period: no limit there), the first begins with the period
// (when it has a begin), each next one the day after the one before ends,
// and every movement a column counts is dated within it and within the
// period; the total column,
// when there is one, covers the first column's first day to the last one's
// last day. Each finding is a sentence naming the column (from 1, 0 the
// total), its dates and what is wrong.
struct FootingPeriodColumn {
  std::u16string begin;
  std::u16string end;
  std::vector<std::u16string_view> movementDates;
};
std::vector<std::string> CheckPeriodColumns(std::u16string_view periodBegin, std::u16string_view periodEnd,
                                            const std::vector<FootingPeriodColumn>& columns,
                                            const FootingPeriodColumn* total);
void AssertPeriodColumnsInTestBuild(std::u16string_view periodBegin, std::u16string_view periodEnd,
                                    const std::vector<FootingPeriodColumn>& columns,
                                    const FootingPeriodColumn* total);

// While one exists, AssertFootsInTestBuild lets a statement that does not
// foot pass: for tests that build one from hand-made figures on purpose.
class ScopedFootingFaultExpected {
 public:
  ScopedFootingFaultExpected();
  ~ScopedFootingFaultExpected();
  ScopedFootingFaultExpected(const ScopedFootingFaultExpected&) = delete;
  ScopedFootingFaultExpected& operator=(const ScopedFootingFaultExpected&) = delete;
};
