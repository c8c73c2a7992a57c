// The MDI frame: children inside the client with their activation and
// closing; decorations at the frame's edges; the tool bar's buttons as
// commands with their enabling; the status bar's text.
#include <QWidget>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_owl_support.h"
#include "platform/owl/TGadgets.h"
#include "platform/owl/TMdi.h"

namespace {

CStringW W(const char* text) { return CStringW::FromStdUtf8(text); }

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

}  // namespace
