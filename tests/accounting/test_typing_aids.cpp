// Typing aids and completion lists of accounting tables: the cleaning of
// typed codes, amount shortcuts, date parts and proposals from the rows
// above, and the completion list of each kind of column.

#include <string>
#include <vector>

#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/LocaleInfo.h"
#include "cashbook/test_cashbook_fixture.h"

using namespace acctest;

namespace {

// Drives the typing aids of the accounting tables through PrepareCellInput, SelectSmartFillItem,
// FillSmartList and HasSmartFill, and compares what they return with expected text. TypingTest
// makes the file in SetUp and holds a day-month-year locale for the life of the fixture; its
// helpers turn typed text into a cleaned code or into a list of "inserted|shown" strings.
// SmartListTest adds categories, VAT codes and transactions on top, so its expected lists depend
// on those rows and on the categories 3000, 4000 and 4100 that come with the file. Rows must be
// appended before the call under test, as proposals are drawn from the tables.
LocaleInfo::Values DayMonthYear() {
  LocaleInfo::Values values;
  values.shortDate = u"dd.MM.yyyy";
  return values;
}

class TypingTest : public CashTotalsTest {
 protected:
  void SetUp() override { Make(TipoCartella(110, 110, 100)); }

  // PrepareCellInput changes the string in place, so the typed text goes into a local that is read
  // back after the call.
  std::string Prepared(int table, int column, const char* typed) {
    CStringW text = W(typed);
    kind->PrepareCellInput(table, column, text);
    return Text(text);
  }

  // Each item as "inserted|shown".
  static std::vector<std::string> Items(const ListaContCampo& list) {
    std::vector<std::string> items;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      // Field 7 is the text put into the cell and field 5 the text shown in the list. They differ
      // when a typed sign or prefix is kept, as in "-A|A\tProject A".
      items.push_back(Text(list.GetAt(i)->GetField(7)) + "|" + Text(list.GetAt(i)->GetField(5)));
    }
    return items;
  }

  // Starts from an empty list on each call, so results of two calls never mix. The argument true
  // filters by the typed text; WithoutFilterEveryItemIsOffered passes false and so calls
  // FillSmartList itself. The row matters where the answer depends on its place, as for dates and
  // for the Gr of a group row.
  std::vector<std::string> List(int table, int column, const char* typed, int row = 0) {
    ListaContCampo list;
    kind->FillSmartList(table, row, column, W(typed), -1, true, list);
    return Items(list);
  }

  // Built with the fixture, before SetUp runs, and released with it. A test may put another locale
  // on top for its own scope, as the year-first test does.
  const ScopedLocaleInfo locale{DayMonthYear()};
};

