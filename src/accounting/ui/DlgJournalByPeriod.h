#pragma once
// The journal command's sheet "Journal by period": the period page (the
// file's whole period as its default) and the list page "Sort Fields" with
// the date columns of Transactions. OK stores the choice in the journal
// settings of the base data and shows the journal.
//
// Threads: the user-interface thread.

#include "accounting/KindFilePeriod.h"

class ContBase;

// The journal command (5017) on the kind; false when cancelled or when the
// journal could not be built.
bool RunJournalByPeriodCommand(ContBase& kind);
