// ContBase: the "File and accounting properties" sheet and the taking over of
// what it edited.

#include <memory>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/DatiCartella.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "foundation/Riga.h"
#include "shell/StringIds.h"

namespace {

// The settings sections the sheet edits: their records make the undo step.
const char16_t* const kEditedSections[][2] = {
    {kBaseDataKey, u"CONTI"},           {kBaseDataKey, kBaseDataCurrency}, {kBaseDataKey, kBaseDataPeriod},
    {kBaseDataKey, kBaseDataVarious},   {kBaseDataKey, kBaseDataAddress},  {kPropSection, kPropBaseData},
};

// A missing table counts as having no such rows. The search ends at the first field with text in
// one of the listed columns, so one filled cell is enough.
bool AnyRowHas(const BDTabDati* table, std::initializer_list<int> columns) {
  if (table == nullptr) return false;
  for (const auto& row : table->GetRows()) {
    for (int column : columns) {
      if (row->GetField(column).HasText()) return true;
    }
  }
  return false;
}

// A changed cost-centre rule over transactions with cost centres, or a
// changed VAT rounding or account over transactions with VAT, makes the
// stored totals stale.
void FlagRecheckAfterChange(DatiBaseConta& data, const DatiBaseConta& before, const BDTabDati* transactions) {
  // Each side only counts when the transactions use it: changing the CC2 rule in a file whose rows
  // have no cost centre raises nothing.
  const bool costCentresChanged = data.CC1_RegIva_usaImporto != before.CC1_RegIva_usaImporto ||
                                  data.CC2_RegIva_usaImporto != before.CC2_RegIva_usaImporto ||
                                  data.CC3_RegIva_usaImporto != before.CC3_RegIva_usaImporto ||
                                  data.segnoCCisSegnoImporto != before.segnoCCisSegnoImporto;
  const bool vatChanged = !(data.RoundingIva == before.RoundingIva) || !(data.ContoIva == before.ContoIva);
  if ((costCentresChanged && AnyRowHas(transactions, {acc::trans::kCc1, acc::trans::kCc2, acc::trans::kCc3})) ||
      (vatChanged && AnyRowHas(transactions, {acc::trans::kVatRate}))) {
    // The flag is only raised here, never cleared, so a recheck already pending from before the
    // sheet stays pending.
    data.DeveRicalcolareTutto = true;
  }
}

}  // namespace

void ContBase::PrepareBaseDataForEditing() {}

bool ContBase::EditFileProperties(OWL::TWindow* parent) {
  QulCartella* file = GetFile();
  if (file == nullptr) return false;
  PrepareBaseDataForEditing();
  // The sheet works on copies. When it is not confirmed, the return below leaves the file's
  // properties and m_baseData as they were.
  DatiCartella properties(file->GetProperties());
  DatiBaseConta edited(m_baseData);
  // Kept apart from the edited copy because m_baseData is overwritten further down, and the later
  // comparisons still need the old values.
  const DatiBaseConta before(m_baseData);
  int closingPage = 0;
  if (!GetAccountingCommandHost()->RunPropertiesSheet(*this, parent, GetResString(StringIds::kFilePropertiesTitle),
                                                      properties, edited, closingPage)) {
    return false;
  }
  properties.lastPage = closingPage;
  file->SetModified(true);
  // This save must come before the snapshot and before the edited values are taken over: it writes
  // the old values to the settings table, and the undo step copies its records from there.
  file->SaveProperties();
  std::unique_ptr<PassoUndo> step;
  BDTabDati* settings = file->GetSettingsTable();
  // With undo switched off or no settings table, step stays null, and the code below has to allow
  // for that.
  if (file->GetUndoHistory().IsEnabled() && settings != nullptr) {
    step = PassoUndo::PassoUndoOfFile(file, PassoUndo::kNameEditBasicData);
    RigaList records;
    for (const auto& section : kEditedSections) {
      records.CopyRecordsMatching(settings->GetRows(), CStringW(section[0]), CStringW(section[1]), CStringW());
    }
    step->AddFileOperation(OperazioneUndo::kSettingsOnly, file)->SetSettingsSnapshot(records);
  }
  file->GetProperties() = properties;
  m_baseData = edited;
  // Runs after the assignment, which would otherwise overwrite the flag, and before the second
  // save, so that save already finds it set.
  FlagRecheckAfterChange(m_baseData, before, GetTransactions());
  file->SaveProperties();
  if (!(m_baseData.DivisaBase == before.DivisaBase) || !(m_baseData.Divisa2 == before.Divisa2)) {
    // Lends the step without giving it away; the pointer is null when no undo is recorded.
    RebuildViews(step.get());
  }
  if (m_baseData.RiprendiDesMovAnnoPrec != before.RiprendiDesMovAnnoPrec ||
      !(m_baseData.NomeFileAnnoPrecedente == before.NomeFileAnnoPrecedente)) {
    // The list was read under the old settings, so it is emptied when the previous year's file or
    // the choice to take its descriptions changes.
    m_previousYearTransactions.RemoveAll();
  }
  // The move leaves step empty, so this has to follow its last use in RebuildViews.
  if (step != nullptr) file->GetUndoHistory().PushStep(std::move(step));
  GetQulActionHost()->UpdateWindowsOfFile(file, 104);
  file->RefreshComputedData();
  return true;
}
