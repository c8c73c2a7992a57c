// The accounting report (command 5012) of an income-and-expense file and
// of a cash book whose tables name groups that are not there: a category
// (and, in the income-and-expense file, an account) whose Gr a user typed
// as a code the table does not have, and a category whose Gr was emptied
// in a table whose groups lead to one result. No total adds up their
// amounts, so the report takes them out of its lines and names each under
// them with its amount and the reason, as the double-entry report and the
// statement by groups do; with the group totals only they are named too.
// The books are made with the program's own code and rechecked; the test
// build checks each report as it is made (each category with an amount in
// exactly one line or named once, each group the sum of its printed lines).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/FileKindFactory.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/ProspettoParam.h"
#include "reportparams/StatementFooting.h"
#include "statements/ProspettoComando.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

namespace account = acc::account;

class CashGroupSheet : public IProspettoSheet {
 public:
  bool HasWindow() override { return true; }
  bool RunSheet(ContBase&, ProspettoParam& record, ListaPreferiti&) override {
    record.tipoProspetto = 0;
    record.ncdGRConti = account::kGr;
    if (edit) edit(record);
    return true;
  }
  void ShowTable(ContBase&, int, int) override {}
  std::function<void(ProspettoParam&)> edit;
};

class CashGroupHost : public IAccountingCommandHost {
 public:
  CashGroupHost() : m_previous(SetAccountingCommandHost(this)) {}
  ~CashGroupHost() override { SetAccountingCommandHost(m_previous); }
  CashGroupHost(const CashGroupHost&) = delete;
  CashGroupHost& operator=(const CashGroupHost&) = delete;
  void ShowTable(ContBase&, int, int) override {}

 private:
  IAccountingCommandHost* m_previous;
};

const char* const kNotThere = "is not in the chart of accounts: no line shows its amount";
std::string NotInChart(const std::string& group) { return "Its group " + group + " " + kNotThere; }
const std::string kWithoutGr = "It has no group (Gr) in the chart of accounts: no line shows its amount";

class CashMissingGroupTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  CashMissingGroupTest() { InstallCashBookKind(); }
  ~CashMissingGroupTest() override {
    SetUserDialogs(m_previousDialogs);
    SetFileKindMaker(FileKindClass::kContCassa, m_previousMaker);
  }

  // Accounts (income and expense only): A1 Bank (opening 1'000.00), A2
  // Cash (opening 200.00) and A3 Clearing in group LIQ. Categories: C1
  // Sales in IN, C2 Rent and C3 Fees in EX, IN and EX in the result RES.
  // Then, as a user types them: A2's Gr LQX, C1's Gr INX, C3's Gr empty;
  // the book rechecked.
  ContCassa& MakeBook(bool incomeExpense) {
    file = Make(TipoCartella(incomeExpense ? 110 : 130, 100, 100));
    EXPECT_NE(file, nullptr);
    ContCassa& kind = *dynamic_cast<ContBase*>(file->GetAction())->AsContCassa();
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    kind.GetBaseData().DataInizio = W("20260101");
    kind.GetBaseData().DataFine = W("20261231");
    if (incomeExpense) {
      RigaList& accounts = kind.GetAccounts()->GetRows();
      accounts.RemoveAll();
      accounts.AppendRow(dbltest::MakeRow({{account::kAccount, "A1"}, {account::kDescription, "Bank"},
                                           {account::kOpening, "1000.00"}, {account::kGr, "LIQ"}}), true);
      accounts.AppendRow(dbltest::MakeRow({{account::kAccount, "A2"}, {account::kDescription, "Cash"},
                                           {account::kOpening, "200.00"}, {account::kGr, "LIQ"}}), true);
      accounts.AppendRow(dbltest::MakeRow({{account::kAccount, "A3"}, {account::kDescription, "Clearing"},
                                           {account::kGr, "LIQ"}}), true);
      accounts.AppendRow(dbltest::MakeRow({{account::kGroup, "LIQ"}, {account::kDescription, "Liquidity"}}), true);
    }
    RigaList& categories = kind.GetCategories()->GetRows();
    categories.RemoveAll();
    const struct {
      const char* group;
      const char* code;
      const char* description;
      const char* gr;
    } categoryRows[] = {{"", "C1", "Sales", "IN"},         {"IN", "", "Total income", "RES"},
                        {"", "C2", "Rent", "EX"},          {"", "C3", "Fees", "EX"},
                        {"EX", "", "Total expenses", "RES"}, {"RES", "", "Result", ""}};
    for (const auto& c : categoryRows) {
      categories.AppendRow(dbltest::MakeRow({{account::kGroup, c.group}, {account::kAccount, c.code},
                                             {account::kDescription, c.description}, {account::kGr, c.gr}}),
                           true);
    }
    const struct {
      const char* date;
      const char* account;
      const char* category;
      const char* income;
      const char* expenses;
    } bookings[] = {{"20260115", "A1", "C1", "500.00", ""},   {"20260210", "A2", "C2", "", "120.50"},
                    {"20260405", "A1", "C3", "", "30.00"},    {"20260512", "A2", "C1", "80.00", ""},
                    {"20260801", "A3", "C2", "", "1500.00"}, {"20260901", "A1", "C1", "1200.00", ""}};
    RigaList& rows = kind.GetTransactions()->GetRows();
    rows.RemoveAll();
    for (const auto& b : bookings) {
      Riga row = dbltest::MakeRow({{acc::trans::kDate, b.date},
                                   {acc::cash::kCategory, b.category},
                                   {acc::cash::kIncome, b.income},
                                   {acc::cash::kExpenses, b.expenses}});
      if (incomeExpense) row.SetField(acc::cash::kAccount, W(b.account));
      rows.AppendRow(row, true);
    }
    kind.RebuildKeyIndexes(true);
    kind.RecheckAll();
    if (incomeExpense) SetGr(*kind.GetAccounts(), "A2", "LQX");
    SetGr(*kind.GetCategories(), "C1", "INX");
    SetGr(*kind.GetCategories(), "C3", "");
    kind.RecheckAll();
    messages.Clear();
    return kind;
  }

  static void SetGr(BDTabDati& table, const char* code, const char* gr) {
    for (int32_t i = 0; i < table.GetRowCount(); ++i) {
      if (Utf8(table.GetRows().GetAt(i)->GetField(account::kAccount)) != code) continue;
      ASSERT_TRUE(table.SetCellValue(i, account::kGr, W(gr)));
      return;
    }
    ADD_FAILURE() << "no row " << code;
  }

  // The report's rows: a line's group or code, its Gr and the texts of the
  // columns; a row of a description alone as that text; an empty row as "".
  static std::vector<std::string> Printed(const BDTabDati* table, const std::vector<int>& columns) {
    std::vector<std::string> lines;
    if (table == nullptr) return lines;
    for (const auto& row : table->GetRows()) {
      const std::string code = Utf8(row->GetField(account::kAccount)) + Utf8(row->GetField(account::kGroup));
      if (code.empty()) {
        lines.push_back(Utf8(row->GetField(account::kDescription)));
        continue;
      }
      std::string line = code + " in " + Utf8(row->GetField(account::kGr)) + ":";
      for (const int column : columns) line += " " + Utf8(row->GetField(column));
      lines.push_back(line);
    }
    return lines;
  }

  AnsweringDialogs dialogs;
  IUserDialogs* m_previousDialogs = SetUserDialogs(&dialogs);
  FileKindMaker m_previousMaker = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  QulCartella* file = nullptr;
};

// Balances: C1 1'780.00 (named), C2 -1'620.50, C3 -30.00 (named), so IN
// has nothing and EX and RES total C2 alone; A1 2'670.00, A2 159.50
// (named), A3 -1'500.00, so LIQ is 1'170.00; the cash book's account
// 129.50. The thousands are separated as the settings of the tests ask.
TEST_F(CashMissingGroupTest, TheReportNamesTheCategoriesAndAccountsNoTotalAddsUp) {
  for (const bool incomeExpense : {true, false}) {
    for (const bool totalsOnly : {false, true}) {
      SCOPED_TRACE(std::string(incomeExpense ? "income and expense" : "cash book") +
                   (totalsOnly ? ", totals only" : ", with the lines"));
      ContCassa& kind = MakeBook(incomeExpense);
      CashGroupSheet sheet;
      sheet.edit = [totalsOnly](ProspettoParam& record) { record.opzioneSoloTotali = totalsOnly; };
      CashGroupHost host;
      ASSERT_NE(ProspettoComando::CmdAccountingReport(kind, sheet), nullptr);
      const std::vector<int> columns = {account::kDebit, account::kCredit, account::kBalance};
      // Income in Debit, expenses in Credit; IN, with nothing, is printed
      // as every group is unless groups need a kept member.
      std::vector<std::string> categories = {"IN in RES:   "};
      if (!totalsOnly) categories.push_back("C2 in EX:  1620.50 -1620.50");
      categories.insert(categories.end(), {"EX in RES:  1620.50 -1620.50", "RES in :  1620.50 -1620.50", "",
                                           "C1 Sales 1'780.00: " + NotInChart("INX"),
                                           "C3 Fees -30.00: " + kWithoutGr});
      EXPECT_EQ(Printed(file->GetTable(acc::table::kPeriodTable2), columns), categories);
      std::vector<std::string> accounts;
      if (incomeExpense) {
        if (!totalsOnly) accounts = {"A1 in LIQ: 1700.00 30.00 2670.00", "A3 in LIQ:  1500.00 -1500.00"};
        accounts.insert(accounts.end(), {"LIQ in : 1700.00 1530.00 1170.00", "",
                                         "A2 Cash 159.50: " + NotInChart("LQX")});
      } else if (!totalsOnly) {
        // The cash book's one account, between the empty rows of a table
        // without groups: a line of its own; with the group totals only
        // no line would show it, and it is named after the empty rows.
        accounts = {"", "AAAA in : 1780.00 1650.50 129.50", ""};
      } else {
        accounts = {"", "", "AAAA Account 129.50: " + kWithoutGr};
      }
      EXPECT_EQ(Printed(file->GetTable(acc::table::kPeriodTable1), columns), accounts);
    }
  }
}

