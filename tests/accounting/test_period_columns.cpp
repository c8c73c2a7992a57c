// Period columns of Accounts and Categories: the balance at the start of a
// period, its movements, the balance at its end, the titles, the reset and
// the copies of the columns for the period tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "test_row_fixture.h"
#include "../common/TestText.h"

using namespace acctest;
using namespace acc::account;

namespace {

using testtext::Text;

// The five period columns, appended to every view of the table and to a
// view 15.
void AddPeriodColumns(BDTabDati* table) {
  ColonnaList columns;
  // The order has to match the consecutive ids from kPeriodBegin to kPeriodTotal, because the loop
  // derives each id from the position in this list.
  const char16_t* names[] = {u"PeriodBegin", u"PeriodDebit", u"PeriodCredit", u"PeriodEnd",
                             u"PeriodTotal"};
  for (int i = 0; i < 5; ++i) {
    Colonna column(CStringW(names[i]), kPeriodBegin + i, TipoDato(TipoDato::kAmount), 200);
    // A marker that the tests look for later: a reset must leave it in place, and a copied column
    // must carry it along.
    column.SetCustomAttribute(ContBase::kAttrPeriodExtra, CStringW(u"x"));
    columns.AddColumn(column);
  }
  table->GetViews().AppendColumnsFrom(columns);
  // Copied only after the append, because Header2 and Attribute look for the period columns in
  // view 15.
  ColonnaList view15(table->GetColumns());
  view15.SetViewId(15);
  table->GetViews().SetView(view15);
}

// Expected titles go through the same date formatting as the text they are compared with, so the
// tests do not depend on how a locale writes a date.
CStringW LongDate(const char* date) {
  CStringW text = W(date);
  text.FormatDateLocaleLongYear();
  return text;
}

class PeriodColumnsTest : public AccountingFileTest {
 protected:
  void SetUp() override {
    Make(TipoCartella(130, 100, 100));  // cash book without VAT
    Counters().realPeriodReset = true;
    AddPeriodColumns(kind->GetAccounts());
    AddPeriodColumns(kind->GetCategories());
  }
  // The accumulate hook may still hold a lambda that captured local variables of the test body by
  // reference. Those are gone once the body ends, so the hook must not stay installed.
  void TearDown() override { Counters() = KindCounters(); }

  std::string Cell(BDTabDati* table, int row, int column) {
    return Text(table->GetRows().GetAt(row)->GetField(column));
  }
  // The view and the column must both exist, as the lookups are used without a check. Tests pass
  // view 1 to see that a title also reaches a view other than 15.
  std::string Header2(BDTabDati* table, int column, int viewId = 15) {
    return Text(table->GetViews().FindView(viewId)->FindColumn(column)->GetHeader2());
  }
  std::string Attribute(BDTabDati* table, int column, int attribute) {
    return Text(table->GetViews().FindView(15)->FindColumn(column)->GetCustomAttribute(attribute));
  }
};

}  // namespace

