// Data windows in the main window: the order in which a command is offered
// and enabled, the numbering of several windows of one file, notices of a
// table reaching its views, the window manager's edit context and window
// cycling, and closing a file with its last window.
#include <string>
#include <vector>

#include <QWidget>
#include <gtest/gtest.h>

#include "../document/test_save_support.h"
#include "../shell_ui/test_main_window_support.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "grid/ui/ListaDataView.h"
#include "grid/ui/QulDataView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"
#include "shell/ui/pr2MDIChild.h"

namespace {

constexpr unsigned kCmShared = 9001;    // extra handler, view, kind and client
constexpr unsigned kCmKindOnly = 9002;  // kind and client
constexpr unsigned kCmNobody = 9003;
constexpr unsigned kCmSaveAs = 2146;    // the open file's, without an enabler

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// A cell context whose open edit is committed or refused as told.
class TestCell : public IEditContext {
 public:
  bool editing = false;
  bool accept = true;
  bool EndEdit(const CStringW& text) override {
    Log().push_back("commit " + text.ToStdUtf8());
    editing = false;
    return accept;
  }
  void CancelEdit() override { editing = false; }
  CStringW GetCellText() override { return CStringW(); }
  CStringW GetEditText() override { return CStringW(u"12"); }
  int GetCaretPos() override { return 0; }
  IContextObserver* GetEditOwner() override { return nullptr; }
  int GetMaxLength() override { return 10; }
  bool IsEditing() override { return editing; }
  bool IsReadOnly() override { return false; }
  bool IsSpecialChar(char16_t) override { return false; }
  bool CanEdit(int) override { return true; }
  bool BeginEdit(IContextObserver*, bool) override { return editing = true; }
  void SetCaretPos(int) override {}
  void SetEditTextAndCaret(const CStringW&, int) override {}
  void SetEditText(const CStringW&) override {}
  bool CommitText(const CStringW&) override { return accept; }
  bool ExecuteAction(const CStringW&) override { return false; }
  ContextActionInfo GetActionInfo() override { return ContextActionInfo(); }
  bool ExecuteNamedAction(int, const CStringW&) override { return false; }
  std::vector<ContextActionInfo> GetActionList() override { return {}; }
  bool HasSmartFill() override { return false; }
  bool SelectSmartFillItem(const CStringW&, int, char16_t, CStringW&) override { return false; }
  void FillSmartList(const CStringW&, int, bool, ListaContCampo&) override {}
};

class RecordingView : public QulDataView {
 public:
  RecordingView(QulDataUnit* unit, QulDataWindow* window) : QulDataView(unit, window) {}
  TestCell cell;
  bool enableShared = false;
  std::vector<std::string> notices;
  int refreshes = 0;

  void Refresh() override { ++refreshes; }
  IEditContext* GetEditContext() override { return &cell; }
  void Update(int code, int row, int third) override {
    notices.push_back(std::to_string(code) + " " + std::to_string(row) + " " + std::to_string(third));
  }
  bool Find(OWL::TEventInfo& info) override {
    static const OWL::TResponseTable table{
        OWL::CommandEntry(kCmShared, &RecordingView::CmShared),
        OWL::EnablerEntry(kCmShared, &RecordingView::CeShared),
    };
    return SearchTable(table, info) || QulDataView::Find(info);
  }

 private:
  void CmShared() { Log().push_back("view"); }
  void CeShared(OWL::TCommandEnabler& ce) { ce.Enable(enableShared); }
};

QulDataView* MakeRecordingView(QulDataUnit& unit, QulDataWindow& window) { return new RecordingView(&unit, &window); }

// The file kind of the test files, with commands of its own.
class RoutingKind : public savetest::SaveTestKind {
 public:
  using SaveTestKind::SaveTestKind;
  bool Find(OWL::TEventInfo& info) override {
    static const OWL::TResponseTable table{
        OWL::CommandEntry(kCmShared, &RoutingKind::CmShared),
        OWL::EnablerEntry(kCmShared, &RoutingKind::CeShared),
        OWL::CommandEntry(kCmKindOnly, &RoutingKind::CmKindOnly),
    };
    return SearchTable(table, info) || SaveTestKind::Find(info);
  }

