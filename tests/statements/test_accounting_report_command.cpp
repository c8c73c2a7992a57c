// Command 5012 "Accounting report..." of a double-entry file with a
// scripted sheet: no window, Cancel, OK with each kind, the favourites and
// their undo step, the protected result shown in the window, and the
// period tables computed without a change of the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../doubleentry/test_accounting_report_support.h"
#include "document/StoriaUndo.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/ProspettoParam.h"
#include "statements/ProspettoComando.h"

using namespace reporttest;

namespace {

class ScriptedReportSheet : public IProspettoSheet {
 public:
  bool HasWindow() override { return window; }
  bool RunSheet(ContBase&, ProspettoParam& record, ListaPreferiti&) override {
    events.push_back("sheet");
    kindsSeen.push_back(record.tipoProspetto);
    if (edit) edit(record);
    return ok;
  }
  void ShowTable(ContBase&, int tableId, int viewId) override {
    events.push_back("show " + std::to_string(tableId) + " view " + std::to_string(viewId));
  }

  bool window = true;
  bool ok = true;
  std::function<void(ProspettoParam&)> edit;
  std::vector<std::string> events;
  std::vector<int> kindsSeen;
};

class AccountingReportCommandTest : public ::testing::Test, public ReportBookFixture {
 protected:
  std::string StoredFavourites() {
    return Utf8(ListaPreferiti::GetDocumentText(file, CStringW(ProspettoComando::kFavourites)));
  }
  StoriaUndo& Undo() { return file->GetUndoHistory(); }

  ScriptedReportSheet sheet;
};

TEST_F(AccountingReportCommandTest, WithoutAWindowNothingHappens) {
  ContDoppia& kind = MakeReportBook();
  file->SetModified(false);
  sheet.window = false;
  EXPECT_EQ(ProspettoComando::CmdAccountingReport(kind, sheet), nullptr);
  EXPECT_TRUE(sheet.events.empty());
  EXPECT_EQ(file->GetTable(151), nullptr);
  EXPECT_FALSE(file->IsModified());
}

TEST_F(AccountingReportCommandTest, CancelChangesNeitherFavouritesNorDocument) {
  ContDoppia& kind = MakeReportBook();
  file->GetUndoHistory().SetLimit(30);
  Undo().Clear();
  file->SetModified(false);
  sheet.ok = false;
  sheet.edit = [](ProspettoParam& record) { record.opzioneSoloTotali = true; };
  EXPECT_EQ(ProspettoComando::CmdAccountingReport(kind, sheet), nullptr);
  EXPECT_EQ(sheet.events, (std::vector<std::string>{"sheet"}));
  EXPECT_EQ(StoredFavourites(), "");
  EXPECT_EQ(Undo().GetUndoCount(), 0u);
  EXPECT_FALSE(file->IsModified());
  EXPECT_EQ(file->GetTable(151), nullptr);
}

// OK: the favourite stored as one undoable step, the result protected and
// shown twice (accounts in front); the next run starts from the favourite.
TEST_F(AccountingReportCommandTest, OkStoresTheFavouriteAndShowsTheProtectedResult) {
  ContDoppia& kind = MakeReportBook();
  file->GetUndoHistory().SetLimit(30);
  Undo().Clear();
  file->SetModified(false);
  sheet.edit = [](ProspettoParam& record) { record.opzioneSoloTotali = true; };
  BDTabDati* result = ProspettoComando::CmdAccountingReport(kind, sheet);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result, file->GetTable(151));
  EXPECT_EQ(sheet.events,
            (std::vector<std::string>{"sheet", "show 151 view 1", "show 151 view 1"}));
  ASSERT_GT(result->GetRowCount(), 0);
  for (int32_t i = 0; i < result->GetRowCount(); ++i) {
    EXPECT_EQ(result->GetRows().GetAt(i)->protection, Riga::kProtected) << i;
  }
  EXPECT_EQ(RowLabels(*result).size(), 12u);
  const std::string stored = StoredFavourites();
  EXPECT_NE(stored.find("<opzioneSoloTotali>1</opzioneSoloTotali>"), std::string::npos) << stored;
  ASSERT_EQ(Undo().GetUndoCount(), 1u);
  EXPECT_EQ(Undo().GetUndoName(), ProspettoComando::kUndoChangeParameters);
  EXPECT_TRUE(file->IsModified());

