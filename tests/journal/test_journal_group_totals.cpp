// Group totals of a journal selection: the "void_" filling of empty values,
// the keys with the deepest level first, the "Total for" rows with their
// parent keys and level values, then the sums and the order of the groups;
// on a few rows made here and on the real journal of the test book.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal/JournalBaseSelection.h"
#include "test_journal_support.h"

using namespace jrntest;
using namespace jrn::field;

namespace {

namespace trans = acc::trans;

// A journal row of an account and an invoice with a signed amount, split
// into debit or credit as the journal writes it.
Riga GroupTotalsRow(const char* account, const char* invoice, const char* amount, const char* description = "") {
  Riga row = MakeRow({{kAccount, account}, {trans::kDocPayed, invoice}, {kAmount, amount},
                      {kAccountDescription, description}});
  if (amount[0] == '-') {
    row.SetField(kCredit, W(amount + 1));
  } else {
    row.SetField(kDebit, W(amount));
  }
  return row;
}

std::vector<GroupingLevel> AccountInvoiceLevels(const char* accountTitle = "", const char* invoiceTitle = "") {
  std::vector<GroupingLevel> levels;
  AddGroupingLevel(levels, kAccount, W(accountTitle));
  AddGroupingLevel(levels, trans::kDocPayed, W(invoiceTitle));
  return levels;
}

// Key | parent | account | invoice | description | amount | balance.
std::vector<std::string> GroupTotalsLines(const JournalBaseSelection& selection) {
  return Lines(selection.GetRows(), {kGroup, kGr, kAccount, trans::kDocPayed, trans::kDescription, kAmount, kBalance});
}

class JournalGroupTotalsTest : public ::testing::Test, public JournalBook {
 protected:
  // The journal of the book's transactions, the customers' rows selected.
  JournalBaseSelection& CustomerSelection() {
    ContDoppia& kind = MakeCurrentYear();
    m_journal = std::make_unique<JournalTransactions>(&kind);
    m_journal->GetParam().addTransactions = true;
    m_journal->GetParam().csGruppoClienti = W("CL");
    m_journal->SetToday(W("20250601"));
    m_journal->Build();
    m_selection = std::make_unique<JournalBaseSelection>(m_journal.get());
    JournalSelectionCriteria criteria;
    criteria.AddFilter(kAccountGrOriginal, W("CL"));
    m_selection->SelectFromJournal(criteria, true);
    return *m_selection;
  }

  std::unique_ptr<JournalTransactions> m_journal;
  std::unique_ptr<JournalBaseSelection> m_selection;
};

}  // namespace

TEST(JournalGroupTotalsRowsTest, AccountAndInvoiceKeysWithAVoidInvoice) {
  JournalBaseSelection selection(nullptr);
  RigaList& rows = selection.GetRows();
  rows.AppendRow(GroupTotalsRow("A", "INV1", "100.00", "Alpha"), true);
  rows.AppendRow(GroupTotalsRow("A", "INV2", "-30.00", "Alpha"), true);
  rows.AppendRow(GroupTotalsRow("B", "", "20.00", "Beta"), true);

  selection.AddGroupTotals(false, AccountInvoiceLevels());

  // Each group's total row follows its members, the account's after its
  // invoices'; the members name their full keys and the empty invoice of B
  // reads void_B.
  EXPECT_EQ(GroupTotalsLines(selection),
            (std::vector<std::string>{
                "|_L2_INV1_L1_A|A|INV1||100.00|100.00",
                "_L2_INV1_L1_A|_L1_A|A|INV1|Total for  INV1 |100.00|100.00",
                "|_L2_INV2_L1_A|A|INV2||-30.00|-30.00",
                "_L2_INV2_L1_A|_L1_A|A|INV2|Total for  INV2 |-30.00|-30.00",
                "_L1_A||A||Total for  A Alpha|70.00|70.00",
                "|_L2_void_B_L1_B|B|void_B||20.00|20.00",
                "_L2_void_B_L1_B|_L1_B|B|void_B|Total for  void_B |20.00|20.00",
                "_L1_B||B||Total for  B Beta|20.00|20.00",
            }));
}

