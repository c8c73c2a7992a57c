// The cash-book kind as the user meets it: its commands and their
// enabling, imported rows that take their category's VAT code, F6 on the
// amount columns and the F6 hints, completion of account and category codes,
// a merge of another cash book, and a new file created, edited, saved and
// opened again with the same totals.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../document/test_save_support.h"
#include "test_accounting_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/PassoUndo.h"
#include "document/StoriaUndo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/CommandIds.h"
#include "shell/ContextActionRequest.h"

namespace cash = acc::cash;
using savetest::Utf8;
using savetest::W;

namespace {

using Field = std::pair<int, const char*>;

// An F6 request on a cell.
ContextActionRequest F6(int table, int row, int column) {
  // Building the request runs nothing. It is plain data, so a test can keep one request, change
  // columnId and pass it to ExecuteContextAction again.
  ContextActionRequest request;
  request.kind = 1;
  request.tableId = table;
  request.row = row;
  request.columnId = column;
  return request;
}

// New cash-book files through the document manager, with the real kind.
class CashBookTest : public ::testing::Test {
 protected:
  // The maker is set to nullptr only to learn the one installed before. m_previous keeps it, and
  // the body then installs the cash-book kind. The shared globals in app are already built at this
  // point, because members are initialised in the order of their declaration.
  CashBookTest() : m_previous(SetFileKindMaker(FileKindClass::kContCassa, nullptr)) {
    InstallCashBookKind();
    // The tests compare amounts as text, so rounding and the number of decimals are fixed here. An
    // entry "100" is then expected back as "100.00".
    app.Settings().Round05Up = RoundCommercial;
    app.Settings().DecimalAmount = 2;
  }
  // The maker is global, so it must be put back for other tests. This body runs before the members
  // are destroyed, so app still exists.
  ~CashBookTest() override { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }

  // Makes a file through the document manager and points file at it. The file made before is not
  // closed and a reference to its kind stays usable, but a test that needs the earlier document
  // must save the pointer itself, as the merge test does.
  ContCassa& Make(const TipoCartella& type) {
    DatiNuovaCartella params(type);
    params.spare = true;  // with Budget
    file = app.Manager().CreateNewDocument(params, false);
    EXPECT_NE(file, nullptr);
    ContCassa& kind = Kind(*file);
    // A transaction without a date must count too, and a minus sign is part of a code unless a
    // test switches it on as a segment separator.
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    kind.GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
    return kind;
  }
  static ContCassa& Kind(QulCartella& document) {
    // The document must carry a ContCassa. With another kind the cast gives null, and there is no
    // check before it is dereferenced.
    return *dynamic_cast<ContCassa*>(document.GetAction());
  }

  // The table's rows replaced by these; answers the table.
  static BDTabDati* Fill(BDTabDati* table, std::initializer_list<std::initializer_list<Field>> rows) {
    // The rows go in through the row list and not through SetCellValue. A test that needs totals
    // after filling leaves the recalculation to the code under test, as the merge test does with
    // OnFileMerged.
    table->GetRows().RemoveAll();
    for (const auto& fields : rows) {
      Riga row;
      for (const Field& f : fields) row.SetField(f.first, W(f.second));
      table->GetRows().AppendRow(row, true);
    }
    table->SetModified(true);
    return table;
  }

  // Reads the cell through the table, as text. An amount that is not there is expected as an empty
  // string, not as "0.00".
  static std::string Cell(const BDTabDati* table, int row, int column) {
    CStringW text;
    table->GetCellValue(row, column, text);
    return Utf8(text);
  }

  // Every cell of the totals columns of Accounts and Categories, row by row.
  static std::vector<std::string> Totals(ContCassa& kind) {
    // A line holds the table id, the account, the opening, the debit, the credit and the balance,
    // with one blank before each value. An empty value still brings its blank, so category 4000
    // without opening and debit reads "101 4000   389.99 -389.99" with three blanks in a row.
    std::vector<std::string> out;
    for (const BDTabDati* table : {kind.GetAccounts(), kind.GetCategories()}) {
      for (int row = 0; row < table->GetRowCount(); ++row) {
        std::string line = std::to_string(table->GetId()) + " " +
                           Cell(table, row, acc::account::kAccount);
        for (int column : {acc::account::kOpening, acc::account::kDebit, acc::account::kCredit,
                           acc::account::kBalance}) {
          line += " " + Cell(table, row, column);
        }
        out.push_back(line);
      }
    }
    // The running difference comes last, so comparing two of these lists also shows a difference
    // that arose or changed.
    out.push_back("difference " + Utf8(kind.GetBaseData().DifferenzaMovimenti));
    return out;
  }

  savetest::ScopedAppGlobals app;
  savetest::ScopedMessages messages;
  savetest::TempDir dir;
  // The file made or opened last. It is a plain pointer that the fixture never deletes; documents
  // are made and closed through the manager.
  QulCartella* file = nullptr;

