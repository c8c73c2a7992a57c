// A door that books imported rows but runs no money check.
#include "importexport/ImportaBase.h"

void ImportByCommand(ContBase& kind, BDTabDati* table, RigaList&& rows) {
  InsertImportedRows(kind, table, 0, std::move(rows));
}
