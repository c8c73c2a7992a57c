// A statement wider than the page, as the user gets it from the print, the
// preview or the PDF: the enhanced balance sheet by groups with a column per
// month, the previous year and the budget is shrunk to the page width, and
// its text never drawn smaller than 6 pt (the test build's PDF writer
// checks every letter when the file is finished): the page chosen portrait
// turns to landscape, and the value columns continue on further pages
// across, every amount of the statement drawn once.
// The archive's PDF lays out the statement of a stored favourite itself:
// its page turns to landscape and its columns continue in the same way.
// The same statement with one period fits and keeps its portrait page, the
// same bytes as a PDF laid out without the measuring.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../report/test_pdf_spans.h"
#include "../report/test_pdf_support.h"
#include "../report/test_pdf_words.h"
#include "report/CssStyleSheet.h"
#include "report/PdfDevice.h"
#include "report/PrinterFunctions.h"
#include "foundation/DateUtil.h"
#include "foundation/FloatGeometry.h"
#include "document/ExportFormat.h"
#include "foundation/TipoFile.h"
#include "importexport/ConvToPdf.h"
#include "importexport/ConvertTo_Parametri.h"
#include "report/CssPageSize.h"
#include "report/DocumentNode.h"
#include "report/ReportExporterToolBox.h"
#include "reportparams/ListaPreferiti.h"
#include "shell/MsgMgr.h"
#include "shell/UserDialogs.h"
#include "statements/BilancioComandi.h"
#include "statements/BilancioDocumento.h"
#include "statements/ReportBilancioOpzioni.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/ReportCE.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

// The cells of a statement document's account and group rows that carry a
// test node (code, amount and percentage cells), by row and column test
// node; `conflicting` counts a cell met again with another text (the code
// cells are on every page across).
class AmountCells : public Report::IDocVisitor {
 public:
  bool IncludePageParts() override { return false; }
  void VisitEmpty(const Report::INode&) override {}
  bool VisitEnter(const Report::INode& node) override {
    const std::u16string* test = node.GetAttribute(u"data-test-node");
    if (node.GetTagName() == u"tr") m_row = test != nullptr ? U8(*test) : std::string("-");
    // The rows of accounts and groups, not the headings.
    if (node.GetTagName() == u"td" && test != nullptr && m_row != "-") {
      const std::string text = U8(node.GetText());
      const auto [cell, added] = cells.emplace(m_row + " " + U8(*test), text);
      if (!added && cell->second != text) ++conflicting;
    }
    return true;
  }
  void VisitLeave(const Report::INode&) override {}
  void VisitText(const Report::INode&) override {}

  std::map<std::string, std::string> cells;
  int conflicting = 0;

 private:
  std::string m_row;
};

// The option sheet answers OK (print preview) once after the edit; the
// output writes the document to a PDF through the tool box every output uses.
class PdfSheets : public IBilancioSheets {
 public:
  bool HasWindow() override { return true; }
  Result RunGroupsSheet(ContDoppia&, ReportBilancioOpzioni2& options, ListaPreferiti&) override {
    if (done) return Result{};
    done = true;
    if (edit) edit(options);
    return Result{true, 7, false};
  }
  Result RunClassSheet(ContDoppia&, ReportBilancioOpzioni& options, ListaPreferiti&) override {
    if (done || !editClass) return Result{};
    done = true;
    editClass(options);
    return Result{true, 7, false};
  }
  void RunPrinterSetup() override {}
  bool Output(Report::DocumentNode& document, Report::CssStyleSheet& sheet, int, const CStringW&,
              const CStringW&) override {
    if (alsoUnmeasured) {
      // The tool box given its page size lays the document out as it comes.
      const FloatSize page = Report::ReportExporterToolBox::GetDocumentPageSize(&sheet).GetSize();
      Report::ReportExporterToolBox plain(&document, &sheet, page.width, page.height);
      std::ostringstream bytes;
      plain.ExportToStream(Report::ReportExporterToolBox::FilterPdf, &sheet, bytes);
      unmeasured = bytes.str();
    }
    document.Accept(drawn);
    Report::ReportExporterToolBox toolBox(&document, &sheet);
    pageWidth = toolBox.GetPageWidth();
    pageHeight = toolBox.GetPageHeight();
    std::ostringstream bytes;
    exported = toolBox.ExportToStream(Report::ReportExporterToolBox::FilterPdf, &sheet, bytes);
    measured = bytes.str();
    std::ofstream(path, std::ios::binary) << measured;
    return false;
  }

