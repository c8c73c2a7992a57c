// A book of every format the program reads (ListaCartelle's list of readable
// file versions: the current one, the versions a converter reads, version
// 2) is opened the one way: the lock taken before the read, the version read
// recorded. A book of each is made by the program's own writer (the current
// format) or by the writers of the older formats' tests, held by an open of
// this process (the open the window and the socket use), and the program run
// as a script on it is refused with 17 and leaves its bytes as they were.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../doubleentry/test_old_versions_support.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "program_runner.h"

namespace {

using apptest::ProgramRun;
using apptest::ProgramRunner;
using apptest::ReadProgramFile;
using oldtest::Fields;
using oldtest::OldTable;

// Three transactions between the cash and the sales account.
oldtest::Version2Spec Version2Book() {
  oldtest::Version2Spec spec;
  spec.group = 100;
  spec.kind = 100;
  OldTable accounts{100, {{1, "Account"}, {2, "Description"}}, {}, {}, {}};
  accounts.rows = {{{1, "1000"}, {2, "Cash"}, {3, "BS"}}, {{1, "3000"}, {2, "Sales"}}};
  OldTable transactions{101, {{1, "Date"}}, {}, {}, {}};
  transactions.rows = {{{1, "20260105"}, {2, "1"}, {3, "Sale"}, {4, "1000"}, {5, "3000"}, {6, "100.00"}},
                       {{1, "20260106"}, {2, "2"}, {3, "Sale"}, {4, "1000"}, {5, "3000"}, {6, "200.00"}},
                       {{1, "20260107"}, {2, "3"}, {3, "Sale"}, {4, "1000"}, {5, "3000"}, {6, "300.00"}}};
  spec.tables = {accounts, transactions};
  return spec;
}

// The same in the groups of a 3.00 or 4.00 file.
oldtest::OldGroupSpec OldGroupBook(int version) {
  oldtest::OldGroupSpec spec;
  spec.version = version;
  spec.group = 100;
  spec.kind = 100;
  spec.properties = {{10, "Rossi SA"}, {11, "2026"}, {20, "2"}};
  OldTable accounts{100, {{11, "Account"}, {12, "Description"}}, {}, {}, {}};
  accounts.rows = {{{11, "1000"}, {12, "Cash"}}, {{11, "3000"}, {12, "Sales"}}};
  OldTable transactions{
      103, {{10, "Date"}, {11, "Doc"}, {12, "Description"}, {50, "Debit"}, {51, "Credit"}, {52, "Amount"}}, {}, {}, {}};
  transactions.rows = {
      {{10, "20260105"}, {11, "1"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "100.00"}},
      {{10, "20260106"}, {11, "2"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "200.00"}},
      {{10, "20260107"}, {11, "3"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "300.00"}}};
  if (version == 400) {
    // A 4.00 file keeps its properties in a settings table, and the
    // tables the kind needs.
    auto setting = [](const char* k1, const char* k2, const char* k3, const char* value) {
      return Fields{{10, k1}, {11, k2}, {12, k3}, {20, value}};
    };
    OldTable settings{50, {{10, "Key1"}, {11, "Key2"}, {12, "Key3"}, {20, "Value"}}, {}, {}, {}};
    settings.rows = {setting("CARTELLA", "DATIBASECARTELLA", "Intestazione1", "Rossi SA"),
                     setting("CARTELLA", "DATIBASECARTELLA", "DecimaliImporto", "2"),
                     setting("CONTADATIBASE", "PERIODOCONTA", "DataInizio", "20260101"),
                     setting("CONTADATIBASE", "DIVISA", "DivisaBase", "CHF")};
    OldTable card{120, transactions.columns, {}, {}, {}};
    OldTable totals{150, {{11, "Account"}}, {}, {}, {}};
    spec.tables = {settings, accounts, transactions, card, totals};
    return spec;
  }
  spec.tables = {accounts, transactions};
  return spec;
}

class EveryFormat : public oldtest::OldVersionTest {
 protected:
  // A book of the format at the path; false (with a failure) for a format
  // this test has no book of: a format added to the readers needs one here.
  bool MakeBook(int version, const std::string& path) {
    if (version == TestataFile::kCurrentFileVersion) {
      const ProgramRun made = apptest::MakeSampleBook(runner, path);
      EXPECT_EQ(made.code, 0) << made.err;
      return made.code == 0;
    }
    std::vector<uint8_t> bytes;
    if (version == 2) {
      bytes = oldtest::Version2File(Version2Book());
    } else if (version == 300 || version == 400) {
      bytes = oldtest::OldGroupFile(OldGroupBook(version));
    } else {
      ADD_FAILURE() << "no book of the format " << version;
      return false;
    }
    savetest::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    return true;
  }

