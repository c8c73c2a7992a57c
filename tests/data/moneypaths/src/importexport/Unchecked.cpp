// A path that books imported rows without the money check.
#include "importexport/ImportaBase.h"

void BookRows(ContBase& kind, BDTabDati* table, RigaList&& rows) {
  InsertImportedRows(kind, table, 0, std::move(rows));
}
