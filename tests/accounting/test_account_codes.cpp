// Codes of the account column: their kinds, the cleaning of imported codes,
// the key text of a double-click, the replacement of a code inside texts
// and rows for a rename, and the descriptive texts of a row.

#include <string>
#include <vector>

#include "accounting/AccountCodes.h"
#include "accounting/DatiRinominaCodice.h"
#include "document/StoriaUndo.h"
#include "foundation/LocaleInfo.h"
#include "shell/StringIds.h"
#include "test_row_fixture.h"

using namespace acctest;

namespace {

// Checks how codes are classified, cleaned, replaced and turned into text. The first two tests
// pass plain strings to free functions; the others use the accounting kind of a file that
// CodesTest creates afresh for each test. For a rename, a DatiRinominaCodice carries the old and
// new code in and brings a conflict flag or a message out, which ReportRenameResult then shows.
// Tests add their rows first and address them by index, so the order of the Add calls matters.
TEST(AccountCodes, KindsAndSegmentLevels) {
  // The first character decides the kind, so "-.X" is a plain account because the minus hides the
  // dot. The level is the number of leading colons: "::01" gives 2, and so does "::" although no
  // code follows.
  struct Case {
    const char* code;
    int kind;
    int level;
  } cases[] = {
      {"", acc::code::kEmpty, 0},        {"1000", acc::code::kAccount, 0},
      {".P1", acc::code::kCostCenter1, 0}, {",P2", acc::code::kCostCenter2, 0},
      {";P3", acc::code::kCostCenter3, 0}, {":A", acc::code::kSegment, 1},
      {"::01", acc::code::kSegment, 2},  {"::", acc::code::kColonsOnly, 2},
      {"-.X", acc::code::kAccount, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(GetAccountCodeKind(W(c.code)), c.kind);
    EXPECT_EQ(GetSegmentLevel(W(c.code)), c.level);
  }
  EXPECT_EQ(Utf8(StripSegmentColons(W("::01"))), "01");
  EXPECT_TRUE(IsCostCentreCode(W(";X")));
  EXPECT_FALSE(IsCostCentreCode(W("-.X")));
}

// Brackets and all leading marks go, while a minus inside the code stays, as in "A-B". The flag
// puts one minus in front of what is left: "[-.P1]" becomes "-P1", but "[]" stays empty rather
// than turning into a lone minus.
TEST(AccountCodes, CleanAccountCodeStripsBracketsAndLeadingMarks) {
  struct Case {
    const char* code;
    bool negative;
    const char* expected;
  } cases[] = {
      {"[-.P1]", false, "P1"}, {"[-.P1]", true, "-P1"}, {"1000", false, "1000"},
      {",;-X", false, "X"},    {"[]", true, ""},        {"A-B", false, "A-B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Utf8(CleanAccountCode(W(c.code), c.negative)), c.expected);
  }
}

class CodesTest : public AccountingFileTest {
 protected:
  // The tests below add rows to the VAT code table, so the file type has to be one that has VAT.
  void SetUp() override { Make(TipoCartella(110, 110, 100)); }
};

// The answer tells whether the cell is a VAT cell the kind handles. A code then loses its minus or
// brackets, and a rate is handled but leaves an empty key. Where the answer is false the text must
// come back untouched, even for the VAT code column of the accounts table.
TEST_F(CodesTest, DoubleClickKeyTextOfVatCells) {
  struct Case {
    int table;
    int column;
    const char* text;
    bool answer;
    const char* expected;
  } cases[] = {
      {acc::table::kTransactions, acc::trans::kVatCode, "-V8", true, "V8"},
      {acc::table::kAccountCard, acc::trans::kVatCode, "[V8]", true, "V8"},
      {acc::table::kVatReport, acc::trans::kVatRate, "8.00", true, ""},
      {acc::table::kVatCodes, acc::vatcode::kVatCode, "-V8", true, "V8"},
      {acc::table::kVatCodes, acc::vatcode::kVatRate, "8.00", true, ""},
      {acc::table::kTransactions, acc::trans::kDescription, "-V8", false, "-V8"},
      {acc::table::kAccounts, acc::account::kVatCode, "-V8", false, "-V8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.table) + "/" + std::to_string(c.column));
    CStringW text = W(c.text);
    EXPECT_EQ(kind->DoubleClickKeyText(c.table, c.column, text), c.answer);
    EXPECT_EQ(Utf8(text), c.expected);
  }
}

TEST_F(CodesTest, CanRenameOnlyAFilledCodeCell) {
  AddAccount("1000");
  AddAccount("");
  Add(kind->GetVatCodes(), {{acc::vatcode::kVatCode, "V8"}});
  EXPECT_TRUE(kind->CanRenameCode(acc::table::kAccounts, 0, acc::account::kAccount));
  EXPECT_FALSE(kind->CanRenameCode(acc::table::kAccounts, 1, acc::account::kAccount));
  EXPECT_FALSE(kind->CanRenameCode(acc::table::kAccounts, 0, acc::account::kDescription));
  EXPECT_TRUE(kind->CanRenameCode(acc::table::kVatCodes, 0, acc::vatcode::kVatCode));
  EXPECT_FALSE(kind->CanRenameCode(acc::table::kTransactions, 0, acc::trans::kDoc));
}

// With whole set, the entire text must be the code apart from a leading minus, which is kept: "-A"
// becomes "-B" but "AA" does not match. Otherwise only the colon-separated part with the given
// index, counted from 0, is compared, so "A:A" with part 0 gives "B:A" and "1000" has no part 1 to
// replace.
TEST_F(CodesTest, ReplaceCodeInTextWholeAndByPart) {
  DatiRinominaCodice context(file.get(), acc::table::kAccounts, 0, acc::account::kAccount);
  context.oldCode = W("A");
  context.newCode = W("B");
  struct Case {
    const char* text;
    int part;
    bool whole;
    bool answer;
    const char* expected;
  } cases[] = {
      {"A", 0, true, true, "B"},          {"-A", 0, true, true, "-B"},
      {"AA", 0, true, false, "AA"},       {"1000:A", 1, false, true, "1000:B"},
      {"1000:A:C", 1, false, true, "1000:B:C"}, {"A:A", 0, false, true, "B:A"},
      {"1000", 1, false, false, "1000"},  {"", 0, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CStringW text = W(c.text);
    EXPECT_EQ(kind->ReplaceCodeInText(context, text, c.part, c.whole), c.answer);
    EXPECT_EQ(Utf8(text), c.expected);
  }
  EXPECT_FALSE(context.conflict);
  // Text that already holds the new code is not changed but raises the conflict flag, and the
  // minus does not hide the match. The check above makes sure that ordinary replacements had not
  // raised it.
  CStringW existing = W("-B");
  EXPECT_FALSE(kind->ReplaceCodeInText(context, existing, 0, true));
  EXPECT_TRUE(context.conflict);
}

// A protected row that holds the code stops the replacement at that row with
// "Protected rows: cannot delete or edit"; rows before it are changed in the
// copy, which the caller then drops.
TEST_F(CodesTest, ReplaceCodeInRowsStopsAtAProtectedRow) {
  DatiRinominaCodice context(file.get(), acc::table::kAccounts, 0, acc::account::kAccount);
  context.oldCode = W("1000");
  context.newCode = W("1001");
  RigaList rows;
  rows.AppendRow(MakeRow({{1350, "1000"}, {1351, "2000"}}), true);
  // The code sits only in the second of the two columns, so the row is found to be blocked only if
  // every listed column is looked at.
  Riga locked = MakeRow({{1350, "2000"}, {1351, "1000"}});
  locked.protection = 2;
  rows.AppendRow(locked, true);
  rows.AppendRow(MakeRow({{1350, "1000"}}), true);
  // The call answers true even though it stops early, so a caller has to look at the message
  // fields of the context to learn that the replacement is incomplete.
  EXPECT_TRUE(kind->ReplaceCodeInRows(context, rows, {1350, 1351}, 0, false,
                                      acc::table::kTransactions));
  EXPECT_EQ(context.messageId, StringIds::kMsgProtectedRows);
  EXPECT_EQ(context.messageTableId, acc::table::kTransactions);
  EXPECT_EQ(context.messageRow, 1);
  EXPECT_EQ(Utf8(rows.GetAt(0)->GetField(1350)), "1001");
  EXPECT_EQ(Utf8(rows.GetAt(1)->GetField(1351)), "1000");
  // This row is not protected and holds the code, so its old value shows that nothing after the
  // blocked row was processed.
  EXPECT_EQ(Utf8(rows.GetAt(2)->GetField(1350)), "1000");

  // Turns the message stored in the context into one shown message with its row, and answers false
  // because the rename did not succeed.
  EXPECT_FALSE(kind->ReportRenameResult(context));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Protected rows: cannot delete or edit");
  EXPECT_EQ(messages.At(0)->GetRow(), 1);
}

TEST_F(CodesTest, RowDescriptionsOfCodesGroupsAndRates) {
  BDTabDati* accounts = kind->GetAccounts();
  AddAccount(".P1");
  AddAccount(";P3");
  AddAccount("::A");
  AddAccount("1000");
  Add(accounts, {{acc::account::kGroup, "G1"}});
  Add(accounts, {{acc::account::kAccount, "1000"}, {acc::account::kGroup, "G1"}});
  Add(accounts, {{acc::account::kDescription, "no code"}});
  // One entry per row, in the order added. Leading marks are written as digits: "." as 1, ";" as 3
  // and the two colons as 44. A row with both codes joins them with a double underscore, and a row
  // with neither gives just the prefix and still answers true.
  const std::vector<std::string> expected = {"pre_1_P1", "pre_3_P3", "pre_44_A", "pre_1000",
                                             "pre_Group_G1", "pre_1000__Group_G1", "pre"};
  for (int row = 0; row < accounts->GetRowCount(); ++row) {
    SCOPED_TRACE(row);
    CStringW text;
    EXPECT_TRUE(kind->GetRowDescription(accounts, row, W("pre"), text));
    EXPECT_EQ(Utf8(text), expected[row]);
  }
  BDTabDati* codes = kind->GetVatCodes();
  Add(codes, {{acc::vatcode::kVatCode, "V8"}});
  Add(codes, {{acc::vatcode::kGroup, "TOT"}});
  CStringW text;
  EXPECT_TRUE(kind->GetRowDescription(codes, 0, W("v"), text));
  EXPECT_EQ(Utf8(text), "v_V8");
  // The text still holds "v_V8" from the call before, so the expected value also shows that the
  // result replaces the old text instead of being added to it.
  EXPECT_TRUE(kind->GetRowDescription(codes, 1, W("v"), text));
  EXPECT_EQ(Utf8(text), "v_Group_TOT");
  EXPECT_FALSE(kind->GetRowDescription(kind->GetTransactions(), 0, W("t"), text));
}

TEST_F(CodesTest, RowInfoTextOfAnAccountAndATransaction) {
  AddAccount("1000", "Bank");
  // The date is stored as year, month and day without separators and must come out as 15.03.2025.
  Add(kind->GetTransactions(), {{acc::trans::kDate, "20250315"}, {acc::trans::kDoc, "17"}});
  CStringW text;
  EXPECT_TRUE(kind->GetRowInfoText(acc::table::kAccounts, 0, text));
  EXPECT_EQ(Utf8(text), "\r\nAccount: 1000  Bank");
  // Emptied between calls so that each comparison sees the output of one call only.
  text.Empty();
  EXPECT_TRUE(kind->GetRowInfoText(acc::table::kTransactions, 0, text));
  EXPECT_EQ(Utf8(text), "\r\nDate: 15.03.2025   Doc: 17");
  text.Empty();
  EXPECT_FALSE(kind->GetRowInfoText(acc::table::kVatCodes, 0, text));
}

}  // namespace