  std::function<void(ReportBilancioOpzioni2&)> edit;
  std::function<void(ReportBilancioOpzioni&)> editClass;
  bool done = false;
  bool exported = false;
  float pageWidth = 0;
  float pageHeight = 0;
  std::string path;
  bool alsoUnmeasured = false;
  std::string unmeasured;
  std::string measured;
  AmountCells drawn;
};

std::string WithoutDate(const std::string& bytes) {
  return std::regex_replace(bytes, std::regex(R"(/CreationDate \(D:[^)]*\))"), "/CreationDate (D:-)");
}

bool IsAmount(const std::string& text) {
  static const std::regex amount("-?[0-9',]+\\.[0-9]{2}");
  return std::regex_match(text, amount);
}

// The amounts of the text, sorted.
std::vector<std::string> AmountsOf(const std::string& text) {
  std::vector<std::string> amounts;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (IsAmount(word)) amounts.push_back(word);
  }
  std::sort(amounts.begin(), amounts.end());
  return amounts;
}

class ReadableStatementTest : public ::testing::Test, public BookFixture {
 protected:
  void SetUp() override {
    previous = SetUserDialogs(&dialogs);
    GetMsgMgr()->Clear();
    sheets.path = dir.File("statement.pdf");
  }
  void TearDown() override { SetUserDialogs(previous); }

  // The PDF of the statement with the options as edited, of the book
  // added to by `more` when given.
  void Run(std::function<void(ReportBilancioOpzioni2&)> edit, const std::function<void(ContDoppia&)>& more = {}) {
    ContDoppia& kind = MakeBook();
    if (more) more(kind);
    sheets.edit = std::move(edit);
    BilancioComandi::CmdEnhancedBalanceSheetByGroups(kind, sheets);
    ASSERT_TRUE(sheets.exported);
  }
  // The height of the smallest amount drawn on the page, in points of a
  // text of the size: the words' boxes are as tall as the font's ascent and
  // descent, measured on the title of known size.
  float SmallestAmountPoints(int page, float titlePoints, const std::string& title) {
    const std::vector<pdftest::PdfWord> words = pdftest::PdfPageWords(sheets.path, page);
    float titleHeight = 0;
    float smallest = 0;
    for (const pdftest::PdfWord& word : words) {
      if (word.text == title) titleHeight = word.Height();
      if (IsAmount(word.text) && (smallest == 0 || word.Height() < smallest)) smallest = word.Height();
    }
    EXPECT_GT(titleHeight, 0) << "no title " << title << " on page " << page;
    return titleHeight > 0 ? smallest / titleHeight * titlePoints : 0;
  }

  AnsweringDialogs dialogs;
  IUserDialogs* previous = nullptr;
  PdfSheets sheets;
  pdftest::ScratchDir dir;
};

void MonthlyWithPreviousAndBudget(ReportBilancioOpzioni2& options) {
  options.header1 = W("Quarterly");
  options.periods.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
  options.periods.frequency = 1;
  options.periods.maxPeriods = 36;
  options.periods.period.specified = true;
  options.periods.period.begin = W("20260101");
  options.periods.period.end = W("20261231");
  options.conSaldoPrecedente = true;
  options.conBudget = true;
  // Chosen by the user: without a choice many periods are landscape already.
  options.style.orientation = W("portrait");
}

