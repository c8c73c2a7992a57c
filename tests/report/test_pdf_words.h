#pragma once
// The words of a PDF page as pdftotext -bbox places them, and the size of
// each page as pdfinfo gives it: how tests read what a page draws where, and
// how tall.

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_pdf_support.h"

namespace pdftest {

// A word of a page (points from the top left of the page).
struct PdfWord {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string text;
  float Height() const { return y1 - y0; }
};

// The word of one line of pdftotext -bbox's output; false when the line holds
// none.
inline bool ReadBboxWord(const std::string& line, PdfWord& word) {
  const size_t tag = line.find("<word ");
  if (tag == std::string::npos) return false;
  if (std::sscanf(line.c_str() + tag, "<word xMin=\"%f\" yMin=\"%f\" xMax=\"%f\" yMax=\"%f\"", &word.x0, &word.y0,
                  &word.x1, &word.y1) != 4) {
    return false;
  }
  const size_t open = line.find('>', tag);
  const size_t close = line.find("</word>", open);
  word.text = line.substr(open + 1, close - open - 1);
  for (size_t at; (at = word.text.find("&apos;")) != std::string::npos;) word.text.replace(at, 6, "'");
  for (size_t at; (at = word.text.find("&amp;")) != std::string::npos;) word.text.replace(at, 5, "&");
  return true;
}

inline std::vector<PdfWord> PdfPageWords(const std::string& path, int page) {
  std::string boxes;
  const std::string number = std::to_string(page);
  RunTool({"pdftotext", "-f", number, "-l", number, "-bbox", path, "-"}, boxes);
  std::vector<PdfWord> words;
  std::istringstream lines(boxes);
  for (std::string line; std::getline(lines, line);) {
    PdfWord word;
    if (ReadBboxWord(line, word)) words.push_back(word);
  }
  return words;
}

// Width and height of each page in points.
inline std::vector<std::pair<float, float>> PdfPageSizes(const std::string& path) {
  std::string info;
  RunTool({"pdfinfo", "-f", "1", "-l", "100000", path}, info);
  std::vector<std::pair<float, float>> sizes;
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    int page = 0;
    float width = 0, height = 0;
    if (std::sscanf(line.c_str(), "Page %d size: %f x %f", &page, &width, &height) == 3) {
      sizes.emplace_back(width, height);
    }
  }
  return sizes;
}

}  // namespace pdftest
