// The start page's link controls: the hint text, the item list (rows of
// varying heights, only the title reacts, Enter on the selected row, focus
// selects the first row, plain-text tooltips) and the single-line link.
#include <QCursor>
#include <QListWidget>
#include <QTextDocument>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_shell_ui_support.h"
#include "test_start_page_support.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "shell/ui/StartPageControls.h"

using namespace startpage;

namespace {

// Keeps the argument of each run in order, so a test can check both how often and with what a
// control fired. The text given here is what GetText() hands to the hint.
class RecordingAction : public TLinkAction {
 public:
  explicit RecordingAction(const char16_t* text = u"Open") : m_text(text) {}
  void Execute(const CStringW& argument) override { runs.push_back(argument.ToStdUtf8()); }
  CStringW GetText() override { return m_text; }
  std::vector<std::string> runs;

 private:
  CStringW m_text;
};

// DT_NOPREFIX draws an ampersand as it stands instead of underlining the letter after it, and a
// text too wide for its line ends in an ellipsis.
constexpr unsigned kSingleLine = DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS;

struct ListFixture {
  // The last argument of each style is the gap in pixels added below its text, 2 for a title and
  // 12 for a description; the row heights are checked against these.
  ListFixture() : font(CStringW(u"Arial"), -13), title(font, OWL::TColor(0, 0, 255), kSingleLine, 2),
                  description(font, OWL::TColor(0, 0, 0), DT_WORDBREAK | DT_NOPREFIX, 12), parent(nullptr) {
    parent.Attr.W = 300;
    parent.Attr.H = 400;
    list = new ItemListBox(&parent, 1, 0, 0, 300, 400);
    list->SetAction(&action);
    parent.Create();
    WidgetOf(&parent)->show();
    const CStringW tip(u"<b>Second</b> & more");
    // The three rows differ on purpose: the first has a link and a description, the second is
    // clickable with an empty link and has the tooltip, the third has a link but is not clickable.
    auto* first = new ListBoxItem(CStringW(u"First"), &title, true, CStringW(u"https://a.example/1"), nullptr);
    first->SetDescription(CStringW(u"A description under the first title"), &description);
    list->AddItem(first);
    list->AddItem(new ListBoxItem(CStringW(u"Second"), &title, true, CStringW(), &tip));
    list->AddItem(new ListBoxItem(CStringW(u"Third"), &title, false, CStringW(u"https://a.example/3"), nullptr));
    PumpFor(20);
  }
  // The windows are destroyed before the members go, so the styles and the action they were given
  // still exist at that point.
  ~ListFixture() { parent.Destroy(); }

  // A point on the title of a row, `down` pixels below the row's top.
  OWL::TPoint OnTitle(int row, int down = 3) const {
    const OWL::TRect rect = list->GetRowRect(row);
    return OWL::TPoint(rect.left + 2, rect.top + down);
  }

  OWL::TFont font;
  TSharedStaticLine title;
  TSharedStaticLine description;
  RecordingAction action;
  OWL::TWindow parent;
  ItemListBox* list = nullptr;
};

}  // namespace

TEST(StartPageControls, HintJoinsTheActionTextAndTheLink) {
  struct Case {
    const char16_t* text;
    const char16_t* argument;
    const char* hint;
  };
  // The colon appears only when both parts have text; with one part empty the other stands alone,
  // and with both empty there is no hint.
  for (const Case& c : {Case{u"Open file", u"/books/a.ac2", "Open file: /books/a.ac2"},
                        Case{u"", u"https://www.quillosoft.example/x", "https://www.quillosoft.example/x"},
                        Case{u"Create new file", u"", "Create new file"}, Case{u"", u"", ""}}) {
    EXPECT_EQ(LinkHintText(CStringW(c.text), CStringW(c.argument)).ToStdUtf8(), c.hint);
  }
}

TEST(StartPageControls, RowsAreAsHighAsTheirItemsMeasure) {
  ListFixture f;
  ASSERT_EQ(f.list->GetCount(), 3);
  EXPECT_EQ(f.list->GetString(0).ToStdUtf8(), "First");
  OWL::TScreenDC dc;
  const int width = f.list->GetRowRect(0).Width();
  ASSERT_GT(width, 0);
  // Measured at the width of the row, because the description wraps and its height depends on that
  // width.
  const int titleHeight = f.title.MeasureHeight(dc, CStringW(u"First"), width);
  const int descriptionHeight = f.description.MeasureHeight(dc, CStringW(u"A description under the first title"), width);
  EXPECT_EQ(f.list->GetRowHeight(0), titleHeight + 2 + descriptionHeight + 12);
  // The title is drawn on a single line, so the height measured for the first title holds for this
  // one too. Without a description only the title's gap of 2 is added.
  EXPECT_EQ(f.list->GetRowHeight(1), titleHeight + 2);
  EXPECT_EQ(f.list->GetRowRect(1).top, f.list->GetRowRect(0).bottom);
}

TEST(StartPageControls, OnlyTheTitleOfAClickableRowRunsTheAction) {
  ListFixture f;
  QWidget* rows = RowsOf(f.list);
  Click(rows, f.OnTitle(0));
  ASSERT_EQ(f.action.runs.size(), 1u);
  EXPECT_EQ(f.action.runs[0], "https://a.example/1");
  // The title reacts 2 pixels below where it is drawn: the row's top line does nothing.
  Click(rows, f.OnTitle(0, 0));
  // The description does nothing.
  Click(rows, f.OnTitle(0, f.list->GetRowHeight(0) - 4));
  // Beside the title's text.
  const OWL::TRect row = f.list->GetRowRect(0);
  // Same height as the click that worked, so only the distance from the text makes the difference.
  Click(rows, OWL::TPoint(row.right - 2, row.top + 3));
  EXPECT_EQ(f.action.runs.size(), 1u);
  // An empty link still runs; a row made not clickable does not.
  Click(rows, f.OnTitle(1));
  Click(rows, f.OnTitle(2));
  // Of the two clicks just made one counted, so the second entry belongs to the row with the empty
  // link.
  ASSERT_EQ(f.action.runs.size(), 2u);
  EXPECT_EQ(f.action.runs[1], "");
  // A click takes the focus, which selects the first row, and selects nothing else.
  EXPECT_EQ(f.list->GetSelIndex(), 0);
}

