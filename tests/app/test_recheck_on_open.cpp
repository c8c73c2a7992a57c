// A book of another writer without kept figures, asking for a recheck (a
// copy of the shared book), gives every command the same answer: the
// program rechecks it on open and says so once in the log; get_cell answers
// the balance its rows give with 0, calc_all answers 0, deletelines of one
// whole transaction deletes it and saves (its amount leaves the balance),
// and file_save writes a book that no longer asks and opens without a word.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using apptest::ProgramRun;
using apptest::ProgramRunner;
using apptest::ReadProgramFile;

const char kRecomputed[] = "[Transactions] The totals kept in the file differed from the rows: recomputed\n";

// The shared books beside the checkout (or beside the folder of worktrees
// it is in).
std::string SharedBook(const std::string& name) {
  for (const char* up : {"/../../shared/books/", "/../../../shared/books/"}) {
    const std::string path = std::string(QUILLO_DOCS_DIR) + up + name;
    if (std::filesystem::exists(path)) return path;
  }
  return std::string();
}

class RecheckOnOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    shared = SharedBook("other-writer-no-kept-figures.ac2");
    if (shared.empty()) GTEST_SKIP() << "the shared books are not beside the checkout";
  }

  std::string Copy(const std::string& name) {
    const std::string path = root.File(name);
    std::filesystem::copy_file(shared, path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return path;
  }

  // The command on the book, its log kept in log.
  ProgramRun Quillo(const std::string& book, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {QUILLO_PROGRAM, "-cmd_file=" + book, "-log_file=" + root.File("log.txt"),
                                         "-cmd_exit=1"});
    std::filesystem::remove(root.File("log.txt"));
    ProgramRun run = runner.Run(arguments);
    log = ReadProgramFile(root.File("log.txt"));
    return run;
  }

  ProgramRun Balance(const std::string& book, const std::string& account) {
    return Quillo(book, {"-cmd=get_cell", "-cmd_table=Accounts", "-cmd_row=Account=" + account, "-cmd_column=Balance"});
  }

  ProgramRunner runner;
  TempFolder root;
  std::string shared;
  std::string log;
};

TEST_F(RecheckOnOpen, EveryCommandAnswersTheRecheckedBook) {
  // The first transaction (one row) credits 10008 with 1012.49.
  const std::string book = Copy("book.ac2");
  const ProgramRun before = Balance(book, "10008");
  ASSERT_EQ(before.code, 0) << before.err;
  EXPECT_EQ(log, kRecomputed);
  ASSERT_FALSE(before.out.empty());
  EXPECT_NE(before.out, "\n");

  const ProgramRun calc = Quillo(book, {"-cmd=calc_all"});
  EXPECT_EQ(calc.code, 0) << calc.err;

  const std::string deleted = Copy("deleted.ac2");
  const ProgramRun removed = Quillo(deleted, {"-cmd=deletelines", "-cmd_table=Transactions", "-cmd_p1=1", "-cmd_p2=1"});
  ASSERT_EQ(removed.code, 0) << removed.err << log;
  const ProgramRun after = Balance(deleted, "10008");
  ASSERT_EQ(after.code, 0) << after.err;
  EXPECT_EQ(log, "");
  // The test's own sum: the balance without the row's credit.
  const long long cents = std::llround(std::stod(before.out) * 100) + 101249;
  char expected[32];
  std::snprintf(expected, sizeof expected, "%lld.%02lld\n", cents / 100, std::llabs(cents % 100));
  EXPECT_EQ(after.out, expected);

  const std::string saved = Copy("saved.ac2");
  const ProgramRun save = Quillo(saved, {"-cmd=file_save"});
  ASSERT_EQ(save.code, 0) << save.err;
  const ProgramRun again = Balance(saved, "10008");
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.out, before.out);
  EXPECT_EQ(log, "");
}

}  // namespace
