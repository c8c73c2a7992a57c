// Upgrading an accounting file written by an older version: each step on a
// small file tagged with the versions that saved it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "test_accounting_support.h"

using namespace acctest;

namespace {

// Runs UpgradeSettings on small files stamped with older versions and checks which steps act on
// them and which leave them alone. Make creates the file, sets its last and its newest saving
// version, binds the tables and clears the call counters; a test then adds old content, upgrades,
// and reads back fields, columns, settings or counters. Make has to come first, since file and the
// returned kind stand for the document made last. Tests that loop over versions close each
// document before making the next.
class UpgradeTest : public ::testing::Test {
 protected:
  // A new registered file of the type whose last and newest saving versions
  // are the ones given.
  ContBase& Make(const TipoCartella& type, const char* saved, const char* newest) {
    DatiNuovaCartella params(type);
    file = app.Manager().CreateNewDocument(params, false);
    EXPECT_NE(file, nullptr);
    // The two versions steer different steps, so they are set apart. Reversed VAT codes are
    // changed with 5.0.4 as last and 5.0.6 as newest version, so the last one counts there; the
    // DocLink format changes with 6.0.8 as last and 6.0.3 as newest, so the newest one counts
    // there.
    file->SetLastSavedVersion(W(saved));
    file->SetHighestSavedVersion(W(newest));
    ContBase& kind = Kind(*file);
    EXPECT_TRUE(kind.BindTables());
    // Cleared last, so that calls made while the file is created and bound do not enter the exact
    // counts the tests compare.
    Counters() = KindCounters();
    return kind;
  }

  static void AddRow(BDTabDati* table, std::initializer_list<std::pair<int, const char*>> fields,
                     int protection = Riga::kNotProtected) {
    Riga row;
    for (const auto& [id, value] : fields) row.SetField(id, W(value));
    row.protection = protection;
    table->GetRows().AppendRow(row, true);
  }

  static std::string Field(BDTabDati* table, int row, int id) {
    return Utf8(table->GetRows().GetAt(row)->GetField(id));
  }

  // The column ids of a view of the table, in order.
  static std::vector<int> Ids(BDTabDati* table, int viewId = 1) {
    std::vector<int> ids;
    for (const Colonna& c : table->GetViews().FindView(viewId)->GetColumns()) ids.push_back(c.GetColumnId());
    return ids;
  }

  // Members are built in this order and destroyed in reverse, so the globals in app are there
  // before the accounting kinds and outlast them.
  savetest::ScopedAppGlobals app;
  ScopedAccountingKind kinds;
  savetest::ScopedMessages messages;
  // A plain pointer without ownership: the document is closed through app.Manager(). After
  // CloseDocument neither it nor a kind taken from it may be used until Make has set it again.
  QulCartella* file = nullptr;
};

const TipoCartella kCashBook(130, 100, 100);
// Differs from kCashBook in the second number only; the tests that work on VAT codes or the VAT
// report use this one.
const TipoCartella kCashBookVat(130, 110, 100);
const TipoCartella kDoubleEntry(100, 100, 100);

}  // namespace

TEST_F(UpgradeTest, CurrentFileIsLeftAsItIs) {
  ContBase& kind = Make(kCashBookVat, "6.0.8", "6.0.8");
  // Content that older steps would change: a reversed code with a positive taxable, a section with
  // spaces around it, and an account code with a minus. It has to come through untouched.
  AddRow(kind.GetTransactions(), {{1111, "-V1"}, {1100, "100.00"}});
  AddRow(kind.GetAccounts(), {{4, " A "}, {1011, "10-20"}});
  // Copies, not references: a reference would show the upgraded state and the comparisons below
  // would always hold.
  const TipoVisteList views = kind.GetTransactions()->GetViews();
  const DatiBaseConta data = kind.GetBaseData();
  kind.UpgradeSettings();
  EXPECT_EQ(Field(kind.GetTransactions(), 0, 1100), "100.00");
  EXPECT_EQ(Field(kind.GetAccounts(), 0, 4), " A ");
  EXPECT_TRUE(kind.GetBaseData() == data);
  EXPECT_TRUE(kind.GetTransactions()->GetViews().GetMasterColumns() == views.GetMasterColumns());
  EXPECT_EQ(Counters().resetPeriodColumns, 0);
  EXPECT_EQ(app.Manager().GetCount(), 1);
}

