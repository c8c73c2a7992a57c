// Renaming a code everywhere in an income-and-expense file with VAT and a
// budget: every table, the memorized texts, the base data and the saved
// options of the statement by groups follow the new code in one undo step,
// and undoing it restores every place.

#include <string>
#include <vector>

#include "accounting/DatiRinominaCodice.h"
#include "document/StoriaUndo.h"
#include "platform/sys/MessageBoxIds.h"
#include "reportparams/ListaPreferiti.h"
#include "cashbook/test_cashbook_fixture.h"
#include "test_rename_codes.h"

using namespace acctest;

namespace {

constexpr const char* kFavourites =
    "<?xml version=\"1.0\"?><listaPreferiti><preferito><nomePreferito>A</nomePreferito>"
    "<parametri><customRigaList><customRiga><parametro1>1000</parametro1>"
    "<parametro2>G1</parametro2></customRiga></customRigaList></parametri></preferito>"
    "</listaPreferiti>";

class RenameTest : public CashTotalsTest {
 protected:
  // Accounts 1000, 10000 and the group G1; Categories 3000, 4000, 4100,
  // the cost centre .X and the segments :A, :B; VAT code V8 on account
  // 1000, which is also the base data's VAT account.
  void SetUp() override {
    Make(TipoCartella(110, 110, 100), true);
    kind->GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
    BDTabDati* accounts = kind->GetAccounts();
    accounts->GetRows().RemoveAll();
    Append(accounts, {{acc::account::kAccount, "1000"}, {acc::account::kGr, "G1"}});
    Append(accounts, {{acc::account::kAccount, "10000"}, {acc::account::kGr, "G1"}});
    Append(accounts, {{acc::account::kGroup, "G1"}});
    BDTabDati* categories = kind->GetCategories();
    for (const char* code : {".X", ":A", ":B"}) Append(categories, {{acc::account::kAccount, code}});
    kind->GetVatCodes()->GetRows().RemoveAll();
    Append(kind->GetVatCodes(), {{acc::vatcode::kVatCode, "V8"},
                                 {acc::vatcode::kVatRate, "8.00"},
                                 {acc::vatcode::kVatAccount, "1000"}});
    Append(kind->GetTransactions(), {{cash::kAccount, "1000"}, {cash::kCategory, "3000"},
                                     {acc::trans::kVatAccount, "1000:A"}, {acc::trans::kCc1, "X"}});
    Append(kind->GetTransactions(), {{cash::kAccount, "10000"}, {cash::kCategory, "4000"},
                                     {acc::trans::kCc1, "-X"}});
    kind->GetBudget()->GetRows().RemoveAll();
    Append(kind->GetBudget(), {{cash::kAccount, "1000"}, {cash::kCategory, "3000:A"}});
    kind->GetTransactions()->GetMemorizedTexts().AppendRow(
        MakeRow({{acc::trans::kDoc, "R"}, {cash::kAccount, "1000"}}), true);
    kind->GetBaseData().ContoIva = W("1000");
    kind->RebuildKeyIndexes(true);
    file->SetProperty(ListaPreferiti::BytesToStoredText(kFavourites), W("PREFERITI"),
                      W("ReportEnhancedGruppi"), CStringW());
    file->SaveProperties();
    file->GetUndoHistory().Clear();
  }

  void Append(BDTabDati* table, std::initializer_list<Field> fields) {
    table->GetRows().AppendRow(MakeRow(fields), true);
  }

  std::string Favourites() {
    return ListaPreferiti::StoredTextToBytes(
        ListaPreferiti::GetDocumentText(file.get(), W("ReportEnhancedGruppi")));
  }

  // Every place that can hold the account 1000 or its segment, in one text.
  std::string Places() {
    BDTabDati* t = kind->GetTransactions();
    BDTabDati* b = kind->GetBudget();
    return Cell(kind->GetAccounts(), 0, acc::account::kAccount) + " " +
           Cell(kind->GetAccounts(), 1, acc::account::kAccount) + " | " +
           Cell(t, 0, cash::kAccount) + " " + Cell(t, 0, acc::trans::kVatAccount) + " " +
           Cell(t, 1, cash::kAccount) + " | " + Cell(b, 0, cash::kAccount) + " " +
           Cell(b, 0, cash::kCategory) + " | " +
           Text(t->GetMemorizedTexts().GetAt(0)->GetField(cash::kAccount)) + " | " +
           Cell(kind->GetVatCodes(), 0, acc::vatcode::kVatAccount) + " | " +
           Text(kind->GetBaseData().ContoIva);
  }

