// Account cards and period movements of an income-and-expense file: the
// card of an account, a category and a cost centre with exact rows and
// balances, a period that carries the earlier movements forward, the check
// of the final balance, and the period columns of Accounts and Categories.

#include <string>
#include <vector>

#include "accounting/cashbook/ContCassaCards.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/TextStyleFlags.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "test_cashbook_fixture.h"

using namespace acctest;

namespace {

class CashCardTest : public CashTotalsTest {
 protected:
  // Bank 1000 (opening 1000.00) and Cash 1010; Categories 3000, 4000, 4100
  // and the cost centre ",A"; a split purchase on 15 March (the account
  // row without category, then its category row without account).
  void SetUp() override {
    Make(TipoCartella(110, 100, 100));
    RigaList& accounts = kind->GetAccounts()->GetRows();
    accounts.RemoveAll();
    accounts.AppendRow(MakeRow({{acc::account::kAccount, "1000"},
                                {acc::account::kDescription, "Bank"},
                                {acc::account::kOpening, "1000.00"}}),
                       true);
    accounts.AppendRow(MakeRow({{acc::account::kAccount, "1010"}, {acc::account::kDescription, "Cash"}}),
                       true);
    kind->GetCategories()->GetRows().AppendRow(
        MakeRow({{acc::account::kAccount, ",A"}, {acc::account::kDescription, "Project A"}}), true);
    kind->RebuildKeyIndexes(true);
    const std::vector<Riga> rows = {
        Row("20250110", "1000", "3000", "500.00", "", "Invoice 1"),
        Row("20250205", "1000", "4000", "", "300.00", "Rent", "A"),
        Row("20250310", "1010", "3000", "200.00", "", "Cash sale"),
        Row("20250315", "1000", "", "", "150.00", "Purchase"),
        Row("20250315", "", "4100", "", "150.00", "Paper", "A"),
        Row("20250420", "1000", "3000", "100.00", "", "Invoice 2"),
    };
    for (const Riga& row : rows) kind->GetTransactions()->GetRows().AppendRow(row, true);
    kind->RecheckAll();
    // The books are clean: every message a test sees comes from the card.
    ASSERT_EQ(messages.Count(), 0u);
  }

  static Riga Row(const char* date, const char* account, const char* category, const char* income,
                  const char* expenses, const char* description, const char* cc2 = "") {
    return MakeRow({{acc::trans::kDate, date},
                    {cash::kAccount, account},
                    {cash::kCategory, category},
                    {cash::kIncome, income},
                    {cash::kExpenses, expenses},
                    {acc::trans::kDescription, description},
                    {acc::trans::kCc2, cc2}});
  }

  SchedaConto_Parametri Params(const char* code, const char* begin = "", const char* end = "") {
    SchedaConto_Parametri params;
    params.account = W(code);
    if (*begin != 0 || *end != 0) {
      params.period.specified = true;
      params.period.begin = W(begin);
      params.period.end = W(end);
    }
    return params;
  }

  // Each card row as "kind|date|description|account|category|income|expenses|balance".
  std::vector<std::string> Card(SchedaConto_Parametri& params) {
    BDTabDati* card = kind->BuildAccountCard(params);
    EXPECT_EQ(card, kind->GetAccountCard());
    std::vector<std::string> lines;
    if (card == nullptr) return lines;
    for (int32_t i = 0; i < card->GetRowCount(); ++i) {
      const Riga& row = *card->GetRows().GetAt(i);
      std::string line;
      for (int field : {acc::syscol::kSysCod, acc::trans::kDate, acc::trans::kDescription, cash::kAccount,
                        cash::kCategory, cash::kIncome, cash::kExpenses, cash::kBalance}) {
        if (!line.empty() || field != acc::syscol::kSysCod) line += "|";
        line += Text(row.GetField(field));
      }
      lines.push_back(line);
    }
    return lines;
  }
};

}  // namespace

