// Print preview of a table from its data window, offscreen: the tool bar's
// button is enabled by the grid, and the command opens the preview of every
// row of the table through the current view's printed columns, from page 1.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include "../document/test_save_support.h"
#include "../report/test_device_recorder.h"
#include "../report/test_pdf_drawn_glyphs.h"
#include "../report/test_pdf_spans.h"
#include "../report/test_pdf_words.h"
#include "../shell_ui/test_main_window_support.h"
#include "document/BDTabDati.h"
#include "document/DefTabStampa.h"
#include "document/StoriaUndo.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "foundation/DateUtil.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/owl/GdiObjects_p.h"
#include "platform/owl/TGadgets.h"
#include "report/DocView.h"
#include "report/PrinterFunctions.h"
#include "report/ui/PrinterN.h"
#include "report/ui/ReportPrintOut.h"
#include "report/ui/ReportUi.h"
#include "report/ui/TApxPreviewWin.h"
#include "shell/CommandIds.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"

namespace {

using savetest::kColAmount;
using savetest::kColText;
using savetest::W;

// What the preview showed before the test closed it.
struct Seen {
  bool opened = false;
  int currentPage = 0;
  int pages = 0;
  std::vector<std::string> texts;  // every text drawn, page after page
  float firstItemLeft = -1;         // where "Item 1" starts on its page, in points
  std::vector<FloatSize> pageSizes;  // of each page, in points
  std::vector<std::vector<std::string>> pageTexts;  // the texts of each page
};

class GridPrintTest : public ::testing::Test {
 protected:
  // A file of `rows` rows "Item 1" ... with amounts, open in a table window;
  // the amount column is left out of print when asked.
  void Open(int rows, bool amountNotPrinted = false) {
    OpenWith(rows, [&](BDTabDati& table) {
      if (!amountNotPrinted) return;
      ColonnaList view;
      ASSERT_TRUE(table.GetViews().GetView(1, view));
      view.FindColumn(kColAmount)->SetExcludeFromPrint(true);
      table.GetViews().SetView(view);
    });
  }
  // The same, the table changed by `prepare` before the file is saved.
  void OpenWith(int rows, const std::function<void(BDTabDati&)>& prepare) {
    const std::string path = home.Root() + "/books.ac2";
    {
      std::unique_ptr<QulCartella> document = savetest::NewDocument();
      ASSERT_NE(document, nullptr);
      BDTabDati& table = savetest::Table(*document);
      for (int i = 1; i <= rows; ++i) {
        Riga row;
        row.SetField(kColText, W("Item " + std::to_string(i)));
        row.SetField(kColAmount, W(std::to_string(i) + ".25"));
        table.GetRows().AppendRow(row, true);
      }
      prepare(table);
      ASSERT_TRUE(document->SaveAs(CStringW::FromStdUtf8(path), true, false));
    }
    InstallGridUi();
    ASSERT_TRUE(InstallReportUi());
    app = std::make_unique<TestApp>(std::vector<std::string>{"quillo", path});
    ASSERT_TRUE(app->StartAndRunTimer());
    ASSERT_EQ(GetWindowManager().GetWindowCount(), 1);
    window = GetWindowManager().GetWindows()[0];
    window->GetParentO()->MoveWindow(0, 0, 700, 400);
    PumpFor(20);
    ASSERT_NE(dynamic_cast<BDTView*>(window->GetView()), nullptr);
    // The application's printer writes a PDF: previews need a printer.
    ASSERT_NE(GetAppPrinter(), nullptr);
    GetAppPrinter()->SetOutputFile(W(home.Root() + "/printer.pdf"));
  }
  void TearDown() override {
    app.reset();
    UninstallReportUi();
    UninstallGridUi();
  }
  // Whether the main window's tool-bar button of the command is enabled.
  static bool ToolEnabled(unsigned id) {
    OWL::TControlBar* bar = GetShBaseFrame()->GetToolBar();
    bar->EnableGadgets();
    for (const OWL::TGadget& gadget : bar->GetGadgets()) {
      if (gadget.commandId == id) return gadget.enabled;
    }
    ADD_FAILURE() << "no tool-bar button " << id;
    return false;
  }
  // Runs the command (File > Print preview by default) and hands each
  // preview it shows to the action, with its number (1 the first), while
  // the command runs; answers the number of previews shown.
  int RunPreviews(unsigned command, const std::function<void(TApxPreviewWin&, int)>& action) {
    int previews = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(widget));
        if (preview == nullptr || !widget->isVisible() || preview->IsEnded()) continue;
        action(*preview, ++previews);
      }
    });
    poll.start();
    window->EvCommand(command, nullptr, 0);
    poll.stop();
    return previews;
  }
  // The shown preview is read and closed.
  Seen Preview(unsigned command = CommandIds::kPrintPreview) {
    Seen seen;
    RunPreviews(command, [&](TApxPreviewWin& preview, int) {
      seen.opened = true;
      seen.currentPage = preview.GetCurrentPage();
      Report::DocView* layout = preview.GetPrintOut()->GetLayout();
      seen.pages = layout->GetPageCount();
      for (int page = 1; page <= seen.pages; ++page) {
        ViewTest::RecordingDevice recorder;
        layout->DrawPage(recorder, page);
        seen.pageSizes.emplace_back(preview.GetPrintOut()->GetPageWidthOf(page),
                                    preview.GetPrintOut()->GetPageHeightOf(page));
        seen.pageTexts.emplace_back();
        for (const ViewTest::DrawnText& text : recorder.texts) {
          seen.texts.push_back(CStringW(text.text.c_str()).ToStdUtf8());
          seen.pageTexts.back().push_back(seen.texts.back());
          if (seen.firstItemLeft < 0 && seen.texts.back() == "Item 1") seen.firstItemLeft = text.rect.Left();
        }
      }
      preview.RouteCommand(CommandIds::kPreviewClose);
    });
    return seen;
  }
  // Opens a table of `rows` rows and previews it: the preview opens on
  // page 1 and shows every row once, in order.
  Seen PreviewOf(int rows, bool amountNotPrinted = false) {
    Open(rows, amountNotPrinted);
    if (HasFatalFailure()) return Seen();
    const Seen seen = Preview();
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.currentPage, 1);
    EXPECT_EQ(Starting(seen.texts, "Item "), Items(rows));
    return seen;
  }
  static std::vector<std::string> Items(int count) {
    std::vector<std::string> items;
    for (int i = 1; i <= count; ++i) items.push_back("Item " + std::to_string(i));
    return items;
  }
  static std::vector<std::string> Starting(const std::vector<std::string>& texts, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& text : texts) {
      if (text.rfind(prefix, 0) == 0) found.push_back(text);
    }
    return found;
  }

  savetest::ScopedSaveKind kind;
  ScopedTempHome home;
  std::unique_ptr<TestApp> app;
  QulDataWindow* window = nullptr;
};

