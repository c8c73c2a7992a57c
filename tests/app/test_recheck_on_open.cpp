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
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "doubleentry/DoubleEntryIds.h"
#include "edit_book.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "program_runner.h"

namespace {

using apptest::ProgramRun;
using apptest::ProgramRunner;
using apptest::ReadProgramFile;
using apptest::EditBook;
using apptest::MakeSampleBook;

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


// The sample book's figures as the test sums them from its rows: each
// account's opening plus what its rows post (debit +, credit -) and the sum
// of its debits, and the Totals' liabilities (the accounts of BClass 2).
struct OwnSums {
  std::map<std::string, Decimal> balances;
  std::map<std::string, Decimal> debits;
  Decimal liabilities;
};

OwnSums SumRows(ContDoppia& book) {
  OwnSums sums;
  auto value = [](const CStringW& text) { return text.IsEmpty() ? Decimal() : Decimal::FromText(text); };
  const RigaList& accounts = book.GetAccounts()->GetRows();
  for (int32_t i = 0; i < accounts.GetCount(); ++i) {
    const Riga& row = *accounts.GetAt(i);
    const std::string code = row.GetField(dbl::account::kAccount).ToStdUtf8();
    if (!code.empty()) sums.balances[code] += value(row.GetField(dbl::account::kOpening));
  }
  const RigaList& rows = book.GetTransactions()->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    const Decimal amount = value(row.GetField(dbl::trans::kAmount));
    const std::string debit = row.GetField(dbl::trans::kAccountDebit).ToStdUtf8();
    const std::string credit = row.GetField(dbl::trans::kAccountCredit).ToStdUtf8();
    if (!debit.empty()) sums.balances[debit] += amount;
    if (!debit.empty()) sums.debits[debit] += amount;
    if (!credit.empty()) sums.balances[credit] -= amount;
  }
  for (int32_t i = 0; i < accounts.GetCount(); ++i) {
    const Riga& row = *accounts.GetAt(i);
    const std::string code = row.GetField(dbl::account::kAccount).ToStdUtf8();
    if (!code.empty() && row.GetField(dbl::account::kBClass).ToStdUtf8() == "2") sums.liabilities += sums.balances[code];
  }
  return sums;
}

std::string Shown(const Decimal& amount) { return amount.ToText(true).ToStdUtf8(); }

Riga* AccountRow(ContDoppia& book, const char* code) {
  RigaList& rows = book.GetAccounts()->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    if (rows.GetAt(i)->GetField(dbl::account::kAccount).ToStdUtf8() == code) return rows.GetAt(i);
  }
  return nullptr;
}

// A sample book whose file another writer changed and sealed again, one
// figure kept otherwise than its rows give: the Totals' liabilities alone,
// or the sum of the debits of 1020. The open rechecks it and says so once;
// get_cell answers the test's own sum of the rows, calc_all answers 0, the
// export of Accounts writes the sums, and file_save writes a book that then
// opens silent with the same figures.
TEST(RecheckOnOpenOfASealedFile, EveryCommandAnswersTheRowsNotTheKeptFigure) {
  ProgramRunner runner;
  TempFolder root;
  const std::string made = root.File("made.ac2");
  ASSERT_EQ(MakeSampleBook(runner, made).code, 0);
  OwnSums sums;
  EditBook(made, [&](QulCartella&, ContDoppia& book) {
    sums = SumRows(book);
    return false;
  });
  ASSERT_FALSE(sums.balances.empty());
  struct Case {
    const char* name;
    std::function<void(ContDoppia&)> edit;
    const char* table;
    const char* row;
    const char* column;
    std::string expected;
  };
  const Case cases[] = {
      {"the Totals' liabilities",
       [](ContDoppia& book) {
         book.GetTotals()->GetRows().GetAt(dbl::totals::kRowLiabilities)->SetField(dbl::totals::kBalance,
                                                                                  CStringW(u"-47000.00"));
       },
       "Totals", "2", "Balance", Shown(sums.liabilities)},
      {"the debits of 1020",
       [](ContDoppia& book) { AccountRow(book, "1020")->SetField(dbl::account::kDebit, CStringW(u"12345.67")); },
       "Accounts", "Account=1020", "Debit", Shown(sums.debits["1020"])},
  };
  const std::string logFile = root.File("log.txt");
  auto run = [&](const std::string& book, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {QUILLO_PROGRAM, "-cmd_file=" + book, "-log_file=" + logFile, "-cmd_exit=1"});
    std::filesystem::remove(logFile);
    ProgramRun ran = runner.Run(arguments);
    ran.err += ReadProgramFile(logFile);
    return ran;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string book = root.File("book.ac2");
    std::filesystem::copy_file(made, book, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(EditBook(book, [&](QulCartella& file, ContDoppia& kind) {
      c.edit(kind);
      file.SetModified(true);
      return true;
    }));
    const std::vector<std::string> cell = {"-cmd=get_cell", std::string("-cmd_table=") + c.table,
                                           std::string("-cmd_row=") + c.row, std::string("-cmd_column=") + c.column};
    const ProgramRun answer = run(book, cell);
    EXPECT_EQ(answer.code, 0) << answer.err;
    EXPECT_EQ(answer.out, c.expected + "\n");
    EXPECT_EQ(answer.err, kRecomputed);
    const ProgramRun calc = run(book, {"-cmd=calc_all"});
    EXPECT_EQ(calc.code, 0) << calc.err;
    EXPECT_EQ(calc.err, kRecomputed);
    const std::string exported = root.File("export.txt");
    const ProgramRun exportRun =
        run(book, {"-cmd=export", std::string("-cmd_table=") + c.table, "-cmd_p2=txt", "-cmd_p1=" + exported});
    EXPECT_EQ(exportRun.code, 0) << exportRun.err;
    const std::string text = ReadProgramFile(exported);
    EXPECT_NE(text.find("\t" + c.expected), std::string::npos) << text;
    EXPECT_EQ(text.find("12345.67"), std::string::npos) << text;
    EXPECT_EQ(text.find("47000.00"), std::string::npos) << text;

    const ProgramRun save = run(book, {"-cmd=file_save"});
    EXPECT_EQ(save.code, 0) << save.err;
    const ProgramRun again = run(book, cell);
    EXPECT_EQ(again.out, c.expected + "\n");
    EXPECT_EQ(again.err, "");
  }
}

}  // namespace
