// Every statement foots: the check of printed totals, carried balances and
// percentages (reportparams/StatementFooting) on rows handed to it, and
// every statement kind built with the real code over a generated book with
// VAT, a second currency, cost centres and segments, each printed amount
// compared with the test's own sums of the book's transaction rows (by
// groups, by quarter and by segment, by class, the cards, the VAT report),
// and the statements that print percentages over books shaped like users'
// books. The test build asserts the footing where each statement is built:
// a statement that does not foot stops this program.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../common/SharedBooks.h"
#include "accounting/AccountingIds.h"
#include "accounting/RiassuntoIva.h"
#include "document/BDTabDati.h"
#include "foundation/Decimal.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/IDocVisitor.h"
#include "report/INode.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "reportparams/StatementFooting.h"
#include "statements/BilancioComandi.h"
#include "statements/ReportBilancio.h"
#include "statements/ReportBilancioOpzioni.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/ReportCE.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

// --- The check on rows handed to it ---

FootingLine Line(const char* node, int level, bool total, std::vector<const char*> amounts, int sign = 1) {
  FootingLine line;
  line.node = std::u16string(W(node).View());
  line.level = level;
  line.total = total;
  line.sign = sign;
  for (const char* amount : amounts) line.amounts.push_back(FootingAmount(W(amount).View()));
  return line;
}

FootingLine Carried(const char* node, FootingLine::Carried role, const char* debit, const char* credit,
                    const char* balance) {
  FootingLine line = Line(node, 2, role == FootingLine::Carried::kEnd, {debit, credit});
  if (role == FootingLine::Carried::kEnd) line.level = 1;
  line.carried = role;
  line.debit = FootingAmount(W(debit).View());
  line.credit = FootingAmount(W(credit).View());
  line.balance = FootingAmount(W(balance).View());
  line.balanceDecimals = FootingDecimals(W(balance).View());
  line.balanceColumn = 2;
  return line;
}

// A line printing a percentage beside each amount (nullptr: no cell
// there), of the line named base.
FootingLine Shares(const char* node, int level, bool total, std::vector<const char*> amounts,
                   std::vector<const char*> percentages, const char* base, bool hundredWithoutBase = false) {
  FootingLine line = Line(node, level, total, std::move(amounts));
  for (const char* percentage : percentages) {
    line.percentages.push_back(percentage == nullptr ? std::optional<std::u16string>()
                                                     : std::u16string(W(percentage).View()));
  }
  line.percentOf = PercentBase{std::u16string(W(base).View()), hundredWithoutBase};
  return line;
}

std::vector<std::string> Findings(const std::vector<FootingLine>& lines, const std::set<std::u16string>& skipped = {}) {
  std::vector<std::string> found;
  for (const FootingFinding& f : CheckFootingLines(lines, skipped)) {
    found.push_back(U8(f.total) + " " + std::to_string(f.column) + " " + U8(f.printed) + " " + U8(f.lines) +
                    (f.base.empty() ? "" : " of " + U8(f.base)));
  }
  return found;
}

