#pragma once
// The sections of the enhanced statement by period or by segment. Their plan
// is a computed copy of the Accounts table with one group of columns per
// period or segment, named by the base column, "_" and the period number
// ("Balance_0" for a single chosen period, "Opening_1", "Balance_1" ... for
// a subdivision). Columns are searched by name in the table's current view,
// in its order.
//
// Every value column shows an amount cell (test node: the column's name) and
// a percentage cell (the name and "_PERC"):
// - SezioneBilancioPeriodo: "Balance_0" for a single period; with a
//   subdivision "Opening_1" and every "Balance_" column but "Balance_0";
// - SezioneBilancioSegmento: every "Balance_" column;
// - SezioneCEPeriodo: every "Movement_" column.
// A profit row is described "Profit and Loss" (text 3), since its sign may
// change from one period to the next.

#include <vector>

#include "statements/SezioneContaDoppia.h"

class Colonna;

class SezioneContaDoppiaPeriodo : public SezioneContaDoppia {
 public:
  using SezioneContaDoppia::SezioneContaDoppia;
  CStringW GetRowDescription(int rowIndex) override;
  // The first "Debit_0" or "Credit_0" column of the view decides; without
  // one, any "Debit_" or "Credit_" column of the table with an amount.
  bool HasMovement(const Riga& row) const override;
  // The first "Balance_0" column; 0 without one.
  int GetBalanceColumn() const override;
  std::vector<int> GetAmountColumns() const override;

  void RenderRow(Report::TableNode* table, const Riga& row, int rowIndex, bool inverted,
                 const std::vector<std::u16string>& classes) override;
  void RenderBlankRow(Report::TableNode* table) override;

  // The number of value columns of the section's form.
  int GetValueColumnCount() const { return static_cast<int>(GetValueColumns().size()); }
  // The value columns drawn: from the one at `first`, `count` of them (fewer
  // at the end), when the statement's columns continue on further pages
  // across; every one of them after ShowAllColumns (as made).
  void SetShownColumns(int first, int count) {
    m_shownFirst = first;
    m_shownCount = count;
  }
  void ShowAllColumns() { SetShownColumns(0, -1); }

 protected:
  // The columns of the table's current view, in order.
  const std::vector<Colonna>* ViewColumns() const;
  // The value columns of the section's form.
  virtual std::vector<const Colonna*> GetValueColumns() const = 0;
  // The layout: the class, the column nodes and the header row.
  void RenderLayout(Report::TableNode* table, const CStringW& text, int level,
                    const char16_t* layoutClass, bool openingFromHeader1);
  // The value columns drawn (SetShownColumns).
  std::vector<const Colonna*> GetShownColumns() const;

 private:
  int m_shownFirst = 0;
  int m_shownCount = -1;
};

class SezioneBilancioPeriodo : public SezioneContaDoppiaPeriodo {
 public:
  using SezioneContaDoppiaPeriodo::SezioneContaDoppiaPeriodo;
  bool IsAmountInverted(int rowIndex) const override;
  CStringW GetPercentOfBase(int rowIndex, int column) override;
  bool HundredWithoutBase(int rowIndex) const override;
  void RenderTitle(Report::TableNode* table, const CStringW& text, int level) override;

 protected:
  std::vector<const Colonna*> GetValueColumns() const override;
};

class SezioneBilancioSegmento : public SezioneBilancioPeriodo {
 public:
  using SezioneBilancioPeriodo::SezioneBilancioPeriodo;

 protected:
  std::vector<const Colonna*> GetValueColumns() const override;
};

class SezioneCEPeriodo : public SezioneContaDoppiaPeriodo {
 public:
  using SezioneContaDoppiaPeriodo::SezioneContaDoppiaPeriodo;
  bool IsAmountInverted(int rowIndex) const override;
  CStringW GetPercentOfBase(int rowIndex, int column) override;
  bool HundredWithoutBase(int rowIndex) const override;
  void RenderTitle(Report::TableNode* table, const CStringW& text, int level) override;

 protected:
  std::vector<const Colonna*> GetValueColumns() const override;
};
