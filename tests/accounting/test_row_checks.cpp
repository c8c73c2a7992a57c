// The row checks both accounting kinds share: account and VAT-code rows with
// their levels, messages and information-pane lines, postings on the
// accounts' totals, computed Transactions values and merged rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/TipoContiBase.h"
#include "accounting/TipoMovBase.h"
#include "accounting/TipoRigaBase.h"
#include "document/ColonnaList.h"
#include "shell/InfoPane.h"
#include "test_row_fixture.h"
#include "../common/TestText.h"

using namespace acctest;

namespace {

using testtext::Text;

// The texts of the information pane's cells, each as "line:text".
std::vector<std::string> PaneLines() {
  std::vector<std::string> lines;
  // The pointer form of dynamic_cast gives null for a pane of another class, so a test then sees
  // an empty list and fails on its comparison instead of throwing.
  const auto* pane = dynamic_cast<InfoPaneCells*>(GetInfoPane());
  if (pane == nullptr) return lines;
  const ListaContCampo& cells = pane->GetCells();
  for (int i = 0; i < cells.GetCount(); ++i) {
    const ContCampo& cell = *cells.GetAt(i);
    const CStringW text = cell.GetField(InfoPaneCells::kFieldText);
    // Cells without text are skipped, so an index in the result is not the index of the cell in
    // the pane.
    if (text.IsEmpty()) continue;
    lines.push_back(std::to_string(cell.GetFieldInt(InfoPaneCells::kFieldLine)) + ":" + Utf8(text));
  }
  return lines;
}

// The helpers run one check on a row already in the table and hand back the filled record. Their
// EXPECT does not stop the test: after a refused check the record comes back as it stands and the
// caller's own expectations still run.
class RowChecksTest : public AccountingFileTest {
 protected:
  // Starts each test on the default file. Tests that need another kind of file call Make again
  // with a TipoCartella before they fill tables or compute values.
  void SetUp() override { Make(); }

  TipoContiBase CheckAccount(int row) {
    // A fresh record for each call, so no mark of a row checked earlier can show up in the result.
    TipoContiBase record;
    BDTabDati* accounts = kind->GetAccounts();
    EXPECT_TRUE(kind->CheckAccountRowBase(accounts, row, *accounts->GetRows().GetAt(row), record));
    return record;
  }

  TipoRigaCodIva CheckCode(int row) {
    TipoRigaCodIva record;
    BDTabDati* codes = kind->GetVatCodes();
    EXPECT_TRUE(kind->CheckVatCodeRow(row, *codes->GetRows().GetAt(row), record));
    return record;
  }

  // The messages recorded, as "id item".
  std::vector<std::string> Messages() const {
    // A message without an item still gets the separating blank, which is why some expected texts
    // end in one, as "6063 ".
    std::vector<std::string> all;
    for (size_t i = 0; i < messages.Count(); ++i) {
      all.push_back(std::to_string(messages.Id(i)) + " " + messages.Item(i));
    }
    return all;
  }
};

}  // namespace

