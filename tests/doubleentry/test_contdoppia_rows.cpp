// Transaction rows of a double-entry file read into records: a fixture of
// accounts, VAT codes and exchange rates in a file with VAT and foreign
// currencies (basic currency CHF), and a table of rows with the flags,
// message level and messages each one gets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "doubleentry/TipoMovDoppia.h"
#include "shell/TipoMessaggio.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

// Tests how ContDoppia turns a Riga into a TipoMovDoppia or a TipoContiDoppia, and which messages
// it then sends. The fixture's SetUp builds one small file of accounts, VAT codes and rates, and
// the expected values depend on those rows and their order. A test makes a row from field ids and
// text, reads it into a record, has the errors of that record reported, and compares the new
// messages, the level and the calculated amounts. The read has to come before the report, which
// works from the record the read has filled. The account tests reuse the same file and append each
// row to Accounts for the time of the read.
struct Field {
  int id;
  const char* value;
};

// Fields left out of the list stay unset, and several cases depend on that: a row without 1370 has
// no currency, one without 1350 has no debit account.
Riga MakeRow(std::initializer_list<Field> fields) {
  Riga row;
  for (const Field& f : fields) row.SetField(f.id, W(f.value));
  return row;
}

// googletest creates a new fixture object for each test and runs SetUp again, so a test may change
// the base data or the rates without affecting the next one.
class TransactionRowTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  void SetUp() override {
    file = Make(TipoCartella(100, 130, 100));
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    DatiBaseConta& data = kind.GetBaseData();
    data.DivisaBase = W("CHF");
    data.DataRegistrazioneObbligatoria = false;
    // Starts with the strict comparison of amounts. ToleranceOfTheBasicAmount turns this on
    // halfway to show the difference.
    data.CambioValidoDivisaBase = false;
    data.usaSegnoMenoComeSeparatoreSegmenti = false;
    using namespace dbl::account;
    struct AccountRow {
      const char* code;
      const char* bClass;
      const char* currency;
    };
    // The order counts: tests expect 1000 at row 0 and 3000 at row 5, so new accounts belong at
    // the end. 9999 has no BClass on purpose, for the warnings about an account without one.
    const AccountRow accounts[] = {
        {"1000", "1", "CHF"}, {"1020", "1", "EUR"}, {"1030", "1", "USD"},
        {"1170", "1", "CHF"}, {"2200", "2", "CHF"}, {"3000", "4", "CHF"},
        {"4000", "3", "CHF"}, {"9999", "", "CHF"},  {"4100", "3", "EUR"},
    };
    RigaList& rows = kind.GetAccounts()->GetRows();
    // Rows that Make may have put in the table would shift the positions the tests compare.
    rows.RemoveAll();
    for (const AccountRow& a : accounts) {
      rows.AppendRow(MakeRow({{kAccount, a.code}, {kBClass, a.bClass}, {kCurrency, a.currency}}),
                     true);
    }
    // VAT codes: V8 recoverable on 1170, D8 due on 2200, N8 on the net
    // amount, S8 recoverable without warnings.
    RigaList& codes = kind.GetVatCodes()->GetRows();
    codes.RemoveAll();
    codes.AppendRow(MakeRow({{1011, "V8"}, {1016, "8.00"}, {1017, "1170"}}), true);
    codes.AppendRow(MakeRow({{1011, "D8"}, {1016, "8.00"}, {1017, "2200"}, {1015, "1"}}), true);
    codes.AppendRow(MakeRow({{1011, "N8"}, {1016, "8.00"}, {1017, "1170"}, {1018, "1"}}), true);
    // Apart from its name, S8 differs from V8 only in field 1020, so a test that swaps the two
    // codes sees the effect of that field alone.
    codes.AppendRow(MakeRow({{1011, "S8"}, {1016, "8.00"}, {1017, "1170"}, {1020, "1"}}), true);
    // Rates: one unit of the currency is Rate CHF (multiplier -1).
    RigaList& rates = kind.GetExchangeRates()->GetRows();
    rates.RemoveAll();
    // EUR is the one currency with limits here, 1.00 in 1016 and 1.10 in 1017, around the rate
    // 1.05. The tests use 0.95 and 1.20 to fall outside them. AccountRowTest reaches EUR as row 0
    // and GBP as row 2, so this order has to stay.
    rates.AppendRow(MakeRow({{1010, "EUR"}, {1013, "-1"}, {1014, "1.05"}, {1016, "1.00"},
                             {1017, "1.10"}, {1022, "2"}}),
                    true);
    // Field 1020 makes the USD rate a fixed one. Field ids belong to their table: in the VAT codes
    // the same number turns warnings off.
    rates.AppendRow(MakeRow({{1010, "USD"}, {1013, "-1"}, {1014, "0.90"}, {1020, "1"}, {1022, "2"}}),
                    true);
    rates.AppendRow(MakeRow({{1010, "GBP"}, {1013, "-1"}, {1014, "1.5"}, {1022, "2"}}), true);
    // The rows went straight into the row lists, so the key indexes have to be rebuilt before
    // accounts, codes and currencies are looked up by key.
    kind.RebuildKeyIndexes(true);
    kind.GetExchangeRates()->RebuildKeyIndexes(true);
    kind.GetTotals()->RebuildKeyIndexes(true);
  }

  // The row read, and the ids of the messages it reports.
  std::vector<unsigned> Read(const Riga& row, TipoMovDoppia& record) {
    ContDoppia& kind = Kind(*file);
    // 7 is just a number handed in: the row is not added to Transactions. It comes back as the row
    // of each message and as rowIndex in the record.
    EXPECT_TRUE(kind.ReadTransactionRow(7, row, record));
    // Messages pile up over all reads of a test, so only those from this position on belong to
    // this report.
    const size_t before = messages.Count();
    kind.ReportTransactionRowErrors(kind.GetTransactions(), record);
    std::vector<unsigned> ids;
    for (size_t i = before; i < messages.Count(); ++i) {
      ids.push_back(static_cast<unsigned>(messages.At(i)->GetHelpTopic()));
      EXPECT_EQ(messages.At(i)->GetRow(), 7);
    }
    return ids;
  }

  std::vector<std::string> Items(size_t count) {
    std::vector<std::string> items;
    // Takes the last count messages, oldest first, so it has to be called before another read adds
    // more. A count of 0 gives an empty list.
    for (size_t i = messages.Count() - count; i < messages.Count(); ++i) {
      items.push_back(Utf8(messages.At(i)->GetItem()));
    }
    return items;
  }

  QulCartella* file = nullptr;
};