// A file last saved by 5.0.6: the reversed-VAT step (before 5.0.5) is
// skipped, the 6.0.0 and 6.0.6 steps run.
TEST_F(UpgradeTest, FileOf506SkipsEarlierStepsAndTakesLaterOnes) {
  ContBase& kind = Make(kCashBookVat, "5.0.6", "5.0.6");
  AddRow(kind.GetTransactions(), {{1111, "-V1"}, {1100, "100.00"}});
  AddRow(kind.GetAccounts(), {{4, "  BS "}, {1011, "1000"}});
  kind.UpgradeSettings();
  EXPECT_EQ(Field(kind.GetTransactions(), 0, 1100), "100.00");
  // The spaces around the section are trimmed, "  BS " to "BS", while the positive taxable beside
  // the reversed code stays as it was.
  EXPECT_EQ(Field(kind.GetAccounts(), 0, 4), "BS");
  EXPECT_EQ(Counters().resetPeriodColumns, 1);
}

TEST_F(UpgradeTest, ReversedVatCodesGetANegativeTaxableBefore505) {
  ContBase& kind = Make(kCashBookVat, "5.0.4", "5.0.6");
  // One row for each branch: a reversed code, a plain one, a reversed one that is already
  // negative, a locked row and a protected row. The sign is set rather than flipped, so -5.00
  // stays -5.00. Locked rows are skipped but protected ones are changed, 8.00 to -8.00.
  BDTabDati* t = kind.GetTransactions();
  AddRow(t, {{1111, "-V1"}, {1100, "100.00"}});
  AddRow(t, {{1111, "V1"}, {1100, "100.00"}});
  AddRow(t, {{1111, "-V1"}, {1100, "-5.00"}});
  AddRow(t, {{1111, "-V1"}, {1100, "7.00"}}, Riga::kLocked);
  AddRow(t, {{1111, "-V1"}, {1100, "8.00"}}, Riga::kProtected);
  kind.UpgradeSettings();
  EXPECT_EQ(Field(t, 0, 1100), "-100.00");
  EXPECT_EQ(Field(t, 1, 1100), "100.00");
  EXPECT_EQ(Field(t, 2, 1100), "-5.00");
  EXPECT_EQ(Field(t, 3, 1100), "7.00");
  EXPECT_EQ(Field(t, 4, 1100), "-8.00");
}

TEST_F(UpgradeTest, FiscalNumberColumnForFilesBefore504) {
  // Takes both sides of the limit: 5.0.3 gets the column, 5.0.4 does not.
  for (const char* newest : {"5.0.3", "5.0.4"}) {
    SCOPED_TRACE(newest);
    ContBase& kind = Make(kCashBook, newest, newest);
    kind.UpgradeSettings();
    const Colonna* column = kind.GetAccounts()->GetViews().FindView(1)->FindColumn(1041);
    if (std::string(newest) == "5.0.3") {
      // Stops here on a missing column, as the next checks read through the pointer.
      ASSERT_NE(column, nullptr);
      EXPECT_EQ(Utf8(column->GetId()), "FiscalNumber");
      EXPECT_EQ(Utf8(column->GetHeader1()), "Fiscal number");
      EXPECT_EQ(column->GetWidth(), 250);
      EXPECT_EQ(column->GetType(), TipoDato::kText);
      EXPECT_TRUE(kind.GetAccounts()->GetColumns().HasColumn(1041));
    } else {
      EXPECT_EQ(column, nullptr);
    }
    // Closed before the next round, where Make overwrites the pointer.
    app.Manager().CloseDocument(file, false);
  }
}

