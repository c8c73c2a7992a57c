// The group totals and running balances of a selection against a plain
// computation of them: the rows totalled into their groups as the table's
// group totaliser does, then each row's balance as the text steps it (the
// balance so far plus the debit, minus the credit, rounded and written at
// every row; a group row starts again), in the base and the other
// currency. Generated rows with amounts that fit the format, amounts with
// more decimals than it keeps, texts that are no number and amounts past
// 18 digits; every record compared whole.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/StruTotaliGruppi.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "journal/JournalBaseSelection.h"
#include "journal/JournalIds.h"

using namespace jrn::field;

namespace {

CStringW BalanceText(const std::string& text) { return CStringW::FromStdUtf8(text); }

struct BalanceRandom {
  uint32_t state;
  uint32_t Next() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

std::string BalanceAmount(BalanceRandom& random) {
  const int pick = random.Below(50);
  if (pick == 0) return "0.125";                      // more decimals than two
  if (pick == 1) return "n/a";                        // no number
  if (pick == 2) return "99999999999999999999.99";   // past 18 digits
  if (pick == 3) return "7";
  return std::to_string(random.Below(100000)) + "." + std::to_string(10 + random.Below(90));
}

// Rows of a few accounts, each posting with its account as Gr, and one
// group row per account at the end (as a report adds them).
RigaList MakeBalanceRows(uint32_t seed) {
  BalanceRandom random{seed};
  RigaList rows;
  const int accounts = 2 + random.Below(4);
  const int postings = 20 + random.Below(60);
  for (int p = 0; p < postings; ++p) {
    Riga row;
    const std::string account = "A" + std::to_string(random.Below(accounts));
    row.SetField(kAccount, BalanceText(account));
    row.SetField(kGr, BalanceText(account));
    const int side = random.Below(5);
    if (side != 4) row.SetField(side % 2 == 0 ? kDebit : kCredit, BalanceText(BalanceAmount(random)));
    if (side == 2) row.SetField(kCredit, BalanceText(BalanceAmount(random)));
    if (random.Below(3) == 0) {
      row.SetField(random.Below(2) == 0 ? kDebitCurrency : kCreditCurrency, BalanceText(BalanceAmount(random)));
    }
    rows.AppendRow(row, true);
  }
  for (int a = 0; a < accounts; ++a) {
    Riga group;
    group.SetField(kGroup, BalanceText("A" + std::to_string(a)));
    group.SetField(kAccount, BalanceText("A" + std::to_string(a)));
    rows.AppendRow(group, true);
  }
  return rows;
}

// The plain computation (formats of a selection without a journal: two
// decimals, commercial rounding).
void PlainTotalsAndBalances(RigaList& rows) {
  StruTotaliGruppi totals(2, 3);
  for (int column : {kAmountCurrency, kDebitCurrency, kCreditCurrency}) totals.AddSumColumnFormat(column, 2, 3);
  for (int column : {kAmount, kDebit, kCredit}) totals.AddSumColumn(column);
  totals.groupColumn = kGroup;
  totals.grColumn = kGr;
  totals.flagColumn = kTotalsFlag;
  totals.sortAfter = true;
  totals.setRowStyles = true;
  totals.Recalculate(rows, nullptr);
  CStringW balance;
  CStringW balanceCurrency;
  for (const auto& row : rows) {
    const bool group = row->GetField(kGroup).HasText();
    if (group) {
      balance.Empty();
      balanceCurrency.Empty();
    }
    if (row->GetField(kDebit).IsEmpty() && row->GetField(kCredit).IsEmpty()) continue;
    CStringW next(balance);
    next.AddNumber(row->GetField(kDebit), 2, 3);
    next.SubtractNumber(row->GetField(kCredit), 2, 3);
    CStringW nextCurrency(balanceCurrency);
    nextCurrency.AddNumber(row->GetField(kDebitCurrency), 2, 3);
    nextCurrency.SubtractNumber(row->GetField(kCreditCurrency), 2, 3);
    row->SetField(kBalance, next);
    row->SetField(kBalanceCurrency, nextCurrency);
    if (!group) {
      balance = next;
      balanceCurrency = nextCurrency;
    }
  }
}

std::vector<std::u16string> BalanceRecords(const RigaList& rows) {
  std::vector<std::u16string> records;
  for (const auto& row : rows) records.emplace_back(row->GetValues().View());
  return records;
}

TEST(JournalBalances, GeneratedSelectionsMatchThePlainComputation) {
  int checked = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    JournalBaseSelection selection(nullptr);
    RigaList& rows = selection.GetRows();
    RigaList made = MakeBalanceRows(seed);
    rows.AppendRows(made, false);
    RigaList expected = MakeBalanceRows(seed);
    selection.ComputeTotalsAndBalances(false);
    PlainTotalsAndBalances(expected);
    ASSERT_EQ(BalanceRecords(rows), BalanceRecords(expected)) << "seed " << seed;
    ++checked;
  }
  EXPECT_EQ(checked, 60);
}

// A balance that meets an amount with more decimals than two rounds at
// every row from there on, and one that meets a text that is no number
// starts again from that row's other side.
TEST(JournalBalances, RoundingAndTextsThatAreNoNumber) {
  JournalBaseSelection selection(nullptr);
  RigaList& rows = selection.GetRows();
  auto add = [&rows](const char* debit, const char* credit) {
    Riga row;
    if (*debit != '\0') row.SetField(kDebit, BalanceText(debit));
    if (*credit != '\0') row.SetField(kCredit, BalanceText(credit));
    rows.AppendRow(row, true);
  };
  add("10.00", "");
  add("0.125", "");
  add("0.125", "");
  add("", "0.25");
  add("x", "1.00");
  selection.ComputeTotalsAndBalances(false);
  std::vector<std::string> balances;
  for (const auto& row : rows) balances.push_back(row->GetField(kBalance).ToStdUtf8());
  EXPECT_EQ(balances, (std::vector<std::string>{"10.00", "10.13", "10.26", "10.01", "-1.00"}));
}

}  // namespace
