#include "grid/RowTransfer.h"

#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/ExportScope.h"
#include "document/ExportFormat.h"
#include "document/QulCartella.h"
#include "document/SafeFileWriter.h"
#include "document/TableHelpersDocument.h"
#include "foundation/TipoFileParsec.h"
#include "importexport/CmdExecute.h"
#include "importexport/ConvToTxt.h"
#include "importexport/ConvertTo_Parametri.h"
#include "importexport/ExportText.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"
#include "shell/StringIds.h"

namespace {

CStringW RowTransferName(bool import) {
  return CStringW(import ? DefStrutDatiExport::kImportName : DefStrutDatiExport::kExportName);
}

// The text kinds the grid writes: 2 (comma) as asked, TAB otherwise.
int RowTextKind(const DefStrutDatiExport& settings) {
  return settings.nrTipoTesto == 2 || settings.nrTipoTesto == 3 ? settings.nrTipoTesto : 1;
}

}  // namespace

DefStrutDatiExport LoadRowTransferSettings(const BDTabDati& table, bool import) {
  DefStrutDatiExport settings;
  LoadObjectFromDocument(table.GetFile(), settings, table.GetSettingsKey(), RowTransferName(import));
  return settings;
}

bool StoreRowTransferSettings(BDTabDati& table, bool import, const DefStrutDatiExport& settings) {
  DefStrutDatiExport stored(settings);
  if (!SaveObjectToDocument(table.GetFile(), stored, table.GetSettingsKey(), RowTransferName(import))) return false;
  table.SetModified(true);
  return true;
}

void ApplyRowSelection(ConvertTo_Parametri& options, const RowTransferSelection& selection) {
  if (!selection.severalCells) return;
  options.conIntervalloRighe = true;
  options.nrPrimaRiga = selection.firstRow;
  options.nrUltimaRiga = selection.lastRow;
  options.conIntervalloColonne = !selection.wholeRows;
  options.nrPrimaColonna = selection.firstColumn;
  options.nrUltimaColonna = selection.lastColumn;
}

ConvertTo_Parametri MakeRowTextOptions(const DefStrutDatiExport& settings, const RowTransferSelection& selection) {
  ConvertTo_Parametri options(ExportFormat::kText);
  options.conTitoliColonne = settings.conIntestazione;
  options.soloColonneVisibili = settings.conColonneVisibili;
  options.esportaComeDati = true;
  options.ricalcolaTutto = false;
  options.conCharsetUtf8 = settings.conUtf8;
  if (settings.soloRigheSelezionate) ApplyRowSelection(options, selection);
  return options;
}

bool WriteRowsAsText(BDTabDati& table, int viewId, const DefStrutDatiExport& settings,
                     const RowTransferSelection& selection, const CStringW& path) {
  const ExportScope book(table.GetFile(), "rows as text");
  ConvToTxt converter(MakeRowTextOptions(settings, selection), RowTextKind(settings));
  // The file ends with the last row: an empty line would read as one more.
  converter.SetEmptyLineAtEnd(false);
  SafeFileWriter writer(path);
  TipoFileParsec* file = writer.Begin();
  bool written = false;
  if (file != nullptr) {
    if (settings.conUtf8) {
      written = converter.ConvertTablesToFile(*file, table.GetFile(), {{&table, viewId}});
    } else {
      // The converter writes UTF-8; the ANSI file takes the text re-encoded.
      ExportText text;
      written = converter.ConvertTable(text, &table, viewId);
      if (written) {
        CStringW wide = text.ToCStringW();
        text.Clear();
        written = file->WriteText(wide, false);
      }
    }
    written = writer.FinishWriting(written) && writer.Commit();
  }
  if (!written) {
    // With the reason: no such folder, permission denied, disk full ...
    CStringW text = GetResString(StringIds::kMsgSaveFailed);
    if (const CStringW reason = writer.GetFailureReason(); reason.HasText()) {
      text.Append(CStringW(u": "));
      text.Append(reason);
    }
    if (MsgMgr* messages = GetMsgMgr()) {
      messages->AddMessage(TipoMessaggio(nullptr, -1, 0, path, text, static_cast<int>(StringIds::kMsgSaveFailed)));
    }
  }
  return written;
}

void MapShownColumns(const ColonnaList& view, ContCampo& map) {
  ColonnaList shown(view);
  shown.RemoveHiddenColumns();
  map.Empty();
  for (int i = 0; i < shown.GetColumnCount(); ++i) map.SetFieldInt(i + 1, shown.GetColumnIdAt(i));
}

bool ImportRowsFromText(QulCartella& file, BDTabDati& table, const DefStrutDatiExport& settings, int& errorCode) {
  CmdExecute_param params(&file, &table);
  DefStrutDatiExport structure(settings);
  structure.soloRigheValide = true;
  // A header name that is no column (a misspelt name, or a header read with
  // the wrong separator) would put its values nowhere: the import is refused.
  structure.soloIntestazioniNote = true;
  // A transaction the book would not book (an account, category or VAT code
  // it lacks, an amount on no account, a locked date, a currency it lacks)
  // stays out by its line, as in the command import.
  structure.soloCodiciNoti = true;
  // The window shows the rows: one that names one side only (a transaction
  // over several rows, a statement's movement) comes in marked as a row in
  // error for its other side to be typed.
  structure.righeDaCompletare = true;
  CCmdExecute executor;
  const bool imported = executor.ImportRows(params, structure);
  // The reader has reported why the file could not be read.
  errorCode = params.errorCode;
  return imported;
}
