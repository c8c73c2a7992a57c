// The account card of a double-entry file (opening, movements with their
// contra accounts and running balance, carry-forward row of a period,
// totals, the check of the final balance against the account) and the
// information pane lines of the current cell.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/TipoVisteList.h"
#include "foundation/ContCampo.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "shell/InfoPane.h"
#include "test_doubleentry_support.h"
#include "../common/RecordingInfoPane.h"

using namespace dbltest;

namespace {

// Builds one transaction row. An empty string for the debit or credit account makes the row
// one-sided, which is how the tests spread one entry over several rows. The description is the
// same for every row because no test here compares it.
Riga Row(const char* date, const char* debit, const char* credit, const char* amount) {
  using namespace dbl::trans;
  return MakeRow({{kDate, date}, {kAccountDebit, debit}, {kAccountCredit, credit},
                  {kAmount, amount}, {acc::trans::kDescription, "move"}});
}

// Fixture for cards and pane lines. A test calls Books(), or sets `file` itself, before Card(),
// because Card() builds from whatever file the member points to. The expected balances in the
// tests rest on the figures entered by Books(), so changing an amount there changes the expected
// strings of most tests.
class CardTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  // Accounts 1000 (opening 500), 2000, 3000 and 4000; a transaction of
  // three one-sided rows on 10 January and a two-sided one in February.
  ContDoppia& Books() {
    file = Make(TipoCartella(100, 100, 100));
    // EXPECT and not ASSERT, since the fatal gtest macros return without a value and this method
    // returns a reference.
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    BDTabDati* accounts = kind.GetAccounts();
    // Emptying the table first makes the row numbers predictable: 1000 is row 0, 2000 is row 1,
    // and the tests address accounts by these numbers.
    accounts->GetRows().RemoveAll();
    const char* names[][2] = {{"1000", "Cash"}, {"2000", "Bank"}, {"3000", "Sales"}, {"4000", "Rent"}};
    RigaList rows;
    for (const auto& n : names) {
      rows.AppendRow(MakeRow({{dbl::account::kAccount, n[0]}, {dbl::account::kDescription, n[1]},
                              {dbl::account::kBClass, "1"}}),
                     true);
    }
    EXPECT_TRUE(file->InsertRows(accounts, 0, false, rows, 0));
    // This is the only opening in the books, so the openings do not balance: the pane tests see a
    // difference of 500.00.
    EXPECT_TRUE(accounts->SetCellValue(0, dbl::account::kOpening, W("500")));
    // The tests that add accounts later repeat this rebuild before a card or the pane has to find
    // the new codes.
    kind.RebuildKeyIndexes(true);
    BDTabDati* table = kind.GetTransactions();
    table->GetRows().RemoveAll();
    RigaList moves;
    // The January rows form one balanced entry: 100 debited to 1000 against 60 credited to 2000
    // and 40 to 3000. The February row carries both sides itself. Account 1000 therefore ends at
    // 500 + 100 - 30 = 570.
    for (const Riga& r : {Row("20250110", "1000", "", "100"), Row("20250110", "", "2000", "60"),
                          Row("20250110", "", "3000", "40"), Row("20250210", "4000", "1000", "30")}) {
      moves.AppendRow(r, true);
    }
    EXPECT_TRUE(file->InsertRows(table, 0, false, moves, 0));
    // Drops whatever the set-up reported, so that a later count covers just what the test itself
    // triggers.
    messages.Clear();
    return kind;
  }

