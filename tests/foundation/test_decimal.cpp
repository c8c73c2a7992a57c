// Decimal: conversions, arithmetic, comparison and rounding to decimals.
// Expected values were worked out independently with Python's decimal module
// (prec 34; quantize with ROUND_HALF_EVEN / ROUND_HALF_UP; "%f" for doubles).

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"

namespace {

// Text that cannot be read gives NaN instead of an error, so a mistyped literal in a test shows up
// as an empty formatted text or a failed comparison.
Decimal Dec(const char* text) { return Decimal::FromText(text); }

// Passes true so that zero prints with its decimals, such as "0.00", and can be compared. NaN and
// infinity still print as empty text, so tests for those must ask IsNaN or IsInfinite instead.
std::string Text(const Decimal& value) { return value.ToTextAscii(true); }

}  // namespace

// --- Rounding ---------------------------------------------------------------

TEST(DecimalFormat, RoundsByTypeAndDecimals) {
  // One row gives the result of all four rounding types for the same value. Types 0 and 2 send an
  // exact half to the even digit, types 1 and 3 send it away from zero. Types 0 and 1 first round
  // to two more decimals than asked and then round again, while 2 and 3 round once from the full
  // value.
  struct Case {
    const char* value;
    int decimals;
    const char* expected[4];  // rounding types 0, 1, 2, 3
  };
  // The two steps matter when the first one creates a tie or removes one. For 1.00505 at 2
  // decimals, type 0 goes to 1.0050 and then to 1.00, type 1 goes to 1.0051 and then to 1.01, and
  // types 2 and 3 see a value above the half and give 1.01 directly.
  const Case cases[] = {
      // Exact halves: banking goes to even, commercial away from zero.
      {"2.665", 2, {"2.66", "2.67", "2.66", "2.67"}},
      {"-2.665", 2, {"-2.66", "-2.67", "-2.66", "-2.67"}},
      {"2.5", 0, {"2", "3", "2", "3"}},
      {"-2.5", 0, {"-2", "-3", "-2", "-3"}},
      {"3.5", 0, {"4", "4", "4", "4"}},
      {"-3.5", 0, {"-4", "-4", "-4", "-4"}},
      {"0.5", 0, {"", "1", "", "1"}},
      {"-0.5", 0, {"", "-1", "", "-1"}},
      {"0.125", 2, {"0.12", "0.13", "0.12", "0.13"}},
      {"-0.125", 2, {"-0.12", "-0.13", "-0.12", "-0.13"}},
      {"-2.5E-1", 1, {"-0.2", "-0.3", "-0.2", "-0.3"}},
      {"1.2345", 3, {"1.234", "1.235", "1.234", "1.235"}},
      // Version-4 types round to d + 2 first: 1.00499 -> 1.0050 -> 1.01 (type 1).
      {"1.00499", 2, {"1.00", "1.01", "1.00", "1.00"}},
      {"-1.00499", 2, {"-1.00", "-1.01", "-1.00", "-1.00"}},
      {"0.0049999", 2, {"", "0.01", "", ""}},
      // Type 0 rounds 2.505 to 2.50 first, which is then a tie that goes to even.
      {"2.505", 0, {"2", "3", "3", "3"}},
      {"-2.505", 0, {"-2", "-3", "-3", "-3"}},
      {"1.00505", 2, {"1.00", "1.01", "1.01", "1.01"}},
      {"-1.2344999", 3, {"-1.234", "-1.235", "-1.234", "-1.234"}},
      {"7", 2, {"7.00", "7.00", "7.00", "7.00"}},
      {"1E3", 2, {"1000.00", "1000.00", "1000.00", "1000.00"}},
      {"-0.001", 2, {"", "", "", ""}},
      // Beyond the 15 digits of a double.
      {"12345678901234567.125", 2,
       {"12345678901234567.12", "12345678901234567.13", "12345678901234567.12", "12345678901234567.13"}},
      {"12345678901234567.12499", 2,
       {"12345678901234567.12", "12345678901234567.13", "12345678901234567.12", "12345678901234567.12"}},
      {"-98765432109876543210.545", 2,
       {"-98765432109876543210.54", "-98765432109876543210.55", "-98765432109876543210.54",
        "-98765432109876543210.55"}},
      {"1234567890123456789012345678.9050", 2,
       {"1234567890123456789012345678.90", "1234567890123456789012345678.91", "1234567890123456789012345678.90",
        "1234567890123456789012345678.91"}},
      {"0.12345678901234567885", 19,
       {"0.1234567890123456788", "0.1234567890123456789", "0.1234567890123456788", "0.1234567890123456789"}},
      {"0.123456789012345678945", 20,
       {"0.12345678901234567894", "0.12345678901234567895", "0.12345678901234567894", "0.12345678901234567895"}},
      {"999999999999999999.995", 2,
       {"1000000000000000000.00", "1000000000000000000.00", "1000000000000000000.00", "1000000000000000000.00"}},
      // 33 integer digits: fewer decimals than the version-4 types' first step
      // keeps, so that step changes nothing and the result fits in 34 digits.
      {"123456789012345678901234567890123.5", 0,
       {"123456789012345678901234567890124", "123456789012345678901234567890124",
        "123456789012345678901234567890124", "123456789012345678901234567890124"}},
      {"-123456789012345678901234567890122.5", 0,
       {"-123456789012345678901234567890122", "-123456789012345678901234567890123",
        "-123456789012345678901234567890122", "-123456789012345678901234567890123"}},
      {"99999999999999999999999999999999.99", 2,
       {"99999999999999999999999999999999.99", "99999999999999999999999999999999.99",
        "99999999999999999999999999999999.99", "99999999999999999999999999999999.99"}},
      {"-1234567890123456789012345678901.5", 2,
       {"-1234567890123456789012345678901.50", "-1234567890123456789012345678901.50",
        "-1234567890123456789012345678901.50", "-1234567890123456789012345678901.50"}},
      // With more decimals than the first step keeps, it still rounds first.
      {"12345678901234567890123456789.00499", 2,
       {"12345678901234567890123456789.00", "12345678901234567890123456789.01",
        "12345678901234567890123456789.00", "12345678901234567890123456789.00"}},
      {"1.0050", 2, {"1.00", "1.01", "1.00", "1.01"}},
      // 35 digits at the requested decimals: nothing for every type.
      {"999999999999999999999999999999999.5", 2, {"", "", "", ""}},
      {"1234567890123456789012345678901234", 1, {"", "", "", ""}},
      {"1E40", 0, {"", "", "", ""}},
      // Seven and more decimals stay in plain notation.
      {"0.00000015", 7, {"0.0000002", "0.0000002", "0.0000002", "0.0000002"}},
      {"0.00000025", 7, {"0.0000002", "0.0000003", "0.0000002", "0.0000003"}},
      {"-0.000000049", 8, {"-0.00000005", "-0.00000005", "-0.00000005", "-0.00000005"}},
  };
  // The trace names value, decimals and type, because the one expectation below serves the whole
  // table and would not tell which row failed.
  for (const Case& c : cases) {
    for (int type = 0; type < 4; ++type) {
      SCOPED_TRACE(std::string(c.value) + " decimals " + std::to_string(c.decimals) + " type " +
                   std::to_string(type));
      // With false as the last argument a result that rounds to zero is an empty text. That is why
      // 0.5 at 0 decimals expects "" for the half-even types and "1" for the other two.
      EXPECT_EQ(Dec(c.value).FormatAscii(c.decimals, type, false), c.expected[type]);
    }
  }
}

