// The program's own command line as scripts use it: the built program runs
// one command without a window and ends with the command's error code; its
// answers and error texts, and the books it saves, are what a script sees.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/RecheckDifferences.h"
#include "../common/TempFolder.h"
#include "../doubleentry/test_doubleentry_support.h"

extern char** environ;

namespace {

std::string ReadProgramFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct ProgramRun {
  int code = -1;  // the exit code; -1 when the program did not end by itself
  bool timedOut = false;
  std::string out;
  std::string err;
};

// Runs programs in a home of their own (settings, user data, runtime
// folder), without a display, with their output kept.
class ProgramRunner {
 public:
  ProgramRunner() {
    std::filesystem::create_directories(m_home.File("config"));
    std::filesystem::create_directories(m_home.File("data"));
    std::filesystem::create_directories(m_home.File("run"));
    ::chmod(m_home.File("run").c_str(), 0700);
  }

  ProgramRun Run(const std::vector<std::string>& arguments, std::chrono::seconds limit = std::chrono::seconds(90)) {
    std::vector<std::string> environment = {
        "HOME=" + m_home.Path(),
        "XDG_CONFIG_HOME=" + m_home.File("config"),
        "XDG_DATA_HOME=" + m_home.File("data"),
        "XDG_RUNTIME_DIR=" + m_home.File("run"),
        std::string("LSAN_OPTIONS=suppressions=") + QUILLO_LSAN_SUPPRESSIONS + ":print_suppressions=0",
    };
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "QUILLO_RESOURCE_DIR"}) {
      if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> copies(arguments);
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const std::string out = m_home.File("out.txt");
    const std::string err = m_home.File("err.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    ProgramRun run;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      run.err = "not started";
      return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
      const pid_t done = ::waitpid(child, &status, WNOHANG);
      if (done == child) break;
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        run.timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!run.timedOut && WIFEXITED(status)) run.code = WEXITSTATUS(status);
    run.out = ReadProgramFile(out);
    run.err = ReadProgramFile(err);
    return run;
  }

 private:
  TempFolder m_home;
};

// A book made by the sample-books program (twelve accounts in four groups,
// forty transactions), a text of one transaction to import, and the engine
// to open what the program saved.
class ProgramCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    book = folder.File("books.ac2");
    rows = folder.File("rows.txt");
    const ProgramRun made = runner.Run({QUILLO_SAMPLE_BOOKS, book});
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
    return run.out;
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
  EXPECT_EQ(Cell("Accounts", "Group=40", "Balance"), "-17488.72");
  EXPECT_EQ(SavedBookDifferences(), std::vector<std::string>());

  const ProgramRun deleted = Quillo({"-cmd=deletelines", "-cmd_file=" + book, "-cmd_table=Transactions",
                                     "-cmd_p1=41", "-cmd_p2=1", "-cmd_exit=1"});
  EXPECT_EQ(deleted.code, 0);
  EXPECT_EQ(Cell("Accounts", "Group=10", "Balance"), "22104.12");
  EXPECT_EQ(Cell("Accounts", "Group=40", "Balance"), "-16488.72");
  EXPECT_EQ(SavedBookDifferences(), std::vector<std::string>());

  // A count far beyond the table deletes to the last row.
  const ProgramRun rest = Quillo({"-cmd=deletelines", "-cmd_file=" + book, "-cmd_table=Transactions", "-cmd_p1=3",
                                  "-cmd_p2=2147483647", "-cmd_exit=1"});
  EXPECT_EQ(rest.code, 0);
  const ProgramRun info =
      Quillo({"-cmd=get_tableinfo", "-cmd_file=" + book, "-cmd_table=Transactions", "-cmd_exit=1"});
  EXPECT_EQ(info.out.substr(0, 13), "LineCount\t2\r\n");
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
    EXPECT_EQ(run.err, notSaved + c.named + "\n");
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
      {missing, 4, "004: COMMAND ERROR:File not found\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    for (const char* command : {"-cmd=get_cell", "-cmd=file_save"}) {
      const ProgramRun run = Quillo({command, "-cmd_file=" + c.path, "-cmd_table=Accounts", "-cmd_row=1",
                                     "-cmd_column=Description", "-cmd_exit=1"});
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
      {{"-cmd=bogus"}, 11, "011: COMMAND ERROR:\n"},
      {{"-cmd=GET_CELL", "-cmd_table=Accounts", "-cmd_row=1", "-cmd_column=Description"}, 11,
       "011: COMMAND ERROR:\n"},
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
    EXPECT_EQ(run.out, "Bank account");
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