TEST_F(PeriodColumnsTest, OpeningPlusMovementsGiveTheEndBalance) {
  BDTabDati* accounts = kind->GetAccounts();
  const int cash = Add(accounts, {{kAccount, "1000"}, {kOpening, "50.00"}});
  // Has neither an opening balance nor a posting, so its period cells must stay empty rather than
  // show a zero amount.
  const int idle = Add(accounts, {{kAccount, "1010"}});
  const int rent = Add(kind->GetCategories(), {{kAccount, "4000"}});
  // Starts with a text no segment has, so the empty value checked below also proves that the hook
  // ran.
  std::string receivedSegment = "unset";
  // The hook supplies the movements while the calculation is running. Each posting names its row
  // by index, with 100 for the Accounts table and 101 for Categories, so the rows must be added
  // before the calculation starts.
  Counters().accumulate = [&](ContBase& k, const DatiSelezionaPeriodo&, int level,
                              const CStringWBase& segment, bool flag) {
    EXPECT_EQ(level, 0);
    EXPECT_TRUE(flag);
    receivedSegment = Text(segment);
    // The sign chooses the column: a positive amount goes to debit, a negative one to credit
    // without its sign. An amount posted as before the period changes only the balance at the
    // start.
    k.PostDebit(W("100"), 100, cash, true, ContBase::kPostWithinPeriod);
    k.PostDebit(W("-30"), 100, cash, true, ContBase::kPostWithinPeriod);
    k.PostDebit(W("-8.40"), 100, cash, true, ContBase::kPostBeforePeriod);
    k.PostDebit(W("-12.5"), 101, rent, true, ContBase::kPostWithinPeriod);
  };
  DatiSelezionaPeriodo period;
  period.specified = true;
  period.begin = W("20240101");
  period.end = W("20240331");
  kind->CalculatePeriodColumnsDefault(period, true);

  EXPECT_EQ(receivedSegment, "");
  // The opening 50.00 less the earlier 8.40 gives 41.60 at the start. The movements 100.00 and
  // 30.00 give a total of 70.00, and 41.60 plus 70.00 gives 111.60 at the end.
  EXPECT_EQ(Cell(accounts, cash, kPeriodBegin), "41.60");
  EXPECT_EQ(Cell(accounts, cash, kPeriodDebit), "100.00");
  EXPECT_EQ(Cell(accounts, cash, kPeriodCredit), "30.00");
  EXPECT_EQ(Cell(accounts, cash, kPeriodEnd), "111.60");
  EXPECT_EQ(Cell(accounts, cash, kPeriodTotal), "70.00");
  for (int column = kPeriodBegin; column <= kPeriodTotal; ++column) {
    EXPECT_EQ(Cell(accounts, idle, column), "") << column;
  }
  BDTabDati* categories = kind->GetCategories();
  // With no opening balance the end equals the movement total. The credit column shows 12.50
  // unsigned, while the balance and the total keep the minus.
  EXPECT_EQ(Cell(categories, rent, kPeriodCredit), "12.50");
  EXPECT_EQ(Cell(categories, rent, kPeriodEnd), "-12.50");
  EXPECT_EQ(Cell(categories, rent, kPeriodTotal), "-12.50");

  // Titles: the dates over the balances, the period's text over the movements.
  const std::string text = Text(period.FormatPeriodText(false, 0));
  // Without this check the title comparisons below would also pass if both sides were empty.
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(Header2(accounts, kPeriodBegin), Text(LongDate("20240101")));
  EXPECT_EQ(Header2(accounts, kPeriodDebit), text);
  EXPECT_EQ(Header2(categories, kPeriodTotal, 1), text);
  EXPECT_EQ(Header2(accounts, kPeriodEnd), Text(LongDate("20240331")));
  // The end column carries both dates of the period, not only the one in its title.
  EXPECT_EQ(Attribute(accounts, kPeriodEnd, ContBase::kAttrPeriodStart), "20240101");
  EXPECT_EQ(Attribute(accounts, kPeriodEnd, ContBase::kAttrPeriodEnd), "20240331");

  // Calculating again starts from scratch.
  Counters().accumulate = nullptr;
  // Without a hook nothing is posted, so any movement still showing would be left over from the
  // first run. The start returns from 41.60 to the opening 50.00, and the end equals it.
  kind->CalculatePeriodColumnsDefault(period, false);
  EXPECT_EQ(Cell(accounts, cash, kPeriodBegin), "50.00");
  EXPECT_EQ(Cell(accounts, cash, kPeriodDebit), "");
  EXPECT_EQ(Cell(accounts, cash, kPeriodEnd), "50.00");
  EXPECT_EQ(Cell(accounts, cash, kPeriodTotal), "");
}

