// The guide is run: its chart, its example files and the command examples of
// docs/commands.md are read from the pages themselves (so that the pages
// cannot drift from what is tested), carried out with the built program on
// the command line, and the books they leave are checked: they balance, no
// row is in error, each account holds what the example's rows give.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../common/GuideText.h"
#include "../common/RecheckDifferences.h"
#include "../common/TempFolder.h"
#include "../doubleentry/test_doubleentry_support.h"
#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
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

// A code block of a markdown page (indented, or fenced by ```): its text,
// without the indent, and the reason the page gives when the tests do not
// run it (a line "<!-- not run by the tests: reason -->" before the block).
struct PageBlock {
  std::string text;
  int line = 0;  // of its first line, from 1
  std::string notRun;
};

constexpr char kNotRunMark[] = "<!-- not run by the tests: ";

std::vector<PageBlock> PageBlocks(const std::string& page) {
  std::vector<PageBlock> blocks;
  PageBlock block;
  std::string lastText;  // the last line before the block that is not blank
  bool previousBlank = true;
  bool fenced = false;
  auto close = [&] {
    if (!block.text.empty()) {
      if (lastText.rfind(kNotRunMark, 0) == 0 && lastText.size() > sizeof kNotRunMark + 3)
        block.notRun = lastText.substr(sizeof kNotRunMark - 1, lastText.size() - sizeof kNotRunMark - 3);
      blocks.push_back(block);
    }
    block = PageBlock();
  };
  int number = 0;
  for (const std::string& line : Lines(ReadProgramFile(page))) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      if (fenced) close();
      else block.line = number + 1;
      fenced = !fenced;
      previousBlank = false;
      continue;
    }
    if (fenced) {
      block.text += line + "\n";
      continue;
    }
    if (line.compare(0, 4, "    ") == 0 && (previousBlank || !block.text.empty())) {
      if (block.text.empty()) block.line = number;
      block.text += line.substr(4) + "\n";
    } else if (!line.empty() || block.text.empty()) {
      if (!block.text.empty()) {
        close();
        lastText.clear();
      }
      if (!line.empty()) lastText = line;
    }
    previousBlank = line.empty();
  }
  close();
  return blocks;
}

// The code blocks of a page that the tests run, each as its text.
std::vector<std::string> CodeBlocks(const std::string& page) {
  std::vector<std::string> blocks;
  for (const PageBlock& block : PageBlocks(page))
    if (block.notRun.empty()) blocks.push_back(block.text);
  return blocks;
}

