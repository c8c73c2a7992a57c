// The archive's pages by period as a reader sees them: the VAT report of each
// period headed by its two dates with " - " between them (while the table's
// period record keeps the form files store), its headings apart from each
// other on the drawn page, and the accounts by period at a readable text
// size: a table too wide for the page turns to landscape, then goes on over
// further pages with its account columns repeated, every amount on some page.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../doubleentry/test_doubleentry_support.h"
#include "../report/test_pdf_drawn_glyphs.h"
#include "../report/test_pdf_spans.h"
#include "../report/test_pdf_support.h"
#include "../report/test_pdf_words.h"
#include "accounting/AccountingIds.h"
#include "accounting/RiassuntoIva.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/ExportFormat.h"
#include "document/TableIds.h"
#include "document/TipoVisteList.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/LocaleInfo.h"
#include "importexport/CB_ArchiviaTo.h"

namespace {

using dbltest::Utf8;
using dbltest::W;
using savetest::ReadBytes;

using pdftest::PdfPageSizes;
using pdftest::PdfPageWords;
using pdftest::PdfWord;

bool PeriodPagesIsAmount(const std::string& text) {
  static const std::regex amount("-?[0-9']+\\.[0-9]{2}");
  return std::regex_match(text, amount);
}

std::string PeriodPagesPlain(std::string amount) {
  amount.erase(std::remove(amount.begin(), amount.end(), '\''), amount.end());
  return amount;
}

// A double-entry book with VAT saved as Books.ac2: a sale of 1100 (100 of
// VAT) on the 15th of every month of 2026. Dates show as "dd.MM.yyyy".
class ArchivePeriodPagesTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  void SetUp() override {
    book = Make(TipoCartella(100, 110, 100));
    ASSERT_NE(book, nullptr);
    auto& kind = dbltest::Kind(*book);
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const auto& [code, text] : {std::pair{"1000", "Cash"}, {"2200", "VAT"}, {"3000", "Sales"}}) {
      accounts.AppendRow(dbltest::MakeRow({{dbl::account::kAccount, code}, {dbl::account::kDescription, text}}), true);
    }
    RigaList& codes = kind.GetVatCodes()->GetRows();
    codes.RemoveAll();
    codes.AppendRow(dbltest::MakeRow({{acc::vatcode::kVatCode, "V1"},
                                      {acc::vatcode::kDescription, "Sales 10"},
                                      {acc::vatcode::kVatRate, "10"},
                                      {acc::vatcode::kIsDue, "1"},
                                      {acc::vatcode::kVatAccount, "2200"}}),
                    true);
    RigaList& transactions = kind.GetTransactions()->GetRows();
    transactions.RemoveAll();
    for (int month = 1; month <= 12; ++month) {
      char date[16];
      std::snprintf(date, sizeof date, "2026%02d15", month);
      transactions.AppendRow(dbltest::MakeRow({{dbl::trans::kDate, date},
                                               {acc::trans::kDescription, "Sale"},
                                               {dbl::trans::kAccountDebit, "1000"},
                                               {dbl::trans::kAccountCredit, "3000"},
                                               {dbl::trans::kAmount, "1100.00"},
                                               {acc::trans::kVatCode, "V1"}}),
                             true);
    }
    kind.RecheckAll();
    ASSERT_TRUE(book->SaveAs(W(dir.File("Books.ac2")), false, false));
    messages.Clear();
  }

  std::unique_ptr<CB_ArchiviaTo> MakeArchive(int format) {
    auto archive = std::make_unique<CB_ArchiviaTo>(book, format);
    archive->LoadParameters();
    archive->GetOptions()->ricalcolaTutto = false;
    archive->GetOptions()->shellExecute = false;
    archive->ClearItems();
    return archive;
  }

  // The first quarter's VAT report alone.
  std::unique_ptr<CB_ArchiviaTo> FirstQuarterVatArchive(int format) {
    auto archive = MakeArchive(format);
    archive->SetItem(CB_ArchiviaTo::kItemVatReportByPeriod, true);
    archive->GetArchiveOptions()->ivaPeriodiNrMesi = 3;
    archive->GetOptions()->maxNrPeriodi = 1;
    return archive;
  }

  ScopedLocaleInfo locale{[] {
    LocaleInfo::Values values;
    values.shortDate = u"dd.MM.yyyy";
    values.thousands = u'\'';
    return values;
  }()};
  QulCartella* book = nullptr;
};