// The last argument matters when the rounded result is zero. With true the zero is written with
// the requested decimals and with the sign of the value before rounding, so -0.001 at 2 decimals
// gives "-0.00"; with false the same value gives an empty text.
TEST(DecimalFormat, ShowZeroKeepsSignAndDecimals) {
  EXPECT_EQ(Decimal().FormatAscii(2, RoundBanking, true), "0.00");
  EXPECT_EQ(Decimal().FormatAscii(2, RoundBanking, false), "");
  EXPECT_EQ(Dec("-0.001").FormatAscii(2, RoundCommercial, true), "-0.00");
  EXPECT_EQ(Dec("-0.001").FormatAscii(2, RoundCommercial, false), "");
  // No exponent form for small values or zero with many decimals.
  EXPECT_EQ(Decimal().FormatAscii(8, RoundBanking, true), "0.00000000");
  // One step below the last decimal shown: 0.00000001 at 7 decimals rounds down to zero but still
  // prints seven places, while 0.0000001 in the next check is just large enough to survive.
  EXPECT_EQ(Dec("0.00000001").FormatAscii(7, RoundCommercial, true), "0.0000000");
  EXPECT_EQ(Dec("0.0000001").FormatAscii(7, RoundCommercial, false), "0.0000001");
  EXPECT_EQ(Decimal().FormatAscii(0, RoundCommercialV4, true), "0");
}

