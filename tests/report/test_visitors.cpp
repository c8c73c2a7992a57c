// The visitor walk of the document tree, the node counter, the bookmark tree
// and its builder, and the test-value collector.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "report/DocOutline.h"
#include "report/DocumentNode.h"
#include "report/IDocVisitor.h"
#include "report/LineBreakNode.h"
#include "report/NodeCounter.h"
#include "report/NodeTestVisitor.h"
#include "report/OutlineBuilder.h"
#include "report/ParagraphNode.h"
#include "report/SectionNode.h"
#include "report/TableCellNode.h"
#include "report/TableColumnNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "report/TableRowSource.h"
#include "report/TextNode.h"
#include "report/VirtualNode.h"

using namespace Report;

namespace {

// Records the walk as "<tag", ">tag", "/tag" (empty) and "'text'" entries.
class RecordingVisitor : public IDocVisitor {
 public:
  // An empty skip, the default, matches no tag in these tests, so the walk enters everything it
  // meets.
  explicit RecordingVisitor(bool pageParts = false, std::u16string skip = {}, bool marksOnly = false)
      : m_pageParts(pageParts), m_skip(std::move(skip)), m_marksOnly(marksOnly) {}
  bool IncludePageParts() override { return m_pageParts; }
  bool LooksOnlyForMarks() const override { return m_marksOnly; }
  // Reached for elements such as col and br. A cell without text is not one of them: it is logged
  // as "<td >td", through the enter and leave calls.
  void VisitEmpty(const INode& node) override { log += u"/" + node.GetTagName() + u" "; }
  bool VisitEnter(const INode& node) override {
    // Logged before the answer is given, so a refused node still leaves its "<tag" in the log.
    log += u"<" + node.GetTagName() + u" ";
    return node.GetTagName() != m_skip;
  }
  void VisitLeave(const INode& node) override { log += u">" + node.GetTagName() + u" "; }
  void VisitText(const INode& node) override { log += u"'" + node.GetText() + u"' "; }
  virtual ~RecordingVisitor() = default;

  std::u16string log;

 private:
  bool m_pageParts;
  std::u16string m_skip;
  bool m_marksOnly;
};

// Rows of one cell each, "m0", "m1"..., made later.
class MadeLater : public TableRowSource {
 public:
  MadeLater(size_t count, bool marks) : m_count(count), m_marks(marks) {}
  size_t GetRowCount() const override { return m_count; }
  std::unique_ptr<INode> MakeRow(size_t index, INode* body) const override {
    auto row = std::make_unique<TableRowNode>();
    // One digit is made from the index, so the texts stay numbers only for indexes 0 to 9: index 1
    // gives "m1", while 10 would give "m:".
    row->AddCell(u"m" + std::u16string(1, static_cast<char16_t>(u'0' + index)));
    // The row learns its parent but is not put among the body's children here; the caller owns it
    // through the returned pointer.
    row->SetParent(body);
    return row;
  }
  uint32_t GetRowWidth() const override { return 1; }
  // The answer is whatever the test chose, not derived from the cells, so the same rows can be
  // offered both as possibly holding marks and as holding none.
  bool MayHoldMarks() const override { return m_marks; }

 private:
  size_t m_count;
  bool m_marks;
};

// GoogleTest builds a new fixture for each test, so a test starts with an empty document of its
// own.
class VisitorTest : public ::testing::Test {
 protected:
  std::unique_ptr<DocumentNode> doc = std::make_unique<DocumentNode>(u"Test");
};

// The tree below an outline item as "title(children)".
std::u16string Tree(const IBaseOutline& item) {
  std::u16string text;
  for (const IBaseOutline* child : item.GetChildren()) {
    text += child->GetTitle();
    if (!child->GetChildren().empty()) text += u"(" + Tree(*child) + u")";
    // The blank follows the last child too: a root with A over B gives "A(B ) ". The item's own
    // title is left out, and an item without children gives an empty text.
    text += u" ";
  }
  return text;
}

}  // namespace

TEST_F(VisitorTest, TextNodesWithoutTextAreNotVisited) {
  ParagraphNode* paragraph = doc->AddParagraph();
  paragraph->AddText(u"");
  // Blanks count as text: this node is visited, while the empty one before it leaves no trace in
  // the log.
  paragraph->AddText(u"   ");
  RecordingVisitor visitor;
  doc->Accept(visitor);
  EXPECT_EQ(visitor.log, u"<body <p <span '   ' >span >p >body ");
}

