// A window gets its timer ticks, posted and sent messages, paints, keys,
// input-method compositions and commands as calls of its handlers, in the
// order they happen.
#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_owl_support.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TWindow.h"
#include "platform/sys/WindowMessages.h"

namespace {

// Writes its handler calls as text lines into one log, so a test can compare the order of timers,
// messages, paints, keys and commands in a single check.
class RecordingWindow : public OWL::TWindow {
 public:
  RecordingWindow() : TWindow(nullptr) {
    Attr.W = 200;
    Attr.H = 120;
  }

  std::vector<std::string> log;
  int ticks = 0;
  int paints = 0;
  OWL::TRect lastPaint;
  bool lastErase = false;

  // The window's own table is searched first and the base class is asked only when nothing there
  // matches. Without this override the entries in Responses() would not be found.
  bool Find(OWL::TEventInfo& info) override { return SearchTable(Responses(), info) || TWindow::Find(info); }

 protected:
  void EvTimer(unsigned id) override {
    ++ticks;
    // How many ticks arrive depends on timing, so only the first is logged and the log can be
    // compared exactly; ticks counts them all.
    if (ticks == 1) log.push_back("timer " + std::to_string(id));
  }
  void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) override {
    (void)dc;
    ++paints;
    lastPaint = rect;
    lastErase = erase;
    log.push_back("paint");
  }
  void EvKeyDown(unsigned key, unsigned, unsigned) override { log.push_back("keydown " + std::to_string(key)); }
  void EvChar(unsigned key, unsigned, unsigned) override { log.push_back("char " + std::to_string(key)); }

 private:
  OWL::TResult OnFirst(OWL::TParam1 p1, OWL::TParam2 p2) {
    log.push_back("user1 " + std::to_string(p1) + " " + std::to_string(p2));
    return 0;
  }
  OWL::TResult OnSecond(OWL::TParam1 p1, OWL::TParam2) {
    log.push_back("user2 " + std::to_string(p1));
    // The answer is derived from the parameter, so a sender can tell that it came from this
    // handler: 21 gives 42.
    return static_cast<OWL::TResult>(p1 * 2);
  }
  void CmSave() { log.push_back("command 2145"); }

  static const OWL::TResponseTable& Responses() {
    // Built on first use and shared by all instances. The entries hold member pointers, so one
    // table serves any window of this class.
    static const OWL::TResponseTable table{
        OWL::MessageEntry(WM_USER + 1, &RecordingWindow::OnFirst),
        OWL::MessageEntry(WM_USER + 2, &RecordingWindow::OnSecond),
        OWL::CommandEntry(2145, &RecordingWindow::CmSave),
    };
    return table;
  }
};

// sendEvent calls the widget at once, without the event queue, so the handlers have run when this
// returns. Only the press is sent, no release.
void SendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(widget, &press);
}

TEST(TWindowMessages, ArriveAsHandlerCallsInTheirOrder) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create());
  window.ShowWindow(SW_SHOW);
  PumpFor(20);
  // Showing the window has caused paints of its own. Whatever is still invalid is dropped, then
  // log and count are reset, so the expected list starts from nothing.
  window.Validate();
  window.log.clear();
  window.paints = 0;

  // Posted from this thread and from another one: delivered later, in posting order.
  EXPECT_TRUE(window.PostMessage(WM_USER + 1, 11, 12));
  std::thread worker([&window] { window.PostMessage(WM_USER + 2, 22, 0); });
  // Joining here makes certain that both messages are posted, and in a known order, before the log
  // is looked at.
  worker.join();
  // No events have been pumped since the posts, so even the message from this thread must still be
  // waiting.
  EXPECT_TRUE(window.log.empty());
  ASSERT_TRUE(PumpUntil([&] { return window.log.size() >= 2; }));

  // Timer 7 ticks until it is killed.
  ASSERT_EQ(window.SetTimer(7, 5), 7u);
  ASSERT_TRUE(PumpUntil([&] { return window.ticks >= 3; }));
  EXPECT_TRUE(window.KillTimer(7));
  // Pumping for 40 with an interval of 5 leaves room for several more ticks, so an unchanged count
  // shows that the timer has stopped.
  const int ticksAtKill = window.ticks;
  PumpFor(40);
  EXPECT_EQ(window.ticks, ticksAtKill);
  // The timer is already gone, so killing it again reports false.
  EXPECT_FALSE(window.KillTimer(7));

  // An invalidated window paints once, its whole client area, erased.
  window.Invalidate(true);
  // Paints before it returns, with no pumping needed. The second call below finds nothing invalid
  // and must not paint again.
  window.UpdateWindow();
  EXPECT_EQ(window.paints, 1);
  EXPECT_EQ(window.lastPaint, window.GetClientRect());
  EXPECT_TRUE(window.lastErase);
  window.UpdateWindow();
  EXPECT_EQ(window.paints, 1);

  // A key: key-down with the virtual key, then the character typed.
  QWidget* widget = static_cast<QWidget*>(window.GetHandle());
  // Gives two log lines: 65 is the virtual key of A, 97 the character "a".
  SendKey(widget, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));

  // Ctrl+S of the window's accelerator table becomes command 2145 and no key.
  ASSERT_TRUE(window.SetAcceleratorTable(2501));
  // The text is the control character that Ctrl+S types, 0x13. It must not show up as a char line,
  // because the accelerator takes the key first.
  SendKey(widget, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));

  // One list for all steps above, so a call too many or out of order fails as well as a missing
  // one.
  const std::vector<std::string> expected{"user1 11 12", "user2 22", "timer 7", "paint",
                                          "keydown 65", "char 97",   "command 2145"};
  EXPECT_EQ(window.log, expected);
}

