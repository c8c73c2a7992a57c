// Number and amount texts of CStringWBase. Every test that depends on the
// separators pins them (or removes the LocaleInfo) itself.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"
#include "foundation/LocaleInfo.h"

namespace {

// Both parameters have the same type, so swapping them compiles without complaint: thousands comes
// first, decimal second. The other values keep their defaults.
LocaleInfo::Values Separators(char16_t thousands, char16_t decimal) {
  LocaleInfo::Values values;
  values.thousands = thousands;
  values.decimal = decimal;
  return values;
}

Decimal Dec(const char* text) { return Decimal::FromText(text); }

// One row for an operation that changes a text in place and needs no further arguments.
struct TextCase {
  const char16_t* input;
  const char16_t* expected;
};

// Builds a new string from each row, lets the operation change it and compares the result. The
// range is passed as two pointers, so arrays of different lengths share this helper.
template <typename Operation>
void CheckCases(const TextCase* begin, const TextCase* end, Operation operation) {
  for (const TextCase* c = begin; c != end; ++c) {
    CStringW text(c->input);
    operation(text);
    // Set after the operation has run, so it names the row only for the comparison below. An
    // operation with checks of its own has to print its text itself, as the one in RemoveThousands
    // does.
    SCOPED_TRACE(CStringW(c->input).ToStdUtf8());
    EXPECT_EQ(text.View(), std::u16string_view(c->expected));
  }
}

}  // namespace

// --- Reading numbers ------------------------------------------------------------

TEST(NumberTextRead, ToDecimal) {
  // 2.665 lies exactly between 2.66 and 2.67, and this rounding takes the upper one.
  EXPECT_EQ(CStringW(u"2.665").ToDecimal().FormatAscii(2, RoundCommercialV4, false), "2.67");
  EXPECT_TRUE(CStringW().ToDecimal().IsZero());
  EXPECT_FALSE(CStringW().ToDecimal().IsNaN());
  // An empty text reads as zero, but a thousands mark makes the text not a number. Displayed
  // amounts therefore have to pass through RemoveThousands before they are read.
  EXPECT_TRUE(CStringW(u"1'000").ToDecimal().IsNaN());
}

// Leading blanks and a sign are accepted, reading stops at the first character that does not fit,
// and values outside the 32-bit range are clamped: 99999999999 gives INT32_MAX instead of wrapping
// round.
TEST(NumberTextRead, ToIntAsTheCLibrary) {
  struct Case {
    const char16_t* text;
    int32_t expected;
  };
  const Case cases[] = {
      {u"", 0},          {u"42", 42},
      {u"  -17abc", -17}, {u"+5", 5},
      {u"abc", 0},       {u"1.9", 1},
      {u"2147483647", INT32_MAX}, {u"99999999999", INT32_MAX},
      {u"-99999999999", INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.text).ToStdUtf8());
    EXPECT_EQ(CStringW(c.text).ToInt(), c.expected);
  }
}

// The comma ends the number just as a letter would, so "1,5" gives 1.0. Text typed with a decimal
// comma has to be normalised first.
TEST(NumberTextRead, ToDoubleAsTheCLibrary) {
  struct Case {
    const char16_t* text;
    double expected;
  };
  const Case cases[] = {
      {u"", 0.0}, {u"1.5", 1.5}, {u" 2.25x", 2.25}, {u"-1e3", -1000.0}, {u"1,5", 1.0}, {u"abc", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.text).ToStdUtf8());
    EXPECT_DOUBLE_EQ(CStringW(c.text).ToDouble(), c.expected);
  }
}

