// The table report builder: page header and footer blocks, tables per
// section, row and cell classes, the row range, shortened cell texts and the
// style sheet; and a whole printout of a small view laid out on pages.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/TipoDato.h"
#include "foundation/DateUtil.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "report/CssProperty.h"
#include "report/CssStyle.h"
#include "report/FieldNode.h"
#include "report/IDocVisitor.h"
#include "report/TableColumnNode.h"
#include "report/TableRowSource.h"
#include "reportparams/ReportTabella.h"
#include "report/VirtualNode.h"
#include "reportparams/MarginiStampa.h"
#include "shell/ImpostazioniProgramma.h"
#include "test_table_scene.h"

namespace {

using namespace Report;
using Names = std::vector<std::u16string>;
using TableTest::MakeColumn;

constexpr int kDescription = 4096;
constexpr int kAmount = 4097;
constexpr int kLink = 4098;

std::string Narrow(std::u16string_view text) { return ViewTest::Narrow(text); }

std::u16string Digits(int n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

Names ClassesOf(const INode* node) {
  Names names;
  for (const std::u16string* name : node->GetClasses()) names.push_back(*name);
  return names;
}

bool HasClass(const INode* node, std::u16string_view name) {
  for (const std::u16string* own : node->GetClasses()) {
    if (*own == name) return true;
  }
  return false;
}

// A table of the grid with a view of three printed columns and rows built by the test.
class TableReport : public ::testing::Test {
 protected:
  TableReport() : table(nullptr, 103) {
    view.AddColumn(MakeColumn(u"Description", kDescription, TipoDato::kText, u"Description"));
    view.AddColumn(MakeColumn(u"Amount", kAmount, TipoDato::kAmount, u"Amount"));
    view.AddColumn(MakeColumn(u"Link", kLink, TipoDato::kText, u"Link"));
    table.SetTitle(CStringW(u"Transactions"));
    // Defaults of the page setup: file header, table header, autotext, column
    // headers, page numbers and page break on; the rest off.
  }

  Riga& AddRow(const char16_t* description, const char16_t* amount = nullptr) {
    Riga row;
    if (description != nullptr) row.SetField(kDescription, description);
    if (amount != nullptr) row.SetField(kAmount, amount);
    table.GetRows().AppendRow(row, true);
    return *table.GetRows().GetAt(table.GetRows().GetCount() - 1);
  }
  Riga& AddSectionHeader(const char16_t* title, const char16_t* options = nullptr) {
    Riga& row = AddRow(nullptr);
    row.SetField(3, u"SECTION_HEADER");
    row.SetField(203, title);
    if (options != nullptr) row.SetField(204, options);
    return row;
  }

  // Builds into a fresh document and sheet.
  void Build(ReportTabella& builder) {
    doc = std::make_unique<DocumentNode>();
    sheet = std::make_unique<CssStyleSheet>();
    EXPECT_TRUE(builder.Build(doc.get(), sheet.get()));
  }
  void Build() {
    ReportTabella builder(&table, &view, CStringW(u"Company"), CStringW(u""), 0);
    if (rangeSet) builder.SetRowRange(first, last);
    Build(builder);
  }

  std::vector<TableNode*> Tables() const {
    std::vector<TableNode*> tables;
    for (INode* child : doc->GetChildren()) {
      if (auto* t = dynamic_cast<TableNode*>(child)) tables.push_back(t);
    }
    return tables;
  }
  // The texts of the body rows' first cells (the row numbers), table by table.
  std::vector<Names> RowNumbers() const {
    std::vector<Names> all;
    for (const TableNode* t : Tables()) {
      Names numbers;
      for (const INode* row : t->GetChildren()) numbers.push_back(row->GetChildren().front()->GetText());
      all.push_back(numbers);
    }
    return all;
  }
  // The author rule with that selector (as written, without the trailing blank).
  const CssStyle* Rule(std::u16string_view selector) const {
    for (const CssStyle* rule : sheet->GetAuthorRules()) {
      std::u16string text = rule->GetSelectorText();
      while (!text.empty() && text.back() == u' ') text.pop_back();
      if (text == selector) return rule;
    }
    return nullptr;
  }
  // The property from the rules with that selector ("table" has two).
  std::u16string Property(std::u16string_view selector, int id) const {
    if (Rule(selector) == nullptr) return u"<no rule>";
    for (const CssStyle* rule : sheet->GetAuthorRules()) {
      std::u16string text = rule->GetSelectorText();
      while (!text.empty() && text.back() == u' ') text.pop_back();
      if (text != selector) continue;
      if (const char16_t* value = rule->GetPropertyText(id)) return value;
    }
    return u"<unset>";
  }

  BDTabDati table;
  ColonnaList view;
  std::unique_ptr<DocumentNode> doc;
  std::unique_ptr<CssStyleSheet> sheet;
  bool rangeSet = false;
  int first = 0;
  int last = 0;
};

// --- Page header and footer ---

TEST_F(TableReport, PageHeaderHasOneSectionPerBlockSwitchedOn) {
  view.GetPageSetup().SetFlag(DefTabStampa::kTableHeader, false);
  view.GetPageSetup().SetAutotext1(CStringW(u"Left text"));
  view.GetPageSetup().SetAutotext2(CStringW(u"Right text"));
  ReportTabella builder(&table, &view, CStringW(u""), CStringW(u""), 0);
  Build(builder);
  const NodeList& blocks = doc->GetPageHeader()->GetOwnChildren();
  ASSERT_EQ(blocks.size(), 2u);
  // The file header is on with both lines empty: an empty section anyway.
  EXPECT_EQ(ClassesOf(blocks[0]), Names{u"hfile"});
  EXPECT_TRUE(blocks[0]->GetChildren().empty());
  EXPECT_EQ(ClassesOf(blocks[1]), Names{u"hcart"});
  ASSERT_EQ(blocks[1]->GetChildren().size(), 2u);
  EXPECT_EQ(ClassesOf(blocks[1]->GetChildren()[0]), Names{u"hcart1"});
  EXPECT_EQ(blocks[1]->GetChildren()[0]->GetText(), u"Left text");
  EXPECT_EQ(ClassesOf(blocks[1]->GetChildren()[1]), Names{u"hcart2"});
  EXPECT_EQ(blocks[1]->GetChildren()[1]->GetText(), u"Right text");
}

TEST_F(TableReport, SecondHeaderLineAloneStillGivesAFirstParagraph) {
  view.GetPageSetup().SetFlag(DefTabStampa::kAutotext, false);
  view.GetPageSetup().SetFlag(DefTabStampa::kTableHeader, false);
  ReportTabella builder(&table, &view, CStringW(u""), CStringW(u"Second line"), 0);
  Build(builder);
  const NodeList& blocks = doc->GetPageHeader()->GetOwnChildren();
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0]->GetChildren().size(), 2u);
  EXPECT_EQ(ClassesOf(blocks[0]->GetChildren()[0]), Names{u"hfile1"});
  EXPECT_EQ(blocks[0]->GetChildren()[0]->GetText(), u"");
  EXPECT_EQ(blocks[0]->GetChildren()[1]->GetText(), u"Second line");
}

