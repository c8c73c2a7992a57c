// The VAT summary of a double-entry file with VAT and of a cash book with
// VAT: the table of total rows and transaction lines it builds for each
// choice of the options (transactions, rates, codes, accounts, unused codes,
// single code, period, second currency), the reversed code, the unknown
// code, the VAT numbers, and a second build giving the same table; a
// generated book giving one table on any number of threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "accounting/AccountingIds.h"
#include "foundation/Decimal.h"
#include "foundation/LocaleInfo.h"
#include "accounting/RiassuntoIva.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/QulAction.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/StruCampiChiaviSort.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "shell/StringIds.h"
#include "VatSummaryBook.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

namespace trans = acc::trans;

// One row of the VatReport table: "Group|Gr|Description|order|taxable|
// recoverable|due|balance|keep".
std::string VatSummaryRowText(const Riga& row) {
  std::string text;
  for (int column : {trans::kVatGroup, trans::kVatGr, trans::kDescription, RiassuntoIva::kOrderField,
                     trans::kVatTaxable, trans::kVatRecoverable, trans::kVatDue, trans::kVatBalance}) {
    text += Utf8(row.GetField(column));
    text += '|';
  }
  text += Utf8(row.GetField(RiassuntoIva::kKeepField));
  return text;
}

std::vector<std::string> VatSummaryRows(const BDTabDati& table) {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < table.GetRowCount(); ++i) rows.push_back(VatSummaryRowText(*table.GetRows().GetAt(i)));
  return rows;
}

// A double-entry file with VAT: V1 due at 10%, V2 recoverable at 20%, V3
// due at 5% (never used); a customer 1100 with a VAT number.
class VatSummaryBookTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  // The generated book with its lines rechecked (defined with its tests).
  ContDoppia& MakeGeneratedBook();
  // A generated book in the basic currency alone (defined with its test).
  ContDoppia& MakeBasicCurrencyBook(bool costCentres);
  // The summary built with the options on that many threads: each row
  // whole (WholeRow), then the messages said.
  std::vector<std::u16string> BuildWhole(ContDoppia& kind, const RiassuntoIva_Parametri& params, int threads);
  // The option sets the generated book is built with.
  static std::vector<RiassuntoIva_Parametri> GeneratedBookChoices();

  ContDoppia& MakeVatBook(const TipoCartella& type = TipoCartella(100, 110, 100)) {
    file = Make(type);
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    kind.GetBaseData().DataInizio = W("20260101");
    kind.GetBaseData().DataFine = W("20261231");
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const auto& [account, description, vatNumber] :
         {std::tuple{"1000", "Cash", ""}, std::tuple{"1100", "Customer Rossi", "CHE-123"},
          std::tuple{"2200", "VAT", ""}, std::tuple{"3000", "Sales", ""}, std::tuple{"4000", "Purchases", ""}}) {
      accounts.AppendRow(MakeRow({{dbl::account::kAccount, account},
                                  {dbl::account::kDescription, description},
                                  {dbl::account::kVatNumber, vatNumber},
                                  {dbl::account::kBClass, account[0] < '3' ? "1" : "3"}}),
                         true);
    }
    RigaList& codes = kind.GetVatCodes()->GetRows();
    codes.RemoveAll();
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "V1"}, {acc::vatcode::kDescription, "Sales 10"},
                             {acc::vatcode::kVatRate, "10"}, {acc::vatcode::kIsDue, "1"},
                             {acc::vatcode::kVatAccount, "2200"}}),
                    true);
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "V2"}, {acc::vatcode::kDescription, "Purchases 20"},
                             {acc::vatcode::kVatRate, "20"}, {acc::vatcode::kVatAccount, "2200"}}),
                    true);
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "V3"}, {acc::vatcode::kDescription, "Reduced"},
                             {acc::vatcode::kVatRate, "5"}, {acc::vatcode::kIsDue, "1"},
                             {acc::vatcode::kVatAccount, "2200"}}),
                    true);
    RigaList& transactions = kind.GetTransactions()->GetRows();
    transactions.RemoveAll();
    AddVatTransaction("20260110", "Sale Rossi", "1100", "3000", "110.00", "V1");
    AddVatTransaction("20260115", "Purchase", "4000", "1000", "60.00", "V2");
    AddVatTransaction("20260120", "Sale cash", "1000", "3000", "220.00", "V1");
    AddVatTransaction("20260125", "No VAT", "1000", "3000", "50.00", "");
    return kind;
  }

  // The VAT book with foreign currencies: CHF books with EUR, the second
  // currency, at 1.25 CHF, every account in CHF.
  ContDoppia& MakeChfBookWithEur() {
    ContDoppia& kind = MakeVatBook(TipoCartella(100, 130, 100));
    DatiBaseConta& data = kind.GetBaseData();
    data.DivisaBase = W("CHF");
    data.Divisa2 = W("EUR");
    RigaList& rates = kind.GetExchangeRates()->GetRows();
    rates.RemoveAll();
    rates.AppendRow(MakeRow({{dbl::rate::kCurrency, "EUR"}, {dbl::rate::kMultiplier, "-1"},
                             {dbl::rate::kRate, "1.25"}, {dbl::rate::kDecimalPoints, "2"}}),
                    true);
    for (int32_t i = 0; i < kind.GetAccounts()->GetRowCount(); ++i) {
      kind.GetAccounts()->GetRows().GetAt(i)->SetField(dbl::account::kCurrency, W("CHF"));
    }
    return kind;
  }

  void AddVatTransaction(const char* date, const char* description, const char* debit, const char* credit,
                         const char* amount, const char* code) {
    Kind(*file).GetTransactions()->GetRows().AppendRow(MakeRow({{dbl::trans::kDate, date},
                                                                 {trans::kDescription, description},
                                                                 {dbl::trans::kAccountDebit, debit},
                                                                 {dbl::trans::kAccountCredit, credit},
                                                                 {dbl::trans::kAmount, amount},
                                                                 {trans::kVatCode, code}}),
                                                        true);
  }

  // A recheck (the row hooks write the VAT columns), then the summary.
  std::vector<std::string> Build(const RiassuntoIva_Parametri& params, const CStringW& code = CStringW()) {
    ContDoppia& kind = Kind(*file);
    kind.RecheckAll();
    messages.Clear();
    RiassuntoIva summary(kind, params, code);
    EXPECT_TRUE(summary.Build());
    return VatSummaryRows(*kind.GetVatReport());
  }

  QulCartella* file = nullptr;
};

// The rows of the default summary: lines under code totals, rate totals,
// the three group rows each followed by a blank row, balances that restart
// after every total row.
const std::vector<std::string> kDefaultSummary = {
    "|_c_V1|Sale Rossi||100.00||10.00|-10.00|1",
    "|_c_V1|Sale cash||200.00||20.00|-30.00|1",
    "_c_V1|_due_10|Total code: V1 Sales 10||300.00||30.00|-30.00|1",
    "_due_10|_due_|Percentage total:10%|1000|300.00||30.00|-30.00|1",
    "_due_|_tot_|Total due:|1|300.00||30.00|-30.00|1",
    "|_tot_||1|||||1",
    "|_c_V2|Purchase||50.00|10.00||10.00|1",
    "_c_V2|_rec_20|Total code: V2 Purchases 20|1|50.00|10.00||10.00|1",
    "_rec_20|_rec_|Percentage total:20%|2000|50.00|10.00||10.00|1",
    "_rec_|_tot_|Total recoverable:|2|50.00|10.00||10.00|1",
    "|_tot_||2|||||1",
    "_tot_||Overall total (Recoverable - Due):|3|350.00|10.00|30.00|-20.00|1",
    "|||3|||||1",
};

