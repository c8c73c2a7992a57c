// The program's commands as a user runs them: the program itself started as
// a process of its own on a saved book, timed and measured by the kernel's
// count of the finished process.
//
// The whole-book archive: the program started as a process, `quillo -cmd=export -cmd_file=<book> -cmd_p2=<format>
// -cmd_p1=<output> -cmd_exit=1` with the archive's default parts, timed from
// the process's start to its exit (the program's start, the open of the
// saved book, the archive, the end of the command and of the process), beside
// `ledger reg` of the same transactions run the same way.
//
// ArchiveCommand/<format>/<transactions>: the book (DoubleEntryBench::MakeBooks,
// rechecked, written with the program's save: BenchSavedBooks::SavedBook) and
// the ledger journal of its transactions are made first; then the command and
// ledger run by turns, three pairs, and the ratios are the medians of the
// pairs' ratios. Counters (medians): command_s and command_cpu_s (the
// program's wall and processor time, every thread, from the kernel's count
// of the finished process), command_peak_MB (its peak resident memory),
// ledger_reg_s and ledger_reg_cpu_s, wall_per_ledger_reg and
// cpu_per_ledger_reg, output_MB. Skipped without /usr/bin/ledger.
//
// The memory a command takes beside the open book (CommandMemory/
// <transactions>): on the same saved book, each command of the table below
// runs as the program's process three times, and its peak resident memory
// (the median) is read beside that of get_tableinfo, a query that opens the
// book and copies nothing: <command>_peak_MB and <command>_per_open. A
// command that writes only outside the book (a save to another name, an
// account card) takes no copy of the book for its rollback, so its peak
// stays near the open's (goal: file_saveas and acc_accountcard at most 1.05
// of it); an export of a table and calc_all show the cost of the commands
// that may change the book and keep a copy to roll back to.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchLedger.h"
#include "BenchMemory.h"
#include "BenchSavedBooks.h"
#include "DoubleEntryBench.h"
#include "document/ExportFormat.h"

