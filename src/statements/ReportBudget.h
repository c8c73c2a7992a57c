#pragma once
// The budget report: the enhanced profit and loss statement by groups with a
// chosen list of period columns of the plan table (movement, budget and
// difference columns) in place of its fixed Balance, %, Budget and Prior
// columns. It is always styled by StyleBudget ("Roma").
//
// ReportBudgetOpzioni: the options of the enhanced statement and the budget
// columns (position 0, 1, ... -> column id of the plan table). The column
// map is not stored with the options' XML and starts empty.
//
// ReportBudget: the plan of ReportCE whose profit-and-loss sections are
// SezioneBudget ones, unless period or segment columns are asked.
//
// SezioneBudget: per budget column the plan table has, a column "amount"
// with the column's headers; the column's XML name (upper-cased) gives the
// extra class: "DIFFERENCE" -> "difference", else "MOVEMENT" -> "balance",
// else "BUDGET" -> "budget". Account and group rows show the column's
// values (sign toggled for inverted rows), other rows one empty cell per
// budget column the plan table has, so every row is as wide as the header.
// Empty rows of the plan add no blank row. Balance-sheet rows (display kind
// 2) are inverted.
// The section has none of the fixed value columns of the enhanced statement
// (Balance, %, Budget, Prior); which rows appear is decided, as for any
// report section, by the amount columns of the plan table, so an account
// with amounts shows even when no budget column is chosen.

#include <map>

#include "statements/ReportBilancioOpzioni2.h"
#include "statements/ReportCE.h"
#include "statements/SezioneContaDoppia.h"

class ReportBudgetOpzioni : public ReportBilancioOpzioni2 {
 public:
  using ReportBilancioOpzioni2::ReportBilancioOpzioni2;

  // Position -> column id of the plan table, shown in position order.
  std::map<int, int> columns;
};

class ReportBudget : public ReportCE {
 public:
  // The columns of the default choice, in order.
  static constexpr int kDefaultColumns[] = {15004, 15041, 15034, 15043, 15049, 15071};

  // Registers a new StyleBudget under the options' selected style id; the
  // options' style registry owns it and deletes the builder it replaces.
  ReportBudget(ContDoppia* kind, ReportBudgetOpzioni* options, int optionsField = kOptionsField);

  // Empties the options' columns; with fill the default columns go to
  // positions 0 to 5 and the answer is true, else false.
  bool SetDefaultColumns(bool fill);

 protected:
  // Income rows without period or segment columns make a SezioneBudget.
  SezioneReport* CreateIncomeSection(BDTabDati* table, ParametriReport* sectionParameters) override;

 private:
  ContDoppia* m_budgetKind;
  ReportBudgetOpzioni* m_budgetOptions;
};

class SezioneBudget : public SezioneContaDoppia {
 public:
  static constexpr int kFirstPeriodColumn = 15000;
  static constexpr int kColumnsPerBlock = 30;

  SezioneBudget(ContDoppia* kind, BDTabDati* table, ReportBudgetOpzioni* options,
                ParametriReport* parameters, ParametriReport* reportParameters);

  // Rows whose own or inherited options give display kind 2 (balance) are
  // inverted; else the section's and the row's invert options. A row with no
  // display kind given anywhere is not taken for a balance row.
  bool IsAmountInverted(int rowIndex) const override;
  void RenderTitle(Report::TableNode* table, const CStringW& text, int level) override;
  void RenderRow(Report::TableNode* table, const Riga& row, int rowIndex, bool inverted,
                 const std::vector<std::u16string>& classes) override;
  // Adds nothing.
  void RenderBlankRow(Report::TableNode* table) override;

  // The blocks of period columns up to the last column of the table:
  // (its id + 1 - 15000) / 30; 0 when the table has no column.
  virtual int CountPeriodBlocks() const;
  int GetPeriodBlocks() const { return m_periodBlocks; }

  // The extra class of a column by its XML name; empty for none.
  static std::u16string ColumnClass(const CStringW& xmlName);

 private:
  // A budget column the table has, as the title found it for the rows.
  struct ShownColumn {
    int id;
    std::u16string extraClass;
    std::u16string testName;
  };

  ReportBudgetOpzioni* m_budgetOptions;
  std::vector<ShownColumn> m_shownColumns;
  int m_periodBlocks = 0;
};