TEST(DecimalFormat, SpecialValuesFormatEmptyEvenWithZeroShown) {
  const Decimal nan = Dec("abc");
  // A default Decimal is zero, so this divides 1 by 0. The division reports nothing; the infinity
  // has to be noticed by the code that uses the result.
  const Decimal infinity = DecimalQuotient(Decimal::FromInt(1), Decimal());
  for (int type = 0; type < 4; ++type) {
    EXPECT_EQ(nan.FormatAscii(2, type, true), "");
    EXPECT_EQ(infinity.FormatAscii(2, type, true), "");
  }
  EXPECT_TRUE(nan.Format(2, RoundBanking, true).IsEmpty());
}

// Arguments out of range are accepted and mapped to a fixed behaviour, so a bad rounding number
// stored in data still yields a text. The two ties show half even: 2.665 goes down to 2.66 and
// 2.675 goes up to 2.68, where rounding halves away from zero would have given 2.67 for the first.
TEST(DecimalFormat, OtherRoundingValuesActAsHalfEvenAndNegativeDecimalsAsZero) {
  EXPECT_EQ(Dec("2.665").FormatAscii(2, 7, false), "2.66");
  EXPECT_EQ(Dec("2.675").FormatAscii(2, -1, false), "2.68");
  // Negative decimals do not round to tens or hundreds: -2 gives 1235, not 1200.
  EXPECT_EQ(Dec("1234.5").FormatAscii(-2, RoundCommercial, false), "1235");
}

// The wide form can take its decimals and rounding either as separate arguments or together in a
// DecimalFormat; both have to apply the same rounding as the byte form.
TEST(DecimalFormat, WideFormMatchesByteForm) {
  const Decimal value = Dec("-1234.565");
  EXPECT_EQ(value.Format(2, RoundCommercial, false).View(), u"-1234.57");
  DecimalFormat format;
  format.Set(1, RoundBanking);
  EXPECT_EQ(value.Format(format, false).View(), u"-1234.6");
}

// A format that has not been set rounds to whole numbers, so code that needs cents has to call Set
// before using it.
TEST(DecimalFormat, DefaultIsNoDecimalsCommercialV4) {
  const DecimalFormat format;
  EXPECT_EQ(format.decimals, 0);
  EXPECT_EQ(format.rounding, 1);
}

// Rescaled leaves its object alone and returns the rounded value, while Rescale changes the object
// itself. Ignoring the result of the first therefore has no effect.
TEST(DecimalRescale, CopyingAndInPlaceForms) {
  const Decimal value = Dec("2.665");
  const Decimal rounded = value.Rescaled(2, RoundCommercial);
  EXPECT_EQ(Text(value), "2.665");
  EXPECT_EQ(Text(rounded), "2.67");
  Decimal total = Dec("1.00499");
  total.Rescale(2, RoundCommercialV4);
  EXPECT_EQ(Text(total), "1.01");
  // Going to more decimals only appends zeros. The digits lost by the earlier rounding to 1.01 do
  // not come back, so the order of successive rescales affects the result.
  total.Rescale(4, RoundBanking);
  EXPECT_EQ(Text(total), "1.0100");
}

// The ids do not follow the order of the types: types 0 and 1 have the higher pair and types 2 and
// 3 the lower one, so an id cannot be computed by adding the type to a base. Types outside 0 to 3
// give id 0.
TEST(DecimalRounding, NameIds) {
  EXPECT_EQ(RoundingTypeNameId(0), 3627u);
  EXPECT_EQ(RoundingTypeNameId(1), 3628u);
  EXPECT_EQ(RoundingTypeNameId(2), 3625u);
  EXPECT_EQ(RoundingTypeNameId(3), 3626u);
  EXPECT_EQ(RoundingTypeNameId(4), 0u);
  EXPECT_EQ(RoundingTypeNameId(-1), 0u);
}

