// Commands and command-enable queries travel from the focus window up its
// parents to the application; a query nobody answers is enabled only when a
// handler exists on the route; notifications of controls stay with the parent.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_owl_support.h"

#include "platform/owl/TApplication.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TWindow.h"
#include "shell/ObservableEvent.h"

namespace {

// Handlers append here in call order. SetUp empties it before each CommandRoute test, so a size of
// 1 shows that exactly one handler ran since the last clear.
std::vector<std::string> g_log;

// The frame answers 100 and enables 300 (checked).
class FrameWindow : public OWL::TWindow {
 public:
  FrameWindow() : TWindow(nullptr) {}
  // The table is built on the first call and shared by all instances. The window's own entries are
  // searched first, and the base class is asked only when none of them matches.
  bool Find(OWL::TEventInfo& info) override {
    static const OWL::TResponseTable table{
        OWL::CommandEntry(100, &FrameWindow::Cm100),
        OWL::EnablerEntry(300, &FrameWindow::Ce300),
    };
    return SearchTable(table, info) || TWindow::Find(info);
  }

 private:
  void Cm100() { g_log.push_back("frame 100"); }
  void Ce300(OWL::TCommandEnabler& ce) {
    ce.Enable(true);
    ce.SetCheck(OWL::TCommandEnabler::Checked);
  }
};

// The view answers 100 to 200, disables 200 and hears the click of button 7.
class ViewWindow : public OWL::TWindow {
 public:
  explicit ViewWindow(TWindow* parent) : TWindow(parent) {}
  bool Find(OWL::TEventInfo& info) override {
    // The range includes both ends, so 200 has a command handler and an enabler at once. Button id
    // 7 lies outside the range and can match only the notification entry.
    static const OWL::TResponseTable table{
        OWL::CommandRangeEntry(100, 200, &ViewWindow::CmRange),
        OWL::EnablerEntry(200, &ViewWindow::Ce200),
        OWL::NotifyEntry(7, BN_CLICKED, &ViewWindow::Clicked7),
    };
    return SearchTable(table, info) || TWindow::Find(info);
  }

 private:
  void CmRange(unsigned id) { g_log.push_back("view " + std::to_string(id)); }
  void Ce200(OWL::TCommandEnabler& ce) { ce.Enable(false); }
  void Clicked7() { g_log.push_back("view clicked 7"); }
};

// 500 has a handler but no enabler, and 600 an enabler but no handler, so the tests can check each
// half of an enable query separately.
class RouteApplication : public OWL::TApplication {
 public:
  bool Find(OWL::TEventInfo& info) override {
    static const OWL::TResponseTable table{
        OWL::CommandEntry(500, &RouteApplication::Cm500),
        OWL::EnablerEntry(600, &RouteApplication::Ce600),
    };
    return SearchTable(table, info) || TApplication::Find(info);
  }

 private:
  void Cm500() { g_log.push_back("application 500"); }
  void Ce600(OWL::TCommandEnabler& ce) { ce.Enable(false); }
};

class CommandRoute : public ::testing::Test {
 protected:
  // Members are initialized in declaration order before this body runs, so the frame already
  // exists here. The same order lets view and other take frame as their parent; moving frame below
  // them would pass an uninitialized pointer.
  CommandRoute() { application.SetMainWindow(frame); }
  void SetUp() override {
    g_log.clear();
    ASSERT_TRUE(frame->Create());
  }

