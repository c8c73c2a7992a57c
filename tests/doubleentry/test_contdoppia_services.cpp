// Row services of a double-entry file: the probable multi-row groups, the
// check of every transaction and the search for a transaction difference.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "accounting/ContBase.h"
#include "document/ComputedColumns.h"
#include "document/FileInfoBuilder.h"
#include "doubleentry/DoubleEntryIds.h"
#include "shell/TipoMessaggio.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

// A transaction; an empty debit or credit leaves that side out.
Riga Row(const char* date, const char* debit, const char* credit, const char* amount,
         const char* doc = "") {
  using namespace dbl::trans;
  // Doc is optional and empty by default, which matters to the search test: one of its cases uses
  // the document number to tie rows of different dates together.
  return MakeRow({{kDate, date}, {kAccountDebit, debit}, {kAccountCredit, credit},
                  {kAmount, amount}, {kDoc, doc}});
}

class ServicesTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  // Accounts 1000, 2000, 3000 and 4000 and the transactions given,
  // entered through the row hooks.
  ContDoppia& Books(const std::vector<Riga>& transactions) {
    // Every call makes another file and points the member at it, so Cell and Differences then
    // refer to the newest one. A reference returned by an earlier call still belongs to the
    // earlier file.
    file = Make(TipoCartella(100, 100, 100));
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    RigaList& accounts = kind.GetAccounts()->GetRows();
    // A new file already contains a blank account row; without clearing it the account count and
    // the row positions would be off.
    accounts.RemoveAll();
    for (const char* code : {"1000", "2000", "3000", "4000"}) {
      accounts.AppendRow(MakeRow({{dbl::account::kAccount, code}, {dbl::account::kBClass, "1"}}),
                         true);
    }
    // The accounts were appended straight to the row list, past the hooks that would index them.
    // The indexes are rebuilt before the transactions go in, so that their account codes can be
    // found.
    kind.RebuildKeyIndexes(true);
    BDTabDati* table = kind.GetTransactions();
    table->GetRows().RemoveAll();
    RigaList rows;
    for (const Riga& row : transactions) rows.AppendRow(row, true);
    // Unlike the accounts, the transactions go through InsertRows at position 0, so they are
    // posted as entered rows. An empty list has to succeed too, as one test passes none.
    EXPECT_TRUE(file->InsertRows(table, 0, false, rows, 0));
    // Drops whatever the setup reported, so the tests count only the messages of the command they
    // call.
    messages.Clear();
    return kind;
  }

  // Reads what is stored in the row itself. Values held beside the rows in a ComputedColumns
  // object do not appear here.
  std::string Cell(int row, int column) {
    return Utf8(Kind(*file).GetTransactions()->GetRows().GetAt(row)->GetField(column));
  }

  // The 5665 messages as "row:item:text".
  std::vector<std::string> Differences() {
    std::vector<std::string> found;
    for (size_t i = 0; i < messages.Count(); ++i) {
      if (messages.Id(i) != 5665) continue;
      const TipoMessaggio* m = messages.At(i);
      EXPECT_EQ(m->GetUnit(), Kind(*file).GetTransactions());
      // The row in front is the message's index, counted from 0, while the text counts from 1:
      // "0:100.00:Possible difference (from row: 1  - to row: 1)".
      found.push_back(std::to_string(m->GetRow()) + ":" + messages.Item(i) + ":" +
                      messages.Text(i));
    }
    return found;
  }

  bool Has(int id) {
    for (size_t i = 0; i < messages.Count(); ++i) {
      if (messages.Id(i) == id) return true;
    }
    return false;
  }

  // The file the helpers above read. Books sets it, or the test itself when it needs another file
  // type.
  QulCartella* file = nullptr;
};

}  // namespace