TEST_F(GridPrintTest, ToolBarButtonIsEnabledInATableWindow) {
  Open(3);
  EXPECT_TRUE(ToolEnabled(CommandIds::kPrintPreview));
}

TEST_F(GridPrintTest, ShortTableIsPreviewedOnOnePage) {
  const Seen seen = PreviewOf(3);
  EXPECT_EQ(seen.pages, 1);
  EXPECT_EQ(Starting(seen.texts, "2.25"), (std::vector<std::string>{"2.25"}));
  // The main window is back after the preview.
  EXPECT_TRUE(GetShBaseFrame()->IsWindowVisible());
}

TEST_F(GridPrintTest, LongTableIsPreviewedWholeOnSeveralPages) {
  EXPECT_GE(PreviewOf(150).pages, 3);
}

// The print dialog (Ctrl+P) answered by the test: what it was given, and
// the choice (1 print, 2 preview) with the request it returns.
struct PrintChoice {
  int calls = 0;
  BDTView::PrintRequest given;
  int answer = 2;
  std::function<void(BDTView::PrintRequest&)> change;
};

class GridPrintDialogTest : public GridPrintTest {
 protected:
  void SetUp() override {
    BDTView::StructureDialogs dialogs;
    dialogs.print = [this](QulDataWindow*, IPageSetupOwner*, BDTView::PrintRequest& request) {
      ++choice.calls;
      choice.given = request;
      if (choice.change) choice.change(request);
      return choice.answer;
    };
    previous = BDTView::SetStructureDialogs(dialogs);
  }
  void TearDown() override {
    BDTView::SetStructureDialogs(previous);
    GridPrintTest::TearDown();
  }
  BDTView* Grid() { return dynamic_cast<BDTView*>(window->GetView()); }
  // The pages of the PDF the printer wrote.
  int PdfPages() {
    std::ifstream in(home.Root() + "/printer.pdf", std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
  }
  PrintChoice choice;
  BDTView::StructureDialogs previous;
};

TEST_F(GridPrintDialogTest, PreviewOfSelectedRowsShowsOnlyThemAndKeepsTheView) {
  Open(12);
  BDTView* grid = Grid();
  ASSERT_NE(grid, nullptr);
  grid->MoveCursorTo(2, 1);
  grid->GetSelection().Set(Posizione(2, 0), true, false);
  grid->GetSelection().SetMovingEnd(Posizione(4, 0));
  const DefTabStampa before = grid->GetTable()->GetViews().FindView(grid->GetCurrentViewId())->GetPageSetup();
  choice.change = [](BDTView::PrintRequest& request) { request.zoom = 80; };
  const Seen seen = Preview(CommandIds::kPrintNow);
  ASSERT_EQ(choice.calls, 1);
  EXPECT_TRUE(choice.given.selectedRowsOnly);  // whole rows were selected
  EXPECT_EQ(choice.given.zoom, before.GetZoom());
  EXPECT_TRUE(seen.opened);
  EXPECT_EQ(Starting(seen.texts, "Item "), (std::vector<std::string>{"Item 3", "Item 4", "Item 5"}));
  // The request's zoom served the preview only.
  EXPECT_EQ(grid->GetTable()->GetViews().FindView(grid->GetCurrentViewId())->GetPageSetup().GetZoom(), before.GetZoom());
  EXPECT_EQ(grid->GetFile()->GetUndoHistory().GetUndoCount(), 0u);
}

TEST_F(GridPrintDialogTest, ATwoPageTableIsPrintedOnThePagesOfItsPreview) {
  Open(70, true);
  const Seen seen = Preview(CommandIds::kPrintNow);
  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.pages, 2);
  EXPECT_TRUE(Starting(seen.texts, "Amount").empty());  // a column left out of print
  choice.answer = 1;
  window->EvCommand(CommandIds::kPrintNow, nullptr, 0);
  EXPECT_EQ(choice.calls, 2);
  EXPECT_EQ(PdfPages(), seen.pages);
}