// The rows are added before the first check because duplicates and the Gr reference are judged
// against the whole table: cash refers to group "1", which stands two rows further down.
TEST_F(RowChecksTest, AccountRowChecks) {
  using namespace acc::account;
  // With this flag on, the minus separates segments, so a code such as "10-1" is an error. The end
  // of the test turns it off and checks the same row again.
  kind->GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = true;
  const int cash = Add(kind->GetAccounts(), {{kAccount, "1000"}, {kOpening, "50.00"}, {kGr, "1"}});
  const int both = Add(kind->GetAccounts(), {{kGroup, "G"}, {kAccount, "1010"}, {kGr, "1"}});
  // Gr names the row's own group. The group is found, so this is a different error from a Gr that
  // no row has.
  const int own = Add(kind->GetAccounts(), {{kGroup, "1"}, {kGr, "1"}});
  const int lost = Add(kind->GetAccounts(), {{kGroup, "2"}, {kGr, "X"}});
  const int twice = Add(kind->GetAccounts(), {{kAccount, "1000"}});
  const int bare = Add(kind->GetAccounts(), {{kOpening, "5.00"}});
  const int minus = Add(kind->GetAccounts(), {{kAccount, "10-1"}});
  // The leading comma makes ",P" a cost center of the second kind, not an account, although it
  // stands in the Account column.
  const int centre = Add(kind->GetAccounts(), {{kAccount, ",P"}, {acc::syscol::kSection, "*"}});

  TipoContiBase r = CheckAccount(cash);
  EXPECT_TRUE(r.isAccount);
  EXPECT_TRUE(r.duplicateCode);  // "1000" twice
  EXPECT_EQ(r.groupRow, own);
  EXPECT_EQ(Text(r.opening), "50.00");
  EXPECT_EQ(r.messageLevel, 2);

  r = CheckAccount(both);
  EXPECT_TRUE(r.groupWithCode);
  EXPECT_FALSE(r.duplicateGroup);
  EXPECT_EQ(r.messageLevel, 2);

  r = CheckAccount(own);
  EXPECT_TRUE(r.grIsOwnGroup);
  EXPECT_FALSE(r.grNotFound);
  EXPECT_EQ(r.messageLevel, 2);

  r = CheckAccount(lost);
  EXPECT_TRUE(r.grNotFound);
  // -1 means no row was found; 0 would be a valid row index.
  EXPECT_EQ(r.groupRow, -1);
  EXPECT_FALSE(r.grIsOwnGroup);

  EXPECT_TRUE(CheckAccount(twice).duplicateCode);
  EXPECT_TRUE(CheckAccount(bare).openingWithoutCode);
  r = CheckAccount(minus);
  EXPECT_TRUE(r.minusInCode);
  EXPECT_EQ(r.messageLevel, 2);

  r = CheckAccount(centre);
  EXPECT_TRUE(r.isCostCenter2);
  EXPECT_FALSE(r.isAccount);
  EXPECT_EQ(Text(r.section), "*");
  EXPECT_EQ(r.messageLevel, 0);

  // Duplicate groups; the minus is allowed when ":" separates segments.
  Add(kind->GetAccounts(), {{kGroup, "2"}});
  // The row itself is unchanged since its last check. Its group "2" counts as a duplicate because
  // of the row just added, so a check result holds only as long as the table stays the same.
  EXPECT_TRUE(CheckAccount(lost).duplicateGroup);
  kind->GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
  EXPECT_EQ(CheckAccount(minus).messageLevel, 0);

  TipoContiBase none;
  EXPECT_FALSE(kind->CheckAccountRowBase(nullptr, 3, Riga(), none));
  // Without a table the check returns false, but the record already carries the row index it was
  // asked about.
  EXPECT_EQ(none.rowIndex, 3);
}

TEST_F(RowChecksTest, VatCodeRowChecksAndMessages) {
  using namespace acc::vatcode;
  AddAccount("2200", "VAT due");
  // The part from the colon on is a segment and is left out of the search: "2299:A" is looked up,
  // and reported, as "2299".
  const int missing = Add(kind->GetVatCodes(), {{kVatCode, "V1"}, {kVatAccount, "2299:A"}});
  const int good = Add(kind->GetVatCodes(), {{kVatCode, "V2"}, {kVatAccount, "2200"}});
  const int grouped = Add(kind->GetVatCodes(), {{kGroup, "G"}, {kVatCode, "V2"}, {kGr, "G"}});
  const int lost = Add(kind->GetVatCodes(), {{kGroup, "H"}, {kGr, "Z"}, {kDescription, "sum"}});

  TipoRigaCodIva r = CheckCode(missing);
  EXPECT_TRUE(r.accountNotFound);
  EXPECT_EQ(Text(r.accountCode), "2299");
  EXPECT_EQ(r.messageLevel, 2);

  r = CheckCode(good);
  // 100 is the table number of the accounts, the same one the posting calls take; row 0 is the
  // account "2200" added at the start.
  EXPECT_EQ(r.accountTable, 100);
  EXPECT_EQ(r.accountRow, 0);
  EXPECT_TRUE(r.duplicateCode);  // V2 is on the group row too

  r = CheckCode(grouped);
  EXPECT_TRUE(r.codeWithGroup);
  EXPECT_TRUE(r.grIsOwnGroup);
  EXPECT_TRUE(r.duplicateCode);
  // Gr "G" is the row's own group, so the group row found is the row itself.
  EXPECT_EQ(r.groupRow, grouped);

  r = CheckCode(lost);
  EXPECT_TRUE(r.grNotFound);
  EXPECT_FALSE(r.codeWithGroup);

  // Messages follow the order of these calls, not of the rows: the three errors of the later row
  // come first, and the missing account is therefore at index 3.
  kind->ReportVatCodeErrors(CheckCode(grouped));
  kind->ReportVatCodeErrors(CheckCode(missing));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"5651 V2", "6055 V2", "6053 G", "5657 2299"}));
  EXPECT_EQ(messages.At(3)->GetRow(), missing);
  EXPECT_EQ(messages.Text(3), "VAT/Sales tax account not found");
}