TEST_F(ServicesTest, ProbableGroupsFollowTheOneSidedRows) {
  ContDoppia& kind = Books({Row("20250110", "1000", "", "100"), Row("20250110", "", "2000", "100"),
                            Row("20250110", "3000", "4000", "50"), Riga(),
                            Row("20250111", "1000", "", "30"), Row("20250111", "3000", "4000", "7"),
                            Row("20250111", "", "2000", "30")});
  // A leftover value, planted to prove two things: the computed result hides it, and the run does
  // not overwrite it in the row.
  kind.GetTransactions()->GetRows().GetAt(0)->SetField(dbl::trans::kProbableGroupAccount, W("9"));
  ComputedColumns computed(kind.GetTransactions()->GetRowCount());
  kind.ComputeProbableGroups(computed);
  EXPECT_TRUE(computed.Covers(dbl::trans::kProbableIndexGroup));
  EXPECT_TRUE(computed.Covers(dbl::trans::kProbableGroupAccount));
  // A field as the run reads it: from the computed columns, else the row's.
  auto shown = [&](int i, int column) {
    CStringW text;
    // The result is copied into a string of its own while text, which is handed in for the call to
    // use, is still alive.
    const std::u16string view(computed.FieldView(i, *kind.GetTransactions()->GetRows().GetAt(i), column, text));
    return Utf8(CStringW(view.c_str()));
  };
  std::string groups;
  for (int i = 0; i < kind.GetTransactions()->GetRowCount(); ++i) {
    groups += shown(i, dbl::trans::kProbableIndexGroup) + "/" + shown(i, dbl::trans::kProbableGroupAccount) + " ";
  }
  // A balanced row inside an open group on its date belongs to it; the blank
  // row gets nothing; the opening row's stale group account does not show.
  EXPECT_EQ(groups, "1/ 1/1000 3/ / 5/ 5/1000 5/1000 ");
  // The groups are kept beside the rows: no row was written.
  std::string rows;
  for (int i = 0; i < kind.GetTransactions()->GetRowCount(); ++i) {
    rows += Cell(i, dbl::trans::kProbableIndexGroup) + "/" + Cell(i, dbl::trans::kProbableGroupAccount) + " ";
  }
  // Seven rows, all without a stored index, and only the first with the 9 planted above.
  EXPECT_EQ(rows, "/9 / / / / / / ");
}

TEST_F(ServicesTest, SearchReportsEachOpenRange) {
  struct Case {
    const char* name;
    std::vector<Riga> rows;
    std::vector<std::string> reported;
    std::string shown;
  };
  // In the first case the debit of 100 is still open when the balanced row arrives, so it is
  // reported as 100.00; the credit of 90 stays open to the end and gives -90.00. In the second,
  // 100 - 60 - 40 leaves nothing to report.
  const Case cases[] = {
      {"a balanced row closes an open range; the last range is reported at the end",
       {Row("20250110", "1000", "", "100"), Row("20250110", "3000", "4000", "50"),
        Row("20250110", "", "2000", "90")},
       {"0:100.00:Possible difference (from row: 1  - to row: 1)",
        "2:-90.00:Possible difference (from row: 3  - to row: 3)"},
       "103:0"},
      {"one-sided rows that balance",
       {Row("20250110", "1000", "", "100"), Row("20250110", "", "2000", "60"),
        Row("20250110", "", "4000", "40"), Row("20250111", "3000", "4000", "5")},
       {},
       ""},
      {"a document continued on another date is not a difference",
       {Row("20250110", "1000", "", "20", "7"), Row("20250111", "3000", "4000", "50", "7"),
        Row("20250111", "", "2000", "20")},
       {},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContDoppia& kind = Books(c.rows);
    // Set up before the command runs, so that it can record the row the command brings into view.
    ShownRows host;
    // The command returns true exactly when it reported a difference. Message 5666 is its opposite
    // and must appear only when nothing was found.
    EXPECT_EQ(kind.CmdSearchTransactionDifference(), !c.reported.empty());
    EXPECT_EQ(Differences(), c.reported);
    EXPECT_EQ(Has(5666), c.reported.empty());
    // Written as table and row: "103:0" is the first row of Transactions. The command jumps to the
    // first difference, not the last.
    EXPECT_EQ(host.shown.empty() ? "" : host.shown.front(), c.shown);
  }
}

TEST_F(ServicesTest, SearchWithoutDifferenceSaysSo) {
  ContDoppia& kind = Books({Row("20250110", "1000", "2000", "10")});
  ShownRows host;
  EXPECT_FALSE(kind.CmdSearchTransactionDifference());
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0),
            "Difference not found (alternative command Recheck accounting Shift+F9)");
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(ServicesTest, CheckRequiresTheDate) {
  ContDoppia& kind = Books({Row("20250110", "1000", "2000", "10"), Row("", "1000", "2000", "5")});
  // The option that makes the date mandatory is switched off on purpose. The check must demand the
  // date all the same and leave the option as it found it, which is verified after the call.
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  // True means that something was reported. The balanced, dated book at the end of this test gives
  // false.
  EXPECT_TRUE(kind.CheckTransactionRows());
  EXPECT_FALSE(kind.GetBaseData().DataRegistrazioneObbligatoria);
  EXPECT_EQ(kind.GetTransactions()->GetRows().GetAt(1)->messageLevel, 2);
  EXPECT_EQ(kind.GetTransactions()->GetRows().GetAt(0)->messageLevel, 0);
  for (size_t i = 0; i < messages.Count(); ++i) EXPECT_EQ(messages.At(i)->GetRow(), 1);

  Books({Row("20250110", "1000", "2000", "10")});
  // Goes through file because kind still refers to the first book.
  EXPECT_FALSE(Kind(*file).CheckTransactionRows());
}

