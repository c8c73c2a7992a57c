#pragma once
// Rows leaving and entering a table from the grid, without a window: the
// text settings remembered per table, the grid's selection handed to the
// converters, the text export of the rows and the import of rows from a
// text file or the clipboard. BDTView's commands (Export rows to txt,
// Excel, Html, Xml, Pdf and Import rows) ask their questions and then call
// these.
//
// Settings: a DefStrutDatiExport per table in the file's settings, under
// the table's settings key ("TABELLA_" and the table id) and the name
// "DatiExport" (text export) or "DatiImport" (import). Storing a changed
// record marks the table modified; the defaults apply to a table that has
// none.
//
// Writing the text never leaves a half-written file: the text goes to a
// temporary file beside the target that takes the target's name only when
// complete; on failure the old file stays as it was.
//
// Errors: a file that cannot be written is reported (3060 with its name);
// an import file that cannot be read is command error 13 with its name.

#include <cstdint>

#include "foundation/CStringW.h"
#include "importexport/DefStrutDatiExport.h"

class BDTabDati;
class ColonnaList;
class ConvertTo_Parametri;
class QulCartella;

// The grid's selection as the converters take it: rows and columns are
// 0-based and inclusive, the columns counted among the view's shown ones.
struct RowTransferSelection {
  bool severalCells = false;  // more than one cell is selected
  bool wholeRows = false;     // whole rows are selected (every column goes)
  int32_t firstRow = 0;
  int32_t lastRow = 0;
  int firstColumn = 0;
  int lastColumn = 0;
};

// The table's remembered settings ("DatiExport", or "DatiImport" when
// import), the defaults where none are stored.
DefStrutDatiExport LoadRowTransferSettings(const BDTabDati& table, bool import);
// Stores them; the table is marked modified when the stored record changed.
// True when it changed.
bool StoreRowTransferSettings(BDTabDati& table, bool import, const DefStrutDatiExport& settings);

// With more than one cell selected, the options export only the selection:
// its rows, and its columns unless whole rows are selected. One cell leaves
// the options as they are (the whole table).
void ApplyRowSelection(ConvertTo_Parametri& options, const RowTransferSelection& selection);

// The export options of a text export of rows from the settings: column
// titles from the header flag, visible columns only from its flag, data
// only, no recalculation; the selection when selected rows only is on.
ConvertTo_Parametri MakeRowTextOptions(const DefStrutDatiExport& settings, const RowTransferSelection& selection);

// The rows of the table's view (0: the current one) as text of the
// settings' kind (1 TAB, 2 comma), written to the path in UTF-8 or ANSI
// without byte-order mark, ending with the last row's line end. False when
// nothing was written (reported).
bool WriteRowsAsText(BDTabDati& table, int viewId, const DefStrutDatiExport& settings,
                     const RowTransferSelection& selection, const CStringW& path);

// The column map of a text without header line: field i (from 1) goes to
// the column at index i - 1 of the view's shown columns.
void MapShownColumns(const ColonnaList& view, ContCampo& map);

// The rows of the settings' file (made absolute against the file's folder)
// or of the clipboard go into the table after its last row, through the
// column checks (a row with a refused value stays out, each refusal
// reported with its row and column), completed by the file kind when asked,
// as one undo step "Import". False with the command error code (13 for an
// unreadable file) in errorCode when nothing could be read.
bool ImportRowsFromText(QulCartella& file, BDTabDati& table, const DefStrutDatiExport& settings, int& errorCode);
