// The check of double entry from a book's cells (MoneyInvariant), compared
// with a second, small sum made here of the saved file: books of each
// double-entry type (with and without VAT, multi-currency) made by the real
// code, a book that does not balance, a row posting one side, a code the
// book lacks, a rate below zero.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/TipoRigaBase.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/StoriaUndo.h"
#include "document/QulCartella.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/CommandIds.h"
#include "test_book_generator.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

namespace account = dbl::account;
namespace trans = dbl::trans;

// The test's own sum of a saved book, opened again by the program's reader:
// per account, its opening plus the entered amount of each row (debit +,
// credit -), for rows without a VAT code; the rows with one are counted.
struct SavedSum {
  std::map<std::string, Decimal> balance;  // opening + rows, by account
  std::map<std::string, Decimal> kept;     // the Balance cell, by account
  Decimal difference;                      // debit - credit of the rows
  int vatRows = 0;
};

Decimal Value(const CStringW& text) { return text.IsEmpty() ? Decimal() : Decimal::FromText(text); }

SavedSum SumSaved(ContDoppia& book) {
  SavedSum sum;
  const RigaList& accounts = book.GetAccounts()->GetRows();
  for (int32_t i = 0; i < accounts.GetCount(); ++i) {
    const Riga& row = *accounts.GetAt(i);
    const std::string code = Utf8(row.GetField(account::kAccount));
    if (code.empty()) continue;
    sum.balance[code] += Value(row.GetField(account::kOpening));
    sum.kept[code] = Value(row.GetField(account::kBalance));
  }
  const RigaList& rows = book.GetTransactions()->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    if (row.GetField(trans::kVatCode).HasText()) {
      ++sum.vatRows;
      continue;
    }
    const Decimal amount = Value(row.GetField(trans::kAmount));
    const std::string debit = Utf8(row.GetField(trans::kAccountDebit));
    const std::string credit = Utf8(row.GetField(trans::kAccountCredit));
    if (!debit.empty()) {
      sum.balance[debit] += amount;
      sum.difference += amount;
    }
    if (!credit.empty()) {
      sum.balance[credit] -= amount;
      sum.difference -= amount;
    }
  }
  return sum;
}

class MoneyInvariantTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  ContDoppia& MakeBook(const TipoCartella& type) {
    QulCartella* made = Make(type);
    EXPECT_NE(made, nullptr);
    ContDoppia& kind = Kind(*made);
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    BuildChart(kind);
    if (kind.GetBaseData().ConIva) AddVatCodes(kind);
    kind.RecheckAll();
    return kind;
  }

  // The rows inserted as the grid inserts them.
  static void Insert(ContDoppia& kind, std::initializer_list<Riga> list) {
    RigaList rows;
    for (const Riga& row : list) rows.AppendRow(row, true);
    BDTabDati* table = kind.GetTransactions();
    ASSERT_TRUE(kind.GetFile()->InsertRows(table, 0, false, rows, table->GetRowCount()));
  }

  // Saved and opened again: what the file holds.
  ContDoppia& SavedAndOpened(ContDoppia& kind, const std::string& name) {
    const std::string path = dir.Path() + "/" + name;
    EXPECT_TRUE(kind.GetFile()->Save(W(path)));
    QulCartella* opened = Open(path);
    EXPECT_NE(opened, nullptr);
    return Kind(*opened);
  }

  static std::string Findings(const MoneyInvariant& check) {
    std::string out;
    for (const MoneyInvariant::Finding& finding : check.Findings()) {
      out += std::to_string(finding.row) + ": " + Utf8(finding.text) + "\n";
    }
    return out;
  }

  static Riga Foreign(const std::string& debit, const std::string& credit, const std::string& amountCurrency,
                      const std::string& currency) {
    Riga row = Transaction("20250301", debit, credit, "");
    row.SetField(trans::kAmountCurrency, W(amountCurrency));
    row.SetField(trans::kExchangeCurrency, W(currency));
    return row;
  }
};