// The preview's Setup is pressed in the first preview, the page setup
// dialog changes the left header, and the second preview is closed.
TEST_F(GridPrintDialogTest, SetupFromThePrintPreviewIsKeptWithTheViewButNotFromThePrintDialogsPreview) {
  Open(3);
  BDTView* grid = Grid();
  ASSERT_NE(grid, nullptr);
  std::vector<std::string> given;
  BDTView::StructureDialogs dialogs;
  dialogs.pageSetup = [&](OWL::TWindow*, DefTabStampa& setup, const CStringW& name) {
    given.push_back(name.ToStdUtf8() + " zoom " + std::to_string(setup.GetZoom()));
    setup.SetHeaderLeft(W("Changed"));
    return true;
  };
  const BDTView::StructureDialogs before = BDTView::SetStructureDialogs(dialogs);
  // Setup in the first preview, Close in the second.
  const auto previewTwice = [&](unsigned command) {
    return RunPreviews(command, [](TApxPreviewWin& preview, int n) {
      preview.RouteCommand(n == 1 ? CommandIds::kPreviewSetup : CommandIds::kPreviewClose);
    });
  };
  const auto header = [&] {
    return grid->GetTable()->GetViews().FindView(grid->GetCurrentViewId())->GetPageSetup().GetHeaderLeft().ToStdUtf8();
  };
  const std::string original = header();
  StoriaUndo& undo = grid->GetFile()->GetUndoHistory();
  undo.SetLimit(10);

  choice.change = [](BDTView::PrintRequest& request) { request.zoom = 150; };
  EXPECT_EQ(previewTwice(CommandIds::kPrintNow), 2);
  EXPECT_EQ(header(), original);
  EXPECT_EQ(undo.GetUndoCount(), 0u);

  EXPECT_EQ(previewTwice(CommandIds::kPrintPreview), 2);
  EXPECT_EQ(header(), "Changed");
  EXPECT_EQ(undo.GetUndoName(), 3340);
  window->EvCommand(CommandIds::kUndo, nullptr, 0);
  EXPECT_EQ(header(), original);
  ASSERT_EQ(given.size(), 2u);
  EXPECT_NE(given[0].find("zoom 150"), std::string::npos);  // the request's zoom
  BDTView::SetStructureDialogs(before);
}

TEST_F(GridPrintDialogTest, CancelPrintsNothing) {
  Open(3);
  choice.answer = 0;
  window->EvCommand(CommandIds::kPrintNow, nullptr, 0);
  EXPECT_EQ(choice.calls, 1);
  EXPECT_FALSE(std::ifstream(home.Root() + "/printer.pdf").good());
}

// A printer whose printable area leaves 28 points (9.88 mm) of A4 paper
// unprinted on every side, at 72 dots per inch.
class BorderedPrinter : public Report::IPrinterDevice {
 public:
  CStringW GetDeviceName() const override { return CStringW(u"Office laser"); }
  Report::PrinterMetrics GetMetrics() const override { return {595, 842, 28, 28, 539, 786, 72, 72}; }
  int GetOrientation() const override { return kPortrait; }
  void SetOrientation(int) override {}
};

// The left margin of the view's page setup, with or without shrinking the
// page to the printer's printable area, decides where the rows start on the
// previewed page, from File > Print preview and from the print dialog.
TEST_F(GridPrintDialogTest, MarginsAreKeptWithinThePrintersPrintableAreaWhenThePageIsShrunkToIt) {
  Open(3);
  BDTView* grid = Grid();
  ASSERT_NE(grid, nullptr);
  const auto setMargins = [&](float left, bool shrink) {
    ColonnaList view;
    ASSERT_TRUE(grid->GetTable()->GetViews().GetView(grid->GetCurrentViewId(), view));
    DefTabStampa setup = view.GetPageSetup();
    setup.SetMarginsMm(FloatRect(left, 20, 20, 20));
    setup.SetShrinkToPrintableArea(shrink);
    view.SetPageSetup(setup);
    grid->GetTable()->GetViews().SetView(view);
  };
  const auto itemLeft = [&](float left, bool shrink, unsigned command) {
    setMargins(left, shrink);
    const Seen seen = Preview(command);
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(Starting(seen.texts, "Item "), Items(3));
    return seen.firstItemLeft;
  };

  // The application's own printer (a PDF file here) and the border its page
  // layout leaves, in millimetres rounded up to the next tenth.
  const float border = Report::GetPrinterMargins(Report::GetAppPrinterDevice(), false).Left() * 25.4f / 72;
  const float raised = std::max(3.0f, std::ceil(border * 10 - 0.001f) / 10);
  for (unsigned command : {CommandIds::kPrintPreview, CommandIds::kPrintNow}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(itemLeft(3, true, command), itemLeft(raised, false, command));
  }

  BorderedPrinter printer;
  Report::IPrinterDevice* installed = Report::SetAppPrinterDevice(&printer);
  for (unsigned command : {CommandIds::kPrintPreview, CommandIds::kPrintNow}) {
    SCOPED_TRACE(command);
    const float asSet = itemLeft(3, false, command);
    // The printer's border, rounded up to the next tenth of a millimetre.
    const float atBorder = itemLeft(9.9f, false, command);
    EXPECT_NEAR(atBorder - asSet, 6.9f * 72 / 25.4f, 0.05f);
    EXPECT_EQ(itemLeft(3, true, command), atBorder);
    // A margin wider than the border stays as set.
    EXPECT_EQ(itemLeft(15, true, command), itemLeft(15, false, command));
  }
  Report::SetAppPrinterDevice(installed);
  // The view's own margins are not changed by the clamping.
  ColonnaList view;
  ASSERT_TRUE(grid->GetTable()->GetViews().GetView(grid->GetCurrentViewId(), view));
  EXPECT_EQ(view.GetPageSetup().GetMarginsMm().Left(), 15);
  EXPECT_EQ(choice.calls, 7);
  EXPECT_GT(border, 0);  // the PDF printer's page layout keeps a border too
}

