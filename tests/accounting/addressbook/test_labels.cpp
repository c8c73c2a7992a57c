// Label printing: the composition of a label's lines, the labels of a table,
// the document of the label sheet (start position, copies, page breaks, the
// printer-margin classes), its style sheet (also under a locale with a
// decimal comma), the layout warnings with the warn flag on and off, and the
// print passes of the command.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "accounting/addressbook/ReportEtichette.h"
#include "foundation/ListaContCampo.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/HtmlCssVisitor.h"
#include "report/INode.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "test_address_book_fixture.h"

using namespace addrtest;

namespace {

// These items share one integer list with column ids such as kName (1011), so a layout is a flat
// sequence in which a column id adds that column's value and these three shape the lines between
// values.
constexpr int kSpace = StruStampaEtichette::kSpace;
constexpr int kReturn = StruStampaEtichette::kReturn;
constexpr int kAlways = StruStampaEtichette::kAlwaysReturn;

// Items go in through AddLayoutItem in argument order, which is the order of composition. With no
// items the layout stays empty, the state that BuildLabels refuses.
StruStampaEtichette WithLayout(std::initializer_list<int> items) {
  StruStampaEtichette settings;
  for (int item : items) settings.AddLayoutItem(item);
  return settings;
}

// Reads the lines by key up to the highest one present, so a line absent in the middle shows as an
// empty string instead of closing the gap. A label with no field from kFirstLineField on gives an
// empty vector, which is how the tests tell "no line" from "one blank line".
std::vector<std::string> Lines(const ContCampo& label) {
  std::vector<std::string> lines;
  for (int key = StruStampaEtichette::kFirstLineField; key <= label.GetHighestKey(); ++key) {
    lines.push_back(Utf8(label.GetField(key)));
  }
  return lines;
}

// A cell as "text/next line{classes}", "-" for an empty cell.
std::string RenderInline(const Report::INode& node) {
  // A br becomes "/" and a span its text; other nodes pass on what their children give, so wrapper
  // nodes leave no trace. Two breaks in a row therefore show as "//", an empty line between two
  // texts.
  if (node.GetTagName() == u"br") return "/";
  if (node.GetTagName() == u"span") return Utf8(CStringW(node.GetText().c_str()));
  std::string text;
  for (const Report::INode* child : node.GetChildren()) text += RenderInline(*child);
  return text;
}

// Names keep the order in which the node holds them, so the expected strings fix that order too:
// top or bottom comes before left, and left before right.
std::string Classes(const Report::INode& node) {
  std::string text;
  for (const auto& name : node.GetClasses()) {
    if (!text.empty()) text += " ";
    text += Utf8(CStringW(name->c_str()));
  }
  return text;
}

// One line per table ("table" and its classes) and per row (its cells).
std::vector<std::string> Render(const Report::DocumentNode& document) {
  std::vector<std::string> lines;
  for (const Report::INode* table : document.GetChildren()) {
    // The blank after "table" stays even without classes, which is why the expected first line is
    // "table " with a trailing blank.
    lines.push_back(("table " + Classes(*table)));
    for (const Report::INode* row : table->GetChildren()) {
      std::string line;
      for (const Report::INode* cell : row->GetChildren()) {
        if (!line.empty()) line += " | ";
        // An empty cell is written before its classes are looked at, so "-" says nothing about the
        // classes such a cell may carry.
        if (cell->GetChildren().empty()) {
          line += "-";
          continue;
        }
        line += RenderInline(*cell);
        const std::string classes = Classes(*cell);
        if (!classes.empty()) line += "{" + classes + "}";
      }
      lines.push_back(line);
    }
  }
  return lines;
}

// The label list of names "L1" .. "Ln", each from row i - 1.
ListaContCampo Labels(int n) {
  // Row 0 is stored as no field at all, but GetFieldInt still reads it as 0, so the first label
  // needs no special case here.
  ListaContCampo labels;
  for (int i = 1; i <= n; ++i) {
    ContCampo label;
    label.SetFieldInt(StruStampaEtichette::kLabelRowField, i - 1);
    label.SetField(StruStampaEtichette::kFirstLineField, W("L" + std::to_string(i)));
    labels.Append(label);
  }
  return labels;
}

// The paper is A4 portrait in points, with no printer margins. The style sheet argument is null
// because Build makes the document and the sheet independently; SheetText does the reverse. A
// failing Build is reported from here, and the rendering is still returned.
std::vector<std::string> BuildDocument(const ListaContCampo& labels, const StruStampaEtichette& settings) {
  Report::DocumentNode document;
  ReportEtichette report(labels, settings, nullptr);
  EXPECT_TRUE(report.Build(&document, nullptr, FloatSize(595, 842), FloatRect()));
  return Render(document);
}

// The label list is empty because the rules depend on the settings, the paper and the printer
// margins alone. The visitor writes into text, which therefore has to be declared before it and
// outlive it.
std::string SheetText(const StruStampaEtichette& settings, const FloatSize& page, const FloatRect& printer) {
  Report::CssStyleSheet sheet;
  ReportEtichette report(ListaContCampo(), settings, nullptr);
  report.Build(nullptr, &sheet, page, printer);
  std::u16string text;
  Report::HtmlCssVisitor visitor(text);
  sheet.Accept(visitor);
  return Utf8(CStringW(text.c_str()));
}

using LabelComposition = AddressBookTest;

TEST_F(LabelComposition, LinesFollowTheLayoutItems) {
  Fill({{{kSalutation, "Mrs"}, {kName, "Ann Lee"}, {kTown, "Rome"}, {kZip, "00100"}}});
  const Riga& row = *Data().GetRows().GetAt(0);
  const struct {
    const char* name;
    // The braces that fill this member belong to the initialiser of cases, so their hidden arrays
    // live as long as cases does. Copying an initializer_list out to something longer-lived would
    // leave it dangling.
    std::initializer_list<int> layout;
    std::vector<std::string> lines;
  } cases[] = {
      {"blank between values, empty company", {kName, kSpace, kCompany, kReturn, kTown}, {"Ann Lee ", "Rome"}},
      {"blank at the start of a line is dropped", {kSpace, kName}, {"Ann Lee"}},
      {"return ends a line that is not empty", {kName, kReturn, kReturn, kTown}, {"Ann Lee", "Rome"}},
      {"always return on an empty line gives a blank line", {kName, kReturn, kAlways, kTown}, {"Ann Lee", " ", "Rome"}},
      {"always return after a value", {kSalutation, kAlways, kZip, kSpace, kTown}, {"Mrs", "00100 Rome"}},
      {"empty values give no line", {kCompany, kReturn, kCountry}, {}},
      {"nothing after the last item", {kName, kReturn}, {"Ann Lee"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ContCampo label;
    // A leftover at key 99 proves that composing clears the label first. Were it kept, Lines would
    // also run on to key 99 and return dozens of empty lines.
    label.SetField(99, W("stale"));
    // True is expected for every case, including the one whose values are all empty: having no
    // line is not a failure.
    EXPECT_TRUE(WithLayout(c.layout).ComposeLabelText(Data(), row, label));
    EXPECT_EQ(Lines(label), c.lines);
    EXPECT_TRUE(label.GetField(99).IsEmpty());
  }
}

TEST_F(LabelComposition, CompositionStopsAtTheFirstMissingItem) {
  Fill({{{kName, "Ann"}, {kTown, "Rome"}}});
  StruStampaEtichette settings;
  // The keys are set by hand because the gap at 3 is the point of the test; layout items are read
  // from key 1 upwards.
  settings.layout.SetFieldInt(1, kName);
  settings.layout.SetFieldInt(2, kReturn);
  settings.layout.SetFieldInt(4, kTown);  // key 3 missing: Town is never reached
  ContCampo label;
  settings.ComposeLabelText(Data(), *Data().GetRows().GetAt(0), label);
  EXPECT_EQ(Lines(label), (std::vector<std::string>{"Ann"}));
}

TEST_F(LabelComposition, LabelsOfTakenRowsWithCopiesAndSelection) {
  Fill({{{kName, "A"}}, {}, {{kCompany, "only a company"}}, {{kName, "B"}}, {{kName, "C"}}});
  StruStampaEtichette settings = WithLayout({kName});
  ListaContCampo labels;
  ASSERT_TRUE(settings.BuildLabels(Data(), labels));
  // The empty row takes no label; the row without a Name takes a blank one.
  std::vector<std::string> seen;
  // Field 1 holds the table row and field 10 the first line. Row numbers are those of the table,
  // so the skipped empty row 1 leaves a gap: 0, 2, 3, 4.
  for (int i = 0; i < labels.GetCount(); ++i) {
    const ContCampo& label = *labels.GetAt(i);
    seen.push_back(std::to_string(label.GetFieldInt(1)) + ":" + Utf8(label.GetField(10)));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"0:A", "2:", "3:B", "4:C"}));
  EXPECT_TRUE(labels.GetAt(0)->GetField(1).IsEmpty());  // row 0 is stored as no field

  // Both ends of the selection count, so rows 3 and 4 are taken, and the copies of one row stay
  // together: B, B, C, C and not B, C, B, C.
  settings.copies = 2;
  settings.selectedRowsOnly = true;
  settings.firstRow = 3;
  settings.lastRow = 4;
  labels.Clear();
  ASSERT_TRUE(settings.BuildLabels(Data(), labels));
  seen.clear();
  for (int i = 0; i < labels.GetCount(); ++i) seen.push_back(Utf8(labels.GetAt(i)->GetField(10)));
  EXPECT_EQ(seen, (std::vector<std::string>{"B", "B", "C", "C"}));
}

// The table has a row with a name, so the refusal can only come from the empty layout and not from
// a lack of rows to print.
TEST_F(LabelComposition, EmptyLayoutIsRefusedWithItsMessage) {
  Fill({{{kName, "A"}}});
  ListaContCampo labels;
  EXPECT_FALSE(StruStampaEtichette().BuildLabels(Data(), labels));
  EXPECT_EQ(labels.GetCount(), 0);
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Id(0), 7826);
  EXPECT_EQ(messages.Text(0), "Selection fields area for printing labels is blank");
}

