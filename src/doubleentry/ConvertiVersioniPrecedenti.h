#pragma once
// Opening files of older program versions: the version-2 files (read by
// TipoFileParsecVer2) and the converters of versions 3.00 and 4.00 (whose
// groups CaricaVersioniPrecedenti reads). Each builds a document of the
// current format from the old file; nothing is written to the old file, and
// the converted document is marked converted and modified, so that saving it
// asks before the old file is replaced.
//
// The steps that bring the old data up to date do not fail a conversion: a
// step that cannot run is reported with message 9923 and the name of the
// step, and the document opens with what was done. Reading failures, a
// refused password and a cancelled outline dialog end the conversion without
// a document (the open then reports the file as unreadable).
//
// Nothing throws. User-interface thread only.

#include <memory>

#include "foundation/CStringW.h"

class CaricaSalvaCartella;
class QulCartella;

// Installs the version-2 reader in the document manager and the converters
// of 3.00 and 4.00 in the loader; Uninstall takes them out.
void InstallOldVersionConverters();
void UninstallOldVersionConverters();

// A document of the current kind made from the version-2 file at the path,
// or none when the file cannot be read, its kind has no kind object, the
// password is refused or the outline dialog is cancelled.
std::unique_ptr<QulCartella> OpenAndConvertVersion2File(const CStringW& path);

// The converters handed to SetVersionConverter.
bool ConvertVersion300(CaricaSalvaCartella& loader);
bool ConvertVersion400(CaricaSalvaCartella& loader);

// Steps shared by the converters.
// Column ids, settings-table columns and the address book's label layouts
// of 3.00 and 4.00 files to the current ids. False, before anything is
// changed in the table concerned, when a new id would be given to two
// columns of one table.
bool RenumberOldColumns(QulCartella& document, CaricaSalvaCartella* loader);
// The exchange rates of a double-entry or exchange-rate-history file change
// direction: the Multiplier's sign is toggled ("-1" for none).
void InvertExchangeRates(QulCartella& document);
// In a VAT-report file, field 1350 of Transactions moves to 1351.
void MoveVatReportAmounts(QulCartella& document);