// A length typed in centimetres is a typed number ("cm" after it or not),
// rounded half to even to hundredths; another unit, letters or a mark out
// of place refuse it (the value is left as it was).
TEST(NumberTextRead, ReadTypedHundredthsCmReadsATypedNumberAndRoundsHalfEven) {
  struct Case {
    char16_t thousands;
    char16_t decimal;
    const char16_t* text;
    int32_t expected;  // INT32_MIN: refused
  };
  // INT32_MIN marks a refusal in this table, so no row can expect it as a reading; SetHundredthsCm
  // below reads that value back instead.
  constexpr int32_t kRefused = INT32_MIN;
  // The halves, counted in hundredths: 0.015 is 1.5 and gives 2, 0.025 is 2.5 and also gives 2,
  // -0.035 is -3.5 and gives -4, and -0.005 is -0.5 and gives 0. 99999999 cm would be 9999999900
  // hundredths, which does not fit in 32 bits, so it is refused.
  const Case cases[] = {
      {u',', u'.', u"1.25 cm", 125},   {u',', u'.', u"12", 1200},      {u',', u'.', u"0.015", 2},
      {u',', u'.', u"0.025", 2},       {u',', u'.', u"-0.035", -4},    {u',', u'.', u"-0.005", 0},
      {u',', u'.', u"", 0},            {u',', u'.', u"  ", 0},         {u',', u'.', u"1,234.5 cm", 123450},
      {u',', u'.', u"cm", kRefused},   {u',', u'.', u"1.2.3", kRefused}, {u',', u'.', u"a1b.5c", kRefused},
      {u',', u'.', u"1,5 cm", kRefused}, {u',', u'.', u"12 mm", kRefused}, {u',', u'.', u"99999999", kRefused},
      {u'.', u',', u"1,55 cm", 155},   {u'.', u',', u"-0,5", -50},     {u'.', u',', u"1.5", kRefused},
      {u'.', u',', u"1.000,5", 100050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.text).ToStdUtf8() + " decimal " + static_cast<char>(c.decimal));
    ScopedLocaleInfo locale(Separators(c.thousands, c.decimal));
    // Preset to the refusal mark, so the comparison after the call also shows that a refused text
    // left the variable untouched.
    int32_t read = kRefused;
    EXPECT_EQ(CStringW(c.text).ReadTypedHundredthsCm(read), c.expected != kRefused);
    EXPECT_EQ(read, c.expected);
  }
}

// --- Writing numbers ------------------------------------------------------------

TEST(NumberTextWrite, SetInt) {
  // The flag decides whether zero is written as "0" or as an empty text. INT32_MIN is worth its
  // own check because it has no positive counterpart in 32 bits: code that negates first and then
  // writes digits would overflow.
  CStringW text(u"old");
  text.SetInt(0, false);
  EXPECT_TRUE(text.IsEmpty());
  text.SetInt(0, true);
  EXPECT_EQ(text.View(), u"0");
  text.SetInt(-12, false);
  EXPECT_EQ(text.View(), u"-12");
  text.SetInt(INT32_MIN, false);
  EXPECT_EQ(text.View(), u"-2147483648");
}

TEST(NumberTextWrite, SetDecimalAndSetDouble) {
  CStringW text;
  text.SetDecimal(Dec("2.665"), 2, RoundBankingV4, false);
  EXPECT_EQ(text.View(), u"2.66");
  DecimalFormat format;
  format.Set(2, RoundCommercial);
  // Whether to show zero is decided on the rounded value: -0.001 is not zero itself but becomes
  // zero at two decimals. Shown, it keeps its minus as "-0.00"; otherwise the text is emptied.
  text.SetDecimal(Dec("-0.001"), format, true);
  EXPECT_EQ(text.View(), u"-0.00");
  text.SetDecimal(Dec("-0.001"), format, false);
  EXPECT_TRUE(text.IsEmpty());
  // The double goes through six decimals first: 2.675 is 2.67499999... in
  // binary, but "%f" writes 2.675000, which rounds to 2.68.
  text.SetDouble(2.675, 2, RoundBanking, false);
  EXPECT_EQ(text.View(), u"2.68");
  // Six decimals turn 0.1234567 into 0.123457, and the seventh place is then filled with a zero;
  // the original 7 is already lost.
  text.SetDouble(0.1234567, 7, RoundBanking, false);
  EXPECT_EQ(text.View(), u"0.1234570");
  text.SetDouble(0.0, 2, RoundBanking, true);
  EXPECT_EQ(text.View(), u"0.00");
}

// The value is rounded to whole multiples of the unit. 1.13 / 0.05 is 22.6, so 23 units give 1.15;
// 1.12 / 0.05 is 22.4, so 22 units give 1.10. The rounding kind matters at exact halves: 2.25 /
// 0.5 is 4.5, which becomes 4 units (2.00) with RoundBanking and 5 units (2.50) with
// RoundCommercial.
TEST(NumberTextWrite, SetDecimalMinUnit) {
  struct Case {
    const char* value;
    const char16_t* unit;
    int rounding;
    // Applies after rounding to the unit: 0.02 is 0.4 units and so becomes zero, which is then
    // written as "0.00" or as an empty text.
    bool showZero;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"1.12", u"0.05", RoundCommercial, false, u"1.10"},
      {"1.13", u"0.05", RoundCommercial, false, u"1.15"},
      {"-1.13", u"0.05", RoundCommercial, false, u"-1.15"},
      {"1.125", u"0.05", RoundCommercial, false, u"1.15"},  // 22.5 units -> 23
      {"1.125", u"0.05", RoundBanking, false, u"1.10"},     // 22.5 units -> 22
      {"2.25", u"0.5", RoundBanking, false, u"2.00"},
      {"2.25", u"0.5", RoundCommercial, false, u"2.50"},
      {"1.125", u"", RoundCommercial, false, u"1.13"},      // no unit: plain rounding
      {"1.12", u"0", RoundCommercial, false, u"1.12"},      // unit not above 0: ignored
      {"1.12", u"-0.05", RoundCommercial, false, u"1.12"},
      {"1.12", u"abc", RoundCommercial, false, u"1.12"},
      {"0.02", u"0.05", RoundCommercial, false, u""},
      {"0.02", u"0.05", RoundCommercial, true, u"0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " unit " + CStringW(c.unit).ToStdUtf8());
    CStringW text;
    text.SetDecimalMinUnit(Dec(c.value), 2, c.rounding, CStringW(c.unit), c.showZero);
    EXPECT_EQ(text.View(), std::u16string_view(c.expected));
  }
}