// --- Conversions ------------------------------------------------------------

TEST(DecimalConvert, ByteTextIsStrict) {
  // Byte text must be a complete number with a point as decimal separator. Surrounding blanks,
  // group separators and a decimal comma each make the whole text NaN; no leading part such as the
  // 1 of "1,5" is kept.
  struct Case {
    const char* text;
    const char* expected;  // ToText with zero shown; "NaN" for not a number
  };
  const Case cases[] = {
      {"1234.50", "1234.50"}, {"-0.5", "-0.5"},  {"1E3", "1E+3"},    {"2.5e-1", "0.25"}, {"+7", "7"},
      {"1 000", "NaN"},       {"1'000", "NaN"},  {"1,5", "NaN"},     {" 1", "NaN"},      {"1 ", "NaN"},
      {"", "NaN"},            {"abc", "NaN"},    {"1.2.3", "NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Decimal value = Dec(c.text);
    // "NaN" in the table is only a marker. The text of a NaN value is empty, so it cannot be
    // compared with the expected text and is tested through IsNaN.
    if (std::string(c.expected) == "NaN") {
      EXPECT_TRUE(value.IsNaN());
      EXPECT_EQ(value.FormatAscii(2, RoundBanking, true), "");
    } else {
      EXPECT_FALSE(value.IsSpecial());
      EXPECT_EQ(Text(value), c.expected);
    }
  }
  // The cast selects the byte-text form. A null pointer reads as NaN, as an empty byte text does,
  // and not as zero.
  EXPECT_TRUE(Decimal::FromText(static_cast<const char*>(nullptr)).IsNaN());
}

// The two text forms differ on empty input: an empty CStringW is zero, while an empty byte text is
// NaN. Converting a wide text to bytes before parsing would therefore change the meaning of a
// blank field.
TEST(DecimalConvert, WideTextEmptyIsZeroAndNonAsciiIsNotANumber) {
  const Decimal empty = Decimal::FromText(CStringW());
  EXPECT_FALSE(empty.IsSpecial());
  EXPECT_TRUE(empty.IsZero());
  EXPECT_EQ(Text(Decimal::FromText(CStringW(u"-12.75"))), "-12.75");
  EXPECT_TRUE(Decimal::FromText(CStringW(u"1,5")).IsNaN());
  // U+0131 narrowed to a byte would read as the digit "1".
  EXPECT_TRUE(Decimal::FromText(CStringW(u"\u0131")).IsNaN());
  // U+FF11 is the full-width digit one. It is a digit to a reader, but only ASCII digits count
  // here.
  EXPECT_TRUE(Decimal::FromText(CStringW(u"\uFF11")).IsNaN());
}

TEST(DecimalConvert, LongWideTextKeepsItsValue) {
  // 50 digits: rounded to 34 significant digits, never cut to a shorter text.
  const CStringW digits(u"12345678901234567890123456789012345678901234567890");
  // The first 34 digits end in 1234 and the next digit is 5 with more behind it, so the last one
  // goes up to 5. The leading digit of a 50-digit number stands for 10 to the 49th, which gives
  // the exponent.
  EXPECT_EQ(Text(Decimal::FromText(digits)), "1.234567890123456789012345678901235E+49");
  const CStringW fraction(u"0.12345678901234567890123456789012345678901234567890");
  EXPECT_EQ(Text(Decimal::FromText(fraction)), "0.1234567890123456789012345678901235");
}

TEST(DecimalConvert, FromIntIsExact) {
  EXPECT_EQ(Text(Decimal::FromInt(-1000)), "-1000");
  EXPECT_EQ(Text(Decimal::FromInt(123456789)), "123456789");
  // The magnitude 2147483648 does not fit in a 32-bit int, so a conversion that negated the int
  // before widening it would overflow on this value.
  EXPECT_EQ(Text(Decimal::FromInt(INT32_MIN)), "-2147483648");
  EXPECT_EQ(Text(Decimal::FromInt(0)), "0");
}

TEST(DecimalConvert, FromDoubleUsesSixDecimals) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0.0, "0"},
      {-7.0, "-7"},
      {3.0, "3"},
      {1000.0, "1000"},
      {-100.0, "-100"},
      {8.0, "8.000000"},  // not in the exact list
      {0.1234567, "0.123457"},
      {0.1, "0.100000"},
      {2.675, "2.675000"},  // the double is 2.67499999...; "%f" rounds it
      {2.0000005, "2.000001"},
      {123456.7890125, "123456.789012"},
      {1e20, "100000000000000000000.000000"},
      {-4e-7, "-0.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Text(Decimal::FromDouble(c.value)), c.expected);
  }
  EXPECT_EQ(Decimal::FromDouble(0.1234567).FormatAscii(2, RoundCommercial, false), "0.12");
  // The six-decimal step makes this an exact tie, 2.675000, and half even goes to 2.68. Rounding
  // the binary value itself, which lies just below 2.675, would give 2.67.
  EXPECT_EQ(Decimal::FromDouble(2.675).FormatAscii(2, RoundBanking, false), "2.68");
  EXPECT_TRUE(Decimal::FromDouble(std::nan("")).IsNaN());
  EXPECT_TRUE(Decimal::FromDouble(-INFINITY).IsInfinite());
  // An infinite double stays infinite and keeps its sign instead of being turned into NaN or a
  // largest number.
  EXPECT_EQ(Decimal::FromDouble(-INFINITY).Sign(), -1);
}

