// The view tree and the layout context: the view factory, variables, named
// content, pseudo-classes, warnings, progress, cancel and link registration.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <typeinfo>

#include "foundation/WorkerThread.h"
#include "report/CellView.h"
#include "report/CssProperty.h"
#include "report/FieldView.h"
#include "report/ICssStyle.h"
#include "report/ImageView.h"
#include "report/LineBreakView.h"
#include "report/PageBody.h"
#include "report/PageFooter.h"
#include "report/PageHeader.h"
#include "report/ParagraphView.h"
#include "report/RowView.h"
#include "report/TextView.h"
#include "test_views_fixture.h"

namespace {

using namespace Report;
using ViewTest::ViewFixture;

// --- Factory ---

TEST(ViewFactory, ElementNamePicksTheViewClass) {
  DocViewContext context(nullptr);
  // std::type_info cannot be copied, so a case holds a reference; the object that typeid yields
  // lives until the program ends.
  struct Case {
    const char16_t* element;
    const std::type_info& type;
  } cases[] = {
      {u"td", typeid(CellView)},         {u"span", typeid(TextView)},
      {u"tr", typeid(RowView)},          {u"p", typeid(ParagraphView)},
      {u"div", typeid(BlockView)},       {u"br", typeid(LineBreakView)},
      {u"field", typeid(FieldView)},     {u"img", typeid(ImageView)},
      {u"pbody", typeid(PageBody)},      {u"phead", typeid(PageHeader)},
      {u"pfoot", typeid(PageFooter)},    {u"section", typeid(BlockView)},
      {u"caption", typeid(BlockView)},   {u"body", typeid(BlockView)},
      {u"thead", typeid(BlockView)},     {u"col", typeid(BlockView)},
      {u"Span", typeid(BlockView)},  // names compare exactly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type.name()));
    VirtualNode node(c.element);
    std::unique_ptr<IView> view(context.CreateView(&node, nullptr));
    ASSERT_NE(view, nullptr);
    // Compares the dynamic type exactly, so a class derived from BlockView would not pass where
    // BlockView is expected. The null check above has to come first, because the view is
    // dereferenced here.
    EXPECT_EQ(typeid(*view), c.type);
    EXPECT_EQ(view->GetNode(), &node);
    EXPECT_EQ(view->GetTagName(), c.element);
  }
  // A null node gives no view at all, unlike an unknown element name, which falls back to
  // BlockView.
  EXPECT_EQ(context.CreateView(nullptr, nullptr), nullptr);
}

TEST(ViewFactory, CreatedViewKnowsItsParentButIsNotYetItsChild) {
  DocViewContext context(nullptr);
  VirtualNode outer(u"div");
  VirtualNode inner(u"td");
  std::unique_ptr<IView> parent(context.CreateView(&outer, nullptr));
  // The parent is passed for lookups upwards only; adding the child to the parent's list is left
  // to the caller. Declared after the parent, the child is destroyed before the view it points to.
  std::unique_ptr<IView> child(context.CreateView(&inner, parent.get()));
  EXPECT_EQ(child->GetParentView(), parent.get());
  EXPECT_EQ(child->GetCssParent(), parent.get());
  EXPECT_TRUE(parent->GetChildren().empty());
}

TEST(ViewFactory, TableRowsAndCellsSuppressTheirBoxParts) {
  DocViewContext context(nullptr);
  // All four views share this node, so the differing values below come from the view class and not
  // from the element name.
  VirtualNode node(u"x");
  EXPECT_EQ(RowView(&node, &context, nullptr).GetSuppressedParts(), 15);
  EXPECT_EQ(CellView(&node, &context, nullptr).GetSuppressedParts(), 11);
  EXPECT_EQ(BlockView(&node, &context, nullptr).GetSuppressedParts(), 0);
  EXPECT_EQ(TextView(&node, &context, nullptr).GetSuppressedParts(), 0);
}

// Content rectangles and outer sizes are the sums of the edge getters, for
// styles whose edges are fixed (em) and for those with a percentage, with and
// without suppressed parts.
TEST(BoxEdges, ContentRectAndOuterSizeAreTheSumsOfTheEdges) {
  Report::CssStyleSheet sheet;
  // In the four-value shorthands the second value is the top edge, not the first as in standard
  // CSS: the checks at the end expect a top margin of 2 from "1pt 2pt 3pt 4pt" and a top padding
  // of 6 from 0.5em. The class rule for "wide" replaces the left padding alone.
  sheet.ParseText(
      u"div { font-size: 12; margin: 1pt 2pt 3pt 4pt; padding: 1px 0.5em 2px 0.em; border-top-width: 2em } "
      u"div.wide { padding-left: 10% } td { padding: 0.25em 1pt 2pt 3pt }");
  DocViewContext context(&sheet);
  VirtualNode outerNode(u"div");
  VirtualNode plainNode(u"div");
  VirtualNode wideNode(u"div");
  wideNode.AddClass(u"wide");
  VirtualNode cellNode(u"td");
  BlockView outer(&outerNode, &context, nullptr);
  // The percentage case needs a parent with a known width, so the size is set by hand; no layout
  // runs in this test.
  outer.SetSize(FloatSize(300, 200));
  // These views name outer as their parent but are not appended to it. They live on the stack, and
  // the parent pointer is enough to resolve the percentage.
  BlockView plain(&plainNode, &context, &outer);
  BlockView wide(&wideNode, &context, &outer);
  CellView cell(&cellNode, &context, &outer);
  for (const BoxView* view : {static_cast<const BoxView*>(&plain), static_cast<const BoxView*>(&wide),
                              static_cast<const BoxView*>(&cell), static_cast<const BoxView*>(&outer)}) {
    SCOPED_TRACE(view == &cell ? "cell" : view == &wide ? "percentage" : view == &outer ? "no parent" : "fixed");
    const FloatSize size(120, 80);
    const float left = view->MarginLeft() + view->BorderLeft() + view->PaddingLeft();
    const float top = view->MarginTop() + view->BorderTop() + view->PaddingTop();
    const float right = view->MarginRight() + view->BorderRight() + view->PaddingRight();
    const float bottom = view->MarginBottom() + view->BorderBottom() + view->PaddingBottom();
    const FloatRect content = view->GetContentRect(size);
    EXPECT_EQ(content.Left(), left);
    EXPECT_EQ(content.Top(), top);
    EXPECT_EQ(content.Right(), size.width - right);
    EXPECT_EQ(content.Bottom(), size.height - bottom);
    const FloatSize outerSize = view->GetOuterSize(FloatSize(10, 20));
    // The sum is spelled out edge by edge instead of reusing left and right: float addition
    // depends on grouping, and EXPECT_EQ allows no tolerance.
    EXPECT_EQ(outerSize.width, 10 + view->MarginLeft() + view->BorderLeft() + view->PaddingLeft() +
                                   view->MarginRight() + view->BorderRight() + view->PaddingRight());
    EXPECT_EQ(outerSize.height, 20 + view->MarginTop() + view->BorderTop() + view->PaddingTop() +
                                    view->MarginBottom() + view->BorderBottom() + view->PaddingBottom());
  }
  // The em edges come out in points: 0.5em of 12 and 2em of 12.
  EXPECT_EQ(plain.PaddingTop(), 6);
  EXPECT_EQ(plain.BorderTop(), 24);
  // Margin 2, border 24 and padding 6 put the top of the content at 32.
  EXPECT_EQ(plain.GetContentRect(FloatSize(120, 80)).Top(), 2 + 24 + 6);
  // A percentage resolves against the parent's content width.
  EXPECT_FLOAT_EQ(wide.PaddingLeft(), 0.1f * outer.GetContentRect().Width());
}

// --- Variables ---

class ViewVariables : public ViewFixture {};

// When neither the view nor an ancestor holds the name, the result is the name in braces. The
// context's own GetVariable differs: it returns the bare name.
TEST_F(ViewVariables, UnsetNameReadsAsBracedName) {
  BlockView* body = Body();
  auto* child = new BlockView(&doc, &context, body);
  body->AppendChild(child);
  EXPECT_EQ(child->GetVariable(u"x"), u"{x}");
  EXPECT_EQ(root->GetVariable(u"page-nr"), u"{page-nr}");
}

TEST_F(ViewVariables, SetVariableStoresAtTheRootAndLocalValuesShadowIt) {
  BlockView* body = Body();
  auto* left = new BlockView(&doc, &context, body);
  auto* right = new BlockView(&doc, &context, body);
  body->AppendChild(left);
  body->AppendChild(right);

  // Set on one child and read through its sibling: this works only if the value is stored in an
  // ancestor they share, here the root.
  left->SetVariable(u"total-pages", u"-7-");
  EXPECT_EQ(right->GetVariable(u"total-pages"), u"-7-");
  EXPECT_EQ(root->GetVariable(u"total-pages"), u"-7-");

  // The flags are cleared first so that the true reading below comes from setting a variable and
  // not from having just built the tree.
  body->SetNeedsLayout(false);
  left->SetNeedsLayout(false);
  body->SetLocalVariable(u"page-nr", u"-2-");
  left->SetLocalVariable(u"page-nr", u"-3-");
  EXPECT_TRUE(body->NeedsLayout());
  // The nearest holder wins: left has its own value, right has none and takes the body's, and the
  // root lies above both holders, so it still reads the name as unset.
  EXPECT_EQ(left->GetVariable(u"page-nr"), u"-3-");
  EXPECT_EQ(right->GetVariable(u"page-nr"), u"-2-");
  EXPECT_EQ(root->GetVariable(u"page-nr"), u"{page-nr}");
}

TEST(DocViewContext, VariablesReadTheirValueOrTheirOwnName) {
  DocViewContext context(nullptr);
  EXPECT_EQ(context.GetVariable(u"title"), u"title");
  context.SetVariable(u"title", u"Balance");
  EXPECT_EQ(context.GetVariable(u"title"), u"Balance");
}

// --- Progress, cancel, warnings ---

class ProgressRecorder : public IProgressListener {
 public:
  void SetProgress(float value) override { values.push_back(value); }
  void SetProgressText(const CStringW&) override {}
  std::vector<float> values;
};

TEST(DocViewContext, ProgressIsAPercentageOfTheTotalCappedAt100) {
  DocViewContext context(nullptr);
  ProgressRecorder listener;
  context.SetProgressDone(5);  // no listener yet: nothing reported
  context.SetProgressListener(&listener);
  // Attaching a listener does not report the progress made so far; the 5 set earlier shows up only
  // in the next report.
  EXPECT_TRUE(listener.values.empty());

  // Each of the four calls from here on reports once: 5 of 200 is 2.5, 50 of 200 is 25, 300 of 200
  // would be 150 and is capped at 100, and a total of 0 reports 0 instead of dividing by it.
  context.SetProgressTotal(200);  // 5 of 200
  context.AddProgress(45);        // 50 of 200
  context.SetProgressDone(300);   // above the total
  context.SetProgressTotal(0);
  const std::vector<float> expected = {2.5f, 25.0f, 100.0f, 0.0f};
  EXPECT_EQ(listener.values, expected);
  // The cap applies to the reported percentage; the stored count keeps its 300.
  EXPECT_FLOAT_EQ(context.GetProgressDone(), 300);
}

TEST(DocViewContext, CancelFromAnotherThreadIsSeenByTheLayout) {
  DocViewContext context(nullptr);
  EXPECT_FALSE(context.IsCancelled());
  std::thread other([&context] { context.Cancel(); });
  // Joining before the read orders the other thread's Cancel ahead of it and ends the lambda's use
  // of the local context.
  other.join();
  EXPECT_TRUE(context.IsCancelled());
}

TEST(DocViewContext, RemoveWarningsErasesOnlyThoseOfTheView) {
  DocViewContext context(nullptr);
  VirtualNode node(u"span");
  TextView a(&node, &context, nullptr);
  TextView b(&node, &context, nullptr);
  // The values are code, row and view. The two warnings of view a surround the one of b, so the
  // removal has to go on past its first match and leave the middle entry in place.
  context.AddWarning({2, 4, &a, {}});
  context.AddWarning({3, 5, &b, {}});
  context.AddWarning({2, 6, &a, {}});
  context.RemoveWarnings(&a);
  // The list starts with a stale entry to show that GetWarnings replaces the contents; appending
  // would give a size of 2.
  std::vector<LayoutWarning> list = {LayoutWarning{}};
  context.GetWarnings(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].code, 3);
  EXPECT_EQ(list[0].row, 5);
  EXPECT_EQ(list[0].view, &b);
}