  ProgramRun Quillo(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), QUILLO_PROGRAM);
    return runner.Run(arguments);
  }
  ProgramRun DeleteFirstRow(const std::string& book) {
    return Quillo({"-cmd=deletelines", "-cmd_file=" + book, "-cmd_table=Transactions", "-cmd_p1=1", "-cmd_p2=1",
                   "-cmd_exit=1"});
  }

  // The number of transactions of a book on disk, as the command line reads
  // it; -1 when it cannot be read.
  int SavedTransactions(const std::string& book) {
    const ProgramRun run =
        Quillo({"-cmd=get_tableinfo", "-cmd_file=" + book, "-cmd_table=Transactions", "-cmd_exit=1"});
    const std::string head = "LineCount\t";
    if (run.code != 0 || run.out.compare(0, head.size(), head) != 0) return -1;
    return std::stoi(run.out.substr(head.size()));
  }

  ProgramRunner runner;
};

// The exit code of a program started with ProgramRunner::Start, once it
// has ended; -1 when it did not end by itself.
int ExitCodeOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Regression: a version-2 book opened in the window held no lock and had no
// version recorded: a command-line deletelines answered 0 while the window
// had it open, and the window's save then wrote its own rows over it.
TEST_F(EveryFormat, AnOpenBookOfEveryFormatIsHeldAndAScriptIsRefused) {
  const std::vector<int> versions = ListaCartelle::ReadableFileVersions();
  ASSERT_EQ(versions.back(), TestataFile::kCurrentFileVersion);
  ASSERT_GE(versions.size(), 4U) << "the version-2 reader and the converters of 3.00 and 4.00 are installed";
  for (int version : versions) {
    SCOPED_TRACE("format " + std::to_string(version));
    const std::string book = files.dir.File("v" + std::to_string(version) + ".ac2");
    if (!MakeBook(version, book)) continue;
    const ProgramRun read = Quillo(
        {"-cmd=get_tableinfo", "-cmd_file=" + book, "-cmd_table=Transactions", "-cmd_exit=1"});
    ASSERT_EQ(read.code, 0) << read.err;
    const std::string before = ReadProgramFile(book);

    QulCartella* held = files.Open(book);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->GetReadVersion().valid);
    EXPECT_TRUE(held->HasFileLock());
    EXPECT_FALSE(held->IsReadOnly());
    {
      // A second list of open books, as a second window's: read only.
      ListaCartelle second;
      bool alreadyOpen = false;
      QulCartella* reader = second.OpenFileEx(CStringW::FromStdUtf8(book), CStringW(), alreadyOpen, false, false,
                                              false, true);
      ASSERT_NE(reader, nullptr);
      EXPECT_TRUE(reader->IsReadOnly());
      EXPECT_FALSE(reader->HasFileLock());
      EXPECT_TRUE(reader->GetReadVersion().valid);
    }
    const ProgramRun refused = DeleteFirstRow(book);
    EXPECT_EQ(refused.code, 17) << refused.out << refused.err;
    EXPECT_TRUE(ReadProgramFile(book) == before) << "the book on disk was changed";

    // Closed here, the book is the script's to change.
    files.app.Manager().CloseAllWithoutAsking();
    const ProgramRun deleted = DeleteFirstRow(book);
    EXPECT_EQ(deleted.code, 0) << deleted.out << deleted.err;
    EXPECT_FALSE(ReadProgramFile(book) == before) << "the book on disk was not changed";
  }
}

