// The document node tree: ownership when nodes move, texts, links, classes,
// attributes, row numbers, tables and the class-name pool.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "report/CompactText.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/ImageNode.h"
#include "report/LineBreakNode.h"
#include "report/NodeClassPool.h"
#include "report/ParagraphNode.h"
#include "report/SectionNode.h"
#include "report/TableCellNode.h"
#include "report/TableColumnNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "report/TextNode.h"
#include "report/VirtualNode.h"

using namespace Report;

namespace {

// Nodes pool their class names while a document lives: every test builds
// below one.
class NodeTest : public ::testing::Test {
 protected:
  std::unique_ptr<DocumentNode> doc = std::make_unique<DocumentNode>(u"Test");
};

std::u16string ClassText(const INode& node) {
  std::u16string text;
  for (const std::u16string* name : node.GetClasses()) text += u"[" + *name + u"]";
  return text;
}

std::u16string Hex(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned>(value));
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

}  // namespace

TEST_F(NodeTest, AppendingTwiceListsChildOnce) {
  SectionNode* section = doc->AddSection();
  TextNode* text = section->AddText(u"x");
  section->AppendChild(text);
  ASSERT_EQ(section->GetChildren().size(), 1u);
  EXPECT_EQ(text->GetParent(), section);
  section->AppendChild(nullptr);
  EXPECT_EQ(section->GetChildren().size(), 1u);
}

// A node moved to another parent used to stay in the old parent's list as
// well and was deleted twice, once by each parent.
TEST_F(NodeTest, MovedNodeLeavesItsOldParent) {
  SectionNode* from = doc->AddSection();
  SectionNode* to = doc->AddSection();
  ParagraphNode* moved = from->AddParagraph(u"moved");
  from->AddParagraph(u"stays");

  to->AppendChild(moved);

  EXPECT_EQ(from->GetText(), u"stays");
  EXPECT_EQ(to->GetText(), u"moved");
  EXPECT_EQ(moved->GetParent(), to);
  // Deleting the old parent must not take the moved node with it.
  doc->RemoveChild(from);
  delete from;
  EXPECT_EQ(to->GetChildren().front(), moved);
  EXPECT_EQ(moved->GetText(), u"moved");
}

TEST_F(NodeTest, MovedRowsAndColumnsLeaveTheirTable) {
  auto* first = new TableNode();
  auto* second = new TableNode();
  doc->AppendChild(first);
  doc->AppendChild(second);
  TableRowNode* row = first->AddRow();
  row->AddCell(u"r");
  TableColumnNode* column = first->AddColumn(u"c");

  second->AddHeaderRow(row);
  second->AddColumnNode(column);
  first->AddColumnNode(column);  // and back: listed once
  first->AddColumnNode(column);

  EXPECT_TRUE(first->GetChildren().empty());
  ASSERT_EQ(second->GetHeader()->GetChildren().size(), 1u);
  EXPECT_EQ(row->GetParent(), second->GetHeader());
  EXPECT_TRUE(second->GetColumns().empty());
  ASSERT_EQ(first->GetColumns().size(), 1u);
  EXPECT_EQ(column->GetParent(), first);
}

TEST_F(NodeTest, RemovedChildIsHandedBackWithoutParent) {
  SectionNode* section = doc->AddSection();
  TextNode* text = section->AddText(u"t");
  section->RemoveChild(text);
  section->RemoveChild(nullptr);
  EXPECT_TRUE(section->GetChildren().empty());
  EXPECT_EQ(text->GetParent(), nullptr);
  // The old parent may go before the node is appended elsewhere.
  doc->RemoveChild(section);
  delete section;
  doc->AppendChild(text);
  EXPECT_EQ(doc->GetText(), u"t");
}