TEST_F(GridPrintTest, ColumnLeftOutOfPrintIsNotPreviewed) {
  const Seen seen = PreviewOf(2, true);
  EXPECT_TRUE(Starting(seen.texts, "2.25").empty());
  EXPECT_TRUE(Starting(seen.texts, "Amount").empty());
}


// A view wider than the page: the text and amount columns, then `months`
// amount columns "M1" ...; row r shows r * 100 + m in column m. The page
// setup shrinks the table to the page width on a portrait page, with the
// left header "Wide" above it at the body size (10 pt).
std::function<void(BDTabDati&)> WideView(int months) {
  return [months](BDTabDati& table) {
    ColonnaList view;
    ASSERT_TRUE(table.GetViews().GetView(1, view));
    TipoDato amount(TipoDato::kAmount);
    amount.SetDecimals(2);
    for (int m = 1; m <= months; ++m) {
      view.AddColumn(Colonna(W("M" + std::to_string(m)), 2000 + m, amount, 100));
    }
    DefTabStampa setup = view.GetPageSetup();
    setup.SetZoom(-100);
    setup.SetLandscape(false);
    setup.SetFlag(DefTabStampa::kTableHeader, true);
    setup.SetHeaderLeft(W("Wide"));
    view.SetPageSetup(setup);
    table.GetViews().SetView(view);
    for (int r = 0; r < table.GetRows().GetCount(); ++r) {
      for (int m = 1; m <= months; ++m) {
        table.GetRows().GetAt(r)->SetField(2000 + m, W(std::to_string((r + 1) * 100 + m) + ".00"));
      }
    }
  };
}

// WideView(months) with its page setup changed by `change`.
std::function<void(BDTabDati&)> WideViewSetUp(int months, const std::function<void(DefTabStampa&)>& change) {
  return [months, change](BDTabDati& table) {
    WideView(months)(table);
    ColonnaList view;
    ASSERT_TRUE(table.GetViews().GetView(1, view));
    DefTabStampa setup = view.GetPageSetup();
    change(setup);
    view.SetPageSetup(setup);
    table.GetViews().SetView(view);
  };
}

std::vector<std::string> WideAmounts(int rows, int months) {
  std::vector<std::string> amounts;
  for (int r = 1; r <= rows; ++r) {
    for (int m = 1; m <= months; ++m) amounts.push_back(std::to_string(r * 100 + m) + ".00");
  }
  std::sort(amounts.begin(), amounts.end());
  return amounts;
}

