// The multi-period account tables on a small book, with the computed
// transaction rows of the real journal of movements: the period sets
// (opening, before, within and after the period), group totals, a difference
// set with its percentages, the budget headers, the views, an account the
// tables lack, and the book's own statement tables left as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/QulCartella.h"
#include "doubleentry/DoubleEntryIds.h"
#include "journal/JournalIds.h"
#include "journal/JournalTransactions.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "statements/TabelleMultiPeriodo.h"
#include "test_statement_book.h"

namespace {

using dbltest::Utf8;
using dbltest::W;
using MultiPeriod = TabelleMultiPeriodo;

DefinizioneSerie MultiPeriodSet(const char* begin, const char* end, const char* text, int dataKind = 1) {
  DefinizioneSerie set;
  set.dataKind = dataKind;
  set.keyText = W("C");
  set.period.specified = true;
  set.period.begin = W(begin);
  set.period.end = W(end);
  set.periodText = W(text);
  return set;
}

class MultiPeriodTablesTest : public stmtest::BookFixture, public ::testing::Test {
 protected:
  // The book with openings for cash and capital and two more months of
  // transactions; the journal's rows of openings and movements.
  ContDoppia& MakeMultiPeriodBook() {
    ContDoppia& kind = MakeBook();
    Accounts().GetAt(2)->SetField(dbl::account::kOpening, W("800.00"));   // 1000 Cash
    Accounts().GetAt(9)->SetField(dbl::account::kOpening, W("-800.00"));  // 2800 Capital
    AddTransaction("20260215", "1000", "3000", "700.00");
    AddTransaction("20260310", "4100", "1000", "400.00");
    AddTransaction("20260420", "1000", "3000", "50.00");  // after every period
    kind.RecheckAll();
    JournalTransactions journal(&kind);
    journal.GetParam().addOpeningAmounts = true;
    journal.GetParam().addTransactions = true;
    journal.Build();
    journalRows.Assign(journal.GetRows());
    return kind;
  }
  // The set's five (or four) columns of the row with that account or group.
  std::string SetCells(const BDTabDati& table, const char* code, int base, int count = 5) {
    const RigaList& rows = table.GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Riga& row = *rows.GetAt(i);
      if (Utf8(row.GetField(1011)) != code && Utf8(row.GetField(1010)) != code) continue;
      std::string cells;
      for (int c = 0; c < count; ++c) cells += (c ? "|" : "") + Utf8(row.GetField(base + c));
      return cells;
    }
    return "no row";
  }
  std::vector<std::string> ViewColumns(const BDTabDati& table, int viewId) {
    std::vector<std::string> out;
    const ColonnaList* view = table.GetViews().FindView(viewId);
    if (view == nullptr) return out;
    out.push_back(Utf8(view->GetName()));
    for (int i = 0; i < view->GetColumnCount(); ++i) {
      const Colonna& c = *view->GetColumnAt(i);
      if (c.IsVisible()) out.push_back(Utf8(c.GetName()));
    }
    return out;
  }

  RigaList journalRows;
};

