// Row records: codes made of parts, the resets of the records, the common
// reading of a transaction row with its postings, date checks and levels.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "accounting/TipoCampoConParti.h"
#include "accounting/TipoContiBase.h"
#include "accounting/TipoMovBase.h"
#include "accounting/TipoRigaBase.h"
#include "test_row_fixture.h"
#include "../common/TestText.h"

using namespace acctest;
using namespace acc::trans;

namespace {

using testtext::Text;

}  // namespace

// --- Codes made of parts ---

TEST(TipoCampoConParti, CountsFindsAndReadsParts) {
  const TipoCampoConParti split(u':');
  // An empty text has no parts at all, but once there is text every separator opens another part,
  // even an empty one: "A::" counts "A" and two empty parts.
  EXPECT_EQ(split.CountParts(W("")), 0);
  EXPECT_EQ(split.CountParts(W("A")), 1);
  EXPECT_EQ(split.CountParts(W("A::")), 3);

  // The three numbers are the part's index, its start and its end, the end exclusive. In "10:AB:C"
  // the separators lie at 2 and 5, so part 1 runs from 3 to 5.
  EXPECT_EQ(split.FindPart(W("10:AB:C"), 0), (PosizioneParte{0, 0, 2}));
  EXPECT_EQ(split.FindPart(W("10:AB:C"), 1), (PosizioneParte{1, 3, 5}));
  EXPECT_EQ(split.FindPart(W("10:AB:C"), 2), (PosizioneParte{2, 6, 7}));
  // An index past the last part gives none, and so does part 0 of an empty text, in line with its
  // count of zero.
  EXPECT_TRUE(split.FindPart(W("10:AB:C"), 3).IsNone());
  EXPECT_TRUE(split.FindPart(W(""), 0).IsNone());

  // GetPart answers an empty text both for an empty part (1) and for a missing one (5). A caller
  // that must tell them apart needs FindPart and IsNone.
  EXPECT_EQ(Text(split.GetPart(W("A::B"), 1)), "");
  EXPECT_EQ(Text(split.GetPart(W("A::B"), 2)), "B");
  EXPECT_EQ(Text(split.GetPart(W("A::B"), 5)), "");
  PosizioneParte where;
  EXPECT_EQ(Text(split.GetPart(W("1000:X"), 0, &where)), "1000");
  EXPECT_EQ(where, (PosizioneParte{0, 0, 4}));

  // The part at a position: a position on a separator belongs to the part it ends.
  EXPECT_EQ(split.FindPartAt(W("10:AB:C"), 0), (PosizioneParte{0, 0, 2}));
  // Position 2 is the first colon and still belongs to "10"; position 3 is where "AB" begins.
  EXPECT_EQ(split.FindPartAt(W("10:AB:C"), 2), (PosizioneParte{0, 0, 2}));
  EXPECT_EQ(split.FindPartAt(W("10:AB:C"), 3), (PosizioneParte{1, 3, 5}));
  // Position 7 is the end of the text, one past "C", and still finds the last part, as a cursor
  // behind the last character would. Position 8 lies outside and finds none.
  EXPECT_EQ(split.FindPartAt(W("10:AB:C"), 7), (PosizioneParte{2, 6, 7}));
  EXPECT_TRUE(split.FindPartAt(W("10:AB:C"), 8).IsNone());
  EXPECT_EQ(Text(split.GetPartAt(W("10:AB:C"), 4)), "AB");

  // A segment code carries as many colons as the part's index, so the level stays readable without
  // the rest of the code: part 2 gives "::B", part 1 gives ":A".
  EXPECT_EQ(Text(split.GetSegmentCode(W("1000:A:B"), 2)), "::B");
  EXPECT_EQ(Text(split.GetSegmentCode(W("1000:A:B"), 1)), ":A");
  EXPECT_EQ(Text(SegmentCodeFromPart(W("04"), 3)), ":::04");

  // Into a text of the caller's, its own buffer reused; the text itself may
  // be the source.
  CStringW part(W("old text"));
  for (const auto& [code, n, expected] : {std::tuple{"10:AB:C", 1, "AB"}, {"10:AB:C", 0, "10"},
                                         {"A::B", 1, ""}, {"A", 4, ""}, {"", 0, ""}}) {
    // The output still holds the previous result here ("old text" at first, later "10" before the
    // empty part of "A::B"), so the empty expectations prove that an empty or missing part clears
    // it.
    split.GetPart(W(code), n, part);
    EXPECT_EQ(Text(part), expected) << code << " part " << n;
  }
  part = W("X:Y");
  split.GetPart(part, 1, part);
  EXPECT_EQ(Text(part), "Y");
  // The text itself as source and output: the whole text, a first part, a
  // later part, none.
  for (const auto& [code, n, expected] : {std::tuple{"1000", 0, "1000"}, {"1000:X", 0, "1000"},
                                         {":X", 0, ""}, {"X:", 1, ""}, {"1000:X", 1, "X"},
                                         {"1000", 1, ""}, {"", 0, ""}}) {
    // Source and output are the same object, so the part must be located before the output is
    // changed. Emptying the output first would lose "1000" in the very first case.
    part = W(code);
    split.GetPart(part, n, part);
    EXPECT_EQ(Text(part), expected) << code << " part " << n << " in place";
  }

  // The minus as separator.
  const TipoCampoConParti minus(u'-');
  // With the minus as separator a colon is an ordinary character, so "A:B" stays one part. The
  // segment code is written with a colon all the same, because that is how the chart's segments
  // are spelled.
  EXPECT_EQ(Text(minus.GetPart(W("1000-A:B"), 1)), "A:B");
  EXPECT_EQ(Text(minus.GetSegmentCode(W("1000-A"), 1)), ":A");
}

