// CSV to balance sheet through the command language, as a script drives it:
// a double-entry book of 1,000 accounts (DoubleEntryBench::MakeBooks) and a
// text file of transactions with column headers; (1) "import" of the file
// with the exit (rows inserted, file saved and closed), (2) the Accounts
// table exported to text (the balances), (3) to PDF, (4) the whole file
// exported to PDF ("export" without a table) with the options saved in the
// book: the enhanced balance sheet by groups of a saved favourite, the
// Accounts table and the file information (the Transactions table is not
// marked: a million rows laid out on paper are no archive anyone reads).
// Each step opens the saved book again, as a command-line run does. The
// reference of the run:
// the same text file written and read back as plain bytes, and the program's
// std::sort reference.
//
// Counters: rows, peak_MB (the process's peak resident memory in the step).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "BenchMemory.h"
#include "BenchReference.h"
#include "DoubleEntryBench.h"
#include "document/ExportFormat.h"
#include "document/ListaCartelle.h"
#include "document/TableIds.h"
#include "foundation/ContCampo.h"
#include "importexport/CB_ArchiviaTo.h"
#include "importexport/CmdExecute.h"
#include "importexport/CmdSocketService.h"
#include "platform/sys/CommandSocket.h"
#include "reportparams/ListaPreferiti.h"
#include "shell/AppGlobals.h"
#include "statements/BilancioDocumento.h"
#include "statements/ReportBilancioOpzioni2.h"

