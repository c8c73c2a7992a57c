// The print preview: page navigation and its enabling, zoom, the tool bar
// for the settings given, the page fit, the modal run and its answers, the
// preview through the exporter, and the page as the user sees it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPrinterInfo>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "../common/MenuMnemonics.h"
#include "../owl/test_owl_support.h"
#include "shell/CommandIds.h"
#include "test_report_ui_support.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFrameWindow.h"
#include "platform/owl/TMdi.h"
#include "report/ReportExporterToolBox.h"
#include "report/ui/PrinterN.h"
#include "report/ui/ReportPrintOut.h"
#include "report/ui/ReportUi.h"
#include "report/ui/TApxPreviewWin.h"

using namespace Report;

namespace {

constexpr float kA4Width = 595.2756f;
constexpr float kA4Height = 841.8898f;
using Win = TApxPreviewWin;

// A print-out laid out from a table report of `rows` rows.
struct LaidOut {
  explicit LaidOut(int rows, const std::string& picture = std::string())
      : doc(uitest::TableReport(rows, picture)), printout(CStringW(), kA4Width, kA4Height) {
    printer.SetOutputFile(uitest::W(dir.File("printer.pdf")));
    printout.Export(doc.get(), &sheet.sheet, nullptr);
  }
  uitest::ScratchDir dir{"preview"};
  uitest::ReportSheet sheet;
  std::unique_ptr<DocumentNode> doc;
  PrinterN printer;
  ReportPrintOut printout;
};

// A shown preview window of 900 x 700 pixels.
std::unique_ptr<Win> ShowPreview(LaidOut& report, bool setup, ReportExporterToolBox* exporter = nullptr) {
  auto preview = std::make_unique<Win>(nullptr, &report.printer, &report.printout, CStringW(u"Statement"));
  preview->SetSetupAllowed(setup);
  preview->SetExporter(exporter);
  preview->Create();
  preview->MoveWindow(40, 40, 900, 700);
  preview->ShowWindow(SW_SHOW);
  PumpFor(50);
  return preview;
}

// Polls for the preview a running preview shows and acts on it.
void ActOnShownPreview(QTimer& poll, const std::function<void(Win&)>& act) {
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [act] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* preview = dynamic_cast<Win*>(OWL::TWindow::GetWindowPtr(widget));
      if (preview == nullptr || !widget->isVisible() || preview->IsEnded()) continue;
      act(*preview);
    }
  });
  poll.start();
}

void Command(Win& preview, unsigned id) {
  preview.RouteCommand(id);
  preview.UpdateTools();
}

}  // namespace

TEST(PrintPreview, NavigatesTwoPagesAndEnablesTheArrows) {
  LaidOut report(60);
  ASSERT_EQ(report.printout.GetPrintablePageCount(), 2);
  auto preview = ShowPreview(report, true);
  EXPECT_EQ(preview->GetCurrentPage(), 1);
  EXPECT_EQ(preview->GetPageText(), CStringW(u"Page 1"));
  EXPECT_FALSE(preview->IsToolEnabled(CommandIds::kPreviewFirstPage));
  EXPECT_FALSE(preview->IsToolEnabled(CommandIds::kPreviewPreviousPage));
  EXPECT_TRUE(preview->IsToolEnabled(CommandIds::kPreviewNextPage));
  EXPECT_TRUE(preview->IsToolEnabled(CommandIds::kPreviewLastPage));

  Command(*preview, CommandIds::kPreviewNextPage);
  EXPECT_EQ(preview->GetCurrentPage(), 2);
  EXPECT_EQ(preview->GetPageText(), CStringW(u"Page 2"));
  EXPECT_TRUE(preview->IsToolEnabled(CommandIds::kPreviewFirstPage));
  EXPECT_TRUE(preview->IsToolEnabled(CommandIds::kPreviewPreviousPage));
  EXPECT_FALSE(preview->IsToolEnabled(CommandIds::kPreviewNextPage));
  EXPECT_FALSE(preview->IsToolEnabled(CommandIds::kPreviewLastPage));
  Command(*preview, CommandIds::kPreviewNextPage);  // no page 3
  EXPECT_EQ(preview->GetCurrentPage(), 2);

  Command(*preview, CommandIds::kPreviewFirstPage);
  EXPECT_EQ(preview->GetCurrentPage(), 1);
  Command(*preview, CommandIds::kPreviewPreviousPage);  // nothing before page 1
  EXPECT_EQ(preview->GetCurrentPage(), 1);
  Command(*preview, CommandIds::kPreviewLastPage);
  EXPECT_EQ(preview->GetCurrentPage(), 2);
  Command(*preview, CommandIds::kPreviewPreviousPage);
  EXPECT_EQ(preview->GetCurrentPage(), 1);
  // The printer's dialog data holds the page range.
  EXPECT_EQ(report.printer.GetSetup().MinPage, 1);
  EXPECT_EQ(report.printer.GetSetup().MaxPage, 2);
}

