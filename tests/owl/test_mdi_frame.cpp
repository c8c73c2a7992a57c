// The MDI frame: children inside the client with their activation and
// closing; decorations at the frame's edges; the tool bar's buttons as
// commands with their enabling; the status bar's text and lock-key
// indicators; the keyboard focus around bar commands; cascading; frameless
// pop-ups; window icons.
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/MenuMnemonics.h"
#include "test_owl_support.h"
#include "platform/owl/TGadgets.h"
#include "platform/owl/TMdi.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

struct Activation {
  std::string child;
  std::string activated;
  std::string deactivated;
};

std::string NameOf(OWL::TWindow* window) { return window != nullptr ? window->GetWindowText().ToStdUtf8() : "-"; }

class RecordingChild : public OWL::TMDIChild {
 public:
  RecordingChild(OWL::TMDIClient& client, const char* title, std::vector<Activation>& log, bool* deleted = nullptr)
      : TMDIChild(client, W(title), new OWL::TWindow(nullptr)), m_log(log), m_deleted(deleted) {}
  ~RecordingChild() override {
    if (m_deleted != nullptr) *m_deleted = true;
  }
  void EvMDIActivate(OWL::TWindow* activated, OWL::TWindow* deactivated) override {
    m_log.push_back({NameOf(this), NameOf(activated), NameOf(deactivated)});
  }

 private:
  std::vector<Activation>& m_log;
  bool* m_deleted;
};

class Frame : public OWL::TDecoratedMDIFrame {
 public:
  Frame() : TDecoratedMDIFrame(W("Quillo"), new OWL::TMDIClient()) { Attr.W = 800; Attr.H = 600; }
  bool canSave = false;
  std::vector<unsigned> commands;
  bool Find(OWL::TEventInfo& info) override {
    static const OWL::TResponseTable table{
        OWL::CommandEntry(2141, &Frame::CmNew),
        OWL::CommandEntry(2145, &Frame::CmSave),
        OWL::EnablerEntry(2145, &Frame::CeSave),
    };
    return SearchTable(table, info) || TDecoratedMDIFrame::Find(info);
  }

 private:
  void CmNew() { commands.push_back(2141); }
  void CmSave() { commands.push_back(2145); }
  void CeSave(OWL::TCommandEnabler& ce) { ce.Enable(canSave); }
};

QWidget* WidgetOf(OWL::TWindow& window) { return static_cast<QWidget*>(window.GetHandle()); }

// The Window menu lists the open windows by their titles as they stand: an
// "&" in a title is no mnemonic and a tab starts no key text, so each letter
// of the menu still reaches one item.
TEST(MdiFrame, WindowListShowsTitlesAsTheyStandAndLeavesEachMnemonicToOneItem) {
  Frame frame;
  ASSERT_TRUE(frame.Create());
  frame.ShowWindow(SW_SHOW);
  OWL::TMDIClient* client = frame.GetMDIClient();
  ASSERT_NE(client, nullptr);
  std::vector<Activation> log;
  for (const char* title : {"R&D\tBooks", "&Cash"}) {
    auto* child = new RecordingChild(*client, title, log);
    ASSERT_TRUE(child->Create());
    child->ShowWindow(SW_SHOW);
    client->ActivateChild(child);
  }
  OWL::TMenu window;
  window.AppendMenu(MF_STRING, OWL::CM_CASCADECHILDREN, W("&Cascade"));
  window.AppendMenu(MF_STRING, 2247, W("&Next window"));
  frame.EnableMenuItems(window);
  std::vector<std::string> texts;
  for (int i = 0; i < window.GetMenuItemCount(); ++i) {
    texts.push_back(window.GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION).ToStdUtf8());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"&Cascade", "&Next window", "", "&1 R&&D Books", "&2 &&Cash"}));
  EXPECT_EQ(menutest::RepeatedMnemonics(window, "Window"), std::vector<std::string>{});
}

