#pragma once
// The export's user interface: the option sheet of an export run (the pages
// of the format, owned by the active data window), installed as the
// exporters' IExportOptionsSheet.

#include "importexport/ArchiviaTo.h"

class ExportOptionPage;
class TLPropertySheet;

// The sheet of the active data window (its owner) for the format.
class ExportOptionsSheet : public IExportOptionsSheet {
 public:
  bool HasOwnerWindow() override;
  bool Run(const ExportSheetRequest& request, ConvertTo_Parametri& working) override;
};

// Adds the pages of the format to the sheet, each editing the record: for a
// whole file XML, Excel and HTML their base page, the include page and (HTML)
// the options page, PDF and text the include page; for one table the base
// page (PDF with the sizes "A4" and "letter") and (HTML) the options page.
void AddExportOptionPages(TLPropertySheet& sheet, const ExportSheetRequest& request, ConvertTo_Parametri& working);

void InstallImportExportUi();
void UninstallImportExportUi();