TEST(NumberTextWrite, SetHundredthsCm) {
  struct Case {
    int32_t hundredths;
    const char16_t* expected;
  };
  // For -5 the whole part is 0 and carries no sign (-5 / 100 is 0 in integers), so the minus has
  // to come from the value itself. INT32_MIN checks the lower end of the range.
  const Case cases[] = {
      {125, u"1.25 cm"}, {0, u"0.00 cm"}, {-5, u"-0.05 cm"}, {100000, u"1000.00 cm"}, {INT32_MIN, u"-21474836.48 cm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hundredths);
    CStringW text;
    text.SetHundredthsCm(c.hundredths);
    EXPECT_EQ(text.View(), std::u16string_view(c.expected));
    int32_t read = 0;
    // The written text, unit included, must be accepted as typed input and give the same
    // hundredths, so showing a length and reading it back loses nothing.
    EXPECT_TRUE(text.ReadTypedHundredthsCm(read));
    EXPECT_EQ(read, c.hundredths);
  }
  // Shown with the locale's decimal mark, as the number is typed back.
  ScopedLocaleInfo comma(Separators(u'.', u','));
  CStringW text;
  // The locale groups thousands with '.', yet the expected text is "1250,50 cm": the decimal mark
  // follows the locale and no grouping is added.
  text.SetHundredthsCm(125050);
  EXPECT_EQ(text.View(), std::u16string_view(u"1250,50 cm"));
  int32_t read = 0;
  EXPECT_TRUE(text.ReadTypedHundredthsCm(read));
  EXPECT_EQ(read, 125050);
}

TEST(NumberTextWrite, AddSubtractNumberByKind) {
  struct Case {
    const char16_t* text;
    const char16_t* other;
    int decimals;
    // Selects the operation: 0 takes over the other text, 1 adds it, 2 subtracts it and 3 empties
    // this text. The 9 stands for a kind outside these and ignores the other text: 10.06 at one
    // decimal becomes 10.1.
    int kind;
    const char16_t* expected;
  };
  // The last row has more digits than a double can hold: the sum 12345678901234567.015 must round
  // up in its last place, which needs decimal arithmetic throughout.
  const Case cases[] = {
      {u"10.00", u"2.5", 2, 0, u"2.5"},      // take the other text as it stands
      {u"10.00", u"2.5", 2, 1, u"12.50"},
      {u"10.00", u"2.5", 2, 2, u"7.50"},
      {u"10.00", u"2.5", 2, 3, u""},
      {u"10.06", u"2.5", 1, 9, u"10.1"},     // another kind re-formats this text
      {u"5.00", u"5", 2, 2, u""},            // zero result: empty
      {u"", u"3", 2, 1, u"3.00"},
      {u"", u"", 2, 1, u""},
      {u"0.004", u"0", 2, 1, u""},           // non-zero, but rounds to zero without zero shown
      {u"12345678901234567.01", u"0.005", 2, 1, u"12345678901234567.02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.text).ToStdUtf8() + " kind " + std::to_string(c.kind));
    CStringW text(c.text);
    EXPECT_TRUE(text.AddSubtractNumber(CStringW(c.other), c.decimals, RoundCommercial, c.kind));
    EXPECT_EQ(text.View(), std::u16string_view(c.expected));
  }
  CStringW total(u"1.10");
  // 1.10 + 2.205 is 3.305, an exact half, and goes to the even 3.30. The subtraction below then
  // starts from that rounded text: 3.30 - 4 is -0.70.
  EXPECT_TRUE(total.AddNumber(CStringW(u"2.205"), 2, RoundBanking));
  EXPECT_EQ(total.View(), u"3.30");
  EXPECT_TRUE(total.SubtractNumber(CStringW(u"4"), 2, RoundBanking));
  EXPECT_EQ(total.View(), u"-0.70");
}

// --- Signs and number characters -------------------------------------------------

TEST(NumberTextSign, ToggleMakeNegativeMakePositive) {
  // A run of leading minus signs counts as one: "--5" is negative and toggles to "5", not to "-5".
  // A minus with nothing behind it leaves an empty text.
  const TextCase toggle[] = {{u"", u""}, {u"5", u"-5"}, {u"-5", u"5"}, {u"--5", u"5"}, {u"-", u""}};
  CheckCases(std::begin(toggle), std::end(toggle), [](CStringW& t) { t.ToggleSign(); });
  const TextCase negative[] = {{u"", u""},      {u"5", u"-5"},           {u"-5", u"-5"},
                               {u"--5", u"-5"},  {u"---1.50", u"-1.50"}, {u"-", u""},
                               {u"---", u""},    {u"1234567.89", u"-1234567.89"}};
  CheckCases(std::begin(negative), std::end(negative), [](CStringW& t) { t.MakeNegative(); });
  // The sign is looked for at the front, so the trailing minus in "5-" stays.
  const TextCase positive[] = {{u"", u""},  {u"5", u"5"},  {u"--5", u"5"}, {u"5-", u"5-"},
                               {u"-", u""}, {u"---", u""}, {u"-1234567.89", u"1234567.89"}};
  CheckCases(std::begin(positive), std::end(positive), [](CStringW& t) { t.MakePositive(); });
  // A text that shares its block keeps its sign when the other changes.
  const CStringW original(u"-12.50");
  // Each copy from here on is taken just before a change, so the two strings share their text at
  // that moment. A method that wrote into the shared block without separating first would change
  // the copy as well. Both directions are checked, removing a minus and adding one.
  CStringW changed(original);
  changed.MakePositive();
  EXPECT_EQ(original.View(), u"-12.50");
  EXPECT_EQ(changed.View(), u"12.50");
  changed.MakeNegative();
  const CStringW copy(changed);
  changed.MakePositive();
  EXPECT_EQ(copy.View(), u"-12.50");
  const CStringW shared(changed);
  changed.ToggleSign();
  EXPECT_EQ(shared.View(), u"12.50");
  EXPECT_EQ(changed.View(), u"-12.50");
  const CStringW sharedNegative(changed);
  changed.ToggleSign();
  EXPECT_EQ(sharedNegative.View(), u"-12.50");
  EXPECT_EQ(changed.View(), u"12.50");
}

// Drops what is not a digit, a minus or a point, wherever it stands, and joins the rest. The
// result tells whether anything was removed, so a second call on the same text returns false.
TEST(NumberTextChars, KeepNumberChars) {
  CStringW text(u"a-1b.2c €");
  EXPECT_TRUE(text.KeepNumberChars());
  EXPECT_EQ(text.View(), u"-1.2");
  EXPECT_FALSE(text.KeepNumberChars());
  EXPECT_EQ(text.View(), u"-1.2");
}

// Unlike KeepNumberChars this cuts at the first character that cannot continue the number: a minus
// after the start ("12-3" gives "12"), a second point or a letter. Blanks around the number are
// trimmed first. A full-width digit ends the number too, so ConvertFullWidth has to run before
// this.
TEST(NumberTextChars, TruncateNumber) {
  const TextCase cases[] = {
      {u"-12.3.4", u"-12.3"}, {u"12-3", u"12"}, {u"  7.50  ", u"7.50"}, {u"abc", u""},
      {u"   ", u""},          {u"--5", u"-"},   {u"1E5", u"1"},         {u"", u""},
      {u".5.", u".5"},        {u"1 234", u"1"}, {u"\uFF11", u""},
  };
  CheckCases(std::begin(cases), std::end(cases), [](CStringW& t) { t.TruncateNumber(); });
}

TEST(NumberTextChars, ConvertFullWidth) {
  CStringW text(u"\uFF0D\uFF11\uFF12\uFF0E\uFF15\u3002\uFF10");
  // The full-width point U+FF0E and the ideographic full stop U+3002 both become the given decimal
  // mark. With 0 as the mark, below, they stay as they are while the digits are still converted.
  text.ConvertFullWidth(u',');
  EXPECT_EQ(text.View(), u"-12,5,0");
  CStringW keep(u"\uFF19\uFF0E\u3002");
  keep.ConvertFullWidth(0);
  EXPECT_EQ(keep.View(), u"9\uFF0E\u3002");
}

// --- Display forms -----------------------------------------------------------

TEST(NumberTextDisplay, InsertThousandsWithApostrophe) {
  ScopedLocaleInfo locale(Separators(u'\'', u'.'));
  // The minus is not counted as a digit, so "-123456" becomes "-123'456" with no mark after the
  // sign, and digits behind the point are not grouped.
  const TextCase cases[] = {
      {u"-1234567.5", u"-1'234'567.5"}, {u"-123", u"-123"},       {u"-123456", u"-123'456"},
      {u"123456", u"123'456"},          {u"1234", u"1'234"},       {u"123", u"123"},
      {u"1234567890.123456", u"1'234'567'890.123456"},             {u"", u""},
      {u"-1234", u"-1'234"},            {u"1000000", u"1'000'000"}, {u"12345.", u"12'345."},
      {u"-.5", u"-.5"},                 {u"-12", u"-12"},           {u"-1234567890", u"-1'234'567'890"},
      // Longer than any amount: grouped the same.
      {u"-1234567890123456789012345678901234567890123456789012345678901234567890.25",
       u"-1'234'567'890'123'456'789'012'345'678'901'234'567'890'123'456'789'012'345'678'901'234'567'890.25"},
  };
  CheckCases(std::begin(cases), std::end(cases), [](CStringW& t) { t.InsertThousands(); });
}

TEST(NumberTextDisplay, InsertThousandsWithLocaleDecimalComma) {
  ScopedLocaleInfo locale(Separators(u'.', u','));
  // The input has '.' as its decimal point whatever the locale, and the display form swaps it for
  // the comma. Here '.' is also the thousands mark, so the old point must be replaced without
  // touching the new marks.
  const TextCase cases[] = {{u"1234567.89", u"1.234.567,89"}, {u"-1000", u"-1.000"}, {u"0.5", u"0,5"}};
  CheckCases(std::begin(cases), std::end(cases), [](CStringW& t) { t.InsertThousands(); });
}

TEST(NumberTextDisplay, InsertThousandsWithoutLocaleInfoOrSeparator) {
  {
    ScopedInstall<LocaleInfo> none(nullptr);
    // With no LocaleInfo installed the apostrophe and the point are used. That differs from an
    // installed locale whose thousands mark is 0, below, which gets no grouping at all.
    const TextCase cases[] = {{u"1234.5", u"1'234.5"}, {u"-1234567", u"-1'234'567"}};
    CheckCases(std::begin(cases), std::end(cases), [](CStringW& t) { t.InsertThousands(); });
  }
  // A locale without a thousands separator: no separator, but its decimal one.
  ScopedLocaleInfo locale(Separators(0, u','));
  const TextCase cases[] = {{u"1234567.5", u"1234567,5"}};
  CheckCases(std::begin(cases), std::end(cases), [](CStringW& t) { t.InsertThousands(); });
}

// AssignWithThousands writes what Assign and InsertThousands write, in every
// locale: apostrophes, a decimal comma, none installed, no thousands mark.
// The display rule written out on its own: a mark before every third unit
// counted back from the first point (or the end), not before the first unit
// nor right after a leading minus, and only when the whole part has room for
// one; then every point as the decimal mark (0: points stay).
namespace {

// For "-1234567.5" the point is at index 8, so end is 8 and first is 2. Marks go before indexes 2
// and 5, where the distance to end is 6 and 3, giving "-1'234'567" before the point is handled.
// Units are counted whatever they are, so letters and a second minus count like digits: "abc1234"
// becomes "a'bc1'234".
std::u16string ThousandsByRule(std::u16string_view text, char16_t thousands, char16_t decimal) {
  const size_t point = text.find(u'.');
  const size_t end = point == std::u16string_view::npos ? text.size() : point;
  // The lowest index that may have a mark before it. Without the 2 for a leading minus, "-123456"
  // would get one at index 1, right behind its sign.
  const size_t first = !text.empty() && text[0] == u'-' ? 2 : 1;
  const bool marks = thousands != 0 && end >= first + 3;
  std::u16string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (marks && i >= first && i < end && (end - i) % 3 == 0) shown += thousands;
    shown += text[i] == u'.' && decimal != 0 ? decimal : text[i];
  }
  return shown;
}

}  // namespace

TEST(NumberTextDisplay, AssignWithThousandsAndInsertThousandsFollowTheRule) {
  const char16_t* const texts[] = {
      u"-1234567.5", u"-123", u"123456", u"1234", u"123", u"1", u"-1", u"0.05", u"12345.", u"-.5", u".5",
      u"1.5.2", u"--1234", u"-", u"abc1234", u"1234567890.123456", u"-1000000",
      u"-1234567890123456789012345678901234567890123456789012345678901234567890.25"};
  struct Setting {
    char16_t thousands;
    char16_t decimal;
    bool installed;
    const char16_t* first;  // what "-1234567.5" shows
    // Kept apart from the mark that is installed, because the last setting installs nothing and
    // still expects an apostrophe.
    char16_t shownThousands;
    char16_t shownDecimal;  // 0: points stay
  };
  const Setting settings[] = {{u'\'', u'.', true, u"-1'234'567.5", u'\'', 0},
                              {u'.', u',', true, u"-1.234.567,5", u'.', u','},
                              {0, u',', true, u"-1234567,5", 0, u','},
                              {0, 0, false, u"-1'234'567.5", u'\'', 0}};
  for (const Setting& setting : settings) {
    ScopedLocaleInfo locale(Separators(setting.thousands, setting.decimal));
    // Either installs the pinned instance again, which changes nothing, or removes it. It has to
    // come after the pinned locale, and being destroyed first it is undone before that one is.
    ScopedInstall<LocaleInfo> none(setting.installed ? GetAppLocaleInfo() : nullptr);
    for (const char16_t* text : texts) {
      const std::u16string expected = ThousandsByRule(text, setting.shownThousands, setting.shownDecimal);
      CStringW inserted(text);
      inserted.InsertThousands();
      EXPECT_EQ(inserted.View(), expected) << std::u16string_view(text).size() << " " << static_cast<int>(setting.decimal);
      // Starts with other content to show that the old text is replaced, not appended to.
      CStringW written(u"old text");
      written.AssignWithThousands(text);
      EXPECT_EQ(written.View(), expected) << std::u16string_view(text).size() << " " << static_cast<int>(setting.decimal);
    }
    CStringW written;
    written.AssignWithThousands(u"-1234567.5");
    // Compared with a text written out by hand, so a mistake in ThousandsByRule cannot hide behind
    // a matching mistake in the methods.
    EXPECT_EQ(written.View(), std::u16string_view(setting.first));
    // Empty text empties; the string's own text may be given.
    written.AssignWithThousands(u"");
    EXPECT_TRUE(written.IsEmpty());
    CStringW self(u"1234.5");
    // The argument points into the string being written, and with a thousands mark the result is
    // longer than the source. The source must therefore not be overwritten or released before it
    // has been read.
    self.AssignWithThousands(self.View());
    EXPECT_EQ(self.View(), ThousandsByRule(u"1234.5", setting.shownThousands, setting.shownDecimal));
  }
}

// Replaces every point, not just the first, and adds no grouping. Without a LocaleInfo the points
// stay.
TEST(NumberTextDisplay, DotToLocaleDecimal) {
  {
    ScopedLocaleInfo locale(Separators(u'.', u','));
    CStringW text(u"1.5.2");
    text.DotToLocaleDecimal();
    EXPECT_EQ(text.View(), u"1,5,2");
  }
  {
    ScopedLocaleInfo locale(Separators(u',', u'.'));
    CStringW text(u"1.5");
    text.DotToLocaleDecimal();
    EXPECT_EQ(text.View(), u"1.5");
  }
  ScopedInstall<LocaleInfo> none(nullptr);
  CStringW text(u"1.5");
  text.DotToLocaleDecimal();
  EXPECT_EQ(text.View(), u"1.5");
}

TEST(NumberTextDisplay, FormatWithPattern) {
  ScopedLocaleInfo locale(Separators(u'\'', u'.'));
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    int rounding;
    const char16_t* expected;
  };
  // The sample is '#' or '0' followed by a point, and the zeros behind the point set the decimals:
  // "#.00" gives two, "#." gives none. The formatted number replaces the sample and the text
  // around it stays. In "0.00#.000" the sample is "#.000", so 1.5 becomes "1.500" behind the
  // untouched "0.00".
  const Case cases[] = {
      {u"1234.567", u"#.00 CHF", RoundBanking, u"1'234.57 CHF"},
      {u"1234.567", u"Total 0.0", RoundBanking, u"Total 1'234.6"},
      {u"1234.567", u"#.", RoundBanking, u"1'235"},
      {u"1234.567", u"", RoundBanking, u"1'234.567"},      // no pattern: separators only
      {u"1234.567", u"abc", RoundBanking, u"1234.567"},    // no sample: unchanged
      {u"2.665", u"#.00", RoundBankingV4, u"2.66"},
      {u"2.665", u"#.00", RoundCommercialV4, u"2.67"},
      {u"-1234567.5", u"#.0 / #.0", RoundCommercial, u"-1'234'567.5 / #.0"},  // first sample only
      {u"0.004", u"#.00 CHF", RoundCommercial, u" CHF"},  // zero is not shown
      {u"1.5", u"0.00#.000", RoundCommercial, u"0.001.500"},  // "#." wins over "0."
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.text).ToStdUtf8() + " with " + CStringW(c.pattern).ToStdUtf8());
    CStringW text(c.text);
    text.FormatWithPattern(CStringW(c.pattern), 0, c.rounding);
    EXPECT_EQ(text.View(), std::u16string_view(c.expected));
  }
}

