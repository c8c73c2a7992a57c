// No letter of a PDF the program writes is drawn below 6 pt unless the
// user's own zoom asks for it: the sample book's archive with every part
// (by months, quarters and years per column), and each of its tables
// exported alone, are written by the program on the command line and read by
// an outside reader, Ghostscript's text device, which gives each drawn text
// span with its size as it lands on the page (the text's matrix times the
// page's transformation).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/TempFolder.h"
#include "../report/test_pdf_spans.h"
#include "program_runner.h"

namespace {

using namespace apptest;

using pdftest::DrawnSpan;

// Every span of text Ghostscript's text device reads from the pages, with
// its size on the page (the text's matrix times the page's transformation)
// and its letters (blank spans left out).
std::vector<DrawnSpan> SpansOf(ProgramRunner& runner, const std::string& pdf) {
  const ProgramRun read = runner.Run(
      {"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-dTextFormat=0", "-sOutputFile=-", pdf});
  EXPECT_EQ(read.code, 0) << "gs txtwrite " << pdf << ": " << read.err;
  return pdftest::SpansOfTxtwrite(read.out);
}

class SmallestText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(runner.Run({"/usr/bin/gs", "--version"}).code, 0) << "Ghostscript is not installed (scripts/install-deps)";
    book = folder.File("books.ac2");
    const ProgramRun made = apptest::MakeSampleBook(runner, book);
    ASSERT_EQ(made.code, 0) << made.err;
  }

  // Runs the program's command; the PDF it writes is checked.
  void ExpectReadable(const std::string& name, std::vector<std::string> arguments) {
    SCOPED_TRACE(name);
    const std::string pdf = folder.File(name + ".pdf");
    arguments.insert(arguments.begin(), QUILLO_PROGRAM);
    arguments.push_back("-cmd_p1=" + pdf);
    arguments.push_back("-cmd_exit=1");
    const ProgramRun run = runner.Run(arguments);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<DrawnSpan> spans = SpansOf(runner, pdf);
    ASSERT_FALSE(spans.empty());
    const DrawnSpan* smallest = &spans.front();
    for (const DrawnSpan& drawn : spans) {
      if (drawn.points < smallest->points) smallest = &drawn;
    }
    EXPECT_GE(smallest->points, 6.0 - 0.01)
        << "page " << smallest->page << " draws \"" << smallest->text << "\" at " << smallest->points << " pt";
  }

  ProgramRunner runner;
  TempFolder folder;
  std::string book;
};

TEST_F(SmallestText, TheArchiveWithEveryPartDrawsNoLetterBelowSixPoints) {
  // Months, quarters and the year per column of the accounts by period, the
  // periods of whole years and the account cards. The sample book's chart
  // has no section marks: its balance sheets by groups have errors and are
  // not made (an archive that asks for them is not written).
  for (const char* months : {"1", "3", "12"}) {
    ExpectReadable(std::string("archive-") + months,
                   {"-cmd=export", "-cmd_file=" + book, "-cmd_p2=pdf", "-export_include=ABCDEFGHILMNop",
                    std::string("-export_include_ma=") + months, "-export_include_mm=36"});
  }
  ExpectReadable("archive-as-saved", {"-cmd=export", "-cmd_file=" + book, "-cmd_p2=pdf"});
}

TEST_F(SmallestText, EveryTableExportedAloneDrawsNoLetterBelowSixPoints) {
  for (const char* table : {"Accounts", "Transactions", "Totals", "AccountCard"}) {
    ExpectReadable(std::string("table-") + table,
                   {"-cmd=export", "-cmd_file=" + book, std::string("-cmd_table=") + table, "-cmd_p2=pdf"});
  }
}

}  // namespace
