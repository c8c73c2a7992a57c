// Column data types: validation, typed input, import clean-up, display,
// editing and export forms, and the messages of the error codes.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "document/TipoDato.h"
#include "foundation/CStringW.h"
#include "foundation/DateUtil.h"
#include "foundation/LocaleInfo.h"
#include "../common/TestText.h"

namespace {

using testtext::Utf8;

// Separators "'" and ".", dates "dd.MM.yyyy".
LocaleInfo::Values SwissValues() {
  LocaleInfo::Values values;
  values.listSeparator = u';';
  values.thousands = u'\'';
  values.decimal = u'.';
  values.shortDate = u"dd.MM.yyyy";
  return values;
}

// Separators "." and ",", dates "dd.MM.yyyy".
LocaleInfo::Values GermanValues() {
  LocaleInfo::Values values;
  values.listSeparator = u';';
  values.thousands = u'.';
  values.decimal = u',';
  values.shortDate = u"dd.MM.yyyy";
  return values;
}

// One row of a validation table: the typed text, the code Validate must return (0 means accepted)
// and the text it must leave behind.
struct ValidateCase {
  const char* name;
  const char16_t* input;
  int code;
  const char* stored;  // the text after Validate
};

void RunValidateCases(const TipoDato& type, const ValidateCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ValidateCase& c = cases[i];
    SCOPED_TRACE(c.name);
    // Validate may rewrite its argument, so each case works on its own copy.
    CStringW text(c.input);
    EXPECT_EQ(type.Validate(text), c.code);
    EXPECT_EQ(Utf8(text), c.stored);
  }
}

TEST(TipoDato, DefaultsOfEachType) {
  const TipoDato text;
  EXPECT_EQ(text.GetType(), TipoDato::kText);
  EXPECT_EQ(text.GetMaxLength(), 256);
  EXPECT_EQ(text.GetMinLength(), 0);
  EXPECT_EQ(text.GetDecimals(), 0);
  EXPECT_EQ(text.GetRounding(), 1);
  EXPECT_FALSE(text.IsUpperCase());
  EXPECT_TRUE(text.GetMinValue().IsEmpty());
  EXPECT_TRUE(text.GetMaxValue().IsEmpty());
  // Only the check box differs here; text and amount both start with a maximum length of 256.
  EXPECT_EQ(TipoDato(TipoDato::kCheckBox).GetMaxLength(), 5);
  EXPECT_EQ(TipoDato(TipoDato::kAmount).GetMaxLength(), 256);

  TipoDato amount(TipoDato::kAmount);
  amount.SetDecimals(2);
  amount.SetRounding(3);
  amount.SetMinValue(CStringW(u"1"));
  // Starts as a date, so the comparison fails unless Assign also takes over the type.
  TipoDato copy(TipoDato::kDate);
  copy.Assign(amount);
  EXPECT_EQ(copy, amount);
  EXPECT_EQ(copy.GetDecimalFormat().decimals, 2);
  EXPECT_EQ(copy.GetDecimalFormat().rounding, 3);
}

TEST(TipoDato, EmptyTextIsValidForEveryType) {
  // Runs past the known types on purpose: empty text is accepted before the type is looked at, and
  // the minimum of 5 is not applied to it either.
  for (int type = 0; type <= 9; ++type) {
    SCOPED_TRACE(type);
    TipoDato dataType(type);
    dataType.SetMinValue(CStringW(u"5"));
    CStringW text;
    EXPECT_EQ(dataType.Validate(text), 0);
    EXPECT_TRUE(text.IsEmpty());
  }
}

TEST(TipoDato, ValidateText) {
  TipoDato type(TipoDato::kText);
  type.SetMaxLength(8);
  type.SetMinValue(CStringW(u"B"));
  type.SetMaxValue(CStringW(u"M"));
  // Kangaroos has nine units, is cut to eight and then lies between B and M. The comparison goes
  // by character code, so a lower-case c sorts above M. A refused text stays as it was typed.
  const ValidateCase cases[] = {
      {"in range", u"Cat", 0, "Cat"},
      {"equal to the limits", u"B", 0, "B"},
      {"below MinValue", u"Ant", 5, "Ant"},
      {"above MaxValue", u"Zebra", 6, "Zebra"},
      {"lower case sorts after upper case", u"cat", 6, "cat"},
      {"cut to MaxLength before the check", u"Kangaroos", 0, "Kangaroo"},
  };
  RunValidateCases(type, cases, std::size(cases));
}