TEST(NumberTextDisplay, FormatWithPatternPlainUsesOnlyTheDecimalSeparator) {
  ScopedLocaleInfo locale(Separators(u'.', u','));
  CStringW text(u"1234567.891");
  text.FormatWithPatternPlain(CStringW(u"#.00 EUR"), 0, RoundCommercial);
  EXPECT_EQ(text.View(), u"1234567,89 EUR");
  CStringW plain(u"1234.5");
  plain.FormatWithPatternPlain(CStringW(), 0, RoundCommercial);
  EXPECT_EQ(plain.View(), u"1234,5");
  // The same amount and pattern through FormatWithPattern, to show that the missing grouping above
  // comes from the method and not from the locale.
  CStringW withThousands(u"1234567.891");
  withThousands.FormatWithPattern(CStringW(u"#.00 EUR"), 0, RoundCommercial);
  EXPECT_EQ(withThousands.View(), u"1.234.567,89 EUR");
}

// --- Input forms -------------------------------------------------------------

TEST(NumberTextInput, NormaliseWithLocaleDecimalComma) {
  ScopedLocaleInfo locale(Separators(u'.', u','));
  // The result has '.' as its decimal point, ready for ToDecimal, although the locale has a comma.
  // Full-width characters are converted and the blanks around the number trimmed.
  const TextCase cases[] = {
      {u"1234,50", u"1234.50"},
      {u"-1234,5", u"-1234.5"},
      {u"\uFF11\uFF12\uFF13\uFF0E\uFF15", u"123.5"},  // full-width digits and point
      {u"  12,50  ", u"12.50"},
      {u"", u""},
  };
  CheckCases(std::begin(cases), std::end(cases), [](CStringW& t) { t.NormaliseNumberInput(); });
}

