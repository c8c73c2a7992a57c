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

#include <set>
#include <string>
#include <vector>

namespace Report {
class INode;
}

struct FootingFinding {
  std::u16string total;  // the total row's test node
  int column = 0;        // the amount column, from 0
  std::u16string printed;
  std::u16string lines;  // the sum of the lines above it
};

std::vector<FootingFinding> CheckStatementFooting(const Report::INode& document,
                                                  const std::set<std::u16string>& skipped);
void AssertFootsInTestBuild(const Report::INode& document, const std::set<std::u16string>& skipped);

// While one exists, AssertFootsInTestBuild lets a statement that does not
// foot pass: for tests that build one from hand-made figures on purpose.
class ScopedFootingFaultExpected {
 public:
  ScopedFootingFaultExpected();
  ~ScopedFootingFaultExpected();
  ScopedFootingFaultExpected(const ScopedFootingFaultExpected&) = delete;
  ScopedFootingFaultExpected& operator=(const ScopedFootingFaultExpected&) = delete;
};
