// Controls hold their items and states, and tell their parent what the user
// did (never what the code did, except the edit's change notice).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "test_temp_module.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TScrollBar.h"
#include "platform/owl/TStatic.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

using Notice = std::pair<unsigned, unsigned>;  // control id, code

// Exercises list boxes, combo boxes, edits, buttons and scroll bars through their own methods and
// through the Qt widgets beneath them, and checks what reaches the parent. Parent records the
// commands and scroll requests it receives in order of arrival, so a test can demand an exact
// sequence or none. Controls are attached to the window first, then Create on the parent makes
// them usable, and Widget reaches the Qt object to act as the user. Two tests take their controls
// from a dialog template written to a temporary module instead.
class Parent : public OWL::TWindow {
 public:
  Parent() : TWindow(nullptr) {}
  std::vector<Notice> notices;
  // Kept apart from notices because scroll requests arrive through EvVScroll, not EvCommand.
  std::vector<std::pair<unsigned, unsigned>> scrolls;  // code, position

  OWL::TResult EvCommand(unsigned id, OWL::TWindow* control, unsigned code) override {
    // A command without a control did not come from a child, so it is left out of the record. The
    // base class still receives the command either way.
    if (control != nullptr) notices.emplace_back(id, code);
    return TWindow::EvCommand(id, control, code);
  }

 protected:
  // Records the request and moves nothing, so a scroll test can show that the bar keeps its
  // position when its owner does not act.
  void EvVScroll(unsigned code, unsigned position, OWL::TWindow*) override { scrolls.emplace_back(code, position); }
};

// Gives the Qt widget behind a window. Inside this function W is the template parameter and hides
// the text helper of the same name.
template <class W>
W* Widget(const OWL::TWindow& window) {
  // Neither cast checks the type at run time: the caller must name the class the control really
  // has, and call this only once the window is created.
  return static_cast<W*>(static_cast<QWidget*>(window.GetHandle()));
}

TEST(Controls, ListBoxKeepsItemsAndReportsTheUsersChoice) {
  Parent parent;
  // Made before the parent's Create, which also creates the children attached so far.
  auto* list = new OWL::TListBox(&parent, 20, 0, 0, 100, 80, LBS_SORT);
  ASSERT_TRUE(parent.Create());
  // AddString returns the index where the item landed: "pear" takes 0, "Apple" goes before it at
  // 0, and "fig" fits between them at 1.
  EXPECT_EQ(list->AddString(W("pear")), 0);
  EXPECT_EQ(list->AddString(W("Apple")), 0);  // sorted, ignoring case
  EXPECT_EQ(list->AddString(W("fig")), 1);
  // The order is now "zzz first", "Apple", "fig", "pear" at 0 to 3, and the indexes below count on
  // it.
  EXPECT_EQ(list->InsertString(W("zzz first"), 0), 0);  // inserting does not sort
  ASSERT_EQ(list->GetCount(), 4);
  EXPECT_EQ(list->GetString(1), W("Apple"));
  EXPECT_EQ(list->GetStringLen(3), 4);
  // An index past the last item, 3, answers with an empty text.
  EXPECT_EQ(list->GetString(9), CStringW());
  // Starting at -1 searches from the top. The match is on the beginning of an item and ignores
  // case, so "F" finds "fig" at 2 and passes over the "f" inside "zzz first".
  EXPECT_EQ(list->FindString(-1, W("F")), 2);
  EXPECT_EQ(list->FindExactString(-1, W("PEAR")), 3);
  // The exact search also ignores case but wants the whole item, so the beginning of "pear" is not
  // enough.
  EXPECT_EQ(list->FindExactString(-1, W("pea")), -1);

  EXPECT_EQ(list->GetSelIndex(), -1);
  EXPECT_EQ(list->SetSelIndex(2), 2);
  EXPECT_EQ(list->GetSelIndex(), 2);
  // -1 takes the selection away, and GetSelIndex reports the same value for no selection.
  list->SetSelIndex(-1);
  EXPECT_EQ(list->GetSelIndex(), -1);
  EXPECT_TRUE(list->SetItemData(1, 4711));
  EXPECT_EQ(list->GetItemData(1), 4711u);
  EXPECT_TRUE(parent.notices.empty());  // changes by code say nothing

  // The user's selection and double click.
  QListWidget* widget = Widget<QListWidget>(*list);
  // Changing the row on the Qt widget bypasses SetSelIndex, so it counts as the user's choice and
  // gives one notice.
  widget->setCurrentRow(3);
  emit widget->itemDoubleClicked(widget->item(3));
  const std::vector<Notice> expected{{20, LBN_SELCHANGE}, {20, LBN_DBLCLK}};
  EXPECT_EQ(parent.notices, expected);
  EXPECT_EQ(list->GetSelIndex(), 3);

  // DeleteString returns the number of items left, 3 of 4, or -1 when the index does not exist.
  EXPECT_EQ(list->DeleteString(0), 3);
  EXPECT_EQ(list->DeleteString(7), -1);
  list->ClearList();
  EXPECT_EQ(list->GetCount(), 0);
}

