/*
 * Adds the CSS rules of one report style to a sheet. AddRules first calls AddBaseRules and then
 * adds its own rules from general to specific selectors, since in CSS the later of two equally
 * specific rules wins and a more specific one wins wherever it stands. Reordering the calls can
 * therefore change the report's look.
 */
#include "reportparams/StyleDefault.h"

#include "report/CssStyleSheet.h"
#include "shell/StringIds.h"

StyleDefault::StyleDefault() = default;

std::unique_ptr<IStyleBuilder> StyleDefault::Clone() const {
  return std::make_unique<StyleDefault>(*this);
}

CStringW StyleDefault::GetNameId() const { return GetResString(StringIds::kStyleShangai); }

void StyleDefault::AddRules(Report::CssStyleSheet& sheet) const {
  AddBaseRules(sheet);
  AddStyleRule(sheet, u"body", {{u"font-size", u"12pt"}});
  AddStyleRule(sheet, u"phead", {{u"border-bottom", u"0px"}});
  AddStyleRule(sheet, u"pfoot", {{u"border-top", u"0px"}});
  AddStyleRule(sheet, u"thead td",
               {{u"font-size", u"12pt"},
                {u"font-weight", u"bold"},
                {u"padding-bottom", u"1em"},
                {u"padding-top", u"0.5em"}});
  // Two elements and a class outrank "thead td", so these heading cells get 10pt instead of its
  // 12pt.
  AddStyleRules(sheet, {u"thead td.budget", u"thead td.percentage", u"thead td.previous"},
                {{u"font-size", u"10pt"}});
  AddStyleRule(sheet, u"thead td.description", {{u"font-size", u"16pt"}});
  // One class outranks any number of element names, so 9pt also beats the 12pt of "thead td"; in
  // group rows "tr.group td" wins and gives 12pt.
  AddStyleRule(sheet, u"td.accountnr", {{u"font-size", u"9pt"}});
  AddStyleRule(sheet, u"td.amount", {{u"text-align", u"right"}});
  AddStyleRule(sheet, u"td.budget", {{u"font-size", u"10pt"}});
  AddStyleRule(sheet, u"div.foreign", {{u"font-size", u"9pt"}});
  AddStyleRule(sheet, u"td.percentage", {{u"font-size", u"9pt"}});
  AddStyleRule(sheet, u"td.previous", {{u"font-size", u"10pt"}});
  AddStyleRule(sheet, u"tr.group td",
               {{u"font-size", u"12pt"},
                {u"font-weight", u"bold"},
                {u"padding-bottom", u"0.3em"},
                {u"padding-top", u"0.3em"}});
  AddStyleRule(sheet, u"tr.group.first td", {{u"padding-top", u"0em"}});
  // Needed again because "tr.group td" (one class, two elements) outranks "td.budget" (one class,
  // one element) and would make the cell 12pt.
  AddStyleRule(sheet, u"tr.group td.budget", {{u"font-size", u"10pt"}});
  AddStyleRule(sheet, u"tr.group td.percentage",
               {{u"font-size", u"9pt"}, {u"text-decoration", u"none"}});
  AddStyleRule(sheet, u"tr.group td.previous", {{u"font-size", u"10pt"}});
  // Ties with "tr.group.first td" and "tr.group td.budget" at two classes and two elements, so it
  // must come later to win: a first level-1 group keeps its 1.0em top padding, and the cell sizes
  // have to be set once more below.
  AddStyleRule(sheet, u"tr.group.level1 td",
               {{u"font-size", u"12pt"},
                {u"font-weight", u"bold"},
                {u"padding-bottom", u"1.0em"},
                {u"padding-top", u"1.0em"},
                {u"text-decoration", u"underline"}});
  AddStyleRule(sheet, u"tr.group.level1 td.budget", {{u"font-size", u"10pt"}});
  AddStyleRule(sheet, u"tr.group.level1 td.percentage",
               {{u"font-size", u"9pt"}, {u"text-decoration", u"none"}});
  AddStyleRule(sheet, u"tr.group.level1 td.previous", {{u"font-size", u"10pt"}});
  AddStyleRule(sheet, u".profit td",
               {{u"font-weight", u"bold"},
                {u"padding-bottom", u"1.0em"},
                {u"padding-top", u"1.0em"},
                {u"text-decoration", u"underline"}});
  AddStyleRule(sheet, u".profit td.percentage", {{u"text-decoration", u"none"}});
}