std::vector<std::string> DrawnWideAmounts(const std::vector<std::string>& texts) {
  static const std::regex amount("[1-9][0-9]{2,4}\\.00");
  std::vector<std::string> found;
  for (const std::string& text : texts) {
    if (std::regex_match(text, amount)) found.push_back(text);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Twenty months would draw their headings below 6 pt on portrait: the
// preview turns the page to landscape, where they fit on one page across at
// 6 pt or more, headings included; the view keeps its own portrait page
// setup.
TEST_F(GridPrintTest, AWideTableTurnsTheSheetToLandscapeWhereItFits) {
  OpenWith(3, WideView(20));
  const Seen seen = Preview();
  ASSERT_TRUE(seen.opened);
  ASSERT_EQ(seen.pages, 1);
  EXPECT_GT(seen.pageSizes[0].width, seen.pageSizes[0].height);
  EXPECT_EQ(DrawnWideAmounts(seen.texts), WideAmounts(3, 20));
  // The text column, narrowed to its longest word, wraps "Item 1".
  EXPECT_EQ(std::count(seen.texts.begin(), seen.texts.end(), "Item"), 3);
  auto* grid = dynamic_cast<BDTView*>(window->GetView());
  ASSERT_NE(grid, nullptr);
  EXPECT_FALSE(grid->GetTable()->GetViews().FindView(grid->GetCurrentViewId())->GetPageSetup().IsLandscape());
}

// Sixty months are too many even for landscape: the columns go on over
// further pages, each beginning with the text columns; every amount is on
// exactly one page.
TEST_F(GridPrintTest, AVeryWideTableContinuesItsColumnsOnFurtherLandscapePages) {
  OpenWith(3, WideView(60));
  const Seen seen = Preview();
  ASSERT_TRUE(seen.opened);
  ASSERT_GE(seen.pages, 2);
  for (const FloatSize& size : seen.pageSizes) EXPECT_GT(size.width, size.height);
  EXPECT_EQ(DrawnWideAmounts(seen.texts), WideAmounts(3, 60));
  for (const std::vector<std::string>& texts : seen.pageTexts) {
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Item"), 3);
    EXPECT_FALSE(DrawnWideAmounts(texts).empty());
  }
  // The columns go on in their order: page 2 starts where page 1 ended.
  const std::vector<std::string> first = DrawnWideAmounts(seen.pageTexts[0]);
  EXPECT_NE(std::find(first.begin(), first.end(), "101.00"), first.end());
}

// A view printed at an explicit zoom is not shrunk to the page width: its
// page setup is the user's, portrait as set, one table of all its columns.
TEST_F(GridPrintTest, AWideTableAtAnExplicitZoomKeepsItsPortraitPage) {
  OpenWith(3, WideViewSetUp(60, [](DefTabStampa& setup) { setup.SetZoom(100); }));
  const Seen seen = Preview();
  ASSERT_TRUE(seen.opened);
  for (const FloatSize& size : seen.pageSizes) EXPECT_LT(size.width, size.height);
  EXPECT_EQ(std::count(seen.texts.begin(), seen.texts.end(), "M60"), 1);
}

// A page of the printed PDF as drawn: its orientation, the height of the
// page header "Wide" (body text, 10 pt at the zoom) and of every amount.
struct PrintedPage {
  bool landscape = false;
  float header = 0;
  std::vector<std::string> amounts;
  std::vector<float> heights;
  // The smallest amount in points, measured against the header.
  float SmallestPoints() const {
    if (header <= 0 || heights.empty()) return 0;
    return *std::min_element(heights.begin(), heights.end()) / header * 10.0f;
  }
};

class GridPrintedPdfTest : public GridPrintDialogTest {
 protected:
  // Prints the view (Ctrl+P, Print) and reads the printer's PDF back.
  std::vector<PrintedPage> Print() {
    choice.answer = 1;
    window->EvCommand(CommandIds::kPrintNow, nullptr, 0);
    EXPECT_EQ(choice.calls, 1);
    const std::string pdf = home.Root() + "/printer.pdf";
    std::vector<PrintedPage> pages;
    for (const auto& [width, height] : pdftest::PdfPageSizes(pdf)) {
      pages.emplace_back();
      PrintedPage& page = pages.back();
      page.landscape = width > height;
      for (const pdftest::PdfWord& word : pdftest::PdfPageWords(pdf, static_cast<int>(pages.size()))) {
        if (word.text == "Wide") page.header = word.Height();
        if (DrawnWideAmounts({word.text}).empty()) continue;
        page.amounts.push_back(word.text);
        page.heights.push_back(word.Height());
      }
    }
    return pages;
  }
  static std::vector<std::string> AllAmounts(const std::vector<PrintedPage>& pages) {
    std::vector<std::string> all;
    for (const PrintedPage& page : pages) all.insert(all.end(), page.amounts.begin(), page.amounts.end());
    std::sort(all.begin(), all.end());
    return all;
  }
  // Every page landscape with its amounts at 6 pt at least, and every
  // amount of the rows and months on some page.
  static void ExpectReadableOnLandscape(const std::vector<PrintedPage>& pages, int rows, int months) {
    ASSERT_GE(pages.size(), 2u);
    for (size_t page = 0; page < pages.size(); ++page) {
      SCOPED_TRACE("page " + std::to_string(page + 1));
      EXPECT_TRUE(pages[page].landscape);
      ASSERT_GT(pages[page].header, 0);
      EXPECT_GE(pages[page].SmallestPoints(), 5.99f);
    }
    EXPECT_EQ(AllAmounts(pages), WideAmounts(rows, months));
  }
};

// The printed sheets as the printer gets them: landscape, and the amounts
// drawn at least 6 pt high, measured against the 10 pt header.
TEST_F(GridPrintedPdfTest, AVeryWideTableIsPrintedWithReadableText) {
  OpenWith(3, WideView(60));
  ExpectReadableOnLandscape(Print(), 3, 60);
}

// A view of a few columns that fits its portrait page at half size: shrink
// to the page width leaves it as the user set it, one portrait page of all
// its columns, the amounts at the size of the header (both 10 pt at 50 %).
// It used to be turned to landscape and split in two, at the same size.
TEST_F(GridPrintedPdfTest, ATableThatFitsAtASmallZoomIsPrintedAsSet) {
  OpenWith(3, WideViewSetUp(4, [](DefTabStampa& setup) { setup.SetZoom(-50); }));
  const std::vector<PrintedPage> pages = Print();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_FALSE(pages[0].landscape);
  EXPECT_EQ(AllAmounts(pages), WideAmounts(3, 4));
  ASSERT_GT(pages[0].header, 0);
  for (float height : pages[0].heights) EXPECT_NEAR(height / pages[0].header * 10.0f, 10.0f, 0.01f);
}

// With row numbers printed (three digits wide), every page across of a
// very wide table draws its amounts at 6 pt at least: the row-number column
// on each page is part of the width its columns are planned in (it used to
// be left out, the amounts drawn at 5.92 pt).
TEST_F(GridPrintedPdfTest, AVeryWideTableWithRowNumbersIsPrintedWithReadableText) {
  OpenWith(100, WideViewSetUp(60, [](DefTabStampa& setup) { setup.SetFlag(DefTabStampa::kRowNumbers, true); }));
  ExpectReadableOnLandscape(Print(), 100, 60);
}

// A text of 160 letters and digits without a place to break
// ("WWWWWWWWW0WWWWWWWWW1..."), wider than any page, in the text column of
// a view shrunk to the page width: the printed PDF wraps it in its column,
// broken between its letters, every text drawn at 6 pt or more (as
// Ghostscript reads it), every letter of it printed in its order and every
// piece inside its page.
TEST_F(GridPrintedPdfTest, AWordWiderThanAnyPageIsWrappedInItsColumnReadable) {
  std::string word;
  for (int n = 0; n < 160; ++n) word += n % 10 == 9 ? static_cast<char>('0' + n / 10 % 10) : 'W';
  OpenWith(3, [&word](BDTabDati& table) {
    WideView(2)(table);
    table.GetRows().GetAt(1)->SetField(kColText, W(word));
  });
  const std::vector<PrintedPage> pages = Print();
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(AllAmounts(pages), WideAmounts(3, 2));
  const std::string pdf = home.Root() + "/printer.pdf";
  pdftest::ExpectNoTextBelowSixPoints(pdf);
  std::string text;
  ASSERT_EQ(pdftest::RunTool({"pdftotext", "-raw", pdf, "-"}, text), 0);
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
             text.end());
  EXPECT_NE(text.find(word), std::string::npos) << text;
  const std::vector<std::pair<float, float>> sizes = pdftest::PdfPageSizes(pdf);
  int pieces = 0;
  for (int page = 1; page <= static_cast<int>(sizes.size()); ++page) {
    for (const pdftest::PdfWord& piece : pdftest::PdfPageWords(pdf, page)) {
      if (piece.text.size() < 5 || piece.text.find_first_not_of("W0123456789") != std::string::npos) continue;
      ++pieces;
      EXPECT_GE(piece.x0, 0) << piece.text;
      EXPECT_LE(piece.x1, sizes[static_cast<size_t>(page - 1)].first) << piece.text;
    }
  }
  EXPECT_GE(pieces, 2);
}

// The lines of the PDF's pages as pdftotext lays them out, blanks at their
// ends taken away.
std::vector<std::string> LayoutLines(const std::string& pdf) {
  std::vector<std::string> lines;
  std::istringstream in(pdftest::PdfLayoutText(pdf));
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find_last_not_of(" \f") + 1));
  return lines;
}