// The VAT report by period used to head its amount columns with
// "01.01.2026\31.03.2026", the headings of two columns almost touching.
TEST_F(ArchivePeriodPagesTest, VatReportByPeriodPdfHeadingsShowTheDatesApartFromTheNextHeading) {
  ASSERT_TRUE(FirstQuarterVatArchive(ExportFormat::kPdf)->Execute(false));
  const std::string path = dir.File("Books.pdf");
  const std::string text = pdftest::PdfToText(path);
  EXPECT_EQ(text.find('\\'), std::string::npos) << text;
  // The caption under the table's title holds the period on one line.
  EXPECT_NE(text.find("01.01.2026 - 31.03.2026"), std::string::npos) << text;

  // The three period headings (Recoverable, Due, Balance) lie between the
  // first heading line and the first row; each may wrap after its " - ".
  const std::vector<PdfWord> words = PdfPageWords(path, 1);
  const auto recoverable = std::find_if(words.begin(), words.end(), [](auto& w) { return w.text == "Recoverable"; });
  const auto firstRow = std::find_if(words.begin(), words.end(), [](auto& w) { return w.text == "15.01.2026"; });
  ASSERT_NE(recoverable, words.end());
  ASSERT_NE(firstRow, words.end());
  std::map<int, std::vector<PdfWord>> lines;  // by the top of the line
  for (const PdfWord& word : words) {
    if (word.y0 <= recoverable->y0 || word.y1 > firstRow->y0) continue;
    if (word.text != "01.01.2026" && word.text != "-" && word.text != "31.03.2026") continue;
    lines[static_cast<int>(std::lround(word.y0))].push_back(word);
  }
  // Each line's words in reading order, cut into headings: a heading starts
  // with its begin date, or with its end date when that opens a line.
  struct Heading {
    float x0, x1, y0, y1;
  };
  int begins = 0;
  int ends = 0;
  std::vector<std::pair<Heading, Heading>> neighbours;
  for (auto& [top, line] : lines) {
    std::sort(line.begin(), line.end(), [](auto& a, auto& b) { return a.x0 < b.x0; });
    std::vector<Heading> headings;
    for (size_t n = 0; n < line.size(); ++n) {
      const PdfWord& word = line[n];
      begins += word.text == "01.01.2026";
      ends += word.text == "31.03.2026";
      const bool starts = word.text == "01.01.2026" || (word.text == "31.03.2026" && (n == 0 || line[n - 1].text != "-"));
      if (starts || headings.empty()) {
        headings.push_back({word.x0, word.x1, word.y0, word.y1});
      } else {
        headings.back().x1 = word.x1;
        headings.back().y0 = std::min(headings.back().y0, word.y0);
        headings.back().y1 = std::max(headings.back().y1, word.y1);
      }
    }
    for (size_t n = 1; n < headings.size(); ++n) neighbours.emplace_back(headings[n - 1], headings[n]);
  }
  EXPECT_EQ(begins, 3);
  EXPECT_EQ(ends, 3);
  ASSERT_FALSE(neighbours.empty());
  // Drawn: between two headings side by side a band of blank page at least
  // 3 points wide, from the top of their line to its bottom.
  const glyphtest::Raster raster = glyphtest::Render(path, 144, 1);
  ASSERT_GT(raster.width, 0);
  const float pixels = 144.0f / 72.0f;
  for (const auto& [left, right] : neighbours) {
    SCOPED_TRACE(std::to_string(left.x1) + " " + std::to_string(right.x0));
    EXPECT_GE(right.x0 - left.x1, 3.0f);
    int blank = 0;
    int widest = 0;
    for (int x = static_cast<int>(left.x0 * pixels); x < static_cast<int>(right.x1 * pixels) && x < raster.width; ++x) {
      bool empty = true;
      for (int y = static_cast<int>(left.y0 * pixels); y < static_cast<int>(left.y1 * pixels) && y < raster.height; ++y) {
        empty = empty && raster.At(x, y) > 200;
      }
      blank = empty ? blank + 1 : 0;
      widest = std::max(widest, blank);
    }
    EXPECT_GE(widest, static_cast<int>(3.0f * pixels));
  }
}

