#pragma once
// Test helper: reading the guide's pages and example files as a user reads
// them: lines, cells split at a separator, trimmed cells, and the rows of a
// TAB-separated text with a header line.

#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace guidetext {

inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.push_back(std::string());
  return parts;
}

inline std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The rows of a TAB-separated text with a header line, each as
// {header: value}.
inline std::vector<std::map<std::string, std::string>> TabRows(const std::string& text) {
  std::vector<std::map<std::string, std::string>> rows;
  const std::vector<std::string> lines = Lines(text);
  if (lines.empty()) return rows;
  const std::vector<std::string> header = Split(lines[0], '\t');
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = Split(lines[i], '\t');
    std::map<std::string, std::string> row;
    for (size_t j = 0; j < header.size(); ++j) row[header[j]] = j < cells.size() ? cells[j] : std::string();
    rows.push_back(row);
  }
  return rows;
}

}  // namespace guidetext