// "As on Screen" prints the columns as wide as in the grid and cuts what
// does not fit; a text typed in several lines still prints each line on a
// line of its own, under the first one inside its row (each line cut at
// the column's edge by itself). The text used to be cut at its first line
// feed ("Opening capit...", "Re..."), its further lines lost.
TEST_F(GridPrintedPdfTest, AsOnScreenPrintsEachLineOfACellTextOnALineOfItsOwn) {
  OpenWith(3, [](BDTabDati& table) {
    ColonnaList view;
    ASSERT_TRUE(table.GetViews().GetView(1, view));
    view.FindColumn(kColText)->SetWidth(500);  // 50 mm
    DefTabStampa setup = view.GetPageSetup();
    setup.SetFlag(DefTabStampa::kAsOnScreen, true);
    view.SetPageSetup(setup);
    table.GetViews().SetView(view);
    table.GetRows().GetAt(0)->SetField(kColText, W("Opening capital\nas agreed"));
    table.GetRows().GetAt(1)->SetField(kColText, W("Cash withdrawal\r\nfor the till\r\n\r\nin cash"));
    table.GetRows().GetAt(2)->SetField(kColText,
                                       W("Rent\nfor the office on the second floor of the old building\nJanuary"));
  });
  Print();
  const std::string pdf = home.Root() + "/printer.pdf";
  const std::vector<std::string> lines = LayoutLines(pdf);
  // Each row as printed: its first line with the amount, then the further
  // lines of its text, an empty line of the text as an empty line.
  const std::vector<std::vector<std::string>> rows = {
      {R"( *Opening capital +1\.25)", R"( *as agreed)"},
      {R"( *Cash withdrawal +2\.25)", R"( *for the till)", R"()", R"( *in cash)"},
      // The line wider than the column is cut with an ellipsis, alone.
      {R"( *Rent +3\.25)", R"( *for the office on the [a-z ]*\.\.\.)", R"( *January)"},
  };
  for (const std::vector<std::string>& row : rows) {
    size_t at = 0;
    while (at < lines.size() && !std::regex_match(lines[at], std::regex(row.front()))) ++at;
    ASSERT_LT(at, lines.size()) << "no line \"" << row.front() << "\" on\n" << pdftest::PdfLayoutText(pdf);
    for (size_t i = 1; i < row.size(); ++i) {
      ASSERT_LT(at + i, lines.size());
      EXPECT_TRUE(std::regex_match(lines[at + i], std::regex(row[i])))
          << "\"" << lines[at + i] << "\" after \"" << lines[at] << "\" on\n"
          << pdftest::PdfLayoutText(pdf);
    }
  }
  // Every line of a text is inside its column: none runs into the amounts.
  for (const pdftest::PdfWord& word : pdftest::PdfPageWords(pdf, 1)) {
    if (word.text == "building" || word.text == "capitalas" || word.text == "tillin") ADD_FAILURE() << word.text;
  }
}