TEST(StatementFootingLines, TotalsSignsAndCarriedBalances) {
  using C = FootingLine::Carried;
  struct Case {
    const char* name;
    std::vector<FootingLine> lines;
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {"a total of its lines",
       {Line("a", 2, false, {"10.00", "1.00"}), Line("b", 2, false, {"5.50", ""}), Line("t", 1, true, {"15.50", "1.00"})},
       {}},
      {"a total one line short",
       {Line("a", 2, false, {"10.00"}), Line("b", 2, false, {"5.50"}), Line("t", 1, true, {"10.00"})},
       {"t 0 10.00 15.50"}},
      {"a member counted with its sign turned",
       {Line("a", 2, false, {"10.00"}), Line("b", 2, false, {"4.00"}, -1), Line("t", 1, true, {"6.00"})},
       {}},
      {"nested totals, a title row between",
       {Line("a", 3, false, {"1.00"}), Line("g1", 2, true, {"1.00"}), Line("title", 0, false, {}),
        Line("b", 3, false, {"2.00"}), Line("g2", 2, true, {"2.00"}), Line("t", 1, true, {"4.00"})},
       {"t 0 4.00 3.00"}},
      {"a column with a cell that is no number is not checked",
       {Line("a", 2, false, {"1.00", "x"}), Line("t", 1, true, {"2.00", "5.00"})},
       {"t 0 2.00 1.00"}},
      {"a skipped total",
       {Line("a", 2, false, {"1.00"}), Line("profit", 1, true, {"9.00"})},
       {}},
      {"a card carried and totalled",
       {Carried("open", C::kStart, "", "", "100.00"), Carried("r1", C::kMovement, "50.00", "", "150.00"),
        Carried("r2", C::kMovement, "", "20.00", "130.00"), Carried("tot", C::kEnd, "50.00", "20.00", "130.00")},
       {}},
      {"a balance not carried",
       {Carried("r1", C::kMovement, "50.00", "", "50.00"), Carried("r2", C::kMovement, "", "20.00", "40.00"),
        Carried("tot", C::kEnd, "50.00", "20.00", "40.00")},
       {"r2 (carried balance) 2 40.00 30.00"}},
      {"a totals row whose balance is not the last one",
       {Carried("r1", C::kMovement, "50.00", "", "50.00"), Carried("tot", C::kEnd, "50.00", "", "70.00")},
       {"tot (carried balance) 2 70.00 50.00"}},
      {"an amount that is no number leaves the balance unchecked until a start",
       {Carried("r1", C::kMovement, "5.00", "x", "7.00"), Carried("r2", C::kMovement, "2.00", "", "9.00"),
        Carried("s", C::kStart, "", "", "1.00"), Carried("r3", C::kMovement, "2.00", "", "4.00")},
       {"r3 (carried balance) 2 4.00 3.00"}},
      {"a balance compared at the decimals it prints",
       {Carried("r1", C::kMovement, "0.005", "", "0.01"), Carried("tot", C::kEnd, "0.005", "", "0.01")},
       {}},
      {"a total that restarts the balance",
       {Carried("r1", C::kMovement, "5.00", "1.00", "4.00"), Carried("g", C::kRestart, "5.00", "1.00", "4.00"),
        Carried("r2", C::kMovement, "2.00", "", "2.00")},
       {}},
      {"a group's first row starts from zero and the balance runs on from it",
       {Carried("r1", C::kMovement, "5.00", "", "5.00"), Carried("r2", C::kFirstMovement, "2.00", "", "2.00"),
        Carried("r3", C::kMovement, "", "1.00", "1.00")},
       {}},
      {"a group's first row that goes on from the row before",
       {Carried("r1", C::kMovement, "5.00", "", "5.00"), Carried("r2", C::kFirstMovement, "2.00", "", "7.00"),
        Carried("r3", C::kMovement, "", "1.00", "6.00")},
       {"r2 (carried balance) 2 7.00 2.00"}},
      {"an amount that is no number leaves the balance unchecked until a group's first row",
       {Carried("r1", C::kMovement, "x", "", "5.00"), Carried("r2", C::kMovement, "1.00", "", "9.00"),
        Carried("r3", C::kFirstMovement, "2.00", "", "2.00"), Carried("r4", C::kMovement, "1.00", "", "4.00")},
       {"r4 (carried balance) 2 4.00 3.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Findings(c.lines, {u"profit"}), c.findings);
  }
  const std::vector<FootingLine> short_ = {Line("a", 2, false, {"10.00"}), Line("t", 1, true, {"12.00"})};
  EXPECT_DEATH(AssertLinesFootInTestBuild(short_, {}),
               "A statement does not foot: t, amount column 1, prints 12.00, its lines add up to 10.00");
  ScopedFootingFaultExpected expected;
  AssertLinesFootInTestBuild(short_, {});
}

// Each printed percentage is its line's amount over its base's, in the same
// column, rounded to the decimals it prints; nothing where the base is 0 or
// the share rounds to 0; "****" from 1000 on.
TEST(StatementFootingLines, PercentagesAreSharesOfTheTotalTheyName) {
  struct Case {
    const char* name;
    std::vector<FootingLine> lines;
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {"shares of the total, a column without percentages",
       {Shares("a", 2, false, {"10.00", "1.00"}, {"25.0", nullptr}, "t"),
        Shares("b", 2, false, {"30.00", "2.00"}, {"75.0", nullptr}, "t"),
        Shares("t", 1, true, {"40.00", "3.00"}, {"100.0", nullptr}, "t")},
       {}},
      {"rounded to the decimals printed, commercially",
       {Shares("a", 2, false, {"1.00"}, {"33.3"}, "t"), Shares("b", 2, false, {"1.00"}, {"33%"}, "t"),
        Shares("c", 2, false, {"0.50"}, {"16,7%"}, "t"), Shares("d", 2, false, {"0.50"}, {"16.6"}, "t"),
        Shares("t", 1, true, {"3.00"}, {nullptr}, "t")},
       {"d 0 16.6 16.7 of t"}},
      {"a negative total: the signs as the amounts give them",
       {Shares("a", 2, false, {"30.00"}, {"-75.0"}, "t"), Shares("b", 2, false, {"-70.00"}, {"-175.0"}, "t"),
        Shares("t", 1, true, {"-40.00"}, {"100.0"}, "t")},
       {"b 0 -175.0 175.0 of t"}},
      {"a total of 0 gives no percentage",
       {Shares("a", 2, false, {"5.00"}, {""}, "t"), Shares("b", 2, false, {"-5.00"}, {"-100.0"}, "t"),
        Shares("t", 1, true, {""}, {""}, "t")},
       {"b 0 -100.0 nothing of t"}},
      {"1000 and more, a share that rounds to 0",
       {Shares("a", 2, false, {"2000.00"}, {"****"}, "t"), Shares("b", 2, false, {"-1990.00"}, {"-19900.0"}, "t"),
        Shares("c", 2, false, {"0.004"}, {""}, "t"), Shares("d", 2, false, {"0.01"}, {""}, "t"),
        Shares("t", 1, false, {"10.00"}, {"100.0"}, "t")},
       {"d 0 nothing 0.1 of t"}},
      {"of a base above, printed in another table or not at all",
       {Shares("base", 1, false, {"50.00"}, {""}, "other"), Shares("a", 2, false, {"25.00"}, {"50.0"}, "base"),
        Shares("b", 2, false, {"25.00"}, {"50.0"}, "gone"), Shares("c", 2, false, {"25.00"}, {""}, "gone")},
       {"b 0 50.0 no printed total of gone"}},
      {"a result row whose base prints nothing: 100 by its sign",
       {Shares("t", 1, true, {""}, {""}, "t"), Shares("profit", 1, false, {"50.00"}, {"100"}, "t", true),
        Shares("loss", 1, false, {"-50.00"}, {"-100"}, "t", true),
        Shares("other", 1, false, {"-50.00"}, {"100"}, "t", true), Shares("plain", 1, false, {"50.00"}, {"100"}, "t")},
       {"other 0 100 -100 of t", "plain 0 100 nothing of t"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Findings(c.lines), c.findings);
  }
  const std::vector<FootingLine> wrong = {Shares("a", 2, false, {"1.00"}, {"33.4"}, "t"),
                                          Shares("t", 1, true, {"3.00"}, {nullptr}, "t")};
  EXPECT_DEATH(AssertLinesFootInTestBuild(wrong, {}),
               "A statement's percentage is not the share of its total: a, percentage of amount column 1, prints "
               "33.4, its amount over t gives 33.3");
}

// The columns of a statement by periods: within the period, one after the
// other, each counting movements of its own dates, the total covering
// them; a finding names the column and its dates.
TEST(StatementFootingLines, PeriodColumnsHoldTheirOwnDates) {
  struct Column {
    const char* begin;
    const char* end;
    std::vector<const char*> dates;
  };
  struct Case {
    const char* name;
    std::vector<Column> columns;
    Column total;
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {"the period's days, month by month",
       {{"20260310", "20260331", {"20260310", "20260331", ""}}, {"20260401", "20260430", {"20260415"}},
        {"20260501", "20260520", {"20260520"}}},
       {"20260310", "20260520", {}},
       {}},
      {"whole months around a period that starts and ends inside them",
       {{"20260301", "20260331", {"20260303", "20260315"}}, {"20260401", "20260430", {}},
        {"20260501", "20260531", {"20260524"}}},
       {"20260310", "20260520", {}},
       {"column 1 (20260301 to 20260331) begins before the period's first day 20260310",
        "column 1 (20260301 to 20260331) does not begin with the period's first day 20260310",
        "column 1 (20260301 to 20260331) counts a movement of 20260303",
        "column 3 (20260501 to 20260531) ends after the period's last day 20260520",
        "column 3 (20260501 to 20260531) counts a movement of 20260524",
        "column 0 (20260310 to 20260520) does not cover its columns, 20260301 to 20260531"}},
      {"a gap and an overlap between columns",
       {{"20260310", "20260331", {}}, {"20260402", "20260430", {}}, {"20260430", "20260520", {}}},
       {"20260310", "20260520", {}},
       {"column 2 (20260402 to 20260430) does not begin the day after the column before it ends",
        "column 3 (20260430 to 20260520) does not begin the day after the column before it ends"}},
      {"a total of the whole period beside columns a limit cut short",
       {{"20260310", "20260331", {}}, {"20260401", "20260430", {}}},
       {"20260310", "20260520", {}},
       {"column 0 (20260310 to 20260520) does not cover its columns, 20260310 to 20260430"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FootingPeriodColumn> columns;
    std::vector<std::u16string> dates;
    dates.reserve(64);
    for (const Column& column : c.columns) {
      FootingPeriodColumn made{std::u16string(W(column.begin).View()), std::u16string(W(column.end).View()), {}};
      for (const char* date : column.dates) {
        dates.push_back(std::u16string(W(date).View()));
        made.movementDates.push_back(dates.back());
      }
      columns.push_back(made);
    }
    const FootingPeriodColumn total{std::u16string(W(c.total.begin).View()), std::u16string(W(c.total.end).View()), {}};
    EXPECT_EQ(CheckPeriodColumns(u"20260310", u"20260520", columns, &total), c.findings);
  }
  const std::vector<FootingPeriodColumn> outside = {{u"20260301", u"20260331", {}}};
  EXPECT_DEATH(AssertPeriodColumnsInTestBuild(u"20260310", u"20260331", outside, nullptr),
               "A statement's period column does not hold what its heading says: column 1 \\(20260301 to "
               "20260331\\) begins before the period's first day 20260310");
}

// A table whose balance runs within each group, as the journal prints
// one: rows of no group above the first group run a balance of their own,
// each group's rows start from zero, a total prints its own debit less
// credit; the balance steps on rows with a debit or a credit of the columns
// named for it (here those of the basic currency for a balance in
// currency). Each row named by its place and description.
TEST(StatementFootingLines, BalanceWithinEachGroupOfATable) {
  constexpr int kKey = 1;
  constexpr int kGr = 2;
  constexpr int kText = 3;
  constexpr int kDebit = 4;
  constexpr int kCredit = 5;
  constexpr int kBalance = 6;
  constexpr int kStepDebit = 7;
  struct Row {
    const char* key;
    const char* gr;
    const char* text;
    const char* debit;
    const char* credit;
    const char* balance;
    const char* step;  // a debit in the other currency
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
    bool stepOnOtherColumns;
    std::vector<std::string> findings;
  };
  const std::vector<Row> sound = {
      {"", "", "Carried A", "700.00", "", "700.00", "1"},
      {"", "", "Carried B", "", "20.00", "680.00", "1"},
      {"", "A", "a1", "50.00", "", "50.00", "1"},
      {"", "A", "a2", "", "100.00", "-50.00", "1"},
      {"A", "", "Total A", "50.00", "100.00", "-50.00", ""},
      {"", "B", "b1", "10.00", "", "10.00", "1"},
      {"", "B", "no movement", "", "", "", ""},
      {"", "C", "c1", "3.00", "", "3.00", "1"},
      {"B", "", "Total B", "10.00", "", "10.00", ""},
      {"C", "", "Total C", "3.00", "", "3.00", ""},
  };
  std::vector<Row> carriedIntoA = sound;
  carriedIntoA[2].balance = "730.00";
  std::vector<Row> cOnFromB = sound;
  cOnFromB[7].balance = "13.00";
  std::vector<Row> otherColumns = sound;
  otherColumns[5].step = "";  // b1 moves nothing in the basic currency: no balance to check
  otherColumns[5].balance = "99.00";
  otherColumns[7].balance = "13.00";
  const Case cases[] = {
      {"every balance follows", sound, false, {}},
      {"the carry forward run into the first group", carriedIntoA, false,
       {"T row 3 (a1) (carried balance) 0 730.00 50.00", "T row 4 (a2) (carried balance) 0 -50.00 630.00"}},
      {"a group's first row going on from another group", cOnFromB, false,
       {"T row 8 (c1) (carried balance) 0 13.00 3.00"}},
      {"steps on the columns named for them", otherColumns, true, {"T row 8 (c1) (carried balance) 0 13.00 3.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigaList rows;
    for (const Row& r : c.rows) {
      Riga row;
      for (const auto& [column, text] : std::vector<std::pair<int, const char*>>{
               {kKey, r.key}, {kGr, r.gr}, {kText, r.text}, {kDebit, r.debit}, {kCredit, r.credit},
               {kBalance, r.balance}, {kStepDebit, r.step}}) {
        row.SetField(column, W(text));
      }
      rows.AppendRow(row, true);
    }
    GroupedTableColumns columns;
    columns.statement = u"T";
    columns.group = kKey;
    columns.gr = kGr;
    columns.description = kText;
    columns.debit = kDebit;
    columns.credit = kCredit;
    columns.balance = kBalance;
    columns.balanceWithinGroup = true;
    if (c.stepOnOtherColumns) {
      columns.stepDebit = kStepDebit;
      columns.stepCredit = kStepDebit;
    }
    EXPECT_EQ(Findings(FootingLinesOfGroupedTable(rows, columns)), c.findings);
  }
}

// --- Every statement of a generated book ---

// Amounts in cents.
long long Cents(const CStringW& text) {
  const std::string s = Utf8(text);
  if (s.empty()) return 0;
  const bool minus = s[0] == '-';
  const std::string digits = minus ? s.substr(1) : s;
  const size_t point = digits.find('.');
  long long cents = std::stoll(digits.substr(0, point)) * 100;
  if (point != std::string::npos) cents += std::stoll((digits.substr(point + 1) + "00").substr(0, 2));
  return minus ? -cents : cents;
}

std::string Amount(long long cents) {
  char text[40];
  const long long whole = cents < 0 ? -cents : cents;
  std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", whole / 100, whole % 100);
  return text;
}

// The movements of one code as the test sums them from the rows: the
// amount in the basic currency and in the account's currency, by date.
struct Movements {
  std::vector<std::pair<std::string, long long>> basic;  // date, cents
  long long currency = 0;
  long long Until(const std::string& end, const std::string& begin = "") const {
    long long sum = 0;
    for (const auto& [date, cents] : basic)
      if (date <= end && date >= begin) sum += cents;
    return sum;
  }
};

class StatementFootingTest : public ::testing::Test, public BookFixture {
 protected:
  void AddAccount(const char* code, const char* description, const char* bClass = "", const char* gr = "",
                  const char* currency = "") {
    using namespace dbl::account;
    Riga row;
    const std::pair<int, const char*> cells[] = {{kAccount, code}, {kDescription, description}, {kBClass, bClass},
                                                 {kGr, gr}, {kCurrency, currency}};
    for (const auto& [column, text] : cells)
      if (*text) row.SetField(column, W(text));
    // Before the group the account adds into, so that it prints above it.
    RigaList& rows = Accounts();
    int at = rows.GetCount();
    for (int i = 0; i < rows.GetCount() && *gr; ++i)
      if (Utf8(rows.GetAt(i)->GetField(kGroup)) == gr) at = i;
    rows.InsertRow(at, row, true);
  }

  // The book: the fixture's chart with a VAT account, a bank account in
  // EUR, two cost centres of the first kind and one of the second, two
  // segments; 1,500 transactions of 2026 between its accounts, a third
  // with a VAT code (due on sales, recoverable on purchases), some in EUR,
  // some on a segment, some on cost centres (one with its sign turned).
  ContDoppia& MakeGeneratedBook() {
    ContDoppia& kind = MakeBook(true, TipoCartella(100, 130, 100));
    AddAccount("2200", "VAT due", "2", "2");
    AddAccount("1030", "Bank EUR", "1", "10", "EUR");
    for (const auto& [code, description] : {std::pair{":A", "Shop A"}, std::pair{":B", "Shop B"},
                                            std::pair{".P1", "Project 1"}, std::pair{".P2", "Project 2"},
                                            std::pair{",R", "Region"}}) {
      Riga row;
      row.SetField(dbl::account::kAccount, W(code));
      row.SetField(dbl::account::kDescription, W(description));
      Accounts().AppendRow(row, true);
    }
    for (int i = 0; i < Accounts().GetCount(); ++i) {
      if (Accounts().GetAt(i)->GetField(dbl::account::kAccount).IsEmpty()) continue;
      if (Accounts().GetAt(i)->GetField(dbl::account::kCurrency).IsEmpty())
        Accounts().GetAt(i)->SetField(dbl::account::kCurrency, W("CHF"));
    }
    RigaList& rates = kind.GetExchangeRates()->GetRows();
    rates.RemoveAll();
    Riga rate;
    for (const auto& [column, value] : {std::pair{dbl::rate::kCurrency, "EUR"}, {dbl::rate::kMultiplier, "-1"},
                                        {dbl::rate::kRate, "1.05"}, {dbl::rate::kRateOpening, "1.02"}}) {
      rate.SetField(column, W(value));
    }
    rates.AppendRow(rate, true);
    RigaList& codes = kind.GetVatCodes()->GetRows();
    codes.RemoveAll();
    for (const auto& [code, vatRate, due] : {std::tuple{"V8", "8.1", "1"}, std::tuple{"V2", "2.6", "1"},
                                             std::tuple{"P8", "8.1", ""}}) {
      Riga row;
      row.SetField(acc::vatcode::kVatCode, W(code));
      row.SetField(acc::vatcode::kVatRate, W(vatRate));
      if (*due) row.SetField(acc::vatcode::kIsDue, W(due));
      row.SetField(acc::vatcode::kVatAccount, W("2200"));
      codes.AppendRow(row, true);
    }
    kind.GetBaseData().DataInizio = W("20260101");
    kind.GetBaseData().DataFine = W("20261231");
    kind.RebuildKeyIndexes(true);
    BDTabDati* transactions = kind.GetTransactions();
    transactions->GetRows().RemoveAll();
    const char* assets[] = {"1000", "1020", "1100"};
    const char* liabilities[] = {"2000", "2800"};
    const char* expenses[] = {"4000", "4100"};
    uint32_t seed = 1341;
    const auto next = [&seed](int count) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>(((seed >> 8) & 0xFFFFu) % static_cast<unsigned>(count));
    };
    RigaList generated;
    for (int i = 0; i < 1500; ++i) {
      using namespace dbl::trans;
      Riga row;
      char date[16];
      std::snprintf(date, sizeof date, "2026%02d%02d", 1 + next(12), 1 + next(28));
      row.SetField(kDate, W(date));
      char amount[32];
      const int cents = 100 + next(60000);
      std::snprintf(amount, sizeof amount, "%d.%02d", cents / 100, cents % 100);
      std::string debit;
      std::string credit;
      const int kind_ = next(10);
      if (kind_ < 3) {  // a sale with VAT due
        debit = assets[next(3)];
        credit = "3000";
        row.SetField(acc::trans::kVatCode, W(next(2) == 0 ? "V8" : "V2"));
      } else if (kind_ < 5) {  // a purchase with VAT recoverable
        debit = expenses[next(2)];
        credit = liabilities[next(2)];
        row.SetField(acc::trans::kVatCode, W("P8"));
      } else if (kind_ < 7) {  // in EUR
        debit = next(2) == 0 ? "1030" : assets[next(3)];
        credit = debit == "1030" ? liabilities[next(2)] : "1030";
      } else {
        debit = expenses[next(2)];
        credit = assets[next(3)];
      }
      if (next(4) == 0) debit += next(2) == 0 ? "-A" : "-B";
      if (next(5) == 0) credit += "-A";
      row.SetField(kAccountDebit, W(debit.c_str()));
      row.SetField(kAccountCredit, W(credit.c_str()));
      if (debit.rfind("1030", 0) == 0 || credit.rfind("1030", 0) == 0) {
        row.SetField(kExchangeCurrency, W("EUR"));
        row.SetField(kAmountCurrency, W(amount));
      } else {
        row.SetField(kAmount, W(amount));
      }
      if (next(4) == 0) row.SetField(kCc1, W(next(5) == 0 ? "-P1" : next(2) == 0 ? "P1" : "P2"));
      if (next(6) == 0) row.SetField(kCc2, W("R"));
      generated.AppendRow(row, true);
    }
    EXPECT_TRUE(file->InsertRows(transactions, 0, false, generated, 0));
    kind.RecheckAll();
    return kind;
  }

  // The test's own sums of the transaction rows, by account, segment and
  // cost centre: a row posts its amount to the debit account and takes it
  // from the credit account; its posted VAT goes to its VAT account and
  // comes out of the side the VAT is on.
  std::map<std::string, Movements> SumRows(ContDoppia& kind) {
    using namespace dbl::trans;
    std::map<std::string, Movements> sums;
    const auto post = [&sums](const std::string& code, const std::string& date, long long cents, long long currency) {
      if (code.empty()) return;
      sums[code].basic.emplace_back(date, cents);
      sums[code].currency += currency;
      const size_t dash = code.find('-');
      if (dash != std::string::npos) {
        const std::string account = code.substr(0, dash);
        sums[account].basic.emplace_back(date, cents);
        sums[account].currency += currency;
        sums[":" + code.substr(dash + 1)].basic.emplace_back(date, cents);
      }
    };
    for (const auto& row : kind.GetTransactions()->GetRows()) {
      const std::string date = Utf8(row->GetField(kDate));
      const long long amount = Cents(row->GetField(kAmount));
      const long long currency = row->GetField(kAmountCurrency).HasText() ? Cents(row->GetField(kAmountCurrency)) : amount;
      const long long posted = Cents(row->GetField(acc::trans::kVatPosted));
      const bool onCredit = row->GetField(dbl::trans::kVatOnCredit).HasText();
      const std::string debit = Utf8(row->GetField(kAccountDebit));
      const std::string credit = Utf8(row->GetField(kAccountCredit));
      post(debit, date, amount - (onCredit ? 0 : posted), currency);
      post(credit, date, -amount - (onCredit ? posted : 0), -currency);
      post(Utf8(row->GetField(acc::trans::kVatAccount)), date, posted, posted);
      for (const auto& [column, prefix] : {std::pair{kCc1, "."}, std::pair{kCc2, ","}}) {
        std::string centre = Utf8(row->GetField(column));
        if (centre.empty()) continue;
        const bool turned = centre[0] == '-';
        if (turned) centre = centre.substr(1);
        sums[prefix + centre].basic.emplace_back(date, turned ? -amount : amount);
      }
    }
    return sums;
  }

  // The opening of an account in the basic currency, in cents.
  long long Opening(const std::string& code) {
    const int row = RowOfCode(code);
    return row < 0 ? 0 : Cents(Accounts().GetAt(row)->GetField(dbl::account::kOpening));
  }
  int RowOfCode(const std::string& code) {
    for (int i = 0; i < Accounts().GetCount(); ++i)
      if (Utf8(Accounts().GetAt(i)->GetField(dbl::account::kAccount)) == code) return i;
    return -1;
  }
};

// The amount of the first amount cell of each row of the document named
// by its test node, as a spreadsheet reads it (x:num); rows met twice are
// counted.
void ReadAmounts(const Report::INode& node, std::map<std::string, std::vector<std::string>>& amounts) {
  if (node.GetTagName() == u"tr") {
    const std::u16string* name = node.GetAttribute(u"data-test-node");
    if (name == nullptr) return;
    for (const Report::INode* cell : node.GetChildren()) {
      if (cell == nullptr || cell->GetTagName() != u"td") continue;
      bool amount = false;
      for (const std::u16string* each : cell->GetClasses())
        if (each != nullptr && *each == u"amount") amount = true;
      if (!amount) continue;
      const std::u16string* number = cell->GetAttribute(u"x:num");
      amounts[U8(*name)].push_back(number != nullptr ? U8(*number) : std::string("0"));
      return;
    }
    amounts[U8(*name)].push_back("");
    return;
  }
  for (const Report::INode* child : node.GetChildren())
    if (child != nullptr) ReadAmounts(*child, amounts);
}

TEST_F(StatementFootingTest, EveryStatementOfAGeneratedBookFootsAndMatchesItsRows) {
  ContDoppia& kind = MakeGeneratedBook();
  const std::map<std::string, Movements> sums = SumRows(kind);
  ASSERT_GT(sums.size(), 15u);
  // The book balances: every posting has its other side.
  long long all = 0;
  for (const auto& [code, movements] : sums)
    if (code.find_first_of("-:.,") == std::string::npos) all += movements.Until("99999999");
  EXPECT_EQ(all, 0);

  // The account card of every account and cost centre (a segment has
  // none), of the year and of the second quarter: its lines and totals as
  // the rows give them, the balance carried in from before the quarter.
  std::vector<std::string> codes;
  for (const auto& row : Accounts())
    if (row->GetField(dbl::account::kAccount).HasText()) codes.push_back(Utf8(row->GetField(dbl::account::kAccount)));
  for (const std::string& code : codes) {
    if (code[0] == ':') continue;
    SCOPED_TRACE("account card " + code);
    const auto found = sums.find(code);
    const Movements none;
    const Movements& movements = found != sums.end() ? found->second : none;
    for (const bool quarter : {false, true}) {
      SchedaConto_Parametri params;
      params.account = W(code.c_str());
      params.accounts.AddItem(W(code.c_str()));
      if (quarter) {
        params.period.specified = true;
        params.period.begin = W("20260401");
        params.period.end = W("20260630");
      }
      BDTabDati* card = kind.BuildAccountCard(params);
      ASSERT_NE(card, nullptr);
      long long lines = 0;
      long long carried = 0;
      const Riga* totals = nullptr;
      for (const auto& row : card->GetRows()) {
        const std::string special = row->attribute3 == 2 ? Utf8(row->GetField(acc::syscol::kSysCod)) : "";
        if (special == "Totals") {
          totals = row.get();
        } else if (!special.empty()) {
          carried += Cents(row->GetField(dbl::trans::kCardBalance));
        } else {
          lines += Cents(row->GetField(dbl::trans::kCardDebit)) - Cents(row->GetField(dbl::trans::kCardCredit));
        }
      }
      ASSERT_NE(totals, nullptr);
      const std::string begin = quarter ? "20260401" : "";
      const std::string end = quarter ? "20260630" : "99999999";
      const long long before = quarter ? movements.Until("20260331") : 0;
      const long long opening = code[0] == '.' || code[0] == ',' || code[0] == ':' ? 0 : Opening(code);
      EXPECT_EQ(Amount(lines), Amount(movements.Until(end, begin)));
      EXPECT_EQ(Amount(carried), Amount(opening + before));
      EXPECT_EQ(Utf8(totals->GetField(dbl::trans::kCardBalance)).empty() ? "0.00"
                                                                        : Utf8(totals->GetField(dbl::trans::kCardBalance)),
                Amount(opening + before + movements.Until(end, begin)));
      if (!quarter && code == "1030") {
        EXPECT_EQ(Utf8(totals->GetField(dbl::trans::kCardBalanceCurrency)), Amount(movements.currency));
      }
    }
  }

  // The VAT report: each code's posted VAT and the overall total as the
  // rows give them.
  {
    RiassuntoIva_Parametri params;
    RiassuntoIva summary(kind, params, CStringW());
    ASSERT_TRUE(summary.Build());
    std::map<std::string, long long> byCode;
    long long overall = 0;
    for (const auto& row : kind.GetTransactions()->GetRows()) {
      const std::string code = Utf8(row->GetField(acc::trans::kVatCode));
      if (code.empty()) continue;
      byCode["_c_" + code] += Cents(row->GetField(acc::trans::kVatPosted));
      overall += Cents(row->GetField(acc::trans::kVatPosted));
    }
    std::map<std::string, long long> printed;
    for (const auto& row : kind.GetVatReport()->GetRows()) {
      const std::string key = Utf8(row->GetField(acc::trans::kVatGroup));
      if (!key.empty()) printed[key] = Cents(row->GetField(acc::trans::kVatPosted));
    }
    for (const auto& [key, cents] : byCode) EXPECT_EQ(Amount(printed[key]), Amount(cents)) << key;
    EXPECT_EQ(sums.at("2200").Until("99999999"), overall);
  }

  // The statement by groups: every account with an amount in one line, of
  // the amount the rows give it (the liabilities' and income's printed
  // with their sign turned), the totals footing (asserted as it is built).
  {
    ReportBilancioOpzioni2 options(file, &Accounts());
    ReportCE report(&kind, &options);
    ASSERT_TRUE(report.LoadPlan(kind.GetAccounts()));
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
    ASSERT_TRUE(report.RenderDocument(&document, &sheet));
    std::map<std::string, std::vector<std::string>> amounts;
    ReadAmounts(document, amounts);
    for (const std::string& code : codes) {
      if (code.find_first_of(":.,") == 0) continue;
      SCOPED_TRACE("statement by groups " + code);
      const auto found = sums.find(code);
      const long long balance = Opening(code) + (found != sums.end() ? found->second.Until("99999999") : 0);
      const std::string bClass = Utf8(Accounts().GetAt(RowOfCode(code))->GetField(dbl::account::kBClass));
      const long long shown = bClass == "2" || bClass == "4" ? -balance : balance;
      const auto line = amounts.find("account_" + code);
      if (balance == 0 && line == amounts.end()) continue;
      ASSERT_NE(line, amounts.end());
      ASSERT_EQ(line->second.size(), 1u);
      EXPECT_EQ(line->second[0].empty() ? "0.00" : line->second[0], Amount(shown));
    }
  }

  // The balance sheet and profit and loss statement by class: built, its
  // tables foot (asserted as each is built).
  {
    ReportBilancioOpzioni options(file);
    ReportBilancio report(&kind, &options);
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
    EXPECT_TRUE(report.Build(&document, &sheet, options.margins));
    // Each class's total: the sum the rows give its accounts (the
    // liabilities' and revenue's with their sign turned).
    std::map<std::string, long long> byClass;
    for (const std::string& code : codes) {
      if (code.find_first_of(":.,") == 0) continue;
      const auto found = sums.find(code);
      const long long balance = Opening(code) + (found != sums.end() ? found->second.Until("99999999") : 0);
      const std::string bClass = Utf8(Accounts().GetAt(RowOfCode(code))->GetField(dbl::account::kBClass));
      byClass[bClass] += bClass == "2" || bClass == "4" ? -balance : balance;
    }
    for (const int rowClass : {1, 2, 3, 4}) {
      SCOPED_TRACE("class " + std::to_string(rowClass));
      EXPECT_EQ(Utf8(report.GetTotals(rowClass).GetField(dbl::account::kBalance)),
                Amount(byClass[std::to_string(rowClass)]));
    }
  }
}

// The headings of the period or segment columns (the table's header rows,
// a page part), by the column's Id.
class ColumnHeadings : public Report::IDocVisitor {
 public:
  bool IncludePageParts() override { return true; }
  void VisitEmpty(const Report::INode&) override {}
  bool VisitEnter(const Report::INode& node) override {
    const std::u16string* column = node.GetAttribute(u"data-test-node");
    if (node.GetTagName() != u"td" || column == nullptr) return true;
    for (const std::u16string* each : node.GetClasses())
      if (each != nullptr && *each == u"period") headings[U8(*column)] = U8(node.GetText());
    return true;
  }
  void VisitLeave(const Report::INode&) override {}
  void VisitText(const Report::INode&) override {}
  std::map<std::string, std::string> headings;
};

// Each amount cell of each row named by its test node, by the cell's test
// node (the column's Id in the statements by period and by segment), as a
// spreadsheet reads it (x:num; a cell without a number 0); cells met twice
// are counted.
void ReadColumns(const Report::INode& node, std::map<std::string, std::map<std::string, std::vector<std::string>>>& cells) {
  if (node.GetTagName() == u"tr") {
    const std::u16string* name = node.GetAttribute(u"data-test-node");
    for (const Report::INode* cell : node.GetChildren()) {
      if (cell == nullptr || cell->GetTagName() != u"td") continue;
      const std::u16string* column = cell->GetAttribute(u"data-test-node");
      if (column == nullptr) continue;
      bool amount = false;
      for (const std::u16string* each : cell->GetClasses())
        if (each != nullptr && *each == u"amount") amount = true;
      if (!amount || name == nullptr) continue;
      const std::u16string* number = cell->GetAttribute(u"x:num");
      cells[U8(*name)][U8(*column)].push_back(number != nullptr ? U8(*number) : std::string("0.00"));
    }
    return;
  }
  for (const Report::INode* child : node.GetChildren())
    if (child != nullptr) ReadColumns(*child, cells);
}

// The statements by quarter and by segment of the generated book: in each
// period or segment column, every account line and every group total prints
// the test's own sum of the book's transaction rows for that quarter or
// segment (a balance up to the quarter's end, a movement within it), the
// liabilities' and revenue's with their sign turned; the totals foot and the
// percentages are shares of their totals (asserted as each is built).
TEST_F(StatementFootingTest, StatementsByQuarterAndBySegmentMatchTheirRows) {
  ContDoppia& kind = MakeGeneratedBook();
  const std::map<std::string, Movements> sums = SumRows(kind);
  // The chart: each account's class, each row's group.
  std::map<std::string, std::string> classOf;
  std::map<std::string, std::vector<std::string>> members;  // group -> accounts and groups ("g:" + code)
  for (const auto& row : Accounts()) {
    const std::string account = Utf8(row->GetField(dbl::account::kAccount));
    const std::string group = Utf8(row->GetField(dbl::account::kGroup));
    const std::string gr = Utf8(row->GetField(dbl::account::kGr));
    if (!account.empty()) classOf[account] = Utf8(row->GetField(dbl::account::kBClass));
    if (gr.empty()) continue;
    if (!account.empty()) members[gr].push_back(account);
    if (!group.empty()) members[gr].push_back("g:" + group);
  }
  // The rows printed with their sign turned: the liabilities' and revenue's
  // accounts and groups, the result of the profit and loss statement and the
  // zero total below it in the revenue's section (a segment's own rows need
  // not balance); the profit of the balance sheet prints as it is.
  const std::set<std::string> turnedGroups = {"2", "4", "02", "00"};

  // A code's sum in the rows, of its segment part ("" the part without a
  // segment, "*" all of it), dated within [begin, end].
  const auto rowSum = [&](const std::string& account, const std::string& segment, const std::string& begin,
                          const std::string& end) {
    const auto of = [&](const std::string& code) {
      const auto found = sums.find(code);
      return found == sums.end() ? 0LL : found->second.Until(end, begin);
    };
    if (segment == "*") return of(account);
    if (!segment.empty()) return of(account + "-" + segment);
    return of(account) - of(account + "-A") - of(account + "-B");
  };
  // A balance takes the opening, which has no segment.
  const std::function<long long(const std::string&, const std::string&, const std::string&, const std::string&,
                                bool)>
      sumOf = [&](const std::string& code, const std::string& segment, const std::string& begin,
                  const std::string& end, bool balance) -> long long {
    if (code.rfind("g:", 0) != 0) {
      const long long opening = balance && (segment == "*" || segment.empty()) ? Opening(code) : 0;
      return opening + rowSum(code, segment, begin, end);
    }
    long long total = 0;
    for (const std::string& member : members[code.substr(2)]) total += sumOf(member, segment, begin, end, balance);
    return total;
  };

  const char* quarterBegins[] = {"20260101", "20260401", "20260701", "20261001"};
  const char* quarterEnds[] = {"20260331", "20260630", "20260930", "20261231"};
  struct Subdivision {
    const char* name;
    int kind;
  };
  for (const Subdivision subdivision : {Subdivision{"by quarter", ContiPerPeriodo_Parametri::kByPeriod},
                                        Subdivision{"by segment", ContiPerPeriodo_Parametri::kBySegment}}) {
    SCOPED_TRACE(subdivision.name);
    ReportBilancioOpzioni2 options(file, &Accounts());
    BilancioComandi::FillColumnHeaders(kind, options);
    options.periods.subdivisionKind = subdivision.kind;
    if (subdivision.kind == ContiPerPeriodo_Parametri::kByPeriod) {
      options.periods.frequency = 3;
      options.periods.period.specified = true;
      options.periods.period.begin = W("20260101");
      options.periods.period.end = W("20261231");
    } else {
      options.periods.segmentLevel = 1;
      options.periods.segmentTotals = true;
    }
    ContiPerPeriodo_Parametri periods = options.periods;
    ASSERT_TRUE(kind.ComputeStatementTables(periods));
    options.periods.wholePeriod = periods.wholePeriod;
    options.periodColumnCount = periods.blockCount;
    std::map<std::string, std::map<std::string, std::vector<std::string>>> cells;
    std::map<std::string, std::string> headers;
    {
      ReportCE report(&kind, &options);
      ASSERT_TRUE(report.LoadPlan(file->GetTable(periods.accountsTableId)));
      Report::DocumentNode document;
      Report::CssStyleSheet sheet;
      ASSERT_TRUE(report.RenderDocument(&document, &sheet));
      ReadColumns(document, cells);
      ColumnHeadings headings;
      document.Accept(headings);
      headers = headings.headings;
    }
    for (int tableId : {periods.accountsTableId, periods.categoriesTableId})
      if (tableId != 0) file->RemoveUnitsWithId(tableId);

    // The range or the segment of each column, from its Id ("Balance_2",
    // "Movement_0", "Opening_1") and, by segment, its heading.
    const auto expected = [&](const std::string& code, const std::string& column, long long& cents) {
      const size_t bar = column.find('_');
      if (bar == std::string::npos) return false;
      const std::string what = column.substr(0, bar);
      const int block = std::stoi(column.substr(bar + 1));
      if (what != "Balance" && what != "Movement" && what != "Opening") return false;
      std::string segment = "*";
      std::string begin;
      std::string end = "99999999";
      if (subdivision.kind == ContiPerPeriodo_Parametri::kByPeriod) {
        if (block > 0) {
          end = quarterEnds[block - 1];
          if (what == "Movement") begin = quarterBegins[block - 1];
        }
        if (what == "Opening") end = "20251231";
      } else if (block > 0) {
        const std::string heading = headers[column];
        segment = heading.find("Shop A") != std::string::npos   ? "A"
                  : heading.find("Shop B") != std::string::npos ? "B"
                                                                : "";
      }
      cents = sumOf(code, segment, begin, end, what != "Movement");
      return true;
    };
    int compared = 0;
    std::set<std::string> printedAccounts;
    for (const auto& [row, columns] : cells) {
      std::string code;
      bool turned = false;
      if (row.rfind("account_", 0) == 0) {
        code = row.substr(8);
        if (code.find_first_of(":.,") == 0) continue;
        turned = classOf[code] == "2" || classOf[code] == "4";
        printedAccounts.insert(code);
      } else if (row.rfind("group_", 0) == 0) {
        code = "g:" + row.substr(6);
        turned = turnedGroups.count(row.substr(6)) != 0;
      } else {
        continue;
      }
      for (const auto& [column, values] : columns) {
        long long cents = 0;
        if (!expected(code, column, cents)) continue;
        SCOPED_TRACE(row + " " + column + " " + headers[column]);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values[0], Amount(turned ? -cents : cents));
        ++compared;
      }
    }
    // Every account the rows move is on a line.
    for (const auto& [code, bClass] : classOf) {
      if (code.find_first_of(":.,") == 0 || sumOf(code, "*", "", "99999999", true) == 0) continue;
      EXPECT_TRUE(printedAccounts.count(code)) << code;
    }
    EXPECT_GT(compared, 40);
  }
}

// The statements by period over a table of periods: the whole year by
// month and by quarter, a period that starts and ends inside a month
// (03/10 to 08/20) by month, by quarter and by two months, and a limit on
// the number of columns. Each period column covers the dates the case
// gives for it and no other, its heading names them (the month or the
// quarter when it is whole, its first and last day when it is not), and
// each account line and group total prints the test's own sum of the
// book's rows dated within them (a balance up to its last day, the
// opening up to the day before its first); the total column covers the
// columns shown, from the first one's first day to the last one's last.
TEST_F(StatementFootingTest, StatementsByPeriodHoldTheDatesTheirHeadingsName) {
  ContDoppia& kind = MakeGeneratedBook();
  const std::map<std::string, Movements> sums = SumRows(kind);
  std::map<std::string, std::string> classOf;
  std::map<std::string, std::vector<std::string>> members;
  for (const auto& row : Accounts()) {
    const std::string account = Utf8(row->GetField(dbl::account::kAccount));
    const std::string group = Utf8(row->GetField(dbl::account::kGroup));
    const std::string gr = Utf8(row->GetField(dbl::account::kGr));
    if (!account.empty()) classOf[account] = Utf8(row->GetField(dbl::account::kBClass));
    if (gr.empty()) continue;
    if (!account.empty()) members[gr].push_back(account);
    if (!group.empty()) members[gr].push_back("g:" + group);
  }
  const std::set<std::string> turnedGroups = {"2", "4", "02", "00"};
  const std::function<long long(const std::string&, const std::string&, const std::string&, bool)> sumOf =
      [&](const std::string& code, const std::string& begin, const std::string& end, bool balance) -> long long {
    if (code.rfind("g:", 0) != 0) {
      const auto found = sums.find(code);
      return (balance ? Opening(code) : 0) + (found == sums.end() ? 0LL : found->second.Until(end, begin));
    }
    long long total = 0;
    for (const std::string& member : members[code.substr(2)]) total += sumOf(member, begin, end, balance);
    return total;
  };
  // The day before a date of 2026 ("20260310" -> "20260309").
  const auto dayBefore = [](const std::string& date) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = std::stoi(date.substr(4, 2));
    int day = std::stoi(date.substr(6, 2)) - 1;
    if (day == 0) {
      if (--month == 0) return std::string("20251231");
      day = days[month - 1];
    }
    char text[16];
    std::snprintf(text, sizeof text, "2026%02d%02d", month, day);
    return std::string(text);
  };
  // A heading as the statement names a column: the month or quarter when
  // the dates are one, else the first and last day as the book shows dates.
  const auto heading = [](const std::string& begin, const std::string& end) {
    static const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    const int firstMonth = std::stoi(begin.substr(4, 2));
    const int lastMonth = std::stoi(end.substr(4, 2));
    const bool wholeMonths = begin.substr(6) == "01" && end == [&] {
      static const char* lastDays[] = {"31", "28", "31", "30", "31", "30", "31", "31", "30", "31", "30", "31"};
      return end.substr(0, 6) + lastDays[lastMonth - 1];
    }();
    if (wholeMonths && firstMonth == lastMonth) return std::string(months[firstMonth - 1]) + " 2026";
    if (wholeMonths && firstMonth == 1 && lastMonth == 12) return std::string("2026");
    if (wholeMonths && lastMonth == firstMonth + 2 && firstMonth % 3 == 1)
      return std::to_string(firstMonth / 3 + 1) + ". Quarter 2026";
    const auto shown = [](const std::string& date) { return date.substr(6, 2) + "." + date.substr(4, 2) + ".26"; };
    return shown(begin) + " - " + shown(end);
  };
  using Range = std::pair<std::string, std::string>;
  struct Case {
    const char* name;
    const char* begin;
    const char* end;
    int frequency;
    int maxPeriods;
    std::vector<Range> columns;
  };
  std::vector<Range> months;
  for (int m = 1; m <= 12; ++m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    char begin[16];
    char end[16];
    std::snprintf(begin, sizeof begin, "2026%02d01", m);
    std::snprintf(end, sizeof end, "2026%02d%02d", m, days[m - 1]);
    months.emplace_back(begin, end);
  }
  const Case cases[] = {
      {"the whole year by month", "20260101", "20261231", 1, 36, months},
      {"the whole year by quarter", "20260101", "20261231", 3, 36,
       {{"20260101", "20260331"}, {"20260401", "20260630"}, {"20260701", "20260930"}, {"20261001", "20261231"}}},
      {"03/10 to 08/20 by month", "20260310", "20260820", 1, 36,
       {{"20260310", "20260331"}, months[3], months[4], months[5], months[6], {"20260801", "20260820"}}},
      {"03/10 to 08/20 by quarter", "20260310", "20260820", 3, 36,
       {{"20260310", "20260331"}, {"20260401", "20260630"}, {"20260701", "20260820"}}},
      {"02/15 to 11/15 by two months, three columns at most", "20260215", "20261115", 2, 3,
       {{"20260215", "20260228"}, {"20260301", "20260430"}, {"20260501", "20260630"}}},
      {"the whole year by month, five columns at most", "20260101", "20261231", 1, 5,
       {months[0], months[1], months[2], months[3], months[4]}},
      {"within one month", "20260505", "20260525", 1, 36, {{"20260505", "20260525"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportBilancioOpzioni2 options(file, &Accounts());
    BilancioComandi::FillColumnHeaders(kind, options);
    options.periods.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
    options.periods.frequency = c.frequency;
    options.periods.maxPeriods = c.maxPeriods;
    options.periods.period.specified = true;
    options.periods.period.begin = W(c.begin);
    options.periods.period.end = W(c.end);
    ContiPerPeriodo_Parametri periods = options.periods;
    ASSERT_TRUE(kind.ComputeStatementTables(periods));
    options.periods.wholePeriod = periods.wholePeriod;
    options.periodColumnCount = periods.blockCount;
    // The columns' dates as the period table carries them.
    std::map<int, Range> dates;
    const BDTabDati* table = file->GetTable(periods.accountsTableId);
    ASSERT_NE(table, nullptr);
    for (const Colonna& column : table->GetColumns().GetColumns()) {
      const std::string name = Utf8(column.GetName());
      if (name.rfind("Movement_", 0) != 0) continue;
      dates[std::stoi(name.substr(9))] = {Utf8(column.GetCustomAttribute(ContBase::kAttrPeriodStart)),
                                          Utf8(column.GetCustomAttribute(ContBase::kAttrPeriodEnd))};
    }
    std::map<int, Range> wanted;
    for (size_t i = 0; i < c.columns.size(); ++i) wanted[static_cast<int>(i) + 1] = c.columns[i];
    if (c.columns.size() > 1) wanted[0] = {c.columns.front().first, c.columns.back().second};
    EXPECT_EQ(dates, wanted);
    std::map<std::string, std::map<std::string, std::vector<std::string>>> cells;
    std::map<std::string, std::string> headers;
    {
      ReportCE report(&kind, &options);
      ASSERT_TRUE(report.LoadPlan(file->GetTable(periods.accountsTableId)));
      Report::DocumentNode document;
      Report::CssStyleSheet sheet;
      ASSERT_TRUE(report.RenderDocument(&document, &sheet));
      ReadColumns(document, cells);
      ColumnHeadings headings;
      document.Accept(headings);
      headers = headings.headings;
    }
    for (int tableId : {periods.accountsTableId, periods.categoriesTableId})
      if (tableId != 0) file->RemoveUnitsWithId(tableId);
    for (const auto& [block, range] : wanted) {
      const std::string column = "Movement_" + std::to_string(block);
      EXPECT_EQ(headers[column], heading(range.first, range.second)) << column;
    }
    int compared = 0;
    for (const auto& [row, columns] : cells) {
      std::string code;
      bool turned = false;
      if (row.rfind("account_", 0) == 0) {
        code = row.substr(8);
        if (code.find_first_of(":.,") == 0) continue;
        turned = classOf[code] == "2" || classOf[code] == "4";
      } else if (row.rfind("group_", 0) == 0) {
        code = "g:" + row.substr(6);
        turned = turnedGroups.count(row.substr(6)) != 0;
      } else {
        continue;
      }
      for (const auto& [column, values] : columns) {
        const size_t bar = column.find('_');
        if (bar == std::string::npos) continue;
        const std::string what = column.substr(0, bar);
        const auto range = wanted.find(std::stoi(column.substr(bar + 1)));
        ASSERT_NE(range, wanted.end()) << column;
        const auto& [begin, end] = range->second;
        long long cents = 0;
        if (what == "Movement") {
          cents = sumOf(code, begin, end, false);
        } else if (what == "Balance") {
          cents = sumOf(code, "", end, true);
        } else if (what == "Opening") {
          cents = sumOf(code, "", dayBefore(begin), true);
        } else {
          continue;
        }
        SCOPED_TRACE(row + " " + column + " " + headers[column]);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values[0], Amount(turned ? -cents : cents));
        ++compared;
      }
    }
    EXPECT_GT(compared, 20);
  }
}


// The accounts by month of the shared book of three years, over a period
// that starts and ends inside a month: every account's movement in each
// column is the test's own sum of the book's rows dated within the
// column's days (a row posts its amount to its debit account and takes it
// from its credit account), and the total column the sum over the period.
TEST_F(StatementFootingTest, AccountsByMonthOfTheSharedBookAddUpForTheirDates) {
  const std::string shared = SharedBook("chart-250-accounts-3-years.ac2");
  if (shared.empty()) GTEST_SKIP() << "the shared books are not beside the checkout";
  const std::string copy = dir.Path() + "/three-years.ac2";
  std::filesystem::copy_file(shared, copy, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  QulCartella* opened = Open(copy);
  ASSERT_NE(opened, nullptr);
  ContDoppia& kind = dbltest::Kind(*opened);
  // The book's last year.
  std::string year;
  for (const auto& row : kind.GetTransactions()->GetRows())
    year = std::max(year, Utf8(row->GetField(dbl::trans::kDate)).substr(0, 4));
  ASSERT_EQ(year.size(), 4u);
  std::vector<std::pair<std::string, std::string>> columns;
  for (const auto& [begin, end] : {std::pair{"0310", "0331"}, std::pair{"0401", "0430"}, std::pair{"0501", "0531"},
                                   std::pair{"0601", "0630"}, std::pair{"0701", "0731"}, std::pair{"0801", "0820"}}) {
    columns.emplace_back(year + begin, year + end);
  }
  // Each account's rows by date, in cents.
  std::map<std::string, std::vector<std::pair<std::string, long long>>> rows;
  for (const auto& row : kind.GetTransactions()->GetRows()) {
    const std::string date = Utf8(row->GetField(dbl::trans::kDate));
    const long long amount = Cents(row->GetField(dbl::trans::kAmount));
    rows[Utf8(row->GetField(dbl::trans::kAccountDebit))].emplace_back(date, amount);
    rows[Utf8(row->GetField(dbl::trans::kAccountCredit))].emplace_back(date, -amount);
  }
  const auto sum = [&rows](const std::string& account, const std::string& begin, const std::string& end) {
    long long cents = 0;
    for (const auto& [date, amount] : rows[account])
      if (date >= begin && date <= end) cents += amount;
    return cents;
  };
  ContiPerPeriodo_Parametri periods;
  periods.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
  periods.frequency = 1;
  periods.periodTotals = true;
  periods.period.specified = true;
  periods.period.begin = W((year + "0310").c_str());
  periods.period.end = W((year + "0820").c_str());
  ASSERT_TRUE(kind.ComputeStatementTables(periods));
  const BDTabDati* table = opened->GetTable(periods.accountsTableId);
  ASSERT_NE(table, nullptr);
  const auto columnId = [table](const std::string& name) {
    for (const Colonna& column : table->GetColumns().GetColumns())
      if (Utf8(column.GetName()) == name) return column.GetColumnId();
    return 0;
  };
  int compared = 0;
  int moved = 0;
  for (const auto& row : table->GetRows()) {
    const std::string account = Utf8(row->GetField(dbl::account::kAccount));
    if (account.empty()) continue;
    SCOPED_TRACE(account);
    for (size_t n = 0; n <= columns.size(); ++n) {
      const int id = columnId("Movement_" + std::to_string(n));
      ASSERT_NE(id, 0) << n;
      const auto& [begin, end] = n == 0 ? std::pair{columns.front().first, columns.back().second} : columns[n - 1];
      const long long cents = sum(account, begin, end);
      EXPECT_EQ(Amount(Cents(row->GetField(id))), Amount(cents)) << "Movement_" << n;
      ++compared;
      moved += cents != 0 ? 1 : 0;
    }
  }
  EXPECT_GT(compared, 1000);
  EXPECT_GT(moved, 500);
}

// The percentage cells that print a figure, and the rows' test nodes with
// the text of their first one.
void ReadPercentages(const Report::INode& node, std::map<std::string, std::string>& first, int& printed) {
  if (node.GetTagName() == u"tr") {
    const std::u16string* name = node.GetAttribute(u"data-test-node");
    for (const Report::INode* cell : node.GetChildren()) {
      if (cell == nullptr || cell->GetTagName() != u"td") continue;
      bool percentage = false;
      bool zero = false;
      for (const std::u16string* each : cell->GetClasses()) {
        if (each != nullptr && *each == u"percentage") percentage = true;
        if (each != nullptr && *each == u"zero") zero = true;
      }
      if (!percentage) continue;
      if (!zero && !cell->GetText().empty()) ++printed;
      if (name != nullptr && !first.count(U8(*name))) first[U8(*name)] = zero ? "" : U8(cell->GetText());
    }
    return;
  }
  for (const Report::INode* child : node.GetChildren())
    if (child != nullptr) ReadPercentages(*child, first, printed);
}

// Each statement that prints percentages, on books shaped like users' books
// (copies of the shared books: hundreds to a thousand accounts in nested
// groups, several years) and on the generated book with the assets'
// percentages taken of a subtotal ("%" in the section's options): by
// groups, by quarter, by segment, by class. The test build stops at a
// percentage that is not its line's share of the total it is taken of;
// each statement prints percentages.
TEST_F(StatementFootingTest, PercentagesOfBooksShapedLikeUsersAreSharesOfTheirTotals) {
  struct Book {
    std::string name;
    bool segments;
  };
  std::vector<Book> books = {{"chart-250-accounts-3-years.ac2", false}, {"chart-1200-accounts.ac2", false},
                             {"generated", true}};
  bool missing = false;
  for (const Book& book : books) {
    SCOPED_TRACE(book.name);
    ContDoppia* kind = nullptr;
    if (book.name == "generated") {
      kind = &MakeGeneratedBook();
      // The assets' percentages of the liquid assets (a subtotal of the
      // section, not its total): the section's own options.
      for (int i = 0; i < Accounts().GetCount(); ++i)
        if (Utf8(Accounts().GetAt(i)->GetField(4)) == "1") Accounts().SetField(i, 203, W("%=10;"));
    } else {
      const std::string shared = SharedBook(book.name);
      if (shared.empty()) {
        missing = true;
        continue;
      }
      const std::string copy = dir.Path() + "/" + book.name;
      std::filesystem::copy_file(shared, copy, std::filesystem::copy_options::overwrite_existing);
      std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
      QulCartella* opened = Open(copy);
      ASSERT_NE(opened, nullptr);
      file = opened;
      kind = &dbltest::Kind(*opened);
    }
    std::vector<int> subdivisions = {ContiPerPeriodo_Parametri::kNoSubdivision, ContiPerPeriodo_Parametri::kByPeriod};
    if (book.segments) subdivisions.push_back(ContiPerPeriodo_Parametri::kBySegment);
    for (const int subdivision : subdivisions) {
      SCOPED_TRACE(subdivision);
      ReportBilancioOpzioni2 options(file, &kind->GetAccounts()->GetRows());
      BilancioComandi::FillColumnHeaders(*kind, options);
      options.conSaldoPrecedente = true;
      options.conBudget = true;
      options.periods.subdivisionKind = subdivision;
      options.periods.frequency = 3;
      options.periods.segmentLevel = 1;
      BDTabDati* plan = kind->GetAccounts();
      ContiPerPeriodo_Parametri periods = options.periods;
      if (subdivision != ContiPerPeriodo_Parametri::kNoSubdivision) {
        ASSERT_TRUE(kind->ComputeStatementTables(periods));
        options.periods.wholePeriod = periods.wholePeriod;
        options.periodColumnCount = periods.blockCount;
        plan = file->GetTable(periods.accountsTableId);
      }
      std::map<std::string, std::string> first;
      int printed = 0;
      {
        ReportCE report(kind, &options);
        report.LoadPlan(plan);
        Report::DocumentNode document;
        Report::CssStyleSheet sheet;
        ASSERT_TRUE(report.RenderDocument(&document, &sheet));
        ReadPercentages(document, first, printed);
      }
      for (int tableId : {periods.accountsTableId, periods.categoriesTableId})
        if (tableId != 0) file->RemoveUnitsWithId(tableId);
      EXPECT_GT(printed, 10);
      if (book.name == "generated" && subdivision == ContiPerPeriodo_Parametri::kNoSubdivision) {
        // The section's total is a share of the subtotal named.
        EXPECT_EQ(first["group_10"], "100.0%");
        EXPECT_NE(first["group_1"], "100.0%");
        EXPECT_NE(first["group_1"], "");
      }
    }
    for (const bool period : {false, true}) {
      SCOPED_TRACE(period ? "by class, a quarter" : "by class");
      ReportBilancioOpzioni options(file);
      options.conSaldoPrecedente = true;
      options.period.specified = period;
      options.period.begin = W("20260401");
      options.period.end = W("20260630");
      ReportBilancio report(kind, &options);
      Report::DocumentNode document;
      Report::CssStyleSheet sheet;
      EXPECT_TRUE(report.Build(&document, &sheet, options.margins));
      std::map<std::string, std::string> first;
      int printed = 0;
      ReadPercentages(document, first, printed);
      EXPECT_GT(printed, 4);
    }
  }
  if (missing) GTEST_SKIP() << "the shared books are not beside the checkout";
}

}  // namespace