TEST_F(VatSummaryBookTest, OptionsGiveTheirRows) {
  struct Case {
    const char* name;
    void (*set)(RiassuntoIva_Parametri&);
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"default options", [](RiassuntoIva_Parametri&) {}, kDefaultSummary},
      {"transactions off: totals only",
       [](RiassuntoIva_Parametri& p) { p.includiMov = false; },
       {
           "_c_V1|_due_10|Total code: V1 Sales 10||300.00||30.00|-30.00|1",
           "_due_10|_due_|Percentage total:10%|1000|300.00||30.00|-30.00|1",
           "_due_|_tot_|Total due:|1|300.00||30.00|-30.00|1",
           "|_tot_||1|||||1",
           "_c_V2|_rec_20|Total code: V2 Purchases 20|1|50.00|10.00||10.00|1",
           "_rec_20|_rec_|Percentage total:20%|2000|50.00|10.00||10.00|1",
           "_rec_|_tot_|Total recoverable:|2|50.00|10.00||10.00|1",
           "|_tot_||2|||||1",
           "_tot_||Overall total (Recoverable - Due):|3|350.00|10.00|30.00|-20.00|1",
           "|||3|||||1",
       }},
      {"rate totals off: codes add into their group",
       [](RiassuntoIva_Parametri& p) { p.includiPerc = false; },
       {
           "|_c_V1|Sale Rossi||100.00||10.00|-10.00|1",
           "|_c_V1|Sale cash||200.00||20.00|-30.00|1",
           "_c_V1|_due_|Total code: V1 Sales 10||300.00||30.00|-30.00|1",
           "_due_|_tot_|Total due:|1|300.00||30.00|-30.00|1",
           "|_tot_||1|||||1",
           "|_c_V2|Purchase||50.00|10.00||10.00|1",
           "_c_V2|_rec_|Total code: V2 Purchases 20|1|50.00|10.00||10.00|1",
           "_rec_|_tot_|Total recoverable:|2|50.00|10.00||10.00|1",
           "|_tot_||2|||||1",
           "_tot_||Overall total (Recoverable - Due):|3|350.00|10.00|30.00|-20.00|1",
           "|||3|||||1",
       }},
      {"account totals on",
       [](RiassuntoIva_Parametri& p) { p.includiConti = true; },
       {
           "|_a_3000_c_V1|Sale Rossi||100.00||10.00|-10.00|1",
           "|_a_3000_c_V1|Sale cash||200.00||20.00|-30.00|1",
           "_a_3000_c_V1|_c_V1|Total for account: 3000 Sales|3000|300.00||30.00|-30.00|1",
           "_c_V1|_due_10|Total code: V1 Sales 10||300.00||30.00|-30.00|1",
           "_due_10|_due_|Percentage total:10%|1000|300.00||30.00|-30.00|1",
           "_due_|_tot_|Total due:|1|300.00||30.00|-30.00|1",
           "|_tot_||1|||||1",
           "|_a_4000_c_V2|Purchase||50.00|10.00||10.00|1",
           "_a_4000_c_V2|_c_V2|Total for account: 4000 Purchases|4000|50.00|10.00||10.00|1",
           "_c_V2|_rec_20|Total code: V2 Purchases 20|1|50.00|10.00||10.00|1",
           "_rec_20|_rec_|Percentage total:20%|2000|50.00|10.00||10.00|1",
           "_rec_|_tot_|Total recoverable:|2|50.00|10.00||10.00|1",
           "|_tot_||2|||||1",
           "_tot_||Overall total (Recoverable - Due):|3|350.00|10.00|30.00|-20.00|1",
           "|||3|||||1",
       }},
      {"unused codes kept: V3 and 5% stay, each total with its blank row",
       [](RiassuntoIva_Parametri& p) { p.tieniGruppiVuoti = true; },
       {
           "|_c_V1|Sale Rossi||100.00||10.00|-10.00|1",
           "|_c_V1|Sale cash||200.00||20.00|-30.00|1",
           "_c_V1|_due_10|Total code: V1 Sales 10||300.00||30.00|-30.00|1",
           "|_due_10|||||||1",
           "_due_10|_due_|Percentage total:10%|1000|300.00||30.00|-30.00|1",
           "|_due_||1000|||||1",
           "_c_V3|_due_5|Total code: V3 Reduced|2|||||1",
           "|_due_5||2|||||1",
           "_due_5|_due_|Percentage total:5%|500|||||1",
           "|_due_||500|||||1",
           "_due_|_tot_|Total due:|1|300.00||30.00|-30.00|1",
           "|_tot_||1|||||1",
           "|_c_V2|Purchase||50.00|10.00||10.00|1",
           "_c_V2|_rec_20|Total code: V2 Purchases 20|1|50.00|10.00||10.00|1",
           "|_rec_20||1|||||1",
           "_rec_20|_rec_|Percentage total:20%|2000|50.00|10.00||10.00|1",
           "|_rec_||2000|||||1",
           "_rec_|_tot_|Total recoverable:|2|50.00|10.00||10.00|1",
           "|_tot_||2|||||1",
           "_tot_||Overall total (Recoverable - Due):|3|350.00|10.00|30.00|-20.00|1",
           "|||3|||||1",
       }},
      {"two codes only: no group rows, rate totals without parent",
       [](RiassuntoIva_Parametri& p) {
         p.singoloCodice = true;
         p.singleCode = W("V1;V2");
       },
       {
           "|_c_V1|Sale Rossi||100.00||10.00|-10.00|1",
           "|_c_V1|Sale cash||200.00||20.00|-30.00|1",
           "_c_V1|10|Total code: V1 Sales 10||300.00||30.00|-30.00|1",
           "10||Percentage total:10%|1000|300.00||30.00|-30.00|1",
           "|_c_V2|Purchase||50.00|10.00||10.00|1",
           "_c_V2|20|Total code: V2 Purchases 20|1|50.00|10.00||10.00|1",
           "20||Percentage total:20%|2000|50.00|10.00||10.00|1",
       }},
      {"one code only, given as the summary's code",
       [](RiassuntoIva_Parametri& p) { p.singoloCodice = true; },
       {
           "|_c_V2|Purchase||50.00|10.00||10.00|1",
           "_c_V2|20|Total code: V2 Purchases 20|1|50.00|10.00||10.00|1",
           "20||Percentage total:20%|2000|50.00|10.00||10.00|1",
       }},
  };
  MakeVatBook();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RiassuntoIva_Parametri params;
    c.set(params);
    const CStringW code = params.singoloCodice && params.singleCode.IsEmpty() ? W("V2") : CStringW();
    EXPECT_EQ(Build(params, code), c.rows);
    EXPECT_EQ(messages.Count(), 0u);
  }
}

// The file's own grouping: the group rows of VatCodes (S and P under T)
// take the place of the fixed ones; one group keeps only its codes and
// becomes the root.
TEST_F(VatSummaryBookTest, OwnGroupingAndOneGroup) {
  ContDoppia& kind = MakeVatBook();
  RigaList& codes = kind.GetVatCodes()->GetRows();
  for (const auto& [index, gr] : {std::pair{0, "S"}, std::pair{1, "P"}, std::pair{2, "S"}}) {
    codes.GetAt(index)->SetField(acc::vatcode::kGr, W(gr));
  }
  for (const auto& [group, description, gr] :
       {std::tuple{"S", "Sales", "T"}, std::tuple{"P", "Purchases", "T"}, std::tuple{"T", "All", ""}}) {
    codes.AppendRow(MakeRow({{acc::vatcode::kGroup, group},
                             {acc::vatcode::kDescription, description},
                             {acc::vatcode::kGr, gr}}),
                    true);
  }
  RiassuntoIva_Parametri params;
  params.gruppiUtente = true;
  EXPECT_EQ(Build(params), (std::vector<std::string>{
                               "|_c_V1|Sale Rossi||100.00||10.00|-10.00|1",
                               "|_c_V1|Sale cash||200.00||20.00|-30.00|1",
                               "_c_V1|S10|Total code: V1 Sales 10||300.00||30.00|-30.00|1",
                               "S10|S|Percentage total:10%|1000|300.00||30.00|-30.00|1",
                               "S|T|Sales||300.00||30.00|-30.00|1",
                               "|_c_V2|Purchase||50.00|10.00||10.00|1",
                               "_c_V2|P20|Total code: V2 Purchases 20|1|50.00|10.00||10.00|1",
                               "P20|P|Percentage total:20%|2000|50.00|10.00||10.00|1",
                               "P|T|Purchases||50.00|10.00||10.00|1",
                               "T||All||350.00|10.00|30.00|-20.00|1",
                           }));
  EXPECT_EQ(messages.Count(), 0u);

  params.singoloGruppo = true;
  params.singleGroup = W("P");
  EXPECT_EQ(Build(params), (std::vector<std::string>{
                               "|_c_V2|Purchase||50.00|10.00||10.00|1",
                               "_c_V2|P20|Total code: V2 Purchases 20|1|50.00|10.00||10.00|1",
                               "P20|P|Percentage total:20%|2000|50.00|10.00||10.00|1",
                               "P||Purchases||50.00|10.00||10.00|1",
                           }));
  EXPECT_EQ(messages.Count(), 0u);
}

// A reversed code counts negatively under its code; a line dated outside
// the period is left out; an unknown code is reported and left out; a line
// in error stays without its VAT amounts.
TEST_F(VatSummaryBookTest, ReversedUnknownOutsideAndWrongLines) {
  MakeVatBook();
  AddVatTransaction("20260128", "Credit note", "3000", "1000", "55.00", "-V1");
  AddVatTransaction("20260129", "Unknown", "1000", "3000", "10.00", "X9");
  AddVatTransaction("20260130", "No such account", "9999", "3000", "11.00", "V1");
  RiassuntoIva_Parametri params;
  params.period.specified = true;
  params.period.begin = W("20260112");
  params.period.end = W("20260131");
  EXPECT_EQ(Build(params), (std::vector<std::string>{
                               "|_c_V1|Sale cash||200.00||20.00|-20.00|1",
                               "|_c_V1|Credit note||-50.00||-5.00|-15.00|1",
                               "|_c_V1|No such account||||||1",
                               "_c_V1|_due_10|Total code: V1 Sales 10||150.00||15.00|-15.00|1",
                               "_due_10|_due_|Percentage total:10%|1000|150.00||15.00|-15.00|1",
                               "_due_|_tot_|Total due:|1|150.00||15.00|-15.00|1",
                               "|_tot_||1|||||1",
                               "|_c_V2|Purchase||50.00|10.00||10.00|1",
                               "_c_V2|_rec_20|Total code: V2 Purchases 20|1|50.00|10.00||10.00|1",
                               "_rec_20|_rec_|Percentage total:20%|2000|50.00|10.00||10.00|1",
                               "_rec_|_tot_|Total recoverable:|2|50.00|10.00||10.00|1",
                               "|_tot_||2|||||1",
                               "_tot_||Overall total (Recoverable - Due):|3|200.00|10.00|15.00|-5.00|1",
                               "|||3|||||1",
                           }));
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgVatReportCodeNotFound));
  EXPECT_EQ(messages.Text(0), "VAT/Sales tax code not found");
  EXPECT_EQ(messages.Item(0), "X9");
  EXPECT_EQ(messages.At(0)->GetRow(), 5);
}

