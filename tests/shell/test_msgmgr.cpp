#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CStringA.h"
#include "shell/MsgMgr.h"

namespace {

// Stand-ins for data units: only their addresses matter to the manager.
int g_accountsStorage = 0;
int g_transactionsStorage = 0;
int g_unnamedStorage = 0;
QulDataUnit* const kAccounts = reinterpret_cast<QulDataUnit*>(&g_accountsStorage);
QulDataUnit* const kTransactions = reinterpret_cast<QulDataUnit*>(&g_transactionsStorage);
QulDataUnit* const kUnnamed = reinterpret_cast<QulDataUnit*>(&g_unnamedStorage);

// Answers for the open files as the document manager would.
class FakeUnits : public IMessageUnitInfo {
 public:
  bool IsUnitOpen(const QulDataUnit* unit) const override { return open.count(unit) != 0; }
  CStringW GetUnitName(const QulDataUnit* unit) const override {
    auto it = open.find(unit);
    return it == open.end() ? CStringW() : CStringW::FromStdUtf8(it->second);
  }
  bool GetColumnName(const QulDataUnit* unit, int columnId, CStringW& name) const override {
    if (unit != kAccounts || columnId != 1010) return false;
    name = CStringW(u"Group");
    return true;
  }
  std::map<const QulDataUnit*, std::string> open;
};

// The list box of the messages window.
class FakeWindow : public IMsgWindow {
 public:
  void InsertLine(int index, const CStringW& text) override {
    lines.insert(lines.begin() + index, text.ToStdUtf8());
  }
  void DeleteLine(int index) override { lines.erase(lines.begin() + index); }
  void AppendLine(const CStringW& text) override { lines.push_back(text.ToStdUtf8()); }
  void ClearLines() override { lines.clear(); }
  void SetMsgMgr(MsgMgr* m) override { manager = m; }
  std::deque<std::string> lines;
  MsgMgr* manager = nullptr;
};

class FakeDialog : public IMsgDialog {
 public:
  int ShowMessage(const TipoMessaggio&, const CStringW& fullText, bool& beep) override {
    shown.push_back(fullText.ToStdUtf8());
    beep = beepAfter;
    return result;
  }
  std::vector<std::string> shown;
  int result = 1;
  bool beepAfter = true;
};

class MsgMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    units.open[kAccounts] = "Accounts";
    units.open[kTransactions] = "Transactions";
    units.open[kUnnamed] = "";
    previousUnits = SetMessageUnitInfo(&units);
    manager.SetTickSource([this] { return tick; });
    manager.SetBeeper([this] { ++beeps; });
    manager.showDialog = false;
  }
  // The windows of the tests die first, as a closing window detaches itself.
  void TearDown() override {
    manager.SetWindow(nullptr);
    SetMessageUnitInfo(previousUnits);
  }
  std::string Text(size_t n) {
    TipoMessaggio copy = *manager.GetMessage(n);
    return copy.FormatText().ToStdUtf8();
  }

  FakeUnits units;
  IMessageUnitInfo* previousUnits = nullptr;
  MsgMgr manager;
  uint32_t tick = 100000;
  int beeps = 0;
};