// Books of each type with rows in base currency, in EUR and with VAT codes:
// the check holds, and the saved file's own sum gives each account's
// balance and a zero difference.
TEST_F(MoneyInvariantTest, BalancedBooksOfEachTypeHoldAndAgreeWithTheSavedFile) {
  for (const int type : {100, 110, 120, 130}) {
    SCOPED_TRACE(type);
    ContDoppia& kind = MakeBook(TipoCartella(100, type, 100));
    const bool vat = kind.GetBaseData().ConIva;
    const bool currency = kind.GetBaseData().ConMultiDivisa;
    kind.GetAccounts()->GetRows().GetAt(0)->SetField(account::kOpening, W("150.00"));
    kind.GetAccounts()->GetRows().GetAt(3)->SetField(account::kOpening, W("-150.00"));
    kind.RecheckAll();
    Insert(kind, {Transaction("20250105", "1000", "3000", "120.00"), Transaction("20250106", "4000", "1000", "35.50"),
                  Transaction("20250107", "2000", "", "10.00"), Transaction("20250107", "", "3000", "10.00")});
    if (vat) {
      Riga sale = Transaction("20250108", "1000", "3000", "108.00");
      sale.SetField(trans::kVatCode, W("V8"));
      Insert(kind, {sale});
    }
    if (currency) Insert(kind, {Foreign("1010", "3000", "100.00", "EUR")});
    const MoneyInvariant check = MoneyInvariant::Check(kind);
    EXPECT_TRUE(check.Holds()) << Findings(check);
    EXPECT_TRUE(check.Difference().IsZero());

    ContDoppia& saved = SavedAndOpened(kind, "book" + std::to_string(type) + ".ac2");
    EXPECT_TRUE(MoneyInvariant::Check(saved).Holds()) << Findings(MoneyInvariant::Check(saved));
    const SavedSum sum = SumSaved(saved);
    EXPECT_TRUE(sum.difference.IsZero());
    EXPECT_EQ(sum.vatRows, vat ? 1 : 0);
    if (!vat && !currency) {
      for (const auto& [code, expected] : sum.balance) {
        EXPECT_TRUE(sum.kept.at(code) == expected) << code;
      }
      EXPECT_EQ(Utf8(sum.kept.at("1000").ToText(true)), "234.50");
    }
  }
}

// A transaction over two rows whose second row is missing: the book does not
// balance by the first row's amount, which the saved file's own sum gives
// too; the check names it and the kept difference agrees.
TEST_F(MoneyInvariantTest, ABookThatDoesNotBalanceIsNamedWithItsDifference) {
  for (const int type : {100, 110, 120, 130}) {
    SCOPED_TRACE(type);
    ContDoppia& kind = MakeBook(TipoCartella(100, type, 100));
    Insert(kind, {Transaction("20250105", "1000", "3000", "120.00"), Transaction("20250106", "2000", "", "80.00")});
    const MoneyInvariant check = MoneyInvariant::Check(kind);
    EXPECT_FALSE(check.Holds());
    EXPECT_EQ(Findings(check), "-1: The book does not balance: its rows give a debit/credit difference of 80.00\n");
    EXPECT_EQ(Utf8(check.Summary()),
              "The book does not balance: its rows give a debit/credit difference of 80.00");
    const MoneyInvariant rows = MoneyInvariant::CheckRows(kind, 1, 1);
    EXPECT_EQ(Findings(rows), "-1: The book does not balance: its rows give a debit/credit difference of 80.00\n");

    ContDoppia& saved = SavedAndOpened(kind, "out" + std::to_string(type) + ".ac2");
    const SavedSum sum = SumSaved(saved);
    EXPECT_EQ(Utf8(sum.difference.ToText(true)), "80.00");
    EXPECT_EQ(Utf8(MoneyInvariant::Check(saved).Difference().ToText(true)), "80.00");
  }
}

// Codes the book lacks and rates not above zero are named by row.
TEST_F(MoneyInvariantTest, CodesTheBookLacksAndRatesNotAboveZeroAreNamed) {
  ContDoppia& kind = MakeBook(TipoCartella(100, 130, 100));
  Riga sale = Transaction("20250108", "1000", "3000", "108.00");
  sale.SetField(trans::kVatCode, W("X9"));
  Insert(kind, {Transaction("20250105", "1000", "9999", "120.00"), sale});
  kind.GetExchangeRates()->GetRows().GetAt(0)->SetField(1014, W("-1.05"));
  const std::string findings = Findings(MoneyInvariant::Check(kind));
  EXPECT_NE(findings.find("0: Row 1 names account 9999, which the book lacks\n"), std::string::npos) << findings;
  EXPECT_NE(findings.find("1: Row 2 names VAT code X9, which the book lacks\n"), std::string::npos) << findings;
  EXPECT_NE(findings.find("-1: The exchange rate -1.05 of EUR is not above zero\n"), std::string::npos) << findings;
}

