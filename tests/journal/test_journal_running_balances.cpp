// The running balances of journal selections against the book's rows: a
// selection of several accounts, with and without carry forward, totalled
// by account (each account's balance starts from its own carry forward and
// its total prints its balance at the end of the period), by month (each
// month's total is the sum of its rows, which its last row's balance
// reaches from zero) and not totalled; in the basic currency and in the
// accounts' own, on a generated book with accounts in three currencies and
// on copies of the shared books. The test build checks every running
// balance of each selection as it is made (a balance that does not follow
// from its group's rows stops the program); the balances are then compared
// with sums made here of the journal's rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../common/ScopedEnv.h"
#include "../common/SharedBooks.h"
#include "accounting/MoneyInvariant.h"
#include "document/BDTabDati.h"
#include "foundation/Decimal.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "reportparams/StatementFooting.h"
#include "journal/JournalBaseSelection.h"
#include "test_journal_support.h"

using namespace jrntest;
using namespace jrn::field;

namespace {

namespace trans = acc::trans;

// How a report totals the selected rows.
struct RunningGrouping {
  const char* name;
  int column;       // the column totalled by (0: no totals)
  bool ownGroups;   // each row's Gr its value and a total per value, as a report may make them
};

const RunningGrouping kRunningGroupings[] = {
    {"by account", kAccount, false},
    {"by account, each row's Gr", kAccount, true},
    {"by month", kPeriodMonth, false},
    {"by month, each row's Gr", kPeriodMonth, true},
    {"no totals", 0, false},
};

void TotalRows(JournalBaseSelection& selection, const RunningGrouping& grouping) {
  if (grouping.column == 0) {
    selection.ComputeTotalsAndBalances(false);
    return;
  }
  if (!grouping.ownGroups) {
    std::vector<GroupingLevel> levels;
    AddGroupingLevel(levels, grouping.column, W(grouping.name));
    selection.AddGroupTotals(false, levels);
    return;
  }
  RigaList& rows = selection.GetRows();
  std::set<std::string> values;
  for (const auto& row : rows) {
    row->SetField(kGr, row->GetField(grouping.column));
    values.insert(Utf8(row->GetField(grouping.column)));
  }
  for (const std::string& value : values) {
    if (!value.empty()) rows.AppendRow(MakeRow({{kGroup, value.c_str()}, {grouping.column, value.c_str()}}), true);
  }
  selection.ComputeTotalsAndBalances(false);
}

std::string RunningText(const Decimal& amount, int decimals) {
  CStringW text;
  if (!amount.IsZero()) text.SetDecimal(amount, decimals, 3, true);
  return Utf8(text);
}

// By month: each month's total, in both currencies, is the sum of the
// journal's rows of that month (of the selected accounts, in the period),
// and the last row of the month with a balance prints it. Lines
// "month|amount|balance of the total|balance of its last row" as printed
// and as the rows give them.
void ExpectMonthTotals(const RigaList& journalRows, const JournalSelectionCriteria& criteria, const RigaList& printed,
                       int currencyDecimals) {
  std::map<std::string, Decimal> amounts;
  std::map<std::string, Decimal> currency;
  for (const auto& row : journalRows) {
    if (!JournalBaseSelection::PassesFilters(*row, criteria)) continue;
    const CStringW date = row->GetField(trans::kDate);
    if (date.IsEmpty() || !criteria.period.ContainsDate(date)) continue;
    const std::string month = Utf8(row->GetField(kPeriodMonth));
    amounts[month].Add(row->GetField(kAmount).ToDecimal());
    currency[month].Add(row->GetField(kAmountCurrency).ToDecimal());
  }
  std::vector<std::string> shown;
  std::vector<std::string> book;
  std::string last = "|";
  for (const auto& row : printed) {
    if (row->GetField(kGroup).IsEmpty()) {
      if (row->GetField(kDebit).HasText() || row->GetField(kCredit).HasText()) {
        last = Utf8(row->GetField(kBalance)) + "|" + Utf8(row->GetField(kBalanceCurrency));
      }
      continue;
    }
    const std::string month = Utf8(row->GetField(kPeriodMonth));
    const std::string ownBalance = Utf8(row->GetField(kBalance)) + "|" + Utf8(row->GetField(kBalanceCurrency));
    if (month.rfind("void_", 0) == 0) {
      last = "|";  // the carry forward's own group
      continue;
    }
    shown.push_back(month + "|" + Utf8(row->GetField(kAmount)) + "|" + ownBalance + "|" + last);
    const std::string sums = RunningText(amounts[month], 2) + "|" + RunningText(currency[month], currencyDecimals);
    book.push_back(month + "|" + RunningText(amounts[month], 2) + "|" + sums + "|" + sums);
    last = "|";
  }
  EXPECT_EQ(shown, book);
  EXPECT_FALSE(shown.empty());
}

// Not totalled: one balance runs over the rows, from the carry forward of
// every account; the last row prints the sum of the selected rows up to the
// period's end (from its start without carry forward).
void ExpectOneRun(const RigaList& journalRows, const JournalSelectionCriteria& criteria, const RigaList& printed,
                  int currencyDecimals) {
  Decimal amount;
  Decimal currency;
  for (const auto& row : journalRows) {
    if (!JournalBaseSelection::PassesFilters(*row, criteria)) continue;
    const CStringW date = row->GetField(trans::kDate);
    const bool before = date.IsEmpty() || criteria.period.IsBeforeStart(date);
    if (!(criteria.carryForward && before) && (date.IsEmpty() || !criteria.period.ContainsDate(date))) continue;
    amount.Add(row->GetField(kAmount).ToDecimal());
    currency.Add(row->GetField(kAmountCurrency).ToDecimal());
  }
  std::string last;
  for (const auto& row : printed) {
    if (row->GetField(kDebit).HasText() || row->GetField(kCredit).HasText()) {
      last = Utf8(row->GetField(kBalance)) + "|" + Utf8(row->GetField(kBalanceCurrency));
    }
  }
  EXPECT_EQ(last, RunningText(amount, 2) + "|" + RunningText(currency, currencyDecimals));
}

// Every grouping, with and without carry forward, of the accounts from
// the period's begin to its end.
void ExpectBalancesOfTheBook(JournalTransactions& journal, const std::vector<std::string>& accounts, const char* begin,
                             const char* end, int currencyDecimals) {
  for (const bool carry : {true, false}) {
    JournalSelectionCriteria criteria;
    for (const std::string& account : accounts) criteria.AddFilter(kAccount, W(account));
    criteria.carryForward = carry;
    criteria.period.specified = true;
    criteria.period.begin = W(begin);
    criteria.period.end = W(end);
    for (const RunningGrouping& grouping : kRunningGroupings) {
      SCOPED_TRACE(std::string(grouping.name) + (carry ? ", carry forward" : ""));
      JournalBaseSelection selection(&journal);
      selection.SelectFromJournal(criteria, true);
      TotalRows(selection, grouping);
      const RigaList& rows = selection.GetRows();
      if (grouping.column == kAccount) {
        const auto [printed, book] = PrintedAndBookBalances(journal.GetRows(), criteria, rows, currencyDecimals);
        EXPECT_EQ(printed, book);
        // Each account's carry forward stands first in its group.
        for (size_t i = 0; carry && i < printed.size(); ++i) {
          if (printed[i].find("|CarryForward|") == std::string::npos) continue;
          EXPECT_TRUE(i == 0 || printed[i - 1].find("|total|") != std::string::npos) << printed[i];
        }
      } else if (grouping.column == kPeriodMonth) {
        ExpectMonthTotals(journal.GetRows(), criteria, rows, currencyDecimals);
      } else {
        ExpectOneRun(journal.GetRows(), criteria, rows, currencyDecimals);
      }
    }
  }
}

class JournalRunningBalancesTest : public ::testing::Test, public JournalBook {};

}  // namespace

