// File > Export file in the program's window on a double-entry book opened
// from its file: the memory the export takes beside the book when the user
// runs it from the window (options sheet, progress, status bar, the table
// window and whatever it keeps), next to the same export made by the engine
// alone.
//
// A book of <transactions> (DoubleEntryBench::MakeBooks, rechecked) is
// written once with the program's save (QulCartella::SaveAs), in a child
// process. Each benchmark ArchiveInWindow/<format>/<transactions>/<window>
// then runs in a child process of its own that never held a book before:
// - window 1: the program as main() starts it (the file kinds, the balance
//   sheets of the archive and every user interface installed, Pr2App with
//   the book on its command line, QT_QPA_PLATFORM=offscreen unless a
//   platform is set) opens the book into its table window; once the window
//   is shown and idle its resident memory is taken and the peak reset, and
//   the export command (File > Export file to XML, HTML, MS Excel or PDF:
//   an item of the frame's menu, enabled, routed by the frame as a menu
//   item is) runs with the options sheet answered with OK as it opens, the options
//   as they come (the book's last used ones, else the defaults: the whole
//   book rechecked, every item with the account cards, the file
//   information), and the document opened afterwards by a viewer that ends
//   at once;
// - window 0: the engine alone opens the book (ListaCartelle::OpenFileEx)
//   and runs the whole-file exporter of the same command
//   (MakeArchiviaFileExporter) with the same options, without a sheet and
//   without a viewer.
//
// Counters: book_MB, the resident memory with the book open (in the window:
// with the window shown; the base of the export); peak_MB, the peak during
// the export; over_MB = peak_MB - book_MB, the memory the export took
// beside the book; over_limit = over_MB / 100, the share of the 100 MB an
// export may take beside the book (target at most 1); output_MB; kept_MB,
// the resident memory after the command (its events handled, the free
// memory given back) less book_MB: what the export left behind. The time
// is the export command's (in the window with the sheet's short turn).
// A box the window shows besides the sheet (a message, a question) fails
// the run: its text is printed. BENCH_KEEP_OUTPUT=<folder> keeps the documents,
// BENCH_BOOKS=<folder> the books.
// The engine alone formats numbers and dates with the engine's defaults,
// the window with the environment's locale (as the program does): the two
// documents differ in those characters only.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <malloc.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "BenchMemory.h"
#include "BenchSavedBooks.h"
#include "DoubleEntryBench.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/ui/AccountingUi.h"
#include "document/ExportFormat.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/ui/DocumentUi.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/ui/DoubleEntryUi.h"
#include "grid/ui/GridUi.h"
#include "grid/ui/QulWinMgr.h"
#include "importexport/ArchiviaTo.h"
#include "importexport/ui/ImportExportUi.h"
#include "journal/ui/ReminderUi.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TWindow.h"
#include "platform/sys/TEventHandler.h"
#include "platform/sys/Spawn.h"
#include "report/ui/ReportUi.h"
#include "shell/AppGlobals.h"
#include "shell/CommandIds.h"
#include "shell/MsgMgr.h"
#include "shell/UserDialogs.h"
#include "shell/ui/Pr2App.h"
#include "shell/ui/ShBaseFrame.h"
#include "statements/BilancioDocumento.h"
#include "statements/NewYearFavourites.h"
#include "statements/ui/StatementsUi.h"