TEST_F(TypingTest, TypedCodesAreCleanedForTheirColumn) {
  // Off for the whole table of cases, so that a cost centre may keep a minus as its sign: ",;-X"
  // loses the two separators and stays "-X". The checks after the loop switch it on.
  kind->GetBaseData().segnoCCisSegnoImporto = false;
  // What is dropped depends on the column. An account keeps its inner space ("10 00") and a
  // leading dot, but loses a minus even behind that dot (".-X" gives ".X"). Codes that refer to
  // another row, such as a transaction's category, lose the dot too (".3000" gives "3000").
  // Full-width input is folded: U+FF36 U+FF18 becomes "V8", and the wide space U+3000 inside
  // "1000" disappears. A description is stored as typed, outer spaces included.
  struct Case {
    int table;
    int column;
    const char* typed;
    const char* stored;
  } cases[] = {
      {acc::table::kAccounts, acc::account::kAccount, "1000 ", "1000"},
      {acc::table::kAccounts, acc::account::kAccount, "-1000", "1000"},
      {acc::table::kAccounts, acc::account::kAccount, "--[1000", "1000"},
      {acc::table::kAccounts, acc::account::kAccount, ".-X", ".X"},
      {acc::table::kAccounts, acc::account::kAccount, "10 00", "10 00"},
      {acc::table::kAccounts, acc::account::kGr, " G:1 ", "G1"},
      {acc::table::kCategories, acc::account::kVatCode, "V 8", "V8"},
      {acc::table::kTransactions, acc::trans::kCc1, " .X ", "X"},
      {acc::table::kTransactions, acc::trans::kCc2, ",;-X", "-X"},
      {acc::table::kTransactions, cash::kCategory, ".3000", "3000"},
      {acc::table::kTransactions, cash::kAccount, "10\u300000", "1000"},
      {acc::table::kTransactions, acc::trans::kVatCode, "\uff36\uff18", "V8"},
      {acc::table::kTransactions, acc::trans::kDescription, " a b ", " a b "},
      {acc::table::kBudget, acc::trans::kVatAccount, ";2200", "2200"},
      {acc::table::kVatCodes, acc::vatcode::kVatCode, "[V8]", "V8"},
      {acc::table::kVatCodes, acc::vatcode::kVatCode, "-V8", "V8"},
      {acc::table::kVatCodes, acc::vatcode::kGr, "a:b", "ab"},
      {acc::table::kExchangeRates, acc::rate::kCurrency, " EUR", "EUR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Prepared(c.table, c.column, c.typed), c.stored);
  }
  kind->GetBaseData().segnoCCisSegnoImporto = true;
  // With the flag on, the minus goes from a transaction's cost centre but stays in the budget's,
  // so the rule depends on the table as well as on the flag.
  EXPECT_EQ(Prepared(acc::table::kTransactions, acc::trans::kCc1, "-X"), "X");
  EXPECT_EQ(Prepared(acc::table::kBudget, acc::trans::kCc1, "-X"), "-X");
}

TEST_F(TypingTest, AmountShortcutsAndDateParts) {
  BDTabDati* transactions = kind->GetTransactions();
  // Row 0 supplies the reference date, 5 March 2024; the empty row 1 is the one being typed in.
  // The expected "05.", "03." and "2024" are its parts.
  transactions->GetRows().AppendRow(MakeRow({{acc::trans::kDate, "20240305"}}), true);
  transactions->GetRows().AppendRow(Riga(), true);
  // The caret stands at the end of the typed text in every case, and inserted is only what is
  // added there: "5" with 'm' adds "000", making 5000. For dates the number of separators already
  // typed picks the part: none gives the day, one the month, two the year, which has no separator
  // after it. "12" with '.' is refused because figures already stand where the part would go.
  struct Case {
    int column;
    const char* typed;
    int caret;
    char16_t character;
    bool answer;
    const char* inserted;
  } cases[] = {
      {cash::kIncome, "5", 1, u'm', true, "000"},
      {cash::kIncome, "5", 1, u'b', true, "000000"},
      {cash::kExpenses, "-1.5", 4, u'c', true, "00"},
      {cash::kIncome, "5", 1, u'x', false, ""},
      // A shortcut stands for zeros only after the figures of a number:
      // "abc" stays "abc" (and is refused as typed), never "a00000000".
      {cash::kExpenses, "", 0, u'c', false, ""},
      {cash::kIncome, "a", 1, u'b', false, ""},
      {cash::kIncome, "ab", 2, u'c', false, ""},
      {cash::kIncome, "x5", 2, u'm', false, ""},
      {cash::kIncome, "5 ", 2, u'm', false, ""},
      {acc::trans::kDate, "12.", 3, u'.', true, "03."},
      {acc::trans::kDate, "", 0, u'.', true, "05."},
      {acc::trans::kDate, "12.03.", 6, u'.', true, "2024"},
      {acc::trans::kDate, "12", 2, u'.', false, ""},
      {acc::trans::kDate, "12.", 3, u'4', false, ""},
      {acc::trans::kDescription, "", 0, u'.', false, ""},
      // Any separator key gives the locale's separator ("/" in a locale of
      // dots gives "."); a letter is no separator, and a text that holds one
      // is not a date being typed.
      {acc::trans::kDate, "", 0, u'/', true, "05."},
      {acc::trans::kDate, "12/", 3, u'-', true, "03."},
      {acc::trans::kDate, "", 0, u'h', false, ""},
      {acc::trans::kDate, "01.home", 7, u'/', false, ""},
      {acc::trans::kDate, "a", 1, u'/', false, ""},
  };
  for (const Case& c : cases) {
    // The cast loses nothing, since the keys in the cases are all ASCII.
    SCOPED_TRACE(std::string(c.typed) + " " + static_cast<char>(c.character));
    // A new string for each case, so a refused key is also checked to leave the output empty.
    CStringW output;
    EXPECT_EQ(kind->SelectSmartFillItem(acc::table::kTransactions, 1, c.column, W(c.typed), c.caret,
                                        c.character, output),
              c.answer);
    EXPECT_EQ(Text(output), c.inserted);
  }
  // Without a date above, the accounting start is the reference.
  kind->GetBaseData().DataInizio = W("20230115");
  CStringW output;
  // Row 0 has no row above it, and its own date does not serve as reference: March would give
  // "03.", while the start of 15 January 2023 gives "01.".
  EXPECT_TRUE(kind->SelectSmartFillItem(acc::table::kTransactions, 0, acc::trans::kDate, W("7."), 2,
                                        u'.', output));
  EXPECT_EQ(Text(output), "01.");
}

TEST_F(TypingTest, DateProposalCompletesFromTheRowAbove) {
  BDTabDati* transactions = kind->GetTransactions();
  // The only row is row 0, so the calls below for row 1 ask about a row that does not exist yet.
  // The month and year missing from "12" come from row 0, which gives 12.03.2024.
  transactions->GetRows().AppendRow(MakeRow({{acc::trans::kDate, "20240305"}}), true);
  EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kDate, "12", 1),
            (std::vector<std::string>{"12.03.2024|12.03.2024"}));
  ListaContCampo list;
  kind->FillSmartList(acc::table::kTransactions, 1, acc::trans::kDate, W("12"), -1, true, list);
  EXPECT_EQ(Text(list.GetAt(0)->GetField(8)), "1");
  // No month has a day 45, so nothing is proposed rather than a corrected date.
  EXPECT_TRUE(List(acc::table::kTransactions, acc::trans::kDate, "45", 1).empty());
  // A typed month is read as the month (the pattern's upper-case "MM").
  EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kDate, "12.04", 1),
            (std::vector<std::string>{"12.04.2024|12.04.2024"}));
  // Without a separator the figures are split in pairs: "1204" is day 12, month 04.
  EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kDate, "1204", 1),
            (std::vector<std::string>{"12.04.2024|12.04.2024"}));
}

