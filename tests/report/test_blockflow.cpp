// The box model and the block flow: edges in points, em, percent and mm,
// lines, alignment, breaks, continuations, clipping, shrinking and painting
// of boxes. Text metrics are those of the recording device: at the body's
// 10 pt a character is 5 pt wide, a text 10 pt high with its baseline at 8.

#include <gtest/gtest.h>

#include "report/CellView.h"
#include "report/CssLength.h"
#include "report/LineBreakNode.h"
#include "report/TextView.h"
#include "test_views_fixture.h"

namespace {

using namespace Report;
using ViewTest::ExpectRect;
using ViewTest::ViewFixture;

// --- Box edges ---

class BoxModel : public ViewFixture {
 protected:
  // A div under a body of 200 x 400.
  BlockView* Div(const char16_t* classes) {
    BlockView* body = Body();
    // No layout runs in these tests, so the size is set by hand. Percent edges are resolved
    // against it: 10 % becomes 20 from the width of 200.
    body->SetSize(FloatSize(200, 400));
    SectionNode* node = doc.AddSection(classes);
    auto* div = new BlockView(node, &context, body);
    body->AppendChild(div);
    return div;
  }
};

TEST_F(BoxModel, EdgesResolvePointsEmPercentAndMillimetres) {
  // "margin" and "padding" list left, top, right, bottom.
  AddRules(
      u"div.box { margin: 1 2 3 4; border-left-width: 5; border-top-width: 6; "
      u"border-right-width: 7; border-bottom-width: 8; padding: 0.5em 1em 10% 2mm }");
  BlockView* div = Div(u"box");
  EXPECT_FLOAT_EQ(div->MarginLeft(), 1);
  EXPECT_FLOAT_EQ(div->MarginTop(), 2);
  EXPECT_FLOAT_EQ(div->MarginRight(), 3);
  EXPECT_FLOAT_EQ(div->MarginBottom(), 4);
  EXPECT_FLOAT_EQ(div->BorderBottom(), 8);
  EXPECT_FLOAT_EQ(div->PaddingLeft(), 5);    // 0.5 em of 10 pt
  EXPECT_FLOAT_EQ(div->PaddingTop(), 10);    // 1 em
  EXPECT_FLOAT_EQ(div->PaddingRight(), 20);  // 10 % of the body's 200
  EXPECT_NEAR(div->PaddingBottom(), 2 * 2.8346457, 1e-4);

  // The border box is the given size less the margins: 100 - 3 = 97 on the right and 80 - 4 = 76
  // at the bottom. FloatRect takes left, top, right, bottom, not a width and height.
  ExpectRect(div->GetBorderBoxRect(FloatSize(100, 80)), FloatRect(1, 2, 97, 76));
  // The content box also loses border and padding. Left is 1 + 5 + 5 = 11, top 2 + 6 + 10 = 18,
  // and the right side gives up 3 + 7 + 20 = 30.
  ExpectRect(div->GetContentRect(FloatSize(100, 80)),
             FloatRect(11, 18, 100 - 30, 80 - (12 + 2 * 2.8346457f)));
  // The way back: the edges are added to a content size, so 10 wide becomes 10 + 11 + 30 = 51.
  const FloatSize outer = div->GetOuterSize(FloatSize(10, 10));
  EXPECT_FLOAT_EQ(outer.width, 10 + 11 + 30);
  EXPECT_NEAR(outer.height, 10 + 18 + 12 + 2 * 2.8346457, 1e-4);
}

TEST_F(BoxModel, AnAxisWhoseEdgesDoNotFitIsLeftWhole) {
  AddRules(u"div.box { margin: 10; padding: 10 }");
  BlockView* div = Div(u"box");
  // 40 across cannot take 2 x 20: the width is not inset, the height is.
  ExpectRect(div->GetContentRect(FloatSize(30, 100)), FloatRect(0, 20, 30, 80));
  // The same rule with the axes swapped: a height of 15 cannot give up two margins of 10 and stays
  // 0 to 15, while the width is inset to 10 and 90. Padding plays no part in the border box.
  ExpectRect(div->GetBorderBoxRect(FloatSize(100, 15)), FloatRect(10, 0, 90, 15));
}

TEST(BoxModelPercent, VerticalPercentTakesTheParentsDeclaredHeightElseItsWidth) {
  struct Case {
    const char16_t* bodyRule;
    float paddingTop;
  } cases[] = {
      {u"pbody { height: 300 }", 30},
      {u"pbody { height: auto }", 20},  // 10 % of the content width 200
      {u"pbody { height: 50% }", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ViewTest::Narrow(c.bodyRule));
    ViewTest::LayoutScene scene;
    scene.AddRules(c.bodyRule);
    scene.AddRules(u"div.v { padding-top: 10% }");
    BlockView* body = scene.Body();
    // The height set here must not be the base of the percentage: 10 % of 400 would be 40, which
    // no case expects. Only a height declared as a length counts, so 300 gives 30, while "auto"
    // and "50%" fall back to the width.
    body->SetSize(FloatSize(200, 400));
    auto* div = new BlockView(scene.doc.AddSection(u"v"), &scene.context, body);
    body->AppendChild(div);
    EXPECT_FLOAT_EQ(div->PaddingTop(), c.paddingTop);
  }
}

TEST_F(BoxModel, ViewWithoutParentKeepsPercentAndEmUnresolved) {
  AddRules(u"div.box { padding: 50% 2em }");
  SectionNode* node = doc.AddSection(u"box");
  BlockView orphan(node, &context, nullptr);
  // With no parent there is no width and no font size to multiply by, so the bare factors come
  // back: 50 % as 0.5 and 2em as 2.
  EXPECT_FLOAT_EQ(orphan.PaddingLeft(), 0.5f);
  EXPECT_FLOAT_EQ(orphan.PaddingTop(), 2);
}

TEST_F(BoxModel, SuppressedPartsCountAsZero) {
  AddRules(u"td { margin: 4; padding: 3; border-left-width: 2 }");
  BlockView* body = Body();
  body->SetSize(FloatSize(200, 400));
  VirtualNode td(u"td");
  auto* cell = new CellView(&td, &context, body);
  body->AppendChild(cell);
  // A cell ignores its own margin and border widths and keeps only the padding. The content
  // rectangle is therefore inset by 3 on each side, not by 4 + 2 + 3 = 9.
  EXPECT_FLOAT_EQ(cell->MarginLeft(), 0);
  EXPECT_FLOAT_EQ(cell->BorderLeft(), 0);
  EXPECT_FLOAT_EQ(cell->PaddingLeft(), 3);
  ExpectRect(cell->GetContentRect(FloatSize(50, 50)), FloatRect(3, 3, 47, 47));
}

class StockSheet : public ViewFixture {
 protected:
  // With false the default rules' border widths take effect. The other fixtures here pass nothing
  // and get boxes without edges, which is why their expected positions are whole multiples of the
  // text size.
  StockSheet() : ViewFixture(false) {}
};

TEST_F(StockSheet, DefaultRulesGiveEverySideAHalfPointWidth) {
  // "medium" borders count even though their style is "none".
  doc.AddParagraph(u"ab");
  BlockView* body = Body();
  LayBody(body, FloatSize(200, 400));
  const IView* paragraph = body->GetChildren().at(0);
  const IView* text = paragraph->GetChildren().at(0);
  // Two characters are 10 wide, plus half a point on each side. The paragraph adds the same again
  // around the text's 11, which makes it 12 high.
  EXPECT_FLOAT_EQ(text->GetSize().width, 10 + 1);
  EXPECT_FLOAT_EQ(text->GetSize().height, 10 + 1);
  EXPECT_FLOAT_EQ(paragraph->GetSize().height, 11 + 1);
  PaintAll();
  ASSERT_EQ(device.texts.size(), 1u);
  // Root, body, paragraph and text each inset by 0.5.
  EXPECT_FLOAT_EQ(device.texts[0].rect.Left(), 2.0f);
}

// --- Lines ---

class BlockFlow : public ViewFixture {
 protected:
  // at() throws for a text that was not painted, so the test fails instead of reading past the
  // records.
  FloatRect TextRect(size_t index) const { return device.texts.at(index).rect; }
};

TEST_F(BlockFlow, InlineThatDoesNotFitStartsANewLineAtTheHangingIndent) {
  AddRules(u"p { hanging_ident: 10 }");
  ParagraphNode* p = doc.AddParagraph();
  p->AddText(u"aaaaaaaaaaaa");  // 60 pt, no break opportunity
  p->AddText(u"bbbbbbbbbbbb");
  BlockView* body = Body();
  LayBody(body, FloatSize(100, 400));
  PaintAll();
  ASSERT_EQ(device.texts.size(), 2u);
  // Together the texts need 120 of the 100 available, so the second moves down whole. The indent
  // of 10 applies to the lines after the first: the first text stays at 0 and the second runs from
  // 10 to 70.
  ExpectRect(TextRect(0), FloatRect(0, 0, 60, 10));
  ExpectRect(TextRect(1), FloatRect(10, 10, 70, 20));
}

TEST_F(BlockFlow, TextWithBreakOpportunitiesIsBrokenAndContinuesAtTheHangingIndent) {
  AddRules(u"p { hanging_ident: 10 }");
  ParagraphNode* p = doc.AddParagraph();
  p->AddText(u"aaaaaaaaaaaa");
  p->AddText(u"cccc dddd eeee ffff");
  BlockView* body = Body();
  LayBody(body, FloatSize(100, 400));
  PaintAll();
  // After the first text 40 pt are left. "cccc" takes 20, but "cccc dddd" would need 45, so the
  // break comes after the first word and the space at the break is dropped. The remaining 14
  // characters take 70 pt and fit behind the indent, from 10 to 80.
  const std::vector<std::u16string> expected = {u"aaaaaaaaaaaa", u"cccc", u"dddd eeee ffff"};
  EXPECT_EQ(device.TextList(), expected);
  ExpectRect(TextRect(1), FloatRect(60, 0, 80, 10));
  ExpectRect(TextRect(2), FloatRect(10, 10, 80, 20));
}

// A line of 40 in a width of 100 leaves 60 free. Left puts none of it before the text, centre half
// and right all of it.
TEST(BlockFlowAlign, TextAlignPlacesALineLeftCentredOrRight) {
  struct Case {
    const char16_t* rule;
    float left;
  } cases[] = {
      {u"body { text-align: left }", 0},
      {u"body { text-align: center }", 30},
      {u"body { text-align: right }", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ViewTest::Narrow(c.rule));
    ViewTest::LayoutScene scene;
    scene.AddRules(c.rule);
    scene.doc.AddParagraph(u"abcdefgh");  // 40 pt
    EXPECT_EQ(scene.LayBody(scene.Body(), FloatSize(100, 400)), nullptr);
    scene.PaintAll();
    ASSERT_EQ(scene.device.texts.size(), 1u);
    ExpectRect(scene.device.texts[0].rect, FloatRect(c.left, 0, c.left + 40, 10));
  }
}

TEST_F(BlockFlow, TextsOfOneLineShareTheBaseline) {
  AddRules(u"span.big { font-size: 20 }");
  ParagraphNode* p = doc.AddParagraph();
  p->AddText(u"AB", u"big");  // 20 pt wide each, baseline 16
  p->AddText(u"cd");          // baseline 8
  BlockView* body = Body();
  LayBody(body, FloatSize(200, 400));
  PaintAll();
  ASSERT_EQ(device.texts.size(), 2u);
  ExpectRect(TextRect(0), FloatRect(0, 0, 20, 20));
  // The small text is lowered until its baseline meets the large one: 16 - 8 = 8. It ends at 18,
  // still inside the 20 of the large text, so the line does not grow.
  ExpectRect(TextRect(1), FloatRect(20, 8, 30, 18));
  const IView* paragraph = body->GetChildren().at(0);
  EXPECT_FLOAT_EQ(paragraph->GetSize().height, 20);
  EXPECT_FLOAT_EQ(paragraph->GetBaseline(device), 16);
}

TEST_F(BlockFlow, LineBreakStartsANewLineOfNoHeightOfItsOwn) {
  // One break and two give the same picture: the second text starts at 10 and the paragraph is 20
  // high. A second break in a row adds no empty line.
  for (int breaks : {1, 2}) {
    SCOPED_TRACE(breaks);
    ParagraphNode* p = doc.AddParagraph();
    p->AddText(u"ab");
    for (int i = 0; i < breaks; ++i) p->AddLineBreak();
    p->AddText(u"cd");
    // The paragraph has root as its parent but is not appended to it, so the unique_ptr remains
    // its owner.
    std::unique_ptr<BlockView> para(new BlockView(p, &context, root.get()));
    Lay(para.get(), FloatSize(200, 400));
    // Both rounds paint on the fixture's one device; records kept from the first would spoil the
    // count of two in the second.
    device.ClearRecords();
    para->Paint(device);
    ASSERT_EQ(device.texts.size(), 2u);
    ExpectRect(TextRect(1), FloatRect(0, 10, 10, 20));
    EXPECT_FLOAT_EQ(para->GetSize().height, 20);
  }
}

TEST_F(BlockFlow, ChildrenWithDisplayNoneAreLeftOut) {
  AddRules(u"span.hidden { display: none }");
  ParagraphNode* p = doc.AddParagraph();
  p->AddText(u"ab");
  p->AddText(u"secret", u"hidden");
  p->AddText(u"cd");
  BlockView* body = Body();
  LayBody(body, FloatSize(200, 400));
  // No view is made for the hidden span at all. It takes no room either, so "cd" follows "ab"
  // directly at 10.
  EXPECT_EQ(body->GetChildren().at(0)->GetChildren().size(), 2u);
  PaintAll();
  const std::vector<std::u16string> expected = {u"ab", u"cd"};
  EXPECT_EQ(device.TextList(), expected);
  ExpectRect(TextRect(1), FloatRect(10, 0, 20, 10));
}

TEST(BlockFlowAlign, RightAlignedBlockChildMakesThePreferredWidthOnePointWider) {
  // Four characters need 20. An inner block aligned right or centred asks for one point more, 21,
  // and the layout result becomes 1; a left-aligned one asks for exactly 20 and gives 0. The width
  // of the outer block itself is 20 in all three cases, shrunk from the 100 on offer.
  struct Case {
    const char16_t* align;
    float preferred;
    int result;
  } cases[] = {{u"right", 21, 1}, {u"center", 21, 1}, {u"left", 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ViewTest::Narrow(c.align));
    ViewTest::LayoutScene scene;
    scene.AddRules(u"div.inner { text-align: " + std::u16string(c.align) + u" }");
    SectionNode* outerNode = scene.doc.AddSection();
    outerNode->AddSection(u"inner")->AddParagraph(u"abcd");  // 20 pt
    auto* outer = new BlockView(outerNode, &scene.context, scene.root.get());
    scene.root->AppendChild(outer);
    scene.Lay(outer, FloatSize(100, 400), LayoutFlags::MeasurePreferred | LayoutFlags::ShrinkWidth);
    EXPECT_FLOAT_EQ(outer->GetSize().width, 20);
    EXPECT_FLOAT_EQ(outer->GetMaxWidth(), c.preferred);
    EXPECT_EQ(scene.result, c.result);
  }
}

TEST_F(BlockFlow, MinimumWidthPassPutsEveryChildOnItsOwnLine) {
  SectionNode node;
  ParagraphNode* p = node.AddParagraph();
  p->AddText(u"ab");
  p->AddText(u"cdef gh");
  BlockView block(&node, &context, root.get());
  Lay(&block, FloatSize(100, 400), LayoutFlags::MeasureMinimum);
  // The longest word is "cdef": 20 pt; the second text starts a line.
  EXPECT_FLOAT_EQ(block.GetMinWidth(), 20);
  EXPECT_FLOAT_EQ(block.GetMaxWidth(), -1);  // narrower content reported: not set
  EXPECT_EQ(result, LayoutResult::NarrowerPossible);
  const IView* paragraph = block.GetChildren().at(0);
  // Side by side the texts would take 10 + 35 = 45 of the 100 available, so it is the minimum pass
  // and not a lack of room that starts the new line.
  EXPECT_FLOAT_EQ(paragraph->GetChildren().at(1)->GetPosition().y, 10);
}

// --- Vertical fit and continuations ---

TEST_F(BlockFlow, ChildUpToHalfAPointTooHighStillFits) {
  // Two paragraphs need 20. At 19.6 the second sticks out by 0.4 and is accepted; at 19.4 it
  // sticks out by 0.6 and is left for the continuation.
  struct Case {
    float height;
    size_t placed;
  } cases[] = {{19.6f, 2}, {19.4f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    SectionNode node;
    node.AddParagraph(u"one");
    node.AddParagraph(u"two");
    BlockView block(&node, &context, root.get());
    // Layout is called directly here, and the continuation it may return goes into a unique_ptr so
    // that it is freed at the end of the round.
    std::unique_ptr<IView> rest(block.Layout(device, FloatSize(100, c.height), result, 0));
    EXPECT_EQ(block.GetChildren().size(), c.placed);
    EXPECT_EQ(rest != nullptr, c.placed == 1);
  }
}

TEST_F(BlockFlow, WhatDoesNotFitGoesToAContinuationOfTheSameNode) {
  for (const char16_t* text : {u"one", u"two", u"three", u"four", u"five"}) doc.AddParagraph(text);
  BlockView* body = Body();
  IView* rest = LayBody(body, FloatSize(200, 35));
  ASSERT_NE(rest, nullptr);
  // Three rows take 30 of the 35. The fourth would end at 40, beyond the half point of tolerance,
  // and goes to the continuation.
  EXPECT_EQ(body->GetChildren().size(), 3u);
  EXPECT_EQ(rest->GetNode(), &doc);
  ASSERT_EQ(rest->GetPseudoClasses().size(), 1u);
  EXPECT_EQ(*rest->GetPseudoClasses()[0], u"following-view");
  EXPECT_EQ(rest->GetChildren().size(), 1u);  // the fourth, which did not fit

  // A continuation starts with only the child that was tried and did not fit; laying it out makes
  // the views for the nodes after it. A null result means that nothing is left over.
  EXPECT_EQ(Lay(rest, FloatSize(200, 35)), nullptr);
  device.ClearRecords();
  rest->Paint(device);
  const std::vector<std::u16string> expected = {u"four", u"five"};
  EXPECT_EQ(device.TextList(), expected);
  ExpectRect(TextRect(0), FloatRect(0, 0, 20, 10));
  ExpectRect(TextRect(1), FloatRect(0, 10, 17.5f, 20));  // "i" is narrow
}

TEST_F(BlockFlow, SecondLayoutReusesTheChildrenOfTheFirst) {
  for (const char16_t* text : {u"one", u"two", u"three", u"four", u"five"}) doc.AddParagraph(text);
  BlockView* body = Body();
  // A measuring pass without a height limit, then the real pass.
  EXPECT_EQ(LayBody(body, FloatSize(200, 35), LayoutFlags::PageMeasuring), nullptr);
  ASSERT_EQ(body->GetChildren().size(), 5u);
  const IView* second = body->GetChildren()[1];
  IView* rest = LayBody(body, FloatSize(200, 35));
  ASSERT_NE(rest, nullptr);
  ASSERT_EQ(body->GetChildren().size(), 3u);
  // The pointer is compared, not the content: the second pass must place the existing view again
  // and not build a new one.
  EXPECT_EQ(body->GetChildren()[1], second);
  EXPECT_EQ(rest->GetChildren().size(), 2u);  // the views made by the first pass
  EXPECT_EQ(Lay(rest, FloatSize(200, 35)), nullptr);
  EXPECT_EQ(rest->GetChildren().size(), 2u);
  // The fifth paragraph was measured as the last of five rows, at 40; laying out the continuation
  // moves it to 10, right below the fourth.
  EXPECT_FLOAT_EQ(rest->GetChildren()[1]->GetPosition().y, 10);
}

TEST_F(BlockFlow, FirstChildTallerThanTheRoomIsPlacedAnyway) {
  doc.AddParagraph(u"one");
  doc.AddParagraph(u"two");
  BlockView* body = Body();
  IView* rest = LayBody(body, FloatSize(200, 5));
  // The paragraph needs 10 and has 5. Were it passed on, a continuation of the same height would
  // refuse it again and the content would never end. The body grows to 10 instead.
  EXPECT_EQ(body->GetChildren().size(), 1u);
  EXPECT_FLOAT_EQ(body->GetSize().height, 10);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->GetChildren().size(), 1u);
}

TEST_F(BlockFlow, PageBreakBeforeStopsTheBlockExceptForItsFirstChild) {
  doc.AddParagraph(u"one");
  doc.AddPageBreak()->AddParagraph(u"two");
  BlockView* body = Body();
  IView* rest = LayBody(body, FloatSize(200, 400));
  EXPECT_EQ(body->GetChildren().size(), 1u);
  ASSERT_NE(rest, nullptr);
  // First child of the continuation: it does not break again.
  EXPECT_EQ(Lay(rest, FloatSize(200, 400)), nullptr);
  // If a first child could break, each continuation would pass the same child on to the next
  // without placing anything.
  EXPECT_EQ(rest->GetChildren().size(), 1u);
}

TEST_F(BlockFlow, MeasuringPassOfAPageIgnoresPageBreaks) {
  AddRules(u"div.after { page-break-after: always }");
  doc.AddParagraph(u"one");
  doc.AddPageBreak()->AddParagraph(u"two");
  doc.AddSection(u"after")->AddParagraph(u"three");
  doc.AddParagraph(u"four");
  BlockView* body = Body();
  EXPECT_EQ(LayBody(body, FloatSize(200, 400), LayoutFlags::PageMeasuring), nullptr);
  // The four children are the first paragraph, the page break's section, the "after" section and
  // the last paragraph. Neither the break before nor the break after divides them, so the whole
  // content is measured as one piece.
  EXPECT_EQ(body->GetChildren().size(), 4u);
}

TEST_F(BlockFlow, PageBreakAfterEndsThePieceUnlessTheHeightIsUnlimited) {
  AddRules(u"div.after { page-break-after: always }");
  doc.AddSection(u"after")->AddParagraph(u"one");
  doc.AddParagraph(u"two");
  BlockView* body = Body();
  IView* rest = LayBody(body, FloatSize(200, 400));
  // Only 10 of the 400 are used, so it is the break and not the height that ends this piece.
  EXPECT_EQ(body->GetChildren().size(), 1u);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(Lay(rest, FloatSize(200, 400)), nullptr);
  EXPECT_EQ(rest->GetChildren().size(), 1u);

  SectionNode node;
  node.AddSection(u"after")->AddParagraph(u"one");
  node.AddParagraph(u"two");
  BlockView unlimited(&node, &context, root.get());
  // With unlimited height there is no page to end: the same content stays together and no
  // continuation comes back.
  EXPECT_EQ(Lay(&unlimited, FloatSize(200, 400), LayoutFlags::UnlimitedHeight), nullptr);
  EXPECT_EQ(unlimited.GetChildren().size(), 2u);
}

// --- Clipping and shrinking ---

TEST_F(BlockFlow, ContentThatCannotFitUnderClippingIsDroppedWithAWarning) {
  AddRules(u"div.clip { overflow: hidden; height: 15 }");
  SectionNode* div = doc.AddSection(u"clip");
  div->SetRowNumber(7);
  div->AddParagraph(u"one");
  div->AddParagraph(u"two");
  div->AddParagraph(u"three");
  BlockView* body = Body();
  // Clipped content is lost, not carried over: the result is null although two paragraphs were
  // left out.
  EXPECT_EQ(LayBody(body, FloatSize(200, 400)), nullptr);
  const IView* clip = body->GetChildren().at(0);
  EXPECT_EQ(clip->GetChildren().size(), 1u);
  // The declared height stays, although the one row that fits needs only 10; the second would have
  // ended at 20.
  EXPECT_FLOAT_EQ(clip->GetSize().height, 15);

  std::vector<LayoutWarning> warnings;
  context.GetWarnings(warnings);
  // One warning covers both dropped paragraphs. It carries the row number set on the node above
  // and the view that cut them off.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].code, 3);
  EXPECT_EQ(warnings[0].row, 7);
  EXPECT_EQ(warnings[0].view, clip);
  PaintAll();
  EXPECT_EQ(device.TextList(), std::vector<std::u16string>{u"one"});
}

TEST_F(BlockFlow, ShrinkLaysTwiceAsTallContentOutAgainAtHalfScale) {
  AddRules(u"div.fit { overflow: shrink }");
  SectionNode* div = doc.AddSection(u"fit");
  for (int i = 0; i < 10; ++i) div->AddParagraph(u"row");
  BlockView* body = Body();
  EXPECT_EQ(LayBody(body, FloatSize(200, 50)), nullptr);
  const IView* fit = body->GetChildren().at(0);
  // Ten rows need 100 and have 50. At a factor of 0.5 the room counts as 200 / 0.5 = 400 wide and
  // 50 / 0.5 = 100 high, which is just enough. GetSize gives these unscaled numbers, GetScaledSize
  // the room taken on the page.
  EXPECT_FLOAT_EQ(fit->GetScale(), 0.5f);
  EXPECT_FLOAT_EQ(fit->GetSize().width, 400);  // the width it was laid out in
  EXPECT_FLOAT_EQ(fit->GetScaledSize().height, 50);
  EXPECT_EQ(fit->GetChildren().size(), 10u);

  PaintAll();
  ASSERT_EQ(device.texts.size(), 10u);
  // Painted positions are scaled: the second row lies at 10 to 20 in the box and is 15 wide, which
  // gives 5 to 10 and 7.5 on the device.
  ExpectRect(TextRect(1), FloatRect(0, 5, 7.5f, 10));
  ExpectRect(TextRect(9), FloatRect(0, 45, 7.5f, 50));
}

TEST_F(BlockFlow, ShrinkStopsAtTheSmallestAllowedFactor) {
  AddRules(u"div.fit { overflow: shrink; overflow-shrink-max: 0.8 }");
  SectionNode* div = doc.AddSection(u"fit");
  for (int i = 0; i < 10; ++i) div->AddParagraph(u"row");
  BlockView* body = Body();
  LayBody(body, FloatSize(200, 50));
  const IView* fit = body->GetChildren().at(0);
  EXPECT_FLOAT_EQ(fit->GetScale(), 0.8f);
  // At 0.8 the room is 62.5 high: six rows fit, the rest is cut off.
  EXPECT_EQ(fit->GetChildren().size(), 6u);
  // Six rows are 60 high, and 60 x 0.8 = 48. The seventh would end at 70, above the 62.5, and is
  // dropped with a warning as under "overflow: hidden".
  EXPECT_FLOAT_EQ(fit->GetScaledSize().height, 48);
  EXPECT_EQ(context.GetWarningCount(), 1u);
}

// --- Painting ---

TEST_F(BlockFlow, BoxPaintsItsBackgroundAndBordersInsideTheBorderBox) {
  AddRules(
      u"div.framed { margin: 5; background-color: #00ff00; border-top-style: solid; "
      u"border-top-width: 2; border-top-color: #0000ff }");
  doc.AddSection(u"framed")->AddParagraph(u"ab");
  BlockView* body = Body();
  LayBody(body, FloatSize(100, 400));
  PaintAll();
  ASSERT_EQ(device.fills.size(), 1u);  // transparent boxes ask for no fill
  EXPECT_EQ(device.fills[0].colour, 0x00FF00u);
  // The margin of 5 stays unpainted. The box is 12 high, 2 for the top border and 10 for the text,
  // so it ends at 17.
  ExpectRect(device.fills[0].rect, FloatRect(5, 5, 95, 17));
  ASSERT_EQ(device.lines.size(), 1u);
  // Device colours hold red in the lowest byte, so the blue #0000ff arrives as 0xFF0000.
  EXPECT_EQ(device.lines[0].colour, 0xFF0000u);
  EXPECT_FLOAT_EQ(device.lines[0].width, 2);
  // A line is given by its middle: a border 2 wide that starts at 5 is drawn at 6 and covers 5 to
  // 7, where the text begins.
  EXPECT_EQ(device.lines[0].from, FloatPoint(5, 6));
  EXPECT_EQ(device.lines[0].to, FloatPoint(95, 6));
  ExpectRect(TextRect(0), FloatRect(5, 7, 15, 17));
  // Each device state saved while painting must have been restored by now; one left over would
  // shift or clip whatever is painted next.
  EXPECT_EQ(device.StateDepth(), 0u);
}

TEST_F(BlockFlow, NestedViewsAccumulateTheirOffsets) {
  AddRules(u"div.in { padding: 10 }");
  doc.AddSection(u"in")->AddSection(u"in")->AddParagraph(u"ab");
  BlockView* body = Body();
  body->SetPosition(FloatPoint(3, 4));
  LayBody(body, FloatSize(200, 400));
  PaintAll();
  ASSERT_EQ(device.texts.size(), 1u);
  // The body's own position counts too: 3 + 10 + 10 = 23 across and 4 + 10 + 10 = 24 down.
  ExpectRect(TextRect(0), FloatRect(23, 24, 33, 34));
}

}  // namespace
