// The account cards of a PDF archive laid out ahead on the converter's
// thread: the archive is byte for byte the one each card converted in turn
// makes (its creation date aside), with cards of many pages, a card too wide
// to be readable on its page (turned, its description wider than any page
// wrapped) and long cards converted in between; a run of cards ends at the
// unreadable one and the caller converts the rest. With the cards' view at
// its own zoom the run ends at a card wider than its page, whose columns go
// on over further pages, inside the paper.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../report/test_pdf_drawn_glyphs.h"
#include "../report/test_pdf_spans.h"
#include "../report/test_pdf_support.h"
#include "../report/test_pdf_words.h"
#include "../statements/test_statement_book.h"
#include "accounting/AccountingIds.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/ExportFormat.h"
#include "document/TableIds.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/TipoFile.h"
#include "importexport/CB_ArchiviaTo.h"
#include "importexport/ConvToPdf.h"
#include "importexport/ExportText.h"
#include "report/DocViewContext.h"
#include "report/PdfDevice.h"
#include "report/ReportPfdOut.h"
#include "report/TableView.h"
#include "reportparams/SchedaConto_Parametri.h"

namespace {

using dbltest::W;

// The accounts of the statements' book, in the order of their rows.
const std::vector<std::string> kCardCodes = {"1000", "1020", "1100", "2000", "2800", "4000", "4100", "3000"};
// The card of this account holds a description wider than any page.
constexpr size_t kWideCard = 6;  // 4100

// That description: 160 letters and digits without a place to break
// ("WWWWWWWWW0WWWWWWWWW1..."), each tenth a digit so that a piece missing
// or out of order shows.
std::string WideDescription() {
  std::string text;
  for (int n = 0; n < 160; ++n) text += n % 10 == 9 ? static_cast<char>('0' + n / 10 % 10) : 'W';
  return text;
}

// The bytes of the file with the PDF's creation date blanked (the one part
// two runs do not share).
std::string PdfWithoutDate(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return std::regex_replace(bytes, std::regex("/CreationDate \\(D:[^)]*\\)"), "/CreationDate ()");
}

// The archive with the converter set up by `setUp` (laying out ahead on, by
// default).
class CardsArchive : public CB_ArchiviaTo {
 public:
  CardsArchive(QulCartella* file, std::function<void(ConvToPdf&)> setUp)
      : CB_ArchiviaTo(file, ExportFormat::kPdf), m_setUp(std::move(setUp)) {}

 protected:
  std::unique_ptr<ConvertTabellaTo> CreateConverter() override {
    std::unique_ptr<ConvertTabellaTo> converter = CB_ArchiviaTo::CreateConverter();
    if (auto* pdf = dynamic_cast<ConvToPdf*>(converter.get())) m_setUp(*pdf);
    return converter;
  }

