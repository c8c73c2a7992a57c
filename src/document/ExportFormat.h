#pragma once
// The export formats and their names in commands: "html" 1, "xml" 2,
// "excel" 3, "pdf" 5, "txt" 6. Names are compared exactly, case included.

#include "foundation/CStringW.h"

namespace ExportFormat {
inline constexpr int kNone = 0;
inline constexpr int kHtml = 1;
inline constexpr int kXml = 2;
inline constexpr int kExcel = 3;
inline constexpr int kPdf = 5;
inline constexpr int kText = 6;
}  // namespace ExportFormat

// The format code of a name; 0 for any other text.
int ParseExportFormat(const CStringWBase& name);

class QulCartella;

// The path an export of the file proposes before its extension:
// "<folder>/<file name>.<what>", in the folder of the file; for a file not
// saved yet, in the folder of the last file dialog (none: the name alone).
// Never a bare name where a folder is known, so a Save-to never lands in the
// program's working folder.
CStringW ExportPathOfFile(const QulCartella* file, const CStringW& what);