// Cells as another program may leave them in a file (the kind's posting
// never ran over them): each row alone in a book with VAT and foreign
// currencies, every finding it gives named exactly. The VAT account posts to
// its code without segments, a VAT code's "-" turns its sign, a side naming
// a cost centre or a code without part 0 names no account, and the sums of
// the accounts take each posted amount as written.
TEST_F(MoneyInvariantTest, EachCellARowNamesIsCheckedAsWritten) {
  const struct {
    const char* name;
    bool minusSegments;  // segments after "-" instead of ":"
    std::vector<std::pair<int, const char*>> cells;
    const char* findings;
  } cases[] = {
      {"a VAT code with its sign turned that the book lacks", false,
       {{trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"}, {trans::kVatCode, "-X9"}},
       "0: Row 1 names VAT code X9, which the book lacks\n"},
      {"a VAT code with its sign turned that the book has", false,
       {{trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"}, {trans::kVatCode, "-V8"}},
       ""},
      {"VAT posted to an account with a segment: its code takes it", false,
       {{trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"}, {trans::kVatCode, "V8"},
        {trans::kVatAccount, "2000:S"}, {acc::trans::kVatPostedAmount, "8.00"},
        {trans::kDebitAmount, "100.00"}, {trans::kCreditAmount, "-108.00"}},
       "-1: Account 1000 has the balance 0, its opening and its rows give 100.00\n"
       "-1: Account 2000 has the balance 0, its opening and its rows give 8.00\n"
       "-1: Account 3000 has the balance 0, its opening and its rows give -108.00\n"},
      {"VAT posted to an account the book lacks", false,
       {{trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"}, {trans::kVatAccount, "8888:S"},
        {acc::trans::kVatPostedAmount, "8.00"}, {trans::kDebitAmount, "100.00"},
        {trans::kCreditAmount, "-108.00"}},
       "0: Row 1 names VAT account 8888, which the book lacks\n"
       "-1: Account 1000 has the balance 0, its opening and its rows give 100.00\n"
       "-1: Account 3000 has the balance 0, its opening and its rows give -108.00\n"},
      {"a VAT account without VAT posted is not looked up", false,
       {{trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"}, {trans::kVatAccount, "8888"}},
       ""},
      {"a currency the book lacks and a rate not above zero", false,
       {{trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"}, {trans::kExchangeCurrency, "XYZ"},
        {trans::kExchangeRate, "0"}},
       "0: Row 1 names currency XYZ, which the book lacks\n"
       "0: Row 1 has the exchange rate 0, which is not above zero\n"},
      {"sides that differ, VAT included", false,
       {{trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"}, {acc::trans::kVatPostedAmount, "-1.50"},
        {trans::kDebitAmount, "10.00"}, {trans::kCreditAmount, "-7.50"}},
       "0: Row 1 posts 10.00 in debit and 9.00 in credit (VAT included): a difference of 1.00\n"
       "-1: Account 1000 has the balance 0, its opening and its rows give 10.00\n"
       "-1: Account 3000 has the balance 0, its opening and its rows give -7.50\n"
       "-1: The book does not balance: its rows give a debit/credit difference of 1.00\n"
       "-1: The book keeps the debit/credit difference 0, its rows give 1.00\n"},
      {"a side with a segment the book lacks that posts nothing", false,
       {{trans::kAccountDebit, "1000:S"}, {trans::kAccountCredit, "3000"}, {trans::kAmount, "5.00"},
        {trans::kCreditAmount, "-5.00"}},
       "0: Row 1 names segment :S, which the book lacks\n"
       "0: Row 1 posts 0 in debit and 5.00 in credit (VAT included): a difference of -5.00\n"
       "0: Row 1 names account 1000 and posts nothing there (amount 5.00)\n"
       "-1: Account 3000 has the balance 0, its opening and its rows give -5.00\n"
       "-1: The book does not balance: its rows give a debit/credit difference of -5.00\n"
       "-1: The book keeps the debit/credit difference 0, its rows give -5.00\n"},
      {"segments after a minus sign", true,
       {{trans::kAccountDebit, "1000-S"}, {trans::kAccountCredit, "3000:T"}},
       "0: Row 1 names account 3000:T, which the book lacks\n0: Row 1 names segment :S, which the book lacks\n"},
      {"a cost centre and a code without part 0 name no account", false,
       {{trans::kAccountDebit, ".P"}, {trans::kAccountCredit, ":A"}, {trans::kAmount, "5.00"}},
       "0: Row 1 names segment :A, which the book lacks\n"},
      {"an amount that rounds to nothing posts nothing", false,
       {{trans::kAccountDebit, "1000"}, {trans::kAccountCredit, "3000"}, {trans::kAmount, "0.004"}},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContDoppia& kind = MakeBook(TipoCartella(100, 130, 100));
    kind.GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = c.minusSegments;
    Riga row;
    for (const auto& [key, text] : c.cells) row.SetField(key, W(text));
    kind.GetTransactions()->GetRows().AppendRow(row, true);
    EXPECT_EQ(Findings(MoneyInvariant::Check(kind)), c.findings);
  }
}

// Named: each finding is a message of Transactions with its row, and the
// row is marked as a row in error.
TEST_F(MoneyInvariantTest, NamingListsTheFindingsAndMarksTheirRows) {
  ContDoppia& kind = MakeBook(TipoCartella(100, 100, 100));
  Insert(kind, {Transaction("20250105", "1000", "3000", "120.00"), Transaction("20250105", "1000", "9999", "1.00")});
  messages.Clear();
  const MoneyInvariant check = MoneyInvariant::Check(kind);
  check.Name(kind);
  ASSERT_GE(messages.Count(), 1u);
  EXPECT_NE(messages.Text(0).find("Row 2 names account 9999, which the book lacks"), std::string::npos)
      << messages.Text(0);
  EXPECT_EQ(kind.GetTransactions()->GetRows().GetAt(1)->messageLevel, TipoRigaBase::kLevelError);
}

// The end of a window step (the rows inserted as the grid inserts them, then
// the totals brought up to date as after every change): a transaction that
// leaves the book out of balance is named once with its difference; a row
// naming an account the book lacks that the kind did not mark is named and
// marked.
TEST_F(MoneyInvariantTest, TheEndOfAStepNamesTheBooksDifferenceOnce) {
  ContDoppia& kind = MakeBook(TipoCartella(100, 100, 100));
  QulCartella& file = *kind.GetFile();
  BDTabDati* table = kind.GetTransactions();
  RigaList rows;
  rows.AppendRow(Transaction("20250106", "2000", "", "80.00"), true);
  messages.Clear();
  ASSERT_TRUE(file.InsertRows(table, PassoUndo::kNameInsertAddRows, true, rows, 0));
  file.RefreshComputedData();
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "The book does not balance: its rows give a debit/credit difference of 80.00");
  // A step that leaves the difference as it was says nothing again.
  RigaList more;
  more.AppendRow(Transaction("20250107", "1000", "3000", "5.00"), true);
  ASSERT_TRUE(file.InsertRows(table, PassoUndo::kNameInsertAddRows, true, more, 1));
  file.RefreshComputedData();
  EXPECT_EQ(messages.Count(), 1u);
  // The second row of the transaction: balanced, nothing more to say.
  RigaList second;
  second.AppendRow(Transaction("20250106", "", "3000", "80.00"), true);
  ASSERT_TRUE(file.InsertRows(table, PassoUndo::kNameInsertAddRows, true, second, 1));
  file.RefreshComputedData();
  EXPECT_EQ(messages.Count(), 1u);
  EXPECT_TRUE(MoneyInvariant::Check(kind).Holds()) << Findings(MoneyInvariant::Check(kind));
}

// With "Maximum number of undo operations" 0 no undo step is made: the end
// of the step still checks what the change left, as the views hear of it.
// A row inserted balanced says nothing; its credit account cleared, the
// book's difference is named once; the account typed again, the book holds.
TEST_F(MoneyInvariantTest, WithUndoOffTheEndOfAStepStillChecksTheChange) {
  ContDoppia& kind = MakeBook(TipoCartella(100, 100, 100));
  QulCartella& file = *kind.GetFile();
  file.GetUndoHistory().SetLimit(0);
  BDTabDati* table = kind.GetTransactions();
  RigaList rows;
  rows.AppendRow(Transaction("20250106", "1000", "3000", "3159.37"), true);
  messages.Clear();
  ASSERT_TRUE(file.InsertRows(table, PassoUndo::kNameInsertAddRows, true, rows, 0));
  file.RefreshComputedData();
  EXPECT_EQ(messages.Count(), 0u);
  ASSERT_TRUE(table->SetCellValue(0, trans::kAccountCredit, W("")));
  file.RefreshAfterTyping();
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "The book does not balance: its rows give a debit/credit difference of 3159.37");
  ASSERT_TRUE(table->SetCellValue(0, trans::kAccountCredit, W("3000")));
  file.RefreshAfterTyping();
  EXPECT_TRUE(MoneyInvariant::Check(kind).Holds()) << Findings(MoneyInvariant::Check(kind));
}

// A row the kind marks in error that names an amount and posts nothing
// (without a date where the book asks for one) leaves its amount out of the
// book: a finding with that amount, which the saved file's own sum gives
// beside the kept balance. The kind marked the row, so no step stops on it.
TEST_F(MoneyInvariantTest, ARowInErrorThatPostsNothingIsNamedWithItsAmount) {
  ContDoppia& kind = MakeBook(TipoCartella(100, 100, 100));
  kind.GetBaseData().DataRegistrazioneObbligatoria = true;
  Insert(kind, {Transaction("20250105", "1000", "3000", "120.00"), Transaction("", "1000", "3000", "80.00")});
  kind.RecheckAll();
  ASSERT_EQ(kind.GetTransactions()->GetRows().GetAt(1)->messageLevel, TipoRigaBase::kLevelError);
  const MoneyInvariant check = MoneyInvariant::Check(kind);
  EXPECT_EQ(Findings(check), "1: Row 2 is in error and posts nothing: its amount 80.00 is not booked\n");
  EXPECT_FALSE(check.HasFindingsNoStepMayLeave());
  ContDoppia& saved = SavedAndOpened(kind, "in-error.ac2");
  SavedSum sum = SumSaved(saved);
  EXPECT_EQ(Utf8((sum.balance["1000"] - sum.kept["1000"]).ToText(true)), "80.00");
  EXPECT_EQ(Findings(MoneyInvariant::Check(saved)), Findings(check));
}

// The user's save of a book that does not balance: said once, with the
// difference (the save's message takes the place of the same finding), and
// the book saved all the same (nothing is lost).
TEST_F(MoneyInvariantTest, ASaveOfABookThatDoesNotBalanceSaysSoAndSaves) {
  ContDoppia& kind = MakeBook(TipoCartella(100, 110, 100));
  Insert(kind, {Transaction("20250105", "1000", "3000", "120.00"), Transaction("20250106", "2000", "", "80.00")});
  messages.Clear();
  const std::string path = dir.Path() + "/out.ac2";
  ASSERT_TRUE(kind.GetFile()->Save(W(path)));
  std::string texts;
  for (size_t i = 0; i < messages.Count(); ++i) texts += messages.Text(i) + "\n";
  EXPECT_EQ(texts,
            "Saved, but the book does not balance or has a row in error: The book does not balance: its rows give "
            "a debit/credit difference of 80.00\n");
  QulCartella* opened = Open(path);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(Kind(*opened).GetTransactions()->GetRowCount(), 2);
  EXPECT_EQ(Utf8(SumSaved(Kind(*opened)).difference.ToText(true)), "80.00");
}

// The window's recheck (Shift+F9) of a book that does not balance says so
// in the messages.
TEST_F(MoneyInvariantTest, TheWindowsRecheckOfABookInErrorSaysSo) {
  ContDoppia& kind = MakeBook(TipoCartella(100, 100, 100));
  Insert(kind, {Transaction("20250105", "1000", "3000", "120.00"), Transaction("20250106", "2000", "", "80.00")});
  messages.Clear();
  ASSERT_TRUE(kind.HandleCommand(CommandIds::kRecheckAll));
  std::string texts;
  for (size_t i = 0; i < messages.Count(); ++i) texts += messages.Text(i) + "\n";
  EXPECT_NE(texts.find("The book does not balance: its rows give a debit/credit difference of 80.00\n"),
            std::string::npos)
      << texts;
}

// File > Merge file, a window path outside the grid: whatever the merge
// leaves, the end of its step holds double entry or names every finding in
// the messages (a plain book merged into a foreign-currency one).
TEST_F(MoneyInvariantTest, AMergeEndsWithTheBookBalancedOrEveryFindingNamed) {
  MoneyInvariant::ScopedRowsPostingOneSideExpected named;
  ContDoppia& plain = MakeBook(TipoCartella(100, 100, 100));
  Insert(plain, {Transaction("20250105", "4000", "1000", "80.00")});
  ContDoppia& foreign = MakeBook(TipoCartella(100, 120, 100));
  Insert(foreign, {Transaction("20250106", "1000", "3000", "50.00")});
  messages.Clear();
  ASSERT_TRUE(foreign.GetFile()->MergeFrom(plain.GetFile(), true, false, false, true));
  const MoneyInvariant check = MoneyInvariant::Check(foreign);
  std::string texts;
  for (size_t i = 0; i < messages.Count(); ++i) texts += messages.Text(i) + "\n";
  for (const MoneyInvariant::Finding& finding : check.Findings()) {
    if (finding.kind == MoneyInvariant::Kind::kBook) {
      EXPECT_NE(texts.find(Utf8(finding.text)), std::string::npos) << Utf8(finding.text) << "\n" << texts;
    } else {
      EXPECT_TRUE(finding.marked) << Utf8(finding.text);
    }
  }
}

// A VAT code whose amount is the VAT (amount type 2) splits a row into the
// VAT alone: the VAT account takes the whole amount and the account of the
// side the VAT is on moves nothing. Such a row naming both sides, and one
// naming its VAT side only beside the row of its other side, are inserted
// as the grid inserts them in each type with VAT: the book holds, no row is
// marked in error, the VAT account (1000) has both amounts, the expense
// (4000) nothing, and so does the book saved and opened again. Before, the
// expense that moves nothing was taken for a side posting nothing: the
// window's step stopped the test build, and one without its checks marked
// the rows in error. A side that posts nothing while no VAT takes the amount
// is still named (EachCellARowNamesIsCheckedAsWritten).
TEST_F(MoneyInvariantTest, ARowOfAVatAmountCodeBooksItsWholeAmountOnTheVatAccount) {
  for (const int type : {110, 130}) {
    SCOPED_TRACE(type);
    ContDoppia& kind = MakeBook(TipoCartella(100, type, 100));
    kind.GetVatCodes()->GetRows().AppendRow(
        MakeRow({{acc::vatcode::kVatCode, "A8"}, {acc::vatcode::kVatRate, "8.00"}, {acc::vatcode::kVatAccount, "1000"},
                 {acc::vatcode::kAmountType, "2"}}),
        true);
    kind.RebuildKeyIndexes(true);
    Riga both = Transaction("20250301", "4000", "2000", "8.00");
    both.SetField(trans::kVatCode, W("A8"));
    Riga vatSide = Transaction("20250302", "4000", "", "4.00");
    vatSide.SetField(trans::kVatCode, W("A8"));
    Riga otherSide = Transaction("20250302", "", "2000", "4.00");
    if (kind.GetBaseData().ConMultiDivisa) {
      // Rows in the base currency, as the grid completes them.
      for (Riga* row : {&both, &vatSide, &otherSide}) {
        row->SetField(trans::kExchangeCurrency, W("CHF"));
        row->SetField(trans::kAmountCurrency, row->GetField(trans::kAmount));
      }
    }
    Insert(kind, {both, vatSide, otherSide});

    const MoneyInvariant check = MoneyInvariant::Check(kind);
    EXPECT_TRUE(check.Holds()) << Findings(check);
    const RigaList& rows = kind.GetTransactions()->GetRows();
    ASSERT_EQ(rows.GetCount(), 3);
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      EXPECT_LT(rows.GetAt(i)->messageLevel, TipoRigaBase::kLevelError) << i;
    }
    EXPECT_EQ(Utf8(rows.GetAt(0)->GetField(acc::trans::kVatPostedAmount)), "8.00");
    EXPECT_EQ(Utf8(rows.GetAt(1)->GetField(acc::trans::kVatPostedAmount)), "4.00");
    ContDoppia& saved = SavedAndOpened(kind, "vat-amount" + std::to_string(type) + ".ac2");
    EXPECT_TRUE(MoneyInvariant::Check(saved).Holds()) << Findings(MoneyInvariant::Check(saved));
    const SavedSum sum = SumSaved(saved);
    EXPECT_EQ(Utf8(sum.kept.at("1000").ToText(true)), "12.00");
    EXPECT_TRUE(sum.kept.at("4000").IsZero()) << Utf8(sum.kept.at("4000").ToText(true));
    EXPECT_EQ(Utf8(sum.kept.at("2000").ToText(true)), "-12.00");
    EXPECT_EQ(sum.vatRows, 2);
  }
}

#if defined(QUILLO_TEST_BUILD)
// The test build's assertion: a step that leaves a row posting one side
// (here the credit amount the row keeps, as a writer that left it out would
// keep it) ends the program, naming the row.
TEST_F(MoneyInvariantTest, InTheTestBuildAStepLeavingARowPostingOneSideStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ContDoppia& kind = MakeBook(TipoCartella(100, 100, 100));
  Insert(kind, {Transaction("20250105", "1000", "3000", "120.00")});
  QulCartella& file = *kind.GetFile();
  BDTabDati* table = kind.GetTransactions();
  EXPECT_DEATH(
      {
        table->GetRows().GetAt(0)->SetField(acc::trans::kAccountCreditAmount, W(""));
        auto step = std::make_unique<PassoUndo>(PassoUndo::kNameEdit);
        step->AddTableOperation(OperazioneUndo::kRowsChanged, table, 0, 1);
        file.GetUndoHistory().PushStep(std::move(step));
        file.RefreshComputedData();
      },
      "Double entry broken at the end of an undo step: Row 1 posts 120.00 in debit and 0 in credit \\(VAT "
      "included\\): a difference of 120.00");
}

// What else no step may leave ends the program in the test build too: a
// row naming a code the book lacks that the kind did not mark (here written
// into the row behind the kind's back), and, after a step over the whole
// book, an account whose kept balance is not its opening and its rows. A
// book left out of balance by a typed row does not (the end of a step
// names it: TheEndOfAStepNamesTheBooksDifferenceOnce).
TEST_F(MoneyInvariantTest, InTheTestBuildAStepLeavingAnUnmarkedCodeOrAStaleBalanceStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ContDoppia& kind = MakeBook(TipoCartella(100, 100, 100));
  Insert(kind, {Transaction("20250105", "1000", "3000", "120.00")});
  QulCartella& file = *kind.GetFile();
  BDTabDati* table = kind.GetTransactions();
  EXPECT_DEATH(
      {
        table->GetRows().GetAt(0)->SetField(trans::kAccountDebit, W("9999"));
        auto step = std::make_unique<PassoUndo>(PassoUndo::kNameEdit);
        step->AddTableOperation(OperazioneUndo::kRowsChanged, table, 0, 1);
        file.GetUndoHistory().PushStep(std::move(step));
        file.RefreshComputedData();
      },
      "Double entry broken at the end of an undo step: Row 1 names account 9999, which the book lacks");
  BDTabDati* accounts = kind.GetAccounts();
  EXPECT_DEATH(
      {
        accounts->GetRows().GetAt(0)->SetField(account::kBalance, W("999.00"));
        auto step = std::make_unique<PassoUndo>(PassoUndo::kNameEdit);
        step->AddTableOperation(OperazioneUndo::kRowsChanged, accounts, 0, 1);
        file.GetUndoHistory().PushStep(std::move(step));
        file.RefreshComputedData();
      },
      "Double entry broken at the end of an undo step: Account 1000 has the balance 999.00, its opening and its "
      "rows give 120.00");
}
#endif

}  // namespace