TEST_F(RowChecksTest, VatAccountInAnotherCurrencyOfADoubleEntryFile) {
  Make(TipoCartella(100, 150, 100));
  // The base currency is CHF and the account is kept in EUR. The account exists, so what is
  // reported is its currency, not a missing account.
  kind->GetBaseData().DivisaBase = W("CHF");
  Add(kind->GetAccounts(), {{acc::account::kAccount, "2200"}, {acc::account::kCurrency, "EUR"}});
  Add(kind->GetVatCodes(), {{acc::vatcode::kVatCode, "V"}, {acc::vatcode::kVatAccount, "2200"}});
  const TipoRigaCodIva r = CheckCode(0);
  EXPECT_TRUE(r.accountNotInBaseCurrency);
  EXPECT_EQ(Text(r.accountCurrency), "EUR");
  EXPECT_EQ(r.messageLevel, 2);
}

// The hook has two separate effects: it checks the row, setting its level and messages, and it
// raises DeveRicalcolareTutto when the changed column can affect amounts already computed.
TEST_F(RowChecksTest, VatCodeRowHookSetsTheLevelAndAsksForARecheck) {
  using namespace acc::vatcode;
  const int row = Add(kind->GetVatCodes(), {{kVatCode, "V"}, {kVatAccount, "9999"}});
  const int group = Add(kind->GetVatCodes(), {{kGroup, "G"}});
  DatiBaseConta& data = kind->GetBaseData();

  kind->OnVatCodeRowChange(false, row, kVatCode);  // before the change: nothing
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_FALSE(data.DeveRicalcolareTutto);

  kind->OnVatCodeRowChange(true, row, kVatAccount);
  EXPECT_EQ(kind->GetVatCodes()->GetRows().GetAt(row)->messageLevel, 2);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"5657 9999"}));
  EXPECT_TRUE(data.DeveRicalcolareTutto);  // a parameter of a code

  // Lowered by hand so that the next expectation speaks of the next call alone and not of the flag
  // left by the previous one.
  data.DeveRicalcolareTutto = false;
  kind->OnVatCodeRowChange(true, group, kVatRate);  // no VatCode on the row
  EXPECT_FALSE(data.DeveRicalcolareTutto);
  kind->OnVatCodeRowChange(true, group, kVatCode);  // the code column always
  EXPECT_TRUE(data.DeveRicalcolareTutto);
  data.DeveRicalcolareTutto = false;
  kind->OnVatCodeRowChange(true, group, kDescription);
  EXPECT_FALSE(data.DeveRicalcolareTutto);
}

TEST_F(RowChecksTest, VatCodeInformationPane) {
  using namespace acc::vatcode;
  AddAccount("2200", "VAT due");
  Add(kind->GetVatCodes(), {{kGroup, "G"}, {kDescription, "All codes"}});
  const int row = Add(kind->GetVatCodes(),
                      {{kVatCode, "V"}, {kVatAccount, "2200"}, {kAmountType, "1"}, {kGr, "G"}});
  kind->GetBaseData().DeveRicalcolareTutto = true;
  kind->ShowVatCodeInfo(row, kAmountType);
  EXPECT_EQ(PaneLines(),
            (std::vector<std::string>{
                "0:Due to some changes it's necessary to recheck the accounting (Shift+F9)",
                "1:Transaction amount is 0 (or null)=with VAT/Sales tax,  1=without VAT/Sales tax, "
                "2=VAT/Sales tax amount",
                "2:Amount without VAT/Sales tax", "3:2200", "3:VAT due", "4:G", "4:All codes"}));
}