TEST(Controls, MultipleSelectionListBox) {
  Parent parent;
  auto* list = new OWL::TListBox(&parent, 21, 0, 0, 100, 80, LBS_MULTIPLESEL);
  ASSERT_TRUE(parent.Create());
  for (const char* text : {"a", "b", "c", "d"}) list->AddString(W(text));
  list->SetSel(1, true);
  list->SetSel(3, true);
  EXPECT_EQ(list->GetSelCount(), 2);
  // The indexes come in list order.
  EXPECT_EQ(list->GetSelIndexes(), (std::vector<int>{1, 3}));
  EXPECT_TRUE(list->GetSel(3));
  // Index -1 addresses all items, so one call clears both marks.
  list->SetSel(-1, false);
  EXPECT_EQ(list->GetSelCount(), 0);
  EXPECT_TRUE(parent.notices.empty());
}

TEST(Controls, ComboBoxWithAndWithoutEditField) {
  Parent parent;
  auto* fixed = new OWL::TComboBox(&parent, 30, 0, 0, 100, 80, CBS_DROPDOWNLIST);
  auto* free = new OWL::TComboBox(&parent, 31, 0, 30, 100, 80, CBS_DROPDOWN, 5);
  ASSERT_TRUE(parent.Create());
  for (const char* text : {"one", "two", "three"}) {
    fixed->AddString(W(text));
    free->AddString(W(text));
  }
  EXPECT_EQ(fixed->GetSelIndex(), -1);  // adding chooses nothing
  EXPECT_EQ(fixed->GetText(), CStringW());
  fixed->SetSelIndex(1);
  EXPECT_EQ(fixed->GetText(), W("two"));
  fixed->SetText(W("three"));  // without edit field: chooses the item
  EXPECT_EQ(fixed->GetSelIndex(), 2);
  EXPECT_FALSE(fixed->HasEditField());

  // Choosing an item also fills the edit field with its text.
  free->SetSelIndex(0);
  EXPECT_EQ(free->GetText(), W("one"));
  free->SetText(W("other"));
  EXPECT_EQ(free->GetText(), W("other"));
  EXPECT_EQ(free->GetSelIndex(), -1);  // a typed text is no item
  free->SetEditSel(1, 3);
  // Both start at 0, a value neither check accepts, so GetEditSel must really write them.
  int start = 0;
  int end = 0;
  free->GetEditSel(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 3);
  EXPECT_TRUE(parent.notices.empty());

  // The user's choice from the list.
  emit Widget<QComboBox>(*fixed)->activated(0);
  // Qt sends activated for a choice by the user, not for a change by code. The size is asserted
  // because the next line reads the first element.
  ASSERT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(parent.notices[0], Notice(30, CBN_SELCHANGE));
}

// The dropped list of a narrow combo box is as wide as its widest item
// (codes and descriptions apart by a tab): nothing is cut off.
TEST(Controls, ComboBoxListShowsItsWidestItemWhole) {
  Parent parent;
  auto* combo = new OWL::TComboBox(&parent, 30, 0, 0, 100, 80, CBS_DROPDOWNLIST);
  ASSERT_TRUE(parent.Create());
  // The list can only drop down visibly from a window that is shown.
  parent.ShowWindow(SW_SHOW);
  for (const char* text : {"1000\tCash", "2800\tOwn capital and reserves of the owner", "3000\tSales"}) {
    combo->AddString(W(text));
  }
  QComboBox* widget = Widget<QComboBox>(*combo);
  // Measured in the list's own font, with four spaces in place of the tab so that the figure does
  // not depend on tab stops.
  const int needed = widget->view()->fontMetrics().horizontalAdvance(
      QStringLiteral("2800    Own capital and reserves of the owner"));
  // The item must be wider than the box's 100, or the width checks below would prove nothing.
  ASSERT_GT(needed, 100);
  combo->ShowList(true);
  // The view sits in a popup window of its own, so visibility is asked of that window.
  QWidget* popup = widget->view()->window();
  ASSERT_TRUE(popup->isVisible());
  // The viewport is the area where rows are drawn, without frame or scroll bar. The next check
  // uses the view's own size hint, which includes the real width of the tab.
  EXPECT_GE(widget->view()->viewport()->width(), needed);
  EXPECT_GE(widget->view()->viewport()->width(), widget->view()->sizeHintForColumn(0));
  // Drawn as an item view (the description at the next tab stop), not as a
  // menu entry whose text after the tab is pressed against the right edge.
  EXPECT_NE(qobject_cast<QStyledItemDelegate*>(widget->itemDelegate()), nullptr);
  combo->ShowList(false);
  // Emptied, the list is as narrow as its box again.
  combo->ClearList();
  combo->AddString(W("1000\tCash"));
  // The minimum width must come down again with the items; one that only grew would keep the width
  // of the long item.
  EXPECT_LT(widget->view()->minimumWidth(), needed);
}