// The lines are protected copies pointing at their transactions, the total
// rows are summary rows; the VAT number comes from the debit account; the
// table jumps to Transactions. A second build gives the same table.
TEST_F(VatSummaryBookTest, LinesPointAtTheirTransactionsAndBuildingTwiceGivesTheSameTable) {
  ContDoppia& kind = MakeVatBook();
  RiassuntoIva_Parametri params;
  ASSERT_EQ(Build(params), kDefaultSummary);
  const BDTabDati& report = *kind.GetVatReport();
  std::vector<std::string> lines;
  for (int32_t i = 0; i < report.GetRowCount(); ++i) {
    const Riga& row = *report.GetRows().GetAt(i);
    EXPECT_EQ(row.protection, Riga::kProtected);
    lines.push_back(std::to_string(row.sourceIndex) + " " + std::to_string(row.attribute3) + " " +
                    Utf8(row.GetField(trans::kVatNumber)));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"0 0 CHE-123", "2 0 ", "-1 2 ", "-1 2 ", "-1 2 ", "-1 2 ", "1 0 ",
                                             "-1 2 ", "-1 2 ", "-1 2 ", "-1 2 ", "-1 2 ", "-1 2 "}));
  EXPECT_EQ(report.GetSourceTableId(), acc::table::kTransactions);
  EXPECT_TRUE(report.IsShown());
  // Transactions keep their own VAT number field.
  EXPECT_TRUE(kind.GetTransactions()->GetRows().GetAt(0)->GetField(trans::kVatNumber).IsEmpty());

  RiassuntoIva again(kind, params);
  ASSERT_TRUE(again.Build());
  EXPECT_EQ(VatSummaryRows(report), kDefaultSummary);
}

// A file without VAT has no VatReport: nothing is built.
TEST_F(VatSummaryBookTest, FileWithoutVatBuildsNothing) {
  file = Make(TipoCartella(100, 100, 100));
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(Kind(*file).GetVatReport(), nullptr);
  RiassuntoIva summary(Kind(*file), RiassuntoIva_Parametri());
  EXPECT_FALSE(summary.Build());
}

// The amounts in the second currency: EUR at 1.25 CHF; every amount of the
// CHF books divided by 1.25, balances as in the basic currency.
TEST_F(VatSummaryBookTest, SecondCurrencyAmountsAndBalances) {
  ContDoppia& kind = MakeChfBookWithEur();
  RigaList& transactions = kind.GetTransactions()->GetRows();
  for (int32_t i = 0; i < transactions.GetCount(); ++i) {
    Riga& row = *transactions.GetAt(i);
    row.SetField(dbl::trans::kExchangeCurrency, W("CHF"));
    row.SetField(dbl::trans::kAmountCurrency, row.GetField(dbl::trans::kAmount));
  }
  kind.RebuildKeyIndexes(true);
  const std::vector<std::string> rows = Build(RiassuntoIva_Parametri());
  ASSERT_EQ(rows, kDefaultSummary);
  std::vector<std::string> currency2;
  const BDTabDati& report = *kind.GetVatReport();
  for (int32_t i = 0; i < report.GetRowCount(); ++i) {
    const Riga& row = *report.GetRows().GetAt(i);
    std::string text;
    for (int column : {trans::kVatTaxableCurrency2, trans::kVatRecoverableCurrency2, trans::kVatDueCurrency2,
                       trans::kVatBalanceCurrency2}) {
      text += Utf8(row.GetField(column)) + "|";
    }
    currency2.push_back(text);
  }
  EXPECT_EQ(currency2, (std::vector<std::string>{
                           "80.00||8.00|-8.00|",
                           "160.00||16.00|-24.00|",
                           "240.00||24.00|-24.00|",
                           "240.00||24.00|-24.00|",
                           "240.00||24.00|-24.00|",
                           "||||",
                           "40.00|8.00||8.00|",
                           "40.00|8.00||8.00|",
                           "40.00|8.00||8.00|",
                           "40.00|8.00||8.00|",
                           "||||",
                           "280.00|8.00|24.00|-16.00|",
                           "||||",
                       }));
}

// The windows as the summary sees them: whether one is active, the update
// codes sent to the file's windows and the tables shown.
class VatSummaryWindows : public IQulActionHost, public IAccountingCommandHost {
 public:
  VatSummaryWindows()
      : m_previousAction(SetQulActionHost(this)), m_previousCommands(SetAccountingCommandHost(this)) {}
  ~VatSummaryWindows() override {
    SetQulActionHost(m_previousAction);
    SetAccountingCommandHost(m_previousCommands);
  }
  bool HasActiveDataWindow() override { return active; }
  void UpdateWindowsOfFile(QulCartella*, int code) override { updates.push_back(code); }
  void ShowTable(ContBase&, int tableId, int viewId) override {
    shown.push_back(std::to_string(tableId) + ":" + std::to_string(viewId));
  }
  bool HasActiveWindow() override { return active; }
  void ShowTableRow(ContBase&, int tableId, int row) override {
    shownRows.push_back(std::to_string(tableId) + " row " + std::to_string(row));
  }
  bool active = true;
  std::vector<int> updates;
  std::vector<std::string> shown;
  std::vector<std::string> shownRows;  // "table row n"

 private:
  IQulActionHost* m_previousAction;
  IAccountingCommandHost* m_previousCommands;
};

TEST_F(VatSummaryBookTest, ShowBuildsAndShowsTheBaseOrTheTotalsView) {
  ContDoppia& kind = MakeVatBook();
  kind.RecheckAll();
  VatSummaryWindows windows;
  windows.active = false;
  messages.Manager().showDialog = false;
  RiassuntoIva_Parametri params;
  EXPECT_FALSE(RiassuntoIva(kind, params).Show());
  EXPECT_EQ(kind.GetVatReport()->GetRowCount(), 0);
  EXPECT_TRUE(windows.shown.empty());
  EXPECT_FALSE(messages.Manager().showDialog);

  windows.active = true;
  EXPECT_TRUE(RiassuntoIva(kind, params).Show());
  EXPECT_EQ(VatSummaryRows(*kind.GetVatReport()), kDefaultSummary);
  EXPECT_TRUE(messages.Manager().showDialog);
  EXPECT_EQ(windows.updates, std::vector<int>{104});
  params.includiMov = false;
  EXPECT_TRUE(RiassuntoIva(kind, params).Show());
  // The file made its totals view under the next free view id.
  const ColonnaList* totals = kind.GetVatReport()->GetViews().FindView(1000);
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(Utf8(totals->GetName()), "Totals");
  EXPECT_EQ(windows.shown, (std::vector<std::string>{"111:1", "111:1000"}));
}

// A line of the VAT summary leads back to the transaction it was made from
// by that transaction's id, whatever happened to Transactions since: a row
// inserted before it, another deleted, the rows sorted. Go to original row
// finds the transaction or nothing when it is gone (total rows lead
// nowhere), and a double click on a line's account opens the account card
// at that transaction's card row.
TEST_F(VatSummaryBookTest, LinesLeadBackToTheirTransactionsAfterInsertingDeletingAndSorting) {
  struct Case {
    const char* name;
    bool byAccount;
    std::vector<std::string> leads;  // each row: "its description -> the transaction's"
  };
  const Case cases[] = {
      {"lines under codes",
       false,
       {"Sale cash -> Sale cash", "Sale Rossi -> Sale Rossi", "Total code: V1 Sales 10 -> -",
        "Percentage total:10% -> -", "Total due: -> -", " -> -", "Purchase -> -", "Total code: V2 Purchases 20 -> -",
        "Percentage total:20% -> -", "Total recoverable: -> -", " -> -",
        "Overall total (Recoverable - Due): -> -", " -> -"}},
      {"lines under accounts",
       true,
       {"Sale cash -> Sale cash", "Sale Rossi -> Sale Rossi", "Total for account: 3000 Sales -> -",
        "Total code: V1 Sales 10 -> -", "Percentage total:10% -> -", "Total due: -> -", " -> -", "Purchase -> -",
        "Total for account: 4000 Purchases -> -", "Total code: V2 Purchases 20 -> -", "Percentage total:20% -> -",
        "Total recoverable: -> -", " -> -", "Overall total (Recoverable - Due): -> -", " -> -"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContDoppia& kind = MakeVatBook();
    BDTabDati& transactions = *kind.GetTransactions();
    // A date corrected after the row was entered: the ids of the rows no
    // longer follow the dates the summary orders its lines by.
    transactions.GetRows().GetAt(0)->SetField(dbl::trans::kDate, W("20260121"));
    RiassuntoIva_Parametri params;
    params.includiConti = c.byAccount;
    Build(params);
    const BDTabDati& report = *kind.GetVatReport();
    // Before anything moved every line finds its own transaction.
    const auto leads = [&] {
      std::vector<std::string> texts;
      for (int32_t i = 0; i < report.GetRowCount(); ++i) {
        const int32_t original = report.FindOriginalRow(i);
        texts.push_back(Utf8(report.GetRows().GetAt(i)->GetField(trans::kDescription)) + " -> " +
                        (original < 0 ? std::string("-")
                                      : Utf8(transactions.GetRows().GetAt(original)->GetField(trans::kDescription))));
      }
      return texts;
    };
    const std::vector<std::string> before = leads();
    for (size_t i = 0; i < before.size(); ++i) {
      const std::string& lead = before[i];
      const size_t arrow = lead.find(" -> ");
      if (lead.substr(arrow + 4) != "-") EXPECT_EQ(lead.substr(0, arrow), lead.substr(arrow + 4)) << i;
    }

    ASSERT_TRUE(transactions.InsertEmptyRows(0, 1));
    ASSERT_EQ(Utf8(transactions.GetRows().GetAt(2)->GetField(trans::kDescription)), "Purchase");
    ASSERT_TRUE(transactions.GetRows().DeleteRow(2));
    StruCampiChiaviSort byDescription;
    byDescription.SetKey(0, trans::kDescription, false, false);
    transactions.SortRows(byDescription);
    std::vector<std::string> after = leads();
    EXPECT_EQ(after, c.leads);

    // A double click on the debit account of the "Sale cash" line: the card
    // of account 1000 shown at the row of that very transaction.
    int32_t saleCash = -1;
    for (int32_t i = 0; i < report.GetRowCount(); ++i) {
      if (Utf8(report.GetRows().GetAt(i)->GetField(trans::kDescription)) == "Sale cash") saleCash = i;
    }
    ASSERT_GE(saleCash, 0);
    VatSummaryWindows windows;
    EXPECT_TRUE(kind.OnCellDoubleClick(nullptr, acc::table::kVatReport, saleCash, dbl::trans::kAccountDebit));
    ASSERT_EQ(windows.shownRows.size(), 1u);
    const BDTabDati& card = *kind.GetAccountCard();
    const std::string shown = windows.shownRows[0];
    ASSERT_EQ(shown.rfind("120 row ", 0), 0u) << shown;
    const int32_t cardRow = std::stoi(shown.substr(8));
    ASSERT_LT(cardRow, card.GetRowCount());
    EXPECT_EQ(Utf8(card.GetRows().GetAt(cardRow)->GetField(trans::kDescription)), "Sale cash");
  }
}

// A cash book with VAT: the Income and Expenses columns are summed.
class VatSummaryCashBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
    InstallCashBookKind();
    app.Settings().Round05Up = RoundCommercial;
    app.Settings().DecimalAmount = 2;
    DatiNuovaCartella params(TipoCartella(130, 110, 100));
    file = app.Manager().CreateNewDocument(params, false);
    ASSERT_NE(file, nullptr);
    kind = dynamic_cast<ContBase*>(file->GetAction());
    ASSERT_NE(kind, nullptr);
  }
  void TearDown() override { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }

  savetest::ScopedAppGlobals app;
  savetest::ScopedMessages messages;
  QulCartella* file = nullptr;
  ContBase* kind = nullptr;

 private:
  FileKindMaker m_previous = nullptr;
};