// The sign of an amount chooses the side it lands on, and the last argument but one tells whether
// it is added or taken out. The kind of posting chooses the columns.
TEST_F(RowChecksTest, PostingsOnTheAccountsTotals) {
  using namespace acc::account;
  const int row = AddAccount("1000", "Cash");
  BDTabDati* accounts = kind->GetAccounts();
  // Reads the table again at each call, so the expectations see the cells as the latest posting
  // left them.
  auto cell = [&](int column) {
    CStringW text;
    accounts->GetCellValue(row, column, text);
    return Text(text);
  };
  // A credit of -100 is a debit of 100.
  EXPECT_TRUE(kind->PostCredit(W("-100"), 100, row, true, ContBase::kPostMovement));
  EXPECT_EQ(cell(kDebit), "100.00");
  EXPECT_EQ(cell(kBalance), "100.00");
  EXPECT_EQ(cell(kCredit), "");
  EXPECT_TRUE(kind->PostDebit(W("-30.50"), 100, row, true, ContBase::kPostMovement));
  // A debit of -30.50 goes to the credit side as 30.50, and the balance becomes 100.00 - 30.50 =
  // 69.50.
  EXPECT_EQ(cell(kCredit), "30.50");
  EXPECT_EQ(cell(kBalance), "69.50");
  // Taken out again, the cells are empty.
  EXPECT_TRUE(kind->PostCredit(W("-100"), 100, row, false, ContBase::kPostMovement));
  // Taking out repeats the original call, with the same method and signed amount, and reverses the
  // flag alone. Totals that return to zero are stored as empty text, not as "0.00".
  EXPECT_TRUE(kind->PostDebit(W("-30.50"), 100, row, false, ContBase::kPostMovement));
  EXPECT_EQ(cell(kDebit), "");
  EXPECT_EQ(cell(kCredit), "");
  EXPECT_EQ(cell(kBalance), "");

  EXPECT_TRUE(kind->PostDebit(W("20"), 100, row, true, ContBase::kPostBeforePeriod));
  EXPECT_TRUE(kind->PostDebit(W("-5"), 100, row, true, ContBase::kPostBeforePeriod));
  // Before the period there is one cell for both sides, so the amounts are netted: 20 - 5 = 15.00.
  // Within the period they stay apart, 7.00 debit and 3.00 credit.
  EXPECT_EQ(cell(kPeriodBegin), "15.00");
  EXPECT_TRUE(kind->PostDebit(W("7"), 100, row, true, ContBase::kPostWithinPeriod));
  EXPECT_TRUE(kind->PostDebit(W("-3"), 100, row, true, ContBase::kPostWithinPeriod));
  EXPECT_EQ(cell(kPeriodDebit), "7.00");
  EXPECT_EQ(cell(kPeriodCredit), "3.00");

  // An empty amount and kPostNone count as done and return true; a table number that is not the
  // accounts' returns false.
  EXPECT_TRUE(kind->PostDebit(W(""), 100, row, true, ContBase::kPostMovement));
  EXPECT_TRUE(kind->PostDebit(W("5"), 100, row, true, ContBase::kPostNone));
  EXPECT_FALSE(kind->PostDebit(W("5"), 103, row, true, ContBase::kPostMovement));
  // Still empty after all the calls above, so the postings before and within the period leave the
  // movement total alone too.
  EXPECT_EQ(cell(kDebit), "");
}