namespace {

using BenchSavedBooks::Folder;
using BenchSavedBooks::Median;

// The program the commands run: BENCH_QUILLO, or the one built beside.
std::string Program() {
  const char* other = ::getenv("BENCH_QUILLO");
  return other != nullptr && *other != '\0' ? std::string(other) : std::string(QUILLO_PROGRAM);
}

const char* FormatWord(int format) { return format == ExportFormat::kExcel ? "excel" : "pdf"; }

void BM_ArchiveCommand(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  const int transactions = static_cast<int>(state.range(1));
  if (!BenchLedger::Available()) {
    state.SkipWithError("no ledger program");
    return;
  }
  BenchSavedBooks::EngineGlobals();
  const std::string& book = BenchSavedBooks::SavedBook(transactions);
  if (book.empty()) {
    state.SkipWithError("the book could not be saved");
    return;
  }
  const std::string journal = Folder() + "/ledger-" + std::to_string(transactions) + ".journal";
  std::array<double, 1> none{};
  if (!BenchMemory::InChild(none, [&](std::array<double, 1>&) {
        std::unique_ptr<QulCartella> made = DoubleEntryBench::MakeBooks(transactions);
        return BenchLedger::WriteJournal(journal, {&DoubleEntryBench::Kind(*made).GetTransactions()->GetRows()});
      })) {
    state.SkipWithError("the journal was not written");
    return;
  }
  const std::string output = Folder() + "/archive." + (format == ExportFormat::kExcel ? "xlsx" : "pdf");
  const std::string answer = Folder() + "/answer.txt";
  const std::string ledgerOutput = Folder() + "/ledger-reg.txt";
  const std::vector<std::string> command{"-cmd=export", "-cmd_file=" + book, std::string("-cmd_p2=") + FormatWord(format),
                                         "-cmd_p1=" + output, "-cmd_exit=1"};
  std::vector<double> walls, cpus, peaks, ledgerWalls, ledgerCpus, wallRatios, cpuRatios;
  double outputMB = 0;
  for (auto _ : state) {
    for (int pair = 0; pair < 3; ++pair) {
      std::remove(output.c_str());
      const BenchLedger::Run ours = BenchLedger::RunProcess(Program(), command, answer);
      const BenchLedger::Run peer = BenchLedger::Report(journal, {"reg"}, ledgerOutput);
      if (!ours.ok || !peer.ok || peer.seconds <= 0 || peer.cpuSeconds <= 0) {
        state.SkipWithError(ours.ok ? "ledger failed" : "the export command failed");
        return;
      }
      outputMB = BenchSavedBooks::FileMegabytes(output);
      walls.push_back(ours.seconds);
      cpus.push_back(ours.cpuSeconds);
      peaks.push_back(ours.peakMB);
      ledgerWalls.push_back(peer.seconds);
      ledgerCpus.push_back(peer.cpuSeconds);
      wallRatios.push_back(ours.seconds / peer.seconds);
      cpuRatios.push_back(ours.cpuSeconds / peer.cpuSeconds);
    }
    state.SetIterationTime(Median(walls));
  }
  state.counters["command_s"] = Median(walls);
  state.counters["command_cpu_s"] = Median(cpus);
  state.counters["command_peak_MB"] = Median(peaks);
  state.counters["ledger_reg_s"] = Median(ledgerWalls);
  state.counters["ledger_reg_cpu_s"] = Median(ledgerCpus);
  state.counters["wall_per_ledger_reg"] = Median(wallRatios);
  state.counters["cpu_per_ledger_reg"] = Median(cpuRatios);
  state.counters["output_MB"] = outputMB;
  std::remove(output.c_str());
  std::remove(ledgerOutput.c_str());
  std::remove(journal.c_str());
}

// One command of the memory table: its name in the counters and its words
// after -cmd_file (the book) and before -cmd_exit.
struct MemoryCommand {
  const char* name;
  std::vector<std::string> words;
};

void BM_CommandMemory(benchmark::State& state) {
  const int transactions = static_cast<int>(state.range(0));
  BenchSavedBooks::EngineGlobals();
  const std::string& book = BenchSavedBooks::SavedBook(transactions);
  if (book.empty()) {
    state.SkipWithError("the book could not be saved");
    return;
  }
  const std::string copy = Folder() + "/copy.ac2";
  const std::string table = Folder() + "/accounts.html";
  const std::string answer = Folder() + "/answer.txt";
  const std::vector<MemoryCommand> commands = {
      {"get_tableinfo", {"-cmd=get_tableinfo", "-cmd_table=Transactions"}},
      {"file_saveas", {"-cmd=file_saveas", "-cmd_p1=" + copy}},
      {"acc_accountcard", {"-cmd=acc_accountcard", "-cmd_p1=A0001"}},
      {"export_accounts", {"-cmd=export", "-cmd_table=Accounts", "-cmd_p2=html", "-cmd_p1=" + table}},
      {"calc_all", {"-cmd=calc_all"}},
  };
  std::vector<std::vector<double>> peaks(commands.size());
  for (auto _ : state) {
    for (int round = 0; round < 3; ++round) {
      for (size_t n = 0; n < commands.size(); ++n) {
        std::vector<std::string> words = commands[n].words;
        words.insert(words.begin() + 1, "-cmd_file=" + book);
        words.push_back("-cmd_exit=1");
        const BenchLedger::Run run = BenchLedger::RunProcess(Program(), words, answer);
        std::remove(copy.c_str());
        std::remove(table.c_str());
        if (!run.ok) {
          state.SkipWithError((std::string(commands[n].name) + " failed").c_str());
          return;
        }
        peaks[n].push_back(run.peakMB);
      }
    }
    state.SetIterationTime(1);
  }
  const double open = Median(peaks[0]);
  for (size_t n = 0; n < commands.size(); ++n) {
    state.counters[std::string(commands[n].name) + "_peak_MB"] = Median(peaks[n]);
    if (n > 0 && open > 0) state.counters[std::string(commands[n].name) + "_per_open"] = Median(peaks[n]) / open;
  }
}

}  // namespace

BENCHMARK(BM_CommandMemory)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ArchiveCommand)
    ->ArgsProduct({{ExportFormat::kPdf, ExportFormat::kExcel}, {10000, 100000, 1000000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
