// The owner-drawn lists and the pop-up auto list: the level check list's
// boxes and toggling, bitmaps owned once, the
// painted row (picture, text), the arrow keys wrapping at the ends with the
// message posted to the owner, a click posting the chosen index, the height
// following the rows, one open pop-up at a time, and a click elsewhere
// closing it.
#include <QApplication>
#include <QFont>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "test_shell_ui_support.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TWindow.h"
#include "shell/ui/TLevelCheckList.h"
#include "shell/ui/TListBoxBm.h"
#include "shell/ui/TPopUpListWindow.h"

namespace {

// The owner of a pop-up: records the messages it gets, and hides its pop-up
// on the close request as the text input bar's edit does.
class Owner : public OWL::TWindow {
 public:
  Owner() : TWindow(nullptr) {}
  std::vector<std::pair<unsigned, long long>> messages;
  TPopUpListWindow* popup = nullptr;

 protected:
  bool Find(OWL::TEventInfo& info) override { return SearchTable(Table(), info) || TWindow::Find(info); }

 private:
  OWL::TResult Moved(OWL::TParam1 p1, OWL::TParam2) {
    messages.emplace_back(TPopUpListWindow::kMsgSelectionMoved, static_cast<long long>(p1));
    return 0;
  }
  OWL::TResult Clicked(OWL::TParam1 p1, OWL::TParam2) {
    messages.emplace_back(TPopUpListWindow::kMsgItemClicked, static_cast<long long>(p1));
    return 0;
  }
  OWL::TResult Close(OWL::TParam1, OWL::TParam2) {
    messages.emplace_back(TPopUpListWindow::kMsgCloseRequest, 0);
    if (popup != nullptr) popup->Hide();
    return 0;
  }
  static const OWL::TResponseTable& Table() {
    static const OWL::TResponseTable table{
        OWL::MessageEntry(TPopUpListWindow::kMsgSelectionMoved, &Owner::Moved),
        OWL::MessageEntry(TPopUpListWindow::kMsgItemClicked, &Owner::Clicked),
        OWL::MessageEntry(TPopUpListWindow::kMsgCloseRequest, &Owner::Close),
    };
    return table;
  }
};

class PopUpListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.Create());
    owner.popup = popup = new TPopUpListWindow(&owner, CStringW(u"Auto list"));
    ASSERT_TRUE(popup->Create());
  }
  TPopUpListBoxBm& List() { return popup->GetListBox(); }
  void Fill(int count) {
    for (int i = 0; i < count; ++i) List().AddString(CStringW::FromStdUtf8("Entry " + std::to_string(i)));
  }
  // The messages the owner got once the posted ones arrived.
  std::vector<std::pair<unsigned, long long>> Messages() {
    PumpFor(20);
    return owner.messages;
  }

  Owner owner;
  TPopUpListWindow* popup = nullptr;
};

}  // namespace

TEST(ListBoxBm, ClearListDeletesAnOwnedBitmapOnceAndKeepsOthers) {
  OWL::TWindow parent(nullptr);
  ASSERT_TRUE(parent.Create());
  auto* list = new TListBoxBm(&parent, 10, 0, 0, 200, 100);
  ASSERT_TRUE(list->Create());
  auto* shared = new OWL::TBitmap(15, 14);
  OWL::TBitmap kept(15, 14);
  EXPECT_EQ(list->AddString(CStringW(u"one"), shared, true), 0);
  EXPECT_EQ(list->AddString(CStringW(u"two"), shared, true), 1);
  EXPECT_EQ(list->AddString(CStringW(u"three"), &kept, false), 2);
  EXPECT_EQ(list->AddString(CStringW(u"four")), 3);
  EXPECT_EQ(list->GetItemBitmap(1), shared);
  EXPECT_EQ(list->GetItemBitmap(3), nullptr);
  EXPECT_EQ(list->GetOwnedBitmapCount(), 2);
  // Under ASan a second delete of the shared bitmap would fail the test.
  list->ClearList();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(list->GetOwnedBitmapCount(), 0);
  EXPECT_TRUE(kept.IsValid());
}

