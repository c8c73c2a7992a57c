#pragma once
// DefStrutDatiExport: the settings of a text export or import of rows (file,
// text kind, header line, selection, encoding, clipboard, completion), kept
// per table in the file's settings under the names "DatiExport" and
// "DatiImport" and edited by the row export and import dialogs.
//
// Numbered-field form from a base key b: b+1001 the file name, b+1002 the
// text kind, b+1003 UTF-8, b+1004 selected rows only, b+1005 visible
// columns only, b+1006 header line, b+1007 complete the values, b+1008 read
// the clipboard. The separator used for reading, the column map and the
// valid-rows-only switch are not stored.

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "reportparams/ParametriDlgCC.h"

class DefStrutDatiExport : public ParametriDlgCC {
 public:
  // The names of the two records in a table's settings.
  static constexpr const char16_t* kExportName = u"DatiExport";
  static constexpr const char16_t* kImportName = u"DatiImport";

  static constexpr int kFileNameKey = 1001;
  static constexpr int kTextKindKey = 1002;
  static constexpr int kUtf8Key = 1003;
  static constexpr int kSelectedRowsKey = 1004;
  static constexpr int kVisibleColumnsKey = 1005;
  static constexpr int kHeaderKey = 1006;
  static constexpr int kCompleteKey = 1007;
  static constexpr int kClipboardKey = 1008;

  DefStrutDatiExport() = default;

  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;
  // "cmd_p1" the file name (empty when absent); "cmd_op" "A"/"a" switch the
  // completion on/off.
  void ReadCommandParams(const ContCampoNomeValore& params) override;

  CStringW csNomeFile;
  int nrTipoTesto = 1;
  bool conAppunti = false;
  bool conUtf8 = true;
  bool soloRigheSelezionate = false;
  bool conColonneVisibili = true;
  bool conIntestazione = true;
  bool conCompletaValori = false;
  char16_t chSeparatore = u'\t';
  // Without a header line: field i of a line goes to the column whose id is
  // field i of the map. An empty map takes the columns of the current view.
  ContCampo colonneMappa;
  // A row with a value its column refuses, or whose line cannot be read
  // whole, is left out whole (each refusal reported with its line in the
  // file, its column and the value as written), instead of being inserted
  // without that value.
  bool soloRigheValide = false;
  // With soloRigheValide, in the Transactions of an accounting file: a row
  // naming an account, category or VAT code the book does not have is left
  // out too (the command import, where no window shows the row in red).
  bool soloCodiciNoti = false;
  // A header field that names no column refuses the whole import (message
  // 3055 with the name) instead of leaving that field's values out.
  bool soloIntestazioniNote = false;
  // The rows are imported into a table the window shows (Data > Import
  // rows): a transaction that names one side only and leaves the book out
  // of balance comes in marked as a row in error, for its other side to be
  // typed, instead of being refused as the command import refuses it.
  bool righeDaCompletare = false;
};
