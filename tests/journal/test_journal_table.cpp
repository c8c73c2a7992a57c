// The journal table 161: its names, columns, views and protected rows, for
// the transactions journal and the VAT journal.

#include <gtest/gtest.h>

#include "document/Colonna.h"
#include "document/TableIds.h"
#include "document/TipoVisteList.h"
#include "journal/JournalVat.h"
#include "test_journal_support.h"

using namespace jrntest;
using namespace jrn::field;

namespace {

class JournalTableTest : public ::testing::Test, public JournalBook {
 protected:
  // "id name: shown column ids" of every view.
  static std::vector<std::string> Views(const BDTabDati& table) {
    std::vector<std::string> lines;
    const TipoVisteList& views = table.GetViews();
    for (int i = 0; i < views.GetViewCount(); ++i) {
      const ColonnaList& view = *views.GetViewAt(i);
      std::string line = std::to_string(view.GetViewId()) + " " + Utf8(view.GetName()) + ":";
      int shown = 0;
      for (const Colonna& column : view.GetColumns()) {
        if (!column.IsVisible()) continue;
        ++shown;
        if (shown <= 8) line += " " + std::to_string(column.GetColumnId());
      }
      lines.push_back(line + " (" + std::to_string(shown) + ")");
    }
    return lines;
  }
};

}  // namespace

TEST_F(JournalTableTest, TransactionsJournalTable) {
  ContDoppia& kind = MakeCurrentYear();
  JournalTransactions journal(&kind);
  FullParameters(journal.GetParam());
  journal.Build();
  BDTabDati* table = journal.Show();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table, kind.GetFile()->GetTable(TableIds::kMovementsJournal));
  EXPECT_EQ(Utf8(table->GetName()), "Journal");
  EXPECT_EQ(table->GetSourceTableId(), TableIds::kTransactions);
  EXPECT_EQ(table->GetDisplayGroup(), jrn::kJournalUnitKind);
  EXPECT_TRUE(table->IsProtected());
  EXPECT_FALSE(table->IsModified());
  EXPECT_FALSE(table->IsSaved());
  ASSERT_EQ(table->GetRowCount(), journal.GetRows().GetCount());
  for (const auto& row : table->GetRows()) EXPECT_EQ(row->protection, Riga::kProtected);
  EXPECT_EQ(Utf8(table->GetRows().GetAt(2)->GetField(kAccount)), "1100");

  // The base columns in every view (in the order of the Transactions
  // columns), with each view's own; every column in "Complete", Group first.
  const std::string base = " 1010 1030 1031 1012";
  EXPECT_EQ(Views(*table), (std::vector<std::string>{
                               "1 Base:" + base + " 1111 2013 2015 2014 (22)",
                               "300 Grouping: 2001" + base + " 2002 2013 2015 (11)",
                               "15 Cost centers:" + base + " 2013 2015 2010 2011 (9)",
                               "301 Segments:" + base + " 2013 2015 2060 2061 (16)",
                               "302 Period:" + base + " 2013 2015 2040 2041 (9)",
                               "2 Complete: 2001 1 2 4 1010 1015 1018 1011 (92)",
                           }));
  EXPECT_EQ(table->GetViews().GetCurrentViewId(), jrn::view::kBase);
  EXPECT_EQ(table->GetViews().GetDisplayMode(), 2);
  EXPECT_EQ(Utf8(table->GetViews().FindView(jrn::view::kGrouping)->GetPageSetup().GetTitle()), "Grouping");

  // The journal columns follow the Transactions columns; the four-month
  // period keeps its XML name and says what it holds.
  const ColonnaList& columns = table->GetColumns();
  EXPECT_EQ(columns.GetColumnIdAt(0), kGroup);
  EXPECT_EQ(columns.GetColumnCount(), kind.GetTransactions()->GetColumns().GetColumnCount() + 47);
  const Colonna* third = columns.FindColumn(kPeriodFourMonths);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(Utf8(third->GetId()), "JCPeriodQuarter");
  EXPECT_EQ(Utf8(third->GetHeader1()), "Four-month period");
  const Colonna* account = columns.FindColumn(kAccount);
  EXPECT_EQ(Utf8(account->GetId()), "JCAccountID");
  EXPECT_EQ(Utf8(account->GetHeader1()), "Account ID");
  EXPECT_TRUE(account->IsSystem());
  EXPECT_EQ(account->GetWidth(), 220);

  // Shown again after a build with fewer rows, the table is rebuilt, not
  // added twice.
  const int32_t before = table->GetRowCount();
  journal.GetParam().addOpeningAmounts = false;
  journal.Build();
  ASSERT_LT(journal.GetRowCount(), before);
  EXPECT_EQ(journal.Show(), table);
  EXPECT_EQ(table->GetRowCount(), journal.GetRows().GetCount());
}