TEST_F(PeriodColumnsTest, SegmentStartsEmptyAndNamesTheTitle) {
  BDTabDati* accounts = kind->GetAccounts();
  const int cash = Add(accounts, {{kAccount, "1000"}, {kOpening, "50.00"}});
  Add(accounts, {{kAccount, "::04"}, {kDescription, "Shop 4"}});
  Counters().accumulate = [&](ContBase& k, const DatiSelezionaPeriodo&, int level,
                              const CStringWBase& segment, bool) {
    EXPECT_EQ(level, 2);
    // The caller passes "::04", but the hook receives the segment without its leading colons. The
    // second call below passes "04" and has to satisfy this same check.
    EXPECT_EQ(Text(segment), "04");
    k.PostDebit(W("5"), 100, cash, true, ContBase::kPostWithinPeriod);
  };
  DatiSelezionaPeriodo period;
  period.specified = true;
  // In mode 0 this id does not reach the columns: the attribute checked below holds the segment's
  // title instead.
  period.periodId = W("1");
  kind->CalculatePeriodColumns(period, 0, 2, W("::04"), false);
  // The opening 50.00 belongs to the whole account and not to one segment, so the start stays
  // empty and the end is just the posted 5.00.
  EXPECT_EQ(Cell(accounts, cash, kPeriodBegin), "");
  EXPECT_EQ(Cell(accounts, cash, kPeriodEnd), "5.00");
  // The title joins the segment's code with the description found in the row "::04".
  EXPECT_EQ(Header2(accounts, kPeriodBegin), "04 Shop 4");
  EXPECT_EQ(Header2(kind->GetCategories(), kPeriodTotal), "04 Shop 4");
  EXPECT_EQ(Attribute(accounts, kPeriodDebit, ContBase::kAttrPeriodId), "04 Shop 4");

  // Mode 1 keeps the period's own titles (a period without dates: "...").
  kind->CalculatePeriodColumns(period, 1, 2, W("04"), false);
  EXPECT_EQ(Header2(accounts, kPeriodDebit), "...");
}

TEST_F(PeriodColumnsTest, TotalTitleAndReset) {
  BDTabDati* accounts = kind->GetAccounts();
  Add(accounts, {{kAccount, "1000"}, {kOpening, "50.00"}});
  DatiSelezionaPeriodo period;
  period.end = W("20241231");
  kind->CalculatePeriodColumnsDefault(period, false);
  // The period has an end date but is not marked as specified. The movements are then titled
  // "Total", while the end balance still shows its date.
  EXPECT_EQ(Header2(accounts, kPeriodDebit), "Total");
  EXPECT_EQ(Header2(accounts, kPeriodEnd), Text(LongDate("20241231")));
  EXPECT_EQ(Attribute(accounts, kPeriodEnd, ContBase::kAttrPeriodEnd), "20241231");

  kind->ResetPeriodColumns();
  for (int column = kPeriodBegin; column <= kPeriodTotal; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(Cell(accounts, 0, column), "");
    EXPECT_EQ(Header2(accounts, column), "");
    EXPECT_EQ(Header2(accounts, column, 1), "");
    // These four attributes must be emptied in every period column, while the extra one set by
    // AddPeriodColumns must survive the reset.
    for (int attribute : {101, 103, 104, 105}) EXPECT_EQ(Attribute(accounts, column, attribute), "");
    EXPECT_EQ(Attribute(accounts, column, ContBase::kAttrPeriodExtra), "x");
  }
  EXPECT_EQ(Text(accounts->GetProperty(5)), "");
  // The opening balance is input to the calculation and not a result of it, so a reset must leave
  // it alone.
  EXPECT_EQ(Cell(accounts, 0, kOpening), "50.00");
}

TEST_F(PeriodColumnsTest, CurrencyPeriodFieldsOfAMultiCurrencyFile) {
  Make(TipoCartella(130, 140, 100));  // cash book with a second currency
  // Make has just built another file, so the columns added in SetUp are not in it. The table
  // pointer is also fetched only after this point.
  AddPeriodColumns(kind->GetAccounts());
  BDTabDati* accounts = kind->GetAccounts();
  const int row = Add(accounts, {{kAccount, "1000"}, {kOpening, "50.00"}, {kOpeningCurrency, "45.00"}});
  // Writes the currency debit and credit straight into the row instead of posting. The calculation
  // therefore has to derive the end and the total after the hook has run, and must not clear these
  // fields afterwards.
  Counters().accumulate = [&](ContBase&, const DatiSelezionaPeriodo&, int, const CStringWBase&,
                              bool) {
    accounts->GetRows().GetAt(row)->SetField(kPeriodDebitCurrency, W("10.00"));
    accounts->GetRows().GetAt(row)->SetField(kPeriodCreditCurrency, W("2.50"));
  };
  kind->CalculatePeriodColumnsDefault(DatiSelezionaPeriodo(), false);
  // The start takes the currency opening of 45.00. Adding 10.00 and taking off 2.50 gives 52.50 at
  // the end, and the movement alone is 7.50.
  EXPECT_EQ(Cell(accounts, row, kPeriodBeginCurrency), "45.00");
  EXPECT_EQ(Cell(accounts, row, kPeriodEndCurrency), "52.50");
  EXPECT_EQ(Cell(accounts, row, kPeriodTotalCurrency), "7.50");

  // Copied into a table of the same rows.
  BDTabDati copy(*accounts);
  // The copied table already holds the amounts. They are removed so that the 52.50 found below can
  // only come from CopyCurrencyPeriodFields, whose target is the first argument.
  for (int field = kPeriodBeginCurrency; field <= kPeriodTotalCurrency; ++field) {
    copy.GetRows().GetAt(row)->RemoveField(field);
  }
  kind->CopyCurrencyPeriodFields(&copy, accounts);
  EXPECT_EQ(Text(copy.GetRows().GetAt(row)->GetField(kPeriodEndCurrency)), "52.50");

  kind->ResetPeriodColumns();
  EXPECT_EQ(Cell(accounts, row, kPeriodEndCurrency), "");
  EXPECT_EQ(Cell(accounts, row, kOpeningCurrency), "45.00");
}