 private:
  void CmShared() { Log().push_back("kind"); }
  void CeShared(OWL::TCommandEnabler& ce) { ce.Enable(true); }
  void CmKindOnly() { Log().push_back("kind"); }
};

std::unique_ptr<QulAction> MakeRoutingKind(QulCartella& file, const TipoCartella& type, int) {
  return std::make_unique<RoutingKind>(&file, type);
}

class ExtraHandler : public OWL::TEventHandler {
 public:
  bool Find(OWL::TEventInfo& info) override {
    static const OWL::TResponseTable table{OWL::CommandEntry(kCmShared, &ExtraHandler::CmShared)};
    return SearchTable(table, info);
  }

 private:
  void CmShared() { Log().push_back("extra"); }
};

// The main window with the grid's user interface, a test file and its first window.
class DataWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    m_previousKind = SetFileKindMaker(FileKindClass::kContCassa, &MakeRoutingKind);
    m_previousViews = SetDataViewMaker(&MakeRecordingView);
    InstallGridUi();
    path = home.Root() + "/books.ac2";
    {
      std::unique_ptr<QulCartella> document = savetest::NewDocument();
      ASSERT_NE(document, nullptr);
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
    file = GetListaCartelle()->GetDocumentAt(0);
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
    view = dynamic_cast<RecordingView*>(window->GetView());
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    app.reset();
    UninstallGridUi();
    SetDataViewMaker(m_previousViews);
    SetFileKindMaker(FileKindClass::kContCassa, m_previousKind);
  }
  bool Enabled(unsigned id) {
    OWL::TCommandEnabler enabler(id);
    window->RouteCommandEnable(enabler);
    return enabler.IsEnabled();
  }
  // A second window of the file.
  QulDataWindow* SecondWindow() {
    auto* second = dynamic_cast<QulDataWindow*>(GetShBaseClient()->ShowTable(file, true));
    PumpFor(10);
    return second;
  }

  ScopedTempHome home;
  std::string path;
  std::unique_ptr<TestApp> app;
  QulCartella* file = nullptr;
  QulDataWindow* window = nullptr;
  RecordingView* view = nullptr;

 private:
  FileKindMaker m_previousKind = nullptr;
  DataViewMaker m_previousViews = nullptr;
};

TEST_F(DataWindowTest, CommandsGoToExtraHandlerViewKindFileAndClientInThatOrder) {
  ExtraHandler extra;
  window->SetExtraHandler(&extra);
  window->EvCommand(kCmShared, nullptr, 0);
  window->SetExtraHandler(nullptr);
  window->EvCommand(kCmShared, nullptr, 0);
  window->EvCommand(kCmKindOnly, nullptr, 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"extra", "view", "kind"}));
  // The client answers "&Message window" when nobody before it does.
  window->EvCommand(2244, nullptr, 0);
  EXPECT_TRUE(GetShBaseClient()->GetMessageChild()->IsWindowVisible());
}

TEST_F(DataWindowTest, AnOpenEditIsCommittedFirstAndARefusedOneDropsTheCommand) {
  view->cell.editing = true;
  view->cell.accept = false;
  window->EvCommand(kCmShared, nullptr, 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"commit 12"}));  // the view never got the command
  Log().clear();
  view->cell.editing = true;
  view->cell.accept = true;
  window->EvCommand(kCmShared, nullptr, 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"commit 12", "view"}));
}

