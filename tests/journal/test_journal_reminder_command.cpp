// The payment reminders' command on the test book with a scripted sheet and
// output: the journal parameters kept in the file (asked for on the
// journal's options when they name no customers group), the open invoices the
// sheet is given, a preview that asks for the sheet again before anything
// is booked, and the options kept in the file's favourites.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/FilePaths.h"
#include "journal/JournalBaseSelection.h"
#include "journal/JournalTransactionsParam.h"
#include "journal/ReminderCommand.h"
#include "journal/ReportReminderOptions.h"
#include "report/DocumentNode.h"
#include "reportparams/ListaPreferiti.h"
#include "shell/StringIds.h"
#include "test_journal_support.h"

using namespace jrntest;

namespace {

// Each sheet ticks what the script says and ends with the next result; each
// output answers the next "again". The journal's options record the group
// they were given and choose the scripted one.
class ScriptedReminderSheets : public IReminderSheets {
 public:
  bool HasWindow() override { return true; }
  bool RunJournalOptions(ContDoppia& /*kind*/, JournalTransactionsParam& param) override {
    optionsGiven.push_back(Utf8(param.csGruppoClienti));
    if (!optionsOk) return false;
    param.csGruppoClienti = W(optionsGroup);
    param.csPrimaScadenzaInGiorni = W("20");
    return true;
  }
  Result RunSheet(ContDoppia& /*kind*/, ReportReminderOptions& options, JournalBaseSelection& selection) override {
    ++sheets;
    invoices.clear();
    for (const auto& [key, summary] : selection.GetInvoiceSummaries(CStringW())) {
      (void)summary;
      std::string text = Utf8(key);
      for (char& c : text) {
        if (c == '\x01') c = '/';
      }
      invoices.push_back(text);
    }
    options.stampaTabellaRiassuntiva = false;
    // As the page does on a first run: every invoice it lists ticked.
    if (tickAllListed && options.selection.empty()) {
      for (const auto& [key, summary] : selection.GetInvoiceSummaries(CStringW())) options.selection[key] = true;
    }
    for (const auto& [key, chosen] : choices) options.selection[key] = chosen;
    Result result;
    result.ok = sheets <= okSheets;
    result.action = action;
    return result;
  }
  OutputResult Output(Report::DocumentNode& document, Report::CssStyleSheet& /*sheet*/, int action,
                      const CStringW& title, const CStringW& exportName) override {
    outputs.push_back(std::to_string(action) + " " + Utf8(title) + " | " + Utf8(exportName) + " | " +
                      std::to_string(document.GetChildren().size()));
    if (outputs.size() <= static_cast<size_t>(previewsAgain)) return OutputResult::Again;
    return delivered ? OutputResult::Done : OutputResult::NotDone;
  }

  int okSheets = 1;
  int previewsAgain = 0;
  bool tickAllListed = false;
  int action = 3;         // PDF
  bool delivered = true;  // the letters reached their output (not cancelled)
  bool optionsOk = true;
  const char* optionsGroup = "CL";
  std::vector<std::string> optionsGiven;
  std::vector<std::pair<CStringW, bool>> choices;
  int sheets = 0;
  std::vector<std::string> invoices;
  std::vector<std::string> outputs;
};

class ReminderCommandEngineTest : public ::testing::Test, public JournalBook {
 protected:
  // The journal parameters kept in the file name the customers group.
  static void KeepCustomersGroup(ContDoppia& kind, const char* group) {
    JournalTransactionsParam param;
    ListaPreferiti favourites;
    const CStringW key(ReminderCommand::kJournalFavourites);
    favourites.LoadFromDocument(kind.GetFile(), key, param);
    param.csGruppoClienti = W(group);
    favourites.SaveLastUsed(param);
    favourites.SaveToDocument(kind.GetFile(), key);
  }
};

}  // namespace

