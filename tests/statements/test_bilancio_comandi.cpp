// The enhanced balance sheet commands with a scripted option sheet and
// output: favourites and undo, the preview's "change parameters", the
// printer set-up, the questions and the automatic sections.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "report/DocumentNode.h"
#include "reportparams/ListaPreferiti.h"
#include "shell/MsgMgr.h"
#include "shell/UserDialogs.h"
#include "statements/BilancioComandi.h"
#include "statements/ReportBilancioOpzioni.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

using Result = IBilancioSheets::Result;

// One scripted sheet run: how it ends, and what the user changed first.
struct SheetStep {
  Result result;
  std::function<void(BilancioOpzioniBase&)> edit;
};

Result Ok(int action = 7) { return Result{true, action, false}; }
Result Cancel() { return Result{}; }
Result PrinterSetup() { return Result{false, 0, true}; }

class ScriptedSheets : public IBilancioSheets {
 public:
  bool HasWindow() override { return true; }
  Result RunGroupsSheet(ContDoppia&, ReportBilancioOpzioni2& options, ListaPreferiti&) override {
    return Next(options);
  }
  Result RunClassSheet(ContDoppia&, ReportBilancioOpzioni& options, ListaPreferiti&) override {
    return Next(options);
  }
  void RunPrinterSetup() override { events.push_back("printer set-up"); }
  bool Output(Report::DocumentNode& document, Report::CssStyleSheet&, int action,
              const CStringW& title, const CStringW&) override {
    events.push_back("output " + std::to_string(action) + " " +
                     std::to_string(document.GetChildren().size() > 0));
    titles.push_back(Utf8(title));
    if (changeParameters.empty()) return false;
    const bool again = changeParameters.front();
    changeParameters.pop_front();
    return again;
  }

  std::deque<SheetStep> steps;
  std::deque<bool> changeParameters;
  std::vector<std::string> events;
  std::vector<std::string> titles;
  std::vector<std::string> headers1;  // the first header row each sheet showed

 private:
  Result Next(BilancioOpzioniBase& options) {
    headers1.push_back(Utf8(options.header1));
    if (steps.empty()) {
      events.push_back("sheet cancelled");
      return Cancel();
    }
    SheetStep step = steps.front();
    steps.pop_front();
    if (step.edit) step.edit(options);
    events.push_back(step.result.printerSetup ? "sheet set-up" : step.result.ok ? "sheet ok" : "sheet cancelled");
    return step.result;
  }
};

class CommandsTest : public ::testing::Test, public BookFixture {
 protected:
  void SetUp() override {
    previous = SetUserDialogs(&dialogs);
    GetMsgMgr()->Clear();
  }
  void TearDown() override { SetUserDialogs(previous); }
  StoriaUndo& Undo() { return file->GetUndoHistory(); }
  std::string Favourites(const char16_t* key) {
    return Utf8(ListaPreferiti::GetDocumentText(file, CStringW(key)));
  }

  AnsweringDialogs dialogs;
  IUserDialogs* previous = nullptr;
  ScriptedSheets sheets;
};

// OK with nothing changed marks nothing and pushes no step; a changed
// favourite is one step "Change Report parameters" that undo reverts.
TEST_F(CommandsTest, FavouritesAndUndoByGroups) {
  ContDoppia& kind = MakeBook();
  file->GetUndoHistory().SetLimit(30);
  // A first run that changes a text stores the favourites.
  sheets.steps = {{Ok(), [](BilancioOpzioniBase& o) { o.header2 = W("Annual"); }}};
  BilancioComandi::CmdEnhancedBalanceSheetByGroups(kind, sheets);
  const std::string stored = Favourites(BilancioComandi::kFavouritesByGroups);
  ASSERT_FALSE(stored.empty());
  file->SetModified(false);
  Undo().Clear();

  sheets.steps = {{Ok(), nullptr}};
  BilancioComandi::CmdEnhancedBalanceSheetByGroups(kind, sheets);
  EXPECT_FALSE(file->IsModified());
  EXPECT_EQ(Undo().GetUndoCount(), 0u);
  EXPECT_EQ(Favourites(BilancioComandi::kFavouritesByGroups), stored);

  sheets.steps = {{Ok(), [](BilancioOpzioniBase& o) { o.header1 = W("Company Ltd"); }}};
  BilancioComandi::CmdEnhancedBalanceSheetByGroups(kind, sheets);
  EXPECT_TRUE(file->IsModified());
  ASSERT_EQ(Undo().GetUndoCount(), 1u);
  EXPECT_EQ(Undo().GetUndoName(), BilancioComandi::kUndoChangeParameters);
  EXPECT_NE(Favourites(BilancioComandi::kFavouritesByGroups).find("Company Ltd"), std::string::npos);
  // The next run starts from the stored favourite.
  sheets.steps = {{Cancel(), nullptr}};
  BilancioComandi::CmdEnhancedBalanceSheetByGroups(kind, sheets);
  EXPECT_EQ(sheets.headers1.back(), "Company Ltd");
  ASSERT_TRUE(Undo().Undo());
  EXPECT_EQ(Favourites(BilancioComandi::kFavouritesByGroups), stored);
}