TEST(PrintPreview, OnePageDisablesEveryArrow) {
  LaidOut report(5);
  auto preview = ShowPreview(report, true);
  for (unsigned id : {CommandIds::kPreviewFirstPage, CommandIds::kPreviewPreviousPage, CommandIds::kPreviewNextPage, CommandIds::kPreviewLastPage}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(preview->HasTool(id));
    EXPECT_FALSE(preview->IsToolEnabled(id));
  }
}

TEST(PrintPreview, ZoomDoublesUpToFourAndBack) {
  LaidOut report(60);
  auto preview = ShowPreview(report, true);
  const OWL::TSize normal = preview->GetContainerSize();
  ASSERT_GT(normal.cx, 100);
  EXPECT_FALSE(preview->IsToolEnabled(CommandIds::kPreviewZoomOut));
  for (int expected : {2, 4, 4}) {
    Command(*preview, CommandIds::kPreviewZoomIn);
    EXPECT_EQ(preview->GetZoom(), expected);
  }
  EXPECT_FALSE(preview->IsToolEnabled(CommandIds::kPreviewZoomIn));
  EXPECT_TRUE(preview->IsToolEnabled(CommandIds::kPreviewZoomOut));
  EXPECT_EQ(preview->GetContainerSize().cx, normal.cx * 4);
  EXPECT_EQ(preview->GetContainerSize().cy, normal.cy * 4);
  Command(*preview, CommandIds::kPreviewZoomOut);
  Command(*preview, CommandIds::kPreviewZoomOut);
  EXPECT_EQ(preview->GetZoom(), 1);
  EXPECT_EQ(preview->GetContainerSize(), normal);
  EXPECT_FALSE(preview->IsToolEnabled(CommandIds::kPreviewZoomOut));
}

TEST(PrintPreview, ToolBarFollowsTheSettings) {
  LaidOut report(5);
  {
    auto preview = ShowPreview(report, false);
    EXPECT_FALSE(preview->HasTool(CommandIds::kPreviewSetup));
    EXPECT_FALSE(preview->HasTool(CommandIds::kPreviewExport));
    EXPECT_EQ(preview->GetToolText(CommandIds::kPreviewClose), CStringW(u"&Close"));
    EXPECT_EQ(preview->GetToolText(CommandIds::kPreviewZoomIn), CStringW(u"Zo&om +"));
    EXPECT_EQ(preview->GetToolText(CommandIds::kPreviewPrint), CStringW(u"&Print"));
    EXPECT_EQ(preview->GetMenuItemText(CommandIds::kPreviewPrint, 0), CStringW(u"Print To PDF"));
    EXPECT_EQ(preview->GetMenuItemText(CommandIds::kPreviewPrint, 1), CStringW(u"Print To ..."));
    EXPECT_EQ(preview->GetWindowText(), CStringW(u"Statement (Preview)"));
  }
  ReportExporterToolBox toolBox(report.doc.get(), &report.sheet.sheet);
  auto preview = ShowPreview(report, true, &toolBox);
  EXPECT_EQ(preview->GetToolText(CommandIds::kPreviewSetup), CStringW(u"&Setup"));
  EXPECT_EQ(preview->GetToolText(CommandIds::kPreviewExport), CStringW(u"Export"));
  EXPECT_EQ(preview->GetMenuItemText(CommandIds::kPreviewExport, 0), CStringW(u"Export To &Pdf"));
  EXPECT_EQ(preview->GetMenuItemText(CommandIds::kPreviewExport, 1), CStringW(u"Export To &Html"));
  EXPECT_EQ(preview->GetMenuItemText(CommandIds::kPreviewExport, 2), CStringW(u"Export To MS Exce&l"));
  EXPECT_EQ(preview->GetMenuItemText(CommandIds::kPreviewExport, 3), CStringW(u"Copy To Clipboard"));
}

