// Report styles: the rules each style writes into a statement's style sheet,
// its parameters and their XML, and the style settings record.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../document/test_messages_support.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TextStyleFlags.h"
#include "report/CssProperty.h"
#include "report/CssStyle.h"
#include "report/CssStyleSheet.h"
#include "report/HtmlCssVisitor.h"
#include "report/ICssStyle.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "reportparams/DatiStileReport.h"
#include "reportparams/MarginiStampa.h"
#include "reportparams/StyleBuilder.h"
#include "reportparams/StyleClassic1.h"
#include "reportparams/StyleColor1.h"
#include "reportparams/StyleColor2.h"
#include "reportparams/StyleColor3.h"
#include "reportparams/StyleColor4.h"
#include "reportparams/StyleDefault.h"
#include "reportparams/StyleTable.h"
#include "test_support.h"

using paramtest::Utf8;
using paramtest::W;

namespace {

// A sheet that keeps the text of every rule added, in the order added.
class RecordingSheet : public Report::CssStyleSheet {
 public:
  // Prints the rule before handing it to the base class, so the record does not depend on what the
  // base does with the pointer. The base call keeps this a working sheet whose author rules and
  // zoom can be checked. Parsed counts on ParseText adding its rules through this override.
  void AddStyle(Report::CssStyle* rule) override {
    std::u16string text;
    Report::HtmlCssVisitor visitor(text);
    rule->Accept(visitor);
    rules.push_back(CStringW(text.c_str()).ToStdUtf8());
    Report::CssStyleSheet::AddStyle(rule);
  }
  // Ends each rule with a line break, the last one too, so two sheets compare equal only with the
  // same rules in the same order.
  std::string Text() const {
    std::string all;
    for (const std::string& rule : rules) all += rule + "\n";
    return all;
  }
  std::vector<std::string> rules;
};

// The rules of a style-sheet text as the engine's parser reads them, printed
// as the recording sheet prints added rules.
std::string Parsed(const std::string& css) {
  // Expected CSS goes through the same parser and printer as the recorded rules, so spacing in the
  // literals does not matter: "td.x { color: red }" and "td.x{color:red}" come out alike. The
  // order of the rules still counts.
  RecordingSheet sheet;
  sheet.ParseText(std::u16string(W(css.c_str()).View()));
  return sheet.Text();
}

// With a start position of 0, rfind can match only at index 0, so this tests the prefix without
// searching the rest of the text.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Uses a fresh sheet on each call, so one builder can be checked before and after its parameters
// change without the earlier rules piling up.
std::string Rules(const IStyleBuilder& builder) {
  RecordingSheet sheet;
  builder.AddRules(sheet);
  return sheet.Text();
}

// The base rules every named style starts with.
std::string BaseCss(const std::string& font = "arial, helvetica, sans-serif",
                    const std::string& align = "left", const std::string& inlineCss = "",
                    bool noBackground = false) {
  // The font goes into the body rule, the alignment into the four plain .header rules; the title
  // page's own headers take no alignment. Rules are compared in order, so a rule added to the base
  // set must be added at the same place here.
  std::string css = "body{font-family:" + font +
                    ";font-size:11pt}"
                    "div.cover-page{page-classes:cover-page}"
                    "@page.cover-page phead{display:none}"
                    "@page.cover-page pfoot{display:none}"
                    "phead{border-bottom:1pt solid black}"
                    "pfoot .leftbox{width:33%;text-align:left;display:inline}"
                    "pfoot .printdate{width:34%;text-align:center;display:inline;line-break-inside:never}"
                    "pfoot .pagenr{width:33%;text-align:right;display:inline}"
                    "@page div.title{margin-top:20em}"
                    "div.title .header1{font-size:18pt;font-weight:bold}"
                    "div.title .header2{font-size:16pt;font-weight:bold}"
                    "div.title .header3{font-size:14pt;font-weight:normal}"
                    "div.title .header4{font-size:14pt;font-weight:normal}"
                    ".header1{font-size:16pt;font-weight:bold;text-align:" +
                    align +
                    "}"
                    ".header2{font-size:14pt;font-weight:bold;text-align:" +
                    align +
                    "}"
                    ".header3{font-size:12pt;font-weight:normal;text-align:" +
                    align +
                    "}"
                    ".header4{font-size:12pt;font-weight:normal;text-align:" +
                    align +
                    "}"
                    ".sec-header{page-break-after:never}"
                    "div.section-title{margin-top:5em;margin-left:2em}"
                    "div.section-title p{margin-top:0.6em}"
                    "div.section-note{margin-top:2em}"
                    "div.section-note .header{margin-bottom:0.5em}"
                    "div.section-note p{margin-top:0.5em}"
                    "p.empty{margin-bottom:1em}"
                    "table{margin-top:2em;width:100%}"
                    "table.layout-bil{layout-sym:layout-bil}"
                    "table.layout-ce{layout-sym:layout-ce}"
                    ".theader1{font-size:16pt;font-weight:bold}"
                    ".theader2{font-size:16pt;font-weight:bold}"
                    ".theader3{font-size:16pt;font-weight:bold}"
                    "thead td{text-align:right}"
                    "thead td.description{text-align:left;font-size:14pt}"
                    "thead td.percentage{vertical-align:baseline}"
                    "td{padding-right:0.5em;padding-bottom:0.1em}"
                    "td.accountnr{vertical-align:baseline}"
                    "td.amount{padding-left:0.5em;text-align:right;vertical-align:baseline-lower}"
                    "div.foreign{text-align:right}"
                    "td.percentage{font-size:9pt;padding-left:0.5em;text-align:right;"
                    "vertical-align:baseline-lower}";
  // The inline style stands after the base rules but before the three closing rules and the named
  // style's own, so where selectors weigh the same the named style has the last word.
  css += inlineCss;
  // The mark stands on the selector, not on a declaration. It lets this rule beat backgrounds that
  // the named style adds further down; the cascade test at the end relies on that.
  if (noBackground) css += "* !important{background-color:transparent}";
  css +=
      ".page-break{page-break-before:always}"
      "thead td.period{line-break-inside:never}"
      "col.description{flexible-width:always}";
  return css;
}

// A constant rather than a function, because this style has no parameters of its own: the same
// text is expected before and after the changes in the table of styles.
const char* const kShangaiCss =
    "body{font-size:12pt}phead{border-bottom:0px}pfoot{border-top:0px}"
    "thead td{font-size:12pt;font-weight:bold;padding-bottom:1em;padding-top:0.5em}"
    "thead td.budget{font-size:10pt}thead td.percentage{font-size:10pt}"
    "thead td.previous{font-size:10pt}thead td.description{font-size:16pt}"
    "td.accountnr{font-size:9pt}td.amount{text-align:right}td.budget{font-size:10pt}"
    "div.foreign{font-size:9pt}td.percentage{font-size:9pt}td.previous{font-size:10pt}"
    "tr.group td{font-size:12pt;font-weight:bold;padding-bottom:0.3em;padding-top:0.3em}"
    "tr.group.first td{padding-top:0em}"
    "tr.group td.budget{font-size:10pt}"
    "tr.group td.percentage{font-size:9pt;text-decoration:none}"
    "tr.group td.previous{font-size:10pt}"
    "tr.group.level1 td{font-size:12pt;font-weight:bold;padding-bottom:1.0em;"
    "padding-top:1.0em;text-decoration:underline}"
    "tr.group.level1 td.budget{font-size:10pt}"
    "tr.group.level1 td.percentage{font-size:9pt;text-decoration:none}"
    "tr.group.level1 td.previous{font-size:10pt}"
    ".profit td{font-weight:bold;padding-bottom:1.0em;padding-top:1.0em;"
    "text-decoration:underline}"
    ".profit td.percentage{text-decoration:none}";

// Each argument is a line style with or without a width; the colour black is added here. In order
// they stand for parameters 300, 200, 301 and 201. The top border is passed first but written
// second: with "dashed" and "dotted" the group rule reads border-bottom:dotted
// black;border-top:dashed black.
std::string LondonCss(const std::string& groupTop, const std::string& groupBottom,
                      const std::string& totalTop, const std::string& totalBottom) {
  return "thead td{font-weight:bold;margin-bottom:1em;padding-top:0.5em}"
         "tr.group.has-childs td{font-weight:bold}"
         "tr.group.has-childs td.amount{border-bottom:" +
         groupBottom + " black;border-top:" + groupTop +
         " black}"
         "tr.level1 td.description{text-decoration:underline}"
         "tr.account.level1 td.description{text-decoration:none}"
         "tr.group.level1 td.description{text-decoration:none}"
         "tr.group.level1 td.amount{border-bottom:" +
         totalBottom + " black;border-top:" + totalTop + " black}";
}

// The arguments stand for parameters 200, 201, 1 and 2. Rows and totals have separate line styles
// but share one colour: "dotted" with "#000000" gives td{border-bottom:dotted #000000}. The line
// under the column heads stays transparent whatever the colour is.
std::string NewYorkCss(const std::string& rowBorder, const std::string& totalBorder,
                       const std::string& header, const std::string& colour) {
  return ".header1{font-size:11pt}.header2{font-size:11pt}.header3{font-size:11pt}"
         ".header4{font-size:11pt}"
         "thead td{background-color:" +
         header +
         ";border-bottom:solid 1px transparent;"
         "font-weight:bold;padding-bottom:0.2em;padding-left:0.5em;padding-right:0.5em;"
         "padding-top:0.2em}"
         "td{border-bottom:" +
         rowBorder + " " + colour +
         "}"
         "tr.account td{padding-left:0.5em}tr.group td{padding-left:0.5em}"
         "tr.group.has-childs td{font-weight:bold;padding-left:0em}"
         "tr.group.level1 td{border-bottom:" +
         totalBorder + " " + colour + ";font-weight:bold}";
}

// The first argument, parameter 1, colours both text and lines in the heads, the groups and the
// level 1 totals; the second, parameter 2, is the background of groups and totals. The level 1
// rule sets no left padding, so a level 1 group with children keeps the 0em of the rule before it.
std::string VastiraCss(const std::string& colour, const std::string& background) {
  return ".header1{font-size:11pt}.header2{font-size:11pt}.header3{font-size:11pt}"
         ".header4{font-size:11pt}phead{border-bottom:0px}pfoot{border-top:0px}"
         "thead td{border-bottom:1px solid " +
         colour + ";color:" + colour +
         ";font-weight:bold}"
         "td{border-bottom:1px dotted silver}"
         "tr.account td{padding-left:0.5em}tr.group td{padding-left:0.5em}"
         "tr.group.has-childs td{background-color:" +
         background + ";border-bottom:solid 1px " + colour + ";color:" + colour +
         ";font-weight:bold;padding-bottom:0.2em;padding-left:0em;padding-top:0.2em}"
         "tr.group.level1 td{background-color:" +
         background + ";border-bottom:1px solid " + colour + ";color:" + colour +
         ";font-weight:bold;padding-bottom:0.2em;padding-top:0.2em}";
}

// The arguments stand for parameters 1 and 2. Descriptions are indented from level 3 on, by the
// level less two in em: level 3 gets 1em, level 9 gets 7em, and levels 1 and 2 have no rule.
std::string ParisCss(const std::string& header, const std::string& balance) {
  return "table{border:solid black 1pt;margin-bottom:2em}"
         "thead td{font-weight:bold;border:solid black 1pt;border-bottom:solid black 2pt;"
         "background-color:" +
         header +
         "}"
         "col.balance{background-color:" +
         balance +
         "}"
         "td{border:dotted black 0.25pt;padding:0.2em}"
         "div.foreign{font-style:italic}"
         "tr.group{font-weight:bold}"
         "tr.group td{border:dotted black 0.25pt}"
         "tr.level3 td.description{padding-left:1em}"
         "tr.level4 td.description{padding-left:2em}"
         "tr.level5 td.description{padding-left:3em}"
         "tr.level6 td.description{padding-left:4em}"
         "tr.level7 td.description{padding-left:5em}"
         "tr.level8 td.description{padding-left:6em}"
         "tr.level9 td.description{padding-left:7em}"
         "tr.group.level1 td{border:dotted black 0.25pt}"
         "tr.group.level1 td.balance{border-top:solid black 1pt;border-bottom:double black 1pt}"
         "tr.group.level1 td.previous{border-top:solid black 1pt;border-bottom:double black 1pt}"
         "tr.group.level1 td.budget{border-top:solid black 1pt;border-bottom:double black 1pt}";
}

// The arguments follow parameters 1 to 5 and then 200. The fourth character of the account line is
// a colour, not a line: accountBorder joins borderStyle in the td rule, giving "1px solid #DDDDDD"
// by default. The amounts colour is used three times, for the amount column, the percentage column
// and the amount cells of account rows.
std::string BerlinCss(const std::string& colour, const std::string& amounts,
                      const std::string& accountBorder, const std::string& groups,
                      const std::string& totals, const std::string& borderStyle) {
  return "thead td{background-color:white;border-bottom:double " + colour +
         ";font-weight:bold;padding-left:0.2em;padding-right:0.2em;padding-top:0.2em;"
         "padding-bottom:0.2em}"
         "thead td.accountnr{border-bottom:solid 0px}thead td.description{border-bottom:solid 0px}"
         "col.amount{background-color:" +
         amounts + "}col.percentage{background-color:" + amounts +
         "}"
         "td{color:" +
         colour + ";padding-left:0.2em;padding-right:0.2em;border-bottom:" + borderStyle + " " +
         accountBorder +
         "}"
         "tr.account td.amount{background-color:" +
         amounts +
         "}"
         "tr.group.has-childs td{background-color:" +
         groups + ";border-bottom:1px solid " + colour + ";color:" + colour +
         ";font-style:italic;font-weight:bold;"
         "padding-bottom:0.2em;padding-top:0.2em}"
         "tr.group.level1 td{background-color:" +
         totals + ";border-bottom:double " + colour + ";color:" + colour +
         ";font-style:italic;font-weight:bold;padding-bottom:0.2em;"
         "padding-top:0.2em}";
}

}  // namespace

