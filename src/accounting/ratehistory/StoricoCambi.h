#pragma once
// StoricoCambi: the exchange-rate history file kind (100.200). Its one table,
// ExchangeRates (105), holds dated series of rates; the undated rows are the
// current rates. The kind adds a menu with three commands: a new rate series
// (copies of the current rates under a date), and sorts by date or by
// currency. A history file in the program folder also serves as the
// program's currency list (CurrencyList.h).
//
// Errors: nothing throws. A history file without table 105 does not open
// (BindTables false). A new series refuses a date it cannot read with
// message 3024 and changes nothing.
// Threads: the user-interface thread only.

#include <memory>

#include "document/QulAction.h"

class DatiNuovaCartella;

class StoricoCambi : public QulAction {
 public:
  // The file's first table is 105 and its kind code 1100; no table yet.
  StoricoCambi(QulCartella* file, const TipoCartella& type);
  ~StoricoCambi() override;

  BDTabDati* GetRatesTable() const { return m_rates; }

  // --- Hooks ---
  bool Find(OWL::TEventInfo& info) override;
  // The rate table with one empty row, its views 1 and 12, added to the file.
  bool CreateTables() override;
  // Blanks at both ends of text typed into the rate table are dropped.
  void PrepareCellInput(int table, int column, CStringWBase& text) override;
  unsigned RefuseCellValue(int table, int column, const CStringWBase& value) override;
  // A history file shows no cell information: the pane is cleared.
  void OnCurrentCellChanged(int table, int row, int column) override;
  int GetMenuId(int n) override;
  int GetMenuTitleId(int n) override;
  // Finds table 105; false (the load fails) without it.
  bool BindTables() override;
  // A history saved before the Multiplier column took negative values loses
  // that column's minimum 0 (ContBase::TakeNegativeMultipliers).
  void UpgradeSettings() override;

  // --- Commands ---
  // Asks for a date and appends, after the rows, an empty row, a bold heading
  // row and a copy of every current rate under that date, as one undo step.
  // A date in the user's format or "yyyymmdd"; one that is not a date is
  // refused with message 3024. False when nothing was appended.
  bool CmdNewExchangeRateSeries();
  // The same with the date given (stored form or as typed).
  bool AppendRateSeries(const CStringW& typedDate);
  // Sorts the rows (one undo step) by Date, CurrencyReference, Currency.
  void CmdSortByDate();
  // Sorts the rows (one undo step) by CurrencyReference, Currency, Date.
  void CmdSortByCurrency();

 private:
  static const OWL::TResponseTable& Responses();
  void CmNewSeries();
  void SortRows(int key1, int key2, int key3);

  BDTabDati* m_rates = nullptr;  // owned by the file
};

// Registers the maker of the exchange-rate history with the kind factory.
void InstallRateHistoryKind();
