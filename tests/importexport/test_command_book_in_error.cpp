// A command never answers success on a book that does not balance or has a
// row in error: calc_all and get_cell end with 21 and the difference (the
// cell still answered), on a balanced book with 0.
// The unbalanced book is made by the real code: a transaction over two rows
// whose second row was never written, inserted as the grid inserts rows,
// and saved.

#include <gtest/gtest.h>

#include <string>

#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/FileKindFactory.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "importexport/CmdExecute.h"
#include "test_cmd_files.h"
#include "../doubleentry/test_book_generator.h"
#include "../doubleentry/test_doubleentry_support.h"

namespace {

using cmdtest::CmdW;
using cmdtest::ReadCmdFile;
using cmdtest::WriteCmdFile;
std::string U8(const CStringW& text) { return cmdtest::CmdU8(text); }

class BookInError : public ::testing::Test {
 protected:
  // A saved book of the type with one sale; with open, a second row that
  // posts 80.00 on 2000 and waits for its other side.
  void MakeBook(const TipoCartella& type, bool open) {
    QulCartella* file = NewBook(type, "books.ac2");
    ASSERT_NE(file, nullptr);
    RigaList rows;
    rows.AppendRow(dbltest::Transaction("20260105", "1000", "3000", "120.00"), true);
    if (open) rows.AppendRow(dbltest::Transaction("20260106", "2000", "", "80.00"), true);
    InsertTransactions(file, rows);
    SaveAndClose(file);
  }

  // A new book of the type with the test chart, its path the file of that
  // name in the folder; null when it cannot be made.
  QulCartella* NewBook(const TipoCartella& type, const char* name) {
    path = books.dir.File(name);
    QulCartella* file = books.Make(type);
    if (file == nullptr) return nullptr;
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    dbltest::BuildChart(kind);
    return file;
  }

  void InsertTransactions(QulCartella* file, const RigaList& rows) {
    ASSERT_TRUE(file->InsertRows(dbltest::Kind(*file).GetTransactions(), 0, false, rows, 0));
    file->RefreshComputedData();
  }

  // The book saved at its path and closed; answers the bytes saved.
  std::string SaveAndClose(QulCartella* file) {
    EXPECT_TRUE(file->SaveAs(CmdW(path.c_str()), false, false));
    books.app.Manager().CloseDocument(file, false);
    return ReadCmdFile(path);
  }

  // deletelines of the rows ("cmd_p1=… cmd_p2=…") of the table answers the
  // code and writes the log; the book is saved again only when the rows go,
  // and the table is left with rowsAfter rows.
  void ExpectDeletelines(const std::string& table, const std::string& rows, int code, const std::string& expectedLog,
                         int rowsAfter, const std::string& saved) {
    const std::string log = books.dir.File("delete.log");
    const CmdExecute_param deleted = Run("cmd=deletelines cmd_table=" + table + " " + rows + " log_file=" + log);
    EXPECT_EQ(deleted.errorCode, code) << U8(deleted.errorText);
    EXPECT_EQ(ReadCmdFile(log), expectedLog);
    EXPECT_EQ(ReadCmdFile(path) == saved, code != 0);
    const CmdExecute_param count = Run("cmd=get_tableinfo cmd_table=" + table);
    EXPECT_NE(U8(count.result).find("LineCount\t" + std::to_string(rowsAfter) + "\r\n"), std::string::npos)
        << U8(count.result);
  }

  CmdExecute_param Run(const std::string& command) {
    CmdExecute_param params;
    params.fromCommandLine = true;
    params.ParseCommandString(CmdW((command + " cmd_exit=1 cmd_file=" + path).c_str()));
    cmdtest::ExecuteInFolder(executor, params, books.dir.Path());
    return params;
  }