// --- The document ---

TEST(LabelDocument, StartPositionLeavesEmptyCellsBeforeTheFirstLabel) {
  StruStampaEtichette settings;
  // Both start values count from 0. Column 1 of row 2 skips 2 * 3 + 1 = 7 cells, so L1 lands in
  // the middle of the third row and L4 in the middle of the fourth. The rest of that row is filled
  // with an empty cell, but the four rows below it are not made.
  settings.startColumn = 1;  // Horizontal 2
  settings.startRow = 2;     // Vertical 3
  EXPECT_EQ(BuildDocument(Labels(4), settings),
            (std::vector<std::string>{"table ", "- | - | -", "- | - | -",
                                      "- | L1 | L2{right-printer-margin}",
                                      "L3{left-printer-margin} | L4 | -"}));
}

TEST(LabelDocument, CopiesRunOnAcrossRows) {
  StruStampaEtichette settings;
  settings.labelsDown = 2;
  ListaContCampo labels;
  for (int i = 0; i < 2; ++i) {
    // The report prints the list as it stands, so copies have to be repeated in it beforehand.
    // Three of each of two labels fill the 3 x 2 page exactly. The temporary list lives until the
    // end of the statement, long enough for the pointer from GetAt.
    for (int copy = 0; copy < 3; ++copy) labels.Append(*Labels(2).GetAt(i));
  }
  EXPECT_EQ(BuildDocument(labels, settings),
            (std::vector<std::string>{
                "table ",
                "L1{top-printer-margin left-printer-margin} | L1{top-printer-margin} | "
                "L1{top-printer-margin right-printer-margin}",
                "L2{bottom-printer-margin left-printer-margin} | L2{bottom-printer-margin} | "
                "L2{bottom-printer-margin right-printer-margin}"}));
}

