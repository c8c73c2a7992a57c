// The rows of the journal of movements: postings, openings, budget, period
// keys, segments, cost centres, cash flow and the account data.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "accounting/KindFilePeriod.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/FileKindFactory.h"
#include "journal/JournalBuilder.h"
#include "test_journal_support.h"

using namespace jrntest;
using namespace jrn::field;

namespace {

class JournalRowsTest : public ::testing::Test, public JournalBook {};

// origin|kind|line|operation|date|account|amount|debit|credit|contra|segment 1|segment 2|year|
// four-month period|month
std::vector<std::string> PostingLines(const RigaList& rows) {
  return Lines(rows, {kFileOrigin, kAccountType, kLineType, kOperationType, acc::trans::kDate, kAccount,
                      kAmount, kDebit, kCredit, kContraAccount, kSegment1, kSegment1 + 1, kPeriodYear,
                      kPeriodFourMonths, kPeriodMonth});
}

// The whole record of the journal's row, entry after entry: "key=value;".
std::string RecordText(const JournalTransactions& journal, int32_t index) {
  Riga row;
  journal.CopyRow(journal.GetRow(index), row);
  std::string text;
  for (int at = row.values.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = row.values.NextEntry(at)) {
    const int key = row.values.GetEntryKey(at);
    text += std::to_string(key) + "=" + Utf8(row.values.GetField(key)) + ";";
  }
  return text;
}

}  // namespace

TEST_F(JournalRowsTest, EveryPostingOfTheBookInItsOrder) {
  ContDoppia& kind = MakeCurrentYear();
  JournalTransactions journal(&kind);
  FullParameters(journal.GetParam());
  journal.Build();
  EXPECT_EQ(PostingLines(journal.GetRows()),
            (std::vector<std::string>{
                // Openings, in Accounts order.
                "C|1|1|1|20250101|1000|500.00|500.00|||||2025|1|1",
                "C|1|1|1|20250101|2800|-500.00||500.00||||2025|1|1",
                // Invoice F1: debit with its segments, credit, VAT, then the
                // three cost centres; only the account rows carry a contra.
                "C|1|1|2|20250301|1100|108.00|108.00||3000|A|X|2025|1|3",
                "C|1|1|2|20250301|3000|-100.00||100.00|1100|||2025|1|3",
                "C|1|1|2|20250301|2200|-8.00||8.00|1100|||2025|1|3",
                "C|2|1|2|20250301|.P1|108.00|108.00|||||2025|1|3",
                "C|4|1|2|20250301|,Q1|108.00|108.00|||||2025|1|3",
                "C|4|1|2|20250301|;R1|108.00|108.00|||||2025|1|3",
                "C|1|1|2|20250310|1000|50.00|50.00||1100|||2025|1|3",
                "C|1|1|2|20250310|1100|-50.00||50.00|1000|||2025|1|3",
                // The reminder posts no amount.
                "C|1|1|2|20250415|1100||||3000|||2025|1|4",
                "C|1|1|2|20250415|3000||||1100|||2025|1|4",
                "C|1|1|2|20250201|1101|200.00|200.00||3000|||2025|1|2",
                "C|1|1|2|20250201|3000|-200.00||200.00|1101|||2025|1|2",
                "C|1|1|2|20250220|1000|200.00|200.00||1101|||2025|1|2",
                "C|1|1|2|20250220|1101|-200.00||200.00|1000|||2025|1|2",
                "C|1|1|2|20250610|1101|300.00|300.00||3000|||2025|2|6",
                "C|1|1|2|20250610|3000|-300.00||300.00|1101|||2025|2|6",
                "C|1|1|2|20250610|1101|300.00|300.00||3000|||2025|2|6",
                "C|1|1|2|20250610|3000|-300.00||300.00|1101|||2025|2|6",
                "C|1|1|2|20250720|4000|100.00|100.00||1000|||2025|2|7",
                "C|1|1|2|20250720|1000|-100.00||100.00|4000|||2025|2|7",
                // Budget openings, then the monthly budget row until its end date.
                "C|1|2|1|20250101|1000|500.00|500.00|||||2025|1|1",
                "C|1|2|1|20250101|2800|-500.00||500.00||||2025|1|1",
                "C|1|2|2|20250115|4000|100.00|100.00||1000|||2025|1|1",
                "C|1|2|2|20250115|1000|-100.00||100.00|4000|||2025|1|1",
                "C|1|2|2|20250215|4000|100.00|100.00||1000|||2025|1|2",
                "C|1|2|2|20250215|1000|-100.00||100.00|4000|||2025|1|2",
                "C|1|2|2|20250315|4000|100.00|100.00||1000|||2025|1|3",
                "C|1|2|2|20250315|1000|-100.00||100.00|4000|||2025|1|3",
            }));
  // Every posting keeps the fields of its source row.
  const Riga& vat = *journal.GetRows().GetAt(4);
  EXPECT_EQ(Fields(vat, {acc::trans::kDescription, acc::trans::kDocPayed, acc::trans::kVatCode,
                         kVatCodeWithoutSign, kCc1, kCc2, kCc3}),
            "Invoice F1|F1|D8|D8|.P1|,Q1|;R1");
  EXPECT_EQ(journal.GetFiles().size(), 1u);
  EXPECT_EQ(Utf8(journal.GetFiles().at(W("C")).originTag), "C");
}