namespace {

// The file-information lines from the one whose id is firstId: "id=value"
// (the shown value, with thousands separators).
std::vector<std::string> InfoLines(const FileInfoBuilder& builder, const char* firstId, int count) {
  std::vector<std::string> lines;
  const RigaList& rows = builder.GetRows();
  int32_t i = 0;
  while (i < rows.GetCount() && Utf8(rows.GetAt(i)->GetField(FileInfoBuilder::kId)) != firstId) ++i;
  // Stops at the end of the rows, so fewer lines than asked for may come back, and none when
  // firstId was not found. A blank separator row appears as "=".
  for (; i < rows.GetCount() && static_cast<int>(lines.size()) < count; ++i) {
    lines.push_back(Utf8(rows.GetAt(i)->GetField(FileInfoBuilder::kId)) + "=" +
                    Utf8(rows.GetAt(i)->GetField(FileInfoBuilder::kValue)));
  }
  return lines;
}

std::string InfoValue(const FileInfoBuilder& builder, const char* id) {
  const std::vector<std::string> line = InfoLines(builder, id, 1);
  // "(none)" means that the line is missing, while an empty string means that it is there without
  // a value. The tests depend on this difference. The line is split at its first equals sign.
  return line.empty() ? "(none)" : line[0].substr(line[0].find('=') + 1);
}

}  // namespace

TEST_F(ServicesTest, FileInfoOfABalancedBook) {
  ContDoppia& kind = Books({Row("20250105", "1000", "2000", "1234.5", "1")});
  FileInfoBuilder builder(file);
  kind.AddFileInfo(builder);
  // No currency lines, no imbalance; the two differences are empty.
  EXPECT_EQ(InfoLines(builder, "VatNumber", 5),
            (std::vector<std::string>{"VatNumber=", "InitialBalanceDifference=", "DebitCreditDifference=",
                                      "=", "TableName=Accounts"}));
  EXPECT_EQ(InfoValue(builder, "Currency2"), "(none)");
  EXPECT_EQ(InfoValue(builder, "CountAccounts"), "4");
  EXPECT_EQ(InfoValue(builder, "VatAccount"), "(none)");

  // The transactions hash covers the amount and the accounts, not the Doc.
  const std::string hash = InfoValue(builder, "HashComplete");
  // The hash is 32 characters long. Checking this first keeps the comparisons below from passing
  // on a missing line, which would read "(none)".
  ASSERT_EQ(hash.size(), 32u);
  // Changes one field of the first row in place and builds the information again. The changes add
  // up: the second call still has Doc 77, but as that left the hash as it was, the new difference
  // can only come from the account.
  auto hashAfter = [&](int column, const char* value) {
    Riga row(*kind.GetTransactions()->GetRows().GetAt(0));
    row.SetField(column, W(value));
    kind.GetTransactions()->GetRows().SetRow(0, row);
    FileInfoBuilder again(file);
    kind.AddFileInfo(again);
    return InfoValue(again, "HashComplete");
  };
  EXPECT_EQ(hashAfter(dbl::trans::kDoc, "77"), hash);
  EXPECT_NE(hashAfter(dbl::trans::kAccountCredit, "3000"), hash);
}