TEST_F(MsgMgrTest, LocationTextOfTheMessageForms) {
  struct Case {
    const char* name;
    QulDataUnit* unit;
    int row;
    int column;
    const char16_t* item;
    const char* expected;
  } cases[] = {
      {"cell", kAccounts, 2, 1010, u"", "[Accounts : Row 3, Column Group] Text"},
      {"row 0 is shown as 1", kTransactions, 0, 0, u"", "[Transactions : Row 1] Text"},
      {"column only", kAccounts, -1, 1010, u"", "[Accounts : Column Group] Text"},
      {"table only", kAccounts, -1, 0, u"", "[Accounts] Text"},
      {"unknown column is left out", kAccounts, 4, 77, u"", "[Accounts : Row 5] Text"},
      {"unnamed unit without row or column", kUnnamed, -1, 0, u"", "Text"},
      {"with item", kAccounts, 0, 1010, u"1000", "[Accounts : Row 1, Column Group] \"1000\" Text"},
      {"no unit with row", nullptr, 6, 1010, u"x", "Row 7 \"x\" Text"},
      {"no unit no row", nullptr, -1, 0, u"", "Text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TipoMessaggio message(c.unit, c.row, c.column, CStringW(c.item), CStringW(u"Text"), 0);
    EXPECT_EQ(message.FormatText().ToStdUtf8(), c.expected);
  }
}

TEST_F(MsgMgrTest, ClosedUnitLosesItsLocationButNotItsRow) {
  TipoMessaggio message(kAccounts, 2, 1010, CStringW(), CStringW(u"Text"), 0);
  units.open.erase(kAccounts);
  EXPECT_EQ(message.FormatText().ToStdUtf8(), "Row 3 Text");
}

TEST_F(MsgMgrTest, AddFormsFillTextHelpTopicAndLocation) {
  manager.AddMsgId(kAccounts, CStringW(u"1000"), 3262, 0, 1010);
  manager.AddMsgIdAt(kAccounts, 3261, 1, 0);
  manager.AddMsgIdUnit(kTransactions, 3262);
  manager.AddMsgIdItem(kTransactions, CStringW(u"it"), 3261);
  manager.AddMsgIdOnly(3200);
  manager.AddMsgText(kAccounts, CStringW(), CStringW(u"Free text"), 0, 0);
  manager.AddMsgTextOnly(CStringW(u"file.ac2"), CStringW(u"not found"));
  manager.AddMsgTextItem(CStringW(u"only item"));
  manager.AddDebugMessage(CStringW(u"trace"), 4);
  manager.AddDebugMessage(CStringA("narrow"));
  ASSERT_EQ(manager.GetCount(), 10u);
  const std::vector<std::string> expected = {
      "\"QUL_DEBUG :\" narrow",
      "Row 5 \"QUL_DEBUG :\" trace",
      "\"only item\" ",
      "\"file.ac2\" not found",
      "[Accounts : Row 1] Free text",
      "Messages",
      "[Transactions] \"it\" Column",
      "[Transactions] Row",
      "[Accounts : Row 2] Column",
      "[Accounts : Row 1, Column Group] \"1000\" Row",
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Text(i), expected[i]);
  }
  EXPECT_EQ(manager.GetMessage(9)->GetHelpTopic(), 3262);
  EXPECT_EQ(manager.GetMessage(5)->GetHelpTopic(), 3200);
  EXPECT_EQ(manager.GetMessage(4)->GetHelpTopic(), 0);
  EXPECT_EQ(manager.GetMessage(7)->GetRow(), -1);
  EXPECT_EQ(manager.GetMessage(7)->GetColumn(), 0);
  EXPECT_EQ(manager.GetMessage(10), nullptr);
}

TEST_F(MsgMgrTest, ItemReplacesPlaceholderOfTheIdText) {
  // 3440 holds "@1" and "@2".
  manager.AddMsgIdItemOnly(CStringW(u"*.pdf"), 3440);
  EXPECT_EQ(manager.GetMessage(0)->GetText().ToStdUtf8(),
            "Files with secure extension (*.pdf)|@2|All files (*.*)|*.*|");
}

TEST_F(MsgMgrTest, EmptyMessageIsNotStoredButStillBeeps) {
  manager.AddMsgTextOnly(CStringW(), CStringW());
  EXPECT_EQ(manager.GetCount(), 0u);
  EXPECT_EQ(beeps, 1);
}

TEST_F(MsgMgrTest, BeepThrottleWithDialogOffAndEveryMessageWithDialogOn) {
  manager.AddMsgTextOnly(CStringW(), CStringW(u"a"));
  tick += 200;
  manager.AddMsgTextOnly(CStringW(), CStringW(u"b"));
  tick += 300;  // exactly 500 after the previous one is not more than 500
  manager.AddMsgTextOnly(CStringW(), CStringW(u"c"));
  EXPECT_EQ(beeps, 1);
  tick += 501;
  manager.AddMsgTextOnly(CStringW(), CStringW(u"d"));
  EXPECT_EQ(beeps, 2);
  manager.showDialog = true;
  manager.AddMsgTextOnly(CStringW(), CStringW(u"e"));
  manager.AddMsgTextOnly(CStringW(), CStringW(u"f"));
  EXPECT_EQ(beeps, 4);
  manager.SetBeep(false);
  tick += 10000;
  manager.AddMsgTextOnly(CStringW(), CStringW(u"g"));
  EXPECT_EQ(beeps, 4);
}