// The pages of the README and docs/, the guide's among them.
std::vector<std::string> AllPages() {
  std::vector<std::string> pages = {std::string(QUILLO_DOCS_DIR) + "/../README.md"};
  for (const char* folder : {"", "guide"}) {
    std::vector<std::string> here;
    for (const auto& entry : std::filesystem::directory_iterator(Docs(folder)))
      if (entry.path().extension() == ".md") here.push_back(entry.path().string());
    std::sort(here.begin(), here.end());
    pages.insert(pages.end(), here.begin(), here.end());
  }
  return pages;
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

// The exchange rates of the foreign-currency paragraph, in a book made as
// File > New makes a double-entry book with foreign currencies, basic
// currency CHF: each block of rate rows, negative multipliers and all, comes
// in by the page's own command, and a transaction in the other currency
// books the base amount (and the direct rate) the page works out. The same
// in a book of an older version, which saved the minimum 0 with the
// Multiplier column (before the column took the other direction's sign).
TEST_F(GuideRecipes, TheExchangeRateExamplesBookWhatThePageWorksOut) {
  const std::string page = Docs("guide/first-book.md");
  std::vector<std::string> rateBlocks;
  for (const std::string& block : CodeBlocks(page))
    if (block.rfind("Currency\tCurrencyReference\t", 0) == 0) rateBlocks.push_back(block);
  ASSERT_EQ(rateBlocks.size(), 2u);
  // The command the paragraph gives, as written.
  const std::string text = ReadProgramFile(page);
  const size_t start = text.find("`quillo -cmd=import -cmd_file=books.ac2 -cmd_table=ExchangeRates");
  ASSERT_NE(start, std::string::npos);
  const std::string command = text.substr(start + 1, text.find('`', start + 1) - start - 1);
  // What the page says each block's rows make of an amount in currency:
  // the currency, the amount, the base amount, the rate and multiplier the
  // transaction gets.
  struct Example {
    const char* currency;
    const char* amount;
    const char* base;
    const char* rate;
    const char* multiplier;
  };
  const Example examples[] = {{"USD", "100.00", "97.23", "0.972300000000", "-1.000000000000"},
                              {"JPY", "10000.00", "50.00", "2.000000000000", "100.00"}};

  for (const bool older : {false, true})
  for (size_t i = 0; i < rateBlocks.size(); ++i) {
    const Example& example = examples[i];
    SCOPED_TRACE(rateBlocks[i]);
    SCOPED_TRACE(older ? "a book that saved the multiplier's minimum 0" : "a new book");
    const TempFolder here;
    const std::string book = here.File("books.ac2");
    {
      QulCartella* file = engine.Make(TipoCartella(100, 120, 100));
      ASSERT_NE(file, nullptr);
      ContDoppia& kind = dbltest::Kind(*file);
      ASSERT_TRUE(kind.GetBaseData().ConMultiDivisa);
      kind.GetBaseData().DivisaBase = CStringW(u"CHF");
      kind.GetAccounts()->GetRows().RemoveAll();
      kind.GetTransactions()->GetRows().RemoveAll();
      kind.GetExchangeRates()->GetRows().RemoveAll();
      // The column's definition as an older version saved it.
      if (older) {
        kind.GetExchangeRates()->GetViews().SetColumnAttribute(acc::rate::kMultiplier, Colonna::kAttrMinValue,
                                                                CStringW(u"0"));
      }
      // A CHF account and one in the other currency, totalled into one group.
      for (const auto& [account, currency] : {std::pair{"1000", "CHF"}, std::pair{"1030", example.currency}}) {
        Riga row;
        row.SetField(dbl::account::kAccount, CStringW::FromStdUtf8(account));
        row.SetField(dbl::account::kDescription, CStringW::FromStdUtf8(std::string("Account ") + currency));
        row.SetField(dbl::account::kBClass, CStringW(u"1"));
        row.SetField(dbl::account::kGr, CStringW(u"1"));
        row.SetField(dbl::account::kCurrency, CStringW::FromStdUtf8(currency));
        kind.GetAccounts()->GetRows().AppendRow(row, true);
      }
      Riga group;
      group.SetField(dbl::account::kGroup, CStringW(u"1"));
      group.SetField(dbl::account::kDescription, CStringW(u"Total"));
      kind.GetAccounts()->GetRows().AppendRow(group, true);
      kind.RebuildKeyIndexes(true);
      kind.RecheckAll();
      ASSERT_TRUE(file->SaveAs(CStringW::FromStdUtf8(book), false, false));
      engine.app.Manager().CloseDocument(file, false);
    }
    std::ofstream(here.File("rates.txt")) << rateBlocks[i];
    runner.workingFolder = here.Path();
    runner.extraEnvironment = {std::string("QUILLO=") + QUILLO_PROGRAM};
    const ProgramRun imported = runner.Run(
        {"/bin/bash", "-c", "quillo() { \"$QUILLO\" \"$@\" -log_file=rates.log; }\n" + command});
    EXPECT_EQ(imported.code, 0) << command << imported.err << ReadProgramFile(here.File("rates.log"));

    std::ofstream(here.File("in.txt")) << "Date\tDescription\tAccountDebit\tAccountCredit\tExchangeCurrency\t"
                                          "AmountCurrency\n2026-03-02\tMoney in\t1030\t1000\t"
                                       << example.currency << "\t" << example.amount << "\n";
    const ProgramRun booked = Quillo({"-cmd=import", "-cmd_file=" + book, "-cmd_table=Transactions",
                                      "-cmd_p1=in.txt", "-log_file=in.log", "-cmd_exit=1"});
    EXPECT_EQ(booked.code, 0) << booked.err << ReadProgramFile(here.File("in.log"));
    runner.workingFolder.clear();
    auto transaction = [&](const char* column) {
      const ProgramRun run = Quillo({"-cmd=get_cell", "-cmd_file=" + book, "-cmd_table=Transactions",
                                     "-cmd_row=1", std::string("-cmd_column=") + column, "-cmd_exit=1"});
      EXPECT_EQ(run.code, 0) << column << " " << run.err;
      return run.out;
    };
    EXPECT_EQ(transaction("Amount"), std::string(example.base) + "\n");
    // The rate and multiplier are kept with twelve decimals.
    if (example.rate != nullptr) EXPECT_EQ(transaction("ExchangeRate"), std::string(example.rate) + "\n");
    if (example.multiplier != nullptr)
      EXPECT_EQ(transaction("ExchangeMultiplier"), std::string(example.multiplier) + "\n");
    EXPECT_EQ(SavedBookFindings(book), std::vector<std::string>());
  }
}

// The blocks of the README and docs/ that the tests do not run, each as its
// page and first line; each page says so before the block, with the reason.
const std::set<std::pair<std::string, std::string>> kBlocksNotRun = {
    {"README.md", "scripts/run"},
    {"README.md", "scripts/test"},
    {"developing.md", "scripts/run"},
    {"developing.md", "scripts/test"},
    {"developing.md", "platform/sys → foundation → shell → document → report → reportparams → accounting"},
    {"commands.md",
     "quillo -cmd=export -cmd_file=books.ac2 -cmd_p2=pdf -cmd_p1=balance-2026.pdf -export_include=Obcdefghilnp "
     "-cmd_exit=1"},
};

// Every code block of every page is carried out as a reader would, in the
// order of the page, in a home folder of the page's own: a shell block by
// bash (a script that names its shell by that shell) with `quillo` the built
// program, in ~/books beside the sample book (on the chart's page, a new
// empty book and the example files), with the program's window running for
// the blocks that send it commands; it must end with 0 and say nothing on
// the standard error. A block of TAB-separated columns is a text to import:
// a receipts list is the example file the import tests read, any other goes
// into its table by the command `import`, which must take every row. The
// books left are checked: they recheck without a difference or a row in
// error. A block the tests cannot run says so on its page, and this test
// knows the list.
TEST_F(GuideRecipes, EveryBlockOfEveryPageRuns) {
  int run = 0;
  int notRun = 0;
  std::set<std::pair<std::string, std::string>> marked;
  for (const std::string& page : AllPages()) {
    const std::string name = std::filesystem::path(page).filename().string();
    const std::vector<PageBlock> blocks = PageBlocks(page);
    if (blocks.empty()) continue;
    // The page's home: ~/books holds the book the blocks name.
    TempFolder home;
    const std::string books = home.File("books");
    std::filesystem::create_directories(books);
    const std::string book = books + "/books.ac2";
    const bool chartPage = name == "first-book.md";
    if (chartPage) {
      NewEmptyBook(book);
    } else {
      ASSERT_EQ(MakeSampleBook(runner, book).code, 0);
      // The received books of the loop over ~/in, and a name with quotes.
      std::filesystem::create_directories(home.File("in"));
      for (const char* other : {"in/january.ac2", "in/february books.ac2", "books/the \"best\" books.ac2"})
        std::filesystem::copy_file(book, home.File(other));
      // A day's transactions, as the import examples name them.
      for (const char* rows : {"today.txt", "rows.txt"})
        std::filesystem::copy_file(Docs("guide/examples/transactions.txt"), books + "/" + rows);
    }
    for (const char* example : {"accounts.txt", "transactions.txt", "receipts.txt", "statement.sta"})
      std::filesystem::copy_file(Docs(std::string("guide/examples/") + example), books + "/" + example,
                                 std::filesystem::copy_options::overwrite_existing);
    // `quillo` on the PATH is the built program.
    std::filesystem::create_directories(home.File("bin"));
    std::ofstream(home.File("bin/quillo")) << "#!/bin/sh\nexec \"$QUILLO\" \"$@\"\n";
    std::filesystem::permissions(home.File("bin/quillo"), std::filesystem::perms::owner_all);
    runner.extraEnvironment = {"HOME=" + home.Path(), std::string("QUILLO=") + QUILLO_PROGRAM,
                               "PATH=" + home.File("bin") + ":/usr/bin:/bin"};
    runner.workingFolder = books;
    pid_t window = 0;

    for (const PageBlock& block : blocks) {
      const std::string first = block.text.substr(0, block.text.find('\n'));
      SCOPED_TRACE(name + ":" + std::to_string(block.line) + "\n" + block.text);
      if (!block.notRun.empty()) {
        marked.insert({name, first});
        ++notRun;
        continue;
      }
      ++run;
      if (first.find('\t') != std::string::npos) {
        // A text to import, its first line the header.
        if (first.find("ContraAccount") != std::string::npos) {
          EXPECT_EQ(block.text, ReadProgramFile(Docs("guide/examples/receipts.txt")));
          continue;
        }
        std::string target = book;
        std::string table = "Transactions";
        if (first.find("CurrencyReference") != std::string::npos) {
          // Rates: a book with foreign currencies, basic currency CHF.
          table = "ExchangeRates";
          target = books + "/rates.ac2";
          QulCartella* file = engine.Make(TipoCartella(100, 120, 100));
          ASSERT_NE(file, nullptr);
          dbltest::Kind(*file).GetBaseData().DivisaBase = CStringW(u"CHF");
          dbltest::Kind(*file).GetExchangeRates()->GetRows().RemoveAll();
          ASSERT_TRUE(file->SaveAs(CStringW::FromStdUtf8(target), false, false));
          engine.app.Manager().CloseDocument(file, false);
        } else if (first.find("AccountDebit") == std::string::npos) {
          ADD_FAILURE() << "a text to import into which table?";
          continue;
        }
        std::ofstream(books + "/block.txt") << block.text;
        const ProgramRun imported = Quillo({"-cmd=import", "-cmd_file=" + target, "-cmd_table=" + table,
                                            "-cmd_p1=block.txt", "-log_file=block.log", "-cmd_exit=1"});
        EXPECT_EQ(imported.code, 0) << imported.err << ReadProgramFile(books + "/block.log");
        continue;
      }
      if (block.text.find("--ipc") != std::string::npos) {
        // The window runs while the block does, as a user started it: with
        // no book of the block open, so that a block asking it about a book
        // opens that book itself. It is ready once it opens a book of the
        // test's own, outside the block's home.
        window = runner.Start({QUILLO_PROGRAM, "-platform", "offscreen"});
        ASSERT_GT(window, 0);
        const std::string probe = folder.File("ready.ac2");
        if (!std::filesystem::exists(probe)) std::filesystem::copy_file(book, probe);
        ProgramRun ready;
        for (int attempt = 0; attempt < 300 && ready.code != 0; ++attempt) {
          ready = Quillo({"--ipc-request", "DOC_OPEN;" + probe});
          if (ready.code != 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ASSERT_EQ(ready.code, 0) << ready.out << ready.err;
      }
      ProgramRun result;
      if (first.rfind("#!", 0) == 0) {
        std::ofstream(home.File("block.sh")) << block.text;
        std::filesystem::permissions(home.File("block.sh"), std::filesystem::perms::owner_all);
        result = runner.Run({home.File("block.sh")});
      } else {
        result = runner.Run({"/bin/bash", "-e", "-c", block.text});
      }
      ProgramRunner::Stop(window);
      window = 0;
      EXPECT_EQ(result.code, 0) << result.out << result.err;
      EXPECT_EQ(result.err, "") << result.out;
    }
    runner.workingFolder.clear();
    runner.extraEnvironment.clear();
    // Every book the blocks left rechecks clean.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path()))
      if (entry.path().extension() == ".ac2")
        EXPECT_EQ(SavedBookFindings(entry.path().string()), std::vector<std::string>()) << name << ": " << entry.path();
  }
  EXPECT_EQ(marked, kBlocksNotRun);
  // What CI prints of this run.
  std::cout << "Blocks of the README and docs/: " << run << " run, " << notRun << " marked not runnable\n";
}

// The place `import` puts its rows, as the reference's table for `cmd_p2`
// says: the table's every row is carried out on the sample book (40
// transactions) with the reference's own example text of one sale; where
// the row goes is read back, and the sale is booked each time (the cash
// account gains its amount), or, for a value the table says is refused,
// the command ends with 10 naming it and nothing is imported.
TEST_F(GuideRecipes, ImportsCmdP2PutsTheRowsWhereTheReferenceSays) {
  const std::vector<std::vector<std::string>> table =
      MarkdownTable(Docs("commands.md"), "| `cmd_p2` | Where the rows go |");
  ASSERT_EQ(table.size(), 5u);
  std::string example;
  for (const std::string& block : CodeBlocks(Docs("commands.md")))
    if (block.find("-cmd=import") != std::string::npos && block.rfind("printf ", 0) == 0) example = block;
  ASSERT_NE(example, "");
  // The example writes rows.txt and imports it; the text is taken from it.
  runner.workingFolder = folder.Path();
  ASSERT_EQ(runner.Run({"/bin/bash", "-c", example.substr(0, example.find('\n'))}).code, 0);
  runner.workingFolder.clear();
  const std::string rows = folder.File("rows.txt");
  const std::string sale = TabText(rows).at(0).at("Description");
  for (const auto& row : table) {
    ASSERT_EQ(row.size(), 2u);
    // The values the row names: each in backquotes, "none" for no value,
    // and one beyond the sample book's rows.
    std::vector<std::string> values;
    for (size_t at = row[0].find('`'); at != std::string::npos; at = row[0].find('`', row[0].find('`', at + 1) + 1))
      values.push_back(row[0].substr(at + 1, row[0].find('`', at + 1) - at - 1));
    if (row[0].rfind("none", 0) == 0) values.insert(values.begin(), "");
    if (row[0] == "a number beyond the last row") values.push_back("1000");
    ASSERT_FALSE(values.empty()) << row[0];
    for (const std::string& value : values) {
      SCOPED_TRACE(row[0] + " | " + row[1] + ": cmd_p2=" + value);
      const std::string book = folder.File("p2.ac2");
      std::filesystem::remove(book);
      ASSERT_EQ(MakeSampleBook(runner, book).code, 0);
      const std::string before = Cell(book, "Account=1000", "Balance");
      std::vector<std::string> arguments = {"-cmd=import", "-cmd_file=" + book, "-cmd_table=Transactions",
                                            "-cmd_p1=" + rows, "-cmd_exit=1"};
      if (!value.empty()) arguments.push_back("-cmd_p2=" + value);
      const ProgramRun imported = Quillo(arguments);
      auto line = [&](int number) {
        return Quillo({"-cmd=get_line", "-cmd_file=" + book, "-cmd_table=Transactions",
                       "-cmd_row=" + std::to_string(number), "-cmd_exit=1"})
            .out;
      };
      int place = 0;
      if (row[1] == "after the last row") place = 41;
      if (row[1] == "before the first row") place = 1;
      if (row[1] == "before row 2") place = 2;
      if (place == 0) {
        ASSERT_EQ(row[1].rfind("nowhere: refused with 10 (", 0), 0u);
        EXPECT_EQ(imported.code, 10);
        EXPECT_NE(imported.err.find("cmd_p2=" + value + " (a whole number from 0)"), std::string::npos)
            << imported.err;
        EXPECT_EQ(Cell(book, "Account=1000", "Balance"), before);
        EXPECT_EQ(line(41), "");
        continue;
      }
      EXPECT_EQ(imported.code, 0) << imported.err;
      EXPECT_NE(line(place).find(sale), std::string::npos) << line(place);
      const Decimal gained = Decimal::FromText(CStringW::FromStdUtf8(Cell(book, "Account=1000", "Balance"))) -
                             Decimal::FromText(CStringW::FromStdUtf8(before));
      EXPECT_EQ(gained.ToTextAscii(true), "1000.00");
    }
  }
}

// The command examples of docs/commands.md that run on the command line
// (those that reach a running program need one, the nightly script is
// another page's), run as written by a shell in a folder with the sample
// book and a day's transactions: each ends with 0, writes what it says, and
// leaves the book balanced. The balance sheet by groups alone is refused on
// the sample book, whose chart has no section marks, as the reference says:
// 17, nothing written. Before, it answered 0 and wrote a balance sheet whose
// liabilities and income were negative.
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
    if (block.find("-export_include=Obcdefghilnp") != std::string::npos) {
      EXPECT_EQ(result.code, 17) << block << result.err;
      EXPECT_EQ(result.err, "017: COMMAND ERROR:File not saved or written: " + folder.File("balance-2026.pdf") + "\n");
      EXPECT_FALSE(std::filesystem::exists(folder.File("balance-2026.pdf")));
    } else {
      EXPECT_EQ(result.code, 0) << block << result.err;
    }
    ++run;
  }
  EXPECT_GE(run, 5);
  EXPECT_NE(ReadProgramFile(folder.File("balances.txt")).find("Cash"), std::string::npos);
  EXPECT_EQ(ReadProgramFile(folder.File("archive-2026.pdf")).substr(0, 5), "%PDF-");
  EXPECT_EQ(SavedBookFindings(folder.File("books.ac2")), std::vector<std::string>());
}

}  // namespace
