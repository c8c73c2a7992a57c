// A frame shows the module's menu; each pop-up asks the command-enable route
// when it opens, enablers may change the pop-up, and a chosen item is a
// command of the focus window's route.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TMenu.h"

namespace {

CStringW W(const char* text) { return CStringW::FromStdUtf8(text); }

class MainFrame : public OWL::TFrameWindow {
 public:
  MainFrame() : TFrameWindow(nullptr, W("Quillo")) {}
  bool modified = false;
  std::vector<unsigned> commands;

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
  void CmNew() { commands.push_back(2141); }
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

}  // namespace
