// Books shaped like the ones users keep, run through the built program as a
// script runs it: hundreds to a thousand accounts in nested groups, several
// years, VAT, foreign currencies, cost centres and segments, cash books and
// income/expense files, thousands of transactions, and a file of another
// writer that holds no kept figures. The three books of the shared folder
// are copied to a folder of the test's own (where that folder is absent, the
// books of their shapes that the sample-book maker wrote in the build folder
// are: ShapedBook); the others are made here, once
// per test program run, by the program's own import from generated rows.
// On each book every command that reads a book runs, every table is
// exported in every format and the whole-book archive with every part in
// every format: each run's answer code, the book's bytes unchanged after it,
// nothing left beside the output, and the output read back by its reader
// (pdfinfo, pdftotext and pdftoppm for PDF, an XML reader for XML, HTML and
// the spreadsheet).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../common/SharedBooks.h"
#include "../common/TempFolder.h"
#include "../report/test_pdf_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"
#include "program_runner.h"

namespace {

using namespace apptest;

// With QUILLO_CORPUS_TIMES set, what a run of the program or of a reader
// cost (the wall time, and the processor time of the processes it waited
// for and of the test itself) is written to the standard error, a line a
// run: "corpus-time<TAB>what<TAB>wall s<TAB>children's s<TAB>own s".
class Spent {
 public:
  explicit Spent(std::string what) : m_what(std::move(what)) {
    if (On()) {
      m_wall = std::chrono::steady_clock::now();
      m_children = Seconds(RUSAGE_CHILDREN);
      m_own = Seconds(RUSAGE_SELF);
    }
  }
  ~Spent() {
    if (!On()) return;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count();
    std::fprintf(stderr, "corpus-time\t%s\t%.2f\t%.2f\t%.2f\n", m_what.c_str(), wall,
                 Seconds(RUSAGE_CHILDREN) - m_children, Seconds(RUSAGE_SELF) - m_own);
  }
  Spent(const Spent&) = delete;
  Spent& operator=(const Spent&) = delete;

 private:
  static bool On() { return std::getenv("QUILLO_CORPUS_TIMES") != nullptr; }
  static double Seconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
  std::string m_what;
  std::chrono::steady_clock::time_point m_wall;
  double m_children = 0;
  double m_own = 0;
};

// --- The books ---


void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A seeded generator (the same books on every run and machine).
class Rows {
 public:
  explicit Rows(unsigned seed) : m_state(seed) {}
  unsigned Next() {
    m_state = m_state * 1103515245u + 12345u;
    return (m_state >> 8) & 0xFFFFFF;
  }
  int Pick(int count) { return static_cast<int>(Next() % static_cast<unsigned>(count)); }
  // An amount of 1.00 to 9999.99.
  std::string Amount() {
    const int cents = 100 + Pick(999900);
    return std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1);
  }
  // A date of 2026 (the 1st to the 28th of a month).
  std::string Date() {
    const int month = 1 + Pick(12);
    const int day = 1 + Pick(28);
    return "2026-" + std::to_string(100 + month).substr(1) + "-" + std::to_string(100 + day).substr(1);
  }

 private:
  unsigned m_state;
};

// A new empty book of the kind, the year 2026, saved under the name, made by
// the program's own code for a new file (as File > New makes one).
bool NewBook(const TipoCartella& type, const std::string& path, const char* basicCurrency) {
  InstallDoubleEntryKind();
  InstallCashBookKind();
  GetMsgMgr()->SetBeeper([] {});
  GetMsgMgr()->showDialog = false;
  DatiNuovaCartella params(type);
  params.language = 9;
  params.decimals = 2;
  params.rounding = 2;
  params.withCostCenters = true;
  std::unique_ptr<QulCartella> file = CreateDocumentForType(params, false);
  if (file == nullptr || !file->InitNewFile()) return false;
  auto* book = dynamic_cast<ContBase*>(file->GetAction());
  if (book == nullptr) return false;
  book->GetBaseData().DataInizio = CStringW::FromStdUtf8("20260101");
  book->GetBaseData().DataFine = CStringW::FromStdUtf8("20261231");
  book->GetBaseData().DivisaBase = CStringW::FromStdUtf8(basicCurrency);
  book->GetBaseData().csAddressCompany = CStringW::FromStdUtf8("Corpus Trading Ltd");
  // Segments after a colon ("4000:S1"), cost centres with a minus turning
  // their sign.
  book->GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
  // A cash book keeps its one cash account, with an opening: its accounts
  // are not changed by a command.
  const bool cashBook = type.group == 130;
  for (BDTabDati* table : {cashBook ? nullptr : book->GetAccounts(), book->GetCategories(), book->GetTransactions(),
                           book->GetVatCodes(), book->GetExchangeRates()}) {
    if (table != nullptr) table->GetRows().RemoveAll();
  }
  if (cashBook) {
    for (const auto& row : book->GetAccounts()->GetRows()) {
      if (row->GetField(acc::account::kAccount).HasText())
        row->SetField(acc::account::kOpening, CStringW::FromStdUtf8("2500.00"));
    }
  }
  book->RebuildKeyIndexes(true);
  book->RecheckAll();
  return file->SaveAs(CStringW::FromStdUtf8(path), false, false);
}

