// The period tables of the statements by period and by segment, computed
// from the book's transactions: the double entry's period movements, the
// blocks of period columns, their group totals, and Accounts left without
// period values.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include "shell/MsgMgr.h"
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/TipoVisteList.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

using namespace dbl::account;

class StatementTablesTest : public ::testing::Test, public BookFixture {
 protected:
  // A transactions row of the given fields.
  void AddRow(const std::vector<std::pair<int, const char*>>& fields) {
    BDTabDati* table = dbltest::Kind(*file).GetTransactions();
    Riga row;
    for (const auto& [column, text] : fields) row.SetField(column, W(text));
    RigaList rows;
    rows.AppendRow(row, true);
    ASSERT_TRUE(file->InsertRows(table, 0, false, rows, table->GetRowCount()));
  }
  // An Accounts row appended (a segment or a cost centre).
  void AddAccount(const char* code, const char* description) {
    Riga row;
    row.SetField(kAccount, W(code));
    row.SetField(kDescription, W(description));
    Accounts().AppendRow(row, true);
  }
  int RowOf(const char* code) {
    for (int i = 0; i < Accounts().GetCount(); ++i) {
      if (Cell(i, kAccount) == code) return i;
    }
    return -1;
  }
  static DatiSelezionaPeriodo Period(const char* begin, const char* end) {
    DatiSelezionaPeriodo period;
    period.specified = true;
    period.begin = W(begin);
    period.end = W(end);
    return period;
  }
  // The ids of the block columns of the period table, in column order.
  static std::vector<int> BlockIds(const BDTabDati& table) {
    std::vector<int> ids;
    const ColonnaList& columns = table.GetColumns();
    for (int i = 0; i < columns.GetColumnCount(); ++i) {
      const int id = columns.GetColumnAt(i)->GetColumnId();
      if (id >= 15000) ids.push_back(id);
    }
    return ids;
  }
  static std::vector<int> Blocks(const std::vector<int>& numbers) {
    std::vector<int> ids;
    for (int n : numbers)
      for (int k = 0; k < 5; ++k) ids.push_back(15000 + 20 * n + k);
    return ids;
  }
  std::string PeriodCell(const BDTabDati& table, const char* account, int column) {
    const int row = RowOf(account);
    EXPECT_GE(row, 0) << account;
    return Utf8(table.GetRows().GetAt(row)->GetField(column));
  }
  // Accounts keeps no period value after the computation.
  void ExpectAccountsWithoutPeriodValues() {
    for (int row = 0; row < Accounts().GetCount(); ++row) {
      for (int column : {kPeriodBegin, kPeriodDebit, kPeriodCredit, kPeriodEnd, kPeriodTotal}) {
        EXPECT_EQ(Cell(row, column), "") << "row " << row << " column " << column;
      }
    }
  }
};

