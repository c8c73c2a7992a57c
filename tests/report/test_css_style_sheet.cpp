/*
 * Checks the cascade: a sheet holds default and author rules, and computes a node's style from the
 * matching rules and the style of its parent. Computed styles are cached under a key made from the
 * node and its ancestors, so nodes with equal chains share one object. Because of that cache,
 * rules and zoom have to be set before the first style is computed; Reset empties it. The sheet
 * also owns its rules, and a visitor can walk the default, author or computed ones separately.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_css_support.h"
#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"

using CssTest::Node;
using Report::CssStyle;
using Report::CssStyleSheet;
using Report::ICssStyle;
namespace Prop = Report::CssProp;

namespace {

std::u16string TextOf(const ICssStyle* style, int id) {
  if (style == nullptr) return u"<no style>";
  const char16_t* text = style->GetPropertyText(id);
  return text != nullptr ? std::u16string(text) : std::u16string(u"<unset>");
}

// body > table > tr.group.level1 > td.amount
class CascadeTest : public ::testing::Test {
 protected:
  // The first call computes and caches the cell's style, so a test must add its rules before
  // calling this.
  std::u16string Cell(int id) { return TextOf(sheet.ComputeStyle(&cell), id); }

  CssStyleSheet sheet;
  // Each node keeps a link to the one declared before it, so the parents have to be declared
  // first.
  Node body{u"body"};
  Node table{u"table", {}, &body};
  Node row{u"tr", {u"group", u"level1"}, &table};
  Node cell{u"td", {u"amount"}, &row};
};

}  // namespace

TEST_F(CascadeTest, DefaultRulesAlone) {
  const ICssStyle* style = sheet.ComputeStyle(&cell);
  // Inherited through "inherit" from the body rule.
  EXPECT_EQ(TextOf(style, Prop::FontFamily), u"arial,helvetica");
  // The size passes down from the body through table and row, because the "*" default rule says
  // "inherit" at each level.
  EXPECT_EQ(TextOf(style, Prop::FontSize), u"10");
  EXPECT_EQ(TextOf(style, Prop::Color), u"black");
  EXPECT_EQ(TextOf(style, Prop::TextAlign), u"left");
  EXPECT_EQ(TextOf(style, Prop::PageBreakInside), u"auto");
  // Not inherited: the body's width stays on the body.
  EXPECT_EQ(TextOf(sheet.ComputeStyle(&body), Prop::Width), u"100%");
  EXPECT_EQ(TextOf(style, Prop::Width), u"auto");
  EXPECT_EQ(TextOf(style, Prop::BorderLeftStyle), u"none");
  EXPECT_EQ(TextOf(style, Prop::HangingIdent), u"0");
  // No default rule sets "content", so it stays unset instead of getting an initial value.
  EXPECT_EQ(TextOf(style, Prop::Content), u"<unset>");
  // The td rule's padding: left 1px, top 0.2em, right 2px, bottom 0 em.
  EXPECT_FLOAT_EQ(style->GetPaddingLeft()->GetValue(), 1);
  EXPECT_TRUE(style->GetPaddingTop()->IsEm());
  EXPECT_FLOAT_EQ(style->GetPaddingTop()->GetValue(), 0.2f);
  EXPECT_FLOAT_EQ(style->GetPaddingRight()->GetValue(), 2);
  EXPECT_TRUE(style->GetPaddingBottom()->IsEm());
  EXPECT_FLOAT_EQ(style->GetPaddingBottom()->GetValue(), 0);
  EXPECT_FLOAT_EQ(style->GetBorderTopWidth()->GetValue(), 0.5f);
  EXPECT_TRUE(style->GetDisplay()->IsBlock());
}

TEST_F(CascadeTest, DefaultRulesForElementsAndClasses) {
  const Node span(u"span", {}, &body);
  const Node field(u"field", {}, &body);
  const Node br(u"br", {}, &body);
  // The second class shows that a rule for one class still applies to a node that has others as
  // well.
  const Node breakSection(u"div", {u"pagebreakbefore", u"x"}, &body);
  const Node header(u"phead");
  EXPECT_TRUE(sheet.ComputeStyle(&span)->GetDisplay()->IsInline());
  EXPECT_TRUE(sheet.ComputeStyle(&field)->GetDisplay()->IsInline());
  EXPECT_EQ(TextOf(sheet.ComputeStyle(&br), Prop::LineBreakBefore), u"always");
  EXPECT_EQ(TextOf(sheet.ComputeStyle(&breakSection), Prop::PageBreakBefore), u"always");
  EXPECT_EQ(TextOf(sheet.ComputeStyle(&header), Prop::Width), u"100%");
}

TEST_F(CascadeTest, LaterRuleWinsAtEqualSpecificity) {
  sheet.AddRule(u"td")->SetProperty(Prop::Color, u"red");
  sheet.AddRule(u"td")->SetProperty(Prop::Color, u"blue");
  // An author rule beats a default rule of the same specificity.
  sheet.AddRule(u"td")->SetProperty(Prop::Padding, u"5");
  EXPECT_EQ(Cell(Prop::Color), u"blue");
  EXPECT_EQ(Cell(Prop::PaddingTop), u"5");
  EXPECT_EQ(Cell(Prop::PaddingLeft), u"5");
}

TEST_F(CascadeTest, SpecificityAndImportant) {
  sheet.AddRule(u"td.amount")->SetProperty(Prop::TextAlign, u"right");
  sheet.AddRule(u"td")->SetProperty(Prop::TextAlign, u"center");  // added later, weaker
  sheet.AddRule(u"*")->SetProperty(Prop::Color, u"red");           // -90
  sheet.AddRule(u"td")->SetProperty(Prop::Color, u"blue");         // 10
  sheet.AddRule(u"* !important")->SetProperty(Prop::FontWeight, u"bold");
  sheet.AddRule(u"tr.group.level1 td")->SetProperty(Prop::FontWeight, u"normal");
  // td.amount weighs 11 and td only 10, so being added later does not help the weaker rule.
  EXPECT_EQ(Cell(Prop::TextAlign), u"right");
  EXPECT_EQ(Cell(Prop::Color), u"blue");
  // "* !important" weighs 10000 - 90 = 9910 and so beats the 22 of "tr.group.level1 td", although
  // its only element is "*".
  EXPECT_EQ(Cell(Prop::FontWeight), u"bold");

  // The author list stays sorted by specificity, stable at equal values.
  std::vector<int> order;
  for (const CssStyle* rule : sheet.GetAuthorRules()) order.push_back(rule->GetSpecificity());
  EXPECT_EQ(order, (std::vector<int>{-90, 10, 10, 11, 22, 9910}));
}

TEST_F(CascadeTest, FontSizeArithmetic) {
  struct Case {
    const char16_t* size;
    float zoom;
    std::u16string expected;
  };
  // Relative sizes start from the parent's computed size, 10 at zoom 1. At zoom 0.9 the parent is
  // already 9, so 120% gives 10.8 and "inherit" gives 9: the zoom must not be applied a second
  // time. An absolute size is scaled directly, 11 * 0.9 = 9.9.
  const Case cases[] = {
      {u"120%", 1.0f, u"12"},  {u"larger", 1.0f, u"12"}, {u"0.85em", 1.0f, u"8.5"},
      {u"11pt", 1.0f, u"11"},  {u"11pt", 0.9f, u"9.9"},  {u"120%", 0.9f, u"10.8"},
      {u"x-large", 1.0f, u"15"}, {u"inherit", 0.9f, u"9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size, c.size + std::char_traits<char16_t>::length(c.size)));
    // A sheet of its own for each case keeps the rules and cached styles of earlier cases out,
    // since the cell has the same key every time.
    CssStyleSheet local;
    local.SetZoom(c.zoom);
    local.AddRule(u"td")->SetProperty(Prop::FontSize, c.size);
    EXPECT_EQ(TextOf(local.ComputeStyle(&cell), Prop::FontSize), c.expected);
  }
  // With zoom 0.9 the body's "10" computes to 9.
  sheet.SetZoom(0.9f);
  EXPECT_EQ(TextOf(sheet.ComputeStyle(&body), Prop::FontSize), u"9");
  EXPECT_FLOAT_EQ(sheet.ComputeStyle(&body)->GetFontSize()->GetValue(), 9);
}

TEST_F(CascadeTest, NestedRelativeSizesCompound) {
  sheet.AddRule(u"tr")->SetProperty(Prop::FontSize, u"200%");
  sheet.AddRule(u"td")->SetProperty(Prop::FontSize, u"0.5em");
  // The row is 200% of 10, which is 20, and the cell then takes half of the row's size. Measured
  // against the body it would be 5.
  EXPECT_EQ(TextOf(sheet.ComputeStyle(&row), Prop::FontSize), u"20");
  EXPECT_EQ(Cell(Prop::FontSize), u"10");
}

TEST_F(CascadeTest, InheritFromParentOrFallThrough) {
  // The parent has no "content": a node whose only rule says "inherit" ends
  // without it.
  sheet.AddRule(u"td")->SetProperty(Prop::Content, u"inherit");
  EXPECT_EQ(Cell(Prop::Content), u"<unset>");

  // A weaker rule still sets what the parent cannot give.
  CssStyleSheet second;
  second.AddRule(u"td")->SetProperty(Prop::Content, u"x");
  second.AddRule(u"td.amount")->SetProperty(Prop::Content, u"inherit");
  second.AddRule(u"tr")->SetProperty(Prop::MoveTo, u"totals");
  second.AddRule(u"td")->SetProperty(Prop::MoveTo, u"inherit");
  // td.amount (11) is tried before td (10), but its "inherit" finds nothing on the row. The
  // property is then still open, and the weaker rule supplies "x".
  EXPECT_EQ(TextOf(second.ComputeStyle(&cell), Prop::Content), u"x");
  EXPECT_EQ(TextOf(second.ComputeStyle(&cell), Prop::MoveTo), u"totals");
}

TEST_F(CascadeTest, InheritAtTheRootStaysText) {
  const Node root(u"div");
  const ICssStyle* style = sheet.ComputeStyle(&root);
  EXPECT_EQ(TextOf(style, Prop::Color), u"inherit");
  // Without a parent there is no size to inherit, so the computed text is "0", while other
  // properties keep the word "inherit".
  EXPECT_EQ(TextOf(style, Prop::FontSize), u"0");
}

TEST_F(CascadeTest, CacheSharesStylesByKey) {
  // The key lists the node first and then its ancestors up to the root, parted by blanks.
  EXPECT_EQ(CssStyleSheet::MakeKey(&cell), u"amount.td group.level1.tr table body");
  Node view(u"td", {u"a"});
  view.SetId(u"x").AddPseudoClass(u"first");
  // Within a node the pseudo-classes end in ":", the classes in "." and the id in "#", with the
  // tag last. These are the parts that selectors match on, so equal keys mean equal styles.
  EXPECT_EQ(CssStyleSheet::MakeKey(&view), u"first:a.x#td");

  // Another branch of the tree with the same chain shares the style object.
  const Node table2(u"table", {}, &body);
  const Node row2(u"tr", {u"group", u"level1"}, &table2);
  const Node cell2(u"td", {u"amount"}, &row2);
  const Node cell3(u"td", {u"other"}, &row2);
  const ICssStyle* first = sheet.ComputeStyle(&cell);
  EXPECT_EQ(sheet.ComputeStyle(&cell2), first);
  EXPECT_NE(sheet.ComputeStyle(&cell3), first);
  // Ancestors are cached along the way, and the cells with equal chains count once.
  EXPECT_EQ(sheet.GetComputedCount(), 5u);  // body, table, tr, two cells
  EXPECT_EQ(sheet.ComputeStyle(nullptr), nullptr);
}

TEST_F(CascadeTest, StyleUnderAKnownParentStyleIsTheStyleOfTheWholeChain) {
  sheet.ParseText(u"tr.group td.amount { color: red } table td { font-size: 2em }");
  const ICssStyle* rowStyle = sheet.ComputeStyle(&row);
  // Passing the row's style spares the walk up the tree, but the result has to be the very object
  // that the full walk finds. Selectors such as "table td" must therefore still see the ancestors.
  const ICssStyle* cellStyle = sheet.ComputeStyleUnder(&cell, rowStyle);
  EXPECT_EQ(cellStyle, sheet.ComputeStyle(&cell));
  EXPECT_EQ(TextOf(cellStyle, Prop::Color), u"red");
  // 2em of the row's 10 is 20.
  EXPECT_EQ(TextOf(cellStyle, Prop::FontSize), u"20");

  // A node first met under its parent's style shares it with a later walk.
  const Node other(u"td", {u"other"}, &row);
  const ICssStyle* otherStyle = sheet.ComputeStyleUnder(&other, rowStyle);
  EXPECT_EQ(TextOf(otherStyle, Prop::Color), u"black");
  // The check in the other direction: here the shortcut fills the cache and the full walk has to
  // find its entry.
  EXPECT_EQ(sheet.ComputeStyle(&other), otherStyle);

  // A parent style the sheet did not compute (another sheet's), or none, is
  // not taken: the style comes from the whole chain.
  CssStyleSheet foreign;
  foreign.ParseText(u"tr { color: green }");
  const ICssStyle* foreignRow = foreign.ComputeStyle(&row);
  EXPECT_EQ(sheet.ComputeStyleUnder(&cell, foreignRow), cellStyle);
  EXPECT_EQ(sheet.ComputeStyleUnder(&cell, nullptr), cellStyle);
  EXPECT_EQ(sheet.ComputeStyleUnder(nullptr, rowStyle), nullptr);

  // After a reset the styles are computed again from the new rules.
  sheet.Reset();
  sheet.ParseText(u"td { color: blue }");
  // Reset empties the set of computed styles, so the row's style has to be fetched anew; rowStyle
  // must not be used from here on.
  const ICssStyle* newRow = sheet.ComputeStyle(&row);
  EXPECT_EQ(TextOf(sheet.ComputeStyleUnder(&cell, newRow), Prop::Color), u"blue");
  // Body, table, row and cell, all computed since the reset.
  EXPECT_EQ(sheet.GetComputedCount(), 4u);
}

TEST_F(CascadeTest, RulesAddedLaterReachOnlyNewKeys) {
  const ICssStyle* before = sheet.ComputeStyle(&cell);
  sheet.AddRule(u"td")->SetProperty(Prop::Color, u"red");
  // AddRule leaves the cache alone, so a known key returns the same object with its old colour.
  EXPECT_EQ(sheet.ComputeStyle(&cell), before);
  EXPECT_EQ(Cell(Prop::Color), u"black");
  const Node fresh(u"td", {u"fresh"}, &row);
  // The extra class gives this node a new key, so its style is computed now and sees the red rule.
  EXPECT_EQ(TextOf(sheet.ComputeStyle(&fresh), Prop::Color), u"red");

  sheet.SetZoom(2.0f);
  sheet.Reset();
  EXPECT_TRUE(sheet.GetAuthorRules().empty());
  EXPECT_EQ(sheet.GetDefaultRules().size(), 9u);
  EXPECT_EQ(sheet.GetComputedCount(), 0u);
  EXPECT_FLOAT_EQ(sheet.GetZoom(), 2.0f);  // Reset keeps the zoom
  EXPECT_EQ(TextOf(sheet.ComputeStyle(&fresh), Prop::Color), u"black");
  // The body's 10 at zoom 2 gives 20, which the node inherits.
  EXPECT_EQ(TextOf(sheet.ComputeStyle(&fresh), Prop::FontSize), u"20");
}

TEST(CssStyleSheet, SetZoomRange) {
  struct Case {
    float zoom;
    bool kept;
  };
  // The lower end 0.1 is accepted and the upper end 10 is not.
  const Case cases[] = {
      {10.0f / 100.0f, true}, {0.5f, true}, {9.99f, true},
      {0.05f, false},         {10.0f, false}, {0.0f, false}, {-1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    CssStyleSheet sheet;
    sheet.SetZoom(c.zoom);
    // A refused value leaves the zoom as it was, which is 1 for a new sheet.
    EXPECT_FLOAT_EQ(sheet.GetZoom(), c.kept ? c.zoom : 1.0f);
  }
}

TEST(CssStyleSheet, FindValueIsAPlainLookup) {
  CssStyleSheet sheet;
  const Node body(u"body");
  const Node cell(u"td", {u"amount"}, &body);
  // FindValue returns the text as written in the rule, so "inherit" is not resolved against the
  // body.
  EXPECT_EQ(std::u16string(sheet.FindValue(&cell, Prop::Color)), u"inherit");  // "*" default
  sheet.AddRule(u"td.amount")->SetProperty(Prop::Color, u"red");
  sheet.AddRule(u"td")->SetProperty(Prop::Color, u"blue");
  // Author rules in ascending specificity: "td" comes first.
  EXPECT_EQ(std::u16string(sheet.FindValue(&cell, Prop::Color)), u"blue");
  EXPECT_EQ(sheet.FindValue(&cell, Prop::Content), nullptr);
}

TEST(CssStyleSheet, ParseTextAndAcceptByScope) {
  CssStyleSheet sheet;
  sheet.ParseText(u"td.amount { text-align: right }\n"
                  u"tr\ntd { color: red; border-bottom: 1px solid black }\n");
  // The blank line after the last brace becomes a rule without steps.
  ASSERT_EQ(sheet.GetAuthorRules().size(), 3u);

  // The visitor's argument picks the scope: 0 for default rules, 1 for author rules and 2 for
  // computed styles.
  CssTest::TextVisitor authors(1);
  EXPECT_TRUE(sheet.Accept(authors));
  EXPECT_EQ(authors.sheets, 1);
  EXPECT_EQ(authors.text,
            u"{}\n"
            u"td.amount {text-align:right;}\n"
            u"tr td {color:red;border-bottom-style:solid;border-bottom-color:black;"
            u"border-bottom-width:1px;}\n");

  CssTest::TextVisitor defaults(0);
  sheet.Accept(defaults);
  // Properties in ascending id order.
  EXPECT_TRUE(defaults.text.starts_with(
      u"* {font-family:inherit;font-size:inherit;font-style:inherit;font-weight:inherit;"
      u"margin-top:0;margin-bottom:0;"));
  EXPECT_NE(defaults.text.find(u"\n.pagebreakbefore {page-break-before:always;}\n"),
            std::u16string::npos);
  EXPECT_TRUE(defaults.text.ends_with(
      u"td {padding-top:0.2em;padding-bottom:0.em;padding-left:1px;padding-right:2px;}\n"));

  const Node body(u"body");
  // The computed scope stays empty until a style has been asked for, so this call has to come
  // before the visit.
  sheet.ComputeStyle(&body);
  CssTest::TextVisitor computed(2);
  sheet.Accept(computed);
  // Computed styles are printed without a selector, and relative or inherited texts have been
  // replaced by their results.
  EXPECT_TRUE(computed.text.starts_with(
      u"{font-family:arial,helvetica;font-size:10;font-style:normal;font-weight:normal;"
      u"margin-top:0;"));
}

TEST(CssStyleSheet, OwnershipOfRules) {
  const int before = CssStyleLiveCount();
  {
    CssStyleSheet sheet;
    EXPECT_EQ(CssStyleLiveCount(), before + 9);  // the default rules
    CssStyle* kept = sheet.AddRule(u"td");
    // A null rule is ignored and adds no entry.
    sheet.AddStyle(nullptr);
    sheet.AddStyle(kept);  // listed twice, deleted once
    sheet.RemoveStyle(kept);
    // One RemoveStyle call takes out both listings. If one were left, the sheet would later delete
    // a rule that the caller has already deleted.
    EXPECT_TRUE(sheet.GetAuthorRules().empty());
    delete kept;  // the caller owns a removed rule

    CssSelector selector;
    selector.AddElement(u"td");
    selector.AddClass(u"x");
    CssStyle* built = sheet.AddRuleForSelector(selector);
    EXPECT_EQ(built->GetSelectorText(), u"td.x ");
    // This rule stays listed twice until the sheet is destroyed, so the destructor has to delete
    // each rule once and not once per entry. The final count shows that nothing leaked.
    sheet.AddStyle(built);
  }
  EXPECT_EQ(CssStyleLiveCount(), before);
}
