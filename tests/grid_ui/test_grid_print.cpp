// Print preview of a table from its data window, offscreen: the tool bar's
// button is enabled by the grid, and the command opens the preview of every
// row of the table through the current view's printed columns, from page 1.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "../document/test_save_support.h"
#include "../report/test_device_recorder.h"
#include "../report/test_pdf_spans.h"
#include "../report/test_pdf_words.h"
#include "../shell_ui/test_main_window_support.h"
#include "document/BDTabDati.h"
#include "document/DefTabStampa.h"
#include "document/StoriaUndo.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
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
