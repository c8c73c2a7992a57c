#include "importexport/ImportaCodiciIva.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/TipoCampoConParti.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "importexport/ImportCommand.h"
#include "importexport/ImportDialogs.h"
#include "importexport/ImportSourceFile.h"
#include "importexport/ImportText.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

namespace vat = acc::vatcode;

}  // namespace

ImportaCodiciIva::ImportaCodiciIva(ContBase& kind, const CStringW& fileName, bool clipboard)
    : ImportaBase(kind, fileName, clipboard) {
  if (QulCartella* file = kind.GetFile()) m_params.LoadFromDocument(*file, fileName);
  m_params.fileName = fileName;
}

bool ImportaCodiciIva::FromFile() {
  if (m_kind.GetVatCodes() == nullptr) return false;
  ImportSourceFile source(m_kind.GetFile());
  if (source.Open(m_fileName) == nullptr) return false;
  ContBase* other = source.GetKind();
  const BDTabDati* codes = other != nullptr ? other->GetVatCodes() : nullptr;
  if (codes == nullptr) {
    GetMsgMgr()->AddMsgIdItem(nullptr, source.GetName(), StringIds::kMsgNoVatCodeTable);
    return false;
  }
  // Each row comes in as it stands, user columns by their names; a row this
  // book cannot hold whole is named, and then nothing is imported: merging
  // or replacing with part of the rows would leave the table incomplete.
  m_rows.RemoveAll();
  const int32_t refused = CopyRowsFromTable(*codes, *m_kind.GetVatCodes());
  source.Close();
  if (refused > 0) return false;
  if (!CheckVatAccounts(StringIds::kSourceRow, 1)) return false;
  return Merge();
}

bool ImportaCodiciIva::FromText() {
  if (m_kind.GetVatCodes() == nullptr) return false;
  if (!ReadTextRowsFor(m_kind.GetVatCodes())) return false;
  // The header is line 1.
  if (!CheckVatAccounts(0, 2)) return false;
  // The rows read whole come in; rows refused make the answer false.
  return Merge() && m_readRefused == 0;
}

bool ImportaCodiciIva::CheckVatAccounts(unsigned lineWord, int32_t firstLine) {
  ImportRefusals refusals;
  int32_t refused = 0;
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    const Riga* row = m_rows.GetAt(i);
    if (row == nullptr || VatCodeAccountKnown(m_kind, *row)) continue;
    refusals.Add(firstLine + i, vat::kVatAccount, row->GetField(vat::kVatAccount),
                 StringIds::kMsgVatAccountNotFoundRow);
    ++refused;
  }
  refusals.Send(m_kind.GetVatCodes(), lineWord);
  ReportRowsRefused(m_kind.GetVatCodes(), refused);
  return refused == 0;
}

bool VatCodeAccountKnown(ContBase& kind, const Riga& row) {
  // A code whose VAT account this book lacks would book its VAT nowhere.
  if (!kind.GetBaseData().ConIva || kind.GetAccounts() == nullptr) return true;
  CStringW code;
  kind.MakeSegmentSplitter().GetPart(row.GetField(vat::kVatAccount), 0, code);
  int found = -1;
  return code.IsEmpty() || kind.FindAccountInAccounts(code, found);
}

bool CheckImportedVatCodeRow(ContBase& kind, const Riga& row, int32_t line, ImportRefusals& refusals,
                             std::unordered_set<std::u16string>& codes) {
  bool whole = true;
  const CStringW code = row.GetField(vat::kVatCode);
  if (code.HasText()) {
    int32_t found = -1;
    const BDTabDati* table = kind.GetVatCodes();
    if (table != nullptr) table->GetRows().FindRowByField(vat::kVatCode, code, found);
    if (found >= 0 || !codes.emplace(code.View()).second) {
      refusals.Add(line, vat::kVatCode, code, StringIds::kMsgVatCodeExists);
      whole = false;
    }
  }
  if (!VatCodeAccountKnown(kind, row)) {
    refusals.Add(line, vat::kVatAccount, row.GetField(vat::kVatAccount), StringIds::kMsgVatAccountNotFoundRow);
    whole = false;
  }
  return whole;
}

bool ImportaCodiciIva::AskOptions() {
  if (!GetQulActionHost()->HasActiveDataWindow()) return false;
  Dlg_ImportaCodIva_Parametri working(m_params);
  if (!GetImportDialogs().ShowVatCodeOptions(m_kind, working)) return false;
  m_params = working;
  if (QulCartella* file = m_kind.GetFile()) m_params.SaveToDocument(*file, m_fileName);
  return true;
}