// A device that cancels the layout while the given text is measured.
class CancellingDevice : public ViewTest::RecordingDevice {
 public:
  // cancelAt counts MeasureText calls from 1. The context is held by reference and must outlive
  // the device.
  CancellingDevice(DocViewContext& context, int cancelAt) : m_context(context), m_cancelAt(cancelAt) {}
  FloatSize MeasureText(IBaseFont* font, std::u16string_view text) override {
    // Cancels before measuring but still returns the true size, so the text being measured can be
    // laid out normally. The equality test makes this happen on one call only.
    if (++m_count == m_cancelAt) m_context.Cancel();
    return RecordingDevice::MeasureText(font, text);
  }

 private:
  DocViewContext& m_context;
  int m_cancelAt;
  int m_count = 0;
};

TEST_F(ViewVariables, CancelStopsTheFlowBetweenChildrenWithoutContinuation) {
  // "abc" fits the 200 pt width on one line, so the third measurement falls in the third
  // paragraph; the other seven are there to show that the flow stops early.
  for (int i = 0; i < 10; ++i) doc.AddParagraph(u"abc");
  BlockView* body = Body();
  CancellingDevice cancelling(context, 3);
  int state = 0;
  // Layout is called directly because the fixture's Lay would use its own recording device instead
  // of the cancelling one.
  IView* rest = body->Layout(cancelling, FloatSize(200, 1000), state, 0);
  // The third paragraph finishes, then the body stops: nothing is carried on.
  EXPECT_EQ(rest, nullptr);
  EXPECT_EQ(body->GetChildren().size(), 3u);
}

