// The journal selection: filters, period and carry forward, sums, group
// totals with running balances, account descriptions and invoice summaries,
// on the rows of the real journal of the test book.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/Decimal.h"

#include "journal/JournalBaseSelection.h"
#include "test_journal_support.h"

using namespace jrntest;
using namespace jrn::field;

namespace {

class JournalSelectionTest : public ::testing::Test, public JournalBook {
 protected:
  JournalTransactions& BuildJournal() {
    ContDoppia& kind = MakeCurrentYear();
    m_journal = std::make_unique<JournalTransactions>(&kind);
    FullParameters(m_journal->GetParam());
    m_journal->GetParam().addBudget = false;
    m_journal->GetParam().addSeparateLineForCostCenters = false;
    m_journal->SetToday(W("20250601"));
    m_journal->Build();
    return *m_journal;
  }

  static JournalSelectionCriteria Period(const char* begin, const char* end, bool carry) {
    JournalSelectionCriteria criteria;
    criteria.period.specified = true;
    criteria.period.begin = W(begin);
    criteria.period.end = W(end);
    criteria.carryForward = carry;
    return criteria;
  }

  std::unique_ptr<JournalTransactions> m_journal;
};

std::vector<std::string> AccountLines(const RigaList& rows) {
  return Lines(rows, {kAccount, acc::trans::kDate, kAmount});
}

}  // namespace

