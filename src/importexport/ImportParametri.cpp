/*
 * Moves the import and export option objects to and from numbered-field records, and keeps the
 * import ones in the open file's settings table. A document-level load or save only picks its
 * record key. The two shared functions at the top find the table and call the object's virtual
 * LoadFromRecord or SaveToRecord with base 0. Each override runs the base class part first and
 * then handles its own fields, so a field added to a load needs its twin in the save.
 */
#include "importexport/ImportParametri.h"

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/RigaList.h"

namespace {

// Second part of the record's key. The name goes in exactly as passed, so load and save must be
// given the same text to meet the same record.
CStringW ImportFileKey(const CStringW& fileName) { return CStringW(u"FILENAME_") + fileName; }

void SetImportFlag(ContCampo& record, int key, bool value) {
  record.SetField(key, value ? u"1" : u"0");
}

// Any non-zero number counts as true. A missing field gives false even where the member starts as
// true: a record without field 1002 turns utf8 off.
bool GetImportFlag(const ContCampo& record, int key) { return record.GetFieldInt(key) != 0; }

}  // namespace

// Both failure exits come before the object is touched, so a caller can set its defaults first and
// ignore a false result.
bool LoadImportRecord(ParametriDlgCC& record, const QulCartella& file, const char16_t* key,
                      const CStringW& fileName) {
  const BDTabDati* settings = file.GetSettingsTable();
  if (settings == nullptr) return false;
  ContCampo stored;
  if (!settings->GetRows().GetRecord(stored, CStringW(key), ImportFileKey(fileName), CStringW())) {
    return false;
  }
  // The virtual call reaches the override of the concrete class, which is why one function serves
  // every kind of import.
  record.LoadFromRecord(stored, 0);
  return true;
}

// False means either that there is no settings table or that nothing changed, so it cannot be
// taken as a failed save.
bool SaveImportRecord(const ParametriDlgCC& record, QulCartella& file, const char16_t* key,
                      const CStringW& fileName) {
  BDTabDati* settings = file.GetSettingsTable();
  if (settings == nullptr) return false;
  ContCampo stored;
  record.SaveToRecord(stored, 0);
  // The three key parts must stay equal to those in LoadImportRecord, or the record would be
  // stored but not found again.
  return settings->GetRows().StoreRecordFields(stored, CStringW(key), ImportFileKey(fileName),
                                               CStringW());
}

// --- Transactions ---

void Dlg_ImportaMov_Parametri::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgCC::LoadFromRecord(record, base);
  account = record.GetField(base + kAccountKey);
  skipExisting = GetImportFlag(record, base + kSkipExistingKey);
  utf8 = GetImportFlag(record, base + kUtf8Key);
  autocomplete = GetImportFlag(record, base + kAutocompleteKey);
  autocompleteContra = GetImportFlag(record, base + kAutocompleteContraKey);
}

void Dlg_ImportaMov_Parametri::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgCC::SaveToRecord(record, base);
  record.SetField(base + kAccountKey, account);
  SetImportFlag(record, base + kSkipExistingKey, skipExisting);
  SetImportFlag(record, base + kUtf8Key, utf8);
  SetImportFlag(record, base + kAutocompleteKey, autocomplete);
  SetImportFlag(record, base + kAutocompleteContraKey, autocompleteContra);
}

// Members that are not stored, such as rowCount and the two dates, keep their present values
// through a load.
bool Dlg_ImportaMov_Parametri::LoadFromDocument(const QulCartella& file, const CStringW& sourceFile) {
  return LoadImportRecord(*this, file, kImportRecordTransactions, sourceFile);
}

bool Dlg_ImportaMov_Parametri::SaveToDocument(QulCartella& file, const CStringW& sourceFile) const {
  return SaveImportRecord(*this, file, kImportRecordTransactions, sourceFile);
}

// --- Exchange rates ---

void Dlg_ImportaCambi_Parametri::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgCC::LoadFromRecord(record, base);
  // Field 1000 is the account in the transactions record and a flag here. The numbers may repeat
  // because each import has its own record key.
  substitute = GetImportFlag(record, base + kSubstituteKey);
  addRows = GetImportFlag(record, base + kAddRowsKey);
}