// Columns that older layouts lack come from a hidden new file of the same
// kind, which is closed again.
TEST_F(UpgradeTest, MissingColumnsAreCopiedFromANewFile) {
  ContBase& kind = Make(kCashBookVat, "5.0.9", "6.0.8");
  for (BDTabDati* table : {kind.GetTransactions(), kind.GetVatReport(), kind.GetAccountCard()}) {
    // Removed from the views to imitate an older layout. The upgrade has to put each column back
    // at its place, not just at the end.
    for (int id : {1030, 1031, 1126, 1110}) table->GetViews().RemoveColumn(id);
  }
  for (BDTabDati* table : {kind.GetAccounts(), kind.GetCategories()}) {
    table->GetViews().RemoveColumn(1017);
  }
  kind.UpgradeSettings();
  // Only the file under test is still open, so the hidden one was closed.
  EXPECT_EQ(app.Manager().GetCount(), 1);
  // Saved before 5.0.5? No: the new file's settings are not taken over.
  EXPECT_EQ(Counters().copySettings, 0);
  for (BDTabDati* table : {kind.GetTransactions(), kind.GetVatReport(), kind.GetAccountCard()}) {
    SCOPED_TRACE(table->GetId());
    const std::vector<int> ids = Ids(table);
    // True only if id stands directly behind previous. The test against begin keeps *(it - 1)
    // inside the vector, and the test against end covers a column that is missing.
    auto after = [&ids](int id, int previous) {
      auto it = std::find(ids.begin(), ids.end(), id);
      return it != ids.begin() && it != ids.end() && *(it - 1) == previous;
    };
    EXPECT_TRUE(after(1030, 1019));
    // 1031 is placed by 1030, which was itself missing, so 1030 has to be back in the view before
    // it.
    EXPECT_TRUE(after(1031, 1030));
    EXPECT_TRUE(after(1126, 1116));
    EXPECT_TRUE(after(1110, 1111));
    const Colonna* docType = table->GetColumns().FindColumn(1030);
    ASSERT_NE(docType, nullptr);
    EXPECT_EQ(Utf8(docType->GetHeader1()), "Type");
  }
  for (BDTabDati* table : {kind.GetAccounts(), kind.GetCategories()}) {
    const std::vector<int> ids = Ids(table);
    auto it = std::find(ids.begin(), ids.end(), 1017);
    ASSERT_NE(it, ids.end());
    EXPECT_EQ(*(it - 1), 1042);
  }
}

TEST_F(UpgradeTest, SettingsOfTheNewFileAreTakenOverBefore505) {
  ContBase& kind = Make(kCashBook, "5.0.4", "5.0.4");
  // Gives the upgrade a column to fetch from a new file. With 5.0.4 as last saved version that
  // file's settings are copied too, exactly once.
  kind.GetTransactions()->GetViews().RemoveColumn(1030);
  kind.UpgradeSettings();
  EXPECT_EQ(Counters().copySettings, 1);
  EXPECT_EQ(app.Manager().GetCount(), 1);
  EXPECT_TRUE(kind.GetTransactions()->GetColumns().HasColumn(1030));
}

TEST_F(UpgradeTest, CreationFlagsFollowTheColumnsBefore506) {
  struct Case {
    const char* newest;
    bool expectedFromColumns;
  };
  for (const Case& c : {Case{"5.0.5", true}, Case{"5.0.6", false}}) {
    SCOPED_TRACE(c.newest);
    ContBase& kind = Make(kCashBook, c.newest, c.newest);
    // The file has cost-centre columns and no address or currency-2 columns.
    DatiBaseConta& data = kind.GetBaseData();
    // Each flag is set to the opposite of what the columns say, so a step that runs must turn all
    // three round, and one that is skipped leaves all three as set here.
    data.ConIndirizziInTabConti = true;
    data.ConDivisa2 = true;
    data.ConCentriDiCosto = false;
    kind.UpgradeSettings();
    EXPECT_EQ(data.ConIndirizziInTabConti, !c.expectedFromColumns);
    EXPECT_EQ(data.ConDivisa2, !c.expectedFromColumns);
    EXPECT_EQ(data.ConCentriDiCosto, c.expectedFromColumns);
    app.Manager().CloseDocument(file, false);
  }
}

