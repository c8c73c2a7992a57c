// Row services of a double-entry file: the probable multi-row groups, the
// check of every transaction and the search for a transaction difference.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/ContBase.h"
#include "doubleentry/DoubleEntryIds.h"
#include "shell/TipoMessaggio.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

// Records where the search moves the cursor.
class ShownRows : public IAccountingCommandHost {
 public:
  ShownRows() : m_previous(SetAccountingCommandHost(this)) {}
  ~ShownRows() override { SetAccountingCommandHost(m_previous); }
  ShownRows(const ShownRows&) = delete;
  ShownRows& operator=(const ShownRows&) = delete;
  void ShowTableRow(ContBase&, int tableId, int row) override {
    shown.push_back(std::to_string(tableId) + ":" + std::to_string(row));
  }
  std::vector<std::string> shown;

 private:
  IAccountingCommandHost* m_previous;
};

// A transaction; an empty debit or credit leaves that side out.
Riga Row(const char* date, const char* debit, const char* credit, const char* amount,
         const char* doc = "") {
  using namespace dbl::trans;
  return MakeRow({{kDate, date}, {kAccountDebit, debit}, {kAccountCredit, credit},
                  {kAmount, amount}, {kDoc, doc}});
}

class ServicesTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  // Accounts 1000, 2000, 3000 and 4000 and the transactions given,
  // entered through the row hooks.
  ContDoppia& Books(const std::vector<Riga>& transactions) {
    file = Make(TipoCartella(100, 100, 100));
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const char* code : {"1000", "2000", "3000", "4000"}) {
      accounts.AppendRow(MakeRow({{dbl::account::kAccount, code}, {dbl::account::kBClass, "1"}}),
                         true);
    }
    kind.RebuildKeyIndexes(true);
    BDTabDati* table = kind.GetTransactions();
    table->GetRows().RemoveAll();
    RigaList rows;
    for (const Riga& row : transactions) rows.AppendRow(row, true);
    EXPECT_TRUE(file->InsertRows(table, 0, false, rows, 0));
    messages.Clear();
    return kind;
  }

  std::string Cell(int row, int column) {
    return Utf8(Kind(*file).GetTransactions()->GetRows().GetAt(row)->GetField(column));
  }

  // The 5665 messages as "row:item:text".
  std::vector<std::string> Differences() {
    std::vector<std::string> found;
    for (size_t i = 0; i < messages.Count(); ++i) {
      if (messages.Id(i) != 5665) continue;
      const TipoMessaggio* m = messages.At(i);
      EXPECT_EQ(m->GetUnit(), Kind(*file).GetTransactions());
      found.push_back(std::to_string(m->GetRow()) + ":" + messages.Item(i) + ":" +
                      messages.Text(i));
    }
    return found;
  }

  bool Has(int id) {
    for (size_t i = 0; i < messages.Count(); ++i) {
      if (messages.Id(i) == id) return true;
    }
    return false;
  }

  QulCartella* file = nullptr;
};

}  // namespace

TEST_F(ServicesTest, ProbableGroupsFollowTheOneSidedRows) {
  ContDoppia& kind = Books({Row("20250110", "1000", "", "100"), Row("20250110", "", "2000", "100"),
                            Row("20250110", "3000", "4000", "50"), Riga(),
                            Row("20250111", "1000", "", "30"), Row("20250111", "3000", "4000", "7"),
                            Row("20250111", "", "2000", "30")});
  kind.GetTransactions()->GetRows().GetAt(0)->SetField(dbl::trans::kProbableGroupAccount, W("9"));
  kind.ComputeProbableGroups();
  std::string groups;
  for (int i = 0; i < kind.GetTransactions()->GetRowCount(); ++i) {
    groups += Cell(i, dbl::trans::kProbableIndexGroup) + "/" +
              Cell(i, dbl::trans::kProbableGroupAccount) + " ";
  }
  // A balanced row inside an open group on its date belongs to it; the blank
  // row gets nothing.
  EXPECT_EQ(groups, "1/ 1/1000 3/ / 5/ 5/1000 5/1000 ");
}

TEST_F(ServicesTest, SearchReportsEachOpenRange) {
  struct Case {
    const char* name;
    std::vector<Riga> rows;
    std::vector<std::string> reported;
    std::string shown;
  };
  const Case cases[] = {
      {"a balanced row closes an open range; the last range is reported at the end",
       {Row("20250110", "1000", "", "100"), Row("20250110", "3000", "4000", "50"),
        Row("20250110", "", "2000", "90")},
       {"0:100.00:Possible difference (from row: 1  - to row: 1)",
        "2:-90.00:Possible difference (from row: 3  - to row: 3)"},
       "103:0"},
      {"one-sided rows that balance",
       {Row("20250110", "1000", "", "100"), Row("20250110", "", "2000", "60"),
        Row("20250110", "", "4000", "40"), Row("20250111", "3000", "4000", "5")},
       {},
       ""},
      {"a document continued on another date is not a difference",
       {Row("20250110", "1000", "", "20", "7"), Row("20250111", "3000", "4000", "50", "7"),
        Row("20250111", "", "2000", "20")},
       {},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContDoppia& kind = Books(c.rows);
    ShownRows host;
    EXPECT_EQ(kind.CmdSearchTransactionDifference(), !c.reported.empty());
    EXPECT_EQ(Differences(), c.reported);
    EXPECT_EQ(Has(5666), c.reported.empty());
    EXPECT_EQ(host.shown.empty() ? "" : host.shown.front(), c.shown);
  }
}

TEST_F(ServicesTest, SearchWithoutDifferenceSaysSo) {
  ContDoppia& kind = Books({Row("20250110", "1000", "2000", "10")});
  ShownRows host;
  EXPECT_FALSE(kind.CmdSearchTransactionDifference());
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0),
            "Difference not found (alternative command Recheck accounting Shift+F9)");
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(ServicesTest, CheckRequiresTheDate) {
  ContDoppia& kind = Books({Row("20250110", "1000", "2000", "10"), Row("", "1000", "2000", "5")});
  kind.GetBaseData().DataRegistrazioneObbligatoria = false;
  EXPECT_TRUE(kind.CheckTransactionRows());
  EXPECT_FALSE(kind.GetBaseData().DataRegistrazioneObbligatoria);
  EXPECT_EQ(kind.GetTransactions()->GetRows().GetAt(1)->messageLevel, 2);
  EXPECT_EQ(kind.GetTransactions()->GetRows().GetAt(0)->messageLevel, 0);
  for (size_t i = 0; i < messages.Count(); ++i) EXPECT_EQ(messages.At(i)->GetRow(), 1);

  Books({Row("20250110", "1000", "2000", "10")});
  EXPECT_FALSE(Kind(*file).CheckTransactionRows());
}
