#pragma once
// The double-entry kind's user interface: the carry-forward dialog of the
// year-end commands, and the commands Create New Year (5015), Update opening
// balances (5016) and the exchange-rate variation (9030) registered with the
// accounting command host, which the kind's command table hands them to.
// Another kind's file keeps the handler that was registered before.
//
// Threads: the user-interface thread only.

// Installs them (after InstallAccountingUi); false when installed already.
bool InstallDoubleEntryUi();
// Puts back what was there before.
void UninstallDoubleEntryUi();
