// The double-entry kind object: its menus, its command table and the
// commands it leaves to the accounting base, and the clean-up after another
// file was merged into a file that lacks VAT or currencies.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "accounting/AccountingIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "shell/CommandIds.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

// Records the commands that reach the accounting command host.
class RecordingHost : public IAccountingCommandHost {
 public:
  RecordingHost() : m_previous(SetAccountingCommandHost(this)) {}
  ~RecordingHost() override { SetAccountingCommandHost(m_previous); }
  void RunCommand(ContBase& kind, unsigned commandId) override {
    commands.emplace_back(&kind, commandId);
  }
  // It carries out every command.
  bool CanRunCommand(unsigned) override { return true; }
  std::vector<std::pair<ContBase*, unsigned>> commands;

 private:
  IAccountingCommandHost* m_previous;
};

// The keys of a row's values, ascending.
std::vector<int> Keys(const Riga& row) {
  std::vector<int> keys;
  for (int entry = row.values.NextEntry(ContCampo::kNoEntry); entry != ContCampo::kNoEntry;
       entry = row.values.NextEntry(entry)) {
    keys.push_back(row.values.GetEntryKey(entry));
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

class ContDoppiaTest : public ::testing::Test, public DoubleEntryFixture {};

}  // namespace

// Two menus but three titles: the third title has no menu.
TEST_F(ContDoppiaTest, MenusAndTheirTitles) {
  QulCartella* file = Make(TipoCartella(100, 100, 100));
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);
  const int menus[] = {kind.GetMenuId(-1), kind.GetMenuId(0), kind.GetMenuId(1), kind.GetMenuId(2),
                       kind.GetMenuId(9)};
  EXPECT_EQ(std::vector<int>(std::begin(menus), std::end(menus)),
            (std::vector<int>{0, 9010, 9017, 0, 0}));
  const int titles[] = {kind.GetMenuTitleId(-1), kind.GetMenuTitleId(0), kind.GetMenuTitleId(1),
                        kind.GetMenuTitleId(2), kind.GetMenuTitleId(3)};
  EXPECT_EQ(std::vector<int>(std::begin(titles), std::end(titles)),
            (std::vector<int>{0, 9001, 9002, 9003, 0}));
  EXPECT_EQ(Utf8(GetResString(9001)), "Account&1");
}

TEST_F(ContDoppiaTest, KindCommandsReachTheCommandHost) {
  RecordingHost host;
  QulCartella* file = Make(TipoCartella(100, 130, 100));
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);
  const unsigned commands[] = {5012, 9032, 9033, 9030, 5015, 5016};
  for (unsigned id : commands) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(kind.HandleCommand(id));
  }
  ASSERT_EQ(host.commands.size(), std::size(commands));
  for (size_t i = 0; i < host.commands.size(); ++i) {
    EXPECT_EQ(host.commands[i].first, &kind);
    EXPECT_EQ(host.commands[i].second, commands[i]);
  }
  // The search for a difference runs in the kind itself.
  EXPECT_TRUE(kind.HandleCommand(CommandIds::kSearchDifference));
  EXPECT_EQ(host.commands.size(), std::size(commands));
  // The accounting base still answers its own commands behind the kind's.
  EXPECT_TRUE(kind.HandleCommand(CommandIds::kLockTransactions));
  EXPECT_EQ(host.commands.back().second, CommandIds::kLockTransactions);
  EXPECT_FALSE(kind.HandleCommand(5011));  // the cash book's statement
}

// The accounting reports and the opening balances are enabled whenever the
// module that carries them out is installed, and greyed otherwise (they
// would do nothing).
TEST_F(ContDoppiaTest, AccountingReportAndOpeningBalancesAreEnabledWhenInstalled) {
  QulCartella* file = Make(TipoCartella(100, 100, 100));
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);
  for (unsigned id : {5012u, 5016u}) {
    OWL::TCommandEnabler enabler(id);
    EXPECT_TRUE(kind.HandleCommandEnable(enabler)) << id;
    EXPECT_FALSE(enabler.IsEnabled());
  }
  RecordingHost host;
  for (unsigned id : {5012u, 5016u}) {
    OWL::TCommandEnabler enabler(id);
    EXPECT_TRUE(kind.HandleCommandEnable(enabler)) << id;
    EXPECT_TRUE(enabler.GetHandled());
    EXPECT_TRUE(enabler.IsEnabled());
  }
  // The VAT report stays with the base's rule: disabled without VAT.
  OWL::TCommandEnabler vat(CommandIds::kVatReport);
  EXPECT_TRUE(kind.HandleCommandEnable(vat));
  EXPECT_FALSE(vat.IsEnabled());
}

// After a merge a file keeps only the data of its own kind.
TEST_F(ContDoppiaTest, MergedFileLosesTheVatAndCurrencyDataItLacks) {
  QulCartella* file = Make(TipoCartella(100, 100, 100));
  ASSERT_NE(file, nullptr);
  ContDoppia& kind = Kind(*file);
  kind.GetBaseData().ContoUtiliDiCambio = W("6900");
  kind.GetBaseData().ContoPerditeDiCambio = W("6950");
  kind.GetBaseData().ContoIva = W("2200");

  Riga account;
  account.SetField(dbl::account::kAccount, W("1000"));
  for (int field : {1050, 1051, 1052, 1053, 1054, 1058, 1042, 1017}) account.SetField(field, W("X"));
  account.SetField(dbl::account::kOpening, W("5.00"));
  kind.GetAccounts()->GetRows().AppendRow(account, true);
  Riga transaction;
  for (int field : {1370, 1371, 1372, 1401, 1403, 1208, 1210, 1212, 1111, 1117, 1121}) {
    transaction.SetField(field, W("1"));
  }
  transaction.SetField(dbl::trans::kAmount, W("10.00"));
  transaction.SetField(dbl::trans::kExchangeMultiplier, W("1"));
  kind.GetTransactions()->GetRows().AppendRow(transaction, true);

  EXPECT_TRUE(kind.OnFileMerged(nullptr));
  EXPECT_EQ(Keys(*kind.GetAccounts()->GetRows().GetAt(1)), (std::vector<int>{1011, 1024}));
  // The multiplier is not among the currency fields a merge removes.
  EXPECT_EQ(Keys(*kind.GetTransactions()->GetRows().GetAt(1)), (std::vector<int>{1352, 1373}));
  EXPECT_TRUE(kind.GetBaseData().ContoUtiliDiCambio.IsEmpty());
  EXPECT_TRUE(kind.GetBaseData().ContoPerditeDiCambio.IsEmpty());
  EXPECT_TRUE(kind.GetBaseData().ContoIva.IsEmpty());

  // A file with VAT and currencies keeps them.
  QulCartella* full = Make(TipoCartella(100, 130, 100));
  ASSERT_NE(full, nullptr);
  ContDoppia& fullKind = Kind(*full);
  fullKind.GetBaseData().ContoUtiliDiCambio = W("6900");
  fullKind.GetTransactions()->GetRows().AppendRow(transaction, true);
  EXPECT_TRUE(fullKind.OnFileMerged(nullptr));
  EXPECT_EQ(Keys(*fullKind.GetTransactions()->GetRows().GetAt(1)),
            (std::vector<int>{1111, 1117, 1121, 1208, 1210, 1212, 1352, 1370, 1371, 1372, 1373,
                              1401, 1403}));
  EXPECT_EQ(Utf8(fullKind.GetBaseData().ContoUtiliDiCambio), "6900");
}