// A transaction in CHF between two CHF accounts, with the amounts the row
// hooks write for the two sides.
Riga Chf(const char* debit, const char* credit, const char* amount) {
  // The rate 1372 and the multiplier 1373 are left out, and the basic amount 1352 equals the
  // amount in currency 1371. Tests change one field of this valid row to get one error at a time.
  return MakeRow({{1010, "20250110"}, {1350, debit}, {1351, credit}, {1352, amount},
                  {1353, amount}, {1354, amount}, {1370, "CHF"}, {1371, amount}});
}

}  // namespace

TEST_F(TransactionRowTest, RowsInTheBasicCurrency) {
  struct Case {
    const char* name;
    Riga row;
    int level;
    std::vector<unsigned> messages;
  };
  // In the basic currency the integer part of the rate decides: 1.000000 and 1.5 pass, while 2 and
  // 0.5, with integer parts 2 and 0, give 6113.
  Riga withRate1 = Chf("1000", "3000", "100.00");
  withRate1.SetField(1372, W("1.000000"));
  Riga withRate2 = Chf("1000", "3000", "100.00");
  withRate2.SetField(1372, W("2"));
  Riga withRateHalf = Chf("1000", "3000", "100.00");
  withRateHalf.SetField(1372, W("0.5"));
  Riga withRate15 = Chf("1000", "3000", "100.00");
  withRate15.SetField(1372, W("1.5"));
  Riga twoAmounts = Chf("1000", "3000", "100.00");
  // The amount in currency is now 90.00 against a basic amount of 100.00, although both are in
  // CHF.
  twoAmounts.SetField(1371, W("90.00"));
  Riga noCurrency = MakeRow({{1010, "20250110"}, {1350, "1000"}, {1351, "3000"}, {1352, "10.00"},
                             {1353, "10.00"}, {1354, "10.00"}});
  // Level 0 goes with no message, 1 with an account that has no BClass, and 2 with the other
  // errors. The help topics differ by side, for example 9525 for an unknown debit account and 9530
  // for an unknown credit account.
  const Case cases[] = {
      {"plain", Chf("1000", "3000", "100.00"), 0, {}},
      {"rate 1", withRate1, 0, {}},
      {"rate 2", withRate2, 2, {6113}},
      {"rate 0.5", withRateHalf, 2, {6113}},
      {"rate 1.5 has integer part 1", withRate15, 0, {}},
      {"two basic amounts", twoAmounts, 2, {6112}},
      {"no currency", noCurrency, 2, {6108}},
      {"debit not found", Chf("1111", "3000", "5.00"), 2, {9525}},
      {"credit not found", Chf("1000", "3111", "5.00"), 2, {9530}},
      {"debit without BClass", Chf("9999", "3000", "5.00"), 1, {9529}},
      {"credit without BClass", Chf("1000", "9999", "5.00"), 1, {9534}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TipoMovDoppia record;
    EXPECT_EQ(Read(c.row, record), c.messages);
    EXPECT_EQ(record.messageLevel, c.level);
    EXPECT_EQ(record.rowIndex, 7);
  }
  // A row without currency names no currency in its message.
  TipoMovDoppia record;
  // The returned ids are not needed here. The call adds one message, and Items(1) then reads what
  // it names.
  Read(noCurrency, record);
  EXPECT_EQ(Items(1), std::vector<std::string>{""});
  Read(Chf("1111", "3000", "5.00"), record);
  EXPECT_EQ(Items(1), std::vector<std::string>{"1111"});
}

TEST_F(TransactionRowTest, PostingsOfARowInTheBasicCurrency) {
  TipoMovDoppia record;
  EXPECT_TRUE(Read(Chf("1000", "3000", "100.00"), record).empty());
  EXPECT_TRUE(record.debit.posts);
  EXPECT_TRUE(record.credit.posts);
  // Positions in the fixture's account list, counted from 0.
  EXPECT_EQ(record.debit.row, 0);
  EXPECT_EQ(record.credit.row, 5);
  EXPECT_EQ(record.debit.bClass, 1);
  EXPECT_EQ(record.credit.bClass, 4);
  EXPECT_TRUE(record.hasContent);
  CStringW amount;
  CStringW amountCurrency;
  EXPECT_TRUE(record.GetDebitPostingAmounts(amount, amountCurrency));
  EXPECT_EQ(Utf8(amount), "100.00");
  EXPECT_EQ(Utf8(amountCurrency), "100.00");
  EXPECT_TRUE(record.GetCreditPostingAmounts(amount, amountCurrency));
  // The credit side gives its amounts with the sign reversed, so the two postings of a balanced
  // row add up to zero.
  EXPECT_EQ(Utf8(amount), "-100.00");
  EXPECT_EQ(Utf8(amountCurrency), "-100.00");
  EXPECT_TRUE(record.imbalance.IsEmpty());

  // Debit and credit amounts that differ leave an imbalance.
  Riga uneven = Chf("1000", "3000", "100.00");
  // 1353 stays at 100.00 and 1354 becomes 90.00, so the imbalance is 100.00 - 90.00 = 10.00. A
  // balanced row leaves the text empty, not "0.00".
  uneven.SetField(1354, W("90.00"));
  Read(uneven, record);
  EXPECT_EQ(Utf8(record.imbalance), "10.00");

  // An ignored row posts nothing.
  Kind(*file).GetBaseData().BloccoRegistrazioni_ActualDate = W("20250131");
  Read(Chf("1000", "3000", "100.00"), record);
  EXPECT_TRUE(record.ignored);
  EXPECT_FALSE(record.GetDebitPostingAmounts(amount, amountCurrency));
  // amount still held -100.00 from the credit posting above, so this also shows that a refused
  // call leaves no old value behind.
  EXPECT_TRUE(amount.IsEmpty());
}

// Rows in a foreign currency: the rate of the row against the amounts and
// the currency's rate row.
TEST_F(TransactionRowTest, RowsInAForeignCurrency) {
  // Debits the EUR account 1020 and credits the CHF account 3000. With multiplier -1 the basic
  // amount is the amount in currency times the rate: 100.00 x 1.05 = 105.00.
  auto eur = [](const char* amountCurrency, const char* rate, const char* amount) {
    return MakeRow({{1010, "20250110"}, {1350, "1020"}, {1351, "3000"}, {1370, "EUR"},
                    {1371, amountCurrency}, {1372, rate}, {1373, "-1"}, {1352, amount},
                    {1353, amount}, {1354, amount}});
  };
  Riga unknown = eur("100.00", "1.05", "105.00");
  unknown.SetField(1370, W("XYZ"));
  // GBP at 1.5 per unit written as 150 per 100 units.
  Riga otherMultiplier = eur("100.00", "150", "150.00");
  otherMultiplier.SetField(1370, W("GBP"));
  // 1020 is kept in EUR and would not match a GBP row, so the debit moves to the CHF account 1000.
  otherMultiplier.SetField(1350, W("1000"));
  // With -100 the rate counts for 100 units: 100.00 x 150 / 100 = 150.00, the same as 1.5 per
  // unit. The value is right, and only the way it is written differs from the rate row.
  otherMultiplier.SetField(1373, W("-100"));
  // The amount agrees with the row's own rate, 100.00 x 0.95 = 95.00, so the one thing left to
  // notice is that the fixed rate is 0.90.
  Riga usdFixed = MakeRow({{1010, "20250110"}, {1350, "1030"}, {1351, "3000"}, {1370, "USD"},
                           {1371, "100.00"}, {1372, "0.95"}, {1373, "-1"}, {1352, "95.00"},
                           {1353, "95.00"}, {1354, "95.00"}});
  Riga usdOnEur = eur("100.00", "1.05", "105.00");
  usdOnEur.SetField(1350, W("1030"));
  struct Case {
    const char* name;
    Riga row;
    int level;
    std::vector<unsigned> messages;
  };
  // The other multiplier and the rate that is not the fixed one raise the level to 1 without
  // sending a message, so the level has to be compared as well as the ids.
  const Case cases[] = {
      {"at the rate", eur("100.00", "1.05", "105.00"), 0, {}},
      {"amount not from the rate", eur("100.00", "1.05", "100.00"), 2, {6107}},
      {"above the maximum", eur("100.00", "1.20", "120.00"), 2, {6106}},
      {"below the minimum", eur("100.00", "0.95", "95.00"), 2, {6105}},
      // Only the first of the three rate messages is sent.
      {"not calculated and above", eur("100.00", "1.20", "100.00"), 2, {6107}},
      {"unknown currency", unknown, 2, {6108}},
      {"other multiplier, same value", otherMultiplier, 1, {}},
      {"not the fixed rate", usdFixed, 1, {}},
      {"debit account in another currency", usdOnEur, 2, {9526}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TipoMovDoppia record;
    EXPECT_EQ(Read(c.row, record), c.messages);
    EXPECT_EQ(record.messageLevel, c.level);
  }

  TipoMovDoppia record;
  Read(eur("100.00", "1.05", "105.00"), record);
  // The conversion is made both ways: 100.00 x 1.05 = 105.00, and 105.00 / 1.05 = 100.00. The
  // second result is what the tolerance test relies on.
  EXPECT_EQ(Utf8(record.amountFromCurrency), "105.00");
  EXPECT_EQ(Utf8(record.amountBackInCurrency), "100.00");
  EXPECT_EQ(Utf8(record.tableRate), "1.05");
  // Each side gets its amount in the currency of its own account, so one row gives 100.00 for the
  // EUR account and 105.00 for the CHF account.
  EXPECT_EQ(Utf8(record.debit.amountCurrency), "100.00");  // the EUR account
  EXPECT_EQ(Utf8(record.credit.amountCurrency), "105.00"); // the CHF account
  Read(usdFixed, record);
  EXPECT_TRUE(record.notTheFixedRate);
  EXPECT_FALSE(record.multiplierDiffers);
  Read(otherMultiplier, record);
  EXPECT_TRUE(record.multiplierDiffers);
  EXPECT_FALSE(record.rateNotCalculated);
}

// With the tolerance of the basic currency a rate is right when the basic
// amount converts back to the amount in currency exactly.
TEST_F(TransactionRowTest, ToleranceOfTheBasicAmount) {
  // 10.01 x 1.5 = 15.015, which rounds to 15.02, so 15.01 is one cent off. The other way 15.01 /
  // 1.5 = 10.0067 rounds to 10.01, the amount in currency.
  const Riga row = MakeRow({{1010, "20250110"}, {1350, "1000"}, {1351, "3000"}, {1370, "GBP"},
                            {1371, "10.01"}, {1372, "1.5"}, {1373, "-1"}, {1352, "15.01"},
                            {1353, "15.01"}, {1354, "15.01"}});
  TipoMovDoppia record;
  EXPECT_EQ(Read(row, record), std::vector<unsigned>{6107});
  EXPECT_EQ(Utf8(record.amountFromCurrency), "15.02");
  EXPECT_EQ(Utf8(record.amountBackInCurrency), "10.01");
  Kind(*file).GetBaseData().CambioValidoDivisaBase = true;
  // The same row now passes because 15.01 converts back to 10.01. The record is used again, so the
  // read also has to clear the level 2 left by the first one.
  EXPECT_TRUE(Read(row, record).empty());
  EXPECT_EQ(record.messageLevel, 0);
}

TEST_F(TransactionRowTest, VatOnASideWithoutAccount) {
  // VatPosted 8.00 recoverable (on the debit side) on 1170, no debit account.
  auto row = [](const char* code) {
    // The debit side is 100.00 net plus 8.00 VAT against 108.00 on the credit side, so the row
    // balances and only the missing debit account is left to report.
    return MakeRow({{1010, "20250110"}, {1351, "1000"}, {1370, "CHF"}, {1371, "108.00"},
                    {1352, "108.00"}, {1353, "100.00"}, {1354, "108.00"}, {1111, code},
                    {1112, "8.00"}, {1114, "1170"}, {1117, "8.00"}});
  };
  TipoMovDoppia record;
  EXPECT_EQ(Read(row("V8"), record), std::vector<unsigned>{9528});
  EXPECT_EQ(record.messageLevel, 1);
  EXPECT_TRUE(record.debit.vatWithoutAccount);
  // The same with a code that gives no warnings.
  EXPECT_TRUE(Read(row("S8"), record).empty());
  EXPECT_EQ(record.messageLevel, 0);
}

TEST_F(TransactionRowTest, MissingSegmentsAndSummaryRows) {
  TipoMovDoppia record;
  Riga segments = Chf("1000:S1", "3000:S2", "5.00");
  // The message for the credit segment comes before the one for the debit segment, and the
  // expected items follow that order.
  EXPECT_EQ(Read(segments, record), (std::vector<unsigned>{9536, 9535}));
  EXPECT_EQ(Items(2), (std::vector<std::string>{":S2", ":S1"}));
  // The part after the colon is split off before the account is looked up. A missing segment is
  // reported, but the account itself is found and still posts.
  EXPECT_EQ(Utf8(record.debit.code), "1000");
  EXPECT_TRUE(record.debit.posts);

  // A summary row of an account card is not checked.
  Riga summary = Chf("NOPE", "", "5.00");
  // Without this value the unknown debit account would give 9525, as 1111 does above. With it the
  // row counts as having no content and is not searched for accounts.
  summary.attribute3 = 2;
  EXPECT_TRUE(Read(summary, record).empty());
  EXPECT_EQ(record.messageLevel, 0);
  EXPECT_FALSE(record.debit.notFound);
  EXPECT_FALSE(record.hasContent);
}

namespace {

// Accounts rows of the same file, read after being appended to Accounts.
class AccountRowTest : public TransactionRowTest {
 protected:
  void SetUp() override {
    // Has to run first, since it creates the file and the rate rows changed below.
    TransactionRowTest::SetUp();
    ContDoppia& kind = Kind(*file);
    RigaList& rates = kind.GetExchangeRates()->GetRows();
    // EUR opens at 1.02; GBP has no opening rate.
    rates.GetAt(0)->SetField(dbl::rate::kRateOpening, W("1.02"));
    rates.GetAt(2)->SetField(dbl::rate::kRateOpening, W(""));
  }

  // The row appended to Accounts and read; the ids of its messages.
  std::vector<unsigned> ReadAccount(const Riga& row, TipoContiDoppia& record) {
    ContDoppia& kind = Kind(*file);
    BDTabDati* accounts = kind.GetAccounts();
    // The row has to be in the table, with the index rebuilt, before it is read: the duplicate
    // case works because 1000 is then found twice.
    accounts->GetRows().AppendRow(row, true);
    accounts->RebuildKeyIndexes(true);
    // The nine accounts of the fixture take rows 0 to 8, so the appended row is at 9 on each call.
    const int index = accounts->GetRowCount() - 1;
    EXPECT_TRUE(kind.ReadAccountRow(accounts, index, row, record));
    EXPECT_EQ(record.rowIndex, index);
    const size_t before = messages.Count();
    kind.ReportAccountRowErrors(accounts, record);
    std::vector<unsigned> ids;
    for (size_t i = before; i < messages.Count(); ++i) {
      ids.push_back(static_cast<unsigned>(messages.At(i)->GetHelpTopic()));
      EXPECT_EQ(messages.At(i)->GetRow(), index);
    }
    // Several cases use the account 1100. Without removing the row and rebuilding the index, the
    // second of them would be reported as a duplicate.
    accounts->GetRows().DeleteRow(index);
    accounts->RebuildKeyIndexes(true);
    return ids;
  }
};

}  // namespace

TEST_F(AccountRowTest, FlagsLevelsAndMessages) {
  using namespace dbl::account;
  struct Case {
    const char* name;
    Riga row;
    int level;
    std::vector<unsigned> messages;
    std::vector<std::string> items;
  };
  // Each expected message has one item, the value it names, in the same order. The item can be
  // empty, as for the cost centre and the account without BClass. The last case shows that
  // independent errors of one row are all reported, the currency before the BClass.
  const Case cases[] = {
      {"account in CHF", MakeRow({{kAccount, "1100"}, {kBClass, "1"}, {kCurrency, "CHF"}}), 0, {}, {}},
      {"account in EUR", MakeRow({{kAccount, "1100"}, {kBClass, "2"}, {kCurrency, "EUR"}}), 0, {}, {}},
      // A profit-and-loss account in a currency without a fixed rate: a
      // warning shown only in the information pane.
      {"expenses in EUR", MakeRow({{kAccount, "4400"}, {kBClass, "3"}, {kCurrency, "EUR"}}), 1, {}, {}},
      {"expenses in USD at a fixed rate",
       MakeRow({{kAccount, "4400"}, {kBClass, "3"}, {kCurrency, "USD"}}), 0, {}, {}},
      {"opening without an opening rate",
       MakeRow({{kAccount, "1100"}, {kBClass, "1"}, {kCurrency, "GBP"}, {kOpeningCurrency, "10.00"}}),
       2, {9501}, {"GBP"}},
      {"unknown currency", MakeRow({{kAccount, "1100"}, {kBClass, "1"}, {kCurrency, "XYZ"}}), 2,
       {9400}, {"XYZ"}},
      {"opening in currency without currency",
       MakeRow({{kAccount, "1100"}, {kBClass, "1"}, {kOpeningCurrency, "10.00"}}), 2, {9400}, {""}},
      {"account without BClass", MakeRow({{kAccount, "5500"}, {kCurrency, "CHF"}, {kOpening, "5.00"}}),
       1, {9513}, {""}},
      {"BClass 7 is a Totals group", MakeRow({{kAccount, "7700"}, {kBClass, "7"}, {kCurrency, "CHF"}}),
       0, {}, {}},
      {"BClass that is no Totals group",
       MakeRow({{kAccount, "7700"}, {kBClass, "X"}, {kCurrency, "CHF"}}), 2, {9506}, {"X"}},
      {"group with BClass", MakeRow({{kGroup, "10"}, {kBClass, "1"}}), 2, {9505}, {"10"}},
      {"cost centre with BClass", MakeRow({{kAccount, ".P1"}, {kBClass, "1"}, {kCurrency, "CHF"}}), 2,
       {9502}, {""}},
      {"duplicate account", MakeRow({{kAccount, "1000"}, {kBClass, "1"}, {kCurrency, "CHF"}}), 2,
       {6051}, {"1000"}},
      {"unknown currency and BClass",
       MakeRow({{kAccount, "1100"}, {kBClass, "Z"}, {kCurrency, "XYZ"}}), 2, {9400, 9506},
       {"XYZ", "Z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TipoContiDoppia record;
    EXPECT_EQ(ReadAccount(c.row, record), c.messages);
    EXPECT_EQ(record.messageLevel, c.level);
    // The number of expected items says how many messages to look back over. For cases without
    // messages this compares two empty lists.
    EXPECT_EQ(Items(c.items.size()), c.items);
  }
}

// The opening and balance of accounts in a currency, in the basic currency.
TEST_F(AccountRowTest, AmountsInTheBasicCurrency) {
  using namespace dbl::account;
  TipoContiDoppia record;
  ReadAccount(MakeRow({{kAccount, "1100"}, {kBClass, "1"}, {kCurrency, "EUR"},
                       {kOpeningCurrency, "100.00"}, {kBalanceCurrency, "200.00"},
                       {kBalance, "205.00"}, {kOpening, "102.00"}}),
              record);
  EXPECT_EQ(Utf8(record.openingBasic), "102.00");  // at the opening rate 1.02
  EXPECT_EQ(Utf8(record.balanceBasic), "210.00");  // at the current rate 1.05
  // The balance in the row less the balance at the current rate: 205.00 - 200.00 x 1.05 = -5.00.
  EXPECT_EQ(Utf8(record.exchangeDifference), "-5.00");
  EXPECT_EQ(Utf8(record.rate), "1.05");
  EXPECT_EQ(Utf8(record.rateOpening), "1.02");
  EXPECT_EQ(Utf8(record.multiplier), "-1");
  EXPECT_FALSE(record.fixedRate);
  EXPECT_EQ(record.totalsRow, 0);
  EXPECT_EQ(record.bClassNumber, 1);
  EXPECT_TRUE(record.HasMainBClass());
  EXPECT_TRUE(record.HasBalance());

  // A fixed rate is also the opening rate.
  ReadAccount(MakeRow({{kAccount, "4400"}, {kBClass, "3"}, {kCurrency, "USD"},
                       {kOpeningCurrency, "100.00"}, {kBalanceCurrency, "100.00"},
                       {kBalance, "90.00"}}),
              record);
  EXPECT_TRUE(record.fixedRate);
  // The fixture gives USD no opening rate, so 0.90 is the fixed rate taken over. The opening
  // becomes 100.00 x 0.90 = 90.00.
  EXPECT_EQ(Utf8(record.rateOpening), "0.90");
  EXPECT_EQ(Utf8(record.openingBasic), "90.00");
  // The balance 90.00 equals 100.00 x 0.90, and a difference of zero is left empty.
  EXPECT_TRUE(record.exchangeDifference.IsEmpty());
  // BClass 1 gives row 0, 3 gives row 3 and 9 gives row 11, so the Totals row is not a fixed
  // distance from the BClass.
  EXPECT_EQ(record.totalsRow, 3);

  // In the basic currency both amounts are taken as they are.
  ReadAccount(MakeRow({{kAccount, "1100"}, {kBClass, "1"}, {kCurrency, "CHF"},
                       {kOpeningCurrency, "7.50"}, {kBalanceCurrency, "8.25"}}),
              record);
  EXPECT_EQ(Utf8(record.openingBasic), "7.50");
  EXPECT_EQ(Utf8(record.balanceBasic), "8.25");
  // No rate is used for CHF. The empty text also shows that the USD rate from the read before is
  // gone.
  EXPECT_TRUE(record.rate.IsEmpty());

  // A BClass outside the main ones, with a debit movement but neither opening nor balance, so the
  // questions about balance and movements get different answers.
  Riga movements = MakeRow({{kAccount, "9000"}, {kBClass, "9"}, {kDebit, "1.00"}});
  ReadAccount(movements, record);
  EXPECT_FALSE(record.HasMainBClass());
  EXPECT_FALSE(record.HasBalance());
  EXPECT_TRUE(record.HasOpeningOrMovements(movements));
  EXPECT_EQ(record.totalsRow, 11);
}
