// The check from a book's cells (MoneyInvariant) on cash books and
// income/expense files, compared with a second, small sum made here of the
// saved file: books of each type (with and without VAT) made by the real
// code, a refund with a due VAT code, a category or VAT code the book lacks,
// a row that moves its account by another amount than the one written, a
// book whose rows name categories and do not balance.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "accounting/AccountingIds.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/TipoRigaBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/FileKindFactory.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/StoriaUndo.h"
#include "document/QulCartella.h"
#include "foundation/Decimal.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

namespace cash = acc::cash;
namespace account = acc::account;
namespace trans = acc::trans;

Decimal Value(const CStringW& text) { return text.IsEmpty() ? Decimal() : Decimal::FromText(text); }

// The test's own sum of a saved book, opened again by the program's reader:
// the amount written (income - expenses) of every row, summed per account
// the row names (a cash book's: its cash account) on the opening; per
// category for rows without a VAT code (a category holds income plus,
// expenses minus); and the rows with a VAT code counted.
struct SavedSum {
  std::map<std::string, Decimal> balance;  // opening + rows, by code
  std::map<std::string, Decimal> kept;     // the Balance cell, by code
  int vatRows = 0;
};

SavedSum SumSaved(ContCassa& book) {
  SavedSum sum;
  std::string cashAccount;
  for (BDTabDati* table : {book.GetAccounts(), book.GetCategories()}) {
    const RigaList& rows = table->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Riga& row = *rows.GetAt(i);
      const std::string code = Utf8(row.GetField(account::kAccount));
      if (code.empty()) continue;
      if (row.GetField(acc::syscol::kSysCod) == CStringW(u"ACCOUNT")) cashAccount = code;
      sum.balance[code] += Value(row.GetField(account::kOpening));
      sum.kept[code] = Value(row.GetField(account::kBalance));
    }
  }
  const bool cashBook = !book.GetBaseData().ContaEntrateUscite;
  const RigaList& rows = book.GetTransactions()->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    const Decimal written = Value(row.GetField(cash::kIncome)) - Value(row.GetField(cash::kExpenses));
    const std::string accountCode = cashBook ? cashAccount : Utf8(row.GetField(cash::kAccount));
    if (!accountCode.empty()) sum.balance[accountCode] += written;
    if (row.GetField(trans::kVatCode).HasText()) {
      ++sum.vatRows;
      continue;
    }
    const std::string category = Utf8(row.GetField(cash::kCategory));
    if (!category.empty()) sum.balance[category] += written;
  }
  return sum;
}

class MoneyInvariantCashTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  MoneyInvariantCashTest() { InstallCashBookKind(); }
  ~MoneyInvariantCashTest() override { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }

  static Riga Row(std::initializer_list<std::pair<int, const char*>> cells) {
    Riga row;
    for (const auto& [column, value] : cells) row.SetField(column, W(value));
    return row;
  }

  // A book of the type: the categories 3000 (sales) and 4000 (expenses),
  // the accounts 1000 (an income/expense file's bank; a cash book has its
  // cash account, opening 100.00) and 2200 (VAT); with VAT the codes V
  // (recoverable) and D (due) at 10 %.
  ContCassa& MakeBook(const TipoCartella& type) {
    QulCartella* made = Make(type);
    EXPECT_NE(made, nullptr);
    auto* kind = dynamic_cast<ContCassa*>(made->GetAction());
    EXPECT_NE(kind, nullptr);
    kind->GetBaseData().DataRegistrazioneObbligatoria = false;
    BDTabDati* categories = kind->GetCategories();
    categories->GetRows().RemoveAll();
    for (const char* code : {"3000", "4000"}) categories->GetRows().AppendRow(Row({{account::kAccount, code}}), true);
    BDTabDati* accounts = kind->GetAccounts();
    if (kind->GetBaseData().ContaEntrateUscite) {
      accounts->GetRows().RemoveAll();
      accounts->GetRows().AppendRow(Row({{account::kAccount, "1000"}, {account::kOpening, "100.00"}}), true);
    } else {
      accounts->GetRows().GetAt(kind->FindCashAccountRow())->SetField(account::kOpening, W("100.00"));
    }
    accounts->GetRows().AppendRow(Row({{account::kAccount, "2200"}}), true);
    if (kind->GetBaseData().ConIva) {
      BDTabDati* codes = kind->GetVatCodes();
      codes->GetRows().RemoveAll();
      codes->GetRows().AppendRow(Row({{acc::vatcode::kVatCode, "V"}, {acc::vatcode::kVatRate, "10"},
                                      {acc::vatcode::kVatAccount, "2200"}}),
                                 true);
      codes->GetRows().AppendRow(Row({{acc::vatcode::kVatCode, "D"}, {acc::vatcode::kVatRate, "10"},
                                      {acc::vatcode::kVatAccount, "2200"}, {acc::vatcode::kIsDue, "1"}}),
                                 true);
    }
    kind->GetTransactions()->GetRows().RemoveAll();
    kind->RecheckAll();
    return *kind;
  }

  // A row of the book: an income/expense file's rows name the account 1000.
  static Riga Transaction(ContCassa& kind, const char* date, int column, const char* amount, const char* category,
                          const char* vatCode = "") {
    Riga row = Row({{trans::kDate, date}, {column, amount}, {cash::kCategory, category}, {trans::kVatCode, vatCode}});
    if (kind.GetBaseData().ContaEntrateUscite) row.SetField(cash::kAccount, W("1000"));
    return row;
  }

  // The rows inserted as the grid inserts them.
  static void Insert(ContCassa& kind, std::initializer_list<Riga> list) {
    RigaList rows;
    for (const Riga& row : list) rows.AppendRow(row, true);
    BDTabDati* table = kind.GetTransactions();
    ASSERT_TRUE(kind.GetFile()->InsertRows(table, 0, false, rows, table->GetRowCount()));
  }

  ContCassa& SavedAndOpened(ContCassa& kind, const std::string& name) {
    const std::string path = dir.Path() + "/" + name;
    EXPECT_TRUE(kind.GetFile()->Save(W(path)));
    QulCartella* opened = Open(path);
    EXPECT_NE(opened, nullptr);
    return *dynamic_cast<ContCassa*>(opened->GetAction());
  }

  static std::string Findings(const MoneyInvariant& check) {
    std::string out;
    for (const MoneyInvariant::Finding& finding : check.Findings()) {
      out += std::to_string(finding.row) + ": " + Utf8(finding.text) + "\n";
    }
    return out;
  }

  std::string CashAccount(ContCassa& kind) {
    return kind.GetBaseData().ContaEntrateUscite ? "1000" : Utf8(kind.GetCashAccountCode());
  }

  FileKindMaker m_previous = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
};

const TipoCartella kTypes[] = {TipoCartella(130, 100, 100), TipoCartella(130, 110, 100), TipoCartella(110, 100, 100),
                               TipoCartella(110, 110, 100)};

// Books of each type with a sale, a purchase and, with VAT, a sale, a
// purchase and a refund of a sale with the due code: the check holds; the
// saved file's own sum gives the cash (the account) moved by every amount
// written, the refund's 55.00 included, and each category's balance.
TEST_F(MoneyInvariantCashTest, BalancedBooksOfEachTypeHoldAndAgreeWithTheSavedFile) {
  for (const TipoCartella& type : kTypes) {
    SCOPED_TRACE(std::to_string(type.group) + "." + std::to_string(type.kind));
    ContCassa& kind = MakeBook(type);
    const bool vat = kind.GetBaseData().ConIva;
    Insert(kind, {Transaction(kind, "20250105", cash::kIncome, "120.00", "3000"),
                  Transaction(kind, "20250106", cash::kExpenses, "35.50", "4000")});
    if (vat) {
      Insert(kind, {Transaction(kind, "20250107", cash::kIncome, "110.00", "3000", "D"),
                    Transaction(kind, "20250108", cash::kExpenses, "22.00", "4000", "V"),
                    Transaction(kind, "20250109", cash::kExpenses, "55.00", "3000", "D")});
    }
    const MoneyInvariant check = MoneyInvariant::Check(kind);
    EXPECT_TRUE(check.Holds()) << Findings(check);
    EXPECT_TRUE(check.Difference().IsZero());

    ContCassa& saved = SavedAndOpened(kind, "book" + std::to_string(type.group) + std::to_string(type.kind) + ".ac2");
    EXPECT_TRUE(MoneyInvariant::Check(saved).Holds()) << Findings(MoneyInvariant::Check(saved));
    const SavedSum sum = SumSaved(saved);
    EXPECT_EQ(sum.vatRows, vat ? 3 : 0);
    const std::string account = CashAccount(saved);
    EXPECT_TRUE(sum.kept.at(account) == sum.balance.at(account)) << Utf8(sum.kept.at(account).ToText(true));
    EXPECT_EQ(Utf8(sum.kept.at(account).ToText(true)), vat ? "217.50" : "184.50");
    if (!vat) {
      for (const auto& [code, expected] : sum.balance) EXPECT_TRUE(sum.kept.at(code) == expected) << code;
    }
  }
}

