// The result tables of the accounting report on a small double-entry book
// with groups and separator rows: the copy of Accounts (kind 0) with the
// options applied, the accounts placed by their BClass under the Totals
// groups (kind 1), and the first step computed for a period.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/StruTotaliGruppi.h"
#include "document/TipoVisteList.h"
#include "doubleentry/DoubleEntryIds.h"
#include "reportparams/ProspettoParam.h"
#include "test_accounting_report_support.h"

using namespace dbltest;
using namespace reporttest;

namespace {

class AccountingReportTablesTest : public ::testing::Test, public ReportBookFixture {};

// Kind 0 under each combination of options that matters: which rows stay.
TEST_F(AccountingReportTablesTest, KindZeroKeepsTheRowsTheOptionsLetThrough) {
  struct Case {
    const char* name;
    bool totalsOnly;
    bool withoutMovements;
    bool zeroBalance;
    bool excludeEmptyGroups;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"defaults", false, false, false, false,
       {"-", "Balance sheet", "1000 Cash", "[10] Liquid assets", "-", "1100 Receivables",
        "[1] Total assets", "-", "[2] Total liabilities", "-", "[29] Old accounts", "-",
        "2800 Capital", "[3] Capital", "[00] Total"}},
      {"groups without accounts excluded", false, false, false, true,
       {"-", "Balance sheet", "1000 Cash", "[10] Liquid assets", "-", "1100 Receivables",
        "[1] Total assets", "-", "-", "2800 Capital", "[3] Capital", "[00] Total"}},
      {"totals only", true, true, true, false,
       {"-", "Balance sheet", "[10] Liquid assets", "-", "[1] Total assets", "-",
        "[2] Total liabilities", "-", "[29] Old accounts", "-", "[3] Capital", "[00] Total"}},
      {"totals only, empty groups excluded", true, false, false, true,
       {"-", "Balance sheet", "[10] Liquid assets", "-", "[1] Total assets", "-", "[3] Capital",
        "[00] Total"}},
      {"accounts without transactions", false, true, false, true,
       {"-", "Balance sheet", "1000 Cash", "1020 Bank", "[10] Liquid assets", "-",
        "1100 Receivables", "[1] Total assets", "-", "2000 Payables", "[2] Total liabilities",
        "-", "2900 Old", "[29] Old accounts", "-", "2800 Capital", "[3] Capital", "[00] Total"}},
      {"zero balance alone keeps them too", false, false, true, true,
       {"-", "Balance sheet", "1000 Cash", "1020 Bank", "[10] Liquid assets", "-",
        "1100 Receivables", "[1] Total assets", "-", "2000 Payables", "[2] Total liabilities",
        "-", "2900 Old", "[29] Old accounts", "-", "2800 Capital", "[3] Capital", "[00] Total"}},
  };
  ContDoppia& kind = MakeReportBook();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProspettoParam record;
    record.opzioneSoloTotali = c.totalsOnly;
    record.opzioneSenzaMovimento = c.withoutMovements;
    record.opzioneSaldoZero = c.zeroBalance;
    record.opzioneEscludiGruppiSenzaConti = c.excludeEmptyGroups;
    BDTabDati* result = kind.MakeReportAsAccounts(acc::table::kAccounts, record);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(RowLabels(*result), c.rows);
  }
}

