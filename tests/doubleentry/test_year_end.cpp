// The year end of a double-entry file: the carry-forward record and what
// its dialog decides, the imbalance check, Create New Year, Update opening
// balances and the transactions for the exchange-rate variation.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/cashbook/ContCassa.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DlgCD_RiportaSaldi_Parametri.h"
#include "doubleentry/DoubleEntryIds.h"
#include "doubleentry/TipoContiDoppia.h"
#include "document/StoriaUndo.h"
#include "foundation/ContCampo.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/LocaleInfo.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/MsgMgr.h"
#include "test_book_generator.h"
#include "test_doubleentry_support.h"
#include "test_year_end_support.h"

using namespace dbltest;
using yeartest::YearEndUser;
using Record = DlgCD_RiportaSaldi_Parametri;

namespace {

namespace account = dbl::account;

// The money check's findings among the messages, in their order.
std::vector<std::string> MoneyCheckTexts(const savetest::ScopedMessages& messages) {
  std::vector<std::string> found;
  for (size_t n = 0; n < messages.Count(); ++n) {
    if (messages.Text(n).rfind("Money check", 0) == 0) found.push_back(messages.Text(n));
  }
  return found;
}

// A transaction in EUR at the rate 1.05: its amount in currency and the
// base amount it gives.
Riga EuroTransaction(const std::string& date, const std::string& debit, const std::string& credit,
                     const std::string& amount, const std::string& amountCurrency) {
  Riga row = Transaction(date, debit, credit, amount);
  row.SetField(dbl::trans::kExchangeCurrency, W("EUR"));
  row.SetField(dbl::trans::kAmountCurrency, W(amountCurrency));
  row.SetField(dbl::trans::kExchangeRate, W("1.05"));
  return row;
}

// --- The record ---

// Every field lands under its key: the pairs at their absolute keys, the
// rest after the base, flags as "0" or "1"; read back the same.
TEST(CarryForwardRecord, StoresEachFieldUnderItsKey) {
  Record record;
  record.lastPage = 2;
  record.account[0] = W("2900");
  record.amount[0] = W("-1234.50");
  record.account[2] = W("2910");
  record.amount[2] = W("10.00");
  record.total = W("-1234.50");
  record.carryBalanceSheet = false;
  record.carryProfitLoss = true;
  record.carryCostCenters2 = false;
  ContCampo stored;
  record.SaveToRecord(stored, 0);
  const struct {
    int key;
    const char* value;
  } expected[] = {{1, "2"},        {1001, "-1234.50"}, {1002, "0"},  {1003, "1"},
                  {1004, "1"},     {1005, "1"},        {1006, "0"},  {1007, "1"},
                  {1100, "2900"},  {1101, "-1234.50"}, {1110, ""},   {1111, ""},
                  {1120, "2910"},  {1121, "10.00"}};
  for (const auto& field : expected) {
    EXPECT_EQ(Utf8(stored.GetField(field.key)), field.value) << field.key;
  }
  // Another base moves everything but the pairs.
  ContCampo moved;
  record.SaveToRecord(moved, 5000);
  EXPECT_EQ(Utf8(moved.GetField(6001)), "-1234.50");
  EXPECT_EQ(Utf8(moved.GetField(6003)), "1");
  EXPECT_EQ(Utf8(moved.GetField(1100)), "2900");

  Record read;
  read.LoadFromRecord(stored, 0);
  EXPECT_FALSE(read.IsChangedFrom(record));
  EXPECT_EQ(read.lastPage, 2);
  EXPECT_EQ(Utf8(read.amount[2]), "10.00");
  EXPECT_EQ(Utf8(read.total), "-1234.50");
  EXPECT_FALSE(read.carryBalanceSheet);
  EXPECT_TRUE(read.carryOffBalance);
}

// Create New Year ticks the three cost centres alike: a book that never
// chose carries the balances of CC1, CC2 and CC3 accounts.
TEST(CarryForwardRecord, EveryCostCentreIsCarriedUntilUnticked) {
  const Record fresh;
  EXPECT_TRUE(fresh.carryCostCenters1);
  EXPECT_TRUE(fresh.carryCostCenters2);
  EXPECT_TRUE(fresh.carryCostCenters3);
  EXPECT_TRUE(fresh.carryBalanceSheet);
  EXPECT_FALSE(fresh.carryProfitLoss);
}

// What counts as a change of the choices: the flags and the accounts, not
// the amounts and the total.
TEST(CarryForwardRecord, ChangedOnlyByFlagsAndAccounts) {
  const struct {
    const char* name;
    void (*change)(Record&);
    bool changed;
  } cases[] = {
      {"nothing", [](Record&) {}, false},
      {"amount", [](Record& r) { r.amount[1] = W("5.00"); }, false},
      {"total", [](Record& r) { r.total = W("5.00"); }, false},
      {"account", [](Record& r) { r.account[2] = W("2900"); }, true},
      {"allocate", [](Record& r) { r.allocate = false; }, true},
      {"balance sheet", [](Record& r) { r.carryBalanceSheet = false; }, true},
      {"profit and loss", [](Record& r) { r.carryProfitLoss = true; }, true},
      {"off balance", [](Record& r) { r.carryOffBalance = false; }, true},
      {"cost centres 1", [](Record& r) { r.carryCostCenters1 = false; }, true},
      {"cost centres 2", [](Record& r) { r.carryCostCenters2 = false; }, true},
      {"cost centres 3", [](Record& r) { r.carryCostCenters3 = false; }, true},
  };
  for (const auto& c : cases) {
    Record changed;
    c.change(changed);
    EXPECT_EQ(changed.IsChangedFrom(Record()), c.changed) << c.name;
  }
}

// The decisions of the dialog: the proposed first amount, the allocation
// flag and the typed amounts in their stored form.
TEST(CarryForwardRecord, DialogDecisions) {
  const struct {
    const char* first;
    const char* lastTotal;
    const char* total;
    const char* shown;
  } proposals[] = {
      {"", "", "-500.00", "-500.00"},             // nothing yet: the total
      {"-300.00", "-300.00", "-500.00", "-500.00"},  // last year's total: the new one
      {"-120.00", "-300.00", "-500.00", "-120.00"},  // typed by the user: kept
      {"", "", "", ""},                              // no total: nothing proposed
  };
  for (const auto& p : proposals) {
    Record record;
    record.amount[0] = W(p.first);
    record.total = W(p.lastTotal);
    record.ProposeFirstAmount(W(p.total));
    EXPECT_EQ(Utf8(record.amount[0]), p.shown) << p.first << " " << p.lastTotal;
  }

  const struct {
    bool balanceSheet;
    bool profitLoss;
    bool allocate;
  } flags[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
  for (const auto& f : flags) {
    Record record;
    record.carryBalanceSheet = f.balanceSheet;
    record.carryProfitLoss = f.profitLoss;
    EXPECT_EQ(record.ComputeAllocate(), f.allocate) << f.balanceSheet << f.profitLoss;
  }

  DecimalFormat twoDecimals;
  twoDecimals.Set(2, RoundCommercial);
  const struct {
    const char* typed;
    const char* stored;
  } amounts[] = {{"1234.5", "1234.50"}, {"-0.005", "-0.01"}, {"0", ""}, {"0.00", ""},
                 {"", ""},              {" 12 ", "12.00"}};
  for (const auto& a : amounts) {
    const std::optional<CStringW> stored = Record::AmountFromInput(W(a.typed), twoDecimals);
    ASSERT_TRUE(stored.has_value()) << a.typed;
    EXPECT_EQ(Utf8(*stored), a.stored) << a.typed;
  }
  // Text that is no number as written is refused, not taken as no amount.
  EXPECT_FALSE(Record::AmountFromInput(W("abc"), twoDecimals).has_value());
  // With comma decimals and point thousands, as typed in such a locale.
  LocaleInfo::Values comma;
  comma.decimal = u',';
  comma.thousands = u'.';
  const ScopedLocaleInfo locale(comma);
  EXPECT_EQ(Utf8(Record::AmountFromInput(W("1.234,5"), twoDecimals).value_or(W("refused"))), "1234.50");
  // A point that groups no three digits is no thousands mark: refused.
  for (const char* typed : {"12.5", "0.5", "1.25,50"}) {
    EXPECT_FALSE(Record::AmountFromInput(W(typed), twoDecimals).has_value()) << typed;
  }
}

// --- Books for the commands ---

class YearEndTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  // The chart of the generated books with an equity account 2900 for the
  // result, exchange accounts 6900 (profit, BClass 4) and 6910 (loss,
  // BClass 3), off-balance accounts 7000 and 7010, cost centres .K (CC1),
  // ,M (CC2) and ;S (CC3), and a few balanced transactions.
  ContDoppia& MakeBooks(const TipoCartella& type = TipoCartella(100, 100, 100)) {
    file = Make(type);
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    BuildChart(kind);
    RigaList& rows = kind.GetAccounts()->GetRows();
    const char* extra[][3] = {{"2900", "2", "20"}, {"6900", "4", "3"}, {"6910", "3", "4"},
                              {"7000", "7", ""},   {"7010", "8", ""},  {".K", "", ""},
                              {",M", "", ""},      {";S", "", ""}};
    for (const auto& a : extra) {
      Riga row = MakeRow({{account::kAccount, a[0]}, {account::kBClass, a[1]}, {account::kGr, a[2]},
                          {account::kDescription, "Account"}});
      if (kind.GetBaseData().ConMultiDivisa && a[0][0] != '.' && a[0][0] != ',' && a[0][0] != ';') {
        row.SetField(account::kCurrency, W("CHF"));
      }
      rows.AppendRow(row, true);
    }
    kind.GetBaseData().ContoUtiliDiCambio = W("6900");
    kind.GetBaseData().ContoPerditeDiCambio = W("6910");
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    kind.RebuildKeyIndexes(true);
    for (const Riga& row : {Transaction("20250105", "1000", "2000", "1000.00"),
                            Transaction("20250106", "1000", "3000", "700.00"),
                            Transaction("20250107", "4000", "1000", "200.00"),
                            Transaction("20250108", "7000", "7010", "50.00")}) {
      AddTransaction(row);
    }
    Riga centre = Transaction("20250109", "4000", "1000", "30.00");
    centre.SetField(dbl::trans::kCc1, W("K"));
    centre.SetField(dbl::trans::kCc2, W("M"));
    centre.SetField(dbl::trans::kCc3, W("S"));
    AddTransaction(centre);
    kind.RecheckAll();
    messages.Clear();
    return kind;
  }

  void AddTransaction(const Riga& row) {
    BDTabDati* table = Kind(*file).GetTransactions();
    RigaList rows;
    rows.AppendRow(row, true);
    EXPECT_TRUE(file->InsertRows(table, 0, false, rows, table->GetRowCount()));
  }

  static std::string Cell(QulCartella& in, const char* code, int column) {
    ContDoppia& kind = Kind(in);
    kind.GetAccounts()->RebuildKeyIndexes(true);
    int row = -1;
    if (!kind.FindAccountInAccounts(W(code), row)) return "?";
    return Utf8(kind.GetAccounts()->GetRows().GetAt(row)->GetField(column));
  }

  // The Totals row of the group; null without one.
  static Riga* TotalsRow(ContDoppia& kind, const char* group) {
    BDTabDati* totals = kind.GetTotals();
    for (int32_t i = 0; i < totals->GetRowCount(); ++i) {
      if (Utf8(totals->GetRows().GetAt(i)->GetField(dbl::totals::kGroup)) == group) {
        return totals->GetRows().GetAt(i);
      }
    }
    return nullptr;
  }

  YearEndUser user;
  QulCartella* file = nullptr;
};

// The imbalance check as the file information uses it.
TEST_F(YearEndTest, ImbalancesAsATable) {
  const struct {
    const char* name;
    void (*change)(ContDoppia&);
    bool imbalanced;
  } cases[] = {
      {"balanced", [](ContDoppia&) {}, false},
      {"no 00 row",
       [](ContDoppia& kind) {
         RigaList& rows = kind.GetTotals()->GetRows();
         rows.RemoveRowsIf([](const Riga& row, int32_t) {
           return Utf8(row.GetField(dbl::totals::kGroup)) == "00";
         });
         kind.GetTotals()->SetModified(true, true);
       },
       true},
      {"balance on 00",
       [](ContDoppia& kind) { TotalsRow(kind, "00")->SetField(dbl::totals::kBalance, W("0.01")); },
       true},
      {"opening on 00",
       [](ContDoppia& kind) { TotalsRow(kind, "00")->SetField(dbl::totals::kOpening, W("-3.00")); },
       true},
      {"debit/credit difference",
       [](ContDoppia& kind) { kind.GetBaseData().DifferenzaDareAvere = W("1.00"); }, true},
      {"opening difference",
       [](ContDoppia& kind) { kind.GetBaseData().DifferenzaSaldiIniziali = W("1.00"); }, true},
  };
  for (const auto& c : cases) {
    ContDoppia& kind = MakeBooks();
    c.change(kind);
    EXPECT_EQ(kind.HasAccountingImbalances(), c.imbalanced) << c.name;
  }
}

// --- Create New Year ---

// Default choices on a balanced book saved under a name: the whole result
// goes to the equity account; balance sheet, off-balance and cost-centre
// accounts (CC1, CC2, CC3) open with their closing balance, revenue and
// expenses do not;
// every account's Prior is its closing balance; the new file has one empty
// transaction row, points at the old file and keeps the choices.
TEST_F(YearEndTest, CreateNewYearCarriesTheChosenClasses) {
  ContDoppia& kind = MakeBooks();
  const std::string path = dir / "books2025.ac2";
  ASSERT_TRUE(file->SaveAs(W(path), false, false));
  kind.GetBaseData().DataInizio = W("20250101");
  kind.GetBaseData().DataFine = W("20251231");
  // Result: revenue 700, expenses 230: a profit of 470, "01" shows 470.
  ASSERT_EQ(Utf8(TotalsRow(kind, "01")->GetField(dbl::totals::kBalance)), "470.00");
  user.carryForward.edit = [](Record& record) { record.account[0] = W("2900"); };
  QulCartella* made = kind.CmdCreateNewYear();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(user.dialogs.asked.empty());
  EXPECT_EQ(user.carryForward.total, "-470.00");

  ContDoppia& next = Kind(*made);
  ASSERT_EQ(next.GetTransactions()->GetRowCount(), 1);
  EXPECT_TRUE(next.GetTransactions()->GetRows().GetAt(0)->values.IsEmpty());
  const struct {
    const char* code;
    const char* opening;
    const char* prior;
  } expected[] = {
      {"1000", "1470.00", "1470.00"}, {"2000", "-1000.00", "-1000.00"}, {"2900", "-470.00", ""},
      {"3000", "", "-700.00"},        {"4000", "", "230.00"},           {"7000", "50.00", "50.00"},
      {"7010", "-50.00", "-50.00"},   {".K", "30.00", "30.00"},         {",M", "30.00", "30.00"},
      {";S", "30.00", "30.00"},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(Cell(*made, e.code, account::kOpening), e.opening) << e.code;
    EXPECT_EQ(Cell(*made, e.code, account::kPrior), e.prior) << e.code;
    EXPECT_EQ(Cell(*made, e.code, account::kDebit), "") << e.code;
    EXPECT_EQ(Cell(*made, e.code, account::kBalance), e.opening) << e.code;
  }
  EXPECT_EQ(Utf8(next.GetBaseData().DifferenzaSaldiIniziali), "");
  EXPECT_EQ(Utf8(next.GetBaseData().NomeFileAnnoPrecedente), path);
  EXPECT_TRUE(next.GetBaseData().RiprendiDesMovAnnoPrec);
  EXPECT_EQ(Utf8(next.GetBaseData().DataFine), "20261231");
  for (size_t i = 0; i < messages.Count(); ++i) EXPECT_NE(messages.Id(i), 9425);
  // The choices stay in both files.
  Record old;
  ASSERT_TRUE(old.LoadFromDocument(*file, Record::OldFileKey()));
  EXPECT_EQ(Utf8(old.account[0]), "2900");
  EXPECT_EQ(Utf8(old.amount[0]), "-470.00");
  EXPECT_EQ(Utf8(old.total), "-470.00");
  Record taken;
  ASSERT_TRUE(taken.LoadFromDocument(*made, Record::NewFileKey()));
  EXPECT_FALSE(taken.IsChangedFrom(old));
  EXPECT_TRUE(file->IsModified());
  ASSERT_EQ(user.windows.shown.size(), 1u);
  EXPECT_EQ(user.windows.shown[0], made);
}

// A cost-centre-1 account of BClass 3 is carried by its flag although the
// profit and loss accounts are not. A result left without an account is
// told with the opening difference it leaves (the result, and the cost
// centre's opening, which its BClass counts in).
TEST_F(YearEndTest, CostCentreFlagAndAnUnallocatedResult) {
  ContDoppia& kind = MakeBooks();
  int centre = -1;
  ASSERT_TRUE(kind.FindAccountInAccounts(W(".K"), centre));
  kind.GetAccounts()->GetRows().GetAt(centre)->SetField(account::kBClass, W("3"));
  kind.RecheckAll();
  user.carryForward.edit = [](Record& record) {
    record.carryCostCenters1 = true;
    record.carryCostCenters3 = false;
  };
  QulCartella* made = kind.CmdCreateNewYear();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Cell(*made, ".K", account::kOpening), "30.00");
  EXPECT_EQ(Cell(*made, ";S", account::kOpening), "");
  EXPECT_EQ(Cell(*made, "3000", account::kOpening), "");
  EXPECT_EQ(Utf8(Kind(*made).GetBaseData().DifferenzaSaldiIniziali), "500.00");
  ASSERT_GE(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(messages.Count() - 1), 9425);
  EXPECT_EQ(messages.LastItem(), "500.00");
}

