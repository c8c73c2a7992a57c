// The common accounting kind: kind predicates, binding the tables after
// loading, account lookups, the command table with its enabling rules,
// amount texts and the parameters of a new file made from this one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "foundation/Decimal.h"
#include "shell/CommandIds.h"
#include "test_accounting_support.h"

using namespace acctest;

namespace {

// Each test works on one document held by the fixture: Make creates and binds it, AddAccount fills
// its account tables and Enabled asks its command table.
class ContBaseTest : public ::testing::Test {
 protected:
  // A new file of the type, its tables created and bound.
  ContBase& Make(const TipoCartella& type, bool budget = false) {
    DatiNuovaCartella params(type);
    params.language = 0;
    params.decimals = 2;
    params.spare = budget;
    // Replacing the file destroys the document of an earlier call, so tests that loop over cases
    // take a new reference from Make on each pass.
    file = CreateDocumentForType(params);
    // Make returns a reference, and the ASSERT macros need a function returning void, so a failure
    // here is recorded without ending the test.
    EXPECT_NE(file, nullptr);
    EXPECT_TRUE(file->InitNewFile());
    EXPECT_TRUE(Kind(*file).BindTables());
    return Kind(*file);
  }

  void AddAccount(BDTabDati* table, const char* code, const char* description) {
    Riga row;
    row.SetField(acc::account::kAccount, W(code));
    row.SetField(acc::account::kDescription, W(description));
    // The row goes straight into the row list, so the table is marked as modified separately. Rows
    // keep the order of the calls, which the lookup test relies on when it expects row 0 or 1.
    table->GetRows().AppendRow(row, true);
    table->SetModified(true);
  }

  // Whether the kind's command table enables the command.
  bool Enabled(ContBase& kind, unsigned id) {
    OWL::TCommandEnabler enabler(id);
    // True from this helper does not prove that the command is in the table, since a command
    // without an enabling rule gives the same answer; HasCommandHandler is the check for that.
    if (!kind.HandleCommandEnable(enabler)) return true;  // no enabler: always enabled
    return enabler.IsEnabled();
  }

  // Members are destroyed in reverse order, so the file goes first, while the kinds and the
  // message capture are still in place.
  ScopedAccountingKind kinds;
  savetest::ScopedMessages messages;
  std::unique_ptr<QulCartella> file;
};

}  // namespace

TEST_F(ContBaseTest, KindPredicatesFollowTheKindFlags) {
  struct Case {
    TipoCartella type;
    bool doubleEntry, contCassa, incomeExpense, cashBook;
  };
  // Groups 110 and 130 both count as ContCassa and differ in which of the last two predicates
  // holds.
  const Case cases[] = {
      {TipoCartella(100, 100, 100), true, false, false, false},
      {TipoCartella(110, 100, 100), false, true, true, false},
      {TipoCartella(130, 100, 100), false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.group);
    ContBase& kind = Make(c.type);
    EXPECT_EQ(kind.IsDoubleEntry(), c.doubleEntry);
    EXPECT_EQ(kind.IsContCassa(), c.contCassa);
    EXPECT_EQ(kind.IsIncomeExpense(), c.incomeExpense);
    EXPECT_EQ(kind.IsCashBook(), c.cashBook);
    // The first table shown is Transactions.
    EXPECT_EQ(file->GetFirstTableId(), 103);
  }
}