 private:
  std::function<void(ConvToPdf&)> m_setUp;
};

// The statements' book with VAT and 700 more transactions between its
// accounts (a fixed sequence), so that every card runs over several pages;
// one of them, on 4100, with a description of 160 letters and digits
// without a place to break (WideDescription), within that account.
class ArchiveCardsAheadTest : public ::testing::Test, public stmtest::BookFixture {
 protected:
  void SetUp() override {
    previousDialogs = SetUserDialogs(&dialogs);
    MakeBook(true, TipoCartella(100, 110, 100));
    ContDoppia& kind = dbltest::Kind(*file);
    RigaList rows;
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) & 0xFFFF;
    };
    for (int n = 0; n < 700; ++n) {
      Riga row;
      char date[16];
      std::snprintf(date, sizeof date, "2026%02d%02d", 1 + n % 12, 1 + n % 28);
      row.SetField(dbl::trans::kDate, W(date));
      row.SetField(acc::trans::kDescription, W("Entry " + std::to_string(n + 1)));
      row.SetField(dbl::trans::kAccountDebit, W(kCardCodes[next() % kCardCodes.size()]));
      row.SetField(dbl::trans::kAccountCredit, W(kCardCodes[next() % kCardCodes.size()]));
      row.SetField(dbl::trans::kAmount, W(std::to_string(1 + next() % 5000) + ".25"));
      rows.AppendRow(row, true);
    }
    Riga wide;
    wide.SetField(dbl::trans::kDate, W("20260301"));
    wide.SetField(acc::trans::kDescription, W(WideDescription()));
    wide.SetField(dbl::trans::kAccountDebit, W("4100"));
    // Within the account: on its card only.
    wide.SetField(dbl::trans::kAccountCredit, W("4100"));
    wide.SetField(dbl::trans::kAmount, W("12.00"));
    rows.AppendRow(wide, true);
    BDTabDati* transactions = kind.GetTransactions();
    ASSERT_TRUE(file->InsertRows(transactions, 0, false, rows, transactions->GetRowCount()));
    kind.RecheckAll();
    ASSERT_TRUE(file->SaveAs(W(dir.File("Books.ac2")), false, false));
    messages.Clear();
  }
  void TearDown() override { SetUserDialogs(previousDialogs); }

  // The archive (every item, the cards too; with cardsOnly the cards alone)
  // written to `name`; its bytes without the date.
  std::string Archive(const std::string& name, const std::function<void(ConvToPdf&)>& setUp,
                      bool cardsOnly = false) {
    CardsArchive archive(file, setUp);
    archive.LoadParameters();
    if (cardsOnly) archive.ClearItems();
    archive.SetItem(CB_ArchiviaTo::kItemAccountCards, true);
    // The file information shows the time it was made.
    archive.SetItem(CB_ArchiviaTo::kItemFileInfo, false);
    archive.GetOptions()->ricalcolaTutto = false;
    archive.GetOptions()->shellExecute = false;
    archive.GetOptions()->csFileName = W(dir.File(name));
    archive.SetUnattended(true);
    EXPECT_TRUE(archive.Execute(false)) << name;
    return PdfWithoutDate(dir.File(name));
  }

  // The cards queued to be laid out ahead (ExpectRunEndsAtTheWideCard).
  void ExpectRunEndsAtTheWideCard();

  stmtest::AnsweringDialogs dialogs;
  IUserDialogs* previousDialogs = nullptr;
};

TEST_F(ArchiveCardsAheadTest, ArchiveIsTheOneOfEachCardConvertedInTurn) {
  const std::string inTurn = Archive("InTurn.pdf", [](ConvToPdf& pdf) { pdf.SetLayOutAhead(false); });
  ASSERT_GT(inTurn.size(), 1000u);
  // The cards alone fill dozens of pages.
  EXPECT_GT(pdftest::PdfPageCount(dir.File("InTurn.pdf")), 40);
  const struct {
    const char* name;
    int rowsMadeLaterFrom;  // cards of this many rows or more are converted in between
  } cases[] = {{"Ahead.pdf", 10000}, {"AheadWithLongCards.pdf", 150}, {"AheadEveryCardLong.pdf", 1}};
  for (const auto& c : cases) {
    const std::string ahead = Archive(c.name, [&](ConvToPdf& pdf) { pdf.SetRowsMadeLaterFrom(c.rowsMadeLaterFrom); });
    EXPECT_TRUE(ahead == inTurn) << c.name << ": " << ahead.size() << " bytes against " << inTurn.size();
  }
  // The unreadable card is in the archive turned: its pages are landscape.
  std::string info;
  ASSERT_EQ(pdftest::RunTool({"pdfinfo", "-f", "1", "-l", "100000", dir.File("Ahead.pdf")}, info), 0);
  EXPECT_NE(info.find("841.89 x 595.276"), std::string::npos);
}

// The cells of the body rows that repeat a measured one (dates, accounts,
// amounts, empty cells), or hold one word of the size of a measured one's
// (row numbers, amounts, dates), take its measure instead of being laid out
// again:
// the archive (cards laid out ahead and tables converted in turn alike) is
// byte for byte the one where every cell is laid out.
TEST_F(ArchiveCardsAheadTest, RepeatedCellsMeasuredOnceDrawTheArchiveOfEveryCellLaidOut) {
  struct Restore {
    ~Restore() { Report::TableView::SetRepeatedCellsMeasuredOnce(true); }
  } restore;
  for (const bool ahead : {true, false}) {
    Report::TableView::SetRepeatedCellsMeasuredOnce(false);
    const size_t before = Report::DocViewContext::GetMeasuredCellsFoundByEnded();
    const std::string everyCell =
        Archive("EveryCell.pdf", [ahead](ConvToPdf& pdf) { pdf.SetLayOutAhead(ahead); });
    EXPECT_EQ(Report::DocViewContext::GetMeasuredCellsFoundByEnded(), before);
    Report::TableView::SetRepeatedCellsMeasuredOnce(true);
    const std::string once = Archive("Once.pdf", [ahead](ConvToPdf& pdf) { pdf.SetLayOutAhead(ahead); });
    // Most of the body's cells repeat one before them.
    EXPECT_GT(Report::DocViewContext::GetMeasuredCellsFoundByEnded() - before, 2000u) << "ahead " << ahead;
    ASSERT_GT(everyCell.size(), 1000u);
    EXPECT_TRUE(once == everyCell) << "ahead " << ahead << ": " << once.size() << " bytes against "
                                   << everyCell.size();
  }
}