TEST_F(DataWindowTest, EnablingAsksViewKindAndFileAndAHandlerMeansEnabled) {
  EXPECT_FALSE(Enabled(kCmShared));  // the view's enabler says no, the kind's is not asked
  view->enableShared = true;
  EXPECT_TRUE(Enabled(kCmShared));
  EXPECT_TRUE(Enabled(kCmKindOnly));  // a handler of the kind without enabler
  EXPECT_TRUE(Enabled(kCmSaveAs));    // a handler of the open file without enabler
  EXPECT_FALSE(Enabled(kCmNobody));
}

TEST_F(DataWindowTest, WindowsOfOneFileAreNumberedInTheirCaptions) {
  const std::string title = file->GetWindowTitle().ToStdUtf8();
  EXPECT_EQ(window->GetParentO()->GetWindowText().ToStdUtf8(), title);
  QulDataWindow* second = SecondWindow();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetWindowManager().CountWindowsOfFile(file), 2);
  EXPECT_EQ(window->GetParentO()->GetWindowText().ToStdUtf8(), title + ":1");
  EXPECT_EQ(second->GetParentO()->GetWindowText().ToStdUtf8(), title + ":2");
  // One closes: the other loses its number; the file stays open.
  static_cast<OWL::TMDIChild*>(second->GetParentO())->EvSysCommand(OWL::SC_CLOSE);
  PumpFor(10);
  EXPECT_EQ(GetWindowManager().CountWindowsOfFile(file), 1);
  EXPECT_EQ(window->GetWindowNumber(), 0);
  EXPECT_EQ(window->GetParentO()->GetWindowText().ToStdUtf8(), title);
  EXPECT_EQ(GetListaCartelle()->GetCount(), 1);
  // The last one closes the file.
  static_cast<OWL::TMDIChild*>(window->GetParentO())->EvSysCommand(OWL::SC_CLOSE);
  PumpFor(10);
  EXPECT_EQ(GetListaCartelle()->GetCount(), 0);
  EXPECT_EQ(GetWindowManager().GetWindowCount(), 0);
}

TEST_F(DataWindowTest, ANoticeOfATableReachesTheViewsOfBothWindows) {
  QulDataWindow* second = SecondWindow();
  ASSERT_NE(second, nullptr);
  auto* secondView = dynamic_cast<RecordingView*>(second->GetView());
  ASSERT_NE(secondView, nullptr);
  ASSERT_NE(secondView, view);
  EXPECT_EQ(GetViewRegistry().FindView(view->GetDataUnit(), window), view);
  EXPECT_EQ(GetViewRegistry().FindView(view->GetDataUnit(), second), secondView);
  view->notices.clear();  // what opening the second window sent
  secondView->notices.clear();
  BDTabDati& table = savetest::Table(*file);
  table.NotifyViews(5, 2, 0);
  GetViewRegistry().Notify(&table, 4, 3, 1);
  EXPECT_EQ(view->notices, (std::vector<std::string>{"5 2 0", "4 3 1"}));
  EXPECT_EQ(secondView->notices, view->notices);
  // While its notices are off, no view hears of the table.
  table.SetNotifyEnabled(false);
  table.NotifyViews(10, 0, 0);
  GetViewRegistry().Notify(&table, 10, 0, 0);
  table.SetNotifyEnabled(true);
  EXPECT_EQ(view->notices.size(), 2u);
  // Notice 31 for the file's computed data.
  GetViewRegistry().NotifyFile(file);
  EXPECT_EQ(secondView->notices.back(), "31 0 0");
}