TEST_F(ReminderCommandEngineTest, APreviewAskingForTheSheetAgainBooksNothingUntilTheOutputIsDone) {
  ContDoppia& kind = MakeCurrentYear();
  EXPECT_FALSE(ReminderCommand::HasCustomersGroup(kind));
  KeepCustomersGroup(kind, "CL");
  EXPECT_TRUE(ReminderCommand::HasCustomersGroup(kind));
  QulCartella* file = kind.GetFile();
  file->GetUndoHistory().SetLimit(10);
  file->GetUndoHistory().Clear();
  BDTabDati* transactions = kind.GetTransactions();
  const int before = transactions->GetRowCount();

  ScriptedReminderSheets sheets;
  sheets.okSheets = 2;
  sheets.previewsAgain = 1;
  sheets.choices = {{ReminderSelectionKey(W("1100"), W("F1")), true}, {ReminderSelectionKey(W("1101"), W("F3")), false}};
  EXPECT_EQ(ReminderCommand::CmPrintPaymentReminders(kind, sheets), 1);
  EXPECT_EQ(sheets.sheets, 2);
  // The kept group is used as it stands.
  EXPECT_TRUE(sheets.optionsGiven.empty());
  // The open invoices of the customers group (F2 is paid).
  EXPECT_EQ(sheets.invoices, (std::vector<std::string>{"1100/F1", "1101/F3"}));
  // Summary off: a page break and the six parts of the letter to Alpha.
  const std::string name = Utf8(GetFileName(file->GetFileName(), true));
  ASSERT_EQ(sheets.outputs.size(), 2u);
  // A book not saved yet proposes its shown name (no "/" of the kind's name
  // in it), not a bare ".Payment reminders" in the program's working folder.
  ASSERT_FALSE(file->HasPath());
  EXPECT_EQ(sheets.outputs[0], "3 " + name + " Payment reminders | Double-entry with VAT-Sales tax.Payment reminders | 7");
  EXPECT_EQ(sheets.outputs[1], sheets.outputs[0]);
  ASSERT_EQ(transactions->GetRowCount(), before + 1);
  EXPECT_EQ(Utf8(transactions->GetRows().GetAt(before)->GetField(acc::trans::kDocType)), "19-2");

  // The options' changed flag is kept in the file (its own undo step,
  // before the transactions' one).
  StoriaUndo& undo = file->GetUndoHistory();
  ASSERT_EQ(undo.GetUndoCount(), 2u);
  EXPECT_EQ(undo.GetUndoName(), static_cast<int>(StringIds::kUndoReminderTransactions));
  ReportReminderOptions kept;
  ListaPreferiti favourites;
  favourites.LoadFromDocument(file, CStringW(ReminderCommand::kOptionsFavourites), kept);
  EXPECT_FALSE(kept.stampaTabellaRiassuntiva);
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(transactions->GetRowCount(), before);
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(Utf8(ListaPreferiti::GetDocumentText(file, CStringW(ReminderCommand::kOptionsFavourites))), "");
}

// The reminder transactions say a letter was sent: a preview closed without
// printing, or a print or file that did not come about, books none of them.
TEST_F(ReminderCommandEngineTest, OnlyLettersPrintedOrWrittenAreBooked) {
  struct Case {
    const char* name;
    int action;
    bool delivered;
    int booked;
  };
  const Case cases[] = {
      {"preview closed", 7, true, 0},
      {"print cancelled", 2, false, 0},
      {"PDF not written", 3, false, 0},
      {"printed", 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContDoppia& kind = MakeCurrentYear();
    KeepCustomersGroup(kind, "CL");
    BDTabDati* transactions = kind.GetTransactions();
    const int before = transactions->GetRowCount();
    ScriptedReminderSheets sheets;
    sheets.action = c.action;
    sheets.delivered = c.delivered;
    sheets.choices = {{ReminderSelectionKey(W("1100"), W("F1")), true}};
    EXPECT_EQ(ReminderCommand::CmPrintPaymentReminders(kind, sheets), c.booked);
    EXPECT_EQ(transactions->GetRowCount(), before + c.booked);
    ASSERT_EQ(sheets.outputs.size(), 1u);
  }
}

TEST_F(ReminderCommandEngineTest, CancelOfTheRemindersSheetDoesNothing) {
  ContDoppia& kind = MakeCurrentYear();
  const int before = kind.GetTransactions()->GetRowCount();
  KeepCustomersGroup(kind, "CL");
  ScriptedReminderSheets cancelled;
  cancelled.okSheets = 0;
  cancelled.choices = {{ReminderSelectionKey(W("1100"), W("F1")), true}};
  EXPECT_EQ(ReminderCommand::CmPrintPaymentReminders(kind, cancelled), 0);
  EXPECT_EQ(cancelled.sheets, 1);
  EXPECT_TRUE(cancelled.outputs.empty());
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), before);
}