TEST(StyleBuilders, EachStyleWritesTheBaseRulesThenItsOwn) {
  const struct {
    const char* name;
    // A factory instead of a builder, so each entry starts from untouched defaults when its turn
    // comes.
    std::function<std::unique_ptr<IStyleBuilder>()> make;
    // What must follow the base rules while no parameter has been set.
    std::string ownDefaults;
    // Every own parameter changed, and the rules expected then.
    std::vector<std::pair<int, const char*>> changes;
    // What must follow the base rules once the changes are in; every changed value has to turn up
    // in its own place.
    std::string ownChanged;
  } styles[] = {
      {"Shangai", [] { return std::make_unique<StyleDefault>(); }, kShangaiCss, {}, kShangaiCss},
      {"New York",
       [] { return std::make_unique<StyleColor1>(); },
       NewYorkCss("1px solid", "2px solid", "#E0EFF6", "#DDDDDD"),
       {{200, "dotted"}, {201, "double"}, {1, "#111111"}, {2, "#000000"}},
       NewYorkCss("dotted", "double", "#111111", "#000000")},
      {"Vastira",
       [] { return std::make_unique<StyleColor2>(); },
       VastiraCss("#0066CC", "#E0EFF6"),
       {{1, "#AA0000"}, {2, "#00BB00"}},
       VastiraCss("#AA0000", "#00BB00")},
      {"London",
       [] { return std::make_unique<StyleClassic1>(); },
       LondonCss("1px solid", "1px solid", "1px solid", "double"),
       {{300, "dashed"}, {200, "dotted"}, {301, "2px solid"}, {201, "none"}},
       LondonCss("dashed", "dotted", "2px solid", "none")},
      {"Paris",
       [] { return std::make_unique<StyleColor3>(); },
       ParisCss("#D5DDF3", "#CCCCCC"),
       {{1, "#010101"}, {2, "#020202"}},
       ParisCss("#010101", "#020202")},
      {"Berlin",
       [] { return std::make_unique<StyleColor4>(); },
       BerlinCss("#000066", "#FFFFCC", "#DDDDDD", "#E0EFF6", "#E3DDC3", "1px solid"),
       {{1, "#000001"},
        {2, "#000002"},
        {3, "#000003"},
        {4, "#000004"},
        {5, "#000005"},
        {200, "dashed"}},
       BerlinCss("#000001", "#000002", "#000003", "#000004", "#000005", "dashed")},
  };
  for (const auto& style : styles) {
    SCOPED_TRACE(style.name);
    std::unique_ptr<IStyleBuilder> builder = style.make();
    // The defaults have to be checked first, since the builder keeps the values set below.
    EXPECT_EQ(Rules(*builder), Parsed(BaseCss() + style.ownDefaults));
    // SetParameter answers true only for an id the builder knows, so a wrong id in the table fails
    // here and not as a puzzling difference in the CSS.
    for (const auto& [id, value] : style.changes) EXPECT_TRUE(builder->SetParameter(id, W(value)));
    // Font and alignment belong to the base rules. Setting them on the same builder shows that a
    // named style passes them on along with its own changes.
    builder->SetParameter(StyleBuilder::kFontFamily, W("times, serif"));
    builder->SetParameter(StyleBuilder::kHeaderAlignment, W("center"));
    EXPECT_EQ(Rules(*builder), Parsed(BaseCss("times, serif", "center") + style.ownChanged));
  }
  // The plain builder stops after the base rules, and the interface class writes none.
  EXPECT_EQ(Rules(StyleBuilder()), Parsed(BaseCss()));
  EXPECT_EQ(Rules(IStyleBuilder()), "");
}