TEST(MdiFrame, ChildrenActivateAndCloseInsideTheClient) {
  Frame frame;
  ASSERT_TRUE(frame.Create());
  frame.ShowWindow(SW_SHOW);
  OWL::TMDIClient* client = frame.GetMDIClient();
  ASSERT_NE(client, nullptr);
  std::vector<Activation> log;
  bool firstDeleted = false;
  auto* first = new RecordingChild(*client, "first", log, &firstDeleted);
  ASSERT_TRUE(first->Create());
  client->ActivateChild(first);
  auto* second = new RecordingChild(*client, "second", log);
  ASSERT_TRUE(second->Create());
  client->ActivateChild(second);
  EXPECT_EQ(client->GetActiveMDIChild(), second);
  ASSERT_EQ(client->GetMDIChildren().size(), 2u);
  EXPECT_EQ(client->GetMDIChildren().front(), second);  // topmost first
  // The child's window fills it and belongs to it.
  EXPECT_EQ(first->GetClientWindow()->GetParentO(), first);
  EXPECT_TRUE(first->GetClientWindow()->IsWindow());

  ASSERT_GE(log.size(), 3u);
  const Activation& lost = log[log.size() - 2];
  const Activation& gained = log.back();
  EXPECT_EQ(lost.child, "first");
  EXPECT_EQ(lost.activated, "second");
  EXPECT_EQ(gained.child, "second");
  EXPECT_EQ(gained.deactivated, "first");

  second->Maximize();
  EXPECT_TRUE(second->IsMaximized());

  // Closing the active one activates the other; the closed child is deleted afterwards.
  log.clear();
  second->EvSysCommand(OWL::SC_CLOSE);
  EXPECT_EQ(client->GetActiveMDIChild(), first);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().child, "second");
  EXPECT_EQ(log.back().activated, "first");
  log.clear();
  first->EvSysCommand(OWL::SC_CLOSE);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().child, "first");
  EXPECT_EQ(log.back().activated, "-");  // no child is left
  EXPECT_TRUE(PumpUntil([&] { return firstDeleted; }));
  EXPECT_TRUE(client->GetMDIChildren().empty());
}

TEST(MdiFrame, DecorationsStackFromTheEdgesAroundTheClient) {
  Frame frame;
  auto* top1 = new OWL::TWindow(&frame);
  top1->Attr.H = 30;
  auto* top2 = new OWL::TWindow(&frame);
  top2->Attr.H = 20;
  auto* bottom1 = new OWL::TStatusBar(&frame);
  auto* bottom2 = new OWL::TWindow(&frame);
  bottom2->Attr.H = 50;
  frame.Insert(*top1, OWL::TLocation::Top);
  frame.Insert(*top2, OWL::TLocation::Top);
  frame.Insert(*bottom1, OWL::TLocation::Bottom);
  frame.Insert(*bottom2, OWL::TLocation::Bottom);
  ASSERT_TRUE(frame.Create());
  frame.ShowWindow(SW_SHOW);
  PumpFor(50);
  auto y = [](OWL::TWindow& w) { return WidgetOf(w)->mapTo(WidgetOf(w)->window(), QPoint(0, 0)).y(); };
  QWidget* clientWidget = WidgetOf(*frame.GetMDIClient());
  EXPECT_LT(y(*top1), y(*top2));
  EXPECT_LT(y(*top2), y(*frame.GetMDIClient()));
  EXPECT_LT(y(*frame.GetMDIClient()), y(*bottom2));
  EXPECT_LT(y(*bottom2), y(*bottom1));  // the first bottom one lies at the frame's edge
  EXPECT_EQ(WidgetOf(*top1)->height(), 30);
  EXPECT_EQ(WidgetOf(*bottom2)->height(), 50);
  EXPECT_EQ(WidgetOf(*bottom1)->height(), 22);
  EXPECT_EQ(WidgetOf(*top1)->width(), clientWidget->width());

  bottom2->Attr.H = 80;
  frame.UpdateDecorationSize(*bottom2);
  PumpFor(20);
  EXPECT_EQ(WidgetOf(*bottom2)->height(), 80);
}

TEST(MdiFrame, ToolBarButtonsAreCommandsEnabledThroughTheRoute) {
  Frame frame;
  auto* bar = new OWL::TControlBar(&frame);
  bar->InsertButton(2141, 2141, W("New"));
  bar->InsertSeparator();
  bar->InsertButton(2145, 2145, W("Save"));
  bar->InsertButton(2999, 2999, W("Nobody"));
  frame.Insert(*bar, OWL::TLocation::Top);
  ASSERT_TRUE(frame.Create());
  bar->EnableGadgets();
  const std::vector<OWL::TGadget>& gadgets = bar->GetGadgets();
  ASSERT_EQ(gadgets.size(), 4u);
  EXPECT_EQ(gadgets[1].kind, OWL::TGadget::Kind::Separator);
  EXPECT_TRUE(gadgets[0].enabled);   // a handler exists
  EXPECT_FALSE(gadgets[2].enabled);  // its enabler says no
  EXPECT_FALSE(gadgets[3].enabled);  // no handler on the route
  EXPECT_FALSE(bar->PressButton(2145));
  frame.canSave = true;
  bar->EnableGadgets();
  EXPECT_TRUE(bar->GetGadgets()[2].enabled);
  EXPECT_TRUE(bar->PressButton(2145));
  EXPECT_TRUE(bar->PressButton(2141));
  EXPECT_EQ(frame.commands, (std::vector<unsigned>{2145, 2141}));
}