// Imports the text (a header line of XML names, fields separated by TABs)
// into the table with the program's import command; the log on failure.
std::string Import(ProgramRunner& runner, const std::string& book, const std::string& table, const std::string& text) {
  const std::string folder = std::filesystem::path(book).parent_path();
  const std::string rows = folder + "/import-" + table + ".txt";
  const std::string log = folder + "/import-" + table + ".log";
  WriteFile(rows, text);
  const Spent spent("import " + table);
  const ProgramRun run = runner.Run({QUILLO_PROGRAM, "-cmd=import", "-cmd_file=" + book, "-cmd_table=" + table,
                                     "-cmd_p1=" + rows, "-log_file=" + log, "-cmd_exit=1"},
                                    std::chrono::seconds(900));
  std::filesystem::remove(rows);
  if (run.code == 0) {
    std::filesystem::remove(log);
    return std::string();
  }
  return table + ": exit " + std::to_string(run.code) + " " + run.err + ReadProgramFile(log) + run.sanitizerLines;
}

// The lines of a text joined with LF.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A double-entry book with VAT and foreign currencies (CHF, with accounts in
// EUR and USD), cost centres (Cc1 and Cc2) and segments, 330 accounts in
// three levels of groups, and `count` transactions of 2026: some with a VAT
// code, some in a foreign currency, some with cost centres, some on a
// segment, some of them over several rows.
std::string MakeVatCurrencyBook(ProgramRunner& runner, const std::string& path, int count) {
  if (!NewBook(TipoCartella(100, 130, 100), path, "CHF")) return "no new book";
  Rows dice(1351);
  std::vector<std::string> chart = {"Section\tGroup\tAccount\tDescription\tBClass\tGr\tCurrency\tOpeningCurrency"};
  std::vector<std::string> assets, liabilities, income, expenses;
  long openingCents = 0;  // of the assets; the capital account takes the other side
  // Sections and groups: 1 assets, 2 liabilities, 3 income, 4 expenses;
  // each with 6 groups of 2nd level, each with 2 groups of 3rd level.
  struct Side {
    const char* section;
    const char* title;
    const char* bClass;
    const char* total;  // the group the side's total goes to
    std::vector<std::string>* accounts;
  };
  const Side sides[] = {{"1", "Assets", "1", "01", &assets},
                        {"2", "Liabilities", "2", "01", &liabilities},
                        {"3", "Income", "4", "02", &income},
                        {"4", "Expenses", "3", "02", &expenses}};
  int accountNumber = 0;
  for (const Side& side : sides) {
    chart.push_back(std::string(side.section) + "\t\t\t" + side.title + "\t\t\t\t");
    for (int second = 1; second <= 6; ++second) {
      const std::string group2 = std::string(side.section) + std::to_string(second);
      for (int third = 1; third <= 2; ++third) {
        const std::string group3 = group2 + std::to_string(third);
        for (int n = 0; n < 7; ++n) {
          const std::string code = group3 + std::to_string(n) + "0";
          ++accountNumber;
          std::string currency = "CHF";
          if (side.bClass[0] <= '2' && n == 5) currency = "EUR";
          if (side.bClass[0] <= '2' && n == 6) currency = "USD";
          std::string opening;
          if (side.bClass[0] == '1' && currency == "CHF") opening = std::to_string(1000 + accountNumber) + ".00";
          chart.push_back("\t\t" + code + "\t" + side.title + " account " + code + "\t" + side.bClass + "\t" + group3 +
                          "\t" + currency + "\t" + opening);
          if (!opening.empty()) openingCents += (1000L + accountNumber) * 100;
          side.accounts->push_back(code);
        }
        chart.push_back("\t" + group3 + "\t\tGroup " + group3 + "\t\t" + group2 + "\t\t");
      }
      chart.push_back("\t" + group2 + "\t\tGroup " + group2 + "\t\t" + side.section + "0\t\t");
    }
    chart.push_back(std::string("\t") + side.section + "0\t\tTotal " + side.title + "\t\t" + side.total + "\t\t");
  }
  chart.push_back("\t\t2999\tOwn capital\t2\t2110\tCHF\t-" + std::to_string(openingCents / 100) + ".00");
  chart.push_back("\t\t2200\tVAT due\t2\t2110\tCHF\t");
  chart.push_back("\t01\t\tProfit or loss of the balance sheet\t\t00\t\t");
  chart.push_back("\t02\t\tProfit or loss of the profit and loss statement\t\t00\t\t");
  chart.push_back("\t00\t\tDifference (zero when the book balances)\t\t\t\t");
  // Cost centres and segments.
  chart.push_back("\t\t\tCost centres\t\t\t\t");
  std::vector<std::string> costCentres1, costCentres2, segments;
  for (int n = 1; n <= 12; ++n) {
    const std::string code = "P" + std::to_string(100 + n).substr(1);
    costCentres1.push_back(code);
    chart.push_back("\t\t." + code + "\tProject " + code + "\t\tCC1\tCHF\t");
  }
  chart.push_back("\tCC1\t\tTotal projects\t\t\t\t");
  for (int n = 1; n <= 6; ++n) {
    const std::string code = "R" + std::to_string(100 + n).substr(1);
    costCentres2.push_back(code);
    chart.push_back("\t\t," + code + "\tRegion " + code + "\t\tCC2\tCHF\t");
  }
  chart.push_back("\tCC2\t\tTotal regions\t\t\t\t");
  chart.push_back("\t\t\tSegments\t\t\t\t");
  for (int n = 1; n <= 4; ++n) {
    const std::string code = "S" + std::to_string(n);
    segments.push_back(code);
    chart.push_back("\t\t:" + code + "\tBranch " + code + "\t\t\t\t");
  }
  std::string error = Import(runner, path, "Accounts", Joined(chart));
  if (!error.empty()) return error;

  error = Import(runner, path, "ExchangeRates",
                 "Currency\tRate\tRateOpening\tDecimalPoints\n"
                 "EUR\t0.95\t0.94\t2\nUSD\t0.88\t0.90\t2\n");
  if (!error.empty()) return error;
  error = Import(runner, path, "VatCodes",
                 "Group\tVatCode\tDescription\tGr\tIsDue\tVatRate\tVatAccount\n"
                 "\tV81\tSales 8.1%\t1\t1\t8.1\t2200\n\tV26\tSales 2.6%\t1\t1\t2.6\t2200\n"
                 "\tM81\tPurchases 8.1%\t2\t\t8.1\t2200\n\tI81\tInvestments 8.1%\t2\t\t8.1\t2200\n");
  if (!error.empty()) return error;

  std::vector<std::string> rows = {
      "Date\tDoc\tDescription\tAccountDebit\tAccountCredit\tAmount\tVatCode\tExchangeCurrency\tAmountCurrency\tCc1\tCc2"};
  const auto chfAccount = [&](const std::vector<std::string>& list) {
    for (;;) {
      const std::string& code = list[dice.Pick(static_cast<int>(list.size()))];
      if (code.back() == '0' && code[code.size() - 2] != '5' && code[code.size() - 2] != '6') return code;
    }
  };
  for (int i = 0; i < count; ++i) {
    const std::string date = dice.Date();
    const std::string doc = std::to_string(1000 + i);
    const std::string amount = dice.Amount();
    const int kind = dice.Pick(10);
    std::string debit, credit, vat, currency = "CHF", cc1, cc2;
    std::string base = amount;
    if (kind < 3) {  // a sale with VAT, on a project and region
      debit = chfAccount(assets);
      credit = chfAccount(income);
      vat = dice.Pick(2) == 0 ? "V81" : "V26";
      cc1 = costCentres1[dice.Pick(12)];
      cc2 = costCentres2[dice.Pick(6)];
    } else if (kind < 5) {  // a purchase with VAT, on a segment
      debit = chfAccount(expenses) + ":" + segments[dice.Pick(4)];
      credit = chfAccount(liabilities);
      vat = dice.Pick(3) == 0 ? "I81" : "M81";
      cc1 = costCentres1[dice.Pick(12)];
    } else if (kind < 7) {  // between an asset and a liability in a foreign currency
      currency = dice.Pick(2) == 0 ? "EUR" : "USD";
      const std::string ending = currency == "EUR" ? "50" : "60";
      const std::string& asset = assets[dice.Pick(static_cast<int>(assets.size()))];
      const std::string& liability = liabilities[dice.Pick(static_cast<int>(liabilities.size()))];
      debit = asset.substr(0, asset.size() - 2) + ending;
      credit = liability.substr(0, liability.size() - 2) + ending;
      if (dice.Pick(2) == 0) std::swap(debit, credit);
      base.clear();  // computed by the import at the book's rate
    } else {  // an expense on a project, sometimes over several rows
      debit = chfAccount(expenses);
      credit = chfAccount(assets);
      cc1 = costCentres1[dice.Pick(12)];
      if (dice.Pick(4) == 0) cc1 = "-" + cc1;  // the sign turned
      if (dice.Pick(5) == 0) {
        // One credit, two debits.
        rows.push_back(date + "\t" + doc + "\tSplit expense " + doc + "\t\t" + credit + "\t" + amount + "\t\tCHF\t" +
                       amount + "\t\t");
        const int cents = std::stoi(amount.substr(0, amount.find('.'))) * 100 + std::stoi(amount.substr(amount.find('.') + 1));
        const int first = cents / 3;
        const auto text = [](int c) { return std::to_string(c / 100) + "." + std::to_string(100 + c % 100).substr(1); };
        rows.push_back(date + "\t" + doc + "\tSplit part 1\t" + debit + "\t\t" + text(first) + "\t\tCHF\t" +
                       text(first) + "\t" + cc1 + "\t");
        rows.push_back(date + "\t" + doc + "\tSplit part 2\t" + chfAccount(expenses) + "\t\t" + text(cents - first) +
                       "\t\tCHF\t" + text(cents - first) + "\t\t");
        continue;
      }
    }
    rows.push_back(date + "\t" + doc + "\tTransaction " + doc + "\t" + debit + "\t" + credit + "\t" + base + "\t" + vat +
                   "\t" + currency + "\t" + amount + "\t" + cc1 + "\t" + cc2);
  }
  return Import(runner, path, "Transactions", Joined(rows));
}