TEST(StyleBuilders, InlineStyleAndOptions) {
  doctest_support::ScopedMessages messages;
  StyleColor2 style;
  // The blanks and the line break vanish in parsing, so the expected text below can be written in
  // compact form.
  style.SetParameter(StyleBuilder::kInlineStyle, W("td.x { color: red }\n.y{font-size:8pt}"));
  // "-nobackground" has to be found among other options; "-a" adds no rule.
  style.SetParameter(StyleBuilder::kOptions, W("-a -nobackground"));
  EXPECT_EQ(Rules(style), Parsed(BaseCss("arial, helvetica, sans-serif", "left",
                                         "td.x{color:red}.y{font-size:8pt}", true) +
                                 VastiraCss("#0066CC", "#E0EFF6")));
  // A readable inline text reports nothing, which also makes the message count further down belong
  // to the damaged texts alone.
  EXPECT_EQ(messages.Count(), 0u);

  // A damaged inline text is reported and left out; the rest stays.
  for (const char* damaged : {"td { color: red", "td color: red }", "{color:red}", "a{b{}}", "p"}) {
    SCOPED_TRACE(damaged);
    StyleBuilder plain;
    plain.SetParameter(StyleBuilder::kInlineStyle, W(damaged));
    // The samples lack a closing brace, an opening brace, a selector or a block, or nest one block
    // in another. In each case none of the inline text reaches the sheet and the base rules come
    // out in full.
    EXPECT_EQ(Rules(plain), Parsed(BaseCss()));
  }
  // One message for each of the five damaged texts, all with the same id.
  EXPECT_EQ(messages.Ids(), std::vector<int>(5, 3591));
  // The message names the parameter at fault by the display name that SaveXml also writes for id
  // 700.
  EXPECT_EQ(messages.Item(0), "Style Inline");
}

