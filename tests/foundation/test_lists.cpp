// Text lists, record lists, the key index, the table and text helpers and
// the parts of string-table entries.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/ListaCStringW.h"
#include "foundation/ListaContCampo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/ResString.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/TableHelpers.h"
#include "foundation/TestoRisorsa.h"
#include "foundation/TipoChiaviContainer.h"
#include "../common/TestText.h"

namespace {

using Strings = std::vector<std::string>;

using testtext::U8;

// Turns the list into plain strings, so that one comparison checks count, order and content and a
// failure prints readable text.
Strings Items(const ListaCStringW& list) {
  Strings out;
  for (const CStringW& item : list) out.push_back(U8(item));
  return out;
}

// Takes one field from each record. A record without the field contributes an empty string, so the
// result has as many entries as the list and positions stay comparable.
Strings Field(const ListaContCampo& list, int key) {
  Strings out;
  for (const ContCampo& item : list) out.push_back(U8(item.GetField(key)));
  return out;
}

ContCampo Record(std::initializer_list<std::pair<int, const char16_t*>> fields) {
  ContCampo record;
  for (const auto& [key, text] : fields) record.SetField(key, text);
  return record;
}

// A null value adds a row without the field, which some column helpers treat differently from a
// row that has a value.
RigaList Rows(std::initializer_list<const char16_t*> values, int column = 10) {
  RigaList list;
  for (const char16_t* v : values) {
    Riga row;
    if (v) row.SetField(column, v);
    list.AppendRow(row, true);
  }
  return list;
}

}  // namespace

// --- ListaCStringW ------------------------------------------------------------