TEST_F(CashCardTest, AccountCardWithOpeningRunningBalancesAndTotals) {
  SchedaConto_Parametri params = Params("1000");
  EXPECT_EQ(Card(params), (std::vector<std::string>{
                              "Opening||Initial balance|||||1000.00",
                              "|20250110|Invoice 1|1000|3000|500.00||1500.00",
                              "|20250205|Rent|1000|4000||300.00|1200.00",
                              "|20250315|Purchase|1000|[*]||150.00|1050.00",
                              "|20250420|Invoice 2|1000|3000|100.00||1150.00",
                              "Totals||Total transactions|||600.00|450.00|1150.00",
                          }));
  BDTabDati* card = kind->GetAccountCard();
  EXPECT_EQ(Text(card->GetTitle()), "1000  Bank");
  EXPECT_EQ(Text(card->GetProperties().GetField(10)), "1000");
  EXPECT_EQ(card->GetSourceTableId(), acc::table::kTransactions);
  // Special rows are protected and marked; the totals row is bold.
  EXPECT_EQ(card->GetRows().GetAt(0)->attribute3, 2);
  EXPECT_EQ(card->GetRows().GetAt(0)->protection, Riga::kProtected);
  EXPECT_EQ(card->GetRows().GetAt(1)->protection, Riga::kProtected);
  EXPECT_TRUE(IsTextStyleBold(card->GetRows().GetAt(5)->textStyle));
  EXPECT_TRUE(params.rowsInPeriod);
  // The card agrees with the account's Balance: no message, no recheck asked.
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_FALSE(kind->GetBaseData().DeveRicalcolareTutto);
  // The transactions themselves are left as they were.
  EXPECT_EQ(Cell(kind->GetTransactions(), 3, cash::kCategory), "");
}

// A card row leads back to its transaction by the transaction's id: after
// a transaction before it was deleted and the transactions sorted, it still
// finds that transaction; a deleted one is found nowhere.
TEST_F(CashCardTest, CardRowsLeadBackToTheirTransactionAfterDeletingAndSorting) {
  SchedaConto_Parametri params = Params("1000");
  BDTabDati* card = kind->BuildAccountCard(params);
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(card->GetRowCount(), 6);
  EXPECT_EQ(card->FindOriginalRow(0), -1);  // the opening row leads nowhere
  EXPECT_EQ(card->FindOriginalRow(2), 1);   // "Rent"
  RigaList& transactions = kind->GetTransactions()->GetRows();
  ASSERT_TRUE(transactions.DeleteRow(0));   // "Invoice 1"
  StruCampiChiaviSort byDescription;
  byDescription.SetKey(0, acc::trans::kDescription);
  kind->GetTransactions()->SortRows(byDescription);
  // Cash sale, Invoice 2, Paper, Purchase, Rent.
  const auto description = [&](int32_t row) { return row < 0 ? std::string("gone") : Cell(kind->GetTransactions(), row, acc::trans::kDescription); };
  EXPECT_EQ(description(card->FindOriginalRow(1)), "gone");
  EXPECT_EQ(description(card->FindOriginalRow(2)), "Rent");
  EXPECT_EQ(description(card->FindOriginalRow(3)), "Purchase");
  EXPECT_EQ(description(card->FindOriginalRow(4)), "Invoice 2");
  EXPECT_EQ(card->FindOriginalRow(5), -1);  // the totals row
}