TEST(TipoDato, ValidateTextUpperCaseAndMinLength) {
  TipoDato type(TipoDato::kText);
  type.SetUpperCase(true);
  type.SetMinLength(5);
  // Any longer text that starts with A sorts above this limit, so code 6 shows that the range was
  // checked, and ABCDE that upper-casing came before the check and stays after a refusal. The
  // three-letter text meets neither step.
  type.SetMaxValue(CStringW(u"A"));
  const ValidateCase cases[] = {
      // Shorter than MinLength: kept as typed, no upper case, no range check.
      {"short text", u"abc", 0, "abc"},
      {"long enough: upper-cased and checked", u"abcde", 6, "ABCDE"},
  };
  RunValidateCases(type, cases, std::size(cases));

  // With the minimum length left at 0, a short text is upper-cased as well.
  TipoDato upper(TipoDato::kText);
  upper.SetUpperCase(true);
  CStringW text(u"chf");
  EXPECT_EQ(upper.Validate(text), 0);
  EXPECT_EQ(Utf8(text), "CHF");
}

TEST(TipoDato, ValidateTextMaxLengthZeroMeansUnlimited) {
  // Longer than the default limit of 256, so the first type has to cut it and the unlimited one
  // must not.
  const std::u16string longText(300, u'x');
  TipoDato byDefault(TipoDato::kText);
  CStringW text(longText.c_str());
  EXPECT_EQ(byDefault.Validate(text), 0);
  EXPECT_EQ(text.GetLength(), 256u);

  TipoDato unlimited(TipoDato::kText);
  unlimited.SetMaxLength(0);
  text = CStringW(longText.c_str());
  EXPECT_EQ(unlimited.Validate(text), 0);
  EXPECT_EQ(text.GetLength(), 300u);
}

TEST(TipoDato, ValidateAmount) {
  TipoDato type(TipoDato::kAmount);
  type.SetDecimals(2);
  type.SetMinValue(CStringW(u"-1000"));
  type.SetMaxValue(CStringW(u"100"));
  // Accepted values are rewritten with two decimals, refused ones keep their typed form. The range
  // is checked before rounding: 100.004 would round to the allowed 100.00 but is refused with 6,
  // while -999.999 is above the minimum and only then becomes -1000.00. A zero is stored as empty
  // text.
  const ValidateCase cases[] = {
      {"written with two decimals", u"12.5", 0, "12.50"},
      {"commercial rounding (version 4)", u"12.345", 0, "12.35"},
      {"negative", u"-999.999", 0, "-1000.00"},
      {"zero empties", u"0.00", 0, ""},
      {"negative zero empties", u"-0", 0, ""},
      {"at the maximum", u"100", 0, "100.00"},
      {"range uses the typed value", u"100.004", 6, "100.004"},
      {"above the maximum", u"250", 6, "250"},
      {"below the minimum", u"-1000.01", 5, "-1000.01"},
      {"exponent form", u"1E1", 0, "10.00"},
      {"not a number", u"abc", 8, "abc"},
      {"a lone minus", u"-", 8, "-"},
  };
  RunValidateCases(type, cases, std::size(cases));
}

TEST(TipoDato, ValidateAmountZeroIsNeverRangeChecked) {
  TipoDato type(TipoDato::kAmount);
  // Zero lies below this minimum, yet it is emptied and accepted, because an amount of zero counts
  // as no entry.
  type.SetMinValue(CStringW(u"1"));
  CStringW text(u"0");
  EXPECT_EQ(type.Validate(text), 0);
  EXPECT_TRUE(text.IsEmpty());
}

TEST(TipoDato, ValidateAmountRoundingTypes) {
  const struct {
    int rounding;
    // 2.665 lies halfway between two results. Types 0 and 2 give the lower one and types 1 and 3
    // the upper one, so this value separates the two pairs but not the members of a pair.
    const char* stored;
  } cases[] = {{0, "2.66"}, {1, "2.67"}, {2, "2.66"}, {3, "2.67"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rounding);
    TipoDato type(TipoDato::kAmount);
    type.SetDecimals(2);
    type.SetRounding(c.rounding);
    CStringW text(u"2.665");
    EXPECT_EQ(type.Validate(text), 0);
    EXPECT_EQ(Utf8(text), c.stored);
  }
}

