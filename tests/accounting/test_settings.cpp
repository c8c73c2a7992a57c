// Settings of accounting files: a new file made from the schemas saved and
// opened again, the base data and report texts in the settings table, the
// file's own rounding of currency amounts, and the currency titles of the
// amount columns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "document/CaricaSalvaCartella.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "foundation/TipoFileParsec.h"
#include "test_accounting_support.h"

using namespace acctest;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  // New files take their rounding and decimals from these program settings, so each test starts
  // from the same values. A test that needs another rounding sets it before it calls Make.
  void SetUp() override {
    app.Settings().Round05Up = RoundCommercial;
    app.Settings().DecimalAmount = 2;
  }

  // A new registered file of the type with its tables.
  QulCartella* Make(const TipoCartella& type, bool budget = false, bool addresses = false) {
    DatiNuovaCartella params(type);
    // The request for a budget travels in the field spare; with true the new file also has a
    // Budget table.
    params.spare = budget;
    params.withAddresses = addresses;
    QulCartella* made = app.Manager().CreateNewDocument(params, false);
    EXPECT_NE(made, nullptr);
    return made;
  }

  QulCartella* Open(const std::string& path) {
    bool alreadyOpen = false;
    return app.Manager().OpenFile(W(path), CStringW(), alreadyOpen, false);
  }

  // Destroyed in reverse order: the temporary directory goes first and the application globals
  // last, after everything that may still use them.
  savetest::ScopedAppGlobals app;
  ScopedAccountingKind kinds;
  savetest::ScopedMessages messages;
  savetest::TempDir dir;
};

// Every table of the file, its views and rows, as comparable text.
std::vector<std::string> Describe(QulCartella& file) {
  std::vector<std::string> out;
  for (const auto& unit : file.GetUnits()) {
    // The settings table is left out of the comparison, and the test reads chosen records of it
    // directly. The check for a table must come before the cast below.
    if (!unit->IsTable() || unit->GetId() == QulCartella::kSettingsTableId) continue;
    const auto& table = static_cast<const BDTabDati&>(*unit);
    const TipoVisteList& views = table.GetViews();
    // Rows enter as a count, not with their contents.
    std::string text = std::to_string(table.GetId()) + " " + Utf8(table.GetName()) + " rows " +
                       std::to_string(table.GetRowCount()) + " current " +
                       std::to_string(views.GetCurrentViewId()) + " mode " +
                       std::to_string(views.GetDisplayMode());
    for (int v = 0; v < views.GetViewCount(); ++v) {
      const ColonnaList& view = *views.GetViewAt(v);
      text += " | view " + std::to_string(view.GetViewId()) + " " + Utf8(view.GetXmlName());
      for (const Colonna& c : view.GetColumns()) {
        // The fields are joined with colons and the flags appended as letters, so a visible system
        // column ends in ":vs" plus its format. A change in one property changes the text of the
        // whole table.
        text += " " + std::to_string(c.GetColumnId()) + ":" + Utf8(c.GetId()) + ":" +
                Utf8(c.GetHeader1()) + ":" + Utf8(c.GetHeader2()) + ":" +
                std::to_string(c.GetType()) + ":" + std::to_string(c.GetTipoDato().GetDecimals()) +
                ":" + std::to_string(c.GetWidth()) + ":" + std::to_string(c.GetAlignment()) +
                (c.IsVisible() ? ":v" : ":h") + (c.IsSystem() ? "s" : "") +
                (c.IsSystemProtected() ? "p" : "") + (c.GetWrapText() ? "w" : "") +
                Utf8(c.GetFormat());
      }
    }
    out.push_back(text);
  }
  return out;
}

}  // namespace