// Two real programs on a book of every format. Two command lines each
// deleting the first transaction, the second started at several delays
// through the first's read, conversion and save: each answers 0 with its
// edit on disk or 17 with nothing written, so the book on disk has one
// transaction less for every 0. And the window program: a book it opened
// from another program's --ipc-open is held (a command answers 17 and the
// book keeps its bytes); one whose open would ask the user a question is
// answered at once and not opened.
TEST_F(EveryFormat, TwoProgramsOnABookOfEveryFormatLoseNoAnsweredEdit) {
  const std::string other = files.dir.File("window.ac2");
  ASSERT_EQ(apptest::MakeSampleBook(runner, other).code, 0);
  const pid_t window = runner.Start({QUILLO_PROGRAM, "-platform", "offscreen", other});
  ASSERT_GT(window, 0);
  bool answering = false;
  for (int attempt = 0; attempt < 300 && !answering; ++attempt) {
    answering = Quillo({"--ipc-request", "TABLEINFO;" + other + ";Transactions;XML"}).code == 0;
    if (!answering) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(answering);

  for (int version : ListaCartelle::ReadableFileVersions()) {
    SCOPED_TRACE("format " + std::to_string(version));
    const std::string book = files.dir.File("f" + std::to_string(version) + ".ac2");
    if (!MakeBook(version, book)) continue;
    const int rows = SavedTransactions(book);
    ASSERT_GT(rows, 2);

    for (const int delay : {0, 150, 400}) {
      SCOPED_TRACE("second command " + std::to_string(delay) + " ms after the first");
      const std::string raced = files.dir.File("f" + std::to_string(version) + "-" + std::to_string(delay) + ".ac2");
      std::filesystem::copy_file(book, raced);
      const pid_t first = runner.Start({QUILLO_PROGRAM, "-cmd=deletelines", "-cmd_file=" + raced,
                                        "-cmd_table=Transactions", "-cmd_p1=1", "-cmd_p2=1", "-cmd_exit=1"});
      ASSERT_GT(first, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      const ProgramRun second = DeleteFirstRow(raced);
      const int firstCode = ExitCodeOf(first);
      EXPECT_TRUE(firstCode == 0 || firstCode == 17) << firstCode;
      EXPECT_TRUE(second.code == 0 || second.code == 17) << second.code << " " << second.err;
      const int edits = (firstCode == 0 ? 1 : 0) + (second.code == 0 ? 1 : 0);
      EXPECT_GE(edits, 1);
      EXPECT_EQ(SavedTransactions(raced), rows - edits) << "first " << firstCode << ", second " << second.code;
    }

    const std::string held = files.dir.File("w" + std::to_string(version) + ".ac2");
    std::filesystem::copy_file(book, held);
    const std::string before = ReadProgramFile(held);
    const ProgramRun opened = Quillo({"--ipc-open", held});
    if (opened.code != 0) {
      // Its open asks the outline of the conversion: answered, not opened.
      EXPECT_EQ(opened.out.compare(0, 5, "019: "), 0) << opened.out << opened.err;
      EXPECT_NE(opened.out.find("Outline to create new file"), std::string::npos) << opened.out;
    } else {
      const ProgramRun refused = DeleteFirstRow(held);
      EXPECT_EQ(refused.code, 17) << refused.out << refused.err;
    }
    EXPECT_TRUE(ReadProgramFile(held) == before) << "the book on disk was changed";
  }
  ProgramRunner::Stop(window);
}

}  // namespace