// Every drop-down menu of the tool bar (Export and Print) has one item per
// mnemonic: Alt and a letter reach one item only.
TEST(PrintPreview, EveryDropDownMenuHasOneItemPerMnemonic) {
  LaidOut report(5);
  ReportExporterToolBox toolBox(report.doc.get(), &report.sheet.sheet);
  auto preview = ShowPreview(report, true, &toolBox);
  std::vector<std::string> buttons;
  std::vector<std::string> repeated;
  for (const QMenu* menu : OWL::WidgetOf(preview.get())->findChildren<QMenu*>()) {
    const auto* button = qobject_cast<const QToolButton*>(menu->parent());
    buttons.push_back(button != nullptr ? button->text().toStdString() : menu->title().toStdString());
    std::vector<CStringW> texts;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) texts.push_back(OWL::FromQString(action->text()));
    }
    for (const std::string& pair : menutest::RepeatedMnemonics(texts, buttons.back())) repeated.push_back(pair);
  }
  std::sort(buttons.begin(), buttons.end());
  EXPECT_EQ(buttons, (std::vector<std::string>{"&Print", "Export"}));
  EXPECT_EQ(repeated, std::vector<std::string>{});
  // The check reports a letter that two items of one menu share.
  EXPECT_EQ(menutest::RepeatedMnemonics({CStringW(u"Export To &Pdf"), CStringW(u"R&&D"), CStringW(u"&Print\bCtrl+P")},
                                        "Export"),
            std::vector<std::string>{"Export: Alt+p of \"Export To &Pdf\" and \"&Print\bCtrl+P\""});
}

TEST(PrintPreview, PageFitsHeightOrWidthAndGuardsSmallAreas) {
  struct Case {
    const char* name;
    int width, height;
    bool fits;
    int mode;
    OWL::TRect page;
  };
  // A4 portrait (595 x 842): taller areas fit the width, wider ones the height.
  const Case cases[] = {
      {"wide area", 1030, 872, true, Win::kFitHeight, OWL::TRect(15, 15, 15 + 595, 857)},
      {"tall area", 630, 1200, true, Win::kFitWidth, OWL::TRect(15, 15, 615, 15 + 849)},
      {"no room across", 30, 500, false, 0, OWL::TRect()},
      {"no room down", 500, 30, false, 0, OWL::TRect()},
      {"smaller than the margins", 10, 10, false, 0, OWL::TRect()},
      {"one pixel of room", 31, 31, true, Win::kFitHeight, OWL::TRect(15, 15, 16, 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OWL::TRect page;
    int mode = 0;
    ASSERT_EQ(Win::ComputePageFit(c.width, c.height, kA4Width, kA4Height, page, mode), c.fits);
    if (!c.fits) continue;
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(page, c.page);
  }
  OWL::TRect page;
  int mode = 0;
  EXPECT_FALSE(Win::ComputePageFit(800, 600, 0, kA4Height, page, mode));
  EXPECT_FALSE(Win::ComputePageFit(800, 600, kA4Width, -1, page, mode));
}

TEST(PrintPreview, ShowsThePageWithItsPicture) {
  uitest::ScratchDir pictures("preview_picture");
  const std::string logo = pictures.File("logo.png");
  ASSERT_TRUE(uitest::WriteColourPng(logo, 120, 60, QColor(220, 20, 20)));
  LaidOut report(60, logo);
  auto preview = ShowPreview(report, true);
  PumpFor(100);
  const OWL::TRect page = preview->GetPageRect();
  EXPECT_EQ(preview->GetPageFitMode(), Win::kFitHeight);
  EXPECT_EQ(page.left, 15);
  EXPECT_EQ(page.top, 15);
  const QImage shot = OWL::WidgetOf(preview.get())->grab().toImage();
  if (const char* keep = std::getenv("QUILLO_PREVIEW_SHOT")) shot.save(QString::fromUtf8(keep));
  // The picture sits in the page's top left corner, inside the margin.
  int red = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (uitest::Near(shot.pixel(x, y), QColor(220, 20, 20), 30)) ++red;
  // 120 x 60 points on a page drawn at about 0.75 pixels per point.
  const double scale = double(page.Height()) / kA4Height;
  const double expected = 120 * 60 * scale * scale;
  EXPECT_GT(red, expected * 0.7);
  EXPECT_LT(red, expected * 1.3);
}

// At a display scale of 2 the page was drawn at half the screen's pixels and
// blown up beside sharp buttons. The test runs again in a child at that
// scale: the page window's picture has the window's pixel ratio, and its
// text has edges finer than the logical pixel (a page drawn at 1 and blown
// up has nearly every 2 x 2 block of one colour).
TEST(PrintPreview, DrawsThePageInTheScreensDevicePixels) {
  if (std::getenv("QUILLO_PREVIEW_SCALE_CHILD") == nullptr) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv("QUILLO_PREVIEW_SCALE_CHILD", "1", 1);
      setenv("QT_SCALE_FACTOR", "2", 1);
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      const char* argv[] = {"/proc/self/exe", "--gtest_filter=PrintPreview.DrawsThePageInTheScreensDevicePixels",
                            nullptr};
      execv(argv[0], const_cast<char* const*>(argv));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run at a scale of 2 failed (its output is above)";
    return;
  }
  ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), 2.0);
  LaidOut report(60);
  auto preview = ShowPreview(report, true);
  PumpFor(100);
  QWidget* page = OWL::WidgetOf(preview->GetPageWindow());
  ASSERT_NE(page, nullptr);
  const QPixmap picture = page->grab();
  EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), page->devicePixelRatioF());
  EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), 2.0);
  const QImage shot = picture.toImage();
  ASSERT_EQ(shot.width(), page->width() * 2);
  int mixed = 0;
  for (int y = 0; y + 1 < shot.height(); y += 2) {
    for (int x = 0; x + 1 < shot.width(); x += 2) {
      const QRgb p = shot.pixel(x, y);
      if (shot.pixel(x + 1, y) != p || shot.pixel(x, y + 1) != p || shot.pixel(x + 1, y + 1) != p) ++mixed;
    }
  }
  // Text drawn in device pixels leaves about one block in ten mixed; a page
  // drawn at 1 and smoothly blown up about one in a hundred.
  const int blocks = (shot.width() / 2) * (shot.height() / 2);
  EXPECT_GT(mixed, blocks / 20) << mixed << " of " << blocks;
}