TEST(JournalGroupTotalsRowsTest, EmptyValuesTakeTheValueTheStepBeforeRead) {
  struct Case {
    const char* name;
    std::vector<std::vector<const char*>> rows;  // account, invoice
    std::vector<std::string> members;            // account|invoice|2002 of the rows, in their order
  };
  const Case cases[] = {
      // The first row's first step has nothing before it.
      {"empty first account", {{"", "F1"}}, {"void_|F1|_L2_F1_L1_void_"}},
      // A row's first step takes the value the last step of the row
      // before read, as read: the invoice F1, not a filled value.
      {"account after an invoice", {{"A", "F1"}, {"", "F2"}}, {"A|F1|_L2_F1_L1_A", "void_F1|F2|_L2_F2_L1_void_F1"}},
      {"both empty after an empty invoice",
       {{"A", ""}, {"", ""}},
       {"A|void_A|_L2_void_A_L1_A", "void_|void_|_L2_void__L1_void_"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalBaseSelection selection(nullptr);
    for (const auto& values : c.rows) selection.GetRows().AppendRow(GroupTotalsRow(values[0], values[1], "1.00"), true);
    selection.AddGroupTotals(false, AccountInvoiceLevels());
    std::vector<std::string> lines;
    for (const auto& row : selection.GetRows()) {
      if (row->GetFieldView(kGroup).empty()) lines.push_back(Fields(*row, {kAccount, trans::kDocPayed, kGr}));
    }
    EXPECT_EQ(lines, c.members);
  }
}

TEST(JournalGroupTotalsRowsTest, TotalsOnlyKeepsTheTotalRows) {
  JournalBaseSelection selection(nullptr);
  RigaList& rows = selection.GetRows();
  rows.AppendRow(GroupTotalsRow("A", "INV1", "100.00"), true);
  rows.AppendRow(GroupTotalsRow("A", "INV1", "-40.00"), true);
  rows.AppendRow(GroupTotalsRow("B", "INV2", "5.00"), true);

  selection.AddGroupTotals(true, AccountInvoiceLevels("Account", "Invoice"));

  EXPECT_EQ(Lines(selection.GetRows(), {kGroup, trans::kDescription, kAmount, kDebit, kCredit}),
            (std::vector<std::string>{"_L2_INV1_L1_A|Total for Invoice INV1 |60.00|100.00|40.00",
                                      "_L1_A|Total for Account A |60.00|100.00|40.00",
                                      "_L2_INV2_L1_B|Total for Invoice INV2 |5.00|5.00|",
                                      "_L1_B|Total for Account B |5.00|5.00|"}));
}

TEST_F(JournalGroupTotalsTest, CustomersByGroupAccountAndInvoiceOfTheRealJournal) {
  JournalBaseSelection& selection = CustomerSelection();
  std::vector<GroupingLevel> levels;
  AddGroupingLevel(levels, kAccountGrOriginal, W("Group"));
  AddGroupingLevel(levels, kAccount, W("Account"));
  AddGroupingLevel(levels, trans::kDocPayed, W("Invoice"));

  selection.AddGroupTotals(true, levels);

  // The sums are those of the book: 1100 owes 108.00 - 50.00 of F1 (its
  // reminder has no amount), 1101 paid F2 and owes F3 twice. Only total
  // rows stay, each after the groups it holds, and they keep the account's
  // description and the invoice's first date of their members.
  EXPECT_EQ(Lines(selection.GetRows(), {kGroup, kGr, kAccountGrOriginal, kAccount, trans::kDocPayed,
                                        trans::kDescription, kAccountDescription, trans::kDate, kAmount}),
            (std::vector<std::string>{
                "_L3_F1_L2_1100_L1_CL|_L2_1100_L1_CL|CL|1100|F1|Total for Invoice F1 |Alpha|20250301|58.00",
                "_L2_1100_L1_CL|_L1_CL|CL|1100||Total for Account 1100 Alpha|Alpha||58.00",
                "_L3_F2_L2_1101_L1_CL|_L2_1101_L1_CL|CL|1101|F2|Total for Invoice F2 |Beta|20250201|",
                "_L3_F3_L2_1101_L1_CL|_L2_1101_L1_CL|CL|1101|F3|Total for Invoice F3 |Beta|20250610|600.00",
                "_L2_1101_L1_CL|_L1_CL|CL|1101||Total for Account 1101 Beta|Beta||600.00",
                "_L1_CL||CL|||Total for Group CL Customers|||658.00",
            }));
}