TEST(MdiFrame, StatusBarTextLeftOfItsIndicators) {
  Frame frame;
  auto* status = new OWL::TStatusBar(&frame);
  frame.Insert(*status, OWL::TLocation::Bottom);
  ASSERT_TRUE(frame.Create());
  frame.ShowWindow(SW_SHOW);
  PumpFor(20);
  status->SetText(W("1/3"));
  status->SetIndicator(OWL::TStatusBar::Overtype, true);
  EXPECT_EQ(status->GetText().ToStdUtf8(), "1/3");
  EXPECT_TRUE(status->GetIndicator(OWL::TStatusBar::Overtype));
  EXPECT_FALSE(status->GetIndicator(OWL::TStatusBar::CapsLock));
  const OWL::TRect text = status->GetTextRect();
  EXPECT_GT(text.Width(), 0);
  EXPECT_LT(text.right, status->GetClientRect().right - 4 * 44);
}

// A frame shown and active, with two children whose windows take the focus.
class ActiveFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar = new OWL::TControlBar(&frame);
    bar->InsertButton(2141, 2141, W("New"));
    frame.Insert(*bar, OWL::TLocation::Top);
    OWL::TMenu file;
    file.AppendMenu(MF_STRING, 2141, W("&New"));
    OWL::TMenu menu;
    menu.AppendMenu(MF_POPUP, file, W("&File"));
    frame.SetMenu(menu);
    ASSERT_TRUE(frame.Create());
    frame.ShowWindow(SW_SHOW);
    WidgetOf(frame)->activateWindow();
    ASSERT_TRUE(PumpUntil([this] { return WidgetOf(frame)->isActiveWindow(); }));
    client = frame.GetMDIClient();
    first = new RecordingChild(*client, "first", log);
    second = new RecordingChild(*client, "second", log);
    for (RecordingChild* child : {first, second}) {
      ASSERT_TRUE(child->Create());
      child->ShowWindow(SW_SHOW);
    }
    client->ActivateChild(second);
    PumpFor(20);
  }
  QWidget* Inner(RecordingChild* child) { return WidgetOf(*child->GetClientWindow()); }

  Frame frame;
  OWL::TControlBar* bar = nullptr;
  OWL::TMDIClient* client = nullptr;
  RecordingChild* first = nullptr;
  RecordingChild* second = nullptr;
  std::vector<Activation> log;
};

// A click on the frame's bars or its empty client area takes no focus, and a
// command of the tool bar or the menu bar gives the keyboard back to the
// active child's window when a bar or the frame held it.
TEST_F(ActiveFrameTest, BarCommandsGiveTheKeyboardBackToTheActiveChild) {
  QWidget* button = qobject_cast<QToolBar*>(WidgetOf(*bar))->widgetForAction(
      qobject_cast<QToolBar*>(WidgetOf(*bar))->actions().value(0));
  ASSERT_NE(button, nullptr);
  QMenuBar* menuBar = WidgetOf(frame)->findChild<QMenuBar*>();
  ASSERT_NE(menuBar, nullptr);
  for (QWidget* part : {WidgetOf(frame), WidgetOf(*bar), button, static_cast<QWidget*>(menuBar), WidgetOf(*client)}) {
    EXPECT_EQ(part->focusPolicy(), Qt::NoFocus) << part->metaObject()->className();
  }

  // The tool bar's button held the focus: after its command the child has it.
  button->setFocus();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == button; }));
  EXPECT_TRUE(bar->PressButton(2141));
  EXPECT_EQ(frame.commands, std::vector<unsigned>{2141});
  EXPECT_EQ(QApplication::focusWidget(), Inner(second));

  // A menu item chosen while nothing had the focus.
  Inner(second)->clearFocus();
  ASSERT_EQ(QApplication::focusWidget(), nullptr);
  QMenu* popup = menuBar->actions().value(0)->menu();
  ASSERT_NE(popup, nullptr);
  emit popup->aboutToShow();
  popup->actions().value(0)->trigger();
  EXPECT_EQ(frame.commands, (std::vector<unsigned>{2141, 2141}));
  EXPECT_EQ(QApplication::focusWidget(), Inner(second));

  // The focus given to the frame goes on to the active child's window; a
  // command leaves a focus elsewhere inside the frame where it is.
  client->ActivateChild(first);
  frame.SetFocus();
  EXPECT_EQ(QApplication::focusWidget(), Inner(first));
  Inner(second)->setFocus();
  EXPECT_TRUE(bar->PressButton(2141));
  EXPECT_EQ(QApplication::focusWidget(), Inner(second));
}

