// Postings gathered in a batch (directly, or taken down in a record first)
// and written at its end leave the cells, the rows (field order included)
// and the sums kept as text exactly as the same postings applied one by one.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "accounting/PostingBatch.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "test_accounting_support.h"

using namespace acctest;

namespace {

struct Step {
  int row;
  int column;  // 0: the text sum
  const char* amount;
  bool add;
  int decimals;
  int rounding;
};

class PostingBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DatiNuovaCartella params(TipoCartella(100, 100, 100));
    params.language = 0;
    params.decimals = 2;
    file = CreateDocumentForType(params);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->InitNewFile());
    ASSERT_TRUE(Kind(*file).BindTables());
    accounts = Kind(*file).GetAccounts();
    ASSERT_NE(accounts, nullptr);
  }

  // Four account rows (and extraRows more), the first with texts not
  // written by a formatter, the fourth with sums one step below 33 digits.
  void ResetRows() {
    RigaList& rows = accounts->GetRows();
    rows.RemoveAll();
    for (int i = 0; i < 4 + extraRows; ++i) {
      Riga row;
      row.SetField(acc::account::kAccount, W(std::to_string(1000 + i).c_str()));
      if (i == 0) {
        row.SetField(acc::account::kBalance, W("5"));
        row.SetField(acc::account::kDebit, W("12.345"));
      }
      if (i == 3) {
        row.SetField(acc::account::kDebit, W("-9999999999999999999999999999999.98"));
        row.SetField(acc::account::kCredit, W("9999999999999999999999999999999.98"));
      }
      rows.AppendRow(row, true);
    }
    sum = W("7.5");
  }

  enum Mode { kOneByOne, kBatched, kRecorded };

  // The steps applied one by one, batched, or taken down in a record first
  // and then added to a batch; the rows and the sum after.
  std::vector<std::u16string> Run(const std::vector<Step>& steps, Mode mode) {
    ResetRows();
    ContBase& kind = Kind(*file);
    PostingBatch batch;
    PostingRecord record;
    const bool batched = mode != kOneByOne;
    if (batched) kind.SetPostingBatch(&batch);
    if (mode == kRecorded) ContBase::SetThreadPostingRecord(&record);
    for (const Step& step : steps) {
      if (step.column == 0) {
        DecimalFormat format;
        format.Set(step.decimals, step.rounding);
        kind.PostToText(sum, W(step.amount), step.add, format);
      } else {
        kind.PostCell(accounts, step.row, step.column, W(step.amount),
                      step.add ? ContCampo::kDecimalAdd : ContCampo::kDecimalSubtract,
                      step.decimals, step.rounding);
      }
    }
    if (mode == kRecorded) {
      ContBase::SetThreadPostingRecord(nullptr);
      // Nothing was written while the steps were taken down.
      EXPECT_EQ(Utf8(sum), "7.5");
      kind.AddRecordedPostings(record);
    }
    kind.SetPostingBatch(nullptr);
    if (batched) {
      batch.Flush();
      EXPECT_TRUE(batch.IsEmpty());
    }
    std::vector<std::u16string> state;
    for (int i = 0; i < accounts->GetRowCount(); ++i) {
      const Riga& row = *accounts->GetRows().GetAt(i);
      state.emplace_back(row.values.View());
      state.emplace_back(row.enteredTexts.View());
    }
    state.emplace_back(sum.View());
    return state;
  }

  void ExpectSame(const std::vector<Step>& steps) {
    const std::vector<std::u16string> once = Run(steps, kOneByOne);
    EXPECT_EQ(Run(steps, kBatched), once);
    EXPECT_EQ(Run(steps, kRecorded), once);
  }

  ScopedAccountingKind kinds;
  savetest::ScopedMessages messages;
  std::unique_ptr<QulCartella> file;
  BDTabDati* accounts = nullptr;
  CStringW sum;
  int extraRows = 0;
};

constexpr int kDebit = acc::account::kDebit;
constexpr int kCredit = acc::account::kCredit;
constexpr int kBalance = acc::account::kBalance;