TEST_F(VatSummaryCashBookTest, IncomeAndExpensesAreSummed) {
  RigaList& categories = kind->GetCategories()->GetRows();
  categories.RemoveAll();
  for (const char* code : {"3000", "4000", "4100"}) {
    categories.AppendRow(MakeRow({{acc::account::kAccount, code}, {acc::account::kDescription, code}}), true);
  }
  RigaList& codes = kind->GetVatCodes()->GetRows();
  codes.RemoveAll();
  codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "V1"}, {acc::vatcode::kDescription, "Sales"},
                           {acc::vatcode::kVatRate, "10"}, {acc::vatcode::kIsDue, "1"},
                           {acc::vatcode::kVatAccount, "4100"}}),
                  true);
  codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "V2"}, {acc::vatcode::kDescription, "Purchases"},
                           {acc::vatcode::kVatRate, "20"}, {acc::vatcode::kVatAccount, "4100"}}),
                  true);
  RigaList& transactions = kind->GetTransactions()->GetRows();
  transactions.RemoveAll();
  transactions.AppendRow(MakeRow({{trans::kDate, "20260110"}, {trans::kDescription, "Sale"},
                                  {acc::cash::kCategory, "3000"}, {acc::cash::kIncome, "110.00"},
                                  {trans::kVatCode, "V1"}}),
                         true);
  transactions.AppendRow(MakeRow({{trans::kDate, "20260115"}, {trans::kDescription, "Purchase"},
                                  {acc::cash::kCategory, "4000"}, {acc::cash::kExpenses, "60.00"},
                                  {trans::kVatCode, "V2"}}),
                         true);
  kind->RebuildKeyIndexes(true);
  kind->RecheckAll();
  messages.Clear();
  RiassuntoIva_Parametri params;
  params.includiCodici = false;
  ASSERT_TRUE(RiassuntoIva(*kind, params).Build());
  std::vector<std::string> rows;
  const BDTabDati& report = *kind->GetVatReport();
  for (int32_t i = 0; i < report.GetRowCount(); ++i) {
    const Riga& row = *report.GetRows().GetAt(i);
    rows.push_back(VatSummaryRowText(row) + "|" + Utf8(row.GetField(acc::cash::kIncome)) + "|" +
                   Utf8(row.GetField(acc::cash::kExpenses)));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "|_due_10|Sale||100.00||10.00|-10.00|1|110.00|",
                      "_due_10|_due_|Percentage total:10%|1000|100.00||10.00|-10.00|1|110.00|",
                      "_due_|_tot_|Total due:|1|100.00||10.00|-10.00|1|110.00|",
                      "|_tot_||1|||||1||",
                      "|_rec_20|Purchase||50.00|10.00||10.00|1||60.00",
                      "_rec_20|_rec_|Percentage total:20%|2000|50.00|10.00||10.00|1||60.00",
                      "_rec_|_tot_|Total recoverable:|2|50.00|10.00||10.00|1||60.00",
                      "|_tot_||2|||||1||",
                      "_tot_||Overall total (Recoverable - Due):|3|150.00|10.00|10.00||1|110.00|60.00",
                      "|||3|||||1||",
                  }));
  EXPECT_EQ(messages.Count(), 0u);
}

}  // namespace

// A stored row with a negative amount and a VAT code is a credit note: the
// posted amounts, the VAT and the accounts all take its minus sign, as the
// same row without a code does, and the summary counts its VAT as less VAT
// due. A copy written with the code's minus instead keeps its reading.
TEST_F(VatSummaryBookTest, NegativeAmountWithCodeIsACreditNote) {
  ContDoppia& kind = MakeVatBook();
  RigaList& transactions = kind.GetTransactions()->GetRows();
  transactions.RemoveAll();
  AddVatTransaction("20260110", "Sale Rossi", "1100", "3000", "220.00", "V1");
  AddVatTransaction("20260111", "Credit note Rossi", "1100", "3000", "-110.00", "V1");
  AddVatTransaction("20260112", "Purchase", "4000", "1000", "60.00", "V2");
  AddVatTransaction("20260113", "Purchase returned", "4000", "1000", "-12.00", "V2");
  const std::vector<std::string> summary = Build(RiassuntoIva_Parametri());
  EXPECT_EQ(messages.Count(), 0u);

  auto posted = [&](int row) {
    const Riga& r = *transactions.GetAt(row);
    return Utf8(r.GetField(dbl::trans::kDebitPosted)) + "/" + Utf8(r.GetField(dbl::trans::kCreditPosted)) +
           "/" + Utf8(r.GetField(trans::kVatPosted)) + "/" + Utf8(r.GetField(trans::kVatTaxable));
  };
  EXPECT_EQ(posted(0), "220.00/200.00/-20.00/200.00");
  EXPECT_EQ(posted(1), "-110.00/-100.00/10.00/-100.00");
  EXPECT_EQ(posted(2), "50.00/60.00/10.00/50.00");
  EXPECT_EQ(posted(3), "-10.00/-12.00/-2.00/-10.00");

  auto balance = [&](const char* code) {
    RigaList& accounts = kind.GetAccounts()->GetRows();
    for (int32_t i = 0; i < accounts.GetCount(); ++i) {
      const Riga& r = *accounts.GetAt(i);
      if (Utf8(r.GetField(dbl::account::kAccount)) == code) return Utf8(r.GetField(dbl::account::kBalance));
    }
    return std::string("no account");
  };
  EXPECT_EQ(balance("1100"), "110.00");
  EXPECT_EQ(balance("3000"), "-100.00");
  EXPECT_EQ(balance("2200"), "-2.00");
  EXPECT_EQ(balance("4000"), "40.00");
  EXPECT_EQ(balance("1000"), "-48.00");

  EXPECT_EQ(summary, (std::vector<std::string>{
                         "|_c_V1|Sale Rossi||200.00||20.00|-20.00|1",
                         "|_c_V1|Credit note Rossi||-100.00||-10.00|-10.00|1",
                         "_c_V1|_due_10|Total code: V1 Sales 10||100.00||10.00|-10.00|1",
                         "_due_10|_due_|Percentage total:10%|1000|100.00||10.00|-10.00|1",
                         "_due_|_tot_|Total due:|1|100.00||10.00|-10.00|1",
                         "|_tot_||1|||||1",
                         "|_c_V2|Purchase||50.00|10.00||10.00|1",
                         "|_c_V2|Purchase returned||-10.00|-2.00||8.00|1",
                         "_c_V2|_rec_20|Total code: V2 Purchases 20|1|40.00|8.00||8.00|1",
                         "_rec_20|_rec_|Percentage total:20%|2000|40.00|8.00||8.00|1",
                         "_rec_|_tot_|Total recoverable:|2|40.00|8.00||8.00|1",
                         "|_tot_||2|||||1",
                         "_tot_||Overall total (Recoverable - Due):|3|140.00|8.00|10.00|-2.00|1",
                         "|||3|||||1",
                     }));
}

// The Amount column of the summary is what the lines and totals are worth
// with their VAT: Taxable + VAT on every line and total, a credit note's
// (a negative amount, or a code written with a minus) with its minus too.
TEST_F(VatSummaryBookTest, AmountIsTaxablePlusVatAlsoForCreditNotes) {
  ContDoppia& kind = MakeVatBook();
  RigaList& transactions = kind.GetTransactions()->GetRows();
  transactions.RemoveAll();
  AddVatTransaction("20260110", "Sale Rossi", "1100", "3000", "220.00", "V1");
  AddVatTransaction("20260111", "Credit note Rossi", "1100", "3000", "-110.00", "V1");
  AddVatTransaction("20260112", "Credit note Bianchi", "1100", "3000", "55.00", "-V1");
  AddVatTransaction("20260113", "Purchase", "4000", "1000", "60.00", "V2");
  AddVatTransaction("20260114", "Purchase returned", "4000", "1000", "-12.00", "V2");
  Build(RiassuntoIva_Parametri());
  EXPECT_EQ(messages.Count(), 0u);
  const BDTabDati& report = *kind.GetVatReport();
  std::vector<std::string> lines;
  for (int32_t i = 0; i < report.GetRowCount(); ++i) {
    const Riga& row = *report.GetRows().GetAt(i);
    if (row.GetField(trans::kVatTaxable).IsEmpty()) continue;
    Decimal worth = row.GetField(trans::kVatTaxable).ToDecimal();
    worth.Add(row.GetField(trans::kVatDue).ToDecimal());
    worth.Add(row.GetField(trans::kVatRecoverable).ToDecimal());
    lines.push_back(Utf8(row.GetField(trans::kDescription)) + "|" + Utf8(row.GetField(dbl::trans::kAmount)) + "|" +
                    Utf8(worth.Format(2, RoundBanking, true)));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Sale Rossi|220.00|220.00",
                       "Credit note Rossi|-110.00|-110.00",
                       "Credit note Bianchi|-55.00|-55.00",
                       "Total code: V1 Sales 10|55.00|55.00",
                       "Percentage total:10%|55.00|55.00",
                       "Total due:|55.00|55.00",
                       "Purchase|60.00|60.00",
                       "Purchase returned|-12.00|-12.00",
                       "Total code: V2 Purchases 20|48.00|48.00",
                       "Percentage total:20%|48.00|48.00",
                       "Total recoverable:|48.00|48.00",
                       "Overall total (Recoverable - Due):|103.00|103.00",
                   }));
}

