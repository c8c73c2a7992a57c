// The F6 actions of accounting tables on an income-and-expense file with
// VAT: a new row with the document data, the next day, document numbers
// and memorized rows, completion from a similar transaction (also from the
// previous year's file, whose password is asked once per session), adding
// or taking out the VAT and inverting an opening; each one undo step.

#include <filesystem>
#include <string>
#include <vector>

#include "document/DatiCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/LocaleInfo.h"
#include "shell/ContextActionRequest.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "cashbook/test_cashbook_fixture.h"
#include "test_rename_codes.h"
#include "test_row_fixture.h"

using namespace acctest;

namespace {

class ContextActionTest : public CashTotalsTest {
 protected:
  void SetUp() override {
    Make(TipoCartella(110, 110, 100));
    RigaList& codes = kind->GetVatCodes()->GetRows();
    codes.RemoveAll();
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "N10"}, {acc::vatcode::kVatRate, "10.00"},
                             {acc::vatcode::kAmountType, "1"}}),
                    true);
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "G10"}, {acc::vatcode::kVatRate, "10.00"},
                             {acc::vatcode::kAmountType, "0"}}),
                    true);
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "T10"}, {acc::vatcode::kVatRate, "10.00"},
                             {acc::vatcode::kAmountType, "2"}}),
                    true);
    kind->RebuildKeyIndexes(true);
    file->GetUndoHistory().Clear();
  }

  int Append(std::initializer_list<Field> fields) {
    kind->GetTransactions()->GetRows().AppendRow(MakeRow(fields), true);
    return kind->GetTransactions()->GetRowCount() - 1;
  }

  bool F6(int table, int row, int column, const char* text = "", int requestKind = 1) {
    request = ContextActionRequest();
    request.kind = requestKind;
    request.tableId = table;
    request.row = row;
    request.columnId = column;
    request.text = W(text);
    return kind->ExecuteContextAction(request);
  }

  std::string T(int row, int column) { return Cell(kind->GetTransactions(), row, column); }

  ContextActionRequest request;
  AnsweringDialogs dialogs;
};

// Shift+F6 on an empty row below a filled one: a new row at the empty
// row's place with the filled row's document data.
TEST_F(ContextActionTest, CopyOfDocumentDataIntoANewRow) {
  Append({{acc::trans::kDate, "20250110"}, {acc::trans::kDoc, "7"}, {acc::trans::kDescription, "Rent"},
          {cash::kIncome, "100.00"}, {acc::trans::kDocLink, "a.pdf"}});
  Append({});
  ASSERT_TRUE(F6(acc::table::kTransactions, 1, cash::kIncome, "", 2));
  ASSERT_EQ(kind->GetTransactions()->GetRowCount(), 3);
  EXPECT_EQ(T(1, acc::trans::kDate) + "|" + T(1, acc::trans::kDoc) + "|" + T(1, acc::trans::kDescription) +
                "|" + T(1, acc::trans::kDocLink) + "|" + T(1, cash::kIncome),
            "20250110|7|Rent|a.pdf|");
  EXPECT_EQ(request.targetRow, 1);
  EXPECT_EQ(request.targetColumnId, acc::trans::kDescription);
  // On a filled row the copy goes after it.
  ASSERT_TRUE(F6(acc::table::kTransactions, 0, acc::trans::kDate, "", 2));
  EXPECT_EQ(request.targetRow, 1);
  EXPECT_EQ(kind->GetTransactions()->GetRowCount(), 4);
  StoriaUndo& history = file->GetUndoHistory();
  EXPECT_EQ(history.GetUndoCount(), 2u);
  history.Undo();
  history.Undo();
  EXPECT_EQ(kind->GetTransactions()->GetRowCount(), 2);
}