TEST_F(SettingsTest, NewFileFromTheSchemasSavesAndReopensIdentical) {
  QulCartella* made = Make(TipoCartella(130, 150, 100), true, true);
  ContBase& kind = Kind(*made);
  ASSERT_TRUE(kind.BindTables());
  DatiBaseConta& data = kind.GetBaseData();
  data.DivisaBase = W("CHF");
  data.Divisa2 = W("EUR");
  data.DataInizio = W("20250101");
  data.DataFine = W("20251231");
  // The lock date and the password are set along with the currencies and the period, so the
  // comparison after opening covers them too.
  data.BloccoRegistrazioni_ActualDate = W("20250331");
  data.SetLockPassword(W("Key"));
  data.csAddressCompany = W("Acme");
  // These accessors return references, so the texts are changed in place.
  kind.GetReportMargins() = W("10;10;10;10");
  kind.GetReportTexts() = W("Title");
  kind.GetReportVariables() = W("v=1");
  kind.GetReportStyle() = W("plain");
  Riga row;
  row.SetField(acc::trans::kDate, W("20250105"));
  row.SetField(acc::trans::kDescription, W("Opening"));
  kind.GetTransactions()->GetRows().AppendRow(row, true);
  made->SetModified(true);
  const std::vector<std::string> before = Describe(*made);
  ASSERT_EQ(before.size(), 7u);  // Accounts, Categories, Transactions, Budget, AccountCard, VatCodes, VatReport
  // A copy, because data refers into the document that is closed below, and the comparison takes
  // place after that.
  const DatiBaseConta dataBefore = data;
  ASSERT_TRUE(made->SaveAs(W(dir / "books.ac2"), true, false));
  ASSERT_TRUE(app.Manager().CloseDocument(made, false));

  QulCartella* opened = Open(dir / "books.ac2");
  ASSERT_NE(opened, nullptr);
  ContBase& reopened = Kind(*opened);
  EXPECT_EQ(Describe(*opened), before);
  EXPECT_TRUE(reopened.GetBaseData() == dataBefore);
  // Asked through the matching function, which must still accept the same password after the file
  // was written and read.
  EXPECT_TRUE(reopened.GetBaseData().MatchesLockPassword(W("Key")));
  EXPECT_EQ(Utf8(reopened.GetReportMargins()), "10;10;10;10");
  EXPECT_EQ(Utf8(reopened.GetReportTexts()), "Title");
  EXPECT_EQ(Utf8(reopened.GetReportVariables()), "v=1");
  EXPECT_EQ(Utf8(reopened.GetReportStyle()), "plain");
  // The test does not call BindTables on the opened file, so opening itself must have connected
  // the kind to its tables.
  EXPECT_EQ(reopened.GetTransactions(), opened->GetTable(103));
  EXPECT_EQ(reopened.GetVatReport(), opened->GetTable(111));
  EXPECT_EQ(reopened.GetBudget(), opened->GetTable(106));

  // The report texts are the four CONTBASE records of the settings table.
  const RigaList& store = opened->GetSettingsTable()->GetRows();
  // A record is found by three texts: section, id and column.
  EXPECT_EQ(Utf8(store.GetValueText(W("CONTBASE"), W("REPORT1"), W("Margini"))), "10;10;10;10");
  EXPECT_EQ(Utf8(store.GetValueText(W("CONTBASE"), W("REPORT1"), W("Stile"))), "plain");
  EXPECT_EQ(Utf8(store.GetValueText(W("CONTADATIBASE"), W("DIVISA"), W("DivisaBase"))), "CHF");
}

// The rounding of currency amounts is not stored with the file. An opened
// file's kind object is made from the program's current new-file defaults,
// so the file must not take them: its own rounding stays.
TEST_F(SettingsTest, ReopenedFileKeepsItsOwnCurrencyRounding) {
  // Set before Make, since the new file copies the rounding at creation; the next checks confirm
  // that it reached both the file and its currency format.
  app.Settings().Round05Up = RoundBanking;
  QulCartella* made = Make(TipoCartella(100, 120, 100));
  ASSERT_EQ(made->GetProperties().ArrotondaSu05, RoundBanking);
  EXPECT_EQ(Kind(*made).GetBaseData().FormatoImportiDivisa.rounding, RoundBanking);
  ASSERT_TRUE(made->SaveAs(W(dir / "fx.ac2"), true, false));
  ASSERT_TRUE(app.Manager().CloseDocument(made, false));

  // Changed between saving and opening on purpose: if the opened file took the program default,
  // the checks below would find RoundCommercial.
  app.Settings().Round05Up = RoundCommercial;
  QulCartella* opened = Open(dir / "fx.ac2");
  ASSERT_NE(opened, nullptr);
  const DatiBaseConta& data = Kind(*opened).GetBaseData();
  EXPECT_EQ(opened->GetProperties().ArrotondaSu05, RoundBanking);
  EXPECT_EQ(data.FormatoImportiDivisa.rounding, RoundBanking);
  EXPECT_EQ(data.FormatoImportiDivisa2.rounding, RoundBanking);
  CStringW text;
  // 0.125 lies exactly between two results at two decimals. Banking rounding goes to the even
  // digit and gives 0.12, where commercial rounding would give 0.13, so the text shows which rule
  // is in use.
  text.SetDecimal(Decimal::FromText("0.125"), data.FormatoImportiDivisa);
  EXPECT_EQ(Utf8(text), "0.12");
}