// An income and expense file (accounts: bank and cash; 120 categories in
// groups) or a cash book (its one cash account), with cost centres, and
// `count` rows of income or expenses.
std::string MakeCashBook(ProgramRunner& runner, const std::string& path, bool incomeExpense, int count) {
  if (!NewBook(TipoCartella(incomeExpense ? 110 : 130, 100, 100), path, "EUR")) return "no new book";
  Rows dice(incomeExpense ? 1101 : 1301);
  std::vector<std::string> accounts;
  if (incomeExpense) {
    std::string error = Import(runner, path, "Accounts",
                               "Group\tAccount\tDescription\tGr\tOpening\n"
                               "\t1000\tBank\t1\t12500.00\n\t1010\tCash\t1\t800.00\n\t1020\tSavings\t1\t\n"
                               "\t.P1\tProject one\tCC1\t\n\t.P2\tProject two\tCC1\t\n"
                               "1\t\tLiquid assets\t\t\nCC1\t\tProjects\t\t\n");
    if (!error.empty()) return error;
    accounts = {"1000", "1010", "1020"};
  }
  std::vector<std::string> categories = {"Section\tGroup\tCategory\tDescription\tGr"};
  std::vector<std::string> income, expenses;
  for (int side = 0; side < 2; ++side) {
    const std::string section = side == 0 ? "3" : "4";
    categories.push_back(section + "\t\t\t" + (side == 0 ? "Income" : "Expenses") + "\t");
    for (int group = 1; group <= 6; ++group) {
      const std::string groupCode = section + std::to_string(group);
      for (int n = 0; n < 10; ++n) {
        const std::string code = groupCode + std::to_string(n) + "0";
        categories.push_back("\t\t" + code + "\tCategory " + code + "\t" + groupCode);
        (side == 0 ? income : expenses).push_back(code);
      }
      categories.push_back("\t" + groupCode + "\t\tGroup " + groupCode + "\t" + section);
    }
    categories.push_back("\t" + section + "\t\tTotal " + (side == 0 ? "income" : "expenses") + "\t00");
  }
  categories.push_back("\t00\t\tResult\t");
  std::string error = Import(runner, path, "Categories", Joined(categories));
  if (!error.empty()) return error;
  std::vector<std::string> rows = {std::string("Date\tDoc\tDescription\tIncome\tExpenses\t") +
                                   (incomeExpense ? "Account\t" : "") + "Category\tCc1"};
  for (int i = 0; i < count; ++i) {
    const bool in = dice.Pick(3) == 0;
    const std::string category = in ? income[dice.Pick(60)] : expenses[dice.Pick(60)];
    std::string row = dice.Date() + "\t" + std::to_string(500 + i) + "\tMovement " + std::to_string(i) + "\t" +
                      (in ? dice.Amount() + "\t" : "\t" + dice.Amount()) + "\t";
    if (incomeExpense) row += accounts[dice.Pick(3)] + "\t";
    row += category + "\t" + (incomeExpense && dice.Pick(4) == 0 ? (dice.Pick(2) == 0 ? "P1" : "P2") : "");
    rows.push_back(row);
  }
  return Import(runner, path, "Transactions", Joined(rows));
}