// The message box as the user sees it: the text of each message it shows.
class MessageBoxSeen : public IMsgDialog {
 public:
  int ShowMessage(const TipoMessaggio& message, const CStringW&, bool&) override {
    shown.push_back(Utf8(message.GetText()));
    return IDOK;
  }
  std::vector<std::string> shown;
};

// A new year whose result was left without an account does not balance
// (its openings differ by the result, 470.00). The user's save of it that
// cannot write the file (its folder does not exist) tells in the message
// box that the save failed, and nowhere that the book was saved; once the
// folder is there the save writes the file and then says what is wrong with
// the book.
TEST_F(YearEndTest, AFailedSaveOfAnUnbalancedNewYearSaysItFailed) {
  ContDoppia& kind = MakeBooks();
  QulCartella* made = kind.CmdCreateNewYear();
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(Utf8(Kind(*made).GetBaseData().DifferenzaSaldiIniziali), "470.00");
  MessageBoxSeen box;
  messages.Manager().SetDialog(&box);
  messages.Manager().showDialog = true;
  messages.Manager().BeginUserAction();
  messages.Clear();
  const std::string folder = dir / "2026";
  const std::string path = folder + "/books2026.ac2";
  EXPECT_FALSE(made->Save(W(path)));
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(made->IsModified());
  EXPECT_EQ(box.shown, std::vector<std::string>{"Error: saving to disk not possible: No such folder"});
  std::string said;
  for (size_t i = 0; i < messages.Count(); ++i) said += messages.Text(i) + "\n";
  EXPECT_EQ(said.find("Saved"), std::string::npos) << said;

  ASSERT_TRUE(std::filesystem::create_directory(folder));
  box.shown.clear();
  messages.Manager().BeginUserAction();
  messages.Clear();
  EXPECT_TRUE(made->Save(W(path)));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(made->IsModified());
  EXPECT_EQ(box.shown, std::vector<std::string>{"Saved, but the book does not balance or has a row in error: The "
                                                "book does not balance: the opening balances differ by 470.00"});
  messages.Manager().SetDialog(nullptr);
}