TEST(TipoDato, PlainAmountTextsAreStoredAsTheDecimalPathStoresThem) {
  TipoDato amount(TipoDato::kAmount);
  amount.SetDecimals(2);
  // No range is set, so these texts may take the direct path that works on the characters. The
  // results must still be those of a real number: leading zeros and a plus sign go, and a missing
  // point or missing decimals are added.
  const ValidateCase cases[] = {
      {"padded", u"38.5", TipoDato::kOk, "38.50"},
      {"point added", u"7", TipoDato::kOk, "7.00"},
      {"already stored form", u"-1234.56", TipoDato::kOk, "-1234.56"},
      {"below one", u"0.5", TipoDato::kOk, "0.50"},
      {"negative below one", u"-0.05", TipoDato::kOk, "-0.05"},
      {"zero empties", u"0.00", TipoDato::kOk, ""},
      {"leading zeros", u"007.5", TipoDato::kOk, "7.50"},
      {"more decimals round", u"2.346", TipoDato::kOk, "2.35"},
      {"plus sign", u"+3", TipoDato::kOk, "3.00"},
      {"point without digits", u"5.", TipoDato::kOk, "5.00"},
      {"not a number", u"12a", TipoDato::kErrNotNumeric, "12a"},
  };
  RunValidateCases(amount, cases, std::size(cases));
  // The text is padded in place; a text it shares its units with keeps them.
  const CStringW typed(u"7");
  // The copy may share its characters with the original. Padding 7 to 7.00 in place must first
  // give the copy its own buffer, or the constant text would change as well.
  CStringW shared(typed);
  EXPECT_EQ(amount.Validate(shared), TipoDato::kOk);
  EXPECT_EQ(Utf8(shared), "7.00");
  EXPECT_EQ(Utf8(typed), "7");

  // Every text gives the same code and stored text as through the Decimal
  // path, which a range wide enough to allow every value forces.
  const char16_t* inputs[] = {u"1",     u"-1",     u"12.5",   u"-12.5",  u"0.1",      u"-0.01",  u"99.999",
                              u"100",   u"0",      u"-0",     u"0.000",  u"10.0",     u"1.2345", u"-7.",
                              u".5",    u"1e3",    u" 4",     u"4 ",     u"--4",      u"4.5.6",  u"00",
                              u"0.50",  u"5.0001", u"-",      u".",      u"123456789012345678901234",
                              u"-123456789012345678901234", u"12345678901234567890123456789"};
  // Five decimal settings, -1 among them, times four rounding types times 28 inputs make 560
  // comparisons.
  for (const int decimals : {0, 1, 2, 4, -1}) {
    for (const int rounding : {0, 1, 2, 3}) {
      TipoDato fast(TipoDato::kAmount);
      fast.SetDecimals(decimals);
      fast.SetRounding(rounding);
      TipoDato slow(TipoDato::kAmount);
      slow.SetDecimals(decimals);
      slow.SetRounding(rounding);
      // The longest input has 29 digits, well inside 1E40, so the limits never refuse a value;
      // they only steer this type onto the Decimal path.
      slow.SetMinValue(CStringW(u"-1E40"));
      slow.SetMaxValue(CStringW(u"1E40"));
      for (const char16_t* input : inputs) {
        SCOPED_TRACE(Utf8(CStringW(input)) + " at " + std::to_string(decimals) + " decimals, rounding " +
                     std::to_string(rounding));
        CStringW fastText(input);
        CStringW slowText(input);
        // No expected values are listed: the type with the range serves as the reference, and both
        // the code and the text must agree, for refused inputs too.
        EXPECT_EQ(fast.Validate(fastText), slow.Validate(slowText));
        EXPECT_EQ(Utf8(fastText), Utf8(slowText));
      }
    }
  }
}