// The same for the statement by class; Cancel stores nothing.
TEST_F(CommandsTest, FavouritesAndUndoByClass) {
  ContDoppia& kind = MakeBook();
  file->GetUndoHistory().SetLimit(30);
  sheets.steps = {{Cancel(), nullptr}};
  BilancioComandi::RunEnhancedBalanceSheet(kind, sheets);
  EXPECT_EQ(Favourites(BilancioComandi::kFavouritesByClass), "");
  EXPECT_EQ(Undo().GetUndoCount(), 0u);

  sheets.steps = {{Ok(), [](BilancioOpzioniBase& o) { o.header1 = W("Company Ltd"); }}};
  BilancioComandi::RunEnhancedBalanceSheet(kind, sheets);
  ASSERT_EQ(Undo().GetUndoCount(), 1u);
  EXPECT_EQ(Undo().GetUndoName(), BilancioComandi::kUndoChangeParameters);
  EXPECT_NE(Favourites(BilancioComandi::kFavouritesByClass).find("Company Ltd"), std::string::npos);
  ASSERT_TRUE(Undo().Undo());
  EXPECT_EQ(Favourites(BilancioComandi::kFavouritesByClass), "");
}

// "Change parameters" from the preview shows the sheet again with the
// options of the previous pass; the plan's question comes once only.
TEST_F(CommandsTest, ChangeParametersFromThePreview) {
  ContDoppia& kind = MakeBook();
  // A Totals table whose profit differs: the plan check asks 9283.
  kind.GetTotals()->GetRows().SetField(5, 1025, W("1.00"));
  sheets.steps = {{Ok(), [](BilancioOpzioniBase& o) { o.header1 = W("First"); }}, {Ok(3), nullptr}};
  sheets.changeParameters = {true, false};
  BilancioComandi::CmdEnhancedBalanceSheetByGroups(kind, sheets);
  EXPECT_EQ(sheets.events,
            (std::vector<std::string>{"sheet ok", "output 7 1", "sheet ok",
                                      "output 3 1"}));
  EXPECT_EQ(sheets.headers1, (std::vector<std::string>{"", "First"}));
  // Title: the file's name (none here), a blank and "Balance Sheet".
  EXPECT_EQ(sheets.titles, (std::vector<std::string>{" Balance Sheet", " Balance Sheet"}));
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"There are errors in the report, continue?"}));
}

// Answering No to the plan question ends 9033 without output.
TEST_F(CommandsTest, PlanQuestionNoEndsTheCommand) {
  ContDoppia& kind = MakeBook();
  kind.GetTotals()->GetRows().SetField(5, 1025, W("1.00"));
  dialogs.answers = {IDNO};
  sheets.steps = {{Ok(), nullptr}};
  BilancioComandi::CmdEnhancedBalanceSheetByGroups(kind, sheets);
  EXPECT_EQ(sheets.events, (std::vector<std::string>{"sheet ok"}));
}

// A chart without sections first offers the automatic sections; declining
// leaves the chart as it was and the plan check reports the missing
// sections.
TEST_F(CommandsTest, ChartWithoutSectionsOffersAutomaticSections) {
  ContDoppia& kind = MakeBook(false);
  dialogs.answers = {IDNO, IDNO};
  sheets.steps = {{Ok(), nullptr}};
  BilancioComandi::CmdEnhancedBalanceSheetByGroups(kind, sheets);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0], "No sections in accounting plan. \nDo you want to have it automatically added?");
  EXPECT_EQ(dialogs.asked[1], "There are errors in the report, continue?");
  for (int row = 0; row < Accounts().GetCount(); ++row) EXPECT_EQ(Cell(row, 4), "") << row;
  EXPECT_NE(Utf8(GetMsgMgr()->GetAllText()).find("Account plan doesn't have any section"),
            std::string::npos);
}