TEST_F(PeriodColumnsTest, CopiesOfThePeriodColumns) {
  BDTabDati* accounts = kind->GetAccounts();
  // Has to be set before the copy is made: MakePeriodColumn returns a column by value, with the
  // attributes the source has at that moment.
  accounts->GetViews().SetColumnAttribute(kPeriodEnd, ContBase::kAttrPeriodId, W("Q1"));
  // The third argument becomes the id of the new column, and the last one the number added to its
  // name, as in "Balance_2".
  const Colonna column = kind->MakePeriodColumn(*accounts, kPeriodEnd, 5003, 2);
  EXPECT_EQ(column.GetColumnId(), 5003);
  EXPECT_EQ(Text(column.GetName()), "Balance_2");
  EXPECT_EQ(Text(column.GetId()), "Balance_2");
  EXPECT_EQ(Text(column.GetHeader1()), "Balance");
  EXPECT_EQ(column.GetWidth(), 280);
  EXPECT_EQ(column.GetType(), TipoDato::kAmount);
  EXPECT_EQ(column.GetTipoDato().GetDecimals(), 2);
  EXPECT_TRUE(column.IsSystemProtected());
  EXPECT_EQ(Text(column.GetCustomAttribute(ContBase::kAttrPeriodColumnKind)), "1033");
  EXPECT_EQ(Text(column.GetCustomAttribute(ContBase::kAttrPeriodId)), "Q1");
  EXPECT_EQ(Text(column.GetCustomAttribute(ContBase::kAttrPeriodExtra)), "x");
  // Cash books show income and expenses; the names stay those the
  // statements look for.
  const Colonna income = kind->MakePeriodColumn(*accounts, kPeriodDebit, 5001, 1);
  EXPECT_EQ(Text(income.GetHeader1()), "Income");
  EXPECT_EQ(Text(income.GetId()), "Debit_1");
  EXPECT_EQ(Text(kind->MakePeriodColumn(*accounts, kPeriodBegin, 5000, 1).GetId()), "Opening_1");
  // The number is added as it stands, without padding and with zero allowed: 0 gives "Credit_0"
  // and 12 gives "Movement_12".
  EXPECT_EQ(Text(kind->MakePeriodColumn(*accounts, kPeriodCredit, 5002, 0).GetId()), "Credit_0");
  EXPECT_EQ(Text(kind->MakePeriodColumn(*accounts, kPeriodTotal, 5004, 12).GetId()), "Movement_12");
}

// --- The period tables of the statements ---

namespace {

// Keeps the order of the view, so comparing the result checks the sequence of the columns as well
// as which ones are visible.
std::vector<int> VisibleIds(const BDTabDati& table, int viewId) {
  std::vector<int> ids;
  for (const Colonna& column : table.GetViews().FindView(viewId)->GetColumns()) {
    if (column.IsVisible()) ids.push_back(column.GetColumnId());
  }
  return ids;
}

}  // namespace

