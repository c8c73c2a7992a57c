// The print loop and the print dialog of TPrinter.
#include <QAbstractPrintDialog>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/owl/GdiObjects_p.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TPrintout.h"
#include "platform/owl/TWindow.h"

namespace OWL {

namespace {

constexpr unsigned kPageNumberControl = 104;

std::atomic<TDC*> g_userAbort{nullptr};

}  // namespace

void TPrinter::SetUserAbort(TDC* dc) { g_userAbort.store(dc); }

TDC* TPrinter::GetUserAbort() { return g_userAbort.load(); }

TPrintDialogData& TPrinter::GetSetup() { return d->setup; }

void TPrinter::SetCopies(int copies) {
  d->setup.Copies = std::max(1, copies);
  d->printer->setCopyCount(d->setup.Copies);
}

int TPrinter::GetCopies() const { return d->printer->copyCount(); }

TWindow* TPrinter::CreateAbortWindow(TWindow* /*parent*/, TPrintout& /*printout*/) { return nullptr; }

bool TPrinter::ExecPrintDialog(TWindow* parent) {
  TPrintDialogData& data = d->setup;
  QPrinter* printer = d->printer.get();
  QWidget* owner = parent != nullptr ? static_cast<QWidget*>(parent->GetHandle()) : nullptr;
  QPrintDialog dialog(printer, owner);
  QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
  options.setFlag(QAbstractPrintDialog::PrintSelection, !(data.Flags & PD_NOSELECTION));
  options.setFlag(QAbstractPrintDialog::PrintPageRange, !(data.Flags & PD_NOPAGENUMS));
  options.setFlag(QAbstractPrintDialog::PrintCollateCopies, true);
  dialog.setOptions(options);
  dialog.setMinMax(std::max(1, data.MinPage), std::max(std::max(1, data.MinPage), data.MaxPage));
  if (data.FromPage > 0 && data.ToPage >= data.FromPage) {
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(data.FromPage, data.ToPage);
  } else {
    printer->setPrintRange(QPrinter::AllPages);
  }
  printer->setCopyCount(std::max(1, data.Copies));
  printer->setCollateCopies(data.Flags & PD_COLLATE);
  if (dialog.exec() != QDialog::Accepted) return false;
  data.Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE);
  if (printer->printRange() == QPrinter::PageRange) {
    data.Flags |= PD_PAGENUMS;
    data.FromPage = printer->fromPage();
    data.ToPage = printer->toPage();
  }
  if (printer->collateCopies()) data.Flags |= PD_COLLATE;
  data.Copies = printer->copyCount();
  return true;
}

bool TPrinter::Print(TWindow* parent, TPrintout& printout, bool prompt) {
  TPrintDialogData& data = d->setup;
  int minPage = 1, maxPage = 0, selFrom = 0, selTo = 0;
  printout.GetDialogInfo(minPage, maxPage, selFrom, selTo);
  data.MinPage = minPage;
  data.MaxPage = maxPage;
  if (prompt && !ExecPrintDialog(parent)) return false;

  QPrinter* printer = d->printer.get();
  printer->setCopyCount(std::max(1, data.Copies));
  printer->setCollateCopies(data.Flags & PD_COLLATE);
  int first = minPage;
  int last = maxPage;
  // Without the dialog the print-out's own range holds.
  if (prompt && (data.Flags & PD_PAGENUMS)) {
    first = std::max(first, data.FromPage);
    last = std::min(last, data.ToPage);
  }

  TPrintDC dc(*this);
  const TSize pageSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
  printout.SetPrintParams(&dc, pageSize);
  SetUserAbort(nullptr);
  std::unique_ptr<TWindow> abortWindow(CreateAbortWindow(parent, printout));
  printout.BeginPrinting();
  bool ok = dc.StartDoc(printout.GetTitle()) > 0;
  for (int page = first; ok && page <= last && printout.HasPage(page); ++page) {
    if (abortWindow)
      if (TWindow* number = abortWindow->ChildWithId(kPageNumberControl))
        number->SendMessage(WM_SETNUMBER, static_cast<TParam1>(page), 0);
    // The progress window's Cancel gets its chance between pages.
    QCoreApplication::processEvents();
    if (GetUserAbort() == &dc || dc.StartPage() <= 0) {
      ok = false;
      break;
    }
    TRect rect(0, 0, pageSize.cx, pageSize.cy);
    printout.PrintPage(page, rect, 0);
    dc.EndPage();
  }
  if (ok)
    ok = dc.EndDoc() > 0;
  else
    dc.AbortDoc();
  printout.EndPrinting();
  printout.SetPrintParams(nullptr, TSize());
  if (abortWindow) abortWindow->Destroy();
  abortWindow.reset();
  SetUserAbort(nullptr);
  return ok;
}

}  // namespace OWL
