// Cell texts as typed print as written: a text of several lines (typed
// with its line feeds) prints each line on a line of its own, as the grid
// shows it; soft hyphens are not drawn unless a line breaks at one, where a
// hyphen ends the line. The sample book is written by the program's own
// sample writer, its descriptions set as the grid writes them, the table
// exported by the command line and read by an outside reader (pdftotext).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../common/TempFolder.h"
#include "../report/test_pdf_support.h"
#include "edit_book.h"
#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "document/TestataFile.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFileParsec.h"
#include "program_runner.h"
#include "shell/MsgMgr.h"

namespace {

using namespace apptest;

// Writes the descriptions into the first transactions of the book, in
// their order, and saves it.
bool WriteDescriptions(const std::string& path, const std::vector<std::u16string>& descriptions) {
  return EditBook(path, [&](QulCartella&, ContDoppia& kind) {
    RigaList& rows = kind.GetTransactions()->GetRows();
    for (size_t i = 0; i < descriptions.size(); ++i) {
      Riga* row = rows.GetAt(static_cast<int>(i));
      if (row == nullptr) return false;
      row->SetField(acc::trans::kDescription, CStringW(descriptions[i].c_str()));
    }
    return true;
  });
}

// The lines of the PDF's first page as pdftotext lays them out, blanks at
// their ends taken away.
std::vector<std::string> FirstPageLines(const std::string& pdf) {
  const std::string text = pdftest::PdfLayoutText(pdf);
  std::vector<std::string> lines;
  std::istringstream in(text.substr(0, text.find('\f')));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  return lines;
}

class TypedTextsInPdf : public ::testing::Test {
 protected:
  // The sample book with the descriptions written into its first
  // transactions, its Transactions table exported as PDF: the lines of
  // its first page.
  std::vector<std::string> ExportedLines(const std::vector<std::u16string>& descriptions) {
    const std::string book = folder.File("books.ac2");
    EXPECT_EQ(apptest::MakeSampleBook(runner, book).code, 0);
    EXPECT_TRUE(WriteDescriptions(book, descriptions));
    pdf = folder.File("transactions.pdf");
    const ProgramRun run = runner.Run({QUILLO_PROGRAM, "-cmd=export", "-cmd_file=" + book, "-cmd_table=Transactions",
                                       "-cmd_p2=pdf", "-cmd_p1=" + pdf, "-cmd_exit=1"});
    EXPECT_EQ(run.code, 0) << run.err;
    return FirstPageLines(pdf);
  }