TEST_F(JournalRowsTest, AccountDataSectionsAndCashFlow) {
  ContDoppia& kind = MakeCurrentYear();
  JournalTransactions journal(&kind);
  FullParameters(journal.GetParam());
  journal.Build();
  // account|description|BClass|section|Gr|Gr description|group path|amount by section|CF account|CF amount
  const std::vector<std::string> lines =
      Lines(journal.GetRows(), {kAccount, kAccountDescription, kAccountClass, kAccountSection,
                                kAccountGrOriginal, kAccountGrDescription, kAccountGrPath, kAmountSection,
                                kCashFlowContraAccount, kCashFlowAmount});
  EXPECT_EQ(lines[0], "1000|Cash|1|1|LQ|Liquidity|1/10/LQ|500.00||");
  // Sections 2 and 4 reverse the sign of the amount by section.
  EXPECT_EQ(lines[1], "2800|Capital|2|2|2|Total liabilities|2|500.00||");
  EXPECT_EQ(lines[2], "1100|Alpha|1|1|CL|Customers|1/10/CL|108.00||");
  EXPECT_EQ(lines[3], "3000|Sales|4|4|4|Total revenue|4|100.00||");
  // A cost centre takes the section it stands in.
  EXPECT_EQ(lines[5], ".P1|Project||3||||108.00||");
  // The customer paid in cash: a cash-flow row; the cash row itself is none.
  EXPECT_EQ(lines[8], "1000|Cash|1|1|LQ|Liquidity|1/10/LQ|50.00||");
  EXPECT_EQ(lines[9], "1100|Alpha|1|1|CL|Customers|1/10/CL|-50.00|1100|50.00");
  EXPECT_EQ(lines[20], "4000|Rent|3|3|3|Total expenses|3|100.00|4000|-100.00");
  EXPECT_EQ(lines[21], "1000|Cash|1|1|LQ|Liquidity|1/10/LQ|-100.00||");
}

TEST_F(JournalRowsTest, AccountSetKeepsOnlyItsAccounts) {
  ContDoppia& kind = MakeCurrentYear();
  JournalTransactions journal(&kind);
  FullParameters(journal.GetParam());
  journal.GetParam().accounts = {W("1000"), W(".P1")};
  journal.GetParam().addBudget = false;
  journal.Build();
  EXPECT_EQ(Lines(journal.GetRows(), {kAccountType, acc::trans::kDate, kAccount, kAmount}),
            (std::vector<std::string>{"1|20250101|1000|500.00", "2|20250301|.P1|108.00",
                                      "1|20250310|1000|50.00", "1|20250220|1000|200.00",
                                      "1|20250720|1000|-100.00"}));
}

TEST_F(JournalRowsTest, DefaultParametersGiveNoRowsAndShowOneEmptyRow) {
  ContDoppia& kind = MakeCurrentYear();
  JournalTransactions journal(&kind);
  journal.Build();
  EXPECT_EQ(journal.GetRows().GetCount(), 0);
  BDTabDati* table = journal.Show();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetRowCount(), 1);
  EXPECT_TRUE(table->GetRows().GetAt(0)->values.IsEmpty());
}