// The amount cells of the same statement laid out with every column in one
// table: built by the statement's own builder without a style sheet, which
// nothing measures.
AmountCells StatementInOneTable(QulCartella* file, ContDoppia& kind, RigaList& accounts,
                                const std::function<void(ReportBilancioOpzioni2&)>& edit = MonthlyWithPreviousAndBudget) {
  ReportBilancioOpzioni2 options(file, &accounts);
  BilancioComandi::FillColumnHeaders(kind, options);
  edit(options);
  ContiPerPeriodo_Parametri periods = options.periods;
  EXPECT_TRUE(kind.ComputeStatementTables(periods));
  options.periods.wholePeriod = periods.wholePeriod;
  options.periodColumnCount = periods.blockCount;
  ReportCE report(&kind, &options);
  EXPECT_TRUE(report.LoadPlan(file->GetTable(periods.accountsTableId)));
  Report::DocumentNode document;
  EXPECT_TRUE(report.BuildDocument(&document, nullptr, options.margins));
  AmountCells cells;
  document.Accept(cells);
  for (int tableId : {periods.accountsTableId, periods.categoriesTableId}) {
    if (tableId != 0) file->RemoveUnitsWithId(tableId);
  }
  return cells;
}

// Twelve months with their percentages, the previous year and the budget do
// not fit a landscape page at 6 pt (shrunk to it, Ghostscript read the
// amounts at 4.77 pt and the percentages at 3.90 pt): the value columns go
// on over further pages across, each with the account and description
// columns, and every letter is drawn at 6 pt or more.
TEST_F(ReadableStatementTest, AStatementOfTwelveMonthsTurnsToLandscapeAndKeepsItsTextReadable) {
  Run(MonthlyWithPreviousAndBudget);
  const std::vector<std::pair<float, float>> sizes = pdftest::PdfPageSizes(sheets.path);
  ASSERT_GE(sizes.size(), 2u);
  for (const auto& [width, height] : sizes) EXPECT_GT(width, height);
  EXPECT_GT(sheets.pageWidth, sheets.pageHeight);
  // The header 1 is drawn at 16 pt on every page across; every page of the
  // balance sheet begins with its accounts.
  int assetPages = 0;
  for (int page = 1; page <= static_cast<int>(sizes.size()); ++page) {
    EXPECT_GE(SmallestAmountPoints(page, 16.0f, "Quarterly"), 5.9f) << "page " << page;
    std::string shown;
    const std::string number = std::to_string(page);
    pdftest::RunTool({"pdftotext", "-layout", "-f", number, "-l", number, sheets.path, "-"}, shown);
    if (shown.find("ASSETS") == std::string::npos) continue;
    ++assetPages;
    for (const char* account : {" Cash ", " Bank ", " Receivables ", " Payables ", " Capital "}) {
      EXPECT_NE(shown.find(account), std::string::npos) << account << " on page " << page << "\n" << shown;
    }
  }
  EXPECT_GE(assetPages, 2);
  // Every amount of the statement in one table is in the document drawn,
  // once, in its row and column; and the PDF draws each of them.
  const AmountCells whole = StatementInOneTable(file, dbltest::Kind(*file), Accounts());
  EXPECT_EQ(whole.conflicting, 0);
  EXPECT_EQ(sheets.drawn.conflicting, 0);
  EXPECT_GT(whole.cells.size(), 100u);
  EXPECT_EQ(sheets.drawn.cells, whole.cells);
  std::string expected;
  for (const auto& [cell, text] : whole.cells) expected += text + "\n";
  std::string text;
  pdftest::RunTool({"pdftotext", "-layout", sheets.path, "-"}, text);
  EXPECT_NE(text.find("10'000.00"), std::string::npos) << text;
  EXPECT_EQ(AmountsOf(text), AmountsOf(expected)) << text;
}

