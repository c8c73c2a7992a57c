// Conversions keep every balance: seeded cash books and income-and-expense
// files (negative amounts, VAT, cost centres, every code known) converted
// into each double-entry type, and the double-entry files back into income
// and expense; the balance comparison finds no difference, and the files
// converted from are left exactly as they were.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/ListaCartelle.h"
#include "shell/StringIds.h"
#include "test_conversion_support.h"

namespace {

using namespace convtest;
namespace cash = acc::cash;

// The date column takes yyyymmdd text. A row names a cost centre without the dot its table row
// carries, so "P1" in column 1020 belongs to ".P1", and "-P1" is the same code with a minus in
// front.
constexpr int kDate = 1010;
constexpr int kVatCode = 1111;
constexpr int kCc1 = 1020;

// MakeBooks fills a source file, and Differences turns a balance comparison into text, so that a
// failing test prints the codes that differ. The recorded messages and the document manager both
// come from the inherited member files.
class ConversionBalances : public ConversionTest {
 protected:
  // A cash book (group 130) or an income-and-expense file (group 110),
  // with VAT for kind 110, filled from the seed.
  QulCartella* MakeBooks(int group, int kindNumber, unsigned seed) {
    QulCartella* file = Make(Type(group, kindNumber));
    ContCassa& kind = Cash(*file);
    // Read from the file itself, not from kindNumber, so the rows built below follow the setting
    // the created file really has.
    const bool vat = kind.GetBaseData().ConIva;
    kind.GetBaseData().DivisaBase = W("CHF");
    std::vector<Riga> categories = {MakeRow({{1011, "3000"}, {1012, "Sales"}}),
                                    MakeRow({{1011, "3100"}, {1012, "Fees"}}),
                                    MakeRow({{1011, "4000"}, {1012, "Goods"}}),
                                    MakeRow({{1011, "4100"}, {1012, "Rent"}}),
                                    MakeRow({{1011, ".P1"}, {1012, "Project 1"}}),
                                    MakeRow({{1011, ".P2"}, {1012, "Project 2"}})};
    // A cash book's own cash row is found and edited in place, while the other group has its
    // accounts table emptied and refilled. FindCashAccountRow must therefore name an existing row,
    // as the result of GetAt is dereferenced at once.
    if (group == 130) {
      Riga& cashRow = *kind.GetAccounts()->GetRows().GetAt(kind.FindCashAccountRow());
      cashRow.SetField(1011, W("1000"));
      cashRow.SetField(1024, W("250.00"));
      // A cash book keeps one account: the VAT account is a category.
      if (vat) categories.push_back(MakeRow({{1011, "2200"}, {1012, "VAT"}}));
    } else {
      // One figure in column 1024 is positive and one negative, so both signs pass through the
      // conversion.
      std::vector<Riga> accounts = {MakeRow({{1011, "1000"}, {1024, "250.00"}}),
                                    MakeRow({{1011, "1010"}, {1024, "-80.00"}})};
      if (vat) accounts.push_back(MakeRow({{1011, "2200"}, {1012, "VAT"}}));
      kind.GetAccounts()->GetRows().RemoveAll();
      for (const Riga& row : accounts) kind.GetAccounts()->GetRows().AppendRow(row, true);
    }
    kind.GetCategories()->GetRows().RemoveAll();
    for (const Riga& row : categories) kind.GetCategories()->GetRows().AppendRow(row, true);
    if (vat) {
      // Both codes point to 2200, which was added above as a category for group 130 and as an
      // account for group 110. Change the code in all of these places together, ContoIva included.
      SetRows(kind.GetVatCodes(), {MakeRow({{1011, "V8"}, {1016, "8.00"}, {1017, "2200"}}),
                                   MakeRow({{1011, "V0"}, {1016, "0.00"}, {1017, "2200"}})});
      kind.GetBaseData().ContoIva = W("2200");
    }

    // One generator feeds every choice, so adding, dropping or reordering a draw changes all later
    // rows for the same seed. Files with and without VAT already differ, because the VAT code is
    // drawn only with VAT. The standard leaves the algorithm of uniform_int_distribution open, so
    // another library may give other rows.
    std::mt19937 random(seed);
    // The list must not be empty, since size() - 1 would wrap round to the largest size_t. The
    // pointer returned stays valid after the list is gone because it points to a string literal.
    auto pick = [&](std::vector<const char*> from) {
      return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    BDTabDati* transactions = kind.GetTransactions();
    transactions->GetRows().RemoveAll();
    for (int i = 0; i < 40; ++i) {
      Riga row;
      // i % 19 runs from 0 to 18, which gives days 10 to 28: always two digits and always a real
      // January date. Row 18 gets 20240128 and row 19 starts again at 20240110.
      row.SetField(kDate, W("202401") + W(std::to_string(10 + i % 19).c_str()));
      // Starting at 1 keeps zero amounts out; the largest amount is 999.99.
      const int cents = std::uniform_int_distribution<int>(1, 99999)(random);
      // The two decimals are written digit by digit to keep a leading zero: 1205 cents becomes
      // "12" + "." + "0" + "5", not "12.5".
      std::string amount = std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) +
                           std::to_string(cents % 10);
      if (random() % 8 == 0) amount = "-" + amount;
      // Each row fills exactly one of the two amount columns, and a negative amount can land in
      // either.
      row.SetField(random() % 2 == 0 ? cash::kIncome : cash::kExpenses, W(amount.c_str()));
      row.SetField(cash::kCategory, W(pick({"3000", "3100", "4000", "4100"})));
      if (group == 110) row.SetField(cash::kAccount, W(pick({"1000", "1010"})));
      if (vat) row.SetField(kVatCode, W(pick({"", "V8", "V0"})));
      row.SetField(kCc1, W(pick({"", "P1", "-P1", "P2"})));
      transactions->GetRows().AppendRow(row, true);
    }
    // The rows went straight into the lists, so the file is rechecked before anything reads its
    // balances or takes a snapshot of it.
    kind.RecheckAll();
    EXPECT_FALSE(kind.CheckTransactionRows()) << "the seeded rows are all valid";
    return file;
  }