// The same record goes to the message list and to the information pane. Seven marks are set, and
// both outputs follow their own fixed order, not the order of the assignments here.
TEST_F(RowChecksTest, TransactionMessagesAndPaneLinesInTheirOrder) {
  TipoMovBase r;
  // The index given here is the row the messages point to.
  r.Reset(4);
  r.date = W("20240105");
  r.vatCode = W("V");
  r.vatAccount = W("2200");
  r.ignoredLocked = true;
  r.vatParametersDiffer = true;
  r.vatCodeNotFound = true;
  // The cost centers count from zero: cc[1] is the one shown to the user as CC2.
  r.cc[1].code = W(",P");
  r.cc[1].notFound = true;
  r.cc[1].notInCurrency = true;
  r.ccMinusNotUsed = true;
  r.dueVatMisplaced = true;
  kind->ReportTransactionErrors(kind->GetTransactions(), r);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"6063 ", "6050 V", "6065 V", "6153 ,P",
                                                  "6058 ,P", "6128 ", "6151 "}));
  EXPECT_EQ(messages.At(0)->GetRow(), 4);
  EXPECT_EQ(messages.At(0)->GetUnit(), kind->GetTransactions());

  // Empties the pane so that the lines counted below come from this one call.
  GetInfoPane()->Clear();
  EXPECT_EQ(kind->ShowTransactionErrors(r, 2), 9);
  const std::vector<std::string> lines = PaneLines();
  ASSERT_EQ(lines.size(), 13u);  // six with an item beside the text
  // The item comes before its text on the same line. The pane shows the date and the VAT account
  // here, while the corresponding messages carry no item.
  EXPECT_EQ(lines[0], "2:20240105");
  EXPECT_EQ(lines[1], "2:Transaction ignored: date prior or equal to the lock date");
  EXPECT_EQ(lines[3], "3:VAT/Sales tax code not found");
  EXPECT_EQ(lines[7], "5:CC2 not in currency entered");
  EXPECT_EQ(lines[10], "7:2200");
  EXPECT_EQ(lines[11], "7:Warning: due VAT/Sales tax is not entered correctly");
  EXPECT_EQ(lines[12], "8:Minus sign in cost centers is not used");
}

// Runs on a file without currency amounts and on one with them. The record is the same both times,
// so a difference in the row comes from the kind of file.
TEST_F(RowChecksTest, ComputedTransactionValues) {
  for (const bool multi : {false, true}) {
    SCOPED_TRACE(multi);
    Make(multi ? TipoCartella(130, 150, 100) : TipoCartella(130, 110, 100));
    TipoMovBase r;
    r.Reset(0);
    r.postsVat = true;
    r.vatPosted = W("10.00");
    // The record keeps the amount unsigned by this mark; the sign is turned when the row is
    // written, 10.00 becoming -10.00. The minus of cc[2] works the same way.
    r.vatSignReversed = true;
    r.cc[0].posts = true;
    r.cc[0].amount = W("110.00");
    r.cc[0].amountCurrency = W("100.00");
    r.cc[2].posts = true;
    r.cc[2].minus = true;
    r.cc[2].amount = W("5.00");
    // A value left from an earlier computation. cc[1] does not post, so writing must clear the
    // cell rather than skip it.
    Riga row = MakeRow({{acc::trans::kCc2Amount, "9.00"}});
    EXPECT_TRUE(kind->WriteComputedTransactionValues(row, r));
    EXPECT_EQ(Text(row.GetField(acc::trans::kVatPostedAmount)), "-10.00");
    EXPECT_EQ(Text(row.GetField(acc::trans::kCc1Amount)), "110.00");
    EXPECT_EQ(Text(row.GetField(acc::trans::kCc2Amount)), "");
    EXPECT_EQ(Text(row.GetField(acc::trans::kCc3Amount)), "-5.00");
    EXPECT_EQ(Text(row.GetField(acc::trans::kCc1AmountCurrency)), multi ? "100.00" : "");
    // The result tells whether the row changed: writing the same values a second time gives false.
    EXPECT_FALSE(kind->WriteComputedTransactionValues(row, r));
  }
}