TEST_F(MsgMgrTest, DialogShowsItemOnItsOwnLineAndDontWarnSwitchesItOff) {
  FakeDialog dialog;
  manager.SetDialog(&dialog);
  manager.showDialog = true;
  dialog.result = IMsgDialog::kDontWarn;
  dialog.beepAfter = false;
  manager.AddMsgId(kAccounts, CStringW(u"1000"), 3262, 0, 0);
  EXPECT_EQ(dialog.shown, std::vector<std::string>{"[Accounts : Row 1] \"1000\"\r\nRow"});
  EXPECT_FALSE(manager.showDialog);
  EXPECT_FALSE(manager.IsBeepOn());
  manager.AddMsgIdOnly(3262);
  EXPECT_EQ(dialog.shown.size(), 1u);
  // An operation of a later action switches the dialog on again.
  manager.BeginUserAction();
  manager.showDialog = true;
  dialog.result = 1;
  manager.AddMsgIdOnly(3262);
  EXPECT_EQ(dialog.shown.size(), 2u);
  manager.SetSilent(true);
  manager.AddMsgIdOnly(3262);
  EXPECT_EQ(dialog.shown.size(), 2u);
}

// A check that finds many rows shows one dialog for the user's action; the
// other messages go to the list and the window, beeping as with the dialog
// off. The next action shows a dialog again.
TEST_F(MsgMgrTest, OneDialogPerUserActionTheRestInTheList) {
  FakeDialog dialog;
  FakeWindow window;
  manager.SetDialog(&dialog);
  manager.SetWindow(&window);
  manager.showDialog = true;
  manager.BeginUserAction();
  for (int row = 0; row < 3; ++row) {
    manager.AddMsgId(kTransactions, CStringW(u"X"), 3262, row, 0);
    tick += 100;
  }
  EXPECT_EQ(dialog.shown, std::vector<std::string>{"[Transactions : Row 1] \"X\"\r\nRow"});
  EXPECT_EQ(window.lines.size(), 3u);
  EXPECT_EQ(window.lines.front(), "[Transactions : Row 3] \"X\" Row");
  EXPECT_EQ(beeps, 1);  // the held-back ones came within 500 ms
  EXPECT_TRUE(manager.showDialog);  // the user's switch stays on
  manager.BeginUserAction();
  manager.AddMsgIdOnly(3262);
  EXPECT_EQ(dialog.shown.size(), 2u);
}

TEST_F(MsgMgrTest, ClearWhileSilentNeedsForce) {
  FakeWindow window;
  manager.SetWindow(&window);
  manager.AddMsgIdOnly(3262);
  manager.SetSilent(true);
  manager.Clear();
  EXPECT_EQ(manager.GetCount(), 1u);
  EXPECT_EQ(window.lines.size(), 1u);
  manager.Clear(true);
  EXPECT_EQ(manager.GetCount(), 0u);
  EXPECT_TRUE(window.lines.empty());
  manager.SetSilent(false);
  manager.AddMsgIdOnly(3262);
  manager.Clear();
  EXPECT_EQ(manager.GetCount(), 0u);
}

// The list keeps 30000 messages. It dropped the oldest: a window import of
// 30000 refused rows lost its first refusal ("Line 2"), the one the box had
// shown. The first 100 messages of a run stay, the newest fill the rest, and
// one line where the others were says how many were left out.
TEST_F(MsgMgrTest, TheFirstMessagesStayAndOneLineSaysHowManyWereLeftOut) {
  FakeWindow window;
  manager.SetWindow(&window);
  const auto add = [this](int from, int to) {
    for (int i = from; i <= to; ++i) manager.AddMsgTextOnly(CStringW(), CStringW::FromAscii(std::to_string(i).c_str()));
  };
  add(1, 30000);
  ASSERT_EQ(manager.GetCount(), 30000u);
  EXPECT_EQ(window.lines.back(), "1");
  EXPECT_EQ(manager.GetDroppedCount(), 0u);
  add(30001, 30003);
  // The first 100, the line of the gap, the newest 29899 (105 to 30003).
  ASSERT_EQ(manager.GetCount(), 30000u);
  for (int k = 1; k <= 100; ++k) ASSERT_EQ(manager.GetMessage(30000 - k)->GetText().ToStdUtf8(), std::to_string(k));
  const std::string gap4 = "Messages left out here: 4 (the list keeps the first 100 and the newest 29899)";
  EXPECT_EQ(Text(29899), gap4);
  EXPECT_EQ(manager.GetMessage(29898)->GetText().ToStdUtf8(), "105");
  EXPECT_EQ(manager.GetMessage(0)->GetText().ToStdUtf8(), "30003");
  EXPECT_EQ(manager.GetDroppedCount(), 4u);
  // The window shows the list line for line.
  ASSERT_EQ(window.lines.size(), 30000u);
  EXPECT_EQ(window.lines.front(), "30003");
  EXPECT_EQ(window.lines[29899], gap4);
  EXPECT_EQ(window.lines[29898], "105");
  EXPECT_EQ(window.lines.back(), "1");
  // One more: the same line counts five.
  add(30004, 30004);
  ASSERT_EQ(manager.GetCount(), 30000u);
  EXPECT_EQ(Text(29899), "Messages left out here: 5 (the list keeps the first 100 and the newest 29899)");
  EXPECT_EQ(window.lines[29899], Text(29899));
  EXPECT_EQ(window.lines[29898], "106");
  EXPECT_EQ(manager.GetMessage(29999)->GetText().ToStdUtf8(), "1");
  // In the order given, the line stands where the messages were.
  const std::string all = manager.GetAllTextInOrder().ToStdUtf8();
  EXPECT_NE(all.find("99\r\n100\r\nMessages left out here: 5 "), std::string::npos);
  EXPECT_NE(all.find("newest 29899)\r\n106\r\n"), std::string::npos);
  // An emptied list starts a new run: its own first messages stay.
  manager.Clear();
  add(1, 30001);
  EXPECT_EQ(manager.GetMessage(29999)->GetText().ToStdUtf8(), "1");
  EXPECT_EQ(manager.GetMessage(29900)->GetText().ToStdUtf8(), "100");
  // The line takes a place too: 101 and 102 were left out.
  EXPECT_EQ(Text(29899), "Messages left out here: 2 (the list keeps the first 100 and the newest 29899)");
  EXPECT_EQ(manager.GetMessage(29898)->GetText().ToStdUtf8(), "103");
  EXPECT_EQ(manager.GetDroppedCount(), 7u);
}

