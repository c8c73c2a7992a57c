// The program's Excel exports read by the spreadsheet people have: LibreOffice
// headless (scripts/install-deps installs it) converts the workbooks the
// program writes to CSV, and every amount cell is compared with the book's
// own figure of that cell (the same table exported as text). A spreadsheet
// keeps a number in 15 significant digits: an amount of up to 15 digits must
// arrive as the number itself, one of 16 digits and more as a text cell of
// the amount as typed, never as a number rounded or in its exponent form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using apptest::ProgramRun;
using apptest::ProgramRunner;
using apptest::ReadProgramFile;

std::string InstalledProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::string();
}

// A field of a CSV line as LibreOffice writes it with every text quoted: the
// field's text and whether it was quoted (a text cell) or not (a number).
struct Field {
  std::string text;
  bool quoted = false;
};

std::vector<Field> CsvFields(const std::string& line) {
  std::vector<Field> fields(1);
  bool inQuotes = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inQuotes) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back().text += '"';
        ++i;
      } else if (c == '"') {
        inQuotes = false;
      } else {
        fields.back().text += c;
      }
    } else if (c == '"') {
      inQuotes = true;
      fields.back().quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back().text += c;
    }
  }
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Tabs(const std::string& line) {
  std::vector<std::string> cells(1);
  for (const char c : line) {
    if (c == '\t') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

// The amount without its sign, its leading zeros and the zeros after its
// last decimal that is not 0 ("-0012.50" -> "-12.5", "3.00" -> "3"): two
// texts of one value compare equal.
std::string Value(std::string text) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  while (text.size() > 1 && text[0] == '0' && text[1] != '.') text.erase(0, 1);
  if (text == "0" || text.empty()) negative = false;
  return (negative ? "-" : "") + text;
}

// The significant digits the value needs.
int Digits(const std::string& text) {
  const std::string value = Value(text);
  std::string digits;
  for (const char c : value) {
    if (c >= '0' && c <= '9') digits += c;
  }
  while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
  return int(digits.size());
}

class SpreadsheetReader : public ::testing::Test {
 protected:
  ProgramRun Quillo(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), QUILLO_PROGRAM);
    arguments.push_back("-cmd_exit=1");
    return runner.Run(arguments);
  }

  ProgramRunner runner;
  TempFolder root;
};