TEST_F(DataWindowTest, TheManagersContextFollowsTheActiveWindow) {
  QulWinMgr& manager = GetWindowManager();
  IEditContext* context = manager.GetEditContext();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(manager.GetActiveWindow(), window);
  view->cell.editing = true;
  EXPECT_TRUE(context->IsEditing());  // the active window's cell
  // The messages window becomes active (the command commits the open edit
  // first): no data window, no target.
  GetShBaseFrame()->RouteCommand(2244);
  EXPECT_FALSE(view->cell.editing);
  EXPECT_EQ(manager.GetActiveWindow(), nullptr);
  EXPECT_FALSE(context->IsEditing());
  EXPECT_TRUE(context->IsReadOnly());
  EXPECT_EQ(context->GetCaretPos(), -1);
  // Back to the data window.
  view->cell.editing = true;
  EXPECT_FALSE(context->IsEditing());
  GetShBaseClient()->ActivateChild(static_cast<OWL::TMDIChild*>(window->GetParentO()));
  EXPECT_EQ(manager.GetActiveWindow(), window);
  EXPECT_TRUE(context->IsEditing());
}

// The messages window shown over the maximised data window and closed
// again (it only hides, as the start page does): the data window is the
// active one again at once, maximised, with the keyboard and the commands.
TEST_F(DataWindowTest, ClosingTheMessagesWindowBringsTheDataWindowBackCompletely) {
  ShBaseClient* client = GetShBaseClient();
  QulWinMgr& manager = GetWindowManager();
  auto* frame = static_cast<OWL::TMDIChild*>(window->GetParentO());
  frame->Maximize();
  GetShBaseFrame()->RouteCommand(2244);  // "&Message window"
  PumpFor(10);
  pr2MDIChild* messages = client->GetMessageChild();
  ASSERT_EQ(client->GetActiveMDIChild(), messages);
  EXPECT_TRUE(messages->IsMaximized());
  EXPECT_EQ(manager.GetActiveWindow(), nullptr);

  messages->EvSysCommand(OWL::SC_CLOSE);
  PumpFor(10);
  EXPECT_FALSE(messages->IsWindowVisible());
  EXPECT_EQ(client->GetActiveMDIChild(), frame);
  EXPECT_TRUE(frame->IsMaximized());
  EXPECT_EQ(manager.GetActiveWindow(), window);
  EXPECT_EQ(OWL::TWindow::GetFocus(), window);
  Log().clear();
  GetShBaseFrame()->RouteCommand(kCmShared);
  EXPECT_EQ(Log(), std::vector<std::string>{"view"});
}

TEST_F(DataWindowTest, NextAndPreviousWindowWrapAround) {
  QulDataWindow* second = SecondWindow();
  ASSERT_NE(second, nullptr);
  QulWinMgr& manager = GetWindowManager();
  // The second is on top (the last in the list): next wraps to the first.
  EXPECT_EQ(manager.GetNextWindow(), window);
  EXPECT_EQ(manager.GetPreviousWindow(), window);
  GetShBaseFrame()->RouteCommand(2247);  // "&Next window"
  EXPECT_EQ(manager.GetActiveWindow(), window);
  EXPECT_EQ(manager.GetNextWindow(), second);
  OWL::TCommandEnabler next(2247);
  window->RouteCommandEnable(next);
  EXPECT_TRUE(next.IsEnabled());
}

// The kinds' shared behaviours reach the windows of their file in the program.
TEST_F(DataWindowTest, TheKindsSharedBehavioursReachTheWindowsOfTheFile) {
  IQulActionHost* host = GetQulActionHost();
  EXPECT_TRUE(host->HasActiveDataWindow());
  QulAction shared(file, file->GetType());
  ASSERT_TRUE(shared.SelectRowsByColumnValue(file->GetTable(savetest::kTable), savetest::kColAmount, CStringW(u"*")));
  EXPECT_EQ(view->refreshes, 1);  // the views renewed (update 104)
  ASSERT_NE(file->GetTable(1000), nullptr);

  host->ShowFirstTable(file);
  PumpFor(10);
  EXPECT_EQ(GetWindowManager().CountWindowsOfFile(file), 2);
}

}  // namespace