TEST_F(RowChecksTest, ComputedColumnsOfEachKind) {
  // Besides collecting the ids in the order the columns were added, this checks what the computed
  // columns have in common: hidden, protected by the system and 220 wide.
  auto ids = [](const ColonnaList& list) {
    std::vector<int> all;
    for (const Colonna& column : list.GetColumns()) {
      EXPECT_FALSE(column.IsVisible());
      EXPECT_TRUE(column.IsSystemProtected());
      EXPECT_EQ(column.GetWidth(), 220);
      all.push_back(column.GetColumnId());
    }
    return all;
  };
  ColonnaList cash;
  kind->AddComputedTransactionColumns(cash);  // cash book with VAT
  EXPECT_EQ(ids(cash), (std::vector<int>{1200, 1205, 1123, 1207, 1209, 1211, 1400, 1401}));
  EXPECT_EQ(Text(cash.FindColumn(1401)->GetId()), "CategoryAmount");

  Make(TipoCartella(100, 120, 100));  // double entry with currencies, no VAT
  // Set before the columns are added, since their data types are built from it: 1208 gets four
  // decimals, while 1401, an amount in base currency, keeps two.
  kind->GetBaseData().FormatoImportiDivisa.Set(4, 2);
  ColonnaList doubleEntry;
  kind->AddComputedTransactionColumns(doubleEntry);
  // Without VAT, 1205 and 1123 are gone; the currencies bring 1208, 1210 and 1212. The list is
  // compared in order, and 1402 comes before 1401.
  EXPECT_EQ(ids(doubleEntry), (std::vector<int>{1200, 1207, 1209, 1211, 1208, 1210, 1212, 1400,
                                                1402, 1401, 1403}));
  EXPECT_EQ(doubleEntry.FindColumn(1208)->GetTipoDato().GetDecimals(), 4);
  EXPECT_EQ(doubleEntry.FindColumn(1401)->GetTipoDato().GetDecimals(), 2);
  EXPECT_EQ(Text(doubleEntry.FindColumn(1402)->GetId()), "AccountCreditAmount");
}

TEST_F(RowChecksTest, MergedRows) {
  using namespace acc::trans;
  Riga locked = MakeRow({{kDate, "20240101"}, {kLockNumber, "3"}, {kLockAmount, "1.00"},
                         {kLockProgressive, "x"}, {kLockLine, "2"}});
  locked.protection = Riga::kLocked;
  // The row is changed in place: it loses its protection and the four lock fields, while its other
  // data, such as the date, stays.
  EXPECT_TRUE(kind->AcceptMergedRow(kind->GetTransactions(), locked));
  EXPECT_EQ(locked.protection, Riga::kNotProtected);
  for (int field : {kLockNumber, kLockAmount, kLockProgressive, kLockLine}) {
    EXPECT_TRUE(locked.GetField(field).IsEmpty()) << field;
  }
  EXPECT_EQ(Text(locked.GetField(kDate)), "20240101");

  AddAccount("1000");
  Add(kind->GetAccounts(), {{acc::account::kGroup, "G"}});
  Riga account = MakeRow({{acc::account::kAccount, "1000"}});
  // Returns false for an account or group that the table already has, which leaves the existing
  // row as it is.
  EXPECT_FALSE(kind->AcceptMergedRow(kind->GetAccounts(), account));
  Riga group = MakeRow({{acc::account::kGroup, "G"}});
  EXPECT_FALSE(kind->AcceptMergedRow(kind->GetAccounts(), group));
  Riga fresh = MakeRow({{acc::account::kAccount, "1001"}});
  EXPECT_TRUE(kind->AcceptMergedRow(kind->GetAccounts(), fresh));
  // The same row is accepted for another table, because the search for an existing code depends on
  // the table it is merged into.
  EXPECT_TRUE(kind->AcceptMergedRow(kind->GetCategories(), account));

  AddVatCode("V", "10", "", "", "2200");
  Riga same = MakeRow({{acc::vatcode::kVatCode, "V"}, {acc::vatcode::kVatRate, "10"},
                       {acc::vatcode::kVatAccount, "2200"}, {acc::vatcode::kDescription, "x"}});
  // Code, rate and account agree with the existing row. The differing description does not count,
  // and the row is refused without a message.
  EXPECT_FALSE(kind->AcceptMergedRow(kind->GetVatCodes(), same));
  EXPECT_EQ(messages.Count(), 0u);
  Riga other = same;
  other.SetField(acc::vatcode::kVatRate, W("8"));
  // With rate 8 against the existing 10 the row is not a mere repetition: it is accepted although
  // the code is then there twice, and message 5659 names the code.
  EXPECT_TRUE(kind->AcceptMergedRow(kind->GetVatCodes(), other));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"5659 V"}));
}