// A row naming a category, a VAT code or an account the book lacks is named
// by row (today's kinds mark it in error; the check names what it lacks).
TEST_F(MoneyInvariantCashTest, CodesTheBookLacksAreNamed) {
  for (const TipoCartella& type : kTypes) {
    SCOPED_TRACE(std::to_string(type.group) + "." + std::to_string(type.kind));
    ContCassa& kind = MakeBook(type);
    Riga missingAccount = Transaction(kind, "20250107", cash::kIncome, "5.00", "3000");
    if (kind.GetBaseData().ContaEntrateUscite) missingAccount.SetField(cash::kAccount, W("1999"));
    Insert(kind, {Transaction(kind, "20250105", cash::kIncome, "120.00", "3000"),
                  Transaction(kind, "20250106", cash::kExpenses, "35.50", "9999"), missingAccount});
    if (kind.GetBaseData().ConIva) Insert(kind, {Transaction(kind, "20250108", cash::kExpenses, "11.00", "4000", "X9")});
    const MoneyInvariant check = MoneyInvariant::Check(kind);
    const std::string findings = Findings(check);
    EXPECT_FALSE(check.Holds());
    EXPECT_NE(findings.find("1: Row 2 names category 9999, which the book lacks\n"), std::string::npos) << findings;
    if (kind.GetBaseData().ContaEntrateUscite) {
      EXPECT_NE(findings.find("2: Row 3 names account 1999, which the book lacks\n"), std::string::npos) << findings;
    }
    if (kind.GetBaseData().ConIva) {
      EXPECT_NE(findings.find("3: Row 4 names VAT code X9, which the book lacks\n"), std::string::npos) << findings;
    }
    // The kind marked these rows in error: named, not a row posting one side.
    EXPECT_FALSE(check.HasFindingsNoStepMayLeave()) << findings;
  }
}

// A row the kind marks in error that names an amount and moves nothing
// (without a date where the book asks for one) is named with the amount it
// leaves out of the book; the saved file's own sum of the cash (its
// account) is the kept balance plus that amount.
TEST_F(MoneyInvariantCashTest, ARowInErrorThatMovesNothingIsNamedWithItsAmount) {
  for (const TipoCartella& type : kTypes) {
    SCOPED_TRACE(std::to_string(type.group) + "." + std::to_string(type.kind));
    ContCassa& kind = MakeBook(type);
    kind.GetBaseData().DataRegistrazioneObbligatoria = true;
    Insert(kind, {Transaction(kind, "20250105", cash::kIncome, "120.00", "3000"),
                  Transaction(kind, "", cash::kIncome, "35.50", "4000")});
    kind.RecheckAll();
    const MoneyInvariant check = MoneyInvariant::Check(kind);
    EXPECT_EQ(Findings(check), "1: Row 2 is in error and posts nothing: its amount 35.50 is not booked\n");
    EXPECT_FALSE(check.HasFindingsNoStepMayLeave());
    ContCassa& saved = SavedAndOpened(kind, "in-error" + std::to_string(type.group) + std::to_string(type.kind) + ".ac2");
    const SavedSum sum = SumSaved(saved);
    const std::string account = CashAccount(saved);
    EXPECT_EQ(Utf8((sum.balance.at(account) - sum.kept.at(account)).ToText(true)), "35.50");
  }
}