TEST_F(AccountingReportTablesTest, KindZeroResultIsATemporaryCopyNamedAccountsReport) {
  ContDoppia& kind = MakeReportBook();
  file->SetModified(false);
  const int accountRows = kind.GetAccounts()->GetRowCount();
  ProspettoParam record;
  BDTabDati* result = kind.MakeReportAsAccounts(acc::table::kAccounts, record);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetId(), 151);
  EXPECT_EQ(Utf8(result->GetXmlName()), "AccountsReport");
  EXPECT_EQ(Utf8(result->GetTitle()), "Accounts Report");
  EXPECT_EQ(result->GetSourceTableId(), 100);
  EXPECT_EQ(result->GetDisplayGroup(), 98);
  EXPECT_FALSE(result->IsSaved());
  EXPECT_EQ(result->GetViews().GetCurrentViewId(), 1);
  EXPECT_EQ(result->GetViews().GetDisplayMode(), 2);
  // Every kept row carries the keep mark; the group totals are the book's.
  for (int32_t i = 0; i < result->GetRowCount(); ++i) {
    EXPECT_TRUE(result->GetRows().GetAt(i)->GetField(ContDoppia::kReportKeepRows).HasText()) << i;
  }
  EXPECT_EQ(GroupCell(*result, "1", dbl::account::kBalance), "10000.00");
  EXPECT_EQ(GroupCell(*result, "3", dbl::account::kBalance), "-10000.00");
  // The book itself is untouched.
  EXPECT_EQ(kind.GetAccounts()->GetRowCount(), accountRows);
  EXPECT_FALSE(kind.GetAccounts()->GetRows().GetAt(2)->GetField(1019).HasText());

  // A second run empties and fills the same table again.
  record.opzioneSoloTotali = true;
  BDTabDati* again = kind.MakeReportAsAccounts(acc::table::kAccounts, record);
  EXPECT_EQ(again, result);
  EXPECT_EQ(file->GetTable(151), result);
  EXPECT_EQ(RowLabels(*again).size(), 12u);
}

// The keep marks of MarkRowsByKind go through the table, one kind of row
// at a time: group rows before account rows before description rows.
TEST_F(AccountingReportTablesTest, MarkRowsByKindMarksOneKindOfRow) {
  ContDoppia& kind = MakeReportBook();
  BDTabDati& accounts = *kind.GetAccounts();
  struct Case {
    bool descriptions, accounts, groups, others;
    std::vector<std::string> marked;
  };
  const std::vector<Case> cases = {
      {true, false, false, false, {"Balance sheet"}},
      {false, true, false, false,
       {"1000 Cash", "1020 Bank", "1100 Receivables", "2000 Payables", "2900 Old", "2800 Capital"}},
      {false, false, true, false,
       {"[10] Liquid assets", "[1] Total assets", "[2] Total liabilities", "[29] Old accounts",
        "[3] Capital", "[00] Total"}},
      {false, false, false, true, {"-", "-", "-", "-", "-"}},
  };
  for (const Case& c : cases) {
    accounts.GetRows().RemoveFieldAllRows(ContDoppia::kReportKeepRows);
    kind.MarkRowsByKind(&accounts, c.descriptions, c.accounts, c.groups, c.others);
    std::vector<std::string> marked;
    for (int32_t i = 0; i < accounts.GetRowCount(); ++i) {
      const Riga& row = *accounts.GetRows().GetAt(i);
      const std::string mark = Utf8(row.GetField(ContDoppia::kReportKeepRows));
      if (mark.empty()) continue;
      EXPECT_EQ(mark, "1");
      marked.push_back(Label(row));
    }
    EXPECT_EQ(marked, c.marked);
  }
  accounts.GetRows().RemoveFieldAllRows(ContDoppia::kReportKeepRows);
}

// Rows of a table without the options: only the passes on marks and empty
// rows, and the group marks that climb.
TEST_F(AccountingReportTablesTest, ApplyReportOptionsKeepsEmptyRowsNextToKeptOnes) {
  ContDoppia& kind = MakeReportBook();
  ProspettoParam record;
  StruTotaliGruppi totals(2, 0);
  BDTabDati* result = kind.MakeAccountingReportTable(acc::table::kAccounts, record, totals);
  ASSERT_NE(result, nullptr);
  RigaList& rows = result->GetRows();
  rows.RemoveAll();
  // Two empty rows on top, a group whose member is kept by the options,
  // an empty row, a group without amounts, two empty rows at the bottom.
  rows.AppendRow(Riga(), true);
  rows.AppendRow(Riga(), true);
  rows.AppendRow(MakeRow({{1011, "1000"}, {1012, "Kept"}, {1014, "A"}, {1025, "5.00"}}), true);
  rows.AppendRow(MakeRow({{1010, "A"}, {1012, "Group A"}, {1014, "T"}}), true);
  rows.AppendRow(Riga(), true);
  rows.AppendRow(MakeRow({{1011, "2000"}, {1012, "Dropped"}, {1014, "B"}}), true);
  rows.AppendRow(MakeRow({{1010, "B"}, {1012, "Group B"}, {1014, "T"}}), true);
  rows.AppendRow(Riga(), true);
  rows.AppendRow(MakeRow({{1010, "T"}, {1012, "Top"}}), true);
  rows.AppendRow(Riga(), true);
  rows.AppendRow(Riga(), true);
  record.ncdGRConti = dbl::account::kGr;
  kind.ApplyReportOptions(result, record);
  // Group A and T climb from the kept account; the empty rows at the
  // bottom follow the kept Top row.
  EXPECT_EQ(RowLabels(*result),
            (std::vector<std::string>{"-", "-", "1000 Kept", "[A] Group A", "-", "-", "[T] Top", "-",
                                      "-"}));
}