// By quarters: the categories named are in no line, neither in the
// quarters' columns; the naming line shows the balance the period table
// keeps beside them.
TEST_F(CashMissingGroupTest, TheReportByQuartersNamesThemUnderTheQuarters) {
  ContCassa& kind = MakeBook(true);
  CashGroupSheet sheet;
  sheet.edit = [](ProspettoParam& record) {
    ContiPerPeriodo_Parametri& periods = record.paramContiPeriodo;
    periods.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
    periods.frequency = 3;
    periods.period.specified = true;
    periods.period.begin = W("20260101");
    periods.period.end = W("20261231");
  };
  CashGroupHost host;
  ASSERT_NE(ProspettoComando::CmdAccountingReport(kind, sheet), nullptr);
  const BDTabDati* categories = file->GetTable(acc::table::kPeriodTable2);
  ASSERT_NE(categories, nullptr);
  // The whole period's block, then one block a quarter.
  std::vector<int> blocks;
  for (int q = 0; q <= 4; ++q) blocks.push_back(ContBase::kPeriodBlockFirstId + q * ContBase::kPeriodBlockStep + 4);
  EXPECT_EQ(Printed(categories, blocks),
            (std::vector<std::string>{"IN in RES:     ", "C2 in EX: -1620.50 -120.50  -1500.00 ",
                                      "EX in RES: -1620.50 -120.50  -1500.00 ", "RES in : -1620.50 -120.50  -1500.00 ",
                                      "", "C1 Sales 1'780.00: " + NotInChart("INX"), "C3 Fees -30.00: " + kWithoutGr}));
}

// The check the test build runs over each report, given the Categories
// report the real code made and then that report without its naming rows:
// the categories no total adds up are then in no line and named nowhere.
TEST_F(CashMissingGroupTest, TheCheckFindsTheCategoriesInNoLine) {
  ContCassa& kind = MakeBook(false);
  CashGroupSheet sheet;
  CashGroupHost host;
  ASSERT_NE(ProspettoComando::CmdAccountingReport(kind, sheet), nullptr);
  const BDTabDati* report = file->GetTable(acc::table::kPeriodTable2);
  ASSERT_NE(report, nullptr);
  AccountsReportColumns columns;
  columns.group = account::kGroup;
  columns.gr = account::kGr;
  columns.account = account::kAccount;
  columns.description = account::kDescription;
  columns.amounts = {account::kOpening, account::kDebit, account::kCredit, account::kBalance};
  columns.sums = columns.amounts;
  const RigaList& book = kind.GetCategories()->GetRows();
  EXPECT_TRUE(CheckAccountsReport(report->GetRows(), book, columns).empty());
  RigaList unnamed(report->GetRows());
  unnamed.RemoveRowsIf([](const Riga& row, int32_t) {
    return Utf8(row.GetField(account::kDescription)).find(": It") != std::string::npos;
  });
  std::vector<std::string> found;
  for (const FootingFinding& finding : CheckAccountsReport(unnamed, book, columns))
    found.push_back(U8(finding.total) + ": " + U8(finding.printed) + ", " + U8(finding.lines));
  EXPECT_EQ(found, (std::vector<std::string>{"account C1 (in INX): 0 times a line, 0 times named",
                                              "account C3 (without Gr): 0 times a line, 0 times named"}));
}

}  // namespace