// Budget rows: a repetition stops at the row's end date or the period's end,
// a row without repetition (or with one the calendar cannot take) stands
// once whatever its date, and a variant outside the chosen ones is left out.
TEST_F(JournalRowsTest, BudgetRowsRepeatUntilTheirEnd) {
  ContDoppia& kind = MakeYear("2025", CurrentChart());
  BDTabDati* budget = kind.GetBudget();
  using namespace acc::trans;
  Add(kind, budget, {{kDate, "20250115"}, {kRepeat, "1M"}, {kDateEnd, "20250331"}, {kDescription, "a"}});
  Add(kind, budget, {{kDate, "20260301"}, {kDescription, "b"}});
  Add(kind, budget, {{kDate, "20251001"}, {kRepeat, "3M"}, {kDescription, "c"}});
  Add(kind, budget, {{kDate, "20250601"}, {kRepeat, "5X"}, {kDescription, "d"}});
  Add(kind, budget, {{kDate, "20250101"}, {kRepeat, "1Y"}, {kVariant, "B"}, {kDescription, "e"}});
  JournalTransactions journal(&kind);
  journal.GetParam().variants = {W("A")};
  JournalBuilder builder(&kind, &journal);
  builder.Run(W("C"));  // takes the parameters
  RigaList expanded;
  builder.ExpandBudgetRows(*budget, expanded);
  EXPECT_EQ(Lines(expanded, {kDescription, kDate, kRepeat, kDateEnd}),
            (std::vector<std::string>{"a|20250115||", "a|20250215||", "a|20250315||", "b|20260301||",
                                      "c|20251001||", "d|20250601||"}));
}

// Without a Budget table the yearly budget of an account is spread over the
// months; a shorter period takes only its months, still of a twelfth each.
TEST_F(JournalRowsTest, BudgetAmountsByMonth) {
  std::vector<ChartRow> chart = CurrentChart();
  ContDoppia& kind = MakeYear("2025", chart, false);
  ASSERT_EQ(kind.GetBudget(), nullptr);
  kind.GetAccounts()->GetRows().GetAt(16)->SetField(dbl::account::kBudget, W("1200.00"));
  struct Case {
    const char* name;
    const char* begin;
    const char* end;
    int months;
  };
  for (const Case& c : {Case{"year", "", "", 12}, Case{"first quarter", "20250101", "20250331", 3}}) {
    SCOPED_TRACE(c.name);
    JournalTransactions journal(&kind);
    journal.GetParam().addBudget = true;
    if (*c.begin) {
      journal.GetParam().period.specified = true;
      journal.GetParam().period.begin = W(c.begin);
      journal.GetParam().period.end = W(c.end);
    }
    journal.Build();
    const std::vector<std::string> lines =
        Lines(journal.GetRows(), {kLineType, kOperationType, acc::trans::kDescription, kAccount, kAmount});
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.months));
    for (const std::string& line : lines) EXPECT_EQ(line, "2|2|Budget amount|4000|100.00");
    EXPECT_EQ(Utf8(journal.GetRows().GetAt(0)->GetField(acc::trans::kDate)), "20250101");
    EXPECT_EQ(Utf8(journal.GetRows().GetAt(c.months - 1)->GetField(acc::trans::kDate)),
              c.months == 12 ? "20251201" : "20250301");
  }
}

TEST_F(JournalRowsTest, PeriodKeysOfDates) {
  ContDoppia& kind = MakeYear("2024", CurrentChart());
  JournalTransactions journal(&kind);
  JournalBuilder builder(&kind, &journal);
  struct Case {
    const char* date;
    const char* keys;
  };
  const Case cases[] = {{"20240515", "2024|2|5"}, {"20240401", "2024|1|4"}, {"20240430", "2024|1|4"},
                        {"20240501", "2024|2|5"}, {"20240901", "2024|3|9"}, {"20241231", "2024|3|12"},
                        {"", "||"},               {"20240230", "||"}};
  for (const Case& c : cases) {
    Riga row = MakeRow({{acc::trans::kDate, c.date}, {kAccount, "1000"}});
    builder.AppendRow(row);
  }
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.keys);
  EXPECT_EQ(Lines(journal.GetRows(), {kPeriodYear, kPeriodFourMonths, kPeriodMonth}), expected);
}