TEST_F(RowChecksTest, SmallHelpers) {
  EXPECT_EQ(Text(ContBase::FormatDifferenceMessage(12, 40)),
            "Possible difference (from row: 12  - to row: 40)");
  EXPECT_TRUE(ContBase::HasBudget(MakeRow({{acc::account::kBudget, "1"}})));
  EXPECT_FALSE(ContBase::HasBudget(MakeRow({{acc::account::kPrior, "1"}})));
  EXPECT_TRUE(ContBase::HasPrior(MakeRow({{acc::account::kPrior, "1"}})));

  const int row = AddAccount("1000", "Cash");
  Riga transaction = MakeRow({{acc::trans::kCc1Des, "old"}});
  EXPECT_TRUE(kind->CopyAccountDescription(row, 100, transaction, acc::trans::kCc1Des));
  EXPECT_EQ(Text(transaction.GetField(acc::trans::kCc1Des)), "Cash");
  // The description is already there, so nothing changes and the result is false, as with the
  // other writers that report a change.
  EXPECT_FALSE(kind->CopyAccountDescription(row, 100, transaction, acc::trans::kCc1Des));
  // Row -1 stands for no account. The old description is cleared, so that it cannot remain beside
  // a missing account, and this counts as a change.
  EXPECT_TRUE(kind->CopyAccountDescription(-1, 100, transaction, acc::trans::kCc1Des));
  EXPECT_TRUE(transaction.GetField(acc::trans::kCc1Des).IsEmpty());
}

TEST_F(RowChecksTest, RecurringRowsLoseTheirComputedFields) {
  auto table = std::make_unique<BDTabDati>(file.get(), acc::table::kMemorizedTexts);
  ColonnaList view;
  // The view is needed because the method finds the fields to clear through the columns' system
  // protection, not through the row's cells.
  view.SetViewId(1);
  Colonna date(CStringW(u"Date"), acc::trans::kDate, TipoDato(), 100);
  Colonna computed(CStringW(u"VatAccountAmount"), acc::trans::kVatPostedAmount, TipoDato(), 100);
  computed.SetSystemProtected(true);
  Colonna outside(CStringW(u"Other"), 2000, TipoDato(), 100);
  // Protected like the computed column, yet its value is kept at the end: protection alone does
  // not make a field computed, its id must belong to the transactions' columns as well.
  outside.SetSystemProtected(true);
  view.AddColumn(date);
  view.AddColumn(computed);
  view.AddColumn(outside);
  table->GetViews().SetView(view);
  table->GetRows().AppendRow(
      MakeRow({{acc::trans::kDate, "20240101"}, {acc::trans::kVatPostedAmount, "5.00"}, {2000, "k"}}),
      true);
  // Taken before the move, which leaves the unique_ptr empty. The file owns the table from then
  // on, and this pointer is good as long as the file keeps it.
  BDTabDati* recurring = table.get();
  file->AddUnit(std::move(table));

  kind->ClearComputedFields(acc::table::kMemorizedTexts, 0, acc::trans::kDate);  // one cell: nothing
  EXPECT_EQ(Text(recurring->GetRows().GetAt(0)->GetField(acc::trans::kVatPostedAmount)), "5.00");
  kind->ClearComputedFields(acc::table::kTransactions, 0, -1);  // another table: nothing
  EXPECT_EQ(Text(recurring->GetRows().GetAt(0)->GetField(acc::trans::kVatPostedAmount)), "5.00");

  // Column -1 stands for the whole row. Together with the right table it is the one combination of
  // the three that clears anything.
  kind->ClearComputedFields(acc::table::kMemorizedTexts, 0, -1);
  const Riga& row = *recurring->GetRows().GetAt(0);
  EXPECT_TRUE(row.GetField(acc::trans::kVatPostedAmount).IsEmpty());
  EXPECT_EQ(Text(row.GetField(acc::trans::kDate)), "20240101");
  EXPECT_EQ(Text(row.GetField(2000)), "k");
}