  // Card rows as "kind date contra (contra description) debit/credit/balance".
  std::vector<std::string> Card(const char* code, const char* begin = nullptr) {
    using namespace dbl::trans;
    SchedaConto_Parametri params;
    // The code goes into both the single account and the list. The number of listed accounts
    // matters too: MultiCurrencyCard shows that a second one takes the currency out of the
    // headers.
    params.account = W(code);
    params.accounts.AddItem(W(code));
    // Without a begin date the period stays unspecified and the card covers the whole file. With
    // one, the end is fixed at 31 December 2025, the date that then shows on the Totals row.
    if (begin != nullptr) {
      params.period.specified = true;
      params.period.begin = W(begin);
      params.period.end = W("20251231");
    }
    BDTabDati* card = Kind(*file).BuildAccountCard(params);
    EXPECT_NE(card, nullptr);
    std::vector<std::string> lines;
    // The failed EXPECT above does not stop the method, so this return keeps the loop from using a
    // null card.
    if (card == nullptr) return lines;
    for (int32_t i = 0; i < card->GetRowCount(); ++i) {
      const Riga& row = *card->GetRows().GetAt(i);
      std::string kind = Utf8(row.GetField(acc::syscol::kSysCod));
      // A row without a system code is an ordinary movement and is written as "-". The separators
      // are written even around empty fields, so "//500.00" reads as no debit, no credit and a
      // balance of 500.00.
      lines.push_back((kind.empty() ? "-" : kind) + " " + Utf8(row.GetField(kDate)) + " " +
                      Utf8(row.GetField(kContraAccount)) + " (" +
                      Utf8(row.GetField(kContraAccountDes)) + ") " +
                      Utf8(row.GetField(kCardDebit)) + "/" + Utf8(row.GetField(kCardCredit)) +
                      "/" + Utf8(row.GetField(kCardBalance)));
    }
    return lines;
  }

  // Set by Books() or by the currency tests, and read by Card().
  QulCartella* file = nullptr;
};

}  // namespace

// Checks how a contra account is found when the two sides of an entry lie on different rows.
// Brackets mark an account taken from the group instead of the same row, and [*] stands where
// several accounts face the one on the card.
TEST_F(CardTest, ContraAccountsOfAGroupOfOneSidedRows) {
  ContDoppia& kind = Books();
  // In January 1000 faces both 2000 and 3000, hence [*] without a description; in February the
  // contra account 4000 is on the row itself. The balance runs 500 + 100 = 600, then 600 - 30 =
  // 570, and the Totals balance includes the opening.
  EXPECT_EQ(Card("1000"), (std::vector<std::string>{
                              "Opening   () //500.00",
                              "- 20250110 [*] () 100.00//600.00",
                              "- 20250210 4000 (Rent) /30.00/570.00",
                              "Totals   () 100.00/30.00/570.00",
                          }));
  // The code is padded to ten characters before the description.
  EXPECT_EQ(Utf8(kind.GetAccountCard()->GetTitle()), "1000      Cash");
  // Seen from a credit row, the group has a single debit account, so 1000 can be named. An account
  // without an opening gets no Opening row, and a credit balance is negative.
  EXPECT_EQ(Card("2000"), (std::vector<std::string>{
                              "- 20250110 [1000] (Cash) /60.00/-60.00",
                              "Totals   () /60.00/-60.00",
                          }));
  EXPECT_EQ(Card("3000")[0], "- 20250110 [1000] (Cash) /40.00/-40.00");
  EXPECT_EQ(messages.Count(), 0u);
  // A card total that differs from the stored account balance would set this flag and add a
  // message, as UnknownAccountAndBalanceMismatch shows.
  EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTutto);
}

// Sums of a card beyond 10^32 units of the last decimal are carried on as
// decimals from the row that would pass them: the balances and totals read
// the same as the sums below.
TEST_F(CardTest, SumsPastTheUnitsOfTheCardGoOnAsDecimals) {
  ContDoppia& kind = Books();
  BDTabDati* table = kind.GetTransactions();
  RigaList moves;
  // With two decimals the unit is a hundredth, so the limit of 10^32 units is an amount of 10^30.
  // The first large row stays below it with 6 x 10^29; the second brings the sum to 1.5 x 10^30
  // and passes it. The last row moves the sum by just 1, which would vanish if digits were lost
  // after the change.
  for (const Riga& r : {Row("20250301", "4000", "2000", "600000000000000000000000000000"),
                        Row("20250302", "4000", "2000", "900000000000000000000000000000"),
                        Row("20250303", "2000", "4000", "1")}) {
    moves.AppendRow(r, true);
  }
  ASSERT_TRUE(file->InsertRows(table, table->GetRowCount(), false, moves, 0));
  messages.Clear();
  // The 30 of February must survive beside the huge amounts: the balance ends in 30.00 and, after
  // the credit of 1, in 29.00.
  EXPECT_EQ(Card("4000"), (std::vector<std::string>{
                              "- 20250210 1000 (Cash) 30.00//30.00",
                              "- 20250301 2000 (Bank) 600000000000000000000000000000.00//"
                              "600000000000000000000000000030.00",
                              "- 20250302 2000 (Bank) 900000000000000000000000000000.00//"
                              "1500000000000000000000000000030.00",
                              "- 20250303 2000 (Bank) /1.00/1500000000000000000000000000029.00",
                              "Totals   () 1500000000000000000000000000030.00/1.00/"
                              "1500000000000000000000000000029.00",
                          }));
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_FALSE(kind.GetBaseData().DeveRicalcolareTutto);
}