// --- Pseudo-classes ---

TEST(DocViewContext, NamesArePooledPerContext) {
  DocViewContext one(nullptr);
  DocViewContext two(nullptr);
  const std::u16string* a = one.InternName(u"first-view");
  EXPECT_EQ(one.InternName(u"first-view"), a);
  const std::u16string* b = two.InternName(u"first-view");
  // Within one context equal names share a pointer and can be compared by address; names from
  // different contexts have to be compared by their text.
  EXPECT_NE(a, b);
  EXPECT_EQ(*a, *b);
}

class ViewPseudoClasses : public ViewFixture {};

TEST_F(ViewPseudoClasses, CreatedChildrenAreFirstAndContinuationsFollowing) {
  AddRules(u"span:following-view { color: #ff0000 }");
  doc.AddParagraph(u"aaaa bbbb cccc");
  BlockView* body = Body();
  // Characters are 5 pt wide here: "aaaa bbbb" takes 45 of the 50 pt, while the whole text would
  // need 70. The span therefore breaks, and "cccc" goes into a continuation view on the second
  // line.
  LayBody(body, FloatSize(50, 100));
  ASSERT_EQ(body->GetChildren().size(), 1u);
  const IView* paragraph = body->GetChildren()[0];
  ASSERT_EQ(paragraph->GetChildren().size(), 2u);

  auto names = [](const IView* view) {
    // Copies the pooled strings so that the lists compare by text; their order counts too.
    std::vector<std::u16string> list;
    for (const std::u16string* name : view->GetPseudoClasses()) list.push_back(*name);
    return list;
  };
  const std::vector<std::u16string> first = {u"first-child", u"first-view"};
  const std::vector<std::u16string> following = {u"following-view"};
  EXPECT_EQ(names(paragraph), first);
  EXPECT_EQ(names(paragraph->GetChildren()[0]), first);
  EXPECT_EQ(names(paragraph->GetChildren()[1]), following);

  PaintAll();
  ASSERT_EQ(device.texts.size(), 2u);
  EXPECT_EQ(device.texts[0].text, u"aaaa bbbb");
  EXPECT_EQ(device.texts[0].colour, 0x000000u);
  EXPECT_EQ(device.texts[1].text, u"cccc");
  // The recorded colour has red in the lowest byte, so #ff0000 reads as 0x0000FF.
  EXPECT_EQ(device.texts[1].colour, 0x0000FFu);
}