TEST(StyleBuilders, PageHidingOrientationAndZoomRules) {
  StyleBuilder builder;
  RecordingSheet sheet;
  MarginiStampa margins;  // 25 / 25 / 20 / 20, header and footer 10
  // A fraction, to show that 12.5 is written as it is while whole margins appear as "25mm" without
  // decimals.
  margins.SetLeft(12.5f);
  margins.SetMinSectionSpace(30.0f);  // no effect on the page's side margin
  // Adds three rules: the page margins, the header distance below phead and the footer distance
  // above pfoot.
  builder.AddPageRule(sheet, margins);
  builder.HideEmpty(sheet);
  builder.HidePageHeader(sheet);
  builder.HidePageFooter(sheet);
  // An empty column name adds no rule; the expected text has a single col rule, the one for
  // "percentage".
  builder.HideColumn(sheet, CStringW());
  builder.HideColumn(sheet, W("percentage"));
  builder.SetLandscape(sheet);
  // Both orientation calls add a rule and the second does not remove the first. In the cascade the
  // later one counts, so the order of the calls decides.
  builder.SetPortrait(sheet);
  // Single lengths carry no trailing blank.
  EXPECT_EQ(sheet.Text(),
            "@page {margin-top:25mm;margin-bottom:20mm;margin-left:12.5mm;margin-right:20mm;}\n"
            "phead {margin-bottom:10mm;}\npfoot {margin-top:10mm;}\n" +
                Parsed(".empty{display:none}phead{display:none}pfoot{display:none}"
                       "col.percentage{display:none}@page{size:landscape}@page{size:portrait}"));

  const struct {
    int percent;
    float zoom;
  } zooms[] = {{100, 1.0f}, {9, 1.0f}, {0, 1.0f}, {150, 1.0f}, {50, 0.5f}, {99, 0.99f}};
  // 50 and 99 become the factors 0.5 and 0.99. The samples from 100 up and from 9 down leave the
  // factor at 1.0, so neither enlarging nor an unset zoom of 0 has an effect.
  for (const auto& z : zooms) {
    SCOPED_TRACE(z.percent);
    // A new sheet for each percentage; on a shared one an ignored value would show the factor of
    // the case before.
    Report::CssStyleSheet zoomed;
    builder.SetZoom(zoomed, z.percent);
    EXPECT_FLOAT_EQ(zoomed.GetZoom(), z.zoom);
  }
}