TEST_F(CardTest, PeriodStartingAfterMovementsCarriesTheBalanceForward) {
  Books();
  // The January debit lies before the period, so it is folded into the CarryForward row: 500 + 100
  // = 600. That row replaces the Opening row and bears the begin date. The Totals row leaves the
  // January debit out of its debit column, yet its balance of 570.00 still includes it.
  EXPECT_EQ(Card("1000", "20250201"), (std::vector<std::string>{
                                          "CarryForward 20250201  () //600.00",
                                          "- 20250210 4000 (Rent) /30.00/570.00",
                                          "Totals 20251231  () /30.00/570.00",
                                      }));
}

TEST_F(CardTest, UnknownAccountAndBalanceMismatch) {
  ContDoppia& kind = Books();
  // An unknown code still gives a card, with a Totals row of zero and a note in the title. It is
  // not treated as a mismatch, so no message follows.
  EXPECT_EQ(Card("9999"), std::vector<std::string>{"Totals   () //0.00"});
  EXPECT_EQ(Utf8(kind.GetAccountCard()->GetTitle()), "9999      [Account not found]");
  EXPECT_EQ(messages.Count(), 0u);

  // Writes a false balance straight into the row of account 1000, so the card's total of 570.00
  // can no longer agree with it.
  kind.GetAccounts()->GetRows().GetAt(0)->SetField(dbl::account::kBalance, W("1.00"));
  // The rows are ignored here; the call is made for the comparison that building the card performs
  // at the end.
  Card("1000");
  EXPECT_TRUE(kind.GetBaseData().DeveRicalcolareTutto);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), 5656);
  EXPECT_EQ(messages.Item(0), "1000");
  EXPECT_EQ(messages.Text(0),
            "Account balance and account card total don't match: Recheck accounting (Shift+F9)");
}

TEST_F(CardTest, PaneOfATransactionShowsItsPostings) {
  ContDoppia& kind = Books();
  RecordingPane pane;
  // Table 103 holds the transactions, and row 3 is the February entry, 30 from 1000 to 4000. In
  // the expected lines each account shows the posted amount first, negative on the credit side,
  // and then its balance.
  kind.OnCurrentCellChanged(103, 3, dbl::trans::kAmount);
  EXPECT_EQ(pane.Mode(), IInfoPane::kModeCells);
  // No F6 hint on Amount without foreign currencies; the debit account,
  // then the credit account, each with its balance.
  EXPECT_EQ(pane.Lines(), (std::vector<std::string>{
                              "0/1/15 4000", "0/16/40 Rent", "0/55/16 30.00 #", "0/72/16 30.00 #",
                              "1/1/15 1000", "1/16/40 Cash", "1/55/16 -30.00 #",
                              "1/72/16 570.00 #"}));
}