  // The comparison of the old file's balances with the new file's, as the
  // command runs it; answers the codes reported.
  std::string Differences(ContBase& old, ContBase& made) {
    // The message list keeps growing through the test, so only entries added after this point
    // belong to this comparison.
    const size_t before = files.messages.Count();
    const bool same = old.CompareBalancesWith(&made, true);
    std::string codes;
    for (size_t i = before; i < files.messages.Count(); ++i) {
      if (files.messages.Id(i) == static_cast<int>(StringIds::kMsgBalanceDiffers)) {
        codes += files.messages.Item(i) + " ";
      }
    }
    // A comparison that fails without naming a code must not look like success: the callers expect
    // an empty string, and this text makes them fail.
    if (!same && codes.empty()) codes = "(not compared)";
    return codes;
  }
};

TEST_F(ConversionBalances, EveryAccountAndCategoryKeepsItsBalanceThereAndBack) {
  struct Source {
    int group;
    int kind;
  };
  const Source sources[] = {{130, 100}, {130, 110}, {110, 100}, {110, 110}};
  // Three seeds with four sources make twelve source files. Those without VAT go into four types
  // and those with VAT into two, so 36 round trips run.
  for (unsigned seed : {1u, 2u, 3u}) {
    for (const Source& from : sources) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", source " + std::to_string(from.group) + "." +
                   std::to_string(from.kind));
      QulCartella* source = MakeBooks(from.group, from.kind, seed);
      const bool vat = Cash(*source).GetBaseData().ConIva;
      // Taken after the recheck in MakeBooks, so values filled in by that recheck do not count as
      // a change made by the conversion.
      const std::string sourceBefore = Snapshot(*source);
      // A file with VAT keeps its balances only in a file that keeps VAT.
      const std::vector<int> targets = vat ? std::vector<int>{110, 130} : std::vector<int>{100, 110, 120, 130};
      for (int target : targets) {
        SCOPED_TRACE("into 100." + std::to_string(target));
        QulCartella* doubleEntry = ContDoppia::CreateFromCashBook(
            Cash(*source), ParamsFor(*source, Type(100, target)), false);
        ASSERT_NE(doubleEntry, nullptr);
        ContDoppia& made = Double(*doubleEntry);
        EXPECT_FALSE(made.CheckTransactionRows());
        EXPECT_EQ(Differences(Cash(*source), made), "");

        const std::string doubleBefore = Snapshot(*doubleEntry);
        // The way back always leads to group 110, even when the source was a cash book. The result
        // is therefore compared with the double-entry file it came from, not with the source.
        QulCartella* back = ContCassa::CreateFromDoubleEntry(
            made, ParamsFor(*doubleEntry, Type(110, vat ? 110 : 100)), false);
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(Cash(*back).CheckTransactionRows());
        EXPECT_EQ(Differences(made, KindOf(*back)), "");
        EXPECT_EQ(Snapshot(*doubleEntry), doubleBefore);
        ASSERT_TRUE(files.app.Manager().CloseDocument(back, false));
        ASSERT_TRUE(files.app.Manager().CloseDocument(doubleEntry, false));
      }
      // Checked once after all targets, so a failure here names the seed and source but not which
      // conversion changed the file.
      EXPECT_EQ(Snapshot(*source), sourceBefore);
      ASSERT_TRUE(files.app.Manager().CloseDocument(source, false));
    }
  }
}