// Shift+F6 copies document data within Transactions only: pressed in
// Accounts, Categories or Budget it changes nothing and leaves no undo step.
TEST_F(ContextActionTest, CopyOfDocumentDataOnlyInTransactions) {
  Make(TipoCartella(110, 110, 100), true);
  ASSERT_NE(kind->GetBudget(), nullptr);
  Append({{acc::trans::kDate, "20250110"}, {acc::trans::kDoc, "7"}, {cash::kIncome, "100.00"}});
  kind->GetAccounts()->GetRows().AppendRow(MakeRow({{acc::account::kAccount, "1000"}}), true);
  kind->GetCategories()->GetRows().AppendRow(MakeRow({{acc::account::kAccount, "3000"}}), true);
  kind->GetBudget()->GetRows().RemoveAll();
  kind->GetBudget()->GetRows().AppendRow(MakeRow({{acc::trans::kDate, "20250110"}, {cash::kIncome, "5.00"}}), true);
  for (int table : {acc::table::kAccounts, acc::table::kCategories, acc::table::kBudget}) {
    SCOPED_TRACE(table);
    for (int column : {acc::trans::kDate, cash::kIncome}) {
      EXPECT_FALSE(F6(table, 0, column, "", 2));
    }
  }
  EXPECT_EQ(kind->GetTransactions()->GetRowCount(), 1);
  EXPECT_EQ(kind->GetBudget()->GetRowCount(), 1);
  EXPECT_EQ(Cell(kind->GetBudget(), 0, cash::kIncome), "5.00");
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
  // In Transactions it copies.
  EXPECT_TRUE(F6(acc::table::kTransactions, 0, acc::trans::kDate, "", 2));
  EXPECT_EQ(kind->GetTransactions()->GetRowCount(), 2);
}

TEST_F(ContextActionTest, DateStepsToTheNextDay) {
  struct Case {
    const char* stored;
    const char* typed;
    const char* result;
  } cases[] = {
      {"20241231", "", "20250101"},
      {"20240131", "", "20240201"},
      {"20240228", "", "20240229"},
      {"", "", "20240301"},  // the date of the row above, 29.02.2024
  };
  Append({{acc::trans::kDate, "20240229"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const int row = Append({{acc::trans::kDate, c.stored}});
    ASSERT_TRUE(F6(acc::table::kTransactions, row, acc::trans::kDate, c.typed));
    EXPECT_EQ(T(row, acc::trans::kDate), c.result);
    kind->GetTransactions()->GetRows().DeleteRow(row);
  }
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 4u);
}

// The grid passes the cell's text as shown, or as typed when F6 comes
// while editing; either is read in the locale's order of day, month and
// year, whatever the letters of the locale's pattern.
TEST_F(ContextActionTest, DateStepsFromTheShownOrTypedText) {
  struct Case {
    const char16_t* pattern;
    const char* stored;
    const char* text;
    const char* result;
  } cases[] = {
      {u"dd.MM.yyyy", "20241231", "31.12.2024", "20250101"},  // shown
      {u"dd.MM.yyyy", "20240101", "3.5.2024", "20240504"},    // typed over another date
      {u"dd.MM.yyyy", "", "28.2.24", "20240229"},
      {u"MM/dd/yy", "20240305", "03/05/24", "20240306"},      // shown
      {u"MM/dd/yy", "20241231", "12/31/24", "20250101"},
      {u"MM/dd/yy", "", "2/28/2023", "20230301"},             // typed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LocaleInfo::Values values;
    values.shortDate = c.pattern;
    const ScopedLocaleInfo locale(values);
    const int row = Append({{acc::trans::kDate, c.stored}});
    ASSERT_TRUE(F6(acc::table::kTransactions, row, acc::trans::kDate, c.text));
    EXPECT_EQ(T(row, acc::trans::kDate), c.result);
    kind->GetTransactions()->GetRows().DeleteRow(row);
  }
}

TEST_F(ContextActionTest, DocumentNumbersAndMemorizedRows) {
  Append({{acc::trans::kDoc, "41"}, {acc::trans::kDate, "20250301"}});
  const int row = Append({{acc::trans::kDate, "20250302"}});
  ASSERT_TRUE(F6(acc::table::kTransactions, row, acc::trans::kDoc));
  EXPECT_EQ(T(row, acc::trans::kDoc), "42");

  RigaList& memorized = kind->GetTransactions()->GetMemorizedTexts();
  memorized.AppendRow(MakeRow({{acc::trans::kDoc, "rent"}, {acc::trans::kDescription, "Rent"},
                               {cash::kExpenses, "900.00"}, {cash::kCategory, "4000"}}),
                      true);
  memorized.AppendRow(MakeRow({{acc::trans::kDoc, "RENT"}, {acc::trans::kDescription, "Heating"},
                               {cash::kExpenses, "100.00"}, {cash::kCategory, "4100"}}),
                      true);
  memorized.AppendRow(MakeRow({{acc::trans::kDoc, "other"}, {acc::trans::kDescription, "Other"}}), true);
  file->GetUndoHistory().Clear();
  ASSERT_TRUE(F6(acc::table::kTransactions, row, acc::trans::kDoc, "Rent"));
  ASSERT_EQ(kind->GetTransactions()->GetRowCount(), 4);
  EXPECT_EQ(T(1, acc::trans::kDescription) + "|" + T(1, acc::trans::kDoc) + "|" + T(1, acc::trans::kDate),
            "Rent|43|20250302");
  EXPECT_EQ(T(2, acc::trans::kDescription) + "|" + T(2, acc::trans::kDoc) + "|" + T(2, acc::trans::kDate),
            "Heating|43|20250302");
  ExpectTotalsMatchTheRows();
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);
  file->GetUndoHistory().Undo();
  EXPECT_EQ(kind->GetTransactions()->GetRowCount(), 2);
  ExpectTotalsMatchTheRows();

  EXPECT_FALSE(F6(acc::table::kTransactions, row, acc::trans::kDoc, "none"));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Cannot find memorized text to copy");
  EXPECT_EQ(messages.Item(0), "none");
}