 private:
  FileKindMaker m_previous;
};

}  // namespace

// Checks who handles a command: the host, the kind itself or nobody. HandleCommand tells whether
// the command was taken, and the list recorded by the host tells whether it was passed on.
TEST_F(CashBookTest, StatementAndYearEndCommandsReachTheCommandHost) {
  // The host is handed to nobody, so constructing it is enough to install it. It must therefore
  // exist before the first command is sent.
  acctest::RecordingCommandHost host;
  ContCassa& kind = Make(TipoCartella(130, 100, 100));
  const unsigned commands[] = {CommandIds::kEnhancedStatement, CommandIds::kAccountingReport,
                               CommandIds::kCreateNewYear, CommandIds::kUpdateOpeningBalances,
                               CommandIds::kAccountCards};
  for (unsigned id : commands) EXPECT_TRUE(kind.HandleCommand(id)) << id;
  // The sizes must match before the loop reads host.commands by index. The loop also checks that
  // the commands arrive in the order sent, together with the kind that sent them.
  ASSERT_EQ(host.commands.size(), std::size(commands));
  for (size_t i = 0; i < std::size(commands); ++i) {
    EXPECT_EQ(host.commands[i].first, &kind);
    EXPECT_EQ(host.commands[i].second, commands[i]);
  }
  // The double-entry statements are not the cash book's.
  EXPECT_FALSE(kind.HandleCommand(CommandIds::kEnhancedBalanceSheet));
  // The difference search is the kind's own: a balanced book has none.
  EXPECT_TRUE(kind.HandleCommand(CommandIds::kSearchDifference));
  // The number of recorded commands has not grown: neither the refused balance sheet nor the
  // difference search was passed to the host.
  EXPECT_EQ(host.commands.size(), std::size(commands));
  // At least one message is needed before the last one is read, since with none Count() - 1 would
  // wrap around to a huge index.
  ASSERT_GE(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(messages.Count() - 1), 5666);

  OWL::TCommandEnabler opening(CommandIds::kUpdateOpeningBalances);
  EXPECT_TRUE(kind.HandleCommandEnable(opening));
  EXPECT_TRUE(opening.IsEnabled());
  // The accounting report is enabled like the statement: the host takes it.
  OWL::TCommandEnabler report(CommandIds::kAccountingReport);
  EXPECT_TRUE(kind.HandleCommandEnable(report));
  EXPECT_TRUE(report.IsEnabled());
  // The base's rules stay: no VAT report without VAT, no unlock without a lock.
  for (unsigned id : {CommandIds::kVatReport, CommandIds::kUnlockTransactions}) {
    // Two answers are checked. HandleCommandEnable returns true because the kind has decided about
    // the command, even where its decision is to disable it; IsEnabled gives the decision.
    OWL::TCommandEnabler enabler(id);
    EXPECT_TRUE(kind.HandleCommandEnable(enabler)) << id;
    EXPECT_FALSE(enabler.IsEnabled()) << id;
  }
  EXPECT_EQ(Utf8(GetResString(static_cast<unsigned>(kind.GetMenuTitleId(0)))), "Cash&1");
  ContCassa& simple = Make(TipoCartella(110, 110, 100));
  EXPECT_EQ(Utf8(GetResString(static_cast<unsigned>(simple.GetMenuTitleId(1)))), "Simple&2");
  // The VAT report was disabled above for the type 130, 100, 100. The same command must be enabled
  // for 110, 110, 100, so the answer follows the type of the file.
  OWL::TCommandEnabler vat(CommandIds::kVatReport);
  EXPECT_TRUE(simple.HandleCommandEnable(vat));
  EXPECT_TRUE(vat.IsEnabled());
}

// An imported transaction of a VAT file takes its category's VAT code when
// it has none of its own.
TEST_F(CashBookTest, ImportedRowTakesTheVatCodeOfItsCategory) {
  ContCassa& kind = Make(TipoCartella(110, 110, 100));
  Fill(kind.GetCategories(), {{{acc::account::kAccount, "4000"}, {acc::account::kVatCode, "V10"}},
                              {{acc::account::kAccount, "4100"}}});
  // The account has the same code 4000 as the category but another VAT code. A lookup in the wrong
  // table would give "A" instead of "V10".
  Fill(kind.GetAccounts(), {{{acc::account::kAccount, "4000"}, {acc::account::kVatCode, "A"}}});
  struct Case {
    int table;
    const char* category;
    const char* vatCode;
    const char* expected;
  };
  const Case cases[] = {
      {acc::table::kTransactions, "4000", "", "V10"},
      {acc::table::kTransactions, "4000:S", "", "V10"},   // the category without its segment
      {acc::table::kTransactions, "4000", "V20", "V20"},  // its own code stays
      {acc::table::kTransactions, "4100", "", ""},        // the category has none
      {acc::table::kTransactions, "9999", "", ""},        // no such category
      {acc::table::kBudget, "4000", "", ""},              // only transactions
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.category) + "/" + c.vatCode + " in " + std::to_string(c.table));
    // The row belongs to no table. CompleteRow learns the table only from the id it is given,
    // which is why the budget case can use the same kind of row and must stay empty.
    Riga row;
    row.SetField(cash::kCategory, W(c.category));
    row.SetField(acc::trans::kVatCode, W(c.vatCode));
    kind.CompleteRow(c.table, row);
    EXPECT_EQ(Utf8(row.GetField(acc::trans::kVatCode)), c.expected);
  }
  // The category carries V10 here as well, so it is the type of the file alone that keeps the code
  // out of the row. The check asks for the field itself and not just for an empty text.
  ContCassa& plain = Make(TipoCartella(110, 100, 100));
  Fill(plain.GetCategories(), {{{acc::account::kAccount, "4000"}, {acc::account::kVatCode, "V10"}}});
  Riga row;
  row.SetField(cash::kCategory, W("4000"));
  plain.CompleteRow(acc::table::kTransactions, row);
  EXPECT_FALSE(row.HasAnyField(acc::trans::kVatCode));
}