TEST_F(PostingBatchTest, GatheredPostingsEndAsPostedOneByOne) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"plain sums, the field order of the last posting",
       {{1, kDebit, "10.50", true, 2, 2},
        {1, kBalance, "10.50", true, 2, 2},
        {2, kCredit, "3", true, 2, 2},
        {7, kDebit, "3", true, 2, 2},  // no such row: nothing
        {2, kBalance, "3", false, 2, 2},
        {1, kDebit, "0.25", true, 2, 2},
        {0, 0, "1.25", true, 2, 2}}},
      {"a sum back to zero is removed, then set again last",
       {{1, kDebit, "4.00", true, 2, 2},
        {1, kCredit, "1", true, 2, 2},
        {1, kDebit, "4", false, 2, 2},
        {1, kBalance, "2", true, 2, 2},
        {1, kDebit, "-0.01", false, 2, 2},
        {0, 0, "7.5", false, 2, 2}}},
      {"texts already in the row that no formatter wrote",
       {{0, kBalance, "1", true, 2, 2}, {0, kDebit, "0.01", true, 2, 3}}},
      {"more decimals than the cell keeps: rounded at every step",
       {{1, kDebit, "0.005", true, 2, 3},
        {1, kDebit, "0.005", true, 2, 3},
        {1, kCredit, "0.125", true, 2, 2},
        {1, kCredit, "0.125", true, 2, 2},
        {1, kCredit, "1", true, 2, 2},
        {0, 0, "0.005", true, 2, 1}}},
      {"other number forms and no number",
       {{1, kDebit, "1E2", true, 2, 2},
        {1, kDebit, "+3", true, 2, 2},
        {1, kDebit, ".5", true, 2, 2},
        {2, kDebit, "7", true, 2, 2},
        {2, kDebit, "abc", true, 2, 2},
        {2, kDebit, "1", true, 2, 2},
        {0, 0, "x", true, 2, 2},
        {0, 0, "2", true, 2, 2}}},
      {"decimals that change between postings",
       {{1, kDebit, "1.25", true, 2, 2},
        {1, kDebit, "1", true, 0, 3},
        {1, kDebit, "1.5", true, 2, 2},
        {2, kBalance, "1.5", true, 0, 2},
        {2, kBalance, "2.5", true, 0, 2}}},
      {"sums beyond 33 digits",
       {{1, kDebit, "999999999999999999999999999999.99", true, 2, 2},
        {1, kDebit, "999999999999999999999999999999.99", true, 2, 2},
        {1, kDebit, "99999999999999999999999999999999.99", true, 2, 2},
        {1, kDebit, "1", false, 2, 2}}},
      {"amounts past 64 bits of units among small ones",
       {{1, kDebit, "1.25", true, 2, 2},
        {1, kDebit, "123456789012345678901.25", true, 2, 2},
        {1, kDebit, "92233720368547758.07", true, 2, 2},
        {1, kDebit, "92233720368547758.08", false, 2, 2},
        {1, kDebit, "0.75", false, 2, 2},
        {2, kCredit, "-92233720368547758.08", true, 2, 2},
        {2, kCredit, "0.01", false, 2, 2},
        {0, 0, "123456789012345678901.25", true, 2, 2},
        {0, 0, "1", true, 2, 2}}},
      {"small exact steps taking sums past 33 digits (rounded past 34)",
       {{3, kCredit, "0.01", true, 2, 2},
        {3, kCredit, "0.01", true, 2, 2},
        {3, kCredit, "0.01", false, 2, 2},
        {3, kDebit, "0.01", true, 2, 2},
        {3, kDebit, "99999999999999.99", false, 2, 2},
        {3, kDebit, "0.05", true, 2, 2},
        {3, kCredit, "1", false, 2, 2}}},
      {"a zero amount on texts of more decimals: formatted as an unbatched step does",
       {{0, kDebit, "0", true, 2, 2},
        {0, kBalance, "0.00", false, 2, 3},
        {1, kDebit, "0", true, 2, 2},
        {0, 0, "0.005", true, 3, 2},
        {0, 0, "0", true, 2, 2},
        {2, kCredit, "1.005", true, 3, 2},
        {2, kCredit, "0", true, 2, 2}}},
      {"empty amounts", {{1, kDebit, "", true, 2, 2}, {0, kDebit, "", true, 2, 2}, {0, 0, "", true, 2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSame(c.steps);
  }
}

TEST_F(PostingBatchTest, GatheredPostingsChangeTheCellsOnlyAtFlush) {
  ContBase& kind = Kind(*file);
  ResetRows();
  PostingBatch batch;
  kind.SetPostingBatch(&batch);
  kind.PostCell(accounts, 1, kDebit, W("2.50"), ContCampo::kDecimalAdd, 2, 2);
  kind.PostCell(accounts, 1, kDebit, W("1"), ContCampo::kDecimalAdd, 2, 2);
  kind.PostToText(sum, W("1"), true, DecimalFormat{2, 2});
  EXPECT_EQ(Utf8(accounts->GetRows().GetAt(1)->GetField(kDebit)), "");
  EXPECT_EQ(Utf8(sum), "7.5");
  // A setting is not gathered: it is written at once.
  kind.PostCell(accounts, 2, kBalance, W("4"), ContCampo::kDecimalSet, 2, 2);
  EXPECT_EQ(Utf8(accounts->GetRows().GetAt(2)->GetField(kBalance)), "4.00");
  kind.SetPostingBatch(nullptr);
  batch.Flush();
  EXPECT_EQ(Utf8(accounts->GetRows().GetAt(1)->GetField(kDebit)), "3.50");
  EXPECT_EQ(Utf8(sum), "8.50");
  EXPECT_FALSE(kind.PostCell(nullptr, 0, kDebit, W("1"), ContCampo::kDecimalAdd, 2, 2));
}

TEST_F(PostingBatchTest, RandomPostingsEndAsPostedOneByOne) {
  std::mt19937 random(27);
  const char* amounts[] = {"1", "0.01", "-2.5", "10.10", "999.99", "0.005", "3.333", "",
                           "-0.10", "1000000", "7"};
  const int columns[] = {kDebit, kCredit, kBalance, 0};
  for (int round = 0; round < 20; ++round) {
    std::vector<Step> steps;
    for (int i = 0; i < 200; ++i) {
      const int decimals = random() % 10 == 0 ? 3 : 2;
      steps.push_back({static_cast<int>(random() % 3), columns[random() % 4],
                       amounts[random() % std::size(amounts)], random() % 2 == 0, decimals,
                       static_cast<int>(random() % 4)});
    }
    SCOPED_TRACE(round);
    ExpectSame(steps);
  }
}

// Postings spread over thousands of cells (far more than a batch keeps at
// hand for its fast additions, so that cells meet in its lookups), to the
// text sum between them, with a few steps that leave the fast additions.
TEST_F(PostingBatchTest, PostingsOverThousandsOfCellsEndAsPostedOneByOne) {
  extraRows = 3000;
  std::mt19937 random(61);
  const char* amounts[] = {"1", "0.01", "-2.5", "10.10", "999.99", "7", "12345.67"};
  const char* rare[] = {"0.005", "", "1E2", "123456789012345678901.25"};
  const int columns[] = {kDebit, kCredit, kBalance};
  std::vector<Step> steps;
  for (int i = 0; i < 12000; ++i) {
    const bool odd = random() % 50 == 0;
    const int column = random() % 20 == 0 ? 0 : columns[random() % 3];
    const char* amount =
        odd ? rare[random() % std::size(rare)] : amounts[random() % std::size(amounts)];
    steps.push_back({static_cast<int>(random() % (4 + extraRows)), column, amount,
                     random() % 3 != 0, odd && random() % 2 == 0 ? 3 : 2, 2});
  }
  ExpectSame(steps);
}

}  // namespace

