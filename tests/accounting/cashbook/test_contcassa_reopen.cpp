// A new cash-book or income-and-expense file of every type saves and opens
// again with the same tables, columns, views and rows (the account card
// keeps its definition without rows).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "test_accounting_support.h"

using namespace acctest;

namespace {

// Each table but the settings: id, saved and shown flags, rows, master
// column ids and the view ids.
std::vector<std::string> Tables(const QulCartella& file) {
  std::vector<std::string> out;
  for (const auto& unit : file.GetUnits()) {
    if (!unit->IsTable() || unit->GetId() == QulCartella::kSettingsTableId) continue;
    const auto& table = static_cast<const BDTabDati&>(*unit);
    std::string text = std::to_string(table.GetId()) + (table.IsSaved() ? " saved" : "") +
                       (table.IsShown() ? " shown" : "") + " rows " + std::to_string(table.GetRowCount()) +
                       " columns";
    const ColonnaList& columns = table.GetViews().GetMasterColumns();
    for (int i = 0; i < columns.GetColumnCount(); ++i) {
      text += " " + std::to_string(columns.GetColumnAt(i)->GetColumnId());
    }
    text += " views";
    for (int i = 0; i < table.GetViews().GetViewCount(); ++i) {
      text += " " + std::to_string(table.GetViews().GetViewAt(i)->GetViewId());
    }
    out.push_back(text);
  }
  return out;
}

}  // namespace

TEST(ContCassaFiles, EveryTypeSavesAndOpensAgain) {
  savetest::ScopedAppGlobals app;
  savetest::ScopedMessages messages;
  savetest::TempDir dir;
  const FileKindMaker previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  InstallCashBookKind();
  for (int group : {110, 130}) {
    for (int kind : {100, 110, 140, 150}) {
      SCOPED_TRACE(std::to_string(group) + "." + std::to_string(kind));
      DatiNuovaCartella params(TipoCartella(group, kind, 100));
      params.spare = kind == 110;  // with the Budget table
      QulCartella* made = app.Manager().CreateNewDocument(params, false);
      ASSERT_NE(made, nullptr);
      auto* cash = dynamic_cast<ContCassa*>(made->GetAction());
      ASSERT_NE(cash, nullptr);
      Riga row;
      row.SetField(acc::trans::kDate, W("20250105"));
      row.SetField(acc::trans::kDescription, W("Rent"));
      cash->GetTransactions()->GetRows().AppendRow(row, true);
      const std::vector<std::string> before = Tables(*made);
      const DatiBaseConta data = cash->GetBaseData();
      const std::string path = dir / ("books" + std::to_string(group) + std::to_string(kind) + ".ac2");
      ASSERT_TRUE(made->SaveAs(W(path), true, false));
      ASSERT_TRUE(app.Manager().CloseDocument(made, false));

      bool alreadyOpen = false;
      QulCartella* opened = app.Manager().OpenFile(W(path), CStringW(), alreadyOpen, false);
      ASSERT_NE(opened, nullptr);
      auto* reopened = dynamic_cast<ContCassa*>(opened->GetAction());
      ASSERT_NE(reopened, nullptr);
      EXPECT_EQ(Tables(*opened), before);
      EXPECT_NE(reopened->GetAccountCard(), nullptr);
      EXPECT_TRUE(reopened->GetBaseData() == data);
      ASSERT_TRUE(app.Manager().CloseDocument(opened, false));
    }
  }
  SetFileKindMaker(FileKindClass::kContCassa, previous);
}

// The VAT report of a cash book is filled by its command: its rows are never
// stored and it has no tab, but its definition (columns and views) is kept,
// so a file with VAT opens again.
TEST(ContCassaFiles, VatReportKeepsItsDefinitionWithoutRows) {
  savetest::ScopedAppGlobals app;
  savetest::ScopedMessages messages;
  savetest::TempDir dir;
  const FileKindMaker previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  InstallCashBookKind();
  for (int group : {110, 130}) {
    SCOPED_TRACE(group);
    QulCartella* made =
        app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(group, 110, 100)), false);
    ASSERT_NE(made, nullptr);
    BDTabDati* report = made->GetTable(acc::table::kVatReport);
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->IsSaved());
    EXPECT_TRUE(report->HasKindFlag());
    EXPECT_FALSE(report->IsShown());
    EXPECT_EQ(report->GetDisplayGroup(), 9);
    Riga row;
    row.SetField(acc::trans::kDescription, W("Sale"));
    report->GetRows().AppendRow(row, true);
    const std::vector<std::string> before = Tables(*made);
    const std::string path = dir / ("vat" + std::to_string(group) + ".ac2");
    ASSERT_TRUE(made->SaveAs(W(path), true, false));
    ASSERT_TRUE(app.Manager().CloseDocument(made, false));

    bool alreadyOpen = false;
    QulCartella* opened = app.Manager().OpenFile(W(path), CStringW(), alreadyOpen, false);
    ASSERT_NE(opened, nullptr);
    const BDTabDati* reopened = opened->GetTable(acc::table::kVatReport);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetRowCount(), 0);
    EXPECT_FALSE(reopened->IsShown());
    // Everything else as it was: the report's columns and views included.
    std::vector<std::string> expected = before;
    for (std::string& line : expected) {
      if (line.rfind("111 rows 1 ", 0) == 0) line.replace(0, 11, "111 rows 0 ");
    }
    EXPECT_EQ(Tables(*opened), expected);
    ASSERT_TRUE(app.Manager().CloseDocument(opened, false));
  }
  SetFileKindMaker(FileKindClass::kContCassa, previous);
}
