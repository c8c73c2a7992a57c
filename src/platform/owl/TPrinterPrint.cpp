// The print loop and the print dialog of TPrinter.
#include <QAbstractPrintDialog>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrintEngine>
#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/owl/GdiObjects_p.h"
#include "platform/owl/NestedLoop.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TPrinter.h"
#include "platform/owl/TPrintout.h"
#include "platform/owl/TWindow.h"
#include "platform/sys/FileWriteDoor.h"

namespace OWL {

namespace {

constexpr unsigned kPageNumberControl = 104;
constexpr unsigned kLastPageControl = 105;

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
  KeepInWorkArea(&dialog);
  if (InNestedLoop(FromQString(dialog.windowTitle()), [&dialog] { return dialog.exec(); }) != QDialog::Accepted)
    return false;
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

namespace {

// A spool file for a job: beside the output file (so that it can replace it
// in one step), or in the temporary folder for a printer. Empty on failure.
QString MakeSpoolFile(const QString& target) {
  const QString pattern = target.isEmpty() ? QDir::tempPath() + QStringLiteral("/quillo-print-XXXXXX.pdf")
                                           : target + QStringLiteral(".XXXXXX.part");
  std::string name = QFile::encodeName(pattern).toStdString();
  const int descriptor = sys::CreateUniqueFile(name, target.isEmpty() ? 4 : 5);
  if (descriptor < 0) return QString();
  ::close(descriptor);
  return QFile::decodeName(QByteArray::fromStdString(name));
}

// The job's printer: a PDF file with the page layout and resolution of the
// printer, so that the pages measure as they did for the layout.
std::unique_ptr<QPrinter> MakeSpoolPrinter(const QPrinter& printer, const QString& spool) {
  auto job = std::make_unique<QPrinter>(QPrinter::HighResolution);
  job->setOutputFormat(QPrinter::PdfFormat);
  job->setOutputFileName(spool);
  job->setResolution(printer.resolution());
  job->setFullPage(printer.fullPage());
  job->setPageLayout(printer.pageLayout());
  job->setCreator(printer.creator());
  return job;
}

// The options of a queued job, as the toolkit's own printing passes them.
std::vector<std::pair<std::string, std::string>> QueueOptions(QPrinter& printer) {
  std::vector<std::pair<std::string, std::string>> options;
  const QPageLayout layout = printer.pageLayout();
  options.emplace_back("media", layout.pageSize().key().toStdString());
  if (printer.copyCount() > 1) {
    options.emplace_back("copies", std::to_string(printer.copyCount()));
    if (printer.collateCopies()) options.emplace_back("Collate", "True");
  }
  switch (printer.duplex()) {
    case QPrinter::DuplexNone: options.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
      options.emplace_back("sides", layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge"
                                                                                   : "two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide: options.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: options.emplace_back("sides", "two-sided-short-edge"); break;
  }
  if (layout.orientation() == QPageLayout::Landscape) options.emplace_back("landscape", "");
  // The print dialog's further choices (pages per sheet, banners, ...): the
  // printing system's option pairs the dialog keeps on the print engine.
  constexpr auto kQueueOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);
  const QStringList pairs = printer.printEngine()->property(kQueueOptionsKey).toStringList();
  for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
    options.emplace_back(pairs[i].toStdString(), pairs[i + 1].toStdString());
  return options;
}

// Hands a finished spool file to the printer's queue through the printing
// system's library (CUPS, loaded when first needed); false when the library
// is missing or the queue refused the job.
bool QueueSpoolFile(QPrinter& printer, const QString& spool, const QString& title) {
  struct Option {
    char* name;
    char* value;
  };
  using AddOption = int (*)(const char*, const char*, int, Option**);
  using FreeOptions = void (*)(int, Option*);
  using PrintFile = int (*)(const char*, const char*, const char*, int, Option*);
  static void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  auto addOption = reinterpret_cast<AddOption>(dlsym(library, "cupsAddOption"));
  auto freeOptions = reinterpret_cast<FreeOptions>(dlsym(library, "cupsFreeOptions"));
  auto printFile = reinterpret_cast<PrintFile>(dlsym(library, "cupsPrintFile"));
  if (addOption == nullptr || freeOptions == nullptr || printFile == nullptr) return false;
  int count = 0;
  Option* options = nullptr;
  for (const auto& [name, value] : QueueOptions(printer))
    count = addOption(name.c_str(), value.c_str(), count, &options);
  const int job = printFile(printer.printerName().toLocal8Bit().constData(), QFile::encodeName(spool).constData(),
                            title.toLocal8Bit().constData(), count, options);
  freeOptions(count, options);
  return job > 0;
}

// A spool file of a job that ended well goes to its target: it replaces the
// output file, or is queued (and removed) for the printer.
bool DeliverSpoolFile(QPrinter& printer, const QString& spool, const QString& target, const QString& title) {
  if (!target.isEmpty()) {
    const std::filesystem::path from(QFile::encodeName(spool).toStdString());
    const std::filesystem::path to(QFile::encodeName(target).toStdString());
    // The spool file was made private; the output gets the permissions of
    // the file it replaces, or those of a new file.
    std::error_code error;
    const std::filesystem::file_status existing = std::filesystem::status(to, error);
    std::filesystem::perms perms = existing.permissions();
    if (!std::filesystem::is_regular_file(existing)) {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      perms = static_cast<std::filesystem::perms>(0666 & ~mask);
    }
    std::filesystem::permissions(from, perms, error);
    // Through the write door: a device, a FIFO or an open book at the name
    // stays as it is.
    return sys::PutInPlace(from.string(), to.string());
  }
  return QueueSpoolFile(printer, spool, title);
}

}  // namespace

bool TPrinter::Print(TWindow* parent, TPrintout& printout, bool prompt) {
  TPrintDialogData& data = d->setup;
  int minPage = 1, maxPage = 0, selFrom = 0, selTo = 0;
  printout.GetDialogInfo(minPage, maxPage, selFrom, selTo);
  data.MinPage = minPage;
  data.MaxPage = maxPage;
  if (prompt && !ExecPrintDialog(parent)) return false;
  if (NeedsOutputFile()) return false;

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

  const QString target = d->TargetFile();
  const QString spool = MakeSpoolFile(target);
  if (spool.isEmpty()) return false;
  d->job = MakeSpoolPrinter(*printer, spool);
  bool ok = false;
  {
    TPrintDC dc(*this);
    const TSize pageSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    printout.SetPrintParams(&dc, pageSize);
    SetUserAbort(nullptr);
    std::unique_ptr<TWindow> abortWindow(CreateAbortWindow(parent, printout));
    // The last page of the range, when the print-out knows it; an endless
    // range shows no raw "%d".
    if (abortWindow)
      if (TWindow* lastPage = abortWindow->ChildWithId(kLastPageControl)) {
        if (last < INT_MAX)
          lastPage->SendMessage(WM_SETNUMBER, static_cast<TParam1>(std::max(first, last)), 0);
        else
          lastPage->ShowWindow(SW_HIDE);
      }
    printout.BeginPrinting();
    ok = dc.StartDoc(printout.GetTitle()) > 0;
    for (int page = first; ok && page <= last && printout.HasPage(page); ++page) {
      if (abortWindow)
        if (TWindow* number = abortWindow->ChildWithId(kPageNumberControl))
          number->SendMessage(WM_SETNUMBER, static_cast<TParam1>(page), 0);
      // The progress window's Cancel gets its chance between pages.
      InNestedLoop(printout.GetTitle(), [] { QCoreApplication::processEvents(); });
      if (GetUserAbort() == &dc || dc.StartPage() <= 0) {
        ok = false;
        break;
      }
      TRect rect(0, 0, pageSize.cx, pageSize.cy);
      printout.PrintPage(page, rect, 0);
      dc.EndPage();
    }
    // Ending the document closes the spool file, whether the job went well
    // or not; what an aborted job drew stays in the spool file only.
    if (ok)
      ok = dc.EndDoc() > 0;
    else
      dc.AbortDoc();
    printout.EndPrinting();
    printout.SetPrintParams(nullptr, TSize());
    if (abortWindow) abortWindow->Destroy();
    abortWindow.reset();
    SetUserAbort(nullptr);
  }
  d->job.reset();
  if (ok) ok = DeliverSpoolFile(*printer, spool, target, ToQString(printout.GetTitle()));
  sys::RemoveWrittenFile(QFile::encodeName(spool).toStdString());
  return ok;
}

bool TPrinter::PrintDocument(const CStringW& title, const std::function<bool(const std::string& spool)>& write) {
  if (NeedsOutputFile()) return false;
  QPrinter* printer = d->printer.get();
  printer->setCopyCount(std::max(1, d->setup.Copies));
  printer->setCollateCopies(d->setup.Flags & PD_COLLATE);
  const QString target = d->TargetFile();
  const QString spool = MakeSpoolFile(target);
  if (spool.isEmpty()) return false;
  bool ok = write(QFile::encodeName(spool).toStdString());
  if (ok) ok = DeliverSpoolFile(*printer, spool, target, ToQString(title));
  sys::RemoveWrittenFile(QFile::encodeName(spool).toStdString());
  return ok;
}

}  // namespace OWL
