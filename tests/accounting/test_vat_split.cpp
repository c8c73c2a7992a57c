// The VAT split of a transaction row: the amount types, rate on gross, the
// reversed sign, the rounding unit, card commission and non-deductible VAT,
// the fields written into the row and their removal.

#include <gtest/gtest.h>

#include <string>

#include "accounting/DatiIvaMovimento.h"
#include "test_row_fixture.h"
#include "../common/TestText.h"

using namespace acctest;
using namespace acc::trans;

namespace {

using testtext::Text;

// One VAT code, one row as typed, and the texts expected in the row afterwards. Comparison is by
// text, so decimals count: an amount passed through keeps its typed form ("100" stays "100"),
// while a computed one has the file's two decimals ("10.00").
struct SplitCase {
  const char* name;
  // The VAT code.
  const char* rate;
  // "1" means the row's amount excludes VAT and "2" that it is the VAT itself. In the remaining
  // cases the amount includes VAT, so 110.00 at 10% splits into 100.00 and 10.00.
  const char* amountType;
  const char* isDue;
  // Makes the rate a share of the gross instead of the net. A rate of 20 leaves 80 of every 100 as
  // net, so the split works at 20 / 80 = 25%: a net of 80 gives VAT 20.00 and gross 100.00.
  const char* onGross;
  // The step the VAT is rounded to. 100.00 at 8.1% contains 7.4931 of VAT; a step of 0.05 makes it
  // 7.50 and the net takes the rest, 92.50, so both still add up to the gross.
  const char* roundMin;
  // The row.
  const char* typedCode;
  // The commission already taken off the amount. 97.00 at 3% is 97 / 0.97 = 100.00 before
  // commission, and the VAT is split out of that 100.00: 90.91 and 9.09.
  const char* cardPercent;
  // The sign of this percentage is ignored: -40 on a VAT of -10.00 still gives -6.00 posted and
  // -4.00 non-deductible.
  const char* nonDeductible;
  const char* amount;
  // The fields written into the row.
  const char* rateField;  // 1112
  // The sign follows the minus typed before the code, while the sign of the VAT also depends on
  // the code being due. "-V" gives -100.00 and -10.00 with a recoverable code, but -100.00 and
  // 10.00 with a due one.
  const char* taxable;    // 1100
  const char* vat;        // 1115
  // The deductible part is rounded first and the non-deductible part takes what is left, so the
  // two always add up to the VAT: 11.00 at 33% gives 7.35 and then 3.65.
  const char* posted;     // 1117
  const char* nonDed;     // 1126
  // The row's own amount without its sign, not the gross rebuilt from a commission: 97.00 in the
  // card case, and just 10 when the amount is the VAT.
  const char* withVat;    // 1121
  // The amount with VAT less the posted VAT as it was before any sign reversal: 97.00 - 9.09 =
  // 87.91 with a card, and 110.00 - 6.00 = 104.00 even where the posted field holds -6.00.
  const char* lessPosted; // 1122
  // "1" when exactly one of two reasons holds, a due code or a typed minus. Together they cancel
  // out.
  const char* reversed;   // 1124
  // Worked out again from the rounded amounts, so it can differ from the nominal rate: 7.50 /
  // 92.50 is 8.11% for a code of 8.1%.
  const char* effective;  // 1119
  const char* commission; // 1142
};

class VatSplitTest : public AccountingFileTest {
 protected:
  void SetUp() override {
    Make();
    // The VAT codes of these tests post to 2200, so the account has to be in the file as well.
    AddAccount("2200", "VAT");
  }
};

}  // namespace