// The rate in a percentage total reads as the amounts beside it do: with
// the locale's decimal separator.
// Lines sorted by a column of texts: each code's lines come in the order
// of those texts, equal ones in the book's order, whether the texts are
// numbers of one length far apart (nine digits) or numbers of several
// lengths (compared as texts: "100" before "99"), on one thread as on four.
TEST_F(VatSummaryBookTest, LinesComeInTheOrderOfTheSortColumnEqualOnesInTheBooksOrder) {
  struct Case {
    const char* name;
    std::string (*text)(std::mt19937&);
    bool (*less)(const std::string&, const std::string&);
  };
  // A line: its description and its amount (each line's own).
  using Line = std::pair<std::string, std::string>;
  const Case cases[] = {
      {"nine digits",
       [](std::mt19937& random) { return std::to_string(100000000 + random() % 900000000); },
       [](const std::string& a, const std::string& b) { return std::stoll(a) < std::stoll(b); }},
      {"several lengths", [](std::mt19937& random) { return std::to_string(random() % 2000); },
       [](const std::string& a, const std::string& b) { return a < b; }},
  };
  for (const Case& c : cases) {
    for (const int threads : {1, 4}) {
      ContDoppia& kind = MakeVatBook();
      kind.GetTransactions()->GetRows().RemoveAll();
      std::mt19937 random(5);
      // The lines of each code in the book's order.
      std::vector<Line> v1;
      std::vector<Line> v2;
      for (int r = 0; r < 300; ++r) {
        // Some texts come again.
        const std::string text = r % 7 == 6 && !v1.empty() ? v1.back().first : c.text(random);
        const std::string amount = std::to_string(r + 1) + ".00";
        const bool first = random() % 2 == 0;
        (first ? v1 : v2).emplace_back(text, amount);
        AddVatTransaction("20260110", text.c_str(), "1100", "3000", amount.c_str(), first ? "V1" : "V2");
      }
      RiassuntoIva_Parametri params;
      params.period.sortColumn = trans::kDescription;
      kind.recheckThreads = threads;
      Build(params);
      std::vector<Line> shown1;
      std::vector<Line> shown2;
      const BDTabDati& report = *kind.GetVatReport();
      for (int32_t i = 0; i < report.GetRowCount(); ++i) {
        const Riga& row = *report.GetRows().GetAt(i);
        const std::string gr = Utf8(row.GetField(trans::kVatGr));
        const Line line(Utf8(row.GetField(trans::kDescription)), Utf8(row.GetField(dbl::trans::kAmount)));
        if (gr == "_c_V1") shown1.push_back(line);
        if (gr == "_c_V2") shown2.push_back(line);
      }
      const auto less = [&c](const Line& a, const Line& b) { return c.less(a.first, b.first); };
      std::stable_sort(v1.begin(), v1.end(), less);
      std::stable_sort(v2.begin(), v2.end(), less);
      ASSERT_FALSE(v1.empty());
      EXPECT_EQ(shown1, v1) << c.name << ", " << threads;
      EXPECT_EQ(shown2, v2) << c.name << ", " << threads;
    }
  }
}

TEST_F(VatSummaryBookTest, PercentageTotalShowsTheRateWithTheLocaleDecimalSeparator) {
  ContDoppia& kind = MakeVatBook();
  kind.GetVatCodes()->GetRows().GetAt(0)->SetField(acc::vatcode::kVatRate, W("7.70"));
  for (const char16_t decimal : {u',', u'.'}) {
    LocaleInfo::Values values;
    values.decimal = decimal;
    values.thousands = decimal == u',' ? u'.' : u',';
    ScopedLocaleInfo locale(values);
    Build(RiassuntoIva_Parametri());
    std::vector<std::string> totals;
    const BDTabDati& report = *kind.GetVatReport();
    for (int32_t i = 0; i < report.GetRowCount(); ++i) {
      const std::string text = Utf8(report.GetRows().GetAt(i)->GetField(trans::kDescription));
      if (text.rfind("Percentage total:", 0) == 0) totals.push_back(text);
    }
    EXPECT_EQ(totals, (std::vector<std::string>{decimal == u',' ? "Percentage total:7,70%" : "Percentage total:7.70%",
                                                "Percentage total:20%"}));
  }
}

// Enough lines for the rows to be read on several threads: each line gets
// the split of its own reading (a sale, a credit note, a reversed code, a
// line whose account is missing) and the VAT number of its account, the
// totals sum them all, and the table is the same, unit for unit, as with
// one thread.
TEST_F(VatSummaryBookTest, ManyLinesReadOnSeveralThreadsKeepTheirOwnSplit) {
  ContDoppia& kind = MakeVatBook();
  RigaList& transactions = kind.GetTransactions()->GetRows();
  transactions.RemoveAll();
  constexpr int kRounds = 100;
  for (int k = 0; k < kRounds; ++k) {
    AddVatTransaction("20260110", "Sale", "1100", "3000", "110.00", "V1");
    AddVatTransaction("20260110", "Credit note", "1100", "3000", "-220.00", "V1");
    AddVatTransaction("20260110", "Reversed", "3000", "1000", "55.00", "-V1");
    AddVatTransaction("20260110", "No such account", "9999", "3000", "11.00", "V1");
  }
  kind.recheckThreads = 4;
  const std::vector<std::string> several = Build(RiassuntoIva_Parametri());
  std::vector<std::u16string> raw;
  const BDTabDati& report = *kind.GetVatReport();
  for (int32_t i = 0; i < report.GetRowCount(); ++i) {
    const Riga& row = *report.GetRows().GetAt(i);
    raw.emplace_back(row.values.GetRawBuffer(), row.values.GetLength());
  }
  ASSERT_EQ(several.size(), static_cast<size_t>(4 * kRounds + 8));
  for (int k = 0; k < kRounds; ++k) {
    ASSERT_EQ(several[static_cast<size_t>(4 * k)], "|_c_V1|Sale||100.00||10.00|" + std::to_string(15 * k - 10) + ".00|1");
    ASSERT_EQ(several[static_cast<size_t>(4 * k + 1)], "|_c_V1|Credit note||-200.00||-20.00|" + std::to_string(15 * k + 10) + ".00|1");
    ASSERT_EQ(several[static_cast<size_t>(4 * k + 2)], "|_c_V1|Reversed||-50.00||-5.00|" + std::to_string(15 * k + 15) + ".00|1");
    ASSERT_EQ(several[static_cast<size_t>(4 * k + 3)], "|_c_V1|No such account||||||1");
  }
  EXPECT_EQ(several[4 * kRounds], "_c_V1|_due_10|Total code: V1 Sales 10||-15000.00||-1500.00|1500.00|1");
  // The VAT number of the debit account, on the lines whose account has one.
  for (int32_t i = 0; i < 4 * kRounds; ++i) {
    ASSERT_EQ(Utf8(report.GetRows().GetAt(i)->GetField(trans::kVatNumber)), i % 4 < 2 ? "CHE-123" : "") << i;
  }

  kind.recheckThreads = 1;
  EXPECT_EQ(Build(RiassuntoIva_Parametri()), several);
  for (int32_t i = 0; i < report.GetRowCount(); ++i) {
    const Riga& row = *report.GetRows().GetAt(i);
    EXPECT_TRUE(std::u16string(row.values.GetRawBuffer(), row.values.GetLength()) == raw[static_cast<size_t>(i)]) << i;
  }
}

// More accounts as entered than the line reader keeps answers for (its
// memo starts again when full, at 16,384): on the line where the credit
// account's answer fills it, the debit account's answer read just before
// stays the line's own. Each line names two accounts of its own that
// Accounts lacks, so every line is read the same way; the first names one
// account on both sides, so that the memo fills on a credit account.
TEST_F(VatSummaryBookTest, LinesNamingMoreAccountsThanTheReaderKeepsAreEachReadAlike) {
  ContDoppia& kind = MakeVatBook();
  RigaList& transactions = kind.GetTransactions()->GetRows();
  transactions.RemoveAll();
  AddVatTransaction("20260110", "Unknown accounts", "B", "B", "11.00", "V1");
  constexpr int kLines = 9000;  // two new texts a line: 18,001 answers
  for (int k = 1; k < kLines; ++k) {
    const std::string debit = "D" + std::to_string(k);
    const std::string credit = "C" + std::to_string(k);
    AddVatTransaction("20260110", "Unknown accounts", debit.c_str(), credit.c_str(), "11.00", "V1");
  }
  // One reader reads every line (each thread keeps a memo of its own).
  kind.recheckThreads = 1;
  const std::vector<std::string> rows = Build(RiassuntoIva_Parametri());
  ASSERT_GT(rows.size(), static_cast<size_t>(kLines));
  for (int k = 0; k < kLines; ++k) {
    ASSERT_EQ(rows[static_cast<size_t>(k)], "|_c_V1|Unknown accounts||||||1") << "line " << k;
  }
}