// A period heading wraps in its narrow column only between its dates: with
// the short dates of en_US ("01/01/26 - 03/31/26") it used to break inside
// the end date ("01/01/26 - 03" over "/31/26"). Every number drawn among
// the headings is a whole date, each heading's end date on the line below
// its begin date, in the same column.
TEST_F(ArchivePeriodPagesTest, VatReportByPeriodPdfHeadingsBreakOnlyBetweenTheirDates) {
  struct Case {
    const char16_t* pattern;
    const char* begin;
    const char* end;
    const char* firstRow;
  };
  const Case cases[] = {{u"MM/dd/yy", "01/01/26", "03/31/26", "01/15/26"},
                        {u"dd.MM.yyyy", "01.01.2026", "31.03.2026", "15.01.2026"}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.begin);
    LocaleInfo::Values values;
    values.shortDate = test.pattern;
    values.thousands = u'\'';
    const ScopedLocaleInfo dates(values);
    ASSERT_TRUE(FirstQuarterVatArchive(ExportFormat::kPdf)->Execute(false));
    const std::string path = dir.File("Books.pdf");
    const std::vector<PdfWord> words = PdfPageWords(path, 1);
    const auto recoverable = std::find_if(words.begin(), words.end(), [](auto& w) { return w.text == "Recoverable"; });
    const auto firstRow = std::find_if(words.begin(), words.end(), [&](auto& w) { return w.text == test.firstRow; });
    ASSERT_NE(recoverable, words.end());
    ASSERT_NE(firstRow, words.end());
    std::vector<PdfWord> begins;
    std::vector<PdfWord> ends;
    bool wrapped = false;
    for (const PdfWord& word : words) {
      if (word.y0 <= recoverable->y0 || word.y1 > firstRow->y0) continue;
      if (word.text.find_first_of("0123456789") == std::string::npos) continue;
      if (word.text == test.begin) {
        begins.push_back(word);
      } else if (word.text == test.end) {
        ends.push_back(word);
      } else {
        ADD_FAILURE() << "a heading broken inside a date: \"" << word.text << "\"";
      }
    }
    ASSERT_EQ(begins.size(), 3u);
    ASSERT_EQ(ends.size(), 3u);
    std::sort(begins.begin(), begins.end(), [](auto& a, auto& b) { return a.x0 < b.x0; });
    std::sort(ends.begin(), ends.end(), [](auto& a, auto& b) { return a.x0 < b.x0; });
    for (size_t n = 0; n < 3; ++n) {
      EXPECT_GE(ends[n].y0, begins[n].y0 - 0.5f);
      if (ends[n].y0 > begins[n].y0 + begins[n].Height() / 2) {
        // On the next line, under its begin date, in the same column.
        wrapped = true;
        EXPECT_LT(ends[n].x0, begins[n].x1);
      }
    }
    // The dates are drawn: each one's box holds ink on the rendered page.
    const glyphtest::Raster raster = glyphtest::Render(path, 144, 1);
    ASSERT_GT(raster.width, 0);
    const float pixels = 144.0f / 72.0f;
    for (const std::vector<PdfWord>* dates : {&begins, &ends}) {
      for (const PdfWord& word : *dates) {
        int inked = 0;
        for (int x = static_cast<int>(word.x0 * pixels); x < static_cast<int>(word.x1 * pixels) && x < raster.width; ++x) {
          for (int y = static_cast<int>(word.y0 * pixels); y < static_cast<int>(word.y1 * pixels) && y < raster.height;
               ++y) {
            if (raster.At(x, y) < 128) {
              ++inked;
              break;
            }
          }
        }
        // Ink across most of the date's width: its digits, not a blank box.
        EXPECT_GT(inked, static_cast<int>((word.x1 - word.x0) * pixels * 0.6f)) << word.text;
      }
    }
    // The columns are narrower than their headings: they do wrap.
    EXPECT_TRUE(wrapped);
  }
}