TEST_F(UpgradeTest, OldTotalsColumnIsRemoved) {
  // Both versions are 6.0.8 and the column still goes, so this step is not tied to an older
  // version.
  ContBase& kind = Make(kDoubleEntry, "6.0.8", "6.0.8");
  ColonnaList piece;
  piece.AddColumn(Colonna(W("Old"), 1350, TipoDato(TipoDato::kAmount), 100));
  kind.GetTotals()->GetViews().AppendColumnsFrom(piece);
  AddRow(kind.GetTotals(), {{1011, "G1"}, {1350, "5.00"}});
  kind.UpgradeSettings();
  EXPECT_FALSE(kind.GetTotals()->GetColumns().HasColumn(1350));
  EXPECT_FALSE(kind.GetTotals()->GetViews().FindView(1)->HasColumn(1350));
  // The value stored in the row is cleared along with the column, while the other field of the
  // same row stays.
  EXPECT_EQ(Field(kind.GetTotals(), 0, 1350), "");
  EXPECT_EQ(Field(kind.GetTotals(), 0, 1011), "G1");
}

TEST_F(UpgradeTest, Before600ImportSettingsGoAndSectionIsShown) {
  ContBase& kind = Make(kDoubleEntry, "5.0.9", "6.0.8");
  RigaList& settings = file->GetSettingsTable()->GetRows();
  // Two entries with different keys show that the whole IMPORTACONTA section is removed. The OTHER
  // entry has the same keys "A" and "B" and must survive, so the section name alone decides.
  settings.SetValue(W("x"), W("IMPORTACONTA"), W("A"), W("B"));
  settings.SetValue(W("y"), W("IMPORTACONTA"), W("C"), W("D"));
  settings.SetValue(W("z"), W("OTHER"), W("A"), W("B"));
  // Hidden first, so that the visible column at the end can only be the work of the upgrade.
  kind.GetAccounts()->GetViews().SetColumnVisibleInView(1, 4, false);
  kind.UpgradeSettings();
  EXPECT_FALSE(settings.HasRecord(W("IMPORTACONTA"), W("A"), W("B"), CStringW()));
  EXPECT_FALSE(settings.HasRecord(W("IMPORTACONTA"), W("C"), W("D"), CStringW()));
  EXPECT_EQ(Utf8(settings.GetValueText(W("OTHER"), W("A"), W("B"))), "z");
  EXPECT_TRUE(kind.GetAccounts()->GetViews().FindView(1)->FindColumn(4)->IsVisible());
  EXPECT_EQ(Counters().resetPeriodColumns, 1);
}

TEST_F(UpgradeTest, MinusInAccountCodesStopsItSeparatingSegments) {
  // "10-20" contains a minus, so the minus can no longer separate segments and the flag goes off;
  // "1020" leaves it on. With 6.0.0 as newest version the codes are not looked at and "10-20"
  // changes nothing.
  struct Case {
    const char* newest;
    const char* code;
    bool usesMinus;
  };
  const Case cases[] = {
      {"5.0.9", "10-20", false},
      {"5.0.9", "1020", true},
      {"6.0.0", "10-20", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.newest) + " " + c.code);
    ContBase& kind = Make(kCashBook, "6.0.8", c.newest);
    AddRow(kind.GetCategories(), {{1011, c.code}});
    kind.UpgradeSettings();
    EXPECT_EQ(kind.GetBaseData().usaSegnoMenoComeSeparatoreSegmenti, c.usesMinus);
    app.Manager().CloseDocument(file, false);
  }
}