// Closing the active child brings the next shown one forward completely: it
// becomes the active child, takes the keyboard focus and is maximised when
// the closed one was; a hidden child (kept for later) stays hidden. Hiding
// the active child hands the activation on in the same way.
TEST_F(ActiveFrameTest, ClosingTheActiveChildBringsTheNextForwardCompletely) {
  auto* hidden = new RecordingChild(*client, "hidden", log);
  hidden->Attr.Style &= ~WS_VISIBLE;
  ASSERT_TRUE(hidden->Create());
  hidden->Maximize();
  hidden->ShowWindow(SW_HIDE);
  // Each shown child was maximised in its turn, as the program shows its windows.
  first->Maximize();
  second->Maximize();
  auto* third = new RecordingChild(*client, "third", log);
  ASSERT_TRUE(third->Create());
  third->ShowWindow(SW_SHOW);
  client->ActivateChild(third);
  third->Maximize();
  third->GetClientWindow()->SetFocus();
  PumpFor(20);
  ASSERT_TRUE(third->IsMaximized());

  third->EvSysCommand(OWL::SC_CLOSE);
  PumpFor(20);
  // A question in a window of its own comes and goes: the frame loses the activation and gets it back.
  {
    QWidget question;
    question.show();
    question.activateWindow();
    PumpUntil([&] { return question.isActiveWindow(); });
  }
  WidgetOf(frame)->activateWindow();
  PumpUntil([this] { return WidgetOf(frame)->isActiveWindow(); });
  PumpFor(20);
  // second was the one below: active, maximised, with the focus; the others as they were.
  EXPECT_EQ(client->GetActiveMDIChild(), second);
  EXPECT_TRUE(second->IsMaximized());
  EXPECT_EQ(QApplication::focusWidget(), Inner(second));
  EXPECT_FALSE(hidden->IsWindowVisible());
  EXPECT_TRUE(first->IsWindowVisible());
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const Activation& a) { return a.child == "second" && a.activated == "second"; }),
            log.end());

  // The kept child shown again comes forward maximised over the maximised
  // one; hidden again, it hands everything back.
  hidden->Restore();
  client->ActivateChild(hidden);
  hidden->GetClientWindow()->SetFocus();
  PumpFor(20);
  ASSERT_EQ(client->GetActiveMDIChild(), hidden);
  EXPECT_TRUE(hidden->IsMaximized());
  second->Restore();
  client->ActivateChild(hidden);
  hidden->Hide();
  PumpFor(20);
  EXPECT_FALSE(hidden->IsWindowVisible());
  EXPECT_EQ(client->GetActiveMDIChild(), second);
  EXPECT_TRUE(second->IsMaximized());
  EXPECT_EQ(QApplication::focusWidget(), Inner(second));

  // Not maximised: the next one keeps its size.
  second->Restore();
  first->Restore();
  client->ActivateChild(second);
  PumpFor(20);
  second->EvSysCommand(OWL::SC_CLOSE);
  PumpFor(20);
  EXPECT_EQ(client->GetActiveMDIChild(), first);
  EXPECT_FALSE(first->IsMaximized());
  EXPECT_EQ(QApplication::focusWidget(), Inner(first));
  EXPECT_FALSE(hidden->IsWindowVisible());
}

// Cascading leaves every window at least half the room each way, each one
// title bar further right and down, the active one on top and last.
TEST_F(ActiveFrameTest, CascadeGivesEveryWindowAUsableSize) {
  auto* third = new RecordingChild(*client, "third", log);
  ASSERT_TRUE(third->Create());
  third->ShowWindow(SW_SHOW);
  client->ActivateChild(second);
  PumpFor(20);
  client->CascadeChildren();
  PumpFor(20);
  const QSize room = qobject_cast<QMdiArea*>(WidgetOf(*client))->viewport()->size();
  const std::vector<OWL::TMDIChild*> stack = client->GetMDIChildren();  // topmost first
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_EQ(stack.front(), second);
  EXPECT_EQ(client->GetActiveMDIChild(), second);
  const QRect top = WidgetOf(*stack[0])->geometry();
  const QRect middle = WidgetOf(*stack[1])->geometry();
  const QRect bottom = WidgetOf(*stack[2])->geometry();
  EXPECT_EQ(bottom.topLeft(), QPoint(0, 0));
  const int step = middle.left();
  EXPECT_GE(step, 16);
  EXPECT_EQ(middle.topLeft(), QPoint(step, step));
  EXPECT_EQ(top.topLeft(), QPoint(2 * step, 2 * step));
  for (const QRect& r : {top, middle, bottom}) {
    EXPECT_EQ(r.size(), top.size());
    EXPECT_GE(r.width(), room.width() / 2);
    EXPECT_GE(r.height(), room.height() / 2);
    EXPECT_LE(r.right(), room.width());
    EXPECT_LE(r.bottom(), room.height());
  }
}

