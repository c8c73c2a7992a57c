#pragma once
// ReportSempliceCassa: the enhanced statement of a cash book or
// income-and-expense file. It collects the printed lines into a row list of
// its own: the accounts (start and end of the year, or of the selected
// period) and the categories (income, expenses, budget, previous year),
// each part with a total and a result row, and the difference between the
// two results; then it computes totals, results and percentages on that
// list and writes the document tree and the style rules.
//
// Question (Yes/No, captioned with the product name, through the user
// dialogs): when the two results differ and some transaction has a
// category, 7100 asks whether to go on; No sets the cancelled flag and the
// build adds nothing to the document.
//
// Whatever the way out, the period columns of Accounts and Categories are
// reset before BuildDocument returns: a build leaves no period values
// behind.
//
// Line fields: 1 section (1 accounts, 2 categories), 2 kind (1 header, 2
// account or category, 3 total, 4 result, 5 difference), 3 the code of a
// total, result or difference line, 4 the total the line adds into, 5 the
// code, 6 the description, 7 and 9 the amounts, 8 and 10 their
// percentages, 11 budget, 12 previous year. Amounts are decimal texts with
// the file's decimals and rounding, empty for zero.

#include "foundation/CStringW.h"
#include "foundation/RigaList.h"

class ContCassa;
class MarginiStampa;
class ReportSempliceOpzioni2;

namespace Report {
class CssStyleSheet;
class DocumentNode;
class TableNode;
class TableRowNode;
}  // namespace Report

class ReportSempliceCassa {
 public:
  // Line fields.
  static constexpr int kSection = 1;
  static constexpr int kKind = 2;
  static constexpr int kCode = 3;
  static constexpr int kTotalOf = 4;
  static constexpr int kAccount = 5;
  static constexpr int kDescription = 6;
  static constexpr int kAmount1 = 7;
  static constexpr int kPercent1 = 8;
  static constexpr int kAmount2 = 9;
  static constexpr int kPercent2 = 10;
  static constexpr int kBudget = 11;
  static constexpr int kPrevious = 12;
  // Line kinds.
  static constexpr int kLineHeader = 1;
  static constexpr int kLineAccount = 2;
  static constexpr int kLineTotal = 3;
  static constexpr int kLineResult = 4;
  static constexpr int kLineDifference = 5;

  ReportSempliceCassa(ContCassa* kind, ReportSempliceOpzioni2* options);
  ~ReportSempliceCassa();
  ReportSempliceCassa(const ReportSempliceCassa&) = delete;
  ReportSempliceCassa& operator=(const ReportSempliceCassa&) = delete;

  // True when the document was built; false when the user refused to go on
  // (IsCancelled) or nothing could be read.
  bool BuildDocument(Report::DocumentNode* document, Report::CssStyleSheet* sheet,
                     const MarginiStampa& margins);
  // With the options' margins.
  bool BuildDocument(Report::DocumentNode* document, Report::CssStyleSheet* sheet);

  bool IsCancelled() const { return m_cancelled; }
  const RigaList& GetLines() const { return m_rows; }
  const CStringW& GetDifference() const { return m_difference; }
  const CStringW& GetAccountsResult() const { return m_accountsResult; }
  const CStringW& GetCategoriesResult() const { return m_categoriesResult; }

 private:
  bool BuildWithPeriodColumns(Report::DocumentNode* document, Report::CssStyleSheet* sheet,
                              const MarginiStampa& margins);
  void AddAccountLines();
  void AddCategoryLines();
  bool ComputeTotals();
  void ComputePercentages();
  void ApplyStyle(Report::CssStyleSheet* sheet, const MarginiStampa& margins);
  void AddPageHeader(Report::DocumentNode* document);
  void AddPageFooter(Report::DocumentNode* document);
  void AddCoverPage(Report::DocumentNode* document);
  void AddSectionTable(Report::DocumentNode* document, int section);
  void AddLineCells(Report::TableRowNode* row, const Riga& line, bool body) const;
  // The line of the code (field 3), or null.
  Riga* FindLine(const char16_t* code);
  bool HasPeriod() const;
  bool AnyTransactionWithCategory() const;

  ContCassa* m_kind;
  RigaList m_rows;
  CStringW m_difference;
  CStringW m_accountsTotal1;
  CStringW m_accountsTotal2;
  CStringW m_incomeTotal;
  CStringW m_expensesTotal;
  CStringW m_accountsResult;
  CStringW m_categoriesResult;
  CStringW m_previousTotal;
  CStringW m_budgetTotal;
  bool m_cancelled = false;
  ReportSempliceOpzioni2* m_options;
};