// With the profit and loss accounts carried nothing is allocated: the
// revenue and expenses open with their balances, which hold the result.
TEST_F(YearEndTest, ProfitAndLossCarriedWithoutAllocation) {
  ContDoppia& kind = MakeBooks();
  user.carryForward.edit = [](Record& record) {
    record.carryProfitLoss = true;
    record.account[0] = W("2900");
  };
  QulCartella* made = kind.CmdCreateNewYear();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Cell(*made, "3000", account::kOpening), "-700.00");
  EXPECT_EQ(Cell(*made, "4000", account::kOpening), "230.00");
  EXPECT_EQ(Cell(*made, "2900", account::kOpening), "");
  EXPECT_EQ(Utf8(Kind(*made).GetBaseData().DifferenzaSaldiIniziali), "");
}

// An allocation account that is not in the chart is reported with its code;
// the other pairs are allocated.
TEST_F(YearEndTest, MissingAllocationAccountIsReported) {
  ContDoppia& kind = MakeBooks();
  user.carryForward.edit = [](Record& record) {
    record.account[0] = W("2999");
    record.amount[0] = W("-400.00");
    record.account[1] = W("2900");
    record.amount[1] = W("-70.00");
  };
  QulCartella* made = kind.CmdCreateNewYear();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Cell(*made, "2900", account::kOpening), "-70.00");
  std::vector<std::string> told;
  for (size_t i = 0; i < messages.Count(); ++i) {
    told.push_back(std::to_string(messages.Id(i)) + " " + messages.Item(i));
  }
  // The missing account, then the part of the result left unallocated.
  EXPECT_EQ(told, (std::vector<std::string>{"5658 2999", "9425 400.00"}));
}

