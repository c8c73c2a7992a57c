// A frame shows the module's menu; each pop-up asks the command-enable route
// when it opens, enablers may change the pop-up, and a chosen item is a
// command of the focus window's route. A pop-up menu tracked for a window
// asks that window's route the same way, and its choice is a command of it.
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <functional>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/owl/NestedLoop.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TPopupMenu.h"

namespace {

CStringW W(const char* text) { return CStringW::FromStdUtf8(text); }

class MainFrame : public OWL::TFrameWindow {
 public:
  MainFrame() : TFrameWindow(nullptr, W("Quillo")) {}
  bool modified = false;
  std::vector<unsigned> commands;
  std::function<void()> onNew;

  bool Find(OWL::TEventInfo& info) override {
    static const OWL::TResponseTable table{
        OWL::CommandEntry(2141, &MainFrame::CmNew),
        OWL::CommandEntry(2147, &MainFrame::CmSaveAll),
        OWL::EnablerEntry(2147, &MainFrame::CeSaveAll),
        OWL::EnablerEntry(24310, &MainFrame::CeExit),
        OWL::CommandEntry(24310, &MainFrame::CmExit),
    };
    return SearchTable(table, info) || TFrameWindow::Find(info);
  }

 private:
  void CmNew() {
    commands.push_back(2141);
    if (onNew) onNew();
  }
  void CmSaveAll() { commands.push_back(2147); }
  void CmExit() { commands.push_back(24310); }
  void CeSaveAll(OWL::TCommandEnabler& ce) { ce.Enable(modified); }
  // As the recent-files list does: items inserted before Exit while the menu opens.
  void CeExit(OWL::TCommandEnabler& ce) {
    auto* item = dynamic_cast<OWL::TMenuItemEnabler*>(&ce);
    ASSERT_NE(item, nullptr);
    OWL::TMenu& menu = item->GetMenu();
    while (menu.DeleteMenu(2164, MF_BYCOMMAND)) {
    }
    menu.InsertMenu(24310, MF_BYCOMMAND, 2164, W("&1 books.ac2"));
    ce.Enable(true);
  }
};

QMenu* FilePopup(MainFrame& frame) {
  auto* bar = static_cast<QWidget*>(frame.GetHandle())->findChild<QMenuBar*>();
  if (bar == nullptr || bar->actions().isEmpty()) return nullptr;
  return bar->actions().first()->menu();
}

std::vector<QAction*> Items(QMenu* menu) {
  std::vector<QAction*> items;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) items.push_back(action);
  }
  return items;
}

TEST(FrameMenu, PopupAsksTheEnablersEachTimeItOpens) {
  MainFrame frame;
  frame.SetMenu(OWL::TMenu(nullptr, 3050));
  ASSERT_TRUE(frame.Create());
  QMenu* file = FilePopup(frame);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->title(), QStringLiteral("&File"));

  emit file->aboutToShow();
  std::vector<QAction*> items = Items(file);
  ASSERT_EQ(items.size(), 7u);  // six items of the module and one inserted
  EXPECT_EQ(items[0]->text(), QStringLiteral("&New...\tCtrl+N"));
  EXPECT_TRUE(items[0]->isEnabled());   // a handler, no enabler
  EXPECT_FALSE(items[1]->isEnabled());  // Open: nobody handles it
  EXPECT_FALSE(items[3]->isEnabled());  // Save all: the enabler says no
  EXPECT_EQ(items[5]->text(), QStringLiteral("&1 books.ac2"));
  EXPECT_EQ(items[6]->text(), QStringLiteral("E&xit\tAlt+F4"));

  frame.modified = true;
  emit file->aboutToShow();
  items = Items(file);
  ASSERT_EQ(items.size(), 7u);  // the enabler replaced its item, it did not add another
  EXPECT_TRUE(items[3]->isEnabled());

  items[3]->trigger();
  items[0]->trigger();
  EXPECT_EQ(frame.commands, (std::vector<unsigned>{2147, 2141}));
}