TEST_F(CardTest, PaneOfAnAccountRow) {
  ContDoppia& kind = Books();
  RecordingPane pane;
  // Table 100 holds the accounts. Books() sets an opening but never recalculates, hence the F9
  // line. The difference of 500.00 is the opening of 1000, which no other opening offsets.
  kind.OnCurrentCellChanged(100, 0, dbl::account::kOpening);
  EXPECT_EQ(pane.Lines(),
            (std::vector<std::string>{
                "0/1/165 Total not updated: Recalculate F9 blue", "1/55/16 500.00 #",
                "1/1/55 Difference in opening balances (should be nil) red",
                "2/1/150 Opening: insert credit amounts (liabilities) with the minus sign  bold",
                "3/1/150 F6 Key = Invert sign (+/-) bold", "4/1/15 1", "4/16/150 Total Assets"}));
  // A card that does not match the account asks for a recheck.
  kind.GetAccounts()->GetRows().GetAt(0)->SetField(dbl::account::kBalance, W("1.00"));
  // Building the card finds the mismatch and sets the recheck flag. The pane then asks for
  // Shift+F9 in place of F9, and on the description column the two opening hints are gone.
  Card("1000");
  kind.OnCurrentCellChanged(100, 1, dbl::account::kDescription);
  EXPECT_EQ(pane.Lines(),
            (std::vector<std::string>{
                "0/1/165 Due to some changes it's necessary to recheck the accounting (Shift+F9) red",
                "1/55/16 500.00 #", "1/1/55 Difference in opening balances (should be nil) red",
                "2/1/15 1", "2/16/150 Total Assets"}));
}

// After the postings, one line per known segment of the accounts, by level
// and segment; an unknown segment gives no line.
TEST_F(CardTest, PaneOfATransactionShowsItsSegments) {
  ContDoppia& kind = Books();
  kind.GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
  BDTabDati* accounts = kind.GetAccounts();
  RigaList segments;
  // Beta is added before Alpha on purpose: the pane lists :A before :B, so its order comes from
  // the segment codes and not from the table. The code ::X has two colons because it belongs to
  // the second level.
  for (auto [code, description] : {std::pair{":B", "Beta"}, {":A", "Alpha"}, {"::X", "Extra"}}) {
    segments.AppendRow(MakeRow({{dbl::account::kAccount, code}, {dbl::account::kDescription, description}}),
                       true);
  }
  ASSERT_TRUE(file->InsertRows(accounts, 0, false, segments, accounts->GetRowCount()));
  kind.RebuildKeyIndexes(true);
  BDTabDati* table = kind.GetTransactions();
  // Both accounts name X at the second level, yet the pane shows ::X once. The posting lines still
  // show the plain 4000 and 1000 with their balances.
  ASSERT_TRUE(table->SetCellValue(3, dbl::trans::kAccountDebit, W("4000:B:X")));
  ASSERT_TRUE(table->SetCellValue(3, dbl::trans::kAccountCredit, W("1000:A:X")));
  RecordingPane pane;
  kind.OnCurrentCellChanged(103, 3, dbl::trans::kAmount);
  EXPECT_EQ(pane.Lines(), (std::vector<std::string>{
                              "0/1/15 4000", "0/16/40 Rent", "0/55/16 30.00 #", "0/72/16 30.00 #",
                              "1/1/15 1000", "1/16/40 Cash", "1/55/16 -30.00 #", "1/72/16 570.00 #",
                              "2/1/15 :A", "2/16/40 Alpha", "3/1/15 :B", "3/16/40 Beta",
                              "4/1/15 ::X", "4/16/40 Extra"}));
  // A segment missing from Accounts adds no line of its own.
  ASSERT_TRUE(table->SetCellValue(3, dbl::trans::kAccountDebit, W("4000:Q")));
  kind.OnCurrentCellChanged(103, 3, dbl::trans::kAmount);
  EXPECT_EQ(pane.Lines(), (std::vector<std::string>{
                              "0/1/15 4000", "0/16/40 Rent", "0/55/16 30.00 #", "0/72/16 30.00 #",
                              "1/1/15 1000", "1/16/40 Cash", "1/55/16 -30.00 #", "1/72/16 570.00 #",
                              "2/1/15 :A", "2/16/40 Alpha", "3/1/15 ::X", "3/16/40 Extra"}));
}

