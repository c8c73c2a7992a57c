// The commands on Transactions as a whole on a small cash book: sorting by
// date (empty leading rows, undo), the open expiry dates, the journal of a
// period with its names and titles, the date-column choices and the
// recurring transactions kept in the memorized texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "document/QulAction.h"
#include "document/StoriaUndo.h"
#include "foundation/ListaContCampo.h"
#include "platform/sys/Installed.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "shell/CommandIds.h"
#include "cashbook/test_cashbook_fixture.h"

namespace acctest {
namespace {

using namespace acc::trans;

struct Row {
  const char* date;
  const char* description;
  const char* expiry = "";
  const char* payment = "";
};

class TransactionCommandsTest : public CashTotalsTest {
 protected:
  void SetUp() override { Make(TipoCartella(130, 100, 100)); }

  void Fill(const std::vector<Row>& rows) {
    RigaList& list = kind->GetTransactions()->GetRows();
    list.RemoveAll();
    for (const Row& r : rows) {
      Riga row;
      if (*r.date) row.SetField(kDate, W(r.date));
      if (*r.description) row.SetField(kDescription, W(r.description));
      if (*r.expiry) row.SetField(kDateExpiration, W(r.expiry));
      if (*r.payment) row.SetField(kDatePayment, W(r.payment));
      list.AppendRow(row, true);
    }
  }

  // "date description" of every row ("-" for an empty row).
  static std::vector<std::string> Lines(const BDTabDati* table) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < table->GetRowCount(); ++i) {
      const Riga& row = *table->GetRows().GetAt(i);
      lines.push_back(row.IsEmpty() ? "-" : Text(row.GetField(kDate)) + " " + Text(row.GetField(kDescription)));
    }
    return lines;
  }
  using Lines_ = std::vector<std::string>;

  RecordingCommandHost host;
};

TEST_F(TransactionCommandsTest, SortByDateDropsLeadingEmptyRowsAndUndoes) {
  Fill({{"", ""}, {"20240301", "Fee"}, {"", ""}, {"20240105", "Rent"}, {"20240110", "Sale"}});
  const Lines_ before = Lines(kind->GetTransactions());
  EXPECT_TRUE(kind->HandleCommand(CommandIds::kSortTransactionsByDate));
  EXPECT_EQ(Lines(kind->GetTransactions()), (Lines_{"20240105 Rent", "20240110 Sale", "20240301 Fee"}));
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), 3321);  // "Sort rows"
  EXPECT_TRUE(file->IsModified());
  file->GetUndoHistory().Undo();
  EXPECT_EQ(Lines(kind->GetTransactions()), before);

  // A row without a date but with a text is no empty row: it stays first.
  Fill({{"20240301", "Fee"}, {"", "Note"}, {"20240105", "Rent"}});
  EXPECT_TRUE(kind->SortTransactionsByDate());
  EXPECT_EQ(Lines(kind->GetTransactions()), (Lines_{" Note", "20240105 Rent", "20240301 Fee"}));

  // Only empty rows: exactly one stays.
  Fill({{"", ""}, {"", ""}, {"", ""}});
  EXPECT_TRUE(kind->SortTransactionsByDate());
  EXPECT_EQ(Lines(kind->GetTransactions()), (Lines_{"-"}));
  EXPECT_TRUE(host.commands.empty());
}

// The running balance of a cash book follows the new order at once.
TEST_F(TransactionCommandsTest, SortedCashBookHasItsRunningBalanceAgain) {
  Fill({{"20240301", "Fee"}, {"20240105", "Rent"}, {"20240110", "Sale"}});
  const char* amounts[][2] = {{"", "5.00"}, {"", "100.00"}, {"250.50", ""}};
  BDTabDati* t = kind->GetTransactions();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(t->SetCellValue(i, cash::kCategory, W("3000")));
    const bool income = *amounts[i][0] != '\0';
    ASSERT_TRUE(t->SetCellValue(i, income ? cash::kIncome : cash::kExpenses, W(amounts[i][income ? 0 : 1])));
  }
  kind->Recalculate();
  EXPECT_EQ(Cell(t, 2, cash::kBalance), "145.50");
  kind->GetBaseData().DeveRicalcolareTotali = false;
  ASSERT_TRUE(kind->SortTransactionsByDate());
  std::vector<std::string> balances;
  for (int i = 0; i < 3; ++i) balances.push_back(Cell(t, i, cash::kBalance));
  EXPECT_EQ(balances, (Lines_{"-100.00", "150.50", "145.50"}));
}

