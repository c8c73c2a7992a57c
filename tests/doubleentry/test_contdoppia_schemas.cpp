// The tables of a new double-entry file of each type: which tables, their
// attributes, every column of Accounts, Transactions, Totals and AccountCard,
// the fixed Totals rows, the views of each table, and a new file of each type
// saved and opened again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "document/TipoDato.h"
#include "foundation/TextStyleFlags.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

// One column as "id:XmlName:type:width:alignment:flags:decimals", flags made
// of h hidden, s System, p SystemProtected, u upper case, x not printed, then
// ":min=..." , ":len=..." and ":fmt=..." when set.
std::string Describe(const Colonna& c) {
  // Letters are appended in the fixed order h, s, p, u, x, so an expected string has to list them
  // in that order too: a system, protected, upper-case column reads "spu", never "psu". A visible
  // column simply has no h.
  std::string flags;
  if (!c.IsVisible()) flags += 'h';
  if (c.IsSystem()) flags += 's';
  if (c.IsSystemProtected()) flags += 'p';
  if (c.GetTipoDato().IsUpperCase()) flags += 'u';
  if (c.IsExcludeFromPrint()) flags += 'x';
  std::string text = std::to_string(c.GetColumnId()) + ":" + Utf8(c.GetId()) + ":" +
                     std::to_string(c.GetType()) + ":" + std::to_string(c.GetWidth()) + ":" +
                     std::to_string(c.GetAlignment()) + ":" + flags + ":" +
                     std::to_string(c.GetTipoDato().GetDecimals());
  // The optional parts come last and only when set, in the order min, len, fmt. ExchangeRate shows
  // two of them: "1372:ExchangeRate:1:220:1:s:12:min=0:fmt=0.000000". A column that gains a
  // minimum therefore stops matching its old string.
  if (!c.GetTipoDato().GetMinValue().IsEmpty()) text += ":min=" + Utf8(c.GetTipoDato().GetMinValue());
  // Only a limit of exactly one character on a text column is recorded. Other lengths leave no
  // trace in the string, so a change from one longer limit to another goes unnoticed here.
  if (c.GetType() == TipoDato::kText && c.GetTipoDato().GetMaxLength() == 1) text += ":len=1";
  if (!c.GetFormat().IsEmpty()) text += ":fmt=" + Utf8(c.GetFormat());
  return text;
}

// Keeps the order of the list, so comparing the result checks the position of each column as well
// as its attributes.
std::vector<std::string> Describe(const ColonnaList& view) {
  std::vector<std::string> out;
  for (const Colonna& c : view.GetColumns()) out.push_back(Describe(c));
  return out;
}

// Hidden columns are included, unlike in VisibleIds, so this shows whether a column exists in the
// list at all.
std::vector<int> Ids(const ColonnaList& view) {
  std::vector<int> out;
  for (const Colonna& c : view.GetColumns()) out.push_back(c.GetColumnId());
  return out;
}

std::vector<int> VisibleIds(const ColonnaList& view) {
  std::vector<int> out;
  for (const Colonna& c : view.GetColumns()) {
    if (c.IsVisible()) out.push_back(c.GetColumnId());
  }
  return out;
}

// These three lead the Accounts, Transactions and Totals lists, which is why positions in the
// tests below start counting at 3. Section has no p flag: it is hidden but not protected.
const std::vector<std::string> kSystemColumns = {
    "1:Index:0:100:0:hsp:0",
    "2:SysCod:0:100:0:hsp:0",
    "4:Section:0:100:0:hs:0",
};

// The first list is taken by value and extended, so kSystemColumns itself stays unchanged for the
// other tests.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DoubleEntrySchemaTest : public ::testing::Test, public DoubleEntryFixture {};

// The second number picks the variant: 100 plain, 110 VAT, 120 and 140 currencies, 130 and 150
// both. The pairs are expected to behave alike in flags and tables, so a change to one of a pair
// should be checked on the other.
const TipoCartella kPlain(100, 100, 100);
const TipoCartella kVat(100, 110, 100);
const TipoCartella kCurrencies(100, 120, 100);
const TipoCartella kCurrenciesVat(100, 130, 100);
const TipoCartella kCurrenciesOnly(100, 140, 100);
const TipoCartella kCurrenciesVatToo(100, 150, 100);

}  // namespace

// The kind flags come from the file type; versions are not compared.
TEST_F(DoubleEntrySchemaTest, KindFlagsOfEachType) {
  struct Case {
    TipoCartella type;
    bool vat;
    bool currencies;
  };
  // The last case differs from kVat only in its third number, 200 instead of 100, and expects the
  // same flags: that number must not influence VAT or currencies.
  const Case cases[] = {
      {kPlain, false, false},          {kVat, true, false},
      {kCurrencies, false, true},      {kCurrenciesVat, true, true},
      {kCurrenciesOnly, false, true},  {kCurrenciesVatToo, true, true},
      {TipoCartella(100, 110, 200), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.type.ToString()));
    QulCartella* file = Make(c.type);
    // A fatal check, because the next line dereferences the pointer. It ends the whole test, so
    // the types after a failing one are not tried.
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    EXPECT_EQ(kind.GetBaseData().ConIva, c.vat);
    EXPECT_EQ(kind.GetBaseData().ConMultiDivisa, c.currencies);
    EXPECT_EQ(kind.GetBaseData().TipoConta, DatiBaseConta::kDoubleEntry);
    EXPECT_FALSE(kind.GetBaseData().ConDivisa2);
    EXPECT_FALSE(kind.IsCurrency2RateLoaded());
    EXPECT_TRUE(kind.IsDoubleEntry());
    EXPECT_EQ(file->GetKindCode(), QulCartella::kKindDoubleEntry);
    // The first table is Transactions even though Accounts, and Budget when present, are added
    // before it, so this id cannot be taken from the order of the tables.
    EXPECT_EQ(file->GetFirstTableId(), acc::table::kTransactions);
    EXPECT_TRUE(app.Manager().CloseDocument(file, false));
  }
}