// The keys typed in a dialog are the dialog's: the window behind it does not
// translate them with its accelerators (Enter in a prompt over the grid must
// not move the grid's cursor).
TEST(TWindowMessages, KeysOfADialogDoNotReachTheAcceleratorsOfItsOwner) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create());
  // The owner has the accelerator that turns Ctrl+S into command 2145, so a key leaking from the
  // dialog would leave a line in its log.
  ASSERT_TRUE(window.SetAcceleratorTable(2501));
  OWL::TDialog dialog(&window, 4021);
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(SW_SHOW);
  PumpFor(20);
  window.log.clear();
  auto* edit = static_cast<QWidget*>(dialog.GetDlgItem(21)->GetHandle());
  // Some platforms give a test window no focus, so none is accepted; focus on any widget other
  // than the edit would spoil the test.
  ASSERT_TRUE(QApplication::focusWidget() == nullptr || QApplication::focusWidget() == edit);
  SendKey(edit, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
  EXPECT_TRUE(window.log.empty());
  // The window's own keys still are its commands.
  dialog.Destroy(0);
  PumpFor(20);
  // The same key with the dialog gone: this shows that the empty log above was due to the dialog
  // and not to a table that doesn't work.
  SendKey(static_cast<QWidget*>(window.GetHandle()), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
  EXPECT_EQ(window.log, std::vector<std::string>{"command 2145"});
}

class MouseWindow : public OWL::TWindow {
 public:
  MouseWindow() : TWindow(nullptr) {
    Attr.W = 100;
    Attr.H = 100;
  }
  std::vector<std::string> log;

 protected:
  // Writes name, key flags and position, as in "lup 0 12,34".
  void Record(const char* what, unsigned keys, const OWL::TPoint& p) {
    log.push_back(std::string(what) + " " + std::to_string(keys) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void EvLButtonDown(unsigned keys, const OWL::TPoint& p) override { Record("ldown", keys, p); }
  void EvLButtonUp(unsigned keys, const OWL::TPoint& p) override { Record("lup", keys, p); }
  void EvLButtonDblClk(unsigned keys, const OWL::TPoint& p) override { Record("ldbl", keys, p); }
  void EvRButtonDown(unsigned keys, const OWL::TPoint& p) override { Record("rdown", keys, p); }
  void EvMouseMove(unsigned keys, const OWL::TPoint& p) override { Record("move", keys, p); }
  void EvMouseLeave() override { log.push_back("leave"); }
  // The position of a wheel turn is left out of the log; only key flags and distance are compared.
  void EvMouseWheel(unsigned keys, int delta, const OWL::TPoint&) override {
    log.push_back("wheel " + std::to_string(keys) + " " + std::to_string(delta));
  }
  void EvDropFiles(OWL::TDropInfo drop) override {
    std::string files;
    // Names and drop point are read before DragFinish, which ends the use of the drop.
    for (unsigned i = 0; i < drop.DragQueryFileCount(); ++i) files += " " + drop.DragQueryFile(i).ToStdUtf8();
    log.push_back("drop" + files + " at " + std::to_string(drop.DragQueryPoint().x));
    drop.DragFinish();
  }
};

TEST(TWindowMessages, MouseAndDroppedFilesArriveAsCalls) {
  MouseWindow window;
  ASSERT_TRUE(window.Create());
  QWidget* widget = static_cast<QWidget*>(window.GetHandle());
  const QPointF at(12, 34);
  const QPointF global = widget->mapToGlobal(at);
  // button is the one that changed and buttons are those held afterwards. A release therefore
  // passes NoButton as held, and its logged key flags are 0.
  auto send = [widget](QEvent::Type type, const QPointF& point, const QPointF& globalPoint, Qt::MouseButton button,
                       Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, point, globalPoint, button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
  };
  send(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  send(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  send(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  send(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  // No button changes in a move, but the left one is held, so MK_LBUTTON is expected.
  send(QEvent::MouseMove, QPointF(40, 50), widget->mapToGlobal(QPointF(40, 50)), Qt::NoButton, Qt::LeftButton,
       Qt::NoModifier);
  // The turn of -120 is one notch, given as the angle; the pixel distance stays empty.
  QWheelEvent wheel(at, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &wheel);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(widget, &leave);

  // Dropped files reach a window that accepts them (the drop is handed to the
  // widget directly: without a drag in progress Qt would not deliver it).
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.ac2")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.ac2"))});
  // Sent before DragAcceptFiles, so this drop must leave no line. The expected list has a single
  // drop, the second one.
  QDropEvent refused(QPointF(7, 8), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // event() is protected in QWidget but public in QObject; the call through the base still reaches
  // the widget's override.
  static_cast<QObject*>(widget)->event(&refused);
  window.DragAcceptFiles(true);
  QDropEvent drop(QPointF(7, 8), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  static_cast<QObject*>(widget)->event(&drop);

  const std::vector<std::string> expected{
      "ldown " + std::to_string(MK_LBUTTON | MK_SHIFT) + " 12,34",
      "lup 0 12,34",
      "ldbl " + std::to_string(MK_LBUTTON | MK_CONTROL) + " 12,34",
      "rdown " + std::to_string(MK_RBUTTON) + " 12,34",
      "move " + std::to_string(MK_LBUTTON) + " 40,50",
      "wheel " + std::to_string(MK_CONTROL) + " -120",
      "leave",
      "drop /tmp/a.ac2 /tmp/b.ac2 at 7",
  };
  EXPECT_EQ(window.log, expected);
}

// A window whose one tool shows a text that looks like markup.
class ToolTipWindow : public OWL::TWindow {
 public:
  ToolTipWindow() : TWindow(nullptr) {
    Attr.W = 100;
    Attr.H = 100;
  }
  CStringW GetToolTipText(unsigned) override { return CStringW(u"<b>Tips</b> & <i>tricks</i>"); }
};

TEST(TWindowMessages, ToolTipsShowTheirTextAsItIs) {
  ToolTipWindow window;
  ASSERT_TRUE(window.Create());
  // The tool's rectangle contains 10,10, the point the help event asks about.
  window.AddToolTip(1, OWL::TRect(0, 0, 50, 50));
  QWidget* widget = static_cast<QWidget*>(window.GetHandle());
  widget->show();
  QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), widget->mapToGlobal(QPoint(10, 10)));
  QCoreApplication::sendEvent(widget, &help);
  // Texts may come from outside: the markup is shown, never read.
  QTextDocument shown;
  // Reads the tooltip's text as rich text. Only if its markup was escaped does the plain text
  // equal the original, tags included; otherwise the tags would vanish here.
  shown.setHtml(QToolTip::text());
  EXPECT_EQ(shown.toPlainText().toStdString(), "<b>Tips</b> & <i>tricks</i>");
  // The tooltip belongs to the whole application, so it is taken away before the next test.
  QToolTip::hideText();
}

// Records the composition messages it gets; its start handler may refuse the
// composition or give the focus to another window.
class ComposingWindow : public OWL::TWindow {
 public:
  explicit ComposingWindow(OWL::TWindow* parent) : TWindow(parent) {
    Attr.W = 100;
    Attr.H = 50;
  }
  std::vector<std::string> log;
  // Makes the start handler cancel the composition it is being told about.
  bool refuse = false;
  // When set, the start handler gives this window the focus. Not owned.
  OWL::TWindow* passTo = nullptr;

  bool Find(OWL::TEventInfo& info) override { return SearchTable(Responses(), info) || TWindow::Find(info); }

 private:
  OWL::TResult OnStart(OWL::TParam1, OWL::TParam2) {
    log.push_back("start");
    if (refuse) CancelComposition();
    if (passTo != nullptr) passTo->SetFocus();
    return 0;
  }
  OWL::TResult OnComposition(OWL::TParam1, OWL::TParam2 changes) {
    // The second parameter tells what changed: GCS_COMPSTR for composed text, GCS_RESULTSTR for
    // the final result, or both.
    log.push_back("composition " + std::to_string(changes));
    return 0;
  }
  OWL::TResult OnEnd(OWL::TParam1, OWL::TParam2) {
    log.push_back("end");
    return 0;
  }
  static const OWL::TResponseTable& Responses() {
    static const OWL::TResponseTable table{
        OWL::MessageEntry(WM_IME_STARTCOMPOSITION, &ComposingWindow::OnStart),
        OWL::MessageEntry(WM_IME_COMPOSITION, &ComposingWindow::OnComposition),
        OWL::MessageEntry(WM_IME_ENDCOMPOSITION, &ComposingWindow::OnEnd),
    };
    return table;
  }
};

void Compose(QWidget* widget, const QString& preedit, const QString& commit = QString()) {
  QInputMethodEvent event(preedit, {});
  // The commit string is the finished text. An empty preedit with a commit ends the composition; a
  // preedit alone goes on composing.
  if (!commit.isEmpty()) event.setCommitString(commit);
  QCoreApplication::sendEvent(widget, &event);
}

TEST(TWindowMessages, InputMethodCompositionsArriveAsMessagesWhereEnabled) {
  OWL::TWindow frame(nullptr);
  frame.Attr.W = 300;
  frame.Attr.H = 100;
  auto* first = new ComposingWindow(&frame);
  auto* second = new ComposingWindow(&frame);
  // The first window is 100 wide at its default place, so an offset of 150 sets the second one
  // apart from it.
  second->Attr.X = 150;
  ASSERT_TRUE(frame.Create());
  frame.ShowWindow(SW_SHOW);
  first->SetFocus();
  // Focus may come only with later events, so the loop is pumped until it is there.
  ASSERT_TRUE(PumpUntil([&] { return OWL::TWindow::GetFocus() == first; }));
  auto* widget = static_cast<QWidget*>(first->GetHandle());

  // Off by default: the desktop's input method leaves the window alone.
  EXPECT_FALSE(widget->testAttribute(Qt::WA_InputMethodEnabled));
  Compose(widget, QStringLiteral("n"));
  EXPECT_TRUE(first->log.empty());

  first->SetInputMethodEnabled(true);
  second->SetInputMethodEnabled(true);
  EXPECT_TRUE(widget->testAttribute(Qt::WA_InputMethodEnabled));
  // Traced: "n" gives start and a change, "ni" only another change, and the commit a message with
  // both flags, then end. The last one commits with nothing composed, so its message carries the
  // result flag alone.
  Compose(widget, QStringLiteral("n"));
  Compose(widget, QStringLiteral("ni"));
  Compose(widget, QString(), QString::fromUtf8("\u4f60"));
  // A result without composed text (a dead key): start, result, end.
  Compose(widget, QString(), QStringLiteral("e"));
  const std::string changed = std::to_string(GCS_COMPSTR);
  const std::string both = std::to_string(GCS_COMPSTR | GCS_RESULTSTR);
  const std::string result = std::to_string(GCS_RESULTSTR);
  EXPECT_EQ(first->log, (std::vector<std::string>{"start", "composition " + changed, "composition " + changed,
                                                  "composition " + both, "end", "start", "composition " + result,
                                                  "end"}));

  // A refused composition gets no further; the next text starts a new one.
  first->log.clear();
  first->refuse = true;
  // Each of the two texts logs a start and nothing more. The second start shows that the refusal
  // ended the first composition instead of leaving it half open.
  Compose(widget, QStringLiteral("k"));
  Compose(widget, QStringLiteral("ka"));
  EXPECT_EQ(first->log, (std::vector<std::string>{"start", "start"}));

  // A start handler that gives the focus away: the composition goes on in
  // the window that has it.
  first->log.clear();
  first->refuse = false;
  first->passTo = second;
  // The focus moves while the start message is still being handled. The first window gets only
  // that start; the second gets a start of its own and then the change.
  Compose(widget, QStringLiteral("ka"));
  EXPECT_EQ(OWL::TWindow::GetFocus(), second);
  EXPECT_EQ(first->log, std::vector<std::string>{"start"});
  EXPECT_EQ(second->log, (std::vector<std::string>{"start", "composition " + changed}));
  // Sent to whichever widget has the focus, as the desktop's input method would do. The first
  // window's log must not grow.
  Compose(QApplication::focusWidget(), QString(), QStringLiteral("KA"));
  EXPECT_EQ(first->log, std::vector<std::string>{"start"});
  EXPECT_EQ(second->log, (std::vector<std::string>{"start", "composition " + changed, "composition " + both, "end"}));
}

TEST(TWindowMessages, PaintOfAPartCoversTheInvalidRectangles) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create());
  // Uses up what creation may have left to paint, so the count below is only for the two
  // rectangles.
  window.UpdateWindow();
  window.paints = 0;
  window.InvalidateRect(OWL::TRect(10, 10, 20, 30), false);
  window.InvalidateRect(OWL::TRect(50, 5, 60, 15), false);
  window.UpdateWindow();
  EXPECT_EQ(window.paints, 1);
  // One paint covers both, with the smallest left and top (10 and 5) and the largest right and
  // bottom (60 and 30). Neither call asked for erasing, so the flag stays false.
  EXPECT_EQ(window.lastPaint, OWL::TRect(10, 5, 60, 30));
  EXPECT_FALSE(window.lastErase);
}

TEST(TWindowMessages, SendMessageFromAnotherThreadWaitsForTheAnswer) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create());
  EXPECT_EQ(window.SendMessage(WM_USER + 2, 5, 0), 10);  // same thread: at once

  // Starts at -1, which the handler doesn't return for 21, so an answer never stored can be told
  // from a real one.
  std::atomic<OWL::TResult> answer{-1};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    answer = window.SendMessage(WM_USER + 2, 21, 0);
    done = true;
  });
  // The sender waits until this thread handles its message, so events are pumped first. Joining
  // before that would leave both threads waiting for each other.
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(answer.load(), 42);
}