TEST(StyleBuilders, ParametersAndTheirXml) {
  StyleColor2 style;
  // Setting an id that is not registered is refused and adds nothing; reading it gives an empty
  // text, not an error.
  EXPECT_FALSE(style.SetParameter(9, W("x")));
  EXPECT_EQ(Utf8(style.GetParameter(9)), "");
  // The two colours of this style plus the four parameters of the base builder: font, header
  // alignment, inline style and options.
  EXPECT_EQ(style.GetParameters().size(), 6u);
  EXPECT_TRUE(style.SetParameter(1, W("#123456")));

  tinyxml2::XMLDocument document;
  // tinyxml2 nodes belong to the document that creates them, so SaveXml is given the same document
  // its result is then inserted into.
  document.InsertEndChild(style.SaveXml(document));
  // The second argument selects compact output, without line breaks or indents, so the text can be
  // compared with plain literals.
  tinyxml2::XMLPrinter printer(nullptr, true);
  document.Print(&printer);
  const std::string text = printer.CStr();
  // Parameters are written in ascending id, starting with 1. The changed colour appears as the
  // value while the default keeps the original one.
  EXPECT_PRED2(StartsWith, text,
               "<styleBuilder><style><id>1</id><parameter><paramStyle>"
               "<name>Groups and totals: Text and border: Color</name><value>#123456</value>"
               "<type>5</type><defaultValue>#0066CC</defaultValue></paramStyle></parameter>"
               "</style><style><id>2</id>");
  // Id 700 closes the list, and its empty value and default are written as empty elements.
  EXPECT_NE(text.find("<style><id>700</id><parameter><paramStyle><name>Style Inline</name>"
                      "<value/><type>4</type><defaultValue/></paramStyle></parameter></style>"
                      "</styleBuilder>"),
            std::string::npos);

  // Loading replaces the registered parameters and adds unknown ids.
  StyleColor2 loaded;
  // Parsing again replaces what the document held. The text has a known id, an unknown one with a
  // parameter, one without a parameter and a style without an id. The styleBuilder sits below the
  // root, where LoadXml has to find it.
  ASSERT_EQ(document.Parse(
                "<x><styleBuilder><style><id>1</id><parameter><paramStyle><value>#654321</value>"
                "</paramStyle></parameter></style><style><id>9</id><parameter><paramStyle>"
                "<name>Extra</name><value>v</value><type>4</type></paramStyle></parameter></style>"
                "<style><id>8</id></style><style><parameter/></style></styleBuilder></x>"),
            tinyxml2::XML_SUCCESS);
  loaded.LoadXml(document.RootElement());
  EXPECT_EQ(Utf8(loaded.GetParameter(1)), "#654321");
  const auto parameters = loaded.GetParameters();
  EXPECT_EQ(Utf8(parameters.at(1).name), "");  // read whole from the XML
  // The XML gave no type for id 1, so the registered type 5 is gone as well as the name.
  EXPECT_EQ(parameters.at(1).type, 0);
  EXPECT_EQ(Utf8(parameters.at(9).value), "v");
  EXPECT_EQ(parameters.count(8), 0u);
  // The six registered parameters plus id 9; id 8 and the style without an id add none.
  EXPECT_EQ(parameters.size(), 7u);
  // Id 9 was refused on a fresh builder of this class; once loaded it can be set like the others.
  EXPECT_TRUE(loaded.SetParameter(9, W("w")));

  // The style page lists the borders, colours, fonts and alignments by name.
  ListaContCampo editable;
  StyleClassic1().FillEditableParameters(editable);
  std::string listed;
  for (const ContCampo& item : editable) listed += Utf8(item.GetField(1)) + " ";
  // The order is not that of the ids: the borders of the totals come before those of the groups.
  // The inline text, id 700, is not offered for editing here.
  EXPECT_EQ(listed, "201 301 200 300 100 50 ");
}