TEST_F(MsgMgrTest, RefreshAfterClosingAFileKeepsOnlyMessagesOfOpenUnits) {
  FakeWindow window;
  manager.SetWindow(&window);
  manager.AddMsgIdAt(kAccounts, 3261, 0, 0);      // kept
  manager.AddMsgIdOnly(3262);                     // no unit: dropped
  manager.AddMsgIdAt(kTransactions, 3262, 1, 0);  // closed below: dropped
  manager.AddMsgText(kAccounts, CStringW(u"x"), CStringW(u"Second"), 3, 0);  // kept
  units.open.erase(kTransactions);
  manager.RefreshWindow();
  ASSERT_EQ(manager.GetCount(), 2u);
  EXPECT_EQ(window.lines, (std::deque<std::string>{"Second", "Column"}));
  EXPECT_EQ(manager.GetMessage(0)->GetRow(), 3);
  EXPECT_EQ(manager.GetMessage(1)->GetRow(), 0);
  // Silent or without a window nothing changes.
  units.open.erase(kAccounts);
  manager.SetSilent(true);
  manager.RefreshWindow();
  EXPECT_EQ(manager.GetCount(), 2u);
}

TEST_F(MsgMgrTest, GetAllTextListsNewestFirstWithCrLf) {
  manager.AddMsgIdAt(kAccounts, 3261, 0, 1010);
  manager.AddMsgTextOnly(CStringW(u"a.ac2"), CStringW(u"missing"));
  EXPECT_EQ(manager.GetAllText().ToStdUtf8(),
            "\"a.ac2\" missing\r\n[Accounts : Row 1, Column Group] Column\r\n");
}

TEST_F(MsgMgrTest, AttachMessageWindowLinksBothWaysAndDetachOnlyForThatWindow) {
  ScopedInstall<MsgMgr> swap(&manager);
  FakeWindow window;
  AttachMessageWindow(&window);
  EXPECT_EQ(manager.GetWindow(), &window);
  EXPECT_EQ(window.manager, &manager);
  FakeWindow other;
  manager.DetachWindow(&other);
  EXPECT_EQ(manager.GetWindow(), &window);
  manager.DetachWindow(&window);
  EXPECT_EQ(manager.GetWindow(), nullptr);
}

}  // namespace

TEST_F(MsgMgrTest, RemoveMessagesIfTakesOutOnlyThePickedOnesWithTheirLines) {
  FakeWindow window;
  manager.SetWindow(&window);
  for (const char16_t* text : {u"first", u"second", u"third", u"fourth"}) {
    manager.AddMsgText(kAccounts, CStringW(), CStringW(text), -1, 0);
  }
  // Also while silent: only what the caller picks goes.
  manager.SetSilent(true);
  const size_t removed = manager.RemoveMessagesIf([](const TipoMessaggio& message) {
    return message.GetText().View() == std::u16string_view(u"second") ||
           message.GetText().View() == std::u16string_view(u"fourth");
  });
  manager.SetSilent(false);
  EXPECT_EQ(removed, 2u);
  ASSERT_EQ(manager.GetCount(), 2u);
  EXPECT_EQ(Text(0), "[Accounts] third");
  EXPECT_EQ(Text(1), "[Accounts] first");
  EXPECT_EQ(window.lines, (std::deque<std::string>{"[Accounts] third", "[Accounts] first"}));
  EXPECT_EQ(manager.RemoveMessagesIf([](const TipoMessaggio&) { return false; }), 0u);
  EXPECT_EQ(manager.GetCount(), 2u);
}