TEST_F(ServicesTest, FileInfoOfAnUnbalancedBook) {
  // A debit without its credit leaves a difference of 1234.50 (shown with the
  // user's thousands separator).
  ContDoppia& kind = Books({Row("20250105", "1000", "", "1234.5")});
  // The amount entered as 1234.5 is kept with two decimals and no separator; only the information
  // line shows it as 1'234.50.
  ASSERT_EQ(Utf8(kind.GetBaseData().DifferenzaDareAvere), "1234.50");
  FileInfoBuilder builder(file);
  kind.AddFileInfo(builder);
  // The AccountingDifference line exists only when the book does not balance; the balanced book
  // above goes straight from VatNumber to the two differences.
  EXPECT_EQ(InfoLines(builder, "VatNumber", 4),
            (std::vector<std::string>{"VatNumber=", "AccountingDifference=Yes", "InitialBalanceDifference=",
                                      "DebitCreditDifference=1'234.50"}));
  EXPECT_TRUE(kind.HasAccountingImbalances());
  EXPECT_FALSE(kind.HasUnpostedExchangeDifferences());
}

TEST_F(ServicesTest, FileInfoOfAMultiCurrencyBook) {
  file = Make(TipoCartella(100, 120, 100));
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);
  DatiBaseConta& data = kind.GetBaseData();
  data.DivisaBase = W("CHF");
  data.Divisa2 = W("USD");
  // Set to 3 so that the second currency's decimals can be told apart from the first's, which stay
  // at 2.
  data.FormatoImportiDivisa2.decimals = 3;
  data.ContoUtiliDiCambio = W("6900");
  data.ContoPerditeDiCambio = W("6950");
  data.CambioValidoDivisaBase = true;
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  using namespace dbl::account;
  accounts.AppendRow(MakeRow({{kAccount, "1000"}, {kBClass, "1"}, {kCurrency, "CHF"}}), true);
  // 100 EUR opened at 1.02 (98.04 CHF) and worth 95.24 CHF at 1.05.
  accounts.AppendRow(MakeRow({{kAccount, "1020"}, {kBClass, "1"}, {kCurrency, "EUR"}, {kOpeningCurrency, "100"}}),
                     true);
  // The opposite of 100 / 1.02 = 98.04, so the opening balances add up to zero and the two
  // difference lines stay empty.
  accounts.AppendRow(MakeRow({{kAccount, "2000"}, {kBClass, "2"}, {kCurrency, "CHF"}, {kOpeningCurrency, "-98.04"}}),
                     true);
  RigaList& rates = kind.GetExchangeRates()->GetRows();
  rates.RemoveAll();
  // Opening rate 1.02 and current rate 1.05 differ, so the account falls from 98.04 to 95.24. The
  // 2.80 between them is not booked, which is what produces the ExchangeRateProfitNotRegistered
  // line.
  rates.AppendRow(MakeRow({{1010, "EUR"}, {1013, "1"}, {1014, "1.05"}, {1015, "1.02"}}), true);
  kind.GetTransactions()->GetRows().RemoveAll();
  // The rows were appended directly, so their balances have yet to be calculated; the information
  // below is read from the result.
  kind.RecheckAll();
  messages.Clear();

  FileInfoBuilder builder(file);
  kind.AddFileInfo(builder);
  EXPECT_EQ(InfoLines(builder, "VatNumber", 11),
            (std::vector<std::string>{
                "VatNumber=", "Currency2=USD", "DecimalAmountsCurrency=2", "DecimalAmountsCurrency2=3",
                "AccountExchangeRateProfit=6900", "AccountExchangeRateLoss=6950",
                "ExchangeRateValidFromBasicCurrency=Yes", "InitialBalanceDifference=",
                "DebitCreditDifference=", "ExchangeRateProfitNotRegistered=Yes", "="}));
  // Accounts 1020 and 2000 have an opening amount; 1000 has none and is not counted.
  EXPECT_EQ(InfoValue(builder, "CountAccountsOpening"), "2");
}