TEST_F(TableReport, FooterShowsDateTimeAndPageNumber) {
  struct Case {
    const char* name;
    bool date;
    bool time;
    bool pageNumbers;
  };
  const Case cases[] = {{"date and time", true, true, true},
                        {"date alone", true, false, false},
                        {"time alone", false, true, true},
                        {"neither", false, false, false}};
  CStringW today = GetTodayText();
  today.FormatDateLocaleLongYear();
  const std::u16string date(today.View());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.GetPageSetup().SetFlag(DefTabStampa::kPrintDate, c.date);
    view.GetPageSetup().SetFlag(DefTabStampa::kPrintTime, c.time);
    view.GetPageSetup().SetFlag(DefTabStampa::kPageNumbers, c.pageNumbers);
    Build();
    const NodeList& parts = doc->GetPageFooter()->GetOwnChildren();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(ClassesOf(parts[0]), Names{u"leftbox"});
    EXPECT_TRUE(parts[0]->GetChildren().empty());
    EXPECT_EQ(ClassesOf(parts[1]), Names{u"printdate"});
    const std::string stamp = Narrow(parts[1]->GetText());
    std::string pattern;
    if (c.date) pattern += std::regex_replace(Narrow(date), std::regex(R"([.\\/])"), R"(\$&)") + " ";
    if (c.time) pattern += "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]";
    EXPECT_TRUE(std::regex_match(stamp, std::regex(pattern))) << stamp;
    EXPECT_EQ(ClassesOf(parts[2]), Names{u"pagenr"});
    if (c.pageNumbers) {
      ASSERT_EQ(parts[2]->GetChildren().size(), 1u);
      EXPECT_EQ(parts[2]->GetChildren()[0]->GetTagName(), u"field");
      EXPECT_EQ(parts[2]->GetChildren()[0]->GetText(), u"page-nr");
    } else {
      EXPECT_TRUE(parts[2]->GetChildren().empty());
    }
  }
}

// --- Tables and rows ---