// Without a kept customers group the journal's options come first; OK keeps
// the record in one undo step of its own and the reminders go on with the
// chosen group.
TEST_F(ReminderCommandEngineTest, WithoutAKeptGroupTheOptionsAreAskedAndKept) {
  ContDoppia& kind = MakeCurrentYear();
  EXPECT_TRUE(ReminderCommand::HasAccountGroups(kind));
  EXPECT_FALSE(ReminderCommand::HasCustomersGroup(kind));
  QulCartella* file = kind.GetFile();
  file->GetUndoHistory().SetLimit(10);
  file->GetUndoHistory().Clear();
  BDTabDati* transactions = kind.GetTransactions();
  const int before = transactions->GetRowCount();

  ScriptedReminderSheets sheets;
  sheets.choices = {{ReminderSelectionKey(W("1100"), W("F1")), true}, {ReminderSelectionKey(W("1101"), W("F3")), false}};
  EXPECT_EQ(ReminderCommand::CmPrintPaymentReminders(kind, sheets), 1);
  EXPECT_EQ(sheets.optionsGiven, (std::vector<std::string>{""}));
  EXPECT_EQ(sheets.sheets, 1);
  EXPECT_EQ(sheets.invoices, (std::vector<std::string>{"1100/F1", "1101/F3"}));
  ASSERT_EQ(transactions->GetRowCount(), before + 1);
  EXPECT_EQ(Utf8(transactions->GetRows().GetAt(before)->GetField(acc::trans::kDocType)), "19-2");

  // The record read back names the group, with the page's other choices.
  JournalTransactionsParam kept;
  ReminderCommand::LoadJournalParam(kind, kept);
  EXPECT_EQ(Utf8(kept.csGruppoClienti), "CL");
  EXPECT_EQ(Utf8(kept.csPrimaScadenzaInGiorni), "20");
  EXPECT_TRUE(ReminderCommand::HasCustomersGroup(kind));

  // Steps: the journal's record, the run's options, the transactions.
  StoriaUndo& undo = file->GetUndoHistory();
  ASSERT_EQ(undo.GetUndoCount(), 3u);
  ASSERT_TRUE(undo.Undo());
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(transactions->GetRowCount(), before);
  EXPECT_EQ(undo.GetUndoName(), ReminderCommand::kUndoChangeParameters);
  EXPECT_NE(Utf8(ListaPreferiti::GetDocumentText(file, CStringW(ReminderCommand::kJournalFavourites))), "");
  ASSERT_TRUE(undo.Undo());
  EXPECT_EQ(undo.GetUndoCount(), 0u);
  EXPECT_EQ(Utf8(ListaPreferiti::GetDocumentText(file, CStringW(ReminderCommand::kJournalFavourites))), "");
  EXPECT_FALSE(ReminderCommand::HasCustomersGroup(kind));

  // The next run finds the group and asks for nothing but the reminders.
  ScriptedReminderSheets again;
  again.okSheets = 0;
  KeepCustomersGroup(kind, "CL");
  EXPECT_EQ(ReminderCommand::CmPrintPaymentReminders(kind, again), 0);
  EXPECT_TRUE(again.optionsGiven.empty());
  EXPECT_EQ(again.sheets, 1);
}

