// The program's Excel exports read by the spreadsheet people have: LibreOffice
// headless (scripts/install-deps installs it) converts the workbooks the
// program writes to CSV, and every amount cell is compared with the book's
// own figure of that cell (the same table exported as text) and with the
// cell as written. A spreadsheet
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
#include <utility>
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

// The records of a CSV text, each a list of fields (a quoted field may
// hold line ends).
std::vector<std::vector<Field>> CsvRecords(const std::string& text) {
  std::vector<std::vector<Field>> records;
  std::vector<Field> fields(1);
  bool inQuotes = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inQuotes) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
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
    } else if (c == '\n') {
      records.push_back(fields);
      fields.assign(1, Field());
    } else if (c != '\r') {
      fields.back().text += c;
    }
  }
  if (fields.size() > 1 || !fields[0].text.empty() || fields[0].quoted) records.push_back(fields);
  return records;
}

// A cell of a workbook as the program wrote it (SpreadsheetML): its type
// and its text, by sheet, then by row and column (from 1).
struct WrittenCell {
  std::string type;
  std::string text;
};
using WrittenSheets = std::map<std::string, std::map<std::pair<int, int>, WrittenCell>>;

// The value of the attribute in the tag; empty when it has none.
std::string Attribute(const std::string& tag, const std::string& name) {
  const size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return std::string();
  const size_t from = at + name.size() + 3;
  return tag.substr(from, tag.find('"', from) - from);
}

// The place of the next tag of the name (followed by a blank, ">" or "/")
// from `from`, before `end`.
size_t NextTag(const std::string& xml, const std::string& name, size_t from, size_t end) {
  for (size_t at = xml.find("<" + name, from); at != std::string::npos && at < end;
       at = xml.find("<" + name, at + 1)) {
    const char after = at + name.size() + 1 < xml.size() ? xml[at + name.size() + 1] : '>';
    if (after == ' ' || after == '>' || after == '/') return at;
  }
  return std::string::npos;
}

WrittenSheets WorkbookCells(const std::string& xml) {
  WrittenSheets sheets;
  for (size_t sheet = NextTag(xml, "Worksheet", 0, xml.size()); sheet != std::string::npos;) {
    const size_t sheetEnd = std::min(xml.find("</Worksheet>", sheet), xml.size());
    auto& cells = sheets[Attribute(xml.substr(sheet, xml.find('>', sheet) - sheet), "ss:Name")];
    int row = 0;
    for (size_t r = NextTag(xml, "Row", sheet, sheetEnd); r != std::string::npos;
         r = NextTag(xml, "Row", r + 1, sheetEnd)) {
      const std::string rowTag = xml.substr(r, xml.find('>', r) - r);
      row = Attribute(rowTag, "ss:Index").empty() ? row + 1 : std::stoi(Attribute(rowTag, "ss:Index"));
      if (rowTag.back() == '/') continue;
      const size_t rowEnd = std::min(xml.find("</Row>", r), sheetEnd);
      int column = 0;
      for (size_t c = NextTag(xml, "Cell", r, rowEnd); c != std::string::npos; c = NextTag(xml, "Cell", c + 1, rowEnd)) {
        const std::string cellTag = xml.substr(c, xml.find('>', c) - c);
        column = Attribute(cellTag, "ss:Index").empty() ? column + 1 : std::stoi(Attribute(cellTag, "ss:Index"));
        const int merged = Attribute(cellTag, "ss:MergeAcross").empty() ? 0 : std::stoi(Attribute(cellTag, "ss:MergeAcross"));
        const size_t data = NextTag(xml, "Data", c, rowEnd);
        const size_t cellEnd = cellTag.back() == '/' ? c : std::min(xml.find("</Cell>", c), rowEnd);
        if (data != std::string::npos && data < cellEnd) {
          const size_t from = xml.find('>', data) + 1;
          cells[{row, column}] = {Attribute(xml.substr(data, from - data), "ss:Type"),
                                  xml.substr(from, xml.find('<', from) - from)};
        }
        column += merged;
      }
    }
    sheet = NextTag(xml, "Worksheet", sheetEnd, xml.size());
  }
  return sheets;
}