TEST_F(TableReport, RowsBecomeBodyRowsWithNumbersAndClasses) {
  AddRow(u"first", u"12.50");
  AddRow(u"second", u"-3.00").textStyle = 0x400 | 120;
  AddRow(nullptr).newPage = true;
  Build();
  const std::vector<TableNode*> tables = Tables();
  ASSERT_EQ(tables.size(), 1u);
  const TableNode* t = tables[0];
  // A row-number column first, then one column per printed column.
  ASSERT_EQ(t->GetColumns().size(), 4u);
  EXPECT_EQ(ClassesOf(t->GetColumns()[0]), Names{u"rownr"});
  EXPECT_EQ(ClassesOf(t->GetColumns()[2]), Names{u"Amount"});
  // One column-header row.
  const NodeList& head = t->GetHeader()->GetOwnChildren();
  ASSERT_EQ(head.size(), 1u);
  EXPECT_EQ(ClassesOf(head[0]), Names{u"colheader"});
  ASSERT_EQ(head[0]->GetChildren().size(), 4u);
  EXPECT_EQ(ClassesOf(head[0]->GetChildren()[0]), Names{u"rownr"});
  EXPECT_EQ(head[0]->GetChildren()[2]->GetText(), u"Amount");
  EXPECT_EQ(ClassesOf(head[0]->GetChildren()[2]->GetChildren()[0]), Names{u"hcol1"});
  EXPECT_EQ(ClassesOf(head[0]->GetChildren()[2]), Names{u"Amount"});

  const NodeList& rows = t->GetChildren();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->GetChildren()[0]->GetText(), u"1");
  EXPECT_EQ(ClassesOf(rows[0]->GetChildren()[0]), Names{u"rownr"});
  EXPECT_EQ(rows[0]->GetChildren()[1]->GetText(), u"first");
  EXPECT_EQ(ClassesOf(rows[0]->GetChildren()[1]), Names{u"Description"});
  EXPECT_TRUE(ClassesOf(rows[0]).empty());
  EXPECT_EQ(ClassesOf(rows[1]), Names{u"rs1144"});
  EXPECT_EQ(ClassesOf(rows[1]->GetChildren()[2]), (Names{u"negative", u"Amount"}));
  EXPECT_EQ(rows[1]->GetChildren()[2]->GetText().substr(0, 1), u"-");
  EXPECT_EQ(ClassesOf(rows[2]), (Names{u"empty", u"tablepagebreak", u"empty"}));
  EXPECT_EQ(rows[2]->GetChildren()[0]->GetText(), u"3");
  // The caption holds the table's title.
  ASSERT_EQ(t->GetCaption()->GetOwnChildren().size(), 1u);
  const INode* caption = t->GetCaption()->GetOwnChildren()[0];
  EXPECT_EQ(ClassesOf(caption), Names{u"tablecaption"});
  EXPECT_EQ(caption->GetText(), u"Transactions");
  EXPECT_EQ(caption->GetOutlineLevel(), 0);
}

TEST_F(TableReport, SectionHeaderRowsStartTables) {
  AddSectionHeader(u"Assets");
  AddRow(u"cash");
  AddRow(u"hidden").SetField(3, u"NOPRINT");
  AddRow(u"bank");
  AddSectionHeader(u"Ignored title");
  AddSectionHeader(u"Liabilities", u"NO_INTCOLSEZ").newPage = true;
  AddRow(u"loan");
  Build();
  const std::vector<TableNode*> tables = Tables();
  ASSERT_EQ(tables.size(), 2u);
  // NOPRINT rows are skipped but keep their number.
  EXPECT_EQ(RowNumbers(), (std::vector<Names>{{u"2", u"4"}, {u"7"}}));
  // Two section headers in a row: the second title wins, one table.
  EXPECT_EQ(tables[0]->GetCaption()->GetText(), u"Assets");
  EXPECT_EQ(tables[1]->GetCaption()->GetText(), u"Liabilities");
  EXPECT_EQ(tables[0]->GetCaption()->GetOwnChildren()[0]->GetOutlineLevel(), 1);
  // Column headers for the first section only; a page break before the second.
  EXPECT_EQ(tables[0]->GetHeader()->GetOwnChildren().size(), 1u);
  EXPECT_TRUE(tables[1]->GetHeader()->GetOwnChildren().empty());
  EXPECT_FALSE(HasClass(tables[0], u"tablepagebreak"));
  EXPECT_TRUE(HasClass(tables[1], u"tablepagebreak"));
}

// The account cards printed together: each card is a row that is not
// printed, its section header and its rows. The first card's table is the
// first one printed, with its own title: a row that is not printed before
// any section starts no table (it printed an empty one, headed with the
// table's title and its column headings).
TEST_F(TableReport, ARowNotPrintedStartsNoTable) {
  AddRow(u"separator").SetField(3, u"NOPRINT");
  AddSectionHeader(u"1000 Cash");
  AddRow(u"cash");
  AddRow(u"separator").SetField(3, u"NOPRINT");
  AddSectionHeader(u"6900 Bank charges");
  AddRow(u"charges");
  Build();
  const std::vector<TableNode*> tables = Tables();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0]->GetCaption()->GetText(), u"1000 Cash");
  EXPECT_EQ(tables[1]->GetCaption()->GetText(), u"6900 Bank charges");
  EXPECT_EQ(RowNumbers(), (std::vector<Names>{{u"3"}, {u"6"}}));
}

