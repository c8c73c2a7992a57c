// The guide is run: its chart, its example files and the command examples of
// docs/commands.md are read from the pages themselves (so that the pages
// cannot drift from what is tested), carried out with the built program on
// the command line, and the books they leave are checked: they balance, no
// row is in error, each account holds what the example's rows give.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../common/GuideText.h"
#include "../common/RecheckDifferences.h"
#include "../common/TempFolder.h"
#include "../doubleentry/test_doubleentry_support.h"
#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "program_runner.h"

namespace {

using guidetext::Lines;
using guidetext::Split;
using guidetext::Trim;

using namespace apptest;

std::string Docs(const std::string& name) { return std::string(QUILLO_DOCS_DIR) + "/" + name; }

// The cells of the markdown table whose header line is the one given, row
// by row (the header and the line under it left out).
std::vector<std::vector<std::string>> MarkdownTable(const std::string& page, const std::string& header) {
  std::vector<std::vector<std::string>> rows;
  bool inside = false;
  for (const std::string& line : Lines(ReadProgramFile(page))) {
    if (!inside) {
      inside = line == header;
      continue;
    }
    if (line.empty() || line[0] != '|') break;
    if (line.compare(0, 4, "|---") == 0) continue;
    std::vector<std::string> cells = Split(line.substr(1, line.size() - 2), '|');
    for (std::string& cell : cells) cell = Trim(cell);
    rows.push_back(cells);
  }
  return rows;
}

// The indented code blocks of a markdown page, each as its lines without the
// indent.
std::vector<std::string> CodeBlocks(const std::string& page) {
  std::vector<std::string> blocks;
  std::string block;
  bool previousBlank = true;
  for (const std::string& line : Lines(ReadProgramFile(page))) {
    if (line.compare(0, 4, "    ") == 0 && (previousBlank || !block.empty())) {
      block += line.substr(4) + "\n";
    } else if (!line.empty() || block.empty()) {
      if (!block.empty()) blocks.push_back(block);
      block.clear();
    }
    previousBlank = line.empty();
  }
  if (!block.empty()) blocks.push_back(block);
  return blocks;
}

// The rows of a TAB-separated text with a header line, each as {header: value}.
std::vector<std::map<std::string, std::string>> TabText(const std::string& path) {
  return guidetext::TabRows(ReadProgramFile(path));
}

const int kChartColumns[] = {dbl::account::kGroup, dbl::account::kAccount, dbl::account::kDescription,
                             dbl::account::kBClass, dbl::account::kGr};

// "group|account|description|bclass|gr" of each row of a book's Accounts table.
std::vector<std::string> ChartOfBook(ContDoppia& kind) {
  std::vector<std::string> out;
  for (const auto& row : kind.GetAccounts()->GetRows()) {
    std::string line;
    for (const int column : kChartColumns) {
      if (column != dbl::account::kGroup) line += '|';
      line += row->GetField(column).ToStdUtf8();
    }
    out.push_back(line);
  }
  return out;
}

class GuideRecipes : public ::testing::Test {
 protected:
  ProgramRun Quillo(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), QUILLO_PROGRAM);
    return runner.Run(arguments);
  }

  // A cell of a saved book as the program answers it, without its line end.
  std::string Cell(const std::string& book, const std::string& row, const std::string& column) {
    const ProgramRun run = Quillo({"-cmd=get_cell", "-cmd_file=" + book, "-cmd_table=Accounts", "-cmd_row=" + row,
                                   "-cmd_column=" + column, "-cmd_exit=1"});
    EXPECT_EQ(run.code, 0) << row << " " << run.err;
    return run.out.empty() ? run.out : run.out.substr(0, run.out.size() - 1);
  }

  // A new double-entry book as File > New makes it, without accounts or
  // transactions, saved under the name.
  void NewEmptyBook(const std::string& path) {
    QulCartella* file = engine.Make(TipoCartella(100, 100, 100));
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.GetAccounts()->GetRows().RemoveAll();
    kind.GetTransactions()->GetRows().RemoveAll();
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    ASSERT_TRUE(file->SaveAs(CStringW::FromStdUtf8(path), false, false));
    engine.app.Manager().CloseDocument(file, false);
  }

  // What a recheck of the saved book changes, and the messages it gives (a
  // row in error is named there).
  std::vector<std::string> SavedBookFindings(const std::string& path) {
    QulCartella* file = engine.Open(path);
    if (file == nullptr) return {"not opened"};
    engine.messages.Manager().Clear(true);
    std::vector<std::string> findings = RecheckDifferences(*file);
    for (size_t i = 0; i < engine.messages.Count(); ++i)
      findings.push_back("message: " + engine.messages.Text(i) + " " + engine.messages.Item(i));
    engine.app.Manager().CloseDocument(file, false);
    return findings;
  }

  ProgramRunner runner;
  TempFolder folder;
  dbltest::DoubleEntryFixture engine;
};