  ProgramRunner runner;
  TempFolder folder;
  std::string pdf;
};

TEST_F(TypedTextsInPdf, EachLineOfACellTextIsPrintedOnALineOfItsOwn) {
  // The first four transactions of the sample book (01/03/26 to 01/24/26,
  // documents 100 to 103).
  const std::vector<std::string> lines =
      ExportedLines({u"Opening capital\nas agreed", u"Cash withdrawal\r\nfor the till", u"Invoice 101\u2028Miller Ltd",
                     u"Office rent\n\nJanuary"});
  // Each row as printed: its first line with the other cells, then the
  // lines of its description under the first one.
  const std::vector<std::vector<std::string>> rows = {
      {R"(01/03/26 100 Opening capital +1020 +2800 +25000\.00)", R"( +as agreed)"},
      {R"(01/10/26 101 Cash withdrawal +1000 +1020 +3159\.37)", R"( +for the till)"},
      {R"(01/17/26 102 Invoice 101 +1100 +3000 +1478\.74)", R"( +Miller Ltd)"},
      {R"(01/24/26 103 Office rent +6000 +1020 +4597\.11)", R"()", R"( +January)"},
  };
  for (const std::vector<std::string>& row : rows) {
    size_t at = 0;
    const std::regex first(row.front());
    while (at < lines.size() && !std::regex_match(lines[at], first)) ++at;
    ASSERT_LT(at, lines.size()) << "no line \"" << row.front() << "\" on\n" << pdftest::PdfLayoutText(pdf);
    for (size_t i = 1; i < row.size(); ++i) {
      ASSERT_LT(at + i, lines.size());
      EXPECT_TRUE(std::regex_match(lines[at + i], std::regex(row[i])))
          << "\"" << lines[at + i] << "\" after \"" << lines[at] << "\"";
    }
  }
}

TEST_F(TypedTextsInPdf, SoftHyphensShowOnlyWhereTheLineBreaks) {
  const std::u16string shy(u"\u00AD");
  // A word wider than the Description column can be: it breaks at one of
  // its soft hyphens.
  std::u16string word;
  for (const char16_t* part : {u"Donau", u"dampf", u"schiff", u"fahrts", u"gesell", u"schafts", u"kapitaens", u"muetzen",
                               u"band", u"fabrik", u"arbeiter", u"unter", u"stuetzungs", u"verein", u"satzungs",
                               u"aenderungs", u"beschluss", u"entwurfs", u"vorlage"}) {
    if (!word.empty()) word += shy;
    word += part;
  }
  const std::vector<std::string> lines = ExportedLines({u"Pay" + shy + u"ment of the in" + shy + u"voice", word});
  // Soft hyphens where the line does not break are not drawn.
  size_t at = 0;
  while (at < lines.size() && lines[at].rfind("01/03/26 100 ", 0) != 0) ++at;
  ASSERT_LT(at, lines.size()) << pdftest::PdfLayoutText(pdf);
  EXPECT_TRUE(std::regex_match(lines[at], std::regex(R"(01/03/26 100 Payment of the invoice +1020 +2800 +25000\.00)")))
      << lines[at];
  // The long word: each of its lines but the last ends with a hyphen
  // where it breaks, no other hyphen is drawn, and its lines give the word.
  while (at < lines.size() && lines[at].rfind("01/10/26 101 ", 0) != 0) ++at;
  ASSERT_LT(at, lines.size()) << pdftest::PdfLayoutText(pdf);
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[at], match, std::regex(R"(01/10/26 101 (\S+) +1000 +1020 +3159\.37)")))
      << lines[at];
  std::vector<std::string> pieces = {match[1]};
  for (++at; at < lines.size() && std::regex_match(lines[at], match, std::regex(R"( +(\S+))")); ++at) {
    pieces.push_back(match[1]);
  }
  ASSERT_GE(pieces.size(), 2u) << pdftest::PdfLayoutText(pdf);
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::string piece = pieces[i];
    if (i + 1 < pieces.size()) {
      ASSERT_EQ(piece.back(), '-') << piece;
      piece.pop_back();
    }
    EXPECT_EQ(piece.find('-'), std::string::npos) << pieces[i];
    joined += piece;
  }
  EXPECT_EQ(joined,
            "Donaudampfschifffahrtsgesellschaftskapitaensmuetzenbandfabrikarbeiterunterstuetzungsvereinsatzungs"
            "aenderungsbeschlussentwurfsvorlage");
}

// A TAB typed inside a cell text prints as a blank between its words (one
// for each TAB), where it used to print as nothing and join them.
TEST_F(TypedTextsInPdf, ATabInACellTextPrintsAsABlank) {
  const std::vector<std::string> lines = ExportedLines({u"Tab\tbetween", u"Two\t\tTabs"});
  size_t at = 0;
  while (at < lines.size() && lines[at].rfind("01/03/26 100 ", 0) != 0) ++at;
  ASSERT_LT(at, lines.size()) << pdftest::PdfLayoutText(pdf);
  EXPECT_TRUE(std::regex_match(lines[at], std::regex(R"(01/03/26 100 Tab +between +1020 +2800 +25000\.00)")))
      << lines[at];
  while (at < lines.size() && lines[at].rfind("01/10/26 101 ", 0) != 0) ++at;
  ASSERT_LT(at, lines.size()) << pdftest::PdfLayoutText(pdf);
  EXPECT_TRUE(std::regex_match(lines[at], std::regex(R"(01/10/26 101 Two +Tabs +1000 +1020 +3159\.37)")))
      << lines[at];
}

