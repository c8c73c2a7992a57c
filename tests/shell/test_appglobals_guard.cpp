/*
 * Checks the guard that stops a change notification from triggering itself endlessly. A change is
 * pushed with its table, row, column and before/after flag, and popped when its handling ends.
 * Pushing one that is already on the stack is refused and held back, and the pop that empties the
 * stack reports it as a message. The fixture installs its own message manager, where the tests
 * count and read these reports.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/StackNotifyChange.h"
#include "shell/MsgMgr.h"

namespace {

// Stand-ins for tables: only their addresses matter to the guard.
int g_accountsStorage = 0;
int g_totalsStorage = 0;
QulDataUnit* const kAccounts = reinterpret_cast<QulDataUnit*>(&g_accountsStorage);
QulDataUnit* const kTotals = reinterpret_cast<QulDataUnit*>(&g_totalsStorage);

class ChangeGuardTest : public ::testing::Test {
 protected:
  // Keeps the tests silent and free of dialogs. Starting with showDialog false also lets a test
  // see the guard switch it on.
  void SetUp() override {
    manager.SetBeeper([] {});
    manager.showDialog = false;
  }

  StackNotifyChange guard;
  MsgMgr manager;
  // Declared after manager, so it is destroyed first and the manager is no longer installed when
  // it dies.
  ScopedInstall<MsgMgr> managerSwap{&manager};
};

TEST_F(ChangeGuardTest, RepeatedChangeIsRefusedAndReportedOnceWhenTheStackEmpties) {
  ASSERT_TRUE(guard.Push(kAccounts, 4, 1010, false));
  // All four values match the first push. The refused change takes no place on the stack, so the
  // depth stays 1 and only one Pop is due.
  EXPECT_FALSE(guard.Push(kAccounts, 4, 1010, false));
  EXPECT_EQ(guard.GetDepth(), 1);
  EXPECT_TRUE(guard.HasHeldBack());
  EXPECT_EQ(manager.GetCount(), 0u);

  EXPECT_FALSE(guard.Pop());
  ASSERT_EQ(manager.GetCount(), 1u);
  const TipoMessaggio* message = manager.GetMessage(0);
  EXPECT_EQ(message->GetUnit(), kAccounts);
  EXPECT_EQ(message->GetRow(), 4);
  // The report carries column 0, not the 1010 of the refused change.
  EXPECT_EQ(message->GetColumn(), 0);
  EXPECT_EQ(message->GetHelpTopic(), 3021);
  EXPECT_EQ(message->GetText().ToStdUtf8(), "Infinite loop: impossible to calculate totals");
  EXPECT_TRUE(manager.showDialog);  // the message dialog is switched on again for it
  EXPECT_FALSE(guard.HasHeldBack());

  EXPECT_TRUE(guard.Pop());  // empty guard
  EXPECT_EQ(guard.GetDepth(), 0);
  EXPECT_EQ(manager.GetCount(), 1u);
}

TEST_F(ChangeGuardTest, LoopCutSeveralTimesInsideOneChangeIsReportedOnceAtTheOutermostPop) {
  ASSERT_TRUE(guard.Push(kAccounts, 1, 1010, true));   // the user's change
  ASSERT_TRUE(guard.Push(kTotals, 7, 1020, false));    // a total it updates
  EXPECT_FALSE(guard.Push(kAccounts, 1, 1010, true));  // which changes the first cell again
  EXPECT_FALSE(guard.Push(kTotals, 7, 1020, false));   // the last refused change is reported
  EXPECT_EQ(guard.GetDepth(), 2);

  // While a refused change is held back even the inner pop returns false, but the message waits
  // until the depth reaches 0.
  EXPECT_FALSE(guard.Pop());
  EXPECT_EQ(manager.GetCount(), 0u);  // not yet: a change is still on the stack
  EXPECT_FALSE(guard.Pop());
  ASSERT_EQ(manager.GetCount(), 1u);
  EXPECT_EQ(manager.GetMessage(0)->GetUnit(), kTotals);
  EXPECT_EQ(manager.GetMessage(0)->GetRow(), 7);

  // The next user action starts clean.
  ASSERT_TRUE(guard.Push(kAccounts, 1, 1010, true));
  // True again, because the report cleared the held-back change.
  EXPECT_TRUE(guard.Pop());
  EXPECT_EQ(manager.GetCount(), 1u);
}

TEST_F(ChangeGuardTest, ChangesDifferingInOneMemberArePushed) {
  struct Case {
    const char* name;
    QulDataUnit* unit;
    int row;
    int column;
    bool before;
  } cases[] = {
      {"other table", kTotals, 3, 1010, false},
      {"other row", kAccounts, 4, 1010, false},
      {"other column", kAccounts, 3, 1011, false},
      {"before instead of after", kAccounts, 3, 1010, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from this same entry and changes one of its four values, so the second push
    // must succeed. Both pops then empty the stack for the next case.
    ASSERT_TRUE(guard.Push(kAccounts, 3, 1010, false));
    EXPECT_TRUE(guard.Push(c.unit, c.row, c.column, c.before));
    EXPECT_EQ(guard.GetDepth(), 2);
    EXPECT_TRUE(guard.Pop());
    EXPECT_TRUE(guard.Pop());
  }
  EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(ChangeGuardTest, FullStackRefusesSilently) {
  // Fills the stack with rows 0 to 37. Row 100 is then a new change and row 0 a repeated one, and
  // both are refused without a report.
  for (int row = 0; row < StackNotifyChange::kMaxDepth; ++row) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(guard.Push(kAccounts, row, 1010, false));
  }
  EXPECT_EQ(guard.GetDepth(), 38);
  EXPECT_FALSE(guard.Push(kAccounts, 100, 1010, false));  // a new change
  EXPECT_FALSE(guard.Push(kAccounts, 0, 1010, false));    // one already on the stack: not held back
  EXPECT_FALSE(guard.HasHeldBack());
  EXPECT_EQ(guard.GetDepth(), 38);

  for (int i = 0; i < StackNotifyChange::kMaxDepth; ++i) EXPECT_TRUE(guard.Pop());
  EXPECT_EQ(guard.GetDepth(), 0);
  EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(ChangeGuardTest, PopOfAnEmptyGuardStaysAtZero) {
  EXPECT_TRUE(guard.Pop());
  EXPECT_EQ(guard.GetDepth(), 0);
  // The depth of 1 after this push shows that the extra Pop did not take the counter below zero.
  EXPECT_TRUE(guard.Push(kAccounts, 0, 1, false));
  EXPECT_EQ(guard.GetDepth(), 1);
}

TEST_F(ChangeGuardTest, ApplicationGuardIsNeverNullAndCanBeReplaced) {
  StackNotifyChange* processDefault = GetStackNotifyChange();
  ASSERT_NE(processDefault, nullptr);
  StackNotifyChange* previous = SetStackNotifyChange(&guard);
  EXPECT_EQ(GetStackNotifyChange(), &guard);
  // The setter returned the guard it replaced. Putting that back matters because the fixture's
  // guard is destroyed after the test.
  SetStackNotifyChange(previous);
  EXPECT_EQ(GetStackNotifyChange(), processDefault);
}

}  // namespace