// With a second currency, lines read on several threads carry the same
// converted amounts and balances as with one thread.
TEST_F(VatSummaryBookTest, ManySecondCurrencyLinesReadOnSeveralThreads) {
  ContDoppia& kind = MakeChfBookWithEur();
  RigaList& transactions = kind.GetTransactions()->GetRows();
  transactions.RemoveAll();
  constexpr int kRounds = 100;
  for (int k = 0; k < kRounds; ++k) {
    AddVatTransaction("20260110", "Sale", "1100", "3000", "110.00", "V1");
    AddVatTransaction("20260110", "Purchase", "4000", "1000", "60.00", "V2");
  }
  for (int32_t i = 0; i < transactions.GetCount(); ++i) {
    Riga& row = *transactions.GetAt(i);
    row.SetField(dbl::trans::kExchangeCurrency, W("CHF"));
    row.SetField(dbl::trans::kAmountCurrency, row.GetField(dbl::trans::kAmount));
  }
  kind.RebuildKeyIndexes(true);
  const BDTabDati& report = *kind.GetVatReport();
  auto currency2 = [&report]() {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < report.GetRowCount(); ++i) {
      const Riga& row = *report.GetRows().GetAt(i);
      std::string text;
      for (int column : {trans::kVatTaxableCurrency2, trans::kVatRecoverableCurrency2, trans::kVatDueCurrency2,
                         trans::kVatBalanceCurrency2}) {
        text += Utf8(row.GetField(column)) + "|";
      }
      texts.push_back(text);
    }
    return texts;
  };
  kind.recheckThreads = 4;
  const std::vector<std::string> several = Build(RiassuntoIva_Parametri());
  const std::vector<std::string> several2 = currency2();
  ASSERT_GE(several2.size(), static_cast<size_t>(2 * kRounds));
  for (int k = 0; k < kRounds; ++k) {
    ASSERT_EQ(several2[static_cast<size_t>(k)], "80.00||8.00|" + std::to_string(-8 * k - 8) + ".00|") << k;
  }
  kind.recheckThreads = 1;
  EXPECT_EQ(Build(RiassuntoIva_Parametri()), several);
  EXPECT_EQ(currency2(), several2);
}

// Everything a user or a later reader sees of a VatReport row: its record
// unit for unit, its entered texts and its states.
std::u16string WholeRow(const Riga& row) {
  std::u16string text(row.values.GetRawBuffer(), row.values.GetLength());
  text += u'\n';
  text.append(row.enteredTexts.GetRawBuffer(), row.enteredTexts.GetLength());
  for (const int32_t state : {row.rowId, row.attribute1, row.attribute2, row.attribute3, row.protection,
                              row.messageLevel, row.textStyle, row.sourceIndex, row.copyMark,
                              static_cast<int32_t>(row.newPage)}) {
    text += u'\n';
    text += std::u16string(CStringW::FromStdUtf8(std::to_string(state)).View());
  }
  return text;
}

// The generated book of the tests below: CHF with the second currency EUR,
// sixteen codes of several rates, due and recoverable, in nested groups of
// their own; lines with credit notes, reversed codes, unknown codes,
// missing accounts, lines outside the period and lines in EUR.
ContDoppia& VatSummaryBookTest::MakeGeneratedBook() {
  ContDoppia& kind = MakeChfBookWithEur();
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.AppendRow(MakeRow({{dbl::account::kAccount, "1200"}, {dbl::account::kDescription, "Customer EUR"},
                              {dbl::account::kVatNumber, "DE-77"}, {dbl::account::kCurrency, "EUR"},
                              {dbl::account::kBClass, "1"}}),
                     true);
  RigaList& codes = kind.GetVatCodes()->GetRows();
  codes.RemoveAll();
  const char* const kRates[] = {"0", "2.6", "3.8", "8.1", "10", "20"};
  for (int c = 0; c < 16; ++c) {
    const std::string code = (c % 2 == 0 ? "S" : "P") + std::to_string(c);
    const std::string description = "Code " + code;
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, code.c_str()},
                             {acc::vatcode::kDescription, description.c_str()},
                             {acc::vatcode::kVatRate, kRates[c % 6]},
                             {acc::vatcode::kIsDue, c % 2 == 0 ? "1" : ""},
                             {acc::vatcode::kVatAccount, "2200"},
                             {acc::vatcode::kGr, c % 2 == 0 ? (c % 4 == 0 ? "SA" : "SB") : "P"}}),
                    true);
  }
  for (const auto& [group, description, gr] :
       {std::tuple{"SA", "Sales A", "S"}, std::tuple{"SB", "Sales B", "S"}, std::tuple{"S", "Sales", "T"},
        std::tuple{"P", "Purchases", "T"}, std::tuple{"T", "All", ""}}) {
    codes.AppendRow(MakeRow({{acc::vatcode::kGroup, group}, {acc::vatcode::kDescription, description},
                             {acc::vatcode::kGr, gr}}),
                    true);
  }
  RigaList& transactions = kind.GetTransactions()->GetRows();
  transactions.RemoveAll();
  std::mt19937 random(7);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const kAccountsUsed[] = {"1000", "1100", "1200", "3000", "4000", "9999", ""};
  for (int r = 0; r < 1500; ++r) {
    std::string code = (pick(2) == 0 ? "S" : "P") + std::to_string(pick(16));
    if (pick(10) == 0) code = "-" + code;
    if (pick(40) == 0) code = "ZZ";
    if (pick(20) == 0) code.clear();
    const std::string date = pick(30) == 0 ? "20270105" : "2026" + std::to_string(10 + pick(3)) + "1" + std::to_string(pick(10));
    std::string amount = std::to_string(pick(5000)) + "." + std::to_string(10 + pick(90));
    if (pick(6) == 0) amount = "-" + amount;
    const std::string description = "Line " + std::to_string(r);
    const char* debit = kAccountsUsed[pick(7)];
    const char* credit = kAccountsUsed[pick(7)];
    Riga row = MakeRow({{dbl::trans::kDate, date.c_str()},
                        {trans::kDescription, description.c_str()},
                        {dbl::trans::kAccountDebit, debit},
                        {dbl::trans::kAccountCredit, credit},
                        {dbl::trans::kAmount, amount.c_str()},
                        {trans::kVatCode, code.c_str()}});
    if (pick(4) == 0) {
      row.SetField(dbl::trans::kExchangeCurrency, W("EUR"));
      row.SetField(dbl::trans::kAmountCurrency, W(amount));
    }
    transactions.AppendRow(row, true);
  }
  kind.RecheckAll();
  return kind;
}

std::vector<std::u16string> VatSummaryBookTest::BuildWhole(ContDoppia& kind, const RiassuntoIva_Parametri& params,
                                                          int threads) {
  kind.recheckThreads = threads;
  messages.Clear();
  RiassuntoIva summary(kind, params);
  EXPECT_TRUE(summary.Build());
  const BDTabDati& report = *kind.GetVatReport();
  std::vector<std::u16string> rows;
  for (int32_t i = 0; i < report.GetRowCount(); ++i) rows.push_back(WholeRow(*report.GetRows().GetAt(i)));
  for (size_t m = 0; m < messages.Count(); ++m) {
    rows.emplace_back(CStringW::FromStdUtf8(messages.Text(m) + "|" + messages.Item(m)).View());
  }
  return rows;
}

std::vector<RiassuntoIva_Parametri> VatSummaryBookTest::GeneratedBookChoices() {
  std::vector<RiassuntoIva_Parametri> choices(6);
  choices[1].includiConti = true;
  choices[2].includiCodici = false;
  choices[2].tieniGruppiVuoti = true;
  choices[3].gruppiUtente = true;
  choices[4].gruppiUtente = true;
  choices[4].singoloGruppo = true;
  choices[4].singleGroup = W("S");
  choices[5].includiMov = false;
  choices[5].includiPerc = false;
  return choices;
}

// A generated book in CHF with the second currency EUR: sixteen codes of
// several rates, due and recoverable, in nested groups of their own; lines
// with credit notes, reversed codes, unknown codes, missing accounts, lines
// outside the period and lines in EUR. Each choice of the options gives,
// read on several threads, the table one thread gives (every record unit
// for unit, every state and the same messages), and the same table when
// built again over the one before.
TEST_F(VatSummaryBookTest, GeneratedBookGivesOneTableOnAnyThreadsAndEveryBuild) {
  ContDoppia& kind = MakeGeneratedBook();
  const auto build = [&](const RiassuntoIva_Parametri& params, int threads) {
    return BuildWhole(kind, params, threads);
  };
  const std::vector<RiassuntoIva_Parametri> choices = GeneratedBookChoices();
  for (size_t c = 0; c < choices.size(); ++c) {
    const std::vector<std::u16string> several = build(choices[c], 4);
    // Lines, totals and the one line of the message count at least.
    ASSERT_GT(several.size(), c == 5 ? 10u : 500u) << c;
    EXPECT_TRUE(build(choices[c], 4) == several) << c;
    EXPECT_TRUE(build(choices[c], 1) == several) << c;
  }
}