TEST_F(PeriodColumnsTest, PeriodTablesAreCopiesOfAccountsAndCategories) {
  Add(kind->GetAccounts(), {{kAccount, "1000"}, {kDescription, "Cash"}});
  Add(kind->GetAccounts(), {{kAccount, "1010"}});
  Add(kind->GetCategories(), {{kAccount, "4000"}});
  ContiPerPeriodo_Parametri options;
  options.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
  options.frequency = 3;
  options.period.specified = true;
  options.period.begin = W("20240101");
  options.period.end = W("20241231");
  // The options are also an output: the call writes the ids of the two tables into them.
  ASSERT_TRUE(kind->BuildPeriodTables(options));
  EXPECT_EQ(options.accountsTableId, 151);
  EXPECT_EQ(options.categoriesTableId, 152);

  BDTabDati* table = file->GetTable(151);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetRowCount(), 2);
  EXPECT_EQ(Cell(table, 0, kDescription), "Cash");
  EXPECT_EQ(table->GetSourceTableId(), 100);
  const std::string title = Text(kind->MakePeriodTitleText(table, options, false));
  // Only the frequency is set, to get the text for the column subdivision. The title joins the
  // text of the whole period, "; Columns " and this text.
  DatiSelezionaPeriodo quarter;
  quarter.frequency = 3;
  EXPECT_EQ(title, Text(options.period.FormatPeriodText(false, 0)) + "; Columns " +
                       Text(quarter.GetFrequencyText(0)));
  EXPECT_EQ(Text(table->GetName()), "Accounts[" + title + "]");
  const ColonnaList* current = table->GetViews().FindView(table->GetViews().GetCurrentViewId());
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->HasColumn(kAccount));
  // Accounts has the period columns from SetUp, but the new table's view must not show them. Its
  // own columns are added later as numbered blocks, as the next test does.
  EXPECT_FALSE(current->HasColumn(kPeriodBegin));
  EXPECT_FALSE(current->HasColumn(kPeriodTotal));
  EXPECT_EQ(file->GetTable(152)->GetRowCount(), 1);

  // Made again, the tables take the rows as they are now.
  kind->GetAccounts()->GetRows().RemoveAll();
  ASSERT_TRUE(kind->BuildPeriodTables(options));
  // The second build replaces the rows instead of adding to them: with Accounts emptied, none of
  // the two earlier rows may remain.
  EXPECT_EQ(file->GetTable(151)->GetRowCount(), 0);
}

TEST_F(PeriodColumnsTest, ViewsOfAPeriodTable) {
  BDTabDati* accounts = kind->GetAccounts();
  // Cleared in the source view so that the flag found set in view 2 below cannot have been
  // inherited from view 15.
  accounts->GetViews().FindView(15)->GetPageSetup().SetFlag(0, false);
  ContiPerPeriodo_Parametri options;
  options.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
  ASSERT_TRUE(kind->BuildPeriodTables(options));
  BDTabDati* table = file->GetTable(151);
  ColonnaList blocks;
  for (int block = 1; block <= 2; ++block) {
    CStringW id;
    id.SetInt(block, true);
    accounts->GetViews().SetColumnAttribute(kPeriodBegin, ContBase::kAttrPeriodId, id);
    accounts->GetViews().SetColumnAttribute(kPeriodEnd, ContBase::kAttrPeriodId, id);
    accounts->GetViews().SetColumnAttribute(kPeriodTotal, ContBase::kAttrPeriodId, id);
    for (int k = 0; k < 5; ++k) {
      // Block 1 gets the ids 15020 to 15024 and block 2 the ids 15040 to 15044. The last digit
      // tells the column: 0 start, 1 debit, 2 credit, 3 end, 4 total.
      blocks.AddColumn(kind->MakePeriodColumn(*accounts, kPeriodBegin + k, 15000 + 20 * block + k, block));
    }
  }
  // The blocks must be in the table before its views are built, because the views choose among the
  // columns they find.
  table->GetViews().AppendColumnsFrom(blocks);
  kind->BuildPeriodTableViews(table, options);

  // View 202 keeps only the start of the first block and the end of the last, leaving out 15023
  // and 15040 in between. View 201 shows the total of each block.
  EXPECT_EQ(VisibleIds(*table, 202), (std::vector<int>{1010, 1011, 1012, 15020, 15043}));
  EXPECT_EQ(VisibleIds(*table, 201), (std::vector<int>{1010, 1011, 1012, 15024, 15044}));
  // The three leading columns plus two blocks of five: view 2 hides none of them.
  EXPECT_EQ(VisibleIds(*table, 2).size(), 13u);
  EXPECT_TRUE(table->GetViews().FindView(2)->GetPageSetup().GetFlag(0));  // wide page
  EXPECT_FALSE(table->GetViews().FindView(202)->GetPageSetup().GetFlag(0));
  EXPECT_EQ(Text(table->GetViews().FindView(202)->GetName()), "Balances");
  EXPECT_EQ(table->GetViews().GetCurrentViewId(), 202);

  // One period: every balance and every movement of the block.
  options.subdivisionKind = ContiPerPeriodo_Parametri::kNoSubdivision;
  kind->BuildPeriodTableViews(table, options);
  // Without a subdivision the start and end of both blocks stay visible, so 15023 and 15040 appear
  // as well. The movement view likewise gains debit and credit beside each total.
  EXPECT_EQ(VisibleIds(*table, 202), (std::vector<int>{1010, 1011, 1012, 15020, 15023, 15040, 15043}));
  EXPECT_EQ(VisibleIds(*table, 201),
            (std::vector<int>{1010, 1011, 1012, 15021, 15022, 15024, 15041, 15042, 15044}));
  // The categories table opens on the movements, view 201, while the accounts table opened on the
  // balances, view 202.
  kind->BuildPeriodTableViews(file->GetTable(152), options);
  EXPECT_EQ(file->GetTable(152)->GetViews().GetCurrentViewId(), 201);
}

