// Double-clicks on the account columns of a double-entry book open the
// card of the code clicked, at the card row that came from the clicked
// transaction; the external report command belongs to this kind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/ContCampoNomeValore.h"
#include "test_doubleentry_support.h"

namespace dbltest {
namespace {

// A window is active; the rows shown are recorded.
class DoubleClickHost : public ShownRows {
 public:
  bool HasActiveWindow() override { return true; }
};

class DoubleEntryLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = books.Make(TipoCartella(100, 100, 100));
    ASSERT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    accounts.AppendRow(MakeRow({{dbl::account::kAccount, "1000"}, {dbl::account::kBClass, "1"}}), true);
    accounts.AppendRow(MakeRow({{dbl::account::kAccount, "3000"}, {dbl::account::kBClass, "4"}}), true);
    RigaList& rows = kind.GetTransactions()->GetRows();
    rows.RemoveAll();
    rows.AppendRow(MakeRow({{dbl::trans::kDate, "20260105"}, {dbl::trans::kAccountDebit, "1000"},
                            {dbl::trans::kAccountCredit, "3000"}, {dbl::trans::kAmount, "100.00"}}),
                   true);
    rows.AppendRow(MakeRow({{dbl::trans::kDate, "20260106"}, {dbl::trans::kAccountDebit, "3000"},
                            {dbl::trans::kAccountCredit, "1000"}, {dbl::trans::kAmount, "30.00"}}),
                   true);
    kind.RecheckAll();
  }

  DoubleEntryFixture books;
  QulCartella* file = nullptr;
};

TEST_F(DoubleEntryLaunchTest, AccountColumnsOpenTheCardAtTheClickedRow) {
  ContDoppia& kind = Kind(*file);
  struct Case {
    int row;
    int column;
    const char* card;
  };
  const Case cases[] = {{0, dbl::trans::kAccountDebit, "1000"},
                        {1, dbl::trans::kAccountDebit, "3000"},
                        {1, dbl::trans::kAccountCredit, "1000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    DoubleClickHost host;
    EXPECT_TRUE(kind.OnCellDoubleClick(nullptr, acc::table::kTransactions, c.row, c.column));
    EXPECT_EQ(Utf8(kind.GetBaseData().SchedaContoTutte.account), c.card);
    const int32_t cardRow = kind.GetAccountCard()->GetRows().FindRowBySourceIndex(c.row);
    ASSERT_GE(cardRow, 0);
    EXPECT_EQ(host.shown, (std::vector<std::string>{"120:" + std::to_string(cardRow)}));

    // From the card itself the row's own source row is followed.
    DoubleClickHost again;
    EXPECT_TRUE(kind.OnCellDoubleClick(nullptr, acc::table::kAccountCard, cardRow, c.column));
    const int32_t sameRow = kind.GetAccountCard()->GetRows().FindRowBySourceIndex(c.row);
    EXPECT_EQ(again.shown, (std::vector<std::string>{"120:" + std::to_string(sameRow)}));
  }
}

TEST_F(DoubleEntryLaunchTest, ExternalReportCommandIsHandledHere) {
  ContDoppia& kind = Kind(*file);
  ContCampoNomeValore values;
  values.SetValue(W("cmd_p1"), W("no-such-report.ac2"));
  const DatiBaseConta before(kind.GetBaseData());
  EXPECT_TRUE(kind.RunAccountingCommand(W("acc_externalreport"), values));
  EXPECT_TRUE(kind.GetBaseData() == before);
  // The report file that does not exist is said.
  ASSERT_FALSE(books.messages.Ids().empty());
  EXPECT_EQ(books.messages.Ids().back(), 9410);
}

}  // namespace
}  // namespace dbltest