// Double-entry files made directly, with negative amounts, one-sided rows,
// transactions between two accounts or two categories, VAT and cost
// centres, into income and expense.
TEST_F(ConversionBalances, DoubleEntryRowsOfAnySignKeepTheirBalancesInIncomeAndExpense) {
  for (unsigned seed : {11u, 12u, 13u}) {
    for (int kindNumber : {100, 110}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", kind 100." + std::to_string(kindNumber));
      QulCartella* file = Make(Type(100, kindNumber));
      ContDoppia& kind = Double(*file);
      const bool vat = kind.GetBaseData().ConIva;
      SetRows(kind.GetAccounts(),
              {MakeRow({{1011, "1000"}, {1013, "1"}, {1024, "250.00"}}),
               MakeRow({{1011, "1010"}, {1013, "1"}, {1024, "-80.00"}}),
               MakeRow({{1011, "2200"}, {1013, "2"}}),
               MakeRow({{1011, "3000"}, {1013, "4"}}),
               MakeRow({{1011, "3100"}, {1013, "4"}}),
               MakeRow({{1011, "4000"}, {1013, "3"}}),
               MakeRow({{1011, "4100"}, {1013, "3"}}),
               MakeRow({{1011, ".P1"}}),
               MakeRow({{1011, ".P2"}})});
      if (vat) {
        SetRows(kind.GetVatCodes(), {MakeRow({{1011, "V8"}, {1016, "8.00"}, {1017, "2200"}})});
        kind.GetBaseData().ContoIva = W("2200");
      }
      std::mt19937 random(seed);
      auto pick = [&](std::vector<const char*> from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
      };
      BDTabDati* transactions = kind.GetTransactions();
      transactions->GetRows().RemoveAll();
      for (int i = 0; i < 40; ++i) {
        // The empty choice produces one-sided rows; the account and category codes are mixed
        // freely on both sides.
        const char* debit = pick({"1000", "1010", "3000", "3100", "4000", "4100", ""});
        const char* credit = pick({"1000", "1010", "3000", "3100", "4000", "4100", ""});
        // Equal sides are dropped, two empty ones included, so a file can hold fewer than 40 rows.
        // A dropped turn has used only the two draws above.
        if (std::string(debit) == credit) continue;
        const int cents = std::uniform_int_distribution<int>(1, 99999)(random);
        std::string amount = std::to_string(cents / 100) + "." +
                             std::to_string(cents % 100 / 10) + std::to_string(cents % 10);
        if (random() % 4 == 0) amount = "-" + amount;
        Riga row = MakeRow({{kDate, "20240115"},
                            {dbl::trans::kAccountDebit, debit},
                            {dbl::trans::kAccountCredit, credit},
                            {dbl::trans::kAmount, amount.c_str()},
                            {kCc1, pick({"", "P1", "-P1", "P2"})}});
        // VAT on rows with a positive amount: the double entry's VAT split
        // posts a negative amount with VAT as if it were positive, which no
        // income-and-expense row can follow.
        if (vat && amount[0] != '-' && random() % 2 == 0) row.SetField(kVatCode, W("V8"));
        transactions->GetRows().AppendRow(row, true);
      }
      kind.RecheckAll();
      // The snapshot follows the recheck, and it is compared again only after both the conversion
      // and the balance comparison, so it covers changes by either.
      const std::string before = Snapshot(*file);
      QulCartella* made = ContCassa::CreateFromDoubleEntry(
          kind, ParamsFor(*file, Type(110, vat ? 110 : 100)), false);
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(Differences(kind, KindOf(*made)), "");
      EXPECT_EQ(Snapshot(*file), before);
      ASSERT_TRUE(files.app.Manager().CloseDocument(made, false));
      ASSERT_TRUE(files.app.Manager().CloseDocument(file, false));
    }
  }
}

}  // namespace