TEST_F(JournalRowsTest, GroupPathReadsFromTheTopGroupDown) {
  std::vector<ChartRow> chart = {
      {"", "", "1000", "Cash", "1", "A", ""}, {"", "A", "", "Group A", "", "B", ""},
      {"", "B", "", "Group B", "", "C", ""},  {"", "C", "", "Group C", "", "", ""}};
  ContDoppia& kind = MakeYear("2025", chart);
  JournalTransactions journal(&kind);
  journal.Build();
  ASSERT_EQ(journal.GetAccountInfo().count(W("1000")), 1u);
  const JournalAccountInfo& info = journal.GetAccountInfo().at(W("1000"));
  EXPECT_EQ(Utf8(info.grPath), "C/B/A");
  EXPECT_EQ(Utf8(info.grDescription), "Group A");
  EXPECT_EQ(messages.Count(), 0u);
}

// An income-and-expense file: each row posts on its account and on its
// category, each the other's contra, without currency, with the signs the
// kind gives them (income positive on both sides, expenses negative); the
// journal has no opening rows for this kind.
TEST_F(JournalRowsTest, IncomeAndExpenseRows) {
  const FileKindMaker previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  InstallCashBookKind();
  DatiNuovaCartella params(TipoCartella(110, 100, 100));
  QulCartella* made = app.Manager().CreateNewDocument(params, false);
  ASSERT_NE(made, nullptr);
  auto* kind = dynamic_cast<ContCassa*>(made->GetAction());
  ASSERT_NE(kind, nullptr);
  kind->GetBaseData().DataRegistrazioneObbligatoria = false;
  kind->GetAccounts()->GetRows().RemoveAll();
  kind->GetAccounts()->GetRows().AppendRow(
      MakeRow({{acc::account::kAccount, "1000"}, {acc::account::kDescription, "Bank"},
               {acc::account::kOpening, "40.00"}}), true);
  kind->GetCategories()->GetRows().RemoveAll();
  for (const char* code : {"3000", "4000"}) {
    kind->GetCategories()->GetRows().AppendRow(MakeRow({{acc::account::kAccount, code}}), true);
  }
  kind->RebuildKeyIndexes(true);
  BDTabDati* t = kind->GetTransactions();
  t->GetRows().RemoveAll();
  t->GetRows().AppendRow(MakeRow({{acc::trans::kDate, "20250110"}, {acc::cash::kAccount, "1000"},
                                  {acc::cash::kCategory, "3000"}, {acc::cash::kIncome, "100.00"}}), true);
  t->GetRows().AppendRow(MakeRow({{acc::trans::kDate, "20250120"}, {acc::cash::kAccount, "1000"},
                                  {acc::cash::kCategory, "4000"}, {acc::cash::kExpenses, "30.00"}}), true);
  kind->RecheckAll();
  JournalTransactions journal(kind);
  FullParameters(journal.GetParam());
  journal.Build();
  EXPECT_EQ(Lines(journal.GetRows(), {kAccountType, acc::trans::kDate, kAccount, kAccountCurrency, kAmount,
                                      kDebit, kCredit, kContraAccount}),
            (std::vector<std::string>{"1|20250110|1000||100.00|100.00||3000",
                                      "1|20250110|3000||100.00|100.00||1000",
                                      "1|20250120|1000||-30.00||30.00|4000",
                                      "1|20250120|4000||-30.00||30.00|1000"}));
  SetFileKindMaker(FileKindClass::kContCassa, previous);
}

// A journal row keeps of its source row only the fields its views show and
// its invoice steps read; everything else it carries is a journal field.
TEST_F(JournalRowsTest, RowsKeepEveryFieldOfTheirSourceRow) {
  ContDoppia& kind = MakeCurrentYear();
  Riga& invoice = *kind.GetTransactions()->GetRows().GetAt(5);  // F3, due 20250710
  invoice.SetField(acc::trans::kDoc, W("17"));
  invoice.SetField(acc::trans::kNotes, W("checked"));
  invoice.SetField(acc::trans::kDateDocument, W("20250608"));
  kind.RecheckAll();
  JournalTransactions journal(&kind);
  FullParameters(journal.GetParam());
  journal.Build();
  const Riga& row = *journal.GetRows().GetAt(16);
  ASSERT_EQ(Fields(row, {acc::trans::kDate, kAccount, kAmount}), "20250610|1101|300.00");
  // Every posting of the source row carries each of the row's fields as the book holds it.
  int postings = 0;
  for (const auto& journalRow : journal.GetRows()) {
    if (journalRow->sourceIndex != invoice.sourceIndex || journalRow->GetFieldView(acc::trans::kDoc) != u"17") continue;
    ++postings;
    const ContCampo& values = invoice.values;
    for (int at = values.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = values.NextEntry(at)) {
      const int key = values.GetEntryKey(at);
      EXPECT_EQ(std::u16string(journalRow->GetFieldView(key)), std::u16string(values.GetFieldView(key)))
          << "field " << key << " on " << Fields(*journalRow, {acc::trans::kDate, kAccount});
    }
    EXPECT_TRUE(journalRow->enteredTexts.IsEmpty());
  }
  EXPECT_GE(postings, 2);
  EXPECT_EQ(Fields(row, {acc::trans::kDescription, acc::trans::kDocPayed, acc::trans::kDateDocument,
                         acc::trans::kDateExpiration, acc::trans::kDoc, acc::trans::kNotes}),
            "Invoice F3|F3|20250608|20250710|17|checked");
}