// A cost-centre card: the rows that name the cost centre (a minus before
// the code reverses the sign), with the running balance and the totals.
TEST_F(CardTest, CostCentreCard) {
  ContDoppia& kind = Books();
  BDTabDati* accounts = kind.GetAccounts();
  RigaList centres;
  // A cost centre is stored in Accounts with a leading dot, while the transactions below name it
  // without one.
  centres.AppendRow(MakeRow({{dbl::account::kAccount, ".P1"}, {dbl::account::kDescription, "Project"}}), true);
  centres.AppendRow(MakeRow({{dbl::account::kAccount, ".P2"}, {dbl::account::kDescription, "Other"}}), true);
  ASSERT_TRUE(file->InsertRows(accounts, 0, false, centres, accounts->GetRowCount()));
  kind.RebuildKeyIndexes(true);
  BDTabDati* table = kind.GetTransactions();
  // P1 receives 100 from row 0 and, through the minus sign, loses the 30 of row 3, which gives 70.
  // P2 receives the 60 of row 1, although that row has just a credit account.
  ASSERT_TRUE(table->SetCellValue(0, acc::trans::kCc1, W("P1")));
  ASSERT_TRUE(table->SetCellValue(1, acc::trans::kCc1, W("P2")));
  ASSERT_TRUE(table->SetCellValue(3, acc::trans::kCc1, W("-P1")));
  // Brings the stored balances into line with the cells changed above, before they are compared
  // below.
  kind.RecheckAll();
  int row = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W(".P1"), row));
  EXPECT_EQ(Utf8(accounts->GetRows().GetAt(row)->GetField(dbl::account::kBalance)), "70.00");

  EXPECT_EQ(Card(".P1"), (std::vector<std::string>{"- 20250110  () 100.00//100.00",
                                                   "- 20250210  () /30.00/70.00",
                                                   "Totals   () 100.00/30.00/70.00"}));
  // The cost centre takes the transaction's amount, whatever side the
  // row's account is on.
  EXPECT_EQ(Card(".P2"), (std::vector<std::string>{"- 20250110  () 60.00//60.00",
                                                   "Totals   () 60.00//60.00"}));
  // The title belongs to the card built last, here the one of .P2.
  EXPECT_EQ(Utf8(kind.GetAccountCard()->GetTitle()), ".P2       Other");
}