  AnsweringDialogs dialogs;
};

TEST_F(RenameTest, AccountFollowsEverywhereAndUndoRestoresEveryPlace) {
  const std::string before = "1000 10000 | 1000 1000:A 10000 | 1000 3000:A | 1000 | 1000 | 1000";
  ASSERT_EQ(Places(), before);
  dialogs.inputs.push_back("1001");
  ASSERT_TRUE(kind->RenameCode(acc::table::kAccounts, 0, acc::account::kAccount));
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"Insert new value: 1000"}));
  EXPECT_EQ(Places(), "1001 10000 | 1001 1001:A 10000 | 1001 3000:A | 1001 | 1001 | 1001");
  EXPECT_NE(Favourites().find("<parametro1>1001</parametro1>"), std::string::npos);
  EXPECT_EQ(messages.Count(), 0u);
  // The settings table holds the renamed base data for the next save.
  EXPECT_EQ(Text(file->GetSettingsTable()->GetRows().GetValueText(W("CONTADATIBASE"), W("VARIA"),
                                                                   W("ContoIva"))),
            "1001");
  ExpectTotalsMatchTheRows();

  StoriaUndo& history = file->GetUndoHistory();
  ASSERT_EQ(history.GetUndoCount(), 1u);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(Places(), before);
  EXPECT_EQ(Favourites(), kFavourites);
  ExpectTotalsMatchTheRows();
  // Redo brings the rename back.
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(Places(), "1001 10000 | 1001 1001:A 10000 | 1001 3000:A | 1001 | 1001 | 1001");
}

// With the memorized texts open in table 1001, the rename takes the rows
// typed there and shows the new code in 1001; a later edit there and a
// save keep the new code; undo puts back 1001 and the texts as they were.
TEST_F(RenameTest, OpenMemorizedTextTableFollowsTheRename) {
  BDTabDati* t = kind->GetTransactions();
  BDTabDati* texts = file->OpenMemorizedTexts(acc::table::kTransactions);
  ASSERT_NE(texts, nullptr);
  ASSERT_TRUE(texts->AppendEmptyRow());
  ASSERT_TRUE(texts->SetCellValue(1, acc::trans::kDoc, W("T")));
  ASSERT_TRUE(texts->SetCellValue(1, cash::kAccount, W("1000")));
  ASSERT_TRUE(texts->IsModified());
  const auto codes = [](const RigaList& rows) {
    std::string text;
    for (const auto& row : rows)
      text += Text(row->GetField(acc::trans::kDoc)) + "=" + Text(row->GetField(cash::kAccount)) + " ";
    return text;
  };

  dialogs.inputs.push_back("1005");
  ASSERT_TRUE(kind->RenameCode(acc::table::kAccounts, 0, acc::account::kAccount));
  EXPECT_EQ(codes(t->GetMemorizedTexts()), "R=1005 T=1005 ");
  EXPECT_EQ(codes(texts->GetRows()), "R=1005 T=1005 ");
  EXPECT_FALSE(texts->IsModified());

  // An edit in 1001, then the save's commit: the new code stays.
  ASSERT_TRUE(texts->SetCellValue(0, acc::trans::kDescription, W("Rent")));
  file->PrepareSave();
  EXPECT_EQ(codes(t->GetMemorizedTexts()), "R=1005 T=1005 ");
  ASSERT_TRUE(texts->SetCellValue(0, acc::trans::kDescription, W("")));
  file->CommitMemorizedTexts();

  StoriaUndo& history = file->GetUndoHistory();
  ASSERT_EQ(history.GetUndoCount(), 1u);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(codes(t->GetMemorizedTexts()), "R=1000 T=1000 ");
  EXPECT_EQ(codes(texts->GetRows()), "R=1000 T=1000 ");
  file->CommitMemorizedTexts();
  EXPECT_EQ(codes(t->GetMemorizedTexts()), "R=1000 T=1000 ");
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(codes(texts->GetRows()), "R=1005 T=1005 ");
}

TEST_F(RenameTest, SegmentRenamesThePartOfItsLevel) {
  dialogs.inputs.push_back(":C");
  ASSERT_TRUE(kind->RenameCode(acc::table::kCategories, 4, acc::account::kAccount));
  EXPECT_EQ(Places(), "1000 10000 | 1000 1000:C 10000 | 1000 3000:C | 1000 | 1000 | 1000");
  EXPECT_EQ(Cell(kind->GetCategories(), 4, acc::account::kAccount), ":C");
}

TEST_F(RenameTest, CostCentreKeepsTheReversedSign) {
  dialogs.inputs.push_back(".Y");
  ASSERT_TRUE(kind->RenameCode(acc::table::kCategories, 3, acc::account::kAccount));
  EXPECT_EQ(Cell(kind->GetTransactions(), 0, acc::trans::kCc1), "Y");
  EXPECT_EQ(Cell(kind->GetTransactions(), 1, acc::trans::kCc1), "-Y");
  EXPECT_EQ(Cell(kind->GetCategories(), 3, acc::account::kAccount), ".Y");
}

TEST_F(RenameTest, GroupRenamesItsMembers) {
  dialogs.inputs.push_back("H");
  ASSERT_TRUE(kind->RenameCode(acc::table::kAccounts, 2, acc::account::kGroup));
  BDTabDati* accounts = kind->GetAccounts();
  EXPECT_EQ(Cell(accounts, 0, acc::account::kGr) + Cell(accounts, 1, acc::account::kGr) +
                Cell(accounts, 2, acc::account::kGroup),
            "HHH");
  EXPECT_NE(Favourites().find("<parametro2>H</parametro2>"), std::string::npos);
  EXPECT_NE(Favourites().find("<parametro1>1000</parametro1>"), std::string::npos);
}