// A VAT code whose amount is the VAT (amount type 2) moves the whole amount
// written on the VAT account (2200) and nothing on the category: a purchase
// of 10.00 on such a code, inserted as the grid inserts it in each type with
// VAT, leaves the book holding and the row unmarked; the cash (its account)
// moves by the 10.00 written and 2200 takes them, also in the book saved and
// opened again. Before, the category that moves nothing was taken for a
// side posting nothing: the window's step stopped the test build, and one
// without its checks marked the row in error.
TEST_F(MoneyInvariantCashTest, ARowOfAVatAmountCodeMovesItsWholeAmountOnTheVatAccount) {
  for (const TipoCartella& type : {TipoCartella(130, 110, 100), TipoCartella(110, 110, 100)}) {
    SCOPED_TRACE(std::to_string(type.group));
    ContCassa& kind = MakeBook(type);
    kind.GetVatCodes()->GetRows().AppendRow(Row({{acc::vatcode::kVatCode, "A"},
                                                 {acc::vatcode::kVatRate, "10"},
                                                 {acc::vatcode::kVatAccount, "2200"},
                                                 {acc::vatcode::kAmountType, "2"}}),
                                            true);
    kind.RebuildKeyIndexes(true);
    Insert(kind, {Transaction(kind, "20250108", cash::kExpenses, "10.00", "4000", "A")});
    const MoneyInvariant check = MoneyInvariant::Check(kind);
    EXPECT_TRUE(check.Holds()) << Findings(check);
    EXPECT_LT(kind.GetTransactions()->GetRows().GetAt(0)->messageLevel, TipoRigaBase::kLevelError);

    ContCassa& saved = SavedAndOpened(kind, "vat-amount" + std::to_string(type.group) + ".ac2");
    EXPECT_TRUE(MoneyInvariant::Check(saved).Holds()) << Findings(MoneyInvariant::Check(saved));
    const SavedSum sum = SumSaved(saved);
    const std::string account = CashAccount(saved);
    EXPECT_EQ(Utf8(sum.kept.at(account).ToText(true)), "90.00");
    EXPECT_TRUE(sum.kept.at(account) == sum.balance.at(account));
    EXPECT_EQ(Utf8(sum.kept.at("2200").ToText(true)), "10.00");
    EXPECT_TRUE(sum.kept.at("4000").IsZero()) << Utf8(sum.kept.at("4000").ToText(true));
  }
}

// A row that moves the cash by another amount than the one written (the
// refund of a sale with the due code kept at its net, 50.00 of 55.00, as the
// refund's old split kept it), and a row whose category moves nothing: named
// with the amounts; the book's own sum of the saved file disagrees too.
TEST_F(MoneyInvariantCashTest, ARowMovingTheCashByAnotherAmountThanWrittenIsNamed) {
  for (const TipoCartella& type : {TipoCartella(130, 110, 100), TipoCartella(110, 110, 100)}) {
    SCOPED_TRACE(std::to_string(type.group));
    ContCassa& kind = MakeBook(type);
    Insert(kind, {Transaction(kind, "20250109", cash::kExpenses, "55.00", "3000", "D"),
                  Transaction(kind, "20250110", cash::kIncome, "20.00", "3000")});
    ASSERT_TRUE(MoneyInvariant::Check(kind).Holds()) << Findings(MoneyInvariant::Check(kind));
    Riga& refund = *kind.GetTransactions()->GetRows().GetAt(0);
    EXPECT_EQ(Utf8(refund.GetField(trans::kAccountDebitAmount)), "-55.00");
    refund.SetField(trans::kAccountDebitAmount, W("-50.00"));
    kind.GetTransactions()->GetRows().GetAt(1)->SetField(trans::kAccountDebitAmountCurrency, W(""));
    const MoneyInvariant check = MoneyInvariant::Check(kind);
    const std::string findings = Findings(check);
    EXPECT_NE(findings.find("0: Row 1 moves -45.00 on the accounts and -50.00 on the categories (VAT included): a "
                            "difference of 5.00\n"),
              std::string::npos)
        << findings;
    EXPECT_NE(findings.find("0: Row 1 moves its account by -50.00, the amount written gives -55.00\n"),
              std::string::npos)
        << findings;
    EXPECT_NE(findings.find("1: Row 2 names category 3000 and moves nothing there (amount 20.00)\n"),
              std::string::npos)
        << findings;
    EXPECT_TRUE(check.HasFindingsNoStepMayLeave());
  }
}