// The card of a euro account in a file kept in francs with dollars as the
// second currency: every movement in the three currencies, the running
// balances and totals of each, the currency as second header of the
// currency columns while the card is for one account.
TEST_F(CardTest, MultiCurrencyCard) {
  // The second code, 120 in place of 100, gives a file with the currency columns and the exchange
  // rate table this test needs.
  file = Make(TipoCartella(100, 120, 100));
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);
  DatiBaseConta& data = kind.GetBaseData();
  data.DivisaBase = W("CHF");
  data.Divisa2 = W("USD");
  using namespace dbl::account;
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  accounts.AppendRow(MakeRow({{kAccount, "1000"}, {kDescription, "Cash"}, {kBClass, "1"}, {kCurrency, "CHF"}}),
                     true);
  // 100 EUR opened at 1.02: 98.04 CHF.
  accounts.AppendRow(MakeRow({{kAccount, "1020"}, {kDescription, "Bank EUR"}, {kBClass, "1"}, {kCurrency, "EUR"},
                              {kOpeningCurrency, "100.00"}}),
                     true);
  // Offsets the 98.04 francs of the euro opening, so the opening balances sum to zero in the base
  // currency.
  accounts.AppendRow(MakeRow({{kAccount, "2000"}, {kDescription, "Capital"}, {kBClass, "2"}, {kCurrency, "CHF"},
                              {kOpeningCurrency, "-98.04"}}),
                     true);
  RigaList& rates = kind.GetExchangeRates()->GetRows();
  rates.RemoveAll();
  // The rate states euros per franc, so euros are divided by it: 100 / 1.02 = 98.04 for the
  // opening and 210 / 1.05 = 200 for a movement.
  rates.AppendRow(MakeRow({{dbl::rate::kCurrency, "EUR"}, {dbl::rate::kMultiplier, "1"}, {dbl::rate::kRate, "1.05"},
                           {dbl::rate::kRateOpening, "1.02"}}), true);
  // One franc is 1.1 dollars.
  rates.AppendRow(MakeRow({{dbl::rate::kCurrency, "USD"}, {dbl::rate::kMultiplier, "1"}, {dbl::rate::kRate, "1.1"},
                           {dbl::rate::kDecimalPoints, "2"}}), true);
  kind.RebuildKeyIndexes(true);
  // Imported rows: their currency columns completed from the accounts.
  RigaList& moves = kind.GetTransactions()->GetRows();
  moves.RemoveAll();
  using namespace dbl::trans;
  // The loop takes each row by value because CompleteRow fills in the row it is given, and the
  // elements of the braced list are constant.
  for (Riga row : {MakeRow({{kDate, "20250105"}, {kAccountDebit, "1020"}, {kAccountCredit, "1000"},
                            {kAmountCurrency, "210"}, {acc::trans::kDescription, "in"}}),
                   MakeRow({{kDate, "20250120"}, {kAccountDebit, "1000"}, {kAccountCredit, "1020"},
                            {kAmountCurrency, "52.5"}, {acc::trans::kDescription, "out"}})}) {
    kind.CompleteRow(103, row);
    moves.AppendRow(row, true);
  }
  kind.GetBaseData().ContoUtiliDiCambio = W("1000");
  kind.GetBaseData().ContoPerditeDiCambio = W("1000");
  // The rows were appended directly, with openings in currency alone, so this call has to run
  // before the card can show balances in francs and dollars.
  kind.RecheckAll();
  EXPECT_EQ(messages.Count(), 0u);
  // 52.5 euros / 1.05 = 50.00 francs, though the row was entered without an amount in francs.
  EXPECT_EQ(Utf8(moves.GetAt(1)->GetField(kAmount)), "50.00");
  messages.Clear();

  SchedaConto_Parametri params;
  params.account = W("1020");
  params.accounts.AddItem(W("1020"));
  // Built here and not through Card(), whose lines hold the base currency columns alone.
  BDTabDati* card = kind.BuildAccountCard(params);
  ASSERT_NE(card, nullptr);
  std::vector<std::string> lines;
  for (int32_t i = 0; i < card->GetRowCount(); ++i) {
    const Riga& row = *card->GetRows().GetAt(i);
    std::string line = Utf8(row.GetField(acc::syscol::kSysCod));
    line += " " + Utf8(row.GetField(kDate)) + " " + Utf8(row.GetField(kContraAccount));
    for (int column : {kCardDebit, kCardCredit, kCardBalance, kCardDebitCurrency, kCardCreditCurrency,
                       kCardBalanceCurrency, kCardDebitCurrency2, kCardCreditCurrency2, kCardBalanceCurrency2}) {
      // A bar opens the group of the account currency and that of the second currency; within a
      // group the slash separates debit, credit and balance.
      line += (column == kCardDebit ? " " : column == kCardDebitCurrency || column == kCardDebitCurrency2 ? " | " : "/") +
              Utf8(row.GetField(column));
    }
    lines.push_back(line);
  }
  // Each currency keeps its own running balance. Francs: 98.04 + 200 - 50 = 248.04. Euros: 100 +
  // 210 - 52.50 = 257.50. Dollars, at 1.1 per franc: 107.84 + 220 - 55 = 272.84.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Opening   //98.04 | //100.00 | //107.84",
                       " 20250105 1000 200.00//298.04 | 210.00//310.00 | 220.00//327.84",
                       " 20250120 1000 /50.00/248.04 | /52.50/257.50 | /55.00/272.84",
                       "Totals   200.00/50.00/248.04 | 210.00/52.50/257.50 | 220.00/55.00/272.84"}));
  EXPECT_EQ(Utf8(card->GetTitle()), "1020      EUR       Bank EUR");
  ColonnaList view;
  card->GetViews().GetView(0, view);
  for (int column : {kCardDebitCurrency, kCardCreditCurrency, kCardBalanceCurrency}) {
    ASSERT_NE(view.FindColumn(column), nullptr);
    EXPECT_EQ(Utf8(view.FindColumn(column)->GetHeader2()), "EUR") << column;
  }
  // The card's totals match the account: no recheck asked.
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_FALSE(data.DeveRicalcolareTutto);

  // Two accounts asked for: no currency in the headers.
  params.accounts.AddItem(W("1000"));
  // The result is not stored: the lines below read the new headers through the earlier pointer, so
  // the test relies on the second build refilling the same table. The view has to be fetched again
  // to see the change.
  kind.BuildAccountCard(params);
  card->GetViews().GetView(0, view);
  EXPECT_EQ(Utf8(view.FindColumn(kCardBalanceCurrency)->GetHeader2()), "");
}