// Zero is left out unless it is asked for, and negative zero counts as zero here. When shown, it
// keeps its decimals, so "0.00" does not shrink to "0". NaN and infinity give an empty text
// whatever the argument says.
TEST(DecimalConvert, ToTextLeavesOutZeroAndSpecialValues) {
  EXPECT_EQ(Decimal().ToTextAscii(false), "");
  EXPECT_EQ(Decimal().ToTextAscii(true), "0");
  EXPECT_EQ(Dec("0.00").ToTextAscii(true), "0.00");
  EXPECT_EQ(Dec("-0.00").ToTextAscii(false), "");
  EXPECT_EQ(Dec("NaN").ToTextAscii(true), "");
  EXPECT_EQ(Dec("-Infinity").ToTextAscii(true), "");
  EXPECT_EQ(Dec("0.0000001").ToTextAscii(false), "1E-7");  // the library's scientific text
  EXPECT_EQ(Dec("12.50").ToText(false).View(), u"12.50");
}

// Both integer forms round in two steps, first to two decimals and then to none. So 1.4950 becomes
// 1.50 and then 2, although it lies below one and a half, while 2.449 becomes 2.45 and then 2.
TEST(DecimalConvert, IntegerForms) {
  // Commercial rounding compatible with version 4, no zero.
  struct Case {
    const char* value;
    const char16_t* text;
    int32_t integer;
  };
  const Case cases[] = {
      {"2.5", u"3", 3},
      {"-2.5", u"-3", -3},
      {"2.449", u"2", 2},
      {"1.4950", u"2", 2},
      {"0.495", u"1", 1},  // 0.495 -> 0.50 -> 1
      {"0.4", u"", 0},
      {"0", u"", 0},
      {"NaN", u"", 0},
      {"-123456", u"-123456", -123456},
      {"1E20", u"100000000000000000000", INT32_MAX},
      {"-3000000000", u"-3000000000", INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Dec(c.value).ToIntegerText().View(), c.text);
    // ToInt stops at the ends of the 32-bit range where the text keeps every digit: 1E20 gives
    // INT32_MAX here. NaN gives 0, so a caller that must tell the two apart has to test for NaN
    // first.
    EXPECT_EQ(Dec(c.value).ToInt(), c.integer);
  }
}

// --- Arithmetic and comparison ----------------------------------------------