TEST(LabelDocument, EachPageIsATableAfterAPageBreak) {
  StruStampaEtichette settings;  // 3 x 8
  const std::vector<std::string> lines = BuildDocument(Labels(25), settings);
  // 24 labels fill the first page: one table line and 8 rows. Label 25 adds a second table line
  // and one row, 11 lines in all. The assertion stops the test before the indexing below could run
  // past the end.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "table ");
  EXPECT_EQ(lines[1], "L1{top-printer-margin left-printer-margin} | L2{top-printer-margin} | "
                      "L3{top-printer-margin right-printer-margin}");
  EXPECT_EQ(lines[2], "L4{left-printer-margin} | L5 | L6{right-printer-margin}");
  EXPECT_EQ(lines[8], "L22{bottom-printer-margin left-printer-margin} | L23{bottom-printer-margin} | "
                      "L24{bottom-printer-margin right-printer-margin}");
  EXPECT_EQ(lines[9], "table pagebreakbefore");
  // The first row of the later page gets the top margin class again, and its unused cells are
  // filled up to the full width.
  EXPECT_EQ(lines[10], "L25{top-printer-margin left-printer-margin} | - | -");
}

TEST(LabelDocument, LinesOfALabelAreSeparatedByLineBreaksAndCellsNameTheirRow) {
  ListaContCampo labels;
  ContCampo label;
  label.SetFieldInt(1, 7);
  label.SetField(10, W("Ann"));
  label.SetField(12, W("Rome"));  // line 11 absent: an empty line
  labels.Append(label);
  StruStampaEtichette settings;
  settings.labelsAcross = 1;
  settings.labelsDown = 1;
  Report::DocumentNode document;
  ReportEtichette report(labels, settings, nullptr);
  report.Build(&document, nullptr, FloatSize(595, 842), FloatRect());
  EXPECT_EQ(Render(document)[1],
            "Ann//Rome{top-printer-margin bottom-printer-margin left-printer-margin right-printer-margin}");
  // Each label has one message record, which keeps the table row 7 from field 1; column -1 stands
  // for no particular column.
  ASSERT_EQ(report.GetMessages().size(), 1u);
  EXPECT_EQ(report.GetMessages()[0].row, 7);
  EXPECT_EQ(report.GetMessages()[0].column, -1);
  const Report::INode* cell = document.GetChildren()[0]->GetChildren()[0]->GetChildren()[0];
  // The cell carries 0, the position of its label in the list and of its record in GetMessages,
  // not the table row 7. ReportEtichetteMsgs uses such a position to get back to the row.
  EXPECT_EQ(cell->GetRowNumber(), 0);
  EXPECT_EQ(Classes(*cell->GetChildren()[0]), "label");
  EXPECT_EQ(Classes(*cell->GetChildren()[0]->GetChildren()[0]), "labeltext");
}