// A plain amount: "-", digits, "." and digits.
bool PlainAmount(const std::string& text) {
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  size_t digits = 0, points = 0;
  for (; i < text.size(); ++i) {
    if (text[i] == '.') {
      ++points;
    } else if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  return digits > 0 && points <= 1;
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
// more (its accounts' balances then too), exported to Excel table by table
// and as the whole book's archive (the tables, the accounts by period, the
// account cards), and read by LibreOffice in one conversion, every sheet:
// each cell of a number column of a table is the book's figure (the same
// table exported as text), a number where it has up to 15 digits, the text
// of the amount as the book has it where it has more; and in every sheet
// each number cell is read as the number written, none of more than 15
// digits, and each amount written as a text is read as that text.
TEST_F(SpreadsheetReader, LibreOfficeReadsEveryAmountOfTheExcelExportsAsTheBookHasIt) {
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
    for (const std::string format : {"excel", "txt"}) {
      const std::string file = root.File(table + (format == "excel" ? ".xls" : ".txt"));
      const ProgramRun exported =
          Quillo({"-cmd=export", "-cmd_file=" + book, "-cmd_table=" + table, "-cmd_p2=" + format, "-cmd_p1=" + file});
      ASSERT_EQ(exported.code, 0) << table << " " << format << ": " << exported.err;
      if (format == "excel") workbooks.push_back(file);
    }
  }
  const ProgramRun archived =
      Quillo({"-cmd=export", "-cmd_file=" + book, "-cmd_p2=excel", "-cmd_p1=" + root.File("Archive.xls")});
  ASSERT_EQ(archived.code, 0) << archived.err;
  workbooks.push_back(root.File("Archive.xls"));
  // One start of LibreOffice for the workbooks, in a profile of its own;
  // the CSV holds each cell's value (not as shown), texts quoted, a file
  // for each sheet ("Archive-Accounts.csv").
  std::vector<std::string> convert = {soffice,
                                      "-env:UserInstallation=file://" + root.File("profile"),
                                      "--headless",
                                      "--convert-to",
                                      "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false,-1",
                                      "--outdir",
                                      root.File("csv")};
  convert.insert(convert.end(), workbooks.begin(), workbooks.end());
  const ProgramRun converted = runner.Run(convert, std::chrono::seconds(180));
  ASSERT_EQ(converted.code, 0) << converted.out << converted.err;

  // Every sheet: each cell as written.
  int numbers = 0, texts = 0, sheets = 0;
  for (const std::string& workbook : workbooks) {
    const std::string stem = std::filesystem::path(workbook).stem().string();
    for (const auto& [sheet, cells] : WorkbookCells(ReadProgramFile(workbook))) {
      SCOPED_TRACE(stem + " " + sheet);
      const std::string csvFile = root.File("csv/" + stem + "-" + sheet + ".csv");
      ASSERT_TRUE(std::filesystem::exists(csvFile)) << "LibreOffice wrote no sheet " << sheet;
      const std::vector<std::vector<Field>> read = CsvRecords(ReadProgramFile(csvFile));
      ++sheets;
      for (const auto& [place, cell] : cells) {
        const bool number = cell.type == "Number";
        if (!number && !(PlainAmount(cell.text) && Digits(cell.text) > 15)) continue;
        SCOPED_TRACE("row " + std::to_string(place.first) + " column " + std::to_string(place.second) + " " +
                     cell.type + " " + cell.text);
        ASSERT_LT(size_t(place.first - 1), read.size());
        ASSERT_LT(size_t(place.second - 1), read[size_t(place.first - 1)].size());
        const Field& field = read[size_t(place.first - 1)][size_t(place.second - 1)];
        if (number) {
          EXPECT_LE(Digits(cell.text), 15) << "a number a spreadsheet cannot hold whole";
          EXPECT_FALSE(field.quoted) << "read as the text " << field.text;
          EXPECT_EQ(Value(field.text), Value(cell.text)) << "read as the number " << field.text;
          ++numbers;
        } else {
          EXPECT_TRUE(field.quoted) << "read as the number " << field.text;
          EXPECT_EQ(field.text, cell.text);
          ++texts;
        }
      }
    }
  }
  EXPECT_GE(sheets, 5);
  EXPECT_GE(numbers, 200);
  EXPECT_GE(texts, 10);

  // The tables: each cell of a number column is the book's figure.
  int figures = 0;
  for (const std::string& table : tables) {
    SCOPED_TRACE(table);
    const std::vector<std::vector<Field>> csv = CsvRecords(ReadProgramFile(root.File("csv/" + table + "-" + table + ".csv")));
    const std::vector<std::string> text = Lines(ReadProgramFile(root.File(table + ".txt")));
    ASSERT_GE(text.size(), 2u) << "no rows in the text export";
    // The text export: a line of column names, then a line per row.
    const std::vector<std::string> names = Tabs(text[0]);
    // The workbook: a line of the columns' names that starts with the
    // table's, the line of the columns' types, then the rows with their
    // numbers in the column "Row".
    size_t header = csv.size();
    for (size_t i = 0; i < csv.size() && header == csv.size(); ++i) {
      if (csv[i][0].text == table) header = i;
    }
    ASSERT_LT(header, csv.size()) << "no line of the columns' names";
    const std::vector<Field>& columns = csv[header];
    size_t types = header;
    for (size_t i = header; i < csv.size() && types == header; ++i) {
      for (const Field& field : csv[i]) {
        if (field.text == "Number") types = i;
      }
    }
    ASSERT_GT(types, header) << "no line of the columns' types";
    const std::vector<Field>& typeOf = csv[types];
    int rowColumn = -1;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (columns[c].text == "Row") rowColumn = int(c);
    }
    ASSERT_GE(rowColumn, 0);
    int rowsCompared = 0;
    for (size_t i = types + 1; i < csv.size(); ++i) {
      const std::vector<Field>& cells = csv[i];
      if (cells.size() <= size_t(rowColumn) || cells[size_t(rowColumn)].text.empty()) continue;
      const size_t row = size_t(std::stoul(cells[size_t(rowColumn)].text));
      ASSERT_LT(row, text.size()) << "row " << row << " is not in the text export";
      const std::vector<std::string> bookRow = Tabs(text[row]);
      ++rowsCompared;
      for (size_t c = 0; c < columns.size() && c < typeOf.size() && c < cells.size(); ++c) {
        if (typeOf[c].text != "Number") continue;
        const auto named = std::find(names.begin(), names.end(), columns[c].text);
        ASSERT_NE(named, names.end()) << columns[c].text << " is not a column of the text export";
        const std::string figure = bookRow[size_t(named - names.begin())];
        const Field& read = cells[c];
        SCOPED_TRACE("row " + std::to_string(row) + " " + columns[c].text + " " + figure);
        if (figure.empty()) {
          EXPECT_EQ(read.text, "");
        } else if (Digits(figure) <= 15) {
          EXPECT_FALSE(read.quoted) << "read as the text " << read.text;
          EXPECT_EQ(Value(read.text), Value(figure)) << "read as the number " << read.text;
        } else {
          EXPECT_TRUE(read.quoted) << "read as the number " << read.text;
          EXPECT_EQ(read.text, figure);
        }
        ++figures;
      }
    }
    EXPECT_EQ(rowsCompared + 1, int(text.size()) - (text.back().empty() ? 1 : 0)) << "rows of the workbook";
  }
  EXPECT_GE(figures, 80);
  // The book's figures are the amounts typed, in the transactions' column
  // and in the balances they make.
  const std::string transactions = ReadProgramFile(root.File("Transactions.txt"));
  for (const auto& [description, amount] : typed) {
    EXPECT_NE(transactions.find("\t" + description + "\t"), std::string::npos) << description;
    EXPECT_NE(transactions.find("\t" + amount + "\t"), std::string::npos) << amount;
  }
}

}  // namespace