// The same book gives the tables it gave when they were stored: for each
// option set the row count and a 64-bit FNV-1a digest of every row whole
// and the messages, against tests/data/vat_summary/generated-book.txt (a
// change in the way the summary is built leaves every byte as it was).
// QUILLO_WRITE_VAT_SUMMARY_OUTPUTS=<folder> writes what this build gives
// there.
TEST_F(VatSummaryBookTest, GeneratedBookGivesTheStoredTables) {
  ContDoppia& kind = MakeGeneratedBook();
  const std::vector<RiassuntoIva_Parametri> choices = GeneratedBookChoices();
  std::string outputs;
  for (size_t c = 0; c < choices.size(); ++c) {
    const std::vector<std::u16string> rows = BuildWhole(kind, choices[c], 2);
    uint64_t digest = 14695981039346656037ull;
    const auto add = [&digest](char16_t unit) {
      for (const unsigned byte : {static_cast<unsigned>(unit & 0xFF), static_cast<unsigned>(unit >> 8)}) {
        digest ^= byte;
        digest *= 1099511628211ull;
      }
    };
    for (const std::u16string& row : rows) {
      for (const char16_t unit : row) add(unit);
      add(u'\x1E');
    }
    char line[96];
    std::snprintf(line, sizeof line, "options %zu: %zu rows, digest %016llx\n", c, rows.size(),
                  static_cast<unsigned long long>(digest));
    outputs += line;
  }
  if (const char* folder = std::getenv("QUILLO_WRITE_VAT_SUMMARY_OUTPUTS")) {
    std::ofstream(std::string(folder) + "/generated-book.txt", std::ios::binary) << outputs;
  }
  std::ifstream stored(std::string(QUILLO_TEST_DATA_DIR) + "/vat_summary/generated-book.txt", std::ios::binary);
  std::ostringstream expected;
  expected << stored.rdbuf();
  ASSERT_FALSE(expected.str().empty());
  EXPECT_EQ(outputs, expected.str());
}

namespace {

// The digest of a built table (every row whole, then the messages) as the
// stored-table tests write it: the row count and a 64-bit FNV-1a digest.
std::string TableDigestLine(const std::string& name, const std::vector<std::u16string>& rows) {
  uint64_t digest = 14695981039346656037ull;
  const auto add = [&digest](char16_t unit) {
    for (const unsigned byte : {static_cast<unsigned>(unit & 0xFF), static_cast<unsigned>(unit >> 8)}) {
      digest ^= byte;
      digest *= 1099511628211ull;
    }
  };
  for (const std::u16string& row : rows) {
    for (const char16_t unit : row) add(unit);
    add(u'\x1E');
  }
  char line[160];
  std::snprintf(line, sizeof line, "%s: %zu rows, digest %016llx\n", name.c_str(), rows.size(),
                static_cast<unsigned long long>(digest));
  return line;
}

void OneMonth(RiassuntoIva_Parametri& p) {
  p.period.specified = true;
  p.period.begin = W("20261101");
  p.period.end = W("20261130");
}

}  // namespace

// A generated book in the basic currency alone, as most books are: ten
// codes (due and recoverable, several rates) in groups of their own, lines
// with credit notes, reversed and unknown codes, missing accounts, lines
// outside the period, without a date (the date is required) and before the
// lock date; with cost centres, lines naming the three kinds, some with a
// minus, some that the book lacks, and a cost centre 3 with a VAT number.
// After the recheck the rate of one code changes in VatCodes (its lines
// then differ from their code) and the book is read as saved.
ContDoppia& VatSummaryBookTest::MakeBasicCurrencyBook(bool costCentres) {
  file = Make(TipoCartella(100, 110, 100));
  EXPECT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);
  DatiBaseConta& data = kind.GetBaseData();
  data.DataInizio = W("20260101");
  data.DataFine = W("20261231");
  data.DataRegistrazioneObbligatoria = true;
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  for (const auto& [account, description, vatNumber] :
       {std::tuple{"1000", "Cash", ""}, std::tuple{"1100", "Customer Rossi", "CHE-123"},
        std::tuple{"1200", "Customer Bianchi", "CHE-456"}, std::tuple{"2200", "VAT", ""},
        std::tuple{"3000", "Sales", ""}, std::tuple{"4000", "Purchases", ""}, std::tuple{".P1", "Project 1", ""},
        std::tuple{".P2", "Project 2", ""}, std::tuple{",R1", "Region 1", ""}, std::tuple{";K1", "Client K", "IT-99"},
        std::tuple{";K2", "Client L", ""}}) {
    accounts.AppendRow(MakeRow({{dbl::account::kAccount, account},
                                {dbl::account::kDescription, description},
                                {dbl::account::kVatNumber, vatNumber},
                                {dbl::account::kBClass, account[0] < '3' ? "1" : "3"}}),
                       true);
  }
  RigaList& codes = kind.GetVatCodes()->GetRows();
  codes.RemoveAll();
  const char* const kRates[] = {"0", "2.6", "8.1", "10", "20"};
  for (int c = 0; c < 10; ++c) {
    const std::string code = (c % 2 == 0 ? "S" : "P") + std::to_string(c);
    const std::string description = "Code " + code;
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, code.c_str()},
                             {acc::vatcode::kDescription, description.c_str()},
                             {acc::vatcode::kVatRate, kRates[c % 5]},
                             {acc::vatcode::kIsDue, c % 2 == 0 ? "1" : ""},
                             {acc::vatcode::kVatAccount, "2200"},
                             {acc::vatcode::kGr, c % 2 == 0 ? "S" : "P"}}),
                    true);
  }
  for (const auto& [group, description, gr] :
       {std::tuple{"S", "Sales", "T"}, std::tuple{"P", "Purchases", "T"}, std::tuple{"T", "All", ""}}) {
    codes.AppendRow(MakeRow({{acc::vatcode::kGroup, group}, {acc::vatcode::kDescription, description},
                             {acc::vatcode::kGr, gr}}),
                    true);
  }
  RigaList& transactions = kind.GetTransactions()->GetRows();
  transactions.RemoveAll();
  std::mt19937 random(costCentres ? 11 : 13);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const char* const kAccountsUsed[] = {"1000", "1100", "1200", "3000", "4000", "9999", ""};
  const char* const kCc1[] = {"", "", "P1", "P2", "-P1", "P9"};
  const char* const kCc2[] = {"", "", "", "R1", "-R1", "R7"};
  const char* const kCc3[] = {"", "", "K1", "K2", "-K1", "K5"};
  for (int r = 0; r < 1200; ++r) {
    std::string code = (pick(2) == 0 ? "S" : "P") + std::to_string(pick(10));
    if (pick(10) == 0) code = "-" + code;
    if (pick(40) == 0) code = "ZZ";
    if (pick(20) == 0) code.clear();
    std::string date = "2026" + std::to_string(10 + pick(3)) + std::to_string(10 + pick(19));
    if (pick(30) == 0) date = "20270105";
    if (pick(25) == 0) date = "20260105";
    if (pick(60) == 0) date.clear();
    std::string amount = std::to_string(pick(5000)) + "." + std::to_string(10 + pick(90));
    if (pick(6) == 0) amount = "-" + amount;
    const std::string description = "Line " + std::to_string(pick(300));
    Riga row = MakeRow({{dbl::trans::kDate, date.c_str()},
                        {trans::kDescription, description.c_str()},
                        {dbl::trans::kAccountDebit, kAccountsUsed[pick(7)]},
                        {dbl::trans::kAccountCredit, kAccountsUsed[pick(7)]},
                        {dbl::trans::kAmount, amount.c_str()},
                        {trans::kVatCode, code.c_str()}});
    if (costCentres) {
      row.SetField(trans::kCc1, W(kCc1[pick(6)]));
      row.SetField(trans::kCc2, W(kCc2[pick(6)]));
      row.SetField(trans::kCc3, W(kCc3[pick(6)]));
    }
    transactions.AppendRow(row, true);
  }
  // Lines dated up to the lock date without a lock number are left out of
  // the totals.
  data.BloccoRegistrazioni_ActualDate = W("20260110");
  kind.RebuildKeyIndexes(true);
  kind.RecheckAll();
  codes.GetAt(4)->SetField(acc::vatcode::kVatRate, W("7.7"));
  kind.RebuildKeyIndexes(true);
  return kind;
}

// Books of each shape (the basic currency with and without cost centres,
// and the two currencies of the generated book above) give, for each
// option set (the whole file or one month, account totals, own groups,
// other sort columns, some codes, totals only), the tables they gave when
// they were stored: tests/data/vat_summary/book-shapes.txt holds a line of
// each (row count and digest of every row whole and the messages).
// QUILLO_WRITE_VAT_SUMMARY_OUTPUTS=<folder> writes what this build gives
// there.
TEST_F(VatSummaryBookTest, BooksOfEveryShapeGiveTheStoredTables) {
  struct Choice {
    const char* name;
    void (*set)(RiassuntoIva_Parametri&);
  };
  const Choice choices[] = {
      {"whole file", [](RiassuntoIva_Parametri&) {}},
      {"one month", [](RiassuntoIva_Parametri& p) { OneMonth(p); }},
      {"one month by account",
       [](RiassuntoIva_Parametri& p) {
         OneMonth(p);
         p.includiConti = true;
       }},
      {"one month in own groups, unused codes kept",
       [](RiassuntoIva_Parametri& p) {
         OneMonth(p);
         p.gruppiUtente = true;
         p.tieniGruppiVuoti = true;
       }},
      {"own groups by account", [](RiassuntoIva_Parametri& p) {
         p.gruppiUtente = true;
         p.includiConti = true;
       }},
      {"sorted by amount", [](RiassuntoIva_Parametri& p) { p.period.sortColumn = dbl::trans::kAmount; }},
      {"sorted by description, rate totals off",
       [](RiassuntoIva_Parametri& p) {
         p.period.sortColumn = trans::kDescription;
         p.includiPerc = false;
       }},
      {"in the book's order", [](RiassuntoIva_Parametri& p) { p.period.sortColumn = 0; }},
      {"three codes", [](RiassuntoIva_Parametri& p) {
         p.singoloCodice = true;
         p.singleCode = W("S2;P3;S4");
       }},
      {"one group, totals only",
       [](RiassuntoIva_Parametri& p) {
         p.gruppiUtente = true;
         p.singoloGruppo = true;
         p.singleGroup = W("S");
         p.includiMov = false;
       }},
  };
  std::string outputs;
  for (int shape = 0; shape < 3; ++shape) {
    ContDoppia& kind = shape == 2 ? MakeGeneratedBook() : MakeBasicCurrencyBook(shape == 0);
    const char* const shapeName = shape == 0 ? "cost centres" : shape == 1 ? "no cost centres" : "two currencies";
    for (const Choice& choice : choices) {
      RiassuntoIva_Parametri params;
      choice.set(params);
      const std::vector<std::u16string> rows = BuildWhole(kind, params, 2);
      ASSERT_GT(rows.size(), 5u) << shapeName << ", " << choice.name;
      outputs += TableDigestLine(std::string(shapeName) + ", " + choice.name, rows);
    }
  }
  if (const char* folder = std::getenv("QUILLO_WRITE_VAT_SUMMARY_OUTPUTS")) {
    std::ofstream(std::string(folder) + "/book-shapes.txt", std::ios::binary) << outputs;
  }
  std::ifstream stored(std::string(QUILLO_TEST_DATA_DIR) + "/vat_summary/book-shapes.txt", std::ios::binary);
  std::ostringstream expected;
  expected << stored.rdbuf();
  ASSERT_FALSE(expected.str().empty());
  EXPECT_EQ(outputs, expected.str());
}