TEST(DecimalArithmetic, ExactWithinThirtyFourDigits) {
  // In binary doubles 0.1 plus 0.2 is not equal to 0.3; here the sum is exact, so plain equality
  // can be used on amounts.
  Decimal sum = Dec("0.1");
  sum.Add(Dec("0.2"));
  EXPECT_TRUE(DecimalEquals(sum, Dec("0.3")));
  EXPECT_EQ(Text(sum), "0.3");

  // A product keeps the decimals of both factors, 2 + 2 = 4 here. Code that multiplies prices has
  // to rescale before showing the result.
  Decimal product = Dec("1.10");
  product.Multiply(Dec("1.10"));
  EXPECT_EQ(Text(product), "1.2100");

  // A difference keeps the larger number of decimals of its operands, even when the result is
  // zero: 5.00 minus 5 is "0.00", not "0".
  Decimal difference = Dec("5.00");
  difference.Subtract(Decimal::FromInt(5));
  EXPECT_TRUE(difference.IsZero());
  EXPECT_EQ(Text(difference), "0.00");

  EXPECT_EQ(Text(DecimalSum(Dec("12345678901234567890.12"), Dec("0.88"))), "12345678901234567891.00");
  // The operands differ in the 21st decimal, far beyond what a double can hold. The small result
  // comes out in exponent form because ToText does not force plain notation, unlike Format.
  EXPECT_EQ(Text(DecimalDifference(Dec("1"), Dec("1.000000000000000000001"))), "-1E-21");
  EXPECT_EQ(Text(DecimalProduct(Dec("-1.5"), Dec("4"))), "-6.0");
}

TEST(DecimalArithmetic, RoundsHalfEvenBeyondThirtyFourDigits) {
  EXPECT_EQ(Text(DecimalQuotient(Decimal::FromInt(1), Decimal::FromInt(3))), "0.3333333333333333333333333333333333");
  EXPECT_EQ(Text(DecimalQuotient(Decimal::FromInt(2), Decimal::FromInt(3))), "0.6666666666666666666666666666666667");
  // Ten to the 34th has 35 digits, one more than the precision, so the result is held as 34 digits
  // with an exponent. Here the dropped digit is a zero and the value is still exact.
  EXPECT_EQ(Text(DecimalSum(Dec("9999999999999999999999999999999999"), Decimal::FromInt(1))),
            "1.000000000000000000000000000000000E+34");
  Decimal quotient = Decimal::FromInt(10);
  quotient.Divide(Decimal::FromInt(4));
  // A quotient that ends early is not padded: 10 divided by 4 is "2.5", with no zeros up to 34
  // digits.
  EXPECT_EQ(Text(quotient), "2.5");
}

// A number other than zero divided by zero gives infinity with the sign of the dividend, and zero
// divided by zero gives NaN. Neither stops the calculation, so one bad divisor can reach a total
// unnoticed unless the result is tested.
TEST(DecimalArithmetic, DivisionByZeroGivesInfinityOrNaN) {
  const Decimal positive = DecimalQuotient(Decimal::FromInt(1), Decimal());
  EXPECT_TRUE(positive.IsInfinite());
  EXPECT_EQ(positive.Sign(), 1);
  const Decimal negative = DecimalQuotient(Decimal::FromInt(-1), Decimal());
  EXPECT_TRUE(negative.IsInfinite());
  EXPECT_EQ(negative.Sign(), -1);
  const Decimal undefined = DecimalQuotient(Decimal(), Decimal());
  EXPECT_TRUE(undefined.IsNaN());
  // NaN does not count as zero, so an IsZero test does not catch an undefined result.
  EXPECT_FALSE(undefined.IsZero());
  // NaN spreads through later arithmetic instead of failing.
  EXPECT_TRUE(DecimalSum(undefined, Decimal::FromInt(1)).IsNaN());
}

// The free functions and the operators return a new value and leave both operands as they were, in
// contrast to Add, Subtract, Multiply and Divide, which change the object they are called on.
TEST(DecimalArithmetic, OperandsOfFreeFunctionsAreUnchanged) {
  const Decimal a = Dec("10");
  const Decimal b = Dec("4");
  EXPECT_EQ(Text(DecimalQuotient(a, b)), "2.5");
  EXPECT_EQ(Text(a - b), "6");
  EXPECT_EQ(Text(a * b), "40");
  EXPECT_EQ(Text(a + b), "14");
  EXPECT_EQ(Text(a), "10");
  EXPECT_EQ(Text(b), "4");
  Decimal copy = a;
  // The compound operators change the copy alone; a still reads 10 at the end: 10 + 4 - 0.5 =
  // 13.5.
  copy += b;
  copy -= Dec("0.5");
  EXPECT_EQ(Text(copy), "13.5");
  EXPECT_EQ(Text(a), "10");
}

