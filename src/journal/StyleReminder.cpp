/*
 * Defines the look of the reminder letters as a list of CSS rules. AddRules lays the base rules
 * first and then its own, whose selectors match the class names that the letter writer gives to
 * its paragraphs, tables, rows and cells. A class renamed there without its rule here loses its
 * formatting.
 */
#include "journal/StyleReminder.h"

#include "report/CssStyleSheet.h"

StyleReminder::~StyleReminder() = default;

// Copies the object through its copy constructor and returns it as the interface type; the caller
// owns the copy.
std::unique_ptr<IStyleBuilder> StyleReminder::Clone() const {
  return std::make_unique<StyleReminder>(*this);
}

CStringW StyleReminder::GetNameId() const { return CStringW(u"Bern"); }

void StyleReminder::AddRules(Report::CssStyleSheet& sheet) const {
  // The base rules must come first: in CSS the later of two equally specific rules wins, so the
  // rules below can override them.
  AddBaseRules(sheet);
  AddStyleRule(sheet, u"body", {{u"font-family", u"verdana,arial,helvetica"}, {u"font-size", u"10"}});
  AddStyleRule(sheet, u"phead", {{u"border-bottom", u"0px"}});
  AddStyleRule(sheet, u"pfoot", {{u"border-top", u"0px"}});
  // Tables are as wide as their content, which applies to the summary; the heading and the
  // letter's details table are set to the full width by their own classes.
  AddStyleRule(sheet, u"table", {{u"width", u"auto"}});
  AddStyleRule(sheet, u"table.header", {{u"width", u"100%"}});
  AddStyleRule(sheet, u"td.header_left", {{u"text-align", u"left"}});
  AddStyleRule(sheet, u"td.header_right", {{u"text-align", u"right"}});
  AddStyleRule(sheet, u".header1", {{u"font-size", u"11"}, {u"font-weight", u"bold"}});
  AddStyleRule(sheet, u".header2", {{u"font-size", u"11"}});
  AddStyleRule(sheet, u".header3", {{u"font-size", u"10"}, {u"text-align", u"right"}});
  // The recipient's address sits where a window envelope shows it.
  AddStyleRule(sheet, u".address", {{u"padding-left", u"23em"}, {u"padding-bottom", u"8em"}});
  AddStyleRule(sheet, u".closure", {{u"padding-top", u"2em"}});
  AddStyleRule(sheet, u".date", {{u"padding-left", u"23em"}, {u"padding-bottom", u"2em"}});
  AddStyleRule(sheet, u".title",
               {{u"font-size", u"14"}, {u"font-weight", u"bold"}, {u"padding-bottom", u"2em"}});
  AddStyleRule(sheet, u".title2", {{u"font-size", u"14"}, {u"font-weight", u"bold"}});
  AddStyleRule(sheet, u".title3", {{u"font-size", u"8"}, {u"padding-top", u"2em"}});
  AddStyleRule(sheet, u"table.details", {{u"margin-top", u"2em"}, {u"width", u"100%"}});
  AddStyleRule(sheet, u"thead td", {{u"border-bottom", u"1pt solid black"}, {u"font-weight", u"bold"}});
  AddStyleRule(sheet, u"thead td.date",
               {{u"font-size", u"10"}, {u"padding-left", u"1em"}, {u"text-align", u"left"}});
  AddStyleRule(sheet, u"thead td.description", {{u"font-size", u"10"}, {u"text-align", u"left"}});
  AddStyleRule(sheet, u"thead td.amount", {{u"font-size", u"10"}, {u"text-align", u"right"}});
  AddStyleRule(sheet, u"tr", {{u"padding-bottom", u"0.2em"}});
  // Date cells share the class "date" with the place and date line of a letter. Without this more
  // specific rule they would inherit its indent of 23em from .date.
  AddStyleRule(sheet, u"td.date", {{u"padding-left", u"1em"}});
  AddStyleRule(sheet, u"td.description", {{u"font-size", u"10"}, {u"text-align", u"left"}});
  AddStyleRule(sheet, u"td.amount", {{u"font-size", u"10"}, {u"text-align", u"right"}});
  AddStyleRule(sheet, u"td.group",
               {{u"font-weight", u"bold"}, {u"padding-top", u"1em"}, {u"text-align", u"left"}});
  AddStyleRule(sheet, u"tr.total td.description", {{u"text-decoration", u"none"}});
  AddStyleRule(sheet, u"tr.total td.amount",
               {{u"border-top", u"1px solid black"},
                {u"border-bottom", u"double-strong black"},
                {u"padding-top", u"0.5em"}});
  // Only amount cells get the line above, so the currency between the two partial sums stays
  // without one.
  AddStyleRule(sheet, u"tr.partial_total td.amount",
               {{u"border-top", u"1px solid black"}, {u"padding-bottom", u"0.5em"}});
}
