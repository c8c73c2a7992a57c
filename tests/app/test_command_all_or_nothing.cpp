// A command is all or nothing: one that answers an error leaves the book in
// the running program as it was (the same cells, not modified, nothing a
// later save could write), and a command answers 0 only for work done as
// asked. The window program runs with the sample book; scripts reach it
// through its socket, and the book on disk is read afterwards by the command
// line.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/CStringW.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"
#include "foundation/ProgramIdentity.h"
#include "platform/sys/CommandSocket.h"

namespace all_or_nothing_test {

using apptest::ProgramRun;
using apptest::ProgramRunner;
using apptest::ReadProgramFile;

class AllOrNothing : public ::testing::Test {
 protected:
  void SetUp() override {
    book = root.File("books.ac2");
    const ProgramRun made = apptest::MakeSampleBook(runner, book);
    ASSERT_EQ(made.code, 0) << made.err;
    runner.workingFolder = root.Path();
  }

  void TearDown() override { ProgramRunner::Stop(program); }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // The running program's answer to a text sent on its socket: 0 processed,
  // 1 not, 2 no answer; the text as the client prints it.
  ProgramRun Send(const std::string& text) {
    sys::CommandRequest request;
    request.kind = sys::cmdsock::Kind::kRequest;
    request.topic = sys::cmdsock::Topic::kConnect;
    request.text = text;
    sys::CommandAnswer answer;
    ProgramRun run;
    const std::string socket =
        sys::CommandSocketPath(runner.RuntimeFolder() + "/quillo", GetProductCode().ToStdUtf8());
    if (!sys::SendCommandRequest(socket, request, answer, std::chrono::milliseconds(60000))) {
      run.code = 2;
      return run;
    }
    run.code = answer.processed ? 0 : 1;
    run.out = answer.text.empty() ? std::string() : answer.text + "\n";
    return run;
  }

  // A command on the book, its other options as given.
  ProgramRun Command(const std::string& options) { return Send(options + " cmd_file=\"" + book + "\""); }

