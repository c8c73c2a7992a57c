// The book's two header texts (File > Properties, "Header Left" and "Header
// Right") on printed pages: the left one at the left margin, the right one
// right-aligned at the right margin, on the same line when both fit (a
// table's page header). The
// book is written by the program's own sample writer, its headers set as
// the properties dialog sets them, the pages exported by the command line
// and read by an outside reader (pdftotext -bbox).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "../common/TempFolder.h"
#include "../report/test_pdf_support.h"
#include "edit_book.h"
#include "document/CaricaSalvaCartella.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "document/TestataFile.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/TipoFileParsec.h"
#include "program_runner.h"
#include "shell/MsgMgr.h"

namespace {

using namespace apptest;

bool SetBookHeaders(const std::string& path, const CStringW& left, const CStringW& right) {
  return EditBook(path, [&](QulCartella& document, ContDoppia&) {
    document.GetProperties().Intestazione1 = left;
    document.GetProperties().Intestazione2 = right;
    return true;
  });
}

struct Word {
  double xMin, yMin, xMax, yMax;
  std::string text;
};

struct Page {
  double width = 0;
  std::vector<Word> words;
  const Word* Find(const std::string& text) const {
    for (const Word& word : words)
      if (word.text == text) return &word;
    return nullptr;
  }
};

// The words of one page of the PDF with their boxes, as pdftotext -bbox
// gives them.
Page ReadPage(const std::string& pdf, int number) {
  std::string html;
  pdftest::RunTool({"pdftotext", "-bbox", "-f", std::to_string(number), "-l", std::to_string(number), pdf, "-"},
                   html);
  Page page;
  std::smatch match;
  if (std::regex_search(html, match, std::regex(R"re(<page width="([0-9.]+)")re"))) page.width = std::stod(match[1]);
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    page.words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                          (*it)[5]});
  }
  return page;
}

class BookHeadersInPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    book = folder.File("books.ac2");
    ASSERT_EQ(apptest::MakeSampleBook(runner, book).code, 0);
    ASSERT_TRUE(SetBookHeaders(book, CStringW(u"Leftco Trading Ltd"), CStringW(u"Fiscal Rightyear 2026")));
  }

  std::string Export(const std::vector<std::string>& options) {
    const std::string pdf = folder.File("out.pdf");
    std::vector<std::string> args = {QUILLO_PROGRAM, "-cmd=export", "-cmd_file=" + book, "-cmd_p2=pdf",
                                     "-cmd_p1=" + pdf, "-cmd_exit=1"};
    args.insert(args.end(), options.begin(), options.end());
    const ProgramRun run = runner.Run(args);
    EXPECT_EQ(run.code, 0) << run.err;
    return pdf;
  }

  // Both headers on the page's first line: the left one starting at the
  // left margin, the right one ending at the right margin (each within
  // the header's small inset).
  void ExpectHeadersOnOneLine(const std::string& pdf, double leftMargin, double rightMargin) {
    // The first page is the archive's cover.
    const Page page = ReadPage(pdf, 2);
    const Word* left = page.Find("Leftco");
    const Word* right = page.Find("Rightyear");
    const Word* rightEnd = page.Find("2026");
    ASSERT_TRUE(left != nullptr && right != nullptr && rightEnd != nullptr) << pdftest::PdfLayoutText(pdf);
    EXPECT_LT(left->yMax, 100) << pdftest::PdfLayoutText(pdf);
    EXPECT_NEAR(left->xMin, leftMargin, 3.0);
    EXPECT_NEAR(rightEnd->xMax, page.width - rightMargin, 3.0);
    EXPECT_NEAR(right->yMax, left->yMax, 1.0) << "left header at y " << left->yMin << ", right at " << right->yMin;
  }

  ProgramRunner runner;
  TempFolder folder;
  std::string book;
};

constexpr double kPointsPerMm = 72.0 / 25.4;

TEST_F(BookHeadersInPdf, ATablePageHasTheRightHeaderOnTheLineOfTheLeftOne) {
  // The archive prints a table with a left margin of 20 mm; its page
  // setup's right margin is 10 mm.
  ExpectHeadersOnOneLine(Export({"-export_include=abCdefghilmnop"}), 20 * kPointsPerMm, 10 * kPointsPerMm);
}

}  // namespace