// A running balance that does not follow from its group's rows stops the
// test build, naming the row, the column, the balance printed and the one
// its rows give: cash from 1 March, its carry forward 700.00 and then a
// payment of 50.00 printed as 751.00 instead of 750.00.
// A journal with the previous year, from 1 March with the rows before
// carried forward: each account's carry forward is its balance in the book
// on the last day of February (the balance the account card carries in),
// the opening of the year and its movements before March; the previous
// year's rows are in that opening already.
TEST_F(JournalRunningBalancesTest, TheCarryForwardWithThePreviousYearIsTheBooksBalance) {
  SavePreviousYear();
  ContDoppia& kind = MakeCurrentYear();
  kind.GetBaseData().NomeFileAnnoPrecedente = W(dir / "books2024.ac2");
  JournalTransactions journal(&kind);
  journal.GetParam().addOpeningAmounts = true;
  journal.GetParam().addTransactions = true;
  journal.GetParam().includiAnnoPrecedente = true;
  journal.Build();
  ASSERT_EQ(journal.GetFiles().size(), 2u);
  int compared = 0;
  for (const char* account : {"1000", "1100", "2800", "3000"}) {
    SCOPED_TRACE(account);
    SchedaConto_Parametri params;
    params.account = W(account);
    params.accounts.AddItem(W(account));
    params.period.specified = true;
    params.period.begin = W("20250301");
    params.period.end = W("20251231");
    BDTabDati* card = kind.BuildAccountCard(params);
    ASSERT_NE(card, nullptr);
    std::string book = "none";
    for (const auto& row : card->GetRows()) {
      if (row->attribute3 == 2 && !(row->GetField(acc::syscol::kSysCod) == W("Totals"))) {
        book = Utf8(row->GetField(dbl::trans::kCardBalance));
      }
    }
    JournalSelectionCriteria criteria;
    criteria.AddFilter(kAccount, W(account));
    criteria.carryForward = true;
    criteria.period = params.period;
    JournalBaseSelection selection(&journal);
    selection.SelectFromJournal(criteria, true);
    std::string carried = "none";
    for (const auto& row : selection.GetRows()) {
      if (row->GetField(trans::kDescription) == CStringW(JournalBaseSelection::kCarryForwardText)) carried = Utf8(row->GetField(kAmount));
    }
    EXPECT_EQ(carried, book);
    compared += book != "none" ? 1 : 0;
  }
  EXPECT_GE(compared, 3);
}

