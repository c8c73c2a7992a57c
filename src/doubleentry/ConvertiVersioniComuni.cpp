// Steps shared by the converters of older versions.

#include <algorithm>
#include <vector>

#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/FileKindCatalogue.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "document/TipoVisteList.h"
#include "doubleentry/ConvertiVersioniPrecedenti.h"
#include "doubleentry/ConvertiVersioni_p.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"
#include "shell/TipoMessaggio.h"

namespace old_versions {

ColumnTranslation::ColumnTranslation(std::initializer_list<std::pair<int, int>> pairs) {
  for (const auto& [oldId, newId] : pairs) Add(oldId, newId);
}

// Pairs given to the constructor pass through here too. An old id outside 0 to 4095 is ignored
// without notice, and a second pair for the same old id replaces the first. Ids that were never
// added stay 0 from the array's initialisation, so a column missing from the list is dropped like
// one passed to Remove.
void ColumnTranslation::Add(int oldId, int newId) {
  if (oldId >= 0 && oldId < kSize) m_ids[static_cast<size_t>(oldId)] = newId;
}

void ColumnTranslation::Remove(int oldId) { Add(oldId, 0); }

int ColumnTranslation::Translate(int oldKey) const {
  // User column keys are answered before the range check because they lie beyond the array; tested
  // after it, each would come back as 0 and its values would be lost.
  if (oldKey >= Colonna::kFirstUserColumnId && oldKey <= Colonna::kLastUserColumnId + 1) return oldKey;
  if (oldKey < 0 || oldKey >= kSize) return 0;
  return m_ids[static_cast<size_t>(oldKey)];
}

ContBase* AccountingKind(QulCartella& document) { return dynamic_cast<ContBase*>(document.GetAction()); }

bool IsVatReportFile(const QulCartella& document) {
  return document.GetOptionFields().FieldEquals(QulCartella::kOptionVatReport, u"DICHIVA");
}

namespace {
// Filled by ReportStepNotDone and emptied by ReportConversion or ForgetStepsNotDone. A conversion
// has to end in one of those two, or its steps would be listed in the report of the next file
// converted.
std::vector<unsigned> g_stepsNotDone;  // conversions run on the user-interface thread only
}  // namespace

void ReportStepNotDone(unsigned stepId) { g_stepsNotDone.push_back(stepId); }

void ForgetStepsNotDone() { g_stepsNotDone.clear(); }

void ReportConversion(const char16_t* version) {
  CStringW text = GetResString(StringIds::kMsgFileConversion);
  text.ReplaceAll(CStringW(u"@1"), CStringW(version));
  MsgMgr* messages = GetMsgMgr();
  messages->AddMessage(
      TipoMessaggio(nullptr, -1, 0, CStringW(), text, static_cast<int>(StringIds::kMsgFileConversion)));
  for (unsigned step : g_stepsNotDone) {
    messages->AddMsgIdItemOnly(GetResString(step), StringIds::kMsgConversionStepNotDone);
  }
  g_stepsNotDone.clear();
}

namespace {

// Appends to the target list without clearing it, so whatever already stands there stays in front
// of the translated rows.
void TranslateList(const RigaList& from, RigaList& to, const ColumnTranslation& translation) {
  CStringW value;
  for (const auto& old : from) {
    Riga row;
    row.attribute1 = old->attribute1;
    row.attribute2 = old->attribute2;
    row.attribute3 = old->attribute3;
    row.newPage = old->newPage;
    row.textStyle = old->textStyle;
    // Locked rows arrive unprotected; every other protection value is carried over as it is.
    row.protection = old->protection == Riga::kLocked ? Riga::kNotProtected : old->protection;
    const ContCampo& values = old->values;
    // kNoEntry both starts the walk and ends it. Only entries present in the old row are visited,
    // so the new row gets no field for a column the old one left unset.
    for (int entry = values.NextEntry(ContCampo::kNoEntry); entry != ContCampo::kNoEntry;
         entry = values.NextEntry(entry)) {
      const int key = translation.Translate(values.GetEntryKey(entry));
      if (key == 0) continue;
      values.ExtractValue(entry, value);
      row.SetField(key, value);
    }
    to.AppendRow(row, true);
  }
}

}  // namespace

void CopyTableTranslated(QulCartella& target, const BDTabDati& old, BDTabDati& table,
                         const ColumnTranslation& rows, const ColumnTranslation& memorized) {
  const TipoVisteList& oldViews = old.GetViews();
  // The current view decides which user columns come over. When its id finds no view, the master
  // columns stand in.
  const ColonnaList* current = oldViews.FindView(oldViews.GetCurrentViewId());
  if (current == nullptr) current = &oldViews.GetMasterColumns();
  bool added = false;
  for (const Colonna& column : current->GetColumns()) {
    // System columns are left out because the translation maps their ids onto columns of the new
    // table. Skipping ids already present keeps a user column from being inserted twice.
    if (!column.IsUserColumn() || table.GetColumns().HasColumn(column.GetColumnId())) continue;
    table.GetViews().InsertColumnAfter(column, 0);
    added = true;
  }
  // Group 0 means the table belongs to no group. The other tables of a group are touched only when
  // a column was really added.
  if (added && table.GetStructureGroupId() != 0) {
    target.UpdateColumnsOfGroup(table.GetStructureGroupId(), table.GetColumns());
  }
  // The blank rows a new table starts with would stand before the old data.
  for (RigaList* list : {&table.GetRows(), &table.GetMemorizedTexts()}) {
    // A list is emptied only if all its rows are blank: a single filled row keeps the whole list,
    // and the old rows then follow it.
    if (std::all_of(list->begin(), list->end(), [](const auto& row) { return row->IsEmpty(); })) list->RemoveAll();
  }
  TranslateList(old.GetMemorizedTexts(), table.GetMemorizedTexts(), memorized);
  TranslateList(old.GetRows(), table.GetRows(), rows);
  // Done last, since the rows appended above must be in place when the indexes are built.
  table.RebuildKeyIndexes(true);
}

bool AnyRowHasField(const RigaList& rows, int key1, int key2, int key3) {
  return rows.HasAnyField(key1, key2, key3);
}

void CostCentreFlags(ContBase& kind, const QulCartella& file) {
  const BDTabDati* transactions = file.GetTable(TableIds::kTransactions);
  // One value in any of the three fields, in any row, is enough to set the flags for all three
  // cost centres. Otherwise the base data stay untouched.
  if (transactions == nullptr || !transactions->GetRows().HasAnyField(1020, 1021, 1022)) return;
  DatiBaseConta& data = kind.GetBaseData();
  data.CC1_RegIva_usaImporto = 1;
  data.CC2_RegIva_usaImporto = 1;
  data.CC3_RegIva_usaImporto = 1;
  data.segnoCCisSegnoImporto = false;
}

}  // namespace old_versions