TEST_F(SettingsTest, SetAmountRoundingSetsTheFileAndBothCurrencies) {
  QulCartella* made = Make(TipoCartella(130, 140, 100));
  ContBase& kind = Kind(*made);
  // Differs from the default of SetUp, so none of the three values below can be right without the
  // call.
  kind.SetAmountRounding(RoundBankingV4);
  EXPECT_EQ(made->GetProperties().ArrotondaSu05, RoundBankingV4);
  EXPECT_EQ(kind.GetBaseData().FormatoImportiDivisa.rounding, RoundBankingV4);
  EXPECT_EQ(kind.GetBaseData().FormatoImportiDivisa2.rounding, RoundBankingV4);
}

// --- Currency titles ---

namespace {

// Adds bare amount columns by id, so a title can be tested on columns that the schema of the file
// type may not contain. They start without a second header.
void AddColumns(BDTabDati* table, std::initializer_list<int> ids) {
  ColonnaList piece;
  for (int id : ids) piece.AddColumn(Colonna(W("c" + std::to_string(id)), id, TipoDato(TipoDato::kAmount), 100));
  table->GetViews().AppendColumnsFrom(piece);
}

std::string Header2(BDTabDati* table, int columnId, int viewId = 1) {
  const Colonna* column = table->GetViews().FindView(viewId)->FindColumn(columnId);
  // The marker keeps a missing column apart from a column with an empty title, which several
  // checks expect.
  return column != nullptr ? Utf8(column->GetHeader2()) : "<none>";
}

}  // namespace

TEST_F(SettingsTest, CurrencyTitlesOfDoubleEntry) {
  QulCartella* made = Make(TipoCartella(100, 150, 100));
  ContBase& kind = Kind(*made);
  ASSERT_TRUE(kind.BindTables());
  AddColumns(kind.GetAccounts(), {1024, 1025, 1026, 1027, 1035, 1036, 1037, 1038, 1053, 1054, 1055,
                                  1056, 1057, 1058, 1059});
  AddColumns(kind.GetTransactions(), {1352});
  AddColumns(kind.GetTotals(), {1024, 1025});
  AddColumns(kind.GetAccountCard(), {1352, 1360, 1361, 1362, 1378, 1379, 1380});
  AddColumns(kind.GetVatReport(), {1137, 1138, 1139, 1140});

  // No currency is set yet, so the titles are general words. Transactions 1352 stays empty at this
  // point and gets a title only once the base currency is known.
  kind.RebuildViews(nullptr);
  EXPECT_EQ(Header2(kind.GetAccounts(), 1024), "Basic Currency");
  EXPECT_EQ(Header2(kind.GetAccounts(), 1054), "Basic Currency");
  EXPECT_EQ(Header2(kind.GetAccounts(), 1059), "Currency 2");
  EXPECT_EQ(Header2(kind.GetTransactions(), 1352), "");
  EXPECT_EQ(Header2(kind.GetTransactions(), 1100), "Basic Currency");
  EXPECT_EQ(Header2(kind.GetVatReport(), 1134), "Basic Currency");
  EXPECT_EQ(Header2(kind.GetVatReport(), 1140, 1001), "Currency 2");

  // With codes set, a second rebuild replaces the general words. The second currency is marked
  // with a star: USD becomes "USD*", while EUR stays plain.
  kind.GetBaseData().DivisaBase = W("EUR");
  kind.GetBaseData().Divisa2 = W("USD");
  kind.RebuildViews(nullptr);
  EXPECT_EQ(Header2(kind.GetAccounts(), 1025), "EUR");
  EXPECT_EQ(Header2(kind.GetAccounts(), 1055), "USD*");
  EXPECT_EQ(Header2(kind.GetTransactions(), 1352), "EUR");
  EXPECT_EQ(Header2(kind.GetTotals(), 1024), "EUR");
  EXPECT_EQ(Header2(kind.GetAccountCard(), 1362), "EUR");
  EXPECT_EQ(Header2(kind.GetAccountCard(), 1380), "USD*");
  EXPECT_EQ(Header2(kind.GetAccountCard(), 1117), "EUR");
  // The master column list carries the title too.
  EXPECT_EQ(Utf8(kind.GetAccounts()->GetColumns().FindColumn(1025)->GetHeader2()), "EUR");
}