// Codes carry their segment after a minus ("1000-A"), the file's default.
// Where a transaction's amounts go: before the period to the period's
// opening, within it to the debit or credit of the period, after it
// nowhere; without a period every transaction is a movement. A segment
// level posts only the sides of that segment and no cost centre.
TEST_F(StatementTablesTest, PeriodMovementsByDateSegmentAndCostCentre) {
  ContDoppia& kind = MakeBook();
  AddAccount(":A", "Shop A");
  AddAccount(":B", "Shop B");
  AddAccount(".P1", "Project 1");
  kind.GetTransactions()->GetRows().RemoveAll();
  using namespace dbl::trans;
  AddRow({{kDate, "20251215"}, {kAccountDebit, "1000-A"}, {kAccountCredit, "2800"}, {kAmount, "100.00"}});
  AddRow({{kDate, "20260210"}, {kAccountDebit, "1020-B"}, {kAccountCredit, "3000-A"}, {kAmount, "40.00"},
          {kCc1, "P1"}});
  AddRow({{kDate, "20260301"}, {kAccountDebit, "4000"}, {kAccountCredit, "1000-A"}, {kAmount, "15.00"}});
  AddRow({{kDate, "20260715"}, {kAccountDebit, "1000"}, {kAccountCredit, "3000"}, {kAmount, "999.00"}});
  kind.RecheckAll();
  ASSERT_EQ(GetMsgMgr()->GetCount(), 0u) << Utf8(GetMsgMgr()->GetAllText());

  struct Case {
    const char* name;
    DatiSelezionaPeriodo period;
    int level;
    const char* segment;
    // account -> {PeriodBegin, PeriodDebit, PeriodCredit}
    std::map<std::string, std::vector<std::string>> expected;
  };
  const std::vector<Case> cases = {
      {"first half of 2026", Period("20260101", "20260630"), 0, "",
       {{"1000", {"100.00", "", "15.00"}},
        {"2800", {"-100.00", "", ""}},
        {"1020", {"", "40.00", ""}},
        {"3000", {"", "", "40.00"}},
        {".P1", {"", "40.00", ""}},
        {"4000", {"", "15.00", ""}}}},
      {"no period", DatiSelezionaPeriodo(), 0, "",
       {{"1000", {"", "1099.00", "15.00"}},
        {"3000", {"", "", "1039.00"}},
        {".P1", {"", "40.00", ""}}}},
      {"segment A", Period("20260101", "20260630"), 1, "A",
       {{"1000", {"100.00", "", "15.00"}},
        {"2800", {"", "", ""}},
        {"1020", {"", "", ""}},
        {"3000", {"", "", "40.00"}},
        {".P1", {"", "", ""}},
        {"4000", {"", "", ""}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kind.CalculatePeriodColumns(c.period, 0, c.level, W(c.segment), false);
    for (const auto& [account, amounts] : c.expected) {
      const int row = RowOf(account.c_str());
      ASSERT_GE(row, 0) << account;
      const std::vector<std::string> got = {Cell(row, kPeriodBegin), Cell(row, kPeriodDebit),
                                            Cell(row, kPeriodCredit)};
      EXPECT_EQ(got, amounts) << account;
    }
  }
  kind.ResetPeriodColumns();
}

// The blocks a computation makes, by column kind.
TEST_F(StatementTablesTest, BlocksByKind) {
  ContDoppia& kind = MakeBook();
  AddAccount(":A", "Shop A");
  struct Case {
    const char* name;
    int kind;
    int frequency;
    const char* end;
    bool totals;
    std::vector<int> blocks;
  };
  const std::vector<Case> cases = {
      {"quarters with a total", ContiPerPeriodo_Parametri::kByPeriod, 3, "20261231", true,
       Blocks({1, 2, 3, 4, 0})},
      {"quarters without a total", ContiPerPeriodo_Parametri::kByPeriod, 3, "20261231", false,
       Blocks({1, 2, 3, 4})},
      {"one sub-period covering the year", ContiPerPeriodo_Parametri::kByPeriod, 12, "20261231",
       true, Blocks({1})},
      {"months of a half-year stop at its end", ContiPerPeriodo_Parametri::kByPeriod, 1,
       "20260630", true, Blocks({1, 2, 3, 4, 5, 6, 0})},
      {"5 months: the last block ends with the year", ContiPerPeriodo_Parametri::kByPeriod, 5,
       "20261231", true, Blocks({1, 2, 3, 0})},
      {"one segment with the total flag", ContiPerPeriodo_Parametri::kBySegment, 3, "20261231",
       true, Blocks({1})},
      {"one period", ContiPerPeriodo_Parametri::kNoSubdivision, 3, "20261231", true, Blocks({0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContiPerPeriodo_Parametri options;
    options.subdivisionKind = c.kind;
    options.frequency = c.frequency;
    options.period = Period("20260101", c.end);
    options.periodTotals = c.totals;
    options.segmentTotals = c.totals;
    options.segmentLevel = 1;
    ASSERT_TRUE(kind.ComputeStatementTables(options));
    BDTabDati* table = file->GetTable(options.accountsTableId);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(options.accountsTableId, 151);
    EXPECT_EQ(BlockIds(*table), c.blocks);
    EXPECT_EQ(options.blockCount, static_cast<int>(c.blocks.size() / 5));
    // Every block column enters the sum columns with the file's format.
    const DecimalFormat format = kind.GetFileAmountFormat();
    const std::string sumFormat = std::to_string(format.decimals) + "," +
                                  std::to_string(static_cast<int>(format.rounding));
    for (int id : c.blocks) EXPECT_EQ(Utf8(options.accountsSumColumns.GetField(id)), sumFormat) << id;
    ExpectAccountsWithoutPeriodValues();
  }
}

// A multi-currency file with one period: the account-currency period
// fields reach the period table too.
TEST_F(StatementTablesTest, CurrencyPeriodFieldsCopied) {
  ContDoppia& kind = MakeBook(true, TipoCartella(100, 120, 100));
  const int bank = RowOf("1020");
  Accounts().SetField(bank, kCurrency, W("EUR"));
  Accounts().SetField(bank, kOpeningCurrency, W("70.00"));
  ContiPerPeriodo_Parametri options;
  options.period = Period("20260101", "20261231");
  ASSERT_TRUE(kind.ComputeStatementTables(options));
  const BDTabDati* table = file->GetTable(options.accountsTableId);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(PeriodCell(*table, "1020", acc::account::kPeriodBeginCurrency), "70.00");
  EXPECT_EQ(PeriodCell(*table, "1020", acc::account::kPeriodEndCurrency), "70.00");
  EXPECT_EQ(Cell(bank, acc::account::kPeriodBeginCurrency), "");
  ExpectAccountsWithoutPeriodValues();
}

// Through the real tables: every block of the statement by quarters (with
// the year's total) and by segment holds what an independent sum of the
// transactions gives, the group rows their members' sums.
TEST_F(StatementTablesTest, BlocksHoldTheSumsOfTheTransactions) {
  ContDoppia& kind = MakeBook();
  AddAccount(":A", "Shop A");
  AddAccount(":B", "Shop B");
  kind.GetTransactions()->GetRows().RemoveAll();
  struct Booking {
    const char* date;
    const char* debit;
    const char* credit;
    int cents;
  };
  const std::vector<Booking> bookings = {
      {"20260105", "1000-A", "2800", 1000000}, {"20260212", "1020-B", "3000-B", 50010},
      {"20260401", "1100-A", "3000-A", 30000}, {"20260630", "4000-B", "2000", 20050},
      {"20260701", "4100-A", "1000-A", 15000}, {"20261231", "1020", "3000-B", 7005}};
  for (const Booking& b : bookings) {
    const std::string amount = std::to_string(b.cents / 100) + "." +
                               (b.cents % 100 < 10 ? "0" : "") + std::to_string(b.cents % 100);
    AddTransaction(b.date, b.debit, b.credit, amount.c_str());
  }
  kind.RecheckAll();
  const auto format = [](long long cents) -> std::string {
    if (cents == 0) return "";
    std::string digits = std::to_string(cents < 0 ? -cents : cents);
    while (digits.size() < 3) digits.insert(0, "0");
    return (cents < 0 ? "-" : "") + digits.substr(0, digits.size() - 2) + "." +
           digits.substr(digits.size() - 2);
  };
  // The signed movement of the account (and its segment, when given) in
  // the dates.
  const auto sum = [&](const std::string& account, const std::string& segment,
                       const std::string& from, const std::string& to) {
    long long total = 0;
    for (const Booking& b : bookings) {
      if (b.date < from || b.date > to) continue;
      for (const auto& [code, sign] : {std::pair{std::string(b.debit), 1},
                                       std::pair{std::string(b.credit), -1}}) {
        const size_t colon = code.find('-');
        const std::string plain = code.substr(0, colon);
        const std::string part = colon == std::string::npos ? "" : code.substr(colon + 1);
        if (plain == account && (segment.empty() || part == segment)) total += sign * b.cents;
      }
    }
    return total;
  };
  const std::vector<std::string> accounts = {"1000", "1020", "1100", "2000", "2800", "3000",
                                             "4000", "4100"};

  // By quarters and by 5 months (Jan-May, Jun-Oct, Nov-Dec: months that do
  // not divide the year), each with the year's total as block 0.
  struct Subdivision {
    int frequency;
    std::vector<const char*> starts, dayBefore, ends;
  };
  const Subdivision subdivisions[] = {
      {3,
       {"20260101", "20260101", "20260401", "20260701", "20261001"},
       {"20251231", "20251231", "20260331", "20260630", "20260930"},
       {"20261231", "20260331", "20260630", "20260930", "20261231"}},
      {5,
       {"20260101", "20260101", "20260601", "20261101"},
       {"20251231", "20251231", "20260531", "20261031"},
       {"20261231", "20260531", "20261031", "20261231"}},
  };
  for (const Subdivision& by : subdivisions) {
    SCOPED_TRACE("by " + std::to_string(by.frequency) + " months");
    ContiPerPeriodo_Parametri periods;
    periods.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
    periods.frequency = by.frequency;
    periods.period = Period("20260101", "20261231");
    ASSERT_TRUE(kind.ComputeStatementTables(periods));
    const BDTabDati* table = file->GetTable(periods.accountsTableId);
    ASSERT_NE(table, nullptr);
    std::vector<int> numbers;
    for (size_t block = 1; block < by.starts.size(); ++block) numbers.push_back(int(block));
    numbers.push_back(0);
    EXPECT_EQ(BlockIds(*table), Blocks(numbers));
    for (const std::string& account : accounts) {
      for (size_t block = 0; block < by.starts.size(); ++block) {
        SCOPED_TRACE(account + " block " + std::to_string(block));
        const int first = 15000 + 20 * int(block);
        const long long before = sum(account, "", "", by.dayBefore[block]);
        const long long within = sum(account, "", by.starts[block], by.ends[block]);
        EXPECT_EQ(PeriodCell(*table, account.c_str(), first + 0), format(before));
        EXPECT_EQ(PeriodCell(*table, account.c_str(), first + 3), format(before + within));
        EXPECT_EQ(PeriodCell(*table, account.c_str(), first + 4), format(within));
      }
    }
    // Group 10 (Liquid assets) totals cash and bank in every block.
    const int liquid = 4;
    for (size_t block = 0; block < by.starts.size(); ++block) {
      const long long end = sum("1000", "", "", by.ends[block]) + sum("1020", "", "", by.ends[block]);
      EXPECT_EQ(Utf8(table->GetRows().GetAt(liquid)->GetField(15000 + 20 * int(block) + 3)), format(end))
          << block;
    }
    ExpectAccountsWithoutPeriodValues();
  }

  // By segment, with the total.
  ContiPerPeriodo_Parametri segments;
  segments.subdivisionKind = ContiPerPeriodo_Parametri::kBySegment;
  segments.segmentLevel = 1;
  segments.period = Period("20260101", "20261231");
  ASSERT_TRUE(kind.ComputeStatementTables(segments));
  const BDTabDati* table = file->GetTable(segments.accountsTableId);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(BlockIds(*table), Blocks({1, 2, 0}));
  const std::pair<int, std::string> blocks[] = {{1, "A"}, {2, "B"}, {0, ""}};
  for (const std::string& account : accounts) {
    for (const auto& [block, segment] : blocks) {
      SCOPED_TRACE(account + " segment " + segment);
      const long long within = sum(account, segment, "20260101", "20261231");
      EXPECT_EQ(PeriodCell(*table, account.c_str(), 15000 + 20 * block + 4), format(within));
    }
  }
  ExpectAccountsWithoutPeriodValues();
}

// Fields of Accounts under the ids of a block's columns (left by anything
// else) are not what the block shows: each of its cells holds the block's
// own value, once, and a block's empty value leaves no field.
TEST_F(StatementTablesTest, BlocksReplaceAccountsFieldsOfTheirIds) {
  ContDoppia& kind = MakeBook();
  kind.GetTransactions()->GetRows().RemoveAll();
  AddTransaction("20260212", "1000", "3000", "500.10");
  kind.RecheckAll();
  const int cash = RowOf("1000");
  ASSERT_GE(cash, 0);
  // Block 1 is the first quarter, block 2 the second.
  for (const auto& [column, text] : {std::pair{15020, "1.00"}, {15024, "999.99"}, {15040, "2.00"}, {15044, "3.00"}}) {
    Accounts().GetAt(cash)->SetField(column, W(text));
  }
  ContiPerPeriodo_Parametri quarters;
  quarters.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
  quarters.frequency = 3;
  quarters.period = Period("20260101", "20261231");
  ASSERT_TRUE(kind.ComputeStatementTables(quarters));
  const BDTabDati* table = file->GetTable(quarters.accountsTableId);
  ASSERT_NE(table, nullptr);
  const std::pair<int, const char*> expected[] = {{15020, ""},       {15021, "500.10"}, {15023, "500.10"},
                                                  {15024, "500.10"}, {15040, "500.10"}, {15043, "500.10"},
                                                  {15044, ""}};
  const ContCampo& values = table->GetRows().GetAt(cash)->values;
  for (const auto& [column, text] : expected) {
    SCOPED_TRACE(column);
    EXPECT_EQ(PeriodCell(*table, "1000", column), text);
    int entries = 0;
    for (int p = values.NextEntry(ContCampo::kNoEntry); p != ContCampo::kNoEntry; p = values.NextEntry(p)) {
      entries += values.GetEntryKey(p) == column ? 1 : 0;
    }
    EXPECT_EQ(entries, *text ? 1 : 0);
  }
}

// The statement by periods with the rows read on several threads gives,
// field for field and in the fields' order, the tables the walk over the
// rows on one thread gives; and each sub-period's block holds what the
// statement of that sub-period alone (every row's date read anew) holds.
// Dates before, within and after the period and none at all, segments,
// cost centres and credit notes, several option sets.
TEST_F(StatementTablesTest, PeriodsReadOnSeveralThreadsGiveTheTablesOfOneWalk) {
  ContDoppia& kind = MakeBook();
  AddAccount(":A", "Shop A");
  AddAccount(":B", "Shop B");
  AddAccount(".P1", "Project 1");
  BDTabDati* transactions = kind.GetTransactions();
  transactions->GetRows().RemoveAll();
  const char* debits[] = {"1000-A", "1020", "1100-B", "4000", "4100-A", "1000"};
  const char* credits[] = {"2800", "3000-A", "3000-B", "2000", "1000-B", "3000"};
  RigaList generated;
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFu;
  };
  for (int i = 0; i < 1200; ++i) {
    using namespace dbl::trans;
    Riga row;
    // From November 2025 to January 2027; one row in 97 without a date.
    const int month = static_cast<int>(next() % 15);
    const int year = 2025 + (month + 10) / 12;
    const int day = 1 + static_cast<int>(next() % 28);
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", year, (month + 10) % 12 + 1, day);
    if (i % 97 != 5) row.SetField(kDate, W(date));
    row.SetField(kAccountDebit, W(debits[next() % 6]));
    row.SetField(kAccountCredit, W(credits[next() % 6]));
    const int cents = static_cast<int>(next() % 200000) - (i % 11 == 0 ? 100000 : 0);
    char amount[32];
    std::snprintf(amount, sizeof amount, "%s%d.%02d", cents < 0 ? "-" : "", std::abs(cents) / 100,
                  std::abs(cents) % 100);
    row.SetField(kAmount, W(amount));
    if (i % 7 == 0) row.SetField(kCc1, W("P1"));
    generated.AppendRow(row, true);
  }
  ASSERT_TRUE(file->InsertRows(transactions, 0, false, generated, 0));
  kind.RecheckAll();
  ASSERT_EQ(transactions->GetRowCount(), 1200);

  // Every row of a table as its fields in their order.
  const auto dump = [](const BDTabDati& table) {
    std::vector<std::string> lines;
    for (const auto& row : table.GetRows()) {
      std::string line;
      const ContCampo& fields = row->values;
      for (int entry = fields.NextEntry(ContCampo::kNoEntry); entry != ContCampo::kNoEntry;
           entry = fields.NextEntry(entry)) {
        CStringW value;
        fields.ExtractValue(entry, value);
        line += std::to_string(fields.GetEntryKey(entry)) + "=" + Utf8(value) + ";";
      }
      lines.push_back(line);
    }
    return lines;
  };
  // The period table of Accounts after a computation with the threads.
  const auto compute = [&](ContiPerPeriodo_Parametri options, int threads) {
    kind.recheckThreads = threads;
    EXPECT_TRUE(kind.ComputeStatementTables(options));
    kind.recheckThreads = 0;
    const BDTabDati* table = file->GetTable(options.accountsTableId);
    EXPECT_NE(table, nullptr);
    return table != nullptr ? dump(*table) : std::vector<std::string>();
  };
  // The five columns of a block of every row.
  const auto block = [](const std::vector<std::string>& lines, int number) {
    std::vector<std::string> cells;
    for (const std::string& line : lines) {
      std::string cell;
      for (int k = 0; k < 5; ++k) {
        const std::string key = std::to_string(15000 + 20 * number + k) + "=";
        const size_t at = line.rfind(";" + key) != std::string::npos ? line.rfind(";" + key) + 1
                          : line.rfind(key, 0) == 0                 ? 0
                                                                    : std::string::npos;
        cell += at == std::string::npos ? "|" : line.substr(at + key.size(), line.find(';', at) - at - key.size()) + "|";
      }
      cells.push_back(cell);
    }
    return cells;
  };

  struct Case {
    const char* name;
    const char* begin;
    const char* end;
    int frequency;
    bool totals;
    const char* segment;
  };
  const Case cases[] = {
      {"months with the year's total", "20260101", "20261231", 1, true, ""},
      {"quarters without a total", "20260101", "20261231", 3, false, ""},
      {"months of a period that begins and ends within a month", "20260215", "20261120", 1, true, ""},
      {"months of segment A", "20260101", "20261231", 1, true, ":A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContiPerPeriodo_Parametri options;
    options.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
    options.frequency = c.frequency;
    options.periodTotals = c.totals;
    options.period = Period(c.begin, c.end);
    options.segment = W(c.segment);
    const std::vector<std::string> oneWalk = compute(options, 1);
    const std::vector<std::string> threaded = compute(options, 4);
    ASSERT_FALSE(oneWalk.empty());
    EXPECT_EQ(threaded, oneWalk);

    // Each block against the statement of its sub-period alone (which
    // takes no segment).
    if (*c.segment != 0) continue;
    kind.recheckThreads = 4;
    ASSERT_TRUE(kind.ComputeStatementTables(options));
    kind.recheckThreads = 0;
    std::vector<std::pair<std::string, std::string>> subPeriods;
    for (int n = 1; n <= options.blockCount; ++n) {
      DatiSelezionaPeriodo sub = options.wholePeriod;
      sub.SetSubdivision(options.wholePeriod.begin, options.frequency, n);
      // The first and last blocks hold only the period's own days.
      sub.ClipTo(options.period);
      subPeriods.emplace_back(Utf8(sub.begin), Utf8(sub.end));
      if (!sub.end.Less(options.period.end)) break;
    }
    ASSERT_GE(subPeriods.size(), 3u);
    for (size_t n = 0; n < subPeriods.size(); ++n) {
      SCOPED_TRACE(subPeriods[n].first + " to " + subPeriods[n].second);
      ContiPerPeriodo_Parametri single;
      single.period = Period(subPeriods[n].first.c_str(), subPeriods[n].second.c_str());
      const std::vector<std::string> alone = compute(single, 1);
      EXPECT_EQ(block(threaded, static_cast<int>(n) + 1), block(alone, 0));
    }
  }
  ExpectAccountsWithoutPeriodValues();
}

// A table as text: its properties, each view's columns (id, names, headers,
// visibility, width, type and attributes) and every row whole (its fields
// in their order, the texts as entered and its states).
std::u16string WholeTable(const BDTabDati& table) {
  std::u16string text;
  const auto add = [&text](const std::string& part) { text += CStringW::FromStdUtf8(part).View(); };
  const auto addText = [&text](const CStringWBase& part) {
    text += part.View();
    text += u'|';
  };
  add("table " + std::to_string(table.GetId()) + " " + std::to_string(table.GetRowCount()) + " rows, view " +
      std::to_string(table.GetViews().GetCurrentViewId()) + "\n");
  addText(table.GetName());
  for (int key = 0; key < 32; ++key) addText(table.GetProperty(key));
  const TipoVisteList& views = table.GetViews();
  for (int v = 0; v < views.GetViewCount(); ++v) {
    const ColonnaList& view = *views.GetViewAt(v);
    add("\nview " + std::to_string(view.GetViewId()) + " ");
    addText(view.GetName());
    for (int c = 0; c < view.GetColumnCount(); ++c) {
      const Colonna& column = *view.GetColumnAt(c);
      add("\n" + std::to_string(column.GetColumnId()) + (column.IsVisible() ? " shown " : " hidden ") +
          std::to_string(column.GetWidth()) + " " + std::to_string(column.GetType()) + " " +
          std::to_string(column.GetTipoDato().GetDecimals()) + " " +
          std::to_string(column.GetTipoDato().GetRounding()) + " ");
      for (const CStringW* part : {&column.GetName(), &column.GetId(), &column.GetHeader1(), &column.GetHeader2()})
        addText(*part);
      text.append(column.GetAttributes().GetRawBuffer(), column.GetAttributes().GetLength());
    }
  }
  for (const auto& row : table.GetRows()) {
    text += u'\n';
    text.append(row->values.GetRawBuffer(), row->values.GetLength());
    text += u'\n';
    text.append(row->enteredTexts.GetRawBuffer(), row->enteredTexts.GetLength());
    for (const int32_t state : {row->rowId, row->attribute1, row->attribute2, row->attribute3, row->protection,
                                row->messageLevel, row->textStyle, row->sourceIndex, row->copyMark,
                                static_cast<int32_t>(row->newPage)}) {
      add(" " + std::to_string(state));
    }
  }
  return text;
}

// A 64-bit FNV-1a digest of the units of a text, each as two bytes.
uint64_t Digest(const std::u16string& text) {
  uint64_t digest = 14695981039346656037ull;
  for (const char16_t unit : text) {
    for (const unsigned byte : {static_cast<unsigned>(unit & 0xFF), static_cast<unsigned>(unit >> 8)}) {
      digest ^= byte;
      digest *= 1099511628211ull;
    }
  }
  return digest;
}

// Statements by periods of generated books give the tables they gave when
// they were stored: for each book and option set, the period tables of
// Accounts and Categories and Accounts itself after the computation, each
// whole (WholeTable) as a 64-bit FNV-1a digest, against
// tests/data/statement_tables/generated-books.txt (a change in the way the
// period sums are made leaves every byte as it was). The books: the plain
// double entry, one with VAT codes, and one in several currencies with VAT;
// 1,500 rows from November 2025 to January 2027 (some without a date),
// segments, cost centres, credit amounts, amounts of more decimals than the
// file's, unknown and missing accounts, foreign currency amounts. Each
// option set gives the same tables with one thread.
// QUILLO_WRITE_STATEMENT_TABLES_OUTPUTS=<folder> writes what this build
// gives there.
TEST_F(StatementTablesTest, GeneratedBooksGiveTheStoredPeriodTables) {
  struct Book {
    const char* name;
    TipoCartella type;
    bool vat;
    bool currencies;
  };
  const Book books[] = {{"plain", TipoCartella(100, 100, 100), false, false},
                        {"vat", TipoCartella(100, 110, 100), true, false},
                        {"currencies", TipoCartella(100, 130, 100), true, true}};
  struct Options {
    const char* name;
    int kind;
    const char* begin;
    const char* end;
    int frequency;
    bool totals;
    const char* segment;
  };
  const Options choices[] = {
      {"months with the year's total", ContiPerPeriodo_Parametri::kByPeriod, "20260101", "20261231", 1, true, ""},
      {"quarters without a total", ContiPerPeriodo_Parametri::kByPeriod, "20260101", "20261231", 3, false, ""},
      {"months within months", ContiPerPeriodo_Parametri::kByPeriod, "20260215", "20261120", 1, true, ""},
      {"months of segment A", ContiPerPeriodo_Parametri::kByPeriod, "20260101", "20261231", 1, true, ":A"},
      {"weeks of the book's period", ContiPerPeriodo_Parametri::kByPeriod, "", "", -7, true, ""},
      {"the period alone", -1, "20260301", "20260930", 0, false, ""},
  };
  std::string outputs;
  for (const Book& book : books) {
    SCOPED_TRACE(book.name);
    ContDoppia& kind = MakeBook(true, book.type);
    AddAccount(":A", "Shop A");
    AddAccount(":B", "Shop B");
    AddAccount(".P1", "Project 1");
    AddAccount(",R", "Region");
    if (book.currencies) {
      AddAccount("1030", "Bank EUR");
      RigaList& accounts = Accounts();
      for (int i = 0; i < accounts.GetCount(); ++i) {
        if (accounts.GetAt(i)->GetField(kAccount).IsEmpty()) continue;
        accounts.GetAt(i)->SetField(kCurrency, W(Cell(i, kAccount) == "1030" ? "EUR" : "CHF"));
      }
      accounts.GetAt(RowOf("1030"))->SetField(kBClass, W("1"));
      accounts.GetAt(RowOf("1030"))->SetField(kGr, W("10"));
      RigaList& rates = kind.GetExchangeRates()->GetRows();
      rates.RemoveAll();
      Riga rate;
      for (const auto& [column, value] :
           {std::pair{dbl::rate::kCurrency, "EUR"}, {dbl::rate::kMultiplier, "-1"}, {dbl::rate::kRate, "1.05"},
            {dbl::rate::kRateOpening, "1.02"}}) {
        rate.SetField(column, W(value));
      }
      rates.AppendRow(rate, true);
    }
    if (book.vat) {
      RigaList& codes = kind.GetVatCodes()->GetRows();
      codes.RemoveAll();
      for (const auto& [code, rate, due, account] :
           {std::tuple{"V8", "8.1", "1", "2000"}, std::tuple{"P8", "8.1", "", "1100"},
            std::tuple{"V2", "2.6", "1", "2000-A"}}) {
        Riga row;
        row.SetField(acc::vatcode::kVatCode, W(code));
        row.SetField(acc::vatcode::kVatRate, W(rate));
        if (*due) row.SetField(acc::vatcode::kIsDue, W(due));
        row.SetField(acc::vatcode::kVatAccount, W(account));
        codes.AppendRow(row, true);
      }
    }
    kind.GetBaseData().DataInizio = W("20260101");
    kind.GetBaseData().DataFine = W("20261231");
    kind.RebuildKeyIndexes(true);
    BDTabDati* transactions = kind.GetTransactions();
    transactions->GetRows().RemoveAll();
    const char* debits[] = {"1000-A", "1020", "1100-B", "4000", "4100-A", "1000", "9999", "", "1030"};
    const char* credits[] = {"2800", "3000-A", "3000-B", "2000", "1000-B", "3000", "1030", "4100", ""};
    const char* centres1[] = {"", "P1", "-P1", "Q9"};
    const char* vatCodes[] = {"", "V8", "P8", "-V8", "V2", "ZZ"};
    RigaList generated;
    uint32_t seed = 4711;
    const auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) & 0xFFFFu;
    };
    for (int i = 0; i < 1500; ++i) {
      using namespace dbl::trans;
      Riga row;
      const int month = static_cast<int>(next() % 15);
      const int year = 2025 + (month + 10) / 12;
      const int day = 1 + static_cast<int>(next() % 28);
      char date[16];
      std::snprintf(date, sizeof date, "%04d%02d%02d", year, (month + 10) % 12 + 1, day);
      if (i % 97 != 5) row.SetField(kDate, W(date));
      const int pick = static_cast<int>(next() % (book.currencies ? 9 : 8));
      row.SetField(kAccountDebit, W(debits[pick]));
      row.SetField(kAccountCredit, W(credits[next() % (book.currencies ? 9 : 8)]));
      const int cents = static_cast<int>(next() % 200000) - (i % 11 == 0 ? 100000 : 0);
      char amount[32];
      std::snprintf(amount, sizeof amount, "%s%d.%02d%s", cents < 0 ? "-" : "", std::abs(cents) / 100,
                    std::abs(cents) % 100, i % 23 == 0 ? "5" : "");
      if (book.currencies && (pick == 8 || i % 5 == 0)) {
        row.SetField(kExchangeCurrency, W("EUR"));
        row.SetField(kAmountCurrency, W(amount));
      } else {
        row.SetField(kAmount, W(amount));
      }
      if (i % 7 == 0) row.SetField(kCc1, W(centres1[next() % 4]));
      if (i % 13 == 0) row.SetField(kCc2, W("R"));
      if (book.vat && i % 3 == 0) row.SetField(dbl::trans::kVatCode, W(vatCodes[next() % 6]));
      generated.AppendRow(row, true);
    }
    ASSERT_TRUE(file->InsertRows(transactions, 0, false, generated, 0));
    kind.RecheckAll();
    ASSERT_EQ(transactions->GetRowCount(), 1500);

    for (const Options& choice : choices) {
      SCOPED_TRACE(choice.name);
      ContiPerPeriodo_Parametri options;
      if (choice.kind >= 0) options.subdivisionKind = choice.kind;
      options.frequency = choice.frequency;
      options.periodTotals = choice.totals;
      if (*choice.begin) options.period = Period(choice.begin, choice.end);
      options.segment = W(choice.segment);
      std::u16string tables[2];
      for (const int threads : {2, 1}) {
        ContiPerPeriodo_Parametri computed = options;
        kind.recheckThreads = threads;
        messages.Clear();
        ASSERT_TRUE(kind.ComputeStatementTables(computed));
        kind.recheckThreads = 0;
        std::u16string& text = tables[threads - 1];
        for (const int id : {computed.accountsTableId, computed.categoriesTableId}) {
          const BDTabDati* table = id != 0 ? file->GetTable(id) : nullptr;
          if (table != nullptr) text += WholeTable(*table);
        }
        text += WholeTable(*kind.GetAccounts());
        text += CStringW::FromStdUtf8(" blocks " + std::to_string(computed.blockCount) + " messages " +
                                      std::to_string(messages.Count()))
                    .View();
      }
      EXPECT_TRUE(tables[0] == tables[1]);
      char line[160];
      std::snprintf(line, sizeof line, "%s, %s: digest %016llx\n", book.name, choice.name,
                    static_cast<unsigned long long>(Digest(tables[1])));
      outputs += line;
    }
  }
  if (const char* folder = std::getenv("QUILLO_WRITE_STATEMENT_TABLES_OUTPUTS")) {
    std::ofstream(std::string(folder) + "/generated-books.txt", std::ios::binary) << outputs;
  }
  std::ifstream stored(std::string(QUILLO_TEST_DATA_DIR) + "/statement_tables/generated-books.txt",
                       std::ios::binary);
  std::ostringstream expected;
  expected << stored.rdbuf();
  EXPECT_FALSE(expected.str().empty());
  EXPECT_EQ(outputs, expected.str());
}

// Where rows may be left out of the sums (a lock date before which rows
// without a lock number are ignored, dates required, rows without a date,
// rows of amounts of more decimals than the file's and not numbers at all,
// a row marked as a summary) the statement by months read on several
// threads gives the period tables of the walk row by row on one thread,
// every table whole.
TEST_F(StatementTablesTest, PeriodSumsOnThreadsLeaveOutTheRowsTheWalkLeavesOut) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked until 31 March" : "no lock");
    ContDoppia& kind = MakeBook();
    AddAccount(".P1", "Project 1");
    BDTabDati* transactions = kind.GetTransactions();
    transactions->GetRows().RemoveAll();
    const char* debits[] = {"1000", "1020", "1100", "4000", "4100", "9999"};
    const char* credits[] = {"2800", "3000", "2000", "1000", "", "3000"};
    const char* amounts[] = {"120.50", "-75.25", "0.00", "13.125", "abc", "1000000.00"};
    RigaList generated;
    for (int i = 0; i < 600; ++i) {
      using namespace dbl::trans;
      Riga row;
      char date[16];
      std::snprintf(date, sizeof date, "2026%02d%02d", 1 + i % 12, 1 + i % 28);
      if (i % 17 != 3) row.SetField(kDate, W(date));
      row.SetField(kAccountDebit, W(debits[i % 6]));
      row.SetField(kAccountCredit, W(credits[(i / 6) % 6]));
      row.SetField(kAmount, W(amounts[(i / 3) % 6]));
      if (i % 9 == 0) row.SetField(kCc1, W("P1"));
      if (i % 29 == 0) row.SetField(acc::trans::kLockNumber, W("7"));
      generated.AppendRow(row, true);
    }
    ASSERT_TRUE(file->InsertRows(transactions, 0, false, generated, 0));
    kind.RecheckAll();
    transactions->GetRows().GetAt(40)->attribute3 = 2;
    if (locked) kind.GetBaseData().BloccoRegistrazioni_ActualDate = W("20260331");
    for (const bool required : {true, false}) {
      SCOPED_TRACE(required ? "dates required" : "dates not required");
      kind.GetBaseData().DataRegistrazioneObbligatoria = required;
      ContiPerPeriodo_Parametri options;
      options.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
      options.frequency = 1;
      options.periodTotals = true;
      options.period = Period("20260201", "20261231");
      std::u16string tables[2];
      for (const int threads : {4, 1}) {
        ContiPerPeriodo_Parametri computed = options;
        kind.recheckThreads = threads;
        ASSERT_TRUE(kind.ComputeStatementTables(computed));
        kind.recheckThreads = 0;
        const BDTabDati* table = file->GetTable(computed.accountsTableId);
        ASSERT_NE(table, nullptr);
        tables[threads == 1 ? 1 : 0] = WholeTable(*table);
        // The sums are not all empty: cash and sales move in some months.
        for (const char* account : {"1000", "3000"}) {
          int moving = 0;
          for (int block = 1; block <= computed.blockCount; ++block) {
            moving += PeriodCell(*table, account, 15000 + 20 * block + 4).empty() ? 0 : 1;
          }
          EXPECT_GT(moving, 2) << account;
        }
      }
      EXPECT_TRUE(tables[0] == tables[1]);
    }
  }
}

}  // namespace