TEST_F(NodeTest, TextJoinsChildrenInOrder) {
  ParagraphNode* paragraph = doc->AddParagraph();
  paragraph->AddText(u"a");
  paragraph->AddText(u"b");
  EXPECT_EQ(paragraph->GetText(), u"ab");

  auto* table = new TableNode();
  doc->AppendChild(table);
  TableCellNode* cell = table->AddRow()->AddCell(u"x");
  EXPECT_EQ(cell->GetText(), u"x");
  table->AddFooterRow()->AddCell(u"foot");
  table->AddHeaderRow()->AddCell(u"head");
  table->SetCaption(new TextNode(u"cap"));
  table->AddColumn();
  // Parts in the order caption, thead, tfoot, tbody; columns add nothing.
  EXPECT_EQ(table->GetText(), u"capheadfootx");
  EXPECT_EQ(doc->GetText(), u"abcapheadfootx");

  EXPECT_EQ(FieldNode(u"page-nr").GetText(), u"page-nr");
  EXPECT_EQ(ImageNode(u"logo.png").GetText(), u"logo.png");
  EXPECT_EQ(TextNode(static_cast<const char16_t*>(nullptr)).GetText(), u"");
}

TEST_F(NodeTest, ElementNames) {
  auto* table = new TableNode();
  doc->AppendChild(table);
  TableRowNode* row = table->AddRow();
  const struct {
    const INode* node;
    const char16_t* name;
  } cases[] = {
      {doc.get(), u"body"},
      {doc->GetPageHeader(), u"phead"},
      {doc->GetPageFooter(), u"pfoot"},
      {doc->AddSection(), u"div"},
      {doc->AddParagraph(), u"p"},
      {doc->AddText(u"t"), u"span"},
      {doc->AddLineBreak(), u"br"},
      {table, u"table"},
      {table->GetCaption(), u"caption"},
      {table->GetHeader(), u"thead"},
      {table->GetBody(), u"tbody"},
      {table->GetFooter(), u"tfoot"},
      {table->AddColumn(), u"col"},
      {row, u"tr"},
      {row->AddCell(), u"td"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    EXPECT_EQ(c.node->GetTagName(), c.name);
    EXPECT_EQ(c.node->GetId(), u"");
    EXPECT_TRUE(c.node->GetPseudoClasses().empty());
  }
}

TEST_F(NodeTest, LinkTargets) {
  const struct {
    const char16_t* given;
    const char16_t* stored;  // null: no link
  } cases[] = {
      {u"C:\\Reports\\balance.pdf", u"file:///C:\\Reports\\balance.pdf"},
      {u"/home/anna/report.html", u"file:///home/anna/report.html"},
      {u"reports/a.html", u"file:///reports/a.html"},
      {u"https://example.com/a?b=1", u"https://example.com/a?b=1"},
      {u"file:///tmp/x", u"file:///tmp/x"},
      {u"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.given, c.given + std::char_traits<char16_t>::length(c.given)));
    TextNode* node = doc->AddText(u"t");
    node->SetHref(u"https://before.example");
    node->SetHref(c.given);
    if (c.stored == nullptr) {
      EXPECT_EQ(node->GetHref(), nullptr);
    } else {
      ASSERT_NE(node->GetHref(), nullptr);
      EXPECT_EQ(*node->GetHref(), c.stored);
    }
  }
}

TEST_F(NodeTest, LinkKeepsInternalTarget) {
  TextNode* node = doc->AddText(u"t");
  node->SetAuxText2(u"a00042");
  node->SetHref(u"https://example.com");
  ASSERT_NE(node->GetAuxText2(), nullptr);
  EXPECT_EQ(*node->GetAuxText2(), u"a00042");
  EXPECT_EQ(*node->GetHref(), u"https://example.com");
}

TEST_F(NodeTest, OptionalTexts) {
  TextNode* node = doc->AddText(u"t");
  EXPECT_EQ(node->GetAuxText1(), nullptr);
  EXPECT_EQ(node->GetAuxText2(), nullptr);

  node->SetAuxText1(u"anchor");
  EXPECT_EQ(*node->GetAuxText1(), u"anchor");
  node->SetAuxText1(u"");
  EXPECT_EQ(node->GetAuxText1(), nullptr);

  node->SetAuxText2(std::u16string(u"target"));
  EXPECT_EQ(*node->GetAuxText2(), u"target");
  node->SetAuxText2(std::u16string());
  EXPECT_EQ(node->GetAuxText2(), nullptr);
  // The C-string form keeps an empty text and removes only for null.
  node->SetAuxText2(u"");
  ASSERT_NE(node->GetAuxText2(), nullptr);
  EXPECT_EQ(*node->GetAuxText2(), u"");
  node->SetAuxText2(static_cast<const char16_t*>(nullptr));
  EXPECT_EQ(node->GetAuxText2(), nullptr);
}

TEST_F(NodeTest, ClassTexts) {
  const struct {
    const char16_t* text;
    const char16_t* classes;
  } cases[] = {
      {u"   a   b  ", u"[a][b]"},
      {u"a a", u"[a][a]"},
      {u"amount", u"[amount]"},
      {u"   ", u""},
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    EXPECT_EQ(ClassText(*doc->AddSection(c.text)), c.classes);
    SectionNode* other = doc->AddSection();
    other->AddClassesText(c.text);
    EXPECT_EQ(ClassText(*other), c.classes);
  }
  SectionNode* node = doc->AddSection();
  node->AddClass(nullptr);
  node->AddClasses({u"x", u"y"});
  EXPECT_EQ(ClassText(*node), u"[x][y]");
  // Equal names share one pooled string.
  EXPECT_EQ(doc->AddSection(u"x")->GetClasses()[0], node->GetClasses()[0]);
  EXPECT_EQ(ClassText(*doc->AddPageBreak(u"wide last")), u"[pagebreakbefore][wide][last]");
  EXPECT_EQ(ClassText(*doc->AddPageBreak()), u"[pagebreakbefore]");
}

// Nodes of the same classes share one pooled list; adding a class to one of
// them gives it a new list and leaves the others as they were.
TEST_F(NodeTest, ClassListsAreSharedAndAddingLeavesTheOthers) {
  SectionNode* first = doc->AddSection(u"amount total");
  SectionNode* second = doc->AddSection(u"amount total");
  EXPECT_EQ(&first->GetClasses(), &second->GetClasses());
  second->AddClass(u"wide");
  second->AddClasses({u"last"});
  EXPECT_EQ(ClassText(*first), u"[amount][total]");
  EXPECT_EQ(ClassText(*second), u"[amount][total][wide][last]");
  EXPECT_EQ(ClassText(*doc->AddSection(u"amount total wide last")), u"[amount][total][wide][last]");
  // Nothing to add keeps the list.
  const CssNameList* before = &first->GetClasses();
  first->AddClass(u"  ");
  first->AddClasses({});
  EXPECT_EQ(&first->GetClasses(), before);
  EXPECT_TRUE(doc->AddSection()->GetClasses().empty());
}

TEST_F(NodeTest, Attributes) {
  SectionNode* node = doc->AddSection();
  node->SetAttribute(u"data-b", u"1");
  node->SetTestValue(u"total", u"12");
  node->SetAttribute(u"data-b", u"2");
  node->SetTestSection(u"bs");
  node->SetTestNode(u"k");

  CssNameList names;
  node->GetAttributeNames(names);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(*names[0], u"data-b");
  EXPECT_EQ(*names[1], u"data-test-value-total");
  EXPECT_EQ(*names[2], u"data-test-section");
  EXPECT_EQ(*names[3], u"data-test-node");
  EXPECT_EQ(*node->GetAttribute(u"data-b"), u"2");
  EXPECT_EQ(*node->GetAttribute(u"data-test-value-total"), u"12");
  EXPECT_EQ(node->GetAttribute(u"data-missing"), nullptr);
  EXPECT_EQ(doc->GetAttribute(u"data-b"), nullptr);
}

TEST_F(NodeTest, RowNumberComesFromNearestNumberedAncestor) {
  auto* table = new TableNode();
  doc->AppendChild(table);
  TableRowNode* row = table->AddRow();
  row->SetRowNumber(12);
  TableCellNode* cell = row->AddCell(u"x");
  EXPECT_EQ(cell->GetChildren().front()->GetRowNumber(), 12);
  cell->SetRowNumber(3);
  EXPECT_EQ(cell->GetChildren().front()->GetRowNumber(), 3);
  EXPECT_EQ(doc->AddText(u"free")->GetRowNumber(), -1);
}

TEST_F(NodeTest, AnchorNameIsSerialIdInHex) {
  TextNode* first = doc->AddText(u"a");
  for (int i = 0; i < 15; ++i) doc->AddText(u"b");
  TextNode* seventeenth = doc->AddText(u"c");
  EXPECT_GE(first->GetSerialId(), 0xA00000);
  EXPECT_EQ(seventeenth->GetSerialId(), first->GetSerialId() + 16);
  EXPECT_EQ(first->GetAnchorName(), Hex(first->GetSerialId()));
  EXPECT_EQ(seventeenth->GetAnchorName(), Hex(first->GetSerialId() + 0x10));
}

TEST_F(NodeTest, BuildersAppendWhatTheyCreate) {
  SectionNode* section = doc->AddSection(u"s");
  ParagraphNode* empty = section->AddParagraph();
  ParagraphNode* nullText = section->AddParagraph(nullptr, u"n");
  ParagraphNode* text = section->AddParagraph(std::u16string(u"t"), u"p");
  LineBreakNode* lineBreak = section->AddLineBreak(std::u16string(u"br"));
  ASSERT_EQ(section->GetChildren().size(), 4u);
  EXPECT_EQ(section->GetChildren()[3], lineBreak);
  EXPECT_TRUE(empty->GetChildren().empty());
  EXPECT_TRUE(nullText->GetChildren().empty());
  EXPECT_EQ(ClassText(*nullText), u"[n]");
  ASSERT_EQ(text->GetChildren().size(), 1u);
  EXPECT_EQ(text->GetChildren()[0]->GetTagName(), u"span");
  EXPECT_EQ(text->GetParent(), section);
}

TEST_F(NodeTest, TableRowsGoToTheirParts) {
  auto* table = new TableNode(u"t");
  doc->AppendChild(table);
  TableRowNode* body = table->AddRow(u"b");
  auto* other = new TableRowNode();
  table->AppendChild(other);
  TableRowNode* header = table->AddHeaderRow(u"h");
  TableRowNode* footer = table->AddFooterRow(std::u16string(u"f"));
  EXPECT_EQ(table->AddHeaderRow(static_cast<TableRowNode*>(nullptr)), nullptr);

  // Generic code sees the body rows as the table's children.
  ASSERT_EQ(table->GetChildren().size(), 2u);
  EXPECT_EQ(table->GetChildren()[0], body);
  EXPECT_EQ(table->GetChildren()[1], other);
  EXPECT_EQ(body->GetParent(), table->GetBody());
  EXPECT_EQ(header->GetParent(), table->GetHeader());
  EXPECT_EQ(footer->GetParent(), table->GetFooter());
  EXPECT_EQ(table->GetBody()->GetParent(), table);
  // The table's own list holds its parts in the order caption, thead, tfoot, tbody.
  const NodeList& parts = table->GetOwnChildren();
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0], table->GetCaption());
  EXPECT_EQ(parts[1], table->GetHeader());
  EXPECT_EQ(parts[2], table->GetFooter());
  EXPECT_EQ(parts[3], table->GetBody());
}