namespace {

using BenchSavedBooks::FileMegabytes;
using BenchSavedBooks::Folder;

// The engine's document manager and globals, in a child without a window
// (this process stays without a book and without Qt, so that every child
// starts the same).
void EngineProgram() {
  static BenchSavedBooks::NoApp app;
  SetAppObject(&app);
  InstallListaCartelleMaker();
  DoubleEntryBench::BenchParams();
  InstallGroupsBalanceSheetDocument();
  CreateAppGlobals();
}

// The saved book of that many transactions, made in a child with the
// engine's globals; empty when it could not be made.
const std::string& SavedBook(int transactions) { return BenchSavedBooks::SavedBook(transactions, EngineProgram); }

// The document the export writes beside the book (the options' default
// name: the book's name, the format's extension).
std::string TargetOf(const std::string& book, int format) {
  std::filesystem::path target(book);
  target.replace_extension(ArchiviaTo::ExtensionOf(format).ToStdUtf8());
  return target.string();
}

unsigned CommandOf(int format) {
  switch (format) {
    case ExportFormat::kXml: return CommandIds::kExportXml;
    case ExportFormat::kExcel: return CommandIds::kExportExcel;
    case ExportFormat::kPdf: return CommandIds::kExportPdf;
    default: return CommandIds::kExportHtml;
  }
}

// Handles events until the condition holds or the time runs out.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

void PumpFor(int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (timer.elapsed() < milliseconds);
}

bool HasStep(const Pr2App& app, const std::string& step) {
  for (const std::string& s : app.GetStartupSteps())
    if (s == step) return true;
  return false;
}

// The path of menu texts to the item of the command ("&File > Export file >
// ..."); empty when no item of the menu has it.
std::string MenuPathOf(const OWL::TMenu& menu, unsigned id) {
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    const std::string text = menu.GetMenuString(static_cast<unsigned>(i), MF_BYPOSITION).ToStdUtf8();
    if (const OWL::TMenu* sub = menu.GetSubMenu(i)) {
      const std::string below = MenuPathOf(*sub, id);
      if (!below.empty()) return text + " > " + below;
    } else if (menu.GetMenuItemID(i) == static_cast<int>(id)) {
      return text;
    }
  }
  return std::string();
}

// Every text a modal window shows, joined: what a box after the sheet said.
std::string TextsOf(QWidget* modal) {
  std::string texts = modal->windowTitle().toStdString();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) texts += ": " + box->text().toStdString();
  return texts;
}

// figures: seconds, book, peak, output, kept
using Figures = std::array<double, 5>;

// The resident memory once what the allocator holds free went back.
double TrimmedMegabytes() {
  ::malloc_trim(0);
  return BenchMemory::ResidentMegabytes();
}