// With the grouping column of the record, an account's group decides:
// ReportTotalsOnly leaves its accounts out, ReportWithMovements keeps them.
TEST_F(AccountingReportTablesTest, GroupRowColumnsOverrideTheOptionsForTheirAccounts) {
  ContDoppia& kind = MakeReportBook();
  ProspettoParam record;
  StruTotaliGruppi totals(2, 0);
  BDTabDati* result = kind.MakeAccountingReportTable(acc::table::kAccounts, record, totals);
  ASSERT_NE(result, nullptr);
  RigaList& rows = result->GetRows();
  rows.RemoveAll();
  rows.AppendRow(MakeRow({{1011, "1000"}, {1012, "Rich"}, {1014, "A"}, {1025, "5.00"}}), true);
  rows.AppendRow(MakeRow({{1010, "A"}, {1012, "Totals only"}, {1018, "x"}, {1025, "5.00"}}), true);
  rows.AppendRow(MakeRow({{1011, "2000"}, {1012, "Poor"}, {1014, "B"}}), true);
  rows.AppendRow(MakeRow({{1010, "B"}, {1012, "With movements"}, {1020, "x"}}), true);
  record.ncdGRConti = dbl::account::kGr;
  record.opzioneEscludiGruppiSenzaConti = true;
  kind.ApplyReportOptions(result, record);
  EXPECT_EQ(RowLabels(*result),
            (std::vector<std::string>{"[A] Totals only", "2000 Poor", "[B] With movements"}));
}

// Kind 1: the accounts under the Totals groups of their BClass, with the
// Totals structure's totals.
TEST_F(AccountingReportTablesTest, KindOneGroupsTheAccountsUnderTheTotalsStructure) {
  ContDoppia& kind = MakeReportBook();
  ProspettoParam record;
  record.tipoProspetto = ContDoppia::kReportByClass;
  BDTabDati* result = kind.MakeReportOfKind(acc::table::kAccounts, record);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetId(), 151);
  EXPECT_EQ(file->GetTable(1002), nullptr);
  // Each account stands before its class; the Totals rows are all kept
  // (their keep marks come with them).
  const std::vector<std::string> labels = RowLabels(*result);
  std::vector<std::string> accounts;
  for (const std::string& label : labels) {
    if (label.rfind("[", 0) != 0 && label != "-") accounts.push_back(label);
  }
  EXPECT_EQ(accounts, (std::vector<std::string>{"1000 Cash", "1100 Receivables", "2800 Capital"}));
  for (int32_t i = 0; i < result->GetRowCount(); ++i) {
    const Riga& row = *result->GetRows().GetAt(i);
    if (row.GetField(1011).IsEmpty()) continue;
    EXPECT_EQ(Utf8(row.GetField(1014)), Utf8(row.GetField(dbl::account::kBClass)));
    // The next group row is the class's.
    const Riga& next = *result->GetRows().GetAt(i + 1);
    const std::string group = Utf8(next.GetField(1010));
    if (!group.empty()) EXPECT_EQ(group, Utf8(row.GetField(dbl::account::kBClass)));
  }
  EXPECT_EQ(GroupCell(*result, "1", dbl::account::kBalance), "10000.00");
  EXPECT_EQ(GroupCell(*result, "2", dbl::account::kBalance), "-10000.00");
  // No message: every account has a class, the Totals structure is sound.
  EXPECT_EQ(messages.Count(), 0u) << messages.Text(0);
}

