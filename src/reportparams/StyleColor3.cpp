/*
 * Draws a framed table with dotted cells and indents descriptions by level, on top of the base
 * rules. AddRules goes from general to specific: table and cells first, then group rows, the
 * indents computed in a loop, and last the lines of the level1 figures. The two parameters supply
 * only backgrounds; the borders are fixed.
 */
#include "reportparams/StyleColor3.h"

#include <string>

#include "report/CssStyleSheet.h"
#include "shell/StringIds.h"

namespace {
constexpr int kHeaderBackground = 1;
constexpr int kBalanceBackground = 2;
}  // namespace

StyleColor3::StyleColor3() {
  AddParameter(kHeaderBackground, GetResString(StringIds::kStyleTableHeaderBackground), u"#D5DDF3",
               StyleParameter::kColour);
  AddParameter(kBalanceBackground, GetResString(StringIds::kStyleBalanceColumnBackground),
               u"#CCCCCC", StyleParameter::kColour);
}

std::unique_ptr<IStyleBuilder> StyleColor3::Clone() const {
  return std::make_unique<StyleColor3>(*this);
}

CStringW StyleColor3::GetNameId() const { return GetResString(StringIds::kStyleParis); }

void StyleColor3::AddRules(Report::CssStyleSheet& sheet) const {
  AddBaseRules(sheet);
  AddStyleRule(sheet, u"table", {{u"border", u"solid black 1pt"}, {u"margin-bottom", u"2em"}});
  // The order inside the list counts: border sets all four sides, so border-bottom has to follow
  // it or the 2pt line would be lost.
  AddStyleRule(sheet, u"thead td",
               {{u"font-weight", u"bold"},
                {u"border", u"solid black 1pt"},
                {u"border-bottom", u"solid black 2pt"},
                {u"background-color", P(kHeaderBackground)}});
  // A column background lies behind its cells, so it shows where a cell has none; header cells
  // cover it with their own.
  AddStyleRule(sheet, u"col.balance", {{u"background-color", P(kBalanceBackground)}});
  // The padding shorthand also replaces the right and bottom padding of the base td rule.
  AddStyleRule(sheet, u"td", {{u"border", u"dotted black 0.25pt"}, {u"padding", u"0.2em"}});
  AddStyleRule(sheet, u"div.foreign", {{u"font-style", u"italic"}});
  AddStyleRule(sheet, u"tr.group", {{u"font-weight", u"bold"}});
  AddStyleRule(sheet, u"tr.group td", {{u"border", u"dotted black 0.25pt"}});
  // Descriptions indented by level: level 3 by 1em up to level 9 by 7em.
  for (int level = 3; level <= 9; ++level) {
    // Both texts are a single character counted from '0', so 9 is the highest level this can
    // write; 10 would give ':'. Level 7 yields "tr.level7 td.description" with "5em".
    const std::u16string digit(1, static_cast<char16_t>(u'0' + level));
    const std::u16string indent(1, static_cast<char16_t>(u'0' + level - 2));
    AddStyleRule(sheet, (u"tr.level" + digit + u" td.description").c_str(),
                 {{u"padding-left", indent + u"em"}});
  }
  AddStyleRule(sheet, u"tr.group.level1 td", {{u"border", u"dotted black 0.25pt"}});
  // Replaces just the top and bottom of the dotted border set above; left and right stay dotted.
  AddStyleRules(
      sheet,
      {u"tr.group.level1 td.balance", u"tr.group.level1 td.previous", u"tr.group.level1 td.budget"},
      {{u"border-top", u"solid black 1pt"}, {u"border-bottom", u"double black 1pt"}});
}