TEST(NumberTextInput, NormaliseWithLocaleDecimalPoint) {
  ScopedLocaleInfo locale(Separators(u',', u'.'));
  // A single foreign character counts as the decimal point, and the text is then cut where the
  // number ends: "1,5.2" becomes "1.5.2" and ends as "1.5". The comma is this locale's thousands
  // mark, yet a lone one is still read as decimal. A leading '+' or currency symbol is cut at the
  // first position, which leaves nothing.
  const TextCase cases[] = {
      {u"1,5", u"1.5"},           // a single comma is taken as the decimal point
      {u"1,234,5", u"1"},         // two commas: cut at the first
      {u"-0;75", u"-0.75"},
      {u"12.50", u"12.50"},
      {u"1,5.2", u"1.5"},         // the comma becomes a second point
      {u"\uFF11\uFF0C\uFF15", u"1.5"},  // full-width comma
      {u"12%", u"12."},
      // Signs and currency symbols are never a decimal point.
      {u"+5", u""},
      {u"$12", u""},
      {u"\u20AC5", u""},
      {u"12$", u"12"},
  };
  CheckCases(std::begin(cases), std::end(cases), [](CStringW& t) { t.NormaliseNumberInput(); });
}

TEST(NumberTextInput, NormaliseWithoutLocaleInfo) {
  ScopedInstall<LocaleInfo> none(nullptr);
  // Without a locale a comma still counts as the decimal point, and the ideographic full stop
  // U+3002 between full-width digits becomes one too.
  const TextCase cases[] = {{u"1,5", u"1.5"}, {u"12.5", u"12.5"}, {u"\uFF11\u3002\uFF15", u"1.5"}};
  CheckCases(std::begin(cases), std::end(cases), [](CStringW& t) { t.NormaliseNumberInput(); });
}