TEST_F(MultiPeriodTablesTest, PeriodSetsCountOpeningsEarlierAndPeriodRowsWithGroupTotals) {
  ContDoppia& kind = MakeMultiPeriodBook();
  MultiPeriod engine(kind);
  EXPECT_EQ(engine.AddDefinition(MultiPeriodSet("20260101", "20260131", "January")), 1);
  EXPECT_EQ(engine.AddDefinition(MultiPeriodSet("20260201", "20260331", "February-March")), 2);
  DefinizioneSerie other = MultiPeriodSet("20260101", "20261231", "Previous file");
  other.keyText = W("P1");  // rows of another file only
  EXPECT_EQ(engine.AddDefinition(other), 3);
  engine.SetTransactionRows(journalRows);
  ASSERT_TRUE(engine.Run());

  BDTabDati* accounts = engine.GetAccountsResult();
  ASSERT_NE(accounts, nullptr);
  EXPECT_EQ(engine.GetCategoriesResult(), nullptr);  // a double-entry book has no Categories
  EXPECT_EQ(accounts->GetId(), 151);
  EXPECT_EQ(Utf8(accounts->GetXmlName()), "AccountsPeriods");
  EXPECT_EQ(accounts->GetDisplayGroup(), 98);
  EXPECT_EQ(accounts->GetSourceTableId(), 100);
  EXPECT_EQ(accounts->GetRowCount(), kind.GetAccounts()->GetRowCount());
  EXPECT_EQ(engine.FindDefinition(1)->baseColumn, 15000);
  EXPECT_EQ(engine.FindDefinition(2)->baseColumn, 15030);
  EXPECT_EQ(engine.FindDefinition(3)->baseColumn, 15060);

  // begin | debit | credit | end | total
  const struct {
    const char* code;
    int base;
    const char* cells;
  } cases[] = {
      {"1000", 15000, "800.00|10000.00|1500.00|9300.00|8500.00"},
      {"1000", 15030, "9300.00|700.00|400.00|9600.00|300.00"},  // January comes in as the begin
      {"2800", 15000, "-800.00||10000.00|-10800.00|-10000.00"},
      {"2800", 15030, "-10800.00|||-10800.00|"},
      {"1020", 15000, "|5000.00||5000.00|5000.00"},
      {"10", 15000, "800.00|15000.00|1500.00|14300.00|13500.00"},  // Cash and Bank
      {"1", 15000, "800.00|18000.00|1500.00|17300.00|16500.00"},   // and Receivables
      {"3000", 15030, "-8000.00||700.00|-8700.00|-700.00"},        // April's sale is after the period
      {"1000", 15060, "||||"},                                     // no row of the file "P1"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " at " + std::to_string(c.base));
    EXPECT_EQ(SetCells(*accounts, c.code, c.base), c.cells);
  }

  const Colonna* begin = accounts->GetColumns().FindColumn(15030);
  ASSERT_NE(begin, nullptr);
  EXPECT_EQ(Utf8(begin->GetName()), "PeriodBegin_2");
  EXPECT_EQ(Utf8(begin->GetHeader1()), "Begin period");
  EXPECT_EQ(Utf8(begin->GetHeader2()), "February-March");
  EXPECT_EQ(begin->GetWidth(), 280);
  EXPECT_EQ(begin->GetType(), TipoDato::kAmount);
  EXPECT_EQ(Utf8(accounts->GetColumns().FindColumn(15004)->GetName()), "PeriodTotal_1");
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(MultiPeriodTablesTest, DifferenceSetsComparePeriodsAndBudgetSetsAreMarked) {
  ContDoppia& kind = MakeMultiPeriodBook();
  MultiPeriod engine(kind);
  DefinizioneSerie difference;
  difference.setType = DefinizioneSerie::kDifferenceSet;
  difference.firstSet = 3;
  difference.secondSet = 2;
  difference.periodText = W("Feb-Mar to January");
  EXPECT_EQ(engine.AddDefinition(difference), 1);  // numbered before the sets it compares
  engine.AddDefinition(MultiPeriodSet("20260101", "20260131", "January"));
  engine.AddDefinition(MultiPeriodSet("20260201", "20260331", "February-March"));
  DefinizioneSerie missing = difference;
  missing.firstSet = 9;  // no such set: its columns stay empty
  engine.AddDefinition(missing);
  engine.AddDefinition(MultiPeriodSet("20260101", "20261231", "Budget", 2));
  engine.SetTransactionRows(journalRows);
  ASSERT_TRUE(engine.Run());
  BDTabDati& accounts = *engine.GetAccountsResult();
  // Period sets first (2, 3, 5), then the differences (1, 4).
  EXPECT_EQ(engine.FindDefinition(2)->baseColumn, 15000);
  EXPECT_EQ(engine.FindDefinition(3)->baseColumn, 15030);
  EXPECT_EQ(engine.FindDefinition(5)->baseColumn, 15060);
  EXPECT_EQ(engine.FindDefinition(1)->baseColumn, 15090);
  EXPECT_EQ(engine.FindDefinition(4)->baseColumn, 15120);

  // end difference | its % | total difference | its %
  EXPECT_EQ(SetCells(accounts, "1000", 15090, 4), "300.00|3.23|-8200.00|-96.47");
  // No total in February and March: the whole January total is the difference.
  EXPECT_EQ(SetCells(accounts, "2800", 15090, 4), "||10000.00|100.00");
  EXPECT_EQ(SetCells(accounts, "3000", 15090, 4), "-700.00|-8.75|7300.00|91.25");
  EXPECT_EQ(SetCells(accounts, "1020", 15090, 4), "||-5000.00|-100.00");
  EXPECT_EQ(SetCells(accounts, "1000", 15120, 4), "|||");
  EXPECT_EQ(SetCells(accounts, "1000", 15060), "||||");  // no budget rows in the journal

  const Colonna* percent = accounts.GetColumns().FindColumn(15091);
  ASSERT_NE(percent, nullptr);
  EXPECT_EQ(Utf8(percent->GetName()), "DifferenceEndPerc_1");
  EXPECT_EQ(Utf8(percent->GetHeader2()), "Feb-Mar to January");
  EXPECT_EQ(Utf8(accounts.GetColumns().FindColumn(15060)->GetHeader1()), "B. Begin period");
  EXPECT_EQ(Utf8(accounts.GetColumns().FindColumn(15000)->GetHeader1()), "Begin period");
}

TEST_F(MultiPeriodTablesTest, ViewsListTheTablesColumnsAndTheSetsAsked) {
  ContDoppia& kind = MakeMultiPeriodBook();
  MultiPeriod engine(kind);
  engine.AddDefinition(MultiPeriodSet("20260101", "20260131", "January"));
  engine.AddDefinition(MultiPeriodSet("20260201", "20260331", "February-March"));
  engine.SetView(MultiPeriod::kViewBalances, {{MultiPeriod::kEnd, -1, true, {}, {}}});
  engine.SetView(900, {{-1, 2, true, {}, {}}});
  engine.SetView(901, {{MultiPeriod::kTotal, 1, false, {}, {}}});
  engine.SetTransactionRows(journalRows);
  ASSERT_TRUE(engine.Run());
  BDTabDati& accounts = *engine.GetAccountsResult();
  EXPECT_EQ(ViewColumns(accounts, MultiPeriod::kViewBalances),
            (std::vector<std::string>{"Balances", "Group", "Account", "Description", "PeriodEnd_1", "PeriodEnd_2"}));
  EXPECT_EQ(ViewColumns(accounts, 900),
            (std::vector<std::string>{"View1", "Group", "Account", "Description", "PeriodBegin_2", "PeriodDebit_2",
                                      "PeriodCredit_2", "PeriodEnd_2", "PeriodTotal_2"}));
  // A hidden entry adds its column hidden.
  const ColonnaList* hidden = accounts.GetViews().FindView(901);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(Utf8(hidden->GetName()), "View2");
  ASSERT_NE(hidden->FindColumn(15004), nullptr);
  EXPECT_FALSE(hidden->FindColumn(15004)->IsVisible());
  EXPECT_EQ(hidden->FindColumn(15000), nullptr);
  // The table's own column list keeps every column of both sets.
  for (int column : {15000, 15001, 15002, 15003, 15004, 15030, 15034}) {
    EXPECT_NE(accounts.GetColumns().FindColumn(column), nullptr) << column;
  }
}

TEST_F(MultiPeriodTablesTest, AnAccountTheTablesLackIsReportedAndNotCounted) {
  ContDoppia& kind = MakeMultiPeriodBook();
  Riga unknown(*journalRows.GetAt(journalRows.GetCount() - 1));
  unknown.SetField(jrn::field::kAccount, W("9999"));
  journalRows.AppendRow(unknown, true);
  Riga noAccount(unknown);
  noAccount.SetField(jrn::field::kAccount, CStringW());
  journalRows.AppendRow(noAccount, true);
  MultiPeriod engine(kind);
  engine.AddDefinition(MultiPeriodSet("20260101", "20261231", "Year"));
  engine.SetTransactionRows(journalRows);
  ASSERT_TRUE(engine.Run());
  ASSERT_EQ(messages.Count(), 1u);  // the empty code is not reported
  EXPECT_EQ(messages.Text(0), "Account not found");
  EXPECT_EQ(SetCells(*engine.GetAccountsResult(), "1000", 15000), "800.00|10750.00|1900.00|9650.00|8850.00");
}

// A set with a segment level counts only the rows with that segment: here
// the journal's February sale on cash, given segment "X" of level 1.
TEST_F(MultiPeriodTablesTest, ASegmentSetCountsOnlyRowsOfItsSegment) {
  ContDoppia& kind = MakeMultiPeriodBook();
  int marked = 0;
  for (int32_t i = 0; i < journalRows.GetCount(); ++i) {
    Riga& row = *journalRows.GetAt(i);
    if (Utf8(row.GetField(1010)) == "20260215") {
      row.SetField(MultiPeriod::kRowSegmentBase + 1, W("X"));
      ++marked;
    }
  }
  ASSERT_EQ(marked, 2);  // the cash and the sales side
  MultiPeriod engine(kind);
  DefinizioneSerie segment = MultiPeriodSet("20260101", "20261231", "Segment X");
  segment.segmentLevel = 1;
  segment.segment = W("X");
  engine.AddDefinition(segment);
  engine.SetTransactionRows(journalRows);
  ASSERT_TRUE(engine.Run());
  EXPECT_EQ(SetCells(*engine.GetAccountsResult(), "1000", 15000), "|700.00||700.00|700.00");
  EXPECT_EQ(SetCells(*engine.GetAccountsResult(), "3000", 15000), "||700.00|-700.00|-700.00");
  EXPECT_EQ(SetCells(*engine.GetAccountsResult(), "1020", 15000), "||||");
}

TEST_F(MultiPeriodTablesTest, TheBooksOwnStatementTablesAreLeftAlone) {
  ContDoppia& kind = MakeMultiPeriodBook();
  ContiPerPeriodo_Parametri options;
  ASSERT_TRUE(kind.ComputeStatementTables(options));
  BDTabDati* own = file->GetTable(151);
  ASSERT_NE(own, nullptr);
  // The own table's rows and columns as text.
  const auto dump = [&] {
    std::string text = Utf8(own->GetXmlName());
    for (int i = 0; i < own->GetColumns().GetColumnCount(); ++i) {
      const Colonna& c = *own->GetColumns().GetColumnAt(i);
      text += "|" + std::to_string(c.GetColumnId()) + " " + Utf8(c.GetName()) + " " + Utf8(c.GetHeader2());
    }
    for (int32_t i = 0; i < own->GetRowCount(); ++i) {
      const Riga& row = *own->GetRows().GetAt(i);
      for (int column : {1011, 15000, 15001, 15003}) text += "|" + Utf8(row.GetField(column));
    }
    return text;
  };
  const std::string before = dump();

  MultiPeriod engine(kind);
  engine.AddDefinition(MultiPeriodSet("20260101", "20260131", "January"));
  engine.SetTransactionRows(journalRows);
  ASSERT_TRUE(engine.Run());
  EXPECT_NE(engine.GetAccountsResult(), own);
  EXPECT_EQ(file->GetTable(151), own);
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(engine.GetResultDocument().GetTable(151), engine.GetAccountsResult());
}

}  // namespace