  // Starts the window program (offscreen) with the book and waits until it
  // answers for it.
  bool StartProgram() {
    program = runner.Start({QUILLO_PROGRAM, "-platform", "offscreen", book});
    for (int attempt = 0; attempt < 300; ++attempt) {
      if (Send("TABLEINFO;" + book + ";Accounts;XML").code == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

  std::string Balance(const std::string& account) {
    return Command("cmd=get_cell cmd_table=Accounts cmd_row=Account=" + account + " cmd_column=Balance").out;
  }

  std::string RowCount(const std::string& table) {
    const std::string info = Command("cmd=get_tableinfo cmd_table=" + table).out;
    return info.substr(0, info.find_first_of("\r\n"));
  }

  // The book on disk, read by the command line once the program has ended.
  std::string SavedCell(const std::string& table, const std::string& row, const std::string& column) {
    const ProgramRun run = runner.Run({QUILLO_PROGRAM, "-cmd=get_cell", "-cmd_file=" + book, "-cmd_table=" + table,
                                       "-cmd_row=" + row, "-cmd_column=" + column, "-cmd_exit=1"});
    EXPECT_EQ(run.code, 0) << run.err;
    return run.out;
  }

  ProgramRunner runner;
  TempFolder root;
  std::string book;
  pid_t program = -1;
};

// One row "1020 100.00" without its credit is refused with 20; before, the
// row stayed in the open book (1020 at 2940.92, no undo, not marked), a later
// balanced import answered 0 and file_save wrote the one-sided row. Now the
// book in memory is as it was, the next import comes in as on a sound book,
// and the save writes that import alone.
TEST_F(AllOrNothing, ARefusedImportLeavesTheOpenBookAsItWas) {
  const std::string oneSide = root.File("ipc1.txt");
  Write(oneSide, "Date\tDescription\tAccountDebit\tAmount\n2026-03-01\tOne side\t1020\t100.00\n");
  const std::string twoSides = root.File("ipc2.txt");
  Write(twoSides,
        "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\n2026-03-02\tTwo sides\t1020\t3000\t50.00\n");
  ASSERT_TRUE(StartProgram());
  ASSERT_EQ(Balance("1020"), "2740.92\n");
  ASSERT_EQ(RowCount("Transactions"), "LineCount\t40");

  const ProgramRun refused = Command("cmd=import cmd_table=Transactions cmd_p1=\"" + oneSide + "\"");
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.out.substr(0, 44), "020: COMMAND ERROR:Money check failed, the b");
  EXPECT_EQ(Balance("1020"), "2740.92\n");
  EXPECT_EQ(RowCount("Transactions"), "LineCount\t40");

  const ProgramRun imported = Command("cmd=import cmd_table=Transactions cmd_p1=\"" + twoSides + "\"");
  EXPECT_EQ(imported.code, 0) << imported.out;
  EXPECT_EQ(Balance("1020"), "2790.92\n");
  EXPECT_EQ(Command("cmd=file_save").code, 0);
  ProgramRunner::Stop(program);
  program = -1;

  EXPECT_EQ(SavedCell("Accounts", "Account=1020", "Balance"), "2790.92\n");
  EXPECT_EQ(SavedCell("Transactions", "41", "Description"), "Two sides\n");
  const ProgramRun count =
      runner.Run({QUILLO_PROGRAM, "-cmd=get_tableinfo", "-cmd_file=" + book, "-cmd_table=Transactions", "-cmd_exit=1"});
  EXPECT_EQ(count.out.substr(0, 13), "LineCount\t41\n");
}

// A refused command leaves the book unmodified: the script's file_close then
// closes it (a book with unsaved changes would answer 15), and the file on
// disk is the one opened, byte for byte.
TEST_F(AllOrNothing, ARefusedImportLeavesTheBookUnmodified) {
  const std::string oneSide = root.File("ipc1.txt");
  Write(oneSide, "Date\tDescription\tAccountDebit\tAmount\n2026-03-01\tOne side\t1020\t100.00\n");
  const std::string before = ReadProgramFile(book);
  ASSERT_TRUE(StartProgram());
  EXPECT_EQ(Command("cmd=import cmd_table=Transactions cmd_p1=\"" + oneSide + "\"").code, 1);
  const ProgramRun closed = Command("cmd=file_close");
  EXPECT_EQ(closed.code, 0) << closed.out;
  EXPECT_EQ(ReadProgramFile(book), before);
}

// On the command line, groups in a loop imported into Accounts answered 0 and
// saved every group total emptied (group 10: 22104.12 -> ""). They answer 20
// naming the loop in the log, and the book is not saved.
TEST_F(AllOrNothing, GroupsInALoopAreNotSavedFromTheCommandLine) {
  const std::string before = ReadProgramFile(book);
  for (const std::string rows : {"X1\tLoop one\tX2\nX2\tLoop two\tX1\n", "X3\tSelf\tX3\n"}) {
    SCOPED_TRACE(rows);
    Write(root.File("loop.txt"), "Group\tDescription\tGr\n" + rows);
    const ProgramRun run = runner.Run({QUILLO_PROGRAM, "-cmd=import", "-cmd_file=" + book, "-cmd_table=Accounts",
                                       "-cmd_p1=loop.txt", "-log_file=loop.log", "-cmd_exit=1"});
    EXPECT_EQ(run.code, 20);
    EXPECT_EQ(run.err,
              "020: COMMAND ERROR:Money check failed, the book was not saved: 1 difference(s), each named in the "
              "messages\n");
    EXPECT_NE(ReadProgramFile(root.File("loop.log")).find("Infinite loop: impossible to calculate totals"),
              std::string::npos)
        << ReadProgramFile(root.File("loop.log"));
    EXPECT_EQ(ReadProgramFile(book), before);
  }
  EXPECT_EQ(SavedCell("Accounts", "Group=10", "Balance"), "22104.12\n");
}

// The cause is the cause: a password given for a book without one answered
// "004 File not found" for a file that is there; a log named as the book
// answered 14 (a log not written) where an output that is the book is 17,
// and nothing is run or written.
TEST_F(AllOrNothing, EachCodeNamesItsCause) {
  const std::string before = ReadProgramFile(book);
  const ProgramRun password = runner.Run({QUILLO_PROGRAM, "-cmd=calc_all", "-cmd_file=" + book, "-cmd_pw=guess",
                                          "-cmd_exit=1"});
  EXPECT_EQ(password.code, 10);
  EXPECT_EQ(password.err, "010: COMMAND ERROR:Parameter not valid: cmd_pw (not the book's password)\n");
  const ProgramRun log = runner.Run({QUILLO_PROGRAM, "-cmd=calc_all", "-cmd_file=" + book, "-log_file=" + book,
                                     "-cmd_exit=1"});
  EXPECT_EQ(log.code, 17);
  EXPECT_EQ(log.err, "017: COMMAND ERROR:File not saved or written: " + book +
                         " (log_file names an open book; nothing was run)\n");
  EXPECT_EQ(ReadProgramFile(book), before);
}

// A new double-entry book in CHF with foreign currencies, made as File > New
// makes one, its rates and chart brought in by the program's import: 1010
// kept in EUR with an opening of 800.00 EUR (851.06 CHF at the opening rate
// 0.94), 2999 the capital. Empty, or what
// went wrong.
std::string MakeRatesBook(ProgramRunner& runner, const std::string& path) {
  InstallDoubleEntryKind();
  GetMsgMgr()->SetBeeper([] {});
  GetMsgMgr()->showDialog = false;
  {
    DatiNuovaCartella params(TipoCartella(100, 120, 100));
    params.language = 9;
    params.decimals = 2;
    std::unique_ptr<QulCartella> file = CreateDocumentForType(params, false);
    if (file == nullptr || !file->InitNewFile()) return "no new book";
    auto* book = dynamic_cast<ContBase*>(file->GetAction());
    if (book == nullptr) return "no accounting book";
    book->GetBaseData().DivisaBase = CStringW(u"CHF");
    for (BDTabDati* table : {book->GetAccounts(), book->GetTransactions(), book->GetExchangeRates()}) {
      if (table != nullptr) table->GetRows().RemoveAll();
    }
    book->RebuildKeyIndexes(true);
    book->RecheckAll();
    if (!file->SaveAs(CStringW::FromStdUtf8(path), false, false)) return "not saved";
  }
  const std::string folder = std::filesystem::path(path).parent_path();
  const auto import = [&](const std::string& table, const std::string& text) {
    const std::string rows = folder + "/import-" + table + ".txt";
    std::ofstream(rows, std::ios::binary) << text;
    const ProgramRun run = runner.Run({QUILLO_PROGRAM, "-cmd=import", "-cmd_file=" + path, "-cmd_table=" + table,
                                       "-cmd_p1=" + rows, "-log_file=" + folder + "/import.log", "-cmd_exit=1"});
    return run.code == 0 ? std::string() : table + ": " + run.err + ReadProgramFile(folder + "/import.log");
  };
  std::string error = import("ExchangeRates", "Currency\tRate\tRateOpening\tDecimalPoints\nEUR\t0.95\t0.94\t2\n");
  if (error.empty()) {
    error = import("Accounts",
                   "Account\tDescription\tBClass\tCurrency\tOpeningCurrency\n"
                   "1010\tBank EUR\t1\tEUR\t800.00\n2999\tCapital\t2\tCHF\t-851.06\n");
  }
  return error;
}

// The deletion of the rate that the opening of 1010 is kept at is refused
// (10, before anything is deleted) while the window program has the book
// open. The row, the opening
// and the book's unmodified state stay (the script's file_close closes it,
// where a book with changes answers 15), and a file_save before writes
// nothing of the deletion.
TEST_F(AllOrNothing, ARefusedDeletionOfAUsedRateLeavesTheOpenBookAsItWas) {
  book = root.File("rates.ac2");
  const std::string made = MakeRatesBook(runner, book);
  ASSERT_EQ(made, "");
  ASSERT_TRUE(StartProgram());
  ASSERT_EQ(RowCount("ExchangeRates"), "LineCount\t1");
  const std::string opening =
      Command("cmd=get_cell cmd_table=Accounts cmd_row=Account=1010 cmd_column=Opening").out;
  ASSERT_EQ(opening, "851.06\n");

  const ProgramRun deleted = Command("cmd=deletelines cmd_table=ExchangeRates cmd_p1=1 cmd_p2=1");
  EXPECT_EQ(deleted.code, 1);
  EXPECT_EQ(deleted.out.substr(0, 76),
            "010: COMMAND ERROR:Parameter not valid: cmd_p1=1 (the rows were not deleted)");
  EXPECT_EQ(RowCount("ExchangeRates"), "LineCount\t1");
  EXPECT_EQ(Command("cmd=get_cell cmd_table=Accounts cmd_row=Account=1010 cmd_column=Opening").out, opening);
  EXPECT_EQ(Command("cmd=file_save").code, 0);
  const ProgramRun closed = Command("cmd=file_close");
  EXPECT_EQ(closed.code, 0) << closed.out;
  ProgramRunner::Stop(program);
  program = -1;

  EXPECT_EQ(SavedCell("ExchangeRates", "1", "Currency"), "EUR\n");
  EXPECT_EQ(SavedCell("Accounts", "Account=1010", "Opening"), "851.06\n");
}

// The balance sheet by groups alone, as the command reference's recipe
// writes it, of the sample book, whose chart has no section marks: the window
// says "Account plan doesn't have any section" and asks whether to go on with
// a report in error. The command answered 0 with an empty log and wrote a
// balance sheet that did not foot (liabilities and income negative); nobody
// is there to answer, so it is not made: 17, the messages in the log, nothing
// written, the book as it was.
TEST_F(AllOrNothing, ABalanceSheetWithErrorsIsNotWritten) {
  const std::string before = ReadProgramFile(book);
  const std::string pdf = root.File("balance-2026.pdf");
  const ProgramRun run =
      runner.Run({QUILLO_PROGRAM, "-cmd=export", "-cmd_file=" + book, "-cmd_p2=pdf", "-cmd_p1=balance-2026.pdf",
                  "-export_include=Obcdefghilnp", "-log_file=balance.log", "-cmd_exit=1"});
  EXPECT_EQ(run.code, 17);
  EXPECT_EQ(run.err, "017: COMMAND ERROR:File not saved or written: " + pdf + "\n");
  const std::string log = ReadProgramFile(root.File("balance.log"));
  EXPECT_NE(log.find("Account plan doesn't have any section"), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_EQ(ReadProgramFile(book), before);
}

}  // namespace all_or_nothing_test