TEST(Controls, EditReportsEveryChangeAndKeepsLineEnds) {
  Parent parent;
  auto* single = new OWL::TEdit(&parent, 40, W("abc"), 0, 0, 100, 20, 6);
  auto* multi = new OWL::TEdit(&parent, 41, W(""), 0, 30, 100, 60, 0, true);
  ASSERT_TRUE(parent.Create());
  EXPECT_EQ(single->GetText(), W("abc"));
  EXPECT_TRUE(parent.notices.empty());  // the first text is no change
  single->SetText(W("abcdefgh"));
  // Eight characters are cut to the six the constructor allows, and the whole change gives one
  // notice.
  EXPECT_EQ(single->GetText(), W("abcdef"));  // the limit
  ASSERT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(parent.notices[0], Notice(40, EN_CHANGE));
  // The selection 2 to 4 of "abcdef" is "cd". Inserting replaces it, and the caret ends behind the
  // "X" at 3 with nothing selected.
  single->SetSelection(2, 4);
  single->Insert(W("X"));
  EXPECT_EQ(single->GetText(), W("abXef"));
  int start = 0;
  int end = 0;
  single->GetSelection(start, end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 3);

  multi->SetText(W("first\r\nsecond"));
  // The pair \r\n counts as one line end, and lines are numbered from 0. GetText must give the
  // same pair back.
  EXPECT_EQ(multi->GetNumLines(), 2);
  EXPECT_EQ(multi->GetLine(1), W("second"));
  EXPECT_EQ(multi->GetText(), W("first\r\nsecond"));
  EXPECT_TRUE(multi->IsMultiline());
}

TEST(Controls, CheckBoxAndButtonClicks) {
  Parent parent;
  auto* box = new OWL::TCheckBox(&parent, 50, W("Keep"), 0, 0, 100, 20);
  auto* button = new OWL::TButton(&parent, 51, W("Go"), 0, 30, 60, 20, true);
  ASSERT_TRUE(parent.Create());
  EXPECT_EQ(box->GetCheck(), BF_UNCHECKED);
  box->Check();
  EXPECT_EQ(box->GetCheck(), BF_CHECKED);
  box->SetCheck(BF_GRAYED);
  EXPECT_EQ(box->GetCheck(), BF_GRAYED);
  // Puts the box in a known state, so that the click below has to turn it to checked.
  box->Uncheck();
  EXPECT_TRUE(parent.notices.empty());
  Widget<QAbstractButton>(*box)->click();  // the user
  EXPECT_EQ(box->GetCheck(), BF_CHECKED);
  // Click acts like a press by the user, so unlike Check and SetCheck it does notify the parent.
  button->Click();
  EXPECT_TRUE(button->IsDefault());
  const std::vector<Notice> expected{{50, BN_CLICKED}, {51, BN_CLICKED}};
  EXPECT_EQ(parent.notices, expected);
  EXPECT_EQ(button->GetWindowText(), W("Go"));
}

TEST(Controls, ScrollBarLeavesMovingToItsOwner) {
  Parent parent;
  auto* bar = new OWL::TScrollBar(&parent, 60, 0, 0, 16, 100, false);
  ASSERT_TRUE(parent.Create());
  bar->SetRange(0, 50);
  bar->SetPosition(10);
  EXPECT_EQ(bar->GetPosition(), 10);
  // SetPosition returns the position before the call, here 10, while the requested 99 is held to
  // the maximum of 50.
  EXPECT_EQ(bar->SetPosition(99), 10);
  EXPECT_EQ(bar->GetPosition(), 50);  // kept within the range
  bar->SetPosition(10);
  int minimum = -1;
  int maximum = -1;
  bar->GetRange(minimum, maximum);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 50);
  EXPECT_FALSE(bar->IsHorizontal());

  QScrollBar* widget = Widget<QScrollBar>(*bar);
  // triggerAction takes the way of a user's click on the bar. Both requests carry 10, because the
  // first one did not move the bar before the second.
  widget->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  widget->triggerAction(QAbstractSlider::SliderPageStepSub);
  const std::vector<std::pair<unsigned, unsigned>> expected{{SB_LINEDOWN, 10}, {SB_PAGEUP, 10}};
  EXPECT_EQ(parent.scrolls, expected);
  EXPECT_EQ(bar->GetPosition(), 10);  // nobody moved it

  // With a page, the last position leaves the page in view.
  bar->SetPageSize(11);
  bar->SetPosition(50);
  // The last position is maximum - page + 1, so 50 - 11 + 1 = 40, and the page then covers 40 to
  // 50.
  EXPECT_EQ(bar->GetPosition(), 40);
  EXPECT_EQ(bar->GetPageSize(), 11);
}