// Twenty segments of level 1 (":S01" to ":S20"), each with its own
// bookings on the accounts of the chart, amounts different from segment to
// segment.
void AddTwentySegments(ContDoppia& kind) {
  RigaList& accounts = kind.GetAccounts()->GetRows();
  for (int n = 1; n <= 20; ++n) {
    const std::string code = (n < 10 ? "S0" : "S") + std::to_string(n);
    Riga row;
    row.SetField(dbl::account::kAccount, W(":" + code));
    row.SetField(dbl::account::kDescription, W("Shop " + code));
    accounts.AppendRow(row, true);
  }
  for (int n = 1; n <= 20; ++n) {
    const std::string code = (n < 10 ? "S0" : "S") + std::to_string(n);
    BDTabDati* table = kind.GetTransactions();
    RigaList rows;
    const std::pair<const char*, const char*> bookings[] = {{"1000", "3000"}, {"4000", "1020"}, {"1100", "3000"}};
    int b = 0;
    for (const auto& [debit, credit] : bookings) {
      Riga row;
      row.SetField(dbl::trans::kDate, W("202602" + std::to_string(10 + b)));
      row.SetField(dbl::trans::kAccountDebit, W(std::string(debit) + "-" + code));
      row.SetField(dbl::trans::kAccountCredit, W(std::string(credit) + "-" + code));
      row.SetField(dbl::trans::kAmount, W(std::to_string(100 * n + 11 * (b + 1)) + ".50"));
      rows.AppendRow(row, true);
      ++b;
    }
    ASSERT_TRUE(kind.GetFile()->InsertRows(table, 0, false, rows, table->GetRowCount()));
  }
  kind.RecheckAll();
}

void ByTwentySegments(ReportBilancioOpzioni2& options) {
  options.header1 = W("Segments");
  options.periods.subdivisionKind = ContiPerPeriodo_Parametri::kBySegment;
  options.periods.segmentLevel = 1;
  options.periods.segmentTotals = true;
  options.style.orientation = W("portrait");
}

// A statement by segments (cost centres) with twenty of them and their
// total, shrunk to a landscape page, drew its text below 6 pt: its segment
// columns go on over further pages across, each with the account and
// description columns, every text at 6 pt or more as Ghostscript reads it,
// and every amount of the statement in one table drawn.
TEST_F(ReadableStatementTest, AStatementOfTwentySegmentsContinuesItsColumnsReadable) {
  Run(ByTwentySegments, AddTwentySegments);
  const std::vector<std::pair<float, float>> sizes = pdftest::PdfPageSizes(sheets.path);
  ASSERT_GE(sizes.size(), 2u);
  for (const auto& [width, height] : sizes) EXPECT_GT(width, height);
  pdftest::ExpectNoTextBelowSixPoints(sheets.path);
  // Every page across of the balance sheet begins with its accounts.
  int assetPages = 0;
  for (int page = 1; page <= static_cast<int>(sizes.size()); ++page) {
    std::string shown;
    const std::string number = std::to_string(page);
    pdftest::RunTool({"pdftotext", "-layout", "-f", number, "-l", number, sheets.path, "-"}, shown);
    if (shown.find("ASSETS") == std::string::npos) continue;
    ++assetPages;
    for (const char* account : {" Cash ", " Bank ", " Receivables ", " Capital "}) {
      EXPECT_NE(shown.find(account), std::string::npos) << account << " on page " << page << "\n" << shown;
    }
  }
  EXPECT_GE(assetPages, 2);
  // Every amount of the statement in one table is drawn, once, in its row
  // and column.
  const AmountCells whole = StatementInOneTable(file, dbltest::Kind(*file), Accounts(), ByTwentySegments);
  EXPECT_EQ(whole.conflicting, 0);
  EXPECT_EQ(sheets.drawn.conflicting, 0);
  EXPECT_GT(whole.cells.size(), 200u);
  EXPECT_EQ(sheets.drawn.cells, whole.cells);
  std::string expected;
  for (const auto& [cell, text] : whole.cells) expected += text + "\n";
  std::string text;
  pdftest::RunTool({"pdftotext", "-layout", sheets.path, "-"}, text);
  // Segment S20's sales: 2011.50 and 2033.50, its two bookings on 3000.
  EXPECT_NE(text.find("4'045.00"), std::string::npos) << text;
  // Each segment's columns are headed by its code and description.
  for (int n = 1; n <= 20; ++n) {
    const std::string code = (n < 10 ? "S0" : "S") + std::to_string(n);
    EXPECT_NE(text.find(code + " Shop " + code), std::string::npos) << code << "\n" << text;
  }
  EXPECT_EQ(AmountsOf(text), AmountsOf(expected)) << text;
}