bool ExportInEngine(const std::string& book, int format, Figures& result) {
  EngineProgram();
  bool alreadyOpen = false;
  QulCartella* file =
      GetListaCartelle()->OpenFileEx(CStringW::FromStdUtf8(book), CStringW(), alreadyOpen, false, false, false, false);
  if (file == nullptr) return false;
  std::unique_ptr<IFileExporter> exporter = MakeArchiviaFileExporter(file, format);
  if (!exporter) return false;
  exporter->SetOption(CStringW(u"shellExecute"), CStringW());
  exporter->SetDefaultParameters();
  exporter->LoadParameters();
  result[1] = BenchMemory::ResetPeakMemory();
  const auto start = std::chrono::steady_clock::now();
  const bool written = exporter->Execute(false);
  result[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result[2] = BenchMemory::StatusMegabytes("VmHWM:");
  exporter.reset();
  result[4] = TrimmedMegabytes();
  return written;
}

bool ExportInWindow(const std::string& book, int format, Figures& result) {
  if (::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // As main() installs them, before and after the application object.
  InstallListaCartelleMaker();
  InstallCashBookKind();
  InstallDoubleEntryKind();
  InstallGroupsBalanceSheetDocument();
  GetMsgMgr()->SetBeeper([] {});
  static std::vector<std::string> arguments{"quillo", book};
  static std::vector<char*> argv{arguments[0].data(), arguments[1].data(), nullptr};
  static int argc = 2;
  auto* app = new Pr2App(argc, argv.data());  // ends with the child
  InstallNewYearFavourites();
  InstallDocumentUi();
  InstallReportUi();
  InstallAccountingUi();
  InstallDoubleEntryUi();
  InstallStatementsUi();
  InstallReminderUi();
  InstallImportExportUi();
  InstallGridUi();
  // The viewer the export opens its document with ends at once.
  sys::SetOpenerCommand({"true"});
  app->InitInstance();
  // A question of the program (not the sheet) is answered as an unattended
  // run would and fails the run below.
  static UnattendedUserDialogs dialogs;
  SetUserDialogs(&dialogs);
  GetMsgMgr()->showDialog = false;
  if (!PumpUntil([&] { return HasStep(*app, "start-up files"); }, 600000)) return false;
  if (GetListaCartelle()->GetCount() != 1 || GetWindowManager().GetWindowCount() != 1) return false;
  // The window shown and painted, its first events handled.
  PumpFor(500);
  // The command as the menu gives it: an item of the frame's menu, enabled,
  // routed from the frame to the table window and its book.
  ShBaseFrame* frame = GetShBaseFrame();
  if (frame == nullptr) return false;
  const unsigned command = CommandOf(format);
  if (MenuPathOf(frame->GetMenu(), command).empty()) {
    std::fprintf(stderr, "bench_archive_window: no menu item has the command %u\n", command);
    return false;
  }
  OWL::TCommandEnabler enabler(command);
  frame->RouteCommandEnable(enabler);
  if (!enabler.IsEnabled()) {
    std::fprintf(stderr, "bench_archive_window: the command %u is greyed\n", command);
    return false;
  }

  // The sheet ("Export file to ...") gets OK as soon as it is up; any other
  // modal window is recorded and closed.
  QWidget* sheet = nullptr;
  bool pressed = false;
  std::vector<std::string> later;
  QTimer answer;
  answer.setInterval(5);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (sheet == nullptr && modal->windowTitle().startsWith(QStringLiteral("Export file to"))) {
      sheet = modal;
      for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
        if (QString(button->text()).remove(QLatin1Char('&')) == QStringLiteral("OK")) {
          pressed = true;
          button->click();
          return;
        }
      }
    }
    if (modal == sheet && pressed) return;
    std::string buttons;
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
      buttons += " [" + button->text().toStdString() + "]";
    later.push_back(TextsOf(modal) + buttons);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  answer.start();

  result[1] = BenchMemory::ResetPeakMemory();
  const auto start = std::chrono::steady_clock::now();
  frame->RouteCommand(command);
  result[0] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result[2] = BenchMemory::StatusMegabytes("VmHWM:");
  // What the window keeps once the command is over and its events handled.
  PumpFor(200);
  result[4] = TrimmedMegabytes();
  answer.stop();
  for (const std::string& text : later) std::fprintf(stderr, "bench_archive_window: a box: %s\n", text.c_str());
  for (const AskedQuestion& asked : dialogs.GetAsked())
    std::fprintf(stderr, "bench_archive_window: a question: %s\n", asked.text.ToStdUtf8().c_str());
  if (!pressed) std::fprintf(stderr, "bench_archive_window: the options sheet did not open\n");
  return pressed && later.empty() && dialogs.GetAsked().empty();
}

void BM_ArchiveInWindow(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  const int transactions = static_cast<int>(state.range(1));
  const bool inWindow = state.range(2) != 0;
  const std::string& book = SavedBook(transactions);
  if (book.empty()) {
    state.SkipWithError("the book could not be saved");
    return;
  }
  const std::string target = TargetOf(book, format);
  for (auto _ : state) {
    std::remove(target.c_str());
    Figures figures{};
    const bool done = BenchMemory::InChild(figures, [&](Figures& result) {
      const bool written = inWindow ? ExportInWindow(book, format, result) : ExportInEngine(book, format, result);
      result[3] = FileMegabytes(target);
      return written && result[3] > 0;
    });
    if (!done) {
      state.SkipWithError("the export failed");
      break;
    }
    // BENCH_KEEP_OUTPUT=<folder> keeps a copy of each document written
    // (<engine|window>-<transactions>.<extension>), to compare the two.
    if (const char* keep = ::getenv("BENCH_KEEP_OUTPUT")) {
      std::error_code error;
      const std::string copy = std::string(keep) + (inWindow ? "/window-" : "/engine-") + std::to_string(transactions) +
                               "." + ArchiviaTo::ExtensionOf(format).ToStdUtf8();
      std::filesystem::copy_file(target, copy, std::filesystem::copy_options::overwrite_existing, error);
    }
    state.SetIterationTime(figures[0]);
    state.counters["book_MB"] = figures[1];
    state.counters["peak_MB"] = figures[2];
    state.counters["over_MB"] = figures[2] - figures[1];
    state.counters["over_limit"] = (figures[2] - figures[1]) / 100.0;
    state.counters["output_MB"] = figures[3];
    state.counters["kept_MB"] = figures[4] - figures[1];
  }
  std::remove(target.c_str());
}

}  // namespace

BENCHMARK(BM_ArchiveInWindow)
    ->ArgsProduct({{ExportFormat::kXml, ExportFormat::kHtml, ExportFormat::kExcel, ExportFormat::kPdf},
                   {100000, 1000000},
                   {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
