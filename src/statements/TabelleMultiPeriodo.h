#pragma once
// TabelleMultiPeriodo: the multi-period account tables. From a book's
// Accounts and Categories tables and a list of computed transaction rows
// (the rows of the journal of movements) it makes two result tables with one
// set of amount columns per period definition, difference columns between
// two sets, group totals and named views.
//
// The result tables 151 (accounts) and 152 (categories) are made in a
// document of the engine's own, never in the book: the book's statement
// tables of the same ids (the accounting report's) stay as they are while
// both exist. The engine reads the book and changes nothing in it.
//
// Computed transaction rows: 1010 date ("yyyymmdd"), 2004 data kind (1
// actual, 2 budget), 2005 operation kind (1 opening), 2006 key text (the
// file origin), 2059 + n the segment of level n; amount variant 0 takes the
// account from 2013 and the amount from 2022, variant 1 the cash-flow contra
// account from 2026 and the cash-flow amount from 2027.
//
// Column sets: a set gets as base column the next free one (the first is
// 15000, each set takes 30 ids); a period set has five columns (begin,
// debit, credit, end, total), a difference set four (end difference and its
// percentage, total difference and its percentage). Column names are the
// string's name, "_" and the set id; the second header is the set's period
// text; a set of data kind 2 puts "B. " before its headers.
//
// Errors: nothing throws. Run answers false when the book has neither
// Accounts nor Categories. An account code of a transaction row found in
// neither result table is reported (5658 "Account not found") with the code
// as item; the row is not counted. A group loop is reported by the group
// totaliser against its table.
// Threads: the user-interface thread.

#include <map>
#include <memory>
#include <vector>

#include "document/TableIds.h"
#include "foundation/CStringW.h"
#include "foundation/Decimal.h"
#include "foundation/RigaList.h"
#include "reportparams/DatiSelezionaPeriodo.h"

class BDTabDati;
class ContBase;
class QulCartella;

// One set of columns of the result tables.
struct DefinizioneSerie {
  static constexpr int kPeriodSet = 0;
  static constexpr int kDifferenceSet = 1;

  // Matched against column 2004 of the computed rows (1 actual, 2 budget).
  int dataKind = 1;
  // Given by TabelleMultiPeriodo::AddDefinition.
  int id = 0;
  CStringW text1;
  CStringW text2;
  CStringW text3;
  int setType = kPeriodSet;
  // 0: account 2013 and amount 2022; 1: account 2026 and amount 2027.
  int amountVariant = 0;
  DatiSelezionaPeriodo period;
  // 0: every segment; n: column 2059 + n must equal segment.
  int segmentLevel = 0;
  CStringW segment;
  // Column 2006 of a computed row must equal it.
  CStringW keyText;
  // Given by the run; 0 until then.
  int baseColumn = 0;
  int subPeriod = 0;
  // Second header of the set's columns.
  CStringW periodText;
  // A difference set: the ids of the two sets compared (first minus second).
  int firstSet = 0;
  int secondSet = 0;
};

// One entry of a view: the set (-1 every set) and which of its columns
// (offset from the set's base column, -1 all of them).
struct ColonnaVistaSerie {
  int kind = -1;
  int setId = -1;
  bool visible = true;
  CStringW text1;
  CStringW text2;
};

class TabelleMultiPeriodo {
 public:
  static constexpr int kAccountsTable = TableIds::kPeriodTable1;  // 151
  static constexpr int kCategoriesTable = TableIds::kPeriodTable2;  // 152
  static constexpr int kFirstBaseColumn = 15000;
  static constexpr int kColumnsPerSet = 30;
  // Columns of the computed transaction rows.
  static constexpr int kRowDate = 1010;
  static constexpr int kRowDataKind = 2004;
  static constexpr int kRowOperation = 2005;
  static constexpr int kRowKeyText = 2006;
  static constexpr int kRowAccount = 2013;
  static constexpr int kRowAmount = 2022;
  static constexpr int kRowCashFlowAccount = 2026;
  static constexpr int kRowCashFlowAmount = 2027;
  static constexpr int kRowSegmentBase = 2059;
  // Offsets of the columns of a period set.
  static constexpr int kBegin = 0;
  static constexpr int kDebit = 1;
  static constexpr int kCredit = 2;
  static constexpr int kEnd = 3;
  static constexpr int kTotal = 4;
  // Views with names of their own.
  static constexpr int kViewComplete = 2;
  static constexpr int kViewTotals = 201;
  static constexpr int kViewBalances = 202;
  static constexpr int kViewBudgetTotals = 203;
  static constexpr int kViewBudgetBalances = 204;

  explicit TabelleMultiPeriodo(ContBase& kind);
  ~TabelleMultiPeriodo();
  TabelleMultiPeriodo(const TabelleMultiPeriodo&) = delete;
  TabelleMultiPeriodo& operator=(const TabelleMultiPeriodo&) = delete;

  // Adds a copy with the id the count of definitions plus 1; answers the id.
  int AddDefinition(const DefinizioneSerie& definition);
  const DefinizioneSerie* FindDefinition(int id) const;
  // The computed transaction rows the period sets count (copied).
  void SetTransactionRows(const RigaList& rows) { m_rows.Assign(rows); }
  // The columns a view lists, after the table's own.
  void SetView(int viewId, const std::vector<ColonnaVistaSerie>& columns) { m_views[viewId] = columns; }

  // Makes the result tables (see above). False when the book has neither
  // Accounts nor Categories.
  bool Run();

  // The document holding the result tables, and the tables (null before a
  // run or without their source).
  QulCartella& GetResultDocument() { return *m_results; }
  BDTabDati* GetAccountsResult() const;
  BDTabDati* GetCategoriesResult() const;

 private:
  struct SumColumn {
    int column;
    int decimals;
    int rounding;
  };

  BDTabDati* MakeResultTable(const BDTabDati* source, int id, unsigned namesId, int displayGroup);
  void AddSetColumns(const DefinizioneSerie& definition, const unsigned* strings, int count, bool sums);
  void Accumulate(const DefinizioneSerie& definition);
  void FillDifference(const DefinizioneSerie& definition, BDTabDati& table);
  void AddViews(BDTabDati& table);
  CStringW AmountText(const Decimal& value) const;

  ContBase& m_kind;
  std::unique_ptr<QulCartella> m_results;
  std::map<int, DefinizioneSerie> m_definitions;
  RigaList m_rows;
  std::map<int, std::vector<SumColumn>> m_sumColumns;  // by result table id
  int m_nextBase = kFirstBaseColumn;
  std::map<int, std::vector<ColonnaVistaSerie>> m_views;
  int m_decimals = 2;
  int m_rounding = 0;
};
