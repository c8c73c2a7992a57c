// The enhanced balance sheet of a small book written as HTML and as an Excel
// workbook through the exporter: the title of the head, the columns the
// statement hides left out, and amounts a spreadsheet reads as numbers.

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/ReportExporterToolBox.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/ReportCE.h"
#include "test_statement_book.h"

using namespace stmtest;

namespace {

class StatementExportTest : public ::testing::Test, public BookFixture {
 protected:
  // The statement of the options, exported by the filter as the command
  // exports it (empty-titled document, the title as document information);
  // the file's text.
  std::string Export(ReportBilancioOpzioni2& options, int filter) {
    ReportCE report(&dbltest::Kind(*file), &options);
    EXPECT_TRUE(report.LoadPlan(dbltest::Kind(*file).GetAccounts()));
    Report::DocumentNode document;
    Report::CssStyleSheet sheet;
    EXPECT_TRUE(report.RenderDocument(&document, &sheet));
    Report::ReportExporterToolBox box(&document, &sheet);
    box.SetDocumentInfo(0, W("books Balance Sheet"));
    box.SetFileName(W(dir / "books.Balance Sheet"));
    EXPECT_TRUE(box.ExportToPath(filter, false));
    const std::string extension =
        filter == Report::ReportExporterToolBox::FilterExcel ? ".xls" : ".html";
    return ReadFile(dir / ("books.Balance Sheet" + extension));
  }
};

// The first table of the text, from "<table" to its end.
std::string FirstTable(const std::string& html) {
  const size_t start = html.find("<table");
  const size_t end = html.find("</table>", start);
  if (start == std::string::npos || end == std::string::npos) return std::string();
  return html.substr(start, end + 8 - start);
}

std::string BodyOf(const std::string& html) {
  const size_t start = html.find("<body");
  return start == std::string::npos ? std::string() : html.substr(start);
}

// The balance-sheet table of the book with the default options: account
// numbers and the previous year hidden, so the title cell of the header and
// the group rows' descriptions span one column instead of two.
const char* const kAssetsTable =
    "<table class=\"layout-bil\" data-test-section=\"1\">\n"
    "      <col class=\"description\" />\n"
    "      <col class=\"amount balance\" />\n"
    "      <col class=\"percentage\" />\n"
    "      <thead>\n"
    "         <tr data-test-section=\"header\">\n"
    "            <td class=\"description\" data-test-node=\"descr\" dir=\"auto\">\n"
    "               <span>ASSETS</span>\n"
    "            </td>\n"
    "            <td class=\"balance\" data-test-node=\"saldo\"></td>\n"
    "            <td class=\"percentage\" dir=\"auto\">\n"
    "               <span>%</span>\n"
    "            </td>\n"
    "         </tr>\n"
    "      </thead>\n"
    "      <tbody>\n"
    "         <tr class=\"account first level3\" data-test-node=\"account_1000\">\n"
    "            <td class=\"description\" data-test-node=\"descr\" dir=\"auto\">\n"
    "               <span>Cash</span>\n"
    "            </td>\n"
    "            <td class=\"amount balance\" x:num=\"8500.00\" data-test-node=\"saldo\" dir=\"auto\">\n"
    "               <span>8&#39;500.00</span>\n"
    "            </td>\n"
    "            <td class=\"percentage\" data-test-node=\"perc\" dir=\"auto\">\n"
    "               <span>51.5%</span>\n"
    "            </td>\n"
    "         </tr>\n"
    "         <tr class=\"account level3\" data-test-node=\"account_1020\">\n"
    "            <td class=\"description\" data-test-node=\"descr\" dir=\"auto\">\n"
    "               <span>Bank</span>\n"
    "            </td>\n"
    "            <td class=\"amount balance\" x:num=\"5000.00\" data-test-node=\"saldo\" dir=\"auto\">\n"
    "               <span>5&#39;000.00</span>\n"
    "            </td>\n"
    "            <td class=\"percentage\" data-test-node=\"perc\" dir=\"auto\">\n"
    "               <span>30.3%</span>\n"
    "            </td>\n"
    "         </tr>\n"
    "         <tr class=\"group has-childs level2\" data-test-node=\"group_10\">\n"
    "            <td class=\"description\" data-test-node=\"descr\" dir=\"auto\">\n"
    "               <span>Liquid assets</span>\n"
    "            </td>\n"
    "            <td class=\"amount balance\" x:num=\"13500.00\" data-test-node=\"saldo\" dir=\"auto\">\n"
    "               <span>13&#39;500.00</span>\n"
    "            </td>\n"
    "            <td class=\"percentage\" data-test-node=\"perc\" dir=\"auto\">\n"
    "               <span>81.8%</span>\n"
    "            </td>\n"
    "         </tr>\n"
    "         <tr class=\"account level2\" data-test-node=\"account_1100\">\n"
    "            <td class=\"description\" data-test-node=\"descr\" dir=\"auto\">\n"
    "               <span>Receivables</span>\n"
    "            </td>\n"
    "            <td class=\"amount balance\" x:num=\"3000.00\" data-test-node=\"saldo\" dir=\"auto\">\n"
    "               <span>3&#39;000.00</span>\n"
    "            </td>\n"
    "            <td class=\"percentage\" data-test-node=\"perc\" dir=\"auto\">\n"
    "               <span>18.2%</span>\n"
    "            </td>\n"
    "         </tr>\n"
    "         <tr class=\"group has-childs level1\" data-test-node=\"group_1\">\n"
    "            <td class=\"description\" data-test-node=\"descr\" dir=\"auto\">\n"
    "               <span>Total assets</span>\n"
    "            </td>\n"
    "            <td class=\"amount balance\" x:num=\"16500.00\" data-test-node=\"saldo\" dir=\"auto\">\n"
    "               <span>16&#39;500.00</span>\n"
    "            </td>\n"
    "            <td class=\"percentage\" data-test-node=\"perc\" dir=\"auto\">\n"
    "               <span>100.0%</span>\n"
    "            </td>\n"
    "         </tr>\n"
    "      </tbody>\n"
    "   </table>";

// Every amount cell of the text with its number: "x:num | shown text".
std::vector<std::string> AmountCells(const std::string& html) {
  static const std::regex cell(
      "<td class=\"amount[^\"]*\"( x:num=\"([^\"]*)\")?[^>]*>\\s*(<span>([^<]*)</span>)?");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), cell); it != std::sregex_iterator();
       ++it) {
    out.push_back((*it)[2].str() + " | " + (*it)[4].str());
  }
  return out;
}

}  // namespace

