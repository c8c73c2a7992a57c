/*
 * Puts borders around the amounts of groups and totals and sets groups in bold, on top of the base
 * rules. The constructor registers the borders without a colour, and AddRules appends black when
 * it writes them. Group rules come before level1 rules, and that order decides what a row with
 * both classes looks like.
 */
#include "reportparams/StyleClassic1.h"

#include "report/CssStyleSheet.h"
#include "shell/StringIds.h"

namespace {
// These keys join the inherited parameters in the same object, so they must differ from 50, 100,
// 500 and 700.
constexpr int kGroupTop = 300;
constexpr int kGroupBottom = 200;
constexpr int kTotalTop = 301;
constexpr int kTotalBottom = 201;
}  // namespace

StyleClassic1::StyleClassic1() {
  AddParameter(kGroupTop, GetResString(StringIds::kStyleGroupsTopBorder), u"1px solid",
               StyleParameter::kBorder);
  AddParameter(kGroupBottom, GetResString(StringIds::kStyleGroupsBottomBorder), u"1px solid",
               StyleParameter::kBorder);
  AddParameter(kTotalTop, GetResString(StringIds::kStyleTotalsTopBorder), u"1px solid",
               StyleParameter::kBorder);
  AddParameter(kTotalBottom, GetResString(StringIds::kStyleTotalsBottomBorder), u"double",
               StyleParameter::kBorder);
}

std::unique_ptr<IStyleBuilder> StyleClassic1::Clone() const {
  return std::make_unique<StyleClassic1>(*this);
}

CStringW StyleClassic1::GetNameId() const { return GetResString(StringIds::kStyleLondon); }

void StyleClassic1::AddRules(Report::CssStyleSheet& sheet) const {
  AddBaseRules(sheet);
  AddStyleRule(sheet, u"thead td",
               {{u"font-weight", u"bold"}, {u"margin-bottom", u"1em"}, {u"padding-top", u"0.5em"}});
  AddStyleRule(sheet, u"tr.group.has-childs td", {{u"font-weight", u"bold"}});
  AddStyleRule(
      sheet, u"tr.group.has-childs td.amount",
      {{u"border-bottom", P(kGroupBottom) + u" black"}, {u"border-top", P(kGroupTop) + u" black"}});
  // Underlines level1 descriptions, then the more specific pair below takes the line away from
  // account and group rows, leaving it to level1 rows with neither class.
  AddStyleRule(sheet, u"tr.level1 td.description", {{u"text-decoration", u"underline"}});
  AddStyleRules(sheet, {u"tr.account.level1 td.description", u"tr.group.level1 td.description"},
                {{u"text-decoration", u"none"}});
  // Has the same specificity as the has-childs amount rule, so it must stay after it: by default
  // the bottom border of a total becomes "double black" instead of "1px solid black".
  AddStyleRule(
      sheet, u"tr.group.level1 td.amount",
      {{u"border-bottom", P(kTotalBottom) + u" black"}, {u"border-top", P(kTotalTop) + u" black"}});
}
