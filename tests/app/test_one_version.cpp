// Two real programs on one book: a save replaces only the version of the
// book that its program read. A program that read an older version than the
// one on disk (another program saved meanwhile) is refused with 17 and
// writes nothing; every answer 0 is an edit that is on disk at the end.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/TempFolder.h"
#include "program_runner.h"

namespace {

using apptest::ProgramRun;
using apptest::ProgramRunner;
using apptest::ReadProgramFile;

const char kChangedText[] = "The book was changed by another program since it was opened";

// A program of its own home (settings, runtime folder, command socket): a
// window program started there answers the clients started there.
struct Program {
  ProgramRunner runner;
  pid_t window = -1;

  ~Program() { ProgramRunner::Stop(window); }

  ProgramRun Quillo(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), QUILLO_PROGRAM);
    return runner.Run(arguments);
  }
  ProgramRun Execute(const std::string& text) { return Quillo({"--ipc-execute", text}); }
  ProgramRun TableInfo(const std::string& book) {
    return Quillo({"--ipc-request", "TABLEINFO;" + book + ";Transactions;XML"});
  }
  // Starts the window program (offscreen) with the book and waits until it
  // answers for it.
  bool StartWindow(const std::string& book) {
    window = runner.Start({QUILLO_PROGRAM, "-platform", "offscreen", book});
    for (int attempt = 0; attempt < 300; ++attempt) {
      if (TableInfo(book).code == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
};

// The number of transactions of a saved book, as the command line reads it.
int SavedTransactions(Program& program, const std::string& book) {
  const ProgramRun run = program.Quillo({"-cmd=get_tableinfo", "-cmd_file=" + book, "-cmd_table=Transactions",
                                         "-cmd_exit=1"});
  const std::string head = "LineCount\t";
  if (run.code != 0 || run.out.compare(0, head.size(), head) != 0) return -1;
  return std::stoi(run.out.substr(head.size()));
}

// True when the saved book holds a transaction of that document number.
bool HasDocument(Program& program, const std::string& book, int doc) {
  const ProgramRun run = program.Quillo({"-cmd=get_cell", "-cmd_file=" + book, "-cmd_table=Transactions",
                                         "-cmd_row=Doc=" + std::to_string(doc), "-cmd_column=Doc", "-cmd_exit=1"});
  return run.code == 0 && run.out == std::to_string(doc) + "\n";
}

// The document of the first transaction of a saved book; -1 when none.
int FirstDocument(Program& program, const std::string& book) {
  const ProgramRun run = program.Quillo({"-cmd=get_cell", "-cmd_file=" + book, "-cmd_table=Transactions",
                                         "-cmd_row=1", "-cmd_column=Doc", "-cmd_exit=1"});
  return run.code == 0 && !run.out.empty() ? std::stoi(run.out) : -1;
}

// The exit code of a program started with ProgramRunner::Start, once it
// has ended; -1 when it did not end by itself.
int ExitCodeOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class OneVersion : public ::testing::Test {
 protected:
  void SetUp() override {
    book = folder.File("b.ac2");
    const ProgramRun made = apptest::MakeSampleBook(first.runner, book);
    ASSERT_EQ(made.code, 0) << made.err;
  }

  // The sample book with 2000 more transactions (documents 1001 on, rows
  // 41 on): a save long enough to be raced.
  void MakeTheBookLong() {
    const std::string rows = folder.File("rows.txt");
    {
      std::ofstream text(rows, std::ios::binary);
      text << "Date\tDoc\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n";
      for (int n = 0; n < 2000; ++n) text << "2026-03-01\t" << 1001 + n << "\tSale\t1000\t3000\t10.00\r\n";
    }
    const ProgramRun imported = first.Quillo({"-cmd=import", "-cmd_file=" + book, "-cmd_table=Transactions",
                                              "-cmd_p1=" + rows, "-cmd_exit=1"});
    ASSERT_EQ(imported.code, 0) << imported.err;
    std::filesystem::remove(book + ".bak");
    ASSERT_EQ(SavedTransactions(first, book), 2040);
    ASSERT_TRUE(HasDocument(first, book, 1001));
  }

  TempFolder folder;
  Program first;
  Program second;
  std::string book;
};

// Regression: window A opened the book and window B opened it "[Read only]".
// A deleted row 40, saved and closed; B deleted row 1 and its "file_save"
// answered 0, writing B's older version over A's: A's deletion was undone on
// disk. B read a version that is no longer on disk: its save is refused with
// 17 and the reason, and the book keeps A's deletion.
TEST_F(OneVersion, AReadOnlyWindowDoesNotSaveOverTheNewerFile) {
  ASSERT_TRUE(first.StartWindow(book));
  const std::string other = folder.File("other.ac2");
  ASSERT_EQ(apptest::MakeSampleBook(first.runner, other).code, 0);
  ASSERT_TRUE(second.StartWindow(other));
  const std::string name = " \"cmd_file=" + book + "\"";
  const ProgramRun opened = second.Execute("cmd=file_open" + name);
  ASSERT_EQ(opened.code, 0) << opened.out << opened.err;

  EXPECT_EQ(first.Execute("cmd=deletelines cmd_table=Transactions cmd_p1=40 cmd_p2=1" + name).code, 0);
  const ProgramRun saved = first.Execute("cmd=file_save" + name);
  ASSERT_EQ(saved.code, 0) << saved.out << saved.err;
  EXPECT_EQ(first.Execute("cmd=file_close" + name).code, 0);
  const std::string afterA = ReadProgramFile(book);

  EXPECT_EQ(second.Execute("cmd=deletelines cmd_table=Transactions cmd_p1=1 cmd_p2=1" + name).code, 0);
  const ProgramRun refused = second.Execute("cmd=file_save" + name);
  EXPECT_EQ(refused.code, 17);
  EXPECT_EQ(refused.out, "017: COMMAND ERROR:File not saved or written: " + book + " (" + kChangedText + ")\n");
  EXPECT_TRUE(ReadProgramFile(book) == afterA) << "the book is not the one window A saved";
  EXPECT_EQ(SavedTransactions(first, book), 39);
  EXPECT_TRUE(HasDocument(first, book, 100));
  EXPECT_FALSE(HasDocument(first, book, 139));
}

// Regression: a command-line "deletelines" (document 1001) and the window's
// "--ipc-open", "deletelines" over the socket (row 99) and "file_save" of
// the same book, started a little later, both answered 0 while document
// 1001 was back on disk. Started at many delays through the command's read
// and save: every answer 0 is an edit that is on disk at the end.
TEST_F(OneVersion, ACommandAndTheWindowLoseNoEdit) {
  ASSERT_NO_FATAL_FAILURE(MakeTheBookLong());

  const std::string other = folder.File("other.ac2");
  ASSERT_EQ(apptest::MakeSampleBook(first.runner, other).code, 0);
  ASSERT_TRUE(first.StartWindow(other));

  const int delaysMs[] = {0, 100, 250, 400, 600, 800, 1000, 1300, 1700, 2200};
  int index = 0;
  for (const int delay : delaysMs) {
    SCOPED_TRACE("window " + std::to_string(delay) + " ms after the command");
    const std::string raced = folder.File("raced" + std::to_string(index++) + ".ac2");
    std::filesystem::copy_file(book, raced);
    const pid_t command = second.runner.Start({QUILLO_PROGRAM, "-cmd=deletelines", "-cmd_file=" + raced,
                                               "-cmd_table=Transactions", "-cmd_p1=41", "-cmd_p2=1", "-cmd_exit=1"});
    ASSERT_GT(command, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    const ProgramRun opened = first.Quillo({"--ipc-open", raced});
    EXPECT_EQ(opened.code, 0) << opened.out << opened.err;
    const std::string name = " \"cmd_file=" + raced + "\"";
    const ProgramRun deleted = first.Execute("cmd=deletelines cmd_table=Transactions cmd_p1=99 cmd_p2=1" + name);
    EXPECT_EQ(deleted.code, 0) << deleted.out;
    const ProgramRun saved = first.Execute("cmd=file_save" + name);
    int status = 0;
    ASSERT_EQ(::waitpid(command, &status, 0), command);
    ASSERT_TRUE(WIFEXITED(status));
    const int commandCode = WEXITSTATUS(status);
    EXPECT_TRUE(commandCode == 0 || commandCode == 17) << commandCode;
    EXPECT_TRUE(saved.code == 0 || saved.out.find("017: ") == 0) << saved.out;

    const int commandEdits = commandCode == 0 ? 1 : 0;
    const int windowEdits = saved.code == 0 && deleted.code == 0 ? 1 : 0;
    EXPECT_EQ(SavedTransactions(first, raced), 2040 - commandEdits - windowEdits)
        << "command " << commandCode << ", window " << saved.out;
    if (commandEdits == 1) EXPECT_FALSE(HasDocument(first, raced, 1001));
  }
}

// Two command lines on one book: the second, deleting the first row, is
// started at many delays through the first's read and save (deleting
// document 1001). Each answers 0 with its edit on disk, or 17 with nothing
// written; every answer 0 is an edit that is on disk at the end.
TEST_F(OneVersion, TwoCommandsLoseNoEdit) {
  ASSERT_NO_FATAL_FAILURE(MakeTheBookLong());
  const int firstDoc = FirstDocument(first, book);
  ASSERT_GT(firstDoc, 0);
  const int delaysMs[] = {0, 50, 150, 300, 500, 800, 1200, 1700};
  int index = 0;
  int bothSaved = 0;
  for (const int delay : delaysMs) {
    SCOPED_TRACE("second command " + std::to_string(delay) + " ms after the first");
    const std::string raced = folder.File("raced" + std::to_string(index++) + ".ac2");
    std::filesystem::copy_file(book, raced);
    const pid_t command = first.runner.Start({QUILLO_PROGRAM, "-cmd=deletelines", "-cmd_file=" + raced,
                                              "-cmd_table=Transactions", "-cmd_p1=41", "-cmd_p2=1", "-cmd_exit=1"});
    ASSERT_GT(command, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    const ProgramRun secondRun = second.Quillo({"-cmd=deletelines", "-cmd_file=" + raced, "-cmd_table=Transactions",
                                                "-cmd_p1=1", "-cmd_p2=1", "-cmd_exit=1"});
    const int firstCode = ExitCodeOf(command);
    EXPECT_TRUE(firstCode == 0 || firstCode == 17) << firstCode;
    EXPECT_TRUE(secondRun.code == 0 || secondRun.code == 17) << secondRun.err;
    if (secondRun.code == 17) EXPECT_EQ(secondRun.err.compare(0, 5, "017: "), 0) << secondRun.err;
    const int edits = (firstCode == 0 ? 1 : 0) + (secondRun.code == 0 ? 1 : 0);
    bothSaved += edits == 2 ? 1 : 0;
    EXPECT_EQ(SavedTransactions(first, raced), 2040 - edits) << "first " << firstCode << ", second " << secondRun.err;
    EXPECT_EQ(HasDocument(first, raced, 1001), firstCode != 0);
    EXPECT_EQ(HasDocument(first, raced, firstDoc), secondRun.code != 0);
  }
  // The latest delays start the second command after the first has ended.
  EXPECT_GE(bothSaved, 1);
}

// The window program first: it opens the book ("--ipc-open"), deletes a
// row over its socket, saves and closes it, while a command line deleting
// the first row is started at many delays through that save and close.
// The command answers 17 while the window holds the book, or 0 with its
// edit on the version the window saved; the window's save answers 17 while
// the command still reads the book; every answer 0 is an edit that is on
// disk at the end.
TEST_F(OneVersion, TheWindowFirstAndACommandLoseNoEdit) {
  ASSERT_NO_FATAL_FAILURE(MakeTheBookLong());
  const int firstDoc = FirstDocument(first, book);
  ASSERT_GT(firstDoc, 0);
  const std::string other = folder.File("other.ac2");
  ASSERT_EQ(apptest::MakeSampleBook(first.runner, other).code, 0);
  ASSERT_TRUE(first.StartWindow(other));

  const int delaysMs[] = {0, 100, 250, 500, 800, 1200, 1800, 2600};
  int index = 0;
  for (const int delay : delaysMs) {
    SCOPED_TRACE("window's save " + std::to_string(delay) + " ms after the command started");
    const std::string raced = folder.File("raced" + std::to_string(index++) + ".ac2");
    std::filesystem::copy_file(book, raced);
    const ProgramRun opened = first.Quillo({"--ipc-open", raced});
    ASSERT_EQ(opened.code, 0) << opened.out << opened.err;
    const std::string name = " \"cmd_file=" + raced + "\"";
    const ProgramRun deleted = first.Execute("cmd=deletelines cmd_table=Transactions cmd_p1=41 cmd_p2=1" + name);
    EXPECT_EQ(deleted.code, 0) << deleted.out;
    const pid_t command = second.runner.Start({QUILLO_PROGRAM, "-cmd=deletelines", "-cmd_file=" + raced,
                                               "-cmd_table=Transactions", "-cmd_p1=1", "-cmd_p2=1", "-cmd_exit=1"});
    ASSERT_GT(command, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    const ProgramRun saved = first.Execute("cmd=file_save" + name);
    const ProgramRun closed = first.Execute("cmd=file_close" + name);
    const int commandCode = ExitCodeOf(command);
    EXPECT_TRUE(commandCode == 0 || commandCode == 17) << commandCode;
    EXPECT_TRUE(saved.code == 0 || saved.out.find("017: ") == 0) << saved.out;
    // A save refused while the command reads the book (a loaded machine
    // makes the read outlast the save's wait) leaves the window's edit
    // unsaved: the close then refuses to drop it (15), and nothing is lost.
    if (saved.code == 0) {
      EXPECT_EQ(closed.code, 0) << closed.out << " after the save's " << saved.out;
    } else {
      EXPECT_TRUE(closed.code == 0 || closed.out.find("015: ") == 0) << closed.out << " after the save's " << saved.out;
    }

    const int windowEdits = saved.code == 0 && deleted.code == 0 ? 1 : 0;
    const int commandEdits = commandCode == 0 ? 1 : 0;
    EXPECT_EQ(SavedTransactions(first, raced), 2040 - windowEdits - commandEdits)
        << "command " << commandCode << ", window " << saved.out;
    EXPECT_EQ(HasDocument(first, raced, 1001), windowEdits == 0);
    EXPECT_EQ(HasDocument(first, raced, firstDoc), commandEdits == 0);
  }
}

}  // namespace