void Dlg_ImportaCambi_Parametri::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgCC::SaveToRecord(record, base);
  SetImportFlag(record, base + kSubstituteKey, substitute);
  SetImportFlag(record, base + kAddRowsKey, addRows);
}

bool Dlg_ImportaCambi_Parametri::LoadFromDocument(const QulCartella& file,
                                                  const CStringW& sourceFile) {
  return LoadImportRecord(*this, file, kImportRecordRates, sourceFile);
}

bool Dlg_ImportaCambi_Parametri::SaveToDocument(QulCartella& file, const CStringW& sourceFile) const {
  return SaveImportRecord(*this, file, kImportRecordRates, sourceFile);
}

// --- VAT codes ---

void Dlg_ImportaCodIva_Parametri::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgCC::LoadFromRecord(record, base);
  // The two flags are read independently; no combination of them is ruled out here.
  addNew = GetImportFlag(record, base + kAddNewKey);
  replaceAll = GetImportFlag(record, base + kReplaceAllKey);
}

void Dlg_ImportaCodIva_Parametri::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgCC::SaveToRecord(record, base);
  SetImportFlag(record, base + kAddNewKey, addNew);
  SetImportFlag(record, base + kReplaceAllKey, replaceAll);
}

bool Dlg_ImportaCodIva_Parametri::LoadFromDocument(const QulCartella& file,
                                                   const CStringW& sourceFile) {
  return LoadImportRecord(*this, file, kImportRecordVatCodes, sourceFile);
}

bool Dlg_ImportaCodIva_Parametri::SaveToDocument(QulCartella& file,
                                                 const CStringW& sourceFile) const {
  return SaveImportRecord(*this, file, kImportRecordVatCodes, sourceFile);
}

// --- Accounts and categories ---

Dlg_ImportaConti_Parametri& Dlg_ImportaConti_Parametri::operator=(
    const Dlg_ImportaConti_Parametri& other) {
  if (this == &other) return *this;
  // Written out by hand, unlike the defaulted copy constructor, which does copy categories. A new
  // member must be added to this list, or assigning a dialog's copy back would lose it.
  ParametriDlgCC::operator=(other);
  fileName = other.fileName;
  replaceDescription = other.replaceDescription;
  replaceOpening = other.replaceOpening;
  addNew = other.addNew;
  includeCostCentres = other.includeCostCentres;
  alwaysConfirm = other.alwaysConfirm;
  return *this;
}

void Dlg_ImportaConti_Parametri::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgCC::LoadFromRecord(record, base);
  replaceDescription = GetImportFlag(record, base + kReplaceDescriptionKey);
  replaceOpening = GetImportFlag(record, base + kReplaceOpeningKey);
  addNew = GetImportFlag(record, base + kAddNewKey);
  includeCostCentres = GetImportFlag(record, base + kCostCentresKey);
  alwaysConfirm = GetImportFlag(record, base + kAlwaysConfirmKey);
}

void Dlg_ImportaConti_Parametri::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgCC::SaveToRecord(record, base);
  SetImportFlag(record, base + kReplaceDescriptionKey, replaceDescription);
  SetImportFlag(record, base + kReplaceOpeningKey, replaceOpening);
  SetImportFlag(record, base + kAddNewKey, addNew);
  SetImportFlag(record, base + kCostCentresKey, includeCostCentres);
  SetImportFlag(record, base + kAlwaysConfirmKey, alwaysConfirm);
}

bool Dlg_ImportaConti_Parametri::LoadFromDocument(const QulCartella& file,
                                                  const CStringW& sourceFile) {
  return LoadImportRecord(*this, file, kImportRecordAccounts, sourceFile);
}

bool Dlg_ImportaConti_Parametri::SaveToDocument(QulCartella& file, const CStringW& sourceFile) const {
  return SaveImportRecord(*this, file, kImportRecordAccounts, sourceFile);
}

// --- Export of transactions ---

void Dlg_EsportaMov_Parametri::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgCC::LoadFromRecord(record, base);
  // The period numbers its own fields from the base it is given: with base 0 it starts from 1100,
  // clear of the base class fields. SaveToRecord must use the same offset.
  period.LoadFromRecord(record, base + kPeriodBase);
}

void Dlg_EsportaMov_Parametri::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgCC::SaveToRecord(record, base);
  period.SaveToRecord(record, base + kPeriodBase);
}
