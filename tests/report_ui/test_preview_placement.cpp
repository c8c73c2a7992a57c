// The main window's placement through a print preview and a restart of the
// program: a maximised main window is maximised again after the preview and
// at the next start, and its normal place is kept for when it is restored.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "../shell_ui/test_main_window_support.h"
#include "platform/owl/QtBridge_p.h"
#include "report/ui/PrinterN.h"
#include "report/ui/ReportPrintOut.h"
#include "report/ui/TApxPreviewWin.h"
#include "shell/CommandIds.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/ui/ShBaseFrame.h"
#include "test_report_ui_support.h"

namespace {

QWidget* MainFrameWidget() {
  ShBaseFrame* frame = GetShBaseFrame();
  return frame != nullptr ? static_cast<QWidget*>(frame->GetHandle()) : nullptr;
}

// Runs a preview of a small statement and closes it; answers whether the
// preview itself was shown maximised.
bool PreviewAndClose() {
  uitest::ScratchDir dir("preview_placement");
  uitest::ReportSheet sheet;
  auto doc = uitest::TableReport(5);
  PrinterN printer;
  printer.SetOutputFile(uitest::W(dir.File("printer.pdf")));
  Report::ReportPrintOut printout(CStringW(), 595.0f, 842.0f);
  printout.Export(doc.get(), &sheet.sheet, nullptr);
  bool previewMaximised = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(widget));
      if (preview == nullptr || !widget->isVisible() || preview->IsEnded()) continue;
      previewMaximised = widget->isMaximized();
      preview->RouteCommand(CommandIds::kPreviewClose);
    }
  });
  poll.start();
  RunPrintPreview(&printer, &printout, CStringW(u"Statement"), false, nullptr);
  return previewMaximised;
}

}  // namespace

TEST(MainWindowPlacement, AMaximisedWindowStaysMaximisedThroughAPreviewAndARestart) {
  ScopedTempHome home;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  QRect normal;
  {
    TestApp app({"quillo"});
    ASSERT_TRUE(app.StartAndRunTimer());
    QWidget* frame = MainFrameWidget();
    ASSERT_NE(frame, nullptr);
    frame->setGeometry(40, 30, 500, 400);
    frame->showMaximized();
    PumpFor(50);
    ASSERT_TRUE(frame->isMaximized());
    normal = frame->normalGeometry();
    EXPECT_TRUE(PreviewAndClose());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->normalGeometry(), normal);
    GetShBaseFrame()->CloseWindow();
    app->TermInstance(0);
    app.Destroy();
  }
  const MainWindowPlacement saved = MainWindowPlacement::Parse(
      CStringW::FromStdUtf8(home.SettingsText().substr(home.SettingsText().find("MainWindow=sz:") + 14)));
  EXPECT_TRUE(saved.maximized) << home.SettingsText();
  EXPECT_EQ(saved.right - saved.left, normal.width());
  {
    TestApp app({"quillo"});
    ASSERT_TRUE(app.StartAndRunTimer());
    QWidget* frame = MainFrameWidget();
    ASSERT_NE(frame, nullptr);
    PumpFor(50);
    EXPECT_TRUE(frame->isMaximized());
    // Restored, it takes its normal place again.
    frame->showNormal();
    PumpFor(50);
    EXPECT_EQ(frame->geometry().size(), normal.size());
    // A window whose right and bottom edges lie on the screen's is taken
    // back as it was at the next start.
    frame->setGeometry(screen.width() - 500, screen.height() - 400, 500, 400);
    PumpFor(50);
    GetShBaseFrame()->CloseWindow();
    app->TermInstance(0);
    app.Destroy();
  }
  {
    TestApp app({"quillo"});
    ASSERT_TRUE(app.StartAndRunTimer());
    QWidget* frame = MainFrameWidget();
    ASSERT_NE(frame, nullptr);
    PumpFor(50);
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->geometry(), QRect(screen.width() - 500, screen.height() - 400, 500, 400));
    app.Destroy();
  }
}