TEST_F(VisitorTest, TableIsWalkedCaptionColumnsHeaderFooterBody) {
  auto* table = new TableNode();
  doc->AppendChild(table);
  // The rows are added body first, then footer, then header, so the expected log can come only
  // from the order of the walk, not from the order of adding.
  table->AddRow()->AddCell(u"b");
  table->AddFooterRow()->AddCell(u"f");
  table->AddHeaderRow()->AddCell(u"h");
  table->AddColumn();
  table->AddColumn();

  RecordingVisitor withoutCaption;
  table->Accept(withoutCaption);
  EXPECT_EQ(withoutCaption.log,
            u"<table /col /col "
            u"<thead <tr <td <span 'h' >span >td >tr >thead "
            u"<tfoot <tr <td <span 'f' >span >td >tr >tfoot "
            u"<tbody <tr <td <span 'b' >span >td >tr >tbody >table ");

  // The caption is set after the first walk, so the second log differs from the first by the
  // caption at its front. The text node given here is walked inside a caption element of its own.
  table->SetCaption(new TextNode(u"c"));
  RecordingVisitor withCaption;
  table->Accept(withCaption);
  EXPECT_TRUE(withCaption.log.starts_with(u"<table <caption <span 'c' >span >caption /col "));
}

TEST_F(VisitorTest, EmptyTablePartsAreSkipped) {
  auto* table = new TableNode();
  doc->AppendChild(table);
  RecordingVisitor visitor;
  table->Accept(visitor);
  EXPECT_EQ(visitor.log, u"<table >table ");
}

TEST_F(VisitorTest, RefusedEnterSkipsChildrenButLeaves) {
  doc->AddSection()->AddParagraph(u"inside");
  doc->AddLineBreak();
  auto* table = new TableNode();
  doc->AppendChild(table);
  table->AddRow()->AddCell(u"x");
  // A section's tag is "div". The line break and the table after it must still be logged: refusing
  // one node does not end the walk of its siblings.
  RecordingVisitor visitor(false, u"div");
  doc->Accept(visitor);
  // Refusing the table leaves out its parts as well, so not even "<tbody" may follow "<table".
  RecordingVisitor tables(false, u"table");
  doc->Accept(tables);
  EXPECT_EQ(visitor.log, u"<body <div >div /br <table <tbody <tr <td <span 'x' >span >td >tr "
                         u">tbody >table >body ");
  EXPECT_EQ(tables.log, u"<body <div <p <span 'inside' >span >p >div /br <table >table >body ");
}

// A cell made with its text keeps it itself; the walk still meets a text node
// in it, the same as in a cell given a text node, and the node the walk met
// is not kept.
TEST_F(VisitorTest, CellsKeepingTheirTextAreWalkedAsCellsOfATextNode) {
  auto* table = new TableNode();
  doc->AppendChild(table);
  TableRowNode* row = table->AddRow();
  TableCellNode* kept = row->AddCell(u"a", u"k");
  row->AddCell()->AddText(u"a");
  // An empty text gives no span in the walk, yet the cell still counts as keeping its text itself.
  TableCellNode* empty = row->AddCell(u"");
  ASSERT_TRUE(kept->KeepsTextItself());
  RecordingVisitor visitor;
  table->Accept(visitor);
  EXPECT_EQ(visitor.log, u"<table <tbody <tr <td <span 'a' >span >td <td <span 'a' >span >td <td >td >tr >tbody >table ");
  EXPECT_TRUE(kept->KeepsTextItself());
  EXPECT_TRUE(empty->KeepsTextItself());
  NodeCounter counter;
  table->Accept(counter);
  // table, tbody, tr, three cells, two spans and their texts.
  EXPECT_EQ(counter.GetCount(), 10);
  // The counter counts a kept text as the node it stands for, made or not.
  EXPECT_TRUE(kept->KeepsTextItself());
  // Called for its effect: asking for the children turns the kept text into a real node. The
  // counts before and after must agree, so the empty cell may not gain a node here.
  static_cast<void>(kept->GetChildren());
  static_cast<void>(empty->GetChildren());
  ASSERT_FALSE(kept->KeepsTextItself());
  NodeCounter made;
  table->Accept(made);
  EXPECT_EQ(made.GetCount(), 10);
}