// A cash book whose rows name categories, with a row of the cash alone:
// the book does not balance by that row's amount, which the saved file's
// own sum gives too (the cash moved, no category did), and the kept
// difference agrees. A cash book of the cash alone has one side only and
// holds.
TEST_F(MoneyInvariantCashTest, ABookWhoseRowsNameCategoriesAndDoNotBalanceIsNamed) {
  for (const TipoCartella& type : kTypes) {
    SCOPED_TRACE(std::to_string(type.group) + "." + std::to_string(type.kind));
    ContCassa& kind = MakeBook(type);
    Insert(kind, {Transaction(kind, "20250105", cash::kIncome, "40.00", "")});
    EXPECT_TRUE(MoneyInvariant::Check(kind).Holds()) << Findings(MoneyInvariant::Check(kind));
    Insert(kind, {Transaction(kind, "20250106", cash::kIncome, "120.00", "3000")});
    const MoneyInvariant check = MoneyInvariant::Check(kind);
    EXPECT_EQ(Findings(check),
              "-1: The book does not balance: its rows give a difference between accounts and categories of 40.00\n");
    EXPECT_EQ(Findings(MoneyInvariant::CheckRows(kind, 1, 1)),
              "-1: The book does not balance: its rows give a difference between accounts and categories of 40.00\n");

    ContCassa& saved = SavedAndOpened(kind, "out" + std::to_string(type.group) + std::to_string(type.kind) + ".ac2");
    const SavedSum sum = SumSaved(saved);
    const std::string account = CashAccount(saved);
    EXPECT_EQ(Utf8((sum.balance.at(account) - Decimal::FromText(W("100.00")) - sum.balance.at("3000")).ToText(true)),
              "40.00");
    EXPECT_EQ(Utf8(MoneyInvariant::Check(saved).Difference().ToText(true)), "40.00");
  }
}

#if defined(QUILLO_TEST_BUILD)
// A kept figure that is not what its rows give ends the program in the test
// build at the end of a step, in cash books and income/expense files as in
// double entry: a category's balance, the cash account's, and the kept
// difference between accounts and categories (it was only named, so a book
// whose totals were left behind went on unnoticed).
TEST_F(MoneyInvariantCashTest, InTheTestBuildAStepLeavingAStaleKeptFigureStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const TipoCartella& type : {TipoCartella(130, 100, 100), TipoCartella(110, 100, 100)}) {
    SCOPED_TRACE(std::to_string(type.group));
    ContCassa& kind = MakeBook(type);
    Insert(kind, {Transaction(kind, "20250105", cash::kIncome, "120.00", "3000")});
    kind.GetFile()->RefreshComputedData();
    ASSERT_TRUE(MoneyInvariant::Check(kind).Holds()) << Findings(MoneyInvariant::Check(kind));
    QulCartella& file = *kind.GetFile();
    const std::string account = CashAccount(kind);
    struct Stale {
      BDTabDati* table;
      int32_t row;
      int column;
      const char* value;
      std::string said;
    };
    int32_t accountRow = -1;
    ASSERT_TRUE(kind.GetAccounts()->FindRowByKey(account::kAccount, W(account), accountRow));
    for (const Stale& stale :
         {Stale{kind.GetCategories(), 0, account::kBalance, "999.00",
                "Double entry broken at the end of an undo step: Account 3000 has the balance 999.00, its opening and "
                "its rows give 120.00"},
          Stale{kind.GetAccounts(), accountRow, account::kBalance, "5.00",
                "Double entry broken at the end of an undo step: Account " + account +
                    " has the balance 5.00, its opening and its rows give 220.00"}}) {
      EXPECT_DEATH(
          {
            stale.table->GetRows().GetAt(stale.row)->SetField(stale.column, W(stale.value));
            auto step = std::make_unique<PassoUndo>(PassoUndo::kNameEdit);
            step->AddTableOperation(OperazioneUndo::kRowsChanged, stale.table, stale.row, 1);
            file.GetUndoHistory().PushStep(std::move(step));
            file.RefreshComputedData();
          },
          stale.said);
    }
    EXPECT_DEATH(
        {
          kind.GetBaseData().DifferenzaMovimenti = W("7.00");
          auto step = std::make_unique<PassoUndo>(PassoUndo::kNameEdit);
          step->AddTableOperation(OperazioneUndo::kRowsChanged, kind.GetAccounts(), 0, 1);
          file.GetUndoHistory().PushStep(std::move(step));
          file.RefreshComputedData();
        },
        "Double entry broken at the end of an undo step: The book keeps the difference between accounts and "
        "categories 7.00, its rows give 0");
  }
}
#endif

}  // namespace
