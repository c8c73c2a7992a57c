#pragma once
// The sections of the enhanced statement of a double-entry file: one table of
// the document each, a block of rows of the chart of accounts.
//
// SezioneContaDoppia: what the balance-sheet and profit-and-loss sections
// share: descriptions of the profit rows ("Profit" or "Loss" by the sign of
// the stored balance), movements from Debit and Credit, the zero-total row
// shown by its own "L" option or when it has values, the percentage bases of
// revenue sections in a plan without expenses, the account number and
// description cells and the amount in the account's currency.
//
// SezioneBilancio (assets, liabilities): Balance, %, Prior; the profit row of
// the balance sheet is never inverted. Classes "layout-bil" and the column
// classes "accountnr", "description", "amount balance", "percentage",
// "amount previous".
// SezioneCE (expenses, revenue): Balance, %, Budget, Prior; the profit row of
// the profit and loss statement is always inverted. Class "layout-ce".
//
// Test nodes: a row "account_<account>" or "group_<group>", its cells
// "descr", "saldo", "perc", "budget", "prec" and the currency block
// "divisa"; the header row's section "header".
//
// Amounts are the table's stored texts ("." decimal point, no thousands);
// the locale separators are put in only when a cell is made.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CStringW.h"
#include "reportparams/SezioneReport.h"
#include "reportparams/StatementFooting.h"

class ContDoppia;
class ReportBilancioOpzioni2;

class SezioneContaDoppia : public SezioneReport {
 public:
  // Profit kinds of a row (computed by the report).
  static constexpr int kProfitOfBalance = 1;
  static constexpr int kProfitOfIncome = 2;
  static constexpr int kZeroTotal = 3;

  static constexpr int kSectionColumn = 4;
  static constexpr int kBalanceColumn = 1025;
  static constexpr int kDebitColumn = 1026;
  static constexpr int kCreditColumn = 1027;
  static constexpr int kBudgetColumn = 1035;
  static constexpr int kPriorColumn = 1037;
  static constexpr int kBalanceCurrencyColumn = 1052;
  static constexpr int kPeriodEndCurrencyColumn = 1238;

  SezioneContaDoppia(ContDoppia* kind, BDTabDati* table, ReportBilancioOpzioni2* options,
                     ParametriReport* parameters, ParametriReport* reportParameters);

  CStringW GetRowDescription(int rowIndex) override;
  bool HasMovement(const Riga& row) const override;
  bool IsRowVisible(const Riga& row, int rowIndex) override;
  CStringW GetZeroText() const override;

  virtual int GetBalanceColumn() const;
  // The currency balance at the period end with a period, else BalanceCurrency.
  virtual int GetCurrencyBalanceColumn() const;
  virtual CStringW GetBalanceText(const Riga& row) const;
  virtual CStringW GetCurrencyBalanceText(const Riga& row) const;
  // Set on revenue sections of a plan without expenses; the percentage
  // bases are prepared again.
  virtual void SetRevenueFlag(bool on);
  bool GetRevenueFlag() const { return m_revenueFlag; }
  // The row's test node, its number cell, its description cell and the
  // amount in the account's currency.
  virtual void AddCodeCells(Report::TableRowNode* rowNode, const Riga& row, int rowIndex);

  // The profit kind of the row's options; 0 for none.
  int GetProfitKind(int rowIndex) const;
  // For the check of the printed percentages: the row each account and
  // group row's percentages are of, by the rows' test nodes.
  void CollectPercentBases(PercentBases& bases);
  // Rows the statement leaves out of its lines whatever the options say
  // (an account whose Gr names a group the chart does not have): never
  // visible; the statement names them under its tables.
  void SetRowsLeftOut(std::set<int> rows) { m_rowsLeftOut = std::move(rows); }

 protected:
  void PresetPercentBases() override;
  // The sign rules and the percentage fallback of the two forms.
  bool IsAmountInvertedBalance(int rowIndex) const;
  bool IsAmountInvertedIncome(int rowIndex) const;
  CStringW GetPercentageBalance(int rowIndex, int column);
  CStringW GetPercentageIncome(int rowIndex, int column);
  // The row prints 100 by its sign where its base row is empty (a result
  // row of the form's kind, in a section whose sign rule asks for it).
  virtual bool HundredWithoutBase(int rowIndex) const;
  bool HundredWithoutBaseBalance(int rowIndex) const;
  bool HundredWithoutBaseIncome(int rowIndex) const;
  // The text, its sign inverted when asked.
  static CStringW Signed(CStringW text, bool inverted);
  // The class names separated by blanks.
  static std::u16string JoinClasses(const std::vector<std::u16string>& classes);
  // An amount cell with the extra class and the test node.
  void AddAmount(Report::TableRowNode* rowNode, const CStringW& amount, const char16_t* extraClass,
                 const char16_t* testNode);
  void AddPercentage(Report::TableRowNode* rowNode, const CStringW& percentage,
                     const std::u16string& testNode);
  // A row of the fixed columns: Balance, %, Budget (with the budget
  // column), Prior; empty cells for a row without account or group.
  void RenderFixedRow(Report::TableNode* table, const Riga& row, int rowIndex,
                      const std::vector<std::u16string>& classes, bool withBudget);
  void RenderFixedBlankRow(Report::TableNode* table, bool withBudget);
  void AddEmptyValueCells(Report::TableRowNode* rowNode, bool withBudget);
  // The header row: the title over the number and description columns, a
  // bookmark of the level unless the title is blank.
  Report::TableRowNode* AddHeaderTitle(Report::TableNode* table, const CStringW& title,
                                       int level);

  ContDoppia* m_kind;
  ReportBilancioOpzioni2* m_options;
  bool m_revenueFlag = false;
  std::set<int> m_rowsLeftOut;
};

class SezioneBilancio : public SezioneContaDoppia {
 public:
  using SezioneContaDoppia::SezioneContaDoppia;
  bool IsAmountInverted(int rowIndex) const override;
  // Balance, and Prior with the previous year.
  std::vector<int> GetAmountColumns() const override;
  CStringW GetPercentOfBase(int rowIndex, int column) override;
  bool HundredWithoutBase(int rowIndex) const override;
  void RenderTitle(Report::TableNode* table, const CStringW& text, int level) override;
  void RenderRow(Report::TableNode* table, const Riga& row, int rowIndex, bool inverted,
                 const std::vector<std::u16string>& classes) override;
  void RenderBlankRow(Report::TableNode* table) override;
};

class SezioneCE : public SezioneContaDoppia {
 public:
  using SezioneContaDoppia::SezioneContaDoppia;
  bool IsAmountInverted(int rowIndex) const override;
  // Balance, Budget with the budget, Prior with the previous year.
  std::vector<int> GetAmountColumns() const override;
  CStringW GetPercentOfBase(int rowIndex, int column) override;
  bool HundredWithoutBase(int rowIndex) const override;
  void RenderTitle(Report::TableNode* table, const CStringW& text, int level) override;
  void RenderRow(Report::TableNode* table, const Riga& row, int rowIndex, bool inverted,
                 const std::vector<std::u16string>& classes) override;
  void RenderBlankRow(Report::TableNode* table) override;
};