// A running balance gives after each row the text a running Decimal sum
// from the start, formatted with zero shown, gives: plain amounts (summed
// in units), amounts with more decimals, a negative zero, texts that are no
// plain numbers, rows without an amount, and starts of every kind.
TEST(RunningBalanceTest, SumsAsARunningDecimal) {
  struct Case {
    const char* start;
    std::vector<const char*> amounts;
    int decimals;
    std::vector<const char*> expected;  // the sums, also checked against Decimal
  };
  const Case cases[] = {
      {"1000.00", {"12.50", "", "-1012.50", "-0.01", "7"}, 2,
       {"1012.50", "1012.50", "0.00", "-0.01", "6.99"}},
      {"", {"5", "-5", ""}, 2, {"5.00", "0.00", "0.00"}},
      {"-0.00", {"", "1.25"}, 2, {"", "1.25"}},
      {"10", {"-0", "0.004", "0.004", "1.5"}, 2, {"10.00"}},
      {"", {"-0.00", "-1", "1", "-0.00"}, 2, {"0.00", "-1.00", "0.00", "0.00"}},
      {"-0", {"-0.00", "-0", "2"}, 2, {"", "", "2.00"}},
      {"10", {"1,5", "2"}, 2, {"", ""}},
      {"12.345", {"1"}, 2, {"", ""}},
      {"3", {"1.5", "-2"}, 0, {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    for (int rounding : {0, 2}) {
      RunningBalance balance(c.decimals, rounding);
      balance.Reset(static_cast<int32_t>(c.amounts.size()));
      // Set out of order, as threads do.
      for (size_t i = c.amounts.size(); i-- > 0;) {
        balance.SetAmount(static_cast<int32_t>(i), W(c.amounts[i]));
      }
      balance.Sum(W(c.start));
      Decimal sum = Decimal::FromText(W(c.start));
      for (size_t i = 0; i < c.amounts.size(); ++i) {
        // A row without an amount adds nothing (not even a zero).
        if (c.amounts[i][0] != '\0') sum += Decimal::FromText(W(c.amounts[i]));
        CStringW expected;
        expected.SetDecimal(sum, c.decimals, rounding, true);
        CStringW text;
        balance.SumText(static_cast<int32_t>(i), text);
        EXPECT_EQ(Utf8(text), Utf8(expected)) << "row " << i;
        if (rounding == 0 && i < c.expected.size() && c.expected[i][0] != '\0') {
          EXPECT_EQ(Utf8(text), c.expected[i]) << "row " << i;
        }
      }
    }
  }
}

// Several rows of amounts that are no plain numbers, and rows whose amount
// is given again (the last one counts), as a running Decimal does.
TEST(RunningBalanceTest, AmountGivenAgainCountsItsLastValue) {
  RunningBalance balance(2, 0);
  balance.Reset(5);
  balance.SetAmount(4, W("1,5"));
  balance.SetAmount(0, W("1e2"));
  balance.SetAmount(0, W("0.001"));
  balance.SetAmount(2, W("0.005"));
  balance.SetAmount(1, W("3"));
  balance.SetAmount(3, W("2.5"));
  balance.SetAmount(3, W("x"));
  balance.SetAmount(3, W("-4"));
  balance.SetAmount(4, W("1.25"));
  balance.SetAmount(2, W("7.125"));
  balance.Sum(W("10"));
  Decimal sum = Decimal::FromText(W("10"));
  const char* last[] = {"0.001", "3", "7.125", "-4", "1.25"};
  for (int32_t i = 0; i < 5; ++i) {
    sum += Decimal::FromText(W(last[i]));
    CStringW expected;
    expected.SetDecimal(sum, 2, 0, true);
    CStringW text;
    balance.SumText(i, text);
    EXPECT_EQ(Utf8(text), Utf8(expected)) << "row " << i;
  }
  CStringW text;
  balance.SumText(4, text);
  EXPECT_EQ(Utf8(text), "17.38");
}

// Plain amounts of every length as whole units: read and written back with
// every digit, as the Decimal arithmetic writes them, up to 33 digits;
// 10^33 units and more are not read.
TEST(AmountUnitsTest, LongAmountsReadAndWrittenAsDecimalDoes) {
  const struct {
    const char* text;
    int decimals;
    const char* written;  // nullptr: not read as units
  } cases[] = {
      {"123456789012345678", 2, "123456789012345678.00"},  // 18 digits, then the decimals
      {"1234567890123456789.5", 2, "1234567890123456789.50"},  // past 64 bits with its decimals
      {"18446744073709551616", 0, "18446744073709551616"},     // 2^64
      {"-99999999999999999999999999999.99", 2, "-99999999999999999999999999999.99"},  // 31 digits
      {"123456789012345678901234567890.12", 2, "123456789012345678901234567890.12"},  // 32 digits
      {"-987654321098765432109876543210.5", 2, "-987654321098765432109876543210.50"},
      {"9999999999999999999999999999999.99", 2, "9999999999999999999999999999999.99"},  // 33: the largest
      {"-9999999999999999999999999999999.99", 2, "-9999999999999999999999999999999.99"},
      {"999999999999999999999999999999999", 0, "999999999999999999999999999999999"},
      {"-12345678901234567890123456789012.3", 1, "-12345678901234567890123456789012.3"},
      {"10000000000000000000000000000000.00", 2, nullptr},  // 10^33 units: the limit
      {"10000000000000000000000000000000.01", 2, nullptr},  // one past it
      {"1000000000000000000000000000000000", 0, nullptr},
      {"000000000000000000012.5", 2, "12.50"},  // leading zeros count as digits
      {"-0.07", 2, "-0.07"},
      {"1.234", 2, nullptr},
      {"12a", 2, nullptr},
      {"1.5", 19, nullptr},  // more decimals than exact
      // Around 18 digits with the decimals filled in (read in 64 bits up to there).
      {"999999999999999999", 0, "999999999999999999"},
      {"9999999999999999999", 0, "9999999999999999999"},
      {"-9999999999999999.99", 2, "-9999999999999999.99"},
      {"99999999999999999.99", 2, "99999999999999999.99"},
      {"99999999999999999.9", 2, "99999999999999999.90"},
      {"1.5", 17, "1.50000000000000000"},
      {"-1.5", 18, "-1.500000000000000000"},
      {"0.000000000000000001", 18, "0.000000000000000001"},
      {"12345678901234567.89", 2, "12345678901234567.89"},
      {"0012345678901234567", 0, "12345678901234567"},
      // Around 19 units of text (at most 19 digits are read without a check each).
      {"1234567890123456789", 0, "1234567890123456789"},
      {"12345678901234567890", 0, "12345678901234567890"},
      {"-123456789012345678", 0, "-123456789012345678"},
      {"-999999999999999.99", 2, "-999999999999999.99"},
      {"0.5", 18, "0.500000000000000000"},
      {"1234567890123456.789", 2, nullptr},
      {"123456789012345678.", 2, nullptr},
      {"12345678901234567.8x", 2, nullptr},
      {"/1", 2, nullptr},
      {"1:", 2, nullptr},
      {"1.5-", 2, nullptr},
      {"1.", 2, nullptr},
      {"-", 2, nullptr},
      {".5", 2, nullptr},
      {"1.5", -1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    __int128 units = 0;
    ASSERT_EQ(ParseAmountUnits(W(c.text).View(), c.decimals, units), c.written != nullptr);
    if (c.written == nullptr) continue;
    CStringW written;
    FormatAmountUnits(units, c.decimals, written);
    EXPECT_EQ(Utf8(written), c.written);
    for (int rounding = 0; rounding < 4; ++rounding) {
      CStringW expected;
      expected.SetDecimal(Decimal::FromText(W(c.text)), c.decimals, rounding);
      EXPECT_EQ(Utf8(expected), c.written) << "rounding " << rounding;
    }
  }
}

// The form check answers as the reading does, for every count of decimals:
// around the limit of 10^33 units (the whole part's digits after its leading
// zeros), the signs, points and decimals that are refused, and random texts
// of digits, points, signs and other characters.
TEST(AmountUnitsTest, FormCheckAnswersAsTheReadingDoes) {
  std::vector<std::string> texts = {
      "", "0", "-0", "7", "-7", "1.5", "-1.25", "0.000000000000000001", "1.", ".5", "-", "-.5", "1.5-",
      "+1", "1e2", "1,5", " 1", "1 ", "12a", "1..2", "00000000000000000000000000000000000000012.5",
      "999999999999999", "1000000000000000", "999999999999999.999999999999999999",
      "-999999999999999.999999999999999999", "0999999999999999.5", "9999999999999999.5",
      "9999999999999999999999999999999.99", "10000000000000000000000000000000.00",
      "999999999999999999999999999999999", "1000000000000000000000000000000000",
      "1.1234567890123456789", "1.123456789012345678"};
  std::mt19937 random(89);
  const std::string alphabet = "0123456789.-0123456789x";
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    if (n % 3 == 0) {  // mostly plain: digits, one point
      text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '.' || c == '-' || c == 'x'; }),
                 text.end());
      if (text.size() > 2) text.insert(random() % (text.size() - 1) + 1, ".");
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    for (int decimals = -1; decimals <= 19; ++decimals) {
      __int128 units = 0;
      ASSERT_EQ(IsAmountUnitsText(W(text.c_str()).View(), decimals),
                ParseAmountUnits(W(text.c_str()).View(), decimals, units))
          << "\"" << text << "\" with " << decimals << " decimals";
    }
  }
}
