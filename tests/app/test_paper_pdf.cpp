// The paper of the book's PDF written by the command line (`-cmd=export
// -cmd_p2=pdf`): the export options' page size, A4 unless the options saved in
// the book name another ("letter"), whatever the locale's LC_PAPER. The book is
// written by the program's own sample writer, its options saved as the export
// dialog saves them, and the pages are read by outside readers (pdfinfo for
// their size, pdftotext for the words and their boxes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../common/SharedBooks.h"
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


// The ink of a page rendered by pdftoppm (gray, 40 dpi): the share of its
// pixels darker than light gray; -1 when it was not rendered.
double PageInk(ProgramRunner& runner, const std::string& pdf, int page, const std::string& stem) {
  const ProgramRun rendered = runner.Run({"/usr/bin/pdftoppm", "-gray", "-r", "40", "-singlefile", "-f",
                                          std::to_string(page), "-l", std::to_string(page), pdf, stem});
  if (rendered.code != 0) return -1;
  const std::string image = ReadProgramFile(stem + ".pgm");
  std::istringstream header(image);
  std::string magic;
  size_t width = 0, height = 0;
  int maximum = 0;
  header >> magic >> width >> height >> maximum;
  if (magic != "P5" || width == 0 || height == 0) return -1;
  const size_t start = static_cast<size_t>(header.tellg()) + 1;
  if (image.size() != start + width * height) return -1;
  const auto ink = std::count_if(image.begin() + static_cast<std::ptrdiff_t>(start), image.end(),
                                 [](char pixel) { return static_cast<unsigned char>(pixel) < 160; });
  return static_cast<double>(ink) / static_cast<double>(width * height);
}

// The whole book to PDF with its default parts, on a chart of 1,191 accounts
// in nested groups (the shared book, saved by the program): every part is
// written, the accounts by period among them,
// whose table runs over many pages; each account's line is on a page, and
// the page of the last rows is drawn. Nothing is left beside the PDF.
TEST(CommandLinePdfExport, TheWholeBookOfAChartOfTwelveHundredAccountsIsWrittenAndDrawn) {
  const std::string shared = SharedBook("chart-1200-accounts.ac2");
  if (shared.empty()) GTEST_SKIP() << "the shared book chart-1200-accounts.ac2 is not there (QUILLO_SHARED_BOOKS)";
  TempFolder folder;
  const std::string book = folder.File("chart.ac2");
  std::filesystem::copy_file(shared, book);
  std::filesystem::permissions(book, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  ProgramRunner runner;
  runner.workingFolder = folder.Path();
  // Saved by the program first (the book as the other writer left it is the
  // corpus test's).
  const ProgramRun saved =
      runner.Run({QUILLO_PROGRAM, "-cmd=file_save", "-cmd_file=chart.ac2", "-cmd_exit=1"}, std::chrono::seconds(300));
  ASSERT_EQ(saved.code, 0) << saved.err;
  // The accounts' codes, as the program exports the Accounts table.
  const ProgramRun accounts = runner.Run({QUILLO_PROGRAM, "-cmd=export", "-cmd_file=chart.ac2", "-cmd_table=Accounts",
                                          "-cmd_p1=accounts.txt", "-cmd_p2=txt", "-cmd_exit=1"});
  ASSERT_EQ(accounts.code, 0) << accounts.err;
  std::vector<std::string> codes;
  {
    std::istringstream lines(ReadProgramFile(folder.File("accounts.txt")));
    std::string line;
    std::getline(lines, line);  // the column headers; the account is the fifth column
    const std::regex account(R"(^[^\t]*\t[^\t]*\t[^\t]*\t[^\t]*\t([0-9]{5})\t)");
    std::smatch found;
    while (std::getline(lines, line)) {
      if (std::regex_search(line, found, account)) codes.push_back(found[1]);
    }
  }
  ASSERT_GE(codes.size(), 1000u);

  const ProgramRun run = runner.Run({QUILLO_PROGRAM, "-cmd=export", "-cmd_file=chart.ac2", "-cmd_p1=o.pdf",
                                     "-cmd_p2=pdf", "-cmd_exit=1"},
                                    std::chrono::seconds(600));
  ASSERT_EQ(run.code, 0) << run.err << run.sanitizerLines;
  EXPECT_EQ(run.sanitizerLines, "");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"accounts.txt", "chart.ac2", "chart.ac2.bak", "o.pdf"}));

  std::string text;
  ASSERT_EQ(pdftest::RunTool({"pdftotext", "-layout", folder.File("o.pdf"), "-"}, text), 0);
  std::vector<std::string> pages;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\f', start), text.size());
    pages.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_GE(pages.size(), 40u);
  // Part I: the accounts by period, over many pages, down to its last row.
  const auto periodPages =
      std::count_if(pages.begin(), pages.end(), [](const std::string& page) { return page.find("January 2015") != std::string::npos; });
  EXPECT_GE(periodPages, 15);
  int lastRowsPage = 0;
  for (size_t page = 0; page < pages.size(); ++page) {
    if (pages[page].find("Difference should be 0") != std::string::npos) lastRowsPage = static_cast<int>(page) + 1;
  }
  ASSERT_GT(lastRowsPage, 0) << "no page holds the last rows of the accounts by period";
  // Each account is printed: the accounts table and the accounts by period
  // name its code.
  for (const std::string& code : codes) {
    size_t count = 0;
    for (size_t at = text.find(code); at != std::string::npos; at = text.find(code, at + 1)) ++count;
    EXPECT_GE(count, 2u) << "account " << code;
  }
  EXPECT_GT(PageInk(runner, folder.File("o.pdf"), lastRowsPage, folder.File("page")), 0.01);
  std::filesystem::remove(folder.File("page.pgm"));
}

}  // namespace