struct CorpusBook {
  const char* name;
  const char* shared;  // the shared book's file, or null for a made one
  std::function<std::string(ProgramRunner&, const std::string&)> make;
  // A double-entry chart whose balance sheets by groups have errors (no
  // section marks, a group total in another section): they are not made.
  bool balanceSheetErrors = false;
};

// A book is named in the test's messages by its name.
void PrintTo(const CorpusBook& book, std::ostream* out) { *out << book.name; }

const CorpusBook kBooks[] = {
    {"chart250years3", "chart-250-accounts-3-years.ac2", nullptr, true},
    {"chart1200", "chart-1200-accounts.ac2", nullptr, true},
    {"otherWriterNoKeptFigures", "other-writer-no-kept-figures.ac2", nullptr, true},
    {"vatCurrenciesCostCentresSegments", nullptr,
     [](ProgramRunner& runner, const std::string& path) { return MakeVatCurrencyBook(runner, path, 10000); }, true},
    {"incomeExpense", nullptr,
     [](ProgramRunner& runner, const std::string& path) { return MakeCashBook(runner, path, true, 4000); }},
    {"cashBook", nullptr,
     [](ProgramRunner& runner, const std::string& path) { return MakeCashBook(runner, path, false, 4000); }},
};

// The books of this run, each copied or made the first time a test asks for
// it: the folder lives as long as the test program.
class Corpus {
 public:
  // The book's path, or an empty one with the reason in `error`.
  std::string Book(const CorpusBook& book, std::string& error) {
    const auto known = m_made.find(book.name);
    if (known != m_made.end()) {
      error = known->second.second;
      return known->second.first;
    }
    const std::string path = m_folder.File(std::string(book.name) + ".ac2");
    if (book.shared != nullptr) {
      const std::string source = ShapedBook(book.shared);
      std::error_code failed;
      std::filesystem::copy_file(source, path, failed);
      if (!failed) {
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     failed);
      }
      if (failed) error = "the shared book " + source + " was not copied: " + failed.message();
    } else {
      ProgramRunner runner;
      const Spent spent(std::string("make ") + book.name);
      error = book.make(runner, path);
    }
    m_made[book.name] = {error.empty() ? path : std::string(), error};
    return error.empty() ? path : std::string();
  }

 private:
  TempFolder m_folder;
  std::map<std::string, std::pair<std::string, std::string>> m_made;
};

Corpus& TheCorpus() {
  static Corpus corpus;
  return corpus;
}

// --- The readers ---

// Runs a reader; its exit code and standard output.
int Read(const std::vector<std::string>& arguments, std::string& output) {
  const Spent spent("read " + arguments.front() + " " + std::filesystem::path(arguments.back()).filename().string());
  return pdftest::RunTool(arguments, output);
}