// Comparison goes by value, not by the number of decimals or the sign of a zero, so 1.0 equals
// 1.00 and -0.00 equals 0. Two equal values can therefore still print different texts.
TEST(DecimalCompare, EqualityAndOrder) {
  EXPECT_TRUE(DecimalEquals(Dec("1.0"), Dec("1.00")));
  EXPECT_TRUE(DecimalEquals(Dec("-0.00"), Decimal()));
  EXPECT_FALSE(DecimalEquals(Dec("1.01"), Dec("1.1")));
  EXPECT_TRUE(DecimalLess(Dec("-1"), Decimal()));
  EXPECT_TRUE(DecimalLess(Dec("12345678901234567.01"), Dec("12345678901234567.02")));
  EXPECT_FALSE(DecimalLess(Dec("2"), Dec("2.0")));
  const Decimal nan = Dec("x");
  // NaN is not equal even to itself, and it is not less than a number nor a number less than it.
  // Sorting with DecimalLess needs NaN values taken out first, because they would look equivalent
  // to every number.
  EXPECT_FALSE(DecimalEquals(nan, nan));
  EXPECT_FALSE(DecimalLess(nan, Decimal::FromInt(1)));
  EXPECT_FALSE(DecimalLess(Decimal::FromInt(1), nan));
  EXPECT_TRUE(Dec("3") == Dec("3.000"));
  EXPECT_TRUE(Dec("3") != Dec("3.001"));
  EXPECT_TRUE(Dec("-Infinity") < Dec("-1E+999"));
}

// Sign is 0 for a zero of either sign and any exponent. NaN reports 1, so a test for a positive
// sign alone does not prove that the value is a number.
TEST(DecimalValue, ZeroSignAndOne) {
  struct Case {
    const char* value;
    bool zero;
    int sign;
  };
  const Case cases[] = {
      {"0", true, 0},        {"-0.00", true, 0},  {"0E+5", true, 0},       {"0.001", false, 1},
      {"-0.001", false, -1}, {"NaN", false, 1},   {"-Infinity", false, -1}, {"Infinity", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Dec(c.value).IsZero(), c.zero);
    EXPECT_EQ(Dec(c.value).Sign(), c.sign);
  }
  EXPECT_TRUE(Decimal().IsZero());
  Decimal one;
  one.SetOne();
  EXPECT_EQ(Text(one), "1");
}

// Negating a zero changes nothing, not even its sign: 0 does not become "-0", and "-0.00" stays as
// it is. This keeps a stray minus out of texts that show zeros.
TEST(DecimalValue, NegatedLeavesZeroAlone) {
  EXPECT_EQ(Text(Dec("12.30").Negated()), "-12.30");
  EXPECT_EQ(Text(Dec("-12.30").Negated()), "12.30");
  EXPECT_EQ(Text(Decimal::FromInt(0).Negated()), "0");
  EXPECT_EQ(Text(Dec("-0.00").Negated()), "-0.00");
  Decimal value = Dec("7");
  value.Negate();
  EXPECT_EQ(Text(value), "-7");
  Decimal zero = Dec("0.00");
  zero.Negate();
  EXPECT_EQ(zero.FormatAscii(2, RoundBanking, true), "0.00");
}

// Construction and assignment both give a value of its own: adding to the copy leaves the original
// at 100.25, and after the assignment back, SetOne on the copy does not reach it.
TEST(DecimalValue, CopiesAreIndependent) {
  Decimal original = Dec("100.25");
  Decimal copy = original;
  copy.Add(Dec("0.75"));
  EXPECT_EQ(Text(original), "100.25");
  EXPECT_EQ(Text(copy), "101.00");
  original = copy;
  copy.SetOne();
  EXPECT_EQ(Text(original), "101.00");
}