// Tables in the order they are added, with their attributes:
// id/display group/key column/rows/saved/kind flag/shown/protected/source.
TEST_F(DoubleEntrySchemaTest, TablesOfEachType) {
  // Reads as id 106, display group 4, no key column, one row, saved, no kind flag, shown, not
  // protected, no source table. The strings below follow the same pattern and must match the text
  // put together in the loop character by character.
  const std::string budget = "106/4/0/1/saved/-/shown/-/0";
  const std::string accounts = "100/1/1011/1/saved/-/shown/-/0";
  const std::string transactions = "103/3/0/1/saved/-/shown/-/0";
  // Totals is the only protected table. It is keyed on column 1010, the group, and starts with 13
  // rows where the other saved tables start with one.
  const std::string totals = "150/5/1010/13/saved/-/shown/protected/0";
  const std::string vatCodes = "110/6/1011/1/saved/-/shown/-/0";
  const std::string rates = "105/7/1010/1/saved/-/shown/-/0";
  // The account card and the VAT report hold no rows, are not saved and not shown, and name table
  // 103, Transactions, as their source.
  const std::string card = "120/8/0/0/-/kind/-/-/103";
  const std::string vatReport = "111/9/0/0/-/kind/-/-/103";
  struct Case {
    TipoCartella type;
    bool budget;
    std::vector<std::string> tables;
  };
  // Each option adds tables at a fixed place: the budget goes in front, the VAT codes after the
  // totals, the exchange rates after those, and the VAT report behind the card. A table added
  // elsewhere breaks the comparison even if the set is right.
  const Case cases[] = {
      {kPlain, false, {accounts, transactions, totals, card}},
      {kPlain, true, {budget, accounts, transactions, totals, card}},
      {kVat, false, {accounts, transactions, totals, vatCodes, card, vatReport}},
      {kCurrencies, false, {accounts, transactions, totals, rates, card}},
      {kCurrenciesVat, true, {budget, accounts, transactions, totals, vatCodes, rates, card, vatReport}},
      {kCurrenciesOnly, false, {accounts, transactions, totals, rates, card}},
      {kCurrenciesVatToo, false, {accounts, transactions, totals, vatCodes, rates, card, vatReport}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.type.ToString()) + (c.budget ? " with budget" : ""));
    QulCartella* file = Make(c.type, c.budget);
    ASSERT_NE(file, nullptr);
    std::vector<std::string> tables;
    for (const auto& unit : file->GetUnits()) {
      // Units that are not tables are passed over, which also makes the cast below valid. The
      // settings table is left out because it is not one of the tables the kind defines in the
      // strings above.
      if (!unit->IsTable() || unit->GetId() == QulCartella::kSettingsTableId) continue;
      const auto& table = static_cast<const BDTabDati&>(*unit);
      tables.push_back(std::to_string(table.GetId()) + "/" + std::to_string(table.GetDisplayGroup()) +
                       "/" + std::to_string(table.GetKeyColumn()) + "/" +
                       std::to_string(table.GetRowCount()) + "/" +
                       (table.IsSaved() ? "saved" : "-") + "/" + (table.HasKindFlag() ? "kind" : "-") +
                       "/" + (table.IsShown() ? "shown" : "-") + "/" +
                       (table.IsProtected() ? "protected" : "-") + "/" +
                       std::to_string(table.GetSourceTableId()));
    }
    EXPECT_EQ(tables, c.tables);
    ContDoppia& kind = Kind(*file);
    // The accessors must give the very objects the file holds, not copies. The exchange rates are
    // compared in every case, so the accessor and the lookup also have to agree for types that
    // have no such table.
    EXPECT_EQ(kind.GetAccounts(), file->GetTable(acc::table::kAccounts));
    EXPECT_EQ(kind.GetTotals(), file->GetTable(acc::table::kTotals));
    EXPECT_EQ(kind.GetExchangeRates(), file->GetTable(acc::table::kExchangeRates));
    EXPECT_EQ(Utf8(kind.GetAccounts()->GetXmlName()), "Accounts");
    EXPECT_EQ(Utf8(kind.GetTransactions()->GetXmlName()), "Transactions");
    EXPECT_EQ(Utf8(kind.GetTotals()->GetXmlName()), "Totals");
    EXPECT_EQ(Utf8(kind.GetAccountCard()->GetXmlName()), "AccountCard");
    // Guarded because the name is read through the pointer, and only the cases with a budget
    // expect that table.
    if (c.budget) {
      EXPECT_EQ(Utf8(kind.GetBudget()->GetXmlName()), "Budget");
    }
    EXPECT_TRUE(app.Manager().CloseDocument(file, false));
  }
}