TEST_F(ViewPseudoClasses, ReparentedViewTakesTheStyleOfItsNewAncestors) {
  AddRules(u"div.red span { color: #ff0000 }");
  SectionNode plain;
  SectionNode red(u"red");
  TextNode text(u"x");
  BlockView* body = Body();
  auto* from = new BlockView(&plain, &context, body);
  auto* to = new BlockView(&red, &context, body);
  body->AppendChild(from);
  body->AppendChild(to);
  // The span starts without a parent; AppendChild sets it, and with it the ancestors that the
  // selectors are matched against.
  auto* span = new TextView(&text, &context, nullptr);
  from->AppendChild(span);
  // Reading the style before the move matters: a view that went on using the style found here
  // would still answer black under the new parent.
  EXPECT_EQ(std::u16string(span->GetStyle()->GetPropertyText(CssProp::Color)), u"black");

  // Appending a view that already has a parent moves it: it leaves the old parent's list, so it is
  // never a child of both.
  to->AppendChild(span);
  EXPECT_TRUE(from->GetChildren().empty());
  ASSERT_EQ(to->GetChildren().size(), 1u);
  EXPECT_EQ(std::u16string(span->GetStyle()->GetPropertyText(CssProp::Color)), u"#ff0000");
}

// --- Named content ---