  // The same options again: nothing more to store.
  file->SetModified(false);
  sheet.edit = nullptr;
  ASSERT_NE(ProspettoComando::CmdAccountingReport(kind, sheet), nullptr);
  EXPECT_EQ(StoredFavourites(), stored);
  EXPECT_EQ(Undo().GetUndoCount(), 1u);
  EXPECT_FALSE(file->IsModified());

  ASSERT_TRUE(Undo().Undo());
  EXPECT_EQ(StoredFavourites(), "");
}

// OK on the sheet as it shows the options, or closed on another page, stores
// nothing: a fresh book stays unmodified, with no undo step. Before, the
// first OK stored the favourites with an undo step "Change Report
// parameters", though nothing was changed.
TEST_F(AccountingReportCommandTest, OkWithoutAChangeStoresNothing) {
  ContDoppia& kind = MakeReportBook();
  file->GetUndoHistory().SetLimit(30);
  Undo().Clear();
  file->SetModified(false);
  for (const int page : {0, 3}) {
    SCOPED_TRACE(page);
    sheet.edit = [page](ProspettoParam& record) { record.lastPage = page; };
    ASSERT_NE(ProspettoComando::CmdAccountingReport(kind, sheet), nullptr);
    EXPECT_EQ(StoredFavourites(), "");
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
    EXPECT_FALSE(file->IsModified());
  }
}

// The favourite's kind is shown in the sheet; with the categories chosen
// a double-entry file still shows only the accounts result, once.
TEST_F(AccountingReportCommandTest, CategoriesChosenShowTheAccountsResultOnce) {
  ContDoppia& kind = MakeReportBook();
  sheet.edit = [](ProspettoParam& record) {
    record.tipoProspetto = ContDoppia::kReportByClass;
    record.tabIdVisibile = 101;
  };
  BDTabDati* result = ProspettoComando::CmdAccountingReport(kind, sheet);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(sheet.events.size(), 2u);
  EXPECT_EQ(sheet.events.back().rfind("show 151", 0), 0u) << sheet.events.back();
  // The by-class result groups under the Totals structure: each class group
  // of Totals follows its accounts.
  const std::vector<std::string> labels = RowLabels(*result);
  const auto at = [&](const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) - labels.begin();
  };
  const Riga& cash = *result->GetRows().GetAt(at("1000 Cash"));
  EXPECT_EQ(Utf8(cash.GetField(1014)), "1");
  EXPECT_EQ(Utf8(result->GetRows().GetAt(at("2800 Capital") + 1)->GetField(1010)), "2");
  // The saved favourite keeps the user's grouping column, not BClass.
  sheet.edit = nullptr;
  ProspettoComando::CmdAccountingReport(kind, sheet);
  EXPECT_EQ(sheet.kindsSeen.back(), ContDoppia::kReportByClass);
  EXPECT_EQ(StoredFavourites().find("<ncdGRConti>1013</ncdGRConti>"), std::string::npos);
}

// A period makes the result from the statement tables; an unmodified file
// stays unmodified once the favourite is stored.
TEST_F(AccountingReportCommandTest, PeriodTablesLeaveAnUnmodifiedFileUnmodified) {
  ContDoppia& kind = MakeReportBook();
  sheet.edit = [](ProspettoParam& record) {
    record.paramContiPeriodo.period.specified = true;
    record.paramContiPeriodo.period.begin = W("20260101");
    record.paramContiPeriodo.period.end = W("20260131");
  };
  ASSERT_NE(ProspettoComando::CmdAccountingReport(kind, sheet), nullptr);
  file->SetModified(false);
  sheet.edit = nullptr;
  BDTabDati* result = ProspettoComando::CmdAccountingReport(kind, sheet);
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(file->IsModified());
  EXPECT_EQ(result->GetId(), 151);
  EXPECT_FALSE(result->IsSaved());
}

}  // namespace