// A walk that looks only for marks passes over the texts cells keep, the
// rows of a body of texts only and rows made later that hold none; any other
// walk goes through all of them.
TEST_F(VisitorTest, WalksForMarksPassOverWhatCannotHoldAny) {
  auto* texts = new TableNode();
  doc->AppendChild(texts);
  // With this set, a walk for marks enters the body but none of its rows. The mixed table below
  // does not set it, so its rows are entered, and only the real text node "c" shows up there.
  texts->SetBodyHoldsTextsOnly(true);
  texts->AddRow()->AddCell(u"a");
  auto* mixed = new TableNode();
  doc->AppendChild(mixed);
  TableRowNode* row = mixed->AddRow();
  row->AddCell(u"b");
  row->AddCell()->AddText(u"c");
  for (const bool marks : {false, true}) {
    auto* later = new TableNode();
    doc->AppendChild(later);
    later->AddRow()->AddCell(u"listed");
    // Made rows come after the listed one. In a walk for marks the first table shows one row and
    // the second three, whose cells look empty because their texts are kept ones.
    later->SetBodyRowSource(std::make_unique<MadeLater>(2, marks));
  }

  RecordingVisitor forMarks(false, {}, true);
  doc->Accept(forMarks);
  EXPECT_EQ(forMarks.log,
            u"<body <table <tbody >tbody >table "
            u"<table <tbody <tr <td >td <td <span 'c' >span >td >tr >tbody >table "
            u"<table <tbody <tr <td >td >tr >tbody >table "
            u"<table <tbody <tr <td >td >tr <tr <td >td >tr <tr <td >td >tr >tbody >table >body ");
  RecordingVisitor all;
  doc->Accept(all);
  // One text serves both tables: what the source says about marks makes no difference to a full
  // walk.
  const std::u16string madeLater =
      u"<table <tbody <tr <td <span 'listed' >span >td >tr <tr <td <span 'm0' >span >td >tr "
      u"<tr <td <span 'm1' >span >td >tr >tbody >table ";
  EXPECT_EQ(all.log, u"<body <table <tbody <tr <td <span 'a' >span >td >tr >tbody >table "
                     u"<table <tbody <tr <td <span 'b' >span >td <td <span 'c' >span >td >tr >tbody >table " +
                         madeLater + madeLater + u">body ");
}

TEST_F(VisitorTest, PagePartsOnlyWhenAsked) {
  doc->AddToPageHeader(new TextNode(u"h"));
  doc->AddToPageFooter(new TextNode(u"f"));
  // Added straight to the body, so its span has no paragraph around it.
  doc->AddText(u"b");
  RecordingVisitor without(false);
  doc->Accept(without);
  EXPECT_EQ(without.log, u"<body <span 'b' >span >body ");
  RecordingVisitor with(true);
  doc->Accept(with);
  // The header comes before the body and the footer after it, both outside the body element.
  EXPECT_EQ(with.log,
            u"<phead <span 'h' >span >phead <body <span 'b' >span >body "
            u"<pfoot <span 'f' >span >pfoot ");
}

TEST_F(VisitorTest, NodeCounterCountsElementsAndTexts) {
  doc->AddParagraph(u"text");
  NodeCounter bodyOnly;
  doc->Accept(bodyOnly);
  // body, p, span and the text, plus the empty page header and footer.
  EXPECT_EQ(bodyOnly.GetCount(), 6);

  doc->AddToPageHeader(new ParagraphNode(u"head"));
  doc->AddLineBreak();
  doc->AddText(u"");  // not visited
  NodeCounter all;
  doc->Accept(all);
  // The header paragraph adds three (p, span and text), the line break one and the empty text
  // none: 10 in all.
  EXPECT_EQ(all.GetCount(), 6 + 3 + 1);
}

TEST(DocOutline, ChildrenLevelsAndCopies) {
  DocOutline root;
  EXPECT_EQ(root.GetLevel(), 0);
  EXPECT_EQ(root.GetParent(), nullptr);
  IBaseOutline* a = root.AddChild(u"A", u"a1");
  IBaseOutline* b = a->AddChild(u"B", u"b1");
  b->AddChild(u"C", u"c1");
  EXPECT_EQ(a->GetParent(), &root);
  // The level is the depth below the root: the root is 0, A is 1 and B is 2.
  EXPECT_EQ(b->GetLevel(), 2);
  EXPECT_EQ(b->GetAnchor(), u"b1");

  DocOutline deep;
  deep.AddChildren(root.GetChildren());
  EXPECT_EQ(Tree(deep), u"A(B(C ) ) ");
  // The parent links must lead into the new tree; a link kept from the source would point at the
  // original A.
  EXPECT_EQ(deep.GetChildren()[0]->GetChildren()[0]->GetParent(), deep.GetChildren()[0]);
  EXPECT_NE(deep.GetChildren()[0], a);  // copies, not the same items

  DocOutline shallow;
  // AddCopy takes the item alone, without B and C below it, where AddChildren took whole subtrees.
  // A null item adds nothing.
  shallow.AddCopy(a);
  shallow.AddCopy(nullptr);
  EXPECT_EQ(Tree(shallow), u"A ");
  EXPECT_EQ(shallow.GetChildren()[0]->GetAnchor(), u"a1");
}