TEST_F(TableReport, RowRangeSelectsTheRowsPrinted) {
  for (const char16_t* text : {u"a", u"b", u"c", u"d", u"e"}) AddRow(text);
  struct Case {
    const char* name;
    bool set;
    int first;
    int last;
    Names numbers;
  };
  const Case cases[] = {
      {"no range", false, 0, 0, {u"1", u"2", u"3", u"4", u"5"}},
      {"the whole table", true, 0, 4, {u"1", u"2", u"3", u"4", u"5"}},
      // The first row alone used to print the whole table.
      {"only the first row", true, 0, 0, {u"1"}},
      {"middle rows", true, 1, 3, {u"2", u"3", u"4"}},
      {"to the end", true, 3, -1, {u"4", u"5"}},
      {"last row", true, 4, 4, {u"5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rangeSet = c.set;
    first = c.first;
    last = c.last;
    Build();
    ASSERT_EQ(Tables().size(), 1u);
    EXPECT_EQ(RowNumbers()[0], c.numbers);
  }
}

TEST_F(TableReport, SectionHeadersBeforeTheRangeStillTitleIt) {
  AddSectionHeader(u"Title before");
  AddRow(u"a");
  AddRow(u"b");
  rangeSet = true;
  first = 2;
  last = 2;
  Build();
  ASSERT_EQ(Tables().size(), 1u);
  EXPECT_EQ(Tables()[0]->GetCaption()->GetText(), u"Title before");
  EXPECT_EQ(RowNumbers()[0], Names{u"3"});
}

TEST_F(TableReport, EmptyTableStillGetsPageParts) {
  Build();
  EXPECT_TRUE(Tables().empty());
  EXPECT_EQ(doc->GetPageFooter()->GetOwnChildren().size(), 3u);
}

// --- Cell texts ---

TEST(CellTextFormat, ShortensAndReplacesTexts) {
  struct Case {
    const char* name;
    const char16_t* format;
    const char16_t* text;
    const char16_t* shown;
  };
  const Case cases[] = {
      {"link and symbol", u"link:symbol", u"https://example.org/a", u">>"},
      {"link alone", u"link", u"https://example.org/a", u"https://example.org/a"},
      {"file name of a path", u"file", u"/home/user/docs/invoice.pdf", u"invoice.pdf"},
      {"file name of a Windows path", u"file", u"C:\\docs\\invoice.pdf", u"invoice.pdf"},
      {"first 17 and dots", u"20:ellipsis", u"abcdefghijklmnopqrstuvwxyz", u"abcdefghijklmnopq..."},
      {"first 20 without dots", u"20", u"abcdefghijklmnopqrstuvwxyz", u"abcdefghijklmnopqrst"},
      {"dots and last 17", u"-20:ellipsis", u"abcdefghijklmnopqrstuvwxyz", u"...jklmnopqrstuvwxyz"},
      {"last 20 without dots", u"-20", u"abcdefghijklmnopqrstuvwxyz", u"ghijklmnopqrstuvwxyz"},
      {"short text untouched", u"20:ellipsis", u"short", u"short"},
      {"later number wins", u"5:ellipsis:8", u"abcdefghij", u"abcde..."},
      {"limit below 3", u"2:ellipsis", u"abcdef", u"..."},
      // A file name that fits keeps all its characters, also when counted
      // from the end (the dots used to be added because the path was longer).
      {"short file name kept whole", u"file:-20:ellipsis", u"/very/long/folder/name/for/a.pdf", u"a.pdf"},
      {"unknown tokens ignored", u"bold:0", u"text", u"text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellTextFormat format;
    format.Parse(CStringW(c.format));
    EXPECT_TRUE(format.parsed);
    EXPECT_EQ(format.Apply(CStringW(c.text)).View(), std::u16string_view(c.shown));
  }
}

TEST_F(TableReport, LinkColumnLinksToTheFullValue) {
  view.FindColumn(kLink)->SetFormat(CStringW(u"link:symbol"));
  AddRow(u"x").SetField(kLink, u"https://example.org/receipt");
  Build();
  const INode* cell = Tables()[0]->GetChildren()[0]->GetChildren()[3];
  EXPECT_EQ(cell->GetText(), u">>");
  EXPECT_EQ(ClassesOf(cell), Names{u"Link"});
  const INode* text = cell->GetChildren()[0];
  ASSERT_NE(text->GetHref(), nullptr);
  EXPECT_EQ(*text->GetHref(), u"https://example.org/receipt");
  EXPECT_EQ(ClassesOf(text), Names{u"urllink"});
}

// A view of more columns than one walk of a row's record reads (64): each
// cell shows its own column's field, whatever the order of the record's
// entries, among fields of keys alike modulo 64; the rows made later are the
// same.
TEST_F(TableReport, EveryColumnOfAWideViewShowsItsOwnField) {
  constexpr int kWide = 70;
  // Two by two alike modulo 64.
  auto wideId = [](int i) { return 5000 + (i % 2 == 0 ? i : 128 + i - 1); };
  for (int i = 0; i < kWide; ++i) {
    const std::u16string id = u"W" + Digits(i);
    view.AddColumn(MakeColumn(id.c_str(), wideId(i), TipoDato::kText));
  }
  auto expected = [](int r, int i) { return (i + r) % 4 == 0 ? std::u16string() : Digits(r) + u"." + Digits(i); };
  for (int r = 0; r < 3; ++r) {
    Riga& row = AddRow(u"Invoice");
    // Written last column first, with a field of no column among them.
    for (int i = kWide; i-- > 0;) {
      const std::u16string text = expected(r, i);
      if (!text.empty()) row.SetField(wideId(i), text.c_str());
      if (i == 40) row.SetField(wideId(i) + 1, u"none");
    }
  }
  auto cells = [&](int madeLaterFrom) {
    ReportTabella builder(&table, &view, CStringW(u"Company"), CStringW(u""), 0);
    builder.SetRowsMadeLaterFrom(madeLaterFrom);
    Build(builder);
    std::vector<Names> texts;
    const TableNode* t = Tables().at(0);
    const TableRowSource* source = t->GetBodyRowSource();
    const size_t count = source != nullptr ? source->GetRowCount() : t->GetChildren().size();
    for (size_t r = 0; r < count; ++r) {
      std::unique_ptr<INode> made = source != nullptr ? source->MakeRow(r, nullptr) : nullptr;
      const INode* row = made != nullptr ? made.get() : t->GetChildren()[r];
      Names own;
      for (const INode* cell : row->GetChildren()) own.push_back(cell->GetText());
      texts.push_back(own);
    }
    return texts;
  };
  for (const int madeLaterFrom : {-1, 0}) {
    const std::vector<Names> texts = cells(madeLaterFrom);
    ASSERT_EQ(texts.size(), 3u) << madeLaterFrom;
    for (int r = 0; r < 3; ++r) {
      ASSERT_EQ(texts[r].size(), 4u + kWide);
      EXPECT_EQ(texts[r][1], u"Invoice");
      for (int i = 0; i < kWide; ++i) {
        EXPECT_EQ(Narrow(texts[r][4 + i]), Narrow(expected(r, i))) << "row " << r << " column " << i;
      }
    }
  }
}

// --- Style sheet ---

// Rows made later (for a long table laid out page by page) are the rows the
// builder makes whole: the same walk of the document (sections, rows not
// printed, links, classes, texts) with the same serial ids, counted from the
// document; a table shorter than the limit has its rows made whole.
TEST_F(TableReport, RowsMadeLaterAreTheRowsMadeWhole) {
  view.FindColumn(kLink)->SetFormat(CStringW(u"link:symbol"));
  for (int s = 0; s < 3; ++s) {
    AddSectionHeader(s == 0 ? u"Assets" : s == 1 ? u"Liabilities" : u"Income", s == 1 ? u"NO_INTCOLSEZ" : nullptr);
    for (int r = 0; r < 12 + s; ++r) {
      Riga& row = AddRow(r % 5 == 4 ? nullptr : u"Invoice", r % 3 == 0 ? u"-12.50" : u"7.25");
      if (r == 2) row.SetField(kLink, u"https://example.org/receipt");
      if (r == 7) row.SetField(3, u"NOPRINT");
      row.textStyle = r == 1 ? 0x400 | 120 : 0;
    }
  }
  struct Recorder : IDocVisitor {
    int base = 0;
    std::u16string seen;
    bool IncludePageParts() override { return true; }
    void Mark(const INode& node) {
      const auto* own = dynamic_cast<const BaseNode*>(&node);
      seen += u"<" + node.GetTagName() + u" " + Digits(own->GetSerialId() - base);
      for (const std::u16string* name : node.GetClasses()) seen += u" ." + *name;
      if (const std::u16string* href = node.GetHref()) seen += u" " + *href;
    }
    void VisitEmpty(const INode& node) override { Mark(node), seen += u"/>"; }
    bool VisitEnter(const INode& node) override {
      Mark(node);
      seen += u">";
      return true;
    }
    void VisitLeave(const INode& node) override { seen += u"</" + node.GetTagName() + u">"; }
    void VisitText(const INode& node) override { seen += node.GetText(); }
  };
  auto walk = [&](int madeLaterFrom, size_t* sourceTables) {
    ReportTabella builder(&table, &view, CStringW(u"Company"), CStringW(u""), 0);
    builder.SetRowsMadeLaterFrom(madeLaterFrom);
    Build(builder);
    *sourceTables = 0;
    for (const TableNode* t : Tables()) *sourceTables += t->GetBodyRowSource() != nullptr ? 1 : 0;
    Recorder recorder;
    recorder.base = doc->GetSerialId();
    doc->Accept(recorder);
    return recorder.seen;
  };
  size_t sourceTables = 0;
  const std::u16string whole = walk(-1, &sourceTables);
  EXPECT_EQ(sourceTables, 0u);
  EXPECT_NE(whole.find(u"https://example.org/receipt"), std::u16string::npos);
  EXPECT_NE(whole.find(u" .negative .Amount><span"), std::u16string::npos);
  EXPECT_EQ(walk(0, &sourceTables), whole);
  EXPECT_EQ(sourceTables, 3u);
  // Only the tables of at least 13 printed rows: 11, 12 and 13 are printed.
  EXPECT_EQ(walk(13, &sourceTables), whole);
  EXPECT_EQ(sourceTables, 1u);
}

TEST_F(TableReport, ZoomAndLargeFontScaleTheSheet) {
  struct Case {
    const char* name;
    int zoom;
    bool largeFont;
    float expected;
    bool maxWidth;
  };
  const Case cases[] = {{"shrink 150 with large font", -150, true, 1.95f, true},
                        {"shrink to width at 100", -100, false, 1.0f, true},
                        {"plain 100", 100, false, 1.0f, false},
                        {"large font alone", 100, true, 1.3f, false},
                        {"zoom 50", 50, false, 0.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.GetPageSetup().SetZoom(c.zoom);
    view.GetPageSetup().SetFlag(DefTabStampa::kLargeFont, c.largeFont);
    Build();
    EXPECT_FLOAT_EQ(sheet->GetZoom(), c.expected);
    // "table" has a rule of its own anyway (margin and layout-sym).
    bool found = false;
    for (const CssStyle* rule : sheet->GetAuthorRules()) {
      if (rule->GetSelectorText() == u"table " && rule->GetPropertyText(CssProp::MaxWidth) != nullptr) {
        EXPECT_EQ(std::u16string(rule->GetPropertyText(CssProp::MaxWidth)), u"100%");
        found = true;
      }
    }
    EXPECT_EQ(found, c.maxWidth);
  }
}

TEST_F(TableReport, PageRuleCarriesMarginsAndOrientation) {
  view.GetPageSetup().SetMargin(DefTabStampa::kLeft, 125);
  view.GetPageSetup().SetMargin(DefTabStampa::kTop, 200);
  view.GetPageSetup().SetMargin(DefTabStampa::kRight, 0);
  view.GetPageSetup().SetMargin(DefTabStampa::kBottom, 5);
  view.GetPageSetup().SetLandscape(true);
  Build();
  EXPECT_EQ(Property(u"@page", CssProp::MarginLeft), u"12.5mm");
  EXPECT_EQ(Property(u"@page", CssProp::MarginTop), u"20mm");
  EXPECT_EQ(Property(u"@page", CssProp::MarginRight), u"0mm");
  EXPECT_EQ(Property(u"@page", CssProp::MarginBottom), u"0.5mm");
  EXPECT_EQ(Property(u"@page", CssProp::Size), u"landscape");

  // Explicit margins win over the page setup's.
  ReportTabella builder(&table, &view, CStringW(u""), CStringW(u""), 0);
  doc = std::make_unique<DocumentNode>();
  sheet = std::make_unique<CssStyleSheet>();
  builder.Build(doc.get(), sheet.get(), MarginiStampa(FloatRect(1, 2, 3, 4), 0));
  EXPECT_EQ(Property(u"@page", CssProp::MarginLeft), u"1mm");
  EXPECT_EQ(Property(u"@page", CssProp::MarginBottom), u"4mm");
}

TEST_F(TableReport, FixedRulesOfTheLayout) {
  Build();
  EXPECT_EQ(Property(u"phead", CssProp::MarginBottom), u"1em");
  EXPECT_EQ(Property(u".hfile .hfile1", CssProp::FontWeight), u"bold");
  EXPECT_EQ(Property(u".htab .htab2", CssProp::TextAlign), u"right");
  EXPECT_EQ(Property(u"pfoot .pagenr", CssProp::Width), u"33%");
  EXPECT_EQ(Property(u"pfoot .printdate", CssProp::TextAlign), u"center");
  EXPECT_EQ(Property(u"table", CssProp::LayoutSym), u"card");
  EXPECT_EQ(Property(u"col.Description", CssProp::FlexibleWidth), u"always");
  EXPECT_EQ(Property(u".negative", CssProp::Color), u"red");
  EXPECT_EQ(Property(u".urllink", CssProp::BorderBottomStyle), u"dashed");
  EXPECT_EQ(Property(u"td.rownr", CssProp::FontSize), u"small");
  // Defaults: row numbers off, page break on, grid off.
  EXPECT_EQ(Property(u".empty", CssProp::Height), u"1em");
  EXPECT_EQ(Property(u"col.rownr", CssProp::Display), u"none");
  EXPECT_EQ(Property(u".tablepagebreak", CssProp::PageBreakBefore), u"always");
  EXPECT_EQ(Rule(u"br"), nullptr);
  EXPECT_EQ(Rule(u"td"), nullptr);
  EXPECT_EQ(Rule(u"* !important"), nullptr);

  view.GetPageSetup().SetFlag(DefTabStampa::kRowNumbers, true);
  view.GetPageSetup().SetFlag(DefTabStampa::kPageBreak, false);
  view.GetPageSetup().SetFlag(DefTabStampa::kGrid, true);
  ImpostazioniProgramma* settings = GetProgramSettings();
  const bool blackAndWhite = settings->PrintAllBW;
  settings->PrintAllBW = true;
  Build();
  settings->PrintAllBW = blackAndWhite;
  EXPECT_EQ(Rule(u".empty"), nullptr);
  EXPECT_EQ(Rule(u"col.rownr"), nullptr);
  EXPECT_EQ(Rule(u".tablepagebreak"), nullptr);
  EXPECT_EQ(Property(u"br", CssProp::Display), u"none");
  EXPECT_EQ(Property(u"td", CssProp::BorderLeftStyle), u"dotted");
  EXPECT_EQ(Property(u"td", CssProp::BorderLeftWidth), u"0.25pt");
  EXPECT_EQ(Property(u"* !important", CssProp::Color), u"black");
}

TEST_F(TableReport, RowStyleRulesOncePerCodeOverAllRows) {
  AddRow(u"a").textStyle = 0x400 | 140;
  AddRow(u"b").textStyle = 0x800 | 80;
  AddRow(u"c").textStyle = 0x400 | 140;
  AddRow(u"d").textStyle = 0xC00;
  rangeSet = true;  // rows outside the range count too
  first = 0;
  last = 0;
  Build();
  EXPECT_EQ(Property(u".rs1164", CssProp::FontSize), u"14pt");
  EXPECT_EQ(Property(u".rs1164", CssProp::FontWeight), u"bold");
  EXPECT_EQ(Property(u".rs1164", CssProp::FontStyle), u"<unset>");
  EXPECT_EQ(Property(u".rs2128", CssProp::FontSize), u"8pt");
  EXPECT_EQ(Property(u".rs2128", CssProp::FontStyle), u"italic");
  EXPECT_EQ(Property(u".rs3072", CssProp::FontSize), u"10pt");
  int count = 0;
  for (const CssStyle* rule : sheet->GetAuthorRules()) {
    if (rule->GetSelectorText().rfind(u".rs", 0) == 0) ++count;
  }
  EXPECT_EQ(count, 3);
}

TEST_F(TableReport, ColumnRulesFollowThePageSetupAndColumns) {
  Colonna* description = view.FindColumn(kDescription);
  description->SetWidth(455);
  description->SetWrapText(true);
  Colonna* amount = view.FindColumn(kAmount);
  amount->SetAlignment(1);
  amount->SetStyle(0x400 | 120);
  amount->SetWidth(5);
  view.FindColumn(kLink)->SetAlignment(2);

  view.GetPageSetup().SetFlag(DefTabStampa::kAsOnScreen, false);
  Build();
  EXPECT_EQ(Rule(u"col.Amount"), nullptr);
  EXPECT_EQ(Property(u"td.Amount", CssProp::TextAlign), u"right");
  EXPECT_EQ(Property(u"td.Link", CssProp::TextAlign), u"center");
  EXPECT_EQ(Property(u"td.Description", CssProp::TextAlign), u"<unset>");
  EXPECT_EQ(Property(u"tbody td.Description", CssProp::FlexibleWidth), u"always");
  EXPECT_EQ(Property(u"tbody td.Amount", CssProp::LineBreakInside), u"never");
  EXPECT_EQ(Property(u"tbody td.Amount", CssProp::Overflow), u"<unset>");
  EXPECT_EQ(Property(u"tbody td.Link", CssProp::LineBreakInside), u"<unset>");
  EXPECT_EQ(Property(u"tbody td.Amount", CssProp::FontSize), u"12pt");
  EXPECT_EQ(Property(u"tbody td.Amount", CssProp::FontWeight), u"bold");
  EXPECT_EQ(Property(u"tbody td.Amount", CssProp::FontStyle), u"normal");

  view.GetPageSetup().SetFlag(DefTabStampa::kAsOnScreen, true);
  Build();
  EXPECT_EQ(Property(u"col.Description", CssProp::Width), u"45mm");
  // An amount column is as wide as on screen at least, and as its widest
  // amount needs.
  EXPECT_EQ(Property(u"col.Amount", CssProp::Width), u"<unset>");
  EXPECT_EQ(Property(u"col.Amount", CssProp::MinWidth), u"0mm");
  EXPECT_EQ(Property(u"tbody td.Amount", CssProp::LineBreakInside), u"never");
  EXPECT_EQ(Property(u"tbody td.Amount", CssProp::Overflow), u"<unset>");
  EXPECT_EQ(Property(u"tbody td.Link", CssProp::Overflow), u"hidden");
  EXPECT_EQ(Property(u"tbody td.Description", CssProp::Overflow), u"<unset>");
}

// --- A whole printout ---

// A small view printed on A4 with margins of 20 mm: the page rule keeps the
// content inside them, the header shows the file header and the table's
// header texts, every row is printed once with its column header on top,
// and the footer carries the page number.
TEST_F(TableReport, SmallViewPrintsInsideItsMargins) {
  DefTabStampa& setup = view.GetPageSetup();
  for (int margin : {DefTabStampa::kLeft, DefTabStampa::kTop, DefTabStampa::kRight, DefTabStampa::kBottom}) {
    setup.SetMargin(margin, 200);
  }
  setup.SetHeaderLeft(CStringW(u"Left header"));
  for (int i = 1; i <= 12; ++i) {
    AddRow((u"Item " + TableTest::Num(i)).c_str(), (TableTest::Num(i) + u".00").c_str());
  }
  ReportTabella builder(&table, &view, CStringW(u"Company"), CStringW(u"Address"), 0);
  Build(builder);

  DocViewContext context(sheet.get());
  ViewTest::RecordingDevice device;
  DocView pages(doc.get(), &context);
  const FloatSize a4(595.2756f, 841.8898f);
  ASSERT_TRUE(pages.Paginate(device, a4, 0));
  ASSERT_EQ(pages.GetPageCount(), 1);
  device.ClearRecords();
  pages.DrawPage(device, 1);

  const float margin = 20 * 2.8346457f;
  Names texts;
  for (const ViewTest::DrawnText& text : device.texts) {
    texts.push_back(text.text);
    EXPECT_GE(text.rect.Left(), margin - 1e-3f) << Narrow(text.text);
    EXPECT_GE(text.rect.Top(), margin - 1e-3f) << Narrow(text.text);
    EXPECT_LE(text.rect.Bottom(), a4.height - margin + 1e-3f) << Narrow(text.text);
  }
  auto position = [&](std::u16string_view text) {
    return static_cast<int>(std::find(texts.begin(), texts.end(), text) - texts.begin());
  };
  ASSERT_LT(position(u"Company"), static_cast<int>(texts.size()));
  EXPECT_LT(position(u"Company"), position(u"Left header"));
  EXPECT_LT(position(u"Left header"), position(u"Transactions"));
  EXPECT_LT(position(u"Transactions"), position(u"Description"));
  EXPECT_LT(position(u"Description"), position(u"Item 1"));
  for (int i = 1; i <= 12; ++i) {
    const std::u16string item = u"Item " + TableTest::Num(i);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), item), 1) << i;
  }
  // Row numbers are off: the first column is not drawn.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), u"1"), 0);
  EXPECT_EQ(texts.back(), u"-1-");
  // The page number sits at the right end of the footer line.
  EXPECT_NEAR(device.texts.back().rect.Right(), a4.width - margin, 3.0);
}

// "As on Screen" keeps the screen's column widths, but under the rule of
// the other modes for numbers: an amount column is never narrower than its
// widest amount needs, so that every amount prints whole, as the grid
// shows it (it printed "###" where the paper's font is wider than the
// screen's); its heading is not drawn over its neighbour's.
TEST_F(TableReport, AsOnScreenPrintsEveryAmountWhole) {
  view.GetPageSetup().SetFlag(DefTabStampa::kAsOnScreen, true);
  view.FindColumn(kDescription)->SetWidth(300);
  view.FindColumn(kAmount)->SetWidth(80);
  const std::vector<std::u16string> amounts = {u"-4416.22", u"98765432109.87", u"12.50"};
  for (const std::u16string& amount : amounts) AddRow(u"Total due", amount.c_str());
  ReportTabella builder(&table, &view, CStringW(u"Company"), CStringW(u""), 0);
  Build(builder);
  DocViewContext context(sheet.get());
  ViewTest::RecordingDevice device;
  DocView pages(doc.get(), &context);
  const FloatSize a4(595.2756f, 841.8898f);
  ASSERT_TRUE(pages.Paginate(device, a4, 0));
  device.ClearRecords();
  for (int page = 1; page <= pages.GetPageCount(); ++page) pages.DrawPage(device, page);
  Names texts;
  for (const ViewTest::DrawnText& text : device.texts) texts.push_back(text.text);
  for (const std::u16string& shown : {u"-4'416.22", u"98'765'432'109.87", u"12.50"}) {
    EXPECT_EQ(std::count(texts.begin(), texts.end(), shown), 1) << Narrow(shown);
  }
  for (const std::u16string& text : texts) {
    EXPECT_EQ(text.find(u"###"), std::u16string::npos) << Narrow(text);
  }
}

// "As on Screen" keeps a text column as narrow as on screen, narrower than
// its heading here: the heading is cut at its column's edge, as its text
// is, and not drawn over the next column's heading ("Description" ran over
// "Amount").
TEST_F(TableReport, AsOnScreenDrawsNoHeadingOverAnother) {
  view.GetPageSetup().SetFlag(DefTabStampa::kAsOnScreen, true);
  view.FindColumn(kDescription)->SetWidth(40);
  view.FindColumn(kAmount)->SetWidth(200);
  AddRow(u"Rent", u"12.50");
  ReportTabella builder(&table, &view, CStringW(u"Company"), CStringW(u""), 0);
  Build(builder);
  DocViewContext context(sheet.get());
  ViewTest::RecordingDevice device;
  DocView pages(doc.get(), &context);
  const FloatSize a4(595.2756f, 841.8898f);
  ASSERT_TRUE(pages.Paginate(device, a4, 0));
  device.ClearRecords();
  for (int page = 1; page <= pages.GetPageCount(); ++page) pages.DrawPage(device, page);
  const ViewTest::DrawnText* amount = nullptr;
  for (const ViewTest::DrawnText& text : device.texts) {
    if (text.text == u"Amount") amount = &text;
  }
  ASSERT_NE(amount, nullptr);
  for (const ViewTest::DrawnText& text : device.texts) {
    if (&text == amount || text.rect.Bottom() <= amount->rect.Top() || text.rect.Top() >= amount->rect.Bottom()) continue;
    EXPECT_TRUE(text.rect.Right() <= amount->rect.Left() + 0.5f || text.rect.Left() >= amount->rect.Right() - 0.5f)
        << Narrow(text.text) << " drawn over Amount";
  }
}

}  // namespace
