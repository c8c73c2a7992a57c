// The import examples of the guide (docs/guide/examples), imported as the
// guide's Importing page says into a book with the guide's chart
// (examples/accounts.txt): the receipts list with its contra accounts
// leaves the book balanced; the MT940 statement's rows come in with the bank
// account on one side only, as the page says, and once the other account is
// typed in each of them the book balances.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "document/StoriaUndo.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Decimal.h"
#include "importexport/ImportaBase.h"
#include "test_import_support.h"

namespace {

using importtest::Utf8;
using importtest::W;

std::string Example(const std::string& name) {
  return std::string(QUILLO_TEST_DATA_DIR) + "/../../docs/guide/examples/" + name;
}

class GuideExamplesTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  GuideExamplesTest() {
    messages.Manager().showDialog = false;
    file = Make(TipoCartella(100, 100, 100));
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DivisaBase = W("EUR");  // the statement's currency
    RigaList& rows = kind.GetAccounts()->GetRows();
    rows.RemoveAll();
    kind.GetTransactions()->GetRows().RemoveAll();
    // The chart of examples/accounts.txt, column by column as its header names them.
    std::ifstream chart(Example("accounts.txt"));
    std::string line;
    std::getline(chart, line);
    const std::map<std::string, int> columns = {{"Group", dbl::account::kGroup},
                                                {"Account", dbl::account::kAccount},
                                                {"Description", dbl::account::kDescription},
                                                {"BClass", dbl::account::kBClass},
                                                {"Gr", dbl::account::kGr},
                                                {"Opening", dbl::account::kOpening}};
    std::vector<int> order;
    std::string cell;
    std::istringstream header(line);
    while (std::getline(header, cell, '\t')) order.push_back(columns.at(cell));
    while (std::getline(chart, line)) {
      Riga row;
      std::istringstream fields(line);
      for (size_t i = 0; std::getline(fields, cell, '\t') && i < order.size(); ++i)
        if (!cell.empty()) row.SetField(order[i], W(cell));
      rows.AppendRow(row, true);
    }
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    file->GetUndoHistory().Clear();
    messages.Manager().Clear(true);
  }

  ContBase& Kind() { return *dynamic_cast<ContBase*>(file->GetAction()); }

  std::vector<std::string> TransactionRows() {
    std::vector<std::string> out;
    for (const auto& row : Kind().GetTransactions()->GetRows()) {
      std::string text;
      for (int column : {acc::trans::kDate, acc::trans::kDescription, dbl::trans::kAccountDebit,
                         dbl::trans::kAccountCredit, dbl::trans::kAmount}) {
        if (column != acc::trans::kDate) text += '|';
        text += Utf8(row->GetField(column));
      }
      out.push_back(text);
    }
    return out;
  }

  std::string Balance(const char* account) {
    RigaList& rows = Kind().GetAccounts()->GetRows();
    int32_t found = -1;
    rows.FindRowByField(dbl::account::kAccount, W(account), found);
    return found < 0 ? std::string("no account") : Utf8(rows.GetAt(found)->GetField(dbl::account::kBalance));
  }

  std::string GroupBalance(const char* group) {
    RigaList& rows = Kind().GetAccounts()->GetRows();
    int32_t found = -1;
    rows.FindRowByField(dbl::account::kGroup, W(group), found);
    return found < 0 ? std::string("no group") : Utf8(rows.GetAt(found)->GetField(dbl::account::kBalance));
  }

  // The messages of a recheck (rows in error, the book out of balance).
  std::vector<std::string> Recheck() {
    messages.Manager().Clear(true);
    Kind().RecheckAll();
    std::vector<std::string> out;
    for (size_t i = 0; i < messages.Count(); ++i) out.push_back(messages.Text(i) + " " + messages.Item(i));
    return out;
  }

  importtest::ImportWindowHost window;
  importtest::ScriptedImportDialogs dialogs;
  QulCartella* file = nullptr;
};

TEST_F(GuideExamplesTest, TheReceiptsListWithItsContraAccountsBalances) {
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1020"); };
  ImportaMovimenti importer(Kind(), W(Example("receipts.txt")), false);
  ASSERT_TRUE(importer.ImportReceiptsTextAndInsert());
  EXPECT_EQ(TransactionRows(), (std::vector<std::string>{"20260302|Payment Miller Ltd|1020|1100|1200.00",
                                                         "20260305|Rent March|6000|1020|850.00",
                                                         "20260331|Bank charges|6900|1020|12.50"}));
  EXPECT_EQ(Recheck(), std::vector<std::string>());
  EXPECT_EQ(Balance("1020"), "4537.50");
  EXPECT_EQ(Balance("1100"), "-1200.00");
  EXPECT_EQ(Balance("6000"), "850.00");
  EXPECT_EQ(Balance("6900"), "12.50");
  EXPECT_EQ(GroupBalance("00"), "");
}

TEST_F(GuideExamplesTest, TheStatementsRowsAreOneSidedUntilTheOtherAccountIsTyped) {
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1020"); };
  ImportaMovimenti importer(Kind(), W(Example("statement.sta")), false);
  ASSERT_TRUE(importer.ImportMt940AndInsert());
  // Money in on the debit side of the bank account, money out on its credit
  // side; the other side is empty.
  EXPECT_EQ(TransactionRows(), (std::vector<std::string>{"20260302|Payment Miller Ltd Invoice 201|1020||1200.00",
                                                         "20260305|Rent March||1020|850.00"}));
  // Out of balance until the other sides are typed: the book's debit/credit
  // difference and the group that totals the chart show it.
  Recheck();
  EXPECT_EQ(Utf8(Kind().GetBaseData().DifferenzaDareAvere), "350.00");  // 1200.00 in, 850.00 out
  EXPECT_EQ(Balance("1020"), "4550.00");  // the statement's closing balance
  EXPECT_EQ(GroupBalance("00"), "350.00");
  // The other account typed in each row, as the page says.
  RigaList& rows = Kind().GetTransactions()->GetRows();
  rows.GetAt(0)->SetField(dbl::trans::kAccountCredit, W("1100"));
  rows.GetAt(1)->SetField(dbl::trans::kAccountDebit, W("6000"));
  EXPECT_EQ(Recheck(), std::vector<std::string>());
  EXPECT_EQ(Utf8(Kind().GetBaseData().DifferenzaDareAvere), "");
  EXPECT_EQ(GroupBalance("00"), "");
  EXPECT_EQ(Balance("1100"), "-1200.00");
}

}  // namespace