TEST_F(VisitorTest, OutlineFollowsLevels) {
  const struct {
    const char* name;
    std::vector<int> levels;
    const char16_t* tree;
  } cases[] = {
      {"1 2 2 1 3", {1, 2, 2, 1, 3}, u"A(B C ) D(E ) "},
      {"a first bookmark of level 2 hangs at the root", {2, 1, 2}, u"A B(C ) "},
      {"deep then shallow", {1, 2, 3, 2}, u"A(B(C ) D ) "},
      {"no levels", {0, 0}, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case walks its own section, so bookmarks of earlier cases in the same document do not
    // get into its tree.
    auto* section = doc->AddSection();
    char16_t title = u'A';
    for (int level : c.levels) {
      ParagraphNode* paragraph = section->AddParagraph(std::u16string(1, title));
      paragraph->SetOutlineLevel(level);
      // Letters go to bookmarks only. For levels 1 2 2 1 3, B and C hang under A, D starts again
      // at the root, and E hangs directly under D although level 2 is skipped.
      if (level != 0) ++title;
    }
    OutlineBuilder builder;
    section->Accept(builder);
    EXPECT_EQ(Tree(builder.GetOutline()), c.tree);
  }
}

TEST_F(VisitorTest, BookmarkTakesNodeTextAndAnchor) {
  auto* table = new TableNode();
  doc->AppendChild(table);
  TableCellNode* cell = table->AddRow()->AddCell(u"Assets");
  // The title joins the text the cell was made with and the text added later, giving "Assets
  // total".
  cell->AddText(u" total");
  cell->SetOutlineLevel(1);
  auto* column = table->AddColumn();
  column->SetOutlineLevel(1);  // empty elements give bookmarks too
  doc->AddToPageHeader(new ParagraphNode(u"header"));
  // The header paragraph gets a level as well; without one, its absence from the outline would
  // prove nothing.
  static_cast<BaseNode*>(doc->GetPageHeader()->GetChildren()[0])->SetOutlineLevel(1);

  OutlineBuilder builder;
  doc->Accept(builder);
  const OutlineList& items = builder.GetOutline().GetChildren();
  ASSERT_EQ(items.size(), 2u);  // the page header is not walked
  // The column comes first although it was added after the row, since columns are walked before
  // the body. It has no text, so its title is empty.
  EXPECT_EQ(items[0]->GetTitle(), u"");
  EXPECT_EQ(items[0]->GetAnchor(), column->GetAnchorName());
  EXPECT_EQ(items[1]->GetTitle(), u"Assets total");
  EXPECT_EQ(items[1]->GetAnchor(), cell->GetAnchorName());
}

TEST_F(VisitorTest, TestValuesAreCollectedWithSectionPath) {
  SectionNode* outer = doc->AddSection();
  outer->SetTestSection(u"bs");
  SectionNode* inner = outer->AddSection();
  // Nested section names are joined with an underscore, here "bs_assets". Leaving the inner
  // section takes the path back to "bs", and leaving the outer one empties it.
  inner->SetTestSection(u"assets");
  ParagraphNode* total = inner->AddParagraph(u"1200.00");
  total->SetTestValue(u"total", u"12");
  // A test node reports the paragraph's own text, 1200.00, while the test value above reports the
  // 12 it was given. One node can carry both, and the value is written first.
  total->SetTestNode(u"amount");
  // With an empty value the line ends right after the name, without a blank.
  outer->AddParagraph(u"x")->SetTestValue(u"empty", u"");
  // Outside a named section the path is empty, but the blank after it stays, so the line begins
  // with one.
  doc->AddParagraph(u"y")->SetTestValue(u"free", u"3");
  doc->AddLineBreak()->SetTestValue(u"br", u"1");
  // The attribute is set directly, with a single word, and gives a line with that word alone.
  doc->AddSection()->SetAttribute(u"data-test-value", u"short");

  NodeTestVisitor visitor;
  doc->Accept(visitor);
  EXPECT_EQ(visitor.GetCollected(),
            u"bs_assets total 12\n"
            u"bs_assets amount 1200.00\n"
            u"bs empty\n"
            u" free 3\n"
            u" br 1\n"
            u" short\n");
}