namespace {

// The pop-up of the frame's menu bar that holds "&Cascade".
OWL::TMenu* WindowPopup(OWL::TMenu& bar) {
  for (int i = 0; i < bar.GetMenuItemCount(); ++i) {
    OWL::TMenu* popup = bar.GetSubMenu(i);
    if (popup != nullptr && popup->GetMenuState(24361, MF_BYCOMMAND) != 0xFFFFFFFF) return popup;
  }
  return nullptr;
}

// The Window menu's items after its last separator, as "text" or "text *"
// for the checked one.
std::vector<std::string> OpenWindowItems(OWL::TMenu& popup) {
  std::vector<std::string> items;
  for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
    const uint32_t state = popup.GetMenuState(static_cast<unsigned>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      items.clear();
      continue;
    }
    std::string text = popup.GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION).ToStdUtf8();
    if (state & MF_CHECKED) text += " *";
    items.push_back(text);
  }
  return items;
}

OWL::TWindow* MakePlainStartPage() { return new OWL::TWindow(nullptr, CStringW(u"Start")); }

}  // namespace

// Two books open, the start page shown behind the second (as after a start
// with both on the command line): closing the second hands the activation to
// the first book, not to the start page; the Window menu lists the open
// windows, numbered, the active one checked, and its items activate them.
TEST_F(DataWindowTest, ClosingABookHandsOverToTheLastActiveBookAndTheWindowMenuListsTheOpenOnes) {
  ShBaseClient* client = GetShBaseClient();
  QulWinMgr& manager = GetWindowManager();
  auto* frameA = static_cast<OWL::TMDIChild*>(window->GetParentO());
  frameA->Maximize();
  const std::string pathB = home.Root() + "/second.ac2";
  {
    std::unique_ptr<QulCartella> document = savetest::NewDocument();
    ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(pathB), true, false));
  }
  QulCartella* fileB = client->OpenFile(CStringW::FromStdUtf8(pathB));
  ASSERT_NE(fileB, nullptr);
  PumpFor(10);
  QulDataWindow* windowB = manager.GetActiveWindow();
  ASSERT_NE(windowB, nullptr);
  ASSERT_NE(windowB, window);
  auto* frameB = static_cast<OWL::TMDIChild*>(windowB->GetParentO());
  ScopedInstall<StartPageMaker> startPage(&MakePlainStartPage);
  client->CreateStartPage();
  client->ShowStartPage();
  PumpFor(10);
  ASSERT_EQ(client->GetActiveMDIChild(), frameB);

  // The frame's menu changes with the active window: the pop-up is looked up at each opening.
  OWL::TMenu* popup = nullptr;
  auto openWindowMenu = [&popup] {
    popup = WindowPopup(GetShBaseFrame()->GetMenu());
    if (popup != nullptr) GetShBaseFrame()->EnableMenuItems(*popup);
    return popup != nullptr;
  };
  ASSERT_TRUE(openWindowMenu());
  const std::string titleA = frameA->GetWindowText().ToStdUtf8();
  const std::string titleB = frameB->GetWindowText().ToStdUtf8();
  EXPECT_EQ(OpenWindowItems(*popup),
            (std::vector<std::string>{"&1 " + titleA, "&2 " + titleB + " *", "&3 Start page"}));
  // The first item brings the first book forward; opened again, the menu checks it.
  const int first = popup->GetMenuItemID(popup->GetMenuItemCount() - 3);
  GetShBaseFrame()->RouteCommand(static_cast<unsigned>(first));
  PumpFor(10);
  EXPECT_EQ(client->GetActiveMDIChild(), frameA);
  EXPECT_EQ(manager.GetActiveWindow(), window);
  ASSERT_TRUE(openWindowMenu());
  EXPECT_EQ(OpenWindowItems(*popup),
            (std::vector<std::string>{"&1 " + titleA + " *", "&2 " + titleB, "&3 Start page"}));
  const int second = popup->GetMenuItemID(popup->GetMenuItemCount() - 2);
  GetShBaseFrame()->RouteCommand(static_cast<unsigned>(second));
  PumpFor(10);
  ASSERT_EQ(manager.GetActiveWindow(), windowB);

  windowB->RouteCommand(2143);  // File > "&Close"
  PumpFor(10);
  EXPECT_EQ(GetListaCartelle()->GetCount(), 1);
  EXPECT_EQ(client->GetActiveMDIChild(), frameA);
  EXPECT_TRUE(frameA->IsMaximized());
  EXPECT_EQ(manager.GetActiveWindow(), window);
  ASSERT_TRUE(openWindowMenu());
  EXPECT_EQ(OpenWindowItems(*popup), (std::vector<std::string>{"&1 " + titleA + " *", "&2 Start page"}));
}