class NamedContent : public ViewFixture {
 protected:
  // A div of the body whose rule is given, holding one paragraph "moved".
  void BuildMovedDiv(const char16_t* rule) {
    AddRules(rule);
    SectionNode* div = doc.AddSection(u"source");
    div->AddParagraph(u"moved");
    // This paragraph follows the div, so its top edge tells whether the div took up room.
    doc.AddParagraph(u"after");
  }
  // The body, then a page footer under the root that shows entry "t".
  void LayOutBodyAndFooter() {
    AddRules(u"pfoot { content: t }");
    // The body has to be laid out before the footer: that is when the div's rule fills entry "t",
    // which the footer's content then looks up.
    BlockView* body = Body();
    Lay(body, FloatSize(200, 100));
    auto* footer = new BlockView(doc.GetPageFooter(), &context, root.get());
    root->AppendChild(footer);
    // Sets the footer well below the 100 pt body area, so the top edge of a recorded text shows
    // which of the two painted it.
    footer->SetPosition(FloatPoint(0, 300));
    Lay(footer, FloatSize(200, 100));
    PaintAll();
  }
};

TEST_F(NamedContent, MoveToShowsTheChildrenOnlyWhereTheContentAsksForThem) {
  BuildMovedDiv(u"div.source { move-to: t }");
  LayOutBodyAndFooter();
  ASSERT_EQ(device.texts.size(), 2u);
  EXPECT_EQ(device.texts[0].text, u"after");
  EXPECT_FLOAT_EQ(device.texts[0].rect.Top(), 0);  // the div took no room
  EXPECT_EQ(device.texts[1].text, u"moved");
  EXPECT_FLOAT_EQ(device.texts[1].rect.Top(), 300);
}

TEST_F(NamedContent, CopyToShowsTheChildrenInBothPlaces) {
  BuildMovedDiv(u"div.source { copy-to: t }");
  LayOutBodyAndFooter();
  // Painting follows the order of the root's children: both body texts come first, then the
  // footer's copy.
  const std::vector<std::u16string> expected = {u"moved", u"after", u"moved"};
  EXPECT_EQ(device.TextList(), expected);
  EXPECT_FLOAT_EQ(device.texts[2].rect.Top(), 300);
}

TEST_F(NamedContent, ClearContentRemovesEachNamedEntryFromTheNearestHolder) {
  // The two spaces between the names are deliberate input: a run of blanks must separate names
  // without producing an empty one or losing "b".
  AddRules(u"div.clear { clear-content: a  b }");
  SectionNode clearing(u"clear");
  const NodeList nodes = {&clearing};
  // Entry "a" sits at the root and "b" at the body, so clearing has to search upwards separately
  // for each name. "c" is not listed in the rule and must survive.
  root->SetNamedContent(u"a", nodes);
  root->SetNamedContent(u"c", nodes);
  BlockView* body = Body();
  body->SetNamedContent(u"b", nodes);
  auto* view = new BlockView(&clearing, &context, body);
  body->AppendChild(view);

  // Called directly, without a layout, so that nothing but this step can change the entries.
  view->RegisterContent(false);
  EXPECT_EQ(view->FindNamedContent(u"a"), nullptr);
  EXPECT_EQ(view->FindNamedContent(u"b"), nullptr);
  ASSERT_NE(view->FindNamedContent(u"c"), nullptr);
  EXPECT_EQ(*view->FindNamedContent(u"c"), nodes);
}