// A row just typed into the open memorized-text table is found by F6 on
// Doc, without a save in between.
TEST_F(ContextActionTest, MemorizedRowsTypedInTheOpenTableAreFound) {
  const int row = Append({{acc::trans::kDate, "20250302"}});
  BDTabDati* texts = file->OpenMemorizedTexts(acc::table::kTransactions);
  ASSERT_NE(texts, nullptr);
  ASSERT_TRUE(texts->SetCellValue(0, acc::trans::kDoc, W("ins")));
  ASSERT_TRUE(texts->SetCellValue(0, acc::trans::kDescription, W("Insurance")));
  ASSERT_TRUE(F6(acc::table::kTransactions, row, acc::trans::kDoc, "INS"));
  ASSERT_EQ(kind->GetTransactions()->GetRowCount(), 2);
  EXPECT_EQ(T(0, acc::trans::kDescription) + "|" + T(0, acc::trans::kDate), "Insurance|20250302");
  EXPECT_FALSE(texts->IsModified());
  EXPECT_EQ(messages.Count(), 0u);
}

// Of two similar rows the lowest in the table is copied; an amount the
// current row has is kept.
TEST_F(ContextActionTest, SimilarTransactionCompletesTheRow) {
  Append({{acc::trans::kDescription, "Rent office"}, {cash::kCategory, "4000"}, {cash::kExpenses, "900.00"},
          {acc::trans::kVatCode, "N10"}});
  Append({{acc::trans::kDescription, "Rent office"}, {cash::kCategory, "4100"}, {cash::kExpenses, "950.00"}});
  Append({{acc::trans::kDescription, "Rental car"}, {cash::kCategory, "3000"}});
  const int empty = Append({});
  const int withAmount = Append({{cash::kIncome, "5.00"}});
  ASSERT_TRUE(F6(acc::table::kTransactions, empty, acc::trans::kDescription, "rent "));
  EXPECT_EQ(T(empty, acc::trans::kDescription) + "|" + T(empty, cash::kCategory) + "|" +
                T(empty, cash::kExpenses) + "|" + T(empty, acc::trans::kVatCode),
            "Rent office|4100|950.00|");
  ASSERT_TRUE(F6(acc::table::kTransactions, withAmount, acc::trans::kDescription, "rental"));
  EXPECT_EQ(T(withAmount, cash::kCategory) + "|" + T(withAmount, cash::kIncome), "3000|5.00");
  EXPECT_FALSE(F6(acc::table::kTransactions, empty, acc::trans::kDescription, "nothing"));
  ExpectTotalsMatchTheRows();
}