// --- The style sheet ---

// The sheet as an HTML style block writes it (by specificity, the margin
// shorthand as its four sides); the rules without borders let the rows fill
// the paper's height.
const char* const kDefaultSheet =
    ".label {margin-top:1mm;margin-bottom:1mm;margin-left:1mm;margin-right:1mm;display:inline;}"
    ".labeltext {font-size:12pt;hanging_ident:0.5em;text-align:left;}"
    "@page {margin-top:0mm;margin-left:0mm;}"
    "table {width:209.903mm;page-break-inside:never;}"
    "td {width:69.9676mm;}"
    "col {width:69.9676mm;}"
    "tr {height:37.1299mm;}"
    "td {text-align:center;vertical-align:middle;overflow:shrink;overflow-shrink-max:0.666667;}"
    "@page {border-top-width:0;border-bottom-width:0;}"
    "phead {border-top-width:0;border-bottom-width:0;}"
    "pfoot {border-top-width:0;border-bottom-width:0;}"
    "pbody {border-top-width:0;border-bottom-width:0;}"
    "table {border-top-width:0;border-bottom-width:0;}";

// 595 points are 595 * 25.4 / 72 = 209.903 mm, a third of which is 69.9676 mm; 842 points are
// 297.039 mm, an eighth of which is 37.1299 mm. The shrink limit is the smallest font size divided
// by the base size.
TEST(LabelStyleSheet, DefaultsOnAnA4PortraitPaper) {
  EXPECT_EQ(SheetText(StruStampaEtichette(), FloatSize(595, 842), FloatRect()), kDefaultSheet);
}

