#pragma once
// The command-line peer of the large-book goals: a book's transactions
// written as a ledger journal, and `ledger` (a Debian package,
// /usr/bin/ledger) run on it as a process of its own, started with
// posix_spawn so that a benchmark holding a large book starts it without
// copying its own memory map. A goal's time is read as its ratio to the
// peer's on the same transactions in the same minutes: on a shared machine
// both are slowed alike, and a fixed time means nothing.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "doubleentry/DoubleEntryIds.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"

extern char** environ;

namespace BenchLedger {

inline constexpr const char* kProgram = "/usr/bin/ledger";

inline bool Available() { return ::access(kProgram, X_OK) == 0; }

// A posting a benchmark adds to an entry beside its two accounts (empty
// account: none), such as the VAT of the row.
struct Posting {
  std::string account;
  std::string amount;
};
using ExtraPosting = std::function<Posting(const Riga&)>;

// Writes the transactions of the tables, in their order, as one journal:
// one entry per transaction with its date, "T" and its number as payee, the
// debit account with the amount, the extra posting when there is one, and
// the credit account, which balances the entry. False when the file could
// not be written.
inline bool WriteJournal(const std::string& path, std::initializer_list<const RigaList*> tables,
                         const ExtraPosting& extra = {}) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string entry;
  int64_t number = 0;
  for (const RigaList* rows : tables) {
    for (int32_t r = 0; r < rows->GetCount(); ++r) {
      const Riga* row = rows->GetAt(r);
      const std::string date = row->GetField(dbl::trans::kDate).ToStdUtf8();
      entry.assign(date, 0, 4).append("/").append(date, 4, 2).append("/").append(date, 6, 2);
      entry.append(" T").append(std::to_string(++number)).append("\n    ");
      entry.append(row->GetField(dbl::trans::kAccountDebit).ToStdUtf8()).append("  ");
      entry.append(row->GetField(dbl::trans::kAmount).ToStdUtf8()).append("\n    ");
      if (extra) {
        const Posting posting = extra(*row);
        if (!posting.account.empty())
          entry.append(posting.account).append("  ").append(posting.amount).append("\n    ");
      }
      entry.append(row->GetField(dbl::trans::kAccountCredit).ToStdUtf8()).append("\n\n");
      out << entry;
    }
  }
  return static_cast<bool>(out.flush());
}

// One run of the peer: its wall time, its processor time (user and system)
// and its peak resident memory.
struct Run {
  bool ok = false;
  double seconds = 0;
  double cpuSeconds = 0;
  double peakMB = 0;
};

// A program run as a process of its own with its arguments (argv[0] is the
// program), its standard output written to the output file: ok only when it
// ran and exited with 0.
inline Run RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& output) {
  Run run;
  std::vector<std::string> words;
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return run;
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const bool spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  ::posix_spawn_file_actions_destroy(&actions);
  if (!spawned) return run;
  int status = 0;
  rusage usage{};
  const bool waited = ::wait4(child, &status, 0, &usage) == child;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ok = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return run;
}

// `ledger -f <journal> <report...>` with its output written to the output
// file; ok only when it ran and exited with 0.
inline Run Report(const std::string& journal, std::initializer_list<const char*> report, const std::string& output) {
  std::vector<std::string> arguments{"-f", journal};
  arguments.insert(arguments.end(), report.begin(), report.end());
  return RunProcess(kProgram, arguments, output);
}

}  // namespace BenchLedger