// Kind 1 on a chart with an account without class: reported once and named
// under the lines with an amount, neither without one.
TEST_F(AccountingReportTablesTest, KindOneReportsAccountsWithoutAClassThatCarryAnAmount) {
  ContDoppia& kind = MakeReportBook();
  RigaList& accounts = kind.GetAccounts()->GetRows();
  accounts.GetAt(RowOf("1020"))->RemoveField(dbl::account::kBClass);    // no amount
  accounts.GetAt(RowOf("2800"))->RemoveField(dbl::account::kBClass);    // an amount
  messages.Clear();
  ProspettoParam record;
  record.tipoProspetto = ContDoppia::kReportByClass;
  record.opzioneSegnalaMancaRagr = false;  // kind 1 always reports
  BDTabDati* result = kind.MakeReportOfKind(acc::table::kAccounts, record);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), 9418);
  EXPECT_EQ(messages.Item(0), "2800");
  const std::vector<std::string> labels = RowLabels(*result);
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(labels.end() - 2, labels.end()),
            (std::vector<std::string>{"-", "2800 Capital -10'000.00: Account without grouping"}));
  for (const std::string& label : labels) {
    EXPECT_NE(label, "2800 Capital");
    EXPECT_EQ(label.find("1020"), std::string::npos) << label;
  }
}

// The first step for a period: the statement tables computed, 151 taken as
// the result, its period columns summed into the groups, and an unmodified
// file left unmodified.
TEST_F(AccountingReportTablesTest, PeriodResultIsComputedWithoutModifyingTheFile) {
  ContDoppia& kind = MakeReportBook();
  file->SetModified(false);
  ProspettoParam record;
  record.paramContiPeriodo.period.specified = true;
  record.paramContiPeriodo.period.begin = W("20260110");
  record.paramContiPeriodo.period.end = W("20261231");
  const DecimalFormat format = kind.GetFileAmountFormat();
  StruTotaliGruppi totals(format.decimals, format.rounding);
  BDTabDati* result = kind.MakeAccountingReportTable(acc::table::kAccounts, record, totals);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetId(), 151);
  EXPECT_FALSE(file->IsModified());
  EXPECT_EQ(file->GetTable(152), nullptr);
  EXPECT_FALSE(totals.GetSumColumns().empty());
  // The capital of 5 January lies before the period: its opening.
  const Riga& cash = *result->GetRows().GetAt(RowOf("1000"));
  EXPECT_EQ(Utf8(cash.GetField(15000)), "10000.00");

  // Kind 0 over the period keeps the accounts with period amounts.
  file->SetModified(false);
  BDTabDati* kept = kind.MakeReportAsAccounts(acc::table::kAccounts, record);
  ASSERT_NE(kept, nullptr);
  EXPECT_FALSE(file->IsModified());
  EXPECT_EQ(Utf8(kept->GetXmlName()), Utf8(result->GetXmlName()));
}

TEST_F(AccountingReportTablesTest, OtherSourcesAndKindsMakeNoTable) {
  ContDoppia& kind = MakeReportBook();
  ProspettoParam record;
  StruTotaliGruppi totals(2, 0);
  EXPECT_EQ(kind.MakeAccountingReportTable(103, record, totals), nullptr);
  // A double-entry file has no Categories.
  EXPECT_EQ(kind.MakeAccountingReportTable(acc::table::kCategories, record, totals), nullptr);
  record.tipoProspetto = 3;
  EXPECT_EQ(kind.MakeReportOfKind(acc::table::kAccounts, record), nullptr);
  EXPECT_EQ(file->GetTable(151), nullptr);
  // None in, nothing done.
  kind.ApplyReportOptions(nullptr, record);
  kind.MergeGroupingStructure(nullptr, kind.GetAccounts(), record);
  kind.MarkRowsByKind(nullptr, true, true, true, true);
}

}  // namespace
