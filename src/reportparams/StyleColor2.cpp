/*
 * Marks groups and totals with one colour for text and lines and one for the background, on top of
 * the base rules. AddRules reads both parameters each time they are needed, so header, groups and
 * totals change together. Plain cells get a fixed dotted line that the more specific header and
 * group rules replace.
 */
#include "reportparams/StyleColor2.h"

#include "report/CssStyleSheet.h"
#include "shell/StringIds.h"

namespace {
constexpr int kColour = 1;
constexpr int kBackground = 2;
}  // namespace

StyleColor2::StyleColor2() {
  AddParameter(kColour, GetResString(StringIds::kStyleGroupsTotalsColour), u"#0066CC",
               StyleParameter::kColour);
  AddParameter(kBackground, GetResString(StringIds::kStyleGroupsTotalsBackground), u"#E0EFF6",
               StyleParameter::kColour);
}

std::unique_ptr<IStyleBuilder> StyleColor2::Clone() const {
  return std::make_unique<StyleColor2>(*this);
}

CStringW StyleColor2::GetNameId() const { return GetResString(StringIds::kStyleVastira); }

void StyleColor2::AddRules(Report::CssStyleSheet& sheet) const {
  AddBaseRules(sheet);
  AddStyleRules(sheet, {u".header1", u".header2", u".header3", u".header4"},
                {{u"font-size", u"11pt"}});
  // Removes the line the base rules draw under the page header; the selectors are equal, so this
  // works only after AddBaseRules.
  AddStyleRule(sheet, u"phead", {{u"border-bottom", u"0px"}});
  AddStyleRule(sheet, u"pfoot", {{u"border-top", u"0px"}});
  AddStyleRule(sheet, u"thead td",
               {{u"border-bottom", u"1px solid " + P(kColour)},
                {u"color", P(kColour)},
                {u"font-weight", u"bold"}});
  // Reaches cells no stronger rule claims, such as those of account rows; header cells keep their
  // solid line because thead td outranks td.
  AddStyleRule(sheet, u"td", {{u"border-bottom", u"1px dotted silver"}});
  AddStyleRules(sheet, {u"tr.account td", u"tr.group td"}, {{u"padding-left", u"0.5em"}});
  AddStyleRule(sheet, u"tr.group.has-childs td",
               {{u"background-color", P(kBackground)},
                {u"border-bottom", u"solid 1px " + P(kColour)},
                {u"color", P(kColour)},
                {u"font-weight", u"bold"},
                {u"padding-bottom", u"0.2em"},
                {u"padding-left", u"0em"},
                {u"padding-top", u"0.2em"}});
  // Repeats the group look so that a level1 group without has-childs gets it too. It leaves out
  // padding-left on purpose of the cascade: such a row keeps 0.5em, one with has-childs keeps 0em.
  AddStyleRule(sheet, u"tr.group.level1 td",
               {{u"background-color", P(kBackground)},
                {u"border-bottom", u"1px solid " + P(kColour)},
                {u"color", P(kColour)},
                {u"font-weight", u"bold"},
                {u"padding-bottom", u"0.2em"},
                {u"padding-top", u"0.2em"}});
}