TEST_F(CashCardTest, CategoryCardsShowTheAccountOfASplit) {
  SchedaConto_Parametri paper = Params("4100");
  EXPECT_EQ(Card(paper), (std::vector<std::string>{
                             "|20250315|Paper|[1000]|4100||150.00|-150.00",
                             "Totals||Total transactions||||150.00|-150.00",
                         }));
  EXPECT_EQ(Text(kind->GetAccountCard()->GetTitle()), "4100  ");

  SchedaConto_Parametri sales = Params("3000");
  EXPECT_EQ(Card(sales), (std::vector<std::string>{
                             "|20250110|Invoice 1|1000|3000|500.00||500.00",
                             "|20250310|Cash sale|1010|3000|200.00||700.00",
                             "|20250420|Invoice 2|1000|3000|100.00||800.00",
                             "Totals||Total transactions|||800.00||800.00",
                         }));
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(CashCardTest, CostCentreCardListsItsAmounts) {
  SchedaConto_Parametri params = Params(",A");
  EXPECT_EQ(Card(params), (std::vector<std::string>{
                              "|20250205|Rent|1000|4000||300.00|-300.00",
                              "|20250315|Paper||4100||150.00|-450.00",
                              "Totals||Total transactions||||450.00|-450.00",
                          }));
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(CashCardTest, PeriodCarriesEarlierMovementsForward) {
  SchedaConto_Parametri params = Params("1000", "20250301", "20250331");
  const std::vector<std::string> lines = Card(params);
  // Headings and totals show the period as a reader sees it.
  const std::string period = "01.03.25 - 31.03.25";
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "CarryForward|20250301|Carry forward|||||1200.00",
                       "|20250315|Purchase|1000|[*]||150.00|1050.00",
                       "Totals|20250331|Total transactions [" + period + "]||||150.00|1050.00",
                   }));
  BDTabDati* card = kind->GetAccountCard();
  const Colonna* description = card->GetViews().GetMasterColumns().FindColumn(acc::trans::kDescription);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(Text(description->GetHeader2()), "[Period: " + period + "]");
  EXPECT_TRUE(params.rowsInPeriod);
  // With a period the balance is not checked.
  EXPECT_EQ(messages.Count(), 0u);

  // A period without rows of its own: only the carry forward and the totals.
  SchedaConto_Parametri empty = Params("1000", "20250601", "20250630");
  EXPECT_EQ(Card(empty).size(), 2u);
  EXPECT_FALSE(empty.rowsInPeriod);
  EXPECT_EQ(Cell(card, 1, cash::kBalance), "1150.00");

  // Back to a card without a period: no period header is left.
  SchedaConto_Parametri whole = Params("1000");
  Card(whole);
  EXPECT_EQ(Text(card->GetViews().GetMasterColumns().FindColumn(acc::trans::kDescription)->GetHeader2()),
            "");
}

TEST_F(CashCardTest, RowsWithoutDateOrWithOnlyTheDocumentDate) {
  // A row without date lies before the period and is carried forward; a
  // row with only its document date is dated by it.
  kind->GetTransactions()->GetRows().AppendRow(Row("", "1000", "3000", "40.00", "", "Undated"), true);
  Riga documentDated = Row("", "1000", "3000", "60.00", "", "Doc dated");
  documentDated.SetField(acc::trans::kDateDocument, W("20250312"));
  kind->GetTransactions()->GetRows().AppendRow(documentDated, true);
  kind->RecheckAll();
  SchedaConto_Parametri params = Params("1000", "20250301", "20250331");
  EXPECT_EQ(Card(params), (std::vector<std::string>{
                              "CarryForward|20250301|Carry forward|||||1240.00",
                              "|20250312|Doc dated|1000|3000|60.00||1300.00",
                              "|20250315|Purchase|1000|[*]||150.00|1150.00",
                              "Totals|20250331|Total transactions [01.03.25 - 31.03.25]|||60.00|150.00|1150.00",
                          }));
}

TEST_F(CashCardTest, BalanceThatDiffersAsksForARecheck) {
  // The category's Balance changed without the row hooks.
  kind->GetCategories()->GetRows().SetField(0, acc::account::kBalance, W("999.00"));
  SchedaConto_Parametri params = Params("3000");
  Card(params);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), 5656);
  EXPECT_EQ(messages.Item(0), "3000");
  EXPECT_TRUE(kind->GetBaseData().DeveRicalcolareTutto);
}