TEST(StyleBuilders, TableRowStylesInOrderOfFirstAppearance) {
  RigaList rows;
  // A code is the size in percent plus 1024 for bold and 2048 for italic: 1144 is 120 bold, and 80
  // with both is 80 + 1024 + 2048 = 3152. 0 and 1144 occur twice to show that repeats are dropped.
  for (int32_t code : {0, 1144, 0, 2048, 1144, MakeTextStyle(80, true, true)}) {
    Riga row;
    row.textStyle = code;
    rows.AppendRow(row, true);
  }
  StyleTable table(&rows);
  // Six rows give four rules, each named ".rs" plus the code. Codes 0 and 2048 have no size part
  // and are written as 100%. No base rules come before them.
  EXPECT_EQ(Rules(table), Parsed(".rs0{font-size:100%}.rs1144{font-size:120%;font-weight:bold}"
                                 ".rs2048{font-size:100%;font-style:italic}"
                                 ".rs3152{font-size:80%;font-weight:bold;font-style:italic}"));
  EXPECT_EQ(Rules(StyleTable(nullptr)), "");
}

TEST(DatiStileReport, XmlWithTheRegisteredBuilders) {
  DatiStileReport settings;
  settings.RegisterBuiltInStyles();
  // Style 2, Vastira, is selected until something else is chosen.
  EXPECT_EQ(settings.selectedStyle, 2);
  settings.selectedStyle = 3;
  settings.orientation = W("landscape");
  settings.zoom = 80;
  settings.removeBaseFormatting = false;
  settings.printErrorMessages = true;
  settings.externalStyleFile = W("a & b.css");
  settings.description = W("mine");
  // A value inside one builder, to check that builders are saved and read with their parameters
  // and not just by id.
  settings.GetBuilder(3)->SetParameter(201, W("dotted"));

  tinyxml2::XMLDocument document;
  document.InsertEndChild(settings.WriteXml(document));
  tinyxml2::XMLPrinter printer(nullptr, true);
  document.Print(&printer);
  const std::string text = printer.CStr();
  // A false flag is written as an empty element and a true one as 1. The ampersand of the file
  // name is escaped once by the record and once more by the printer, hence "&amp;amp;" in the
  // printed text.
  EXPECT_PRED2(StartsWith, text,
               "<datiStileReport><stileSelezionato>3</stileSelezionato>"
               "<csFileStileEsterno>a &amp;amp; b.css</csFileStileEsterno>"
               "<rimuoviFormattazioneBase/><rimuoviEsclusioneRighe/>"
               "<csOrientamento>landscape</csOrientamento>"
               "<orientamentoSelezionato>0</orientamentoSelezionato>"
               "<stampaMessaggiErrore>1</stampaMessaggiErrore><nZoom>80</nZoom>"
               "<buildersList><builder><id>0</id><styleBuilder>");
  EXPECT_NE(text.find("</buildersList><ParametriDlgCC_default><lastPage>0</lastPage>"
                      "<csDescrizioneParametri>mine</csDescrizioneParametri>"
                      "</ParametriDlgCC_default></datiStileReport>"),
            std::string::npos);

  // Read into records with the styles registered: ids 0 to 5 load.
  DatiStileReport read;
  read.RegisterBuiltInStyles();
  // Reads the nodes just built, not the printed text, so there is one escape of the file name left
  // for ReadXml to undo.
  read.ReadXml(document.RootElement());
  EXPECT_EQ(read.selectedStyle, 3);
  EXPECT_EQ(Utf8(read.orientation), "landscape");
  EXPECT_EQ(read.zoom, 80);
  EXPECT_FALSE(read.removeBaseFormatting);
  EXPECT_TRUE(read.printErrorMessages);
  EXPECT_EQ(Utf8(read.externalStyleFile), "a & b.css");
  EXPECT_EQ(Utf8(read.description), "mine");
  EXPECT_EQ(Utf8(read.GetBuilder(3)->GetParameter(201)), "dotted");

  // A record without builders skips every saved one; an unknown id 7 too.
  DatiStileReport bare;
  bare.ReadXml(document.RootElement());
  // ReadXml fills builders that are already registered and creates none, so the styles have to be
  // registered before reading.
  EXPECT_TRUE(bare.GetBuilders().empty());
  tinyxml2::XMLDocument seven;
  // Here datiStileReport is a child of the root, whereas above it was the root itself; ReadXml
  // handles both.
  ASSERT_EQ(seven.Parse("<parametriStile><datiStileReport><buildersList><builder><id>7</id>"
                        "<styleBuilder><style><id>1</id><parameter><paramStyle><value>x</value>"
                        "</paramStyle></parameter></style></styleBuilder></builder></buildersList>"
                        "</datiStileReport></parametriStile>"),
            tinyxml2::XML_SUCCESS);
  read.ReadXml(seven.RootElement());
  EXPECT_EQ(read.GetBuilders().size(), 6u);
  // An id without a builder gives null, so a caller must check before using the result.
  EXPECT_EQ(read.GetBuilder(7), nullptr);
  EXPECT_EQ(read.selectedStyle, 3);  // absent elements leave the fields

  // Copies own their builders.
  DatiStileReport copy(read);
  copy.GetBuilder(3)->SetParameter(201, W("none"));
  EXPECT_EQ(Utf8(read.GetBuilder(3)->GetParameter(201)), "dotted");
  // The copied builder is still the London style, with its own name, and not merely a set of
  // parameters.
  EXPECT_EQ(Utf8(copy.GetBuilder(3)->GetNameId()), "London (Double underlined totals)");
}

