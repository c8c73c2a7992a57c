/*
 * Checks how selector text becomes a list of steps, how that list is weighed and printed, and how
 * it is matched against a tree of nodes. A simple selector holds one step; a full selector stores
 * its steps from the subject outwards, so matching starts at the node and climbs through its
 * parents. Steps added by calls must give the same selector as parsed text.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_css_support.h"
#include "report/CssSelector.h"

using CssTest::Node;

TEST(CssSimpleSelector, ParsesTagIdClassesPseudoClasses) {
  struct Case {
    const char16_t* text;
    std::u16string tag;
    std::u16string id;
    std::vector<std::u16string> classes;
    std::vector<std::u16string> pseudo;
    // The text is rebuilt from the parsed parts and not kept from the input, so a dropped part is
    // missing here too: "td.a#b" comes back as "td.a".
    std::u16string textForm;
  };
  const Case cases[] = {
      {u"td", u"td", u"", {}, {}, u"td"},
      {u"td#total.a.b:first", u"td", u"total", {u"a", u"b"}, {u"first"}, u"td#total.a.b:first"},
      {u".amount", u"", u"", {u"amount"}, {}, u".amount"},
      {u"#x", u"", u"x", {}, {}, u"#x"},
      {u"td.a#b", u"td", u"", {u"a"}, {}, u"td.a"},  // an id after a class is ignored
      {u"*", u"*", u"", {}, {}, u"*"},
      {u"p:x:y", u"p", u"", {}, {u"x", u"y"}, u"p:x:y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    const CssSimpleSelector step(c.text);
    EXPECT_EQ(step.GetTag(), c.tag);
    EXPECT_EQ(step.GetId(), c.id);
    EXPECT_EQ(step.GetClasses(), c.classes);
    EXPECT_EQ(step.GetPseudoClasses(), c.pseudo);
    EXPECT_EQ(step.GetText(), c.textForm);
  }
}

TEST(CssSelector, TextFormAndSpecificity) {
  struct Case {
    const char16_t* text;
    std::u16string textForm;
    // The weights add up: 10 for an element, 1 for a class or pseudo-class, 100 for an id, -90 for
    // "*" and 10000 for !important. So "tr.group.level1 td" is 10 + 1 + 1 + 10 = 22, and "*
    // !important" is 10000 - 90 = 9910.
    int specificity;
  };
  const Case cases[] = {
      {u"* !important", u"* !important ", 9910},
      {u"thead td.description", u"thead td.description ", 21},
      {u"tr.group.level1 td", u"tr.group.level1 td ", 22},
      {u"div.title .header1", u"div.title .header1 ", 12},
      {u"!important  td", u"td !important ", 10010},
      {u"*", u"* ", -90},
      {u".a", u".a ", 1},
      {u"#id", u"#id ", 100},
      {u"td:hover", u"td:hover ", 11},
      {u"", u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    const CssSelector selector(c.text);
    EXPECT_EQ(selector.GetText(), c.textForm);
    EXPECT_EQ(selector.GetSpecificity(), c.specificity);
  }
}

TEST(CssSelector, BuiltInCodeEqualsParsedText) {
  CssSelector built;
  // AddElement opens a new step, and AddClass extends the step opened last, so "period" lands on
  // td and not on thead.
  built.AddElement(u"thead");
  built.AddElement(u"td");
  built.AddClass(u"period");
  EXPECT_EQ(built.GetText(), CssSelector(u"thead td.period").GetText());
  ASSERT_EQ(built.GetStepCount(), 2u);
  EXPECT_EQ(built.GetStep(0).GetTag(), u"td");  // the subject comes first
  EXPECT_EQ(built.GetStep(1).GetTag(), u"thead");

  CssSelector classOnly;
  classOnly.AddClass(u"pagebreakbefore");  // an empty selector first gets an empty step
  // Unlike the parser, which ignores an id after a class, SetId works after AddClass, and the text
  // form still prints the id first.
  classOnly.SetId(u"x");
  EXPECT_EQ(classOnly.GetText(), u"#x.pagebreakbefore ");

  CssSelector steps;
  steps.AppendStep();
  steps.AddClass(u"a");
  // Without this second AppendStep both classes would land on one step and demand a single node
  // that has both.
  steps.AppendStep();
  steps.AddClass(u"b");
  EXPECT_EQ(steps.GetText(), u".a .b ");

  steps.Clear();
  EXPECT_EQ(steps.GetStepCount(), 0u);
  EXPECT_FALSE(steps.IsImportant());
}

// The space between steps means any ancestor, not just the parent: "body td" matches the cell
// although a table and a row lie between.
TEST(CssSelector, MatchesDescendants) {
  const Node body(u"body");
  const Node table(u"table", {}, &body);
  const Node row(u"tr", {u"group", u"level1"}, &table);
  const Node cell(u"td", {u"amount"}, &row);
  const Node inner(u"td", {}, &cell);

  struct Case {
    const char16_t* selector;
    const Node* node;
    bool matches;
  };
  const Case cases[] = {
      {u"td", &cell, true},
      {u"*", &cell, true},
      {u"", &cell, true},
      {u"td.amount", &cell, true},
      {u"td.amount.other", &cell, false},
      {u"tr td", &cell, true},
      {u"body td", &cell, true},
      {u"tr.group.level1 td.amount", &cell, true},
      {u"tr.level2 td", &cell, false},
      {u"table tr", &cell, false},   // the subject must match the node itself
      {u"td tr", &row, false},       // no td above the row
      {u"td td", &cell, true},       // a matched node stays current: every td matches
      {u"td.amount td", &inner, true},
      {u"div td", &cell, false},
      {u"#x", &cell, false},
      {u"td:hover", &cell, false},   // no pseudo-classes on the node
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selector,
                             c.selector + std::char_traits<char16_t>::length(c.selector)));
    EXPECT_EQ(CssSelector(c.selector).Matches(c.node), c.matches);
  }
  EXPECT_FALSE(CssSimpleSelector(u"td").Matches(nullptr));
}

TEST(CssSelector, IdsAndPseudoClassesMatchExactly) {
  Node view(u"td");
  view.SetId(u"total").AddPseudoClass(u"first").AddPseudoClass(u"odd");
  EXPECT_TRUE(CssSelector(u"#total").Matches(&view));
  EXPECT_FALSE(CssSelector(u"#Total").Matches(&view));
  EXPECT_TRUE(CssSelector(u"td:first").Matches(&view));
  // Each pseudo-class of the selector must be on the node, but their order is free and the node
  // may have more.
  EXPECT_TRUE(CssSelector(u"td:odd:first").Matches(&view));
  EXPECT_FALSE(CssSelector(u"td:last").Matches(&view));
  EXPECT_FALSE(CssSelector(u"TD").Matches(&view));
}