// Without a Totals group "01" there is no total; without "00" the
// imbalance question comes, and No ends the command before anything.
TEST_F(YearEndTest, MissingTotalsGroups) {
  ContDoppia& kind = MakeBooks();
  RigaList& rows = kind.GetTotals()->GetRows();
  rows.RemoveRowsIf([](const Riga& row, int32_t) { return Utf8(row.GetField(dbl::totals::kGroup)) == "01"; });
  kind.GetTotals()->SetModified(true, true);
  EXPECT_EQ(Utf8(kind.ResultToAllocate()), "");
  QulCartella* made = kind.CmdCreateNewYear();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(user.carryForward.total, "");
  EXPECT_EQ(Cell(*made, "2900", account::kOpening), "");

  ContDoppia& other = MakeBooks();
  other.GetTotals()->GetRows().RemoveRowsIf(
      [](const Riga& row, int32_t) { return Utf8(row.GetField(dbl::totals::kGroup)) == "00"; });
  other.GetTotals()->SetModified(true, true);
  const int documents = app.Manager().GetCount();
  user.dialogs.answers = {IDNO};
  user.carryForward.asked = 0;
  EXPECT_EQ(other.CmdCreateNewYear(), nullptr);
  ASSERT_EQ(user.dialogs.asked.size(), 1u);
  EXPECT_EQ(user.dialogs.asked[0], "Warning: there are imbalances. \nContinue anyway?");
  EXPECT_EQ(user.dialogs.captions[0], "Quillo");
  EXPECT_EQ(user.carryForward.asked, 0);
  EXPECT_EQ(app.Manager().GetCount(), documents);
}

// Cancel in the dialog ends the command with nothing stored.
TEST_F(YearEndTest, CancelledDialogChangesNothing) {
  ContDoppia& kind = MakeBooks();
  file->SetModified(false);
  const int documents = app.Manager().GetCount();
  user.carryForward.ok = false;
  user.carryForward.edit = [](Record& record) { record.carryProfitLoss = true; };
  EXPECT_EQ(kind.CmdCreateNewYear(), nullptr);
  EXPECT_EQ(app.Manager().GetCount(), documents);
  EXPECT_FALSE(file->IsModified());
  Record stored;
  EXPECT_FALSE(stored.LoadFromDocument(*file, Record::OldFileKey()));
}

// Changing only an allocation amount is stored and marks the file
// modified, so that closing does not lose it; the same choices again
// change nothing.
TEST_F(YearEndTest, ChangedAmountMarksTheFileModified) {
  ContDoppia& kind = MakeBooks();
  user.carryForward.edit = [](Record& record) { record.account[0] = W("2900"); };
  ASSERT_NE(kind.CmdCreateNewYear(), nullptr);
  const auto runAgain = [&](const char* amount) {
    file->SetModified(false);
    user.carryForward.edit = [amount](Record& record) { record.amount[0] = W(amount); };
    EXPECT_NE(kind.CmdCreateNewYear(), nullptr);
  };
  runAgain("-470.00");
  EXPECT_FALSE(file->IsModified());
  runAgain("-400.00");
  EXPECT_TRUE(file->IsModified());
  Record stored;
  ASSERT_TRUE(stored.LoadFromDocument(*file, Record::OldFileKey()));
  EXPECT_EQ(Utf8(stored.amount[0]), "-400.00");
}

// A copy that cannot be made and a copy of another kind are told.
TEST_F(YearEndTest, FailedOrForeignCopyIsTold) {
  ContDoppia& kind = MakeBooks();
  const int documents = app.Manager().GetCount();
  {
    // No maker for the copy's kind: no copy.
    const FileKindMaker previous = SetFileKindMaker(FileKindClass::kContDoppia, nullptr);
    EXPECT_EQ(kind.CmdCreateNewYear(), nullptr);
    SetFileKindMaker(FileKindClass::kContDoppia, previous);
  }
  ASSERT_GE(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(messages.Count() - 1), 9921);
  EXPECT_EQ(app.Manager().GetCount(), documents);
  messages.Clear();
  {
    // The copy comes out as a cash book.
    yeartest::ScopedCashBookKind cash;
    const FileKindMaker previous = SetFileKindMaker(
        FileKindClass::kContDoppia,
        [](QulCartella& made, const TipoCartella&, int) -> std::unique_ptr<QulAction> {
          return std::make_unique<ContCassa>(&made, TipoCartella(110, 100, 100), made.GetCreationParams());
        });
    EXPECT_EQ(kind.CmdCreateNewYear(), nullptr);
    SetFileKindMaker(FileKindClass::kContDoppia, previous);
  }
  ASSERT_GE(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(messages.Count() - 1), 9421);
  EXPECT_EQ(app.Manager().GetCount(), documents);
}

// In a multi-currency file the openings come in currency; the opening rate
// becomes the closing rate and the opening in base currency follows.
TEST_F(YearEndTest, MultiCurrencyOpeningsFollowTheClosingRate) {
  ContDoppia& kind = MakeBooks(TipoCartella(100, 120, 100));
  Riga euro = EuroTransaction("20250110", "1010", "2000", "105.00", "100.00");
  AddTransaction(euro);
  kind.GetExchangeRates()->SetCellValue(0, dbl::rate::kRate, W("1.10"));
  kind.RecheckAll();
  ASSERT_TRUE(kind.HasUnpostedExchangeDifferences());
  user.carryForward.edit = [](Record& record) { record.account[0] = W("2900"); };
  QulCartella* made = kind.CmdCreateNewYear();
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(user.dialogs.asked.size(), 1u);
  EXPECT_EQ(user.dialogs.asked[0], "There are exchange rate differences not entered. \nContinue anyway?");
  ContDoppia& next = Kind(*made);
  EXPECT_EQ(Utf8(next.GetExchangeRates()->GetRows().GetAt(0)->GetField(dbl::rate::kRateOpening)),
            "1.100000");
  EXPECT_EQ(Cell(*made, "1010", account::kOpeningCurrency), "100.00");
  EXPECT_EQ(Cell(*made, "1010", account::kOpening), "110.00");
  EXPECT_EQ(Cell(*made, "1010", account::kPrior), "105.00");
  EXPECT_EQ(Cell(*made, "1000", account::kOpeningCurrency), "1470.00");
  EXPECT_EQ(Cell(*made, "1000", account::kOpening), "1470.00");
}