// Text the user's zoom makes small is the user's choice: at 50% the twelve
// months stay on one page across (the PDF writer's check counts their text
// at the size it has at 100%).
TEST_F(ReadableStatementTest, AStatementZoomedOutByTheUserKeepsItsMonthsOnOnePage) {
  Run([](ReportBilancioOpzioni2& options) {
    MonthlyWithPreviousAndBudget(options);
    options.style.zoom = 50;
  });
  std::string first;
  pdftest::RunTool({"pdftotext", "-layout", "-f", "1", "-l", "1", sheets.path, "-"}, first);
  for (const char* month : {"31.01.2026", "30.06.2026", "31.12.2026"}) {
    EXPECT_NE(first.find(month), std::string::npos) << month << "\n" << first;
  }
}

TEST_F(ReadableStatementTest, AStatementThatFitsKeepsItsPortraitPageAndItsBytes) {
  sheets.alsoUnmeasured = true;
  Run([](ReportBilancioOpzioni2& options) {
    options.header1 = W("Quarterly");
    options.style.orientation = W("portrait");
  });
  const std::vector<std::pair<float, float>> sizes = pdftest::PdfPageSizes(sheets.path);
  ASSERT_FALSE(sizes.empty());
  for (const auto& [width, height] : sizes) EXPECT_LT(width, height);
  ASSERT_FALSE(sheets.unmeasured.empty());
  EXPECT_TRUE(WithoutDate(sheets.unmeasured) == WithoutDate(sheets.measured));
}

TEST_F(ReadableStatementTest, TheArchivedStatementOfAMonthlyFavouriteTurnsToLandscapeToo) {
  ContDoppia& kind = MakeBook();
  {
    ReportBilancioOpzioni2 options(file, &Accounts());
    BilancioComandi::FillColumnHeaders(kind, options);
    MonthlyWithPreviousAndBudget(options);
    ListaPreferiti favourites;
    favourites.StoreParameters(W("Monthly"), options);
    ASSERT_TRUE(favourites.SaveToDocument(file, CStringW(BilancioComandi::kFavouritesByGroups)));
  }
  ConvertTo_Parametri parameters(ExportFormat::kPdf);
  parameters.conCopertina = false;
  ConvToPdf converter(parameters);
  ASSERT_TRUE(BuildGroupsBalanceSheetDocument(kind, W("Monthly"), W("Balance"),
                                              [&](Report::DocumentNode& document, Report::CssStyleSheet& sheet) {
                                                return converter.Render(&document, &sheet);
                                              }));
  {
    TipoFile out(W(sheets.path.c_str()));
    ASSERT_TRUE(out.Open(TipoFile::kModeWriteUpdate, false));
    ASSERT_TRUE(converter.ConvertToFile(out, file));
    ASSERT_TRUE(out.Close());
  }
  const std::vector<std::pair<float, float>> sizes = pdftest::PdfPageSizes(sheets.path);
  ASSERT_FALSE(sizes.empty());
  ASSERT_GE(sizes.size(), 2u);
  for (const auto& [width, height] : sizes) EXPECT_GT(width, height);
  for (int page = 1; page <= static_cast<int>(sizes.size()); ++page) {
    EXPECT_GE(SmallestAmountPoints(page, 16.0f, "Quarterly"), 5.9f) << "page " << page;
  }
  // The archive draws every amount of the statement in one table.
  std::string expected;
  for (const auto& [cell, text] : StatementInOneTable(file, kind, Accounts()).cells) expected += text + "\n";
  std::string text;
  pdftest::RunTool({"pdftotext", "-layout", sheets.path, "-"}, text);
  EXPECT_EQ(AmountsOf(text), AmountsOf(expected)) << text;
}

}  // namespace

