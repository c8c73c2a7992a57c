// The file-kind triple, the catalogue of kinds and groups, and the templates
// for new files read from "*.cfg" files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/FileKindCatalogue.h"
#include "document/FileKindTemplates.h"
#include "document/TipoCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "test_carica_support.h"
#include "../common/TestText.h"

namespace {

using doctest_support::TempDir;
using doctest_support::WriteBytes;
using doctest_support::WriteText;

using testtext::U8;

// "key=text" of every item, for compact comparisons.
std::vector<std::string> Items(const ListaContCampo& list) {
  std::vector<std::string> out;
  for (const ContCampo& item : list) {
    out.push_back(U8(item.GetField(1)) + "=" + U8(item.GetField(3)));
  }
  return out;
}

// A triple is written as three numbers joined by dots, and a part that is 0 becomes empty text, so
// {100, 110, 0} gives "100.110." with its trailing dot. Both dots are kept even when all parts are
// 0. Each row is checked in both directions, so no triple may lose information on its way through
// the text.
TEST(TipoCartellaText, WritesZeroPartsAsEmptyAndReadsThemBack) {
  struct Case {
    const char* name;
    TipoCartella type;
    const char16_t* text;
  } cases[] = {
      {"full triple", {100, 110, 100}, u"100.110.100"},
      {"version 0", {100, 110, 0}, u"100.110."},
      {"all zero", {0, 0, 0}, u".."},
      {"kind 0", {400, 0, 100}, u"400..100"},
      {"negative", {-1, 5, 7}, u"-1.5.7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U8(c.type.ToString()), U8(CStringW(c.text)));
    EXPECT_EQ(TipoCartella::FromString(CStringW(c.text)), c.type);
  }
}

TEST(TipoCartellaText, ParsesMissingAndForeignPartsAsZero) {
  struct Case {
    const char16_t* text;
    TipoCartella expected;
  } cases[] = {
      {u"", {0, 0, 0}},         {u"130", {130, 0, 0}},         {u"130.110", {130, 110, 0}},
      {u"abc.12.x", {0, 12, 0}}, {u"1.2.3.4", {1, 2, 3}},       {u" 7.8.9", {7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(CStringW(c.text)));
    // Starting from 5, 5, 5 shows that Parse overwrites all three parts. Reading "130" has to
    // leave {130, 0, 0} and not {130, 5, 5}.
    TipoCartella type(5, 5, 5);
    type.Parse(CStringW(c.text));
    EXPECT_EQ(type, c.expected);
  }
}

TEST(TipoCartellaKind, SameKindIgnoresTheVersion) {
  // The text without a version reads as {100, 110, 0}. SameKind compares the first two numbers
  // only, while == needs the third as well. The two rows with 120 and with 110 in front each
  // change one of the compared numbers.
  const TipoCartella withoutVersion = TipoCartella::FromString(CStringW(u"100.110."));
  EXPECT_TRUE(withoutVersion.SameKind(TipoCartella().SetFileTypeDoubleEntryVat()));
  EXPECT_FALSE(withoutVersion == TipoCartella().SetFileTypeDoubleEntryVat());
  EXPECT_FALSE(withoutVersion.SameKind(TipoCartella(100, 120, 0)));
  EXPECT_FALSE(withoutVersion.SameKind(TipoCartella(110, 110, 0)));
  TipoCartella cleared(1, 2, 3);
  cleared.Clear();
  EXPECT_TRUE(cleared.IsEmpty());
}

TEST(TipoCartellaKind, SettersGiveTheCataloguedTriples) {
  // One object goes through all the setters without being cleared in between, so each setter has
  // to replace what the one before it left behind.
  TipoCartella type;
  EXPECT_EQ(type.SetFileTypeCashBookVatCurrency2(), TipoCartella(130, 150, 100));
  EXPECT_EQ(type.SetFileTypeIncomeExpenseCurrency2(), TipoCartella(110, 140, 100));
  EXPECT_EQ(type.SetFileTypeVatReport(), TipoCartella(135, 100, 100));
  EXPECT_EQ(type.SetFileTypeAddressLabels(), TipoCartella(400, 120, 100));
  EXPECT_EQ(type.SetFileTypeExchangeRateHistory(), TipoCartella(100, 200, 100));
  EXPECT_EQ(type, TipoCartella(100, 200, 100));  // the setter changed the object itself
}

TEST(FileKindCatalogue, DisplayNames) {
  struct Case {
    TipoCartella type;
    const char* name;
  } cases[] = {
      {{100, 100, 100}, "Double-entry"},
      {{100, 130, 0}, "Double-entry with foreign currencies and VAT/Sales tax"},
      {{100, 140, 100}, ""},  // a double-entry kind without a display name
      {{100, 200, 100}, "Exchange rate history"},
      {{110, 150, 100}, "Simple accounting with second currency and VAT/Sales tax"},
      {{130, 110, 100}, "Cash book with VAT/Sales tax"},
      {{135, 100, 100}, "VAT/Sales tax Report"},
      {{400, 110, 100}, "Labels with progressive fields (1,2,3...)"},
      {{410, 120, 100}, "WebLog"},
      {{130, 120, 100}, ""},
      {{0, 0, 0}, ""},
  };
  // The version plays no part in the lookup: {100, 130, 0} finds its name just as a triple ending
  // in 100 would. A kind without a name gives empty text, not an error.
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.type.ToString()));
    EXPECT_EQ(U8(GetFileKindName(c.type, 0)), c.name);
  }
}