// A Hebrew word inside an English description is copied and found as typed,
// the blanks on its two sides and a bracket after it included; pdftotext
// gave "Hello  שלוםworld" (the blank after the word before it).
TEST_F(TypedTextsInPdf, AWordOfTheOtherDirectionIsReadAsTyped) {
  const std::vector<std::u16string> typed = {u"Hello שלום world", u"Invoice (שלום) paid"};
  ExportedLines(typed);
  const std::string read = pdftest::MutoolText(pdf);
  for (const std::u16string& text : typed) {
    const std::string utf8 = CStringW(text.c_str()).ToStdUtf8();
    size_t found = 0;
    for (size_t at = read.find(utf8); at != std::string::npos; at = read.find(utf8, at + 1)) ++found;
    EXPECT_EQ(found, 1u) << utf8 << " in\n" << read;
  }
}

// A right-to-left description on a page of Latin rows (the sample book's
// other transactions) is copied and found as typed, numbers, brackets and
// blanks included, also one that goes on in Latin letters; it was read as
// " שלום123 חשבון" (the line's stretches in the order they are drawn) for
// "חשבון 123 שלום".
TEST_F(TypedTextsInPdf, ARightToLeftDescriptionAmongLatinRowsIsReadAsTyped) {
  const std::vector<std::u16string> typed = {u"חשבון 123 שלום",
                                             u"חשבון (123) שלום",
                                             u"יתרה 1,234.50 ש״ח",
                                             u"שלום World 2026"};
  ExportedLines(typed);
  const std::string read = pdftest::MutoolText(pdf);
  for (const std::u16string& text : typed) {
    const std::string utf8 = CStringW(text.c_str()).ToStdUtf8();
    size_t found = 0;
    for (size_t at = read.find(utf8); at != std::string::npos; at = read.find(utf8, at + 1)) ++found;
    EXPECT_EQ(found, 1u) << utf8 << " in\n" << read;
  }
}

// The headers of File > Properties print on the archive's cover and at the
// top of its pages. A header without a blank (a name written as one word, a
// web address) wider than the page breaks between its letters: every letter
// is printed, inside the page, where it ran off the page's edge.
TEST_F(TypedTextsInPdf, AHeaderWiderThanThePageIsPrintedWhole) {
  const std::string header =
      "MillerTradingAndConsultingLimitedLiabilityCompanyOfTheNorthernDistrictsBranchOfficeNumberTwelveInTheOldTown";
  const std::string book = folder.File("books.ac2");
  ASSERT_EQ(apptest::MakeSampleBook(runner, book).code, 0);
  ASSERT_TRUE(EditBook(book, [&](QulCartella& document, ContDoppia&) {
    document.GetProperties().Intestazione1 = CStringW::FromStdUtf8(header);
    document.GetProperties().Intestazione2 = CStringW(u"2026");
    return true;
  }));
  pdf = folder.File("archive.pdf");
  const ProgramRun run = runner.Run({QUILLO_PROGRAM, "-cmd=export", "-cmd_file=" + book, "-cmd_p2=pdf",
                                     "-export_include=abCdefghilmnop", "-cmd_p1=" + pdf, "-cmd_exit=1"});
  ASSERT_EQ(run.code, 0) << run.err;
  // The text pdftotext reads inside each page, its lines without their
  // blanks joined: the cover (page 1) and the top of the Transactions' first
  // page (page 2) begin with the whole header and "2026" (on the cover
  // under it, on the page on the right of its first line).
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    std::string text;
    ASSERT_EQ(pdftest::RunTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), "-layout", pdf,
                                "-"},
                               text),
              0);
    std::string joined;
    for (const char c : text) {
      if (c != ' ' && c != '\n' && c != '\f') joined += c;
    }
    const size_t year = joined.find("2026");
    ASSERT_NE(year, std::string::npos) << text;
    joined.erase(year, 4);
    EXPECT_EQ(joined.substr(0, header.size()), header) << text;
  }
}

}  // namespace