TEST_F(NodeTest, CellsAndTheirTexts) {
  auto* table = new TableNode();
  doc->AppendChild(table);
  TableRowNode* row = table->AddRow();
  TableCellNode* plain = row->AddCell(u"a");
  TableCellNode* wide = row->AddCell(u"b", u"amount total", 3);
  TableCellNode* nullText = row->AddCell(static_cast<const char16_t*>(nullptr));
  TableCellNode* empty = row->AddCell();
  EXPECT_EQ(plain->GetColSpan(), 1);
  EXPECT_EQ(wide->GetColSpan(), 3);
  EXPECT_EQ(wide->GetRowSpan(), 1);
  EXPECT_EQ(ClassText(*wide), u"[amount][total]");
  ASSERT_EQ(nullText->GetChildren().size(), 1u);  // an empty text node
  EXPECT_EQ(nullText->GetText(), u"");
  EXPECT_TRUE(empty->GetChildren().empty());
  EXPECT_EQ(empty->GetColSpan(), 1);

  plain->AddText(u"more");
  TextNode* replaced = plain->SetText(u"new");
  ASSERT_EQ(plain->GetChildren().size(), 1u);
  EXPECT_EQ(plain->GetChildren()[0], replaced);
  EXPECT_EQ(plain->GetText(), u"new");
}