TEST_F(TransactionCommandsTest, ExpiryDatesListTheOpenOnesByExpiry) {
  Fill({{"20240105", "Rent", "20240205", ""},
        {"20240110", "Sale", "20240120", "20240118"},  // paid
        {"20240111", "Fee", "20240115", ""},
        {"20240112", "Cash", "", ""}});
  EXPECT_TRUE(kind->HandleCommand(CommandIds::kShowExpiryDates));
  const BDTabDati* list = file->GetTable(TableIds::kTemporary);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Lines(list), (Lines_{"20240111 Fee", "20240105 Rent"}));
  EXPECT_EQ(list->GetRows().GetAt(0)->sourceIndex, 2);
  EXPECT_EQ(list->GetRows().GetAt(1)->sourceIndex, 0);
  EXPECT_EQ(Text(list->GetName()), "Selections(" + Text(kind->GetTransactions()->GetName()) + ")");
  EXPECT_EQ(list->GetSourceTableId(), TableIds::kTransactions);
  EXPECT_EQ(host.shown, (Lines_{"1000 view 12"}));
  // The transactions themselves are untouched.
  EXPECT_EQ(Lines(kind->GetTransactions()).size(), 4u);

  // Nothing open: one empty row; the list is made again, not appended to.
  Fill({{"20240110", "Sale", "20240120", "20240118"}});
  ASSERT_NE(kind->BuildExpiryDatesTable(), nullptr);
  EXPECT_EQ(Lines(file->GetTable(TableIds::kTemporary)), (Lines_{"-"}));
}

// Records the notices sent to the windows of a file.
class RecordingWindows : public IQulActionHost {
 public:
  void UpdateWindowsOfFile(QulCartella*, int code) override { updates.push_back(code); }
  std::vector<int> updates;
};

TEST_F(TransactionCommandsTest, JournalOfAPeriodIsTitledWithIt) {
  RecordingWindows windows;
  ScopedInstall<IQulActionHost> installWindows(&windows);
  Fill({{"20240301", "Fee"}, {"20240105", "Rent"}, {"20240131", "Sale"}, {"20240201", "Cash"}});
  DatiSelezionaPeriodo january;
  january.specified = true;
  january.begin = W("20240101");
  january.end = W("20240131");
  EXPECT_TRUE(kind->ApplyJournalSettings(january, kDate));
  EXPECT_TRUE(file->IsModified());
  EXPECT_TRUE(kind->GetBaseData().Giornale.Equals(january));
  const BDTabDati* journal = file->GetTable(TableIds::kJournal);
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(Lines(journal), (Lines_{"20240105 Rent", "20240131 Sale"}));
  EXPECT_EQ(Text(journal->GetName()), "Journal[January 2024]");
  CStringW property;
  journal->GetProperties().GetField(17, property);
  EXPECT_EQ(Text(property), "January 2024");
  EXPECT_EQ(Text(journal->GetViews().GetViewAt(0)->GetPageSetup().GetTitle()), "Journal January 2024");
  EXPECT_FALSE(journal->IsSaved());
  EXPECT_EQ(journal->GetSourceTableId(), TableIds::kTransactions);
  EXPECT_EQ(host.shown, (Lines_{"160 view 0"}));
  EXPECT_EQ(windows.updates, std::vector<int>{104});

  // Without a sort column the rows keep the order of Transactions; without a
  // period every row is in.
  EXPECT_TRUE(kind->ApplyJournalSettings(DatiSelezionaPeriodo(), 0));
  EXPECT_EQ(Lines(file->GetTable(TableIds::kJournal)),
            (Lines_{"20240301 Fee", "20240105 Rent", "20240131 Sale", "20240201 Cash"}));
  EXPECT_EQ(Text(file->GetTable(TableIds::kJournal)->GetName()), "Journal");

  // A period without transactions: one empty row, titled with the period.
  DatiSelezionaPeriodo june = january;
  june.begin = W("20240601");
  june.end = W("20240630");
  EXPECT_TRUE(kind->ApplyJournalSettings(june, kDate));
  EXPECT_EQ(Lines(file->GetTable(TableIds::kJournal)), (Lines_{"-"}));
  EXPECT_EQ(Text(file->GetTable(TableIds::kJournal)->GetName()), "Journal[June 2024]");
}