TEST_F(SettingsTest, CurrencyTitlesOfCashBooks) {
  struct Case {
    TipoCartella type;
    // The expected second headers after the rebuild; an empty text means that the column exists
    // but gets no title.
    const char* categories1055;
    const char* accounts1055;
    const char* transactions1360;
  };
  // Categories' 1055 carries the currency-2 text in every file; Transactions'
  // 1360 only in multi-currency cash books, never in income and expense.
  const Case cases[] = {
      {TipoCartella(130, 100, 100), "GBP*", "", ""},
      {TipoCartella(130, 140, 100), "GBP*", "GBP*", "GBP*"},
      {TipoCartella(110, 140, 100), "GBP*", "GBP*", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.ToString().ToStdUtf8());
    QulCartella* made = Make(c.type);
    ContBase& kind = Kind(*made);
    ASSERT_TRUE(kind.BindTables());
    // Both tables get the same columns, so a different title on 1055 comes from the table and the
    // file type, not from the setup.
    for (BDTabDati* table : {kind.GetAccounts(), kind.GetCategories()}) {
      AddColumns(table, {1025, 1026, 1027, 1035, 1036, 1055, 1056, 1057, 1058});
    }
    AddColumns(kind.GetTransactions(), {1351, 1352, 1353, 1360, 1361});
    AddColumns(kind.GetAccountCard(), {1351, 1352, 1353, 1360, 1361});
    kind.GetBaseData().DivisaBase = W("CHF");
    kind.GetBaseData().Divisa2 = W("GBP");
    kind.RebuildViews(nullptr);
    EXPECT_EQ(Header2(kind.GetCategories(), 1055), c.categories1055);
    EXPECT_EQ(Header2(kind.GetAccounts(), 1055), c.accounts1055);
    EXPECT_EQ(Header2(kind.GetTransactions(), 1360), c.transactions1360);
    EXPECT_EQ(Header2(kind.GetTransactions(), 1351), "CHF");
    EXPECT_EQ(Header2(kind.GetAccounts(), 1036), "CHF");
    EXPECT_EQ(Header2(kind.GetAccountCard(), 1353), "CHF");
    // Each case makes a document of its own, so it is closed before the next one is created.
    app.Manager().CloseDocument(made, false);
  }
}

TEST_F(SettingsTest, CurrencyTitlesRecordTheViewsInTheUndoStep) {
  QulCartella* made = Make(TipoCartella(130, 110, 100));
  ContBase& kind = Kind(*made);
  ASSERT_TRUE(kind.BindTables());
  const TipoVisteList before = kind.GetTransactions()->GetViews();
  kind.GetBaseData().DivisaBase = W("SEK");
  PassoUndo step(PassoUndo::kNameEditBasicData);
  // With a step given, the views are recorded in it before they change; the other tests pass
  // nullptr and have nothing to undo.
  kind.RebuildViews(&step);
  EXPECT_EQ(Header2(kind.GetTransactions(), 1115), "SEK");
  std::vector<int> tables;
  for (const auto& operation : step.GetOperations()) {
    tables.push_back(operation->GetTable()->GetId());
    ASSERT_NE(operation->GetViewsSnapshot(), nullptr);
  }
  // Accounts, Categories, Transactions, AccountCard, VatReport (no Totals in a cash book).
  EXPECT_EQ(tables, (std::vector<int>{100, 101, 103, 120, 111}));
  // Applies the operation of Transactions alone. The title returns to empty, not to "Basic
  // Currency", because the snapshot holds the views from before the rebuild.
  for (const auto& operation : step.GetOperations()) {
    if (operation->GetTable()->GetId() != 103) continue;
    operation->Apply();
  }
  EXPECT_EQ(Header2(kind.GetTransactions(), 1115), "");
  EXPECT_EQ(kind.GetTransactions()->GetViews().GetViewCount(), before.GetViewCount());
}