TEST_F(DoubleEntrySchemaTest, AccountsColumnsWithVatCurrenciesAndAddresses) {
  // The second argument asks for the Budget table, the third for the address columns. They add 24
  // columns at the end of the list.
  QulCartella* file = Make(kCurrenciesVat, false, true);
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);
  // Amounts in currency take the currency format, the others the file's.
  kind.GetBaseData().FormatoImportiDivisa.decimals = 4;
  // The list is built anew rather than read from the table, because the currency decimals were
  // changed to 4 after the file was made. OpeningCurrency and BalanceCurrency then show 4 decimals
  // while Opening and Balance stay at 2.
  const ColonnaList list = kind.BuildAccountsColumns();
  std::vector<std::string> described = Describe(list);
  // 3 system columns, 34 of the accounts and 24 of the address make 61. The check is fatal because
  // the cut at 37 and the access to index 60 below rely on this size.
  ASSERT_EQ(described.size(), 3u + 34u + 24u);
  described.resize(37);  // the address columns are the shared builder's
  // Opening carries the p flag here because the file has currencies; the plain file tested below
  // leaves it open for typing. Note also that PeriodTotal, 1034, stands before PeriodEnd, 1033:
  // ids do not follow the order of the columns.
  EXPECT_EQ(described,
            Join(kSystemColumns,
                 {
                     "1010:Group:0:100:0:su:0",
                     "1011:Account:0:125:0:su:0",
                     "1012:Description:0:600:0:s:0",
                     "1042:VatCode:0:125:0:hsu:0",
                     "1017:GrVat:0:150:0:hsu:0",
                     "1040:VatNumber:0:250:0:hs:0",
                     "1041:FiscalNumber:0:250:0:hs:0",
                     "1013:BClass:0:120:2:su:0:len=1",
                     "1014:Gr:0:100:2:su:0",
                     "1015:Gr1:0:80:2:hsu:0",
                     "1016:Gr2:0:80:0:hsu:0",
                     "1050:Currency:0:100:2:su:0",
                     "1051:OpeningCurrency:2:250:1:s:4",
                     "1024:Opening:2:250:1:sp:2",
                     "1026:Debit:2:250:1:hsp:2",
                     "1027:Credit:2:250:1:hsp:2",
                     "1052:BalanceCurrency:2:250:1:sp:4",
                     "1025:Balance:2:250:1:sp:2",
                     "1053:BalanceCalculated:2:250:1:hsp:2",
                     "1054:ExchangeDifference:2:250:1:hsp:2",
                     "1055:OpeningCurrency2:2:250:1:hsp:2",
                     "1056:DebitCurrency2:2:250:1:hsp:2",
                     "1057:CreditCurrency2:2:250:1:hsp:2",
                     "1058:BalanceCurrency2:2:250:1:hsp:2",
                     "1059:BalanceCalculatedCurrency2:2:250:1:hsp:2",
                     "1035:Budget:2:250:1:hs:2",
                     "1036:BudgetDifference:2:250:1:hsp:2",
                     "1037:Prior:2:250:1:hs:2",
                     "1038:PriorDifference:2:250:1:hsp:2",
                     "1030:PeriodBegin:2:250:1:hsp:2",
                     "1031:PeriodDebit:2:250:1:hsp:2",
                     "1032:PeriodCredit:2:250:1:hsp:2",
                     "1034:PeriodTotal:2:250:1:hsp:2",
                     "1033:PeriodEnd:2:250:1:hsp:2",
                 }));
  // Index 37 is the first column after the 3 + 34 compared above, and index 60 the last of the 24
  // address columns (37 + 24 - 1). Checking both ends pins the block without repeating its
  // contents.
  EXPECT_EQ(list.GetColumnAt(37)->GetColumnId(), acc::account::kSalutation);
  EXPECT_EQ(list.GetColumnAt(60)->GetColumnId(), acc::account::kNotes);
  EXPECT_EQ(Utf8(list.GetXmlName()), "Base");
  EXPECT_EQ(list.GetViewId(), 1);
}

// Without VAT and currencies those columns are not there at all, and the
// opening balance is typed in.
TEST_F(DoubleEntrySchemaTest, AccountsColumnsOfAPlainFile) {
  QulCartella* file = Make(kPlain);
  ASSERT_NE(file, nullptr);
  const ColonnaList& list = Kind(*file).GetAccounts()->GetColumns();
  // Compared with the full list, the VAT columns 1042 and 1017 and the currency columns 1050 to
  // 1059 are gone: 34 - 12 + 3 leaves the 25 ids here. VatNumber, 1040, and FiscalNumber, 1041,
  // stay even without VAT.
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 4, 1010, 1011, 1012, 1040, 1041, 1013, 1014, 1015,
                                         1016, 1024, 1026, 1027, 1025, 1035, 1036, 1037, 1038,
                                         1030, 1031, 1032, 1034, 1033}));
  EXPECT_FALSE(list.FindColumn(1024)->IsSystemProtected());
}