TEST(StartPageControls, EnterRunsTheSelectedRowAndFocusSelectsTheFirst) {
  ListFixture f;
  QWidget* widget = WidgetOf(f.list);
  f.list->SetSelIndex(-1);
  Key(widget, Qt::Key_Return);
  EXPECT_TRUE(f.action.runs.empty());  // no selection
  // Called directly, so the test does not depend on the desktop making this window active.
  f.list->FocusChanged(true);           // the list got the focus
  EXPECT_EQ(f.list->GetSelIndex(), 0);
  Key(widget, Qt::Key_Return);
  f.list->SetSelIndex(2);
  Key(widget, Qt::Key_Return);  // not clickable
  // Three presses of Enter, one run: the first had no selected row and the last met a row that is
  // not clickable.
  ASSERT_EQ(f.action.runs.size(), 1u);
  EXPECT_EQ(f.action.runs[0], "https://a.example/1");
}

TEST(StartPageControls, HoverFollowsTheTitleAndLeavingClearsIt) {
  ListFixture f;
  QWidget* rows = RowsOf(f.list);
  Mouse(rows, QEvent::MouseMove, f.OnTitle(1));
  EXPECT_EQ(f.list->GetHoverRow(), 1);
  EXPECT_EQ(rows->cursor().shape(), Qt::PointingHandCursor);
  // One pixel further down is still the same title, so the hover must stay where it is.
  Mouse(rows, QEvent::MouseMove, f.OnTitle(1, 4));
  EXPECT_EQ(f.list->GetHoverRow(), 1);
  Mouse(rows, QEvent::MouseMove, f.OnTitle(0, f.list->GetRowHeight(0) - 4));  // a description
  EXPECT_EQ(f.list->GetHoverRow(), -1);
  EXPECT_EQ(rows->cursor().shape(), Qt::ArrowCursor);
  Mouse(rows, QEvent::MouseMove, f.OnTitle(0));
  Leave(rows);
  EXPECT_EQ(f.list->GetHoverRow(), -1);
  EXPECT_EQ(rows->cursor().shape(), Qt::ArrowCursor);
}

TEST(StartPageControls, TooltipsShowTheirMarkupAsText) {
  ListFixture f;
  QListWidget* list = qobject_cast<QListWidget*>(WidgetOf(f.list));
  // What the tooltip shows is the text itself.
  QTextDocument shown;
  // Qt may read a tooltip as rich text. Loading it into a document and taking the plain text back
  // gives what the user would see; tags that had not been escaped would be lost on the way.
  shown.setHtml(list->item(1)->toolTip());
  EXPECT_EQ(shown.toPlainText().toStdString(), "<b>Second</b> & more");
  EXPECT_TRUE(list->item(0)->toolTip().isEmpty());
  f.list->ClearList();
  EXPECT_EQ(f.list->GetCount(), 0);
  // The point lay on the first title before, so a row left over from the cleared list would be hit
  // here.
  EXPECT_EQ(f.list->HitTest(OWL::TPoint(2, 3)), -1);
}

TEST(StartPageControls, LinkRunsOnItsTextAndOnEnter) {
  OWL::TFont font(CStringW(u"Arial"), -13);
  TSharedStaticLine style(font, OWL::TColor(0, 0, 255), kSingleLine, 4);
  RecordingAction action;
  OWL::TWindow parent(nullptr);
  parent.Attr.W = 300;
  parent.Attr.H = 100;
  auto* link = new TStaticLine(&parent, 1, CStringW(u"Open file"), &style, 0, 0, 300, 20);
  const CStringW argument(u"/books/a.ac2");
  link->SetAction(&action, &argument);
  ASSERT_TRUE(parent.Create());
  WidgetOf(&parent)->show();
  const OWL::TRect text = link->GetTextRect();
  ASSERT_GT(text.Width(), 0);
  // The link is 300 pixels wide and its text must be narrower, or the points beside the text used
  // below would not exist.
  ASSERT_LT(text.Width(), 300);
  QWidget* widget = WidgetOf(link);
  Click(widget, OWL::TPoint(text.right + 5, 2));  // beside the text
  EXPECT_TRUE(action.runs.empty());
  Mouse(widget, QEvent::MouseMove, OWL::TPoint(1, 1));
  EXPECT_TRUE(link->IsHovered());
  EXPECT_EQ(widget->cursor().shape(), Qt::PointingHandCursor);
  // The front part comes from the action's own text, "Open", and not from the link's caption,
  // "Open file".
  EXPECT_EQ(link->GetHintText().ToStdUtf8(), "Open: /books/a.ac2");
  Mouse(widget, QEvent::MouseMove, OWL::TPoint(text.right + 5, 1));
  EXPECT_FALSE(link->IsHovered());
  EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
  Click(widget, OWL::TPoint(1, 1));
  Key(widget, Qt::Key_Return);
  EXPECT_EQ(action.runs, (std::vector<std::string>{"/books/a.ac2", "/books/a.ac2"}));
  parent.Destroy();
}
