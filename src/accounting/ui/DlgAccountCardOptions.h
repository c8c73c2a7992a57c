#pragma once
// The options sheet of the account cards, "Account/Category cards": the
// accounts page, the period page (the file's period as its default), the
// layout options and the date column the cards are sorted by. OK keeps only
// the marked accounts, the page shown last and the chosen date column.
//
// Threads: the user-interface thread.

class ContBase;
class SchedaConto_Parametri;

// True when the sheet ended with OK; Cancel leaves the options as they were.
bool RunAccountCardOptionsSheet(ContBase& kind, SchedaConto_Parametri& params);