// A book whose transactions hold amounts of 15 digits and of 16 digits and
// more (its accounts' balances then too), exported table by table to Excel
// and read by LibreOffice in one conversion: each cell of a number column
// is the book's figure, a number where it has up to 15 digits, the text of
// the amount as the book has it where it has more.
TEST_F(SpreadsheetReader, LibreOfficeReadsEveryAmountOfTheExcelExportAsTheBookHasIt) {
  const std::string soffice = InstalledProgram("soffice");
  if (soffice.empty()) GTEST_SKIP() << "soffice (LibreOffice, package libreoffice-calc-nogui) is not installed";
  const std::string book = root.File("book.ac2");
  const ProgramRun made = apptest::MakeSampleBook(runner, book);
  ASSERT_EQ(made.code, 0) << made.err;
  const std::vector<std::pair<std::string, std::string>> typed = {
      {"Fifteen digits", "9999999999999.99"},      {"Fifteen whole digits", "999999999999999.00"},
      {"Sixteen digits", "98765432109876.54"},     {"Ten to the fifteenth", "1000000000000000.00"},
      {"Seventeen digits", "12345678901234567.00"}, {"Five cents", "0.05"},
  };
  std::string rows = "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\n";
  for (const auto& [description, amount] : typed) rows += "2026-03-02\t" + description + "\t1000\t3000\t" + amount + "\n";
  std::ofstream(root.File("rows.txt"), std::ios::binary) << rows;
  const ProgramRun imported = Quillo({"-cmd=import", "-cmd_file=" + book, "-cmd_table=Transactions",
                                      "-cmd_p1=" + root.File("rows.txt")});
  ASSERT_EQ(imported.code, 0) << imported.err;

  const std::vector<std::string> tables = {"Transactions", "Accounts"};
  std::vector<std::string> workbooks;
  for (const std::string& table : tables) {
    for (const char* format : {"excel", "txt"}) {
      const std::string file = root.File(table + (std::string(format) == "excel" ? ".xls" : ".txt"));
      const ProgramRun exported =
          Quillo({"-cmd=export", "-cmd_file=" + book, "-cmd_table=" + table, "-cmd_p2=" + std::string(format), "-cmd_p1=" + file});
      ASSERT_EQ(exported.code, 0) << table << " " << format << ": " << exported.err;
      if (std::string(format) == "excel") workbooks.push_back(file);
    }
  }
  // One start of LibreOffice for both workbooks, in a profile of its own;
  // the CSV holds each cell's value (not as shown), texts quoted.
  std::vector<std::string> convert = {soffice,
                                      "-env:UserInstallation=file://" + root.File("profile"),
                                      "--headless",
                                      "--convert-to",
                                      "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false",
                                      "--outdir",
                                      root.File("csv")};
  convert.insert(convert.end(), workbooks.begin(), workbooks.end());
  const ProgramRun converted = runner.Run(convert, std::chrono::seconds(180));
  ASSERT_EQ(converted.code, 0) << converted.out << converted.err;

  int numbers = 0, texts = 0;
  for (const std::string& table : tables) {
    SCOPED_TRACE(table);
    const std::vector<std::string> csv = Lines(ReadProgramFile(root.File("csv/" + table + ".csv")));
    const std::vector<std::string> text = Lines(ReadProgramFile(root.File(table + ".txt")));
    ASSERT_GE(text.size(), 2u) << "no rows in the text export";
    // The text export: a line of column names, then a line per row.
    const std::vector<std::string> names = Tabs(text[0]);
    // The workbook: a line of the columns' names that starts with the
    // table's, the line of the columns' types, then the rows with their
    // numbers in the column "Row".
    size_t header = csv.size();
    for (size_t i = 0; i < csv.size() && header == csv.size(); ++i) {
      const std::vector<Field> fields = CsvFields(csv[i]);
      if (fields[0].text == table) header = i;
    }
    ASSERT_LT(header, csv.size()) << "no line of the columns' names";
    const std::vector<Field> columns = CsvFields(csv[header]);
    size_t types = header;
    for (size_t i = header; i < csv.size() && types == header; ++i) {
      for (const Field& field : CsvFields(csv[i])) {
        if (field.text == "Number") types = i;
      }
    }
    ASSERT_GT(types, header) << "no line of the columns' types";
    const std::vector<Field> typeOf = CsvFields(csv[types]);
    int rowColumn = -1;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].text == "Row") rowColumn = int(c);
    }
    ASSERT_GE(rowColumn, 0);
    int rowsCompared = 0;
    for (size_t i = types + 1; i < csv.size(); ++i) {
      const std::vector<Field> cells = CsvFields(csv[i]);
      if (cells.size() <= size_t(rowColumn) || cells[size_t(rowColumn)].text.empty()) continue;
      const size_t row = size_t(std::stoul(cells[size_t(rowColumn)].text));
      ASSERT_LT(row, text.size()) << "row " << row << " is not in the text export";
      const std::vector<std::string> figures = Tabs(text[row]);
      ++rowsCompared;
      for (size_t c = 0; c < columns.size() && c < typeOf.size() && c < cells.size(); ++c) {
        if (typeOf[c].text != "Number") continue;
        const auto named = std::find(names.begin(), names.end(), columns[c].text);
        ASSERT_NE(named, names.end()) << columns[c].text << " is not a column of the text export";
        const std::string figure = figures[size_t(named - names.begin())];
        const Field& read = cells[c];
        SCOPED_TRACE("row " + std::to_string(row) + " " + columns[c].text + " " + figure);
        if (figure.empty()) {
          EXPECT_EQ(read.text, "");
        } else if (Digits(figure) <= 15) {
          EXPECT_FALSE(read.quoted) << "read as the text " << read.text;
          EXPECT_EQ(Value(read.text), Value(figure)) << "read as the number " << read.text;
          ++numbers;
        } else {
          EXPECT_TRUE(read.quoted) << "read as the number " << read.text;
          EXPECT_EQ(read.text, figure);
          ++texts;
        }
      }
    }
    EXPECT_EQ(rowsCompared + 1, int(text.size()) - (text.back().empty() ? 1 : 0)) << "rows of the workbook";
  }
  // The book's figures are the amounts typed, in the transactions' column
  // and in the balances they make.
  const std::string transactions = ReadProgramFile(root.File("Transactions.txt"));
  for (const auto& [description, amount] : typed) {
    EXPECT_NE(transactions.find("\t" + description + "\t"), std::string::npos) << description;
    EXPECT_NE(transactions.find("\t" + amount + "\t"), std::string::npos) << amount;
  }
  EXPECT_GE(texts, 6);
  EXPECT_GE(numbers, 40);
}

}  // namespace