// A book made without any window placement (as every new book is) keeps the
// placement of its own window at each save: two books, each in a window of
// its own size, are saved and closed; each opens again as it was, and a
// maximised one opens maximised.
TEST_F(DataWindowTest, EveryBookSavesThePlacementOfItsOwnWindow) {
  ShBaseClient* client = GetShBaseClient();
  QulWinMgr& manager = GetWindowManager();
  const CStringW main(u"MAINWINDOW"), place(u"PLACEMENT");
  ASSERT_FALSE(file->GetSettingsTable()->GetRows().HasRecord(main, place, CStringW(u"PosLeft"), CStringW()));
  const std::string pathB = home.Root() + "/second.ac2";
  {
    std::unique_ptr<QulCartella> document = savetest::NewDocument();
    ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(pathB), true, false));
  }
  QulCartella* fileB = client->OpenFile(CStringW::FromStdUtf8(pathB));
  ASSERT_NE(fileB, nullptr);
  PumpFor(10);
  auto* frameA = static_cast<OWL::TMDIChild*>(window->GetParentO());
  auto* frameB = static_cast<OWL::TMDIChild*>(manager.GetActiveWindow()->GetParentO());
  frameA->Restore();
  frameB->Restore();
  frameA->MoveWindow(20, 30, 420, 310);
  frameB->MoveWindow(50, 10, 380, 260);
  PumpFor(10);
  // The second is the active one; the first is saved too.
  ASSERT_TRUE(file->Save(file->GetFileName()));
  ASSERT_TRUE(fileB->Save(fileB->GetFileName()));
  ASSERT_TRUE(GetListaCartelle()->CloseAll());
  PumpFor(10);

  struct Case {
    std::string path;
    OWL::TRect expected;
  } cases[] = {{path, OWL::TRect(20, 30, 440, 340)}, {pathB, OWL::TRect(50, 10, 430, 270)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    QulCartella* again = client->OpenFile(CStringW::FromStdUtf8(c.path));
    ASSERT_NE(again, nullptr);
    PumpFor(10);
    auto* frame = static_cast<OWL::TMDIChild*>(manager.GetActiveWindow()->GetParentO());
    EXPECT_FALSE(frame->IsMaximized());
    const QRect geometry = static_cast<QWidget*>(frame->GetHandle())->geometry();
    EXPECT_EQ(OWL::TRect(geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                         geometry.top() + geometry.height()),
              c.expected);
    ASSERT_TRUE(GetListaCartelle()->CloseAll());
    PumpFor(10);
  }

  // Maximised when saved: maximised when opened again.
  QulCartella* again = client->OpenFile(CStringW::FromStdUtf8(path));
  ASSERT_NE(again, nullptr);
  PumpFor(10);
  static_cast<OWL::TMDIChild*>(manager.GetActiveWindow()->GetParentO())->Maximize();
  PumpFor(10);
  ASSERT_TRUE(again->Save(again->GetFileName()));
  ASSERT_TRUE(GetListaCartelle()->CloseAll());
  PumpFor(10);
  ASSERT_NE(client->OpenFile(CStringW::FromStdUtf8(path)), nullptr);
  PumpFor(10);
  EXPECT_TRUE(static_cast<OWL::TMDIChild*>(manager.GetActiveWindow()->GetParentO())->IsMaximized());
}
