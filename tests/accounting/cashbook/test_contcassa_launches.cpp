// The launches of account cards on an income-and-expense file with VAT: a
// double-click on a code, on "[*]" and on a document link, command 5013 with
// the rows selected in the window, the options confirmed with no account
// marked, the "acc_" commands leaving the base data as they were, and the
// check of a group for balance-sheet accounts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "foundation/ContCampoNomeValore.h"
#include "reportparams/ListaContiSelezione.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/SelezioneConti.h"
#include "shell/UserDialogs.h"
#include "test_cashbook_fixture.h"
#include "../test_accounting_support.h"

namespace acctest {
namespace {

using namespace acc::trans;

// A window is active; the options sheet and the row selection answer as a
// test sets them, and every question is recorded.
class CardLaunchHost : public RecordingCommandHost {
 public:
  bool HasActiveWindow() override { return windowActive; }
  bool TakeWindowRowSelection(int tableId, SelezioneConti& selection) override {
    asked.push_back("selection " + std::to_string(tableId));
    if (tableId != selectedTable || selectedLast - selectedFirst < 1) return false;
    selection.allAccounts = false;
    selection.firstRow = selectedFirst;
    selection.lastRow = selectedLast;
    return true;
  }
  bool ShowAccountCardOptions(ContBase&, SchedaConto_Parametri& params) override {
    asked.push_back("card options");
    offered.clear();
    for (int32_t i = 0; i < params.accounts.Items().GetCount(); ++i) {
      const ContCampo& item = *params.accounts.Items().GetAt(i);
      offered.push_back(Text(item.GetField(ListaContiSelezione::kCodeField)) +
                        (item.GetField(ListaContiSelezione::kSelectedField) == CStringW(u"1") ? "*" : ""));
    }
    if (!confirm) return false;
    // As the sheet does on OK: only the marked items stay.
    params.accounts.Items().KeepMatching(ListaContiSelezione::kSelectedField, CStringW(u"1"));
    params.linesBeforeEnd = 7;
    return true;
  }
  bool ShowVatReportOptions(ContBase&, RiassuntoIva_Parametri&) override {
    asked.push_back("vat options");
    return false;
  }

  bool windowActive = true;
  bool confirm = true;
  int selectedTable = 0;
  int selectedFirst = -1;
  int selectedLast = -1;
  std::vector<std::string> asked;
  std::vector<std::string> offered;  // codes, "*" after the marked ones
};

// Records the open-file question of a new document link and cancels it.
class LinkQuestionDialogs : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  bool FileDialog(FileDialogQuestion&) override {
    ++asked;
    return false;
  }
  int asked = 0;
};

class CashLaunchTest : public CashTotalsTest {
 protected:
  void SetUp() override {
    Make(TipoCartella(110, 110, 100));
    ASSERT_TRUE(kind->GetBaseData().ConIva);
    kind->GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
    RigaList& accounts = kind->GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const char* code : {"1000", "1010", "1020"}) {
      accounts.AppendRow(MakeRow({{acc::account::kAccount, code}, {acc::account::kDescription, "Bank"}}), true);
    }
    accounts.AppendRow(MakeRow({{acc::account::kAccount, ",200"}, {acc::account::kDescription, "Project"}}), true);
    RigaList& rows = kind->GetTransactions()->GetRows();
    rows.AppendRow(MakeRow({{kDate, "20240105"}, {cash::kAccount, "1000"}, {cash::kCategory, "3000"},
                            {cash::kIncome, "100"}, {kCc2, "200"}}),
                   true);
    rows.AppendRow(MakeRow({{kDate, "20240106"}, {cash::kAccount, "1010"}, {cash::kCategory, "4000"},
                            {cash::kExpenses, "40"}, {kCc2, "-200"}}),
                   true);
    kind->RebuildKeyIndexes(true);
    kind->RecheckAll();
    // Texts as a card or a report row may hold them (the recheck takes the
    // VAT account of a transaction from its code).
    rows.GetAt(0)->SetField(kVatAccount, W("-1000"));
    rows.GetAt(1)->SetField(kVatAccount, W("[*]"));
  }

  std::string StoredCardAccount() { return Text(kind->GetBaseData().SchedaContoTutte.account); }
  // The settings table as the file saves it, every row's values in order.
  std::string SavedSettings() {
    kind->SaveSettings();
    std::string bytes;
    const RigaList& rows = file->GetSettingsTable()->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) bytes += Text(rows.GetAt(i)->values) + "\n";
    return bytes;
  }

  CardLaunchHost host;
};

