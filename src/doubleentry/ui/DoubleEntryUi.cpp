/*
 * Hooks the double-entry kind into the carry-forward dialog and three year-end commands.
 * Installing keeps whatever was registered before, a command on another kind's file is passed on
 * to the kept handler, and uninstalling puts the kept values back.
 */
#include "doubleentry/ui/DoubleEntryUi.h"

#include <iterator>

#include "accounting/ui/AccountingUi.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DlgCD_RiportaSaldi_Parametri.h"
#include "doubleentry/ui/DlgCD_RiportaSaldi.h"
#include "platform/sys/Installed.h"
#include "shell/CommandIds.h"

namespace {

bool g_installed = false;
CarryForwardDialog* g_previousDialog = nullptr;

// The year-end commands, each with the handler registered before it for
// the files of other kinds.
struct YearEndCommand {
  unsigned id;
  void (*run)(ContDoppia& kind);
  AccountingCommandDialog previous;
};

YearEndCommand g_commands[] = {
    {CommandIds::kCreateNewYear, [](ContDoppia& kind) { kind.CmdCreateNewYear(); }, nullptr},
    {CommandIds::kUpdateOpeningBalances, [](ContDoppia& kind) { kind.CmdUpdateOpeningBalances(); },
     nullptr},
    {CommandIds::kExchangeVariation, [](ContDoppia& kind) { kind.CmdExchangeRateVariation(); },
     nullptr},
};

// The handler receives only the file's kind, so the command's index is a template argument:
// RunYearEndCommand<1> serves g_commands[1].
template <int N>
void RunYearEndCommand(ContBase& kind) {
  YearEndCommand& command = g_commands[N];
  if (ContDoppia* doubleEntry = kind.AsContDoppia()) {
    command.run(*doubleEntry);
  } else if (command.previous != nullptr) {
    command.previous(kind);
  }
}

// Must follow the order and length of g_commands, since both are walked with one index.
constexpr AccountingCommandDialog kHandlers[] = {&RunYearEndCommand<0>, &RunYearEndCommand<1>,
                                                 &RunYearEndCommand<2>};

}  // namespace

bool InstallDoubleEntryUi() {
  // A second pass would keep these handlers as their own predecessors, and another kind's file
  // would make RunYearEndCommand call itself endlessly.
  if (g_installed) return false;
  g_previousDialog = Installed<CarryForwardDialog>::Install(&DlgCD_RiportaSaldi::Ask);
  for (size_t i = 0; i < std::size(g_commands); ++i) {
    g_commands[i].previous = SetAccountingCommandDialog(g_commands[i].id, kHandlers[i]);
  }
  g_installed = true;
  return true;
}

void UninstallDoubleEntryUi() {
  if (!g_installed) return;
  for (YearEndCommand& command : g_commands) {
    SetAccountingCommandDialog(command.id, command.previous);
    command.previous = nullptr;
  }
  Installed<CarryForwardDialog>::Install(g_previousDialog);
  g_previousDialog = nullptr;
  g_installed = false;
}
