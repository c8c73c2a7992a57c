#pragma once
// The statements' previews driven as a user drives them, for the tests that
// check that a preview leaves the book as it was.
#include <QApplication>
#include <QTimer>

#include "grid/ui/QulDataWindow.h"
#include "report/ui/TApxPreviewWin.h"
#include "shell/CommandIds.h"
#include "shell/ui/DlgDefTabStampa.h"
#include "shell/ui/TLPrintPropertySheet.h"

namespace previewtest {

// Drives what the command shows: the option sheet is answered with OK the
// first time (Preview) and Cancel when the preview's Setup brings it back;
// the table's page setup with Cancel (the progress box ends by itself).
// The preview is paged to its end and back, zoomed in twice and out, then
// left by Setup (the options shown again and cancelled) or by Close.
// Answers the previews seen.
inline int PreviewPagedZoomedAndClosed(QulDataWindow& window, unsigned command, bool setup) {
  int previews = 0;
  int sheets = 0;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* sheet = dynamic_cast<TLPrintPropertySheet*>(OWL::TWindow::GetWindowPtr(modal))) {
        sheet->EvCommand(++sheets == 1 ? IDOK : IDCANCEL, nullptr, 0);
      } else if (auto* box = dynamic_cast<DlgDefTabStampa*>(OWL::TWindow::GetWindowPtr(modal))) {
        box->EvCommand(IDCANCEL, nullptr, 0);
      }
      return;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* preview = dynamic_cast<TApxPreviewWin*>(OWL::TWindow::GetWindowPtr(widget));
      if (preview == nullptr || !widget->isVisible() || preview->IsEnded()) continue;
      ++previews;
      for (const unsigned id : {CommandIds::kPreviewNextPage, CommandIds::kPreviewLastPage,
                                CommandIds::kPreviewPreviousPage, CommandIds::kPreviewFirstPage,
                                CommandIds::kPreviewZoomIn, CommandIds::kPreviewZoomIn,
                                CommandIds::kPreviewZoomOut}) {
        preview->RouteCommand(id);
      }
      preview->RouteCommand(setup ? CommandIds::kPreviewSetup : CommandIds::kPreviewClose);
    }
  });
  poll.start();
  window.EvCommand(command, nullptr, 0);
  poll.stop();
  return previews;
}

}  // namespace previewtest