TEST(ListBoxBm, APaintedRowShowsThePictureThenTheTextInHighlightWhenSelected) {
  OWL::TWindow parent(nullptr);
  ASSERT_TRUE(parent.Create());
  auto* list = new TListBoxBm(&parent, 10, 0, 0, 200, 100);
  ASSERT_TRUE(list->Create());
  // A red picture with a light grey corner, which becomes the window colour.
  auto* picture = new OWL::TBitmap(15, 14);
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 15; ++x) picture->SetPixel(x, y, OWL::TColor(255, 0, 0));
  }
  picture->SetPixel(0, 0, OWL::TColor(192, 192, 192));
  list->AddString(CStringW(u"\u2588\u2588\u2588\u2588 a long text that is never cut short by the list box at all"),
                  picture, true);
  OWL::TBitmap row(300, 16);
  OWL::TMemoryDC dc(row);
  dc.FillSolidRect(OWL::TRect(0, 0, 300, 16), OWL::GetSysColor(COLOR_WINDOW));
  list->DrawItem(dc, 0, OWL::TRect(0, 0, 300, 16), true, false);
  EXPECT_EQ(row.GetPixel(0, 0), OWL::GetSysColor(COLOR_WINDOW));  // outside the picture
  EXPECT_EQ(row.GetPixel(1, 1), OWL::GetSysColor(COLOR_WINDOW));  // the mapped grey
  EXPECT_EQ(row.GetPixel(5, 8), OWL::TColor(255, 0, 0));
  EXPECT_EQ(row.GetPixel(16, 8), OWL::GetSysColor(COLOR_WINDOW));  // between picture and text
  // The selected text is drawn in the highlight colours from x = 19 on.
  int highlighted = 0;
  for (int x = 19; x < 60; ++x) highlighted += row.GetPixel(x, 8) == OWL::GetSysColor(COLOR_HIGHLIGHT) ? 1 : 0;
  EXPECT_GT(highlighted, 0);
  // Index -1 paints nothing.
  OWL::TBitmap empty(50, 16);
  OWL::TMemoryDC emptyDc(empty);
  emptyDc.FillSolidRect(OWL::TRect(0, 0, 50, 16), OWL::TColor(1, 2, 3));
  list->DrawItem(emptyDc, -1, OWL::TRect(0, 0, 50, 16), true, true);
  EXPECT_EQ(empty.GetPixel(20, 8), OWL::TColor(1, 2, 3));
}

TEST_F(PopUpListTest, ArrowKeysWrapAtTheEndsAndPostTheNewIndex) {
  Fill(3);
  List().KeyDown(VK_UP);  // no selection: the last
  EXPECT_EQ(List().GetSelIndex(), 2);
  List().KeyDown(VK_DOWN);  // the last: the first
  EXPECT_EQ(List().GetSelIndex(), 0);
  List().KeyDown(VK_DOWN);
  EXPECT_EQ(List().GetSelIndex(), 1);
  List().KeyDown(VK_UP);
  List().KeyDown(VK_UP);  // the first: the last
  EXPECT_EQ(List().GetSelIndex(), 2);
  const std::vector<std::pair<unsigned, long long>> expected{
      {TPopUpListWindow::kMsgSelectionMoved, 2}, {TPopUpListWindow::kMsgSelectionMoved, 0},
      {TPopUpListWindow::kMsgSelectionMoved, 1}, {TPopUpListWindow::kMsgSelectionMoved, 0},
      {TPopUpListWindow::kMsgSelectionMoved, 2}};
  EXPECT_EQ(Messages(), expected);
}