// An imported transaction of a file with VAT and currencies: its VAT code
// from the one account that has one, its currency columns from what it has.
TEST_F(ServicesTest, CompleteRowOfAnImportedTransaction) {
  file = Make(TipoCartella(100, 130, 100));
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);
  kind.GetBaseData().DivisaBase = W("CHF");
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.RemoveAll();
  using namespace dbl::account;
  // Only 3000 and 4000 have a VAT code, in column 1042. A transaction can thus touch one account
  // with a code, two or none, and only the first of these settles the code.
  for (auto [code, currency, vat] : {std::tuple{"1000", "CHF", ""}, {"3000", "CHF", "V8"}, {"4000", "CHF", "V2"},
                                     {"1020", "EUR", ""}}) {
    accounts.AppendRow(MakeRow({{kAccount, code}, {kBClass, "1"}, {kCurrency, currency}, {1042, vat}}), true);
  }
  RigaList& rates = kind.GetExchangeRates()->GetRows();
  rates.RemoveAll();
  rates.AppendRow(MakeRow({{dbl::rate::kCurrency, "EUR"}, {dbl::rate::kMultiplier, "1"}, {dbl::rate::kRate, "1.05"},
                           {dbl::rate::kRateOpening, "1.02"}}),
                  true);
  kind.RebuildKeyIndexes(true);

  using namespace dbl::trans;
  struct Case {
    const char* name;
    Riga row;
    const char* completed;  // VatCode|ExchangeCurrency|ExchangeRate|ExchangeMultiplier|Amount|AmountCurrency
  };
  // Amounts typed in the basic currency keep their text (the two formats
  // have the same decimals); computed ones take the file's format.
  const Case cases[] = {
      {"basic currency, VAT code of the credit account",
       MakeRow({{kAccountDebit, "1000"}, {kAccountCredit, "3000"}, {kAmountCurrency, "100"}}),
       "V8|CHF|1||100|100"},
      {"both accounts with a VAT code: none taken",
       MakeRow({{kAccountDebit, "3000"}, {kAccountCredit, "4000"}, {kAmountCurrency, "10"}}), "|CHF|1||10|10"},
      {"a VAT code of its own stays", MakeRow({{acc::trans::kVatCode, "V0"}, {kAccountDebit, "1000"},
                                               {kAccountCredit, "3000"}, {kAmount, "50"}}),
       "V0|CHF|1||50|50.00"},
      {"euros at the table's rate", MakeRow({{kAccountDebit, "1020"}, {kAccountCredit, "1000"}, {kAmountCurrency, "210"}}),
       "|EUR|1.05|1|200.00|210"},
      {"euros at the rate typed",
       MakeRow({{kAccountDebit, "1020"}, {kAccountCredit, "1000"}, {kAmountCurrency, "210"}, {kExchangeRate, "1.1"}}),
       "|EUR|1.1|1|190.91|210"},
      {"euros and francs given: the rate between them",
       MakeRow({{kAccountDebit, "1020"}, {kAccountCredit, "1000"}, {kAmountCurrency, "210"}, {kAmount, "220"}}),
       "|EUR|0.954545454545|1|220|210"},
      {"a currency without rate row: nothing computed",
       MakeRow({{kExchangeCurrency, "USD"}, {kAccountDebit, "1000"}, {kAmountCurrency, "5"}}), "|USD||||5"},
  };
  for (const Case& c : cases) {
    // A copy is completed, since the cases are constant and one of their rows is used again after
    // the loop.
    Riga row = c.row;
    kind.CompleteRow(103, row);
    std::string completed;
    for (int column : {acc::trans::kVatCode, kExchangeCurrency, kExchangeRate, kExchangeMultiplier, kAmount}) {
      completed += Utf8(row.GetField(column)) + "|";
    }
    completed += Utf8(row.GetField(kAmountCurrency));
    EXPECT_EQ(completed, c.completed) << c.name;
  }

  // Only Transactions rows are completed.
  Riga budget = cases[3].row;
  // The same euro row gets an amount of 200.00 in table 103; for table 106, the Budget, both the
  // amount and the currency must stay empty.
  kind.CompleteRow(106, budget);
  EXPECT_EQ(Utf8(budget.GetField(kAmount)) + Utf8(budget.GetField(kExchangeCurrency)), "");
}

TEST_F(ServicesTest, CompleteRowLeavesAPlainFileAlone) {
  ContDoppia& kind = Books({});
  Riga row = MakeRow({{dbl::trans::kAccountDebit, "1000"}, {dbl::trans::kAmountCurrency, "5"}});
  // This file type has neither VAT nor currencies, so the amount in currency is not carried over
  // to the amount.
  kind.CompleteRow(103, row);
  EXPECT_EQ(Utf8(row.GetField(dbl::trans::kAmount)) + Utf8(row.GetField(dbl::trans::kExchangeCurrency)), "");
}