// The description wider than any page is wrapped in its column, broken
// between its letters where nothing else lets it break: every text of the
// archive is drawn at 6 pt or more (as Ghostscript reads it), every letter
// of the description is in the file in its order, on the transactions'
// table and on the card alike, and every piece of it is drawn inside its
// page (as poppler places and renders it), none past the page's right edge.
TEST_F(ArchiveCardsAheadTest, TheDescriptionWiderThanAnyPageIsWrappedReadableAndWhole) {
  Archive("Wide.pdf", [](ConvToPdf&) {});
  const std::string pdf = dir.File("Wide.pdf");
  pdftest::ExpectNoTextBelowSixPoints(pdf);
  // The text in the order it is drawn, without the blanks and line ends
  // between the pieces of a wrapped cell.
  std::string text;
  ASSERT_EQ(pdftest::RunTool({"pdftotext", "-raw", pdf, "-"}, text), 0);
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
             text.end());
  EXPECT_GE(pdftest::CountOf(text, WideDescription()), 2u);
  // The pieces (words of W and digits) on each page lie inside it.
  const std::vector<std::pair<float, float>> sizes = pdftest::PdfPageSizes(pdf);
  int piecesSeen = 0;
  for (int page = 1; page <= static_cast<int>(sizes.size()); ++page) {
    const auto [width, height] = sizes[static_cast<size_t>(page - 1)];
    std::vector<pdftest::PdfWord> pieces;
    for (const pdftest::PdfWord& word : pdftest::PdfPageWords(pdf, page)) {
      if (word.text.size() >= 5 && word.text.find_first_not_of("W0123456789") == std::string::npos) {
        pieces.push_back(word);
      }
    }
    if (pieces.empty()) continue;
    piecesSeen += static_cast<int>(pieces.size());
    const glyphtest::Raster raster = glyphtest::Render(pdf, 72, page);
    ASSERT_GT(raster.width, 0) << "page " << page;
    for (const pdftest::PdfWord& piece : pieces) {
      EXPECT_GE(piece.x0, 0) << piece.text << " on page " << page;
      EXPECT_LE(piece.x1, width) << piece.text << " on page " << page;
      EXPECT_FALSE(glyphtest::InkIn(raster, piece.x0, piece.y0, piece.x1 - piece.x0, piece.y1 - piece.y0).Blank())
          << piece.text << " on page " << page;
    }
    // Nothing is drawn up to the page's right edge (a text running off the
    // page would be cut there).
    EXPECT_TRUE(glyphtest::InkIn(raster, width - 10, 0, 10, height).Blank()) << "page " << page;
  }
  // Wrapped: the description takes several lines on each table.
  EXPECT_GE(piecesSeen, 4);
}