using old_versions::AccountingKind;
using old_versions::IsVatReportFile;

void InvertExchangeRates(QulCartella& document) {
  const FileKindEntry* entry = FindFileKind(document.GetType().group, document.GetType().kind);
  const bool doubleEntry = entry != nullptr && entry->kindClass == FileKindClass::kContDoppia;
  const bool history = entry != nullptr && entry->kindClass == FileKindClass::kStoricoCambi;
  if (!doubleEntry && !history) return;
  BDTabDati* rates = document.GetTable(TableIds::kExchangeRates);
  if (rates == nullptr) return;
  RigaList& rows = rates->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga* row = rows.GetAt(i);
    // Rows with none of these three fields filled are left as they are, so no multiplier of "-1"
    // is put on them.
    if (!row->HasAnyField(1010, 1015, 1014)) continue;
    CStringW multiplier = row->GetField(1013);
    // The text counts as zero unless it holds a digit from 1 to 9, so "", "0" and "0.00" all
    // become "-1", while "1.5" becomes "-1.5" and "-1" becomes "1". Run this once per document: a
    // second pass would turn the signs back, and an empty multiplier would end as "1" instead of
    // empty.
    bool zero = true;
    for (uint32_t k = 0; k < multiplier.GetLength(); ++k) {
      const char16_t c = multiplier.GetAt(k);
      if (c >= u'1' && c <= u'9') zero = false;
    }
    if (zero) {
      row->SetField(1013, u"-1");
    } else {
      multiplier.ToggleSign();
      row->SetField(1013, multiplier);
    }
    // Only double-entry files lose field 1019; an exchange-rate history keeps it.
    if (doubleEntry) row->RemoveField(1019);
  }
  rates->RebuildKeyIndexes(true);
}

void MoveVatReportAmounts(QulCartella& document) {
  ContBase* kind = AccountingKind(document);
  // The file must have an accounting kind that answers AsContCassa and also carry the VAT-report
  // option; any other file is left unchanged.
  if (kind == nullptr || kind->AsContCassa() == nullptr || !IsVatReportFile(document)) return;
  BDTabDati* transactions = document.GetTable(TableIds::kTransactions);
  if (transactions == nullptr) return;
  transactions->GetRows().RenameFieldAllRows(1350, 1351);
  // The memorized texts use the same column ids as the rows, so they are renamed as well.
  transactions->GetMemorizedTexts().RenameFieldAllRows(1350, 1351);
}
