// The paper of the book's PDF written by the command line (`-cmd=export
// -cmd_p2=pdf`): the export options' page size, A4 unless the options saved in
// the book name another ("letter"), whatever the locale's LC_PAPER. The book is
// written by the program's own sample writer, its options saved as the export
// dialog saves them, and the pages are read by outside readers (pdfinfo for
// their size, pdftotext for the words and their boxes).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "../common/TempFolder.h"
#include "../report/test_pdf_support.h"
#include "document/ExportFormat.h"
#include "edit_book.h"
#include "importexport/CB_ArchiviaTo.h"
#include "program_runner.h"

namespace {

using namespace apptest;

struct Word {
  double xMin, yMin, xMax, yMax;
  std::string text;
};

struct Page {
  double width = 0;
  double height = 0;
  std::vector<Word> words;
};

// Every page of the PDF with its size and its words, as pdftotext -bbox
// gives them.
std::vector<Page> ReadPages(const std::string& pdf) {
  std::string html;
  pdftest::RunTool({"pdftotext", "-bbox", pdf, "-"}, html);
  std::vector<Page> pages;
  const std::regex item(
      R"re(<page width="([0-9.]+)" height="([0-9.]+)">|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), item); it != std::sregex_iterator(); ++it) {
    if ((*it)[1].matched) {
      pages.push_back({std::stod((*it)[1]), std::stod((*it)[2]), {}});
    } else if (!pages.empty()) {
      pages.back().words.push_back({std::stod((*it)[3]), std::stod((*it)[4]), std::stod((*it)[5]),
                                    std::stod((*it)[6]), (*it)[7]});
    }
  }
  return pages;
}

// The page sizes pdfinfo reads, in points, page by page.
std::vector<std::pair<double, double>> PageSizes(const std::string& pdf) {
  std::string info;
  pdftest::RunTool({"pdfinfo", "-f", "1", "-l", "9999", pdf}, info);
  std::vector<std::pair<double, double>> sizes;
  const std::regex line(R"(Page +[0-9]+ size: +([0-9.]+) x ([0-9.]+) pts)");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), line); it != std::sregex_iterator(); ++it)
    sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  return sizes;
}

// The document numbers of the Transactions table's rows, in the order
// printed: the text from its title to the next table's ("Totals"), each line
// that starts with a date followed by a number.
std::vector<std::string> TransactionDocs(const std::string& layoutText) {
  const size_t begin = layoutText.find("Transactions\n");
  const size_t end = layoutText.find("Totals\n", begin == std::string::npos ? 0 : begin);
  if (begin == std::string::npos || end == std::string::npos) return {};
  const std::string part = layoutText.substr(begin, end - begin);
  std::vector<std::string> docs;
  const std::regex row(R"((^|\n) *[0-9]{2}/[0-9]{2}/[0-9]{2} +([0-9]+) )");
  for (auto it = std::sregex_iterator(part.begin(), part.end(), row); it != std::sregex_iterator(); ++it)
    docs.push_back((*it)[2]);
  return docs;
}

// Saves the PDF export options in the book with the page size given, as the
// export dialog's "Page size" saves them.
bool SaveExportPageSize(const std::string& book, const char16_t* pageSize) {
  return EditBook(book, [&](QulCartella& document, ContDoppia&) {
    CB_ArchiviaTo archive(&document, ExportFormat::kPdf);
    archive.LoadParameters();
    archive.GetOptions()->formatoPagina = CStringW(pageSize);
    return archive.SaveParameters(false);
  });
}

TEST(CommandLinePdfPaper, IsThePageSizeOfTheExportOptionsWhateverTheLocalesPaper) {
  constexpr double kA4Width = 595.276;
  constexpr double kA4Height = 841.89;
  struct Case {
    const char* localePaper;  // LC_PAPER, LC_ALL and LANG unset
    const char16_t* savedPageSize;  // null: no options saved in the book
    double width, height;  // points, of a portrait page
  };
  const Case cases[] = {
      {"en_US.UTF-8", nullptr, kA4Width, kA4Height},
      {"de_DE.UTF-8", nullptr, kA4Width, kA4Height},
      {"en_US.UTF-8", u"letter", 612, 792},
      {"de_DE.UTF-8", u"letter", 612, 792},
      {"en_US.UTF-8", u"A4", kA4Width, kA4Height},
  };
  // The sample book's forty transactions are numbered 100 to 139.
  std::vector<std::string> allDocs;
  for (int doc = 100; doc < 140; ++doc) allDocs.push_back(std::to_string(doc));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.localePaper) + (c.savedPageSize ? " with the options saved" : ""));
    TempFolder folder;
    ProgramRunner runner;
    const std::string book = folder.File("books.ac2");
    ASSERT_EQ(runner.Run({QUILLO_SAMPLE_BOOKS, book}).code, 0);
    std::vector<std::string> args = {QUILLO_PROGRAM, "-cmd=export", "-cmd_file=" + book, "-cmd_p2=pdf",
                                     "-cmd_p1=" + folder.File("out.pdf"), "-cmd_exit=1"};
    if (c.savedPageSize != nullptr) {
      ASSERT_TRUE(SaveExportPageSize(book, c.savedPageSize));
      args.push_back("-export_use_param=1");
    }
    runner.extraEnvironment = {std::string("LC_PAPER=") + c.localePaper};
    const ProgramRun run = runner.Run(args);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string pdf = folder.File("out.pdf");

    // Every page is of that paper, upright or turned for a wide table.
    const std::vector<std::pair<double, double>> sizes = PageSizes(pdf);
    ASSERT_EQ(static_cast<int>(sizes.size()), pdftest::PdfPageCount(pdf));
    ASSERT_GE(sizes.size(), 3u);
    for (size_t i = 0; i < sizes.size(); ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      const bool landscape = sizes[i].first > sizes[i].second;
      EXPECT_NEAR(sizes[i].first, landscape ? c.height : c.width, 0.01);
      EXPECT_NEAR(sizes[i].second, landscape ? c.width : c.height, 0.01);
    }

    // No word reaches into the page's margins: each is at least 5 mm from
    // every edge of the paper.
    constexpr double kLeast = 5 * 72 / 25.4;
    const std::vector<Page> pages = ReadPages(pdf);
    ASSERT_EQ(pages.size(), sizes.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      const Page& page = pages[i];
      for (const Word& word : page.words) {
        EXPECT_TRUE(word.xMin >= kLeast && word.yMin >= kLeast && word.xMax <= page.width - kLeast &&
                    word.yMax <= page.height - kLeast)
            << "page " << i + 1 << " (" << page.width << " x " << page.height << "): \"" << word.text << "\" at "
            << word.xMin << ", " << word.yMin << " - " << word.xMax << ", " << word.yMax;
      }
    }

    // Nothing is cut at the bottom of a page: every row of the transactions
    // is printed once, in order, the last one (139) too.
    EXPECT_EQ(TransactionDocs(pdftest::PdfLayoutText(pdf)), allDocs);
  }
}

}  // namespace
