/*
 * Registers the shared style parameters and turns them, together with fixed CSS rules, into the
 * start of a report style sheet. The constructor stores the defaults; AddRules reads the values
 * when it is called, so a parameter has to be set before that to show in the sheet. AddRules only
 * forwards to the protected AddBaseRules, which a derived style calls before it adds its own
 * rules. The order of the calls is part of the result, since of two rules with equal specificity
 * the later one wins.
 */
#include "reportparams/StyleBuilder.h"

#include "report/CssSelector.h"
#include "report/CssStyleSheet.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

StyleBuilder::StyleBuilder() {
  AddParameter(kFontFamily, GetResString(StringIds::kStyleFontName),
               u"arial, helvetica, sans-serif", StyleParameter::kFontFamily);
  // The value goes unchanged into text-align, so it has to be a CSS keyword such as left, not a
  // translated word like the caption beside it.
  AddParameter(kHeaderAlignment, GetResString(StringIds::kStyleHeaderAlignment), u"left",
               StyleParameter::kAlignment);
  AddParameter(kOptions, CStringW(u"Options"), u"", StyleParameter::kText);
  AddParameter(kInlineStyle, CStringW(u"Style Inline"), u"", StyleParameter::kText);
}

// Goes through the copy constructor, not the default one, so the clone starts from this object's
// state. A derived style needs its own override: this one would return a plain StyleBuilder
// without the derived rules.
std::unique_ptr<IStyleBuilder> StyleBuilder::Clone() const {
  return std::make_unique<StyleBuilder>(*this);
}

void StyleBuilder::AddRules(Report::CssStyleSheet& sheet) const { AddBaseRules(sheet); }

// Scans once with two flags and no nesting depth. In "td { color: red }" the t sets selectorSeen,
// the opening brace sets inBlock and the closing one clears both, so the answer is true. Blank
// text passes as well, being zero rules.
bool StyleBuilder::IsWellFormedStyleText(const CStringWBase& text) {
  bool inBlock = false;
  bool selectorSeen = false;
  for (const char16_t unit : text.View()) {
    if (unit == u'{') {
      // Refuses a block without selector, as in "{ color: red }", and a brace inside an open
      // block, so nested forms such as @media do not pass.
      if (inBlock || !selectorSeen) return false;
      inBlock = true;
    } else if (unit == u'}') {
      if (!inBlock) return false;
      inBlock = false;
      // Makes the next block bring its own selector: "a { } { }" fails at its second opening
      // brace.
      selectorSeen = false;
    } else if (!inBlock && unit != u' ' && unit != u'\t' && unit != u'\r' && unit != u'\n') {
      selectorSeen = true;
    }
  }
  // An open block here means a missing closing brace; a selector still pending means text after
  // the last rule that never got a block.
  return !inBlock && !selectorSeen;
}