// The movements of a card row: the amount with the file's rounding, the
// amounts in currency with the rounding of currency amounts.
TEST_F(CardTest, CardAmountsInCurrencyRoundAsCurrencyAmounts) {
  file = Make(TipoCartella(100, 120, 100));
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);
  kind.GetBaseData().DivisaBase = W("CHF");
  // The two roundings are set differently so that an amount ending exactly on half a cent shows
  // which one was applied.
  file->GetProperties().ArrotondaSu05 = RoundBanking;
  kind.GetBaseData().FormatoImportiDivisa.Set(2, RoundCommercial);
  using namespace dbl::trans;
  Riga row;
  // A positive amount goes to the debit columns and a negative one to the credit columns without
  // its sign, so one row can take both calls. Banking rounding goes to the even digit, 1.005 to
  // 1.00 and 2.125 to 2.12; commercial rounding goes up, to 1.01 and 2.13.
  kind.AddAmountToCardRow(row, W("1.005"), W("1.005"), W("CHF"));
  kind.AddAmountToCardRow(row, W("-2.125"), W("-2.125"), W("CHF"));
  EXPECT_EQ(Utf8(row.GetField(kCardDebit)) + "/" + Utf8(row.GetField(kCardCredit)) + " | " +
                Utf8(row.GetField(kCardDebitCurrency)) + "/" + Utf8(row.GetField(kCardCreditCurrency)),
            "1.00/2.12 | 1.01/2.13");
}

// Hints of the pane: the group a row adds into, no opening hints on a group
// row, the F6 hint of a transaction cell before its postings.
TEST_F(CardTest, PaneHintsOfGroupsAndCells) {
  ContDoppia& kind = Books();
  BDTabDati* accounts = kind.GetAccounts();
  RigaList groups;
  groups.AppendRow(MakeRow({{dbl::account::kGroup, "G1"}, {dbl::account::kDescription, "Current assets"},
                            {dbl::account::kGr, "G0"}}),
                   true);
  groups.AppendRow(MakeRow({{dbl::account::kGroup, "G0"}, {dbl::account::kDescription, "Assets"}}), true);
  ASSERT_TRUE(file->InsertRows(accounts, 0, false, groups, accounts->GetRowCount()));
  // Row 1 is account 2000. This builds the chain 2000 into G1 into G0, so that both an account and
  // a group have a group to add into.
  ASSERT_TRUE(accounts->SetCellValue(1, dbl::account::kGr, W("G1")));
  // Clearing the opening of 1000 removes the difference in opening balances, and Recalculate()
  // below the outdated totals. Otherwise their two warnings would stand before the hints checked
  // here.
  ASSERT_TRUE(accounts->SetCellValue(0, dbl::account::kOpening, W("")));
  kind.RebuildKeyIndexes(true);
  kind.Recalculate();
  RecordingPane pane;
  // The groups were added at the end, so the last row but one is G1.
  kind.OnCurrentCellChanged(100, accounts->GetRowCount() - 2, dbl::account::kOpening);
  EXPECT_EQ(pane.Lines(), (std::vector<std::string>{
                              "0/1/15 G0", "0/16/150 Assets",
                              "1/1/150 This is the 'G1' group that will be added to the 'G0' group bold"}));
  // The same column on an account row does bring the opening hints. This account has both a class
  // and a group, so both are listed.
  kind.OnCurrentCellChanged(100, 1, dbl::account::kOpening);
  EXPECT_EQ(pane.Lines(), (std::vector<std::string>{
                              "0/1/150 Opening: insert credit amounts (liabilities) with the minus sign  bold",
                              "1/1/150 F6 Key = Invert sign (+/-) bold", "2/1/15 1", "2/16/150 Total Assets",
                              "3/1/15 G1", "3/16/150 Current assets",
                              "4/1/150 This is the '2000' account that will be added to the 'G1' group bold"}));
  kind.OnCurrentCellChanged(103, 3, dbl::trans::kAccountCredit);
  const std::vector<std::string> lines = pane.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "0/1/150 F6 key = swap debit and credit accounts bold");
  EXPECT_EQ(lines[1], "1/1/15 4000");
}