TEST(TipoDato, ValidateNumberLengthLimit) {
  // 27 units with decimals, 28 without, one more for a negative value.
  const std::u16string digits24(24, u'9');
  const std::u16string digits25(25, u'9');
  const std::u16string digits28(28, u'9');
  const std::u16string digits29(29, u'9');
  TipoDato twoDecimals(TipoDato::kNumber);
  twoDecimals.SetDecimals(2);
  TipoDato noDecimals(TipoDato::kNumber);

  // The limit counts the text as it would be stored: 24 digits, a point and two decimals make 27
  // units and pass, 25 digits make 28 and fail. A minus sign gets one extra unit. No range is set
  // here, yet a positive number that is too long is reported as above the maximum (6) and a
  // negative one as below the minimum (5).
  const struct {
    const char* name;
    const TipoDato* type;
    std::u16string input;
    int code;
    size_t storedLength;  // 0: unchanged
  } cases[] = {
      {"27 units", &twoDecimals, digits24, 0, 27},
      {"28 units", &twoDecimals, digits25, 6, 0},
      {"negative, 28 units", &twoDecimals, u"-" + digits24, 0, 28},
      {"negative, 29 units", &twoDecimals, u"-" + digits25, 5, 0},
      {"no decimals, 28 units", &noDecimals, digits28, 0, 28},
      {"no decimals, 29 units", &noDecimals, digits29, 6, 0},
      {"no decimals, negative 29 units", &noDecimals, u"-" + digits28, 0, 29},
      {"no decimals, negative 30 units", &noDecimals, u"-" + digits29, 5, 0},
      // Beyond 34 digits the value cannot be written at all.
      {"too large to write", &twoDecimals, u"1E40", 6, 0},
      {"too small to write", &twoDecimals, u"-1E40", 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CStringW text(c.input.c_str());
    EXPECT_EQ(c.type->Validate(text), c.code);
    // A refused number must come back exactly as typed, so the whole text is compared and not only
    // its length.
    if (c.storedLength == 0) {
      EXPECT_EQ(std::u16string(text.View()), c.input);
    } else {
      EXPECT_EQ(text.GetLength(), c.storedLength);
    }
  }
}

TEST(TipoDato, ValidateDate) {
  const TipoDato type(TipoDato::kDate);
  // The stored form is eight digits, year first. Extra digits are cut before the check, while a
  // text with separators is refused and left alone. 2024 is a leap year and 2023 is not. All zeros
  // counts as no date and is emptied without an error.
  const ValidateCase cases[] = {
      {"valid", u"20240315", 0, "20240315"},
      {"leap day", u"20240229", 0, "20240229"},
      {"no leap day", u"20230229", 7, "20230229"},
      {"month 13", u"20241301", 7, "20241301"},
      {"seven digits", u"2024031", 7, "2024031"},
      {"separators", u"2024-03-15", 7, "2024-03-15"},
      {"all zeros is no date", u"00000000", 0, ""},
      {"more than eight digits are cut", u"2024031512", 0, "20240315"},
  };
  RunValidateCases(type, cases, std::size(cases));
}

TEST(TipoDato, ValidateTime) {
  const TipoDato type(TipoDato::kTime);
  // Nine digits: hours, minutes, seconds and milliseconds. The limit of 24 hours is inclusive, so
  // 240000000 passes and one millisecond more fails. Zero is emptied before the length is checked,
  // which is why a single 0 is accepted although other short texts are not. Typed forms such as
  // 12:30 have to go through NormalizeInput first.
  const ValidateCase cases[] = {
      {"valid", u"093005123", 0, "093005123"},
      {"last millisecond of the day", u"235959999", 0, "235959999"},
      {"24 hours exactly", u"240000000", 0, "240000000"},
      {"24 hours and 1 millisecond", u"240000001", 9, "240000001"},
      {"24 hours and 1 minute", u"240100000", 9, "240100000"},
      {"25 hours", u"250000000", 9, "250000000"},
      {"60 minutes", u"236000000", 9, "236000000"},
      {"60 seconds", u"120060000", 9, "120060000"},
      {"zero empties", u"000000000", 0, ""},
      {"zero, short", u"0", 0, ""},
      // Only the nine-digit form is stored.
      {"typed form", u"12:30", 9, "12:30"},
      {"too short", u"1230", 9, "1230"},
      {"too long", u"0930051234", 9, "0930051234"},
  };
  RunValidateCases(type, cases, std::size(cases));
}

TEST(TipoDato, ValidateCheckBox) {
  const TipoDato type(TipoDato::kCheckBox);
  // A text made up only of zeros and blanks means unchecked and is stored as empty. Any other
  // character makes it checked, so 10 becomes 1. No input is refused.
  const ValidateCase cases[] = {
      {"zero", u"0", 0, ""},
      {"blanks", u"   ", 0, ""},
      {"zeros then blanks", u"00 ", 0, ""},
      {"any letter", u"x", 0, "1"},
      {"one", u"1", 0, "1"},
      {"ten", u"10", 0, "1"},
  };
  RunValidateCases(type, cases, std::size(cases));
}

TEST(TipoDato, ValidateUnknownType) {
  // No known type has this number. Unlike the empty text above, a filled one is refused with code
  // 1 and not changed.
  const TipoDato type(7);
  CStringW text(u"x");
  EXPECT_EQ(type.Validate(text), 1);
  EXPECT_EQ(Utf8(text), "x");
}

TEST(TipoDato, ErrorCodeMessages) {
  const struct {
    int code;
    unsigned id;
    const char* message;
  } cases[] = {
      {1, 3027, "Error: unknown data field type"},
      {2, 3028, "Internal error: row in use"},
      {3, 3029, "Data field not found: probably relates to a previously filed version"},
      {4, 3010, "Undefined error"},
      {5, 3023, "Lower value has reached minimum allowed"},
      {6, 3022, "Upper value has reached maximum allowed"},
      {7, 3024, "Invalid date "},
      {8, 3026, "Must be a numeric value"},
      {9, 3025, "Invalid time"},
      {10, 3030, "Row length has reached maximum allowed: data not saved"},
      {11, 21541, "More decimals than the column holds: the value would be rounded, it was not taken"},
      {12, 21591, "Not read as a number: the decimal mark is \"@1\", and another mark may only part the digits before it in groups of three"},
      {13, 3010, "Undefined error"},
      {-1, 3010, "Undefined error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(TipoDato::GetTableErrorMessageId(c.code), c.id);
    EXPECT_EQ(Utf8(GetResString(c.id)), c.message);
  }
}

// --- Typed input ---

struct InputCase {
  const char* name;
  int type;
  const char16_t* input;
  bool result;
  const char* stored;
};

void RunInputCases(const InputCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const InputCase& c = cases[i];
    SCOPED_TRACE(c.name);
    CStringW text(c.input);
    // A false result goes with the text left as typed, so the runner compares the text in both
    // cases.
    EXPECT_EQ(TipoDato(c.type).NormalizeInput(text), c.result);
    EXPECT_EQ(Utf8(text), c.stored);
  }
}

TEST(TipoDato, NormalizeInput) {
  // The separators and the date order hold as long as this object lives, so it needs a name; an
  // unnamed temporary would end at the semicolon.
  ScopedLocaleInfo locale(SwissValues());
  // Each m stands for three zeros, so 12m becomes 12000. In the first row the literal is split
  // after \x01 because the c that follows is a hex digit and would join the escape. 9:5 means five
  // minutes past nine, a zero time becomes empty, and empty text is accepted even for an unknown
  // type.
  const InputCase cases[] = {
      {"text loses control characters but its line feeds", 0, u"a\tb\x01" u"c\r\nd", true, "abc\nd"},
      {"amount in thousands", 2, u"12m", true, "12000"},
      {"amount in millions", 2, u"1mm", true, "1000000"},
      {"thousands separators", 2, u"1'234'567.50", true, "1234567.50"},
      // A comma where the decimal mark is "." is no decimal mark: refused as
      // typed, never read with another meaning.
      {"a comma is not the decimal point", 2, u"1,5", false, "1,5"},
      // Read whole or refused as typed, never cut at the first non-number.
      {"not cut at the first non-number", 2, u"12.5 CHF", false, "12.5 CHF"},
      {"date with today's defaults", 3, u"15.3.2024", true, "20240315"},
      {"date without separators", 3, u"15032024", true, "20240315"},
      {"year-first ISO date", 3, u"2026-12-31", true, "20261231"},
      {"year first with dots: kept for the check", 3, u"2026.12.31", false, "2026.12.31"},
      {"time", 4, u"9:5", true, "090500000"},
      {"time with seconds", 4, u"23:59:59", true, "235959000"},
      {"zero time", 4, u"0:00", true, ""},
      {"check box unchanged", 5, u" x ", true, " x "},
      {"unknown type", 6, u"x", false, "x"},
      {"empty text", 6, u"", true, ""},
  };
  RunInputCases(cases, std::size(cases));
}

// A date the locale's order cannot read is refused as typed with 3024.
TEST(TipoDato, UnreadableDateIsRefusedAsTyped) {
  ScopedLocaleInfo locale(SwissValues());
  for (const char16_t* typed : {u"2026.12.31", u"31.12.20261", u"123.12.2026"}) {
    CStringW text(typed);
    const TipoDato date(TipoDato::kDate);
    // The result is not looked at here. What counts is that the text stays as typed, so that
    // Validate then fails with code 7, whose message id is 3024.
    date.NormalizeInput(text);
    EXPECT_EQ(text, CStringW(typed));
    EXPECT_EQ(TipoDato::GetTableErrorMessageId(date.Validate(text)), 3024u);
  }
}

TEST(TipoDato, NormalizeInputReplacesAtMostElevenThousandsMarks) {
  ScopedLocaleInfo locale(SwissValues());
  // Twelve marks: the last one stays, and the number is refused whole
  // rather than cut before it.
  CStringW text(u"1mmmmmmmmmmmm");
  EXPECT_FALSE(TipoDato(TipoDato::kAmount).NormalizeInput(text));
  // Eleven marks became 33 zeros after the 1, and the twelfth is still there. The text therefore
  // keeps the replacements although the call returns false.
  EXPECT_EQ(Utf8(text), "1" + std::string(33, '0') + "m");
}

TEST(TipoDato, NormalizeInputDateTakesMissingPartsFromToday) {
  ScopedLocaleInfo locale(SwissValues());
  CStringW text(u"2.11");
  EXPECT_TRUE(TipoDato(TipoDato::kDate).NormalizeInput(text));
  // The typed text has day 2 and month 11 but no year, so the expected date is built from the
  // current year instead of a fixed one.
  EXPECT_EQ(Utf8(text), Utf8(MakeDateText(CurrentYear(), 11, 2)));
}

TEST(TipoDato, NormalizeInputWithCommaDecimalLocale) {
  ScopedLocaleInfo locale(GermanValues());
  // The same signs change roles under this locale: the point groups digits and the comma marks the
  // decimals. The result has a decimal point in either locale.
  const InputCase cases[] = {
      {"thousands and decimal", 2, u"1.234,5", true, "1234.5"},
      {"negative", 1, u"-12,75", true, "-12.75"},
  };
  RunInputCases(cases, std::size(cases));
}

TEST(TipoDato, FormulasAreNeverNormalised) {
  ScopedLocaleInfo locale(SwissValues());
  for (int type = 0; type <= 6; ++type) {
    SCOPED_TRACE(type);
    // The 2m and the tab would be changed in an amount or a text. The leading equals sign makes
    // every type, the unknown 6 included, accept the text as it is.
    CStringW text(u"=A1 + 2m\t");
    EXPECT_TRUE(TipoDato(type).NormalizeInput(text));
    EXPECT_EQ(Utf8(text), "=A1 + 2m\t");
  }
}

// --- Import clean-up ---

TEST(TipoDato, StripAndClean) {
  // Strip and Clean differ in one row: 9:5 has fewer than nine digits, so Strip empties it, while
  // Clean reads it as a typed time. Numbers end at the first character that does not fit, so 1'000
  // gives 1. Dates keep their digits, cut to eight; 24-3-15 leaves only five and becomes empty.
  const struct {
    const char* name;
    int type;
    const char16_t* input;
    const char* stripped;
    const char* cleaned;
  } cases[] = {
      {"text", 0, u"a\tb\x1F", "ab", "ab"},
      {"number", 1, u" -12.5.3 kg", "-12.5", "-12.5"},
      {"amount", 2, u"1'000", "1", "1"},
      {"date", 3, u"2024-03-15", "20240315", "20240315"},
      {"date, long", 3, u"2024-03-15 10:00", "20240315", "20240315"},
      {"date, short", 3, u"24-3-15", "", ""},
      {"time, nine digits", 4, u"12:30:15.250", "123015250", "123015250"},
      {"time, typed", 4, u"9:5", "", "090500000"},
      {"check box", 5, u" x ", " x ", " x "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both calls edit in place, so each gets its own copy of the input.
    CStringW stripped(c.input);
    CStringW cleaned(c.input);
    EXPECT_TRUE(TipoDato(c.type).Strip(stripped));
    EXPECT_TRUE(TipoDato(c.type).Clean(cleaned));
    EXPECT_EQ(Utf8(stripped), c.stripped);
    EXPECT_EQ(Utf8(cleaned), c.cleaned);
  }

  // Type 8 is unknown: both calls refuse a filled text but accept an empty one.
  CStringW text(u"x");
  EXPECT_FALSE(TipoDato(8).Strip(text));
  EXPECT_FALSE(TipoDato(8).Clean(text));
  CStringW empty;
  EXPECT_TRUE(TipoDato(8).Strip(empty));
  EXPECT_TRUE(TipoDato(8).Clean(empty));
}

// --- Display, editing and export ---

struct DisplayCase {
  const char* name;
  // A whole type instead of a number, because some cases need their own decimals and rounding.
  TipoDato type;
  const char16_t* value;
  const char16_t* pattern;
  bool result;
  const char* shown;
};

// The rounding type is a parameter because the display cases compare type 2 with type 3 on the
// same value.
TipoDato Amount(int decimals, int rounding) {
  TipoDato type(TipoDato::kAmount);
  type.SetDecimals(decimals);
  type.SetRounding(rounding);
  return type;
}

TipoDato Number(int decimals) {
  TipoDato type(TipoDato::kNumber);
  type.SetDecimals(decimals);
  return type;
}

void RunDisplayCases(const DisplayCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const DisplayCase& c = cases[i];
    SCOPED_TRACE(c.name);
    // Starts with other text to show that the output is overwritten in every case, also when the
    // call returns false.
    CStringW shown(u"old");
    EXPECT_EQ(c.type.FormatForDisplay(CStringW(c.value), CStringW(c.pattern), 0, shown), c.result);
    EXPECT_EQ(Utf8(shown), c.shown);
  }
}

TEST(TipoDato, FormatForDisplay) {
  ScopedLocaleInfo locale(SwissValues());
  // False does not mean that nothing is shown: the stored text is handed over unchanged. Without a
  // pattern the number keeps its own decimals. A pattern sets their count, so #.0 overrules the
  // two decimals of the type, and 0.25 becomes 0.2 with rounding type 2 and 0.3 with type 3.
  // Amounts are grouped in thousands, numbers are not.
  const DisplayCase cases[] = {
      {"amount, thousands", TipoDato(TipoDato::kAmount), u"-1234567.5", u"", true, "-1'234'567.5"},
      {"number, no thousands", TipoDato(TipoDato::kNumber), u"-1234567.5", u"", true, "-1234567.5"},
      {"amount with a pattern", TipoDato(TipoDato::kAmount), u"1234567.5", u"#.00 CHF", true,
       "1'234'567.50 CHF"},
      {"number with a pattern", TipoDato(TipoDato::kNumber), u"1234.5678", u"0.0", true, "1234.6"},
      {"amount, banking rounding", Amount(2, 2), u"0.25", u"#.0", true, "0.2"},
      {"amount, commercial rounding", Amount(2, 3), u"0.25", u"#.0", true, "0.3"},
      {"date, locale pattern", TipoDato(TipoDato::kDate), u"20240315", u"", true, "15.03.2024"},
      {"date with names", TipoDato(TipoDato::kDate), u"20240315", u"dddd, d mmmm yyyy", true,
       "Friday, 15 March 2024"},
      {"not a date", TipoDato(TipoDato::kDate), u"2024", u"", false, "2024"},
      {"time, default pattern", TipoDato(TipoDato::kTime), u"093005123", u"", true, "09:30"},
      {"time with a pattern", TipoDato(TipoDato::kTime), u"093005123", u"hh:mm:ss.iii", true,
       "09:30:05.123"},
      {"check box", TipoDato(TipoDato::kCheckBox), u"1", u"", true, "Yes"},
      {"text is shown as it is", TipoDato(TipoDato::kText), u"abc", u"", false, "abc"},
      {"empty value", TipoDato(TipoDato::kAmount), u"", u"", false, ""},
      {"unknown type", TipoDato(9), u"abc", u"", false, "abc"},
  };
  RunDisplayCases(cases, std::size(cases));
}

TEST(TipoDato, FormatForDisplayWithCommaDecimalLocale) {
  ScopedLocaleInfo locale(GermanValues());
  // The stored value and the pattern are both written with a point; only the shown text takes the
  // separators of the locale, so #.00 turns 1234 into 1.234,00.
  const DisplayCase cases[] = {
      {"amount", TipoDato(TipoDato::kAmount), u"-1234.5", u"", true, "-1.234,5"},
      {"number", TipoDato(TipoDato::kNumber), u"-1234.5", u"", true, "-1234,5"},
      {"amount with a pattern", TipoDato(TipoDato::kAmount), u"1234", u"#.00", true, "1.234,00"},
  };
  RunDisplayCases(cases, std::size(cases));
}

TEST(TipoDato, FormatForEditing) {
  LocaleInfo::Values values = GermanValues();
  // The locale asks for a two-digit year, but the edited date must still show four digits, or the
  // century would be lost when the text is read back.
  values.shortDate = u"dd.MM.yy";
  ScopedLocaleInfo locale(values);
  const struct {
    const char* name;
    int type;
    const char16_t* input;
    bool result;
    const char* edited;
  } cases[] = {
      {"text", 0, u"a.b", true, "a.b"},
      {"amount: decimal separator, no thousands", 2, u"-1234567.50", true, "-1234567,50"},
      {"number", 1, u"0.5", true, "0,5"},
      {"date with a four-digit year", 3, u"20240315", true, "15.03.2024"},
      {"not a date", 3, u"2024", false, "2024"},
      {"time without milliseconds", 4, u"093005000", true, "09:30:05"},
      {"time with milliseconds", 4, u"093005120", true, "09:30:05:120"},
      {"check box", 5, u"1", true, "Yes"},
      {"unknown type", 6, u"x", false, "x"},
      {"empty text", 6, u"", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CStringW text(c.input);
    EXPECT_EQ(TipoDato(c.type).FormatForEditing(text, 0), c.result);
    EXPECT_EQ(Utf8(text), c.edited);
  }
}

// Follows one value through the three steps of an edit: 1 is shown as Yes, NormalizeInput leaves
// that alone, and Validate turns it back into 1. The amount travels as -1234567,89 and returns
// with a decimal point.
TEST(TipoDato, EditedTextComesBackAsTheStoredValue) {
  ScopedLocaleInfo locale(GermanValues());
  const struct {
    TipoDato type;
    const char16_t* stored;
  } cases[] = {
      {Amount(2, 1), u"-1234567.89"},
      {Number(3), u"0.125"},
      {TipoDato(TipoDato::kDate), u"20240229"},
      {TipoDato(TipoDato::kTime), u"235959120"},
      {TipoDato(TipoDato::kTime), u"070000000"},
      {TipoDato(TipoDato::kCheckBox), u"1"},
      {TipoDato(TipoDato::kText), u"Caf\u00E9 1,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(CStringW(c.stored)));
    CStringW text(c.stored);
    // A fatal check ends the whole test at the first failure, since the later steps mean nothing
    // without a valid edited text.
    ASSERT_TRUE(c.type.FormatForEditing(text, 0));
    ASSERT_TRUE(c.type.NormalizeInput(text));
    EXPECT_EQ(c.type.Validate(text), 0);
    EXPECT_EQ(Utf8(text), Utf8(CStringW(c.stored)));
  }
}

TEST(TipoDato, FormatIso) {
  const struct {
    const char* name;
    int type;
    const char16_t* input;
    bool result;
    const char* exported;
  } cases[] = {
      {"date", 3, u"20240315", true, "2024-03-15"},
      {"time", 4, u"093005123", true, "09:30:05.123"},
      {"text", 0, u"a b", true, "a b"},
      {"amount", 2, u"-12.50", true, "-12.50"},
      {"check box", 5, u"1", true, "1"},
      {"empty", 3, u"", false, ""},
      {"unknown type", 6, u"x", false, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CStringW text(c.input);
    EXPECT_EQ(TipoDato(c.type).FormatIso(text), c.result);
    EXPECT_EQ(Utf8(text), c.exported);
  }
}

}  // namespace