// The book of the VAT summary benchmark, made by the benchmark's own code
// with 6,000 transactions (four codes without groups of their own, lines
// dated through the year in no order), gives for each option set the
// tables it gave when they were stored, as made and saved and opened again
// (as the benchmark builds it), on one thread as on two:
// tests/data/vat_summary/bench-book.txt holds a line of each (row count and
// digest of every row whole and the messages).
// QUILLO_WRITE_VAT_SUMMARY_OUTPUTS=<folder> writes what this build gives
// there.
TEST_F(VatSummaryBookTest, BenchmarkBookGivesTheStoredTables) {
  struct Choice {
    const char* name;
    void (*set)(RiassuntoIva_Parametri&);
  };
  const Choice choices[] = {
      {"whole file", [](RiassuntoIva_Parametri&) {}},
      {"by account", [](RiassuntoIva_Parametri& p) { p.includiConti = true; }},
      {"sorted by amount", [](RiassuntoIva_Parametri& p) { p.period.sortColumn = dbl::trans::kAmount; }},
      {"in the book's order", [](RiassuntoIva_Parametri& p) { p.period.sortColumn = 0; }},
      {"totals only", [](RiassuntoIva_Parametri& p) { p.includiMov = false; }},
  };
  file = Make(TipoCartella(100, 110, 100));
  ASSERT_NE(file, nullptr);
  VatSummaryBook::Fill(Kind(*file), 6000);
  const std::string path = dir.Path() + "/vat-books.ac2";
  ASSERT_TRUE(file->SaveAs(W(path), true, false));
  QulCartella* opened = Open(path);
  ASSERT_NE(opened, nullptr);
  std::string outputs;
  for (const auto& [bookName, book] : {std::pair{"as made", file}, std::pair{"saved and opened", opened}}) {
    for (const Choice& choice : choices) {
      RiassuntoIva_Parametri params;
      choice.set(params);
      const std::vector<std::u16string> rows = BuildWhole(Kind(*book), params, 2);
      ASSERT_GT(rows.size(), 5u) << bookName << ", " << choice.name;
      EXPECT_TRUE(BuildWhole(Kind(*book), params, 1) == rows) << bookName << ", " << choice.name;
      outputs += TableDigestLine(std::string(bookName) + ", " + choice.name, rows);
    }
  }
  if (const char* folder = std::getenv("QUILLO_WRITE_VAT_SUMMARY_OUTPUTS")) {
    std::ofstream(std::string(folder) + "/bench-book.txt", std::ios::binary) << outputs;
  }
  std::ifstream stored(std::string(QUILLO_TEST_DATA_DIR) + "/vat_summary/bench-book.txt", std::ios::binary);
  std::ostringstream expected;
  expected << stored.rdbuf();
  ASSERT_FALSE(expected.str().empty());
  EXPECT_EQ(outputs, expected.str());
}

// The reader the VAT summary gives each line (ContBase::MakeVatLineReader)
// answers for every row what the kind's whole reader of the row answers:
// in error or not, credit note or not. The rows are those of the books in
// the basic currency with and without cost centres, and rows such as a
// damaged or hand-made file holds after the recheck: amounts and VAT that
// are no numbers, split results marked too large or above the amount, VAT
// without a VAT account, codes in brackets, accounts with segments, a lock
// number on a locked date, summary rows. Read again without the lock date
// and without the required date, and again with a reader that has met
// every row before.
TEST_F(VatSummaryBookTest, VatLineReaderAnswersAsTheWholeReader) {
  for (const bool costCentres : {true, false}) {
    ContDoppia& kind = MakeBasicCurrencyBook(costCentres);
    RigaList& rows = kind.GetTransactions()->GetRows();
    const auto add = [&rows](std::initializer_list<std::pair<int, const char*>> fields, int32_t kind = 0) {
      Riga row;
      for (const auto& [column, text] : fields) row.SetField(column, W(text));
      row.attribute3 = kind;
      rows.AppendRow(row, true);
    };
    // Made on the rows after the recheck: the hooks would rewrite them.
    const auto vatRow = [&](const char* amount, const char* posted, const char* error, const char* account) {
      add({{dbl::trans::kDate, "20261015"}, {dbl::trans::kAccountDebit, "1000"}, {dbl::trans::kAccountCredit, "3000"},
           {dbl::trans::kAmount, amount}, {trans::kVatCode, "S2"}, {trans::kVatRate, "8.1"}, {trans::kVatIsDue, "1"},
           {trans::kVatAccount, account}, {trans::kVatPosted, posted}, {trans::kVatAmountError, error}});
    };
    vatRow("108.10", "8.10", "", "2200");
    vatRow("-108.10", "-8.10", "", "2200");
    vatRow("12x", "8.10", "", "2200");
    vatRow("-", "8.10", "", "2200");
    vatRow("--5", "--8.10", "", "2200");
    vatRow("-108.10", "abc", "", "2200");
    // Forms near a plain number's: a point without decimals or without
    // whole digits, a sign alone before the point, whole parts of 15 and
    // 16 digits.
    vatRow("108.", "8.10", "", "2200");
    vatRow(".10", "-.10", "", "2200");
    vatRow("100000000000000", "8.10", "", "2200");
    vatRow("1000000000000000", "1000000000000000.5", "", "2200");
    vatRow("108.10", "8.10", "1", "2200");
    vatRow("108.10", "8.10", "2", "2200");
    vatRow("108.10", "8.10", "", "");
    vatRow("108.10", "", "", "");
    vatRow("108.10", "8.10", "", "2299");
    vatRow("108.10", "8.10", "", "2200:X");
    add({{dbl::trans::kDate, "20261015"}, {dbl::trans::kAccountDebit, "1000:A"}, {dbl::trans::kAccountCredit, ":A"},
         {dbl::trans::kAmount, "5.00"}, {trans::kVatCode, "[S2]"}});
    add({{dbl::trans::kDate, "20261015"}, {dbl::trans::kAccountDebit, "1000"}, {dbl::trans::kDebitPosted, "7q"},
         {dbl::trans::kAmount, "5.00"}});
    add({{dbl::trans::kDate, "20260105"}, {dbl::trans::kAccountDebit, "1000"}, {dbl::trans::kAccountCredit, "3000"},
         {dbl::trans::kAmount, "5.00"}, {trans::kLockNumber, "1"}});
    add({{dbl::trans::kAccountDebit, "9999"}, {dbl::trans::kAmount, "5.00"}, {trans::kVatCode, "ZZ"}}, 2);
    add({{trans::kDescription, "A text alone"}});
    add({{trans::kCc1, "P1"}});
    add({{trans::kVatAccount, "2200"}});
    kind.RebuildKeyIndexes(true);

    DatiBaseConta& data = kind.GetBaseData();
    for (const bool lock : {true, false}) {
      if (!lock) {
        data.BloccoRegistrazioni_ActualDate.Empty();
        data.DataRegistrazioneObbligatoria = false;
      }
      std::unique_ptr<ContBase::VatLineReader> whole = kind.ContBase::MakeVatLineReader();
      std::unique_ptr<ContBase::VatLineReader> reader = kind.MakeVatLineReader();
      ASSERT_NE(whole, nullptr);
      ASSERT_NE(reader, nullptr);
      std::vector<ContBase::VatLineVerdict> first;
      int errors = 0;
      int creditNotes = 0;
      for (int32_t i = 0; i < rows.GetCount(); ++i) {
        const Riga& row = *rows.GetAt(i);
        const ContBase::VatLineVerdict expected = whole->Read(i, row);
        const ContBase::VatLineVerdict read = reader->Read(i, row);
        EXPECT_EQ(read.error, expected.error) << costCentres << lock << " row " << i;
        EXPECT_EQ(read.creditNote, expected.creditNote) << costCentres << lock << " row " << i;
        errors += expected.error ? 1 : 0;
        creditNotes += expected.creditNote ? 1 : 0;
        first.push_back(read);
      }
      // Rows of each answer, and rows of the other.
      EXPECT_GT(errors, 50) << costCentres << lock;
      EXPECT_LT(errors, rows.GetCount() - 200) << costCentres << lock;
      EXPECT_GT(creditNotes, 50) << costCentres << lock;
      for (int32_t i = rows.GetCount() - 1; i >= 0; --i) {
        EXPECT_TRUE(reader->Read(i, *rows.GetAt(i)) == first[static_cast<size_t>(i)]) << " row " << i;
      }
    }
  }
}