// Each table row is made straight from its journal row: the whole record,
// entry for entry, and the states a table row of the journal has, then
// protected and numbered by the table; a row changed in the journal shows
// its new value. The table's records are its own (the journal keeps no
// second set of rows behind it).
TEST_F(JournalTableTest, ShownRowsHoldEachRowsWholeRecordAndStates) {
  ContDoppia& kind = MakeCurrentYear();
  const int32_t marked = 1;
  kind.GetTransactions()->GetRows().GetAt(marked)->messageLevel = Riga::kLevelError;
  kind.GetTransactions()->GetRows().GetAt(marked)->textStyle = 4;
  JournalTransactions journal(&kind);
  FullParameters(journal.GetParam());
  journal.Build();
  ASSERT_GT(journal.GetRowCount(), 3);
  journal.EditRow(2).values.SetOwnField(kContraAccount, u"9999");
  BDTabDati* table = journal.Show();
  ASSERT_NE(table, nullptr);
  const RigaList& expected = journal.GetRows();
  ASSERT_EQ(table->GetRowCount(), journal.GetRowCount());
  int32_t withStates = 0;
  for (int32_t i = 0; i < journal.GetRowCount(); ++i) {
    SCOPED_TRACE(i);
    const Riga& shown = *table->GetRows().GetAt(i);
    const Riga& row = *expected.GetAt(i);
    EXPECT_EQ(std::u16string_view(shown.values.GetRawBuffer(), shown.values.GetLength()),
              std::u16string_view(row.values.GetRawBuffer(), row.values.GetLength()));
    EXPECT_EQ(shown.values.GetRefCount(), 1);
    EXPECT_EQ(shown.rowId, i + 1);
    EXPECT_EQ(shown.protection, Riga::kProtected);
    EXPECT_EQ(shown.messageLevel, row.messageLevel);
    EXPECT_EQ(shown.textStyle, row.textStyle);
    EXPECT_EQ(shown.attribute1, row.attribute1);
    EXPECT_EQ(shown.sourceIndex, row.sourceIndex);
    EXPECT_EQ(shown.copyMark, row.copyMark);
    EXPECT_EQ(shown.newPage, row.newPage);
    if (row.messageLevel == Riga::kLevelError && row.textStyle == 4) ++withStates;
  }
  EXPECT_GT(withStates, 0);
  EXPECT_EQ(Utf8(table->GetRows().GetAt(2)->GetField(kContraAccount)), "9999");
}

TEST_F(JournalTableTest, VatJournalShowsOneEmptyRowAndItsColumns) {
  ContDoppia& kind = MakeYear("2025", CurrentChart());
  JournalVat journal(&kind);
  journal.Build();
  BDTabDati* table = journal.Show();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetRowCount(), 1);
  EXPECT_TRUE(table->GetRows().GetAt(0)->values.IsEmpty());
  // The journal fields are not columns of this journal: only the base
  // columns of Transactions and the VAT code show.
  const std::string base = " 1010 1030 1031 1012 (4)";
  EXPECT_EQ(Views(*table),
            (std::vector<std::string>{"1 Base: 1010 1030 1031 1012 1111 (5)", "300 Grouping:" + base,
                                      "15 Cost centers:" + base, "301 Segments:" + base,
                                      "302 Period:" + base}));
  EXPECT_EQ(table->GetViews().GetCurrentViewId(), jrn::view::kBase);
  const ColonnaList& columns = table->GetColumns();
  const int transactions = kind.GetTransactions()->GetColumns().GetColumnCount();
  ASSERT_EQ(columns.GetColumnCount(), transactions + 5);
  std::vector<int> own;
  for (int i = transactions; i < columns.GetColumnCount(); ++i) own.push_back(columns.GetColumnIdAt(i));
  EXPECT_EQ(own, (std::vector<int>{1135, 1136, 1132, 1133, 1134}));
  EXPECT_TRUE(columns.FindColumn(1132)->IsSystemProtected());
  EXPECT_FALSE(columns.FindColumn(1135)->IsSystemProtected());
  EXPECT_EQ(columns.FindColumn(1135)->GetWidth(), 125);
}

// Beyond the maximum depth nothing is opened; a previous year the VAT
// journal opened is closed when it goes.
TEST_F(JournalTableTest, VatJournalPreviousYears) {
  SavePreviousYear();
  ContDoppia& kind = MakeYear("2025", CurrentChart());
  kind.GetBaseData().NomeFileAnnoPrecedente = W(dir / "books2024.ac2");
  const int open = app.Manager().GetCount();
  {
    JournalVat journal(&kind);
    EXPECT_EQ(journal.OpenPreviousYear(&kind, 6), nullptr);
    EXPECT_EQ(app.Manager().GetCount(), open);
    ContBase* previous = journal.OpenPreviousYear(&kind, 1);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(Utf8(previous->GetBaseData().DataInizio), "20240101");
    EXPECT_EQ(app.Manager().GetCount(), open + 1);
  }
  EXPECT_EQ(app.Manager().GetCount(), open);
}