TEST(TipoCampoConParti, SetsAndReplacesParts) {
  const TipoCampoConParti split(u':');
  struct Case {
    const char* text;
    int n;
    const char* part;
    const char* result;
    PosizioneParte where;
  };
  // The position describes the part as placed, before trailing separators are trimmed. Emptying
  // part 2 of "A:B:C" gives {2, 4, 4} although the result "A:B" is just three long. Setting part 2
  // of "A" first adds the two missing separators, so "X" lands at 3.
  const Case cases[] = {
      {"A", 2, "X", "A::X", {2, 3, 4}},
      {"A:B:", 1, "", "A", {1, 2, 2}},
      {"", 0, "X", "X", {0, 0, 1}},
      {"", 2, "X", "::X", {2, 2, 3}},
      {"A:B:C", 1, "YY", "A:YY:C", {1, 2, 4}},
      {"A:B:C", 2, "", "A:B", {2, 4, 4}},
      {"A:B", 0, "1000", "1000:B", {0, 0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CStringW text = W(c.text);
    PosizioneParte where;
    split.SetPart(text, c.n, W(c.part), &where);
    EXPECT_EQ(Text(text), c.result);
    EXPECT_EQ(where, c.where);
  }

  CStringW text = W("A:B:C");
  // Position 3 is the second colon, which belongs to the part it ends, so "B" is replaced and not
  // "C".
  EXPECT_TRUE(split.ReplacePartAt(text, 3, W("Q")));
  EXPECT_EQ(Text(text), "A:Q:C");
  // Position 5 is the end of the text and selects the last part. Emptying it also removes the
  // separator before it.
  EXPECT_TRUE(split.ReplacePartAt(text, 5, W("")));
  EXPECT_EQ(Text(text), "A:Q");
  // A position outside the text answers false and must leave the text as it was.
  EXPECT_FALSE(split.ReplacePartAt(text, 9, W("Z")));
  EXPECT_EQ(Text(text), "A:Q");

  text = W("A:::");
  split.TrimTrailingSeparators(text);
  EXPECT_EQ(Text(text), "A");
  // A text of separators alone trims down to nothing, so the loop has to stop at the start of the
  // text.
  text = W(":::");
  split.TrimTrailingSeparators(text);
  EXPECT_EQ(Text(text), "");
}

// --- Resets ---

TEST(RowRecords, ResetsEmptyTheRecords) {
  TipoRigaCodIva code;
  // Values that differ from a new record's are set first, so that a field the reset forgot would
  // show up below.
  code.messageLevel = 2;
  code.vatCode = W("V");
  code.accountTable = 100;
  code.accountRow = 4;
  code.groupRow = 3;
  code.grIsOwnGroup = true;
  code.accountNotInBaseCurrency = true;
  EXPECT_TRUE(code.Read(7, Riga()));  // the virtual reset, then the row index
  EXPECT_EQ(code.messageLevel, 0);
  EXPECT_EQ(code.rowIndex, 7);
  EXPECT_TRUE(code.vatCode.IsEmpty());
  EXPECT_EQ(code.accountTable, 0);
  // Rows reset to -1 and not to 0, because 0 is a valid row index: a lookup that finds the first
  // row of a table answers 0.
  EXPECT_EQ(code.accountRow, -1);
  EXPECT_EQ(code.groupRow, -1);
  EXPECT_FALSE(code.HasError());

  TipoContiBase account;
  account.spareText = W("kept");
  account.spareText2 = W("gone");
  account.code = W("1000");
  account.messageLevel = 2;
  account.groupRow = 5;
  account.isSegment = true;
  account.minusInCode = true;
  account.Reset(3);
  // Reset keeps spareText on purpose of its contract but empties spareText2, so a value in
  // spareText carries over to the next row unless the caller replaces it.
  EXPECT_EQ(Text(account.spareText), "kept");
  EXPECT_TRUE(account.spareText2.IsEmpty());
  EXPECT_TRUE(account.code.IsEmpty());
  EXPECT_EQ(account.rowIndex, 3);
  EXPECT_EQ(account.groupRow, -1);
  EXPECT_FALSE(account.isSegment);
  EXPECT_FALSE(account.HasError());

  TipoMovBase mov;
  mov.ignored = true;
  mov.vatAccountRow = 2;
  // The cost centres are an array counted from 0, so cc[1] is the second one. Its nested fields
  // must be reset as well, or a row without CC2 would post to the account of the row before.
  mov.cc[1].row = 4;
  mov.cc[1].posts = true;
  mov.missingVatAccountSegments.push_back(W(":A"));
  mov.Reset(9);
  EXPECT_EQ(mov.rowIndex, 9);
  EXPECT_FALSE(mov.ignored);
  EXPECT_EQ(mov.vatAccountRow, -1);
  EXPECT_EQ(mov.cc[1].row, -1);
  EXPECT_FALSE(mov.cc[1].posts);
  EXPECT_TRUE(mov.missingVatAccountSegments.empty());
}

// A reset record is a new one (every text empty, every flag and row as
// new) that takes the next row's texts; a text it shared with another
// holder stays with that holder.
TEST(RowRecords, ResetGivesANewRecordAndLeavesSharedTextsAlone) {
  TipoMovBase mov;
  mov.date = W("20240105");
  mov.vatAccount = W("2200:A");
  mov.cc[2].code = W(";Z");
  mov.cc[2].amount = W("12.50");
  mov.vatCodeNotFound = true;
  mov.cc[2].notFound = true;
  mov.messageLevel = 2;
  const CStringW shared = mov.vatPosted = W("5.00");  // a block another text holds too
  mov.Reset(4);
  // A record that was built but not reset serves as the measure of what "new" means.
  const TipoMovBase fresh;
  EXPECT_EQ(mov.rowIndex, 4);
  for (const auto& [text, empty] :
       {std::pair{&mov.date, &fresh.date}, {&mov.vatAccount, &fresh.vatAccount},
        {&mov.cc[2].code, &fresh.cc[2].code}, {&mov.cc[2].amount, &fresh.cc[2].amount},
        {&mov.vatPosted, &fresh.vatPosted}}) {
    EXPECT_TRUE(text->IsEmpty());
    EXPECT_EQ(text->IsEmpty(), empty->IsEmpty());
  }
  EXPECT_FALSE(mov.vatCodeNotFound);
  EXPECT_FALSE(mov.cc[2].notFound);
  EXPECT_EQ(mov.messageLevel, 0);
  EXPECT_EQ(Text(shared), "5.00");
  // The next row's texts, written as a row read writes them.
  mov.date.Append(W("20241231"));
  // Append shows that the texts are really empty: a leftover "12.50" would give "12.507.25".
  mov.cc[2].amount.Append(W("7.25"));
  mov.vatPosted.Append(W("1.00"));
  EXPECT_EQ(Text(mov.date), "20241231");
  EXPECT_EQ(Text(mov.cc[2].amount), "7.25");
  EXPECT_EQ(Text(mov.vatPosted), "1.00");
  // Checked again after the append, since writing into a block that is still shared would change
  // this holder's text too.
  EXPECT_EQ(Text(shared), "5.00");
}

// --- Reading a transaction row ---

class TransactionRecordTest : public AccountingFileTest {
 protected:
  void SetUp() override {
    // Make must come first, as the Add helpers use the tables of kind, which is null until then.
    // The order of the accounts matters too: the tests expect "2200" in row 1 and ".X" in row 2.
    // No ";Z" is added, so that a CC3 code can be missing.
    Make();
    AddAccount("1000", "Cash");
    AddAccount("2200", "VAT");
    AddAccount(".X", "Cost centre X");
    AddAccount(",Y", "Cost centre Y");
    AddAccount(":A", "Segment A");
    AddVatCode("V10", "10", "", "", "2200");
  }

  // Reads the row in the kinds' order; the hook runs before the completion.
  TipoMovBase Read(const Riga& row, void (*kindChecks)(TipoMovBase&) = nullptr) {
    // The steps build on each other: ReadCommon fills the record, the hook stands for the checks
    // of a kind and may set flags, CompletePostings turns these into posts and a message level,
    // and the date check may still ignore the row. The hook is a plain function pointer, so a
    // lambda passed here cannot capture anything.
    TipoMovBase mov;
    mov.Reset(0);
    EXPECT_TRUE(mov.ReadCommon(row, *kind));
    if (kindChecks) kindChecks(mov);
    EXPECT_TRUE(mov.CompletePostings(row, kind->GetBaseData().ConIva));
    EXPECT_TRUE(mov.CheckDatesAndState(row, *kind));
    return mov;
  }
};

TEST_F(TransactionRecordTest, CostCentresTakeTheirPrefixAndRememberTheMinus) {
  // The row holds codes without a prefix; the column decides it: "." for CC1, "," for CC2 and ";"
  // for CC3. A leading minus is taken off before the lookup and kept as a flag, so "-X" finds the
  // account ".X".
  TipoMovBase mov = Read(MakeRow({{kDate, "20240105"}, {kCc1, "-X"}, {kCc2, "Y"}, {kCc3, "Z"}}));
  EXPECT_EQ(Text(mov.cc[0].code), ".X");
  EXPECT_TRUE(mov.cc[0].minus);
  EXPECT_EQ(mov.cc[0].table, 100);
  EXPECT_EQ(mov.cc[0].row, 2);
  EXPECT_TRUE(mov.cc[0].posts);
  EXPECT_EQ(Text(mov.cc[1].code), ",Y");
  EXPECT_FALSE(mov.cc[1].minus);
  EXPECT_TRUE(mov.cc[1].posts);
  EXPECT_EQ(Text(mov.cc[2].code), ";Z");
  EXPECT_TRUE(mov.cc[2].notFound);
  EXPECT_TRUE(mov.cc[2].error);
  EXPECT_FALSE(mov.cc[2].posts);
  EXPECT_TRUE(mov.hasContent);
  EXPECT_FALSE(mov.ccMinusNotUsed);  // the minus reverses the amount by default
  EXPECT_EQ(mov.messageLevel, 2);    // CC3 not found

  // With the sign of the amount as the cost centre's sign the minus is a warning.
  kind->GetBaseData().segnoCCisSegnoImporto = true;
  // The same "-X" raised no warning above; the base data setting alone makes the difference.
  mov = Read(MakeRow({{kDate, "20240105"}, {kCc1, "-X"}}));
  EXPECT_TRUE(mov.ccMinusNotUsed);
  EXPECT_EQ(mov.messageLevel, 1);
  mov = Read(MakeRow({{kDate, "20240105"}, {kCc1, "X"}}));
  EXPECT_FALSE(mov.ccMinusNotUsed);
  EXPECT_EQ(mov.messageLevel, 0);
}

TEST_F(TransactionRecordTest, CostCentreFlagsOfTheKindMakeAnError) {
  // The account exists and would post, so the error comes from the flag alone. It stops this one
  // posting and gives level 2, but the row as a whole is not ignored.
  TipoMovBase mov = Read(MakeRow({{kDate, "20240105"}, {kCc1, "X"}}),
                         [](TipoMovBase& m) { m.cc[0].notInCurrency = true; });
  EXPECT_TRUE(mov.cc[0].error);
  EXPECT_FALSE(mov.cc[0].posts);
  EXPECT_EQ(mov.messageLevel, 2);
  EXPECT_FALSE(mov.ignored);
}

TEST_F(TransactionRecordTest, LockDateAndMissingDates) {
  DatiBaseConta& data = kind->GetBaseData();
  // Dates are not required here, so an undated row can be ignored just because a lock date is set.
  data.DataRegistrazioneObbligatoria = false;
  data.BloccoRegistrazioni_ActualDate = W("20240331");
  struct Case {
    const char* name;
    Riga row;
    bool lockedOut, noDate;
  };
  // The lock date is inclusive: an unlocked row dated 20240331 is ignored and one of 20240401 is
  // not. A lock number lets a row on that date count. Without a date the content decides: a cost
  // centre is content, a description alone is not.
  const Case cases[] = {
      {"on the lock date", MakeRow({{kDate, "20240331"}, {kDescription, "x"}}), true, false},
      {"on the lock date, locked", MakeRow({{kDate, "20240331"}, {kLockNumber, "4"}}), false, false},
      {"the day after", MakeRow({{kDate, "20240401"}}), false, false},
      {"no date, with content", MakeRow({{kCc1, "X"}}), false, true},
      {"no date, no content", MakeRow({{kDescription, "note"}}), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TipoMovBase mov = Read(c.row);
    EXPECT_EQ(mov.ignoredLocked, c.lockedOut);
    EXPECT_EQ(mov.ignoredNoDate, c.noDate);
    EXPECT_EQ(mov.ignored, c.lockedOut || c.noDate);
    EXPECT_EQ(mov.messageLevel, (c.lockedOut || c.noDate) ? 2 : 0);
  }

  // Without a lock date and without required dates an undated row counts.
  data.BloccoRegistrazioni_ActualDate.Empty();
  EXPECT_FALSE(Read(MakeRow({{kCc1, "X"}})).ignored);
  // Required dates ignore it.
  data.DataRegistrazioneObbligatoria = true;
  EXPECT_TRUE(Read(MakeRow({{kCc1, "X"}})).ignored);
}

TEST_F(TransactionRecordTest, DatesOutsideTheAccountingPeriodAreWarnings) {
  DatiBaseConta& data = kind->GetBaseData();
  // The closing date belongs to the period: 20241231 gives no warning, 20250101 does.
  data.DataInizio = W("20240101");
  data.DataFine = W("20241231");
  TipoMovBase mov = Read(MakeRow({{kDate, "20231231"}}));
  EXPECT_TRUE(mov.dateBeforeOpening);
  EXPECT_FALSE(mov.dateAfterClosing);
  EXPECT_EQ(mov.messageLevel, 1);
  mov = Read(MakeRow({{kDate, "20250101"}}));
  EXPECT_TRUE(mov.dateAfterClosing);
  EXPECT_EQ(mov.messageLevel, 1);
  mov = Read(MakeRow({{kDate, "20241231"}}));
  EXPECT_FALSE(mov.dateBeforeOpening || mov.dateAfterClosing);
  EXPECT_EQ(mov.messageLevel, 0);
}

// The fields a correct VAT split of code V10 leaves in the row.
Riga SplitRow(const char* code) {
  // The amounts fit together, 100.00 plus 10 percent is 110.00, and the account is that of V10. A
  // test can therefore change one field and know that any message comes from it.
  return MakeRow({{kDate, "20240105"},
                  {kVatCode, code},
                  {kVatRate, "10"},
                  {kVatAccount, "2200"},
                  {kVatPosted, "10.00"},
                  {kVatAmountWithVat, "110.00"},
                  {kVatAmountLessPosted, "100.00"}});
}

TEST_F(TransactionRecordTest, VatCodeIsLookedUpWithoutBracketsAndMinus) {
  for (const char* code : {"V10", "[V10]", "-V10", "[-V10]"}) {
    SCOPED_TRACE(code);
    const TipoMovBase mov = Read(SplitRow(code));
    EXPECT_EQ(Text(mov.vatCode), "V10");
    // 0 is the first row of the VAT codes, a hit; a code that is not found gives -1, as for V99
    // below.
    EXPECT_EQ(mov.vatCodeRow, 0);
    EXPECT_FALSE(mov.vatCodeNotFound);
    EXPECT_FALSE(mov.vatParametersDiffer);
    EXPECT_EQ(Text(mov.vatAccountCode), "2200");
    EXPECT_EQ(mov.vatAccountTable, 100);
    EXPECT_EQ(mov.vatAccountRow, 1);
    EXPECT_TRUE(mov.postsVat);
    EXPECT_EQ(mov.messageLevel, 0);
  }
  const TipoMovBase mov = Read(SplitRow("V99"));
  EXPECT_TRUE(mov.vatCodeNotFound);
  EXPECT_EQ(mov.vatCodeRow, -1);
  EXPECT_EQ(mov.messageLevel, 2);
}

TEST_F(TransactionRecordTest, StoredSplitFieldsAreComparedWithTheCode) {
  struct Case {
    const char* name;
    int column;
    const char* value;
    bool differ;
  };
  // V10 has rate 10, account 2200 and empty type, due mark, gross mark and rounding unit, so any
  // value in those empty fields differs. The sign of the rate and brackets around the account are
  // left out of the comparison. The "other account" 1000 is in the chart, so that case is a
  // difference and not a missing account.
  const Case cases[] = {
      {"negative rate of a reversed sign", kVatRate, "-10", false},
      {"other rate", kVatRate, "8", true},
      {"due mark", kVatIsDue, "1", true},
      {"amount type", kVatAmountType, "1", true},
      {"other account", kVatAccount, "1000", true},
      {"account in brackets", kVatAccount, "[2200]", false},
      {"rate on gross", kVatRateOnGross, "1", true},
      {"rounding unit", kVatRoundMin, "0.05", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Riga row = SplitRow("V10");
    row.SetField(c.column, W(c.value));
    const TipoMovBase mov = Read(row);
    EXPECT_EQ(mov.vatParametersDiffer, c.differ);
    if (c.differ) {
      EXPECT_EQ(mov.messageLevel, 2);
    }
  }
  // An empty account or rounding unit of the code stands for the base data's.
  kind->GetBaseData().ContoIva = W("2200");
  kind->GetBaseData().RoundingIva = W("0.05");
  // V0 has neither account nor rounding unit, so the row's 2200 and 0.05 are compared with the
  // base data. The same 0.05 differed for V10 above, when the base data had no unit.
  AddVatCode("V0", "10");
  Riga row = SplitRow("V0");
  row.SetField(kVatRoundMin, W("0.05"));
  EXPECT_FALSE(Read(row).vatParametersDiffer);
}

TEST_F(TransactionRecordTest, CardPercentageAndAmountErrorMarks) {
  AddVatCode("N10", "10", "1", "", "2200");
  Riga row = SplitRow("N10");
  // The row's type must match that of N10; otherwise the differing parameters would raise level 2
  // and hide the warning of level 1 expected here.
  row.SetField(kVatAmountType, W("1"));
  row.SetField(kVatPercentCC, W("3"));
  TipoMovBase mov = Read(row);
  EXPECT_TRUE(mov.cardPercentageNotUsable);
  EXPECT_TRUE(mov.cardPercentagePresent);
  EXPECT_EQ(mov.messageLevel, 1);

  row = SplitRow("V10");
  row.SetField(kVatPercentCC, W("3"));
  mov = Read(row);
  EXPECT_FALSE(mov.cardPercentageNotUsable);
  EXPECT_TRUE(mov.cardPercentagePresent);

  row = SplitRow("V10");
  // The amounts of this row are correct, so the error is taken from the mark stored in the row and
  // not worked out again from the amounts.
  row.SetField(kVatAmountError, W("1"));
  mov = Read(row);
  EXPECT_TRUE(mov.vatGreaterThanAmount);
  EXPECT_EQ(mov.messageLevel, 2);
}

TEST_F(TransactionRecordTest, VatAccountChecksAndSegments) {
  // Posted VAT without an account.
  Riga row = MakeRow({{kDate, "20240105"}, {kVatPosted, "-5.00"}});
  TipoMovBase mov = Read(row);
  EXPECT_TRUE(mov.vatAccountNotFound);
  // The record holds the posted VAT without its sign: "-5.00" is read as "5.00".
  EXPECT_EQ(Text(mov.vatPosted), "5.00");
  EXPECT_FALSE(mov.postsVat);
  EXPECT_EQ(mov.messageLevel, 2);

  // A segment of the account that the chart lacks.
  row = MakeRow({{kDate, "20240105"}, {kVatAccount, "2200:A:B"}, {kVatPosted, "1.00"}});
  mov = Read(row);
  EXPECT_FALSE(mov.vatAccountNotFound);
  EXPECT_TRUE(mov.vatAccountSegmentMissing);
  ASSERT_EQ(mov.missingVatAccountSegments.size(), 1u);
  EXPECT_EQ(Text(mov.missingVatAccountSegments[0]), "::B");

  // The kind's currency check stops the posting.
  mov = Read(SplitRow("V10"), [](TipoMovBase& m) { m.vatAccountNotBaseCurrency = true; });
  EXPECT_TRUE(mov.vatPostingImpossible);
  EXPECT_FALSE(mov.postsVat);
  EXPECT_EQ(mov.messageLevel, 2);
}

TEST_F(TransactionRecordTest, PostingGettersReverseTheSign) {
  // The stored amount stays 10.00 in the record; the sign mark is applied when the getter hands it
  // out, giving -10.00.
  Riga row = SplitRow("V10");
  row.SetField(kVatSignReversed, W("1"));
  TipoMovBase mov = Read(row);
  EXPECT_TRUE(mov.vatSignReversed);
  EXPECT_TRUE(mov.vatSignReversed2);
  // Stale texts show that the getter writes both outputs, also the currency amount, which this row
  // does not have.
  CStringW amount = W("stale");
  CStringW currency = W("stale");
  EXPECT_TRUE(mov.GetVatAccountAmounts(amount, currency));
  EXPECT_EQ(Text(amount), "-10.00");
  EXPECT_EQ(Text(currency), "");

  // The kinds put the amounts of the cost centres.
  row = MakeRow({{kDate, "20240105"}, {kCc1, "-X"}, {kCc2, "Y"}});
  mov = Read(row);
  // CompletePostings has already run, so posts is set and the getters just combine it with the
  // amounts put here. The minus of "-X" reverses both: 40.00 gives -40.00 and 36.00 gives -36.00.
  mov.cc[0].amount = W("40.00");
  mov.cc[0].amountCurrency = W("36.00");
  EXPECT_TRUE(mov.GetCc1Amounts(amount, currency));
  EXPECT_EQ(Text(amount), "-40.00");
  EXPECT_EQ(Text(currency), "-36.00");
  EXPECT_FALSE(mov.GetCc2Amounts(amount, currency));  // posts, but nothing to post
  // The output held -40.00 from the call before. A getter that answers false must empty it, or a
  // caller could post the old amount again.
  EXPECT_TRUE(amount.IsEmpty());
  mov.cc[2].amount = W("1.00");
  EXPECT_FALSE(mov.GetCc3Amounts(amount, currency));  // no CC3: not posting
  // An ignored row posts nothing.
  mov.ignored = true;
  EXPECT_FALSE(mov.GetCc1Amounts(amount, currency));
  EXPECT_TRUE(amount.IsEmpty());
}

TEST_F(TransactionRecordTest, SummaryRowsOfAnAccountCardAreReadNoFurther) {
  // V99 is not in the VAT table, so reading on to the VAT columns would set vatCodeNotFound. That
  // makes the early stop visible.
  Riga row = SplitRow("V99");
  row.SetField(acc::syscol::kSysCod, W("S"));
  row.attribute3 = 2;
  TipoMovBase mov;
  mov.Reset(4);
  // ReadCommon is called directly, without the later steps of Read, so the checks see what this
  // step alone leaves: date and system code are read, the VAT code is not.
  EXPECT_TRUE(mov.ReadCommon(row, *kind));
  EXPECT_EQ(Text(mov.date), "20240105");
  EXPECT_EQ(Text(mov.sysCod), "S");
  EXPECT_TRUE(mov.vatCode.IsEmpty());
  EXPECT_FALSE(mov.vatCodeNotFound);
}

TEST_F(TransactionRecordTest, KindWarningsGiveLevelOneAndErrorsStay) {
  TipoMovBase mov = Read(MakeRow({{kDate, "20240105"}}),
                         [](TipoMovBase& m) { m.recoverableVatMisplaced = true; });
  EXPECT_EQ(mov.messageLevel, 1);
  mov = Read(MakeRow({{kDate, "20240105"}}), [](TipoMovBase& m) {
    // The hook sets an error level and a warning flag together: completing the postings may raise
    // the level but must not lower 2 to 1.
    m.messageLevel = 2;
    m.vatAccountUsedTwice = true;
  });
  EXPECT_EQ(mov.messageLevel, 2);
}

TEST_F(TransactionRecordTest, FileWithoutVatReadsNoVatColumns) {
  // This replaces the file made in SetUp, together with its accounts and VAT codes, and points
  // kind at the new one. References taken from the old file would be dangling.
  Make(TipoCartella(130, 100, 100));
  AddAccount(".X");
  // The row names an unknown VAT code and an account that the new chart lacks. Level 0 shows that
  // neither was looked up.
  const TipoMovBase mov = Read(SplitRow("V99"));
  EXPECT_TRUE(mov.vatCode.IsEmpty());
  EXPECT_FALSE(mov.vatCodeNotFound);
  EXPECT_FALSE(mov.postsVat);
  EXPECT_EQ(mov.messageLevel, 0);
}

TEST_F(TransactionRecordTest, CodeSegmentsWithTheMinusAsSeparator) {
  kind->GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = true;
  std::vector<CStringW> missing;
  EXPECT_EQ(kind->MakeSegmentSplitter().GetSeparator(), u'-');
  // True means that segments are missing, so false is the good answer. "A" is found as ":A"
  // although the code is written with a minus.
  EXPECT_FALSE(kind->CheckCodeSegments(W("1000-A"), missing));
  // "1000-A--C" has the parts "1000", "A", an empty one and "C". The empty part is skipped, and
  // "C" at index 3 is reported as ":::C".
  EXPECT_TRUE(kind->CheckCodeSegments(W("1000-A--C"), missing));
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(Text(missing[0]), ":::C");
  kind->GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
  // The splitter follows the setting at the time of the call, so one kept from before the change
  // would still split at the minus.
  EXPECT_EQ(kind->MakeSegmentSplitter().GetSeparator(), u':');
  // The code itself is not checked.
  EXPECT_FALSE(kind->CheckCodeSegments(W("9999:A"), missing));
  // The list still held ":::C" from the call before, so the check also empties it when nothing is
  // missing.
  EXPECT_TRUE(missing.empty());
}
