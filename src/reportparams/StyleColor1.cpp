/*
 * Colours the header cells and draws a line under the body cells, on top of the base rules. The
 * constructor registers border styles and colours separately, and AddRules joins them into one CSS
 * value. Rows, groups and totals are then told apart by increasingly specific selectors.
 */
#include "reportparams/StyleColor1.h"

#include "report/CssStyleSheet.h"
#include "shell/StringIds.h"

namespace {
constexpr int kRowBorder = 200;
constexpr int kTotalBorder = 201;
constexpr int kHeaderBackground = 1;
// Shared by row and total borders, which therefore differ in width and style but not in colour.
constexpr int kBorderColour = 2;
}  // namespace

StyleColor1::StyleColor1() {
  AddParameter(kRowBorder, GetResString(StringIds::kStyleAccountsGroupsBorderStyle), u"1px solid",
               StyleParameter::kBorder);
  AddParameter(kTotalBorder, GetResString(StringIds::kStyleTotalsBottomBorder), u"2px solid",
               StyleParameter::kBorder);
  AddParameter(kHeaderBackground, GetResString(StringIds::kStyleTableHeaderBackground), u"#E0EFF6",
               StyleParameter::kColour);
  AddParameter(kBorderColour, GetResString(StringIds::kStyleReportBorderColour), u"#DDDDDD",
               StyleParameter::kColour);
}

std::unique_ptr<IStyleBuilder> StyleColor1::Clone() const {
  return std::make_unique<StyleColor1>(*this);
}

CStringW StyleColor1::GetNameId() const { return GetResString(StringIds::kStyleNewYork); }

void StyleColor1::AddRules(Report::CssStyleSheet& sheet) const {
  AddBaseRules(sheet);
  AddStyleRules(sheet, {u".header1", u".header2", u".header3", u".header4"},
                {{u"font-size", u"11pt"}});
  // The transparent bottom border keeps the row line out of the header: thead td outranks the
  // plain td rule, even though that one is added later.
  AddStyleRule(sheet, u"thead td",
               {{u"background-color", P(kHeaderBackground)},
                {u"border-bottom", u"solid 1px transparent"},
                {u"font-weight", u"bold"},
                {u"padding-bottom", u"0.2em"},
                {u"padding-left", u"0.5em"},
                {u"padding-right", u"0.5em"},
                {u"padding-top", u"0.2em"}});
  // The space between the parts is needed; the defaults give "1px solid #DDDDDD".
  AddStyleRule(sheet, u"td", {{u"border-bottom", P(kRowBorder) + u" " + P(kBorderColour)}});
  AddStyleRules(sheet, {u"tr.account td", u"tr.group td"}, {{u"padding-left", u"0.5em"}});
  // The extra class beats the 0.5em just set, so groups with has-childs start flush left while
  // accounts and other groups stay indented.
  AddStyleRule(sheet, u"tr.group.has-childs td",
               {{u"font-weight", u"bold"}, {u"padding-left", u"0em"}});
  // Sets no padding, so a level1 row keeps the indent chosen above. It ties with the has-childs
  // rule but replaces only the border, by default with "2px solid #DDDDDD".
  AddStyleRule(
      sheet, u"tr.group.level1 td",
      {{u"border-bottom", P(kTotalBorder) + u" " + P(kBorderColour)}, {u"font-weight", u"bold"}});
}