TEST_F(ContextActionTest, VatAddedOrTakenOutKeepsTheSign) {
  struct Case {
    const char* code;
    const char* income;
    const char* expenses;
    bool answer;
    const char* result;
  } cases[] = {
      {"n10", "110.00", "", true, "100.00"},
      {"G10", "100.00", "", true, "110.00"},
      {"N10", "", "-110.00", true, "-100.00"},
      {"T10", "100.00", "", false, "100.00"},
      {"N10", "", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const int row = Append({{cash::kIncome, c.income}, {cash::kExpenses, c.expenses}});
    EXPECT_EQ(F6(acc::table::kTransactions, row, acc::trans::kVatCode, c.code), c.answer);
    EXPECT_EQ(T(row, *c.income ? cash::kIncome : cash::kExpenses), c.result);
    if (c.answer) {
      CStringW code = W(c.code);
      code.MakeUpper();
      EXPECT_EQ(T(row, acc::trans::kVatCode), Text(code));
    }
  }
  ExpectTotalsMatchTheRows();
  // Without VAT the action does nothing.
  Make(TipoCartella(110, 100, 100));
  const int row = Append({{cash::kIncome, "110.00"}});
  EXPECT_FALSE(F6(acc::table::kTransactions, row, acc::trans::kVatCode, "N10"));
}

TEST_F(ContextActionTest, OpeningAndBudgetOfAccountsChangeSign) {
  RigaList& categories = kind->GetCategories()->GetRows();
  categories.GetAt(0)->SetField(acc::account::kOpening, W("100.00"));
  categories.GetAt(0)->SetField(acc::account::kBudget, W("-20.00"));
  ASSERT_TRUE(F6(acc::table::kCategories, 0, acc::account::kOpening));
  ASSERT_TRUE(F6(acc::table::kCategories, 0, acc::account::kBudget));
  EXPECT_EQ(Cell(kind->GetCategories(), 0, acc::account::kOpening), "-100.00");
  EXPECT_EQ(Cell(kind->GetCategories(), 0, acc::account::kBudget), "20.00");
  EXPECT_FALSE(F6(acc::table::kCategories, 0, acc::account::kDescription));
  // A locked transaction keeps its date.
  const int row = Append({{acc::trans::kDate, "20250101"}});
  kind->GetTransactions()->GetRows().GetAt(row)->protection = 2;
  EXPECT_FALSE(F6(acc::table::kTransactions, row, acc::trans::kDate));
  EXPECT_EQ(T(row, acc::trans::kDate), "20250101");
}

class PreviousYearTest : public ContextActionTest {
 protected:
  // Last year's books, saved with a password, hold "Insurance" on 4100.
  void SaveLastYear(const char* password) {
    DatiNuovaCartella params(TipoCartella(110, 110, 100));
    params.language = 0;
    params.decimals = 2;
    std::unique_ptr<QulCartella> last = CreateDocumentForType(params);
    ASSERT_TRUE(last->InitNewFile());
    auto* lastKind = dynamic_cast<ContBase*>(last->GetAction());
    ASSERT_TRUE(lastKind->BindTables());
    lastKind->GetTransactions()->GetRows().RemoveAll();
    lastKind->GetTransactions()->GetRows().AppendRow(
        MakeRow({{acc::trans::kDescription, "Insurance"}, {cash::kCategory, "4100"}}), true);
    if (*password != 0) last->GetProperties().SetPassword(W(password));
    ASSERT_TRUE(last->SaveAs(W((folder / "2024.ac2")), false, false));
  }

  void UseLastYear(const std::string& name) {
    kind->GetBaseData().NomeFileAnnoPrecedente = W(name);
    kind->GetBaseData().RiprendiDesMovAnnoPrec = true;
    ASSERT_TRUE(file->SaveAs(W((folder / "2025.ac2")), false, false));
  }

  savetest::TempDir folder;
  savetest::ScopedAppGlobals app;
};

// The previous year's password is asked once per session and kept in
// memory only: the file stores no token standing for it.
TEST_F(PreviousYearTest, PasswordIsAskedOncePerSessionAndNeverStored) {
  ContBase::ForgetSessionPasswords();
  SaveLastYear("secret");
  UseLastYear("2024.ac2");
  const int row = Append({});
  dialogs.passwords.push_back("SECRET");
  ASSERT_TRUE(F6(acc::table::kTransactions, row, acc::trans::kDescription, "insu"));
  EXPECT_EQ(T(row, cash::kCategory), "4100");
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0], "password Enter password: " +
                                 std::filesystem::path(folder / "2024.ac2").lexically_normal().string());
  // Loaded again (the cache emptied), the password given is not asked again.
  kind->GetPreviousYearTransactions().RemoveAll();
  const int next = Append({});
  ASSERT_TRUE(F6(acc::table::kTransactions, next, acc::trans::kDescription, "insu"));
  EXPECT_EQ(dialogs.asked.size(), 1u);
  // Nothing standing for the password is kept in the file.
  file->SaveProperties();
  for (const auto& record : file->GetSettingsTable()->GetRows()) {
    EXPECT_NE(Text(record->GetField(RigaList::kKeyPart3)), "HashFileAnnoPrecedente");
  }
  EXPECT_EQ(GetListaCartelle()->FindOpenFile(W((folder / "2024.ac2"))), nullptr);
  ContBase::ForgetSessionPasswords();
}