TEST_F(DoubleEntrySchemaTest, TransactionsColumnsWithCurrenciesAndVat) {
  QulCartella* file = Make(kCurrenciesVatToo);
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);
  kind.GetBaseData().FormatoImportiDivisa.decimals = 4;
  // Built after the decimals were set to 4, so the new value reaches AmountCurrency. Amount keeps
  // 2 decimals, and the exchange rate has 12 of its own whatever the amount formats say.
  const ColonnaList list = kind.BuildTransactionsColumns(false);
  const std::vector<std::string> described = Describe(list);
  // System columns, the 11 common ones, the 9 of double entry, 14 VAT,
  // 6 cost-centre, 2 expiry and 4 lock columns.
  ASSERT_EQ(described.size(), 3u + 11u + 9u + 14u + 6u + 2u + 4u);
  EXPECT_EQ(std::vector<std::string>(described.begin(), described.begin() + 3), kSystemColumns);
  // The double-entry block starts at 14, after 3 system and 11 common columns, and ends before 23.
  // Its length of nine depends on currencies: a plain file has only the two accounts, their
  // descriptions and the amount.
  EXPECT_EQ(std::vector<std::string>(described.begin() + 14, described.begin() + 23),
            (std::vector<std::string>{
                "1350:AccountDebit:0:140:0:su:0",
                "1356:AccountDebitDes:0:300:0:hsp:0",
                "1351:AccountCredit:0:140:0:su:0",
                "1357:AccountCreditDes:0:300:0:hsp:0",
                "1371:AmountCurrency:2:220:1:s:4:min=0",
                "1370:ExchangeCurrency:0:100:2:su:0",
                "1372:ExchangeRate:1:220:1:s:12:min=0:fmt=0.000000",
                "1373:ExchangeMultiplier:1:200:1:hsp:12:fmt=0.00",
                "1352:Amount:2:220:1:s:2:min=0",
            }));
  // First column of each block, found by adding the block lengths: 3, then 23 after the
  // double-entry block, 37 after 14 VAT columns, 43 after 6 cost-centre columns and 45 after 2
  // expiry columns. Inserting a column into one block shifts every later position.
  EXPECT_EQ(list.GetColumnIdAt(3), acc::trans::kDate);
  EXPECT_EQ(list.GetColumnIdAt(23), acc::trans::kVatCode);
  EXPECT_EQ(list.GetColumnIdAt(37), acc::trans::kCc1);
  EXPECT_EQ(list.GetColumnIdAt(43), acc::trans::kDateExpiration);
  EXPECT_EQ(list.GetColumnIdAt(45), acc::trans::kLockNumber);
  // The rounding is not part of the described string, so it is checked on its own.
  EXPECT_EQ(list.FindColumn(1372)->GetTipoDato().GetRounding(), RoundCommercial);
  EXPECT_TRUE(list.GetPageSetup().IsLandscape());
}

TEST_F(DoubleEntrySchemaTest, TransactionsAndBudgetOfAPlainFile) {
  QulCartella* file = Make(kPlain, true);
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);
  const ColonnaList& transactions = kind.GetTransactions()->GetColumns();
  // Without VAT and currencies 31 ids remain: 3 system, 11 common, 5 of double entry, 6
  // cost-centre, 2 expiry and 4 lock columns. The four currency columns 1370 to 1373 are left out
  // altogether, not just hidden.
  EXPECT_EQ(Ids(transactions),
            (std::vector<int>{1, 2, 4, 1010, 1015, 1018, 1011, 1019, 1030, 1031, 1027, 1024, 1012,
                              1026, 1350, 1356, 1351, 1357, 1352, 1020, 1028, 1021, 1029, 1022,
                              1025, 1016, 1017, 1050, 1052, 1051, 1053}));
  // The page stays upright here; the list of a file with currencies is set to landscape in the
  // test above.
  EXPECT_FALSE(transactions.GetPageSetup().IsLandscape());
  // The Budget has its own common columns and no lock columns.
  EXPECT_EQ(Ids(kind.GetBudget()->GetColumns()),
            (std::vector<int>{1, 2, 4, 1010, 1060, 1061, 1063, 1065, 1066, 1064, 1015, 1018, 1011,
                              1019, 1030, 1031, 1027, 1024, 1012, 1026, 1350, 1356, 1351, 1357,
                              1352, 1020, 1028, 1021, 1029, 1022, 1025, 1016, 1017}));
}

