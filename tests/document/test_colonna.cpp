// Column definitions (Colonna) and the column list of one view (ColonnaList).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoDato.h"
#include "foundation/CStringW.h"
#include "foundation/ResString.h"
#include "test_colonna_support.h"
#include "../common/TestText.h"

namespace {

using columntest::ColumnIds;
using columntest::MakeColumn;

constexpr unsigned kEnglish = 9;
constexpr unsigned kGerman = 7;
// TestStrings answers these two ids itself, so the texts the tests expect are all in this file.
constexpr unsigned kNetAmountId = 59001;
constexpr unsigned kPostingsViewId = 59002;

// Answers the test entries in English and German; everything else goes to
// the English table.
bool TestStrings(ResModule, unsigned id, unsigned language, CStringW& text) {
  // An entry holds several texts separated by semicolons. For a column they are the name, the
  // header and the description; for a view they are the name behind the XML name and the displayed
  // name. Each language other than German gets the English entry.
  const char16_t* entry = nullptr;
  if (id == kNetAmountId) {
    entry = language == kGerman ? u"Betrag (netto);Nettobetrag;Ohne MwSt" : u"Amount (net);Net amount;Without VAT";
  } else if (id == kPostingsViewId) {
    entry = language == kGerman ? u"Buchungen;Alle Buchungen" : u"postings list;All postings";
  }
  // Returning false leaves text untouched and tells the caller that this provider has no answer.
  if (entry == nullptr) return false;
  text = CStringW(entry);
  return true;
}

using testtext::Utf8;

// Builds a view from ids alone, with the same name for each column. The result of AddColumn is not
// checked, and it refuses ids below 1 and repeated ones, so callers must pass distinct positive
// ids or the list comes out shorter.
ColonnaList MakeList(std::initializer_list<int> ids) {
  ColonnaList list;
  for (int id : ids) list.AddColumn(MakeColumn(id, u"column"));
  return list;
}

// --- Colonna ---

TEST(Colonna, DefaultValues) {
  // A default column is a visible text column. Of the flags checked here, visible is the only one
  // that starts as true, so code that builds a column by hand need not switch it on.
  const Colonna column;
  EXPECT_TRUE(column.GetName().IsEmpty());
  EXPECT_TRUE(column.GetId().IsEmpty());
  EXPECT_TRUE(column.GetHeader1().IsEmpty());
  EXPECT_TRUE(column.GetHeader2().IsEmpty());
  EXPECT_TRUE(column.GetDescription().IsEmpty());
  EXPECT_TRUE(column.GetFormat().IsEmpty());
  EXPECT_EQ(column.GetTipoDato(), TipoDato(TipoDato::kText));
  EXPECT_TRUE(column.IsVisible());
  EXPECT_FALSE(column.IsDeleted() || column.IsSystem() || column.IsSystemProtected() || column.GetProtected() ||
               column.IsLocked() || column.GetWrapText() || column.IsExcludeFromPrint() || column.IsProtected());
  EXPECT_EQ(column.GetAlignment(), 0);
  EXPECT_EQ(column.GetWidth(), 0);
  EXPECT_EQ(column.GetWidthPx(), 0);
  EXPECT_EQ(column.GetColumnId(), 0);
  EXPECT_EQ(column.GetStyle(), 0);
  EXPECT_EQ(column.GetPercent(), 0.0);
  EXPECT_TRUE(column.GetAttributes().IsEmpty());
}

TEST(Colonna, MadeFromAStringTableEntry) {
  // The provider has to be installed before the columns are made, because their names, headers and
  // descriptions come from its entry.
  ScopedInstall<ResStringProvider> strings(&TestStrings);
  const Colonna german(kGerman, kNetAmountId, 1100, TipoDato(TipoDato::kAmount), 150);
  EXPECT_EQ(Utf8(german.GetName()), "Betrag_Netto");  // identifier name in the file's language
  EXPECT_EQ(Utf8(german.GetId()), "Amount_Net");      // English identifier name
  // The second part of the German entry becomes the first header and the third the description.
  // The first part is used only for the identifier name, where "Betrag (netto)" turns into
  // Betrag_Netto.
  EXPECT_EQ(Utf8(german.GetHeader1()), "Nettobetrag");
  EXPECT_EQ(Utf8(german.GetDescription()), "Ohne MwSt");
  EXPECT_TRUE(german.GetHeader2().IsEmpty());
  EXPECT_EQ(german.GetColumnId(), 1100);
  EXPECT_EQ(german.GetWidth(), 150);
  EXPECT_EQ(german.GetType(), TipoDato::kAmount);
  // The alignment is not passed in but follows from the data type: an amount gets 1, while the
  // text column below gets 0.
  EXPECT_EQ(german.GetAlignment(), 1);
  EXPECT_TRUE(german.IsVisible());

  const Colonna text(kEnglish, kNetAmountId, 1101, TipoDato(TipoDato::kText), 80);
  EXPECT_EQ(Utf8(text.GetName()), "Amount_Net");
  EXPECT_EQ(Utf8(text.GetHeader1()), "Net amount");
  EXPECT_EQ(text.GetAlignment(), 0);
}

TEST(Colonna, MadeFromAText) {
  // Without a table entry the one text serves for everything. In the identifier each word starts
  // with a capital, blanks disappear, and the bracket before "net" becomes an underscore while the
  // closing one leaves nothing. Header and description keep the text as it was typed.
  const Colonna column(CStringW(u"total amount (net)"), 4100, TipoDato(TipoDato::kNumber), 200);
  EXPECT_EQ(Utf8(column.GetName()), "TotalAmount_Net");
  EXPECT_EQ(Utf8(column.GetId()), "TotalAmount_Net");
  EXPECT_EQ(Utf8(column.GetHeader1()), "total amount (net)");
  EXPECT_EQ(Utf8(column.GetDescription()), "total amount (net)");
  EXPECT_EQ(column.GetAlignment(), 1);
  EXPECT_EQ(column.GetColumnId(), 4100);
  EXPECT_EQ(column.GetWidth(), 200);
  EXPECT_EQ(MakeColumn(4101, u"Notes").GetAlignment(), 0);
}

TEST(Colonna, SetNameAndSetId) {
  Colonna column = MakeColumn(1, u"a");
  // The second argument decides whether the id follows the name. With false the id keeps the "A"
  // that came from MakeColumn, so renaming a column does not break references to its id. With true
  // both become DueDate.
  column.SetName(CStringW(u"due date"), false);
  EXPECT_EQ(Utf8(column.GetName()), "DueDate");
  EXPECT_EQ(Utf8(column.GetId()), "A");
  column.SetName(CStringW(u"due date"), true);
  EXPECT_EQ(Utf8(column.GetId()), "DueDate");
  // SetId cleans its text by the same kind of rule: the slash becomes an underscore and the
  // letters on both sides of it are capitalised.
  column.SetId(CStringW(u"x/y"));
  EXPECT_EQ(Utf8(column.GetId()), "X_Y");
}

TEST(Colonna, SetAttributeByNumber) {
  // Each row gives an attribute number, the text to set and a check of the one property it should
  // reach. Number 5 differs from the other flags: only empty text hides the column and "0" still
  // shows it, while number 10 reads "0" as off. Numbers 3 and 4 change name and id separately.
  // Numbers 12, 13, 15 and 16 end up in the data type and not in the column itself.
  const struct {
    int number;
    const char16_t* text;
    std::function<bool(const Colonna&)> check;
  } cases[] = {
      {1, u"Head", [](const Colonna& c) { return c.GetHeader1() == u"Head"; }},
      {2, u"Line 2", [](const Colonna& c) { return c.GetHeader2() == u"Line 2"; }},
      {3, u"new name", [](const Colonna& c) { return c.GetName() == u"NewName" && c.GetId() == u"Orig"; }},
      {4, u"new id", [](const Colonna& c) { return c.GetId() == u"NewId" && c.GetName() == u"Orig"; }},
      {5, u"", [](const Colonna& c) { return !c.IsVisible(); }},
      {5, u"0", [](const Colonna& c) { return c.IsVisible(); }},  // any text counts
      {6, u"120", [](const Colonna& c) { return c.GetWidthPx() == 120; }},
      {7, u"1", [](const Colonna& c) { return c.GetWrapText(); }},
      {8, u"33", [](const Colonna& c) { return c.GetStyle() == 33; }},
      {10, u"2", [](const Colonna& c) { return c.IsSystemProtected() && c.IsProtected(); }},
      {10, u"0", [](const Colonna& c) { return !c.IsSystemProtected(); }},
      {11, u"1", [](const Colonna& c) { return c.IsLocked() && c.IsProtected(); }},
      {12, u"-5", [](const Colonna& c) { return c.GetTipoDato().GetMinValue() == u"-5"; }},
      {13, u"99", [](const Colonna& c) { return c.GetTipoDato().GetMaxValue() == u"99"; }},
      {14, u"1", [](const Colonna& c) { return c.IsExcludeFromPrint(); }},
      {15, u"3", [](const Colonna& c) { return c.GetTipoDato().GetMinLength() == 3; }},
      {16, u"40", [](const Colonna& c) { return c.GetTipoDato().GetMaxLength() == 40; }},
      {17, u"#.00", [](const Colonna& c) { return c.GetFormat() == u"#.00"; }},
      {101, u"extra", [](const Colonna& c) { return c.GetCustomAttribute(101) == u"extra"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // A new column for each row keeps an earlier attribute from making a later check pass.
    Colonna column = MakeColumn(5000, u"orig");
    column.SetAttribute(c.number, CStringW(c.text));
    EXPECT_TRUE(c.check(column));
  }
}

TEST(Colonna, SetAttributeIgnoresUnusedNumbers) {
  const Colonna original = MakeColumn(5000, u"orig", 100, TipoDato::kAmount);
  // These numbers lie below the first attribute, in the gap at 9, or between 17 and the custom
  // range that starts at 101. Comparing the whole column shows that nothing at all was changed,
  // not just that one getter still gives its old value.
  for (int number : {-1, 0, 9, 18, 50, 100}) {
    SCOPED_TRACE(number);
    Colonna column(original);
    column.SetAttribute(number, CStringW(u"1"));
    EXPECT_EQ(column, original);
  }
}

TEST(Colonna, CustomAttributesLiveAbove100) {
  Colonna column;
  // 100 is the last number outside the custom range, so this write is dropped without an error.
  // 101 is the first one that is stored, and numbers far above it work without filling the gap.
  column.SetCustomAttribute(100, CStringW(u"no"));
  column.SetCustomAttribute(101, CStringW(u"a"));
  column.SetCustomAttribute(2000, CStringW(u"b"));
  EXPECT_TRUE(column.GetCustomAttribute(100).IsEmpty());
  EXPECT_EQ(Utf8(column.GetCustomAttribute(101)), "a");
  EXPECT_EQ(Utf8(column.GetCustomAttribute(2000)), "b");
  // Looking into the attribute store directly shows that the write was refused, not just hidden by
  // GetCustomAttribute.
  EXPECT_EQ(column.GetAttributes().GetField(100).GetLength(), 0u);
}

TEST(Colonna, IsProtectedByAnyOfThreeFlags) {
  Colonna column;
  // Each flag is cleared before the next one is set, so each check depends on a single flag. The
  // last check shows that nothing else keeps the column protected.
  column.SetProtected(true);
  EXPECT_TRUE(column.IsProtected());
  column.SetProtected(false);
  column.SetSystemProtected(true);
  EXPECT_TRUE(column.IsProtected());
  column.SetSystemProtected(false);
  column.SetLocked(true);
  EXPECT_TRUE(column.IsProtected());
  column.SetLocked(false);
  EXPECT_FALSE(column.IsProtected());
}

// Source column for the tests that copy presentation. Its properties differ from those of the
// receiving columns, so a value that was not copied shows up. It is hidden, and its name, id, type
// and wrap flag differ too, which shows what must not be copied. SetColumnPresentation relies on
// its column id 4200.
Colonna PresentedColumn() {
  Colonna column = MakeColumn(4200, u"other name", 321, TipoDato::kDate);
  column.SetId(CStringW(u"OtherId"));
  column.SetHeader1(CStringW(u"H1"));
  column.SetHeader2(CStringW(u"H2"));
  column.SetDescription(CStringW(u"Desc"));
  column.SetFormat(CStringW(u"dd.mm"));
  column.SetStyle(7);
  column.SetCustomAttribute(150, CStringW(u"attr"));
  column.SetAlignment(2);
  column.SetWidthPx(64);
  column.SetPercent(12);
  column.SetProtected(true);
  column.SetVisible(false);
  column.SetWrapText(true);
  return column;
}

TEST(Colonna, TakePresentationFrom) {
  const Colonna source = PresentedColumn();
  for (bool withVisible : {false, true}) {
    SCOPED_TRACE(withVisible);
    // The target starts visible and the source is hidden, so the target ends up hidden only when
    // withVisible is true. That is why the check below expects !withVisible.
    Colonna column = MakeColumn(10, u"mine", 50, TipoDato::kAmount);
    column.TakePresentationFrom(source, withVisible);
    EXPECT_EQ(Utf8(column.GetHeader1()), "H1");
    EXPECT_EQ(Utf8(column.GetHeader2()), "H2");
    EXPECT_EQ(Utf8(column.GetDescription()), "Desc");
    EXPECT_EQ(Utf8(column.GetFormat()), "dd.mm");
    EXPECT_EQ(column.GetStyle(), 7);
    EXPECT_EQ(Utf8(column.GetCustomAttribute(150)), "attr");
    EXPECT_EQ(column.GetAlignment(), 2);
    EXPECT_EQ(column.GetWidthPx(), 64);
    EXPECT_EQ(column.GetPercent(), 12.0);
    EXPECT_EQ(column.GetWidth(), 321);
    EXPECT_TRUE(column.GetProtected());
    EXPECT_EQ(column.IsVisible(), !withVisible);
    // Identity stays.
    EXPECT_EQ(Utf8(column.GetName()), "Mine");
    EXPECT_EQ(Utf8(column.GetId()), "Mine");
    EXPECT_EQ(column.GetColumnId(), 10);
    EXPECT_EQ(column.GetType(), TipoDato::kAmount);
    // The source has wrapping switched on, yet it is not taken over. A caller that wants it has to
    // set it separately.
    EXPECT_FALSE(column.GetWrapText());
  }
}

// --- ColonnaList ---

TEST(ColonnaList, EmptyView) {
  // A view made without arguments is shown but not built in, has id 0 and holds no columns. Its
  // page setup equals a default-made one.
  const ColonnaList list;
  EXPECT_EQ(list.GetViewId(), 0);
  EXPECT_TRUE(list.IsShown());
  EXPECT_FALSE(list.IsBuiltIn());
  EXPECT_EQ(list.GetReserved(), 0);
  EXPECT_EQ(list.GetColumnCount(), 0);
  EXPECT_EQ(list.GetPageSetup(), DefTabStampa());
}

TEST(ColonnaList, MadeFromAStringTableEntry) {
  ScopedInstall<ResStringProvider> strings(&TestStrings);
  const ColonnaList view(kGerman, kPostingsViewId);
  // Unlike a column, a view takes its displayed name from the second part of the entry. The XML
  // name comes from the first part of the English entry, "postings list", so it stays the same in
  // each file language.
  EXPECT_EQ(Utf8(view.GetName()), "Alle Buchungen");
  EXPECT_EQ(Utf8(view.GetXmlName()), "PostingsList");
  EXPECT_EQ(Utf8(view.GetPageSetup().GetHeaderLeft()), "Alle Buchungen");
  EXPECT_TRUE(view.IsBuiltIn());
  EXPECT_TRUE(view.IsShown());
  // Building from an entry marks the view as built in but gives it no id. The caller has to assign
  // one.
  EXPECT_EQ(view.GetViewId(), 0);

  ColonnaList other;
  // The last argument says whether the name is also written to the left page header. With false
  // the header stays empty, whereas the constructor above fills it.
  other.SetNamesFromResource(kEnglish, kPostingsViewId, false);
  EXPECT_EQ(Utf8(other.GetName()), "All postings");
  EXPECT_TRUE(other.GetPageSetup().GetHeaderLeft().IsEmpty());
}

TEST(ColonnaList, SetNameWithAndWithoutPageHeader) {
  ColonnaList view;
  // The displayed name keeps the text as typed, while the XML name is derived from it: words are
  // capitalised and joined, so "my view" gives MyView. Only a second argument of true passes the
  // text on to the page header.
  view.SetName(CStringW(u"my view"), false);
  EXPECT_EQ(Utf8(view.GetName()), "my view");
  EXPECT_EQ(Utf8(view.GetXmlName()), "MyView");
  EXPECT_TRUE(view.GetPageSetup().GetHeaderLeft().IsEmpty());
  view.SetName(CStringW(u"open items"), true);
  EXPECT_EQ(Utf8(view.GetPageSetup().GetHeaderLeft()), "open items");
  view.SetXmlName(CStringW(u"x y"));
  EXPECT_EQ(Utf8(view.GetXmlName()), "XY");
}

TEST(ColonnaList, AddColumnRefusesBadAndDuplicateIds) {
  ColonnaList list;
  // Ids have to be above 0. That leaves 0 free to mean "no column" in lookups such as
  // GetColumnIdAt and FindColumnByName.
  EXPECT_FALSE(list.AddColumn(MakeColumn(0, u"zero")));
  EXPECT_FALSE(list.AddColumn(MakeColumn(-3, u"negative")));
  EXPECT_TRUE(list.AddColumn(MakeColumn(10, u"a")));
  EXPECT_TRUE(list.AddColumn(MakeColumn(30, u"c")));
  // The second argument is a position counted from 0, so 20 goes between 10 and 30. Without it the
  // column is appended.
  EXPECT_TRUE(list.AddColumn(MakeColumn(20, u"b"), 1));
  EXPECT_TRUE(list.AddColumn(MakeColumn(40, u"d"), 99));  // past the end appends
  // Only the id decides what a duplicate is. The different name does not help, and the column
  // already present stays as it is.
  EXPECT_FALSE(list.AddColumn(MakeColumn(20, u"again")));
  EXPECT_EQ(ColumnIds(list), (std::vector<int>{10, 20, 30, 40}));
}

TEST(ColonnaList, InsertColumnAfter) {
  ColonnaList list = MakeList({1, 2, 3});
  // The second argument is the id of the column to insert after, not a position. The list grows
  // from 1, 2, 3 to 1, 9, 2, 3, then gets 8 after 3 and finally 7 at the end. The refused
  // duplicate leaves that order alone.
  EXPECT_TRUE(list.InsertColumnAfter(MakeColumn(9, u"x"), 1));
  EXPECT_TRUE(list.InsertColumnAfter(MakeColumn(8, u"y"), 3));
  EXPECT_TRUE(list.InsertColumnAfter(MakeColumn(7, u"z"), 555));  // no anchor: appended
  EXPECT_FALSE(list.InsertColumnAfter(MakeColumn(2, u"dup"), 1));
  EXPECT_EQ(ColumnIds(list), (std::vector<int>{1, 9, 2, 3, 8, 7}));
}

TEST(ColonnaList, LookupByIdAndPosition) {
  ColonnaList list;
  Colonna amount = MakeColumn(1100, u"amount", 100, TipoDato::kAmount);
  // GetTipoDato gives access to the column's own data type, so these settings stay in the column
  // and later reach GetColumnDecimalFormat.
  amount.GetTipoDato().SetDecimals(2);
  amount.GetTipoDato().SetRounding(3);
  amount.SetLocked(true);
  list.AddColumn(MakeColumn(1000, u"date", 80, TipoDato::kDate));
  list.AddColumn(amount);

  EXPECT_TRUE(list.HasColumn(1100));
  EXPECT_FALSE(list.HasColumn(1200));
  EXPECT_EQ(list.FindColumnIndex(1100), 1);
  EXPECT_EQ(list.FindColumnIndex(1200), -1);
  Colonna copy;
  EXPECT_TRUE(list.GetColumn(1100, copy));
  EXPECT_EQ(copy, amount);
  // Lookups by id report a missing column through their return value, so the caller has to check
  // it before using the output argument.
  EXPECT_FALSE(list.GetColumn(1200, copy));
  TipoDato type;
  EXPECT_TRUE(list.GetColumnType(1000, type));
  EXPECT_EQ(type.GetType(), TipoDato::kDate);
  DecimalFormat format;
  EXPECT_TRUE(list.GetColumnDecimalFormat(1100, format));
  EXPECT_EQ(format.decimals, 2);
  EXPECT_EQ(format.rounding, 3);
  EXPECT_FALSE(list.GetColumnDecimalFormat(1200, format));

  EXPECT_EQ(list.GetColumnIdAt(0), 1000);
  // Positions run from 0 to 1 here. Outside them the id reads as 0 and the pointer as null, so a
  // caller can probe a position without checking the count first.
  EXPECT_EQ(list.GetColumnIdAt(2), 0);
  EXPECT_EQ(list.GetColumnIdAt(-1), 0);
  EXPECT_EQ(list.GetColumnAt(5), nullptr);
  EXPECT_TRUE(list.GetColumnTypeAt(1, type));
  EXPECT_EQ(type.GetType(), TipoDato::kAmount);
  EXPECT_FALSE(list.GetColumnTypeAt(2, type));
  // The amount column was locked above, and a lock alone makes it protected. A position outside
  // the list counts as not protected.
  EXPECT_TRUE(list.IsColumnProtectedAt(1));
  EXPECT_FALSE(list.IsColumnProtectedAt(0));
  EXPECT_FALSE(list.IsColumnProtectedAt(7));
}

TEST(ColonnaList, FindColumnByNameAndXmlName) {
  ColonnaList list;
  Colonna description = MakeColumn(1001, u"description");
  // Only the name changes here and the id stays Description. That lets the rows below tell the two
  // searches apart.
  description.SetName(CStringW(u"Beschreibung"));
  list.AddColumn(MakeColumn(1000, u"date"));
  list.AddColumn(description);
  // An expected id of 0 means that nothing was found. The text must match the whole name, so "Dat"
  // does not find Date, and empty text finds nothing. "Description" fails in the search by name
  // even when case is ignored, because that search does not look at XML names.
  const struct {
    const char16_t* text;
    bool byXmlName;
    bool matchCase;
    int id;
  } cases[] = {
      {u"Beschreibung", false, true, 1001},  {u"beschreibung", false, true, 0},
      {u"beschreibung", false, false, 1001}, {u"Description", false, false, 0},
      {u"Description", true, true, 1001},    {u"DESCRIPTION", true, true, 0},
      {u"DESCRIPTION", true, false, 1001},   {u"Date", true, true, 1000},
      {u"Dat", true, false, 0},              {u"", true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(CStringW(c.text)));
    const CStringW text(c.text);
    EXPECT_EQ(c.byXmlName ? list.FindColumnByXmlName(text, c.matchCase) : list.FindColumnByName(text, c.matchCase),
              c.id);
  }
}

TEST(ColonnaList, RemoveMoveAndSwap) {
  ColonnaList list = MakeList({1, 2, 3, 4, 5});
  EXPECT_TRUE(list.RemoveColumn(3));
  EXPECT_FALSE(list.RemoveColumn(3));
  // Position 0 held id 1, so 2, 4, 5 remain. Position 3 is then one past the end and is refused.
  EXPECT_TRUE(list.RemoveColumnAt(0));
  EXPECT_FALSE(list.RemoveColumnAt(3));
  EXPECT_EQ(ColumnIds(list), (std::vector<int>{2, 4, 5}));
  // MoveColumn takes a column id and a target position. A target past the end, such as 100, means
  // the last place, while an unknown id changes nothing and gives false.
  EXPECT_TRUE(list.MoveColumn(5, 0));
  EXPECT_EQ(ColumnIds(list), (std::vector<int>{5, 2, 4}));
  EXPECT_TRUE(list.MoveColumn(5, 100));
  EXPECT_EQ(ColumnIds(list), (std::vector<int>{2, 4, 5}));
  EXPECT_FALSE(list.MoveColumn(9, 0));
  // SwapColumns takes two positions, not ids. Both have to exist, otherwise nothing is swapped.
  EXPECT_TRUE(list.SwapColumns(0, 2));
  EXPECT_EQ(ColumnIds(list), (std::vector<int>{5, 4, 2}));
  EXPECT_FALSE(list.SwapColumns(0, 3));
}

TEST(ColonnaList, UpdateColumnKeepsVisibleWhenAsked) {
  for (bool keepVisible : {false, true}) {
    SCOPED_TRACE(keepVisible);
    ColonnaList list = MakeList({1, 2});
    // The stored column is hidden and the replacement visible, so the flag left after the update
    // tells which of the two won. Everything else comes from the replacement in both cases.
    list.SetColumnVisible(2, false);
    Colonna replacement = MakeColumn(2, u"replaced", 77, TipoDato::kAmount);
    EXPECT_TRUE(list.UpdateColumn(replacement, keepVisible));
    const Colonna* column = list.FindColumn(2);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(Utf8(column->GetName()), "Replaced");
    EXPECT_EQ(column->GetWidth(), 77);
    EXPECT_EQ(column->IsVisible(), !keepVisible);
    // UpdateColumn does not add a column that is missing. It returns false and the count stays at
    // 2.
    EXPECT_FALSE(list.UpdateColumn(MakeColumn(3, u"missing"), keepVisible));
    EXPECT_EQ(list.GetColumnCount(), 2);
  }
}

TEST(ColonnaList, ChangeColumnId) {
  // False means only that the new id is already in use, so a true result does not prove that a
  // column was changed. A changed column keeps its place: 4096 stands where 1 stood.
  ColonnaList list = MakeList({1, 2});
  EXPECT_FALSE(list.ChangeColumnId(1, 2));  // the new id is taken
  EXPECT_TRUE(list.ChangeColumnId(1, 4096));
  EXPECT_TRUE(list.ChangeColumnId(77, 78));  // no such column: nothing to change
  EXPECT_EQ(ColumnIds(list), (std::vector<int>{4096, 2}));
}

TEST(ColonnaList, MergeColumnDefinition) {
  ColonnaList list;
  // The stored column has its own header, width and hidden state, all unlike the edited one. A
  // merge takes name, XML name and data type from the edited column and leaves those user-visible
  // settings alone, so the width stays 150 and not 40.
  Colonna existing = MakeColumn(10, u"old name", 150);
  existing.SetHeader1(CStringW(u"Shown header"));
  existing.SetVisible(false);
  list.AddColumn(existing);

  Colonna edited = MakeColumn(10, u"new name", 40, TipoDato::kAmount);
  edited.SetId(CStringW(u"NewXml"));
  Colonna added = MakeColumn(11, u"added", 60);
  list.MergeColumnDefinition(edited);
  list.MergeColumnDefinition(added);

  const Colonna* merged = list.FindColumn(10);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(Utf8(merged->GetName()), "NewName");
  EXPECT_EQ(Utf8(merged->GetId()), "NewXml");
  EXPECT_EQ(merged->GetType(), TipoDato::kAmount);
  EXPECT_EQ(Utf8(merged->GetHeader1()), "Shown header");
  EXPECT_EQ(merged->GetWidth(), 150);
  EXPECT_FALSE(merged->IsVisible());

  const Colonna* appended = list.FindColumn(11);
  ASSERT_NE(appended, nullptr);
  // A column the view did not have yet is appended hidden, although it was visible when passed in.
  // A new definition therefore does not appear in existing views until someone shows it. Its other
  // values, such as the width of 60, are kept.
  EXPECT_FALSE(appended->IsVisible());
  EXPECT_EQ(appended->GetWidth(), 60);
  EXPECT_EQ(ColumnIds(list), (std::vector<int>{10, 11}));
}

TEST(ColonnaList, SetColumnPresentation) {
  ColonnaList list = MakeList({4200});
  // The list has a column with the same id, 4200, so only the presentation is copied onto it. The
  // argument true takes the hidden state along as well.
  list.SetColumnPresentation(PresentedColumn(), true);
  const Colonna* column = list.FindColumn(4200);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(Utf8(column->GetHeader1()), "H1");
  EXPECT_FALSE(column->IsVisible());
  EXPECT_EQ(Utf8(column->GetName()), "Column");  // identity stays

  // No column has the id 4201, so the whole column is appended, with name and type included. It
  // stays hidden although false is passed, since that argument matters only when copying onto an
  // existing column.
  Colonna missing = PresentedColumn();
  missing.SetColumnId(4201);
  list.SetColumnPresentation(missing, false);
  EXPECT_EQ(ColumnIds(list), (std::vector<int>{4200, 4201}));
  EXPECT_EQ(*list.FindColumn(4201), missing);
}

TEST(ColonnaList, VisibilityAttributesAndHeaders) {
  ColonnaList list = MakeList({1, 2, 3});
  EXPECT_TRUE(list.SetColumnVisible(2, false));
  // Setters by id return false for a column that is not in the view, and they do not create it.
  EXPECT_FALSE(list.SetColumnVisible(9, false));
  EXPECT_FALSE(list.FindColumn(2)->IsVisible());
  EXPECT_TRUE(list.SetColumnAttribute(3, Colonna::kAttrExcludeFromPrint, CStringW(u"1")));
  EXPECT_FALSE(list.SetColumnAttribute(9, Colonna::kAttrHeader1, CStringW(u"x")));
  EXPECT_TRUE(list.FindColumn(3)->IsExcludeFromPrint());
  list.HideAllColumns();
  for (const Colonna& column : list.GetColumns()) EXPECT_FALSE(column.IsVisible());

  // Columns are matched by id. Headers, format and width are taken over, while the description
  // stays. Id 8 exists only in the other view and is not added, so the count remains 3.
  ColonnaList other;
  Colonna source = MakeColumn(2, u"other", 333);
  source.SetHeader1(CStringW(u"T1"));
  source.SetHeader2(CStringW(u"T2"));
  source.SetFormat(CStringW(u"#.0"));
  source.SetDescription(CStringW(u"not taken"));
  other.AddColumn(source);
  other.AddColumn(MakeColumn(8, u"only there"));
  list.TakeHeadersFrom(other);
  const Colonna* column = list.FindColumn(2);
  EXPECT_EQ(Utf8(column->GetHeader1()), "T1");
  EXPECT_EQ(Utf8(column->GetHeader2()), "T2");
  EXPECT_EQ(Utf8(column->GetFormat()), "#.0");
  EXPECT_EQ(column->GetWidth(), 333);
  EXPECT_EQ(Utf8(column->GetDescription()), "column");
  EXPECT_EQ(list.GetColumnCount(), 3);
}

TEST(ColonnaList, AppendColumnsFromSkipsPresentIds) {
  ColonnaList list = MakeList({1, 2});
  // Id 2 is in both lists. The column already present stays and the others follow in their order.
  list.AppendColumnsFrom(MakeList({2, 3, 4}));
  EXPECT_EQ(ColumnIds(list), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ColonnaList, PrintedColumnsAndWidths) {
  ColonnaList list;
  list.AddColumn(MakeColumn(1, u"a", 100));
  list.AddColumn(MakeColumn(2, u"b", 200));
  list.AddColumn(MakeColumn(3, u"c", 33));
  list.AddColumn(MakeColumn(4, u"hidden", 50));
  list.AddColumn(MakeColumn(5, u"not printed", 70));
  list.SetColumnVisible(4, false);
  list.SetColumnAttribute(5, Colonna::kAttrExcludeFromPrint, CStringW(u"1"));

  // The copy is made before the list is reduced, so both filters start from the same five columns.
  // Removing the hidden ones drops only 4. Column 5 is visible though not printed, and it goes
  // only with the second filter, which removes both.
  ColonnaList shown(list);
  shown.RemoveHiddenColumns();
  EXPECT_EQ(ColumnIds(shown), (std::vector<int>{1, 2, 3, 5}));

  list.RemoveNotPrintedColumns();
  EXPECT_EQ(ColumnIds(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.TotalWidth(), 333);
  // The percentages are shares of the total width, so the columns that are not printed have to be
  // removed first. Because each share is cut to a whole number, the sum can fall short of 100:
  // here 30 + 60 + 9 = 99.
  list.ComputePercentWidths();
  // 100 x 100 / 333, 200 x 100 / 333, 33 x 100 / 333 in whole numbers.
  EXPECT_EQ(list.FindColumn(1)->GetPercent(), 30.0);
  EXPECT_EQ(list.FindColumn(2)->GetPercent(), 60.0);
  EXPECT_EQ(list.FindColumn(3)->GetPercent(), 9.0);
  // The pixel width is the stored width times the factor, with the fraction cut off: 33 x 1.5 =
  // 49.5 gives 49.
  list.ScaleWidths(1.5);
  EXPECT_EQ(list.FindColumn(1)->GetWidthPx(), 150);
  EXPECT_EQ(list.FindColumn(3)->GetWidthPx(), 49);  // 49.5 cut

  ColonnaList zero;
  zero.AddColumn(MakeColumn(1, u"a", 0));
  zero.AddColumn(MakeColumn(2, u"b", 0));
  // With a total width of 0 there is nothing to divide by. The old 50 shows that the percentage is
  // then set to 0 and not left as it was.
  zero.FindColumn(1)->SetPercent(50);
  zero.ComputePercentWidths();
  EXPECT_EQ(zero.FindColumn(1)->GetPercent(), 0.0);
}

TEST(ColonnaList, NextFreeUserColumnId) {
  // 4095 lies just below the user range, so the first free id is still 4096. Ids below the range
  // do not affect the result.
  ColonnaList list = MakeList({1, 4095});
  EXPECT_EQ(list.NextFreeUserColumnId(), 4096);
  list.AddColumn(MakeColumn(4096, u"u1"));
  list.AddColumn(MakeColumn(4097, u"u2"));
  list.AddColumn(MakeColumn(4099, u"u4"));
  // The lowest gap is returned, not the highest id plus one: 4096, 4097 and 4099 are taken, so the
  // answer is 4098 and not 4100.
  EXPECT_EQ(list.NextFreeUserColumnId(), 4098);
}

TEST(ColonnaList, AllUserColumnIdsUsed) {
  ColonnaList list;
  // Fills the whole user range. From 4096 to 8191 inclusive there are 8191 - 4096 + 1 = 4096 ids.
  for (int id = 4096; id <= 8191; ++id) ASSERT_TRUE(list.AddColumn(MakeColumn(id, u"u")));
  // 0 says that no id is free. Passing it straight on is harmless to the list, because AddColumn
  // refuses an id of 0, as the next check shows.
  EXPECT_EQ(list.NextFreeUserColumnId(), 0);
  EXPECT_FALSE(list.AddColumn(MakeColumn(list.NextFreeUserColumnId(), u"one more")));
  EXPECT_EQ(list.GetColumnCount(), 4096);
}

TEST(ColonnaList, AddTempColumn) {
  ColonnaList list;
  // Only ids 203 to 206 are accepted. 202 and 207 are the nearest ones outside, and both ends of
  // the range are tried below.
  EXPECT_FALSE(list.AddTempColumn(202, TipoDato(TipoDato::kText)));
  EXPECT_FALSE(list.AddTempColumn(207, TipoDato(TipoDato::kText)));
  EXPECT_TRUE(list.AddTempColumn(203, TipoDato(TipoDato::kAmount)));
  EXPECT_TRUE(list.AddTempColumn(206, TipoDato(TipoDato::kText)));
  EXPECT_EQ(ColumnIds(list), (std::vector<int>{203, 206}));
  const Colonna* column = list.FindColumn(203);
  // The header number counts from the start of the range, so 203 becomes temp1. The name is
  // derived from the same text, which makes it Temp1, and the alignment follows the amount type as
  // for any other column.
  EXPECT_EQ(Utf8(column->GetHeader1()), "temp1");
  EXPECT_EQ(Utf8(column->GetName()), "Temp1");
  EXPECT_EQ(column->GetWidth(), 400);
  EXPECT_EQ(column->GetType(), TipoDato::kAmount);
  EXPECT_EQ(column->GetAlignment(), 1);
}

TEST(ColonnaList, SortedCopy) {
  ColonnaList list;
  // The rows are out of order for each sort that is tried. They also mix upper and lower case, and
  // numbers of different length inside the headers, so that a plain character comparison would
  // give other results.
  const struct {
    int id;
    const char16_t* header1;
    const char16_t* xmlName;
  } columns[] = {{4100, u"item10", u"b"}, {20, u"Item2", u"C"}, {3, u"item2", u"a"}, {1000, u"alpha", u"c2"}};
  for (const auto& c : columns) {
    Colonna column = MakeColumn(c.id, u"x");
    column.SetHeader1(CStringW(c.header1));
    column.SetId(CStringW(c.xmlName));
    list.AddColumn(column);
  }
  list.SetName(CStringW(u"Sorted"));
  // Kind 9 sorts by column id. Kind 1 sorts by the first header without regard to case and
  // compares digits as numbers, so item2 comes before item10. Kinds 3 and 4 both give the XML name
  // order a, b, C, c2 here, since all columns share the name made from "x".
  const struct {
    int kind;
    std::vector<int> ids;
  } cases[] = {
      {9, {3, 20, 1000, 4100}},  // by value, not 1000 before 20
      {1, {1000, 20, 3, 4100}},  // Item2 and item2 compare equal and keep their order
      {3, {3, 4100, 20, 1000}},
      {4, {3, 4100, 20, 1000}},
      {5, {4100, 20, 3, 1000}},  // any other kind: unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const ColonnaList sorted = list.SortedCopy(c.kind);
    EXPECT_EQ(ColumnIds(sorted), c.ids);
    // The copy also carries the view's own data, not just its columns.
    EXPECT_EQ(Utf8(sorted.GetName()), "Sorted");
  }
  // Sorting works on the copy. The view itself keeps the order in which its columns were added.
  EXPECT_EQ(ColumnIds(list), (std::vector<int>{4100, 20, 3, 1000}));
}

TEST(ColonnaList, CopyTakesEverything) {
  ColonnaList list = MakeList({1, 2});
  list.SetName(CStringW(u"View"), true);
  // Id, built-in and shown are set to the opposite of, or away from, the values of an empty view.
  // A member that Assign forgot would therefore make the comparison fail, provided that == covers
  // it. The view id and the zoom are checked once more by value.
  list.SetViewId(1004);
  list.SetBuiltIn(true);
  list.SetShown(false);
  list.GetPageSetup().SetZoom(80);
  ColonnaList copy;
  copy.Assign(list);
  EXPECT_EQ(copy, list);
  EXPECT_EQ(copy.GetViewId(), 1004);
  EXPECT_EQ(copy.GetPageSetup().GetZoom(), 80);
}

}  // namespace