// Python's XML reader (expat) over the file, in one pass that keeps no
// tree (an archive of a large book is tens of megabytes): the root's tag,
// the count of elements of each tag (namespaces dropped) as "tag count"
// lines, for a workbook the count of rows of each worksheet ("sheet rows
// name"), and for the archive's XML the rows of each table ("table rows
// id": the Row elements of the RowList of a Table with an ID).
constexpr char kXmlReader[] =
    "import sys, collections, xml.parsers.expat\n"
    "ss = 'urn:schemas-microsoft-com:office:spreadsheet '\n"
    "tags = collections.Counter()\n"
    "stack, first, sheets, tables = [], [], [], []\n"
    "def start(name, attrs):\n"
    "  tag = name.rpartition(' ')[2]\n"
    "  tags[tag] += 1\n"
    "  if not stack: first.append(tag)\n"
    "  if tag == 'Row':\n"
    "    if sheets and sheets[-1][2] and name.startswith(ss): sheets[-1][0] += 1\n"
    "    if len(stack) > 1 and stack[-1] == 'RowList' and tables and tables[-1][2] == len(stack) - 2:\n"
    "      tables[-1][0] += 1\n"
    "  elif tag == 'Worksheet': sheets.append([0, attrs.get(ss + 'Name'), True])\n"
    "  elif tag == 'Table' and 'ID' in attrs: tables.append([0, attrs['ID'], len(stack)])\n"
    "  stack.append(tag)\n"
    "def end(name):\n"
    "  tag = stack.pop()\n"
    "  if tag == 'Worksheet': sheets[-1][2] = False\n"
    "  elif tag == 'Table' and tables and tables[-1][2] == len(stack): tables[-1][2] = -1\n"
    "reader = xml.parsers.expat.ParserCreate(namespace_separator=' ')\n"
    "reader.StartElementHandler = start\n"
    "reader.EndElementHandler = end\n"
    "with open(sys.argv[1], 'rb') as f: reader.ParseFile(f)\n"
    "print('root', first[0])\n"
    "for tag, n in sorted(tags.items()): print('tag', tag, n)\n"
    "for n, name, _ in sheets: print('sheet', n, name)\n"
    "for n, name, _ in tables: print('table', n, name)\n";

struct XmlReading {
  bool parsed = false;
  std::string root;
  std::map<std::string, long> tags;
  std::map<std::string, long> sheets;  // rows of each worksheet
  std::map<std::string, long> tables;  // rows of each table of the archive's XML
  std::string output;
};

// The Python interpreter itself, as the "python3" of the PATH names it,
// asked once: a version manager's stand-in for it (pyenv's shim, a shell
// script) costs more than a second of processor time at every start.
const std::string& Python() {
  static const std::string interpreter = [] {
    std::string output;
    if (Read({"python3", "-c", "import sys; print(sys.executable)"}, output) == 0) {
      while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
      if (!output.empty() && ::access(output.c_str(), X_OK) == 0) return output;
    }
    return std::string("python3");
  }();
  return interpreter;
}

XmlReading ReadXml(const std::string& path) {
  XmlReading reading;
  reading.parsed = Read({Python(), "-c", kXmlReader, path}, reading.output) == 0;
  std::istringstream lines(reading.output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind, name;
    long count = 0;
    words >> kind;
    if (kind == "root") {
      words >> reading.root;
    } else if (kind == "tag") {
      words >> name >> count;
      reading.tags[name] = count;
    } else if (kind == "sheet" || kind == "table") {
      words >> count;
      std::getline(words, name);
      (kind == "sheet" ? reading.sheets : reading.tables)[name.empty() ? name : name.substr(1)] = count;
    }
  }
  return reading;
}

struct PdfReading {
  int pages = -1;        // pdfinfo's count
  std::string text;      // pdftotext's
  int inkedPages = 0;    // of the pages drawn, those with ink
  int drawnPages = 0;
};

// The PDF read by poppler: its pages counted, its text, and its first and
// last pages drawn (grey, 20 dots per inch) with the dark pixels counted.
PdfReading ReadPdf(const std::string& path, const std::string& folder) {
  PdfReading reading;
  reading.pages = pdftest::PdfPageCount(path);
  Read({"pdftotext", "-layout", path, "-"}, reading.text);
  if (reading.pages <= 0) return reading;
  for (const int page : std::set<int>{1, reading.pages}) {
    const std::string prefix = folder + "/drawn";
    std::string ignored;
    Read({"pdftoppm", "-gray", "-r", "20", "-f", std::to_string(page), "-l", std::to_string(page), "-singlefile", path,
          prefix},
         ignored);
    const std::string picture = ReadProgramFile(prefix + ".pgm");
    std::filesystem::remove(prefix + ".pgm");
    ++reading.drawnPages;
    // A binary PGM: "P5\n<w> <h>\n255\n" and a byte a pixel.
    std::istringstream head(picture);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    head >> magic >> width >> height >> depth;
    if (magic != "P5" || width <= 0 || height <= 0) continue;
    const size_t start = picture.size() - static_cast<size_t>(width) * static_cast<size_t>(height);
    long dark = 0;
    for (size_t at = start; at < picture.size(); ++at) dark += static_cast<unsigned char>(picture[at]) < 128;
    if (dark > 0) ++reading.inkedPages;
  }
  return reading;
}

// --- The runs ---

class BooksCorpus : public ::testing::TestWithParam<CorpusBook> {
 protected:
  void SetUp() override {
    std::string error;
    book = TheCorpus().Book(GetParam(), error);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    whole = std::make_unique<Spent>(std::string("test ") + test->name());
    ASSERT_TRUE(error.empty()) << error;
    bytes = ReadProgramFile(book);
    ASSERT_FALSE(bytes.empty());
    std::filesystem::create_directories(out.File("o"));
    runner.workingFolder = out.File("o");
  }