// A cell made with its text keeps the text itself (a long table has one such
// cell per value). The text node is made the first time the child list is
// asked for, with the serial id the cell reserved for it; a loan lends one for
// a time without making it.
TEST_F(NodeTest, CellsKeepTheirTextUntilItsNodeIsAskedFor) {
  auto* table = new TableNode();
  doc->AppendChild(table);
  TableRowNode* row = table->AddRow();
  TableCellNode* cell = row->AddCell(u"kept", u"amount");
  TableCellNode* next = row->AddCell(u"next");
  EXPECT_TRUE(cell->KeepsTextItself());
  EXPECT_EQ(cell->GetText(), u"kept");
  // The text node's serial id was taken with the cell.
  EXPECT_EQ(next->GetSerialId(), cell->GetSerialId() + 2);

  const INode* lentNode = nullptr;
  {
    const TableCellNode::TextLoan loan(cell);
    const NodeList& lent = cell->GetChildren();
    ASSERT_EQ(lent.size(), 1u);
    const auto* text = dynamic_cast<const TextNode*>(lent[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetOwnText(), u"kept");
    EXPECT_EQ(text->GetParent(), cell);
    EXPECT_EQ(text->GetAnchorName(), Hex(cell->GetSerialId() + 1));
    EXPECT_TRUE(text->GetClasses().empty());
    {
      // A loan inside a loan of the same cell lends the same node.
      const TableCellNode::TextLoan inner(cell);
      EXPECT_EQ(cell->GetChildren()[0], text);
    }
    EXPECT_EQ(cell->GetChildren()[0], text);
    lentNode = text;
  }
  EXPECT_TRUE(cell->KeepsTextItself());

  // Asked for without a loan: made for good.
  const NodeList& children = cell->GetChildren();
  EXPECT_FALSE(cell->KeepsTextItself());
  ASSERT_EQ(children.size(), 1u);
  const auto* made = dynamic_cast<const TextNode*>(children[0]);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetOwnText(), u"kept");
  EXPECT_EQ(made->GetParent(), cell);
  EXPECT_EQ(made->GetAnchorName(), Hex(cell->GetSerialId() + 1));
  EXPECT_EQ(cell->GetChildren()[0], made);
  EXPECT_EQ(cell->GetText(), u"kept");
  EXPECT_NE(lentNode, nullptr);

  // Changes of the child list start from the text node.
  next->AddText(u" more", u"b");
  ASSERT_EQ(next->GetChildren().size(), 2u);
  EXPECT_EQ(next->GetText(), u"next more");
  EXPECT_EQ(next->GetChildren()[0]->GetAnchorName(), Hex(next->GetSerialId() + 1));
  TableCellNode* cleared = row->AddCell(u"gone");
  cleared->DeleteChildren();
  EXPECT_FALSE(cleared->KeepsTextItself());
  EXPECT_TRUE(cleared->GetChildren().empty());
  EXPECT_EQ(cleared->GetText(), u"");
  TableCellNode* replaced = row->AddCell(u"old");
  TextNode* fresh = replaced->SetText(u"new");
  ASSERT_EQ(replaced->GetChildren().size(), 1u);
  EXPECT_EQ(replaced->GetChildren()[0], fresh);
  EXPECT_EQ(replaced->GetText(), u"new");

  // A lent node kept becomes the cell's own.
  TableCellNode* keep = row->AddCell(u"k");
  {
    TableCellNode::TextLoan loan(keep);
    lentNode = keep->GetChildren()[0];
    EXPECT_EQ(loan.Keep(), lentNode);
  }
  EXPECT_FALSE(keep->KeepsTextItself());
  ASSERT_EQ(keep->GetChildren().size(), 1u);
  EXPECT_EQ(keep->GetChildren()[0], lentNode);
  EXPECT_EQ(keep->GetText(), u"k");
  EXPECT_EQ(keep->GetChildren()[0]->GetCssParent(), keep);

  // Nothing is lent for other nodes.
  const TableCellNode::TextLoan none(row);
  EXPECT_EQ(row->GetChildren().size(), 5u);
}