TEST(FileKindCatalogue, GroupListOffersSixGroupsInOrder) {
  ListaContCampo list;
  AddGroupChoice(7, list);  // emptied first
  FillGroupList(list);
  EXPECT_EQ(Items(list), (std::vector<std::string>{
                             "4=Cash book", "2=Simple accounting", "1=Double-entry accounting",
                             "3=Multi-currency accounting", "8=Labels", "6=Other"}));
  // Groups 5 and 7 have names although the list above does not offer them. Numbers outside the
  // known groups, here 0 and 9, give empty text.
  EXPECT_EQ(U8(GetGroupName(5, 0)), "Database");
  EXPECT_EQ(U8(GetGroupName(7, 0)), "Development");
  EXPECT_EQ(U8(GetGroupName(0, 0)), "");
  EXPECT_EQ(U8(GetGroupName(9, 0)), "");
}

TEST(FileKindCatalogue, KindsOfEachGroupInTheirOrder) {
  struct Case {
    int group;
    std::vector<std::string> kinds;
  } cases[] = {
      {1, {"100.100.100", "100.110.100"}},
      {2, {"110.100.100", "110.110.100", "110.140.100", "110.150.100"}},
      {3, {"100.120.100", "100.130.100"}},
      {4, {"130.100.100", "130.110.100", "130.140.100", "130.150.100"}},
      {5, {}},
      {6, {"100.500.100", "100.200.100"}},
      {7, {"410.100.100", "410.110.100", "410.120.100"}},
      {8, {"400.110.100", "400.120.100", "400.100.100"}},
      {9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    // A new list for each row keeps the kinds of one group out of the next comparison.
    ListaContCampo list;
    AddKindsOfGroup(c.group, list);
    // Only the keys are compared, and as a sequence, so a changed order within a group fails as
    // well as a missing kind.
    std::vector<std::string> keys;
    for (const ContCampo& item : list) keys.push_back(U8(item.GetField(1)));
    EXPECT_EQ(keys, c.kinds);
  }
  ListaContCampo labels;
  AddKindsOfGroup(kGroupLabels, labels);
  // Position 2 is the third item, 400.100.100. Labels put that kind last, so its key order is not
  // numeric.
  EXPECT_EQ(U8(labels.GetAt(2)->GetField(3)), "Labels to be composed");
}

TEST(FileKindCatalogue, CreatableKindsFollowTheGroupList) {
  ListaContCampo list;
  AddAllCreatableKinds(list);
  ASSERT_EQ(list.GetCount(), 17);  // groups 4, 2, 1, 3, 8, 6: 4+4+2+2+3+2 kinds
  EXPECT_EQ(U8(list.GetText(0)), "130.100.100");
  // Group 4 fills positions 0 to 3, so position 4 is where group 2 begins. Position 16 is the last
  // kind of group 6, the last group offered.
  EXPECT_EQ(U8(list.GetText(4)), "110.100.100");
  EXPECT_EQ(U8(list.GetText(16)), "100.200.100");
  for (const ContCampo& item : list) {
    EXPECT_NE(U8(item.GetField(1)).substr(0, 4), "410.") << "development kinds are never offered";
  }
}

TEST(FileKindCatalogue, KindPredicates) {
  struct Case {
    TipoCartella type;
    bool accounting;
    bool withoutCashBook;
    bool secondCurrency;
  } cases[] = {
      {{100, 100, 100}, true, true, false},   {{100, 130, 100}, true, true, true},
      {{100, 150, 0}, true, true, true},      {{100, 200, 100}, false, false, false},
      {{100, 500, 100}, false, false, false}, {{110, 110, 100}, true, true, false},
      {{110, 140, 100}, true, true, true},    {{130, 100, 100}, true, false, false},
      {{130, 150, 100}, true, false, true},   {{135, 100, 100}, false, false, false},
      {{400, 100, 100}, false, false, false}, {{130, 120, 100}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.type.ToString()));
    EXPECT_EQ(IsAccountingKind(c.type), c.accounting);
    EXPECT_EQ(IsAccountingKindWithoutCashBook(c.type), c.withoutCashBook);
    EXPECT_EQ(HasSecondCurrency(c.type), c.secondCurrency);
  }
}