TEST_F(DoubleEntrySchemaTest, TotalsColumnsAndFixedRows) {
  QulCartella* file = Make(kPlain);
  ASSERT_NE(file, nullptr);
  BDTabDati& totals = *Kind(*file).GetTotals();
  // Group, Gr and both amounts are protected, while Description may be edited. The three Report
  // columns are hidden but not system columns, so they have only the h flag.
  EXPECT_EQ(Describe(totals.GetColumns()), Join(kSystemColumns, {
                                                                    "1010:Group:0:150:0:spu:0",
                                                                    "1012:Description:0:1050:0:s:0",
                                                                    "1014:Gr:0:100:2:spu:0",
                                                                    "1024:Opening:2:250:1:sp:2",
                                                                    "1025:Balance:2:250:1:sp:2",
                                                                    "1018:ReportTotalsOnly:5:200:2:h:0",
                                                                    "1019:ReportKeepRows:5:200:2:h:0",
                                                                    "1020:ReportWithMovements:5:200:2:h:0",
                                                                }));
  // One expected row: its group code, its text and in gr the code of another group in the same
  // table.
  struct Row {
    const char* group;
    const char* description;
    const char* gr;
  };
  // The gr codes link the rows in two steps: 1 and 2 point to 01, 3 and 4 to 02, and both 01 and
  // 02 point to 00. Group 00 and the groups 5 to 9 point nowhere. The order matters too, since
  // rows are compared by index.
  const Row expected[] = {
      {"1", "Total Assets", "01"},
      {"2", "Total Liabilities", "01"},
      {"01", "Net Profit(+) Loss(-) from Balance Sheet", "00"},
      {"3", "Total Expenses", "02"},
      {"4", "Total Revenue", "02"},
      {"02", "Loss(+)  Profit(-) from Profit & Loss Statement", "00"},
      {"00", "Difference should be = 0 (or empty)", ""},
      {"5", "Total off balance sheet: Assets", ""},
      {"6", "Total off balance sheet: Liabilities", ""},
      {"7", "Total class 7", ""},
      {"8", "Total class 8", ""},
      {"9", "Total class 9", ""},
  };
  // Twelve fixed rows and one blank row at the end. The check is fatal because the loop and the
  // look at index 12 read rows by position.
  ASSERT_EQ(totals.GetRowCount(), 13);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const Riga& row = *totals.GetRows().GetAt(i);
    EXPECT_EQ(Utf8(row.GetField(1010)), expected[i].group);
    EXPECT_EQ(Utf8(row.GetField(1012)), expected[i].description);
    EXPECT_EQ(Utf8(row.GetField(1014)), expected[i].gr);
    // Column 1019 is ReportKeepRows, which is set on each of the fixed rows.
    EXPECT_EQ(Utf8(row.GetField(1019)), "1");
    EXPECT_TRUE(IsTextStyleBold(row.textStyle));
  }
  EXPECT_TRUE(totals.GetRows().GetAt(12)->IsEmpty());
  // Group codes are found through the key column.
  int32_t found = -1;
  // The code is matched as text: "02" is the sixth row, index 5, whereas "2" is the second row.
  // Dropping the leading zero would find the wrong row. Starting found at -1 keeps an untouched
  // result from passing as a hit.
  EXPECT_TRUE(totals.FindRowByKey(1010, W("02"), found));
  EXPECT_EQ(found, 5);
  EXPECT_TRUE(totals.IsProtected());
}

TEST_F(DoubleEntrySchemaTest, AccountCardColumnsWithCurrencies) {
  QulCartella* file = Make(kCurrencies);
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);
  kind.GetBaseData().FormatoImportiDivisa.decimals = 4;
  const ColonnaList list = kind.BuildAccountCardColumns();
  // The card's own columns are located relative to Notes, so this test does not depend on how many
  // common columns come before it.
  const int notes = list.FindColumnIndex(acc::trans::kNotes);
  ASSERT_GT(notes, 0);
  const std::vector<std::string> described = Describe(list);
  // The end of the range is exclusive, so from notes + 1 to notes + 12 there are eleven columns.
  // The decimals set above reach the Currency2 amounts as well, which show 4 here although those
  // of Accounts keep 2.
  EXPECT_EQ(std::vector<std::string>(described.begin() + notes + 1, described.begin() + notes + 12),
            (std::vector<std::string>{
                "1355:ContraAccount:0:150:0:spu:0",
                "1358:ContraAccountDes:0:300:0:hsp:0",
                "1360:Debit:2:220:1:sp:2",
                "1361:Credit:2:220:1:sp:2",
                "1362:Balance:2:220:1:sp:2",
                "1375:DebitCurrency:2:220:1:sp:4",
                "1376:CreditCurrency:2:220:1:sp:4",
                "1377:BalanceCurrency:2:220:1:sp:4",
                "1378:DebitCurrency2:2:220:1:hsp:4",
                "1379:CreditCurrency2:2:220:1:hsp:4",
                "1380:BalanceCurrency2:2:220:1:hsp:4",
            }));
  // The transaction's accounts, amounts and exchange columns remain in the list but are hidden.
  // FindColumn is dereferenced directly, so removing one of them would break this loop rather than
  // fail the check.
  for (int hidden : {1350, 1351, 1352, 1370, 1371, 1372}) {
    EXPECT_FALSE(list.FindColumn(hidden)->IsVisible()) << hidden;
  }
  EXPECT_TRUE(list.GetPageSetup().IsLandscape());
  // The card of a plain file has no currency columns.
  QulCartella* plain = Make(kPlain);
  ASSERT_NE(plain, nullptr);
  const ColonnaList plainList = Kind(*plain).BuildAccountCardColumns();
  // In a plain file the currency column is missing, not hidden, while the Balance in basic
  // currency, 1362, is still there.
  EXPECT_EQ(plainList.FindColumn(1375), nullptr);
  EXPECT_NE(plainList.FindColumn(1362), nullptr);
  EXPECT_FALSE(plainList.GetPageSetup().IsLandscape());
}

TEST_F(DoubleEntrySchemaTest, VatReportListHidesTheDoubleEntryColumns) {
  QulCartella* file = Make(kCurrenciesVat);
  ASSERT_NE(file, nullptr);
  const ColonnaList list = Kind(*file).BuildVatReportColumns();
  // The same six columns are hidden as in the account card; they too stay in the list and must be
  // found.
  for (int hidden : {1350, 1351, 1352, 1370, 1371, 1372}) {
    EXPECT_FALSE(list.FindColumn(hidden)->IsVisible()) << hidden;
  }
  for (int shown : {acc::trans::kVatCode, acc::trans::kVatTaxable, acc::trans::kVatRate,
                    acc::trans::kVatRecoverable, acc::trans::kVatDue}) {
    EXPECT_TRUE(list.FindColumn(shown)->IsVisible()) << shown;
  }
  // Only the presence of this column is required here, not that it is visible.
  EXPECT_NE(list.FindColumn(acc::trans::kVatBalanceCurrency2), nullptr);
  const BDTabDati* report = file->GetTable(acc::table::kVatReport);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->GetViews().GetViewCount(), 6);
}