  // Runs the program with the arguments on the book, with a log; checks
  // that the book's bytes are unchanged and nothing else than `output` is
  // left in the output folder.
  ProgramRun Quillo(std::vector<std::string> arguments, const std::string& output = std::string()) {
    arguments.insert(arguments.begin(), QUILLO_PROGRAM);
    arguments.push_back("-cmd_file=" + book);
    arguments.push_back("-log_file=" + out.File("log.txt"));
    arguments.push_back("-cmd_exit=1");
    std::string described;
    for (size_t i = 1; i < arguments.size() - 3; ++i) described += arguments[i] + " ";
    ProgramRun run;
    {
      const Spent spent("quillo " + described);
      run = runner.Run(arguments, std::chrono::seconds(1200));
    }
    EXPECT_FALSE(run.timedOut) << described;
    EXPECT_EQ(run.sanitizerLines, "") << described;
    EXPECT_TRUE(ReadProgramFile(book) == bytes) << described << "changed the book";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(out.File("o"))) {
      const std::string name = entry.path().filename();
      if (name != output) left.push_back(name);
    }
    EXPECT_EQ(left, std::vector<std::string>{}) << described;
    return run;
  }

  // The answer of a query, checked to end with 0.
  std::string Answer(const std::vector<std::string>& arguments) {
    const ProgramRun run = Quillo(arguments);
    EXPECT_EQ(run.code, 0) << arguments[0] << ": " << run.err << ReadProgramFile(out.File("log.txt"));
    return run.out;
  }

  // What the program answers on the book that more than one test reads:
  // its information (fileinfo), its tables as the information names them,
  // each table's row count (get_tableinfo) and its text export. The first
  // test of a book runs these commands (each checked as every run is: its
  // answer code here, the book unchanged and nothing else left beside the
  // output in Quillo); the book's other tests read the answers, the book
  // being the same bytes throughout the test program.
  struct Facts {
    std::string info;
    std::vector<std::string> tables;
    std::map<std::string, long> rows;
    std::map<std::string, std::string> texts;
  };
  const Facts& BookFacts() {
    static std::map<std::string, Facts> known;
    const auto found = known.find(GetParam().name);
    if (found != known.end()) return found->second;
    Facts facts;
    facts.info = Answer({"-cmd=fileinfo"});
    std::istringstream lines(facts.info);
    for (std::string line; std::getline(lines, line);) {
      const size_t at = line.find("\tTableNameXml\t");
      if (at != std::string::npos) facts.tables.push_back(line.substr(at + 14));
    }
    for (const std::string& table : facts.tables) {
      const std::string tableInfo = Answer({"-cmd=get_tableinfo", "-cmd_table=" + table});
      const size_t at = tableInfo.find("LineCount\t");
      facts.rows[table] = at == std::string::npos ? -1 : std::atol(tableInfo.c_str() + at + 10);
      const std::string name = table + ".txt";
      const ProgramRun run = Quillo({"-cmd=export", "-cmd_table=" + table, "-cmd_p2=txt", "-cmd_p1=" + name}, name);
      EXPECT_EQ(run.code, 0) << table << " as txt: " << run.err << ReadProgramFile(out.File("log.txt"));
      EXPECT_TRUE(std::filesystem::exists(out.File("o/" + name))) << table << " as txt";
      facts.texts[table] = ReadProgramFile(out.File("o/" + name));
      std::filesystem::remove(out.File("o/" + name));
    }
    return known.emplace(GetParam().name, std::move(facts)).first->second;
  }

  // A table's row count, as get_tableinfo answered it.
  long LineCount(const std::string& table) {
    const Facts& facts = BookFacts();
    return facts.rows.count(table) ? facts.rows.at(table) : -1;
  }

  // Whether a table's text holds its header and a line a row (the table's
  // own empty rows among them), with at most a line of separators only
  // after the rows (which some kinds' tables end with).
  static bool HoldsRows(const std::string& text, long rows) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line != "\r") lines.push_back(line);
    }
    const long count = static_cast<long>(lines.size());
    return count == rows + 1 ||
           (count == rows + 2 && lines.back().find_first_not_of("\t\r") == std::string::npos);
  }

  // A table as its text export gave it: a map of column name to cell for
  // each row.
  std::vector<std::map<std::string, std::string>> TableText(const std::string& table) {
    const Facts& facts = BookFacts();
    std::istringstream lines(facts.texts.count(table) ? facts.texts.at(table) : std::string());
    const auto cells = [](const std::string& line) {
      std::vector<std::string> found;
      std::istringstream values(line);
      for (std::string cell; std::getline(values, cell, '\t');) found.push_back(cell);
      return found;
    };
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> header = cells(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(lines, line)) {
      const std::vector<std::string> values = cells(line);
      std::map<std::string, std::string> row;
      for (size_t i = 0; i < header.size() && i < values.size(); ++i) row[header[i]] = values[i];
      rows.push_back(row);
    }
    return rows;
  }

  // An amount in cents; its text back.
  static long long Cents(const std::string& text) {
    if (text.empty()) return 0;
    const bool minus = text[0] == '-';
    const std::string digits = minus ? text.substr(1) : text;
    const size_t point = digits.find('.');
    long long cents = std::stoll(digits.substr(0, point)) * 100;
    if (point != std::string::npos) cents += std::stoll((digits.substr(point + 1) + "00").substr(0, 2));
    return minus ? -cents : cents;
  }
  static std::string Amount(long long cents) {
    const long long whole = (cents < 0 ? -cents : cents);
    return std::string(cents < 0 ? "-" : "") + std::to_string(whole / 100) + "." +
           std::to_string(100 + whole % 100).substr(1);
  }

  // The first account of the chart (not a cost centre or segment) and its
  // balance: the one the book keeps, or for a book that keeps none (a
  // double-entry book of another writer) the test's own sum of its opening
  // and the amounts its transactions debit and credit.
  std::pair<std::string, std::string> FirstAccount() {
    for (const auto& row : TableText("Accounts")) {
      const std::string code = row.count("Account") ? row.at("Account") : std::string();
      if (code.empty() || std::string(".,;:").find(code[0]) != std::string::npos) continue;
      const std::string kept = row.count("Balance") ? row.at("Balance") : std::string();
      if (!kept.empty()) return {code, kept};
      long long cents = Cents(row.count("Opening") ? row.at("Opening") : std::string());
      for (const auto& transaction : TableText("Transactions")) {
        const long long amount = Cents(transaction.count("Amount") ? transaction.at("Amount") : std::string());
        if (transaction.count("AccountDebit") && transaction.at("AccountDebit") == code) cents += amount;
        if (transaction.count("AccountCredit") && transaction.at("AccountCredit") == code) cents -= amount;
      }
      return {code, Amount(cents)};
    }
    return {};
  }

  ProgramRunner runner;
  TempFolder out;
  std::unique_ptr<Spent> whole;  // the test's cost, with QUILLO_CORPUS_TIMES
  std::string book;
  std::string bytes;
};