namespace {

// The printer as its page setup leaves it with A5 paper: 600 dots per inch,
// the printable area 100 and 120 dots in from the edges.
class A5Printer : public Report::IPrinterDevice {
 public:
  CStringW GetDeviceName() const override { return CStringW(u"Office laser"); }
  Report::PrinterMetrics GetMetrics() const override {
    Report::PrinterMetrics metrics{3496, 4961, 100, 120, 3296, 4721, 600, 600};
    if (orientation == kLandscape) {
      std::swap(metrics.physicalWidth, metrics.physicalHeight);
      std::swap(metrics.physicalOffsetX, metrics.physicalOffsetY);
      std::swap(metrics.horzRes, metrics.vertRes);
    }
    return metrics;
  }
  int GetOrientation() const override { return orientation; }
  void SetOrientation(int value) override { orientation = value; }
  int orientation = kPortrait;
};

// Installs the printer as the application's for its lifetime.
struct PrinterInstalled {
  explicit PrinterInstalled(Report::IPrinterDevice* printer) : previous(Report::SetAppPrinterDevice(printer)) {}
  ~PrinterInstalled() { Report::SetAppPrinterDevice(previous); }
  Report::IPrinterDevice* previous;
};

}  // namespace

// On an A5 page with wide side margins the middle third of the footer is
// narrower than the date of printing: the date is printed whole on every
// page, on the footer's line, never broken between its digits; the page
// number stays on the same line.
TEST_F(ReadableStatementTest, TheDateOfPrintingIsPrintedWholeOnANarrowPage) {
  A5Printer printer;
  const PrinterInstalled installed(&printer);
  CStringW today = GetTodayText();
  today.FormatDateLocaleLongYear();
  const std::string date = today.ToStdUtf8();
  const struct {
    const char* name;
    bool byGroups;
    FloatRect margins;  // left, top, right, bottom (mm)
  } cases[] = {
      {"by groups, side margins 45 and 50 mm", true, FloatRect(45, 10, 50, 10)},
      {"by groups, side margins 45 mm", true, FloatRect(45, 50, 45, 50)},
      {"by class, side margins 45 and 50 mm", false, FloatRect(45, 10, 50, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sheets.done = false;
    sheets.exported = false;
    sheets.edit = nullptr;
    sheets.editClass = nullptr;
    auto footer = [&](BilancioOpzioniBase& options) {
      options.conData = true;
      options.conNumeriPagina = true;
      options.margins.SetRect(c.margins);
      options.margins.SetShrinkToPrintable(false);
    };
    ContDoppia& kind = MakeBook();
    if (c.byGroups) {
      sheets.edit = footer;
      BilancioComandi::CmdEnhancedBalanceSheetByGroups(kind, sheets);
    } else {
      sheets.editClass = footer;
      bool again = false;
      BilancioComandi::CmdEnhancedBalanceSheet(kind, sheets, again);
    }
    ASSERT_TRUE(sheets.exported);
    const std::vector<std::pair<float, float>> sizes = pdftest::PdfPageSizes(sheets.path);
    ASSERT_FALSE(sizes.empty());
    for (size_t page = 1; page <= sizes.size(); ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      EXPECT_NEAR(sizes[page - 1].first, 419.53f, 0.5f);
      EXPECT_NEAR(sizes[page - 1].second, 595.28f, 0.5f);
      const std::vector<pdftest::PdfWord> words = pdftest::PdfPageWords(sheets.path, static_cast<int>(page));
      const pdftest::PdfWord* dated = nullptr;
      const pdftest::PdfWord* number = nullptr;
      std::string lowest;
      float lowestTop = 0;
      for (const pdftest::PdfWord& word : words) {
        if (word.text == date) dated = &word;
        if (word.text == "-" + std::to_string(page) + "-") number = &word;
        if (word.y0 > lowestTop + 1.5f) {
          lowestTop = word.y0;
          lowest = word.text;
        } else if (word.y0 > lowestTop - 1.5f) {
          lowest += " " + word.text;
        }
      }
      ASSERT_NE(dated, nullptr) << "the footer's last line: " << lowest;
      ASSERT_NE(number, nullptr) << "the footer's last line: " << lowest;
      EXPECT_NEAR(dated->y0, number->y0, 1.5f);
      EXPECT_EQ(lowest, date + " " + number->text);
    }
  }
}