// One transaction on several rows, each with one account: the rows after
// the first book against the first row's account, which has no contra. The
// journal reads the book and writes nothing into it.
TEST_F(JournalRowsTest, OneSidedRowsBookAgainstTheirGroupAndTheBookStaysAsItWas) {
  ContDoppia& kind = MakeYear("2025", CurrentChart());
  namespace d = dbl::trans;
  BDTabDati* t = kind.GetTransactions();
  Add(kind, t, {{d::kDate, "20250505"}, {d::kAccountDebit, "1000"}, {d::kAmount, "100.00"}, {acc::trans::kDescription, "Split"}});
  Add(kind, t, {{d::kDate, "20250505"}, {d::kAccountCredit, "3000"}, {d::kAmount, "60.00"}});
  Add(kind, t, {{d::kDate, "20250505"}, {d::kAccountCredit, "4000"}, {d::kAmount, "40.00"}});
  Add(kind, t, {{d::kDate, "20250506"}, {d::kAccountDebit, "4000"}, {d::kAccountCredit, "1000"}, {d::kAmount, "5.00"}});
  kind.RecheckAll();
  std::vector<std::u16string> before;
  for (const auto& row : t->GetRows()) before.emplace_back(row->values.View());
  JournalTransactions journal(&kind);
  journal.GetParam().addTransactions = true;
  journal.Build();
  EXPECT_EQ(Lines(journal.GetRows(), {acc::trans::kDate, kAccount, kAmount, kContraAccount}),
            (std::vector<std::string>{"20250505|1000|100.00|", "20250505|3000|-60.00|1000",
                                      "20250505|4000|-40.00|1000", "20250506|4000|5.00|1000",
                                      "20250506|1000|-5.00|4000"}));
  std::vector<std::u16string> after;
  for (const auto& row : t->GetRows()) after.emplace_back(row->values.View());
  EXPECT_TRUE(after == before);
}

// A book large enough to be read on several threads: every posting comes
// in the order of its source row, with rising row ids, and each one-sided
// row books against the group it belongs to.
TEST_F(JournalRowsTest, ManyRowsKeepTheirOrderAndTheirGroups) {
  ContDoppia& kind = MakeYear("2025", CurrentChart());
  namespace d = dbl::trans;
  BDTabDati* t = kind.GetTransactions();
  constexpr int kGroups = 1500;
  std::vector<std::string> expected;
  const auto date = [](int k, int shift) {
    char text[9];
    std::snprintf(text, sizeof text, "2025%02d%02d", 1 + k % 12, 1 + k % 27 + shift);
    return std::string(text);
  };
  for (int k = 0; k < kGroups; ++k) {
    const std::string day = date(k, 0);
    const std::string next = date(k, 1);
    const std::string name = "G" + std::to_string(k);
    const char* debit = k % 2 == 0 ? "1000" : "1100";
    Add(kind, t, {{d::kDate, day.c_str()}, {d::kAccountDebit, debit}, {d::kAmount, "100.00"},
                  {acc::trans::kDescription, name.c_str()}});
    Add(kind, t, {{d::kDate, day.c_str()}, {d::kAccountCredit, "3000"}, {d::kAmount, "60.00"}});
    Add(kind, t, {{d::kDate, day.c_str()}, {d::kAccountCredit, "4000"}, {d::kAmount, "40.00"}});
    Add(kind, t, {{d::kDate, next.c_str()}, {d::kAccountDebit, "4000"}, {d::kAccountCredit, "1000"},
                  {d::kAmount, "5.00"}});
    expected.push_back(day + "|" + debit + "|100.00||" + name);
    expected.push_back(day + "|3000|-60.00|" + debit + "|");
    expected.push_back(day + "|4000|-40.00|" + debit + "|");
    expected.push_back(next + "|4000|5.00|1000|");
    expected.push_back(next + "|1000|-5.00|4000|");
  }
  kind.RecheckAll();
  JournalTransactions journal(&kind);
  journal.GetParam().addTransactions = true;
  journal.Build();
  EXPECT_EQ(Lines(journal.GetRows(), {acc::trans::kDate, kAccount, kAmount, kContraAccount, acc::trans::kDescription}),
            expected);
  bool rising = true;
  for (int32_t i = 1; i < journal.GetRows().GetCount(); ++i) {
    rising = rising && journal.GetRows().GetAt(i - 1)->rowId < journal.GetRows().GetAt(i)->rowId;
  }
  EXPECT_TRUE(rising);
}