// Every command that reads a book, on the command line: the answer code,
// the answers of the queries against the book's own tables, and the book
// unchanged after each.
TEST_P(BooksCorpus, EveryCommandThatReadsTheBook) {
  const long transactions = LineCount("Transactions");
  EXPECT_GT(transactions, 999);
  const std::pair<std::string, std::string> account = FirstAccount();
  ASSERT_FALSE(account.first.empty());

  // The info, the recheck and the recalculation.
  const std::string& info = BookFacts().info;
  EXPECT_NE(info.find("Transactions\tCountRows\t" + std::to_string(transactions)), std::string::npos) << info;
  EXPECT_NE(info.find("CountRowsError\t0"), std::string::npos) << info;
  Answer({"-cmd=calc_all"});
  Answer({"-cmd=calc_simple"});
  Answer({"-cmd=file_open"});
  Answer({"-cmd=file_close"});

  // One cell, one row, a table's information and a whole table.
  EXPECT_EQ(Answer({"-cmd=get_cell", "-cmd_table=Accounts", "-cmd_row=Account=" + account.first,
                    "-cmd_column=Balance"}),
            account.second + "\n");
  const std::string line = Answer({"-cmd=get_line", "-cmd_table=Accounts", "-cmd_row=Account=" + account.first});
  EXPECT_NE(line.find("\nAccount\t" + account.first + "\n"), std::string::npos) << line;
  for (const std::string& table : BookFacts().tables) {
    SCOPED_TRACE(table);
    const long rows = LineCount(table);
    EXPECT_GT(rows, 0);
    const std::string text = Answer({"-cmd=get_table", "-cmd_table=" + table, "-cmd_p2=txt"});
    // A header line and a line a row.
    EXPECT_TRUE(HoldsRows(text, rows)) << rows << " rows";
  }
  Answer({"-cmd=get_lasterror"});

  // The account card, the balances of a period and the VAT report.
  Answer({"-cmd=acc_accountcard", "-cmd_p1=" + account.first, "-period_all=1"});
  Answer({"-cmd=acc_accountcard", "-cmd_p1=" + account.first, "-period_begin=2026-04-01", "-period_end=2026-06-30"});
  Answer({"-cmd=acc_balanceperiod", "-period_all=1"});
  Answer({"-cmd=acc_balanceperiod", "-period_begin=2026-01-01", "-period_end=2026-03-31"});
  Answer({"-cmd=acc_vatreport", "-period_all=1"});
  Answer({"-cmd=acc_vatreport", "-period_begin=2026-07-01", "-period_end=2026-09-30"});
}

// The export of a table: every table of the book as text (the exports the
// book's facts keep), the chart of accounts in every format; each written
// whole, and read back.
TEST_P(BooksCorpus, TablesExported) {
  const Facts& facts = BookFacts();
  for (const std::string& table : facts.tables) {
    SCOPED_TRACE(table + " as txt");
    const std::string& text = facts.texts.at(table);
    const long rows = LineCount(table);
    EXPECT_TRUE(HoldsRows(text, rows)) << rows << " rows\n" << text.substr(0, text.find('\n')) << "\n...\n"
                                       << text.substr(text.rfind('\n', text.size() - 3) + 1);
  }
  const std::string table = "Accounts";
  const long rows = LineCount(table);
  for (const std::string format : {"xml", "html", "excel", "pdf"}) {
    SCOPED_TRACE(table + " as " + format);
    const std::string name = table + "." + format;
    const ProgramRun run =
        Quillo({"-cmd=export", "-cmd_table=" + table, "-cmd_p2=" + format, "-cmd_p1=" + name}, name);
    EXPECT_EQ(run.code, 0) << run.err << ReadProgramFile(out.File("log.txt"));
    const std::string path = out.File("o/" + name);
    ASSERT_TRUE(std::filesystem::exists(path));
    if (format == "pdf") {
      const PdfReading pdf = ReadPdf(path, out.Path());
      EXPECT_GT(pdf.pages, 0);
      EXPECT_NE(pdf.text.find(table), std::string::npos);
      EXPECT_EQ(pdf.inkedPages, pdf.drawnPages);
    } else {
      const XmlReading xml = ReadXml(path);
      EXPECT_TRUE(xml.parsed) << xml.output.substr(0, 2000);
      if (format == "xml") {
        EXPECT_EQ(xml.root, "AC2");
        EXPECT_GE(xml.tags.count("Row") ? xml.tags.at("Row") : 0, rows);
      } else if (format == "html") {
        EXPECT_EQ(xml.root, "html");
        EXPECT_GE(xml.tags.count("tr") ? xml.tags.at("tr") : 0, rows);
      } else {
        EXPECT_EQ(xml.root, "Workbook");
        ASSERT_EQ(xml.sheets.size(), 1u) << xml.output.substr(0, 2000);
        EXPECT_GE(xml.sheets.begin()->second, rows);
      }
    }
    std::filesystem::remove(path);
  }
}