// --- Update opening balances ---

class OpeningBalancesTest : public YearEndTest {
 protected:
  // Last year's books saved as "2025.ac2" and the new year made from them.
  void MakeTwoYears(const TipoCartella& type = TipoCartella(100, 100, 100)) {
    ContDoppia& old = MakeBooks(type);
    lastYear = file;
    ASSERT_TRUE(lastYear->SaveAs(W(dir / "2025.ac2"), false, false));
    user.carryForward.edit = [](Record& record) { record.account[0] = W("2900"); };
    thisYear = old.CmdCreateNewYear();
    ASSERT_NE(thisYear, nullptr);
    ASSERT_TRUE(thisYear->SaveAs(W(dir / "2026.ac2"), false, false));
    messages.Clear();
  }

  QulCartella* lastYear = nullptr;
  QulCartella* thisYear = nullptr;
};

// A bare file name is found beside this file and kept as typed; the
// openings follow last year's changes and a second run changes nothing.
TEST_F(OpeningBalancesTest, FollowsLastYearAndKeepsTheNameAsTyped) {
  MakeTwoYears();
  file = lastYear;
  AddTransaction(Transaction("20251231", "1000", "3000", "30.00"));
  Kind(*lastYear).RecheckAll();
  user.TypePreviousYearFile("2025.ac2");
  user.carryForward.edit = nullptr;
  ContDoppia& next = Kind(*thisYear);
  ASSERT_TRUE(next.CmdUpdateOpeningBalances());
  EXPECT_EQ(user.carryForward.total, "-500.00");
  EXPECT_EQ(Utf8(next.GetBaseData().NomeFileAnnoPrecedente), "2025.ac2");
  EXPECT_EQ(Cell(*thisYear, "1000", account::kOpening), "1500.00");
  EXPECT_EQ(Cell(*thisYear, "1000", account::kPrior), "1500.00");
  EXPECT_EQ(Cell(*thisYear, "3000", account::kPrior), "-730.00");
  EXPECT_EQ(Cell(*thisYear, "3000", account::kOpening), "");
  // The first amount followed the new total, as it was the last total.
  EXPECT_EQ(Cell(*thisYear, "2900", account::kOpening), "-500.00");
  EXPECT_EQ(Utf8(next.GetBaseData().DifferenzaSaldiIniziali), "");
  // Last year's file was open: it stays open.
  EXPECT_EQ(app.Manager().FindOpenFile(W(dir / "2025.ac2")), lastYear);

  const std::string once = convtest::Snapshot(*thisYear);
  ASSERT_TRUE(next.CmdUpdateOpeningBalances());
  EXPECT_EQ(convtest::Snapshot(*thisYear), once);
}

// The file itself, a file of another kind and a file without (or with)
// currencies are refused with their message; this file is unchanged and a
// file the command opened is closed again.
TEST_F(OpeningBalancesTest, RefusedFiles) {
  MakeTwoYears();
  // A cash book and a multi-currency double-entry file on disk, not open.
  yeartest::ScopedCashBookKind cashKind;
  QulCartella* cash = Make(TipoCartella(110, 100, 100));
  ASSERT_NE(cash, nullptr);
  ASSERT_TRUE(cash->SaveAs(W(dir / "cash.ac2"), false, false));
  app.Manager().CloseDocument(cash, false);
  QulCartella* currencies = Make(TipoCartella(100, 120, 100));
  ASSERT_TRUE(currencies->SaveAs(W(dir / "currencies.ac2"), false, false));
  app.Manager().CloseDocument(currencies, false);

  ContDoppia& next = Kind(*thisYear);
  const std::string before = convtest::Snapshot(*thisYear);
  const struct {
    std::string name;
    int message;
  } cases[] = {{dir / "2026.ac2", 5667}, {"cash.ac2", 9421}, {"currencies.ac2", 9428}};
  for (const auto& c : cases) {
    messages.Clear();
    user.carryForward.asked = 0;
    user.TypePreviousYearFile(c.name);
    EXPECT_FALSE(next.CmdUpdateOpeningBalances()) << c.name;
    ASSERT_GE(messages.Count(), 1u) << c.name;
    EXPECT_EQ(messages.Id(messages.Count() - 1), c.message) << c.name;
    EXPECT_EQ(user.carryForward.asked, 0) << c.name;
    EXPECT_EQ(convtest::Snapshot(*thisYear), before) << c.name;
  }
  EXPECT_EQ(messages.Text(messages.Count() - 1).find("not with multi-currencies") != std::string::npos,
            true);
  EXPECT_EQ(app.Manager().FindOpenFile(W(dir / "cash.ac2")), nullptr);
  EXPECT_EQ(app.Manager().FindOpenFile(W(dir / "currencies.ac2")), nullptr);
  EXPECT_NE(app.Manager().FindOpenFile(W(dir / "2026.ac2")), nullptr);
}