TEST(Controls, RadioGroupsOfATemplate) {
  TempModule module;
  // The word group opens a new group that runs up to the next one, so 1001 and 1002 belong
  // together, and so do 1003 and 1004.
  module.Write("dialogs.txt",
               "dialog 710 \"Radios\" 0, 0, 100, 100\n"
               "  radio 1001 \"A\" 5, 5, 40, 10 group\n"
               "  radio 1002 \"B\" 5, 15, 40, 10\n"
               "  radio 1003 \"C\" 5, 30, 40, 10 group\n"
               "  radio 1004 \"D\" 5, 40, 40, 10\n"
               "end\n");
  OWL::TDialog dialog(nullptr, 710, module.Module());
  ASSERT_TRUE(dialog.Create());
  dialog.CheckDlgButton(1001, BF_CHECKED);
  dialog.CheckDlgButton(1003, BF_CHECKED);
  dialog.CheckDlgButton(1002, BF_CHECKED);  // takes the mark from A only
  EXPECT_EQ(dialog.IsDlgButtonChecked(1001), BF_UNCHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(1002), BF_CHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(1003), BF_CHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(1004), BF_UNCHECKED);
}

// Every template edit used to scroll sideways, so multi-line edits never
// wrapped, and the templates' scroll-bar words were ignored.
TEST(Controls, MultiLineEditsWrapAndShowTheScrollBarsTheTemplateNames) {
  TempModule module;
  module.Write("dialogs.txt",
               "dialog 711 \"Edits\" 0, 0, 200, 200\n"
               "  edit 1001 \"\" 5, 5, 100, 40 multiline vscroll\n"
               "  edit 1002 \"\" 5, 50, 100, 40 multiline autohscroll\n"
               "  edit 1003 \"\" 5, 95, 100, 40 multiline hscroll vscroll\n"
               "  edit 1004 \"\" 5, 140, 100, 40 multiline\n"
               "end\n");
  OWL::TDialog dialog(nullptr, 711, module.Module());
  ASSERT_TRUE(dialog.Create());
  struct Case {
    unsigned id;
    bool wraps;
    Qt::ScrollBarPolicy vertical;
    Qt::ScrollBarPolicy horizontal;
  };
  // An edit wraps unless its template names autohscroll or hscroll. A bar appears as needed only
  // where its own word stands, so 1002 scrolls sideways without showing one.
  const Case cases[] = {
      {1001, true, Qt::ScrollBarAsNeeded, Qt::ScrollBarAlwaysOff},
      {1002, false, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff},
      {1003, false, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded},
      {1004, true, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto* edit = Widget<QPlainTextEdit>(*dialog.GetDlgItem(c.id));
    EXPECT_EQ(edit->lineWrapMode() == QPlainTextEdit::WidgetWidth, c.wraps);
    EXPECT_EQ(edit->verticalScrollBarPolicy(), c.vertical);
    EXPECT_EQ(edit->horizontalScrollBarPolicy(), c.horizontal);
  }
  // A long line of the wrapping edit takes several lines on screen.
  auto* wrapping = Widget<QPlainTextEdit>(*dialog.GetDlgItem(1004));
  dialog.GetDlgItem(1004)->SetWindowText(W("a rather long line of text that cannot fit into the edit's width at all"));
  dialog.ShowWindow(SW_SHOW);
  // The line layout needs the width the edit has on screen, which is settled once the show events
  // are handled.
  QCoreApplication::processEvents();
  // The text has no line end and so forms a single block; more than one layout line in it can only
  // come from wrapping.
  EXPECT_GT(wrapping->document()->firstBlock().layout()->lineCount(), 1);
}

// Rows were all sized from the first one: long rows were cut with an ellipsis
// and the list got no horizontal scroll bar.
TEST(Controls, ListBoxRowsTakeTheirOwnWidth) {
  Parent parent;
  auto* list = new OWL::TListBox(&parent, 21, 0, 0, 120, 80, 0);
  ASSERT_TRUE(parent.Create());
  list->AddString(W("short"));
  list->AddString(W("a much longer message row that is wider than the list box itself"));
  QListWidget* widget = Widget<QListWidget>(*list);
  EXPECT_FALSE(widget->uniformItemSizes());
  EXPECT_EQ(widget->textElideMode(), Qt::ElideNone);
  parent.ShowWindow(SW_SHOW);
  widget->show();
  QCoreApplication::processEvents();
  // A maximum above 0 means that the rows are wider than the visible area and can be scrolled
  // sideways.
  EXPECT_GT(widget->horizontalScrollBar()->maximum(), 0);
}

}  // namespace