  dbltest::DoubleEntryFixture books;
  std::string path;
  CCmdExecute executor;
};

TEST_F(BookInError, CalcAllAndGetCellAnswerTheDifference) {
  struct Case {
    bool open;
    int code;
    std::string text;
  };
  for (const Case& c : {Case{false, 0, ""},
                        Case{true, 21,
                             "021: COMMAND ERROR:The book does not balance or has a row in error: The book does not "
                             "balance: its rows give a debit/credit difference of 80.00"}}) {
    SCOPED_TRACE(c.open);
    MakeBook(TipoCartella(100, 100, 100), c.open);
    const CmdExecute_param calc = Run("cmd=calc_all");
    EXPECT_EQ(calc.errorCode, c.code);
    EXPECT_EQ(U8(calc.errorText), c.text);
    const CmdExecute_param cell = Run("cmd=get_cell cmd_table=Accounts cmd_row=Account=1000 cmd_column=Balance");
    EXPECT_EQ(cell.errorCode, c.code);
    EXPECT_EQ(U8(cell.errorText), c.text);
    // The cell is answered all the same.
    EXPECT_EQ(U8(cell.result), "120.00");
  }
}

// Openings imported into Accounts that leave the openings of a balanced book
// out of balance: no window shows the chart for the other opening to be
// typed, so the import is refused as rows that leave the book out of
// balance are (20, the book not saved, the log naming the first new row
// with an opening and the difference). Openings that balance each other
// come in. A chart already out of balance before (charts are often typed
// or imported in parts) takes the rows as before: the import answers 0, the
// save names the difference, and the recheck answers 21 with it.
TEST_F(BookInError, AnImportThatLeavesTheOpeningsOutOfBalanceIsRefused) {
  const std::string refused =
      "020: COMMAND ERROR:Money check failed, the book was not saved: 1 difference(s), each named in the messages\n";
  const std::string log = books.dir.File("import.log");
  MakeBook(TipoCartella(100, 100, 100), false);
  std::string saved = ReadCmdFile(path);
  WriteCmdFile(books.dir.File("openings.txt"),
               "Account\tDescription\tBClass\tOpening\r\n1030\tSavings\t1\t\r\n1040\tDeposit\t1\t500.00\r\n");
  const CmdExecute_param imported = Run("cmd=import cmd_table=Accounts cmd_p1=openings.txt log_file=" + log);
  EXPECT_EQ(imported.errorCode, CmdError::kMoneyCheckFailed) << U8(imported.errorText);
  EXPECT_EQ(ReadCmdFile(log), refused +
                                  "[Accounts] Not imported: row 13 has an opening balance, and the rows leave the "
                                  "book out of balance. The book does not balance: the opening balances differ by "
                                  "500.00\n");
  EXPECT_TRUE(ReadCmdFile(path) == saved);
  EXPECT_EQ(Run("cmd=calc_all").errorCode, 0);

  // Two openings that balance each other.
  WriteCmdFile(books.dir.File("balanced.txt"),
               "Account\tDescription\tBClass\tOpening\r\n1030\tSavings\t1\t500.00\r\n"
               "2010\tLoan\t2\t-500.00\r\n");
  const CmdExecute_param balanced = Run("cmd=import cmd_table=Accounts cmd_p1=balanced.txt log_file=" + log);
  EXPECT_EQ(balanced.errorCode, 0) << U8(balanced.errorText);
  EXPECT_EQ(ReadCmdFile(log), "");
  EXPECT_FALSE(ReadCmdFile(path) == saved);
  EXPECT_EQ(Run("cmd=calc_all").errorCode, 0);

  // A chart typed in parts: with an opening already out of balance (100.00
  // on 1010, typed in the window) the book takes an import that leaves the
  // openings out by another amount, as before.
  QulCartella* file = books.Open(path);
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = dbltest::Kind(*file);
  int32_t row = -1;
  ASSERT_TRUE(kind.GetAccounts()->FindRowByKey(dbl::account::kAccount, CmdW("1010"), row));
  kind.GetAccounts()->GetRows().GetAt(row)->SetField(dbl::account::kOpening, CmdW("100.00"));
  kind.RecheckAll();
  ASSERT_TRUE(file->Save(CmdW(path.c_str())));
  books.app.Manager().CloseDocument(file, false);
  saved = ReadCmdFile(path);
  WriteCmdFile(books.dir.File("part.txt"), "Account\tDescription\tBClass\tOpening\r\n1050\tCash\t1\t400.00\r\n");
  const CmdExecute_param part = Run("cmd=import cmd_table=Accounts cmd_p1=part.txt log_file=" + log);
  EXPECT_EQ(part.errorCode, 0) << U8(part.errorText);
  EXPECT_EQ(ReadCmdFile(log),
            "[Transactions] Saved, but the book does not balance or has a row in error: The book does not balance: "
            "the opening balances differ by 500.00\n");
  EXPECT_FALSE(ReadCmdFile(path) == saved);
  const CmdExecute_param calc = Run("cmd=calc_all");
  EXPECT_EQ(calc.errorCode, CmdError::kBookInError);
  EXPECT_EQ(U8(calc.errorText),
            "021: COMMAND ERROR:The book does not balance or has a row in error: The book does not balance: the "
            "opening balances differ by 500.00");
}

// deletelines deleted one row of a transaction written over two rows and
// saved the book out of balance, exit 0. No window shows the book for the
// other side to be typed again: the deletion is refused before anything is
// deleted, as the import refuses rows that leave the book out of balance
// (20, the book not saved, the log naming the row and the difference the
// book would have). Deleting the whole transaction, or the lonely row of a
// book out of balance, is done and saved.
TEST_F(BookInError, DeletelinesRefusesADeletionThatLeavesTheBookOutOfBalance) {
  struct Case {
    const char* rows;  // cmd_p1 cmd_p2
    bool lonelyRow;    // a third row posting 80.00 on 2000 alone
    int code;
    std::string log;
    int rowsAfter;
  };
  const std::string refused =
      "020: COMMAND ERROR:Money check failed, the book was not saved: 1 difference(s), each named in the messages\n";
  for (const Case& c : {
           Case{"cmd_p1=1 cmd_p2=1", false, 20,
                refused + "[Transactions : Row 1] Not deleted: row 1 names one side only, and without the rows deleted "
                          "the book would not balance: its rows would give a debit/credit difference of -120.00\n",
                2},
           Case{"cmd_p1=2 cmd_p2=1", false, 20,
                refused + "[Transactions : Row 2] Not deleted: row 2 names one side only, and without the rows deleted "
                          "the book would not balance: its rows would give a debit/credit difference of 120.00\n",
                2},
           // Row 2 and the lonely row: the book would go from 80.00 out to
           // 120.00 out (the log names the book's own difference too).
           Case{"cmd_p1=2 cmd_p2=2", true, 20,
                refused + "[Transactions : Row 2] Not deleted: row 2 names one side only, and without the rows deleted "
                          "the book would not balance: its rows would give a debit/credit difference of 120.00\n"
                          "[Transactions] The book does not balance: its rows give a debit/credit difference of "
                          "80.00\n",
                3},
           Case{"cmd_p1=1 cmd_p2=2", false, 0, "", 1},
           Case{"cmd_p1=3 cmd_p2=1", true, 0, "", 2},
       }) {
    SCOPED_TRACE(c.rows);
    QulCartella* file = NewBook(TipoCartella(100, 100, 100), "books.ac2");
    ASSERT_NE(file, nullptr);
    RigaList rows;
    rows.AppendRow(dbltest::Transaction("20260105", "1000", "", "120.00"), true);
    rows.AppendRow(dbltest::Transaction("20260105", "", "3000", "120.00"), true);
    if (c.lonelyRow) rows.AppendRow(dbltest::Transaction("20260106", "2000", "", "80.00"), true);
    InsertTransactions(file, rows);
    const std::string saved = SaveAndClose(file);

    ExpectDeletelines("Transactions", c.rows, c.code, c.log, c.rowsAfter, saved);
    // A deletion done leaves the book balanced: calc_all answers 0.
    if (c.code == 0) EXPECT_EQ(Run("cmd=calc_all").errorCode, 0);
  }
}

// deletelines of Accounts rows whose openings balanced the chart (250.00 on
// 1020, -250.00 on 2010) deleted one of them and saved the book with its
// openings out of balance, exit 0. The deletion is refused before anything
// is deleted, as a deletion of transactions is (20, the book not saved, the
// log naming the first row deleted with an opening and the difference the
// openings would have). Rows whose openings balance each other go; so does
// a row of a chart whose openings were out of balance before (100.00 on
// 1030: a chart typed in parts), saved with the save's word on the
// difference, and the recheck then answers 21.
TEST_F(BookInError, DeletelinesRefusesADeletionThatLeavesTheOpeningsOutOfBalance) {
  struct Case {
    const char* rows;  // cmd_p1 cmd_p2
    bool outBefore;    // 1030 with an opening of 100.00 as row 15
    int code;
    std::string log;
    int rowsAfter;
  };
  const std::string refused =
      "020: COMMAND ERROR:Money check failed, the book was not saved: 1 difference(s), each named in the messages\n";
  for (const Case& c : {
           Case{"cmd_p1=13 cmd_p2=1", false, 20,
                refused + "[Accounts : Row 13] Not deleted: row 13 has an opening balance, and without the rows "
                          "deleted the book would not balance: the opening balances would differ by -250.00\n",
                14},
           Case{"cmd_p1=14 cmd_p2=1", false, 20,
                refused + "[Accounts : Row 14] Not deleted: row 14 has an opening balance, and without the rows "
                          "deleted the book would not balance: the opening balances would differ by 250.00\n",
                14},
           // 1025 has no opening: the row named is 1020's.
           Case{"cmd_p1=12 cmd_p2=2", false, 20,
                refused + "[Accounts : Row 13] Not deleted: row 13 has an opening balance, and without the rows "
                          "deleted the book would not balance: the opening balances would differ by -250.00\n",
                14},
           Case{"cmd_p1=12 cmd_p2=3", false, 0, "", 11},
           Case{"cmd_p1=12 cmd_p2=1", false, 0, "", 13},
           Case{"cmd_p1=13 cmd_p2=1", true, 0,
                "[Transactions] Saved, but the book does not balance or has a row in error: The book does not "
                "balance: the opening balances differ by -150.00\n",
                14},
       }) {
    SCOPED_TRACE(std::string(c.rows) + (c.outBefore ? " out of balance before" : ""));
    QulCartella* file = NewBook(TipoCartella(100, 100, 100), "chart.ac2");
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    RigaList& chart = kind.GetAccounts()->GetRows();
    using namespace dbl::account;
    chart.AppendRow(dbltest::MakeRow({{kAccount, "1025"}, {kBClass, "1"}, {kGr, "10"}}), true);
    chart.AppendRow(dbltest::MakeRow({{kAccount, "1020"}, {kBClass, "1"}, {kGr, "10"}, {kOpening, "250.00"}}), true);
    chart.AppendRow(dbltest::MakeRow({{kAccount, "2010"}, {kBClass, "2"}, {kGr, "20"}, {kOpening, "-250.00"}}), true);
    if (c.outBefore) {
      chart.AppendRow(dbltest::MakeRow({{kAccount, "1030"}, {kBClass, "1"}, {kGr, "10"}, {kOpening, "100.00"}}), true);
    }
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    RigaList rows;
    rows.AppendRow(dbltest::Transaction("20260105", "1000", "3000", "120.00"), true);
    InsertTransactions(file, rows);
    const std::string saved = SaveAndClose(file);

    ExpectDeletelines("Accounts", c.rows, c.code, c.log, c.rowsAfter, saved);
    // A deletion done leaves the openings as balanced as they were.
    const CmdExecute_param calc = Run("cmd=calc_all");
    if (!c.outBefore) {
      EXPECT_EQ(calc.errorCode, 0) << U8(calc.errorText);
    } else {
      EXPECT_EQ(U8(calc.errorText),
                "021: COMMAND ERROR:The book does not balance or has a row in error: The book does not balance: the "
                "opening balances differ by -150.00");
    }
  }
}

// In a cash book or income/expense file whose rows name categories, the
// deletion of a row naming no category that leaves the difference between
// accounts and categories open is refused likewise; in a cash book whose
// rows name no category (the cash alone) every row may go.
TEST_F(BookInError, DeletelinesInCashBooksRefusesADeletionThatLeavesTheBookOutOfBalance) {
  const FileKindMaker previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  InstallCashBookKind();
  for (const int group : {130, 110}) {
    for (const bool categories : {true, false}) {
      SCOPED_TRACE(std::to_string(group) + (categories ? " with categories" : " without"));
      path = books.dir.File("cash" + std::to_string(group) + ".ac2");
      QulCartella* file = books.Make(TipoCartella(group, 100, 100));
      ASSERT_NE(file, nullptr);
      auto* kind = dynamic_cast<ContCassa*>(file->GetAction());
      ASSERT_NE(kind, nullptr);
      kind->GetBaseData().DataRegistrazioneObbligatoria = false;
      RigaList& table = kind->GetCategories()->GetRows();
      table.RemoveAll();
      table.AppendRow(dbltest::MakeRow({{acc::account::kAccount, "3000"}}), true);
      if (group == 110) {
        kind->GetAccounts()->GetRows().RemoveAll();
        kind->GetAccounts()->GetRows().AppendRow(dbltest::MakeRow({{acc::account::kAccount, "1000"}}), true);
      }
      kind->GetTransactions()->GetRows().RemoveAll();
      kind->RecheckAll();
      auto row = [&](int column, const char* amount, const char* category) {
        Riga made = dbltest::MakeRow({{acc::trans::kDate, "20260105"}, {column, amount}, {acc::cash::kCategory, category}});
        if (group == 110) made.SetField(acc::cash::kAccount, CmdW("1000"));
        return made;
      };
      RigaList rows;
      rows.AppendRow(row(acc::cash::kIncome, "120.00", categories ? "3000" : ""), true);
      // Cash in and out again, no category on either side.
      rows.AppendRow(row(acc::cash::kIncome, "40.00", ""), true);
      rows.AppendRow(row(acc::cash::kExpenses, "40.00", ""), true);
      ASSERT_TRUE(file->InsertRows(kind->GetTransactions(), 0, false, rows, 0));
      file->RefreshComputedData();
      ASSERT_TRUE(file->SaveAs(CmdW(path.c_str()), false, false));
      books.app.Manager().CloseDocument(file, false);
      const std::string saved = ReadCmdFile(path);

      const std::string log = books.dir.File("delete.log");
      const CmdExecute_param deleted = Run("cmd=deletelines cmd_table=Transactions cmd_p1=2 cmd_p2=1 log_file=" + log);
      if (categories) {
        EXPECT_EQ(deleted.errorCode, CmdError::kMoneyCheckFailed);
        EXPECT_EQ(ReadCmdFile(log),
                  "020: COMMAND ERROR:Money check failed, the book was not saved: 1 difference(s), each named in the "
                  "messages\n"
                  "[Transactions : Row 2] Not deleted: row 2 names one side only, and without the rows deleted the "
                  "book would not balance: its rows would give a difference between accounts and categories of "
                  "-40.00\n");
        EXPECT_TRUE(ReadCmdFile(path) == saved);
      } else {
        EXPECT_EQ(deleted.errorCode, 0) << U8(deleted.errorText);
        EXPECT_EQ(ReadCmdFile(log), "");
        EXPECT_FALSE(ReadCmdFile(path) == saved);
      }
      // Rows 2 and 3 together leave the book as balanced as it was (where
      // row 2 went already, row 3 is row 2 now, and the last).
      const std::string rest = categories ? "cmd_p1=2 cmd_p2=2" : "cmd_p1=2 cmd_p2=1";
      EXPECT_EQ(Run("cmd=deletelines cmd_table=Transactions " + rest + " log_file=" + log).errorCode, 0);
      EXPECT_EQ(Run("cmd=calc_all").errorCode, 0);
    }
  }
  SetFileKindMaker(FileKindClass::kContCassa, previous);
}

// A cash book and an income/expense file are checked from their cells too:
// a row naming a category the book lacks (inserted as the grid inserts
// rows, the kind marks it) makes calc_all answer 21 with the row and the
// difference between accounts and categories it leaves (it answered 0); an
// import whose row names no category in a book whose rows name categories
// is refused with 20, nothing saved, the row and the difference said once.
TEST_F(BookInError, CashBooksAndIncomeExpenseFilesAnswerTheirFindings) {
  const FileKindMaker previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  InstallCashBookKind();
  for (const int group : {130, 110}) {
    SCOPED_TRACE(group);
    path = books.dir.File("cash" + std::to_string(group) + ".ac2");
    QulCartella* file = books.Make(TipoCartella(group, 100, 100));
    ASSERT_NE(file, nullptr);
    auto* kind = dynamic_cast<ContCassa*>(file->GetAction());
    ASSERT_NE(kind, nullptr);
    kind->GetBaseData().DataRegistrazioneObbligatoria = false;
    RigaList& categories = kind->GetCategories()->GetRows();
    categories.RemoveAll();
    categories.AppendRow(dbltest::MakeRow({{acc::account::kAccount, "3000"}}), true);
    if (group == 110) {
      kind->GetAccounts()->GetRows().RemoveAll();
      kind->GetAccounts()->GetRows().AppendRow(dbltest::MakeRow({{acc::account::kAccount, "1000"}}), true);
    }
    kind->GetTransactions()->GetRows().RemoveAll();
    kind->RecheckAll();
    auto row = [&](const char* date, const char* income, const char* category) {
      Riga made = dbltest::MakeRow({{acc::trans::kDate, date}, {acc::cash::kIncome, income}, {acc::cash::kCategory, category}});
      if (group == 110) made.SetField(acc::cash::kAccount, CmdW("1000"));
      return made;
    };
    RigaList rows;
    rows.AppendRow(row("20260105", "120.00", "3000"), true);
    ASSERT_TRUE(file->InsertRows(kind->GetTransactions(), 0, false, rows, 0));
    file->RefreshComputedData();
    ASSERT_TRUE(file->SaveAs(CmdW(path.c_str()), false, false));
    books.app.Manager().CloseDocument(file, false);
    EXPECT_EQ(Run("cmd=calc_all").errorCode, 0);

    const std::string saved = ReadCmdFile(path);
    const std::string log = books.dir.File("import.log");
    WriteCmdFile(books.dir.File("cash.txt"), group == 110 ? "Date\tDescription\tAccount\tIncome\r\n2026-01-06\tTill\t1000\t40.00\r\n"
                                                          : "Date\tDescription\tIncome\r\n2026-01-06\tTill\t40.00\r\n");
    const CmdExecute_param imported = Run("cmd=import cmd_table=Transactions cmd_p1=cash.txt log_file=" + log);
    EXPECT_EQ(imported.errorCode, CmdError::kMoneyCheckFailed);
    EXPECT_EQ(ReadCmdFile(log),
              "020: COMMAND ERROR:Money check failed, the book was not saved: 1 difference(s), each named in the "
              "messages\n"
              "[Transactions] Not imported: row 2 names one side only, and the rows leave the book out of balance. The "
              "book does not balance: its rows give a difference between accounts and categories of 40.00\n");
    EXPECT_TRUE(ReadCmdFile(path) == saved);

    file = books.Open(path);
    ASSERT_NE(file, nullptr);
    kind = dynamic_cast<ContCassa*>(file->GetAction());
    RigaList missing;
    missing.AppendRow(row("20260107", "35.50", "9999"), true);
    ASSERT_TRUE(file->InsertRows(kind->GetTransactions(), 0, false, missing, 1));
    file->RefreshComputedData();
    ASSERT_TRUE(file->Save(CmdW(path.c_str())));
    books.app.Manager().CloseDocument(file, false);
    const CmdExecute_param calc = Run("cmd=calc_all log_file=" + log);
    EXPECT_EQ(calc.errorCode, CmdError::kBookInError);
    EXPECT_EQ(ReadCmdFile(log),
              "021: COMMAND ERROR:The book does not balance or has a row in error: Row 2 names category 9999, which "
              "the book lacks (2 findings in all, each in the messages)\n"
              "[Transactions : Row 2] \"9999\" Category not found\n"
              "[Transactions] The book does not balance: its rows give a difference between accounts and "
              "categories of 35.50\n");
  }
  SetFileKindMaker(FileKindClass::kContCassa, previous);
}

}  // namespace