TEST(PrintPreview, RunAnswersZeroForCloseAndTwoForSetup) {
  LaidOut report(60);
  struct Case {
    const char* name;
    std::function<void(Win&)> act;
    int answer;
  };
  const Case cases[] = {
      {"Close", [](Win& w) { w.RouteCommand(CommandIds::kPreviewClose); }, 0},
      {"Setup", [](Win& w) { w.RouteCommand(CommandIds::kPreviewSetup); }, 2},
      {"close box", [](Win& w) { OWL::WidgetOf(&w)->close(); }, 0},
      {"Esc key", [](Win& w) { w.RouteCommand(CommandIds::kPreviewClose); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTimer::singleShot(50, [&c] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        if (auto* preview = dynamic_cast<Win*>(OWL::TWindow::GetWindowPtr(widget))) c.act(*preview);
      }
    });
    EXPECT_EQ(RunPrintPreview(&report.printer, &report.printout, CStringW(u"Statement"), true, nullptr), c.answer);
  }
}

TEST(PrintPreview, MainWindowTakesThePreviewsPlace) {
  LaidOut report(5);
  OWL::TApplication app(CStringW(u"Quillo"));
  auto* main = new OWL::TFrameWindow(nullptr, CStringW(u"Quillo - books.ac2"));
  app.SetMainWindow(main);
  main->Create();
  main->MoveWindow(100, 100, 800, 600);
  main->ShowWindow(SW_SHOW);
  PumpFor(30);
  bool mainHidden = false;
  CStringW caption;
  QRect moved;
  QTimer::singleShot(50, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* preview = dynamic_cast<Win*>(OWL::TWindow::GetWindowPtr(widget));
      if (preview == nullptr || !widget->isVisible()) continue;
      mainHidden = !main->IsWindowVisible();
      caption = preview->GetWindowText();
      preview->MoveWindow(160, 120, 700, 500);
      moved = widget->geometry();
      preview->RouteCommand(CommandIds::kPreviewClose);
    }
  });
  EXPECT_EQ(RunPrintPreview(&report.printer, &report.printout, CStringW(u"Statement"), false, nullptr), 0);
  EXPECT_TRUE(mainHidden);
  EXPECT_EQ(caption, CStringW(u"Quillo - books.ac2 (Preview)"));
  EXPECT_TRUE(main->IsWindowVisible());
  const QRect place = OWL::WidgetOf(main)->geometry();
  EXPECT_EQ(place.width(), 700);
  EXPECT_EQ(place.height(), 500);
  EXPECT_EQ(place, moved);
}