// As the command exports it, the statement's HTML and Excel files take the
// title given to the exporter, leave out the columns the statement hides
// (account numbers, previous year, budget) and give each amount cell its
// number; the Excel file declares the namespace of that number.
TEST_F(StatementExportTest, HtmlAndExcelOfTheBalanceSheet) {
  MakeBook();
  ReportBilancioOpzioni2 options(file, &Accounts());
  const std::string html = Export(options, Report::ReportExporterToolBox::FilterHtml);
  const std::string excel = Export(options, Report::ReportExporterToolBox::FilterExcel);
  for (const std::string* text : {&html, &excel}) {
    const bool isExcel = text == &excel;
    SCOPED_TRACE(isExcel ? "Excel" : "HTML");
    EXPECT_EQ(text->substr(0, text->find("<meta")),
              std::string("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                          "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n") +
                  (isExcel ? "<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\n"
                           : "<html>\n") +
                  "<head>\n<title>books Balance Sheet</title>\n");
    EXPECT_EQ(FirstTable(*text), kAssetsTable);
    const std::string body = BodyOf(*text);
    for (const char* hidden : {"accountnr", "previous", "budget", "colspan"}) {
      EXPECT_EQ(body.find(hidden), std::string::npos) << hidden;
    }
    // Every amount of the statement (budget hidden) as the number of its
    // text without the thousands separator.
    EXPECT_EQ(AmountCells(BodyOf(*text)),
              (std::vector<std::string>{
                  "8500.00 | 8&#39;500.00", "5000.00 | 5&#39;000.00", "13500.00 | 13&#39;500.00",
                  "3000.00 | 3&#39;000.00", "16500.00 | 16&#39;500.00", "2000.00 | 2&#39;000.00",
                  "10000.00 | 10&#39;000.00", "12000.00 | 12&#39;000.00", "4500.00 | 4&#39;500.00",
                  "2000.00 | 2&#39;000.00", "1500.00 | 1&#39;500.00", "3500.00 | 3&#39;500.00",
                  "8000.00 | 8&#39;000.00", "8000.00 | 8&#39;000.00", "4500.00 | 4&#39;500.00"}));
  }

  // A negative amount keeps its minus in the number.
  AddTransaction("20260130", "4100", "1000", "10000.00");
  dbltest::Kind(*file).RecheckAll();
  const std::vector<std::string> loss =
      AmountCells(BodyOf(Export(options, Report::ReportExporterToolBox::FilterExcel)));
  ASSERT_FALSE(loss.empty());
  EXPECT_EQ(loss.front(), "-1500.00 | -1&#39;500.00");
}