bool ImportaCodiciIva::Merge() {
  BDTabDati* table = m_kind.GetVatCodes();
  if (table == nullptr || !AskOptions()) return false;
  if (m_params.replaceAll && !ReplaceKeepsPostings()) return false;
  const RigaList previous(table->GetRows());
  bool changed = false;
  m_addRefused = false;
  if (m_params.addNew && AddCodes()) changed = true;
  if (m_addRefused) return false;
  if (m_params.replaceAll && ReplaceAll()) changed = true;
  if (!changed) return false;
  table->SetModified(true);
  m_kind.GetBaseData().DeveRicalcolareTutto = true;
  if (QulCartella* file = m_kind.GetFile()) file->SetModified(true);
  table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  PushTableRowsUndo(table, previous, static_cast<int>(StringIds::kUndoImportVatCodes), true);
  return true;
}

bool ImportaCodiciIva::AddCodes() {
  BDTabDati* table = m_kind.GetVatCodes();
  RigaList& rows = table->GetRows();
  const RigaList before(rows);
  int32_t place = -1;  // the row after which the next new row goes; -1 unset
  std::vector<int32_t> inserted;  // row ids, in insertion order
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    const Riga* imported = m_rows.GetAt(i);
    if (imported == nullptr) continue;
    const std::u16string_view group = imported->values.GetFieldView(vat::kGroup);
    const std::u16string_view code = imported->values.GetFieldView(vat::kVatCode);
    const std::u16string_view description = imported->values.GetFieldView(vat::kDescription);
    const std::u16string_view gr = imported->values.GetFieldView(vat::kGr);
    if (group.empty() && code.empty() && description.empty() && gr.empty()) {
      place = i;
      continue;
    }
    const int keyColumn = !group.empty() ? vat::kGroup : !code.empty() ? vat::kVatCode
                                                     : !description.empty() ? vat::kDescription : 0;
    if (keyColumn != 0) {
      int32_t found = -1;
      rows.FindRowByField(keyColumn, imported->GetField(keyColumn), found);
      if (found >= 0) {
        place = found;
        continue;
      }
    }
    int32_t position = place < 0 ? i : place + 1;
    if (position > rows.GetCount()) position = rows.GetCount();
    rows.InsertRow(position, *imported, true);
    inserted.push_back(rows.GetAt(position)->rowId);
    if (place >= 0) place = position;
  }
  if (inserted.empty()) return false;
  // Each inserted row passes the check of its cells typed in the window
  // (ContBase::KeepsPostingsOfNewRow): a code the transactions name while
  // the table lacked it would make them post by the row's rate, due flag,
  // amount type or VAT account. A row refused is named with the window's
  // message, and then nothing is imported.
  const std::vector<int32_t> added = PositionsOfInsertedRows(rows, inserted);
  const int32_t refused = RowsRefusedAsAdded(m_kind, table->GetId(), rows, added);
  if (refused > 0) {
    rows.Assign(before);
    ReportRowsRefused(table, refused);
    m_addRefused = true;
    return false;
  }
  // The kind checks each inserted row where it ended.
  for (int32_t position : added) m_kind.OnRowChanged(table->GetId(), position);
  m_kind.UpdatePendingTotals(true);
  return true;
}

bool ImportaCodiciIva::ReplaceKeepsPostings() {
  BDTabDati* table = m_kind.GetVatCodes();
  const RigaList& rows = table->GetRows();
  int32_t refused = 0;
  // Each code of the table is checked as if the user typed its imported row
  // over it, or deleted it when the import lacks it: the rows that use it
  // would otherwise post another way, or name a code the book lacks, at the
  // next recheck.
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga* row = rows.GetAt(i);
    const CStringW code = row != nullptr ? row->GetField(vat::kVatCode) : CStringW();
    if (code.IsEmpty()) continue;
    int32_t found = -1;
    m_rows.FindRowByField(vat::kVatCode, code, found);
    const Riga* imported = found >= 0 ? m_rows.GetAt(found) : nullptr;
    bool keeps = true;
    if (imported == nullptr) {
      keeps = m_kind.CanDeleteRows(table->GetId(), i, i);
    } else {
      for (const Colonna& definition : table->GetColumns().GetColumns()) {
        const int column = definition.GetColumnId();
        const CStringW value = imported->GetField(column);
        if (row->GetFieldView(column) == value.View()) continue;
        if (!m_kind.CanChangeCell(table->GetId(), i, column, value)) keeps = false;
      }
    }
    if (!keeps) ++refused;
  }
  ReportRowsRefused(table, refused);
  return refused == 0;
}

bool ImportaCodiciIva::ReplaceAll() {
  RigaList& rows = m_kind.GetVatCodes()->GetRows();
  rows.RemoveAll();
  rows.AppendRows(m_rows, true);
  return true;
}

// --- The importers of the import command ---

bool ImportVatCodesFromFile(ContBase& kind, const ImporterCall& call) {
  ImportaCodiciIva importer(kind, call.fileName, false);
  return importer.FromFile();
}

bool ImportVatCodesFromText(ContBase& kind, const ImporterCall& call) {
  ImportaCodiciIva importer(kind, call.fileName, call.clipboard);
  if (call.passUtf8) importer.SetUtf8(call.utf8);
  return importer.FromText();
}