// Where the locale writes the year first, typed digits are first read as a
// day and a month (then a year), completed from the reference date; the
// locale's own reading follows. Three digits are read the locale's way only
// (which makes no date of them).
TEST_F(TypingTest, YearFirstLocaleReadsTypedDigitsDayFirst) {
  LocaleInfo::Values values;
  values.shortDate = u"yyyy-MM-dd";
  // Declared inside the test, so it is released before the fixture's own locale and the two are
  // undone in reverse order.
  const ScopedLocaleInfo yearFirst(values);
  BDTabDati* transactions = kind->GetTransactions();
  transactions->GetRows().AppendRow(MakeRow({{acc::trans::kDate, "20240305"}}), true);
  // "15" is first 15 March 2024, then the year 2015 with month and day of the reference. "1504" is
  // 15 April, then the year 1504. "15042023" has one proposal, because read year first it would
  // need a month 20. "3102" keeps only the year 3102, as 31 February does not exist. Nothing typed
  // proposes the reference date itself.
  struct Case {
    const char* typed;
    std::vector<std::string> proposals;
  } cases[] = {
      {"15", {"2024-03-15|2024-03-15", "2015-03-05|2015-03-05"}},
      {"1504", {"2024-04-15|2024-04-15", "1504-03-05|1504-03-05"}},
      {"15.04", {"2024-04-15|2024-04-15", "2015-04-05|2015-04-05"}},
      {"15042023", {"2023-04-15|2023-04-15"}},
      {"3102", {"3102-03-05|3102-03-05"}},
      {"123", {}},  // not 2024-03-12: three digits are not read day first
      {"", {"2024-03-05|2024-03-05"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kDate, c.typed, 1), c.proposals);
  }
}

// The Section column of any table offers the section marks of report rows.
TEST_F(TypingTest, SectionColumnOffersTheSectionMarks) {
  EXPECT_EQ(List(acc::table::kAccounts, acc::syscol::kSection, ""),
            (std::vector<std::string>{"*|*\tHeading", "**|**\tHeading 2", "#|#\tNotes", "#X|#X\tHidden"}));
  EXPECT_EQ(List(acc::table::kCategories, acc::syscol::kSection, "*"),
            (std::vector<std::string>{"*|*\tHeading", "**|**\tHeading 2"}));
  EXPECT_EQ(List(acc::table::kTransactions, acc::syscol::kSection, "#"),
            (std::vector<std::string>{"#|#\tNotes", "#X|#X\tHidden"}));
  // "#X" holds an X but does not begin with it, so a mark is not searched for the typed text in
  // its middle.
  EXPECT_TRUE(List(acc::table::kAccounts, acc::syscol::kSection, "x").empty());
}