// The paper of the printer (as its set-up dialog chooses it), the page
// setup's orientation and margins: each printed page has the paper's size,
// and everything it draws (the headers, the rows, the page number) lies
// inside the margins, as pdftotext places the words and as pdftoppm draws
// the page: no ink in the margins, no word over another, no letter below
// 6 pt, every row once, and a table that fits one page on one page.
struct PaperCase {
  const char* name;
  QPageSize::PageSizeId paper;
  bool landscape;
  float left, top, right, bottom;  // millimetres
  bool shrinkToPrintable;
  int rows;
  int pages;  // 0: more than one
};

TEST_F(GridPrintedPdfTest, EachPaperOrientationAndMarginsKeepThePrintInsideThePage) {
  const std::string text = "Payment of the invoice for the office rent";
  OpenWith(1, [](BDTabDati&) {});
  BDTView* grid = Grid();
  ASSERT_NE(grid, nullptr);
  BDTabDati& table = *grid->GetTable();
  const PaperCase cases[] = {
      {"A5", QPageSize::A5, false, 10, 10, 10, 10, true, 3, 1},
      {"Letter", QPageSize::Letter, false, 10, 10, 10, 10, true, 3, 1},
      {"A4 landscape", QPageSize::A4, true, 10, 10, 10, 10, true, 3, 1},
      {"A5 landscape", QPageSize::A5, true, 15, 20, 15, 20, true, 3, 1},
      {"Letter landscape, many rows", QPageSize::Letter, true, 10, 10, 10, 10, true, 60, 0},
      {"A5, many rows", QPageSize::A5, false, 10, 10, 10, 10, true, 60, 0},
      {"A5, large margins", QPageSize::A5, false, 45, 50, 45, 50, true, 3, 1},
      {"A4, tiny margins", QPageSize::A4, false, 1, 1, 1, 1, false, 3, 1},
      {"Letter, tiny margins kept within the printable area", QPageSize::Letter, false, 1, 1, 1, 1, true, 3, 1},
  };
  const std::string pdf = home.Root() + "/printer.pdf";
  CStringW today = GetTodayText();
  today.FormatDateLocaleLongYear();
  const std::string date = today.ToStdUtf8();
  for (const PaperCase& c : cases) {
    SCOPED_TRACE(c.name);
    GetAppPrinter()->D()->printer->setPageSize(QPageSize(c.paper));
    // The rows "Item i" with amounts "i.25" and a longer text every third row.
    RigaList& rows = table.GetRows();
    rows.RemoveAll();
    for (int i = 1; i <= c.rows; ++i) {
      Riga row;
      row.SetField(kColText, W(i % 3 == 0 ? text : "Item " + std::to_string(i)));
      row.SetField(kColAmount, W(std::to_string(i) + ".25"));
      rows.AppendRow(row, true);
    }
    ColonnaList view;
    ASSERT_TRUE(table.GetViews().GetView(grid->GetCurrentViewId(), view));
    DefTabStampa setup = view.GetPageSetup();
    setup.SetLandscape(c.landscape);
    setup.SetMarginsMm(FloatRect(c.left, c.top, c.right, c.bottom));
    setup.SetShrinkToPrintableArea(c.shrinkToPrintable);
    setup.SetHeaderLeft(W("Left header"));
    setup.SetHeaderRight(W("Right header"));
    setup.SetFlag(DefTabStampa::kPageNumbers, true);
    setup.SetFlag(DefTabStampa::kPrintDate, true);
    setup.SetFlag(DefTabStampa::kGrid, true);
    view.SetPageSetup(setup);
    table.GetViews().SetView(view);
    std::remove(pdf.c_str());
    choice.answer = 1;
    window->EvCommand(CommandIds::kPrintNow, nullptr, 0);

    QPageSize paper(c.paper);
    QSizeF expected = paper.size(QPageSize::Point);
    if (c.landscape) expected.transpose();
    const std::vector<std::pair<float, float>> sizes = pdftest::PdfPageSizes(pdf);
    ASSERT_FALSE(sizes.empty());
    if (c.pages > 0) {
      EXPECT_EQ(static_cast<int>(sizes.size()), c.pages);
    } else {
      EXPECT_GE(sizes.size(), 2u);
    }
    const float mm = 72 / 25.4f;
    std::vector<std::string> amounts;
    for (size_t page = 1; page <= sizes.size(); ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const auto [width, height] = sizes[page - 1];
      EXPECT_NEAR(width, expected.width(), 0.5);
      EXPECT_NEAR(height, expected.height(), 0.5);
      // The area inside the margins as set (a margin kept within the
      // printable area only grows).
      const float left = c.left * mm, top = c.top * mm, right = width - c.right * mm, bottom = height - c.bottom * mm;
      const std::vector<pdftest::PdfWord> words = pdftest::PdfPageWords(pdf, static_cast<int>(page));
      ASSERT_FALSE(words.empty());
      bool header = false;
      bool number = false;
      bool dated = false;
      for (const pdftest::PdfWord& word : words) {
        EXPECT_GE(word.x0, left - 0.5f) << word.text;
        EXPECT_LE(word.x1, right + 0.5f) << word.text;
        EXPECT_GE(word.y0, top - 0.5f) << word.text;
        EXPECT_LE(word.y1, bottom + 0.5f) << word.text;
        header = header || word.text == "Right";
        number = number || word.text == "-" + std::to_string(page) + "-";
        // The date is printed whole, never broken inside.
        dated = dated || word.text == date;
        if (std::regex_match(word.text, std::regex("[0-9]+\\.25"))) amounts.push_back(word.text);
        for (const pdftest::PdfWord& other : words) {
          // Boxes of lines one above the other touch: pdftotext makes each
          // word as tall as its font's whole box (11.6 pt at 10 pt), a line
          // is 11 pt.
          if (&other == &word || other.y1 <= word.y0 + 1.5f || other.y0 >= word.y1 - 1.5f) continue;
          EXPECT_TRUE(other.x1 <= word.x0 + 0.5f || other.x0 >= word.x1 - 0.5f) << word.text << " overlaps "
                                                                                  << other.text;
        }
      }
      EXPECT_TRUE(header);
      EXPECT_TRUE(number);
      EXPECT_TRUE(dated) << date << " on\n" << pdftest::PdfLayoutText(pdf);
      // Nothing drawn in the margins nor past the page's edge.
      const glyphtest::Raster raster = glyphtest::Render(pdf, 72, static_cast<int>(page));
      ASSERT_GT(raster.width, 0);
      EXPECT_EQ(raster.width, static_cast<int>(std::lround(width)));
      const float in = 1.0f;  // a pixel of the rendering's rounding
      for (const auto& [x, y, w, h] : {std::array<float, 4>{0, 0, left - in, height},
                                       std::array<float, 4>{right + in, 0, width - right - in, height},
                                       std::array<float, 4>{0, 0, width, top - in},
                                       std::array<float, 4>{0, bottom + in, width, height - bottom - in}}) {
        if (w <= 0 || h <= 0) continue;
        const glyphtest::Ink ink = glyphtest::InkIn(raster, x, y, w, h);
        EXPECT_TRUE(ink.Blank()) << "ink in the margin at " << x << "," << y << " " << w << "x" << h << ": "
                                 << glyphtest::Describe(ink) << " (" << ink.left << "," << ink.top << " px)";
      }
    }
    std::vector<std::string> all;
    for (int i = 1; i <= c.rows; ++i) all.push_back(std::to_string(i) + ".25");
    std::sort(all.begin(), all.end());
    std::sort(amounts.begin(), amounts.end());
    EXPECT_EQ(amounts, all);
    pdftest::ExpectNoTextBelowSixPoints(pdf);
  }
}

}  // namespace