// A thread laying a cell out keeps the node lent to it while another thread
// makes the cell's own node (a flow must see one list); keeping the loan then
// answers the other thread's node, which the views are to show.
TEST_F(NodeTest, ALoanOutlivesTheNodeAnotherThreadMakes) {
  auto* table = new TableNode();
  doc->AppendChild(table);
  TableCellNode* cell = table->AddRow()->AddCell(u"shared");
  const INode* made = nullptr;
  {
    TableCellNode::TextLoan loan(cell);
    const INode* lent = cell->GetChildren()[0];
    EXPECT_EQ(loan.GetLentNode(), lent);
    std::thread([&] { made = cell->GetChildren()[0]; }).join();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, lent);
    EXPECT_FALSE(cell->KeepsTextItself());
    EXPECT_EQ(cell->GetChildren()[0], lent);
    EXPECT_EQ(loan.Keep(), made);
  }
  ASSERT_EQ(cell->GetChildren().size(), 1u);
  EXPECT_EQ(cell->GetChildren()[0], made);
  EXPECT_EQ(made->GetText(), u"shared");
  EXPECT_EQ(made->GetAnchorName(), Hex(cell->GetSerialId() + 1));
}

// The 16-byte text of the cells: short texts inside, longer ones outside, and
// a text given again replaces the previous one.
TEST(CompactText, KeepsShortAndLongTexts) {
  static_assert(sizeof(CompactText) == 16);
  const std::u16string texts[] = {u"", u"a", u"1234567", u"12345678", std::u16string(300, u'x'),
                                  u"\u00dcn\u00efcode \u20ac 12.50"};
  for (const std::u16string& text : texts) {
    const CompactText compact(text);
    EXPECT_EQ(compact.View(), text);
    EXPECT_EQ(compact.ToString(), text);
  }
  CompactText changed(u"short");
  changed.Assign(u"a much longer text than seven");
  EXPECT_EQ(changed.View(), u"a much longer text than seven");
  changed.Assign(u"s");
  EXPECT_EQ(changed.View(), u"s");
  changed.Assign(u"long enough again");
  changed.Clear();
  EXPECT_TRUE(changed.View().empty());
}