void StyleBuilder::AddBaseRules(Report::CssStyleSheet& sheet) const {
  AddStyleRule(sheet, u"body", {{u"font-family", P(kFontFamily)}, {u"font-size", u"11pt"}});
  // The page class named here is the one the two @page.cover-page selectors below refer to, which
  // hide page header and footer; change the name in all three together.
  AddStyleRule(sheet, u"div.cover-page", {{u"page-classes", u"cover-page"}});
  AddStyleRule(sheet, u"@page.cover-page phead", {{u"display", u"none"}});
  AddStyleRule(sheet, u"@page.cover-page pfoot", {{u"display", u"none"}});
  AddStyleRule(sheet, u"phead", {{u"border-bottom", u"1pt solid black"}});
  // The widths add up to 33 + 34 + 33 = 100%, so the three inline boxes share one footer line.
  // Widening one means narrowing another.
  const struct {
    const char16_t* box;
    const char16_t* width;
    const char16_t* align;
    bool whole;  // never broken between lines
  } footerBoxes[] = {
      {u"leftbox", u"33%", u"left", false},
      {u"printdate", u"34%", u"center", true},
      {u"pagenr", u"33%", u"right", false},
  };
  for (const auto& box : footerBoxes) {
    CssSelector selector;
    selector.AddElement(u"pfoot");
    selector.AppendStep();
    selector.AddClass(box.box);
    if (box.whole) {
      // The date of printing is printed whole: on a narrow page (an A5
      // sheet with wide margins) its third of the footer is narrower than
      // the date, which then runs on into the empty room beside it instead
      // of breaking between its digits.
      AddStyleRule(sheet, selector,
                   {{u"width", box.width},
                    {u"text-align", box.align},
                    {u"display", u"inline"},
                    {u"line-break-inside", u"never"}});
    } else {
      AddStyleRule(sheet, selector,
                   {{u"width", box.width}, {u"text-align", box.align}, {u"display", u"inline"}});
    }
  }
  AddStyleRule(sheet, u"@page div.title", {{u"margin-top", u"20em"}});
  AddStyleRule(sheet, u"div.title .header1", {{u"font-size", u"18pt"}, {u"font-weight", u"bold"}});
  AddStyleRule(sheet, u"div.title .header2", {{u"font-size", u"16pt"}, {u"font-weight", u"bold"}});
  AddStyleRule(sheet, u"div.title .header3",
               {{u"font-size", u"14pt"}, {u"font-weight", u"normal"}});
  AddStyleRule(sheet, u"div.title .header4",
               {{u"font-size", u"14pt"}, {u"font-weight", u"normal"}});
  // One value aligns all four header levels. The div.title rules above set no alignment and so
  // take it from the rules below, but keep their own sizes through higher specificity: .header1 is
  // 18pt inside a title and 16pt elsewhere.
  const std::u16string align = P(kHeaderAlignment);
  AddStyleRule(sheet, u".header1",
               {{u"font-size", u"16pt"}, {u"font-weight", u"bold"}, {u"text-align", align}});
  AddStyleRule(sheet, u".header2",
               {{u"font-size", u"14pt"}, {u"font-weight", u"bold"}, {u"text-align", align}});
  AddStyleRule(sheet, u".header3",
               {{u"font-size", u"12pt"}, {u"font-weight", u"normal"}, {u"text-align", align}});
  AddStyleRule(sheet, u".header4",
               {{u"font-size", u"12pt"}, {u"font-weight", u"normal"}, {u"text-align", align}});
  AddStyleRule(sheet, u".sec-header", {{u"page-break-after", u"never"}});
  AddStyleRule(sheet, u"div.section-title", {{u"margin-top", u"5em"}, {u"margin-left", u"2em"}});
  AddStyleRule(sheet, u"div.section-title p", {{u"margin-top", u"0.6em"}});
  AddStyleRule(sheet, u"div.section-note", {{u"margin-top", u"2em"}});
  AddStyleRule(sheet, u"div.section-note .header", {{u"margin-bottom", u"0.5em"}});
  AddStyleRule(sheet, u"div.section-note p", {{u"margin-top", u"0.5em"}});
  AddStyleRule(sheet, u"p.empty", {{u"margin-bottom", u"1em"}});
  AddStyleRule(sheet, u"table", {{u"margin-top", u"2em"}, {u"width", u"100%"}});
  AddStyleRule(sheet, u"table.layout-bil", {{u"layout-sym", u"layout-bil"}});
  AddStyleRule(sheet, u"table.layout-ce", {{u"layout-sym", u"layout-ce"}});
  AddStyleRules(sheet, {u".theader1", u".theader2", u".theader3"},
                {{u"font-size", u"16pt"}, {u"font-weight", u"bold"}});
  // Right is the default for header cells; the description cell below stays left because its extra
  // class outweighs this rule.
  AddStyleRule(sheet, u"thead td", {{u"text-align", u"right"}});
  AddStyleRule(sheet, u"thead td.description", {{u"text-align", u"left"}, {u"font-size", u"14pt"}});
  AddStyleRule(sheet, u"thead td.percentage", {{u"vertical-align", u"baseline"}});
  AddStyleRule(sheet, u"td", {{u"padding-right", u"0.5em"}, {u"padding-bottom", u"0.1em"}});
  AddStyleRule(sheet, u"td.accountnr", {{u"vertical-align", u"baseline"}});
  AddStyleRule(sheet, u"td.amount",
               {{u"padding-left", u"0.5em"},
                {u"text-align", u"right"},
                {u"vertical-align", u"baseline-lower"}});
  AddStyleRule(sheet, u"div.foreign", {{u"text-align", u"right"}});
  AddStyleRule(sheet, u"td.percentage",
               {{u"font-size", u"9pt"},
                {u"padding-left", u"0.5em"},
                {u"text-align", u"right"},
                {u"vertical-align", u"baseline-lower"}});
  // The place of this step matters: the inline text overrides equal selectors above it, but not
  // those added further down, such as .page-break and col.description.
  const CStringW inlineStyle = GetParameter(kInlineStyle);
  if (inlineStyle.HasText()) {
    if (IsWellFormedStyleText(inlineStyle)) {
      sheet.ParseText(std::u16string(inlineStyle.View()));
    } else if (MsgMgr* messages = GetMsgMgr()) {
      messages->AddMsgIdItemOnly(CStringW(u"Style Inline"), StringIds::kStyleTextDamaged);
    }
  }
  // A substring search, so the option may stand anywhere among others. The rule needs its
  // importance: the universal selector has no specificity and would otherwise lose to the
  // backgrounds that derived styles add later.
  if (GetParameter(kOptions).View().find(u"-nobackground") != std::u16string_view::npos)
    AddStyleRule(sheet, u"* !important", {{u"background-color", u"transparent"}});
  AddStyleRule(sheet, u".page-break", {{u"page-break-before", u"always"}});
  CssSelector period;
  period.AddElement(u"thead");
  period.AddElement(u"td");
  period.AddClass(u"period");
  AddStyleRule(sheet, period, {{u"line-break-inside", u"never"}});
  AddStyleRule(sheet, u"col.description", {{u"flexible-width", u"always"}});
}