// Every opening the carry gives comes in, or none: an account with a
// balance to carry that this year holds in another currency (9427) or lacks
// (5658) would leave its balance out and the openings out of balance by it
// (the update carried the others and left the openings 950.00 apart), so
// the update is refused naming each and the difference, and nothing
// changes. With both accounts mended: rate rows: the current ones take last
// year's rate unless the multiplier differs (9426); dated rows keep theirs,
// and the openings balance.
TEST_F(OpeningBalancesTest, RatesCurrenciesAndMissingAccounts) {
  MakeTwoYears(TipoCartella(100, 120, 100));
  ContDoppia& old = Kind(*lastYear);
  RigaList& oldRates = old.GetExchangeRates()->GetRows();
  oldRates.GetAt(0)->SetField(dbl::rate::kRate, W("1.20"));
  oldRates.AppendRow(MakeRow({{1010, "USD"}, {1013, "1"}, {1014, "0.90"}}), true);
  oldRates.AppendRow(MakeRow({{1010, "EUR"}, {1013, "-1"}, {1014, "1.30"}, {1019, "20250601"}}), true);
  ContDoppia& next = Kind(*thisYear);
  RigaList& rates = next.GetExchangeRates()->GetRows();
  rates.AppendRow(MakeRow({{1010, "USD"}, {1013, "100"}, {1014, "0.95"}, {1015, "0.97"}}), true);
  rates.AppendRow(MakeRow({{1010, "EUR"}, {1013, "-1"}, {1014, "1.40"}, {1015, "1.41"}, {1019, "20260301"}}),
                  true);
  // 2000 is in EUR this year (its opening in currency is carried: the
  // cell is written as a file would hold it, typing it is refused); 7000 is
  // gone.
  int row = -1;
  ASSERT_TRUE(next.FindAccountInAccounts(W("2000"), row));
  const CStringW currency = next.GetAccounts()->GetRows().GetAt(row)->GetField(account::kCurrency);
  next.GetAccounts()->GetRows().GetAt(row)->SetField(account::kCurrency, W("EUR"));
  ASSERT_TRUE(next.FindAccountInAccounts(W("7000"), row));
  next.GetAccounts()->GetRows().GetAt(row)->SetField(account::kAccount, W("7001"));
  next.RebuildKeyIndexes(true);
  next.RecheckAll();
  messages.Clear();
  const std::string before = convtest::Snapshot(*thisYear);
  const size_t steps = thisYear->GetUndoHistory().GetUndoCount();

  user.TypePreviousYearFile("2025.ac2");
  EXPECT_FALSE(next.CmdUpdateOpeningBalances());
  std::vector<std::string> said;
  for (size_t i = 0; i < messages.Count(); ++i) {
    said.push_back(std::to_string(messages.Id(i)) + " " + messages.Item(i) + " " + messages.Text(i));
  }
  EXPECT_EQ(said, (std::vector<std::string>{
                      "9427 2000 Account with unidentical currencies", "5658 7000 Account not found",
                      "21936  Opening balances not updated: last year's closing balances of the accounts named would be "
                      "left out (an account this book lacks or holds in another currency), and the opening balances "
                      "would differ by 950.00"}));
  EXPECT_EQ(convtest::Snapshot(*thisYear), before);
  EXPECT_EQ(thisYear->GetUndoHistory().GetUndoCount(), steps);

  ASSERT_TRUE(next.FindAccountInAccounts(W("2000"), row));
  next.GetAccounts()->GetRows().GetAt(row)->SetField(account::kCurrency, currency);
  ASSERT_TRUE(next.FindAccountInAccounts(W("7001"), row));
  next.GetAccounts()->GetRows().GetAt(row)->SetField(account::kAccount, W("7000"));
  next.RebuildKeyIndexes(true);
  next.RecheckAll();
  messages.Clear();
  EXPECT_TRUE(next.CmdUpdateOpeningBalances());
  EXPECT_EQ(MoneyCheckTexts(messages), std::vector<std::string>{});
  EXPECT_EQ(Utf8(rates.GetAt(0)->GetField(dbl::rate::kRateOpening)), "1.200000");
  EXPECT_EQ(Utf8(rates.GetAt(1)->GetField(dbl::rate::kRateOpening)), "0.97");
  EXPECT_EQ(Utf8(rates.GetAt(2)->GetField(dbl::rate::kRateOpening)), "1.41");
  std::vector<std::string> told;
  for (size_t i = 0; i < messages.Count(); ++i) {
    const int id = messages.Id(i);
    if (id != 9426 && id != 9427 && id != 5658) continue;
    told.push_back(std::to_string(id) + " " + messages.Item(i) + " @" + std::to_string(messages.At(i)->GetRow()));
  }
  EXPECT_EQ(told, (std::vector<std::string>{"9426  @1"}));
  EXPECT_EQ(Cell(*thisYear, "2000", account::kPrior), "-1000.00");
  EXPECT_EQ(Cell(*thisYear, "7000", account::kPrior), "50.00");
  EXPECT_EQ(Cell(*thisYear, "1000", account::kPrior), "1470.00");
  EXPECT_EQ(Utf8(next.GetBaseData().DifferenzaSaldiIniziali), "");
}

// Undo of the command puts back Accounts, the rate rows and the name of
// last year's file, with the totals that go with them.
TEST_F(OpeningBalancesTest, UndoRestoresAccountsRatesAndName) {
  MakeTwoYears(TipoCartella(100, 120, 100));
  ContDoppia& next = Kind(*thisYear);
  next.GetBaseData().NomeFileAnnoPrecedente = W("old name.ac2");
  next.GetExchangeRates()->GetRows().GetAt(0)->SetField(dbl::rate::kRateOpening, W("1.00"));
  next.RecheckAll();
  ContDoppia& old = Kind(*lastYear);
  file = lastYear;
  AddTransaction(Transaction("20251231", "1000", "3000", "30.00"));
  old.GetExchangeRates()->GetRows().GetAt(0)->SetField(dbl::rate::kRate, W("1.20"));
  old.RecheckAll();
  thisYear->GetUndoHistory().SetLimit(10);
  const auto state = [&] { return yeartest::OpeningState(next); };
  const std::string before = state();
  user.TypePreviousYearFile("2025.ac2");
  ASSERT_TRUE(next.CmdUpdateOpeningBalances());
  const std::string after = state();
  ASSERT_NE(after, before);
  // As the program's undo and redo commands do: the step, then the
  // computed data.
  ASSERT_TRUE(thisYear->GetUndoHistory().Undo());
  thisYear->RefreshComputedData();
  EXPECT_EQ(state(), before);
  ASSERT_TRUE(thisYear->GetUndoHistory().Redo());
  thisYear->RefreshComputedData();
  EXPECT_EQ(state(), after);
}