TEST(TWindowMessages, SendingToAWindowThatGoesAnswersZero) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create());
  std::atomic<bool> sending{false};
  std::atomic<OWL::TResult> answer{-1};
  std::thread worker([&] {
    // Set just before the call. The short sleep below then gives the worker time to be inside
    // SendMessage, waiting.
    sending = true;
    answer = window.SendMessage(WM_USER + 2, 21, 0);
  });
  while (!sending) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // No events are pumped in this test, so the handler can't have run. Destroying the window has to
  // release the sender with 0, or the join below would never return.
  window.Destroy();  // the message was never handled
  worker.join();
  EXPECT_EQ(answer.load(), 0);
  EXPECT_TRUE(window.log.empty());
}

TEST(TWindowMessages, PostingToADestroyedWindowDeliversNothing) {
  RecordingWindow window;
  EXPECT_FALSE(window.PostMessage(WM_USER + 1, 1, 0));  // no system window yet
  ASSERT_TRUE(window.Create());
  EXPECT_TRUE(OWL::PostWindowMessage(&window, WM_USER + 1, 2, 0));  // the engine's way
  window.Destroy();
  EXPECT_FALSE(window.PostMessage(WM_USER + 1, 3, 0));
  EXPECT_FALSE(OWL::PostWindowMessage(&window, WM_USER + 1, 4, 0));
  EXPECT_FALSE(OWL::PostWindowMessage(nullptr, WM_USER + 1, 5, 0));
  PumpFor(20);
  EXPECT_TRUE(window.log.empty());  // the message posted before Destroy went with the window
  // Without a system window no timer starts, and 0 says so.
  EXPECT_EQ(window.SetTimer(1, 10), 0u);
}

TEST(TWindowMessages, PostedCommandTravelsToTheWindow) {
  RecordingWindow window;
  ASSERT_TRUE(window.Create());
  // Low word 2145 is the command and the high word is 0, as for a menu choice. The message must
  // end up at the command entry for 2145, though the table has no entry for WM_COMMAND itself.
  window.PostMessage(WM_COMMAND, MakeWParam(2145, 0), 0);
  ASSERT_TRUE(PumpUntil([&] { return !window.log.empty(); }));
  EXPECT_EQ(window.log.back(), "command 2145");
}

}  // namespace