TEST(LabelStyleSheet, NumbersIgnoreALocaleWithADecimalComma) {
  // The name is copied into a string because a later setlocale may overwrite the buffer it
  // returns.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) FAIL() << "de_DE.UTF-8 is not installed (scripts/install-deps generates it)";
  // Both the C locale and the C++ global locale are switched, since number formatting may go
  // through either: printf-like functions use the first, newly made streams the second.
  std::locale::global(std::locale("de_DE.UTF-8"));
  const std::string german = SheetText(StruStampaEtichette(), FloatSize(595, 842), FloatRect());
  std::locale::global(std::locale::classic());
  // This comes after the C++ locale is reset, because setting a named global locale also changes
  // the C locale and would undo the restore. The comparison waits until both are back.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(german, kDefaultSheet);
}

TEST(LabelStyleSheet, SettingsAndPrinterMarginsShapeTheRules) {
  StruStampaEtichette settings;
  settings.pageMarginLeft = 100;   // 10 mm
  settings.pageMarginRight = 50;   // 5 mm
  settings.pageMarginTop = 200;    // 20 mm
  settings.labelsAcross = 2;
  settings.labelsDown = 4;
  settings.reduceToFit = false;
  settings.centreVertically = false;
  settings.centreHorizontally = false;
  settings.baseFontSize = 10;
  settings.minFontSize = 5;
  settings.labelMarginLeft = 20;   // 2 mm
  // Printer margins of 18 points (6.35 mm) left and top, 4 points (1.41 mm)
  // right, none at the bottom: only what lies beyond the label margin pads.
  const std::string text = SheetText(settings, FloatSize(595, 842), FloatRect(18, 18, 4, 0));
  // The page margins come off first: 209.903 - 10 - 5 = 194.903 mm, halved to 97.4514, and 297.039
  // - 20 = 277.039 mm, quartered to 69.2597. The padding is the printer margin less the label
  // margin: 6.35 - 2 = 4.35 left, 6.35 - 1 = 5.35 top, 1.411 - 1 = 0.411 right. At the bottom 0 -
  // 1 is negative, so that rule is left out. The shrink limit is 5 / 10 = 0.5.
  EXPECT_EQ(text,
            ".label {margin-top:1mm;margin-bottom:1mm;margin-left:2mm;margin-right:1mm;}"
            ".labeltext {font-size:10pt;hanging_ident:0.5em;text-align:left;}"
            "@page {margin-top:20mm;margin-left:10mm;}"
            "table {width:194.903mm;page-break-inside:never;}"
            "td {width:97.4514mm;}"
            "col {width:97.4514mm;}"
            "tr {height:69.2597mm;}"
            "td {text-align:left;vertical-align:top;overflow:hidden;overflow-shrink-max:0.5;}"
            "@page {border-top-width:0;border-bottom-width:0;}"
            "phead {border-top-width:0;border-bottom-width:0;}"
            "pfoot {border-top-width:0;border-bottom-width:0;}"
            "pbody {border-top-width:0;border-bottom-width:0;}"
            "table {border-top-width:0;border-bottom-width:0;}"
            "td.left-printer-margin {padding-left:4.35mm;}"
            "td.top-printer-margin {padding-top:5.35mm;}"
            "td.right-printer-margin {padding-right:0.411111mm;}");
}

