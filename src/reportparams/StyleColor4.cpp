/*
 * Colours the text, the amount columns and the group and total rows, on top of the base rules.
 * Backgrounds work in layers: columns are coloured first, and cells of header, group and total
 * rows cover them with their own colour. The constructor registers colours and one border style,
 * which AddRules joins into CSS values. Total rules come last because they tie with the group
 * rules.
 */
#include "reportparams/StyleColor4.h"

#include "report/CssStyleSheet.h"
#include "shell/StringIds.h"

namespace {
constexpr int kColour = 1;
constexpr int kAmountBackground = 2;
constexpr int kAccountBorderColour = 3;
constexpr int kGroupBackground = 4;
constexpr int kTotalBackground = 5;
// Width and line style only; the colour is the separate parameter 3, and the td rule puts the two
// together.
constexpr int kAccountBorderStyle = 200;
}  // namespace

StyleColor4::StyleColor4() {
  AddParameter(kColour, GetResString(StringIds::kStyleReportColour), u"#000066",
               StyleParameter::kColour);
  AddParameter(kAmountBackground, GetResString(StringIds::kStyleAmountColumnsBackground),
               u"#FFFFCC", StyleParameter::kColour);
  AddParameter(kAccountBorderColour, GetResString(StringIds::kStyleAccountsBorderColour),
               u"#DDDDDD", StyleParameter::kColour);
  AddParameter(kGroupBackground, GetResString(StringIds::kStyleGroupsBackground), u"#E0EFF6",
               StyleParameter::kColour);
  AddParameter(kTotalBackground, GetResString(StringIds::kStyleTotalsBackground), u"#E3DDC3",
               StyleParameter::kColour);
  AddParameter(kAccountBorderStyle, GetResString(StringIds::kStyleAccountsBorderStyle),
               u"1px solid", StyleParameter::kBorder);
}

std::unique_ptr<IStyleBuilder> StyleColor4::Clone() const {
  return std::make_unique<StyleColor4>(*this);
}

CStringW StyleColor4::GetNameId() const { return GetResString(StringIds::kStyleBerlin); }

void StyleColor4::AddRules(Report::CssStyleSheet& sheet) const {
  AddBaseRules(sheet);
  // The white background is needed to cover the column colour, which would otherwise show through
  // the header. With the default colour the bottom border reads "double #000066".
  AddStyleRule(sheet, u"thead td",
               {{u"background-color", u"white"},
                {u"border-bottom", u"double " + P(kColour)},
                {u"font-weight", u"bold"},
                {u"padding-left", u"0.2em"},
                {u"padding-right", u"0.2em"},
                {u"padding-top", u"0.2em"},
                {u"padding-bottom", u"0.2em"}});
  // One class more than the rule above, so these two header cells lose the double line and the
  // other header cells keep it.
  AddStyleRules(sheet, {u"thead td.accountnr", u"thead td.description"},
                {{u"border-bottom", u"solid 0px"}});
  AddStyleRules(sheet, {u"col.amount", u"col.percentage"},
                {{u"background-color", P(kAmountBackground)}});
  // Also colours the header text, since the thead td rule sets no colour of its own. Its bottom
  // border does not reach the header, where the more specific rules above hold. The defaults give
  // "1px solid #DDDDDD".
  AddStyleRule(sheet, u"td",
               {{u"color", P(kColour)},
                {u"padding-left", u"0.2em"},
                {u"padding-right", u"0.2em"},
                {u"border-bottom", P(kAccountBorderStyle) + u" " + P(kAccountBorderColour)}});
  // Gives the amount cells of account rows the column colour directly, so there it does not depend
  // on a col element; percentage cells get theirs from the column rule alone.
  AddStyleRule(sheet, u"tr.account td.amount", {{u"background-color", P(kAmountBackground)}});
  // The background sits on the cells and so hides the column colour across the whole row, amounts
  // included.
  AddStyleRule(sheet, u"tr.group.has-childs td",
               {{u"background-color", P(kGroupBackground)},
                {u"border-bottom", u"1px solid " + P(kColour)},
                {u"color", P(kColour)},
                {u"font-style", u"italic"},
                {u"font-weight", u"bold"},
                {u"padding-bottom", u"0.2em"},
                {u"padding-top", u"0.2em"}});
  // Equal in specificity to the has-childs rule, so it has to stay below it: a row with both
  // classes then gets the total background, by default #E3DDC3 instead of #E0EFF6, and a double
  // line instead of a single one. It repeats the text properties for level1 groups without
  // has-childs.
  AddStyleRule(sheet, u"tr.group.level1 td",
               {{u"background-color", P(kTotalBackground)},
                {u"border-bottom", u"double " + P(kColour)},
                {u"color", P(kColour)},
                {u"font-style", u"italic"},
                {u"font-weight", u"bold"},
                {u"padding-bottom", u"0.2em"},
                {u"padding-top", u"0.2em"}});
}