namespace {

// One view: "id XmlName L|P shown|-: visible column ids".
std::string DescribeView(const ColonnaList& view) {
  // The text ends at the colon, for example "17 Balances L shown:". The visible columns are
  // compared separately through Visible, while the save test appends the columns of the view after
  // this text.
  std::string text = std::to_string(view.GetViewId()) + " " + Utf8(view.GetXmlName()) + " " +
                     (view.GetPageSetup().IsLandscape() ? "L" : "P") + " " +
                     (view.IsShown() ? "shown" : "-") + ":";
  return text;
}

// Follows the stored order of the views, which is not the order of their ids.
std::vector<std::string> ViewNames(const BDTabDati& table) {
  std::vector<std::string> out;
  const TipoVisteList& views = table.GetViews();
  for (int i = 0; i < views.GetViewCount(); ++i) out.push_back(DescribeView(*views.GetViewAt(i)));
  return out;
}

std::vector<int> Visible(const BDTabDati& table, int viewId) {
  const ColonnaList* view = table.GetViews().FindView(viewId);
  // A missing view gives a list with only -1, which matches none of the expected lists. The
  // comparison then fails with a readable difference instead of a null pointer being followed.
  return view != nullptr ? VisibleIds(*view) : std::vector<int>{-1};
}

}  // namespace

TEST_F(DoubleEntrySchemaTest, AccountsViews) {
  QulCartella* file = Make(kCurrenciesVat, false, true);
  ASSERT_NE(file, nullptr);
  const BDTabDati& accounts = *Kind(*file).GetAccounts();
  // Balances and Currency2 are there because of the currencies, and Address because the file was
  // made with address columns. Period is the one view that exists without being shown.
  EXPECT_EQ(ViewNames(accounts),
            (std::vector<std::string>{"1 Base L shown:", "12 Transaction P shown:",
                                      "17 Balances L shown:", "19 Currency2 L shown:",
                                      "13 Budget P shown:", "14 Previous P shown:",
                                      "15 Period P -:", "18 Other P shown:", "16 Print P shown:",
                                      "21 Address L shown:"}));
  EXPECT_EQ(accounts.GetViews().GetCurrentViewId(), 1);
  EXPECT_EQ(accounts.GetViews().GetDisplayMode(), 2);
  // Section, id 4, is visible in the base view although the built column list describes it as
  // hidden, so visibility has to be looked up per view. 1122 and 1123 come from the address
  // columns.
  EXPECT_EQ(Visible(accounts, 1), (std::vector<int>{4, 1010, 1011, 1012, 1013, 1014, 1050, 1051, 1024,
                                                    1052, 1025, 1122, 1123}));
  // Debit and Credit, 1026 and 1027, are hidden in the built list and appear here: a view can show
  // columns that are hidden elsewhere.
  EXPECT_EQ(Visible(accounts, 12), (std::vector<int>{1011, 1012, 1024, 1026, 1027, 1025}));
  EXPECT_EQ(Visible(accounts, 17), (std::vector<int>{1011, 1012, 1050, 1052, 1025, 1053, 1054}));
  EXPECT_EQ(Visible(accounts, 19), (std::vector<int>{1011, 1012, 1055, 1056, 1057, 1058, 1059}));
  EXPECT_EQ(Visible(accounts, 13), (std::vector<int>{1011, 1012, 1025, 1035, 1036}));
  EXPECT_EQ(Visible(accounts, 14), (std::vector<int>{1011, 1012, 1025, 1037, 1038}));
  EXPECT_EQ(Visible(accounts, 15), (std::vector<int>{1011, 1012, 1030, 1031, 1032, 1034, 1033}));
  EXPECT_EQ(Visible(accounts, 18), (std::vector<int>{1011, 1012, 1042, 1017, 1040, 1041}));
  EXPECT_EQ(Visible(accounts, 16), (std::vector<int>{1010, 1011, 1012, 1025}));
  // Group, 1010, is visible in this view but kept out of the printout, so being visible and being
  // printed are two separate settings.
  const ColonnaList& print = *accounts.GetViews().FindView(16);
  EXPECT_TRUE(print.FindColumn(1010)->IsExcludeFromPrint());
  EXPECT_FALSE(print.FindColumn(1011)->IsExcludeFromPrint());
  EXPECT_EQ(print.FindColumn(1012)->GetWidth(), 900);
  EXPECT_EQ(print.FindColumn(1025)->GetWidth(), 320);
  // The master list keeps the widths of the base view.
  EXPECT_EQ(accounts.GetColumns().FindColumn(1012)->GetWidth(), 600);

  // A plain file has neither the currency nor the address views.
  QulCartella* plain = Make(kPlain);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(ViewNames(*Kind(*plain).GetAccounts()),
            (std::vector<std::string>{"1 Base P shown:", "12 Transaction P shown:",
                                      "13 Budget P shown:", "14 Previous P shown:",
                                      "15 Period P -:", "18 Other P shown:",
                                      "16 Print P shown:"}));
  // The same view in the VAT file also has 1042 and 1017. Those columns do not exist here, so the
  // view shrinks to the ones that remain.
  EXPECT_EQ(Visible(*Kind(*plain).GetAccounts(), 18), (std::vector<int>{1011, 1012, 1040, 1041}));
}