TEST_F(JournalRunningBalancesTest, ABalanceThatDoesNotFollowStopsTheTestBuild) {
  ContDoppia& kind = MakeCurrentYear();
  JournalTransactions journal(&kind);
  journal.GetParam().addOpeningAmounts = true;
  journal.GetParam().addTransactions = true;
  journal.Build();
  JournalSelectionCriteria criteria;
  criteria.AddFilter(kAccount, W("1000"));
  criteria.carryForward = true;
  criteria.period.specified = true;
  criteria.period.begin = W("20250301");
  criteria.period.end = W("20251231");
  JournalBaseSelection selection(&journal);
  selection.SelectFromJournal(criteria, true);
  std::vector<GroupingLevel> levels;
  AddGroupingLevel(levels, kAccount, W("Account"));
  selection.AddGroupTotals(false, levels);
  RigaList& rows = selection.GetRows();
  ASSERT_EQ(Lines(rows, {trans::kDescription, kBalance}),
            (std::vector<std::string>{"CarryForward|700.00", "Payment F1|750.00", "Rent|650.00",
                                      "Total for Account 1000 Cash|650.00"}));
  for (const std::vector<FootingLine>& lines : JournalFootingLines(rows)) {
    EXPECT_TRUE(CheckFootingLines(lines, {}).empty());
  }
  rows.GetAt(1)->SetField(kBalance, W("751.00"));
  EXPECT_DEATH(AssertLinesFootInTestBuild(JournalFootingLines(rows)[0], {}),
               "A statement does not foot: Journal row 2 \\(Payment F1\\) \\(carried balance\\), amount column 4, "
               "prints 751.00, its lines add up to 750.00");
  // In the accounts' currency: the row's amount in currency is its own.
  rows.GetAt(1)->SetField(kBalance, W("750.00"));
  rows.GetAt(2)->SetField(kBalanceCurrency, W("-100.00"));
  EXPECT_DEATH(AssertLinesFootInTestBuild(JournalFootingLines(rows)[1], {}),
               "A statement does not foot: Journal \\(in currency\\) row 3 \\(Rent\\) \\(carried balance\\), "
               "amount column 4, prints -100.00, its lines add up to");
}