TEST_F(CashCardTest, UnknownCodeGivesACardWithoutRows) {
  SchedaConto_Parametri params = Params("9999");
  EXPECT_EQ(Card(params), (std::vector<std::string>{"Totals||Total transactions|||||0.00"}));
  EXPECT_EQ(Text(kind->GetAccountCard()->GetTitle()), "9999 [Account not found]");
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(CashCardTest, PeriodMovementsFillThePeriodColumns) {
  DatiSelezionaPeriodo march;
  march.specified = true;
  march.begin = W("20250301");
  march.end = W("20250331");
  kind->CalculatePeriodColumnsDefault(march, false);
  struct Expected {
    int table;
    int row;
    const char* begin;
    const char* income;
    const char* expenses;
    const char* end;
  };
  // Accounts: 1000, 1010. Categories: 3000, 4000, 4100.
  const Expected cases[] = {
      {100, 0, "1200.00", "", "150.00", "1050.00"}, {100, 1, "", "200.00", "", "200.00"},
      {101, 0, "500.00", "200.00", "", "700.00"},   {101, 1, "-300.00", "", "", "-300.00"},
      {101, 2, "", "", "150.00", "-150.00"},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(std::to_string(e.table) + " row " + std::to_string(e.row));
    BDTabDati* table = kind->GetAccountTable(e.table);
    EXPECT_EQ(Cell(table, e.row, acc::account::kPeriodBegin), e.begin);
    EXPECT_EQ(Cell(table, e.row, acc::account::kPeriodDebit), e.income);
    EXPECT_EQ(Cell(table, e.row, acc::account::kPeriodCredit), e.expenses);
    EXPECT_EQ(Cell(table, e.row, acc::account::kPeriodEnd), e.end);
  }
  // The postings of a period leave the running difference alone.
  EXPECT_EQ(Text(kind->GetBaseData().DifferenzaMovimenti), "");
}

TEST_F(CashCardTest, PeriodMovementsOfOneSegment) {
  // Sales split by segment: ":N" north and ":S" south.
  kind->GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
  RigaList& rows = kind->GetTransactions()->GetRows();
  rows.RemoveAll();
  rows.AppendRow(Row("20250110", "1000", "3000:N", "70.00", "", "North"), true);
  rows.AppendRow(Row("20250111", "1000", "3000:S", "30.00", "", "South"), true);
  rows.AppendRow(Row("", "1000", "3000:N", "5.00", "", "No date"), true);
  kind->RecheckAll();
  kind->GetBaseData().DataRegistrazioneObbligatoria = true;
  DatiSelezionaPeriodo year;
  year.specified = true;
  year.begin = W("20250101");
  year.end = W("20251231");
  kind->CalculatePeriodColumns(year, 0, 1, W(":N"), false);
  // Only the north postings, and not the row without a date.
  EXPECT_EQ(Cell(kind->GetCategories(), 0, acc::account::kPeriodDebit), "70.00");
  // The accounts carry no segment: nothing is posted on them.
  EXPECT_EQ(Cell(kind->GetAccounts(), 0, acc::account::kPeriodDebit), "");
}

namespace {

// An income-and-expense file with VAT: Bank 1000, the VAT account 2200
// and the code V10 (10%, recoverable, on 2200).
class CashVatCardTest : public CashTotalsTest {
 protected:
  void SetUp() override {
    Make(TipoCartella(110, 110, 100));
    RigaList& accounts = kind->GetAccounts()->GetRows();
    accounts.RemoveAll();
    accounts.AppendRow(MakeRow({{acc::account::kAccount, "1000"}, {acc::account::kDescription, "Bank"}}),
                       true);
    accounts.AppendRow(MakeRow({{acc::account::kAccount, "2200"}, {acc::account::kDescription, "VAT"}}),
                       true);
    RigaList& codes = kind->GetVatCodes()->GetRows();
    codes.RemoveAll();
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "V10"},
                             {acc::vatcode::kVatRate, "10.00"},
                             {acc::vatcode::kVatAccount, "2200"}}),
                    true);
    kind->RebuildKeyIndexes(true);
    RigaList& rows = kind->GetTransactions()->GetRows();
    rows.AppendRow(MakeRow({{acc::trans::kDate, "20250110"},
                            {cash::kAccount, "1000"},
                            {cash::kCategory, "4000"},
                            {cash::kExpenses, "110.00"},
                            {acc::trans::kVatCode, "V10"},
                            {acc::trans::kDescription, "Chair"}}),
                   true);
    rows.AppendRow(MakeRow({{acc::trans::kDate, "20250111"},
                            {cash::kAccount, "1000"},
                            {cash::kCategory, "4000"},
                            {cash::kExpenses, "50.00"},
                            {acc::trans::kDescription, "No VAT"}}),
                   true);
    kind->RecheckAll();
    ASSERT_EQ(messages.Count(), 0u);
  }
};

}  // namespace

