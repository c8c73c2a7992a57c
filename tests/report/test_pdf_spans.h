#pragma once
// The spans of text Ghostscript's text device (txtwrite, -dTextFormat=0)
// reads from a PDF file, each with its size on the page: how tests check the
// smallest letter a file draws, as a reader other than the program's own
// sees it.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_pdf_support.h"

namespace pdftest {

struct DrawnSpan {
  double points = 0;
  int page = 0;
  std::string text;
};

// The spans with letters in txtwrite's output (blank spans left out), with
// the size the text's matrix and the page's transformation give them.
inline std::vector<DrawnSpan> SpansOfTxtwrite(const std::string& output) {
  static const std::regex span(R"re(<span [^>]*size="([0-9.]+)")re");
  static const std::regex letter(R"re(<char [^>]*c="([^"]*)")re");
  std::vector<DrawnSpan> spans;
  int page = 0;
  std::istringstream lines(output);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (line.rfind("<page", 0) == 0) ++page;
    if (std::regex_search(line, match, span)) {
      spans.push_back(DrawnSpan{std::stod(match[1]), page, std::string()});
    } else if (!spans.empty() && std::regex_search(line, match, letter)) {
      spans.back().text += match[1];
    }
  }
  std::vector<DrawnSpan> lettered;
  for (DrawnSpan& drawn : spans) {
    if (drawn.text.find_first_not_of(' ') != std::string::npos) lettered.push_back(std::move(drawn));
  }
  return lettered;
}

// The spans with letters Ghostscript reads from the PDF file.
inline std::vector<DrawnSpan> SpansOfPdf(const std::string& pdf) {
  std::string read;
  EXPECT_EQ(RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite", "-dTextFormat=0",
                     "-sOutputFile=-", pdf},
                    read),
            0)
      << "gs txtwrite " << pdf;
  return SpansOfTxtwrite(read);
}

// Ghostscript reads letters from the file, and none below 6 pt: each
// smaller span is a failure naming its page and its text.
inline void ExpectNoTextBelowSixPoints(const std::string& pdf) {
  const std::vector<DrawnSpan> spans = SpansOfPdf(pdf);
  ASSERT_FALSE(spans.empty()) << pdf;
  for (const DrawnSpan& span : spans) {
    EXPECT_GE(span.points, 6.0 - 0.01) << "page " << span.page << " draws \"" << span.text << "\"";
  }
}

}  // namespace pdftest