TEST_F(UpgradeTest, ReportSettingsOf600AreRenamed) {
  for (const char* newest : {"6.0.0", "6.0.1"}) {
    SCOPED_TRACE(newest);
    Make(kCashBook, "6.0.0", newest);
    RigaList& settings = file->GetSettingsTable()->GetRows();
    // Two renames act independently. REPORTAPP becomes PREFERITI whatever the second key, as
    // "Other" shows, and the report names change in other sections too, as RESOCONTO1 under "X"
    // shows. BilReport1 needs both.
    settings.SetValue(W("1"), W("REPORTAPP"), W("BilReport1"), W("k"));
    settings.SetValue(W("2"), W("REPORTAPP"), W("REPORT_CE"), W("k"));
    settings.SetValue(W("3"), W("X"), W("RESOCONTO1"), W("k"));
    settings.SetValue(W("4"), W("REPORTAPP"), W("Other"), W("k"));
    Kind(*file).UpgradeSettings();
    const bool renamed = std::string(newest) == "6.0.0";
    EXPECT_EQ(Utf8(settings.GetValueText(W("PREFERITI"), W("ReportEnhancedSemplice"), W("k"))),
              renamed ? "1" : "");
    EXPECT_EQ(Utf8(settings.GetValueText(W("PREFERITI"), W("ReportEnhancedGruppi"), W("k"))),
              renamed ? "2" : "");
    EXPECT_EQ(Utf8(settings.GetValueText(W("X"), W("AccountingReport"), W("k"))), renamed ? "3" : "");
    EXPECT_EQ(Utf8(settings.GetValueText(W("PREFERITI"), W("Other"), W("k"))), renamed ? "4" : "");
    // The old key must be empty afterwards: the entry is moved, not copied.
    EXPECT_EQ(Utf8(settings.GetValueText(W("REPORTAPP"), W("BilReport1"), W("k"))), renamed ? "" : "1");
    app.Manager().CloseDocument(file, false);
  }
}

TEST_F(UpgradeTest, DocLinkShowsASymbolBefore604) {
  for (const char* newest : {"6.0.3", "6.0.4"}) {
    SCOPED_TRACE(newest);
    ContBase& kind = Make(kCashBookVat, "6.0.8", newest);
    kind.UpgradeSettings();
    // The second format is the one a new file starts with, so for 6.0.4 it has to be found
    // unchanged.
    const std::string expected = std::string(newest) == "6.0.3" ? ":link:symbol:" : ":link:file:-16:";
    const TipoVisteList& views = kind.GetTransactions()->GetViews();
    // The format is kept both in the master columns and in the view's own column, so the step has
    // to change it in both places.
    EXPECT_EQ(Utf8(views.GetMasterColumns().FindColumn(1027)->GetFormat()), expected);
    EXPECT_EQ(Utf8(views.FindView(1)->FindColumn(1027)->GetFormat()), expected);
    app.Manager().CloseDocument(file, false);
  }
}

TEST_F(UpgradeTest, PeriodCreditGetsItsOwnNameAgainBefore606) {
  struct Case {
    const char* newest;
    const char* creditName;
    const char* expected;
  };
  // Only a credit column that carries the debit column's name is repaired. A different name such
  // as "Credit" is kept, and from 6.0.6 on even the doubled name stays.
  const Case cases[] = {
      {"6.0.5", "PeriodDebit", "PeriodCredit"},
      {"6.0.5", "Credit", "Credit"},
      {"6.0.6", "PeriodDebit", "PeriodDebit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.newest) + " " + c.creditName);
    ContBase& kind = Make(kCashBook, "6.0.8", c.newest);
    ColonnaList piece;
    piece.AddColumn(Colonna(W("PeriodDebit"), 1031, TipoDato(TipoDato::kAmount), 100));
    piece.AddColumn(Colonna(W(c.creditName), 1032, TipoDato(TipoDato::kAmount), 120));
    kind.GetAccounts()->GetViews().AppendColumnsFrom(piece);
    kind.UpgradeSettings();
    // The cast gives both pointers the same type, which the braced list needs for its element type
    // to be deduced.
    for (const ColonnaList* list : {&kind.GetAccounts()->GetColumns(),
                                    static_cast<const ColonnaList*>(kind.GetAccounts()->GetViews().FindView(1))}) {
      const Colonna* credit = list->FindColumn(1032);
      EXPECT_EQ(Utf8(credit->GetName()), c.expected);
      EXPECT_EQ(Utf8(credit->GetId()), c.expected);
      // The repair replaces names and texts only; the width of 120 given above must remain.
      EXPECT_EQ(credit->GetWidth(), 120);
      if (std::string(c.expected) == "PeriodCredit") {
        EXPECT_EQ(Utf8(credit->GetHeader1()), "Credit Per.");
        EXPECT_EQ(Utf8(credit->GetDescription()), "Total credit for period");
      }
    }
    app.Manager().CloseDocument(file, false);
  }
}
