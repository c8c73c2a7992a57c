// Text, field and image views: break rules, wrapping, clipping with
// ellipsis, the minimum-width measure, fields, text decoration, images and
// font choice. Metrics are those of the recording device: at 10 pt a
// character is 5 pt wide ("i" and "l" 2.5, "W" and "M" 8), the ascent is 8.

#include <gtest/gtest.h>

#include "report/CssViewFont.h"
#include "report/FieldView.h"
#include "report/ImageView.h"
#include "report/LineBreakNode.h"
#include "report/TextView.h"
#include "test_views_fixture.h"

namespace {

using namespace Report;
using ViewTest::ExpectRect;
using ViewTest::ViewFixture;

// --- Break search ---

// Where a line may end follows ICU's line-break rules for every script: after
// blanks, hyphens and slashes, between ideographs and between Thai words;
// never inside a number, a date or an amount.
TEST(TextBreak, BreaksWhereTheLineBreakRulesAllow) {
  VirtualNode node(u"span");
  TextView view(&node, nullptr, nullptr);
  struct Case {
    const char16_t* text;
    size_t n;
    size_t expected;
  } cases[] = {
      {u"1,234.50 CHF", 6, 8},             // never inside the amount
      {u"1,234.50 CHF", 10, 8},
      {u"C:\\data\\file.txt", 9, 2},       // after the colon; a backslash before a word holds to it
      {u"/home/user/report.pdf", 8, 6},    // after a slash
      {u"01/01/26 - 03/31/26", 13, 10},    // a date whole: between the dates
      {u"01/01/26 - 03/31/26", 4, 8},      // forwards past the first date
      {u"1/2 cup", 2, 3},                  // a fraction whole
      {u"Bank 1000/Cash", 12, 10},         // after a slash that ends a number
      {u"Cash/1000", 6, 5},                // after a slash before a number
      {u"01.01.2026\\31.03.2026", 14, 21}, // a backslash between numbers holds them together
      {u"End. Next", 3, 4},                // forwards: the first opportunity
      {u"a.b", 1, 3},                      // a full stop between letters holds them
      {u"3.14", 1, 4},                     // no opportunity: the whole text
      {u"abcdef", 2, 6},
      {u"ab\ncd", 3, 3},                   // after a line feed
      {u"ab cd", 0, 2},                    // nothing fits: the first opportunity
      {u"abc def", 7, 7},                  // everything fits
      {u"abc def", 9, 7},
      {u"x", 0, 1},
      {u"", 0, 0},
      {u"\u4F1A\u8BA1\u8D26\u7C3F\u8BB0\u5F55", 2, 2},       // between ideographs, without blanks
      {u"\u0E1A\u0E31\u0E0D\u0E0A\u0E35\u0E40\u0E07\u0E34\u0E19\u0E2A\u0E14", 7, 5},  // between Thai words
      {u"Soll-Haben", 7, 5},               // after a hyphen
      {u"Total -5.00", 9, 5},              // a minus stays with its number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ViewTest::Narrow(c.text) + " n=" + std::to_string(c.n));
    EXPECT_EQ(view.FindBreak(c.text, c.n), c.expected);
  }
}

// --- Wrapping ---

class TextLayout : public ViewFixture {
 protected:
  ParagraphNode* Paragraph() { return doc.AddParagraph(); }
  void LayAndPaint(float width, float height = 400, int flags = 0) {
    LayBody(Body(), FloatSize(width, height), flags);
    PaintAll();
  }
};

// A word of a paragraph wider than the whole line fits no line: it breaks
// between its clusters, every letter inside the line (it overflowed the
// line, and a page header's or a cover's ran off the page). A word that
// fits goes on whole.
TEST_F(TextLayout, WordWiderThanTheLineBreaksBetweenItsLetters) {
  Paragraph()->AddText(u"aaaaaaaaaaaaaaaa bb");  // the first word is 80 pt
  LayAndPaint(30);                                // six letters a line
  ASSERT_EQ(device.texts.size(), 4u);
  EXPECT_EQ(device.texts[0].text, u"aaaaaa");
  ExpectRect(device.texts[0].rect, FloatRect(0, 0, 30, 10));
  EXPECT_EQ(device.texts[1].text, u"aaaaaa");
  ExpectRect(device.texts[1].rect, FloatRect(0, 10, 30, 20));
  EXPECT_EQ(device.texts[2].text, u"aaaa");
  EXPECT_EQ(device.texts[3].text, u"bb");
  ExpectRect(device.texts[3].rect, FloatRect(0, 30, 10, 40));
}

// After a text on the line, a word that does not fit goes to the next line
// whole, and breaks there only if that line is narrower than it too.
TEST_F(TextLayout, WordThatFitsALineGoesToTheNextLineWhole) {
  ParagraphNode* paragraph = Paragraph();
  paragraph->AddText(u"bb ");
  paragraph->AddText(u"aaaaaa");  // 30 pt: not beside "bb " in 30 pt
  LayAndPaint(30);
  ASSERT_EQ(device.texts.size(), 2u);
  EXPECT_EQ(device.texts[0].text, u"bb ");
  EXPECT_EQ(device.texts[1].text, u"aaaaaa");
  ExpectRect(device.texts[1].rect, FloatRect(0, 10, 30, 20));
}

// "line-break-inside: anywhere": a word wider than the line is broken
// between its clusters (a letter with its marks stays whole) when no place
// the line-break rules allow fits; words that fit still break at those
// places.
TEST(TextBreak, AnywhereBreaksAWordWiderThanTheLineBetweenItsClusters) {
  struct Case {
    const char16_t* text;
    float width;
    std::vector<std::u16string> pieces;
  } cases[] = {
      // The first word is 80 pt; six letters (30 pt) fit a line.
      {u"aaaaaaaaaaaaaaaa bb", 30, {u"aaaaaa", u"aaaaaa", u"aaaa", u"bb"}},
      // Words that fit break at the blanks, as without the rule.
      {u"aaaa bbbb cccc", 45, {u"aaaa bbbb", u"cccc"}},
      // An e with its acute accent is one cluster of two units: five
      // units fit, two clusters are taken.
      {u"ééééé", 25, {u"éé", u"éé", u"é"}},
      // A letter beyond the basic plane (a surrogate pair) is never cut.
      {u"a𝐀𝐀𝐀", 10, {u"a", u"𝐀", u"𝐀", u"𝐀"}},
      // Not even one cluster fits: one a line.
      {u"WWW", 5, {u"W", u"W", u"W"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ViewTest::Narrow(c.text));
    ViewTest::LayoutScene scene;
    scene.AddRules(u"p.any { line-break-inside: anywhere }");
    scene.doc.AddParagraph(c.text, u"any");
    scene.LayBody(scene.Body(), FloatSize(c.width, 400));
    scene.PaintAll();
    EXPECT_EQ(scene.device.TextList(), c.pieces);
  }
}

// The narrowest a text under "line-break-inside: anywhere" can be is its
// widest cluster, not its longest word.
TEST_F(TextLayout, AnywhereMinimumWidthIsTheWidestCluster) {
  AddRules(u"p.any { line-break-inside: anywhere }");
  SectionNode node;
  node.AddParagraph(u"aaaaaaaWaaaaaa iii", u"any");  // "W" is 8 pt, the word 73 pt
  BlockView block(&node, &context, root.get());
  Lay(&block, FloatSize(100, 400), LayoutFlags::MeasureMinimum);
  const IView* text = block.GetChildren().at(0)->GetChildren().at(0);
  EXPECT_FLOAT_EQ(text->GetSize().width, 8);
  EXPECT_FLOAT_EQ(block.GetMinWidth(), 8);
  EXPECT_EQ(result, LayoutResult::NarrowerPossible);
}

TEST_F(TextLayout, BlanksAfterAPieceAreSkipped) {
  // Five characters fit; the break before the blank at 5 keeps one blank in
  // the first piece, the others are skipped.
  Paragraph()->AddText(u"aaaa   bbbb");
  LayAndPaint(25);
  const std::vector<std::u16string> expected = {u"aaaa ", u"bbbb"};
  EXPECT_EQ(device.TextList(), expected);
  ExpectRect(device.texts[1].rect, FloatRect(0, 10, 20, 20));
}

// A TAB is laid out as a blank: drawn, measured and broken at as one (a
// font draws nothing for it, which joined the words around it).
TEST_F(TextLayout, TabIsDrawnAndMeasuredAsABlank) {
  Paragraph()->AddText(u"aaaa\tbbbb");
  LayAndPaint(100);
  EXPECT_EQ(device.TextList(), std::vector<std::u16string>{u"aaaa bbbb"});
  ASSERT_EQ(device.texts.size(), 1u);
  ExpectRect(device.texts[0].rect, FloatRect(0, 0, 45, 10));
}

TEST_F(TextLayout, LineBreaksAtATabAsAtABlank) {
  Paragraph()->AddText(u"aaaa\tbbbb");
  LayAndPaint(25);
  // The blank that ends the line hangs beyond it, as a typed blank does.
  const std::vector<std::u16string> expected = {u"aaaa", u"bbbb"};
  EXPECT_EQ(device.TextList(), expected);
  ASSERT_EQ(device.texts.size(), 2u);
  ExpectRect(device.texts[1].rect, FloatRect(0, 10, 20, 20));
}

TEST_F(TextLayout, AmountIsNotBrokenInside) {
  Paragraph()->AddText(u"Total 1,234.50 CHF");
  LayAndPaint(70);  // 14 characters fit: "Total 1,234.50"
  const std::vector<std::u16string> expected = {u"Total 1,234.50", u"CHF"};
  EXPECT_EQ(device.TextList(), expected);
}

TEST_F(TextLayout, NoWrapPassesKeepTheWholeText) {
  AddRules(u"p.keep { line-break-inside: never }");
  doc.AddParagraph(u"aaaa bbbb cccc", u"keep");
  LayAndPaint(25);
  EXPECT_EQ(device.TextList(), std::vector<std::u16string>{u"aaaa bbbb cccc"});
}

TEST_F(TextLayout, MinimumWidthMeasuresTheLongestWordItself) {
  // Regression: the measure took the first n characters, n being the length
  // of the longest word; with proportional widths that is another width.
  SectionNode node;
  node.AddParagraph(u"WW iiiiii");  // "iiiiii" is 15 pt, "WW iii" 28.5 pt
  BlockView block(&node, &context, root.get());
  Lay(&block, FloatSize(100, 400), LayoutFlags::MeasureMinimum);
  const IView* text = block.GetChildren().at(0)->GetChildren().at(0);
  EXPECT_FLOAT_EQ(text->GetSize().width, 15);
  EXPECT_FLOAT_EQ(block.GetMinWidth(), 15);
  EXPECT_EQ(result, LayoutResult::NarrowerPossible);
}

TEST_F(TextLayout, PreferredWidthIsTheWholeTextOnOneLine) {
  SectionNode node;
  node.AddParagraph(u"aaaa bbbb");
  BlockView block(&node, &context, root.get());
  Lay(&block, FloatSize(20, 400), LayoutFlags::MeasurePreferred | LayoutFlags::ShrinkWidth);
  EXPECT_FLOAT_EQ(block.GetMaxWidth(), 45);
  EXPECT_EQ(result, 0);
}

// --- Clipping ---

class TextClipping : public ViewFixture {
 protected:
  // A 16-character (80 pt) text with "overflow: hidden", laid out in the width.
  TextNode* LayClipped(const char16_t* ellipsis, float width) {
    AddRules(u"span.cut { overflow: hidden }");
    if (ellipsis != nullptr) {
      AddRules(u"span.cut { text-ellipsis: " + std::u16string(ellipsis) + u" }");
    }
    TextNode* text = doc.AddParagraph()->AddText(u"abcdefghjknopqrs", u"cut");
    text->SetRowNumber(4);
    LayBody(Body(), FloatSize(width, 400));
    PaintAll();
    return text;
  }
};

TEST_F(TextClipping, ClippedTextShowsItsStartAndAnEllipsis) {
  LayClipped(nullptr, 50);
  ASSERT_EQ(device.texts.size(), 1u);
  EXPECT_EQ(device.texts[0].text, u"abcdefg...");
  ExpectRect(device.texts[0].rect, FloatRect(0, 0, 50, 10));
}

TEST_F(TextClipping, LeftEllipsisShowsTheEndOfTheText) {
  LayClipped(u"left", 50);
  ASSERT_EQ(device.texts.size(), 1u);
  EXPECT_EQ(device.texts[0].text, u"...knopqrs");
}

TEST_F(TextClipping, LeftEllipsisSurvivesASecondLayout) {
  // Regression: the first layout moved the piece to the end of the text, so a
  // second one (the page's real pass after its measuring pass) found it
  // fitting and lost both the ellipsis and the warning.
  LayClipped(u"left", 50);
  LayBody(root->GetChildren().at(0), FloatSize(50, 400));
  PaintAll();
  EXPECT_EQ(device.TextList(), std::vector<std::u16string>{u"...knopqrs"});
  EXPECT_EQ(context.GetWarningCount(), 1u);
}

TEST_F(TextClipping, PieceShorterThanTheEllipsisBecomesTheEllipsis) {
  LayClipped(u"right", 10);
  ASSERT_EQ(device.texts.size(), 1u);
  EXPECT_EQ(device.texts[0].text, u"...");
}

TEST_F(TextClipping, TextThatFitsIsNotClipped) {
  LayClipped(nullptr, 100);
  EXPECT_EQ(device.TextList(), std::vector<std::u16string>{u"abcdefghjknopqrs"});
  EXPECT_EQ(context.GetWarningCount(), 0u);
}

TEST_F(TextClipping, ClippedTextIsReportedOnceWithItsRow) {
  LayClipped(nullptr, 50);
  // A second layout of the same views (as the page's real pass after its
  // measuring pass) keeps one warning.
  LayBody(root->GetChildren().at(0), FloatSize(50, 400));
  std::vector<LayoutWarning> warnings;
  context.GetWarnings(warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].code, 2);
  EXPECT_EQ(warnings[0].row, 4);
  const IView* text = root->GetChildren().at(0)->GetChildren().at(0)->GetChildren().at(0);
  EXPECT_EQ(warnings[0].view, text);
  EXPECT_TRUE(warnings[0].text.IsEmpty());
}

// --- Fields ---

TEST_F(TextLayout, FieldShowsTheViewVariableItNames) {
  ParagraphNode* p = Paragraph();
  p->AppendChild(new FieldNode(u"page-nr"));
  p->AddText(u" / ");
  p->AppendChild(new FieldNode(u"total-pages"));
  p->AppendChild(new FieldNode(u"nosuch"));
  BlockView* body = Body();
  root->SetVariable(u"total-pages", u"-7-");
  body->SetLocalVariable(u"page-nr", u"-3-");
  LayBody(body, FloatSize(200, 400));
  PaintAll();
  const std::vector<std::u16string> expected = {u"-3-", u" / ", u"-7-", u"{nosuch}"};
  EXPECT_EQ(device.TextList(), expected);
  ExpectRect(device.texts[2].rect, FloatRect(30, 0, 45, 10));
}

TEST_F(TextLayout, WrappedFieldContinuesWithTheVariablesText) {
  // Regression: the continuation of a field was a plain text piece, which
  // showed the rest of the variable's name instead of the rest of its value.
  Paragraph()->AppendChild(new FieldNode(u"note"));
  root->SetVariable(u"note", u"aaaa bbbb cccc");
  LayAndPaint(50);
  const std::vector<std::u16string> expected = {u"aaaa bbbb", u"cccc"};
  EXPECT_EQ(device.TextList(), expected);
}

// --- Decoration ---

TEST(TextDecoration, LinesLieBelowTheBaselineScaledByTheTextHeight) {
  struct Line {
    float y;
    float thickness;
  };
  struct Case {
    const char16_t* decoration;
    const char16_t* size;
    float width;
    std::vector<Line> lines;
  } cases[] = {
      {u"none", u"10", 10, {}},
      {u"underline", u"10", 10, {{10, 1}}},  // 8 + 0.2 * 10; thickness at least 1
      {u"double-underline", u"10", 10, {{10, 1}, {11.75f, 1}}},
      {u"double-strong-underline", u"10", 10, {{10, 1}, {12.25f, 1.75f}}},
      {u"underline", u"100", 100, {{100, 2}}},  // 80 + 20; 0.02 * 100
      {u"double-underline", u"100", 100, {{100, 2}, {103.5f, 2}}},
      {u"double-strong-underline", u"100", 100, {{100, 2}, {104.5f, 3.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ViewTest::Narrow(c.decoration) + " at " + ViewTest::Narrow(c.size));
    ViewTest::LayoutScene scene;
    scene.AddRules(u"span.d { color: #336699; text-decoration: " + std::u16string(c.decoration) +
                   u"; font-size: " + std::u16string(c.size) + u" }");
    scene.doc.AddParagraph()->AddText(u"ab", u"d");
    scene.LayBody(scene.Body(), FloatSize(200, 400));
    scene.PaintAll();
    ASSERT_EQ(scene.device.lines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const ViewTest::DrawnLine& line = scene.device.lines[i];
      EXPECT_NEAR(line.from.y, c.lines[i].y, 1e-4);
      EXPECT_NEAR(line.to.y, c.lines[i].y, 1e-4);
      EXPECT_FLOAT_EQ(line.from.x, 0);
      EXPECT_FLOAT_EQ(line.to.x, c.width);
      EXPECT_NEAR(line.width, c.lines[i].thickness, 1e-4);
      EXPECT_EQ(line.style, IBaseDevice::LineSolid);
      EXPECT_EQ(line.colour, 0x996633u);
    }
  }
}

// --- Images ---

class ImageLayout : public ViewFixture {
 protected:
  ImageNode* Image(const char16_t* path, const char16_t* classes = nullptr) {
    auto* image = new ImageNode(path, classes);
    doc.AddParagraph()->AppendChild(image);
    return image;
  }
};

TEST_F(ImageLayout, ImageWiderThanTheRoomKeepsItsAspectRatio) {
  // Regression: each axis was limited on its own, stretching the image.
  Image(u"logo_200x100.png");
  LayBody(Body(), FloatSize(100, 400));
  PaintAll();
  ASSERT_EQ(device.images.size(), 1u);
  ExpectRect(device.images[0].rect, FloatRect(0, 0, 100, 50));
}

TEST_F(ImageLayout, ImageTallerThanTheRoomShrinksBothAxes) {
  Image(u"logo_200x100.png");
  LayBody(Body(), FloatSize(300, 40));
  PaintAll();
  ASSERT_EQ(device.images.size(), 1u);
  ExpectRect(device.images[0].rect, FloatRect(0, 0, 80, 40));
}

TEST_F(ImageLayout, BoxEdgesStayAndTheImageFillsTheContentRectangle) {
  AddRules(u"img.framed { padding: 5 }");
  Image(u"logo_200x100.png", u"framed");
  LayBody(Body(), FloatSize(110, 400));
  PaintAll();
  ASSERT_EQ(device.images.size(), 1u);
  ExpectRect(device.images[0].rect, FloatRect(5, 5, 105, 55));
  const IView* view = root->GetChildren().at(0)->GetChildren().at(0)->GetChildren().at(0);
  EXPECT_FLOAT_EQ(view->GetSize().width, 110);
  EXPECT_FLOAT_EQ(view->GetSize().height, 60);
}

TEST_F(ImageLayout, UnlimitedHeightLeavesTheImageWhole) {
  ImageNode node(u"photo_200x100.png");
  ImageView view(&node, &context, root.get());
  Lay(&view, FloatSize(300, -1), LayoutFlags::UnlimitedHeight);
  EXPECT_EQ(view.GetSize(), FloatSize(200, 100));
}

TEST_F(ImageLayout, MissingImageTakesNoRoomAndDrawsNothing) {
  Image(u"nothing.png");
  doc.AddParagraph(u"ab");
  LayBody(Body(), FloatSize(200, 400));
  PaintAll();
  EXPECT_TRUE(device.images.empty());
  ASSERT_EQ(device.texts.size(), 1u);
  EXPECT_FLOAT_EQ(device.texts[0].rect.Top(), 0);
}

TEST_F(ImageLayout, ImageOnATextLineHangsFromTheBaseline) {
  AddRules(u"img { display: inline }");  // images are blocks by default
  ParagraphNode* p = doc.AddParagraph();
  p->AddText(u"ab");
  p->AppendChild(new ImageNode(u"icon_20x10.png"));
  LayBody(Body(), FloatSize(200, 400));
  PaintAll();
  ASSERT_EQ(device.images.size(), 1u);
  ExpectRect(device.images[0].rect, FloatRect(10, 8, 30, 18));
  ExpectRect(device.texts.at(0).rect, FloatRect(0, 0, 10, 10));
}

// --- Fonts ---

TEST(ViewFont, FirstFamilyTheDeviceCanMakeIsTakenElseTheDefault) {
  struct Case {
    const char16_t* rule;
    const char16_t* family;
    bool bold;
    bool italic;
  } cases[] = {
      {u"font-family: Missing, Courier", u"Courier", false, false},
      {u"font-family:  Times ,Courier", u"Times", false, false},
      {u"font-family: Missing", u"", false, false},
      {u"font-weight: bold; font-style: italic", u"arial", true, true},
      {u"font-weight: Bold; font-style: oblique", u"arial", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ViewTest::Narrow(c.rule));
    ViewTest::LayoutScene scene;
    scene.AddRules(u"span.f { " + std::u16string(c.rule) + u" }");
    scene.doc.AddParagraph()->AddText(u"ab", u"f");
    scene.LayBody(scene.Body(), FloatSize(200, 400));
    scene.PaintAll();
    ASSERT_EQ(scene.device.texts.size(), 1u);
    EXPECT_EQ(scene.device.texts[0].family, c.family);
    EXPECT_FLOAT_EQ(scene.device.texts[0].size, 10);
    EXPECT_EQ(scene.device.texts[0].bold, c.bold);
    EXPECT_EQ(scene.device.texts[0].italic, c.italic);
  }
}

TEST(ViewFont, EachDeviceDrawsWithAFontItMadeItself) {
  ViewTest::LayoutScene scene;
  scene.AddRules(u"span.f { font-family: Courier }");
  scene.doc.AddParagraph()->AddText(u"ab", u"f");
  scene.LayBody(scene.Body(), FloatSize(200, 400));
  scene.PaintAll();
  ASSERT_EQ(scene.device.texts.size(), 1u);
  const int made = scene.device.fontsMade;
  scene.PaintAll();
  EXPECT_EQ(scene.device.fontsMade, made);  // the same style, the same font
  // A device made after another was deleted (likely at its address) never
  // gets the deleted one's font.
  for (int round = 0; round < 2; ++round) {
    auto other = std::make_unique<ViewTest::RecordingDevice>();
    scene.root->Paint(*other);
    ASSERT_EQ(other->texts.size(), 1u);
    EXPECT_EQ(other->texts[0].family, u"Courier");
    EXPECT_EQ(other->fontsMade, 1);
  }
}

TEST(ViewFont, ViewWithoutStyleHasNoFont) {
  ViewTest::RecordingDevice device;
  VirtualNode node(u"span");
  TextView view(&node, nullptr, nullptr);
  const CssViewFont font(device, &view);
  EXPECT_EQ(font.GetDeviceFont(), nullptr);
  EXPECT_FALSE(font.IsValid());
  EXPECT_EQ(font.GetFamily(), u"");
  EXPECT_FLOAT_EQ(font.GetSize(), 0);
  EXPECT_EQ(CssViewFont(device, nullptr).GetDeviceFont(), nullptr);
}

}  // namespace