TEST(LabelStyleSheet, MarginsThatLeaveNoRoomAreRecognised) {
  StruStampaEtichette settings;
  EXPECT_TRUE(settings.PageHasRoom(595, 842));
  settings.pageMarginLeft = 1100;
  settings.pageMarginRight = 1000;  // 210 mm across a paper of 209.9 mm
  EXPECT_FALSE(settings.PageHasRoom(595, 842));
  // The same margins fit once the paper is turned, as it is then 297 mm wide.
  EXPECT_TRUE(settings.PageHasRoom(842, 595));
  settings.pageMarginLeft = 0;
  // The right margin of 100 mm still stands but leaves width enough; it is the top margin of 300
  // mm that exceeds the height of 297 mm.
  settings.pageMarginTop = 3000;
  EXPECT_FALSE(settings.PageHasRoom(595, 842));
  // Without margins a paper of no size still has no room, so the space left must be greater than
  // zero.
  EXPECT_FALSE(StruStampaEtichette().PageHasRoom(0, 0));
}

// --- Layout warnings ---

class AnsweringYes : public UnattendedUserDialogs {
 public:
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override {
    // The base call is made for its record of the question, read later through GetAsked; its own
    // return value is dropped in favour of answer.
    UnattendedUserDialogs::MessageBox(text, caption, flags);
    return answer;
  }
  int answer = IDYES;
};

TEST_F(LabelComposition, WarningsNameTheLabelRowAndAskOnceWhenTheFlagIsOn) {
  std::vector<TipoMessaggio> records(2);
  records[1].unit = &Data();
  records[1].row = 4;
  records[1].column = -1;
  // Declared before the ScopedInstall that takes its address, so that it is destroyed after it.
  AnsweringYes dialogs;
  ScopedInstall<IUserDialogs> answer(&dialogs);

  ReportEtichetteMsgs warnings(records, true);
  Report::LayoutWarning warning;
  warning.code = 2;
  // The row of a warning is an index into records, not a table row: 1 picks the record whose table
  // row is 4, and that 4 is what the message shows.
  warning.row = 1;
  warnings.AddWarning(warning);
  // An index beyond the two records still gives the message, but without a unit to point to.
  warning.row = 9;  // not a label of the list
  warnings.AddWarning(warning);
  ASSERT_EQ(messages.Count(), 2u);
  EXPECT_EQ(messages.At(0)->GetRow(), 4);
  EXPECT_EQ(messages.At(0)->GetUnit(), &Data());
  EXPECT_EQ(messages.Text(0), "Text length exceeds label size");
  EXPECT_EQ(messages.Id(1), 7829);
  EXPECT_EQ(messages.At(1)->GetUnit(), nullptr);
  // Two warnings lead to a single question per Confirm. Each call asks anew and follows the
  // current answer, hence two questions after the second call.
  EXPECT_TRUE(warnings.Confirm());
  dialogs.answer = IDNO;
  EXPECT_FALSE(warnings.Confirm());
  ASSERT_EQ(dialogs.GetAsked().size(), 2u);
  EXPECT_EQ(Utf8(dialogs.GetAsked()[0].text), "Some texts length exceeds label size. Continue anyway?");
  // The low four bits of the flags hold the button set; masking leaves icon and default button out
  // of the comparison.
  EXPECT_EQ(dialogs.GetAsked()[0].flags & 0xF, static_cast<unsigned>(MB_YESNO));
}

TEST_F(LabelComposition, WarningsStaySilentWhenTheFlagIsOff) {
  std::vector<TipoMessaggio> records(1);
  AnsweringYes dialogs;
  // With No as the prepared answer, a true result from Confirm shows that the question was not
  // asked.
  dialogs.answer = IDNO;
  ScopedInstall<IUserDialogs> answer(&dialogs);
  ReportEtichetteMsgs warnings(records, false);
  Report::LayoutWarning warning;
  // Index 0 has a record, so the missing message is due to the flag and not to an unknown label.
  warning.row = 0;
  warnings.AddWarning(warning);
  EXPECT_TRUE(warnings.Confirm());
  EXPECT_EQ(messages.Count(), 0u);
  EXPECT_TRUE(dialogs.GetAsked().empty());
}

}  // namespace