// A view printed at an explicit zoom (100 %) that makes it wider than its
// portrait page: its columns go on over further portrait pages at the
// zoom's size, each beginning with the text column, every amount on exactly
// one page and every word inside its page. The columns beyond the paper's
// edge used to be drawn off the page: months 13 to 20 were not printed.
TEST_F(GridPrintedPdfTest, ATableAtAnExplicitZoomWiderThanItsPageContinuesItsColumnsOnFurtherPages) {
  const int months = 20;
  OpenWith(3, WideViewSetUp(months, [](DefTabStampa& setup) { setup.SetZoom(100); }));
  const std::vector<PrintedPage> pages = Print();
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(AllAmounts(pages), WideAmounts(3, months));
  const std::string pdf = home.Root() + "/printer.pdf";
  const auto sizes = pdftest::PdfPageSizes(pdf);
  ASSERT_EQ(sizes.size(), pages.size());
  for (size_t page = 0; page < sizes.size(); ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    EXPECT_FALSE(pages[page].landscape);
    // The amounts at the body's size, as the header "Wide" (10 pt at 100 %).
    ASSERT_GT(pages[page].header, 0);
    for (float height : pages[page].heights) EXPECT_NEAR(height / pages[page].header * 10.0f, 10.0f, 0.01f);
    bool item = false;
    for (const pdftest::PdfWord& word : pdftest::PdfPageWords(pdf, int(page) + 1)) {
      EXPECT_LE(word.x1, sizes[page].first + 0.5f) << word.text;
      EXPECT_GE(word.x0, -0.5f) << word.text;
      item = item || word.text == "Item";
    }
    EXPECT_TRUE(item);
  }
}