TEST_F(CashVatCardTest, VatAccountCardListsTheVatOfEachRow) {
  SchedaConto_Parametri params;
  params.account = W("2200");
  BDTabDati* card = kind->BuildAccountCard(params);
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(card->GetRowCount(), 2);
  EXPECT_EQ(Cell(card, 0, acc::trans::kDescription), "[VAT/Sales tax]Chair");
  EXPECT_EQ(Cell(card, 0, cash::kIncome), "10.00");
  EXPECT_EQ(Cell(card, 0, cash::kExpenses), "");
  EXPECT_EQ(Cell(card, 0, cash::kBalance), "10.00");
  EXPECT_EQ(Cell(card, 1, cash::kBalance), "10.00");
  // The card agrees with the VAT account's Balance.
  EXPECT_EQ(Cell(kind->GetAccounts(), 1, acc::account::kBalance), "10.00");
  EXPECT_EQ(messages.Count(), 0u);

  // The category card books the amount without VAT.
  params.account = W("4000");
  card = kind->BuildAccountCard(params);
  ASSERT_EQ(card->GetRowCount(), 3);
  EXPECT_EQ(Cell(card, 0, cash::kExpenses), "100.00");
  EXPECT_EQ(Cell(card, 1, cash::kExpenses), "50.00");
  EXPECT_EQ(Cell(card, 2, cash::kExpenses), "150.00");
  EXPECT_EQ(Cell(card, 2, cash::kBalance), "-150.00");
  EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(CashCardTest, SecondCurrencyAtTheFixedRate) {
  // A cash book with a second currency at the fixed rate 2.00 (an amount
  // of the basic currency is twice as much in currency 2).
  Make(TipoCartella(130, 140, 100));
  DatiBaseConta& data = kind->GetBaseData();
  data.DivisaBase = W("CHF");
  data.Divisa2 = W("EUR");
  data.Divisa2_Molt = W("1");
  data.Divisa2_Cambio = W("2.00");
  kind->GetTransactions()->GetRows().AppendRow(Row("20250110", "", "3000", "500.00", "", "In"), true);
  kind->GetTransactions()->GetRows().AppendRow(Row("20250111", "", "4000", "", "100.00", "Out"), true);
  kind->RecheckAll();
  // The card converts as the row reading does.
  TipoMovCassa record;
  kind->ReadTransactionRow(0, *kind->GetTransactions()->GetRows().GetAt(0), record);
  EXPECT_EQ(Text(record.computedCurrency2), "1000.00");

  SchedaConto_Parametri params = Params("3000");
  BDTabDati* card = kind->BuildAccountCard(params);
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(card->GetRowCount(), 2);
  EXPECT_EQ(Cell(card, 0, cash::kAmountCurrency2), "1000.00");
  EXPECT_EQ(Cell(card, 0, cash::kBalanceCurrency2), "1000.00");
  EXPECT_EQ(Cell(card, 1, cash::kBalanceCurrency2), "1000.00");

  // The cash account's card in both currencies.
  params = Params(Text(kind->GetCashAccountCode()).c_str());
  card = kind->BuildAccountCard(params);
  ASSERT_EQ(card->GetRowCount(), 3);
  EXPECT_EQ(Cell(card, 1, cash::kExpenses), "100.00");
  EXPECT_EQ(Cell(card, 1, cash::kAmountCurrency2), "-200.00");
  EXPECT_EQ(Cell(card, 1, cash::kBalanceCurrency2), "800.00");
  EXPECT_EQ(Cell(card, 2, cash::kBalance), "400.00");
  EXPECT_EQ(Cell(card, 2, cash::kBalanceCurrency2), "800.00");
  EXPECT_EQ(messages.Count(), 0u);
}

TEST(AccountCardTexts, BracketForms) {
  EXPECT_EQ(Text(ContBase::AllAccountsText()), "[*]");
  struct Case {
    const char* text;
    const char* bracketed;
    const char* unbracketed;
    const char* plain;
  };
  const Case cases[] = {
      {"1000", "[1000]", "1000", "1000"},
      {"[1000]", "[[1000]]", "1000", ""},
      {"[*]", "[[*]]", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Text(ContBase::BracketText(W(c.text))), c.bracketed);
    EXPECT_EQ(Text(ContBase::UnbracketText(W(c.text))), c.unbracketed);
    EXPECT_EQ(Text(ContBase::PlainCodeText(W(c.text))), c.plain);
  }
}

// Cards of several accounts: each card comes after a separator row and a
// section header row titled with the card's title; the table is titled
// "Account card" and the period.
TEST_F(CashCardTest, CardsOfSeveralAccountsGiveOneSectionEach) {
  SchedaConto_Parametri params = Params("", "20250101", "20250331");
  params.repeatHeaders = false;
  for (const char* code : {"3000", "1010", "4100"}) params.accounts.AddItem(W(code));
  params.alphabetic = true;
  ASSERT_TRUE(kind->BuildAccountCards(params));
  BDTabDati* card = kind->GetAccountCard();
  std::vector<std::string> lines;
  for (int32_t i = 0; i < card->GetRowCount(); ++i) {
    const Riga& row = *card->GetRows().GetAt(i);
    std::string line;
    for (int field : {3, acc::syscol::kSysCod, acc::trans::kDescription, 203, 204, 205, cash::kBalance}) {
      if (!line.empty() || field != 3) line += "|";
      line += Text(row.GetField(field));
    }
    lines.push_back(line);
  }
  const std::string period = "01.01.25 - 31.03.25";
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "NOPRINT||||||",
                       "SECTION_HEADER||1010  Cash|1010  Cash|NO_INTCOLSEZ|3|",
                       "||Cash sale||||200.00",
                       "|Totals|Total transactions [" + period + "]||||200.00",
                       "NOPRINT||||||",
                       "SECTION_HEADER||3000  |3000  |NO_INTCOLSEZ|3|",
                       "||Invoice 1||||500.00",
                       "||Cash sale||||700.00",
                       "|Totals|Total transactions [" + period + "]||||700.00",
                       "NOPRINT||||||",
                       "SECTION_HEADER||4100  |4100  |NO_INTCOLSEZ|3|",
                       "||Paper||||-150.00",
                       "|Totals|Total transactions [" + period + "]||||-150.00",
                   }));
  EXPECT_EQ(Text(card->GetTitle()), "Account card[" + period + "]");
}