TEST_F(PreviousYearTest, WrongPasswordOrMissingFileSwitchesTheUseOff) {
  ContBase::ForgetSessionPasswords();
  SaveLastYear("secret");
  UseLastYear("2024.ac2");
  // The application's message manager, in place while the globals exist.
  MsgMgr* reported = GetMsgMgr();
  reported->Clear(true);
  const int row = Append({});
  // Asked as any file's password: again after each wrong one, four times.
  dialogs.passwords = {"wrong", "WRONG2", "x", "y"};
  EXPECT_FALSE(F6(acc::table::kTransactions, row, acc::trans::kDescription, "insu"));
  EXPECT_FALSE(kind->GetBaseData().RiprendiDesMovAnnoPrec);
  EXPECT_EQ(dialogs.asked.size(), 4u);
  // The latest message first.
  std::vector<std::string> texts;
  for (size_t i = 0; i < reported->GetCount(); ++i) texts.push_back(Text(reported->GetMessage(i)->GetText()));
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Smart Fill: previous year file not available or not valid",
                       "Maximum number of attempts to introduce password has been reached",
                       "Invalid password", "Invalid password", "Invalid password", "Invalid password"}));
  EXPECT_EQ(Text(reported->GetMessage(0)->GetItem()), "2024.ac2");
  EXPECT_EQ(GetListaCartelle()->FindOpenFile(W(folder / "2024.ac2")), nullptr);

  reported->Clear(true);
  kind->GetBaseData().NomeFileAnnoPrecedente = W("missing.ac2");
  kind->GetBaseData().RiprendiDesMovAnnoPrec = true;
  EXPECT_FALSE(F6(acc::table::kTransactions, row, acc::trans::kDescription, "insu"));
  EXPECT_FALSE(kind->GetBaseData().RiprendiDesMovAnnoPrec);
  EXPECT_EQ(reported->GetCount(), 1u);
  // The list of descriptions offers this year's only.
  ListaContCampo list;
  kind->FillSmartList(acc::table::kTransactions, row, acc::trans::kDescription, W("insu"), -1, true, list);
  EXPECT_EQ(list.GetCount(), 0);
}