TEST_F(DoubleEntrySchemaTest, TransactionsAndBudgetViews) {
  QulCartella* file = Make(kVat, true);
  ASSERT_NE(file, nullptr);
  // Transactions and Budget share the same set of views, so one expectation serves both; only the
  // columns of the base view differ.
  for (const BDTabDati* table : {Kind(*file).GetTransactions(), Kind(*file).GetBudget()}) {
    SCOPED_TRACE(table->GetId());
    EXPECT_EQ(ViewNames(*table),
              (std::vector<std::string>{"1 Base P shown:", "14 CompleteVat L shown:",
                                        "15 CostCenters P shown:", "12 ExpirationDate P shown:",
                                        "13 Lock P shown:"}));
    EXPECT_EQ(table->GetViews().GetCurrentViewId(), 1);
    EXPECT_EQ(table->GetViews().GetDisplayMode(), 1);  // the default
    const std::vector<int> base = Visible(*table, 1);
    const bool budget = table->GetId() == acc::table::kBudget;
    // The Budget's base view adds its own columns 1060 to 1066 and 1026, and leaves out 1011. From
    // the accounts on, the two views are the same, including the four VAT columns.
    const std::vector<int> expectedBase =
        budget ? std::vector<int>{1010, 1060, 1061, 1063, 1065, 1066, 1064, 1012, 1026, 1350, 1351,
                                  1352, 1111, 1112, 1116, 1117}
               : std::vector<int>{1010, 1011, 1012, 1350, 1351, 1352, 1111, 1112, 1116, 1117};
    EXPECT_EQ(base, expectedBase);
  }
  const BDTabDati& transactions = *Kind(*file).GetTransactions();
  // This view shows ten VAT columns where the base view shows four; the columns before them are
  // unchanged.
  EXPECT_EQ(Visible(transactions, 14),
            (std::vector<int>{1010, 1011, 1012, 1350, 1351, 1352, 1111, 1112, 1119, 1100, 1115,
                              1114, 1116, 1126, 1117, 1118}));
  EXPECT_EQ(Visible(transactions, 15),
            (std::vector<int>{1010, 1011, 1012, 1350, 1351, 1352, 1020, 1021, 1022}));
  EXPECT_EQ(Visible(transactions, 12),
            (std::vector<int>{1010, 1015, 1011, 1012, 1350, 1351, 1352, 1016, 1017}));
  // The ids appear in the order of the table's columns, 1050, 1052, 1051. The fourth lock column,
  // 1053, is in the table but not visible in this view.
  EXPECT_EQ(Visible(transactions, 13),
            (std::vector<int>{1010, 1011, 1012, 1350, 1351, 1352, 1050, 1052, 1051}));

  // Without VAT there is no CompleteVat view; with currencies every view is
  // in landscape.
  QulCartella* currencies = Make(kCurrencies);
  ASSERT_NE(currencies, nullptr);
  EXPECT_EQ(ViewNames(*Kind(*currencies).GetTransactions()),
            (std::vector<std::string>{"1 Base L shown:", "15 CostCenters L shown:",
                                      "12 ExpirationDate L shown:", "13 Lock L shown:"}));
}

TEST_F(DoubleEntrySchemaTest, TotalsExchangeRatesAndAccountCardViews) {
  QulCartella* file = Make(kCurrenciesVat);
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);

  const BDTabDati& totals = *kind.GetTotals();
  EXPECT_EQ(ViewNames(totals), (std::vector<std::string>{"1 Base P shown:", "12 Complete P shown:"}));
  // The Complete view brings out the columns 1018 to 1020, which the Totals list itself keeps
  // hidden.
  EXPECT_EQ(Visible(totals, 12), (std::vector<int>{1010, 1012, 1014, 1024, 1025, 1018, 1019, 1020}));
  EXPECT_EQ(totals.GetViews().GetDisplayMode(), 2);

  const BDTabDati& rates = *kind.GetExchangeRates();
  EXPECT_EQ(ViewNames(rates), (std::vector<std::string>{"1 Base P shown:", "12 Complete P shown:"}));
  EXPECT_EQ(Visible(rates, 1), (std::vector<int>{1018, 1010, 1011, 1013, 1014, 1015}));
  EXPECT_EQ(Visible(rates, 12),
            (std::vector<int>{1019, 1018, 1010, 1011, 1020, 1013, 1014, 1015, 1016, 1017, 1022}));
  EXPECT_EQ(rates.GetViews().GetDisplayMode(), 2);

  const BDTabDati& card = *kind.GetAccountCard();
  EXPECT_EQ(ViewNames(card),
            (std::vector<std::string>{"1 Base L shown:", "16 BasicCurrency P shown:",
                                      "17 Currency P shown:", "18 Currency2 P shown:",
                                      "14 Vat L shown:", "15 CostCenters L shown:",
                                      "12 ExpirationDate L shown:"}));
  EXPECT_EQ(card.GetViews().GetDisplayMode(), 2);
  EXPECT_EQ(Visible(card, 1), (std::vector<int>{1010, 1011, 1012, 1355, 1360, 1361, 1362, 1375,
                                                1376, 1377}));
  // The card offers the same movements in three ways: 1360 to 1362 in basic currency, 1375 to 1377
  // in the account's currency and 1378 to 1380 in the second currency. The base view combines the
  // first two.
  EXPECT_EQ(Visible(card, 16), (std::vector<int>{1010, 1011, 1012, 1355, 1360, 1361, 1362}));
  EXPECT_EQ(Visible(card, 17), (std::vector<int>{1010, 1011, 1012, 1355, 1375, 1376, 1377}));
  EXPECT_EQ(Visible(card, 18), (std::vector<int>{1010, 1011, 1012, 1355, 1378, 1379, 1380}));
  EXPECT_EQ(Visible(card, 14), (std::vector<int>{1010, 1011, 1012, 1355, 1360, 1361, 1362, 1375,
                                                 1376, 1377, 1111, 1112, 1119, 1100, 1116, 1117,
                                                 1118}));
}