// The small chart of the guide, the example file of accounts and the sample
// book's chart are one chart, row for row; the sample book rechecks without
// a difference or a row in error, and its top group totals to nothing.
TEST_F(GuideRecipes, TheGuidesChartIsTheExampleFileAndTheSampleBook) {
  const std::vector<std::vector<std::string>> table =
      MarkdownTable(Docs("guide/first-book.md"), "| Group | Account | Description | BClass | Gr |");
  ASSERT_GT(table.size(), 10u);
  std::vector<std::string> guide;
  for (const auto& cells : table) {
    ASSERT_EQ(cells.size(), 5u);
    guide.push_back(cells[0] + "|" + cells[1] + "|" + cells[2] + "|" + cells[3] + "|" + cells[4]);
  }
  std::vector<std::string> example;
  for (auto& row : TabText(Docs("guide/examples/accounts.txt")))
    example.push_back(row["Group"] + "|" + row["Account"] + "|" + row["Description"] + "|" + row["BClass"] + "|" +
                      row["Gr"]);
  EXPECT_EQ(example, guide);

  const std::string book = folder.File("books.ac2");
  const ProgramRun made = runner.Run({QUILLO_SAMPLE_BOOKS, book});
  ASSERT_EQ(made.code, 0) << made.err;
  QulCartella* file = engine.Open(book);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ChartOfBook(dbltest::Kind(*file)), guide);
  engine.app.Manager().CloseDocument(file, false);
  EXPECT_EQ(SavedBookFindings(book), std::vector<std::string>());
  EXPECT_EQ(Cell(book, "Group=00", "Balance"), "");
  EXPECT_EQ(Cell(book, "Group=1", "Balance"), "22104.12");
}

// The first hour with the example files: a new book, the chart imported
// from examples/accounts.txt by the command the chart's page gives, then the
// transactions of examples/transactions.txt; every row comes in, the book
// balances, and each account holds its opening plus its rows as the files
// give them.
TEST_F(GuideRecipes, TheExampleFilesMakeABalancedBook) {
  const std::string book = folder.File("books.ac2");
  NewEmptyBook(book);
  std::filesystem::copy_file(Docs("guide/examples/accounts.txt"), folder.File("accounts.txt"));
  std::vector<std::string> commands;
  for (const std::string& block : CodeBlocks(Docs("guide/first-book.md")))
    if (block.find("quillo -cmd=") != std::string::npos) commands.push_back(block);
  ASSERT_EQ(commands.size(), 1u);
  runner.workingFolder = folder.Path();
  runner.extraEnvironment.push_back(std::string("QUILLO=") + QUILLO_PROGRAM);
  const ProgramRun chart = runner.Run({"/bin/bash", "-c", "quillo() { \"$QUILLO\" \"$@\"; }\nset -e\n" + commands[0]});
  EXPECT_EQ(chart.code, 0) << commands[0] << chart.err;
  runner.workingFolder.clear();
  const std::string log = folder.File("import.log");
  const ProgramRun imported =
      Quillo({"-cmd=import", "-cmd_file=" + book, "-cmd_table=Transactions",
              "-cmd_p1=" + Docs("guide/examples/transactions.txt"), "-log_file=" + log, "-cmd_exit=1"});
  EXPECT_EQ(imported.code, 0) << imported.err << ReadProgramFile(log);
  const ProgramRun checked = Quillo({"-cmd=calc_all", "-cmd_file=" + book, "-cmd_exit=1"});
  EXPECT_EQ(checked.code, 0) << checked.err;
  EXPECT_EQ(SavedBookFindings(book), std::vector<std::string>());

  // Each account's balance summed from the two files.
  std::map<std::string, Decimal> expected;
  for (auto& row : TabText(Docs("guide/examples/accounts.txt")))
    if (!row["Account"].empty()) expected[row["Account"]] = Decimal::FromText(CStringW::FromStdUtf8(row["Opening"]));
  for (auto& row : TabText(Docs("guide/examples/transactions.txt"))) {
    const Decimal amount = Decimal::FromText(CStringW::FromStdUtf8(row["Amount"]));
    ASSERT_TRUE(expected.count(row["AccountDebit"])) << row["AccountDebit"];
    ASSERT_TRUE(expected.count(row["AccountCredit"])) << row["AccountCredit"];
    expected[row["AccountDebit"]] = expected[row["AccountDebit"]] + amount;
    expected[row["AccountCredit"]] = expected[row["AccountCredit"]] - amount;
  }
  Decimal sum;
  for (const auto& [account, balance] : expected) {
    const std::string shown = Cell(book, "Account=" + account, "Balance");
    EXPECT_TRUE(Decimal::FromText(CStringW::FromStdUtf8(shown)) == balance)
        << account << ": " << shown << ", the files give " << balance.ToTextAscii(true);
    sum = sum + balance;
  }
  EXPECT_TRUE(sum.IsZero());
  EXPECT_EQ(Cell(book, "Account=1020", "Balance"), "4550.00");
  EXPECT_EQ(Cell(book, "Group=00", "Balance"), "");
}

