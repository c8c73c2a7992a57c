/*
 * Builds the CSS of one report style from a small set of adjustable parameters. The constructor
 * registers each parameter with its Italian label, default value and kind. AddRules later reads
 * the current values back through P by the same ids and turns them into rules. The order of those
 * rules matters, because where two selectors weigh the same the later one wins.
 */
#include "statements/StyleBudget.h"

#include "report/CssStyleSheet.h"

StyleBudget::StyleBudget() {
  AddParameter(kMovementColour, CStringW(u"colonna movimento: colore testo"), u"navy",
               StyleParameter::kColour);
  AddParameter(kMovementBackground, CStringW(u"colonna movimento: colore sfondo"), u"#ccffff",
               StyleParameter::kColour);
  AddParameter(kBudgetColour, CStringW(u"colonna budget: colore testo"), u"green",
               StyleParameter::kColour);
  AddParameter(kBudgetBackground, CStringW(u"colonna budget: colore sfondo"), u"#ddffdd",
               StyleParameter::kColour);
  AddParameter(kTotalsBackground, CStringW(u"totali: colore sfondo"), u"#ccccff",
               StyleParameter::kColour);
  // The value holds only width and line style; AddRules appends the movement colour, so the
  // default becomes "1px solid navy".
  AddParameter(kBorderType, CStringW(u"bordo: tipo"), u"1px solid", StyleParameter::kBorder);
}

std::unique_ptr<IStyleBuilder> StyleBudget::Clone() const {
  // Copies this object; a newly built one would start again from the constructor's defaults.
  return std::make_unique<StyleBudget>(*this);
}

CStringW StyleBudget::GetNameId() const { return CStringW(u"Roma"); }

void StyleBudget::AddRules(Report::CssStyleSheet& sheet) const {
  AddBaseRules(sheet);
  const std::u16string movement = P(kMovementColour);
  AddStyleRule(sheet, u"thead td",
               {{u"border-bottom", u"double " + movement},
                {u"font-weight", u"bold"},
                {u"padding-left", u"0.2em"},
                {u"padding-right", u"0.2em"},
                {u"padding-top", u"0.2em"},
                {u"padding-bottom", u"0.2em"}});
  // This selector outweighs "thead td", so these cells lose the double line set just above, as do
  // the description cells below.
  AddStyleRule(sheet, u"thead td.accountnr", {{u"border-bottom", u"solid 0px"}});
  AddStyleRule(sheet, u"thead td.description", {{u"border-bottom", u"solid 0px"}});
  // Column backgrounds are painted behind the cells, so the totals background given to td elements
  // further down covers them in group rows.
  AddStyleRule(sheet, u"col.balance", {{u"background-color", P(kMovementBackground)}});
  AddStyleRule(sheet, u"col.budget", {{u"background-color", P(kBudgetBackground)}});
  // A bare "td" weighs less than "thead td", so header cells keep their double line although this
  // rule comes later.
  AddStyleRule(sheet, u"td",
               {{u"padding-left", u"0.2em"},
                {u"padding-right", u"0.2em"},
                {u"border-bottom", P(kBorderType) + u" " + movement}});
  AddStyleRule(sheet, u"td.balance", {{u"color", movement}});
  AddStyleRule(sheet, u"td.budget", {{u"color", P(kBudgetColour)}});
  AddStyleRule(sheet, u"tr.group.level1 td", {{u"border-bottom", u"double " + movement}});
  // The level-1 rule stands before and after this one, so a level-1 group
  // with members keeps its double border whichever equal rule wins.
  AddStyleRule(sheet, u"tr.group.has-childs td",
               {{u"background-color", P(kTotalsBackground)},
                {u"border-bottom", u"1px solid " + movement},
                {u"font-style", u"italic"},
                {u"font-weight", u"bold"},
                {u"padding-bottom", u"0.2em"},
                {u"padding-top", u"0.2em"}});
  AddStyleRule(sheet, u"tr.group.level1 td",
               {{u"background-color", P(kTotalsBackground)},
                {u"border-bottom", u"double " + movement},
                {u"font-style", u"italic"},
                {u"font-weight", u"bold"},
                {u"padding-bottom", u"0.2em"},
                {u"padding-top", u"0.2em"}});
}
