// A command never answers success on a book that does not balance or has a
// row in error: calc_all and get_cell end with 21 and the difference (the
// cell still answered), on a balanced book with 0.
// The unbalanced book is made by the real code: a transaction over two rows
// whose second row was never written, inserted as the grid inserts rows,
// and saved.

#include <gtest/gtest.h>

#include <string>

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
    path = books.dir.File("books.ac2");
    QulCartella* file = books.Make(type);
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    dbltest::BuildChart(kind);
    RigaList rows;
    rows.AppendRow(dbltest::Transaction("20260105", "1000", "3000", "120.00"), true);
    if (open) rows.AppendRow(dbltest::Transaction("20260106", "2000", "", "80.00"), true);
    BDTabDati* table = kind.GetTransactions();
    ASSERT_TRUE(file->InsertRows(table, 0, false, rows, 0));
    file->RefreshComputedData();
    ASSERT_TRUE(file->SaveAs(CmdW(path.c_str()), false, false));
    books.app.Manager().CloseDocument(file, false);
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

// Openings imported into Accounts that leave the book's openings out of
// balance: the import says so, and the recheck answers 21 with the
// difference.
TEST_F(BookInError, AnImportThatLeavesTheOpeningsOutOfBalanceIsAnsweredByTheRecheck) {
  MakeBook(TipoCartella(100, 100, 100), false);
  WriteCmdFile(books.dir.File("openings.txt"), "Account\tDescription\tBClass\tOpening\r\n1030\tSavings\t1\t500.00\r\n");
  const CmdExecute_param imported = Run("cmd=import cmd_table=Accounts cmd_p1=openings.txt");
  EXPECT_EQ(imported.errorCode, 0) << U8(imported.errorText);
  const CmdExecute_param calc = Run("cmd=calc_all");
  EXPECT_EQ(calc.errorCode, CmdError::kBookInError);
  EXPECT_EQ(U8(calc.errorText),
            "021: COMMAND ERROR:The book does not balance or has a row in error: The book does not balance: the "
            "opening balances differ by 500.00");
}

}  // namespace