// A book kept in francs with a euro and a dollar account: a year of
// generated transactions typed in the accounts' currencies, the amounts in
// francs completed by the book. Cash (CHF), the bank in euros and the bank
// in dollars from 1 May.
TEST_F(JournalRunningBalancesTest, AccountsInThreeCurrencies) {
  QulCartella* file = Make(TipoCartella(100, 120, 100));
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = dbltest::Kind(*file);
  DatiBaseConta& data = kind.GetBaseData();
  data.DivisaBase = W("CHF");
  data.DataInizio = W("20250101");
  data.DataFine = W("20251231");
  namespace chart = dbl::account;
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  struct Chart {
    const char* account;
    const char* currency;
    const char* bClass;
    const char* opening;
  };
  for (const Chart& a : {Chart{"1000", "CHF", "1", "500.00"}, Chart{"1020", "EUR", "1", "300.00"},
                         Chart{"1030", "USD", "1", "-120.50"}, Chart{"2000", "CHF", "2", ""},
                         Chart{"3000", "CHF", "4", ""}, Chart{"4000", "EUR", "3", ""}}) {
    accounts.AppendRow(MakeRow({{chart::kAccount, a.account}, {chart::kDescription, a.account},
                                {chart::kBClass, a.bClass}, {chart::kCurrency, a.currency},
                                {chart::kOpeningCurrency, a.opening}}),
                       true);
  }
  RigaList& rates = kind.GetExchangeRates()->GetRows();
  rates.RemoveAll();
  rates.AppendRow(MakeRow({{dbl::rate::kCurrency, "EUR"}, {dbl::rate::kMultiplier, "1"}, {dbl::rate::kRate, "1.0537"},
                           {dbl::rate::kRateOpening, "1.02"}}),
                  true);
  rates.AppendRow(MakeRow({{dbl::rate::kCurrency, "USD"}, {dbl::rate::kMultiplier, "1"}, {dbl::rate::kRate, "0.8913"},
                           {dbl::rate::kRateOpening, "0.9"}}),
                  true);
  kind.RebuildKeyIndexes(true);
  RigaList& moves = kind.GetTransactions()->GetRows();
  moves.RemoveAll();
  // Each transaction between one of the banks or cash and a franc account
  // (or the euro expenses), typed in the currency of its first account.
  static const char* const kMoney[] = {"1000", "1020", "1030"};
  static const char* const kOther[] = {"2000", "3000", "1000"};
  uint32_t state = 2025;
  const auto next = [&state](uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
  };
  for (int r = 0; r < 90; ++r) {
    char date[9];
    std::snprintf(date, sizeof date, "2025%02u%02u", 1 + next(12), 1 + next(28));
    const char* money = kMoney[next(3)];
    const char* other = next(4) == 0 ? "4000" : kOther[next(3)];
    if (std::string(money) == other) other = "2000";
    const bool in = next(2) == 0;
    char amount[16];
    std::snprintf(amount, sizeof amount, "%u.%02u", 1 + next(900), next(100));
    namespace t = dbl::trans;
    const std::string description = "Row " + std::to_string(r);
    Riga row = MakeRow({{t::kDate, date}, {t::kAccountDebit, in ? money : other},
                        {t::kAccountCredit, in ? other : money}, {t::kAmountCurrency, amount},
                        {acc::trans::kDescription, description.c_str()}});
    kind.CompleteRow(103, row);
    moves.AppendRow(row, true);
  }
  data.ContoUtiliDiCambio = W("2000");
  data.ContoPerditeDiCambio = W("2000");
  kind.RecheckAll();

  JournalTransactions journal(&kind);
  journal.GetParam().addOpeningAmounts = true;
  journal.GetParam().addTransactions = true;
  journal.Build();
  // The euro and dollar rows carry amounts in their currencies.
  std::set<std::string> currencies;
  for (const auto& row : journal.GetRows()) {
    if (row->GetField(kAmountCurrency).HasText()) currencies.insert(Utf8(row->GetField(kAccountCurrency)));
  }
  EXPECT_EQ(currencies, (std::set<std::string>{"CHF", "EUR", "USD"}));
  ExpectBalancesOfTheBook(journal, {"1000", "1020", "1030"}, "20250501", "20251231",
                          data.FormatoImportiDivisa.decimals);
  ExpectBalancesOfTheBook(journal, {"1020", "4000"}, "20250301", "20250930", data.FormatoImportiDivisa.decimals);
}