TEST(DatiStileReport, ApplyingTheSelectedStyle) {
  DatiStileReport settings;
  settings.RegisterBuiltInStyles();
  settings.selectedStyle = DatiStileReport::kShangai;
  settings.zoom = 50;
  MarginiStampa margins;
  RecordingSheet sheet;
  // The result is the builder that was applied, or null when the selected id has none.
  ASSERT_NE(settings.ApplyStyle(sheet, margins), nullptr);
  // Fixes the order of the whole sheet: page margins, base rules, the style's own rules,
  // orientation. No orientation was set here and the portrait rule is written.
  EXPECT_EQ(sheet.Text(),
            "@page {margin-top:25mm;margin-bottom:20mm;margin-left:25mm;margin-right:20mm;}\n"
            "phead {margin-bottom:10mm;}\npfoot {margin-top:10mm;}\n" +
                Parsed(BaseCss() + kShangaiCss + "@page{size:portrait}"));
  EXPECT_FLOAT_EQ(sheet.GetZoom(), 0.5f);

  // An id that is not registered: no style rules at all.
  settings.selectedStyle = 7;
  RecordingSheet none;
  EXPECT_EQ(settings.ApplyStyle(none, margins), nullptr);
  // Even the margin rules are missing: the builder is looked up before anything is written.
  EXPECT_TRUE(none.rules.empty());
  EXPECT_TRUE(none.GetAuthorRules().empty());
}

