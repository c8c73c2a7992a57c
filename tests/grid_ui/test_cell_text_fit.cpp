// A cell never shows a value it does not hold: a number, amount or date
// too wide for its column is marked "###" and never drawn with its leading
// digits cut off, in normal and bold rows alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_view_fixture.h"
#include "accounting/addressbook/QulRubrica.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ratehistory/StoricoCambi.h"
#include "accounting/reportfile/ContProsp1.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/TipoDato.h"
#include "document/TipoVisteList.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/TextStyleFlags.h"
#include "grid/GridText.h"
#include "grid/ui/CellaBase.h"
#include "shell/ui/StyleFontCache.h"

namespace {

// The grid fixture's program, for the cells' fonts and the new books.
class CellTextFitTest : public GridViewTest {};

const int32_t kBold = MakeTextStyle(100, true, false);

// The columns (x) of the cell that hold ink, each with its rows, as text.
std::string InkOf(const OWL::TBitmap& bitmap, const OWL::TRect& rect) {
  const OWL::TColor paper = OWL::TColor::White;
  std::string ink;
  for (int x = rect.left; x < rect.right; ++x) {
    for (int y = rect.top; y < rect.bottom - 1; ++y) ink += bitmap.GetPixel(x, y) == paper ? '.' : '#';
    ink += '|';
  }
  return ink;
}

// One data cell painted by the grid's painter on white paper, without its
// grid lines; its ink.
std::string PaintCell(const CStringW& text, int type, int width, int32_t style) {
  OWL::TBitmap bitmap(width + 40, 30);
  OWL::TMemoryDC dc(bitmap);
  dc.FillSolidRect({0, 0, width + 40, 30}, OWL::TColor::White);
  CellaNormale cell(nullptr);
  cell.drawFrame = false;
  cell.SetRect(20, 2, width, 24);
  cell.text = text;
  cell.alignment = 1;
  cell.dataType = TipoDato(type);
  cell.style = style;
  cell.Paint(dc);
  dc.RestoreObjects();
  return InkOf(bitmap, {0, 0, width + 40, 30});
}

bool AllMarks(const CStringW& text) {
  if (text.IsEmpty()) return false;
  for (uint32_t n = 0; n < text.GetLength(); ++n) {
    if (text.GetAt(n) != u'#') return false;
  }
  return true;
}

int TextWidth(const CStringW& text, int32_t style) {
  OWL::TBitmap bitmap(10, 10);
  OWL::TMemoryDC dc(bitmap);
  StyleFont* font = GetStyleFont(style);
  if (font != nullptr && font->GetFont() != nullptr) dc.SelectObject(*font->GetFont());
  DcTextMeasure measure(dc);
  const int width = measure.GetTextWidth(text);
  dc.RestoreFont();
  return width;
}

}  // namespace

// The VAT report's Taxable column showed "Total due" 8461.40 for 28,461.40
// in its bold total rows: the right-aligned text was clipped at the cell's
// left edge. In a cell that holds the cut text but not the whole one, the
// painter now draws marks (the ink of a text cell of '#'s), never what the
// cut drew; in a cell wide enough the whole number is drawn, as in a wide
// cell.
TEST_F(CellTextFitTest, BoldTotalTooWideForItsColumnIsMarkedNotCut) {
  for (const char* value : {"28461.40", "16011.08", "44472.48"}) {
    for (const int32_t style : {int32_t{0}, kBold}) {
      SCOPED_TRACE(std::string(value) + (style == kBold ? " bold" : ""));
      const CStringW whole = W(value);
      const int cutWidth = TextWidth(whole.Mid(1, whole.GetLength() - 1), style) + 4;
      ASSERT_LT(cutWidth, TextWidth(whole, style) + 4);
      const std::string narrow = PaintCell(whole, TipoDato::kAmount, cutWidth, style);
      // What the grid drew before: the whole number clipped to the cell.
      const std::string clipped = PaintCell(whole, TipoDato::kText, cutWidth, style);
      EXPECT_TRUE(narrow != clipped);
      bool marks = false;
      for (int count = 1; count < 30 && !marks; ++count) {
        marks = narrow == PaintCell(CStringW(std::u16string(count, u'#').c_str()), TipoDato::kText, cutWidth, style);
      }
      EXPECT_TRUE(marks);
      // Wide enough: drawn whole, the same ink as in a wide cell.
      const int fits = TextWidth(whole, style) + 4;
      EXPECT_TRUE(PaintCell(whole, TipoDato::kAmount, fits, style) == PaintCell(whole, TipoDato::kText, fits, style));
    }
  }
}