// The shared books (copies), from the middle of their transactions: six of
// each book's accounts that move on both sides of that date.
TEST_F(JournalRunningBalancesTest, SharedBooks) {
  for (const char* name :
       {"chart-250-accounts-3-years.ac2", "chart-1200-accounts.ac2", "other-writer-no-kept-figures.ac2"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path copy = dir / name;
    std::filesystem::copy_file(ShapedBook(name), copy);
    QulCartella* file = Open(copy.string());
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = dbltest::Kind(*file);
    kind.RecheckAll();
    JournalTransactions journal(&kind);
    journal.GetParam().addOpeningAmounts = true;
    journal.GetParam().addTransactions = true;
    journal.Build();
    std::vector<std::string> dates;
    for (const auto& row : journal.GetRows()) {
      const std::string date = Utf8(row->GetField(trans::kDate));
      if (row->GetField(kOperationType).ToInt() == jrn::kind::kMovement && !date.empty()) dates.push_back(date);
    }
    ASSERT_FALSE(dates.empty());
    std::sort(dates.begin(), dates.end());
    const std::string begin = dates[dates.size() / 2];
    const std::string end = dates.back();
    std::map<std::string, int> before;
    std::map<std::string, int> after;
    for (const auto& row : journal.GetRows()) {
      const std::string account = Utf8(row->GetField(kAccount));
      const std::string date = Utf8(row->GetField(trans::kDate));
      ++(date < begin ? before : after)[account];
    }
    std::vector<std::string> chosen;
    for (const auto& [account, count] : after) {
      if (before.count(account) != 0 && count > 1 && chosen.size() < 6) chosen.push_back(account);
    }
    ASSERT_EQ(chosen.size(), 6u);
    ExpectBalancesOfTheBook(journal, chosen, begin.c_str(), end.c_str(),
                            kind.GetBaseData().FormatoImportiDivisa.decimals);
    ASSERT_TRUE(app.Manager().CloseDocument(file, false));
  }
}

namespace {

// What makes a book's shape: its accounts by BClass, its group rows, its
// transactions, the years of their dates, and whether the file kept the
// figures a recheck computes (it opens unmodified) or held none and asked
// for a recheck (it opens rechecked and modified).
struct BookShape {
  std::map<std::string, int> accountsByClass;
  int groups = 0;
  int transactions = 0;
  std::set<std::string> years;
  bool recheckedOnOpen = false;

  bool operator==(const BookShape&) const = default;
};

void PrintTo(const BookShape& shape, std::ostream* out) {
  *out << "accounts";
  for (const auto& [bclass, count] : shape.accountsByClass) *out << " " << bclass << ":" << count;
  *out << ", " << shape.groups << " groups, " << shape.transactions << " transactions, years";
  for (const std::string& year : shape.years) *out << " " << year;
  *out << (shape.recheckedOnOpen ? ", rechecked on open" : ", kept figures");
}

const char* const kShapedBooks[] = {"chart-250-accounts-3-years.ac2", "chart-1200-accounts.ac2",
                                    "other-writer-no-kept-figures.ac2"};

class ShapedBooksTest : public ::testing::Test, public JournalBook {
 protected:
  // The shape of a copy of the book, opened as a user opens it.
  BookShape ShapeOf(const std::string& path, const std::string& copyName) {
    BookShape shape;
    const std::filesystem::path copy = dir / copyName;
    std::filesystem::copy_file(path, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    QulCartella* file = Open(copy.string());
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr) return shape;
    shape.recheckedOnOpen = file->IsModified();
    ContDoppia& kind = dbltest::Kind(*file);
    for (const auto& row : kind.GetAccounts()->GetRows()) {
      if (row->GetField(dbl::account::kAccount).HasText()) {
        ++shape.accountsByClass[Utf8(row->GetField(dbl::account::kBClass))];
      } else if (row->GetField(dbl::account::kGroup).HasText()) {
        ++shape.groups;
      }
    }
    for (const auto& row : kind.GetTransactions()->GetRows()) {
      const std::string date = Utf8(row->GetField(acc::trans::kDate));
      if (date.empty()) continue;
      ++shape.transactions;
      shape.years.insert(date.substr(0, 4));
    }
    const MoneyInvariant check = MoneyInvariant::Check(kind);
    EXPECT_TRUE(check.Holds()) << path << ": " << Utf8(check.Summary());
    EXPECT_TRUE(app.Manager().CloseDocument(file, false));
    return shape;
  }
};

// Without the shared folder (a clone of the project alone), the tests that
// must run on books of its shapes get the sample-book maker's books of the
// same names from the build folder; with it, the shared books.
TEST_F(ShapedBooksTest, TheMadeBooksTakeThePlaceOfAnAbsentSharedFolder) {
  const std::string absent = dir / "no-shared-books";
  {
    const ScopedEnv noShared("QUILLO_SHARED_BOOKS", absent);
    for (const char* name : kShapedBooks) {
      SCOPED_TRACE(name);
      EXPECT_EQ(SharedBook(name), "");
      const std::string made = (std::filesystem::path(QUILLO_MADE_BOOKS) / name).string();
      EXPECT_EQ(ShapedBook(name), made);
      EXPECT_TRUE(std::filesystem::is_regular_file(made));
    }
  }
  const std::string present = dir / "shared-books";
  std::filesystem::create_directory(present);
  std::filesystem::copy_file(std::filesystem::path(QUILLO_MADE_BOOKS) / kShapedBooks[1],
                             std::filesystem::path(present) / kShapedBooks[1]);
  const ScopedEnv shared("QUILLO_SHARED_BOOKS", present);
  EXPECT_EQ(ShapedBook(kShapedBooks[1]), present + "/" + kShapedBooks[1]);
  EXPECT_EQ(ShapedBook(kShapedBooks[0]), (std::filesystem::path(QUILLO_MADE_BOOKS) / kShapedBooks[0]).string());
}

// Each made book has the shape of the shared book of its name: as many
// accounts of each class, group rows, transactions and years, and kept
// figures or none alike; each balances once opened.
TEST_F(ShapedBooksTest, EachMadeBookHasTheShapeOfTheSharedOne) {
  int compared = 0;
  for (const char* name : kShapedBooks) {
    SCOPED_TRACE(name);
    const BookShape made =
        ShapeOf((std::filesystem::path(QUILLO_MADE_BOOKS) / name).string(), std::string("made-") + name);
    EXPECT_GT(made.transactions, 0);
    const std::string shared = SharedBook(name);
    if (shared.empty()) continue;
    EXPECT_EQ(made, ShapeOf(shared, std::string("shared-") + name));
    ++compared;
  }
  if (compared == 0) GTEST_SKIP() << "the shared books are not there to compare with (QUILLO_SHARED_BOOKS)";
}

}  // namespace