TEST(NumberTextInput, RemoveThousands) {
  // Also requires the call to report success, and prints the text, since CheckCases has not set
  // its trace yet at this point.
  const auto remove = [](CStringW& t) { EXPECT_TRUE(t.RemoveThousands()) << t.ToStdUtf8(); };
  {
    ScopedLocaleInfo locale(Separators(u'\'', u'.'));
    // A blank between groups is accepted here as well, although the locale's mark is the
    // apostrophe.
    const TextCase cases[] = {{u"1'234'567.50", u"1234567.50"}, {u"-1'000", u"-1000"}, {u"1 234.5", u"1234.5"}};
    CheckCases(std::begin(cases), std::end(cases), remove);
  }
  {
    ScopedLocaleInfo locale(Separators(u'.', u','));
    // The decimal comma comes back as '.', so the result has the form the reading methods take.
    // "1.234" is one thousand two hundred and thirty-four here, because '.' groups three digits.
    const TextCase cases[] = {{u"1.234.567,50", u"1234567.50"}, {u"-1.000", u"-1000"}, {u"1.234", u"1234"}};
    CheckCases(std::begin(cases), std::end(cases), remove);
  }
  {
    // The same unit for both: nothing is removed.
    ScopedLocaleInfo locale(Separators(u'.', u'.'));
    const TextCase cases[] = {{u"1.234", u"1.234"}};
    CheckCases(std::begin(cases), std::end(cases), remove);
  }
  {
    // A blank as the mark: the blanks around the number are none.
    ScopedLocaleInfo locale(Separators(u' ', u','));
    const TextCase cases[] = {{u" 1 234,5 ", u"1234.5"}, {u"12,5 ", u"12.5"}};
    CheckCases(std::begin(cases), std::end(cases), remove);
  }
  ScopedInstall<LocaleInfo> none(nullptr);
  // The apostrophe that InsertThousands uses without a LocaleInfo is taken out again under the
  // same condition.
  const TextCase cases[] = {{u"1'234.5", u"1234.5"}};
  CheckCases(std::begin(cases), std::end(cases), remove);
}