// The cards queued to be laid out ahead: those before the wide card (4100)
// are drawn, the run ends at it, and the rest converted in turn make the PDF
// every card converted in turn makes.
void ArchiveCardsAheadTest::ExpectRunEndsAtTheWideCard() {
  ContDoppia& kind = dbltest::Kind(*file);
  // The options of the archive.
  CB_ArchiviaTo archive(file, ExportFormat::kPdf);
  archive.LoadParameters();
  const ConvertTo_Parametri& options = *archive.GetOptions();
  ConvToPdf pdf(options);
  ASSERT_TRUE(pdf.BeginLayingOutAhead());
  kind.BeginAccountCards();
  SchedaConto_Parametri params;
  size_t queued = 0;
  for (; queued < kCardCodes.size() && pdf.IsLayingOutAhead(); ++queued) {
    params.account = W(kCardCodes[queued]);
    BDTabDati* card = kind.BuildAccountCard(params);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(pdf.QueueTable(card, 0));
  }
  const size_t drawn = pdf.EndLayingOutAhead();
  // The cards before the wide one are drawn; the run ended there.
  EXPECT_EQ(drawn, kWideCard);
  EXPECT_FALSE(pdf.IsLayingOutAhead());
  const int pagesAhead = pdf.GetOutput().GetPagesWritten();
  for (size_t n = drawn; n < kCardCodes.size(); ++n) {
    params.account = W(kCardCodes[n]);
    ExportText unused;
    ASSERT_TRUE(pdf.ConvertTable(unused, kind.BuildAccountCard(params), 0));
  }
  kind.EndAccountCards();
  EXPECT_GT(pdf.GetOutput().GetPagesWritten(), pagesAhead);
  // The same PDF as every card converted in turn.
  ConvToPdf inTurn(options);
  kind.BeginAccountCards();
  for (size_t n = 0; n < kCardCodes.size(); ++n) {
    params.account = W(kCardCodes[n]);
    ExportText unused;
    ASSERT_TRUE(inTurn.ConvertTable(unused, kind.BuildAccountCard(params), 0));
    if (n + 1 == drawn) EXPECT_EQ(inTurn.GetOutput().GetPagesWritten(), pagesAhead);
  }
  kind.EndAccountCards();
  for (const auto& [converter, name] : {std::pair<ConvToPdf*, const char*>{&pdf, "Ahead.pdf"}, {&inTurn, "InTurn.pdf"}}) {
    TipoFile out(W(dir.File(name)));
    ASSERT_TRUE(out.Open(TipoFile::kModeWrite, false));
    ASSERT_TRUE(converter->ConvertToFile(out, file));
    ASSERT_TRUE(out.Close());
  }
  EXPECT_TRUE(PdfWithoutDate(dir.File("Ahead.pdf")) == PdfWithoutDate(dir.File("InTurn.pdf")));
  EXPECT_EQ(pdftest::PdfPageCount(dir.File("Ahead.pdf")), pdf.GetOutput().GetPagesWritten());
}

TEST_F(ArchiveCardsAheadTest, RunEndsAtTheUnreadableCardAndTheRestIsConvertedInTurn) {
  ExpectRunEndsAtTheWideCard();
}

// The cards' view at its own zoom (100 %): the cards that fit their page
// are laid out ahead and drawn, the run ends at the card whose description
// is wider than any page (its columns planned when it is converted). Laid
// out ahead it ran off the paper's edge.
TEST_F(ArchiveCardsAheadTest, RunAtTheViewsZoomEndsAtTheCardWiderThanItsPage) {
  BDTabDati* cards = file->GetTable(TableIds::kAccountCard);
  ASSERT_NE(cards, nullptr);
  ColonnaList view;
  ASSERT_TRUE(cards->GetViews().GetView(0, view));
  view.GetPageSetup().SetZoom(100);
  cards->GetViews().SetView(view);
  ExpectRunEndsAtTheWideCard();
}
}  // namespace

