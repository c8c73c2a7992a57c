/*
 * Moves the settings of a row export or import between the object and numbered record fields, and
 * takes a few from command parameters. Loading and saving mirror each other, so a new stored
 * setting needs a key and a line in both; the base class handles its own part first, from the same
 * base number.
 */
#include "importexport/DefStrutDatiExport.h"

#include "foundation/ContCampoNomeValore.h"
#include "shell/ReadLetterFlag.h"

void DefStrutDatiExport::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgCC::LoadFromRecord(record, base);
  csNomeFile = record.GetField(base + kFileNameKey);
  nrTipoTesto = record.GetFieldInt(base + kTextKindKey);
  // Flags are saved as 1 or 0, but any value other than 0 loads as true.
  conUtf8 = record.GetFieldInt(base + kUtf8Key) != 0;
  soloRigheSelezionate = record.GetFieldInt(base + kSelectedRowsKey) != 0;
  conColonneVisibili = record.GetFieldInt(base + kVisibleColumnsKey) != 0;
  conIntestazione = record.GetFieldInt(base + kHeaderKey) != 0;
  conCompletaValori = record.GetFieldInt(base + kCompleteKey) != 0;
  conAppunti = record.GetFieldInt(base + kClipboardKey) != 0;
}

void DefStrutDatiExport::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgCC::SaveToRecord(record, base);
  record.SetField(base + kFileNameKey, csNomeFile);
  record.SetFieldInt(base + kTextKindKey, nrTipoTesto);
  record.SetFieldInt(base + kUtf8Key, conUtf8 ? 1 : 0);
  record.SetFieldInt(base + kSelectedRowsKey, soloRigheSelezionate ? 1 : 0);
  record.SetFieldInt(base + kVisibleColumnsKey, conColonneVisibili ? 1 : 0);
  record.SetFieldInt(base + kHeaderKey, conIntestazione ? 1 : 0);
  record.SetFieldInt(base + kCompleteKey, conCompletaValori ? 1 : 0);
  record.SetFieldInt(base + kClipboardKey, conAppunti ? 1 : 0);
}

void DefStrutDatiExport::ReadCommandParams(const ContCampoNomeValore& params) {
  ParametriDlgCC::ReadCommandParams(params);
  CStringW value;
  params.GetValue(CStringW(u"cmd_p1"), value);
  // Assigned without a check, so a file name loaded earlier does not survive a command that gives
  // none.
  csNomeFile = value;
  CStringW letters;
  params.GetValue(CStringW(u"cmd_op"), letters);
  ReadLetterFlag(letters, u'A', conCompletaValori);
}