TEST_F(CardTest, OpeningWithoutMovements) {
  ContDoppia& kind = Books();
  BDTabDati* accounts = kind.GetAccounts();
  RigaList rows;
  rows.AppendRow(MakeRow({{dbl::account::kAccount, "5000"}, {dbl::account::kBClass, "1"}}), true);
  ASSERT_TRUE(file->InsertRows(accounts, 0, false, rows, accounts->GetRowCount()));
  ASSERT_TRUE(accounts->SetCellValue(accounts->GetRowCount() - 1, dbl::account::kOpening, W("200")));
  kind.RebuildKeyIndexes(true);
  messages.Clear();
  // Without movements the card still has both rows: the Totals row repeats the opening as its
  // balance and leaves debit and credit empty.
  EXPECT_EQ(Card("5000"), (std::vector<std::string>{"Opening   () //200.00", "Totals   () //200.00"}));
  EXPECT_EQ(messages.Count(), 0u);
}

// Cards built one after the other between BeginAccountCards and
// EndAccountCards (the archive: the transactions read once for all of them)
// are the cards built one by one: groups of one-sided rows (also across
// dates and without balance), an account on both sides, an unknown account
// and a period.
TEST_F(CardTest, CardsOfABatchAreTheCardsBuiltOneByOne) {
  ContDoppia& kind = Books();
  RigaList more;
  // The first three rows form a group across two dates that does not balance: 10 debited against
  // 10 + 5 credited. Then come 1000 on both sides, the unknown 9999, and a group whose credit row
  // precedes its debit row.
  for (const Riga& r : {Row("20250315", "2000", "", "10"), Row("20250316", "", "3000", "10"),
                        Row("20250316", "", "4000", "5"), Row("20250320", "1000", "1000", "5"),
                        Row("20250322", "9999", "2000", "3"), Row("20250323", "", "1000", "8"),
                        Row("20250323", "2000", "", "8")}) {
    more.AppendRow(r, true);
  }
  ASSERT_TRUE(file->InsertRows(kind.GetTransactions(), 4, false, more, 0));
  struct Case {
    const char* code;
    const char* begin;
  };
  // The last case starts on 16 March, inside the group that began on the 15th, so the period cuts
  // the group in two. Cards with and without a period share one batch to show that neither affects
  // the next.
  const Case cases[] = {{"1000", nullptr}, {"2000", nullptr},    {"3000", nullptr},   {"4000", nullptr},
                        {"9999", nullptr}, {"1000", "20250301"}, {"2000", "20250316"}};
  std::vector<std::vector<std::string>> alone;
  for (const Case& c : cases) alone.push_back(Card(c.code, c.begin));
  // The reference is itself checked once, so that two equally wrong ways of building would not
  // pass. The balance runs -60, + 10 = -50, - 3 = -53, + 8 = -45; 9999 has no description to show.
  EXPECT_EQ(alone[1], (std::vector<std::string>{"- 20250110 [1000] (Cash) /60.00/-60.00",
                                                "- 20250315 [*] () 10.00//-50.00",
                                                "- 20250322 9999 () /3.00/-53.00",
                                                "- 20250323 [1000] (Cash) 8.00//-45.00",
                                                "Totals   () 18.00/63.00/-45.00"}));
  // From here to EndAccountCards() the transactions are read once for the whole batch, so no test
  // data is changed in between.
  kind.BeginAccountCards();
  for (size_t n = 0; n < std::size(cases); ++n) {
    SCOPED_TRACE(cases[n].code);
    EXPECT_EQ(Card(cases[n].code, cases[n].begin), alone[n]);
  }
  kind.EndAccountCards();
  // After the batch is closed, a card built alone must still come out the same.
  EXPECT_EQ(Card("2000"), alone[1]);
}