// The preview of a statement of one file, while other windows lie in the
// main window (the start page among them): Close and Setup both give the
// main window back with the file's window active and holding the keyboard,
// so that Setup's options come back over it.
TEST(PrintPreview, TheWindowItCameFromIsActiveAgainAfterwards) {
  LaidOut report(5);
  OWL::TApplication app(CStringW(u"Quillo"));
  auto* main = new OWL::TMDIFrame(CStringW(u"Quillo"), new OWL::TMDIClient());
  app.SetMainWindow(main);
  main->Create();
  main->MoveWindow(100, 100, 800, 600);
  main->ShowWindow(SW_SHOW);
  OWL::WidgetOf(main)->activateWindow();
  PumpUntil([main] { return OWL::WidgetOf(main)->isActiveWindow(); });
  OWL::TMDIClient* client = main->GetMDIClient();
  const auto make = [client](const char* title) {
    auto* child = new OWL::TMDIChild(*client, CStringW::FromStdUtf8(title), new OWL::TWindow(nullptr));
    child->Create();
    return child;
  };
  // The file's window comes first, maximised; the start page is put behind
  // it as the program does (maximised, and the file's window made active again).
  OWL::TMDIChild* books = make("books.ac2");
  client->ActivateChild(books);
  books->Maximize();
  OWL::TMDIChild* start = make("Start page");
  start->Maximize();
  client->ActivateChild(books);
  books->GetClientWindow()->SetFocus();
  PumpFor(30);
  ASSERT_EQ(client->GetActiveMDIChild(), books);
  for (unsigned command : {CommandIds::kPreviewClose, CommandIds::kPreviewSetup}) {
    SCOPED_TRACE(command);
    QTimer::singleShot(50, [command] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* preview = dynamic_cast<Win*>(OWL::TWindow::GetWindowPtr(widget));
        if (preview != nullptr && widget->isVisible()) preview->RouteCommand(command);
      }
    });
    RunPrintPreview(&report.printer, &report.printout, CStringW(u"Statement"), true, nullptr);
    PumpFor(30);
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_EQ(client->GetActiveMDIChild(), books);
    EXPECT_EQ(QApplication::focusWidget(), OWL::WidgetOf(books->GetClientWindow()));
  }
}

// At a large scale the main window is narrow in logical pixels: Setup and
// Close used to fall into the tool bar's overflow menu. The tools wrap into
// another row instead, inside the window.
TEST(PrintPreview, NarrowWindowKeepsEveryToolOnTheBar) {
  LaidOut report(5);
  ReportExporterToolBox toolBox(report.doc.get(), &report.sheet.sheet);
  auto preview = ShowPreview(report, true, &toolBox);
  preview->MoveWindow(40, 40, 300, 400);
  PumpFor(50);
  for (unsigned id : {CommandIds::kPreviewSetup, CommandIds::kPreviewClose, CommandIds::kPreviewPrint,
                      CommandIds::kPreviewExport, CommandIds::kPreviewZoomOut}) {
    EXPECT_TRUE(preview->IsToolShown(id)) << id;
  }
  EXPECT_EQ(OWL::WidgetOf(preview.get())->width(), 300);
  // The page keeps its room below the tools.
  EXPECT_GT(preview->GetPageRect().Height(), 100);
}

// Without any printer the preview still shows (a PDF file stands in for the
// printer), and Setup is offered only to a caller that can take new
// parameters (a table's preview without page setup cannot).
TEST(PrintPreview, WorksWithoutPrinterAndOffersSetupOnlyWhenUsable) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
  uitest::ReportSheet sheet;
  auto doc = uitest::TableReport(60);
  PrinterN printer;
  ASSERT_TRUE(InstallReportUi());
  ReportExporterToolBox toolBox(doc.get(), &sheet.sheet);
  int shown = 0;
  bool setupOffered = true;
  CStringW printTo;
  QTimer poll;
  ActOnShownPreview(poll, [&](Win& preview) {
    ++shown;
    setupOffered = preview.HasTool(CommandIds::kPreviewSetup);
    printTo = preview.GetMenuItemText(CommandIds::kPreviewPrint, 0);
    preview.RouteCommand(CommandIds::kPreviewClose);
  });
  EXPECT_TRUE(toolBox.Preview(nullptr, &printer, nullptr));
  poll.stop();
  UninstallReportUi();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(setupOffered);
  EXPECT_EQ(printTo, CStringW(u"Print To PDF"));
}

TEST(PrintPreview, ExporterPreviewsAndSetupAsksForNewParameters) {
  LaidOut report(60);
  ASSERT_TRUE(InstallReportUi());
  ReportExporterToolBox toolBox(report.doc.get(), &report.sheet.sheet);
  int pages = 0;
  QTimer poll;
  ActOnShownPreview(poll, [&](Win& preview) {
    preview.RouteCommand(CommandIds::kPreviewLastPage);
    pages = preview.GetCurrentPage();
    preview.RouteCommand(CommandIds::kPreviewSetup);
  });
  bool change = false;
  EXPECT_TRUE(toolBox.Run(ReportExporterToolBox::ActionPreview, nullptr, &report.printer, &change));
  poll.stop();
  UninstallReportUi();
  EXPECT_TRUE(change);
  EXPECT_EQ(pages, 2);
}