// The period the journal records for a file it reads is the file's whole
// period, as the report sheets take it: the accounting period widened to
// every dated transaction. The rows of a large book are read on several
// threads; an empty row counts for nothing, an undated one leaves the begin
// to the opening date.
TEST_F(JournalRowsTest, FilePeriodOfALargeBookCoversEveryDatedTransaction) {
  namespace d = dbl::trans;
  constexpr int kRows = 3000;
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> dates;  // row and its date ("": none)
    bool emptyRow;                                    // an empty row in the middle
    const char* begin;
    const char* end;
  };
  const Case cases[] = {
      {"all inside the year", {}, false, "20250101", "20251231"},
      {"before and after it", {{1700, "20241215"}, {2900, "20260110"}, {2950, "20251231"}}, true, "20241215",
       "20260110"},
      {"on the first and the last row", {{0, "20241130"}, {kRows - 1, "20260201"}}, false, "20241130", "20260201"},
      {"an undated row", {{5, "20241130"}, {1500, ""}, {2000, "20260110"}}, false, "20250101", "20260110"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContDoppia& kind = MakeYear("2025", CurrentChart());
    BDTabDati* t = kind.GetTransactions();
    for (int r = 0; r < kRows; ++r) {
      char text[9];
      std::snprintf(text, sizeof text, "2025%02d%02d", 1 + r % 12, 1 + r % 28);
      std::string date = text;
      for (const auto& [row, given] : c.dates) {
        if (row == r) date = given;
      }
      if (c.emptyRow && r == kRows / 2) t->GetRows().AppendRow(Riga(), true);
      Add(kind, t, {{d::kDate, date.c_str()}, {d::kAccountDebit, "1000"}, {d::kAccountCredit, "3000"},
                    {d::kAmount, "1.00"}});
    }
    kind.RecheckAll();
    JournalTransactions journal(&kind);
    journal.GetParam().addTransactions = true;
    journal.Build();
    ASSERT_EQ(journal.GetRows().GetCount(), 2 * kRows);
    const DatiSelezionaPeriodo& period = journal.GetFiles().at(W("C")).period;
    EXPECT_EQ(Utf8(period.begin), c.begin);
    EXPECT_EQ(Utf8(period.end), c.end);
    const DatiSelezionaPeriodo whole = MakeKindFilePeriod(kind);
    EXPECT_EQ(Utf8(whole.begin), c.begin);
    EXPECT_EQ(Utf8(whole.end), c.end);
  }
}