TEST_F(ArchivePeriodPagesTest, VatReportByPeriodHtmlHeadingsAndIndexShowTheDatesSeparated) {
  auto archive = FirstQuarterVatArchive(ExportFormat::kHtml);
  archive->GetOptions()->conIndice = true;
  ASSERT_TRUE(archive->Execute(false));
  const std::string html = ReadBytes(dir.File("Books.html"));
  for (const char* column : {"VatRecoverable\" dir=\"auto\">Recoverable", "VatDue\" dir=\"auto\">Due",
                             "VatBalance\" dir=\"auto\">Balance"}) {
    EXPECT_NE(html.find(std::string(column) + "<br/>01.01.2026 - 31.03.2026</th>"), std::string::npos) << column;
  }
  EXPECT_NE(html.find(">VAT report 01.01.2026 - 31.03.2026</a>"), std::string::npos);
  EXPECT_EQ(html.find("2026\\"), std::string::npos);
}

// What files and scripts read back keeps its form: the table's period record
// in the saved book and the XML's period text; the headings and the caption
// are the reader's.
TEST_F(ArchivePeriodPagesTest, StoredPeriodRecordKeepsItsFormWhileHeadingsAreReadable) {
  auto archive = MakeArchive(ExportFormat::kXml);
  archive->SetItem(TableIds::kVatReport, true);
  DatiSelezionaPeriodo& period = archive->GetArchiveOptions()->parametriIva.period;
  period.specified = true;
  period.begin = W("20260101");
  period.end = W("20260331");
  ASSERT_TRUE(archive->Execute(false));
  const std::string xml = ReadBytes(dir.File("Books.xml"));
  EXPECT_NE(xml.find("<PeriodTxt>01.01.2026\\31.03.2026</PeriodTxt>"), std::string::npos);
  EXPECT_NE(xml.find("<Header2>01.01.2026 - 31.03.2026</Header2>"), std::string::npos);

  // A summary the user makes for that period stays in the book: saved and
  // opened again, its record holds the same bytes. (The archive's own
  // summaries are made on a copy of the table and leave the book as it was.)
  RiassuntoIva summary(dbltest::Kind(*book), archive->GetArchiveOptions()->parametriIva);
  ASSERT_TRUE(summary.Build());
  ASSERT_TRUE(book->SaveAs(W(dir.File("Saved.ac2")), false, false));
  std::filesystem::copy_file(dir.File("Saved.ac2"), dir.File("Copy.ac2"));
  QulCartella* saved = Open(dir.File("Copy.ac2"));
  ASSERT_NE(saved, nullptr);
  ASSERT_NE(saved, book);
  const BDTabDati* report = dbltest::Kind(*saved).GetVatReport();
  ASSERT_NE(report, nullptr);
  const std::pair<int, const char*> record[] = {
      {4, "20260101"}, {5, "20260331"}, {6, ""}, {1, ""}, {8, "01.01.2026\\31.03.2026"}};
  for (const auto& [key, value] : record) EXPECT_EQ(Utf8(report->GetProperty(key)), value) << key;
  EXPECT_EQ(Utf8(report->GetProperty(17)), "01.01.2026 - 31.03.2026");
}

// The amounts drawn on the pages of the PDF, without thousands separators.
std::vector<std::string> PeriodPagesAmounts(const std::string& path, int pages) {
  std::vector<std::string> amounts;
  for (int page = 1; page <= pages; ++page) {
    for (const PdfWord& word : PdfPageWords(path, page)) {
      if (PeriodPagesIsAmount(word.text)) amounts.push_back(PeriodPagesPlain(word.text));
    }
  }
  std::sort(amounts.begin(), amounts.end());
  return amounts;
}