// Edit > Rename... is offered on exactly the cells the rename renames: for
// every column of every table of the file, on its first filled cell, the
// command is enabled when, and only when, renaming the cell (to its code with
// a "9" added, a code of the same kind) changes it. A group code is among them.
TEST_F(RenameTest, RenameIsOfferedWhereItRenames) {
  std::vector<std::string> offered;
  for (int u = 0; u < file->GetUnitCount(); ++u) {
    auto* table = dynamic_cast<BDTabDati*>(file->GetUnitAt(u));
    if (table == nullptr) continue;
    const int tableId = table->GetId();
    const ColonnaList& columns = table->GetColumns();
    for (int i = 0; i < columns.GetColumnCount(); ++i) {
      const int column = columns.GetColumnAt(i)->GetColumnId();
      int32_t row = 0;
      while (row < table->GetRowCount() && Cell(table, row, column).empty()) ++row;
      if (row == table->GetRowCount()) continue;
      const std::string code = Cell(table, row, column);
      SCOPED_TRACE(std::to_string(tableId) + "/" + std::to_string(column) + " " + code);
      const bool canRename = kind->CanRenameCode(tableId, row, column);
      dialogs.inputs.assign({code + "9"});
      const bool renamed = kind->RenameCode(tableId, row, column);
      dialogs.inputs.clear();
      EXPECT_EQ(canRename, renamed);
      if (renamed) {
        EXPECT_EQ(Cell(table, row, column), code + "9");
        ASSERT_TRUE(file->GetUndoHistory().Undo());
        EXPECT_EQ(Cell(table, row, column), code);
        offered.push_back(std::to_string(tableId) + "/" + std::to_string(column) + " " + code);
      }
    }
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"101/1011 3000", "100/1010 G1", "100/1011 1000", "110/1011 V8"}));
}

TEST_F(RenameTest, VatCodeFollowsInTransactionsAndAccounts) {
  kind->GetTransactions()->GetRows().GetAt(0)->SetField(acc::trans::kVatCode, W("-V8"));
  kind->GetCategories()->GetRows().GetAt(0)->SetField(acc::account::kVatCode, W("V8"));
  dialogs.inputs.push_back("V9");
  ASSERT_TRUE(kind->RenameCode(acc::table::kVatCodes, 0, acc::vatcode::kVatCode));
  EXPECT_EQ(Cell(kind->GetTransactions(), 0, acc::trans::kVatCode), "-V9");
  EXPECT_EQ(Cell(kind->GetCategories(), 0, acc::account::kVatCode), "V9");
  EXPECT_EQ(Cell(kind->GetVatCodes(), 0, acc::vatcode::kVatCode), "V9");
}

// Refusals leave the file as it was and no undo step: an account renamed to
// a cost centre, a new code that exists and is not confirmed, a locked row.
TEST_F(RenameTest, RefusedRenamesChangeNothing) {
  const std::string before = Places();
  dialogs.inputs.push_back(".Z");
  EXPECT_FALSE(kind->RenameCode(acc::table::kAccounts, 0, acc::account::kAccount));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "New value non valid for this field");
  EXPECT_EQ(messages.Item(0), ".Z");

  dialogs.inputs.push_back("10000");
  EXPECT_FALSE(kind->RenameCode(acc::table::kAccounts, 0, acc::account::kAccount));
  EXPECT_EQ(dialogs.asked.back(), "The value already exists. Do you want to continue anyway?");

  messages.Clear();
  kind->GetBudget()->GetRows().GetAt(0)->protection = 2;
  dialogs.inputs.push_back("1001");
  EXPECT_FALSE(kind->RenameCode(acc::table::kAccounts, 0, acc::account::kAccount));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Protected rows: cannot delete or edit");
  EXPECT_EQ(messages.At(0)->GetUnit(), kind->GetBudget());
  EXPECT_EQ(messages.At(0)->GetRow(), 0);
  // Transactions were changed before the budget stopped the rename: put back.
  EXPECT_EQ(Places(), before);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
  EXPECT_FALSE(kind->GetBaseData().DeveRicalcolareTutto);
}

// A confirmed duplicate renames and asks for a full recheck.
TEST_F(RenameTest, ConfirmedDuplicateAsksForARecheck) {
  dialogs.inputs.push_back("10000");
  dialogs.buttons.push_back(IDYES);
  ASSERT_TRUE(kind->RenameCode(acc::table::kAccounts, 0, acc::account::kAccount));
  EXPECT_EQ(Cell(kind->GetTransactions(), 0, cash::kAccount), "10000");
  EXPECT_TRUE(kind->GetBaseData().DeveRicalcolareTutto);
}

}  // namespace