// Yes to the automatic sections and then Cancel on the sheet: the marks
// written into the chart stay, the book is modified and one step of Edit >
// Undo takes them back.
TEST_F(CommandsTest, SectionsAddedAndTheSheetCancelledAreOneUndoStep) {
  ContDoppia& kind = MakeBook(false);
  file->GetUndoHistory().SetLimit(30);
  file->SetModified(false);
  Undo().Clear();
  dialogs.answers = {IDYES};
  sheets.steps = {{Cancel(), nullptr}};
  BilancioComandi::CmdEnhancedBalanceSheetByGroups(kind, sheets);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  int marked = 0;
  for (int row = 0; row < Accounts().GetCount(); ++row) marked += Cell(row, 4).empty() ? 0 : 1;
  EXPECT_GT(marked, 0);
  EXPECT_TRUE(file->IsModified());
  ASSERT_EQ(Undo().GetUndoCount(), 1u);
  EXPECT_EQ(Undo().GetUndoName(), BilancioComandi::kUndoChangeParameters);
  ASSERT_TRUE(Undo().Undo());
  for (int row = 0; row < Accounts().GetCount(); ++row) EXPECT_EQ(Cell(row, 4), "") << row;
}

// The printer set-up closing the sheet: the set-up, then the sheet again,
// in both commands; no output comes of it.
TEST_F(CommandsTest, PrinterSetupShowsTheSheetAgain) {
  ContDoppia& kind = MakeBook();
  for (int command : {9032, 9033}) {
    SCOPED_TRACE(command);
    sheets.events.clear();
    sheets.steps = {{PrinterSetup(), nullptr}, {Cancel(), nullptr}};
    if (command == 9032) {
      BilancioComandi::RunEnhancedBalanceSheet(kind, sheets);
    } else {
      BilancioComandi::CmdEnhancedBalanceSheetByGroups(kind, sheets);
    }
    EXPECT_EQ(sheets.events,
              (std::vector<std::string>{"sheet set-up", "printer set-up", "sheet cancelled"}));
  }
}

// A stop at one of the builder's questions starts 9032 over with the sheet.
TEST_F(CommandsTest, BuilderStopStartsOver) {
  ContDoppia& kind = MakeBook();
  kind.GetTotals()->GetRows().SetField(2, 1025, W("1.00"));
  dialogs.answers = {IDNO};
  sheets.steps = {{Ok(), nullptr}, {Ok(), nullptr}};
  BilancioComandi::RunEnhancedBalanceSheet(kind, sheets);
  EXPECT_EQ(sheets.events, (std::vector<std::string>{"sheet ok", "sheet ok", "output 7 1"}));
}

// Damaged favourites in the file are reported (3592) and the sheet starts
// from the defaults; Cancel leaves the stored text as it was.
TEST_F(CommandsTest, DamagedFavouritesAreReportedAndKept) {
  ContDoppia& kind = MakeBook();
  const CStringW damaged(u"<listaPreferiti><preferito><nomePreferito>A</nomePref");
  for (const char16_t* key : {BilancioComandi::kFavouritesByGroups, BilancioComandi::kFavouritesByClass}) {
    SCOPED_TRACE(Utf8(CStringW(key)));
    file->SetProperty(damaged, CStringW(ListaPreferiti::kSection), CStringW(key), CStringW());
    GetMsgMgr()->Clear();
    sheets.headers1.clear();
    sheets.steps = {{Cancel(), nullptr}};
    if (key == BilancioComandi::kFavouritesByGroups) {
      BilancioComandi::CmdEnhancedBalanceSheetByGroups(kind, sheets);
    } else {
      BilancioComandi::RunEnhancedBalanceSheet(kind, sheets);
    }
    ASSERT_GE(GetMsgMgr()->GetCount(), 1u);
    EXPECT_EQ(GetMsgMgr()->GetMessage(0)->GetHelpTopic(), 3592);
    EXPECT_EQ(sheets.headers1, (std::vector<std::string>{Utf8(file->GetProperties().Intestazione1)}));
    EXPECT_EQ(ListaPreferiti::GetDocumentText(file, CStringW(key)), damaged);
  }
}

// Column headings from the accounting period.
TEST_F(CommandsTest, ColumnHeadersFromThePeriod) {
  ContDoppia& kind = MakeBook();
  kind.GetBaseData().DataInizio = W("20260101");
  kind.GetBaseData().DataFine = W("20261231");
  ReportBilancioOpzioni options(file);
  BilancioComandi::FillColumnHeaders(kind, options);
  EXPECT_EQ(Utf8(options.headingBalance), "31.12.26");
  EXPECT_EQ(Utf8(options.headingIncome), "2026");
  EXPECT_EQ(Utf8(options.headingBalancePrevious), "01.01.26");
  EXPECT_EQ(Utf8(options.headingIncomePrevious), "2025");
}

}  // namespace