// The lock keys light their indicators: Caps Lock, Num Lock, Scroll Lock,
// and Insert for overtype; a second press puts each out.
TEST(MdiFrame, StatusBarIndicatorsFollowTheLockKeys) {
  Frame frame;
  auto* status = new OWL::TStatusBar(&frame);
  frame.Insert(*status, OWL::TLocation::Bottom);
  ASSERT_TRUE(frame.Create());
  frame.ShowWindow(SW_SHOW);
  PumpFor(20);
  EXPECT_EQ(WidgetOf(*status)->focusPolicy(), Qt::NoFocus);
  const struct {
    Qt::Key key;
    OWL::TStatusBar::Indicator indicator;
  } keys[] = {{Qt::Key_CapsLock, OWL::TStatusBar::CapsLock},
              {Qt::Key_NumLock, OWL::TStatusBar::NumLock},
              {Qt::Key_ScrollLock, OWL::TStatusBar::ScrollLock},
              {Qt::Key_Insert, OWL::TStatusBar::Overtype}};
  auto press = [&](Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(frame), &event);
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(static_cast<int>(k.indicator));
    status->UpdateIndicators();
    const bool before = status->GetIndicator(k.indicator);
    press(k.key);
    // The bar follows by itself, within its timer's period.
    EXPECT_TRUE(PumpUntil([&] { return status->GetIndicator(k.indicator) != before; }, 2000));
    press(k.key);
    status->UpdateIndicators();
    EXPECT_EQ(status->GetIndicator(k.indicator), before);
  }
}

// A pop-up with a border but no title bar is frameless and never takes the
// focus; one with a title bar stays a tool window with its frame.
TEST(MdiFrame, PopUpsWithoutTitleBarAreFramelessAndTakeNoFocus) {
  Frame frame;
  auto* tip = new OWL::TWindow(&frame);
  tip->Attr.Style = WS_POPUP | WS_BORDER | WS_DISABLED;
  auto* box = new OWL::TWindow(&frame);
  box->Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  ASSERT_TRUE(frame.Create());
  const Qt::WindowFlags tipFlags = WidgetOf(*tip)->windowFlags();
  EXPECT_EQ(WidgetOf(*tip)->windowType(), Qt::ToolTip);
  EXPECT_TRUE(tipFlags.testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(tipFlags.testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(WidgetOf(*tip)->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(WidgetOf(*tip)->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(WidgetOf(*box)->windowType(), Qt::Tool);
  EXPECT_FALSE(WidgetOf(*box)->windowFlags().testFlag(Qt::FramelessWindowHint));
}

// The frame and a child show the language module's icons; the frame's is
// the program's too; an id without bitmap keeps what was there.
TEST(MdiFrame, FrameAndChildrenShowTheirIcons) {
  Frame frame;
  frame.SetIcon(3005);
  ASSERT_TRUE(frame.Create());
  std::vector<Activation> log;
  auto* child = new RecordingChild(*frame.GetMDIClient(), "child", log);
  child->SetIcon(3007);
  ASSERT_TRUE(child->Create());
  const QIcon frameIcon = WidgetOf(frame)->windowIcon();
  ASSERT_FALSE(frameIcon.isNull());
  EXPECT_EQ(frameIcon.pixmap(256).size(), QSize(256, 256));
  EXPECT_EQ(QApplication::windowIcon().cacheKey(), frameIcon.cacheKey());
  const QIcon childIcon = WidgetOf(*child)->windowIcon();
  ASSERT_FALSE(childIcon.isNull());
  EXPECT_EQ(childIcon.pixmap(32).size(), QSize(32, 32));
  EXPECT_NE(childIcon.cacheKey(), frameIcon.cacheKey());
  child->SetIcon(999999);
  EXPECT_EQ(WidgetOf(*child)->windowIcon().cacheKey(), childIcon.cacheKey());
}

}  // namespace