// A wrong password is told and asked again; a password changed in the
// previous year's file since it was given is asked again.
TEST_F(PreviousYearTest, WrongPasswordAskedAgainAndChangedPasswordAskedAnew) {
  ContBase::ForgetSessionPasswords();
  SaveLastYear("secret");
  UseLastYear("2024.ac2");
  MsgMgr* reported = GetMsgMgr();
  reported->Clear(true);
  const int row = Append({});
  dialogs.passwords = {"wrong", "secret"};
  ASSERT_TRUE(F6(acc::table::kTransactions, row, acc::trans::kDescription, "insu"));
  EXPECT_EQ(T(row, cash::kCategory), "4100");
  EXPECT_EQ(dialogs.asked.size(), 2u);
  ASSERT_EQ(reported->GetCount(), 1u);
  EXPECT_EQ(Text(reported->GetMessage(0)->GetText()), "Invalid password");

  SaveLastYear("other");
  kind->GetPreviousYearTransactions().RemoveAll();
  kind->GetTransactions()->GetRows().RemoveAll();  // this year's "Insurance" would be found first
  dialogs.passwords = {"other"};
  const int next = Append({});
  ASSERT_TRUE(F6(acc::table::kTransactions, next, acc::trans::kDescription, "insu"));
  EXPECT_EQ(dialogs.asked.size(), 3u);
  EXPECT_EQ(T(next, cash::kCategory), "4100");
  ContBase::ForgetSessionPasswords();
}

TEST_F(PreviousYearTest, DescriptionListIncludesThePreviousYear) {
  SaveLastYear("");
  UseLastYear((folder / "2024.ac2"));
  Append({{acc::trans::kDescription, "Interest"}});
  ListaContCampo list;
  kind->FillSmartList(acc::table::kTransactions, 1, acc::trans::kDescription, W("in"), -1, true, list);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Text(list.GetAt(0)->GetField(7)), "Insurance");
  EXPECT_EQ(Text(list.GetAt(1)->GetField(7)), "Interest");
  EXPECT_TRUE(dialogs.asked.empty());
}

}  // namespace

namespace {

class MultiCurrencyActionTest : public AccountingFileTest {};

// In Accounts of a multi-currency double-entry file F6 inverts the opening in
// the account's currency, not the one in the base currency.
TEST_F(MultiCurrencyActionTest, OpeningCurrencyChangesSign) {
  Make(TipoCartella(100, 120, 100));
  Add(kind->GetAccounts(), {{acc::account::kAccount, "1000"},
                            {acc::account::kOpening, "90.00"},
                            {acc::account::kOpeningCurrency, "100.00"}});
  ContextActionRequest request;
  request.kind = 1;
  request.tableId = acc::table::kAccounts;
  request.row = 0;
  request.columnId = acc::account::kOpening;
  EXPECT_FALSE(kind->ExecuteContextAction(request));
  request.columnId = acc::account::kOpeningCurrency;
  EXPECT_TRUE(kind->ExecuteContextAction(request));
  CStringW opening;
  CStringW currency;
  kind->GetAccounts()->GetCellValue(0, acc::account::kOpening, opening);
  kind->GetAccounts()->GetCellValue(0, acc::account::kOpeningCurrency, currency);
  EXPECT_EQ(Utf8(opening), "90.00");
  EXPECT_EQ(Utf8(currency), "-100.00");
}

}  // namespace