// A carry from a last year whose kept totals are not what its rows give is
// named by the money check: the balance-sheet account 1000 opens, and keeps
// as previous year's balance, what its total kept; the revenue account
// 3000, which opens with nothing, keeps it as previous year's balance.
// Update opening balances then does not answer done. From the books
// rechecked, both paths name nothing, with the result allocated to 2900.
TEST_F(OpeningBalancesTest, ACarryOtherThanLastYearsClosingBalanceIsNamed) {
  ContDoppia& old = MakeBooks();
  lastYear = file;
  ASSERT_TRUE(lastYear->SaveAs(W(dir / "2025.ac2"), false, false));
  ASSERT_EQ(Cell(*lastYear, "1000", account::kBalance), "1470.00");
  ASSERT_EQ(Cell(*lastYear, "3000", account::kBalance), "-700.00");
  // Totals kept otherwise than the rows give them: 40.00 more on each.
  const auto keepWrongTotals = [&] {
    for (const auto& row : old.GetAccounts()->GetRows()) {
      const std::string code = Utf8(row->GetField(account::kAccount));
      if (code == "1000") row->SetField(account::kBalance, W("1510.00"));
      if (code == "3000") row->SetField(account::kBalance, W("-740.00"));
    }
  };
  const std::vector<std::string> named = {
      "Money check: account 1000 opens with 1510.00, last year's closing balance is 1470.00",
      "Money check: account 1000 has the previous year's balance 1510.00, last year's closing balance is "
      "1470.00",
      "Money check: account 3000 has the previous year's balance -740.00, last year's closing balance is "
      "-700.00"};
  user.carryForward.edit = [](Record& record) { record.account[0] = W("2900"); };
  keepWrongTotals();
  messages.Clear();
  thisYear = old.CmdCreateNewYear();
  ASSERT_NE(thisYear, nullptr);
  EXPECT_EQ(MoneyCheckTexts(messages), named);
  // What the carry writes is kept as it was.
  EXPECT_EQ(Cell(*thisYear, "1000", account::kOpening), "1510.00");
  EXPECT_EQ(Cell(*thisYear, "3000", account::kPrior), "-740.00");

  // From last year rechecked the update carries its closing balances.
  ASSERT_TRUE(thisYear->SaveAs(W(dir / "2026.ac2"), false, false));
  old.RecheckAll();
  ContDoppia& next = Kind(*thisYear);
  user.carryForward.edit = nullptr;
  user.TypePreviousYearFile("2025.ac2");
  messages.Clear();
  EXPECT_TRUE(next.CmdUpdateOpeningBalances());
  EXPECT_EQ(MoneyCheckTexts(messages), std::vector<std::string>{});
  EXPECT_EQ(Cell(*thisYear, "1000", account::kOpening), "1470.00");
  EXPECT_EQ(Cell(*thisYear, "3000", account::kOpening), "");
  EXPECT_EQ(Cell(*thisYear, "2900", account::kOpening), "-470.00");
  EXPECT_EQ(Utf8(next.GetBaseData().DifferenzaSaldiIniziali), "");

  keepWrongTotals();
  messages.Clear();
  EXPECT_FALSE(next.CmdUpdateOpeningBalances());
  EXPECT_EQ(MoneyCheckTexts(messages), named);
  EXPECT_EQ(Cell(*thisYear, "1000", account::kOpening), "1510.00");

  // A new year made from the books rechecked names nothing.
  old.RecheckAll();
  messages.Clear();
  QulCartella* again = old.CmdCreateNewYear();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(MoneyCheckTexts(messages), std::vector<std::string>{});
  EXPECT_EQ(Cell(*again, "1000", account::kOpening), "1470.00");
  EXPECT_EQ(Cell(*again, "2900", account::kOpening), "-470.00");
}

// In a multi-currency file an account in a foreign currency is compared in
// its currency (its opening in base currency follows the new opening rate,
// and the exchange difference left unposted is the kind's to tell): a
// correct carry with the result allocated names nothing in either path; a
// closing balance in currency kept otherwise than last year's rows give it
// is named in the account's currency, and the update does not answer done;
// so is the result allocated to an account now kept in another currency.
TEST_F(OpeningBalancesTest, ForeignCurrencyOpeningsAreComparedInTheirCurrency) {
  ContDoppia& old = MakeBooks(TipoCartella(100, 120, 100));
  Riga euro = EuroTransaction("20250110", "1010", "2000", "105.00", "100.00");
  AddTransaction(euro);
  Riga back = EuroTransaction("20250111", "2000", "1010", "21.00", "20.00");
  AddTransaction(back);
  old.GetExchangeRates()->SetCellValue(0, dbl::rate::kRate, W("1.10"));
  old.RecheckAll();
  lastYear = file;
  ASSERT_TRUE(lastYear->SaveAs(W(dir / "2025.ac2"), false, false));
  ASSERT_EQ(Cell(*lastYear, "1010", account::kBalanceCurrency), "80.00");
  ASSERT_EQ(Cell(*lastYear, "1010", account::kBalance), "84.00");

  user.carryForward.edit = [](Record& record) { record.account[0] = W("2900"); };
  messages.Clear();
  thisYear = old.CmdCreateNewYear();
  ASSERT_NE(thisYear, nullptr);
  EXPECT_EQ(MoneyCheckTexts(messages), std::vector<std::string>{});
  EXPECT_EQ(Cell(*thisYear, "1010", account::kOpeningCurrency), "80.00");
  EXPECT_EQ(Cell(*thisYear, "1010", account::kOpening), "88.00");
  EXPECT_EQ(Cell(*thisYear, "1010", account::kPrior), "84.00");
  EXPECT_EQ(Cell(*thisYear, "2900", account::kOpening), "-470.00");
  ASSERT_TRUE(thisYear->SaveAs(W(dir / "2026.ac2"), false, false));

  ContDoppia& next = Kind(*thisYear);
  user.carryForward.edit = nullptr;
  user.TypePreviousYearFile("2025.ac2");
  messages.Clear();
  EXPECT_TRUE(next.CmdUpdateOpeningBalances());
  EXPECT_EQ(MoneyCheckTexts(messages), std::vector<std::string>{});
  EXPECT_EQ(Cell(*thisYear, "1010", account::kOpeningCurrency), "80.00");
  EXPECT_EQ(Cell(*thisYear, "2900", account::kOpening), "-470.00");

  for (const auto& row : old.GetAccounts()->GetRows()) {
    if (Utf8(row->GetField(account::kAccount)) == "1010") row->SetField(account::kBalanceCurrency, W("120.00"));
  }
  messages.Clear();
  EXPECT_FALSE(next.CmdUpdateOpeningBalances());
  EXPECT_EQ(MoneyCheckTexts(messages),
            std::vector<std::string>{"Money check: account 1010 opens with EUR 120.00, the carry gives EUR 80.00"});
  EXPECT_EQ(Cell(*thisYear, "1010", account::kOpeningCurrency), "120.00");

  // The allocation account kept in EUR this year: the result in base
  // currency goes into its opening in EUR, which is named.
  old.RecheckAll();
  int row = -1;
  ASSERT_TRUE(next.FindAccountInAccounts(W("2900"), row));
  // Written as a file would hold it: typing it over the opening is refused.
  next.GetAccounts()->GetRows().GetAt(row)->SetField(account::kCurrency, W("EUR"));
  next.RecheckAll();
  messages.Clear();
  EXPECT_FALSE(next.CmdUpdateOpeningBalances());
  EXPECT_EQ(MoneyCheckTexts(messages),
            std::vector<std::string>{
                "Money check: account 2900 opens with -517.00, the carry gives -470.00 (last year's closing "
                "balance 0)"});
}

// --- Exchange-rate variation ---

class ExchangeVariationTest : public YearEndTest {
 protected:
  // 100 EUR put in the bank account 1010 and 100 EUR borrowed on 2010,
  // both at 1.05 (105 CHF); then the rate moved to 1.10: both accounts
  // have a difference of 5 CHF.
  ContDoppia& MakeDifferences() {
    ContDoppia& kind = MakeBooks(TipoCartella(100, 120, 100));
    RigaList& rows = kind.GetAccounts()->GetRows();
    rows.AppendRow(MakeRow({{account::kAccount, "2010"}, {account::kBClass, "2"}, {account::kGr, "20"},
                            {account::kCurrency, "EUR"}, {account::kDescription, "Loan EUR"}}),
                   true);
    int row = -1;
    kind.RebuildKeyIndexes(true);
    kind.FindAccountInAccounts(W("1010"), row);
    rows.GetAt(row)->SetField(account::kDescription, W("Bank EUR"));
    for (const char* debit : {"1010", "2000"}) {
      Riga euro = EuroTransaction("20250110", debit, debit[0] == '1' ? "2000" : "2010", "105.00", "100.00");
      AddTransaction(euro);
    }
    kind.GetExchangeRates()->GetRows().GetAt(0)->SetField(dbl::rate::kRate, W("1.10"));
    kind.RecheckAll();
    messages.Clear();
    return kind;
  }
};

