// A frame shows the module's menu; each pop-up asks the command-enable route
// when it opens, enablers may change the pop-up, and a chosen item is a
// command of the focus window's route. A pop-up menu tracked for a window
// asks that window's route the same way, and its choice is a command of it.
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/owl/NestedLoop.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TPopupMenu.h"
#include "test_owl_support.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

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
// click. When it turns the event loop (a modal box) and the menu is set again
// meanwhile (another book opened from outside activates its window), the
// pop-up that started the command must outlive it: deleted in the inner
// loop, the pop-up would write into freed memory once the command returned.
// The bar is built again once the command has returned, and keeps its pop-ups.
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
  // Inside the loop the bar was not built again: it still showed the pop-up.
  EXPECT_EQ(rebuilt, file);
  // The top level's turn builds the bar; its places, pop-ups included, stay.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(FilePopup(frame), file.data());
  // The pop-up shows the menu of the last build when it opens.
  emit file->aboutToShow();
  EXPECT_EQ(Items(file).size(), 7u);
  frame.onNew = nullptr;
  frame.SetMenu(OWL::TMenu(nullptr, 3050));
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FilePopup(frame), file.data());
}

// The keyboard's Alt+letter of the bar opens its pop-up from inside Qt's
// handling of the key; showing the pop-up takes the focus from the window
// inside, and what that window does on losing it (a typed value committed,
// a data window activated anew) may set the frame's menu again. The bar must
// not hide or free the pop-up it is opening: Qt would go on with a pop-up
// that is gone (the crash "QMenuBar::event from QShortcutMap::dispatchEvent").
class FocusLoser : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> onPopupFocusOut;

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason && onPopupFocusOut) onPopupFocusOut();
  }
};

// The bar's places and what they show: the visible ones' texts in order.
std::vector<std::string> ShownTitles(QMenuBar* bar) {
  std::vector<std::string> titles;
  for (QAction* action : bar->actions()) {
    if (action->isVisible()) titles.push_back(action->text().toStdString());
  }
  return titles;
}

TEST(FrameMenu, AnAltLetterOpensItsPopupWhenLosingTheFocusSetsTheMenuAgain) {
  MainFrame frame;
  frame.SetMenu(OWL::TMenu(nullptr, 3050));
  ASSERT_TRUE(frame.Create());
  auto* window = static_cast<QWidget*>(frame.GetHandle());
  auto* bar = window->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  auto* edit = new FocusLoser(window);
  window->show();
  window->activateWindow();
  ASSERT_TRUE(PumpUntil([window] { return QApplication::activeWindow() == window; }));
  edit->setFocus();
  ASSERT_TRUE(PumpUntil([edit] { return QApplication::focusWidget() == edit; }));
  const QList<QAction*> places = bar->actions();
  int sets = 0;
  edit->onPopupFocusOut = [&] {
    ++sets;
    frame.SetMenu(OWL::TMenu(nullptr, 3050));
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
    QPointer<QMenu> file = FilePopup(frame);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), file.data());
    QTest::keyClick(file, Qt::Key_Escape);
    ASSERT_TRUE(PumpUntil([&file] { return file == nullptr || !file->isVisible(); }, 1000));
    // The second Escape leaves the bar's keyboard mode.
    QTest::keyClick(bar, Qt::Key_Escape);
    PumpFor(80);
    // The bar kept every action it had; the pop-up is the same one.
    EXPECT_EQ(bar->actions(), places);
    EXPECT_EQ(FilePopup(frame), file.data());
    // The offscreen desktop leaves the closed pop-up active: the frame is
    // made active again, and the line gets the keyboard back.
    window->activateWindow();
    PumpUntil([window] { return QApplication::activeWindow() == window; }, 1000);
    edit->setFocus();
    ASSERT_TRUE(PumpUntil([edit] { return QApplication::focusWidget() == edit; }, 1000));
  }
  EXPECT_EQ(sets, 20);
  EXPECT_EQ(ShownTitles(bar), (std::vector<std::string>{"&File", "&Tools", "&Window"}));
  window->hide();
}

// A build of the bar from another menu changes the places' texts; a place
// left over hides, and has no Alt+letter.
TEST(FrameMenu, ABuildOfTheBarKeepsItsPlacesAndShowsTheNewMenu) {
  MainFrame frame;
  OWL::TMenu two;
  two.AppendMenu(MF_POPUP, OWL::TMenu(nullptr, 3050), W("&Data"));
  two.AppendMenu(MF_POPUP, OWL::TMenu(nullptr, 3050), W("&Window"));
  frame.SetMenu(two);
  ASSERT_TRUE(frame.Create());
  auto* bar = static_cast<QWidget*>(frame.GetHandle())->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(ShownTitles(bar), (std::vector<std::string>{"&Data", "&Window"}));
  const QList<QAction*> places = bar->actions();
  OWL::TMenu one;
  one.AppendMenu(MF_POPUP, OWL::TMenu(nullptr, 3050), W("&Tools"));
  one.AppendMenu(MF_STRING, 2141, W("&New"));
  frame.SetMenu(one);
  // Not at once: at the next turn of the main loop.
  EXPECT_EQ(ShownTitles(bar), (std::vector<std::string>{"&Data", "&Window"}));
  ASSERT_TRUE(PumpUntil([bar] { return ShownTitles(bar) == std::vector<std::string>{"&Tools", "&New"}; }));
  EXPECT_EQ(bar->actions(), places);
  // The command place runs its command.
  for (QAction* action : bar->actions()) {
    if (action->isVisible() && action->text() == QStringLiteral("&New")) action->trigger();
  }
  EXPECT_EQ(frame.commands, (std::vector<unsigned>{2141}));
  // The pop-up shows the new menu's items.
  QMenu* tools = bar->actions().value(0)->menu();
  ASSERT_NE(tools, nullptr);
  emit tools->aboutToShow();
  const OWL::TMenu module(nullptr, 3050);
  size_t count = 0;
  for (int i = 0; i < module.GetMenuItemCount(); ++i) {
    if (!(module.GetMenuState(static_cast<unsigned>(i), MF_BYPOSITION) & MF_SEPARATOR)) ++count;
  }
  EXPECT_EQ(Items(tools).size(), count);
}

}  // namespace