TEST_F(VatSplitTest, SplitsByAmountTypeWithExactResults) {
  const SplitCase cases[] = {
      {"includes VAT", "10", "", "", "", "", "V", "", "", "110.00",
       "10", "100.00", "10.00", "10.00", "", "110.00", "100.00", "", "10.00", ""},
      {"excludes VAT", "10", "1", "", "", "", "V", "", "", "100",
       "10", "100", "10.00", "10.00", "", "110.00", "100.00", "", "10.00", ""},
      {"is the VAT", "10", "2", "", "", "", "V", "", "", "10",
       "10", "100.00", "10", "10", "", "10", "", "", "10.00", ""},
      {"minus of the amount ignored", "10", "", "", "", "", "V", "", "", "-110.00",
       "10", "100.00", "10.00", "10.00", "", "110.00", "100.00", "", "10.00", ""},
      {"rate on gross 20 splits at 25", "20", "1", "", "1", "", "V", "", "", "80",
       "20", "80", "20.00", "20.00", "", "100.00", "80.00", "", "25.00", ""},
      {"recoverable code typed with minus: reversed", "10", "", "", "", "", "-V", "", "", "110.00",
       "-10", "-100.00", "-10.00", "-10.00", "", "110.00", "100.00", "1", "-10.00", ""},
      {"due code typed with minus: not reversed", "10", "", "1", "", "", "-V", "", "", "110.00",
       "10", "-100.00", "10.00", "10.00", "", "110.00", "100.00", "", "10.00", ""},
      {"due code: reversed", "10", "", "1", "", "", "V", "", "", "110.00",
       "-10", "100.00", "-10.00", "-10.00", "", "110.00", "100.00", "1", "-10.00", ""},
      {"rate 0", "0", "", "", "", "", "V", "", "", "110.00",
       "0", "110.00", "", "", "", "110.00", "110.00", "", "0", ""},
      {"negative rate, amount excludes VAT", "-10", "1", "", "", "", "V", "", "", "100",
       "-10", "100", "10.00", "10.00", "", "110.00", "100.00", "", "10.00", ""},
      {"negative rate, amount includes VAT", "-10", "", "", "", "", "V", "", "", "110.00",
       "-10", "122.22", "-12.22", "-12.22", "", "110.00", "122.22", "", "-10.00", ""},
      {"rounding unit 0.05", "8.1", "", "", "", "0.05", "V", "", "", "100.00",
       "8.1", "92.50", "7.50", "7.50", "", "100.00", "92.50", "", "8.11", ""},
      {"without rounding unit", "8.1", "", "", "", "", "V", "", "", "100.00",
       "8.1", "92.51", "7.49", "7.49", "", "100.00", "92.51", "", "8.10", ""},
      {"card commission", "10", "", "", "", "", "V", "3", "", "97.00",
       "10", "90.91", "9.09", "9.09", "", "97.00", "87.91", "", "10.00", "3.00"},
      {"non-deductible 40 percent", "10", "", "", "", "", "V", "", "40", "110.00",
       "10", "100.00", "10.00", "6.00", "4.00", "110.00", "104.00", "", "10.00", ""},
      {"non-deductible 100 percent", "10", "", "", "", "", "V", "", "100", "110.00",
       "10", "100.00", "10.00", "", "10.00", "110.00", "110.00", "", "10.00", ""},
      {"non-deductible, reversed", "10", "", "1", "", "", "V", "", "-40", "110.00",
       "-10", "100.00", "-10.00", "-6.00", "-4.00", "110.00", "104.00", "1", "-10.00", ""},
      // 11.00 x 67% is 7.37: the deductible VAT goes to the code's unit too.
      {"non-deductible with rounding unit 0.05", "10", "", "", "", "0.05", "V", "", "33", "121.00",
       "10", "110.00", "11.00", "7.35", "3.65", "121.00", "113.65", "", "10.00", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case names its code "V". The table is emptied first so that the lookup cannot meet the
    // parameters of an earlier case.
    kind->GetVatCodes()->GetRows().RemoveAll();
    AddVatCode("V", c.rate, c.amountType, c.isDue, "2200", c.onGross, c.roundMin);
    Riga row = MakeRow({{kVatCode, c.typedCode},
                        {kVatPercentCC, c.cardPercent},
                        {kVatPercentNonDeductible, c.nonDeductible}});
    DatiIvaMovimento split(kind);
    EXPECT_TRUE(split.Apply(row, W(c.amount)));
    EXPECT_TRUE(split.rowChanged);
    EXPECT_EQ(Text(row.GetField(kVatRate)), c.rateField);
    EXPECT_EQ(Text(row.GetField(kVatTaxable)), c.taxable);
    EXPECT_EQ(Text(row.GetField(kVatAmount)), c.vat);
    EXPECT_EQ(Text(row.GetField(kVatPosted)), c.posted);
    EXPECT_EQ(Text(row.GetField(kVatNonDeductible)), c.nonDed);
    EXPECT_EQ(Text(row.GetField(kVatAmountWithVat)), c.withVat);
    EXPECT_EQ(Text(row.GetField(kVatAmountLessPosted)), c.lessPosted);
    EXPECT_EQ(Text(row.GetField(kVatSignReversed)), c.reversed);
    EXPECT_EQ(Text(row.GetField(kVatRateEffective)), c.effective);
    EXPECT_EQ(Text(row.GetField(kVatCommissionCC)), c.commission);
    // The code's parameters are stored with the split.
    EXPECT_EQ(Text(row.GetField(kVatAccount)), "2200");
    EXPECT_EQ(Text(row.GetField(kVatIsDue)), c.isDue);
    EXPECT_EQ(Text(row.GetField(kVatAmountType)), c.amountType);
    EXPECT_EQ(Text(row.GetField(kVatRateOnGross)), c.onGross);
    EXPECT_EQ(Text(row.GetField(kVatRoundMin)), c.roundMin);
    EXPECT_EQ(Text(row.GetField(kVatAmountError)), "");

    // The same split again leaves the row as it is.
    DatiIvaMovimento again(kind);
    EXPECT_TRUE(again.Apply(row, W(c.amount)));
    EXPECT_FALSE(again.rowChanged);
  }
}

TEST_F(VatSplitTest, MembersAfterCompute) {
  AddVatCode("V", "10", "", "", "", "", "");
  kind->GetBaseData().ContoIva = W("2200");
  kind->GetBaseData().RoundingIva = W("0.5");
  DatiIvaMovimento split(kind);
  const Riga row = MakeRow({{kVatCode, "[V]"}});
  // Minus signs before the amount are dropped, even two of them, and the brackets around the code
  // are stripped. The row is const here: Compute leaves its results in the members, and writing
  // them is left to Apply.
  EXPECT_TRUE(split.Compute(row, W("--107.00")));
  EXPECT_EQ(Text(split.vatCode), "V");
  EXPECT_EQ(split.codeRow, 0);
  EXPECT_EQ(Text(split.transactionAmount), "107.00");
  EXPECT_EQ(Text(split.gross), "107.00");
  // Base data's account and rounding unit stand in for the code's empty ones.
  EXPECT_EQ(Text(split.vatAccount), "2200");
  EXPECT_EQ(Text(split.roundingUnit), "0.5");
  EXPECT_EQ(Text(split.vatAmount), "9.50");  // 9.7273 to whole halves
  // The net is the rest after the VAT was rounded, 107.00 - 9.50, and not 97.27, the net before
  // rounding.
  EXPECT_EQ(Text(split.taxable), "97.50");
  EXPECT_EQ(split.amountTypeValue, 0);
  EXPECT_FALSE(split.due);
  EXPECT_FALSE(split.signReversed);
}

TEST_F(VatSplitTest, VatGreaterThanTheAmountRemovesTheSplitAndMarksTheRow) {
  // 150% of 100 is a VAT of 150.00, more than the amount it is computed from.
  AddVatCode("V", "150", "1");
  Riga row = MakeRow({{kVatCode, "V"},
                      {kVatTaxable, "1.00"},
                      {kVatAmount, "1.00"},
                      {kVatPosted, "1.00"},
                      {kVatNonDeductible, "0.50"},
                      {kVatAmountWithVat, "2.00"}});
  // The text as entered is kept beside the field's value, so removing the split has to clear both.
  row.SetEnteredText(kVatAmount, W("1"));
  DatiIvaMovimento split(kind);
  EXPECT_FALSE(split.Apply(row, W("100")));
  EXPECT_TRUE(split.amountError);
  EXPECT_TRUE(split.rowChanged);
  EXPECT_TRUE(split.vatAmount.IsEmpty());
  EXPECT_TRUE(split.taxable.IsEmpty());
  // "1" marks a VAT above the amount; a result with too many digits is marked "2".
  EXPECT_EQ(Text(row.GetField(kVatAmountError)), "1");
  for (int field : {kVatTaxable, kVatAmount, kVatPosted, kVatNonDeductible, kVatAmountWithVat}) {
    EXPECT_TRUE(row.GetField(field).IsEmpty()) << field;
  }
  EXPECT_TRUE(row.GetEnteredText(kVatAmount).IsEmpty());
  EXPECT_EQ(Text(row.GetField(kVatCode)), "V");  // the user's code stays

  // Nothing more to remove: the row does not change again.
  DatiIvaMovimento again(kind);
  EXPECT_FALSE(again.Apply(row, W("100")));
  EXPECT_FALSE(again.rowChanged);
}

// Removing a split used to leave the non-deductible VAT (1126) behind, a
// stale amount that the next comparison of the split found.
TEST_F(VatSplitTest, UnknownCodeRemovesTheWholeSplitIncludingNonDeductibleVat) {
  AddVatCode("V", "10");
  Riga row = MakeRow({{kVatCode, "V"}, {kVatPercentNonDeductible, "40"}});
  DatiIvaMovimento first(kind);
  EXPECT_TRUE(first.Apply(row, W("110.00")));
  EXPECT_EQ(Text(row.GetField(kVatNonDeductible)), "4.00");

  // The row now holds a complete split made with a valid code, so the unknown code has real values
  // to remove.
  row.SetField(kVatCode, W("X"));
  DatiIvaMovimento split(kind);
  EXPECT_FALSE(split.Apply(row, W("110.00")));
  EXPECT_TRUE(split.codeNotFound);
  EXPECT_TRUE(split.rowChanged);
  EXPECT_TRUE(row.GetField(kVatNonDeductible).IsEmpty());
  for (int field : {kVatRate, kVatRateEffective, kVatTaxable, kVatAmount, kVatCommissionCC,
                    kVatSignReversed, kVatPosted, kVatAccount, kVatIsDue, kVatAmountType,
                    kVatRateOnGross, kVatRoundMin, kVatAmountWithVat, kVatAmountLessPosted,
                    kVatAmountError}) {
    EXPECT_TRUE(row.GetField(field).IsEmpty()) << field;
  }
  // The percentages the user typed stay.
  EXPECT_EQ(Text(row.GetField(kVatPercentNonDeductible)), "40");
}

TEST_F(VatSplitTest, NoCodeOrNoKindComputesNothing) {
  AddVatCode("V", "10");
  DatiIvaMovimento split(kind);
  Riga row = MakeRow({{kDescription, "x"}});
  EXPECT_FALSE(split.LoadVatCode(row));
  // A row without a code is not an error: codeNotFound is kept for a code that was typed but is
  // not in the table.
  EXPECT_FALSE(split.codeNotFound);
  EXPECT_FALSE(split.Apply(row, W("10")));
  EXPECT_FALSE(split.rowChanged);

  DatiIvaMovimento none(nullptr);
  row.SetField(kVatCode, W("V"));
  // Without a kind there is no code table to search, so Compute answers false even though the row
  // has a code.
  EXPECT_FALSE(none.Compute(row, W("10")));
}

TEST(VatFormulas, EdgesOfTheFormulas) {
  DecimalFormat two;
  two.Set(2, RoundCommercial);
  CStringW a;
  CStringW b;
  ComputeCardCommission(two, W("97.00"), W("3"), a, b);
  EXPECT_EQ(Utf8(a), "100.00");
  EXPECT_EQ(Utf8(b), "3.00");
  ComputeCardCommission(two, W("97.00"), W("-3"), a, b);
  // A negative commission percentage counts as none, so the amount passes through unchanged.
  EXPECT_EQ(Utf8(a), "97.00");
  EXPECT_EQ(Utf8(b), "");
  ComputeCardCommission(two, W("97.00"), W("100"), a, b);  // nothing is left: gross 0
  EXPECT_EQ(Utf8(a), "");
  EXPECT_EQ(Utf8(b), "-97.00");

  SplitGrossAmount(two, W("100.00"), W("-100"), W(""), a, b);  // 1 + r/100 is 0
  EXPECT_EQ(Utf8(a), "");
  // The net cannot be computed, so the whole gross is left over as VAT: 100.00 - 0.
  EXPECT_EQ(Utf8(b), "100.00");
  SplitNetAmount(two, W(""), W("10"), W(""), a, b);
  EXPECT_EQ(Utf8(a), "");
  EXPECT_EQ(Utf8(b), "");
  SplitVatAmount(two, W("10"), W("0"), W(""), a, b);
  // At rate 0 no net can be derived from a VAT amount, since that would divide by zero; both
  // results stay empty.
  EXPECT_EQ(Utf8(a), "");
  EXPECT_EQ(Utf8(b), "");

  EXPECT_EQ(Utf8(ComputeDeductibleVat(two, W("10.00"), W(""), W(""))), "10.00");
  EXPECT_EQ(Utf8(ComputeDeductibleVat(two, W("10.00"), W("0"), W(""))), "10.00");
  EXPECT_EQ(Utf8(ComputeDeductibleVat(two, W("10.00"), W("33"), W("0.05"))), "6.70");
  // 7.37 to the unit of 0.05, 7.37 to the file's cents without one.
  EXPECT_EQ(Utf8(ComputeDeductibleVat(two, W("11.00"), W("33"), W("0.05"))), "7.35");
  EXPECT_EQ(Utf8(ComputeDeductibleVat(two, W("11.00"), W("33"), W(""))), "7.37");
  // Rounding is symmetric around zero: -7.37 goes to -7.35, just as 7.37 goes to 7.35.
  EXPECT_EQ(Utf8(ComputeDeductibleVat(two, W("-11.00"), W("33"), W("0.05"))), "-7.35");

  EXPECT_EQ(Utf8(RateOnGrossToRate(W("1"), W("20"))), "25");
  // The result is r x 100 / (100 - r), kept at full precision. Rounding it to cents here would
  // carry an error into the VAT of large amounts.
  EXPECT_EQ(Utf8(RateOnGrossToRate(W("1"), W("10"))), "11.11111111111111111111111111111111");
  EXPECT_EQ(Utf8(RateOnGrossToRate(W(""), W("20"))), "20");
  // A rate of 100 on the gross would leave no net and divide by zero, so there is no result; a
  // negative rate has none either.
  EXPECT_EQ(Utf8(RateOnGrossToRate(W("1"), W("100"))), "");
  EXPECT_EQ(Utf8(RateOnGrossToRate(W("1"), W("-5"))), "");
}

// A split is refused as too large only for what it writes: an amount that is
// the VAT (type 2) writes the net and the VAT, never the gross they add up
// to, so a gross of 35 digits does not refuse a split whose fields all fit.
// One more digit in the net is refused as before.
TEST_F(VatSplitTest, GrossNeverWrittenDoesNotRefuseAVatAmountSplit) {
  AddVatCode("V", "100", "2");
  // With two decimals this makes 34 digits. At 100% the net equals the VAT and still fits, while
  // their sum needs 33 digits before the point, 35 in all.
  const std::string nines(32, '9');
  Riga row = MakeRow({{kVatCode, "V"}});
  DatiIvaMovimento split(kind);
  EXPECT_TRUE(split.Apply(row, W((nines + ".00").c_str())));
  EXPECT_FALSE(split.resultTooLarge);
  EXPECT_EQ(Text(row.GetField(kVatTaxable)), nines + ".00");
  EXPECT_EQ(Text(row.GetField(kVatAmount)), nines + ".00");
  EXPECT_EQ(Text(row.GetField(kVatPosted)), nines + ".00");
  EXPECT_EQ(Text(row.GetField(kVatAmountWithVat)), nines + ".00");
  EXPECT_EQ(Text(row.GetField(kVatAmountLessPosted)), "");
  EXPECT_EQ(Text(row.GetField(kVatAmountError)), "");

  // A rate of 50: the net is twice the VAT, 33 digits before the point.
  AddVatCode("H", "50", "2");
  Riga half = MakeRow({{kVatCode, "H"}});
  DatiIvaMovimento refused(kind);
  EXPECT_FALSE(refused.Apply(half, W((nines + ".00").c_str())));
  EXPECT_TRUE(refused.resultTooLarge);
  EXPECT_EQ(Text(half.GetField(kVatAmountError)), "2");
  EXPECT_TRUE(half.GetField(kVatTaxable).IsEmpty());
}