TEST_F(TransactionCommandsTest, DateColumnChoicesStartWithNone) {
  ListaContCampo choices;
  ContBase::FillDateColumnChoices(kind->GetTransactions()->GetColumns(), choices);
  ASSERT_GE(choices.GetCount(), 4);
  ContCampo item;
  std::vector<std::string> texts;
  for (int32_t i = 0; i < choices.GetCount(); ++i) {
    choices.Get(i, item);
    texts.push_back(std::to_string(item.GetFieldInt(1)) + " " + Text(item.GetField(3)));
  }
  EXPECT_EQ(texts[0], "0 None");
  EXPECT_EQ(texts[1], "1010 Date \tDate");
  // Every choice after the first is a date column of Transactions.
  for (size_t i = 1; i < texts.size(); ++i) {
    const int id = std::stoi(texts[i]);
    EXPECT_EQ(kind->GetTransactions()->GetColumns().FindColumn(id)->GetType(), TipoDato::kDate) << texts[i];
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), "1016 DateExpiration \tDate Exp."), texts.end());
}

TEST_F(TransactionCommandsTest, RecurringTransactionsAreTheMemorizedRows) {
  BDTabDati* t = kind->GetTransactions();
  Riga recurring;
  recurring.SetField(kDescription, W("Monthly rent"));
  t->GetMemorizedTexts().AppendRow(recurring, true);
  EXPECT_TRUE(kind->HandleCommand(CommandIds::kRecurringTransactions));
  BDTabDati* texts = file->GetTable(TableIds::kMemorizedTexts);
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(Lines(texts), (Lines_{" Monthly rent"}));
  EXPECT_EQ(Text(texts->GetTitle()), "Memorized text(" + Text(t->GetName()) + ")");
  EXPECT_EQ(texts->GetMemorizedSourceId(), TableIds::kTransactions);
  EXPECT_EQ(host.shown, (Lines_{"1001 view 0"}));

  // Edited there, the rows go back into the memorized texts before saving.
  ASSERT_TRUE(texts->SetCellValue(0, kDescription, W("Monthly rent 1200")));
  Riga added;
  added.SetField(kDescription, W("Insurance"));
  texts->GetRows().AppendRow(added, true);
  file->PrepareSave();
  ASSERT_EQ(t->GetMemorizedTexts().GetCount(), 2);
  EXPECT_EQ(Text(t->GetMemorizedTexts().GetAt(0)->GetField(kDescription)), "Monthly rent 1200");
  EXPECT_EQ(Text(t->GetMemorizedTexts().GetAt(1)->GetField(kDescription)), "Insurance");
  EXPECT_FALSE(texts->IsModified());

  // No memorized rows: one empty row to type into; 1001 itself has none.
  t->GetMemorizedTexts().RemoveAll();
  ASSERT_NE(file->OpenMemorizedTexts(TableIds::kTransactions), nullptr);
  EXPECT_EQ(Lines(file->GetTable(TableIds::kMemorizedTexts)), (Lines_{"-"}));
  EXPECT_EQ(file->OpenMemorizedTexts(TableIds::kMemorizedTexts), nullptr);
  EXPECT_EQ(file->OpenMemorizedTexts(999), nullptr);
}

}  // namespace
}  // namespace acctest
