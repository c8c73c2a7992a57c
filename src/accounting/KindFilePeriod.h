#pragma once
// The whole period of an accounting file: its accounting period widened to
// its transactions. The default of the report sheets' period pages and the
// period the journal of movements records for each file it reads.

#include "reportparams/DatiSelezionaPeriodo.h"

class ContBase;

// dates: those of the file's Transactions rows when the caller has found
// them already (TransactionDates).
DatiSelezionaPeriodo MakeKindFilePeriod(const ContBase& kind, const TransactionDates* dates = nullptr);