// Cancel on the journal's options, a kept group the Accounts table no longer
// holds, and OK without a group chosen.
TEST_F(ReminderCommandEngineTest, TheOptionsAskedAgainCancelledOrLeftWithoutAGroup) {
  struct Case {
    const char* keptGroup;  // nullptr: no record kept
    bool ok;
    const char* chosen;
    std::vector<std::string> given;
    int sheets;
    const char* keptAfter;  // nullptr: no record kept afterwards
  };
  const Case cases[] = {
      {nullptr, false, "CL", {""}, 0, nullptr},
      {"ZZ", false, "CL", {"ZZ"}, 0, "ZZ"},
      {"ZZ", true, "CL", {"ZZ"}, 1, "CL"},
      {nullptr, true, "", {""}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keptGroup != nullptr ? c.keptGroup : "(none)") + (c.ok ? " OK " : " Cancel ") + c.chosen);
    ContDoppia& kind = MakeCurrentYear();
    if (c.keptGroup != nullptr) KeepCustomersGroup(kind, c.keptGroup);
    QulCartella* file = kind.GetFile();
    file->GetUndoHistory().SetLimit(10);
    file->GetUndoHistory().Clear();
    const int before = kind.GetTransactions()->GetRowCount();
    EXPECT_FALSE(ReminderCommand::HasCustomersGroup(kind));

    ScriptedReminderSheets sheets;
    sheets.optionsOk = c.ok;
    sheets.optionsGroup = c.chosen;
    sheets.okSheets = 0;
    EXPECT_EQ(ReminderCommand::CmPrintPaymentReminders(kind, sheets), 0);
    EXPECT_EQ(sheets.optionsGiven, c.given);
    EXPECT_EQ(sheets.sheets, c.sheets);
    EXPECT_TRUE(sheets.outputs.empty());
    EXPECT_EQ(kind.GetTransactions()->GetRowCount(), before);
    const std::string text = Utf8(ListaPreferiti::GetDocumentText(file, CStringW(ReminderCommand::kJournalFavourites)));
    if (c.keptAfter == nullptr) {
      EXPECT_EQ(text, "");
    } else {
      JournalTransactionsParam kept;
      ReminderCommand::LoadJournalParam(kind, kept);
      EXPECT_EQ(Utf8(kept.csGruppoClienti), c.keptAfter);
    }
    EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), c.ok ? 1u : 0u);
  }
}

// An invoice not yet due is no reminder: the page lists only the invoices
// due today or earlier, so a first run with the options as they come (every
// listed invoice ticked, the transactions booked) neither writes to nor
// books a reminder for the invoice due later; it stays out of the reminder
// levels for its next run.
TEST_F(ReminderCommandEngineTest, InvoicesNotYetDueAreNotListedNorReminded) {
  ContDoppia& kind = MakeCurrentYear();
  BDTabDati* transactions = kind.GetTransactions();
  transactions->GetRows().AppendRow(MakeRow({{dbl::trans::kDate, "20251201"},
                                             {dbl::trans::kAccountDebit, "1100"},
                                             {dbl::trans::kAccountCredit, "3000"},
                                             {dbl::trans::kAmount, "80.00"},
                                             {acc::trans::kDocPayed, "F4"},
                                             {dbl::trans::kDateExpiration, "20991231"},
                                             {acc::trans::kDescription, "Invoice F4"}}),
                                    true);
  kind.RecheckAll();
  KeepCustomersGroup(kind, "CL");
  const int before = transactions->GetRowCount();

  ScriptedReminderSheets sheets;
  sheets.tickAllListed = true;
  ReportReminderOptions defaults;
  ASSERT_TRUE(defaults.creaRegistrazioniRichiami);
  EXPECT_EQ(ReminderCommand::CmPrintPaymentReminders(kind, sheets), 2);
  EXPECT_EQ(sheets.invoices, (std::vector<std::string>{"1100/F1", "1101/F3"}));
  ASSERT_EQ(transactions->GetRowCount(), before + 2);
  std::vector<std::string> booked;
  for (int32_t i = before; i < transactions->GetRowCount(); ++i) {
    const Riga& row = *transactions->GetRows().GetAt(i);
    booked.push_back(Utf8(row.GetField(acc::trans::kDocPayed)) + " " + Utf8(row.GetField(acc::trans::kDocType)));
  }
  EXPECT_EQ(booked, (std::vector<std::string>{"F1 19-2", "F3 19-1"}));
  ReportReminderOptions kept;
  ListaPreferiti favourites;
  favourites.LoadFromDocument(kind.GetFile(), CStringW(ReminderCommand::kOptionsFavourites), kept);
  EXPECT_FALSE(kept.IsChosen(W("1100"), W("F4")));
}

// A file whose Accounts table has no group has no customers group to choose.
TEST_F(ReminderCommandEngineTest, AccountsWithoutGroupsHaveNothingToChoose) {
  ContDoppia& kind = MakeCurrentYear();
  for (const auto& row : kind.GetAccounts()->GetRows()) row->SetField(acc::account::kGroup, CStringW());
  EXPECT_FALSE(ReminderCommand::HasAccountGroups(kind));
  EXPECT_FALSE(ReminderCommand::GroupExists(kind, W("CL")));
  EXPECT_FALSE(ReminderCommand::GroupExists(kind, CStringW()));
}