// Fixture that writes two template files and one decoy into its own temporary folder and loads
// them into rows. GoogleTest builds a new fixture object for each test, so a test may change rows
// without affecting the others.
class TemplateConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six of these nine lines are kept. The comment, the line whose first value is blank and the
    // empty last line are dropped. The country keyword comes in three spellings and the codes in
    // both cases, to show that case does not matter.
    WriteText(dir.File("examples/main.cfg"),
              "; comment line, skipped\r\n"
              "COUNTRY, ch , Switzerland\r\n"
              "country,IT,Italy\r\n"
              "Country,ch,Schweiz (second line of the same code)\r\n"
              " , 130, 100, x, skipped: empty first value, a.ac2, CH\r\n"
              "130, 100, 0, Cash book Switzerland , ch/cash.ac2, CH;IT\r\n"
              "130,100,0,Cash book Italy,it/cash.ac2,it\r\n"
              "100,110,0,Double entry,de.ac2,ch\r\n"
              "\r\n");
    // A second file below the folder, UTF-16 with its byte-order mark.
    const std::u16string text = u"COUNTRY,AT,Austria\r\n130,100,0,Kassa \u00d6sterreich,kassa.ac2,AT;CH\r\n";
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    for (char16_t c : text) {
      bytes.push_back(static_cast<uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    // WriteBytes creates missing parent folders, so "sub" needs no step of its own.
    WriteBytes(dir.File("examples/sub/more.cfg"), bytes);
    // This line would be a valid template for CH. Only the file's extension keeps it out, and
    // reading it would make the row count 9.
    WriteText(dir.File("examples/sub/notes.txt"), "130,100,0,not a cfg,x.ac2,CH\n");
    // The files must be on disk before this call. A fatal failure in SetUp also keeps the test
    // body from running on empty rows.
    ASSERT_TRUE(LoadTemplateConfig(rows, CStringW::FromStdUtf8(dir.File("examples"))));
  }

  TempDir dir;
  ListaContCampo rows;
};