// With the archive's default months (the whole year, a column group per
// month) the complete view of the accounts by period was shrunk onto one
// portrait page, its text 1.4 points high.
TEST_F(ArchivePeriodPagesTest, AccountsByPeriodTooWideGoLandscapeThenOverFurtherPagesWithEveryAmount) {
  const auto archive = [&](const char16_t* paper, const std::string& copy) {
    auto made = MakeArchive(ExportFormat::kPdf);
    made->SetItem(CB_ArchiviaTo::kItemAccountsByPeriod, true, W("Complete"));
    made->GetOptions()->formatoPagina = CStringW(paper);
    EXPECT_TRUE(made->Execute(false));
    std::filesystem::rename(dir.File("Books.pdf"), dir.File(copy));
  };
  // The reference: the same table on a paper wide enough for all of it.
  archive(u"3000mm 600mm", "Wide.pdf");
  const std::vector<std::pair<float, float>> wide = PdfPageSizes(dir.File("Wide.pdf"));
  ASSERT_EQ(wide.size(), 1u);
  archive(u"A4", "A4.pdf");
  const std::string path = dir.File("A4.pdf");
  const std::vector<std::pair<float, float>> sizes = PdfPageSizes(path);
  ASSERT_GE(sizes.size(), 2u);
  for (size_t page = 1; page <= sizes.size(); ++page) {
    SCOPED_TRACE(page);
    EXPECT_GT(sizes[page - 1].first, sizes[page - 1].second);  // landscape
    const std::vector<PdfWord> words = PdfPageWords(path, static_cast<int>(page));
    // The title's 11 points give the height of a word box per point.
    const auto title = std::find_if(words.begin(), words.end(), [](auto& w) { return w.text == "Columns"; });
    ASSERT_NE(title, words.end());
    const float perPoint = (title->y1 - title->y0) / 11.0f;
    // Every page shows the accounts beside its amounts.
    std::set<std::string> accounts;
    for (const PdfWord& word : words) {
      if (word.text == "1000" || word.text == "2200" || word.text == "3000") accounts.insert(word.text);
      if (word.text == "Cash" || PeriodPagesIsAmount(word.text)) {
        EXPECT_GE((word.y1 - word.y0) / perPoint, 5.95f) << word.text;
      }
    }
    EXPECT_EQ(accounts.size(), 3u);
  }
  // Every amount of the table on some page, none twice.
  const std::vector<std::string> expected = PeriodPagesAmounts(dir.File("Wide.pdf"), 1);
  EXPECT_GT(expected.size(), 100u);
  EXPECT_EQ(PeriodPagesAmounts(path, static_cast<int>(sizes.size())), expected);
}

// A table that fits stays as it was: the view that shows fewer columns,
// laid out in portrait on one page.
TEST_F(ArchivePeriodPagesTest, AccountsByPeriodThatFitStayOnOnePortraitPage) {
  auto archive = MakeArchive(ExportFormat::kPdf);
  archive->SetItem(CB_ArchiviaTo::kItemAccountsByPeriod, true, W("Balances"));
  archive->GetArchiveOptions()->contiPeriodiNrMesi = 3;
  ASSERT_TRUE(archive->Execute(false));
  const std::vector<std::pair<float, float>> sizes = PdfPageSizes(dir.File("Books.pdf"));
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_LT(sizes[0].first, sizes[0].second);
}

