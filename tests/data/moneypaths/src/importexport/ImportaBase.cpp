// An importer under its door that inserts what it read without refusing
// the rows the book would not book.
#include "importexport/ImportaBase.h"

void InsertRead(ContBase& kind, BDTabDati* table, RigaList&& rows) { InsertImportedRows(kind, table, 0, std::move(rows)); }