// F6 on an amount moves it to the other column as one undo step, with the
// totals following; a view without Expenses gets the negated amount.
TEST_F(CashBookTest, F6MovesTheAmountBetweenIncomeAndExpenses) {
  ContCassa& kind = Make(TipoCartella(130, 100, 100));
  BDTabDati* t = kind.GetTransactions();
  ASSERT_TRUE(t->SetCellValue(0, acc::trans::kDate, W("20240105")));
  ASSERT_TRUE(t->SetCellValue(0, cash::kIncome, W("100")));
  BDTabDati* accounts = kind.GetAccounts();
  // The transaction names no account. A cash book posts it on its one cash account, whose row is
  // looked up because its position is not fixed here.
  const int cashRow = kind.FindCashAccountRow();
  ASSERT_GE(cashRow, 0);
  EXPECT_EQ(Cell(accounts, cashRow, acc::account::kBalance), "100.00");

  ContextActionRequest request = F6(acc::table::kTransactions, 0, cash::kIncome);
  ASSERT_TRUE(kind.ExecuteContextAction(request));
  EXPECT_EQ(Cell(t, 0, cash::kIncome), "");
  EXPECT_EQ(Cell(t, 0, cash::kExpenses), "100.00");
  // Moving 100.00 from Income to Expenses changes the balance by twice the amount, from 100.00 to
  // -100.00. A balance of 0.00 would mean that the income was taken off but the expense not
  // posted.
  EXPECT_EQ(Cell(accounts, cashRow, acc::account::kBalance), "-100.00");
  EXPECT_EQ(file->GetUndoHistory().GetUndoName(), PassoUndo::kNameEdit);

  // The amount now stands in Expenses, so the request must name that column to move it back.
  request.columnId = cash::kExpenses;
  ASSERT_TRUE(kind.ExecuteContextAction(request));
  EXPECT_EQ(Cell(t, 0, cash::kIncome), "100.00");
  EXPECT_EQ(Cell(t, 0, cash::kExpenses), "");
  // A single Undo must bring back the state before the second F6, the cell as well as the balance.
  // If the move were recorded as two steps, one column would still hold its later value.
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(Cell(t, 0, cash::kExpenses), "100.00");
  EXPECT_EQ(Cell(accounts, cashRow, acc::account::kBalance), "-100.00");
  ASSERT_TRUE(file->GetUndoHistory().Redo());
  EXPECT_EQ(Cell(t, 0, cash::kIncome), "100.00");
  EXPECT_EQ(Cell(accounts, cashRow, acc::account::kBalance), "100.00");

  // A view that shows only Income: the amount is negated in place.
  ASSERT_TRUE(t->GetViews().SetColumnVisibleInView(0, cash::kExpenses, false));
  // The request still names Expenses, which the view no longer shows, so it is turned to Income,
  // where the 100.00 stands after the Redo.
  request.columnId = cash::kIncome;
  ASSERT_TRUE(kind.ExecuteContextAction(request));
  EXPECT_EQ(Cell(t, 0, cash::kIncome), "-100.00");
  EXPECT_EQ(Cell(t, 0, cash::kExpenses), "");
  EXPECT_EQ(Cell(accounts, cashRow, acc::account::kBalance), "-100.00");

  // Neither amount column in the view, another column, a locked row: nothing.
  ASSERT_TRUE(t->GetViews().SetColumnVisibleInView(0, cash::kIncome, false));
  EXPECT_FALSE(kind.ExecuteContextAction(request));
  // Income is shown again so that the next two refusals come from the column and from the lock,
  // and not from the hidden amount columns.
  ASSERT_TRUE(t->GetViews().SetColumnVisibleInView(0, cash::kIncome, true));
  request.columnId = cash::kCategory;
  EXPECT_FALSE(kind.ExecuteContextAction(request));
  request.columnId = cash::kIncome;
  t->GetRows().GetAt(0)->protection = Riga::kLocked;
  EXPECT_FALSE(kind.ExecuteContextAction(request));
  // After three refused requests the amount is still the one that was negated above; a refusal
  // must not change the row before it returns false.
  EXPECT_EQ(Cell(t, 0, cash::kIncome), "-100.00");
}