TEST_F(CashLaunchTest, DoubleClickOnACodeOpensItsCard) {
  struct Case {
    const char* name;
    int table;
    int row;
    int column;
    const char* stored;  // the cell's text, written first when not null
    const char* card;    // the card's code
  };
  const Case cases[] = {
      {"VAT account with a minus", acc::table::kTransactions, 0, kVatAccount, nullptr, "1000"},
      {"cost centre 2", acc::table::kTransactions, 0, kCc2, nullptr, ",200"},
      {"cost centre 2 reversed", acc::table::kTransactions, 1, kCc2, nullptr, ",200"},
      {"account with a segment", acc::table::kAccounts, 1, acc::account::kAccount, "1010:A", "1010"},
      {"category", acc::table::kTransactions, 1, cash::kCategory, nullptr, "4000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BDTabDati* table = file->GetTable(c.table);
    if (c.stored != nullptr) table->GetRows().GetAt(c.row)->SetField(c.column, W(c.stored));
    host.shown.clear();
    host.asked.clear();
    EXPECT_TRUE(kind->OnCellDoubleClick(nullptr, c.table, c.row, c.column));
    EXPECT_EQ(StoredCardAccount(), c.card);
    EXPECT_TRUE(host.asked.empty());
    ASSERT_EQ(host.shown.size(), 1u);
    // From Transactions the card opens at the row that came from the clicked one.
    if (c.table == acc::table::kTransactions && c.card != std::string(",200")) {
      const int32_t cardRow = kind->GetAccountCard()->GetRows().FindRowBySourceIndex(c.row);
      ASSERT_GE(cardRow, 0);
      EXPECT_EQ(host.shown[0], "120:" + std::to_string(cardRow));
    }
    // The stored options keep no list of codes.
    EXPECT_EQ(kind->GetBaseData().SchedaContoTutte.accounts.Items().GetCount(), 0);
  }
}

TEST_F(CashLaunchTest, AllAccountsTextOpensTheOptionsSheet) {
  host.confirm = false;
  EXPECT_TRUE(kind->OnCellDoubleClick(nullptr, acc::table::kTransactions, 1, kVatAccount));
  EXPECT_EQ(host.asked, (std::vector<std::string>{"selection 100", "selection 101", "card options"}));
  EXPECT_TRUE(host.shown.empty());
  // Without an active window nothing happens at all.
  host.windowActive = false;
  host.asked.clear();
  EXPECT_TRUE(kind->OnCellDoubleClick(nullptr, acc::table::kTransactions, 0, kVatAccount));
  EXPECT_TRUE(host.asked.empty());
  EXPECT_TRUE(host.shown.empty());
  EXPECT_EQ(StoredCardAccount(), "");
}

TEST_F(CashLaunchTest, EmptyDocumentLinkAsksOnlyInTransactions) {
  LinkQuestionDialogs dialogs;
  IUserDialogs* previous = SetUserDialogs(&dialogs);
  kind->GetVatReport()->GetRows().AppendRow(MakeRow({{kDate, "20240105"}}), true);
  EXPECT_TRUE(kind->OnCellDoubleClick(nullptr, acc::table::kVatReport, 0, kDocLink));
  EXPECT_EQ(dialogs.asked, 0);
  EXPECT_TRUE(kind->OnCellDoubleClick(nullptr, acc::table::kTransactions, 0, kDocLink));
  EXPECT_EQ(dialogs.asked, 1);
  SetUserDialogs(previous);
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(CashLaunchTest, VatCodeCellOpensTheVatReportOptions) {
  kind->GetTransactions()->GetRows().GetAt(0)->SetField(kVatCode, W("-V1"));
  EXPECT_TRUE(kind->OnCellDoubleClick(nullptr, acc::table::kTransactions, 0, kVatCode));
  EXPECT_EQ(host.asked, (std::vector<std::string>{"vat options"}));
  // Cancelled: the favourites of the file are not written.
  EXPECT_EQ(Text(ListaPreferiti::GetDocumentText(file.get(), W("RiassuntoIva"))), "");
}

TEST_F(CashLaunchTest, SelectedRowsOfAccountsArePreselected) {
  // Three rows of Accounts selected: those accounts are marked, no category.
  host.selectedTable = acc::table::kAccounts;
  host.selectedFirst = 0;
  host.selectedLast = 2;
  host.confirm = false;
  kind->CmdAccountCards();
  EXPECT_EQ(host.offered, (std::vector<std::string>{"1000*", "1010*", "1020*", ",200", "3000", "4000", "4100"}));
  // One row selected marks nothing.
  host.selectedLast = 0;
  kind->CmdAccountCards();
  EXPECT_EQ(host.offered, (std::vector<std::string>{"1000", "1010", "1020", ",200", "3000", "4000", "4100"}));
  // Rows of Categories when no rows of Accounts are selected.
  host.selectedTable = acc::table::kCategories;
  host.selectedFirst = 1;
  host.selectedLast = 2;
  kind->CmdAccountCards();
  EXPECT_EQ(host.offered, (std::vector<std::string>{"1000", "1010", "1020", ",200", "3000", "4000*", "4100*"}));
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(CashLaunchTest, ConfirmingWithNoAccountMarkedStoresTheOptionsOnly) {
  ASSERT_EQ(kind->GetBaseData().SchedaContoTutte.linesBeforeEnd, 3);
  kind->CmdAccountCards();
  EXPECT_EQ(host.asked.back(), "card options");
  EXPECT_EQ(kind->GetBaseData().SchedaContoTutte.linesBeforeEnd, 7);
  EXPECT_EQ(kind->GetAccountCard()->GetRowCount(), 0);
  EXPECT_TRUE(host.shown.empty());

  // With a marked account the cards are built and shown at their first row.
  host.selectedTable = acc::table::kAccounts;
  host.selectedFirst = 0;
  host.selectedLast = 1;
  kind->CmdAccountCards();
  EXPECT_EQ(host.shown, (std::vector<std::string>{"120:0"}));
  EXPECT_GT(kind->GetAccountCard()->GetRowCount(), 0);
  EXPECT_EQ(kind->GetBaseData().SchedaContoTutte.accounts.Items().GetCount(), 0);
}

TEST_F(CashLaunchTest, AccountingCommandsLeaveTheBaseDataAsTheyWere) {
  kind->GetBaseData().SchedaContoTutte.linesBeforeEnd = 5;
  const DatiBaseConta before(kind->GetBaseData());
  const std::string settings = SavedSettings();
  ASSERT_NE(settings.find("SCHEDACONTOTUTTE"), std::string::npos);
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> values;
    bool handled;
  };
  const Case cases[] = {
      {"acc_accountcard", {{"cmd_p1", "1000"}, {"cmd_p2", "Date"}, {"cmd_op", "ABc"}}, true},
      {"acc_balanceperiod", {{"cmd_p1", "x"}}, true},
      {"acc_vatreport", {{"vat_text", "NOCODE"}, {"group_text", "NOGROUP"}, {"vat_sort", "Nothing"}}, true},
      {"acc_externalreport", {{"cmd_p1", "report.ac2"}}, false},
      {"acc_unknown", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContCampoNomeValore values;
    for (const auto& [key, value] : c.values) values.SetValue(W(key), W(value));
    EXPECT_EQ(kind->RunAccountingCommand(W(c.name), values), c.handled);
    EXPECT_TRUE(kind->GetBaseData() == before);
    EXPECT_EQ(SavedSettings(), settings);
  }
  // The card of the command is the account's.
  EXPECT_EQ(Text(kind->GetAccountCard()->GetProperty(10)), "1000");
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(CashLaunchTest, GroupWithBalanceSheetAccounts) {
  RigaList& accounts = kind->GetAccounts()->GetRows();
  accounts.RemoveAll();
  const char* chart[][4] = {
      // Group, Account, Gr, BClass
      {"", "1000", "10", "1"}, {"", "3000", "30", "3"}, {"10", "", "A", ""},
      {"30", "", "B", ""},     {"A", "", "", ""},       {"B", "", "C", ""},
      {"C", "", "B", ""},  // B and C link to each other
  };
  for (const auto& r : chart) {
    accounts.AppendRow(MakeRow({{acc::account::kGroup, r[0]}, {acc::account::kAccount, r[1]},
                                {acc::account::kGr, r[2]}, {1013, r[3]}}),
                       true);
  }
  kind->RebuildKeyIndexes(true);
  BDTabDati* table = kind->GetAccounts();
  EXPECT_TRUE(GroupHasBalanceSheetAccount(table, W("10")));
  EXPECT_TRUE(GroupHasBalanceSheetAccount(table, W("A")));
  EXPECT_FALSE(GroupHasBalanceSheetAccount(table, W("30")));
  EXPECT_FALSE(GroupHasBalanceSheetAccount(table, W("B")));
  EXPECT_FALSE(GroupHasBalanceSheetAccount(table, W("X")));
  EXPECT_FALSE(GroupHasBalanceSheetAccount(nullptr, W("A")));
}

}  // namespace
}  // namespace acctest