// A loss debits the loss account, a profit credits the profit account with
// the amount made positive; the descriptions name the account; the rows
// come as one undo step and remove the differences.
TEST_F(ExchangeVariationTest, BooksEachDifferenceWithTheSignRule) {
  ContDoppia& kind = MakeDifferences();
  ASSERT_TRUE(kind.HasUnpostedExchangeDifferences());
  RigaList rows;
  ASSERT_TRUE(kind.BuildExchangeRateTransactions(W("20251231"), rows));
  ASSERT_EQ(rows.GetCount(), 2);
  const auto text = [](const Riga& row) {
    std::string out;
    for (int field : {dbl::trans::kDate, acc::trans::kDescription, dbl::trans::kAccountDebit,
                      dbl::trans::kAccountCredit, dbl::trans::kAmount, dbl::trans::kExchangeCurrency}) {
      out += Utf8(row.GetField(field)) + "|";
    }
    return out;
  };
  // 1010 holds 100 EUR booked at 105, now worth 110: its balance is below
  // its value, a profit; 2010 owes 100 EUR booked at 105: a loss.
  EXPECT_EQ(text(*rows.GetAt(0)), "20251231|Exchange rate profit Bank EUR|1010|6900|5.00|CHF|");
  EXPECT_EQ(text(*rows.GetAt(1)), "20251231|Exchange rate loss Loan EUR|6910|2010|5.00|CHF|");

  file->GetUndoHistory().SetLimit(10);
  BDTabDati& transactions = *kind.GetTransactions();
  const int32_t before = transactions.GetRowCount();
  CStringW date = W("20251231");
  ASSERT_TRUE(kind.InsertExchangeRateTransactions(date));
  EXPECT_EQ(transactions.GetRowCount(), before + 2);
  EXPECT_FALSE(kind.HasUnpostedExchangeDifferences());
  EXPECT_EQ(Cell(*file, "6900", account::kBalance), "-5.00");
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(transactions.GetRowCount(), before);
  EXPECT_TRUE(kind.HasUnpostedExchangeDifferences());
  EXPECT_EQ(Cell(*file, "6900", account::kBalance), "");
}

// The date proposed is today, or the end of the period when that comes
// first; the date typed is read in the user's format or as "yyyymmdd"; a
// text that is no date is refused before any row is written; Cancel writes
// nothing either.
TEST_F(ExchangeVariationTest, DateProposedReadAndChecked) {
  LocaleInfo::Values dayFirst;
  dayFirst.shortDate = u"dd.MM.yyyy";
  const ScopedLocaleInfo locale(dayFirst);
  ContDoppia& kind = MakeDifferences();
  BDTabDati& transactions = *kind.GetTransactions();
  const int32_t before = transactions.GetRowCount();
  const struct {
    const char* periodEnd;
    const char* typed;  // null: cancelled
    bool done;
    const char* date;
  } cases[] = {
      {"20000131", nullptr, false, ""},
      {"29991231", "xx.12.2025", false, ""},
      {"29991231", "31.02.2025", false, ""},
      {"29991231", "2025.12.31", false, ""},
      {"29991231", "31.12.20251", false, ""},
      {"", "", false, ""},
  };
  const std::string today = Utf8(GetTodayText());
  const auto localeDate = [](const std::string& date) {
    CStringW text = W(date);
    text.FormatDateLocaleLongYear();
    return Utf8(text);
  };
  for (const auto& c : cases) {
    kind.GetBaseData().DataFine = W(c.periodEnd);
    user.dialogs.proposed.clear();
    user.dialogs.typed.clear();
    if (c.typed != nullptr) user.dialogs.typed.push_back(c.typed);
    messages.Clear();
    CStringW date;
    EXPECT_EQ(kind.InsertExchangeRateTransactions(date), c.done) << c.periodEnd;
    EXPECT_EQ(transactions.GetRowCount(), before) << c.periodEnd;
    ASSERT_EQ(user.dialogs.proposed.size(), 1u);
    const std::string proposed = std::string(c.periodEnd) == "20000131" ? "20000131" : today;
    EXPECT_EQ(user.dialogs.proposed[0], localeDate(proposed)) << c.periodEnd;
    EXPECT_EQ(user.dialogs.prompts[0], "Insert date");
    if (c.typed != nullptr) {
      ASSERT_EQ(messages.Count(), 1u) << c.typed;
      EXPECT_EQ(messages.Id(0), 3024);
      EXPECT_EQ(messages.Item(0), c.typed);
    } else {
      EXPECT_EQ(messages.Count(), 0u);
    }
  }
  for (const char* typed : {"30.12.2025", "20251230", "2025-12-30"}) {
    user.dialogs.typed = {typed};
    CStringW date;
    ASSERT_TRUE(kind.InsertExchangeRateTransactions(date)) << typed;
    EXPECT_EQ(Utf8(date), "20251230");
    EXPECT_EQ(Utf8(transactions.GetRows().GetAt(transactions.GetRowCount() - 1)->GetField(dbl::trans::kDate)),
              "20251230");
  }
}

// The command: without differences only the note; with them the rows and
// the window on the first new row.
TEST_F(ExchangeVariationTest, CommandShowsTheFirstNewRow) {
  ShownRows shown;
  ContDoppia& plain = MakeBooks(TipoCartella(100, 120, 100));
  plain.CmdExchangeRateVariation();
  ASSERT_EQ(user.dialogs.asked.size(), 1u);
  EXPECT_EQ(user.dialogs.asked[0], "No exchange rate differences ");
  EXPECT_TRUE(shown.shown.empty());

  ContDoppia& kind = MakeDifferences();
  user.dialogs.asked.clear();
  user.dialogs.typed = {"20251231"};
  const int32_t first = kind.GetTransactions()->GetRowCount();
  kind.CmdExchangeRateVariation();
  EXPECT_TRUE(user.dialogs.asked.empty());
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), first + 2);
  ASSERT_EQ(shown.shown.size(), 1u);
  EXPECT_EQ(shown.shown[0], "103:" + std::to_string(first));

  // Missing exchange accounts are asked about; No ends the command.
  kind.GetBaseData().ContoUtiliDiCambio.Empty();
  kind.GetExchangeRates()->GetRows().GetAt(0)->SetField(dbl::rate::kRate, W("1.20"));
  kind.RecheckAll();
  user.dialogs.answers = {IDNO};
  kind.CmdExchangeRateVariation();
  ASSERT_EQ(user.dialogs.asked.size(), 1u);
  EXPECT_EQ(user.dialogs.asked[0],
            "File and accounting properties: profit/loss exchange rate accounts are missing. Continue "
            "anyway?");
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), first + 2);
}

}  // namespace