// The move between the amount columns is not tied to Transactions. The request's table id selects
// the Budget, which exists because Make asks for it.
TEST_F(CashBookTest, F6WorksInTheBudgetToo) {
  ContCassa& kind = Make(TipoCartella(110, 100, 100));
  BDTabDati* budget = kind.GetBudget();
  ASSERT_NE(budget, nullptr);
  ASSERT_TRUE(budget->SetCellValue(0, cash::kExpenses, W("40")));
  ContextActionRequest request = F6(acc::table::kBudget, 0, cash::kExpenses);
  ASSERT_TRUE(kind.ExecuteContextAction(request));
  EXPECT_EQ(Cell(budget, 0, cash::kIncome), "40.00");
  EXPECT_EQ(Cell(budget, 0, cash::kExpenses), "");
}

// The hint depends on the column, and for the VAT code also on the code in the row and on the file
// having VAT. Only the hints are read; no F6 is carried out.
TEST_F(CashBookTest, F6HintsOfTheTransactionColumns) {
  ContCassa& kind = Make(TipoCartella(130, 110, 100));
  // The amount type makes the difference between the two codes. N10 has type 1 and its hint offers
  // to subtract the tax; G10 has no type and its hint offers to add it, as does a row without a
  // code. A minus before the code, as in -N10, does not change the hint.
  Fill(kind.GetVatCodes(), {{{acc::vatcode::kVatCode, "N10"}, {acc::vatcode::kVatRate, "10"},
                             {acc::vatcode::kAmountType, "1"}},
                            {{acc::vatcode::kVatCode, "G10"}, {acc::vatcode::kVatRate, "10"}}});
  BDTabDati* t = kind.GetTransactions();
  const std::string add = "F6 Key = add the VAT/Sales tax to the transaction's amount";
  const std::string subtract = "F6 Key = subtract the VAT/Sales tax from the transaction's amount";
  struct Case {
    int column;
    const char* vatCode;
    std::string hint;
  };
  const Case cases[] = {
      {acc::trans::kDate, "", "F6 Key = increase date by a day"},
      {acc::trans::kDateDocument, "", "F6 Key = set date doc same as date"},
      {acc::trans::kDoc, "", "F6 Key = automatic progressive numbering or paste memorized texts"},
      {acc::trans::kDescription, "", "F6 Key = import row values with similar text"},
      {cash::kIncome, "", "F6 Key = Invert sign (+/-)"},
      {cash::kExpenses, "", "F6 Key = Invert sign (+/-)"},
      {acc::trans::kVatCode, "N10", subtract},
      {acc::trans::kVatCode, "-N10", subtract},
      {acc::trans::kVatCode, "G10", add},
      {acc::trans::kVatCode, "", add},
      {cash::kCategory, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " " + c.vatCode);
    // The code is written for every case, also the empty one, so that no case inherits the code of
    // the one before. It must be set before the hint is asked for.
    t->GetRows().GetAt(0)->SetField(acc::trans::kVatCode, W(c.vatCode));
    const ContextActionInfo info = kind.GetContextActionInfo(acc::table::kTransactions, 0, c.column);
    EXPECT_EQ(Utf8(info.hint), c.hint);
    // The text and the kind of the answer must agree: an empty hint goes with kNoAction and a hint
    // with kAction.
    EXPECT_EQ(info.kind, c.hint.empty() ? ContextActionInfo::kNoAction : ContextActionInfo::kAction);
  }
  // Budget amounts get no hint text, although F6 itself works on them, as the test before shows.
  EXPECT_TRUE(kind.GetContextActionInfo(acc::table::kBudget, 0, cash::kIncome).hint.IsEmpty());

  ContCassa& plain = Make(TipoCartella(130, 100, 100));
  EXPECT_EQ(plain.GetContextActionInfo(acc::table::kTransactions, 0, acc::trans::kVatCode).kind,
            ContextActionInfo::kNoAction);
}