// The command examples of docs/commands.md that run on the command line
// (those that reach a running program need one, the nightly script is
// another page's), run as written by a shell in a folder with the sample
// book and a day's transactions: each ends with 0, writes what it says, and
// leaves the book balanced.
TEST_F(GuideRecipes, TheCommandExamplesRunAsWritten) {
  runner.workingFolder = folder.Path();
  const ProgramRun made = runner.Run({QUILLO_SAMPLE_BOOKS, folder.File("books.ac2")});
  ASSERT_EQ(made.code, 0) << made.err;
  std::filesystem::copy_file(Docs("guide/examples/transactions.txt"), folder.File("today.txt"));
  runner.extraEnvironment.push_back(std::string("QUILLO=") + QUILLO_PROGRAM);
  int run = 0;
  for (const std::string& block : CodeBlocks(Docs("commands.md"))) {
    if (block.find("quillo -cmd=") == std::string::npos) continue;
    if (block.find("--ipc") != std::string::npos || block.find("#!/bin/sh") != std::string::npos) continue;
    // The block's first line is the example itself; the shell gets it as
    // written, with "quillo" the built program.
    const std::string script = "quillo() { \"$QUILLO\" \"$@\"; }\nset -e\n" + block;
    const ProgramRun result = runner.Run({"/bin/bash", "-c", script});
    EXPECT_EQ(result.code, 0) << block << result.err;
    ++run;
  }
  EXPECT_GE(run, 5);
  EXPECT_NE(ReadProgramFile(folder.File("balances.txt")).find("Cash"), std::string::npos);
  EXPECT_EQ(ReadProgramFile(folder.File("archive-2026.pdf")).substr(0, 5), "%PDF-");
  // The balance sheet by groups alone: its sections and figures, one page.
  const ProgramRun pdf = runner.Run({"/usr/bin/pdftotext", "-layout", folder.File("balance-2026.pdf"), "-"});
  EXPECT_EQ(pdf.code, 0) << pdf.err;
  // One blank between a label and its amount, as the columns are laid out.
  std::string shownText;
  for (const char c : pdf.out)
    if (c != ' ' || shownText.empty() || shownText.back() != ' ') shownText += c;
  ProgramRun text = pdf;
  text.out = shownText;
  // The totals of the statement are the book's group totals (after the
  // examples' imports).
  runner.workingFolder.clear();
  const std::string book = folder.File("books.ac2");
  const std::string assets = Cell(book, "Group=1", "Balance");
  const std::string liabilities = Cell(book, "Group=2", "Balance");
  const std::string expenses = Cell(book, "Group=4", "Balance");
  ASSERT_NE(assets, "");
  for (const std::string& shown : {std::string("Balance sheet"), std::string("Assets"), "Total assets " + assets,
                                   std::string("Liabilities"), "Total liabilities " + liabilities,
                                   std::string("Profit and loss statement"), std::string("Income"),
                                   std::string("Expenses"), "Total expenses " + expenses}) {
    EXPECT_NE(text.out.find(shown), std::string::npos) << shown << " in:\n" << text.out;
  }
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\f'), 1) << text.out;
  // As drawn: the page rendered holds the statement's ink (text and rules),
  // not only a text layer.
  const ProgramRun rendered = runner.Run({"/usr/bin/pdftoppm", "-gray", "-r", "40", "-singlefile",
                                          folder.File("balance-2026.pdf"), folder.File("balance")});
  EXPECT_EQ(rendered.code, 0) << rendered.err;
  const std::string image = ReadProgramFile(folder.File("balance.pgm"));
  ASSERT_EQ(image.substr(0, 2), "P5");
  // The header: "P5", width, height, maximum, each after white space.
  std::istringstream header(image);
  std::string magic;
  int width = 0;
  int height = 0;
  int maximum = 0;
  header >> magic >> width >> height >> maximum;
  const size_t start = static_cast<size_t>(header.tellg()) + 1;
  ASSERT_EQ(image.size(), start + static_cast<size_t>(width) * static_cast<size_t>(height));
  const size_t ink = static_cast<size_t>(
      std::count_if(image.begin() + static_cast<std::ptrdiff_t>(start), image.end(),
                    [](char pixel) { return static_cast<unsigned char>(pixel) < 160; }));
  EXPECT_GT(ink, static_cast<size_t>(width) * static_cast<size_t>(height) / 200) << "pixels with ink: " << ink;
  EXPECT_EQ(SavedBookFindings(folder.File("books.ac2")), std::vector<std::string>());
}

}  // namespace