// Account data changed after the build: CompleteRows brings the rows of
// that account up to it and leaves every other row as it was.
TEST_F(JournalRowsTest, CompleteRowsFollowsChangedAccountData) {
  ContDoppia& kind = MakeCurrentYear();
  JournalTransactions journal(&kind);
  FullParameters(journal.GetParam());
  journal.Build();
  const std::initializer_list<int> columns = {kAccount, kAccountDescription, kAccountSection, kAccountGrOriginal,
                                              kAccountGrPath, kAmount, kAmountSection};
  const std::vector<std::string> built = Lines(journal.GetRows(), columns);
  std::vector<std::string> builtRecords;
  for (int32_t i = 0; i < journal.GetRowCount(); ++i) builtRecords.push_back(RecordText(journal, i));
  RigaList& accounts = journal.GetAccountList();
  int32_t sales = -1;
  ASSERT_TRUE(accounts.FindRowByField(acc::account::kAccount, W("3000"), sales));
  accounts.GetAt(sales)->SetField(acc::account::kDescription, W("Revenue"));
  accounts.GetAt(sales)->SetField(acc::account::kGr, W("2"));
  journal.BuildAccountInfo();
  journal.AssignSections();
  journal.CompleteRows();
  const std::vector<std::string> completed = Lines(journal.GetRows(), columns);
  ASSERT_EQ(completed.size(), built.size());
  int changed = 0;
  for (size_t i = 0; i < built.size(); ++i) {
    if (built[i].rfind("3000|", 0) != 0) {
      EXPECT_EQ(completed[i], built[i]);
      continue;
    }
    ++changed;
    EXPECT_EQ(built[i].rfind("3000|Sales|4|4|4|", 0), 0u) << built[i];
    EXPECT_EQ(completed[i].rfind("3000|Revenue|4|2|2|", 0), 0u) << completed[i];
  }
  EXPECT_EQ(changed, 5);  // invoices F1, F2, F3 twice and the reminder
  EXPECT_EQ(completed[3], "3000|Revenue|4|2|2|-100.00|100.00");
  // A completed row keeps its other entries where they were (the account
  // first) and takes the account's data, then its amount by section, after
  // them.
  const std::string before = builtRecords[3];
  EXPECT_EQ(before.rfind("2013=3000;2015=Sales;2017=4;2018=4;2019=Total revenue;2020=4;2016=4;2024=100.00;"
                         "2025=1100;2003=1;2022=-100.00;2031=100.00;1010=20250301;",
                         0),
            0u)
      << before;
  EXPECT_EQ(RecordText(journal, 3), "2013=3000;" + before.substr(before.find("2025=")) +
                                        "2015=Revenue;2017=4;2018=2;2019=Total liabilities;2020=2;2016=4;2024=100.00;");
  for (size_t i = 0; i < built.size(); ++i) {
    if (built[i].rfind("3000|", 0) != 0) EXPECT_EQ(RecordText(journal, static_cast<int32_t>(i)), builtRecords[i]);
  }
}

// The rows lie in chunks of a fixed count: rows on both sides of a chunk's
// end keep their ids, values and states, an edit reaches the row asked for,
// and the journal emptied and filled again starts its ids anew.
TEST_F(JournalRowsTest, RowsAcrossChunksKeepTheirIdsValuesAndStates) {
  ContDoppia& kind = MakeCurrentYear();
  JournalTransactions journal(&kind);
  constexpr int32_t kRows = 600000;  // beyond two chunks
  JournalRowStates marked;
  marked.messageLevel = Riga::kLevelError;
  const auto fill = [&journal](int32_t count, const JournalRowStates& states) {
    for (int32_t i = 0; i < count; ++i) {
      JournalRow row;
      if (i % 1000 == 999) {
        const std::u16string account = u"A" + std::u16string(1, static_cast<char16_t>(u'0' + i / 100000));
        row.values.SetOwnField(kAccount, account);
      }
      journal.AppendRow(std::move(row), i % 2 == 0 ? JournalRowStates() : states);
    }
  };
  fill(kRows, marked);
  ASSERT_EQ(journal.GetRowCount(), kRows);
  journal.EditRow(262144).values.SetOwnField(kAmount, u"1.00");
  for (const int32_t i : {0, 1, 262142, 262143, 262144, 262145, 524287, 524288, kRows - 1}) {
    SCOPED_TRACE(i);
    Riga row;
    journal.CopyRow(journal.GetRow(i), row);
    EXPECT_EQ(row.rowId, i + 1);
    EXPECT_EQ(row.messageLevel, i % 2 == 0 ? Riga::kLevelNone : Riga::kLevelError);
    EXPECT_EQ(Utf8(row.GetField(kAmount)), i == 262144 ? "1.00" : "");
  }
  EXPECT_TRUE(journal.GetRow(262999).values.GetFieldView(kAccount) == u"A2");
  EXPECT_TRUE(journal.GetRow(524999).values.GetFieldView(kAccount) == u"A5");
  EXPECT_TRUE(journal.GetRow(525000).values.GetFieldView(kAccount).empty());
  journal.RemoveAllRows();
  EXPECT_EQ(journal.GetRowCount(), 0);
  fill(3, marked);
  ASSERT_EQ(journal.GetRowCount(), 3);
  EXPECT_EQ(journal.GetRow(2).rowId, 3);
}
