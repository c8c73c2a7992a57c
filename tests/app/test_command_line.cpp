// The program's own command line as scripts use it: the built program runs
// one command without a window and ends with the command's error code; its
// answers and error texts, and the books it saves, are what a script sees.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/RecheckDifferences.h"
#include "../common/TempFolder.h"
#include "../doubleentry/test_doubleentry_support.h"
#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/RigaList.h"
#include "program_runner.h"

namespace {

using namespace apptest;

// A book made by the sample-books program (the guide's chart: thirteen accounts, their groups,
// forty transactions), a text of one transaction to import, and the engine
// to open what the program saved.
class ProgramCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    book = folder.File("books.ac2");
    rows = folder.File("rows.txt");
    const ProgramRun made = MakeSampleBook(runner, book);
    ASSERT_EQ(made.code, 0) << made.err;
    std::ofstream(rows, std::ios::binary) << "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n"
                                             "2026-03-01\tSale X\t1000\t3000\t1000.00\r\n";
  }

  ProgramRun Quillo(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), QUILLO_PROGRAM);
    return runner.Run(arguments);
  }

  // A cell of the saved book as the program answers it.
  std::string Cell(const std::string& table, const std::string& row, const std::string& column) {
    const ProgramRun run = Quillo({"-cmd=get_cell", "-cmd_file=" + book, "-cmd_table=" + table, "-cmd_row=" + row,
                                   "-cmd_column=" + column, "-cmd_exit=1"});
    EXPECT_EQ(run.code, 0) << run.err;
    // The answer is one line, ended as a line is ($(...) in a shell drops
    // the end).
    EXPECT_EQ(run.out.empty() ? ' ' : run.out.back(), '\n') << run.out;
    return run.out.empty() ? run.out : run.out.substr(0, run.out.size() - 1);
  }

  // The transactions table's description of the book as the running
  // program answers it ("--ipc-request" TABLEINFO).
  ProgramRun TableInfo(const std::string& name) {
    return Quillo({"--ipc-request", "TABLEINFO;" + name + ";Transactions;XML"});
  }

  // The running program's answer for the book once it answers (it is up
  // when it answers for a file it opened).
  ProgramRun WhenAnswering(const std::string& name) {
    ProgramRun ready;
    for (int attempt = 0; attempt < 300; ++attempt) {
      ready = TableInfo(name);
      if (ready.code == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return ready;
  }

  // What a full recheck of the saved book changes.
  std::vector<std::string> SavedBookDifferences() {
    QulCartella* file = engine.Open(book);
    if (file == nullptr) return {"not opened"};
    std::vector<std::string> differences = RecheckDifferences(*file);
    engine.app.Manager().CloseDocument(file, false);
    return differences;
  }

  ProgramRunner runner;
  TempFolder folder;
  dbltest::DoubleEntryFixture engine;
  std::string book;
  std::string rows;
};

TEST_F(ProgramCommandLine, ImportAndDeletionSaveBooksWithRecheckedTotals) {
  ASSERT_EQ(Cell("Accounts", "Group=10", "Balance"), "22104.12");
  ASSERT_EQ(SavedBookDifferences(), std::vector<std::string>());

  const ProgramRun imported = Quillo({book, "-cmd=import", "-cmd_file=" + book, "-cmd_table=Transactions",
                                      "-cmd_p1=" + rows, "-cmd_exit=1"});
  EXPECT_EQ(imported.code, 0);
  EXPECT_EQ(imported.out, "");
  EXPECT_EQ(imported.err, "");
  EXPECT_EQ(Cell("Accounts", "Account=1000", "Balance"), "1971.56");
  EXPECT_EQ(Cell("Accounts", "Group=10", "Balance"), "23104.12");
  EXPECT_EQ(Cell("Accounts", "Group=3", "Balance"), "-17488.72");
  EXPECT_EQ(SavedBookDifferences(), std::vector<std::string>());

  const ProgramRun deleted = Quillo({"-cmd=deletelines", "-cmd_file=" + book, "-cmd_table=Transactions",
                                     "-cmd_p1=41", "-cmd_p2=1", "-cmd_exit=1"});
  EXPECT_EQ(deleted.code, 0);
  EXPECT_EQ(Cell("Accounts", "Group=10", "Balance"), "22104.12");
  EXPECT_EQ(Cell("Accounts", "Group=3", "Balance"), "-16488.72");
  EXPECT_EQ(SavedBookDifferences(), std::vector<std::string>());

  // A count beyond the table names rows that are not there: refused, and
  // nothing is deleted or saved (the command would answer for fewer rows
  // than it was asked to delete). The rows to the last one go.
  const std::string saved = apptest::ReadProgramFile(book);
  const ProgramRun beyond = Quillo({"-cmd=deletelines", "-cmd_file=" + book, "-cmd_table=Transactions", "-cmd_p1=3",
                                    "-cmd_p2=2147483647", "-cmd_exit=1"});
  EXPECT_EQ(beyond.code, 7);
  EXPECT_EQ(beyond.err,
            "007: COMMAND ERROR:Row not found: cmd_p2=2147483647 (rows 3 to 2147483649; the table has 40 rows)\n");
  EXPECT_EQ(apptest::ReadProgramFile(book), saved);
  const ProgramRun rest = Quillo({"-cmd=deletelines", "-cmd_file=" + book, "-cmd_table=Transactions", "-cmd_p1=3",
                                  "-cmd_p2=38", "-cmd_exit=1"});
  EXPECT_EQ(rest.code, 0);
  const ProgramRun info =
      Quillo({"-cmd=get_tableinfo", "-cmd_file=" + book, "-cmd_table=Transactions", "-cmd_exit=1"});
  EXPECT_EQ(info.out.substr(0, 12), "LineCount\t2\n");
  EXPECT_EQ(SavedBookDifferences(), std::vector<std::string>());
}

// Dates written with fewer than eight digits are read in the order of day
// and month their column proves (here "04/13/2026": month first), year
// first with dashes in any locale, or their row is refused with its line and
// the date as written: no row is saved without its date, and the saved
// book's totals are those of a recheck. Rows the import cannot take whole
// end with code 16.
TEST_F(ProgramCommandLine, ImportedRowsAreDatedAsWrittenOrRefusedWithTheirLine) {
  const std::vector<std::string> dates = {"2026-3-4", "2026-03-4", "26-03-04", "4.3.2026", "3/4/26", "04/13/2026"};
  std::string text = "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n";
  for (size_t i = 0; i < dates.size(); ++i) {
    text += dates[i] + "\tShort date " + std::to_string(i) + "\t1020\t3000\t10.00\r\n";
  }
  text += "2026-03-05\tLetter O\t1O20\t3000\t100.00\r\n";
  text += "2026-03-02\tpaid rent\tmarch\t6000\t1020\t1500.00\r\n";
  std::ofstream(rows, std::ios::binary) << text;
  const std::string log = folder.File("import.log");
  const ProgramRun imported = Quillo({book, "-cmd=import", "-cmd_file=" + book, "-cmd_table=Transactions",
                                      "-cmd_p1=" + rows, "-cmd_exit=1", "-log_file=" + log});
  const std::string written = ReadProgramFile(log);

  QulCartella* file = engine.Open(book);
  ASSERT_NE(file, nullptr);
  const RigaList& saved = dbltest::Kind(*file).GetTransactions()->GetRows();
  int refused = 2;
  for (size_t i = 0; i < dates.size(); ++i) {
    SCOPED_TRACE(dates[i]);
    const std::string description = "Short date " + std::to_string(i);
    int found = 0;
    for (const auto& row : saved) {
      if (row->GetField(acc::trans::kDescription).ToStdUtf8() != description) continue;
      ++found;
      // Month first: "4.3.2026" is 3 April, "04/13/2026" 13 April; "26-03-04"
      // (month 26) is no date.
      const std::string date = row->GetField(acc::trans::kDate).ToStdUtf8();
      EXPECT_NE(i, 2u) << date;
      EXPECT_EQ(date, i == 5 ? "20260413" : i == 3 ? "20260403" : "20260304");
    }
    // Under C.UTF-8 "2026-3-4" was refused (the locale's pattern ended the
    // reading before the year-first form was looked at).
    EXPECT_EQ(found, i == 2 ? 0 : 1);
    const std::string refusal = "[Transactions : Line " + std::to_string(i + 2) + ", Column Date] \"" + dates[i] +
                                "\" Invalid date \n";
    EXPECT_EQ(found + (written.find(refusal) != std::string::npos ? 1 : 0), 1) << written;
    if (found == 0) ++refused;
  }
  EXPECT_EQ(saved.GetCount(), 40 + static_cast<int32_t>(dates.size()) + 2 - refused);
  engine.app.Manager().CloseDocument(file, false);

  EXPECT_EQ(imported.code, 16);
  EXPECT_EQ(imported.err, "016: COMMAND ERROR:Rows refused by the import: " + std::to_string(refused) +
                              " (the book was saved)\n");
  EXPECT_NE(written.find("[Transactions : Line 8, Column Debit A/C] \"1O20\" Debit account not found\n"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("[Transactions : Line 9] \"2026-03-02\tpaid rent\tmarch\t6000\t1020\t1500.00\" The line "
                         "holds 6 fields, the header 5"),
            std::string::npos)
      << written;
  // The refusals in the order of the lines.
  EXPECT_LT(written.find("Line 8,"), written.find("Line 9]"));
  EXPECT_EQ(SavedBookDifferences(), std::vector<std::string>());
}

TEST_F(ProgramCommandLine, FailedSavesAndWritesEndWithTheirOwnCode) {
  const std::string before = ReadProgramFile(book);
  const std::string missing = folder.File("missing");
  const std::string notSaved = "017: COMMAND ERROR:File not saved or written: ";
  struct Case {
    std::vector<std::string> arguments;
    bool held;
    std::string named;
  };
  const Case cases[] = {
      {{book, "-cmd=import", "-cmd_table=Transactions", "-cmd_p1=" + rows}, true, book},
      {{"-cmd=deletelines", "-cmd_table=Transactions", "-cmd_p1=1", "-cmd_p2=1"}, true, book},
      {{"-cmd=file_save"}, true, book},
      {{"-cmd=file_saveas", "-cmd_p1=" + missing + "/copy.ac2"}, false, missing + "/copy.ac2"},
      {{"-cmd=export", "-cmd_table=Accounts", "-cmd_p2=txt", "-cmd_p1=" + missing + "/accounts.txt"}, false,
       missing + "/accounts.txt"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    SCOPED_TRACE(arguments[arguments[0] == book ? 1 : 0]);
    arguments.push_back("-cmd_file=" + book);
    arguments.push_back("-cmd_exit=1");
    std::optional<HeldByOtherProgram> hold;
    if (c.held) {
      hold.emplace(book);
      ASSERT_TRUE(hold->IsHeld());
    }
    const ProgramRun run = Quillo(arguments);
    EXPECT_EQ(run.code, 17);
    EXPECT_EQ(run.out, "");
    // A book another program holds (the program's window, most often): the
    // text says how to reach the running program instead.
    EXPECT_EQ(run.err, notSaved + c.named +
                           (c.held ? " (the book is open in a running program, such as Quillo's window: close it "
                                     "there, or send the command to the running Quillo with quillo --ipc-execute "
                                     "\"cmd=... cmd_file=...\")"
                                   : "") +
                           "\n");
    EXPECT_EQ(ReadProgramFile(book), before);
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A file that is there but that the program cannot open (300 random bytes,
// a book cut in half) is named with the open's message and a code of its
// own, never "File not found"; a file that is not there still is.
TEST_F(ProgramCommandLine, FilesThatCannotBeReadAreNotMissing) {
  const std::string noise = folder.File("noise.ac2");
  {
    std::string bytes;
    uint32_t state = 12345;
    for (int i = 0; i < 300; ++i) {
      state = state * 1103515245u + 12345u;
      bytes.push_back(static_cast<char>(state >> 24));
    }
    std::ofstream(noise, std::ios::binary) << bytes;
  }
  const std::string cut = folder.File("cut.ac2");
  {
    std::string bytes = ReadProgramFile(book);
    bytes.resize(bytes.size() / 2);
    std::ofstream(cut, std::ios::binary) << bytes;
  }
  const std::string missing = folder.File("none.ac2");
  const struct {
    std::string path;
    int code;
    std::string err;
  } cases[] = {
      {noise, 18, "018: COMMAND ERROR:Invalid file format: " + noise + "\n"},
      {cut, 18, "018: COMMAND ERROR:Invalid file format: " + cut + "\n"},
      {missing, 4, "004: COMMAND ERROR:File not found: " + missing + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Each command with the options it reads.
    const std::vector<std::vector<std::string>> commands = {
        {"-cmd=get_cell", "-cmd_table=Accounts", "-cmd_row=1", "-cmd_column=Description"}, {"-cmd=file_save"}};
    for (const std::vector<std::string>& options : commands) {
      const std::string& command = options[0];
      std::vector<std::string> arguments = options;
      arguments.push_back("-cmd_file=" + c.path);
      arguments.push_back("-cmd_exit=1");
      const ProgramRun run = Quillo(arguments);
      EXPECT_EQ(run.code, c.code) << command;
      EXPECT_EQ(run.out, "") << command;
      EXPECT_EQ(run.err, c.err) << command;
    }
  }
}

TEST_F(ProgramCommandLine, UnknownFormatsAndCommandsAreErrors) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string err;
  };
  const Case cases[] = {
      {{"-cmd=export", "-cmd_table=Accounts", "-cmd_p2=xls", "-cmd_p1=" + folder.File("accounts.xls")}, 10,
       "010: COMMAND ERROR:Parameter not valid: cmd_p2=xls (excel, html, xml, pdf, txt)\n"},
      {{"-cmd=bogus"}, 11, "011: COMMAND ERROR:Command not recognised: bogus\n"},
      {{"-cmd=GET_CELL", "-cmd_table=Accounts", "-cmd_row=1", "-cmd_column=Description"}, 11,
       "011: COMMAND ERROR:Command not recognised: GET_CELL\n"},
      {{"-cmd=file_saveas"}, 10, "010: COMMAND ERROR:Parameter not valid: cmd_p1 (the new file name) is missing\n"},
      {{"-cmd=deletelines", "-cmd_table=Transactions", "-cmd_p1=1", "-cmd_p2=1,000"}, 10,
       "010: COMMAND ERROR:Parameter not valid: cmd_p2=1,000 (a whole number from 1)\n"},
      {{"-cmd=import", "-cmd_p1=" + rows}, 10, "010: COMMAND ERROR:Parameter not valid: cmd_table is missing\n"},
      {{"-cmd=get_table", "-cmd_table=Accounts", "-cmd_p2=xls"}, 10,
       "010: COMMAND ERROR:Parameter not valid: cmd_p2=xls (excel, html, xml, pdf, txt)\n"},
      {{"-cmd=fileinfo", "-cmd_op=Z"}, 10,
       "010: COMMAND ERROR:Parameter not valid: cmd_op=Z (letters among A, upper case to put in, lower case to "
       "leave out)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("-cmd_file=" + book);
    arguments.push_back("-cmd_exit=1");
    const ProgramRun run = Quillo(arguments);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("accounts.xls")));
  // A cmd_exit other than 1 or 0 starts no window for a command meant to run
  // without one.
  const ProgramRun exit = Quillo({"-cmd=calc_all", "-cmd_file=" + book, "-cmd_exit=yes"});
  EXPECT_EQ(exit.code, 10);
  EXPECT_EQ(exit.out, "");
  EXPECT_EQ(exit.err, "010: COMMAND ERROR:Parameter not valid: cmd_exit=yes (1: without a window, 0: with it)\n");
}

// A test build's sanitizers without their symbolizer (a machine that lacks
// it) write their own warnings on the standard error; the program's messages
// and exit codes are the same.
TEST_F(ProgramCommandLine, MessagesAreTheProgramsOwnWhateverTheSanitizersSay) {
  const ProgramRun plain = Quillo({"-cmd=get_cell", "-cmd_file=" + book, "-cmd_table=Accounts", "-cmd_row=Account=9999",
                                   "-cmd_column=Balance", "-cmd_exit=1"});
  // The symbolizer asked for (the leak check at the end matches the
  // libraries' leaks with it) even where the tests run without it.
  const char* options = std::getenv("ASAN_OPTIONS");
  runner.extraEnvironment = {"ASAN_SYMBOLIZER_PATH=" + folder.File("missing") + "/llvm-symbolizer",
                             std::string("ASAN_OPTIONS=") + (options != nullptr ? options : "") + ":symbolize=1"};
  const ProgramRun noisy = Quillo({"-cmd=get_cell", "-cmd_file=" + book, "-cmd_table=Accounts", "-cmd_row=Account=9999",
                                   "-cmd_column=Balance", "-cmd_exit=1"});
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  EXPECT_NE(noisy.sanitizerLines.find("external symbolizer"), std::string::npos) << noisy.sanitizerLines;
#endif
#endif
  // No row of Accounts holds 9999.
  EXPECT_EQ(plain.code, 9);
  EXPECT_EQ(noisy.code, 9);
  EXPECT_NE(plain.err, "");
  EXPECT_EQ(noisy.err, plain.err);
  EXPECT_EQ(noisy.out, plain.out);
}

// Option keys in capitals are the same keys: the command runs without a
// window and the program ends.
TEST_F(ProgramCommandLine, KeysInCapitals) {
  const std::vector<std::vector<std::string>> cases = {
      {"-CMD=get_cell", "-CMD_FILE=" + book, "-CMD_TABLE=Accounts", "-CMD_ROW=Account=1020",
       "-CMD_COLUMN=Description", "-CMD_EXIT=1"},
      {"-cmd=get_cell", "-cmd_file=" + book, "-cmd_table=Accounts", "-cmd_row=Account=1020",
       "-cmd_column=Description", "-CMD_EXIT=1"},
      {"-Cmd=get_cell", "-cmd_file=" + book, "-cmd_table=Accounts", "-cmd_row=Account=1020",
       "-cmd_column=Description", "-Cmd_Exit=1"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments.back());
    const ProgramRun run = Quillo(arguments);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "Bank account\n");
    EXPECT_EQ(run.err, "");
  }
}

// A name that is not UTF-8 would become another name (its bytes turned into
// U+FFFD) and name another file: the command is refused before anything
// runs, and neither the file named nor its look-alike changes.
TEST_F(ProgramCommandLine, NamesThatAreNotUtf8AreRefused) {
  const std::string named = folder.File("caf\xE9X.ac2");
  const std::string twin = folder.File("caf\xEF\xBF\xBDX.ac2");
  std::filesystem::copy_file(book, named);
  std::filesystem::copy_file(book, twin);
  const std::string before = ReadProgramFile(book);
  const std::string said = "010: COMMAND ERROR:Parameter not valid: -cmd_file=" + folder.Path() +
                           "/caf\\xE9X.ac2 is not UTF-8 text; the program cannot name that file\n";
  const ProgramRun deleted = Quillo({"-cmd=deletelines", "-cmd_file=" + named, "-cmd_table=Transactions", "-cmd_p1=1",
                                     "-cmd_p2=30", "-cmd_exit=1"});
  EXPECT_EQ(deleted.code, 10);
  EXPECT_EQ(deleted.out, "");
  EXPECT_EQ(deleted.err, said);
  EXPECT_EQ(ReadProgramFile(named), before);
  EXPECT_EQ(ReadProgramFile(twin), before);
  // Handed to a running program, or as a file to open: refused the same way.
  const ProgramRun open = Quillo({"--ipc-open", named});
  EXPECT_EQ(open.code, 10);
  EXPECT_EQ(open.err, "010: COMMAND ERROR:Parameter not valid: " + folder.Path() +
                          "/caf\\xE9X.ac2 is not UTF-8 text; the program cannot name that file\n");
  const ProgramRun alone = Quillo({named});
  EXPECT_EQ(alone.code, 10);
  EXPECT_FALSE(alone.timedOut);
}

// The clients without their argument (an empty variable in a script) say how
// they are called and end with an error; they never start a second program.
// A name no path can hold is refused with the reason.
TEST_F(ProgramCommandLine, ClientsWithoutTheirArgumentSayHow) {
  const std::string usage =
      "usage: quillo --ipc-execute \"cmd=... cmd_file=...\"\n"
      "       quillo --ipc-request \"GETCELL;file;table;row;column\"\n"
      "       quillo --ipc-open FILE\n"
      "       quillo -cmd=... -cmd_file=FILE ... -cmd_exit=1\n";
  const std::vector<std::vector<std::string>> cases = {
      {"--ipc-request"}, {"--ipc-open"}, {"--ipc-execute"}, {"--ipc-open", ""}, {"--ipc-request", ""},
      {"--ipc-open", "a.ac2", "b.ac2"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments.size());
    const ProgramRun run = Quillo(arguments);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.code, 10);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quillo: " + arguments[0] + " needs one non-empty argument\n" + usage);
  }
  const std::string longName(5000, 'a');
  const ProgramRun tooLong = Quillo({"--ipc-open", longName});
  EXPECT_EQ(tooLong.code, 10);
  EXPECT_EQ(tooLong.err, "quillo: the file name has 5000 bytes, more than the 4095 a path may have; not sent\n");
  const std::string longPath = "/" + std::string(600, 'b') + ".ac2";
  const ProgramRun tooLongPath = Quillo({"--ipc-open", longPath});
  EXPECT_EQ(tooLongPath.code, 10);
  EXPECT_EQ(tooLongPath.err, "quillo: the full path of " + longPath +
                                 " has more than the 519 characters a book's path may have; not sent\n");
  // A command on such a name says so rather than "File not found".
  const ProgramRun command = Quillo({"-cmd=file_open", "-cmd_file=" + longPath, "-cmd_exit=1"});
  EXPECT_EQ(command.code, 10);
  EXPECT_EQ(command.err, "010: COMMAND ERROR:Parameter not valid: cmd_file (its full path would be longer than 519 "
                         "characters, or the working folder's name is not UTF-8)\n");
}

// An export or a save to a link that another user planted in a sticky shared
// folder (as /tmp) is refused, as the system's protected-links rule refuses
// to follow it (whatever that setting is): the user's own file the link names
// keeps its contents.
TEST_F(ProgramCommandLine, LinksOfOtherUsersInSharedFoldersAreNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link another owner needs root";
  const std::string shared = folder.File("shared");
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string victim = folder.File("private.txt");
  std::ofstream(victim, std::ios::binary) << "private";
  ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> arguments;
    std::string link;
  };
  const Case cases[] = {
      {{"-cmd=export", "-cmd_table=Accounts", "-cmd_p2=txt"}, shared + "/accounts.txt"},
      {{"-cmd=export", "-cmd_p2=html"}, shared + "/books.html"},
      {{"-cmd=file_saveas"}, shared + "/copy.ac2"},
      {{"-cmd=calc_all"}, shared + "/log.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    ASSERT_EQ(::symlink(victim.c_str(), c.link.c_str()), 0);
    ASSERT_EQ(::lchown(c.link.c_str(), 4321, 4321), 0);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back((c.arguments[0] == "-cmd=calc_all" ? "-log_file=" : "-cmd_p1=") + c.link);
    arguments.push_back("-cmd_file=" + book);
    arguments.push_back("-cmd_exit=1");
    const ProgramRun run = Quillo(arguments);
    // Every writer names its cause.
    const std::string cause = " (The name is another user's link in a shared folder; it is not followed)";
    if (c.arguments[0] == "-cmd=calc_all") {
      EXPECT_EQ(run.code, 14);
      EXPECT_EQ(run.err, "014: COMMAND ERROR:Log file not written: " + c.link + cause + "\n");
    } else {
      EXPECT_EQ(run.code, 17);
      EXPECT_EQ(run.err, "017: COMMAND ERROR:File not saved or written: " + c.link + cause + "\n");
    }
    EXPECT_EQ(ReadProgramFile(victim), "private");
    struct stat info {};
    ASSERT_EQ(::lstat(c.link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
  }
  // The user's own link there is followed, as the system follows it.
  const std::string own = shared + "/own.txt";
  ASSERT_EQ(::symlink(victim.c_str(), own.c_str()), 0);
  const ProgramRun followed =
      Quillo({"-cmd=export", "-cmd_table=Accounts", "-cmd_p2=txt", "-cmd_p1=" + own, "-cmd_file=" + book, "-cmd_exit=1"});
  EXPECT_EQ(followed.code, 0) << followed.err;
  EXPECT_NE(ReadProgramFile(victim), "private");
}

// A program that runs for another user drops the connection unanswered: the
// client says that a program serves only its own user.
TEST_F(ProgramCommandLine, AnotherUsersProgramIsNamedAsSuch) {
  if (::geteuid() != 0) GTEST_SKIP() << "a program of another user needs root";
  // The other user reaches its folder through ours.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
  const std::string runtime = folder.File("other-run");
  const std::string socketFolder = runtime + "/quillo";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(socketFolder.c_str(), 0700), 0);
  ASSERT_EQ(::chown(socketFolder.c_str(), 4321, 4321), 0);
  const std::string socketPath = socketFolder + "/Quillo60.sock";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t server = ::fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    // The other user's program: it drops every peer that is not its user.
    ::close(ready[0]);
    if (::setgid(4321) != 0 || ::setuid(4321) != 0) ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
      ::_exit(4);
    }
    ::chmod(socketPath.c_str(), 0666);
    if (::write(ready[1], "r", 1) != 1) ::_exit(5);
    for (int served = 0; served < 2; ++served) {
      const int peer = ::accept(fd, nullptr, nullptr);
      if (peer >= 0) ::close(peer);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  const std::string said = "quillo: the program running on " + socketPath +
                           " belongs to another user; a running program serves only its own user's commands\n";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{QUILLO_PROGRAM, "--ipc-request", "GETCELL;" + book + ";Accounts;1;Description"},
        std::vector<std::string>{QUILLO_PROGRAM, "--ipc-execute", "cmd=calc_all cmd_file=" + book}}) {
    SCOPED_TRACE(arguments[1]);
    const ProgramRun run = runner.Run(arguments, std::chrono::seconds(60), runtime);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, said);
  }
  int status = 0;
  ::waitpid(server, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The running program matches names exactly: with "case.ac2" open, a
// command for "Case.ac2" (another file) touches no book, and "--ipc-open
// Case.ac2" opens that file, which then answers for itself.
TEST_F(ProgramCommandLine, TheRunningProgramTellsNamesApartByLetterCase) {
  const std::string lower = folder.File("case.ac2");
  const std::string upper = folder.File("Case.ac2");
  std::filesystem::copy_file(book, lower);
  std::filesystem::copy_file(book, upper);
  const ProgramRun shortened = Quillo({"-cmd=deletelines", "-cmd_file=" + upper, "-cmd_table=Transactions", "-cmd_p1=1",
                                       "-cmd_p2=5", "-cmd_exit=1"});
  ASSERT_EQ(shortened.code, 0) << shortened.err;
  const pid_t program = runner.Start({QUILLO_PROGRAM, "-platform", "offscreen", lower});
  ASSERT_GT(program, 0);
  const auto info = [this](const std::string& name) { return TableInfo(name); };
  const ProgramRun ready = WhenAnswering(lower);
  ASSERT_EQ(ready.code, 0) << ready.err;
  EXPECT_EQ(ready.out.substr(0, 13), "LineCount\t40\n");

  const ProgramRun deleted = Quillo({"--ipc-execute", "cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=30 "
                                                      "\"cmd_file=" + upper + "\""});
  EXPECT_EQ(deleted.code, 4);
  EXPECT_EQ(deleted.out, "004: COMMAND ERROR:File not found: " + upper + "\n");
  EXPECT_EQ(info(lower).out.substr(0, 13), "LineCount\t40\n");
  const ProgramRun notOpen = info(upper);
  EXPECT_EQ(notOpen.code, 4);
  EXPECT_EQ(notOpen.out, "004: COMMAND ERROR:File not found: " + upper + "\n");

  const ProgramRun opened = Quillo({"--ipc-open", upper});
  EXPECT_EQ(opened.code, 0) << opened.out << opened.err;
  EXPECT_EQ(info(upper).out.substr(0, 13), "LineCount\t35\n");
  EXPECT_EQ(info(lower).out.substr(0, 13), "LineCount\t40\n");
  ProgramRunner::Stop(program);
}

// A script's names are its own folder's: with a book of the same name open
// from the running program's folder and from the script's, "--ipc-execute"
// from the script's folder works on the script's book (the client sends the
// full path). A query sent with "--ipc-execute" prints its answer, and the
// answers end their lines with LF.
TEST_F(ProgramCommandLine, ClientsNameFilesInTheirOwnFolder) {
  TempFolder programFolder;
  const std::string theirs = programFolder.File("books.ac2");
  std::filesystem::copy_file(book, theirs);
  runner.workingFolder = programFolder.Path();
  const pid_t program = runner.Start({QUILLO_PROGRAM, "-platform", "offscreen", theirs, book});
  ASSERT_GT(program, 0);
  runner.workingFolder = folder.Path();
  const auto count = [this](const std::string& name) { return TableInfo(name); };
  const ProgramRun ready = WhenAnswering(book);
  ASSERT_EQ(ready.code, 0) << ready.err;
  EXPECT_EQ(ready.out, "LineCount\t40\nFieldCount\t31"
                           "\nTableNameXml\tTransactions\nTableName\tTransactions\n");

  const ProgramRun deleted = Quillo({"--ipc-execute", "cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=5 "
                                                      "cmd_file=books.ac2"});
  EXPECT_EQ(deleted.code, 0) << deleted.out << deleted.err;
  EXPECT_EQ(count(book).out.substr(0, 13), "LineCount\t35\n");
  EXPECT_EQ(count("books.ac2").out.substr(0, 13), "LineCount\t35\n");
  EXPECT_EQ(count(theirs).out.substr(0, 13), "LineCount\t40\n");

  // A query sent as an execute prints its answer as a request does.
  const ProgramRun cell = Quillo({"--ipc-execute", "cmd=get_cell cmd_table=Transactions cmd_row=1 "
                                                   "cmd_column=Description cmd_names=a cmd_file=books.ac2"});
  const ProgramRun asked = Quillo({"--ipc-request", "GETCELL;books.ac2;Transactions;1;Description"});
  EXPECT_EQ(cell.code, 0) << cell.err;
  EXPECT_FALSE(cell.out.empty());
  EXPECT_EQ(cell.out, asked.out);
  const ProgramRun line = Quillo({"--ipc-request", "GETLINE;books.ac2;Accounts;0;XML"});
  EXPECT_EQ(line.out.substr(0, 11), "LineNum\t0\nI");
  EXPECT_EQ(line.out.find('\r'), std::string::npos);

  // The command line cannot save a book the window holds: it says how to
  // reach the running program.
  const std::string before = ReadProgramFile(book);
  const ProgramRun imported = Quillo({"-cmd=import", "-cmd_file=" + book, "-cmd_table=Transactions", "-cmd_p1=" + rows,
                                      "-cmd_exit=1"});
  EXPECT_EQ(imported.code, 17);
  EXPECT_EQ(imported.err, "017: COMMAND ERROR:File not saved or written: " + book +
                              " (the book is open in a running program, such as Quillo's window: close it there, or "
                              "send the command to the running Quillo with quillo --ipc-execute \"cmd=... "
                              "cmd_file=...\")\n");
  EXPECT_EQ(ReadProgramFile(book), before);
  ProgramRunner::Stop(program);
}

// Regression: a save followed a link planted at the book's backup name
// "<book>.bak": a command-line deletelines replaced the user's notes with the
// previous book (exit 0); a FIFO, a folder or a link to the book itself at
// that name had the backup skipped without a word. The backup name is the
// program's own and never followed: the command ends with 17 and the cause,
// the book and what the name points to as they were, and no hint about a
// running program (this run's own lock is no other program's).
TEST_F(ProgramCommandLine, BackupNamesAreNeverFollowed) {
  const std::string notes = folder.File("notes.txt");
  const std::string backup = book + ".bak";
  const std::string link = "The name is a symbolic link, which a file the program names itself never follows";
  struct Case {
    const char* what;
    std::function<int()> plant;
    std::string reason;
    mode_t kind;
  };
  const Case cases[] = {
      {"link to the notes", [&] { return ::symlink(notes.c_str(), backup.c_str()); }, link, S_IFLNK},
      {"link to the book itself", [&] { return ::symlink("books.ac2", backup.c_str()); }, link, S_IFLNK},
      {"FIFO", [&] { return ::mkfifo(backup.c_str(), 0600); },
       "The name is a named pipe (FIFO), not a file; it is not written over", S_IFIFO},
      {"folder", [&] { return ::mkdir(backup.c_str(), 0700); }, "The name is a folder, not a file", S_IFDIR},
  };
  const std::string before = ReadProgramFile(book);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(notes, std::ios::binary) << "the user's notes\n";
    ASSERT_EQ(c.plant(), 0);
    const ProgramRun deleted = Quillo({"-cmd=deletelines", "-cmd_file=" + book, "-cmd_table=Transactions",
                                       "-cmd_p1=1", "-cmd_p2=5", "-cmd_exit=1"});
    EXPECT_EQ(deleted.code, 17);
    EXPECT_EQ(deleted.err, "017: COMMAND ERROR:File not saved or written: " + book + " (The backup cannot be made at " +
                               backup + ": " + c.reason + ")\n");
    EXPECT_EQ(ReadProgramFile(book), before);
    EXPECT_EQ(ReadProgramFile(notes), "the user's notes\n");
    struct stat info {};
    ASSERT_EQ(::lstat(backup.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, c.kind);
    std::filesystem::remove(backup);
  }
  // A name free again takes the backup.
  const ProgramRun deleted = Quillo({"-cmd=deletelines", "-cmd_file=" + book, "-cmd_table=Transactions", "-cmd_p1=1",
                                     "-cmd_p2=5", "-cmd_exit=1"});
  EXPECT_EQ(deleted.code, 0) << deleted.err;
  EXPECT_EQ(ReadProgramFile(backup), before);
}

// Regression: with "ledger2.ac2" open in the window and "src2.ac2.bak" a link
// to it, a command-line save of src2 wrote src2's previous rows over ledger2
// (exit 0): the window no longer held the book it showed. Two books and two
// real programs: ledger2 keeps its forty rows, on disk and in the window, and
// a write onto it from the command line is refused while the window holds it.
TEST_F(ProgramCommandLine, ABackupLinkToABookOpenInTheWindowLeavesThatBook) {
  const std::string ledger = folder.File("ledger2.ac2");
  const std::string source = folder.File("src2.ac2");
  std::filesystem::copy_file(book, ledger);
  std::filesystem::copy_file(book, source);
  const ProgramRun shortened = Quillo({"-cmd=deletelines", "-cmd_file=" + source, "-cmd_table=Transactions",
                                       "-cmd_p1=1", "-cmd_p2=5", "-cmd_exit=1"});
  ASSERT_EQ(shortened.code, 0) << shortened.err;
  std::filesystem::remove(source + ".bak");
  ASSERT_EQ(::symlink("ledger2.ac2", (source + ".bak").c_str()), 0);
  const std::string ledgerBefore = ReadProgramFile(ledger);
  const std::string sourceBefore = ReadProgramFile(source);
  ASSERT_NE(ledgerBefore, sourceBefore);

  const pid_t program = runner.Start({QUILLO_PROGRAM, "-platform", "offscreen", ledger});
  ASSERT_GT(program, 0);
  const ProgramRun ready = WhenAnswering(ledger);
  ASSERT_EQ(ready.code, 0) << ready.err;
  EXPECT_EQ(ready.out.substr(0, 13), "LineCount\t40\n");

  const ProgramRun deleted = Quillo({"-cmd=deletelines", "-cmd_file=" + source, "-cmd_table=Transactions",
                                     "-cmd_p1=1", "-cmd_p2=5", "-cmd_exit=1"});
  EXPECT_EQ(deleted.code, 17);
  EXPECT_EQ(deleted.err, "017: COMMAND ERROR:File not saved or written: " + source + " (The backup cannot be made at " +
                             source + ".bak: The name is a symbolic link, which a file the program names itself "
                                      "never follows)\n");
  EXPECT_EQ(ReadProgramFile(ledger), ledgerBefore);
  EXPECT_EQ(ReadProgramFile(source), sourceBefore);

  // Every writer of another program is refused onto the held book: an export
  // and a save under its name.
  const ProgramRun exported = Quillo({"-cmd=export", "-cmd_file=" + source, "-cmd_table=Accounts", "-cmd_p2=txt",
                                      "-cmd_p1=" + ledger, "-cmd_exit=1"});
  EXPECT_EQ(exported.code, 17);
  // The refusal names its cause: the program that holds the target.
  EXPECT_EQ(exported.err, "017: COMMAND ERROR:File not saved or written: " + ledger +
                              " (The name is a book open in another running program, such as Quillo's window; it is "
                              "not written over)\n");
  // So do the whole book's export and the log (a log not written after a
  // command that did its work is 14).
  const std::string heldCause =
      " (The name is a book open in another running program, such as Quillo's window; it is not written over)\n";
  const ProgramRun archived = Quillo({"-cmd=export", "-cmd_file=" + source, "-cmd_p2=txt", "-cmd_p1=" + ledger,
                                      "-cmd_exit=1"});
  EXPECT_EQ(archived.code, 17);
  EXPECT_EQ(archived.err, "017: COMMAND ERROR:File not saved or written: " + ledger + heldCause);
  const ProgramRun logged = Quillo({"-cmd=calc_all", "-cmd_file=" + source, "-log_file=" + ledger, "-cmd_exit=1"});
  EXPECT_EQ(logged.code, 14);
  EXPECT_EQ(logged.err, "014: COMMAND ERROR:Log file not written: " + ledger + heldCause);
  std::filesystem::remove(source + ".bak");
  const ProgramRun savedAs =
      Quillo({"-cmd=file_saveas", "-cmd_file=" + source, "-cmd_p1=" + ledger, "-cmd_exit=1"});
  EXPECT_EQ(savedAs.code, 17);
  EXPECT_EQ(savedAs.err, "017: COMMAND ERROR:File not saved or written: " + ledger +
                             " (the book is open in a running program, such as Quillo's window: close it there, or "
                             "send the command to the running Quillo with quillo --ipc-execute \"cmd=... "
                             "cmd_file=...\")\n");
  EXPECT_EQ(ReadProgramFile(ledger), ledgerBefore);
  EXPECT_EQ(TableInfo(ledger).out.substr(0, 13), "LineCount\t40\n");
  ProgramRunner::Stop(program);
}

// The temporary files that killed saves of a book left beside it (their
// names of the program's own pattern, plain files) are removed by the next
// open and by the next save of that book; a look-alike of another pattern
// and a link of that pattern stay, and the file the link names is untouched.
TEST_F(ProgramCommandLine, OpeningOrSavingABookRemovesItsKilledSavesTemporaries) {
  const std::string notes = folder.File("notes.txt");
  const auto plant = [&] {
    std::ofstream(folder.File(".books.ac2.5e0a1.tmp"), std::ios::binary) << "half a book";
    std::ofstream(folder.File(".books.ac2.5e0a1.bak.tmp"), std::ios::binary) << "the previous book";
    std::ofstream(folder.File(".books.ac2.notes.tmp"), std::ios::binary) << "someone else's";
    std::ofstream(notes, std::ios::binary) << "the user's notes\n";
    std::filesystem::remove(folder.File(".books.ac2.abc.tmp"));
    ASSERT_EQ(::symlink("notes.txt", folder.File(".books.ac2.abc.tmp").c_str()), 0);
  };
  const auto left = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".books.ac2.", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> kept = {".books.ac2.abc.tmp", ".books.ac2.notes.tmp"};
  plant();
  EXPECT_EQ(Cell("Accounts", "Account=1000", "Account"), "1000");
  EXPECT_EQ(left(), kept);
  EXPECT_EQ(ReadProgramFile(notes), "the user's notes\n");
  plant();
  const ProgramRun deleted = Quillo({"-cmd=deletelines", "-cmd_file=" + book, "-cmd_table=Transactions", "-cmd_p1=1",
                                     "-cmd_p2=1", "-cmd_exit=1"});
  EXPECT_EQ(deleted.code, 0) << deleted.err;
  EXPECT_EQ(left(), kept);
  EXPECT_EQ(ReadProgramFile(notes), "the user's notes\n");
}

// A value is taken whole: blanks at its end are part of the name, on the
// command line as in command strings ("twin.ac2 " is not "twin.ac2").
TEST_F(ProgramCommandLine, ValuesEndingInBlanksAreTakenWhole) {
  const std::string twin = folder.File("twin.ac2");
  std::filesystem::copy_file(book, twin);
  const std::string before = ReadProgramFile(twin);
  const ProgramRun deleted = Quillo({"-cmd=deletelines", "-cmd_file=" + twin + " ", "-cmd_table=Transactions",
                                     "-cmd_p1=1", "-cmd_p2=30", "-cmd_exit=1"});
  EXPECT_EQ(deleted.code, 4);
  EXPECT_EQ(deleted.err, "004: COMMAND ERROR:File not found: " + twin + " \n");
  EXPECT_EQ(ReadProgramFile(twin), before);

  const std::string out = folder.File("out.txt");
  std::ofstream(out, std::ios::binary) << "the user's text\n";
  const ProgramRun exported = Quillo({"-cmd=export", "-cmd_file=" + book, "-cmd_table=Accounts", "-cmd_p2=txt",
                                      "-cmd_p1=" + out + " ", "-cmd_exit=1"});
  EXPECT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(ReadProgramFile(out), "the user's text\n");
  EXPECT_NE(ReadProgramFile(out + " ").find("Cash"), std::string::npos);
}

// fileinfo answers the book's information as docs/commands.md says: one line
// per row of the File info table (section, id, value), each ended by LF.
TEST_F(ProgramCommandLine, FileInfoAnswersTheBooksInformation) {
  const ProgramRun info = Quillo({"-cmd=fileinfo", "-cmd_file=" + book, "-cmd_exit=1"});
  EXPECT_EQ(info.code, 0) << info.err;
  EXPECT_EQ(info.err, "");
  for (const char* line : {"AccountingDataBase\tOpeningDate\t2026-01-01\n", "AccountingDataBase\tBasicCurrency\tEUR\n",
                           "Accounts\tCountRows\t29\n", "Accounts\tCountRowsError\t0\n",
                           "Transactions\tCountRows\t40\n"}) {
    EXPECT_NE(info.out.find(line), std::string::npos) << line << " in:\n" << info.out;
  }
  EXPECT_EQ(info.out.find('\r'), std::string::npos);
  EXPECT_EQ(info.out.empty() ? ' ' : info.out.back(), '\n');
}

// A period given to export is honoured or refused, never passed over: the
// whole book's archive takes it for its parts by period (no month after
// March in a first quarter's VAT report by period), a table's export, which
// writes every row, refuses it with 10 and writes nothing.
TEST_F(ProgramCommandLine, ExportHonoursAPeriodOrRefusesIt) {
  const std::string table = folder.File("rows.txt.out");
  const ProgramRun refused =
      Quillo({"-cmd=export", "-cmd_file=" + book, "-cmd_table=Transactions", "-cmd_p2=txt", "-cmd_p1=" + table,
              "-period_begin=2026-01-01", "-period_end=2026-01-31", "-cmd_exit=1"});
  EXPECT_EQ(refused.code, 10);
  EXPECT_EQ(refused.err,
            "010: COMMAND ERROR:Parameter not valid: period_begin (a table is exported whole; a period is read only "
            "by the export of the whole book)\n");
  EXPECT_FALSE(std::filesystem::exists(table));

  const std::string whole = folder.File("year.xml");
  const std::string quarter = folder.File("quarter.xml");
  for (const auto& [output, period] : {std::pair{whole, std::vector<std::string>{}},
                                       std::pair{quarter, std::vector<std::string>{"-period_begin=2026-01-01",
                                                                                   "-period_end=2026-03-31"}}}) {
    std::vector<std::string> arguments = {"-cmd=export", "-cmd_file=" + book, "-cmd_p2=xml", "-cmd_p1=" + output,
                                          "-export_include=bcdefghLnop", "-cmd_exit=1"};
    arguments.insert(arguments.end(), period.begin(), period.end());
    const ProgramRun exported = Quillo(arguments);
    EXPECT_EQ(exported.code, 0) << exported.err;
  }
  EXPECT_NE(ReadProgramFile(whole).find("2026-04-01"), std::string::npos);
  EXPECT_NE(ReadProgramFile(quarter).find("2026-03-31"), std::string::npos);
  EXPECT_EQ(ReadProgramFile(quarter).find("2026-04-01"), std::string::npos);
}

// A VAT code whose amount is the VAT (amount type 2: the VAT paid to the
// customs on imported goods) splits a row's amount into the VAT alone: the
// VAT account takes the whole amount and the expense account of its side
// moves nothing, as the code's split gives it. Rows of such a code that name
// both accounts are imported and saved, answered with 0; the book balances
// and a recheck of it changes nothing. Before, the check of double entry
// took the expense that moves nothing for a row posting one side: the import
// of the program built with its checks stopped (abort), and one built
// without them answered 20 and saved nothing.
TEST_F(ProgramCommandLine, RowsOfAVatAmountCodeBookTheWholeAmountOnTheVatAccount) {
  book = folder.File("vat.ac2");
  {
    QulCartella* file = engine.Make(TipoCartella(100, 110, 100));
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetBaseData().DataInizio = dbltest::W("20260101");
    kind.GetBaseData().DataFine = dbltest::W("20261231");
    for (BDTabDati* table : {kind.GetAccounts(), kind.GetTransactions(), kind.GetVatCodes()}) {
      table->GetRows().RemoveAll();
    }
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    ASSERT_TRUE(file->SaveAs(CStringW::FromStdUtf8(book), false, false));
    engine.app.Manager().CloseDocument(file, false);
  }
  const auto import = [&](const std::string& table, const std::string& text) {
    const std::string path = folder.File(table + ".txt");
    std::ofstream(path, std::ios::binary) << text;
    return Quillo({"-cmd=import", "-cmd_file=" + book, "-cmd_table=" + table, "-cmd_p1=" + path, "-cmd_exit=1"});
  };
  ASSERT_EQ(import("Accounts",
                   "Group\tAccount\tDescription\tBClass\tGr\n"
                   "\t1170\tInput VAT\t1\t1\n\t2000\tSuppliers\t2\t2\n\t4000\tGoods\t3\t3\n"
                   "1\t\tAssets\t\t00\n2\t\tLiabilities\t\t00\n3\t\tExpenses\t\t00\n00\t\tTotal\t\t\n")
                .code,
            0);
  ASSERT_EQ(import("VatCodes",
                   "VatCode\tDescription\tVatRate\tVatAccount\tAmountType\n"
                   "I77\tImport VAT paid\t7.7\t1170\t2\nM77\tPurchases\t7.7\t1170\t\n")
                .code,
            0);

  const ProgramRun imported = import("Transactions",
                                     "Date\tDoc\tDescription\tAccountDebit\tAccountCredit\tAmount\tVatCode\n"
                                     "2026-03-01\t1\tCustoms VAT\t4000\t2000\t77.00\tI77\n"
                                     "2026-03-02\t2\tGoods\t4000\t2000\t107.70\tM77\n");
  EXPECT_EQ(imported.code, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  // 77.00 and the 7.70 of the goods on the VAT account, the goods' 100.00
  // on the expense, both amounts whole on the supplier.
  EXPECT_EQ(Cell("Accounts", "Account=1170", "Balance"), "84.70");
  EXPECT_EQ(Cell("Accounts", "Account=4000", "Balance"), "100.00");
  EXPECT_EQ(Cell("Accounts", "Account=2000", "Balance"), "-184.70");
  EXPECT_EQ(Cell("Transactions", "1", "VatPosted"), "77.00");
  const ProgramRun checked = Quillo({"-cmd=calc_all", "-cmd_file=" + book, "-cmd_exit=1"});
  EXPECT_EQ(checked.code, 0) << checked.err;
  EXPECT_EQ(SavedBookDifferences(), std::vector<std::string>());
}

// The sample-books program takes its one argument as the book's name only
// when it is no option: --help prints how it is called, an unknown option is
// refused with the same text; no book is written under an option's name.
// --shaped takes one folder, which must exist, and writes the three shaped
// books there.
TEST_F(ProgramCommandLine, SampleBooksAnswersHelpAndWritesNoBookNamedAsAnOption) {
  const std::string usage =
      "usage: quillo_sample_books OUT.ac2\n"
      "       quillo_sample_books --shaped FOLDER\n"
      "Writes the guide's sample double-entry book (its chart of accounts and forty\n"
      "transactions of 2026) to OUT.ac2; with --shaped, three books shaped like users'\n"
      "books (chart-250-accounts-3-years.ac2, chart-1200-accounts.ac2 and\n"
      "other-writer-no-kept-figures.ac2) to FOLDER, which must exist.\n";
  TempFolder work;
  runner.workingFolder = work.Path();
  const ProgramRun help = runner.Run({QUILLO_SAMPLE_BOOKS, "--help"});
  EXPECT_EQ(help.code, 0) << help.err;
  EXPECT_EQ(help.out, usage);
  for (const std::vector<std::string>& refused :
       {std::vector<std::string>{"--frobnicate"}, {"a.ac2", "b.ac2"}, {"--shaped"}, {"--shaped", ""},
        {"--shaped", "a", "b"}}) {
    std::vector<std::string> arguments = {QUILLO_SAMPLE_BOOKS};
    arguments.insert(arguments.end(), refused.begin(), refused.end());
    const ProgramRun run = runner.Run(arguments);
    EXPECT_EQ(run.code, 2) << refused.front();
    EXPECT_EQ(run.err, usage) << refused.front();
  }
  EXPECT_TRUE(std::filesystem::is_empty(work.Path()));

  const ProgramRun missing = runner.Run({QUILLO_SAMPLE_BOOKS, "--shaped", "absent"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "quillo_sample_books: absent/chart-250-accounts-3-years.ac2 was not written\n");
  EXPECT_TRUE(std::filesystem::is_empty(work.Path()));

  std::filesystem::create_directory(work.File("shaped"));
  const ProgramRun shaped = runner.Run({QUILLO_SAMPLE_BOOKS, "--shaped", "shaped"});
  EXPECT_EQ(shaped.code, 0) << shaped.err;
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(work.File("shaped")))
    written.insert(entry.path().filename().string());
  EXPECT_EQ(written, (std::set<std::string>{"chart-1200-accounts.ac2", "chart-250-accounts-3-years.ac2",
                                            "other-writer-no-kept-figures.ac2"}));
}

// The command reference's nightly check that the book balances, run as
// written there: on a book that balances it prints the cash balance and
// ends with 0; on a book whose transaction over two rows lacks its second
// row (made by the real code: the row inserted as the grid inserts it, the
// book saved) it says so with the difference and ends with 21.
TEST_F(ProgramCommandLine, TheNightlyCheckOfTheReferenceFailsOnABookThatDoesNotBalance) {
  const std::string reference = ReadProgramFile(std::string(QUILLO_TEST_DATA_DIR) + "/../../docs/commands.md");
  const size_t at = reference.find("A nightly check that the book balances");
  ASSERT_NE(at, std::string::npos);
  // The indented lines of the example after that sentence.
  std::istringstream lines(reference.substr(reference.find('\n', at) + 1));
  std::string script;
  std::string line;
  std::getline(lines, line);  // the blank line before it
  while (std::getline(lines, line) && line.compare(0, 4, "    ") == 0) script += line.substr(4) + "\n";
  ASSERT_NE(script.find("-cmd=calc_all"), std::string::npos) << script;
  const std::string home = std::filesystem::path(runner.RuntimeFolder()).parent_path().string();
  std::filesystem::create_directories(home + "/books");
  const std::string nightly = folder.File("nightly.sh");
  std::ofstream(nightly, std::ios::binary) << script;
  const std::string programs = std::filesystem::path(QUILLO_PROGRAM).parent_path().string();
  auto runNightly = [&] {
    return runner.Run({"/bin/sh", "-c", "PATH=\"$1:$PATH\" exec /bin/sh \"$2\"", "sh", programs, nightly});
  };

  const std::string cash = Cell("Accounts", "Account=1000", "Balance");
  std::filesystem::copy_file(book, home + "/books/books.ac2");
  const ProgramRun balanced = runNightly();
  EXPECT_EQ(balanced.code, 0) << balanced.err;
  EXPECT_EQ(balanced.out, "cash: " + cash + "\n");

  {
    QulCartella* file = engine.Open(home + "/books/books.ac2");
    ASSERT_NE(file, nullptr);
    BDTabDati* table = dbltest::Kind(*file).GetTransactions();
    RigaList rows;
    rows.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, "20260306"},
                                     {dbl::trans::kAccountDebit, "1000"},
                                     {dbl::trans::kAmount, "80.00"}}),
                   true);
    ASSERT_TRUE(file->InsertRows(table, 0, false, rows, table->GetRowCount()));
    file->RefreshComputedData();
    ASSERT_TRUE(file->Save(dbltest::W(home + "/books/books.ac2")));
    engine.app.Manager().CloseDocument(file, false);
  }
  const ProgramRun unbalanced = runNightly();
  EXPECT_EQ(unbalanced.code, 21) << unbalanced.err;
  EXPECT_EQ(unbalanced.out.substr(0, unbalanced.out.find('\n', unbalanced.out.find('\n') + 1) + 1),
            "the book does not balance:\n"
            "021: COMMAND ERROR:The book does not balance or has a row in error: The book does not balance: its rows "
            "give a debit/credit difference of 80.00\n")
      << unbalanced.out;
}

}  // namespace