// Every column of every table of every kind of book the program makes, with
// the widest values of its type, in normal and bold rows: what the cell
// shows is the whole value (measured inside the cell's room) or marks only.
TEST_F(CellTextFitTest, EveryColumnOfEveryTableKindShowsItsValuesWholeOrMarked) {
  InstallDoubleEntryKind();
  InstallCashBookKind();
  InstallReportFileKind();
  InstallRateHistoryKind();
  InstallAddressBookKind();
  const std::vector<std::string> numbers{"28461.40", "-2815.11", "-1234567.89", "123456789012.34", "0.01"};
  const std::vector<std::string> dates{"20261231", "20260101"};
  OWL::TBitmap bitmap(10, 10);
  OWL::TMemoryDC dc(bitmap);
  int columns = 0;
  int marked = 0;
  for (const auto& [group, kinds] : std::vector<std::pair<int, std::vector<int>>>{
           {100, {100, 110, 120, 130}}, {110, {100, 110, 140, 150}}, {130, {100, 110, 140, 150}}, {100, {500, 200}},
           {400, {100, 110, 120}}}) {
    for (const int kindId : kinds) {
      SCOPED_TRACE(std::to_string(group) + "." + std::to_string(kindId));
      QulCartella* made = GetListaCartelle()->CreateNewDocument(DatiNuovaCartella(TipoCartella(group, kindId, 100)), false);
      if (made == nullptr) continue;
      for (QulDataUnit* unit = made->GetNextTable(nullptr); unit != nullptr; unit = made->GetNextTable(unit)) {
        auto* table = dynamic_cast<BDTabDati*>(unit);
        if (table == nullptr) continue;
        const TipoVisteList& views = table->GetViews();
        for (int v = 0; views.GetViewAt(v) != nullptr; ++v) {
          const ColonnaList* view = views.GetViewAt(v);
          for (int c = 0; view->GetColumnAt(c) != nullptr; ++c) {
            const Colonna* column = view->GetColumnAt(c);
            const TipoDato type = column->GetTipoDato();
            const bool isDate = type.GetType() == TipoDato::kDate;
            if (!type.IsNumeric() && !isDate) continue;
            ++columns;
            for (const std::string& value : isDate ? dates : numbers) {
              CStringW shown;
              if (!type.FormatForDisplay(W(value), column->GetFormat(), made->GetProperties().LangID_current, shown)) {
                shown = W(value);
              }
              for (const int32_t style : {int32_t{0}, kBold}) {
                StyleFont* font = GetStyleFont(style);
                if (font != nullptr && font->GetFont() != nullptr) dc.SelectObject(*font->GetFont());
                DcTextMeasure measure(dc);
                const int width = column->GetWidthPx();
                const CStringW drawn = CellLineShown(measure, shown, 0, width, true);
                const bool whole = drawn == shown && measure.GetTextWidth(drawn) <= width - 4;
                const bool marks = AllMarks(drawn) &&
                                   (measure.GetTextWidth(drawn) <= width - 4 || drawn.GetLength() == 1);
                marked += marks ? 1 : 0;
                EXPECT_TRUE(whole || marks) << savetest::Utf8(table->GetXmlName()) << " " << column->GetColumnId() << " "
                                            << savetest::Utf8(shown) << " shown as " << savetest::Utf8(drawn) << " in " << width;
                dc.RestoreFont();
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(columns, 100);
  EXPECT_GT(marked, 0);
}

#include <algorithm>
#include <fstream>

#include "../report/test_pdf_drawn_glyphs.h"
#include "../report/test_pdf_words.h"
#include "document/DefTabStampa.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/ReportExporterToolBox.h"
#include "reportparams/ReadableTable.h"
#include "reportparams/ReportTabella.h"

namespace {

bool AllMarkText(const std::string& word) {
  return !word.empty() && word.find_first_not_of('#') == std::string::npos;
}

}  // namespace

// The printed table (the layout of the preview, the print and the PDF) by
// the same rule as the grid: every number, amount and date column of every
// table of every kind of book, with the widest values of its type in normal
// and bold rows, laid out with the view's own page setup and "as on screen"
// (the columns as wide as in the grid, a number column at least as wide as
// its values), planned as the grid prints it, then saved as a PDF; "as on
// screen" prints whole every value the grid shows whole. Each value is
// drawn whole, as its own word that no other word overlaps and with ink
// where it stands, or as marks "###": never cut ("28,46...") nor run into
// the next column.
TEST_F(CellTextFitTest, EveryColumnOfEveryTableKindIsPrintedWholeOrMarked) {
  InstallDoubleEntryKind();
  InstallCashBookKind();
  InstallReportFileKind();
  InstallRateHistoryKind();
  InstallAddressBookKind();
  const std::vector<std::string> numbers{"28461.40", "-2815.11", "-1234567.89", "123456789012.34", "0.01"};
  const std::vector<std::string> dates{"20261231", "20260101"};
  const std::string pdf = home.Root() + "/table.pdf";
  int tables = 0;
  // The values the grid shows whole, checked printed whole as on screen.
  int wholeChecked = 0;
  for (const auto& [group, kinds] : std::vector<std::pair<int, std::vector<int>>>{
           {100, {100, 110, 120, 130}}, {110, {100, 110, 140, 150}}, {130, {100, 110, 140, 150}}, {100, {500, 200}},
           {400, {100, 110, 120}}}) {
    for (const int kindId : kinds) {
      QulCartella* made = GetListaCartelle()->CreateNewDocument(DatiNuovaCartella(TipoCartella(group, kindId, 100)), false);
      if (made == nullptr) continue;
      const unsigned language = made->GetProperties().LangID_current;
      for (QulDataUnit* unit = made->GetNextTable(nullptr); unit != nullptr; unit = made->GetNextTable(unit)) {
        auto* table = dynamic_cast<BDTabDati*>(unit);
        if (table == nullptr || table->GetViews().GetViewAt(0) == nullptr) continue;
        ColonnaList view;
        ASSERT_TRUE(table->GetViews().GetView(table->GetViews().GetViewAt(0)->GetViewId(), view));
        view.RemoveNotPrintedColumns();
        // The values each row shows, in the table's own format.
        std::vector<std::string> expected;
        // Those of them the grid shows whole.
        std::vector<std::string> wholeOnScreen;
        table->GetRows().RemoveAll();
        // The value in the column's format, and whether the grid's cell
        // shows it whole at the style.
        const auto show = [&](const Colonna& column, const CStringW& value, int32_t style, CStringW& shown) {
          if (!column.GetTipoDato().FormatForDisplay(value, column.GetFormat(), language, shown)) shown = value;
          OWL::TBitmap bitmap(10, 10);
          OWL::TMemoryDC dc(bitmap);
          StyleFont* font = GetStyleFont(style);
          if (font != nullptr && font->GetFont() != nullptr) dc.SelectObject(*font->GetFont());
          DcTextMeasure measure(dc);
          // The column's width in the grid, as the grid sets it for the view.
          const BDTGrid& screen = *grid;
          const int width = std::max(BDTGrid::PixelWidth(column.GetWidth(), screen.GetWidthScale()),
                                     screen.MeasureWholeValueWidth(column));
          const CStringW drawn = CellLineShown(measure, shown, 0, width, true);
          const bool whole = shown.HasText() && drawn == shown && measure.GetTextWidth(drawn) <= width - 4;
          dc.RestoreFont();
          return whole;
        };
        // The rows of the widest values, then a row (normal and bold) of
        // the widest negative amount of 8s each number column shows whole
        // ("-4,416.22" in a column just wide enough for it).
        for (size_t n = 0; n <= numbers.size(); ++n) {
          for (const int32_t style : {int32_t{0}, kBold}) {
            Riga row;
            row.textStyle = style;
            for (int c = 0; view.GetColumnAt(c) != nullptr; ++c) {
              const Colonna* column = view.GetColumnAt(c);
              const TipoDato type = column->GetTipoDato();
              const bool isDate = type.GetType() == TipoDato::kDate;
              if (!type.IsNumeric() && !isDate) continue;
              CStringW value;
              if (n < numbers.size()) {
                value = W(isDate ? dates[n % dates.size()] : numbers[n]);
              } else if (!isDate) {
                CStringW shown;
                for (std::string digits = "8"; digits.size() <= 13; digits += "8") {
                  const CStringW wider = W("-" + digits + ".88");
                  if (!show(*column, wider, style, shown)) break;
                  value = wider;
                }
              }
              if (value.IsEmpty()) continue;
              row.SetField(column->GetColumnId(), value);
              CStringW shown;
              const bool whole = show(*column, value, style, shown);
              if (shown.HasText()) expected.push_back(savetest::Utf8(shown));
              if (whole) wholeOnScreen.push_back(savetest::Utf8(shown));
            }
            table->GetRows().AppendRow(row, true);
          }
        }
        if (expected.empty()) continue;
        for (const bool asOnScreen : {false, true}) {
          const std::string name = savetest::Utf8(table->GetXmlName()) + (asOnScreen ? " as on screen" : "");
          SCOPED_TRACE(std::to_string(group) + "." + std::to_string(kindId) + " " + name);
          ++tables;
          DefTabStampa setup(view.GetPageSetup());
          setup.SetFlag(DefTabStampa::kAsOnScreen, asOnScreen);
          // Planned as the grid prints it: a table too wide for its page at
          // readable text turns to landscape, then continues its columns on
          // further pages, in every mode.
          const ReadableTable::Builder build = [&](const ColonnaList& part, const DefTabStampa& partSetup,
                                                   bool longWordsBroken, Report::DocumentNode& document,
                                                   Report::CssStyleSheet& sheet) {
            ReportTabella builder(table, &part, partSetup, CStringW(), CStringW(), static_cast<int>(language));
            builder.SetLongWordsBroken(longWordsBroken);
            return builder.Build(&document, &sheet);
          };
          const ReadableTable::PageOf pageOf = [](Report::CssStyleSheet& sheet, bool) {
            return Report::ReportExporterToolBox::GetDocumentPageSize(&sheet).GetSize();
          };
          const float bodyPoints =
              ReportTabella(table, &view, setup, CStringW(), CStringW(), static_cast<int>(language)).GetBodyTextPoints();
          const ReadableTable::Plan plan = ReadableTable::MakePlan(view, setup, bodyPoints, build, pageOf);
          DefTabStampa printed(setup);
          printed.SetLandscape(plan.landscape);
          std::vector<ColonnaList> parts;
          if (plan.groups.empty()) parts.push_back(view);
          for (const std::vector<int>& group : plan.groups) parts.push_back(ReadableTable::ColumnsOf(view, group));
          Report::DocumentNode document;
          Report::CssStyleSheet sheet;
          for (size_t p = 0; p < parts.size(); ++p) {
            ReportTabella builder(table, &parts[p], printed, CStringW(), CStringW(), static_cast<int>(language));
            builder.SetLongWordsBroken(plan.longWordsBroken);
            ASSERT_TRUE(p == 0 ? builder.Build(&document, &sheet) : builder.BuildContinuation(&document, &sheet));
          }
          const FloatSize page = pageOf(sheet, plan.landscape);
          Report::ReportExporterToolBox toolBox(&document, &sheet, page.width, page.height);
          {
            std::ofstream out(pdf, std::ios::binary | std::ios::trunc);
            ASSERT_TRUE(toolBox.ExportToStream(Report::ReportExporterToolBox::FilterPdf, &sheet, out));
          }
          std::vector<std::string> found;
          int marks = 0;
          const int pages = pdftest::PdfPageCount(pdf);
          ASSERT_GE(pages, 1);
          for (int page = 1; page <= pages; ++page) {
            std::vector<pdftest::PdfWord> words = pdftest::PdfPageWords(pdf, page);
            const glyphtest::Raster raster = glyphtest::Render(pdf, 96, page);
            ASSERT_GT(raster.width, 0);
            // No word drawn over another: headings included.
            for (const pdftest::PdfWord& word : words) {
              for (const pdftest::PdfWord& other : words) {
                if (&other == &word || other.y1 <= word.y0 + 0.5f || other.y0 >= word.y1 - 0.5f) continue;
                EXPECT_TRUE(other.x1 <= word.x0 + 0.5f || other.x0 >= word.x1 - 0.5f)
                    << word.text << " drawn over " << other.text;
              }
            }
            for (const pdftest::PdfWord& word : words) {
              EXPECT_TRUE(word.text.find("...") == std::string::npos || word.text.find_first_of("0123456789") == std::string::npos)
                  << "cut: " << word.text;
              const bool whole = std::find(expected.begin(), expected.end(), word.text) != expected.end();
              if (!whole && !AllMarkText(word.text)) continue;
              if (whole) found.push_back(word.text);
              marks += whole ? 0 : 1;
              // Drawn where the text layer says, and no other word runs into it.
              EXPECT_FALSE(glyphtest::InkIn(raster, word.x0, word.y0, word.x1 - word.x0, word.Height()).Blank()) << word.text;
              for (const pdftest::PdfWord& other : words) {
                if (&other == &word || other.y1 <= word.y0 + 0.5f || other.y0 >= word.y1 - 0.5f) continue;
                EXPECT_TRUE(other.x1 <= word.x0 + 0.5f || other.x0 >= word.x1 - 0.5f)
                    << word.text << " overlaps " << other.text;
              }
            }
          }
          // Every value shown, whole or as marks (each marks stands for one).
          EXPECT_EQ(found.size() + static_cast<size_t>(marks), expected.size());
          for (const std::string& word : found) EXPECT_LE(std::count(found.begin(), found.end(), word),
                                                          std::count(expected.begin(), expected.end(), word)) << word;
          // As on screen: every value the grid shows whole is printed whole.
          if (asOnScreen) {
            wholeChecked += static_cast<int>(wholeOnScreen.size());
            for (const std::string& value : wholeOnScreen) {
              EXPECT_GE(std::count(found.begin(), found.end(), value),
                        std::count(wholeOnScreen.begin(), wholeOnScreen.end(), value))
                  << value << " is whole on screen";
            }
          }
        }
      }
      // Closed: every export takes the digest of every open book.
      made->SetModified(false);
      GetListaCartelle()->CloseDocument(made, false);
    }
  }
  EXPECT_GT(tables, 20);
  EXPECT_GT(wholeChecked, 100);
}

#include <cstdlib>
#include <set>

#include "accounting/AccountingIds.h"
#include "document/FileKindFactory.h"
#include "foundation/LocaleInfo.h"

namespace {

// The dates of a Transactions table as the grid draws them at the default
// font: every text drawn in its Date column's cells of the visible rows.
struct DrawnDates {
  std::vector<std::string> expected;  // the rows' dates in the display format
  std::vector<std::string> drawn;     // those of them drawn, in order
};

DrawnDates DrawTransactionDates(QulCartella& file, QulDataWindow& window) {
  DrawnDates result;
  BDTabDati* table = nullptr;
  for (QulDataUnit* unit = file.GetNextTable(nullptr); unit != nullptr; unit = file.GetNextTable(unit)) {
    if (unit->GetXmlName() == CStringW(u"Transactions")) table = dynamic_cast<BDTabDati*>(unit);
  }
  if (table == nullptr) return result;
  window.GetParentO()->MoveWindow(0, 0, 1000, 500);
  window.ShowDataUnitAt(table->GetId(), -1, 0, 0);
  PumpFor(20);
  auto* grid = dynamic_cast<BDTView*>(window.GetView());
  if (grid == nullptr) return result;
  // The view's columns again, as opening the window takes them, under the
  // locale the test installed.
  grid->SetView(grid->GetCurrentViewId());
  grid->Layout();
  const int column = grid->GetGridColumns().FindColumnIndex(acc::trans::kDate);
  const Colonna* date = grid->GetGridColumns().GetColumnAt(column);
  if (date == nullptr) return result;
  for (int row = 0; row < 5; ++row) {
    CStringW shown;
    date->GetTipoDato().FormatForDisplay(table->GetRows().GetAt(row)->GetField(acc::trans::kDate), date->GetFormat(),
                                         file.GetProperties().LangID_current, shown);
    result.expected.push_back(shown.ToStdUtf8());
  }
  // The whole window drawn once: each date is among the texts drawn (a date
  // too wide for its cell is drawn as marks, "######").
  const OWL::TRect client = window.GetClientRect();
  OWL::TTextCheckDC dc(client.Width(), client.Height(), 96, 96);
  OWL::TRect all = client;
  grid->Paint(dc, true, all);
  for (const CStringW& text : dc.GetToolkitTexts()) {
    const std::string drawn = text.ToStdUtf8();
    if (std::find(result.expected.begin(), result.expected.end(), drawn) != result.expected.end()) {
      result.drawn.push_back(drawn);
    }
  }
  return result;
}

}  // namespace

// The sample book's Date column showed "######" in every row at the default
// font, in English and in German: a newcomer saw no dates. The column is as
// wide as its dates need in the grid's font, in the sample book (made by the
// program's own maker) and in a double-entry book made as File > New makes
// it (with the grid's measure installed), each opened by the program and
// drawn under the real locale.
TEST(DateColumnFit, TheDatesOfTheSampleBookAndOfANewBookAreDrawnWhole) {
  ScopedTempHome home;
  InstallDoubleEntryKind();
  InstallGridUi();
  const std::string sample = home.Root() + "/sample.ac2";
  ASSERT_EQ(std::system((std::string(QUILLO_SAMPLE_BOOKS) + " '" + sample + "'").c_str()), 0);
  const std::string fresh = home.Root() + "/new.ac2";
  {
    std::unique_ptr<QulCartella> book = CreateDocumentForType(DatiNuovaCartella(TipoCartella(100, 100, 100)), false);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(book->InitNewFile());
    for (QulDataUnit* unit = book->GetNextTable(nullptr); unit != nullptr; unit = book->GetNextTable(unit)) {
      if (unit->GetXmlName() != CStringW(u"Transactions")) continue;
      // Dates of every width: the widest digits and the longest months.
      RigaList& lines = dynamic_cast<BDTabDati*>(unit)->GetRows();
      lines.RemoveAll();
      for (const char* day : {"20261228", "20280808", "20001231", "20261109", "20260101"}) {
        Riga row;
        row.SetField(acc::trans::kDate, W(day));
        lines.AppendRow(row, true);
      }
    }
    ASSERT_TRUE(book->SaveAs(CStringW::FromStdUtf8(fresh), true, false));
  }
  {
    TestApp app(std::vector<std::string>{"quillo", sample, fresh});
    ASSERT_TRUE(app.StartAndRunTimer());
    ASSERT_EQ(GetListaCartelle()->GetCount(), 2);
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
      LocaleInfo user;
      if (!user.LoadFromLocale(locale)) FAIL() << locale << " is not installed (scripts/install-deps generates it)";
      ScopedInstall<LocaleInfo> swap(&user);
      for (const std::string& path : {sample, fresh}) {
        SCOPED_TRACE(std::string(locale) + " " + path);
        QulCartella* book = GetListaCartelle()->FindOpenFile(CStringW::FromStdUtf8(path));
        ASSERT_NE(book, nullptr);
        QulDataWindow* window = nullptr;
        for (QulDataWindow* open : GetWindowManager().GetWindows()) {
          if (open->GetFile() == book) window = open;
        }
        ASSERT_NE(window, nullptr);
        const DrawnDates dates = DrawTransactionDates(*book, *window);
        ASSERT_EQ(dates.expected.size(), 5u);
        // Each drawn whole, in the order of the rows (the cursor's cell,
        // the first, is drawn once more over it).
        ASSERT_GE(dates.drawn.size(), dates.expected.size());
        EXPECT_EQ(std::vector<std::string>(dates.drawn.begin(), dates.drawn.begin() + 5), dates.expected);
      }
    }
  }
  UninstallGridUi();
}