namespace {

// The words of each page of the PDF as pdftotext -bbox places them (read in
// one run for the whole document; a word wholly beyond the page's edge is
// not read), with the page's width.
struct PageWords {
  float width = 0;
  std::vector<pdftest::PdfWord> words;
};

std::vector<PageWords> PagesRead(const std::string& pdf) {
  std::string boxes;
  EXPECT_EQ(pdftest::RunTool({"pdftotext", "-bbox", pdf, "-"}, boxes), 0);
  std::vector<PageWords> pages;
  std::istringstream lines(boxes);
  for (std::string line; std::getline(lines, line);) {
    if (const size_t page = line.find("<page "); page != std::string::npos) {
      float height = 0;
      pages.emplace_back();
      EXPECT_EQ(std::sscanf(line.c_str() + page, "<page width=\"%f\" height=\"%f\"", &pages.back().width, &height), 2);
      continue;
    }
    pdftest::PdfWord word;
    if (!pages.empty() && pdftest::ReadBboxWord(line, word)) pages.back().words.push_back(word);
  }
  return pages;
}

// The words of the pages that are amounts ("2'829.25", "-12.00"), each as
// often as it is read.
std::multiset<std::string> AmountsRead(const std::vector<PageWords>& pages) {
  static const std::regex amount("-?[0-9][0-9']*\\.[0-9][0-9]");
  std::multiset<std::string> amounts;
  for (const PageWords& page : pages) {
    for (const pdftest::PdfWord& word : page.words) {
      if (std::regex_match(word.text, amount)) amounts.insert(word.text);
    }
  }
  return amounts;
}

// The cards' view printed at an explicit zoom (200 %) that makes every card
// wider than its page: laid out ahead or converted in turn, the archive of
// the cards is the same, each card's columns going on over further pages at that size,
// the description wider than any page broken in its column. As poppler
// reads the pages: no word ends past the page's right margin; every amount
// of the cards at the view's own setting (shrunk to the page width, where
// every card fits) is read as often; every printed column's heading is on as
// many pages as there are cards at least. Laid out ahead the cards ran off
// the paper's edge, their last columns on no page; converted in turn the
// description ran off.
TEST_F(ArchiveCardsAheadTest, CardsAtTheirViewsZoomWiderThanThePageContinueTheirColumns) {
  Archive("Shrunk.pdf", [](ConvToPdf&) {}, true);
  const std::multiset<std::string> amounts = AmountsRead(PagesRead(dir.File("Shrunk.pdf")));
  ASSERT_GT(amounts.size(), 2000u);
  BDTabDati* cards = file->GetTable(TableIds::kAccountCard);
  ASSERT_NE(cards, nullptr);
  ColonnaList view;
  ASSERT_TRUE(cards->GetViews().GetView(0, view));
  ASSERT_TRUE(view.GetPageSetup().IsShrinkToPageWidth());
  view.GetPageSetup().SetZoom(200);
  cards->GetViews().SetView(view);
  const std::string inTurn = Archive("ZoomInTurn.pdf", [](ConvToPdf& pdf) { pdf.SetLayOutAhead(false); }, true);
  const std::string ahead = Archive("ZoomAhead.pdf", [](ConvToPdf&) {}, true);
  EXPECT_TRUE(ahead == inTurn) << ahead.size() << " bytes against " << inTurn.size();
  // The smallest of the page setup's margins, in points.
  const DefTabStampa& setup = view.GetPageSetup();
  int tenths = setup.GetMargin(DefTabStampa::kLeft);
  for (int m = 1; m < DefTabStampa::kMarginCount; ++m) tenths = std::min(tenths, setup.GetMargin(m));
  const float margin = static_cast<float>(tenths) / 10.0f * 72.0f / 25.4f;
  ASSERT_GT(margin, 5.0f);
  // The headings of the printed columns, each a sequence of words.
  std::vector<std::vector<std::string>> headings;
  for (int c = 0; c < view.GetColumnCount(); ++c) {
    const Colonna* column = view.GetColumnAt(c);
    if (column == nullptr || !column->IsVisible() || column->IsExcludeFromPrint()) continue;
    std::istringstream words(column->GetHeader1().ToStdUtf8());
    headings.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
  }
  ASSERT_GE(headings.size(), 6u);
  // The same bytes: the pages of one of them are read.
  std::vector<const char*> names = {"ZoomAhead.pdf"};
  if (ahead != inTurn) names.push_back("ZoomInTurn.pdf");
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::vector<PageWords> pages = PagesRead(dir.File(name));
    ASSERT_EQ(static_cast<int>(pages.size()), pdftest::PdfPageCount(dir.File(name)));
    int off = 0;
    // For each heading, the pages that show it.
    std::vector<int> pagesShowing(headings.size(), 0);
    for (size_t page = 0; page < pages.size(); ++page) {
      const float right = pages[page].width - margin;
      const std::vector<pdftest::PdfWord>& words = pages[page].words;
      for (const pdftest::PdfWord& word : words) {
        if (word.x1 > right + 0.5f && ++off <= 3) {
          ADD_FAILURE() << word.text << " on page " << page + 1 << " ends at " << word.x1 << ", the margin at "
                        << right;
        }
      }
      for (size_t h = 0; h < headings.size(); ++h) {
        const auto shown = std::search(words.begin(), words.end(), headings[h].begin(), headings[h].end(),
                                       [](const pdftest::PdfWord& word, const std::string& text) {
                                         return word.text == text;
                                       });
        if (shown != words.end()) ++pagesShowing[h];
      }
    }
    EXPECT_EQ(off, 0);
    for (size_t h = 0; h < headings.size(); ++h) {
      EXPECT_GE(pagesShowing[h], static_cast<int>(kCardCodes.size())) << headings[h].front();
    }
    const std::multiset<std::string> read = AmountsRead(pages);
    std::vector<std::string> missing;
    std::set_difference(amounts.begin(), amounts.end(), read.begin(), read.end(), std::back_inserter(missing));
    EXPECT_EQ(read.size(), amounts.size());
    EXPECT_TRUE(missing.empty()) << missing.size() << " amounts not read, the first " << missing.front();
  }
}

}  // namespace
