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