// Completion of the code columns: accounts for Account, categories (and
// accounts, outside a cash book) for Category, segment codes for the
// segment under the caret.
TEST_F(CashBookTest, SmartFillOfAccountAndCategoryCodes) {
  ContCassa& kind = Make(TipoCartella(110, 100, 100));
  Fill(kind.GetAccounts(), {{{acc::account::kAccount, "1000"}, {acc::account::kDescription, "Bank"}},
                            {{acc::account::kAccount, "1020"}, {acc::account::kDescription, "Cash"}},
                            {{acc::account::kAccount, ".P1"}}});
  // The number of colons gives the level of a segment: :A and :B belong to the first, ::X to the
  // second. Together with the account .P1 they must stay out of a list of plain codes.
  Fill(kind.GetCategories(), {{{acc::account::kAccount, "4000"}, {acc::account::kDescription, "Sales"}},
                              {{acc::account::kAccount, ":A"}, {acc::account::kDescription, "Shop"}},
                              {{acc::account::kAccount, ":B"}, {acc::account::kDescription, "Web"}},
                              {{acc::account::kAccount, "::X"}, {acc::account::kDescription, "Deep"}}});
  // Runs one completion and gives each item as field 7, the bare code, then a bar and field 5, the
  // code with its description after a tab. Order counts, because the lists are compared as a
  // whole.
  auto items = [&](int table, int column, const char* typed, int caret, bool filter) {
    ListaContCampo list;
    kind.FillSmartList(table, 0, column, W(typed), caret, filter, list);
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      ContCampo item;
      list.Get(i, item);
      out.push_back(Utf8(item.GetField(7)) + "|" + Utf8(item.GetField(5)));
    }
    return out;
  };
  using V = std::vector<std::string>;
  const int t = acc::table::kTransactions;
  EXPECT_EQ(items(t, cash::kAccount, "10", -1, true), (V{"1000|1000\tBank", "1020|1020\tCash"}));
  // The typed text is also looked for in the description and without regard to case: "ca" finds
  // 1020 through "Cash", although no code begins with it.
  EXPECT_EQ(items(t, cash::kAccount, "ca", -1, true), (V{"1020|1020\tCash"}));
  EXPECT_EQ(items(t, cash::kAccount, "10", -1, false),
            (V{"1000|1000\tBank", "1020|1020\tCash"}));
  // With nothing typed, Category offers the accounts first and then the categories. The codes .P1,
  // :A, :B and ::X are missing, since the caret is in no segment.
  EXPECT_EQ(items(t, cash::kCategory, "", -1, true),
            (V{"1000|1000\tBank", "1020|1020\tCash", "4000|4000\tSales"}));
  // The caret in the first segment: that segment's codes, filtered by it.
  EXPECT_EQ(items(t, cash::kCategory, "4000:a", 6, true), (V{":A|:A\tShop"}));
  // Caret 5 lies behind the colon of "1000:", so the first segment is meant. Nothing is typed in
  // it yet, and both of its codes are offered. The segment codes come from Categories even though
  // the column is Account.
  EXPECT_EQ(items(acc::table::kBudget, cash::kAccount, "1000:", 5, true),
            (V{":A|:A\tShop", ":B|:B\tWeb"}));
  // Caret 6 lies behind the second colon, so the second level is offered and not :A or :B.
  EXPECT_EQ(items(t, cash::kCategory, "4000::", 6, true), (V{"::X|::X\tDeep"}));
  // Only the part under the caret filters the list. Caret 1 lies within "40", which leaves 4000;
  // the B of the segment plays no role.
  EXPECT_EQ(items(t, cash::kCategory, "40:B", 1, true), (V{"4000|4000\tSales"}));
  EXPECT_TRUE(items(t, acc::trans::kDescription, "", -1, true).empty());
  // The program's limit of smart-fill rows holds across both tables.
  app.Settings().LimitSmartFill = 2;
  // The two accounts use up the limit of 2, so category 4000, offered above for the same input,
  // drops out. A limit counted for each table would still show it.
  EXPECT_EQ(items(t, cash::kCategory, "", -1, true), (V{"1000|1000\tBank", "1020|1020\tCash"}));
  // Zero does not empty the lists: the next one still has its item.
  app.Settings().LimitSmartFill = 0;

  // A cash book never offers its one account.
  ContCassa& book = Make(TipoCartella(130, 100, 100));
  Fill(book.GetCategories(), {{{acc::account::kAccount, "4000"}}});
  ListaContCampo list;
  book.FillSmartList(t, 0, cash::kCategory, CStringW(), -1, true, list);
  // One item is category 4000. The book has a cash account too, which would make it two if
  // accounts were offered here.
  ASSERT_EQ(list.GetCount(), 1);
}