// A table whose page setup shrinks it to the page width at half size fits
// its portrait page: the PDF prints it as set, on one portrait page, rather
// than turned and split into pages across at the same small text.
TEST_F(ArchivePeriodPagesTest, ATableThatFitsAtASmallZoomStaysOnItsPortraitPage) {
  BDTabDati* accounts = dbltest::Kind(*book).GetAccounts();
  ASSERT_NE(accounts, nullptr);
  TipoVisteList& views = accounts->GetViews();
  for (int n = 0; n < views.GetViewCount(); ++n) {
    DefTabStampa setup = views.GetViewAt(n)->GetPageSetup();
    setup.SetZoom(-50);
    setup.SetLandscape(false);
    views.GetViewAt(n)->SetPageSetup(setup);
  }
  auto archive = MakeArchive(ExportFormat::kPdf);
  archive->SetItem(TableIds::kAccounts, true);
  ASSERT_TRUE(archive->Execute(false));
  const std::string path = dir.File("Books.pdf");
  const std::vector<std::pair<float, float>> sizes = PdfPageSizes(path);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_LT(sizes[0].first, sizes[0].second);
  std::set<std::string> shown;
  for (const PdfWord& word : PdfPageWords(path, 1)) {
    if (word.text == "Cash" || word.text == "VAT" || word.text == "Sales" || word.text == "2200") shown.insert(word.text);
  }
  EXPECT_EQ(shown, (std::set<std::string>{"2200", "Cash", "Sales", "VAT"}));
}

}  // namespace

// The archive on the paper of the PDF options (Letter, as the export
// dialog offers it besides A4, and a stored A5): every page, the cover, the
// tables and the statements, has that paper's size, portrait or turned to
// landscape; every word lies inside the page's margins of at least 10 mm
// (as pdftotext places it), no ink lies nearer the edge (as pdftoppm draws
// it) and no letter is drawn below 6 pt (as Ghostscript reads it).
TEST_F(ArchivePeriodPagesTest, EveryPageOfTheArchiveHasThePaperChosenAndKeepsItsMargins) {
  const struct {
    const char16_t* paper;
    float width, height;  // points, portrait
  } papers[] = {{u"letter", 612, 792}, {u"A5", 419.53f, 595.28f}};
  for (const auto& paper : papers) {
    SCOPED_TRACE(Utf8(CStringW(paper.paper)));
    auto made = std::make_unique<CB_ArchiviaTo>(book, ExportFormat::kPdf);
    made->LoadParameters();
    made->GetOptions()->ricalcolaTutto = false;
    made->GetOptions()->shellExecute = false;
    made->GetOptions()->formatoPagina = CStringW(paper.paper);
    ASSERT_TRUE(made->Execute(false));
    const std::string path = dir.File("Books.pdf");
    const std::vector<std::pair<float, float>> sizes = PdfPageSizes(path);
    ASSERT_GE(sizes.size(), 3u);
    const float margin = 10 * 72 / 25.4f;
    for (size_t page = 1; page <= sizes.size(); ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const auto [width, height] = sizes[page - 1];
      const bool landscape = width > height;
      EXPECT_NEAR(width, landscape ? paper.height : paper.width, 0.5f);
      EXPECT_NEAR(height, landscape ? paper.width : paper.height, 0.5f);
      for (const PdfWord& word : PdfPageWords(path, static_cast<int>(page))) {
        EXPECT_GE(word.x0, margin - 0.5f) << word.text;
        EXPECT_LE(word.x1, width - margin + 0.5f) << word.text;
        EXPECT_GE(word.y0, margin - 0.5f) << word.text;
        EXPECT_LE(word.y1, height - margin + 0.5f) << word.text;
      }
      const glyphtest::Raster raster = glyphtest::Render(path, 72, static_cast<int>(page));
      ASSERT_GT(raster.width, 0);
      const float in = margin - 1;
      for (const auto& [x, y, w, h] : {std::array<float, 4>{0, 0, in, height}, std::array<float, 4>{width - in, 0, in, height},
                                       std::array<float, 4>{0, 0, width, in}, std::array<float, 4>{0, height - in, width, in}}) {
        const glyphtest::Ink ink = glyphtest::InkIn(raster, x, y, w, h);
        EXPECT_TRUE(ink.Blank()) << "ink at " << ink.left << "," << ink.top << " px: " << glyphtest::Describe(ink);
      }
    }
    pdftest::ExpectNoTextBelowSixPoints(path);
    std::filesystem::remove(path);
  }
}
