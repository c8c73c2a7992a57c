// What a command answers is what it did: the built program run as scripts
// run it (the command line without a window, the running program through
// its clients and through the socket itself). Relative names are the
// caller's; a command that did not do its work does not end with 0; the
// client hands the text to the program as the program reads it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/SharedBooks.h"
#include "program_runner.h"
#include "foundation/CStringW.h"
#include "foundation/ProgramIdentity.h"
#include "platform/sys/CommandSocket.h"

namespace {

using apptest::ProgramRun;
using apptest::ProgramRunner;
using apptest::ReadProgramFile;

void WriteText(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A book in a folder "a" and a script's folder "b" beside it.
class CommandAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    book = a + "/R.ac2";
    const ProgramRun made = apptest::MakeSampleBook(runner, book);
    ASSERT_EQ(made.code, 0) << made.err;
    runner.workingFolder = b;
  }

  ProgramRun Quillo(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), QUILLO_PROGRAM);
    return runner.Run(arguments);
  }

  // The answer of the running program to a text sent on its socket as it
  // stands (no client between): the client's exit code for it (0 processed,
  // 1 not, 2 no answer) and its text as the client prints it.
  ProgramRun Raw(const std::string& text, sys::cmdsock::Kind kind = sys::cmdsock::Kind::kRequest) {
    sys::CommandRequest request;
    request.kind = kind;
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

  // Starts the window program (offscreen) with the book and waits until it
  // answers for it.
  pid_t StartProgram() {
    const pid_t program = runner.Start({QUILLO_PROGRAM, "-platform", "offscreen", book});
    for (int attempt = 0; attempt < 300; ++attempt) {
      if (Raw("TABLEINFO;" + book + ";Accounts;XML").code == 0) return program;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ProgramRunner::Stop(program);
    return -1;
  }

  ProgramRunner runner;
  TempFolder root;
  std::string a = root.File("a");
  std::string b = root.File("b");
  std::string book;
};

// "cd b; quillo ... -cmd_file=../a/R.ac2 -cmd_p1=notes.txt -log_file=l.txt"
// writes b/notes.txt and b/l.txt, and a/notes.txt (the user's) stays as it
// is; the same for a save under another name, the whole book's archive, the
// file an import reads and the log of a book not found.
TEST_F(CommandAnswers, RelativeNamesOnTheCommandLineAreTheCurrentFolders) {
  WriteText(a + "/notes.txt", "the user's notes\n");
  const ProgramRun exported = Quillo({"-cmd=export", "-cmd_file=../a/R.ac2", "-cmd_table=Accounts", "-cmd_p2=txt",
                                      "-cmd_p1=notes.txt", "-log_file=l.txt", "-cmd_exit=1"});
  EXPECT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(ReadProgramFile(a + "/notes.txt"), "the user's notes\n");
  EXPECT_NE(ReadProgramFile(b + "/notes.txt").find("Cash"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(b + "/l.txt"));
  EXPECT_FALSE(std::filesystem::exists(a + "/l.txt"));

  const ProgramRun archived =
      Quillo({"-cmd=export", "-cmd_file=../a/R.ac2", "-cmd_p2=xml", "-cmd_p1=archive.xml", "-cmd_exit=1"});
  EXPECT_EQ(archived.code, 0) << archived.err;
  EXPECT_TRUE(std::filesystem::exists(b + "/archive.xml"));
  EXPECT_FALSE(std::filesystem::exists(a + "/archive.xml"));

  const ProgramRun saved = Quillo({"-cmd=file_saveas", "-cmd_file=../a/R.ac2", "-cmd_p1=copy.ac2", "-cmd_exit=1"});
  EXPECT_EQ(saved.code, 0) << saved.err;
  EXPECT_TRUE(std::filesystem::exists(b + "/copy.ac2"));
  EXPECT_FALSE(std::filesystem::exists(a + "/copy.ac2"));

  WriteText(b + "/rows.txt",
            "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\n2026-03-01\tSale X\t1000\t3000\t1000.00\n");
  const ProgramRun imported = Quillo({"-cmd=import", "-cmd_file=../a/R.ac2", "-cmd_table=Transactions",
                                      "-cmd_p1=rows.txt", "-cmd_exit=1"});
  EXPECT_EQ(imported.code, 0) << imported.err;
  const ProgramRun count =
      Quillo({"-cmd=get_tableinfo", "-cmd_file=../a/R.ac2", "-cmd_table=Transactions", "-cmd_exit=1"});
  EXPECT_EQ(count.out.substr(0, 13), "LineCount\t41\n");

  const ProgramRun missing =
      Quillo({"-cmd=calc_all", "-cmd_file=../a/none.ac2", "-log_file=missing.txt", "-cmd_exit=1"});
  EXPECT_EQ(missing.code, 4);
  EXPECT_EQ(ReadProgramFile(b + "/missing.txt"), "004: COMMAND ERROR:File not found: " + a + "/none.ac2\n");
}

// An accounting report that is not there is no report made: the command
// fails with the file's code and says which file and why.
TEST_F(CommandAnswers, AnExternalReportWithoutItsFileFails) {
  const ProgramRun run = Quillo({"-cmd=acc_externalreport", "-cmd_file=" + book, "-cmd_p1=report.ac2",
                                 "-log_file=l.txt", "-cmd_exit=1"});
  EXPECT_EQ(run.code, 4);
  EXPECT_EQ(run.err, "004: COMMAND ERROR:File not found: " + b + "/report.ac2 (Accounting report not found)\n");
  // Not a report: the book itself.
  const ProgramRun notReport =
      Quillo({"-cmd=acc_externalreport", "-cmd_file=" + book, "-cmd_p1=" + book, "-cmd_exit=1"});
  EXPECT_EQ(notReport.code, 18);
  EXPECT_EQ(notReport.err,
            "018: COMMAND ERROR:Invalid file format: " + book + " (This is not an accounting report file)\n");
}

// A command whose parameters name nothing it can work with, or that it does
// not read, ends with 10 and names the parameter; nothing is done.
TEST_F(CommandAnswers, ParametersACommandCannotUseAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string err;
  };
  const std::string file = "-cmd_file=" + book;
  const std::string refused = "010: COMMAND ERROR:Parameter not valid: ";
  const std::vector<Case> cases = {
      {{"-cmd=set_language", "-cmd_p1=xx"}, 10, refused + "cmd_p1=xx (no language of that code)\n"},
      {{"-cmd=set_language"}, 10, refused + "cmd_p1 (the language's code) is missing\n"},
      {{"-cmd=set_language", "-cmd_p1=enu"}, 0, ""},
      {{"-cmd=acc_accountcard", file}, 10, refused + "cmd_p1 (the account) is missing\n"},
      {{"-cmd=acc_accountcard", file, "-cmd_p1=9999"}, 10, refused + "cmd_p1=9999 (no such account)\n"},
      {{"-cmd=acc_accountcard", file, "-cmd_p1=1000"}, 0, ""},
      {{"-cmd=acc_balanceperiod", file, "-period_begin=2026-02-01", "-period_end=2026-01-31"}, 10,
       refused + "period_end=2026-01-31 (before period_begin=2026-02-01)\n"},
      {{"-cmd=acc_balanceperiod", file, "-period_begin=2026-01-01", "-period_end=2026-01-31"}, 0, ""},
      {{"-cmd=file_show", file}, 10, refused + "cmd=file_show (a window is brought forward only in the running program)\n"},
      {{"-cmd=acc_vatreport", file, "-cmd_p1=x"}, 10, refused + "cmd_p1 (acc_vatreport does not read this option)\n"},
      {{"-cmd=calc_all", file, "-cmd_table=Accounts"}, 10, refused + "cmd_table (calc_all does not read this option)\n"},
      {{"-cmd=acc_vatreport", file, "-period_all=1"}, 0, ""},
  };
  const std::string before = ReadProgramFile(book);
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("-cmd_exit=1");
    SCOPED_TRACE(arguments[0] + " " + (arguments.size() > 2 ? arguments[2] : std::string()));
    const ProgramRun run = Quillo(arguments);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_EQ(ReadProgramFile(book), before);
}

// Through the running program: a relative name sent by another program is
// refused by every command that takes a file (the accounting report too),
// an item lacking the end of its period is refused, and each text gets the
// same answer through the client as sent on the socket as it stands.
TEST_F(CommandAnswers, TheClientAndTheSocketReadOneText) {
  WriteText(b + "/book.ac2", "not a book\n");
  const pid_t program = StartProgram();
  ASSERT_GT(program, 0);
  const std::string refused = "010: COMMAND ERROR:Parameter not valid: ";

  const ProgramRun report = Raw("cmd=acc_externalreport cmd_file=\"" + book + "\" cmd_p1=report.ac2");
  EXPECT_EQ(report.code, 1);
  EXPECT_EQ(report.out, refused +
                            "cmd_p1=report.ac2 (a name sent by another program must be a full path; quillo "
                            "--ipc-execute and --ipc-request make it one in their own folder)\n");
  const ProgramRun clientReport =
      Quillo({"--ipc-request", "cmd=acc_externalreport cmd_file=\"" + book + "\" cmd_p1=report.ac2"});
  // The client's exit status is the command's code.
  EXPECT_EQ(clientReport.code, 4);
  EXPECT_EQ(clientReport.out,
            "004: COMMAND ERROR:File not found: " + b + "/report.ac2 (Accounting report not found)\n");

  const ProgramRun vat = Raw("ACC_VATREPORT;" + book + ";2026-01-01");
  EXPECT_EQ(vat.code, 1);
  EXPECT_EQ(vat.out, refused + "ACC_VATREPORT;file;begin;end expected\n");
  EXPECT_EQ(Raw("ACC_VATREPORT;" + book + ";2026-01-01;2026-01-31").code, 0);

  // Each form through the client and on the socket: the same code and text.
  const std::vector<std::string> texts = {
      "[GETCELL;" + book + ";Accounts;1;Description]",
      "[cmd=get_cell cmd_file=\"" + book + "\" cmd_table=Accounts cmd_row=1 cmd_column=Description]",
      "GETCELL;" + book + ";Accounts;1;Description;XML",
      "--cmd=get_cell cmd_file=\"" + book + "\" cmd_table=Accounts cmd_row=1 cmd_column=Description",
      "-cmd=get_cell -cmd_file=\"" + book + "\" -cmd_table=Accounts -cmd_row=1 -cmd_column=Description",
      "CMD=get_cell CMD_FILE=\"" + book + "\" cmd_table=Accounts cmd_row=1 cmd_column=Description",
      "cmd=get_cell \"cmd_file=" + book + "\" cmd_table=Accounts cmd_row=1 cmd_column=Description cmd_p1=x",
  };
  const std::vector<int> codes = {0, 0, 0, 1, 0, 0, 1};
  for (size_t n = 0; n < texts.size(); ++n) {
    SCOPED_TRACE(texts[n]);
    const ProgramRun raw = Raw(texts[n]);
    const ProgramRun client = Quillo({"--ipc-request", texts[n]});
    EXPECT_EQ(raw.code, codes[n]) << raw.out;
    // The socket says whether it was processed; the client exits with the
    // code its answer begins with.
    EXPECT_EQ(client.code, raw.code == 0 ? 0 : std::stoi(raw.out.substr(0, 3))) << client.err;
    EXPECT_EQ(client.out, raw.out);
  }
  // The sample book opens its chart with the balance sheet's title row.
  EXPECT_EQ(Raw(texts[0]).out, "Balance sheet\n");
  // The client makes a relative name a full path in its own folder, in each
  // form: b/book.ac2 is there and is no book.
  for (const std::string& text :
       {std::string("[GETCELL;book.ac2;Accounts;1;Description]"),
        std::string("[cmd=get_cell cmd_file=book.ac2 cmd_table=Accounts cmd_row=1 cmd_column=Description]")}) {
    SCOPED_TRACE(text);
    const ProgramRun client = Quillo({"--ipc-request", text});
    EXPECT_EQ(client.code, 4);
    EXPECT_EQ(client.out, "004: COMMAND ERROR:File not found: " + b + "/book.ac2\n");
  }
  ProgramRunner::Stop(program);
}

// A name handed over by "--ipc-open" that names no file is answered 004 at
// once, in the answer: no modal box holds the program until someone closes
// it (the first one of a freshly started program did), and the clients after
// it are answered too.
TEST_F(CommandAnswers, AMissingFileHandedOverIsAnsweredWithoutABox) {
  const pid_t program = StartProgram();
  ASSERT_GT(program, 0);
  for (const std::string& name : {root.File("missing.ac2"), root.File("gone/also missing.ac2")}) {
    SCOPED_TRACE(name);
    const ProgramRun open = runner.Run({QUILLO_PROGRAM, "--ipc-open", name}, std::chrono::seconds(20));
    EXPECT_FALSE(open.timedOut);
    EXPECT_EQ(open.code, 4) << open.err;
    EXPECT_EQ(open.out, "004: COMMAND ERROR:File not found: " + name + "\n");
    const ProgramRun cell = Raw("GETCELL;" + book + ";Accounts;1;Description");
    EXPECT_EQ(cell.code, 0);
    EXPECT_EQ(cell.out, "Balance sheet\n");
  }
  ProgramRunner::Stop(program);
}

// A book another program holds (a shared hold on its file, as every Quillo
// process keeps on the books it has open) opens read only in the window; a
// script's save of it is refused with 17, naming the holder, and the window
// program goes on answering, the book open as it was read and its file
// untouched. Before, the save stored the window's state in the book before
// it was refused, the command's roll-back did not take it back, and the
// check after a refused command stopped the program of the test build (the
// client got no answer).
TEST_F(CommandAnswers, AScriptsSaveOfABookHeldElsewhereIsRefusedAndTheProgramGoesOn) {
  const std::string shared = SharedBook("chart-250-accounts-3-years.ac2");
  if (shared.empty()) GTEST_SKIP() << "the shared books are not there";
  const std::string held = a + "/held.ac2";
  std::filesystem::copy_file(shared, held);
  std::filesystem::permissions(held, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::string onDisk = apptest::ReadProgramFile(held);
  const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);

  const pid_t program = StartProgram();
  ASSERT_GT(program, 0);
  const ProgramRun open = Quillo({"--ipc-open", held});
  EXPECT_EQ(open.code, 0) << open.out << open.err;
  const ProgramRun save = Quillo({"--ipc-execute", "cmd=file_save cmd_file=" + held});
  EXPECT_EQ(save.code, 17) << save.err;
  EXPECT_EQ(save.out, "017: COMMAND ERROR:File not saved or written: " + held +
                          " (The name is a book open in another running program, such as Quillo's window; it is "
                          "not written over)\n");
  const ProgramRun rows = Quillo({"--ipc-request", "cmd=get_tableinfo cmd_file=" + held + " cmd_table=Accounts"});
  EXPECT_EQ(rows.code, 0);
  EXPECT_EQ(rows.out.substr(0, 14), "LineCount\t284\n");
  EXPECT_TRUE(apptest::ReadProgramFile(held) == onDisk);
  ProgramRunner::Stop(program);
  ::close(holder);
}

}  // namespace