TEST_F(NodeTest, CaptionIsReplaced) {
  auto* table = new TableNode();
  doc->AppendChild(table);
  table->SetCaption(new TextNode(u"old"));
  table->SetCaption(new TextNode(u"new"));
  table->SetCaption(nullptr);
  ASSERT_EQ(table->GetCaption()->GetChildren().size(), 1u);
  EXPECT_EQ(table->GetCaption()->GetText(), u"new");

  // A node taken from inside the previous caption survives its deletion.
  auto* outer = new ParagraphNode(u"outer ");
  TextNode* inner = outer->AddText(u"inner");
  table->SetCaption(outer);
  table->SetCaption(inner);
  EXPECT_EQ(table->GetCaption()->GetText(), u"inner");
  EXPECT_EQ(inner->GetParent(), table->GetCaption());
}

TEST_F(NodeTest, ColumnCount) {
  const struct {
    const char* name;
    int columns;
    std::vector<uint16_t> headerSpans;
    std::vector<uint16_t> bodySpans;
    std::vector<uint16_t> footerSpans;
    int expected;
  } cases[] = {
      {"three columns, body row of two cells spanning two each", 3, {}, {2, 2}, {}, 4},
      {"column nodes only", 5, {}, {1}, {}, 5},
      {"widest row is the header", 0, {1, 1, 1}, {1}, {1, 1}, 3},
      {"widest row is the footer", 1, {}, {}, {4, 1}, 5},
      {"a span of zero counts one", 0, {}, {0, 0, 0}, {}, 3},
      {"empty table", 0, {}, {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* table = new TableNode();
    doc->AppendChild(table);
    for (int i = 0; i < c.columns; ++i) table->AddColumn();
    auto fill = [](TableRowNode* row, const std::vector<uint16_t>& spans) {
      for (uint16_t span : spans) row->AddCell(u"x", nullptr, span);
    };
    if (!c.headerSpans.empty()) fill(table->AddHeaderRow(), c.headerSpans);
    if (!c.bodySpans.empty()) fill(table->AddRow(), c.bodySpans);
    if (!c.footerSpans.empty()) fill(table->AddFooterRow(), c.footerSpans);
    EXPECT_EQ(table->GetColumnCount(), c.expected);
  }
}

TEST_F(NodeTest, ColumnsByIndex) {
  auto* table = new TableNode();
  doc->AppendChild(table);
  TableColumnNode* first = table->AddColumn(u"a");
  TableColumnNode* second = table->AddColumn(std::u16string(u"b"));
  EXPECT_EQ(table->AddColumnNode(nullptr), nullptr);
  EXPECT_EQ(table->GetColumn(0), first);
  EXPECT_EQ(table->GetColumn(1), second);
  EXPECT_EQ(table->GetColumn(2), nullptr);
  EXPECT_EQ(second->GetParent(), table);
  // Columns are not among the table's children.
  EXPECT_TRUE(table->GetChildren().empty());
}

TEST_F(NodeTest, PageHeaderAndFooter) {
  doc->AddToPageHeader(new ParagraphNode(u"head"));
  doc->AddToPageFooter(new ParagraphNode(u"foot"));
  doc->AddToPageHeader(nullptr);
  doc->AddToPageFooter(nullptr);
  EXPECT_EQ(doc->GetPageHeader()->GetText(), u"head");
  EXPECT_EQ(doc->GetPageFooter()->GetText(), u"foot");
  // They are not part of the body.
  EXPECT_TRUE(doc->GetChildren().empty());
  EXPECT_EQ(doc->GetText(), u"");
  EXPECT_EQ(doc->GetTitle(), u"Test");
}

// A document made from two texts with a null title used to build its title
// from a null pointer; a null text means none.
TEST(DocumentNodeConstructors, TitleAndClassesFromTwoTexts) {
  const DocumentNode both(u"Bilanz", u"report");
  EXPECT_EQ(both.GetTitle(), u"Bilanz");
  EXPECT_EQ(ClassText(both), u"[report]");
  const DocumentNode noTitle(nullptr, u"report");
  EXPECT_EQ(noTitle.GetTitle(), u"");
  EXPECT_EQ(ClassText(noTitle), u"[report]");
  const DocumentNode nothing(static_cast<const char16_t*>(nullptr), static_cast<const char16_t*>(nullptr));
  EXPECT_EQ(nothing.GetTitle(), u"");
  EXPECT_EQ(ClassText(nothing), u"");
  const DocumentNode fromString(std::u16string(u"Journal"), std::u16string(u"a b"));
  EXPECT_EQ(fromString.GetTitle(), u"Journal");
  EXPECT_EQ(ClassText(fromString), u"[a][b]");
}

TEST_F(NodeTest, DeleteChildrenEmptiesTheList) {
  SectionNode* section = doc->AddSection();
  section->AddParagraph(u"a")->AddSection()->AddText(u"deep");
  section->AddText(u"b");
  section->DeleteChildren();
  EXPECT_TRUE(section->GetChildren().empty());
  EXPECT_EQ(section->GetText(), u"");
}

TEST(NodeClassPool, LastDocumentClearsThePool) {
  NodeClassPool& pool = NodeClassPool::ForNodes();
  ASSERT_EQ(pool.GetUserCount(), 0);
  {
    DocumentNode first(u"first");
    {
      DocumentNode second(u"second", u"doc-class");
      second.AddSection(u"pooled-name");
      EXPECT_EQ(pool.GetUserCount(), 2);
    }
    // Another document still lives: the names stay.
    EXPECT_EQ(pool.GetUserCount(), 1);
    EXPECT_NE(pool.Find(u"pooled-name"), nullptr);
  }
  EXPECT_EQ(pool.GetUserCount(), 0);
  EXPECT_EQ(pool.GetNameCount(), 0u);

  // The next document pools its class names afresh.
  DocumentNode next(u"next");
  SectionNode* section = next.AddSection(u"pooled-name fresh");
  EXPECT_EQ(pool.GetNameCount(), 2u);
  EXPECT_EQ(section->GetClasses()[0], pool.Find(u"pooled-name"));
  // The view pool is a separate one.
  EXPECT_EQ(NodeClassPool::ForViews().Find(u"pooled-name"), nullptr);
}