TEST_F(NamedContent, ContentNamingAMissingEntryShowsNothing) {
  // A content rule takes the place of the node's own children even when the named entry does not
  // exist; there is no fallback to "own child".
  AddRules(u"div.show { content: nowhere }");
  SectionNode* div = doc.AddSection(u"show");
  div->AddParagraph(u"own child");
  BlockView* body = Body();
  Lay(body, FloatSize(200, 100));
  PaintAll();
  EXPECT_TRUE(device.texts.empty());
}

// --- Page classes ---

TEST_F(ViewPseudoClasses, PageClassesAreCollectedFromTheViewAndItsDescendants) {
  AddRules(u"pbody { page-classes: landscape wide } div.inner { page-classes: narrow }");
  doc.AddSection(u"inner")->AddParagraph(u"x");
  BlockView* body = Body();
  // The view of the inner div is created by the layout, so collecting earlier would miss "narrow".
  Lay(body, FloatSize(200, 100));
  CssNameList names;
  body->CollectPropertyStrings(CssProp::PageClasses, names);
  std::vector<std::u16string> texts;
  for (const std::u16string* name : names) texts.push_back(*name);
  // The view's own names come first, in the order of the rule, then those of its descendants.
  const std::vector<std::u16string> expected = {u"landscape", u"wide", u"narrow"};
  EXPECT_EQ(texts, expected);
}

// --- Links ---

TEST_F(ViewPseudoClasses, LinksCoverTheViewAtItsPositionNotAtTheOrigin) {
  root->SetSize(FloatSize(100, 400));
  AddRules(u"body { text-align: center }");
  ParagraphNode* paragraph = doc.AddParagraph();
  TextNode* text = paragraph->AddText(u"abcdefgh");  // 40 pt wide
  // Each of the four settings yields one link: the address a "url", the first auxiliary text an
  // "anchor", the second an "internal" link, and the outline level an "anchor" under the node's
  // own anchor name.
  text->SetHref(u"https://example.test/");
  text->SetAuxText1(u"here");
  text->SetAuxText2(u"there");
  text->SetOutlineLevel(1);
  BlockView* body = Body();
  // Moves the body off the origin; a link registered in the view's local coordinates would miss
  // these 20 pt.
  body->SetPosition(FloatPoint(0, 20));
  Lay(body, FloatSize(100, 100));
  PaintAll();

  ASSERT_EQ(device.links.size(), 4u);
  // Left, top, right and bottom: centring 40 pt in 100 leaves 30 on either side, so the text runs
  // from 30 to 70. It starts at the body's 20 and is one 10 pt line high.
  const FloatRect area(30, 20, 70, 30);
  EXPECT_EQ(device.links[0].kind, u"anchor");
  EXPECT_EQ(device.links[0].name, u"here");
  // An anchor marks a jump target, so its rectangle is empty and sits at the top left corner of
  // the text.
  EXPECT_EQ(device.links[0].rect, FloatRect(30, 20, 30, 20));
  EXPECT_EQ(device.links[1].kind, u"url");
  EXPECT_EQ(device.links[1].name, u"https://example.test/");
  EXPECT_EQ(device.links[1].rect, area);
  EXPECT_EQ(device.links[2].kind, u"internal");
  EXPECT_EQ(device.links[2].name, u"there");
  EXPECT_EQ(device.links[2].rect, area);
  EXPECT_EQ(device.links[3].kind, u"anchor");
  EXPECT_EQ(device.links[3].name, text->GetAnchorName());
  EXPECT_EQ(device.links[3].rect, FloatRect(30, 20, 30, 20));
  // Every device state saved while painting must have been restored, and none restored too often;
  // a leftover offset would shift whatever is painted next.
  EXPECT_EQ(device.StateDepth(), 0u);
  EXPECT_EQ(device.unbalancedRestores, 0);
}

}  // namespace
