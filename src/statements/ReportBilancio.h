#pragma once
// ReportBilancio: the enhanced balance sheet by class of a double-entry
// file. The Accounts rows (with a period: their period columns computed for
// it) are copied, the signs of liabilities, revenue and off-balance-sheet
// liabilities turned, the classes totalled and the balance-sheet and
// profit-and-loss results worked out; then one table per printed class
// (assets, liabilities, expenses, revenue and the two off-balance-sheet
// classes) goes into the document with page header, footer and an
// optional cover page.
//
// Questions (Yes/No, captioned with the product name, through the user
// dialogs): results of the balance sheet and of the profit and loss
// statement that differ (9281, and 9282 for the previous year when shown),
// and a balance-sheet result that differs from the Totals table (9280,
// asked before and after the percentages). Any answer but Yes stops the
// build: Build answers false and adds no class table; once stopped, no
// further question is asked.
//
// Whatever the way out, the period columns of Accounts are reset before
// Build returns: a stopped build leaves no period values behind.
//
// Totals records (ContCampo keyed by column id): 1..9 the classes, 10 the
// balance-sheet total, 11 the result on the liabilities side, 12 the result
// on the assets side, 13 the balance-sheet result, 14 the profit-and-loss
// result. Column 1070 holds percentage texts.
// Rounding: the file's amount decimals and rounding; percentages one
// decimal.

#include <array>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/RigaList.h"
#include "reportparams/StatementFooting.h"

class ContDoppia;
class MarginiStampa;
class ReportBilancioOpzioni;

namespace Report {
class CssStyleSheet;
class DocumentNode;
class TableNode;
class TableRowNode;
}  // namespace Report

class ReportBilancio {
 public:
  static constexpr int kPercentColumn = 1070;
  static constexpr int kBalanceTotal = 10;
  static constexpr int kResultLiabilities = 11;
  static constexpr int kResultAssets = 12;
  static constexpr int kResultBalance = 13;
  static constexpr int kResultIncome = 14;

  ReportBilancio(ContDoppia* kind, ReportBilancioOpzioni* options);
  ~ReportBilancio();

  // False when the user stopped at a question (the document then has no
  // class table).
  bool Build(Report::DocumentNode* document, Report::CssStyleSheet* sheet,
             const MarginiStampa& margins);

  const ContCampo& GetTotals(int record) const { return m_totals[record]; }
  bool IsCancelled() const { return m_cancelled; }

 private:
  bool BuildWithPeriodColumns(Report::DocumentNode* document, Report::CssStyleSheet* sheet,
                              const MarginiStampa& margins);
  void ApplyStyle(Report::CssStyleSheet* sheet, const MarginiStampa& margins);
  void AddPageHeader(Report::DocumentNode* document);
  void AddPageFooter(Report::DocumentNode* document);
  void AddCoverPage(Report::DocumentNode* document);
  void InvertSignsAndTotal();
  void ComputeResults();
  void CheckTotalsTable();
  void ComputePercentages();
  void AddClassTables(Report::DocumentNode* document);
  void AddClassTable(Report::DocumentNode* document, int rowClass);
  void AddAccountRow(Report::TableNode* table, const Riga& row, int rowClass);
  void AddResultRow(Report::TableNode* table, const ContCampo& record, const CStringW& title);
  void AddTotalRow(Report::TableNode* table, int rowClass);
  // The percentage, when the row prints one, is of the total of class
  // percentOf (0: none).
  void AddFootingLine(const std::u16string& node, int level, const CStringW& amount, const CStringW& prior,
                      const CStringW* percentage = nullptr, int percentOf = 0);
  void AddAmountCell(Report::TableRowNode* row, const CStringW& amount, const char16_t* extra);
  void AddPercentCell(Report::TableRowNode* row, const CStringW& percentage);
  // Yes/No with the product name; any other answer stops the build.
  void Ask(unsigned textId);

  // Balance without a period; with one PeriodTotal (classes 3 and 4) or
  // PeriodEnd.
  int AmountColumn(int rowClass) const;
  int CurrencyColumn(int rowClass) const;
  bool HasPeriod() const;
  bool ShowsPrevious() const;
  CStringW Text(int key) const;
  CStringW ResultTitle(const ContCampo& record, bool liabilities) const;
  CStringW PeriodSuffix() const;

  ContDoppia* m_kind;
  ReportBilancioOpzioni* m_options;
  RigaList m_rows;
  // The rows of the class table being built, for the check of its footing.
  std::vector<FootingLine> m_footing;
  std::array<ContCampo, 15> m_totals;
  bool m_cancelled = false;
};