TEST_F(PopUpListTest, WithoutWrapTheArrowsStopAtTheEnds) {
  Fill(2);
  List().SetArrowKeyWrap(false);
  List().KeyDown(VK_DOWN);
  List().KeyDown(VK_DOWN);
  List().KeyDown(VK_DOWN);
  EXPECT_EQ(List().GetSelIndex(), 1);
  EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(PopUpListTest, AClickSelectsTheItemUnderThePointerAndPostsIt) {
  Fill(4);
  popup->Place(10, 10, 200, 100);
  popup->Show();
  PumpFor(10);
  const int height = List().GetItemHeight();
  List().LeftButtonDown(OWL::TPoint(20, height * 2 + height / 2));
  EXPECT_EQ(List().GetSelIndex(), 2);
  // The right button selects and reports a moved selection.
  List().RightButtonDown(OWL::TPoint(20, height / 2));
  EXPECT_EQ(List().GetSelIndex(), 0);
  const std::vector<std::pair<unsigned, long long>> expected{{TPopUpListWindow::kMsgItemClicked, 2},
                                                             {TPopUpListWindow::kMsgSelectionMoved, 0}};
  EXPECT_EQ(Messages(), expected);
}

TEST_F(PopUpListTest, TheSelectionFollowsThePointerOnlyFromTheFourthMove) {
  Fill(4);
  popup->Place(10, 10, 200, 100);
  popup->Show();
  PumpFor(10);
  const int height = List().GetItemHeight();
  const OWL::TPoint overThird(20, height * 2 + 1);
  for (int move = 1; move <= 3; ++move) {
    List().MouseMove(overThird);
    EXPECT_EQ(List().GetSelIndex(), -1) << "move " << move;
  }
  List().MouseMove(overThird);
  EXPECT_EQ(List().GetSelIndex(), 2);
  EXPECT_TRUE(Messages().empty());  // following the pointer is not reported
  List().MouseLeave();
  EXPECT_EQ(List().GetSelIndex(), -1);
  EXPECT_EQ(List().GetHoverCount(), 0);
}

TEST_F(PopUpListTest, TheHeightFollowsTheRowsUpToTheMaximum) {
  popup->SetMaximumRows(5);
  // An empty list: the information line, one row of 16 and 6.
  EXPECT_EQ(popup->ComputeHeight(), 18 + 16 + 6);
  Fill(2);
  const int row = List().GetItemHeight();
  EXPECT_EQ(popup->ComputeHeight(), 18 + 2 * row + 6);
  Fill(10);
  EXPECT_EQ(popup->ComputeHeight(), 18 + 5 * row + 6);
  popup->Place(0, 0, 150, 999);
  EXPECT_EQ(popup->GetWindowRect().Height(), 18 + 5 * row + 6);
  // Without a maximum the window keeps the height it is given.
  popup->SetMaximumRows(-1);
  popup->Place(0, 0, 150, 77);
  EXPECT_EQ(popup->GetWindowRect().Height(), 77);
}

TEST_F(PopUpListTest, TheInformationLineSitsUnderTheListWhenItHasAText) {
  Fill(3);
  popup->Place(0, 0, 200, 120);
  popup->ShowInformation(CStringW(u"F6 opens the list of accounts"), 3);
  EXPECT_TRUE(popup->IsInformationShown());
  EXPECT_EQ(popup->GetInformationText().ToStdUtf8(), "F6 opens the list of accounts");
  EXPECT_EQ(List().GetWindowRect().Height(), popup->GetClientRect().Height() - popup->GetInformationHeight());
  popup->ShowInformation(CStringW(), 3);
  EXPECT_FALSE(popup->IsInformationShown());
  EXPECT_EQ(List().GetWindowRect().Height(), popup->GetClientRect().Height());
}

TEST_F(PopUpListTest, ShowingThePopUpLeavesTheOwnersWindowActive) {
  owner.ShowWindow(SW_SHOW);
  QWidget* ownerWidget = OWL::WidgetOf(&owner);
  ownerWidget->activateWindow();
  ASSERT_TRUE(PumpUntil([ownerWidget] { return QApplication::activeWindow() == ownerWidget; }));
  Fill(2);
  popup->Place(10, 10, 100, 60);
  popup->Show();
  PumpFor(50);
  EXPECT_TRUE(popup->IsShown());
  EXPECT_EQ(QApplication::activeWindow(), ownerWidget);
  // Frameless: no title bar of the window manager over the text being typed.
  QWidget* shown = OWL::WidgetOf(popup);
  EXPECT_EQ(shown->windowType(), Qt::ToolTip);
  EXPECT_TRUE(shown->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(shown->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

TEST_F(PopUpListTest, ShowingASecondPopUpAsksTheFirstOwnerToCloseItsOwn) {
  Owner second;
  ASSERT_TRUE(second.Create());
  second.popup = new TPopUpListWindow(&second, CStringW(u"Auto list"));
  ASSERT_TRUE(second.popup->Create());
  popup->Show();
  EXPECT_EQ(TPopUpListWindow::GetOpen(), popup);
  second.popup->Show();
  EXPECT_EQ(TPopUpListWindow::GetOpen(), second.popup);
  EXPECT_FALSE(popup->IsShown());
  const std::vector<std::pair<unsigned, long long>> expected{{TPopUpListWindow::kMsgCloseRequest, 0}};
  EXPECT_EQ(owner.messages, expected);
  EXPECT_TRUE(second.messages.empty());
  second.popup->Hide();
  EXPECT_EQ(TPopUpListWindow::GetOpen(), nullptr);
}

TEST_F(PopUpListTest, AClickOutsideOrASystemCommandClosesTheOpenPopUp) {
  Fill(2);
  popup->Place(50, 50, 100, 60);
  popup->Show();
  PumpFor(10);
  const OWL::TRect place = popup->GetWindowRect();
  const OWL::TPoint inside(place.left + 5, place.top + 5);
  // A click inside, or any message for the pop-up's own windows, leaves it open.
  PopUpListPreFilter(WM_LBUTTONDOWN, inside, &owner);
  PopUpListPreFilter(WM_LBUTTONDOWN, OWL::TPoint(place.right + 50, place.bottom + 50), &List());
  PopUpListPreFilter(WM_SYSCOMMAND, OWL::TPoint(0, 0), popup);
  PopUpListPreFilter(WM_MOUSEMOVE, OWL::TPoint(place.right + 50, place.bottom + 50), &owner);
  EXPECT_EQ(TPopUpListWindow::GetOpen(), popup);
  EXPECT_TRUE(owner.messages.empty());
  // A click elsewhere: the owner is asked to close it.
  PopUpListPreFilter(WM_NCLBUTTONDOWN, OWL::TPoint(place.right + 50, place.top), &owner);
  EXPECT_EQ(TPopUpListWindow::GetOpen(), nullptr);
  EXPECT_FALSE(popup->IsShown());
  ASSERT_EQ(owner.messages.size(), 1u);
  EXPECT_EQ(owner.messages[0].first, TPopUpListWindow::kMsgCloseRequest);
  // A system command closes it wherever the pointer is.
  popup->Show();
  PopUpListPreFilter(WM_SYSCOMMAND, inside, &owner);
  EXPECT_EQ(TPopUpListWindow::GetOpen(), nullptr);
}

namespace {

// A parent that counts the list's clicks.
class CheckParent : public OWL::TWindow {
 public:
  CheckParent() : TWindow(nullptr) {}
  int clicks = 0;
  OWL::TResult EvCommand(unsigned id, OWL::TWindow* control, unsigned code) override {
    if (id == 30 && control != nullptr && code == BN_CLICKED) ++clicks;
    return 0;
  }
};

}  // namespace

TEST(LevelCheckList, BoxesIndentByLevelAndOnlyAClickStrictlyInsideToggles) {
  int left = 0;
  int right = 0;
  TLevelCheckList::CheckBoxSpan(0, 0, left, right);
  EXPECT_EQ(std::make_pair(left, right), std::make_pair(0, 15));
  TLevelCheckList::CheckBoxSpan(1, 0, left, right);
  EXPECT_EQ(std::make_pair(left, right), std::make_pair(0, 15));
  TLevelCheckList::CheckBoxSpan(3, 0, left, right);
  EXPECT_EQ(std::make_pair(left, right), std::make_pair(30, 45));

  CheckParent parent;
  ASSERT_TRUE(parent.Create());
  auto* list = new TLevelCheckList(&parent, 30, 0, 0, 300, 200);
  ASSERT_TRUE(list->Create());
  list->AddItem(TLevelCheckListItem(CStringW(u"Assets"), TLevelCheckListItem::kChecked, true, 0));
  list->AddItem(TLevelCheckListItem(CStringW(u"Cash"), TLevelCheckListItem::kUnchecked, true, 3));
  list->AddItem(TLevelCheckListItem(CStringW(u"Closed"), TLevelCheckListItem::kUnchecked, false, 1));
  list->SetSelIndex(1);
  // The edges of the level-3 box and the text do not toggle.
  for (int x : {30, 45, 120}) {
    list->Clicked(OWL::TPoint(x, 3));
    EXPECT_EQ(list->GetItem(1)->state, TLevelCheckListItem::kUnchecked) << x;
  }
  list->Clicked(OWL::TPoint(31, 3));
  EXPECT_EQ(list->GetItem(1)->state, TLevelCheckListItem::kChecked);
  list->CharTyped(u' ');
  EXPECT_EQ(list->GetItem(1)->state, TLevelCheckListItem::kUnchecked);
  list->CharTyped(u'x');
  EXPECT_EQ(list->GetItem(1)->state, TLevelCheckListItem::kUnchecked);
  // A disabled item toggles neither way.
  list->SetSelIndex(2);
  list->Clicked(OWL::TPoint(5, 3));
  list->CharTyped(u' ');
  EXPECT_EQ(list->GetItem(2)->state, TLevelCheckListItem::kUnchecked);
  EXPECT_EQ(parent.clicks, 2);
}

TEST(LevelCheckList, ARowShowsItsBoxWhereItsLevelSays) {
  OWL::TWindow parent(nullptr);
  ASSERT_TRUE(parent.Create());
  auto* list = new TLevelCheckList(&parent, 30, 0, 0, 300, 200);
  ASSERT_TRUE(list->Create());
  list->AddItem(TLevelCheckListItem(CStringW(u"x"), TLevelCheckListItem::kChecked, true, 3));
  OWL::TBitmap row(200, 16);
  OWL::TMemoryDC dc(row);
  list->DrawItem(dc, 0, OWL::TRect(0, 0, 200, 16), false, false);
  // Nothing of the box left of x = 30; its frame inside 30 to 45.
  int left = 0;
  for (int x = 0; x < 30; ++x) left += row.GetPixel(x, 8) != OWL::GetSysColor(COLOR_WINDOW) ? 1 : 0;
  EXPECT_EQ(left, 0);
  int box = 0;
  for (int x = 30; x < 45; ++x) box += row.GetPixel(x, 8) != OWL::GetSysColor(COLOR_WINDOW) ? 1 : 0;
  EXPECT_GT(box, 0);
}