TEST(FrameMenu, MenuItemStatesOfTheFrameMenu) {
  MainFrame frame;
  frame.SetMenu(OWL::TMenu(nullptr, 3050));
  ASSERT_TRUE(frame.Create());
  OWL::TMenu* file = frame.GetMenu().GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  frame.EnableMenuItems(*file);
  EXPECT_EQ(file->GetMenuState(2147, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(file->GetMenuState(2141, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(file->GetMenuString(2164, MF_BYCOMMAND), W("&1 books.ac2"));
}

TEST(PopupMenu, ItemsAskTheOwnersRouteAndTheChoiceIsItsCommand) {
  MainFrame frame;
  ASSERT_TRUE(frame.Create());
  std::vector<uint32_t> states;
  OWL::TPoint at;
  unsigned answer = 0;
  const OWL::TPopupMenuChooser previous =
      OWL::SetPopupMenuChooser([&](const OWL::TMenu& menu, const OWL::TPoint& point) {
        states.clear();
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
          states.push_back(menu.GetMenuState(static_cast<unsigned>(i), MF_BYPOSITION) & (MF_GRAYED | MF_SEPARATOR));
        }
        at = point;
        return answer;
      });
  OWL::TPopupMenu menu;
  menu.AppendMenu(MF_STRING, 2141, W("&New"));
  menu.AppendMenu(MF_STRING, 2147, W("Sa&ve all"));
  menu.AppendMenu(MF_SEPARATOR, 0u, W(""));
  menu.AppendMenu(MF_STRING, 2142, W("&Open"));
  // Save all is grayed by its enabler, Open has no handler: choosing either runs nothing.
  answer = 2147;
  EXPECT_EQ(menu.TrackPopupMenu({40, 50}, frame), 0u);
  EXPECT_EQ(states, (std::vector<uint32_t>{0, MF_GRAYED, MF_SEPARATOR, MF_GRAYED}));
  EXPECT_EQ(at, OWL::TPoint(40, 50));
  answer = 2142;
  EXPECT_EQ(menu.TrackPopupMenu({40, 50}, frame), 0u);
  EXPECT_TRUE(frame.commands.empty());
  // Enabled now, and chosen: the owner's command.
  frame.modified = true;
  answer = 2147;
  EXPECT_EQ(menu.TrackPopupMenu({40, 50}, frame), 2147u);
  EXPECT_EQ(states[1], 0u);
  answer = 0;  // closed without a choice
  EXPECT_EQ(menu.TrackPopupMenu({40, 50}, frame), 0u);
  EXPECT_EQ(frame.commands, (std::vector<unsigned>{2147}));
  OWL::SetPopupMenuChooser(previous);
}

// A command chosen in a pop-up runs inside the pop-up's own handling of the
// click. When it turns the event loop (a modal box) and the menu bar is built
// again meanwhile (another book opened from outside activates its window),
// the pop-up that started the command must outlive it: deleted in the inner
// loop, the pop-up would write into freed memory once the command returned.
TEST(FrameMenu, ThePopupOfARunningCommandOutlivesARebuildOfTheBar) {
  MainFrame frame;
  frame.SetMenu(OWL::TMenu(nullptr, 3050));
  ASSERT_TRUE(frame.Create());
  QPointer<QMenu> file = FilePopup(frame);
  ASSERT_NE(file, nullptr);
  emit file->aboutToShow();
  std::vector<QAction*> items = Items(file);
  ASSERT_FALSE(items.empty());

  bool aliveAfterInnerLoop = false;
  QPointer<QMenu> rebuilt;
  frame.onNew = [&] {
    // The modal box's loop (entered as every loop is): the bar is built
    // again there, and posted deletions and timers run there.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
      frame.SetMenu(OWL::TMenu(nullptr, 3050));
      rebuilt = FilePopup(frame);
    });
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    OWL::InNestedLoop(CStringW(u"Box"), [&loop] { return loop.exec(); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    aliveAfterInnerLoop = file != nullptr;
  };
  items[0]->trigger();
  EXPECT_EQ(frame.commands, (std::vector<unsigned>{2141}));
  EXPECT_TRUE(aliveAfterInnerLoop);
  // Once the command has returned, the old pop-up goes; the new bar stays.
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NE(rebuilt, file);
  // The top level's turn: the retired pop-up is posted for deletion.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(file, nullptr);
  EXPECT_NE(rebuilt, nullptr);
  EXPECT_EQ(FilePopup(frame), rebuilt.data());
  // Without a command running, a rebuild lets the pop-ups go at once.
  frame.onNew = nullptr;
  frame.SetMenu(OWL::TMenu(nullptr, 3050));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(rebuilt, nullptr);
}

}  // namespace