TEST(DatiStileReport, ChoicesOfTheStylePage) {
  DatiStileReport settings;
  settings.RegisterBuiltInStyles();
  ListaContCampo list;
  settings.FillStyleList(list);
  std::string styles;
  for (const ContCampo& item : list)
    styles += Utf8(item.GetField(1)) + " " + Utf8(item.GetField(3)) + "|";
  // Field 1 of each entry is the style id, field 3 the name shown. The ids follow one another from
  // 0.
  EXPECT_EQ(styles,
            "0 Shangai (Black & White)|1 New York (Highlighted headers)|"
            "2 Vastira (Highlighted groups)|3 London (Double underlined totals)|"
            "4 Paris (Box & Grid)|5 Berlin (Coloured columns)|");

  const struct {
    // A parameter type, or -1 to ask for the page's orientations, which are no parameter type.
    int type;
    const char* expected;
  } kinds[] = {
      {StyleParameter::kBorder,
       "1px solid=solid 1px|2px solid=solid 2px|dashed=dashed|dotted=dotted|double=double|"
       "double-strong=double-strong|none=none|"},
      {StyleParameter::kFontFamily,
       "arial, helvetica, sans-serif=arial, helvetica, sans-serif|times, serif=times, serif|"},
      {StyleParameter::kAlignment, "center=Center|left=Left|right=Right|"},
      {StyleParameter::kColour, ""},
      {-1, "auto=Auto|landscape=Landscape|portrait=Portrait|"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.type);
    // A new list for each kind, so entries of one cannot appear under the next. The colour case
    // expects an empty list: colours have no fixed choices.
    ListaContCampo choices;
    if (kind.type < 0)
      DatiStileReport::FillOrientationChoices(choices);
    else
      DatiStileReport::FillParameterChoices(kind.type, choices);
    std::string shown;
    for (const ContCampo& item : choices)
      shown += Utf8(item.GetField(1)) + "=" + Utf8(item.GetField(3)) + "|";
    // Key and shown text can differ: the border "1px solid" is stored in that CSS form but shown
    // as "solid 1px". The entries stand in the order of their keys.
    EXPECT_EQ(shown, kind.expected);
  }
}

// The named styles through the cascade on a statement's nodes.
TEST(StyleBuilders, CascadeOnStatementCells) {
  Report::TableNode table;
  // Row and cell classes are what the selectors match on; several in one text are separated by
  // blanks, so this row answers to both tr.group and tr.level1.
  Report::TableRowNode* total = table.AddRow(u"group level1");
  Report::TableCellNode* totalAmount = total->AddCell(u"100", u"amount");
  Report::TableRowNode* account = table.AddRow(u"account level5");
  Report::TableCellNode* accountAmount = account->AddCell(u"5", u"amount");
  Report::TableCellNode* description = account->AddCell(u"Cash", u"description");
  // Returns the computed text of one property, or "(none)" when the node has no style or the style
  // lacks the property, so a failed check prints something readable instead of using a null
  // pointer.
  const auto value = [](Report::CssStyleSheet& sheet, const Report::INode* node,
                        const char16_t* property) {
    const Report::ICssStyle* style = sheet.ComputeStyle(node);
    const char16_t* text =
        style ? style->GetPropertyText(Report::CssPropertyId(property)) : nullptr;
    return text ? Utf8(CStringW(text)) : std::string("(none)");
  };

  // Berlin: account amounts on the amount colour, level-1 totals on theirs.
  Report::CssStyleSheet berlin;
  StyleColor4().AddRules(berlin);
  // The total's colour is Berlin's parameter 5, from the tr.group.level1 rule; the account amount
  // gets parameter 2, from tr.account td.amount.
  EXPECT_EQ(value(berlin, totalAmount, u"background-color"), "#E3DDC3");
  EXPECT_EQ(value(berlin, accountAmount, u"background-color"), "#FFFFCC");

  // Paris: a level-5 description is indented 3em.
  Report::CssStyleSheet paris;
  StyleColor3().AddRules(paris);
  // Level 5 less two gives 3em. The td rule also sets a padding of 0.2em, but the selector with
  // the row's class is more specific and wins.
  EXPECT_EQ(value(paris, description, u"padding-left"), "3em");

  // "-nobackground" clears every background, the named style's too.
  StyleColor4 plain;
  plain.SetParameter(StyleBuilder::kOptions, W("-nobackground"));
  Report::CssStyleSheet cleared;
  plain.AddRules(cleared);
  // The clearing rule stands before Berlin's own rules and has the weakest selector, so it wins by
  // its important mark alone. Without that mark this cell would show #E3DDC3 as above.
  EXPECT_EQ(value(cleared, totalAmount, u"background-color"), "transparent");
}