TEST_F(ContBaseTest, BindingRequiresTheTablesOfTheKind) {
  struct Case {
    const char* name;
    TipoCartella type;
    bool budget;
    int removed;  // table taken out before binding again; 0 none
    bool accepted;
  };
  const Case cases[] = {
      {"cash book complete", TipoCartella(130, 100, 100), false, 0, true},
      {"cash book without Categories", TipoCartella(130, 100, 100), false, 101, false},
      {"income-expense without Budget, no budget flag", TipoCartella(110, 100, 100), false, 106, true},
      {"income-expense without Budget, budget flag", TipoCartella(110, 100, 100), true, 106, false},
      {"without Accounts", TipoCartella(110, 100, 100), false, 100, false},
      {"without Transactions", TipoCartella(110, 100, 100), false, 103, false},
      {"without AccountCard", TipoCartella(110, 100, 100), false, 120, false},
      {"VAT without VatReport", TipoCartella(130, 110, 100), false, 111, false},
      {"VAT without VatCodes", TipoCartella(130, 110, 100), false, 110, false},
      {"double entry without Totals", TipoCartella(100, 100, 100), false, 150, false},
      {"double entry, currencies, no ExchangeRates", TipoCartella(100, 120, 100), false, 105, false},
      {"double entry, currencies, complete", TipoCartella(100, 120, 100), false, 0, true},
      {"double entry needs no Categories", TipoCartella(100, 100, 100), false, 101, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContBase& kind = Make(c.type, c.budget);
    // Make already expects one successful binding, so a refusal below comes from the table removed
    // in between. Budget is required by the creation flag: for group 110, removing 106 is accepted
    // without the flag and refused with it.
    if (c.removed != 0) file->RemoveUnitsWithId(c.removed);
    EXPECT_EQ(kind.BindTables(), c.accepted);
  }
}

TEST_F(ContBaseTest, BindingFindsTheTablesAndIndexesTheGroupColumn) {
  ContBase& kind = Make(TipoCartella(130, 110, 100), true);
  EXPECT_EQ(kind.GetAccounts(), file->GetTable(100));
  EXPECT_EQ(kind.GetCategories(), file->GetTable(101));
  EXPECT_EQ(kind.GetTransactions(), file->GetTable(103));
  EXPECT_EQ(kind.GetBudget(), file->GetTable(106));
  EXPECT_EQ(kind.GetVatCodes(), file->GetTable(110));
  EXPECT_EQ(kind.GetVatReport(), file->GetTable(111));
  EXPECT_EQ(kind.GetAccountCard(), file->GetTable(120));
  EXPECT_EQ(kind.GetTotals(), nullptr);
  EXPECT_EQ(kind.GetExchangeRates(), nullptr);
  EXPECT_EQ(kind.GetAccounts()->GetKeyColumn2(), 1010);
  EXPECT_EQ(kind.GetCategories()->GetKeyColumn2(), 1010);
}

TEST_F(ContBaseTest, AccountLookupsPreferCategories) {
  ContBase& kind = Make(TipoCartella(130, 100, 100));
  AddAccount(kind.GetAccounts(), "1000", "Cash");
  AddAccount(kind.GetAccounts(), "3000", "Sales (account)");
  AddAccount(kind.GetCategories(), "4000", "Rent");
  AddAccount(kind.GetCategories(), "3000", "Sales (category)");

  // -5 is neither a table id nor the -1 of a missing row, so the checks below show that the lookup
  // wrote both outputs itself.
  int table = -5;
  int row = -5;
  // 3000 stands at row 1 in both tables, so only the table id shows that the category won.
  EXPECT_TRUE(kind.FindAccount(W("3000"), table, row));
  EXPECT_EQ(table, 101);
  EXPECT_EQ(row, 1);
  EXPECT_TRUE(kind.FindAccount(W("1000"), table, row));
  EXPECT_EQ(table, 100);
  EXPECT_EQ(row, 0);
  EXPECT_FALSE(kind.FindAccount(W("9999"), table, row));
  EXPECT_EQ(row, -1);
  // The lookups in a single table ignore the preference: 3000 is found in Accounts although
  // Categories has it too, and 1000 is not sought outside Categories.
  EXPECT_TRUE(kind.FindAccountInAccounts(W("3000"), row));
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(kind.FindAccountInCategories(W("1000"), row));
  EXPECT_EQ(row, -1);
  EXPECT_FALSE(kind.FindAccountRow(nullptr, W("1000"), row));
  EXPECT_EQ(row, -1);

  // Old text in the output shows what a failed read leaves behind: it must come back empty, not
  // unchanged.
  CStringW text(u"stale");
  EXPECT_TRUE(kind.GetAccountCell(101, 0, acc::account::kDescription, text));
  EXPECT_EQ(Utf8(text), "Rent");
  text = W("stale");
  // Categories holds rows 0 and 1 here, so row 7 lies past the end.
  EXPECT_FALSE(kind.GetAccountCell(101, 7, acc::account::kDescription, text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_FALSE(kind.GetAccountCell(103, 0, acc::account::kDescription, text));
  EXPECT_EQ(kind.GetAccountTable(100), kind.GetAccounts());
  EXPECT_EQ(kind.GetAccountTable(103), nullptr);
}

TEST_F(ContBaseTest, FindAccountWithoutTablesAnswersNone) {
  DatiNuovaCartella params(TipoCartella(130, 100, 100));
  // Neither InitNewFile nor BindTables runs, so no table is bound; the lookup must still overwrite
  // both outputs.
  file = CreateDocumentForType(params);
  int table = -5;
  int row = -5;
  EXPECT_FALSE(Kind(*file).FindAccount(W("1000"), table, row));
  EXPECT_EQ(table, 0);
  EXPECT_EQ(row, -1);
}

TEST_F(ContBaseTest, CommandsAndTheirEnablingRules) {
  ContBase& kind = Make(TipoCartella(130, 100, 100));
  // With a lock date and VAT both set, the rules tested further down are met, so a greyed command
  // here is greyed for want of a host.
  kind.GetBaseData().BloccoRegistrazioni_ActualDate = W("20240630");
  kind.GetBaseData().ConIva = true;
  // Commands that the modules above carry out are greyed while none of them
  // is installed: they would do nothing at all.
  const unsigned hostCommands[] = {5000u, 5001u, 5004u, 5013u, 5017u, 5019u, 5020u};
  for (unsigned id : hostCommands) EXPECT_FALSE(Enabled(kind, id)) << id;
  acctest::RecordingCommandHost installed;
  for (unsigned id : hostCommands) EXPECT_TRUE(Enabled(kind, id)) << id;
  // A host can lack a single command, which greys that one alone. The set is emptied again because
  // 5013 is expected to be enabled below.
  installed.missing.insert(5013u);
  EXPECT_FALSE(Enabled(kind, 5013u));
  installed.missing.clear();
  kind.GetBaseData().BloccoRegistrazioni_ActualDate = W("");
  kind.GetBaseData().ConIva = false;
  // Unlock only with a lock date; the VAT report only with VAT.
  EXPECT_FALSE(Enabled(kind, CommandIds::kUnlockTransactions));
  kind.GetBaseData().BloccoRegistrazioni_ActualDate = W("20240630");
  EXPECT_TRUE(Enabled(kind, CommandIds::kUnlockTransactions));
  EXPECT_FALSE(Enabled(kind, CommandIds::kVatReport));
  kind.GetBaseData().ConIva = true;
  EXPECT_TRUE(Enabled(kind, CommandIds::kVatReport));
  for (unsigned id : {2260u, 2261u, 5000u, 5002u, 5003u, 5010u, 5013u, 5017u, 5019u, 5020u}) {
    EXPECT_TRUE(Enabled(kind, id)) << id;
  }

  // F9 and Shift+F9 call the kind's recalculation and recheck.
  for (unsigned id : {2260u, 2261u, 2261u}) EXPECT_TRUE(kind.HandleCommand(id));
  EXPECT_EQ(Counters().recalculate, 1);
  EXPECT_EQ(Counters().recheck, 2);

  // The commands that need a dialog reach the installed command host; the
  // sorting, the expiry dates, the recurring transactions and the link
  // commands are the kind's own.
  struct Host : IAccountingCommandHost {
    std::vector<unsigned> ran;
    void RunCommand(ContBase&, unsigned id) override { ran.push_back(id); }
  } host;
  // The previous host is kept to be put back below, because this one is a local object and must
  // not stay installed after the test.
  IAccountingCommandHost* previous = SetAccountingCommandHost(&host);
  for (unsigned id : {5000u, 5001u, 5002u, 5003u, 5004u, 5010u, 5013u, 5017u, 5019u, 5020u, 5021u,
                      5022u, 5023u}) {
    EXPECT_TRUE(kind.HandleCommand(id)) << id;
  }
  // All thirteen commands report that they were handled, but only these seven reach the host, in
  // the order called. The other six must not appear, as the kind carries them out itself.
  EXPECT_EQ(host.ran, (std::vector<unsigned>{5000, 5001, 5004, 5013, 5017, 5019, 5020}));
  // Without an active grid view the link commands are disabled.
  EXPECT_FALSE(Enabled(kind, CommandIds::kAddLink));
  EXPECT_FALSE(Enabled(kind, CommandIds::kOpenLink));
  SetAccountingCommandHost(previous);

  // Commands outside the table are not the kind's (5005 to 5009 have none).
  EXPECT_FALSE(kind.HasCommandHandler(5005));
  // The base's own commands are still found after the kind's.
  EXPECT_TRUE(kind.HasCommandHandler(CommandIds::kConvertToNewFile));
}

TEST_F(ContBaseTest, AmountTextsUseTheFileOrTheCurrencyFormat) {
  ContBase& kind = Make(TipoCartella(130, 100, 100));
  file->GetProperties().DecimaliImporto = 2;
  file->GetProperties().ArrotondaSu05 = RoundBanking;
  kind.GetBaseData().FormatoImportiDivisa.Set(3, RoundCommercial);
  // 2.125 lies exactly between two results: banking rounding goes to the even digit, 2.12, where
  // commercial rounding would give 2.13.
  EXPECT_EQ(Utf8(kind.FormatAmount(Decimal::FromText("2.125"))), "2.12");
  // The currency format keeps 3 decimals, giving 2.126; the file's 2 decimals would give 2.13.
  EXPECT_EQ(Utf8(kind.FormatCurrencyAmount(Decimal::FromText("2.1255"))), "2.126");
}

TEST_F(ContBaseTest, NewFileParametersKeepTheCreationFlags) {
  ContBase& kind = Make(TipoCartella(110, 100, 100), true);
  DatiBaseConta& data = kind.GetBaseData();
  data.ConIndirizziInTabConti = true;
  data.ConCentriDiCosto = true;
  data.ConDivisa2 = false;
  // The file was created with 2 decimals, so the 3 expected below shows that the value is read
  // from the base data at the time of the call.
  data.FormatoImportiDivisa.decimals = 3;
  DatiNuovaCartella params;
  kind.FillNewFileParams(params);
  EXPECT_TRUE(params.withAddresses);
  EXPECT_TRUE(params.withCostCenters);
  EXPECT_FALSE(params.withCurrency2);
  // The budget choice given to Make comes back in the same field, spare.
  EXPECT_TRUE(params.spare);
  EXPECT_EQ(params.decimals, 3);
}

TEST_F(ContBaseTest, AmountShortcuts) {
  ContBase& kind = Make(TipoCartella(130, 100, 100));
  const std::pair<char16_t, const char*> cases[] = {{u'b', "000000"}, {u'c', "00"}, {u'm', "000"}};
  for (const auto& [typed, zeros] : cases) {
    CStringW out;
    EXPECT_TRUE(kind.GetAmountShortcutZeros(typed, out));
    EXPECT_EQ(Utf8(out), zeros);
  }
  CStringW out;
  // A letter without a shortcut is refused; the output is not checked in that case.
  EXPECT_FALSE(kind.GetAmountShortcutZeros(u'x', out));
}