TEST_F(TypingTest, ColumnsThatOfferCompletion) {
  // The answer depends on table and column together: the same column kGr is offered in Accounts
  // and not in Categories. Figures such as income or the VAT rate have no list.
  struct Case {
    int table;
    int column;
    bool offered;
  } cases[] = {
      {acc::table::kAccounts, acc::account::kGr, true},
      {acc::table::kAccounts, acc::syscol::kSection, true},
      {acc::table::kAccounts, acc::account::kVatCode, true},
      {acc::table::kAccounts, acc::account::kDescription, false},
      {acc::table::kTransactions, acc::trans::kDoc, true},
      {acc::table::kTransactions, acc::trans::kCc3, true},
      {acc::table::kTransactions, acc::trans::kVatCode, true},
      {acc::table::kTransactions, acc::trans::kNotes, true},
      {acc::table::kTransactions, cash::kIncome, false},
      {acc::table::kVatCodes, acc::vatcode::kVatAccount, true},
      {acc::table::kVatCodes, acc::vatcode::kVatRate, false},
      {acc::table::kExchangeRates, acc::rate::kDate, true},
      {acc::table::kCategories, acc::account::kGr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.table) + "/" + std::to_string(c.column));
    EXPECT_EQ(kind->HasSmartFill(c.table, 0, c.column), c.offered);
  }
}

// The Gr of a group row is completed among the other groups: the Gr "1" of
// the group row "10", typed before group "1" exists, is not completed to
// "10" (a group that totals into itself, "Group and Gr cannot be the same").
// An account row is offered every group, and so is a new row.
TEST_F(TypingTest, AGroupRowsGrIsNotCompletedToItsOwnGroup) {
  RigaList& accounts = kind->GetAccounts()->GetRows();
  // Emptied first so that the three rows below get the indexes 0, 1 and 2 that the calls rely on.
  accounts.RemoveAll();
  accounts.AppendRow(MakeRow({{acc::account::kAccount, "1000"}, {acc::account::kDescription, "Cash"}}), true);
  accounts.AppendRow(MakeRow({{acc::account::kGroup, "10"}, {acc::account::kDescription, "Current assets"}}),
                     true);
  accounts.AppendRow(MakeRow({{acc::account::kGroup, "100"}, {acc::account::kDescription, "Liquid"}}), true);
  // Both "10" and "100" begin with "1", but row 1 is group "10" itself, so only "100" remains.
  EXPECT_EQ(List(acc::table::kAccounts, acc::account::kGr, "1", 1),
            (std::vector<std::string>{"100|100\tLiquid"}));
  EXPECT_EQ(List(acc::table::kAccounts, acc::account::kGr, "1", 0),
            (std::vector<std::string>{"10|10\tCurrent assets", "100|100\tLiquid"}));
  // Index 3 is one past the last row and stands for a new row, which has no group of its own to
  // leave out.
  EXPECT_EQ(List(acc::table::kAccounts, acc::account::kGr, "1", 3),
            (std::vector<std::string>{"10|10\tCurrent assets", "100|100\tLiquid"}));
}

// Adds rows chosen to make matching and order visible. Codes are appended out of order (",B"
// before ",A", "V8" before "V2") so that the sorted lists prove the sorting. The first character
// of a category code sets its kind: "." is offered in kCc1, "," in kCc2, and ":" marks a segment.
class SmartListTest : public TypingTest {
 protected:
  void SetUp() override {
    // Must come first: it makes the file whose tables are filled below.
    TypingTest::SetUp();
    RigaList& categories = kind->GetCategories()->GetRows();
    // The first element names std::pair so that the element type can be deduced; the braced ones
    // after it are converted to that type.
    for (auto [code, description] : {std::pair{",B", "Project B"}, {",A", "Project A"},
                                     {".X", "Office"}, {":S", "Segment"}}) {
      categories.AppendRow(MakeRow({{acc::account::kAccount, code}, {acc::account::kDescription, description}}),
                           true);
    }
    RigaList& codes = kind->GetVatCodes()->GetRows();
    // Leaves just the three codes below, which the exact lists and the count of 3 in the
    // unfiltered test rely on.
    codes.RemoveAll();
    for (auto [code, description] : {std::pair{"V8", "Normal"}, {"V2", "Reduced"}, {"E0", "Exempt"}}) {
      codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, code}, {acc::vatcode::kDescription, description}}),
                      true);
    }
    RigaList& rows = kind->GetTransactions()->GetRows();
    // The highest numeric document is 12, so the next number is 13; "A3" does not count. "Rent
    // office" appears twice and "rent garage" in lower case, to test duplicates and letter case.
    for (auto [doc, description] : {std::pair{"7", "Rent office"}, {"12", "Paper"}, {"A3", "rent garage"},
                                    {"", "Rent office"}}) {
      rows.AppendRow(MakeRow({{acc::trans::kDoc, doc}, {acc::trans::kDescription, description}}), true);
    }
  }
};

