#pragma once
// The accounting kinds' user interface.
//
// The commands of an accounting file (lock and unlock, sorting, expiry
// dates, recurring transactions, the VAT report, account cards, the journal,
// import and export, links) reach the kind's command table in the engine,
// which hands each one to the installed command host. InstallAccountingUi
// installs the windowed host: it runs the dialog registered for the command
// (SetAccountingCommandDialog) on the file's kind. The dialogs of these
// commands register themselves from the user interfaces that build them,
// here or in the modules above (the import and export); a command whose
// dialog is not registered does nothing, as in an unattended run.
//
// Threads: the user-interface thread only.

class ContBase;

// The dialog of a command, run on the kind of the file it was given to.
using AccountingCommandDialog = void (*)(ContBase& kind);

// Installs the windowed host; false when it was installed already.
bool InstallAccountingUi();
// Puts back the host that was there before (the application's end, tests).
void UninstallAccountingUi();

// The dialog of an accounting command; null takes it out. Answers the one
// registered before.
AccountingCommandDialog SetAccountingCommandDialog(unsigned commandId, AccountingCommandDialog dialog);

// Whether a command has something to work on in the file; a command with a
// condition is enabled (CanRunCommandOn) only when its dialog is registered
// and the condition holds. Null takes it out; answers the one set before.
using AccountingCommandCondition = bool (*)(ContBase& kind);
AccountingCommandCondition SetAccountingCommandCondition(unsigned commandId, AccountingCommandCondition condition);