namespace {

class BenchNoApp : public IAppObject {
 public:
  PrinterN* GetPrinter(bool) override { return nullptr; }
  bool GetPrinterNames(CStringW&, CStringW&) override { return false; }
};

// A folder of its own with the book, the text file and the settings.
struct CommandBenchFiles {
  std::string folder;
  std::string book;
  std::string rows;
  std::string textBytes;
};

const CommandBenchFiles& Files(int transactions) {
  static std::map<int, CommandBenchFiles> made;
  auto found = made.find(transactions);
  if (found != made.end()) return found->second;
  CommandBenchFiles files;
  char pattern[] = "/tmp/quillo-bench-cmd-XXXXXX";
  files.folder = ::mkdtemp(pattern);
  ::setenv("HOME", files.folder.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (files.folder + "/config").c_str(), 1);
  static BenchNoApp app;
  static const bool globals = [] {
    SetAppObject(&app);
    InstallListaCartelleMaker();
    InstallGroupsBalanceSheetDocument();
    return CreateAppGlobals();
  }();
  (void)globals;
  files.book = files.folder + "/books.ac2";
  std::unique_ptr<QulCartella> books = DoubleEntryBench::MakeBooks(0);
  BenchMemory::Save(*books, files.book + ".orig");
  std::string text = "Date\tDescription\tAccountDebit\tAccountCredit\tAmount\r\n";
  BenchRows::Lcg random;
  for (int r = 0; r < transactions; ++r) {
    char line[128];
    std::snprintf(line, sizeof line, "2025-%02d-%02d\tRow %d\tA%04u\tA%04u\t%u.%02u\r\n", 1 + r % 12, 1 + r % 28, r,
                  random.Next() % DoubleEntryBench::kAccounts, random.Next() % DoubleEntryBench::kAccounts,
                  random.Next() % 10000, random.Next() % 100);
    text += line;
  }
  files.rows = files.folder + "/rows.txt";
  std::ofstream(files.rows, std::ios::binary) << text;
  files.textBytes = std::move(text);
  return made.emplace(transactions, std::move(files)).first->second;
}

void CopyBook(const CommandBenchFiles& files) {
  std::ifstream in(files.book + ".orig", std::ios::binary);
  std::ofstream out(files.book, std::ios::binary);
  out << in.rdbuf();
}

int RunCommand(const std::string& line) {
  ContCampo arguments;
  arguments.SetField(1, CStringW(u"quillo"));
  std::istringstream words(line);
  std::string word;
  int key = 2;
  while (words >> word) arguments.SetField(key++, CStringW::FromStdUtf8(word));
  CStringW result, error;
  return RunCommandLine(arguments, result, error);
}

void BM_ReferenceWriteReadText(benchmark::State& state) {
  const CommandBenchFiles& files = Files(static_cast<int>(state.range(0)));
  const std::string copy = files.folder + "/copy.txt";
  for (auto _ : state) {
    std::ofstream(copy, std::ios::binary) << files.textBytes;
    std::ifstream in(copy, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    benchmark::DoNotOptimize(bytes.str().size());
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
}

void BM_CommandImport(benchmark::State& state) {
  const CommandBenchFiles& files = Files(static_cast<int>(state.range(0)));
  double base = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CopyBook(files);
    base = BenchMemory::ResetPeakMemory();
    state.ResumeTiming();
    const int code = RunCommand("-cmd=import -cmd_file=" + files.book + " -cmd_table=Transactions -cmd_p1=" +
                                files.rows + " -cmd_op=A -cmd_exit=1");
    if (code != 0) state.SkipWithError("import failed");
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
  BenchMemory::Report(state, base);
}

void BM_CommandExport(benchmark::State& state, const char* format) {
  const CommandBenchFiles& files = Files(static_cast<int>(state.range(0)));
  CopyBook(files);
  if (RunCommand("-cmd=import -cmd_file=" + files.book + " -cmd_table=Transactions -cmd_p1=" + files.rows +
                 " -cmd_exit=1") != 0) {
    state.SkipWithError("import failed");
    return;
  }
  const double base = BenchMemory::ResetPeakMemory();
  for (auto _ : state) {
    const int code = RunCommand("-cmd=export -cmd_file=" + files.book + " -cmd_table=Accounts -cmd_p2=" + format +
                                " -cmd_p1=" + files.folder + "/accounts." + format + " -cmd_exit=1");
    if (code != 0) state.SkipWithError("export failed");
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
  BenchMemory::Report(state, base);
}

// The imported book made ready for the archive, as a user leaves it: the
// chart opens with the section marks of the balance sheet by groups, a
// favourite "Year" of it is saved, and the archive's PDF options are saved
// with the balance sheet of that favourite, Accounts and the file
// information marked.
bool PrepareArchiveBook(const CommandBenchFiles& files) {
  std::unique_ptr<QulCartella> book = BenchMemory::Open(DoubleEntryBench::BenchParams(), files.book);
  if (!book) return false;
  ContDoppia& kind = DoubleEntryBench::Kind(*book);
  RigaList& accounts = kind.GetAccounts()->GetRows();
  Riga heading;
  heading.SetField(4, CStringW(u"*"));
  heading.SetField(dbl::account::kDescription, CStringW(u"Balance sheet"));
  Riga assets;
  assets.SetField(4, CStringW(u"1"));
  assets.SetField(dbl::account::kDescription, CStringW(u"Accounts"));
  accounts.InsertRow(0, heading, true);
  accounts.InsertRow(1, assets, true);

  ReportBilancioOpzioni2 options(book.get(), &accounts);
  options.header1 = CStringW(u"Bench Ltd");
  ListaPreferiti favourites;
  favourites.StoreParameters(CStringW(u"Year"), options);
  favourites.SetLastUsed(CStringW(u"Year"));
  favourites.SaveToDocument(book.get(), CStringW(u"ReportEnhancedGruppi"));

  CB_ArchiviaTo archive(book.get(), ExportFormat::kPdf);
  archive.LoadParameters();
  archive.ClearItems();
  archive.SetItem(CB_ArchiviaTo::kItemBalanceSheet, true, CStringW(u"Year"));
  archive.SetItem(TableIds::kAccounts, true);
  archive.SetItem(CB_ArchiviaTo::kItemFileInfo, true);
  archive.GetOptions()->ricalcolaTutto = false;
  archive.SaveParameters(false);
  return BenchMemory::Save(*book, files.book);
}

void BM_CommandExportArchive(benchmark::State& state) {
  const CommandBenchFiles& files = Files(static_cast<int>(state.range(0)));
  CopyBook(files);
  if (RunCommand("-cmd=import -cmd_file=" + files.book + " -cmd_table=Transactions -cmd_p1=" + files.rows +
                 " -cmd_exit=1") != 0 ||
      !PrepareArchiveBook(files)) {
    state.SkipWithError("book not prepared");
    return;
  }
  const std::string output = files.folder + "/archive.pdf";
  const double base = BenchMemory::ResetPeakMemory();
  for (auto _ : state) {
    std::remove(output.c_str());
    const int code = RunCommand("-cmd=export -cmd_file=" + files.book + " -cmd_p2=pdf -cmd_p1=" + output +
                                " -export_use_param=1 -cmd_exit=1");
    std::ifstream written(output, std::ios::binary | std::ios::ate);
    if (code != 0 || !written || written.tellg() <= 0) state.SkipWithError("archive failed");
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
  BenchMemory::Report(state, base);
}

// The same script against a running program over the command socket: the
// server answers on its own thread here (the program's user-interface thread
// in the real run); import, save and close, then both exports.
void BM_SocketScript(benchmark::State& state) {
  const CommandBenchFiles& files = Files(static_cast<int>(state.range(0)));
  const std::string folder = files.folder + "/run";
  const std::string socket = sys::CommandSocketPath(folder, "Quillo60");
  sys::CommandServer server;
  server.SetHandler(&AnswerCommandRequest);
  server.SetClientTimeout(std::chrono::milliseconds(600000));
  if (server.Start(folder, socket) != sys::CommandServer::StartStatus::kListening) {
    state.SkipWithError("no socket");
    return;
  }
  auto send = [&](const std::string& text) {
    sys::CommandRequest request;
    request.text = text;
    sys::CommandAnswer answer;
    return sys::SendCommandRequest(socket, request, answer, std::chrono::milliseconds(600000)) && answer.processed;
  };
  double base = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CopyBook(files);
    base = BenchMemory::ResetPeakMemory();
    state.ResumeTiming();
    bool ok = send("cmd=file_open cmd_file=" + files.book);
    ok = ok && send("cmd=import cmd_table=Transactions cmd_op=A cmd_p1=" + files.rows + " cmd_file=" + files.book);
    ok = ok && send("cmd=file_save cmd_file=" + files.book);
    ok = ok && send("cmd=export cmd_table=Accounts cmd_p2=txt cmd_p1=" + files.folder + "/s.txt cmd_file=" + files.book);
    ok = ok && send("cmd=export cmd_table=Accounts cmd_p2=pdf cmd_p1=" + files.folder + "/s.pdf cmd_file=" + files.book);
    ok = ok && send("cmd=file_close cmd_file=" + files.book);
    if (!ok) state.SkipWithError("socket script failed");
  }
  server.Stop();
  state.counters["rows"] = static_cast<double>(state.range(0));
  BenchMemory::Report(state, base);
}

}  // namespace

BENCHMARK(BM_ReferenceWriteReadText)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CommandImport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_CommandExport, txt, "txt")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_CommandExport, pdf, "pdf")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CommandExportArchive)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SocketScript)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