// A step whose messages are never kept (a recheck inside a command, the
// read-back of a written file) sets the list aside wherever it runs, also
// inside a command's own list: what it says never takes the place of a
// message of a full list, and the count of the left-out ones stays true.
TEST_F(MsgMgrTest, AStepSetAsideAlwaysLeavesAFullListAsItWas) {
  FakeWindow window;
  manager.SetWindow(&window);
  MsgMgr::SetAsideScope command(&manager);
  for (int i = 1; i <= 30001; ++i) manager.AddMsgTextOnly(CStringW(), CStringW::FromAscii(std::to_string(i).c_str()));
  const std::string before = manager.GetAllText().ToStdUtf8();
  ASSERT_EQ(manager.GetDroppedCount(), 2u);
  {
    MsgMgr::SetAsideScope step(&manager, MsgMgr::SetAsideScope::kAlways);
    EXPECT_EQ(manager.GetCount(), 0u);
    manager.AddMsgTextOnly(CStringW(), CStringW(u"recheck"));
  }
  EXPECT_EQ(manager.GetAllText().ToStdUtf8(), before);
  EXPECT_EQ(manager.GetDroppedCount(), 2u);
  // The list goes on counting from where it was.
  manager.AddMsgTextOnly(CStringW(), CStringW(u"next"));
  EXPECT_EQ(Text(29899), "Messages left out here: 3 (the list keeps the first 100 and the newest 29899)");
  EXPECT_TRUE(window.lines.empty());
}

// A command's own list: the messages said before are set aside with the
// window left as it stands; what is said meanwhile is in the list only (a
// command's log reads it), through a clear and a removal too; at the end
// the list set aside is back, less the messages of a table closed
// meanwhile (with their lines). A scope inside another changes nothing.
TEST_F(MsgMgrTest, SetAsideKeepsTheUsersMessagesAndTheirWindowThroughAWorksOwnList) {
  FakeWindow window;
  manager.SetWindow(&window);
  manager.AddMsgText(kAccounts, CStringW(), CStringW(u"user one"), 0, 0);
  manager.AddMsgText(kTransactions, CStringW(), CStringW(u"user two"), 1, 0);
  manager.AddMsgTextOnly(CStringW(), CStringW(u"user three"));
  const std::deque<std::string> shown = window.lines;
  ASSERT_EQ(shown.size(), 3u);
  {
    MsgMgr::SetAsideScope aside(&manager);
    EXPECT_EQ(manager.GetCount(), 0u);
    manager.AddMsgTextOnly(CStringW(), CStringW(u"command one"));
    {
      MsgMgr::SetAsideScope inner(&manager);
      manager.AddMsgTextOnly(CStringW(), CStringW(u"command two"));
    }
    EXPECT_EQ(manager.GetAllTextInOrder().ToStdUtf8(), "command one\r\ncommand two\r\n");
    manager.RemoveMessagesIf([](const TipoMessaggio& message) { return message.GetText() == CStringW(u"command one"); });
    EXPECT_EQ(manager.GetAllText().ToStdUtf8(), "command two\r\n");
    EXPECT_EQ(window.lines, shown);
    manager.Clear(true);
    EXPECT_EQ(manager.GetCount(), 0u);
    EXPECT_EQ(window.lines, shown);
    manager.AddMsgTextOnly(CStringW(), CStringW(u"command three"));
    units.open.erase(kTransactions);
    EXPECT_EQ(window.lines, shown);
  }
  ASSERT_EQ(manager.GetCount(), 2u);
  EXPECT_EQ(Text(0), "user three");
  EXPECT_EQ(Text(1), "[Accounts : Row 1] user one");
  EXPECT_EQ(window.lines, (std::deque<std::string>{shown[0], shown[2]}));
  // The list and the window go on together.
  manager.AddMsgTextOnly(CStringW(), CStringW(u"after"));
  EXPECT_EQ(window.lines.front(), "after");
  EXPECT_EQ(manager.GetCount(), window.lines.size());
}