TEST(ListaCStringW, FromLinesSplitsAtEveryKindOfLineEnd) {
  // CR LF and LF CR each count as one line end, while two equal characters count as two and so
  // leave an empty line between them. Only text closed by a line end becomes an item: "a\r\nb"
  // gives just "a". A maximum of 0 or less means no limit.
  struct Case {
    const char* name;
    const char16_t* text;
    int maximum;
    Strings expected;
  };
  const Case cases[] = {
      {"CR LF", u"a\r\nb\r\n", 0, {"a", "b"}},
      {"last line without end is dropped", u"a\r\nb", 0, {"a"}},
      {"LF with an empty line", u"a\n\nb\n", 0, {"a", "", "b"}},
      {"LF CR is one end", u"a\n\rb\n\r", 0, {"a", "b"}},
      {"CR CR is two ends", u"a\r\rb\r", 0, {"a", "", "b"}},
      {"CR LF CR LF", u"a\r\n\r\n", 0, {"a", ""}},
      {"no line end", u"abc", 0, {}},
      {"empty text", u"", 0, {}},
      {"maximum", u"1\n2\n3\n4\n", 2, {"1", "2"}},
      {"negative maximum means none", u"1\n2\n", -1, {"1", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListaCStringW list;
    // Put in first to show that FromLines replaces the content. With "abc", which has no line end,
    // the list must end up empty and not keep this item.
    list.Append(CStringW(u"old"));
    list.FromLines(CStringW(c.text), c.maximum);
    EXPECT_EQ(Items(list), c.expected);
  }
}

// Get reports a position outside the list by returning false and also clears the output text, so a
// value from an earlier call cannot be mistaken for a result.
TEST(ListaCStringW, GetRemoveAndCopy) {
  ListaCStringW list;
  for (const char16_t* t : {u"Abc", u"x", u"abc", u"ABC", u"x"}) list.Append(CStringW(t));
  CStringW out(u"stale");
  EXPECT_TRUE(list.Get(1, out));
  EXPECT_EQ(U8(out), "x");
  EXPECT_FALSE(list.Get(5, out));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_FALSE(list.Get(-1, out));

  // Taken before the removals, so the count of 5 below shows that the copy has items of its own.
  // RemoveAll takes out exact matches only, here the one "abc", and RemoveAllNoCase then takes
  // "Abc" and "ABC" as well.
  ListaCStringW copy(list);
  list.RemoveAll(CStringW(u"abc"));
  EXPECT_EQ(Items(list), (Strings{"Abc", "x", "ABC", "x"}));
  list.RemoveAllNoCase(CStringW(u"aBC"));
  EXPECT_EQ(Items(list), (Strings{"x", "x"}));
  EXPECT_EQ(copy.GetCount(), 5);

  // Assign drops what the target held before; "gone" must not be left in front of the copied
  // items.
  ListaCStringW assigned;
  assigned.Append(CStringW(u"gone"));
  assigned.Assign(list);
  EXPECT_EQ(Items(assigned), (Strings{"x", "x"}));
}

// --- ListaContCampo -------------------------------------------------------------

TEST(ListaContCampo, ItemsByPosition) {
  // AppendChoice builds a record from a single text and stores it in fields 3 and 4, among others,
  // while Append takes a ready record as it is. GetInt reads field 1, as the later Set with only
  // that field shows.
  ListaContCampo list;
  list.AppendChoice(CStringW(u"42"));
  list.Append(Record({{1, u"7"}, {3, u"seven"}}));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(U8(list.GetText(0)), "42");
  EXPECT_EQ(list.GetInt(0), 42);
  EXPECT_EQ(U8(list.GetAt(0)->GetField(3)), "42");
  EXPECT_EQ(U8(list.GetAt(0)->GetField(4)), "42");
  // Positions outside the list give an empty text or 0 instead of failing. A 0 from GetInt is
  // therefore no proof that the item exists.
  EXPECT_TRUE(list.GetText(2).IsEmpty());
  EXPECT_EQ(list.GetInt(-1), 0);

  ContCampo out;
  out.SetField(9, u"stale");
  EXPECT_TRUE(list.Get(1, out));
  EXPECT_EQ(U8(out.GetField(3)), "seven");
  EXPECT_FALSE(list.Get(2, out));
  EXPECT_TRUE(out.IsEmpty());

  // Set only replaces an existing item. With two items, position 2 is refused rather than
  // appended.
  EXPECT_TRUE(list.Set(1, Record({{1, u"8"}})));
  EXPECT_FALSE(list.Set(2, Record({{1, u"9"}})));
  EXPECT_EQ(list.GetInt(1), 8);
  // Deleting moves the later items down by one. The record with 8 goes from position 1 to 0, which
  // is why the second Delete, for position 1, fails.
  EXPECT_TRUE(list.Delete(0));
  EXPECT_FALSE(list.Delete(1));
  EXPECT_EQ(list.GetInt(0), 8);
}

TEST(ListaContCampo, FieldOperations) {
  ListaContCampo list;
  list.Append(Record({{1, u"a"}, {2, u"10"}}));
  list.Append(Record({{1, u"b"}, {2, u"9"}}));
  list.Append(Record({{1, u"a"}}));
  EXPECT_EQ(list.FindByField(1, CStringW(u"a")), 0);
  // An empty search text matches a record that lacks the field, here the third one. A search for
  // an empty text is therefore a way to find the first record without a value.
  EXPECT_EQ(list.FindByField(2, CStringW()), 2);
  EXPECT_EQ(list.FindByField(1, CStringW(u"z")), -1);
  // Ordinal text order: "9" after "10".
  EXPECT_EQ(U8(list.MaxFieldValue(2)), "9");
  EXPECT_TRUE(list.MaxFieldValue(7).IsEmpty());

  list.SetFieldAll(6, CStringW(u"1"));
  EXPECT_EQ(Field(list, 6), (Strings{"1", "1", "1"}));
  list.SetFieldAll(6, CStringW());
  EXPECT_EQ(list.FindByField(6, CStringW(u"1")), -1);

  // Removes the records whose field differs and keeps the others in order. The third record stays
  // although it has no field 2, because only field 1 is compared.
  list.KeepMatching(1, CStringW(u"a"));
  EXPECT_EQ(Field(list, 2), (Strings{"10", ""}));
}

// Digits inside the text are compared as numbers, so item2 comes before item10, and letter case is
// ignored. Item2 and ITEM2 are equal by that rule and keep the order in which they were appended,
// in both directions. A descending sort is therefore not the ascending one read backwards.
TEST(ListaContCampo, SortByFieldUsesNaturalOrderOfField4) {
  ListaContCampo list;
  for (const char16_t* t : {u"item10", u"Item2", u"item1", u"ITEM2"}) list.AppendChoice(CStringW(t));
  list.SortByField(true);
  EXPECT_EQ(Field(list, 4), (Strings{"item1", "Item2", "ITEM2", "item10"}));
  list.SortByField(false);
  EXPECT_EQ(Field(list, 4), (Strings{"item10", "Item2", "ITEM2", "item1"}));
}

TEST(ListaContCampo, SortByKeysIgnoresInvalidKeys) {
  ListaContCampo list;
  list.Append(Record({{1, u"b"}, {2, u"2"}}));
  list.Append(Record({{1, u"a"}, {2, u"10"}}));
  list.Append(Record({{1, u"b"}, {2, u"1"}}));
  StruCampiChiaviSort criteria;
  criteria.SetKey(0, 40000);         // not a field key: all equal
  criteria.SetKey(1, 1, false);      // descending
  criteria.SetKey(2, 2, true, true, 1);
  list.Sort(criteria);
  // The descending key on field 1 puts the two b records before a. Field 2 then orders only those
  // two, 1 before 2, and the 10 of the a record comes last because its first field decided the
  // place.
  EXPECT_EQ(Field(list, 2), (Strings{"1", "2", "10"}));
}

TEST(ListaContCampo, CsvTextBothWays) {
  ListaContCampo list;
  list.Append(Record({{1, u"a"}}));
  list.Append(Record({{1, u"b"}, {3, u"c,d"}}));
  list.Append(ContCampo());
  CStringW text(u"stale");
  list.ToCsvText(text, u',', true);
  // Every line has as many columns as the highest key in the whole list, 3 here, so even the empty
  // record is written as two separators. The text "c,d" is quoted because it contains the
  // separator.
  EXPECT_EQ(U8(text), "a,,\r\nb,,\"c,d\"\r\n,,\r\n");

  ListaContCampo back;
  back.FromCsvText(text, u',', true);
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(U8(back.GetAt(1)->GetField(3)), "c,d");
  // Empty columns do not turn into fields on the way back, so an empty record survives the round
  // trip as an empty record.
  EXPECT_TRUE(back.GetAt(2)->IsEmpty());

  // Unlike ListaCStringW::FromLines, this reader keeps a last line that has no line end: "a\r\nb"
  // gives two records. The old record added first checks that parsing replaces the content.
  struct Case {
    const char* name;
    const char16_t* text;
    Strings firstFields;
  };
  const Case cases[] = {
      {"last line without end is kept", u"a\r\nb", {"a", "b"}},
      {"empty lines give empty records", u"a\n\nb\n", {"a", "", "b"}},
      {"LF CR is one end", u"x;1\n\ry;2", {"x", "y"}},
      {"empty text", u"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListaContCampo parsed;
    parsed.Append(Record({{1, u"old"}}));
    parsed.FromCsvText(CStringW(c.text), u';', false);
    EXPECT_EQ(Field(parsed, 1), c.firstFields);
  }
}

// --- TipoChiaviContainer -----------------------------------------------------------

TEST(TipoChiaviContainer, AddFindAndRefreshEntries) {
  // AddIfAbsent does not overwrite: the second call for 1000 returns false and the value stays 4,
  // not 9.
  TipoChiaviContainer index;
  EXPECT_TRUE(index.AddIfAbsent(CStringW(u"1000"), 4));
  EXPECT_FALSE(index.AddIfAbsent(CStringW(u"1000"), 9));
  EXPECT_TRUE(index.AddIfAbsent(CStringW(u"abc"), 5));
  EXPECT_EQ(index.FindValue(CStringW(u"1000")), 4);
  EXPECT_EQ(index.Find(CStringW(u"ABC")), nullptr);  // case-sensitive
  EXPECT_EQ(U8(index.Find(CStringW(u"abc"))->key), "abc");

  // Refreshing works in three steps whose order matters: mark all entries, give a new value to
  // those still in use, then remove the ones that are still marked. Here abc gets the value 1 and
  // stays, while 1000 was not touched and goes.
  index.MarkAllStale();
  EXPECT_EQ(index.FindValue(CStringW(u"abc")), TipoChiaviContainer::kStale);
  // Find returns a pointer to the stored entry, so writing through it changes the index. It is
  // null for an unknown key, which other callers have to test first.
  index.Find(CStringW(u"abc"))->value = 1;
  index.RemoveStale();
  EXPECT_EQ(index.GetCount(), 1);
  EXPECT_EQ(index.Find(CStringW(u"1000")), nullptr);
  EXPECT_EQ(index.FindValue(CStringW(u"abc")), 1);
}

// Uses enough keys that a lookup which loses entries as the index grows would be noticed; the
// samples include the first and the last key.
TEST(TipoChiaviContainer, ManyKeysStayFindable) {
  TipoChiaviContainer index;
  for (int i = 0; i < 5000; ++i) {
    CStringW key;
    key.SetInt(i, true);
    index.Add(key, i);
  }
  EXPECT_EQ(index.GetCount(), 5000);
  for (int i : {0, 101, 202, 4999}) {
    CStringW key;
    key.SetInt(i, true);
    EXPECT_EQ(index.FindValue(key), i);
  }
}

// --- Text helpers --------------------------------------------------------------

TEST(TableHelpers, FormatPercentage) {
  // The limit is compared with the integer part of the percentage before rounding, and reaching it
  // gives "****". So 100 of 100 is masked, while 99.999 passes and is then rounded to "100.00". A
  // limit of 0 switches the check off, and negative percentages such as -300 are not masked. A
  // zero or unreadable part, or a zero or missing total, gives an empty text.
  struct Case {
    const char16_t* part;
    const char16_t* total;
    int decimals;
    int limit;
    const char* expected;
  };
  const Case cases[] = {
      {u"1", u"3", 2, 0, "33.33"},
      {u"2", u"3", 2, 0, "66.67"},
      {u"250", u"100", 2, 100, "****"},
      {u"250", u"100", 2, 0, "250.00"},
      {u"99999", u"100000", 2, 100, "100.00"},  // integer part 99: below the limit
      {u"100", u"100", 0, 100, "****"},
      {u"-300", u"100", 1, 100, "-300.0"},
      {u"0", u"5", 2, 0, ""},
      {u"1", u"0", 2, 0, ""},
      {u"", u"5", 2, 0, ""},
      {u"5", u"", 2, 0, ""},
      {u"abc", u"5", 2, 100, ""},
      {u"1", u"8", 1, 0, "12.5"},
      {u"1", u"16", 1, 0, "6.3"},  // 6.25: commercial rounding goes up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(U8(CStringW(c.part))) + " of " + U8(CStringW(c.total)));
    EXPECT_EQ(U8(FormatPercentage(CStringW(c.part), CStringW(c.total), c.decimals, c.limit)),
              c.expected);
  }
}

// Changes the text in place and returns whether it held a minus. Square brackets and the minus are
// removed, and the given sign character is put in front even when the number was positive: "12"
// with '-' becomes "-12" but returns false. A sign of 0 adds nothing, and an empty text stays
// empty.
TEST(TableHelpers, StripNumberSign) {
  struct Case {
    const char16_t* text;
    char16_t sign;
    const char* expected;
    bool result;
  };
  const Case cases[] = {
      {u"[-12]", 0, "12", true},
      {u"-12", u'(', "(12", true},
      {u"12", u'-', "-12", false},
      {u"[12]", 0, "12", false},
      {u"12", 0, "12", false},
      {u"", u'-', "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(CStringW(c.text)));
    CStringW text(c.text);
    EXPECT_EQ(StripNumberSign(text, c.sign), c.result);
    EXPECT_EQ(U8(text), c.expected);
  }
}

// Amount texts as whole units of their last decimal and back: the stored
// form only (a sign, digits, one point, no more decimals than asked, at
// most 18 digits with the decimals), and the texts SetDecimal writes.
TEST(TableHelpers, AmountUnits) {
  // The decimals asked for scale the result: "7" with 2 decimals is 700 units. The limit of 18
  // digits counts those added decimals, so eighteen nines pass with 0 decimals and are refused
  // with 1.
  struct Parse {
    const char16_t* text;
    int decimals;
    bool result;
    int64_t units;
  };
  const Parse parses[] = {
      {u"12.5", 2, true, 1250},
      {u"-0.05", 2, true, -5},
      {u"7", 2, true, 700},
      {u"-7", 0, true, -7},
      {u"0.000", 3, true, 0},
      {u"999999999999999999", 0, true, 999999999999999999},
      {u"999999999999999999", 1, false, 0},
      {u"1.234", 2, false, 0},
      {u"", 2, false, 0},
      {u"-", 2, false, 0},
      {u"5.", 2, false, 0},
      {u".5", 2, true, 50},
      {u"+5", 2, false, 0},
      {u"1E3", 2, false, 0},
      {u"1,5", 2, false, 0},
      {u"1.2.3", 2, false, 0},
      {u"-.5", 1, true, -5},
      {u"--5", 2, false, 0},
      {u"5.-", 2, false, 0},
      {u"5", -1, false, 0},
      {u"1234567890123456789", 0, false, 0},
      {u"12345678901234567890123.5", 9, false, 0},
  };
  for (const Parse& p : parses) {
    SCOPED_TRACE(U8(CStringW(p.text)) + " with " + std::to_string(p.decimals));
    int64_t units = 0;
    EXPECT_EQ(ParseAmountUnits(std::u16string_view(p.text), p.decimals, units), p.result);
    // The output is compared only after success; on a refusal the test makes no demand on what it
    // holds.
    if (p.result) EXPECT_EQ(units, p.units);
  }
  // Zero is written as an empty text, not "0.00", and small amounts are filled up with zeros in
  // front: -5 units with 2 decimals is "-0.05".
  struct Format {
    int64_t units;
    int decimals;
    const char* expected;
  };
  const Format formats[] = {
      {1250, 2, "12.50"}, {-5, 2, "-0.05"}, {0, 2, ""}, {7, 0, "7"}, {-999999999999999999, 2, "-9999999999999999.99"},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(std::to_string(f.units));
    EXPECT_EQ(U8(FormatAmountUnits(f.units, f.decimals, RoundCommercialV4)), f.expected);
  }
  // Against the decimal formatter the text is defined by: every decimals,
  // rounding, sign and size (the ends of the range included).
  std::mt19937_64 random(11);
  // The fixed values cover both ends of the 64-bit range, and the random ones added below fill in
  // the sizes between. With 410 values, four roundings and ten settings for decimals this makes
  // 16400 comparisons.
  std::vector<int64_t> values = {0, 1, -1, 9, -10, 100, INT64_MAX, INT64_MIN + 1, INT64_MIN, 999999999999999999};
  for (int k = 0; k < 400; ++k) {
    // Shifting by a random number of bits spreads the values over all lengths. Without the shift
    // nearly all of them would be close to the largest size and short amounts would hardly be
    // tested.
    const int64_t value = static_cast<int64_t>(random() >> (random() % 64));
    values.push_back(k % 2 == 0 ? value : -value);
  }
  for (const int rounding : {RoundCommercialV4, RoundBankingV4, RoundCommercial, RoundBanking}) {
    for (int decimals = 0; decimals <= 9; ++decimals) {
      for (const int64_t units : values) {
        const std::string text = std::to_string(units);
        // The minus is cut from the text instead of negating the number, because the magnitude of
        // INT64_MIN does not fit in an int64_t.
        const std::string magnitude = units < 0 ? text.substr(1) : text;
        CStringW expected;
        // The exponent places the decimal point without any arithmetic: 1250 units with 2 decimals
        // is parsed from "1250E-2", which is 12.50.
        expected.SetDecimal(Decimal::FromText(((units < 0 ? "-" : "") + magnitude + "E-" + std::to_string(decimals)).c_str()),
                            decimals, rounding);
        // An assertion that ends the test at the first difference, since one wrong rule would
        // otherwise print thousands of failures.
        ASSERT_EQ(U8(FormatAmountUnits(units, decimals, rounding)), U8(expected))
            << units << " at " << decimals << " decimals, rounding " << rounding;
      }
    }
  }
}

// Only the digits at the very end count, so "1A2" splits into "1A" and 2, and a hyphen stays in
// the prefix. A number of -1 means that there were none, which differs from a real 0 as in "x-0".
// Leading zeros are lost: "A0012" gives 12, so prefix and number alone do not rebuild the text.
TEST(TableHelpers, SplitTrailingNumber) {
  struct Case {
    const char16_t* text;
    const char* prefix;
    int number;
  };
  const Case cases[] = {
      {u"A0012", "A", 12}, {u"12", "", 12}, {u"AB", "AB", -1},
      {u"", "", -1},       {u"1A2", "1A", 2}, {u"x-0", "x-", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(CStringW(c.text)));
    const TestoConNumero split = SplitTrailingNumber(CStringW(c.text));
    EXPECT_EQ(U8(split.prefix), c.prefix);
    EXPECT_EQ(split.number, c.number);
  }
}

TEST(TableHelpers, FormatPeriodText) {
  LocaleInfo::Values values;
  // The output follows the short date format of the locale, so the test sets one of its own and
  // does not depend on the settings of the machine.
  values.shortDate = u"dd.MM.yyyy";
  ScopedLocaleInfo locale(values);
  CStringW out;
  // Dates go in as year, month and day without separators. Two different dates are joined by a
  // backslash, two equal ones are written once, and a missing one becomes "..." so that an open
  // period stays visible.
  FormatPeriodText(out, CStringW(u"20240201"), CStringW(u"20241231"));
  EXPECT_EQ(U8(out), "01.02.2024\\31.12.2024");
  FormatPeriodText(out, CStringW(u"20240201"), CStringW(u"20240201"));
  EXPECT_EQ(U8(out), "01.02.2024");
  FormatPeriodText(out, CStringW(), CStringW(u"20241231"));
  EXPECT_EQ(U8(out), "...\\31.12.2024");
  FormatPeriodText(out, CStringW(u"20240201"), CStringW());
  EXPECT_EQ(U8(out), "01.02.2024\\...");
}

// --- Column helpers --------------------------------------------------------------

TEST(TableHelpers, MinAndMaxColumnValueCompareAsText) {
  // The order is that of text, not of numbers: "12" comes before "3" and "5", so it is the minimum
  // although it is the largest number. The row without a value is passed over because the last
  // argument of MinColumnValue is false.
  const RigaList rows = Rows({u"5", u"12", nullptr, u"3"});
  EXPECT_EQ(U8(MinColumnValue(rows, 10, false)), "12");
  EXPECT_EQ(U8(MaxColumnValue(rows, 10)), "5");
  // Values after the starting text "999999999" are never taken.
  EXPECT_TRUE(MinColumnValue(Rows({u"abc", u"Z"}), 10, false).IsEmpty());
  // An empty list gives an empty text, the same result as a column without values.
  EXPECT_TRUE(MaxColumnValue(RigaList(), 10).IsEmpty());
}

TEST(TableHelpers, MinColumnValueCountsEmptyValuesOfRowsWithData) {
  RigaList rows = Rows({u"5", nullptr});
  // The second row has no field from 999 on: blank, not counted.
  EXPECT_EQ(U8(MinColumnValue(rows, 10, true)), "5");
  // Field 1001 turns the second row into one with data. Its missing value in column 10 now counts
  // when the last argument is true, and as an empty text it comes before "5", so the minimum
  // becomes empty.
  rows.GetAt(1)->SetField(1001, u"data");
  EXPECT_TRUE(MinColumnValue(rows, 10, true).IsEmpty());
  EXPECT_EQ(U8(MinColumnValue(rows, 10, false)), "5");
}

// The row test is the shared blank-row rule: an entered text from 999 on
// without a value there leaves the row blank (it used to count as data).
TEST(TableHelpers, MinColumnValueUsesTheBlankRowRule) {
  RigaList rows = Rows({u"5", nullptr});
  rows.GetAt(1)->SetEnteredText(1001, u"typed");
  EXPECT_TRUE(IsRowBlank(*rows.GetAt(1)));
  EXPECT_EQ(U8(MinColumnValue(rows, 10, true)), "5");
  // Field 999 is the first one that counts for the blank-row rule, so this checks the lower edge
  // of the range with a real value.
  rows.GetAt(1)->SetField(999, u"x");
  EXPECT_FALSE(IsRowBlank(*rows.GetAt(1)));
  EXPECT_TRUE(MinColumnValue(rows, 10, true).IsEmpty());
}

// Both bounds are inclusive and compared as text, which works for dates because year, month and
// day stand in that order. An empty bound is open. A row without a date is dropped as soon as
// there is a low bound, but stays when only the high one is given. Without bounds nothing is
// removed and the result is false.
TEST(TableHelpers, RemoveRowsOutsideRange) {
  struct Case {
    const char* name;
    const char16_t* low;
    const char16_t* high;
    bool result;
    Strings kept;
  };
  const Case cases[] = {
      {"both bounds", u"20240201", u"20240301", true, {"20240201", "20240215", "20240301"}},
      {"low only", u"20240215", u"", true, {"20240215", "20240301", "20240302"}},
      {"high only", u"", u"20240201", true, {"20240101", "20240201", ""}},
      {"no bounds", u"", u"", false, {"20240101", "20240201", "20240215", "20240301", "20240302", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigaList rows = Rows({u"20240101", u"20240201", u"20240215", u"20240301", u"20240302", nullptr});
    EXPECT_EQ(RemoveRowsOutsideRange(rows, CStringW(c.low), CStringW(c.high), 10), c.result);
    Strings kept;
    for (const auto& row : rows) kept.push_back(U8(row->GetField(10)));
    EXPECT_EQ(kept, c.kept);
  }
}

// Writes column 1 minus column 2 into column 3 with 2 decimals and rounding type 3. A missing
// value counts as zero, so an empty text and 2.5 give "-2.50", a difference of zero leaves the
// field empty, and 7.125 goes up to 7.13. The stale text in each row shows that old results are
// replaced even where the new one is empty.
TEST(TableHelpers, ComputeColumnDifference) {
  RigaList rows;
  const std::pair<const char16_t*, const char16_t*> values[] = {
      {u"10", u"3"}, {u"3", u"3"}, {u"", u"2.5"}, {u"7.125", u""}};
  for (const auto& [a, b] : values) {
    Riga row;
    row.SetField(1, a);
    row.SetField(2, b);
    row.SetField(3, u"stale");
    rows.AppendRow(row, true);
  }
  ComputeColumnDifference(&rows, 1, 2, 3, 2, 3);
  Strings c;
  for (const auto& row : rows) c.push_back(U8(row->GetField(3)));
  EXPECT_EQ(c, (Strings{"7.00", "", "-2.50", "7.13"}));

  // Without any value in b, c is only removed.
  RigaList noB = Rows({u"4", u"5"}, 1);
  // Set to show the special case: when no row has a value in the column to subtract, the first
  // column is not copied into the result, and an old result is cleared.
  noB.SetField(0, 3, CStringW(u"stale"));
  ComputeColumnDifference(&noB, 1, 2, 3, 2, 3);
  EXPECT_FALSE(noB.HasAnyField(3));
  // Missing rows or a column 0: nothing happens.
  ComputeColumnDifference(nullptr, 1, 2, 3, 2, 3);
  // Put back because the previous call removed it. It must survive the next call, where the column
  // 0 makes the function return without touching the rows.
  noB.SetField(0, 3, CStringW(u"kept"));
  ComputeColumnDifference(&noB, 1, 0, 3, 2, 3);
  EXPECT_TRUE(noB.HasAnyField(3));
}

// --- String-table entries ----------------------------------------------------------

namespace {

// Stands in for the string tables with two ids, ignoring the module. Returning false means that
// the language has no such entry, which is what makes the reader turn to English for 90002. The
// parts of an entry are separated by semicolons.
bool FakeEntries(ResModule, unsigned id, unsigned language, CStringW& text) {
  if (id == 90001 && language == 16) text = u"importo totale (netto);Importo totale;extra";
  else if (id == 90001 && language == TestoRisorsa::kEnglish) text = u"total amount;Total amount";
  else if (id == 90002 && language == TestoRisorsa::kEnglish) text = u"Name only";
  else return false;
  return true;
}

}  // namespace

// The first part becomes an identifier: words are joined with capital initials and the bracketed
// word is set off by an underscore, so "importo totale (netto)" gives "ImportoTotale_Netto". The
// second part is the text to show and the third is the extra. The English identifier is read as
// well, whatever the language asked for.
TEST(TestoRisorsa, SplitsTheEntryOfTheLanguageAndTheEnglishOne) {
  // Must be in place before the entries are constructed, because their fields are filled at that
  // moment.
  ScopedInstall<ResStringProvider> entries(&FakeEntries);
  const TestoRisorsa italian(90001, 16);
  EXPECT_EQ(U8(italian.identifierName), "ImportoTotale_Netto");
  EXPECT_EQ(U8(italian.englishIdentifierName), "TotalAmount");
  EXPECT_EQ(U8(italian.text), "Importo totale");
  EXPECT_EQ(U8(italian.extra), "extra");

  // No entry in the language: the English one; no second part: the first.
  const TestoRisorsa fallback(90002, 16);
  EXPECT_EQ(U8(fallback.identifierName), "NameOnly");
  EXPECT_EQ(U8(fallback.text), "Name only");
  EXPECT_TRUE(fallback.extra.IsEmpty());
}
