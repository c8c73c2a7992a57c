// Create New Year of the generated double-entry books (1,000 accounts in
// five levels of groups, 1,000,000 transactions): the file copy, the
// balances taken over, the allocation and the recheck of the new file.
// Beside it the recheck (Shift+F9) of the same books, as the reference of
// the same run.
//
// Counters: peak_MB and base_MB (BenchMemory.h).

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchMemory.h"
#include "BenchReference.h"
#include "DoubleEntryBench.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DlgCD_RiportaSaldi_Parametri.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "platform/sys/Installed.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "shell/UserDialogs.h"

namespace {

using BenchMemory::Report;
using BenchMemory::ResetPeakMemory;
using DoubleEntryBench::BenchParams;
using DoubleEntryBench::Kind;
using DoubleEntryBench::MakeBooks;

// As an open table window.
class WindowHost : public IQulActionHost {
 public:
  bool HasActiveDataWindow() override { return true; }
};

// The questions on differences and imbalances answered Yes, as a user who
// closes the year goes on.
class YesDialogs : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  int MessageBox(const CStringW&, const CStringW&, unsigned) override { return IDYES; }
};

// The carry-forward dialog confirmed with the whole result on the first
// balance-sheet account.
bool Confirm(ContDoppia&, DlgCD_RiportaSaldi_Parametri& record, const CStringW& total) {
  record.account[0] = CStringW(u"A0001");
  record.ProposeFirstAmount(total);
  record.UpdateAllocate();
  return true;
}

// An application without a printer.
class NoPrinterApp : public IAppObject {
 public:
  PrinterN* GetPrinter(bool) override { return nullptr; }
  bool GetPrinterNames(CStringW&, CStringW&) override { return false; }
};

// The document manager and the window host of the program.
struct Program {
  Program() {
    SetAppObject(&app);
    InstallListaCartelleMaker();
    CreateAppGlobals();
    BenchParams();
    previousHost = SetQulActionHost(&host);
    previousDialog = Installed<CarryForwardDialog>::Install(&Confirm);
    previousUser = SetUserDialogs(&user);
  }
  ~Program() {
    SetUserDialogs(previousUser);
    Installed<CarryForwardDialog>::Install(previousDialog);
    SetQulActionHost(previousHost);
    DestroyAppGlobals();
    SetAppObject(nullptr);
  }
  NoPrinterApp app;
  WindowHost host;
  YesDialogs user;
  IUserDialogs* previousUser = nullptr;
  IQulActionHost* previousHost = nullptr;
  CarryForwardDialog* previousDialog = nullptr;
};

void BM_CreateNewYear(benchmark::State& state) {
  Program program;
  std::unique_ptr<QulCartella> file = MakeBooks(static_cast<int>(state.range(0)));
  Kind(*file).RecheckAll();
  const double base = ResetPeakMemory();
  for (auto _ : state) {
    QulCartella* made = Kind(*file).CmdCreateNewYear();
    if (made == nullptr) {
      const TipoMessaggio* last = GetMsgMgr()->GetMessage(0);
      state.SkipWithError(last != nullptr ? last->GetText().ToStdUtf8().c_str() : "no new year");
      break;
    }
    state.PauseTiming();
    GetListaCartelle()->CloseDocument(made, false);
    state.ResumeTiming();
  }
  Report(state, base);
}

void BM_RecheckReference(benchmark::State& state) {
  Program program;
  std::unique_ptr<QulCartella> file = MakeBooks(static_cast<int>(state.range(0)));
  const double base = ResetPeakMemory();
  for (auto _ : state) Kind(*file).RecheckAll();
  Report(state, base);
}

}  // namespace

BENCHMARK(BM_CreateNewYear)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RecheckReference)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