TEST_F(TemplateConfig, KeepsTheUsedLinesWithTrimmedValues) {
  ASSERT_EQ(rows.GetCount(), 8);  // 6 kept lines of main.cfg, 2 of more.cfg
  int templates = 0;
  for (const ContCampo& row : rows) {
    const std::string first = U8(row.GetField(1));
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first[0], ';');
    // Field 1 holds the group number, 4 the display name, 5 the template file and 6 the country
    // codes. The counter proves that the line was met, because otherwise the checks inside the
    // block would be skipped unnoticed.
    if (first == "130" && U8(row.GetField(4)) == "Cash book Switzerland") {
      ++templates;
      // The relative "ch/cash.ac2" has been joined to the folder of the cfg file that names it.
      EXPECT_EQ(U8(row.GetField(5)), dir.File("examples/ch/cash.ac2"));
      EXPECT_EQ(U8(row.GetField(6)), "CH;IT");
    }
  }
  EXPECT_EQ(templates, 1);
}

TEST_F(TemplateConfig, CountryListIsDistinctUpperCaseAndSortedByName) {
  ListaContCampo countries;
  // The leftover item shows that FillCountryList empties the list before filling it.
  countries.AppendChoice(CStringW(u"old"));
  FillCountryList(rows, countries);
  // Sorting goes by name, since sorting by code would put CH before IT. Of the two lines for "ch"
  // the first one wins, so the name is Switzerland.
  EXPECT_EQ(Items(countries), (std::vector<std::string>{"AT=Austria", "IT=Italy", "CH=Switzerland"}));
}

TEST_F(TemplateConfig, TemplatesOfAKindForTheCountries) {
  ListaContCampo list;
  // The blanks around the code and its case are ignored. The Swiss cash book and the Kassa
  // template both list CH. The Italian one lacks it, and the double-entry line belongs to kind
  // 100.110. The blank-file item comes last, with an empty key.
  ListTemplates(130, 100, CStringW(u" ch "), rows, list);
  EXPECT_EQ(Items(list),
            (std::vector<std::string>{
                dir.File("examples/ch/cash.ac2") + "=Cash book Switzerland",
                dir.File("examples/sub/kassa.ac2") + "=Kassa \xC3\x96sterreich",
                "=New blank file (without data, without chart of accounts)"}));

  // "it" matches both cash books of main.cfg and "xx" matches nothing. A count of 3 also shows
  // that the items of the previous call were removed.
  ListTemplates(130, 100, CStringW(u"it;xx"), rows, list);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(U8(list.GetAt(1)->GetField(3)), "Cash book Italy");

  // No template line for the kind: the blank-file item alone.
  ListTemplates(110, 110, CStringW(u"CH"), rows, list);
  EXPECT_EQ(Items(list), (std::vector<std::string>{
                             "=New blank file (without data, without chart of accounts)"}));

  // A group or kind 0 leaves the list empty.
  ListTemplates(0, 100, CStringW(u"CH"), rows, list);
  // The list held the blank-file item from the call before, so it was emptied and not merely left
  // alone.
  EXPECT_TRUE(list.IsEmpty());
  ListTemplates(130, 0, CStringW(u"CH"), rows, list);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(TemplateConfigLimits, LooksAtTenCountryCodesOnly) {
  TempDir dir;
  WriteText(dir.File("t.cfg"), "130,100,0,Eleventh,a.ac2,A1;A2;A3;A4;A5;A6;A7;A8;A9;A10;A11\n");
  ListaContCampo rows;
  LoadTemplateConfig(rows, CStringW::FromStdUtf8(dir.Path()));
  ListaContCampo list;
  // A10 is the tenth code of the line and still counts: the template plus the blank-file item make
  // 2. A11 is the eleventh, so only the blank-file item is left.
  ListTemplates(130, 100, CStringW(u"A10"), rows, list);
  EXPECT_EQ(list.GetCount(), 2);
  ListTemplates(130, 100, CStringW(u"A11"), rows, list);
  EXPECT_EQ(list.GetCount(), 1);
  // The same limit holds for the codes asked for. A1 would match, but it stands eleventh in the
  // request.
  ListTemplates(130, 100, CStringW(u"X1;X2;X3;X4;X5;X6;X7;X8;X9;X10;A1"), rows, list);
  EXPECT_EQ(list.GetCount(), 1);
}

}  // namespace