TEST_F(PeriodColumnsTest, TitlesAndPropertiesOfColumnsBySegment) {
  // A row with colons alone names the level, here level 1, and a row with a code after them names
  // one segment of that level.
  Add(kind->GetAccounts(), {{kAccount, ":"}, {kDescription, "Region"}});
  Add(kind->GetAccounts(), {{kAccount, ":A"}, {kDescription, "Shop A"}});
  ContiPerPeriodo_Parametri options;
  options.subdivisionKind = ContiPerPeriodo_Parametri::kBySegment;
  options.segmentLevel = 1;
  options.segment = W(":A");
  // No table is passed, so the title comes from the options and the segment rows of the file. The
  // last argument switches between the short "Col." and the long "Columns" form, which also ends
  // in a semicolon.
  EXPECT_EQ(Text(kind->MakePeriodTitleText(nullptr, options, false)), ":A Shop A; Col. Region");
  EXPECT_EQ(Text(kind->MakePeriodTitleText(nullptr, options, true)), ":A Shop A; Columns Region;");
  options.segment = W("::");
  options.segmentLevel = 3;
  // "::" has no code after its colons and is titled "Void". No row names level 3, so the title
  // falls back to "Segment 3".
  EXPECT_EQ(Text(kind->MakePeriodTitleText(nullptr, options, false)), ":: Void; Col. Segment 3");

  ASSERT_TRUE(kind->BuildPeriodTables(options));
  BDTabDati* table = file->GetTable(151);
  // The options now differ from those the table was built with, so the properties checked below
  // must come from this call and not from the build.
  options.segment = W(":A");
  options.segmentLevel = 1;
  kind->SetPeriodTableProperties(table, options);
  EXPECT_EQ(Text(table->GetProperty(3)), "1");
  EXPECT_EQ(Text(table->GetProperty(9)), "2");
  EXPECT_EQ(Text(table->GetProperty(2)), "1");
  EXPECT_EQ(Text(table->GetProperty(7)), "Region");
  EXPECT_EQ(Text(table->GetProperty(11)), ":A");
  EXPECT_EQ(Text(table->GetProperty(12)), "Shop A");
  EXPECT_EQ(Text(table->GetProperty(17)), ":A Shop A; Col. Region");

  options.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
  options.segment.Empty();
  options.maxPeriods = 4;
  // The same table is used again, so values from the segment run would show if they were kept.
  // Property 3 must go from "1" to empty, property 9 from "2" to "1", and property 2 now holds the
  // maximum of 4 periods.
  kind->SetPeriodTableProperties(table, options);
  EXPECT_EQ(Text(table->GetProperty(3)), "");
  EXPECT_EQ(Text(table->GetProperty(9)), "1");
  EXPECT_EQ(Text(table->GetProperty(2)), "4");
}
