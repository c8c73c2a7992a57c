/*
 * Carries the import choices between the object's fields, a numbered-field record and the settings
 * table of a document. LoadFromRecord and SaveToRecord mirror each other key by key, so a field
 * added to one needs its twin in the other. LoadFromFile and StoreInFile give the settings rows
 * the same two-part key, which is how a stored record is found again.
 */
#include "doubleentry/DlgCD_RiprendiCassa_Parametri.h"

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/RigaList.h"

namespace {

const CStringW kRecordKey(u"IMPORTACONTA_MOV");

CStringW FileKey(const CStringW& cashBookName) { return CStringW(u"FILENAME_") + cashBookName; }

}  // namespace

void DlgCD_RiprendiCassa_Parametri::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgCC::LoadFromRecord(record, base);
  startDate = record.GetField(base + kStartDateKey);
  endDate = record.GetField(base + kEndDateKey);
  account = record.GetField(base + kAccountKey);
  document = record.GetField(base + kDocumentKey);
  onePerAccount = record.GetFieldInt(base + kOnePerAccountKey) != 0;
  grouping = record.GetFieldInt(base + kGroupingKey);
}

void DlgCD_RiprendiCassa_Parametri::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgCC::SaveToRecord(record, base);
  record.SetField(base + kStartDateKey, startDate);
  record.SetField(base + kEndDateKey, endDate);
  record.SetField(base + kAccountKey, account);
  record.SetField(base + kDocumentKey, document);
  record.SetFieldInt(base + kOnePerAccountKey, onePerAccount ? 1 : 0);
  record.SetFieldInt(base + kGroupingKey, grouping);
}

bool DlgCD_RiprendiCassa_Parametri::LoadFromFile(const QulCartella& file,
                                                  const CStringW& cashBookName) {
  const BDTabDati* settings = file.GetSettingsTable();
  // The && stops before LoadObject when there is no settings table, so the answer is false and the
  // object keeps its values.
  return settings != nullptr &&
         settings->GetRows().LoadObject(*this, kRecordKey, FileKey(cashBookName), CStringW());
}

bool DlgCD_RiprendiCassa_Parametri::StoreInFile(QulCartella& file,
                                                const CStringW& cashBookName) const {
  BDTabDati* settings = file.GetSettingsTable();
  if (settings == nullptr) return false;
  // The method is const, so SaveObject works on a copy and this object stays as it is.
  DlgCD_RiprendiCassa_Parametri copy(*this);
  if (!settings->GetRows().SaveObject(copy, kRecordKey, FileKey(cashBookName), CStringW())) {
    return false;
  }
  // Reached only after SaveObject answered true; a false answer leaves the modified flag alone.
  file.SetModified(true);
  return true;
}