  RouteApplication application;
  FrameWindow* frame = new FrameWindow();         // owned by the application
  ViewWindow* view = new ViewWindow(frame);       // owned by the frame
  OWL::TWindow* other = new OWL::TWindow(frame);  // a sibling without table
};

TEST_F(CommandRoute, CommandGoesToTheFirstTableOnTheWayUp) {
  struct Case {
    const char* name;
    OWL::TWindow* from;
    unsigned id;
    const char* answer;  // empty: nobody
  };
  const Case cases[] = {
      {"view answers before its parent", view, 100, "view 100"},
      {"a range entry gets the id", view, 150, "view 150"},
      {"a sibling without table reaches the frame", other, 100, "frame 100"},
      {"the application answers last", view, 500, "application 500"},
      {"nobody has 999", view, 999, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_log.clear();
    // Calling the window directly fixes where the route starts, so focus plays no part in these
    // cases.
    c.from->EvCommand(c.id, nullptr, 0);
    if (*c.answer == '\0') {
      EXPECT_TRUE(g_log.empty());
    } else {
      // This must stop the test before g_log[0] is read from an empty log. It also shows that the
      // search ends at the first match: 100 sent to the view logs only "view 100", although the
      // frame has an entry for 100 too.
      ASSERT_EQ(g_log.size(), 1u);
      EXPECT_EQ(g_log[0], c.answer);
    }
  }
}

TEST_F(CommandRoute, EnablingAsksTheSameRoute) {
  struct Case {
    const char* name;
    OWL::TWindow* from;
    unsigned id;
    bool enabled;
    int check;
  };
  // The route is the starting window, its parents, then the application. So 150 from other asks
  // other, the frame and the application, and never the view, whose range would have matched.
  const Case cases[] = {
      {"the view's enabler disables although the view has a handler", view, 200, false, 0},
      {"the frame's enabler answers for a view without one", view, 300, true, 1},
      {"no enabler, the view's handler enables", view, 150, true, 0},
      {"no enabler, the frame's handler enables", other, 100, true, 0},
      {"no enabler, the application's handler enables", view, 500, true, 0},
      {"the application's enabler disables", view, 600, false, 0},
      {"no handler anywhere disables", view, 999, false, 0},
      {"a handler of another branch does not count", other, 150, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new enabler, since the handled, enabled and check states are stored in it.
    OWL::TCommandEnabler ce(c.id);
    c.from->RouteCommandEnable(ce);
    // Even 999, which no table knows, comes back handled: the end of the route settles the state
    // itself, here as disabled.
    EXPECT_TRUE(ce.GetHandled());
    EXPECT_EQ(ce.IsEnabled(), c.enabled);
    EXPECT_EQ(ce.GetCheck(), c.check);
  }
}

TEST_F(CommandRoute, MenuCommandsStartAtTheFocusWindow) {
  frame->ShowWindow(SW_SHOW);
  view->SetFocus();
  // The focus change may need events to be processed first, so the test waits for it before asking
  // for the target.
  ASSERT_TRUE(PumpUntil([this] { return OWL::TWindow::GetFocus() == view; }));
  EXPECT_EQ(frame->GetCommandTarget(), view);
  frame->RouteCommand(100);
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0], "view 100");
}

TEST_F(CommandRoute, WithoutFocusInsideTheFrameTheFrameIsTheTarget) {
  OWL::TWindow outside(nullptr);
  ASSERT_TRUE(outside.Create());
  outside.ShowWindow(SW_SHOW);
  outside.SetFocus();
  ASSERT_TRUE(PumpUntil([&outside] { return OWL::TWindow::GetFocus() == &outside; }));
  // The focus window is not below the frame, so the frame itself is the start. The view is
  // skipped, and 100 gives "frame 100" instead of "view 100".
  EXPECT_EQ(frame->GetCommandTarget(), frame);
  frame->RouteCommand(100);
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0], "frame 100");
}

TEST_F(CommandRoute, ControlNotificationStaysWithTheParent) {
  auto* button = new OWL::TButton(view, 7, CStringW::FromAscii("Seven"), 0, 0, 60, 20);
  auto* stray = new OWL::TButton(view, 100, CStringW::FromAscii("Hundred"), 0, 30, 60, 20);
  ASSERT_TRUE(button->Create());
  ASSERT_TRUE(stray->Create());
  button->Click();
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0], "view clicked 7");
  // A click is a command of the parent's table, but does not climb to the frame.
  g_log.clear();
  // The parent has no table, while the frame above it handles 100. An empty log therefore shows
  // that the click stopped at the parent, unlike EvCommand(100) on the same window, which reaches
  // the frame.
  auto* lonely = new OWL::TButton(other, 100, CStringW::FromAscii("Lonely"), 0, 0, 60, 20);
  ASSERT_TRUE(lonely->Create());
  lonely->Click();
  EXPECT_TRUE(g_log.empty());
  stray->Click();
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0], "view 100");
}

// Objects that are not windows answer through their tables too, for example
// the observers of an event.
class Observer : public OWL::TEventHandler {
 public:
  std::vector<std::string> heard;
  bool Find(OWL::TEventInfo& info) override {
    static const OWL::TResponseTable table{
        OWL::EventEntry(ObservableEvent::kDefaultMessageId, 5, &Observer::OnFive),
        OWL::CommandEntry(100, &Observer::Cm100),
    };
    return SearchTable(table, info) || TEventHandler::Find(info);
  }

 private:
  // The text depends on the first parameter, so the test can tell that the event passed a nonzero
  // value along.
  OWL::TResult OnFive(OWL::TParam1 event, OWL::TParam2) {
    heard.push_back(event != 0 ? "five from the event" : "five");
    return 0;
  }
  void Cm100() { heard.push_back("100"); }
};

// Both observers share one table and differ only in the id they were registered with, so that id
// alone decides whether OnFive runs.
TEST(EventHandler, ObservedEventReachesTheEntryOfItsId) {
  ObservableEvent event;
  Observer five;
  Observer six;
  event.AddObserver(&five, 5);
  event.AddObserver(&six, 6);  // no entry for 6: nothing
  event.NotifyObservers();
  EXPECT_EQ(five.heard, std::vector<std::string>{"five from the event"});
  EXPECT_TRUE(six.heard.empty());

  EXPECT_TRUE(five.HasCommandHandler(100));
  // This really runs Cm100 and adds to heard, so it has to come after the comparison of heard
  // above.
  EXPECT_TRUE(five.HandleCommand(100));
  EXPECT_FALSE(five.HandleCommand(101));
  OWL::TCommandEnabler ce(100);
  // Having a command handler is not enough here: without an enabler entry the query stays
  // unhandled. Enabling because a handler exists is done by the windows' RouteCommandEnable, not
  // by this call.
  EXPECT_FALSE(five.HandleCommandEnable(ce));
  EXPECT_FALSE(ce.GetHandled());
}

}  // namespace