TEST_F(JournalSelectionTest, FiltersCombineByAndOrAndPrefix) {
  JournalTransactions& journal = BuildJournal();
  const int all = journal.GetRows().GetCount();
  struct Case {
    const char* name;
    std::function<void(JournalSelectionCriteria&)> set;
    std::vector<std::string> kept;  // empty: count only
    int count;
  };
  const Case cases[] = {
      {"customers with open invoices",
       [](JournalSelectionCriteria& c) {
         c.AddFilter(kAccountGrOriginal, W("CL"));
         c.AddFilter(kInvoiceStatus, W("open"));
       },
       {"1100|20250301|108.00", "1100|20250310|-50.00", "1100|20250415|", "1101|20250610|300.00",
        "1101|20250610|300.00"},
       5},
      // An empty number counts as 0: only the rows not yet due (-39) fail.
      {"days past due from 0", [](JournalSelectionCriteria& c) { c.AddFilter(kInvoiceDaysPastDue, W("0")); },
       {}, all - 2},
      {"days past due from 30",
       [](JournalSelectionCriteria& c) { c.AddFilter(kInvoiceDaysPastDue, W("30")); },
       {"1100|20250301|108.00", "1100|20250310|-50.00", "1100|20250415|"}, 3},
      {"prefix",
       [](JournalSelectionCriteria& c) {
         c.prefixMatch = true;
         c.AddFilter(kAccount, W("110"));
         c.AddFilter(acc::trans::kDate, W("202502"));
       },
       {"1101|20250201|200.00", "1101|20250220|-200.00"}, 2},
      {"one filter is enough",
       [](JournalSelectionCriteria& c) {
         c.allFilters = false;
         c.AddFilter(kAccount, W("2800"));
         c.AddFilter(kInvoiceStatus, W("paid"));
       },
       {"2800|20250101|-500.00", "1101|20250201|200.00", "1101|20250220|-200.00"}, 3},
      {"one value is enough",
       [](JournalSelectionCriteria& c) {
         c.AddFilter(kAccount, W("2800"));
         c.AddFilter(kAccount, W("2200"));
       },
       {"2800|20250101|-500.00", "2200|20250301|-8.00"}, 2},
      {"every value must match",
       [](JournalSelectionCriteria& c) {
         c.allValues = true;
         c.AddFilter(kAccount, W("2800"));
         c.AddFilter(kAccount, W("2200"));
       },
       {}, 0},
      {"no filter, all filters", [](JournalSelectionCriteria&) {}, {}, all},
      {"no filter, one filter", [](JournalSelectionCriteria& c) { c.allFilters = false; }, {}, 0},
      // Values compare exactly and case-sensitively.
      {"case", [](JournalSelectionCriteria& c) { c.AddFilter(kInvoiceStatus, W("Open")); }, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalSelectionCriteria criteria;
    c.set(criteria);
    JournalBaseSelection selection(&journal);
    selection.SelectFromJournal(criteria, true);
    EXPECT_EQ(selection.GetRows().GetCount(), c.count);
    if (!c.kept.empty()) EXPECT_EQ(AccountLines(selection.GetRows()), c.kept);
  }
}

// Cash 1000 from 1 March to 30 June: the opening and the February row are
// carried forward into one row at the top whose debit starts the running
// balance; the July row is dropped. Without carry forward the rows before
// the period are dropped; without a period every row stays.
TEST_F(JournalSelectionTest, PeriodWithCarryForward) {
  JournalTransactions& journal = BuildJournal();
  struct Case {
    const char* name;
    JournalSelectionCriteria criteria;
    std::vector<std::string> rows;  // description|date|amount|debit|credit|balance
  };
  Case cases[] = {
      {"carry forward", Period("20250301", "20250630", true),
       {"CarryForward||700.00|700.00||700.00", "Payment F1|20250310|50.00|50.00||750.00"}},
      {"without carry forward", Period("20250301", "20250630", false),
       {"Payment F1|20250310|50.00|50.00||50.00"}},
      {"without period", JournalSelectionCriteria(),
       {"Opening amount|20250101|500.00|500.00||500.00", "Payment F1|20250310|50.00|50.00||550.00",
        "Payment F2|20250220|200.00|200.00||750.00", "Rent|20250720|-100.00||100.00|650.00"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.criteria.AddFilter(kAccount, W("1000"));
    JournalBaseSelection selection(&journal);
    selection.SelectFromJournal(c.criteria, true);
    selection.ComputeTotalsAndBalances(false);
    EXPECT_EQ(Lines(selection.GetRows(), {acc::trans::kDescription, acc::trans::kDate, kAmount, kDebit,
                                          kCredit, kBalance}),
              c.rows);
  }
  // A second selection adds to the rows unless asked to clear them.
  JournalBaseSelection selection(&journal);
  JournalSelectionCriteria criteria;
  criteria.AddFilter(kAccount, W("2800"));
  selection.SelectFromJournal(criteria, true);
  selection.SelectFromJournal(criteria, false);
  EXPECT_EQ(selection.GetRows().GetCount(), 2);
  selection.SelectFromJournal(criteria, true);
  EXPECT_EQ(selection.GetRows().GetCount(), 1);
}

// A large journal is filtered on several threads: the selection of the
// test book's rows copied over and over is the selection of the book's own
// rows as many times over, in the same order, and the carry-forward row
// carries as many times the book's amount.
TEST_F(JournalSelectionTest, LargeJournalKeepsTheRowsAndOrderOfTheSmallOne) {
  JournalTransactions& journal = BuildJournal();
  const RigaList& small = journal.GetRows();
  ASSERT_GT(small.GetCount(), 0);
  const int copies = 70000 / small.GetCount() + 1;
  RigaList large;
  for (int n = 0; n < copies; ++n) {
    for (const auto& row : small) large.AppendRow(*row, true);
  }
  ASSERT_GE(large.GetCount(), 70000);
  struct Case {
    const char* name;
    std::function<void(JournalSelectionCriteria&)> set;
  };
  const Case cases[] = {
      {"customers with open invoices",
       [](JournalSelectionCriteria& c) {
         c.AddFilter(kAccountGrOriginal, W("CL"));
         c.AddFilter(kInvoiceStatus, W("open"));
       }},
      {"days past due from 30",
       [](JournalSelectionCriteria& c) { c.AddFilter(kInvoiceDaysPastDue, W("30")); }},
      {"prefixes, one filter is enough",
       [](JournalSelectionCriteria& c) {
         c.prefixMatch = true;
         c.allFilters = false;
         c.AddFilter(kAccount, W("110"));
         c.AddFilter(acc::trans::kDate, W("202502"));
       }},
      {"nothing matches", [](JournalSelectionCriteria& c) { c.AddFilter(kAccount, W("9999")); }},
  };
  const auto lines = [](const RigaList& rows) {
    return Lines(rows, {kAccount, acc::trans::kDate, kAmount, acc::trans::kDescription});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalSelectionCriteria criteria;
    c.set(criteria);
    JournalBaseSelection once(&journal);
    once.SelectFrom(small, criteria, true);
    JournalBaseSelection many(&journal);
    many.SelectFrom(large, criteria, true);
    std::vector<std::string> expected;
    for (int n = 0; n < copies; ++n) {
      for (const std::string& line : lines(once.GetRows())) expected.push_back(line);
    }
    EXPECT_EQ(lines(many.GetRows()), expected);
  }

  // Cash 1000 from 1 March: 700.00 carried forward from each copy.
  JournalSelectionCriteria criteria = Period("20250301", "20250630", true);
  criteria.AddFilter(kAccount, W("1000"));
  JournalBaseSelection many(&journal);
  many.SelectFrom(large, criteria, true);
  ASSERT_EQ(many.GetRows().GetCount(), 1 + copies);
  const std::string carried = std::to_string(700 * copies) + ".00";
  std::vector<std::string> expected(static_cast<size_t>(copies), "Payment F1|20250310|50.00|50.00");
  expected.insert(expected.begin(), "CarryForward||" + carried + "|" + carried);
  EXPECT_EQ(Lines(many.GetRows(), {acc::trans::kDescription, acc::trans::kDate, kAmount, kDebit}), expected);
}

// A journal of many rows (its own rows, not table rows) is filtered and
// its rows copied on several threads: the selection holds, in order, the
// whole values and states of the rows a plain walk over the journal's
// table rows keeps, and carries forward the amounts of each account's rows
// before.
TEST_F(JournalSelectionTest, LargeJournalCopiesTheRowsAPlainWalkKeeps) {
  ContDoppia& kind = MakeYear("2025", CurrentChart());
  namespace d = dbl::trans;
  static const char* const kAccounts[] = {"1000", "1100", "1101", "3000", "4000", "1100:A"};
  RigaList& source = kind.GetTransactions()->GetRows();
  for (int r = 0; r < 34000; ++r) {
    char date[9];
    std::snprintf(date, sizeof date, "2025%02d%02d", 1 + r % 12, 1 + r % 28);
    Riga row;
    row.SetField(d::kDate, W(date));
    row.SetField(d::kAccountDebit, W(kAccounts[r % 6]));
    row.SetField(d::kAccountCredit, W(kAccounts[(r / 6) % 6]));
    row.SetField(d::kAmount, W(std::to_string(1 + r % 97) + ".25"));
    if (r % 5 == 0) row.SetField(acc::trans::kDocPayed, W("F" + std::to_string(r % 7)));
    source.AppendRow(row, true);
  }
  kind.RecheckAll();
  JournalTransactions journal(&kind);
  journal.GetParam().addOpeningAmounts = true;
  journal.GetParam().addTransactions = true;
  journal.Build();
  ASSERT_GE(journal.GetRowCount(), 65536);
  const RigaList& rows = journal.GetRows();

  JournalSelectionCriteria criteria = Period("20250401", "20250930", true);
  criteria.prefixMatch = true;
  criteria.AddFilter(kAccount, W("110"));
  JournalBaseSelection selection(&journal);
  selection.SelectFromJournal(criteria, true);

  // A row's whole record and its states.
  const auto whole = [](const Riga& row) {
    std::u16string text(row.GetValues().View());
    for (const int32_t state : {row.sourceIndex, row.protection, row.messageLevel, row.attribute1}) {
      text += u'|';
      for (const char c : std::to_string(state)) text += static_cast<char16_t>(c);
    }
    return text;
  };
  std::vector<std::u16string> expected;
  std::map<std::string, Decimal> carried;  // per account
  for (const auto& row : rows) {
    if (!JournalBaseSelection::PassesFilters(*row, criteria)) continue;
    const CStringW date = row->GetField(acc::trans::kDate);
    if (date.IsEmpty() || criteria.period.IsBeforeStart(date)) {
      carried[Utf8(row->GetField(kAccount))].Add(row->GetField(kAmount).ToDecimal());
      continue;
    }
    if (!criteria.period.ContainsDate(date)) continue;
    expected.push_back(whole(*row));
  }
  // One carry-forward row per account, in the order of their codes.
  std::vector<std::string> carriedLines;
  for (const auto& [account, amount] : carried) {
    CStringW text;
    text.SetDecimal(amount, 2, 3, true);
    carriedLines.push_back(account + "|CarryForward|" + Utf8(text));
  }
  ASSERT_EQ(carriedLines.size(), 2u);  // Alpha and Beta
  const RigaList& selected = selection.GetRows();
  const auto first = static_cast<int32_t>(carriedLines.size());
  ASSERT_EQ(selected.GetCount(), static_cast<int32_t>(expected.size()) + first);
  for (int32_t i = 0; i < first; ++i) {
    EXPECT_EQ(Fields(*selected.GetAt(i), {kAccount, acc::trans::kDescription, kAmount}),
              carriedLines[static_cast<size_t>(i)]);
  }
  for (int32_t i = first; i < selected.GetCount(); ++i) {
    const Riga& row = *selected.GetAt(i);
    ASSERT_TRUE(whole(row) == expected[static_cast<size_t>(i - first)]) << "row " << i;
    EXPECT_EQ(row.rowId, i - first + 1);
  }
}

// Cash, Alpha and Beta from 1 March with the rows before carried forward,
// totalled by account as the group totals make it and as a report names
// each row's group itself: each account's running balance starts from its
// own carry forward (cash 500.00 opening and 200.00 in February; Beta's
// invoice and payment of February net to nothing) and the account's total
// prints its balance at the end of the period.
TEST_F(JournalSelectionTest, CarryForwardOfSeveralAccountsStartsEachAccountsBalance) {
  JournalTransactions& journal = BuildJournal();
  JournalSelectionCriteria criteria = Period("20250301", "20251231", true);
  for (const char* account : {"1000", "1100", "1101"}) criteria.AddFilter(kAccount, W(account));
  // The book is kept in its base currency alone: nothing in currency.
  const std::vector<std::string> byAccount = {
      "1000|CarryForward||700.00|",       "1000|Payment F1|20250310|750.00|", "1000|Rent|20250720|650.00|",
      "1100|Invoice F1|20250301|108.00|", "1100|Payment F1|20250310|58.00|",  "1100|Reminder F1|20250415||",
      "1101|Invoice F3|20250610|300.00|", "1101|Invoice F3|20250610|600.00|",
  };
  struct Case {
    const char* name;
    std::function<void(JournalBaseSelection&)> total;
  };
  const Case cases[] = {
      {"group totals by account",
       [](JournalBaseSelection& selection) {
         std::vector<GroupingLevel> levels;
         AddGroupingLevel(levels, kAccount, W("Account"));
         selection.AddGroupTotals(false, levels);
       }},
      {"each row's group its account",
       [](JournalBaseSelection& selection) {
         RigaList& rows = selection.GetRows();
         std::set<std::string> accounts;
         for (const auto& row : rows) {
           row->SetField(kGr, row->GetField(kAccount));
           accounts.insert(Utf8(row->GetField(kAccount)));
         }
         for (const std::string& account : accounts) {
           rows.AppendRow(MakeRow({{kGroup, account.c_str()}, {kAccount, account.c_str()}}), true);
         }
         selection.ComputeTotalsAndBalances(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalBaseSelection selection(&journal);
    selection.SelectFromJournal(criteria, true);
    c.total(selection);
    const auto [printed, book] = PrintedAndBookBalances(journal.GetRows(), criteria, selection.GetRows());
    EXPECT_EQ(printed, book);
    std::vector<std::string> rows;
    for (const std::string& line : printed) {
      if (line.find("|total|") == std::string::npos) rows.push_back(line);
    }
    EXPECT_EQ(rows, byAccount);
  }
}

// For every account: its actual rows under one group row; the group's
// debit less credit and the last running balance are the account's
// balance in the book, and with totals only the group row alone remains.
TEST_F(JournalSelectionTest, GroupTotalsAndRunningBalancesEqualTheBook) {
  JournalTransactions& journal = BuildJournal();
  ContBase& kind = *journal.GetConta();
  for (const char* code : {"1000", "1100", "1101", "2200", "2800", "3000", "4000"}) {
    SCOPED_TRACE(code);
    int accountRow = -1;
    ASSERT_TRUE(kind.FindAccountInAccounts(W(code), accountRow));
    const std::string balance = Utf8(kind.GetAccounts()->GetRows().GetAt(accountRow)->GetField(acc::account::kBalance));
    ASSERT_FALSE(balance.empty());
    for (bool totalsOnly : {false, true}) {
      JournalSelectionCriteria criteria;
      criteria.AddFilter(kAccount, W(code));
      criteria.AddFilter(kLineType, W("1"));
      JournalBaseSelection selection(&journal);
      selection.SelectFromJournal(criteria, true);
      selection.SortRows(acc::trans::kDate, kAccount);
      RigaList& rows = selection.GetRows();
      for (const auto& row : rows) row->SetField(kGr, W(code));
      rows.AppendRow(MakeRow({{kGroup, code}, {kAccount, code}}), true);
      selection.ComputeTotalsAndBalances(totalsOnly);
      selection.CompleteGroupRows();
      const Riga& group = *rows.GetAt(rows.GetCount() - 1);
      ASSERT_EQ(Utf8(group.GetField(kGroup)), code);
      CStringW total = group.GetField(kDebit);
      total.SubtractNumber(group.GetField(kCredit), 2, 3);
      EXPECT_EQ(Utf8(total), balance);
      EXPECT_EQ(Utf8(group.GetField(kBalance)), balance);
      if (totalsOnly) {
        EXPECT_EQ(rows.GetCount(), 1);
        continue;
      }
      EXPECT_EQ(Utf8(group.GetField(kAccountDescription)),
                Utf8(kind.GetAccounts()->GetRows().GetAt(accountRow)->GetField(acc::account::kDescription)));
      // The last row that moves the account (a reminder moves nothing).
      std::string last;
      for (int32_t i = 0; i + 1 < rows.GetCount(); ++i) {
        const Riga& row = *rows.GetAt(i);
        if (row.GetField(kDebit).HasText() || row.GetField(kCredit).HasText()) last = Utf8(row.GetField(kBalance));
      }
      EXPECT_EQ(last, balance);
    }
  }
}

TEST_F(JournalSelectionTest, SumsOfTheSelectedRows) {
  JournalTransactions& journal = BuildJournal();
  JournalSelectionCriteria criteria;
  criteria.AddFilter(kAccount, W("1100"));
  JournalBaseSelection selection(&journal);
  selection.SelectFromJournal(criteria, true);
  CStringW amount;
  CStringW amountCurrency;
  selection.SumAmounts(amount, amountCurrency);
  EXPECT_EQ(Utf8(amount), "58.00");
  EXPECT_EQ(Utf8(selection.SumField(kDebit, true)), "108.00");
  EXPECT_EQ(Utf8(selection.SumField(kCredit, true)), "50.00");
  EXPECT_EQ(Utf8(selection.SumField(kBalance, true)), "");
  std::unique_ptr<RigaList> copy = selection.CopyRows();
  EXPECT_EQ(copy->GetCount(), 3);
}

// One summary per account and invoice: its first date with the amounts of
// that date (two postings of 300.00 on 10 June make 600.00); later payments
// change nothing. Group rows take the summary of their invoice.
TEST_F(JournalSelectionTest, InvoiceSummariesAndGroupRows) {
  JournalTransactions& journal = BuildJournal();
  JournalBaseSelection selection(&journal);
  JournalSelectionCriteria criteria;
  criteria.AddFilter(kAccountGrOriginal, W("CL"));
  selection.SelectFromJournal(criteria, true);
  std::vector<std::string> summaries;
  for (const auto& [key, summary] : selection.GetInvoiceSummaries(CStringW())) {
    summaries.push_back(Fields(summary, {1, 2, 3, 4, 5, 6, 7, 8}));
  }
  EXPECT_EQ(summaries, (std::vector<std::string>{"F1|1100|20250301||108.00||37|1",
                                                 "F2|1101|20250201||200.00|||",
                                                 "F3|1101|20250610||600.00||-39|"}));
  EXPECT_EQ(selection.GetInvoiceSummaries(W("1100")).size(), 1u);
  EXPECT_EQ(Utf8(selection.GetAccountDescriptions().at(W("1101"))), "Beta");

  RigaList& rows = selection.GetRows();
  rows.AppendRow(MakeRow({{kGroup, "F3"}, {kAccount, "1101"}, {acc::trans::kDocPayed, "F3"}}), true);
  rows.AppendRow(MakeRow({{kGroup, "F9"}, {kAccount, "1199"}, {acc::trans::kDocPayed, "F9"}}), true);
  selection.CompleteGroupRows();
  EXPECT_EQ(Fields(*rows.GetAt(rows.GetCount() - 2),
                   {kAccountDescription, acc::trans::kDate, kInvoiceDaysPastDue, kInvoiceLastReminder}),
            "Beta|20250610|-39|");
  EXPECT_EQ(Fields(*rows.GetAt(rows.GetCount() - 1),
                   {kAccountDescription, acc::trans::kDate, kInvoiceDaysPastDue, kInvoiceLastReminder}),
            "|||");
}

// The selection shows in the journal's table.
TEST_F(JournalSelectionTest, ShowPutsTheSelectionInTheJournalTable) {
  JournalTransactions& journal = BuildJournal();
  JournalBaseSelection selection(&journal);
  JournalSelectionCriteria criteria;
  criteria.AddFilter(kAccount, W("2800"));
  selection.SelectFromJournal(criteria, true);
  BDTabDati* table = selection.Show();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetRowCount(), 1);
  EXPECT_EQ(Utf8(table->GetRows().GetAt(0)->GetField(kAmount)), "-500.00");
  std::vector<GroupingLevel> levels;
  AddGroupingLevel(levels, 0, W("none"));
  AddGroupingLevel(levels, kAccount, W("2800"));
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].columnId, kAccount);
}

namespace {

// The row's whole record as text, for messages.
std::u16string Record(const Riga& row) { return std::u16string(row.GetValues().View()); }

// The keys of the row's whole record, in their order, and a key it lacks.
std::vector<int> KeysOf(const Riga& row) {
  const ContCampo values = row.GetValues();
  std::vector<int> keys;
  for (int at = values.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = values.NextEntry(at)) {
    keys.push_back(values.GetEntryKey(at));
  }
  keys.push_back(31999);
  return keys;
}

}  // namespace

// A selected row refers to its journal row instead of copying it: each
// read, and the record each write leaves, is what the same step gives on a
// whole copy of the journal row (the journal's table row), and a copy of a
// selected row written leaves the selected row as it was.
TEST_F(JournalSelectionTest, SelectedRowsReadAndWriteAsWholeCopies) {
  JournalTransactions& journal = BuildJournal();
  JournalBaseSelection selection(&journal);
  selection.SelectFromJournal(JournalSelectionCriteria(), true);
  const RigaList& whole = journal.GetRows();
  const RigaList& selected = selection.GetRows();
  ASSERT_EQ(selected.GetCount(), whole.GetCount());
  ASSERT_GT(selected.GetCount(), 10);
  int shared = 0;
  for (const auto& row : selected) shared += row->HasSharedValues() ? 1 : 0;
  EXPECT_EQ(shared, selected.GetCount());

  Riga other;
  other.SetField(kAccount, W("9999"));
  other.SetField(acc::trans::kDate, W("20251231"));
  struct Step {
    const char* name;
    std::function<void(Riga&)> apply;
  };
  namespace t = acc::trans;
  const Step steps[] = {
      {"none", [](Riga&) {}},
      {"a journal field", [](Riga& r) { r.SetField(kAmount, W("12.50")); }},
      {"a field of the source row", [](Riga& r) { r.SetField(t::kDescription, W("Changed")); }},
      {"a field of the account", [](Riga& r) { r.SetField(kAccountDescription, u"Renamed"); }},
      {"a new field, then again", [](Riga& r) {
         r.SetField(kGr, W("G1"));
         r.SetField(kBalance, W("3.00"));
         r.SetField(kGr, W("G22"));
       }},
      {"an empty journal field", [](Riga& r) { r.SetField(kAccount, u""); }},
      {"an empty source field", [](Riga& r) { r.SetField(t::kDate, W("")); }},
      {"the same value if changed", [](Riga& r) { r.SetFieldIfChanged(kAccount, r.GetField(kAccount)); }},
      {"another value if changed", [](Riga& r) { r.SetFieldIfChanged(t::kDate, W("20250102")); }},
      {"numbers", [](Riga& r) {
         r.SetFieldInt(kTotalsFlag, 3);
         r.SetFieldInt(kOperationType, 7);
         r.SetFieldInt(kAmountSection, 0);
       }},
      {"number 0 of a source field", [](Riga& r) { r.SetFieldInt(t::kDescription, 0); }},
      {"removed fields", [](Riga& r) {
         r.RemoveField(kDebit);
         r.RemoveField(t::kDate);
         r.RemoveField(31999);
       }},
      {"renamed key", [](Riga& r) { r.RenameKey(t::kDescription, kGroup); }},
      {"decimal added", [](Riga& r) { r.SetFieldDecimal(kDebit, W("1.005"), 2, 3, ContCampo::kDecimalAdd); }},
      {"copied fields", [&other](Riga& r) {
         r.CopyField(kAccount, other);
         r.CopyField(t::kDate, other);
         r.CopyField(kGr, other);
       }},
      {"invalid keys", [](Riga& r) {
         r.SetField(0, W("x"));
         r.SetFieldInt(40000, 5);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    for (int32_t i = 0; i < selected.GetCount(); ++i) {
      const Riga& source = *selected.GetAt(i);
      Riga plain(*whole.GetAt(i));
      Riga copy(source);
      step.apply(plain);
      step.apply(copy);
      ASSERT_TRUE(Record(copy) == Record(plain)) << "row " << i << ": " << Utf8(CStringW(Record(copy).c_str()));
      EXPECT_EQ(copy.IsEmpty(), plain.IsEmpty());
      const std::vector<int> keys = KeysOf(plain);
      for (int key : keys) {
        EXPECT_EQ(Utf8(copy.GetField(key)), Utf8(plain.GetField(key))) << "row " << i << " key " << key;
        EXPECT_EQ(copy.GetFieldInt(key), plain.GetFieldInt(key));
        EXPECT_EQ(copy.HasAnyField(key), plain.HasAnyField(key));
        EXPECT_TRUE(copy.FieldEquals(key, plain.GetField(key)));
      }
      const ContCampo::FieldKeys plan(keys.data(), static_cast<int>(std::min<size_t>(keys.size(), 64)));
      std::vector<std::u16string_view> copyViews(64);
      std::vector<std::u16string_view> plainViews(64);
      EXPECT_EQ(copy.GetFieldViews(plan, copyViews.data()), plain.GetFieldViews(plan, plainViews.data()));
      EXPECT_TRUE(copyViews == plainViews) << "row " << i;
      // The selected row itself is as it was.
      ASSERT_TRUE(Record(source) == Record(*whole.GetAt(i))) << "row " << i;
      ASSERT_TRUE(source.HasSharedValues());
    }
  }
}

// The selected rows keep the values they were made with when the book's
// rows they share records with are edited and removed and the journal is
// emptied and destroyed; they are written and shown as before.
TEST_F(JournalSelectionTest, SelectedRowsKeepTheirValuesWhenTheBookAndJournalChange) {
  JournalTransactions& journal = BuildJournal();
  JournalBaseSelection selection(&journal);
  selection.SelectFromJournal(JournalSelectionCriteria(), true);
  const RigaList& selected = selection.GetRows();
  std::vector<std::u16string> before;
  for (const auto& row : selected) before.push_back(Record(*row));
  ASSERT_GT(before.size(), 10u);

  ContBase& kind = *journal.GetConta();
  for (const auto& row : kind.GetTransactions()->GetRows()) {
    row->SetField(acc::trans::kDescription, W("Edited"));
    row->SetField(acc::trans::kDate, W("20991231"));
  }
  for (const auto& row : kind.GetAccounts()->GetRows()) row->SetField(acc::account::kDescription, W("Edited"));
  std::vector<std::u16string> edited;
  for (const auto& row : selected) edited.push_back(Record(*row));
  EXPECT_TRUE(edited == before);

  kind.GetTransactions()->GetRows().RemoveAll();
  kind.GetAccounts()->GetRows().RemoveAll();
  journal.RemoveAllRows();
  std::vector<std::u16string> emptied;
  for (const auto& row : selected) emptied.push_back(Record(*row));
  EXPECT_TRUE(emptied == before);

  // The table shows whole rows, equal to the selected ones.
  BDTabDati* table = selection.Show();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetRowCount(), selected.GetCount());
  for (int32_t i = 0; i < table->GetRowCount(); ++i) {
    const Riga& shown = *table->GetRows().GetAt(i);
    EXPECT_FALSE(shown.HasSharedValues());
    EXPECT_TRUE(std::u16string(shown.values.View()) == before[static_cast<size_t>(i)]) << "row " << i;
  }

  RigaList kept(selected);
  m_journal.reset();
  for (int32_t i = 0; i < kept.GetCount(); ++i) {
    Riga& row = *kept.GetAt(i);
    EXPECT_TRUE(Record(row) == before[static_cast<size_t>(i)]) << "row " << i;
    row.SetField(kGr, W("G"));
    EXPECT_EQ(Utf8(row.GetField(kGr)), "G");
    EXPECT_TRUE(row.MakeValuesWhole());
    EXPECT_FALSE(row.HasSharedValues());
    EXPECT_EQ(Utf8(row.values.GetField(kGr)), "G");
  }
}