TEST_F(SmartListTest, CostCentresOfOneKindWithTheirSign) {
  EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kCc2, ""),
            (std::vector<std::string>{"A|A\tProject A", "B|B\tProject B"}));
  // The typed minus goes before the inserted code only; the shown text stays without it. Matching
  // works on what follows the sign and ignores case, so "-b" inserts "-B".
  EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kCc2, "-"),
            (std::vector<std::string>{"-A|A\tProject A", "-B|B\tProject B"}));
  EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kCc2, "-b"),
            (std::vector<std::string>{"-B|B\tProject B"}));
  EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kCc1, ""),
            (std::vector<std::string>{"X|X\tOffice"}));
}

TEST_F(SmartListTest, VatCodesAndTheirReversedForm) {
  EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kVatCode, "-V"),
            (std::vector<std::string>{"-V2|V2\tReduced", "-V8|V8\tNormal"}));
  // No code begins with "exe"; the item is found by its description, "Exempt".
  EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kVatCode, "exe"),
            (std::vector<std::string>{"E0|E0\tExempt"}));
  // The text up to the colon is kept and only "v2" is looked up, so choosing the item gives "A:V2"
  // and does not lose the "A:".
  EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kVatExtraInfo, "A:v2"),
            (std::vector<std::string>{"A:V2|V2\tReduced"}));
  EXPECT_EQ(List(acc::table::kAccounts, acc::account::kVatCode, "v8"),
            (std::vector<std::string>{"V8|V8\tNormal"}));
}

// The account list of a VatCodes row: accounts and categories without cost
// centres and segments; a cash book offers its categories only.
TEST_F(SmartListTest, AccountListsLeaveOutCostCentresAndTheCashAccount) {
  kind->GetAccounts()->GetRows().AppendRow(
      MakeRow({{acc::account::kAccount, "1000"}, {acc::account::kDescription, "Bank"}}), true);
  // The tab is written even when a description is empty, hence "3000|3000\t".
  EXPECT_EQ(List(acc::table::kVatCodes, acc::vatcode::kVatAccount, ""),
            (std::vector<std::string>{"1000|1000\tBank", "3000|3000\t", "4000|4000\t", "4100|4100\t"}));
  EXPECT_EQ(List(acc::table::kVatCodes, acc::vatcode::kVatAccount, "ban"),
            (std::vector<std::string>{"1000|1000\tBank"}));

  Make(TipoCartella(130, 110, 100));
  EXPECT_EQ(List(acc::table::kVatCodes, acc::vatcode::kVatAccount, ""),
            (std::vector<std::string>{"3000|3000\t", "4000|4000\t", "4100|4100\t"}));
}

TEST_F(SmartListTest, DescriptionsDocumentsAndDocumentTypes) {
  // Letter case counts neither in matching nor in sorting, so "rent garage" comes before "Rent
  // office", and the text used by two rows is offered once.
  EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kDescription, "rent"),
            (std::vector<std::string>{"rent garage|rent garage\t", "Rent office|Rent office\t"}));
  kind->GetTransactions()->GetMemorizedTexts().AppendRow(
      MakeRow({{acc::trans::kDoc, "R1"}, {acc::trans::kDescription, "Monthly rent"}}), true);
  ListaContCampo list;
  kind->FillSmartList(acc::table::kTransactions, 0, acc::trans::kDoc, W("r"), -1, true, list);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"13|13\tAutomatic progressive number",
                                                    "R1|R1\tMonthly rent"}));
  // Stops the test here if the second item is missing, because the checks below read it.
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Text(list.GetAt(1)->GetField(9)), "1");
  EXPECT_EQ(Text(list.GetAt(1)->GetField(10)), "paste memorized texts");
  EXPECT_EQ(Text(list.GetAt(1)->GetField(11)), "2280");
  EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kDocType, "2"),
            (std::vector<std::string>{"20|20\tInvoice supplier", "21|21\tPayment to supplier",
                                      "22|22\tCredit note from supplier", "23|23\tDiscount from supplier",
                                      "24|24\tCorrection supplier", "28|28\tClose documents supplier",
                                      "29|29\tOther operation supplier"}));
  // Without transactions the numbering starts again at 1; the memorized texts are a table of their
  // own and are still offered.
  kind->GetTransactions()->GetRows().RemoveAll();
  EXPECT_EQ(List(acc::table::kTransactions, acc::trans::kDoc, ""),
            (std::vector<std::string>{"1|1\tAutomatic progressive number", "R1|R1\tMonthly rent"}));
}

TEST_F(SmartListTest, WithoutFilterEveryItemIsOffered) {
  ListaContCampo list;
  // "zzz" matches none of the codes, so the three items can only come from the filter being off.
  kind->FillSmartList(acc::table::kTransactions, 0, acc::trans::kVatCode, W("zzz"), -1, false, list);
  EXPECT_EQ(list.GetCount(), 3);
}

}  // namespace
