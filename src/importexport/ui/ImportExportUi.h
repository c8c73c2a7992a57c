#pragma once
// The import's user interface: the import dialog and the options dialogs of
// the importers, installed as the engine's import dialogs (IImportDialogs),
// and the import command (5019, "Import to accounting") registered with the
// accounting command host, so that the menu item of every accounting file
// runs ContBase::ImportData.
//
// The dialogs open over the active data window (the main window when there
// is none).
//
//
// The export's user interface: the option sheet of an export run (the pages
// of the format, owned by the active data window), installed as the
// exporters' IExportOptionsSheet, and the transaction export's dialog
// (Dlg_EsportaFile) as the IExportFileDialog.
//
// Threads: the user-interface thread only.

#include "importexport/ArchiviaTo.h"
#include "importexport/ImportDialogs.h"

class ImportDialogsUi : public IImportDialogs {
 public:
  bool ShowImportFile(ContBase& kind, RigaList& settingsCopy, ImportRequest& request) override;
  bool ShowTransactionOptions(ContBase& kind, Dlg_ImportaMov_Parametri& working, bool offerChoices,
                              const ListaContCampo& accountChoices,
                              const ListaContCampo& documentChoices) override;
  bool ShowAccountOptions(ContBase& kind, Dlg_ImportaConti_Parametri& working) override;
  bool ShowRateOptions(ContBase& kind, Dlg_ImportaCambi_Parametri& working,
                       const ListaContCampo& dateChoices) override;
  bool ShowVatCodeOptions(ContBase& kind, Dlg_ImportaCodIva_Parametri& working) override;
  bool ShowCashTakeOver(ContBase& kind, DlgCD_RiprendiCassa_Parametri& working,
                        const ListaContCampo& accountChoices,
                        const ListaContCampo& documentChoices) override;
};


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
// The archive of an accounting file (its options record) gets its own pages
// (AddArchiveOptionPages).
void AddExportOptionPages(TLPropertySheet& sheet, const ExportSheetRequest& request, ConvertTo_Parametri& working);

class CB_ArchiviaTo_parametri;
// The pages of an accounting file's archive, in their order: the base page
// of the format (PDF with "A4" and "letter") and the archive's include page
// (with the view choices for HTML and PDF); then the period page on the
// options' period (the file's whole period its default); for HTML the HTML
// options page; in a file with VAT the VAT options page on the options' VAT
// summary options, sorted by a date column of Transactions; the favourites
// page over the request's store. No page for another format.
void AddArchiveOptionPages(TLPropertySheet& sheet, const ExportSheetRequest& request,
                           CB_ArchiviaTo_parametri& working);


// Installs the import dialogs, the import command and the export sheet;
// false when installed already.
bool InstallImportExportUi();
// Puts back what was there before (the application's end, tests).
void UninstallImportExportUi();