// The whole-book archive with every part (the recheck before, the file
// information, every table, the totals, rates and VAT codes with the VAT
// report, accounts and categories by period, the VAT report by period,
// periods of whole years, the account cards, and in the PDF archive both
// balance sheets by groups, which are pages of the PDF only) in each format,
// read back.
TEST_P(BooksCorpus, WholeBookArchiveAsXml) {
  const long transactions = LineCount("Transactions");
  const ProgramRun run = Quillo({"-cmd=export", "-cmd_p2=xml", "-cmd_p1=archive.xml", "-export_include=ABCDEFGHILMNop"},
                                "archive.xml");
  ASSERT_EQ(run.code, 0) << run.err << ReadProgramFile(out.File("log.txt"));
  const XmlReading xml = ReadXml(out.File("o/archive.xml"));
  EXPECT_TRUE(xml.parsed) << xml.output.substr(0, 2000);
  EXPECT_EQ(xml.root, "AC2");
  // Every transaction is in the archive's Transactions table.
  ASSERT_TRUE(xml.tables.count("Transactions")) << xml.output.substr(0, 4000);
  EXPECT_EQ(xml.tables.at("Transactions"), transactions) << xml.output.substr(0, 4000);
}

TEST_P(BooksCorpus, WholeBookArchiveAsHtml) {
  const long transactions = LineCount("Transactions");
  const ProgramRun run = Quillo(
      {"-cmd=export", "-cmd_p2=html", "-cmd_p1=archive.html", "-export_include=ABCDEFGHILMNop"}, "archive.html");
  ASSERT_EQ(run.code, 0) << run.err << ReadProgramFile(out.File("log.txt"));
  const XmlReading html = ReadXml(out.File("o/archive.html"));
  EXPECT_TRUE(html.parsed) << html.output.substr(0, 2000);
  EXPECT_EQ(html.root, "html");
  EXPECT_GT(html.tags.count("table") ? html.tags.at("table") : 0, 3);
  EXPECT_GE(html.tags.count("tr") ? html.tags.at("tr") : 0, transactions);
}

TEST_P(BooksCorpus, WholeBookArchiveAsExcel) {
  const long transactions = LineCount("Transactions");
  const ProgramRun run = Quillo(
      {"-cmd=export", "-cmd_p2=excel", "-cmd_p1=archive.xls", "-export_include=ABCDEFGHILMNop"}, "archive.xls");
  ASSERT_EQ(run.code, 0) << run.err << ReadProgramFile(out.File("log.txt"));
  const XmlReading workbook = ReadXml(out.File("o/archive.xls"));
  EXPECT_TRUE(workbook.parsed) << workbook.output.substr(0, 2000);
  EXPECT_EQ(workbook.root, "Workbook");
  ASSERT_TRUE(workbook.sheets.count("Transactions")) << workbook.output.substr(0, 4000);
  EXPECT_GE(workbook.sheets.at("Transactions"), transactions);
}

TEST_P(BooksCorpus, WholeBookArchiveAsPdf) {
  // Every part but the second balance sheet by groups (P), which is the
  // second favourite of that statement: no book of the corpus saves one,
  // and asked for without it the export is refused with 10.
  std::string parts = "ABCDEFGHILMNOp";
  if (GetParam().balanceSheetErrors) {
    // The balance sheets by groups have errors: the archive that asks for
    // them is not written, and the log names why. The archive of the other
    // parts is.
    const ProgramRun refused =
        Quillo({"-cmd=export", "-cmd_p2=pdf", "-cmd_p1=archive.pdf", "-export_include=" + parts}, "archive.pdf");
    EXPECT_EQ(refused.code, 17) << refused.err;
    EXPECT_NE(ReadProgramFile(out.File("log.txt"))
                  .find("\"Enhanced balance sheet by groups\" The archive was not written: this part could not be "
                        "completed"),
              std::string::npos)
        << ReadProgramFile(out.File("log.txt"));
    EXPECT_FALSE(std::filesystem::exists(out.File("o/archive.pdf")));
    parts = "ABCDEFGHILMNop";
  }
  const ProgramRun run =
      Quillo({"-cmd=export", "-cmd_p2=pdf", "-cmd_p1=archive.pdf", "-export_include=" + parts}, "archive.pdf");
  ASSERT_EQ(run.code, 0) << run.err << ReadProgramFile(out.File("log.txt"));
  const PdfReading pdf = ReadPdf(out.File("o/archive.pdf"), out.Path());
  EXPECT_GT(pdf.pages, 10);
  EXPECT_EQ(pdf.inkedPages, pdf.drawnPages);
  EXPECT_NE(pdf.text.find("Transactions"), std::string::npos);
}

std::string BookName(const ::testing::TestParamInfo<CorpusBook>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Corpus, BooksCorpus, ::testing::ValuesIn(kBooks), BookName);

}  // namespace