// One account: a separator but no header row, the card's own title kept.
TEST_F(CashCardTest, CardListOfOneAccountHasNoHeaderRow) {
  SchedaConto_Parametri params = Params("");
  params.accounts.AddItem(W("4100"));
  params.linesBeforeEnd = 0;
  params.onePerPage = false;
  ASSERT_TRUE(kind->BuildAccountCards(params));
  BDTabDati* card = kind->GetAccountCard();
  ASSERT_EQ(card->GetRowCount(), 3);
  EXPECT_EQ(Text(card->GetRows().GetAt(0)->GetField(3)), "NOPRINT");
  EXPECT_EQ(Text(card->GetRows().GetAt(1)->GetField(acc::trans::kDescription)), "Paper");
  EXPECT_EQ(Text(card->GetTitle()), "4100  ");
}

// Every row of a card list is a card row the user cannot type into: the
// separator and the section header as the transactions, the opening and the
// totals (a list of one account starts with its separator row).
TEST_F(CashCardTest, EveryRowOfACardListIsProtected) {
  for (const std::vector<const char*>& codes : {std::vector<const char*>{"1000"},
                                                std::vector<const char*>{"1000", "3000", "4100"}}) {
    SCOPED_TRACE(codes.size());
    SchedaConto_Parametri params = Params("");
    for (const char* code : codes) params.accounts.AddItem(W(code));
    ASSERT_TRUE(kind->BuildAccountCards(params));
    BDTabDati* card = kind->GetAccountCard();
    ASSERT_GT(card->GetRowCount(), 0);
    std::vector<std::string> unprotected;
    for (int32_t i = 0; i < card->GetRowCount(); ++i) {
      const Riga& row = *card->GetRows().GetAt(i);
      if (row.protection != Riga::kProtected) {
        unprotected.push_back(std::to_string(i) + " " + Text(row.GetField(3)) + Text(row.GetField(acc::trans::kDescription)));
      }
    }
    EXPECT_EQ(unprotected, std::vector<std::string>{});
  }
}
