// BDTView: rows to and from files: the exports of the table (or of the
// selected area) to MS Excel, HTML, XML, PDF and text, and the import of
// rows from a text file or the clipboard.

#include <utility>

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/BaseStringIds.h"
#include "foundation/FilePaths.h"
#include "foundation/ResString.h"
#include "grid/Cursore.h"
#include "grid/RowTransfer.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/BDTView.h"
#include "grid/ui/BDTView_p.h"
#include "grid/ui/QulDataWindow.h"
#include "importexport/ArchiviaTo.h"
#include "importexport/DefStrutDatiExport.h"
#include "importexport/ui/DlgDatiTab.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/CommandIds.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"

namespace {

// The dialog starts from the caller's settings, and they are assigned only after OK, so a caller
// that gets false goes on with what it passed in.
bool AskTextExportSettings(QulDataWindow* window, QulCartella* file, DefStrutDatiExport& settings) {
  DlgDatiTabExport dialog(window, file, settings);
  if (dialog.Execute() != IDOK) return false;
  settings = dialog.GetSettings();
  return true;
}

bool AskTextImportSettings(QulDataWindow* window, QulCartella* file, DefStrutDatiExport& settings) {
  DlgDatiTabImport dialog(window, file, settings);
  if (dialog.Execute() != IDOK) return false;
  settings = dialog.GetSettings();
  return true;
}

// One pair of dialog functions serves all views. The static is built on first use and handed out
// by reference, so a replacement takes effect at the next export or import.
BDTView::RowTransferDialogs& TransferDialogs() {
  static BDTView::RowTransferDialogs dialogs{&AskTextExportSettings, &AskTextImportSettings};
  return dialogs;
}

}  // namespace

// A null member installs the standard dialog, which is why the callers can call through the
// pointers without a check. The returned pair lets a caller put the earlier dialogs back.
BDTView::RowTransferDialogs BDTView::SetRowTransferDialogs(const RowTransferDialogs& dialogs) {
  RowTransferDialogs& installed = TransferDialogs();
  // A copy, not a reference: the next two lines overwrite the installed pair.
  const RowTransferDialogs previous = installed;
  installed.exportText = dialogs.exportText ? dialogs.exportText : &AskTextExportSettings;
  installed.importText = dialogs.importText ? dialogs.importText : &AskTextImportSettings;
  return previous;
}

// Flattens the selected zone into plain row and column numbers. A single cell gives severalCells
// false; a block over rows 2 to 5 gives true with firstRow 2 and lastRow 5.
RowTransferSelection BDTView::GetTransferSelection() {
  const ZonaSelezione& zone = GetSelection();
  RowTransferSelection selection;
  selection.severalCells = !zone.IsSingleCell();
  selection.wholeRows = zone.IsWholeRows();
  selection.firstRow = zone.GetStart().row;
  selection.lastRow = zone.GetEnd().row;
  selection.firstColumn = zone.GetStart().column;
  selection.lastColumn = zone.GetEnd().column;
  return selection;
}

// The numbers are the format codes that ArchiviaToSingolaTabella is built with, so they must stay
// in step with it. Other command ids are ignored.
void BDTView::CmExportRows(unsigned id) {
  switch (id) {
    case CommandIds::kExportRowsToExcel: ExportRows(3); break;
    case CommandIds::kExportRowsToHtml: ExportRows(1); break;
    case CommandIds::kExportRowsToXml: ExportRows(2); break;
    case CommandIds::kExportRowsToPdf: ExportRows(5); break;
    default: break;
  }
}

bool BDTView::ExportRows(int format) {
  BDTabDati* table = GetTable();
  if (table == nullptr || GetFile() == nullptr) return false;
  bool result = false;
  {
    ArchiviaToSingolaTabella exporter(table, format);
    // The loaded parameters come first; the selection and the switches set below then override
    // them for this export.
    exporter.LoadParameters();
    if (ConvertTo_Parametri* options = exporter.GetOptions()) {
      ApplyRowSelection(*options, GetTransferSelection());
      // What only the whole-file export uses stays off.
      options->ricalcolaTutto = false;
      options->conIndice = false;
      options->conLayoutPdf = false;
    }
    result = exporter.Execute(true);
  }
  // Runs after the exporter's scope has closed, and whether or not the export succeeded.
  GetCursor().Clamp();
  return result;
}

bool BDTView::ExportRowsToText() {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr) return false;
  DefStrutDatiExport settings = LoadRowTransferSettings(*table, false);
  // Taken once, before the dialog opens, so the flag offered there and the rows written at the end
  // rest on the same selection.
  const RowTransferSelection selection = GetTransferSelection();
  settings.soloRigheSelezionate = selection.severalCells;
  if (!TransferDialogs().exportText(GetWindow(), file, settings)) return false;
  // Remembered before anything is written, also when the user then declines.
  StoreRowTransferSettings(*table, false, settings);
  if (settings.nrTipoTesto == 0) return false;
  if (settings.csNomeFile.IsEmpty()) {
    gridview::Message(table, StringIds::kMsgNoFileName);
    return false;
  }
  // The question about an existing file and the writing use this same absolute path.
  const CStringW path = file->MakeAbsolutePath(settings.csNomeFile);
  if (FileExists(path)) {
    CStringW question = path;
    question.Append(u"\n");
    question.Append(GetResString(StringIds::kAskFileExistsRewrite));
    if (GetUserDialogs()->MessageBox(question, GetResString(StringIds::kProductName), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
  }
  return WriteRowsAsText(*table, GetCurrentViewId(), settings, selection, path);
}

bool BDTView::ImportRows() {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (table == nullptr || file == nullptr) return false;
  // Checked before the dialog, so the user does not fill in settings for a table that takes no
  // rows.
  if (table->RefusesRowChanges()) {
    gridview::Message(table, StringIds::kMsgProtectedTable);
    return false;
  }
  DefStrutDatiExport settings = LoadRowTransferSettings(*table, true);
  if (!TransferDialogs().importText(GetWindow(), file, settings)) return false;
  if (settings.nrTipoTesto == 0) return false;
  // Stored before colonneMappa is filled from the view below, so that derived map is not part of
  // what is remembered. Unlike in the export, a text type of 0 has already returned and is not
  // stored.
  StoreRowTransferSettings(*table, true, settings);
  EndCopyMode();
  // Without a header line the fields follow the shown columns of the view.
  if (!settings.conIntestazione) MapShownColumns(GetGridColumns(), settings.colonneMappa);
  int error = 0;
  const bool imported = ImportRowsFromText(*file, *table, settings, error);
  // Runs on both outcomes; the result of the import is returned afterwards.
  file->RefreshComputedData();
  return imported;
}
