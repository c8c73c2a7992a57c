/*
 * Checks how a period of dates behaves: which days it holds, how it is cut into blocks of months
 * or days, how it reads as text and how it is filled from a file or from command parameters. Dates
 * travel as yyyymmdd text, an empty text is an open side, and the specified flag decides whether
 * the bounds count. Period() and Params() build the inputs, and FakeFile plays the document from
 * which MakeFilePeriod derives a period.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/BDTabDati.h"
#include "foundation/ContCampoNomeValore.h"
#include "foundation/DateUtil.h"
#include "foundation/ListaContCampo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "test_support.h"

using paramtest::Utf8;
using paramtest::W;

namespace {

// Sets just the flag and the two bounds. periodId, frequency and sortColumn keep what the default
// constructor gives, so a test that depends on them assigns them afterwards.
DatiSelezionaPeriodo Period(const char* begin, const char* end, bool specified = true) {
  DatiSelezionaPeriodo period;
  period.specified = specified;
  period.begin = W(begin);
  period.end = W(end);
  return period;
}

// Holds the table by plain pointer without owning it, so the table has to outlive the object. A
// null table plays a file that has no Transactions table.
class FakeFile : public IFilePeriodSource {
 public:
  FakeFile(const BDTabDati* transactions, const char* opening, const char* closing)
      : m_transactions(transactions), m_opening(W(opening)), m_closing(W(closing)) {}
  const BDTabDati* GetTransactionsTable() const override { return m_transactions; }
  CStringW GetOpeningDate() const override { return m_opening; }
  CStringW GetClosingDate() const override { return m_closing; }

 private:
  const BDTabDati* m_transactions;
  CStringW m_opening;
  CStringW m_closing;
};

// Pairs let a test tell an absent parameter from one that is present with an empty value: an empty
// period_all lifts the limit, a missing one leaves the period alone.
ContCampoNomeValore Params(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  ContCampoNomeValore params;
  for (const auto& [name, value] : pairs) params.SetValue(W(name), W(value));
  return params;
}

}  // namespace

TEST(DatiSelezionaPeriodo, DateTestsOfSpecifiedAndOpenPeriods) {
  // The flag outranks the dates: this period has bounds, yet with specified false it accepts
  // 20231231 and 20250101 too. The next one is unlimited for the other reason, being specified
  // with both bounds empty.
  const DatiSelezionaPeriodo all = Period("20240101", "20241231", false);
  const DatiSelezionaPeriodo open = Period("", "");
  const DatiSelezionaPeriodo year = Period("20240101", "20241231");
  const DatiSelezionaPeriodo from = Period("20240401", "");
  for (const char* date : {"20231231", "20240101", "20240615", "20241231", "20250101", ""}) {
    SCOPED_TRACE(date);
    EXPECT_TRUE(all.ContainsDate(W(date)));
    EXPECT_TRUE(open.ContainsDate(W(date)));
  }
  EXPECT_FALSE(year.ContainsDate(W("20231231")));
  EXPECT_TRUE(year.ContainsDate(W("20240101")));
  EXPECT_TRUE(year.ContainsDate(W("20241231")));
  EXPECT_FALSE(year.ContainsDate(W("20250101")));
  EXPECT_TRUE(year.IsBeforeStart(W("20231231")));
  EXPECT_TRUE(year.IsAfterEnd(W("20250101")));
  EXPECT_FALSE(from.IsAfterEnd(W("29991231")));
  EXPECT_TRUE(from.IsBeforeStart(W("20240331")));
  // The getter answers for the limit in force, not for the stored field: begin holds 20240101
  // here, but an unspecified period reports no start.
  EXPECT_EQ(Utf8(all.GetStartDate()), "");
  EXPECT_EQ(Utf8(year.GetEndDate()), "20241231");
}

TEST(DatiSelezionaPeriodo, SubdivisionTable) {
  // A positive frequency counts months, a negative one days, and index counts blocks from 1. Month
  // blocks are aligned to January, so 15 February with frequency 3 falls in January to March. Day
  // blocks start at the date itself: 3 January with -7 and index 2 moves on 7 days to 10 January
  // and ends on the 16th. Frequency 0 steps by single days like -1, so index 3 from 3 January is 5
  // January, but the field stays 0.
  const struct {
    const char* name;
    const char* date;
    int frequency;
    int index;
    const char* begin;
    const char* end;
    const char* periodId;
    int frequencyAfter;
  } cases[] = {
      {"quarter holding 15 Feb", "20240215", 3, 1, "20240101", "20240331", "1", 3},
      {"second quarter", "20240215", 3, 2, "20240401", "20240630", "2", 3},
      {"month of a leap February", "20240210", 1, 1, "20240201", "20240229", "1", 1},
      {"fifth quarter crosses the year", "20240215", 3, 5, "20250101", "20250331", "5", 3},
      {"second week", "20240103", -7, 2, "20240110", "20240116", "2", -7},
      {"frequency 0 makes days", "20240103", 0, 3, "20240105", "20240105", "3", 0},
      {"third day", "20241230", -1, 3, "20250101", "20250101", "3", -1},
      // Months that do not divide the year (a script's export_include_ma=5):
      // the block that would run past December ends with the year, and the
      // next year starts again in January.
      {"second of 5 months", "20240101", 5, 2, "20240601", "20241031", "2", 5},
      {"third of 5 months ends with the year", "20240101", 5, 3, "20241101", "20241231", "3", 5},
      {"fourth of 5 months starts the next year", "20240101", 5, 4, "20250101", "20250531", "4", 5},
      {"second of 7 months", "20240301", 7, 2, "20240801", "20241231", "2", 7},
      {"third of 7 months", "20240301", 7, 3, "20250101", "20250731", "3", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DatiSelezionaPeriodo period;
    period.SetSubdivision(W(c.date), c.frequency, c.index);
    EXPECT_TRUE(period.specified);
    EXPECT_EQ(Utf8(period.begin), c.begin);
    EXPECT_EQ(Utf8(period.end), c.end);
    EXPECT_EQ(Utf8(period.periodId), c.periodId);
    EXPECT_EQ(period.frequency, c.frequencyAfter);
  }
}

TEST(DatiSelezionaPeriodo, SubdivisionIndexZeroKeepsTheDates) {
  // Starts unspecified and with an old id and frequency, so that the effects of index 0 can be
  // seen: the flag goes on, id and frequency are cleared, the dates stay. The 3 passed as
  // frequency is dropped as well.
  DatiSelezionaPeriodo period = Period("20240301", "20240331", false);
  period.periodId = W("4");
  period.frequency = 3;
  period.SetSubdivision(W("20240101"), 3, 0);
  EXPECT_TRUE(period.specified);
  EXPECT_EQ(Utf8(period.begin), "20240301");
  EXPECT_EQ(Utf8(period.end), "20240331");
  EXPECT_EQ(Utf8(period.periodId), "");
  EXPECT_EQ(period.frequency, 0);
  period.SetSubdivision(W("20240101"), 3, -2);  // counts as 0
  EXPECT_EQ(Utf8(period.begin), "20240301");
}

TEST(DatiSelezionaPeriodo, SpanOfSubPeriods) {
  const DatiSelezionaPeriodo period = Period("20240215", "20240820");
  // count is the number of sub-periods, starting with the one that holds the period's first day.
  // With -7 and 2 the weeks are 15 to 21 and 22 to 28 February. With 3 and 10 the third quarter
  // would end on 20240930 and is cut at 20240820. A count of 0 gives the whole period.
  const struct {
    int frequency;
    int count;
    const char* begin;
    const char* end;
  } cases[] = {
      // The sub-periods' bounds outside the period are not taken: the span
      // begins with the period's first day and ends at its last day at most.
      {3, 2, "20240215", "20240630"},
      {3, 10, "20240215", "20240820"},  // stops at the quarter that reaches the end
      {1, 1, "20240215", "20240229"},
      {-7, 2, "20240215", "20240228"},
      {3, 0, "20240215", "20240820"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency * 100 + c.count);
    const DatiSelezionaPeriodo span = period.MakeSubdivisionPeriod(c.frequency, c.count);
    EXPECT_TRUE(span.specified);
    EXPECT_EQ(Utf8(span.begin), c.begin);
    EXPECT_EQ(Utf8(span.end), c.end);
  }
}

TEST(DatiSelezionaPeriodo, CodesAndTexts) {
  // A code needs bounds that match a calendar year, semester, quarter or month exactly. A start
  // one day late, an end in the next year or an open side leaves the code and both texts empty.
  const struct {
    const char* begin;
    const char* end;
    const char* code;
    const char* shortText;
    const char* longText;
  } cases[] = {
      {"20240101", "20241231", "2024Y01", "2024", "2024"},
      {"20240501", "20240531", "2024M05", "May 2024", "May 2024"},
      {"20240201", "20240229", "2024M02", "Feb 2024", "February 2024"},
      {"20240401", "20240630", "2024Q02", "2.Quart 2024", "2. Quarter 2024"},
      {"20240701", "20241231", "2024S02", "2.Sem 2024", "2. Semester 2024"},
      {"20240102", "20241231", "", "", ""},
      {"20240101", "20250131", "", "", ""},
      {"", "20241231", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.begin) + "-" + c.end);
    const DatiSelezionaPeriodo period = Period(c.begin, c.end);
    EXPECT_EQ(Utf8(period.GetPeriodCode()), c.code);
    EXPECT_EQ(Utf8(period.FormatPeriodText(true, 0)), c.shortText);
    EXPECT_EQ(Utf8(period.FormatPeriodText(false, 0)), c.longText);
  }
}

TEST(DatiSelezionaPeriodo, FrequencyCodesTextsAndChoices) {
  // The sign selects the unit, and the usual lengths have names of their own: -7 is 7D as code but
  // Week as text, while 5 falls back to 5 Months. 0 gives empty texts.
  const struct {
    int frequency;
    const char* code;
    const char* text;
  } cases[] = {
      {-7, "7D", "Week"},    {-1, "1D", "Day"},       {-3, "3D", "3 Days"}, {0, "", ""},
      {1, "1M", "Month"},    {3, "3M", "Quarter"},    {6, "6M", "Semester"},
      {12, "12M", "Year"},   {5, "5M", "5 Months"},   {2, "2M", "2 Months"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency);
    DatiSelezionaPeriodo period;
    period.frequency = c.frequency;
    EXPECT_EQ(Utf8(period.GetFrequencyCode()), c.code);
    EXPECT_EQ(Utf8(period.GetFrequencyText(0)), c.text);
  }

  ListaContCampo choices;
  DatiSelezionaPeriodo::FillFrequencyChoices(choices);
  ASSERT_EQ(choices.GetCount(), 7);
  const int frequencies[] = {-1, 1, 2, 3, 4, 6, 12};
  const char* labels[] = {"Daily", "1 Month", "2 Months", "3 Months (Quarter)", "4 Months ",
                          "6 Months (Semester)", "Yearly"};
  for (int i = 0; i < 7; ++i) {
    // Each choice carries its frequency as the integer value and its label in field 3. The wording
    // is separate from GetFrequencyText: -1 is Daily here and Day there.
    EXPECT_EQ(choices.GetInt(i), frequencies[i]);
    EXPECT_EQ(Utf8(choices.GetAt(i)->GetField(3)), labels[i]);
  }
}

TEST(DatiSelezionaPeriodo, PeriodTextInTheLocalesShortForm) {
  ScopedLocaleInfo locale([] {
    LocaleInfo::Values values;
    values.shortDate = u"dd.MM.yyyy";
    return values;
  }());
  // The stored form joins the dates with a single backslash, doubled in the literal. Equal bounds
  // collapse to one date, an open side becomes three dots, and an unspecified period gives no text
  // although its dates are set.
  EXPECT_EQ(Utf8(Period("20240101", "20241231").GetPeriodText()), "01.01.2024\\31.12.2024");
  EXPECT_EQ(Utf8(Period("20240101", "20240101").GetPeriodText()), "01.01.2024");
  EXPECT_EQ(Utf8(Period("", "20241231").GetPeriodText()), "...\\31.12.2024");
  EXPECT_EQ(Utf8(Period("20240101", "").GetPeriodText()), "01.01.2024\\...");
  EXPECT_EQ(Utf8(Period("20240101", "20241231", false).GetPeriodText()), "");

  BDTabDati table(nullptr, 100);
  DatiSelezionaPeriodo period = Period("20240401", "20240630");
  period.frequency = 3;
  period.periodId = W("2");
  // One call fills five table properties. 4 and 5 get the raw dates, which do not depend on the
  // locale, while 8 gets the localised text: 20240401 beside 01.04.2024.
  period.SetTableFields(table);
  EXPECT_EQ(Utf8(table.GetProperty(4)), "20240401");
  EXPECT_EQ(Utf8(table.GetProperty(5)), "20240630");
  EXPECT_EQ(Utf8(table.GetProperty(6)), "3M");
  EXPECT_EQ(Utf8(table.GetProperty(1)), "2");
  EXPECT_EQ(Utf8(table.GetProperty(8)), "01.04.2024\\30.06.2024");
}

// Headings, titles and labels show the two dates with " - " between them;
// the table's period record keeps the stored form, which files and scripts
// read back.
TEST(DatiSelezionaPeriodo, PeriodTextForReaderSeparatesTheDatesAndTheRecordKeepsItsForm) {
  ScopedLocaleInfo locale([] {
    LocaleInfo::Values values;
    values.shortDate = u"dd.MM.yyyy";
    return values;
  }());
  const struct {
    const char* begin;
    const char* end;
    bool specified;
    const char* forReader;
  } cases[] = {
      {"20260101", "20260331", true, "01.01.2026 - 31.03.2026"},
      {"20260101", "20260101", true, "01.01.2026"},
      {"", "20261231", true, "... - 31.12.2026"},
      {"20260101", "", true, "01.01.2026 - ..."},
      {"20260101", "20261231", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.begin) + "-" + c.end);
    const DatiSelezionaPeriodo period = Period(c.begin, c.end, c.specified);
    EXPECT_EQ(Utf8(period.GetPeriodTextForReader()), c.forReader);
    // The stored form made readable gives the same text.
    EXPECT_EQ(Utf8(PeriodTextForReader(period.GetPeriodText())), c.forReader);
  }

  BDTabDati table(nullptr, 100);
  Period("20260101", "20260331").SetTableFields(table);
  EXPECT_EQ(Utf8(table.GetProperty(8)), "01.01.2026\\31.03.2026");
}

TEST(DatiSelezionaPeriodo, WholeYearsAndTakeFrom) {
  // Each bound moves within its own year: 20230701 goes back to 20230101 and 20240630 forward to
  // 20241231. An empty bound stays empty.
  const DatiSelezionaPeriodo file = Period("20230701", "20240630");
  const DatiSelezionaPeriodo years = file.WholeYears();
  EXPECT_EQ(Utf8(years.begin), "20230101");
  EXPECT_EQ(Utf8(years.end), "20241231");
  EXPECT_EQ(Utf8(Period("", "20240630").WholeYears().begin), "");

  DatiSelezionaPeriodo own;
  // An unspecified source has nothing to give, so the target stays unspecified. With a specified
  // source, an unspecified target takes the bounds unrounded: begin is 20230701, not 20230101.
  EXPECT_FALSE(own.TakeFrom(Period("20230701", "20240630", false), false));
  EXPECT_FALSE(own.specified);
  EXPECT_TRUE(own.TakeFrom(file, false));
  EXPECT_TRUE(own.specified);
  EXPECT_EQ(Utf8(own.begin), "20230701");

  DatiSelezionaPeriodo halfOpen;
  // False does not mean unchanged: a source without an end gives false, yet the target becomes
  // specified.
  EXPECT_FALSE(halfOpen.TakeFrom(Period("20230701", ""), true));
  EXPECT_TRUE(halfOpen.specified);

  // An already specified period gets the whole years of the other one.
  DatiSelezionaPeriodo chosen = Period("20240301", "20240331");
  EXPECT_TRUE(chosen.TakeFrom(file, true));
  EXPECT_EQ(Utf8(chosen.begin), "20230101");
  EXPECT_EQ(Utf8(chosen.end), "20241231");
  DatiSelezionaPeriodo kept = Period("20240301", "20240331");
  EXPECT_TRUE(kept.TakeFrom(file, false));
  EXPECT_EQ(Utf8(kept.begin), "20240301");
}

TEST(DatiSelezionaPeriodo, FilePeriodCoversTheAccountingPeriodAndEveryTransaction) {
  using paramtest::MakeTable;
  constexpr int kDate = 1010;
  constexpr int kDescription = 1015;
  const auto none = MakeTable(103, {});
  // The dates are out of order, so the first and last day cannot be read off the ends of the
  // table, and the middle row is blank.
  const auto inside = MakeTable(103, {{{kDate, "20240301"}}, {}, {{kDate, "20240105"}}});
  const auto outside = MakeTable(103, {{{kDate, "20231215"}}, {{kDate, "20250110"}}});
  const auto undated = MakeTable(103, {{{kDate, "20231215"}}, {{kDescription, "no date"}}});
  const auto noDates = MakeTable(103, {{{kDescription, "a"}}, {{kDescription, "b"}}});
  // Dates outside the accounting period widen it: 20231215 and 20250110 replace 20240101 and
  // 20241231. One undated transaction cancels the widening, even beside 20231215. When no date is
  // found at all, clear empties begin while end keeps the closing date.
  const struct {
    const char* name;
    const BDTabDati* table;
    bool clear;
    const char* begin;
    const char* end;
  } cases[] = {
      {"no Transactions table", nullptr, false, "20240101", "20241231"},
      {"no transactions", none.get(), false, "20240101", "20241231"},
      {"transactions inside", inside.get(), false, "20240101", "20241231"},
      {"transactions outside", outside.get(), false, "20231215", "20250110"},
      {"an undated transaction", undated.get(), false, "20240101", "20241231"},
      {"no dates, cleared", noDates.get(), true, "", "20241231"},
      {"no dates, kept", noDates.get(), false, "20240101", "20241231"},
      {"no rows, cleared", none.get(), true, "", "20241231"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FakeFile file(c.table, "20240101", "20241231");
    const DatiSelezionaPeriodo period = MakeFilePeriod(&file, c.clear);
    EXPECT_TRUE(period.specified);
    EXPECT_EQ(Utf8(period.begin), c.begin);
    EXPECT_EQ(Utf8(period.end), c.end);
    // The same dates found by a caller in two parts of the rows and joined
    // in either order (as the threads of a reading find them) give the
    // same period.
    if (c.table == nullptr) continue;
    const RigaList& rows = c.table->GetRows();
    TransactionDates head;
    TransactionDates tail;
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Riga& row = *rows.GetAt(i);
      // The first half of the rows goes to head, the rest to tail. With three rows, i = 0 and 1
      // give 0 and 2, below 3, but i = 2 gives 4, so the split is two and one. Blank rows are
      // skipped, whereas a filled row without a date is still passed on, because it changes the
      // result.
      if (!row.IsEmpty()) (2 * i < rows.GetCount() ? head : tail).Add(row.GetFieldView(kDate));
    }
    // Join changes the object it is called on, so both orders start from copies of the separate
    // parts.
    TransactionDates tailFirst = tail;
    tailFirst.Join(head);
    TransactionDates headFirst = head;
    headFirst.Join(tail);
    for (const TransactionDates* dates : {&tailFirst, &headFirst}) {
      const DatiSelezionaPeriodo given = MakeFilePeriod(&file, c.clear, dates);
      EXPECT_EQ(Utf8(given.begin), c.begin);
      EXPECT_EQ(Utf8(given.end), c.end);
    }
  }
  EXPECT_FALSE(MakeFilePeriod(nullptr, false).specified);
}

TEST(DatiSelezionaPeriodo, CommandParameters) {
  DatiSelezionaPeriodo period = Period("20200101", "20201231", false);
  // One bound is enough to switch the period on. The other keeps its old value, so the end stays
  // 20201231, and 2024-03-01 loses its dashes to reach the stored form.
  period.ReadCommandParams(Params({{"period_begin", "2024-03-01"}}));
  EXPECT_TRUE(period.specified);
  EXPECT_EQ(Utf8(period.begin), "20240301");
  EXPECT_EQ(Utf8(period.end), "20201231");

  period.ReadCommandParams(Params({{"period_begin", ""}, {"period_end", ""}, {"period_all", "x"}}));
  EXPECT_FALSE(period.specified);  // both named, both empty
  EXPECT_EQ(Utf8(period.begin), "");

  DatiSelezionaPeriodo other = Period("20240101", "20241231");
  // Naming period_all is enough, even with an empty value. It lifts the limit but leaves the
  // dates, unlike the two empty bounds above, which erase begin.
  other.ReadCommandParams(Params({{"period_all", ""}}));
  EXPECT_FALSE(other.specified);
  EXPECT_EQ(Utf8(other.begin), "20240101");
  other.specified = true;
  other.ReadCommandParams(Params({{"cmd_p1", "x"}}));
  EXPECT_TRUE(other.specified);
}

TEST(DatiSelezionaPeriodo, EqualityIgnoresIdFrequencyAndBasePart) {
  DatiSelezionaPeriodo a = Period("20240101", "20241231");
  DatiSelezionaPeriodo b = a;
  b.periodId = W("3");
  b.frequency = 1;
  b.lastPage = 2;
  b.description = W("other");
  EXPECT_TRUE(a.Equals(b));
  // sortColumn does count for equality, although it is not one of the dates; the four fields
  // changed before it do not.
  b.sortColumn = 1011;
  EXPECT_FALSE(a.Equals(b));
  b = a;
  b.specified = false;
  EXPECT_FALSE(a.Equals(b));
  b = a;
  b.end = W("20241230");
  EXPECT_FALSE(a.Equals(b));

  DatiSelezionaPeriodo c;
  c.AssignDates(a);
  EXPECT_TRUE(c.Equals(a));
  c.frequency = 3;
  c.periodId = W("1");
  c.lastPage = 4;
  // Not a full reset: the flag, begin and lastPage go back, but frequency and periodId survive, so
  // an object used again carries its old subdivision along.
  c.SetDefaults();
  EXPECT_FALSE(c.specified);
  EXPECT_EQ(Utf8(c.begin), "");
  EXPECT_EQ(c.frequency, 3);  // kept
  EXPECT_EQ(Utf8(c.periodId), "1");
  EXPECT_EQ(c.lastPage, 0);
}