// A new file of each type saves and opens again with the same tables,
// views, columns and rows; the account card keeps only its definition.
TEST_F(DoubleEntrySchemaTest, NewFileOfEachTypeSavesAndReopens) {
  // Turns each table into one text: id, name, row count, protection and key, then every view with
  // its columns, then the raw values of each row in brackets. Comparing two such lists compares
  // the files. The card adjustment at the end of the test relies on this layout.
  auto describe = [](QulCartella& file) {
    std::vector<std::string> out;
    for (const auto& unit : file.GetUnits()) {
      if (!unit->IsTable() || unit->GetId() == QulCartella::kSettingsTableId) continue;
      const auto& table = static_cast<const BDTabDati&>(*unit);
      std::string text = std::to_string(table.GetId()) + " " + Utf8(table.GetXmlName()) +
                         " rows " + std::to_string(table.GetRowCount()) +
                         (table.IsProtected() ? " protected" : "") + " key " +
                         std::to_string(table.GetKeyColumn());
      const TipoVisteList& views = table.GetViews();
      for (int v = 0; v < views.GetViewCount(); ++v) {
        const ColonnaList& view = *views.GetViewAt(v);
        text += " | " + DescribeView(view);
        for (const Colonna& c : view.GetColumns()) text += " " + Describe(c) + (c.IsVisible() ? "+" : "");
      }
      for (int r = 0; r < table.GetRowCount(); ++r) {
        text += " [" + Utf8(table.GetRows().GetAt(r)->values) + "]";
      }
      out.push_back(text);
    }
    return out;
  };
  for (const TipoCartella& type :
       {kPlain, kVat, kCurrencies, kCurrenciesVat, kCurrenciesOnly, kCurrenciesVatToo}) {
    SCOPED_TRACE(Utf8(type.ToString()));
    QulCartella* made = Make(type, true, true);
    ASSERT_NE(made, nullptr);
    Riga row;
    row.SetField(acc::trans::kDate, W("20250105"));
    row.SetField(1350, W("1000"));
    row.SetField(1351, W("2000"));
    row.SetField(1352, W("10.00"));
    Kind(*made).GetTransactions()->GetRows().AppendRow(row, true);
    // The same row also goes into the card, so that the file is saved with something in it that
    // must not come back.
    Kind(*made).GetAccountCard()->GetRows().AppendRow(row, true);
    // The row put in place behind the kind's hooks is posted as the open
    // of the file would post it.
    Kind(*made).RecheckAll();
    // Taken after the recheck, since the totals and balances it writes belong to the expected
    // state, and before the close, after which made may no longer be used.
    const std::vector<std::string> before = describe(*made);
    const std::string path = dir / ("books" + std::to_string(type.kind) + ".ac2");
    ASSERT_TRUE(made->SaveAs(W(path), true, false));
    // The file is closed before it is opened again, so the second description comes from what was
    // saved and not from the document still open.
    ASSERT_TRUE(app.Manager().CloseDocument(made, false));

    QulCartella* opened = Open(path);
    ASSERT_NE(opened, nullptr);
    // Opening has to attach the double-entry kind again; matching tables alone would not show
    // that.
    ASSERT_NE(dynamic_cast<ContDoppia*>(opened->GetAction()), nullptr);
    std::vector<std::string> after = describe(*opened);
    // The card comes back without its row.
    std::vector<std::string> expected = before;
    for (std::string& text : expected) {
      // The id and a blank start each text, so "120 " picks out the account card and nothing else.
      if (text.rfind("120 ", 0) == 0) {
        // Cuts the text at the first row, " [", and changes the count: "120 AccountCard rows 1 key
        // 0 | ... [...]" becomes "120 AccountCard rows 0 key 0 | ...". The count stands before the
        // cut, so its position is the same in both texts. This works only while exactly one row is
        // put into the card.
        text = text.substr(0, text.find(" [")).replace(text.find(" rows 1"), 7, " rows 0");
      }
    }
    EXPECT_EQ(after, expected);
    // The accessors must point to the tables of the reopened file, as they did in the new one.
    EXPECT_EQ(Kind(*opened).GetTotals(), opened->GetTable(acc::table::kTotals));
    EXPECT_TRUE(app.Manager().CloseDocument(opened, false));
  }
}