// Follows completion from the question whether a cell offers it, through the characters that begin
// a new segment, to putting a chosen code into the text.
TEST_F(CashBookTest, CodeColumnsCompleteBySegment) {
  ContCassa& kind = Make(TipoCartella(110, 100, 100));
  const int t = acc::table::kTransactions;
  for (int table : {acc::table::kTransactions, acc::table::kBudget}) {
    EXPECT_TRUE(kind.HasSmartFill(table, 0, cash::kAccount));
    EXPECT_TRUE(kind.HasSmartFill(table, 0, cash::kCategory));
  }
  EXPECT_FALSE(kind.HasSmartFill(acc::table::kAccounts, 0, cash::kCategory));
  EXPECT_FALSE(kind.HasSmartFill(acc::table::kMemorizedTexts, 0, cash::kCategory));
  auto texts = std::make_unique<BDTabDati>(file, acc::table::kMemorizedTexts);
  texts->SetMemorizedSourceId(acc::table::kAccounts);
  // The plain pointer is taken before the move, because texts is empty once AddUnit has received
  // the table.
  BDTabDati* memorized = texts.get();
  ASSERT_TRUE(file->AddUnit(std::move(texts)));
  EXPECT_FALSE(kind.HasSmartFill(acc::table::kMemorizedTexts, 0, cash::kCategory));
  // A memorized text completes like the table it is a source for: with Accounts there was no
  // completion, with Transactions the same column has it.
  memorized->SetMemorizedSourceId(acc::table::kTransactions);
  EXPECT_TRUE(kind.HasSmartFill(acc::table::kMemorizedTexts, 0, cash::kCategory));

  EXPECT_TRUE(kind.IsSpecialChar(t, 0, cash::kCategory, u':'));
  EXPECT_FALSE(kind.IsSpecialChar(t, 0, cash::kCategory, u'-'));
  EXPECT_FALSE(kind.IsSpecialChar(t, 0, acc::trans::kDescription, u':'));
  kind.GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = true;
  EXPECT_TRUE(kind.IsSpecialChar(t, 0, cash::kCategory, u'-'));

  struct Case {
    bool minus;
    const char* text;
    int caret;
    const char* chosen;
    const char* result;
    int newCaret;
  };
  // In "40:s:w" caret 4 stands behind the s, so :SHOP replaces just that segment and the :w stays.
  // The new caret is behind the inserted code, at 2 + 5 = 7. With caret 1 the main code 40 is
  // replaced and both segments stay. In "40-s" the typed minus is kept, although the chosen code
  // begins with a colon. A caret of -1 completes the whole text "40".
  const Case cases[] = {
      {false, "40:s:w", 4, ":SHOP", "40:SHOP:w", 7},
      {false, "40:s:w", 1, "4000", "4000:s:w", 4},
      {false, "40::", 4, "::WEB", "40::WEB", 7},
      {true, "40-s", 4, ":SHOP", "40-SHOP", 7},
      {false, "40", -1, "4000", "4000", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    kind.GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = c.minus;
    CStringW text = W(c.text);
    int caret = c.caret;
    // The text and the caret are changed in place, so each case needs fresh copies. The value
    // returned is expected to equal the new caret.
    const int length = kind.CompleteText(t, 0, cash::kCategory, text, caret, W(c.chosen));
    EXPECT_EQ(Utf8(text), c.result);
    EXPECT_EQ(caret, c.newCaret);
    EXPECT_EQ(length, c.newCaret);
  }
}

// A cash book merged into a cash book: the cash account takes the other's
// code, description and opening balance; data of a second currency that
// this file does not keep is removed; the totals are rebuilt.
TEST_F(CashBookTest, MergeTakesOverTheCashAccount) {
  ContCassa& other = Make(TipoCartella(130, 140, 100));
  // The pointer must be kept now, because the next Make points file at another document while this
  // one is still needed as the source of the merge.
  QulCartella* otherFile = file;
  const int otherCash = other.FindCashAccountRow();
  for (auto [column, value] : {Field{acc::account::kAccount, "CASH2"},
                               Field{acc::account::kDescription, "Petty cash"},
                               Field{acc::account::kOpening, "50.00"}}) {
    other.GetAccounts()->GetRows().GetAt(otherCash)->SetField(column, W(value));
  }
  ContCassa& kind = Make(TipoCartella(130, 100, 100));
  BDTabDati* accounts = kind.GetAccounts();
  const int here = kind.FindCashAccountRow();
  accounts->GetRows().GetAt(here)->SetField(acc::account::kAccount, W("1000"));
  // Two values of the second currency are planted, one in the cash account and one in the category
  // below, so that the cleaning is tested in both tables.
  accounts->GetRows().GetAt(here)->SetField(cash::kOpeningCurrency2, W("7"));
  Fill(kind.GetCategories(), {{{acc::account::kAccount, "4000"}, {cash::kIncomeCurrency2, "3"}}});
  // A merged-in transaction, not yet in any total.
  Fill(kind.GetTransactions(), {{{acc::trans::kDate, "20240102"},
                                 {cash::kCategory, "4000"},
                                 {cash::kIncome, "10.00"}}});

  EXPECT_TRUE(kind.OnFileMerged(otherFile));
  // The cash account had the code 1000 until now. It is overwritten in its own row, so the index
  // in here still finds it below.
  EXPECT_EQ(kind.GetCashAccountCode(), W("CASH2"));
  EXPECT_EQ(Utf8(kind.GetCashAccountField(acc::account::kDescription)), "Petty cash");
  EXPECT_EQ(Utf8(kind.GetCashAccountField(acc::account::kOpening)), "50.00");
  EXPECT_FALSE(accounts->GetRows().GetAt(here)->HasAnyField(cash::kOpeningCurrency2));
  EXPECT_FALSE(kind.GetCategories()->GetRows().GetAt(0)->HasAnyField(cash::kIncomeCurrency2));
  // Everything rechecked: the new opening and the merged transaction count.
  EXPECT_EQ(Cell(accounts, here, acc::account::kBalance), "60.00");
  // The cash account has its new opening of 50.00 plus the income of 10.00, which makes 60.00. The
  // category has no opening, so it shows just the 10.00.
  EXPECT_EQ(Cell(kind.GetCategories(), 0, acc::account::kBalance), "10.00");

  // An income-and-expense file has no cash account to take over.
  ContCassa& simple = Make(TipoCartella(110, 100, 100));
  Fill(simple.GetAccounts(), {{{acc::account::kAccount, "1000"}}});
  EXPECT_TRUE(simple.OnFileMerged(otherFile));
  EXPECT_EQ(Cell(simple.GetAccounts(), 0, acc::account::kAccount), "1000");
}

// A new file of each group is created, edited, rechecked, saved and opened
// again: the rows and every total come back the same, and editing goes on
// moving them.
TEST_F(CashBookTest, NewFileEditedSavedAndOpenedAgainKeepsItsTotals) {
  for (const TipoCartella& type : {TipoCartella(130, 100, 100), TipoCartella(110, 100, 100),
                                   TipoCartella(130, 150, 100), TipoCartella(110, 110, 100)}) {
    SCOPED_TRACE(Utf8(type.ToString()));
    ContCassa& kind = Make(type);
    const bool cashBook = kind.IsCashBook();
    // A cash book already has the row of its single account, so only code and opening are entered.
    // The other files need two accounts, and the second needs a row appended first.
    if (cashBook) {
      const int cashRow = kind.FindCashAccountRow();
      ASSERT_TRUE(kind.GetAccounts()->SetCellValue(cashRow, acc::account::kAccount, W("1000")));
      ASSERT_TRUE(kind.GetAccounts()->SetCellValue(cashRow, acc::account::kOpening, W("200")));
    } else {
      BDTabDati* accounts = kind.GetAccounts();
      ASSERT_TRUE(accounts->SetCellValue(0, acc::account::kAccount, W("1000")));
      ASSERT_TRUE(accounts->SetCellValue(0, acc::account::kOpening, W("200")));
      ASSERT_TRUE(accounts->AppendEmptyRow());
      ASSERT_TRUE(accounts->SetCellValue(1, acc::account::kAccount, W("1020")));
    }
    BDTabDati* categories = kind.GetCategories();
    ASSERT_TRUE(categories->SetCellValue(0, acc::account::kAccount, W("3000")));
    ASSERT_TRUE(categories->AppendEmptyRow());
    ASSERT_TRUE(categories->SetCellValue(1, acc::account::kAccount, W("4000")));

    BDTabDati* t = kind.GetTransactions();
    struct Entry {
      const char* date;
      const char* account;
      const char* category;
      const char* income;
      const char* expenses;
    };
    const Entry entries[] = {{"20240105", "1000", "3000", "1200.50", ""},
                             {"20240110", "1020", "4000", "", "310.25"},
                             {"20240111", "1000", "4000", "", "89.99"}};
    int row = 0;
    for (const Entry& e : entries) {
      if (row > 0) {
        ASSERT_TRUE(t->AppendEmptyRow());
      }
      ASSERT_TRUE(t->SetCellValue(row, acc::trans::kDate, W(e.date)));
      // The account of an entry is used only outside a cash book. There the second entry goes to
      // 1020, while a cash book puts all three on 1000, and this is why the expected lines below
      // differ.
      if (!cashBook) {
        ASSERT_TRUE(t->SetCellValue(row, cash::kAccount, W(e.account)));
      }
      ASSERT_TRUE(t->SetCellValue(row, cash::kCategory, W(e.category)));
      // Exactly one of the two amounts of an entry is filled. The first character of income
      // decides the column, and the same test then picks the text.
      const int column = *e.income ? cash::kIncome : cash::kExpenses;
      ASSERT_TRUE(t->SetCellValue(row, column, W(*e.income ? e.income : e.expenses)));
      ++row;
    }
    // An edit after the entries: the amount of the second row changes.
    ASSERT_TRUE(t->SetCellValue(1, cash::kExpenses, W("300")));
    // Changing 310.25 to 300 must replace the old posting and not add to it. A cash book then has
    // 200.00 + 1200.50 - (300.00 + 89.99) = 1010.51 on account 1000. In the other files the 300.00
    // lies on 1020, which leaves 200.00 + 1200.50 - 89.99 = 1310.51. Category 4000 has 389.99 in
    // both.
    const std::vector<std::string> before = Totals(kind);
    const std::string cashLine = cashBook ? "100 1000 200.00 1200.50 389.99 1010.51"
                                          : "100 1000 200.00 1200.50 89.99 1310.51";
    EXPECT_NE(std::find(before.begin(), before.end(), cashLine), before.end()) << ::testing::PrintToString(before);
    EXPECT_NE(std::find(before.begin(), before.end(), "101 4000   389.99 -389.99"), before.end())
        << ::testing::PrintToString(before);

    // Shift+F9 finds the running totals right.
    kind.RecheckAll();
    // The totals so far come from posting each edit as it happened. The full recalculation must
    // reach the same figures, or one of the two ways is wrong.
    EXPECT_EQ(Totals(kind), before);

    // The type is part of the name, so the four rounds do not overwrite each other's file in the
    // shared directory.
    const std::string path = dir / ("books" + Utf8(type.ToString()) + ".ac2");
    ASSERT_TRUE(file->SaveAs(W(path), true, false));
    // The document is closed before it is opened again, so that the totals compared below come
    // from the saved file and not from the one in memory.
    ASSERT_TRUE(app.Manager().CloseDocument(file, false));
    bool alreadyOpen = false;
    file = app.Manager().OpenFile(W(path), CStringW(), alreadyOpen, false);
    ASSERT_NE(file, nullptr) << ::testing::PrintToString(messages.Ids()) << messages.Text(messages.Count() - 1);
    ContCassa& reopened = Kind(*file);
    // Compared before the recheck, because recalculating first would hide totals that were saved
    // or read wrongly. The same comparison after the recheck shows that the rows themselves came
    // back complete.
    EXPECT_EQ(Totals(reopened), before);
    EXPECT_EQ(reopened.GetTransactions()->GetRowCount(), 3);
    reopened.RecheckAll();
    EXPECT_EQ(Totals(reopened), before);

    // The third entry changes from 89.99 to 10, so category 4000 must fall to 300.00 + 10.00 =
    // 310.00. This shows that edits are still posted in a file that was read from disk.
    ASSERT_TRUE(reopened.GetTransactions()->SetCellValue(2, cash::kExpenses, W("10")));
    const std::vector<std::string> after = Totals(reopened);
    EXPECT_NE(std::find(after.begin(), after.end(), "101 4000   310.00 -310.00"), after.end())
        << ::testing::PrintToString(after);
    ASSERT_TRUE(app.Manager().CloseDocument(file, false));
  }
}

// File > New offers both groups: the chosen kind gets the cash-book kind
// object with its tables bound, so the first edits already move the totals.
TEST_F(CashBookTest, FileNewMakesCashBooksAndIncomeExpenseFiles) {
  // Answers the two questions of the command in place of the user: the type is the one the test
  // has set, and the outline is accepted with two decimals.
  class Shell : public IDocumentManagerShell {
   public:
    bool ChooseNewFile(TipoCartella& chosen, CStringW&) override {
      chosen = kind;
      return true;
    }
    bool EditNewFileOutline(DatiNuovaCartella& params) override {
      params.decimals = 2;
      return true;
    }
    TipoCartella kind;
  } shell;
  // The shell stays installed for this test only, however it ends.
  struct Installed {
    // A failed ASSERT leaves the test at once, so the previous shell is put back by a destructor.
    // The guard is declared after shell and destroyed before it, so the manager is never left with
    // a pointer to an object that has ended.
    IDocumentManagerShell* previous;
    ~Installed() { SetDocumentManagerShell(previous); }
  } installed{SetDocumentManagerShell(&shell)};
  for (const TipoCartella& type : {TipoCartella(130, 110, 100), TipoCartella(110, 140, 100)}) {
    SCOPED_TRACE(Utf8(type.ToString()));
    // Must be set before the command runs, since ChooseNewFile hands out this value.
    shell.kind = type;
    QulCartella* made = app.Manager().NewFileCommand();
    ASSERT_NE(made, nullptr);
    ContCassa& kind = Kind(*made);
    EXPECT_EQ(kind.IsCashBook(), type.group == 130);
    // The pointers held by the kind must be the document's own tables. If they were not bound, the
    // edits below would not reach the balance.
    EXPECT_EQ(kind.GetTransactions(), made->GetTable(acc::table::kTransactions));
    EXPECT_EQ(kind.GetCategories(), made->GetTable(acc::table::kCategories));
    // This file does not come from Make, so the obligation to give a date is lifted here; the
    // transaction below has none.
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    ASSERT_TRUE(kind.GetCategories()->SetCellValue(0, acc::account::kAccount, W("3000")));
    ASSERT_TRUE(kind.GetTransactions()->SetCellValue(0, cash::kCategory, W("3000")));
    ASSERT_TRUE(kind.GetTransactions()->SetCellValue(0, cash::kIncome, W("12.5")));
    EXPECT_EQ(Cell(kind.GetCategories(), 0, acc::account::kBalance), "12.50");
  }
}