// A thousands mark counts only where it groups three digits of the whole
// part; deleted anywhere else it would make another number ("12,5" read as
// 125, "0.5" as 5 where "." groups thousands): the text is refused as typed.
TEST(NumberTextInput, RemoveThousandsRefusesAMarkThatGroupsNoThreeDigits) {
  // Ways to be refused: a last group that is too short ("1,234,5"), a first group that is too long
  // ("1234,567"), no digits before or after the mark (",5" and "1,"), a mark in the decimals
  // ("1.5,234"), and a blank mixed with the locale's own mark ("1 234,567").
  const struct {
    char16_t thousands;
    char16_t decimal;
    const char16_t* typed;
  } cases[] = {
      {u',', u'.', u"12,5"},       {u',', u'.', u"0,5"},        {u',', u'.', u"0,8601"},
      {u',', u'.', u"1,23"},       {u',', u'.', u"1234,567"},   {u',', u'.', u"1,234,5"},
      {u',', u'.', u",5"},         {u',', u'.', u"1,"},         {u',', u'.', u"1.5,234"},
      {u',', u'.', u"1,234.5,6"},  {u',', u'.', u"-12,5"},      {u',', u'.', u"1,,234"},
      {u'.', u',', u"0.5"},        {u'.', u',', u"12.50"},      {u'.', u',', u"1.25,50"},
      {u'.', u',', u"1.2345,00"},  {u'.', u',', u"12,5.000"},   {u'\'', u'.', u"12'5"},
      // The other of "." and "," is no decimal mark where the locale's is
      // the one: never read with that meaning.
      {u'\'', u'.', u"12,5"},      {u'.', u',', u"1,234.5"},    {u'\'', u'.', u"1;5"},
      {u' ', u',', u"1 234.5"},    {u',', u'.', u"1 234,567"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CStringW(c.typed).ToStdUtf8());
    ScopedLocaleInfo locale(Separators(c.thousands, c.decimal));
    CStringW text(c.typed);
    EXPECT_FALSE(text.RemoveThousands());
    // A refused text must stay exactly as typed, without some of its marks already removed.
    EXPECT_EQ(text.View(), std::u16string_view(c.typed));
  }
}

// InsertThousands and RemoveThousands must undo each other under one locale: "-1234567.89" is
// shown as "-1.234.567,89" and comes back unchanged. "0.05" has no group to mark, so it checks the
// decimal mark alone.
TEST(NumberTextInput, DisplayFormReadsBackToTheSameAmount) {
  ScopedLocaleInfo locale(Separators(u'.', u','));
  const char16_t* amounts[] = {u"-1234567.89", u"0.05", u"1000000", u"-12.5"};
  for (const char16_t* amount : amounts) {
    SCOPED_TRACE(CStringW(amount).ToStdUtf8());
    CStringW text(amount);
    text.InsertThousands();
    EXPECT_TRUE(text.RemoveThousands());
    EXPECT_EQ(text.View(), std::u16string_view(amount));
  }
}
