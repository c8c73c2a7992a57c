// The accounting report's result table of one source table in a cash-book
// or income-and-expense file: a plain copy without a period, the computed
// statement table with one, and no table for another source.

#include <gtest/gtest.h>

#include "accounting/StruTotaliGruppi.h"
#include "reportparams/ProspettoParam.h"
#include "test_cashbook_fixture.h"

namespace acctest {
namespace {

// Each case builds a file with Make and asks MakeAccountingReportTable for the report of one
// source table, passing a parameter record and a totals object. The checks then cover the table
// returned, the tables the file now holds and the sum columns left in the totals. The fixture adds
// nothing of its own to CashTotalsTest.
class CashReportTableTest : public CashTotalsTest {};

TEST_F(CashReportTableTest, WithoutAPeriodTheResultIsACopyOfTheSource) {
  Make(TipoCartella(110, 100, 100));
  // Cleared after the set-up, so that the check below the loop sees only what the report runs do
  // to the file.
  file->SetModified(false);
  struct Case {
    int source;
    int id;
    const char* xmlName;
    const char* name;
    int displayGroup;
  };
  for (const Case& c : {Case{100, 151, "AccountsReport", "Accounts Report", 98},
                        Case{101, 152, "CategoriesReport", "Categories Report", 99}}) {
    SCOPED_TRACE(c.source);
    // The record keeps its defaults: with no period marked as specified, the plain copy is chosen.
    ProspettoParam record;
    StruTotaliGruppi totals(2, 0);
    BDTabDati* result = kind->MakeAccountingReportTable(c.source, record, totals);
    ASSERT_NE(result, nullptr);
    const BDTabDati* source = file->GetTable(c.source);
    EXPECT_EQ(result->GetId(), c.id);
    EXPECT_EQ(Text(result->GetXmlName()), c.xmlName);
    EXPECT_EQ(Text(result->GetTitle()), c.name);
    EXPECT_EQ(result->GetDisplayGroup(), c.displayGroup);
    EXPECT_EQ(result->GetSourceTableId(), c.source);
    EXPECT_FALSE(result->IsSaved());
    ASSERT_EQ(result->GetRowCount(), source->GetRowCount());
    for (int32_t i = 0; i < result->GetRowCount(); ++i) {
      EXPECT_EQ(Text(result->GetRows().GetAt(i)->GetField(acc::account::kAccount)),
                Text(source->GetRows().GetAt(i)->GetField(acc::account::kAccount)));
    }
    EXPECT_EQ(result->GetColumns().GetColumnCount(), source->GetColumns().GetColumnCount());
    // A plain copy computes nothing, so no column is registered for summing.
    EXPECT_TRUE(totals.GetSumColumns().empty());
  }
  EXPECT_FALSE(file->IsModified());
  // A second run empties the table it made before.
  file->GetTable(100)->GetRows().RemoveAll();
  ProspettoParam record;
  StruTotaliGruppi totals(2, 0);
  BDTabDati* again = kind->MakeAccountingReportTable(100, record, totals);
  // The same pointer shows that table 151 is found and used again. Its source is empty by now, so
  // a row left from the first run would show in the count.
  EXPECT_EQ(again, file->GetTable(151));
  EXPECT_EQ(again->GetRowCount(), 0);
}

TEST_F(CashReportTableTest, WithAPeriodTheComputedTableIsTheResult) {
  Make(TipoCartella(110, 100, 100));
  kind->GetBaseData().DataInizio = W("20260101");
  kind->GetBaseData().DataFine = W("20261231");
  file->SetModified(false);
  ProspettoParam record;
  // This flag, together with the two dates, selects the computed statement. The period is the
  // first half of the accounting year set above.
  record.paramContiPeriodo.period.specified = true;
  record.paramContiPeriodo.period.begin = W("20260101");
  record.paramContiPeriodo.period.end = W("20260630");
  StruTotaliGruppi totals(2, 0);
  BDTabDati* result = kind->MakeAccountingReportTable(101, record, totals);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetId(), 152);
  // The report was asked for source 101 only, yet table 151 of source 100 is there too: a period
  // computes both.
  EXPECT_NE(file->GetTable(151), nullptr);
  EXPECT_FALSE(file->IsModified());
  // The period columns of both computed tables are summed.
  EXPECT_FALSE(totals.GetSumColumns().empty());
  EXPECT_EQ(totals.GetSumColumns().front(), 15000);
}

TEST_F(CashReportTableTest, OtherSourcesGiveNone) {
  Make(TipoCartella(110, 100, 100));
  ProspettoParam record;
  StruTotaliGruppi totals(2, 0);
  // Source 103 is neither 100 nor 101: the answer is null, and no result table is added on the
  // way.
  EXPECT_EQ(kind->MakeAccountingReportTable(103, record, totals), nullptr);
  EXPECT_EQ(file->GetTable(151), nullptr);
  EXPECT_EQ(file->GetTable(152), nullptr);
}

}  // namespace
}  // namespace acctest
